// An FPGA with a secure device manager ("model": "sdm"). Next to the
// standard registers the manager answers commands through one mailbox,
// reached by two 34-bit data registers:
//
//   {"name": "ZE7H50", "model": "sdm", "idcode": "0x02A06EFD", "ir_length": 10,
//    "instructions": {"IDCODE": "0x006", "SDM_COMMAND": "0x00B", "SDM_RESPONSE": "0x00A"},
//    "sdm": {"status": 0,                  // status word the manager reports (0: good)
//            "configured": true,           // CONF_DONE of command 4
//            "qspi_flash_id": "0x20BB20",  // 24-bit id of the quad-SPI flash; 0: none
//            "sdmmc_bytes": "0x800000000", // size of the SD/MMC card; 0: none
//            "flash_firmware": true,       // the flash-access firmware answers
//            "flash_held_by_design": false, // the design's enhanced serial flash
//                                          // loader holds the quad-SPI flash
//            "config_bits": 33554432,      // the largest configuration it takes
//            "uid": "0x5A1D0000020A6EFD",  // the device's unique id (default: from its IDCODE)
//            "qspi_flash": {"size": "0x200000", "id": "0x20BA15"}}}
//                          // the quad-SPI flash's array (the serial flash
//                          // form of spi_nor_board_config.h), kept in the
//                          // board's state; its id answers QSPI_READ_ID
//                          // unless qspi_flash_id is given
//            "sdmmc_card": {"size": "0x400000"}}}
//                          // the SD/MMC card's blocks (a multiple of 512
//                          // bytes, at most 256 MiB), erased at first and
//                          // kept in the board's state; its size answers
//                          // SDMMC_GET_SIZE unless sdmmc_bytes is given
//
// CONFIG (0x002, the database's ISC_PROGRAM): the configuration port. A
// configuration is CONFIG_START with its bit count, one scan of the stream
// through CONFIG and CONFIG_END, which checks the stream as the device
// does (platform/cfgstream: sync word, its own IDCODE, the CRCs, the
// padding) and raises CONF_DONE (configuration status 4) only for an
// intact stream of the announced length. Until a configuration starts
// CONF_DONE is the settings' "configured"; the image, its length and the
// outcome are kept in the board's state.
// A persona (PR_START, the stream through CONFIG, PR_END) needs CONF_DONE:
// the region belongs to the design the device holds. PR_END checks the
// persona as a stream of its own (the same integrity, its own length) and
// refuses one that is not intact; CONF_DONE stays. The personas taken, the
// last one's length and CRC-32, or the fault of a refused one, are kept in
// the board's state and shown.
//
// SDM_COMMAND: each Update-DR takes one command word, bits 0-31 the word,
// bits 32-33 its tag: 1 more words follow, 2 the last word of a packet, 3
// a lone header that restarts the mailbox (drops a half-received command
// and every queued response). Tag 0 is ignored.
// SDM_RESPONSE: each capture takes the next response word off the queue:
// bit 0 valid, bit 1 the last word of its response, bits 2-33 the word; an
// empty queue captures all zeros.
//
// A packet's commands and their responses are SIM_SDM_COMMANDS's
// (sim_sdm_commands.h); a response of no words is framed as one capture
// with bit 1 set and bit 0 clear.
// The upset queue and the log of the commands run are kept in the
// board's state: the board tool and a second program see them.
//
// The IR length and the codes come from the board file, else from the
// device database (its instructions 57 and 58), else the family's (10
// bits, IDCODE 0x006, command 0x00B, response 0x00A).
//
// Fault switches: those of the commands (sim_sdm_commands.h), and of the
// mailbox "silent_mailbox" (no response) and "endless_response" (every
// capture a valid word, never the last).
#pragma once

#include "sim_model_registry.h"
#include "sim_persistent_bytes.h"
#include "sim_sdm_commands.h"
#include "sim_stream_register.h"
#include "spi_nor_flash.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class SIM_SDM_DEVICE : public SIM_TAP_DEVICE, private SIM_SDM_COMMANDS::CONFIG_PORT
{
public:
    using SETTINGS = SIM_SDM_COMMANDS::SETTINGS;
    using UPSET = SIM_SDM_COMMANDS::UPSET;
    enum : uint32_t
    {
        MAX_UPSETS = SIM_SDM_COMMANDS::MAX_UPSETS
    };

    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_SDM_DEVICE(const std::string& name, unsigned ir_length, const SETTINGS& settings,
                   uint64_t config_bits = DEFAULT_CONFIG_BITS);
    static constexpr uint64_t DEFAULT_CONFIG_BITS = uint64_t(1) << 25;
    void define_config_instruction(uint64_t code);
    bool conf_done() const override { return configured(); }
    ~SIM_SDM_DEVICE() override;

    void define_mailbox_instructions(uint64_t command, uint64_t response);
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    // The codes of the last commands run, oldest first.
    std::vector<uint32_t> commands() const { return m_manager.commands(); }
    void on_time(uint64_t microseconds) override;
    // An upset the manager found (the model's call for tests); false when
    // the queue is full.
    bool queue_upset(const UPSET& upset) { return m_manager.queue_upset(upset); }
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    // The quad-SPI flash array behind the manager; null without one.
    SPI_NOR_FLASH* qspi_flash() { return m_flash.get(); }
    void set_qspi_flash(std::unique_ptr<SPI_NOR_FLASH> flash, uint32_t sector_bytes);
    // The SD/MMC card's blocks (bytes a multiple of 512); none without.
    void set_sdmmc_card(uint64_t bytes);
    const SIM_PERSISTENT_BYTES* sdmmc_card() const { return m_card.get(); }

private:
    // The configuration kept in the board's state.
    struct CONFIG_STATE
    {
        uint64_t announced;  // bits CONFIG_START announced; 0: none
        uint64_t received;   // bits the port took
        uint32_t outcome;    // 0 as the settings say, 1 configured, 2 not
        uint32_t fault;      // the CFG_STREAM_FAULT of a refused stream
        uint64_t persona_announced;  // bits PR_START announced; 0: none
        uint64_t persona_received;
        uint64_t persona_bits;       // the last persona taken
        uint32_t persona_crc;        // its CRC-32
        uint32_t persona_fault;      // of the last persona refused
        uint32_t personas;           // personas taken
    };
    uint32_t begin(uint64_t bits) override;
    uint32_t end() override;
    uint32_t begin_persona(uint64_t bits) override;
    uint32_t end_persona() override;
    void describe_persona(SIM_STATE_LINES& lines) const;
    bool configured() const override;
    void take_word(uint32_t word, unsigned tag);
    void describe_fuses(SIM_STATE_LINES& lines) const;
    void describe_card(SIM_STATE_LINES& lines) const;
    void capture_response(SIM_BIT_BUFFER& bits);

    SIM_SDM_COMMANDS m_manager;
    std::unique_ptr<SPI_NOR_FLASH> m_flash;
    std::unique_ptr<SIM_PERSISTENT_BYTES> m_card, m_card_written;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_command, m_response;
    SIM_STREAM_REGISTER m_config_port;
    SIM_PERSISTENT_BYTES m_image;
    std::vector<uint8_t> m_persona;  // the port's bytes while a persona arrives
    CONFIG_STATE m_local_config{};
    CONFIG_STATE* m_config = &m_local_config;
    uint64_t m_config_bits;
    bool m_configured_setting;
    std::vector<uint32_t> m_pending;  // the command being received
    struct WORD
    {
        uint32_t word;
        bool last;
        bool valid;
    };
    std::deque<WORD> m_responses;
};
