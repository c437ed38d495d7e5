#include "sim_pltv_dut.h"

#include "cfg_stream.h"
#include "sim_bits.h"
#include "sim_model_registry.h"
#include "sim_state_store.h"
#include "sim_crc.h"

#include <algorithm>
#include <cstring>

namespace {

enum : uint64_t
{
    AWAITING = 1,
    DONE = 2,
    REFUSED = 4
};

const uint64_t header_bytes = 64;
const unsigned tag_shift = 16;
const uint32_t tag_mask = 0xFF;
const uint32_t tag_test_page0 = 4;
const uint32_t tag_test_page1 = 5;

// The data width that an MSEL setting selects; 0 for a scheme that takes no
// data from the rig.
unsigned width_of_msel(unsigned msel)
{
    switch (msel)
    {
    case 17:
        return 1;
    case 24: case 25: case 26:
        return 8;
    case 4: case 5: case 6:
        return 16;
    case 12: case 13: case 14:
        return 32;
    default:
        return 0;
    }
}

// Active serial takes one lane, as passive serial does.
const unsigned passive_serial_msel = 17;
const unsigned max_hub_nodes = 16;
const unsigned jtag_ir_length = 10;

uint64_t text_word(const char* text)
{
    uint64_t word = 0;
    for (unsigned k = 0; k < 8 && text[k]; ++k)
        word |= uint64_t(uint8_t(text[k])) << (8 * k);
    return word;
}

}  // namespace

struct SIM_PLTV_DUT::STATE
{
    uint64_t flags;
    uint64_t bits;     // stream bits taken
    uint64_t checked;  // stream bytes checked
    uint64_t clocks;   // configuration clocks
    uint64_t design;   // design tag of the running design
    uint64_t page;     // page of the test design that runs
    uint64_t configurations;  // times configured since the board's power-up; kept through a power loss
};

SIM_PLTV_DUT::~SIM_PLTV_DUT() = default;

SIM_PLTV_DUT::SIM_PLTV_DUT(const SETUP& setup)
    : m_setup(setup), m_local(header_bytes + (setup.config_bits + 7) / 8, 0)
{
    static_assert(sizeof(STATE) <= header_bytes, "the region's header holds the state");
    m_region = m_local.data();
}

bool SIM_PLTV_DUT::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    uint8_t* region = store.region(prefix, m_local.size(),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    m_region = region;
    return true;
}

bool SIM_PLTV_DUT::read_key_storage(const nlohmann::json& entry, std::string& error)
{
    if (!entry.contains("key"))
        return true;
    const SIM_MODEL_CONTEXT context{entry, 0, m_setup.name, SIM_MODEL_REGISTRY::instance().describe(m_setup.name)};
    // Only the key it holds matters here: its instructions belong to the JTAG side.
    m_key = SIM_FPGA_KEY_STORAGE::create(
        context, jtag_ir_length, [](uint64_t, const std::string&, SIM_DATA_REGISTER*) {},
        [](const std::string&) { return std::optional<uint64_t>(); }, error);
    return m_key != nullptr;
}

void SIM_PLTV_DUT::set_jtag_side(const std::string& folder, const std::string& prefix)
{
    m_jtag_store = std::make_unique<SIM_STATE_STORE>(folder);
    m_jtag_prefix = prefix;
    // The key region has one size whatever the key: mapping it cannot remake
    // what the JTAG side keeps there.
    if (m_key && !m_key->attach(*m_jtag_store, prefix))
        m_key.reset();
}

bool SIM_PLTV_DUT::read_serial_flash(std::vector<uint8_t>& bytes) const
{
    if (!m_jtag_store || !m_jtag_store->persistent())
        return false;
    // A compressed stream is shorter than the plain one; room for both.
    const size_t wanted = size_t(2 * ((m_setup.config_bits + 7) / 8) + 65536);
    for (unsigned node = 1; node <= max_hub_nodes; ++node)
        if (m_jtag_store->read_region(m_jtag_prefix + ".hub.node" + std::to_string(node) + ".flash0", 0, wanted,
                                      bytes))
            return true;
    return false;
}

void SIM_PLTV_DUT::power_up_from_serial_flash()
{
    if (state().flags != 0)
        return;
    std::vector<uint8_t> bytes;
    if (!read_serial_flash(bytes))
        return;
    for (uint8_t& byte : bytes)
        byte = sim_reverse_bits(byte);
    reconfigure();
    take(bytes.data(), bytes.size() * 8, 1, passive_serial_msel, 0);
}

SIM_PLTV_DUT::STATE& SIM_PLTV_DUT::state() const
{
    return *reinterpret_cast<STATE*>(m_region);
}

uint8_t* SIM_PLTV_DUT::stream() const
{
    return m_region + header_bytes;
}

void SIM_PLTV_DUT::reconfigure()
{
    m_packing = false;
    state() = STATE{AWAITING, 0, 0, 0, 0, 0, state().configurations};
}

void SIM_PLTV_DUT::power_off()
{
    state() = STATE{0, 0, 0, 0, 0, 0, state().configurations};
}

uint64_t SIM_PLTV_DUT::configurations() const
{
    return state().configurations;
}

void SIM_PLTV_DUT::take(const uint8_t* bits, size_t n, unsigned width, unsigned msel, uint64_t fault_clock)
{
    STATE& s = state();
    const uint64_t total = m_setup.config_bits;
    if (s.bits > total)  // a damaged state file: the device starts over
        s = STATE{};
    if (!(s.flags & AWAITING) || n == 0)
        return;
    if (m_packing || (s.bits == 0 && n >= 8 * SIM_PACKED_STREAM::MAGIC_BYTES && SIM_PACKED_STREAM::opens(bits)))
        return take_packed(bits, n, width, msel, fault_clock);
    const uint64_t clocks = (s.bits + n) / width;
    // A stream at another width than MSEL selects, or one the fault cuts,
    // is refused at its first clock, or at the fault's.
    if (width_of_msel(msel) != width || (fault_clock != 0 && clocks >= fault_clock))
    {
        s.clocks = width_of_msel(msel) != width ? s.bits / width + 1 : fault_clock;
        s.flags = REFUSED;
        return;
    }
    // A word at a time, so a broken unit stops the device at its own clock.
    const uint64_t keep = std::min<uint64_t>(n, total - s.bits);
    for (uint64_t done = 0; done < keep;)
    {
        const uint64_t word = std::min<uint64_t>(32, keep - done);
        sim_bits::copy(stream(), size_t(s.bits), bits, size_t(done), size_t(word));
        s.bits += word;
        done += word;
        s.clocks = s.bits / width;
        if (CFG_STREAM::check(stream(), total, s.bits, m_setup.idcode, s.checked) != CFG_STREAM_INTACT)
        {
            s.flags = REFUSED;
            return;
        }
    }
    if (s.bits == total)
    {
        s.flags = DONE;
        s.design = (CFG_STREAM::design_word(stream(), total) >> tag_shift) & tag_mask;
        s.page = s.design == tag_test_page1 ? 1 : 0;
        ++s.configurations;
    }
}

// A compressed (or encrypted) stream is kept until it is whole, then
// unwrapped (an encrypted one with the key the DUT holds) and checked as the
// plain stream.
void SIM_PLTV_DUT::take_packed(const uint8_t* bits, size_t n, unsigned width, unsigned msel, uint64_t fault_clock)
{
    STATE& s = state();
    if (width_of_msel(msel) != width)
    {
        s.clocks = 1;
        s.flags = REFUSED;
        return;
    }
    // The fault cuts a compressed stream at its clock as it cuts a plain one.
    const uint64_t at = m_packing ? m_packed_at : 0;
    if (fault_clock != 0 && (at + n) / width >= fault_clock)
    {
        m_packing = false;
        s.clocks = fault_clock;
        s.flags = REFUSED;
        return;
    }
    if (!m_packing)
    {
        m_packed.start(bits, (m_setup.config_bits + 7) / 8);
        m_packing = true;
        m_packed_at = 0;
    }
    for (size_t done = 0; done < n && m_packed_at < m_packed.total_bits() && !m_packed.header_refused();)
    {
        const size_t piece = size_t(std::min<uint64_t>(n - done, m_packed.total_bits() - m_packed_at));
        m_packed.take(bits, done, piece, m_packed_at);
        m_packed_at += piece;
        done += piece;
    }
    s.clocks = m_packed_at / width;
    std::string error;
    if (m_packed.header_refused())
        s.flags = REFUSED;
    else if (m_packed.header_read() && m_packed_at == m_packed.total_bits())
    {
        m_packing = false;
        const uint64_t total = m_setup.config_bits;
        uint64_t checked = 0;
        if (!m_packed.unpack(stream(), m_key ? m_key->design_key() : std::vector<uint8_t>(), error) ||
            CFG_STREAM::check(stream(), total, total, m_setup.idcode, checked) != CFG_STREAM_INTACT)
        {
            s.flags = REFUSED;
            return;
        }
        s.bits = total;
        s.flags = DONE;
        s.design = (CFG_STREAM::design_word(stream(), total) >> tag_shift) & tag_mask;
        s.page = s.design == tag_test_page1 ? 1 : 0;
        ++s.configurations;
    }
}

bool SIM_PLTV_DUT::conf_done() const
{
    return state().flags & DONE;
}

bool SIM_PLTV_DUT::nstatus() const
{
    return !(state().flags & REFUSED);
}

uint64_t SIM_PLTV_DUT::clocks() const
{
    return state().clocks;
}

bool SIM_PLTV_DUT::runs_test_design() const
{
    return conf_done() && (state().design == tag_test_page0 || state().design == tag_test_page1);
}

uint64_t SIM_PLTV_DUT::usermode_word(unsigned selector, std::optional<uint32_t> design_idcode)
{
    if (!runs_test_design())
        return 0;
    switch (selector)
    {
    case 0:
        return text_word(state().page ? "CONST-1" : "CONST-0");
    case 1:
        return text_word("OSC");
    case 2:
        if (design_idcode)
            return *design_idcode;
        return m_setup.design_idcode ? m_setup.design_idcode : m_setup.idcode;
    case 3:
        state().page = 1;
        return 0;
    default:
        return 0;
    }
}

std::string SIM_PLTV_DUT::describe() const
{
    const STATE& s = state();
    if (s.flags & REFUSED)
        return "refused at clock " + std::to_string(s.clocks);
    if (s.flags & AWAITING)
        return "waiting for data (" + std::to_string(s.bits) + " bits)";
    if (!(s.flags & DONE))
        return "unconfigured";
    if (runs_test_design())
        return "test design, page " + std::to_string(s.page);
    static const char* const designs[] = {"a user's design", "the rig's factory image", "the rig's application image",
                                          "a loader design"};
    return s.design < 4 ? designs[s.design] : "design " + std::to_string(s.design);
}
