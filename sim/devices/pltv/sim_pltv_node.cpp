/*
 * Simulates a hub node: create() checks a board-file entry and builds the node, and scans then
 * drive it through on_instruction() for immediate effects and data_register() for the register to
 * shift. Most settings are words in one array, m_kept, which starts in m_local and moves to the
 * board's state in attach(), so callbacks must read it through the pointer each time. Register
 * updates write their word first and then run a callback that acts on the DUTs. dut() picks the
 * one DUT that status, count, stream and user-mode reads refer to. Supply changes are noticed only
 * when the node looks, at an instruction load or an active-serial MSEL update.
 */
#include "sim_pltv_node.h"
#include "sim_pltv_supplies.h"

#include "cfg_stream.h"
#include "sim_pfl_node.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_model_registry.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

SIM_HUB_NODE_REGISTRATION registration("pltv",
                                       "the board-test rig's IP: slot card kinds, DUT slot control and configuration",
                                       &SIM_PLTV_NODE::create);

const unsigned rig_ip_id = 15;
const unsigned least_ir_width = 8;
const unsigned dut_card = 12;
const uint64_t usermode_idle_clocks = 256;
// Every even bit of the 48 is set. The code compares the whole word, so a pattern with only some
// of these bits counts as on, and so does 0.
const uint64_t power_off_bits = 0x555555555555ull;
// The DUT's stream lives in the board's state: 32 MB at most.
const uint64_t max_config_bits = uint64_t(1) << 28;

std::string hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// The context counts nodes from 0, while messages count them from 1.
std::string node_error(const SIM_HUB_NODE_CONTEXT& context, const std::string& text)
{
    return "node " + std::to_string(context.index + 1) + ": " + text;
}

// A DUT card of the board file: {"card": 12, "dut": NAME, "idcode": ..., "config_bits": ...}.
bool read_dut_card(const SIM_HUB_NODE_CONTEXT& context, const nlohmann::json& entry, SIM_PLTV_NODE::SLOT& slot,
                   std::string& error)
{
    uint64_t card = dut_card, idcode = 0, bits = 32768, design_idcode = 0;
    SIM_PLTV_DUT::SETUP setup;
    setup.name = entry.value("dut", std::string());
    setup.jtag_board = entry.value("jtag_board", std::string());
    if (!setup.jtag_board.empty() && !SIM_STATE_STORE::plain_name(setup.jtag_board))
        return error = node_error(context, "a DUT card's \"jtag_board\" is a board's plain name"), false;
    // The lookup only supplies a default IDCODE. For a name it does not find the default is 0,
    // which the range check below refuses, so such a card must give its own "idcode".
    const std::optional<SIM_DEVICE_DESCRIPTION> described = SIM_MODEL_REGISTRY::instance().describe(setup.name);
    if (!sim_json_number(entry, "card", dut_card, card, error) ||
        !sim_json_number(entry, "idcode", described ? described->idcode : 0, idcode, error) ||
        !sim_json_number(entry, "config_bits", bits, bits, error) ||
        !sim_json_number(entry, "design_idcode", 0, design_idcode, error))
        return error = node_error(context, error), false;
    // The ranges are checked on the 64-bit values, before the casts below. An IDCODE of
    // 0x100000001 would otherwise be cut to 1 unnoticed. A design IDCODE of 0 is allowed, being
    // the default.
    if (card < 12 || card > 14 || setup.name.empty() || idcode == 0 || idcode > 0xFFFFFFFF || bits < 256 ||
        bits > max_config_bits || design_idcode > 0xFFFFFFFF)
        return error = node_error(context, "a DUT card needs a kind of 12 to 14, a \"dut\" with its IDCODE and "
                                           "256 to 2^28 \"config_bits\""),
               false;
    setup.idcode = uint32_t(idcode);
    setup.config_bits = bits;
    setup.design_idcode = uint32_t(design_idcode);
    slot.card = unsigned(card);
    // The DUT is held by a shared pointer because SLOT is copied along with BEHAVIOUR, in the
    // constructor and again in behaviour(). All copies must refer to the same DUT.
    slot.dut = std::make_shared<SIM_PLTV_DUT>(setup);
    if (!slot.dut->read_key_storage(entry, error))
        return error = node_error(context, error), false;
    return true;
}

bool read_slots(const SIM_HUB_NODE_CONTEXT& context, std::array<SIM_PLTV_NODE::SLOT, 4>& slots, std::string& error)
{
    // Without the key the slots keep their defaults: card kind 15 and no DUT.
    const auto found = context.entry.find("slots");
    if (found == context.entry.end())
        return true;
    if (!found->is_array() || found->size() != 4)
        return error = node_error(context, "\"slots\" needs four cards"), false;
    for (size_t k = 0; k < 4; ++k)
    {
        const nlohmann::json& card = (*found)[k];
        // Only the object form creates a DUT. A plain 12 shows as kind 12 in SLOT_INFO, but the
        // slot has nothing to configure.
        if (card.is_object())
        {
            if (!read_dut_card(context, card, slots[k], error))
                return false;
            continue;
        }
        // The limit of 15 matches the four bits a slot gets in SLOT_INFO. Negative numbers,
        // fractions and strings are refused too.
        if (!card.is_number_unsigned() || card.get<unsigned>() > 15)
            return error = node_error(context, "a slot's card kind is 0 to 15"), false;
        slots[k].card = card.get<unsigned>();
    }
    return true;
}

// "flash_pages": the byte addresses of page 0 and page 1 in the flash card.
bool read_flash_pages(const SIM_HUB_NODE_CONTEXT& context, std::array<uint64_t, 2>& pages, std::string& error)
{
    const auto found = context.entry.find("flash_pages");
    if (found == context.entry.end())
        return true;
    // The flag also ends the loop, so a value that is not an array of two is never indexed. Each
    // element is wrapped in a small object because sim_json_number() looks a number up by its key.
    bool read = found->is_array() && found->size() == 2;
    for (size_t k = 0; read && k < 2; ++k)
        read = sim_json_number(nlohmann::json{{"page", (*found)[k]}}, "page", 0, pages[k], error);
    if (!read)
        error = node_error(context, "\"flash_pages\" gives the byte addresses of page 0 and page 1");
    return read;
}

}  // namespace

// On any refusal the result is null and the error text says why. The node is built only after the
// whole entry was read, so its constructor needs no checks of its own.
std::unique_ptr<SIM_HUB_NODE> SIM_PLTV_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = rig_ip_id;
    identity.version = 16;
    unsigned ir_width = least_ir_width;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    if (ir_width < least_ir_width)
    {
        error = node_error(context, "the rig IP needs an \"ir_width\" of at least 8");
        return nullptr;
    }
    SIM_PLTV_NODE::BEHAVIOUR behaviour;
    if (!read_slots(context, behaviour.slots, error))
        return nullptr;
    const std::string nstatus = context.entry.value("nstatus", std::string("pulse"));
    if (nstatus == "stuck_high")
        behaviour.nstatus = SIM_PLTV_NODE::NSTATUS_STUCK_HIGH;
    else if (nstatus == "stuck_low")
        behaviour.nstatus = SIM_PLTV_NODE::NSTATUS_STUCK_LOW;
    else if (nstatus != "pulse")
    {
        error = node_error(context, "\"nstatus\" is pulse, stuck_high or stuck_low");
        return nullptr;
    }
    const std::string conf_done = context.entry.value("conf_done", std::string("follows"));
    if (conf_done != "follows" && conf_done != "never")
    {
        error = node_error(context, "\"conf_done\" is follows or never");
        return nullptr;
    }
    behaviour.conf_done_never = conf_done == "never";
    uint64_t pof_error = 0;
    // For the first two keys 0 means the fault is off, which is why it is the default. For
    // "pof_error" any value but 0 counts as set.
    if (!sim_json_number(context.entry, "conf_done_at_read", 0, behaviour.conf_done_at_read, error) ||
        !sim_json_number(context.entry, "nstatus_low_at_clock", 0, behaviour.nstatus_low_at_clock, error) ||
        !sim_json_number(context.entry, "pof_error", 0, pof_error, error))
        return nullptr;
    behaviour.pof_error = pof_error != 0;
    if (!read_flash_pages(context, behaviour.flash_pages, error))
        return nullptr;
    return std::make_unique<SIM_PLTV_NODE>(identity, ir_width, behaviour);
}

// The configuration port of one data width: every bit shifted in goes to the
// DUT; a scan of 32 bits through the x32 port is the preload word too.
class SIM_PLTV_NODE::DATA_PORT : public SIM_DATA_REGISTER
{
public:
    DATA_PORT(SIM_PLTV_NODE& node, unsigned width) : m_node(node), m_width(width) {}
    void capture() override
    {
        // Clearing the last bit makes the first bit shifted out of a scan 0. The window may keep
        // old bits, since it is read only after exactly 32 new ones have replaced them.
        m_count = 0;
        m_last = false;
    }
    void shift(const uint8_t* in, uint8_t* out, size_t n) override
    {
        if (n == 0)
            return;
        // The bits go to the DUT as they are shifted, not at Update-DR, so a stream may come in
        // pieces of any size.
        m_node.stream(m_width, in, n);
        const unsigned tail = unsigned(std::min<size_t>(n, 32));
        // The window holds the latest 32 bits with the oldest at bit 0. A piece of 8 bits moves
        // the old content down by 8 and lands in bits 24 to 31, so after four such pieces the
        // first one is in bits 0 to 7.
        m_window = (tail == 32 ? 0 : m_window >> tail) | sim_bits::to_value(in, n - tail, tail) << (32 - tail);
        m_count += n;
        // The output is the input one bit late, across calls as well: after a capture, 1, 0, 1
        // gives 0, 1, 0, and the last 1 comes first in the next call. The input is read again
        // after the output is written, so the two buffers must not overlap.
        sim_bits::set(out, 0, m_last);
        sim_bits::copy(out, 1, in, 0, n - 1);
        m_last = sim_bits::get(in, n - 1);
    }
    bool next_out() const override { return m_last; }
    void update() override
    {
        // The count covers the whole scan since its capture. A longer configuration stream through
        // the same port therefore leaves the preload word alone.
        if (m_width == 32 && m_count == 32)
            m_node.m_kept[KEPT_PRELOAD] = m_window & 0xFFFFFFFF;
    }
    size_t length() const override { return 0; }

private:
    SIM_PLTV_NODE& m_node;
    unsigned m_width;
    uint64_t m_count = 0;
    uint64_t m_window = 0;
    bool m_last = false;
};

// Makes a register that captures a kept word and stores it back on update. The optional callback
// runs after the store, so it finds the new value in m_kept and gets the old one as its argument.
SIM_SHIFT_REGISTER SIM_PLTV_NODE::kept_register(size_t length, KEPT place, std::function<void(uint64_t)> updated)
{
    return SIM_SHIFT_REGISTER(
        length, capture_of(unsigned(length), [this, place] { return m_kept[place]; }),
        [this, length, place, updated](const SIM_BIT_BUFFER& bits) {
            const uint64_t before = m_kept[place];
            m_kept[place] = sim_bits::to_value(bits.data(), 0, unsigned(length));
            if (updated)
                updated(before);
        });
}

// The value function runs at each capture, not when the register is made. A function with side
// effects, such as status(), therefore acts once for each capture.
SIM_SHIFT_REGISTER::CAPTURE SIM_PLTV_NODE::capture_of(unsigned length, std::function<uint64_t()> value)
{
    return [length, value](SIM_BIT_BUFFER& bits) { sim_bits::from_value(bits.data(), 0, value(), length); };
}

// The members are built in the order the class declares them: m_local must come before m_kept,
// which points into it. Until attach() succeeds the node works on these zeroed words.
SIM_PLTV_NODE::SIM_PLTV_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const BEHAVIOUR& behaviour)
    : SIM_HUB_NODE(identity, ir_width),
      m_behaviour(behaviour),
      m_factory_version(identity.version),
      m_local(KEPT_COUNT, 0),
      m_kept(m_local.data()),
      m_slot_info(16, capture_of(16,
                                 [this] {
                                     // Slot k fills bits 4k to 4k + 3: cards 12, 7, 13 and 15 give
                                     // 0xFD7C.
                                     uint64_t value = 0;
                                     for (unsigned k = 0; k < 4; ++k)
                                         value |= uint64_t(m_behaviour.slots[k].card) << (4 * k);
                                     return value;
                                 })),
      m_config_status(2, capture_of(2, [this] { return status(); })),
      m_data_count(32, capture_of(32,
                                  [this] {
                                      const SIM_PLTV_DUT* target = dut();
                                      const uint64_t clocks = target ? target->clocks() : 0;
                                      // The "this->" is needed here, as the constructor's
                                      // parameter of the same name hides the method.
                                      return clocks ? clocks : this->behaviour().nstatus_low_at_clock;
                                  })),
      m_usermode_data(64, capture_of(64, [this] { return usermode_data(); })),
      m_pof_error(1, capture_of(1, [this] { return pof_error() ? 1 : 0; })),
      m_active_dut(kept_register(15, KEPT_ACTIVE_DUT, [this](uint64_t) { publish_dut_chain(); })),
      m_config_dut_index(kept_register(8, KEPT_CONFIG_DUT_INDEX)),
      m_msel(kept_register(6, KEPT_MSEL, [this](uint64_t) { msel_updated(); })),
      m_clock_ratio(kept_register(5, KEPT_CLOCK_RATIO)),
      m_usermode_select(kept_register(4, KEPT_USERMODE_SELECT)),
      m_power(kept_register(48, KEPT_POWER, [this](uint64_t) { power_updated(); })),
      m_pfl_control(kept_register(16, KEPT_PFL_CONTROL, [this](uint64_t before) { pfl_updated(before); }))
{
    // The order must match DATA_X1 to DATA_X32, because data_register() finds a port by its
    // distance from DATA_X1.
    const unsigned widths[4] = {1, 8, 16, 32};
    for (unsigned k = 0; k < 4; ++k)
        m_data_ports[k] = std::make_unique<DATA_PORT>(*this, widths[k]);
}

// Defined here, where DATA_PORT is a complete type, as the unique pointers need it to delete the
// ports.
SIM_PLTV_NODE::~SIM_PLTV_NODE() = default;

void SIM_PLTV_NODE::on_instruction(uint64_t instruction)
{
    // Comes first so that a DUT whose rail went off has lost its configuration before the
    // instruction, or a scan after it, deals with that DUT.
    apply_supplies();
    switch (instruction)
    {
    case IDLE:
        ++m_kept[KEPT_IDLE_LOADS];
        break;
    case RECONFIGURE_DUT:
        m_kept[KEPT_NCONFIG_PULLED] = 1;
        // Unlike dut(), which takes one slot, this reaches every selected slot that has a DUT: an
        // index of 5 restarts slots 0 and 2. Bits 4 to 7 of the index select nothing.
        for (unsigned k = 0; k < 4; ++k)
            if ((m_kept[KEPT_CONFIG_DUT_INDEX] >> k & 1) && m_behaviour.slots[k].dut)
                m_behaviour.slots[k].dut->reconfigure();
        break;
    case USERMODE_DATA:
        // on_idle() counts clocks under whichever instruction is loaded, so the count starts again
        // here and only clocks after this load make the design answer.
        m_kept[KEPT_USERMODE_IDLE] = 0;
        break;
    case REMOTE_UPDATE:
        remote_update();
        break;
    default:
        break;
    }
}

void SIM_PLTV_NODE::on_reset()
{
    // What outlives a new configuration: counts, and a rig IP that a power
    // cycle alone brings back.
    for (unsigned place = 0; place < KEPT_COUNT; ++place)
        if (place != KEPT_IDLE_LOADS && place != KEPT_STATUS_READS && place != KEPT_RIG_IP_MISSING &&
            place != KEPT_UPDATES)
            m_kept[place] = 0;
    set_version(m_factory_version);
    // The words were cleared directly, past the registers' update callbacks, so the now empty
    // chain has to be published by hand.
    publish_dut_chain();
}

namespace {

}  // namespace

// The names must equal the strings that fault() and fault_number() are asked for elsewhere in this
// class. An entry's last function, where there is one, decides which values are accepted.
std::vector<SIM_FAULT_SWITCH> SIM_PLTV_NODE::fault_switches() const
{
    return {{"no_application_image",
             "the rig's remote update finds no application image: POF_ERROR reads 1 (VALUE \"silent\": 0)"},
            {"foreign_image", "the rig's remote update starts an image whose rig IP has version 18"},
            {"rig_ip_after_powercycle", "after a remote update the rig IP answers only once the board's power cycled"},
            {"fail_from_update", "from the VALUE-th remote update (from 0) on the rig IP is missing for good",
             sim_fault_number_up_to(UINT64_MAX)},
            {"nstatus", "the DUT's nSTATUS as the rig reads it: stuck_high, stuck_low (or pulse, as configured)",
             [](const std::string& value) { return value == "stuck_high" || value == "stuck_low" || value == "pulse"; }},
            {"conf_done", "never: the DUT's CONF_DONE never rises", [](const std::string& value) { return value == "never"; }},
            {"design_idcode", "the IDCODE the DUT's test design reports instead of its own",
             sim_fault_number_up_to(UINT32_MAX)},
            {"conf_done_at_read", "CONF_DONE reads high from the VALUE-th status read on",
             sim_fault_number_up_to(UINT64_MAX)},
            {"nstatus_low_at_clock", "the DUT refuses its configuration stream (nSTATUS low) at clock VALUE, plain or "
                                     "compressed",
             sim_fault_number_up_to(UINT64_MAX)}};
}

// The board file's behaviour with the fault switches laid over it, so each
// configuration fault can be switched as the board runs.
SIM_PLTV_NODE::BEHAVIOUR SIM_PLTV_NODE::behaviour() const
{
    BEHAVIOUR now = m_behaviour;
    // A switch replaces the board file's setting even when it is milder: "pulse" lifts a
    // configured stuck_high. In the same way a number of 0 below turns a configured fault off.
    if (const std::string* nstatus = fault("nstatus"))
        now.nstatus = *nstatus == "stuck_high"  ? NSTATUS_STUCK_HIGH
                      : *nstatus == "stuck_low" ? NSTATUS_STUCK_LOW
                                                : NSTATUS_PULSE;
    if (const std::string* conf_done = fault("conf_done"))
        now.conf_done_never = *conf_done == "never";
    if (const std::optional<uint64_t> read = fault_number("conf_done_at_read"))
        now.conf_done_at_read = *read;
    if (const std::optional<uint64_t> clock = fault_number("nstatus_low_at_clock"))
        now.nstatus_low_at_clock = *clock;
    return now;
}

void SIM_PLTV_NODE::remote_update()
{
    uint64_t& image = m_kept[KEPT_APPLICATION_IMAGE];
    const std::optional<uint64_t> fail_from = fault_number("fail_from_update");
    // The count is compared before it goes up, and moves only while the switch is set. From a
    // count of 0 with VALUE 2, the first two updates pass and the third marks the rig IP missing
    // for good.
    if (fail_from && m_kept[KEPT_UPDATES]++ >= *fail_from)
        m_kept[KEPT_RIG_IP_MISSING] = 2;
    // From any image but the factory one, the foreign image included, an update leads back to the
    // factory image.
    if (image != FACTORY_IMAGE)
        image = FACTORY_IMAGE;
    else if (!fault("no_application_image"))
    {
        image = fault("foreign_image") ? FOREIGN_IMAGE : APPLICATION_IMAGE;
        // Only a 0 becomes 1, so a rig IP already missing for good (2) is not turned into one that
        // a power cycle brings back.
        if (fault("rig_ip_after_powercycle") && m_kept[KEPT_RIG_IP_MISSING] == 0)
            m_kept[KEPT_RIG_IP_MISSING] = 1;
    }
    refresh();
}

bool SIM_PLTV_NODE::pof_error() const
{
    const std::string* no_image = fault("no_application_image");
    // The switch counts as soon as it is set, whether or not an update was tried. With "silent"
    // the board file's value still shows.
    return m_behaviour.pof_error || (no_image && *no_image != "silent");
}

void SIM_PLTV_NODE::refresh()
{
    // The image's number is the distance from the factory version: with 16, the application image
    // gives 17 and the foreign one 18.
    set_version(unsigned(m_factory_version + m_kept[KEPT_APPLICATION_IMAGE]));
}

bool SIM_PLTV_NODE::rig_ip_missing() const
{
    return m_kept[KEPT_RIG_IP_MISSING] != 0;
}

void SIM_PLTV_NODE::power_cycled()
{
    // on_reset() keeps this word, so it is cleared here. Only a 1 is cleared; a 2 outlasts power
    // cycles.
    if (m_kept[KEPT_RIG_IP_MISSING] == 1)
        m_kept[KEPT_RIG_IP_MISSING] = 0;
    on_reset();
}

void SIM_PLTV_NODE::on_idle(uint64_t clocks)
{
    m_kept[KEPT_USERMODE_IDLE] += clocks;
}

void SIM_PLTV_NODE::apply_supplies()
{
    if (!m_store)
        return;
    SIM_PLTV_SUPPLIES supplies;
    supplies.load(*m_store);
    for (unsigned k = 0; k < 4; ++k)
    {
        // slot_rail() counts rails from 1, the array from 0.
        const SIM_PLTV_SUPPLIES::RAIL& rail = supplies.rails[SIM_PLTV_SUPPLIES::slot_rail(k) - 1];
        uint64_t& seen = m_kept[KEPT_SUPPLY_OFFS + k];
        // Comparing the count of switch-offs also catches a rail that went off and on again
        // between two looks: with 1 seen and 2 now, the DUT loses its configuration once, although
        // the rail is on. While the rail stays off, every look repeats the power-off.
        if ((rail.offs != seen || !rail.on) && m_behaviour.slots[k].dut)
            m_behaviour.slots[k].dut->power_off();
        seen = rail.offs;
    }
}

SIM_PLTV_DUT* SIM_PLTV_NODE::dut() const
{
    // The first choice that names a slot is final, even if that slot has no DUT. With an index of
    // 2 and a flash card in slot 1 the result is null, and neither the chain nor the other slots
    // are tried. Callers must handle null.
    const uint64_t configured = m_kept[KEPT_CONFIG_DUT_INDEX] & 0xF;
    for (unsigned k = 0; k < 4; ++k)
        if (configured >> k & 1)
            return m_behaviour.slots[k].dut.get();
    const std::vector<unsigned> chain = dut_chain();
    if (!chain.empty())
        return m_behaviour.slots[chain.front()].dut.get();
    for (const SLOT& slot : m_behaviour.slots)
        if (slot.dut)
            return slot.dut.get();
    return nullptr;
}

// Bit 0 nSTATUS, bit 1 CONF_DONE, at a status read; a pulled nCONFIG shows
// as nSTATUS low at the next read, then nSTATUS rises again.
uint64_t SIM_PLTV_NODE::status()
{
    // Counted before it is compared, so reads are numbered from 1 and a "conf_done_at_read" of 1
    // already holds for the first read.
    const uint64_t read = ++m_kept[KEPT_STATUS_READS];
    const SIM_PLTV_DUT* target = dut();
    const BEHAVIOUR now = behaviour();
    // With no DUT to ask, nSTATUS reads high unless it is stuck low.
    bool nstatus = now.nstatus != NSTATUS_STUCK_LOW && (!target || target->nstatus());
    if (now.nstatus == NSTATUS_PULSE && m_kept[KEPT_NCONFIG_PULLED])
        nstatus = false;
    if (now.nstatus == NSTATUS_STUCK_HIGH)
        nstatus = true;
    // Cleared in every mode, so a pulse hidden by a stuck level does not show up at a later read.
    m_kept[KEPT_NCONFIG_PULLED] = 0;
    bool conf_done = (target && target->conf_done()) || (now.conf_done_at_read != 0 && read >= now.conf_done_at_read);
    // Tested last, so "never" wins over both the DUT and "conf_done_at_read".
    if (now.conf_done_never)
        conf_done = false;
    return (nstatus ? 1 : 0) | (conf_done ? 2 : 0);
}

// The design answers once it had its Run-Test/Idle clocks.
uint64_t SIM_PLTV_NODE::usermode_data()
{
    SIM_PLTV_DUT* target = dut();
    // With 255 clocks the word is still 0; the 256th makes it readable.
    if (!target || m_kept[KEPT_USERMODE_IDLE] < usermode_idle_clocks)
        return 0;
    const std::optional<uint64_t> wrong = fault_number("design_idcode");
    return target->usermode_word(unsigned(m_kept[KEPT_USERMODE_SELECT]),
                                 wrong && *wrong <= 0xFFFFFFFF ? std::optional<uint32_t>(uint32_t(*wrong)) : std::nullopt);
}

void SIM_PLTV_NODE::stream(unsigned width, const uint8_t* bits, size_t n)
{
    SIM_PLTV_DUT* target = dut();
    // Bits that arrive while the power word says off are dropped. The MSEL value is the one kept
    // at this moment, so the rig has to set it before it streams.
    if (target && m_kept[KEPT_POWER] != power_off_bits)
        target->take(bits, n, width, unsigned(m_kept[KEPT_MSEL]), behaviour().nstatus_low_at_clock);
}

// The rig drives the MSEL pins of a DUT that powers up: at active serial it
// configures from its own flash.
void SIM_PLTV_NODE::msel_updated()
{
    SIM_PLTV_DUT* target = dut();
    if (!target || m_kept[KEPT_MSEL] != SIM_PLTV_DUT::ACTIVE_SERIAL_MSEL || m_kept[KEPT_POWER] == power_off_bits)
        return;
    // Takes note of an earlier rail switch-off before the DUT configures itself. Left for the next
    // instruction load, it would wipe the configuration just made.
    apply_supplies();
    target->power_up_from_serial_flash();
}

void SIM_PLTV_NODE::power_updated()
{
    // Only the exact off pattern acts, and it reaches the DUTs of all slots, not just the selected
    // one. Switching on again needs no action here, as stream() reads the word itself.
    if (m_kept[KEPT_POWER] != power_off_bits)
        return;
    for (const SLOT& slot : m_behaviour.slots)
        if (slot.dut)
            slot.dut->power_off();
}

void SIM_PLTV_NODE::pfl_updated(uint64_t before)
{
    SIM_PLTV_DUT* target = dut();
    const uint64_t value = m_kept[KEPT_PFL_CONTROL];
    if (!target)
        return;
    // Clearing needs the step from 0 to 1, which is why the old value is passed in: a 1 written
    // after 20 does nothing. The values 20 and 36 start a configuration at each update, whatever
    // came before.
    if (before == 0 && value == 1)
        target->power_off();
    else if (value == 20 || value == 36)
        configure_from_flash_card(*target, value == 36 ? 1 : 0);
}

void SIM_PLTV_NODE::configure_from_flash_card(SIM_PLTV_DUT& target, unsigned page)
{
    // Done before any check, so each early return below leaves the DUT waiting for data rather
    // than with its old configuration.
    target.reconfigure();
    unsigned index = 0;
    SIM_PFL_NODE* loader = m_store ? SIM_PFL_NODE::on_hub(*m_store, m_hub_prefix, index) : nullptr;
    uint64_t image_bits = 0;
    const uint8_t* image = configured_image(image_bits);
    // The loader counts only if the rig's present image includes it: the image's design word must
    // have the bit at the loader's hub index set, so index 2 needs bit 2.
    if (!loader || loader->flash_count() == 0 || !image || !(CFG_STREAM::design_word(image, image_bits) >> index & 1))
        return;
    SIM_PERSISTENT_BYTES& flash = loader->flash(0).contents();
    const uint64_t start = m_behaviour.flash_pages[page];
    // Also keeps the subtraction below from wrapping when a page address lies beyond the flash.
    if (start >= flash.size())
        return;
    // Hands over everything from the page's start to the end of the flash, as the page's length is
    // not known here: a page at 0x10000 in a flash of 0x20000 bytes gives 524288 bits. Width 16,
    // MSEL 4 and no refusal clock are fixed, so the kept MSEL word and "nstatus_low_at_clock" play
    // no part.
    target.take(flash.data() + start, size_t(flash.size() - start) * 8, 16, 4, 0);
}

SIM_DATA_REGISTER* SIM_PLTV_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case SLOT_INFO:
        return &m_slot_info;
    case ACTIVE_DUT:
        return &m_active_dut;
    case CONFIG_DUT_INDEX:
        return &m_config_dut_index;
    case CONFIG_STATUS:
        return &m_config_status;
    case DATA_X1:
    case DATA_X8:
    case DATA_X16:
    case DATA_X32:
        // Relies on the four instructions being consecutive, 6 to 9: DATA_X16 is 8 and gives port
        // 2.
        return m_data_ports[instruction - DATA_X1].get();
    case MSEL:
        return &m_msel;
    case CLOCK_RATIO:
        return &m_clock_ratio;
    case CONFIG_DATA_COUNT:
        return &m_data_count;
    case USERMODE_SELECT:
        return &m_usermode_select;
    case USERMODE_DATA:
        return &m_usermode_data;
    case POWER:
        return &m_power;
    case PFL_CONTROL:
        return &m_pfl_control;
    case POF_ERROR:
        return &m_pof_error;
    default:
        return nullptr;
    }
}

std::vector<unsigned> SIM_PLTV_NODE::dut_chain() const
{
    const uint64_t make_up = m_kept[KEPT_ACTIVE_DUT];
    std::vector<unsigned> chain;
    // Going by position gives the chain order: a word of 0xA puts slot 0 at 2 and slot 1 at 1, so
    // the result is 1, 0. Position 0 means not connected, and 5 to 7 are ignored. Gaps close up,
    // slots sharing a position follow in slot order, and a slot is listed even without a DUT.
    for (unsigned position = 1; position <= 4; ++position)
        for (unsigned k = 0; k < 4; ++k)
            if ((make_up >> (3 * k) & 7) == position)
                chain.push_back(k);
    return chain;
}

void SIM_PLTV_NODE::publish_dut_chain()
{
    if (!m_store)
        return;
    std::string text;
    for (unsigned slot : dut_chain())
        text += (text.empty() ? "" : " ") + std::to_string(slot);
    // An empty chain is written too, as a bare line end, so that a disconnected chain replaces the
    // one published before.
    m_store->write_text("dut_chain", text + "\n");
}

bool SIM_PLTV_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    uint8_t* region = store.region(prefix, KEPT_COUNT * sizeof(uint64_t),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    // From here on the words are shared through the store. What m_local held is not carried over,
    // so attach() belongs before the first scan.
    m_kept = reinterpret_cast<uint64_t*>(region);
    m_store = &store;
    // Cuts the prefix at its last ".node": "hub0.node1" becomes "hub0", under which
    // configure_from_flash_card() looks for the loader. A prefix without it is kept whole.
    m_hub_prefix = prefix.substr(0, prefix.rfind(".node"));
    // The stored words may name another image than the factory one, so the version has to be
    // worked out again.
    refresh();
    for (unsigned k = 0; k < 4; ++k)
    {
        SIM_PLTV_DUT* dut = m_behaviour.slots[k].dut.get();
        if (dut && !dut->attach(store, prefix + "-slot" + std::to_string(k)))
            return false;
        // The DUT cable's board keeps slot k's device under "s<k>-<name>"
        // (sim_board.h), in the state folder beside this board's.
        if (dut && !dut->setup().jtag_board.empty() && store.persistent())
            dut->set_jtag_side((std::filesystem::path(store.folder()).parent_path() / dut->setup().jtag_board).string(),
                               "s" + std::to_string(k) + "-" + dut->setup().name);
    }
    return true;
}

// Reads the words without going through status() or apply_supplies(), so looking at the state
// neither counts as a status read nor takes a DUT's configuration away.
void SIM_PLTV_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    std::string slots, chain;
    for (const SLOT& slot : m_behaviour.slots)
        slots += (slots.empty() ? "" : " ") + std::to_string(slot.card);
    for (unsigned slot : dut_chain())
        chain += (chain.empty() ? "slot " : ", slot ") + std::to_string(slot);
    lines.emplace_back("slots", slots);
    lines.emplace_back("active dut", hex(m_kept[KEPT_ACTIVE_DUT]));
    lines.emplace_back("dut chain", chain.empty() ? "none" : chain);
    lines.emplace_back("config dut index", hex(m_kept[KEPT_CONFIG_DUT_INDEX]));
    lines.emplace_back("preload", hex(m_kept[KEPT_PRELOAD]));
    lines.emplace_back("power", hex(m_kept[KEPT_POWER]) + (m_kept[KEPT_POWER] == power_off_bits ? " (off)" : " (on)"));
    lines.emplace_back("msel", std::to_string(m_kept[KEPT_MSEL]));
    lines.emplace_back("clock ratio", std::to_string(m_kept[KEPT_CLOCK_RATIO]));
    const char* images[3] = {"factory", "application", "foreign"};
    // The remainder keeps the index inside the three names, whatever the stored word holds.
    lines.emplace_back("rig image", images[m_kept[KEPT_APPLICATION_IMAGE] % 3]);
    lines.emplace_back("rig ip", m_kept[KEPT_RIG_IP_MISSING] == 0   ? "answering"
                                 : m_kept[KEPT_RIG_IP_MISSING] == 1 ? "missing until a power cycle"
                                                                     : "missing");
    lines.emplace_back("idle loads", std::to_string(m_kept[KEPT_IDLE_LOADS]));
    lines.emplace_back("status reads", std::to_string(m_kept[KEPT_STATUS_READS]));
    SIM_PLTV_SUPPLIES supplies;
    if (m_store)
        supplies.load(*m_store);
    for (unsigned k = 0; k < 4; ++k)
    {
        const SIM_PLTV_SUPPLIES::RAIL& rail = supplies.rails[SIM_PLTV_SUPPLIES::slot_rail(k) - 1];
        lines.emplace_back("slot " + std::to_string(k) + " supply", rail.on ? rail.volts + " V" : "off");
        if (m_behaviour.slots[k].dut)
            lines.emplace_back("slot " + std::to_string(k) + " configurations",
                               std::to_string(m_behaviour.slots[k].dut->configurations()));
    }
    for (unsigned k = 0; k < 4; ++k)
        if (m_behaviour.slots[k].dut)
            lines.emplace_back("slot " + std::to_string(k) + " dut",
                               m_behaviour.slots[k].dut->setup().name + ", " + m_behaviour.slots[k].dut->describe());
}
