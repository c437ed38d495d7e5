/*
 * Models the key storage of an SRAM FPGA as a JTAG programming sequence sees it. on_instruction
 * notes each preparation step in the session; on_time, on_idle and on_cable_pins measure what
 * follows, and the data ports hand finished scans to key_scan_done and fuse_scan_done. Keys and
 * fuse rows are stored by leave_instruction, when the next instruction arrives, whereas the secure
 * and tamper flags are set during idle clocks. The session lasts as long as the object; the STATE
 * record lies in the store's region after attach, and state_value derives the key-state register
 * from its flags.
 */
#include "sim_fpga_key_storage.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"
#include "sim_crc.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Instruction numbers of the device database.
enum : unsigned
{
    KEY_PROGRAM_ENABLE = 12,
    CONFIG_IO = 22,
    PREPARE = 28,
    FUSE_ROW = 29,
    KEY_PREPARE = 30,
    KEY_NON_VOLATILE = 31,
    KEY_VOLATILE = 32,
    STATE_READ = 33,
    SECURE_NON_VOLATILE = 34,
    SECURE_VOLATILE = 35,
    TAMPER = 36,
    KEY_MODE = 37,
    FACTORY = 40,
    FUSE_PREPARE = 52,
    SECURITY_FUSE_PREPARE = 53,
    SECURITY_FUSE = 54,
};

// The numbers here are also the ones a board may give codes for and the ones that must have a
// code; define_instructions refuses the device if one is lacking.
const std::map<unsigned, const char*> key_names = {
    {PREPARE, "KEY_PREPARE_ACCESS"}, {FUSE_ROW, "KEY_FUSE_ROW"},         {KEY_PREPARE, "KEY_NV_PREPARE"},
    {KEY_NON_VOLATILE, "KEY_NV_PROGRAM"}, {KEY_VOLATILE, "KEY_V_PROGRAM"}, {STATE_READ, "KEY_STATE"},
    {SECURE_NON_VOLATILE, "KEY_NV_SECURE"}, {SECURE_VOLATILE, "KEY_V_SECURE"}, {TAMPER, "KEY_TAMPER"},
    {KEY_MODE, "KEY_MODE"},              {FUSE_PREPARE, "KEY_FUSE_PREPARE"}, {SECURITY_FUSE_PREPARE, "KEY_SEC_PREPARE"},
    {SECURITY_FUSE, "KEY_SEC_FUSE"},
};
// Watched, defined by the SRAM part of the model.
constexpr unsigned WATCHED[] = {KEY_PROGRAM_ENABLE, CONFIG_IO, FACTORY};

// Width of the key-state register, indexed by kind; create refuses kinds above 5 before this is
// used.
constexpr unsigned STATE_BITS[] = {4, 4, 6, 4, 9, 21};
constexpr unsigned MAX_KEY_BITS = 4096;
// Sizes the arrays in STATE, and with them the stored region. Session buffers are filled to this
// size too, since they are copied whole.
constexpr size_t KEY_BYTES = MAX_KEY_BITS / 8;
constexpr uint32_t AUX_PINS = 0x18;
// Of the two masked pins, 0x10 must be high and 0x08 low: pins 0x12 pass, 0x1A do not.
constexpr uint32_t AUX_SHIFT = 0x10;
constexpr unsigned FAMILY_5_SCANS = 264;
// Counted from 0, so the second of the 264 scans is the one that carries the key.
constexpr unsigned FAMILY_5_KEY_SCAN = 1;
constexpr uint64_t FUSE_CLOCKS = 100;
// Used both as microseconds and as idle clocks; the factory instruction needs the two together.
constexpr uint64_t FACTORY_WAIT = 100000;

// The transport key of key-programming files, as the programming-data
// layer's setting "pgmio_ekp_transport_key" has it by default
// (platform/progdata/pgmio_ekp_key_wrap.h); a board's "transport_key" moves it.
constexpr const char* DEFAULT_TRANSPORT_KEY = "5A454E5452454C2D454B502D57524150";
constexpr unsigned WRAP_COUNTER_BITS = 64;

// Reads exactly 32 digits into 16 bytes. A pair must be consumed whole: "5G" stops after one
// digit, so read.ptr falls short of end and the text is refused.
bool hex_bytes(const std::string& digits, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
    {
        unsigned value = 0;
        const char* end = digits.data() + i + 2;
        const std::from_chars_result read = std::from_chars(digits.data() + i, end, value, 16);
        if (read.ec != std::errc() || read.ptr != end)
            return false;
        bytes.push_back(uint8_t(value));
    }
    return digits.size() == 32 && bytes.size() == 16;
}

// A wrapped key: the counter (8 bytes), then the key XORed with AES-128 of
// the counter blocks low, high, low, high (little-endian words, counting up
// by block). False when the cipher fails.
bool unwrap_key(const std::vector<uint8_t>& transport, const uint8_t* payload, size_t key_bytes, uint8_t* key)
{
    // The context is freed on every return path. The cipher only makes the key stream; the
    // counting is done by hand below, which is why a plain block mode is enough.
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, transport.data(), nullptr) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    uint32_t low = 0, high = 0;
    for (int i = 0; i < 4; ++i)
    {
        low |= uint32_t(payload[i]) << (8 * i);
        high |= uint32_t(payload[4 + i]) << (8 * i);
    }
    // A 32-byte key takes two blocks: with a counter of 5 the first encrypts 5 and the second 6. A
    // key that is no multiple of 16 bytes uses only part of its last block's stream.
    for (size_t block = 0; block * 16 < key_bytes; ++block)
    {
        uint8_t counter[16];
        for (int i = 0; i < 4; ++i)
        {
            counter[i] = counter[8 + i] = uint8_t(low >> (8 * i));
            counter[4 + i] = counter[12 + i] = uint8_t(high >> (8 * i));
        }
        // Larger than one block because the cipher's update may write more than its input length.
        uint8_t stream[32];
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), stream, &written, counter, 16) != 1 || written != 16)
            return false;
        for (size_t i = 0; i < 16 && block * 16 + i < key_bytes; ++i)
            key[block * 16 + i] = payload[8 + block * 16 + i] ^ stream[i];
        // The two words act as one 64-bit counter: low passing 0xFFFFFFFF carries into high.
        if (++low == 0)
            ++high;
    }
    return true;
}

// What the state region holds (STATE::held).
constexpr uint32_t HELD_VOLATILE_KEY = 0x1;
// These bits are stored with the state, so renumbering them would change the meaning of states
// already kept.
constexpr uint32_t HELD_FUSE_KEY = 0x2;
constexpr uint32_t HELD_VOLATILE_EXCLUSIVE = 0x4;
constexpr uint32_t HELD_FUSE_EXCLUSIVE = 0x8;
constexpr uint32_t HELD_TAMPER = 0x10;
constexpr uint32_t HELD_FUSE_ROW = 0x20;

std::string hex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

}  // namespace

// Whole bytes go in first, then the leftover low bits as one masked byte. For 12 bits that is byte
// 0, then byte 1 AND 0x0F, so bits beyond the count do not affect the result.
uint32_t sim_fpga_crc32(const uint8_t* bytes, uint64_t bits)
{
    const size_t whole = size_t(bits / 8);
    const uint32_t crc = sim_crc32(0, bytes, whole);
    if (bits % 8 == 0)
        return crc;
    const uint8_t last = uint8_t(bytes[whole] & ((1u << (bits % 8)) - 1));
    return sim_crc32(crc, &last, 1);
}

// What the device holds (the state region).
struct SIM_FPGA_KEY_STORAGE::STATE
{
    // The struct is laid over raw region bytes, so it must stay plain data, and a change of order
    // or size alters how kept regions read. A key or fuse-row array has meaning only while its
    // flag is set here.
    uint32_t held;
    uint32_t key_scans;  // data scans of the last key programming that carried a key
    uint32_t scans;      // and all its data scans
    uint32_t factory_entries;
    uint32_t bypass_clocks;  // idle clocks of the last stretch in BYPASS that had any
    uint8_t volatile_key[KEY_BYTES];
    uint8_t fuse_key[KEY_BYTES];
    uint8_t fuse_row[KEY_BYTES];
};

// What the running sequence has given so far (not kept between runs).
struct SIM_FPGA_KEY_STORAGE::SESSION
{
    struct SCAN
    {
        // Set when the scan was long enough for a key and, if the key was wrapped, its unwrapping
        // succeeded.
        bool key = false;
        bool pins_ok = false;
        // Idle clocks and delay from the end of this scan to the end of the next one, or until the
        // instruction is left.
        uint64_t clocks_after = 0;
        uint64_t time_after = 0;
    };

    int number = -1;  // the current instruction's number, -1 for another
    bool bypass = false;
    uint64_t bypass_clocks = 0;
    uint64_t clocks = 0;
    uint64_t time = 0;
    uint64_t shift_clocks = 0;  // idle clocks with the pins of a fuse step
    // Stays set across later instructions; only a new PREPARE clears it, together with io_ready
    // and enabled.
    bool prepared = false;
    bool io_ready = false;  // 22 and its wait since the preparation
    bool enabled = false;  // 12 since the preparation
    bool key_mode = false;
    // This flag and fuse_prepared are used up when a key instruction that had a scan is left, even
    // if the key was refused, so each further attempt needs its preparation again.
    bool key_prepared = false;
    bool fuse_prepared = false;
    bool security_prepared = false;
    bool factory_done = false;
    bool state_read = false;  // a key-state read was given
    // Set by a secure instruction on a part with the lead bit and spent by the next key-state
    // read, so only that one read has the status bit.
    bool status_armed = false;
    uint32_t pins = 0;
    uint64_t clocks_before_scan = 0;
    std::vector<SCAN> scans;
    std::vector<uint8_t> key;
    bool fuse_scanned = false;
    std::vector<uint8_t> fuse_row;
};

// A data path of any length whose last `bits` bits are what a scan meant
// for this device (the bypass bits of the others come first). Towards TDO
// it is one bit of delay.
class SIM_FPGA_KEY_STORAGE::DATA_PORT : public SIM_DATA_REGISTER
{
public:
    using DONE = std::function<void(const uint8_t* bits, uint64_t count)>;
    // Beyond the register: a wrapped key's counter and the bypass bits of
    // the devices behind.
    static constexpr uint64_t ROOM = 2 * WRAP_COUNTER_BITS;
    DATA_PORT(unsigned bits, DONE done) : m_bits(bits), m_buffer(sim_bits::bytes_for(bits + ROOM) + 8), m_done(std::move(done)) {}

    void capture() override
    {
        m_count = 0;
        m_last = false;
    }
    void shift(const uint8_t* in, uint8_t* out, size_t n) override
    {
        if (n == 0)
            return;
        const uint64_t room = m_bits + ROOM;
        // Bits past the room are counted but not stored, so a scan of any length stays within the
        // buffer.
        if (m_count < room)
            sim_bits::copy(m_buffer.data(), size_t(m_count), in, 0, size_t(std::min<uint64_t>(n, room - m_count)));
        m_count += n;
        // Output is the input one bit late, across calls too: after a capture, shifting 1, 0, 1
        // gives 0, 1, 0 and keeps the last 1 for the next call. Output is written before the input
        // is copied to it, so the two must not share memory.
        sim_bits::set(out, 0, m_last);
        sim_bits::copy(out, 1, in, 0, n - 1);
        m_last = sim_bits::get(in, n - 1);
    }
    bool next_out() const override { return m_last; }
    void update() override
    {
        // A 256-bit port delivers up to 384 bits. Beyond that the end of the scan, where the key
        // lies, was not stored, so the receiver gets null and must test for it.
        if (m_count <= m_bits + ROOM)
            m_done(m_buffer.data(), m_count);
        else
            m_done(nullptr, m_count);
    }
    size_t length() const override { return 0; }

private:
    unsigned m_bits;
    std::vector<uint8_t> m_buffer;
    DONE m_done;
    uint64_t m_count = 0;
    bool m_last = false;
};

// The key-state register, with or without the status bit ahead of the
// state (chosen when instruction 33 becomes current).
class SIM_FPGA_KEY_STORAGE::STATE_PORT : public SIM_DATA_REGISTER
{
public:
    // The lambdas use m_capture only when a capture runs, so it may be initialised last. They and
    // m_selected point into this object, which therefore must not be moved or copied.
    STATE_PORT(unsigned bits, std::function<void(SIM_BIT_BUFFER&, bool)> capture)
        : m_plain(bits, [this](SIM_BIT_BUFFER& b) { m_capture(b, false); }),
          m_with_status(bits + 1, [this](SIM_BIT_BUFFER& b) { m_capture(b, true); }),
          m_capture(std::move(capture))
    {
    }
    // Must be called before the capture, since capture, shift and update all go to the register
    // selected here.
    void select(bool with_status) { m_selected = with_status ? &m_with_status : &m_plain; }
    void capture() override { m_selected->capture(); }
    void shift(const uint8_t* in, uint8_t* out, size_t n) override { m_selected->shift(in, out, n); }
    bool shift_bit(bool in) override { return m_selected->shift_bit(in); }
    bool next_out() const override { return m_selected->next_out(); }
    void update() override { m_selected->update(); }
    size_t length() const override { return m_selected->length(); }

private:
    SIM_SHIFT_REGISTER m_plain;
    SIM_SHIFT_REGISTER m_with_status;
    SIM_SHIFT_REGISTER* m_selected = &m_plain;
    std::function<void(SIM_BIT_BUFFER&, bool)> m_capture;
};

std::unique_ptr<SIM_FPGA_KEY_STORAGE> SIM_FPGA_KEY_STORAGE::create(const SIM_MODEL_CONTEXT& context,
                                                                   unsigned ir_length, const DEFINE& define,
                                                                   FAULT_NUMBER fault, std::string& error)
{
    const nlohmann::json& key = context.entry["key"];
    uint64_t kind = 0, key_bits = 0, fuse_bits = 0;
    if (!key.is_object() || !key.contains("kind") || !sim_json_number(key, "kind", 0, kind, error) ||
        !sim_json_number(key, "key_bits", 256, key_bits, error) ||
        !sim_json_number(key, "fuse_bits", 32, fuse_bits, error))
    {
        // A message from the number reader is more exact and is kept; a missing object or "kind"
        // leaves the text empty and gets this one.
        if (error.empty())
            error = "a \"key\" object needs its \"kind\"";
        return nullptr;
    }
    // Defaults to true for kind 4 alone. Other kinds may give the value, but the constructor call
    // below ignores a true from them.
    const nlohmann::json lead = key.value("lead_bit", nlohmann::json(kind == 4));
    if (kind > 5 || key_bits == 0 || key_bits > MAX_KEY_BITS || fuse_bits > MAX_KEY_BITS || !lead.is_boolean())
    {
        error = "a \"key\" needs a \"kind\" of 0 to 5, \"key_bits\" of 1 to 4096, \"fuse_bits\" of at most 4096 "
                "and a true or false \"lead_bit\"";
        return nullptr;
    }
    std::unique_ptr<SIM_FPGA_KEY_STORAGE> storage(new SIM_FPGA_KEY_STORAGE(
        unsigned(kind), unsigned(key_bits), unsigned(fuse_bits), kind == 4 && lead.get<bool>(), std::move(fault)));
    if (!hex_bytes(key.value("transport_key", std::string(DEFAULT_TRANSPORT_KEY)), storage->m_transport_key))
    {
        error = "a \"key\" needs a \"transport_key\" of 32 hexadecimal digits";
        return nullptr;
    }
    // BYPASS is all ones at any instruction length, as JTAG prescribes, so it needs no entry in
    // the tables.
    storage->m_bypass_code = sim_bits::all_ones(ir_length);
    if (!storage->define_instructions(context, ir_length, define, error))
        return nullptr;
    return storage;
}

// The ports call back into this object through the captured pointer. A device with no fuse bits
// still gets a port of one bit.
SIM_FPGA_KEY_STORAGE::SIM_FPGA_KEY_STORAGE(unsigned kind, unsigned key_bits, unsigned fuse_bits, bool lead_bit,
                                           FAULT_NUMBER fault)
    : m_kind(kind),
      m_key_bits(key_bits),
      m_fuse_bits(fuse_bits),
      m_lead_bit(lead_bit),
      m_fault(std::move(fault)),
      m_session(std::make_unique<SESSION>()),
      m_key_port(std::make_unique<DATA_PORT>(key_bits,
                                             [this](const uint8_t* bits, uint64_t n) { key_scan_done(bits, n); })),
      m_fuse_port(std::make_unique<DATA_PORT>(std::max(fuse_bits, 1u),
                                              [this](const uint8_t* bits, uint64_t n) { fuse_scan_done(bits, n); })),
      m_state_port(std::make_unique<STATE_PORT>(STATE_BITS[kind], [this](SIM_BIT_BUFFER& bits, bool status) {
          const unsigned first = status ? 1 : 0;
          // The status bit takes bit 0 and moves the state up by one: a state of 10 with a clear
          // status bit shifts out as 20.
          if (status)
              bits.set(0, fault_on("state_read_fails"));
          sim_bits::from_value(bits.data(), first, state_value(), STATE_BITS[m_kind]);
      })),
      m_local(sizeof(STATE), 0)
{
    // Zeroed local memory stands in as the state until attach, so state() can be used from
    // construction on and shows no key.
    m_region = m_local.data();
}

SIM_FPGA_KEY_STORAGE::~SIM_FPGA_KEY_STORAGE() = default;

// A code by instruction number: the entry's table, else the database's.
std::optional<uint64_t> SIM_FPGA_KEY_STORAGE::code_of(const SIM_MODEL_CONTEXT& context, const nlohmann::json& table,
                                                      unsigned number)
{
    uint64_t code = 0;
    const std::string key = std::to_string(number);
    // A code that is given but unreadable yields nothing instead of falling back to the database,
    // so the caller can report it.
    if (table.is_object() && table.contains(key))
        return sim_json_to_number(table[key], code) ? std::optional<uint64_t>(code) : std::nullopt;
    return context.database_code(number);
}

// The board's own codes: an object of key instruction numbers and opcodes
// that fit the IR, so a typo is refused rather than left to the database.
bool SIM_FPGA_KEY_STORAGE::given_codes_fit(const nlohmann::json& table, uint64_t limit, std::string& error)
{
    if (!table.is_object())
    {
        error = "a \"key\" has its \"instructions\" as an object of codes by instruction number";
        return false;
    }
    for (const auto& item : table.items())
    {
        const std::string& number = item.key();
        // Numbers are compared as text: "28" is known, while "028" and "38" are refused.
        const bool known = std::any_of(key_names.begin(), key_names.end(),
                                       [&](const auto& named) { return std::to_string(named.first) == number; });
        uint64_t code = 0;
        if (!known || !sim_json_to_number(item.value(), code) || code > limit)
        {
            error = "key instruction \"" + number + "\" is not one of 28 to 37 and 52 to 54 with an opcode that fits "
                    "the instruction register";
            return false;
        }
    }
    return true;
}

bool SIM_FPGA_KEY_STORAGE::define_instructions(const SIM_MODEL_CONTEXT& context, unsigned ir_length,
                                               const DEFINE& define, std::string& error)
{
    const uint64_t limit = sim_bits::all_ones(ir_length);
    const nlohmann::json table = context.entry["key"].value("instructions", nlohmann::json::object());
    if (!given_codes_fit(table, limit, error))
        return false;
    for (const auto& [number, name] : key_names)
    {
        const std::optional<uint64_t> code = code_of(context, table, number);
        if (!code || *code > limit)
        {
            error = "a device with a \"key\" needs the key instructions 28 to 37 and 52 to 54 (its \"instructions\" "
                    "by number, or the device database's)";
            return false;
        }
        // Both key instructions share one port. That works because on_instruction clears the scans
        // when either becomes current and leave_instruction chooses the target by number.
        m_codes[number] = *code;
        SIM_DATA_REGISTER* reg = number == STATE_READ         ? static_cast<SIM_DATA_REGISTER*>(m_state_port.get())
                                 : number == FUSE_ROW         ? m_fuse_port.get()
                                 : number == KEY_NON_VOLATILE ? m_key_port.get()
                                 : number == KEY_VOLATILE     ? m_key_port.get()
                                                              : nullptr;
        define(*code, name, reg);
    }
    const nlohmann::json& sram = context.entry.value("sram_instructions", nlohmann::json::object());
    // These are only recorded for number_of, not defined here, and may be absent. A device without
    // a code for 22 never gets io_ready, so it keeps no key.
    for (unsigned number : WATCHED)
        if (const std::optional<uint64_t> code = code_of(context, sram, number))
            m_codes[number] = *code;
    return true;
}

bool SIM_FPGA_KEY_STORAGE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // A new region is cleared, which means no key. What was programmed into the local memory
    // before this call is not carried over, and on failure the local memory stays in use.
    uint8_t* region = store.region(prefix + ".key", sizeof(STATE), [](uint8_t* data, size_t size) {
        std::memset(data, 0, size);
    });
    if (!region)
        return false;
    m_region = region;
    return true;
}

SIM_FPGA_KEY_STORAGE::STATE& SIM_FPGA_KEY_STORAGE::state() const
{
    return *reinterpret_cast<STATE*>(m_region);
}

bool SIM_FPGA_KEY_STORAGE::fault_on(const std::string& name) const
{
    return m_fault(name).has_value();
}

int SIM_FPGA_KEY_STORAGE::number_of(uint64_t code) const
{
    for (const auto& [number, known] : m_codes)
        if (known == code)
            return int(number);
    return -1;
}

// ---------------------------------------------------------------- the register

std::vector<uint8_t> SIM_FPGA_KEY_STORAGE::design_key() const
{
    // A volatile key goes before a fuse key when both are held; with neither the result is empty.
    const STATE& held = state();
    const uint8_t* key = (held.held & HELD_VOLATILE_KEY) ? held.volatile_key
                         : (held.held & HELD_FUSE_KEY)   ? held.fuse_key
                                                         : nullptr;
    return key == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(key, key + m_key_bits / 8);
}

uint32_t SIM_FPGA_KEY_STORAGE::state_value() const
{
    const unsigned bits = STATE_BITS[m_kind];
    // The faults are asked in order of precedence: a raw value, cut to the register's width, beats
    // everything, and key_not_kept beats the flags.
    if (const std::optional<uint64_t> raw = m_fault("key_state_raw"))
        return uint32_t(*raw & sim_bits::all_ones(bits));
    if (fault_on("key_not_kept"))
        return 0;
    const uint32_t held = state().held | (fault_on("tamper_programmed") ? HELD_TAMPER : 0);
    const bool fuse_key = held & HELD_FUSE_KEY;
    const bool volatile_key = held & HELD_VOLATILE_KEY;
    switch (m_kind)
    {
    case 0:
        // Tamper shows only beside a fuse key for this kind. With the key, the exclusive mode and
        // tamper, the value is 8 + 4 + 2 = 14.
        if (!fuse_key)
            return volatile_key ? 1 : 0;
        return 8 | (held & HELD_FUSE_EXCLUSIVE ? 4 : 0) | (held & HELD_TAMPER ? 2 : 0);
    case 3: return volatile_key ? 1 : 0;
    case 5:
        // Tamper is added whether or not a key is held: a fuse key with it reads 0x1A.
        return (fuse_key ? 0xA : volatile_key ? 0x1 : 0) | (held & HELD_TAMPER ? 0x10 : 0);
    default:
        // The fuse key hides a volatile one. The value 17 needs five bits, which kind 1 with its
        // four does not have, but fuse_clocks sets the volatile exclusive flag for kinds 2 and 4
        // only.
        if (fuse_key)
            return held & HELD_FUSE_EXCLUSIVE ? 14 : 10;
        if (volatile_key)
            return held & HELD_VOLATILE_EXCLUSIVE ? 17 : 1;
        return 0;
    }
}

// ---------------------------------------------------------------- the sequence

void SIM_FPGA_KEY_STORAGE::on_instruction(uint64_t code)
{
    // Has to run before the session is changed: it judges the outgoing instruction by its number,
    // clocks and scans.
    leave_instruction();
    SESSION& s = *m_session;
    s.number = number_of(code);
    // A pass through BYPASS without idle clocks leaves the earlier figure in place. Larger counts
    // are capped to fit the 32-bit field.
    if (s.bypass && s.bypass_clocks != 0)
        state().bypass_clocks = uint32_t(std::min<uint64_t>(s.bypass_clocks, UINT32_MAX));
    s.bypass = code == m_bypass_code;
    s.bypass_clocks = 0;
    s.clocks = 0;
    s.time = 0;
    s.shift_clocks = 0;
    switch (s.number)
    {
    case PREPARE:
        // Preparation starts over and is granted by on_time only after the full wait.
        s.prepared = false;
        s.io_ready = false;
        s.enabled = false;
        break;
    // Without a finished preparation the enable is lost and must be given again.
    case KEY_PROGRAM_ENABLE: s.enabled = s.prepared; break;
    case KEY_MODE: s.key_mode = true; break;
    case KEY_PREPARE: s.key_prepared = true; break;
    case FUSE_PREPARE: s.fuse_prepared = true; break;
    // Not granted by the instruction itself, unlike the two above: on_time sets it after 10000 us.
    case SECURITY_FUSE_PREPARE: s.security_prepared = false; break;
    case KEY_NON_VOLATILE:
    case KEY_VOLATILE:
        // Scans and the clocks before them belong to one stay under the instruction, so a key
        // cannot be assembled over several.
        s.scans.clear();
        s.key.clear();
        s.clocks_before_scan = 0;
        break;
    case FUSE_ROW: s.fuse_scanned = false; break;
    case STATE_READ:
        s.state_read = true;
        m_state_port->select(m_lead_bit && s.status_armed);
        s.status_armed = false;
        break;
    case SECURE_NON_VOLATILE:
    case SECURE_VOLATILE: s.status_armed = m_lead_bit; break;
    default: break;
    }
}

void SIM_FPGA_KEY_STORAGE::on_time(uint64_t microseconds)
{
    SESSION& s = *m_session;
    s.time += microseconds;
    // The delay counts for the latest scan; delays before the first scan are added to the
    // instruction's time only.
    if (!s.scans.empty())
        s.scans.back().time_after += microseconds;
    // Delays add up, so for kind 0 two of 50000 us under PREPARE are as good as one of 100000.
    const uint64_t preparation = m_kind == 4 ? 500 : m_kind == 5 ? 1000 : 100000;
    if (s.number == PREPARE && s.time >= preparation)
        s.prepared = true;
    if (s.number == SECURITY_FUSE_PREPARE && s.time >= 10000)
        s.security_prepared = true;
    watch_config_io();
}

// Kind 5 gives 22 a one-bit scan, 100000 idle clocks and 10000 us; the
// others wait 2500 us under it.
void SIM_FPGA_KEY_STORAGE::watch_config_io()
{
    // Called from both on_time and on_idle, as either may complete the wait. A wait under 22
    // without a finished preparation does not count.
    SESSION& s = *m_session;
    const bool waited = m_kind == 5 ? s.clocks >= 100000 && s.time >= 10000 : s.time >= 2500;
    if (s.number == CONFIG_IO && s.prepared && waited)
        s.io_ready = true;
}

void SIM_FPGA_KEY_STORAGE::on_idle(uint64_t clocks)
{
    SESSION& s = *m_session;
    s.clocks += clocks;
    if (s.bypass)
        s.bypass_clocks += clocks;
    if (s.number == KEY_NON_VOLATILE || s.number == KEY_VOLATILE)
    {
        // Clocks are split at the first scan because key_scans_given sets separate minimums for
        // before and after.
        if (s.scans.empty())
            s.clocks_before_scan += clocks;
        else
            s.scans.back().clocks_after += clocks;
    }
    // Relies on s.clocks already including this call's clocks.
    fuse_clocks(clocks);
    watch_config_io();
    // The flag limits this to one entry in a session; otherwise each further stretch of idle
    // clocks would count again.
    if (s.number == FACTORY && s.time >= FACTORY_WAIT && s.clocks >= FACTORY_WAIT && !s.factory_done)
    {
        s.factory_done = true;
        ++state().factory_entries;
    }
}

void SIM_FPGA_KEY_STORAGE::on_cable_pins(uint32_t pins)
{
    // Only the latest level is kept. It is looked at when a scan ends and when idle clocks arrive,
    // so the pins have to be set before either.
    m_session->pins = pins;
}

// The fuses programmed by idle clocks under their instruction: family 0 with
// the auxiliary pins of a shift.
void SIM_FPGA_KEY_STORAGE::fuse_clocks(uint64_t clocks)
{
    SESSION& s = *m_session;
    STATE& held = state();
    if (m_kind == 5)
    {
        if (s.number == SECURITY_FUSE && s.security_prepared && s.clocks >= 10000)
            held.held |= HELD_TAMPER;
        return;
    }
    // Clocks with other pin levels are skipped but do not reset the sum: 60 good, 30 skipped and
    // 40 good reach the 100 needed.
    if (m_kind == 0 && (s.pins & AUX_PINS) != AUX_SHIFT)
        return;
    s.shift_clocks += clocks;
    if (s.shift_clocks < FUSE_CLOCKS)
        return;
    // Exclusive mode needs its key to be held already. A key programmed by the instruction just
    // before qualifies, since leave_instruction stored it before this one became current.
    if (s.number == SECURE_NON_VOLATILE && (held.held & HELD_FUSE_KEY))
        held.held |= HELD_FUSE_EXCLUSIVE;
    else if (s.number == SECURE_VOLATILE && (m_kind == 2 || m_kind == 4) && (held.held & HELD_VOLATILE_KEY))
        held.held |= HELD_VOLATILE_EXCLUSIVE;
    else if (s.number == TAMPER && m_kind == 0)
        held.held |= HELD_TAMPER;
}

void SIM_FPGA_KEY_STORAGE::key_scan_done(const uint8_t* bits, uint64_t count)
{
    SESSION& s = *m_session;
    SESSION::SCAN scan;
    // A key is taken from the end of the scan: with a 256-bit key and 258 bits shifted, copying
    // starts at bit 2.
    scan.key = bits != nullptr && count >= m_key_bits;
    scan.pins_ok = m_kind != 0 || (s.pins & AUX_PINS) == AUX_SHIFT;
    // A key-programming file's key arrives wrapped, 64 bits longer (the
    // last bits of the scan, as a plain key's are).
    if (scan.key && count >= m_key_bits + WRAP_COUNTER_BITS && m_key_bits % 8 == 0)
    {
        std::vector<uint8_t> payload(sim_bits::bytes_for(m_key_bits + WRAP_COUNTER_BITS), 0);
        sim_bits::copy(payload.data(), 0, bits, size_t(count - m_key_bits - WRAP_COUNTER_BITS),
                       m_key_bits + WRAP_COUNTER_BITS);
        // Zero-filled to the full array size because leave_instruction copies KEY_BYTES whatever
        // the key's length.
        s.key.assign(KEY_BYTES, 0);
        scan.key = unwrap_key(m_transport_key, payload.data(), m_key_bits / 8, s.key.data());
    }
    else if (scan.key)
    {
        s.key.assign(KEY_BYTES, 0);
        sim_bits::copy(s.key.data(), 0, bits, size_t(count - m_key_bits), m_key_bits);
    }
    // Scans without a key are recorded too, so a stray one spoils the count that key_scans_given
    // expects.
    s.scans.push_back(scan);
}

void SIM_FPGA_KEY_STORAGE::fuse_scan_done(const uint8_t* bits, uint64_t count)
{
    SESSION& s = *m_session;
    // The null test covers scans that overran the port. Too short a scan or wrong pins also undo
    // an earlier good scan under the same instruction.
    s.fuse_scanned = bits != nullptr && count >= m_fuse_bits && (s.pins & AUX_PINS) == AUX_SHIFT;
    // Restarted so that leave_instruction counts only the clocks after the scan.
    s.clocks = 0;
    if (s.fuse_scanned)
    {
        s.fuse_row.assign(KEY_BYTES, 0);
        sim_bits::copy(s.fuse_row.data(), 0, bits, size_t(count - m_fuse_bits), m_fuse_bits);
    }
}

bool SIM_FPGA_KEY_STORAGE::key_sequence_given(unsigned number) const
{
    const SESSION& s = *m_session;
    // Kinds 0 to 3 need the enable (12) and kinds 1 to 5 the key mode (37). A non-volatile key on
    // kind 2, for example, takes 28 and its wait, 22 and its wait, 12, 37 and 30 before the scans.
    if (!s.prepared || !s.io_ready || (m_kind <= 3 && !s.enabled) || (m_kind >= 1 && !s.key_mode))
        return false;
    if (number == KEY_NON_VOLATILE)
    {
        if (m_kind == 3)
            return false;  // no fuse key
        if ((m_kind == 1 || m_kind == 2 || m_kind == 4) && !s.key_prepared)
            return false;
        if (m_kind == 5 && !s.fuse_prepared)
            return false;
    }
    else if (m_kind == 0)
        return false;  // no volatile key
    return key_scans_given(number);
}

bool SIM_FPGA_KEY_STORAGE::key_scans_given(unsigned number) const
{
    const SESSION& s = *m_session;
    // The wait before the first scan: 2000 idle clocks for kind 5, 100 for the others.
    if (s.clocks_before_scan < (m_kind == 5 ? 2000u : 100u))
        return false;
    if (m_kind == 5 && number == KEY_NON_VOLATILE)
    {
        // The number of scans must match exactly, each needs its own 10000 clocks and 100 us, and
        // a key at another place than index 1 fails as surely as a missing one there.
        if (s.scans.size() != FAMILY_5_SCANS)
            return false;
        for (size_t k = 0; k < s.scans.size(); ++k)
            if (s.scans[k].key != (k == FAMILY_5_KEY_SCAN) || s.scans[k].clocks_after < 10000 ||
                s.scans[k].time_after < 100)
                return false;
        return true;
    }
    const uint64_t after = m_kind == 0 ? 256 : m_kind == 5 ? 1000 : 1024;
    // Everything else takes one scan only; a second one refuses the key even if both were good.
    return s.scans.size() == 1 && s.scans[0].key && s.scans[0].pins_ok && s.scans[0].clocks_after >= after;
}

// The key and fuse-row instructions take effect when the sequence moves on.
void SIM_FPGA_KEY_STORAGE::leave_instruction()
{
    SESSION& s = *m_session;
    STATE& held = state();
    // Clocks are those since the last fuse scan, and 256 are enough only for kind 0. Leaving
    // earlier keeps the old row.
    if (s.number == FUSE_ROW && s.fuse_scanned && s.clocks >= (m_kind == 0 ? 256u : 1024u))
    {
        std::memcpy(held.fuse_row, s.fuse_row.data(), KEY_BYTES);
        held.held |= HELD_FUSE_ROW;
    }
    // A key instruction left without a scan changes nothing, so the counts of the last real
    // attempt remain.
    if ((s.number != KEY_NON_VOLATILE && s.number != KEY_VOLATILE) || s.scans.empty())
        return;
    // Recorded before the sequence is judged, so describe_state shows the scans of a refused
    // attempt too.
    held.scans = uint32_t(s.scans.size());
    held.key_scans = uint32_t(std::count_if(s.scans.begin(), s.scans.end(), [](const auto& scan) { return scan.key; }));
    const bool fuse = s.number == KEY_NON_VOLATILE;
    if (key_sequence_given(unsigned(s.number)) && !fault_on("key_not_kept"))
    {
        // The copy relies on the check above: an accepted sequence has a scan with a key, and that
        // scan filled s.key to KEY_BYTES.
        std::memcpy(fuse ? held.fuse_key : held.volatile_key, s.key.data(), KEY_BYTES);
        held.held |= fuse ? HELD_FUSE_KEY : HELD_VOLATILE_KEY;
        // A new volatile key starts without the exclusive-secure mode.
        if (!fuse)
            held.held &= ~HELD_VOLATILE_EXCLUSIVE;
    }
    s.key_prepared = false;
    s.fuse_prepared = false;
    s.scans.clear();
}

bool SIM_FPGA_KEY_STORAGE::idcode_hidden() const
{
    // Under this fault the IDCODE is hidden from the first key-state read until the factory
    // instruction has had its full wait, both within the session.
    return fault_on("idcode_until_factory") && m_session->state_read && !m_session->factory_done;
}

// ---------------------------------------------------------------- the board's view

std::vector<SIM_FAULT_SWITCH> SIM_FPGA_KEY_STORAGE::fault_switches()
{
    // The names must match the strings used in fault_on and m_fault. For all but key_state_raw
    // only presence matters; that one supplies a number.
    return {
        {"key_not_kept", "no key is kept; the key-state register reads 0"},
        {"state_read_fails", "the status bit ahead of the key state reads 1"},
        {"tamper_programmed", "the tamper-protection fuse is programmed"},
        {"key_state_raw", "the value the key-state register reads"},
        {"idcode_until_factory", "after a key-state read the IDCODE reads 0 until the factory instruction"},
    };
}

void SIM_FPGA_KEY_STORAGE::describe_state(SIM_STATE_LINES& lines) const
{
    const STATE& held = state();
    std::string what;
    const std::pair<uint32_t, const char*> names[] = {
        {HELD_VOLATILE_KEY, "volatile key"},        {HELD_FUSE_KEY, "non-volatile key"},
        {HELD_VOLATILE_EXCLUSIVE, "exclusive-secure (volatile)"}, {HELD_FUSE_EXCLUSIVE, "exclusive-secure"},
        {HELD_TAMPER, "tamper protection"},         {HELD_FUSE_ROW, "fuse row"},
    };
    // The words come from the stored flags and the number from state_value, so a fault can make
    // them differ: with key_not_kept a kept volatile key shows as "volatile key (register 0x0)".
    for (const auto& [flag, name] : names)
        if (held.held & flag)
            what += (what.empty() ? "" : ", ") + std::string(name);
    char value[32];
    std::snprintf(value, sizeof(value), " (register 0x%X)", state_value());
    lines.emplace_back("key state", (what.empty() ? "no key" : what) + value);
    // A checksum lets a stored key be compared with an expected one without printing it; "none"
    // appears when the flag is clear, whatever the array holds.
    const auto crc = [this](uint32_t flag, const uint8_t* bits, unsigned count) {
        return state().held & flag ? "CRC-32 " + hex32(sim_fpga_crc32(bits, count)) : std::string("none");
    };
    lines.emplace_back("volatile key", crc(HELD_VOLATILE_KEY, held.volatile_key, m_key_bits));
    lines.emplace_back("non-volatile key", crc(HELD_FUSE_KEY, held.fuse_key, m_key_bits));
    // Shown for kind 0 alone, although leave_instruction stores a fuse row for the other kinds
    // too.
    if (m_kind == 0)
        lines.emplace_back("fuse row", crc(HELD_FUSE_ROW, held.fuse_row, m_fuse_bits));
    // The remaining lines appear only once their count is above zero, so an unused device has a
    // short list.
    if (held.scans != 0)
        lines.emplace_back("key scans", std::to_string(held.key_scans) + " of " + std::to_string(held.scans) +
                                            " data scans carried a key");
    if (held.bypass_clocks != 0)
        lines.emplace_back("BYPASS idle clocks", std::to_string(held.bypass_clocks));
    if (held.factory_entries != 0)
        lines.emplace_back("factory instruction", "given " + std::to_string(held.factory_entries) + " times");
}
