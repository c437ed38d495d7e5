/*
 * Searches the parameter lists by linear scan and checks enumeration values against the shared
 * name tables. The three searches differ only in the condition they hand to one template, so null
 * lists and absent entries are handled in one place. Results point into the caller's list and last
 * only as long as its elements stay put.
 */
#include "devparams.h"

#include "pgm_ddb_struct_auto_export.h"

#include <algorithm>
#include <iterator>

namespace {

template <typename ITEM, typename MATCH>
const ITEM* first_of(const std::vector<ITEM>* list, MATCH match)
{
    if (list == nullptr)
        return nullptr;
    const auto found = std::find_if(list->begin(), list->end(), match);
    return found != list->end() ? &*found : nullptr;
}

}  // namespace

const NPCF_BLOCK* NPCF_MANAGER::search_block_from_list(const std::vector<NPCF_BLOCK>* blocks, unsigned type)
{
    return first_of(blocks, [&](const NPCF_BLOCK& block) { return block.get_block_type() == type; });
}

const NPCF_DYN_DATA* NPCF_MANAGER::search_dyn_data_from_list(const std::vector<NPCF_DYN_DATA>* entries,
                                                             unsigned entry)
{
    return first_of(entries, [&](const NPCF_DYN_DATA& data) { return data.get_entry() == entry; });
}

const NPCF_PARAMETER* NPCF_MANAGER::search_parameter_from_list(const std::vector<NPCF_PARAMETER>* parameters,
                                                               unsigned kind, unsigned sub_kind)
{
    return first_of(parameters, [&](const NPCF_PARAMETER& parameter) {
        // Both must match: one kind can have tables of several sub-kinds.
        return parameter.get_kind() == kind && parameter.get_sub_kind() == sub_kind;
    });
}

bool NPCF_MANAGER::check_type_enum_supported(unsigned table, unsigned type, std::string* name, void*)
{
    // Index 0 of every enumeration is its NONE, which names no type.
    if (table >= std::size(NPCF_SUPPORTED_ENUM_TYPE_MAP) || type == 0 ||
        type >= NPCF_SUPPORTED_ENUM_TYPE_MAP[table].count)
        return false;
    // A rejected pair returns before this, so the caller's string keeps whatever it held.
    if (name != nullptr)
        *name = NPCF_SUPPORTED_ENUM_TYPE_MAP[table].table[type];
    return true;
}
