// The rig board's FPGA ("model": "pltv_rig_fpga"): an SRAM FPGA (every key
// of sim_sram_fpga_device.h holds) whose configuration flash holds its
// factory image. The image it was configured with over JTAG stands for that
// flash's content: when the board's power comes back (sim_pltv_board_power.h)
// or JTAG instruction "NCONFIG" of its "instructions" pulses nCONFIG, the
// FPGA loads it again, so the rig IP (sim_pltv_node.h) runs the factory
// image. A rig IP that its image leaves out is missing from the hub.
#pragma once

#include "sim_sram_fpga_device.h"

class SIM_PLTV_NODE;

class SIM_PLTV_RIG_FPGA : public SIM_SRAM_FPGA_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);
    SIM_PLTV_RIG_FPGA(const std::string& name, unsigned ir_length);

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    void on_time(uint64_t microseconds) override;

protected:
    void on_instruction(uint64_t code) override;

private:
    bool read_rig_entry(const SIM_MODEL_CONTEXT& context, std::string& error);
    // A power cycle since the last look reloads the factory image; the rig
    // IP's version follows its kept image.
    void follow_board();
    void reload_factory_image(bool power_cycled);

    SIM_PLTV_NODE* m_rig_ip = nullptr;
    size_t m_rig_ip_index = 0;
    uint64_t m_nconfig_code = ~uint64_t(0);
    uint64_t* m_power = nullptr;      // the board's power words
    uint64_t* m_kept = nullptr;       // [0] the board's power-offs seen, [1] nCONFIG pulses
    uint64_t m_local[2] = {0, 0};
};
