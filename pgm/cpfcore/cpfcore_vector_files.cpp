#include "cpfcore_vector_files.h"

#include "zpgm_msgs.h"

#include "pgmio_scan_plan.h"
#include "pgmio_sorvik_info.h"

#include <cstdio>

namespace {

// How a refusal names an element of the chain.
std::string element_named(const PGM_CHAIN_ELEMENT* element, size_t index)
{
    std::string name = "device " + std::to_string(index + 1) + " " + element->get_device_name();
    if (!element->get_filename().empty())
        name += " (" + element->get_filename() + ")";
    return name;
}

std::string hex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The operations the element's row asks for: its own and its flash
// children's.
uint32_t asked_of(const PGM_CHAIN_ELEMENT* element)
{
    uint32_t mask = element->get_operation_mask();
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        mask |= element->get_child_operation_mask(i);
    return mask;
}

// The files the element's flash children name.
std::vector<std::string> child_files(const PGM_CHAIN_ELEMENT* element)
{
    std::vector<std::string> files;
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
    {
        std::string child;
        element->get_child_filename(i, child);
        if (!child.empty())
            files.push_back(child);
    }
    return files;
}

}  // namespace

PGMIO_FILE_KIND cpfcore_file_kind(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (element->get_filename().empty() || data == nullptr)
        return PGMIO_FILE_UNKNOWN;
    return data->get_file_kind();
}

// A vector file configures an SRAM FPGA from its SRAM object file, programs
// or verifies a flash CPLD, a Rendal CPLD or a Tallow configuration device
// from its .pof (and a Sorvik part's, in STAPL), or the flash behind a
// .jic's loader design, and programs the key of a key-programming file.
std::string cpfcore_vector_file_refusal(const PGM_CHAIN_ELEMENT* element, PGMIO_FILE_KIND kind, bool verify,
                                        bool stapl)
{
    const PGM_DEVICE* device = element->get_device();
    const bool cpld = PGMIO_SCAN_PLAN::is_flash_cpld(element) || PGMIO_SCAN_PLAN::is_tallow(element) ||
                      PGMIO_SCAN_PLAN::is_rendal(element) || PGMIO_SCAN_PLAN::is_loader_flash(element);
    const bool sorvik = stapl && device != nullptr && PGMIO_SORVIK_INFO::is_sorvik(*device);
    if (kind == PGMIO_FILE_EKP)
        return std::string();  // the writers refuse the keys they can't program, naming the device
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (data != nullptr && data->is_encryption_enabled())
        return "the design " + element->get_filename() +
               " asks for bitstream encryption, which SVF and STAPL files do not carry (they would configure it "
               "in the clear); convert it to an encrypted .rbf with -k <key_file>:<key_id>";
    if (kind == PGMIO_FILE_POF && !cpld && !sorvik)
        return "of programmer object files, only a Brelk II or V flash CPLD's, a Rendal CPLD's and a Tallow "
               "configuration device's are written as SVF or STAPL files; program the .pof of " +
               element->get_device_name() + " with zentrel_pgm";
    if (verify && !cpld)
        return "an SRAM FPGA's configuration is not read back, so an SVF file verifies (-n v) only a flash "
               "CPLD's, a Rendal CPLD's or a Tallow configuration device's .pof, or the flash of a .jic";
    return std::string();
}

std::string cpfcore_chain_refusal(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const CPFCORE_VECTOR_FILE& file,
                                  const std::string& chain_name)
{
    std::string operations;
    bool asked_any = false;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const PGM_CHAIN_ELEMENT* element = chain[i];
        operations += "; " + element_named(element, i) + " has Operation " + hex32(element->get_operation_mask());
        const uint32_t asked = asked_of(element) & file.played;
        if (asked == 0)
            continue;
        asked_any = true;
        // A row without a file holds nothing its file alone would refuse,
        // but only a loader device whose flash has the data has something
        // to play: another would be configured with no data at all.
        const PGMIO_FILE_KIND kind = cpfcore_file_kind(element);
        if (kind == PGMIO_FILE_UNKNOWN && child_files(element).empty())
            return element_named(element, i) + ": its Operation " + hex32(element->get_operation_mask()) +
                   " asks for " + file.asked_for + ", but it names no file to play";
        if (kind == PGMIO_FILE_UNKNOWN)
            continue;
        const std::string refusal =
            cpfcore_vector_file_refusal(element, kind, !file.stapl && (asked & PGM_OP_VERIFY) != 0, file.stapl);
        if (!refusal.empty())
            return element_named(element, i) + ": " + refusal;
    }
    if (asked_any)
        return std::string();
    return "no device of " + chain_name + " has an Operation holding " + file.asked_for +
           ", so the file would check the ID codes only" + operations;
}

void cpfcore_give_key_storage(const std::vector<PGM_CHAIN_ELEMENT*>& chain, bool non_volatile_key)
{
    for (PGM_CHAIN_ELEMENT* element : chain)
        element->set_volatile_key(!non_volatile_key);
}

std::vector<std::string> cpfcore_chain_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    std::vector<std::string> files;
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        for (const std::string& file : {element->get_filename(), element->get_key_filename(),
                                        element->get_pr_filename(), element->get_ips_filename(),
                                        element->get_ekp_filename()})
            if (!file.empty())
                files.push_back(file);
        for (const std::string& child : child_files(element))
            files.push_back(child);
    }
    return files;
}

bool cpfcore_refuse(const std::string& output, const std::string& refusal)
{
    zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(output, refusal));
    return false;
}
