// The soft-CPU debug-core node: board-file reading and the node's registers.
#include "softcpu_node.h"

#include "sim_json.h"
#include "softcpu_memory_types.h"
#include "tova2_core_link.h"

#include <algorithm>
#include <map>

namespace {

// Builds a soft-CPU node from its board-file entry and ties the node's scan instructions to the
// system behind it. create() checks the entry, makes the SOFTCPU_SYSTEM and passes the "memory"
// items one by one to add_memory(), which handles three kinds itself and looks the others up in
// the table of registered builders. The constructor then wires one shift register per instruction;
// the data registers other than CONTROL and INFO take their target from m_address, so a host scans
// ADDRESS before them. data_register() brings the core up to date before it hands a register to
// the scan.
std::map<std::string, SOFTCPU_MEMORY_BUILDER>& memory_builders()
{
    // Registration objects in other source files run their constructors before main in no fixed
    // order. A static inside the function is built on first use, so the map exists for whichever
    // registration comes first.
    static std::map<std::string, SOFTCPU_MEMORY_BUILDER> builders;
    return builders;
}

SIM_HUB_NODE_REGISTRATION registration("softcpu",
                                       "a soft CPU's debug core over a memory map of RAM, system id and flashes",
                                       &SOFTCPU_NODE::create);

// The built-in names are tested before the table, so a builder registered as "ram", "sysid" or
// "flash" is not reached from here.
bool add_memory(SOFTCPU_SYSTEM& system, const nlohmann::json& item, std::string& error)
{
    const std::string type = item.value("type", "");
    uint64_t base = 0;
    if (!sim_json_number(item, "base", 0, base, error))
        return false;
    if (type == "ram")
    {
        uint64_t size = 0;
        if (!sim_json_number(item, "size", 0x10000, size, error))
            return false;
        if (size == 0 || size > 0x10000000)
        {
            error = "a soft-CPU RAM needs a \"size\" of at most 256 MiB";
            return false;
        }
        system.add_slave(uint32_t(base), uint32_t(size), std::make_shared<SOFTCPU_RAM>(uint32_t(size)));
        return true;
    }
    if (type == "sysid")
    {
        uint64_t id = 0, timestamp = 0;
        if (!sim_json_number(item, "id", 0, id, error) || !sim_json_number(item, "timestamp", 0, timestamp, error))
            return false;
        system.add_slave(uint32_t(base), 8, std::make_shared<SOFTCPU_SYSID>(uint32_t(id), uint32_t(timestamp)));
        return true;
    }
    if (type == "flash")
    {
        uint64_t block_size = 0, blocks = 0, csr = 0;
        // Without a "csr" the flash gets 0xFFFFFFFF, and a monitor that erases through a
        // controller finds it only by naming that same value.
        if (!sim_json_number(item, "block_size", 65536, block_size, error) ||
            !sim_json_number(item, "blocks", 16, blocks, error) || !sim_json_number(item, "csr", 0xFFFFFFFF, csr, error))
            return false;
        if (block_size == 0 || blocks == 0 || block_size * blocks > 0x10000000)
        {
            error = "a soft-CPU flash needs \"block_size\" and \"blocks\" of at most 256 MiB together";
            return false;
        }
        // add_flash() and not add_slave(): the flash must also be on the list that the monitors'
        // erase and program commands search.
        system.add_flash(uint32_t(base), std::make_shared<SOFTCPU_FLASH>(uint32_t(block_size), uint32_t(blocks)),
                         uint32_t(csr));
        return true;
    }
    if (SOFTCPU_MEMORY_BUILDER builder = softcpu_memory_builder(type))
        return builder(system, item, uint32_t(base), error);
    error = "unknown soft-CPU memory type \"" + type + "\" (ram, sysid, flash" + softcpu_memory_type_names() + ")";
    return false;
}

}  // namespace

SOFTCPU_MEMORY_REGISTRATION::SOFTCPU_MEMORY_REGISTRATION(const char* type, SOFTCPU_MEMORY_BUILDER builder)
{
    // A second registration under the same type replaces the first.
    memory_builders()[type] = builder;
}

SOFTCPU_MEMORY_BUILDER softcpu_memory_builder(const std::string& type)
{
    const auto found = memory_builders().find(type);
    return found != memory_builders().end() ? found->second : nullptr;
}

// Each name brings its own leading comma, so the result can follow "flash" in the error text
// directly and is empty when nothing is registered.
std::string softcpu_memory_type_names()
{
    std::string names;
    for (const auto& entry : memory_builders())
        names += ", " + entry.first;
    return names;
}

std::unique_ptr<SIM_HUB_NODE> SOFTCPU_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = SOFTCPU_NODE_ID;
    identity.version = 1;
    unsigned ir_width = 4;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    uint64_t dm_words = 0, reset_vector = 0, rate = 0;
    if (!sim_json_number(context.entry, "dm_words", 512, dm_words, error) ||
        !sim_json_number(context.entry, "reset_vector", 0, reset_vector, error) ||
        !sim_json_number(context.entry, "instructions_per_ms", 1000, rate, error))
        return nullptr;
    // The handshake with the monitors uses debug-memory word 256, hence at least 257 words; INFO
    // reports the count in 16 bits, hence at most 65535.
    if (dm_words < 257 || dm_words > 65535 || ir_width < 3)
    {
        error = "node " + std::to_string(context.index + 1) +
                ": a soft-CPU node needs \"dm_words\" 257 to 65535 and an \"ir_width\" of at least 3";
        return nullptr;
    }
    auto system = std::make_unique<SOFTCPU_SYSTEM>(uint32_t(dm_words), context.entry.value("big_endian", false));
    system->set_reset_vector(uint32_t(reset_vector));
    // The limit is applied before the cast: a rate of 4294967296 would otherwise become 0 in 32
    // bits.
    system->set_rate(uint32_t(std::min<uint64_t>(rate, 1000000)));
    // Board-file order matters: where two items overlap the earlier one answers, and the stored
    // memories are named by their position. An entry without "memory" has an empty map, on which
    // bus accesses fail.
    if (context.entry.contains("memory"))
        for (const nlohmann::json& item : context.entry["memory"])
            if (!add_memory(*system, item, error))
                return nullptr;
    return std::make_unique<SOFTCPU_NODE>(identity, std::move(system));
}

namespace {
// Takes bits 0 to 31 and leaves out the valid bit 32 of the 33-bit registers.
uint32_t low_word(const SIM_BIT_BUFFER& bits)
{
    return static_cast<uint32_t>(sim_bits::to_value(bits.data(), 0, 32));
}
}  // namespace

// The callbacks keep this, so the node has to stay at the address where it was constructed.
SOFTCPU_NODE::SOFTCPU_NODE(const SIM_HUB_NODE_IDENTITY& identity, std::unique_ptr<SOFTCPU_SYSTEM> system)
    : SIM_HUB_NODE(identity, 4),
      m_system(std::move(system)),
      m_address_register(32, {}, [this](const SIM_BIT_BUFFER& bits) { m_address = low_word(bits); }),
      m_dm(
          33,
          [this](SIM_BIT_BUFFER& bits) {
              uint32_t word = 0;
              // A failed read shifts out a zero word with bit 32 clear, so the host can tell it
              // from a stored zero.
              const bool ok = m_system->dm_read(m_address, 1, &word);
              sim_bits::from_value(bits.data(), 0, word, 32);
              bits.set(32, ok);
          },
          [this](const SIM_BIT_BUFFER& bits) {
              if (bits.get(32))
              {
                  const uint32_t word = low_word(bits);
                  m_system->dm_write(m_address, 1, &word);
              }
              // Moves on whether or not a word was written, so a host can walk the memory with bit
              // 32 clear: after ADDRESS 100, three such scans capture words 100, 101 and 102.
              ++m_address;
          }),
      m_bus(
          9,
          [this](SIM_BIT_BUFFER& bits) {
              unsigned char byte = 0;
              const bool ok = m_system->bus_read(m_address, &byte, 1);
              sim_bits::from_value(bits.data(), 0, byte, 8);
              bits.set(8, ok);
          },
          [this](const SIM_BIT_BUFFER& bits) {
              if (bits.get(8))
              {
                  const unsigned char byte = static_cast<unsigned char>(sim_bits::to_value(bits.data(), 0, 8));
                  m_system->bus_write(m_address, &byte, 1);
              }
              ++m_address;
          }),
      m_reg(
          33,
          [this](SIM_BIT_BUFFER& bits) {
              uint32_t value = 0;
              const bool ok = m_system->reg_read(static_cast<int>(m_address), value);
              sim_bits::from_value(bits.data(), 0, value, 32);
              bits.set(32, ok);
          },
          [this](const SIM_BIT_BUFFER& bits) {
              // The address stays put, so a register can be written and read back without another
              // ADDRESS scan. The system refuses both while the processor runs.
              if (bits.get(32))
                  m_system->reg_write(static_cast<int>(m_address), low_word(bits));
          }),
      m_control(
          32, [this](SIM_BIT_BUFFER& bits) { sim_bits::from_value(bits.data(), 0, m_system->state(), 32); },
          [this](const SIM_BIT_BUFFER& bits) {
              // A host that only wants the state must shift in a value outside 0 to 3, since 0 is
              // itself the pause action.
              switch (low_word(bits))
              {
              case 0:
                  // With the fault switched on the pause is dropped silently and the state goes on
                  // showing a running processor; action 2 still gets through.
                  if (fault("not_responding") == nullptr)
                      m_system->pause();
                  break;
              case 1: m_system->go(); break;
              case 2: m_system->reset_and_pause(); break;
              case 3: m_system->run_dm_program(); break;
              default: break;
              }
          }),
      m_info(32, [this](SIM_BIT_BUFFER& bits) {
          // For 512 words, a log2 width of 2 and big-endian this gives 0x200 | 0x20000 | 0x1000000
          // = 0x01020200.
          const uint32_t info = (m_system->dm_words() & 0xFFFF) | (m_system->log2_dwidth() << 16) |
                                (m_system->big_endian() ? 1u << 24 : 0u);
          sim_bits::from_value(bits.data(), 0, info, 32);
      }),
      m_dcr(
          33,
          [this](SIM_BIT_BUFFER& bits) {
              uint32_t value = 0;
              const bool ok = m_system->dcr_read(m_address, value);
              sim_bits::from_value(bits.data(), 0, value, 32);
              bits.set(32, ok);
          },
          [this](const SIM_BIT_BUFFER& bits) {
              // Writing can be an action: number 1 steps the processor instead of storing a value.
              if (bits.get(32))
                  m_system->dcr_write(m_address, low_word(bits));
          }),
      m_block(
          TOVA2_BLOCK_BYTES * 8 + 1,
          [this](SIM_BIT_BUFFER& bits) {
              unsigned char bytes[TOVA2_BLOCK_BYTES] = {};
              // The whole block has to lie inside one mapped slave; a block that straddles two
              // fails even when they adjoin.
              const bool ok = m_system->bus_read(m_address, bytes, TOVA2_BLOCK_BYTES);
              std::copy_n(bytes, TOVA2_BLOCK_BYTES, bits.data());
              bits.set(TOVA2_BLOCK_BYTES * 8, ok);
          },
          [this](const SIM_BIT_BUFFER& bits) {
              if (bits.get(TOVA2_BLOCK_BYTES * 8))
                  m_system->bus_write(m_address, bits.data(), TOVA2_BLOCK_BYTES);
              m_address += TOVA2_BLOCK_BYTES;
          })
{
}

SIM_DATA_REGISTER* SOFTCPU_NODE::data_register(uint64_t instruction)
{
    // Runs what is due before the capture, so the scan sees the processor as it stands now and not
    // as the last scan left it.
    m_system->catch_up();
    switch (instruction)
    {
    case ADDRESS: return &m_address_register;
    case DM: return &m_dm;
    case BUS: return &m_bus;
    case REG: return &m_reg;
    case CONTROL: return &m_control;
    case INFO: return &m_info;
    case DCR_SCAN: return &m_dcr;
    case BLOCK: return &m_block;
    default: return nullptr;
    }
}
