// The run: the one kind of work the options chose (a soft-CPU flash run,
// the cable list, saving a chain description file, the device run over the
// JTAG chain or the key-provisioning run in its place, or BSDL and
// user-defined device files), then the closing steps.
//
// The hardware utility chainprobe, which lists cables and the devices on a
// cable, is found beside this program and started with an argument
// vector: no shell reads the cable text, whatever it holds.
//
// Unlike the suite's older command line, the results of writing the chain
// description file, of the BSDL and user-defined device imports and of
// writing examined data are checked: a file that was not written fails
// the run with a message naming it.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "filepaths.h"
#include "genutil.h"
#include "settings.h"
#include "threads.h"
#include "tova2_flash_programmer_engine.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// While a soft-CPU flash run lasts, Ctrl-C asks it to stop at its next
// step, which then ends the run cleanly; every other run ends at Ctrl-C as
// programs do. The handler before comes back on every way out.
class SOFT_CPU_INTERRUPT_SCOPE
{
public:
    SOFT_CPU_INTERRUPT_SCOPE() : m_before(std::signal(SIGINT, TOVA2_PROGRAMMER_ENGINE::interrupt)) {}
    ~SOFT_CPU_INTERRUPT_SCOPE()
    {
        if (m_before != SIG_ERR)
            std::signal(SIGINT, m_before);
    }
    SOFT_CPU_INTERRUPT_SCOPE(const SOFT_CPU_INTERRUPT_SCOPE&) = delete;
    SOFT_CPU_INTERRUPT_SCOPE& operator=(const SOFT_CPU_INTERRUPT_SCOPE&) = delete;

private:
    void (*m_before)(int);
};

// A null text for an empty one: the engine keeps its own value then.
const char* text_or_null(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

// The cable as the utility and the messages name it.
std::string cable_text(const VJI_HARDWARE& hardware)
{
    std::string text = hardware.hw_name != nullptr ? hardware.hw_name : "";
    if (hardware.server != nullptr && *hardware.server != '\0')
        text += std::string(" on ") + hardware.server;
    return text + " [" + (hardware.port != nullptr ? hardware.port : "") + "]";
}

// The file is written whole beside its place and then renamed over it, so
// a file that was there is replaced, never left half written; the line
// says so.
void announce_examined_data(const std::string& name, const PGM_CHAIN_ELEMENT& element, const std::string& path)
{
    std::error_code ignored;
    const bool replaces = std::filesystem::is_regular_file(path, ignored);
    std::cout << "Writing examined data from device " << name << " at position " << element.get_position() + 1
              << " to file " << path << (replaces ? ", replacing the file there" : "") << "..." << std::endl;
}

}  // namespace

bool ZPGM_FRAMEWORK::execute()
{
    if (m_chain_unreadable)
        return false;
    if (!m_run_device_flow)
        return closing_steps();
    if (m_ufp)
        return run_soft_cpu_flash() && closing_steps();
    if (m_list_hardware)
        return run_chainprobe({"--listhardware"}) && closing_steps();
    if (m_save_cdf)
        return save_chain_description() && closing_steps();
    if (m_hardware_set)
        return run_devices() && closing_steps();
    if (m_bsdl)
        return import_bsdl() && closing_steps();
    if (m_export_zud || m_import_zud)
        return import_export_zud() && closing_steps();
    zpgm_post(MSG_ZPGM::E::NO_HARDWARE());
    return false;
}

bool ZPGM_FRAMEWORK::run_soft_cpu_flash()
{
    m_tova2_flash_programmer->arguments_parser(
        text_or_null(m_ufp_hw_name), text_or_null(m_ufp_read_filename), text_or_null(m_ufp_override_filename),
        m_ufp_base_address, m_ufp_csr_base_address, m_ufp_erase_start, m_ufp_erase_length, m_ufp_read_start,
        m_ufp_read_length, m_ufp_sidp_address, m_ufp_timestamp, m_ufp_sysid, m_ufp_device_index, m_ufp_instance_id,
        m_ufp_width, m_ufp_bad_argument, m_ufp_kelso, m_ufp_onchip, m_ufp_kelsq, m_ufp_kelsq2, m_ufp_mmu,
        m_ufp_host_mode, m_ufp_erase_all, m_ufp_program, m_ufp_verify, m_ufp_keep_nearby, m_ufp_go, m_ufp_dualdie,
        m_ufp_timestamp_given, m_ufp_sysid_given, m_ufp_accept_bad_sysid, false, m_ufp_debug, m_ufp_quiet, false,
        false);
    // A non-zero status was reported by the engine itself.
    const SOFT_CPU_INTERRUPT_SCOPE interruptible;
    return m_tova2_flash_programmer->execute() == 0;
}

bool ZPGM_FRAMEWORK::run_chainprobe(const std::vector<std::string>& arguments)
{
    // What the utility prints is its own; a utility that could not be
    // started is named, one that failed has said why.
    bool started = false;
    if (zexe_run_utility("chainprobe", arguments, &started))
        return true;
    if (!started)
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(gen_get_module_path() + "/chainprobe"));
    return false;
}

bool ZPGM_FRAMEWORK::save_chain_description()
{
    FIO_PATH path(m_cdf_filename);
    path.extension(FIO_EXTENSION_TYPE(83));
    if (PGME_PROGRAMMER::write_cdf(path, m_mode, m_chain))
        return true;
    zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(path.fullpath()));
    return false;
}

bool ZPGM_FRAMEWORK::run_devices()
{
    const int timeout = cfg_get_int_value("ZPGM_FIND_HW_TIMEOUT_MS", 5000);
    zpgm_msg_debug("execute: vji_find_hardware timeout set to %d ms", timeout);
    VJI_HARDWARE hardware{};
    if (vji_find_hardware(m_hardware_id, &hardware, unsigned(timeout)) != VJI_NO_ERROR)
    {
        zpgm_post(MSG_ZPGM::E::NO_HARDWARE());
        return false;
    }
    const std::string name = hardware.hw_name != nullptr ? hardware.hw_name : "";
    const std::string port = hardware.port != nullptr ? hardware.port : "";
    if (hardware.server == nullptr || *hardware.server == '\0')
        zpgm_post(MSG_ZPGM::I::HW_CABLE(name, port));
    else
        zpgm_post(MSG_ZPGM::I::HW_CABLE_REMOTE(name, hardware.server, port));
    if (m_auto_detect)
        return run_chainprobe({"--cable", cable_text(hardware)});
    // An options file that names a plug-in makes this a key-provisioning
    // run; one that cannot be read fails the run, as nothing it asks for
    // could be done.
    if (!process_bkp_options_file())
        return false;
    if (!m_bkp_option_values[1].empty())
        return process_bkp();
    if (!pre_check_chain() || !examined_data_writable() ||
        !m_programmer->engage(m_mode, &m_chain, false, nullptr))
        return false;
    return write_examined_data();
}

// Examined data is written after the run has reported its outcome, so a
// file that could not be made at all (a missing or read-only folder, a
// folder of that name) is refused before any device is touched, never
// after "Successfully performed operation(s)". So is a name that is no
// regular file (a FIFO, a device, a socket): its write would wait for a
// reader, or send the data elsewhere, after the run reported success.
// Nor may two examines of the run go to one file (the flashes behind two
// loaders both go to flash_examine.pof): the second would replace what
// the first wrote.
bool ZPGM_FRAMEWORK::examined_data_writable() const
{
    bool ok = true;
    // The path and the chain position of each examine's file.
    std::vector<std::pair<std::string, size_t>> taken;
    for (size_t position = 0; position < m_chain.size(); ++position)
    {
        const PGM_CHAIN_ELEMENT* element = m_chain[position];
        const std::string path = examined_data_path(*element);
        if (path.empty())
            continue;
        const auto first = std::find_if(taken.begin(), taken.end(), [&](const auto& t) { return t.first == path; });
        if (first != taken.end())
        {
            zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(
                path + ": the examined data of device " + examined_data_name(*m_chain[first->second]) +
                " at position " + std::to_string(first->second + 1) + " and of device " + examined_data_name(*element) +
                " at position " + std::to_string(position + 1) + " would both go there, the second replacing the first"));
            ok = false;
            continue;
        }
        taken.emplace_back(path, position);
        std::error_code ignored;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        const bool other_kind =
            std::filesystem::exists(path, ignored) && !std::filesystem::is_regular_file(path, ignored);
        // Nor is the board file the run works on, whatever name reaches it.
        const std::string board_file = fio_kept_file_written_by(path);
        if (!board_file.empty())
        {
            zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(path + ": it would be written over " + board_file +
                                                      ", which this run reads"));
            ok = false;
        }
        else if (other_kind || !std::filesystem::is_directory(folder, ignored) || ::access(folder.c_str(), W_OK) != 0)
        {
            zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(path));
            ok = false;
        }
    }
    return ok;
}

bool ZPGM_FRAMEWORK::write_examined_data()
{
    bool ok = true;
    for (PGM_CHAIN_ELEMENT* element : m_chain)
    {
        ZPGM_ASSERT(element != nullptr);
        ok = write_examined_element(element) && ok;
    }
    return ok;
}

// What an element's examine writes: the device's own data, a serial or
// SD flash child's under the element's file name, or the flashes behind a
// loader, which always go to flash_examine.pof in the working folder.
ZPGM_FRAMEWORK::EXAMINED_DATA ZPGM_FRAMEWORK::examined_data_kind(const PGM_CHAIN_ELEMENT& element)
{
    if (element.get_operation_mask() == PGM_OP_EXAMINE)
        return EXAMINED_DATA::DEVICE;
    if (element.get_n_children(7) == 0 || element.get_child_operation_mask(0) != PGM_OP_EXAMINE)
        return EXAMINED_DATA::NONE;
    const PGM_DEVICE* flash = element.get_sec_device(0);
    if (zpgm_is_serial_child_flash(element.get_device(), flash))
        return EXAMINED_DATA::SERIAL_CHILD;
    const DEV_FAMILY_ENUM family = flash != nullptr ? flash->get_family_type() : DEV_FAMILY_INVALID;
    return pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH) ? EXAMINED_DATA::LOADER_FLASHES
                                                                             : EXAMINED_DATA::NONE;
}

// The name an examine's line gives what it read: the device, or the
// flash behind it.
std::string ZPGM_FRAMEWORK::examined_data_name(const PGM_CHAIN_ELEMENT& element)
{
    return examined_data_kind(element) == EXAMINED_DATA::DEVICE ? element.get_device_name()
                                                                 : element.get_child_user_display_name(0);
}

std::string ZPGM_FRAMEWORK::examined_data_path(const PGM_CHAIN_ELEMENT& element)
{
    switch (examined_data_kind(element))
    {
    case EXAMINED_DATA::NONE: return std::string();
    case EXAMINED_DATA::LOADER_FLASHES:
        return FIO_PATH(FIO_FILE_SYSTEM::get_current_directory(), "flash_examine.pof").fullpath();
    default: return FIO_PATH(element.get_filename()).fullpath();
    }
}

bool ZPGM_FRAMEWORK::write_examined_element(PGM_CHAIN_ELEMENT* element)
{
    const EXAMINED_DATA kind = examined_data_kind(*element);
    if (kind == EXAMINED_DATA::LOADER_FLASHES)
        return write_parallel_flash_data(element);
    if ((element->get_key_operation_mask() & PGM_OP_EXAMINE) != 0)
    {
        // Key and fuse files are never examined in this version (their
        // operation strings are refused), so none can arrive here.
        ZPGM_INTERNAL_ERROR("Invalid examine output file type");
    }
    if (kind == EXAMINED_DATA::NONE)
        return true;
    const std::string name = examined_data_name(*element);
    const std::string path = examined_data_path(*element);
    // The examining family puts what it read into the element's data; an
    // element without data read nothing, and no file is made up for it.
    if (element->get_bitfield() == nullptr)
    {
        zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(path));
        return false;
    }
    announce_examined_data(name, *element, path);
    if (element->write_pof(false, "", false))
        return true;
    zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(path));
    return false;
}

// What the loader read from the parallel flashes (a flash section per flash)
// goes to flash_examine.pof in the working folder, named after the first
// flash child.
bool ZPGM_FRAMEWORK::write_parallel_flash_data(PGM_CHAIN_ELEMENT* element)
{
    const std::string path = examined_data_path(*element);
    // Parallel flashes: those the examine read, over what the element's file
    // gives the others. A quad-SPI group's or a NAND flash's examine
    // replaced the data whole.
    if (!element->has_qpfl_child && !element->has_npfl_child)
    {
        std::unique_ptr<PGMIO_BITFIELD> image;
        if (element->get_bitfield() != nullptr)
            image = std::make_unique<PGMIO_BITFIELD>(*element->get_bitfield());
        if (!element->merge_cfi_bitfield())
        {
            zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(path));
            return false;
        }
        element->merge_flash_mapping(image.get(), 0);
    }
    if (element->get_bitfield() == nullptr || element->get_bitfield()->find_section(PGM_POF_BLOCK_FLASH) == nullptr)
    {
        zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(path));
        return false;
    }
    // The loader's flashes always go to flash_examine.pof; a name the user
    // gave is said not to be used rather than passed over.
    const std::string given = element->get_filename();
    if (!given.empty() && FIO_PATH(given).fullpath() != path)
        zpgm_post(MSG_ZPGM::I::EXAMINE_FILE_NAME_NOT_USED(given, path));
    element->set_filename(path);
    announce_examined_data(examined_data_name(*element), *element, path);
    if (element->write_pof(false, "", true))
        return true;
    zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE(path));
    return false;
}

// The listed processor fuses, then the plug-in tester when asked. For the
// tester an options file that cannot be read fails the run: the test the
// user asked for did not happen. Without it the file is not read again: a
// plug-in run has used it already (and its plug-in may have wiped it).
bool ZPGM_FRAMEWORK::closing_steps()
{
    if (!program_fuse_elements())
        return false;
    return !m_bkp_test || (process_bkp_options_file() && process_bkp_tester());
}
