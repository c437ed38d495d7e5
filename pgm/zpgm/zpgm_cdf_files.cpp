// The programming files a chain description file names. The reader gives
// each element its device, file and mask and each flash row its device,
// file and mask; the run needs the data of those files in the shape an
// operation string's element has (zpgm_elements.cpp):
//   - the element's data file is its own file when an operation is asked of
//     it or of a row that names the same file (a .jic, or a .pof of flash
//     pages or of a quad-SPI or NAND flash group), else the file of the
//     first row asked for that is no CFI flash;
//   - the children that file makes take their rows' masks and names;
//   - a CFI flash row with a file of its own (a flash-memory .pof, or an
//     FPGA's .pof of flash pages of the element's device) lays that file's
//     data on its flash behind the parallel flash loader, beside the
//     element's own image (the loader design the run configures first);
//   - any other row with a file of its own has nowhere to keep its data, and
//     is refused: dropping it would end the run in a success that never
//     touched the flash;
//   - operations of an element whose file is a loader's .pof (NAND flash,
//     parallel flash pages, a quad-SPI group), with none asked of its rows,
//     are its flashes', as those of its operation string would be.
// An Examine's file is the run's output and is not read.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include <algorithm>
#include <vector>

namespace {

bool asked(uint32_t mask)
{
    return mask != 0 && (mask & PGM_OP_EXAMINE) == 0;
}

// A density of the CFI flashes behind a parallel flash loader.
bool is_cfi_density(const PGM_DEVICE* device)
{
    return device != nullptr && pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH) &&
           !PGM_CHAIN_ELEMENT::is_qspi_flash_group(device) && !PGM_CHAIN_ELEMENT::is_nand_flash_group(device);
}

std::vector<PGM_CHAIN_CHILD> rows_of(const PGM_CHAIN_ELEMENT& element)
{
    std::vector<PGM_CHAIN_CHILD> rows;
    for (unsigned i = 0; i < element.get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        rows.push_back(element.get_child(i));
    return rows;
}

// The file whose data the element takes: its own when an operation asks for
// it, or in passive serial, where a device takes its file with no operation
// (the mode allows none); else a flash row's that is not a CFI flash's.
std::string data_file_of(const PGM_CHAIN_ELEMENT& element, const std::vector<PGM_CHAIN_CHILD>& rows,
                         bool passive_serial)
{
    const std::string& own = element.get_filename();
    if (own.empty())
        return "";
    if (asked(element.get_operation_mask()) || passive_serial)
        return own;
    for (const PGM_CHAIN_CHILD& row : rows)
        if (asked(row.operation_mask) && row.filename == own)
            return own;
    for (const PGM_CHAIN_CHILD& row : rows)
        if (asked(row.operation_mask) && !row.filename.empty() && !is_cfi_density(row.device))
            return row.filename;
    return "";
}

bool needs_data(const std::string& data_file, const std::vector<PGM_CHAIN_CHILD>& rows)
{
    if (!data_file.empty())
        return true;
    for (const PGM_CHAIN_CHILD& row : rows)
        if (asked(row.operation_mask) && !row.filename.empty())
            return true;
    return false;
}

void take_row(PGM_CHAIN_ELEMENT& element, unsigned child, const PGM_CHAIN_CHILD& row)
{
    element.set_child_operation_mask(row.operation_mask, child);
    element.set_child_user_display_name(child, row.user_display_name);
}

// Why a flash row's file cannot go on its flash: the reader's own message
// when it cannot be read, else the devices that do not match.
bool refuse_flash_file(const PGM_CHAIN_CHILD& row, PGMIO_CONFIG_SCHEME scheme)
{
    if (!FIO_FILE_SYSTEM::exists(row.filename))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(row.filename));
        return false;
    }
    PGM_CHAIN_ELEMENT probe(nullptr);
    probe.set_filename(row.filename);
    if (PGME_PROGRAMMER::lookup_device(&probe, scheme))
        zpgm_post(MSG_ZPGM::E::DEVICE_AND_FILE_MISMATCH(row.device_name, probe.get_device_name()));
    return false;
}

// The CFI flash rows: one flash each behind the loader, in their order.
// The element's file made those flashes already, or the rows make them.
bool take_cfi_rows(PGM_CHAIN_ELEMENT& element, const std::vector<PGM_CHAIN_CHILD>& rows,
                   const std::string& data_file, PGMIO_CONFIG_SCHEME scheme)
{
    std::vector<std::string> names;
    for (const PGM_CHAIN_CHILD& row : rows)
        if (is_cfi_density(row.device))
            names.push_back(row.device_name);
    if (names.empty())
        return true;
    if (!element.has_pfl_child && !element.setup_cfi_child_devices(names, 0, unsigned(names.size())))
    {
        zpgm_post(MSG_ZPGM::E::INVALID_CFG_DEVICE(names.front()));
        return false;
    }
    unsigned flash = 0;
    for (const PGM_CHAIN_CHILD& row : rows)
    {
        if (!is_cfi_density(row.device))
            continue;
        // A flash the element's file made must be the row's density.
        const unsigned child = element.get_n_page_before_flash_index(flash);
        const bool made = child < element.get_n_children(PGM_POF_BLOCK_FLASH);
        if (!made || element.get_sec_device(child) != row.device)
        {
            zpgm_post(MSG_ZPGM::E::DEVICE_AND_FILE_MISMATCH(
                row.device_name, made ? element.get_child(child).device_name : data_file));
            return false;
        }
        if (asked(row.operation_mask) && !row.filename.empty() && row.filename != data_file &&
            !element.load_child_data(row.filename, false, flash))
            return refuse_flash_file(row, scheme);
        take_row(element, child, row);
        ++flash;
    }
    return true;
}

// The other rows meet the children the element's file made, in order and
// by device; a row the file made no child for is added as it stands.
bool take_other_rows(PGM_CHAIN_ELEMENT& element, const std::vector<PGM_CHAIN_CHILD>& rows,
                     const std::string& data_file, size_t position)
{
    unsigned child = 0;
    for (const PGM_CHAIN_CHILD& row : rows)
    {
        if (is_cfi_density(row.device))
            continue;
        const bool made = child < element.get_n_children(PGM_POF_BLOCK_FLASH) &&
                          element.get_sec_device(child) == row.device;
        if (!made && asked(row.operation_mask) && !row.filename.empty() && row.filename != data_file)
        {
            zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED(
                "Programming the flash " + row.device_name + " behind device " + std::to_string(position) +
                " from " + row.filename + " beside the device's own file " + data_file +
                " in this version of the Programmer"));
            return false;
        }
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

}  // namespace

bool ZPGM_FRAMEWORK::read_cdf_programming_files()
{
    const PGMIO_CONFIG_SCHEME scheme = PGM_CHAIN_ELEMENT::get_bitstream_mode(m_mode);
    for (size_t i = 0; i < m_chain.size(); ++i)
    {
        PGM_CHAIN_ELEMENT& element = *m_chain[i];
        const std::vector<PGM_CHAIN_CHILD> rows = rows_of(element);
        const std::string data_file = data_file_of(element, rows, m_mode == PGM_PASSIVE_SERIAL);
        if (!needs_data(data_file, rows))
            continue;
        // Without a file of its own the element holds blank data of its
        // device, on which its flash rows lay theirs.
        element.set_filename(data_file);
        if (!PGME_PROGRAMMER::lookup_device(&element, scheme, PGME_LOOKUP_FITTING_FILE))
            return false;
        if (data_file.empty())
            element.clear_children();
        if (!take_cfi_rows(element, rows, data_file, scheme) || !take_other_rows(element, rows, data_file, i + 1))
            return false;
        // Operations on a loader's .pof and none on its rows are the
        // flashes', as on the command line.
        const bool rows_asked = std::any_of(rows.begin(), rows.end(),
                                            [](const PGM_CHAIN_CHILD& row) { return row.operation_mask != 0; });
        if (!rows_asked && !data_file.empty())
            PGME_PROGRAMMER::hand_operations_to_flash(element, false);
    }
    return true;
}
