// The command handling of a simulated secure device manager: one whole
// packet (a header and its arguments) in, the response words out. The
// JTAG model SIM_SDM_DEVICE frames packets through its mailbox registers
// and hands them here; the key-provisioning tester answers a plug-in's
// packets in memory with the same handling.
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
//                  of board time, follow_clock) later; [1] when MAX_UPSETS
//                  upsets wait already
//   0x010 QSPI_OPEN (none, or 1 to take the flash's pins over from the
//                  design's enhanced serial flash loader, which a board's
//                  "flash_held_by_design" needs, else 0x012),
//   0x011 QSPI_STATUS, 0x012 QSPI_READ_ID, 0x013 QSPI_CLOSE,
//   0x020 SDMMC_OPEN, 0x021 SDMMC_GET_SIZE, 0x022 SDMMC_CLOSE: a header
//                  (bits 0-10 an error code, 12-22 the number of data
//                  words) and the data
//   0x014 QSPI_ERASE (address, bytes): every sector of the flash the range
//                  touches erased; 0x015 QSPI_WRITE (address, bytes, the
//                  bytes in words, first byte in the low bits, at most
//                  MAX_FLASH_TRANSFER_BYTES): page programs; 0x016 QSPI_READ
//                  (address, bytes, at most MAX_FLASH_TRANSFER_BYTES): the
//                  bytes as data words; 0x017 QSPI_CRC (address, bytes): the
//                  CRC-32 of the range. All four need the flash open (after
//                  QSPI_OPEN) and a flash array behind the manager
//                  (set_qspi_flash); the flash's own rules hold (protected
//                  blocks stay, program only clears bits).
//   0x070 CERT_EXCHANGE (byte count, the certificate's bytes in words, 1
//                  to 8192 bytes): [0, the trace-log packets, 4 words
//                  each: word 0 type | size << 16, then the payload]: type
//                  11 the device's uid (8 bytes), type 12 a challenge (12
//                  bytes) made afresh by each exchange. A certificate of
//                  the platform/progdata form that names another uid is
//                  refused (0x00F). The exchanges are counted.
//   0x060 ROOT_KEY_PROGRAM (1 virtual or 0 fuses, the root key's 48-byte
//                  hash in 12 words): [error]; the root-key fuses take one
//                  hash, a second is refused (0x00E). Kept as its CRC-32.
//   0x050 FUSE_PROGRAM (1 virtual or 0 real fuses, bank, start row, row
//                  count, write mask, the rows): [error]; each row's bits
//                  under the mask are blown. Real fuses are written once: a
//                  program that asks for a bit blown already is refused
//                  (0x00C) and blows nothing; virtual fuses take every
//                  program afresh. 0x051 FUSE_READ (1 or 0, bank, start row,
//                  row count): [0, the rows]. FUSE_BANKS banks of FUSE_ROWS
//                  rows; a bank or row past them is 0x00D.
//   0x030 CONFIG_START (bit count, low and high half), 0x032 CONFIG_END:
//                  the configuration port's (CONFIG_PORT) answers: [error]
//   0x034 PR_START (bit count, low and high half), 0x035 PR_END: a persona
//                  for the region of the design the device holds, through
//                  the same port: [error]; 0x013 without a design
//   0x040 AES_KEY_PROGRAM (key storage 1 volatile, 2 fuses, 3 volatile
//                  store; the 256-bit key in eight words, first byte in
//                  the low bits of the first): [error]; fuse storage is
//                  written once, a second key there is refused (0x009).
//                  The manager keeps only each storage's CRC-32 of the
//                  key, which is all it shows.
//   0x023 SDMMC_ERASE (first block, block count), 0x024 SDMMC_WRITE (first
//                  block, block count, then per block its CRC-16 and its
//                  512 bytes in words), 0x025 SDMMC_READ (first block, block
//                  count): the card behind the manager (set_sdmmc_card),
//                  addressed by SDMMC_BLOCK_BYTES blocks, at most
//                  MAX_SDMMC_TRANSFER_BLOCKS a command; all three need the
//                  card open (after SDMMC_OPEN). An erase sets its blocks to
//                  0xFF; a block takes one write after its erase (a second
//                  is 0x011); a block whose CRC-16 (sdmmc_crc16, that of an
//                  SD data line) does not match its data is 0x010, and the
//                  transfer writes nothing.
// Errors: 0x001 unknown command, 0x002 wrong argument count, 0x003 not
// open, 0x004 no such flash, 0x005 the flash firmware does not answer,
// 0x006 a configuration of a length the device does not take, 0x007 a
// configuration stream the device refuses, 0x008 no such key storage,
// 0x009 the key fuses are blown already, 0x00A a range past the flash's
// end, 0x00B a flash write that never ends, 0x00C a fuse blown already,
// 0x00D no such fuse bank or row, 0x00E the root-key fuses hold a hash,
// 0x00F a certificate for another device, 0x010 a block's data CRC does not
// match, 0x011 a block written since its last erase, 0x012 the design holds
// the flash's pins.
//
// Fault switches read through the lookup given: "sdm_status" (the status
// word reported instead), "no_flash_firmware" (QSPI_OPEN fails),
// "not_configured" (CONF_DONE 0), "sdmmc_bad_cells" (the card keeps
// the first bit of every block it takes inverted), "refuse_injection" (command 61 answers
// word 0 = 1 and queues nothing), "short_responses" (three words to
// command 4), "empty_response" (every packet is answered with no words).
//
// The upset queue and the log of the commands run live in memory the
// owner may place in a board's state (keep_state_in), so a second program
// sees them.
#pragma once

#include "sim_board_clock.h"
#include "sim_tap_device.h"

class SPI_NOR_FLASH;

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class SIM_SDM_COMMANDS
{
public:
    struct SETTINGS
    {
        uint32_t status = 0;
        uint32_t qspi_flash_id = 0;
        uint64_t sdmmc_bytes = 0;
        bool flash_firmware = true;
        bool configured = true;
        bool flash_held_by_design = false;
        uint64_t uid = 0;  // 0: made from the device's IDCODE
    };
    struct UPSET
    {
        uint32_t sector = 0, frame = 0, bit = 0;
        bool corrected = false;
        uint32_t type = 1;
    };
    enum : uint32_t
    {
        MAX_UPSETS = 64,
        LOGGED_COMMANDS = 64,
        KEY_STORAGES = 3,
        MAX_FLASH_TRANSFER_BYTES = 1024,
        FUSE_BANKS = 4,
        FUSE_ROWS = 32,
        SDMMC_BLOCK_BYTES = 512,
        MAX_SDMMC_TRANSFER_BLOCKS = 2,
    };
    struct INJECTION
    {
        uint64_t due_us;
        UPSET upset;
    };
    // Plain data, so it can live in a mapped region of the board's state.
    struct STATE
    {
        uint64_t now_us;  // board time the manager has seen
        uint32_t found_count;
        uint32_t pending_count;
        UPSET found[MAX_UPSETS];        // oldest first
        INJECTION pending[MAX_UPSETS];  // asked for, not found yet
        uint32_t command_count;         // every command run
        uint32_t logged[LOGGED_COMMANDS];  // the last ones' codes, a ring
        uint32_t key_stored;               // bit n: storage n holds a key
        uint32_t key_crc[KEY_STORAGES + 1];  // by storage, CRC-32 of the key
        uint32_t fuses[2][FUSE_BANKS][FUSE_ROWS];  // [0] real, [1] virtual; set bits are blown
        uint32_t root_key_stored;                  // bit 0 the fuses, bit 1 the virtual storage
        uint32_t root_key_crc[2];                  // CRC-32 of the hash, by the same index
        uint32_t certificate_exchanges;
    };
    // Where a configuration goes: the owner's port that takes the stream.
    // Without one the configuration commands are unknown and CONF_DONE is
    // the settings'.
    class CONFIG_PORT
    {
    public:
        virtual ~CONFIG_PORT() = default;
        // The error code of the answer (0: taken).
        virtual uint32_t begin(uint64_t bits) = 0;
        virtual uint32_t end() = 0;
        // A persona for the partial-reconfiguration region of the design
        // the device holds (PR_START, the stream, PR_END).
        virtual uint32_t begin_persona(uint64_t bits) = 0;
        virtual uint32_t end_persona() = 0;
        virtual bool configured() const = 0;
    };
    // The value of a fault switch that is on; null when it is off.
    using FAULT_LOOKUP = std::function<const std::string*(const std::string&)>;

    SIM_SDM_COMMANDS(const SETTINGS& settings, FAULT_LOOKUP fault);

    // The response to one packet; the owner frames it (an empty vector is
    // a response of no words).
    std::vector<uint32_t> answer(const std::vector<uint32_t>& packet);
    void keep_state_in(STATE* state) { m_state = state; }
    // The board's clock the manager's detection follows; without one it
    // counts the time on_time gives.
    void follow_clock(SIM_BOARD_CLOCK* clock) { m_clock = clock; }
    void set_config_port(CONFIG_PORT* port) { m_port = port; }
    // The quad-SPI flash array behind the manager (the owner's); without
    // one the array commands answer 0x004.
    void set_qspi_flash(SPI_NOR_FLASH* flash, uint32_t sector_bytes)
    {
        m_flash = flash;
        m_flash_sector_bytes = sector_bytes;
    }
    // The SD/MMC card's array (the owner's: blocks x SDMMC_BLOCK_BYTES
    // bytes, and a byte per block, 1 when it was written since its erase);
    // without one the array commands answer 0x004.
    void set_sdmmc_card(uint8_t* bytes, uint8_t* written, uint64_t blocks)
    {
        m_card = bytes;
        m_card_written = written;
        m_card_blocks = blocks;
    }
    uint64_t sdmmc_blocks_written() const;
    static uint16_t sdmmc_crc16(const uint8_t* bytes, size_t size);
    void on_time(uint64_t microseconds);
    // The pending upsets whose detection time has come move to the queue.
    void reach(uint64_t now_us);
    // The time between an injection and the upset's detection.
    static constexpr uint64_t DETECTION_DELAY_US = 100000;
    // An upset the manager found; false when the queue is full.
    bool queue_upset(const UPSET& upset);
    // The codes of the last commands run (at most LOGGED_COMMANDS), oldest
    // first, and how many ran in all.
    std::vector<uint32_t> commands() const;
    uint32_t command_count() const { return m_state->command_count; }
    uint32_t status_word() const;
    uint32_t found_count() const { return m_state->found_count; }
    uint32_t pending_count() const { return m_state->pending_count; }
    // The CRC-32 of the key a storage holds; nothing when it holds none.
    std::optional<uint32_t> key_crc(unsigned storage) const;
    // The CRC-32 of the root key hash the fuses or the virtual storage
    // hold; nothing when they hold none.
    std::optional<uint32_t> root_key_crc(bool virtual_storage) const;
    uint32_t certificate_exchanges() const { return m_state->certificate_exchanges; }
    uint64_t uid() const { return m_settings.uid; }
    void set_uid(uint64_t uid) { m_settings.uid = uid; }
    // A fuse row (virtual or real); 0 past the banks.
    uint32_t fuse_row(bool virtual_fuses, unsigned bank, unsigned row) const;
    // The command-level switches, for the owner's list.
    static std::vector<SIM_FAULT_SWITCH> fault_switches();

private:
    std::vector<uint32_t> run(uint32_t header, const std::vector<uint32_t>& arguments);
    std::optional<std::vector<uint32_t>> run_fault_injection_command(uint32_t header,
                                                                     const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> run_flash_command(uint32_t code);
    std::vector<uint32_t> open_qspi(bool takeover);
    std::vector<uint32_t> run_config_command(uint32_t code, const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> program_key(const std::vector<uint32_t>& arguments);
    // The flash array's commands (sim_sdm_commands_qspi.cpp).
    static bool is_qspi_array_command(uint32_t code);
    std::vector<uint32_t> run_qspi_array_command(uint32_t code, const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> erase_flash(uint32_t address, uint32_t bytes, size_t argument_count);
    std::vector<uint32_t> write_flash(uint32_t address, const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> read_flash(uint32_t address, uint32_t bytes, size_t argument_count);
    std::vector<uint32_t> crc_flash(uint32_t address, uint32_t bytes, size_t argument_count);
    bool flash_write(const std::vector<uint8_t>& transaction);
    // The SD/MMC card's commands (sim_sdm_commands_sdmmc.cpp).
    static bool is_sdmmc_array_command(uint32_t code);
    std::vector<uint32_t> run_sdmmc_array_command(uint32_t code, const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> erase_card(uint32_t first, uint32_t count, size_t argument_count);
    std::vector<uint32_t> write_card(uint32_t first, const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> read_card(uint32_t first, uint32_t count, size_t argument_count);
    std::vector<uint32_t> exchange_certificate(const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> program_root_key(const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> program_fuses(const std::vector<uint32_t>& arguments);
    std::vector<uint32_t> read_fuses(const std::vector<uint32_t>& arguments);
    bool flash_ready();
    bool faulted(const std::string& name) const { return m_fault(name) != nullptr; }
    void log(uint32_t code);

    SETTINGS m_settings;
    FAULT_LOOKUP m_fault;
    STATE m_local_state{};
    STATE* m_state = &m_local_state;
    SIM_BOARD_CLOCK* m_clock = nullptr;
    CONFIG_PORT* m_port = nullptr;
    SPI_NOR_FLASH* m_flash = nullptr;
    uint32_t m_flash_sector_bytes = 0x10000;
    bool m_qspi_open = false;
    bool m_sdmmc_open = false;
    uint8_t* m_card = nullptr;
    uint8_t* m_card_written = nullptr;
    uint64_t m_card_blocks = 0;
};
