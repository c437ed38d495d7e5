// The element classes of one document kind, one per element type. Written by
// tools/make_pgm_common_xml_auto.py from tools/fbgen_assembler.schema: change the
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

// Files a child in one typed list. The list's own text plus ".size()" goes along, for example
// "ipc_hdr3.size()" for the list ipc_hdr3, so that a report can say which list was concerned.
// __LINE__ expands where the macro is used, so each case label below passes its own line number.
// The file name is a literal rather than __FILE__, which keeps build paths out of the messages.
#define PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(list, child, remove, back) \
    group_typed_child(list, child, remove, back, #list ".size()", PGM_COMMON_XML_AUTO_MODULE_TAG, \
                      "pgm_common_xml_fbgen_assembler_auto_export.h", __LINE__)
// Leaf classes use this for every child they are given, parent classes in their default label. It
// is a bare call without a semicolon, so the place of use supplies one. It contains no return:
// whatever follows it in the calling method still runs if the report comes back.
#define PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child) \
    report_unsupported_child(child, PGM_COMMON_XML_AUTO_MODULE_TAG, "pgm_common_xml_fbgen_assembler_auto_export.h", __LINE__)

// Frees a hexadecimal array and leaves the record empty, so the base
// destructor finds nothing more to free.
inline void pgm_common_xml_fbgen_assembler_free_hex(PGM_COMMON_XML_HEX_DATA& data)
{
    // The array must have come from new[] or be null. delete[] on a null pointer does nothing, so
    // a record that holds no array passes through unchanged.
    delete[] data.data;
    // This makes a second call harmless. With the old address left in place, a later delete[]
    // would free the same array twice.
    data.data = nullptr;
    // The length is reset together with the pointer so that no reader walks a length whose array
    // is gone.
    data.size = 0;
}

// A leaf element with attributes and no text of its own: the base is told PGM_XML_TYPE_NONE,
// PGM_XML_EXIST_MUST_NOT and a null value address. Both FW_FILE and IF_ACTION accept it as a
// child. Its shape, a constructor that fills attribute_info, three overrides and an attribute
// record, is the pattern the other leaf classes follow.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_HEX_FIRMWARE : public PGM_COMMON_XML_ELEMENT
{
public:
    // The class type is fixed here, while a deriving class may pass its own subclass type. Parents
    // switch on class_type, so an object of a derived class still lands in the list meant for this
    // type. The explicit keyword stops a bare enum value from being converted into an element by
    // accident.
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_HEX_FIRMWARE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_HEX_FIRMWARE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_HEX_FIRMWARE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // A row holds the attribute name, the value type, the presence rule, the default text, the
        // permitted names for an enum (empty for other types) and the address that receives the
        // value. That address points into this very object, so a row is good for as long as the
        // object lives, and a copied row would still point at the original.
        attribute_info.emplace_back("morva", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "", &attribute.morva);
        // The type tag and the member behind the address must agree: a PGM_XML_TYPE_DWORD row
        // needs a DWORD, a PGM_XML_TYPE_BOOL row a bool. Changing one without the other would let
        // a value be stored through the address with the wrong width.
        attribute_info.emplace_back("reverse_last_byte_size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.reverse_last_byte_size);
        attribute_info.emplace_back("warm_reset", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.warm_reset);
        // With the default text "0", a document that leaves size out and one that writes 0 stand
        // for the same value, so the stored number alone does not show which of the two it was.
        attribute_info.emplace_back("size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.size);
        // The one required attribute of this element. The default text is empty, so the path has
        // to come from the document.
        attribute_info.emplace_back("filepath", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.filepath);
        // Comes after the last row so that the check finds the complete attribute table. A row
        // added below this call would not be there yet when it runs.
        init_check();
    }
    // The members are plain values and a std::string, which release themselves. Classes that hold
    // a raw hexadecimal array need a destructor body instead, as OB_VAL does.
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_HEX_FIRMWARE() override = default;

    // There are no child types with a count rule here, so just the base check runs. Parent classes
    // call check_count once per accepted child type before the same base call.
    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // A leaf has no typed lists to empty. The base version is not called, and the overrides in the
    // parent classes do not call it either.
    void clear_childs() override {}
    // A leaf accepts no children, so any child that arrives is reported. Unlike in the parent
    // classes, the child is not passed on to the base group_child. The two flags are unnamed
    // because there is no list for them to act on.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The storage that the rows point at. It is already constructed when the constructor body
    // runs, so the addresses taken there refer to live members. The initial values here and the
    // default texts in the rows are written separately: changing one does not change the other.
    struct _attribute_
    {
        bool morva = false;
        DWORD reverse_last_byte_size = 0;
        bool warm_reset = false;
        DWORD size = 0;
        std::string filepath;
    } attribute;
};

// A pure marker with no text, attributes or children, so the presence of the element is its whole
// content. FW_FILE accepts it next to IF_ACTION elements; IF_ACTION itself does not list it among
// its children.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION_END : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION_END(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_IF_ACTION_END)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_IF_ACTION_END, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Runs even though no row was added, so elements without attributes go through the same
        // check as the others.
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION_END() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    // Even a comment or a no-operation element placed inside the marker ends up here as
    // unsupported.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }
};

// Leaf element with three required numbers. CNOC_SEND_ACTION takes at most one of it. Its three
// attributes have no counterpart in COMMAND_HEADER, which otherwise repeats the fields of the
// other three IPC_HDR elements.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR3 : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR3(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_IPC_HDR3)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_IPC_HDR3, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // A required row still carries the default text "0". The presence rule, not the default,
        // makes the document responsible for the value, so the 0 should not be read as a permitted
        // omission.
        attribute_info.emplace_back("operation", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.operation);
        attribute_info.emplace_back("data", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.data);
        attribute_info.emplace_back("id", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.id);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR3() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The three numbers start at 0, which is a legal value for a DWORD too. A zero found here
    // therefore does not prove that the attribute was missing.
    struct _attribute_
    {
        DWORD operation = 0;
        DWORD data = 0;
        DWORD id = 0;
    } attribute;
};

// Leaf element with a single required number. COMMAND_HEADER has an attribute of the same name,
// but there it is optional.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR2 : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR2(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_IPC_HDR2)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_IPC_HDR2, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // Required here because the element has nothing else to say; without address it would be
        // empty.
        attribute_info.emplace_back("address", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.address);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR2() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD address = 0;
    } attribute;
};

// Leaf element with three required attributes. The same three names occur in COMMAND_HEADER, where
// addr_reg and tlen may be left out and format may not.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR1 : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR1(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_IPC_HDR1)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_IPC_HDR1, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // The default text is "0" here but "1" for the attribute of the same name in
        // COMMAND_HEADER, so the two elements do not start from the same value.
        attribute_info.emplace_back("addr_reg", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.addr_reg);
        attribute_info.emplace_back("tlen", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.tlen);
        // The default "_INVALID__" is not one of the seven listed names, so it cannot be mistaken
        // for a real choice. COMMAND_HEADER registers the same seven names; a name added to one
        // list has to be added to the other if both forms are to accept it.
        attribute_info.emplace_back("format", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "WARMRST|RD|RDINC|WR|WRINC|WRINT|WRINCINT", &attribute.format);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR1() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD addr_reg = 0;
        DWORD tlen = 0;
        // The document writes a name, but the choice is held as a number, which is why an enum row
        // points at a DWORD and not at a string.
        DWORD format = 0;
    } attribute;
};

// Combines in one element the nine attributes of IPC_HDR0, the three of IPC_HDR1 and the one of
// IPC_HDR2, thirteen in all, and none of those of IPC_HDR3. Here format and message are the two
// required ones, so this form may leave out several values that the separate headers insist on.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMAND_HEADER : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMAND_HEADER(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_COMMAND_HEADER)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_COMMAND_HEADER, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Optional here, whereas IPC_HDR0 requires it.
        attribute_info.emplace_back("info", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.info);
        attribute_info.emplace_back("format", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "WARMRST|RD|RDINC|WR|WRINC|WRINT|WRINCINT", &attribute.format);
        // Leaving the attribute out means 1, not 0. IPC_HDR1 has no such case, since it requires
        // addr_reg.
        attribute_info.emplace_back("addr_reg", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "1", "", &attribute.addr_reg);
        // The default "SDM" is itself one of the listed names, so an absent source is a valid
        // choice rather than an unset one. This differs from type below, whose default lies
        // outside its list.
        attribute_info.emplace_back("source", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "SDM",
                                    "SDM|LSM|IO_SSM|AIB_SSM|MORVA_SSM|UIB_SSM|DIB_SSM|USER", &attribute.source);
        attribute_info.emplace_back("tlen", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.tlen);
        // PGM_XML_EXIST_MUST_NOT marks an attribute that the document may not supply, yet the row
        // still gives it storage and a default. Its value therefore has to come from the program
        // and not from the file.
        attribute_info.emplace_back("linear_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.linear_index);
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_y);
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        // Optional, with a default outside the seven listed names, so an element that names no
        // type can be told from one that does.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB|ESRAM", &attribute.type);
        // May be left out here, while IPC_HDR2, whose sole attribute it is, requires it.
        attribute_info.emplace_back("address", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.address);
        // Required, with the same twelve names as the message attribute of IPC_HDR0. OPTION_BITS
        // also has a message attribute but permits just two of these names.
        attribute_info.emplace_back("message", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "UNICAST|BROADCAST|MULTICAST|JTAG|COMBI_MODE|CNT2CNT|CJTAG|CNT_TEST_EN|ABORT_CLEAR|ATPG_BYPASS|ROUTER_PORT_EN|SEQ_MODE",
                                    &attribute.message);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMAND_HEADER() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The members follow the order of the rows. Nothing in this class depends on that order,
    // because each row carries the address of its own member.
    struct _attribute_
    {
        DWORD info = 0;
        DWORD format = 0;
        // Starts at 0 although the row's default text is "1". The 1 comes from the row and not
        // from this initialiser.
        DWORD addr_reg = 0;
        DWORD source = 0;
        DWORD tlen = 0;
        // Unsigned, so the row's default of -1 corresponds to 4294967295. A test such as
        // linear_index < 0 can never be true; compare with DWORD(-1) instead.
        DWORD linear_index = 0;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
        DWORD y = 0;
        DWORD x = 0;
        DWORD type = 0;
        DWORD address = 0;
        DWORD message = 0;
    } attribute;
};

// Leaf element with the message, its source and the target of a send. CNOC_SEND_ACTION takes at
// most one. All nine attributes occur again in COMMAND_HEADER with the same types.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR0 : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR0(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_IPC_HDR0)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_IPC_HDR0, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // Required here, in contrast to the optional info of COMMAND_HEADER.
        attribute_info.emplace_back("info", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.info);
        attribute_info.emplace_back("source", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "SDM",
                                    "SDM|LSM|IO_SSM|AIB_SSM|MORVA_SSM|UIB_SSM|DIB_SSM|USER", &attribute.source);
        // The twelve names match those in COMMAND_HEADER. The two lists are separate string
        // literals, so nothing in the code keeps them in step.
        attribute_info.emplace_back("message", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "UNICAST|BROADCAST|MULTICAST|JTAG|COMBI_MODE|CNT2CNT|CJTAG|CNT_TEST_EN|ABORT_CLEAR|ATPG_BYPASS|ROUTER_PORT_EN|SEQ_MODE",
                                    &attribute.message);
        // Carries storage and a default, but the presence rule keeps it out of documents: a file
        // that writes linear_index breaks the rule even if the number is sensible.
        attribute_info.emplace_back("linear_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.linear_index);
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_y);
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        // Lists seven names including ESRAM. The type attribute of CNOC_SEND_ACTION, the parent of
        // this element, stops at DIB, so the two lists cannot be exchanged for each other.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB|ESRAM", &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR0() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD info = 0;
        DWORD source = 0;
        DWORD message = 0;
        // An unsigned member with -1 as the row's default, as in COMMAND_HEADER: the unset index
        // is a very large number, not a negative one.
        DWORD linear_index = 0;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
        DWORD y = 0;
        DWORD x = 0;
        DWORD type = 0;
    } attribute;
};

// A value element: its content is the element's own text, read as a number, and it has no
// attributes. Several may follow each other in one CNOC_SEND_ACTION, one number per element.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_DATA : public PGM_COMMON_XML_ELEMENT
{
public:
    // Passes the address of value to the base before value itself is initialised, because base
    // constructors run ahead of member initialisers. The base constructor may keep the address but
    // must not read or write through it yet.
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_DATA(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_IPC_DATA)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_IPC_DATA, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST,
                                 "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_DATA() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // This initialiser runs after the base constructor, so a number stored through the address
    // earlier than that would be overwritten with 0.
    DWORD value = 0;
};

// Parent of the header and data elements of one send. The header can be given as separate IPC_HDR
// elements or as one COMMAND_HEADER; each is optional and each is counted on its own. Nothing in
// this class demands one of the two forms or forbids using both together.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_SEND_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_SEND_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_CNOC_SEND_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_CNOC_SEND_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // The name means an attribute of the send itself, not a child element. It may be left out
        // and is then 0.
        attribute_info.emplace_back("sync_after", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.sync_after);
        // Declared as free text, so the row restricts nothing: with no list of names a misspelt
        // direction passes as far as this table is concerned.
        attribute_info.emplace_back("direction", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.direction);
        // Six names. ESRAM, which the type attributes of IPC_HDR0 and COMMAND_HEADER also accept,
        // is missing here.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB", &attribute.type);
        attribute_info.emplace_back("iossm_branch", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.iossm_branch);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_SEND_ACTION() override = default;

    // Each call covers one child type by itself, so a rule that links two types cannot be
    // expressed here. The limits also apply to the finished element and are not enforced while
    // children are being grouped.
    void check_child_count() override
    {
        // Zero and one stand together in one inner list: the child may be missing, and two of them
        // are too many.
        check_count(PGM_COMMON_XML_ENUM_IPC_HDR3, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_IPC_HDR2, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_IPC_HDR1, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_COMMAND_HEADER, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_IPC_HDR0, {{0, 1}});
        // The cast gives 4294967295, far beyond any real number of children. A bare -1 inside the
        // braces would be a narrowing conversion to an unsigned type, which C++ rejects. The 0
        // stands in a list of its own, so an element without any data is accepted as well.
        check_count(PGM_COMMON_XML_ENUM_IPC_DATA, {{0}, {DWORD(-1)}});
        // The base check comes last, after the rules for each type have been gone through.
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Empties the typed lists without deleting anything: they hold raw pointers, and clearing a
    // vector of pointers leaves the pointed-to elements untouched. Pointers taken from the lists
    // beforehand are still valid after this call.
    void clear_childs() override
    {
        ipc_hdr3.clear();
        ipc_hdr2.clear();
        ipc_hdr1.clear();
        command_header.clear();
        ipc_hdr0.clear();
        ipc_data.clear();
    }
    // Sends a child to the list of its type and then informs the base. remove and back go
    // unchanged to both steps, so the typed list and the base are asked for the same operation. A
    // new child type needs a case here, a list, a clear call and a count rule.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // Goes by class_type, not by the subclass type, so derived elements are filed with their
        // base kind.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_IPC_HDR3: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(ipc_hdr3, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_IPC_HDR2: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(ipc_hdr2, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_IPC_HDR1: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(ipc_hdr1, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_COMMAND_HEADER: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(command_header, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_IPC_HDR0: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(ipc_hdr0, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_IPC_DATA: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(ipc_data, child, remove, back); break;
        // The last label needs no break. After the report, control leaves the switch and reaches
        // the base call below, provided the report returns.
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        // Runs for accepted children of each type alike. Without it the typed lists would change
        // while the base learned nothing of the child.
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // The list may be empty or hold one pointer once the counts have been checked. Test for
    // emptiness before using the first entry.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR3*> ipc_hdr3;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR2*> ipc_hdr2;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR1*> ipc_hdr1;
    // An alternative to the separate headers. A reader of this class has to look at both places,
    // because an empty command_header does not mean that the send has no header.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMAND_HEADER*> command_header;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_HDR0*> ipc_hdr0;
    // The one list here that may grow without a fixed limit. Each entry is a separate element
    // whose number is in its value member.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_IPC_DATA*> ipc_data;
    // Holds the settings of the send itself, apart from its children. The address details belong
    // to the header elements.
    struct _attribute_
    {
        DWORD sync_after = 0;
        std::string direction;
        // An enum choice held as a number. The initial 0 is not the row's default, which is
        // "_INVALID__".
        DWORD type = 0;
        bool iossm_branch = false;
    } attribute;
};

// Carries no data: the element's type is the whole instruction. IF_ACTION, FW_FILE and
// MAIN_SECTION each accept any number of them.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_KEY_CHALLENGE_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_KEY_CHALLENGE_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_KEY_CHALLENGE_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_KEY_CHALLENGE_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // There are no rows to register, so the check sees an empty attribute table, and an
        // attribute written on this element has no row to match.
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_KEY_CHALLENGE_ACTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }
};

// A value element whose text must be one of the listed names. The same names in the same order
// serve as the value attribute of PIN, so a role added for one usually has to be added for the
// other. CONFIG_PIN_ACTION needs exactly one.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_ROLE : public PGM_COMMON_XML_ELEMENT
{
public:
    // The name list goes to the base along with the address of value, since here the element's
    // text and not an attribute is the enum. The address is still that of an uninitialised member
    // at this point and may just be kept.
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_ROLE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PIN_ROLE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PIN_ROLE, subclass_type, PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST,
                                 "_INVALID__",
                                 "NA|AVST|QSPI|SDMMC|NAND|PWRMGT_SCL|PWRMGT_SDA|PWRMGT_ALERT|PWRMGT_PWM|CONF_DONE|nCONF_DONE|INIT_DONE|nINIT_DONE|CVP_DONE|nCVP_DONE|SEU_ERROR|nSEU_ERROR|ZERO_FAIL|nZERO_FAIL|CATTRIP|nCATTRIP|PCIE_CALIB_START|nPCIE_CALIB_START|DATA_UNLOCK|nDATA_UNLOCK|TAMPERDETECTION|nTAMPERDETECTION|TAMPERZEROIZATIONSTATUS|nTAMPERZEROIZATIONSTATUS|FUNC28|FUNC29|FUNC30|FUNC31|HPS_COLD_RESET|nHPS_COLD_RESET|HPS_WARM_RESET|nHPS_WARM_RESET|LOADFACTORY|nLOADFACTORY",
                                 &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_ROLE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The chosen role as a number. The 0 set here is separate from the default text "_INVALID__"
    // that the base receives.
    DWORD value = 0;
};

// A value element with two permitted names. It says which level the pin named by the neighbouring
// PIN_ROLE is to take, and it means nothing without that neighbour.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_STATE : public PGM_COMMON_XML_ELEMENT
{
public:
    // The default "_INVALID__" is neither DEASSERT nor ASSERT, so a missing state does not quietly
    // become one of the two.
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_STATE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PIN_STATE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PIN_STATE, subclass_type, PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST,
                                 "_INVALID__", "DEASSERT|ASSERT", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_STATE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Because the first listed name may well be a meaningful state, do not use 0 in this member as
    // a sign that nothing was given.
    DWORD value = 0;
};

// Pairs one pin role with one state. Both children are required, so an action that names a pin
// without a level, or a level without a pin, fails the count check.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_PIN_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_PIN_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_CONFIG_PIN_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_CONFIG_PIN_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_PIN_ACTION() override = default;

    void check_child_count() override
    {
        // A single 1 means exactly one. With two PIN_ROLE children the action would not say which
        // of them the state belongs to.
        check_count(PGM_COMMON_XML_ENUM_PIN_ROLE, {{1}});
        check_count(PGM_COMMON_XML_ENUM_PIN_STATE, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Both lists are emptied together; clearing one alone would leave a role without its state.
    void clear_childs() override
    {
        pin_role.clear();
        pin_state.clear();
    }
    // Accepts the two children in any order, since each goes to its own list. Two roles would both
    // be filed here and be noticed later, in check_child_count.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PIN_ROLE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(pin_role, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PIN_STATE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(pin_state, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Lists, although exactly one entry is allowed, because children are filed before they are
    // counted. Taking pin_role[0] or pin_state[0] is valid after the count check has passed, not
    // before.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_ROLE*> pin_role;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_STATE*> pin_state;
};

// Carries no data; the point where it stands among the other actions is what it contributes.
// IF_ACTION, FW_FILE and MAIN_SECTION accept any number of them.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_TIMING_SYNC_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_TIMING_SYNC_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_TIMING_SYNC_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_TIMING_SYNC_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_TIMING_SYNC_ACTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    // An attempt to give the sync a child, for instance a delay, is reported. A delay is a
    // CNOC_DELAY_ACTION of its own next to this element.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }
};

// A no-operation with a repeat count, so that a run of them can be written as one element.
// Accepted by IF_ACTION, FW_FILE and MAIN_SECTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_NOP : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_NOP(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_NOP)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_NOP, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        // An element without the attribute stands for one repetition. Writing count as 0 is a
        // different case from leaving it out.
        attribute_info.emplace_back("count", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "1", "", &attribute.count);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_NOP() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        // The initial 0 differs from the default text "1" in the row, so an element is not a
        // single no-operation by virtue of this initialiser.
        DWORD count = 0;
    } attribute;
};

// Leaf element with four optional numbers, so an empty element is valid and takes the row defaults
// throughout. Accepted by IF_ACTION, FW_FILE and MAIN_SECTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_ERAM_ABORT : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_ERAM_ABORT(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ERAM_ABORT)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ERAM_ABORT, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        // Default texts are decimal here. An absent flush_count means 40, which differs from
        // writing 0.
        attribute_info.emplace_back("flush_count", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "40", "",
                                    &attribute.flush_count);
        // An attribute of this element. It shares its name with the DELAY_CYCLES child element of
        // CNOC_DELAY_ACTION, but the two are stored and checked separately.
        attribute_info.emplace_back("delay_cycles", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "106", "",
                                    &attribute.delay_cycles);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_ERAM_ABORT() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Every member starts at 0, including the two whose rows give 40 and 106. Take those numbers
    // from the rows and not from here.
    struct _attribute_
    {
        DWORD y = 0;
        DWORD x = 0;
        DWORD flush_count = 0;
        DWORD delay_cycles = 0;
    } attribute;
};

// A value element holding one number. FIXED_ACTION takes at most one, so firmware may be described
// without a version.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_VERSION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_VERSION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FIRMWARE_VERSION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FIRMWARE_VERSION, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_VERSION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The number from the element's text. In the parent it is reached as
    // firmware_version[0]->value, after making sure that the list is not empty.
    DWORD value = 0;
};

// Groups three switches and one number as attributes of a single child element. The whole element
// is optional in FIXED_ACTION, and so is each attribute, which gives two ways of leaving a switch
// off.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FLAGS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FLAGS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLAGS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLAGS, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // The name is negative: true switches the hash check off and the default false keeps it
        // on. A reader that tests this attribute has to invert it.
        attribute_info.emplace_back("disable_hash_check", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.disable_hash_check);
        attribute_info.emplace_back("pause", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "", &attribute.pause);
        attribute_info.emplace_back("atomic", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "", &attribute.atomic);
        // A number, unlike its three neighbours, so a document writes digits here and not true or
        // false.
        attribute_info.emplace_back("security_permission", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.security_permission);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FLAGS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // These zeros and false values equal the default texts in the rows, so a newly built element
    // and a document that gives no attributes agree.
    struct _attribute_
    {
        bool disable_hash_check = false;
        bool pause = false;
        bool atomic = false;
        DWORD security_permission = 0;
    } attribute;
};

// A value element holding one number. FIXED_ACTION requires exactly one, in contrast to the
// optional FIRMWARE_VERSION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_ID : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_ID(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FIRMWARE_ID)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FIRMWARE_ID, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST,
                                 "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_ID() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Starts at 0, which is also the default text, so 0 does not tell whether an id was given. The
    // count check of the parent does show whether the element was there.
    DWORD value = 0;
};

// Identifies the firmware described by a FW_FILE, which must contain exactly one of these. Just
// the id is required; version and flags may be left out.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FIXED_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FIXED_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FIXED_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FIXED_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FIXED_ACTION() override = default;

    void check_child_count() override
    {
        // May be absent, so firmware_version can be empty even in a document that passes the
        // checks.
        check_count(PGM_COMMON_XML_ENUM_FIRMWARE_VERSION, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_FLAGS, {{0, 1}});
        // The one required child. An action without an id fails here, whatever its other children
        // are.
        check_count(PGM_COMMON_XML_ENUM_FIRMWARE_ID, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Resets the three lists to the state before grouping. The children themselves are not deleted
    // here.
    void clear_childs() override
    {
        firmware_version.clear();
        flags.clear();
        firmware_id.clear();
    }
    // The three children may come in any order. Each goes to its own list, so their order relative
    // to each other cannot be read from these lists.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_FIRMWARE_VERSION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(firmware_version, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FLAGS: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(flags, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FIRMWARE_ID: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(firmware_id, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_VERSION*> firmware_version;
    // At most one element. An empty list means that the document gave no flags, so a reader has to
    // fall back on the defaults instead of touching flags[0].
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FLAGS*> flags;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE_ID*> firmware_id;
};

// A value element with one number. It is the sole child type of OPERATION_ACTION, and it differs
// from the operation attribute of IPC_HDR3, which is stored in that header.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_OPERATION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_OPERATION, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST,
                                 "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    DWORD value = 0;
};

// Wraps exactly one OPERATION number so that it can stand in the action lists of IF_ACTION,
// FW_FILE and MAIN_SECTION. Several operations need several of these actions.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_OPERATION_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_OPERATION_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION_ACTION() override = default;

    void check_child_count() override
    {
        // Exactly one: an empty action and an action with two numbers both break the rule.
        check_count(PGM_COMMON_XML_ENUM_OPERATION, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        operation.clear();
    }
    // With one accepted type the switch has a single case; anything else is reported in the
    // default label.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_OPERATION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(operation, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Holds one entry after a successful count check, so the number is at operation[0]->value.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION*> operation;
};

// A value element with free text. It can stand between the other actions of IF_ACTION, FW_FILE and
// MAIN_SECTION. The text is required, so an empty pair of tags is not the way to leave a comment
// out.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMENT_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    // The address handed to the base is that of a std::string whose constructor has not run yet.
    // Assigning to it from the base constructor would be undefined behaviour; keeping the address
    // is fine.
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMENT_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_COMMENT_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_COMMENT_ACTION, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMENT_ACTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    std::string value;
};

// A value element with one number, the required child of CNOC_DELAY_ACTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_DELAY_CYCLES : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_DELAY_CYCLES(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DELAY_CYCLES)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DELAY_CYCLES, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_DELAY_CYCLES() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The count as a DWORD, so the longest delay one element can express is 4294967295.
    DWORD value = 0;
};

// A delay whose length comes from a child element and not from an attribute. Accepted by
// IF_ACTION, FW_FILE and MAIN_SECTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_DELAY_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_DELAY_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_CNOC_DELAY_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_CNOC_DELAY_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Free text with an empty default. Elsewhere in these classes an attribute called type is
        // often an enum with a fixed list; here no list is checked.
        attribute_info.emplace_back("type", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_DELAY_ACTION() override = default;

    void check_child_count() override
    {
        // Exactly one length per action. Two lengths are rejected and not added together.
        check_count(PGM_COMMON_XML_ENUM_DELAY_CYCLES, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        delay_cycles.clear();
    }
    // Handles the length child. The type is an attribute and reaches the element through
    // attribute_info, not through this method.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_DELAY_CYCLES: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(delay_cycles, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_DELAY_CYCLES*> delay_cycles;
    struct _attribute_
    {
        std::string type;
    } attribute;
};

// Carries no data; the element's presence asks for the check. Accepted by IF_ACTION, FW_FILE and
// MAIN_SECTION in any number.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_CHECK_CNT_STATUS_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_CHECK_CNT_STATUS_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_CHECK_CNT_STATUS_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_CHECK_CNT_STATUS_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_CHECK_CNT_STATUS_ACTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    // No settings can be attached as children, nor as attributes, since the constructor registers
    // none.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }
};

// Leaf element with eight optional numbers. FW_FILE takes at most one of it; IF_ACTION and
// MAIN_SECTION do not accept it.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_INDEXSIZE_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_INDEXSIZE_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_INDEXSIZE_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_INDEXSIZE_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // The name is also used for the FLAGS child of FIXED_ACTION, but this is a plain number on
        // this element and has no link to that class.
        attribute_info.emplace_back("flags", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.flags);
        // The areg rows are not in numerical order. They are matched by name, so the order has no
        // effect on what a document may contain, but code that walks attribute_info meets areg2
        // before areg1.
        attribute_info.emplace_back("areg2", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.areg2);
        attribute_info.emplace_back("areg3", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.areg3);
        attribute_info.emplace_back("areg1", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.areg1);
        attribute_info.emplace_back("areg6", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.areg6);
        attribute_info.emplace_back("areg7", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.areg7);
        attribute_info.emplace_back("areg4", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.areg4);
        attribute_info.emplace_back("areg5", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.areg5);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_INDEXSIZE_ACTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The members are in the same mixed order as the rows. Address them by name; treating the areg
    // members as an array starting at areg2 would pick the wrong ones.
    struct _attribute_
    {
        DWORD flags = 0;
        DWORD areg2 = 0;
        DWORD areg3 = 0;
        DWORD areg1 = 0;
        DWORD areg6 = 0;
        DWORD areg7 = 0;
        DWORD areg4 = 0;
        DWORD areg5 = 0;
    } attribute;
};

// Leaf element with two required numbers. IF_ACTION and FW_FILE accept it; MAIN_SECTION does not.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FUSE_FILTER_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FUSE_FILTER_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FUSE_FILTER_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FUSE_FILTER_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("type", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.type);
        // An attribute called value, not the element's own text. The base is told that this
        // element has no text, so the number has to be written as an attribute.
        attribute_info.emplace_back("value", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.value);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FUSE_FILTER_ACTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Both members belong together: type says what is compared, value what it is compared with,
    // and the document has to give both.
    struct _attribute_
    {
        DWORD type = 0;
        DWORD value = 0;
    } attribute;
};

// A value element with one number, the optional child of INTERRUPT_WAIT_ACTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_MAX_WAIT_TIME_MS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_MAX_WAIT_TIME_MS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_MAX_WAIT_TIME_MS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MAX_WAIT_TIME_MS, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_MAX_WAIT_TIME_MS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    DWORD value = 0;
};

// A wait that can state its limit in two places: the attribute max_wait_time and the child
// MAX_WAIT_TIME_MS. Both are optional and are stored separately. This class neither prefers one
// nor checks that they agree, so a reader has to look at both.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_INTERRUPT_WAIT_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_INTERRUPT_WAIT_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_INTERRUPT_WAIT_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_INTERRUPT_WAIT_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Optional with default 0, which is also what a document may write. The number alone does
        // not show whether a limit was given.
        attribute_info.emplace_back("max_wait_time", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.max_wait_time);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_INTERRUPT_WAIT_ACTION() override = default;

    void check_child_count() override
    {
        // At most one child limit. The rule does not take the attribute into account, so a
        // document with both passes it.
        check_count(PGM_COMMON_XML_ENUM_MAX_WAIT_TIME_MS, {{0, 1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Empties the child list but leaves the attribute as it is; clearing children does not bring
    // the element back to its newly built state.
    void clear_childs() override
    {
        max_wait_time_ms.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_MAX_WAIT_TIME_MS: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(max_wait_time_ms, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Empty when the document gave no child limit. It must not be confused with
    // attribute.max_wait_time, which exists in either case.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_MAX_WAIT_TIME_MS*> max_wait_time_ms;
    struct _attribute_
    {
        DWORD max_wait_time = 0;
    } attribute;
};

// A value element with one number. GENERIC_ACTION collects a row of them, so longer data is
// written as several elements.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_RAW_DATA : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_RAW_DATA(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_RAW_DATA)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_RAW_DATA, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST,
                                 "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_RAW_DATA() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // One DWORD per element. The order in which a parent lists the elements is therefore part of
    // the data.
    DWORD value = 0;
};

// An action given as bare numbers, for contents that have no element type of their own. Accepted
// by IF_ACTION, FW_FILE and MAIN_SECTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_GENERIC_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_GENERIC_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_GENERIC_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_GENERIC_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_GENERIC_ACTION() override = default;

    void check_child_count() override
    {
        // Unlike the rules that also list 0, this one gives no entry for zero, so the absence of
        // any RAW_DATA child is not among the accepted cases.
        check_count(PGM_COMMON_XML_ENUM_RAW_DATA, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        raw_data.clear();
    }
    // back matters more here than for single children, because the order of raw_data is the order
    // of the numbers.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_RAW_DATA: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(raw_data, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Read this from front to back: each entry supplies one DWORD, and three elements with the
    // values 1, 2 and 3 stand for three numbers in that order.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_RAW_DATA*> raw_data;
};

// Names one target to be left out. CASTING_ACTION and OPTION_BITS both take any number of them. It
// has the attributes of ADDRESS apart from cnoc, but no common class below the general element
// type.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_EXCEPT_ADDRESS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_EXCEPT_ADDRESS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_EXCEPT_ADDRESS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_EXCEPT_ADDRESS, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Kept from the document by the presence rule, as in the other classes with this
        // attribute; the -1 is what stands there until the program supplies an index.
        attribute_info.emplace_back("linear_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.linear_index);
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_y);
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        // The seven names are those used for the target type in ADDRESS, so an exception can name
        // any kind of target an address can.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB|ESRAM", &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_EXCEPT_ADDRESS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The coordinates start at 0, which equals their default texts. linear_index and type are the
    // two whose row defaults differ from the initial 0.
    struct _attribute_
    {
        DWORD linear_index = 0;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
        DWORD y = 0;
        DWORD x = 0;
        DWORD type = 0;
    } attribute;
};

// Names one target of a CASTING_ACTION. It has the six attributes of EXCEPT_ADDRESS and adds cnoc.
// The two are separate classes, so a function that handles both has to be written twice or as a
// template.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_ADDRESS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_ADDRESS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ADDRESS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ADDRESS, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // Optional, with a default outside the four listed names, so an address without it stays
        // distinguishable from one that asks for WEST.
        attribute_info.emplace_back("cnoc", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "WEST|EAST|TEST_WEST|TEST_EAST", &attribute.cnoc);
        // Follows the same rule as in EXCEPT_ADDRESS: not to be written in the document, so a file
        // that was saved with this attribute could not be read back under these rules.
        attribute_info.emplace_back("linear_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.linear_index);
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_y);
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB|ESRAM", &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_ADDRESS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        // The choice as a number. The 0 here comes before any default text is applied and should
        // not be read as the first name in the list.
        DWORD cnoc = 0;
        DWORD linear_index = 0;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
        DWORD y = 0;
        DWORD x = 0;
        DWORD type = 0;
    } attribute;
};

// A list of targets together with a list of exceptions. Both may be empty and no rule links them,
// so an exception that matches none of the addresses is not noticed here. Accepted by IF_ACTION,
// FW_FILE and MAIN_SECTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_CASTING_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_CASTING_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_CASTING_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_CASTING_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Free text without a name list; a wrong word is not caught by this row.
        attribute_info.emplace_back("type", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_CASTING_ACTION() override = default;

    void check_child_count() override
    {
        // Both child types have the same open rule, so an action with no address at all passes the
        // count check. A reader must be ready for two empty lists.
        check_count(PGM_COMMON_XML_ENUM_EXCEPT_ADDRESS, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_ADDRESS, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        except_address.clear();
        address.clear();
    }
    // Addresses and exceptions may be mixed in the document. They end up in two lists, each for
    // itself, so the mixing leaves no trace in them.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_EXCEPT_ADDRESS: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(except_address, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ADDRESS: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(address, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Kept apart from address although the classes look alike, because the meaning is the
    // opposite: these entries are taken away, not added.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_EXCEPT_ADDRESS*> except_address;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_ADDRESS*> address;
    struct _attribute_
    {
        std::string type;
    } attribute;
};

// A value element with one number, the required child of SEND_REDUNDANCY_ACTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO_TYPE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO_TYPE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_INFO_TYPE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_INFO_TYPE, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST,
                                 "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO_TYPE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    DWORD value = 0;
};

// Wraps exactly one INFO_TYPE number so that it can stand among the actions of IF_ACTION, FW_FILE
// and MAIN_SECTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_SEND_REDUNDANCY_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_SEND_REDUNDANCY_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SEND_REDUNDANCY_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SEND_REDUNDANCY_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_SEND_REDUNDANCY_ACTION() override = default;

    void check_child_count() override
    {
        // Exactly one, so each kind of information that is to be sent needs its own action.
        check_count(PGM_COMMON_XML_ENUM_INFO_TYPE, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        info_type.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_INFO_TYPE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(info_type, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // One entry after a successful count check; the number is then info_type[0]->value.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO_TYPE*> info_type;
};

// A condition with the actions that depend on it as children. It accepts sixteen of the types that
// FW_FILE accepts, but not itself, so conditions cannot be nested. FIXED_ACTION, INDEXSIZE_ACTION,
// HPS_DOWNLOAD_ACTION and IF_ACTION_END are likewise reported when they appear inside.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_IF_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_IF_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Required free text. No list of permitted conditions is given, so the row says nothing
        // about whether the text can be evaluated.
        attribute_info.emplace_back("condition", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.condition);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION() override = default;

    // Every child type is open in number, including zero, so a condition without any action
    // passes. What the check adds over group_child is therefore small, but a tighter rule for one
    // type would go here.
    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_HEX_FIRMWARE, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CNOC_SEND_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_KEY_CHALLENGE_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CONFIG_PIN_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CHECK_CNT_STATUS_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_ERAM_ABORT, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_TIMING_SYNC_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_OPERATION_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_COMMENT_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CNOC_DELAY_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_FUSE_FILTER_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_INTERRUPT_WAIT_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_GENERIC_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_NOP, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CASTING_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_SEND_REDUNDANCY_ACTION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // One call per list. A list missed here would keep its pointers when the children are grouped
    // again, and the same elements would then be listed twice.
    void clear_childs() override
    {
        hex_firmware.clear();
        cnoc_send_action.clear();
        key_challenge_action.clear();
        config_pin_action.clear();
        check_cnt_status_action.clear();
        eram_abort.clear();
        timing_sync_action.clear();
        operation_action.clear();
        comment_action.clear();
        cnoc_delay_action.clear();
        fuse_filter_action.clear();
        interrupt_wait_action.clear();
        generic_action.clear();
        nop.clear();
        casting_action.clear();
        send_redundancy_action.clear();
    }
    // Spreads the actions over sixteen lists by type. The lists alone do not show how actions of
    // different types followed each other: a NOP, a comment and another NOP give two entries in
    // nop and one in comment_action, with nothing to say that the comment stood between them.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_HEX_FIRMWARE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(hex_firmware, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CNOC_SEND_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(cnoc_send_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_KEY_CHALLENGE_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(key_challenge_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CONFIG_PIN_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(config_pin_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CHECK_CNT_STATUS_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(check_cnt_status_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ERAM_ABORT: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(eram_abort, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_TIMING_SYNC_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(timing_sync_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_OPERATION_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(operation_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_COMMENT_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(comment_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CNOC_DELAY_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(cnoc_delay_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FUSE_FILTER_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(fuse_filter_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_INTERRUPT_WAIT_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(interrupt_wait_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_GENERIC_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(generic_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_NOP: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(nop, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CASTING_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(casting_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SEND_REDUNDANCY_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(send_redundancy_action, child, remove, back); break;
        // Reached, among others, by an IF_ACTION inside another one, since there is no case for
        // it.
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // One list per action type. Code that has to carry out the actions in document order cannot
    // simply walk these lists one after the other.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_HEX_FIRMWARE*> hex_firmware;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_SEND_ACTION*> cnoc_send_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_KEY_CHALLENGE_ACTION*> key_challenge_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_PIN_ACTION*> config_pin_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CHECK_CNT_STATUS_ACTION*> check_cnt_status_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_ERAM_ABORT*> eram_abort;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_TIMING_SYNC_ACTION*> timing_sync_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION_ACTION*> operation_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMENT_ACTION*> comment_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_DELAY_ACTION*> cnoc_delay_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FUSE_FILTER_ACTION*> fuse_filter_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_INTERRUPT_WAIT_ACTION*> interrupt_wait_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_GENERIC_ACTION*> generic_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_NOP*> nop;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CASTING_ACTION*> casting_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SEND_REDUNDANCY_ACTION*> send_redundancy_action;
    // Holds the condition itself; the children above are what it governs.
    struct _attribute_
    {
        std::string condition;
    } attribute;
};

// Has both a text value and attributes, which few of the classes here combine. The text is
// required, while size and offset may be left out. HPS_DOWNLOAD_ACTION collects any number of
// them.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DATA : public PGM_COMMON_XML_ELEMENT
{
public:
    // Two kinds of address are handed out: that of value to the base constructor, before the
    // string exists, and those of the attributes in the body, when the record is already
    // constructed.
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DATA(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_HPS_DATA)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_HPS_DATA, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        // Optional with default 0. Nothing in this class compares size with the text, so a value
        // that does not fit would go unnoticed here.
        attribute_info.emplace_back("size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.size);
        attribute_info.emplace_back("offset", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.offset);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DATA() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD size = 0;
        DWORD offset = 0;
    } attribute;
    // The element's own text, outside the attribute record. Adding it there would change nothing
    // in the table but would suggest that it is written as an attribute.
    std::string value;
};

// Collects the data pieces of one download. FW_FILE and MAIN_SECTION accept it, IF_ACTION does
// not, so a download cannot be made conditional that way.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DOWNLOAD_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DOWNLOAD_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_HPS_DOWNLOAD_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_HPS_DOWNLOAD_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DOWNLOAD_ACTION() override = default;

    void check_child_count() override
    {
        // An empty list is accepted, so an action without data passes the check and readers have
        // to cope with it.
        check_count(PGM_COMMON_XML_ENUM_HPS_DATA, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        hps_data.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_HPS_DATA: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(hps_data, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Each entry brings its own offset and size, so the pieces are placed by those attributes; no
    // check for overlap is made here.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DATA*> hps_data;
};

// The firmware description that the root FBGEN holds at most once. It takes the sixteen action
// types of IF_ACTION plus IF_ACTION itself, IF_ACTION_END, FIXED_ACTION, INDEXSIZE_ACTION and
// HPS_DOWNLOAD_ACTION. Exactly one FIXED_ACTION and at most one INDEXSIZE_ACTION are allowed; the
// rest are open in number.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FW_FILE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FW_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FW_FILE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FW_FILE, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // Required, with ten names. Unlike the target types elsewhere it has no ESRAM but several
        // MORVA entries, so it must not be replaced by one of the shorter lists.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|MORVA|MORVA_CAL|MORVA3_SPICO|MORVA3_SERDES|UIB|DIB",
                                    &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FW_FILE() override = default;

    // Mostly open rules, so the two that differ are easy to miss: FIXED_ACTION and
    // INDEXSIZE_ACTION. There is no rule that relates IF_ACTION to IF_ACTION_END; their numbers
    // are counted separately and may differ.
    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_HEX_FIRMWARE, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_IF_ACTION_END, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CNOC_SEND_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_KEY_CHALLENGE_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CONFIG_PIN_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_TIMING_SYNC_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_NOP, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_ERAM_ABORT, {{0}, {DWORD(-1)}});
        // The only child this element insists on. A document with actions but without the
        // identification fails here.
        check_count(PGM_COMMON_XML_ENUM_FIXED_ACTION, {{1}});
        check_count(PGM_COMMON_XML_ENUM_OPERATION_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_COMMENT_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CNOC_DELAY_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CHECK_CNT_STATUS_ACTION, {{0}, {DWORD(-1)}});
        // May be missing, but a second one is refused. Each instance sets the same group of
        // numbers, so two would leave open which applies.
        check_count(PGM_COMMON_XML_ENUM_INDEXSIZE_ACTION, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_FUSE_FILTER_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_INTERRUPT_WAIT_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_GENERIC_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_IF_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_HPS_DOWNLOAD_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CASTING_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_SEND_REDUNDANCY_ACTION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Covers the same lists as the switch in group_child. A type handled there but missing here
    // would keep old pointers after the lists are emptied.
    void clear_childs() override
    {
        hex_firmware.clear();
        if_action_end.clear();
        cnoc_send_action.clear();
        key_challenge_action.clear();
        config_pin_action.clear();
        timing_sync_action.clear();
        nop.clear();
        eram_abort.clear();
        fixed_action.clear();
        operation_action.clear();
        comment_action.clear();
        cnoc_delay_action.clear();
        check_cnt_status_action.clear();
        indexsize_action.clear();
        fuse_filter_action.clear();
        interrupt_wait_action.clear();
        generic_action.clear();
        if_action.clear();
        hps_download_action.clear();
        casting_action.clear();
        send_redundancy_action.clear();
    }
    // A child is filed by its type alone, whether it came before or after FIXED_ACTION. The
    // position is not checked here, so a rule such as "identification first" would need code
    // elsewhere.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_HEX_FIRMWARE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(hex_firmware, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_IF_ACTION_END: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(if_action_end, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CNOC_SEND_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(cnoc_send_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_KEY_CHALLENGE_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(key_challenge_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CONFIG_PIN_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(config_pin_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_TIMING_SYNC_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(timing_sync_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_NOP: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(nop, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ERAM_ABORT: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(eram_abort, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FIXED_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(fixed_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_OPERATION_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(operation_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_COMMENT_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(comment_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CNOC_DELAY_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(cnoc_delay_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CHECK_CNT_STATUS_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(check_cnt_status_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_INDEXSIZE_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(indexsize_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FUSE_FILTER_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(fuse_filter_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_INTERRUPT_WAIT_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(interrupt_wait_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_GENERIC_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(generic_action, child, remove, back); break;
        // The whole condition is filed as one child. Its own actions were sorted into the lists of
        // the IF_ACTION and do not show up in the lists of this element.
        case PGM_COMMON_XML_ENUM_IF_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(if_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_HPS_DOWNLOAD_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(hps_download_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CASTING_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(casting_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SEND_REDUNDANCY_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(send_redundancy_action, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // A HEX_FIRMWARE can be here or inside an IF_ACTION. Code that looks for all firmware files of
    // the element has to search both places.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_HEX_FIRMWARE*> hex_firmware;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION_END*> if_action_end;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_SEND_ACTION*> cnoc_send_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_KEY_CHALLENGE_ACTION*> key_challenge_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_PIN_ACTION*> config_pin_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_TIMING_SYNC_ACTION*> timing_sync_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_NOP*> nop;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_ERAM_ABORT*> eram_abort;
    // Exactly one entry after a successful count check, which makes fixed_action[0] usable from
    // then on.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FIXED_ACTION*> fixed_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION_ACTION*> operation_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMENT_ACTION*> comment_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_DELAY_ACTION*> cnoc_delay_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CHECK_CNT_STATUS_ACTION*> check_cnt_status_action;
    // Zero or one entry; test for emptiness first.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_INDEXSIZE_ACTION*> indexsize_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FUSE_FILTER_ACTION*> fuse_filter_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_INTERRUPT_WAIT_ACTION*> interrupt_wait_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_GENERIC_ACTION*> generic_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_IF_ACTION*> if_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DOWNLOAD_ACTION*> hps_download_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CASTING_ACTION*> casting_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SEND_REDUNDANCY_ACTION*> send_redundancy_action;
    // A single attribute for the whole firmware file. The actions in the lists have their own type
    // attributes, which are independent of this one.
    struct _attribute_
    {
        DWORD type = 0;
    } attribute;
};

// A named hexadecimal value, the innermost level of the nesting SSBLOCK_INFO, SBLOCK_INFO,
// DYN_VAL, OB_VAL. It holds a raw array and therefore has a destructor of its own.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_OB_VAL : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_OB_VAL(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_OB_VAL)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_OB_VAL, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // The tag differs from the STD_HEX_DATA used in CONFIG_TNM_ESRAM_ACTION, although both
        // rows point at the same record type. The two tags should not be exchanged on the grounds
        // that the storage looks alike.
        attribute_info.emplace_back("hex_value", PGM_XML_TYPE_HEX_DATA, PGM_XML_EXIST_MUST, "", "", &attribute.hex_value);
        attribute_info.emplace_back("name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.name);
        init_check();
    }
    // The arrays go while the record that holds them still stands.
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_OB_VAL() override
    {
        // Runs before the attribute record is destroyed. The record keeps a plain pointer that is
        // released here and nowhere else in this class, so the element is the sole owner: no
        // second object may hold the same array, or it would be freed twice.
        pgm_common_xml_fbgen_assembler_free_hex(attribute.hex_value);
    }

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        // Pointer and length in one record. Replacing the array by hand means freeing the old one
        // first, with delete[], since the destructor knows just the last address.
        PGM_COMMON_XML_HEX_DATA hex_value;
        std::string name;
    } attribute;
};

// A name with the OB_VAL entries that belong to it. It is the middle level: SBLOCK_INFO holds
// these, and each of these holds its values.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_DYN_VAL : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_DYN_VAL(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DYN_VAL)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DYN_VAL, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        attribute_info.emplace_back("name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.name);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_DYN_VAL() override = default;

    void check_child_count() override
    {
        // No entry for zero is listed, in contrast to the open rules elsewhere, so a name without
        // any value is not among the accepted cases.
        check_count(PGM_COMMON_XML_ENUM_OB_VAL, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        ob_val.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_OB_VAL: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(ob_val, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Several entries can bear the same name attribute; this class does not look for duplicates.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_OB_VAL*> ob_val;
    struct _attribute_
    {
        std::string name;
    } attribute;
};

// A named block with its DYN_VAL entries. It is accepted in two places, directly under the root
// FBGEN and inside an SSBLOCK_INFO, so a search for a block by name has to cover both.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_SBLOCK_INFO : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_SBLOCK_INFO(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SBLOCK_INFO)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SBLOCK_INFO, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Required, but not checked for uniqueness among the blocks of the same parent.
        attribute_info.emplace_back("name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.name);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_SBLOCK_INFO() override = default;

    void check_child_count() override
    {
        // As in DYN_VAL, zero is not listed. A block that has nothing to say is left out
        // altogether.
        check_count(PGM_COMMON_XML_ENUM_DYN_VAL, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        dyn_val.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_DYN_VAL: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(dyn_val, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // To get at a value, three steps are needed from here: the entry, its ob_val list, and the
    // hex_value attribute of the element found there.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_DYN_VAL*> dyn_val;
    struct _attribute_
    {
        std::string name;
    } attribute;
};

// A value element whose text is required, with an optional label. INPUT_FILE takes at most two.
// The label may be left out here, while SOF_FILE and SOF_OPERATION require theirs.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_PMSF_FILE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_PMSF_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PMSF_FILE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PMSF_FILE, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        // The IDENTIFIER tag stores into a std::string just as STRING does, so the difference lies
        // in which texts are accepted and not in the storage.
        attribute_info.emplace_back("label", PGM_XML_TYPE_IDENTIFIER, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.label);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_PMSF_FILE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        // Empty if the document gave none. Code that looks files up by label must not treat two
        // empty labels as a match.
        std::string label;
    } attribute;
    std::string value;
};

// A value element with required text that describes an operation instead of naming a file. Its
// required label puts it on the same footing as a SOF_FILE, since both can be referred to by
// label.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_OPERATION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_OPERATION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SOF_OPERATION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SOF_OPERATION, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        // Optional, with an empty default, so an empty text means that no output was named.
        attribute_info.emplace_back("output", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.output);
        // False by default, so results stay in place unless the document asks for their removal.
        attribute_info.emplace_back("delete_after_used", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.delete_after_used);
        attribute_info.emplace_back("label", PGM_XML_TYPE_IDENTIFIER, PGM_XML_EXIST_MUST, "", "", &attribute.label);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_OPERATION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        std::string output;
        bool delete_after_used = false;
        // Label, not text, identifies the operation; the text in value says what is to be done.
        std::string label;
    } attribute;
    std::string value;
};

// A value element with the file as its text and a required label. Attributes such as sof_label and
// second_sof_label in INFO and DATA are plain strings, so a label that matches no file is not
// noticed by these tables.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_FILE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SOF_FILE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SOF_FILE, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        // Required here and optional in PMSF_FILE, so the two classes cannot share one rule.
        attribute_info.emplace_back("label", PGM_XML_TYPE_IDENTIFIER, PGM_XML_EXIST_MUST, "", "", &attribute.label);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_FILE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        std::string label;
    } attribute;
    // The element's text. As with the other string values, the base gets its address before the
    // string is constructed.
    std::string value;
};

// A value element with one required text. INPUT_FILE takes at most one, so there is a single
// directory for the whole document.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_DAT_DIRECTORY : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_DAT_DIRECTORY(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DAT_DIRECTORY)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DAT_DIRECTORY, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_DAT_DIRECTORY() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    std::string value;
};

// A value element with one required text, at most one per INPUT_FILE. Leaving the element out is
// the way to have none, since the text may not be missing.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_WRITEBACK_FILE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_WRITEBACK_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_WRITEBACK_FILE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_WRITEBACK_FILE, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_WRITEBACK_FILE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    std::string value;
};

// Gathers the inputs of the document under five child types. All of them may be missing, so even
// an empty INPUT_FILE passes the checks. The root FBGEN holds at most one.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_INPUT_FILE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_INPUT_FILE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_INPUT_FILE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_INPUT_FILE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_INPUT_FILE() override = default;

    void check_child_count() override
    {
        // Two is the upper number here, where the neighbouring single children have 1. Code that
        // reads just pmsf_file[0] would ignore a second file.
        check_count(PGM_COMMON_XML_ENUM_PMSF_FILE, {{0, 2}});
        // Operations and files are counted separately, and no rule demands at least one of them.
        check_count(PGM_COMMON_XML_ENUM_SOF_OPERATION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_SOF_FILE, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_DAT_DIRECTORY, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_WRITEBACK_FILE, {{0, 1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Empties the five lists. The file names remain in the child elements, which are not deleted
    // here.
    void clear_childs() override
    {
        pmsf_file.clear();
        sof_operation.clear();
        sof_file.clear();
        dat_directory.clear();
        writeback_file.clear();
    }
    // Files and operations go to separate lists, so whether an operation was written before or
    // after the file it refers to cannot be seen from them.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PMSF_FILE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(pmsf_file, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SOF_OPERATION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(sof_operation, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SOF_FILE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(sof_file, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DAT_DIRECTORY: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(dat_directory, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_WRITEBACK_FILE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(writeback_file, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_PMSF_FILE*> pmsf_file;
    // Shares its labels with sof_file. Nothing here checks that a label is used just once across
    // the two lists.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_OPERATION*> sof_operation;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SOF_FILE*> sof_file;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_DAT_DIRECTORY*> dat_directory;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_WRITEBACK_FILE*> writeback_file;
};

// Names a file for one section of the bitstream. BITSTREAM takes at most one. The path is
// required; where it comes from and whether it goes into the output have defaults.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_CMF_SECTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_CMF_SECTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_CMF_SECTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_CMF_SECTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Free text, although the default "USER" looks like one of an enum's names. No list is
        // checked, so other spellings pass the row.
        attribute_info.emplace_back("source", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "USER", "", &attribute.source);
        // On by default. Leaving the section out of the bitstream has to be asked for with an
        // explicit false.
        attribute_info.emplace_back("include_in_bitstream", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.include_in_bitstream);
        attribute_info.emplace_back("filepath", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.filepath);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_CMF_SECTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        std::string source;
        // Starts as false while the row says "true". For an element built in code, set it on
        // purpose instead of relying on either.
        bool include_in_bitstream = false;
        std::string filepath;
    } attribute;
};

// A value element with one number. TEST_JTAG_ACTION collects them as the arguments of its command.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_ARGUMENT : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_ARGUMENT(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ARGUMENT)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ARGUMENT, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST,
                                 "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_ARGUMENT() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    DWORD value = 0;
};

// One command number with any number of ARGUMENT children. TEST_BURNIN solves a similar task with
// two fixed attributes instead, which limits it to two arguments.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_JTAG_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_JTAG_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_TEST_JTAG_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_TEST_JTAG_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Required, so a command must be named even if its number is 0.
        attribute_info.emplace_back("command", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.command);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_JTAG_ACTION() override = default;

    void check_child_count() override
    {
        // No arguments at all is a valid case. How many a certain command needs is not checked
        // here.
        check_count(PGM_COMMON_XML_ENUM_ARGUMENT, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        argument.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_ARGUMENT: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(argument, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // The position in the list is the position of the argument, so the order of the child elements
    // in the document matters.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_ARGUMENT*> argument;
    struct _attribute_
    {
        DWORD command = 0;
    } attribute;
};

// Leaf element with three optional numbers. Since none is required, an empty element is valid and
// stands for three zeros.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_BURNIN : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_BURNIN(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_TEST_BURNIN)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_TEST_BURNIN, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // The arguments are attributes here and not children, so their roles are fixed by name and
        // cannot be swapped by reordering the document.
        attribute_info.emplace_back("arg0", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.arg0);
        attribute_info.emplace_back("arg1", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.arg1);
        attribute_info.emplace_back("command", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.command);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_BURNIN() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD arg0 = 0;
        DWORD arg1 = 0;
        DWORD command = 0;
    } attribute;
};

// Carries no data. MAIN_SECTION accepts any number of them, and just the place where one stands
// gives it meaning. PR_FIRMWARE has a mcast_filter_index, but no link between the two is checked
// here.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_NEW_CNT_MCAST_FILTER : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_NEW_CNT_MCAST_FILTER(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_NEW_CNT_MCAST_FILTER)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_NEW_CNT_MCAST_FILTER, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_NEW_CNT_MCAST_FILTER() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }
};

// Carries no data. MAIN_SECTION is its only parent; it cannot be used inside a FW_FILE or an
// IF_ACTION.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FLUSH : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FLUSH(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLUSH)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLUSH, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FLUSH() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }
};

// Asks for padding blocks in a MAIN_SECTION. All three attributes are optional, so an empty
// element stands for one block without a comment text.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_DUMMY_PADDING_BLOCK : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_DUMMY_PADDING_BLOCK(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DUMMY_PADDING_BLOCK)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DUMMY_PADDING_BLOCK, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("comment", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.comment);
        // Leaving the count out means one block. As with NOP, writing 0 is a different statement
        // from writing nothing.
        attribute_info.emplace_back("count", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "1", "", &attribute.count);
        // On by default, so a document that wants its comment text left alone has to say false.
        attribute_info.emplace_back("auto_update_comment_index", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.auto_update_comment_index);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_DUMMY_PADDING_BLOCK() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Two of the initial values differ from the row defaults: count is 0 against "1", and
    // auto_update_comment_index is false against "true".
    struct _attribute_
    {
        std::string comment;
        DWORD count = 0;
        bool auto_update_comment_index = false;
    } attribute;
};

// Describes a parameter table and the target it goes to, in optional attributes apart from
// linear_index, which may not be written. Nothing forces a document to name a file, so a reader
// has to handle a table with an empty filepath.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_PARAM_TABLE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_PARAM_TABLE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PARAM_TABLE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PARAM_TABLE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Leaving it out means 2048, and an explicit 0 is accepted by this row, so code that
        // divides by the package size has to check for zero itself.
        attribute_info.emplace_back("package_size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "2048", "",
                                    &attribute.package_size);
        // Empty by default, whereas CMF_SECTION, FIRMWARE, PR_FIRMWARE and MORVA_FIRMWARE start
        // from "USER". An empty text here is thus a separate case that needs its own handling.
        attribute_info.emplace_back("source", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.source);
        // Unlike max_wait_time of INTERRUPT_WAIT_ACTION, which defaults to 0, an absent value here
        // means 1000.
        attribute_info.emplace_back("interrupt_wait_time", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "1000", "",
                                    &attribute.interrupt_wait_time);
        // Supplied by the program, not by the document; the coordinates and type below are what a
        // document can write.
        attribute_info.emplace_back("linear_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.linear_index);
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_y);
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB|ESRAM", &attribute.type);
        // Optional here, while the firmware elements with a filepath attribute require it.
        attribute_info.emplace_back("filepath", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.filepath);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_PARAM_TABLE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD package_size = 0;
        std::string source;
        DWORD interrupt_wait_time = 0;
        DWORD linear_index = 0;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
        DWORD y = 0;
        DWORD x = 0;
        DWORD type = 0;
        std::string filepath;
    } attribute;
};

// Has just the two fallback attributes, without the filepath and source that FIRMWARE, PR_FIRMWARE
// and MORVA_FIRMWARE have next to theirs. MAIN_SECTION takes at most one.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_IOSSM_FIRMWARE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_IOSSM_FIRMWARE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_IOSSM_FIRMWARE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_IOSSM_FIRMWARE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Goes with filepath_if_fail. Either can be given without the other, since each row is
        // judged by itself.
        attribute_info.emplace_back("source_if_fail", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.source_if_fail);
        attribute_info.emplace_back("filepath_if_fail", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.filepath_if_fail);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_IOSSM_FIRMWARE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Both texts are empty when nothing was given, so an empty filepath_if_fail is the sign that
    // there is no fallback.
    struct _attribute_
    {
        std::string source_if_fail;
        std::string filepath_if_fail;
    } attribute;
};

// Settings for power management, all optional, so an empty element is valid and takes the row
// defaults. MAIN_DESCRIPTOR holds at most one. Many defaults are more than zero or a first name,
// so the rows and not the record show what an omitted attribute means.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_POWER_TABLE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_POWER_TABLE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_POWER_TABLE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_POWER_TABLE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // The three coefficients are spread over the table. They match the m, b and R of the PMBus
        // DIRECT format, where a value X is sent as (m*X + b) * 10^R: with m = 1, b = 0 and R = 3,
        // a value of 1.2 is sent as 1200.
        attribute_info.emplace_back("coefficient_r", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.coefficient_r);
        // An enum with the names DISABLE and ENABLE and not a BOOL, so a document that writes true
        // or false here does not match the list. The same holds for vid_enable.
        attribute_info.emplace_back("page_command_support", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "DISABLE",
                                    "DISABLE|ENABLE", &attribute.page_command_support);
        attribute_info.emplace_back("coefficient_b", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.coefficient_b);
        // The eight slave addresses are registered in mixed order. Each has a row of its own,
        // found by name, so the sequence has no influence on which address is which.
        attribute_info.emplace_back("slave_addr4", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.slave_addr4);
        attribute_info.emplace_back("slave_addr5", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.slave_addr5);
        attribute_info.emplace_back("coefficient_m", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.coefficient_m);
        attribute_info.emplace_back("slave_addr7", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.slave_addr7);
        attribute_info.emplace_back("slave_addr0", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.slave_addr0);
        attribute_info.emplace_back("slave_addr1", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.slave_addr1);
        attribute_info.emplace_back("slave_addr2", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.slave_addr2);
        attribute_info.emplace_back("slave_addr3", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.slave_addr3);
        attribute_info.emplace_back("feedback_read_error_margin", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.feedback_read_error_margin);
        // The default OTHER is a listed name, so an omitted device type counts as a regular choice
        // and not as an error.
        attribute_info.emplace_back("slave_device_type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "OTHER",
                                    "LTM4677|ISL82XX|REGA1000|REGA2000|REGA3000|OTHER", &attribute.slave_device_type);
        // Leaving it out gives 10, not 0, as for fpga_release_delay further down. initial_delay is
        // the one of the three delays that starts at 0.
        attribute_info.emplace_back("volt_stable_delay", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "10", "",
                                    &attribute.volt_stable_delay);
        attribute_info.emplace_back("slave_addr6", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.slave_addr6);
        // The default is 1, so a table without the attribute counts as version 1 and 0 appears
        // just when the document writes it.
        attribute_info.emplace_back("version", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "1", "", &attribute.version);
        attribute_info.emplace_back("vid_enable", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "DISABLE",
                                    "DISABLE|ENABLE", &attribute.vid_enable);
        attribute_info.emplace_back("initial_delay", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.initial_delay);
        // The spelling MILIVOLT is part of the document format. Correcting it in this list would
        // turn away documents that use the name as it stands.
        attribute_info.emplace_back("vout_unit", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "VOLT", "VOLT|MILIVOLT",
                                    &attribute.vout_unit);
        // DIRECT is the choice for which the coefficients matter, and linear_format belongs with
        // LINEAR by name. The table does not tie them together, so coefficients given along with
        // LINEAR are accepted.
        attribute_info.emplace_back("vout_format", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "AUTO",
                                    "AUTO|DIRECT|LINEAR", &attribute.vout_format);
        // The names start with a digit but are names all the same. 100KHZ has to be written in
        // full; 100 is not in the list.
        attribute_info.emplace_back("bus_speed_mode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "100KHZ",
                                    "100KHZ|400KHZ", &attribute.bus_speed_mode);
        attribute_info.emplace_back("linear_format", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.linear_format);
        // Starts from PMBUS_MASTER. The slave addresses are accepted in each of the three modes,
        // since no row depends on another.
        attribute_info.emplace_back("mode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "PMBUS_MASTER",
                                    "PMBUS_MASTER|PMBUS_SLAVE|PWM_MASTER", &attribute.mode);
        attribute_info.emplace_back("fpga_release_delay", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "10", "",
                                    &attribute.fpga_release_delay);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_POWER_TABLE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // All members start at 0, also where the row's default is 10, 1 or a name. For the enum
    // members a 0 here says nothing about which name applies.
    struct _attribute_
    {
        DWORD coefficient_r = 0;
        DWORD page_command_support = 0;
        DWORD coefficient_b = 0;
        DWORD slave_addr4 = 0;
        DWORD slave_addr5 = 0;
        DWORD coefficient_m = 0;
        DWORD slave_addr7 = 0;
        // Eight separate members and not an array. Because slave_addr4, 5 and 7 precede it and
        // slave_addr6 comes much later, indexing from the address of this member would reach other
        // fields.
        DWORD slave_addr0 = 0;
        DWORD slave_addr1 = 0;
        DWORD slave_addr2 = 0;
        DWORD slave_addr3 = 0;
        DWORD feedback_read_error_margin = 0;
        DWORD slave_device_type = 0;
        DWORD volt_stable_delay = 0;
        DWORD slave_addr6 = 0;
        DWORD version = 0;
        DWORD vid_enable = 0;
        DWORD initial_delay = 0;
        DWORD vout_unit = 0;
        DWORD vout_format = 0;
        DWORD bus_speed_mode = 0;
        DWORD linear_format = 0;
        DWORD mode = 0;
        DWORD fpga_release_delay = 0;
    } attribute;
};

// Describes one flash device by 27 attributes. QSPI_TABLE needs between one and four of them.
// Apart from the second to fourth erase size and opcode, each attribute is required, because there
// is no generally valid value to fall back on.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVICE_SETTINGS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVICE_SETTINGS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DEVICE_SETTINGS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DEVICE_SETTINGS, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Required in spite of the default QUAD, which is a listed name. The default does not make
        // it optional: a document without the attribute still breaks the presence rule.
        attribute_info.emplace_back("write_data_width", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "QUAD",
                                    "SINGLE|DUAL|QUAD", &attribute.write_data_width);
        attribute_info.emplace_back("addr_bytes", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.addr_bytes);
        attribute_info.emplace_back("write_addr_width", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "QUAD",
                                    "SINGLE|DUAL|QUAD", &attribute.write_addr_width);
        // The only one of the five width attributes that starts from SINGLE; the four others start
        // from QUAD. Copying a row from its neighbours would change that.
        attribute_info.emplace_back("instruction_width", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "SINGLE",
                                    "SINGLE|DUAL|QUAD", &attribute.instruction_width);
        attribute_info.emplace_back("read_data_width", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "QUAD",
                                    "SINGLE|DUAL|QUAD", &attribute.read_data_width);
        // A BOOL among numbers. Together with die_size and device_size it describes the layout,
        // but the table does not check that the sizes fit together.
        attribute_info.emplace_back("multidie", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_MUST, "false", "", &attribute.multidie);
        attribute_info.emplace_back("cs_deselect_time", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.cs_deselect_time);
        attribute_info.emplace_back("page_size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.page_size);
        attribute_info.emplace_back("identification", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.identification);
        attribute_info.emplace_back("read_dummy_cycles", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.read_dummy_cycles);
        attribute_info.emplace_back("read_opcode", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.read_opcode);
        attribute_info.emplace_back("die_size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.die_size);
        attribute_info.emplace_back("cs_interval_time", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.cs_interval_time);
        // Size and opcode of an erase step share a number at the end of their names. The pair
        // ending in 0 is required, those ending in 1 to 3 are optional, and a size given without
        // its opcode is not noticed here.
        attribute_info.emplace_back("erase_size1", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.erase_size1);
        // The required one of the four erase sizes, so at least one way of erasing is described.
        attribute_info.emplace_back("erase_size0", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.erase_size0);
        attribute_info.emplace_back("erase_size3", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.erase_size3);
        attribute_info.emplace_back("erase_size2", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.erase_size2);
        attribute_info.emplace_back("write_dummy_cycles", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.write_dummy_cycles);
        attribute_info.emplace_back("cs_hold_time", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.cs_hold_time);
        attribute_info.emplace_back("cs_setup_time", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.cs_setup_time);
        attribute_info.emplace_back("device_size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.device_size);
        // Required as the partner of erase_size0.
        attribute_info.emplace_back("erase_opcode0", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.erase_opcode0);
        attribute_info.emplace_back("erase_opcode1", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.erase_opcode1);
        attribute_info.emplace_back("erase_opcode2", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.erase_opcode2);
        attribute_info.emplace_back("erase_opcode3", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.erase_opcode3);
        attribute_info.emplace_back("read_addr_width", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "QUAD",
                                    "SINGLE|DUAL|QUAD", &attribute.read_addr_width);
        attribute_info.emplace_back("write_opcode", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.write_opcode);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVICE_SETTINGS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The members stand in the order of the rows, not grouped by purpose. The initial zeros are no
    // usable settings: a size or an opcode of 0 in a finished element means that the document
    // wrote it or left out an optional pair.
    struct _attribute_
    {
        DWORD write_data_width = 0;
        DWORD addr_bytes = 0;
        DWORD write_addr_width = 0;
        DWORD instruction_width = 0;
        DWORD read_data_width = 0;
        bool multidie = false;
        DWORD cs_deselect_time = 0;
        DWORD page_size = 0;
        DWORD identification = 0;
        DWORD read_dummy_cycles = 0;
        DWORD read_opcode = 0;
        DWORD die_size = 0;
        DWORD cs_interval_time = 0;
        // Zero unless the document gives it. A reader that goes through the four pairs should skip
        // those whose size is 0 instead of stopping, since the rows allow a gap between them.
        DWORD erase_size1 = 0;
        DWORD erase_size0 = 0;
        DWORD erase_size3 = 0;
        DWORD erase_size2 = 0;
        DWORD write_dummy_cycles = 0;
        DWORD cs_hold_time = 0;
        DWORD cs_setup_time = 0;
        DWORD device_size = 0;
        DWORD erase_opcode0 = 0;
        DWORD erase_opcode1 = 0;
        DWORD erase_opcode2 = 0;
        DWORD erase_opcode3 = 0;
        DWORD read_addr_width = 0;
        DWORD write_opcode = 0;
    } attribute;
};

// Assigns flash devices and holds their settings. It has sixteen map attributes, flash0_map to
// flash15_map, each choosing from 0 to 3, and between one and four DEVICE_SETTINGS children.
// MAIN_DESCRIPTOR holds at most one.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_QSPI_TABLE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_QSPI_TABLE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_QSPI_TABLE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_QSPI_TABLE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // The digits are enum names and not numbers, so the text has to match one of them exactly:
        // 4 or 0x1 is not in the list. The default "0" is a listed name and thus a valid choice.
        attribute_info.emplace_back("flash7_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash7_map);
        attribute_info.emplace_back("flash13_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash13_map);
        // Clock polarity and phase are required, while most of the map rows around them are not.
        attribute_info.emplace_back("clock_polarity", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "LOW", "LOW|HIGH",
                                    &attribute.clock_polarity);
        attribute_info.emplace_back("flash10_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash10_map);
        attribute_info.emplace_back("flash1_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash1_map);
        attribute_info.emplace_back("flash11_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash11_map);
        attribute_info.emplace_back("clock_phase", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "ACTIVE", "ACTIVE|INACTIVE",
                                    &attribute.clock_phase);
        // The only required map, since the first flash has to be assigned. The fifteen others may
        // be left out and then stand at "0", which looks the same as a deliberate choice of 0.
        attribute_info.emplace_back("flash0_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "0", "0|1|2|3",
                                    &attribute.flash0_map);
        attribute_info.emplace_back("flash3_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash3_map);
        attribute_info.emplace_back("flash9_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash9_map);
        attribute_info.emplace_back("flash4_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash4_map);
        attribute_info.emplace_back("flash2_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash2_map);
        // Required. No check in this class compares it with the maps, so a map for a flash beyond
        // the stated number is accepted and has to be ignored by the reader.
        attribute_info.emplace_back("flash_count_minus_one", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.flash_count_minus_one);
        attribute_info.emplace_back("flash6_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash6_map);
        attribute_info.emplace_back("flash15_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash15_map);
        attribute_info.emplace_back("chip_select_type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "INDIVIDUAL",
                                    "INDIVIDUAL|EXTERNALLY_DECODE", &attribute.chip_select_type);
        attribute_info.emplace_back("flash14_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash14_map);
        attribute_info.emplace_back("flash5_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash5_map);
        attribute_info.emplace_back("flash8_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash8_map);
        attribute_info.emplace_back("flash12_map", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "0", "0|1|2|3",
                                    &attribute.flash12_map);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_QSPI_TABLE() override = default;

    void check_child_count() override
    {
        // At least one and at most four, which fits the four names 0 to 3 of the map rows. Whether
        // a map points past the number of children actually given is not checked here.
        check_count(PGM_COMMON_XML_ENUM_DEVICE_SETTINGS, {{1, 4}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        device_settings.clear();
    }
    // The order of the DEVICE_SETTINGS children is kept by their list, so back decides at which
    // end a new one is placed and with it the positions of the others.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_DEVICE_SETTINGS: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(device_settings, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Compare a map value with the size of this list before using it as a position: with two
    // children, the maps may still say 3.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVICE_SETTINGS*> device_settings;
    // Maps are held as numbers. As the members are in mixed order, flash0_map to flash15_map
    // cannot be walked as an array.
    struct _attribute_
    {
        DWORD flash7_map = 0;
        DWORD flash13_map = 0;
        DWORD clock_polarity = 0;
        DWORD flash10_map = 0;
        DWORD flash1_map = 0;
        DWORD flash11_map = 0;
        DWORD clock_phase = 0;
        DWORD flash0_map = 0;
        DWORD flash3_map = 0;
        DWORD flash9_map = 0;
        DWORD flash4_map = 0;
        DWORD flash2_map = 0;
        DWORD flash_count_minus_one = 0;
        DWORD flash6_map = 0;
        DWORD flash15_map = 0;
        DWORD chip_select_type = 0;
        DWORD flash14_map = 0;
        DWORD flash5_map = 0;
        DWORD flash8_map = 0;
        DWORD flash12_map = 0;
    } attribute;
};

// One entry of a PIN_TABLE: the number of the pin and its role. Both are required, since a role
// without a pin, or the reverse, has no use.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PIN)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PIN, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        attribute_info.emplace_back("index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.index);
        // The same names as the text of PIN_ROLE, here as an attribute. The default "_INVALID__"
        // lies outside the list, which keeps it apart from NA, a name that a document may choose
        // on purpose.
        attribute_info.emplace_back("value", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "NA|AVST|QSPI|SDMMC|NAND|PWRMGT_SCL|PWRMGT_SDA|PWRMGT_ALERT|PWRMGT_PWM|CONF_DONE|nCONF_DONE|INIT_DONE|nINIT_DONE|CVP_DONE|nCVP_DONE|SEU_ERROR|nSEU_ERROR|ZERO_FAIL|nZERO_FAIL|CATTRIP|nCATTRIP|PCIE_CALIB_START|nPCIE_CALIB_START|DATA_UNLOCK|nDATA_UNLOCK|TAMPERDETECTION|nTAMPERDETECTION|TAMPERZEROIZATIONSTATUS|nTAMPERZEROIZATIONSTATUS|FUNC28|FUNC29|FUNC30|FUNC31|HPS_COLD_RESET|nHPS_COLD_RESET|HPS_WARM_RESET|nHPS_WARM_RESET|LOADFACTORY|nLOADFACTORY",
                                    &attribute.value);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Two pins with the same index are not noticed here; each PIN knows just its own numbers.
    struct _attribute_
    {
        DWORD index = 0;
        DWORD value = 0;
    } attribute;
};

// A list of PIN entries for a MAIN_DESCRIPTOR, which holds at most one. The table has no
// attributes and adds nothing but the grouping.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_TABLE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_TABLE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PIN_TABLE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PIN_TABLE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_TABLE() override = default;

    void check_child_count() override
    {
        // An empty table is accepted. It is a different case from a descriptor without a table, so
        // test the parent's list first and this list second.
        check_count(PGM_COMMON_XML_ENUM_PIN, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        pin.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PIN: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(pin, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // The entries come in the order of the document and not sorted by index, so a position in this
    // list is not a pin number.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN*> pin;
};

// Brings together the three tables for power, flash and pins. Each may be missing and none may
// occur twice, so an empty descriptor passes too. MAIN_SECTION holds at most one.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_DESCRIPTOR : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_DESCRIPTOR(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_MAIN_DESCRIPTOR)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MAIN_DESCRIPTOR, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // On by default: a document has to say false to go without.
        attribute_info.emplace_back("signature", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.signature);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_DESCRIPTOR() override = default;

    void check_child_count() override
    {
        // The three rules are independent, so a QSPI_TABLE without a PIN_TABLE is accepted here.
        check_count(PGM_COMMON_XML_ENUM_POWER_TABLE, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_QSPI_TABLE, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_PIN_TABLE, {{0, 1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        power_table.clear();
        qspi_table.clear();
        pin_table.clear();
    }
    // Files the table as a whole. Its pins or device settings were grouped by the table itself and
    // are reached through it.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_POWER_TABLE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(power_table, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_QSPI_TABLE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(qspi_table, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PIN_TABLE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(pin_table, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Each of the three lists has no more than one entry after the count check. Each has to be
    // tested for emptiness separately before its first entry is used.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_POWER_TABLE*> power_table;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_QSPI_TABLE*> qspi_table;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_PIN_TABLE*> pin_table;
    struct _attribute_
    {
        // Starts as false although the row's default is "true". The two sources disagree on
        // purpose or not; a reader should rely on the value after defaults were applied.
        bool signature = false;
    } attribute;
};

// Names a firmware file for a MAIN_SECTION, with an optional second file in the _if_fail
// attributes. It has the attributes of MORVA_FIRMWARE and in addition filter and type.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FIRMWARE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FIRMWARE, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        attribute_info.emplace_back("filepath", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.filepath);
        // The fallback path is empty unless given. It does not take over the value of filepath by
        // itself.
        attribute_info.emplace_back("filepath_if_fail", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.filepath_if_fail);
        attribute_info.emplace_back("filter", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "", &attribute.filter);
        // The default is "USER" for the main source and empty for source_if_fail, so the two do
        // not start alike.
        attribute_info.emplace_back("source", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "USER", "", &attribute.source);
        attribute_info.emplace_back("source_if_fail", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.source_if_fail);
        // Free text here, in contrast to the enum type of FW_FILE. Names from that list may be
        // used, but the row does not check them.
        attribute_info.emplace_back("type", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Path and source exist twice, once for the normal case and once for the fallback. Read them
    // as pairs and do not mix a path from one pair with the source of the other.
    struct _attribute_
    {
        std::string filepath;
        std::string filepath_if_fail;
        bool filter = false;
        std::string source;
        std::string source_if_fail;
        std::string type;
    } attribute;
};

// Sends a block of data with its length in bits to one target. Four attributes are required and
// reserved is optional. Like OB_VAL it holds a raw array and therefore needs a destructor body.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_TNM_ESRAM_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_TNM_ESRAM_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_CONFIG_TNM_ESRAM_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_CONFIG_TNM_ESRAM_ACTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Counted in bits by its name, while the record below has a size of its own. This class
        // does not compare the two; a reader has to make sure that the array covers the bits it
        // uses, rounded up to whole units.
        attribute_info.emplace_back("bitsize", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.bitsize);
        attribute_info.emplace_back("reserved", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.reserved);
        // Uses the STD_HEX_DATA tag where OB_VAL uses HEX_DATA, with the same kind of record
        // behind it.
        attribute_info.emplace_back("data", PGM_XML_TYPE_STD_HEX_DATA, PGM_XML_EXIST_MUST, "", "", &attribute.data);
        // Required, unlike in the address elements, where the coordinates default to 0. There is
        // no linear_index here either.
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.cnoc_y);
        init_check();
    }
    // The arrays go while the record that holds them still stands.
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_TNM_ESRAM_ACTION() override
    {
        // Frees the array while the attribute record is still there; once the body has ended the
        // record is destroyed and the pointer with it. The element is therefore the only owner the
        // array may have.
        pgm_common_xml_fbgen_assembler_free_hex(attribute.data);
    }

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        DWORD bitsize = 0;
        DWORD reserved = 0;
        PGM_COMMON_XML_HEX_DATA data;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
    } attribute;
};

// Names a firmware file with a fallback, as FIRMWARE does, and adds a mode and a filter index. It
// has neither filter nor type, so the two classes cannot stand in for each other.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_FIRMWARE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_FIRMWARE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PR_FIRMWARE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PR_FIRMWARE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("filepath", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.filepath);
        attribute_info.emplace_back("filepath_if_fail", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.filepath_if_fail);
        attribute_info.emplace_back("source", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "USER", "", &attribute.source);
        // The default ACTIVE_ONLY is a listed name, so an omitted mode is a complete choice. The
        // three names must be written in full, as they share long parts.
        attribute_info.emplace_back("mode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ACTIVE_ONLY",
                                    "ACTIVE_ONLY|ACTIVE_OR_ALL|LOAD_ALL_IF_ANY_ACTIVE", &attribute.mode);
        attribute_info.emplace_back("source_if_fail", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.source_if_fail);
        // Zero by default and also a possible index, so the value does not reveal whether the
        // document named one.
        attribute_info.emplace_back("mcast_filter_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.mcast_filter_index);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_FIRMWARE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        std::string filepath;
        std::string filepath_if_fail;
        std::string source;
        DWORD mode = 0;
        std::string source_if_fail;
        DWORD mcast_filter_index = 0;
    } attribute;
};

// Carries no data; any number of them may stand in a MAIN_SECTION. Everything that is to be set up
// has to follow from the presence of the element alone.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_GPO_SETUP : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_GPO_SETUP(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_GPO_SETUP)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_GPO_SETUP, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_GPO_SETUP() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }
};

// Names a firmware file with a fallback. MAIN_SECTION takes at most two, where FIRMWARE and
// PR_FIRMWARE are open in number.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_MORVA_FIRMWARE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_MORVA_FIRMWARE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_MORVA_FIRMWARE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MORVA_FIRMWARE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Registered ahead of the main source and path. The rows are found by name, so this does
        // not give the fallback any precedence.
        attribute_info.emplace_back("source_if_fail", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.source_if_fail);
        attribute_info.emplace_back("source", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "USER", "", &attribute.source);
        attribute_info.emplace_back("filepath_if_fail", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.filepath_if_fail);
        // The only required attribute: a fallback alone is not enough.
        attribute_info.emplace_back("filepath", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.filepath);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_MORVA_FIRMWARE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        std::string source_if_fail;
        std::string source;
        std::string filepath_if_fail;
        std::string filepath;
    } attribute;
};

// Three texts that choose frames for a MAIN_SECTION. frames and include are required, exclude is
// optional. They are stored as plain strings, so a mistake in their inner syntax shows up just
// when a reader takes them apart.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_CRAM_WORKAROUND : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_CRAM_WORKAROUND(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PR_CRAM_WORKAROUND)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PR_CRAM_WORKAROUND, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("frames", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.frames);
        // Empty by default, which means that nothing is excluded; a reader has to treat the empty
        // text as no entry and not as an entry without a name.
        attribute_info.emplace_back("exclude", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.exclude);
        attribute_info.emplace_back("include", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.include);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_CRAM_WORKAROUND() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        std::string frames;
        std::string exclude;
        std::string include;
    } attribute;
};

// One range of frames, given by two required numbers. INFO collects any number of them.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_ACTIVE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_ACTIVE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ACTIVE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ACTIVE, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // The end is registered before the start. Whoever builds the element by position instead
        // of by name would swap the two.
        attribute_info.emplace_back("end_frame", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.end_frame);
        attribute_info.emplace_back("start_frame", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "",
                                    &attribute.start_frame);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_ACTIVE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // Nothing here demands that start_frame is less than or equal to end_frame, so a length taken
    // as end minus start can wrap round: start 5 and end 3 give 4294967294 in a DWORD.
    struct _attribute_
    {
        DWORD end_frame = 0;
        DWORD start_frame = 0;
    } attribute;
};

// Describes one target of a DATA element, with the pattern to write and the ranges to treat as
// ACTIVE children. Several attributes, among them sof_label, bitline_opcode and data_pattern,
// occur in DATA too. The classes do not consult each other, so which one wins is decided by their
// reader.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_INFO)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_INFO, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        attribute_info.emplace_back("sof_label", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.sof_label);
        // Optional with default -1, in contrast to linear_index, which has the same default but
        // may not be written. In a DWORD the -1 is 4294967295, so test for DWORD(-1) and not for a
        // negative number.
        attribute_info.emplace_back("gen_end_frame", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "-1", "",
                                    &attribute.gen_end_frame);
        attribute_info.emplace_back("gen_start_frame", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "-1", "",
                                    &attribute.gen_start_frame);
        attribute_info.emplace_back("data_size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.data_size);
        // Text and not a number, as is frame_size below, so whatever units or signs the document
        // uses are kept and the reader has to convert them.
        attribute_info.emplace_back("delay", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.delay);
        // The sixteen names are the sixteen logic functions of two inputs, in the order of their
        // truth tables. With bit 2*A + B for the result of A and B, XOR is 1 for (0,1) and (1,0),
        // thus bits 1 and 2, thus 6, and it stands at position 6 counted from zero. A name
        // inserted in the middle would break this match.
        attribute_info.emplace_back("bitline_opcode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "LUT2_ZERO|LUT2_NOR|LUT2_ANDINVA|LUT2_INVA|LUT2_ANDINVB|LUT2_INVB|LUT2_XOR|LUT2_NAND|LUT2_AND|LUT2_XNOR|LUT2_B|LUT2_ORINVA|LUT2_A|LUT2_ORINVB|LUT2_OR|LUT2_ONE",
                                    &attribute.bitline_opcode);
        // May not be written in the document; like linear_index it is there for the program to
        // fill in.
        attribute_info.emplace_back("group_sector_sequence", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.group_sector_sequence);
        attribute_info.emplace_back("incr", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.incr);
        attribute_info.emplace_back("value", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.value);
        // The default lies outside the three names. DATA has the same attribute with the same
        // names, so an unset pattern here can be told from one that repeats the parent's choice.
        attribute_info.emplace_back("data_pattern", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "DAT|FIX|RANDOM", &attribute.data_pattern);
        // The same four names as cnoc in ADDRESS, but here the document may not give the
        // attribute, while in ADDRESS it may.
        attribute_info.emplace_back("cnoc_dir", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST_NOT, "_INVALID__",
                                    "WEST|EAST|TEST_WEST|TEST_EAST", &attribute.cnoc_dir);
        attribute_info.emplace_back("linear_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.linear_index);
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_y);
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB|ESRAM", &attribute.type);
        attribute_info.emplace_back("frame_size", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.frame_size);
        // Separate from type above: this one has a list of its own and is also optional, and no
        // row demands that one of the two is given.
        attribute_info.emplace_back("morva_type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "PART1A|PART1B|PART2A|PART2B|DIE1|DIE2|DIE3|DIE4", &attribute.morva_type);
        attribute_info.emplace_back("second_sof_label", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.second_sof_label);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO() override = default;

    void check_child_count() override
    {
        // No ranges at all is accepted, so an empty active list has to have a meaning for the
        // reader, too.
        check_count(PGM_COMMON_XML_ENUM_ACTIVE, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        active.clear();
    }
    // Ranges are filed in the order given by back; they are neither sorted nor merged, even if two
    // of them overlap.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_ACTIVE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(active, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_ACTIVE*> active;
    // Twenty members, of which the texts start empty and the numbers at 0. For the four numbers
    // with default -1 the initial 0 is a different value from the one in the row.
    struct _attribute_
    {
        std::string sof_label;
        DWORD gen_end_frame = 0;
        DWORD gen_start_frame = 0;
        DWORD data_size = 0;
        std::string delay;
        DWORD bitline_opcode = 0;
        DWORD group_sector_sequence = 0;
        DWORD incr = 0;
        DWORD value = 0;
        DWORD data_pattern = 0;
        // Filled by the program, so in an element that was just read it holds no choice made by
        // the document.
        DWORD cnoc_dir = 0;
        DWORD linear_index = 0;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
        DWORD y = 0;
        DWORD x = 0;
        DWORD type = 0;
        std::string frame_size;
        DWORD morva_type = 0;
        std::string second_sof_label;
    } attribute;
};

// Describes configuration data of a MAIN_SECTION: its pattern, its sources by label and how it is
// compressed. The targets are INFO children. Note that the child list is called info and thereby
// hides the base member of the same name.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_DATA : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_DATA(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DATA)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DATA, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        attribute_info.emplace_back("sof_label", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.sof_label);
        attribute_info.emplace_back("incr", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.incr);
        attribute_info.emplace_back("value", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.value);
        attribute_info.emplace_back("data_pattern", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "DAT|FIX|RANDOM", &attribute.data_pattern);
        // The same name and default as in MAIN_SECTION and SETTINGS. Once the default is in place,
        // the value does not tell whether the document set it here or left it to an outer element.
        attribute_info.emplace_back("compression", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.compression);
        attribute_info.emplace_back("second_sof_label", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.second_sof_label);
        // An enum of four names and not a switch; on has to be said in one of three ways, and OFF
        // is the fourth.
        attribute_info.emplace_back("startup", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "AGGRESSIVE_ON",
                                    "AGGRESSIVE_ON|ALL_GROUP_ON|PER_GROUP_ON|OFF", &attribute.startup);
        attribute_info.emplace_back("mcast", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "", &attribute.mcast);
        // Seventeen names, the same in MAIN_SECTION and SETTINGS. The CRAM_ONLY group has the six
        // forms of the general group, the ERAM_ONLY group just four, without the ADVANCE ones. A
        // change to the names has to reach all three classes.
        attribute_info.emplace_back("two_d_compression", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ON",
                                    "ON|TARGET_ON|ADVANCE_ON|SEMI_ON|SEMI_TARGET_ON|SEMI_ADVANCE_ON|CRAM_ONLY_ON|CRAM_ONLY_TARGET_ON|CRAM_ONLY_ADVANCE_ON|CRAM_ONLY_SEMI_ON|CRAM_ONLY_SEMI_TARGET_ON|CRAM_ONLY_SEMI_ADVANCE_ON|ERAM_ONLY_ON|ERAM_ONLY_TARGET_ON|ERAM_ONLY_SEMI_ON|ERAM_ONLY_SEMI_TARGET_ON|OFF",
                                    &attribute.two_d_compression);
        // A third state beside true and false, which is also the default. It lets this element say
        // nothing about interleaving, whereas the attribute of the same name in MAIN_SECTION is a
        // plain BOOL with default true.
        attribute_info.emplace_back("interleave", PGM_XML_TYPE_PGM_XML_BOOL, PGM_XML_EXIST_OPTIONAL, "tristate", "",
                                    &attribute.interleave);
        // Looks like a switch by name but is an enum with four choices; true and false are not
        // among them.
        attribute_info.emplace_back("enable_hlc4", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ON",
                                    "OFF|ON|FULL|FRAGMENTED", &attribute.enable_hlc4);
        attribute_info.emplace_back("mask_label", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.mask_label);
        // Three states as for interleave, so an omitted cnoc4 can be told from an explicit false.
        attribute_info.emplace_back("cnoc4", PGM_XML_TYPE_PGM_XML_BOOL, PGM_XML_EXIST_OPTIONAL, "tristate", "",
                                    &attribute.cnoc4);
        attribute_info.emplace_back("pr_mode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "NONE|DENSE|SPARSE|CHECK", &attribute.pr_mode);
        // Free text, unlike the enum type of the INFO children.
        attribute_info.emplace_back("type", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", &attribute.type);
        // The same sixteen names in the same truth-table order as in INFO; the two lists have to
        // stay alike for a value to mean the same in both.
        attribute_info.emplace_back("bitline_opcode", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "LUT2_ZERO|LUT2_NOR|LUT2_ANDINVA|LUT2_INVA|LUT2_ANDINVB|LUT2_INVB|LUT2_XOR|LUT2_NAND|LUT2_AND|LUT2_XNOR|LUT2_B|LUT2_ORINVA|LUT2_A|LUT2_ORINVB|LUT2_OR|LUT2_ONE",
                                    &attribute.bitline_opcode);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_DATA() override = default;

    void check_child_count() override
    {
        // Data without any INFO passes, so a reader has to be ready for an empty target list.
        check_count(PGM_COMMON_XML_ENUM_INFO, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        info.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // child has the static type PGM_COMMON_XML_ELEMENT, so child->info is the base record with
        // the class type. The list info of this class does not interfere, because the name is
        // looked up in the type of the pointer.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_INFO: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(info, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Hides the inherited info. Inside this class, or through a pointer to it, the plain name
    // means this list; the base record needs PGM_COMMON_XML_ELEMENT::info. The difference matters
    // in code that reads info.class_type from a DATA pointer.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_INFO*> info;
    struct _attribute_
    {
        std::string sof_label;
        DWORD incr = 0;
        DWORD value = 0;
        DWORD data_pattern = 0;
        bool compression = false;
        std::string second_sof_label;
        DWORD startup = 0;
        bool mcast = false;
        DWORD two_d_compression = 0;
        // A BYTE and not a bool, because a bool cannot hold the third state. Comparing it with
        // true or using it as a condition would lose the distinction.
        BYTE interleave = 0;
        DWORD enable_hlc4 = 0;
        std::string mask_label;
        BYTE cnoc4 = 0;
        DWORD pr_mode = 0;
        std::string type;
        DWORD bitline_opcode = 0;
    } attribute;
};

// Settings for one target or several, with exceptions as EXCEPT_ADDRESS children. MAIN_SECTION
// accepts any number of them. No attribute is required.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_OPTION_BITS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_OPTION_BITS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_OPTION_BITS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_OPTION_BITS, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        attribute_info.emplace_back("max_seu_sectors", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.max_seu_sectors);
        attribute_info.emplace_back("seu_schedule_repeat_time", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.seu_schedule_repeat_time);
        // Not to be written in the document; the coordinates and the type are the form a document
        // uses.
        attribute_info.emplace_back("linear_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.linear_index);
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_y);
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB|ESRAM", &attribute.type);
        attribute_info.emplace_back("seu_start_or_interval_time", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.seu_start_or_interval_time);
        // The default text is hexadecimal while the other number rows use decimal texts, so the
        // conversion for DWORD rows has to understand the 0x prefix as well as plain digits and
        // -1.
        attribute_info.emplace_back("data", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0xCAFEB1C0", "",
                                    &attribute.data);
        // Just UNICAST and MULTICAST of the twelve message names in COMMAND_HEADER. The default is
        // one of them, so an omitted message is a complete choice.
        attribute_info.emplace_back("message", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "UNICAST",
                                    "UNICAST|MULTICAST", &attribute.message);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_OPTION_BITS() override = default;

    void check_child_count() override
    {
        // Exceptions are accepted with both messages. Nothing here limits them to MULTICAST,
        // although a single target leaves little to except.
        check_count(PGM_COMMON_XML_ENUM_EXCEPT_ADDRESS, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        except_address.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_EXCEPT_ADDRESS: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(except_address, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // The same element class as in CASTING_ACTION, so code that handles exceptions can serve both
    // parents.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_EXCEPT_ADDRESS*> except_address;
    struct _attribute_
    {
        DWORD max_seu_sectors = 0;
        DWORD seu_schedule_repeat_time = 0;
        DWORD linear_index = 0;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
        DWORD y = 0;
        DWORD x = 0;
        DWORD type = 0;
        DWORD seu_start_or_interval_time = 0;
        // Starts at 0, not at the value in the row. Zero is therefore a sign that the default was
        // not applied, or that the document wrote 0.
        DWORD data = 0;
        DWORD message = 0;
    } attribute;
};

// Carries no data; its presence in a MAIN_SECTION switches something on. The open count means that
// repeating it is accepted, so a reader should look for at least one and not for exactly one.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_AIB_IGNORE_MORVA_FWD_DATA : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_AIB_IGNORE_MORVA_FWD_DATA(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_AIB_IGNORE_MORVA_FWD_DATA)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_AIB_IGNORE_MORVA_FWD_DATA, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_AIB_IGNORE_MORVA_FWD_DATA() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }
};

// The body of a bitstream: thirty-two kinds of child, from plain actions to tables, firmware and
// data. BITSTREAM needs one to four of these. Its ten attributes all occur in SETTINGS again.
// IF_ACTION, FUSE_FILTER_ACTION, HEX_FIRMWARE, FIXED_ACTION and INDEXSIZE_ACTION belong to FW_FILE
// and are reported here.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_SECTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_SECTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_MAIN_SECTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MAIN_SECTION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Empty by default, whereas SETTINGS starts the attribute of this name from "OFF". It is
        // the only one of the ten shared attributes whose defaults differ, and it lets an unset
        // value be recognised here.
        attribute_info.emplace_back("dump_golden", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.dump_golden);
        attribute_info.emplace_back("dummy_hlc4", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.dummy_hlc4);
        // The default SHA_256 is a listed name, and SHA_NONE has to be chosen explicitly to go
        // without a hash.
        attribute_info.emplace_back("hash", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "SHA_256",
                                    "SHA_NONE|SHA_256|SHA_384", &attribute.hash);
        attribute_info.emplace_back("compression", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.compression);
        attribute_info.emplace_back("gzip_store_mode", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.gzip_store_mode);
        // The same seventeen names as in DATA and SETTINGS, each given as its own literal.
        attribute_info.emplace_back("two_d_compression", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ON",
                                    "ON|TARGET_ON|ADVANCE_ON|SEMI_ON|SEMI_TARGET_ON|SEMI_ADVANCE_ON|CRAM_ONLY_ON|CRAM_ONLY_TARGET_ON|CRAM_ONLY_ADVANCE_ON|CRAM_ONLY_SEMI_ON|CRAM_ONLY_SEMI_TARGET_ON|CRAM_ONLY_SEMI_ADVANCE_ON|ERAM_ONLY_ON|ERAM_ONLY_TARGET_ON|ERAM_ONLY_SEMI_ON|ERAM_ONLY_SEMI_TARGET_ON|OFF",
                                    &attribute.two_d_compression);
        // A plain BOOL here and in SETTINGS, but three states in DATA. Code that passes the value
        // from here to a DATA element has to convert between a bool and a BYTE.
        attribute_info.emplace_back("interleave", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.interleave);
        // An enum despite its name; the four names match those in DATA and SETTINGS.
        attribute_info.emplace_back("enable_hlc4", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ON",
                                    "OFF|ON|FULL|FRAGMENTED", &attribute.enable_hlc4);
        attribute_info.emplace_back("group_descriptor", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.group_descriptor);
        attribute_info.emplace_back("bitstream_format", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "SDM", "LSM|SDM",
                                    &attribute.bitstream_format);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_SECTION() override = default;

    // Most types are open in number. The exceptions are IOSSM_FIRMWARE and MAIN_DESCRIPTOR with at
    // most one and MORVA_FIRMWARE with at most two. No child is required, so an empty section
    // passes.
    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_KEY_CHALLENGE_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_TEST_JTAG_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_TIMING_SYNC_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_OPERATION_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_TEST_BURNIN, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_NEW_CNT_MCAST_FILTER, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_FLUSH, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_INTERRUPT_WAIT_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_DUMMY_PADDING_BLOCK, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CASTING_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_SEND_REDUNDANCY_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_PARAM_TABLE, {{0}, {DWORD(-1)}});
        // One at most. As it names nothing but a fallback, a second one would leave open which of
        // them applies.
        check_count(PGM_COMMON_XML_ENUM_IOSSM_FIRMWARE, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_HPS_DOWNLOAD_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_MAIN_DESCRIPTOR, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_CONFIG_PIN_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_NOP, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_ERAM_ABORT, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_FIRMWARE, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_COMMENT_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CONFIG_TNM_ESRAM_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_PR_FIRMWARE, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CHECK_CNT_STATUS_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_GPO_SETUP, {{0}, {DWORD(-1)}});
        // Up to two, so readers have to walk the list and not take the first entry alone.
        check_count(PGM_COMMON_XML_ENUM_MORVA_FIRMWARE, {{0, 2}});
        check_count(PGM_COMMON_XML_ENUM_PR_CRAM_WORKAROUND, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_DATA, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CNOC_SEND_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_CNOC_DELAY_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_OPTION_BITS, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_GENERIC_ACTION, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_AIB_IGNORE_MORVA_FWD_DATA, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // One call for each of the thirty-two lists. When a child type is added, this place is the
    // easiest to forget, because a missing line still compiles and shows up just as stale pointers
    // on the next grouping.
    void clear_childs() override
    {
        key_challenge_action.clear();
        test_jtag_action.clear();
        timing_sync_action.clear();
        operation_action.clear();
        test_burnin.clear();
        new_cnt_mcast_filter.clear();
        flush.clear();
        interrupt_wait_action.clear();
        dummy_padding_block.clear();
        casting_action.clear();
        send_redundancy_action.clear();
        param_table.clear();
        iossm_firmware.clear();
        hps_download_action.clear();
        main_descriptor.clear();
        config_pin_action.clear();
        nop.clear();
        eram_abort.clear();
        firmware.clear();
        comment_action.clear();
        config_tnm_esram_action.clear();
        pr_firmware.clear();
        check_cnt_status_action.clear();
        gpo_setup.clear();
        morva_firmware.clear();
        pr_cram_workaround.clear();
        data.clear();
        cnoc_send_action.clear();
        cnoc_delay_action.clear();
        option_bits.clear();
        generic_action.clear();
        aib_ignore_morva_fwd_data.clear();
    }
    // Sorts the children by type. Since MAIN_SECTION mixes actions whose effect depends on their
    // sequence, remember that the typed lists keep no order across types: a FLUSH between two DATA
    // elements is one entry in flush and two in data.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_KEY_CHALLENGE_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(key_challenge_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_TEST_JTAG_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(test_jtag_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_TIMING_SYNC_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(timing_sync_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_OPERATION_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(operation_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_TEST_BURNIN: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(test_burnin, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_NEW_CNT_MCAST_FILTER: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(new_cnt_mcast_filter, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FLUSH: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(flush, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_INTERRUPT_WAIT_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(interrupt_wait_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DUMMY_PADDING_BLOCK: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(dummy_padding_block, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CASTING_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(casting_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SEND_REDUNDANCY_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(send_redundancy_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PARAM_TABLE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(param_table, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_IOSSM_FIRMWARE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(iossm_firmware, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_HPS_DOWNLOAD_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(hps_download_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_MAIN_DESCRIPTOR: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(main_descriptor, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CONFIG_PIN_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(config_pin_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_NOP: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(nop, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ERAM_ABORT: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(eram_abort, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FIRMWARE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(firmware, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_COMMENT_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(comment_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CONFIG_TNM_ESRAM_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(config_tnm_esram_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PR_FIRMWARE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(pr_firmware, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CHECK_CNT_STATUS_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(check_cnt_status_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_GPO_SETUP: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(gpo_setup, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_MORVA_FIRMWARE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(morva_firmware, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PR_CRAM_WORKAROUND: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(pr_cram_workaround, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DATA: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(data, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CNOC_SEND_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(cnoc_send_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_CNOC_DELAY_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(cnoc_delay_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_OPTION_BITS: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(option_bits, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_GENERIC_ACTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(generic_action, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_AIB_IGNORE_MORVA_FWD_DATA: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(aib_ignore_morva_fwd_data, child, remove, back); break;
        // A child that is valid in a FW_FILE is not necessarily valid here; an IF_ACTION, for
        // instance, comes to this label.
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // The lists stand in the same order as the cases above, which makes it easy to see whether one
    // is missing. The order has no other effect.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_KEY_CHALLENGE_ACTION*> key_challenge_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_JTAG_ACTION*> test_jtag_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_TIMING_SYNC_ACTION*> timing_sync_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_OPERATION_ACTION*> operation_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_TEST_BURNIN*> test_burnin;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_NEW_CNT_MCAST_FILTER*> new_cnt_mcast_filter;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FLUSH*> flush;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_INTERRUPT_WAIT_ACTION*> interrupt_wait_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_DUMMY_PADDING_BLOCK*> dummy_padding_block;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CASTING_ACTION*> casting_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SEND_REDUNDANCY_ACTION*> send_redundancy_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_PARAM_TABLE*> param_table;
    // No more than one entry after the count check, as for main_descriptor below; the other lists
    // except morva_firmware have no upper limit.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_IOSSM_FIRMWARE*> iossm_firmware;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_HPS_DOWNLOAD_ACTION*> hps_download_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_DESCRIPTOR*> main_descriptor;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_PIN_ACTION*> config_pin_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_NOP*> nop;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_ERAM_ABORT*> eram_abort;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FIRMWARE*> firmware;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_COMMENT_ACTION*> comment_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CONFIG_TNM_ESRAM_ACTION*> config_tnm_esram_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_FIRMWARE*> pr_firmware;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CHECK_CNT_STATUS_ACTION*> check_cnt_status_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_GPO_SETUP*> gpo_setup;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_MORVA_FIRMWARE*> morva_firmware;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_PR_CRAM_WORKAROUND*> pr_cram_workaround;
    // A list of DATA elements. It has nothing to do with the data attribute or record of other
    // classes, such as the one in CONFIG_TNM_ESRAM_ACTION.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_DATA*> data;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_SEND_ACTION*> cnoc_send_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CNOC_DELAY_ACTION*> cnoc_delay_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_OPTION_BITS*> option_bits;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_GENERIC_ACTION*> generic_action;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_AIB_IGNORE_MORVA_FWD_DATA*> aib_ignore_morva_fwd_data;
    // Settings for this section. Five of the initial values for switches are false although the
    // rows for compression, interleave and group_descriptor say "true", so take the effective
    // defaults from the rows.
    struct _attribute_
    {
        std::string dump_golden;
        bool dummy_hlc4 = false;
        DWORD hash = 0;
        bool compression = false;
        bool gzip_store_mode = false;
        DWORD two_d_compression = 0;
        bool interleave = false;
        DWORD enable_hlc4 = 0;
        bool group_descriptor = false;
        DWORD bitstream_format = 0;
    } attribute;
};

// Joins an optional CMF_SECTION with one to four MAIN_SECTION elements. The root FBGEN holds at
// most one bitstream. Both child types go to separate lists, so the element itself does not record
// which of them came first.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_BITSTREAM : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_BITSTREAM(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_BITSTREAM)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_BITSTREAM, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_BITSTREAM() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_CMF_SECTION, {{0, 1}});
        // At least one section and no more than four. An empty bitstream and one with five
        // sections both fail here.
        check_count(PGM_COMMON_XML_ENUM_MAIN_SECTION, {{1, 4}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        cmf_section.clear();
        main_section.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_CMF_SECTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(cmf_section, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_MAIN_SECTION: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(main_section, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // May be empty. Unlike main_section, whose first entry is there after the count check, this
    // one has to be tested.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_CMF_SECTION*> cmf_section;
    // The sections in document order, as far as back adds at the end; the position is their only
    // number, as they have no name or index attribute.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_MAIN_SECTION*> main_section;
};

// Settings for the whole document, all optional, in at most one element under the root. Ten of its
// eighteen attributes are those of MAIN_SECTION. This class does not pass its values on: whichever
// code reads the document decides whether the section or this element counts.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_SETTINGS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_SETTINGS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SETTINGS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SETTINGS, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // Starts from "OFF", while the attribute of the same name in MAIN_SECTION starts empty. It
        // is free text, so "OFF" is a convention between writer and reader and not a checked name.
        attribute_info.emplace_back("dump_golden", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "OFF", "",
                                    &attribute.dump_golden);
        attribute_info.emplace_back("dummy_hlc4", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.dummy_hlc4);
        // Accepted even if encryption is empty, since the rows are judged one by one.
        attribute_info.emplace_back("encryption_key_select", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "",
                                    &attribute.encryption_key_select);
        attribute_info.emplace_back("hash", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "SHA_256",
                                    "SHA_NONE|SHA_256|SHA_384", &attribute.hash);
        attribute_info.emplace_back("compression", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.compression);
        // Free text with an empty default, which stands for no choice. A list of names is not
        // given, so the reader has to turn away unknown ones.
        attribute_info.emplace_back("encryption", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.encryption);
        // Leaving it out means 128. The number has an effect just with encryption, but the row
        // does not depend on it.
        attribute_info.emplace_back("encryption_update_ratio", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "128", "",
                                    &attribute.encryption_update_ratio);
        attribute_info.emplace_back("group_descriptor", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.group_descriptor);
        attribute_info.emplace_back("one_cnoc_mode", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.one_cnoc_mode);
        // Three names: besides ON and OFF there is BA_ON, so the attribute cannot be treated as a
        // switch.
        attribute_info.emplace_back("swizzle_sof", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ON", "ON|BA_ON|OFF",
                                    &attribute.swizzle_sof);
        // The third place with these seventeen names, next to DATA and MAIN_SECTION.
        attribute_info.emplace_back("two_d_compression", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ON",
                                    "ON|TARGET_ON|ADVANCE_ON|SEMI_ON|SEMI_TARGET_ON|SEMI_ADVANCE_ON|CRAM_ONLY_ON|CRAM_ONLY_TARGET_ON|CRAM_ONLY_ADVANCE_ON|CRAM_ONLY_SEMI_ON|CRAM_ONLY_SEMI_TARGET_ON|CRAM_ONLY_SEMI_ADVANCE_ON|ERAM_ONLY_ON|ERAM_ONLY_TARGET_ON|ERAM_ONLY_SEMI_ON|ERAM_ONLY_SEMI_TARGET_ON|OFF",
                                    &attribute.two_d_compression);
        // The only attribute here with three states. Its default "tristate" lets the reader see
        // that the document made no choice, which the BOOL rows around it cannot express.
        attribute_info.emplace_back("gzip_velmont_mode", PGM_XML_TYPE_PGM_XML_BOOL, PGM_XML_EXIST_OPTIONAL, "tristate",
                                    "", &attribute.gzip_velmont_mode);
        attribute_info.emplace_back("interleave", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.interleave);
        attribute_info.emplace_back("cram_high_voltage", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.cram_high_voltage);
        attribute_info.emplace_back("enable_hlc4", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "ON",
                                    "OFF|ON|FULL|FRAGMENTED", &attribute.enable_hlc4);
        // The default AUTO is a listed name and leaves the choice between LITE and FULL to the
        // reader of the settings.
        attribute_info.emplace_back("sdm_feature", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "AUTO", "AUTO|LITE|FULL",
                                    &attribute.sdm_feature);
        attribute_info.emplace_back("gzip_store_mode", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.gzip_store_mode);
        attribute_info.emplace_back("bitstream_format", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "SDM", "LSM|SDM",
                                    &attribute.bitstream_format);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_SETTINGS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // As elsewhere, the switches start as false and the numbers at 0, while several rows give
    // "true" or a name. An element built in code without applying the rows is therefore not the
    // same as an empty element in a document.
    struct _attribute_
    {
        std::string dump_golden;
        bool dummy_hlc4 = false;
        DWORD encryption_key_select = 0;
        DWORD hash = 0;
        bool compression = false;
        std::string encryption;
        DWORD encryption_update_ratio = 0;
        bool group_descriptor = false;
        bool one_cnoc_mode = false;
        DWORD swizzle_sof = 0;
        DWORD two_d_compression = 0;
        // A BYTE for the third state; the bool members around it have just two. Copying it into a
        // bool would turn two different states into one.
        BYTE gzip_velmont_mode = 0;
        bool interleave = false;
        bool cram_high_voltage = false;
        DWORD enable_hlc4 = 0;
        DWORD sdm_feature = 0;
        bool gzip_store_mode = false;
        DWORD bitstream_format = 0;
    } attribute;
};

// A named group of SBLOCK_INFO elements together with a target address. The address attributes are
// those of EXCEPT_ADDRESS. The same SBLOCK_INFO class is accepted directly under the root as well,
// there without a target.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_SSBLOCK_INFO : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_SSBLOCK_INFO(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SSBLOCK_INFO)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SSBLOCK_INFO, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // The only required attribute; the target may be left to the defaults.
        attribute_info.emplace_back("name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "", &attribute.name);
        // Written by the program and not by the document, as in the other elements with a target.
        attribute_info.emplace_back("linear_index", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST_NOT, "-1", "",
                                    &attribute.linear_index);
        attribute_info.emplace_back("cnoc_x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_x);
        attribute_info.emplace_back("cnoc_y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.cnoc_y);
        attribute_info.emplace_back("y", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.y);
        attribute_info.emplace_back("x", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "0", "", &attribute.x);
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_OPTIONAL, "_INVALID__",
                                    "SECTOR|LSM|AIB|IO|UIB|DIB|ESRAM", &attribute.type);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_SSBLOCK_INFO() override = default;

    void check_child_count() override
    {
        // Zero is not listed, so a group without blocks is not among the accepted cases, while the
        // root accepts having no SBLOCK_INFO of its own.
        check_count(PGM_COMMON_XML_ENUM_SBLOCK_INFO, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        sblock_info.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_SBLOCK_INFO: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(sblock_info, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Blocks that belong to this target. They are not repeated in the root's list of the same
    // name, so the root's list is not a complete collection.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SBLOCK_INFO*> sblock_info;
    struct _attribute_
    {
        std::string name;
        DWORD linear_index = 0;
        DWORD cnoc_x = 0;
        DWORD cnoc_y = 0;
        DWORD y = 0;
        DWORD x = 0;
        DWORD type = 0;
    } attribute;
};

// Tuning values, all optional, in at most one element under the root. Leaving the element out and
// writing it empty come to the same thing only if the reader applies these row defaults in the
// first case too.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVELOPER : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVELOPER(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DEVELOPER)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DEVELOPER, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // Leaving it out means 15, and leaving out route_buffer_count below means 240. An explicit
        // 0 in either is accepted by the row and has to be handled by the reader.
        attribute_info.emplace_back("preroutes", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "15", "",
                                    &attribute.preroutes);
        // The one switch of the three that is on by default.
        attribute_info.emplace_back("optimize_bitstream_action", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.optimize_bitstream_action);
        attribute_info.emplace_back("pr_sector_group", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.pr_sector_group);
        attribute_info.emplace_back("route_buffer_count", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_OPTIONAL, "240", "",
                                    &attribute.route_buffer_count);
        attribute_info.emplace_back("mix_sector_group", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.mix_sector_group);
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVELOPER() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
    }

    // The initial 0 and false differ from the rows for preroutes, route_buffer_count and
    // optimize_bitstream_action.
    struct _attribute_
    {
        DWORD preroutes = 0;
        bool optimize_bitstream_action = false;
        bool pr_sector_group = false;
        DWORD route_buffer_count = 0;
        bool mix_sector_group = false;
    } attribute;
};

// The root of the document. It comes last because the types of its children, and in turn theirs,
// are defined before it. Each child type is optional, so an empty root passes; SBLOCK_INFO and
// SSBLOCK_INFO may repeat, the five others may occur once at most.
class PGM_COMMON_XML_FBGEN_ASSEMBLER_FBGEN : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FBGEN_ASSEMBLER_FBGEN(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FBGEN)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FBGEN, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_FBGEN_ASSEMBLER_FBGEN() override = default;

    void check_child_count() override
    {
        // One firmware description per document. No rule links it to BITSTREAM, so a document may
        // contain both, one of them or neither.
        check_count(PGM_COMMON_XML_ENUM_FW_FILE, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_SBLOCK_INFO, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_INPUT_FILE, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_BITSTREAM, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_SETTINGS, {{0, 1}});
        check_count(PGM_COMMON_XML_ENUM_SSBLOCK_INFO, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_DEVELOPER, {{0, 1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Empties the lists of the root without going down the tree: the typed lists inside the
    // children keep their contents.
    void clear_childs() override
    {
        fw_file.clear();
        sblock_info.clear();
        input_file.clear();
        bitstream.clear();
        settings.clear();
        ssblock_info.clear();
        developer.clear();
    }
    // Files the direct children. Each of them groups its own children through its own override, so
    // the tree is sorted level by level and an element deeper down does not appear here.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_FW_FILE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(fw_file, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SBLOCK_INFO: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(sblock_info, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_INPUT_FILE: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(input_file, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_BITSTREAM: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(bitstream, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SETTINGS: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(settings, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SSBLOCK_INFO: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(ssblock_info, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DEVELOPER: PGM_COMMON_XML_FBGEN_ASSEMBLER_GROUP(developer, child, remove, back); break;
        default: PGM_COMMON_XML_FBGEN_ASSEMBLER_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // A list although at most one entry is allowed, as for the other single children. Test for
    // emptiness before reading fw_file[0], because no child of the root is required.
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_FW_FILE*> fw_file;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SBLOCK_INFO*> sblock_info;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_INPUT_FILE*> input_file;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_BITSTREAM*> bitstream;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SETTINGS*> settings;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_SSBLOCK_INFO*> ssblock_info;
    std::vector<PGM_COMMON_XML_FBGEN_ASSEMBLER_DEVELOPER*> developer;
};

// The element table and root of this document kind, for the dispatcher.
extern const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_FBGEN_ASSEMBLER_KIND;
