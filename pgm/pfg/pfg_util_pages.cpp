// Bitstream pages of a conversion setup and the security, signing and
// image settings of each input file; the helper-image page; the CvP and HPS
// adjustments of a finished setup.
#include "pfg_util.h"

#include "pfg_file_assistant_rows.h"
#include "pfg_key_file_assistant.h"
#include "pfg_msgs.h"
#include "pfg_util_rules.h"

#include "bitasm.h"
#include "genutil.h"
#include "pgm_common_export.h"
#include "pgmio_ccf.h"
#include "pgmio_pr_interface.h"

namespace {

constexpr unsigned ALL = 0xFFFFFFFF;
// The guarded setting that allows application images.
constexpr DWORD APP_IMAGE_SETTING = 5;
// Programming-data kinds of flash FPGAs whose streams are always compressed.
constexpr uint32_t FIRST_COMPRESSED_KIND = 17;
constexpr uint32_t LAST_COMPRESSED_KIND = 19;

bool is_chain_output(PFG_FILE_TYPE type)
{
    return type == PFG_JAM_FILE_TYPE || type == PFG_JBC_FILE_TYPE || type == PFG_SVF_FILE_TYPE;
}

bool is_auto(const std::string& address)
{
    return address == "auto";
}

// The SRAM object file with the boot loader embedded: beside the input,
// its base name followed by "_hps_auto".
FIO_PATH hps_auto_file(const FIO_PATH& input)
{
    FIO_PATH file(input);
    file.base(input.base() + "_hps_auto");
    return file;
}

struct PAGE_ADDRESS
{
    PGMIO_PAGE_ADDRESS_MODE mode = PGMIO_PAGE_ADDRESS_AUTO;
    DWORD start = 0;
    DWORD end = 0xFFFFFFFF;
};

PAGE_ADDRESS page_address(const PGM_COMMON_XML_PFG_PARTITION* partition)
{
    PAGE_ADDRESS address;
    if (partition == nullptr || is_auto(partition->attribute.s_addr))
        return address;
    address.start = PFG_UTIL::convert_string_to_dword(partition->attribute.s_addr);
    if (is_auto(partition->attribute.e_addr))
        address.mode = PGMIO_PAGE_ADDRESS_START;
    else
    {
        address.end = PFG_UTIL::convert_string_to_dword(partition->attribute.e_addr);
        address.mode = PGMIO_PAGE_ADDRESS_START_END;
    }
    return address;
}

// The remote-update boot flag of the project's first raw binary output.
bool rsu_boot(PGM_COMMON_XML_PFG_PFG* object, PFG_FILE_TYPE type)
{
    if (type != PFG_RBF_FILE_TYPE)
        return false;
    const PGM_COMMON_XML_PFG_OUTPUT_FILE* output = PFG_FILE_ASSISTANT::get_output_file_element(object, type);
    return output != nullptr && output->attribute.rsu_boot;
}

// One walk over the paths of a bitstream: its page, placement and the
// first error text.
struct BITSTREAM_WALK
{
    PGM_COMMON_XML_PFG_PFG* object;
    PGMIO_CCF* setup;
    PGM_COMMON_XML_PFG_PARTITION* partition;
    PFG_FILE_TYPE type;
    PAGE_ADDRESS address;
    unsigned page = 0;
    // The files the page holds so far: the next one's file index.
    unsigned files = 0;
    std::string error;
};

bool add_page_entry(BITSTREAM_WALK& walk, PGM_COMMON_XML_PFG_PATH* path)
{
    PGMIO_CCF& setup = *walk.setup;
    const unsigned file_index = walk.files++;
    if (file_index == 0)
    {
        setup.set_n_pages(setup.get_n_pages() + 1);
        walk.page = setup.get_n_pages() - 1;
    }
    const unsigned page = walk.page;
    const FIO_PATH input(path->value);
    FIO_PATH file = input;
    const std::string& boot_loader = path->attribute.hps_path;
    if (!boot_loader.empty())
    {
        file = hps_auto_file(input);
        pfg_common_msg_debug("Add hps bootlooder %s to %s, then write to %s", boot_loader.c_str(),
                             input.fullpath().c_str(), file.fullpath().c_str());
        walk.error = BITASM_MGR::embedded_bootloader_into_sof(input.fullpath(), file.fullpath(), boot_loader);
        if (!walk.error.empty())
            return false;
    }
    PGMIO_CCF_ADD_FILE_OPTIONS options;
    options.m_chain_output = options.m_keep_chain = is_chain_output(walk.type);
    options.m_rsu_boot = rsu_boot(walk.object, walk.type);
    const std::string& fw_source = path->attribute.fw_source;
    // A firmware source that is missing would leave the image without its
    // firmware: it fails the conversion.
    if (!fw_source.empty() && !PFG_UTIL::check_file_exist(FIO_PATH(fw_source), walk.error))
        return false;
    if (!fw_source.empty())
        options.m_fw_source = FIO_PATH(fw_source);
    if (!setup.add_sof_file(&file, page, file_index, 0, &options))
    {
        pfg_common_msg_debug("Fail to add page %d sof/pof/jic file %s", int(page), file.fullpath().c_str());
        return false;
    }
    pfg_common_msg_debug("Successfully add page %d sof/pof/jic file %s", int(page), file.fullpath().c_str());
    if (!fw_source.empty())
        setup.set_fw_source(fw_source, file_index, 0, page);
    if (!setup.set_page_number(page, page) ||
        !PFG_UTIL::convert_pfg_to_ccf_bitstream_properties(walk.object, walk.setup, path, walk.type, file_index, page))
        return false;
    if (walk.partition != nullptr)
    {
        setup.set_page_user_name(walk.partition->attribute.id, page);
        setup.set_addr_scheme(page, walk.address.mode);
        setup.set_start_address(walk.address.start, page);
        setup.set_end_address(walk.address.end, page);
        setup.set_requested_extra_space(walk.partition->attribute.extra_space, page);
        setup.set_page_table(page, page);
    }
    return true;
}

bool add_pmsf(BITSTREAM_WALK& walk, PGM_COMMON_XML_PFG_PATH* path)
{
    if (walk.partition != nullptr)
    {
        if (walk.setup->add_pr_sof_file(path->value, ALL, walk.address.mode, walk.address.start, walk.address.end,
                                        walk.partition->attribute.id))
            return true;
        pfg_common_msg_debug("Fail to add pmsf file %s for flash partition", path->value.c_str());
        return false;
    }
    walk.setup->set_n_pages(1);
    FIO_PATH input(path->value);
    if (PGMIO_PR_INTERFACE::read_pmsf_file(walk.setup, input, path->attribute.compression,
                                           path->attribute.enhanced_compression, path->attribute.seu_recovery,
                                           nullptr))
        return true;
    pfg_common_msg_debug("Fail to read pmsf file %s for bitstream generation", path->value.c_str());
    return false;
}

bool walk_path(BITSTREAM_WALK& walk, PGM_COMMON_XML_PFG_PATH* path)
{
    switch (pfg_extension_of(FIO_PATH(path->value)))
    {
    case PFG_EXT_SOF:
    case PFG_EXT_POF:
    case PFG_EXT_JIC:
    case PFG_EXT_RBF: return add_page_entry(walk, path);
    case PFG_EXT_PMSF: return add_pmsf(walk, path);
    case PFG_EXT_CDF:
    case PFG_EXT_EKP:
    case PFG_EXT_ZKY:
    case PFG_EXT_ZEK:
    case PFG_EXT_FUSE: return true;  // the chain writers read these
    default: PFG_FAIL("Unrecognized bitstream file extension");
    }
}

// The key of a key file handed to the element digit by digit; the key
// stays out of every message and debug line. A file that is no key file of
// the device's key length, or holds no key of that name, is refused by name.
bool pass_key(PGM_CHAIN_ELEMENT& element, PGM_AES_KEY_TYPE type, const std::string& file, const std::string& name,
              std::string& error)
{
    PFG_KEY_MAP keys;
    const unsigned bits = element.get_key_length();
    if (!PFG_KEY_FILE_ASSISTANT::parse_key_file(file, bits, keys))
        return pfg_fail(error, stl_sprintf("Key file %s is not a readable file of %u-bit keys", file.c_str(), bits));
    const auto found = keys.find(name);
    if (found == keys.end() || found->second.empty())
        return pfg_fail(error, stl_sprintf("Key file %s does not contain key \"%s\"", file.c_str(), name.c_str()));
    for (size_t i = 0; i < found->second.size(); ++i)
        element.set_key_char(type, unsigned(i + 1), found->second[i]);
    return true;
}

bool existing(const std::string& file, std::string& error)
{
    return PFG_UTIL::check_file_exist(FIO_PATH(file), error);
}

// A design built to be encrypted is never written in the clear: without
// the project's encryption and its key the generation is refused, as the
// programmer refuses to configure such a design and asks for an encrypted
// file.
bool refuse_design_in_the_clear(const PGM_CHAIN_ELEMENT& element, const PGM_COMMON_XML_PFG_PATH* path,
                                std::string& error)
{
    const PGMIO_BITFIELD* data = element.get_bitfield();
    if (data == nullptr || !data->is_encryption_enabled() || path->attribute.encryption)
        return true;
    return pfg_fail(error, "The design " + FIO_PATH(path->value).fullpath() +
                               " asks for bitstream encryption; give its key (the input file's encryption with "
                               "key_file1 and key1 in the project, or an encrypted .rbf made by zentrel_cpf -k "
                               "<key_file>:<key_id>), or it would be written in the clear");
}

// Step 5 of the properties: encryption, keys and security options.
bool set_encryption(PGMIO_CCF& setup, PGM_CHAIN_ELEMENT& element, const PGM_COMMON_XML_PFG_PATH* path,
                    unsigned file, unsigned page, std::string& error)
{
    const auto& attribute = path->attribute;
    setup.set_encrypted(true, file, 0, page);
    element.initialize_iv();
    setup.set_volatile_encryption(attribute.non_volatile_key, file, 0, page);
    if (!attribute.ekp_file.empty())
    {
        FIO_PATH ekp(attribute.ekp_file);
        setup.set_gen_kpf(true, file, 0, page);
        setup.set_kpf_path(ekp, file, 0, page);
        element.key_programming_requested = true;
        element.key_programming_path = attribute.ekp_file;
    }
    if (!attribute.zlk_file.empty())
    {
        setup.set_gen_zcrypt_lockto(true, file, 0, page);
        setup.set_gen_zcrypt_lockto_path(FIO_PATH(attribute.zlk_file), file, 0, page);
        setup.set_use_zcrypt_lockto(true, FIO_PATH(attribute.zlk_file), file, 0, page);
    }
    if (!attribute.key_file1.empty())
    {
        if (!existing(attribute.key_file1, error))
            return false;
        setup.set_keyf1_path(FIO_PATH(attribute.key_file1), file, 0, page);
    }
    if (!attribute.key_file2.empty())
    {
        if (!existing(attribute.key_file2, error))
            return false;
        setup.set_keyf2_path(FIO_PATH(attribute.key_file2), file, 0, page);
    }
    if (!attribute.key1.empty())
    {
        setup.set_key1_id(attribute.key1, file, 0, page);
        if (!pass_key(element, PGM_AES_KEY_1, attribute.key_file1, attribute.key1, error))
            return false;
    }
    if (!attribute.key2.empty())
    {
        setup.set_key2_id(attribute.key2, file, 0, page);
        if (!pass_key(element, PGM_AES_KEY_2, attribute.key_file2, attribute.key2, error))
            return false;
    }
    const DWORD options[] = {attribute.security_opt_no_pr,         attribute.security_opt_no_jtag_key,
                             attribute.security_opt_no_jtag_ext,   attribute.security_opt_epof_only,
                             attribute.security_opt_no_config,     attribute.security_opt_no_jtag,
                             attribute.security_opt_no_hps_jtag,   attribute.security_opt_no_otp_key,
                             attribute.security_opt_no_battery_key, attribute.security_opt_lock_battery_key,
                             attribute.security_opt_secure};
    for (unsigned option = 0; option < std::size(options); ++option)
        setup.set_zcrypt_security_opt(
            option, PFG_FILE_ASSISTANT::map_enum_to_security_level(PGM_COMMON_XML_ENUM(options[option])), file, 0,
            page);
    return true;
}

// Steps 6 and 7: signing now or later, the encryption key file.
bool set_signing(PGMIO_CCF& setup, PGM_CHAIN_ELEMENT& element, const PGM_COMMON_XML_PFG_PATH* path, unsigned file,
                 unsigned page, std::string& error)
{
    const auto& attribute = path->attribute;
    if (attribute.signing == PGM_COMMON_XML_ENUM_ON || attribute.signing == PGM_COMMON_XML_ENUM_PEM)
    {
        if (!attribute.signing_pem_file.empty() && !existing(attribute.signing_pem_file, error))
            return false;
        PGM_SIGNING_TOOL_SETTINGS now;
        now.m_sign_now = true;
        now.m_pem_file = attribute.signing_pem_file;
        setup.set_signing_tool(now, file, 0, page);
        element.set_key_filename(attribute.zky_file);
    }
    if (attribute.sign_later)
    {
        PGM_SIGNING_TOOL_SETTINGS later;
        later.m_sign_later = true;
        setup.set_signing_tool(later, file, 0, page);
    }
    if (!attribute.zek_file.empty())
    {
        if (!existing(attribute.zek_file, error))
            return false;
        setup.set_zek_path(FIO_PATH(attribute.zek_file), file, 0, page);
    }
    if (attribute.finalize_encryption_later)
        setup.set_finalize_encryption_later(true, file, 0, page);
    return true;
}

// Step 9: the application image, allowed by a guarded setting only.
bool set_app_image(PGMIO_CCF& setup, const PGM_COMMON_XML_PFG_PATH* path, std::string& error)
{
    const auto& attribute = path->attribute;
    if (!PGM_COMMON_INI::get_encrypted_boolean(APP_IMAGE_SETTING, false, false))
    {
        if (attribute.app_image.empty() && attribute.app_image_hps_path.empty() && !attribute.app_image_only)
            return true;
        error = "Found unsupported option: \"app_image\" or \"app_image_hps_path\" or \"app_image_only\".";
        return false;
    }
    pfg_common_msg_debug("app_image = %s, app_image_hps_path = %s, app_image_only = %d", attribute.app_image.c_str(),
                         attribute.app_image_hps_path.c_str(), int(attribute.app_image_only));
    bool ok = true;
    if (!attribute.app_image.empty())
    {
        ok = existing(attribute.app_image, error);
        if (ok)
            setup.set_app_image_path(FIO_PATH(attribute.app_image));
    }
    if (ok && !attribute.app_image_hps_path.empty())
    {
        ok = existing(attribute.app_image_hps_path, error);
        if (ok)
            setup.set_app_image_hps_path(FIO_PATH(attribute.app_image_hps_path));
    }
    setup.set_app_image_only(attribute.app_image_only);
    return ok;
}

bool settings_error(const std::string& error)
{
    if (!error.empty())
        pfg_post(MSG_PFG::E::SETTINGS_CHECK_ERROR(error));
    return false;
}

// The device database's helper image of a device and helper type. A type
// that does not serve the device, or an image that is not installed, is a
// settings error naming what is missing, not an internal error.
bool helper_image(const PGM_DEVICE& device, unsigned helper_type, FIO_PATH& path, std::string& error)
{
    bool exists = false;
    if (!PGM_CHAIN_ELEMENT::get_helper_filename(&device, path, false, &exists, helper_type))
        error = "Device " + device.get_name() + " takes no helper image of this subtype.";
    else if (!exists)
        error = "The helper image " + path.fullpath() + " of device " + device.get_name() + " is not installed.";
    return error.empty();
}

}  // namespace

bool PFG_UTIL::convert_pfg_to_ccf_bitstreams(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                             PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream_id,
                                             PGM_COMMON_XML_PFG_PARTITION* partition, PFG_FILE_TYPE type)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(setup != nullptr, "ccf");
    PFG_CHECK(bitstream_id != nullptr, "bitstream_id");
    PGM_COMMON_XML_PFG_BITSTREAM* bitstream = PFG_FILE_ASSISTANT::get_bitstream_element(object, bitstream_id->value);
    if (bitstream == nullptr)
        return true;
    BITSTREAM_WALK walk{object, setup, partition, type, page_address(partition), 0, 0, {}};
    setup->set_width(1);
    for (PGM_COMMON_XML_PFG_PATH* path : bitstream->path)
        if (!walk_path(walk, path))
            return settings_error(walk.error);
    return true;
}

bool PFG_UTIL::convert_pfg_to_ccf_bitstream_properties(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup,
                                                       PGM_COMMON_XML_PFG_PATH* path, PFG_FILE_TYPE type,
                                                       unsigned file_index, unsigned page)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(path != nullptr, "path_element");
    PFG_CHECK(setup != nullptr, "ccf");
    const std::vector<PGM_CHAIN_ELEMENT*> chain = setup->get_device_chain(page, file_index);
    PFG_CHECK(chain.size() == 1, "chain.size() == 1");
    PGM_CHAIN_ELEMENT& element = *chain[0];
    const auto& attribute = path->attribute;
    const PGMIO_BITFIELD* data = element.get_bitfield();
    const bool kind_compresses = data != nullptr && data->get_image_kind() >= FIRST_COMPRESSED_KIND &&
                                 data->get_image_kind() <= LAST_COMPRESSED_KIND;
    if (attribute.compression || (kind_compresses && !is_chain_output(type)))
        setup->set_compress_bitstream(file_index, 0, page);
    if (attribute.decompression_during_pr)
        setup->set_decompression_pr_bitstream(file_index, 0, page);
    if (attribute.decryption_during_pr)
        setup->set_decryption_pr_bitstream(file_index, 0, page);
    std::string error;
    bool ok = refuse_design_in_the_clear(element, path, error) &&
              (!attribute.encryption || set_encryption(*setup, element, path, file_index, page, error));
    ok = ok && set_signing(*setup, element, path, file_index, page, error);
    setup->get_file_options()->m_remote_update = attribute.rsu_upgrade;
    setup->set_password_path(FIO_PATH(attribute.password), file_index, 0, page);
    ok = ok && set_app_image(*setup, path, error);
    return ok || settings_error(error);
}

bool PFG_UTIL::convert_pfg_to_ccf_helper_image(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CCF* setup, PFG_FILE_TYPE type)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(setup != nullptr, "ccf");
    const PFG_OUTPUT_FILE_LIST outputs = PFG_FILE_ASSISTANT::get_output_file_elements(object);
    PFG_CHECK(!outputs.empty(), "output_file");
    const PGM_COMMON_XML_PFG_OUTPUT_FILE* output = outputs[0];
    setup->set_hlpr_device(output->attribute.device);
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(output->attribute.device);
    PFG_CHECK(device != nullptr, "device");
    unsigned helper_type = 0;
    unsigned kind = 0;
    switch (output->attribute.subtype)
    {
    case PGM_COMMON_XML_ENUM_QSPI: helper_type = PGM_HELPER_TYPE_FACTORY, kind = PGM_HELPER_KIND_QSPI; break;
    case PGM_COMMON_XML_ENUM_FUSE: helper_type = PGM_HELPER_TYPE_FUSE, kind = PGM_HELPER_KIND_FUSE; break;
    case PGM_COMMON_XML_ENUM_SDMMC: helper_type = PGM_HELPER_TYPE_SDMMC, kind = PGM_HELPER_KIND_SDMMC; break;
    default: PFG_FAIL("Unsupported subtype");
    }
    FIO_PATH helper;
    std::string error;
    if (!helper_image(*device, helper_type, helper, error))
        return settings_error(error);
    const PFG_BITSTREAM_LIST bitstreams = PFG_FILE_ASSISTANT::get_bitstream_elements(object);
    PFG_CHECK(!bitstreams.empty() && !bitstreams[0]->path.empty(), "path_element");
    PGM_COMMON_XML_PFG_PATH* path = bitstreams[0]->path[0];
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(device);
    element->set_filename(helper.fullpath());
    element->set_helper_image_kind(kind);
    bool ok = PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, false, PGMIO_CONFIG_SCHEME(0),
                                                      false, false);
    setup->set_page(0);
    if (ok)
        ok = setup->add_chain_element(element.release(), ALL, 0, ALL);
    setup->set_n_pages(1);
    if (ok && !path->attribute.fw_source.empty())
        setup->set_fw_source(path->attribute.fw_source, 0, 0, 0);
    return ok && convert_pfg_to_ccf_bitstream_properties(object, setup, path, type, 0, 0);
}

bool PFG_UTIL::convert_pfg_to_ccf_setup_cvp(PGMIO_CCF* setup)
{
    PFG_CHECK(setup != nullptr, "ccf");
    const std::vector<PGM_CHAIN_ELEMENT*> chain = setup->get_page_chain(0);
    std::string error;
    if (chain.size() != 1)
        error = "Fail to generate CVP programming files due to there are more than one devices in the chain";
    else
    {
        chain[0]->set_cvp_pcie_enabled_flag(true);
        setup->m_create_cvp = chain[0]->get_cvp_pcie_enabled_flag();
        if (setup->m_create_cvp)
            return true;
        error = "Fail to generate CVP programming files due to the design does not have CVP enabled";
    }
    return settings_error(error);
}

bool PFG_UTIL::convert_pfg_to_ccf_setup_hps(PGMIO_CCF* setup)
{
    PFG_CHECK(setup != nullptr, "ccf");
    bool result = false;
    for (unsigned page = 0; page < setup->get_n_pages(); ++page)
    {
        const std::vector<PGM_CHAIN_ELEMENT*> chain = setup->get_page_chain(page);
        bool hps = false;
        if (chain.size() != 1)
            pfg_common_msg_debug("MSG: HPS setting have been ignored due to there is more than one devices in the chain");
        // An image without HPS I/O data cannot be split: the reason is
        // posted, and the generation fails rather than writing a plain file.
        else if (!chain[0]->support_hps_iocsr(true, &hps, true) || !hps)
            return false;
        else
        {
            setup->m_hps_iocsr = hps;
            result = true;
        }
    }
    return result;
}
