// A chain description file made into a chain: the one way the command line,
// the programmer window, the converter and the generator read one, so every
// refusal below holds on each of them.
//
// The reader gives each element its device, file and mask and each flash
// row its device, file and mask. A run that reads only the files its
// operations need (no read_files) gives each element its data as the
// element of an operation string has it (zpgm_elements.cpp):
//   - the element's data file is its own file when an operation is asked of
//     it or of a row (a .jic, or a .pof of flash pages or of a quad-SPI or
//     NAND flash group) that names the same file or is no CFI flash, or in
//     passive serial; a row's file never stands in for the element's;
//   - without a data file the element holds the blank data of its device.
// A caller whose reader reads every element's file (a window's chain, a
// converter's input) keeps that data; an element whose rows name files of
// their own is laid again from its own file, and its rows' files are laid
// whether or not an operation asks for them yet (the window ticks them
// later). Then, for both:
//   - the children the element's file makes take their rows' masks and
//     names;
//   - a CFI flash row with a file of its own (a flash-memory .pof, or an
//     FPGA's .pof of flash pages of the element's device) lays that file's
//     data on its flash behind the parallel flash loader, beside the
//     element's own image; a file that cannot be laid is refused, never
//     left to the element's data;
//   - any other row with a file of its own (a file that is not the
//     element's) has nowhere to keep its data, whether or not the element's
//     file made its flash, and is refused: dropping it would end a run in a
//     success that never touched the flash. Its file is checked first, as a
//     CFI flash row's is: missing, unreadable, not a programming file or
//     another device's file is refused as such;
//   - operations of an element whose file is a loader's .pof (NAND flash,
//     parallel flash pages, a quad-SPI group), with none asked of its rows,
//     are its flashes' (hand_operations_to_flash).
// An element's PR file that an operation asks for (or any, when every file
// is read) is read as the option pr reads one and becomes the element's PR
// image; one that cannot be is refused with the option's messages.
// A key, fuse or certificate file asked of a device without a secure device
// manager is refused (the reader checked the file at its line).
// An Examine's file is the run's output and is not read. A refusal leaves
// the caller's chain as it was.
#include "pgme_programmer.h"

#include "zpgm_msgs.h"

#include "filepaths.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

bool asked(uint32_t mask)
{
    return mask != 0 && (mask & PGM_OP_EXAMINE) == 0;
}

// Whether two names of a chain description name one file ("boot.jic" and
// "./boot.jic").
bool same_file(const std::string& a, const std::string& b)
{
    return a == b || fio_same_file(a, b);
}

// A refusal's message posted, or dropped on a quiet read; false.
template <class MESSAGE>
bool post_refusal(bool quiet, MESSAGE* message)
{
    if (quiet)
        delete message;
    else
        zpgm_post(message);
    return false;
}

// One element of the chain and how its rows are laid.
struct ELEMENT_ROWS
{
    PGM_CHAIN_ELEMENT& element;
    std::vector<PGM_CHAIN_CHILD> rows;
    std::string data_file;
    std::string own_file;  // the element's own file, as the description names it
    PGMIO_CONFIG_SCHEME scheme;
    size_t position;  // 1 for the first element
    bool every_file;  // rows lay their files whether asked or not
    bool quiet;

    // Whether the row's own file goes on its flash now.
    bool lays(const PGM_CHAIN_CHILD& row) const
    {
        return (every_file || asked(row.operation_mask)) && !row.filename.empty() &&
               !same_file(row.filename, data_file);
    }
    template <class MESSAGE>
    bool refuse(MESSAGE* message) const
    {
        return post_refusal(quiet, message);
    }
};

std::vector<PGM_CHAIN_CHILD> rows_of(const PGM_CHAIN_ELEMENT& element)
{
    std::vector<PGM_CHAIN_CHILD> rows;
    for (unsigned i = 0; i < element.get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        rows.push_back(element.get_child(i));
    return rows;
}

// The file whose data the element takes: its own when an operation asks for
// it, or in passive serial, where a device takes its file with no operation
// (the mode allows none), or when a row asked for names it or is no CFI
// flash (whose data only the element's file can hold: a row's other file is
// refused beside it, never taken in its place).
std::string data_file_of(const PGM_CHAIN_ELEMENT& element, const std::vector<PGM_CHAIN_CHILD>& rows,
                         bool passive_serial)
{
    const std::string& own = element.get_filename();
    if (own.empty())
        return "";
    if (asked(element.get_operation_mask()) || passive_serial)
        return own;
    for (const PGM_CHAIN_CHILD& row : rows)
        if (asked(row.operation_mask) &&
            (same_file(row.filename, own) ||
             (!row.filename.empty() && !PGME_PROGRAMMER::is_cfi_flash_density(row.device))))
            return own;
    return "";
}

bool needs_data(const ELEMENT_ROWS& laid)
{
    if (!laid.data_file.empty() && !laid.every_file)
        return true;
    return std::any_of(laid.rows.begin(), laid.rows.end(), [&](const PGM_CHAIN_CHILD& row) { return laid.lays(row); });
}

void take_row(PGM_CHAIN_ELEMENT& element, unsigned child, const PGM_CHAIN_CHILD& row)
{
    element.set_child_operation_mask(row.operation_mask, child);
    element.set_child_user_display_name(child, row.user_display_name);
}

// The row's file read as an element of its own (its device and children);
// false when it is missing or the reader refuses it, with the reader's own
// message.
bool probe_row_file(const ELEMENT_ROWS& laid, const PGM_CHAIN_CHILD& row, PGM_CHAIN_ELEMENT& probe)
{
    if (!FIO_FILE_SYSTEM::exists(row.filename))
        return laid.refuse(MSG_ZPGM::E::FILE_IO_ERROR(row.filename));
    probe.set_filename(row.filename);
    return PGM_CHAIN_ELEMENT::create_chain_element(&probe, true, nullptr, false, laid.scheme, laid.quiet, false);
}

// Why a flash row's file cannot go on its flash: the file cannot be read, or
// the reader's own message when it cannot make a chain element of it, else
// the devices that do not match.
bool refuse_flash_file(const ELEMENT_ROWS& laid, const PGM_CHAIN_CHILD& row)
{
    PGM_CHAIN_ELEMENT probe(nullptr);
    if (probe_row_file(laid, row, probe))
        return laid.refuse(MSG_ZPGM::E::DEVICE_AND_FILE_MISMATCH(row.device_name, probe.get_device_name()));
    return false;
}

// A row that is no CFI flash's, with a file that is not the element's: the
// file is refused as a CFI flash row's would be when it cannot be read or
// is another device's (neither the row's flash nor the element's device
// with that flash behind it); a file that fits has nowhere to go beside the
// element's own and is refused as such.
bool refuse_row_file(const ELEMENT_ROWS& laid, const PGM_CHAIN_CHILD& row)
{
    PGM_CHAIN_ELEMENT probe(nullptr);
    if (!probe_row_file(laid, row, probe))
        return false;
    const PGM_DEVICE* device = probe.get_device();
    std::string named = probe.get_device_name();
    bool fits = device == row.device;
    if (!fits && device == laid.element.get_device())
    {
        const unsigned flashes = probe.get_n_children(PGM_POF_BLOCK_FLASH);
        for (unsigned i = 0; i < flashes && !fits; ++i)
            fits = probe.get_sec_device(i) == row.device;
        if (!fits && flashes != 0)
            named = probe.get_child(0).device_name;
    }
    if (!fits)
        return laid.refuse(MSG_ZPGM::E::DEVICE_AND_FILE_MISMATCH(row.device_name, named));
    const std::string beside = laid.own_file.empty() ? std::string(" without a file of the device's own")
                                                     : " beside the device's own file " + laid.own_file;
    return laid.refuse(MSG_ZPGM::E::FEATURE_NOT_ENABLED("Programming the flash " + row.device_name +
                                                        " behind device " + std::to_string(laid.position) + " from " +
                                                        row.filename + beside + " in this version of the Programmer"));
}

// The CFI flash rows: one flash each behind the loader, in their order.
// The element's file made those flashes already, or the rows make them.
bool take_cfi_rows(const ELEMENT_ROWS& laid)
{
    PGM_CHAIN_ELEMENT& element = laid.element;
    std::vector<std::string> names;
    for (const PGM_CHAIN_CHILD& row : laid.rows)
        if (PGME_PROGRAMMER::is_cfi_flash_density(row.device))
            names.push_back(row.device_name);
    if (names.empty())
        return true;
    if (!element.has_pfl_child && !element.setup_cfi_child_devices(names, 0, unsigned(names.size())))
        return laid.refuse(MSG_ZPGM::E::INVALID_CFG_DEVICE(names.front()));
    unsigned flash = 0;
    for (const PGM_CHAIN_CHILD& row : laid.rows)
    {
        if (!PGME_PROGRAMMER::is_cfi_flash_density(row.device))
            continue;
        // A flash the element's file made must be the row's density.
        const unsigned child = element.get_n_page_before_flash_index(flash);
        const bool made = child < element.get_n_children(PGM_POF_BLOCK_FLASH);
        if (!made || element.get_sec_device(child) != row.device)
            return laid.refuse(MSG_ZPGM::E::DEVICE_AND_FILE_MISMATCH(
                row.device_name, made ? element.get_child(child).device_name : laid.data_file));
        if (laid.lays(row) && !element.load_child_data(row.filename, false, flash))
            return refuse_flash_file(laid, row);
        take_row(element, child, row);
        ++flash;
    }
    return true;
}

// The other rows meet the children the element's file made, in order and
// by device; a row the file made no child for is added as it stands.
bool take_other_rows(const ELEMENT_ROWS& laid)
{
    PGM_CHAIN_ELEMENT& element = laid.element;
    unsigned child = 0;
    for (const PGM_CHAIN_CHILD& row : laid.rows)
    {
        if (PGME_PROGRAMMER::is_cfi_flash_density(row.device))
            continue;
        const bool made = child < element.get_n_children(PGM_POF_BLOCK_FLASH) &&
                          element.get_sec_device(child) == row.device;
        if (laid.lays(row))
            return refuse_row_file(laid, row);
        if (!made)
        {
            element.setup_child_device(row.device_name, 0, false);
            child = element.get_n_children(PGM_POF_BLOCK_FLASH) - 1;
            element.set_child_filename(child, row.filename);
        }
        take_row(element, child++, row);
    }
    return true;
}

// The element's partial-reconfiguration file, when the run asks for it or
// every file is read, is read as the option pr reads one (zpgm_pr_trace.cpp)
// and kept as the element's PR image: a file that is missing, of another
// kind or that cannot be read is refused with the same messages, before any
// device is touched.
bool take_pr_file(PGM_CHAIN_ELEMENT& element, PGMIO_CONFIG_SCHEME scheme, const PGME_CHAIN_DESCRIPTION_OPTIONS& options)
{
    const std::string file = element.get_pr_filename();
    if (file.empty() || (!options.read_files && element.get_pr_operation_mask() == 0))
        return true;
    if (!FIO_FILE_SYSTEM::exists(file))
        return post_refusal(options.quiet, MSG_ZPGM::E::FILE_IO_ERROR(file));
    std::string extension = "." + FIO_PATH(file).extension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const bool pmsf = extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(94);
    if (!pmsf && extension != FIO_EXTENSION_TYPE_INFO::get_extension_string(91))
        return post_refusal(options.quiet, MSG_ZPGM::E::INVALID_PGM_FILE(file));
    const PGM_DEVICE* device = element.get_device();
    if (pmsf && (device == nullptr || !device->has_feature(PGM_FAMILY_FEATURE::PMSF_PR_FILES)))
        return post_refusal(options.quiet, MSG_ZPGM::E::PR_FILE_EXT_MISMATCH(".pmsf"));
    auto image = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
    image->set_filename(file);
    image->set_operation_mask(0);
    if (!PGM_CHAIN_ELEMENT::create_chain_element(image.get(), true, nullptr, true, scheme, options.quiet, true) ||
        image->is_jtag_disabled())
        return post_refusal(options.quiet, MSG_ZPGM::E::INVALID_PGM_FILE(file));
    element.set_pr_element(image.release());
    return true;
}

// A key, fuse or certificate file an operation asks of an element goes to
// its secure device manager: an element of a device without one would pass
// it over and end the run in a success that programmed no key. Refused as
// the operation string refuses it (the reader checked the file itself).
bool key_file_fits(const PGM_CHAIN_ELEMENT& element, size_t position, bool quiet)
{
    if (element.get_key_filename().empty() || element.get_key_operation_mask() == 0)
        return true;
    const PGM_DEVICE* device = element.get_device();
    if (device != nullptr && device->get_device_info().use_sdm)
        return true;
    return post_refusal(quiet, MSG_ZPGM::E::DEVICE_DOES_NOT_SUPPORT_ZKY(int(position)));
}

// The element's data and its rows laid on it.
bool lay_element(ELEMENT_ROWS& laid)
{
    PGM_CHAIN_ELEMENT& element = laid.element;
    if (needs_data(laid))
    {
        element.set_filename(laid.data_file);
        if (!PGME_PROGRAMMER::lookup_device(&element, laid.scheme,
                                            {.check_fit = true, .allow_bitstream = true, .quiet = laid.quiet}))
            return false;
        if (laid.data_file.empty())
            element.clear_children();
        if (!take_cfi_rows(laid) || !take_other_rows(laid))
            return false;
    }
    else if (laid.data_file.empty() || !laid.every_file)
        return true;
    const bool rows_asked = std::any_of(laid.rows.begin(), laid.rows.end(),
                                        [](const PGM_CHAIN_CHILD& row) { return row.operation_mask != 0; });
    if (!rows_asked && !laid.data_file.empty())
        PGME_PROGRAMMER::hand_operations_to_flash(element, false);
    return true;
}

bool lay_chain(const PGME_CHAIN& chain, PGM_PROGRAMMING_MODE mode, const PGME_CHAIN_DESCRIPTION_OPTIONS& options)
{
    const PGMIO_CONFIG_SCHEME scheme = PGM_CHAIN_ELEMENT::get_bitstream_mode(mode);
    for (size_t i = 0; i < chain.size(); ++i)
    {
        PGM_CHAIN_ELEMENT& element = *chain[i];
        std::vector<PGM_CHAIN_CHILD> rows = rows_of(element);
        std::string data_file = options.read_files ? element.get_filename()
                                                   : data_file_of(element, rows, mode == PGM_PASSIVE_SERIAL);
        ELEMENT_ROWS laid{.element = element,
                          .rows = std::move(rows),
                          .data_file = std::move(data_file),
                          .own_file = element.get_filename(),
                          .scheme = scheme,
                          .position = i + 1,
                          .every_file = options.read_files,
                          .quiet = options.quiet};
        if (!lay_element(laid) || !take_pr_file(element, scheme, options) ||
            !key_file_fits(element, i + 1, options.quiet))
            return false;
    }
    return true;
}

}  // namespace

bool PGME_PROGRAMMER::is_cfi_flash_density(const PGM_DEVICE* device)
{
    return device != nullptr && pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH) &&
           !PGM_CHAIN_ELEMENT::is_qspi_flash_group(device) && !PGM_CHAIN_ELEMENT::is_nand_flash_group(device);
}

bool PGME_PROGRAMMER::read_chain_description(const FIO_PATH& path, PGM_PROGRAMMING_MODE& mode, PGME_CHAIN& chain,
                                             const PGME_CHAIN_DESCRIPTION_OPTIONS& options)
{
    PGM_PROGRAMMING_MODE read_mode = mode;
    PGME_CHAIN read;
    // The reader checks, at their lines, the key and pin-state files the run
    // reads beside the elements' own.
    if (!PGMIO_CDF::read(path, read_mode, read, options.callback, options.read_files, nullptr, options.quiet, true))
        return false;
    // The file's Mode statement decides the run; a mode the run was given
    // that names another would be passed over without a word.
    bool laid = true;
    if (options.given_mode != PGM_MODE_NOT_GIVEN && read_mode != options.given_mode)
    {
        if (!options.quiet)
            zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("mode"));
        laid = false;
    }
    laid = laid && lay_chain(read, read_mode, options);
    if (!laid)
    {
        for (PGM_CHAIN_ELEMENT* element : read)
            delete element;
        return false;
    }
    mode = read_mode;
    chain = std::move(read);
    return true;
}
