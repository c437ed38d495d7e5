/*
 * Simulates a flash loader node that passes JTAG scans on to several SPI flashes side by side. An
 * instruction first updates the kept state in on_instruction(); data_register() then picks the
 * register to scan, and that register's callbacks do the flash work. Apart from the instructions
 * themselves, access needs a grant, which REQUEST gives and RELEASE or a reset takes away. Page
 * transfers collect chunks until a whole page for all flashes can be read, compared or programmed.
 * Data is bit-reversed between the scan side and the flash side, and page bytes are interleaved
 * across the flashes. attach() must come first, since nearly everything reads m_kept.
 */
#include "sim_qpfl_node.h"

#include "sim_json.h"
#include "sim_loader_flashes.h"
#include "sim_state_store.h"
#include "spi_nor_board_config.h"
#include "sim_crc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

SIM_HUB_NODE_REGISTRATION registration("qpfl", "a quad-SPI flash loader with 1 to 31 serial flashes side by side",
                                       &SIM_QPFL_NODE::create);

constexpr uint64_t INITIATE_CONFIGURATION = 0, READ_PATH = 1, LOAD_COMMAND = 2, EXECUTE = 3, EXECUTE_16 = 4,
                   EXECUTE_ADDRESS_32 = 5, PAGE_START = 8, COMPARE_START = 9, REQUEST = 16, EXECUTE_8 = 19,
                   EXECUTE_ADDRESS_24 = 20, IDENTIFY = 21, PAGE_CONTINUE = 24, COMPARE_STATUS = 25, PIN_LEVEL = 250,
                   RELEASE = 255;

// Value bits after the opcode and answer bits of an execute code.
void execute_widths(uint64_t code, size_t& value_bits, size_t& answer_bits)
{
    // EXECUTE_16 sends 16 bits and answers 16, EXECUTE_ADDRESS_24 sends 24 and answers none,
    // IDENTIFY sends none and answers 40, and plain EXECUTE has neither.
    value_bits = code == EXECUTE_16 ? 16 : code == EXECUTE_8 ? 8 : code == EXECUTE_ADDRESS_32 ? 32
                 : code == EXECUTE_ADDRESS_24                  ? 24
                                                               : 0;
    answer_bits = code == IDENTIFY ? 40 : value_bits <= 16 ? value_bits : 0;
}

// Decides how execute() treats an opcode: one listed here is sent alone and its answer captured,
// while any other goes out with its value bits and gives no answer.
bool is_read_opcode(uint8_t opcode)
{
    switch (opcode)
    {
    case 0x05: case 0x70: case 0x35: case 0x3F: case 0x15: case 0x85: case 0x65: case 0xB5: case 0x9F: return true;
    default: return false;
    }
}

bool read_flashes(const nlohmann::json& entry, std::vector<std::unique_ptr<SPI_NOR_FLASH>>& flashes,
                  std::string& error)
{
    uint64_t count = 1;
    if (!sim_json_number(entry, "device_count", 1, count, error))
        return false;
    // The count must fit the five-bit field that ir_capture() reports.
    if (count == 0 || count > SIM_QPFL_NODE::MAX_FLASHES)
        return error = "\"device_count\" is 1 to 31", false;
    SPI_NOR_CONFIG part, second;
    if (!spi_nor_config_from_json(entry.value("flash", nlohmann::json::object()), part, error))
        return false;
    // Without "second_flash" the second flash is like the first.
    second = part;
    if (entry.contains("second_flash") && !spi_nor_config_from_json(entry["second_flash"], second, error))
        return false;
    // Just index 1 uses the second configuration; a third or later flash takes the first one
    // again.
    for (uint64_t k = 0; k < count; ++k)
        flashes.push_back(std::make_unique<SPI_NOR_FLASH>(k == 1 ? second : part));
    return true;
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_QPFL_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    const std::string where = "node " + std::to_string(context.index + 1) + ": ";
    SETUP setup;
    // A missing key reads as false; any value that is not a boolean is refused rather than
    // converted.
    for (auto [key, flag] : {std::pair<const char*, bool*>{"never_granted", &setup.never_granted},
                             {"multi_io", &setup.multi_io},
                             {"status_bit0", &setup.status_bit0}})
    {
        const nlohmann::json value = context.entry.value(key, nlohmann::json(false));
        if (!value.is_boolean())
            return error = where + "\"" + key + "\" is true or false", nullptr;
        *flag = value.get<bool>();
    }
    const nlohmann::json old_id = context.entry.value("old_node_id", nlohmann::json(false));
    if (!old_id.is_boolean())
        return error = where + "\"old_node_id\" is true or false", nullptr;
    SIM_HUB_NODE_IDENTITY identity;
    // Set before read_identity() runs, so that call receives the chosen ID in the identity it is
    // given.
    identity.id = old_id.get<bool>() ? OLD_NODE_ID : NODE_ID;
    unsigned ir_width = 8;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    std::vector<std::unique_ptr<SPI_NOR_FLASH>> flashes;
    // The messages from read_flashes() do not name the node, so its number is put in front here.
    if (!read_flashes(context.entry, flashes, error))
        return error = where + error, nullptr;
    return std::make_unique<SIM_QPFL_NODE>(identity, setup, std::move(flashes));
}

// The callbacks that take a changeable buffer fill a register before it is shifted out; those with
// a const buffer use what was shifted in. They reach m_kept through this when they run, so
// building the node before attach() is fine, but scanning it is not. Execution happens while
// filling the register, so the same scan that triggers a command carries its answer out.
SIM_QPFL_NODE::SIM_QPFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, const SETUP& setup,
                             std::vector<std::unique_ptr<SPI_NOR_FLASH>> flashes)
    : SIM_HUB_NODE(identity, 8), m_setup(setup), m_flashes(std::move(flashes)),
      m_read_path(2, {}, [this](const SIM_BIT_BUFFER& bits) { m_kept->read_path = unsigned(sim_bits::to_value(bits.data(), 0, 2)); }),
      m_command(COMMAND_BITS, {},
                [this](const SIM_BIT_BUFFER& bits) {
                    // The word is kept as two 32-bit halves, which execute() joins again; loading
                    // it sends nothing to the flashes.
                    const uint64_t word = sim_bits::to_value(bits.data(), 0, COMMAND_BITS);
                    m_kept->word_low = uint32_t(word);
                    m_kept->word_high = uint32_t(word >> 32);
                }),
      m_execute(COMMAND_BITS, [this](SIM_BIT_BUFFER& bits) { execute(m_instruction, bits); }),
      m_chunk(CHUNK_BITS, [this](SIM_BIT_BUFFER& bits) { give_chunk(bits); },
              [this](const SIM_BIT_BUFFER& bits) { take_chunk(bits); }),
      m_compare(1,
                [this](SIM_BIT_BUFFER& bits) {
                    // Reading the result is itself counted, whether the comparison held or not.
                    ++m_kept->compare_statuses;
                    bits.set(0, m_kept->compare_ok != 0);
                }),
      m_pin(5, {}, [this](const SIM_BIT_BUFFER& bits) { pin_clock(uint8_t(sim_bits::to_value(bits.data(), 0, 5))); })
{
}

std::vector<SIM_FAULT_SWITCH> SIM_QPFL_NODE::fault_switches() const
{
    return {{"qpfl_never_granted", "the quad-SPI flash loader never grants the flash interface"},
            {"qpfl_flash_busy", "a write never ends in this flash behind the quad-SPI loader (1: the first)",
             sim_fault_number_up_to(UINT64_MAX)},
            {"qpfl_flipped_bit", "reads of the quad-SPI loader's first flash show this bit flipped (byte * 8 + bit)",
             sim_fault_number_up_to(UINT64_MAX)}};
}

// The switches over the board file's values, read afresh at every
// instruction so that a switch set between runs takes effect.
void SIM_QPFL_NODE::apply_faults()
{
    m_refusing = m_setup.never_granted || fault("qpfl_never_granted") != nullptr;
    const std::optional<uint64_t> busy = fault_number("qpfl_flash_busy");
    for (size_t k = 0; k < m_flashes.size(); ++k)
    {
        // Starts from a clean set each time, so a switch that was turned off also clears its fault
        // in the flash.
        SPI_NOR_FAULTS faults;
        // Flashes are numbered from 1 here: a value of 2 stalls index 1, and 0 stalls none.
        faults.busy_forever = busy && *busy == k + 1;
        if (k == 0)
            faults.flipped_bit = fault_number("qpfl_flipped_bit");
        m_flashes[k]->set_flash_faults(faults);
    }
}

void SIM_QPFL_NODE::on_instruction(uint64_t instruction)
{
    // Must come before the switch below, because REQUEST depends on m_refusing.
    apply_faults();
    m_instruction = instruction;
    switch (instruction)
    {
    case REQUEST:
        // Repeating REQUEST while granted leaves the count alone.
        if (!granted())
            m_kept->compare_statuses = 0;  // counted from each new grant
        // A refused REQUEST also ends a grant that was still held.
        m_kept->granted = m_refusing ? 0 : 1;
        break;
    case RELEASE: m_kept->granted = 0; break;
    case INITIATE_CONFIGURATION: ++m_kept->configurations; break;
    // Starts as a pass; take_chunk() clears it at the first mismatch and nothing there sets it
    // again, so one bad byte fails the whole run of pages.
    case COMPARE_START: m_kept->compare_ok = 1; break;
    // PAGE_CONTINUE has no case here on purpose of the transfer: what PAGE_START began must go on
    // growing.
    case PAGE_START: start_transfer(); break;
    default: break;
    }
}

uint64_t SIM_QPFL_NODE::ir_capture(uint64_t) const
{
    // The flash count sits in bits 1 to 5. Four flashes, granted and with multi_io, give 0x08 +
    // 0x80 + 0x40 = 0xC8.
    uint64_t status = uint64_t(m_flashes.size() & 0x1F) << 1;
    status |= m_kept->granted ? 0x80 : 0;
    status |= m_setup.multi_io ? 0x40 : 0;
    status |= m_setup.status_bit0 ? 0x01 : 0;
    return status;
}

SIM_DATA_REGISTER* SIM_QPFL_NODE::data_register(uint64_t instruction)
{
    // Without a grant no register is offered, so the callbacks that touch the flashes cannot run.
    if (!granted() && instruction != REQUEST)
        return nullptr;
    switch (instruction)
    {
    case READ_PATH: return &m_read_path;
    case LOAD_COMMAND: return &m_command;
    case EXECUTE: case EXECUTE_16: case EXECUTE_ADDRESS_32: case EXECUTE_8: case EXECUTE_ADDRESS_24: case IDENTIFY:
        return &m_execute;
    // Both instructions share one register; give_chunk() tells them apart by m_instruction.
    case PAGE_START: case PAGE_CONTINUE: return &m_chunk;
    case COMPARE_STATUS: return &m_compare;
    case PIN_LEVEL: return &m_pin;
    default: return nullptr;
    }
}

// The read path's flash: 2 the first, 1 the second (the first when there is none).
SPI_NOR_FLASH& SIM_QPFL_NODE::answering() const
{
    // The values 0 and 3 also lead to the first flash.
    return *m_flashes[m_kept->read_path == 1 && m_flashes.size() > 1 ? 1 : 0];
}

// The command word goes to every flash in shift order; a read opcode's
// answer comes from the read path's flash.
void SIM_QPFL_NODE::execute(uint64_t code, SIM_BIT_BUFFER& capture)
{
    size_t value_bits = 0, answer_bits = 0;
    execute_widths(code, value_bits, answer_bits);
    const uint64_t word = uint64_t(m_kept->word_low) | uint64_t(m_kept->word_high) << 32;
    std::vector<uint8_t> send;
    // The lowest byte is the opcode and goes first. The scan side holds each byte with its first
    // bit lowest, so a low byte of 0x60 reaches the flash as opcode 0x06.
    for (size_t b = 0; b < 1 + value_bits / 8; ++b)
        send.push_back(sim_reverse_bits(uint8_t(word >> (8 * b))));
    const bool read = is_read_opcode(send[0]);
    if (!read)
        answer_bits = 0;
    std::vector<uint8_t> answer, other;
    // All flashes get the command, so their states move together; the answers of those not
    // selected end up in a scratch buffer.
    for (const std::unique_ptr<SPI_NOR_FLASH>& flash : m_flashes)
        flash->transfer(read ? std::vector<uint8_t>(1, send[0]) : send, flash.get() == &answering() ? answer : other,
                        answer_bits / 8);
    // The answer begins at bit 9, highest bit of each byte first: an answer byte of 0x81 sets
    // capture bits 9 and 16.
    for (size_t i = 0; i < answer_bits; ++i)
        capture.set(9 + i, ((answer[i / 8] >> (7 - i % 8)) & 1) != 0);
}

void SIM_QPFL_NODE::start_transfer()
{
    // Clears everything that belongs to one page. The comparison result is left alone, so it can
    // cover several pages.
    m_transfer.clear();
    m_read_back.clear();
    m_captures = 0;
    m_programmed = false;
    m_kept->transfer_scans = 0;
}

size_t SIM_QPFL_NODE::address_bytes(uint8_t opcode) const
{
    // The address length follows the opcode or the mode of the first flash, which speaks for all
    // of them.
    return opcode == 0x12 || opcode == 0x13 || m_flashes.front()->four_byte_mode() ? 4 : 3;
}

void SIM_QPFL_NODE::take_chunk(const SIM_BIT_BUFFER& bits)
{
    ++m_kept->transfer_scans;
    // Remembers where this chunk starts, so that the comparison below covers new bytes alone.
    const size_t first = m_transfer.size();
    for (size_t b = 0; b < CHUNK_BYTES; ++b)
        m_transfer.push_back(uint8_t(sim_bits::to_value(bits.data(), 8 * b, 8)));
    // Taken from the start of the whole transfer, not of this chunk, so later chunks see the same
    // opcode.
    const uint8_t opcode = sim_reverse_bits(m_transfer[0]);
    const size_t head = 1 + address_bytes(opcode);
    // One opcode, its address and a page for each flash: with three address bytes and four
    // flashes, 4 + 4 * PAGE_BYTES bytes.
    const size_t total = head + PAGE_BYTES * m_flashes.size();
    if (opcode == 0x03 || opcode == 0x13)
    {
        // The flashes are read once, at the first chunk, which therefore has to hold the opcode
        // and the whole address.
        if (m_read_back.empty())
            read_page();
        // Skips the opcode and address and ignores filler after the last page byte. Both buffers
        // use the same offsets, so the indexes match directly.
        for (size_t i = std::max(first, head); i < std::min(m_transfer.size(), total); ++i)
            if (m_transfer[i] != m_read_back[i])
                m_kept->compare_ok = 0;
    }
    else if ((opcode == 0x02 || opcode == 0x12) && !m_programmed && m_transfer.size() >= total)
        program_page();
}

// Capture k of a read gives chunk k of the transfer, one bit late.
void SIM_QPFL_NODE::give_chunk(SIM_BIT_BUFFER& bits)
{
    // The capture under PAGE_START comes before any address is known, so it gives nothing; the
    // first PAGE_CONTINUE then gives chunk 0.
    if (m_instruction != PAGE_CONTINUE || m_read_back.empty())
        return;
    const size_t first = CHUNK_BYTES * m_captures++;
    // Writing from bit 1 makes the one-bit delay. The last chunk may be short, and captures past
    // the end leave the register as it is.
    if (first < m_read_back.size())
        sim_bits::copy(bits.data(), 1, m_read_back.data() + first, 0,
                       8 * std::min(CHUNK_BYTES, m_read_back.size() - first));
}

void SIM_QPFL_NODE::read_page()
{
    const uint8_t opcode = sim_reverse_bits(m_transfer[0]);
    const size_t head = 1 + address_bytes(opcode);
    std::vector<uint8_t> command;
    for (size_t b = 0; b < head; ++b)
        command.push_back(sim_reverse_bits(m_transfer[b]));
    // The opcode and address are echoed in front of the data, so that read-back offsets equal
    // transfer offsets.
    m_read_back.assign(m_transfer.begin(), m_transfer.begin() + head);
    m_read_back.resize(head + PAGE_BYTES * m_flashes.size());
    for (size_t f = 0; f < m_flashes.size(); ++f)
    {
        std::vector<uint8_t> page;
        m_flashes[f]->transfer(command, page, PAGE_BYTES);
        // Interleaves the pages: with two flashes and a 4-byte head, bytes 4 and 5 are byte 0 of
        // the first and second flash, and byte 6 is byte 1 of the first.
        for (size_t i = 0; i < PAGE_BYTES; ++i)
            m_read_back[head + i * m_flashes.size() + f] = sim_reverse_bits(page[i]);
    }
}

void SIM_QPFL_NODE::program_page()
{
    // Keeps further chunks of the same transfer from programming the page again.
    m_programmed = true;
    const uint8_t opcode = sim_reverse_bits(m_transfer[0]);
    const size_t head = 1 + address_bytes(opcode);
    for (size_t f = 0; f < m_flashes.size(); ++f)
    {
        std::vector<uint8_t> send;
        for (size_t b = 0; b < head; ++b)
            send.push_back(sim_reverse_bits(m_transfer[b]));
        // Undoes the interleaving of read_page(): flash f takes every byte whose offset past the
        // head is f modulo the number of flashes.
        for (size_t i = 0; i < PAGE_BYTES; ++i)
            send.push_back(sim_reverse_bits(m_transfer[head + i * m_flashes.size() + f]));
        std::vector<uint8_t> none;
        m_flashes[f]->transfer(send, none, 0);
    }
}

// One clock of every flash on its own lanes.
void SIM_QPFL_NODE::pin_clock(uint8_t symbol)
{
    // This symbol ends a command: the bytes collected so far go to the flashes with more than one
    // lane, and collecting starts over. With nothing collected no command is sent.
    if (symbol == 0x1F)
    {
        for (const std::unique_ptr<SPI_NOR_FLASH>& flash : m_flashes)
            if (!m_pin_bytes.empty() && flash->lanes() > 1)
                flash->wide_command(m_pin_bytes);
        m_pin_bytes.clear();
        m_pin_bits = 0;
        return;
    }
    // The first flash's lane count sets how symbols are split for all flashes.
    const unsigned lanes = m_flashes.front()->lanes();
    if (lanes == 1)
        return;
    // The highest lane holds the earliest bit. On four lanes, symbols 0xA and then 0x5 build the
    // byte 0xA5.
    for (unsigned i = lanes; i-- > 0;)
    {
        if (m_pin_bits % 8 == 0)
            m_pin_bytes.push_back(0);
        // With two lanes the data sits in symbol bits 3 and 2 instead of 1 and 0.
        const unsigned bit = lanes == 4 ? i : i + 2;
        if ((symbol >> bit) & 1)
            m_pin_bytes.back() |= uint8_t(0x80 >> (m_pin_bits % 8));
        ++m_pin_bits;
    }
}

void SIM_QPFL_NODE::on_time(uint64_t microseconds)
{
    for (const std::unique_ptr<SPI_NOR_FLASH>& flash : m_flashes)
        flash->elapse(microseconds);
}

void SIM_QPFL_NODE::on_reset()
{
    // A reset drops just the grant; the command word, the counts and the comparison result stay.
    m_kept->granted = 0;
}

bool SIM_QPFL_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // m_kept points into the store's state from here on, so the node must not be used when this
    // fails.
    m_kept = sim_attach_loader_state<KEPT>(store, prefix, m_flashes);
    return m_kept != nullptr;
}

void SIM_QPFL_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    lines.emplace_back("flash interface", granted() ? "granted" : "released");
    lines.emplace_back("configurations", std::to_string(m_kept->configurations));
    lines.emplace_back("last transfer scans", std::to_string(m_kept->transfer_scans));
    lines.emplace_back("compare statuses", std::to_string(m_kept->compare_statuses));
    sim_describe_loader_flashes(m_flashes, lines);
    for (size_t k = 0; k < m_flashes.size(); ++k)
        lines.emplace_back("flash " + std::to_string(k + 1) + " registers", m_flashes[k]->registers_text());
}
