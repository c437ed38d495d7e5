// The steps of SRAM configuration that only some families need: the done
// state of a flash FPGA's configuration flash, the reload of the I/O
// configuration register after start-up, and the internal-oscillator bypass.
#include "pgme_jtag_sram_algorithm.h"

#include "jtagengine.h"
#include "pgme_msgs.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace {

constexpr unsigned INTOSC_BYPASS_ON = 0x1EE;
constexpr unsigned INTOSC_BYPASS_OFF = 0x2EE;
constexpr unsigned IOCSR_WAIT_US = 100;
constexpr unsigned IOCSR_IDLE_BEFORE = 4096;
constexpr unsigned IOCSR_IDLE_AFTER = 1024;

// Flash access of the flash FPGAs (instruction numbers of the device
// database, addresses of 23 bits).
constexpr unsigned FLASH_WORD_WRITE = 45;
constexpr unsigned FLASH_DONE_PREPARE = 47;
constexpr unsigned FLASH_BUSY_STATUS = 48;
constexpr unsigned FLASH_ADDRESS_BITS = 23;
constexpr uint32_t FLASH_IDENTITY_ADDRESS = 0x80001;
constexpr uint32_t FLASH_DONE_KIND = 8;
constexpr unsigned IR_FLASH_DONE = 0x4;
constexpr uint32_t DONE_WORD = 0x6C48A50F;
constexpr uint32_t DONE_WORD_SECOND = 0xFFF7E7FF;
constexpr unsigned FLASH_ENTRY_WAIT_US = 10000;
constexpr unsigned FLASH_MODE_WAIT_US = 350000;
constexpr unsigned FLASH_WORD_WAIT_US = 320;

bool all_ok(std::initializer_list<VJI_ERROR> codes)
{
    for (VJI_ERROR code : codes)
        if (code != VJI_NO_ERROR)
            return false;
    return true;
}

}  // namespace

// The configuration flash of a flash FPGA must be marked done (its done
// words written) before a JTAG-loaded SRAM image takes: a device whose flash
// is not done keeps restarting its configuration from the flash.
bool PGME_JTAG_SRAM_ALGORITHM::check_for_qnby_done_bit(unsigned position, unsigned* done_bits)
{
    if (done_bits)
        *done_bits &= ~1u;
    const PGM_CHAIN_ELEMENT* element = element_at(position);
    if (!element->is_sram_quenby(nullptr))
        return true;
    VJI_OPEN* open = open_of(position);
    unsigned width = 0;
    uint64_t size = 0xFFFFFFFF;
    flash_description(element, width, size);
    unsigned captured = 0;
    bool result = flash_identity_fits(element, width, open, captured);
    bool marked = false;
    if (result && !(captured & IR_FLASH_DONE))
    {
        if (done_bits)
            *done_bits |= 1u;
        result = marked = write_done_words(width, size, open);
    }
    load_instruction(PGM_INSTR_ISC_DISABLE, 1, nullptr);
    delay_and_flush(open, FLASH_MODE_WAIT_US);
    if (marked)
        result = flash_done_after_marking(open);
    return result;
}

void PGME_JTAG_SRAM_ALGORITHM::flash_description(const PGM_CHAIN_ELEMENT* element, unsigned& width, uint64_t& size)
{
    std::string name = element->get_device_name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::vector<PGMIO_PCF_FILE_INFO>* entries = PGM_PCF_CONTAINER::get_pcf_file_info(name);
    if (entries == nullptr)
        PGME_INTERNAL_ERROR("pcf_info != NULL");
    if (entries->size() < 2)
        PGME_INTERNAL_ERROR("pcf_file_info_list.size() > 1");
    const PGMIO_PCF_FILE_INFO& description = (*entries)[1];
    for (unsigned i = 0; i < description.get_n_blocks(); ++i)
    {
        const PGMIO_PCF_BLOCK_INFO* row = description.get_block(i);
        if (row->type == FLASH_DONE_KIND && !row->entries.empty())
        {
            width = row->entries.front().first;
            size = row->entries.front().second;
        }
    }
    if (width != 64 && width != 128)
        PGME_INTERNAL_ERROR("flash_width == 64 || flash_width == 128");
}

// Enters flash-access mode (captured: the IR capture of that load, whose
// bit 2 tells that the flash is done) and reads the flash identity word.
bool PGME_JTAG_SRAM_ALGORITHM::flash_identity_fits(const PGM_CHAIN_ELEMENT* element, unsigned width, VJI_OPEN* open,
                                                   unsigned& captured)
{
    uint8_t word[4] = {};
    return load_instruction(PGM_INSTR_ISC_ENABLE, 1, &captured) && delay_and_flush(open, FLASH_ENTRY_WAIT_US) &&
           flash_address(FLASH_IDENTITY_ADDRESS + 4 * (width / 64), open) &&
           load_instruction(PGM_INSTR_ISC_READ, 1, nullptr) &&
           m_jtag_chain->read_dr(32, word, false, 1, open, 3) &&
           element->check_qnby_fid(uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                                       uint32_t(word[3]) << 24,
                                   true);
}

// The address register takes 23 bits, address bit 22 first.
bool PGME_JTAG_SRAM_ALGORITHM::flash_address(uint32_t address, VJI_OPEN* open)
{
    uint32_t reversed = 0;
    for (unsigned bit = 0; bit < FLASH_ADDRESS_BITS; ++bit)
        if (address & (1u << bit))
            reversed |= 1u << (FLASH_ADDRESS_BITS - 1 - bit);
    const uint8_t bits[4] = {uint8_t(reversed), uint8_t(reversed >> 8), uint8_t(reversed >> 16), 0};
    return load_instruction(PGM_INSTR_ISC_ADDRESS_SHIFT, 1, nullptr) &&
           m_jtag_chain->load_dr(FLASH_ADDRESS_BITS, bits, 4, open, 1, 0);
}

bool PGME_JTAG_SRAM_ALGORITHM::busy_bit_ready(VJI_OPEN* open)
{
    uint8_t busy = 0;
    return load_instruction(PGM_INSTR_NAME(FLASH_BUSY_STATUS), 1, nullptr) &&
           m_jtag_chain->read_dr(1, &busy, false, 1, open, 1) && (busy & 1) != 0;
}

// The done area is prepared, then the four done words go to their
// addresses, each only while the flash reported ready after the last one.
bool PGME_JTAG_SRAM_ALGORITHM::write_done_words(unsigned width, uint64_t size, VJI_OPEN* open)
{
    flash_address(0, open);
    if (!load_instruction(PGM_INSTR_NAME(FLASH_DONE_PREPARE), 1, nullptr) ||
        !delay_and_flush(open, FLASH_MODE_WAIT_US) || !busy_bit_ready(open))
        return false;
    const uint64_t quarter = size / 4;
    const uint64_t addresses[] = {quarter - 1 - width / 32, 14 * (width / 64), quarter, quarter + width / 32};
    for (unsigned k = 0; k < 4; ++k)
    {
        const uint32_t word = k == 1 ? DONE_WORD_SECOND : DONE_WORD;
        const uint8_t bits[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
        if (!flash_address(uint32_t(addresses[k]), open) ||
            !load_instruction(PGM_INSTR_NAME(FLASH_WORD_WRITE), 1, nullptr) ||
            !m_jtag_chain->load_dr(32, bits, 4, open, 3, 0) || !delay_and_flush(open, FLASH_WORD_WAIT_US) ||
            !busy_bit_ready(open))
            return false;
    }
    return true;
}

// After marking: the IR capture of IDCODE must now show the flash done.
bool PGME_JTAG_SRAM_ALGORITHM::flash_done_after_marking(VJI_OPEN* open)
{
    unsigned captured = 0;
    uint8_t id[4] = {};
    load_instruction(PGM_INSTR_IDCODE, 1, &captured);
    m_jtag_chain->read_dr(32, id, false, 1, open, 1);
    return load_instruction(PGM_INSTR_IDCODE, 1, &captured) && (captured & IR_FLASH_DONE) != 0;
}

bool PGME_JTAG_SRAM_ALGORITHM::open_with_claims(unsigned position, const VJI_CLAIM* claims, unsigned count,
                                                const char* application, VJI_OPEN*& open)
{
    open = nullptr;
    return JAPI::open_vji_device(m_chain, position, open, claims, count, application, true, true) == VJI_NO_ERROR;
}

bool PGME_JTAG_SRAM_ALGORITHM::reload_iocsr(PGM_CHAIN_ELEMENT* element)
{
    const unsigned bits = element->get_iocsr_size();
    if (bits == 0)
        PGME_INTERNAL_ERROR("iocsr_size > 0");
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (data == nullptr || data->get_cff_base_address() == nullptr)
        PGME_INTERNAL_ERROR("bitfield != NULL && raw_data != NULL");
    const uint32_t config_io = element->instr(PGM_INSTR_CONFIG_IO).get_data_in_dword(0, 32);
    const uint32_t idcode = element->instr(PGM_INSTR_IDCODE).get_data_in_dword(0, 32);
    const uint32_t bypass = element->instr(PGM_INSTR_BYPASS).get_data_in_dword(0, 32);
    const VJI_CLAIM claims[] = {{VJI_CLAIM_INSTRUCTION, config_io},
                                {VJI_CLAIM_INSTRUCTION, idcode},
                                {VJI_CLAIM_INSTRUCTION, bypass}};
    VJI_OPEN* open = nullptr;
    if (!open_with_claims(element->get_position(), claims, 3, "Zentrel Programmer reconfigure IOCSR", open))
        return false;
    unsigned char id[4] = {};
    const bool loaded = all_ok({
        vji_access_ir(open, config_io, nullptr, 0),
        vji_delay(open, IOCSR_WAIT_US),
        vji_run_test_idle(open, IOCSR_IDLE_BEFORE),
        vji_access_dr(open, bits, VJI_DR_WAIT, 0, bits, data->get_cff_base_address(), 0, 0, nullptr),
        vji_access_ir(open, idcode, nullptr, 0),
        vji_access_dr(open, 32, VJI_DR_WAIT, 0, 0, nullptr, 0, 32, id),
        vji_access_ir(open, bypass, nullptr, 0),
        vji_run_test_idle(open, IOCSR_IDLE_AFTER),
    });
    const bool closed = all_ok({vji_unlock(open), vji_close_device(open)});
    return loaded && closed;
}

bool PGME_JTAG_SRAM_ALGORITHM::reconfigure_iocsr(unsigned)
{
    bool result = true;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        if (is_selected(element->get_position()) && element->ombrelves_special_treat(0) && !reload_iocsr(element))
        {
            result = false;
            break;
        }
    reset_flags();
    return result;
}

bool PGME_JTAG_SRAM_ALGORITHM::check_need_intosc_bypass()
{
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        if (is_selected(element->get_position()) && element->ombrelves_special_treat(2))
            return true;
    return false;
}

bool PGME_JTAG_SRAM_ALGORITHM::intosc_bypass(bool on)
{
    const VJI_CLAIM claim = {VJI_CLAIM_INSTRUCTION, on ? INTOSC_BYPASS_ON : INTOSC_BYPASS_OFF};
    bool result = true;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (!is_selected(element->get_position()) || !element->ombrelves_special_treat(2))
            continue;
        VJI_OPEN* open = nullptr;
        unsigned captured = 0;
        if (!open_with_claims(element->get_position(), &claim, 1, "Zentrel Programmer bypass INTOSC", open) ||
            !all_ok({vji_access_ir(open, claim.value, &captured, 0), vji_unlock(open), vji_close_device(open)}))
        {
            result = false;
            break;
        }
    }
    reset_flags();
    return result;
}
