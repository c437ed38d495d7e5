// The scan layer over one JTAG chain: instruction and data scans on one
// opened device or on all taking-part devices in one client call, the
// streaming loops, the participation mask, waits, and the bookkeeping of
// the devices and instruction bits before and after a target.
//
// Taking part: an element whose `active` flag is set in the mask at its
// chain index. The multi-device forms take data vectors with one entry per
// chain element (entries of other elements are ignored) and a handle array
// with one handle per taking-part element, in chain order. The loops index
// their buffer arrays by chain index.
//
// Every JTAG client error goes to decode_error and the scan answers false.
// The client pads the other devices of the chain (BYPASS) itself; the
// padding counts here are bookkeeping for the families.
//
// The streaming load sends each block of its buffers once, each followed
// by the idle clocks, and collects the results with one flush.
#pragma once

#include "pgme_alg_op_mask.h"
#include "progdata.h"
#include "jtaglink.h"

#include <cstdint>
#include <vector>

class PGME_JTAG_CHAIN
{
public:
    using BIT_ARRAYS = std::vector<const PGM_BIT_ARRAY*>;
    using OUT_BIT_ARRAYS = std::vector<PGM_BIT_ARRAY*>;

    explicit PGME_JTAG_CHAIN(const std::vector<PGM_CHAIN_ELEMENT*>& elements);
    virtual ~PGME_JTAG_CHAIN();
    PGME_JTAG_CHAIN(const PGME_JTAG_CHAIN&) = delete;
    PGME_JTAG_CHAIN& operator=(const PGME_JTAG_CHAIN&) = delete;

    virtual bool load_ir(unsigned n_bits, const uint8_t* bits, unsigned mode, VJI_OPEN* open, unsigned idle);
    virtual bool load_ir(const PGM_BIT_ARRAY& bits, unsigned mode, VJI_OPEN* open, unsigned idle);
    virtual bool load_ir(const BIT_ARRAYS& bits, unsigned mode, VJI_OPEN** opens, unsigned idle, unsigned* captured);
    virtual bool load_dr(unsigned n_bits, const uint8_t* bits, unsigned mode, VJI_OPEN* open, unsigned idle,
                         unsigned piece_bits);
    virtual bool load_dr(const PGM_BIT_ARRAY& bits, unsigned mode, VJI_OPEN* open, unsigned idle);
    virtual bool load_dr(const BIT_ARRAYS& bits, unsigned mode, VJI_OPEN** opens, unsigned idle);
    virtual bool read_dr(unsigned n_bits, uint8_t* bits, bool fill, unsigned mode, VJI_OPEN* open, unsigned idle);
    virtual bool read_dr(PGM_BIT_ARRAY& bits, bool fill, unsigned mode, VJI_OPEN* open, unsigned idle);
    virtual bool read_dr(const OUT_BIT_ARRAYS& bits, bool fill, unsigned mode, VJI_OPEN** opens, unsigned idle);
    // rounds scans of `bits` bits per taking-part device; bits skip to
    // bits - 1 of each round are packed one round after another.
    virtual bool read_dr_loop(uint8_t** buffers, uint8_t bits, VJI_OPEN** opens, unsigned rounds, unsigned skip);
    // rounds blocks of `bits` bits per taking-part device, each block
    // ceil(bits / 8) bytes after the one before.
    virtual bool load_dr_loop(const uint8_t** buffers, uint8_t bits, VJI_OPEN** opens, unsigned rounds,
                              unsigned idle);
    virtual bool swap_dr(unsigned n_bits, const uint8_t* in, uint8_t* out, unsigned mode, VJI_OPEN* open,
                         unsigned idle);
    virtual bool swap_dr(const PGM_BIT_ARRAY& in, PGM_BIT_ARRAY& out, unsigned mode, VJI_OPEN* open, unsigned idle);
    virtual bool swap_dr(const BIT_ARRAYS& in, const OUT_BIT_ARRAYS& out, unsigned mode, VJI_OPEN** opens,
                         unsigned idle);
    virtual void set_padding(unsigned target);
    virtual void set_padding(unsigned devices_after, unsigned ir_bits_after, unsigned devices_before,
                             unsigned ir_bits_before);
    virtual void get_padding(unsigned& devices_after, unsigned& ir_bits_after, unsigned& devices_before,
                             unsigned& ir_bits_before);
    virtual void set_mask(PGME_ALG_OP_MASK* mask);
    PGME_ALG_OP_MASK* get_mask() const { return m_mask; }
    virtual bool jtag_delay(unsigned count, VJI_OPEN* open);

    const std::vector<PGM_CHAIN_ELEMENT*>& get_elements() const { return m_elements; }

private:
    // Chain indexes of the taking-part elements, in chain order.
    std::vector<unsigned> taking_part() const;
    bool single_dr(unsigned flags, VJI_OPEN* open, unsigned length, const uint8_t* write, uint8_t* read,
                   unsigned idle);
    bool idle_clocks(VJI_OPEN* open, unsigned idle);

    const std::vector<PGM_CHAIN_ELEMENT*>& m_elements;
    PGME_ALG_OP_MASK* m_mask = nullptr;
    unsigned m_devices_after = 0;
    unsigned m_ir_bits_after = 0;
    unsigned m_devices_before = 0;
    unsigned m_ir_bits_before = 0;
};
