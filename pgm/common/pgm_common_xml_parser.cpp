// Attribute, value and condition helpers of the XML framework, and the
// converters of value texts (PGM_COMMON_XML_HELPER).
#include "memtrack.h"

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

#include "pgm_common_xml_export.h"
#include "pgm_common_report.h"
#include "pgm_common_xml_sax_loader.h"
#include "pgm_common_xml_text.h"
#include "pgm_common_xml_utf.h"

#include <xercesc/dom/DOM.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_USE

namespace {

// The index is the fixed position in attribute_info. An element that declares attributes must hold
// these three first and in this order, since the code below takes position 0 as the continue
// condition and position 1 as the skip condition without a search.
const char* const IMPLICIT_NAMES[3] = {"__if_continue__", "__if_skip__", "__hidden__"};

// The size test comes first, so a list that is too short gives false instead of a read past its
// end. A null ptr is part of the rule: an implicit attribute has no target variable, and its text
// is read from its string.
bool is_implicit_at(const PGM_COMMON_XML_ELEMENT* element, size_t position)
{
    return element->attribute_info.size() > position &&
           element->attribute_info[position].name == IMPLICIT_NAMES[position] &&
           element->attribute_info[position].ptr == nullptr;
}

// The value text of the attribute at position when it bears that implicit name.
std::string implicit_text(const PGM_COMMON_XML_ELEMENT* element, size_t position)
{
    // An element that declares no attributes ends up with an empty text here, which the condition
    // code takes as "no condition".
    if (element->attribute_info.size() > position && element->attribute_info[position].name == IMPLICIT_NAMES[position])
        return element->attribute_info[position].string;
    return std::string();
}

bool has_attribute(const std::vector<PGM_COMMON_XML_DOCUMENT::ATTRIBUTE>& attributes, const std::string& name)
{
    for (const PGM_COMMON_XML_DOCUMENT::ATTRIBUTE& attribute : attributes)
        if (attribute.name == name)
            return true;
    return false;
}

bool is_boolean_true(const std::string& string)
{
    // The spellings are exact: "on" or "TRUE" is neither true nor false here, and get_boolean then
    // fails its check.
    return string == "ON" || string == "1" || string == "true";
}

bool is_boolean_false(const std::string& string)
{
    return string == "OFF" || string == "0" || string == "false";
}

void free_hex_data(PGM_COMMON_XML_HEX_DATA& data)
{
    // The pointer must be null or come from new[], so the caller has to initialise the structure
    // before its first use. Both fields are cleared together, so that size never describes an
    // array that is gone.
    delete[] data.data;
    data.data = nullptr;
    data.size = 0;
}

}  // namespace

// ---------------------------------------------------------------- document to element

void PGM_COMMON_XML_HELPER::insignificant_attribute(DOMNamedNodeMap* attributes)
{
    // A missing map and an empty one are both accepted; a single attribute fails the check.
    PGM_COMMON_CHECK(attributes == nullptr || attributes->getLength() == 0,
                     "attributes == NULL || attributes->getLength() == 0");
}

void PGM_COMMON_XML_HELPER::get_attribute(PGM_COMMON_XML_ELEMENT* element, DOMNamedNodeMap* attributes)
{
    if (!attributes)
    {
        // Without a map the element is still checked, so a mandatory attribute is reported as
        // missing in this case too.
        pgm_xml_read_attributes(element, nullptr);
        return;
    }
    // All texts are collected before the list is built from them: growing this vector may move its
    // strings, which must not happen once entries of the list have been made from them. Both
    // vectors live until the call below returns.
    std::vector<std::pair<std::string, std::string>> texts;
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
        texts.emplace_back(PGM_COMMON_XML_DOM_HELPER::get_element_name_from_node(attributes->item(i)),
                           get_node_string(attributes->item(i)));
    std::vector<PGM_COMMON_XML_DOCUMENT::ATTRIBUTE> list;
    for (const auto& [name, value] : texts)
        list.push_back(PGM_COMMON_XML_DOCUMENT::ATTRIBUTE{name, value});
    pgm_xml_read_attributes(element, &list);
}

// Works in two passes: the first goes through the given attributes and stores and converts their
// texts, the second goes through the declared ones and checks which had to be there or had to be
// absent. A null list means no attributes were given.
void pgm_xml_read_attributes(PGM_COMMON_XML_ELEMENT* element,
                             const std::vector<PGM_COMMON_XML_DOCUMENT::ATTRIBUTE>* attributes)
{
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    // An element that declares nothing, not even the implicit names, accepts no attribute from the
    // document.
    if (element->attribute_info.empty())
    {
        PGM_COMMON_CHECK(attributes == nullptr || attributes->empty(),
                         "attributes == NULL || attributes->getLength() == 0");
        return;
    }
    PGM_COMMON_CHECK(is_implicit_at(element, 0), "element->attribute_info.at(0).name == \"__if_continue__\" && "
                                                 "element->attribute_info.at(0).ptr == NULL");
    PGM_COMMON_CHECK(is_implicit_at(element, 1), "element->attribute_info.at(1).name == \"__if_skip__\" && "
                                                 "element->attribute_info.at(1).ptr == NULL");
    PGM_COMMON_CHECK(is_implicit_at(element, 2), "element->attribute_info.at(2).name == \"__hidden__\" && "
                                                 "element->attribute_info.at(2).ptr == NULL");

    for (size_t i = 0; attributes && i < attributes->size(); ++i)
    {
        // Views into the caller's list, which must stay unchanged while the loop runs.
        const std::string_view name = (*attributes)[i].name;
        const std::string_view value = (*attributes)[i].value;
        auto attribute = element->attribute_info.begin();
        while (attribute != element->attribute_info.end() && attribute->name != name)
            ++attribute;
        if (attribute == element->attribute_info.end())
            PGM_COMMON_FAIL_FORMAT("Attribute %s is not supported by element %s", std::string(name).c_str(),
                                   pgm_xml_class_name(element).c_str());
        // An empty text in the document counts as not given.
        if (!value.empty())
        {
            // The text is stored before it is converted: the mandatory check below looks at this
            // string, and the continue and skip conditions are later read from it.
            attribute->string.assign(value);
            PGM_COMMON_XML::assign_xml_value(attribute->ptr, attribute->type, attribute->exist, attribute->string,
                                             attribute->enum_string, false);
        }
    }

    // Only a pass over the declared attributes can notice what the document left out. A mandatory
    // attribute written as a="" has kept an empty string and fails like a missing one, while a
    // forbidden attribute is found by name and fails even with an empty text.
    for (const PGM_COMMON_XML_ATTRIBUTE_INFO& attribute : element->attribute_info)
    {
        if (attribute.exist == PGM_XML_EXIST_MUST_NOT && attributes)
            PGM_COMMON_CHECK(!has_attribute(*attributes, attribute.name), "attribute_name != (* attribute).name");
        if (attribute.exist == PGM_XML_EXIST_MUST && attribute.string.empty())
            PGM_COMMON_FAIL_FORMAT("Element %s attribute %s must exist but not", pgm_xml_class_name(element).c_str(),
                                   attribute.name.c_str());
    }
}

void PGM_COMMON_XML_HELPER::get_value(PGM_COMMON_XML_ELEMENT* element, DOMNode* node)
{
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    pgm_xml_read_value(element, PGM_COMMON_XML_DOM_HELPER::get_text_content_from_dom_node(node, true));
}

// The text is kept in info.string first, so it is there whichever branch follows. Unlike an empty
// attribute, an empty value that is not mandatory still goes to assign_xml_value.
void pgm_xml_read_value(PGM_COMMON_XML_ELEMENT* element, std::string text)
{
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    PGM_COMMON_XML_INFO& info = element->info;
    info.string = std::move(text);
    // An element without a target variable is treated like one that must have no value, even if it
    // is marked as mandatory. White space counts as a value here, as nothing is trimmed.
    if (info.ptr == nullptr || info.exist == PGM_XML_EXIST_MUST_NOT)
    {
        if (!info.string.empty())
            PGM_COMMON_FAIL_FORMAT("Element %s must not have value", pgm_xml_class_name(element).c_str());
        return;
    }
    if (info.exist == PGM_XML_EXIST_MUST && info.string.empty())
        PGM_COMMON_FAIL_FORMAT("Element %s must have value", pgm_xml_class_name(element).c_str());
    PGM_COMMON_XML::assign_xml_value(info.ptr, info.type, info.exist, info.string, info.enum_string, false);
}

bool PGM_COMMON_XML_HELPER::match_attribute(DOMNode* node, std::string name, std::string value)
{
    // An empty value to look for is refused, so this cannot be used to ask whether an attribute is
    // empty.
    PGM_COMMON_CHECK(!value.empty(), "value.size()");
    return PGM_COMMON_XML_DOM_HELPER::get_attribute_string_from_dom_node(node, name) == value;
}

std::string PGM_COMMON_XML_HELPER::get_node_string(DOMNode* node)
{
    PGM_COMMON_CHECK(node != nullptr, "node != NULL");
    std::string value;
    pgm_xml_utf16_to_utf8(node->getNodeValue(), value);
    return value;
}

// ---------------------------------------------------------------- names and conditions

std::string PGM_COMMON_XML_HELPER::get_element_if_continue(PGM_COMMON_XML_ELEMENT* element)
{
    return implicit_text(element, 0);
}

std::string PGM_COMMON_XML_HELPER::get_element_if_skip(PGM_COMMON_XML_ELEMENT* element)
{
    return implicit_text(element, 1);
}

// The schema is applied to the text written from the element tree, not to the document the tree
// was loaded from. The result is therefore about the elements as they stand now, after any
// conditions have removed children.
void PGM_COMMON_XML_HELPER::check_xsd(PGM_COMMON_XML_ELEMENT* element, const char* xsd_file_path,
                                      std::string buffer_id)
{
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    std::string xml;
    PGM_COMMON_XML::write_xml_element(element, xml, "", true, true, true);
    PGM_COMMON_CHECK(xml.size() > 0, "xml.size() > 0");
    PGM_COMMON_CHECK(pgm_xml_schema_valid(xml, xsd_file_path, buffer_id), "Error during XML parsing");
}

// Only whole names match. For the name "b" and the list "ab|b", the first part runs from 0 to 2
// and its length 2 differs from 1; the second runs from 3 to 4 and matches.
bool PGM_COMMON_XML_HELPER::match_element_name(const std::string& name, const std::string& name_list)
{
    PGM_COMMON_CHECK(name.size() > 0 && name_list.size() > 0, "name.size() > 0 && name_list.size() > 0");
    if (name_list.find('|') == std::string::npos)
        return name == name_list;
    PGM_COMMON_CHECK(name_list.size() > 2 && name_list.front() != '|' && name_list.back() != '|',
                     "name_list.size() > 2 && name_list.at(0) != '|' && name_list.at(name_list.size()-1) != '|'");
    // One of the names between the bars, compared in place.
    for (size_t start = 0; start <= name_list.size();)
    {
        size_t end = name_list.find('|', start);
        // The last name has no bar behind it, so it ends with the list; start then becomes size +
        // 1 and the loop ends.
        if (end == std::string::npos)
            end = name_list.size();
        if (end - start == name.size() && name_list.compare(start, name.size(), name) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// One common name is enough: "A|B" matches the active conditions B and C through B. An empty text
// is refused, so callers must deal with "no condition" before they call.
bool PGM_COMMON_XML_HELPER::compare_if_condition(const std::string& string, const PGM_STRING_LIST& conditions)
{
    PGM_COMMON_CHECK(!string.empty(), "!string.empty()");
    for (const std::string& name : pgm_xml_split_names(string))
        for (const std::string& active : conditions)
            if (name == active)
                return true;
    return false;
}

void PGM_COMMON_XML_HELPER::update_if_condition(PGM_COMMON_XML_ELEMENT* element, const PGM_STRING_LIST& conditions,
                                                bool if_continue)
{
    // With an empty list every child that bears a continue condition would be removed, so a pass
    // without conditions must not be started.
    PGM_COMMON_CHECK(conditions.size() > 0, "conditions.size() > 0");
    // One pass over the children and one regrouping: removing children one
    // by one regrouped the element for each of them.
    PGM_COMMON_XML_ELEMENT_LIST removed;
    PGM_COMMON_XML_ELEMENT_LIST kept;
    kept.reserve(element->childs.size());
    for (PGM_COMMON_XML_ELEMENT* child : element->childs)
    {
        // With conditions A and B active, a child whose continue text is "B" stays and one with
        // "C" goes; in the skip pass it is the other way round. The empty test must come first,
        // because compare_if_condition refuses an empty text.
        std::string condition = if_continue ? get_element_if_continue(child) : get_element_if_skip(child);
        bool stays = condition.empty() || compare_if_condition(condition, conditions) == if_continue;
        (stays ? kept : removed).push_back(child);
    }
    if (!removed.empty())
    {
        // The children are swapped and regrouped while the removed ones still exist, and only then
        // are those deleted, so the grouping is rebuilt from the kept list before any pointer
        // becomes invalid. The element owns its children, hence the delete.
        element->childs.swap(kept);
        element->grouping();
        for (PGM_COMMON_XML_ELEMENT* child : removed)
            delete child;
    }
    // Only kept children are visited; the descendants of a removed child need no test of their
    // own.
    for (PGM_COMMON_XML_ELEMENT* child : element->childs)
        update_if_condition(child, conditions, if_continue);
}

// The passes decide about children only, so a condition on the top element could not be applied
// and is refused. The continue pass runs first and the skip pass sees what it left. An empty
// condition text leaves its pass out, and children with such a condition then stay.
void PGM_COMMON_XML_HELPER::update_if_condition(PGM_COMMON_XML_ELEMENT* element, std::string continue_conditions,
                                                std::string skip_conditions)
{
    PGM_COMMON_CHECK(element != nullptr, "element != NULL");
    PGM_COMMON_CHECK(get_element_if_continue(element).empty(), "get_element_if_continue(element).empty()");
    PGM_COMMON_CHECK(get_element_if_skip(element).empty(), "get_element_if_skip(element).empty()");
    if (!continue_conditions.empty())
        update_if_condition(element, pgm_xml_split_names(continue_conditions), true);
    if (!skip_conditions.empty())
        update_if_condition(element, pgm_xml_split_names(skip_conditions), false);
}

// ---------------------------------------------------------------- value texts

PGM_COMMON_XML_ENUM PGM_COMMON_XML_HELPER::convert_string_to_enum(std::string name)
{
    // The index in the table is the enum value, so the table must keep the order of the enum. If a
    // name stood there twice, the first place would count.
    for (size_t i = 0; i < PGM_COMMON_XML_ENUM_STRING.size(); ++i)
        if (PGM_COMMON_XML_ENUM_STRING[i] == name)
            return PGM_COMMON_XML_ENUM(i);
    pgm_common_internal_error("found", __FILE_NAME__, __LINE__);
}

// The string must be one of the names in enum_string and also stand in the global table. With
// "ON|OFF" and the input "OFF", the bar closes "ON", which differs and is cleared; the rest "OFF"
// is compared after the loop and matches.
PGM_COMMON_XML_ENUM PGM_COMMON_XML_HELPER::convert_string_to_enum(std::string string, std::string enum_string,
                                                                  char seperator)
{
    PGM_COMMON_CHECK(enum_string.size() && enum_string.front() != seperator && enum_string.back() != seperator,
                     "enum_string.size() && enum_string.at(0) != seperator && "
                     "enum_string.at(enum_string.size()-1) != seperator");
    std::string temp;
    DWORD seperator_count = 0;
    for (char c : enum_string)
    {
        if (c != seperator)
        {
            temp += c;
            continue;
        }
        ++seperator_count;
        // An empty name between two separators fails, but only if the scan gets that far: a match
        // returns at once and leaves the rest unchecked.
        PGM_COMMON_CHECK(temp.size(), "temp.size()");
        if (temp == string)
            return convert_string_to_enum(string);
        temp.clear();
    }
    // The last name has no separator behind it and is handled here. A list of a single name is
    // refused even if that name matches.
    PGM_COMMON_CHECK(temp.size(), "temp.size()");
    PGM_COMMON_CHECK(seperator_count, "seperator_count");
    if (temp != string)
        PGM_COMMON_FAIL_FORMAT("Supported string are \"%s\", but the input is \"%s\"", enum_string.c_str(),
                               string.c_str());
    return convert_string_to_enum(string);
}

bool PGM_COMMON_XML_HELPER::get_boolean(std::string string)
{
    if (is_boolean_true(string))
        return true;
    // Everything that is not a listed true or false text fails here, the empty text included.
    PGM_COMMON_CHECK(is_boolean_false(string), "string == \"OFF\" || string == \"0\" || string == \"false\"");
    return false;
}

// Gives 0 for false, 1 for true and 2 for undecided. The undecided texts are tested first because
// get_boolean would refuse them.
BYTE PGM_COMMON_XML_HELPER::get_pgm_xml_boolean(std::string string)
{
    if (string.empty() || string == "tristate")
        return 2;
    return get_boolean(string) ? 1 : 0;
}

void PGM_COMMON_XML_HELPER::get_hex_data(PGM_COMMON_XML_HEX_DATA& data, std::string string)
{
    // The old array is released before the pointer is overwritten, so the same structure can be
    // filled again without a leak. The new array belongs to data.
    free_hex_data(data);
    data.data = PGM_COMMON::convert_hex_string_to_byte_array(string, DWORD(-1), &data.size, false, nullptr);
}

void PGM_COMMON_XML_HELPER::get_stdhex_data(PGM_COMMON_XML_HEX_DATA& data, std::string string)
{
    free_hex_data(data);
    data.data = PGM_COMMON::convert_standard_hex_string_to_byte_array(string, DWORD(-1), &data.size, false, nullptr);
}

// Returns the text unchanged if it passes, so the call can stand inside an expression. "a_1"
// passes, while "_a", "1a" and "a_" fail; an empty text is accepted before front() and back()
// would need a character.
std::string PGM_COMMON_XML_HELPER::check_cpp_string(std::string string)
{
    if (string.empty())
        return string;
    const char first = string.front();
    PGM_COMMON_CHECK(first != '_' && !(first >= '0' && first <= '9'),
                     "string.at(0) != '_' && !(string.at(0) >= '0' && string.at(0) <= '9')");
    PGM_COMMON_CHECK(string.back() != '_', "string.at(string.size() - 1) != '_'");
    for (char c : string)
        PGM_COMMON_CHECK((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_',
                         "((*i) >= 'a' && (*i) <= 'z') || ((*i) >= 'A' && (*i) <= 'Z') || "
                         "((*i) >= '0' && (*i) <= '9') || ((*i) == '_')");
    return string;
}
