// The compile information and internal-configuration block of an SRAM
// object file (packets 77 and 78, pgmio_compile_info.h) and the chain
// element's queries over them.
#include "pgmio_compile_info.h"

#include "pgm_chain_element.h"
#include "pgmio_ccf.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

namespace {

// Sizes both the length check (4 * 8 = 32 bytes) and the array the words are read into.
constexpr unsigned ICB_WORDS = 8;

// Appends the low byte first: 77 becomes 4D 00 00 00.
void put32(std::vector<uint8_t>& out, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(word >> shift));
}

bool read_compile_info(const PGMIO_PACKET& packet, PGMIO_BITFIELD& out, std::string& error)
{
    // The setter would overwrite the first packet's values, so a second packet is refused before
    // it is read.
    if (out.has_compile_info())
        return error = "the file holds its compile information twice", false;
    // Three words and the text's closing zero byte make 13. This also keeps length - 12 below from
    // wrapping.
    if (packet.length < 13)
        return error = "the compile-information packet is too short", false;
    const uint32_t scheme = progdata_read32(packet.data + 4);
    const uint32_t flags = progdata_read32(packet.data + 8);
    // Checked while still a plain number, before the cast to the enum. PGMIO_ILLEGAL_SCHEME itself
    // is refused, as it stands for a scheme that was not recorded.
    if (scheme >= PGMIO_ILLEGAL_SCHEME)
        return error = "the compile information names no configuration scheme", false;
    // The known bits together are 0xF3, so a word such as 0x04 or 0x100 is refused rather than
    // dropped when the file is written again.
    if ((flags & ~(PGMIO_COMPILE_PR_IMAGE | PGMIO_COMPILE_EXTERNAL_AS_CLOCK | PGMIO_COMPILE_AS_CLOCK_MASK)) != 0)
        return error = "the compile information sets unknown flags", false;
    // A view of the packet's tail with the same tag; it points into the packet's bytes and copies
    // none.
    const PGMIO_PACKET text{packet.tag, packet.data + 12, packet.length - 12};
    std::string load_error;
    if (!progdata_packet_text(text, load_error, error))
        return false;
    // The setters run only after the last check, so a refused packet changes nothing in out.
    out.set_compile_info(progdata_read32(packet.data), PGMIO_CONFIG_SCHEME(scheme),
                         (flags & PGMIO_COMPILE_PR_IMAGE) != 0, std::move(load_error));
    // Flags 0x32, for example, mean an external clock (bit 1) and setting 3 (bits 4 to 7).
    out.set_as_clock((flags & PGMIO_COMPILE_EXTERNAL_AS_CLOCK) != 0,
                     (flags & PGMIO_COMPILE_AS_CLOCK_MASK) >> PGMIO_COMPILE_AS_CLOCK_SHIFT);
    return true;
}

bool read_icb(const PGMIO_PACKET& packet, PGMIO_BITFIELD& out, std::string& error)
{
    if (out.has_icb_data())
        return error = "the file holds its internal-configuration block twice", false;
    if (packet.length != 4 * ICB_WORDS)
        return error = "the internal-configuration block has the wrong length", false;
    uint32_t words[ICB_WORDS];
    for (unsigned i = 0; i < ICB_WORDS; ++i)
        words[i] = progdata_read32(packet.data + 4 * i);
    if (words[0] > 2)
        return error = "the internal-configuration block names no power-on scheme", false;
    // Word 6 is left out because it is the fallback address, which may hold any value; word 0 has
    // its own range above.
    for (unsigned i : {1u, 2u, 3u, 4u, 5u, 7u})
        if (words[i] > 1)
            return error = "the internal-configuration block holds a flag that is neither 0 nor 1", false;
    // The word order here is repeated in pgmio_compile_packets(), and both must change together.
    DSET_QNBY_DEV_OPTIONS_INFO info;
    info.m_power_on_scheme = words[0];
    info.m_user_io_weak_pullup = words[1] != 0;
    info.m_spi_io_weak_pullup = words[2] != 0;
    info.m_verify_protect = words[3] != 0;
    info.m_spi_mode = words[4] != 0;
    info.m_fallback_address_given = words[5] != 0;
    info.m_fallback_address = words[6];
    info.m_force_ssmclk_to_ismclk = words[7] != 0;
    out.set_icb_data(info);
    return true;
}

bool read_ru_info(const PGMIO_PACKET& packet, PGMIO_BITFIELD& out, std::string& error)
{
    if (out.has_ru_info())
        return error = "the file holds its update information twice", false;
    if (packet.length != 12)
        return error = "the update information has the wrong length", false;
    const uint32_t pages = progdata_read32(packet.data);
    const uint32_t scheme = progdata_read32(packet.data + 8);
    // The page mask must fit the 8 bits it is narrowed to below: 0x100 would otherwise turn into
    // 0. The start address is not checked, since 0xFFFFFFFF is valid and means none given.
    if (pages > 0xFF || scheme >= PGMIO_ILLEGAL_SCHEME)
        return error = "the update information names no pages or no scheme", false;
    out.set_ru_info({uint8_t(pages), progdata_read32(packet.data + 4), PGMIO_CONFIG_SCHEME(scheme)});
    return true;
}

bool read_pr_regions(const PGMIO_PACKET& packet, PGMIO_BITFIELD& out, std::string& error)
{
    // A non-empty list serves as the mark of an earlier packet, which works because a count of 0
    // is refused below.
    if (!out.get_pr_regions().empty())
        return error = "the file holds its partial-reconfiguration regions twice", false;
    if (packet.length < 4)
        return error = "the partial-reconfiguration region packet is too short", false;
    const uint32_t count = progdata_read32(packet.data);
    // The count is bounded before it is multiplied: 0x10000000 regions would wrap 16 * count to 0
    // and match a 4-byte packet. Two regions need exactly 36 bytes.
    if (count == 0 || count > PGMIO_MAX_PR_REGIONS || packet.length != 4 + 16 * count)
        return error = "the partial-reconfiguration region packet has the wrong length", false;
    std::vector<PGMIO_PR_REGION> regions;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* words = packet.data + 4 + 16 * i;
        const PGMIO_PR_REGION region{progdata_read32(words), progdata_read32(words + 4), progdata_read32(words + 8),
                                     progdata_read32(words + 12)};
        // Equal ends are allowed, so a region may be a single column or row.
        if (region.first_column > region.last_column || region.first_row > region.last_row)
            return error = "a partial-reconfiguration region ends before it starts", false;
        regions.push_back(region);
    }
    // Regions are gathered locally and handed over together, so one bad region leaves out without
    // any.
    out.set_pr_regions(std::move(regions));
    return true;
}

// Families whose devices have a secure device manager and take the newer
// configuration features (CvP among them).
bool is_advanced(DEV_FAMILY_ENUM family)
{
    return pgm_family_has(family, PGM_FAMILY_FEATURE::ADVANCED_CONFIGURATION);
}

}  // namespace

void PGMIO_BITFIELD::set_compile_info(uint32_t image_flags, PGMIO_CONFIG_SCHEME scheme, bool pr_image,
                                      std::string load_error)
{
    // This mark makes the reader refuse a second packet and the writer emit one, even if every
    // other value is 0.
    m_has_compile_info = true;
    m_image_flags = image_flags;
    m_prog_mode = scheme;
    m_pr_image = pr_image;
    m_load_error = std::move(load_error);
}

void PGMIO_BITFIELD::set_as_clock(bool external, uint32_t setting)
{
    m_as_clock_external = external;
    // The shifted mask is 0xF, so 0x13 is kept as 3. A wider value would spill past bits 4 to 7
    // when the writer shifts it back up.
    m_as_clock_setting = setting & (PGMIO_COMPILE_AS_CLOCK_MASK >> PGMIO_COMPILE_AS_CLOCK_SHIFT);
}

void PGMIO_BITFIELD::set_icb_data(const DSET_QNBY_DEV_OPTIONS_INFO& info)
{
    m_has_icb = true;
    m_icb = info;
}

// Gives no sign of whether a block was ever set, so callers ask has_icb_data() first.
void PGMIO_BITFIELD::read_qnby_icb_data_for_sof(DSET_QNBY_DEV_OPTIONS_INFO& info) const
{
    info.m_power_on_scheme = m_icb.m_power_on_scheme;
    info.m_user_io_weak_pullup = m_icb.m_user_io_weak_pullup;
    info.m_spi_io_weak_pullup = m_icb.m_spi_io_weak_pullup;
    info.m_verify_protect = m_icb.m_verify_protect;
    info.m_spi_mode = m_icb.m_spi_mode;
    info.m_fallback_address_given = m_icb.m_fallback_address_given;
    info.m_fallback_address = m_icb.m_fallback_address;
    info.m_force_ssmclk_to_ismclk = m_icb.m_force_ssmclk_to_ismclk;
}

bool pgmio_read_compile_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                               std::string& error)
{
    // Update information belongs to a .pof and the other packets to a .sof, so this tag is settled
    // before the general kind check.
    if (packet.tag == PGMIO_TAG_RU_INFO)
        return kind == PGMIO_FILE_POF ? read_ru_info(packet, out, error)
                                      : (error = "unexpected update-information packet", false);
    if (kind != PGMIO_FILE_SOF)
        return error = "unexpected compile-information packet", false;
    if (packet.tag == PGMIO_TAG_PR_REGIONS)
        return read_pr_regions(packet, out, error);
    // Any tag not matched so far is read as the internal-configuration block, so callers must pass
    // only the four tags of this group.
    return packet.tag == PGMIO_TAG_COMPILE_INFO ? read_compile_info(packet, out, error) : read_icb(packet, out, error);
}

// The counterpart of pgmio_read_compile_packet(): yields tag and payload pairs only for what the
// bitfield holds, and an empty list if that is nothing.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_compile_packets(const PGMIO_BITFIELD& bitfield)
{
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> packets;
    if (bitfield.get_file_kind() == PGMIO_FILE_POF && bitfield.has_ru_info())
    {
        std::vector<uint8_t> data;
        put32(data, bitfield.get_ru_info().free_pages);
        put32(data, bitfield.get_ru_info().start_address);
        put32(data, bitfield.get_ru_info().scheme);
        packets.emplace_back(PGMIO_TAG_RU_INFO, std::move(data));
    }
    if (bitfield.get_file_kind() != PGMIO_FILE_SOF)
        return packets;
    if (!bitfield.get_pr_regions().empty())
    {
        std::vector<uint8_t> data;
        put32(data, uint32_t(bitfield.get_pr_regions().size()));
        for (const PGMIO_PR_REGION& region : bitfield.get_pr_regions())
            for (uint32_t word : {region.first_column, region.first_row, region.last_column, region.last_row})
                put32(data, word);
        packets.emplace_back(PGMIO_TAG_PR_REGIONS, std::move(data));
    }
    if (bitfield.has_compile_info())
    {
        std::vector<uint8_t> data;
        put32(data, bitfield.get_image_flags());
        put32(data, bitfield.get_prog_mode());
        // The shift binds tighter than the bitwise or, so an external clock with setting 3 gives
        // 0x32, as the reader expects.
        put32(data, (bitfield.is_pr_image() ? PGMIO_COMPILE_PR_IMAGE : 0) |
                        (bitfield.is_as_clock_external() ? PGMIO_COMPILE_EXTERNAL_AS_CLOCK : 0) |
                        bitfield.get_as_clock_setting() << PGMIO_COMPILE_AS_CLOCK_SHIFT);
        data.insert(data.end(), bitfield.get_load_error().begin(), bitfield.get_load_error().end());
        // The closing zero is written for an empty text too, which gives the 13 bytes the reader
        // asks for at least.
        data.push_back(0);
        packets.emplace_back(PGMIO_TAG_COMPILE_INFO, std::move(data));
    }
    if (bitfield.has_icb_data())
    {
        DSET_QNBY_DEV_OPTIONS_INFO info;
        bitfield.read_qnby_icb_data_for_sof(info);
        std::vector<uint8_t> data;
        // Flags widen to 0 or 1, the only values the reader accepts for them.
        for (uint32_t word : {info.m_power_on_scheme, uint32_t(info.m_user_io_weak_pullup),
                              uint32_t(info.m_spi_io_weak_pullup), uint32_t(info.m_verify_protect),
                              uint32_t(info.m_spi_mode), uint32_t(info.m_fallback_address_given),
                              info.m_fallback_address, uint32_t(info.m_force_ssmclk_to_ismclk)})
            put32(data, word);
        packets.emplace_back(PGMIO_TAG_ICB, std::move(data));
    }
    return packets;
}

void PGMIO_BITFIELD::set_ru_info(const PGMIO_RU_INFO& info)
{
    m_has_ru_info = true;
    m_ru_info = info;
}

// On failure the outputs stay untouched. On success boot_page receives the start address, not a
// page number, and an address of 0xFFFFFFFF arrives as -1. The scheme is passed on only if options
// is given.
bool PGMIO_CCF::get_ru_info(const PGMIO_BITFIELD* bits, const PGM_DEVICE* device, PGMIO_FILE_OPTIONS* options,
                            unsigned char& pages, bool, void*, int& boot_page, const std::string& path)
{
    if (!bits || !device || !bits->has_ru_info())
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_KIND_ERROR, "Programming file " + path + " holds no update information");
    const PGMIO_RU_INFO& info = bits->get_ru_info();
    pages = info.free_pages;
    boot_page = int(info.start_address);
    if (options)
        options->m_ru_scheme = info.scheme;
    return true;
}

bool PGM_CHAIN_ELEMENT::is_pr_image() const
{
    const PGMIO_BITFIELD* data = get_bitfield();
    // An element without a bitfield counts as no partial-reconfiguration image.
    return data != nullptr && data->is_pr_image();
}

bool PGM_CHAIN_ELEMENT::is_advanced_family() const
{
    // The null test must come first, since the family is read from the device.
    return get_device() != nullptr && is_advanced(get_device()->get_user_family_type());
}
