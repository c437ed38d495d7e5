// An FPGA with a secure device manager ("model": "sdm"). Next to the
// standard registers the manager answers commands through a mailbox data
// register that the instruction SDM_MAILBOX selects:
//
//   {"name": "ZE7H50", "model": "sdm", "idcode": "0x02A06EFD", "ir_length": 10,
//    "instructions": {"IDCODE": "0x006", "SDM_MAILBOX": "0x00B"},
//    "sdm": {"status": 0,                  // status word the manager reports (0: good)
//            "qspi_flash_id": "0x20BB20",  // 24-bit id of the quad-SPI flash; 0: none
//            "sdmmc_bytes": "0x800000000", // size of the SD/MMC card; 0: none
//            "flash_firmware": true}}      // the flash-access firmware answers
//
// The mailbox register is 33 bits long. Shifted in, bit 32 set means "bits
// 0 to 31 are a command word": Update-DR queues it. Captured, bit 32 set
// means "bits 0 to 31 are the next response word", which the capture takes
// off the response queue.
//
// A command is a header word (bits 0 to 10 the command code, bits 12 to 22
// the number of argument words) and its arguments. Once complete it runs
// and queues its response: a header (bits 0 to 10 an error code, 0 for
// success, bits 12 to 22 the number of data words) and the data.
//
//   0x001 GET_STATUS        data: the status word
//   0x010 QSPI_OPEN         opens flash access through the flash firmware
//   0x011 QSPI_STATUS       data: 0 while flash access answers
//   0x012 QSPI_READ_ID      data: the flash's 24-bit id (needs QSPI_OPEN)
//   0x013 QSPI_CLOSE
//   0x020 SDMMC_OPEN
//   0x021 SDMMC_GET_SIZE    data: the card size in bytes, low word first (needs SDMMC_OPEN)
//   0x022 SDMMC_CLOSE
//
// Errors: 0x001 unknown command, 0x002 wrong argument count, 0x003 not
// open, 0x004 no such flash, 0x005 the flash firmware does not answer.
// Every command it ran is kept in a log for tests (commands()).
//
// The IR length and the codes of IDCODE and SDM_MAILBOX come from the board
// file, else from the device database (SDM_MAILBOX: its instruction 50),
// else the family's (10 bits, 0x006 and 0x00B).
//
// Fault switches: "sdm_status" (the status word reported instead),
// "no_flash_firmware" (QSPI_OPEN fails).
#pragma once

#include "sim_model_registry.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class SIM_SDM_DEVICE : public SIM_TAP_DEVICE
{
public:
    struct SETTINGS
    {
        uint32_t status = 0;
        uint32_t qspi_flash_id = 0;
        uint64_t sdmmc_bytes = 0;
        bool flash_firmware = true;
    };

    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_SDM_DEVICE(const std::string& name, unsigned ir_length, const SETTINGS& settings);
    ~SIM_SDM_DEVICE() override;

    void define_mailbox_instruction(uint64_t code);
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    // The command codes run so far, oldest first.
    const std::vector<uint32_t>& commands() const { return m_commands; }

private:
    void take_word(uint32_t word);
    void run(uint32_t code, const std::vector<uint32_t>& arguments);
    void respond(uint32_t error, const std::vector<uint32_t>& data = {});
    uint32_t status_word() const;

    SETTINGS m_settings;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_mailbox;
    std::vector<uint32_t> m_pending;  // the command being received
    std::deque<uint32_t> m_responses;
    std::vector<uint32_t> m_commands;
    bool m_qspi_open = false;
    bool m_sdmmc_open = false;
};
