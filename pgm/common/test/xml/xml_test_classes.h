// A small document kind of the tests' own, written the way the generated
// schema classes are: one class per element, typed child lists, an
// attribute record, defaults applied by init_check. Its schema is
// test_project.xsd beside this file.
//
//   pfg                 version (string, must), note (string, optional)
//     settings          0 to 1; every value type as an attribute
//     raw_files         0 to 1
//       raw_file        at least 1; text (string, must), type (string, must)
//     flash_devices     0 to 1
//       flash_loader    0 to 1; text (string, must)
//       flash_device    any number; name (string, must)
//         partition     any number; name (string, must), start (dword, optional "0"), size (dword, must)
//         mbr           0 to 1
//           partition   any number
//     bitstreams        0 to 1
//       io_main_section, fpga_main_section: one class (MAIN_SECTION), any number; text (dword, optional "7")
#pragma once

#include "pgm_common_xml_export.h"

#include <string>
#include <vector>

// Builds a small tree of element classes on PGM_COMMON_XML_ELEMENT, together with the tables from
// which it can be created by tag name. A constructor describes the text value and the attributes
// by name, type, default and target address, and the concrete classes finish it with init_check;
// parents sort a child into a typed vector by its class_type. TEST_XML_RULES ties a parent and a
// tag to the function that makes the element, and TEST_XML_KIND joins these rows with the root. A
// new element needs a row there and, in its parent, a vector, a group_child branch, a check_count
// call and a clear_childs line.
#define TEST_XML_GROUP(list, child, remove, back)                                                                   \
    group_typed_child(list, child, remove, back, #list ".size()", "PGM_COMMON", "xml_test_classes.h", __LINE__)
// Being macros, both helpers pass on the line of the group_child branch that uses them, and #list
// above can spell the vector's name: for partition the text becomes "partition.size()".
#define TEST_XML_UNSUPPORTED(child) report_unsupported_child(child, "PGM_COMMON", "xml_test_classes.h", __LINE__)

// One class serves the partitions directly under a flash_device and those under an mbr, as the
// shared row in TEST_XML_RULES shows.
class TEST_XML_PARTITION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit TEST_XML_PARTITION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PARTITION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PARTITION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // The entries point at fields of this object, so the value type named in an entry must fit
        // the field behind the address: std::string for name, DWORD for start and size. Defaults
        // are given as text, whatever the field's type.
        attribute_info.emplace_back("name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.name);
        attribute_info.emplace_back("start", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.start);
        attribute_info.emplace_back("size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "", "", &attribute.size);
        // Comes last: the attributes have to be in the list before their defaults are applied, or
        // start would miss its "0".
        init_check();
    }
    // A partition has no list to put a child in, so whatever arrives is reported.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override { TEST_XML_UNSUPPORTED(child); }

    struct _attribute_
    {
        std::string name;
        DWORD start = 0;
        DWORD size = 0;
    } attribute;
};

class TEST_XML_MBR : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit TEST_XML_MBR(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_MBR)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MBR, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    void check_child_count() override
    {
        // The row {0} allows none and DWORD(-1) allows any number above that, so together they set
        // no limit. Compare {{0}, {1}}, at most one, and {{DWORD(-1)}} alone, at least one.
        check_count(PGM_COMMON_XML_ENUM_PARTITION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Drops the pointers from the list and deletes no element, because the vector holds plain
    // pointers. A child vector without its line in such an override would keep its old pointers.
    void clear_childs() override { partition.clear(); }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // The choice goes by class_type, which stands for the class of the element, not by the tag
        // it was read under.
        if (child->info.class_type != PGM_COMMON_XML_ENUM_PARTITION)
            TEST_XML_UNSUPPORTED(child);
        TEST_XML_GROUP(partition, child, remove, back);
    }

    std::vector<TEST_XML_PARTITION*> partition;
};

class TEST_XML_FLASH_DEVICE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit TEST_XML_FLASH_DEVICE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLASH_DEVICE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLASH_DEVICE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.name);
        init_check();
    }
    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_PARTITION, {{0}, {DWORD(-1)}});
        // A second mbr breaks this limit. Partitions inside the mbr are children of that element
        // and land in its own list, so they are apart from the partitions counted for the device.
        check_count(PGM_COMMON_XML_ENUM_MBR, {{0}, {1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        partition.clear();
        mbr.clear();
    }
    // Picks the list and leaves the work on it to group_typed_child, passing remove and back
    // through unchanged. The two lists hold no order between a partition and an mbr, just the
    // order within each kind.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        if (child->info.class_type == PGM_COMMON_XML_ENUM_PARTITION)
            TEST_XML_GROUP(partition, child, remove, back);
        else if (child->info.class_type == PGM_COMMON_XML_ENUM_MBR)
            TEST_XML_GROUP(mbr, child, remove, back);
        else
            TEST_XML_UNSUPPORTED(child);
    }

    std::vector<TEST_XML_PARTITION*> partition;
    std::vector<TEST_XML_MBR*> mbr;
    struct _attribute_
    {
        std::string name;
    } attribute;
};

// An element with a text value and no children.
template <PGM_COMMON_XML_ENUM CLASS_TYPE>
class TEST_XML_TEXT_ELEMENT : public PGM_COMMON_XML_ELEMENT
{
public:
    // &value is handed to the base before value itself is constructed, so at that point it may
    // serve just as an address. init_check is left to the derived constructors, which run when
    // value exists and, in TEST_XML_RAW_FILE, after a further attribute has been added.
    explicit TEST_XML_TEXT_ELEMENT(PGM_COMMON_XML_ENUM subclass_type = CLASS_TYPE)
        : PGM_COMMON_XML_ELEMENT(CLASS_TYPE, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &value)
    {
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override { TEST_XML_UNSUPPORTED(child); }

    std::string value;
};

class TEST_XML_FLASH_LOADER : public TEST_XML_TEXT_ELEMENT<PGM_COMMON_XML_ENUM_FLASH_LOADER>
{
public:
    explicit TEST_XML_FLASH_LOADER(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLASH_LOADER)
        : TEST_XML_TEXT_ELEMENT(subclass_type)
    {
        // No attributes have to be added first, and value has been constructed by now, so a
        // default can be written to it.
        init_check();
    }
};

class TEST_XML_RAW_FILE : public TEST_XML_TEXT_ELEMENT<PGM_COMMON_XML_ENUM_RAW_FILE>
{
public:
    explicit TEST_XML_RAW_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_RAW_FILE)
        : TEST_XML_TEXT_ELEMENT(subclass_type)
    {
        // Has to precede init_check, as the list is complete only with type. The element's own
        // text goes to value in the base class; this field takes the attribute.
        attribute_info.emplace_back("type", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.type);
        init_check();
    }
    struct _attribute_
    {
        std::string type;
    } attribute;
};

class TEST_XML_FLASH_DEVICES : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit TEST_XML_FLASH_DEVICES(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLASH_DEVICES)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLASH_DEVICES, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    void check_child_count() override
    {
        // Neither kind of child is required, so an empty flash_devices stays within both counts; a
        // second flash_loader does not.
        check_count(PGM_COMMON_XML_ENUM_FLASH_LOADER, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_FLASH_DEVICE, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        flash_loader.clear();
        flash_device.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        if (child->info.class_type == PGM_COMMON_XML_ENUM_FLASH_LOADER)
            TEST_XML_GROUP(flash_loader, child, remove, back);
        else if (child->info.class_type == PGM_COMMON_XML_ENUM_FLASH_DEVICE)
            TEST_XML_GROUP(flash_device, child, remove, back);
        else
            TEST_XML_UNSUPPORTED(child);
    }

    std::vector<TEST_XML_FLASH_LOADER*> flash_loader;
    std::vector<TEST_XML_FLASH_DEVICE*> flash_device;
};

class TEST_XML_RAW_FILES : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit TEST_XML_RAW_FILES(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_RAW_FILES)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_RAW_FILES, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    void check_child_count() override
    {
        // There is no {0} row, in contrast to the other child lists: a raw_files element without a
        // raw_file breaks the count.
        check_count(PGM_COMMON_XML_ENUM_RAW_FILE, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override { raw_file.clear(); }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        if (child->info.class_type != PGM_COMMON_XML_ENUM_RAW_FILE)
            TEST_XML_UNSUPPORTED(child);
        TEST_XML_GROUP(raw_file, child, remove, back);
    }

    std::vector<TEST_XML_RAW_FILE*> raw_file;
};

// Every value type as an attribute.
class TEST_XML_SETTINGS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit TEST_XML_SETTINGS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SETTINGS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SETTINGS, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Several default texts differ from the values the fields start with: flag starts true and
        // gets "false", offset starts at 0 and gets "-4". A test can thus tell an applied default
        // from an untouched field.
        attribute_info.emplace_back("flag", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "", &attribute.flag);
        attribute_info.emplace_back("three_state", PGM_XML_TYPE_PGM_XML_BOOL, PGM_XML_EXIST_OPTIONAL, "tristate", "",
                                    &attribute.three_state);
        attribute_info.emplace_back("offset", PGM_XML_TYPE_INTEGER, PGM_XML_EXIST_OPTIONAL, "-4", "",
                                    &attribute.offset);
        // The default is an expression, not a plain number: by the C++ order of operators 1<<4
        // comes first, giving 16, and |1 makes it 17.
        attribute_info.emplace_back("size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "1<<4|1", "",
                                    &attribute.size);
        attribute_info.emplace_back("label", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "none", "",
                                    &attribute.label);
        attribute_info.emplace_back("symbol", PGM_XML_TYPE_CPP_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.symbol);
        // Hexadecimal text takes two digits for one byte, so "0102" stands for the two bytes 01
        // and 02.
        attribute_info.emplace_back("key", PGM_XML_TYPE_HEX_DATA, PGM_XML_EXIST_OPTIONAL, "0102", "", &attribute.key);
        attribute_info.emplace_back("digest", PGM_XML_TYPE_STDHEX_DATA, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.digest);
        // The fifth argument lists the permitted words, divided by |. The default word is none of
        // the three.
        attribute_info.emplace_back("mode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__", "RD|WR|WRINC",
                                    &attribute.mode);
        attribute_info.emplace_back("comment", PGM_XML_TYPE_TEXT_ONLY, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.comment);
        // An attribute can be known to the class, with a field behind it, and still be one that a
        // document must not carry.
        attribute_info.emplace_back("reserved", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST_NOT, "", "",
                                    &attribute.reserved);
        init_check();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override { TEST_XML_UNSUPPORTED(child); }

    struct _attribute_
    {
        bool flag = true;
        BYTE three_state = 0;
        int offset = 0;
        DWORD size = 0;
        std::string label;
        std::string symbol;
        PGM_COMMON_XML_HEX_DATA key;
        PGM_COMMON_XML_HEX_DATA digest;
        // The document holds a word but the field a number. 99 is no position in a list of three
        // words, so a field left untouched stands out.
        DWORD mode = 99;
        int comment = 0;
        std::string reserved;
    } attribute;
};

// One class read under two tags.
class TEST_XML_MAIN_SECTION : public PGM_COMMON_XML_ELEMENT
{
public:
    // There is no default argument, unlike in the sibling classes: the caller has to say whether
    // the element is an io_main_section or an fpga_main_section, since class_type is the same for
    // both.
    explicit TEST_XML_MAIN_SECTION(PGM_COMMON_XML_ENUM subclass_type)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MAIN_SECTION, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_OPTIONAL, "7", "", &value)
    {
        init_check();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override { TEST_XML_UNSUPPORTED(child); }

    // Starts at 0, not at the 7 of the default text, so a section that received its default
    // differs from one that was never set.
    DWORD value = 0;
};

class TEST_XML_BITSTREAMS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit TEST_XML_BITSTREAMS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_BITSTREAMS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_BITSTREAMS, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    void check_child_count() override
    {
        // Sets one limit for both tags together, as both kinds of section carry the same
        // class_type.
        check_count(PGM_COMMON_XML_ENUM_MAIN_SECTION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override { main_section.clear(); }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        if (child->info.class_type != PGM_COMMON_XML_ENUM_MAIN_SECTION)
            TEST_XML_UNSUPPORTED(child);
        TEST_XML_GROUP(main_section, child, remove, back);
    }

    // Holds io_main_section and fpga_main_section elements in one list; just the subclass type
    // given at construction tells them apart.
    std::vector<TEST_XML_MAIN_SECTION*> main_section;
};

class TEST_XML_PFG : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit TEST_XML_PFG(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PFG)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PFG, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // version has to be in the document, while an absent note falls back to empty text.
        attribute_info.emplace_back("version", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.version);
        attribute_info.emplace_back("note", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.note);
        init_check();
    }
    void check_child_count() override
    {
        // Each of the four kinds of child is optional and single: a pfg with no children is within
        // the limits, one with two settings is not.
        check_count(PGM_COMMON_XML_ENUM_SETTINGS, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_RAW_FILES, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_FLASH_DEVICES, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_BITSTREAMS, {{0}, {1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        settings.clear();
        raw_files.clear();
        flash_devices.clear();
        bitstreams.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // The break in each case matters: without it a settings element would next be offered to
        // the raw_files list.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_SETTINGS: TEST_XML_GROUP(settings, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_RAW_FILES: TEST_XML_GROUP(raw_files, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FLASH_DEVICES: TEST_XML_GROUP(flash_devices, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_BITSTREAMS: TEST_XML_GROUP(bitstreams, child, remove, back); break;
        default: TEST_XML_UNSUPPORTED(child);
        }
    }

    std::vector<TEST_XML_SETTINGS*> settings;
    std::vector<TEST_XML_RAW_FILES*> raw_files;
    std::vector<TEST_XML_FLASH_DEVICES*> flash_devices;
    std::vector<TEST_XML_BITSTREAMS*> bitstreams;
    struct _attribute_
    {
        std::string version;
        std::string note;
    } attribute;
};

// The kind's element table, as a kind's source unit holds it.
inline PGM_COMMON_XML_ELEMENT* test_xml_new_root()
{
    // The root has no row in TEST_XML_RULES, as no tag stands above it, so it needs a function of
    // its own. The plain pointer from new leaves the deleting to the receiver.
    return new TEST_XML_PFG(PGM_COMMON_XML_ENUM_PFG);
}

// A row reads parent, tag, maker. A | joins alternatives: "flash_device|mbr" allows a partition
// under either, and "io_main_section|fpga_main_section" gives two tags the same class. A row has
// to agree with the parent's group_child, or the child made from it is reported as unsupported.
inline const PGM_COMMON_XML_ELEMENT_RULE TEST_XML_RULES[] = {
    {"pfg", "settings", pgm_common_xml_new_element<TEST_XML_SETTINGS>},
    {"pfg", "raw_files", pgm_common_xml_new_element<TEST_XML_RAW_FILES>},
    {"raw_files", "raw_file", pgm_common_xml_new_element<TEST_XML_RAW_FILE>},
    {"pfg", "flash_devices", pgm_common_xml_new_element<TEST_XML_FLASH_DEVICES>},
    {"flash_devices", "flash_loader", pgm_common_xml_new_element<TEST_XML_FLASH_LOADER>},
    {"flash_devices", "flash_device", pgm_common_xml_new_element<TEST_XML_FLASH_DEVICE>},
    {"flash_device|mbr", "partition", pgm_common_xml_new_element<TEST_XML_PARTITION>},
    {"flash_device", "mbr", pgm_common_xml_new_element<TEST_XML_MBR>},
    {"pfg", "bitstreams", pgm_common_xml_new_element<TEST_XML_BITSTREAMS>},
    {"bitstreams", "io_main_section|fpga_main_section", pgm_common_xml_new_element<TEST_XML_MAIN_SECTION>},
};

// The row count is worked out from the size of the array, 10 at present, so a row added above is
// counted without a change to this definition.
inline const PGM_COMMON_XML_DOCUMENT_KIND TEST_XML_KIND = {
    test_xml_new_root, TEST_XML_RULES, sizeof(TEST_XML_RULES) / sizeof(TEST_XML_RULES[0]), "xml_test_classes.h",
    __LINE__};
