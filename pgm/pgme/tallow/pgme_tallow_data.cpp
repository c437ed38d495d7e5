/*
 * Addresses a device's memory in 16-bit words while its file image is held in bytes, so word
 * addresses are doubled here before they index an image. Device size comes from the first
 * description record, and image bytes from section 0 of the element's bitfield. The control-word
 * helpers build on both and treat the done bit apart, since its expected value depends on whether
 * programming has ended.
 */
#include "pgme_tallow_data.h"

#include "pgme_algorithm.h"
#include "pgme_msgs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pgme_tallow {

const PGMIO_PCF_FILE_INFO* file_info(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    const auto* list = device != nullptr ? PGM_PCF_CONTAINER::get_pcf_file_info(device->get_pcf()) : nullptr;
    // The result points into the list itself, so it lasts only as long as that list.
    return list != nullptr && !list->empty() ? &list->front() : nullptr;
}

void post_silicon_id_mismatch(const PGM_CHAIN_ELEMENT& element, uint16_t silicon_id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(silicon_id));
    pgme_post(MSG_PGME::E::SILICON_ID_MISMATCH(int(element.get_position() + 1), element.get_device_name(), text));
}

const PGMIO_PCF_FILE_INFO& tree(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_PCF_FILE_INFO* info = file_info(element);
    if (info == nullptr)
        PGME_INTERNAL_ERROR("tree != NULL");
    return *info;
}

unsigned words(const PGM_CHAIN_ELEMENT* element)
{
    return unsigned(tree(element).get_device_bit_count() / WORD_BITS);
}

void image_bytes(const PGM_CHAIN_ELEMENT* element, uint64_t offset, uint8_t* out, unsigned count)
{
    // Filling first means that a missing section, an offset past the end and a partial copy all
    // leave 0xFF in the bytes not covered. With a 10-byte section, offset 8 and count 4, two bytes
    // are copied and two stay 0xFF.
    std::memset(out, 0xFF, count);
    const PGMIO_BITFIELD* image = element->get_bitfield();
    const PGMIO_SECTION* section = image != nullptr ? image->get_section(0) : nullptr;
    // Must come before the subtraction below, which is unsigned and would wrap for an offset past
    // the end.
    if (section == nullptr || offset >= section->data.n_bytes())
        return;
    const uint64_t have = std::min<uint64_t>(count, section->data.n_bytes() - offset);
    std::memcpy(out, section->data.get_data() + offset, size_t(have));
}

uint16_t image_word(const PGM_CHAIN_ELEMENT* element, uint32_t address)
{
    uint8_t bytes[2];
    // Widened before doubling, as a 32-bit product would wrap from address 0x80000000 on.
    image_bytes(element, uint64_t(address) * 2, bytes, 2);
    // The low byte comes first: bytes 5A 0C give 0x0C5A.
    return uint16_t(bytes[0] | bytes[1] << 8);
}

bool holds_control_word(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* image = element->get_bitfield();
    const PGMIO_SECTION* section = image != nullptr ? image->get_section(0) : nullptr;
    // The word's high byte is at 0x10001, so the section needs at least 0x10002 bytes; half a
    // control word does not count.
    return words(element) > CONTROL_WORD && section != nullptr &&
           section->data.n_bytes() > size_t(CONTROL_WORD) * 2 + 1;
}

uint8_t expected_control_high_byte(const PGM_CHAIN_ELEMENT* element, bool program_asked, uint8_t file_byte,
                                   uint8_t read_byte)
{
    // Bit 13 of the word is bit 5 of its high byte, mask 0x20.
    const uint8_t done = uint8_t(1u << (DONE_BIT - 8));
    if (holds_control_word(element))
        return program_asked ? file_byte : uint8_t(file_byte & ~done);
    return uint8_t((file_byte & ~done) | (read_byte & done));
}

uint16_t ended_control_word(const PGM_CHAIN_ELEMENT* element)
{
    return uint16_t(image_word(element, CONTROL_WORD) & ~(1u << DONE_BIT));
}

bool check_ended_control_word(const PGM_CHAIN_ELEMENT& element, uint16_t read)
{
    const uint16_t written = ended_control_word(&element);
    if (read == written)
        return true;
    char text[160];
    std::snprintf(text, sizeof text,
                  "its done bit did not take -- the control word at address 0x%08X reads 0x%04X after 0x%04X was "
                  "written",
                  unsigned(CONTROL_WORD) * 2, unsigned(read), unsigned(written));
    pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(int(element.get_position() + 1), text));
    return false;
}

void store_image(PGM_CHAIN_ELEMENT* element, std::vector<uint8_t>& image)
{
    // A shorter image has no such byte and is stored unchanged.
    if (image.size() > size_t(CONTROL_WORD) * 2 + 1)
        image[size_t(CONTROL_WORD) * 2 + 1] |= uint8_t(1u << (DONE_BIT - 8));
    auto* data = new PGMIO_BITFIELD();
    data->set_file_kind(PGMIO_FILE_POF);
    data->set_device_name(element->get_device()->get_name());
    data->set_text("Programmer");
    data->add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(image.size() * 8)));
    element->set_bitfield(data);
    image.clear();
}

bool all_ones_block(const uint8_t* bytes, unsigned count)
{
    // A count of 0 yields true.
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0xFF; });
}

bool compare(const std::vector<PGM_CHAIN_ELEMENT*>& active, const std::vector<std::vector<uint8_t>>& read,
             const std::vector<std::vector<uint8_t>>& expected, unsigned bytes, uint64_t base_address,
             bool blank_check)
{
    return pgme_report_differing_devices(
        active, [&](unsigned p) { return read[p].data(); }, [&](unsigned p) { return expected[p].data(); },
        {.base_address = base_address, .bytes = bytes}, blank_check);
}

}  // namespace pgme_tallow
