#include "pfg_file_assistant_rows.h"

#include "genutil.h"
#include "pfg_msgs.h"

#include <algorithm>

namespace
{

// The kinds of children in the order the project schema wants them, for the
// parents whose schema keeps an order (the others take children in any order).
const PGM_COMMON_XML_ENUM FLASH_DEVICES_ORDER[] = {PGM_COMMON_XML_ENUM_FLASH_LOADER, PGM_COMMON_XML_ENUM_FLASH_DEVICE};
const PGM_COMMON_XML_ENUM FLASH_DEVICE_ORDER[] = {PGM_COMMON_XML_ENUM_PARTITION, PGM_COMMON_XML_ENUM_MBR};
const PGM_COMMON_XML_ENUM OUTPUT_FILE_ORDER[] = {PGM_COMMON_XML_ENUM_FILE_OPTIONS, PGM_COMMON_XML_ENUM_SECONDARY_FILE,
                                                 PGM_COMMON_XML_ENUM_FLASH_DEVICE_ID, PGM_COMMON_XML_ENUM_BITSTREAM_ID};

std::span<const PGM_COMMON_XML_ENUM> child_order(const PGM_COMMON_XML_ELEMENT* parent)
{
    switch (parent->info.class_type)
    {
    case PGM_COMMON_XML_ENUM_FLASH_DEVICES: return FLASH_DEVICES_ORDER;
    case PGM_COMMON_XML_ENUM_FLASH_DEVICE: return FLASH_DEVICE_ORDER;
    case PGM_COMMON_XML_ENUM_OUTPUT_FILE: return OUTPUT_FILE_ORDER;
    default: return {};
    }
}

size_t rank(std::span<const PGM_COMMON_XML_ENUM> order, PGM_COMMON_XML_ENUM kind)
{
    return size_t(std::find(order.begin(), order.end(), kind) - order.begin());
}

const PGM_COMMON_XML_ATTRIBUTE_INFO& attribute_of(PGM_COMMON_XML_ELEMENT* element, const char* name)
{
    for (const PGM_COMMON_XML_ATTRIBUTE_INFO& attribute : element->attribute_info)
        if (attribute.name == name)
            return attribute;
    PFG_FAIL("i != attribute_info.end()");
}

}  // namespace

bool pfg_is_enum_number(const std::string& text)
{
    return PFG_FILE_ASSISTANT::convert_string_to_dword(text) <= DWORD(PGM_COMMON_XML_ENUM__MAX__);
}

void pfg_write_enum(PGM_COMMON_XML_ELEMENT* element, const char* name, const std::string& text)
{
    if (pfg_is_enum_number(text))
        element->write_attribute_enum(name, PFG_FILE_ASSISTANT::convert_string_to_xml_enum(text));
    else
        element->write_attribute_string(name, stl_sprintf("%u", PFG_FILE_ASSISTANT::convert_string_to_dword(text)));
}

const PFG_ATTRIBUTE_ROW* pfg_find_row(PFG_ATTRIBUTE_TABLE table, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    for (const PFG_ATTRIBUTE_ROW& row : table)
        if (row.param == param)
            return &row;
    return nullptr;
}

void pfg_write_value(PGM_COMMON_XML_ELEMENT* element, const PFG_ATTRIBUTE_ROW& row, const std::string& text)
{
    if (!row.name)
    {
        element->write_string(text);
        return;
    }
    switch (row.kind)
    {
    case PFG_VALUE_TEXT: element->write_attribute_string(row.name, text); break;
    case PFG_VALUE_BOOL:
        element->write_attribute_value(row.name, PFG_FILE_ASSISTANT::convert_string_to_bool(text));
        break;
    case PFG_VALUE_NUMBER:
        element->write_attribute_value(row.name, PFG_FILE_ASSISTANT::convert_string_to_dword(text));
        break;
    case PFG_VALUE_ENUM:
        pfg_write_enum(element, row.name, text);
        break;
    }
}

std::string pfg_read_value(PGM_COMMON_XML_ELEMENT* element, const PFG_ATTRIBUTE_ROW& row)
{
    const void* target = row.name ? attribute_of(element, row.name).ptr : element->info.ptr;
    switch (row.kind)
    {
    case PFG_VALUE_TEXT: return *static_cast<const std::string*>(target);
    case PFG_VALUE_BOOL: return PFG_FILE_ASSISTANT::convert_bool_to_string(*static_cast<const bool*>(target));
    case PFG_VALUE_NUMBER: return PFG_FILE_ASSISTANT::convert_dword_to_string(*static_cast<const DWORD*>(target));
    case PFG_VALUE_ENUM:
        return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM(*static_cast<const DWORD*>(target)));
    }
    return std::string();
}

PFG_PARAM_LIST pfg_given_values(PGM_COMMON_XML_ELEMENT* element, PGM_COMMON_XML_ELEMENT* fresh,
                                PFG_ATTRIBUTE_TABLE table)
{
    PFG_PARAM_LIST given;
    for (const PFG_ATTRIBUTE_ROW& row : table)
        if (row.name != nullptr && !element->is_attribute_empty(row.name))
        {
            std::string value = pfg_read_value(element, row);
            if (value != pfg_read_value(fresh, row))
                given.emplace_back(row.param, std::move(value));
        }
    return given;
}

void pfg_apply_rows(PGM_COMMON_XML_ELEMENT* element, PFG_ATTRIBUTE_TABLE table, const PFG_PARAM_LIST& params)
{
    for (const PFG_PARAM_PAIR& pair : params)
        if (const PFG_ATTRIBUTE_ROW* row = pfg_find_row(table, pair.first))
            pfg_write_value(element, *row, pair.second);
}

bool pfg_apply_all_rows(PGM_COMMON_XML_ELEMENT* element, PFG_ATTRIBUTE_TABLE table, const PFG_PARAM_LIST& params,
                        const char* unrecognized_text)
{
    bool result = true;
    for (const PFG_PARAM_PAIR& pair : params)
    {
        if (const PFG_ATTRIBUTE_ROW* row = pfg_find_row(table, pair.first))
            pfg_write_value(element, *row, pair.second);
        else
        {
            pfg_common_msg_debug("%s %d", unrecognized_text, int(pair.first));
            result = false;
        }
    }
    return result;
}

bool pfg_last_value(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, std::string& value)
{
    PFG_PARAM_PAIR pair;
    if (!PFG_FILE_ASSISTANT::find_param_pair(params, param, pair))
        return false;
    value = pair.second;
    return true;
}

bool pfg_has_param(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    PFG_PARAM_PAIR pair;
    return PFG_FILE_ASSISTANT::find_param_pair(params, param, pair);
}

bool pfg_key_given(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, std::string& value,
                   const char* empty_text, const char* missing_text)
{
    if (params.empty())
    {
        pfg_common_msg_debug("%s", empty_text);
        return false;
    }
    // An empty key names nothing: the item it made could not be found again
    // by a load, which refuses an empty id.
    if (!pfg_last_value(params, key, value) || value.empty())
    {
        pfg_common_msg_debug("%s", missing_text);
        return false;
    }
    return true;
}

void pfg_add_child(PGM_COMMON_XML_ELEMENT* parent, PGM_COMMON_XML_ELEMENT* child)
{
    const std::span<const PGM_COMMON_XML_ENUM> order = child_order(parent);
    const size_t child_rank = rank(order, child->info.class_type);
    PGM_COMMON_XML_ELEMENT* before = nullptr;
    for (PGM_COMMON_XML_ELEMENT* sibling : parent->childs)
        if (rank(order, sibling->info.class_type) > child_rank)
        {
            before = sibling;
            break;
        }
    parent->add_child(child, before);
}

void pfg_delete_child(PGM_COMMON_XML_ELEMENT* parent, PGM_COMMON_XML_ELEMENT* child)
{
    parent->remove_child(child, true);
}

std::string pfg_full_path(const std::string& path)
{
    return FIO_PATH(path).fullpath();
}

PGM_COMMON_XML_PFG_PATH* pfg_find_path(PGM_COMMON_XML_PFG_BITSTREAM* bitstream, const std::string& path)
{
    const std::string wanted = pfg_full_path(path);
    for (PGM_COMMON_XML_PFG_PATH* element : bitstream->path)
        if (pfg_full_path(element->value) == wanted)
            return element;
    return nullptr;
}
