// Element base, value descriptors, document dispatcher and writer of the XML
// framework (PGM_COMMON_XML_ELEMENT, PGM_COMMON_XML, PGM_COMMON_XML_UTIL).
#include "memtrack.h"

// Reads an XML document into a tree of typed elements, lets callers query and change the tree, and
// writes it back as text. parse_xml takes the rules registered for the file type, loads the
// document, and has walk_document create the elements and hang them under their parents with
// add_child. Elements and attributes pair a text with a typed target, and assign_xml_value turns
// the one into the other. A parent owns its children and keeps typed child lists in step through
// the hooks group_child and clear_childs. write_xml walks the same tree and writes the stored
// texts, not the targets.
static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

#include "pgm_common_xml_export.h"
#include "filepaths.h"
#include "pgm_common_report.h"
#include "pgm_common_xml_sax_loader.h"
#include "pgm_common_xml_text.h"
#include "pgm_common_xml_utf.h"

#include "filepaths.h"
#include "genutil.h"
#include "messaging.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>

XERCES_CPP_NAMESPACE_USE

namespace {

const char* const MODULE_TAG = "PGM_COMMON";
const char* const IF_CONTINUE = "__if_continue__";
const char* const IF_SKIP = "__if_skip__";
const char* const HIDDEN = "__hidden__";

// These are the names the base constructor gives every element; their descriptors have no target,
// so only their text is kept.
bool is_implicit_name(const std::string& name)
{
    return name == IF_CONTINUE || name == IF_SKIP || name == HIDDEN;
}

bool is_hex_type(PGM_XML_TYPE type)
{
    return type == PGM_XML_TYPE_HEX_DATA || type == PGM_XML_TYPE_STDHEX_DATA;
}

// The buffer belongs to the hex data and must come from new[]. The pointer is nulled, so a second
// call for the same target frees nothing.
void free_hex_target(PGM_XML_TYPE type, void* ptr)
{
    if (!is_hex_type(type) || !ptr)
        return;
    PGM_COMMON_XML_HEX_DATA* data = static_cast<PGM_COMMON_XML_HEX_DATA*>(ptr);
    delete[] data->data;
    data->data = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- descriptors

PGM_COMMON_XML_ATTRIBUTE_INFO::PGM_COMMON_XML_ATTRIBUTE_INFO(std::string name_, PGM_XML_TYPE type_,
                                                             PGM_XML_EXIST exist_, std::string default_string_,
                                                             std::string enum_string_, void* ptr_)
    : name(std::move(name_)), default_string(std::move(default_string_)), enum_string(std::move(enum_string_)),
      type(type_), exist(exist_), ptr(ptr_)
{
    PGM_COMMON_CHECK(name.size(), "name.size()");
    PGM_COMMON_CHECK(type < PGM_XML_TYPE_INVALID, "type < PGM_XML_TYPE_INVALID");
    PGM_COMMON_CHECK(exist < PGM_XML_EXIST_INVALID, "exist < PGM_XML_EXIST_INVALID");
    // The implicit attributes are strings, and assign_xml_value skips a string without a target;
    // any other attribute has to bring one.
    if (is_implicit_name(name))
        PGM_COMMON_CHECK(ptr == nullptr, "ptr == NULL");
    else
        PGM_COMMON_CHECK(ptr != nullptr, "ptr != NULL");
}

// ---------------------------------------------------------------- element base

PGM_COMMON_XML_ELEMENT::PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM class_type, PGM_COMMON_XML_ENUM subclass_type,
                                               PGM_XML_TYPE type, PGM_XML_EXIST exist, std::string default_string,
                                               std::string enum_string, void* ptr)
{
    info.class_type = class_type;
    info.subclass_type = subclass_type;
    info.default_string = std::move(default_string);
    info.enum_string = std::move(enum_string);
    info.type = type;
    info.exist = exist;
    info.ptr = ptr;
    PGM_COMMON_CHECK(class_type != PGM_COMMON_XML_ENUM__INVALID__ && class_type <= PGM_COMMON_XML_ENUM__MAX__,
                     "class_type != PGM_COMMON_XML_ENUM__INVALID__ && class_type <= PGM_COMMON_XML_ENUM__MAX__");
    PGM_COMMON_CHECK(type < PGM_XML_TYPE_INVALID, "type < PGM_XML_TYPE_INVALID");
    PGM_COMMON_CHECK(exist < PGM_XML_EXIST_INVALID, "exist < PGM_XML_EXIST_INVALID");
    // Room for the derived class's own attributes too: a load builds many
    // elements, and each growth of the list moves every descriptor.
    attribute_info.reserve(8);
    // They go in first, so indexes 0 to 2 belong to them and attributes appended later start at 3.
    for (const char* name : {IF_CONTINUE, IF_SKIP, HIDDEN})
        attribute_info.emplace_back(name, PGM_XML_TYPE_STRING, PGM_XML_EXIST_OPTIONAL, "", "", nullptr);
}

// Deleting an element deletes its whole subtree, so children must come from new. A child that is
// to live on must be taken out first with remove_child or ungroup_all_child.
PGM_COMMON_XML_ELEMENT::~PGM_COMMON_XML_ELEMENT()
{
    while (!childs.empty())
    {
        delete childs.back();
        childs.pop_back();
    }
    free_hex_target(info.type, info.ptr);
    for (PGM_COMMON_XML_ATTRIBUTE_INFO& attribute : attribute_info)
        free_hex_target(attribute.type, attribute.ptr);
}

// The base has no counts of its own to check and only passes the call down. An override must call
// this version or go through childs itself, or the levels below are not checked.
void PGM_COMMON_XML_ELEMENT::check_child_count()
{
    for (PGM_COMMON_XML_ELEMENT* child : childs)
        child->check_child_count();
}

// Hook for classes with typed child lists. An override empties those lists but must leave childs
// alone, because grouping calls this and then walks childs.
void PGM_COMMON_XML_ELEMENT::clear_childs()
{
}

// Hook that repeats one change at an end of childs in the typed lists. Callers pass true as the
// second argument for a removal and false for an insertion; the third is true for the back and
// false for the front.
void PGM_COMMON_XML_ELEMENT::group_child(PGM_COMMON_XML_ELEMENT*, bool, bool)
{
}

// Sets the targets to their defaults. The element text must still be empty, so this has to run
// before a value is read or written.
void PGM_COMMON_XML_ELEMENT::init_check()
{
    PGM_COMMON_XML::init_check(info, attribute_info);
}

// A null child is reported with an empty name, and the text is cut to 4095 characters.
void PGM_COMMON_XML_ELEMENT::report_unsupported_child(const PGM_COMMON_XML_ELEMENT* child, const char* module,
                                                      const char* file, int line) const
{
    std::string text = stl_sprintf("Element \"%s\" does not support child element \"%s\"",
                                   pgm_xml_sub_class_name(this).c_str(),
                                   child ? pgm_xml_sub_class_name(child).c_str() : "");
    MSG_INTERNAL_ERROR::report(text.substr(0, 4095).c_str(), module, file, line);
}

void PGM_COMMON_XML_ELEMENT::report_failed_condition(const char* condition, const char* module, const char* file,
                                                     int line)
{
    MSG_INTERNAL_ERROR::report(condition, module, file, line);
}

// ------------------------------------------------------------ identity and family

PGM_COMMON_XML_ELEMENT_LIST& PGM_COMMON_XML_ELEMENT::get_childs()
{
    return childs;
}

// The argument is ignored. A parent must have been set by add_child or set_parent before, as a
// null one fails the check.
PGM_COMMON_XML_ELEMENT* PGM_COMMON_XML_ELEMENT::get_parent(PGM_COMMON_XML_ELEMENT*)
{
    PGM_COMMON_CHECK(parent != nullptr, "parent != NULL");
    return parent;
}

void PGM_COMMON_XML_ELEMENT::set_parent(PGM_COMMON_XML_ELEMENT* p)
{
    PGM_COMMON_CHECK(p != nullptr, "p != NULL");
    parent = p;
}

PGM_COMMON_XML_ENUM PGM_COMMON_XML_ELEMENT::get_sub_class_type() const
{
    return info.subclass_type;
}

// ------------------------------------------------------------ attributes

std::vector<PGM_COMMON_XML_ATTRIBUTE_INFO>::iterator PGM_COMMON_XML_ELEMENT::find_attribute(const std::string& name)
{
    // The first descriptor with the name wins, and an unknown name fails the check, so callers use
    // the result without a test. The iterator is good only until attribute_info grows.
    auto i = std::find_if(attribute_info.begin(), attribute_info.end(),
                          [&name](const PGM_COMMON_XML_ATTRIBUTE_INFO& attribute) { return attribute.name == name; });
    PGM_COMMON_CHECK(i != attribute_info.end(), "i != attribute_info.end()");
    return i;
}

// Tests the stored text, not the target: an attribute that init_check merely gave its default
// counts as empty.
bool PGM_COMMON_XML_ELEMENT::is_attribute_empty(std::string name)
{
    return find_attribute(name)->string.empty();
}

// The index is also the slot that overwrite_attribute_string reads for this attribute.
DWORD PGM_COMMON_XML_ELEMENT::get_attribute_index(std::string name)
{
    return DWORD(find_attribute(name) - attribute_info.begin());
}

std::string PGM_COMMON_XML_ELEMENT::read_attribute_string(std::string name)
{
    return find_attribute(name)->string;
}

// The target of a typed read: the attribute must be of type (or of
// other_type) and have a target.
const void* PGM_COMMON_XML_ELEMENT::read_target(const std::string& name, PGM_XML_TYPE type, PGM_XML_TYPE other_type,
                                                const char* type_condition)
{
    auto i = find_attribute(name);
    // ptr is untyped, so the cast in each caller relies on this test; with another type it would
    // read the target as something it is not.
    PGM_COMMON_CHECK((*i).type == type || (*i).type == other_type, type_condition);
    PGM_COMMON_CHECK((*i).ptr != nullptr, "temp != NULL");
    return (*i).ptr;
}

bool PGM_COMMON_XML_ELEMENT::read_attribute_bool(std::string name)
{
    return *static_cast<const bool*>(
        read_target(name, PGM_XML_TYPE_BOOL, PGM_XML_TYPE_BOOL, "(*i).type == PGM_XML_TYPE_BOOL"));
}

BYTE PGM_COMMON_XML_ELEMENT::read_attribute_xml_bool(std::string name)
{
    return *static_cast<const BYTE*>(read_target(name, PGM_XML_TYPE_PGM_XML_BOOL, PGM_XML_TYPE_PGM_XML_BOOL,
                                                 "(*i).type == PGM_XML_TYPE_PGM_XML_BOOL"));
}

// A signed target comes back as its bit pattern: an int of -1 is returned as 4294967295, and the
// caller has to cast it back.
DWORD PGM_COMMON_XML_ELEMENT::read_attribute_value(std::string name)
{
    return *static_cast<const DWORD*>(
        read_target(name, PGM_XML_TYPE_INTEGER, PGM_XML_TYPE_DWORD, "(*i).type == PGM_XML_TYPE_DWORD"));
}

PGM_COMMON_XML_ENUM PGM_COMMON_XML_ELEMENT::read_attribute_enum(std::string name)
{
    return PGM_COMMON_XML_ENUM(*static_cast<const DWORD*>(
        read_target(name, PGM_XML_TYPE_DWORD, PGM_XML_TYPE_DWORD, "(*i).type == PGM_XML_TYPE_DWORD")));
}

// ------------------------------------------------------------ writing

// Signed targets keep their sign; every other value is written unsigned, so
// 2^31 and above never come out negative.
std::string PGM_COMMON_XML_ELEMENT::value_text(DWORD value, PGM_XML_TYPE type) const
{
    // For 0xFFFFFFFF a signed target gets "-1" and any other gets "4294967295".
    return type == PGM_XML_TYPE_INTEGER ? stl_sprintf("%d", int(value)) : stl_sprintf("%u", value);
}

// A text is kept only once its value was taken, so a refused text is never
// written by a later save; nor is one that no XML document can hold.
void PGM_COMMON_XML_ELEMENT::write_element_text(std::string text)
{
    // An element without a target, or one that must not have a value, refuses every text, even an
    // empty one.
    PGM_COMMON_CHECK(info.ptr != nullptr && info.exist != PGM_XML_EXIST_MUST_NOT,
                     "info.ptr != NULL && info.exist != PGM_XML_EXIST_MUST_NOT");
    PGM_COMMON_CHECK(pgm_xml_is_storable_text(text), "the text holds no control character");
    PGM_COMMON_XML::assign_xml_value(info.ptr, info.type, info.exist, text, info.enum_string, false);
    info.string = std::move(text);
}

void PGM_COMMON_XML_ELEMENT::write_attribute_text(const std::string& name, std::string text)
{
    auto i = find_attribute(name);
    PGM_COMMON_CHECK(pgm_xml_is_storable_text(text), "the text holds no control character");
    // forced is true here, so an empty text is taken as a value too: a string target becomes empty
    // and a hex target loses its buffer. For an implicit attribute the call does nothing and only
    // the text below is stored.
    PGM_COMMON_XML::assign_xml_value(i->ptr, i->type, i->exist, text, i->enum_string, true);
    i->string = std::move(text);
}

void PGM_COMMON_XML_ELEMENT::write_string(std::string text)
{
    write_element_text(text);
}

void PGM_COMMON_XML_ELEMENT::write_value(DWORD value)
{
    write_element_text(value_text(value, info.type));
}

void PGM_COMMON_XML_ELEMENT::write_enum(PGM_COMMON_XML_ENUM e)
{
    write_element_text(pgm_xml_enum_name(e));
}

void PGM_COMMON_XML_ELEMENT::write_attribute_string(std::string name, std::string text)
{
    write_attribute_text(name, text);
}

void PGM_COMMON_XML_ELEMENT::write_attribute_value(std::string name, DWORD value)
{
    // This lookup is only for the type, which decides about the sign; write_attribute_text finds
    // the descriptor again to store the text.
    write_attribute_text(name, value_text(value, find_attribute(name)->type));
}

void PGM_COMMON_XML_ELEMENT::write_attribute_enum(std::string name, PGM_COMMON_XML_ENUM e)
{
    // The lookup is made for its check alone: an unknown name fails even when e is the invalid
    // value, for which nothing is written.
    find_attribute(name);
    if (e != PGM_COMMON_XML_ENUM__INVALID__)
        write_attribute_text(name, pgm_xml_enum_name(e));
}

// ------------------------------------------------------------ children

void PGM_COMMON_XML_ELEMENT::add_child(PGM_COMMON_XML_ELEMENT* child, PGM_COMMON_XML_ELEMENT* reference)
{
    PGM_COMMON_CHECK(child != nullptr, "e != NULL");
    if (!reference)
    {
        // From here on this element owns the child. The parent is set before group_child runs, so
        // an override can already call get_parent on the child.
        childs.push_back(child);
        child->set_parent(this);
        group_child(child, false, true);
        return;
    }
    auto at = std::find(childs.begin(), childs.end(), reference);
    PGM_COMMON_CHECK(at != childs.end(), "found");
    // The position is compared before the insert, because inserting can invalidate the iterator.
    const bool front = at == childs.begin();
    // The child goes in front of reference: with childs [A, C] and reference C, adding B gives [A,
    // B, C].
    childs.insert(at, child);
    child->set_parent(this);
    // group_child can only report a change at an end, so a child placed in the middle needs the
    // typed lists rebuilt by grouping.
    if (front)
        group_child(child, false, false);
    else
        grouping();
}

void PGM_COMMON_XML_ELEMENT::remove_child(PGM_COMMON_XML_ELEMENT* child, bool delete_child)
{
    PGM_COMMON_CHECK(child != nullptr, "e != NULL");
    PGM_COMMON_CHECK(childs.size(), "childs.size()");
    // An only child is both front and back and takes this first path.
    if (childs.front() == child)
    {
        childs.erase(childs.begin());
        group_child(child, true, false);
    }
    else if (childs.back() == child)
    {
        childs.pop_back();
        group_child(child, true, true);
    }
    else
    {
        // A pointer that is not a child fails the check before anything has changed. A removal
        // from the middle needs a full rebuild, just as an insertion there does.
        auto at = std::find(childs.begin(), childs.end(), child);
        PGM_COMMON_CHECK(at != childs.end(), "front || back || found");
        childs.erase(at);
        grouping();
    }
    // The delete comes last because group_child still gets the pointer. Without delete_child the
    // caller owns the child from here on.
    if (delete_child)
        delete child;
}

// Moves the elements of list behind any children already here and leaves list empty: childs [A]
// and list [B, C] become [A, B, C] and [].
void PGM_COMMON_XML_ELEMENT::set_childs(PGM_COMMON_XML_ELEMENT_LIST& list)
{
    const bool had_children = !childs.empty();
    // This empties the typed lists only; childs keeps its entries, which is why had_children
    // matters further down.
    clear_childs();
    while (!list.empty())
    {
        // Taken off the list first: once add_child has it, this element owns it.
        PGM_COMMON_XML_ELEMENT* element = list.front();
        list.erase(list.begin());
        add_child(element, nullptr);
    }
    // The typed lists must hold the children kept from before as well.
    if (had_children)
        grouping();
}

// Rebuilds the typed lists from childs, whose order they then follow. Each child is reported as
// added at the back, since the lists were emptied first.
void PGM_COMMON_XML_ELEMENT::grouping()
{
    clear_childs();
    for (PGM_COMMON_XML_ELEMENT* child : childs)
        group_child(child, false, true);
}

// Takes the subtree apart from the bottom up without deleting anything. Afterwards no element in
// it owns another, so the caller must already hold a pointer to each one it still wants to use or
// free.
void PGM_COMMON_XML_ELEMENT::ungroup_all_child()
{
    while (!childs.empty())
    {
        childs.back()->ungroup_all_child();
        remove_child(childs.back(), false);
    }
}

// The result is a new list in child order, but the elements in it still belong to this element.
// The invalid value is refused here, while get_child_count and get_element take it to mean all
// children.
PGM_COMMON_XML_ELEMENT_LIST PGM_COMMON_XML_ELEMENT::get_childs(PGM_COMMON_XML_ENUM e, bool by_sub_class)
{
    PGM_COMMON_CHECK(e != PGM_COMMON_XML_ENUM__INVALID__, "e != PGM_COMMON_XML_ENUM__INVALID__");
    PGM_COMMON_XML_ELEMENT_LIST list;
    for (PGM_COMMON_XML_ELEMENT* child : childs)
        if ((by_sub_class ? child->info.subclass_type : child->info.class_type) == e)
            list.push_back(child);
    return list;
}

DWORD PGM_COMMON_XML_ELEMENT::get_child_count(PGM_COMMON_XML_ENUM e, bool by_sub_class)
{
    // The invalid value has to be handled before get_childs, which would fail on it.
    if (e == PGM_COMMON_XML_ENUM__INVALID__)
        return DWORD(childs.size());
    return DWORD(get_childs(e, by_sub_class).size());
}

// index counts among the matching children only: with children of types [X, Y, X] and e naming X,
// index 1 is the third child.
PGM_COMMON_XML_ELEMENT* PGM_COMMON_XML_ELEMENT::get_element(PGM_COMMON_XML_ENUM e, DWORD index, bool by_sub_class)
{
    if (e == PGM_COMMON_XML_ENUM__INVALID__)
    {
        PGM_COMMON_CHECK(index < DWORD(childs.size()), "index < DWORD(childs.size())");
        return childs[index];
    }
    PGM_COMMON_XML_ELEMENT_LIST subchilds = get_childs(e, by_sub_class);
    PGM_COMMON_CHECK(index < DWORD(subchilds.size()), "index < DWORD(subchilds.size())");
    return subchilds[index];
}

// Passes as soon as one range fits the number of children of class type e; an empty list of ranges
// fits nothing and fails. {{0}, {2, 4}} accepts 0, 2, 3 and 4, and with one child the failure text
// lists "0, 2 - 4".
void PGM_COMMON_XML_ELEMENT::check_count(PGM_COMMON_XML_ENUM e, PGM_COMMON_XML_RANGES ranges)
{
    const DWORD count = DWORD(get_childs(e, false).size());
    std::string expected;
    for (const std::vector<DWORD>& range : ranges)
    {
        PGM_COMMON_CHECK(range.size() == 1 || range.size() == 2, "range.size() == 1 || range.size() == 2");
        std::string part;
        bool match;
        if (range.size() == 1)
        {
            // A lone DWORD(-1) asks for one child or more. It has no meaning as a bound, so the
            // two-number form refuses it.
            const bool at_least_one = range[0] == DWORD(-1);
            part = at_least_one ? std::string("infinity") : stl_sprintf("%u", range[0]);
            match = at_least_one ? count != 0 : count == range[0];
        }
        else
        {
            PGM_COMMON_CHECK(range[0] != DWORD(-1) && range[1] != DWORD(-1), "range.at(0) != -1 && range.at(1) != -1");
            // The bounds must differ; a fixed count is given as a single number instead.
            PGM_COMMON_CHECK(range[0] < range[1], "range.at(0) < range.at(1)");
            part = stl_sprintf("%u - %u", range[0], range[1]);
            match = range[0] <= count && count <= range[1];
        }
        expected = expected.empty() ? part : expected + ", " + part;
        if (match)
            return;
    }
    PGM_COMMON_FAIL_FORMAT("Element %s has invalid %s child count, expected invalid range is \"%s\" but found %u",
                           pgm_xml_sub_class_name(this).c_str(), pgm_xml_enum_name(e).c_str(), expected.c_str(),
                           count);
}

// ---------------------------------------------------------------- values

void PGM_COMMON_XML::assign_xml_value(void* ptr, PGM_XML_TYPE type, PGM_XML_EXIST, std::string string,
                                      std::string enum_string, bool forced)
{
    // forced decides what an empty text does: with false the target keeps its value, with true the
    // empty text is converted or clears the target. The unnamed exist argument has no influence.
    PGM_COMMON_CHECK(type != PGM_XML_TYPE_NONE && type < PGM_XML_TYPE_INVALID,
                     "type != PGM_XML_TYPE_NONE && type < PGM_XML_TYPE_INVALID");
    // Text-only values and strings without a target, such as the implicit attributes, have nothing
    // to convert. This return must stay ahead of the null check below.
    if (type == PGM_XML_TYPE_TEXT_ONLY || (type == PGM_XML_TYPE_STRING && ptr == nullptr))
        return;
    PGM_COMMON_CHECK(ptr != nullptr, "ptr != NULL");
    // The listed name of the invalid enum stores 0 directly, without going through
    // convert_string_to_enum, but only when forced.
    if (type == PGM_XML_TYPE_ENUM && forced && string == PGM_COMMON_XML_ENUM_STRING[PGM_COMMON_XML_ENUM__INVALID__])
    {
        *static_cast<DWORD*>(ptr) = 0;
        return;
    }
    if (is_hex_type(type))
    {
        PGM_COMMON_XML_HEX_DATA& data = *static_cast<PGM_COMMON_XML_HEX_DATA*>(ptr);
        if (!string.empty())
            type == PGM_XML_TYPE_HEX_DATA ? PGM_COMMON_XML_HELPER::get_hex_data(data, string)
                                          : PGM_COMMON_XML_HELPER::get_stdhex_data(data, string);
        else if (forced)
        {
            // Pointer and size are reset together, so they never describe a buffer that is gone.
            delete[] data.data;
            data.data = nullptr;
            data.size = 0;
        }
        return;
    }
    // This test stands after the hex branch because hex targets treat an empty text in their own
    // way.
    if (!forced && string.empty())
        return;
    switch (type)
    {
    case PGM_XML_TYPE_BOOL:
        *static_cast<bool*>(ptr) = PGM_COMMON_XML_HELPER::get_boolean(string);
        break;
    case PGM_XML_TYPE_PGM_XML_BOOL:
        *static_cast<BYTE*>(ptr) = PGM_COMMON_XML_HELPER::get_pgm_xml_boolean(string);
        break;
    case PGM_XML_TYPE_INTEGER:
        *static_cast<int*>(ptr) = PGM_COMMON::convert_string_to_integer(string, false, nullptr, nullptr, false);
        break;
    case PGM_XML_TYPE_DWORD:
        *static_cast<DWORD*>(ptr) = PGM_COMMON::convert_string_to_special_dword(string, "<<", false, nullptr);
        break;
    case PGM_XML_TYPE_STRING:
        *static_cast<std::string*>(ptr) = string;
        break;
    case PGM_XML_TYPE_CPP_STRING:
        *static_cast<std::string*>(ptr) = PGM_COMMON_XML_HELPER::check_cpp_string(string);
        break;
    // The value is stored through a DWORD pointer, so the variable behind an enum target must have
    // that size.
    case PGM_XML_TYPE_ENUM:
        *static_cast<DWORD*>(ptr) = PGM_COMMON_XML_HELPER::convert_string_to_enum(string, enum_string, '|');
        break;
    default:
        break;
    }
}

// info is a copy, which is enough because the targets are reached through ptr. Defaults go into
// the targets and never into the stored texts, so a later save does not write them out.
void PGM_COMMON_XML::init_check(PGM_COMMON_XML_INFO info, std::vector<PGM_COMMON_XML_ATTRIBUTE_INFO>& attribute_info)
{
    PGM_COMMON_CHECK(info.string.size() == 0, "info.string.size() == 0");
    // With forced set, an empty default goes to the conversion too, instead of leaving the target
    // as it was.
    if (info.type != PGM_XML_TYPE_NONE)
        assign_xml_value(info.ptr, info.type, info.exist, info.default_string, info.enum_string, true);
    else
    {
        // An element of type none is a plain container with no default, no value and no target.
        // write_xml_element relies on the null target when such an element has children.
        PGM_COMMON_CHECK(info.default_string.size() == 0, "info.default_string.size() == 0");
        PGM_COMMON_CHECK(info.exist == PGM_XML_EXIST_MUST_NOT, "info.exist == PGM_XML_EXIST_MUST_NOT");
        PGM_COMMON_CHECK(info.ptr == nullptr, "info.ptr == NULL");
    }
    for (const PGM_COMMON_XML_ATTRIBUTE_INFO& attribute : attribute_info)
        assign_xml_value(attribute.ptr, attribute.type, attribute.exist, attribute.default_string,
                         attribute.enum_string, true);
}

// A value of 2 stands for the default: 2 with default true gives true, while 0 gives false and 1
// gives true whatever the default is.
bool PGM_COMMON_XML::get_final_booloean(BYTE value, bool default_value)
{
    return value == 2 ? default_value : value != 0;
}

// Searches the name table from the start, and the first equal name wins. An unknown name gives the
// invalid value, or fails when must_exist is set.
PGM_COMMON_XML_ENUM PGM_COMMON_XML_UTIL::convert_string_to_enum(std::string name, bool must_exist)
{
    PGM_COMMON_XML_ENUM xml_enum = PGM_COMMON_XML_ENUM__INVALID__;
    for (size_t i = 0; i < PGM_COMMON_XML_ENUM_STRING.size(); ++i)
        if (PGM_COMMON_XML_ENUM_STRING[i] == name)
        {
            xml_enum = PGM_COMMON_XML_ENUM(i);
            break;
        }
    if (must_exist)
        PGM_COMMON_CHECK(xml_enum != PGM_COMMON_XML_ENUM__INVALID__, "xml_enum != PGM_COMMON_XML_ENUM__INVALID__");
    return xml_enum;
}

std::string PGM_COMMON_XML_UTIL::convert_dword_to_string(DWORD value)
{
    return stl_sprintf("%u", value);
}

// ---------------------------------------------------------------- document kinds

namespace {

// Filled by the kinds' registrars while the library loads; constant-
// initialised, so a registrar of any unit finds it ready.
const PGM_COMMON_XML_DOCUMENT_KIND* g_document_kinds[PGM_COMMON_XML_FILE_MAX] = {};

// Reports the source file and line stored in the kind, not those of this function.
[[noreturn]] void kind_failed(const PGM_COMMON_XML_DOCUMENT_KIND* kind, const char* condition)
{
    MSG_INTERNAL_ERROR::report(condition, MODULE_TAG, kind->source_file, kind->source_line);
}

// Rules are tried in table order and the first match wins, so a narrow rule must stand before a
// wider one that also covers it. Null means the pair is not allowed.
const PGM_COMMON_XML_ELEMENT_RULE* find_rule(const PGM_COMMON_XML_DOCUMENT_KIND* kind, const std::string& parent,
                                             const std::string& child)
{
    for (size_t i = 0; i < kind->rule_count; ++i)
    {
        const PGM_COMMON_XML_ELEMENT_RULE& rule = kind->rules[i];
        if (PGM_COMMON_XML_HELPER::match_element_name(parent, rule.parent) &&
            PGM_COMMON_XML_HELPER::match_element_name(child, rule.child))
            return &rule;
    }
    return nullptr;
}

// The element rule and the sub-class type of each name, looked up once per
// load: a document repeats a few names many times.
class KIND_LOOKUP
{
public:
    KIND_LOOKUP(const PGM_COMMON_XML_DOCUMENT_KIND* kind, const PGM_COMMON_XML_DOCUMENT& document)
        : m_kind(kind), m_document(document)
    {
    }

    const PGM_COMMON_XML_ELEMENT_RULE* rule(uint32_t parent, uint32_t child)
    {
        // The parent's id fills the upper 32 bits, so the pair keeps its order: ids 3 and 5 give
        // 0x300000005, ids 5 and 3 give 0x500000003. The cast comes before the shift, as a 32-bit
        // value could not hold the result.
        const uint64_t key = uint64_t(m_document.name_id(parent)) << 32 | m_document.name_id(child);
        auto found = m_rules.find(key);
        // A pair without a rule is stored as null too, so a hit is told by the iterator and not by
        // the pointer.
        if (found == m_rules.end())
            found = m_rules.emplace(key, find_rule(m_kind, m_document.name(parent), m_document.name(child))).first;
        return found->second;
    }

    // The name is upper-cased for the lookup, and write_xml_element lower-cases it again on the
    // way out.
    PGM_COMMON_XML_ENUM sub_class_type(uint32_t node)
    {
        auto found = m_types.find(m_document.name_id(node));
        if (found == m_types.end())
            found = m_types
                        .emplace(m_document.name_id(node),
                                 PGM_COMMON_XML_HELPER::convert_string_to_enum(stl_toupper(m_document.name(node))))
                        .first;
        return found->second;
    }

private:
    const PGM_COMMON_XML_DOCUMENT_KIND* m_kind;
    // Only a reference is kept, so the document must outlive the lookup.
    const PGM_COMMON_XML_DOCUMENT& m_document;
    std::unordered_map<uint64_t, const PGM_COMMON_XML_ELEMENT_RULE*> m_rules;
    std::unordered_map<uint32_t, PGM_COMMON_XML_ENUM> m_types;
};

// Builds the children of the document element into root, depth first in
// document order: each element is read and appended before its own children.
void walk_document(const PGM_COMMON_XML_DOCUMENT_KIND* kind, const PGM_COMMON_XML_DOCUMENT& document,
                   PGM_COMMON_XML_ELEMENT* root)
{
    // parent_node, parent_element and child_node are the current position, and the three stacks
    // hold the positions to return to. They must be pushed and popped together. Since the stacks
    // are vectors, the depth of the document does not use up the call stack here.
    const uint32_t NONE = PGM_COMMON_XML_DOCUMENT::NONE;
    KIND_LOOKUP lookup(kind, document);
    uint32_t parent_node = document.root();
    uint32_t child_node = document.first_child(parent_node);
    PGM_COMMON_XML_ELEMENT* parent_element = root;
    std::vector<uint32_t> parent_nodes;
    std::vector<uint32_t> child_nodes;
    std::vector<PGM_COMMON_XML_ELEMENT*> elements;
    std::vector<PGM_COMMON_XML_DOCUMENT::ATTRIBUTE> attributes;
    while (true)
    {
        // Climbs until a level has a next sibling, possibly over several levels. With A holding
        // only B, and C after A: once B is done, the first round returns to A and finds nothing
        // after B, the second returns to the root and finds C.
        while (child_node == NONE && !parent_nodes.empty())
        {
            parent_node = parent_nodes.back();
            parent_nodes.pop_back();
            child_node = document.next_sibling(child_nodes.back());
            child_nodes.pop_back();
            parent_element = elements.back();
            elements.pop_back();
        }
        // No child after the climb means the stacks are empty too, so the whole document has been
        // walked.
        if (child_node == NONE)
            break;
        const PGM_COMMON_XML_DOCUMENT::KIND node_kind = document.kind(child_node);
        // Text and comment nodes get no element; the text of an element is fetched through
        // document.value instead.
        if (node_kind == PGM_COMMON_XML_DOCUMENT::TEXT || node_kind == PGM_COMMON_XML_DOCUMENT::COMMENT)
        {
            child_node = document.next_sibling(child_node);
            continue;
        }
        // The rule depends on the names of the child and its direct parent only, not on anything
        // higher up.
        const PGM_COMMON_XML_ELEMENT_RULE* rule = lookup.rule(parent_node, child_node);
        if (!rule)
        {
            std::string text = stl_sprintf("Parent element \"%s\" does not support \"%s\" element",
                                           document.name(parent_node).c_str(), document.name(child_node).c_str());
            kind_failed(kind, text.substr(0, 4095).c_str());
        }
        // The unique_ptr frees the element if reading its attributes or value throws. It lets go
        // just before add_child, because from then on the parent is the owner.
        std::unique_ptr<PGM_COMMON_XML_ELEMENT> element(rule->create(lookup.sub_class_type(child_node)));
        // Only elements carry attributes and a value.
        if (node_kind == PGM_COMMON_XML_DOCUMENT::ELEMENT)
        {
            document.attributes(child_node, attributes);
            pgm_xml_read_attributes(element.get(), &attributes);
        }
        else
            pgm_xml_read_attributes(element.get(), nullptr);
        pgm_xml_read_value(element.get(), document.value(child_node));
        PGM_COMMON_XML_ELEMENT* built = element.release();
        parent_element->add_child(built, nullptr);

        // Saves the way back, then steps down into the new element. If that one has no children,
        // the next round climbs straight back up.
        parent_nodes.push_back(parent_node);
        child_nodes.push_back(child_node);
        elements.push_back(parent_element);
        parent_node = child_node;
        parent_element = built;
        child_node = document.first_child(parent_node);
    }
}

}  // namespace

PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR::PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR(PGM_COMMON_XML_FILE_ENUM kind,
                                                                               const PGM_COMMON_XML_DOCUMENT_KIND* rules)
    : m_kind(kind), m_previous(nullptr)
{
    PGM_COMMON_CHECK(kind >= 0 && kind < PGM_COMMON_XML_FILE_MAX, "Unsupported XML file type");
    PGM_COMMON_CHECK(rules != nullptr && rules->create_root != nullptr, "rules != NULL && rules->create_root != NULL");
    // The entry found here is remembered, so a later registration hides an earlier one. Only the
    // pointer to the rules is stored, so they must live as long as the registrar.
    m_previous = g_document_kinds[kind];
    g_document_kinds[kind] = rules;
}

PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR::~PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR()
{
    // Puts the earlier entry back. Several registrars of one kind must therefore be destroyed in
    // the reverse order of their construction.
    g_document_kinds[m_kind] = m_previous;
}

// The caller owns the returned root, and deleting it frees the whole tree. With an empty xsd_file
// the schema check is left out.
PGM_COMMON_XML_ELEMENT* PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_ENUM kind_number, std::string xml_file,
                                                  std::string xsd_file, bool scrambled,
                                                  std::string continue_conditions, std::string skip_conditions,
                                                  std::string replacements)
{
    PGM_COMMON_CHECK(int(kind_number) >= 0 && kind_number < PGM_COMMON_XML_FILE_MAX, "Unsupported XML file type");
    const PGM_COMMON_XML_DOCUMENT_KIND* kind = g_document_kinds[kind_number];
    // The number can be in range and still have a null entry, when no registrar has filled it.
    if (!kind)
        PGM_COMMON_FAIL_FORMAT("No element classes are built in for XML file type %d", int(kind_number));

    std::unique_ptr<PGM_COMMON_XML_SAX_LOADER> loader(new PGM_COMMON_XML_SAX_LOADER);
    loader->load(xml_file.c_str(), scrambled, replacements);
    // Both states are tested before the document is used, so a load that failed never reaches the
    // walk.
    if (!loader->started())
        kind_failed(kind, "xml != NULL");
    if (loader->failed())
        kind_failed(kind, "Error during XML parsing");
    const PGM_COMMON_XML_DOCUMENT& document = loader->document();
    if (document.root() == PGM_COMMON_XML_DOCUMENT::NONE)
        kind_failed(kind, "Unable to read the XML file");

    // The document element's own name is not compared with the kind's root.
    std::unique_ptr<PGM_COMMON_XML_ELEMENT> root(kind->create_root());
    // The document element is handled here because walk_document starts with its children. Its
    // attributes are read, but no value is.
    std::vector<PGM_COMMON_XML_DOCUMENT::ATTRIBUTE> attributes;
    document.attributes(document.root(), attributes);
    pgm_xml_read_attributes(root.get(), &attributes);
    walk_document(kind, document, root.get());
    // The parsed document is freed as soon as the tree is built. The document reference points
    // into loader and must not be used after this line.
    loader.reset();

    // This comes first because the child counts and the schema are checked on the tree as this
    // call leaves it.
    PGM_COMMON_XML_HELPER::update_if_condition(root.get(), continue_conditions, skip_conditions);
    root->check_child_count();
    if (!xsd_file.empty())
        PGM_COMMON_XML_HELPER::check_xsd(root.get(), xsd_file.c_str(), PGM_COMMON::get_filename(xml_file));
    return root.release();
}

// ---------------------------------------------------------------- writer

std::string PGM_COMMON_XML::get_xml_string(std::string string)
{
    // Each character is looked at once, so the & of an inserted entity is not escaped again: "R&D"
    // becomes "R&amp;D".
    std::string text;
    text.reserve(string.size());
    for (char c : string)
        switch (c)
        {
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '&': text += "&amp;"; break;
        case '\'': text += "&apos;"; break;
        case '"': text += "&quot;"; break;
        case '\r': text += "&#13;"; break;  // a reader would turn a bare one into a line end
        default: text += c; break;
        }
    return text;
}

std::string PGM_COMMON_XML::get_attribute_string(PGM_COMMON_XML_ELEMENT* element, bool omit_if_continue,
                                                 bool omit_if_skip, bool omit_hidden)
{
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    std::string text;
    for (const PGM_COMMON_XML_ATTRIBUTE_INFO& attribute : element->attribute_info)
    {
        // Each omit flag drops one of the implicit attributes and has no effect on the others.
        if ((omit_if_continue && attribute.name == IF_CONTINUE) || (omit_if_skip && attribute.name == IF_SKIP) ||
            (omit_hidden && attribute.name == HIDDEN))
            continue;
        // An attribute that must exist is written even with an empty text, an optional one only
        // when it has a text, and one with any other setting is left out.
        const bool written = attribute.exist == PGM_XML_EXIST_MUST ||
                             (attribute.exist == PGM_XML_EXIST_OPTIONAL && !attribute.string.empty());
        if (written)
            text += " " + attribute.name + "=\"" + pgm_xml_attribute_value_text(attribute.string) + "\"";
    }
    return text;
}

// attribute_values must hold one entry for each descriptor, in the order of attribute_info and
// with the implicit attributes included. The array carries no size, so a shorter one would be read
// past its end.
void PGM_COMMON_XML::overwrite_attribute_string(PGM_COMMON_XML_ELEMENT* element, const std::string* attribute_values)
{
    PGM_COMMON_CHECK(element != nullptr && element->attribute_info.size() != 0 && attribute_values != nullptr,
                     "element != NULL && element->attribute_info.size() != 0 && attribute_values != NULL");
    for (size_t i = 0; i < element->attribute_info.size(); ++i)
    {
        // An empty entry leaves the attribute as it is, so this function cannot be used to clear
        // one.
        if (attribute_values[i].empty())
            continue;
        PGM_COMMON_XML_ATTRIBUTE_INFO& attribute = element->attribute_info[i];
        // Since forced is false, the name of the invalid enum is converted like any other name
        // instead of storing 0.
        assign_xml_value(attribute.ptr, attribute.type, attribute.exist, attribute_values[i], attribute.enum_string,
                         false);
        // The text follows the target, so what is written is what was set.
        attribute.string = attribute_values[i];
    }
}

// indent is passed by value, so the spaces added for the children do not reach the caller. Text is
// appended to xml, and what it already holds stays.
void PGM_COMMON_XML::write_xml_element(PGM_COMMON_XML_ELEMENT* element, std::string& xml, std::string indent,
                                       bool omit_if_continue, bool omit_if_skip, bool omit_hidden)
{
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    const std::string name = stl_tolower(pgm_xml_sub_class_name(element));
    const std::string attributes = get_attribute_string(element, omit_if_continue, omit_if_skip, omit_hidden);
    if (element->childs.empty())
    {
        // An element without a target cannot hold a text and gets the short form. One with a
        // target gets a start and an end tag even when its text is empty.
        if (element->info.ptr == nullptr)
            xml += indent + "<" + name + attributes + "/>\n";
        else
            xml += indent + "<" + name + attributes + ">" + get_xml_string(element->info.string) + "</" + name +
                   ">\n";
        return;
    }
    // An element has either children or a value; one with both is refused here, as its text would
    // otherwise be lost without notice.
    PGM_COMMON_CHECK(element->info.ptr == nullptr, "element->info.ptr == NULL");
    xml += indent + "<" + name + attributes + ">\n";
    indent += "    ";
    for (size_t i = 0; i < element->childs.size(); ++i)
        write_xml_element(element->childs[i], xml, indent, omit_if_continue, omit_if_skip, omit_hidden);
    // Takes back the four spaces so that the end tag lines up with its start tag.
    indent.erase(0, std::min<size_t>(4, indent.size()));
    xml += indent + "</" + name + ">\n";
}

void PGM_COMMON_XML::write_xml(PGM_COMMON_XML_ELEMENT* element, std::string file_path)
{
    PGM_COMMON::create_folder(file_path);
    std::string xml;
    // The whole text is built before the output is opened, so a failed check in the tree comes
    // before any writing.
    write_xml_element(element, xml, "", false, false, false);
    PGM_COMMON_CHECK(xml.size() > 0, "xml.size() > 0");

    // The text goes to temp first and replaces file_path only with commit, so commit must be the
    // last step.
    FIO_REPLACING_FILE temp(file_path);
    PGM_COMMON_CHECK(temp.out() != nullptr, "out != NULL");
    PGM_COMMON_CHECK(temp.write(xml), "fputs(xml.c_str(), out) >= 0");
    PGM_COMMON_CHECK(temp.commit(), "the whole file replaced file_path");
}

void PGM_COMMON_XML::check_xsd(std::string xml_file, std::string xsd_file, std::string& errors,
                               std::string& warnings)
{
    // Each call assigns just one of errors and warnings, and the other keeps what the caller
    // passed in. When the handler has flagged an error its message goes to errors; otherwise, if
    // there is a document, the message goes to warnings.
    std::unique_ptr<PGM_COMMON_XML_PARSER_DOM> dom(new PGM_COMMON_XML_PARSER_DOM);
    DOMDocument* doc = dom->loadconfig(xml_file.c_str(), xsd_file.c_str(), false, "", true);
    PGM_COMMON_CHECK(dom->get_error_handler() != nullptr, "dom->get_error_handler() != NULL");
    // A text the parser gives up on before its first element (a broken XML
    // declaration) leaves no document: that is the file's fault, not ours.
    if (doc == nullptr && !dom->get_error_handler()->m_error)
        errors = "The file holds no XML document.";
    else if (dom->get_error_handler()->m_error)
        errors = dom->get_error_handler()->m_message;
    else
        warnings = dom->get_error_handler()->m_message;
}
