/*
 * Simulates an SRAM FPGA that takes its configuration stream through a JTAG data register and
 * starts the design after enough idle clocks. CONFIG_PORT checks the pad bits and passes data to
 * store_data, which fills the image or feeds m_packed until unpack_stream can fill it. The end of
 * a scan may set FLAG_CONF_DONE, and on_idle under the start-up instruction then sets
 * FLAG_USER_MODE. Progress, flags and image share one memory region, which the data path, the
 * captures and the debug hub all use.
 */
#include "sim_sram_fpga_device.h"

#include "cfg_stream.h"
#include "sim_bits.h"
#include "sim_json.h"
#include "sim_sram_fpga_hold.h"
#include "sim_state_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

SIM_MODEL_REGISTRATION registration("sram_fpga",
                                    "an SRAM FPGA configured over JTAG: configuration load, CONF_DONE, start-up",
                                    SIM_MODEL_FACTORY(&SIM_SRAM_FPGA_DEVICE::create));

// The flags are kept in the state region beside the image, so a changed value would misread state
// that was saved earlier. All of them are cleared together when a new load starts.
constexpr uint64_t FLAG_CONF_DONE = 0x1;
constexpr uint64_t FLAG_USER_MODE = 0x2;
constexpr uint64_t FLAG_REFUSED = 0x4;  // a pad bit of the wrong value
constexpr uint64_t FLAG_IOCSR = 0x8;    // the I/O configuration register was loaded
constexpr uint64_t FLAG_NO_INIT_WAIT = 0x10;  // data came before the initialisation wait was over
constexpr uint64_t FLAG_PACKED = 0x20;        // the stream arrives compressed or encrypted (sim_packed_stream.h)
constexpr uint64_t FLAG_UNPACKED = 0x40;      // ... and was inflated into the image
constexpr uint64_t FLAG_UNPACK_FAILED = 0x80;  // ... and was refused
constexpr unsigned STREAM_FAULT_SHIFT = 8;    // bits 8..15: the CFG_STREAM_FAULT found
constexpr uint64_t FLAG_NOT_DECRYPTED = 0x10000;  // an encrypted stream the key held does not open
// Size of STATE, four 64-bit numbers. The image begins right behind it, so a field added to STATE
// needs this raised too.
constexpr size_t HEADER_BYTES = 32;

// Instruction numbers of the device database that the model answers.
constexpr unsigned CONFIG_LOAD = 12;
constexpr unsigned STATUS = 16;
constexpr unsigned STARTUP = 19;
constexpr unsigned CONFIG_IO = 22;
// Initiate configuration from the flash, as the loader's run ends with it
// on request: its loads are kept in the state.
constexpr unsigned INITIATE_CONFIGURATION = 28;
// Fault injection: the programming-file id of the started design, 9 bits
// (bit 0 valid, bits 1-8 the id).
constexpr unsigned POF_ID = 60;
constexpr size_t POF_ID_BITS = 9;
// The only instruction numbers a board file may name. define_sram_instruction looks names up here
// without a test for the end, so any number passed to it has to be in this table.
const std::array<std::pair<unsigned, const char*>, 9> sram_names = {{
    {CONFIG_LOAD, "CONFIG_LOAD"},
    {INITIATE_CONFIGURATION, "INITIATE_CONFIGURATION"},
    {STATUS, "STATUS"},
    {STARTUP, "STARTUP"},
    {CONFIG_IO, "CONFIG_IO"},
    {38, "APF_ENGAGE"},
    {39, "APF_DISENGAGE"},
    {40, "FACTORY"},
    {POF_ID, "POF_ID"},
}};

std::string hex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

}  // namespace

// Laid over the first HEADER_BYTES of m_region by state(). An all-zero region reads as an
// unconfigured device that has taken nothing.
struct SIM_SRAM_FPGA_DEVICE::STATE
{
    uint64_t taken;  // stream bits taken: the prepad ones, then the data
    uint64_t flags;
    uint64_t checked;  // bytes of the data whose frames were checked
    uint64_t initiated;  // loads of instruction 28
};

namespace {

// Reads bits 8 to 15 as the enum: flags of 0x0301 give fault 3.
CFG_STREAM_FAULT stream_fault(uint64_t flags)
{
    return CFG_STREAM_FAULT((flags >> STREAM_FAULT_SHIFT) & 0xFF);
}

}  // namespace

// The configuration-load data path. Towards TDO it is one bit of delay.
class SIM_SRAM_FPGA_DEVICE::CONFIG_PORT : public SIM_DATA_REGISTER
{
public:
    explicit CONFIG_PORT(SIM_SRAM_FPGA_DEVICE& device) : m_device(device) {}

    // Only marks the load. The old state stays until the next capture, so choosing the instruction
    // alone does not erase the configuration.
    void start() { m_fresh = true; }
    void capture() override
    {
        // Only the first scan after the instruction was loaded clears the state. Later scans go on
        // with the same stream, so it may be split over many.
        if (m_fresh)
        {
            STATE& state = m_device.state();
            state.taken = 0;
            state.flags = 0;
            state.checked = 0;
            m_fresh = false;
        }
        // The chain's pad bits stand at the front of every scan, so their count restarts even when
        // the stream goes on.
        m_scan_bits = 0;
        m_last = false;
    }
    void shift(const uint8_t* in, uint8_t* out, size_t n) override
    {
        // n - 1 below would wrap for an empty piece.
        if (n == 0)
            return;
        take(in, n);
        // With m_last 0, the input 1, 0, 1 comes out as 0, 1, 0 and leaves m_last 1 for the next
        // piece.
        sim_bits::set(out, 0, m_last);
        sim_bits::copy(out, 1, in, 0, n - 1);
        m_last = sim_bits::get(in, n - 1);
    }
    bool next_out() const override { return m_last; }
    void update() override { m_device.configuration_ended(); }
    size_t length() const override { return 0; }

private:
    // Bits [0, n) of one piece of a scan.
    void take(const uint8_t* in, size_t n)
    {
        STATE& state = m_device.state();
        size_t i = 0;
        // With 3 pad bits, an 8-bit first piece gives 3 bits to the pad and 5 to the stream. The
        // pad must be all zeros; a wrong bit marks the stream refused, but the counting goes on.
        if (m_scan_bits < m_device.m_chain_pad_bits)
        {
            const size_t pad = size_t(std::min<uint64_t>(n, m_device.m_chain_pad_bits - m_scan_bits));
            if (sim_bits::find(in, 0, pad, true) != pad)
                state.flags |= FLAG_REFUSED;
            i = pad;
        }
        m_scan_bits += n;
        // Tested only with the first stream bit. on_instruction zeroes the waited time and on_time
        // adds to it, so the wait is measured from the load of the instruction.
        if (i < n && state.taken == 0 && m_device.m_waited_us < m_device.m_init_wait_us)
            state.flags |= FLAG_NO_INIT_WAIT;
        const uint64_t prepad = m_device.m_prepad_bits;
        // bits_wanted is asked again after each step, because store_data may recognise a packed
        // stream, refuse it or unwrap it. Bits beyond the wanted count are dropped.
        for (uint64_t wanted = m_device.bits_wanted(); i < n && state.taken < wanted; wanted = m_device.bits_wanted())
        {
            const size_t k = size_t(std::min<uint64_t>(
                n - i, state.taken < prepad ? prepad - state.taken : wanted - state.taken));
            const uint64_t at = state.taken;
            state.taken += k;  // before the data is stored: an inflated stream sets its own count
            if (at < prepad)
            {
                // Prepad bits must be all ones, the opposite of the chain pad.
                if (sim_bits::find(in, i, i + k, false) != i + k)
                    state.flags |= FLAG_REFUSED;
            }
            else
                m_device.store_data(in, i, k, at - prepad);
            i += k;
        }
        m_device.check_stream();
        SIM_SRAM_FPGA_HOLD::reached(state.taken);
    }

    SIM_SRAM_FPGA_DEVICE& m_device;
    bool m_fresh = false;
    bool m_last = false;
    uint64_t m_scan_bits = 0;
};

std::unique_ptr<SIM_TAP_DEVICE> SIM_SRAM_FPGA_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_SRAM_FPGA_DEVICE>(context.name, ir_length);
    if (!device->read_entry(context, error) || !device->read_sram_entry(context, error))
        return nullptr;
    return device;
}

SIM_SRAM_FPGA_DEVICE::SIM_SRAM_FPGA_DEVICE(const std::string& name, unsigned ir_length)
    : SIM_GENERIC_DEVICE(name, ir_length), m_port(std::make_unique<CONFIG_PORT>(*this))
{
}

// Defined here, where CONFIG_PORT is a complete type, as destroying the port through its smart
// pointer requires.
SIM_SRAM_FPGA_DEVICE::~SIM_SRAM_FPGA_DEVICE() = default;

// The order matters: the registers are created before the instruction tables are read, since
// define_sram_instruction passes on their raw pointers.
bool SIM_SRAM_FPGA_DEVICE::read_sram_entry(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    if (!sim_json_number(entry, "config_bits", 0, m_config_bits, error) ||
        !sim_json_number(entry, "prepad_bits", 0, m_prepad_bits, error) ||
        !sim_json_number(entry, "chain_pad_bits", 0, m_chain_pad_bits, error) ||
        !sim_json_number(entry, "conf_done_cell", 0, m_conf_done_cell, error) ||
        !sim_json_number(entry, "startup_clocks", 200, m_startup_clocks, error) ||
        !sim_json_number(entry, "init_wait_us", 0, m_init_wait_us, error) ||
        !sim_json_number(entry, "iocsr_bits", 0, m_iocsr_bits, error) ||
        !sim_json_number(entry, "pof_id", 0, m_pof_id_value, error))
        return false;
    if (m_config_bits == 0 || m_config_bits > (uint64_t(1) << 34) || m_conf_done_cell >= boundary_length() ||
        m_iocsr_bits > (1u << 24))
    {
        error = "an sram_fpga device needs \"config_bits\" (1 to 2^34), a \"boundary_length\" that holds its "
                "\"conf_done_cell\" and an \"iocsr_bits\" of at most 2^24";
        return false;
    }
    // State, image and 8 spare bytes: 1000 config_bits give 32 + 125 + 8 = 165. attach asks the
    // store for the same size, and until then the device works on this buffer.
    m_local.assign(HEADER_BYTES + sim_bits::bytes_for(size_t(m_config_bits)) + 8, 0);
    m_region = m_local.data();
    m_status = std::make_unique<SIM_SHIFT_REGISTER>(boundary_length(),
                                                    [this](SIM_BIT_BUFFER& bits) { capture_status(bits); });
    m_idcode = std::make_unique<SIM_SHIFT_REGISTER>(32, [this](SIM_BIT_BUFFER& bits) { capture_idcode(bits); });
    // In user mode the id 0x5A reads as 0xB5, shifted up by one with the valid bit below it. Only
    // the low 8 bits of "pof_id" count.
    m_pof_id = std::make_unique<SIM_SHIFT_REGISTER>(POF_ID_BITS, [this](SIM_BIT_BUFFER& bits) {
        const bool valid = in_user_mode() && !fault_number("pof_id_invalid");
        sim_bits::from_value(bits.data(), 0, (m_pof_id_value & 0xFF) << 1 | (valid ? 1 : 0), POF_ID_BITS);
    });
    // With "iocsr_bits" at 0 the pointer stays null and CONFIG_IO is defined without a register.
    if (m_iocsr_bits)
        m_iocsr = std::make_unique<SIM_SHIFT_REGISTER>(size_t(m_iocsr_bits), SIM_SHIFT_REGISTER::CAPTURE(),
                                                       [this](const SIM_BIT_BUFFER&) { state().flags |= FLAG_IOCSR; });
    const nlohmann::json instructions = entry.value("instructions", nlohmann::json::object());
    uint64_t idcode = 0;
    if (instructions.contains("IDCODE") && sim_json_to_number(instructions["IDCODE"], idcode))
        define_instruction(idcode, "IDCODE", m_idcode.get());
    else if (context.described && context.described->instructions.count("IDCODE"))
        define_instruction(context.described->instructions.at("IDCODE"), "IDCODE", m_idcode.get());
    // The codes by instruction number: the board file's, else the database's.
    nlohmann::json table = entry.value("sram_instructions", nlohmann::json());
    // A table in the board file replaces the database's as a whole; the two are not merged.
    if (table.is_null() && context.described)
    {
        table = nlohmann::json::object();
        for (const auto& [number, name] : sram_names)
            // A key-storage entry watches 28 as its key-state preparation.
            if (context.described->numbered.count(number) && !(number == INITIATE_CONFIGURATION && entry.contains("key")))
                table[std::to_string(number)] = context.described->numbered.at(number);
    }
    if (!table.is_object())
    {
        error = "an sram_fpga device needs its \"sram_instructions\" by instruction number";
        return false;
    }
    if (!read_sram_instructions(table, error))
        return false;
    if (!read_hub(context, error))
        return false;
    if (entry.contains("key"))
    {
        // The second callback turns a fault switch into a number: one that is set without a number
        // counts as 1, one that is off gives nothing.
        m_key = SIM_FPGA_KEY_STORAGE::create(
            context, ir_length(),
            [this](uint64_t code, const std::string& name, SIM_DATA_REGISTER* reg) { define_instruction(code, name, reg); },
            [this](const std::string& name) { return fault(name) ? fault_number(name).value_or(1) : std::optional<uint64_t>(); },
            error);
        if (!m_key)
            return false;
    }
    return true;
}

bool SIM_SRAM_FPGA_DEVICE::read_hub(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    if (!context.entry.contains("hub"))
        return true;
    m_hub = SIM_DEBUG_HUB::create(context.entry["hub"], error);
    if (!m_hub)
        return false;
    if (m_hub->node_count() > 16)
    {
        // A design word names at most 16 nodes; more could never answer.
        error = "an sram_fpga hub holds at most 16 nodes (the design word's bits)";
        return false;
    }
    m_hub->set_fault_source([this](const std::string& name) { return fault(name); });
    // The fault-injection IP's golden memory is the image the device started with.
    m_hub->set_image_source([this](uint64_t& bits) -> const uint8_t* {
        // Until the design is started the source reports 0 bits and a null image, so a half-loaded
        // stream is not handed out.
        bits = in_user_mode() ? bits_taken() : 0;
        return bits != 0 ? image() : nullptr;
    });
    // A design word without any of the hub's nodes holds no hub. The design
    // changes only with a configuration, a start-up or a stop, each an
    // instruction of the device: the filter is steady.
    m_hub->set_node_filter([this]() { return uint64_t(hub_nodes_in_design()); }, true);
    const nlohmann::json instructions = context.entry.value("instructions", nlohmann::json::object());
    for (const char* name : {"USER0", "USER1"})
    {
        uint64_t code = 0;
        // An opcode may be given directly or as an object with a "code". An entry that yields no
        // number falls back to the device description.
        const nlohmann::json& item =
            instructions.contains(name) && instructions[name].is_object() ? instructions[name].value("code", nlohmann::json())
                                                                          : instructions.value(name, nlohmann::json());
        const bool given = sim_json_to_number(item, code);
        if (!given && !(context.described && context.described->instructions.count(name)))
        {
            error = "an sram_fpga device with a hub needs the opcodes of USER0 and USER1";
            return false;
        }
        if (!given)
            code = context.described->instructions.at(name);
        define_instruction(code, name,
                           std::string(name) == "USER1" ? m_hub->instruction_register() : m_hub->data_register());
    }
    return true;
}

// Bits 0..15 of the started image's design word; 0 without one.
uint32_t SIM_SRAM_FPGA_DEVICE::hub_nodes_in_design() const
{
    return in_user_mode() ? CFG_STREAM::design_word(image(), bits_taken()) & 0xFFFF : 0;
}

bool SIM_SRAM_FPGA_DEVICE::read_sram_instructions(const nlohmann::json& table, std::string& error)
{
    const uint64_t limit = sim_bits::all_ones(ir_length());
    for (const auto& [key, value] : table.items())
    {
        const auto known = std::find_if(sram_names.begin(), sram_names.end(),
                                        [&key = key](const auto& named) { return std::to_string(named.first) == key; });
        uint64_t code = 0;
        if (known == sram_names.end() || !sim_json_to_number(value, code) || code > limit)
        {
            error = "sram instruction \"" + key + "\" is not one of 12, 16, 19, 22, 28, 38, 39, 40, 60 with an opcode of " +
                    std::to_string(ir_length()) + " bits";
            return false;
        }
        define_sram_instruction(known->first, code);
    }
    // All ones marks an opcode that the table did not set. Without 12 no stream could load, and
    // without 19 the design could never start.
    if (m_config_code == ~uint64_t(0) || m_startup_code == ~uint64_t(0))
    {
        error = "an sram_fpga device needs the sram instructions 12 and 19";
        return false;
    }
    return true;
}

void SIM_SRAM_FPGA_DEVICE::define_sram_instruction(unsigned number, uint64_t code)
{
    const char* name = std::find_if(sram_names.begin(), sram_names.end(),
                                    [number](const auto& named) { return named.first == number; })
                           ->second;
    // Stays null for instructions without a data register here, such as STARTUP, which
    // on_instruction and on_idle recognise by its opcode.
    SIM_DATA_REGISTER* reg = nullptr;
    if (number == CONFIG_LOAD)
    {
        reg = m_port.get();
        m_config_code = code;
    }
    else if (number == STATUS)
        reg = m_status.get();
    else if (number == STARTUP)
        m_startup_code = code;
    else if (number == INITIATE_CONFIGURATION)
        m_initiate_code = code;
    else if (number == CONFIG_IO)
        reg = m_iocsr.get();
    else if (number == POF_ID)
        reg = m_pof_id.get();
    define_instruction(code, name, reg);
}

bool SIM_SRAM_FPGA_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_GENERIC_DEVICE::attach(store, prefix))
        return false;
    // The size comes from read_sram_entry, which must have run. From here on m_region points into
    // the store instead of m_local.
    uint8_t* region = store.region(prefix + ".sram", m_local.size(), {});
    if (!region)
        return false;
    m_region = region;
    if (m_hub && !m_hub->attach(store, prefix + ".hub"))
        return false;
    return !m_key || m_key->attach(store, prefix);
}

SIM_SRAM_FPGA_DEVICE::STATE& SIM_SRAM_FPGA_DEVICE::state() const
{
    // The reference is writable even from const methods, since the state lies behind a pointer. It
    // follows m_region, so one taken before attach must not be kept.
    return *reinterpret_cast<STATE*>(m_region);
}

void SIM_SRAM_FPGA_DEVICE::on_instruction(uint64_t code)
{
    if (code == m_config_code)
    {
        m_port->start();
        m_waited_us = 0;
        if (m_hub)
            m_hub->reset_nodes();
    }
    // Each load of the start-up instruction counts from zero, so clocks from a start that was
    // broken off do not add up.
    if (code == m_startup_code)
        m_clocks_in_startup = 0;
    if (code == m_initiate_code)
        ++state().initiated;
    if (m_key)
        m_key->on_instruction(code);
}

void SIM_SRAM_FPGA_DEVICE::stop_design()
{
    // The image and its bit count stay, so describe_state still shows what was loaded.
    state().flags &= ~(FLAG_CONF_DONE | FLAG_USER_MODE);
}

void SIM_SRAM_FPGA_DEVICE::on_idle(uint64_t clocks)
{
    if (m_hub)
        m_hub->on_idle(clocks);
    if (m_key)
        m_key->on_idle(clocks);
    // Clocks count only under the start-up instruction with CONF_DONE high. With 200 needed, calls
    // of 150 and then 50 clocks start the design on the second.
    if (instruction() != m_startup_code || !conf_done_high() || in_user_mode())
        return;
    m_clocks_in_startup += clocks;
    if (m_clocks_in_startup >= m_startup_clocks)
        state().flags |= FLAG_USER_MODE;
}

void SIM_SRAM_FPGA_DEVICE::on_time(uint64_t microseconds)
{
    if (m_hub)
        m_hub->on_time(microseconds);
    if (m_key)
        m_key->on_time(microseconds);
    // The cap keeps a long run of additions from wrapping round to a short wait.
    m_waited_us = std::min<uint64_t>(m_waited_us + microseconds, uint64_t(1) << 62);
}

void SIM_SRAM_FPGA_DEVICE::on_cable_pins(uint32_t pins)
{
    if (m_key)
        m_key->on_cable_pins(pins);
}

// The stream bits the device takes now: up to the first word, which tells
// a compressed stream, then the plain stream or the whole packed one.
uint64_t SIM_SRAM_FPGA_DEVICE::bits_wanted() const
{
    const STATE& s = state();
    // All counts here include the prepad. With 50 prepad bits and 1000 config_bits, plain is 1050
    // and the first word ends at 82.
    const uint64_t plain = m_prepad_bits + m_config_bits;
    const uint64_t first_word = std::min(plain, m_prepad_bits + SIM_PACKED_STREAM::MAGIC_BYTES * 8);
    uint64_t wanted = plain;
    // Tested before FLAG_PACKED, which stays set after the unwrapping. Wanting just what was taken
    // makes the port drop the rest of the scan.
    if (s.flags & (FLAG_UNPACKED | FLAG_UNPACK_FAILED))
        wanted = s.taken;
    else if (s.flags & FLAG_PACKED)
        wanted = m_packed.header_refused() ? s.taken : m_prepad_bits + m_packed.total_bits();
    else if (s.taken < first_word)
        wanted = first_word;
    // Applied last so that it can shorten any of the cases above; prepad bits count towards it.
    if (const std::optional<uint64_t> cut = fault_number("stream_cut"))
        wanted = std::min(wanted, *cut);
    return wanted;
}

// Bits [from, from + n) of in, at bit at of the data (bits_wanted keeps
// them inside the image, or inside the packed stream).
void SIM_SRAM_FPGA_DEVICE::store_data(const uint8_t* in, size_t from, size_t n, uint64_t at)
{
    STATE& s = state();
    if (s.flags & FLAG_PACKED)
    {
        m_packed.take(in, from, n, at);
        if (m_packed.header_refused())
            s.flags |= FLAG_UNPACK_FAILED;
        else if (m_packed.header_read() && at + n == m_packed.total_bits())
            unpack_stream();
        return;
    }
    sim_bits::copy(m_region + HEADER_BYTES, size_t(at), in, from, n);
    const uint64_t first_word = SIM_PACKED_STREAM::MAGIC_BYTES * 8;
    // bits_wanted stops at the first word, so a step ends exactly here however the scans are
    // split. Once the stream is known to be packed, the following bits go to m_packed, starting at
    // bit 32.
    if (at + n == first_word && m_config_bits > first_word && SIM_PACKED_STREAM::opens(image()))
    {
        s.flags |= FLAG_PACKED;
        m_packed.start(image(), sim_bits::bytes_for(size_t(m_config_bits)));
    }
}

// The whole wrapped stream is in: unwrapped, it stands as if sent plain.
void SIM_SRAM_FPGA_DEVICE::unpack_stream()
{
    STATE& s = state();
    std::string error;
    if (!m_packed.unpack(m_region + HEADER_BYTES, m_key ? m_key->design_key() : std::vector<uint8_t>(), error))
    {
        // The reason text decides the flag: any error other than exactly "compressed data" counts
        // as not decrypted, so new wording in unpack would change the report.
        s.flags |= FLAG_UNPACK_FAILED | (error == "compressed data" ? 0 : FLAG_NOT_DECRYPTED);
        return;
    }
    s.flags |= FLAG_UNPACKED;
    // configuration_ended requires the plain length here. Clearing checked makes check_stream go
    // through the unwrapped image from its start.
    s.taken = m_prepad_bits + m_config_bits;
    s.checked = 0;
}

// The frames that arrived whole since the last look; the first fault stays.
void SIM_SRAM_FPGA_DEVICE::check_stream()
{
    STATE& s = state();
    // Returning on an earlier fault also ensures that the OR below does not mix two fault numbers
    // in the same bits.
    if (stream_fault(s.flags) != CFG_STREAM_INTACT || s.taken <= m_prepad_bits)
        return;
    // A packed stream is checked once inflated.
    if ((s.flags & FLAG_PACKED) && !(s.flags & FLAG_UNPACKED))
        return;
    const CFG_STREAM_FAULT fault =
        CFG_STREAM::check(image(), m_config_bits, bits_taken(), idcode().value_or(0), s.checked);
    s.flags |= uint64_t(fault) << STREAM_FAULT_SHIFT;
}

void SIM_SRAM_FPGA_DEVICE::configuration_ended()
{
    STATE& s = state();
    // Evaluated at the end of every scan of the port. While the count is short nothing changes, so
    // a later scan can still complete the stream.
    const bool intact = s.taken == m_prepad_bits + m_config_bits &&
                        !(s.flags & (FLAG_REFUSED | FLAG_NO_INIT_WAIT | FLAG_UNPACK_FAILED)) && stream_fault(s.flags) == CFG_STREAM_INTACT;
    if (intact && !fault("conf_done_low") && configuration_may_take())
        s.flags |= FLAG_CONF_DONE;
}

void SIM_SRAM_FPGA_DEVICE::capture_status(SIM_BIT_BUFFER& bits) const
{
    pin_values(bits);
    // Set after pin_values, so this cell shows CONF_DONE whatever value was put there before.
    bits.set(size_t(m_conf_done_cell), conf_done_high());
}

void SIM_SRAM_FPGA_DEVICE::capture_idcode(SIM_BIT_BUFFER& bits)
{
    // Later assignments win: a hidden IDCODE reads 0 whatever the switches say, and the value for
    // a started device beats "wrong_idcode". With none of them the device's own idcode is used.
    std::optional<uint64_t> value = fault_number("wrong_idcode");
    if (in_user_mode())
        if (std::optional<uint64_t> started = fault_number("idcode_after_startup"))
            value = started;
    if (m_key && m_key->idcode_hidden())
        value = 0;
    sim_bits::from_value(bits.data(), 0, counted_idcode_capture(value.value_or(idcode().value_or(0))), 32);
}

bool SIM_SRAM_FPGA_DEVICE::conf_done_high() const
{
    return (state().flags & FLAG_CONF_DONE) != 0;
}

bool SIM_SRAM_FPGA_DEVICE::in_user_mode() const
{
    return (state().flags & FLAG_USER_MODE) != 0;
}

uint64_t SIM_SRAM_FPGA_DEVICE::bits_taken() const
{
    // A count past the stream is a damaged state file: the region holds no more.
    const uint64_t taken = std::min(state().taken, m_prepad_bits + m_config_bits);
    // With 50 prepad bits, 30 bits taken give 0 data bits and 82 give 32.
    return taken > m_prepad_bits ? taken - m_prepad_bits : 0;
}

const uint8_t* SIM_SRAM_FPGA_DEVICE::image() const
{
    return m_region + HEADER_BYTES;
}

std::vector<SIM_FAULT_SWITCH> SIM_SRAM_FPGA_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_GENERIC_DEVICE::fault_switches();
    switches.push_back({"conf_done_low", "CONF_DONE never rises"});
    switches.push_back({"idcode_after_startup", "the IDCODE the device answers with once started up",
                        sim_fault_number_up_to(UINT32_MAX)});
    switches.push_back({"stream_cut", "the device takes only this many bits of its configuration stream",
                        sim_fault_number_up_to(UINT64_MAX)});
    switches.push_back({"pof_id_invalid", "the programming-file id reads without its valid bit"});
    if (m_key)
        for (const SIM_FAULT_SWITCH& key_switch : SIM_FPGA_KEY_STORAGE::fault_switches())
            switches.push_back(key_switch);
    if (m_hub)
        for (const SIM_FAULT_SWITCH& node_switch : m_hub->fault_switches())
            switches.push_back(node_switch);
    return switches;
}

void SIM_SRAM_FPGA_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_GENERIC_DEVICE::describe_state(lines);
    const uint64_t flags = state().flags;
    // User mode is tested first because CONF_DONE is normally still high then. The refusals below
    // are appended one by one, so several can show together.
    std::string mode = in_user_mode() ? "user mode" : conf_done_high() ? "CONF_DONE high, not started" : "unconfigured";
    if (flags & FLAG_REFUSED)
        mode += ", stream refused (pad bits)";
    if (flags & FLAG_NO_INIT_WAIT)
        mode += ", stream refused (no initialisation wait)";
    if (flags & FLAG_UNPACK_FAILED)
        mode += flags & FLAG_NOT_DECRYPTED ? ", stream refused (not decrypted with the key held)"
                                           : ", stream refused (compressed data)";
    if (stream_fault(flags) != CFG_STREAM_INTACT)
        mode += std::string(", stream refused (") + cfg_stream_fault_text(stream_fault(flags)) + ")";
    if (flags & FLAG_IOCSR)
        mode += ", I/O configuration loaded";
    lines.emplace_back("configuration", mode);
    if (m_initiate_code != ~uint64_t(0))
        lines.emplace_back("initiate configuration (28)", std::to_string(state().initiated) + " loads");
    if (m_hub)
        m_hub->describe_state(lines);
    if (m_key)
        m_key->describe_state(lines);
    // The checksum covers only the data bits counted so far, so it changes while a load is under
    // way.
    const uint64_t taken = bits_taken();
    lines.emplace_back("configured image", std::to_string(taken) + " of " + std::to_string(m_config_bits) +
                                               " bits, CRC-32 " + hex32(sim_fpga_crc32(image(), taken)));
}
