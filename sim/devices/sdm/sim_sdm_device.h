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
//            "flash_firmware": true}}      // the flash-access firmware answers
//
// SDM_COMMAND: each Update-DR takes one command word, bits 0-31 the word,
// bits 32-33 its tag: 1 more words follow, 2 the last word of a packet, 3
// a lone header that restarts the mailbox (drops a half-received command
// and every queued response). Tag 0 is ignored.
// SDM_RESPONSE: each capture takes the next response word off the queue:
// bit 0 valid, bit 1 the last word of its response, bits 2-33 the word; an
// empty queue captures all zeros.
//
// A packet's header: bits 28-31 field a, 12-23 the number of words that
// follow, 0-11 the command code. Commands:
//   0x000 (a 0)    response [0]
//   0x001 (a 15)   synchronisation: response [0, the data word echoed]
//   0x001 (a 0)    GET_STATUS: [0, the status word]
//   0x004          configuration status: [0, 0, 0, 0, CONF_DONE in bit 0]
//   0x03C          single-event upsets: [0, queued count, sector << 16,
//                  frame | bit << 12 | corrected << 28 | type << 29],
//                  or [0, 0] with the queue empty
//   0x03D          inject one upset (data: sector << 16, frame | bit << 12):
//                  [0]; the upset is queued one detection delay (100 ms
//                  of board time: the cable's waits and clocks) later; [1]
//                  when MAX_UPSETS upsets wait already
// The queue and the board time it has seen are kept in the board's state.
//   0x010 QSPI_OPEN, 0x011 QSPI_STATUS, 0x012 QSPI_READ_ID, 0x013 QSPI_CLOSE,
//   0x020 SDMMC_OPEN, 0x021 SDMMC_GET_SIZE, 0x022 SDMMC_CLOSE: a header
//                  (bits 0-10 an error code, 12-22 the number of data
//                  words) and the data
// Errors: 0x001 unknown command, 0x002 wrong argument count, 0x003 not
// open, 0x004 no such flash, 0x005 the flash firmware does not answer.
// Every command it ran is kept in a log for tests (commands()).
//
// The IR length and the codes come from the board file, else from the
// device database (its instructions 57 and 58), else the family's (10
// bits, IDCODE 0x006, command 0x00B, response 0x00A).
//
// Fault switches: "sdm_status" (the status word reported instead),
// "no_flash_firmware" (QSPI_OPEN fails), "silent_mailbox" (no response),
// "endless_response" (every capture a valid word, never the last),
// "not_configured" (CONF_DONE 0), "refuse_injection" (command 61 answers
// word 0 = 1 and queues nothing), "short_responses" (three words to
// command 4).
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
        bool configured = true;
    };

    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_SDM_DEVICE(const std::string& name, unsigned ir_length, const SETTINGS& settings);
    ~SIM_SDM_DEVICE() override;

    void define_mailbox_instructions(uint64_t command, uint64_t response);
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    // The command codes run so far, oldest first.
    const std::vector<uint32_t>& commands() const { return m_commands; }
    void on_time(uint64_t microseconds) override;

    struct UPSET
    {
        uint32_t sector = 0, frame = 0, bit = 0;
        bool corrected = false;
        uint32_t type = 1;
    };
    // An upset the manager found (the model's call for tests); false when
    // the queue is full.
    bool queue_upset(const UPSET& upset);
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    enum : uint32_t
    {
        MAX_UPSETS = 64
    };

private:
    void take_word(uint32_t word, unsigned tag);
    void capture_response(SIM_BIT_BUFFER& bits);
    void run(uint32_t header, const std::vector<uint32_t>& arguments);
    bool run_fault_injection_command(uint32_t code, const std::vector<uint32_t>& arguments);
    void respond(uint32_t error, const std::vector<uint32_t>& data = {});
    void respond_words(const std::vector<uint32_t>& words);
    uint32_t status_word() const;

    SETTINGS m_settings;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_command, m_response;
    std::vector<uint32_t> m_pending;  // the command being received
    struct WORD
    {
        uint32_t word;
        bool last;
    };
    std::deque<WORD> m_responses;
    // The upset queue lives in the board's state, so a second program
    // reads what the first injected.
    struct INJECTION
    {
        uint64_t due_us;
        UPSET upset;
    };
    struct SEU_STATE
    {
        uint64_t now_us;  // board time the device has seen
        uint32_t found_count;
        uint32_t pending_count;
        UPSET found[MAX_UPSETS];          // oldest first
        INJECTION pending[MAX_UPSETS];    // asked for, not found yet
    };
    SEU_STATE m_local_seu{};
    SEU_STATE* m_seu = &m_local_seu;
    std::vector<uint32_t> m_commands;
    bool m_qspi_open = false;
    bool m_sdmmc_open = false;
};
