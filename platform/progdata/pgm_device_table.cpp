// The built-in device database: every device the programmer knows, in one
// table. The devices and their IDCODEs are this project's own (JEDEC code
// 0x77E, low 12 bits 0xEFD) except the Tallow configuration device and the
// Sollen CPLD of the Marrele devices, whose ID codes the system fixes. The
// instruction codes of each kind of device are listed once below; a number
// a set does not list is absent (0x3FF) for that device.
#include "pgm_device_table.h"
#include "pgm_pltv_devices.h"

#include <iterator>

namespace {

// SRAM-configured FPGAs.
#define FPGA_CODE_LIST                                                    \
    {PGM_INSTR_BYPASS, 0x3FF},       {PGM_INSTR_SAMPLE_PRELOAD, 0x005},   \
    {PGM_INSTR_EXTEST, 0x00F},       {PGM_INSTR_IDCODE, 0x006},           \
    {PGM_INSTR_USERCODE, 0x007},     {PGM_INSTR_ISC_PROGRAM, 0x002},      \
    {PGM_INSTR_CHECK_STATUS, 0x004}, {PGM_INSTR_INIT_CONFIG, 0x001},      \
    {PGM_INSTR_STARTUP, 0x003},      {PGM_INSTR_CONFIG_IO, 0x00D},        \
    {PGM_INSTR_USER1, 0x00E},        {PGM_INSTR_USER0, 0x00C},            \
    {PGM_INSTR_APF_ENGAGE, 0x0A8},   {PGM_INSTR_APF_DISENGAGE, 0x0A9},    \
    {PGM_INSTR_FACTORY, 0x281},      {PGM_INSTR_POF_ID, 0x011}

// Design-security key programming (the key-programming families of the
// FPGAs): 28 key-state access preparation, 29 fuse-row program, 30
// non-volatile key preparation, 31 non-volatile key program, 32 volatile key
// program, 33 key-state read, 34 and 35 the non-volatile and volatile
// exclusive-secure fuse, 36 the tamper-protection fuse, 37 key-mode entry;
// 52 to 54 the fuse-row preparation, the security-fuse preparation and the
// security-fuse program of the processor-system families.
#define EKP_CODE_LIST                                                      \
    {PGM_INSTR_NAME(28), 0x1D0}, {PGM_INSTR_NAME(29), 0x1D1},             \
    {PGM_INSTR_NAME(30), 0x1D2}, {PGM_INSTR_NAME(31), 0x1D3},             \
    {PGM_INSTR_NAME(32), 0x1D4}, {PGM_INSTR_NAME(33), 0x1D5},             \
    {PGM_INSTR_NAME(34), 0x1D6}, {PGM_INSTR_NAME(35), 0x1D7},             \
    {PGM_INSTR_NAME(36), 0x1D8}, {PGM_INSTR_NAME(37), 0x1D9}
constexpr PGM_INSTR_CODE FPGA_CODES[] = {
    FPGA_CODE_LIST, EKP_CODE_LIST,
    {PGM_INSTR_NAME(52), 0x1DA}, {PGM_INSTR_NAME(53), 0x1DB}, {PGM_INSTR_NAME(54), 0x1DC},
};

// Secure-device-manager FPGAs: the FPGA codes and the manager's mailbox (50),
// whose command (57) and response (58) registers the fault-injection core
// and the device algorithms scan.
constexpr PGM_INSTR_CODE SDM_CODES[] = {FPGA_CODE_LIST, {PGM_INSTR_NAME(50), 0x00B}, {PGM_INSTR_NAME(57), 0x00B},
                                        {PGM_INSTR_NAME(58), 0x00A}};

// Processor-system FPGAs: the FPGA codes and those of the processor
// system's one-time fuses: 51 prepares fuse writes, 52 boot fuses, 53 and
// 54 the two steps of a key row, 55 key-row read-back, 56 to 58 lockouts 1
// to 3, 59 the secure-fuse read.
constexpr PGM_INSTR_CODE HPS_FUSE_CODES[] = {
    FPGA_CODE_LIST, EKP_CODE_LIST,
    {PGM_INSTR_NAME(51), 0x055}, {PGM_INSTR_NAME(52), 0x375}, {PGM_INSTR_NAME(53), 0x134},
    {PGM_INSTR_NAME(54), 0x0B1}, {PGM_INSTR_NAME(55), 0x132}, {PGM_INSTR_NAME(56), 0x36A},
    {PGM_INSTR_NAME(57), 0x376}, {PGM_INSTR_NAME(58), 0x381}, {PGM_INSTR_NAME(59), 0x013},
};
#undef EKP_CODE_LIST
#undef FPGA_CODE_LIST

// In-system programmable CPLDs (and the Sollen CPLD of the Marrele devices).
constexpr PGM_INSTR_CODE CPLD_CODES[] = {
    {PGM_INSTR_BYPASS, 0x3FF},             {PGM_INSTR_SAMPLE_PRELOAD, 0x005},
    {PGM_INSTR_EXTEST, 0x00F},             {PGM_INSTR_IDCODE, 0x006},
    {PGM_INSTR_USERCODE, 0x007},           {PGM_INSTR_ISC_ENABLE, 0x2CC},
    {PGM_INSTR_ISC_ENABLE_CLAMP, 0x2CD},   {PGM_INSTR_ISC_DISABLE, 0x201},
    {PGM_INSTR_ISC_ADDRESS_SHIFT, 0x203},  {PGM_INSTR_ERASE, 0x2F2},
    {PGM_INSTR_ISC_PROGRAM, 0x2F4},        {PGM_INSTR_ISC_READ_LOW_MARGIN, 0x215},
    {PGM_INSTR_ISC_READ_HIGH_MARGIN, 0x225}, {PGM_INSTR_ISC_READ, 0x205},
    {PGM_INSTR_READ_SILICON_ID, 0x206},    {PGM_INSTR_USER1, 0x00E},
    {PGM_INSTR_USER0, 0x00C},              {PGM_INSTR_UFM_ADDRESS, 0x30D},
    {PGM_INSTR_UFM_EXIT, 0x30E},           {PGM_INSTR_NAME(27), 0x30F},
};

// Marrel2 configuration devices: in-system programming codes of their own
// (program set-up 8, start of an operation 9, status 16, silicon id 17).
constexpr PGM_INSTR_CODE MARREL2_CODES[] = {
    {PGM_INSTR_BYPASS, 0x3FF},            {PGM_INSTR_SAMPLE_PRELOAD, 0x005},
    {PGM_INSTR_EXTEST, 0x00F},            {PGM_INSTR_IDCODE, 0x006},
    {PGM_INSTR_USERCODE, 0x007},          {PGM_INSTR_ISC_ENABLE, 0x0D4},
    {PGM_INSTR_ISC_DISABLE, 0x0D5},       {PGM_INSTR_NAME(8), 0x0D6},
    {PGM_INSTR_NAME(9), 0x0D7},           {PGM_INSTR_ISC_ADDRESS_SHIFT, 0x0D8},
    {PGM_INSTR_ERASE, 0x0D9},             {PGM_INSTR_ISC_PROGRAM, 0x0DA},
    {PGM_INSTR_ISC_READ, 0x0DB},          {PGM_INSTR_CHECK_STATUS, 0x0DC},
    {PGM_INSTR_NAME(17), 0x0DD},          {PGM_INSTR_INIT_CONFIG, 0x0DE},
};

// The Tallow configuration device's own TAP (its IDCODE code is fixed).
constexpr PGM_INSTR_CODE TALLOW_CODES[] = {
    {PGM_INSTR_BYPASS, 0x3FF},            {PGM_INSTR_SAMPLE_PRELOAD, 0x055},
    {PGM_INSTR_IDCODE, 0x059},            {PGM_INSTR_ISC_ENABLE, 0x2CC},
    {PGM_INSTR_ISC_DISABLE, 0x201},       {PGM_INSTR_ISC_ADDRESS_SHIFT, 0x203},
    {PGM_INSTR_ERASE, 0x2F2},             {PGM_INSTR_ISC_PROGRAM, 0x2F4},
    {PGM_INSTR_ISC_READ, 0x205},          {PGM_INSTR_INIT_CONFIG, 0x001},
    {PGM_INSTR_READ_SILICON_ID, 0x206},   {PGM_INSTR_ERASE_SETUP, 0x2F0},
};

// Tallow configuration devices hosted on the Sollen CPLD (Marrele): the
// CPLD's own codes at its TAP (IDCODE, the user instructions that reach the
// hosted node), and the node's configuration-device codes, which travel as
// virtual instructions.
constexpr PGM_INSTR_CODE SOLN_TALLOW_CODES[] = {
    {PGM_INSTR_BYPASS, 0x3FF},            {PGM_INSTR_SAMPLE_PRELOAD, 0x005},
    {PGM_INSTR_EXTEST, 0x00F},            {PGM_INSTR_IDCODE, 0x006},
    {PGM_INSTR_USERCODE, 0x007},          {PGM_INSTR_ISC_ENABLE, 0x2CC},
    {PGM_INSTR_ISC_DISABLE, 0x201},       {PGM_INSTR_ISC_ADDRESS_SHIFT, 0x203},
    {PGM_INSTR_ERASE, 0x2F2},             {PGM_INSTR_ISC_PROGRAM, 0x2F4},
    {PGM_INSTR_ISC_READ, 0x205},          {PGM_INSTR_INIT_CONFIG, 0x001},
    {PGM_INSTR_READ_SILICON_ID, 0x206},   {PGM_INSTR_ERASE_SETUP, 0x2F0},
    {PGM_INSTR_USER1, 0x00E},             {PGM_INSTR_USER0, 0x00C},
};

// Flash FPGAs: SRAM configuration plus flash in-system programming.
constexpr PGM_INSTR_CODE QUENBY_CODES[] = {
    {PGM_INSTR_BYPASS, 0x3FF},            {PGM_INSTR_SAMPLE_PRELOAD, 0x005},
    {PGM_INSTR_EXTEST, 0x00F},            {PGM_INSTR_IDCODE, 0x006},
    {PGM_INSTR_USERCODE, 0x007},          {PGM_INSTR_ISC_ENABLE, 0x2CC},
    {PGM_INSTR_ISC_DISABLE, 0x201},       {PGM_INSTR_ISC_ADDRESS_SHIFT, 0x203},
    {PGM_INSTR_ERASE, 0x2F2},             {PGM_INSTR_ISC_PROGRAM, 0x2F4},
    {PGM_INSTR_ISC_READ, 0x205},          {PGM_INSTR_CHECK_STATUS, 0x004},
    {PGM_INSTR_STARTUP, 0x003},           {PGM_INSTR_CONFIG_IO, 0x00D},
    {PGM_INSTR_USER1, 0x00E},             {PGM_INSTR_USER0, 0x00C},
    // Flash access while the SRAM is configured: word write, done-area
    // preparation and busy status.
    {PGM_INSTR_NAME(45), 0x2F8},          {PGM_INSTR_NAME(47), 0x2F3},
    {PGM_INSTR_NAME(48), 0x2FA},
    // Quenby: flash in-system programming (clamped ISP entry, margin reads,
    // background programming entry and exit, sector word program, status).
    {PGM_INSTR_ISC_ENABLE_CLAMP, 0x2CD},  {PGM_INSTR_ISC_READ_LOW_MARGIN, 0x215},
    {PGM_INSTR_ISC_READ_HIGH_MARGIN, 0x225}, {PGM_INSTR_NAME(25), 0x30D},
    {PGM_INSTR_NAME(26), 0x30E},          {PGM_INSTR_NAME(44), 0x2F7},
    {PGM_INSTR_NAME(49), 0x2FC},
};

// The placeholder of a dummy JTAG bit: a one-bit IR in bypass.
constexpr PGM_INSTR_CODE DUMMY_CODES[] = {{PGM_INSTR_BYPASS, 0x1}};

template <size_t N>
constexpr PGM_INSTR_SET set_of(const PGM_INSTR_CODE (&codes)[N])
{
    return {codes, N};
}

constexpr PGM_INSTR_SET FPGA = set_of(FPGA_CODES);
constexpr PGM_INSTR_SET SDM = set_of(SDM_CODES);
constexpr PGM_INSTR_SET HPS_FUSE = set_of(HPS_FUSE_CODES);
constexpr PGM_INSTR_SET CPLD = set_of(CPLD_CODES);
constexpr PGM_INSTR_SET TALLOW = set_of(TALLOW_CODES);
constexpr PGM_INSTR_SET SOLN_TALLOW = set_of(SOLN_TALLOW_CODES);
constexpr PGM_INSTR_SET MARREL2 = set_of(MARREL2_CODES);
constexpr PGM_INSTR_SET QUENBY = set_of(QUENBY_CODES);
constexpr PGM_INSTR_SET DUMMY = set_of(DUMMY_CODES);
constexpr PGM_INSTR_SET NONE = {nullptr, 0};

// Device information of the kinds of device.
constexpr PGM_DEVICE_INFO sram_info(bool passive_serial, bool ekp)
{
    PGM_DEVICE_INFO info;
    info.support_passive_serial = passive_serial;
    info.support_compression = passive_serial;
    info.support_ekp = ekp;
    info.jtag_program_initialize_microsec = 1000;
    info.jtag_program_startup_tck = 200;
    return info;
}

constexpr PGM_DEVICE_INFO sdm_info()
{
    PGM_DEVICE_INFO info = sram_info(false, false);
    info.jtag_program_initialize_in_rti = true;
    info.jtag_program_startup_tck = 4096;
    info.use_sdm = true;
    info.cmf_flash_block_size = 0x4000;
    // The secure device manager samples TDI with its own clock: its JTAG
    // port is documented for at most 24 MHz.
    info.jtag_max_tck_hz = 24000000;
    return info;
}

constexpr PGM_DEVICE_INFO iocsr_info(bool ekp)
{
    PGM_DEVICE_INFO info = sram_info(true, ekp);
    info.need_config_io_instr = true;
    info.iocsr_bits = 1536;
    info.jtag_configuration_prepad_bits = 32;
    return info;
}

// A die of a family numbered after the ones the programmer's algorithms
// know (DEV_FAMILY_BRANNOCK): read from its files, never configured over
// JTAG.
constexpr PGM_DEVICE_INFO file_only_info()
{
    PGM_DEVICE_INFO info = iocsr_info(true);
    info.jtag_program_initialize_microsec = 0;
    return info;
}

constexpr PGM_DEVICE_INFO quenby_info()
{
    PGM_DEVICE_INFO info = sram_info(false, true);
    info.intosc_bypass = true;
    info.issue_apf_disengage = false;
    return info;
}

// An SRAM FPGA that takes 32 ones ahead of its configuration data, which
// tell it where its stream begins.
constexpr PGM_DEVICE_INFO prepadded_sram_info()
{
    PGM_DEVICE_INFO info = sram_info(true, true);
    info.jtag_configuration_prepad_bits = 32;
    return info;
}

constexpr PGM_DEVICE_INFO plain_info()
{
    return PGM_DEVICE_INFO();
}

// Fault injection: one device of each generation (0 and 1 the 28nm frames,
// 2 the 20nm frames, 3 the sector family) marked support_fi, with the name
// of its fault-injection data file.
constexpr PGM_DEVICE_INFO fault_injection(PGM_DEVICE_INFO info, const char* fi_name, uint8_t algo_type)
{
    info.support_fi = true;
    info.fi_name = fi_name;
    info.fi_algo_type = algo_type;
    return info;
}

// A device whose design may hold the PR controller that decompresses the
// partial-reconfiguration bitstream of its base design.
constexpr PGM_DEVICE_INFO pr_decompression(PGM_DEVICE_INFO info)
{
    info.support_pr_decompression = true;
    return info;
}

constexpr uint32_t FULL = 0xFFFFFFFF;
// Our own ID codes ignore the version nibble.
constexpr uint32_t NO_VERSION = 0x0FFFFFFF;
constexpr PGM_QUENBY_LAYOUT NO_FLASH = {0, 0, 0};

// Flash FPGAs of one size share a die (pcf); the device-parameter library
// describes their bitstreams.
// Quenby: 96 boundary-scan cells; the 04 die clamps its pins through them
// while it is programmed in system.
#define QUENBY_CLAMP_ROW(name, number, idcode, config_bits, page, ufm, cfm, pcf, clamp)               \
    {name, DEV_DEVICE_ENUM(number), DEV_FAMILY_QUENBY, DEV_FAMILY_QUENBY, 0, idcode, NO_VERSION, 10,   \
     288, 79, QUENBY, config_bits, 0, quenby_info(), {page, ufm, cfm}, false, false, pcf, true, false,  \
     {}, {0, nullptr, 0, 0, 96, clamp}}
#define QUENBY_ROW(name, number, idcode, config_bits, page, ufm, cfm, pcf)                            \
    QUENBY_CLAMP_ROW(name, number, idcode, config_bits, page, ufm, cfm, pcf, false)

// An SRAM FPGA on a die of its own (pcf null) or on the named one.
#define SRAM_DIE_ROW(name, number, family, idcode, config_bits, info, pcf, fbgen_flow, hidden)          \
    {name, DEV_DEVICE_ENUM(number), family, family, 0, idcode, NO_VERSION, 10, 864, 123, FPGA,         \
     config_bits, 0, info, NO_FLASH, false, false, pcf, fbgen_flow, hidden}

#define SRAM_ROW(name, number, family, idcode, config_bits, info)                                      \
    SRAM_DIE_ROW(name, number, family, idcode, config_bits, info, nullptr, false, false)

#define SDM_ROW(name, number, family, idcode, config_bits)                                             \
    {name, DEV_DEVICE_ENUM(number), family, family, 0, idcode, NO_VERSION, 10, 864, 123, SDM,          \
     config_bits, 0, sdm_info(), NO_FLASH, false, false, nullptr, false, false}

#define CPLD_ROW(name, number, family, idcode)                                                          \
    {name, DEV_DEVICE_ENUM(number), family, family, 0, idcode, NO_VERSION, 10, 0, 0, CPLD, 0, 0,       \
     plain_info(), NO_FLASH, false, false}

// The device class and naming grammar of the devices whose pins the
// pin-state editor clamps: the boundary-scan register of a flash CPLD
// (class 1 to 18 and a grammar field are what its device list asks of a
// record).
constexpr uint16_t ISP_CLAMP_DEVICE_CLASS = 1;
constexpr uint16_t DEVICE_NAME_GRAMMAR = 1;

// A flash CPLD whose flash description gives its user flash (start word,
// size in bits, address-register length) and whose flash constants give
// its configuration flash, silicon ids and software id.
#define FLASH_CPLD_ROW(name, number, family, idcode, cfm_bits, ufm_start, ufm_bits, address_bits, siids, swid,  \
                       cells, clamp)                                                                          \
    {name, DEV_DEVICE_ENUM(number), family, family, 0, idcode, NO_VERSION, 10, 0, 0, CPLD, 0, 0,              \
     plain_info(), NO_FLASH, false, false, nullptr, false, false, {ufm_start, ufm_bits, address_bits},         \
     {cfm_bits, siids, std::size(siids), swid, cells, clamp}, PGM_DEVICE_RECORD_TYPE_DEVICE, false,            \
     ISP_CLAMP_DEVICE_CLASS, DEVICE_NAME_GRAMMAR}

// Brelk II and Brelk V flash CPLDs (families 63 and 44): configuration
// flash in 16-bit words of the four densities (the fourth is the Marrele
// device's), the silicon ids their identification sectors hold and their
// boundary-scan cells (the last column). Byte 9 of a silicon id is the
// silicon revision of a Brelk II, the software id of a Brelk V.
constexpr uint64_t BRELK_CFM_BITS[] = {1536 * 16, 3840 * 16, 6656 * 16, 11264 * 16};
constexpr PGM_SIID_ROW ZB2C240_SIIDS[] = {{"ZENTRL2B\0\1", 0}};
constexpr PGM_SIID_ROW ZB2C570_SIIDS[] = {{"ZENTRL2C57", 0}, {"ZENTRL2C\0\1", 0}};
constexpr PGM_SIID_ROW ZB2C1270_SIIDS[] = {{"ZENTRL2D\0\0", 0}, {"ZENTRL2D\0\1", 0}};
constexpr PGM_SIID_ROW ZB2C1270Z_SIIDS[] = {{"ZENTRL2E\0\0", 0}, {"ZENTRL2E\0\1", 0}};
constexpr PGM_SIID_ROW ZBV570_SIIDS[] = {{"ZENTRL04M1", 1}, {"ZENTRL04M2", 1}};
// Fault injection: small Brelk II/V CPLDs that share one JTAG id and are
// told apart by their silicon ids ("04", "07", "10" and the software id).
constexpr PGM_SIID_ROW ZB2C80_SIIDS[] = {{"ZENTRL04\0\0", 0}};
constexpr PGM_SIID_ROW ZB2C80Z_SIIDS[] = {{"ZENTRL07\0\0", 0}};
constexpr PGM_SIID_ROW ZBV80_SIIDS[] = {{"ZENTRL10\0" "1", 1}};

constexpr PGM_DEVICE_TABLE_ROW with_siid_code_07(PGM_DEVICE_TABLE_ROW row)
{
    row.flash_cpld.siid_code_07 = true;
    return row;
}

constexpr PGM_DEVICE_TABLE_ROW with_revision_0_erase(PGM_DEVICE_TABLE_ROW row)
{
    row.flash_cpld.revision_0_erase = true;
    return row;
}

// Pin-state records of the CPLD families the pin-state editor lists (41,
// 44 and 63; its family 67 is the flash FPGAs' own rows): besides cells of the plain default, cells whose state the
// record writes in its own characters (lower case, and 'X' for a pin it
// leaves undecided) and two locked cells, whose states nothing changes.
constexpr PGM_JTAG_BSR::CELL_RECORD PIN_STATE_CELLS[] = {
    {0, '0', true}, {1, '1', true}, {2, 'S', true},  {3, 's', true},  {4, 'Z', true},
    {5, 'z', true}, {6, 'X', true}, {7, '1', false}, {8, 'Z', false},
};
#define PIN_STATE_CPLD_ROW(name, number, family, idcode, cells)                                            \
    {name, DEV_DEVICE_ENUM(number), family, family, 0, idcode, NO_VERSION, 10, 0, 0, CPLD, 0, 0,           \
     plain_info(), NO_FLASH, false, false, nullptr, false, false, {},                                      \
     {0, nullptr, 0, 0, cells, false, PIN_STATE_CELLS, std::size(PIN_STATE_CELLS)},                         \
     PGM_DEVICE_RECORD_TYPE_DEVICE, false, ISP_CLAMP_DEVICE_CLASS, DEVICE_NAME_GRAMMAR}

#define FLASH_ROW(name, number, family, bytes)                                                          \
    {name, DEV_DEVICE_ENUM(number), family, family, 0, 0, 0, 0, 0, 0, NONE, 0, bytes, plain_info(),    \
     NO_FLASH, false, false}

// A serial configuration device with its dummy-clock word.
#define ASC_FLASH_ROW(name, number, bytes, dummy_clock)                                                      \
    {name, DEV_DEVICE_ENUM(number), DEV_FAMILY_ASC, DEV_FAMILY_ASC, 0, 0, 0, 0, 0, 0, NONE, 0, bytes,         \
     plain_info(), NO_FLASH, false, false, nullptr, false, false, {}, {}, PGM_DEVICE_RECORD_TYPE_DEVICE, false, \
     0, 0, dummy_clock}

// A serial configuration flash that the lists of devices leave out.
#define RIG_FLASH_ROW(name, number, bytes)                                                                  \
    {name, DEV_DEVICE_ENUM(number), DEV_FAMILY_ASC, DEV_FAMILY_ASC, 0, 0, 0, 0, 0, 0, NONE, 0, bytes,         \
     plain_info(), NO_FLASH, false, false, nullptr, false, true}

// A CPLD record of the shared-id search: its id and mask, whether it is
// listed and takes programmer object files, and its record type.
#define SHARED_ID_ROW(name, number, family, idcode, mask, hidden, no_pof, record_type)                  \
    {name, DEV_DEVICE_ENUM(number), family, family, 0, idcode, mask, 10, 0, 0, CPLD, 0, 0, plain_info(), \
     NO_FLASH, false, false, nullptr, false, hidden, {}, {}, record_type, no_pof}

const PGM_DEVICE_TABLE_ROW TABLE[] = {
    // Placeholders and generic records.
    {PGM_DUMMY_PART_NAME, DEV_DEVICE_ENUM(868), DEV_FAMILY_PGM_DUMMY_FAMILY, DEV_FAMILY_PGM_DUMMY_FAMILY,
     0, 0, 0, 1, 0, 0, DUMMY, 0, 0, plain_info(), NO_FLASH, false, false},
    {"GENERIC", DEV_DEVICE_GENERIC, DEV_FAMILY_GENERIC, DEV_FAMILY_GENERIC, 0, 0, 0, 0, 0, 0, NONE, 0, 0,
     plain_info(), NO_FLASH, false, false},
    {"UNKNOWN_DEVICE", DEV_DEVICE_ENUM(869), DEV_FAMILY_GENERIC, DEV_FAMILY_GENERIC, 0, 0, 0, 10, 0, 0,
     NONE, 0, 0, plain_info(), NO_FLASH, false, false},
    {PGM_BITSTREAM_DEVICE_NAME, DEV_DEVICE_ENUM(870), DEV_FAMILY_GENERIC, DEV_FAMILY_GENERIC, 0, 0, 0, 0,
     0, 0, NONE, 0, 0, plain_info(), NO_FLASH, false, false},

    // SRAM-configured FPGAs. ZO5E80, ZD5A20 and ZH5G40 have dies with
    // configuration constants in families the part verification describes:
    // their configuration bits are those of the stream its layout fills
    // (PGMIO_CONFIG_STREAM::part_verification_bits), as for the devices below.
    SRAM_ROW("ZN1F40", 701, DEV_FAMILY_NIMBREL, 0x02A01EFD, 2987776,
             pr_decompression(fault_injection(sram_info(true, true), "ZN1F40", 0))),
    SRAM_ROW("ZO2G60", 702, DEV_FAMILY_OMBRELIIGZ, 0x02A02EFD, 8192000, sram_info(true, true)),
    SRAM_ROW("ZO5E80", 703, DEV_FAMILY_OMBRELV, 0x02A03EFD, 13213504, iocsr_info(true)),
    SRAM_ROW("ZO5G90", 704, DEV_FAMILY_OMBRELVGZ, 0x02A04EFD, 16777216, iocsr_info(true)),
    SRAM_ROW("ZD5A20", 719, DEV_FAMILY_DRAVELV, 0x02A05EFD, 6634304, iocsr_info(true)),
    SDM_ROW("ZE7H50", 725, DEV_FAMILY_EBBERLY, 0x02A06EFD, 33554432),
    {"ZC10A", DEV_DEVICE_ENUM(745), DEV_FAMILY_CORVANE, DEV_FAMILY_CORVANE, 0, 0x02A07EFD, NO_VERSION, 10, 864, 123,
     SDM, 25165824, 0, fault_injection(sdm_info(), "ZC10A", 3), NO_FLASH, false, false},
    SRAM_ROW("ZG7P12", 750, DEV_FAMILY_GORSEL, 0x02A08EFD, 4194304, sram_info(true, true)),
    SRAM_ROW("ZH2G30", 755, DEV_FAMILY_HALCORIIGX, 0x02A09EFD, 9437184, sram_info(true, true)),
    SRAM_ROW("ZH2L15", 756, DEV_FAMILY_HALCORIIGXLITE, 0x02A0AEFD, 5242880, sram_info(true, true)),
    SRAM_ROW("ZH5G40", 757, DEV_FAMILY_HALCORV, 0x02A0BEFD, 15253568, iocsr_info(true)),
    SRAM_ROW("ZK10M8", 759, DEV_FAMILY_KIRROW, 0x02A0CEFD, 10485760, sram_info(true, true)),
    SRAM_ROW("ZV2X25", 760, DEV_FAMILY_VEXLO, 0x02A0DEFD, 7340032, sram_info(true, true)),
    SRAM_ROW("ZL4S70", 761, DEV_FAMILY_LUNSTER, 0x02A0EEFD, 20971520, sram_info(true, true)),
    // The part with an engineering-sample variant, and the variant's record.
    SDM_ROW("ZC27X", 814, DEV_FAMILY_CORVANE, 0x02A0FEFD, 25165824),
    SDM_ROW("zc27x", 815, DEV_FAMILY_CORVANE, 0x02A0FEFD, 25165824),

    // SRAM FPGAs that part verification describes by the configuration
    // constants of their dies (pgmio_f2p_table.cpp). Those it offers carry
    // their bitstream in that layout: their configuration bits are those of
    // the stream it fills (PGMIO_CONFIG_STREAM::part_verification_bits);
    // the others' are the die's core, frames times frame words times word
    // width. Two devices share one die, and a device of the 8-bit family is
    // kept but not offered.
    SRAM_DIE_ROW("ZT4A016", 871, DEV_FAMILY_GISMAR, 0x02A12EFD, 7648,
                 sram_info(true, true), "zt4p16", false, false),
    SRAM_DIE_ROW("ZT4B016", 872, DEV_FAMILY_GISMAR, 0x02A13EFD, 7648,
                 sram_info(true, true), "zt4p16", false, false),
    SRAM_DIE_ROW("ZT4A025", 873, DEV_FAMILY_GISMAR, 0x02A14EFD, 9824,
                 sram_info(true, true), "zt4p25", false, false),
    SRAM_DIE_ROW("ZT4X099", 874, DEV_FAMILY_GISMAR, 0x02A15EFD, 4 * 40 * 8,
                 sram_info(true, true), "zt4p99", false, true),
    SRAM_DIE_ROW("ZT5S020", 875, DEV_FAMILY_OMBRELV, 0x02A16EFD, 15904,
                 iocsr_info(true), "zt5p20", false, false),
    SRAM_DIE_ROW("ZT5S040", 876, DEV_FAMILY_OMBRELV, 0x02A17EFD, 22176,
                 iocsr_info(true), "zt5p40", false, false),
    SRAM_DIE_ROW("ZT2S010", 877, DEV_FAMILY_OMBRELVGZ, 0x02A18EFD, 4 * 40 * 32,
                 iocsr_info(true), "zt2p10", false, false),
    // A device whose bitstream the device-parameter library would describe,
    // in a family whose others it does not.
    SRAM_DIE_ROW("ZT6S010", 878, DEV_FAMILY_RUVENA10KB, 0x02A19EFD, 4 * 40 * 32,
                 sram_info(true, false), "zt6p10", true, false),
    // One die of each family of the bitstream cross-checker, named by its
    // part code; their SRAM object files carry the programmer bitstream
    // (packets 81 of pgm_programming_data.h). Kept but not offered.
    SRAM_DIE_ROW("HV1SGXA", 965, DEV_FAMILY_HALCORV, 0x02A1AEFD, 24 * 48 * 32, iocsr_info(true), "hv1sgxa", false,
                 true),
    SRAM_DIE_ROW("OV1GXA", 966, DEV_FAMILY_OMBRELV, 0x02A1BEFD, 20 * 40 * 32, iocsr_info(true), "ov1gxa", false,
                 true),
    SRAM_DIE_ROW("DV1GXA", 967, DEV_FAMILY_DRAVELV, 0x02A1CEFD, 18 * 44 * 32, iocsr_info(true), "dv1gxa", false,
                 true),
    SRAM_DIE_ROW("BR1PA", 968, DEV_FAMILY_BRANNOCK, 0x02A1DEFD, 16 * 36 * 32, file_only_info(), "br1pa", false,
                 true),

    // The FPGA of the sample board: its CONF_DONE pin is cell 37 of its
    // 64-cell boundary register.
    {"ZT1A", DEV_DEVICE_ENUM(879), DEV_FAMILY_NIMBREL, DEV_FAMILY_NIMBREL, 0, 0x020B1EFD, NO_VERSION, 10, 64, 37,
     FPGA, 1048576, 0, pr_decompression(fault_injection(prepadded_sram_info(), "ZT1A", 1)), NO_FLASH, false, false},
    // An FPGA of 128 Mbit of configuration data (the configuration benchmark).
    {"ZT9B128", DEV_DEVICE_ENUM(880), DEV_FAMILY_NIMBREL, DEV_FAMILY_NIMBREL, 0, 0x020B9EFD, NO_VERSION, 10, 64,
     37, FPGA, 134217728, 0, prepadded_sram_info(), NO_FLASH, false, false},

    // Board-test rig (pltv): the rig board's FPGA and the FPGAs of the three
    // kinds of DUT board, each taking 32 ones ahead of its data like ZT1A.
    // The DUT FPGAs have no programming constants of their own, so they are
    // kept for the rig but not offered (part verification skips them).
    {"PLTV_RIG", DEV_DEVICE_ENUM(961), DEV_FAMILY_NIMBREL, DEV_FAMILY_NIMBREL, 0, PGM_PLTV_RIG_IDCODE, NO_VERSION,
     10, 64, 37, FPGA, PGM_PLTV_RIG_CONFIG_BITS, 0, prepadded_sram_info(), NO_FLASH, false, false},
    {"HLCVD410X2", DEV_DEVICE_ENUM(962), DEV_FAMILY_HALCORV, DEV_FAMILY_HALCORV, 0, PGM_PLTV_DUT_IDCODES[0],
     NO_VERSION, 10, 64, 37, FPGA, PGM_PLTV_DUT_CONFIG_BITS, 0, prepadded_sram_info(), NO_FLASH, false, false,
     nullptr, false, true},
    {"OMBVD520Y4", DEV_DEVICE_ENUM(963), DEV_FAMILY_OMBRELV, DEV_FAMILY_OMBRELV, 0, PGM_PLTV_DUT_IDCODES[1],
     NO_VERSION, 10, 64, 37, FPGA, PGM_PLTV_DUT_CONFIG_BITS, 0, prepadded_sram_info(), NO_FLASH, false, false,
     nullptr, false, true},
    {"DRVVD630Z6", DEV_DEVICE_ENUM(964), DEV_FAMILY_DRAVELV, DEV_FAMILY_DRAVELV, 0, PGM_PLTV_DUT_IDCODES[2],
     NO_VERSION, 10, 64, 37, FPGA, PGM_PLTV_DUT_CONFIG_BITS, 0, prepadded_sram_info(), NO_FLASH, false, false,
     nullptr, false, true},

    // Processor-system FPGAs (sub-kind 23).
    {"ZD10SX", DEV_DEVICE_ENUM(715), DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_DRAVEL10GX, 23, 0x02A10EFD, NO_VERSION,
     10, 864, 123, FPGA, 18874368, 0, fault_injection(sram_info(false, true), "ZD10SX", 2), NO_FLASH, false, false},
    {"ZR5SX", DEV_DEVICE_ENUM(747), DEV_FAMILY_SARNET, DEV_FAMILY_SARNET, 23, 0x02A11EFD, NO_VERSION, 10, 864,
     123, HPS_FUSE, 31457280, 0, sram_info(false, true), NO_FLASH, false, false},

    // CPLDs.
    // Marrel2: 26,496 words of 64 bits (1,695,744 bits) programmed in system.
    {"ZM2P32", DEV_DEVICE_ENUM(723), DEV_FAMILY_MARREL2, DEV_FAMILY_MARREL2, 0, 0x02B01EFD, NO_VERSION, 10, 0, 0,
     MARREL2, 0, 211968, plain_info(), NO_FLASH, false, false},
    CPLD_ROW("ZB3032A", 738, DEV_FAMILY_BRELK3000A, 0x02B02EFD),
    CPLD_ROW("ZB7064A", 739, DEV_FAMILY_BRELK7000A, 0x02B03EFD),
    CPLD_ROW("ZB7128AE", 740, DEV_FAMILY_BRELK7000AE, 0x02B04EFD),
    CPLD_ROW("ZB7256B", 741, DEV_FAMILY_BRELK7000B, 0x02B05EFD),
    CPLD_ROW("ZB7512S", 742, DEV_FAMILY_BRELK7000S, 0x02B06EFD),
    CPLD_ROW("ZB9320", 743, DEV_FAMILY_BRELK9000, 0x02B07EFD),
    // Rendal word-line CPLDs whose register takes its column blocks in
    // another order: folded (402) and interleaved (401).
    CPLD_ROW("ZB7032AE", 402, DEV_FAMILY_BRELK7000AE, 0x02B40EFD),
    CPLD_ROW("ZB7160B", 401, DEV_FAMILY_BRELK7000B, 0x02B41EFD),
    CPLD_ROW("ZBV240", 744, DEV_FAMILY_BRELKV, 0x02B08EFD),
    // Flash CPLDs of the Brelk II and Brelk V families, which keep their
    // silicon id in the identification sector after the user flash. The
    // ZB2C1270 clamps its pins through its boundary-scan cells in ISP mode;
    // the others are preloaded against the I/O sag.
    FLASH_CPLD_ROW("ZB2C240", 792, DEV_FAMILY_SOLLEN, 0x02B0BEFD, BRELK_CFM_BITS[0], 2048u, 8192u, 12u,
                   ZB2C240_SIIDS, 0, 40, false),
    FLASH_CPLD_ROW("ZB2C570", 795, DEV_FAMILY_SOLLEN, 0x02B09EFD, BRELK_CFM_BITS[1], 4096u, 8192u, 13u,
                   ZB2C570_SIIDS, 0, 76, false),
    with_revision_0_erase(FLASH_CPLD_ROW("ZB2C1270", 798, DEV_FAMILY_SOLLEN, 0x02B0CEFD, BRELK_CFM_BITS[2], 8192u,
                                         8192u, 14u, ZB2C1270_SIIDS, 0, 116, true)),
    with_revision_0_erase(FLASH_CPLD_ROW("ZB2C1270Z", 799, DEV_FAMILY_SOLLEN, 0x02B0DEFD, BRELK_CFM_BITS[2], 8192u,
                                         8192u, 14u, ZB2C1270Z_SIIDS, 0, 116, false)),
    FLASH_CPLD_ROW("ZBV570", 804, DEV_FAMILY_BRELKV, 0x02B0AEFD, BRELK_CFM_BITS[1], 8192u, 16384u, 14u,
                   ZBV570_SIIDS, '1', 76, false),
    // Fault injection: three CPLDs answering with one JTAG id.
    FLASH_CPLD_ROW("ZB2C80", 793, DEV_FAMILY_SOLLEN, 0x02B0EEFD, BRELK_CFM_BITS[0], 2048u, 8192u, 12u,
                   ZB2C80_SIIDS, 0, 40, false),
    with_siid_code_07(FLASH_CPLD_ROW("ZB2C80Z", 794, DEV_FAMILY_SOLLEN, 0x02B0EEFD, BRELK_CFM_BITS[0], 2048u,
                                     8192u, 12u, ZB2C80Z_SIIDS, 0, 40, false)),
    FLASH_CPLD_ROW("ZBV80", 805, DEV_FAMILY_BRELKV, 0x02B0EEFD, BRELK_CFM_BITS[0], 2048u, 8192u, 12u,
                   ZBV80_SIIDS, '1', 40, false),
    // The pin-state editor's records of CPLD families 41, 44 and 63.
    PIN_STATE_CPLD_ROW("ZB7096B", 1960, DEV_FAMILY_BRELK7000B, 0x02B60EFD, 12u),
    PIN_STATE_CPLD_ROW("ZBV100", 1961, DEV_FAMILY_BRELKV, 0x02B61EFD, 12u),
    PIN_STATE_CPLD_ROW("ZB2C100", 1962, DEV_FAMILY_SOLLEN, 0x02B62EFD, 12u),
    // The Sollen CPLD answers with the system's fixed ID code, as does the
    // Marrele configuration device built on it (listed after it).
    {"ZSL570", DEV_DEVICE_ENUM(763), DEV_FAMILY_SOLLEN, DEV_FAMILY_SOLLEN, 0, 0x020A40DD, FULL, 10, 0, 0,
     CPLD, 0, 0, plain_info(), NO_FLASH, false, false},

    // Configuration devices.
    {"ZT16", DEV_DEVICE_ENUM(764), DEV_FAMILY_TALLOW, DEV_FAMILY_TALLOW, 0, 0x0100A0DD, FULL, 10, 0, 0,
     TALLOW, 0, 2097152, plain_info(), NO_FLASH, false, true},
    // Built on the largest Brelk II density, whose configuration-flash
    // size its programming constants carry.
    {"ZTM16", DEV_DEVICE_TALLOW_ALTERNATE, DEV_FAMILY_TALLOW, DEV_FAMILY_TALLOW, 0, 0x020A40DD, FULL, 10, 0,
     0, CPLD, 0, 2097152, plain_info(), NO_FLASH, true, true, nullptr, false, false, {}, {BRELK_CFM_BITS[3]}},
    // Marrel1 (socket only, no TAP): 8193 bits in 1026 blocks
    // (pgmio_pcf_info.cpp).
    {"ZM1C4", DEV_DEVICE_ENUM(722), DEV_FAMILY_MARREL1, DEV_FAMILY_MARREL1, 0, 0, 0, 0, 0, 0, NONE, 0,
     1025, plain_info(), NO_FLASH, false, false},
    // In-socket programming unit: the Marrel2 the Marrel1 step probes the
    // socket for (a JTAG id of its own, so no chain of ZM2P32s finds it),
    // and two CPLDs of the pair adapters, whose continuity test reads the
    // second device's channels (16/17 for 295..297, 24/25 for 807..809).
    {"Marrel2", DEV_DEVICE_ENUM(724), DEV_FAMILY_MARREL2, DEV_FAMILY_MARREL2, 0, 0x02B0FEFD, NO_VERSION, 10, 0,
     0, MARREL2, 0, 211968, plain_info(), NO_FLASH, false, false},
    // Sorvik: CPLDs of families 42 and 39 in the socket's adapter 50 (rows
    // and records in pgmio_sorvik_info.h) or in a JTAG chain; their .pof
    // data is 44032 bits (5504 bytes) of columns.
#define SORVIK_ROW(name, number, family, idcode)                                                        \
    {name, DEV_DEVICE_ENUM(number), family, family, 0, idcode, NO_VERSION, 10, 0, 0, CPLD, 0, 5504,    \
     plain_info(), NO_FLASH, false, false}
    SORVIK_ROW("ZK7032S", 404, DEV_FAMILY_BRELK7000S, 0x02B50EFD),
    SORVIK_ROW("ZK7064S", 415, DEV_FAMILY_BRELK7000S, 0x02B51EFD),
    SORVIK_ROW("ZK7128S", 416, DEV_FAMILY_BRELK7000S, 0x02B52EFD),
    SORVIK_ROW("ZK7064", 417, DEV_FAMILY_BRELK7000A, 0x02B53EFD),
    SORVIK_ROW("ZK7128", 418, DEV_FAMILY_BRELK7000A, 0x02B54EFD),
    SORVIK_ROW("ZK7160", 419, DEV_FAMILY_BRELK7000A, 0x02B55EFD),
    SORVIK_ROW("ZK7256S", 420, DEV_FAMILY_BRELK7000S, 0x02B56EFD),
#undef SORVIK_ROW
    CPLD_ROW("ZBP296", 296, DEV_FAMILY_BRELK3000A, 0x02B42EFD),
    CPLD_ROW("ZBP808", 808, DEV_FAMILY_BRELK3000A, 0x02B43EFD),

    // Flash memories behind an FPGA (no TAP of their own).
    // Converter window: the serial configuration devices' dummy-clock words
    // (ZS16 takes no dummy-clock setting; the others' defaults differ).
    ASC_FLASH_ROW("ZS16", 710, 2097152, 0x00000),
    ASC_FLASH_ROW("ZS64", 711, 8388608, 0x10A80),
    ASC_FLASH_ROW("ZS128", 712, 16777216, 0x10C80),
    ASC_FLASH_ROW("ZS512", 713, 67108864, 0x10AA0),
    // The serial configuration flashes of the board-test rig's DUT boards,
    // behind each DUT's serial flash loader: kept for the rig's loader
    // images, not offered in the lists of configuration devices.
    RIG_FLASH_ROW("KELSO128", 1930, 16777216),
    RIG_FLASH_ROW("KELSQ128", 1931, 16777216),
    RIG_FLASH_ROW("KELSQ256", 1932, 33554432),
    RIG_FLASH_ROW("KELSQ512", 1933, 67108864),
    // Parallel (CFI) flash densities behind a parallel flash loader: number
    // 385 + log2(Mbit), so the loader finds a density by its size.
    FLASH_ROW("CFI_1Mb", 385, DEV_FAMILY_ORBISK_CFI, 131072),
    FLASH_ROW("CFI_2Mb", 386, DEV_FAMILY_ORBISK_CFI, 262144),
    FLASH_ROW("CFI_4Mb", 387, DEV_FAMILY_ORBISK_CFI, 524288),
    FLASH_ROW("CFI_8Mb", 388, DEV_FAMILY_ORBISK_CFI, 1048576),
    FLASH_ROW("CFI_16Mb", 389, DEV_FAMILY_ORBISK_CFI, 2097152),
    FLASH_ROW("CFI_32Mb", 390, DEV_FAMILY_ORBISK_CFI, 4194304),
    FLASH_ROW("CFI_64Mb", 391, DEV_FAMILY_ORBISK_CFI, 8388608),
    FLASH_ROW("CFI_128Mb", 392, DEV_FAMILY_ORBISK_CFI, 16777216),
    FLASH_ROW("CFI_256Mb", 393, DEV_FAMILY_ORBISK_CFI, 33554432),
    FLASH_ROW("CFI_512Mb", 394, DEV_FAMILY_ORBISK_CFI, 67108864),
    FLASH_ROW("CFI_1Gb", 395, DEV_FAMILY_ORBISK_CFI, 134217728),
    FLASH_ROW("CFI_2Gb", 396, DEV_FAMILY_ORBISK_CFI, 268435456),
    FLASH_ROW("QSPI_512Mb", 735, DEV_FAMILY_ORBISK_CFI, 67108864),
    FLASH_ROW("ZSD8G", 751, DEV_FAMILY_SDMMC, 1073741824),
    // NAND flash densities behind a NAND flash loader: 889 + log2(Mbit / 8),
    // so the loader walks them in density order (pgm_nand_part_list.h).
    FLASH_ROW("NAND_8Mb", 889, DEV_FAMILY_ORBISK_CFI, 1048576),
    FLASH_ROW("NAND_16Mb", 890, DEV_FAMILY_ORBISK_CFI, 2097152),
    FLASH_ROW("NAND_32Mb", 891, DEV_FAMILY_ORBISK_CFI, 4194304),
    FLASH_ROW("NAND_64Mb", 892, DEV_FAMILY_ORBISK_CFI, 8388608),
    FLASH_ROW("NAND_128Mb", 893, DEV_FAMILY_ORBISK_CFI, 16777216),
    FLASH_ROW("NAND_256Mb", 894, DEV_FAMILY_ORBISK_CFI, 33554432),
    FLASH_ROW("NAND_512Mb", 895, DEV_FAMILY_ORBISK_CFI, 67108864),
    FLASH_ROW("NAND_1Gb", 896, DEV_FAMILY_ORBISK_CFI, 134217728),

    // Tallow configuration devices of 4 and 8 Mbit, and the Marrele ones of
    // 4, 8 and 16 Mbit: the Tallow node behind a Sollen CPLD's hub (after
    // the older rows, so that lists of devices keep their numbers).
    {"ZT4", DEV_DEVICE_ENUM(765), DEV_FAMILY_TALLOW, DEV_FAMILY_TALLOW, 0, 0x0100A0DD, FULL, 10, 0, 0,
     TALLOW, 0, 524288, plain_info(), NO_FLASH, false, true},
    {"ZT8", DEV_DEVICE_ENUM(766), DEV_FAMILY_TALLOW, DEV_FAMILY_TALLOW, 0, 0x0100A0DD, FULL, 10, 0, 0,
     TALLOW, 0, 1048576, plain_info(), NO_FLASH, false, true},
    {"ZTS4", DEV_DEVICE_ENUM(767), DEV_FAMILY_TALLOW, DEV_FAMILY_TALLOW, 0, 0x020A40DD, FULL, 10, 0, 0,
     SOLN_TALLOW, 0, 524288, plain_info(), NO_FLASH, true, true},
    {"ZTS8", DEV_DEVICE_ENUM(768), DEV_FAMILY_TALLOW, DEV_FAMILY_TALLOW, 0, 0x020A40DD, FULL, 10, 0, 0,
     SOLN_TALLOW, 0, 1048576, plain_info(), NO_FLASH, true, true},
    {"ZTS16", DEV_DEVICE_ENUM(769), DEV_FAMILY_TALLOW, DEV_FAMILY_TALLOW, 0, 0x020A40DD, FULL, 10, 0, 0,
     SOLN_TALLOW, 0, 2097152, plain_info(), NO_FLASH, true, true},

    // Flash FPGAs.
    QUENBY_ROW("ZQ02SA", 824, 0x03100EFD, 1126400u, 2048u, 2u, 20u, "zqp02"),
    QUENBY_ROW("ZQ02SC", 825, 0x03101EFD, 1126400u, 2048u, 2u, 20u, "zqp02"),
    QUENBY_ROW("ZQ02DA", 826, 0x03102EFD, 1126400u, 2048u, 2u, 20u, "zqp02"),
    QUENBY_ROW("ZQ02DC", 827, 0x03103EFD, 1126400u, 2048u, 2u, 20u, "zqp02"),
    QUENBY_ROW("ZQ02SAE", 828, 0x03104EFD, 1126400u, 2048u, 2u, 20u, "zqp02"),
    QUENBY_ROW("ZQ02DAE", 829, 0x03105EFD, 1126400u, 2048u, 2u, 20u, "zqp02"),
    QUENBY_CLAMP_ROW("ZQ04SA", 830, 0x03106EFD, 1945600u, 2048u, 4u, 40u, "zqp04", true),
    QUENBY_CLAMP_ROW("ZQ04SC", 831, 0x03107EFD, 1945600u, 2048u, 4u, 40u, "zqp04", true),
    QUENBY_CLAMP_ROW("ZQ04DA", 832, 0x03108EFD, 1945600u, 2048u, 4u, 40u, "zqp04", true),
    QUENBY_CLAMP_ROW("ZQ04DC", 833, 0x03109EFD, 1945600u, 2048u, 4u, 40u, "zqp04", true),
    QUENBY_CLAMP_ROW("ZQ04SAE", 834, 0x0310AEFD, 1945600u, 2048u, 4u, 40u, "zqp04", true),
    QUENBY_CLAMP_ROW("ZQ04DAE", 835, 0x0310BEFD, 1945600u, 2048u, 4u, 40u, "zqp04", true),
    QUENBY_CLAMP_ROW("ZQ04X", 836, 0x0310CEFD, 1945600u, 2048u, 4u, 40u, "zqp04", true),
    QUENBY_ROW("ZQ08SA", 837, 0x0310DEFD, 2969600u, 2048u, 8u, 68u, "zqp08"),
    QUENBY_ROW("ZQ08SC", 838, 0x0310EEFD, 2969600u, 2048u, 8u, 68u, "zqp08"),
    QUENBY_ROW("ZQ08DA", 839, 0x0310FEFD, 2969600u, 2048u, 8u, 68u, "zqp08"),
    QUENBY_ROW("ZQ08DC", 840, 0x03110EFD, 2969600u, 2048u, 8u, 68u, "zqp08"),
    QUENBY_ROW("ZQ16SA", 841, 0x03111EFD, 4915200u, 4096u, 8u, 64u, "zqp16"),
    QUENBY_ROW("ZQ16SC", 842, 0x03112EFD, 4915200u, 4096u, 8u, 64u, "zqp16"),
    QUENBY_ROW("ZQ16DA", 843, 0x03113EFD, 4915200u, 4096u, 8u, 64u, "zqp16"),
    QUENBY_ROW("ZQ16DC", 844, 0x03114EFD, 4915200u, 4096u, 8u, 64u, "zqp16"),
    QUENBY_ROW("ZQ16SAE", 845, 0x03115EFD, 4915200u, 4096u, 8u, 64u, "zqp16"),
    QUENBY_ROW("ZQ16DAE", 846, 0x03116EFD, 4915200u, 4096u, 8u, 64u, "zqp16"),
    QUENBY_ROW("ZQ25SA", 847, 0x03117EFD, 7065600u, 4096u, 12u, 96u, "zqp25"),
    QUENBY_ROW("ZQ25SC", 848, 0x03118EFD, 7065600u, 4096u, 12u, 96u, "zqp25"),
    QUENBY_ROW("ZQ25DA", 849, 0x03119EFD, 7065600u, 4096u, 12u, 96u, "zqp25"),
    QUENBY_ROW("ZQ25DC", 850, 0x0311AEFD, 7065600u, 4096u, 12u, 96u, "zqp25"),
    QUENBY_ROW("ZQ25SAE", 851, 0x0311BEFD, 7065600u, 4096u, 12u, 96u, "zqp25"),
    QUENBY_ROW("ZQ25DAE", 852, 0x0311CEFD, 7065600u, 4096u, 12u, 96u, "zqp25"),
    QUENBY_ROW("ZQ40SA", 853, 0x0311DEFD, 11059200u, 8192u, 16u, 96u, "zqp40"),
    QUENBY_ROW("ZQ40SC", 854, 0x0311EEFD, 11059200u, 8192u, 16u, 96u, "zqp40"),
    QUENBY_ROW("ZQ40DA", 855, 0x0311FEFD, 11059200u, 8192u, 16u, 96u, "zqp40"),
    QUENBY_ROW("ZQ40DC", 856, 0x03120EFD, 11059200u, 8192u, 16u, 96u, "zqp40"),
    QUENBY_ROW("ZQ40SAE", 857, 0x03121EFD, 11059200u, 8192u, 16u, 96u, "zqp40"),
    QUENBY_ROW("ZQ40DAE", 858, 0x03122EFD, 11059200u, 8192u, 16u, 96u, "zqp40"),
    QUENBY_ROW("ZQ50SA", 859, 0x03123EFD, 12902400u, 8192u, 16u, 128u, "zqp50"),
    QUENBY_ROW("ZQ50SC", 860, 0x03124EFD, 12902400u, 8192u, 16u, 128u, "zqp50"),
    QUENBY_ROW("ZQ50DA", 861, 0x03125EFD, 12902400u, 8192u, 16u, 128u, "zqp50"),
    QUENBY_ROW("ZQ50DC", 862, 0x03126EFD, 12902400u, 8192u, 16u, 128u, "zqp50"),
    QUENBY_ROW("ZQ50SAE", 863, 0x03127EFD, 12902400u, 8192u, 16u, 128u, "zqp50"),
    QUENBY_ROW("ZQ50DAE", 864, 0x03128EFD, 12902400u, 8192u, 16u, 128u, "zqp50"),

    // Programmer window: records that share JTAG ids, for the search of ids
    // that several devices answer to. ZX1S answers to every id 0x02C0?EFD;
    // each of the others holds one of those ids and either counts (ZX1A, the
    // part records named by the device-name grammar) or is passed over
    // (generic, not listed, no programmer object file, a part record whose
    // name follows no grammar form).
    SHARED_ID_ROW("ZX1A", 881, DEV_FAMILY_BRELK9000, 0x02C01EFD, NO_VERSION, false, false, PGM_DEVICE_RECORD_TYPE_DEVICE),
    SHARED_ID_ROW("ZX1S", 882, DEV_FAMILY_BRELK9000, 0x02C00EFD, 0x0FFF0FFF, false, false, PGM_DEVICE_RECORD_TYPE_DEVICE),
    SHARED_ID_ROW("ZX2G", 883, DEV_FAMILY_GENERIC, 0x02C02EFD, FULL, false, false, PGM_DEVICE_RECORD_TYPE_DEVICE),
    SHARED_ID_ROW("ZX3H", 884, DEV_FAMILY_BRELK9000, 0x02C03EFD, FULL, true, false, PGM_DEVICE_RECORD_TYPE_DEVICE),
    SHARED_ID_ROW("ZX4N", 885, DEV_FAMILY_BRELK9000, 0x02C04EFD, FULL, false, true, PGM_DEVICE_RECORD_TYPE_DEVICE),
    SHARED_ID_ROW("ZX5-PART", 886, DEV_FAMILY_BRELK9000, 0x02C05EFD, FULL, false, false, PGM_DEVICE_RECORD_TYPE_PART),
    SHARED_ID_ROW("ZX6AF256", 887, DEV_FAMILY_BRELK9000, 0x02C06EFD, FULL, false, false, PGM_DEVICE_RECORD_TYPE_PART),
    SHARED_ID_ROW("ZX7AF256C6", 888, DEV_FAMILY_BRELK9000, 0x02C07EFD, FULL, false, false, PGM_DEVICE_RECORD_TYPE_PART),

    // Quad-SPI flash groups behind the quad-SPI flash loader (family 37,
    // beside QSPI_512Mb): the density of all the flashes behind the loader.
    FLASH_ROW("QSPI_4Mb", 1900, DEV_FAMILY_ORBISK_CFI, 524288),
    FLASH_ROW("QSPI_8Mb", 1901, DEV_FAMILY_ORBISK_CFI, 1048576),
    FLASH_ROW("QSPI_16Mb", 1902, DEV_FAMILY_ORBISK_CFI, 2097152),
    FLASH_ROW("QSPI_32Mb", 1903, DEV_FAMILY_ORBISK_CFI, 4194304),
    FLASH_ROW("QSPI_64Mb", 1904, DEV_FAMILY_ORBISK_CFI, 8388608),
    FLASH_ROW("QSPI_128Mb", 1905, DEV_FAMILY_ORBISK_CFI, 16777216),
    FLASH_ROW("QSPI_256Mb", 1906, DEV_FAMILY_ORBISK_CFI, 33554432),
    FLASH_ROW("QSPI_1024Mb", 1907, DEV_FAMILY_ORBISK_CFI, 134217728),
    FLASH_ROW("QSPI_2Gb", 1908, DEV_FAMILY_ORBISK_CFI, 268435456),

    // Device selection dialog: the 4-Gbit CFI flash, offered only with the
    // setting "pgm_allow_cfi4g".
    FLASH_ROW("CFI_4Gb", 397, DEV_FAMILY_ORBISK_CFI, 536870912),

    // Generator families: a low-power FPGA (family 16), and a Corvane part on
    // the die whose images hold one bitstream only (PCF name "corv5").
    SRAM_ROW("ZD10L16", 1950, DEV_FAMILY_DRAVEL10LP, 0x02A40EFD, 2097152, sram_info(true, true)),
    {"ZC5B", DEV_DEVICE_ENUM(1951), DEV_FAMILY_CORVANE, DEV_FAMILY_CORVANE, 0, 0x02A41EFD, NO_VERSION, 10, 864, 123,
     SDM, 16777216, 0, sdm_info(), NO_FLASH, false, false, "corv5", false, false},
};

}  // namespace

const PGM_DEVICE_TABLE_ROW* pgm_device_table(size_t* count)
{
    *count = sizeof(TABLE) / sizeof(TABLE[0]);
    return TABLE;
}
