/*
 * Models one-time fuses that are blown in two steps, an instruction sequence and then a data scan.
 * on_instruction compares each instruction with the one before and sets m_mode; the update
 * callbacks of the shift registers act on that mode and can only set fuse bits. Fuses are reached
 * through m_fuses, which points at a local copy until attach turns it to the state store.
 * Read-back and secure read show the same fuses and need no mode.
 */
#include "sim_hps_fuse_device.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The fuse instructions by their numbers of the device database, with the
// family's codes for a board built without the database.
constexpr std::array<std::pair<unsigned, uint64_t>, SIM_HPS_FUSE_DEVICE::FUSE_INSTRUCTIONS> default_codes = {{
    {51, 0x055}, {52, 0x375}, {53, 0x134}, {54, 0x0B1}, {55, 0x132}, {56, 0x36A}, {57, 0x376}, {58, 0x381}, {59, 0x013},
}};
// Positions in default_codes and in CODES alike, so the order of all three must agree. LOCKOUT1
// stands for three entries, 5 to 7, which puts SECURE_READ at 8, the last of the nine.
enum : size_t
{
    PREPARE,
    BOOT_FUSE,
    KEY_FIRST,
    KEY_SECOND,
    KEY_READ,
    LOCKOUT1,
    SECURE_READ = LOCKOUT1 + 3,
};
constexpr unsigned BOOT_ROW = 11;

// The address value of a fuse-address register: bit i of the value sits
// in register bit 63 - i.
uint32_t address_value(const SIM_BIT_BUFFER& bits)
{
    return uint32_t(sim_bits::to_value_msb_first(bits.data(), 0, 64));
}

SIM_MODEL_REGISTRATION registration("hps_fuse", "the one-time boot, key and lockout fuses of a processor system",
                                    SIM_MODEL_FACTORY(&SIM_HPS_FUSE_DEVICE::create));

}  // namespace

// This is the layout of the state region as well: 4 bytes, 4 bytes, then 16 rows of 8, 136 in all.
// Moving or resizing a member would misread fuses kept from an earlier run.
struct SIM_HPS_FUSE_DEVICE::FUSES
{
    uint32_t boot;
    uint32_t lockout;
    uint64_t rows[KEY_ROWS];
};

std::unique_ptr<SIM_TAP_DEVICE> SIM_HPS_FUSE_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const unsigned described_ir = context.described ? context.described->ir_length : 10;
    const uint32_t described_id = context.described ? context.described->idcode : 0;
    uint64_t ir_length = 0, idcode = 0;
    if (!sim_json_number(context.entry, "ir_length", described_ir, ir_length, error) ||
        !sim_json_number(context.entry, "idcode", described_id, idcode, error))
        return nullptr;
    if (ir_length != 10 || idcode == 0)
    {
        error = "an hps_fuse device needs an \"idcode\" and an \"ir_length\" of 10";
        return nullptr;
    }
    CODES codes{};
    for (size_t k = 0; k < codes.size(); ++k)
    {
        const auto [number, fallback] = default_codes[k];
        codes[k] = context.database_code(number).value_or(fallback);
    }
    const uint64_t idcode_code = context.database_code("IDCODE").value_or(0x006);
    auto device = std::make_unique<SIM_HPS_FUSE_DEVICE>(context.name, unsigned(ir_length), codes, idcode_code);
    device->set_idcode(uint32_t(idcode));
    return device;
}

SIM_HPS_FUSE_DEVICE::SIM_HPS_FUSE_DEVICE(const std::string& name, unsigned ir_length, const CODES& codes,
                                         uint64_t idcode_code)
    : SIM_TAP_DEVICE(name, ir_length),
      m_codes(codes),
      m_local(std::make_unique<FUSES>()),
      m_fuses(m_local.get()),
      m_address(64, {}, [this](const SIM_BIT_BUFFER& bits) { on_address(bits); }),
      m_read_back(
          64,
          [this](SIM_BIT_BUFFER& bits) {
              // Captures the row that the previous update chose, so reading a row takes two scans;
              // the first scan of a new device shows row 0.
              const uint64_t row = key_row(m_read_row);
              for (unsigned i = 0; i < 64; ++i)
                  bits.set(i, (row >> (63 - i)) & 1);
          },
          [this](const SIM_BIT_BUFFER& bits) { m_read_row = address_value(bits) % KEY_ROWS; }),
      m_lockout(1, {},
                [this](const SIM_BIT_BUFFER&) {
                    // The scanned bit isn't looked at: the update itself blows the fuse, and
                    // m_lockout_level tells which of the three instructions sharing this register
                    // was loaded.
                    if (m_mode == MODE_LOCKOUT)
                        fuses().lockout |= 1u << m_lockout_level;
                }),
      m_secure(20, [this](SIM_BIT_BUFFER& bits) {
          for (unsigned i = 0; i < 3; ++i)
              bits.set(i, (lockout_bits() >> i) & 1);
          bool any = false;
          for (unsigned r = 0; r < KEY_ROWS; ++r)
              any = any || key_row(r) != 0;
          bits.set(3, any);
      })
{
    std::memset(m_local.get(), 0, sizeof(FUSES));
    // PREPARE and KEY_FIRST are given no register; on_instruction knows them by code, so it has to
    // be called for codes not defined here too.
    define_instruction(SIM_INSTR_IDCODE, idcode_code);
    define_instruction(m_codes[BOOT_FUSE], "BOOT_FUSE", &m_address);
    define_instruction(m_codes[KEY_SECOND], "KEY_ROW", &m_address);
    define_instruction(m_codes[KEY_READ], "KEY_READ", &m_read_back);
    for (unsigned i = 0; i < 3; ++i)
        define_instruction(m_codes[LOCKOUT1 + i], "UAF_LOCKOUT" + std::to_string(i + 1), &m_lockout);
    define_instruction(m_codes[SECURE_READ], "SECURE_READ", &m_secure);
}

// Defined here because the header only declares FUSES, and the unique_ptr needs the full type to
// delete it.
SIM_HPS_FUSE_DEVICE::~SIM_HPS_FUSE_DEVICE() = default;

SIM_HPS_FUSE_DEVICE::FUSES& SIM_HPS_FUSE_DEVICE::fuses() const
{
    return *m_fuses;
}

bool SIM_HPS_FUSE_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_TAP_DEVICE::attach(store, prefix))
        return false;
    uint8_t* region = store.region(prefix + ".fuses", sizeof(FUSES), {});
    if (region == nullptr)
        return false;
    // The register callbacks reach the fuses through this pointer, so nothing else needs
    // redirecting. Fuses blown before this point stay behind in m_local.
    m_fuses = reinterpret_cast<FUSES*>(region);
    return true;
}

void SIM_HPS_FUSE_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_TAP_DEVICE::describe_state(lines);
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X", boot_fuses());
    lines.emplace_back("boot fuses", text);
    unsigned rows = 0;
    for (unsigned r = 0; r < KEY_ROWS; ++r)
        rows += key_row(r) != 0;
    // Key rows are secret even on a simulated board: only how many are blown.
    lines.emplace_back("key rows", std::to_string(rows) + " of " + std::to_string(KEY_ROWS) + " blown");
    lines.emplace_back("lockout bits", std::to_string(lockout_bits()));
}

uint32_t SIM_HPS_FUSE_DEVICE::boot_fuses() const
{
    return fuses().boot;
}

uint64_t SIM_HPS_FUSE_DEVICE::key_row(unsigned row) const
{
    return row < KEY_ROWS ? fuses().rows[row] : 0;
}

unsigned SIM_HPS_FUSE_DEVICE::lockout_bits() const
{
    return fuses().lockout;
}

void SIM_HPS_FUSE_DEVICE::on_instruction(uint64_t code)
{
    const uint64_t before = m_last_instruction;
    m_last_instruction = code;
    // Cleared first, so an instruction in between, or the same one loaded twice, disarms the
    // device: 0x055 then 0x375 arms the boot fuses, a second 0x375 doesn't. While the mode lasts,
    // each further scan may blow another fuse.
    m_mode = MODE_NONE;
    if (code == m_codes[BOOT_FUSE] && before == m_codes[PREPARE])
        m_mode = MODE_BOOT;
    else if (code == m_codes[KEY_SECOND] && before == m_codes[KEY_FIRST])
        m_mode = MODE_KEY;
    for (unsigned i = 0; i < 3; ++i)
        if (code == m_codes[LOCKOUT1 + i] && before == m_codes[PREPARE])
        {
            m_mode = MODE_LOCKOUT;
            m_lockout_level = i;
        }
}

void SIM_HPS_FUSE_DEVICE::on_address(const SIM_BIT_BUFFER& bits)
{
    const uint32_t value = address_value(bits);
    // Boot address 107 is (3 << 5) + 11, so row 11 and column 3; key address 82 is (5 << 4) + 2,
    // so column 5 of row 2. In any other mode the scan changes nothing.
    if (m_mode == MODE_BOOT && (value & 31) == BOOT_ROW)
        blow_boot_fuse(value >> 5);
    else if (m_mode == MODE_KEY)
        blow_key_fuse(value >> 4, value & 15);
}

void SIM_HPS_FUSE_DEVICE::blow_boot_fuse(unsigned column)
{
    if (column < 32)
        fuses().boot |= 1u << column;
}

void SIM_HPS_FUSE_DEVICE::blow_key_fuse(unsigned column, unsigned row)
{
    // One lockout bit of any level refuses key fuses from then on, as nothing here clears it; boot
    // fuses aren't held back by lockouts.
    if (column < 64 && row < KEY_ROWS && lockout_bits() == 0)
        fuses().rows[row] |= uint64_t(1) << column;
}
