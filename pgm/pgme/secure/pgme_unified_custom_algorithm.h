// A holder of a device chain and its device-algorithm library elements, so
// that the engine can ask the library for a custom engine object without a
// programming run (secure device manager queries, key provisioning). Its
// elements carry the devices' identities only: no keys, files or fuses.
#pragma once

#include "pgme_programmer.h"

#include "devicealgos.h"

#include <vector>

class PGME_UNIFIED_CUSTOM_ALGORITHM
{
public:
    // A null device chain is an internal error.
    PGME_UNIFIED_CUSTOM_ALGORITHM(std::vector<PGM_CHAIN_ELEMENT*>* device_chain, VJI_CHAIN* chain);
    ~PGME_UNIFIED_CUSTOM_ALGORITHM();
    PGME_UNIFIED_CUSTOM_ALGORITHM(const PGME_UNIFIED_CUSTOM_ALGORITHM&) = delete;
    PGME_UNIFIED_CUSTOM_ALGORITHM& operator=(const PGME_UNIFIED_CUSTOM_ALGORITHM&) = delete;

    // Rebuilds the library elements, one per chain element; false after
    // an internal error (a device without JTAG information).
    bool init(unsigned position);
    bool create_pgmalgo_elements();
    void remove_pgmalgo_elements();
    // A new engine object of the library (the caller owns it); null when
    // the library makes none for the type and position.
    PGMALGO* get_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type, unsigned index);
    bool end(unsigned position);

    // The library's view of a device's JTAG information: its first value
    // and every ID code with its mask (low and high half).
    static PGMALGO_JTAG_INFO jtag_info_of(const PGM_JTAG_INFO& jtag);
    // A new library element for a chain element's device at index (one
    // with a secure device manager marked so); null without JTAG
    // information.
    static PGMALGO_ELEMENT* element_of(const PGM_CHAIN_ELEMENT& element, unsigned index);

private:
    VJI_CHAIN* m_chain;
    std::vector<PGM_CHAIN_ELEMENT*>* m_device_chain;
    std::vector<PGMALGO_ELEMENT*> m_elements;
};
