// ZPGM_CHAIN_LOCK: holds the JTAG chain lock of a cable for one scope, so
// that every way out of the scope unlocks the chain again.
#pragma once

#include "jtaglink.h"

class ZPGM_CHAIN_LOCK
{
public:
    ZPGM_CHAIN_LOCK(VJI_CHAIN* chain, unsigned timeout_ms)
        : m_chain(chain), m_result(vji_lock_chain(chain, timeout_ms))
    {
    }
    ~ZPGM_CHAIN_LOCK()
    {
        if (m_result == VJI_NO_ERROR)
            vji_unlock_chain(m_chain);
    }
    ZPGM_CHAIN_LOCK(const ZPGM_CHAIN_LOCK&) = delete;
    ZPGM_CHAIN_LOCK& operator=(const ZPGM_CHAIN_LOCK&) = delete;

    // The answer of the lock: 0 when the chain is held.
    VJI_ERROR result() const { return m_result; }

private:
    VJI_CHAIN* m_chain;
    VJI_ERROR m_result;
};
