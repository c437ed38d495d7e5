// The device database: device records, their JTAG information, instruction
// tables and programming constants, and the device index that finds them.
//
// Records come from one built-in table (pgm_device_table.cpp), whose SRAM
// FPGAs of the families that part verification describes get the
// configuration constants of their dies (pgmio_f2p_table.cpp), and from the
// user-defined devices that callers add at run time or read from a
// user-defined device file (PGMIO_CDF::read_usr_parts). Devices of this
// project's own choosing carry the JEDEC manufacturer code 0x77E, so the low
// 12 bits of their IDCODE are 0xEFD; only IDCODEs that the system's own
// documents fix keep their values (the Tallow configuration device
// 0x0100A0DD, the Sollen CPLD of the Marrele devices 0x020A40DD).
//
// For the JTAG simulator: PGM_DEVICE_INDEX::lookup_device(idcode) gives the
// record whose IDCODE and mask match; its get_jtag_info() gives the IR
// length, the IR capture value and the status-register layout, and
// get_instruction_code(n) the code of every instruction number, so a device
// model answers exactly the codes the programmer will shift.
//
// Records live as long as the process (built-in ones) or until
// remove_user_device (user-defined ones); callers keep pointers to them.
// The index is safe to use from several threads.
#pragma once

#include "pgmio_asc_info.h"
#include "pgm_bit_array.h"
#include "pgm_boundary_scan_info.h"
#include "pgm_jtag_bsr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Device families (the suite's device-family enumeration).
enum DEV_FAMILY_ENUM : uint32_t
{
    DEV_FAMILY_INVALID = 0,
    DEV_FAMILY_PENDROW1K = 1, DEV_FAMILY_WIRREL20K = 2, DEV_FAMILY_WIRREL20KC = 3,
    DEV_FAMILY_WIRREL20KE = 4, DEV_FAMILY_WIRRELII = 5, DEV_FAMILY_NIMBREL = 6,
    DEV_FAMILY_OMBRELIIGZ = 7, DEV_FAMILY_OMBRELV = 8, DEV_FAMILY_OMBRELVGZ = 9,
    DEV_FAMILY_ASC = 10, DEV_FAMILY_CALVET = 11, DEV_FAMILY_DORSK = 12, DEV_FAMILY_BS = 13,
    DEV_FAMILY_GISMAR = 14, DEV_FAMILY_DRAVEL10GX = 15, DEV_FAMILY_DRAVEL10LP = 16,
    DEV_FAMILY_DRAVELII = 17, DEV_FAMILY_DRAVELIVE = 18, DEV_FAMILY_DRAVELV = 19,
    DEV_FAMILY_HOLVET = 20, DEV_FAMILY_EMBEDDED_PROCESSOR = 21, DEV_FAMILY_MARREL1 = 22,
    DEV_FAMILY_MARREL2 = 23, DEV_FAMILY_YARRICK_ARM = 24, DEV_FAMILY_EBBERLY = 25,
    DEV_FAMILY_EBBERLY_EMULATOR = 26, DEV_FAMILY_BRIMSET = 27, DEV_FAMILY_RUVENA10K = 28,
    DEV_FAMILY_RUVENA10KA = 29, DEV_FAMILY_RUVENA10KB = 30, DEV_FAMILY_RUVENA10KE = 31,
    DEV_FAMILY_RUVENA6K = 32, DEV_FAMILY_RUVENA8000 = 33, DEV_FAMILY_AMBREL = 34,
    DEV_FAMILY_KAVIX = 35, DEV_FAMILY_KAVIXIV = 36, DEV_FAMILY_ORBISK_CFI = 37,
    DEV_FAMILY_BRELK3000A = 38, DEV_FAMILY_BRELK7000A = 39, DEV_FAMILY_BRELK7000AE = 40,
    DEV_FAMILY_BRELK7000B = 41, DEV_FAMILY_BRELK7000S = 42, DEV_FAMILY_BRELK9000 = 43,
    DEV_FAMILY_BRELKV = 44, DEV_FAMILY_CORVANE = 45, DEV_FAMILY_CORVANE_EMULATOR = 46,
    DEV_FAMILY_SARNET = 47, DEV_FAMILY_PGM_DUMMY_FAMILY = 48, DEV_FAMILY_PGM_EOL_FAMILY = 49,
    DEV_FAMILY_GORSEL = 50, DEV_FAMILY_SDMMC = 51, DEV_FAMILY_SOC_HPS = 52, DEV_FAMILY_JARVEL = 53,
    DEV_FAMILY_HALCORHC = 54, DEV_FAMILY_HALCORIIGX = 55, DEV_FAMILY_HALCORIIGXLITE = 56,
    DEV_FAMILY_HALCORV = 57, DEV_FAMILY_SYN = 58, DEV_FAMILY_KIRROW = 59, DEV_FAMILY_VEXLO = 60,
    DEV_FAMILY_LUNSTER = 61, DEV_FAMILY_NORVALE = 62, DEV_FAMILY_SOLLEN = 63,
    DEV_FAMILY_TALLOW = 64, DEV_FAMILY_VIRTUAL_JTAG_TAP = 65, DEV_FAMILY_ULVERN = 66,
    DEV_FAMILY_QUENBY = 67, DEV_FAMILY_GENERIC = 68,
    // This database's own family number, after the numbers above.
    DEV_FAMILY_BRANNOCK = 69,
};

// Device numbers of the database. Numbers the system's documents fix are
// named by their role; the others are this database's own.
enum DEV_DEVICE_ENUM : uint32_t
{
    DEV_DEVICE_INVALID = 0,
    // The Tallow device whose ID codes a family-64 ID check also accepts.
    DEV_DEVICE_TALLOW_ALTERNATE = 802,
    // The production record of the part that has an engineering-sample
    // variant told apart by its sample register.
    DEV_DEVICE_ES_CHECKED_PART = 814,
    // The flash-FPGA devices: 824 to 864 (page size by number, 836 has none).
    DEV_DEVICE_QUENBY_FIRST = 824,
    DEV_DEVICE_QUENBY_LAST = 864,
    // The generic device (unknown and user-defined devices).
    DEV_DEVICE_GENERIC = 867,
    // 868 to 870 are the placeholder records; the SRAM FPGAs that part
    // verification describes by their configuration constants follow from
    // 871.
};

// Instruction numbers: the index into a device's table of 67 codes. A code
// whose low 10 bits are all ones (0x3FF) means the device has no such
// instruction. Numbers without a role here are reserved for the families
// that will name them.
enum PGM_INSTR_NAME : uint32_t
{
    PGM_INSTR_BYPASS = 0,
    PGM_INSTR_SAMPLE_PRELOAD = 1,
    PGM_INSTR_EXTEST = 2,
    PGM_INSTR_IDCODE = 3,
    PGM_INSTR_USERCODE = 4,
    PGM_INSTR_ISC_ENABLE = 5,        // enter ISP; the long sample register of the checked part
    PGM_INSTR_ISC_ENABLE_CLAMP = 6,
    PGM_INSTR_ISC_DISABLE = 7,
    PGM_INSTR_ISC_ADDRESS_SHIFT = 10,
    PGM_INSTR_ERASE = 11,
    PGM_INSTR_ISC_PROGRAM = 12,      // program a word; load configuration data (SRAM)
    PGM_INSTR_ISC_READ_LOW_MARGIN = 13,
    PGM_INSTR_ISC_READ_HIGH_MARGIN = 14,
    PGM_INSTR_ISC_READ = 15,
    PGM_INSTR_CHECK_STATUS = 16,     // capture the status (boundary) register
    PGM_INSTR_INIT_CONFIG = 18,      // start configuration of the FPGA
    PGM_INSTR_STARTUP = 19,
    PGM_INSTR_READ_SILICON_ID = 21,
    PGM_INSTR_CONFIG_IO = 22,
    PGM_INSTR_USER0 = 23,            // virtual data register (user data-register instruction)
    PGM_INSTR_USER1 = 24,            // virtual instruction register (user instruction-register instruction)
    PGM_INSTR_UFM_ADDRESS = 25,
    PGM_INSTR_UFM_EXIT = 26,
    PGM_INSTR_APF_ENGAGE = 38,
    PGM_INSTR_APF_DISENGAGE = 39,
    PGM_INSTR_FACTORY = 40,
    PGM_INSTR_ERASE_SETUP = 43,
    PGM_INSTR_POF_ID = 60,           // fault injection: the started design's programming-file id (9 bits)
    PGM_INSTR_COUNT = 67,
};

constexpr uint32_t PGM_INSTR_ABSENT = 0x3FF;

// JTAG information of a device: IR length, the ID codes it answers with
// (value and mask; a code matches when (found XOR value) AND mask is 0), and
// the status register that the SRAM check reads.
class PGM_JTAG_INFO
{
public:
    // status_length: bits of the status register (0: none); conf_done_bit:
    // position of CONF_DONE in it; ir_capture: the value the IR captures
    // (0 stands for the standard ...01 pattern).
    PGM_JTAG_INFO(unsigned ir_length, uint32_t idcode, uint32_t idcode_mask,
                  unsigned status_length, unsigned conf_done_bit, uint32_t ir_capture);
    // A user-defined device's record, without ID codes yet (add_idcode adds
    // them in order): its IR length and whether a chain position may answer
    // with no ID code at all (allow_none). The trailing numbers are 0.
    PGM_JTAG_INFO(unsigned ir_length, bool allow_none, int status_length, int conf_done_bit, int ir_capture);

    unsigned get_ir_length() const;
    unsigned get_n_idcodes() const;
    // The i-th ID code and its mask; i at or past the count is an internal error.
    uint32_t idcode(unsigned i) const;
    uint32_t idcode_mask(unsigned i) const;
    void add_idcode(uint32_t value, uint32_t mask);
    // True when any of the ID codes matches.
    bool compare_idcode(uint32_t found) const;
    // The first 32 bits of the array as the found code (fewer bits: false).
    bool compare_idcode(const PGM_BIT_ARRAY& found) const;
    unsigned get_status_length() const;
    unsigned get_conf_done_bit() const;
    uint32_t get_ir_capture() const;
    bool get_allow_none() const { return m_allow_none; }

private:
    unsigned m_ir_length;
    bool m_allow_none = false;
    std::vector<std::pair<uint32_t, uint32_t>> m_idcodes;
    unsigned m_status_length;
    unsigned m_conf_done_bit;
    uint32_t m_ir_capture;
};

// Device information by field name: the columns of the device database that
// the programmer reads. get_info_value gives any of them by its column name.
struct PGM_DEVICE_INFO
{
    bool support_passive_serial = false;  // can be configured in passive serial mode
    bool support_ekp = false;             // takes key-programming files
    bool jtag_program_initialize_in_rti = false;
    bool issue_apf_disengage = false;
    uint32_t jtag_program_initialize_microsec = 0;  // non-zero: configured through JTAG
    uint32_t jtag_configuration_prepad_bits = 0;
    uint32_t jtag_program_startup_tck = 0;
    bool need_factory_instr = false;
    bool need_config_io_instr = false;
    bool intosc_bypass = false;
    bool fi_program_twice = false;
    bool use_sdm = false;
    bool support_compression = false;       // takes a compressed bitstream
    bool support_pr_decompression = false;  // decompresses a base design's PR bitstream
    // Generator layouts: the secure device manager's configuration-flash
    // block in 4-byte words (the boot area of an active-serial flash).
    uint32_t cmf_flash_block_size = 0;
    uint32_t iocsr_bits = 0;  // length of the I/O configuration shift register
    // The highest TCK frequency the device's JTAG port is documented for,
    // in Hz; 0: the record documents none (pgmio_get_max_tck_frequency).
    uint32_t jtag_max_tck_hz = 0;
    // Fault injection: the column support_fi, the name of the device's
    // fault-injection data file (programmer/fid/<NAME>.fid) and the
    // generation that data describes (0 and 1 the 28nm frames, 2 the 20nm
    // frames, 3 the sector family).
    bool support_fi = false;
    const char* fi_name = nullptr;
    uint8_t fi_algo_type = 0;
};

// Programming constants of a device: one per file-information record.
//
// Block entries: block 0 is the configuration memory (one pair: type 37,
// NPCF_BLOCK_CRAM, with the configuration bit count); for the flash-FPGA
// family block 1 is the flash map, pairs of (flash block type 1 to 5 as in
// PGM_FLASH_BLOCK_TYPE_NAMES, size in bits). A flash FPGA's constants have
// a second file entry, its flash description: one block per row, the block's
// type the row's kind and one pair (flash word width in bits, size value);
// kind 8 is the configuration flash whose done words SRAM configuration
// checks.
struct PGMIO_PCF_BLOCK_INFO
{
    uint32_t type = 0;
    std::vector<std::pair<uint32_t, uint64_t>> entries;
};

// Block constants of a configuration device for one silicon ID: the
// boundary word address (the end of the boot area: erasing a block below it
// with no boot data in the image makes the programmer enter ISP afresh),
// the block count and the start word address of each block.
struct PGMIO_TALLOW_CONSTANTS
{
    uint32_t boundary_address = 0;
    int16_t block_count = 0;
    uint16_t silicon_id = 0;
    std::vector<uint32_t> block_start;
};

// Kinds of device options in the option register of an SRAM FPGA. The
// numbering is open: other numbers are kinds without a name here.
enum PGMIO_PCF_OPTIONS_ENUM : uint32_t
{
    PGMIO_PCF_OPTIONS_DECOMPRESSION = 47,
    PGMIO_PCF_OPTIONS_POF_ID = 63,
    PGMIO_PCF_OPTIONS_USER_CLOCK = 72,
    PGMIO_PCF_OPTIONS_RESERVED = 76,
    PGMIO_PCF_OPTIONS_CONF_CLOCK = 90,
    PGMIO_PCF_OPTIONS_USER_IO_MODE = 91,
    PGMIO_PCF_OPTIONS_SPARE = 92,
    PGMIO_PCF_OPTIONS_IO_STANDARD = 93,
    PGMIO_PCF_OPTIONS_CRC_CHECK = 95,
    PGMIO_PCF_OPTIONS_CSR_REPETITION = 108,
};

// One segment of a device option: its kind, its size in bits and its lowest
// bit address in the option register. An option may take several segments
// of one kind.
class PGMIO_PCF_OPTIONS
{
public:
    // The bit address of an option that has no place in the register.
    static constexpr unsigned NO_BIT_ADDRESS = 0xFFFF;

    PGMIO_PCF_OPTIONS(PGMIO_PCF_OPTIONS_ENUM kind, unsigned size, unsigned bit_address);
    PGMIO_PCF_OPTIONS_ENUM get_kind() const;
    unsigned get_size() const;
    unsigned get_bit_address() const;

private:
    PGMIO_PCF_OPTIONS_ENUM m_kind;
    unsigned m_size;
    unsigned m_bit_address;
};

// Configuration constants of one die of an SRAM FPGA: the width of a
// configuration word, the core (configuration memory) frames and the
// length of the periphery (I/O configuration) chain behind each data line.
class PGMIO_F2P_CONSTANTS
{
public:
    PGMIO_F2P_CONSTANTS(unsigned cb_data_width, unsigned n_frames, unsigned frame_length,
                        std::vector<unsigned> iocsr_chain_lengths);
    // Bits of a configuration word (a multiple of 8).
    unsigned get_cb_data_width() const;
    unsigned get_n_frames() const;
    // Words of one core frame.
    unsigned get_frame_length() const;
    // Bits of the periphery chain behind a data line; 0 past the lines.
    unsigned get_iocsr_chain_length(unsigned data_line) const;

    // Dies that the bitstream cross-checker describes (the others 0 and
    // none): the rows of cb_data_width bits that a core frame's
    // error-detection CRC covers (twice as many in an HLC4 frame), and the
    // ERAM ranges, first and last core-frame number (both included) of the
    // frames whose error-detection CRC the device computes itself.
    uint32_t ed_row_count = 0;
    std::vector<std::pair<uint32_t, uint32_t>> eram_ranges;

private:
    unsigned m_cb_data_width;
    unsigned m_n_frames;
    unsigned m_frame_length;
    std::vector<unsigned> m_iocsr_chain_lengths;
};

// The flash constants of a flash CPLD of the Brelk II and Brelk V families,
// in the first file entry of its programming constants. The configuration
// flash (CFM) starts at word address 0 and holds the entry's device bit
// count; the user flash (UFM) starts at ufm_start. Bit positions in the
// first four configuration words count word * 16 + bit. The silicon-id
// table holds n_siid entries of siid_bits / n_siid bits each, entry k from
// byte k * (siid_bits / n_siid) / 8, as the identification sector reads
// them (low byte first); byte 9 of an entry is the silicon revision (Brelk
// II) or the software id it belongs to (Brelk V, flag 1).
struct PGMIO_FLASH_CONSTANTS
{
    uint32_t ufm_bits = 0;
    uint32_t ufm_start = 0;
    unsigned address_bits = 0;
    unsigned done_bit = 0;
    unsigned security_bits[2] = {0, 0};
    unsigned n_siid = 0;
    unsigned siid_bits = 0;
    std::vector<uint8_t> siid_table;
    std::vector<uint8_t> siid_flags;
};

class PGMIO_PCF_FILE_INFO
{
public:
    PGMIO_PCF_FILE_INFO(uint64_t device_bit_count, std::vector<PGMIO_PCF_BLOCK_INFO> blocks,
                        std::vector<PGMIO_TALLOW_CONSTANTS> tallow_constants);
    uint64_t get_device_bit_count() const;
    unsigned get_n_blocks() const;
    // Block i; null past the count.
    const PGMIO_PCF_BLOCK_INFO* get_block(unsigned i) const;
    // The constants for a silicon ID; null when the device has none for it.
    const PGMIO_TALLOW_CONSTANTS* get_tallow_constants(uint16_t silicon_id) const;
    const std::vector<PGMIO_TALLOW_CONSTANTS>& get_tallow_constants_list() const;

    // The configuration constants of the die; null for a device that part
    // verification does not describe by them.
    const PGMIO_F2P_CONSTANTS* get_f2p_constants() const;
    // The strict-preservation bits: bit (address AND 7) of byte address >> 3
    // is set when the option-register bit at the address is preserved. Null
    // when the family has no preservation data.
    const std::vector<uint8_t>* get_preservation_info() const;
    // The device options of the option register; null when the device has
    // no option register described here.
    const std::vector<PGMIO_PCF_OPTIONS>* get_options_list() const;

    // A flash CPLD's flash constants; null for other devices.
    const PGMIO_FLASH_CONSTANTS* get_flash_constants() const;
    // A serial flash behind a loader: its page and sector sizes (the flash
    // child's information of a chain element); null for other devices.
    const PGMIO_ASC_INFO* get_asc_info() const { return m_asc_info ? &*m_asc_info : nullptr; }
    void set_asc_info(const PGMIO_ASC_INFO& info) { m_asc_info = info; }
    // A serial configuration device's dummy-clock word (pgm_device_table.h); 0 for others.
    uint32_t get_asc_dummy_clock() const { return m_asc_dummy_clock; }
    void set_asc_dummy_clock(uint32_t word) { m_asc_dummy_clock = word; }

    // Filled in by the layer when it builds the constants.
    void set_f2p_constants(const PGMIO_F2P_CONSTANTS& constants);
    void set_flash_constants(const PGMIO_FLASH_CONSTANTS& constants);
    void set_option_register(std::vector<PGMIO_PCF_OPTIONS> options, const std::vector<uint8_t>* preservation);

    // The generator's masks of the device: its programming modes, its
    // virtual programming modes and the generator file types it takes (0
    // where the layer describes none).
    uint32_t prog_mode_mask = 0;
    uint32_t virtual_prog_mode_mask = 0;
    uint32_t pfg_file_mask = 0;

private:
    uint64_t m_device_bit_count;
    std::vector<PGMIO_PCF_BLOCK_INFO> m_blocks;
    std::vector<PGMIO_TALLOW_CONSTANTS> m_tallow;
    std::optional<PGMIO_F2P_CONSTANTS> m_f2p_constants;
    std::optional<std::vector<uint8_t>> m_preservation;
    std::optional<std::vector<PGMIO_PCF_OPTIONS>> m_options;
    std::optional<PGMIO_FLASH_CONSTANTS> m_flash_constants;
    std::optional<PGMIO_ASC_INFO> m_asc_info;
    uint32_t m_asc_dummy_clock = 0;
};

// The programming constants of every device. Constants are found under the
// device's name in lower case (what the algorithms ask for) and, when it
// differs, under the device's get_pcf() name in lower case; devices that
// share a PCF name share every constant.
class PGM_PCF_CONTAINER
{
public:
    // The list of constants named name; null when no device has constants
    // of that name.
    static const std::vector<PGMIO_PCF_FILE_INFO>* get_pcf_file_info(const std::string& name);
};

// One block of a flash CPLD's flash description: the start word address,
// the size in bits (a multiple of 16) and the length in bits of the
// device's address register. The first block is the user flash; the
// identification sector, which holds the silicon id, follows it 32 words
// after its end.
struct PGM_FLASH_BLOCK
{
    uint32_t start = 0;
    uint32_t size = 0;
    unsigned address_width = 0;
};

struct PGM_DEVICE_TABLE_ROW;

// Behaviour that differs by family, asked by name ("has feature F") rather
// than by lists of family numbers; one table (pgm_family_feature.cpp) says
// which families have which.
enum class PGM_FAMILY_FEATURE : uint8_t
{
    // A CPLD with user flash whose identification sector holds a silicon id
    // (Brelk II, Brelk V).
    FLASH_CPLD,
    // Its STAPL files also verify, blank-check, secure and erase.
    STAPL_ALL_OPERATIONS,
    // A flash memory that an FPGA programs through its loader from a JTAG
    // indirect configuration file (serial configuration devices, SD/MMC).
    LOADER_FLASH,
    // A configuration memory whose programmer object file holds pages the
    // user removes and edits (serial configuration devices, CFI flash,
    // Tallow).
    EDITABLE_PAGES,
    // ... and whose pages sit at start addresses the user may set (serial
    // configuration devices, CFI flash).
    PAGE_START_ADDRESS,
    // A configuration device of one page, without hexadecimal data or a
    // memory map (Marrel1, Marrel2).
    SINGLE_PAGE,
    // An FPGA without passive serial configuration, so no configuration
    // slave of an active serial chain (the flash FPGAs).
    NO_PASSIVE_SERIAL,
    // Its update programmer object files take no remote/local difference
    // file (serial configuration devices, the flash FPGAs).
    NO_UPDATE_DIFFERENCE,
    // Programmed in the socket from the Sorvik programming information
    // (families 39 and 42).
    SORVIK_PROGRAMMING,
    // Its configuration data travels in the packets of the processor
    // families' tag (Dravel 10 GX, Sarnet).
    PROCESSOR_CONFIG_TAG,
    // Takes no programmer object file (placeholders, generic records,
    // embedded processors).
    NO_POF,
    // Its SRAM object files may hold partial-reconfiguration images.
    PARTIAL_RECONFIGURATION,
    // Its raw binary files may carry fault-injection data (the partial
    // reconfiguration families and Corvane).
    FAULT_INJECTION_DATA,
    // Reconfigured over JTAG once the parallel flash loader has written the
    // flash (families 14, 16 and 18).
    RECONFIGURED_AFTER_FLASH_LOADER,
    // Its bitstreams are signed: its SRAM object files are always
    // compressed, carry their own encryption setting, and a generator
    // project of them shares one signing (Ebberly, Corvane).
    SIGNED_BITSTREAMS,
    // Two or more of its bitstreams in one active serial flash take a boot
    // block that widens the boot-information partition (Ebberly, Corvane).
    MULTI_IMAGE_FLASH,
    // Without a secure device manager, its active serial flash starts with a
    // 32-byte boot-information partition (Dravel 10 GX, Sarnet).
    BOOT_INFO_PARTITION,
    // Writes a trace log and takes key provisioning over JTAG (Corvane,
    // Ebberly).
    TRACE_LOG,
    // A loader flash that an FPGA reaches only through its secure device
    // manager (SD/MMC).
    FLASH_BEHIND_SECURE_MANAGER,
    // A configuration device whose programmer object file the converter
    // writes from an SRAM object file (serial configuration devices,
    // Marrel1, Marrel2, Tallow).
    CONVERSION_TARGET,
    // Its SRAM object files take memory-content updates (the partial
    // reconfiguration families).
    MEMORY_CONTENT_UPDATE,
    // Encryption chosen in the converter's security dialog turns the file's
    // compression off (Dravel 10 GX, Sarnet, Kirrow).
    ENCRYPTION_DROPS_COMPRESSION,
    // Its bitstreams take the security options (volatile key, lock files)
    // and either encryption or compression, not both (Dravel 10 GX, Sarnet).
    BITSTREAM_SECURITY_OPTIONS,
    // Its active serial images boot from a CMF (Kirrow, Vexlo).
    CMF_BOOT,
    // Counts two boot pages: its converted pages are boot pages (Halcor V,
    // Sarnet, Lunster).
    DUAL_BOOT_PAGES,
    // Takes no serial configuration device below it in the chain (Calvet,
    // processor systems, Sollen, Ulvern).
    NO_SERIAL_FLASH_CHILD,
    // Its pin states can be edited (Brelk 7000B, Brelk V, Sollen, Quenby).
    PIN_STATE_EDITOR,
    // A flash memory attached below an FPGA of the chain rather than on the
    // chain (serial configuration devices, CFI flash).
    ATTACHED_FLASH,
    // A flash memory that an FPGA programs through the parallel flash loader
    // (CFI flash, with its quad-SPI and NAND entries).
    PARALLEL_LOADER_FLASH,
    // Its JTAG ID names no density: the user picks the size (Tallow).
    SIZE_CHOSEN_BY_USER,
    // A TAP without a device the programmer configures, so without child
    // flashes (generic records, virtual JTAG TAPs).
    NO_CONFIGURABLE_DEVICE,
    // Stands for devices the database does not describe, so no family rule
    // applies to it (generic records).
    UNDESCRIBED_DEVICE,
    // Its devices are offered only where the device index enables them
    // (serial configuration devices).
    INDEX_ENABLED_DEVICES,
    // Its devices are offered only where a setting allows them (Tallow).
    SETTING_ENABLED_DEVICES,
    // Its option block sits at the fixed address 0x10000 (Tallow).
    FIXED_OPTION_BLOCK,
    // Its partial-reconfiguration files may also be .pmsf files (Corvane).
    PMSF_PR_FILES,
    // Its partial-reconfiguration streams are never compressed (Ombrel V,
    // Dravel V).
    UNCOMPRESSED_PR_STREAMS,
    // Its devices of sub-kind 23 are processor systems (Dravel 10 GX,
    // Sarnet).
    PROCESSOR_SYSTEM_DEVICES,
    // Programmed word line by word line from the row layout of its die
    // (Brelk 3000A, Brelk 7000AE, Brelk 7000B).
    RENDAL_WORD_LINES,
    // Once the socket unit is prepared for it, its chain is not read back
    // (Brelk 7000A, Brelk 7000S, serial configuration devices).
    SOCKET_WITHOUT_CHAIN_READ,
    // An FPGA that configures from flash of its own: its file either
    // configures the SRAM or programs the flash blocks, and its generator
    // project's configuration device and its key file's input are its
    // programmer object file (Quenby).
    FLASH_FPGA,
    // A serial configuration device: on the active serial port or in the
    // socket, and over JTAG only behind the serial flash loader; the active
    // serial modes, dummy clocks and raw programming data go with it.
    SERIAL_CONFIG_DEVICE,
    // Its silicon id names the software id of its device record (Brelk V).
    SIID_NAMES_SWID,
    // Its Rendal candidates that time by the MSR may ask for the longest
    // program pulse and bulk erase of the MSR tables, not only the first
    // (Brelk 7000AE, Brelk 7000B).
    RENDAL_MSR_TIMES,
    // Its partial-reconfiguration and scrub frame data take the 20nm
    // streams, without the HLC4 marker (Dravel 10 GX, Sarnet).
    FRAME_DATA_20NM,
    // The device library itself programs the flash its secure device
    // manager owns (Ebberly).
    LIBRARY_PROGRAMS_FLASH,
    // The programming file generator makes files for it (serial
    // configuration devices, Dravel 10 LP, Ebberly, Brelk V, Corvane,
    // Quenby).
    GENERATOR_FAMILY,
    // The programming file generator counts it among the configuration
    // devices, which hold its output rather than name its input's family
    // (serial configuration devices, Marrel1, Marrel2, CFI flash, Tallow).
    GENERATOR_CONFIG_DEVICE,
    // Its design-security key is programmed over JTAG; value: the key kind
    // (PGM_EKP_ALG_FAMILY) of its steps.
    KEY_PROGRAMMING,
    // value: the width in bits of its key-state register (the key
    // programming families).
    KEY_STATE_WIDTH,
    // Its key programming starts in factory mode and reads back one ID code
    // before the key state, and so confirms no ID code after it (Halcor V).
    KEY_FACTORY_MODE_CHECK,
    // Its key-state reads take no leading status bit once the element's
    // second key is set (Halcor V).
    SECOND_KEY_KEEPS_STATUS_CLEAR,
    // Erased, programmed and finalised at the end in the run order's CPLD
    // step (Marrel2).
    CPLD_STEP,
    // Programmed in the run order's Marrel1 step (Marrel1).
    MARREL1_STEP,
    // Programmed in the run order's Tallow step, by the Tallow algorithm or,
    // by default, the Sollen-hosted one (Tallow).
    TALLOW_STEP,
    // value: the file bit an image of it holds set until the programmer
    // finalises the device when its programming ends (Marrel2: bit 30 of
    // word 0).
    FINAL_BIT,
    // value: the file bit of its configuration block's done bit, set in an
    // image until programming reaches its word (Tallow: bit 13 of the
    // control word 0x8000).
    CONFIG_DONE_BIT,
    // An SRAM FPGA that reads its configuration from a serial configuration
    // device in active serial mode.
    ACTIVE_SERIAL,
    // ... also with four data lanes.
    ACTIVE_SERIAL_X4,
    // Reads one from a serial configuration device only in a multi-device
    // chain, which a setting allows (Ruvena 10K).
    ACTIVE_SERIAL_BY_SETTING,
    // Its bitstreams may be compressed (the converter's families that
    // support compression).
    COMPRESSION,
    // ... also in passive parallel x8, x16 and x32.
    PP_X8_COMPRESSION,
    PP_X16_COMPRESSION,
    PP_X32_COMPRESSION,
    // Its devices have a secure device manager and take the newer
    // configuration features (CvP among them), and the converter configures
    // it in the newer schemes: passive parallel x16 and x32 and the streaming-
    // interface schemes beside passive serial, fast passive parallel and
    // active serial, rather than the older families' passive and active
    // schemes.
    ADVANCED_CONFIGURATION,
    // value: the configuration schemes the generator offers for its devices,
    // one bit per PGMIO_CONFIG_SCHEME number (the secure-device-manager
    // families: active serial x1 and x4 and AVST; the flash FPGAs: internal
    // configuration). A family without it takes the passive and active
    // serial schemes.
    GENERATOR_SCHEMES,
    // value: the byte offset in its programmer object file's configuration
    // block where the converted stream starts (Marrel2: after the 64-bit
    // word of its final bit; Tallow: after its boot area and the block of
    // its control word).
    CONFIG_STREAM_OFFSET,
    // A STAPL file for it in the socket is set up as a CPLD's (Marrel1,
    // Marrel2), as a Rendal word-line device's (Brelk 7000AE, Brelk 7000B)
    // or as a Tallow's.
    STAPL_CPLD_SETUP,
    STAPL_RENDAL_SETUP,
    STAPL_TALLOW_SETUP,
    // value: the set of questions (PGM_OPTION_QUESTIONS) the generator's
    // command line asks for the option file of a configuration device of it
    // (Marrel1, serial configuration devices, Marrel2, Tallow).
    OPTION_FILE_QUESTIONS,
    // On adapter 1 of the socket it may answer no chain, which the socket
    // algorithms take (Marrel2).
    SILENT_CHAIN_ON_ADAPTER_1,
    FEATURE_COUNT,  // not a feature: the number of them
};

// The question sets of OPTION_FILE_QUESTIONS, named by what they ask.
enum class PGM_OPTION_QUESTIONS : uint32_t
{
    LOW_VOLTAGE,
    COMPRESSION_AND_RPD,
    PULLUPS_AND_USERCODE,
    CLOCK_COMPRESSION_USERCODE_AND_PULLUPS,
};

// Whether the family has the feature; false for families the table does
// not name.
bool pgm_family_has(DEV_FAMILY_ENUM family, PGM_FAMILY_FEATURE feature);
// The families that have the feature, in the order the table names them.
std::span<const DEV_FAMILY_ENUM> pgm_family_feature_families(PGM_FAMILY_FEATURE feature);
// The value a feature carries for the family (see the feature); none when
// the family lacks the feature or the feature carries no value.
std::optional<uint32_t> pgm_family_value(DEV_FAMILY_ENUM family, PGM_FAMILY_FEATURE feature);

// Record types of the device index. A device record proper is named after
// its device; a record of another type (a part record, named after a part
// with its package, say) stands for a device only where its name follows
// the device-name grammar (PGMDEV_DEVICE_GRAMMAR_MGR, platform/flashdb).
constexpr uint16_t PGM_DEVICE_RECORD_TYPE_DEVICE = 19;
constexpr uint16_t PGM_DEVICE_RECORD_TYPE_PART = 20;

class PGM_DEVICE
{
public:
    // A built-in record from its table row.
    explicit PGM_DEVICE(const PGM_DEVICE_TABLE_ROW& row);
    // A record of a row whose JTAG id pairs are given apart (a sample
    // record with several pairs, pgm_sample_database.h).
    PGM_DEVICE(const PGM_DEVICE_TABLE_ROW& row, const PGM_JTAG_INFO& jtag_info);
    // A user-defined device: family 68, device number 867, and of its
    // instructions only BYPASS (all ones over the IR length).
    PGM_DEVICE(const std::string& name, const PGM_JTAG_INFO& jtag_info);
    // A user-defined device described by a BSDL file: as above, with the
    // standard instructions it names (BYPASS, SAMPLE or SAMPLE/PRELOAD,
    // EXTEST, IDCODE, USERCODE) in the instruction table as well.
    PGM_DEVICE(const std::string& name, const PGM_JTAG_INFO& jtag_info, const PGM_BOUNDARY_SCAN_INFO& scan_info);
    PGM_DEVICE(const PGM_DEVICE&) = delete;
    PGM_DEVICE& operator=(const PGM_DEVICE&) = delete;

    const std::string& get_name() const;
    DEV_DEVICE_ENUM get_die_type() const;
    // The family number that device legality and the command line test.
    DEV_FAMILY_ENUM get_family_type() const;
    // The algorithm family number that the algorithms' family masks test.
    DEV_FAMILY_ENUM get_user_family_type() const;
    // Sub-kind within the family (the processor-system devices have 23).
    uint16_t get_sub_kind() const;
    // Null for a device without a JTAG TAP of its own (a flash memory).
    const PGM_JTAG_INFO* get_jtag_info() const;
    // Code of an instruction number; PGM_INSTR_ABSENT when the device has
    // none (also for numbers past the table).
    uint32_t get_instruction_code(PGM_INSTR_NAME name) const;
    const PGM_DEVICE_INFO& get_device_info() const;
    // A device-information column by name ("use_sdm", ...); false when the
    // column is not one of PGM_DEVICE_INFO's.
    bool get_info_value(const std::string& field, uint32_t& value) const;
    // Configuration bits of an SRAM object file for the device; 0 when the
    // device takes none.
    uint64_t get_configuration_bit_count() const;
    // Memory size in bytes of a flash or configuration device; 0 otherwise.
    uint64_t get_memory_size_bytes() const;
    // Name of the device's programming constants, the PCF name of its die
    // (empty when none). Devices built on one die share it.
    const std::string& get_pcf() const;
    // The container of the device's programming constants; null when the
    // device has none (user-defined devices, placeholders).
    const PGM_PCF_CONTAINER* get_pcf_info() const;
    // Name of the family's programming data in the device-parameter
    // library; empty for a family that has none.
    const std::string& get_family_pcf() const;
    // True when the device's bitstream is described by the device-parameter
    // library rather than by configuration constants.
    bool get_fbgen_flow() const;
    // A device the database keeps but does not offer (not listed to users).
    bool is_hidden() const;
    // Offer lists: a device not listed to users (the hidden ones), and a
    // device that takes no programmer object file (placeholders, generic
    // records, soft-CPU processors, and records marked so).
    bool is_dev_not_listed() const;
    bool is_dev_no_pof() const;
    // PGM_DEVICE_RECORD_TYPE_DEVICE for every record but those the table
    // marks otherwise; user-defined devices are device records.
    uint16_t get_record_type() const;
    // The record's device class and naming grammar (see the table row);
    // both 0 for user-defined devices.
    uint16_t get_class_field() const { return m_class_field; }
    uint16_t get_grammar_field() const { return m_grammar_field; }
    bool is_user_device() const;
    // The boundary-scan description of a user-defined device that has one;
    // null otherwise.
    const PGM_BOUNDARY_SCAN_INFO* get_boundary_scan_info() const;
    bool is_soln_tallow() const;
    // Bits of the device's design-security key: 256 for devices that take
    // key-programming files, 128 for the other SRAM FPGAs, 0 for devices
    // without design security.
    unsigned get_key_length() const;
    // The flash description of a flash CPLD; empty for other devices.
    const std::vector<PGM_FLASH_BLOCK>& get_flash_blocks() const;
    // The software-id byte of a Brelk V device, which picks its silicon-id
    // entries (index 0 is the only one); 0 for other devices.
    uint8_t get_swid(unsigned index) const;
    // A feature of the device's family. The table row's family and
    // algorithm family are one in every record; this asks the latter.
    bool has_feature(PGM_FAMILY_FEATURE feature) const { return pgm_family_has(m_user_family, feature); }
    // A Brelk II or Brelk V device: a CPLD with user flash whose
    // identification sector holds a silicon id.
    bool is_flash_cpld() const { return has_feature(PGM_FAMILY_FEATURE::FLASH_CPLD); }
    // A Brelk II device whose silicon id carries the code "07" (the others
    // of its JTAG id carry "04").
    bool has_siid_code_07() const { return m_siid_code_07; }
    // A Brelk II device whose revision-0 silicon erases in more passes and
    // is programmed only with the revision-0 option.
    bool has_revision_0_erase() const { return m_revision_0_erase; }
    // The boundary-scan register the ISP algorithms drive; null when the
    // record describes none.
    const PGM_JTAG_BSR* get_jtag_bsr() const;
    // The name of the device's fault-injection data; empty without one.
    std::string get_fid_name() const;

private:
    std::string m_name;
    DEV_DEVICE_ENUM m_die_type;
    DEV_FAMILY_ENUM m_family;
    DEV_FAMILY_ENUM m_user_family;
    uint16_t m_sub_kind;
    std::unique_ptr<PGM_JTAG_INFO> m_jtag_info;
    std::array<uint16_t, PGM_INSTR_COUNT> m_instr;
    PGM_DEVICE_INFO m_info;
    uint64_t m_config_bits;
    uint64_t m_memory_bytes;
    std::string m_pcf;
    std::string m_family_pcf;
    bool m_fbgen_flow;
    bool m_hidden;
    bool m_no_pof;
    uint16_t m_record_type;
    uint16_t m_class_field = 0;
    uint16_t m_grammar_field = 0;
    bool m_user;
    bool m_soln_tallow;
    std::unique_ptr<PGM_BOUNDARY_SCAN_INFO> m_scan_info;
    std::vector<PGM_FLASH_BLOCK> m_flash_blocks;
    uint8_t m_swid = 0;
    bool m_siid_code_07 = false;
    bool m_revision_0_erase = false;
    std::unique_ptr<PGM_JTAG_BSR> m_jtag_bsr;
};

// Name of the placeholder record for a dummy JTAG bit.
constexpr const char* PGM_DUMMY_PART_NAME = "PGM_DUMMY_PART";
// Name of the device an element gets when its file names no known device.
constexpr const char* PGM_BITSTREAM_DEVICE_NAME = "bitstream";

class PGM_DEVICE_INDEX
{
public:
    // By exact name (names are case-sensitive); found, when given, tells
    // whether a record was found.
    static const PGM_DEVICE* lookup_device(const std::string& name, bool* found = nullptr);
    static const PGM_DEVICE* lookup_device(DEV_DEVICE_ENUM device);
    // By JTAG ID: the first record, in index order (built-in before
    // user-defined), whose ID codes match under their masks.
    static const PGM_DEVICE* lookup_device(uint32_t idcode);
    // The first record of the family in index order (built-in first); null
    // when the family has none.
    static const PGM_DEVICE* get_first_device_of_family(DEV_FAMILY_ENUM family);

    // A record for an ID: the known record when the index has one (flag
    // false). Otherwise, with add_user true, a user-defined device
    // "UNKNOWN_%08X" (family 68, the ID with mask 0xFFFFFFFF, IR length
    // ir_length, 10 when 0) is added and *is_user_defined set: the caller
    // removes it with remove_user_device when done. A second request for the
    // same ID before that returns the same record and sets the flag again;
    // it goes when every requester has removed it. With add_user false the
    // shared record "UNKNOWN_DEVICE" of family 68 is returned (flag false).
    static const PGM_DEVICE* lookup_unknown_device(uint32_t idcode, bool* is_user_defined, bool add_user,
                                                   unsigned ir_length = 0);

    // Adds a user-defined device; false (nothing added) when the name is
    // empty or already taken. The index owns the record.
    static bool add_user_device(const std::string& name, const PGM_JTAG_INFO& jtag_info);
    // The same for a device with a boundary-scan description.
    static bool add_user_device(const std::string& name, const PGM_JTAG_INFO& jtag_info,
                                const PGM_BOUNDARY_SCAN_INFO& scan_info);
    // Replaces a user-defined device by one of that name and JTAG record, in
    // its place in the index; the old record is freed. Null (nothing
    // changed) for a record that is no user-defined device, an empty name or
    // a name another record has.
    static const PGM_DEVICE* edit_user_device(const PGM_DEVICE* device, const std::string& name,
                                              const PGM_JTAG_INFO& jtag_info);
    // Removes a user-defined device (one reference of an unknown-device
    // record); false for a built-in or unknown record. The record is freed.
    static bool remove_user_device(const PGM_DEVICE* device);
    // The user-defined devices, in the order they were added.
    static std::vector<const PGM_DEVICE*> get_user_device_list();
    // Every record: built-in ones in table order, then user-defined ones.
    static std::vector<const PGM_DEVICE*> get_device_list();
    // The same, and whether every record has a name no other record has (a
    // caller that keeps one record per name has nothing to drop then).
    static std::vector<const PGM_DEVICE*> get_device_list(bool& names_unique);
    static bool is_soln_tallow_device(const std::string& name);
    // The key-programming kind (0 to 5) of a device family, which decides
    // the steps its keys take, and the bits of its key-state register;
    // false for a family whose devices take no key.
    static bool get_key_programming_kind(unsigned family, unsigned& kind, unsigned& state_bits);
    // Removes every user-defined device (tests and file imports start clean).
    static void clear_user_devices();

    // Test hook: records built from table rows (the row's texts are copied),
    // listed after the built-in ones and before the user-defined ones until
    // clear_test_records; lets one test hold names, ids and flags that the
    // built-in table lacks. They share their list with the sample database
    // (pgm_sample_database.h): one test uses one of the two at a time. A
    // row's programming constants are found under its PCF name as a
    // built-in row's are.
    static void add_test_records(const std::vector<PGM_DEVICE_TABLE_ROW>& rows);
    static void clear_test_records();

    // A record for a flash device of the flash database that the built-in
    // table does not know (a custom serial configuration device): family
    // 10, no TAP of its own, its memory size the database's density (0 when
    // the database has none). The caller owns it; null for an empty name.
    static PGM_DEVICE* create_new_asc_device(const std::string& name);
    // Whether a serial configuration device (family 10) is offered:
    // listed ones always, hidden ones only with include_hidden; for_pof asks
    // for the devices a programmer object file can target (all here).
    // False for other families.
    static bool enable_asc_device(const PGM_DEVICE* device, bool include_hidden, bool for_pof);
};
