/*
 * Walks a board's devices and gathers pointers to the serial flash models behind them, each with a
 * text saying where it sits. Concrete types are found with dynamic_cast, so a device or node of
 * another kind adds nothing. The flashes are borrowed from the board, which must outlive the list.
 */
#include "sim_serial_flashes.h"

#include "sim_hub_device.h"
#include "sim_qpfl_node.h"
#include "sim_sdm_device.h"
#include "sim_sfl_node.h"
#include "sim_sram_fpga_device.h"

namespace {

// Null tells the caller's loop there is no hub to walk, as for a device of neither type.
SIM_DEBUG_HUB* hub_of(SIM_TAP_DEVICE& device)
{
    if (auto* fpga = dynamic_cast<SIM_SRAM_FPGA_DEVICE*>(&device))
        return fpga->hub();
    if (auto* hub_device = dynamic_cast<SIM_HUB_DEVICE*>(&device))
        return &hub_device->hub();
    return nullptr;
}

}  // namespace

std::vector<SIM_SERIAL_FLASH> sim_serial_flashes(SIM_BOARD& board)
{
    std::vector<SIM_SERIAL_FLASH> flashes;
    for (size_t i = 0; i < board.device_count(); ++i)
    {
        // The flash a secure device manager owns.
        if (auto* sdm = dynamic_cast<SIM_SDM_DEVICE*>(&board.device(i)); sdm != nullptr && sdm->qspi_flash())
            flashes.push_back({"device " + std::to_string(i + 1) + " (" + board.device_info(i).name +
                                   "), secure device manager's quad-SPI flash",
                               sdm->qspi_flash()});
        SIM_DEBUG_HUB* hub = hub_of(board.device(i));
        for (size_t n = 0; hub != nullptr && n < hub->node_count(); ++n)
        {
            // The cast also matches classes derived from SIM_SFL_NODE, such as the debug loader.
            // Indices are shown from 1: i = 0 and k = 1 read "device 1 (...), flash 2".
            auto* loader = dynamic_cast<SIM_SFL_NODE*>(&hub->node(n));
            for (size_t k = 0; loader != nullptr && k < loader->flash_count(); ++k)
                flashes.push_back({"device " + std::to_string(i + 1) + " (" + board.device_info(i).name +
                                       "), flash " + std::to_string(k + 1),
                                   &loader->flash(k)});
            // The flashes side by side behind a quad-SPI flash loader.
            auto* quad = dynamic_cast<SIM_QPFL_NODE*>(&hub->node(n));
            for (size_t k = 0; quad != nullptr && k < quad->flash_count(); ++k)
                flashes.push_back({"device " + std::to_string(i + 1) + " (" + board.device_info(i).name +
                                       "), quad-SPI flash " + std::to_string(k + 1),
                                   &quad->flash(k)});
        }
    }
    // Comes last, so a flash here shifts no earlier number.
    if (auto* port = dynamic_cast<SPI_NOR_FLASH*>(board.spi_target()))
        flashes.push_back({"active serial port", port});
    return flashes;
}
