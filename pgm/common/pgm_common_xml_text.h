// Small helpers shared by the XML framework's source units (not exported).
#pragma once

#include "pgm_common_xml_export.h"

#include "genutil.h"

#include <string>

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
