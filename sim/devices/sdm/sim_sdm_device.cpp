/*
 * Models an FPGA on a JTAG chain whose mailbox registers carry packets to and from the secure
 * device manager's command handling. Words shifted into the command register gather until one is
 * tagged as the last; the whole packet is then answered, and the response waits in a queue that
 * the response register empties one word per capture. Configuration data takes another way: a
 * start command announces a length, the bits are shifted through the configuration register into
 * an image, and the end command checks them. The device is itself the port those start and end
 * commands call. Board settings are checked before a device is built, and attaching it to a state
 * store moves its image, configuration record and manager state there, after which every pointer
 * to them is set again.
 */
#include "sim_sdm_device.h"

#include "cfg_stream.h"
#include "sim_fpga_key_storage.h"
#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"
#include "spi_nor_board_config.h"

#include <algorithm>
#include <cstdio>

#include <optional>

namespace {

// One mailbox word is 32 data bits and 2 control bits. A command has the data in bits 0-31 and the
// tag in 32-33; a response has valid and last in bits 0-1 and the data in 2-33.
constexpr size_t MAILBOX_BITS = 34;
// The mailbox instructions' numbers in the device database, and the
// family's codes for a board built without the database.
constexpr unsigned COMMAND_NUMBER = 57, RESPONSE_NUMBER = 58;
constexpr uint64_t DEFAULT_COMMAND_CODE = 0x00B, DEFAULT_RESPONSE_CODE = 0x00A;
// The tag's low bit is shifted in first, so TAG_LAST is bit 33 alone and TAG_RESTART both bits. A
// tag of 0 makes take_word ignore the word.
constexpr unsigned TAG_MORE = 1, TAG_LAST = 2, TAG_RESTART = 3;
constexpr uint64_t MAX_CARD_BYTES = uint64_t(256) << 20;

// Constructed at program start, which enters the model under the name "sdm" with create as its
// factory.
SIM_MODEL_REGISTRATION registration("sdm", "an FPGA whose secure device manager answers mailbox commands",
                                    SIM_MODEL_FACTORY(&SIM_SDM_DEVICE::create));

// Reads the board entry's "sdm" object; a missing object counts as an empty one, so every setting
// falls back to its default. False comes back with the reason in error when a number cannot be
// read.
bool read_settings(const nlohmann::json& entry, SIM_SDM_DEVICE::SETTINGS& settings, std::string& error)
{
    const nlohmann::json sdm = entry.value("sdm", nlohmann::json::object());
    uint64_t status = 0, flash_id = 0, card = 0;
    if (!sim_json_number(sdm, "status", 0, status, error) ||
        !sim_json_number(sdm, "qspi_flash_id", 0, flash_id, error) ||
        !sim_json_number(sdm, "sdmmc_bytes", 0, card, error))
        return false;
    settings.status = uint32_t(status);
    // A flash ID is three bytes, so higher bits are dropped. A result of 0 lets create take the ID
    // from the described flash instead.
    settings.qspi_flash_id = uint32_t(flash_id & 0xFFFFFF);
    settings.sdmmc_bytes = card;
    uint64_t uid = 0;
    if (!sim_json_number(sdm, "uid", 0, uid, error))
        return false;
    settings.uid = uid;
    settings.flash_firmware = sdm.value("flash_firmware", true);
    settings.configured = sdm.value("configured", true);
    settings.flash_held_by_design = sdm.value("flash_held_by_design", false);
    return true;
}

enum : uint32_t
{
    CONFIG_OK = 0,
    CONFIG_NOT_OPEN = 0x003,
    CONFIG_BAD_LENGTH = 0x006,
    CONFIG_REFUSED = 0x007,
    CONFIG_NO_DESIGN = 0x013,
};
// Bits that may come ahead of a stream: one bypass bit for each device
// between this one and TDO.
constexpr uint64_t MAX_LEADING_BITS = 64;

std::string hex_codes(const std::vector<uint32_t>& codes)
{
    std::string text;
    for (uint32_t code : codes)
    {
        char word[16];
        std::snprintf(word, sizeof word, "%s0x%03X", text.empty() ? "" : " ", unsigned(code));
        text += word;
    }
    return text;
}

}  // namespace

// Builds a device from its board entry, or returns null with the reason in error. The numbers,
// flash and card are checked before the device exists; the instruction codes come last, and a bad
// one discards the finished device.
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
    uint64_t config_bits = 0;
    if (!sim_json_number(entry.value("sdm", nlohmann::json::object()), "config_bits", DEFAULT_CONFIG_BITS, config_bits,
                         error))
        return nullptr;
    // Whole bytes are required because the image is allocated in bytes from this number. The upper
    // limit of 2^30 bits is 128 MiB.
    if (config_bits < CFG_STREAM::MIN_BITS || config_bits > (uint64_t(1) << 30) || config_bits % 8 != 0)
    {
        error = "an sdm device's \"config_bits\" must be a whole number of bytes from 32 bytes to 128 MiB";
        return nullptr;
    }
    const nlohmann::json sdm = entry.value("sdm", nlohmann::json::object());
    std::unique_ptr<SPI_NOR_FLASH> flash;
    SPI_NOR_CONFIG flash_config;
    if (sdm.contains("qspi_flash"))
    {
        if (!spi_nor_config_from_json(sdm["qspi_flash"], flash_config, error))
        {
            error = "an sdm device's \"qspi_flash\": " + error;
            return nullptr;
        }
        flash = std::make_unique<SPI_NOR_FLASH>(flash_config);
        // An ID set in the board file wins. Otherwise the flash's three bytes are joined, first
        // byte highest: 01 02 03 gives 0x010203, so QSPI_READ_ID can agree with the array behind
        // it.
        if (settings.qspi_flash_id == 0)
            settings.qspi_flash_id = uint32_t(flash_config.id[0]) << 16 | uint32_t(flash_config.id[1]) << 8 |
                                     flash_config.id[2];
    }
    uint64_t card_bytes = 0;
    // Without an "sdmmc_card" entry the first test ends the condition and card_bytes stays 0,
    // which later means no card. An entry whose size is 0, or not a multiple of 512, is refused.
    if (sdm.contains("sdmmc_card") &&
        (!sim_json_number(sdm["sdmmc_card"], "size", 0, card_bytes, error) || card_bytes == 0 ||
         card_bytes % SIM_SDM_COMMANDS::SDMMC_BLOCK_BYTES != 0 || card_bytes > MAX_CARD_BYTES))
    {
        error = "an sdm device's \"sdmmc_card\" needs a \"size\" of whole 512-byte blocks up to 256 MiB" +
                (error.empty() ? std::string() : ": " + error);
        return nullptr;
    }
    // The size the manager reports follows the card's array unless the board file names a
    // different one.
    if (card_bytes != 0 && settings.sdmmc_bytes == 0)
        settings.sdmmc_bytes = card_bytes;
    auto device = std::make_unique<SIM_SDM_DEVICE>(context.name, unsigned(ir_length), settings, config_bits);
    if (card_bytes != 0)
        device->set_sdmmc_card(card_bytes);
    if (flash)
        device->set_qspi_flash(std::move(flash), flash_config.sector_size);
    if (idcode)
        device->set_idcode(uint32_t(idcode));
    // This has to follow set_idcode, since the made-up uid carries the IDCODE in its low 32 bits:
    // IDCODE 0x1234ABCD gives 0x5A1D00001234ABCD. Two devices with the same IDCODE and no "uid"
    // setting therefore share one uid.
    if (settings.uid == 0)
        device->m_manager.set_uid(0x5A1D000000000000ull | device->idcode().value_or(0));
    // The board file's codes, else the database's, else the family's.
    const nlohmann::json instructions = entry.value("instructions", nlohmann::json::object());
    // The largest code the instruction register can hold, 0x3FF for 10 bits.
    const uint64_t limit = sim_bits::all_ones(unsigned(ir_length));
    // Only a code from the board file is held against the limit; one from the database or the
    // fallback is used as it is.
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
    uint64_t idcode_code = 0, command_code = 0, response_code = 0, config_code = 0;
    if (!opcode("IDCODE", context.database_code("IDCODE"), 0x006, idcode_code) ||
        !opcode("CONFIG", context.database_code("ISC_PROGRAM"), 0x002, config_code) ||
        !opcode("SDM_COMMAND", context.database_code(COMMAND_NUMBER), DEFAULT_COMMAND_CODE, command_code) ||
        !opcode("SDM_RESPONSE", context.database_code(RESPONSE_NUMBER), DEFAULT_RESPONSE_CODE, response_code))
        return nullptr;
    device->define_instruction(SIM_INSTR_IDCODE, idcode_code);
    device->define_mailbox_instructions(command_code, response_code);
    device->define_config_instruction(config_code);
    return device;
}

// The manager gets a callback for the fault switches, so a switch turned on later takes effect at
// once. The image has room for the largest stream and 64 leading bits: 256 configuration bits make
// 40 bytes, all 0xFF at first.
SIM_SDM_DEVICE::SIM_SDM_DEVICE(const std::string& name, unsigned ir_length, const SETTINGS& settings,
                               uint64_t config_bits)
    : SIM_TAP_DEVICE(name, ir_length),
      m_manager(settings, [this](const std::string& switch_name) { return fault(switch_name); }),
      m_image(size_t((config_bits + MAX_LEADING_BITS) / 8), 0xFF), m_config_bits(config_bits),
      m_configured_setting(settings.configured)
{
    m_manager.set_config_port(this);
    m_config_port.bind(m_image.data(), m_image.size() * 8, &m_config->received);
    // The command register has only an update action: when the shift ends, its 34 bits are split
    // into word and tag. The response register below has only a capture action, so what is shifted
    // into it is ignored.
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

// The registers are handed over as plain pointers and stay owned by the device.
void SIM_SDM_DEVICE::define_mailbox_instructions(uint64_t command, uint64_t response)
{
    define_instruction(command, "SDM_COMMAND", m_command.get());
    define_instruction(response, "SDM_RESPONSE", m_response.get());
}

void SIM_SDM_DEVICE::set_qspi_flash(std::unique_ptr<SPI_NOR_FLASH> flash, uint32_t sector_bytes)
{
    m_flash = std::move(flash);
    // The manager borrows the flash, so the device must keep it for as long as the manager may run
    // commands.
    m_manager.set_qspi_flash(m_flash.get(), sector_bytes);
}

void SIM_SDM_DEVICE::set_sdmmc_card(uint64_t bytes)
{
    const uint64_t blocks = bytes / SIM_SDM_COMMANDS::SDMMC_BLOCK_BYTES;
    // A new card starts as erased, all bytes 0xFF and all flags 0, so each block takes its first
    // write without an erase command. A 1 MiB card has 2048 blocks and as many flags.
    m_card = std::make_unique<SIM_PERSISTENT_BYTES>(size_t(bytes), 0xFF);
    m_card_written = std::make_unique<SIM_PERSISTENT_BYTES>(size_t(blocks), 0);
    m_manager.set_sdmmc_card(m_card->data(), m_card_written->data(), blocks);
}

void SIM_SDM_DEVICE::define_config_instruction(uint64_t code)
{
    define_instruction(code, "CONFIG", &m_config_port);
}

// Opens a full configuration. A length out of range is refused before anything changes, so the
// earlier configuration stands. An accepted one sets the outcome to 2 at once, and CONF_DONE reads
// 0 until end accepts the stream.
uint32_t SIM_SDM_DEVICE::begin(uint64_t bits)
{
    if (bits < CFG_STREAM::MIN_BITS || bits > m_config_bits)
        return CONFIG_BAD_LENGTH;
    m_config->announced = bits;
    m_config->received = 0;
    m_config->outcome = 2;
    m_config->fault = 0;
    return CONFIG_OK;
}

uint32_t SIM_SDM_DEVICE::end()
{
    if (m_config->announced == 0)
        return CONFIG_NOT_OPEN;
    const uint64_t bits = m_config->announced;
    // Cleared before the checks, so each start allows one end: a second end answers 0x003 whether
    // the first succeeded or not.
    m_config->announced = 0;
    // The bypass bits of the devices behind this one (towards TDO) pass
    // through the port ahead of the stream.
    const uint64_t leading = m_config->received - bits;
    if (m_config->received < bits || leading > MAX_LEADING_BITS)
        return CONFIG_BAD_LENGTH;
    // Moves the stream down to bit 0, where the check expects it. With two bypassed devices a
    // 256-bit stream arrives as 258 bits, and bits 2-257 become 0-255. A second buffer is used
    // because source and target overlap.
    if (leading > 0)
    {
        std::vector<uint8_t> stream(m_image.size(), 0xFF);
        sim_bits::copy(stream.data(), 0, m_image.data(), size_t(leading), size_t(bits));
        std::copy(stream.begin(), stream.end(), m_image.begin());
        m_config->received = bits;
    }
    uint64_t checked = 0;
    const CFG_STREAM_FAULT found = CFG_STREAM::check(m_image.data(), bits, bits, idcode().value_or(0), checked);
    m_config->fault = uint32_t(found);
    m_config->outcome = found == CFG_STREAM_INTACT ? 1 : 2;
    // The outcome set above decides what configured() returns from now on: 1 for an intact stream,
    // 2 for a refused one.
    return found == CFG_STREAM_INTACT ? CONFIG_OK : CONFIG_REFUSED;
}

// Needs a design in the device, then turns the configuration register to a separate buffer. The
// full image and its outcome are not touched, so the design stays configured while the persona is
// shifted in and also if it is refused.
uint32_t SIM_SDM_DEVICE::begin_persona(uint64_t bits)
{
    if (!configured())
        return CONFIG_NO_DESIGN;
    if (bits < CFG_STREAM::MIN_BITS || bits > m_config_bits)
        return CONFIG_BAD_LENGTH;
    m_config->persona_announced = bits;
    m_config->persona_received = 0;
    m_persona.assign(m_image.size(), 0xFF);
    m_config_port.bind(m_persona.data(), m_persona.size() * 8, &m_config->persona_received);
    return CONFIG_OK;
}

uint32_t SIM_SDM_DEVICE::end_persona()
{
    if (m_config->persona_announced == 0)
        return CONFIG_NOT_OPEN;
    const uint64_t bits = m_config->persona_announced;
    const uint64_t received = m_config->persona_received;
    m_config->persona_announced = 0;
    // The register goes back to the full image before any length or stream check, so no error
    // return leaves it on the persona buffer. The received count was read above.
    m_config_port.bind(m_image.data(), m_image.size() * 8, &m_config->received);
    const uint64_t leading = received - bits;
    if (received < bits || leading > MAX_LEADING_BITS)
        return CONFIG_BAD_LENGTH;
    // Rounded up to whole bytes, since a persona may have any bit length: 257 bits take 33 bytes.
    std::vector<uint8_t> stream(size_t((bits + 7) / 8), 0xFF);
    sim_bits::copy(stream.data(), 0, m_persona.data(), size_t(leading), size_t(bits));
    uint64_t checked = 0;
    const CFG_STREAM_FAULT found = CFG_STREAM::check(stream.data(), bits, bits, idcode().value_or(0), checked);
    m_config->persona_fault = uint32_t(found);
    if (found != CFG_STREAM_INTACT)
        return CONFIG_REFUSED;
    // Recorded only for an accepted persona; after a refusal the count, length and CRC still
    // describe the last one taken.
    m_config->persona_bits = bits;
    m_config->persona_crc = sim_fpga_crc32(stream.data(), bits);
    ++m_config->personas;
    return CONFIG_OK;
}

void SIM_SDM_DEVICE::describe_persona(SIM_STATE_LINES& lines) const
{
    char text[128];
    // Adds no line until a persona was either taken or refused by the stream check; one of the
    // wrong length leaves no trace here.
    if (m_config->personas == 0 && m_config->persona_fault == 0)
        return;
    std::snprintf(text, sizeof text, "%u taken", unsigned(m_config->personas));
    std::string line = text;
    if (m_config->personas != 0)
    {
        std::snprintf(text, sizeof text, ", the last %llu bits, CRC-32 0x%08X",
                      static_cast<unsigned long long>(m_config->persona_bits), unsigned(m_config->persona_crc));
        line += text;
    }
    if (m_config->persona_fault != 0)
        line += ", last refused: " + std::string(cfg_stream_fault_text(CFG_STREAM_FAULT(m_config->persona_fault)));
    lines.emplace_back("persona", line);
}

bool SIM_SDM_DEVICE::configured() const
{
    // An outcome of 0 means no configuration was begun, and the board setting answers. After that
    // only 1, an accepted stream, counts as configured. A state region filled with zeros thus
    // starts from the board setting.
    return m_config->outcome == 0 ? m_configured_setting : m_config->outcome == 1;
}

// Moves the device's memory into the store's regions, each named by the prefix and a suffix.
// Returns false as soon as one region cannot be had, with the ones before it already in use.
bool SIM_SDM_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_TAP_DEVICE::attach(store, prefix) || !m_image.attach(store, prefix + ".image"))
        return false;
    uint8_t* config = store.region(prefix + ".config", sizeof(CONFIG_STATE),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!config)
        return false;
    m_config = reinterpret_cast<CONFIG_STATE*>(config);
    // Both the image and the received counter live elsewhere now; without this the register would
    // go on filling the memory it was given by the constructor.
    m_config_port.bind(m_image.data(), m_image.size() * 8, &m_config->received);
    uint8_t* region = store.region(prefix + ".manager", sizeof(SIM_SDM_COMMANDS::STATE),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    m_manager.keep_state_in(reinterpret_cast<SIM_SDM_COMMANDS::STATE*>(region));
    m_manager.follow_clock(&store.clock());
    store.clock().keep_gap_at_least(SIM_SDM_COMMANDS::DETECTION_DELAY_US);
    if (m_card)
    {
        if (!m_card->attach(store, prefix + ".sdmmc_card") ||
            !m_card_written->attach(store, prefix + ".sdmmc_written"))
            return false;
        // Attaching may give the card and its flags new addresses, and the manager keeps plain
        // pointers, so it is told again.
        m_manager.set_sdmmc_card(m_card->data(), m_card_written->data(), m_card_written->size());
    }
    return !m_flash || m_flash->attach(store, prefix + ".qspi_flash");
}

void SIM_SDM_DEVICE::on_time(uint64_t microseconds)
{
    // Manager and flash each keep their own time, so both are given the same interval.
    m_manager.on_time(microseconds);
    if (m_flash)
        m_flash->elapse(microseconds);
}

// Loads the next queued word for the host to shift out and removes it from the queue, so each
// capture yields a new word. With the queue empty the bits are left as they were handed in.
void SIM_SDM_DEVICE::capture_response(SIM_BIT_BUFFER& bits)
{
    // Sets the valid bit alone and takes nothing from the queue, so real responses wait there
    // until the switch is off.
    if (fault("endless_response"))
    {
        bits.set(0, true);
        return;
    }
    if (m_responses.empty())
        return;
    const WORD word = m_responses.front();
    m_responses.pop_front();
    bits.set(0, word.valid);
    bits.set(1, word.last);
    for (unsigned i = 0; i < 32; ++i)
        bits.set(2 + i, (word.word >> i) & 1);
}

std::vector<SIM_FAULT_SWITCH> SIM_SDM_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_TAP_DEVICE::fault_switches();
    for (const SIM_FAULT_SWITCH& manager : SIM_SDM_COMMANDS::fault_switches())
        switches.push_back(manager);
    switches.push_back({"silent_mailbox", "the mailbox never answers"});
    switches.push_back({"endless_response", "every response capture is a valid word and none is the last"});
    return switches;
}

void SIM_SDM_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_TAP_DEVICE::describe_state(lines);
    // The count covers every command run, while the line of last commands shows at most the 64 the
    // log keeps.
    lines.emplace_back("secure device manager", "status " + std::to_string(m_manager.status_word()) + ", " +
                                                    std::to_string(m_manager.command_count()) + " command(s) run");
    const std::vector<uint32_t> codes = m_manager.commands();
    if (!codes.empty())
        lines.emplace_back("last commands", hex_codes(codes));
    std::string configuration = std::string("CONF_DONE ") + (configured() ? "1" : "0");
    if (m_config->outcome == 1)
        configuration += ", " + std::to_string(m_config->received) + " bits taken";
    else if (m_config->fault != 0)
        configuration += ", stream refused: " + std::string(cfg_stream_fault_text(CFG_STREAM_FAULT(m_config->fault)));
    lines.emplace_back("configuration", configuration);
    describe_persona(lines);
    lines.emplace_back("upset queue", std::to_string(m_manager.found_count()) + " found, " +
                                          std::to_string(m_manager.pending_count()) + " waiting for detection");
    std::string keys;
    // Storages are numbered from 1, as in the key command; an empty one is left out of the line.
    for (unsigned storage = 1; storage <= SIM_SDM_COMMANDS::KEY_STORAGES; ++storage)
        if (const std::optional<uint32_t> crc = m_manager.key_crc(storage))
        {
            char text[48];
            std::snprintf(text, sizeof text, "%sstorage %u crc32 %08x", keys.empty() ? "" : ", ", storage,
                          unsigned(*crc));
            keys += text;
        }
    lines.emplace_back("encryption keys", keys.empty() ? "none" : keys);
    std::string root_keys;
    for (const bool virtual_storage : {false, true})
        if (const std::optional<uint32_t> crc = m_manager.root_key_crc(virtual_storage))
        {
            char text[48];
            std::snprintf(text, sizeof text, "%s%s crc32 %08x", root_keys.empty() ? "" : ", ",
                          virtual_storage ? "virtual" : "fuses", unsigned(*crc));
            root_keys += text;
        }
    char uid[80];
    std::snprintf(uid, sizeof uid, "0x%016llX, %u certificate exchange(s)",
                  static_cast<unsigned long long>(m_manager.uid()), unsigned(m_manager.certificate_exchanges()));
    lines.emplace_back("device uid", uid);
    lines.emplace_back("root key hash", root_keys.empty() ? "none" : root_keys);
    describe_fuses(lines);
    describe_card(lines);
    if (m_flash)
    {
        SIM_PERSISTENT_BYTES& bytes = m_flash->contents();
        char text[64];
        std::snprintf(text, sizeof text, "%zu bytes, CRC-32 0x%08X", bytes.size(),
                      unsigned(sim_fpga_crc32(bytes.data(), uint64_t(bytes.size()) * 8)));
        lines.emplace_back("quad-SPI flash", text);
    }
}

// Rows with blown fuses, "bank 0 row 3 0x00000001, ...", one line for the
// real fuses and one for the virtual ones.
void SIM_SDM_DEVICE::describe_fuses(SIM_STATE_LINES& lines) const
{
    // The real fuses come first, then the virtual ones. A row of 0 has nothing blown and is
    // skipped, so an untouched set reads "none blown".
    for (const bool virtual_fuses : {false, true})
    {
        std::string text;
        for (unsigned bank = 0; bank < SIM_SDM_COMMANDS::FUSE_BANKS; ++bank)
            for (unsigned row = 0; row < SIM_SDM_COMMANDS::FUSE_ROWS; ++row)
                if (const uint32_t word = m_manager.fuse_row(virtual_fuses, bank, row))
                {
                    char entry[48];
                    std::snprintf(entry, sizeof entry, "%sbank %u row %u 0x%08X", text.empty() ? "" : ", ", bank,
                                  row, unsigned(word));
                    text += entry;
                }
        lines.emplace_back(virtual_fuses ? "virtual fuses" : "fuses", text.empty() ? "none blown" : text);
    }
}

// The card's size, its blocks written since their erase and the CRC-32 of
// its whole contents.
void SIM_SDM_DEVICE::describe_card(SIM_STATE_LINES& lines) const
{
    if (!m_card)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "%zu bytes, %llu block(s) written, CRC-32 0x%08X", m_card->size(),
                  static_cast<unsigned long long>(m_manager.sdmmc_blocks_written()),
                  unsigned(sim_fpga_crc32(m_card->data(), uint64_t(m_card->size()) * 8)));
    lines.emplace_back("SD/MMC card", text);
}

// Takes one word from the command register. A packet is answered within the call that brings its
// last word, so the response can be captured right afterwards.
void SIM_SDM_DEVICE::take_word(uint32_t word, unsigned tag)
{
    if (tag == TAG_RESTART)
    {
        // A restart drops the half-built packet and also responses not read yet, so the host's
        // next packet cannot meet an old answer. The word that came with the tag is ignored.
        m_pending.clear();
        m_responses.clear();
        return;
    }
    if (tag != TAG_MORE && tag != TAG_LAST)
        return;
    m_pending.push_back(word);
    if (tag == TAG_MORE)
        return;
    const std::vector<uint32_t> response = m_manager.answer(m_pending);
    m_pending.clear();
    // Tested after the packet was answered: the command has run and its effects stay, only the
    // response is withheld.
    if (fault("silent_mailbox"))
        return;
    // A response of no words still needs an end mark, so one entry is queued with last set and
    // valid clear.
    if (response.empty())
        m_responses.push_back({0, true, false});
    for (size_t i = 0; i < response.size(); ++i)
        m_responses.push_back({response[i], i + 1 == response.size(), true});
}
