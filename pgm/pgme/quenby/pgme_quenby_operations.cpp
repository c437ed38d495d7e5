// Erase, program, verify, blank-check and examine, the full-chip erase, the
// configuration check and the done entries.
#include "pgme_quenby_algorithm.h"

#include "pgme_msgs.h"
#include "settings.h"

#include <cstring>

namespace {

constexpr PGM_INSTR_NAME ISC_PROGRAM = PGM_INSTR_NAME(44);
constexpr PGM_INSTR_NAME DSM_ICB_PROGRAM = PGM_INSTR_NAME(45);
constexpr PGM_INSTR_NAME DSM_CLEAR = PGM_INSTR_NAME(47);
constexpr PGM_INSTR_NAME CONFIG_VERIFY = PGM_INSTR_NAME(48);
constexpr unsigned ADDRESS_BITS = 23;
constexpr unsigned ERASE_WAIT_US = 350000;
constexpr unsigned WORD_WAIT_US = 320;
constexpr unsigned PROGRAM_OR_ERASE = PGM_OP_PROGRAM | PGM_OP_ERASE;

}  // namespace

// Works in two passes. Devices whose option block is to be erased or programmed are cleared whole;
// the remaining ones are erased sector by sector, and only where a sector's own mask asks for it.
bool PGME_QUENBY_ALGORITHM::erase(unsigned device)
{
    if (m_is_ekp)
        return PGME_INTERNAL_ERROR("!m_is_ekp"), false;
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    if (device == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_ERASE("BRELK 10"));
    else
        pgme_post(MSG_PGME::I::PERFORMING_ERASE_ON_DEVICE(int(device + 1)));
    deselect_all();
    unsigned full = 0;
    for (unsigned p = 0; p < m_data.size(); ++p)
        if (is_possible_active(p, device) && (m_data[p].op_mask[ICB] & PROGRAM_OR_ERASE))
        {
            select(p, true);
            pgme_msg_debug("QNBY: DSM_CLEAR device %d", int(p + 1));
            ++full;
        }
    if (full > 0)
    {
        if (!fullchip_erase(false, false, device))
        {
            if (m_bgp_mode)
                pgme_post(MSG_PGME::W::USERMODE_BACKGROUND_PROG());
            return false;
        }
        // One sixth of the bar; the sector loop goes on with (b + 1) * 100 / 6, which is 33 after
        // block 1.
        progress(16);
    }
    // A stop request is honoured between erase operations, not during one, and is returned as a
    // failure.
    if (stopped())
        return false;
    const bool page_erase = cfg_is_on("PGME_BRELK10_USE_PAGE_ERASE", false);
    for (unsigned b = 1; b <= CFM0; ++b)
    {
        deselect_all();
        unsigned count = 0;
        // Devices from the full-chip pass are left out, since their sectors are already erased.
        for (unsigned p = 0; p < m_data.size(); ++p)
            if (is_possible_active(p, device) && !(m_data[p].op_mask[ICB] & PROGRAM_OR_ERASE) &&
                (m_data[p].op_mask[b] & PROGRAM_OR_ERASE))
            {
                select(p, true);
                pgme_msg_debug("QNBY: ISC_ERASE device %d at block %d", int(p + 1), int(b));
                ++count;
            }
        if (count > 0)
        {
            bool ok = false;
            if (page_erase)
                ok = access_flash(b, PGM_INSTR_ERASE, false, nullptr);
            else if (setup_block_address(b))
            {
                m_japi_engine->reset(JAPI_ENGINE::ALL);
                set_japi_instruction(PGM_INSTR_ERASE, device);
                ok = send(true, false, 0) && japi_delay(ERASE_WAIT_US) && japi_flush();
            }
            if (!ok)
                return false;
        }
        progress((b + 1) * 100 / 6);
        if (stopped())
            return false;
    }
    progress(100);
    return true;
}

bool PGME_QUENBY_ALGORITHM::fullchip_erase(bool run_every_step, bool skip_check, unsigned device)
{
    bool ok = true;
    // Normally the first failure skips the remaining steps. With run_every_step they all run
    // regardless, and ok then tells only how the last one went.
    const auto step = [&](auto&& body) {
        if (ok || run_every_step)
            ok = body();
    };
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    step([&] {
        set_japi_instruction(PGM_INSTR_ISC_ADDRESS_SHIFT, device);
        set_japi_dr_access(ADDRESS_BITS, ADDRESS_BITS, 0, 0, device);
        return send(true, true, 1);
    });
    // The address must be flushed before the next step resets the engine and stages DSM_CLEAR.
    step([&] { return japi_flush(); });
    step([&] {
        m_japi_engine->reset(JAPI_ENGINE::ALL);
        set_japi_instruction(DSM_CLEAR, device);
        return send(true, false, 0);
    });
    step([&] { return japi_delay(ERASE_WAIT_US); });
    step([&] { return japi_flush(); });
    // skip_check keeps the calls from going round in a circle: verify_dsm itself calls this method
    // after a failure and passes true.
    return ok && !skip_check ? verify_dsm("the erase", false) : ok;
}

// Reads one bit from each selected device; 1 means good. It checks the current selection, so the
// caller must have set that up, and with nothing selected no device can fail.
bool PGME_QUENBY_ALGORITHM::verify_dsm(const char* step, bool erase_on_failure)
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(CONFIG_VERIFY);
    set_japi_dr_access(1, 0, 1, 0, PGME_ALL_DEVICES);
    if (!send(true, true, 1) || !japi_flush())
        return false;
    for (unsigned p = 0; p < positions(); ++p)
    {
        const unsigned char* bit = selected(p) ? m_japi_engine->get_element_read_dr_data(p) : nullptr;
        // Missing read data counts as a failure, just like a 0 bit. The first such device ends the
        // loop, so at most one erase is started.
        if (selected(p) && (bit == nullptr || (bit[0] & 1) == 0))
        {
            pgme_post(MSG_PGME::E::DEVICE_STATUS_FAILURE(int(p + 1), "0",
                                                         std::string(step) + " -- its configuration check reads 0"));
            // No device is left with a partial configuration marked complete.
            if (erase_on_failure)
                fullchip_erase(true, true, PGME_ALL_DEVICES);
            return false;
        }
    }
    return true;
}

// Returns 1 for success and 0 for failure. A block for which no device is selected is skipped and
// leaves the result at 1. The main step calls this twice, for blocks 1 to 5 and, after verify, for
// block 0 alone.
unsigned PGME_QUENBY_ALGORITHM::program(unsigned device, unsigned first_block, unsigned last_block)
{
    if (m_is_ekp)
        return PGME_INTERNAL_ERROR("!m_is_ekp"), 0;
    if (device == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    else
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(device + 1)));
    unsigned result = 1;
    for (unsigned b = first_block; b <= last_block && b <= CFM0 && result == 1; ++b)
    {
        if (select_for_block(device, b, PGM_OP_PROGRAM, "QNBY: %s device %d at block %d") == 0)
            continue;
        if (b != ICB)
        {
            result = access_flash(b, ISC_PROGRAM, false, nullptr) ? 1 : 0;
            continue;
        }
        result = access_flash(ICB, DSM_ICB_PROGRAM, false, nullptr) ? 1 : 0;
        if (result == 1)
        {
            deselect_all();
            // verify_dsm looks at the selection, so it is set again here to the devices whose
            // option block was just written.
            for (unsigned p = 0; p < m_data.size(); ++p)
                select(p, is_possible_active(p, device) && (m_data[p].op_mask[ICB] & PGM_OP_PROGRAM));
            result = verify_dsm("programming the option block", true) ? 1 : 0;
        }
    }
    return result;
}

// Must be called with mode 0 and then mode 1. Mode 0 sets the block address and moves it on at the
// end; mode 1 writes wherever that left it. Both use the current selection and write the same
// 32-bit entry.
bool PGME_QUENBY_ALGORITHM::program_done_bit(unsigned mode)
{
    if (mode > 1)
    {
        PGME_INTERNAL_ERROR("mode == 0 || mode == 1");
        mode = 0;
    }
    if (mode == 0)
        set_current_block(DONE_BITS);
    if (!setup_address())
        return false;
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(DSM_ICB_PROGRAM);
    set_japi_dr_access(32, 32, 0, DONE_ENTRY, PGME_ALL_DEVICES);
    // The check comes after the write has been given its time and flushed. When it fails, the
    // configuration is erased, so the address is not advanced either.
    if (!send(true, true, 3) || !japi_delay(WORD_WAIT_US) || !japi_flush() ||
        !verify_dsm("programming a done entry", true))
        return false;
    if (mode == 0)
        for (unsigned p = 0; p < m_data.size(); ++p)
            if (selected(p))
                m_data[p].current_addr += m_data[p].block_byte_size[DONE_BITS] / 8;
    return true;
}

unsigned PGME_QUENBY_ALGORITHM::verify(unsigned device, PGM_INSTR_NAME instruction)
{
    if (m_is_ekp)
        return PGME_INTERNAL_ERROR("!m_is_ekp"), 0;
    // The wording affects the message alone; the instruction itself goes to access_flash
    // unchanged.
    const char* margin = instruction == PGM_INSTR_ISC_READ_HIGH_MARGIN  ? "high-margin "
                         : instruction == PGM_INSTR_ISC_READ_LOW_MARGIN ? "low-margin "
                                                                         : "";
    if (device == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY(margin));
    else
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE(margin, int(device + 1)));
    bool ok = true;
    // Starts at block 1, so the option block is not read here. The main step relies on this, as it
    // verifies the flash before programming block 0.
    for (unsigned b = 1; b <= CFM0 && ok; ++b)
    {
        deselect_all();
        unsigned count = 0;
        for (unsigned p = 0; p < m_data.size(); ++p)
            if (is_possible_active(p, device) &&
                ((m_data[p].op_mask[ICB] | m_data[p].op_mask[b]) & (PGM_OP_PROGRAM | PGM_OP_VERIFY)))
            {
                select(p, true);
                pgme_msg_debug("QNBY: Verify device %d at block %d", int(p + 1), int(b));
                ++count;
            }
        if (count > 0)
            ok = access_flash(b, instruction, false, nullptr);
    }
    return ok ? 1 : 0;
}

unsigned PGME_QUENBY_ALGORITHM::blank_check(unsigned device)
{
    if (m_is_ekp)
        return PGME_INTERNAL_ERROR("!m_is_ekp"), 0;
    if (device == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK());
    else
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(int(device + 1)));
    bool ok = true;
    // The first block that is not blank, or cannot be read, ends the loop, and later blocks are
    // left unchecked.
    for (unsigned b = 1; b <= CFM0 && ok; ++b)
    {
        deselect_all();
        unsigned count = 0;
        for (unsigned p = 0; p < m_data.size(); ++p)
            if (is_possible_active(p, device) && ((m_data[p].op_mask[ICB] | m_data[p].op_mask[b]) & PGM_OP_BLANK_CHECK))
            {
                select(p, true);
                pgme_msg_debug("QNBY: BlankCheck device %d at block %d", int(p + 1), int(b));
                ++count;
            }
        if (count > 0)
            ok = access_flash(b, PGM_INSTR_ISC_READ, true, nullptr);
    }
    return ok ? 1 : 0;
}
