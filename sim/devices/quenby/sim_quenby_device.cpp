#include "sim_quenby_device.h"

#include "sim_quenby_flash_ip.h"
#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"
#include "sim_crc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

SIM_MODEL_REGISTRATION registration("quenby",
                                    "a Quenby flash FPGA programmed in system: ICB, done area, user and "
                                    "configuration flash sectors in the state; an SRAM FPGA besides",
                                    SIM_MODEL_FACTORY(&SIM_QUENBY_DEVICE::create));

constexpr unsigned SAMPLE = 1, EXTEST = 2, ENTER_ISP = 5, ENTER_CLAMPED = 6, LEAVE_ISP = 7, ADDRESS = 10, ERASE = 11, READ_LOW = 13,
                   READ_HIGH = 14, READ = 15, ENTER_BACKGROUND = 25, LEAVE_BACKGROUND = 26, PROGRAM = 44,
                   PROGRAM_OPTIONS = 45, CLEAR = 47, CHECK = 48, STATUS = 49;
// The database's codes of the family, when a board runs without a database.
const std::array<std::pair<unsigned, uint64_t>, 17> default_codes = {{
    {SAMPLE, 0x005}, {EXTEST, 0x00F}, {ENTER_ISP, 0x2CC}, {ENTER_CLAMPED, 0x2CD}, {LEAVE_ISP, 0x201}, {ADDRESS, 0x203}, {ERASE, 0x2F2},
    {READ_LOW, 0x215}, {READ_HIGH, 0x225}, {READ, 0x205}, {ENTER_BACKGROUND, 0x30D}, {LEAVE_BACKGROUND, 0x30E},
    {PROGRAM, 0x2F7}, {PROGRAM_OPTIONS, 0x2F8}, {CLEAR, 0x2F3}, {CHECK, 0x2FA}, {STATUS, 0x2FC},
}};

constexpr unsigned ADDRESS_BITS = 23;
constexpr uint32_t IDENTITY_ADDRESS = 0x80001;
constexpr uint32_t KEY_ADDRESS = 0x80100;
constexpr unsigned KEY_WORDS = 4;
constexpr uint32_t SECTOR_ERASE_LOW = 0x7FFFF;
constexpr uint32_t SECTOR_STRIDE = 0x100000;
constexpr uint64_t ERASE_PAGE = 2048;
constexpr uint32_t DONE_ENTRY = 0x6C48A50F;  // 0xF0A51236 shifted most significant bit first
constexpr const char* COUNT_NAMES[] = {"address loads", "program words", "lost words", "read words",
                                       "erases", "full erases", "mode entries", "background words"};

}  // namespace

std::unique_ptr<SIM_TAP_DEVICE> SIM_QUENBY_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_QUENBY_DEVICE>(context.name, ir_length);
    if (!device->read_entry(context, error) || !device->read_sram_entry(context, error) ||
        !device->read_quenby_entry(context, error))
        return nullptr;
    return device;
}

SIM_QUENBY_DEVICE::SIM_QUENBY_DEVICE(const std::string& name, unsigned ir_length) : SIM_SRAM_FPGA_DEVICE(name, ir_length)
{
}

SIM_QUENBY_DEVICE::~SIM_QUENBY_DEVICE() = default;

bool SIM_QUENBY_DEVICE::read_quenby_entry(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    uint64_t ufm_pages = 0, cfm_pages = 0, identity = 0;
    if (!sim_json_number(entry, "page_bytes", 2048, m_page, error) ||
        !sim_json_number(entry, "ufm_pages", 2, ufm_pages, error) ||
        !sim_json_number(entry, "cfm_pages", 20, cfm_pages, error) ||
        !sim_json_number(entry, "flash_identity", 0, identity, error) ||
        !sim_json_number(entry, "erase_us", 350000, m_erase_us, error) ||
        !sim_json_number(entry, "program_us", 300, m_program_us, error))
        return false;
    if (m_page < ERASE_PAGE || m_page % ERASE_PAGE != 0 || m_page > 65536 || ufm_pages > 1024 || cfm_pages < 4 ||
        cfm_pages > 4096 || identity > 0xFFFFFFFF)
    {
        error = "a quenby device needs a \"page_bytes\" that is a multiple of 2048 up to 65536, \"ufm_pages\" up to "
                "1024, \"cfm_pages\" of 4 to 4096 and a 32-bit \"flash_identity\"";
        return false;
    }
    m_width = m_page >= 8192 ? 128 : 64;
    m_identity = uint32_t(identity);
    const uint64_t quarter = cfm_pages / 4;
    const uint64_t pages[5] = {ufm_pages, ufm_pages, quarter, quarter, cfm_pages - 2 * quarter};
    uint64_t start = 2 * m_page;
    for (unsigned b = 0; b < 5; ++b)
    {
        m_sectors[b] = {start, pages[b] * m_page};
        start += pages[b] * m_page;
    }
    m_local.assign(start, 0xFF);
    m_flash = m_local.data();
    lend_flash();
    const auto step = [this](const SIM_BIT_BUFFER&) { m_address += in_mode() ? 1 : 0; };
    m_address_register = std::make_unique<SIM_SHIFT_REGISTER>(
        ADDRESS_BITS, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& bits) {
            m_address = uint32_t(sim_bits::to_value_msb_first(bits.data(), 0, ADDRESS_BITS));
            ++m_counts[ADDRESS_LOADS];
        });
    m_read_register = std::make_unique<SIM_SHIFT_REGISTER>(
        32, [this](SIM_BIT_BUFFER& bits) { capture_word(bits, false); }, step);
    m_margin_register = std::make_unique<SIM_SHIFT_REGISTER>(
        32, [this](SIM_BIT_BUFFER& bits) { capture_word(bits, true); }, step);
    m_program_register = std::make_unique<SIM_SHIFT_REGISTER>(
        32, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& bits) { write_word(bits, false); });
    m_option_register = std::make_unique<SIM_SHIFT_REGISTER>(
        32, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& bits) { write_word(bits, true); });
    m_check_register = std::make_unique<SIM_SHIFT_REGISTER>(1, [this](SIM_BIT_BUFFER& bits) {
        bits.set(0, in_mode() && m_busy_us == 0 && fault("check_bit_zero") == nullptr);
    });
    m_status_register = std::make_unique<SIM_SHIFT_REGISTER>(16, [this](SIM_BIT_BUFFER& bits) {
        bits.set(0, done());
        bits.set(1, key_programmed());
    });
    define_codes(context);
    return true;
}

void SIM_QUENBY_DEVICE::define_codes(const SIM_MODEL_CONTEXT& context)
{
    for (const auto& [number, fallback] : default_codes)
    {
        const uint64_t code = context.database_code(number).value_or(fallback);
        m_codes.emplace_back(number, code);
        // The boundary-scan instructions stay the generic device's.
        if (number != SAMPLE && number != EXTEST)
            define_instruction(code, "Q" + std::to_string(number), register_of(number));
    }
}

SIM_DATA_REGISTER* SIM_QUENBY_DEVICE::register_of(unsigned number)
{
    switch (number)
    {
    case ADDRESS: return m_address_register.get();
    case READ: return m_read_register.get();
    case READ_LOW:
    case READ_HIGH: return m_margin_register.get();
    case PROGRAM: return m_program_register.get();
    case PROGRAM_OPTIONS: return m_option_register.get();
    case CHECK: return m_check_register.get();
    case STATUS: return m_status_register.get();
    default: return nullptr;  // BYPASS
    }
}

void SIM_QUENBY_DEVICE::lend_flash()
{
    if (SIM_DEBUG_HUB* nodes = hub())
        for (size_t k = 0; k < nodes->node_count(); ++k)
            if (auto* ip = dynamic_cast<SIM_QUENBY_FLASH_IP*>(&nodes->node(k)))
                ip->set_flash(m_flash, image_size());
}

bool SIM_QUENBY_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_SRAM_FPGA_DEVICE::attach(store, prefix))
        return false;
    m_flash = store.region(prefix + ".flash", m_local.size(),
                           [](uint8_t* data, size_t size) { std::memset(data, 0xFF, size); });
    const size_t cells = boundary_length() / 3;
    m_pins = store.region(prefix + ".pins", cells + sizeof(START_UP),
                          [](uint8_t* data, size_t size) { std::memset(data, 0, size); });
    if (m_pins == nullptr)
        return false;
    m_start_up = reinterpret_cast<START_UP*>(m_pins + cells);
    m_key = store.region(prefix + ".key", sizeof m_local_key,
                         [](uint8_t* data, size_t size) { std::memset(data, 0xFF, size); });
    uint8_t* counts = store.region(prefix + ".counts", sizeof m_local_counts,
                                   [](uint8_t* data, size_t size) { std::memset(data, 0, size); });
    if (m_flash == nullptr || m_key == nullptr || counts == nullptr)
        return false;
    m_counts = reinterpret_cast<uint32_t*>(counts);
    m_running = done();
    lend_flash();
    return true;
}

std::vector<SIM_FAULT_SWITCH> SIM_QUENBY_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_SRAM_FPGA_DEVICE::fault_switches();
    switches.push_back({"bgp_refused", "background programming entry is ignored"});
    switches.push_back({"check_bit_zero", "the configuration check reads 0"});
    switches.push_back({"no_done_words", "writes to the done page are lost"});
    switches.push_back({"margin_word", "this word address reads with bit 0 turned at low and high margin",
                        sim_fault_number_up_to(UINT64_MAX)});
    switches.push_back({"unerasable_word", "this word address reads 0 after an erase",
                        sim_fault_number_up_to(UINT64_MAX)});
    switches.push_back({"key_reads_wrong", "the key area reads with bit 31 of each word turned"});
    return switches;
}

uint32_t SIM_QUENBY_DEVICE::image_word(uint64_t byte) const
{
    uint32_t word = 0;
    for (unsigned k = 0; k < 4; ++k)
        word |= uint32_t(byte + k < image_size() ? m_flash[byte + k] : 0xFF) << (8 * k);
    return word;
}

bool SIM_QUENBY_DEVICE::key_programmed() const
{
    for (unsigned k = 0; k < sizeof m_local_key; ++k)
        if (m_key[k] != 0xFF)
            return true;
    return false;
}

bool SIM_QUENBY_DEVICE::done() const
{
    return image_word(m_page) == DONE_ENTRY && image_word(m_page + m_width / 8) == DONE_ENTRY;
}

void SIM_QUENBY_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_SRAM_FPGA_DEVICE::describe_state(lines);
    lines.emplace_back("mode", m_mode == ISP ? "in-system programming" : m_mode == BACKGROUND ? "background" : "user");
    lines.emplace_back("running", in_user_mode() ? "SRAM image" : m_running ? "CFM0" : "nothing");
    char line[64];
    std::snprintf(line, sizeof line, "%llu bytes, crc32 %08X", static_cast<unsigned long long>(m_page),
                  unsigned(sim_crc32(0, m_flash, m_page)));
    lines.emplace_back("icb", line);
    const uint64_t first = m_sectors[0].start;
    std::snprintf(line, sizeof line, "%llu bytes, crc32 %08X", static_cast<unsigned long long>(image_size() - first),
                  unsigned(sim_crc32(0, m_flash + first, image_size() - first)));
    lines.emplace_back("sectors", line);
    std::snprintf(line, sizeof line, "%08X %08X", image_word(m_page), image_word(m_page + m_width / 8));
    lines.emplace_back("done entries", line);
    // The key itself is never shown, only that it is there and its CRC-32.
    std::snprintf(line, sizeof line, "programmed, crc32 %08X", unsigned(sim_crc32(0, m_key, sizeof m_local_key)));
    lines.emplace_back("key", key_programmed() ? line : "none");
    for (unsigned k = 0; k < COUNT_SLOTS; ++k)
        lines.emplace_back(COUNT_NAMES[k], std::to_string(m_counts[k]));
    const size_t cells = boundary_length() / 3;
    if (m_pins == nullptr || cells == 0 || m_pins[0] == 0)
        return;
    lines.emplace_back("clamped pins", std::string(m_pins, m_pins + cells));
    std::string start_up(m_start_up->text, strnlen(m_start_up->text, sizeof m_start_up->text));
    if (!start_up.empty())
        start_up += ", +" + std::to_string(m_start_up->since_us / 1000) + " ms";
    lines.emplace_back("start-up", start_up.empty() ? "none" : start_up);
}

void SIM_QUENBY_DEVICE::on_instruction(uint64_t code)
{
    SIM_SRAM_FPGA_DEVICE::on_instruction(code);
    if (m_erasing)
    {
        m_erasing = false;  // cut short: the flash stays as it was
        m_busy_us = 0;
    }
    unsigned number = 0;
    for (const auto& [known, value] : m_codes)
        if (value == code)
            number = known;
    m_instruction = number;
    switch (number)
    {
    case ENTER_ISP: enter(ISP); break;
    case ENTER_CLAMPED:
        if (m_mode == USER)
            clamp_pins();
        enter(ISP);
        break;
    case ENTER_BACKGROUND:
        if (fault("bgp_refused") == nullptr)
            enter(BACKGROUND);
        break;
    case LEAVE_ISP:
    case LEAVE_BACKGROUND: leave(); break;
    case ERASE: start_erase(false); break;
    case CLEAR: start_erase(true); break;
    default: break;
    }
}

void SIM_QUENBY_DEVICE::enter(MODE mode)
{
    if (m_mode != USER)
        return;
    m_mode = mode;
    ++m_counts[MODE_ENTRIES];
    // In-system programming stops the design, an SRAM image too; in
    // background it runs on.
    if (mode == ISP)
    {
        m_running = false;
        stop_design();
    }
}

void SIM_QUENBY_DEVICE::leave()
{
    if (m_mode == USER)
        return;
    // A clamped device starts up with its pins held until the drive
    // pattern releases them: the start-up log begins.
    if (m_clamped && m_start_up != nullptr)
    {
        *m_start_up = START_UP();
        m_logging = true;
    }
    m_clamped = false;
    // An SRAM image that ran through background programming keeps running;
    // otherwise the device loads CFM0.
    if (m_mode == ISP || !in_user_mode())
        m_running = done();
    m_mode = USER;
}

// ISP entry with the clamp: each pin takes the level its preloaded cell
// gives (bit 1 the output, bit 2 the output enable).
void SIM_QUENBY_DEVICE::clamp_pins()
{
    const size_t cells = boundary_length() / 3;
    if (m_pins == nullptr || cells == 0)
        return;
    for (size_t cell = 0; cell < cells; ++cell)
    {
        char level = 'X';  // nothing preloaded: the latches' stale levels
        if (m_preload)
            level = !sim_bits::get(m_preload->data(), 3 * cell + 2) ? 'Z'
                    : sim_bits::get(m_preload->data(), 3 * cell + 1) ? '1'
                                                                      : '0';
        m_pins[cell] = uint8_t(level);
    }
    m_clamped = true;
    m_logging = false;
    m_preload.reset();
}

void SIM_QUENBY_DEVICE::on_boundary_update(const SIM_BIT_BUFFER& bits)
{
    if (m_mode != USER)
        return;
    if (m_instruction == SAMPLE)
        m_preload = bits;
    if (m_instruction != EXTEST || !m_logging || m_start_up == nullptr)
        return;
    // The clamp pins, the last two cells, as the drive pattern sets them.
    const size_t cells = boundary_length() / 3;
    std::string event;
    if (m_start_up->text[0] != 0)
        event = ", +" + std::to_string(m_start_up->since_us / 1000) + " ms ";
    for (size_t cell : {cells - 2, cells - 1})
        event += std::string(cell == cells - 2 ? "A" : " B") +
                 (!sim_bits::get(bits.data(), 3 * cell + 2) ? "Z" : sim_bits::get(bits.data(), 3 * cell + 1) ? "1" : "0");
    const size_t used = strnlen(m_start_up->text, sizeof m_start_up->text);
    std::strncpy(m_start_up->text + used, event.c_str(), sizeof m_start_up->text - 1 - used);
    m_start_up->since_us = 0;
}

void SIM_QUENBY_DEVICE::start_erase(bool full)
{
    if (!in_mode())
        return;
    if (full)
        m_erase_area = {0, image_size()};
    else if (m_address % SECTOR_STRIDE == SECTOR_ERASE_LOW && m_address / SECTOR_STRIDE >= 1 &&
             m_address / SECTOR_STRIDE <= 5)
        m_erase_area = sector(m_address / SECTOR_STRIDE);
    else
    {
        const uint64_t byte = uint64_t(m_address) * 4 / ERASE_PAGE * ERASE_PAGE;
        m_erase_area = {byte, byte < image_size() ? ERASE_PAGE : 0};
    }
    ++m_counts[full ? FULL_ERASES : ERASES];
    m_erasing = true;
    m_busy_us = m_erase_us;
}

void SIM_QUENBY_DEVICE::finish_erase()
{
    m_erasing = false;
    std::memset(m_flash + m_erase_area.start, 0xFF, m_erase_area.size);
    if (m_erase_area.size == image_size())
        std::memset(m_key, 0xFF, sizeof m_local_key);
    if (std::optional<uint64_t> stuck = fault_number("unerasable_word"))
    {
        const uint64_t byte = *stuck * 4;
        if (byte >= m_erase_area.start && byte + 4 <= m_erase_area.start + m_erase_area.size)
            std::memset(m_flash + byte, 0, 4);
    }
}

void SIM_QUENBY_DEVICE::on_time(uint64_t microseconds)
{
    SIM_SRAM_FPGA_DEVICE::on_time(microseconds);
    if (m_logging && m_start_up != nullptr)
        m_start_up->since_us += microseconds;
    if (m_busy_us == 0)
        return;
    m_busy_us = microseconds >= m_busy_us ? 0 : m_busy_us - microseconds;
    if (m_busy_us == 0 && m_erasing)
        finish_erase();
}

void SIM_QUENBY_DEVICE::write_word(const SIM_BIT_BUFFER& bits, bool option_pages)
{
    if (!in_mode())
        return;
    ++m_counts[PROGRAM_WORDS];
    if (m_mode == BACKGROUND)
        ++m_counts[BACKGROUND_WORDS];
    const uint64_t byte = uint64_t(m_address) * 4;
    ++m_address;
    if (m_busy_us > 0)
    {
        ++m_counts[LOST_WORDS];
        return;
    }
    m_busy_us = m_program_us;
    const uint32_t word = uint32_t(sim_bits::to_value(bits.data(), 0, 32));
    if (!option_pages && byte / 4 >= KEY_ADDRESS && byte / 4 < KEY_ADDRESS + KEY_WORDS)
    {
        for (unsigned k = 0; k < 4; ++k)
            m_key[byte - 4 * KEY_ADDRESS + k] &= uint8_t(word >> (8 * k));
        return;
    }
    const bool in_options = byte + 4 <= 2 * m_page;
    const bool in_done_page = byte >= m_page && byte < 2 * m_page;
    if (option_pages != in_options || byte + 4 > image_size() ||
        (in_done_page && fault("no_done_words") != nullptr))
        return;
    for (unsigned k = 0; k < 4; ++k)
        m_flash[byte + k] &= uint8_t(word >> (8 * k));  // flash bits only clear
}

void SIM_QUENBY_DEVICE::capture_word(SIM_BIT_BUFFER& bits, bool margin)
{
    // The identity word reads in user mode too; the flash only in a mode.
    uint32_t word = m_address == IDENTITY_ADDRESS + 4 * (m_width / 64) ? m_identity : 0xFFFFFFFF;
    if (in_mode() && word == 0xFFFFFFFF)
    {
        ++m_counts[READ_WORDS];
        word = image_word(uint64_t(m_address) * 4);
        if (m_address >= KEY_ADDRESS && m_address < KEY_ADDRESS + KEY_WORDS)
            std::memcpy(&word, m_key + 4 * (m_address - KEY_ADDRESS), 4);
        if (fault("key_reads_wrong") != nullptr && m_address >= KEY_ADDRESS && m_address < KEY_ADDRESS + KEY_WORDS)
            word ^= 0x80000000u;
        if (std::optional<uint64_t> weak = fault_number("margin_word"); margin && weak && *weak == m_address)
            word ^= 1;
    }
    sim_bits::from_value(bits.data(), 0, word, 32);
}
