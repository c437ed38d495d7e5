/*
 * Builds a JTAG device from one board entry and, where there is one, its database record. The IR
 * length is read first because construction needs it; read_entry then sets codes, pins and
 * instructions, and a bad value ends in a null device and an error text. Registers and streams are
 * owned here, while the base class is handed plain pointers to them, so they have to stay for the
 * life of the device. Registers work on a local buffer until attach moves them to the state store;
 * streams have no memory before that.
 */
#include "sim_generic_device.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

SIM_MODEL_REGISTRATION registration(
    "generic", "standard IEEE 1149.1 device: IDCODE, USERCODE, boundary scan and registers of the board file",
    SIM_MODEL_FACTORY(&SIM_GENERIC_DEVICE::create));

// Names are compared as spelled, case included, so "idcode" would become an ordinary instruction.
// Three names share SIM_INSTR_SAMPLE because sample and preload are one instruction here.
const struct
{
    const char* name;
    SIM_STD_INSTRUCTION kind;
} standard_names[] = {
    {"BYPASS", SIM_INSTR_BYPASS},   {"IDCODE", SIM_INSTR_IDCODE},         {"USERCODE", SIM_INSTR_USERCODE},
    {"SAMPLE", SIM_INSTR_SAMPLE},   {"SAMPLE/PRELOAD", SIM_INSTR_SAMPLE}, {"PRELOAD", SIM_INSTR_SAMPLE},
    {"EXTEST", SIM_INSTR_EXTEST},   {"CLAMP", SIM_INSTR_CLAMP},           {"HIGHZ", SIM_INSTR_HIGHZ},
};

// Reads "0x..." of any length into bits, lowest digit at bit 0.
bool hex_bits(const std::string& text, SIM_BIT_BUFFER& bits)
{
    size_t start = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 2 : 0;
    size_t bit = 0;
    // Walks from the last character back to the prefix, four bits a digit: for "0x1A" the A fills
    // bits 0 to 3 and the 1 bits 4 to 7. A text without digits passes and leaves the bits as they
    // were.
    for (size_t i = text.size(); i-- > start; bit += 4)
    {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        // Digits past the end of the buffer are checked but dropped, so a text longer than the
        // buffer is accepted; a shorter one leaves the upper bits untouched.
        for (unsigned k = 0; k < 4; ++k)
            if (bit + k < bits.size())
                bits.set(bit + k, (digit >> k) & 1);
    }
    return true;
}

std::string hex_of(const uint8_t* bytes, size_t bits)
{
    std::string text = "0x";
    size_t digits = (bits + 3) / 4;
    for (size_t digit = digits; digit-- > 0;)
    {
        // The top digit may cover fewer than four bits, and reading a full four would take in bits
        // beyond the value: 10 bits make 3 digits, and digit 2 reads 10 - 8 = 2 bits.
        unsigned count = unsigned(std::min<size_t>(4, bits - digit * 4));
        text += "0123456789ABCDEF"[sim_bits::to_value(bytes, digit * 4, count)];
    }
    return text;
}

}  // namespace

SIM_GENERIC_DEVICE::SIM_GENERIC_DEVICE(const std::string& name, unsigned ir_length) : SIM_TAP_DEVICE(name, ir_length) {}

std::unique_ptr<SIM_TAP_DEVICE> SIM_GENERIC_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_GENERIC_DEVICE>(context.name, ir_length);
    if (!device->read_entry(context, error))
        return nullptr;
    return device;
}

bool SIM_GENERIC_DEVICE::read_ir_length(const SIM_MODEL_CONTEXT& context, unsigned& ir_length, std::string& error)
{
    const SIM_DEVICE_DESCRIPTION* described = context.described ? &*context.described : nullptr;
    uint64_t length = 0;
    if (!sim_json_number(context.entry, "ir_length", described ? described->ir_length : 0, length, error))
        return false;
    // One bit: a dummy bit of the chain (the JTAG server's PGM_DUMMY_PART).
    if (length < 1 || length > 64)
    {
        error = "\"ir_length\" must be 1 to 64";
        return false;
    }
    ir_length = unsigned(length);
    return true;
}

bool SIM_GENERIC_DEVICE::read_entry(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    const SIM_DEVICE_DESCRIPTION* described = context.described ? &*context.described : nullptr;
    if (entry.contains("idcode") && !entry["idcode"].is_null())
    {
        uint64_t idcode = 0;
        // IEEE 1149.1 fixes bit 0 of an IDCODE at 1, while a bypass register captures 0, which
        // lets a scan tell the two apart.
        if (!sim_json_to_number(entry["idcode"], idcode) || idcode > 0xFFFFFFFF || !(idcode & 1))
        {
            error = "\"idcode\" must be a 32-bit number whose bit 0 is 1";
            return false;
        }
        set_idcode(uint32_t(idcode));
    }
    else if (described && (described->idcode & 1))
    {
        set_idcode(described->idcode);
    }

    uint64_t usercode = 0, boundary = 0;
    if (!sim_json_number(entry, "usercode", 0xFFFFFFFF, usercode, error) ||
        !sim_json_number(entry, "boundary_length", 0, boundary, error))
        return false;
    // Checked before the casts and before the pin buffer is allocated, so a huge length in the
    // entry can't claim memory.
    if (usercode > 0xFFFFFFFF || boundary > 1000000)
    {
        error = "\"usercode\" or \"boundary_length\" out of range";
        return false;
    }
    set_usercode(uint32_t(usercode));
    set_boundary_length(size_t(boundary));
    if (entry.contains("core_pins"))
    {
        SIM_BIT_BUFFER pins{size_t(boundary)};
        if (!entry["core_pins"].is_string() || !hex_bits(entry["core_pins"].get<std::string>(), pins))
        {
            error = "\"core_pins\" must be a hexadecimal text";
            return false;
        }
        set_core_pins(pins);
    }

    // The board file's instructions, then the database's that it leaves
    // out; a null code withdraws the database's instruction of that name.
    std::set<std::string> given;
    if (entry.contains("instructions"))
    {
        if (!entry["instructions"].is_object())
        {
            error = "\"instructions\" must be an object";
            return false;
        }
        for (const auto& [key, value] : entry["instructions"].items())
        {
            // A null value defines nothing, yet its key still goes into given, which is what keeps
            // the record's instruction of that name out below.
            if (!value.is_null() && !read_instruction(key, value, error))
                return false;
            given.insert(key);
        }
    }
    if (described)
    {
        // An opcode the file gave to an instruction of its own stays the
        // file's: the record's instruction of that code is left out.
        const std::map<uint64_t, std::string> taken = instruction_table();
        // taken was copied after the file's entries and before the record's, so two record names
        // that share a code don't shut each other out.
        for (const auto& [key, code] : described->instructions)
            if (!given.count(key) && !taken.count(code) && !read_instruction(key, nlohmann::json(code), error))
                return false;
    }
    return true;
}

bool SIM_GENERIC_DEVICE::read_instruction(const std::string& key, const nlohmann::json& value, std::string& error)
{
    uint64_t code = 0;
    // For an IR of 10 bits the limit is 0x3FF; 0x400 would need an eleventh bit and is refused.
    uint64_t limit = sim_bits::all_ones(ir_length());
    const nlohmann::json& code_item = value.is_object() && value.contains("code") ? value["code"] : value;
    if (!sim_json_to_number(code_item, code) || code > limit)
    {
        error = "instruction \"" + key + "\" needs an opcode that fits " + std::to_string(ir_length()) + " bits";
        return false;
    }
    for (const auto& standard : standard_names)
        if (key == standard.name)
        {
            // A standard name is settled by its code alone: any "length" or "stream" beside it
            // goes unread.
            define_instruction(standard.kind, code);
            return true;
        }
    // Only object entries lead to a register or stream, whose names attach joins into region
    // names, so a bare opcode may have any name. A "stream" that isn't text passes here and is
    // refused further down.
    if (value.is_object() && (!SIM_STATE_STORE::plain_name(key) ||
                              (value.contains("stream") && value["stream"].is_string() &&
                               !SIM_STATE_STORE::plain_name(value["stream"].get<std::string>()))))
    {
        error = "instruction \"" + key + "\": register and memory names name state files: letters, digits, '.', "
                "'_' and '-' only";
        return false;
    }
    if (!value.is_object())
    {
        // An instruction the model knows nothing more of: it selects BYPASS.
        define_instruction(code, key, nullptr);
        return true;
    }
    uint64_t length = 0, size = 0;
    if (value.contains("stream"))
    {
        if (!value["stream"].is_string() || !sim_json_number(value, "size", 0, size, error) || size == 0 ||
            size > (uint64_t(1) << 32))
        {
            error = "instruction \"" + key + "\": a stream needs a memory name and a \"size\" in bytes";
            return false;
        }
        add_stream(key, code, value["stream"].get<std::string>(), size_t(size));
        return true;
    }
    if (!sim_json_number(value, "length", 0, length, error) || length == 0 || length > (1u << 24))
    {
        error = "instruction \"" + key + "\" needs a \"length\" of 1 to 16777216 bits";
        return false;
    }
    add_register(key, code, size_t(length));
    return true;
}

void SIM_GENERIC_DEVICE::add_register(const std::string& name, uint64_t code, size_t length)
{
    auto entry = std::make_unique<DATA_REGISTER>();
    entry->name = name;
    entry->length = length;
    // Gives the register somewhere to keep its bits before attach, with the same size as the
    // region asked for there: 32 bits take 4 + 8 bytes.
    entry->local.assign(sim_bits::bytes_for(length) + 8, 0);
    entry->kept = entry->local.data();
    // The callbacks hold the address of the entry, which stays put when the vector grows because
    // the vector holds pointers. They read kept at each call, so attach can redirect it without
    // rebuilding the register.
    DATA_REGISTER* self = entry.get();
    // Captures what the last update left: bits shifted in come back out.
    entry->reg = std::make_unique<SIM_SHIFT_REGISTER>(
        length, [self](SIM_BIT_BUFFER& bits) { sim_bits::copy(bits.data(), 0, self->kept, 0, self->length); },
        [self](const SIM_BIT_BUFFER& bits) { sim_bits::copy(self->kept, 0, bits.data(), 0, self->length); });
    define_instruction(code, name, entry->reg.get());
    m_registers.push_back(std::move(entry));
}

void SIM_GENERIC_DEVICE::add_stream(const std::string& name, uint64_t code, const std::string& memory, size_t size)
{
    auto entry = std::make_unique<STREAM>();
    entry->name = name;
    entry->memory = memory;
    entry->size = size;
    entry->reg = std::make_unique<SIM_STREAM_REGISTER>();
    define_instruction(code, name, entry->reg.get());
    m_streams.push_back(std::move(entry));
}

bool SIM_GENERIC_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_TAP_DEVICE::attach(store, prefix))
        return false;
    for (auto& entry : m_registers)
    {
        // The pointer alone is switched: bits already in local aren't carried over, and the next
        // capture shows what the region holds.
        uint8_t* kept = store.region(prefix + "." + entry->name, sim_bits::bytes_for(entry->length) + 8, {});
        if (!kept)
            return false;
        entry->kept = kept;
    }
    for (auto& entry : m_streams)
    {
        // Eight bytes of the count of bits received, then the memory.
        uint8_t* data = store.region(prefix + "." + entry->memory, 8 + entry->size + 8, {});
        if (!data)
            return false;
        entry->data = data;
        // The count takes the first 8 bytes and the stream starts at byte 8; with a size of 65536
        // the region has 8 + 65536 + 8 bytes. Kept in one region, the count stays with the bits it
        // describes.
        entry->reg->bind(data + 8, entry->size * 8, reinterpret_cast<uint64_t*>(data));
    }
    return true;
}

void SIM_GENERIC_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_TAP_DEVICE::describe_state(lines);
    for (const auto& entry : m_registers)
        lines.emplace_back("register " + entry->name, hex_of(entry->kept, std::min<size_t>(entry->length, 256)) +
                                                          (entry->length > 256 ? " (first 256 bits)" : ""));
    for (const auto& entry : m_streams)
    {
        uint64_t received = entry->reg->received();
        // 20 bits received show 20, 5000 show 64, and a memory of 4 bytes never shows more than
        // 32.
        size_t shown = size_t(std::min<uint64_t>({received, 64, uint64_t(entry->size) * 8}));
        std::string first = entry->data && shown ? hex_of(entry->data + 8, shown) : "none";
        lines.emplace_back("stream " + entry->name,
                           std::to_string(received) + " bits received into \"" + entry->memory + "\", first " +
                               std::to_string(shown) + " bits " + first);
    }
}
