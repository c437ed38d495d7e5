// The cables of the process: one simulated board per entry of the hardware
// list (see jtaglink.h), loaded once and kept until vji_test_reset.
#pragma once

#include "jtaglink.h"
#include "vji_chain.h"

#include <memory>
#include <string>
#include <vector>

class JTAGLINK_HARDWARE_LIST
{
public:
    JTAGLINK_HARDWARE_LIST();

    const std::vector<std::unique_ptr<VJI_CHAIN>>& chains() const { return m_chains; }
    VJI_CHAIN* by_id(unsigned persistent_id) const;
    // VJI_NO_ERROR with the cable, VJI_MULTIPLE_HARDWARE or VJI_UNKNOWN_HARDWARE.
    VJI_ERROR by_name(const std::string& name, VJI_CHAIN*& found) const;
    bool contains(const VJI_CHAIN* chain) const;
    // Entries of the list that gave no board, with the reason.
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    std::vector<std::unique_ptr<VJI_CHAIN>> m_chains;
    std::vector<std::string> m_problems;
};
