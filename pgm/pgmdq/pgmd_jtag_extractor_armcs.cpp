// ARM JTAG-DP annotations (Debug Interface v5) behind the extractor's SIR and
// SDR lines: the DP instruction a 4-bit instruction scan loads, and the DP or
// AP register a 35-bit DPACC or APACC scan reads or writes. What the last
// instruction and SELECT write chose is process-wide and never reset, so a
// trace cut into several files decodes as one.
#include "pgmd_jtag_extractor.h"

#include "pgmd_common.h"

#include <cstdio>
#include <string>

namespace {

enum ARMCS_DP_INSTRUCTION : uint64_t
{
    ARMCS_DP_ABORT = 8,
    ARMCS_DP_DPACC = 10,
    ARMCS_DP_APACC = 11,
    ARMCS_DP_IDCODE = 14,
    ARMCS_DP_BYPASS = 15
};

const uint32_t DPACC_LENGTH = 35;
const uint32_t IDCODE_LENGTH = 32;
const uint32_t SELECT_ADDRESS = 0x8;

struct ARMCS_DP_STATE
{
    bool abort_ir = false;
    bool dpacc_ir = false;
    bool apacc_ir = false;
    bool idcode_ir = false;
    bool bypass_ir = false;
    uint32_t ap_port = 0xFFFFFFFF;
    uint32_t bank = 0xFFFFFFFF;
};

// One 35-bit DPACC or APACC scan: RnW in bit 0, A[3:2] in bits 2..1, the
// data in bits 34..3; the acknowledge in the low three bits of the answer.
struct DP_ACCESS
{
    explicit DP_ACCESS(uint64_t scan_in, uint64_t scan_out)
        : read((scan_in & 1) != 0), address(uint32_t((scan_in >> 1) & 3) * 4), data_in(uint32_t(scan_in >> 3)),
          data_out(uint32_t(scan_out >> 3)), ok((scan_out & 7) == 2)
    {
    }

    // ", with scan-in 0x........, status is N, scan-out 0x........" and so on.
    std::string values(const char* scan_in_text) const
    {
        return scan_in_text + convert_qword_to_string(data_in, 8, true) + ", status is " + (ok ? "1" : "0") +
               ", scan-out " + convert_qword_to_string(data_out, 8, true);
    }

    bool read;
    uint32_t address;
    uint32_t data_in;
    uint32_t data_out;
    bool ok;
};

const char* dp_register_name(uint32_t address)
{
    switch (address)
    {
    case 0x4:
        return "DP CSW register";
    case 0x8:
        return "SELECT register";
    case 0xC:
        return "RDBUF register";
    default:
        return "unknown register";
    }
}

const char* ap_register_name(uint32_t ap, uint32_t bank, uint32_t address)
{
    if (ap == 0 && bank == 0 && address == 0x0)
        return "Port CSW";
    if (ap == 0 && bank == 0 && address == 0x4)
        return "TAR";
    if (ap == 0 && bank == 0 && address == 0xC)
        return "DRW";
    if (ap == 0 && bank == 15 && address == 0xC)
        return "IDR";
    return "unknown";
}

void load_instruction(ARMCS_DP_STATE& state, uint64_t instruction)
{
    state.abort_ir = instruction == ARMCS_DP_ABORT;
    state.dpacc_ir = instruction == ARMCS_DP_DPACC;
    state.apacc_ir = instruction == ARMCS_DP_APACC;
    state.idcode_ir = instruction == ARMCS_DP_IDCODE;
    state.bypass_ir = instruction == ARMCS_DP_BYPASS;
    const char* text = state.abort_ir    ? "Abort IR\n"
                       : state.dpacc_ir  ? "DPACC IR\n"
                       : state.apacc_ir  ? "APACC IR\n"
                       : state.idcode_ir ? "IDCODE IR\n"
                       : state.bypass_ir ? "BYPASS IR\n"
                                         : "UNKNOWN IR\n";
    std::printf("\t\t\t\t\t! Issued %s", text);
}

std::string dp_access(ARMCS_DP_STATE& state, const DP_ACCESS& access)
{
    std::string text = std::string("\t! ") + (access.read ? "Read from " : "Write to ") +
                       dp_register_name(access.address) + access.values(" with a scan-in ");
    if (!access.read && access.address == SELECT_ADDRESS)
    {
        state.ap_port = access.data_in >> 24;
        state.bank = (access.data_in >> 4) & 0xF;
        text += "\n\t\t\t\t\t\t! Select Port " + std::to_string(state.ap_port) + " and Bank " +
                std::to_string(state.bank);
    }
    return text + "\n";
}

std::string ap_access(const ARMCS_DP_STATE& state, const DP_ACCESS& access)
{
    return std::string("\t! ") + (access.read ? "Read from " : "Write to ") +
           ap_register_name(state.ap_port, state.bank, access.address) + access.values(" register with scan-in ") +
           "\n";
}

}  // namespace

void PGMD_JTAG_EXTRACTOR::interprete_specific_jtag_signal(bool is_ir, uint32_t length, uint64_t scan_in,
                                                          uint64_t scan_out)
{
    static ARMCS_DP_STATE state;
    if (m_armcs_dp && is_ir && length == 4)
    {
        load_instruction(state, scan_in);
        return;
    }
    std::string text = "\n";
    if (m_armcs_dp && !is_ir && length == DPACC_LENGTH && state.dpacc_ir)
        text = dp_access(state, DP_ACCESS(scan_in, scan_out));
    else if (m_armcs_dp && !is_ir && length == DPACC_LENGTH && state.apacc_ir)
        text = ap_access(state, DP_ACCESS(scan_in, scan_out));
    else if (m_armcs_dp && !is_ir && length == IDCODE_LENGTH && state.idcode_ir)
        text = "\t\t! This is device IDCODE\n";
    std::fputs(text.c_str(), stdout);
}
