// The element classes of one document kind, one per element type. Written by
// tools/make_pgm_common_xml_auto.py from tools/gfpdb.schema: change the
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

// Hands the list and the child to group_typed_child along with the text of the list's name. #list
// makes a literal from the argument and the compiler joins it to ".size()", so the action list is
// passed as "action.size()". The file name is a fixed literal, but __LINE__ expands where the
// macro is used, so each case in a switch passes its own line. Turned into a function, it would
// pass one and the same line for all of them.
#define PGM_COMMON_XML_GFPDB_GROUP(list, child, remove, back) \
    group_typed_child(list, child, remove, back, #list ".size()", PGM_COMMON_XML_AUTO_MODULE_TAG, \
                      "pgm_common_xml_gfpdb_auto_export.h", __LINE__)
// Used in the default branch of the container classes and as the whole group_child of the leaf
// classes. The line passed is that of the use, so it tells which class refused the child.
#define PGM_COMMON_XML_GFPDB_UNSUPPORTED(child) \
    report_unsupported_child(child, PGM_COMMON_XML_AUTO_MODULE_TAG, "pgm_common_xml_gfpdb_auto_export.h", __LINE__)

// The leaf classes follow one pattern: the text of the element goes into value, there are no child
// lists, and any child offered is reported. What differs is the type of value and whether the text
// is MUST or OPTIONAL. Child classes stand before their parents in this header, because a parent's
// lists name them and a name has to be declared before it is used.
class PGM_COMMON_XML_GFPDB_EXPECTED_DATA_MASK : public PGM_COMMON_XML_ELEMENT
{
public:
    // The class type handed to the base is fixed, while subclass_type can be set by a caller, for
    // instance a class derived from this one. &value is only an address at this point: the base
    // constructor runs before value is constructed, so nothing may read or write through it until
    // the body is reached.
    explicit PGM_COMMON_XML_GFPDB_EXPECTED_DATA_MASK(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_EXPECTED_DATA_MASK)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_EXPECTED_DATA_MASK, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_OPTIONAL, "", "", &value)
    {
        // Stands in the body, after the base and the members are built, so value already exists
        // when it runs.
        init_check();
    }
    // The override compiles only because the base destructor is virtual, so deleting through a
    // PGM_COMMON_XML_ELEMENT pointer also destroys the string.
    ~PGM_COMMON_XML_GFPDB_EXPECTED_DATA_MASK() override = default;

    void check_child_count() override
    {
        // A leaf has no child type of its own to count, so the base check is what is left.
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    // Empty because there is no typed list here to drop.
    void clear_childs() override {}
    // The flags have no names since they play no part: a child is reported whether remove is set
    // or not. The base version is not called, so the child is not passed on either.
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    // Filled through the address given to the base, not by a setter here; it is an empty string
    // until then.
    std::string value;
};

// Same shape as the mask but a class of its own, so that the switch in action can tell the two
// apart by class type. The action counts them separately, so nothing here demands a mask when
// expected data is given, or the other way round.
class PGM_COMMON_XML_GFPDB_EXPECTED_DATA : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_EXPECTED_DATA(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_EXPECTED_DATA)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_EXPECTED_DATA, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_OPTIONAL, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_EXPECTED_DATA() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    // No word list or number type narrows this text, so code that wants bytes or a number has to
    // convert it and handle text that does not fit.
    std::string value;
};

// Two rules meet here. The action lists 0 and 1 as counts for this element, but the text of one
// that is present is marked MUST. Leaving the element out and leaving it empty are therefore not
// the same thing.
class PGM_COMMON_XML_GFPDB_NAME : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_NAME(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_NAME)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_NAME, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "",
                                 "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_NAME() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// The text is OPTIONAL here, as in expected_data and expected_data_mask; the other leaf classes in
// this header mark theirs MUST. Code that reads value has to cope with an empty string even though
// the element is there.
class PGM_COMMON_XML_GFPDB_DATA : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DATA(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DATA)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DATA, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL,
                                 "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DATA() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// Declared as a string despite being called a length, so no numeric conversion is asked of the
// base. A caller that needs a number must parse value and deal with text that is not one.
class PGM_COMMON_XML_GFPDB_DATA_LENGTH : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DATA_LENGTH(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DATA_LENGTH)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DATA_LENGTH, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DATA_LENGTH() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// Takes free text: the argument before &value is empty, whereas the type attribute of action names
// its words in that position. Code that compares value with known words needs a branch for the
// rest.
class PGM_COMMON_XML_GFPDB_DIRECTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DIRECTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DIRECTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DIRECTION, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DIRECTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// A number this time, so the base is given the DWORD type, a "0" where the string leaves pass an
// empty text, and the address of a DWORD. The three go together: changing the type of value means
// changing the other two as well.
class PGM_COMMON_XML_GFPDB_ATTEMPT_COUNT : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_ATTEMPT_COUNT(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ATTEMPT_COUNT)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ATTEMPT_COUNT, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_ATTEMPT_COUNT() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    // Starts at 0, in line with the "0" passed to the base. A 0 read later does not show whether
    // the document said 0 or the field was never filled.
    DWORD value = 0;
};

// A parameter of an action. It is separate from the erase element, which is a step made of
// actions, and from the word ERASE in the action's type list.
class PGM_COMMON_XML_GFPDB_ERASE_SIZE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_ERASE_SIZE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ERASE_SIZE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ERASE_SIZE, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST,
                                 "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_ERASE_SIZE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    // A bare number with no unit beside it, unlike delay, which carries one as an attribute.
    DWORD value = 0;
};

class PGM_COMMON_XML_GFPDB_DELAY : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DELAY(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DELAY)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DELAY, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "0",
                                 "", &value)
    {
        // The row says "us" while attribute.unit starts empty, so the unit reads as an empty
        // string until something writes through the address. No word list is given either, so a
        // reader has to handle units it does not know. The row goes in before init_check so that
        // the check works on the full table.
        attribute_info.emplace_back("unit", PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST, "us", "", &attribute.unit);
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DELAY() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    struct _attribute_
    {
        std::string unit;
    } attribute;
    // Has a meaning only together with attribute.unit; passing it on alone loses the scale.
    DWORD value = 0;
};

// Held as text even where the document writes a number: for the text 0x10 the field holds those
// four characters and not the number 16, so the notation has to be parsed by whoever uses it.
class PGM_COMMON_XML_GFPDB_COMMAND : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_COMMAND(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_COMMAND)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_COMMAND, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_COMMAND() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// Since the action lists 0 and 1 as counts for this element, one that is left out shows up as an
// empty page_size list in the action, not as a value of 0 here.
class PGM_COMMON_XML_GFPDB_PAGE_SIZE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_PAGE_SIZE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PAGE_SIZE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PAGE_SIZE, subclass_type, PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST,
                                 "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_PAGE_SIZE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    // 0 is the start value and nothing in this class rules it out, so code that divides by the
    // page size has to test it first.
    DWORD value = 0;
};

// Text, whereas addressing_mode is a DWORD. The two are stored in different forms, and an address
// has to be converted before any arithmetic.
class PGM_COMMON_XML_GFPDB_ADDRESS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_ADDRESS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ADDRESS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ADDRESS, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_ADDRESS() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// The DWORD type is the only limit set here. There is no range and no word list, so a mode that
// the caller does not know has to be caught by the caller.
class PGM_COMMON_XML_GFPDB_ADDRESSING_MODE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_ADDRESSING_MODE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ADDRESSING_MODE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ADDRESSING_MODE, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_ADDRESSING_MODE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    DWORD value = 0;
};

// Sits inside an action. device_info has dummy_clock_cycle and dummy_clock_cycle_x4 as separate
// elements with classes of their own, and nothing in this header copies a value from one to the
// other.
class PGM_COMMON_XML_GFPDB_ACT_DUMMY_CLOCK_CYCLE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_ACT_DUMMY_CLOCK_CYCLE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ACT_DUMMY_CLOCK_CYCLE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ACT_DUMMY_CLOCK_CYCLE, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_ACT_DUMMY_CLOCK_CYCLE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    DWORD value = 0;
};

// A string and not a DWORD, so widths cannot be ordered by comparing the values directly: as text,
// "16" sorts before "4".
class PGM_COMMON_XML_GFPDB_BUS_WIDTH : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_BUS_WIDTH(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_BUS_WIDTH)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_BUS_WIDTH, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_BUS_WIDTH() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// Counted like the other children of an action, so an action with two descriptions has a count of
// 2, outside the 0 and 1 listed for it.
class PGM_COMMON_XML_GFPDB_DESCRIPTION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DESCRIPTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DESCRIPTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DESCRIPTION, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DESCRIPTION() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// The piece that the five step elements (termination, initialization, program, erase,
// verify_blankcheck_examine) are made of. It has one attribute, the type, and sixteen kinds of
// child that act as its parameters. The class does not link the two: nothing here says which
// children a WRITE_REG or an ERASE needs, so code that carries out an action has to check for the
// lists it depends on.
class PGM_COMMON_XML_GFPDB_ACTION : public PGM_COMMON_XML_ELEMENT
{
public:
    // Type NONE, MUST_NOT and the null pointer go together: a container has no value member, so
    // there is no place for text to be stored.
    explicit PGM_COMMON_XML_GFPDB_ACTION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ACTION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ACTION, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        // Six words are listed, and "_INVALID__" is not one of them, so that text cannot be
        // mistaken for a real type. The attribute is marked MUST as well.
        attribute_info.emplace_back("type", PGM_XML_TYPE_ENUM, PGM_XML_EXIST_MUST, "_INVALID__",
                                    "WRITE_REG|READ_REG|WRITE_DATA|READ_DATA|ERASE|CUSTOM", &attribute.type);
        init_check();
    }
    // Destroys the vectors but not the elements they point to, since the lists hold raw pointers.
    ~PGM_COMMON_XML_GFPDB_ACTION() override = default;

    void check_child_count() override
    {
        // Each child type may occur zero times or once; two command elements in one action give a
        // count of 2, which is not in the set. The types are named by enum value and not by list,
        // so nothing ties these lines to the vectors: a new child needs a line here, a clear, a
        // case and a vector.
        check_count(PGM_COMMON_XML_ENUM_EXPECTED_DATA_MASK, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_EXPECTED_DATA, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_NAME, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_DATA, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_DATA_LENGTH, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_DIRECTION, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_ATTEMPT_COUNT, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_ERASE_SIZE, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_DELAY, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_COMMAND, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_PAGE_SIZE, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_ADDRESS, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_ADDRESSING_MODE, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_ACT_DUMMY_CLOCK_CYCLE, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_BUS_WIDTH, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_DESCRIPTION, {{0}, {1}});
        // The container classes make their own counts before they call the base, so a wrong count
        // in this class is met first.
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // The lists have to be emptied together. clear() destroys no element here, and a list left
        // out would go on holding pointers to children that may already be gone.
        expected_data_mask.clear();
        expected_data.clear();
        name.clear();
        data.clear();
        data_length.clear();
        direction.clear();
        attempt_count.clear();
        erase_size.clear();
        delay.clear();
        command.clear();
        page_size.clear();
        address.clear();
        addressing_mode.clear();
        act_dummy_clock_cycle.clear();
        bus_width.clear();
        description.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // One case for each vector. child is used without a test, so it must not be null.
        // class_type picks the list, and the constructors in this header fix that value, so a
        // child built with a different subclass_type still goes to the list of its class.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_EXPECTED_DATA_MASK: PGM_COMMON_XML_GFPDB_GROUP(expected_data_mask, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_EXPECTED_DATA: PGM_COMMON_XML_GFPDB_GROUP(expected_data, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_NAME: PGM_COMMON_XML_GFPDB_GROUP(name, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DATA: PGM_COMMON_XML_GFPDB_GROUP(data, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DATA_LENGTH: PGM_COMMON_XML_GFPDB_GROUP(data_length, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DIRECTION: PGM_COMMON_XML_GFPDB_GROUP(direction, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ATTEMPT_COUNT: PGM_COMMON_XML_GFPDB_GROUP(attempt_count, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ERASE_SIZE: PGM_COMMON_XML_GFPDB_GROUP(erase_size, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DELAY: PGM_COMMON_XML_GFPDB_GROUP(delay, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_COMMAND: PGM_COMMON_XML_GFPDB_GROUP(command, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PAGE_SIZE: PGM_COMMON_XML_GFPDB_GROUP(page_size, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ADDRESS: PGM_COMMON_XML_GFPDB_GROUP(address, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ADDRESSING_MODE: PGM_COMMON_XML_GFPDB_GROUP(addressing_mode, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ACT_DUMMY_CLOCK_CYCLE: PGM_COMMON_XML_GFPDB_GROUP(act_dummy_clock_cycle, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_BUS_WIDTH: PGM_COMMON_XML_GFPDB_GROUP(bus_width, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DESCRIPTION: PGM_COMMON_XML_GFPDB_GROUP(description, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        // Passes the same child and flags on, so that the base sees the same change as the typed
        // list. Leaving this out would update the typed list alone.
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // These are vectors even though the counts allow one entry at most: the switch does not stop a
    // second child, and the number is looked at in check_child_count. Code that reads a parameter
    // should test for an empty list first and then take element 0, as in command[0]->value.
    std::vector<PGM_COMMON_XML_GFPDB_EXPECTED_DATA_MASK*> expected_data_mask;
    std::vector<PGM_COMMON_XML_GFPDB_EXPECTED_DATA*> expected_data;
    std::vector<PGM_COMMON_XML_GFPDB_NAME*> name;
    std::vector<PGM_COMMON_XML_GFPDB_DATA*> data;
    std::vector<PGM_COMMON_XML_GFPDB_DATA_LENGTH*> data_length;
    std::vector<PGM_COMMON_XML_GFPDB_DIRECTION*> direction;
    std::vector<PGM_COMMON_XML_GFPDB_ATTEMPT_COUNT*> attempt_count;
    std::vector<PGM_COMMON_XML_GFPDB_ERASE_SIZE*> erase_size;
    std::vector<PGM_COMMON_XML_GFPDB_DELAY*> delay;
    std::vector<PGM_COMMON_XML_GFPDB_COMMAND*> command;
    std::vector<PGM_COMMON_XML_GFPDB_PAGE_SIZE*> page_size;
    std::vector<PGM_COMMON_XML_GFPDB_ADDRESS*> address;
    std::vector<PGM_COMMON_XML_GFPDB_ADDRESSING_MODE*> addressing_mode;
    std::vector<PGM_COMMON_XML_GFPDB_ACT_DUMMY_CLOCK_CYCLE*> act_dummy_clock_cycle;
    std::vector<PGM_COMMON_XML_GFPDB_BUS_WIDTH*> bus_width;
    std::vector<PGM_COMMON_XML_GFPDB_DESCRIPTION*> description;
    struct _attribute_
    {
        // Holds the type as a number, not as the word. It starts at 0, so a 0 alone is no proof
        // that a type was read from the document.
        DWORD type = 0;
    } attribute;
};

// First of five step classes with the same layout, a list of actions and nothing else. They are
// distinct types so that their parents can count and store them separately. The fields declared in
// action do not say which step it is in; that follows from the list that holds it.
class PGM_COMMON_XML_GFPDB_TERMINATION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_TERMINATION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_TERMINATION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_TERMINATION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_TERMINATION() override = default;

    void check_child_count() override
    {
        // The 0 allows a step with no actions. DWORD(-1) is 4294967295, the largest DWORD; the
        // cast is needed because braces refuse a negative constant for an unsigned field.
        check_count(PGM_COMMON_XML_ENUM_ACTION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Empties the list without deleting the actions. The default destructor does not delete
        // them either, so their lifetime is handled outside this class.
        action.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_ACTION: PGM_COMMON_XML_GFPDB_GROUP(action, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // May be empty even when the counts are met, so loop over it rather than reading element 0.
    std::vector<PGM_COMMON_XML_GFPDB_ACTION*> action;
};

// Differs from termination in its type alone. Both are required by sdm and sfl, which keep them in
// separate lists.
class PGM_COMMON_XML_GFPDB_INITIALIZATION : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_INITIALIZATION(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_INITIALIZATION)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_INITIALIZATION, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_INITIALIZATION() override = default;

    void check_child_count() override
    {
        // With 0 allowed, a flow that needs no initialization still writes the element and leaves
        // it without actions.
        check_count(PGM_COMMON_XML_ENUM_ACTION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        action.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // Takes actions and nothing else. A leaf such as command placed straight under the step
        // reaches the default branch, because its case is in the switch of action.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_ACTION: PGM_COMMON_XML_GFPDB_GROUP(action, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Has the same type as in the other steps, so one routine that takes a vector of action
    // pointers can serve all five.
    std::vector<PGM_COMMON_XML_GFPDB_ACTION*> action;
};

// The step is whatever its actions say: nothing here requires a WRITE_DATA among them, or keeps
// other action types out.
class PGM_COMMON_XML_GFPDB_PROGRAM : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_PROGRAM(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PROGRAM)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PROGRAM, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_PROGRAM() override = default;

    void check_child_count() override
    {
        // DWORD(-1) stands where a single child would have {1}, so the step is not held to one
        // action.
        check_count(PGM_COMMON_XML_ENUM_ACTION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        action.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_ACTION: PGM_COMMON_XML_GFPDB_GROUP(action, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_GFPDB_ACTION*> action;
};

// Names a step, not an action type. An erase step can hold actions of other types too, for example
// a WRITE_REG ahead of an ERASE, since the switch looks at the class of the child and not at its
// type attribute.
class PGM_COMMON_XML_GFPDB_ERASE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_ERASE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_ERASE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_ERASE, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_ERASE() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_ACTION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // The member erase that sdm and sfl declare is the list of these steps; the actions inside
        // are in this list, one level further down.
        action.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_ACTION: PGM_COMMON_XML_GFPDB_GROUP(action, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_GFPDB_ACTION*> action;
};

// The name joins three words, but there is a single list, and nothing in this class marks an
// action as belonging to one of the three.
class PGM_COMMON_XML_GFPDB_VERIFY_BLANKCHECK_EXAMINE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_VERIFY_BLANKCHECK_EXAMINE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_VERIFY_BLANKCHECK_EXAMINE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_VERIFY_BLANKCHECK_EXAMINE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_VERIFY_BLANKCHECK_EXAMINE() override = default;

    void check_child_count() override
    {
        // Zero is allowed here as well, so an empty list means that the document gives no actions
        // for this step, not that a count failed.
        check_count(PGM_COMMON_XML_ENUM_ACTION, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        action.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_ACTION: PGM_COMMON_XML_GFPDB_GROUP(action, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_GFPDB_ACTION*> action;
};

// Holds one full set of the five steps. sfl has the same five, but the two classes are unrelated
// beyond the common base, so code for both has to be written twice or as a template.
class PGM_COMMON_XML_GFPDB_SDM : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_SDM(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SDM)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SDM, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_SDM() override = default;

    void check_child_count() override
    {
        // There is no 0 in these sets, so each step element must be there exactly once. Together
        // with the steps' own counts this means that an unused step is written as an empty element
        // and not left out.
        check_count(PGM_COMMON_XML_ENUM_TERMINATION, {{1}});
        check_count(PGM_COMMON_XML_ENUM_INITIALIZATION, {{1}});
        check_count(PGM_COMMON_XML_ENUM_PROGRAM, {{1}});
        check_count(PGM_COMMON_XML_ENUM_ERASE, {{1}});
        check_count(PGM_COMMON_XML_ENUM_VERIFY_BLANKCHECK_EXAMINE, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Drops the links to the steps and goes no deeper: each step keeps its own action list.
        termination.clear();
        initialization.clear();
        program.clear();
        erase.clear();
        verify_blankcheck_examine.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // The five cases match the rows of the element table whose parent is sdm|sfl. A row added
        // there without a case here would create a child that this switch then reports.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_TERMINATION: PGM_COMMON_XML_GFPDB_GROUP(termination, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_INITIALIZATION: PGM_COMMON_XML_GFPDB_GROUP(initialization, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PROGRAM: PGM_COMMON_XML_GFPDB_GROUP(program, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ERASE: PGM_COMMON_XML_GFPDB_GROUP(erase, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_VERIFY_BLANKCHECK_EXAMINE: PGM_COMMON_XML_GFPDB_GROUP(verify_blankcheck_examine, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // One entry is expected in each list, so termination[0] is the usual access. That holds once
    // check_child_count has accepted the block; before then element 0 may not exist.
    std::vector<PGM_COMMON_XML_GFPDB_TERMINATION*> termination;
    std::vector<PGM_COMMON_XML_GFPDB_INITIALIZATION*> initialization;
    std::vector<PGM_COMMON_XML_GFPDB_PROGRAM*> program;
    std::vector<PGM_COMMON_XML_GFPDB_ERASE*> erase;
    std::vector<PGM_COMMON_XML_GFPDB_VERIFY_BLANKCHECK_EXAMINE*> verify_blankcheck_examine;
};

// A change to the steps has to be made here as well as in sdm. The element table covers both
// blocks through its shared sdm|sfl rows.
class PGM_COMMON_XML_GFPDB_SFL : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_SFL(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_SFL)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_SFL, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT, "",
                                 "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_SFL() override = default;

    void check_child_count() override
    {
        // All five steps are required here too, whatever sdm contains; neither block stands in for
        // the other.
        check_count(PGM_COMMON_XML_ENUM_TERMINATION, {{1}});
        check_count(PGM_COMMON_XML_ENUM_INITIALIZATION, {{1}});
        check_count(PGM_COMMON_XML_ENUM_PROGRAM, {{1}});
        check_count(PGM_COMMON_XML_ENUM_ERASE, {{1}});
        check_count(PGM_COMMON_XML_ENUM_VERIFY_BLANKCHECK_EXAMINE, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        termination.clear();
        initialization.clear();
        program.clear();
        erase.clear();
        verify_blankcheck_examine.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        // The step classes are shared with sdm, so a termination has the same class type under
        // either parent. Which block it belongs to follows from the list that holds it.
        case PGM_COMMON_XML_ENUM_TERMINATION: PGM_COMMON_XML_GFPDB_GROUP(termination, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_INITIALIZATION: PGM_COMMON_XML_GFPDB_GROUP(initialization, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PROGRAM: PGM_COMMON_XML_GFPDB_GROUP(program, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_ERASE: PGM_COMMON_XML_GFPDB_GROUP(erase, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_VERIFY_BLANKCHECK_EXAMINE: PGM_COMMON_XML_GFPDB_GROUP(verify_blankcheck_examine, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Same member names and types as in sdm, which lets a template work on either class without
    // special cases.
    std::vector<PGM_COMMON_XML_GFPDB_TERMINATION*> termination;
    std::vector<PGM_COMMON_XML_GFPDB_INITIALIZATION*> initialization;
    std::vector<PGM_COMMON_XML_GFPDB_PROGRAM*> program;
    std::vector<PGM_COMMON_XML_GFPDB_ERASE*> erase;
    std::vector<PGM_COMMON_XML_GFPDB_VERIFY_BLANKCHECK_EXAMINE*> verify_blankcheck_examine;
};

// Joins the sdm and sfl blocks. The same class is used under flash, user_template and the four
// children of golden_template, so code that walks a flow need not know where it came from. A walk
// from here looks like sdm[0]->program[0]->action[i]->command[0]->value, with the action and
// command lists tested for emptiness first.
class PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW() override = default;

    void check_child_count() override
    {
        // Both blocks are required once. A flow with sdm alone gives a count of 0 for sfl, which
        // is not in the set.
        check_count(PGM_COMMON_XML_ENUM_SDM, {{1}});
        check_count(PGM_COMMON_XML_ENUM_SFL, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Both links go together, so that no block from earlier content stays behind next to a new
        // one.
        sdm.clear();
        sfl.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_SDM: PGM_COMMON_XML_GFPDB_GROUP(sdm, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_SFL: PGM_COMMON_XML_GFPDB_GROUP(sfl, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // The typed lists save a cast: group_child receives base pointers, while code that reads the
    // flow gets the class it needs.
    std::vector<PGM_COMMON_XML_GFPDB_SDM*> sdm;
    std::vector<PGM_COMMON_XML_GFPDB_SFL*> sfl;
};

// One of four classes of the same shape under golden_template, each wrapping a single flow. No
// field declared in the class says which of the four it is, so that is known from the type or from
// the list in the parent.
class PGM_COMMON_XML_GFPDB_CYPRESS : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_CYPRESS(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_CYPRESS)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_CYPRESS, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_CYPRESS() override = default;

    void check_child_count() override
    {
        // The single flow is required: an element of this kind without one has a count of 0, where
        // just 1 is listed.
        check_count(PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        programming_flow.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        // flash and user_template have the same case, as they take a programming_flow too. The
        // class of the flow is shared, while each parent has its own list.
        case PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW: PGM_COMMON_XML_GFPDB_GROUP(programming_flow, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW*> programming_flow;
};

// Declares no attributes and no text, so init_check runs here without any rows added by this
// class.
class PGM_COMMON_XML_GFPDB_MICRON : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_MICRON(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_MICRON)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MICRON, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_MICRON() override = default;

    void check_child_count() override
    {
        // The count is made for each element on its own, so a flow under one of the other three
        // children of golden_template does not help here.
        check_count(PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        programming_flow.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW: PGM_COMMON_XML_GFPDB_GROUP(programming_flow, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Holds the flow itself and not a reference by name. prog_flow_template in device_info is
    // plain text and has no link to this list in the classes here.
    std::vector<PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW*> programming_flow;
};

// Not related by inheritance to its three siblings, so a function that takes one of them does not
// accept the others. The flow inside is the common type to pass around.
class PGM_COMMON_XML_GFPDB_MACRONIX : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_MACRONIX(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_MACRONIX)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_MACRONIX, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_MACRONIX() override = default;

    void check_child_count() override
    {
        check_count(PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Removes the link to the flow but leaves the flow object and its two blocks untouched.
        programming_flow.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW: PGM_COMMON_XML_GFPDB_GROUP(programming_flow, child, remove, back); break;
        // A device_info, for instance, is refused here although flash accepts one.
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW*> programming_flow;
};

// Last of the four. A fifth would need a class, an enum value, a row in the element table, its
// name among the parents in the programming_flow row, and a count, a clear, a case and a vector in
// golden_template.
class PGM_COMMON_XML_GFPDB_WINBOND : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_WINBOND(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_WINBOND)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_WINBOND, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_WINBOND() override = default;

    void check_child_count() override
    {
        // As the only entry, 1 is both the lowest and the highest count.
        check_count(PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        programming_flow.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW: PGM_COMMON_XML_GFPDB_GROUP(programming_flow, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    std::vector<PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW*> programming_flow;
};

// Collects four flows that are told apart by element name and not by an attribute. The root lists
// 0 and 1 as counts for this element, so a document may have no golden_template at all.
class PGM_COMMON_XML_GFPDB_GOLDEN_TEMPLATE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_GOLDEN_TEMPLATE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_GOLDEN_TEMPLATE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_GOLDEN_TEMPLATE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_GOLDEN_TEMPLATE() override = default;

    void check_child_count() override
    {
        // All four have to be present once the element is used: a golden_template that describes
        // just two of them has two counts of 0, which are not in these sets.
        check_count(PGM_COMMON_XML_ENUM_CYPRESS, {{1}});
        check_count(PGM_COMMON_XML_ENUM_MICRON, {{1}});
        check_count(PGM_COMMON_XML_ENUM_MACRONIX, {{1}});
        check_count(PGM_COMMON_XML_ENUM_WINBOND, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        cypress.clear();
        micron.clear();
        macronix.clear();
        winbond.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        // flash and user_template elements are not taken here. They belong directly under the
        // root, and the default branch reports them.
        switch (child->info.class_type)
        {
        case PGM_COMMON_XML_ENUM_CYPRESS: PGM_COMMON_XML_GFPDB_GROUP(cypress, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_MICRON: PGM_COMMON_XML_GFPDB_GROUP(micron, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_MACRONIX: PGM_COMMON_XML_GFPDB_GROUP(macronix, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_WINBOND: PGM_COMMON_XML_GFPDB_GROUP(winbond, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Each child has a list of its own type, so picking one by a name known at run time means
    // choosing a member in code, not searching one list.
    std::vector<PGM_COMMON_XML_GFPDB_CYPRESS*> cypress;
    std::vector<PGM_COMMON_XML_GFPDB_MICRON*> micron;
    std::vector<PGM_COMMON_XML_GFPDB_MACRONIX*> macronix;
    std::vector<PGM_COMMON_XML_GFPDB_WINBOND*> winbond;
};

// First of the eight leaves of device_info. Unlike the parameters of an action, each of these is
// required once, so an element left out is caught by the count in device_info and need not be
// guessed from a 0 here.
class PGM_COMMON_XML_GFPDB_TOTAL_DEVICE_DIE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_TOTAL_DEVICE_DIE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_TOTAL_DEVICE_DIE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_TOTAL_DEVICE_DIE, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_TOTAL_DEVICE_DIE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    // A 0 is not ruled out in this class, so code that divides by this number or loops up to it
    // should look at it first.
    DWORD value = 0;
};

// An element of its own next to dummy_clock_cycle. device_info requires both, and neither is
// worked out from the other in this header.
class PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE_X4 : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE_X4(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DUMMY_CLOCK_CYCLE_X4)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DUMMY_CLOCK_CYCLE_X4, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE_X4() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    DWORD value = 0;
};

// A name in text form. No lookup takes place in this header, so the text is not compared here with
// the template_name of a user_template or with the children of golden_template.
class PGM_COMMON_XML_GFPDB_PROG_FLOW_TEMPLATE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_PROG_FLOW_TEMPLATE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_PROG_FLOW_TEMPLATE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_PROG_FLOW_TEMPLATE, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_PROG_FLOW_TEMPLATE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// Nothing here keeps device names unique: the flash elements sit in a plain vector in the root, so
// two with the same name can both be stored.
class PGM_COMMON_XML_GFPDB_DEVICE_NAME : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DEVICE_NAME(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DEVICE_NAME)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DEVICE_NAME, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DEVICE_NAME() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// Has a class type of its own, so the switch in device_info keeps it apart from the x4 element
// although both hold a DWORD.
class PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DUMMY_CLOCK_CYCLE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DUMMY_CLOCK_CYCLE, subclass_type, PGM_XML_TYPE_DWORD,
                                 PGM_XML_EXIST_MUST, "0", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    // Start value and the text passed to the base are both 0, so they agree before anything is
    // read.
    DWORD value = 0;
};

// As text, two spellings of one number are different strings: 0xAB and 0xab do not compare equal.
// Code that matches ids has to bring both sides to one form first.
class PGM_COMMON_XML_GFPDB_DEVICE_ID : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DEVICE_ID(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DEVICE_ID)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DEVICE_ID, subclass_type, PGM_XML_TYPE_STRING, PGM_XML_EXIST_MUST,
                                 "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DEVICE_ID() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// A string lets a fraction or a unit through, as in 1.8V, where a DWORD could not hold it. This
// class neither splits the text nor checks it.
class PGM_COMMON_XML_GFPDB_DEVICE_IO_VOLTAGE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DEVICE_IO_VOLTAGE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DEVICE_IO_VOLTAGE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DEVICE_IO_VOLTAGE, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DEVICE_IO_VOLTAGE() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// Stored as text, so adding or comparing sizes calls for parsing the number, and its unit if it
// has one.
class PGM_COMMON_XML_GFPDB_DEVICE_DENSITY : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DEVICE_DENSITY(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DEVICE_DENSITY)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DEVICE_DENSITY, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DEVICE_DENSITY() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    std::string value;
};

// Describes one device through eight child elements and no attributes, so each fact is reached
// through a list and a leaf, for example device_id[0]->value.
class PGM_COMMON_XML_GFPDB_DEVICE_INFO : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_DEVICE_INFO(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_DEVICE_INFO)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_DEVICE_INFO, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_DEVICE_INFO() override = default;

    void check_child_count() override
    {
        // The eight children are required exactly once each, in contrast to the children of
        // action, where 0 is listed too. A new leaf added in this way makes documents without it
        // fail the count.
        check_count(PGM_COMMON_XML_ENUM_TOTAL_DEVICE_DIE, {{1}});
        check_count(PGM_COMMON_XML_ENUM_DUMMY_CLOCK_CYCLE_X4, {{1}});
        check_count(PGM_COMMON_XML_ENUM_PROG_FLOW_TEMPLATE, {{1}});
        check_count(PGM_COMMON_XML_ENUM_DEVICE_NAME, {{1}});
        check_count(PGM_COMMON_XML_ENUM_DUMMY_CLOCK_CYCLE, {{1}});
        check_count(PGM_COMMON_XML_ENUM_DEVICE_ID, {{1}});
        check_count(PGM_COMMON_XML_ENUM_DEVICE_IO_VOLTAGE, {{1}});
        check_count(PGM_COMMON_XML_ENUM_DEVICE_DENSITY, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Goes list by list because the vectors are separate members. As in the other containers,
        // the base version of clear_childs is not called from here.
        total_device_die.clear();
        dummy_clock_cycle_x4.clear();
        prog_flow_template.clear();
        device_name.clear();
        dummy_clock_cycle.clear();
        device_id.clear();
        device_io_voltage.clear();
        device_density.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        // The enum value and the list on one line have to name the same class: child arrives as a
        // base pointer, so its static type says nothing about which leaf it is.
        case PGM_COMMON_XML_ENUM_TOTAL_DEVICE_DIE: PGM_COMMON_XML_GFPDB_GROUP(total_device_die, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DUMMY_CLOCK_CYCLE_X4: PGM_COMMON_XML_GFPDB_GROUP(dummy_clock_cycle_x4, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PROG_FLOW_TEMPLATE: PGM_COMMON_XML_GFPDB_GROUP(prog_flow_template, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DEVICE_NAME: PGM_COMMON_XML_GFPDB_GROUP(device_name, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DUMMY_CLOCK_CYCLE: PGM_COMMON_XML_GFPDB_GROUP(dummy_clock_cycle, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DEVICE_ID: PGM_COMMON_XML_GFPDB_GROUP(device_id, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DEVICE_IO_VOLTAGE: PGM_COMMON_XML_GFPDB_GROUP(device_io_voltage, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_DEVICE_DENSITY: PGM_COMMON_XML_GFPDB_GROUP(device_density, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // The lists hold the leaf elements, not their contents: device_name[0] is a pointer to the
    // element and device_name[0]->value is its text.
    std::vector<PGM_COMMON_XML_GFPDB_TOTAL_DEVICE_DIE*> total_device_die;
    std::vector<PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE_X4*> dummy_clock_cycle_x4;
    std::vector<PGM_COMMON_XML_GFPDB_PROG_FLOW_TEMPLATE*> prog_flow_template;
    std::vector<PGM_COMMON_XML_GFPDB_DEVICE_NAME*> device_name;
    std::vector<PGM_COMMON_XML_GFPDB_DUMMY_CLOCK_CYCLE*> dummy_clock_cycle;
    std::vector<PGM_COMMON_XML_GFPDB_DEVICE_ID*> device_id;
    std::vector<PGM_COMMON_XML_GFPDB_DEVICE_IO_VOLTAGE*> device_io_voltage;
    std::vector<PGM_COMMON_XML_GFPDB_DEVICE_DENSITY*> device_density;
};

// Ties a device to a flow of its own: one device_info and one programming_flow. The flow is
// written out under each flash, even though device_info also carries a prog_flow_template text.
class PGM_COMMON_XML_GFPDB_FLASH : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_FLASH(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_FLASH)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_FLASH, subclass_type, PGM_XML_TYPE_NONE, PGM_XML_EXIST_MUST_NOT,
                                 "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_FLASH() override = default;

    void check_child_count() override
    {
        // As the flow is required, a flash that gives a prog_flow_template text and nothing more
        // has a flow count of 0, which does not match.
        check_count(PGM_COMMON_XML_ENUM_DEVICE_INFO, {{1}});
        check_count(PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        device_info.clear();
        programming_flow.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        // The two cases come from different rows of the element table: device_info has flash as
        // its sole parent, while programming_flow shares its row with five other parents.
        case PGM_COMMON_XML_ENUM_DEVICE_INFO: PGM_COMMON_XML_GFPDB_GROUP(device_info, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW: PGM_COMMON_XML_GFPDB_GROUP(programming_flow, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Starting at the root, the id of a device is found at
    // flash[i]->device_info[0]->device_id[0]->value.
    std::vector<PGM_COMMON_XML_GFPDB_DEVICE_INFO*> device_info;
    std::vector<PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW*> programming_flow;
};

// The name is an element and not an attribute, so it is read as template_name[0]->value and not
// through an attribute struct.
class PGM_COMMON_XML_GFPDB_TEMPLATE_NAME : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_TEMPLATE_NAME(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_TEMPLATE_NAME)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_TEMPLATE_NAME, subclass_type, PGM_XML_TYPE_STRING,
                                 PGM_XML_EXIST_MUST, "", "", &value)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_TEMPLATE_NAME() override = default;

    void check_child_count() override
    {
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override {}
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool, bool) override
    {
        PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
    }

    // Duplicates are not looked for here or in user_template, so a search by name has to settle
    // which match counts.
    std::string value;
};

// A flow with a name. The children of golden_template are told apart by their element names, but
// several user_template elements can stand under one root, so each carries its name in a child.
class PGM_COMMON_XML_GFPDB_USER_TEMPLATE : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_USER_TEMPLATE(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_USER_TEMPLATE)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_USER_TEMPLATE, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_USER_TEMPLATE() override = default;

    void check_child_count() override
    {
        // Name and flow are both required once, so a flow without a name and a name without a flow
        // both miss their set.
        check_count(PGM_COMMON_XML_ENUM_TEMPLATE_NAME, {{1}});
        check_count(PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW, {{1}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        template_name.clear();
        programming_flow.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        // This is the only switch in the header that accepts a template_name; under another parent
        // it ends in that parent's report.
        case PGM_COMMON_XML_ENUM_TEMPLATE_NAME: PGM_COMMON_XML_GFPDB_GROUP(template_name, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_PROGRAMMING_FLOW: PGM_COMMON_XML_GFPDB_GROUP(programming_flow, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // The two lists describe one template and belong together: template_name[0] labels
    // programming_flow[0].
    std::vector<PGM_COMMON_XML_GFPDB_TEMPLATE_NAME*> template_name;
    std::vector<PGM_COMMON_XML_GFPDB_PROGRAMMING_FLOW*> programming_flow;
};

// Root of the document, where each walk begins. A golden_template is single if it is there, while
// flash and user_template may repeat. A full path is
// flash[i]->programming_flow[0]->sdm[0]->erase[0]->action[j]->delay[0]->value, in which the flash,
// action and delay lists may be empty and have to be tested.
class PGM_COMMON_XML_GFPDB_QSPI_FLASH : public PGM_COMMON_XML_ELEMENT
{
public:
    explicit PGM_COMMON_XML_GFPDB_QSPI_FLASH(PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM_QSPI_FLASH)
        : PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM_QSPI_FLASH, subclass_type, PGM_XML_TYPE_NONE,
                                 PGM_XML_EXIST_MUST_NOT, "", "", nullptr)
    {
        // The row says "1" but attribute.version starts at 0, so the field reads 0 until something
        // writes through the address. The row is added ahead of init_check, which then works on
        // the complete table.
        attribute_info.emplace_back("version", PGM_XML_TYPE_DWORD, PGM_XML_EXIST_MUST, "1", "", &attribute.version);
        init_check();
    }
    ~PGM_COMMON_XML_GFPDB_QSPI_FLASH() override = default;

    void check_child_count() override
    {
        // The three sets contain 0, so a root with no children passes the counts made here.
        // golden_template stops at 1, while DWORD(-1) takes the place of that 1 for flash and
        // user_template, which are not held to a single element.
        check_count(PGM_COMMON_XML_ENUM_GOLDEN_TEMPLATE, {{0}, {1}});
        check_count(PGM_COMMON_XML_ENUM_FLASH, {{0}, {DWORD(-1)}});
        check_count(PGM_COMMON_XML_ENUM_USER_TEMPLATE, {{0}, {DWORD(-1)}});
        PGM_COMMON_XML_ELEMENT::check_child_count();
    }
    void clear_childs() override
    {
        // Cuts the document off at the top: the three lists are emptied, but the elements keep
        // their own lists and are not deleted here.
        golden_template.clear();
        flash.clear();
        user_template.clear();
    }
    void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back) override
    {
        switch (child->info.class_type)
        {
        // There is no case for programming_flow: a flow is taken by a flash, a user_template or a
        // child of golden_template, not straight by the root.
        case PGM_COMMON_XML_ENUM_GOLDEN_TEMPLATE: PGM_COMMON_XML_GFPDB_GROUP(golden_template, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_FLASH: PGM_COMMON_XML_GFPDB_GROUP(flash, child, remove, back); break;
        case PGM_COMMON_XML_ENUM_USER_TEMPLATE: PGM_COMMON_XML_GFPDB_GROUP(user_template, child, remove, back); break;
        default: PGM_COMMON_XML_GFPDB_UNSUPPORTED(child);
        }
        PGM_COMMON_XML_ELEMENT::group_child(child, remove, back);
    }

    // Test this list before taking element 0, as the golden_template may be left out.
    std::vector<PGM_COMMON_XML_GFPDB_GOLDEN_TEMPLATE*> golden_template;
    // No index by name or id is kept, so finding a device means going through the list and
    // comparing the leaves under device_info[0].
    std::vector<PGM_COMMON_XML_GFPDB_FLASH*> flash;
    std::vector<PGM_COMMON_XML_GFPDB_USER_TEMPLATE*> user_template;
    struct _attribute_
    {
        // The attribute row holds the address of this field, so that row is good only as long as
        // the element stays where it was built.
        DWORD version = 0;
    } attribute;
};

// The element table and root of this document kind, for the dispatcher.
extern const PGM_COMMON_XML_DOCUMENT_KIND PGM_COMMON_XML_GFPDB_KIND;
