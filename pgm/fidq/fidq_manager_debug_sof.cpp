// The hidden debug operation of the command line: the partial-reconfiguration
// data an injection or a scrub would send to a 20nm device, written next to
// its SRAM object file without any hardware.
#include "fidq_manager.h"

#include "pgm_common_export.h"
#include "pgm_programming_data.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

const uint32_t SCRUB_MODE = 0xFFFFFFFE;
const uint32_t FULL_CHIP_MODE = 0xFFFFFFFD;
const uint32_t DEFAULT_FRAME_COUNT = 3;
const unsigned DEBUG_FAMILIES[] = {15, 47};

}  // namespace

bool FIDQ_MANAGER::write_debug_rbf(const std::string& path, const std::vector<uint32_t>& data)
{
    FIDQ_MANAGER_ASSERT(data.size() > 0);
    std::ofstream rbf(path, std::ios::binary | std::ios::trunc);
    FIDQ_MANAGER_ASSERT(rbf.good());
    // Last word first, each least significant byte first.
    for (auto word = data.rbegin(); word != data.rend(); ++word)
        for (unsigned b = 0; b < 4; ++b)
            rbf.put(char(*word >> (8 * b)));
    rbf.close();
    return rbf.good();
}

bool FIDQ_MANAGER::set_debug_sof(const std::string& sof, const std::string& frame_count_text, uint32_t edcrc_frame,
                                 uint32_t edcrc_bit)
{
    const uint32_t number = PGM_COMMON::convert_string_to_dword(frame_count_text);
    PGMIO_BITFIELD file;
    std::string error;
    const bool read = PGMIO_CONTAINER::read_file(sof, file, &error, true);
    if (!read || file.get_device_name().empty())
    {
        // Nothing to debug: the command line must fail, not report success.
        std::printf("\nDebug not supported for this device\n");
        return false;
    }
    bool found = false;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(file.get_device_name(), &found);
    FIDQ_MANAGER_ASSERT(device != NULL);
    const PGM_JTAG_INFO* jtag = device->get_jtag_info();
    FIDQ_MANAGER_ASSERT(jtag != NULL);
    std::printf("SOF Device: %s\nPGM Device: %s\n    ID          : 0x%X\n    Length      : %u\n    VJI Name    : %s\n",
                file.get_device_name().c_str(), device->get_name().c_str(), jtag->idcode(0), jtag->get_ir_length(),
                device->get_name().c_str());
    clear_device_chain();
    VJI_DEVICE record{jtag->idcode(0), jtag->idcode_mask(0), (unsigned char)jtag->get_ir_length(), 0,
                      device->get_name().c_str()};
    FIDQ_MANAGER_ASSERT_TEXT(add_device_list(1, &record, false), "add_device_list(1, &vji_device, false)");
    FIDQ_MANAGER_ASSERT_TEXT(set_programming_file(0, FIO_PATH(sof)), "set_programming_file(0, file)");
    const unsigned family = unsigned(device->get_family_type());
    if (std::find(std::begin(DEBUG_FAMILIES), std::end(DEBUG_FAMILIES), family) == std::end(DEBUG_FAMILIES))
    {
        std::printf("\nDebug not supported for this device\n");
        return false;
    }
    return write_debug_data(sof, number, edcrc_frame, edcrc_bit);
}

bool FIDQ_MANAGER::write_debug_data(const std::string& sof, uint32_t number, uint32_t edcrc_frame, uint32_t edcrc_bit)
{
    const FIDQ_FID* fid = get_fid(0);
    FIDQ_MANAGER_ASSERT_TEXT(fid->algo_type == 0 || fid->algo_type == 1 || fid->algo_type == 2,
                             "get_fid(0)->algo_type == 0 || get_fid(0)->algo_type == 1 || get_fid(0)->algo_type == 2");
    FIDQ_MANAGER_ASSERT_TEXT(fid->type1 != NULL, "get_fid(0)->type1 != NULL");
    const PGM_CHAIN_ELEMENT* element = m_device_chain[0];
    FIDQ_MANAGER_ASSERT(element != NULL);
    FIDQ_MANAGER_ASSERT(element->get_bitfield() != NULL);
    FIDQ_MANAGER_ASSERT_TEXT(fidq_is_device_supported(element->get_device()), "fidq_is_device_supported(device)");
    const uint32_t total = fid->type1->edcrc_frame_size;
    const char* mode = number == SCRUB_MODE ? "Scrub" : number == FULL_CHIP_MODE ? "FullChip Scrub" : "FI";
    const bool inject = std::string(mode) == "FI";
    const uint32_t frame_count = !inject ? number : (number >= 1 && number <= total ? number : DEFAULT_FRAME_COUNT);
    FIDQ_MANAGER_ASSERT_TEXT(edcrc_frame < fid->type1->edcrc_frame_size, "edcrc_frame < get_fid(0)->type1->edcrc_frame_size");
    FIDQ_MANAGER_ASSERT_TEXT(edcrc_bit < fid->type1->edcrc_bit_size, "edcrc_bit < get_fid(0)->type1->edcrc_bit_size");
    const FIDQ_ASSISTANT* assistant = get_assistant(0);
    FIDQ_MANAGER_ASSERT_TEXT(!inject || assistant->is_cram_bit(edcrc_frame, edcrc_bit, false),
                             "mode != \"FI\" || get_assistant(0)->is_cram_bit(edcrc_frame, edcrc_bit, false)");
    std::printf("    Total frame : %u\n    Frame       : %u\n    Frame index : 0x%X\n    Bit index   : 0x%X\n"
                "    Mode        : %s\n",
                total, frame_count, edcrc_frame, edcrc_bit, mode);
    const std::vector<PGMIO_BIT_VECTOR>& blocks = *element->get_cram_bit_vector_list();
    const uint32_t bs_frame = assistant->convert_edcrc_to_bs_frame(edcrc_frame);
    std::vector<uint32_t> data;
    std::string extension;
    if (inject)
    {
        uint32_t bs_errors[FIDQ_MAX_ERROR] = {assistant->convert_edcrc_to_bs_bit(edcrc_bit), 0, 0};
        uint32_t edcrc_errors[FIDQ_MAX_ERROR] = {edcrc_bit, 0, 0};
        data = create_20nm_frame_prdata(0, blocks, bs_frame, get_element_read_size(element),
                                        get_element_write_size(element), 1, bs_errors, edcrc_errors,
                                        element->get_cram_pr_fail_to_write_last_frame(), frame_count);
        extension = ".fid.rbf";
    }
    else if (number == SCRUB_MODE)
        data = create_20nm_ext_scrub_data(0, blocks, bs_frame), extension = ".scrub.rbf";
    else
        data = create_20nm_ext_scrub_device(0, blocks), extension = ".fullchip.scrub.rbf";
    // A file not named *.sof keeps its whole name in front of the extension.
    std::string out = PGM_COMMON::change_extension(sof, ".sof", extension);
    if (out.empty())
        out = sof + extension;
    return write_debug_rbf(out, data);
}
