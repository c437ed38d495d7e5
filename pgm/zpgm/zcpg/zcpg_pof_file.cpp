// Programmer object files and JTAG indirect configuration files of
// zentrel_cpf. This version writes them for a serial configuration device
// (family 10): the SRAM object's configuration stream as the flash's image
// from address 0, which the FPGA reads in active-serial mode; the .pof of a
// Marrel2 or Tallow configuration device holds its whole memory, the stream
// at the place stream_offset gives; a flash CPLD's the flash data of its
// SRAM object file (create_brelk_flash_data); a .jic also
// names the flash and carries the loader design of the flash-loader FPGA
// (--sfl_device), which a programmer configures first to reach the flash
// through the loader. The image is the stream a raw binary file of the same
// settings holds: compressed with "bitstream_compression", encrypted with
// the first key of --key (with its key-programming file beside it when
// asked). The device checks of every run come first, with their messages.
// A Marrel1 device's .pof holds its image of masked words (pgmio_pcf_info.h)
// with the stream in the bits that hold data. A flash FPGA's own .pof (internal
// configuration, no --device) holds its configuration flash with the stream
// and its other flash blocks erased.
#include "zcpg_framework.h"
#include "zcpg_setup.h"

#include "zpgm_msgs.h"

#include "pgm_programming_data.h"
#include "pgmio_files.h"
#include "pgmio_pcf_info.h"
#include "pgm_chain_element.h"
#include "pgm_loader_match.h"
#include "pgm_quenby_icb.h"

#include <algorithm>
#include <memory>

namespace {

// The flashes a serial configuration image may be split among.
constexpr uint64_t MOST_CASCADED_FLASHES = 3;

// Where the stream starts in the memory of a configuration device that an
// FPGA reads on its own: a Marrel2 keeps its first 64-bit word for the bit
// that finalises it (bit 30, which the programmer writes last); a Tallow its
// boot area and the block of its control word (word 0x8000, whose done bit
// the programmer writes after programming). The rest stays erased (1).
uint64_t stream_offset(const PGM_DEVICE& device)
{
    return pgm_family_value(device.get_family_type(), PGM_FAMILY_FEATURE::CONFIG_STREAM_OFFSET).value_or(0);
}

bool is_configuration_device(const PGM_DEVICE* device)
{
    return device != nullptr && (pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::CONVERSION_TARGET) ||
                                 device->is_flash_cpld());
}

}  // namespace

// The configuration device named with --device: true when the run may
// write for it; otherwise its message.
bool ZCPG_FRAMEWORK::check_configuration_device(const PGM_DEVICE*& device) const
{
    const bool jic = m_output_type == ZCPG_OUT_JIC;
    device = PGM_DEVICE_INDEX::lookup_device(m_device_name);
    if (!is_configuration_device(device))
    {
        if (device != nullptr && pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
            zpgm_post(MSG_ZPGM::E::CFG_DEVICE_IS_NOT_SUPP(m_device_name));
        else if (jic)
            zpgm_post(MSG_ZPGM::E::UNRECOGNIZED_CONFIGURATION_DEVICE(m_device_name));
        else
            zpgm_post(MSG_ZPGM::E::INVALID_CFG_DEVICE(m_device_name));
        return false;
    }
    if (!jic)
        return true;
    if (!pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
    {
        zpgm_post(MSG_ZPGM::E::INVALID_SFL_CFG_DEVICE(m_device_name));
        return false;
    }
    if (pgmio_runs_serial_flash_loader(PGM_DEVICE_INDEX::lookup_device(m_hlpr_device_name)))
        return true;
    zpgm_post(MSG_ZPGM::E::INVALID_HLPR_DEVICE(m_hlpr_device_name));
    return false;
}

// A .jic's loader is configured into the chain's FPGA before the flash is
// written: a design for another device would be written where that FPGA
// can't load it.
bool ZCPG_FRAMEWORK::loader_runs_on_design_device(const PGMIO_CCF& ccf) const
{
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf.get_device_chain(0, 0);
    const PGM_DEVICE* design = chain.size() == 1 ? chain[0]->get_device() : nullptr;
    const PGM_DEVICE* loader = PGM_DEVICE_INDEX::lookup_device(m_hlpr_device_name);
    if (design == nullptr || loader == nullptr)
        return true;
    const PGM_LOADER_MATCH match = pgm_loader_match(*design, pgm_loader_device(*loader));
    if (!match.matches)
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(), match.text));
    return match.matches;
}

// Settings a .pof of this version would drop: refused rather than left
// out, so no run passes for done without them.
bool ZCPG_FRAMEWORK::pof_asks_for_what_is_not_built() const
{
    return m_create_fif || m_hps || m_use_zlk;
}

bool ZCPG_FRAMEWORK::create_pof_file()
{
    const std::string run = "The conversion of " + m_input_file.fullpath() + " into " + m_output_file.fullpath();
    const bool jic = m_output_type == ZCPG_OUT_JIC;
    bool ok = true;
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    ccf.set_user_code(0xFFFFFFFF);
    ccf.set_prog_res(true);
    ccf.set_ext_clk(false);
    ccf.set_int_clk_freq("10.0 MHz");
    ccf.set_freq_div(1.0);
    if (jic && m_hlpr_device_name.empty())
    {
        zpgm_post(MSG_ZPGM::E::OPTION_MISSING("sfl_device or -s"));
        ok = false;
    }
    else if (!jic && !m_hlpr_device_name.empty())
    {
        zpgm_post(MSG_ZPGM::E::INVALID_OPTION("sfl_device or -s"));
        ok = false;
    }
    // A flash CPLD's SRAM object file is read by its own writer: the
    // setup's elements are configuration data of SRAM devices.
    const PGM_DEVICE* named = PGM_DEVICE_INDEX::lookup_device(m_device_name);
    const bool flash_cpld = !jic && named != nullptr && named->is_flash_cpld();
    ok = ok && (flash_cpld || ccf.add_sof_file(&m_input_file, 0, 0, 0, nullptr));
    ok = ok && parse_option_file(&ccf);
    if (ok && m_device_name.empty())
    {
        // A flash FPGA's own .pof (internal configuration) names no device.
        const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf.get_device_chain(0, 0);
        const PGM_DEVICE* fpga = chain.size() == 1 ? chain[0]->get_device() : nullptr;
        if (!jic && fpga != nullptr && fpga->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA))
            return create_internal_configuration_file(ccf, *fpga);
        zpgm_post(MSG_ZPGM::E::OPTION_MISSING("device or -d"));
        return false;
    }
    const PGM_DEVICE* device = nullptr;
    if (!check_configuration_device(device) || !ok)
        return false;
    if (jic && !loader_runs_on_design_device(ccf))
        return false;
    if (flash_cpld)
        return write_flash_cpld_file(ccf, *device);
    if (device->get_family_type() == DEV_FAMILY_MARREL1)
        return finish_pof_file(ccf, [&](const std::string& path) { return write_marrel1_file(ccf, *device, path); });
    if (!device->has_feature(PGM_FAMILY_FEATURE::CONVERSION_TARGET))
        return not_in_this_version(run + " for configuration device " + m_device_name);
    unsigned flashes = 0;
    if (!finish_pof_file(ccf, [&](const std::string& path) {
            return write_serial_flash_file(ccf, *device, path, flashes);
        }))
        return false;
    show_cascaded_flash_count(flashes);
    return true;
}

// The end of a .pof or .jic that carries an SRAM object's stream: the
// security stages and the conversion end around the writer.
bool ZCPG_FRAMEWORK::finish_pof_file(PGMIO_CCF& ccf, const ZCPG_OUTPUT_WRITER& write)
{
    if (pof_asks_for_what_is_not_built())
        return not_in_this_version("The conversion of " + m_input_file.fullpath() + " into " +
                                   m_output_file.fullpath() + " with " +
                                   (m_create_fif ? "a fault-injection file" : m_hps ? "HPS I/O" : "a lock file to use"));
    if (ccf.get_device_chain(0, 0).size() != 1)
        ZCPG_INTERNAL_ERROR("chain.size() == 1");
    // The memory holds the stream the FPGA reads: compressed when the option
    // file asks, as a raw binary file of the same options would be.
    // A flash FPGA's design of image kind 17 to 19 asks for it itself.
    const PGMIO_BITFIELD* design = ccf.get_device_chain(0, 0)[0]->get_bitfield();
    const bool kind_compresses = design != nullptr && design->get_image_kind() >= 17 && design->get_image_kind() <= 19;
    if (m_bitstream_compression || ccf.get_use_compression() || kind_compresses)
        ccf.set_compress_bitstream(0, 0, 0);
    return run_pof_security_stages(ccf) && finish_conversion(ccf, true, false, write);
}

// A flash FPGA's .pof for internal configuration: its flash image in the
// layout the programmer writes (pgm_quenby_icb.h), erased but for the ICB's
// done-check words, CFM0's option-bit backup and the images. The design
// runs from CFM0: its stream follows the backup there; a second image
// (kind 19) fills the sectors before CFM0 (CFM2 and CFM1), and the backup
// says two images (CFM_X2).
bool ZCPG_FRAMEWORK::create_internal_configuration_file(PGMIO_CCF& ccf, const PGM_DEVICE& fpga)
{
    m_configuration_mode = PGMIO_INTERNAL;
    m_configuration_mode_default = false;
    ccf.set_passive_prog_mode(PGMIO_CONFIG_SCHEME(m_configuration_mode));
    const PGMIO_BITFIELD* design = ccf.get_device_chain(0, 0)[0]->get_bitfield();
    const unsigned images = design != nullptr && design->get_image_kind() == 19 ? 2 : 1;
    return finish_pof_file(ccf, [&](const std::string& path) {
        std::vector<uint8_t> stream;
        if (!PGMIO_F2P::sram_output_bytes(ccf, stream))
        {
            zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
            return false;
        }
        PGMIO_BITFIELD file;
        uint64_t room = 0;
        if (!pgm_quenby_make_pof(fpga.get_name(), stream, images == 2, file, room))
        {
            zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(
                m_output_file.fullpath(), "the configuration data of " + m_input_file.filename() + " (" +
                                              std::to_string(stream.size()) + " bytes) is larger than the " +
                                              (images == 2 ? "image sectors" : "configuration flash") + " of " +
                                              fpga.get_name() + " (" + std::to_string(room) + " bytes)"));
            return false;
        }
        file.set_text("zentrel_cpf from " + m_input_file.filename());
        if (PGMIO_CONTAINER::write_file(path, file))
            return true;
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
        return false;
    });
}

// The flash image: the configuration stream's bytes (as the security
// settings and compression made them) from address 0 of a serial flash, or
// in the memory of another configuration device where it reads them; a
// .jic's loader design: a framed stream of the flash-loader FPGA whose
// design word holds the loader.
bool ZCPG_FRAMEWORK::write_serial_flash_file(const PGMIO_CCF& ccf, const PGM_DEVICE& flash, const std::string& path,
                                             unsigned& flashes) const
{
    const PGMIO_BITFIELD* data = ccf.get_device_chain(0, 0)[0]->get_bitfield();
    std::vector<uint8_t> stream;
    if (data == nullptr || data->get_cff_bit_count() == 0)
    {
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(),
                                             m_input_file.filename() + " holds no configuration data"));
        return false;
    }
    if (!PGMIO_F2P::sram_output_bytes(ccf, stream))
    {
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
        return false;
    }
    const bool jic = m_output_type == ZCPG_OUT_JIC;
    const uint64_t offset = stream_offset(flash);
    const uint64_t bytes = offset + stream.size();
    const uint64_t flash_bytes = flash.get_memory_size_bytes();
    // A .jic's image may be split among cascaded flashes; a .pof is one device's.
    const uint64_t needed = flash_bytes == 0 ? 0 : (bytes + flash_bytes - 1) / flash_bytes;
    if (needed == 0 || needed > (jic ? MOST_CASCADED_FLASHES : 1))
    {
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(
            m_output_file.fullpath(), "the configuration data of " + m_input_file.filename() + " (" +
                                          std::to_string(stream.size()) + " bytes" +
                                          (offset != 0 ? " from byte " + std::to_string(offset) : "") +
                                          ") is larger than " +
                                          (jic ? "three of " : "") + flash.get_name() + " (" +
                                          std::to_string(flash_bytes) + " bytes)"));
        return false;
    }
    flashes = unsigned(needed);
    PGMIO_BITFIELD file;
    file.set_file_kind(jic ? PGMIO_FILE_JIC : PGMIO_FILE_POF);
    file.set_text("zentrel_cpf from " + m_input_file.filename());
    if (offset != 0)
    {
        // The whole memory, erased where the stream is not.
        stream.insert(stream.begin(), size_t(offset), 0xFF);
        stream.resize(size_t(flash_bytes), 0xFF);
    }
    const PGM_BIT_ARRAY image(stream.data(), unsigned(stream.size() * 8));
    if (!jic)
    {
        file.set_device_name(flash.get_name());
        file.add_section(PGM_POF_BLOCK_CONFIG, 0, image);
    }
    else if (!pgmio_add_loader_design(file, PGM_DEVICE_INDEX::lookup_device(m_hlpr_device_name), flash, image,
                                      flashes))
    {
        zpgm_post(MSG_ZPGM::E::INVALID_HLPR_DEVICE(m_hlpr_device_name));
        return false;
    }
    if (PGMIO_CONTAINER::write_file(path, file))
        return true;
    zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
    return false;
}

namespace {

// Whether bit of word address in block lies in an ignore-data cell: the
// programmer writes those cells erased, so they hold no stream data.
bool is_ignore_data(const PGMIO_M1_PACKAGE& package, unsigned block, uint32_t address, unsigned bit)
{
    for (const PGMIO_M1_LOCATION& location : package.locations)
        if (location.type == PGMIO_M1_IGNORE_DATA && block >= location.first_block &&
            block < unsigned(location.first_block) + location.block_count && address >= location.start_address &&
            address < uint32_t(location.start_address) + location.address_count && (location.bit_mask >> bit & 1))
            return true;
    return false;
}

// Lays the stream's bits, lowest first, into the data bits of the image's
// masked words; the number of data bits the image holds.
uint64_t fill_marrel1_image(PGMIO_PCF_INFO& info, const std::vector<uint8_t>& stream)
{
    PGMIO_M1_IMAGE& image = info.get_image(0);
    const PGMIO_M1_PACKAGE& package = info.get_package(0);
    const uint64_t bits = uint64_t(stream.size()) * 8;
    uint64_t at = 0;
    for (unsigned b = 0; b < image.blocks.size(); ++b)
    {
        PGMIO_M1_BLOCK& block = image.blocks[b];
        for (uint32_t w = 0; w < block.word_count; ++w)
            for (unsigned bit = 0; bit < 32; ++bit)
            {
                if (!(block.mask[w] >> bit & 1) || is_ignore_data(package, b, block.base + w, bit))
                    continue;
                if (at < bits && !(stream[at / 8] >> (at % 8) & 1))
                    block.data[w] &= ~(1u << bit);
                ++at;
            }
    }
    info.erase_ignore_data(0);
    return at;
}

}  // namespace

bool ZCPG_FRAMEWORK::write_marrel1_file(const PGMIO_CCF& ccf, const PGM_DEVICE& device, const std::string& path) const
{
    std::vector<uint8_t> stream;
    if (!PGMIO_F2P::sram_output_bytes(ccf, stream))
    {
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
        return false;
    }
    const std::unique_ptr<PGMIO_PCF_INFO> info = PGMIO_PCF_INFO::create(device, nullptr);
    if (info == nullptr || info->get_n_packages() == 0)
    {
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
        return false;
    }
    const uint64_t data_bits = fill_marrel1_image(*info, stream);
    if (uint64_t(stream.size()) * 8 > data_bits)
    {
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(
            m_output_file.fullpath(), "the configuration data of " + m_input_file.filename() + " (" +
                                          std::to_string(stream.size() * 8) + " bits) is larger than " +
                                          device.get_name() + " (" + std::to_string(data_bits) + " data bits)"));
        return false;
    }
    PGMIO_BITFIELD file;
    file.set_file_kind(PGMIO_FILE_POF);
    file.set_device_name(device.get_name());
    file.set_text("zentrel_cpf from " + m_input_file.filename());
    file.add_section(PGM_POF_BLOCK_CONFIG, 0,
                     PGM_BIT_ARRAY(info->get_image_data().data(), unsigned(info->get_image_bit_count())));
    if (PGMIO_CONTAINER::write_file(path, file))
        return true;
    zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
    return false;
}

// A flash CPLD's .pof takes its flash data directly: no security stage
// applies, so keys given would be dropped and are refused instead.
bool ZCPG_FRAMEWORK::write_flash_cpld_file(const PGMIO_CCF& ccf, const PGM_DEVICE& device) const
{
    if (ccf.get_n_pages() != 1)
        ZCPG_INTERNAL_ERROR("ccf_options.get_n_pages() == 1");
    if (ccf.get_width() != 1)
        ZCPG_INTERNAL_ERROR("ccf_options.get_width() == 1");
    if (m_key_programming)
    {
        zpgm_post(MSG_ZPGM::E::EKP_NOT_SUPPORTED());
        return false;
    }
    PGMIO_BITFIELD design;
    if (!PGMIO_CONTAINER::read_file(m_input_file.fullpath(), design))
        return false;
    if (design.get_device_name() != device.get_name())
    {
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(),
                                             m_input_file.filename() + " is a design for " + design.get_device_name() +
                                                 ", not for " + device.get_name()));
        return false;
    }
    PGMIO_BITFIELD* made = nullptr;
    const bool converted = PGMIO_F2P::create_brelk_flash_data(&design, &made, &device, false);
    const std::unique_ptr<PGMIO_BITFIELD> data(made);
    if (converted && PGMIO_CONTAINER::write_file(m_output_file.fullpath(), *data))
        return true;
    zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
    return false;
}

