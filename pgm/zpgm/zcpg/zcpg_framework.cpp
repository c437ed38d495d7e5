// The framework object's slots and the run of zentrel_cpf: execute picks
// the run and dispatches on the output type. The runs and outputs this
// version does not write (the programmer object files of other devices)
// end with an error naming what is not part of this version.
#include "zcpg_framework.h"

#include "zpgm_msgs.h"

#include "cpfcore_vector_files.h"
#include "cpfcore_written_files.h"

#include "bitasm.h"
#include "genutil.h"
#include "pgmio_pr_interface.h"
#include "settings.h"
#include "usagereport.h"

#include <algorithm>
#include <optional>

namespace {

// Runs one conversion from the state that the option handlers and file words left in the framework
// object. execute tries the runs from the most self-contained to the most general: option file,
// overwrite check, partial reconfiguration and update runs, and last the input check, key check
// and output dispatch. check_input_file must come before dispatch_output, which reads the
// m_input_type it sets. Key storage is shared state as well: apply_key_storage notes that an
// element took it, and execute reads that note once the output routine is back.
const char* const USAGES[] = {
    "-c [options] <input_file> <output_file> --- to convert file",
    "-w <option_filename> --- to create option file for configuration device",
    "-p <input_msf_file> <input_sof_file> <output_pmsf_file> -- to generate the pmsf file for partial reconfiguration",
    "-e -k <keyfile>:<key_id>[:<key_id>] <input_sof_file> <output_ekp_file> --- to generate an encryption key "
    "programming file",
    nullptr,
};

}  // namespace

// The result is false on every call, so a caller can post the message and end its run in one
// return statement. The list in the text is fixed and has to be kept in step with what execute and
// dispatch_output can run.
bool ZCPG_FRAMEWORK::not_in_this_version(const std::string& run)
{
    zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED(
        run + " (this version writes raw binary, raw programming data, tabular text, hexadecimal, key-programming, "
              "mask settings and partial-masked SRAM object files, partial programming bitstreams, sensitivity map "
              "headers, HPS I/O and EBIN files, SRAM object files with a boot loader or firmware, SVF and "
              "STAPL files, programmer object and JTAG indirect configuration files of serial configuration devices "
              "and programmer object files of Marrel2 and Tallow configuration devices, flash CPLDs and flash FPGAs "
              "(compressed and encrypted too), "
              "conversions through a conversion setup file, option files and memory-content updates, and shows file "
              "information)"));
    return false;
}

std::string zcpg_lower_extension(const FIO_PATH& path)
{
    // The dot is put in front because the catalogue's extension strings carry one: "A.SOF" gives
    // ".sof", and an empty extension gives "." alone.
    return "." + stl_tolower(path.extension());
}

ZCPG_FRAMEWORK& ZCPG_FRAMEWORK::instance()
{
    // Built on the first call; the constructor is private, so this is the one place that makes the
    // object.
    static ZCPG_FRAMEWORK framework;
    return framework;
}

ZCPG_FRAMEWORK::~ZCPG_FRAMEWORK() = default;

const char* const* ZCPG_FRAMEWORK::get_usages() const
{
    // The array has no count beside it; its closing nullptr marks the end and must stay last.
    return USAGES;
}

void ZCPG_FRAMEWORK::set_tcl_mode(bool)
{
    // The report does not return, so a call here ends the run; allows_tcl and is_tcl_mode answer
    // false to match.
    ZCPG_INTERNAL_ERROR("TCL not support for ZCPG");
}

void ZCPG_FRAMEWORK::set_grunt_mode(bool)
{
    ZCPG_INTERNAL_ERROR("grunt mode not supported for ZCPG");
}

bool ZCPG_FRAMEWORK::initialize_hearsay()
{
    return hsy2_cpf_call_init_data();
}

bool ZCPG_FRAMEWORK::cleanup_hearsay()
{
    return hsy2_cpf_call_send_data();
}

bool ZCPG_FRAMEWORK::execute()
{
    // Taken before the overwrite check, because here the option file is what gets written, while
    // refuse_output_over_inputs counts it among the inputs.
    if (m_output_type == ZCPG_OUT_OPTION_FILE)
    {
        if (m_option_file.filename().empty())
        {
            zpgm_post(MSG_ZPGM::E::OPTION_FILE_MISSING());
            return false;
        }
        return create_option_file();
    }
    // The memory-content updater may replace its input in place, staged.
    if (!m_update_file && !m_update_emb && !refuse_output_over_inputs())
        return false;
    // The partial-reconfiguration runs return from here on their flags alone, so neither the
    // accepted-input mask nor m_input_type plays a part in them.
    if (m_gen_pmsf)
    {
        zpgm_msg_debug("About to Generate *%s* From *%s* and *%s*", m_output_file.fullpath().c_str(),
                       m_input_file.fullpath().c_str(), m_msf_file.fullpath().c_str());
        return create_pmsf_file();
    }
    if (m_merge_msf || m_merge_pmsf)
        return merge_pr_files();
    if (m_verify_invariance)
    {
        zpgm_msg_debug("About to verify invariance of *%s* from *%s* and *%s*", m_pr_sof_file.fullpath().c_str(),
                       m_input_file.fullpath().c_str(), m_msf_file.fullpath().c_str());
        return verify_invariance();
    }
    if (m_gen_ppb)
    {
        zpgm_msg_debug("About to Generate *%s* From *%s* and *%s*", m_output_file.fullpath().c_str(),
                       m_input_file.fullpath().c_str(), m_psm_file.fullpath().c_str());
        return create_ppb_file();
    }
    if (m_update_file || m_update_emb)
        return m_updater.update_file();
    // Sets m_input_type, by which dispatch_output tells a partial-masked input from the others.
    if (!check_input_file())
        return false;
    if (m_key_programming && !key_precheck())
        return false;
    // The result is held back so that the key notice can follow a failed output as well as a good
    // one. The notice appears when a non-volatile key was asked for but no element took the key
    // storage.
    const bool done = dispatch_output();
    if (m_non_volatile_key_given && !m_key_storage_applied)
        zpgm_post(MSG_ZPGM::I::DESIGN_SECURITY_KEY());
    return done;
}

// The output is compared with every file the command line names for the
// run to read, by identity: a link to an input is that input.
bool ZCPG_FRAMEWORK::refuse_output_over_inputs() const
{
    // Starts from a copy, as the method is const and the list grows below. The files of a chain
    // description are covered only if m_read_by_input was filled before execute.
    std::vector<std::string> inputs = m_read_by_input;
    for (const FIO_PATH* path : {&m_input_file, &m_option_file, &m_key_file_1, &m_key_file_2, &m_msf_file,
                                 &m_pr_sof_file, &m_psm_file, &m_zlk_input, &m_ekp_input})
        inputs.push_back(path->fullpath());
    for (const FIO_PATH& merged : m_merge_in_file)
        inputs.push_back(merged.fullpath());
    for (const auto& [index, file] : m_fw_sources)
        inputs.push_back(file);
    inputs.push_back(m_bootloader_file);
    std::string refused;
    const std::string refusal = cpfcore_overwrite_refusal(written_files(), inputs, "the run", refused);
    // An empty refusal means no clash and gives true; otherwise cpfcore_refuse gets the file and
    // the text, and its result ends the run.
    return refusal.empty() || cpfcore_refuse(refused, refusal);
}

// Any further file a run writes beside its output has to be added here, or the overwrite check
// will not see it.
std::vector<std::string> ZCPG_FRAMEWORK::written_files() const
{
    std::vector<std::string> written = {m_output_file.fullpath()};
    if (m_generate_zlk && !std::string(m_zlk_output).empty())
        written.push_back(m_zlk_output.fullpath());
    if (m_create_ekp)
    {
        // Setting the extension changes the path in place, hence the copy: for "out/a.rbf" the
        // list gains "out/a.ekp" and m_output_file stays as it is.
        FIO_PATH beside = m_output_file;
        beside.extension("ekp");
        written.push_back(beside.fullpath());
    }
    return written;
}

void ZCPG_FRAMEWORK::apply_key_storage(PGM_CHAIN_ELEMENT* element)
{
    element->set_volatile_key(m_volatile_key);
    // Tells execute that the setting reached an element, which suppresses its key notice.
    m_key_storage_applied = true;
}

bool ZCPG_FRAMEWORK::dispatch_output()
{
    switch (m_output_type)
    {
    case ZCPG_OUT_TTF:
    case ZCPG_OUT_RBF:
    case ZCPG_OUT_RBF_VARIANT:
    case ZCPG_OUT_RPD:
        return m_input_type == ZCPG_IN_PMSF ? create_pr_ttf_rbf_file() : create_ttf_rbf_file();
    case ZCPG_OUT_HEXOUT: return create_hexout_file();
    case ZCPG_OUT_EKP: return create_ekp_file();
    case ZCPG_OUT_INFO: return show_file_info();
    case ZCPG_OUT_SMH: return create_smh_file();
    case ZCPG_OUT_HIOF: return create_hiof_file();
    case ZCPG_OUT_EBIN: return create_ebin_file();
    // A partial-masked output gets here only for embedding; with m_gen_pmsf set, execute has
    // already gone to create_pmsf_file.
    case ZCPG_OUT_PMSF:
    case ZCPG_OUT_SOF: return create_rbf_sof_file();
    case ZCPG_OUT_SVF: return create_svf_file();
    case ZCPG_OUT_JAM:
    case ZCPG_OUT_JBC:
    case ZCPG_OUT_ISC: return create_jam_file();
    case ZCPG_OUT_POF:
    case ZCPG_OUT_JIC: return create_pof_file();
    case ZCPG_OUT_COF: return create_cof_out_file();
    // ZCPG_OUT_NONE, the default of the state, lands here, as does any type without a case of its
    // own.
    default:
        // No creation routine writes this output: a run that wrote nothing
        // is no success.
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(), "no conversion writes this kind of output"));
        return false;
    }
}

bool ZCPG_FRAMEWORK::create_pmsf_file()
{
    return PGMIO_PR_INTERFACE::pgmio_pr_generate_pmsf(m_msf_file, m_input_file, m_output_file);
}

bool ZCPG_FRAMEWORK::merge_pr_files()
{
    ZCPG_ASSERT(m_merge_msf || m_merge_pmsf);
    // The merge is handed a bare pointer and this count, so m_merge_in_file must hold at least
    // that many paths.
    ZCPG_ASSERT(m_n_merge_in_file >= 2);
    if (m_output_file.filename().empty())
    {
        zpgm_post(MSG_ZPGM::E::ARG_NUMBER_FILE_MISMATCH(m_n_merge_in_file));
        return false;
    }
    return PGMIO_PR_INTERFACE::merge_pr_files(m_merge_in_file.data(), m_output_file,
                                              m_merge_msf ? zcpg_ext::MSF : zcpg_ext::PMSF, m_n_merge_in_file);
}

bool ZCPG_FRAMEWORK::verify_invariance()
{
    // All three arguments are of type FIO_PATH, so a swapped order would still compile: mask file,
    // base design, then the design under test.
    const bool kept = PGMIO_PR_INTERFACE::pgmio_pr_verify_invariance(m_msf_file, m_input_file, m_pr_sof_file);
    if (kept)
        zpgm_post(MSG_ZPGM::I::INVARIANCE_CHECK_PASSED());
    else
        zpgm_post(MSG_ZPGM::E::INVARIANCE_CHECK_FAILED());
    return kept;
}

// Works in up to two steps, with source naming the file the next step reads. With both a boot
// loader and firmware, the input goes into the staged file and that file into the output; with one
// of them, the input goes straight to the output.
bool ZCPG_FRAMEWORK::create_rbf_sof_file()
{
    if (m_bootloader_file.empty() && !m_convert)
    {
        // Nothing to embed would leave nothing written: say so instead of
        // passing for done.
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(),
                                             "neither a boot loader nor firmware to embed was given"));
        return false;
    }
    // A boot loader that cannot be read is named with the cause before
    // anything is written (the hex reader names a file too large itself).
    if (!m_bootloader_file.empty())
    {
        const std::string loader = FIO_PATH(m_bootloader_file).fullpath();
        uint64_t size = 0;
        FIO_READ_ERROR refused;
        if (!fio_check_input_file(loader, size, refused))
        {
            post_unreadable("The boot loader", loader, refused);
            return false;
        }
    }
    // With firmware to follow, the boot loader's step writes a file of its
    // own beside the output, which the firmware step reads: a failed
    // firmware step leaves the output (or an input of its name) as it was.
    std::optional<FIO_REPLACING_FILE> staged;
    if (m_convert)
        staged.emplace(m_output_file.fullpath());
    // An empty path from hand_over means no staged file could be had; it is reported below, where
    // the boot loader's step would need it.
    const std::string boot_output = staged ? staged->hand_over() : m_output_file.fullpath();
    std::string source = m_input_file.fullpath();
    if (!m_bootloader_file.empty())
    {
        const std::string error =
            boot_output.empty() ? "Can't write file " + m_output_file.fullpath()
                                : BITASM_MGR::embedded_bootloader_into_sof(source, boot_output, m_bootloader_file);
        if (!error.empty())
        {
            zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(), error));
            return false;
        }
        // The firmware must go into the file that already holds the boot loader, not into the
        // original input.
        source = boot_output;
    }
    return !m_convert || embed_firmware(source);
}

bool ZCPG_FRAMEWORK::embed_firmware(const std::string& source)
{
    if (m_fw_sources.size() > 1)
        ZCPG_INTERNAL_ERROR("To embed RBF into SOF, only one firmware source can be specified");
    std::string firmware;
    if (!m_fw_sources.empty())
    {
        const auto& [index, file] = *m_fw_sources.begin();
        // The index is unsigned, so -1 arrives as 0xFFFFFFFF.
        if (index != 0 && index != 0xFFFFFFFF)
            ZCPG_INTERNAL_ERROR("To embed RBF into SOF, firmware source can only specified for device index 0 or -1");
        firmware = file;
    }
    const int threads = cfg_get_int_value("BITASM_THREAD_COUNT", 0);
    const bool unswizzle = cfg_is_on("BITASM_UNSWIZZLE_DATA", false);
    const bool swizzle = cfg_is_on("BITASM_SWIZZLE_DATA", true);
    std::vector<BITASM_MSG> messages;
    // Swizzle goes before unswizzle here, the reverse of the order they are read in, and both are
    // bool. A negative thread count is raised to 0 first, since -1 cast to unsigned would ask for
    // 4294967295 threads.
    const bool result = BITASM_MGR::embedded_rbf_into_sof(source, m_output_file.fullpath(), firmware, swizzle,
                                                          unswizzle, unsigned(std::max(threads, 0)), messages);
    // The assembler's refusal is the run's error and names the output.
    for (const BITASM_MSG& message : messages)
    {
        if (message.kind == BITASM_MSG_INFO)
            zpgm_post(MSG_ZPGM::I::BITASM_INFO_MSG(message.text));
        else if (message.kind == BITASM_MSG_WARNING)
            zpgm_post(MSG_ZPGM::W::BITASM_WARNING_MSG(message.text));
        else
            zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(), message.text));
    }
    // Success is the assembler's own result; the kinds of the messages posted above do not change
    // it.
    return result;
}
