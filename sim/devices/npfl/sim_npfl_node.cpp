/*
 * Puts a NAND_FLASH behind the data registers of a hub node: the update of a write, command or
 * address scan becomes a bus cycle of the flash, and the capture of a read scan fetches a word
 * from it. The host must first poll INFO until the interface is granted; until then cycles are
 * dropped and reads give 0. END or a reset gives the grant back. The grant, the poll count, the
 * word count and the ECC setting live in m_kept, which attach() ties to the state store. create()
 * checks the JSON entry before a node is built.
 */
#include "sim_npfl_node.h"

#include "sim_json.h"
#include "sim_loader_flashes.h"

#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("nand_loader", "a NAND flash loader with a NAND flash behind it",
                                       &SIM_NPFL_NODE::create);

// 128 KiB of page data, spare bytes not counted; describe_state() turns rba_start into a block
// number with it.
constexpr uint32_t RBA_UNIT = 0x20000;
// The page of a block that holds the second table copy, present only when a block has more than 16
// pages.
constexpr uint32_t TABLE_COPY_PAGE = 16;

// The cycle registers hold a word of the bus: in a chain of several
// devices a scan also carries the others' bypass bits, which a register of
// any length would take for the word's.
size_t bus_width(const NAND_FLASH_CONFIG& flash)
{
    return flash.bus16 ? 16 : 8;
}

bool read_flash(const nlohmann::json& entry, NAND_FLASH_CONFIG& config, std::string& error)
{
    if (!entry.is_object())
        return error = "a NAND loader needs \"flash\": an object", false;
    uint64_t maker = 0, device = 0, blocks = 0, pages = 0, words = 0, spare = 0, marker = 0, read = 0, program = 0,
             erase = 0;
    // Read before the numbers because the defaults for page size, spare, pages per block and read
    // time depend on it.
    const bool small = entry.value("small_page", true);
    if (!sim_json_number(entry, "maker", 0x2C, maker, error) || !sim_json_number(entry, "device", 0x76, device, error) ||
        !sim_json_number(entry, "blocks", 4096, blocks, error) ||
        !sim_json_number(entry, "pages_per_block", small ? 32 : 64, pages, error) ||
        !sim_json_number(entry, "page_words", small ? 512 : 2048, words, error) ||
        !sim_json_number(entry, "spare_words", small ? 16 : 64, spare, error) ||
        !sim_json_number(entry, "marker_column", 6, marker, error) ||
        !sim_json_number(entry, "read_us", small ? 12 : 25, read, error) ||
        !sim_json_number(entry, "program_us", 200, program, error) ||
        !sim_json_number(entry, "erase_us", 2000, erase, error))
        return false;
    // These bounds make the narrowing casts of the checked values below lossless and keep the page
    // count, at most 65536 * 256, within 32 bits. The marker limit keeps the factory mark inside
    // the spare area of its own page.
    if (maker > 0xFF || device > 0xFF || blocks == 0 || blocks > 65536 || pages == 0 || pages > 256 ||
        words < 256 || words > 8192 || spare == 0 || spare > 1024 || marker == 0 || marker > spare)
        return error = "\"maker\" and \"device\" are bytes; 1 to 65536 \"blocks\" of 1 to 256 pages of 256 to 8192 "
                       "words with 1 to 1024 spare words, \"marker_column\" 1 to the spare words",
               false;
    config.maker = uint8_t(maker);
    config.device = uint8_t(device);
    config.blocks = uint32_t(blocks);
    config.pages_per_block = uint32_t(pages);
    config.page_words = uint32_t(words);
    config.spare_words = uint32_t(spare);
    config.marker_column = uint32_t(marker);
    config.read_us = uint32_t(read);
    config.program_us = uint32_t(program);
    config.erase_us = uint32_t(erase);
    config.bus16 = entry.value("bus16", false);
    config.small_page = small;
    if (entry.contains("bad_blocks"))
    {
        if (!entry["bad_blocks"].is_array())
            return error = "\"bad_blocks\" is a list of block numbers", false;
        for (const nlohmann::json& block : entry["bad_blocks"])
        {
            // Negative numbers and strings fail the type test; with 4096 blocks the highest number
            // accepted is 4095.
            if (!block.is_number_unsigned() || block.get<uint64_t>() >= blocks)
                return error = "\"bad_blocks\" lists blocks of the flash", false;
            config.factory_bad.push_back(block.get<uint32_t>());
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_NPFL_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    // Set before read_identity(), which is handed the identity and can work from these values.
    identity.id = NODE_ID;
    identity.version = 1;
    unsigned ir_width = 5;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    // Messages count nodes from 1, while context.index starts at 0.
    const std::string where = "node " + std::to_string(context.index + 1) + ": ";
    SETUP setup;
    uint64_t start = 0, after = 0;
    if (!sim_json_number(context.entry, "rba_start", 0, start, error) ||
        !sim_json_number(context.entry, "grant_after", 0, after, error))
        return error = where + error, nullptr;
    // The start has 14 bits in the INFO word, so a larger value could not be reported.
    if (start > 0x3FFF)
        return error = where + "\"rba_start\" is 0 to 16383 (128 KiB units)", nullptr;
    setup.rba_start = uint32_t(start);
    setup.grant_after = uint32_t(after);
    setup.never_granted = context.entry.value("never_granted", false);
    NAND_FLASH_CONFIG flash;
    // A missing "flash" is passed on as a null value, which read_flash() refuses with its own
    // message, so no loader is built without a flash.
    if (!read_flash(context.entry.contains("flash") ? context.entry["flash"] : nlohmann::json(), flash, error))
        return error = where + error, nullptr;
    return std::make_unique<SIM_NPFL_NODE>(identity, setup, flash);
}

// The lambdas capture this, so the node must stay at its address while its registers are in use.
// They write this->flash() because the constructor's parameter of that name hides the member, and
// the write lambda copies the bus width because the parameter is gone when the scans come.
SIM_NPFL_NODE::SIM_NPFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, const SETUP& setup,
                             const NAND_FLASH_CONFIG& flash)
    : SIM_HUB_NODE(identity, 5), m_setup(setup),
      m_info([this] { return poll_info(); }, {}, 17),
      m_write({}, [this, width = bus_width(flash)](uint64_t value, size_t bits) {
          // On a 16-bit bus an 8-bit scan leaves its byte in the upper half: a value of 0x0800 is
          // handed on as 0x08.
          if (!granted())
              return;
          // A byte scan (the feature parameters) on a 16-bit bus: its byte.
          this->flash().write_data(uint32_t(bits < width ? value >> (width - 8) : value));
          // The feature parameters arrive through this same register, so the setting is copied
          // after each write for describe_state() to show.
          m_kept->on_die_ecc = this->flash().on_die_ecc() ? 1 : 0;
      }, bus_width(flash)),
      m_read([this] {
          if (!granted())
              return uint64_t(0);
          // The flash counts only words of page data, so adding the difference leaves status and
          // id reads out. The capture itself moves the flash's column on: each one takes a word.
          const uint64_t before = this->flash().data_words_read();
          const uint64_t word = this->flash().read_data();
          m_kept->words_read += this->flash().data_words_read() - before;
          return word;
      }, {}),
      m_command({}, [this](uint64_t value, size_t) {
          if (granted())
              this->flash().command(uint8_t(value));
      }, bus_width(flash)),
      m_address({}, [this](uint64_t value, size_t) {
          if (granted())
              this->flash().address(uint8_t(value));
      }, bus_width(flash)),
      m_header([this] {
          const uint32_t header = granted() ? this->flash().page_header() : 0;
          // One byte a capture, lowest first, starting again after four: a header of 0x4400 comes
          // out as 00 44 00 00.
          return uint64_t((header >> (8 * (m_header_byte++ % 4))) & 0xFF);
      }, {})
{
    // table_line() and describe_state() use the first entry without a test, so there must be one
    // from construction on.
    m_flash.push_back(std::make_unique<NAND_FLASH>(flash));
}

// Runs as the capture of INFO, so every INFO scan counts as a poll. The grant shows in the very
// word that earns it: with grant_after 2, two scans report no grant and the third does.
uint64_t SIM_NPFL_NODE::poll_info()
{
    const bool refusing = m_setup.never_granted || fault("nand_never_granted") != nullptr;
    // While refusing, polls are not counted. A grant already given stays until release(), even
    // when the switch is set later.
    if (!refusing && m_kept->polls++ >= m_setup.grant_after)
        m_kept->granted = 1;
    const NAND_FLASH_CONFIG& config = flash().config();
    // A start of 0x3F8 on a granted large-page flash with an 8-bit bus reads 0x143F8.
    uint64_t word = m_setup.rba_start & 0x3FFF;
    word |= uint64_t(config.small_page ? 0 : 1) << 14;
    word |= uint64_t(config.bus16 ? 1 : 0) << 15;
    word |= uint64_t(m_kept->granted ? 1 : 0) << 16;
    return word;
}

std::vector<SIM_FAULT_SWITCH> SIM_NPFL_NODE::fault_switches() const
{
    // apply_faults() and poll_info() look the switches up by these names, so a name must be
    // changed in both places or its switch does nothing.
    return {{"nand_write_protected", "the NAND flash is write-protected (status bit 7 clear)"},
            {"nand_never_ready", "an erase or a program of the NAND flash never ends (status bit 6 stays clear)"},
            {"nand_bad_erase_block", "this block of the NAND flash does not erase (block 0 as 0x0: 0 is off)"},
            {"nand_bad_program_page", "this page (block * pages per block + page; 0x0 for page 0) does not program"},
            {"nand_flip_one_bit", "this page (0x0 for page 0) reads with one bit of its first 128 bytes flipped"},
            {"nand_flip_two_bits", "this page (0x0 for page 0) reads with two bits of its first 128 bytes flipped"},
            {"nand_never_granted", "the NAND loader never grants the flash interface"}};
}

// The switches, read when the host says they changed, else afresh at every
// instruction, so one set between runs counts.
void SIM_NPFL_NODE::apply_faults()
{
    // Starts from the defaults and replaces the flash's whole set, so a switch turned off since
    // the last call loses its effect.
    NAND_FLASH_FAULTS faults;
    faults.write_protected = fault("nand_write_protected") != nullptr;
    faults.never_ready = fault("nand_never_ready") != nullptr;
    auto number = [this](const char* name) {
        const std::optional<uint64_t> value = fault_number(name);
        // -1 stands for off: the flash compares block and page numbers as signed 64-bit values,
        // and none of them is negative.
        return value ? int64_t(*value) : int64_t(-1);
    };
    faults.bad_erase_block = number("nand_bad_erase_block");
    faults.bad_program_page = number("nand_bad_program_page");
    if (const int64_t one = number("nand_flip_one_bit"); one >= 0)
        faults.flip_page = one, faults.flip_bits = 1;
    // There is room for one flipped page only, so with both switches set the two-bit one wins.
    if (const int64_t two = number("nand_flip_two_bits"); two >= 0)
        faults.flip_page = two, faults.flip_bits = 2;
    flash().set_faults(faults);
}

void SIM_NPFL_NODE::on_faults()
{
    // From here on on_instruction() no longer reads the switches; the host has to call again after
    // each change.
    m_faults_told = true;
    apply_faults();
}

void SIM_NPFL_NODE::on_instruction(uint64_t instruction)
{
    if (!m_faults_told)
        apply_faults();
    // Each time HEADER is loaded the bytes start from the lowest again, wherever the last readout
    // stopped.
    if (instruction == HEADER)
        m_header_byte = 0;
    if (instruction == END)
        release();
}

void SIM_NPFL_NODE::scan_words(uint64_t instruction, const uint64_t* in, uint64_t* out, size_t count, size_t n,
                         SIM_SCAN_GAPS& gaps, SIM_DATA_REGISTER& bypass)
{
    // An instruction without a register here, END among them, is scanned through the bypass
    // register.
    SIM_DATA_REGISTER* reg = data_register(instruction);
    (reg != nullptr ? *reg : bypass).scan_words(in, out, count, n, gaps);
}

SIM_DATA_REGISTER* SIM_NPFL_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case INFO: return &m_info;
    case WRITE: return &m_write;
    case READ: return &m_read;
    case COMMAND: return &m_command;
    case ADDRESS: return &m_address;
    case HEADER: return &m_header;
    default: return nullptr;
    }
}

void SIM_NPFL_NODE::on_reset()
{
    release();
}

void SIM_NPFL_NODE::release()
{
    // Clearing the polls as well makes the next grant wait for grant_after again. The flash is not
    // reset: its page register, state and busy time carry on.
    m_kept->granted = 0;
    m_kept->polls = 0;
}

bool SIM_NPFL_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // A null result means that the state could not be attached, and is passed on as a failure.
    m_kept = sim_attach_loader_state<KEPT>(store, prefix, m_flash);
    return m_kept != nullptr;
}

// The first values of a table page: bytes on an 8-bit bus, words on a 16-bit one.
std::string SIM_NPFL_NODE::table_line(uint32_t page) const
{
    // page() does no range check, so the caller must give a page inside the flash. On a 16-bit bus
    // the bytes 01 A1 print as A101.
    const NAND_FLASH& nand = *m_flash[0];
    const uint8_t* bytes = nand.page(page);
    char text[64];
    if (nand.word_bytes() == 1)
        std::snprintf(text, sizeof(text), "%02X %02X %02X %02X %02X %02X %02X %02X", bytes[0], bytes[1], bytes[2],
                      bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    else
        std::snprintf(text, sizeof(text), "%04X %04X %04X %04X", bytes[0] | bytes[1] << 8, bytes[2] | bytes[3] << 8,
                      bytes[4] | bytes[5] << 8, bytes[6] | bytes[7] << 8);
    return text;
}

void SIM_NPFL_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    lines.emplace_back("flash interface", granted() ? "granted" : "released");
    lines.emplace_back("data words read", std::to_string(m_kept->words_read));
    lines.emplace_back("on-die ECC", m_kept->on_die_ecc ? "on" : "off");
    sim_describe_loader_flashes(m_flash, lines);
    // The bad-block table: the highest block of the reserved area whose
    // page 0 or 16 starts with a table header.
    const NAND_FLASH& nand = *m_flash[0];
    const NAND_FLASH_CONFIG& config = nand.config();
    // Data bytes only, as in RBA_UNIT: a small-page block of 32 * 512 bytes is 16 KiB, so a unit
    // is 8 blocks and an rba_start of 504 begins at block 4032.
    const uint64_t block_bytes = uint64_t(config.pages_per_block) * config.page_words * nand.word_bytes();
    const uint64_t first = uint64_t(m_setup.rba_start) * RBA_UNIT / block_bytes;
    // The test comes before the decrement, so the body sees the last block first and the start
    // block last, and a start of 0 ends without using a wrapped number. A start past the flash's
    // end searches nothing.
    for (uint64_t block = config.blocks; block-- > first && first < config.blocks;)
        for (uint32_t copy : {0u, TABLE_COPY_PAGE})
        {
            if (copy >= config.pages_per_block)
                continue;  // no such page: of the next block, or past the flash's end
            const uint8_t* bytes = nand.page(uint32_t(block) * config.pages_per_block + copy);
            const bool x8 = nand.word_bytes() == 1;
            // On a 16-bit bus the same mark is the high byte of the first word, 0xA100 or 0xA101,
            // and so the second byte stored.
            if (x8 ? bytes[0] == 0xA1 && bytes[1] <= 1 : bytes[1] == 0xA1 && bytes[0] <= 1)
            {
                lines.emplace_back("bad-block table", "block " + std::to_string(block));
                // Both copies are printed whichever one matched, so a damaged or missing copy can
                // be seen beside the good one.
                lines.emplace_back("table page 0", table_line(uint32_t(block) * config.pages_per_block));
                if (TABLE_COPY_PAGE < config.pages_per_block)
                    lines.emplace_back("table page 16",
                                       table_line(uint32_t(block) * config.pages_per_block + TABLE_COPY_PAGE));
                return;
            }
        }
    // Reached only when no block of the area carries the mark in either page.
    lines.emplace_back("bad-block table", "none");
}
