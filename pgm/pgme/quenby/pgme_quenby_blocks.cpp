// The block table of each device, flash addresses and page transfers.
#include "pgme_quenby_algorithm.h"

#include "pgme_msgs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned ADDRESS_BITS = 23;
constexpr unsigned WORD_BITS = 32;
constexpr unsigned WORD_WAIT_US = 320;
constexpr unsigned ERASE_WAIT_US = 350000;
constexpr uint32_t SECTOR_STRIDE = 0x100000;
constexpr uint32_t SECTOR_ERASE_LOW = 0x7FFFF;
// Flash-constant types of the slots: 0 the ICB (6), 1 to 5 the sectors,
// 6 the done area (8).
constexpr uint32_t SLOT_TYPE[PGME_QUENBY_DEVICE_DATA::SLOTS] = {6, 1, 2, 3, 4, 5, 8};

}  // namespace

std::vector<PGM_QUENBY_FLASH_ROW> PGME_QUENBY_ALGORITHM::flash_rows(const PGM_CHAIN_ELEMENT* element)
{
    std::vector<PGM_QUENBY_FLASH_ROW> rows = pgm_quenby_flash_rows(element->get_device_name());
    if (rows.empty())
        PGME_INTERNAL_ERROR("device->get_pcf_info() != NULL");
    return rows;
}

void PGME_QUENBY_ALGORITHM::get_pcf_block_info(unsigned device)
{
    m_total_size = 0;
    std::fill(std::begin(m_largest_block_size), std::end(m_largest_block_size), 0u);
    std::fill(std::begin(m_block_percent), std::end(m_block_percent), 0u);
    if (m_data.empty())
    {
        PGME_INTERNAL_ERROR("m_data != NULL");
        return;
    }
    for (unsigned p = 0; p < m_data.size(); ++p)
    {
        PGME_QUENBY_DEVICE_DATA& data = m_data[p];
        data.clear();
        const PGM_CHAIN_ELEMENT* element = element_at(p);
        if (element == nullptr || !is_possible_active(p, device) || !reachable(p))
            continue;
        // The last row of a type wins.
        for (const PGM_QUENBY_FLASH_ROW& row : flash_rows(element))
        {
            const auto slot = std::find(std::begin(SLOT_TYPE), std::end(SLOT_TYPE), row.type);
            if (slot == std::end(SLOT_TYPE))
                continue;
            const unsigned s = unsigned(slot - std::begin(SLOT_TYPE));
            data.block_byte_size[s] = uint32_t(s == DONE_BITS ? row.bits : row.bits / 8);
            data.block_start_addr[s] = uint32_t(row.start);
        }
        for (unsigned b = ICB; b <= CFM0; ++b)
        {
            m_largest_block_size[b] = std::max(m_largest_block_size[b], data.block_byte_size[b]);
            if (b == ICB || data.block_byte_size[b] != 0)
                data.op_mask[b] = element->get_operation_mask();
        }
        // A child (a flash-map type 2, 4 or 8 request) adds its operations
        // to the sectors that lie wholly inside its bytes.
        for (unsigned c = 0; c < element->get_n_children(PGM_POF_BLOCK_FLASH); ++c)
        {
            const uint32_t type = element->get_child_flash_map_type(c, PGM_POF_BLOCK_FLASH);
            if (type != PGM_FLASH_MAP_CFM && type != PGM_FLASH_MAP_UFM && type != PGM_FLASH_MAP_ICB)
                continue;
            const uint64_t start = element->get_child_start_addr(c, PGM_POF_BLOCK_FLASH);
            const uint64_t end = start + element->get_child_bitstream_size(c, PGM_POF_BLOCK_FLASH) / 8;
            for (unsigned b = 1; b <= CFM0; ++b)
                if (data.block_byte_size[b] != 0 && data.block_start_addr[b] >= start &&
                    uint64_t(data.block_start_addr[b]) + data.block_byte_size[b] <= end)
                    data.op_mask[b] |= element->get_child_operation_mask(c);
        }
    }
    for (unsigned b = 1; b <= CFM0; ++b)
        m_total_size += m_largest_block_size[b];
    uint32_t before = 0;
    for (unsigned b = 1; b <= CFM0 && m_total_size != 0; ++b)
    {
        m_block_percent[b] = uint32_t(uint64_t(before) * 100 / m_total_size);
        before += m_largest_block_size[b];
    }
}

void PGME_QUENBY_ALGORITHM::set_current_block(unsigned block)
{
    for (PGME_QUENBY_DEVICE_DATA& data : m_data)
        data.current_addr = data.block_start_addr[block];
}

bool PGME_QUENBY_ALGORITHM::setup_address()
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(PGM_INSTR_ISC_ADDRESS_SHIFT);
    for (unsigned p = 0; p < m_data.size(); ++p)
        if (selected(p))
            set_japi_dr_access(ADDRESS_BITS, ADDRESS_BITS, 0, m_data[p].current_addr / 4, p);
    return send(true, true, 1) && japi_flush();
}

bool PGME_QUENBY_ALGORITHM::setup_block_address(unsigned block)
{
    if (block == 0 || block > CFM0)
    {
        PGME_INTERNAL_ERROR("block_addr > 0 && block_addr < 6");
        return false;
    }
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(PGM_INSTR_ISC_ADDRESS_SHIFT);
    set_japi_dr_access(ADDRESS_BITS, ADDRESS_BITS, 0, block * SECTOR_STRIDE + SECTOR_ERASE_LOW, PGME_ALL_DEVICES);
    return send(true, true, 1) && japi_flush();
}

bool PGME_QUENBY_ALGORITHM::compare_blank_data(const uint8_t* buffer, unsigned count)
{
    return first_non_blank(buffer, count) == count;
}

bool PGME_QUENBY_ALGORITHM::compare_data(const uint8_t* read, const uint8_t* image, uint32_t offset, unsigned count)
{
    return first_difference(read, image + offset, count) == count;
}

unsigned PGME_QUENBY_ALGORITHM::first_non_blank(const uint8_t* buffer, unsigned count)
{
    return unsigned(std::find_if(buffer, buffer + count, [](uint8_t b) { return b != 0xFF; }) - buffer);
}

unsigned PGME_QUENBY_ALGORITHM::first_difference(const uint8_t* read, const uint8_t* expected, unsigned count)
{
    return unsigned(std::mismatch(read, read + count, expected).first - read);
}

bool PGME_QUENBY_ALGORITHM::access_flash(unsigned block, PGM_INSTR_NAME instruction, bool blank_check,
                                         uint8_t* exam_data)
{
    const bool programming = instruction == PGM_INSTR_NAME(44) || instruction == PGM_INSTR_NAME(45);
    const bool page_erase = instruction == PGM_INSTR_ERASE;
    progress(m_block_percent[block]);
    set_current_block(block);
    for (uint32_t o = 0;; o += PAGE_BYTES)
    {
        unsigned staying = 0;
        for (unsigned p = 0; p < m_data.size(); ++p)
        {
            if (selected(p) && m_data[p].block_byte_size[block] <= o)
                select(p, false);
            staying += selected(p) ? 1 : 0;
        }
        if (staying == 0)
            break;
        if ((programming || page_erase) && exam_data != nullptr)
        {
            PGME_INTERNAL_ERROR("exam_data == NULL");
            return false;
        }
        bool ok = false;
        if (programming)
            ok = program_flash_block(instruction);
        else if (page_erase)
        {
            ok = setup_address();
            m_japi_engine->reset(JAPI_ENGINE::ALL);
            stage_on_selected(PGM_INSTR_ERASE);
            ok = ok && send(true, false, 0) && japi_delay(ERASE_WAIT_US) && japi_flush();
            for (unsigned p = 0; p < m_data.size(); ++p)
                if (selected(p))
                    m_data[p].current_addr += PAGE_BYTES;
        }
        else
            ok = read_flash_block(instruction, blank_check, exam_data != nullptr ? exam_data + o : nullptr);
        if (!ok)
            return false;
        if (m_total_size != 0)
            progress(unsigned(uint64_t(o + PAGE_BYTES) * 100 / m_total_size) + m_block_percent[block]);
    }
    if (m_total_size != 0)
        progress(unsigned(uint64_t(m_largest_block_size[block]) * 100 / m_total_size) + m_block_percent[block]);
    return true;
}

bool PGME_QUENBY_ALGORITHM::program_flash_block(PGM_INSTR_NAME instruction)
{
    bool ok = setup_address();
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(instruction);
    ok = ok && send(true, false, 0) && japi_flush();
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    for (unsigned w = 0; ok && w < PAGE_WORDS; ++w)
    {
        for (unsigned p = 0; p < m_data.size(); ++p)
        {
            if (!selected(p))
                continue;
            const uint8_t* image = file_image(p);
            if (image == nullptr)
            {
                pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE("Program", int(p + 1)));
                ok = false;
                break;
            }
            m_japi_engine->set_dr_write_access_ptr(WORD_BITS, image + m_data[p].current_addr, p);
            m_data[p].current_addr += 4;
        }
        ok = ok && send(false, true, 3) && japi_delay(WORD_WAIT_US) && !stopped();
    }
    ok = ok && japi_flush();
    drop_accesses();
    return ok;
}

bool PGME_QUENBY_ALGORITHM::read_flash_block(PGM_INSTR_NAME instruction, bool blank_check, uint8_t* exam_page)
{
    bool ok = setup_address();
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(instruction);
    ok = ok && send(true, false, 0) && japi_flush();
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    for (unsigned p = 0; p < m_data.size(); ++p)
        if (selected(p))
            m_data[p].data.assign(PAGE_BYTES, 0);
    for (unsigned w = 0; ok && w < PAGE_WORDS; ++w)
    {
        for (unsigned p = 0; p < m_data.size(); ++p)
            if (selected(p))
                m_japi_engine->set_dr_read_access_ptr(WORD_BITS, m_data[p].data.data() + 4 * w, p);
        ok = send(false, true, 3) && !stopped();
    }
    ok = ok && japi_flush();
    drop_accesses();
    for (unsigned p = 0; ok && p < m_data.size(); ++p)
    {
        if (!selected(p))
            continue;
        PGME_QUENBY_DEVICE_DATA& data = m_data[p];
        const uint8_t* image = file_image(p);
        // The page's first byte that differs from the file or the erased
        // value; PAGE_BYTES when none does.
        unsigned differing = PAGE_BYTES;
        if (blank_check && exam_page != nullptr)
        {
            PGME_INTERNAL_ERROR("exam_data == NULL");
            ok = false;
        }
        else if (blank_check)
            differing = first_non_blank(data.data.data(), PAGE_BYTES);
        else if (exam_page != nullptr)
            std::memcpy(exam_page, data.data.data(), PAGE_BYTES);
        else if (image == nullptr)
            ok = false;
        else
            differing = first_difference(data.data.data(), image + data.current_addr, PAGE_BYTES);
        if (differing != PAGE_BYTES)
        {
            pgme_post_read_back_failure(p, {.base_address = data.current_addr}, differing, blank_check);
            ok = false;
        }
        else if (!ok && exam_page == nullptr)
            pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(blank_check ? "Blank-Check" : "Verify", int(p + 1)));
        data.current_addr += PAGE_BYTES;
        ok = ok && !stopped();
    }
    for (PGME_QUENBY_DEVICE_DATA& data : m_data)
        data.data.clear();
    return ok;
}
