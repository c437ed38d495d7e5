// Small helpers shared by the XML framework's source units (not exported).
#pragma once

#include "pgm_common_xml_document.h"
#include "pgm_common_xml_export.h"

#include "genutil.h"

#include <string>
#include <vector>

// Reads a node's attributes (null: a node that has none, as a character
// section has) into the element's descriptors and enforces the existence
// rules, as PGM_COMMON_XML_HELPER::get_attribute does for a DOM node.
void pgm_xml_read_attributes(PGM_COMMON_XML_ELEMENT* element,
                             const std::vector<PGM_COMMON_XML_DOCUMENT::ATTRIBUTE>* attributes);
// Takes text as the element's value, as PGM_COMMON_XML_HELPER::get_value
// does with a DOM node's text.
void pgm_xml_read_value(PGM_COMMON_XML_ELEMENT* element, std::string text);

// The name text of a value; a value outside the table (a sub-class type is
// never checked) reads as its number rather than past the table's end.
inline std::string pgm_xml_enum_name(DWORD e)
{
    return e < PGM_COMMON_XML_ENUM_STRING.size() ? PGM_COMMON_XML_ENUM_STRING[e] : stl_sprintf("%u", e);
}

inline std::string pgm_xml_class_name(const PGM_COMMON_XML_ELEMENT* element)
{
    return pgm_xml_enum_name(element->info.class_type);
}

inline std::string pgm_xml_sub_class_name(const PGM_COMMON_XML_ELEMENT* element)
{
    return pgm_xml_enum_name(element->info.subclass_type);
}

// The names of a '|'-separated list: trimmed, empty ones dropped.
inline PGM_STRING_LIST pgm_xml_split_names(const std::string& list)
{
    return PGM_COMMON::split_string(list, "|", true, false, DWORD(-1), {}, "", false);
}

// An attribute's value as written: escaped as element text is, and its
// tabs and line ends as character references, which a reader would
// otherwise turn into blanks.
inline std::string pgm_xml_attribute_value_text(const std::string& value)
{
    std::string text;
    for (char c : PGM_COMMON_XML::get_xml_string(value))
        if (c == '\n')
            text += "&#10;";
        else if (c == '\t')
            text += "&#9;";
        else
            text += c;
    return text;
}
