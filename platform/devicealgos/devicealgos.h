// Our stand-in for the suite's device-algorithm library (PGMALGO), the part
// that the engine's secure-device-manager queries and key provisioning call:
// "custom" engine objects of numbered engine types, created over a list of
// algorithm-library elements (one per chain element) and one chain
// position, that take named commands with parameter lists.
//
// The engines speak to the device's secure device manager through its
// mailbox over the JTAG client: two 34-bit data registers, the command
// register (instruction 0x00B, the device database's entry 57) and the
// response register (0x00A, entry 58). Each command scan carries one word
// in bits 0-31 and its tag in bits 32-33 (1: more words follow, 2: the
// last word); each response capture gives bit 0 valid, bit 1 the last word,
// bits 2-33 the word. A command is a header (bits 0-11 command code, bits
// 12-23 argument count, field a in bits 28-31 left 0) and its arguments;
// these engines' responses are a header (bits 0-10 error code, 0 for
// success, bits 12-22 data count) and the data. Their commands: 0x001
// GET_STATUS, 0x010-0x013 QSPI_OPEN, QSPI_STATUS, QSPI_READ_ID, QSPI_CLOSE,
// 0x020-0x022 SDMMC_OPEN, SDMMC_GET_SIZE, SDMMC_CLOSE. A response that
// does not end within 64 empty captures, or runs past 1024 words, fails; a
// capture with bit 1 set and bit 0 clear before any word is a response of
// no words (send_packet then gives a buffer of no words).
//
// Engine types, their start and their commands (a command's parameters are
// PGMALGO_PARAM objects the engine made; results come back in them):
//
//   0  PGMALGO_ENGINE_SDM_STATUS   start: open the device
//      "cb_status_check" (dword out: status word, dword: attempts,
//                         bool, bool): true when the status word is 0
//   2  PGMALGO_ENGINE_QSPI         start: open the device and the flash
//                                  access (fails when the flash firmware
//                                  does not answer)
//      "set_flash_detect_mode" (bool): before start only; these engines
//                         only identify flashes, so either mode does
//      "write_status_check" (dword out: status, bool): true when flash
//                         access answers with status 0
//      "get_flash_id" (dword out): the flash's 24-bit JEDEC id
//   13 PGMALGO_ENGINE_SDMMC        start: open the device and the card
//      "set_flash_detect_mode" (bool): before start only
//      "get_flash_size_bytes" (dword out: low half, dword out: high half)
//   14 PGMALGO_ENGINE_SDM_UTIL     start: open the device; an object of
//                                  PGMALGO_DO_SDM_UTIL, whose send_packet
//                                  passes raw packets to the manager
//
// create_custom_pgmalgo_object gives null for other types, for a position
// outside the list and for an element whose device has no secure device
// manager. Every failure of an engine returns false (or 1) and leaves a
// text in get_error(); the library posts no message of its own.
//
// Keyed engines (create_algo_object) run one operation key of the
// algorithm database, "FAMILY:TYPE_NAME:SUFFIX" (the family's debug name,
// PGMALGO_STRING's type name): start is their initialise, execute their
// run, finish(success) their end. The database's keys:
//   EBBERLY and CORVANE, type 0: PROGRAM (Program; flags 0x40000000, the
//     element's data is the stream) and CONF_DONE (Program; bit 31, runs
//     after the others: configuration status 0x004 must give CONF_DONE 1,
//     unless the element's flags hold 0x1000000); type 3: STATUS (mask
//     0x800 alone; GET_STATUS must answer 0); types 8, 9 and 10 (the
//     encryption key into volatile storage, key fuses, volatile store):
//     PROGRAM (Program; flags 0x40000000, the element's key is the key)
//     type 1 (partial reconfiguration): PROGRAM (Program; 0x40000000, the
//     element's data is the persona)
//     type 2 (the quad-SPI flash behind the manager): PROGRAM (Program; 0x40000000,
//     the element's first flash description's data is written: the
//     sectors it covers erased, its pages that are not all 0xFF
//     programmed), VERIFY (Verify; 0x40000000: the CRC-32 of each 64 KiB
//     piece compared), BLANK_CHECK (Blank-Check: every byte 0xFF; when the
//     element also has a PROGRAM or ERASE key of the type, the flash is
//     erased first), ERASE (Erase: the description's whole size), EXAMINE
//     (Examine; read-back 0x10: the description's size read into its
//     read_back())
//     type 13 (the SD/MMC card behind the manager): the same five keys on
//     the card description's partitions, by 512-byte blocks: 0x023
//     SDMMC_ERASE (first block, count), 0x024 SDMMC_WRITE (first block,
//     count, then per block its CRC-16 and its bytes in words), 0x025
//     SDMMC_READ (first block, count), at most two blocks a command,
//     between SDMMC_OPEN and SDMMC_CLOSE
//   GENERIC, type 11: the same keys for a flash of the flash database on
//     any family's manager; type 15: PROGRAM (the test engine, GET_STATUS)
//     types 4 and 5 (the root key's hash, into virtual storage for 4, the
//     write-once root-key fuses for 5): PROGRAM (Program; 0x40000000, the
//     element's key is the 48-byte hash: ROOT_KEY_PROGRAM 0x060 with 1
//     virtual or 0 fuses and the hash in 12 words, first byte in the low
//     bits of the first)
//     types 6 and 7 (the device's fuses, virtual ones for 6, the real,
//     write-once ones for 7): PROGRAM (Program; 0x40000000 | 0x10: each
//     fuse bank of the element is blown, FUSE_PROGRAM 0x050, then read back,
//     FUSE_READ 0x051) and VERIFY (Verify; 0x40000000 | 0x10: read back,
//     each row compared under the write mask)
//     type 12 (a certificate): PROGRAM (Program; 0x40000000 | 0x10: the
//     element's data, the certificate file, goes to the manager,
//     CERT_EXCHANGE 0x070 with its byte count and the bytes in words; the
//     manager answers its trace-log packets, 4 words each: type 11 the
//     device's 8-byte uid, type 12 a fresh 12-byte challenge; they become
//     the element's trace-log packets)
// FUSE_PROGRAM takes (1 virtual or 0 real, bank, start row, row count,
// write mask, the rows), FUSE_READ (1 or 0, bank, start row, row count)
// and answers the rows.
// The flash keys speak QSPI_OPEN, then 0x014 QSPI_ERASE (address, bytes),
// 0x015 QSPI_WRITE (address, bytes, the bytes in words, first byte in the
// low bits, 1024 bytes at most), 0x016 QSPI_READ (address, bytes, 1024 at
// most) and 0x017 QSPI_CRC (address, bytes: the CRC-32 of the range), and
// QSPI_CLOSE at the end; the stop flag is read and progress given between
// commands. The bytes go to the flash as the element holds them.
// Every keyed engine first reads the device's JTAG ID code (0x006), which
// must match one of the element's ID codes under its mask. A configuration
// then sends CONFIG_START 0x030 (the bit count in two words), one
// data scan of the stream through instruction 0x002 in pieces of 1 Mbit
// (the stop flag read and progress given between pieces; a stop closes the
// scan short), CONFIG_END 0x032, which the manager answers with an error
// for a stream it refuses.
#pragma once

#include "jtaglink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum PGMALGO_ENGINE_TYPE : unsigned
{
    PGMALGO_ENGINE_SDM_STATUS = 0,  // the custom engine of type 0; keyed: configuration
    PGMALGO_ENGINE_CONFIGURATION = 0,
    PGMALGO_ENGINE_PARTIAL_RECONFIGURATION = 1,
    PGMALGO_ENGINE_QSPI = 2,
    PGMALGO_ENGINE_SDM_ONLY = 3,
    PGMALGO_ENGINE_VOLATILE_ROOT_KEY = 4,
    PGMALGO_ENGINE_ROOT_KEY = 5,
    PGMALGO_ENGINE_VOLATILE_FUSE = 6,
    PGMALGO_ENGINE_FUSE = 7,
    PGMALGO_ENGINE_AES_KEY_VOLATILE = 8,
    PGMALGO_ENGINE_AES_KEY_FUSE = 9,
    PGMALGO_ENGINE_AES_KEY_VOLATILE_STORE = 10,
    PGMALGO_ENGINE_GENERIC_QSPI = 11,
    PGMALGO_ENGINE_CERTIFICATE = 12,
    PGMALGO_ENGINE_SDMMC = 13,
    PGMALGO_ENGINE_SDM_UTIL = 14,
    PGMALGO_ENGINE_TEST = 15,
    PGMALGO_ENGINE_FLASH = 16,
    PGMALGO_ENGINE_TYPE_COUNT = 17,
};

class PGMALGO_STRING
{
public:
    // The name the operation keys carry for an engine type ("CONFIGURATION",
    // ...); "UNKNOWN" past the last type.
    static const char* get_engine_type_name(unsigned type);
};

// A device's JTAG identity as the library sees it: its first JTAG value
// (the IR length) and its ID codes, each 64 bits in two halves.
class PGMALGO_JTAG_INFO
{
public:
    struct IDCODE
    {
        uint32_t low, high;
        bool ignore;
    };
    explicit PGMALGO_JTAG_INFO(unsigned first_value = 0) : m_first_value(first_value) {}
    void add_idcode(uint32_t low, uint32_t high, bool ignore) { m_idcodes.push_back({low, high, ignore}); }
    unsigned get_first_value() const { return m_first_value; }
    const std::vector<IDCODE>& get_idcodes() const { return m_idcodes; }
    // The first ID code's low half; 0 without one.
    uint32_t first_idcode() const { return m_idcodes.empty() ? 0 : m_idcodes.front().low; }

private:
    unsigned m_first_value;
    std::vector<IDCODE> m_idcodes;
};

using PGMALGO_KEY_MAP = std::map<std::string, PGMALGO_ENGINE_TYPE>;

// A quad-SPI flash behind the device as the engine describes it for a key
// of type 2 or 11: its name and size in bytes, the bytes to write (none
// for a key that takes no input; the caller's) and what the library read
// from the flash (an examine).
class PGMALGO_FLASH_INFO_QSPI
{
public:
    PGMALGO_FLASH_INFO_QSPI(std::string name, uint64_t size, const uint8_t* data, uint64_t data_size, unsigned)
        : m_name(std::move(name)), m_size(size), m_data(data), m_data_size(data_size)
    {
    }
    const std::string& get_name() const { return m_name; }
    uint64_t get_size() const { return m_size; }
    const uint8_t* get_data() const { return m_data; }
    uint64_t get_data_size() const { return m_data_size; }
    void set_data(const uint8_t* data, uint64_t size) { m_data = data, m_data_size = size; }
    std::vector<uint8_t>& read_back() { return m_read_back; }
    const std::vector<uint8_t>& read_back() const { return m_read_back; }

private:
    std::string m_name;
    uint64_t m_size;
    const uint8_t* m_data;
    uint64_t m_data_size;
    std::vector<uint8_t> m_read_back;
};

// A partition of an SD/MMC card image: where its bytes lie in the
// description's data (source), where they go on the card (start) and how
// many there are, all in bytes.
struct PGMALGO_FLASH_PARTITION_INFO
{
    uint64_t source = 0, start = 0, size = 0;
};

// An SD/MMC card behind the device as the engine describes it for a key of
// type 13: its name and size in bytes, its partitions, the bytes of the
// partitions one after another (none for a key that takes no input; the
// caller's) and what the library read of them (an examine, laid out the
// same way).
class PGMALGO_FLASH_INFO_SDMMC
{
public:
    PGMALGO_FLASH_INFO_SDMMC(std::string name, uint64_t size, const uint8_t* data, unsigned)
        : m_name(std::move(name)), m_size(size), m_data(data)
    {
    }
    const std::string& get_name() const { return m_name; }
    uint64_t get_size() const { return m_size; }
    void add_partition(const PGMALGO_FLASH_PARTITION_INFO& partition) { m_partitions.push_back(partition); }
    size_t get_partition_count() const { return m_partitions.size(); }
    const std::vector<PGMALGO_FLASH_PARTITION_INFO>& get_partitions() const { return m_partitions; }
    // The partitions' bytes together.
    uint64_t get_total_data_bytes() const
    {
        uint64_t total = 0;
        for (const PGMALGO_FLASH_PARTITION_INFO& partition : m_partitions)
            total += partition.size;
        return total;
    }
    const uint8_t* get_data() const { return m_data; }
    uint64_t get_data_size() const { return m_data_size; }
    void set_data(const uint8_t* data, uint64_t size) { m_data = data, m_data_size = size; }
    std::vector<uint8_t>& read_back() { return m_read_back; }
    const std::vector<uint8_t>& read_back() const { return m_read_back; }

private:
    std::string m_name;
    uint64_t m_size;
    const uint8_t* m_data;
    uint64_t m_data_size = 0;
    std::vector<PGMALGO_FLASH_PARTITION_INFO> m_partitions;
    std::vector<uint8_t> m_read_back;
};

// A named fuse inside a bank: its row, first bit and width.
struct PGMALGO_FUSE_INFO
{
    uint32_t row, bit, width;
};

// A fuse bank of an element: the rows to blow from the start row (the
// caller's 32-bit words), the bits of each row that may be blown, and what
// the library read back (row count x 4 bytes, first byte a row's low byte).
struct PGMALGO_FUSE_BANK_INFO
{
    uint32_t bank = 0, start_row = 0, row_count = 0;
    const uint32_t* data = nullptr;
    uint32_t write_mask = 0xFFFFFFFF;
    std::vector<uint8_t> read_back;
    std::vector<PGMALGO_FUSE_INFO> fuses;
    const std::vector<uint8_t>* get_readback_bv() const { return read_back.empty() ? nullptr : &read_back; }
};

// A trace-log packet as the library lays it out: 16 bytes, a 16-bit type
// and a 16-bit size (of the packet, its four header bytes counted), then
// the payload.
using PGMALGO_TRACE_LOG_PACKET = std::array<uint8_t, 16>;

// The packets of one exchange, by type.
class PGMALGO_TRACE_LOG_MGR
{
public:
    void load(const std::vector<PGMALGO_TRACE_LOG_PACKET>& packets) { m_packets = packets; }
    // The first packet of the type and its size; null when there is none
    // (or its size does not fit a packet). The last argument is unused.
    const uint8_t* get_packet(unsigned type, size_t& size, bool) const;

private:
    std::vector<PGMALGO_TRACE_LOG_PACKET> m_packets;
};

// One chain element as the library sees it: the device (family and device
// numbers, JTAG identity), its chain index, the operation keys the library
// may run for it and the data a key works on. The element points to its
// data and key; it owns neither.
class PGMALGO_ELEMENT
{
public:
    PGMALGO_ELEMENT(unsigned family, unsigned device_number, const PGMALGO_JTAG_INFO& jtag_info, unsigned index,
                    unsigned reserved, void* data);

    unsigned get_family() const { return m_family; }
    unsigned get_device_number() const { return m_device_number; }
    const PGMALGO_JTAG_INFO& get_jtag_info() const { return m_jtag_info; }
    unsigned get_index() const { return m_index; }
    void set_index(unsigned index) { m_index = index; }
    unsigned get_ir_length() const { return m_jtag_info.get_first_value(); }
    uint32_t get_idcode() const { return m_jtag_info.first_idcode(); }
    // Whether the device has a secure device manager (the custom engines
    // and the keyed ones speak to it).
    bool has_sdm() const { return m_has_sdm; }
    void set_sdm(bool sdm) { m_has_sdm = sdm; }

    PGMALGO_KEY_MAP& get_operation_keys() { return m_keys; }
    const PGMALGO_KEY_MAP& get_operation_keys() const { return m_keys; }
    const std::string& get_file_path() const { return m_file_path; }
    void set_file_path(std::string path) { m_file_path = std::move(path); }
    uint32_t get_flags() const { return m_flags; }
    void set_flags(uint32_t flags) { m_flags = flags; }
    const std::string& get_name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }
    const uint8_t* get_data() const { return m_data; }
    size_t get_data_size() const { return m_data_size; }
    void set_data_and_size(const uint8_t* data, size_t size) { m_data = data, m_data_size = size; }
    const uint8_t* get_key() const { return m_key; }
    size_t get_key_size() const { return m_key_size; }
    void set_key_bv_and_size(const uint8_t* key, size_t size) { m_key = key, m_key_size = size; }
    // Flash descriptions, the element's (types 2 and 11).
    void add_flash_info(PGMALGO_FLASH_INFO_QSPI* info) { m_flash_info.emplace_back(info); }
    size_t get_flash_info_count() const { return m_flash_info.size(); }
    // Null past the last one.
    PGMALGO_FLASH_INFO_QSPI* get_flash_info(size_t i) const
    {
        return i < m_flash_info.size() ? m_flash_info[i].get() : nullptr;
    }
    void clear_flash_info()
    {
        m_flash_info.clear();
        m_sdmmc_info.clear();
    }
    // SD/MMC card descriptions (type 13); cleared with the others.
    void add_flash_info(PGMALGO_FLASH_INFO_SDMMC* info) { m_sdmmc_info.emplace_back(info); }
    PGMALGO_FLASH_INFO_SDMMC* get_sdmmc_flash_info(size_t i) const
    {
        return i < m_sdmmc_info.size() ? m_sdmmc_info[i].get() : nullptr;
    }
    // The trace-log packets the library received (type 12).
    std::vector<PGMALGO_TRACE_LOG_PACKET>& get_trace_log_packets() { return m_trace_log; }
    const std::vector<PGMALGO_TRACE_LOG_PACKET>& get_trace_log_packets() const { return m_trace_log; }
    // Fuse banks, the element's (types 6 and 7).
    void add_fuse_bank_info(const PGMALGO_FUSE_BANK_INFO& bank) { m_fuse_banks.push_back(bank); }
    std::vector<PGMALGO_FUSE_BANK_INFO>& get_fuse_banks() { return m_fuse_banks; }
    const std::vector<PGMALGO_FUSE_BANK_INFO>& get_fuse_banks() const { return m_fuse_banks; }

    // An element the library made itself for a device it found in the
    // chain: only its JTAG identity and the server's name for it are
    // known until build gives it the device.
    static PGMALGO_ELEMENT* found(const std::string& device_name, uint32_t idcode, unsigned ir_length, unsigned index);
    bool get_partial_init() const { return m_partial_init; }
    const std::string& get_device_name() const { return m_device_name; }
    void build(unsigned family, unsigned device_number, const PGMALGO_JTAG_INFO& jtag_info);

private:
    unsigned m_family;
    unsigned m_device_number;
    PGMALGO_JTAG_INFO m_jtag_info;
    unsigned m_index;
    bool m_has_sdm = false;
    PGMALGO_KEY_MAP m_keys;
    std::string m_file_path;
    uint32_t m_flags = 0;
    std::string m_name;
    const uint8_t* m_data = nullptr;
    size_t m_data_size = 0;
    const uint8_t* m_key = nullptr;
    size_t m_key_size = 0;
    bool m_partial_init = false;
    std::string m_device_name;
    std::vector<std::unique_ptr<PGMALGO_FLASH_INFO_QSPI>> m_flash_info;
    std::vector<std::unique_ptr<PGMALGO_FLASH_INFO_SDMMC>> m_sdmmc_info;
    std::vector<PGMALGO_FUSE_BANK_INFO> m_fuse_banks;
    std::vector<PGMALGO_TRACE_LOG_PACKET> m_trace_log;
};

// What the library's algorithm database holds for an operation key.
struct PGMALGO_DB_INFO
{
    const char* key_suffix;  // after the prefix: "PROGRAM", ...
    PGMALGO_ENGINE_TYPE type;
    uint32_t operations;     // the mask bit that asks for it
    uint32_t flags;
};

enum : uint32_t
{
    PGMALGO_DB_INPUT = 0x40000000,     // the key needs the element's data
    PGMALGO_DB_READ_BACK = 0x10,       // the key reads data back into the element
    PGMALGO_DB_DEFERRED = 0x80000000,  // the key runs after the others of its type
    PGMALGO_FLAG_SKIP_CONF_DONE = 0x1000000,
    // The design's enhanced serial flash loader holds the flash's pins: the
    // manager takes them over for the key (QSPI_OPEN with 1) and gives them
    // back when the flash is closed.
    PGMALGO_FLAG_FLASH_TAKEOVER = 0x2000000,
};

// How a keyed engine reports its progress: a percentage and the context
// given with the callback.
using PGMALGO_PROGRESS = void (*)(void* context, unsigned percent);

class PGMALGO;

// A parameter of a named command: one 32-bit value or one bool, made by and
// owned by an engine object (made without one, it is the caller's).
class PGMALGO_PARAM
{
public:
    static PGMALGO_PARAM* alloc_dword(PGMALGO* engine, uint32_t value, bool flag, const std::string& name);
    static PGMALGO_PARAM* alloc_bool(PGMALGO* engine, bool value, bool flag, const std::string& name);

    bool is_bool() const { return m_is_bool; }
    // Index 0 is the parameter's value (the only one it holds).
    uint32_t get_dword(unsigned index) const;
    bool get_bool() const { return m_value != 0; }
    bool get_flag() const { return m_flag; }
    void set_dword(uint32_t value) { m_value = value; }

    PGMALGO_PARAM(bool is_bool, uint32_t value, bool flag, std::string name);

private:
    bool m_is_bool;
    uint32_t m_value;
    bool m_flag;
    std::string m_name;
};
using PGMALGO_PARAM_LIST = std::vector<PGMALGO_PARAM*>;

// The device's mailbox over the JTAG client.
class PGMALGO_SDM_MAILBOX
{
public:
    PGMALGO_SDM_MAILBOX(VJI_CHAIN* chain, unsigned position);
    ~PGMALGO_SDM_MAILBOX();
    PGMALGO_SDM_MAILBOX(const PGMALGO_SDM_MAILBOX&) = delete;
    PGMALGO_SDM_MAILBOX& operator=(const PGMALGO_SDM_MAILBOX&) = delete;

    // Opens and locks the device (chain lock wait 10000 ms).
    bool open(std::string& error);
    void close();
    bool is_open() const { return m_open != nullptr; }
    // Sends the words and collects the whole response (header first).
    bool exchange(const std::vector<uint32_t>& command, std::vector<uint32_t>& response, std::string& error);
    // A command and its arguments; its data words when the manager reports
    // success.
    bool command(uint32_t code, std::vector<uint32_t>& data, std::string& error,
                 const std::vector<uint32_t>& arguments = {});
    // The device's 32-bit JTAG ID code (instruction 0x006).
    bool read_idcode(uint32_t& idcode, std::string& error);
    // One data scan of bits bits through the configuration port
    // (instruction 0x002), sent in pieces of at most piece_bits; before each
    // piece between(bits sent) is asked whether to go on.
    bool shift_stream(const uint8_t* data, uint64_t bits, unsigned piece_bits,
                      const std::function<bool(uint64_t)>& between, std::string& error);

private:
    bool select(unsigned instruction, std::string& error);
    bool scan(uint32_t word, unsigned tag, uint64_t& captured, std::string& error);

    VJI_CHAIN* m_chain;
    unsigned m_position;
    VJI_OPEN* m_open = nullptr;
};

// An engine object. Slots in order: the destructor, named_command,
// execute, start, finish.
class PGMALGO
{
public:
    virtual ~PGMALGO();
    virtual bool named_command(const std::string& name, PGMALGO_PARAM_LIST params);
    // Runs the engine's whole job; none of the custom engines has one.
    virtual bool execute();
    virtual bool start();
    // Ends the engine's work with the device; success tells whether the
    // caller's job succeeded. Called once, or again without effect.
    virtual bool finish(bool success);

    static PGMALGO* create_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type,
                                                 const std::vector<PGMALGO_ELEMENT*>& elements, unsigned index,
                                                 VJI_CHAIN* chain);
    // The engine object of an operation key for the element at index: null
    // for a key the library does not offer, an index outside the list or a
    // device without a secure device manager. The library may add or drop
    // elements of the list when the chain changes under it (a device that
    // joins or leaves once another is configured). stop is read before each
    // block of work; progress (may be null) gets percentages.
    static PGMALGO* create_algo_object(const std::string& key, std::vector<PGMALGO_ELEMENT*>* elements, unsigned index,
                                       VJI_CHAIN* chain, PGMALGO_ENGINE_TYPE type, unsigned api_type,
                                       PGMALGO_PROGRESS progress, const bool* stop, unsigned reserved,
                                       void* progress_context);
    // Adds to map the keys the library offers for the operations of mask
    // under prefix ("FAMILY:TYPE_NAME:"), each of engine type type.
    static void gen_operation_keys(uint32_t mask, const std::string& prefix, PGMALGO_ENGINE_TYPE type,
                                   PGMALGO_KEY_MAP& map);
    // The database record of a key; null for a key the library does not offer.
    static const PGMALGO_DB_INFO* get_algo_db_info(const std::string& key);
    // An emulation bit stream for the element, when the library makes one
    // (in a buffer of new[] the caller frees); false when it makes none.
    static bool create_emu_bitstream(const PGMALGO_ELEMENT& element, uint8_t** data, size_t* size);
    // Each byte's bit order reversed (bit 7 becomes bit 0), in place.
    static void reverse_data_bytes(uint8_t* data, size_t size);

    PGMALGO_ENGINE_TYPE get_engine_type() const { return m_type; }
    const std::string& get_error() const { return m_error; }
    // Keeps a parameter made for this engine until the engine is deleted.
    PGMALGO_PARAM* adopt(PGMALGO_PARAM* param);

protected:
    PGMALGO(PGMALGO_ENGINE_TYPE type, VJI_CHAIN* chain, unsigned index);
    bool fail(const std::string& text);
    // A mailbox command without arguments; false (with the reason kept)
    // when it fails or its response has fewer data words than asked.
    bool command(uint32_t code, std::vector<uint32_t>& data, size_t data_words = 0,
                 const std::vector<uint32_t>& arguments = {});
    bool started() const { return m_started; }
    PGMALGO_SDM_MAILBOX& mailbox() { return m_mailbox; }
    // The engine's own part of start and finish, with the device open.
    virtual bool on_start() { return true; }
    virtual void on_finish() {}
    // True when the list is exactly these kinds ('d' dword, 'b' bool).
    static bool shaped(const PGMALGO_PARAM_LIST& params, const char* kinds);

private:
    PGMALGO_ENGINE_TYPE m_type;
    PGMALGO_SDM_MAILBOX m_mailbox;
    bool m_started = false;
    std::string m_error;
    std::vector<std::unique_ptr<PGMALGO_PARAM>> m_params;
};

// Engine type 0: the manager's status.
class PGMALGO_SDM_STATUS : public PGMALGO
{
public:
    PGMALGO_SDM_STATUS(VJI_CHAIN* chain, unsigned index);
    bool named_command(const std::string& name, PGMALGO_PARAM_LIST params) override;
};

// Engine types 2 and 13: the flash behind the manager.
class PGMALGO_SDM_FLASH : public PGMALGO
{
public:
    PGMALGO_SDM_FLASH(PGMALGO_ENGINE_TYPE type, VJI_CHAIN* chain, unsigned index);
    bool named_command(const std::string& name, PGMALGO_PARAM_LIST params) override;

protected:
    bool on_start() override;
    void on_finish() override;

private:
    bool write_status_check(const PGMALGO_PARAM_LIST& params);
    bool get_flash_id(const PGMALGO_PARAM_LIST& params);
    bool get_flash_size_bytes(const PGMALGO_PARAM_LIST& params);

    bool m_flash_open = false;
};

// Engine type 14: raw packets to the manager.
class PGMALGO_DO_SDM_UTIL : public PGMALGO
{
public:
    PGMALGO_DO_SDM_UTIL(VJI_CHAIN* chain, unsigned index);
    // Sends count words and gives the response words in a buffer of new[]
    // that the caller frees with delete[] (null and 0 when none came).
    // False (with the reason in error, when given) on failure.
    bool send_packet(const unsigned* words, uint32_t count, unsigned** response, unsigned long* response_count,
                     std::string* error);
};

// A keyed engine object: one operation key of the algorithm database run
// on one element, start being its initialise and execute its run. It polls
// the caller's stop flag and reports progress.
class PGMALGO_KEYED : public PGMALGO
{
public:
    PGMALGO_KEYED(const PGMALGO_DB_INFO& info, std::vector<PGMALGO_ELEMENT*>* elements, unsigned index,
                  VJI_CHAIN* chain, PGMALGO_PROGRESS progress, const bool* stop, void* progress_context);
    const PGMALGO_DB_INFO& get_db_info() const { return m_info; }

protected:
    PGMALGO_ELEMENT& element() { return *(*m_elements)[m_index]; }
    std::vector<PGMALGO_ELEMENT*>& elements() { return *m_elements; }
    VJI_CHAIN* chain() const { return m_chain; }
    unsigned index() const { return m_index; }
    bool stopped() const { return m_stop != nullptr && *m_stop; }
    // Whether the element's keys of this engine type hold one of that
    // suffix (a blank check erases first beside a program or an erase).
    bool has_key(const std::string& suffix) const;
    void progress(unsigned percent);
    // A command's arguments: the leading words, then the bytes in words,
    // the first byte in the low bits of the first.
    static std::vector<uint32_t> arguments_with(std::vector<uint32_t> leading, const uint8_t* bytes, size_t size);
    // Every key first reads the device's JTAG ID code, which must match one
    // of the element's under its mask: nothing goes to another device.
    bool on_start() override;

private:
    PGMALGO_DB_INFO m_info;
    std::vector<PGMALGO_ELEMENT*>* m_elements;
    unsigned m_index;
    VJI_CHAIN* m_chain;
    PGMALGO_PROGRESS m_progress;
    const bool* m_stop;
    void* m_progress_context;
};

// Configuration through the secure device manager: the element's bit
// stream announced (CONFIG_START 0x030: bit count, low and high half),
// shifted through the configuration port, and closed (CONFIG_END 0x032,
// which the manager refuses for a stream it does not accept). After a
// configuration the chain is scanned again: a device that joined or left
// it gets an element of its own (marked partially initialised) or loses
// its element.
class PGMALGO_CONFIGURATION : public PGMALGO_KEYED
{
public:
    using PGMALGO_KEYED::PGMALGO_KEYED;
    bool execute() override;
    bool finish(bool success) override;

protected:
    bool on_start() override;
    // The element's stream announced by start (its bit count), shifted
    // through the configuration port and closed by end.
    bool send_stream(uint32_t start, uint32_t end);

private:
    void follow_chain();

    bool m_configured = false;
};

// A persona for the partial-reconfiguration region of the design the
// device holds (type 1): the element's stream as a configuration's, between
// PR_START 0x034 and PR_END 0x035, which the manager refuses for a device
// without a design and for a persona it does not accept. The chain stays as
// it is.
class PGMALGO_PR_KEY : public PGMALGO_CONFIGURATION
{
public:
    using PGMALGO_CONFIGURATION::PGMALGO_CONFIGURATION;
    bool execute() override;
};

// An encryption key into the manager's key storage (AES_KEY_PROGRAM 0x040:
// the storage, 1 for type 8, 2 for type 9, 3 for type 10, and the
// element's 256-bit key in eight words, its first byte in the low bits of
// the first). The stop flag is read before the key goes out.
class PGMALGO_AES_KEY : public PGMALGO_KEYED
{
public:
    using PGMALGO_KEYED::PGMALGO_KEYED;
    bool execute() override;
};

// The keys of the quad-SPI flash behind the manager (types 2 and 11; the
// database row's suffix says which).
class PGMALGO_QSPI_KEY : public PGMALGO_KEYED
{
public:
    using PGMALGO_KEYED::PGMALGO_KEYED;
    bool execute() override;

protected:
    bool on_start() override;
    void on_finish() override;

private:
    // Whether bytes fit the flash the manager reads the id of (QSPI_READ_ID
    // 0x012); fails naming both before anything is erased. An id whose
    // capacity byte gives no size leaves the check to the flash.
    bool fits_flash(uint64_t bytes, const PGMALGO_FLASH_INFO_QSPI& flash);
    bool erase(uint64_t bytes);
    bool program(const uint8_t* data, uint64_t bytes);
    bool verify(const uint8_t* data, uint64_t bytes);
    bool blank_check(uint64_t bytes);
    // The flash's CRC-32 of each 64 KiB piece against the expected one of
    // (offset, bytes); failure names the first piece that differs.
    bool compare_crcs(uint64_t bytes, const std::function<uint32_t(uint64_t, uint64_t)>& expected,
                      const std::string& failure);
    bool examine(PGMALGO_FLASH_INFO_QSPI& flash);
    bool go_on(uint64_t done, uint64_t total);

    bool m_flash_open = false;
};

// The keys of the SD/MMC card behind the manager (type 13): the element's
// first card description's partitions, each on whole 512-byte blocks of
// the card. PROGRAM erases a partition's blocks and writes them, each block
// with its CRC-16; VERIFY reads them back and compares; BLANK_CHECK finds
// them erased (erased first when the element has a PROGRAM or ERASE key of
// the type); ERASE erases them; EXAMINE reads them into the description's
// read_back(), one after another. A partition of size 0 reaches to the
// card's end. One that does not start on a block, ends past the card's
// size (SDMMC_GET_SIZE) or shares a block with another fails before the
// card is touched.
class PGMALGO_SDMMC_KEY : public PGMALGO_KEYED
{
public:
    using PGMALGO_KEYED::PGMALGO_KEYED;
    bool execute() override;

protected:
    bool on_start() override;
    void on_finish() override;

private:
    bool check_partitions(const PGMALGO_FLASH_INFO_SDMMC& card);
    // The key's work (its database row's suffix) on one partition.
    bool run_partition(const std::string& suffix, PGMALGO_FLASH_INFO_SDMMC& card,
                       const PGMALGO_FLASH_PARTITION_INFO& partition);
    // Walks a partition a transfer at a time: step gets the card block the
    // transfer starts at, its first block within the partition and its
    // block count; false when the run stops or a step fails.
    bool each_transfer(const PGMALGO_FLASH_PARTITION_INFO& partition,
                       const std::function<bool(uint64_t card_block, uint64_t b, uint64_t n)>& step);
    bool erase(const PGMALGO_FLASH_PARTITION_INFO& partition);
    bool program(const PGMALGO_FLASH_PARTITION_INFO& partition, const uint8_t* data);
    // Reads a partition's blocks, handing each piece to take (offset in the
    // partition, bytes); false when take refuses one.
    bool read(const PGMALGO_FLASH_PARTITION_INFO& partition,
              const std::function<bool(uint64_t, const std::vector<uint8_t>&)>& take);
    bool go_on();

    bool m_card_open = false;
    uint64_t m_card_bytes = 0;
    // The description's partitions as the card takes them.
    std::vector<PGMALGO_FLASH_PARTITION_INFO> m_partitions;
    uint64_t m_done = 0, m_total = 0;
};

// A certificate exchange with the manager (type 12).
class PGMALGO_CERT_KEY : public PGMALGO_KEYED
{
public:
    using PGMALGO_KEYED::PGMALGO_KEYED;
    bool execute() override;
};

// A root key's hash into the manager (types 4 and 5).
class PGMALGO_ROOT_KEY : public PGMALGO_KEYED
{
public:
    using PGMALGO_KEYED::PGMALGO_KEYED;
    bool execute() override;
};

// The keys of the device's fuse banks (types 6 and 7).
class PGMALGO_FUSE_KEY : public PGMALGO_KEYED
{
public:
    using PGMALGO_KEYED::PGMALGO_KEYED;
    bool execute() override;

private:
    bool read_back(PGMALGO_FUSE_BANK_INFO& bank);
};

// The keys that ask the manager a question: the configuration's CONF_DONE
// (configuration status 0x004; passed at once when the element's flags
// skip the check) and the status of the test and SDM-only keys
// (GET_STATUS 0x001 answering 0).
class PGMALGO_STATUS_KEY : public PGMALGO_KEYED
{
public:
    using PGMALGO_KEYED::PGMALGO_KEYED;
    bool execute() override;
};
