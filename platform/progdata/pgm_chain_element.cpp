/*
 * Keeps one position of a programming chain: the device, the file read for it, and the children
 * that stand for flashes, their pages or areas of the device's own flash. create_chain_element
 * picks the reader by path, settles the device and checks that the data fits, and only then
 * changes the element. Instruction codes and a private boundary-scan copy are built from the
 * device when first asked for, and set_device drops them. The questions about file and device kind
 * are answered from the device, the file name and the loaded data at the time of the call.
 */
#include "pgm_chain_element.h"
#include "filepaths.h"
#include "pgm_jtag_bsr.h"
#include "pgm_quenby_icb.h"
#include "pgm_rendal_constants.h"
#include "pgmio_stapl_file.h"

#include "pgmio_ips.h"

#include "progdata_msgs.h"
#include "progdata_util.h"

#include <algorithm>
#include <strings.h>
#include <sys/stat.h>

PGM_CHAIN_ELEMENT::PGM_CHAIN_ELEMENT(const PGM_DEVICE* device)
{
    set_device(device);
}

PGM_CHAIN_ELEMENT::~PGM_CHAIN_ELEMENT() = default;

PGMIO_CONFIG_SCHEME PGM_CHAIN_ELEMENT::get_bitstream_mode(PGM_PROGRAMMING_MODE mode)
{
    // Every mode but PGM_ACTIVE_SERIAL maps to PGMIO_PS_X1.
    return mode == PGM_ACTIVE_SERIAL ? PGMIO_AS : PGMIO_PS_X1;
}

const PGM_DEVICE* PGM_CHAIN_ELEMENT::get_device() const
{
    return m_device;
}

// Drops what was derived from the old device: the private boundary-scan copy, with the pin states
// set in it, and the instruction codes, which the next instr call rebuilds. File name, children
// and loaded data stay, so a caller that changes the device has to replace them itself. Null
// leaves an empty device name.
void PGM_CHAIN_ELEMENT::set_device(const PGM_DEVICE* device)
{
    m_jtag_bsr.reset();
    m_device = device;
    m_device_name = device != nullptr ? device->get_name() : std::string();
    m_instr_built = false;
}

const std::string& PGM_CHAIN_ELEMENT::get_device_name() const
{
    return m_device_name;
}

uint32_t PGM_CHAIN_ELEMENT::get_operation_mask() const { return m_operation_mask; }
void PGM_CHAIN_ELEMENT::set_operation_mask(uint32_t mask) { m_operation_mask = mask; }
uint32_t PGM_CHAIN_ELEMENT::get_position() const { return m_position; }
void PGM_CHAIN_ELEMENT::set_position(uint32_t position) { m_position = position; }
const std::string& PGM_CHAIN_ELEMENT::get_filename() const { return m_filename; }
void PGM_CHAIN_ELEMENT::set_filename(const std::string& path) { m_filename = path; }
const std::string& PGM_CHAIN_ELEMENT::get_user_display_name() const { return m_user_display_name; }
void PGM_CHAIN_ELEMENT::set_user_display_name(const std::string& name) { m_user_display_name = name; }
const std::string& PGM_CHAIN_ELEMENT::get_key_filename() const { return m_key_filename; }
void PGM_CHAIN_ELEMENT::set_key_filename(const std::string& path) { m_key_filename = path; }
unsigned PGM_CHAIN_ELEMENT::get_key_storage() const { return m_key_storage; }
void PGM_CHAIN_ELEMENT::set_key_storage(unsigned storage) { m_key_storage = storage; }
const std::string& PGM_CHAIN_ELEMENT::get_password_file() const { return m_password_file; }
void PGM_CHAIN_ELEMENT::set_password_file(const std::string& path) { m_password_file = path; }

unsigned PGM_CHAIN_ELEMENT::convert_device_security_key_storage_str_to_enum(const std::string& text)
{
    static const char* const NAMES[] = {"BBRAM", "EFUSE", "BBRAM_STORE"};
    // The result is the position in NAMES plus one: "efuse", in upper or lower case, gives 2, and
    // 0 is kept for no match. Reordering NAMES would change the numbers.
    for (unsigned i = 0; i < 3; ++i)
        if (strcasecmp(text.c_str(), NAMES[i]) == 0)
            return i + 1;
    return 0;
}
uint32_t PGM_CHAIN_ELEMENT::get_key_operation_mask() const { return m_key_operation_mask; }
void PGM_CHAIN_ELEMENT::set_key_operation_mask(uint32_t mask) { m_key_operation_mask = mask; }
const std::string& PGM_CHAIN_ELEMENT::get_pr_filename() const { return m_pr_filename; }
void PGM_CHAIN_ELEMENT::set_pr_filename(const std::string& path) { m_pr_filename = path; }
uint32_t PGM_CHAIN_ELEMENT::get_pr_operation_mask() const { return m_pr_operation_mask; }
void PGM_CHAIN_ELEMENT::set_pr_operation_mask(uint32_t mask) { m_pr_operation_mask = mask; }
PGM_CHAIN_ELEMENT* PGM_CHAIN_ELEMENT::get_pr_element() const { return m_pr_element.get(); }
// Takes ownership: the element passed in is deleted with this one or when another is set. Null
// just drops the current one.
void PGM_CHAIN_ELEMENT::set_pr_element(PGM_CHAIN_ELEMENT* element) { m_pr_element.reset(element); }
bool PGM_CHAIN_ELEMENT::get_halt_flag() const { return m_halt; }
void PGM_CHAIN_ELEMENT::set_halt_flag(bool on) { m_halt = on; }
bool PGM_CHAIN_ELEMENT::get_background_programming() const { return m_background; }
void PGM_CHAIN_ELEMENT::set_background_programming(bool on) { m_background = on; }
// Copies the device's description on first use, so that pin states change for this element and not
// in the record the device holds. The const method fills a cache here, so two threads must not
// make the first call at the same time. The result is null without a device or when the device has
// no description.
const PGM_JTAG_BSR* PGM_CHAIN_ELEMENT::get_jtag_bsr() const
{
    if (!m_jtag_bsr && m_device != nullptr && m_device->get_jtag_bsr() != nullptr)
        m_jtag_bsr = std::make_unique<PGM_JTAG_BSR>(*m_device->get_jtag_bsr());
    return m_jtag_bsr.get();
}

PGM_JTAG_BSR* PGM_CHAIN_ELEMENT::get_jtag_bsr()
{
    // The const overload does the building; the cast only gives back write access to a copy that
    // this element owns.
    return const_cast<PGM_JTAG_BSR*>(static_cast<const PGM_CHAIN_ELEMENT*>(this)->get_jtag_bsr());
}

// The next get_jtag_bsr makes a fresh copy from the device, which discards the pin states set by
// hand or read from a file.
void PGM_CHAIN_ELEMENT::clear_jtag_bsr() { m_jtag_bsr.reset(); }

// Reads the pin states straight into the element's own boundary-scan copy, building that copy
// first if need be. The path is remembered only after a successful read. On failure the reason
// goes to error_text, which may be null.
bool PGM_CHAIN_ELEMENT::read_ips_file(const std::string& path, std::string* error_text)
{
    std::string error;
    PGM_JTAG_BSR* bsr = get_jtag_bsr();
    if (bsr == nullptr)
        error = "device " + get_device_name() + " has no boundary-scan description for pin states";
    else if (PGMIO_IPS::read_ips_file(path, get_device_name(), *bsr, error))
    {
        m_ips_filename = path;
        return true;
    }
    if (error_text != nullptr)
        *error_text = error;
    return false;
}

bool PGM_CHAIN_ELEMENT::write_ips_file(const std::string& path, std::string* error_text)
{
    std::string error;
    const PGM_JTAG_BSR* bsr = get_jtag_bsr();
    if (bsr == nullptr)
        error = "device " + get_device_name() + " has no boundary-scan description for pin states";
    else if (PGMIO_IPS::write_ips_file(path, get_device_name(), *bsr, error))
        return true;
    if (error_text != nullptr)
        *error_text = error;
    return false;
}

bool PGM_CHAIN_ELEMENT::get_volatile_key() const { return m_volatile_key; }
void PGM_CHAIN_ELEMENT::set_volatile_key(bool on) { m_volatile_key = on; }
bool PGM_CHAIN_ELEMENT::get_second_key_flag() const { return m_second_key; }
void PGM_CHAIN_ELEMENT::set_second_key_flag(bool on) { m_second_key = on; }
uint32_t PGM_CHAIN_ELEMENT::get_flags() const { return m_flags; }
void PGM_CHAIN_ELEMENT::set_flags(uint32_t flags) { m_flags = flags; }
bool PGM_CHAIN_ELEMENT::get_device_revision_flag() const { return m_device_revision; }
void PGM_CHAIN_ELEMENT::set_device_revision_flag(bool revision_0) { m_device_revision = revision_0; }
int PGM_CHAIN_ELEMENT::get_ufp_instance() const { return m_ufp_instance; }
void PGM_CHAIN_ELEMENT::set_ufp_instance(int instance) { m_ufp_instance = instance; }
uint32_t PGM_CHAIN_ELEMENT::get_ufp_flash_base() const { return m_ufp_flash_base; }
void PGM_CHAIN_ELEMENT::set_ufp_flash_base(uint32_t address) { m_ufp_flash_base = address; }
uint32_t PGM_CHAIN_ELEMENT::get_ufp_csr_base() const { return m_ufp_csr_base; }
void PGM_CHAIN_ELEMENT::set_ufp_csr_base(uint32_t address) { m_ufp_csr_base = address; }

// Children exist for flash blocks only; asking for another block kind gives 0 and is no error.
unsigned PGM_CHAIN_ELEMENT::get_n_children(uint32_t block_kind) const
{
    return block_kind == PGM_POF_BLOCK_FLASH ? static_cast<unsigned>(m_children.size()) : 0;
}

bool PGM_CHAIN_ELEMENT::setup_child_device(const std::string& device_name, uint32_t mask, bool replace)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(device_name);
    // An unknown name leaves before the list is cleared, so the present children survive a failed
    // replace.
    if (device == nullptr)
        return false;
    if (replace)
        m_children.clear();
    PGM_CHAIN_CHILD child;
    child.device = device;
    child.device_name = device_name;
    child.operation_mask = mask;
    child.user_display_name = device_name;
    if (device->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
        has_sfl_child = true;
    m_children.push_back(child);
    return true;
}

void PGM_CHAIN_ELEMENT::clear_children()
{
    m_children.clear();
}

// Keeps children 0 to first - 1. The test matters because resize with a larger number would append
// empty children instead of removing some.
void PGM_CHAIN_ELEMENT::remove_children_from(unsigned first)
{
    if (first < m_children.size())
        m_children.resize(first);
}

// The child accessors call this before they index, so a bad index becomes an internal error and
// not a read past the vector.
void PGM_CHAIN_ELEMENT::check_child(unsigned i) const
{
    if (i >= m_children.size())
        PROGDATA_INTERNAL_ERROR("i < get_n_children(7)");
}

void PGM_CHAIN_ELEMENT::get_child_filename(unsigned i, std::string& path) const
{
    check_child(i);
    path = m_children[i].filename;
}

void PGM_CHAIN_ELEMENT::get_child_filename(unsigned i, FIO_PATH& path) const
{
    check_child(i);
    path = m_children[i].filename;
}

void PGM_CHAIN_ELEMENT::set_child_filename(unsigned i, const std::string& path)
{
    check_child(i);
    m_children[i].filename = path;
}

uint32_t PGM_CHAIN_ELEMENT::get_child_operation_mask(unsigned i) const
{
    check_child(i);
    return m_children[i].operation_mask;
}

void PGM_CHAIN_ELEMENT::set_child_operation_mask(uint32_t mask, unsigned i)
{
    check_child(i);
    m_children[i].operation_mask = mask;
}

std::string PGM_CHAIN_ELEMENT::get_child_user_display_name(unsigned i) const
{
    check_child(i);
    return m_children[i].user_display_name;
}

void PGM_CHAIN_ELEMENT::set_child_user_display_name(unsigned i, const std::string& name)
{
    check_child(i);
    m_children[i].user_display_name = name;
}

// The index is checked for other block kinds as well, although those read as PGM_FLASH_MAP_NONE.
uint32_t PGM_CHAIN_ELEMENT::get_child_flash_map_type(unsigned i, uint32_t block_kind) const
{
    check_child(i);
    return block_kind == PGM_POF_BLOCK_FLASH ? m_children[i].flash_map_type : PGM_FLASH_MAP_NONE;
}

const PGM_DEVICE* PGM_CHAIN_ELEMENT::get_sec_device(unsigned i) const
{
    check_child(i);
    return m_children[i].device;
}

const PGM_CHAIN_CHILD& PGM_CHAIN_ELEMENT::get_child(unsigned i) const
{
    check_child(i);
    return m_children[i];
}

// The first child marked as a page. is_pfl goes by whether there is one, and init_sec_bitfield
// uses it to decide where bytes are kept; -1 means none.
int PGM_CHAIN_ELEMENT::find_cfi_device_page() const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].flash_map_type == PGM_FLASH_MAP_PAGE)
            return static_cast<int>(i);
    return -1;
}

bool PGM_CHAIN_ELEMENT::is_sfl() const
{
    // set_sfl stores 0 or 1, and that settles the answer. A negative m_sfl leaves it to the loaded
    // data, which must be a .jic whose first child is a serial configuration device.
    if (m_sfl >= 0)
        return m_sfl == 1;
    return m_bitfield != nullptr && m_bitfield->get_file_kind() == PGMIO_FILE_JIC && !m_children.empty() &&
           m_children[0].device != nullptr &&
           m_children[0].device->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
}

bool PGM_CHAIN_ELEMENT::is_pfl() const
{
    return find_cfi_device_page() >= 0;
}

namespace {

bool has_extension(const std::string& lower_path, const char* ext)
{
    const size_t n = std::char_traits<char>::length(ext);
    // The path must be longer than the extension, so a bare ".ekp" does not count. The comparison
    // is exact, which is why the caller lowers the case first.
    return lower_path.size() > n && lower_path.compare(lower_path.size() - n, n, ext) == 0;
}

bool is_family(const PGM_DEVICE* device, DEV_FAMILY_ENUM family)
{
    // The null test lets callers pass m_device without a check of their own.
    return device != nullptr && device->get_user_family_type() == family;
}

}  // namespace

// Goes by the file name and not by the loaded data, so it can answer before the file is read. With
// strict the device must also take such a key.
bool PGM_CHAIN_ELEMENT::is_ekp(bool strict) const
{
    if (!has_extension(progdata_lower(m_filename), ".ekp"))
        return false;
    return !strict || (m_device != nullptr && m_device->get_device_info().support_ekp);
}

bool PGM_CHAIN_ELEMENT::is_quenby(bool any_kind) const
{
    if (!is_family(m_device, DEV_FAMILY_QUENBY))
        return false;
    // any_kind asks for the family alone. Otherwise loaded .sof or .rbf data, or an .ekp file
    // name, turns the answer to false, which leaves the cases that work on the device's flash.
    return any_kind || (!is_sram_quenby(nullptr) && !is_ekp(false));
}

bool PGM_CHAIN_ELEMENT::is_sram_quenby(const PGMIO_BITFIELD* data) const
{
    // Null asks about the element's own data; if that is missing too, the answer is false.
    const PGMIO_BITFIELD* asked = data != nullptr ? data : m_bitfield.get();
    return is_family(m_device, DEV_FAMILY_QUENBY) && asked != nullptr &&
           (asked->get_file_kind() == PGMIO_FILE_SOF || asked->get_file_kind() == PGMIO_FILE_RBF);
}

bool PGM_CHAIN_ELEMENT::is_ekp_quenby(const PGMIO_BITFIELD*) const
{
    return is_family(m_device, DEV_FAMILY_QUENBY) && is_ekp(false);
}

bool PGM_CHAIN_ELEMENT::is_jtag_disabled() const
{
    return m_bitfield != nullptr && m_bitfield->is_jtag_disabled();
}

// Makes one bit array per instruction, as long as the device's instruction register. A code whose
// low 10 bits are all 1 counts as absent, except for BYPASS, whose code is all ones by IEEE
// 1149.1. Without a device or a register length, all instructions are absent.
void PGM_CHAIN_ELEMENT::build_instructions() const
{
    const PGM_JTAG_INFO* jtag = m_device != nullptr ? m_device->get_jtag_info() : nullptr;
    const unsigned ir_length = jtag != nullptr ? jtag->get_ir_length() : 0;
    for (uint32_t n = 0; n < PGM_INSTR_COUNT; ++n)
    {
        const uint32_t code = m_device != nullptr ? m_device->get_instruction_code(PGM_INSTR_NAME(n))
                                                  : PGM_INSTR_ABSENT;
        const bool absent = ir_length == 0 || (n != PGM_INSTR_BYPASS && (code & 0x3FF) == 0x3FF);
        // An absent instruction is all ones and at least 10 bits long: a 6-bit register gives 10
        // ones, a 12-bit one gives 12. Whoever reads the low 10 bits finds 0x3FF in both cases.
        if (absent)
            m_instr[n].init_array(true, ir_length > 10 ? ir_length : 10);
        else
        {
            m_instr[n].init_array(false, ir_length);
            // The code has 32 bits; in a longer register the bits above them stay 0 from
            // init_array.
            m_instr[n].set_data_in_dword(0, ir_length > 32 ? 32 : ir_length, code);
        }
    }
    m_instr_built = true;
}

const PGM_BIT_ARRAY& PGM_CHAIN_ELEMENT::instr(PGM_INSTR_NAME name) const
{
    if (name >= PGM_INSTR_COUNT)
        PROGDATA_INTERNAL_ERROR("name < PGM_INSTR_COUNT");
    // set_device only marks the codes as stale, so they are rebuilt here by the first call after a
    // change of device.
    if (!m_instr_built)
        build_instructions();
    return m_instr[name];
}

PGM_BIT_ARRAY& PGM_CHAIN_ELEMENT::get_idcode_bits()
{
    return m_idcode_bits;
}

const PGMIO_BITFIELD* PGM_CHAIN_ELEMENT::get_bitfield() const { return m_bitfield.get(); }
PGMIO_BITFIELD* PGM_CHAIN_ELEMENT::get_bitfield() { return m_bitfield.get(); }
// Takes ownership and deletes the data held before, so pointers got from get_bitfield end their
// life here.
void PGM_CHAIN_ELEMENT::set_bitfield(PGMIO_BITFIELD* bitfield) { m_bitfield.reset(bitfield); }

void PGM_CHAIN_ELEMENT::set_sfl(bool sfl) { m_sfl = sfl ? 1 : 0; }

// Files the bytes of one flash under its number. For parallel flash pages they go into
// m_cfi_examined; otherwise they become section number flash of the element's data, which is
// created as .jic data if there is none yet. An earlier content under the same number is replaced.
void PGM_CHAIN_ELEMENT::init_sec_bitfield(const uint8_t* bytes, uint64_t n_bytes, unsigned flash)
{
    // A bit array counts its bits in 32 bits, so one flash may bring at most 536,870,911 bytes.
    if (n_bytes * 8 > 0xFFFFFFFFu)
        PROGDATA_INTERNAL_ERROR("n_bytes * 8 <= 0xFFFFFFFF");
    // Parallel flash pages: kept aside until merge_cfi_bitfield lays them out.
    const int page = find_cfi_device_page();
    if (page >= 0 && is_family(m_children[unsigned(page)].device, DEV_FAMILY_ORBISK_CFI) &&
        !is_qspi_flash_group(m_children[unsigned(page)].device))
    {
        m_cfi_examined[flash] = PGM_BIT_ARRAY(bytes, unsigned(n_bytes * 8));
        return;
    }
    if (m_bitfield == nullptr)
    {
        m_bitfield = std::make_unique<PGMIO_BITFIELD>();
        m_bitfield->set_file_kind(PGMIO_FILE_JIC);
        m_bitfield->set_device_name(m_device_name);
        m_bitfield->set_flash_device_name(m_children.empty() || m_children[0].device == nullptr
                                              ? std::string()
                                              : m_children[0].device->get_name());
    }
    // Empty sections fill the gap when flashes do not come in order: flash 2 on empty data adds
    // sections 0, 1 and 2, and only section 2 then gets bytes.
    while (m_bitfield->get_n_sections() <= flash)
        m_bitfield->add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY());
    m_bitfield->get_section(flash)->data = PGM_BIT_ARRAY(bytes, unsigned(n_bytes * 8));
}
PGMIO_CONFIG_SCHEME PGM_CHAIN_ELEMENT::get_scheme() const { return m_scheme; }


uint64_t PGM_CHAIN_ELEMENT::get_bitstream_size(bool with_padding, int pad_bits) const
{
    const uint64_t bits = m_bitfield != nullptr ? m_bitfield->get_cff_bit_count() : 0;
    // A zero or negative pad_bits adds nothing; the sign test also keeps the cast from turning a
    // negative number into a huge one.
    return with_padding && pad_bits > 0 ? bits + static_cast<uint64_t>(pad_bits) : bits;
}

// Changes option bits of the loaded data, not of the file. bits_changed is 0 after a refusal and
// equals width after success, even where the bits already had that value.
bool PGM_CHAIN_ELEMENT::modify_option_bit(unsigned option, uint32_t value, unsigned width, unsigned& bits_changed)
{
    bits_changed = 0;
    if (m_bitfield == nullptr || width == 0 || width > 32)
        return false;
    PGM_BIT_ARRAY& options = m_bitfield->get_option_bits();
    // set_data_in_dword would grow the array rather than refuse, so the range is checked here, in
    // 64 bits so that the sum cannot wrap.
    if (static_cast<uint64_t>(option) + width > options.n_bits())
        return false;
    options.set_data_in_dword(option, width, value);
    bits_changed = width;
    return true;
}

bool PGM_CHAIN_ELEMENT::ombrelves_special_treat(unsigned kind) const
{
    if (m_device == nullptr)
        return false;
    const PGM_DEVICE_INFO& info = m_device->get_device_info();
    const bool sram = m_bitfield != nullptr && m_bitfield->get_cff_bit_count() != 0;
    // kind selects the question: 0 needs the device's need_config_io_instr flag and loaded
    // configuration bits, 2 needs intosc_bypass and loaded .sof or .rbf data of a Quenby device.
    // Other kinds are false.
    if (kind == 0)
        return info.need_config_io_instr && sram;
    if (kind == 2)
        return info.intosc_bypass && is_sram_quenby(nullptr);
    return false;
}

unsigned PGM_CHAIN_ELEMENT::get_iocsr_size() const
{
    return m_device != nullptr ? m_device->get_device_info().iocsr_bits : 0;
}

uint32_t PGM_CHAIN_ELEMENT::quenby_flash_identity(const PGM_DEVICE* device)
{
    // A fixed top byte over the low 24 bits of the die type: die type 0x123 gives 0x5A000123. A
    // null device leaves the low bits 0.
    return 0x5A000000u | (device != nullptr ? (device->get_die_type() & 0xFFFFFFu) : 0);
}

bool PGM_CHAIN_ELEMENT::check_qnby_fid(uint32_t word, bool exact) const
{
    if (!is_family(m_device, DEV_FAMILY_QUENBY))
        return false;
    const uint32_t expected = quenby_flash_identity(m_device);
    // Without exact only the top byte counts, so 0x5A000001 passes for a Quenby device of any die
    // type.
    return exact ? word == expected : (word >> 24) == (expected >> 24);
}

// Quenby: the option-bit backup.
unsigned PGM_CHAIN_ELEMENT::get_icb_backup_block() const
{
    return is_family(m_device, DEV_FAMILY_QUENBY) ? unsigned(PGM_POF_BLOCK_CFM0) : 0u;
}

// The backup is made of byte pairs in which the second byte is the complement of the first: 0x5A
// 0xA5 passes. A pair of two 0xFF or two 0x00 bytes fails, so a blank area does not count as a
// backup. A non-null pointer must reach QUENBY_BACKUP_BYTES bytes.
bool PGM_CHAIN_ELEMENT::check_icb_backup_integrity(const uint8_t* bytes)
{
    if (bytes == nullptr)
        return false;
    for (unsigned i = 0; i < QUENBY_BACKUP_BYTES; i += 2)
        if (uint8_t(~bytes[i]) != bytes[i + 1])
            return false;
    return true;
}

// Works out the even byte of each pair from the odd one, so the content belongs in the odd bytes
// and what stood in the even ones is overwritten. 0xA5 at offset 1 puts 0x5A at offset 0, which
// check_icb_backup_integrity then accepts.
void PGM_CHAIN_ELEMENT::seal_icb_backup(uint8_t* bytes)
{
    for (unsigned i = 0; i < QUENBY_BACKUP_BYTES; i += 2)
        bytes[i] = uint8_t(~bytes[i + 1]);
}

namespace {

const uint8_t* quenby_key_bytes(const PGMIO_BITFIELD* data, unsigned offset)
{
    // Only .ekp data of exactly QUENBY_KEY_BYTES gets past this test, and that fixed length is
    // what lets the accessors below use fixed offsets. The pointer returned belongs to the
    // bitfield and ends with it.
    if (data == nullptr || data->get_file_kind() != PGMIO_FILE_EKP ||
        data->get_n_key_bits() != PGM_CHAIN_ELEMENT::QUENBY_KEY_BYTES * 8 || data->get_key_data_base_address() == nullptr)
        return nullptr;
    return data->get_key_data_base_address() + offset;
}

}  // namespace

const uint8_t* PGM_CHAIN_ELEMENT::get_qnby_key_address() const
{
    return is_family(m_device, DEV_FAMILY_QUENBY) ? quenby_key_bytes(m_bitfield.get(), 0) : nullptr;
}

const uint8_t* PGM_CHAIN_ELEMENT::get_qnby_key_backup() const
{
    return is_family(m_device, DEV_FAMILY_QUENBY) ? quenby_key_bytes(m_bitfield.get(), QUENBY_KEY_ADDRESS_BYTES)
                                                  : nullptr;
}

const uint8_t* PGM_CHAIN_ELEMENT::get_qnby_key_icb() const
{
    // The key file's parts follow one another: address, backup, ICB words. This one therefore
    // starts after the lengths of the first two.
    return is_family(m_device, DEV_FAMILY_QUENBY)
               ? quenby_key_bytes(m_bitfield.get(), QUENBY_KEY_ADDRESS_BYTES + QUENBY_KEY_BACKUP_BYTES)
               : nullptr;
}
bool PGM_CHAIN_ELEMENT::get_qnby_clamp_pins(unsigned& pin_a, unsigned& pin_b) const
{
    const PGM_JTAG_BSR* bsr = get_jtag_bsr();
    // With fewer than two cells the subtraction below would wrap. On false both outputs keep the
    // values the caller gave them.
    if (!is_family(m_device, DEV_FAMILY_QUENBY) || bsr == nullptr || bsr->n_bsr_cells() < 2)
        return false;
    // The configuration pins sit in the last two cells.
    pin_a = PGM_JTAG_BSR::BITS_PER_CELL * (bsr->n_bsr_cells() - 2);
    // The result is a bit position, not a cell number: with 100 cells pin_a is BITS_PER_CELL * 98
    // and pin_b is BITS_PER_CELL * 99.
    pin_b = PGM_JTAG_BSR::BITS_PER_CELL * (bsr->n_bsr_cells() - 1);
    return true;
}
// End of the Quenby backup and key file.

bool PGM_CHAIN_ELEMENT::write_pof(bool quiet, const std::string& path, bool)
{
    // An empty path writes to the element's own file name.
    const std::string& target = path.empty() ? m_filename : path;
    PROGDATA_STATUS status(nullptr, quiet);
    if (m_bitfield == nullptr)
        return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write programming file " + target +
                                                              ": the device holds no programming data");
    // Kind and device name are changed on a copy, so that saving under another extension leaves
    // the loaded data as it was. A target whose extension is not known keeps the kind of the data.
    PGMIO_BITFIELD copy = *m_bitfield;
    const PGMIO_FILE_KIND kind = PGMIO_CONTAINER::kind_of_path(target);
    if (kind != PGMIO_FILE_UNKNOWN)
        copy.set_file_kind(kind);
    copy.set_device_name(m_device_name);
    return PGMIO_CONTAINER::write_file(target, copy, nullptr, quiet);
}

bool PGM_CHAIN_ELEMENT::get_signing_settings(std::vector<std::string>& settings, std::string& text,
                                             const std::string&, bool& signed_file, bool) const
{
    settings.clear();
    text.clear();
    // The result is the opposite of signed_file: data with a root key sets the flag and returns
    // false. Both settings and text come back empty in either case.
    signed_file = m_bitfield != nullptr && m_bitfield->has_root_key();
    return !signed_file;
}

// ---------------------------------------------------------------- files

namespace {

std::string bits_text(uint64_t bits)
{
    return std::to_string(bits);
}

// The device a file names, or "bitstream" where the caller allows it.
const PGM_DEVICE* device_of_file(const PGMIO_BITFIELD& data, const PGM_DEVICE* element_device,
                                 const std::string& path, bool allow_bitstream, bool pr_image,
                                 const PROGDATA_STATUS& status, bool& ok)
{
    // Callers go by ok, which is cleared only on the paths that report a message through status.
    ok = true;
    const PGM_DEVICE* bitstream = PGM_DEVICE_INDEX::lookup_device(PGM_BITSTREAM_DEVICE_NAME);
    if (data.get_file_kind() == PGMIO_FILE_RBF)
    {
        // A raw file names no device, so the element's own device comes before the generic one.
        if (element_device != nullptr)
            return element_device;
        // A PR image reconfigures one region of a running device: its bit
        // stream has no device size to fit.
        if (allow_bitstream || pr_image)
            return bitstream;
        ok = status.fail(PROGDATA_MSG_FILE_NO_DEVICE,
                         "Raw Binary File " + path + " names no device; select the device for it");
        return nullptr;
    }
    // The name in the file decides for the other kinds; create_chain_element compares it with the
    // element's device afterwards if it is asked to.
    if (const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(data.get_device_name()))
        return device;
    if (allow_bitstream)
        return bitstream;
    ok = status.fail(PROGDATA_MSG_FILE_UNKNOWN_DEVICE, "Programming file " + path + " is for device " +
                                                           data.get_device_name() +
                                                           ", which the device database does not know");
    return nullptr;
}

// Sizes: the data must be exactly what the device's configuration memory,
// flash sectors or memory takes.
bool data_fits(const PGMIO_BITFIELD& data, const PGM_DEVICE& device, const std::string& path,
               const PROGDATA_STATUS& status)
{
    // Nothing is measured for the generic bitstream device or a user-defined one.
    if (device.get_name() == PGM_BITSTREAM_DEVICE_NAME || device.is_user_device())
        return true;
    const PGMIO_FILE_KIND kind = data.get_file_kind();
    // A .jic's loader image is configuration data like a .sof's; its flash
    // child is checked by its own device.
    if (kind == PGMIO_FILE_JIC && data.find_section(PGM_POF_BLOCK_CONFIG) == nullptr)
        return true;
    // A .pof of a quad-SPI flash group or a NAND flash: its pages lie in the flash.
    const PGM_DEVICE* group =
        kind == PGMIO_FILE_POF ? PGM_DEVICE_INDEX::lookup_device(data.get_flash_device_name()) : nullptr;
    if (PGM_CHAIN_ELEMENT::is_qspi_flash_group(group) || PGM_CHAIN_ELEMENT::is_nand_flash_group(group))
    {
        for (unsigned i = 0; i < data.get_n_sections(); ++i)
        {
            const PGMIO_SECTION& section = *data.get_section(i);
            // The one section besides flash pages that a NAND group may carry; it has to be
            // exactly 64 bits and is not measured against the flash.
            if (section.kind == PGM_POF_BLOCK_NAND_RBA && section.data.n_bits() == 64 &&
                PGM_CHAIN_ELEMENT::is_nand_flash_group(group))
                continue;
            // Addresses count bytes and are widened before the sum, so a high one cannot wrap into
            // range. A block of 1 MiB at 0xF00000 just fits a flash of 16 MiB; one byte more is
            // refused.
            if (section.kind != PGM_POF_BLOCK_FLASH || section.data.n_bits() % 8 != 0 ||
                uint64_t(section.address) + section.data.n_bits() / 8 > group->get_memory_size_bytes())
                return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                                   "Programming file " + path + " holds a block that the flash group " +
                                       group->get_name() + " has no room for");
        }
        return true;
    }
    if (kind == PGMIO_FILE_SOF || kind == PGMIO_FILE_RBF || kind == PGMIO_FILE_JIC)
    {
        // For a device of 1,001 configuration bits a .sof must hold 1,001, while a .rbf must hold
        // 126 whole bytes, that is 1,008 bits.
        const uint64_t want = device.get_configuration_bit_count();
        const uint64_t have = data.get_cff_bit_count();
        // A raw file holds whole bytes: its last byte may be padded.
        const bool ok = kind != PGMIO_FILE_RBF ? have == want : (want + 7) / 8 * 8 == have;
        // A device without a configuration size takes no such file; two zeros do not count as a
        // fit.
        if (want == 0 || !ok)
            return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                               "Programming file " + path + " holds " + bits_text(have) +
                                   " configuration bits, but device " + device.get_name() + " takes " +
                                   bits_text(want));
        return true;
    }
    if (kind == PGMIO_FILE_EKP)
    {
        if (!device.get_device_info().support_ekp)
            return status.fail(PROGDATA_MSG_FILE_DEVICE_MISMATCH, "Key programming file " + path + " is for device " +
                                                                      device.get_name() +
                                                                      ", which takes no design-security key");
        // Quenby: the key file holds the key area's address, key backup and
        // ICB words.
        constexpr unsigned quenby_key_bits = PGM_CHAIN_ELEMENT::QUENBY_KEY_BYTES * 8;
        if (device.get_family_type() == DEV_FAMILY_QUENBY && data.get_n_key_bits() != quenby_key_bits)
            return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                               "Key programming file " + path + " holds " + bits_text(data.get_n_key_bits()) +
                                   " key bits, but device " + device.get_name() + " takes " +
                                   bits_text(quenby_key_bits));
        return true;
    }
    const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(device.get_pcf());
    const PGMIO_PCF_BLOCK_INFO* map = pcf != nullptr ? pcf->front().get_block(1) : nullptr;
    for (unsigned i = 0; i < data.get_n_sections(); ++i)
    {
        const PGMIO_SECTION& section = *data.get_section(i);
        // Counted in bits, and chosen below by the kind of device and block. It stays 0 for a
        // block the device does not have, which refuses the section whatever its size.
        uint64_t room = 0;
        const PGMIO_FLASH_CONSTANTS* flash = pcf != nullptr ? pcf->front().get_flash_constants() : nullptr;
        const auto* rendal = pgm_rendal_candidates(unsigned(device.get_die_type()));
        if (rendal != nullptr)
        {
            // A Rendal CPLD: all the word lines of its candidates' size; a
            // shorter block would program its missing words as zeros.
            const uint64_t want = rendal->front().image_bits();
            if (section.kind == PGM_POF_BLOCK_CONFIG && section.address == 0 && section.data.n_bits() != want)
                return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                                   "Programming file " + path + " holds " + bits_text(section.data.n_bits()) +
                                       " bits of word lines, but device " + device.get_name() + " takes " +
                                       bits_text(want));
            // Its words start at the block's first word: the rows are read
            // from address 0.
            room = section.kind == PGM_POF_BLOCK_CONFIG && section.address == 0 ? want : 0;
        }
        else if (flash != nullptr)
            // A flash CPLD: its configuration flash and its user flash.
            room = section.kind == PGM_POF_BLOCK_CONFIG ? pcf->front().get_device_bit_count()
                   : section.kind == PGM_POF_BLOCK_UFM0 ? flash->ufm_bits
                                                        : 0;
        else if (section.kind == PGM_POF_BLOCK_CONFIG)
            room = device.get_memory_size_bytes() != 0 ? device.get_memory_size_bytes() * 8
                                                       : device.get_configuration_bit_count();
        else if (map != nullptr)
            for (const auto& [type, size] : map->entries)
                if (type == section.kind)
                    room = size;
        // The address counts bytes while room counts bits: 4,096 bits at byte 512 end at bit
        // 8,192.
        if (room == 0 || static_cast<uint64_t>(section.address) * 8 + section.data.n_bits() > room)
            return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                               "Programming file " + path + " holds a block of " +
                                   bits_text(section.data.n_bits()) + " bits at byte " +
                                   std::to_string(section.address) + " that device " + device.get_name() +
                                   " has no room for");
    }
    return true;
}

bool flash_child_fits(const PGMIO_BITFIELD& data, const PGM_DEVICE* flash, const std::string& path,
                      const PROGDATA_STATUS& status)
{
    if (flash == nullptr)
        return status.fail(PROGDATA_MSG_FILE_UNKNOWN_DEVICE,
                           "Programming file " + path + " is for flash device " + data.get_flash_device_name() +
                               ", which the device database does not know");
    const PGMIO_SECTION* image = data.find_section(PGM_POF_BLOCK_FLASH);
    // A missing image passes this test and is refused by the size check below.
    if (image != nullptr && image->data.n_bits() % 8 != 0)
        return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                           "Programming file " + path + " holds a flash image of " +
                               std::to_string(image->data.n_bits()) + " bits, which is no whole number of bytes");
    // A .jic made for cascaded serial flashes splits its image among them.
    const uint64_t room = flash->get_memory_size_bytes() * 8 * data.get_asc_settings().cascaded_count;
    // The start address uses up room too: an image of 1 MiB at byte 0x100000 needs 2 MiB of flash.
    if (image == nullptr || static_cast<uint64_t>(image->address) * 8 + image->data.n_bits() > room)
        return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                           "Programming file " + path + " holds more data than flash device " +
                               flash->get_name() + " takes");
    return true;
}

// Data of the device's size for an element without a file.
PGMIO_BITFIELD* blank_data(const PGM_DEVICE& device)
{
    // The caller owns the result. A device with configuration bits gets .sof data of zeros, one
    // with only a memory size gets .pof data of ones, as erased flash reads, and one with neither
    // gets data without sections.
    auto* data = new PGMIO_BITFIELD();
    data->set_device_name(device.get_name());
    if (device.get_configuration_bit_count() != 0)
    {
        data->set_file_kind(PGMIO_FILE_SOF);
        data->add_section(PGM_POF_BLOCK_CONFIG, 0,
                          PGM_BIT_ARRAY(static_cast<unsigned>(device.get_configuration_bit_count())));
    }
    else if (device.get_memory_size_bytes() != 0)
    {
        PGM_BIT_ARRAY erased;
        erased.init_array(true, static_cast<unsigned>(device.get_memory_size_bytes() * 8));
        data->set_file_kind(PGMIO_FILE_POF);
        data->add_section(PGM_POF_BLOCK_CONFIG, 0, erased);
    }
    return data;
}

}  // namespace

// Fills the element from path, or from its own file name when path is null; without a file it
// makes blank data for the device set before. With build_data false a file is only checked, and
// its name and time are noted. check_fit refuses a file for another device; otherwise the element
// changes over to the file's device. The checks come before the first change, so a refused file
// leaves the element as it was.
bool PGM_CHAIN_ELEMENT::create_chain_element(PGM_CHAIN_ELEMENT* element, bool build_data, const std::string* path,
                                             bool check_fit, PGMIO_CONFIG_SCHEME scheme, bool quiet,
                                             bool allow_bitstream, std::string* error_text)
{
    if (element == nullptr)
        PROGDATA_INTERNAL_ERROR("element != NULL");
    PROGDATA_STATUS status(error_text, quiet);
    const std::string file = path != nullptr ? *path : element->m_filename;
    if (file.empty())
    {
        if (element->m_device == nullptr)
            return status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "A device without a programming file needs a device name");
        if (build_data)
        {
            element->m_bitfield.reset(blank_data(*element->m_device));
            element->m_scheme = scheme;
        }
        return true;
    }
    // A STAPL program leaves here because it has no device to look up and no blocks to fit.
    if (PGMIO_STAPL_FILE::is_stapl_path(file))
        return element->read_stapl_file(file, build_data, path != nullptr, status);
    if (PGMIO_CONTAINER::kind_of_path(file) == PGMIO_FILE_UNKNOWN)
        return status.fail(PROGDATA_MSG_FILE_KIND_ERROR, "File " + file + " is not a programming file " +
                                                             "this programmer reads (.sof, .pof, .jic, .rbf, .ekp)");
    // Taken before the read: a file rewritten while it is read counts as
    // changed since.
    struct stat file_status = {};
    // A file whose status cannot be had is noted with time 0.
    const int64_t read_time = FIO_FILE_SYSTEM::status(file, &file_status) ? int64_t(file_status.st_mtime) : 0;
    auto data = std::make_unique<PGMIO_BITFIELD>();
    if (!PGMIO_CONTAINER::read_file(file, *data, error_text, quiet))
        return false;

    bool ok = true;
    const PGM_DEVICE* device =
        device_of_file(*data, element->m_device, file, allow_bitstream, element->pr, status, ok);
    if (!ok)
        return false;
    if (check_fit && element->m_device != nullptr && device != element->m_device)
        return status.fail(PROGDATA_MSG_FILE_DEVICE_MISMATCH, "Programming file " + file + " is for device " +
                                                                  device->get_name() + ", not for device " +
                                                                  element->m_device->get_name());
    bool cfi_pages = false;
    std::vector<std::string> cfi_flashes;
    // data_fits measures blocks against the device itself, so it runs only for a file without
    // parallel flash pages.
    if (!read_cfi_pages(*data, *device, file, status, cfi_pages, cfi_flashes) ||
        (!cfi_pages && !data_fits(*data, *device, file, status)))
        return false;
    // Stays null for kinds other than .jic. build_children dereferences it for a .jic, which
    // relies on flash_child_fits having refused an unknown flash.
    const PGM_DEVICE* flash = nullptr;
    if (data->get_file_kind() == PGMIO_FILE_JIC)
    {
        flash = PGM_DEVICE_INDEX::lookup_device(data->get_flash_device_name());
        if (!flash_child_fits(*data, flash, file, status))
            return false;
    }

    // No step from here on refuses the file, so the element may be changed.
    if (path != nullptr)
        element->m_filename = file;
    element->m_recorded_file_time = read_time;
    if (!build_data)
        return true;
    // Setting the same device again would throw away the boundary-scan copy and the pin states in
    // it.
    if (element->m_device != device)
        element->set_device(device);
    element->m_scheme = scheme;
    // A .pof can name a flash group; its children then come from that flash and not from the
    // blocks of the device.
    const PGM_DEVICE* group = data->get_file_kind() == PGMIO_FILE_POF
                                  ? PGM_DEVICE_INDEX::lookup_device(data->get_flash_device_name())
                                  : nullptr;
    if (cfi_pages)
        element->build_cfi_children(cfi_flashes, file);
    else if (is_qspi_flash_group(group) || is_nand_flash_group(group))
        element->build_qspi_children(*data, group, file);
    else
        element->build_children(*data, flash, file);
    // A .sof sets or clears the encryption option; other kinds leave it as it was.
    if (data->get_file_kind() == PGMIO_FILE_SOF)
        element->set_option(PGM_SOF_OPTION_ENCRYPTION, data->is_encryption_enabled());
    // This comes last because the calls above still read data; the move empties the local pointer
    // and frees the element's earlier data.
    element->m_bitfield = std::move(data);
    return true;
}

// A STAPL program plays on the whole chain: the element names no device.
bool PGM_CHAIN_ELEMENT::read_stapl_file(const std::string& file, bool build_data, bool keep_name,
                                        const PROGDATA_STATUS& status)
{
    // Read into a local object first, so a failed read leaves the element's name and data alone.
    // Device and children are not touched even on success.
    auto data = std::make_unique<PGMIO_BITFIELD>();
    if (!PGMIO_STAPL_FILE::read_file(file, *data, status))
        return false;
    if (keep_name)
        m_filename = file;
    if (build_data)
        m_bitfield = std::move(data);
    return true;
}

// Rebuilds the child list from what the file holds: the flash for a .jic, or up to three areas
// (CFM, UFM, ICB) for a Quenby .pof. Other files leave the element without children.
void PGM_CHAIN_ELEMENT::build_children(const PGMIO_BITFIELD& data, const PGM_DEVICE* flash, const std::string& file)
{
    // Children made from an earlier file give their masks to the new ones
    // of the same name, so a reread keeps what the user asked for.
    std::vector<PGM_CHAIN_CHILD> old;
    old.swap(m_children);
    auto add = [&](const PGM_DEVICE* device, const std::string& name, uint32_t map_type) {
        PGM_CHAIN_CHILD child;
        child.device = device;
        child.device_name = device != nullptr ? device->get_name() : name;
        child.filename = file;
        child.user_display_name = name;
        child.flash_map_type = map_type;
        // The match goes by display name. If several earlier children share it, the mask of the
        // last one wins; a name without a match keeps the mask a new child starts with.
        for (const PGM_CHAIN_CHILD& before : old)
            if (before.user_display_name == name)
                child.operation_mask = before.operation_mask;
        m_children.push_back(child);
    };
    if (data.get_file_kind() == PGMIO_FILE_JIC)
    {
        add(flash, flash->get_name(), PGM_FLASH_MAP_NONE);
        // Assigned and not just raised, so a flash without the feature clears what an earlier file
        // left behind.
        has_sfl_child = flash->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
    }
    else if (data.get_file_kind() == PGMIO_FILE_POF && is_family(m_device, DEV_FAMILY_QUENBY))
    {
        auto any_of = [&](std::initializer_list<uint32_t> kinds) {
            for (uint32_t kind : kinds)
                if (data.find_section(kind) != nullptr)
                    return true;
            return false;
        };
        // Quenby: each child covers its blocks' bytes of the flash image
        // (the flash-constant table; the ICB is type 6 there).
        auto add_range = [&](const char* name, uint32_t map_type, std::initializer_list<uint32_t> types) {
            add(m_device, name, map_type);
            // Joins the matching rows into one span. Rows at 0x1000 and 0x2000 of 0x8000 bits each
            // give first 0x1000, end 0x3000 and a length of 0x10000 bits. If no row matches, end
            // stays 0 and no range is set, which keeps first's starting value out of the
            // subtraction.
            uint64_t first = UINT64_MAX, end = 0;
            for (const PGM_QUENBY_FLASH_ROW& row : pgm_quenby_flash_rows(m_device->get_name()))
                if (std::find(types.begin(), types.end(), row.type) != types.end())
                {
                    first = std::min(first, row.start);
                    end = std::max(end, row.start + row.bits / 8);
                }
            if (end != 0)
                set_child_range(unsigned(m_children.size() - 1), first, (end - first) * 8);
        };
        // One block of the area is enough to make the child, and its range then covers the table
        // rows of all three types: a file with only CFM0 still gets a child over the whole CFM
        // area.
        if (any_of({PGM_POF_BLOCK_CFM0, PGM_POF_BLOCK_CFM1, PGM_POF_BLOCK_CFM2}))
            add_range("CFM", PGM_FLASH_MAP_CFM, {PGM_POF_BLOCK_CFM2, PGM_POF_BLOCK_CFM1, PGM_POF_BLOCK_CFM0});
        if (any_of({PGM_POF_BLOCK_UFM0, PGM_POF_BLOCK_UFM1}))
            add_range("UFM", PGM_FLASH_MAP_UFM, {PGM_POF_BLOCK_UFM1, PGM_POF_BLOCK_UFM0});
        if (any_of({PGM_POF_BLOCK_CONFIG}))
            add_range("ICB", PGM_FLASH_MAP_ICB, {6});
    }
}

// Counted in bits; the key methods divide it by 4 to get hex digits. Without a device it is 0, and
// set_key_char then refuses every position.
unsigned PGM_CHAIN_ELEMENT::get_key_length() const
{
    return get_device() != nullptr ? get_device()->get_key_length() : 0;
}

// Positions count from 1 and slot 0 of the stored string stays unused: a 256-bit key has digits at
// positions 1 to 64 in a string of 65. Digits may come in any order, and positions not yet set
// hold a null character.
bool PGM_CHAIN_ELEMENT::set_key_char(PGM_AES_KEY_TYPE type, unsigned position, char character)
{
    const unsigned digits = get_key_length() / 4;
    if (position == 0 || position > digits)
        return false;
    std::string& key = m_keys[type];
    // Creates the entry if it is new and fits its length to the present device; a shorter key
    // length cuts off the digits beyond it.
    key.resize(digits + 1, '\0');
    key[position] = character;
    return true;
}

// Gives the digits up to the first unset position: with 1, 2 and 4 set, only the first two come
// back. A type without an entry gives an empty string.
std::string PGM_CHAIN_ELEMENT::get_key(PGM_AES_KEY_TYPE type) const
{
    const auto found = m_keys.find(type);
    if (found == m_keys.end())
        return std::string();
    const std::string& key = found->second;
    // The search starts at 1 to step over slot 0, which is a null character itself. A string of
    // slot 0 alone finds nothing and yields an empty key.
    const size_t end = key.find('\0', 1);
    return key.substr(1, (end == std::string::npos ? key.size() : end) - 1);
}

// Starts the key over with unset positions, sized for the present device; a device set later with
// another key length needs a new call.
void PGM_CHAIN_ELEMENT::init_key(PGM_AES_KEY_TYPE type)
{
    delete_key(type);
    m_keys[type].assign(get_key_length() / 4 + 1, '\0');
}

void PGM_CHAIN_ELEMENT::delete_key(PGM_AES_KEY_TYPE type)
{
    const auto found = m_keys.find(type);
    if (found == m_keys.end())
        return;
    // Overwrites the digits first, because erase alone would release the memory with them still in
    // it.
    std::fill(found->second.begin(), found->second.end(), '\0');
    m_keys.erase(found);
}

bool PGM_CHAIN_ELEMENT::check_confirm_key(PGM_AES_KEY_TYPE type) const
{
    // The confirmation is entered under the matching _IV type. Types other than PGM_AES_KEY_1 are
    // compared with PGM_AES_KEY_2_IV, and two empty keys do not confirm each other.
    const auto confirmation = type == PGM_AES_KEY_1 ? PGM_AES_KEY_1_IV : PGM_AES_KEY_2_IV;
    const std::string key = get_key(type);
    return !key.empty() && key == get_key(confirmation);
}

// Calculates nothing: it takes the last two bytes of the file on disk, low byte first, so an
// ending of F0 12 gives 0x12F0. A file that cannot be read or is shorter than 2 bytes gives 0, the
// same as a file that ends in two zero bytes.
uint16_t PGM_CHAIN_ELEMENT::get_file_crc() const
{
    uint64_t size = 0;
    std::string last;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(m_filename, size, refused) || size < 2 ||
        !fio_read_part(m_filename, size - 2, 2, last, refused) || last.size() != 2)
        return 0;
    // The casts to uint8_t keep a char above 0x7F from being sign-extended over the high byte.
    return uint16_t(uint8_t(last[0]) | uint8_t(last[1]) << 8);
}

std::string PGM_CHAIN_ELEMENT::get_file_creator() const
{
    const std::string text = m_bitfield != nullptr ? m_bitfield->get_text() : std::string();
    // The creator is the text up to its first blank: "abc def ghi" gives "abc". Without a blank,
    // find returns npos and the whole text is taken.
    return text.substr(0, text.find(' '));
}

std::string PGM_CHAIN_ELEMENT::get_file_comment() const
{
    const std::string text = m_bitfield != nullptr ? m_bitfield->get_text() : std::string();
    const size_t blank = text.find(' ');
    // The rest after that blank, "def ghi" in the same example; a text of one word has no comment.
    return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

uint32_t PGM_CHAIN_ELEMENT::get_usercode() const
{
    // 0 stands for missing data as well as for a usercode of 0.
    return m_bitfield != nullptr ? m_bitfield->get_usercode() : 0;
}
