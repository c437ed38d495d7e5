// Owns a chain with the system's dummy JTAG bits for one scope
// (PGME_PROGRAMMER::get_device_chain_with_dummy_jtag_bit) and deletes it
// when the scope ends, also when an internal error unwinds through it.
#pragma once

#include "pgme_programmer.h"

#include <string>

class PGME_DUMMY_BIT_CHAIN
{
public:
    PGME_DUMMY_BIT_CHAIN(const std::string& application, PGME_CHAIN* chain, VJI_CHAIN* chain_id)
        : m_chain(PGME_PROGRAMMER::get_device_chain_with_dummy_jtag_bit(application, chain, chain_id))
    {
    }
    ~PGME_DUMMY_BIT_CHAIN() { PGME_PROGRAMMER::delete_device_chain_with_dummy_jtag_bit(m_chain); }
    PGME_DUMMY_BIT_CHAIN(const PGME_DUMMY_BIT_CHAIN&) = delete;
    PGME_DUMMY_BIT_CHAIN& operator=(const PGME_DUMMY_BIT_CHAIN&) = delete;

    PGME_CHAIN* get() const { return m_chain; }

private:
    PGME_CHAIN* m_chain;
};
