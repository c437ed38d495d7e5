// The configuration-option bits: the backup check before programming, the
// examine and the key programming.
#include "pgme_quenby_algorithm.h"

#include "pgme_msgs.h"

#include <cstring>

namespace {

constexpr unsigned ADDRESS_BITS = 23;
constexpr unsigned WORD_BITS = 32;
constexpr unsigned BACKUP_WORDS = 4;
constexpr unsigned FULL_CHIP = PGM_OP_PROGRAM | PGM_OP_ERASE;

}  // namespace

void PGME_QUENBY_ALGORITHM::check_icb_bits()
{
    if (m_is_ekp)
    {
        PGME_INTERNAL_ERROR("!m_is_ekp");
        return;
    }
    deselect_all();
    for (unsigned p = 0; p < m_data.size(); ++p)
    {
        if ((m_data[p].op_mask[ICB] & PGM_OP_PROGRAM) || !check_active(PGM_OP_PROGRAM, p, ICB, CFM0))
            continue;
        select(p, true);
        check_icb_bits(p);
        select(p, false);
    }
}

bool PGME_QUENBY_ALGORITHM::check_icb_bits(unsigned device)
{
    const PGM_CHAIN_ELEMENT* element = element_at(device);
    if (element == nullptr)
        return PGME_INTERNAL_ERROR("element != NULL"), false;
    bool full_chip = !element->get_key_filename().empty();
    if (!full_chip)
    {
        const unsigned block = element->get_icb_backup_block();
        if (block == 0 || block > CFM0)
            return PGME_INTERNAL_ERROR("block != PGM_FLASH_BLOCK_INVALID"), false;
        const uint32_t address = m_data[device].block_start_addr[block];
        const uint8_t* image = file_image(device);
        uint8_t read[PGM_CHAIN_ELEMENT::QUENBY_BACKUP_BYTES] = {};
        full_chip = image == nullptr || !PGM_CHAIN_ELEMENT::check_icb_backup_integrity(image + address) ||
                    !read_icb_backup_data(device, address, read) ||
                    std::memcmp(read, image + address, sizeof read) != 0;
    }
    if (!full_chip)
        return true;
    pgme_post(MSG_PGME::W::ENFORCE_FULLCHIP_OPERATION(int(device + 1)));
    for (unsigned b = ICB; b <= CFM0; ++b)
        m_data[device].op_mask[b] |= FULL_CHIP;
    return true;
}

bool PGME_QUENBY_ALGORITHM::read_icb_backup_data(unsigned device, uint32_t address, uint8_t* buffer)
{
    if (buffer == nullptr)
        return PGME_INTERNAL_ERROR("backup_data != NULL"), false;
    m_data[device].current_addr = address;
    if (!setup_address())
    {
        m_japi_engine->reset(JAPI_ENGINE::ALL);
        drop_accesses();
        return false;
    }
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(PGM_INSTR_ISC_READ);
    bool ok = send(true, false, 0) && japi_flush();
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    for (unsigned k = 0; ok && k < BACKUP_WORDS; ++k)
    {
        m_japi_engine->set_dr_read_access_ptr(WORD_BITS, buffer + 4 * k, device);
        ok = send(false, true, 1);
    }
    ok = ok && japi_flush();
    drop_accesses();
    return ok;
}

bool PGME_QUENBY_ALGORITHM::check_speedmode()
{
    // The helper images that the fast mode configures first are not part
    // of this suite's device data: every device takes the JTAG path.
    return false;
}

bool PGME_QUENBY_ALGORITHM::speedmode(unsigned)
{
    PGME_INTERNAL_ERROR("PGM_CHAIN_ELEMENT::get_pof_speedmode_image(element->get_device(), filepath)");
    return false;
}

bool PGME_QUENBY_ALGORITHM::program_key(unsigned)
{
    if (!m_is_ekp)
        return PGME_INTERNAL_ERROR("m_is_ekp"), false;
    PGME_INTERNAL_ERROR("addr != NULL");
    return false;
}

unsigned PGME_QUENBY_ALGORITHM::exam(unsigned)
{
    if (m_is_ekp)
        return PGME_INTERNAL_ERROR("!m_is_ekp"), PGME_ALL_DEVICES;
    PGME_INTERNAL_ERROR("count == 1 && device_size > 0");
    return PGME_ALL_DEVICES;
}
