// The project to conversion setup: one PGMIO_CCF per output file and
// bitstream index (output path and types, options, the flash loader, the
// partitions of a flash device and what fills them), and the read of a
// hexadecimal raw file.
#include "pfg_util.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_file_assistant_rows.h"
#include "pfg_msgs.h"
#include "pfg_util_rules.h"

#include "pgm_common_export.h"
#include "pgmio_ccf.h"
#include "pgmio_svf.h"

#include <algorithm>
#include <memory>

namespace {

constexpr DWORD ALL = 0xFFFFFFFF;
// Must match the name that get_reserved_partitions gives the boot partition, since the assignment
// step recognises it by comparing the partition id with this text.
const char* const BOOT_INFO = "BOOT_INFO";

// The match is exact and case-sensitive: "auto" is an automatic address, while "Auto" goes on to
// the number conversion like any other text.
bool is_auto(const std::string& address)
{
    return address == "auto";
}

PFG_FILE_TYPE output_type(const PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file)
{
    return PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(output_file->attribute.type));
}

// A secondary file beside the output: its name with its own type's
// extension (a memory map is no .jic).
FIO_PATH renamed(const FIO_PATH& output, const std::string& name, PFG_FILE_TYPE type)
{
    return FIO_PATH(output.full_directory(), name + fio_get_extension_string(PFG_DB::get_fio_ext_enum(type)));
}

}  // namespace

// ------------------------------------------------------------ raw files

bool PFG_UTIL::hex_get_start_address(PGM_COMMON_XML_PFG_RAW_FILE_ID* raw_file_id, const std::string& path,
                                     DWORD& start_address)
{
    // The block addresses come from a full read of the file at path; raw_file_id is tested for
    // null and otherwise plays no part in the result.
    PFG_CHECK(raw_file_id != nullptr, "raw_file_id");
    PFG_CHECK(!path.empty(), "path.length() > 0");
    HEX_FILE record;
    record.path = FIO_PATH(path);
    PGMIO_HEX_READER reader;
    reader = record.path.fullpath();
    start_address = 0;
    const bool read = reader.read_hex_file(false, false);
    // The list is taken over from the reader and the reader's pointer is cleared, which leaves one
    // owner. Without the clearing, two pointers would refer to a list that is deleted at the end
    // of this function.
    const std::unique_ptr<PGMIO_HEX_LIST> list(reader.m_hex_list);
    reader.m_hex_list = nullptr;
    if (read)
    {
        PFG_CHECK(list != nullptr, "hex_list != NULL");
        // The search for a minimum starts at the largest DWORD. Blocks at 0x10000 + 0x20 and 0x0 +
        // 0x400 give 0x10020 and 0x400, so the result is 0x400. A file that reads well but holds
        // no block leaves 0xFFFFFFFF, while a failed read leaves 0.
        start_address = 0xFFFFFFFF;
    }
    // This loop runs after a failed read too, because the reader may have left blocks behind. The
    // unique_ptr frees just the list, so each block and its data array have to be deleted here,
    // the array first because it is reached through the block.
    if (list)
        for (PGMIO_HEX* block : *list)
        {
            if (read)
                start_address = std::min<DWORD>(start_address, block->base_address + block->start_address);
            delete[] block->data;
            delete block;
        }
    return read;
}

// ------------------------------------------------------------ the setup

bool PFG_UTIL::convert_pfg_to_ccf(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file,
                                  unsigned index, PGMIO_CCF** setup)
{
    // The new setup is stored in *setup before any conversion step runs, so a false return still
    // leaves an allocated object there. The caller owns it in both cases and releases it with
    // delete_ccf, which also frees the options allocated here.
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(output_file != nullptr, "output_file");
    PFG_CHECK(setup != nullptr, "ccf");
    auto* options = new PGMIO_FILE_OPTIONS();
    *setup = new PGMIO_CCF(FIO_PATH("dummy"), "", options, 1, 0, false, 10.0, 1.0, false, true);
    // Pages are counted as the bitstreams add them, from page 0.
    (*setup)->set_n_pages(0);
    // The programming mode goes in first, so the output file step works on a setup that already
    // carries the scheme.
    convert_pfg_to_ccf_settings(object, *setup);
    return convert_pfg_to_ccf_output_file(object, output_file, index, *setup);
}

// Counterpart of convert_pfg_to_ccf, which allocates the setup and its options separately. Null is
// accepted and does nothing.
void PFG_UTIL::delete_ccf(PGMIO_CCF* setup)
{
    if (setup == nullptr)
        return;
    // The options pointer has to be fetched while the setup still exists. The unique_ptr then
    // frees the options when the function returns, which is after the setup itself is deleted.
    std::unique_ptr<PGMIO_FILE_OPTIONS> options(setup->get_file_options());
    delete setup;
}

bool PFG_UTIL::convert_pfg_to_ccf_settings(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup)
{
    // A project without a settings element keeps this scheme. The project overload of
    // get_reserved_partitions starts from the same value, so the partition layout and the
    // converted setup agree on the mode.
    PGMIO_CONFIG_SCHEME scheme = PGMIO_AVST_X8;
    if (!object->settings.empty())
        scheme = PFG_FILE_ASSISTANT::map_enum_to_config_mode(PGM_COMMON_XML_ENUM(object->settings[0]->attribute.mode));
    setup->set_passive_prog_mode(scheme);
    return true;
}

// Runs in a fixed order: the directory test, then the content (helper image, flash device or
// bitstream), then the output types and their options. A failure in one stage returns false and
// leaves the setup partly filled, so it should not be used for writing.
bool PFG_UTIL::convert_pfg_to_ccf_output_file(PGM_COMMON_XML_PFG_PFG* object,
                                              PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, unsigned index,
                                              PGMIO_CCF* setup)
{
    const PFG_FILE_TYPE type = output_type(output_file);
    PFG_CHECK(!output_file->attribute.directory.empty(), "Missing output file directory");
    PFG_CHECK(!output_file->attribute.name.empty(), "Missing output file name");
    const FIO_PATH output(output_file->attribute.directory,
                          output_file->attribute.name + fio_get_extension_string(PFG_DB::get_fio_ext_enum(type)));
    // The directory is not created here; a missing one is posted as an error and ends the
    // conversion before anything is added to the setup.
    if (!FIO_FILE_SYSTEM::exists(output.full_directory()))
    {
        pfg_post(MSG_PFG::E::OUTPUT_DIRECTORY_DOES_NOT_EXISTS(output.full_directory()));
        return false;
    }
    bool target = false;
    // The order of these branches decides what an output file is built from. The helper types come
    // first and ignore any ids the output file has; a flash device id then wins over a bitstream
    // id.
    if (type == PFG_HELPER_RBF_FILE_TYPE || type == PFG_HELPER_RBF_CMD_FILE_TYPE)
        target = convert_pfg_to_ccf_helper_image(object, setup, type);
    else if (!output_file->flash_device_id.empty())
    {
        if (PFG_DB::get_require_flash_loader(type))
            convert_pfg_to_ccf_flash_loader(object, setup);
        // One flash device is converted per output file, the first one listed. The index parameter
        // has no effect on this path; it selects among bitstreams below.
        target = convert_pfg_to_ccf_flash_devices(object, setup, output_file->flash_device_id[0]);
    }
    else if (!output_file->bitstream_id.empty())
    {
        // A caller that wants a file for each bitstream calls again with the next index and a new
        // setup. With two bitstream ids the valid values are 0 and 1. No partition is passed,
        // since the bitstream goes straight to the file.
        PFG_CHECK(index < output_file->bitstream_id.size(), "index < bitstream_id.size()");
        target = convert_pfg_to_ccf_bitstreams(object, setup, output_file->bitstream_id[index], nullptr, type);
    }
    else
        PFG_FAIL("Missing target object (bitstream or flash_device) in output file");
    if (!target)
        return false;
    const PFG_PATH_LIST inputs = PFG_FILE_ASSISTANT::get_input_file_path(object);
    // The project's first input file stands for all of them when the output type depends on the
    // kind of input, as it does for raw programming data.
    const FIO_PATH input = inputs.empty() ? FIO_PATH() : inputs[0];
    bool ok = convert_pfg_to_ccf_output_file_type(type, output, input, setup);
    setup->set_output_file(output);
    if (!output_file->file_options.empty() && ok)
        ok = convert_pfg_to_ccf_output_file_options_properties(output_file->file_options[0], type, setup);
    if (!ok)
        return false;
    for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : output_file->secondary_file)
    {
        const PFG_FILE_TYPE secondary_type =
            PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(secondary->attribute.type));
        // An unnamed secondary file gets an empty path. Its type is still switched on below, but
        // no path of its own is stored in the setup. A named one lands in the directory of the
        // main output.
        const FIO_PATH path = secondary->attribute.name.empty() ? FIO_PATH() : renamed(output, secondary->attribute.name, secondary_type);
        if (ok)
            ok = convert_pfg_to_ccf_output_file_type(secondary_type, path, FIO_PATH(), setup);
        if (ok && !secondary->file_options.empty())
            ok = convert_pfg_to_ccf_output_file_options_properties(secondary->file_options[0], secondary_type, setup);
    }
    return ok;
}

// Types are switched on and none is switched off, so calls for the main output and for its
// secondary files add up on the same setup.
bool PFG_UTIL::convert_pfg_to_ccf_output_file_type(PFG_FILE_TYPE type, FIO_PATH output, FIO_PATH input,
                                                   PGMIO_CCF* setup)
{
    PFG_CHECK(setup != nullptr, "ccf");
    PGMIO_FILE_OPTIONS& options = *setup->get_file_options();
    const bool named = !output.fullpath().empty();
    switch (type)
    {
    case PFG_RBF_FILE_TYPE:
    case PFG_PERIPH_RBF_FILE_TYPE:
    case PFG_PRRBF_FILE_TYPE: options.m_rbf_output = true; break;
    case PFG_HEX_FILE_TYPE: options.m_hexout_output = true; break;
    case PFG_TTF_FILE_TYPE: options.m_ttf_output = true; break;
    case PFG_JIC_FILE_TYPE:
    case PFG_PERIPH_JIC_FILE_TYPE: options.m_jic_output = true; break;
    case PFG_POF_FILE_TYPE:
    case PFG_PERIPH_POF_FILE_TYPE: options.m_pof_output = true; break;
    case PFG_RPD_FILE_TYPE:
    case PFG_PERIPH_RPD_FILE_TYPE:
        // The source of the raw data is chosen by the extension of the input: a .sof sets
        // m_rpd_output, and everything else sets m_rpd_from_pof. A secondary file of this type is
        // passed an empty input path and therefore takes the second way.
        if (!input.fullpath().empty() && pfg_extension_of(input) == PFG_EXT_SOF)
            options.m_rpd_output = true;
        else
            options.m_rpd_from_pof = true;
        break;
    case PFG_MAP_FILE_TYPE:
        setup->m_memory_map_file = true;
        if (named)
            setup->set_memory_map_path(output);
        break;
    case PFG_SEC_RPD_FILE_TYPE:
        // Bit swap is off unless the secondary file's options turn it on.
        setup->m_sec_rpd = true;
        setup->m_rpd_normal_bit_order = true;
        if (named)
            setup->set_sec_rpd_path(output);
        break;
    case PFG_JAM_FILE_TYPE: options.m_jam_output = true; break;
    case PFG_JBC_FILE_TYPE: options.m_jbc_output = true; break;
    case PFG_SVF_FILE_TYPE: options.m_svf_output = true; break;
    case PFG_EKP_FILE_TYPE: setup->set_gen_kpf(true, ALL, 0, ALL); break;
    case PFG_HELPER_RBF_FILE_TYPE:
    case PFG_HELPER_RBF_CMD_FILE_TYPE:
        setup->m_helper_image = true;
        if (named)
            setup->set_hlpr_file(output);
        break;
    default: PFG_FAIL("Found unsupported output file type when convert to traditional PGMIO object");
    }
    return true;
}

namespace {

// An output file's start address (s_addr): 0 when not given, else read
// whole, so that a mistyped address is refused rather than written as 0.
template <class NUMBER>
bool read_start_address(const std::string& text, NUMBER& value)
{
    DWORD read = 0;
    if (!text.empty() && !PFG_UTIL::convert_string_to_dword(text, read))
    {
        pfg_post(MSG_PFG::E::SETTINGS_CHECK_ERROR("The output file's start address s_addr='" + text +
                                                  "' is no number (decimal, or hexadecimal after 0x, up to "
                                                  "0xFFFFFFFF)."));
        return false;
    }
    value = NUMBER(read);
    return true;
}

}  // namespace

// Has to follow convert_pfg_to_ccf_output_file_type for the same file, because the bit order set
// there for a secondary raw file is a default that this method replaces. Types without a case
// accept their options element and ignore it.
bool PFG_UTIL::convert_pfg_to_ccf_output_file_options_properties(PGM_COMMON_XML_PFG_FILE_OPTIONS* options,
                                                                 PFG_FILE_TYPE type, PGMIO_CCF* setup)
{
    PFG_CHECK(options != nullptr, "file_options");
    PFG_CHECK(setup != nullptr, "ccf");
    PGMIO_FILE_OPTIONS& file_options = *setup->get_file_options();
    const auto& attribute = options->attribute;
    switch (type)
    {
    case PFG_HEX_FILE_TYPE:
        file_options.m_hexout_count_up = attribute.direction == PGM_COMMON_XML_ENUM_UP;
        return read_start_address(attribute.s_addr, file_options.m_hexout_start_address);
    case PFG_RPD_FILE_TYPE:
    case PFG_PERIPH_RPD_FILE_TYPE:
        // The writer swaps each byte's bits unless told the little-endian
        // order: bit swap turns its default order round.
        setup->m_rpd_little_endian = attribute.bitswap;
        return read_start_address(attribute.s_addr, file_options.m_rpd_start_address);
    case PFG_SEC_RPD_FILE_TYPE:
        // The flag has the opposite sense to the attribute: bitswap on gives
        // m_rpd_normal_bit_order false. The start address is stored in the same field that the
        // main raw file uses, so if both carry options the one converted last determines it.
        setup->m_rpd_normal_bit_order = !attribute.bitswap;
        return read_start_address(attribute.s_addr, file_options.m_rpd_start_address);
    case PFG_SVF_FILE_TYPE:
    {
        // A text that is no frequency would be written as a TCK of 0 Hz.
        if (!attribute.frequency.empty() && PGMIO_SVF::convert_frequency_string_to_uint(attribute.frequency) == 0)
        {
            pfg_post(MSG_PFG::E::SETTINGS_CHECK_ERROR("The TCK frequency \"" + attribute.frequency +
                                                      "\" of the Serial Vector Format file is no frequency "
                                                      "(such as 10MHz or 400KHz)."));
            return false;
        }
        const DWORD mask = PFG_FILE_ASSISTANT::map_enum_to_pgm_op_mask(PGM_COMMON_XML_ENUM(attribute.operation));
        // Bit 1 is tested before bit 2, and program is also the fallback. Mask 3 therefore gives
        // program, mask 6 gives verify with the later (mask & 4) argument true, and mask 0 gives
        // program with it false.
        const int operation = (mask & 1) != 0 ? SVFE_PROGRAM : (mask & 2) != 0 ? SVFE_VERIFY : SVFE_PROGRAM;
        const int voltage = int(PFG_FILE_ASSISTANT::map_enum_to_svfe_voltage_type(PGM_COMMON_XML_ENUM(attribute.voltage)));
        file_options.set_svf_options(0, operation, voltage,
                                     PGMIO_SVF::convert_frequency_string_to_uint(attribute.frequency),
                                     (mask & 4) != 0, false);
        break;
    }
    // The presence of an options element is what counts here; none of its attributes is read.
    case PFG_JIC_FILE_TYPE: setup->m_jic_options = true; break;
    default: break;
    }
    return true;
}

// A project without a flash loader leaves the setup as it is and still returns true. Refusing a
// missing, repeated or unsuitable loader is the task of check_flash_loader.
bool PFG_UTIL::convert_pfg_to_ccf_flash_loader(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup)
{
    PFG_CHECK(!object->flash_devices.empty(), "flash_devices");
    const PGM_COMMON_XML_PFG_FLASH_DEVICES* devices = object->flash_devices[0];
    if (!devices->flash_loader.empty())
        setup->set_hlpr_device(devices->flash_loader[0]->value);
    return true;
}

bool PFG_UTIL::convert_pfg_to_ccf_flash_devices(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                                PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* flash_device_id)
{
    PFG_CHECK(flash_device_id != nullptr, "flash_device_id");
    const std::string& id = flash_device_id->value;
    PGM_COMMON_XML_PFG_FLASH_DEVICE* device = PFG_FILE_ASSISTANT::get_flash_device_element(object, id);
    // An id that matches no flash device adds nothing and is no failure here; check_flash_devices
    // is what reports an unknown id.
    if (device == nullptr)
        return true;
    setup->set_device(device->attribute.type);
    DSET_QNBY_DEV_OPTIONS_INFO options;
    PFG_CHECK(PFG_FILE_ASSISTANT::get_internal_configuration_options(object, options, id), "success");
    setup->set_qnby_dev_options(options);
    const PFG_FILE_TYPE_LIST types = PFG_FILE_ASSISTANT::get_output_file_types(object);
    // The first output type of the project decides how the device name is looked up, by the same
    // rule as in check_flash_devices, so that the check and the conversion resolve a name alike.
    const bool jtag_indirect =
        !types.empty() && (types[0] == PFG_JIC_FILE_TYPE || types[0] == PFG_PERIPH_JIC_FILE_TYPE);
    // Must live as long as record is used: for a custom flash device, record points to the object
    // held here.
    std::unique_ptr<PGM_DEVICE> owned;
    const PGM_DEVICE* record = pfg_configuration_device(object, device->attribute.type, jtag_indirect, owned);
    PFG_CHECK(device->mbr.empty(), "TODO: Not support mbr partition yet");
    PFG_CHECK(!device->partition.empty(), "Missing flash partition");
    PFG_PARTITION_LIST partitions = PFG_FILE_ASSISTANT::get_partition_elements(object, id);
    // For these families every partition whose id begins with "UFM" is left out: "UFM" and "UFM0"
    // match, "CFM0" does not. The erase works on the local list of pointers, and the project keeps
    // its partitions.
    if (record != nullptr &&
        pgm_family_has(record->get_family_type(), PGM_FAMILY_FEATURE::FLASH_FPGA))
        std::erase_if(partitions, [](const PGM_COMMON_XML_PFG_PARTITION* partition) {
            return partition->attribute.id.rfind("UFM", 0) == 0;
        });
    // The list is walked from its end, so the setup receives its entries in reverse: for a list
    // P1, P2, P3 it gets P3 first. Turning the loop round would change the order in which pages
    // and files are added.
    for (auto at = partitions.rbegin(); at != partitions.rend(); ++at)
    {
        bool found = false;
        if (!convert_pfg_to_ccf_assignments(object, setup, *at, found))
            return false;
        // The reserved step is for partitions without an assignment. An assigned one has been
        // dealt with above, and running both would enter its area a second time.
        if (!found && !convert_pfg_to_ccf_reserved_partition(object, setup, *at))
            return false;
    }
    return true;
}

// Sets found to tell "no assignment" from "assigned and converted", as both return true. The
// caller relies on it to decide whether the partition still needs its room reserved.
bool PFG_UTIL::convert_pfg_to_ccf_assignments(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                              PGM_COMMON_XML_PFG_PARTITION* partition, bool& found)
{
    found = false;
    PFG_CHECK(partition != nullptr, "partition");
    PGM_COMMON_XML_PFG_ASSIGNMENT* assignment =
        PFG_FILE_ASSISTANT::get_assignment_element(object, partition->attribute.id);
    if (assignment == nullptr)
        return true;
    found = true;
    if (!assignment->bitstream_id.empty())
    {
        const FIO_PATH input = PFG_FILE_ASSISTANT::get_input_file_path(object, assignment);
        const PGM_DEVICE* device = nullptr;
        std::string device_text;
        std::string error;
        const bool checked = precheck_input_file(input, &device, device_text, error, true);
        // The family is taken from the device recognised in the input file, and it falls back to
        // the generic one when no device was found, so that the page rule below can still be
        // asked.
        const DEV_FAMILY_ENUM family = device != nullptr ? device->get_family_type() : DEV_FAMILY_GENERIC;
        if (partition_has_page(object, partition->attribute.id, family))
            return convert_pfg_to_ccf_bitstreams(object, setup, assignment->bitstream_id[0], partition,
                                                 PFG_INVALID_FILE_TYPE);
        // A partition without a page takes no bitstream. BOOT_INFO records its input file; for
        // other names nothing is added, and the result is that of the input file check.
        if (partition->attribute.id == BOOT_INFO)
            setup->set_boot_info_file(input);
        return checked;
    }
    // An assignment refers to a bitstream or to a raw file. With neither there is nothing to fill
    // the partition, and the conversion cannot go on.
    PFG_CHECK(!assignment->raw_file_id.empty(),
              "Missing input file for partition, no programming file will be generated.");
    return convert_pfg_to_ccf_raw_files(object, setup, assignment->raw_file_id[0], partition);
}

bool PFG_UTIL::convert_pfg_to_ccf_reserved_partition(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                                     PGM_COMMON_XML_PFG_PARTITION* partition)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(setup != nullptr, "ccf");
    PFG_CHECK(partition != nullptr, "partition");
    const auto& attribute = partition->attribute;
    // The factory image is a page of its own; an unassigned BOOT_INFO keeps
    // its room like any reserved partition, so nothing automatic lands in it.
    if (attribute.reserved && attribute.id == "FACTORY_IMAGE")
        return true;
    if (attribute.reserved && attribute.id == "OPTIONS")
    {
        // An automatic address for the option area is passed as 0.
        setup->set_option_area(true, is_auto(attribute.s_addr) ? 0 : convert_string_to_dword(attribute.s_addr));
        return true;
    }
    const DWORD size = attribute.size;
    if (is_auto(attribute.s_addr))
    {
        // An automatic partition without a size claims no room, so nothing is added for it.
        if (size != 0)
            setup->add_partition(ALL, attribute.id, PGMIO_PAGE_ADDRESS_AUTO, 0, 0xFFFFFFFF, size);
        return true;
    }
    DWORD start = convert_string_to_dword(attribute.s_addr);
    if (!is_auto(attribute.e_addr))
    {
        const DWORD end = convert_string_to_dword(attribute.e_addr);
        // Without a size the length has to come from both ends, and 0xFFFFFFFF at either end
        // counts as no usable address. An end of 0xFFFFFFFF would also make end + 1 wrap to 0.
        if (size == 0 && (start == 0xFFFFFFFF || end == 0xFFFFFFFF))
            return true;
        // The end address is inclusive, hence the + 1: 0x20 to 0x3F gives 0x40 - 0x20 = 0x20
        // bytes. A size that is given wins over the range.
        const DWORD taken = size != 0 ? size : end + 1 - start;
        setup->add_partition(ALL, attribute.id, PGMIO_PAGE_ADDRESS_START_END, start == 0xFFFFFFFF ? 0 : start, end,
                             taken);
        return true;
    }
    // With an automatic end the size is the one source of the length, so a partition without it is
    // left out. A start of 0xFFFFFFFF is replaced by 0.
    if (size != 0)
        setup->add_partition(ALL, attribute.id, PGMIO_PAGE_ADDRESS_START, start == 0xFFFFFFFF ? 0 : start, 0xFFFFFFFF,
                             size);
    return true;
}

bool PFG_UTIL::convert_pfg_to_ccf_raw_files(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                            PGM_COMMON_XML_PFG_RAW_FILE_ID* raw_file_id,
                                            PGM_COMMON_XML_PFG_PARTITION* partition)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(setup != nullptr, "ccf");
    PFG_CHECK(raw_file_id != nullptr, "raw_file_id");
    PFG_CHECK(partition != nullptr, "partition");
    PGM_COMMON_XML_PFG_RAW_FILE* raw_file = PFG_FILE_ASSISTANT::get_raw_file_element(object, raw_file_id->value);
    // A raw file id without a matching element is skipped without an error.
    if (raw_file == nullptr)
        return true;
    HEX_FILE record;
    record.path = FIO_PATH(raw_file->value);
    record.normal_bit_order = !raw_file->attribute.bitswap;
    record.partition_name = partition->attribute.id;
    record.auto_address = is_auto(partition->attribute.s_addr);
    // An automatic partition gets offset 0 and is marked by auto_address, which keeps it distinct
    // from a partition placed at address 0 on purpose.
    record.address_offset = record.auto_address ? 0 : convert_string_to_dword(partition->attribute.s_addr);
    const DWORD offset = record.address_offset;
    if (raw_file->attribute.type == PGM_COMMON_XML_ENUM_HEX)
    {
        DWORD start = 0;
        // The file is read once here before it is added, so one that cannot be read stops the
        // conversion at this point. The start address found goes into the debug message; placement
        // depends on the partition's offset.
        if (!hex_get_start_address(raw_file_id, raw_file->value, start))
            return false;
        pfg_common_msg_debug("Read HEX '%s', start_address = 0x%08x, address_offset=0x%08x", raw_file->value.c_str(),
                             start, offset);
        if (setup->add_hex_file(record, ALL, offset))
            return true;
        pfg_common_msg_debug("MSG: Fail to add hex file %s", raw_file->value.c_str());
        return false;
    }
    PFG_CHECK(raw_file->attribute.type == PGM_COMMON_XML_ENUM_RBF, "Unrecogized raw file type");
    if (setup->add_rbf_file(record, ALL, offset))
        return true;
    pfg_common_msg_debug("MSG: Fail to add rbf file %s", raw_file->value.c_str());
    return false;
}
