// The wire format of the loader: command frames, chain streams, JTAG and
// loader instruction loads, and the arm/execute pairs of the enhanced
// loader.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"

#include "jtaglink.h"

namespace {

// Builds the bit streams for the loaders and sends them over JTAG. Each device contributes one bit
// array per scan, a single bypass bit unless it is addressed, and the arrays are joined into one
// stream for the chain. A loader command keeps a fixed order: USER1 carries the loader code, USER0
// is loaded next, and only then is the frame scanned. Enhanced loaders go through this twice,
// under an arm code and then an execute code, while plain ones are served by plain_command.
constexpr unsigned SCAN_FLAGS = 16;
// The one instruction-scan result that may lead to a new lock and a second try; other failures are
// reported at once.
constexpr VJI_ERROR NOT_LOCKED = VJI_ERROR(35);

// Bits count from the lowest bit of byte 0, so i = 10 reads bit 2 of byte 1.
bool bit_of(const uint8_t* bytes, unsigned i)
{
    return ((bytes[i / 8] >> (i % 8)) & 1) != 0;
}

}  // namespace

void PGME_SFL_ALGORITHM::make_frame(PGM_BIT_ARRAY& array, uint8_t opcode, unsigned address_bits, uint32_t address,
                                    const uint8_t* data, unsigned n_data)
{
    pgmio_sfl_make_frame(array, opcode, address_bits, address, data, n_data);
}

void PGME_SFL_ALGORITHM::place_bytes(PGM_BIT_ARRAY& array, unsigned at, const uint8_t* data, unsigned n_data)
{
    pgmio_sfl_place_bytes(array, at, data, n_data);
}

PGME_SFL_ALGORITHM::ARRAYS PGME_SFL_ALGORITHM::bypass_arrays() const
{
    return ARRAYS(n_devices(), PGM_BIT_ARRAY(1));
}

// Puts the last device's bits at bit 0: what is shifted in first travels furthest down the chain.
// Arrays of 1, 17 and 1 bits give 19 bits, with device 2 at bit 0, device 1 at bits 1 to 17 and
// device 0 at bit 18.
std::vector<uint8_t> PGME_SFL_ALGORITHM::last_to_first(const ARRAYS& arrays, unsigned& n_bits)
{
    n_bits = 0;
    for (const PGM_BIT_ARRAY& a : arrays)
        n_bits += a.n_bits();
    // Starts zeroed because the arrays are merged in at bit offsets; the extra byte keeps the
    // buffer non-empty even for zero bits.
    std::vector<uint8_t> stream((n_bits + 7) / 8 + 1, 0);
    unsigned at = 0;
    for (size_t k = arrays.size(); k-- > 0;)
    {
        pgmio_or_bits(stream.data(), at, arrays[k].get_data(), arrays[k].n_bits());
        at += arrays[k].n_bits();
    }
    if (at != n_bits)
        PGME_INTERNAL_ERROR("dst_index == n_tdi_bits");
    return stream;
}

// Puts the addressed frames at bit 0 without the bypass bits, but lengthens the scan by one bit
// per device. Three devices and one 17-bit frame give 20 bits, enough to shift the frame's answer
// out past the bypass bits of the other devices.
std::vector<uint8_t> PGME_SFL_ALGORITHM::first_to_last(const ARRAYS& arrays, unsigned& n_bits) const
{
    n_bits = n_devices();
    for (const PGM_BIT_ARRAY& a : arrays)
        if (a.n_bits() > 1)
            n_bits += a.n_bits();
    std::vector<uint8_t> stream((n_bits + 7) / 8 + 1, 0);
    unsigned at = 0;
    for (const PGM_BIT_ARRAY& a : arrays)
        if (a.n_bits() > 1)
        {
            pgmio_or_bits(stream.data(), at, a.get_data(), a.n_bits());
            at += a.n_bits();
        }
    // The skipped bypass bits leave a zero tail, so the fill ends below n_bits; hence no test for
    // equality as in last_to_first.
    if (at > n_bits)
        PGME_INTERNAL_ERROR("dst_index <= n_tdi_bits");
    return stream;
}

// Without a capture buffer the scan asks for zero bits back; with one, the buffer is resized here,
// so callers may pass it empty.
bool PGME_SFL_ALGORITHM::scan_dr(const std::vector<uint8_t>& stream, unsigned n_bits, std::vector<uint8_t>* capture)
{
    if (capture)
        capture->assign((n_bits + 7) / 8 + 1, 0);
    const VJI_ERROR code = vji_access_dr(first_open_id(), n_bits, SCAN_FLAGS, 0, n_bits, stream.data(), 0,
                                         capture ? n_bits : 0, capture ? capture->data() : nullptr);
    if (code != VJI_NO_ERROR)
    {
        decode_error(code);
        return false;
    }
    return true;
}

// The named instruction into the active devices (or the target only), the
// bypass instruction into the others.
bool PGME_SFL_ALGORITHM::load_jtag_instruction(PGM_INSTR_NAME name, bool relock, unsigned target)
{
    ARRAYS arrays;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        const bool chosen = target == PGME_ALL_DEVICES ? active(i) : i == target;
        arrays.push_back(element(i)->instr(chosen ? name : PGM_INSTR_NAME(0)));
    }
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    VJI_ERROR code = vji_access_ir(first_open_id(), n_bits, stream.data(), nullptr, 0);
    // Retries once, and only if the caller allows it and the lock is obtained; otherwise the first
    // code stands and is reported below.
    if (code == NOT_LOCKED && relock &&
        vji_lock(first_open_id(), 10000, VJI_PACK_STYLE(1)) == VJI_NO_ERROR)
        code = vji_access_ir(first_open_id(), n_bits, stream.data(), nullptr, 0);
    if (code != VJI_NO_ERROR)
    {
        decode_error(code);
        return false;
    }
    // Set only after a successful scan, so a failed load keeps the previous name.
    m_current_instruction = name;
    return true;
}

// A loader code into the hub instruction register of the active devices
// (or of the target only): the code in the low bits, then the node address.
bool PGME_SFL_ALGORITHM::load_asc_instruction(unsigned code, unsigned target)
{
    if (!load_jtag_instruction(PGM_INSTR_USER1, false, target))
        return false;
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        // A named target must also be active here, whereas load_jtag_instruction selects it by
        // index alone.
        const bool chosen = target == PGME_ALL_DEVICES ? active(i) : i == target && active(i);
        if (!chosen || i >= m_hub_ir_length.size())
            continue;
        const unsigned m = m_hub_ir_length[i];
        arrays[i] = PGM_BIT_ARRAY(m + m_node_address_bits[i]);
        arrays[i].set_data_in_dword(0, m, code);
        arrays[i].set_data_in_dword(m, m_node_address_bits[i], m_node_address[i]);
    }
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    return scan_dr(stream, n_bits, nullptr);
}

// Sends the same stream under both codes. USER0 has to be loaded again before each data scan
// because load_asc_instruction leaves USER1 in the instruction register.
bool PGME_SFL_ALGORITHM::arm_and_execute(unsigned arm, unsigned execute, const ARRAYS& arrays, unsigned target)
{
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    if (!load_asc_instruction(arm, target) || !load_jtag_instruction(PGM_INSTR_USER0, false, target))
        return false;
    scan_dr(stream, n_bits, nullptr);
    return load_asc_instruction(execute, target) && load_jtag_instruction(PGM_INSTR_USER0, false, target) &&
           scan_dr(stream, n_bits, nullptr);
}

// Arms with load, then captures while push is shifted under the execute code. The target must be a
// real device index, not PGME_ALL_DEVICES, as it indexes the arrays. captured is assigned only on
// success and has the length of push.
bool PGME_SFL_ALGORITHM::read_frame(unsigned arm, unsigned execute, const PGM_BIT_ARRAY& load,
                                    const PGM_BIT_ARRAY& push, unsigned target, PGM_BIT_ARRAY& captured)
{
    ARRAYS arrays = bypass_arrays();
    arrays[target] = load;
    unsigned n_bits = 0;
    std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    if (!load_asc_instruction(arm, target) || !load_jtag_instruction(PGM_INSTR_USER0, false, target))
        return false;
    scan_dr(stream, n_bits, nullptr);
    arrays[target] = push;
    stream = first_to_last(arrays, n_bits);
    std::vector<uint8_t> capture;
    if (!load_asc_instruction(execute, target) || !load_jtag_instruction(PGM_INSTR_USER0, false, target) ||
        !scan_dr(stream, n_bits, &capture))
        return false;
    // The target's bits follow the devices after it, one bypass bit each.
    const unsigned header = n_devices() - 1 - target;
    // With three devices and target 0, two bypass bits come out first, so captured bit 0 is stream
    // bit 2.
    captured = PGM_BIT_ARRAY(push.n_bits());
    for (unsigned j = 0; j < push.n_bits(); ++j)
        captured.set_data_in_dword(j, 1, bit_of(capture.data(), header + j) ? 1 : 0);
    return true;
}

// Write enable (0x06) or disable (0x04) to the active devices.
bool PGME_SFL_ALGORITHM::write_enable(unsigned position, uint8_t opcode)
{
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i) && (position == PGME_ALL_DEVICES || position == i))
        {
            // The frame is one bit longer for the plain loader; active devices that position
            // leaves out keep their single bypass bit.
            arrays[i] = PGM_BIT_ARRAY(m_enhanced_sfl ? 8 : 9);
            make_frame(arrays[i], opcode, 0, 0, nullptr, 0);
        }
    return send_to_flashes(arrays, 1, 16);
}

// A command without answer: through the arm/execute pair of the enhanced
// loader, through the counters of the plain one.
bool PGME_SFL_ALGORITHM::send_to_flashes(const ARRAYS& arrays, unsigned arm, unsigned execute)
{
    // The arm and execute codes have no effect on a plain loader.
    return m_enhanced_sfl ? arm_and_execute(arm, execute, arrays, PGME_ALL_DEVICES) : plain_command(arrays, nullptr);
}
