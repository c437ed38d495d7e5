#include "sim_sdm_device.h"

#include "sim_bits.h"
#include "sim_json.h"

#include <optional>

namespace {

constexpr size_t MAILBOX_BITS = 33;
constexpr unsigned VALID_BIT = 32;
// The mailbox instruction's number of the device database, and the
// family's code for a board built without the database.
constexpr unsigned MAILBOX_NUMBER = 50;
constexpr uint64_t DEFAULT_MAILBOX_CODE = 0x00B;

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
    return header & 0x7FF;
}

uint32_t length_of(uint32_t header)
{
    return (header >> 12) & 0x7FF;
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
    uint64_t idcode_code = 0, mailbox_code = 0;
    if (!opcode("IDCODE", context.database_code("IDCODE"), 0x006, idcode_code) ||
        !opcode("SDM_MAILBOX", context.database_code(MAILBOX_NUMBER), DEFAULT_MAILBOX_CODE, mailbox_code))
        return nullptr;
    device->define_instruction(SIM_INSTR_IDCODE, idcode_code);
    device->define_mailbox_instruction(mailbox_code);
    return device;
}

SIM_SDM_DEVICE::SIM_SDM_DEVICE(const std::string& name, unsigned ir_length, const SETTINGS& settings)
    : SIM_TAP_DEVICE(name, ir_length), m_settings(settings)
{
    m_mailbox = std::make_unique<SIM_SHIFT_REGISTER>(
        MAILBOX_BITS,
        [this](SIM_BIT_BUFFER& bits) {
            if (m_responses.empty())
                return;
            const uint32_t word = m_responses.front();
            m_responses.pop_front();
            for (unsigned i = 0; i < 32; ++i)
                bits.set(i, (word >> i) & 1);
            bits.set(VALID_BIT, true);
        },
        [this](const SIM_BIT_BUFFER& bits) {
            if (!bits.get(VALID_BIT))
                return;
            uint32_t word = 0;
            for (unsigned i = 0; i < 32; ++i)
                word |= uint32_t(bits.get(i)) << i;
            take_word(word);
        });
}

SIM_SDM_DEVICE::~SIM_SDM_DEVICE() = default;

void SIM_SDM_DEVICE::define_mailbox_instruction(uint64_t code)
{
    define_instruction(code, "SDM_MAILBOX", m_mailbox.get());
}

std::vector<SIM_FAULT_SWITCH> SIM_SDM_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_TAP_DEVICE::fault_switches();
    switches.push_back({"sdm_status", "the status word the secure device manager reports instead of its own"});
    switches.push_back({"no_flash_firmware", "the flash-access firmware does not answer (QSPI_OPEN fails)"});
    return switches;
}

void SIM_SDM_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_TAP_DEVICE::describe_state(lines);
    lines.emplace_back("secure device manager", "status " + std::to_string(status_word()) + ", " +
                                                    std::to_string(m_commands.size()) + " command(s) run");
}

void SIM_SDM_DEVICE::take_word(uint32_t word)
{
    m_pending.push_back(word);
    const uint32_t header = m_pending.front();
    if (m_pending.size() < 1 + length_of(header))
        return;
    const std::vector<uint32_t> arguments(m_pending.begin() + 1, m_pending.end());
    m_pending.clear();
    run(code_of(header), arguments);
}

uint32_t SIM_SDM_DEVICE::status_word() const
{
    const std::optional<uint64_t> forced = fault_number("sdm_status");
    return forced ? uint32_t(*forced) : m_settings.status;
}

void SIM_SDM_DEVICE::respond(uint32_t error, const std::vector<uint32_t>& data)
{
    m_responses.push_back(error | (uint32_t(data.size()) << 12));
    m_responses.insert(m_responses.end(), data.begin(), data.end());
}

void SIM_SDM_DEVICE::run(uint32_t code, const std::vector<uint32_t>& arguments)
{
    m_commands.push_back(code);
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
