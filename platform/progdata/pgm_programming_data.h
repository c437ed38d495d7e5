// Programming data: what a programming file holds once read (PGMIO_BITFIELD),
// the bit streams built from it (PGMIO_BIT_VECTOR), and the readers and
// writers of the programming files.
//
// Programming-file container (SRAM object .sof, programmer object .pof and
// JTAG indirect configuration .jic files). All integers little-endian.
//
//   offset 0   4 bytes  magic: "SOF", "POF" or "JIC" and a zero byte
//   offset 4   4 bytes  header word: the container version, 1
//   offset 8   4 bytes  packet count
//   offset 12           the packets, back to back to the end of the file:
//                       16-bit tag, 32-bit data length, the data
//
// Packets (tag: contents):
//    1  text: the tool that made the file and what from, closed by a zero byte
//    2  device: the target device's name, closed by a zero byte (the FPGA
//       that carries the loader, for a .jic)
//    3  option bits: 32-bit bit count, then the bits (bit order of
//       PGM_BIT_ARRAY)
//    4  design information: 32-bit user code, 32-bit JTAG clock in Hz the
//       data was made for (0: any)
//   17  configuration data (.sof) of the families OMBRELV, OMBRELVGZ, DRAVELV,
//   41  HALCORV and all others (17), or of DRAVEL10GX and SARNET (41):
//       32-bit bit count, 32-bit start bit address (0), 32 reserved bits
//       (0), then the data bits from byte 12 of the packet's data; a
//       configuration bit address a is bit (a mod 8) of data byte 12 + a/8
//   20  memory block (.pof, .jic): 32-bit block kind (PGM_POF_BLOCK), 32-bit
//       start byte address in the memory, 32-bit bit count, then the data
//       bits from byte 12
//   21  flash device (.jic): name of the flash memory behind the FPGA,
//       closed by a zero byte; in an FPGA's .pof of flash pages (optional)
//       the CFI densities of the flashes behind its parallel flash loader,
//       comma-separated, in flash order
//   23  active-serial information (.jic, optional): the mode word, the
//       cascaded-flash count, the page and sector sizes (pgmio_asc_info.h)
//   22  CPLD options (.pof of a flash CPLD, only when not 0): a 32-bit word
//       of PGMIO_CPLD_OPTION bits
//   24  security (.pof and .jic, only when not 0): a 32-bit word, not 0
//       when the device's security bit is to be set
//   25  image kind (.sof of a flash FPGA, only when not 0): a 32-bit word,
//       17 to 19; the design's images ask for bitstream compression, and a
//       kind 19 design is converted for internal configuration as two
//       compressed images
//   70  fault-injection settings (.sof of a device that supports fault
//       injection, at most once): six 32-bit words: the partial-
//       reconfiguration read count and write count (zero words the
//       device's configuration controller needs before and after a frame
//       write), the EDCRC divisor (low 10 bits), internal scrubbing (0 off,
//       1 on), the minimum EMR interval in microseconds (the detection time
//       of one frame), and flags (bit 0: partial reconfiguration cannot
//       write the last frame; the other bits 0)
//   71  bitstream block (.sof, one packet per block, in bitstream order):
//       32-bit block type (NPCF_BLOCK_TYPE of pgm_ddb_npcf_names.h), 32-bit frame type (3 core
//       frame, 4 HLC4 core frame, 0 for blocks that are no frame), 32-bit
//       bit count (a non-zero multiple of 32), then the block's words; the
//       configuration frames (CRAM) of the design as the fault-injection IP
//       rewrites them
//   72  sensitivity map (.sof, at most once): the design's .smh file image
//       as the fault-injection core reads it (platform/fidassist), which
//       the converter writes out as the sensitivity map header
//   73  HPS I/O configuration (.sof of a processor-system FPGA, at most
//       once): 32-bit bit count (1 to 2^20), then the bits of the hard
//       processor system's I/O configuration registers (pgmio_hps_io.h)
//   74  boot loader, 75 firmware (.sof, written by the bitstream assembler,
//       platform/bitasm)
//   76  security options (.sof, only when not 0, at most once): a 32-bit
//       word of PGMIO_SOF_OPTION bits (1 the design is signed with a root
//       key: the file carries a .zky section; 2 bitstream encryption is on;
//       4 the design turns its JTAG access off); the other bits 0
//   77  compile information, 78 internal-configuration block (.sof, at most
//       once each), 79 update information (.pof; pgmio_compile_info.h)
//   81  programmer bitstream section (.sof of a die that the bitstream
//       cross-checker describes, one packet per section, in stream order):
//       32-bit section kind (PGMIO_BIT_VECTOR_TYPE_NAME), 32-bit bit count
//       (a non-zero multiple of 8), then the section's bytes. A stream holds
//       one option section (kind 0), then its frames (kind 2 periphery
//       frames, then the core frames of kinds 3 and 4), then its closing
//       sections (1, 5, 6). A frame of B bytes holds its data up to byte
//       B - 9, the 32-bit error-detection CRC word (bytes B - 8 to B - 5,
//       low byte first; 0 in the core frames that the die's ERAM ranges
//       name), a 16-bit word that the device's control block fills in (0
//       here) and the frame's CRC-16 (CRC-16/ARC over bits 0 to 8B - 17,
//       low byte first). The error-detection CRC of a core frame covers the
//       k x r rows of w bits that end 2w bits before the frame's end (k 1
//       for kind 3, 2 for kind 4; r and w the die's ed_row_count and data
//       width): CRC-32 polynomial 0xF4ACFB13 shifting left, start value 1,
//       fed column by column (bit w - 1 - c of each row in order, c from 0).
//    8  CRC, always the last packet: two bytes, CRC-16/X-25 (polynomial
//       0x1021 reflected, start 0xFFFF, final complement) over every byte of
//       the file before them, this packet's six header bytes included; low
//       byte first
//
// Packets of other tags are kept as they are and ignored. A .sof holds 1, 2,
// optionally 3 and 4, exactly one configuration-data packet, optionally 70
// and 71s, optionally 72, 73, 76, 77, 78 and 80, optionally 81s, then 8. A .pof
// holds 1, 2, optionally 3 and 4, one or more memory blocks of distinct kinds,
// then 8; only flash blocks (kind 7) repeat, one per flash behind a parallel
// flash loader, each at a start address of its own. A .jic holds 1, 2, 21, optionally 23, one memory block of kind 7, optionally the
// FPGA's loader image as one configuration-data packet, then 8; once read,
// the flash block is section 0 and the loader image, when there is one,
// section 1 (the configuration data the SRAM configuration downloads).
//
// Raw binary files (.rbf) are the configuration data bytes alone, bit 0 of
// byte 0 first, with no container around them: the device is the one whose
// IDCODE the stream's header carries (byte 4, see Configuration streams
// below), which PGMIO_POFIO_UTIL_EXPORT::precheck_rbf looks up.
//
// Key-programming files (.ekp) use the same framing with the magic "EKP"
// and a zero byte; they hold 1, 2 and then, once each:
//   50  key bits: 32-bit bit count (1 to 4096), then the bits (bit order of
//       PGM_BIT_ARRAY); the design-security key
//   51  fuse bits: 32-bit bit count (0 to 4096), then the bits; the security
//       option fuses a family programs before the key
//   52  device type: 32-bit word of the key-programming options (bit 0x80:
//       also program the exclusive-secure fuse)
//   53  TCK frequency: 32-bit, in Hz, at which the key is programmed (0:
//       the cable's clock)
//   54  (optional) initialisation vector: 32-bit bit count (1 to 4096),
//       then the bits; the vector the design's encrypted streams start from
//   55  (optional, with 54) the same vector swizzled: each byte's bit order
//       reversed, as the device's configuration port takes it
// (packet 50 of a file the converter writes holds the key wrapped for the
// device, pgmio_ekp_key_wrap.h)
// then 8. They hold no memory blocks (get_n_sections() is 0); the key and
// fuse bits are secrets: nothing prints or logs them.
//
// Configuration streams. The configuration data of our SRAM FPGAs (the
// configuration-data packet of a .sof, the configuration block of a .pof,
// a whole .rbf) is a stream the device checks as it arrives; a device
// refuses a stream that breaks it (CONF_DONE stays low; over passive serial
// nSTATUS falls). Byte b of the stream is bits 8b to 8b+7, bit 0 first;
// words are 32 bits, little-endian, from byte 0:
//
//   byte 0    sync word 0x3CC3A55A
//   byte 4    the IDCODE of the device (bits 31..28, the version, are not
//             compared)
//   byte 8    F: the data words of a frame (1 to 2^20; the writer uses 256)
//   byte 12   design word: bits 0..15 the debug-hub nodes the design
//             includes (bit i: node i of the FPGA's hub; 0: no hub), bits
//             16..23 the design tag (PGM_DESIGN_TAG: which design the image
//             is, for the models that answer as that design does), the
//             rest 0
//   byte 16   CRC-32C (Castagnoli: 0x1EDC6F41 reflected, start 0xFFFFFFFF,
//             final complement) of bytes 0 to 15
//   byte 20   frames to the last whole byte of the stream: 4F data bytes,
//             then the CRC-32C of those bytes; the last frame takes what
//             is left, unless 4 bytes or fewer are left, which are padding
//             (0xFF); the bits of a last partial byte are ones.
//
// A stream has at least 256 bits. The checks live in platform/cfgstream,
// shared with the simulated devices.
//
// The part verification (pgm/sppv) reads the frames' data, the payload, as
// its bitstream. For an offered device whose die has configuration
// constants of an 8- or 32-bit family (pgmio_f2p_table.h; the devices the
// part-verification database describes), PGMIO_CONFIG_STREAM::frame lays
// the payload out as that verification reads it, in words of the family's
// width W (1 or 4 bytes, low byte first), over the data it is given:
//   header words of all ones (1 to 4: the payload is whole 32-bit words), the preamble;
//   the option frame of frame_length + 2 words: 40 option words (bit 0 the
//     data, the JTAG user code in the last 32 words; bits 1 to P, with
//     P = option-register bits / 40, are option-register bits
//     40 (line - 1) + word; the bits above P ones; bit 35, "decompress",
//     is 1 and so are bits 183 and 184, the periphery repetition, where the
//     family has it), the CRC words, then words of all ones;
//   ceil(longest periphery chain / D) periphery frames, D = pad words
//     (+ 1 with an error-detection CRC) + frame_length data words: the
//     start word (the family's frame start word, the last frame's own),
//     the D data words and the CRC words, each word four times in an 8-bit
//     family and once in a 32-bit one;
//   n_frames core frames of the same shape, each word once, with the first
//     and last frame's start words;
//   ceil(postamble bits / W) postamble words.
// The CRC is CRC-16/MODBUS: an 8-bit frame carries it as two words (low
// byte first) over its data words; a 32-bit frame as the high half of one
// word whose low half is 0, over the start word, the data words and that
// low half. Everything not named above keeps the data given. The
// configuration bit count of such a device is that of a stream whose
// payload the layout fills exactly (part_verification_bits); a stream too
// short for the layout keeps its data as given, which holds no such
// layout, and the verification says so.
//
// Readers check the magic, the CRC, that the packets fill the file exactly in
// the count the header gives, that every packet the kind needs is there once
// and that each data packet holds the bytes its bit count needs. Refusals
// name the file and the fault.
#pragma once

#include "dset_qnby_dev_options_info.h"
#include "pgm_bit_array.h"
#include "pgm_device.h"
#include "pgmio_asc_info.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Design tags of the design word (bits 16..23), as `pgmfile make --design
// NAME` writes them: a user's design has none (0).
enum PGM_DESIGN_TAG : uint32_t
{
    PGM_DESIGN_USER = 0,
    PGM_DESIGN_RIG_FACTORY = 1,      // "rig_factory": the test rig's factory image
    PGM_DESIGN_RIG_APPLICATION = 2,  // "rig_application": the rig's application image
    PGM_DESIGN_LOADER = 3,           // "loader": a flash-loader design
    PGM_DESIGN_DUT_TEST_PAGE0 = 4,   // "dut_test_page0": the rig's DUT test design, page 0
    PGM_DESIGN_DUT_TEST_PAGE1 = 5,   // "dut_test_page1": the same design, page 1
};
constexpr unsigned PGM_DESIGN_TAG_SHIFT = 16;
constexpr uint32_t PGM_DESIGN_TAG_MASK = 0xFF;

// Block kinds of programming data: 0 the configuration data or the whole
// memory image, 1 to 5 the flash sectors of a flash FPGA (UFM1, UFM0, CFM2,
// CFM1, CFM0), 7 the flash memories behind an FPGA (the children of a chain
// element), 9 the reserved block area of a NAND flash's .pof (two 32-bit
// words, low byte first: its start and its size in bytes).
enum PGM_POF_BLOCK : uint32_t
{
    PGM_POF_BLOCK_CONFIG = 0,
    PGM_POF_BLOCK_UFM1 = 1,
    PGM_POF_BLOCK_UFM0 = 2,
    PGM_POF_BLOCK_CFM2 = 3,
    PGM_POF_BLOCK_CFM1 = 4,
    PGM_POF_BLOCK_CFM0 = 5,
    PGM_POF_BLOCK_FLASH = 7,
    PGM_POF_BLOCK_NAND_RBA = 9,
};

enum PGMIO_FILE_KIND : uint32_t
{
    PGMIO_FILE_UNKNOWN = 0,
    PGMIO_FILE_SOF = 1,  // SRAM object file
    PGMIO_FILE_POF = 2,  // programmer object file
    PGMIO_FILE_JIC = 3,  // JTAG indirect configuration file
    PGMIO_FILE_RBF = 4,  // raw binary file
    PGMIO_FILE_EKP = 5,  // key-programming file
    PGMIO_FILE_STAPL = 6,  // STAPL program (.jbc, or .jam compiled to byte code)
};

// Configuration schemes (index into the scheme display names).
enum PGMIO_CONFIG_SCHEME : uint32_t
{
    PGMIO_PS_X1 = 0, PGMIO_PS_X2 = 1, PGMIO_PS_X4 = 2, PGMIO_PS_X8 = 3,
    PGMIO_PPA = 4, PGMIO_PPS = 5, PGMIO_FPP = 6, PGMIO_AS = 7, PGMIO_AP = 8,
    PGMIO_AP_CASCADE = 9, PGMIO_PP_X8 = 10, PGMIO_PP_X16 = 11, PGMIO_PP_X32 = 12,
    PGMIO_AS_X4 = 13, PGMIO_INTERNAL = 14, PGMIO_SINGLE_IMAGE = 15,
    PGMIO_SINGLE_IMAGE_ERAM = 16, PGMIO_SINGLE_COMPRESSED = 17,
    PGMIO_SINGLE_COMPRESSED_ERAM = 18, PGMIO_DUAL_COMPRESSED = 19,
    PGMIO_AVST_X8 = 20, PGMIO_AVST_X16 = 21, PGMIO_AVST_X32 = 22,
    PGMIO_SDMMC_X4 = 23, PGMIO_SDMMC_X8 = 24, PGMIO_ILLEGAL_SCHEME = 25,
};

// Options of a flash CPLD's programming file (packet 22): the design keeps
// running while the flash is programmed (real-time ISP); the device is of
// automotive grade; the image is for revision-0 silicon.
// A partial-reconfiguration region of a design (packet 80): its columns
// and rows, first to last.
struct PGMIO_PR_REGION
{
    uint32_t first_column = 0;
    uint32_t first_row = 0;
    uint32_t last_column = 0;
    uint32_t last_row = 0;
    bool operator==(const PGMIO_PR_REGION&) const = default;
};

// Security options of an SRAM object file (packet 76).
enum PGMIO_SOF_OPTION : uint32_t
{
    PGMIO_SOF_ROOT_KEY = 0x1,
    PGMIO_SOF_ENCRYPTION = 0x2,
    PGMIO_SOF_JTAG_DISABLED = 0x4,
};
constexpr uint32_t PGMIO_SOF_OPTIONS_ALL = 0x7;

enum PGMIO_CPLD_OPTION : uint32_t
{
    PGMIO_CPLD_REAL_TIME_ISP = 0x1,
    PGMIO_CPLD_AUTOMOTIVE_GRADE = 0x2,
    PGMIO_CPLD_REVISION_0 = 0x4,
};

// Fault-injection settings of a design (packet 70).
constexpr uint32_t PGMIO_FI_CANNOT_WRITE_LAST_FRAME = 0x1;
struct PGMIO_FI_SETTINGS
{
    uint32_t pr_read_count = 0;
    uint32_t pr_write_count = 0;
    uint32_t edcrc_divisor = 0;
    uint32_t internal_scrubbing = 0;
    uint32_t minimum_emr_interval = 0;
    uint32_t flags = 0;
};

// The update information of a remote- or local-update .pof (packet 79):
// the pages it leaves free, the start of the application images
// (0xFFFFFFFF: none given) and their configuration scheme.
struct PGMIO_RU_INFO
{
    uint8_t free_pages = 0;
    uint32_t start_address = 0xFFFFFFFF;
    PGMIO_CONFIG_SCHEME scheme = PGMIO_AS;
};

// Frame types of a block; with the other kinds below they are also the
// kinds of the sections of a programmer bitstream (packet 81), the first
// seven of the bit-vector kinds that PGMIO_BIT_VECTOR_TYPE_NAME names
// (pgm_ddb_progdata_names.h).
constexpr uint32_t PGMIO_OPTION_FRAME = 0;
constexpr uint32_t PGMIO_CBI_OPTION_FRAME = 1;
constexpr uint32_t PGMIO_CFF_FRAME = 2;
constexpr uint32_t PGMIO_CORE_FRAME = 3;
constexpr uint32_t PGMIO_CORE_HLC4_FRAME = 4;
constexpr uint32_t PGMIO_POSTAMBLE_FRAME = 5;
constexpr uint32_t PGMIO_PADDING_FRAME = 6;
// The kinds a programmer bitstream's section may have.
constexpr uint32_t PGMIO_BIT_VECTOR_TYPE_COUNT = 7;

// One block of programming data.
struct PGMIO_SECTION
{
    uint32_t kind = PGM_POF_BLOCK_CONFIG;
    uint32_t address = 0;  // start byte address in the memory
    PGM_BIT_ARRAY data;
};

// A bit stream for a download: get_n_bits() bits of data; the buffer holds
// 32 more bits (all ones) behind them, which a JTAG shift sends along.
class PGMIO_BIT_VECTOR
{
public:
    PGMIO_BIT_VECTOR();
    uint64_t get_n_bits() const;
    const uint8_t* get_base_address() const;
    // Appends bits (count of them from bit 0 of the bytes), or ones.
    void append(const uint8_t* bytes, uint64_t count);
    void append_ones(uint64_t count);
    // Word i of the bits (32 bits, little-endian, from byte 4i); i must lie
    // below get_n_bits() / 32.
    uint32_t get_word(uint64_t i) const;
    // Fault injection: the bitstream block the bits are a frame of (an
    // NPCF_BLOCK_TYPE: CB_HEADER2 6, EMODE2 21, CRAM 37, ERAM 38,
    // DYN_OB_PAD 40; 0 none) and the frame's type (3 or 4; 0 none).
    uint32_t get_block_type() const { return m_block_type; }
    void set_block_type(uint32_t type) { m_block_type = type; }
    uint32_t get_frame_type() const { return m_frame_type; }
    void set_frame_type(uint32_t type) { m_frame_type = type; }
    // A programmer bitstream's section (packet 81): its kind (0 to 6).
    uint32_t get_type() const { return m_type; }
    void set_type(uint32_t type) { m_type = type; }

private:
    uint32_t m_type = PGMIO_OPTION_FRAME;
    uint32_t m_block_type = 0;
    uint32_t m_frame_type = 0;
    uint64_t m_n_bits;
    std::vector<uint8_t> m_bytes;  // m_n_bits + 32 bits, rounded up to bytes
};

// The contents of one programming file.
class PGMIO_BITFIELD
{
public:
    PGMIO_FILE_KIND get_file_kind() const;
    void set_file_kind(PGMIO_FILE_KIND kind);
    // Target device named by the file ("" for a raw binary file).
    const std::string& get_device_name() const;
    void set_device_name(const std::string& name);
    // The flash memory behind the FPGA (.jic), else "".
    const std::string& get_flash_device_name() const;
    void set_flash_device_name(const std::string& name);
    const std::string& get_text() const;
    void set_text(const std::string& text);

    unsigned get_n_sections() const;
    // Section i; null past the count.
    const PGMIO_SECTION* get_section(unsigned i) const;
    PGMIO_SECTION* get_section(unsigned i);
    // The first section of a kind; null when there is none.
    const PGMIO_SECTION* find_section(uint32_t kind) const;
    // The data is moved in: pass a temporary or std::move a large image.
    void add_section(uint32_t kind, uint32_t address, PGM_BIT_ARRAY data);
    // A serial flash's data read back from the device: a .pof for the
    // device of bits bits (from the bytes), in place of every section.
    void init_sec_bitfield(uint64_t bits, const std::string& device_name, const uint8_t* bytes);
    void remove_sections(uint32_t kind);
    // Bytes of section i (null past the count or for an empty section).
    const uint8_t* get_sec_base_address(unsigned i) const;

    // The configuration data (section of kind 0): its bytes and bit count.
    const uint8_t* get_cff_base_address() const;
    uint64_t get_cff_bit_count() const;
    // The data of the first section: a configuration device's memory image
    // (16-bit words, little-endian, word n at byte 2n).
    const uint8_t* get_base_address() const;
    // A flash CPLD's user flash (the UFM0 block): its bytes (null when the
    // file has none) and bit count.
    const uint8_t* get_unvm_base_address() const;
    uint64_t get_unvm_bit_count() const;
    // PGMIO_CPLD_OPTION bits.
    uint32_t get_cpld_options() const;
    void set_cpld_options(uint32_t options);
    // The security word (packet 24); 0 for none.
    uint32_t get_security() const { return m_security; }
    void set_security(uint32_t security) { m_security = security; }
    // The image kind of a flash FPGA's SRAM object (packet 25): 0, or 17 to 19.
    uint32_t get_image_kind() const { return m_image_kind; }
    void set_image_kind(uint32_t kind) { m_image_kind = kind; }

    // Option bits (128 unless the file gives another count).
    PGM_BIT_ARRAY& get_option_bits();
    const PGM_BIT_ARRAY& get_option_bits() const;
    uint32_t get_usercode() const;
    void set_usercode(uint32_t usercode);
    // JTAG clock the data was made for, in Hz; 0 for any.
    uint32_t get_tck_freq() const;
    void set_tck_freq(uint32_t hz);
    // Device-type bits of a STAPL or key-programming file; 0 for the other
    // kinds read here.
    uint32_t get_jam_device_type() const;
    void set_jam_device_type(uint32_t type);
    // STAPL programs: the byte-code image of a .jbc file, or of a .jam file
    // compiled by PGMIO_JAM_READER (null and 0 for the other kinds).
    const uint8_t* get_jam_buffer() const;
    uint64_t get_byte_size() const;
    void set_jam_buffer(std::vector<uint8_t> image);

    // The key and fuse bits of a key-programming file (null and 0 for the
    // other kinds, or without fuse bits).
    const uint8_t* get_key_data_base_address() const;
    unsigned get_n_key_bits() const;
    const uint8_t* get_fuse_data_base_address() const;
    unsigned get_n_fuse_bits() const;
    void set_key_data(const PGM_BIT_ARRAY& key);
    void set_fuse_data(const PGM_BIT_ARRAY& fuses);
    // The initialisation vector of a key-programming file and its swizzled
    // form (packets 54 and 55; null and 0 without).
    unsigned get_n_iv_bits() const { return m_iv.n_bits(); }
    const uint8_t* get_init_iv_data_base_address() const;
    const uint8_t* get_swizzled_iv_data_base_address() const;
    void set_iv_data(const PGM_BIT_ARRAY& initial, const PGM_BIT_ARRAY& swizzled);

    // CRC-32 (the zlib form) over the data of every section in order; the
    // checksum the command line shows for a file. 0 when there is no data.
    // Computed once and kept until the sections change: adding, replacing
    // or removing them, or taking a section to change (get_section), drops
    // it. A section changed through a pointer taken before the checksum
    // was read is not seen; take the section again to change it.
    uint32_t get_checksum() const;

    // Fault injection (.sof, packets 70 and 71): the settings (null when the
    // file carries none) and the design's bitstream blocks in order.
    const PGMIO_FI_SETTINGS* get_fi_settings() const;
    void set_fi_settings(const PGMIO_FI_SETTINGS& settings);
    const std::vector<PGMIO_BIT_VECTOR>& get_cram_blocks() const { return m_cram_blocks; }
    void add_cram_block(const PGMIO_BIT_VECTOR& block) { m_cram_blocks.push_back(block); }

    // The programmer bitstream (.sof, packets 81): its sections in stream
    // order; empty when the file carries none.
    const std::vector<PGMIO_BIT_VECTOR>& get_bitstream_sections() const { return m_bitstream_sections; }
    void add_bitstream_section(PGMIO_BIT_VECTOR section) { m_bitstream_sections.push_back(std::move(section)); }

    // The design's sensitivity map (.sof, packet 72, pgmio_sensitivity_map.cpp):
    // a .smh file image; empty when the file carries none.
    const std::vector<uint8_t>& get_sensitivity_map() const { return m_sensitivity_map; }
    void set_sensitivity_map(std::vector<uint8_t> map) { m_sensitivity_map = std::move(map); }

    // The partial-reconfiguration regions of a PR design (.sof, packet 80,
    // pgmio_compile_info.h); empty when the file records none.
    const std::vector<PGMIO_PR_REGION>& get_pr_regions() const { return m_pr_regions; }
    void set_pr_regions(std::vector<PGMIO_PR_REGION> regions) { m_pr_regions = std::move(regions); }

    // The HPS I/O configuration (.sof, packet 73, pgmio_hps_io.cpp); no bits
    // when the file carries none.
    const PGM_BIT_ARRAY& get_hps_io() const { return m_hps_io; }
    void set_hps_io(const PGM_BIT_ARRAY& bits) { m_hps_io = bits; }

    // Serial flash behind a loader (.jic, packet 23, pgmio_asc_info.h): the
    // mode word, the cascaded-flash count and the flash's page and sector
    // sizes; section i's bit count (0 past the count).
    const PGMIO_ASC_SETTINGS& get_asc_settings() const;
    void set_asc_settings(const PGMIO_ASC_SETTINGS& settings);
    uint64_t get_sec_bit_size(unsigned i) const;

    // ------------------------------------------------ programmer window's device tree
    // Data the device keeps and gives back when read (a programmer object
    // file's flash data): the Read Checksum operation applies to it.
    bool has_read_back() const { return m_kind == PGMIO_FILE_POF || m_kind == PGMIO_FILE_JIC; }
    // The data maps the flash behind a loader (a .jic, or flash pages
    // merged into a .pof); examined data without such a map reads as
    // "<examine data>".
    bool has_flash_mapping() const { return m_kind == PGMIO_FILE_JIC || !m_flash_device_name.empty(); }
    // The security options of a .sof (packet 76, PGMIO_SOF_OPTION bits; 0
    // for the other kinds): the root-key (.zky) signing section, bitstream
    // encryption, and JTAG access turned off.
    uint32_t get_sof_options() const { return m_sof_options; }
    void set_sof_options(uint32_t options) { m_sof_options = options; }
    // The design is signed with a root key (the .zky section of its .sof).
    bool has_root_key() const { return (m_sof_options & PGMIO_SOF_ROOT_KEY) != 0; }
    // The design was built with bitstream encryption on.
    bool is_encryption_enabled() const { return (m_sof_options & PGMIO_SOF_ENCRYPTION) != 0; }
    // The design turned its JTAG access off: the device takes no JTAG
    // programming from this data.
    bool is_jtag_disabled() const { return (m_sof_options & PGMIO_SOF_JTAG_DISABLED) != 0; }
    void set_jtag_disabled(bool disabled)
    {
        m_sof_options = disabled ? m_sof_options | PGMIO_SOF_JTAG_DISABLED : m_sof_options & ~PGMIO_SOF_JTAG_DISABLED;
    }

    // ------------------------------------------------ converter lookups
    // What the compiler recorded of the design (.sof, packets 77 and 78,
    // pgmio_compile_info.h), read by the converter window's loaders: the
    // load-error text (empty when the design loaded cleanly), the image
    // flags, the compiled configuration scheme, the PR-image mark and the
    // internal-configuration block of a flash FPGA's image.
    const std::string& get_load_error() const { return m_load_error; }
    uint32_t get_image_flags() const { return m_image_flags; }
    PGMIO_CONFIG_SCHEME get_prog_mode() const { return m_prog_mode; }
    bool is_pr_image() const { return m_pr_image; }
    bool has_compile_info() const { return m_has_compile_info; }
    void set_compile_info(uint32_t image_flags, PGMIO_CONFIG_SCHEME scheme, bool pr_image, std::string load_error);
    // The design's active-serial configuration clock (packet 77): from
    // outside, or the internal setting (0 the fastest; kept to 0 to 15).
    bool is_as_clock_external() const { return m_as_clock_external; }
    uint32_t get_as_clock_setting() const { return m_as_clock_setting; }
    void set_as_clock(bool external, uint32_t setting);
    bool has_icb_data() const { return m_has_icb; }
    // Fills the eight fields the block records; the others keep their values.
    void read_qnby_icb_data_for_sof(DSET_QNBY_DEV_OPTIONS_INFO& info) const;
    void set_icb_data(const DSET_QNBY_DEV_OPTIONS_INFO& info);
    // The update information of a configuration device's .pof for remote or
    // local update (packet 79).
    bool has_ru_info() const { return m_has_ru_info; }
    const PGMIO_RU_INFO& get_ru_info() const { return m_ru_info; }
    void set_ru_info(const PGMIO_RU_INFO& info);

private:
    // The kept checksum: read and written from the window's thread and a
    // run's worker alike, so one atomic word holds the value and whether it
    // is known.
    class CHECKSUM_CACHE
    {
    public:
        static constexpr uint64_t UNKNOWN = uint64_t(1) << 32;
        CHECKSUM_CACHE() = default;
        CHECKSUM_CACHE(const CHECKSUM_CACHE& other) : m_value(other.m_value.load(std::memory_order_relaxed)) {}
        CHECKSUM_CACHE& operator=(const CHECKSUM_CACHE& other)
        {
            m_value.store(other.m_value.load(std::memory_order_relaxed), std::memory_order_relaxed);
            return *this;
        }
        uint64_t get() const { return m_value.load(std::memory_order_relaxed); }
        void set(uint64_t value) const { m_value.store(value, std::memory_order_relaxed); }
        void forget() const { set(UNKNOWN); }

    private:
        mutable std::atomic<uint64_t> m_value{UNKNOWN};
    };

    CHECKSUM_CACHE m_checksum;
    PGMIO_FILE_KIND m_kind = PGMIO_FILE_UNKNOWN;
    std::string m_device_name;
    std::string m_flash_device_name;
    std::string m_text;
    std::vector<PGMIO_SECTION> m_sections;
    PGM_BIT_ARRAY m_option_bits = PGM_BIT_ARRAY(128);
    uint32_t m_usercode = 0;
    uint32_t m_tck_freq = 0;
    uint32_t m_device_type = 0;
    PGM_BIT_ARRAY m_key;
    PGM_BIT_ARRAY m_fuses;
    PGM_BIT_ARRAY m_iv;
    PGM_BIT_ARRAY m_swizzled_iv;
    uint32_t m_cpld_options = 0;
    uint32_t m_security = 0;
    uint32_t m_sof_options = 0;
    uint32_t m_image_kind = 0;
    std::vector<uint8_t> m_jam;  // a STAPL program's byte code
    bool m_has_fi_settings = false;
    PGMIO_FI_SETTINGS m_fi_settings;
    std::vector<PGMIO_BIT_VECTOR> m_cram_blocks;
    std::vector<PGMIO_BIT_VECTOR> m_bitstream_sections;
    PGMIO_ASC_SETTINGS m_asc_settings;
    std::vector<uint8_t> m_sensitivity_map;
    PGM_BIT_ARRAY m_hps_io;
    std::vector<PGMIO_PR_REGION> m_pr_regions;
    bool m_has_compile_info = false;
    uint32_t m_image_flags = 0;
    PGMIO_CONFIG_SCHEME m_prog_mode = PGMIO_ILLEGAL_SCHEME;
    bool m_pr_image = false;
    std::string m_load_error;
    bool m_as_clock_external = false;
    uint32_t m_as_clock_setting = 0;
    bool m_has_icb = false;
    DSET_QNBY_DEV_OPTIONS_INFO m_icb;
    bool m_has_ru_info = false;
    PGMIO_RU_INFO m_ru_info;
};


// Frames a device's configuration stream in place (the layout above): the
// header for the device's IDCODE, the frame CRCs and the padding. The data
// of the frames stays, but for a device with a part-verification layout
// whose stream holds it: its payload is laid out first (see Configuration
// streams above). design: the design word. False (with the fault in error)
// for a device without an IDCODE or a stream under 256 bits.
class PGMIO_CONFIG_STREAM
{
public:
    static bool frame(const PGM_DEVICE& device, PGM_BIT_ARRAY& stream, uint32_t design, std::string& error);
    // The bits of the framed stream whose payload is exactly the device's
    // part-verification layout; 0 for a device without one.
    static uint64_t part_verification_bits(const PGM_DEVICE& device);
};

// One packet of the container framing: its tag and its data, inside the
// bytes of the file.
struct PGMIO_PACKET
{
    uint16_t tag;
    const uint8_t* data;
    uint32_t length;
};

// Readers and writers of programming files.
class PGMIO_CONTAINER
{
public:
    // The framing of a file of the container layout, whatever its magic
    // (the caller checks that and the header word): the packets in file
    // order, the CRC packet last and checked. False with the fault in error.
    // Other kinds of the suite that share the framing read it with this.
    static bool split_packets(const uint8_t* data, size_t size, std::vector<PGMIO_PACKET>& packets,
                              std::string& error);
    // The kind a file name's extension tells (.sof, .pof, .jic, .rbf, .ekp,
    // any case); PGMIO_FILE_UNKNOWN for any other.
    static PGMIO_FILE_KIND kind_of_path(const std::string& path);
    // Reads a whole file image. kind: the kind expected (UNKNOWN: by magic,
    // and a file without a container magic is refused). False with the
    // fault in error (without the file name).
    static bool parse(const uint8_t* data, size_t size, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                      std::string& error);
    // The same for an image the caller gives up: its largest data packet
    // becomes its section's storage in place, so the data is never held
    // twice. The image is left in an unspecified state.
    static bool parse(std::vector<uint8_t>&& image, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out, std::string& error);
    // The file image of programming data, by its kind (SOF, POF, JIC, RBF or
    // EKP).
    static std::vector<uint8_t> build(const PGMIO_BITFIELD& bitfield);
    // Reads the file at path as the kind its extension tells (a file whose
    // extension tells nothing is read by its magic). Posts its refusal
    // unless quiet; *error_text receives it.
    static bool read_file(const std::string& path, PGMIO_BITFIELD& out, std::string* error_text = nullptr,
                          bool quiet = false);
    // A file of another kind of the suite in this framing: the magic (three
    // characters; a zero byte follows), header word 1, the packets given in
    // their order, then the CRC packet.
    static std::vector<uint8_t> frame(const char* magic,
                                      const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& packets);
    // Writes programming data to path (the kind the bit field says).
    static bool write_file(const std::string& path, const PGMIO_BITFIELD& bitfield,
                           std::string* error_text = nullptr, bool quiet = false);
};
