/*
 * Turns scans on one device or on several into JTAG client calls and reduces each client result to
 * true or false, with the error posted on the way. Single-device data scans all pass through
 * single_dr; multi-device ones gather their arguments in a DR_SCAN, or in local vectors for the
 * loops, in the order that taking_part gives. The mask must therefore be set before a multi-device
 * scan, and the caller's handles must follow the same order. Idle clocks follow a scan only if it
 * succeeded. The loops end with a flush of their own, while the plain scans leave flushing to the
 * caller.
 */
#include "pgme_jtag_chain.h"

#include "pgme_msgs.h"

#include <algorithm>

namespace {

constexpr unsigned MAX_IR_DEVICES = 100;
constexpr unsigned FLAGS_NONE = 0;
constexpr unsigned FLAGS_QUEUED = VJI_DR_DEFER;
constexpr unsigned FLAGS_REPEAT = 15;
constexpr unsigned REPEAT_COUNT = 30;

// Packs an instruction into a number, with bit 0 of the first byte as the lowest bit: 10 bits held
// in the bytes 0x55, 0x01 give 0x155. A null pointer gives 0.
unsigned instruction_value(unsigned n_bits, const uint8_t* bits)
{
    unsigned value = 0;
    for (unsigned i = 0; i < n_bits && bits; ++i)
        if ((bits[i / 8] >> (i % 8)) & 1u)
            value |= 1u << (i % 32);
    return value;
}

// Rounds up to whole bytes: 8 bits take 1 byte, 9 bits take 2, and 0 bits take none.
unsigned block_bytes(unsigned bits)
{
    return (bits + 7) / 8;
}

// Any code but VJI_NO_ERROR counts as a failure, even code 80, for which decode_error posts
// nothing. A scan can thus answer false without a message.
bool client_ok(VJI_ERROR code)
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

}  // namespace

// The element list is kept by reference, so it must outlive this object; changes to it show up in
// the next scan.
PGME_JTAG_CHAIN::PGME_JTAG_CHAIN(const std::vector<PGM_CHAIN_ELEMENT*>& elements) : m_elements(elements)
{
}

PGME_JTAG_CHAIN::~PGME_JTAG_CHAIN() = default;

std::vector<unsigned> PGME_JTAG_CHAIN::taking_part() const
{
    std::vector<unsigned> indexes;
    // Without a mask no element takes part, so the result is empty. The mask must have a flag for
    // each chain index, since it is read by index here.
    for (unsigned i = 0; m_mask && i < m_elements.size(); ++i)
        if (m_mask[i].active)
            indexes.push_back(i);
    return indexes;
}

bool PGME_JTAG_CHAIN::idle_clocks(VJI_OPEN* open, unsigned idle)
{
    // A count of 0 succeeds without a client call.
    return idle == 0 || client_ok(vji_run_test_idle(open, idle));
}

// ---------------------------------------------------------------- instruction scans

bool PGME_JTAG_CHAIN::load_ir(unsigned n_bits, const uint8_t* bits, unsigned, VJI_OPEN* open, unsigned idle)
{
    // The idle clocks are skipped when the scan fails, so that only the first error is posted.
    return client_ok(vji_access_ir(open, instruction_value(n_bits, bits), nullptr, 0)) && idle_clocks(open, idle);
}

bool PGME_JTAG_CHAIN::load_ir(const PGM_BIT_ARRAY& bits, unsigned mode, VJI_OPEN* open, unsigned idle)
{
    return load_ir(bits.n_bits(), bits.get_data(), mode, open, idle);
}

bool PGME_JTAG_CHAIN::load_ir(const BIT_ARRAYS& bits, unsigned, VJI_OPEN** opens, unsigned idle, unsigned* captured)
{
    std::vector<unsigned> part = taking_part();
    if (part.size() > MAX_IR_DEVICES)
        part.resize(MAX_IR_DEVICES);
    std::vector<unsigned> values;
    // The values are packed in chain order, to line up with the handles: values[k] goes to
    // opens[k].
    for (unsigned index : part)
        values.push_back(instruction_value(bits[index]->n_bits(), bits[index]->get_data()));
    // At least one entry is made when a capture is wanted, so that capture[0] below exists even
    // for an empty chain.
    std::vector<unsigned> capture(captured ? std::max<size_t>(m_elements.size(), 1) : 0);
    const VJI_ERROR code =
        vji_access_ir_multiple(unsigned(part.size()), opens, values.data(), captured ? capture.data() : nullptr);
    if (!client_ok(code))
        return false;
    if (captured)
        *captured = capture[0];
    // With nobody taking part the idle count becomes 0, which keeps a null first handle from
    // reaching the client.
    return idle_clocks(opens ? opens[0] : nullptr, part.empty() ? 0 : idle);
}

// ---------------------------------------------------------------- single-device data scans

bool PGME_JTAG_CHAIN::single_dr(unsigned flags, VJI_OPEN* open, unsigned length, const uint8_t* write,
                                uint8_t* read, unsigned idle)
{
    // A direction with a null buffer gets length 0 and a null array, which is how one call serves
    // as load, read or swap. Both offsets are 0, so a transfer starts at the first bit of the
    // register.
    const unsigned zero = 0;
    const unsigned write_length = write ? length : 0;
    const unsigned read_length = read ? length : 0;
    VJI_OPEN* const opens[] = {open};
    const uint8_t* const writes[] = {write};
    uint8_t* const reads[] = {read};
    const VJI_ERROR code = vji_access_dr_multiple(1, flags, opens, &length, &zero, &write_length,
                                                  write ? writes : nullptr, &zero, &read_length,
                                                  read ? reads : nullptr);
    return client_ok(code) && idle_clocks(open, idle);
}

bool PGME_JTAG_CHAIN::load_dr(unsigned n_bits, const uint8_t* bits, unsigned, VJI_OPEN* open, unsigned idle,
                              unsigned piece_bits)
{
    // A piece size of 0 means no splitting, and a piece as long as the data also goes out as one
    // plain scan.
    const unsigned piece = piece_bits == 0 ? n_bits : piece_bits;
    if (piece >= n_bits)
        return single_dr(FLAGS_NONE, open, n_bits, bits, nullptr, idle);
    // Pieces are chained by flags into one long scan: 20 bits in pieces of 8 go out as 8 bits with
    // MORE, 8 with MORE and CONTINUE, and 4 with CONTINUE alone. Each piece is taken from byte
    // start / 8, so the piece size must be a multiple of 8 when the data is split.
    for (unsigned start = 0; start < n_bits; start += piece)
    {
        const unsigned length = std::min(piece, n_bits - start);
        const bool last = start + length >= n_bits;
        const unsigned flags = (last ? 0u : unsigned(VJI_DR_MORE)) | (start == 0 ? 0u : unsigned(VJI_DR_CONTINUE));
        // The idle clocks wait for the last piece, because the scan is still unfinished between
        // pieces. A failed piece ends the load at once.
        if (!single_dr(flags, open, length, bits + start / 8, nullptr, last ? idle : 0))
            return false;
    }
    return true;
}

bool PGME_JTAG_CHAIN::load_dr(const PGM_BIT_ARRAY& bits, unsigned, VJI_OPEN* open, unsigned idle)
{
    return single_dr(FLAGS_NONE, open, bits.n_bits(), bits.get_data(), nullptr, idle);
}

bool PGME_JTAG_CHAIN::read_dr(unsigned n_bits, uint8_t* bits, bool, unsigned, VJI_OPEN* open, unsigned idle)
{
    return single_dr(FLAGS_NONE, open, n_bits, nullptr, bits, idle);
}

bool PGME_JTAG_CHAIN::read_dr(PGM_BIT_ARRAY& bits, bool, unsigned, VJI_OPEN* open, unsigned idle)
{
    return single_dr(FLAGS_NONE, open, bits.n_bits(), nullptr, bits.get_data(), idle);
}

bool PGME_JTAG_CHAIN::swap_dr(unsigned n_bits, const uint8_t* in, uint8_t* out, unsigned, VJI_OPEN* open,
                              unsigned idle)
{
    return single_dr(FLAGS_NONE, open, n_bits, in, out, idle);
}

bool PGME_JTAG_CHAIN::swap_dr(const PGM_BIT_ARRAY& in, PGM_BIT_ARRAY& out, unsigned mode, VJI_OPEN* open,
                              unsigned idle)
{
    // One length serves both directions below, so a difference between the two arrays is an
    // internal error and not a partial swap.
    if (in.n_bits() != out.n_bits())
        PGME_INTERNAL_ERROR("tdi_ba.n_bits() == tdo_ba.n_bits()");
    return swap_dr(in.n_bits(), in.get_data(), out.get_data(), mode, open, idle);
}

// ---------------------------------------------------------------- multi-device data scans

namespace {

// The per-device arguments of one multi-device data scan.
struct DR_SCAN
{
    // Parallel vectors with one entry per taking-part device; add fills them all together, so that
    // index k means the same device in each. zeros supplies both the write and the read offsets.
    std::vector<unsigned> lengths, zeros, write_lengths, read_lengths;
    std::vector<const uint8_t*> writes;
    std::vector<uint8_t*> reads;

    void add(unsigned length, const uint8_t* write, uint8_t* read)
    {
        lengths.push_back(length);
        zeros.push_back(0);
        write_lengths.push_back(write ? length : 0);
        read_lengths.push_back(read ? length : 0);
        writes.push_back(write);
        reads.push_back(read);
    }
    VJI_ERROR run(unsigned flags, VJI_OPEN** opens, bool write, bool read) const
    {
        // The vectors hold null entries for a direction that isn't used; the flags replace that
        // whole array with null, as single_dr does. Lengths still go along, as zeros.
        return vji_access_dr_multiple(unsigned(lengths.size()), flags, opens, lengths.data(), zeros.data(),
                                      write_lengths.data(), write ? writes.data() : nullptr, zeros.data(),
                                      read_lengths.data(), read ? reads.data() : nullptr);
    }
};

}  // namespace

bool PGME_JTAG_CHAIN::load_dr(const BIT_ARRAYS& bits, unsigned, VJI_OPEN** opens, unsigned idle)
{
    DR_SCAN scan;
    // The data vector is indexed by chain position while the scan's entries are packed: with
    // elements 0 and 2 taking part, bits[2] becomes entry 1 and must belong to opens[1].
    for (unsigned index : taking_part())
        scan.add(bits[index]->n_bits(), bits[index]->get_data(), nullptr);
    return client_ok(scan.run(FLAGS_NONE, opens, true, false)) && idle_clocks(opens ? opens[0] : nullptr, idle);
}

bool PGME_JTAG_CHAIN::read_dr(const OUT_BIT_ARRAYS& bits, bool, unsigned, VJI_OPEN** opens, unsigned idle)
{
    DR_SCAN scan;
    for (unsigned index : taking_part())
        scan.add(bits[index]->n_bits(), nullptr, bits[index]->get_data());
    return client_ok(scan.run(FLAGS_NONE, opens, false, true)) && idle_clocks(opens ? opens[0] : nullptr, idle);
}

bool PGME_JTAG_CHAIN::swap_dr(const BIT_ARRAYS& in, const OUT_BIT_ARRAYS& out, unsigned, VJI_OPEN** opens,
                              unsigned idle)
{
    DR_SCAN scan;
    for (unsigned index : taking_part())
    {
        // The output must hold what the scan reads back.
        if (out[index]->n_bits() < in[index]->n_bits())
            PGME_INTERNAL_ERROR("tdo_ba.n_bits() >= tdi_ba.n_bits()");
        // The input sets the scan length, so a longer output is allowed: 32 bits in and room for
        // 40 out make a 32-bit scan.
        scan.add(in[index]->n_bits(), in[index]->get_data(), out[index]->get_data());
    }
    return client_ok(scan.run(FLAGS_NONE, opens, true, true)) && idle_clocks(opens ? opens[0] : nullptr, idle);
}

// ---------------------------------------------------------------- loops

bool PGME_JTAG_CHAIN::load_dr_loop(const uint8_t** buffers, uint8_t bits, VJI_OPEN** opens, unsigned rounds,
                                   unsigned idle)
{
    const std::vector<unsigned> part = taking_part();
    // These are copies of the buffer pointers, so stepping them block by block leaves the caller's
    // array as it was.
    std::vector<const uint8_t*> writes;
    for (unsigned index : part)
        writes.push_back(buffers[index]);
    VJI_OPEN* first = opens ? opens[0] : nullptr;
    const unsigned char mask1[2] = {0x03, 0x00}, value1[2] = {0x02, 0x00};
    bool ok = true;
    for (unsigned round = 0; ok && round < rounds; ++round)
    {
        ok = client_ok(vji_access_dr_repeat_multiple(unsigned(part.size()), FLAGS_REPEAT, opens, bits, 0, bits,
                                                     writes.data(), 0, 2, nullptr, mask1, value1, nullptr, nullptr,
                                                     REPEAT_COUNT)) &&
             client_ok(vji_run_test_idle(first, idle));
        // Each block starts on a byte boundary: with 9 bits a block, every round moves on by 2
        // bytes and the upper 7 bits of the second byte aren't part of the data.
        for (const uint8_t*& write : writes)
            write += block_bytes(bits);
    }
    // The flush stands first in the expression so that it also runs after a failed round; with the
    // operands swapped, the short circuit would leave the earlier scans unflushed.
    return client_ok(vji_flush(first)) && ok;
}

bool PGME_JTAG_CHAIN::read_dr_loop(uint8_t** buffers, uint8_t bits, VJI_OPEN** opens, unsigned rounds,
                                   unsigned skip)
{
    // Scans are queued round by round into work buffers, flushed once, and only then repacked into
    // the caller's buffers. With 10 bits and a skip of 2, each round takes a 2-byte stride in the
    // work buffer and leaves 8 kept bits.
    const std::vector<unsigned> part = taking_part();
    const unsigned stride = block_bytes(bits);
    // A skip that reaches or passes the scan length keeps nothing; the subtraction would otherwise
    // wrap around.
    const unsigned kept = bits > skip ? bits - skip : 0;
    // The deferred reads hold pointers into these buffers until the flush, so the buffers must
    // neither move nor be freed before it.
    std::vector<std::vector<uint8_t>> work(part.size(), std::vector<uint8_t>(size_t(rounds) * stride));
    std::vector<unsigned> lengths(part.size(), bits), offsets(part.size(), skip), read_lengths(part.size(), kept);
    std::vector<unsigned> zeros(part.size(), 0);
    std::vector<uint8_t*> reads;
    for (std::vector<uint8_t>& buffer : work)
        reads.push_back(buffer.data());
    VJI_OPEN* first = opens ? opens[0] : nullptr;
    for (unsigned round = 0; round < rounds; ++round)
    {
        const bool ok = client_ok(vji_access_dr_multiple(unsigned(part.size()), FLAGS_QUEUED, opens, lengths.data(),
                                                         zeros.data(), zeros.data(), nullptr, offsets.data(),
                                                         read_lengths.data(), reads.data())) &&
                        client_ok(vji_run_test_idle(first, 1));
        if (!ok)
        {
            // The rounds queued earlier still point into work, which is destroyed on return, so
            // they are flushed first. The result is false whatever this flush gives.
            client_ok(vji_flush(first));
            return false;
        }
        for (uint8_t*& read : reads)
            read += stride;
    }
    // The copying below runs even when the flush fails, so the caller must go by the return value
    // before using the buffers.
    const bool flushed = client_ok(vji_flush(first));
    for (size_t k = 0; k < part.size(); ++k)
    {
        uint8_t* out = buffers[part[k]];
        for (unsigned round = 0; round < rounds; ++round)
            for (unsigned bit = 0; bit < kept; ++bit)
            {
                // Source rounds start on byte boundaries and target rounds follow without a gap.
                // With 5 bits and a skip of 2, bit 0 of round 1 moves from bit 8 of the work
                // buffer to bit 3 of the output.
                const unsigned from = round * stride * 8 + bit;
                const unsigned to = round * kept + bit;
                const uint8_t value = (work[k][from / 8] >> (from % 8)) & 1u;
                // Only the one target bit is changed, so bits after the last packed one keep the
                // caller's values. The output needs room for rounds * kept bits, rounded up to
                // bytes.
                out[to / 8] = static_cast<uint8_t>((out[to / 8] & ~(1u << (to % 8))) | (value << (to % 8)));
            }
    }
    return flushed;
}

// ---------------------------------------------------------------- bookkeeping

void PGME_JTAG_CHAIN::set_padding(unsigned target)
{
    // For instruction lengths 10, 4 and 5 and target 1 this gives one device with 10 bits before
    // and one with 5 bits after. The target itself is in neither count.
    unsigned after = 0, ir_after = 0, before = 0, ir_before = 0;
    // A target of 0xFFFFFFFF skips the loop and clears all four counts.
    for (unsigned i = 0; target != 0xFFFFFFFF && i < m_elements.size(); ++i)
    {
        const PGM_DEVICE* device = m_elements[i]->get_device();
        // An element without JTAG info still counts as a device but adds no instruction bits.
        const unsigned ir = device && device->get_jtag_info() ? device->get_jtag_info()->get_ir_length() : 0;
        if (i < target)
        {
            ++before;
            ir_before += ir;
        }
        else if (i > target)
        {
            ++after;
            ir_after += ir;
        }
    }
    set_padding(after, ir_after, before, ir_before);
}

void PGME_JTAG_CHAIN::set_padding(unsigned devices_after, unsigned ir_bits_after, unsigned devices_before,
                                  unsigned ir_bits_before)
{
    // The counts are only stored, for get_padding to hand back; the scans in this class don't read
    // them.
    m_devices_after = devices_after;
    m_ir_bits_after = ir_bits_after;
    m_devices_before = devices_before;
    m_ir_bits_before = ir_bits_before;
}

void PGME_JTAG_CHAIN::get_padding(unsigned& devices_after, unsigned& ir_bits_after, unsigned& devices_before,
                                  unsigned& ir_bits_before)
{
    devices_after = m_devices_after;
    ir_bits_after = m_ir_bits_after;
    devices_before = m_devices_before;
    ir_bits_before = m_ir_bits_before;
}

void PGME_JTAG_CHAIN::set_mask(PGME_ALG_OP_MASK* mask)
{
    // Only the pointer is kept, so the flags can change between scans without another call.
    // Whoever replaces the mask must set the new one here before the old one goes away.
    m_mask = mask;
}

bool PGME_JTAG_CHAIN::jtag_delay(unsigned count, VJI_OPEN* open)
{
    return client_ok(vji_delay(open, count));
}
