/*
 * Models the done area of a configuration flash, four words that are cleared and then written over
 * JTAG. create checks the board entry, builds the object and hands each opcode with its register
 * to the define callback. After that on_instruction switches flash mode and clears the area, an
 * address scan sets m_address, and a write scan goes through write_word and done_slot into
 * m_words. done and describe read the same four words, which attach moves into the state store.
 */
#include "sim_quenby_flash_access.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned ENTER = 5, LEAVE = 7, ADDRESS = 10, READ = 15, WRITE = 45, PREPARE = 47, BUSY = 48;
constexpr unsigned ADDRESS_BITS = 23;
constexpr uint32_t IDENTITY_ADDRESS = 0x80001;
constexpr uint32_t DONE_WORD = 0x6C48A50F;
constexpr uint32_t DONE_WORD_SECOND = 0xFFF7E7FF;
constexpr uint32_t ERASED = 0xFFFFFFFF;

const std::map<unsigned, const char*> flash_names = {
    {ENTER, "FLASH_ENTER"}, {LEAVE, "FLASH_LEAVE"}, {ADDRESS, "FLASH_ADDRESS"}, {READ, "FLASH_READ"},
    {WRITE, "FLASH_WRITE"}, {PREPARE, "FLASH_DONE_PREPARE"}, {BUSY, "FLASH_BUSY"},
};

}  // namespace

std::unique_ptr<SIM_QUENBY_FLASH_ACCESS> SIM_QUENBY_FLASH_ACCESS::create(const nlohmann::json& entry,
                                                                         unsigned ir_length, const DEFINE& define,
                                                                         BUSY_AFTER busy_after, std::string& error)
{
    uint64_t identity = 0, width = 0, size = 0;
    if (!sim_json_number(entry, "flash_identity", 0, identity, error) ||
        !sim_json_number(entry, "flash_width", 64, width, error) ||
        !sim_json_number(entry, "flash_size", 0, size, error))
        return nullptr;
    const nlohmann::json& table = entry["flash_instructions"];
    const uint64_t limit = sim_bits::all_ones(ir_length);
    std::map<unsigned, uint64_t> codes;
    for (const auto& [key, value] : table.items())
    {
        uint64_t code = 0;
        const auto known = std::find_if(flash_names.begin(), flash_names.end(),
                                        [&key = key](const auto& named) { return std::to_string(named.first) == key; });
        if (known == flash_names.end() || !sim_json_to_number(value, code) || code > limit)
        {
            error = "flash instruction \"" + key + "\" is not one of 5, 7, 10, 15, 45, 47, 48 with an opcode that fits";
            return nullptr;
        }
        codes[known->first] = code;
    }
    // Keys in a JSON object are unique and each accepted one is in flash_names, so equal sizes
    // mean all seven are present. A size of at least 64 keeps the subtraction in done_slot from
    // wrapping: 64 / 4 - 1 - 128 / 32 is 11.
    if (codes.size() != flash_names.size() || (width != 64 && width != 128) || size < 64 || identity > ERASED)
    {
        error = "a flash FPGA needs all seven \"flash_instructions\", a \"flash_width\" of 64 or 128, a "
                "\"flash_size\" of at least 64 and a 32-bit \"flash_identity\"";
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique. The registers live inside the
    // object and their callbacks hold this, so the object must not move.
    std::unique_ptr<SIM_QUENBY_FLASH_ACCESS> flash(
        new SIM_QUENBY_FLASH_ACCESS(uint32_t(identity), unsigned(width), size, std::move(busy_after)));
    flash->define_registers(codes, define);
    return flash;
}

SIM_QUENBY_FLASH_ACCESS::SIM_QUENBY_FLASH_ACCESS(uint32_t identity, unsigned width, uint64_t size,
                                                 BUSY_AFTER busy_after)
    : m_identity(identity),
      m_width(width),
      m_size(size),
      m_busy_after(std::move(busy_after)),
      m_address_register(ADDRESS_BITS, {}, [this](const SIM_BIT_BUFFER& bits) { m_address = uint32_t(sim_bits::to_value_msb_first(bits.data(), 0, ADDRESS_BITS)); }),
      m_read_register(32,
                      [this](SIM_BIT_BUFFER& bits) {
                          // Width 64 puts the identity word at 0x80005, width 128 at 0x80009.
                          // Words written to the done area do not read back here.
                          const bool identity_word = m_address == IDENTITY_ADDRESS + 4 * (m_width / 64);
                          sim_bits::from_value(bits.data(), 0, identity_word ? m_identity : ERASED, 32);
                      }),
      m_write_register(32, {},
                       [this](const SIM_BIT_BUFFER& bits) {
                           write_word(uint32_t(sim_bits::to_value(bits.data(), 0, 32)));
                       }),
      m_busy_register(1,
                      [this](SIM_BIT_BUFFER& bits) {
                          // The limit is asked for at each capture. With a limit of 3 the third
                          // write turns the bit to 0; without a limit it stays 1.
                          const std::optional<uint64_t> after = m_busy_after();
                          bits.set(0, !(after && m_written >= *after));
                      })
{
    // Until attach the words stand erased, so done is false.
    m_local.fill(ERASED);
}

void SIM_QUENBY_FLASH_ACCESS::define_registers(const std::map<unsigned, uint64_t>& codes, const DEFINE& define)
{
    m_codes = codes;
    const std::map<unsigned, SIM_DATA_REGISTER*> registers = {
        {ADDRESS, &m_address_register}, {READ, &m_read_register}, {WRITE, &m_write_register},
        {BUSY, &m_busy_register},
    };
    for (const auto& [number, code] : codes)
    {
        const auto found = registers.find(number);
        define(code, flash_names.at(number), found == registers.end() ? nullptr : found->second);
    }
}

bool SIM_QUENBY_FLASH_ACCESS::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // The callback fills the region with ones because zero bits would count as programmed, and
    // write_word can never set them again.
    uint8_t* region = store.region(prefix + ".flash", sizeof(m_local),
                                   [](uint8_t* data, size_t size) { std::memset(data, 0xFF, size); });
    if (!region)
        return false;
    m_words = reinterpret_cast<uint32_t*>(region);
    return true;
}

void SIM_QUENBY_FLASH_ACCESS::on_instruction(uint64_t code)
{
    // at cannot throw here, since create accepts only a complete table. A prepare outside flash
    // mode is ignored; inside it, the word count for the busy status restarts too.
    if (code == m_codes.at(ENTER))
        m_in_flash_mode = true;
    else if (code == m_codes.at(LEAVE))
        m_in_flash_mode = false;
    else if (code == m_codes.at(PREPARE) && m_in_flash_mode)
    {
        for (unsigned k = 0; k < 4; ++k)
            m_words[k] = ERASED;
        m_written = 0;
    }
}

// The four done addresses, in the order the words are written.
int SIM_QUENBY_FLASH_ACCESS::done_slot(uint32_t address) const
{
    // With size 2048 and width 64, slots 0 to 3 are the addresses 509, 14, 512 and 514. done
    // relies on this order, as slot 1 has a different done word.
    const uint64_t quarter = m_size / 4;
    const uint64_t addresses[] = {quarter - 1 - m_width / 32, 14 * (m_width / 64), quarter, quarter + m_width / 32};
    for (int k = 0; k < 4; ++k)
        if (addresses[k] == address)
            return k;
    return -1;
}

void SIM_QUENBY_FLASH_ACCESS::write_word(uint32_t word)
{
    if (!m_in_flash_mode)
        return;
    // Counts writes to any address, not just to the done area. The address does not advance by
    // itself, so a word for another address needs an address scan first.
    ++m_written;
    const int slot = done_slot(m_address);
    // Writing 0x0000FFFF and then 0x6C48A50F to one slot leaves 0x0000A50F, so replacing a word
    // takes a prepare first.
    if (slot >= 0)
        m_words[slot] &= word;  // flash bits only go from 1 to 0
}

bool SIM_QUENBY_FLASH_ACCESS::done() const
{
    for (unsigned k = 0; k < 4; ++k)
        if (m_words[k] != (k == 1 ? DONE_WORD_SECOND : DONE_WORD))
            return false;
    return true;
}

std::string SIM_QUENBY_FLASH_ACCESS::describe() const
{
    std::string text = done() ? "done" : "not done";
    char word[16];
    for (unsigned k = 0; k < 4; ++k)
    {
        std::snprintf(word, sizeof(word), " %08X", m_words[k]);
        text += word;
    }
    return text;
}
