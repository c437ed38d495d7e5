// The element classes of one document kind, one per element type. Written by
// tools/make_pgm_common_xml_auto.py from tools/pfg.schema: change the
// description and run the script again rather than editing this file.
#pragma once

#include "pgm_common_xml_export.h"

#include <string>
#include <vector>

// The module that internal errors of these classes name; a deliverable that
// carries its own copy of them defines its own tag before the include.
#ifndef PGM_COMMON_XML_AUTO_MODULE_TAG
#define PGM_COMMON_XML_AUTO_MODULE_TAG "PGM_COMMON"
#endif

// The member name does double duty: it is passed as the vector and, through #list, as text, so
// grouping into raw_file also hands over "raw_file.size()". __LINE__ takes the line where the
// macro is used, so the line passed on is that of the case concerned and not of this definition.
#define PGM_COMMON_XML_PFG_GROUP(list, child, remove, back) \
    group_typed_child(list, child, remove, back, #list ".size()", PGM_COMMON_XML_AUTO_MODULE_TAG, \
                      "pgm_common_xml_pfg_auto_export.h", __LINE__)
// Needs no list, so it serves the childless classes and the default branches of the containers
// alike. The caller supplies the semicolon.
#define PGM_COMMON_XML_PFG_UNSUPPORTED(child) \
    report_unsupported_child(child, PGM_COMMON_XML_AUTO_MODULE_TAG, "pgm_common_xml_pfg_auto_export.h", __LINE__)

// A leaf with attributes and no text, and the pattern for the other childless classes: the
// constructor describes the element to the base class, attribute values have their place in the
// nested struct, and the three overrides have no children of their own to count, clear or group.
class PGM_COMMON_XML_PFG_SETTINGS : public PGM_COMMON_XML_ELEMENT
{
public:
    // The first enum is fixed to this class, while a deriving class can replace subclass_type; the
    // parents' group_child switches on class_type. PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT and
    // the null pointer belong together, since an element without text has no member to hold it.
    // Classes with text change the three together.
    explicit PGM_COMMON_XML_PFG_SETTINGS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SETTINGS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SETTINGS, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // An entry ties an attribute name to its type, presence rule, default text, choices and
        // the member that holds it. The type constant has to agree with the member: std::string
        // for PGM_XML_TYPE_STRING, bool for PGM_XML_TYPE_BOOL, DWORD for both PGM_XML_TYPE_DWORD
        // and PGM_XML_TYPE_ENUM. The address lies inside this object, so the entry is good for
        // this object alone and while it lives.
        attribute_info.emplace_back("custom_db_dir", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.custom_db_dir);
        // The default "_INVALID__" is not among the eight choices, so it cannot be mistaken for a
        // real mode; the attribute is marked as one the document must give.
        attribute_info.emplace_back("mode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "PS|FPP|ASX1|ASX4|AVSTX8|AVSTX16|AVSTX32|INTERNAL", &attribute.mode);
        // Runs last so that it sees the finished description; an attribute registered below this
        // call would come too late for it.
        init_check();
    }
    ~PGM_COMMON_XML_PFG_SETTINGS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    // Reports whatever child it is given, regardless of the two flags, which is why they have no
    // names. Unlike the containers, it does not go on to the base group_child.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    // The entries point into this object by address, so members may be reordered freely, but a
    // change of type needs the matching change of type constant in the constructor.
    struct _attribute_
    {
        std::string custom_db_dir;
        DWORD mode = 0;
    } attribute;
};

// Carries both text and attributes: value holds the text, attribute the rest. Nothing in this
// class compares id with the ids of its siblings.
class PGM_COMMON_XML_PFG_RAW_FILE : public PGM_COMMON_XML_ELEMENT
{
public:
    // The base class receives &value before the string has been constructed, since bases are built
    // before members. The address may be stored at that point, but reading or writing the string
    // through it has to wait until the constructor body. The same holds for the other classes that
    // pass &value.
    explicit PGM_COMMON_XML_PFG_RAW_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_RAW_FILE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_RAW_FILE, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        attribute_info.emplace_back("bitswap", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.bitswap);
        // The same 23 names, in the same order, are spelled out again for secondary_file and
        // output_file, with a different default: "_INVALID__" here, "MAP" and "RBF" there. A new
        // file type has to go into the three strings if the three elements are to accept the same
        // names.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "RBF|HEX|TTF|JIC|POF|RPD|PRRBF|CVP_CORE_RBF|HPS_CORE_RBF|PERIPH_RBF|PERIPH_JIC|PERIPH_POF|PERIPH_RPD|MAP|SEC_RPD|JAM|JBC|SVF|EKP|QSPI_HELPER_RBF|HELPER_RBF|HELPER_RBF_CMD|SOF",
                                    &attribute.type);
        attribute_info.emplace_back("id", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.id);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_RAW_FILE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        bool bitswap = false;
        DWORD type = 0;
        std::string id;
    } attribute;
    std::string value;
};

// The simplest container, and the pattern for the others. A child reaches group_child as a base
// pointer, is sorted into a typed list and is then passed on to the base class. The switch,
// clear_childs and check_child_count have to cover the same child kinds.
class PGM_COMMON_XML_PFG_RAW_FILES : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_RAW_FILES(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_RAW_FILES)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_RAW_FILES, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    // Destroying the vector frees its storage and not the elements, as it holds raw pointers; no
    // class in this header deletes a child itself.
    ~PGM_COMMON_XML_PFG_RAW_FILES() override = default;

    void check_child_count() override
    {
        // The braces list the count cases for one child kind. 0 is among them, so an empty
        // raw_files is provided for, whereas the calls for assignment, bitstream, flash_device,
        // output_file and path leave 0 out. DWORD(-1) wraps to the largest DWORD and is not a
        // negative number.
        check_count(PGM_COMMON_XML_ENUM_RAW_FILE, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Forgets the pointers without deleting what they point to, so code that still holds one
        // of the elements is not affected by this call.
        raw_file.clear();
    }
    // A raw_file child selects the raw_file list, and remove and back are passed on unchanged, so
    // one path serves every combination of the flags. The break then leads to the base call at the
    // end; without it the child would fall into default and be reported as unsupported after being
    // grouped.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_RAW_FILE: PGM_COMMON_XML_PFG_GROUP(raw_file, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        // Hands the same child and flags to the base class once the typed list has been dealt
        // with; returning early from a case would leave this step out.
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Holds the concrete class, so readers get at attribute and value without a cast. That depends
    // on class_type matching the object's real class, which the fixed first constructor argument
    // is there to provide.
    std::vector<PGM_COMMON_XML_PFG_RAW_FILE*> raw_file;
};

// Holds its text as a plain string: the class keeps no pointer to a PGM_COMMON_XML_PFG_RAW_FILE
// and does not look for one with that id.
class PGM_COMMON_XML_PFG_RAW_FILE_ID : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_RAW_FILE_ID(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_RAW_FILE_ID)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_RAW_FILE_ID, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        attribute_info.emplace_back("addr_mode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "AUTO", "AUTO|ABS|REL",
                                    &attribute.addr_mode);
        // Kept as text, with no number parsed here, so the code that reads it decides on base and
        // range and has to cope with malformed input.
        attribute_info.emplace_back("addr_offset", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.addr_offset);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_RAW_FILE_ID() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD addr_mode = 0;
        std::string addr_offset;
    } attribute;
    std::string value;
};

// One class for two parents: assignment and output_file can both contain it, and either keeps it
// in its own bitstream_id list. A change to its attributes therefore shows up under both.
class PGM_COMMON_XML_PFG_BITSTREAM_ID : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_BITSTREAM_ID(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_BITSTREAM_ID)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_BITSTREAM_ID, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        // The default "ALL" is the second of the two choices, so do not take it for granted that a
        // default is the first name in its list.
        attribute_info.emplace_back("section", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ALL", "HPS|ALL",
                                    &attribute.section);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_BITSTREAM_ID() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD section = 0;
    } attribute;
    std::string value;
};

// Stands after the two classes it holds, because its vectors need their names declared. The header
// keeps this order throughout, children before parents.
class PGM_COMMON_XML_PFG_ASSIGNMENT : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_ASSIGNMENT(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ASSIGNMENT)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ASSIGNMENT, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("page", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.page);
        attribute_info.emplace_back("partition_id", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "",
                                    &attribute.partition_id);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_ASSIGNMENT() override = default;

    void check_child_count() override
    {
        // The two kinds are counted separately, each with the cases 0 and 1. One raw_file_id
        // together with one bitstream_id fits both calls, and so does an assignment with neither,
        // so code that reads an assignment has to be ready for both, one or none.
        check_count(PGM_COMMON_XML_ENUM_RAW_FILE_ID, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_BITSTREAM_ID, {{0}, {1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        raw_file_id.clear();
        bitstream_id.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_RAW_FILE_ID: PGM_COMMON_XML_PFG_GROUP(raw_file_id, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_BITSTREAM_ID: PGM_COMMON_XML_PFG_GROUP(bitstream_id, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // A vector even though the count cases stop at 1, because the grouping macro works on lists.
    // Test for empty before taking the first entry, and do not assume a single one before the
    // counts have been checked.
    std::vector<PGM_COMMON_XML_PFG_RAW_FILE_ID*> raw_file_id;
    std::vector<PGM_COMMON_XML_PFG_BITSTREAM_ID*> bitstream_id;
    struct _attribute_
    {
        DWORD page = 0;
        std::string partition_id;
    } attribute;
};

// Adds no data of its own: what matters is in the assignment list, and the root's count cases for
// this element are 0 and 1.
class PGM_COMMON_XML_PFG_ASSIGNMENTS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_ASSIGNMENTS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ASSIGNMENTS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ASSIGNMENTS, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_PFG_ASSIGNMENTS() override = default;

    void check_child_count() override
    {
        // 0 is missing from the cases, in contrast to raw_file under raw_files. A document with
        // nothing to assign is thus described by leaving assignments out, for which the root has a
        // 0 case, and not by an empty element.
        check_count(PGM_COMMON_XML_ENUM_ASSIGNMENT, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        assignment.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // One case is enough because the element table names assignment as the one child of this
        // element. A further row with this parent would need a case, a list, a clear and a count
        // here.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_ASSIGNMENT: PGM_COMMON_XML_PFG_GROUP(assignment, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_ASSIGNMENT*> assignment;
};

// The text is the required part; the attributes are without exception optional, so a path element
// with nothing but text is complete. Combinations of attributes are not compared in the code of
// this class, so a reader has to settle what happens when two of them disagree.
class PGM_COMMON_XML_PFG_PATH : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_PATH(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PATH)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PATH, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "",
                                 "", &value)
    {
        attribute_info.emplace_back("key_storage", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.key_storage);
        // Three-way, hence an enum in a DWORD where encryption and compression make do with a
        // bool. Testing it like a flag would lose the difference between "ON" and "PEM".
        attribute_info.emplace_back("signing", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "OFF", "OFF|ON|PEM",
                                    &attribute.signing);
        attribute_info.emplace_back("ekp_file", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.ekp_file);
        // The digits are choice names and not a range: "4" is simply not in the list. The other
        // security_opt_ attributes share this list and the default "0", except
        // security_opt_secure. Nothing here makes the stored number equal to the digit written, so
        // do not rely on that without looking at how enums are converted.
        attribute_info.emplace_back("security_opt_no_otp_key", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0",
                                    "0|1|2|3", &attribute.security_opt_no_otp_key);
        // key2 is registered ahead of key1, and key_file2 well ahead of key_file1. The position
        // carries no meaning for the binding; what counts is that name and address in one call
        // belong together.
        attribute_info.emplace_back("key2", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.key2);
        attribute_info.emplace_back("key1", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.key1);
        attribute_info.emplace_back("key_file2", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.key_file2);
        // Separate from finalize_encryption further down: the two are independent flags, and this
        // class does not derive one from the other.
        attribute_info.emplace_back("finalize_encryption_later", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.finalize_encryption_later);
        attribute_info.emplace_back("enhanced_compression", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.enhanced_compression);
        attribute_info.emplace_back("non_volatile_key", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.non_volatile_key);
        attribute_info.emplace_back("security_opt_lock_battery_key", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0",
                                    "0|1|2|3", &attribute.security_opt_lock_battery_key);
        attribute_info.emplace_back("security_opt_no_jtag_key", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0",
                                    "0|1|2|3", &attribute.security_opt_no_jtag_key);
        attribute_info.emplace_back("security_opt_no_battery_key", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0",
                                    "0|1|2|3", &attribute.security_opt_no_battery_key);
        attribute_info.emplace_back("finalize_encryption", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.finalize_encryption);
        attribute_info.emplace_back("password", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.password);
        attribute_info.emplace_back("security_opt_no_jtag", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.security_opt_no_jtag);
        attribute_info.emplace_back("compression", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.compression);
        attribute_info.emplace_back("encryption", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.encryption);
        attribute_info.emplace_back("zlk_file", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.zlk_file);
        attribute_info.emplace_back("sign_later", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.sign_later);
        attribute_info.emplace_back("rsu_upgrade", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.rsu_upgrade);
        attribute_info.emplace_back("decryption_during_pr", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.decryption_during_pr);
        attribute_info.emplace_back("security_opt_no_config", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.security_opt_no_config);
        attribute_info.emplace_back("app_image_hps_path", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.app_image_hps_path);
        attribute_info.emplace_back("security_opt_no_pr", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.security_opt_no_pr);
        attribute_info.emplace_back("security_opt_epof_only", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.security_opt_epof_only);
        // The exception among the security_opt_ attributes: the choices are "2" and "3" and the
        // default is "2", so "0" and "1", listed for its neighbours, are not listed here.
        attribute_info.emplace_back("security_opt_secure", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "2", "2|3",
                                    &attribute.security_opt_secure);
        attribute_info.emplace_back("app_image_only", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.app_image_only);
        attribute_info.emplace_back("zek_file", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.zek_file);
        attribute_info.emplace_back("app_image", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.app_image);
        attribute_info.emplace_back("security_opt_no_jtag_ext", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0",
                                    "0|1|2|3", &attribute.security_opt_no_jtag_ext);
        attribute_info.emplace_back("decompression_during_pr", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.decompression_during_pr);
        // Optional whatever signing says, so code that acts on "PEM" has to check for the file
        // name itself.
        attribute_info.emplace_back("signing_pem_file", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.signing_pem_file);
        attribute_info.emplace_back("hps_path", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.hps_path);
        attribute_info.emplace_back("security_opt_no_hps_jtag", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0",
                                    "0|1|2|3", &attribute.security_opt_no_hps_jtag);
        attribute_info.emplace_back("key_file1", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.key_file1);
        attribute_info.emplace_back("fw_source", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.fw_source);
        attribute_info.emplace_back("zky_file", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.zky_file);
        attribute_info.emplace_back("seu_recovery", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.seu_recovery);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_PATH() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    // Follows the order of the constructor's entries name for name, which makes the two easy to
    // compare. The initialisers give numbers and flags a defined value from the start; they are
    // separate from the default texts, as security_opt_secure shows with 0 here and "2" there.
    struct _attribute_
    {
        std::string key_storage;
        DWORD signing = 0;
        std::string ekp_file;
        DWORD security_opt_no_otp_key = 0;
        std::string key2;
        std::string key1;
        std::string key_file2;
        bool finalize_encryption_later = false;
        bool enhanced_compression = false;
        bool non_volatile_key = false;
        DWORD security_opt_lock_battery_key = 0;
        DWORD security_opt_no_jtag_key = 0;
        DWORD security_opt_no_battery_key = 0;
        bool finalize_encryption = false;
        std::string password;
        DWORD security_opt_no_jtag = 0;
        bool compression = false;
        bool encryption = false;
        std::string zlk_file;
        bool sign_later = false;
        bool rsu_upgrade = false;
        bool decryption_during_pr = false;
        DWORD security_opt_no_config = 0;
        std::string app_image_hps_path;
        DWORD security_opt_no_pr = 0;
        DWORD security_opt_epof_only = 0;
        DWORD security_opt_secure = 0;
        bool app_image_only = false;
        std::string zek_file;
        std::string app_image;
        DWORD security_opt_no_jtag_ext = 0;
        bool decompression_during_pr = false;
        std::string signing_pem_file;
        std::string hps_path;
        DWORD security_opt_no_hps_jtag = 0;
        std::string key_file1;
        std::string fw_source;
        std::string zky_file;
        bool seu_recovery = false;
    } attribute;
    std::string value;
};

// The id belongs to the bitstream and the file details to its path children. The list can hold
// several, so a setting such as encryption may differ from one path to the next and has to be read
// per entry.
class PGM_COMMON_XML_PFG_BITSTREAM : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_BITSTREAM(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_BITSTREAM)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_BITSTREAM, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("id", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.id);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_BITSTREAM() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_PATH, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        path.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PATH: PGM_COMMON_XML_PFG_GROUP(path, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_PATH*> path;
    struct _attribute_
    {
        std::string id;
    } attribute;
};

// Following the data down takes one list per level: bitstreams holds bitstream, which holds path,
// which carries the text and settings.
class PGM_COMMON_XML_PFG_BITSTREAMS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_BITSTREAMS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_BITSTREAMS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_BITSTREAMS, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_PFG_BITSTREAMS() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_BITSTREAM, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Empties this level alone; the path lists inside the bitstream elements keep their
        // contents.
        bitstream.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_BITSTREAM: PGM_COMMON_XML_PFG_GROUP(bitstream, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_BITSTREAM*> bitstream;
};

// Text alone, with no attributes and no children, and so no attribute struct. It shares its parent
// with flash_device but is counted apart from it.
class PGM_COMMON_XML_PFG_FLASH_LOADER : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_FLASH_LOADER(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLASH_LOADER)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLASH_LOADER, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_PFG_FLASH_LOADER() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    std::string value;
};

// Used in two places, directly under flash_device and inside an mbr. This class adds no member
// that tells which, so a caller that cares has to remember the list it was found in.
class PGM_COMMON_XML_PFG_PARTITION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_PARTITION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PARTITION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PARTITION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("reserved", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.reserved);
        attribute_info.emplace_back("extra_space", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.extra_space);
        attribute_info.emplace_back("fixed_s_addr", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.fixed_s_addr);
        // Both addresses are required and kept as text. Their order, or whether size fits the
        // distance between them, is not tested in this class. Comparing the strings directly would
        // order them as text, where "10" comes before "9".
        attribute_info.emplace_back("s_addr", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.s_addr);
        attribute_info.emplace_back("e_addr", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.e_addr);
        attribute_info.emplace_back("fixed_e_addr", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.fixed_e_addr);
        attribute_info.emplace_back("id", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.id);
        attribute_info.emplace_back("size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.size);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_PARTITION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        bool reserved = false;
        DWORD extra_space = 0;
        bool fixed_s_addr = false;
        std::string s_addr;
        std::string e_addr;
        bool fixed_e_addr = false;
        std::string id;
        DWORD size = 0;
    } attribute;
};

// Sits between flash_device and partition and is the second parent a partition can have. Its
// attributes are all required, while its partitions may be absent.
class PGM_COMMON_XML_PFG_MBR : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_MBR(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_MBR)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MBR, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        attribute_info.emplace_back("e_addr", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.e_addr);
        // Free text, unlike the type attributes of the file elements, which are enums with a list
        // of choices; there is no list here, so whoever interprets the string has to deal with
        // unknown types.
        attribute_info.emplace_back("type", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.type);
        attribute_info.emplace_back("id", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.id);
        attribute_info.emplace_back("s_addr", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.s_addr);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_MBR() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_PARTITION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        partition.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PARTITION: PGM_COMMON_XML_PFG_GROUP(partition, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_PARTITION*> partition;
    struct _attribute_
    {
        std::string e_addr;
        std::string type;
        std::string id;
        std::string s_addr;
    } attribute;
};

// Holds partitions at two depths: directly in partition and, one level down, in the list of each
// mbr. Code that wants every partition of a device has to visit both; a search by id over the
// first list alone would miss the nested ones.
class PGM_COMMON_XML_PFG_FLASH_DEVICE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_FLASH_DEVICE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLASH_DEVICE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLASH_DEVICE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("watchdog_value", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.watchdog_value);
        attribute_info.emplace_back("enable_encrypted_pof_only", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.enable_encrypted_pof_only);
        attribute_info.emplace_back("enable_jtag_security", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.enable_jtag_security);
        // A separate attribute from disable_test below, with the default "false" against "true"
        // there. Neither is derived from the other, so a reader has to know which of the two it
        // needs.
        attribute_info.emplace_back("enable_test", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.enable_test);
        attribute_info.emplace_back("ufm_source_file", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.ufm_source_file);
        attribute_info.emplace_back("enable_verify_protect", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.enable_verify_protect);
        attribute_info.emplace_back("ufm_source", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.ufm_source);
        attribute_info.emplace_back("chip_select", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.chip_select);
        // One of three flags here with the default "true"; the others are
        // enable_user_ios_weak_pullup and disable_test. Their members are initialised to false, so
        // the declared default comes from the entry's text and not from the initialiser.
        attribute_info.emplace_back("force_ssmclk_to_use_ismclk", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.force_ssmclk_to_use_ismclk);
        attribute_info.emplace_back("config_from_cfm0_only", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.config_from_cfm0_only);
        attribute_info.emplace_back("isp_source", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.isp_source);
        attribute_info.emplace_back("enable_spi_mode", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.enable_spi_mode);
        attribute_info.emplace_back("enable_user_ios_weak_pullup", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true",
                                    "", &attribute.enable_user_ios_weak_pullup);
        attribute_info.emplace_back("power_on_scheme", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.power_on_scheme);
        attribute_info.emplace_back("disable_test", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.disable_test);
        attribute_info.emplace_back("fallback_address", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.fallback_address);
        attribute_info.emplace_back("type", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.type);
        attribute_info.emplace_back("id", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.id);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_FLASH_DEVICE() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_PARTITION, {{0}, {DWORD(-1)}});
        // The counts are spelled out from 0 to 4, so a fifth mbr has no case of its own, in
        // contrast to partition above with 0 and DWORD(-1). Raising the limit means adding a case
        // here; the vector itself sets no such bound.
        check_count(PGM_COMMON_XML_ENUM_MBR, {{0}, {1}, {2}, {3}, {4}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        partition.clear();
        mbr.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PARTITION: PGM_COMMON_XML_PFG_GROUP(partition, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_MBR: PGM_COMMON_XML_PFG_GROUP(mbr, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_PARTITION*> partition;
    std::vector<PGM_COMMON_XML_PFG_MBR*> mbr;
    struct _attribute_
    {
        std::string watchdog_value;
        bool enable_encrypted_pof_only = false;
        bool enable_jtag_security = false;
        bool enable_test = false;
        std::string ufm_source_file;
        bool enable_verify_protect = false;
        DWORD ufm_source = 0;
        DWORD chip_select = 0;
        bool force_ssmclk_to_use_ismclk = false;
        bool config_from_cfm0_only = false;
        bool isp_source = false;
        bool enable_spi_mode = false;
        bool enable_user_ios_weak_pullup = false;
        DWORD power_on_scheme = 0;
        bool disable_test = false;
        std::string fallback_address;
        std::string type;
        std::string id;
    } attribute;
};

// Two unlike children side by side: a loader given as text, and devices with attributes and
// partitions of their own. They go into separate lists, so their order relative to one another
// cannot be read from these vectors.
class PGM_COMMON_XML_PFG_FLASH_DEVICES : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_FLASH_DEVICES(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLASH_DEVICES)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLASH_DEVICES, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_PFG_FLASH_DEVICES() override = default;

    void check_child_count() override
    {
        // The loader has a 0 case and the device below has none, so the loader may be left out
        // where a device may not.
        check_count(PGM_COMMON_XML_ENUM_FLASH_LOADER, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_FLASH_DEVICE, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        flash_loader.clear();
        flash_device.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_FLASH_LOADER: PGM_COMMON_XML_PFG_GROUP(flash_loader, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FLASH_DEVICE: PGM_COMMON_XML_PFG_GROUP(flash_device, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_FLASH_LOADER*> flash_loader;
    std::vector<PGM_COMMON_XML_PFG_FLASH_DEVICE*> flash_device;
};

// Shared by output_file and secondary_file, with a 0 case in both. When the element is missing
// there is no object to carry the defaults below, so a reader has to bring its own for that case.
class PGM_COMMON_XML_PFG_FILE_OPTIONS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_FILE_OPTIONS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FILE_OPTIONS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FILE_OPTIONS, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("direction", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "UP", "UP|DOWN",
                                    &attribute.direction);
        attribute_info.emplace_back("bitswap", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.bitswap);
        // The default is the text "0", while the member is built as an empty string, so s_addr
        // needs converting with some care.
        attribute_info.emplace_back("s_addr", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.s_addr);
        // The unit is part of the text, as in "6MHz", so a plain conversion to a number is not
        // enough.
        attribute_info.emplace_back("frequency", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "6MHz", "",
                                    &attribute.frequency);
        attribute_info.emplace_back("voltage", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "3_3V",
                                    "1_5V|1_8V|2_5V|3_3V|5_0V", &attribute.voltage);
        // "P" is the default and also the start of "PB", so anything matching these names has to
        // compare them whole.
        attribute_info.emplace_back("operation", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "P", "P|V|PB",
                                    &attribute.operation);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_FILE_OPTIONS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD direction = 0;
        bool bitswap = false;
        std::string s_addr;
        std::string frequency;
        DWORD voltage = 0;
        DWORD operation = 0;
    } attribute;
};

// Hangs below an output_file with a type and name of its own. It has no directory attribute,
// unlike output_file, so by itself it says no more about its location than name does.
class PGM_COMMON_XML_PFG_SECONDARY_FILE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_SECONDARY_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SECONDARY_FILE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SECONDARY_FILE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Required, yet given the default "MAP", a real choice: unlike raw_file's "_INVALID__",
        // that value alone does not show whether the document supplied the attribute.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "MAP",
                                    "RBF|HEX|TTF|JIC|POF|RPD|PRRBF|CVP_CORE_RBF|HPS_CORE_RBF|PERIPH_RBF|PERIPH_JIC|PERIPH_POF|PERIPH_RPD|MAP|SEC_RPD|JAM|JBC|SVF|EKP|QSPI_HELPER_RBF|HELPER_RBF|HELPER_RBF_CMD|SOF",
                                    &attribute.type);
        attribute_info.emplace_back("name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.name);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_SECONDARY_FILE() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_FILE_OPTIONS, {{0}, {1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        file_options.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_FILE_OPTIONS: PGM_COMMON_XML_PFG_GROUP(file_options, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_FILE_OPTIONS*> file_options;
    struct _attribute_
    {
        DWORD type = 0;
        std::string name;
    } attribute;
};

// Names a flash device that is described elsewhere, under flash_devices. The class makes no link
// between the two, so an unknown name has to be noticed by the code that looks it up.
class PGM_COMMON_XML_PFG_FLASH_DEVICE_ID : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_FLASH_DEVICE_ID(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLASH_DEVICE_ID)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLASH_DEVICE_ID, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_PFG_FLASH_DEVICE_ID() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_PFG_UNSUPPORTED(child);
    }

    std::string value;
};

// Four child kinds, two of them shared with other parents: file_options with secondary_file,
// bitstream_id with assignment. The classes are shared, not the lists, so grouping a child here
// leaves the other parents as they were.
class PGM_COMMON_XML_PFG_OUTPUT_FILE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_OUTPUT_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_OUTPUT_FILE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_OUTPUT_FILE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.name);
        // "INVALID" is itself one of the choices, so a document may state it openly, whereas
        // raw_file's "_INVALID__" is not in its own list.
        attribute_info.emplace_back("subtype", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "INVALID",
                                    "INVALID|QSPI|FUSE|SDMMC", &attribute.subtype);
        attribute_info.emplace_back("hps", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "", &attribute.hps);
        attribute_info.emplace_back("rsu_boot", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.rsu_boot);
        attribute_info.emplace_back("cvp", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "", &attribute.cvp);
        attribute_info.emplace_back("device", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.device);
        attribute_info.emplace_back("directory", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.directory);
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "RBF",
                                    "RBF|HEX|TTF|JIC|POF|RPD|PRRBF|CVP_CORE_RBF|HPS_CORE_RBF|PERIPH_RBF|PERIPH_JIC|PERIPH_POF|PERIPH_RPD|MAP|SEC_RPD|JAM|JBC|SVF|EKP|QSPI_HELPER_RBF|HELPER_RBF|HELPER_RBF_CMD|SOF",
                                    &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_OUTPUT_FILE() override = default;

    void check_child_count() override
    {
        // Four separate checks, and 0 is a case in each, so an output_file without children fits
        // as well. Code must not expect a bitstream_id or file_options to be there; those two stop
        // at 1, while the other two go with DWORD(-1).
        check_count(PGM_COMMON_XML_ENUM_FILE_OPTIONS, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_SECONDARY_FILE, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_FLASH_DEVICE_ID, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_BITSTREAM_ID, {{0}, {1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Four kinds in the switch, four lists to clear, four counts: the sets must stay equal, or
        // a kind would be grouped without being cleared or counted.
        file_options.clear();
        secondary_file.clear();
        flash_device_id.clear();
        bitstream_id.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_FILE_OPTIONS: PGM_COMMON_XML_PFG_GROUP(file_options, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SECONDARY_FILE: PGM_COMMON_XML_PFG_GROUP(secondary_file, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FLASH_DEVICE_ID: PGM_COMMON_XML_PFG_GROUP(flash_device_id, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_BITSTREAM_ID: PGM_COMMON_XML_PFG_GROUP(bitstream_id, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_FILE_OPTIONS*> file_options;
    std::vector<PGM_COMMON_XML_PFG_SECONDARY_FILE*> secondary_file;
    std::vector<PGM_COMMON_XML_PFG_FLASH_DEVICE_ID*> flash_device_id;
    std::vector<PGM_COMMON_XML_PFG_BITSTREAM_ID*> bitstream_id;
    struct _attribute_
    {
        std::string name;
        DWORD subtype = 0;
        bool hps = false;
        bool rsu_boot = false;
        bool cvp = false;
        std::string device;
        std::string directory;
        DWORD type = 0;
    } attribute;
};

// A container without attributes. Name and directory stay with the single output_file, and two
// entries naming the same target are not compared here.
class PGM_COMMON_XML_PFG_OUTPUT_FILES : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_OUTPUT_FILES(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_OUTPUT_FILES)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_OUTPUT_FILES, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_PFG_OUTPUT_FILES() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_OUTPUT_FILE, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        output_file.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_OUTPUT_FILE: PGM_COMMON_XML_PFG_GROUP(output_file, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_PFG_OUTPUT_FILE*> output_file;
};

// Top of the tree, built by new_root and not from a row of the element table. The sections hang
// from it in six lists. References between them, such as the partition_id of an assignment, are
// plain strings, so following one means searching another branch from here.
class PGM_COMMON_XML_PFG_PFG : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_PFG_PFG(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PFG)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PFG, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        // Required, with "0" as default text and 0 as the member's start, so the member alone does
        // not show whether a version was given. No range is stated in the entry.
        attribute_info.emplace_back("version", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.version);
        init_check();
    }
    ~PGM_COMMON_XML_PFG_PFG() override = default;

    void check_child_count() override
    {
        // Each section has the cases 0 and 1, so a root without sections fits. Leaving a section
        // out differs from giving it empty: raw_files may stand without children, whereas
        // assignments, bitstreams, flash_devices and output_files have no 0 case for their main
        // child.
        check_count(PGM_COMMON_XML_ENUM_SETTINGS, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_RAW_FILES, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_ASSIGNMENTS, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_BITSTREAMS, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_FLASH_DEVICES, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_OUTPUT_FILES, {{0}, {1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Drops the section pointers without descending; the sections keep their own lists until
        // those are cleared in turn.
        settings.clear();
        raw_files.clear();
        assignments.clear();
        bitstreams.clear();
        flash_devices.clear();
        output_files.clear();
    }
    // The cases mirror the table rows whose parent is "pfg". Sections may arrive in any order,
    // because the choice depends on class_type alone. A second section of the same kind is sent to
    // the same list as the first, and the limit of one is left to check_child_count.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_SETTINGS: PGM_COMMON_XML_PFG_GROUP(settings, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_RAW_FILES: PGM_COMMON_XML_PFG_GROUP(raw_files, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ASSIGNMENTS: PGM_COMMON_XML_PFG_GROUP(assignments, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_BITSTREAMS: PGM_COMMON_XML_PFG_GROUP(bitstreams, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FLASH_DEVICES: PGM_COMMON_XML_PFG_GROUP(flash_devices, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_OUTPUT_FILES: PGM_COMMON_XML_PFG_GROUP(output_files, child, remove, back); break;
        default: PGM_COMMON_XML_PFG_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Any of the six lists can be empty in a document that fits the count cases, so a reader has
    // to test a section before following it to the entries beneath.
    std::vector<PGM_COMMON_XML_PFG_SETTINGS*> settings;
    std::vector<PGM_COMMON_XML_PFG_RAW_FILES*> raw_files;
    std::vector<PGM_COMMON_XML_PFG_ASSIGNMENTS*> assignments;
    std::vector<PGM_COMMON_XML_PFG_BITSTREAMS*> bitstreams;
    std::vector<PGM_COMMON_XML_PFG_FLASH_DEVICES*> flash_devices;
    std::vector<PGM_COMMON_XML_PFG_OUTPUT_FILES*> output_files;
    struct _attribute_
    {
        DWORD version = 0;
    } attribute;
};

// The element table and root of this document kind, for the dispatcher.
extern const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_PFG_KIND;
