#include "pgm_chain_element.h"

#include "progdata_util.h"

#include <algorithm>

namespace {

bool has_child_file_of(const std::vector<PGM_CHAIN_CHILD>& children, const char* extension)
{
    return std::any_of(children.begin(), children.end(), [extension](const PGM_CHAIN_CHILD& child) {
        return progdata_lower(FIO_PATH(child.filename).extension()) == extension;
    });
}

}  // namespace

bool PGM_CHAIN_ELEMENT::has_sfl_jic_child() const
{
    return has_sfl_child && has_child_file_of(m_children, "jic");
}

bool PGM_CHAIN_ELEMENT::has_pfl_pof_child() const
{
    return has_pfl_child && has_child_file_of(m_children, "pof");
}

bool PGM_CHAIN_ELEMENT::is_child_locked(unsigned i) const
{
    check_child(i);
    const uint32_t type = m_children[i].flash_map_type;
    return type == PGM_FLASH_MAP_CFM || type == PGM_FLASH_MAP_UFM || type == PGM_FLASH_MAP_ICB;
}

uint32_t PGM_CHAIN_ELEMENT::get_child_checksum(unsigned i, bool with_usercode, bool) const
{
    check_child(i);
    return get_checksum(with_usercode);
}

unsigned PGM_CHAIN_ELEMENT::get_number_of_flash_device() const
{
    unsigned flashes = 0;
    for (const PGM_CHAIN_CHILD& child : m_children)
        flashes += child.flash_map_type == PGM_FLASH_MAP_PAGE ? 1 : 0;
    return flashes;
}

unsigned PGM_CHAIN_ELEMENT::get_actual_flash_page_index(unsigned child) const
{
    unsigned flash = 0;
    const size_t end = std::min<size_t>(child, m_children.size());
    for (size_t i = 0; i < end; ++i)
        flash += m_children[i].flash_map_type == PGM_FLASH_MAP_PAGE ? 1 : 0;
    const bool heads_flash = child < m_children.size() && m_children[child].flash_map_type == PGM_FLASH_MAP_PAGE;
    return heads_flash || flash == 0 ? flash : flash - 1;
}

unsigned PGM_CHAIN_ELEMENT::get_n_page_before_flash_index(unsigned flash) const
{
    unsigned seen = 0;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].flash_map_type == PGM_FLASH_MAP_PAGE && seen++ == flash)
            return unsigned(i);
    return unsigned(m_children.size());
}
