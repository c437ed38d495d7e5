// User-fault texts of the window and the command line, on a chain of a
// frame-based FPGA and a sector-family FPGA built without hardware.
#include "fidq_manager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Built on the first call and kept for the life of the process, so each input runs against the
// same two-device chain and pays no setup cost.
FIDQ_MANAGER& chain_manager()
{
    static FIDQ_MANAGER* manager = [] {
        auto* built = new FIDQ_MANAGER;
        VJI_DEVICE devices[2] = {};
        const char* names[2] = {"ZT1A", "ZC10A"};
        for (unsigned i = 0; i < 2; ++i)
        {
            bool found = false;
            const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(names[i], &found);
            const PGM_JTAG_INFO* jtag = device->get_jtag_info();
            // The first id code, its mask and the IR length come from the device index, so the
            // entry matches its named device without a cable or board.
            devices[i] = {jtag->idcode(0), jtag->idcode_mask(0), (unsigned char)jtag->get_ir_length(), 0, names[i]};
        }
        built->add_device_list(2, devices, false);
        return built;
    }();
    return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint8_t status = 0;
    FIDQ_MANAGER& manager = chain_manager();
    // Results are dropped; the inputs only exercise the parsing. The same text takes both
    // overloads, the first one twice with different last arguments.
    manager.parse_user_specific_fault_string(text, status, FIDQ_NEG_DWORD);
    manager.parse_user_specific_fault_string(text, status, 3);
    std::vector<uint32_t> frames, bits, sectors;
    std::vector<uint8_t> types;
    manager.parse_user_specific_fault_string(2, text, frames, bits, sectors, types);
    return 0;
}
