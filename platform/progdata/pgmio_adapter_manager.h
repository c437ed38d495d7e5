// The catalogue of socket adapters of the in-socket programming unit, by
// the id the unit reads from the adapter (one table of our own,
// pgmio_adapter_manager.cpp). Mappings are valid while the catalogue is
// open: begin() opens it (calls nest), end() closes it.
#pragma once

#include "pgmio_adapter_mapping.h"

class PGMIO_ADAPTER_MANAGER
{
public:
    static PGMIO_ADAPTER_MANAGER* get_instance();
    void begin();
    void end();
    bool is_open() const { return m_depth > 0; }
    // The adapter of an id; null for an id the catalogue does not hold or
    // while the catalogue is closed.
    const PGMIO_ADAPTER_MAPPING* get_adapter_info(unsigned id) const;

private:
    PGMIO_ADAPTER_MANAGER() = default;
    int m_depth = 0;
};
