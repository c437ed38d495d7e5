#include "sim_sdm_device.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>

#include <optional>

namespace {

constexpr size_t MAILBOX_BITS = 34;
// The mailbox instructions' numbers in the device database, and the
// family's codes for a board built without the database.
constexpr unsigned COMMAND_NUMBER = 57, RESPONSE_NUMBER = 58;
constexpr uint64_t DEFAULT_COMMAND_CODE = 0x00B, DEFAULT_RESPONSE_CODE = 0x00A;
constexpr unsigned TAG_MORE = 1, TAG_LAST = 2, TAG_RESTART = 3;
constexpr uint64_t DETECTION_DELAY_US = 100000;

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
};

enum : uint32_t
{
    OK = 0,
    UNKNOWN_COMMAND = 0x001,
    WRONG_LENGTH = 0x002,
    NOT_OPEN = 0x003,
    NO_FLASH = 0x004,
    NO_FIRMWARE = 0x005,
};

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

SIM_MODEL_REGISTRATION registration("sdm", "an FPGA whose secure device manager answers mailbox commands",
                                    SIM_MODEL_FACTORY(&SIM_SDM_DEVICE::create));

bool read_settings(const nlohmann::json& entry, SIM_SDM_DEVICE::SETTINGS& settings, std::string& error)
{
    const nlohmann::json sdm = entry.value("sdm", nlohmann::json::object());
    uint64_t status = 0, flash_id = 0, card = 0;
    if (!sim_json_number(sdm, "status", 0, status, error) ||
        !sim_json_number(sdm, "qspi_flash_id", 0, flash_id, error) ||
        !sim_json_number(sdm, "sdmmc_bytes", 0, card, error))
        return false;
    settings.status = uint32_t(status);
    settings.qspi_flash_id = uint32_t(flash_id & 0xFFFFFF);
    settings.sdmmc_bytes = card;
    settings.flash_firmware = sdm.value("flash_firmware", true);
    settings.configured = sdm.value("configured", true);
    return true;
}

}  // namespace

std::unique_ptr<SIM_TAP_DEVICE> SIM_SDM_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    uint64_t ir_length = 0, idcode = 0;
    SETTINGS settings;
    if (!sim_json_number(entry, "ir_length", context.described ? context.described->ir_length : 10, ir_length, error) ||
        !sim_json_number(entry, "idcode", context.described ? context.described->idcode : 0, idcode, error) ||
        !read_settings(entry, settings, error))
        return nullptr;
    if (ir_length < 4 || ir_length > 32)
    {
        error = "an sdm device needs an \"ir_length\" of 4 to 32";
        return nullptr;
    }
    auto device = std::make_unique<SIM_SDM_DEVICE>(context.name, unsigned(ir_length), settings);
    if (idcode)
        device->set_idcode(uint32_t(idcode));
    // The board file's codes, else the database's, else the family's.
    const nlohmann::json instructions = entry.value("instructions", nlohmann::json::object());
    const uint64_t limit = sim_bits::all_ones(unsigned(ir_length));
    const auto opcode = [&](const char* name, std::optional<uint64_t> described, uint64_t fallback, uint64_t& code) {
        code = described.value_or(fallback);
        if (instructions.contains(name) && (!sim_json_to_number(instructions[name], code) || code > limit))
        {
            error = std::string("sdm instruction \"") + name + "\" needs an opcode of " + std::to_string(ir_length) +
                    " bits";
            return false;
        }
        return true;
    };
    uint64_t idcode_code = 0, command_code = 0, response_code = 0;
    if (!opcode("IDCODE", context.database_code("IDCODE"), 0x006, idcode_code) ||
        !opcode("SDM_COMMAND", context.database_code(COMMAND_NUMBER), DEFAULT_COMMAND_CODE, command_code) ||
        !opcode("SDM_RESPONSE", context.database_code(RESPONSE_NUMBER), DEFAULT_RESPONSE_CODE, response_code))
        return nullptr;
    device->define_instruction(SIM_INSTR_IDCODE, idcode_code);
    device->define_mailbox_instructions(command_code, response_code);
    return device;
}

SIM_SDM_DEVICE::SIM_SDM_DEVICE(const std::string& name, unsigned ir_length, const SETTINGS& settings)
    : SIM_TAP_DEVICE(name, ir_length), m_settings(settings)
{
    m_command = std::make_unique<SIM_SHIFT_REGISTER>(MAILBOX_BITS, nullptr, [this](const SIM_BIT_BUFFER& bits) {
        uint32_t word = 0;
        for (unsigned i = 0; i < 32; ++i)
            word |= uint32_t(bits.get(i)) << i;
        take_word(word, unsigned(bits.get(32)) | unsigned(bits.get(33)) << 1);
    });
    m_response = std::make_unique<SIM_SHIFT_REGISTER>(
        MAILBOX_BITS, [this](SIM_BIT_BUFFER& bits) { capture_response(bits); }, nullptr);
}

SIM_SDM_DEVICE::~SIM_SDM_DEVICE() = default;

void SIM_SDM_DEVICE::define_mailbox_instructions(uint64_t command, uint64_t response)
{
    define_instruction(command, "SDM_COMMAND", m_command.get());
    define_instruction(response, "SDM_RESPONSE", m_response.get());
}

bool SIM_SDM_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_TAP_DEVICE::attach(store, prefix))
        return false;
    uint8_t* region = store.region(prefix + ".seu", sizeof(SEU_STATE),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    m_seu = reinterpret_cast<SEU_STATE*>(region);
    return true;
}

bool SIM_SDM_DEVICE::queue_upset(const UPSET& upset)
{
    if (m_seu->found_count >= MAX_UPSETS)
        return false;
    m_seu->found[m_seu->found_count++] = upset;
    return true;
}

void SIM_SDM_DEVICE::on_time(uint64_t microseconds)
{
    m_seu->now_us += microseconds;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_seu->pending_count; ++i)
        if (m_seu->pending[i].due_us > m_seu->now_us || !queue_upset(m_seu->pending[i].upset))
            m_seu->pending[kept++] = m_seu->pending[i];
    m_seu->pending_count = kept;
}

void SIM_SDM_DEVICE::capture_response(SIM_BIT_BUFFER& bits)
{
    if (fault("endless_response"))
    {
        bits.set(0, true);
        return;
    }
    if (m_responses.empty())
        return;
    const WORD word = m_responses.front();
    m_responses.pop_front();
    bits.set(0, true);
    bits.set(1, word.last);
    for (unsigned i = 0; i < 32; ++i)
        bits.set(2 + i, (word.word >> i) & 1);
}

std::vector<SIM_FAULT_SWITCH> SIM_SDM_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_TAP_DEVICE::fault_switches();
    switches.push_back({"sdm_status", "the status word the secure device manager reports instead of its own"});
    switches.push_back({"no_flash_firmware", "the flash-access firmware does not answer (QSPI_OPEN fails)"});
    switches.push_back({"silent_mailbox", "the mailbox never answers"});
    switches.push_back({"endless_response", "every response capture is a valid word and none is the last"});
    switches.push_back({"not_configured", "configuration status reports CONF_DONE 0"});
    switches.push_back({"refuse_injection", "an upset injection answers word 0 = 1 and is not made"});
    switches.push_back({"short_responses", "configuration status answers three words"});
    return switches;
}

void SIM_SDM_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_TAP_DEVICE::describe_state(lines);
    lines.emplace_back("secure device manager", "status " + std::to_string(status_word()) + ", " +
                                                    std::to_string(m_commands.size()) + " command(s) run");
    lines.emplace_back("upset queue", std::to_string(m_seu->found_count) + " found, " +
                                          std::to_string(m_seu->pending_count) + " waiting for detection");
}

void SIM_SDM_DEVICE::take_word(uint32_t word, unsigned tag)
{
    if (tag == TAG_RESTART)
    {
        m_pending.clear();
        m_responses.clear();
        return;
    }
    if (tag != TAG_MORE && tag != TAG_LAST)
        return;
    m_pending.push_back(word);
    if (tag == TAG_MORE)
        return;
    const uint32_t header = m_pending.front();
    std::vector<uint32_t> arguments(m_pending.begin() + 1, m_pending.end());
    m_pending.clear();
    if (arguments.size() != length_of(header))
        return respond(WRONG_LENGTH);
    run(header, arguments);
}

uint32_t SIM_SDM_DEVICE::status_word() const
{
    const std::optional<uint64_t> forced = fault_number("sdm_status");
    return forced ? uint32_t(*forced) : m_settings.status;
}

void SIM_SDM_DEVICE::respond_words(const std::vector<uint32_t>& words)
{
    if (fault("silent_mailbox"))
        return;
    for (size_t i = 0; i < words.size(); ++i)
        m_responses.push_back({words[i], i + 1 == words.size()});
}

void SIM_SDM_DEVICE::respond(uint32_t error, const std::vector<uint32_t>& data)
{
    std::vector<uint32_t> words{error | (uint32_t(data.size()) << 12)};
    words.insert(words.end(), data.begin(), data.end());
    respond_words(words);
}

bool SIM_SDM_DEVICE::run_fault_injection_command(uint32_t header, const std::vector<uint32_t>& arguments)
{
    switch (code_of(header))
    {
    case EMPTY:
        return respond_words({0}), true;
    case SYNC:
        if (field_a_of(header) != 15)
            return false;
        return respond_words({0, arguments.empty() ? 0 : arguments[0]}), true;
    case CONFIG_STATUS: {
        const bool done = m_settings.configured && !fault("not_configured");
        if (fault("short_responses"))
            return respond_words({0, 0, 0}), true;
        return respond_words({0, 0, 0, 0, done ? 1u : 0u}), true;
    }
    case READ_SEU: {
        if (m_seu->found_count == 0)
            return respond_words({0, 0}), true;
        const UPSET upset = m_seu->found[0];
        const uint32_t count = m_seu->found_count--;
        std::copy(m_seu->found + 1, m_seu->found + count, m_seu->found);
        return respond_words({0, count, upset.sector << 16,
                              (upset.frame & 0xFFF) | (upset.bit & 0xFFF) << 12 | uint32_t(upset.corrected) << 28 |
                                  (upset.type & 7) << 29}),
               true;
    }
    case INJECT_SEU: {
        if (arguments.size() != 2 || fault("refuse_injection") || m_seu->pending_count >= MAX_UPSETS)
            return respond_words({1}), true;
        const UPSET upset{arguments[0] >> 16, arguments[1] & 0xFFF, (arguments[1] >> 12) & 0xFFF, false, 1};
        m_seu->pending[m_seu->pending_count++] = {m_seu->now_us + DETECTION_DELAY_US, upset};
        return respond_words({0}), true;
    }
    default:
        return false;
    }
}

void SIM_SDM_DEVICE::run(uint32_t header, const std::vector<uint32_t>& arguments)
{
    const uint32_t code = code_of(header);
    m_commands.push_back(code);
    if (run_fault_injection_command(header, arguments))
        return;
    if (!arguments.empty() && code >= GET_STATUS && code <= SDMMC_CLOSE)
        return respond(WRONG_LENGTH);
    switch (code)
    {
    case GET_STATUS:
        return respond(OK, {status_word()});
    case QSPI_OPEN:
        if (!m_settings.flash_firmware || fault("no_flash_firmware"))
            return respond(NO_FIRMWARE);
        m_qspi_open = true;
        return respond(OK);
    case QSPI_STATUS:
        return m_qspi_open ? respond(OK, {0}) : respond(NOT_OPEN);
    case QSPI_READ_ID:
        if (!m_qspi_open)
            return respond(NOT_OPEN);
        return m_settings.qspi_flash_id ? respond(OK, {m_settings.qspi_flash_id}) : respond(NO_FLASH);
    case QSPI_CLOSE:
        m_qspi_open = false;
        return respond(OK);
    case SDMMC_OPEN:
        if (m_settings.sdmmc_bytes == 0)
            return respond(NO_FLASH);
        m_sdmmc_open = true;
        return respond(OK);
    case SDMMC_GET_SIZE:
        if (!m_sdmmc_open)
            return respond(NOT_OPEN);
        return respond(OK, {uint32_t(m_settings.sdmmc_bytes), uint32_t(m_settings.sdmmc_bytes >> 32)});
    case SDMMC_CLOSE:
        m_sdmmc_open = false;
        return respond(OK);
    default:
        return respond(UNKNOWN_COMMAND);
    }
}
