// Output-file generation: each output of a project, once per bitstream
// index, through its conversion setup and the programming-data writers.
//
// Where the generator's contract leaves cases open this unit is strict: an
// output fails when any of its indexes fails (each index is still made),
// and a failed output leaves no file it wrote behind; the chain outputs
// (STAPL, byte-code STAPL, SVF) take the one input file whatever the
// number of outputs, free the elements they make, and refuse an empty
// chain, a SOF output over several inputs, a fuse or key input (which
// the chain writers cannot program, with or without device) and an input
// to be encrypted or signed now (which they would write in the clear)
// with GENERIC_ERROR instead of an internal error. The secondary raw
// programming data file of a flash output is written here from the flash
// data of the output just written, so it holds exactly what the output
// programs.
#include "pfg_util.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_file_assistant_rows.h"
#include "pfg_msgs.h"
#include "pfg_util_quenby.h"
#include "pfg_util_rules.h"

#include "cpfcore_vector_files.h"
#include "cpfcore_written_files.h"

#include "bitasm.h"
#include "genutil.h"
#include "gen_crc.h"
#include "pgm_common_export.h"
#include "pgmio_ccf.h"
#include "pgme_programmer.h"
#include "pgmio_cmd_ln_interface.h"
#include "pgmio_files.h"
#include "pgmio_pr_interface.h"
#include "pgmio_scan_plan.h"
#include "pgmio_svf.h"
#include "pgm_loader_match.h"
#include "progdata_util.h"

#include <sys/stat.h>

#include <memory>

namespace {

struct CCF_DELETER
{
    void operator()(PGMIO_CCF* setup) const { PFG_UTIL::delete_ccf(setup); }
};
using CCF_PTR = std::unique_ptr<PGMIO_CCF, CCF_DELETER>;

PFG_FILE_TYPE type_of(const PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file)
{
    return PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(output_file->attribute.type));
}

FIO_PATH output_path(const PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file)
{
    return FIO_PATH(output_file->attribute.directory,
                    output_file->attribute.name + fio_get_extension_string(PFG_DB::get_fio_ext_enum(type_of(output_file))));
}

bool generic_error(const FIO_PATH& output, const std::string& reason)
{
    pfg_post(MSG_PFG::E::GENERIC_ERROR(output.fullpath(), reason));
    return false;
}

bool is_conversion_type(PFG_FILE_TYPE type)
{
    switch (type)
    {
    case PFG_RBF_FILE_TYPE:
    case PFG_HEX_FILE_TYPE:
    case PFG_TTF_FILE_TYPE:
    case PFG_JIC_FILE_TYPE:
    case PFG_POF_FILE_TYPE:
    case PFG_RPD_FILE_TYPE:
    case PFG_PERIPH_RBF_FILE_TYPE:
    case PFG_PERIPH_JIC_FILE_TYPE:
    case PFG_PERIPH_POF_FILE_TYPE:
    case PFG_PERIPH_RPD_FILE_TYPE:
    case PFG_HELPER_RBF_FILE_TYPE:
    case PFG_HELPER_RBF_CMD_FILE_TYPE: return true;
    default: return false;
    }
}

bool is_pr_type(PFG_FILE_TYPE type)
{
    return type == PFG_PMSF_FILE_TYPE || type == PFG_MERGED_MSF_FILE_TYPE || type == PFG_MERGED_PMSF_FILE_TYPE ||
           type == PFG_PRRBF_FILE_TYPE;
}

// The files one output writes, as they stood before it ran, so a failed
// output removes what it wrote and leaves an older file it did not touch.
class OUTPUT_FILES
{
public:
    void watch(const FIO_PATH& path)
    {
        const std::string file = path.fullpath();
        for (const WATCHED& watched : m_files)
            if (watched.path == file)
                return;
        struct stat before;
        const bool existed = ::stat(file.c_str(), &before) == 0;
        m_files.push_back({file, existed, existed ? before.st_mtim : timespec{}, existed ? before.st_ino : 0});
    }
    void remove_written() const
    {
        for (const WATCHED& watched : m_files)
        {
            struct stat now;
            if (::stat(watched.path.c_str(), &now) != 0)
                continue;
            const bool same = watched.existed && now.st_ino == watched.inode &&
                              now.st_mtim.tv_sec == watched.mtime.tv_sec && now.st_mtim.tv_nsec == watched.mtime.tv_nsec;
            if (!same)
                FIO_FILE_SYSTEM::remove(watched.path);
        }
    }

private:
    struct WATCHED
    {
        std::string path;
        bool existed;
        timespec mtime;
        ino_t inode;
    };
    std::vector<WATCHED> m_files;
};

// The secondary raw programming data file's path: the one the project names,
// else the output's with the .rpd extension.
FIO_PATH secondary_rpd_path(const PGMIO_CCF& setup)
{
    FIO_PATH path = setup.get_sec_rpd_path();
    if (path.fullpath().empty())
    {
        path = setup.get_output_file();
        path.extension("rpd");
    }
    return path;
}

void watch_setup_files(OUTPUT_FILES& files, const PGMIO_CCF& setup)
{
    files.watch(setup.get_output_file());
    if (setup.m_memory_map_file)
    {
        FIO_PATH map = setup.get_memory_map_path();
        if (map.fullpath().empty())
        {
            map = setup.get_output_file();
            map.extension("map");
        }
        files.watch(map);
    }
    if (!setup.get_kpf_path().fullpath().empty())
        files.watch(setup.get_kpf_path());
    if (setup.m_sec_rpd)
        files.watch(secondary_rpd_path(setup));
}

// The flash data of the written output, section by section, in the bit order
// its secondary raw programming data file asks for.
bool write_secondary_rpd(const PGMIO_CCF& setup)
{
    if (!setup.m_sec_rpd)
        return true;
    const FIO_PATH output = setup.get_output_file();
    const std::string path = secondary_rpd_path(setup).fullpath();
    PGMIO_BITFIELD written;
    std::string why;
    if (!PGMIO_CONTAINER::read_file(output.fullpath(), written, &why, true))
        return generic_error(output, "The output cannot be read back for its raw programming data file " + path +
                                         ": " + why);
    std::vector<uint8_t> bytes;
    for (unsigned s = 0; s < written.get_n_sections(); ++s)
        if (const PGMIO_SECTION* section = written.get_section(s); section->kind == PGM_POF_BLOCK_FLASH)
            bytes.insert(bytes.end(), section->data.get_data(), section->data.get_data() + section->data.n_bits() / 8);
    if (bytes.empty())
        return generic_error(output, "The output holds no flash data for the raw programming data file " + path);
    if (!setup.m_rpd_normal_bit_order)
        for (uint8_t& byte : bytes)
            byte = gen_reverse_bits(byte);
    FIO_REPLACING_FILE file(path);
    if (file.out() != nullptr && file.write(bytes.data(), bytes.size()) && file.commit())
        return true;
    pfg_post(MSG_PFG::E::CAN_NOT_GENERATE(path));
    return false;
}

// A SOF output: the input SRAM object file with its boot loader.
bool embed_boot_loader(PGM_COMMON_XML_PFG_PFG* object, const FIO_PATH& output, bool earlier_failed)
{
    const PFG_XML_PATH_LIST paths = PFG_FILE_ASSISTANT::get_path_elements(object);
    if (paths.size() != 1)
        return generic_error(output, "An SRAM object file output takes exactly one input file, not " +
                                         std::to_string(paths.size()));
    const std::string& boot_loader = paths[0]->attribute.hps_path;
    if (boot_loader.empty())
        return !earlier_failed &&
               generic_error(output, "No supported option is specified, thus, no change on input file");
    const std::string error =
        BITASM_MGR::embedded_bootloader_into_sof(paths[0]->value, output.fullpath(), boot_loader);
    return error.empty() || generic_error(output, error);
}

// The chain elements a chain output made itself; the setup's stay its own.
class OWNED_CHAIN
{
public:
    ~OWNED_CHAIN()
    {
        for (PGM_CHAIN_ELEMENT* element : m_owned)
            delete element;
    }
    void own(PGM_CHAIN_ELEMENT* element)
    {
        m_owned.push_back(element);
        chain.push_back(element);
    }
    void own_all()
    {
        m_owned = chain;
    }
    std::vector<PGM_CHAIN_ELEMENT*> chain;

private:
    std::vector<PGM_CHAIN_ELEMENT*> m_owned;
};

bool element_of_file(OWNED_CHAIN& owned, const FIO_PATH& input, const FIO_PATH& output)
{
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>();
    element->set_filename(input.fullpath());
    if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, true, PGMIO_CONFIG_SCHEME(0), false,
                                                 false))
        return generic_error(output, "The key-programming file " + input.fullpath() + " cannot be read");
    element->set_flags(element->get_flags() | 1);
    owned.own(element.release());
    return true;
}

// An SVF operation with Verify (V, PV) is carried out for a flash CPLD,
// whose Program verifies too; any other device is refused rather than
// given a file that programs only or is refused with no reason.
bool refuse_unwritten_verify(PGM_COMMON_XML_PFG_PFG* object, const PGM_CHAIN_ELEMENT& element, const FIO_PATH& output)
{
    const PGM_COMMON_XML_PFG_OUTPUT_FILE* first = PFG_FILE_ASSISTANT::get_output_file_element(object, PFG_SVF_FILE_TYPE);
    if (first == nullptr || first->file_options.empty() || PGMIO_SCAN_PLAN::is_flash_cpld(&element))
        return true;
    const auto operation = PGM_COMMON_XML_ENUM(first->file_options[0]->attribute.operation);
    if ((PFG_FILE_ASSISTANT::map_enum_to_pgm_op_mask(operation) & PGM_OP_VERIFY) == 0)
        return true;
    return generic_error(output, "The Serial Vector Format file can't verify device " + element.get_device_name() +
                                     ": an SRAM FPGA's configuration is not read back; use operation=P or PB");
}

// The one device of a file's SVF asks for the operation the SVF plays
// (without it the file would check the ID code only), and that operation
// must be one the SVF carries out for it.
bool svf_plays_asked_operation(PGM_COMMON_XML_PFG_PFG* object, const PGMIO_CCF& setup, PGM_CHAIN_ELEMENT& element,
                               const FIO_PATH& output)
{
    const PGMIO_FILE_OPTIONS& options = *setup.get_file_options();
    element.set_operation_mask(PGMIO_SVF::convert_svfe_op_to_pgm_op_mask(SVFE_OPERATION(options.m_svf_operation),
                                                                        options.m_svf_blank_check));
    return refuse_unwritten_verify(object, element, output);
}

bool build_chain(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF& setup, PFG_FILE_TYPE type, const FIO_PATH& input,
                 const FIO_PATH& output, OWNED_CHAIN& owned)
{
    switch (pfg_extension_of(input))
    {
    case PFG_EXT_CDF:
    {
        PGM_PROGRAMMING_MODE mode{};
        // Each device's file is read: the file plays what its row holds.
        const bool read = PGME_PROGRAMMER::read_chain_description(input, mode, owned.chain, {.read_files = true});
        owned.own_all();
        // The generator takes no non_volatile_key for a chain: the key
        // storage is the programmer's for the same chain description.
        cpfcore_give_key_storage(owned.chain, false);
        return read;
    }
    case PFG_EXT_EKP:
        if (!element_of_file(owned, input, output))
            return false;
        cpfcore_give_key_storage(owned.chain, false);
        // The key file alone asks for what it is made for: programming the
        // key, which the SVF's operation plays.
        return type != PFG_SVF_FILE_TYPE || svf_plays_asked_operation(object, setup, *owned.chain[0], output);
    case PFG_EXT_ZKY:
    case PFG_EXT_ZEK:
    case PFG_EXT_FUSE:
    {
        const PGM_COMMON_XML_PFG_OUTPUT_FILE* first = PFG_FILE_ASSISTANT::get_output_file_element(object, type);
        if (first == nullptr || first->attribute.device.empty())
            return generic_error(output, "The input file " + input.filename() + " needs the output's device");
        // The STAPL and SVF writers program configuration data only: a
        // key or fuse file goes through the programmer with its device's
        // helper image instead.
        return generic_error(output, "The STAPL and SVF writers of this version take no key or fuse file such as " +
                                         input.filename());
    }
    default:
        owned.chain = setup.get_device_chain(0, 0);
        if (type == PFG_SVF_FILE_TYPE && !owned.chain.empty())
            return svf_plays_asked_operation(object, setup, *owned.chain[0], output);
        return true;
    }
}

// What a chain of the setup asks for that the STAPL and SVF writers would
// drop: they program the configuration data as the input holds it,
// unencrypted and unsigned. Empty when nothing is asked.
std::string dropped_security(const PGMIO_CCF& setup, const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    for (const PGM_CHAIN_ELEMENT* element : chain)
        if (const PGMIO_CCF_FILE_SETTINGS* settings = setup.get_element_settings(*element))
        {
            if (settings->m_encrypted)
                return "encryption";
            if (settings->signs_now())
                return "signing";
        }
    return std::string();
}

// A chain description's devices keep their own Operation, as the converter
// keeps them: the file is refused, naming why, when no device's Operation
// holds what it plays (it would check the ID codes only), a device asks
// for it with a file it can't play so, or it would be written over a file
// a device reads.
bool refuse_chain_description(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const PGMIO_CCF& setup,
                              PFG_FILE_TYPE type, const FIO_PATH& input, const FIO_PATH& output)
{
    CPFCORE_VECTOR_FILE file{PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK, "Program, Verify or Blank-Check",
                             true};
    if (type == PFG_SVF_FILE_TYPE)
    {
        const PGMIO_FILE_OPTIONS& options = *setup.get_file_options();
        file.played = PGMIO_SVF::convert_svfe_op_to_pgm_op_mask(SVFE_OPERATION(options.m_svf_operation),
                                                                options.m_svf_blank_check);
        file.asked_for = (file.played & PGM_OP_VERIFY) != 0 ? "Verify (operation=V)" : "Program (operation=P)";
        file.stapl = false;
    }
    std::string refusal = cpfcore_chain_refusal(chain, file, "chain description " + input.fullpath());
    if (refusal.empty())
    {
        std::string refused;
        refusal = cpfcore_overwrite_refusal({output.fullpath()}, cpfcore_chain_files(chain), "the chain", refused);
    }
    return refusal.empty() || generic_error(output, refusal);
}

bool write_chain_output(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF& setup, PFG_FILE_TYPE type)
{
    const FIO_PATH output = setup.get_output_file();
    const PFG_PATH_LIST inputs = PFG_FILE_ASSISTANT::get_input_file_path(object);
    if (inputs.size() != 1)
        return generic_error(output, "A chain output takes exactly one input file, not " +
                                         std::to_string(inputs.size()));
    OWNED_CHAIN owned;
    if (!build_chain(object, setup, type, inputs[0], output, owned))
        return false;
    if (owned.chain.empty())
        return generic_error(output, "The chain of " + inputs[0].filename() + " holds no device");
    const bool chain_description = pfg_extension_of(inputs[0]) == PFG_EXT_CDF;
    if (chain_description && !refuse_chain_description(owned.chain, setup, type, inputs[0], output))
        return false;
    if (const std::string asked = dropped_security(setup, owned.chain); !asked.empty())
        return generic_error(output, "The STAPL and SVF writers of this version write configuration data "
                                     "unencrypted and unsigned, and " +
                                         inputs[0].filename() + " asks for " + asked);
    bool written = false;
    if (type == PFG_SVF_FILE_TYPE)
    {
        const PGMIO_FILE_OPTIONS& options = *setup.get_file_options();
        PGMIO_SVF writer(options.m_svf_operation, options.m_svf_blank_check, long(options.m_svf_frequency),
                         options.m_svf_voltage, options.m_svf_iocsr);
        written = writer.create_output_file(
            &owned.chain, PGMIO_SVF::convert_uint_to_frequency_string(options.m_svf_frequency), output);
    }
    else
    {
        PGM_CHAIN_ELEMENT& first = *owned.chain[0];
        first.set_flags(first.get_flags() | 1);
        // An element read from a programming file asks for what the file
        // is made for: configuring its device.
        if (first.get_operation_mask() == 0 && !chain_description)
            first.set_operation_mask(PGM_OP_PROGRAM);
        written = PGMIO_CMD_LN_INTERFACE::create_output_file(&owned.chain, output);
    }
    if (!written)
        pfg_post(MSG_PFG::E::CAN_NOT_GENERATE(output.fullpath()));
    return written;
}

bool write_quenby_pof(const PGMIO_CCF& setup)
{
    std::string refusal;
    if (pfg_write_quenby_pof(setup, refusal))
        return true;
    if (!refusal.empty())
        return generic_error(setup.get_output_file(), refusal);
    pfg_post(MSG_PFG::E::CAN_NOT_GENERATE(setup.get_output_file().fullpath()));
    return false;
}

// Each page's design is for the FPGA that runs the flash loader: the
// loader is configured into that FPGA to write the flash, which must then
// hold what the FPGA loads. The text is the converter's for the same case.
bool loader_runs_on_design_devices(const PGMIO_CCF& setup)
{
    const PGM_DEVICE* loader = PGM_DEVICE_INDEX::lookup_device(setup.get_hlpr_device());
    if (loader == nullptr)
        return true;
    for (unsigned page = 0; page < setup.get_n_pages(); ++page)
        for (const PGM_CHAIN_ELEMENT* element : setup.get_device_chain(page, 0))
            if (element->get_device() != nullptr)
                if (const PGM_LOADER_MATCH match = pgm_loader_match(*element->get_device(), pgm_loader_device(*loader));
                    !match.matches)
                    return generic_error(setup.get_output_file(), match.text);
    return true;
}

// A project names one flash device: a flash image that passes its end
// would need cascaded flashes the project does not hold, so it is refused
// before anything is written, as is a design its loader's FPGA can't load.
bool fits_its_flash(PGMIO_CCF& setup)
{
    const PGMIO_FILE_OPTIONS* options = setup.get_file_options();
    if ((options == nullptr || !options->m_jic_output) && !pgmio_writes_flash_pages(setup))
        return true;
    if (options != nullptr && options->m_jic_output && !loader_runs_on_design_devices(setup))
        return false;
    std::string overflow;
    if (!pgmio_flash_image_overflow(setup, overflow))
        return false;
    return overflow.empty() || generic_error(setup.get_output_file(), overflow);
}

// A key-programming file asked for that cannot be made is refused before
// any file of the index is written.
bool key_prog_file_can_be_made(const PGMIO_CCF& setup)
{
    if (!setup.get_gen_kpf())
        return true;
    for (const PGM_CHAIN_ELEMENT* element : setup.get_device_chain(0, 0))
        if (const std::string refusal = PGMIO_CCF::key_prog_file_refusal(*element); !refusal.empty())
            return generic_error(setup.get_output_file(), refusal);
    return true;
}

// One bitstream index of an output, with a setup of its own.
bool generate_index(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, unsigned index,
                    OUTPUT_FILES& files)
{
    const PFG_FILE_TYPE type = type_of(output_file);
    PGMIO_CCF* made = nullptr;
    const bool converted = PFG_UTIL::convert_pfg_to_ccf(object, output_file, index, &made);
    const CCF_PTR setup(made);
    watch_setup_files(files, *setup);
    if (!converted)
        return false;
    if (is_pr_type(type))
        return PGMIO_PR_INTERFACE::process_pr_commands(setup.get());
    if (output_file->attribute.cvp && !PFG_UTIL::convert_pfg_to_ccf_setup_cvp(setup.get()))
        return false;
    if (output_file->attribute.hps && !PFG_UTIL::convert_pfg_to_ccf_setup_hps(setup.get()))
        return false;
    if (type == PFG_POF_FILE_TYPE && pfg_is_quenby_device(setup->get_device()))
        return write_quenby_pof(*setup) && write_secondary_rpd(*setup);
    if ((is_conversion_type(type) || type == PFG_EKP_FILE_TYPE) && !key_prog_file_can_be_made(*setup))
        return false;
    if (is_conversion_type(type) && !fits_its_flash(*setup))
        return false;
    if (is_conversion_type(type))
        return PGMIO_F2P::convert_sram_files(*setup) && setup->generate_key_prog_file(setup->get_output_file()) &&
               write_secondary_rpd(*setup);
    if (type == PFG_EKP_FILE_TYPE)
    {
        const PFG_PATH_LIST inputs = PFG_FILE_ASSISTANT::get_input_file_path(object);
        PFG_CHECK(inputs.size() == 1, "paths.size() == 1");
        return setup->generate_key_prog_file(inputs[0]);
    }
    if (type == PFG_JAM_FILE_TYPE || type == PFG_JBC_FILE_TYPE || type == PFG_SVF_FILE_TYPE)
        return write_chain_output(object, *setup, type);
    MSG_INTERNAL_ERROR::report(stl_sprintf("Unrecognized output file type %d", int(type)).c_str(), "PFG_COMMON",
                               __FILE_NAME__, __LINE__);
    return false;
}

}  // namespace

bool PFG_UTIL::generate(PGM_COMMON_XML_PFG_PFG* object)
{
    PFG_CHECK(object != nullptr, "object");
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file : PFG_FILE_ASSISTANT::get_output_file_elements(object))
        if (!generate_output_file(object, output_file))
            return false;
    return true;
}

bool PFG_UTIL::generate_output_file(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(output_file != nullptr, "output_file");
    const size_t count = std::max<size_t>(1, output_file->bitstream_id.size());
    OUTPUT_FILES files;
    files.watch(output_path(output_file));
    bool result = true;
    for (unsigned index = 0; index < count; ++index)
    {
        const bool ok = type_of(output_file) == PFG_SOF_FILE_TYPE
                            ? embed_boot_loader(object, output_path(output_file), !result)
                            : generate_index(object, output_file, index, files);
        result = result && ok;
    }
    if (!result)
        files.remove_written();
    return result;
}
