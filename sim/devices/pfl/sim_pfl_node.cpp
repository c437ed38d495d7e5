/*
 * Simulates a parallel flash loader as a debug-hub node: scans of its registers become read, write
 * and programming cycles on the CFI flashes behind it. on_instruction runs first and moves the
 * state machine, the on-chip compare and the block CRC on; data_register then picks the register
 * whose capture and update functions do the work. These functions share the state behind m_kept:
 * the grant, the selected flash, the address and the previous instruction. A host has to request
 * the grant through the information word first, as selected() gives no flash without it and cycles
 * are then dropped or read as 0. create builds a node from a board's JSON, and attach moves its
 * state into the store and lists the node for on_hub.
 */
#include "sim_pfl_node.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_loader_flashes.h"
#include "sim_state_store.h"
#include "sim_crc.h"

#include <algorithm>
#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("pfl", "a parallel flash loader with 1 to 16 CFI flashes behind it",
                                       &SIM_PFL_NODE::create);

constexpr size_t MAX_FLASHES = 16;

// Checks one flash object and fills config from it; absent keys take the defaults given here, so
// an empty object is a 16-bit flash of 0x4000000 / 0x20000 = 512 blocks. k counts from 0 and
// serves the message alone. After a failure config may be partly filled, so the caller must not
// use it.
bool read_flash(const nlohmann::json& entry, size_t k, CFI_FLASH_CONFIG& config, std::string& error)
{
    const std::string where = "flash " + std::to_string(k + 1) + ": ";
    // The comma operator assigns the message first and then makes false the returned value; the
    // other checks here use the same form.
    if (!entry.is_object())
        return error = where + "a flash must be an object", false;
    uint64_t width = 0, chips = 0, size = 0, block = 0, set = 0, maker = 0, device = 0, buffer = 0, boot = 0, upper = 0;
    if (!sim_json_number(entry, "width", 16, width, error) || !sim_json_number(entry, "chips", 1, chips, error) ||
        !sim_json_number(entry, "size", 0x4000000, size, error) ||
        !sim_json_number(entry, "block_size", 0x20000, block, error) ||
        !sim_json_number(entry, "command_set", 1, set, error) ||
        !sim_json_number(entry, "manufacturer", 0x89, maker, error) ||
        !sim_json_number(entry, "device", 0x227E, device, error) ||
        !sim_json_number(entry, "log2_buffer", 5, buffer, error) ||
        !sim_json_number(entry, "boot_flag", 2, boot, error) ||
        !sim_json_number(entry, "upper_device", 0, upper, error))
        return error = where + error, false;
    // The two chips lie side by side on the bus, so their widths add up: two of 16 bits make a
    // 32-bit bus, two of 32 bits are refused.
    if ((width != 8 && width != 16 && width != 32) || (chips != 1 && chips != 2) || width * chips > 32)
        return error = where + "\"width\" is 8, 16 or 32 and \"chips\" 1 or 2 on a bus of at most 32 bits", false;
    // The zero test must stay ahead of size % block, which would divide by zero. A block that
    // divides a nonzero size is no larger than it, so the 2 GB limit also keeps the 32-bit casts
    // below from losing bits.
    if (block == 0 || size == 0 || size % block != 0 || size > 0x80000000ull || block % 256 != 0)
        return error = where + "\"size\" must be a multiple of \"block_size\" (256 bytes and up) up to 2 GB", false;
    if (maker > 0xFFFF || device > 0xFFFF || upper > 0xFFFF)
        return error = where + "\"manufacturer\", \"device\" and \"upper_device\" are codes of 16 bits", false;
    if (set != 1 && set != 2 && set != 3 && set != 0x0200)
        return error = where + "\"command_set\" is 1, 2, 3 or 0x0200", false;
    config.chip_bytes = uint32_t(width / 8);
    config.chips = uint32_t(chips);
    config.block_size = uint32_t(block);
    config.block_count = uint32_t(size / block);
    config.command_set = uint32_t(set);
    config.manufacturer = uint16_t(maker);
    config.device = uint16_t(device);
    config.interface_code = width == 8 ? 0 : width == 16 ? 2 : 3;
    config.log2_buffer = uint32_t(buffer);
    config.boot_flag = uint8_t(boot);
    config.has_query = entry.value("has_query", true);
    config.dual_die = entry.value("dual_die", false);
    config.upper_fitted = entry.value("upper_fitted", true);
    config.upper_device = uint16_t(upper);
    config.timed = true;
    // With one chip these keys must be absent or hold their defaults (true and 0), so that a
    // board's author learns that a setting has no effect.
    if (chips == 1 && (!config.upper_fitted || upper != 0))
        return error = where + "\"upper_fitted\" and \"upper_device\" describe the second chip of \"chips\": 2", false;
    return true;
}

// A fresh flash of a board that gives it a seed holds these bytes instead of
// the erased state (a linear congruential sequence; 0 is no seed).
void fill_seeded(SIM_PERSISTENT_BYTES& bytes, uint32_t seed)
{
    // The same seed gives the same contents at each run, which makes a seeded board reproducible.
    uint32_t state = seed;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a sequence repeat after short
        // periods. The step comes before the first byte: seed 1 gives state 0x3C88596C and so byte
        // 0x3C.
        bytes[i] = uint8_t(state >> 24);
    }
}

// The loader's bus is that of its first flash.
unsigned bus_bits_of(const std::vector<std::unique_ptr<CFI_FLASH>>& flashes)
{
    // create refuses an empty list; the 16 covers a node constructed directly without flashes.
    return flashes.empty() ? 16 : 8 * flashes.front()->bus_bytes();
}

// The setup counts address bits in 16-bit words, the address register in bus words. To span the
// same bytes, 25 bits become 26 on an 8-bit bus and 24 on a 32-bit bus.
size_t address_bits_of(unsigned sixteen_bit_width, unsigned bus)
{
    return bus == 8 ? sixteen_bit_width + 1 : bus == 32 ? sixteen_bit_width - 1 : sixteen_bit_width;
}

}  // namespace

// Returns null with the reason in error when the entry is unusable. The identity gets its defaults
// before read_identity is called.
std::unique_ptr<SIM_HUB_NODE> SIM_PFL_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = NODE_ID;
    identity.version = 6;
    unsigned ir_width = 5;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    const std::string where = "node " + std::to_string(context.index + 1) + ": ";
    SETUP setup;
    // The default ~0 for count marks an absent \"flash_count\", so that an explicit 0 can still be
    // reported as 0.
    uint64_t bits = 0, option = 0, after = 0, count = 0;
    if (!sim_json_number(context.entry, "address_bits", 25, bits, error) ||
        !sim_json_number(context.entry, "option_address", 0, option, error) ||
        !sim_json_number(context.entry, "grant_after", 0, after, error) ||
        !sim_json_number(context.entry, "flash_count", ~0ull, count, error))
        return error = where + error, nullptr;
    // The limits are those of the information word's fields: address_bits - 19 has 4 bits there,
    // the option address 16 bits in units of 8192, and the flash count 4 bits.
    if (bits < 19 || bits > 34 || option % 8192 != 0 || option / 8192 > 0xFFFF || (count > 15 && count != ~0ull))
        return error = where + "\"address_bits\" is 19 to 34, \"option_address\" a multiple of 8192 below 512 MB, "
                               "\"flash_count\" 0 to 15",
               nullptr;
    setup.address_bits = unsigned(bits);
    setup.option_address = uint32_t(option);
    setup.grant_after = uint32_t(after);
    setup.flash_count = count == ~0ull ? SETUP::THE_FLASHES : unsigned(count);
    setup.never_granted = context.entry.value("never_granted", false);
    setup.no_crc = context.entry.value("no_crc", false);
    // An absent list becomes a null value, which fails the is_array test below. The conditional
    // yields a temporary, kept alive by the const reference until the function ends.
    const nlohmann::json& list = context.entry.contains("flashes") ? context.entry["flashes"] : nlohmann::json();
    if (!list.is_array() || list.empty() || list.size() > MAX_FLASHES)
        return error = where + "a parallel flash loader needs \"flashes\": a list of 1 to 16 flash objects", nullptr;
    std::vector<std::unique_ptr<CFI_FLASH>> flashes;
    for (size_t k = 0; k < list.size(); ++k)
    {
        CFI_FLASH_CONFIG config;
        if (!read_flash(list[k], k, config, error))
            return error = where + error, nullptr;
        flashes.push_back(std::make_unique<CFI_FLASH>(config));
        uint64_t seed = 0;
        if (!sim_json_number(list[k], "seed", 0, seed, error))
            return error = where + error, nullptr;
        if (seed != 0)
            fill_seeded(flashes.back()->contents(), uint32_t(seed));
    }
    return std::make_unique<SIM_PFL_NODE>(identity, setup, std::move(flashes));
}

// The register lengths are computed from the member m_flashes, since the parameter has been moved
// from by then; m_flashes must therefore be declared before the registers. The functions capture
// this, so a node must stay at its address. An empty {} stands for a capture or an update with
// nothing to do.
SIM_PFL_NODE::SIM_PFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, const SETUP& setup,
                           std::vector<std::unique_ptr<CFI_FLASH>> flashes)
    : SIM_HUB_NODE(identity, 5), m_setup(setup), m_flashes(std::move(flashes)),
      // The word's own length: on a chain of several devices the scan also
      // passes the bypass bits of the others through it.
      m_info([this] { return info_word(); }, [this](uint64_t value, size_t bits) { take_info(value, bits); },
             identity.version >= 6 ? 32 : 23),
      m_address({}, [this](uint64_t value, size_t) { m_kept->address = uint32_t(value); },
                address_bits_of(setup.address_bits, bus_bits_of(m_flashes))),
      m_data({}, [this](uint64_t value, size_t bits) { write_cycle(value, bits); }, bus_bits_of(m_flashes) + 1),
      m_read([this] { return read_word(); }, [this](uint64_t value, size_t) { compare_word(value); }),
      m_signature(
          [this] {
              // While a compare runs, the signature register shows the pass mask instead of a
              // signature.
              if (m_compare.active)
                  return uint64_t(m_compare.passed);
              // on_instruction leaves SIGNATURE itself out of previous_instruction, so this still
              // sees the instruction that came before it.
              return m_kept->previous_instruction == SECOND_SIGNATURE ? uint64_t(0xC3C3) : uint64_t(0xA5A5);
          },
          {}),
      m_crc([this] { return uint64_t(m_crc_value); }, {}),
      m_machine_config({}, [this](uint64_t value, size_t) { m_machine.configure(value); },
                       identity.version >= 8 ? 15 : identity.version >= 6 ? 13 : 12),
      m_machine_buffer({}, [this](uint64_t value, size_t) { m_machine.set_buffer_command(value); },
                       identity.version >= 6 ? 32 : 16),
      m_machine_address({}, [this](uint64_t value, size_t) { m_machine.set_address(uint32_t(value)); },
                        address_bits_of(setup.address_bits, bus_bits_of(m_flashes))),
      m_machine_fifo({},
                     [this](uint64_t value, size_t) {
                         // Without a grant or with a selection beyond the list the word is dropped
                         // and the state machine never sees it.
                         if (CFI_FLASH* flash = selected())
                             m_machine.take_word(*flash, value);
                     },
                     bus_bits_of(m_flashes) + 1),
      m_machine_commit({},
                       [this](uint64_t value, size_t) {
                           // Bit 0 of the scan is the go-ahead: shifting in a 0 leaves the buffer
                           // uncommitted.
                           if (CFI_FLASH* flash = selected(); flash != nullptr && (value & 1) != 0)
                               m_machine.commit_buffer(*flash);
                       },
                       1),
      m_machine_status(
          [this] {
              CFI_FLASH* flash = selected();
              return flash != nullptr ? m_machine.status(*flash) : uint64_t(0);
          },
          {})
{
}

// The programming state machine's instructions.
void SIM_PFL_NODE::machine_instruction(uint64_t instruction)
{
    // Null while no flash is reachable. The steps that merely change the machine's own state still
    // run then; the unlock cycles, which drive the flash, do not.
    CFI_FLASH* flash = selected();
    switch (instruction)
    {
    case 31: m_machine.reset(); break;
    case 15: m_machine.leave(); break;
    case 1: m_machine.start(); break;
    case 3:
    case 4:
    case 14:
        // The instruction's number goes along, so that the machine can tell the three cycles
        // apart.
        if (flash != nullptr)
            m_machine.unlock_cycle(*flash, unsigned(instruction));
        break;
    case 6: m_machine.open_buffer(); break;
    case 10:
    {
        // pfl_fifo_full k: the first k status phases of the run show FULL.
        const std::optional<uint64_t> full = fault_number("pfl_fifo_full");
        // The count grows with forced phases alone and stops at the switch's value: with 2, phases
        // one and two show FULL and the third shows the real status.
        const bool forced = full && m_forced_full_phases < *full;
        m_forced_full_phases += forced ? 1 : 0;
        m_machine.begin_status(forced);
        break;
    }
    default: break;
    }
}

// On-chip compare: 28 twice starts it; under 18 each word shifted in is
// compared with the one the read captured; 29 ends a block (its bit of
// the pass mask set when every word matched); 28 then shows the mask.
void SIM_PFL_NODE::compare_instruction(uint64_t instruction)
{
    // This needs m_last_instruction, as previous_instruction skips SIGNATURE. A further 28
    // straight after a 28 restarts the compare and clears the mask, so the mask is to be read by a
    // single 28 after a 29.
    if (instruction == SIGNATURE && m_last_instruction == SIGNATURE)
        m_compare = COMPARE{true, 0, 0, true};
    else if (instruction == CRC_RESULT && m_compare.active)
    {
        // The mask has 16 bits; later blocks are still counted but leave no mark. If blocks 0 and
        // 2 match and block 1 does not, the mask ends as 5.
        if (m_compare.block_ok && m_compare.block < 16)
            m_compare.passed = uint16_t(m_compare.passed | 1u << m_compare.block);
        ++m_compare.block;
        m_compare.block_ok = true;
    }
    else if (instruction == INFO || instruction == SECOND_SIGNATURE || instruction == 31 || instruction == 1)
        m_compare.active = false;
    // Set last, since the test for two 28s in a row above needs the old value.
    m_last_instruction = instruction;
}

// Runs at the update of the read register, after read_word has captured the flash's word into
// m_last_read in the same scan. A single mismatch spoils the block until the next 29.
void SIM_PFL_NODE::compare_word(uint64_t shifted_in)
{
    CFI_FLASH* flash = selected();
    if (!m_compare.active || flash == nullptr)
        return;
    // Bit 0 of the shifted word is no data: the bus word starts at bit 1, as in the value
    // read_word returns. A 16-bit bus gives the mask 0xFFFF.
    const uint64_t mask = (uint64_t(1) << (8 * flash->bus_bytes())) - 1;
    if (((shifted_in >> 1) & mask) != m_last_read)
        m_compare.block_ok = false;
}

// Once the host has called this, on_instruction no longer reads the switches itself and relies on
// being told of changes.
void SIM_PFL_NODE::on_faults()
{
    m_faults_told = true;
    apply_faults();
}

// The order matters: the faults are set before the state machine can drive the flash, and the CRC
// test below reads previous_instruction before it is overwritten.
void SIM_PFL_NODE::on_instruction(uint64_t instruction)
{
    if (!m_faults_told)
        apply_faults();
    machine_instruction(instruction);
    compare_instruction(instruction);
    // After a read (18), 28 or 30 starts the block's CRC; 29 shows it.
    if ((instruction == SIGNATURE || instruction == SLOW_CRC) && m_kept->previous_instruction == READ)
    {
        // The CRC is taken at once, from the address as the preceding reads left it and from the
        // flash's present contents. The idle count noted below merely decides whether 29 may show
        // it.
        m_crc_value = block_crc();
        m_crc_started = true;
        m_crc_idle_from = idle_clocks();
    }
    // The IP reads the block in 4096 clocks at least: asked sooner, the
    // register holds no CRC.
    if (instruction == CRC_RESULT && (!m_crc_started || idle_clocks() - m_crc_idle_from < CRC_CLOCKS))
        m_crc_value = 0;
    // Another instruction between the start and 29 abandons the CRC, and 29 then shows 0. An early
    // 29 also overwrites the value, so waiting and asking again still gives 0 until a new start.
    if (instruction != SIGNATURE && instruction != SLOW_CRC && instruction != CRC_RESULT)
        m_crc_started = false;
    // Leaving SIGNATURE out means that a second 28 after a read still finds READ here and starts
    // the CRC and its wait again.
    if (instruction != SIGNATURE)
        m_kept->previous_instruction = uint32_t(instruction);
    m_instruction = instruction;
}

uint16_t SIM_PFL_NODE::crc16_xmodem(const uint8_t* bytes, size_t n)
{
    return sim_crc16_xmodem(bytes, n);
}

// The 2048 bytes the flash reads from the address register's word on.
uint16_t SIM_PFL_NODE::block_crc() const
{
    CFI_FLASH* flash = selected();
    if (flash == nullptr)
        return 0;
    // The address register counts bus words: 0x400 on a 16-bit bus is byte 0x800. The 64-bit
    // product cannot overflow.
    const uint64_t at = uint64_t(m_kept->address) * flash->bus_bytes();
    uint8_t block[CRC_BLOCK_BYTES];
    // A block that would run past the flash's end is not read and does not wrap as read_word does;
    // the CRC is then that of 2048 zero bytes.
    std::fill(std::begin(block), std::end(block), uint8_t(0));
    if (at + CRC_BLOCK_BYTES <= flash->size())
        flash->read(uint32_t(at), block, CRC_BLOCK_BYTES);
    return crc16_xmodem(block, CRC_BLOCK_BYTES);
}

bool SIM_PFL_NODE::on_idle_count(const uint64_t* clocks)
{
    // Keeps the pointer, not the count, so the caller's counter must stay valid for as long as the
    // node uses it.
    m_idle_clocks = clocks;
    return true;
}

bool SIM_PFL_NODE::on_clock(const uint64_t* microseconds)
{
    // All flashes follow the clock, not just the selected one, so an erase can finish while the
    // host works on another flash.
    for (const std::unique_ptr<CFI_FLASH>& flash : m_flashes)
        flash->follow_clock(microseconds);
    return true;
}

std::vector<SIM_FAULT_SWITCH> SIM_PFL_NODE::fault_switches() const
{
    // The names must match those read in apply_faults and machine_instruction; a switch renamed in
    // one place alone would have no effect.
    return {{"pfl_erase_twice", "block VALUE (1: the first) behind the parallel loader erases at the second attempt"},
            {"pfl_never_erases", "block VALUE (1: the first) behind the parallel loader never erases"},
            {"pfl_program_error", "programming bus word VALUE (1: the first) behind the parallel loader fails"},
            {"pfl_never_ready", "a program or erase of the flash behind the parallel loader never ends"},
            {"pfl_fifo_full", "the first VALUE status phases of the parallel loader's state machine show FULL",
             sim_fault_number_up_to(UINT64_MAX)},
            {"pfl_buffer_overflow", "the write buffer of the flash behind the parallel loader holds half its query's"}};
}

// The switches, read when the host says they changed, else afresh at every
// instruction, so that a switch set between runs takes effect.
void SIM_PFL_NODE::apply_faults()
{
    // Blocks and words count from 1, as a switch of value 0 is off.
    auto counted = [this](const char* name) -> std::optional<uint32_t> {
        // Turns a count from 1 into an index from 0: value 1 gives block 0, while an absent switch
        // or 0 gives no value.
        const std::optional<uint64_t> value = fault_number(name);
        return value && *value != 0 ? std::optional<uint32_t>(uint32_t(*value - 1)) : std::nullopt;
    };
    // Starts from an empty set at each call, so a switch that has been turned off disappears from
    // the flashes too.
    CFI_FLASH_FAULTS faults;
    faults.erase_twice_block = counted("pfl_erase_twice");
    faults.never_erases_block = counted("pfl_never_erases");
    faults.program_error_word = counted("pfl_program_error");
    faults.never_ready = fault("pfl_never_ready") != nullptr;
    faults.small_buffer = fault("pfl_buffer_overflow") != nullptr;
    // Each flash gets the same faults, so block 1 means the first block of every flash, not of the
    // whole list.
    for (const std::unique_ptr<CFI_FLASH>& flash : m_flashes)
        flash->set_faults(faults);
}

void SIM_PFL_NODE::scan_words(uint64_t instruction, const uint64_t* in, uint64_t* out, size_t count, size_t n,
                         SIM_SCAN_GAPS& gaps, SIM_DATA_REGISTER& bypass)
{
    // The register is looked up once for the whole batch, which is right because nothing but the
    // instruction decides it.
    SIM_DATA_REGISTER* reg = data_register(instruction);
    (reg != nullptr ? *reg : bypass).scan_words(in, out, count, n, gaps);
}

// Null sends the scan to the bypass register. SECOND_SIGNATURE has no case: its sole effect is on
// what the next SIGNATURE shows.
SIM_DATA_REGISTER* SIM_PFL_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case INFO: return &m_info;
    case ADDRESS: return &m_address;
    case FLASH_DATA: return &m_data;
    case READ: return &m_read;
    case SIGNATURE: return &m_signature;
    case SLOW_CRC: return &m_crc;
    case CRC_RESULT: return &m_crc;
    case 13: return &m_machine_config;
    case 12: return &m_machine_buffer;
    case 11: return &m_machine_address;
    case 5: return &m_machine_fifo;
    case 8:
    case 9: return &m_machine_commit;
    case 10: return &m_machine_status;
    default: return nullptr;
    }
}

// Builds what the host captures; bits 0 and 1 stay clear, as they are the request bits of
// take_info. Example: 25 address bits (extra 6), option address 0x20000 (16 units), one flash and
// the grant give 0x4 + 0x30 + 0x400 + 0x800000 = 0x800434 in the 32-bit word.
uint64_t SIM_PFL_NODE::info_word() const
{
    const unsigned extra = m_setup.address_bits - 19;
    uint64_t word = uint64_t(m_kept->granted ? 1 : 0) << 2;
    word |= uint64_t(extra & 7) << 3;
    word |= uint64_t((m_setup.option_address / 8192) & 0xFFFF) << 6;
    // The field at bit 3 holds three bits of extra; its fourth bit went to bit 22. 34 address bits
    // give extra 15: 7 at bit 3 and a 1 here.
    word |= uint64_t(extra >= 8 ? 1 : 0) << 22;
    if (info_bits() == 32)
    {
        const unsigned count =
            m_setup.flash_count != SETUP::THE_FLASHES ? m_setup.flash_count : unsigned(m_flashes.size());
        word |= uint64_t(count & 0xF) << 23;
        word |= uint64_t(m_setup.no_crc ? 1 : 0) << 31;
    }
    return word;
}

void SIM_PFL_NODE::take_info(uint64_t value, size_t bits)
{
    if (bits < info_bits())
        return;  // a short scan leaves the word's bits where they were
    // The word written has another layout than the word read: bits 27-31 select the flash here.
    // 0x08000001 selects the second flash and requests the grant in one scan.
    if (info_bits() == 32)
        m_kept->selected = uint32_t((value >> 27) & 0x1F);
    // Tested before the request, so a word with both bits set restarts the design and leaves it
    // without the grant.
    if ((value & 2) != 0)
    {
        // The IP pulls the FPGA's nCONFIG: the design restarts without the grant.
        ++m_kept->reconfigurations;
        m_kept->granted = 0;
        m_kept->polls = 0;
        return;
    }
    // The grant holds until the design restarts; a word without the request
    // (a flash selection) leaves it.
    if ((value & 1) == 0)
        return;
    // The count is compared before it grows: grant_after 0 grants at the first request, 2 at the
    // third. With never_granted the requests are not counted.
    if (!m_setup.never_granted && m_kept->polls++ >= m_setup.grant_after)
        m_kept->granted = 1;
}

// The gate for flash access: null without the grant or for a number beyond the list, and callers
// must test for it. The node keeps ownership of the flash.
CFI_FLASH* SIM_PFL_NODE::selected() const
{
    if (!m_kept->granted || m_kept->selected >= m_flashes.size())
        return nullptr;
    return m_flashes[m_kept->selected].get();
}

uint64_t SIM_PFL_NODE::read_word()
{
    CFI_FLASH* flash = selected();
    if (flash == nullptr)
        return 0;
    const uint32_t bus = flash->bus_bytes();
    unsigned char bytes[4] = {};
    // The flash's address lines wrap: past its end a read (of the status,
    // say, that ignores the address) reaches its first words again.
    const uint64_t at = uint64_t(m_kept->address) * bus % flash->size();
    // The address moves on at each capture, even when the flash then refuses the read, so a stream
    // of scans reads consecutive words.
    ++m_kept->address;
    if (!flash->read(uint32_t(at), bytes, bus))
        return 0;
    // The lowest byte address goes into the lowest bits, and the result is shifted up past bit 0:
    // bytes 0x34 0x12 make 0x1234 and the register shows 0x2468.
    uint64_t word = 0;
    for (uint32_t b = 0; b < bus; ++b)
        word |= uint64_t(bytes[b]) << (8 * b);
    m_last_read = word;
    return word << 1;
}

void SIM_PFL_NODE::write_cycle(uint64_t value, size_t bits)
{
    CFI_FLASH* flash = selected();
    if (flash == nullptr)
        return;
    const uint32_t bus = flash->bus_bytes();
    if (bits < 1 + 8 * size_t(bus))
        return;  // a cycle narrower than the bus drives no data lines
    // Computed before the increment below, as this word belongs at the old address. 0x2469 writes
    // 0x1234 and keeps the address; 0x2468 writes the same and moves on.
    const uint64_t at = uint64_t(m_kept->address) * bus;
    // A word of a stream (bit 0 clear) moves the address on for the next.
    if ((value & 1) == 0)
        ++m_kept->address;
    // Writes do not wrap as reads do: a cycle past the end is dropped, though a stream has already
    // moved the address on.
    if (at + bus > flash->size())
        return;
    unsigned char bytes[4] = {};
    for (uint32_t b = 0; b < bus; ++b)
        bytes[b] = static_cast<unsigned char>(value >> (1 + 8 * b));
    flash->write(uint32_t(at), bytes, bus);
}

void SIM_PFL_NODE::on_reset()
{
    // The address, the selection and the reconfiguration count survive a reset; the host has to
    // request the grant again before it reaches a flash.
    m_kept->granted = 0;
    m_kept->polls = 0;
}

namespace {

// The loaders attached in this process, by their store and state prefix.
struct ATTACHED_LOADER
{
    const SIM_STATE_STORE* store;
    std::string prefix;
    // Not owned: the node's destructor removes its entry, so the pointer is valid while it is
    // listed.
    SIM_PFL_NODE* node;
};

// Never destroyed: boards held by static owners destroy their nodes at exit.
std::vector<ATTACHED_LOADER>& attached_loaders()
{
    static std::vector<ATTACHED_LOADER>* const loaders = new std::vector<ATTACHED_LOADER>;
    return *loaders;
}

}  // namespace

SIM_PFL_NODE::~SIM_PFL_NODE()
{
    std::vector<ATTACHED_LOADER>& loaders = attached_loaders();
    // Without this, on_hub could return a node that no longer exists. A node that was never
    // attached finds no entry and the list stays as it is.
    loaders.erase(std::remove_if(loaders.begin(), loaders.end(),
                                 [this](const ATTACHED_LOADER& loader) { return loader.node == this; }),
                  loaders.end());
}

// Finds the first loader attached under this hub in this very store, compared by address. index is
// set only when a node is found.
SIM_PFL_NODE* SIM_PFL_NODE::on_hub(const SIM_STATE_STORE& store, const std::string& hub_prefix, unsigned& index)
{
    const std::string nodes = hub_prefix + ".node";
    for (const ATTACHED_LOADER& loader : attached_loaders())
        if (loader.store == &store && loader.prefix.compare(0, nodes.size(), nodes) == 0)
        {
            // Prefixes count nodes from 1 and index from 0: with hub prefix \"hub\", \"hub.node3\"
            // gives 2. The prefix must have a number after \".node\", as std::stoul throws without
            // one.
            index = unsigned(std::stoul(loader.prefix.substr(nodes.size()))) - 1;
            return loader.node;
        }
    return nullptr;
}

bool SIM_PFL_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // On failure m_kept is null, and as the other methods use it unchecked, the node must not be
    // used after attach returns false.
    m_kept = sim_attach_loader_state<KEPT>(store, prefix, m_flashes);
    if (m_kept)
        attached_loaders().push_back({&store, prefix, this});
    return m_kept != nullptr;
}

void SIM_PFL_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    lines.emplace_back("flash interface", granted() ? "granted" : "released");
    lines.emplace_back("reconfigurations", std::to_string(m_kept->reconfigurations));
    sim_describe_loader_flashes(m_flashes, lines);
}
