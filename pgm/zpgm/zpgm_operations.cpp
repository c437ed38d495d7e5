// Operation strings: "letters;file[;device][@position]", and in passive
// serial mode a file name alone. Each string is read once, in command-line
// order, after the cable was selected; it makes a chain element, replaces
// a scanned one or, for processor fuses, lists a fuse programming entry.
//
// Letters (any case, a repeated letter counts once): P Program, V Verify,
// B Blank-Check, E Examine, L Security, C ISP Clamp, R Erase, I the device
// itself is programmed besides a key-like file, F processor boot fuses,
// S no operation. Only the masks of ZPGM_VALID_OPERATIONS are legal.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "genutil.h"
#include "bitasm.h"
#include "pgm_common_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The flash group a quad-SPI loader names as "QSPI_256Mb*2" is the group
// device of all its flashes ("QSPI_512Mb"; from 2048 Mbit on in Gbit,
// "QSPI_1024Mb*2" is "QSPI_2Gb").
std::string qspi_group_name(const std::string& name)
{
    const size_t star = name.find('*');
    if (star == std::string::npos || name.rfind("QSPI_", 0) != 0)
        return name;
    char* unit = nullptr;
    unsigned long long megabits = std::strtoull(name.c_str() + 5, &unit, 10);
    if (*unit == 'G')
        megabits *= 1024;
    megabits *= std::strtoull(name.c_str() + star + 1, nullptr, 10);
    if (megabits >= 2048 && megabits % 1024 == 0)
        return "QSPI_" + std::to_string(megabits / 1024) + "Gb";
    return "QSPI_" + std::to_string(megabits) + "Mb";
}

struct ZPGM_VALID_OPERATION
{
    uint32_t mask;
    uint8_t file_required;
};

// The legal masks; a file is required exactly for those that hold P, V, C
// or F.
const ZPGM_VALID_OPERATION ZPGM_VALID_OPERATIONS[] = {
    {0x001, 1}, {0x005, 1}, {0x003, 1}, {0x007, 1}, {0x011, 1}, {0x015, 1}, {0x013, 1}, {0x017, 1}, {0x041, 1},
    {0x045, 1}, {0x043, 1}, {0x047, 1}, {0x051, 1}, {0x055, 1}, {0x053, 1}, {0x057, 1}, {0x101, 1}, {0x105, 1},
    {0x103, 1}, {0x107, 1}, {0x002, 1}, {0x042, 1}, {0x012, 1}, {0x052, 1}, {0x102, 1}, {0x004, 0}, {0x044, 1},
    {0x104, 0}, {0x080, 0}, {0x084, 0}, {0x0C0, 1}, {0x0C4, 1}, {0x180, 0}, {0x184, 0}, {0x008, 0}, {0x048, 1},
    {0x108, 0}, {0x010, 0}, {0x050, 1}, {0x000, 0}, {0x400, 1},
};

struct ZPGM_OPERATION_LETTER
{
    char letter;
    uint32_t bit;
};

// In the order get_op_mask_string writes them.
const ZPGM_OPERATION_LETTER ZPGM_OPERATION_LETTERS[] = {
    {'P', PGM_OP_PROGRAM}, {'V', PGM_OP_VERIFY}, {'B', PGM_OP_BLANK_CHECK}, {'L', PGM_OP_SECURITY},
    {'E', PGM_OP_EXAMINE}, {'R', PGM_OP_ERASE},  {'C', PGM_OP_ISP_CLAMP},   {'I', PGM_OP_KEY_FILE},
    {'F', PGM_OP_HPS_FUSE},
};

// File kinds by their catalogue type.
enum ZPGM_FILE_TYPE : FIO_EXTENSION_TYPE
{
    ZPGM_FUSE_OPTION_FILE = 5,
    ZPGM_SOF = 84,
    ZPGM_POF = 85,
    ZPGM_JAM = 86,
    ZPGM_JBC = 87,
    ZPGM_RBF = 91,
    ZPGM_JIC = 108,
    ZPGM_EKP = 113,
    ZPGM_ZKY = 241,
    ZPGM_ZEK = 242,
    ZPGM_FUSE = 243,
    ZPGM_CERT = 245,
};

bool is_file_of(const std::string& file, std::initializer_list<ZPGM_FILE_TYPE> types)
{
    const std::string extension = zpgm_file_extension(file);
    return std::any_of(types.begin(), types.end(), [&](ZPGM_FILE_TYPE type) {
        return extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(type);
    });
}

// Files whose operations are not meant for the device's own image.
bool is_key_like(const std::string& file)
{
    return is_file_of(file, {ZPGM_JIC, ZPGM_ZKY, ZPGM_ZEK, ZPGM_FUSE, ZPGM_CERT});
}

// The device's own mask and the mask of the key-like file's content.
void split_mask(const std::string& file, unsigned mask, unsigned& own_mask, unsigned& child_mask)
{
    if (!is_key_like(file))
    {
        own_mask = mask;
        child_mask = 0;
        return;
    }
    const bool cert = is_file_of(file, {ZPGM_CERT});
    own_mask = (mask & PGM_OP_KEY_FILE) != 0 && !cert ? PGM_OP_PROGRAM : 0;
    child_mask = mask & ~PGM_OP_KEY_FILE;
    if (cert)
        child_mask &= ~(PGM_OP_KEY_FILE | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK);
}

bool is_parallel_flash(const PGM_DEVICE* device)
{
    return device != nullptr && pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH);
}

// Root keys, fuses and certificates need the bitstream assembler's root-key
// reader, the fuse reader and the certificate writer, which this version of
// the Programmer does not have.
constexpr unsigned MAX_CERTIFICATE_BYTES = 8192;

bool refuse_key_file(const std::string& file)
{
    zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED("Programming or examining the key, fuse or certificate file " +
                                               file + " in this version of the Programmer"));
    return false;
}

// A device's own examined data is programmer-object data: written under
// the extension of another kind of programming file (.sof, .rbf, ...) it
// would be framed as that kind, a file no reader takes. Any other name
// keeps the data's own kind.
bool examined_file_kind_fits(const std::string& file)
{
    if (!is_file_of(file, {ZPGM_SOF, ZPGM_RBF, ZPGM_EKP, ZPGM_JAM, ZPGM_JBC}))
        return true;
    zpgm_post(MSG_ZPGM::E::OPT_AND_EXT_MISMATCH(file));
    return false;
}

// The file-path layer's reader takes a regular file (or a link to one)
// only: a folder is no file, whatever its name ends with, and a FIFO or a
// device would hold the run until something writes to it.
bool is_readable_file(const std::string& path)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    return fio_check_input_file(path, size, refused);
}

const char* mode_letters(PGM_PROGRAMMING_MODE mode)
{
    switch (mode)
    {
    case PGM_PASSIVE_SERIAL: return "PS";
    case PGM_IN_SOCKET: return "SD";
    default: return "AS";
    }
}

}  // namespace

bool ZPGM_FRAMEWORK::is_op_mask_valid(unsigned int mask)
{
    return std::any_of(std::begin(ZPGM_VALID_OPERATIONS), std::end(ZPGM_VALID_OPERATIONS),
                       [mask](const ZPGM_VALID_OPERATION& entry) { return entry.mask == mask; });
}

bool ZPGM_FRAMEWORK::file_required_for_op_mask(unsigned int mask)
{
    for (const ZPGM_VALID_OPERATION& entry : ZPGM_VALID_OPERATIONS)
        if (entry.mask == mask)
            return entry.file_required != 0;
    return false;
}

void ZPGM_FRAMEWORK::get_op_mask_string(unsigned int mask, std::string& letters)
{
    letters.clear();
    if (mask == 0)
        letters.push_back('S');
    unsigned unnamed = mask;
    for (const ZPGM_OPERATION_LETTER& entry : ZPGM_OPERATION_LETTERS)
        if ((mask & entry.bit) != 0)
        {
            letters.push_back(entry.letter);
            unnamed &= ~entry.bit;
        }
    // A chain description's Operation may hold bits no letter names: they
    // are shown as the number they are, not dropped from the refusal.
    if (unnamed != 0)
    {
        char bits[16];
        std::snprintf(bits, sizeof bits, "0x%X", unnamed);
        letters += (letters.empty() ? "" : "+") + std::string(bits);
    }
}

bool ZPGM_FRAMEWORK::get_op_mask(const std::string& letters, unsigned int& mask)
{
    bool legal = true;
    bool empty_mask = false;
    for (char c : letters)
    {
        const char letter = char(std::toupper(static_cast<unsigned char>(c)));
        const auto entry = std::find_if(std::begin(ZPGM_OPERATION_LETTERS), std::end(ZPGM_OPERATION_LETTERS),
                                        [letter](const ZPGM_OPERATION_LETTER& row) { return row.letter == letter; });
        if (letter == 'S')
            empty_mask = true;
        else if (entry != std::end(ZPGM_OPERATION_LETTERS))
            mask |= entry->bit;
        else
            legal = false;
    }
    if ((mask & PGM_OP_HPS_FUSE) != 0 ? empty_mask : (empty_mask && mask != 0))
        legal = false;
    if (legal && is_op_mask_valid(mask))
        return true;
    zpgm_post(MSG_ZPGM::E::INVALID_PGM_OPERATION(letters));
    return false;
}

bool ZPGM_FRAMEWORK::resolve_device(const std::string& text, const PGM_DEVICE*& device)
{
    // The flash database of configuration and flash devices is not part of
    // this version: a name must be in the device index.
    device = PGM_DEVICE_INDEX::lookup_device(text, nullptr);
    if (device != nullptr)
        return true;
    zpgm_post(MSG_ZPGM::E::INVALID_DEVICE(text));
    return false;
}

bool ZPGM_FRAMEWORK::process_operation(std::string* text)
{
    ZPGM_ASSERT(text != nullptr);
    const std::string as_written = *text;
    ZPGM_POSITION position;
    const size_t at = text->find('@');
    if (at != std::string::npos)
    {
        int index = 0;
        if (!zpgm_read_index(text->substr(at + 1), index))
        {
            zpgm_post(MSG_ZPGM::E::INVALID_OPR_STRING(as_written));
            return false;
        }
        position = index - 1;
        text->erase(at);
    }
    if (m_mode == PGM_MODE_NOT_GIVEN)
    {
        zpgm_post(MSG_ZPGM::E::MODE_CABLE_SHOULD_BE_FIRST_OPTIONS());
        return false;
    }
    if (m_mode == PGM_PASSIVE_SERIAL && position)
    {
        zpgm_post(MSG_ZPGM::E::INVALID_OPR_STRING(as_written));
        return false;
    }
    const size_t semicolon = text->find(';');
    if (semicolon == std::string::npos)
    {
        if (m_mode != PGM_PASSIVE_SERIAL)
        {
            zpgm_post(MSG_ZPGM::E::INVALID_OPR_STRING(as_written));
            return false;
        }
        if (!is_file_of(*text, {ZPGM_SOF, ZPGM_RBF}))
        {
            zpgm_post(MSG_ZPGM::E::INVALID_PGM_FILE(*text));
            return false;
        }
        return create_element("", *text, 0, std::nullopt) != nullptr;
    }
    const std::string letters = text->substr(0, semicolon);
    const std::string rest = text->substr(semicolon + 1);
    if (!create_chain(true))
        return false;
    unsigned mask = 0;
    if (!get_op_mask(letters, mask))
        return false;
    m_all_op_masks |= mask;
    m_run_device_flow = m_all_op_masks != PGM_OP_HPS_FUSE;

    std::string file = rest;
    std::string device_text = rest;
    const PGM_DEVICE* named = nullptr;
    const bool examine = (mask & PGM_OP_EXAMINE) != 0;
    if (examine)
    {
        const size_t second = rest.find(';');
        file = rest.substr(0, second);
        m_loader_flashes.clear();
        device_text = second == std::string::npos ? loader_flash_name(file, position) : rest.substr(second + 1);
        if (device_text.empty())
        {
            zpgm_post(MSG_ZPGM::E::INVALID_OPR_STRING(rest));
            return false;
        }
        if (!resolve_device(device_text, named))
            return false;
    }
    else if (mask == PGM_OP_HPS_FUSE && m_mode != PGM_JTAG)
    {
        zpgm_post(MSG_ZPGM::E::INVALID_PGM_MODE(mode_letters(m_mode)));
        return false;
    }

    if (!FIO_PATH(file).has_extension())
    {
        // A device-only string.
        if (!examine && !resolve_device(device_text, named))
            return false;
        if (file_required_for_op_mask(mask))
            return false;
        const bool one_semicolon = std::count(as_written.begin(), as_written.end(), ';') == 1;
        return create_element(device_text, "", mask, position) != nullptr && one_semicolon;
    }

    if (!examine)
    {
        const size_t second = rest.find(';');
        file = rest.substr(0, second);
        device_text = second == std::string::npos || mask == 0 ? "" : rest.substr(second + 1);
    }
    if (std::count(text->begin(), text->end(), ';') >= 3)
        return false;
    if (!examine && !is_readable_file(file))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(file));
        return false;
    }
    unsigned own_mask = 0;
    unsigned child_mask = 0;
    split_mask(file, mask, own_mask, child_mask);
    if (mask == PGM_OP_HPS_FUSE)
        return fuse_steps(file, device_text, position);
    if (examine)
        return examine_steps(file, device_text, named, own_mask, child_mask, position);
    return file_steps(file, device_text, own_mask, child_mask, position);
}

bool ZPGM_FRAMEWORK::fuse_steps(const std::string& file, std::string device_text, ZPGM_POSITION position)
{
    if (!is_file_of(file, {ZPGM_FUSE_OPTION_FILE}))
    {
        zpgm_post(MSG_ZPGM::E::INVALID_PGM_FILE(file));
        return false;
    }
    HPS_FUSE_INFO_TYPE info;
    if (!fuse_option_file(file, device_text, info))
        return false;
    PGM_CHAIN_ELEMENT* element = create_hps_program_element(device_text, file, PGM_OP_HPS_FUSE, position);
    if (element == nullptr)
    {
        info.release_key();
        return false;
    }
    m_fuse_elements.push_back({file, element->get_device(), element->get_position(), std::move(info)});
    return true;
}

PGM_CHAIN_ELEMENT* ZPGM_FRAMEWORK::scanned_element_at(ZPGM_POSITION position, int& target)
{
    target = position ? *position + 1 : m_next_operation_position + 1;
    return element_at(target);
}

// The element's file is where the run writes what it reads from the
// device. The data its element was made with (of the device's size, made
// up) is dropped, so that only data read from the device can be written.
bool ZPGM_FRAMEWORK::set_examine_output(PGM_CHAIN_ELEMENT* element, const std::string& file)
{
    element->set_bitfield(nullptr);
    element->set_filename(file);
    return true;
}

bool ZPGM_FRAMEWORK::examine_steps(const std::string& file, const std::string& device_text, const PGM_DEVICE* named,
                                   unsigned own_mask, unsigned child_mask, ZPGM_POSITION position)
{
    if (is_file_of(file, {ZPGM_ZKY, ZPGM_ZEK}))
        return false;
    // A serial flash on the active-serial port and a device in the socket
    // are not on a scanned chain: the named device is examined.
    if (m_mode == PGM_ACTIVE_SERIAL || m_mode == PGM_IN_SOCKET)
    {
        if (!examined_file_kind_fits(file))
            return false;
        PGM_CHAIN_ELEMENT* element = create_element(device_text, file, own_mask, position);
        return element != nullptr && set_examine_output(element, file);
    }
    int target = 0;
    const PGM_CHAIN_ELEMENT* scanned = scanned_element_at(position, target);
    if (scanned == nullptr)
        return false;
    const PGM_DEVICE* detected = scanned->get_device();
    const bool fuse_or_cert = is_file_of(file, {ZPGM_FUSE, ZPGM_CERT});
    std::string name;
    if (detected != nullptr && named->get_family_type() == detected->get_family_type())
    {
        const PGM_JTAG_INFO* named_info = named->get_jtag_info();
        const PGM_JTAG_INFO* detected_info = detected->get_jtag_info();
        bool matches = false;
        for (unsigned i = 0; named_info != nullptr && detected_info != nullptr && !matches &&
                             i < named_info->get_n_idcodes();
             ++i)
            matches = detected_info->compare_idcode(named_info->idcode(i));
        if (matches)
            name = named->get_name();
    }
    else if (detected != nullptr && !fuse_or_cert && (child_mask != 0 || is_parallel_flash(named)))
        name = detected->get_name();
    // A serial flash behind the FPGA's loader is read into a .jic only, as
    // it is programmed from one.
    if (name.empty() && detected != nullptr && zpgm_is_serial_child_flash(detected, named))
    {
        zpgm_post(MSG_ZPGM::E::DEVICE_IS_NOT_SUPP(device_text));
        return false;
    }
    if (name.empty())
    {
        zpgm_post(MSG_ZPGM::E::DEVICE_AND_DETECTED_MISMATCH(device_text, scanned->get_device_name()));
        return false;
    }
    if (fuse_or_cert)
        return refuse_key_file(file);
    PGM_CHAIN_ELEMENT* element = create_element(name, "", own_mask, target - 1);
    if (element == nullptr)
        return false;
    // A quad-SPI flash group behind the FPGA's quad-SPI flash loader, or the
    // NAND flash behind its NAND flash loader.
    if ((PGM_CHAIN_ELEMENT::is_qspi_flash_group(named) || PGM_CHAIN_ELEMENT::is_nand_flash_group(named)) &&
        !fuse_or_cert)
    {
        if (!element->setup_qspi_child_device(named->get_name(), PGM_OP_EXAMINE))
            return false;
        element->set_operation_mask(0);
        return set_examine_output(element, file);
    }
    if (is_parallel_flash(named) && !fuse_or_cert)
        return parallel_flash_examine(element, device_text, file);
    if (child_mask == 0)
    {
        // The device's own contents: the run writes them to the file. (The
        // suite's older command line refused this string without a word,
        // though its run writes examined data exactly so.)
        return examined_file_kind_fits(file) && set_examine_output(element, file);
    }
    const bool serial_child = zpgm_is_serial_child_flash(element->get_device(), named);
    if (is_file_of(file, {ZPGM_JIC}) && !serial_child)
    {
        zpgm_post(MSG_ZPGM::E::INVALID_CFG_DEVICE(device_text));
        return false;
    }
    if (serial_child && !element->setup_child_device(device_text, child_mask, false))
        return false;
    return set_examine_output(element, file);
}

// A .pof examined without a device names the flashes the FPGA's loader
// finds at the position ("CFI_512Mb"; a quad-SPI loader's group,
// "QSPI_512Mb"; a NAND loader's flash, "NAND_512Mb"); empty when nothing
// answers there.
std::string ZPGM_FRAMEWORK::loader_flash_name(const std::string& file, ZPGM_POSITION position)
{
    if (!is_file_of(file, {ZPGM_POF}) || m_mode != PGM_JTAG)
        return "";
    int target = 0;
    const PGM_CHAIN_ELEMENT* scanned = scanned_element_at(position, target);
    if (scanned == nullptr || scanned->get_device() == nullptr)
        return "";
    const std::string first = m_programmer->get_cfi_name(m_chain, unsigned(target - 1));
    if (first.empty())
    {
        const std::string group = qspi_group_name(m_programmer->get_qpfl_device_name(m_chain, unsigned(target - 1)));
        return group.empty() ? m_programmer->get_npfl_device_name(m_chain, unsigned(target - 1)) : group;
    }
    // Flashes of other densities behind the same loader are read whole, each
    // by its own size, not by the first one's.
    const unsigned flashes = first.empty() ? 0 : m_programmer->get_n_cfi_flash(m_chain, unsigned(target - 1));
    if (flashes > 1)
        m_programmer->get_cfi_name_list(&m_loader_flashes, m_chain, unsigned(target - 1), flashes);
    return first;
}

// Parallel flashes behind the FPGA's loader: one child of the named
// density for each flash the loader reports (one when it reports none, so
// the run names what is missing).
bool ZPGM_FRAMEWORK::parallel_flash_examine(PGM_CHAIN_ELEMENT* element, const std::string& device_text,
                                            const std::string& file)
{
    const unsigned flashes = std::max(1u, m_programmer->get_n_cfi_flash(m_chain, element->get_position()));
    const std::vector<std::string> names =
        m_loader_flashes.size() == flashes ? m_loader_flashes : std::vector<std::string>(flashes, device_text);
    if (!element->setup_cfi_child_devices(names, PGM_OP_EXAMINE, flashes))
        return false;
    element->set_operation_mask(0);
    return set_examine_output(element, file);
}

// An encryption key file goes to the scanned device in the storage the
// key_storage option names, under the pass phrase of the password file.
bool ZPGM_FRAMEWORK::attach_encryption_key(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask,
                                           unsigned child_mask)
{
    // A key storage cannot be read back: only Program reaches the device,
    // and a run must not pass a verify or blank check it never made.
    if ((child_mask & ~PGM_OP_PROGRAM) != 0)
    {
        zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED("Verifying or blank-checking the encryption key file " + file +
                                                   " in this version of the Programmer"));
        return false;
    }
    const unsigned storage = PGM_CHAIN_ELEMENT::convert_device_security_key_storage_str_to_enum(m_key_storage);
    // A non-volatile key (-k) goes to the key fuses only; another storage
    // would reach the engine as a storage it cannot have.
    if (storage == 0 || (m_non_volatile_key && storage != 2))
    {
        zpgm_post(MSG_ZPGM::E::MISSING_KEY_STORAGE());
        return false;
    }
    element->set_operation_mask(own_mask);
    element->set_key_operation_mask(child_mask);
    element->set_key_filename(file);
    set_key_options(element, storage);
    return true;
}

void ZPGM_FRAMEWORK::take_key_file(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask,
                                   unsigned child_mask)
{
    element->set_operation_mask(own_mask);
    element->set_key_operation_mask(child_mask);
    element->set_key_filename(file);
    set_key_options(element, PGM_CHAIN_ELEMENT::convert_device_security_key_storage_str_to_enum(m_key_storage));
}

bool ZPGM_FRAMEWORK::attach_helper_image(PGM_CHAIN_ELEMENT* element)
{
    element->set_helper_image_kind(PGM_HELPER_KIND_FUSE);
    FIO_PATH helper;
    PGM_CHAIN_ELEMENT::get_helper_filename(element->get_device(), helper, false, nullptr, PGM_HELPER_TYPE_FUSE);
    if (helper.fullpath().empty())
    {
        ZPGM_INTERNAL_ERROR("!helper_image_path.fullpath().empty()");
        return false;
    }
    return element->setup_helper_image(helper.fullpath());
}

void ZPGM_FRAMEWORK::set_key_options(PGM_CHAIN_ELEMENT* element, unsigned storage)
{
    element->set_key_storage(storage);
    if (storage == 2)
        m_non_volatile_key = true;
    element->set_volatile_key(!m_non_volatile_key);
    element->set_password_file(m_password_file);
}

bool ZPGM_FRAMEWORK::attach_root_key(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask,
                                     unsigned child_mask)
{
    const std::string path = FIO_PATH(file).fullpath();
    size_t size = 0;
    const std::unique_ptr<uint8_t[]> hash(BITASM_MGR::get_zky_fuse_info(path, size));
    if (!hash)
    {
        zpgm_post(MSG_ZPGM::E::CORRUPTED_FILE("Zentrel Root Key file", path, ""));
        return false;
    }
    // A root key's hash is only programmed: the run must not pass a verify
    // it never made.
    if ((child_mask & ~PGM_OP_PROGRAM) != 0)
    {
        zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED("Verifying or blank-checking the root key file " + file +
                                                   " in this version of the Programmer"));
        return false;
    }
    take_key_file(element, file, own_mask, child_mask);
    return true;
}

bool ZPGM_FRAMEWORK::attach_certificate(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask,
                                        unsigned child_mask)
{
    const std::string path = FIO_PATH(file).fullpath();
    DWORD size = 0;
    const std::unique_ptr<BYTE[]> bytes(PGM_COMMON::pgm_open_input_bin_file(path, size));
    if (!bytes || size == 0)
    {
        zpgm_post(MSG_ZPGM::E::CORRUPTED_FILE("Zentrel Certificate file", path, ""));
        return false;
    }
    // More than the secure device manager takes in one exchange.
    if (size > MAX_CERTIFICATE_BYTES)
    {
        zpgm_post(MSG_ZPGM::E::CORRUPTED_FILE("Zentrel Certificate file", path,
                                              "It is larger than " + std::to_string(MAX_CERTIFICATE_BYTES) +
                                                  " bytes."));
        return false;
    }
    take_key_file(element, file, own_mask, child_mask);
    return true;
}

bool ZPGM_FRAMEWORK::attach_fuse_file(PGM_CHAIN_ELEMENT* element, const std::string& file, unsigned own_mask,
                                      unsigned child_mask)
{
    const std::string path = FIO_PATH(file).fullpath();
    PGM_COMMON_PARAM_FILE_MANAGER parameters;
    std::string error;
    // Read as the parameter file it is, then as fuse banks, so a file the
    // library could not use is refused here with its reason.
    if (!parameters.read(path, error) || !element->get_fuse_info()->read_fuse_file(path, &error))
    {
        zpgm_post(MSG_ZPGM::E::FAIL_TO_PARSE_FILE("FUSE", path, error));
        return false;
    }
    // Fuses are blown and read back: Program and Verify reach them.
    if ((child_mask & ~(PGM_OP_PROGRAM | PGM_OP_VERIFY)) != 0)
    {
        zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED("Blank-checking the fuse file " + file +
                                                   " in this version of the Programmer"));
        return false;
    }
    take_key_file(element, file, own_mask, child_mask);
    return true;
}

bool ZPGM_FRAMEWORK::file_steps(const std::string& file, const std::string& device_text, unsigned own_mask,
                                unsigned child_mask, ZPGM_POSITION position)
{
    if (is_file_of(file, {ZPGM_JAM, ZPGM_JBC}))
    {
        // A STAPL file stands alone for the whole chain.
        if (position)
        {
            zpgm_post(MSG_ZPGM::E::STAPL_FILE_TAKES_NO_POSITION());
            return false;
        }
        clear_chain();
        m_next_operation_position = 0;
    }
    if (is_file_of(file, {ZPGM_SOF, ZPGM_POF, ZPGM_JIC, ZPGM_JAM, ZPGM_JBC, ZPGM_EKP, ZPGM_RBF}))
    {
        PGM_CHAIN_ELEMENT* element = create_element(device_text, file, own_mask, position, child_mask);
        if (element == nullptr)
            return false;
        // A STAPL program's key actions follow the same choice of key storage.
        if (is_file_of(file, {ZPGM_EKP, ZPGM_JAM, ZPGM_JBC}))
            element->set_volatile_key(!m_non_volatile_key);
        return true;
    }
    if (is_file_of(file, {ZPGM_ZKY, ZPGM_ZEK, ZPGM_FUSE, ZPGM_CERT}))
    {
        int target = 0;
        PGM_CHAIN_ELEMENT* element = scanned_element_at(position, target);
        if (element == nullptr)
            return false;
        if (!zpgm_uses_sdm(element->get_device()))
        {
            zpgm_post(MSG_ZPGM::E::DEVICE_DOES_NOT_SUPPORT_ZKY(target));
            return false;
        }
        bool attached = false;
        if (is_file_of(file, {ZPGM_FUSE}))
            attached = attach_fuse_file(element, file, own_mask, child_mask);
        else if (is_file_of(file, {ZPGM_ZKY}))
            attached = attach_root_key(element, file, own_mask, child_mask);
        else if (is_file_of(file, {ZPGM_CERT}))
            attached = attach_certificate(element, file, own_mask, child_mask);
        else
            attached = attach_encryption_key(element, file, own_mask, child_mask);
        return attached && attach_helper_image(element);
    }
    zpgm_post(MSG_ZPGM::E::INVALID_PGM_FILE(file));
    return false;
}
