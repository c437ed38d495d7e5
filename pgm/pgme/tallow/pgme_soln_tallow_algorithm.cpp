#include "pgme_soln_tallow_algorithm.h"

#include "pgme_algorithm_step.h"
#include "pgme_cpld_flags.h"
#include "pgme_msgs.h"
#include "pgme_tallow_data.h"

#include "settings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned TALLOW_IDCODE_INSTRUCTION = 0x059;
constexpr unsigned SOLLEN_IDCODE_INSTRUCTION = 0x006;
constexpr unsigned SOLN_TALLOW_INSTR_USER0 = 0x00C;
constexpr unsigned SOLN_TALLOW_INSTR_USER1 = 0x00E;
constexpr unsigned TALLOW_IDCODE = 0x0100A0DD;
constexpr unsigned SOLLEN_IDCODE = 0x020A40DD;
constexpr unsigned SOLLEN_TALLOW_SLD_HUB_VALUE = 0x08086E0A;
constexpr unsigned SOLLEN_TALLOW_SLD_NODE_ID = 0x03806E00;
constexpr unsigned VIRTUAL_NODE_1 = 0x400;
constexpr unsigned CODE_BITS = 10;

constexpr PGM_INSTR_NAME ENTER_ISP = PGM_INSTR_ISC_ENABLE;
constexpr PGM_INSTR_NAME LEAVE_ISP = PGM_INSTR_ISC_DISABLE;
constexpr PGM_INSTR_NAME ADDRESS = PGM_INSTR_ISC_ADDRESS_SHIFT;
constexpr PGM_INSTR_NAME ERASE = PGM_INSTR_ERASE;
constexpr PGM_INSTR_NAME PROGRAM = PGM_INSTR_ISC_PROGRAM;
constexpr PGM_INSTR_NAME READ = PGM_INSTR_ISC_READ;
constexpr PGM_INSTR_NAME INIT_CONFIG = PGM_INSTR_INIT_CONFIG;
constexpr PGM_INSTR_NAME SILICON_ID = PGM_INSTR_READ_SILICON_ID;
constexpr PGM_INSTR_NAME ERASE_SETUP = PGM_INSTR_ERASE_SETUP;

constexpr unsigned LOCK_CHAIN_MS = 10000;
constexpr unsigned LOCK_DEVICE_MS = 1000;
constexpr unsigned ADDRESS_BITS = 23;
constexpr unsigned WORD_BITS = 16;
constexpr unsigned READ_BITS = 18;
constexpr unsigned POLLS = 100;
constexpr unsigned POLL_WAIT = 10000;
constexpr unsigned ERASE_POLL = 6000000;
constexpr unsigned WORD_POLL = 400;
constexpr unsigned END_POLL = 1500;
constexpr unsigned WORD_WAIT = 200;
constexpr unsigned START_UP_CLOCKS = 256;
constexpr uint32_t BOOT_WORDS = 32768;
constexpr unsigned READY_BIT = 1;
constexpr unsigned STATUS_READY = 2, STATUS_BUSY = 1;
// Below this many bits left, a block is the remaining bits / 8 bytes.
constexpr uint64_t LAST_BLOCK_BITS = 32776;

PGM_BIT_ARRAY value_bits(uint32_t value, unsigned bits)
{
    PGM_BIT_ARRAY array(bits);
    array.set_data_in_dword(0, std::min(bits, 32u), value);
    return array;
}

// Bits [from, from + count) of one buffer to [to, to + count) of another,
// bit i in bit (i mod 8) of byte i / 8.
void copy_bits(const uint8_t* source, unsigned from, uint8_t* target, unsigned to, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned s = from + i, t = to + i;
        const uint8_t mask = uint8_t(1u << (t % 8));
        target[t / 8] = uint8_t((source[s / 8] >> (s % 8)) & 1 ? target[t / 8] | mask : target[t / 8] & ~mask);
    }
}

unsigned status_of(PGM_CHAIN_ELEMENT* element)
{
    return element->vdata().get_data_in_dword(0, 2);
}

}  // namespace

PGME_SOLN_TALLOW_ALGORITHM::PGME_SOLN_TALLOW_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain,
                                                       VJI_CHAIN* chain, bool quiet_open)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "SOLLEN TALLOW",
                          "JTAG ISP multi-device TALLOW/SOLLEN TALLOW programming algorithm", "1.0", quiet_open)
{
    const size_t n = device_chain()->size();
    m_soln_tallow.assign(n, 0);
    m_finished.assign(n, 0);
    m_siid.assign(n, 0);
    set_family_mask(DEV_FAMILY_TALLOW);
    reset_flags();
}

PGME_SOLN_TALLOW_ALGORITHM::~PGME_SOLN_TALLOW_ALGORITHM()
{
    // The run order unlocks the chain; this only closes a handle left open.
    m_in_isp = false;
    unlock_chain();
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_SOLN_TALLOW, PGM_JTAG, *device_chain(), mask, index);
}

// ------------------------------------------------------------ selection

bool PGME_SOLN_TALLOW_ALGORITHM::set_active_device(unsigned index, unsigned mask, bool both_kinds)
{
    m_n_active = 0;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned p = element->get_position();
        if (!m_family_mask->is_set(element->get_device()->get_user_family_type()))
        {
            m_op_mask[p] = PGME_ALG_OP_MASK();
            continue;
        }
        const unsigned own = PGME_FAMILY_REGISTRY::served(PGME_STEP_SOLN_TALLOW, PGM_JTAG, element).own;
        if (own == 0)
            continue;
        pgme_write_cpld_flags(m_op_mask[p], own & mask, index == PGME_ALL_DEVICES || index == p);
        m_n_active += m_op_mask[p].get(0) ? 1 : 0;
    }
    m_active_device = index;
    if (m_n_active != 0 && !both_kinds)
        for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        {
            const unsigned p = element->get_position();
            if (m_op_mask[p].get(0) && is_soln_tallow(p) != m_soln_pass)
            {
                m_op_mask[p].set(0, false);
                --m_n_active;
            }
        }
    if (int(m_n_active) < 0)
        PGME_INTERNAL_ERROR("int(m_n_active) >= 0");
    return m_n_active != 0;
}

void PGME_SOLN_TALLOW_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, true);
}

std::vector<PGM_CHAIN_ELEMENT*> PGME_SOLN_TALLOW_ALGORITHM::active_elements() const
{
    std::vector<PGM_CHAIN_ELEMENT*> active;
    for (PGM_CHAIN_ELEMENT* element : *m_elements)
        if (is_active(element))
            active.push_back(element);
    return active;
}

// ------------------------------------------------------------ the chain

bool PGME_SOLN_TALLOW_ALGORITHM::client_ok(VJI_ERROR code) const
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

bool PGME_SOLN_TALLOW_ALGORITHM::initialize_chain()
{
    if (!client_ok(vji_lock_chain(m_chain, LOCK_CHAIN_MS)))
        return false;
    const VJI_ERROR opened = vji_open_entire_device_chain(m_chain, &m_entire_chain, VJI_CHAIN_JTAG, "ROVA Vezud Uzovovud");
    vji_unlock_chain(m_chain);
    if (!client_ok(opened))
    {
        m_entire_chain = nullptr;
        return false;
    }
    if (!client_ok(vji_lock(m_entire_chain, LOCK_DEVICE_MS, VJI_PACK_STREAM)))
    {
        vji_close_device(m_entire_chain);
        m_entire_chain = nullptr;
        return false;
    }
    m_chain_open = true;
    // Five clocks with TMS high: every TAP in Test-Logic-Reset.
    const unsigned char tms = 0xFF;
    unsigned char tdo = 0;
    return client_ok(vji_any_sequence(m_entire_chain, 5, nullptr, &tms, &tdo));
}

bool PGME_SOLN_TALLOW_ALGORITHM::unlock_chain()
{
    if (!m_chain_open)
        return true;
    // A failed step may have left the devices in ISP mode: leave it while
    // the chain is still held.
    if (m_in_isp && (m_chain_got_tallow || m_chain_got_soln_tallow) &&
        set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, true))
        disable_isp();
    vji_unlock(m_entire_chain);
    vji_close_device(m_entire_chain);
    m_entire_chain = nullptr;
    m_chain_open = false;
    return true;
}

void PGME_SOLN_TALLOW_ALGORITHM::reset_chain_element()
{
    for (PGM_CHAIN_ELEMENT* element : *m_elements)
    {
        element->pdata().resize(0);
        element->vdata().resize(0);
        element->mdata().resize(0);
    }
}

bool PGME_SOLN_TALLOW_ALGORITHM::send_jtag_data(bool instruction, unsigned idle_clocks)
{
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *m_elements;
    unsigned send_total = 0, read_total = 0;
    bool sends = false, reads = false;
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        const unsigned bypass = instruction ? element->instr(PGM_INSTR_BYPASS).n_bits() : 1;
        const unsigned p_bits = element->pdata().n_bits(), v_bits = element->vdata().n_bits();
        sends = sends || p_bits != 0;
        reads = reads || v_bits != 0;
        send_total += p_bits != 0 ? p_bits : bypass;
        read_total += v_bits != 0 ? v_bits : bypass;
    }
    if (instruction && !sends)
        PGME_INTERNAL_ERROR("program");
    if (!sends && !reads)
        PGME_INTERNAL_ERROR("program | read");
    if (sends && reads)
    {
        if (send_total != read_total)
            PGME_INTERNAL_ERROR("program_total_bit == read_total_bit");
        for (PGM_CHAIN_ELEMENT* element : chain)
            if (element->pdata().n_bits() != element->vdata().n_bits())
                PGME_INTERNAL_ERROR("element->pdata().n_bits() == element->vdata().n_bits()");
    }
    // Bit 0 is the first bit shifted: it belongs to the device nearest TDO,
    // the last element.
    const unsigned length = reads ? read_total : send_total;
    std::vector<uint8_t> out((send_total + 7) / 8 + 1, instruction ? 0xFF : 0x00);
    std::vector<uint8_t> in((length + 7) / 8 + 1, 0);
    std::vector<unsigned> offsets(chain.size());
    unsigned offset = 0;
    for (size_t k = chain.size(); k-- > 0;)
    {
        PGM_CHAIN_ELEMENT* element = chain[k];
        offsets[k] = offset;
        const PGM_BIT_ARRAY& bits = element->pdata();
        copy_bits(bits.get_data(), 0, out.data(), offset, bits.n_bits());
        const unsigned bypass = instruction ? element->instr(PGM_INSTR_BYPASS).n_bits() : 1;
        offset += std::max(bits.n_bits(), element->vdata().n_bits()) != 0
                      ? std::max(bits.n_bits(), element->vdata().n_bits())
                      : bypass;
    }
    VJI_ERROR code;
    if (instruction)
        code = vji_access_ir(m_entire_chain, send_total, out.data(), reads ? in.data() : nullptr, 0);
    else
        code = vji_access_dr(m_entire_chain, length, VJI_DR_WAIT, 0, sends ? send_total : 0, out.data(), 0,
                             reads ? read_total : 0, reads ? in.data() : nullptr);
    if (!client_ok(code))
        return false;
    for (size_t k = 0; k < chain.size(); ++k)
    {
        PGM_BIT_ARRAY& bits = chain[k]->vdata();
        if (bits.n_bits() == 0)
            continue;
        const unsigned count = bits.n_bits();
        bits.init_array(false, count);
        copy_bits(in.data(), offsets[k], bits.get_data(), 0, count);
    }
    return idle_clocks == 0 || client_ok(vji_run_test_idle(m_entire_chain, idle_clocks));
}

std::vector<uint8_t> PGME_SOLN_TALLOW_ALGORITHM::send_repeated_jtag_data(unsigned bits, unsigned count)
{
    const unsigned period = bits + 5;
    const size_t clocks = size_t(period) * count;
    std::vector<uint8_t> tms((clocks + 7) / 8, 0), tdo((clocks + 7) / 8, 0);
    const auto set = [&tms](size_t at) { tms[at / 8] |= uint8_t(1u << (at % 8)); };
    for (size_t p = 0; p < clocks; p += period)
    {
        set(p);             // Run-Test/Idle to Select-DR
        set(p + bits + 2);  // the last shift leaves Shift-DR
        set(p + bits + 3);  // Update-DR
    }
    if (vji_any_sequence(m_entire_chain, unsigned(clocks), nullptr, tms.data(), tdo.data()) != VJI_NO_ERROR)
        return {};
    const size_t stride = (bits + 7) / 8;
    std::vector<uint8_t> captured(stride * count, 0);
    for (size_t i = 0; i < count; ++i)
        for (unsigned k = 0; k < bits; ++k)
        {
            const size_t at = i * period + 3 + k;
            if ((tdo[at / 8] >> (at % 8)) & 1)
                captured[i * stride + k / 8] |= uint8_t(1u << (k % 8));
        }
    return captured;
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::code_of(const PGM_CHAIN_ELEMENT* element, PGM_INSTR_NAME instruction)
{
    const PGM_BIT_ARRAY& code = element->instr(instruction);
    if (code.n_bits() != CODE_BITS)
        PGME_INTERNAL_ERROR("element->instr(instr)->n_bits() == 10");
    return code.get_data_in_dword(0, CODE_BITS);
}

bool PGME_SOLN_TALLOW_ALGORITHM::load_instruction(PGM_INSTR_NAME instruction, unsigned mode)
{
    if (!m_chain_got_tallow && !m_chain_got_soln_tallow)
        PGME_INTERNAL_ERROR("m_chain_got_tallow | m_chain_got_soln_tallow");
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    bool ok = true;
    if (m_chain_got_soln_tallow)
    {
        // The node's virtual instruction register, through USER1.
        reset_chain_element();
        unsigned hosted = 0;
        for (PGM_CHAIN_ELEMENT* element : active)
            if (is_soln_tallow(element->get_position()))
            {
                element->pdata() = value_bits(SOLN_TALLOW_INSTR_USER1, CODE_BITS);
                ++hosted;
            }
        if (hosted != 0)
        {
            ok = send_jtag_data(true, 0);
            reset_chain_element();
            for (PGM_CHAIN_ELEMENT* element : active)
                if (is_soln_tallow(element->get_position()))
                    element->pdata() = value_bits(code_of(element, instruction) | VIRTUAL_NODE_1, CODE_BITS + 1);
            ok = ok && send_jtag_data(false, mode == 1 ? 16 : 0);
        }
    }
    reset_chain_element();
    unsigned plain = 0;
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        const bool hosted = is_soln_tallow(element->get_position());
        element->pdata() = value_bits(hosted ? SOLN_TALLOW_INSTR_USER0 : code_of(element, instruction), CODE_BITS);
        plain += hosted ? 0 : 1;
    }
    ok = ok && send_jtag_data(true, mode == 1 && plain != 0 ? 16 : 0);
    reset_chain_element();
    m_current_instruction = instruction;
    return ok;
}

bool PGME_SOLN_TALLOW_ALGORITHM::delay(unsigned microseconds)
{
    return client_ok(vji_delay(m_entire_chain, microseconds));
}

// ------------------------------------------------------------ identification

bool PGME_SOLN_TALLOW_ALGORITHM::get_element_idcode(PGM_CHAIN_ELEMENT* element, unsigned code, unsigned& idcode)
{
    reset_chain_element();
    element->pdata() = value_bits(code, CODE_BITS);
    if (!send_jtag_data(true, 0))
        return false;
    element->pdata().resize(0);
    element->vdata().init_array(false, 32);
    const bool ok = send_jtag_data(false, 0);
    idcode = element->vdata().get_data_in_dword(0, 32);
    reset_chain_element();
    return ok;
}

bool PGME_SOLN_TALLOW_ALGORITHM::get_element_virtual_idcode(PGM_CHAIN_ELEMENT* element)
{
    unsigned idcode = 0;
    reset_chain_element();
    element->pdata() = value_bits(SOLN_TALLOW_INSTR_USER1, CODE_BITS);
    bool ok = send_jtag_data(true, 0);
    element->pdata() = value_bits(TALLOW_IDCODE_INSTRUCTION | VIRTUAL_NODE_1, CODE_BITS + 1);
    ok = ok && send_jtag_data(false, 0);
    reset_chain_element();
    return ok && get_element_idcode(element, SOLN_TALLOW_INSTR_USER0, idcode) && idcode == TALLOW_IDCODE;
}

bool PGME_SOLN_TALLOW_ALGORITHM::get_element_soln_tallow_sld(PGM_CHAIN_ELEMENT* element)
{
    reset_chain_element();
    element->pdata() = value_bits(SOLN_TALLOW_INSTR_USER1, CODE_BITS);
    bool ok = send_jtag_data(true, 0);
    element->pdata() = value_bits(0, 32);  // the hub information request
    ok = ok && send_jtag_data(false, 0);
    element->pdata() = value_bits(SOLN_TALLOW_INSTR_USER0, CODE_BITS);
    ok = ok && send_jtag_data(true, 0);
    uint32_t words[2] = {0, 0};
    element->pdata().resize(0);
    for (unsigned scan = 0; ok && scan < 16; ++scan)
    {
        element->vdata().init_array(false, 4);
        ok = send_jtag_data(false, 0);
        words[scan / 8] |= element->vdata().get_data_in_dword(0, 4) << (4 * (scan % 8));
    }
    reset_chain_element();
    return ok && words[0] == SOLLEN_TALLOW_SLD_HUB_VALUE && words[1] == SOLLEN_TALLOW_SLD_NODE_ID;
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::read_idcode(unsigned index)
{
    if (!set_active_device(index, PGME_ALL_DEVICES, true))
        return 0;
    unsigned count = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned p = element->get_position();
        unsigned idcode = 0;
        if (!get_element_idcode(element, TALLOW_IDCODE_INSTRUCTION, idcode))
            return 0;
        if (idcode == TALLOW_IDCODE)
        {
            m_chain_got_tallow = true;
            m_soln_tallow[p] = 0;
            pgme_post(MSG_PGME::I::DISPLAY_IDCODE(int(p + 1), "0100A0DD"));
            ++count;
            continue;
        }
        if (!get_element_idcode(element, SOLLEN_IDCODE_INSTRUCTION, idcode))
            return 0;
        char text[16];
        std::snprintf(text, sizeof text, "%08X", idcode);
        if (idcode != SOLLEN_IDCODE)
        {
            post_idcode_mismatch(int(p + 1), TALLOW_IDCODE, idcode);
            return 0;
        }
        if (!get_element_virtual_idcode(element) || !get_element_soln_tallow_sld(element))
        {
            pgme_post(MSG_PGME::E::DEVICE_SLD_ERROR(int(p + 1)));
            return 0;
        }
        m_chain_got_soln_tallow = true;
        m_soln_tallow[p] = 1;
        pgme_post(MSG_PGME::I::DISPLAY_IDCODE(int(p + 1), text));
        ++count;
    }
    return count;
}

bool PGME_SOLN_TALLOW_ALGORITHM::check_pof_compatibility(unsigned index)
{
    if (!set_active_device(index, PGME_ALL_DEVICES, true))
        return true;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned p = element->get_position();
        const bool file_hosted = PGM_DEVICE_INDEX::is_soln_tallow_device(element->get_device()->get_name());
        const bool hardware_hosted = is_soln_tallow(p);
        if (file_hosted == hardware_hosted)
            continue;
        const bool allowed = hardware_hosted ? cfg_is_on("PGM_ALLOW_TALLOW_POF_IN_MARRELE", true)
                                             : cfg_is_on("PGM_ALLOW_MARRELE_POF_IN_TALLOW", false);
        if (!allowed)
        {
            // The file's device and the one found answer different ID codes
            // to their own instructions: both are named.
            const PGM_JTAG_INFO* info = element->get_device()->get_jtag_info();
            const uint32_t expected = info != nullptr && info->get_n_idcodes() != 0 ? info->idcode(0) : 0;
            pgme_post(MSG_PGME::E::DEVICE_IDCODE_ERROR(int(p + 1), pgme_idcode_text(expected),
                                                       pgme_idcode_text(hardware_hosted ? SOLLEN_IDCODE : TALLOW_IDCODE)));
            return false;
        }
    }
    return true;
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::read_silicon_id(unsigned index)
{
    m_siid.assign(device_chain()->size(), 0);
    if (!set_active_device(index, PGME_ALL_DEVICES, true) || !enable_isp(MODE_PROGRAM))
        return 0;
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    std::vector<uint16_t> ids(device_chain()->size(), 0);
    for (unsigned address : {0u, 1u})
    {
        // A refused address has named its device: the ID read there would
        // blame the silicon for it.
        if (!set_address(address) || !load_instruction(SILICON_ID, 1))
            return 0;
        reset_chain_element();
        for (PGM_CHAIN_ELEMENT* element : active)
            element->vdata().init_array(false, READ_BITS);
        if (!send_jtag_data(false, 0))
            return 0;
        for (PGM_CHAIN_ELEMENT* element : active)
        {
            const unsigned p = element->get_position();
            if (!element->vdata()[READY_BIT])
            {
                pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(p + 1)));
                return 0;
            }
            const uint16_t byte = uint16_t(element->vdata().get_data_in_dword(2, 8));
            ids[p] = uint16_t(address == 0 ? byte << 8 : ids[p] | byte);
        }
    }
    reset_chain_element();
    unsigned count = 0;
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        const unsigned p = element->get_position();
        const PGMIO_PCF_FILE_INFO* tree = pgme_tallow::file_info(element);
        if (tree == nullptr || tree->get_tallow_constants(ids[p]) == nullptr)
        {
            pgme_msg_debug("Soln Tallow Silicon ID : 0x%.4X", unsigned(ids[p]));
            pgme_tallow::post_silicon_id_mismatch(*element, ids[p]);
            return 0;
        }
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", unsigned(ids[p]));
        pgme_post(MSG_PGME::I::DISPLAY_SIID(int(p + 1), text));
        ++count;
    }
    if (!set_active_device(index, PGME_ALL_DEVICES, true))
        PGME_INTERNAL_ERROR("this->set_active_device(device_index, DEFAULT_STATE, true)");
    if (!disable_isp())
        return 0;
    m_siid = ids;
    return count;
}

bool PGME_SOLN_TALLOW_ALGORITHM::init(unsigned index)
{
    if (!initialize_chain())
        return false;
    const unsigned n = n_active(PGME_ALL_DEVICES, false, false, PGME_ALL_DEVICES);
    return read_idcode(index) == n && check_pof_compatibility(index) && read_silicon_id(index) == n;
}

// ------------------------------------------------------------ ISP steps

// Every active device showed ready, and not busy, after the step; the
// first that did not is named.
bool PGME_SOLN_TALLOW_ALGORITHM::all_ready(const char* step) const
{
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (status_of(element) != STATUS_READY)
        {
            pgme_post(MSG_PGME::E::DEVICE_NOT_READY(int(element->get_position() + 1), step));
            return false;
        }
    return true;
}

bool PGME_SOLN_TALLOW_ALGORITHM::enable_isp(ISC_CONFIG_MODE mode, unsigned)
{
    bool ok = load_instruction(ENTER_ISP, 13);
    if (ok && mode == MODE_READ)
        ok = client_ok(vji_run_test_idle(m_entire_chain, 2));
    else if (ok)
    {
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            element->pdata() = value_bits(mode, 2);
            element->vdata().init_array(false, 2);
        }
        ok = send_jtag_data(false, 1);
        ok = ok && all_ready("entering ISP mode");
        reset_chain_element();
    }
    m_in_isp = true;
    ok = delay(1000) && ok;
    vji_flush(m_entire_chain);
    return ok;
}

bool PGME_SOLN_TALLOW_ALGORITHM::disable_isp(unsigned)
{
    const bool loaded = load_instruction(LEAVE_ISP, 1);
    m_in_isp = m_in_isp && !loaded;
    const bool waited = delay(100000);
    return client_ok(vji_flush(m_entire_chain)) && loaded && waited;
}

bool PGME_SOLN_TALLOW_ALGORITHM::set_address(unsigned address, unsigned)
{
    if (!load_instruction(ADDRESS, 15))
        return false;
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        element->pdata() = value_bits(address, ADDRESS_BITS);
        element->vdata().init_array(false, ADDRESS_BITS);
    }
    const bool ok = send_jtag_data(false, 1) && all_ready("an address shift");
    reset_chain_element();
    return ok;
}

bool PGME_SOLN_TALLOW_ALGORITHM::setup_erase()
{
    if (!load_instruction(ERASE_SETUP, 13))
        return false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        element->pdata() = value_bits(1, 2);
        element->vdata().init_array(false, 2);
    }
    const bool ok = send_jtag_data(false, 1);
    reset_chain_element();
    return ok;
}

void PGME_SOLN_TALLOW_ALGORITHM::setup_program(unsigned value)
{
    if (load_instruction(ERASE, 13))
    {
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            element->pdata() = value_bits(value, ADDRESS_BITS);
            element->vdata().init_array(false, ADDRESS_BITS);
        }
        send_jtag_data(false, 1);
        reset_chain_element();
    }
    m_current_instruction = PROGRAM;
}

bool PGME_SOLN_TALLOW_ALGORITHM::poll_status(unsigned wait, bool reenter, unsigned index, bool idle_first)
{
    const unsigned waits = (wait + 9) / 1000000;
    bool scanned = !idle_first || client_ok(vji_run_test_idle(m_entire_chain, 1));
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    reset_chain_element();
    for (PGM_CHAIN_ELEMENT* element : active)
        element->vdata().init_array(false, m_current_instruction == ERASE ? ADDRESS_BITS : WORD_BITS);
    bool ready = false, failed = false;
    const PGM_CHAIN_ELEMENT* named = nullptr;  // the device busy or failed at the last poll
    unsigned named_status = 0;
    for (unsigned poll = 0; scanned && !ready && !failed && poll < POLLS; ++poll)
    {
        for (unsigned k = 0; scanned && k < waits; ++k)
            scanned = delay(POLL_WAIT);
        scanned = scanned && send_jtag_data(false, 0);
        bool busy = false;
        for (PGM_CHAIN_ELEMENT* element : active)
        {
            if (!scanned || busy || failed)
                break;
            const unsigned status = status_of(element);
            busy = status == STATUS_BUSY;
            failed = status != STATUS_BUSY && status != STATUS_READY;
            named = element;
            named_status = status;
        }
        ready = scanned && !busy && !failed;
    }
    reset_chain_element();
    if (scanned && !ready && named != nullptr)
        pgme_post_status_failure(int(named->get_position() + 1), !failed, named_status,
                                 m_current_instruction == ERASE ? "the erase" : "programming");
    const bool second_pass_erase = m_soln_pass && m_current_instruction == ERASE && ready;
    if (!(reenter && scanned && !failed) && !second_pass_erase)
        return ready;
    if (reenter && m_current_instruction != ERASE)
        PGME_INTERNAL_ERROR("m_current_instruction == ERASE");
    if (!set_active_device(index, PGM_OP_PROGRAM | PGM_OP_ERASE, false))
        PGME_INTERNAL_ERROR("this->set_active_device(device_index, PGM_OP_PROGRAM | PGM_OP_ERASE)");
    // Polls that ran out are a failure even when ISP mode is entered again.
    const bool again = disable_isp() && enable_isp(m_soln_pass ? MODE_PROGRAM : MODE_ERASE);
    m_erase_setup_needed = true;
    return again && ready;
}

bool PGME_SOLN_TALLOW_ALGORITHM::stop_asked()
{
    return m_programmer != nullptr && m_programmer->get_user_stop();
}

uint16_t PGME_SOLN_TALLOW_ALGORITHM::image_word(const PGM_CHAIN_ELEMENT* element, uint32_t address)
{
    return pgme_tallow::image_word(element, address);
}

void PGME_SOLN_TALLOW_ALGORITHM::image_bytes(const PGM_CHAIN_ELEMENT* element, uint64_t offset, uint8_t* out,
                                             unsigned count)
{
    pgme_tallow::image_bytes(element, offset, out, count);
}

bool PGME_SOLN_TALLOW_ALGORITHM::program_with_delay(unsigned index, unsigned first_word)
{
    return write_words(index, first_word, false);
}

bool PGME_SOLN_TALLOW_ALGORITHM::program_with_polling(unsigned index, unsigned first_word)
{
    return write_words(index, first_word, true);
}

// 2048 words, each followed by a status poll or by a wait.
bool PGME_SOLN_TALLOW_ALGORITHM::write_words(unsigned index, unsigned first_word, bool poll)
{
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    for (unsigned word = first_word; word < first_word + BLOCK_WORDS; ++word)
    {
        if (stop_asked())
            return false;
        reset_chain_element();
        for (PGM_CHAIN_ELEMENT* element : active)
            element->pdata() = value_bits(image_word(element, word), WORD_BITS);
        if (!send_jtag_data(false, 3) || !(poll ? poll_status(WORD_POLL, false, index, false) : delay(WORD_WAIT)))
            return false;
    }
    reset_chain_element();
    return true;
}

bool PGME_SOLN_TALLOW_ALGORITHM::scan_block_data_with_special_code(std::vector<std::vector<uint8_t>>& buffers)
{
    reset_chain_element();
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *m_elements;
    unsigned total = 0;
    for (PGM_CHAIN_ELEMENT* element : chain)
        total += is_active(element) ? READ_BITS : 1;
    const std::vector<uint8_t> captured = send_repeated_jtag_data(total, BLOCK_WORDS);
    if (captured.empty())
        return false;
    const size_t stride = (total + 7) / 8;
    for (unsigned w = 0; w < BLOCK_WORDS; ++w)
    {
        const uint8_t* bits = captured.data() + w * stride;
        unsigned offset = 0;
        for (size_t k = chain.size(); k-- > 0;)
        {
            if (!is_active(chain[k]))
            {
                ++offset;
                continue;
            }
            uint16_t word = 0;
            for (unsigned b = 0; b < WORD_BITS; ++b)
            {
                const unsigned at = offset + 2 + b;
                word = uint16_t(word | ((bits[at / 8] >> (at % 8)) & 1) << b);
            }
            std::vector<uint8_t>& buffer = buffers[chain[k]->get_position()];
            buffer[2 * w] |= uint8_t(word);
            buffer[2 * w + 1] |= uint8_t(word >> 8);
            offset += READ_BITS;
        }
    }
    return true;
}

bool PGME_SOLN_TALLOW_ALGORITHM::compare(const std::vector<std::vector<uint8_t>>& read,
                                         const std::vector<std::vector<uint8_t>>& expected, unsigned bytes,
                                         uint64_t base_address, bool blank_check)
{
    return pgme_tallow::compare(active_elements(), read, expected, bytes, base_address, blank_check);
}

bool PGME_SOLN_TALLOW_ALGORITHM::all_ones_block(const uint8_t* bytes, unsigned count)
{
    return pgme_tallow::all_ones_block(bytes, count);
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::words_of(const PGM_CHAIN_ELEMENT* element)
{
    return pgme_tallow::words(element);
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::get_count()
{
    uint64_t bits = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        bits = std::max<uint64_t>(bits, pgme_tallow::tree(element).get_device_bit_count());
    if (bits == 0 || bits % 8 != 0)
        PGME_INTERNAL_ERROR("(marrel_bit_count > 0) && ((marrel_bit_count % 8) == 0)");
    return unsigned(bits);
}

const PGMIO_TALLOW_CONSTANTS* PGME_SOLN_TALLOW_ALGORITHM::constants_of(const PGM_CHAIN_ELEMENT* element) const
{
    return pgme_tallow::tree(element).get_tallow_constants(silicon_id(element->get_position()));
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::get_block_count()
{
    int count = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (const PGMIO_TALLOW_CONSTANTS* constants = constants_of(element))
            count = std::max<int>(count, constants->block_count);
    if (count <= 0)
        PGME_INTERNAL_ERROR("int(block_count) > 0");
    return unsigned(count);
}

bool PGME_SOLN_TALLOW_ALGORITHM::holds_control_word(const PGM_CHAIN_ELEMENT* element)
{
    return pgme_tallow::holds_control_word(element);
}

bool PGME_SOLN_TALLOW_ALGORITHM::block_is_blank(const PGM_CHAIN_ELEMENT* element, uint64_t first_word,
                                                uint64_t end_word) const
{
    std::vector<uint8_t> bytes(size_t(end_word - first_word) * 2);
    image_bytes(element, first_word * 2, bytes.data(), unsigned(bytes.size()));
    return all_ones_block(bytes.data(), unsigned(bytes.size()));
}

void PGME_SOLN_TALLOW_ALGORITHM::progress(uint64_t done, uint64_t total)
{
    if (m_programmer != nullptr && total != 0)
        m_programmer->set_percent_complete(unsigned(std::min<uint64_t>(done * 100 / total, 100)));
}

// ------------------------------------------------------------ erase

bool PGME_SOLN_TALLOW_ALGORITHM::boot_data(const PGM_CHAIN_ELEMENT* element) const
{
    return element->get_bitfield() == nullptr || !block_is_blank(element, 0, BOOT_WORDS);
}

bool PGME_SOLN_TALLOW_ALGORITHM::erase(unsigned index)
{
    progress(0, 1);
    m_erase_setup_needed = true;
    if (!set_active_device(index, PGME_ERASE_OR_PROGRAM, false) ||
        !enable_isp(m_soln_pass ? MODE_PROGRAM : MODE_ERASE))
        return false;
    if (index == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_ERASE("Marrel(4|8|16)/Marrele(4|8|16)"));
    else
        pgme_post(MSG_PGME::I::PERFORMING_ERASE_ON_DEVICE(int(index + 1)));
    bool boot = false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        boot = boot || boot_data(element);
    const bool block_mode = cfg_is_on("erase_blocks", false);
    const unsigned blocks = get_block_count();
    bool restart = true;
    for (unsigned block = 0; block < blocks; ++block)
    {
        if (!erase_block(index, block, block_mode, boot, restart))
            return false;
        progress(block + 1, blocks);
        if (stop_asked())
            return false;
    }
    set_active_device(index, PGME_ERASE_OR_PROGRAM, false);
    const bool left = disable_isp();
    progress(1, 1);
    return left;
}

bool PGME_SOLN_TALLOW_ALGORITHM::erase_block(unsigned index, unsigned block, bool block_mode, bool boot,
                                             bool& restart)
{
    if (!set_active_device(index, PGME_ERASE_OR_PROGRAM, false))
        PGME_INTERNAL_ERROR("this->set_active_device(device_index, PGM_OP_PROGRAM | PGM_OP_ERASE)");
    std::vector<uint32_t> starts(device_chain()->size(), 0);
    unsigned needed = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned p = element->get_position();
        const PGMIO_TALLOW_CONSTANTS* constants = constants_of(element);
        const unsigned n = constants != nullptr ? unsigned(std::max<int>(constants->block_count, 0)) : 0;
        if (n <= block)
        {
            m_op_mask[p].set(0, false);
            continue;
        }
        starts[p] = constants->block_start[block];
        const uint64_t end = block + 1 < n ? constants->block_start[block + 1] : words_of(element);
        if (end <= starts[p])
        {
            PGME_INTERNAL_ERROR("next_block > start_block");
            m_op_mask[p].set(0, false);
            continue;
        }
        if (block_mode && element->get_bitfield() != nullptr && block_is_blank(element, starts[p], end))
        {
            m_op_mask[p].set(0, false);
            continue;
        }
        ++needed;
    }
    if (needed == 0)
        return true;
    const auto load_addresses = [&] {
        if (!load_instruction(ERASE, 13))
            return false;
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            const unsigned p = element->get_position();
            element->pdata() = value_bits(starts[p], ADDRESS_BITS);
            element->vdata().init_array(false, ADDRESS_BITS);
        }
        const bool sent = send_jtag_data(false, 3);
        reset_chain_element();
        return sent;
    };
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned p = element->get_position();
        pgme_msg_debug("Erase address: 0x%.8X", starts[p]);
        const PGMIO_TALLOW_CONSTANTS* constants = constants_of(element);
        restart = restart && !boot && starts[p] < constants->boundary_address;
    }
    if (!load_addresses())
        return false;
    if (m_soln_pass && m_erase_setup_needed)
    {
        if (!setup_erase() || !load_addresses())
            return false;
        m_erase_setup_needed = false;
    }
    return poll_status(ERASE_POLL, restart, index, true);
}

// ------------------------------------------------------------ program

bool PGME_SOLN_TALLOW_ALGORITHM::fast_cable() const
{
    if (m_programmer == nullptr)
        return false;
    const char* name = m_programmer->get_vji_hardware_name();
    return (m_programmer->get_vji_feautures() & 0x400) != 0 ||
           (name != nullptr && std::strncmp(name, "USB-Lancer", 10) == 0);
}

bool PGME_SOLN_TALLOW_ALGORITHM::unlock_program_block(unsigned index)
{
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *m_elements;
    std::vector<bool> saved(chain.size());
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        saved[element->get_position()] = m_op_mask[element->get_position()].get(0);
        m_op_mask[element->get_position()].set(0, false);
    }
    bool ok = true;
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        const unsigned p = element->get_position();
        if (!is_soln_tallow(p) || !saved[p] || (index != PGME_ALL_DEVICES && index != p))
            continue;
        m_op_mask[p].set(0, true);
        // A device that failed its entry fails the unlock; the next one's
        // good entry must not hide it.
        ok = ok && enable_isp(MODE_PROGRAM);
        const PGMIO_TALLOW_CONSTANTS* constants = constants_of(element);
        const unsigned n = constants != nullptr ? unsigned(std::max<int>(constants->block_count, 0)) : 0;
        for (unsigned block = 0; ok && block < n; ++block)
        {
            const uint32_t start = constants->block_start[block];
            const uint64_t end = block + 1 < n ? constants->block_start[block + 1] : words_of(element);
            if (block_is_blank(element, start, end))
                continue;
            pgme_msg_debug("Program Setup at 0x%.8X (word addressing) 0x%.8X (BYTE addressing)", start, start * 2);
            setup_program(start);
        }
        m_op_mask[p].set(0, false);
    }
    for (PGM_CHAIN_ELEMENT* element : chain)
        m_op_mask[element->get_position()].set(0, saved[element->get_position()]);
    return ok;
}

bool PGME_SOLN_TALLOW_ALGORITHM::program_setup(unsigned word)
{
    if (!load_instruction(READ, 13))
        return false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        element->pdata().init_array(true, READ_BITS);
        element->vdata().init_array(false, READ_BITS);
    }
    const bool sent = send_jtag_data(false, 3);
    reset_chain_element();
    // A refused address ends the block: words written without one would
    // land where the device's address happens to be.
    return sent && set_address(word) && load_instruction(PROGRAM, 13);
}

bool PGME_SOLN_TALLOW_ALGORITHM::program_block(unsigned index, unsigned word)
{
    return fast_cable() ? program_with_delay(index, word) : program_with_polling(index, word);
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::program(unsigned index)
{
    progress(0, 1);
    m_finished.assign(device_chain()->size(), 0);
    if (!set_active_device(index, PGM_OP_PROGRAM, false))
        return 0;
    const unsigned words = get_count() / WORD_BITS;
    if (!(m_soln_pass ? unlock_program_block(index) : enable_isp(MODE_PROGRAM)))
        return 0;
    const unsigned first = cfg_is_on("tallow_skip_bottom_boot_during_program", false) ? BOOT_WORDS : 0;
    if (index == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    else
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(index + 1)));
    bool set_up = false;
    for (unsigned word = first; word < words; word += BLOCK_WORDS)
    {
        if (!set_active_device(index, PGM_OP_PROGRAM, false))
            PGME_INTERNAL_ERROR("this->set_active_device(device_index, PGM_OP_PROGRAM)");
        bool blank = true;
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            const unsigned p = element->get_position();
            if (words_of(element) <= word)
            {
                m_op_mask[p].set(0, false);
                set_up = set_up && m_finished[p] != 0;
                m_finished[p] = 1;
                continue;
            }
            blank = blank && block_is_blank(element, word, std::min(word + BLOCK_WORDS, words_of(element)));
        }
        if (blank)
        {
            set_up = false;
            continue;
        }
        const bool written = (set_up || program_setup(word)) && program_block(index, word);
        set_up = written;
        progress(word + BLOCK_WORDS - first, words - first);
        if (!written)
        {
            set_active_device(index, PGM_OP_PROGRAM, false);
            m_programmed = false;
            return 0;
        }
    }
    set_active_device(index, PGM_OP_PROGRAM, false);
    m_programmed = true;
    return disable_isp() ? m_n_active : 0;
}

// ------------------------------------------------------------ read-back

unsigned PGME_SOLN_TALLOW_ALGORITHM::blank_check(unsigned index)
{
    return read_blocks(index, READ_BLANK_CHECK);
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::verify(unsigned index)
{
    return read_blocks(index, READ_VERIFY);
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::exam(unsigned index)
{
    return read_blocks(index, READ_EXAMINE);
}

unsigned PGME_SOLN_TALLOW_ALGORITHM::read_blocks(unsigned index, READ_KIND kind)
{
    static const unsigned masks[] = {PGM_OP_BLANK_CHECK, PGM_OP_VERIFY, PGM_OP_EXAMINE};
    static const char* const lost[] = {"this->set_active_device(device_index, PGM_OP_BLANK_CHECK)",
                                       "this->set_active_device(device_index, PGM_OP_VERIFY)",
                                       "this->set_active_device(device_index, PGM_OP_EXAMINE)"};
    const unsigned mask = masks[kind];
    progress(0, 1);
    m_finished.assign(device_chain()->size(), 0);
    if (!set_active_device(index, mask, false))
        return 0;
    const unsigned bits = get_count();
    if (!enable_isp(m_soln_pass ? MODE_PROGRAM : MODE_READ))
        return 0;
    const bool all = index == PGME_ALL_DEVICES;
    if (kind == READ_BLANK_CHECK)
        pgme_post(all ? MSG_PGME::I::PERFORMING_BLANK_CHECK() : MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(int(index + 1)));
    else if (kind == READ_VERIFY)
        pgme_post(all ? MSG_PGME::I::PERFORMING_VERIFY("") : MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE("", int(index + 1)));
    else
        pgme_post(all ? MSG_PGME::I::PERFORMING_EXAMINE() : MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(int(index + 1)));
    std::vector<std::vector<uint8_t>> examined(device_chain()->size());
    if (kind == READ_EXAMINE)
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            const uint64_t count = pgme_tallow::tree(element).get_device_bit_count();
            if (count % 8 != 0)
                PGME_INTERNAL_ERROR("(count % 8) == 0");
            examined[element->get_position()].assign(size_t(count / 8), 0);
        }
    const unsigned words = bits / WORD_BITS;
    bool need_address = true, ok = true;
    for (unsigned word = 0; ok && word < words; word += BLOCK_WORDS)
    {
        if (!set_active_device(index, mask, false))
            PGME_INTERNAL_ERROR(lost[kind]);
        ok = read_block(index, kind, word, words, need_address, examined);
        progress(uint64_t(word) + BLOCK_WORDS, words);
        ok = ok && !stop_asked();
    }
    if (!ok)
        return 0;
    if (!set_active_device(index, mask, false))
        PGME_INTERNAL_ERROR(lost[kind]);
    if (!disable_isp())
        return 0;
    if (kind == READ_EXAMINE)
        store_examined(examined);
    return m_n_active;
}

bool PGME_SOLN_TALLOW_ALGORITHM::read_block(unsigned index, READ_KIND kind, unsigned word, unsigned words,
                                            bool& need_address, std::vector<std::vector<uint8_t>>& examined)
{
    (void)index;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned p = element->get_position();
        if (words_of(element) > word)
            continue;
        m_op_mask[p].set(0, false);
        if (m_finished[p] == 0)
            need_address = true;
        m_finished[p] = 1;
    }
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    if (active.empty())
        return true;
    const uint64_t remaining = uint64_t(words) * WORD_BITS - uint64_t(word) * WORD_BITS;
    const unsigned bytes = remaining < LAST_BLOCK_BITS ? unsigned(remaining / 8) : BLOCK_BYTES;
    const size_t n = device_chain()->size();
    std::vector<std::vector<uint8_t>> expected(n);
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        std::vector<uint8_t>& want = expected[element->get_position()];
        want.assign(BLOCK_BYTES, 0xFF);
        if (kind == READ_VERIFY)
            image_bytes(element, uint64_t(word) * 2, want.data(), BLOCK_BYTES);
    }
    if (need_address)
    {
        if (!set_address(word) || !load_instruction(m_read_instruction, 1) || !delay(100))
            return false;
        need_address = false;
    }
    std::vector<std::vector<uint8_t>> read(n);
    for (PGM_CHAIN_ELEMENT* element : active)
        read[element->get_position()].assign(BLOCK_BYTES, 0);
    if (!scan_block_data_with_special_code(read))
        return false;
    if (kind == READ_EXAMINE)
    {
        for (PGM_CHAIN_ELEMENT* element : active)
        {
            std::vector<uint8_t>& image = examined[element->get_position()];
            const size_t at = size_t(word) * 2;
            if (at < image.size())
                std::memcpy(image.data() + at, read[element->get_position()].data(),
                            std::min<size_t>(BLOCK_BYTES, image.size() - at));
        }
        return true;
    }
    if (kind == READ_VERIFY && word == CONTROL_WORD)
        for (PGM_CHAIN_ELEMENT* element : active)
        {
            const unsigned p = element->get_position();
            expected[p][1] = pgme_tallow::expected_control_high_byte(
                element, m_op_mask[p].get(PGME_CPLD_FLAG_PROGRAM_ASKED), expected[p][1], read[p][1]);
        }
    return compare(read, expected, bytes, uint64_t(word) * 2, kind == READ_BLANK_CHECK);
}

void PGME_SOLN_TALLOW_ALGORITHM::store_examined(std::vector<std::vector<uint8_t>>& examined)
{
    set_active_device(m_active_device, PGM_OP_EXAMINE, false);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        std::vector<uint8_t>& image = examined[element->get_position()];
        if (image.empty())
        {
            PGME_INTERNAL_ERROR("data_ptr != NULL");
            continue;
        }
        pgme_tallow::store_image(element, image);
    }
}

// ------------------------------------------------------------ end

bool PGME_SOLN_TALLOW_ALGORITHM::write_control_word()
{
    if (m_soln_pass)
    {
        setup_program(CONTROL_WORD);
        if (!load_instruction(READ, 2))
            return false;
        for (PGM_CHAIN_ELEMENT* element : active_elements())
            element->pdata().init_array(true, READ_BITS);
        const bool sent = send_jtag_data(false, 3);
        reset_chain_element();
        if (!sent)
            return false;
    }
    if (!set_address(CONTROL_WORD) || !load_instruction(PROGRAM, 2))
        return false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        element->pdata() = value_bits(pgme_tallow::ended_control_word(element), WORD_BITS);
    }
    const bool sent = send_jtag_data(false, 3);
    reset_chain_element();
    return sent && poll_status(END_POLL, false, PGME_ALL_DEVICES, true) && control_word_took();
}

// The control word read back after end wrote it: a device whose word did
// not take (a done bit that never reached it) fails the run by name.
bool PGME_SOLN_TALLOW_ALGORITHM::control_word_took()
{
    if (!set_address(CONTROL_WORD) || !load_instruction(m_read_instruction, 1) || !delay(100))
        return false;
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    reset_chain_element();
    for (PGM_CHAIN_ELEMENT* element : active)
        element->vdata().init_array(false, READ_BITS);
    const bool read = send_jtag_data(false, 0);
    bool took = read;
    for (PGM_CHAIN_ELEMENT* element : active)
        took = (!read || pgme_tallow::check_ended_control_word(
                             *element, uint16_t(element->vdata().get_data_in_dword(2, WORD_BITS)))) &&
               took;
    reset_chain_element();
    return took;
}

bool PGME_SOLN_TALLOW_ALGORITHM::end(unsigned index)
{
    if (set_active_device(index, PGM_OP_PROGRAM, false) && m_programmed)
    {
        // Only devices whose image holds the control word get it.
        for (PGM_CHAIN_ELEMENT* element : active_elements())
            if (!holds_control_word(element))
            {
                m_op_mask[element->get_position()].set(0, false);
                --m_n_active;
            }
        if (m_n_active != 0 && !(enable_isp(MODE_PROGRAM) && write_control_word()))
            return false;
    }
    if (!set_active_device(index, PGME_ALL_DEVICES, false))
        return true;
    disable_isp();
    bool init_config = false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        init_config = init_config || (element->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION) != 0;
    if (!init_config || !m_programmed)
        return true;
    const bool loaded = load_instruction(INIT_CONFIG, 1);
    vji_run_test_idle(m_entire_chain, START_UP_CLOCKS);
    return loaded;
}
