// What the file assistant's source units share (not exported): the tables
// that say which parameter writes which attribute, the writers and readers
// of one attribute by its value kind, and the child helpers over the typed
// child lists of the project classes.
#pragma once

#include "pfg_file_assistant.h"

#include "messaging.h"

#include <span>
#include <string>
#include <vector>

#define PFG_FAIL(condition) MSG_INTERNAL_ERROR::report(condition, "PFG_COMMON", __FILE_NAME__, __LINE__)
#define PFG_CHECK(expression, condition) \
    do \
    { \
        if (!(expression)) \
            PFG_FAIL(condition); \
    } while (0)

#pragma GCC visibility push(hidden)

// How a parameter's text is written and read back.
enum PFG_VALUE_KIND
{
    PFG_VALUE_TEXT,    // write_attribute_string, the text unchanged
    PFG_VALUE_BOOL,    // write_attribute_value of 1 or 0; read as "1" or "0"
    PFG_VALUE_NUMBER,  // write_attribute_value of the decimal text
    PFG_VALUE_ENUM,    // write_attribute_enum of the decimal PGM_COMMON_XML_ENUM
};

// One parameter and the attribute it writes; a null name stands for the
// element's own text (written with write_string).
struct PFG_ATTRIBUTE_ROW
{
    PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param;
    const char* name;
    PFG_VALUE_KIND kind;
};
typedef std::span<const PFG_ATTRIBUTE_ROW> PFG_ATTRIBUTE_TABLE;

// Whether the text's number is a value of PGM_COMMON_XML_ENUM (0 to its
// last name); no other number may be held in that type.
bool pfg_is_enum_number(const std::string& text);
// write_attribute_enum of the text's number. A number past the names goes
// to the attribute as its decimal text, which is what the framework makes of
// it too (and refuses as no allowed name).
void pfg_write_enum(PGM_COMMON_XML_ELEMENT* element, const char* name, const std::string& text);

// The row of the parameter, null when the table has none.
const PFG_ATTRIBUTE_ROW* pfg_find_row(PFG_ATTRIBUTE_TABLE table, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);
void pfg_write_value(PGM_COMMON_XML_ELEMENT* element, const PFG_ATTRIBUTE_ROW& row, const std::string& text);
// The attribute's stored value (its schema default until written) as text.
std::string pfg_read_value(PGM_COMMON_XML_ELEMENT* element, const PFG_ATTRIBUTE_ROW& row);
// The pairs of the rows whose attribute the element holds (read from its
// file or written) at a value other than a new element's (fresh, of the
// same class): the settings a user gave it.
PFG_PARAM_LIST pfg_given_values(PGM_COMMON_XML_ELEMENT* element, PGM_COMMON_XML_ELEMENT* fresh,
                                PFG_ATTRIBUTE_TABLE table);
// Writes every pair that has a row, in list order; other pairs pass.
void pfg_apply_rows(PGM_COMMON_XML_ELEMENT* element, PFG_ATTRIBUTE_TABLE table, const PFG_PARAM_LIST& params);

// The same for groups that take no foreign parameter: each one writes the
// debug line "<unrecognized_text> <number>" and makes the result false,
// and the pairs after it are still written.
bool pfg_apply_all_rows(PGM_COMMON_XML_ELEMENT* element, PFG_ATTRIBUTE_TABLE table, const PFG_PARAM_LIST& params,
                        const char* unrecognized_text);

// The value of the last pair of the parameter; false when it has none.
bool pfg_last_value(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, std::string& value);
bool pfg_has_param(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);
// The first steps of every set and remove: an empty list or one without the
// key parameter (or with an empty last value of it) writes its debug line
// and gives false; else the key's last value.
bool pfg_key_given(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, std::string& value,
                   const char* empty_text, const char* missing_text);

// Files a new child under its parent where the project schema puts its kind
// (after its own kind, before the kinds that follow it); the parent owns it.
void pfg_add_child(PGM_COMMON_XML_ELEMENT* parent, PGM_COMMON_XML_ELEMENT* child);
// Takes the child out of its parent and deletes it with its subtree.
void pfg_delete_child(PGM_COMMON_XML_ELEMENT* parent, PGM_COMMON_XML_ELEMENT* child);

template <class CHILD>
CHILD* pfg_new_child(PGM_COMMON_XML_ELEMENT* parent)
{
    CHILD* child = new CHILD();
    pfg_add_child(parent, child);
    return child;
}

template <class ELEMENT>
ELEMENT* pfg_first(const std::vector<ELEMENT*>& list)
{
    return list.empty() ? nullptr : list.front();
}

// The first element of a typed child list, made and filed when there is none.
template <class ELEMENT>
ELEMENT* pfg_take_first(PGM_COMMON_XML_ELEMENT* parent, const std::vector<ELEMENT*>& list)
{
    ELEMENT* first = pfg_first(list);
    return first ? first : pfg_new_child<ELEMENT>(parent);
}

// The first element whose "id" is the text.
template <class ELEMENT>
ELEMENT* pfg_find_by_id(const std::vector<ELEMENT*>& list, const std::string& id)
{
    for (ELEMENT* element : list)
        if (element->attribute.id == id)
            return element;
    return nullptr;
}

// The element of the list with that "id", made and filed when there is none
// (its "id" is for the caller to write).
template <class ELEMENT>
ELEMENT* pfg_take_by_id(PGM_COMMON_XML_ELEMENT* parent, const std::vector<ELEMENT*>& list, const std::string& id)
{
    ELEMENT* element = pfg_find_by_id(list, id);
    return element ? element : pfg_new_child<ELEMENT>(parent);
}

// The first element whose own text is the text.
template <class ELEMENT>
ELEMENT* pfg_find_by_value(const std::vector<ELEMENT*>& list, const std::string& text)
{
    for (ELEMENT* element : list)
        if (element->value == text)
            return element;
    return nullptr;
}

// The typed list of the first container, empty without one.
template <class CONTAINER, class ITEM>
std::vector<ITEM*> pfg_items(const std::vector<CONTAINER*>& containers, std::vector<ITEM*> CONTAINER::*items)
{
    CONTAINER* container = pfg_first(containers);
    return container ? container->*items : std::vector<ITEM*>();
}

// Takes a container out of the project once the test says it holds nothing.
template <class CONTAINER>
void pfg_drop_if_empty(PGM_COMMON_XML_PFG_PFG* project, CONTAINER* container, bool empty)
{
    if (empty)
        pfg_delete_child(project, container);
}

inline void pfg_check_project(const PGM_COMMON_XML_PFG_PFG* project)
{
    PFG_CHECK(project != nullptr, "object");
}

// A path made absolute, the way bitstream paths are compared.
std::string pfg_full_path(const std::string& path);
// The first path of the bitstream whose absolute form is that of the text.
PGM_COMMON_XML_PFG_PATH* pfg_find_path(PGM_COMMON_XML_PFG_BITSTREAM* bitstream, const std::string& path);

#pragma GCC visibility pop
