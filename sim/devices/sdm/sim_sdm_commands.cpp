#include "sim_sdm_commands.h"

#include "sim_fpga_key_storage.h"

#include <algorithm>
#include <cstdlib>

namespace {


// The fault-injection commands.
enum : uint32_t
{
    EMPTY = 0x000,
    SYNC = 0x001,  // with field a = 15
    CONFIG_STATUS = 0x004,
    READ_SEU = 0x03C,
    INJECT_SEU = 0x03D,
};

enum : uint32_t
{
    GET_STATUS = 0x001,
    QSPI_OPEN = 0x010,
    QSPI_STATUS = 0x011,
    QSPI_READ_ID = 0x012,
    QSPI_CLOSE = 0x013,
    SDMMC_OPEN = 0x020,
    SDMMC_GET_SIZE = 0x021,
    SDMMC_CLOSE = 0x022,
    CONFIG_START = 0x030,
    CONFIG_END = 0x032,
    PR_START = 0x034,
    PR_END = 0x035,
    AES_KEY_PROGRAM = 0x040,
    FUSE_PROGRAM = 0x050,
    FUSE_READ = 0x051,
    ROOT_KEY_PROGRAM = 0x060,
    CERT_EXCHANGE = 0x070,
};

enum : uint32_t
{
    OK = 0,
    UNKNOWN_COMMAND = 0x001,
    WRONG_LENGTH = 0x002,
    NOT_OPEN = 0x003,
    NO_FLASH = 0x004,
    NO_FIRMWARE = 0x005,
    NO_KEY_STORAGE = 0x008,
    KEY_FUSES_BLOWN = 0x009,
    FUSE_BLOWN = 0x00C,
    NO_SUCH_FUSE = 0x00D,
    ROOT_KEY_BLOWN = 0x00E,
    OTHER_DEVICE = 0x00F,
    FLASH_HELD = 0x012,
};

constexpr uint32_t MAX_CERT_BYTES = 8192;
constexpr uint32_t UID_PACKET = 11, CHALLENGE_PACKET = 12;

constexpr unsigned HASH_WORDS = 12;

constexpr unsigned KEY_WORDS = 8;
constexpr uint32_t FUSE_KEY_STORAGE = 2;

uint32_t code_of(uint32_t header)
{
    return header & 0xFFF;
}

uint32_t length_of(uint32_t header)
{
    return (header >> 12) & 0xFFF;
}

uint32_t field_a_of(uint32_t header)
{
    return header >> 28;
}

// A response of the flash and status commands: a header and the data.
std::vector<uint32_t> reply(uint32_t error, const std::vector<uint32_t>& data = {})
{
    std::vector<uint32_t> words{error | (uint32_t(data.size()) << 12)};
    words.insert(words.end(), data.begin(), data.end());
    return words;
}

// The CRC-32 of count words from first on as bytes, first byte the low
// bits of the first word: all the manager keeps of a key.
uint32_t crc_of_words(const std::vector<uint32_t>& words, size_t first, size_t count)
{
    std::vector<uint8_t> bytes(count * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(words[first + i / 4] >> (8 * (i % 4)));
    return sim_fpga_crc32(bytes.data(), uint64_t(bytes.size()) * 8);
}

}  // namespace

SIM_SDM_COMMANDS::SIM_SDM_COMMANDS(const SETTINGS& settings, FAULT_LOOKUP fault)
    : m_settings(settings), m_fault(std::move(fault))
{
}

std::vector<SIM_FAULT_SWITCH> SIM_SDM_COMMANDS::fault_switches()
{
    return {
        {"sdm_status", "the status word the secure device manager reports instead of its own"},
        {"no_flash_firmware", "the flash-access firmware does not answer (QSPI_OPEN fails)"},
        {"not_configured", "configuration status reports CONF_DONE 0"},
        {"sdmmc_bad_cells", "the SD/MMC card keeps the first bit of every block it takes inverted"},
        {"refuse_injection", "an upset injection answers word 0 = 1 and is not made"},
        {"short_responses", "configuration status answers three words"},
        {"empty_response", "every packet is answered with a response of no words"},
    };
}

std::vector<uint32_t> SIM_SDM_COMMANDS::answer(const std::vector<uint32_t>& packet)
{
    if (packet.empty() || packet.size() - 1 != length_of(packet.front()))
        return reply(WRONG_LENGTH);
    log(code_of(packet.front()));
    if (faulted("empty_response"))
        return {};
    return run(packet.front(), std::vector<uint32_t>(packet.begin() + 1, packet.end()));
}

void SIM_SDM_COMMANDS::log(uint32_t code)
{
    m_state->logged[m_state->command_count % LOGGED_COMMANDS] = code;
    ++m_state->command_count;
}

std::vector<uint32_t> SIM_SDM_COMMANDS::commands() const
{
    const uint32_t count = m_state->command_count;
    const uint32_t kept = std::min<uint32_t>(count, LOGGED_COMMANDS);
    std::vector<uint32_t> codes;
    for (uint32_t i = count - kept; i < count; ++i)
        codes.push_back(m_state->logged[i % LOGGED_COMMANDS]);
    return codes;
}

uint32_t SIM_SDM_COMMANDS::status_word() const
{
    const std::string* forced = m_fault("sdm_status");
    if (forced == nullptr)
        return m_settings.status;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(forced->c_str(), &end, 0);
    return end == forced->c_str() ? m_settings.status : uint32_t(value);
}

bool SIM_SDM_COMMANDS::queue_upset(const UPSET& upset)
{
    if (m_state->found_count >= MAX_UPSETS)
        return false;
    m_state->found[m_state->found_count++] = upset;
    return true;
}

void SIM_SDM_COMMANDS::on_time(uint64_t microseconds)
{
    if (m_clock == nullptr)
        reach(m_state->now_us + microseconds);
}

void SIM_SDM_COMMANDS::reach(uint64_t now_us)
{
    m_state->now_us = now_us;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_state->pending_count; ++i)
        if (m_state->pending[i].due_us > m_state->now_us || !queue_upset(m_state->pending[i].upset))
            m_state->pending[kept++] = m_state->pending[i];
    m_state->pending_count = kept;
}

std::optional<std::vector<uint32_t>> SIM_SDM_COMMANDS::run_fault_injection_command(
    uint32_t header, const std::vector<uint32_t>& arguments)
{
    switch (code_of(header))
    {
    case EMPTY:
        return std::vector<uint32_t>{0};
    case SYNC:
        if (field_a_of(header) != 15)
            return std::nullopt;
        return std::vector<uint32_t>{0, arguments.empty() ? 0 : arguments[0]};
    case CONFIG_STATUS: {
        const bool done = (m_port ? m_port->configured() : m_settings.configured) && !faulted("not_configured");
        if (faulted("short_responses"))
            return std::vector<uint32_t>{0, 0, 0};
        return std::vector<uint32_t>{0, 0, 0, 0, done ? 1u : 0u};
    }
    case READ_SEU: {
        if (m_state->found_count == 0)
            return std::vector<uint32_t>{0, 0};
        const UPSET upset = m_state->found[0];
        const uint32_t count = m_state->found_count--;
        std::copy(m_state->found + 1, m_state->found + count, m_state->found);
        return std::vector<uint32_t>{0, count, upset.sector << 16,
                                     (upset.frame & 0xFFF) | (upset.bit & 0xFFF) << 12 |
                                         uint32_t(upset.corrected) << 28 | (upset.type & 7) << 29};
    }
    case INJECT_SEU: {
        if (arguments.size() != 2 || faulted("refuse_injection") || m_state->pending_count >= MAX_UPSETS)
            return std::vector<uint32_t>{1};
        const UPSET upset{arguments[0] >> 16, arguments[1] & 0xFFF, (arguments[1] >> 12) & 0xFFF, false, 1};
        m_state->pending[m_state->pending_count++] = {m_state->now_us + DETECTION_DELAY_US, upset};
        return std::vector<uint32_t>{0};
    }
    default:
        return std::nullopt;
    }
}

std::vector<uint32_t> SIM_SDM_COMMANDS::run(uint32_t header, const std::vector<uint32_t>& arguments)
{
    const uint32_t code = code_of(header);
    if (m_clock != nullptr)
        reach(m_clock->now_us());
    if (std::optional<std::vector<uint32_t>> words = run_fault_injection_command(header, arguments))
        return *words;
    if (code == CONFIG_START || code == CONFIG_END || code == PR_START || code == PR_END)
        return run_config_command(code, arguments);
    if (code == AES_KEY_PROGRAM)
        return program_key(arguments);
    if (code == ROOT_KEY_PROGRAM)
        return program_root_key(arguments);
    if (code == CERT_EXCHANGE)
        return exchange_certificate(arguments);
    if (code == FUSE_PROGRAM)
        return program_fuses(arguments);
    if (code == FUSE_READ)
        return read_fuses(arguments);
    if (is_qspi_array_command(code))
        return run_qspi_array_command(code, arguments);
    if (is_sdmmc_array_command(code))
        return run_sdmmc_array_command(code, arguments);
    if (code == QSPI_OPEN && arguments.size() == 1 && arguments[0] <= 1)
        return open_qspi(arguments[0] == 1);
    if (!arguments.empty() && code >= GET_STATUS && code <= SDMMC_CLOSE)
        return reply(WRONG_LENGTH);
    return run_flash_command(code);
}

std::vector<uint32_t> SIM_SDM_COMMANDS::open_qspi(bool takeover)
{
    if (!m_settings.flash_firmware || faulted("no_flash_firmware"))
        return reply(NO_FIRMWARE);
    if (m_settings.flash_held_by_design && !takeover)
        return reply(FLASH_HELD);
    m_qspi_open = true;
    return reply(OK);
}

std::vector<uint32_t> SIM_SDM_COMMANDS::run_config_command(uint32_t code, const std::vector<uint32_t>& arguments)
{
    if (m_port == nullptr)
        return reply(UNKNOWN_COMMAND);
    if (code == CONFIG_START || code == PR_START)
    {
        if (arguments.size() != 2)
            return reply(WRONG_LENGTH);
        const uint64_t bits = uint64_t(arguments[0]) | uint64_t(arguments[1]) << 32;
        return reply(code == PR_START ? m_port->begin_persona(bits) : m_port->begin(bits));
    }
    if (!arguments.empty())
        return reply(WRONG_LENGTH);
    return reply(code == PR_END ? m_port->end_persona() : m_port->end());
}

std::vector<uint32_t> SIM_SDM_COMMANDS::program_key(const std::vector<uint32_t>& arguments)
{
    if (arguments.size() != 1 + KEY_WORDS)
        return reply(WRONG_LENGTH);
    const uint32_t storage = arguments[0];
    if (storage == 0 || storage > KEY_STORAGES)
        return reply(NO_KEY_STORAGE);
    if (storage == FUSE_KEY_STORAGE && (m_state->key_stored & (1u << storage)))
        return reply(KEY_FUSES_BLOWN);
    m_state->key_crc[storage] = crc_of_words(arguments, 1, KEY_WORDS);
    m_state->key_stored |= 1u << storage;
    return reply(OK);
}

namespace {

// The uid a certificate of the "ZCRT" form names; nothing for other bytes.
std::optional<uint64_t> certificate_uid(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 14 + 4 + 8 || bytes[0] != 'Z' || bytes[1] != 'C' || bytes[2] != 'R' || bytes[3] != 'T')
        return std::nullopt;
    const size_t text = size_t(bytes[12]) | size_t(bytes[13]) << 8;
    const size_t at = 14 + text;
    if (bytes.size() < at + 4 + 8 || (bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24) != 8)
        return std::nullopt;
    uint64_t uid = 0;
    for (unsigned k = 0; k < 8; ++k)
        uid |= uint64_t(bytes[at + 4 + k]) << (8 * k);
    return uid;
}

}  // namespace

std::vector<uint32_t> SIM_SDM_COMMANDS::exchange_certificate(const std::vector<uint32_t>& arguments)
{
    if (arguments.empty() || arguments[0] == 0 || arguments[0] > MAX_CERT_BYTES ||
        arguments.size() != 1 + (arguments[0] + 3) / 4)
        return reply(WRONG_LENGTH);
    std::vector<uint8_t> bytes(arguments[0]);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(arguments[1 + i / 4] >> (8 * (i % 4)));
    if (const std::optional<uint64_t> named = certificate_uid(bytes); named && *named != m_settings.uid)
        return reply(OTHER_DEVICE);
    const uint32_t exchange = ++m_state->certificate_exchanges;
    // A challenge no earlier exchange gave: the uid and the count mixed.
    uint8_t seed[12];
    for (unsigned k = 0; k < 8; ++k)
        seed[k] = uint8_t(m_settings.uid >> (8 * k));
    for (unsigned k = 0; k < 4; ++k)
        seed[8 + k] = uint8_t(exchange >> (8 * k));
    std::vector<uint32_t> words{OK};
    words.push_back(UID_PACKET | 12u << 16);
    words.push_back(uint32_t(m_settings.uid));
    words.push_back(uint32_t(m_settings.uid >> 32));
    words.push_back(0);
    words.push_back(CHALLENGE_PACKET | 16u << 16);
    for (unsigned k = 0; k < 3; ++k)
    {
        seed[0] = uint8_t(seed[0] + 1);
        words.push_back(sim_fpga_crc32(seed, sizeof seed * 8));
    }
    return words;
}

std::vector<uint32_t> SIM_SDM_COMMANDS::program_root_key(const std::vector<uint32_t>& arguments)
{
    if (arguments.size() != 1 + HASH_WORDS)
        return reply(WRONG_LENGTH);
    if (arguments[0] > 1)
        return reply(NO_KEY_STORAGE);
    const uint32_t slot = arguments[0];
    if (slot == 0 && (m_state->root_key_stored & 1))
        return reply(ROOT_KEY_BLOWN);
    m_state->root_key_crc[slot] = crc_of_words(arguments, 1, HASH_WORDS);
    m_state->root_key_stored |= 1u << slot;
    return reply(OK);
}

std::optional<uint32_t> SIM_SDM_COMMANDS::root_key_crc(bool virtual_storage) const
{
    const unsigned slot = virtual_storage ? 1 : 0;
    if (!(m_state->root_key_stored & (1u << slot)))
        return std::nullopt;
    return m_state->root_key_crc[slot];
}

std::vector<uint32_t> SIM_SDM_COMMANDS::program_fuses(const std::vector<uint32_t>& arguments)
{
    if (arguments.size() < 5 || arguments.size() - 5 != arguments[3])
        return reply(WRONG_LENGTH);
    const uint32_t kind = arguments[0], bank = arguments[1], start = arguments[2], count = arguments[3];
    if (kind > 1 || bank >= FUSE_BANKS || start >= FUSE_ROWS || count > FUSE_ROWS - start)
        return reply(NO_SUCH_FUSE);
    const uint32_t mask = arguments[4];
    uint32_t* rows = m_state->fuses[kind][bank] + start;
    // A real fuse once blown stays so; asking for it again is refused.
    for (uint32_t i = 0; kind == 0 && i < count; ++i)
        if (rows[i] & arguments[5 + i] & mask)
            return reply(FUSE_BLOWN);
    for (uint32_t i = 0; i < count; ++i)
        rows[i] = kind == 1 ? (rows[i] & ~mask) | (arguments[5 + i] & mask) : rows[i] | (arguments[5 + i] & mask);
    return reply(OK);
}

std::vector<uint32_t> SIM_SDM_COMMANDS::read_fuses(const std::vector<uint32_t>& arguments)
{
    if (arguments.size() != 4)
        return reply(WRONG_LENGTH);
    const uint32_t kind = arguments[0], bank = arguments[1], start = arguments[2], count = arguments[3];
    if (kind > 1 || bank >= FUSE_BANKS || start >= FUSE_ROWS || count > FUSE_ROWS - start)
        return reply(NO_SUCH_FUSE);
    std::vector<uint32_t> words{OK};
    words.insert(words.end(), m_state->fuses[kind][bank] + start, m_state->fuses[kind][bank] + start + count);
    return words;
}

uint32_t SIM_SDM_COMMANDS::fuse_row(bool virtual_fuses, unsigned bank, unsigned row) const
{
    return bank < FUSE_BANKS && row < FUSE_ROWS ? m_state->fuses[virtual_fuses ? 1 : 0][bank][row] : 0;
}

std::optional<uint32_t> SIM_SDM_COMMANDS::key_crc(unsigned storage) const
{
    if (storage == 0 || storage > KEY_STORAGES || !(m_state->key_stored & (1u << storage)))
        return std::nullopt;
    return m_state->key_crc[storage];
}

std::vector<uint32_t> SIM_SDM_COMMANDS::run_flash_command(uint32_t code)
{
    switch (code)
    {
    case GET_STATUS:
        return reply(OK, {status_word()});
    case QSPI_OPEN:
        return open_qspi(false);
    case QSPI_STATUS:
        return m_qspi_open ? reply(OK, {0}) : reply(NOT_OPEN);
    case QSPI_READ_ID:
        if (!m_qspi_open)
            return reply(NOT_OPEN);
        return m_settings.qspi_flash_id ? reply(OK, {m_settings.qspi_flash_id}) : reply(NO_FLASH);
    case QSPI_CLOSE:
        m_qspi_open = false;
        return reply(OK);
    case SDMMC_OPEN:
        if (m_settings.sdmmc_bytes == 0)
            return reply(NO_FLASH);
        m_sdmmc_open = true;
        return reply(OK);
    case SDMMC_GET_SIZE:
        if (!m_sdmmc_open)
            return reply(NOT_OPEN);
        return reply(OK, {uint32_t(m_settings.sdmmc_bytes), uint32_t(m_settings.sdmmc_bytes >> 32)});
    case SDMMC_CLOSE:
        m_sdmmc_open = false;
        return reply(OK);
    default:
        return reply(UNKNOWN_COMMAND);
    }
}
