// The base of the families that program devices through JTAG instruction
// and data scans: keeps the run's scan layer, loads a named instruction
// into every taking-part device at once (BYPASS elsewhere), and reads and
// checks the devices' 32-bit ID codes.
#pragma once

#include "pgme_algorithm.h"
#include "pgme_jtag_chain.h"

class PGME_JTAG_ALGORITHM : public PGME_ALGORITHM
{
public:
    PGME_JTAG_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain,
                        const char* name, const char* description, const char* version, bool quiet_open);

    unsigned read_id_code(unsigned index, bool show, bool report) override;
    // The JTAG families fill the flags, count them, set the scan layer's
    // padding and mask and record the index; the base has no body.
    void set_active_device(unsigned index, unsigned mask) override;
    // Slot 28: mode 1 gives 16 idle clocks after the scan; captured (may be
    // null) receives the first taking-part device's IR capture.
    virtual bool load_instruction(PGM_INSTR_NAME name, unsigned mode, unsigned* captured);

protected:
    // The scan layer reads the flags it was given; it follows them.
    void op_mask_replaced(const PGME_ALG_OP_MASK* old_op_mask) override
    {
        if (m_jtag_chain != nullptr && m_jtag_chain->get_mask() == old_op_mask)
            m_jtag_chain->set_mask(m_op_mask);
    }

    PGME_JTAG_CHAIN* m_jtag_chain;
};
