// The element classes of one document kind, one per element type. Written by
// tools/make_pgm_common_xml_auto.py from tools/fuse_db.schema: change the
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

// Forwards to group_typed_child with the list and the list's own name as text: #list turns the
// argument into a literal that joins ".size()", so fuse is passed as "fuse.size()". __LINE__ is
// filled in where the macro is used, so each case passes its own line, which a plain helper
// function could not do.
#define PGM_COMMON_XML_FUSE_DB_GROUP(list, child, remove, back) \
    group_typed_child(list, child, remove, back, #list ".size()", PGM_COMMON_XML_AUTO_MODULE_TAG, \
                      "pgm_common_xml_fuse_db_auto_export.h", __LINE__)
// Here too __LINE__ takes the place of use, so the number passed tells which class refused the
// child.
#define PGM_COMMON_XML_FUSE_DB_UNSUPPORTED(child) \
    report_unsupported_child(child, PGM_COMMON_XML_AUTO_MODULE_TAG, "pgm_common_xml_fuse_db_auto_export.h", __LINE__)

// Leaf of the tree: it takes no children and no text of its own (type NONE, MUST_NOT and a null
// value pointer), so what it holds arrives through its attributes.
class PGM_COMMON_XML_FUSE_DB_FUSE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FUSE_DB_FUSE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FUSE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FUSE, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        // The text in this row is "true" while the member starts as false, so the field reads
        // false until something writes through the stored address. The same goes for hidden.
        attribute_info.emplace_back("read_only", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "",
                                    &attribute.read_only);
        attribute_info.emplace_back("accept_hex", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.accept_hex);
        attribute_info.emplace_back("write_ini_ctrl", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "false", "",
                                    &attribute.write_ini_ctrl);
        // Names the seven words the attribute may take, joined by |, while the field itself is a
        // DWORD. HEX, the text before the list, is one of the seven.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "HEX",
                                    "BOOL|HEX|DECIMAL|CANCEL_ID|STARTUP_DELAY|PUBKEY_SIZE|QUAD_BOOL", &attribute.type);
        attribute_info.emplace_back("bit_size", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.bit_size);
        attribute_info.emplace_back("internal_name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "", "",
                                    &attribute.internal_name);
        attribute_info.emplace_back("hidden", PGM_XML_TYPE_BOOL, PGM_XML_EXIST_OPTIONAL, "true", "", &attribute.hidden);
        attribute_info.emplace_back("user_name", PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "",
                                    &attribute.user_name);
        attribute_info.emplace_back("col", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.col);
        attribute_info.emplace_back("row", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.row);
        // Comes last so that it works on the full attribute table; a row added after this call
        // would miss it.
        init_check();
    }
    ~PGM_COMMON_XML_FUSE_DB_FUSE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_FUSE_DB_UNSUPPORTED(child);
    }

    // The rows in the constructor store the addresses of these fields, so type and field must
    // agree: a DWORD row needs a DWORD here, a STRING row a std::string.
    struct _attribute_
    {
        bool read_only = false;
        bool accept_hex = false;
        bool write_ini_ctrl = false;
        DWORD type = 0;
        DWORD bit_size = 0;
        std::string internal_name;
        bool hidden = false;
        std::string user_name;
        DWORD col = 0;
        DWORD row = 0;
    } attribute;
};

class PGM_COMMON_XML_FUSE_DB_FUSES : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FUSE_DB_FUSES(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FUSES)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FUSES, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        attribute_info.emplace_back("bank", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.bank);
        init_check();
    }
    ~PGM_COMMON_XML_FUSE_DB_FUSES() override = default;

    void check_child_count() override
    {
        // DWORD(-1) is 4294967295, the largest DWORD. The cast comes first because braces refuse a
        // negative constant for an unsigned field.
        check_count(PGM_COMMON_XML_ENUM_FUSE, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Drops the pointers only; no fuse element is destroyed by this.
        fuse.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // Chooses by class_type, which the fuse constructor fixes, and not by subclass_type, which
        // a caller may set. The child is read without a test, so it must not be null.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_FUSE: PGM_COMMON_XML_FUSE_DB_GROUP(fuse, child, remove, back); break;
        default: PGM_COMMON_XML_FUSE_DB_UNSUPPORTED(child);
        }
        // Gets the same child and flags as the typed list, so both see the same change.
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_FUSE_DB_FUSE*> fuse;
    struct _attribute_
    {
        DWORD bank = 0;
    } attribute;
};

// Root of the document. Its fuses elements each carry a bank number and a list of fuse elements,
// so a walk goes fuses[i]->fuse[j]->attribute.
class PGM_COMMON_XML_FUSE_DB_FUSE_DB : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_FUSE_DB_FUSE_DB(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FUSE_DB)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FUSE_DB, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        attribute_info.emplace_back("version", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0", "", &attribute.version);
        init_check();
    }
    ~PGM_COMMON_XML_FUSE_DB_FUSE_DB() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_FUSES, {{DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        fuses.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_FUSES: PGM_COMMON_XML_FUSE_DB_GROUP(fuses, child, remove, back); break;
        default: PGM_COMMON_XML_FUSE_DB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_FUSE_DB_FUSES*> fuses;
    struct _attribute_
    {
        DWORD version = 0;
    } attribute;
};

// The element table and root of this document kind, for the dispatcher.
extern const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_FUSE_DB_KIND;
