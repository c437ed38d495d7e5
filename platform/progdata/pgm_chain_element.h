// The chain element: one device of a JTAG chain with its device record,
// programming file and data, operation masks, flags and the children (flash
// memories behind the device, block kind 7 of PGM_POF_BLOCK).
//
// Operation masks: Program 0x1, Verify 0x2, Blank-Check 0x4, Examine 0x8,
// Security 0x10, Read Checksum 0x20, ISP Clamp 0x40, Erase 0x80, the
// key-file bit 0x100, processor fuses 0x400 and the trace log 0x800.
//
// Children come from the element's file (create_chain_element) or from a
// caller (setup_child_device, a chain description file):
//   - a .jic: one child, the flash memory named in the file (its file is the
//     .jic itself), flash-map type 0;
//   - a flash FPGA's .pof: the children "CFM" (flash-map type 2, the CFM0 to
//     CFM2 sectors), "UFM" (type 4, UFM0 and UFM1) and "ICB" (type 8, the
//     configuration bits), each with the FPGA as its device;
//   - a flash page behind a parallel flash loader has flash-map type 1
//     (find_cfi_device_page finds the first one).
#pragma once

#include "pgm_bit_array.h"
#include "pgm_device.h"
#include "pgm_programming_data.h"
#include "pgmio_fuse.h"

#include "filepaths.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Kinds of design-security key an element holds: the first and second key
// of a key file, and the keys that derive from them.
enum PGM_AES_KEY_TYPE : uint32_t
{
    PGM_AES_KEY_1 = 0,
    PGM_AES_KEY_2 = 1,
    PGM_AES_KEY_1_IV = 2,
    PGM_AES_KEY_2_IV = 3,
};

enum PGM_PROGRAMMING_MODE : uint32_t
{
    PGM_PASSIVE_SERIAL = 0,
    PGM_IN_SOCKET = 1,
    PGM_JTAG = 2,
    PGM_ACTIVE_SERIAL = 3,
    PGM_MODE_NOT_GIVEN = 4,
};

constexpr uint32_t PGM_OP_PROGRAM = 0x1;
constexpr uint32_t PGM_OP_VERIFY = 0x2;
constexpr uint32_t PGM_OP_BLANK_CHECK = 0x4;
constexpr uint32_t PGM_OP_EXAMINE = 0x8;
constexpr uint32_t PGM_OP_SECURITY = 0x10;
constexpr uint32_t PGM_OP_READ_CHECKSUM = 0x20;
constexpr uint32_t PGM_OP_ISP_CLAMP = 0x40;
constexpr uint32_t PGM_OP_ERASE = 0x80;
constexpr uint32_t PGM_OP_KEY_FILE = 0x100;
constexpr uint32_t PGM_OP_HPS_FUSE = 0x400;
constexpr uint32_t PGM_OP_TRACE = 0x800;

// Named option of get_options(): the .sof was built with bitstream encryption.
inline constexpr const char* PGM_SOF_OPTION_ENCRYPTION = "sof_option_encryption";

// Flag bits of get_flags().
constexpr uint32_t PGM_ELEMENT_FLAG_INIT_CONFIGURATION = 0x1;  // initiate configuration after programming

// Helper types of PGM_CHAIN_ELEMENT::get_helper_filename.
constexpr unsigned PGM_HELPER_TYPE_FACTORY = 0;  // the loader image (serial or parallel flash loader)
constexpr unsigned PGM_HELPER_TYPE_FUSE = 2;     // key, fuse and certificate work of a secure device manager
constexpr unsigned PGM_HELPER_TYPE_SDMMC = 3;    // the SD/MMC card behind a secure device manager

// Helper-image kinds of an element (get_helper_image_kind): what its helper
// image is there for. 0: the element has none.
constexpr unsigned PGM_HELPER_KIND_NONE = 0;
constexpr unsigned PGM_HELPER_KIND_QSPI = 1;   // the quad-SPI flash behind the manager (helper type 0)
constexpr unsigned PGM_HELPER_KIND_FUSE = 2;   // keys, fuses, certificates (helper type 2)
constexpr unsigned PGM_HELPER_KIND_SDMMC = 3;  // the SD/MMC card (helper type 3)

// Flash-map types of children.
constexpr uint32_t PGM_FLASH_MAP_NONE = 0;
constexpr uint32_t PGM_FLASH_MAP_PAGE = 1;
constexpr uint32_t PGM_FLASH_MAP_CFM = 2;
constexpr uint32_t PGM_FLASH_MAP_UFM = 4;
constexpr uint32_t PGM_FLASH_MAP_ICB = 8;

// One child of an element.
struct PGM_CHAIN_CHILD
{
    const PGM_DEVICE* device = nullptr;
    std::string device_name;
    std::string filename;
    uint32_t operation_mask = 0;
    std::string user_display_name;
    uint32_t flash_map_type = PGM_FLASH_MAP_NONE;
    // Where a flash page lies in the flash data behind a loader (bytes) and
    // its size (bits).
    uint64_t start_address = 0;
    uint64_t bit_size = 0;
    // Where the option bits of a parallel flash loader lie in this flash
    // (set_child_option_address) and whether the programmer verifies them.
    bool has_option_address = false;
    uint32_t option_address = 0;
    bool verify_option_address = false;
};

// The reserved blocks of a NAND flash behind a loader: its first four
// blocks of 128 KiB, where the loader keeps its bad-block table.
constexpr uint32_t PGM_NAND_RESERVED_BYTES = 4 * 128 * 1024;
// Option bits lie on 8 KiB boundaries.
constexpr uint32_t PGM_OPTION_ADDRESS_UNIT = 8 * 1024;

class PROGDATA_STATUS;
class PGMIO_PCF_INFO;

class PGM_CHAIN_ELEMENT
{
public:
    explicit PGM_CHAIN_ELEMENT(const PGM_DEVICE* device = nullptr);
    ~PGM_CHAIN_ELEMENT();
    PGM_CHAIN_ELEMENT(const PGM_CHAIN_ELEMENT&) = delete;
    PGM_CHAIN_ELEMENT& operator=(const PGM_CHAIN_ELEMENT&) = delete;

    // Reads the element's programming file (or path, when given, which then
    // becomes the element's file) and builds its programming data and
    // children. True when the file was read and fits the device.
    //   build_data     keep the data in the element (false: read and check
    //                  only); without a file, data of the device's size is
    //                  made (zeros for configuration data, ones for memory)
    //   check_fit      the element's device, when it has one, must be the
    //                  file's device and its sizes must hold the data; false
    //                  lets the file's device replace the element's
    //   scheme         the configuration scheme the data is for
    //   quiet          post no message (the text still reaches error_text)
    //   allow_bitstream a file that names no device the index knows (and a
    //                  raw binary file of an element without device) gets
    //                  the device "bitstream" instead of a refusal; a raw
    //                  binary file of a PR image (flag pr) gets it always
    // A refusal posts its message (unless quiet) and leaves the element's
    // device, data and children as they were.
    static bool create_chain_element(PGM_CHAIN_ELEMENT* element, bool build_data, const std::string* path,
                                     bool check_fit, PGMIO_CONFIG_SCHEME scheme, bool quiet, bool allow_bitstream,
                                     std::string* error_text = nullptr);

    // The configuration scheme of a programming mode.
    static PGMIO_CONFIG_SCHEME get_bitstream_mode(PGM_PROGRAMMING_MODE mode);

    const PGM_DEVICE* get_device() const;
    // Keeps the pointer (the record must outlive the element) and copies its name.
    void set_device(const PGM_DEVICE* device);
    const std::string& get_device_name() const;

    uint32_t get_operation_mask() const;
    void set_operation_mask(uint32_t mask);
    // Chain position, 0 for the device nearest TDI.
    uint32_t get_position() const;
    void set_position(uint32_t position);
    const std::string& get_filename() const;
    void set_filename(const std::string& path);
    const std::string& get_user_display_name() const;
    void set_user_display_name(const std::string& name);

    // Key or fuse file and its operation mask.
    const std::string& get_key_filename() const;
    void set_key_filename(const std::string& path);
    uint32_t get_key_operation_mask() const;
    void set_key_operation_mask(uint32_t mask);
    // Where an encryption key (.zek) goes on a device with a secure device
    // manager: 0 none named, 1 the volatile (battery-backed) storage, 2 the
    // key fuses, 3 the volatile store. From the key_storage option's text
    // ("BBRAM", "EFUSE", "BBRAM_STORE", any case); 0 for any other text.
    static unsigned convert_device_security_key_storage_str_to_enum(const std::string& text);
    unsigned get_key_storage() const;
    void set_key_storage(unsigned storage);
    // The file whose first line is the pass phrase of the element's key file.
    const std::string& get_password_file() const;
    void set_password_file(const std::string& path);

    // Partial reconfiguration: file, operation mask and the element built
    // from the image (owned by this element).
    const std::string& get_pr_filename() const;
    void set_pr_filename(const std::string& path);
    uint32_t get_pr_operation_mask() const;
    void set_pr_operation_mask(uint32_t mask);
    PGM_CHAIN_ELEMENT* get_pr_element() const;
    void set_pr_element(PGM_CHAIN_ELEMENT* element);

    bool get_halt_flag() const;  // halt the configuration controller before configuration
    void set_halt_flag(bool on);
    bool get_background_programming() const;
    void set_background_programming(bool on);
    bool get_volatile_key() const;
    void set_volatile_key(bool on);
    bool get_second_key_flag() const;
    void set_second_key_flag(bool on);
    // Options the programmer window hands to an element with programming
    // data: configure with the compressed bitstream (a device whose
    // description has support_compression), check block CRCs when verifying
    // the flashes behind a loader, decompress the partial-reconfiguration
    // bitstream of the base design (support_pr_decompression).
    bool get_compress_bitstream() const { return m_compress_bitstream; }
    void set_compress_bitstream(bool on) { m_compress_bitstream = on; }
    bool get_use_crc_check() const { return m_use_crc_check; }
    void set_use_crc_check(bool on) { m_use_crc_check = on; }
    bool decompress_pr_bitstream() const { return m_decompress_pr_bitstream; }
    void set_decompress_pr_bitstream(bool on) { m_decompress_pr_bitstream = on; }

    // The ISP clamp: the element's own copy of its device's boundary-scan
    // description (null when the device has none), built on first use; the
    // I/O pin-state file that set its states; the clamp vector taken at
    // ISP entry (3 bits a cell).
    PGM_JTAG_BSR* get_jtag_bsr();
    const PGM_JTAG_BSR* get_jtag_bsr() const;
    void clear_jtag_bsr();
    const std::string& get_ips_filename() const { return m_ips_filename; }
    void set_ips_filename(const std::string& path) { m_ips_filename = path; }
    // Reads the file into the description (and keeps its path); false with
    // an error text, the element unchanged, when it does not fit the device.
    bool read_ips_file(const std::string& path, std::string* error_text = nullptr);
    bool write_ips_file(const std::string& path, std::string* error_text = nullptr);
    void set_isp_clamp_bsr_data(const uint8_t* bytes, unsigned n_bytes) { m_clamp_data.assign(bytes, bytes + n_bytes); }
    const std::vector<uint8_t>& get_isp_clamp_bsr_data() const { return m_clamp_data; }
    unsigned get_isp_clamp_bsr_n_bytes() const { return unsigned(m_clamp_data.size()); }

    // Design-security keys, one per key type, as hexadecimal digit texts:
    // positions 1 to get_key_length() / 4 hold the digits (position 0 is
    // unused). The key length in bits is the device's (0 without a device).
    unsigned get_key_length() const;
    // Stores one character at a position of the key of a type; positions
    // past the key are refused (false).
    bool set_key_char(PGM_AES_KEY_TYPE type, unsigned position, char character);
    // The digits stored so far (positions 1 on, up to the first unset one).
    std::string get_key(PGM_AES_KEY_TYPE type) const;
    // A key of a type made empty (its digits overwritten first), ready for
    // set_key_char; delete_key removes it the same way.
    void init_key(PGM_AES_KEY_TYPE type);
    void delete_key(PGM_AES_KEY_TYPE type);
    // Key 1 (0) or key 2 (1) is set and equals its confirmation (slot 2 or
    // 3), letter case counting.
    bool check_confirm_key(PGM_AES_KEY_TYPE type) const;

    uint32_t get_flags() const;
    void set_flags(uint32_t flags);
    // A flash CPLD's device-revision flag: its silicon is of revision 0
    // (set by the silicon-id check).
    bool get_device_revision_flag() const;
    void set_device_revision_flag(bool revision_0);

    // Soft-CPU flash: instance, flash base and CSR base addresses.
    int get_ufp_instance() const;
    void set_ufp_instance(int instance);
    uint32_t get_ufp_flash_base() const;
    void set_ufp_flash_base(uint32_t address);
    uint32_t get_ufp_csr_base() const;
    void set_ufp_csr_base(uint32_t address);

    // Children (block kind 7; other kinds have none).
    unsigned get_n_children(uint32_t block_kind) const;
    // Adds a child of a device from the index (false when the name is not
    // there); with replace, the children are cleared first.
    bool setup_child_device(const std::string& device_name, uint32_t mask, bool replace);
    void clear_children();
    // Drops the children from index `first` on (those a query appended).
    void remove_children_from(unsigned first);
    // Index i past the children is an internal error for every accessor.
    void get_child_filename(unsigned i, std::string& path) const;
    void get_child_filename(unsigned i, FIO_PATH& path) const;
    void set_child_filename(unsigned i, const std::string& path);
    uint32_t get_child_operation_mask(unsigned i) const;
    void set_child_operation_mask(uint32_t mask, unsigned i);
    std::string get_child_user_display_name(unsigned i) const;
    void set_child_user_display_name(unsigned i, const std::string& name);
    uint32_t get_child_flash_map_type(unsigned i, uint32_t block_kind) const;
    // A flash page's first byte address and size in bits (0 for other block kinds).
    uint64_t get_child_start_addr(unsigned i, uint32_t block_kind) const;
    uint64_t get_child_bitstream_size(unsigned i, uint32_t block_kind) const;
    void set_child_range(unsigned i, uint64_t start_address, uint64_t bit_size);
    const PGM_DEVICE* get_sec_device(unsigned i) const;
    const PGM_CHAIN_CHILD& get_child(unsigned i) const;
    // Index of the first child that is a flash page behind a loader; -1.
    int find_cfi_device_page() const;
    // CFI flash pages behind a parallel flash loader (pgm_chain_element_cfi.cpp):
    // a child of a density record, or count of them in place of the children
    // (1 to 16; none when a name is unknown); several flashes behind the loader.
    bool setup_cfi_child_device(const std::string& device_name, uint32_t mask, bool replace);
    bool setup_cfi_child_devices(const std::vector<std::string>& device_names, uint32_t mask, unsigned count);
    bool is_multiple_flash() const;
    // Flash n of the CFI children starts where the flashes before it end.
    uint64_t get_cfi_flash_start(unsigned flash) const;
    // The examined images (init_sec_bitfield of an element with CFI children
    // keeps them aside) become the element's data: a .pof of the element's
    // device with a flash block per examined flash at its start, naming the
    // children's densities. False, and nothing changed, without one.
    bool merge_cfi_bitfield();
    // Lays the flash blocks of image that lie in flash `first` or a later one
    // over the element's data where it holds no block of that flash (an
    // examine keeps what it read, the file gives the rest).
    bool merge_flash_mapping(const PGMIO_BITFIELD* image, unsigned first);
    // Programmer window: a file put on a flash child row. serial_flash: a
    // .jic for the serial flash behind the element (child 0); otherwise a
    // flash-memory .pof for CFI flash `flash` (its first page), or an FPGA's
    // .pof of flash pages of the element's own device (its pages of that
    // flash, as a chain description puts it on the flash's row), whose data
    // takes the place of that flash's blocks in the element's data (the
    // other flashes keep theirs), so the flash programs what its row shows.
    // False, the children and data unchanged, when the file cannot be read,
    // is not for such a flash or does not fit it, or the element holds no
    // data.
    bool load_child_data(const std::string& path, bool serial_flash, unsigned flash);
    // An FPGA's .pof of flash pages behind a parallel flash loader: is_pages
    // says whether the data is one, flashes the densities it names (or its
    // blocks' starts tell); false, with the reason, when its blocks do not
    // fit those flashes.
    static bool read_cfi_pages(const PGMIO_BITFIELD& data, const PGM_DEVICE& device, const std::string& path,
                               const PROGDATA_STATUS& status, bool& is_pages, std::vector<std::string>& flashes);
    // Quad-SPI flash group behind the quad-SPI flash loader
    // (pgm_chain_element_qspi.cpp): an FPGA's .pof naming a QSPI_ flash
    // device gives the child of the group (its whole data) and one child per
    // flash block of the file (its pages); the pages become one flash image
    // (section 0, erased bytes between them). Pages are placed by
    // set_child_range too.
    static bool is_qspi_flash_group(const PGM_DEVICE* device);
    // The NAND flash behind the NAND flash loader (NAND_8Mb to NAND_1Gb)
    // takes the same children: the flash (its whole data, named after its
    // density) and one per page of the file, has_npfl_child set.
    static bool is_nand_flash_group(const PGM_DEVICE* device);
    // A parallel (CFI) flash density behind the parallel flash loader,
    // CFI_1Mb to CFI_2Gb: neither a quad-SPI group nor a NAND flash.
    static bool is_cfi_flash(const PGM_DEVICE* device);
    // The reserved block area a NAND flash's .pof records (start and size
    // in bytes); false when it records none.
    bool get_nrb_info(uint32_t& start, uint32_t& size, unsigned flash) const;
    // The group (or NAND flash) named as the element's child, for a run
    // without a file (an Examine): the whole group's data.
    bool setup_qspi_child_device(const std::string& device_name, uint32_t mask);

    // Kinds of element.
    bool is_sfl() const;   // a .jic for a serial configuration flash
    // Flash loaders: the bytes read from the flash behind the FPGA become
    // section `flash` of the element's data (a .jic for the device and its
    // flash child when the element holds none); set_sfl says whether the
    // serial flash loader serves the element, in place of what its data says.
    void init_sec_bitfield(const uint8_t* bytes, uint64_t n_bytes, unsigned flash);
    void set_sfl(bool sfl);
    // The serial flash behind a loader, from the .jic (pgmio_asc_info.h):
    // the active-serial mode word (0 without data), the number of cascaded
    // flashes the image was made for (1 without data), and the flash child's
    // file information: the element's flash data size in bits (section 0)
    // with the flash's page and sector sizes.
    uint32_t get_asc_mode_info() const;
    uint32_t get_asc_dev_info() const;
    PGMIO_PCF_FILE_INFO get_sec_file_info() const;
    bool is_pfl() const;   // flash pages behind a parallel flash loader
    // A key-programming file (.ekp); strict also asks the device to take key files.
    bool is_ekp(bool strict) const;
    // A flash FPGA element that is not an SRAM image or key file (with
    // any_kind: every flash FPGA element).
    bool is_quenby(bool any_kind) const;
    // An SRAM image of a flash FPGA (data, when given, is asked instead of
    // the element's own).
    bool is_sram_quenby(const PGMIO_BITFIELD* data) const;
    bool is_ekp_quenby(const PGMIO_BITFIELD* data) const;
    // A file that disables JTAG access to the device: its data says so
    // (PGMIO_BITFIELD::is_jtag_disabled).
    bool is_jtag_disabled() const;

    // The code of an instruction as a bit array of the IR length; an absent
    // instruction gives max(IR length, 10) ones. A number past the table is
    // an internal error.
    const PGM_BIT_ARRAY& instr(PGM_INSTR_NAME name) const;
    // The ID code the algorithms read into the element.
    PGM_BIT_ARRAY& get_idcode_bits();
    // Scan arrays of the algorithms that build whole-chain scans from their
    // elements: the bits to shift in, the bits captured and a compare mask
    // over them. An empty array takes no part in the scan.
    PGM_BIT_ARRAY& pdata() { return m_pdata; }
    PGM_BIT_ARRAY& vdata() { return m_vdata; }
    PGM_BIT_ARRAY& mdata() { return m_mdata; }

    const PGMIO_BITFIELD* get_bitfield() const;
    PGMIO_BITFIELD* get_bitfield();
    // Takes ownership (null drops the data).
    void set_bitfield(PGMIO_BITFIELD* bitfield);
    PGMIO_CONFIG_SCHEME get_scheme() const;
    // The programming information of the element in the socket
    // (pgmio_pcf_info.h), built from its device and data; create_pcf_tree
    // builds it again from the data as it is now. False (and none) for an
    // element without device. get_pcf_tree builds it when there is none.
    bool create_pcf_tree(bool socket);
    PGMIO_PCF_INFO* get_pcf_tree();
    bool has_pcf_tree() const { return m_pcf_tree != nullptr; }

    // Checksum of the programming data; 0 without data. With the user code
    // it is the data's checksum (PGMIO_BITFIELD::get_checksum), the value
    // the command line shows; without it, the user code is taken out of
    // that value (subtracted, modulo 2^32), as a device's checksum counts
    // its user-code word in (pgm_chain_element_file_info.cpp).
    uint32_t get_checksum(bool with_usercode) const;
    // Fault injection (pgm_chain_element_fault_injection.cpp): what the
    // element's SRAM object file gives (packets 70 and 71 of
    // pgm_programming_data.h); 0, false or null without them.
    const std::vector<PGMIO_BIT_VECTOR>* get_cram_bit_vector_list() const;
    // The element's configuration bitstream as ordered sections
    // (pgm_chain_element_bitstream.cpp): the programmer bitstream of its
    // SRAM object file (packets 81, each section with its kind), else its
    // bitstream blocks (packets 71); null without a programming file.
    const std::vector<PGMIO_BIT_VECTOR>* get_bit_vector_list() const;
    // The ERAM ranges of the element's device as count pairs of core-frame
    // numbers (first, last, both included); null and count 0 when the
    // device has none.
    const std::pair<uint32_t, uint32_t>* get_eram_info(unsigned& count) const;
    uint32_t get_pr_read_count() const;
    uint32_t get_pr_write_count() const;
    uint32_t get_edcrc_div() const;
    bool internal_scrubbing_enable() const;
    uint32_t get_minimum_emr_interval() const;
    bool get_cram_pr_fail_to_write_last_frame() const;

    // What the element's file says of itself: its CRC (the last two bytes of
    // a container file, low byte first; 0 without a readable file), the tool
    // that made it (the text packet up to its first blank) and what from
    // (the rest of the text), and its user code (0 without data).
    uint16_t get_file_crc() const;
    // The element's file on disk (pgm_chain_element_file_info.cpp): its
    // modification time in seconds since 1970 and its size in bytes, 0 when
    // it cannot be read.
    int64_t get_file_time() const;
    uint64_t get_file_size() const;
    // The modification time the file had when the element read it (0 when
    // it read none); a caller that saw a later change and refused it may
    // record the new time so that the change is not tried again.
    int64_t get_recorded_file_time() const { return m_recorded_file_time; }
    void set_recorded_file_time(int64_t time) { m_recorded_file_time = time; }
    // The option bits of a parallel flash loader in flash child `child`
    // (the save-file dialog): their byte address and whether they are
    // verified. Answers 0 when stored; 2 when the address lies in the
    // reserved blocks of a NAND flash (a child named "NAND_...": the area
    // the file records, else the first four 128 KiB blocks); 1 for any
    // other refusal: no such child, a child without a flash size, an address
    // off the 8 KiB boundaries or past the flash's end, or a reserved
    // argument other than 0. A refusal leaves the child as it was.
    int set_child_option_address(unsigned child, uint32_t address, bool verify, int reserved);
    // Puts back the option bits' address, its presence and its verify flag
    // as `saved` holds them (a dialog that stored one and was then not
    // closed); nothing for no such child.
    void restore_child_option_address(unsigned child, const PGM_CHAIN_CHILD& saved);
    // Whether a byte address lies in the NAND flash's reserved blocks.
    bool in_nand_reserved_blocks(uint32_t address) const;
    std::string get_file_creator() const;
    std::string get_file_comment() const;
    uint32_t get_usercode() const;
    // Configuration bits of the data in the stream of a download.
    uint64_t get_bitstream_size(bool with_padding, int pad_bits) const;

    // Writes option bits option to option + width - 1 with value (width at
    // most 32); bits_changed receives the number written. False without data
    // or past the option bits.
    bool modify_option_bit(unsigned option, uint32_t value, unsigned width, unsigned& bits_changed);
    // Family steps: kind 0 the I/O configuration register is reloaded after
    // configuration; kind 2 the internal-oscillator bypass applies.
    bool ombrelves_special_treat(unsigned kind) const;
    unsigned get_iocsr_size() const;
    // Whether a flash identity word read from a flash FPGA is the one its
    // files are for: 0x5A000000 plus the device number. With exact false
    // only the top byte is compared.
    bool check_qnby_fid(uint32_t word, bool exact) const;
    static uint32_t quenby_flash_identity(const PGM_DEVICE* device);
    // Quenby: the option-bit backup, the first 16 bytes of a configuration
    // sector. Its odd bytes hold the 64-bit backup vector, each even byte
    // the complement of the byte after it, which is how a backup is told
    // intact (a sector erased or holding other data fails the rule).
    // get_icb_backup_block gives the file's block that holds it (CFM0, or
    // PGM_FLASH_BLOCK_INVALID for a device of another family).
    static constexpr unsigned QUENBY_BACKUP_BYTES = 16;
    unsigned get_icb_backup_block() const;
    static bool check_icb_backup_integrity(const uint8_t* bytes);
    static void seal_icb_backup(uint8_t* bytes);
    // The key file of a Quenby device (a .ekp's key data of
    // QUENBY_KEY_BYTES): the 3 bytes of the key area's 23-bit address
    // register (bit k in byte k / 8, the address's top bit first), 4 words
    // of key backup data and 32 ICB words. Null when the element's data is
    // no such key file. The bytes are secret: no caller prints them.
    static constexpr unsigned QUENBY_KEY_ADDRESS_BYTES = 3, QUENBY_KEY_BACKUP_BYTES = 16,
                              QUENBY_KEY_ICB_BYTES = 128;
    static constexpr unsigned QUENBY_KEY_BYTES =
        QUENBY_KEY_ADDRESS_BYTES + QUENBY_KEY_BACKUP_BYTES + QUENBY_KEY_ICB_BYTES;
    const uint8_t* get_qnby_key_address() const;
    const uint8_t* get_qnby_key_backup() const;
    const uint8_t* get_qnby_key_icb() const;
    // The two boundary cells a Quenby device's clamped start-up drives
    // apart from the clamp pattern (pin A, held until the second start-up
    // step, and pin B), as bit indices of the clamp vector (3 bits a cell);
    // false for other devices.
    bool get_qnby_clamp_pins(unsigned& pin_a, unsigned& pin_b) const;
    // End of the Quenby calls.

    // Writes the element's data to path (empty: the element's file), in
    // the kind the path's extension names.
    bool write_pof(bool quiet, const std::string& path, bool flash_only);
    // Signing (root key) settings of the file. The settings a programmer can
    // use are none: a .sof signed with a root key (its .zky section, packet
    // 76) answers false with signed_file set; any other data answers true.
    // settings and text stay empty.
    bool get_signing_settings(std::vector<std::string>& settings, std::string& text, const std::string& key,
                              bool& signed_file, bool check) const;

    // The device-algorithm library: the element's fuse banks (the rows of
    // its fuse file, the rows the library read back), its helper image (a
    // configuration file the library loads before a key, fuse or
    // certificate file's work; kind 2 for those) and its named options (the
    // engine reads them as a BOOL_MAP, h/bool_map.h).
    PGMIO_FUSE* get_fuse_info() { return &m_fuse; }
    const PGMIO_FUSE* get_fuse_info() const { return &m_fuse; }
    const std::string& get_helper_image() const { return m_helper_image; }
    // Helper images (pgm_chain_element_helper.cpp). The image the library
    // loads becomes the element's when it is a configuration file of the
    // element's device; otherwise its reason is posted and the element keeps
    // none. An empty path drops the helper image (false).
    bool setup_helper_image(const std::string& path);
    unsigned get_helper_image_kind() const { return m_helper_image_kind; }
    void set_helper_image_kind(unsigned kind) { m_helper_image_kind = kind; }
    // The helper image of a device shipped with the device database, in
    // "<device database>/programmer/helper_sofs/" (ZENTREL_DEVICE_DB, else
    // the installation's devdb folder), named after the device in lower case:
    //   PGM_HELPER_TYPE_FACTORY  the factory image of a loader device:
    //                            "sfl_<device>.sof" (its serial flash loader)
    //                            or, with pfl_child, "pfl_<device>.sof" (its
    //                            parallel flash loader); any FPGA
    //   PGM_HELPER_TYPE_FUSE     "sdm_helper_<device>.sof": brings up the
    //                            secure device manager for key, fuse and
    //                            certificate work; devices with use_sdm only
    //   PGM_HELPER_TYPE_SDMMC    "sdmmc_<device>.sof": the image that gives
    //                            the manager its SD/MMC card; use_sdm only
    // path is left empty (and the answer false) for a null device, another
    // type or a device the type does not serve; *exists (when given) tells
    // whether the file is there, so a caller can say which image is missing.
    static bool get_helper_filename(const PGM_DEVICE* device, FIO_PATH& path, bool pfl_child, bool* exists,
                                    unsigned helper_type);
    // The folder get_helper_filename names images in (ending with '/').
    static std::string get_helper_folder();
    // A .sof read here gives PGM_SOF_OPTION_ENCRYPTION (its packet 76).
    const std::map<std::string, bool>& get_options() const { return m_options; }
    void set_option(const std::string& name, bool value) { m_options[name] = value; }

    // Flags named where they are used.
    bool handled_by_unified = false;
    bool enhanced_sfl = false;
    bool has_sfl_child = false;
    bool pfl_loaded = false;
    bool qpfl_loaded = false;
    bool npfl_loaded = false;
    bool has_pfl_child = false;
    bool has_qpfl_child = false;
    bool has_npfl_child = false;
    bool ufp_element = false;
    // The serial flash behind the element was named from the flash database.
    bool in_flash_database = false;
    // Partial reconfiguration: the element takes part in it (or is a PR
    // image; a raw binary file of such an element without device is a
    // region's bit stream and reads as the device "bitstream"), and the PR
    // controller was found in its design.
    bool pr = false;
    bool pr_ip_found = false;

    // ------------------------------------------------ programmer window's device tree
    // (pgm_chain_element_tree.cpp) What the window's rows and check boxes ask
    // of an element and its flash children.
    // The serial flash loader was found in the device's design.
    bool sfl_loaded = false;
    // The modified mark: a reader that changed the element while it read it
    // sets it (1); the programmer window then marks its document modified
    // and clears it. A replacement made from another file keeps it.
    uint8_t modified = 0;
    // A flash child behind the serial flash loader whose file is a .jic,
    // or behind the parallel flash loader whose file is a .pof: the
    // element's flash work needs the loader's helper image on its device.
    bool has_sfl_jic_child() const;
    bool has_pfl_pof_child() const;
    // The device-name text as detected or chosen, apart from the record
    // (set_device gives it the record's name): "A/B" or "A|B" stands for
    // every device that shares one JTAG id, a '!' for a device the scan
    // could not match.
    void set_device_name(const std::string& name) { m_device_name = name; }
    // A child whose data is part of the element's own file (the on-chip
    // flash sectors of a flash CPLD or FPGA, flash-map types CFM, UFM and
    // ICB): it has no file of its own and follows the element.
    bool is_child_locked(unsigned i) const;
    // The checksum of what a child programs. A flash child's data lives in
    // the element's data (a .jic, or the pages merged into it), so this is
    // the element's checksum (get_checksum); 0 without data. cfi is taken
    // for the callers that tell a parallel flash's pages apart.
    uint32_t get_child_checksum(unsigned i, bool with_usercode, bool cfi) const;
    // The CFI flashes behind a parallel flash loader are children of
    // flash-map type PAGE, one per flash: their count, the flash a child
    // belongs to (the flashes before it; a child past the count belongs to
    // the last one) and the child that heads flash n (the child count when
    // there is no such flash).
    unsigned get_number_of_flash_device() const;
    unsigned get_actual_flash_page_index(unsigned child) const;
    unsigned get_n_page_before_flash_index(unsigned flash) const;

    // (pgm_chain_element_attachments.cpp) The encryption key programming
    // file: a .ekp of the element's device whose key bits its key area
    // takes. An empty path removes it; false, with the reason, and the file
    // as it was, for one that does not fit.
    bool set_ekp_path(const std::string& path, std::string* error_text = nullptr);
    const std::string& get_ekp_filename() const { return m_ekp_filename; }
    // The checksum a key or fuse file row shows: the CRC-32 (zlib's) of the
    // key file's bytes; 0 without a key file or when it cannot be read.
    uint32_t get_fuse_checksum() const;

    // ------------------------------------------------ conversion security
    // (pgm_chain_element_security.cpp) What the converter asks of an SRAM
    // object file's element before it writes encrypted or key files.
    // The device takes key-programming files (design security) / encryption
    // lock files (no device of the database does).
    bool supports_ekp() const;
    bool supports_zlk() const;
    // The image was compiled for configuration via PCIe (image flag 8 of its
    // compile information, pgmio_compile_info.h); enabling CvP needs one.
    bool is_cvp_pcie_image(bool strict) const;
    // Converter lookups (pgmio_compile_info.cpp): the element's data is a
    // partial-reconfiguration image; its device's family is one of the
    // advanced families (a secure device manager and the newer features).
    bool is_pr_image() const;
    bool is_advanced_family() const;
    bool set_cvp_pcie_enabled_flag(bool on);
    bool get_cvp_pcie_enabled_flag() const { return m_cvp_enabled; }
    // The partial-reconfiguration regions of the image (the SRAM object
    // file's region packet, pgm_programming_data.h) include two that share
    // a column: scrubbing one would rewrite frames of the other.
    bool has_pr_regions_vertically_overlapped() const;
    // The key files and key names a converter window's security choice
    // reads key 1 (0) and key 2 (1) from; the key digits themselves are
    // set_key_char's.
    const std::string& get_key_file_path(unsigned key) const { return m_key_file_paths.at(key); }
    void set_key_file_path(unsigned key, const std::string& path) { m_key_file_paths.at(key) = path; }
    const std::string& get_key_name(unsigned key) const { return m_key_names.at(key); }
    void set_key_name(unsigned key, const std::string& name) { m_key_names.at(key) = name; }
    // The image's HPS I/O configuration: true when the check ran; *hps
    // tells whether the image carries HPS I/O data (packet 73 of its .sof).
    // report posts why an image without that data cannot give it.
    bool support_hps_iocsr(bool check, bool* hps, bool report) const;
    // Reads an HPS I/O file (pgmio_hps_io.h); what it holds goes to the
    // outputs that are not null. False, with the fault posted, when it is
    // refused.
    bool read_hps_iocsr_file(const std::string& file, PGM_BIT_ARRAY* iocsr, std::string* device,
                             std::string* text) const;
    // A fresh random initialisation vector (16 bytes) for encrypting the
    // element's data; get_iv is empty before.
    void initialize_iv();
    const std::vector<uint8_t>& get_iv() const { return m_iv; }
    // Key and vectors imported from a key-programming file (partial
    // reconfiguration): the key of a type from the file's key data, which
    // holds the device's key wrapped (get_key_length() + 64 bits,
    // pgmio_ekp_key_wrap.h); the vectors' bytes, the initial one becoming
    // get_iv(). A payload that does not unwrap leaves no key of the type.
    void set_key_for_pr(const unsigned char* key, PGM_AES_KEY_TYPE type);
    const std::vector<uint8_t>* get_key_for_pr(PGM_AES_KEY_TYPE type) const;
    void set_imported_iv_data(unsigned char* initial, unsigned char* swizzled, unsigned n_bits);
    // Security options (index 0 no PR, 1 no JTAG key, 2 no JTAG extension,
    // 5 no JTAG) as the option file gives them.
    void set_zcrypt_security_opt(unsigned option, unsigned value);
    unsigned get_zcrypt_security_opt(unsigned option) const;
    // The key of a type as bytes (two digits a byte, the first digit the
    // high nibble); empty unless every digit of the key is set.
    std::vector<uint8_t> get_key_bytes(PGM_AES_KEY_TYPE type) const;
    bool key_programming_requested = false;
    std::string key_programming_path;
    bool generate_zlk = false;
    std::string zlk_output_path;
    bool ebin = false;
    bool bin_input = false;
    bool use_zlk = false;
    std::string zlk_input_path;

private:
    void check_child(unsigned i) const;
    void build_children(const PGMIO_BITFIELD& data, const PGM_DEVICE* flash, const std::string& file);
    void build_qspi_children(PGMIO_BITFIELD& data, const PGM_DEVICE* group, const std::string& file);
    bool read_stapl_file(const std::string& file, bool build_data, bool keep_name, const PROGDATA_STATUS& status);
    void build_cfi_children(const std::vector<std::string>& flashes, const std::string& file);
    void build_instructions() const;
    // load_child_data of a CFI flash: the file's blocks at the flash's start.
    bool place_cfi_flash_data(const PGMIO_BITFIELD& file_data, unsigned flash);

    const PGM_DEVICE* m_device = nullptr;
    std::string m_device_name;
    uint32_t m_operation_mask = 0;
    uint32_t m_position = 0;
    std::string m_filename;
    std::string m_user_display_name;
    std::string m_key_filename;
    uint32_t m_key_operation_mask = 0;
    std::string m_pr_filename;
    uint32_t m_pr_operation_mask = 0;
    std::unique_ptr<PGM_CHAIN_ELEMENT> m_pr_element;
    bool m_halt = false;
    bool m_background = false;
    bool m_volatile_key = false;
    unsigned m_key_storage = 0;
    std::string m_password_file;
    std::map<uint32_t, std::string> m_keys;  // by key type; [0] unused
    bool m_second_key = false;
    bool m_compress_bitstream = false;
    int64_t m_recorded_file_time = 0;
    bool m_use_crc_check = false;
    bool m_decompress_pr_bitstream = false;
    mutable std::unique_ptr<PGM_JTAG_BSR> m_jtag_bsr;
    std::string m_ips_filename;
    std::string m_ekp_filename;
    std::vector<uint8_t> m_clamp_data;
    uint32_t m_flags = 0;
    bool m_device_revision = false;
    int m_ufp_instance = -1;
    uint32_t m_ufp_flash_base = 0xFFFFFFFF;
    uint32_t m_ufp_csr_base = 0xFFFFFFFF;
    std::vector<PGM_CHAIN_CHILD> m_children;
    PGMIO_FUSE m_fuse;  // the library's
    std::string m_helper_image;
    unsigned m_helper_image_kind = 0;
    std::map<std::string, bool> m_options;
    std::unique_ptr<PGMIO_BITFIELD> m_bitfield;
    std::shared_ptr<PGMIO_PCF_INFO> m_pcf_tree;
    int m_sfl = -1;  // set_sfl's word (0 or 1); -1: the data says
    std::map<unsigned, PGM_BIT_ARRAY> m_cfi_examined;  // by flash, until merge_cfi_bitfield
    PGMIO_CONFIG_SCHEME m_scheme = PGMIO_PS_X1;
    // Conversion security (pgm_chain_element_security.cpp).
    bool m_cvp_enabled = false;
    std::array<std::string, 2> m_key_file_paths;
    std::array<std::string, 2> m_key_names;
    std::vector<uint8_t> m_iv;
    std::vector<uint8_t> m_imported_iv;
    std::map<uint32_t, std::vector<uint8_t>> m_pr_keys;
    std::map<unsigned, unsigned> m_security_options;
    PGM_BIT_ARRAY m_idcode_bits;
    PGM_BIT_ARRAY m_pdata;
    PGM_BIT_ARRAY m_vdata;
    PGM_BIT_ARRAY m_mdata;
    mutable std::array<PGM_BIT_ARRAY, PGM_INSTR_COUNT> m_instr;
    mutable bool m_instr_built = false;
};
