// What the compiler records of a design in its .sof (packets 77 and 78):
// written and read back, and the packets a reader refuses.
#include "messaging.h"
#include "pgmio_ccf.h"
#include "pgmio_compile_info.h"
#include "progdata.h"

#include <gtest/gtest.h>

namespace {

// The smallest design the tests use: a kind, a device name and one configuration section of 64
// bits. It records no compile information, so it also serves as the image without the packets.
PGMIO_BITFIELD design()
{
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_SOF);
    data.set_device_name("ZT1A");
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(64));
    return data;
}

// The image with the data of the packet's first occurrence replaced.
std::vector<uint8_t> with_packet(uint16_t tag, const std::vector<uint8_t>& data)
{
    PGMIO_BITFIELD sof = design();
    // The packets are framed by hand instead of through build, so a test can put in data that the
    // writer would not produce. The packet under test comes last.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> packets = {
        {1, {'t', 0}}, {2, {'Z', 'T', '1', 'A', 0}}, {17, std::vector<uint8_t>(20, 0)}};
    packets[2].second[0] = 64;
    packets.emplace_back(tag, data);
    return PGMIO_CONTAINER::frame("SOF", packets);
}

// Packs 32-bit words low byte first and puts the tail behind them unchanged: 0x40000 becomes the
// bytes 00 00 04 00. The tail is a string with a length, so it can hold zero bytes.
std::vector<uint8_t> words(std::initializer_list<uint32_t> values, const std::string& tail = std::string())
{
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(uint8_t(v >> shift));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(CompileInfoPackets, WhatIsWrittenReadsBack)
{
    PGMIO_BITFIELD sof = design();
    // The two image flags together read back as 6 below.
    sof.set_compile_info(PGMIO_IMAGE_TWO_PAGES | PGMIO_IMAGE_FIXED_PAGE, PGMIO_DUAL_COMPRESSED, true, "late nets");
    sof.set_as_clock(true, 13);
    DSET_QNBY_DEV_OPTIONS_INFO icb;
    icb.m_power_on_scheme = 2;
    icb.m_user_io_weak_pullup = false;
    icb.m_fallback_address_given = true;
    icb.m_fallback_address = 0x12345;
    sof.set_icb_data(icb);
    const std::vector<uint8_t> image = PGMIO_CONTAINER::build(sof);
    PGMIO_BITFIELD read;
    std::string error;
    ASSERT_TRUE(PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_SOF, read, error)) << error;
    EXPECT_EQ(read.get_image_flags(), 6u);
    EXPECT_EQ(read.get_prog_mode(), PGMIO_DUAL_COMPRESSED);
    EXPECT_TRUE(read.is_pr_image());
    EXPECT_EQ(read.get_load_error(), "late nets");
    EXPECT_TRUE(read.is_as_clock_external());
    EXPECT_EQ(read.get_as_clock_setting(), 13u);
    ASSERT_TRUE(read.has_icb_data());
    DSET_QNBY_DEV_OPTIONS_INFO back;
    // Set before the read to show that reading fills in only the fields the block carries. The
    // expected record gets the same value, so the comparison of whole records still holds.
    back.m_ufm_source = 2;  // not in the block: stays
    read.read_qnby_icb_data_for_sof(back);
    icb.m_ufm_source = 2;
    EXPECT_EQ(back, icb);

    // Without the packets: nothing recorded.
    const std::vector<uint8_t> plain = PGMIO_CONTAINER::build(design());
    // Parsed into a fresh object, so nothing from the first image can answer the checks.
    PGMIO_BITFIELD none;
    ASSERT_TRUE(PGMIO_CONTAINER::parse(plain.data(), plain.size(), PGMIO_FILE_SOF, none, error)) << error;
    // An illegal scheme stands for no scheme recorded, which is why a packet that holds this value
    // is refused further down.
    EXPECT_EQ(none.get_prog_mode(), PGMIO_ILLEGAL_SCHEME);
    EXPECT_EQ(none.get_image_flags(), 0u);
    EXPECT_FALSE(none.is_as_clock_external());
    EXPECT_EQ(none.get_as_clock_setting(), 0u);
    EXPECT_FALSE(none.has_icb_data());
}

TEST(CompileInfoPackets, AnUpdatePofsInformationReadsBackAndGoesToTheSetup)
{
    const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> head = {{1, {'t', 0}}, {2, {'Z', 'T', '1', 'A', 0}}};
    const struct
    {
        // Three words: the page bits, the start address and the scheme. 0xFC sets bits 2 to 7;
        // 0x1FC also sets bit 8, which the unsigned char that get_ru_info fills could not hold.
        std::vector<uint8_t> data;
        bool read;
    } cases[] = {
        {words({0xFC, 0x40000, PGMIO_INTERNAL}), true},
        {words({0x1FC, 0, PGMIO_AS}), false},                  // a ninth page
        {words({0xFC, 0, PGMIO_ILLEGAL_SCHEME}), false},
        {words({0xFC, 0}), false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> packets = head;
        // The block's header gives 64 bits, and eight zero bytes follow to match it.
        std::vector<uint8_t> block = words({PGM_POF_BLOCK_CONFIG, 0, 64}, std::string(8, '\0'));
        packets.emplace_back(20, block);
        packets.emplace_back(PGMIO_TAG_RU_INFO, c.data);
        const std::vector<uint8_t> image = PGMIO_CONTAINER::frame("POF", packets);
        PGMIO_BITFIELD read;
        std::string error;
        ASSERT_EQ(PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_POF, read, error), c.read) << error;
        // A refused file has nothing to hand on, so the remaining steps are for the accepted row
        // only.
        if (!c.read)
            continue;
        PGMIO_FILE_OPTIONS options;
        // Both start at values the file does not hold, so the checks below pass only if the call
        // fills them in.
        unsigned char pages = 0;
        int boot_page = -1;
        ASSERT_TRUE(PGMIO_CCF::get_ru_info(&read, PGM_DEVICE_INDEX::lookup_device("ZT1A"), &options, pages, true,
                                           nullptr, boot_page, "update.pof"));
        EXPECT_EQ(pages, 0xFC);
        EXPECT_EQ(boot_page, 0x40000);
        // The scheme goes to the options, while the pages and the address come back through the
        // arguments.
        EXPECT_EQ(options.m_ru_scheme, PGMIO_INTERNAL);
        // What was read writes out again.
        const std::vector<uint8_t> again = PGMIO_CONTAINER::build(read);
        PGMIO_BITFIELD back;
        ASSERT_TRUE(PGMIO_CONTAINER::parse(again.data(), again.size(), PGMIO_FILE_POF, back, error)) << error;
        EXPECT_EQ(back.get_ru_info().start_address, 0x40000u);
    }
    // Without it the setup says why.
    PGMIO_BITFIELD plain;
    // Only the kind is set, so there is no update information to find. The options may be null
    // here.
    plain.set_file_kind(PGMIO_FILE_POF);
    unsigned char pages = 0;
    int boot_page = -1;
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGMIO_CCF::get_ru_info(&plain, PGM_DEVICE_INDEX::lookup_device("ZT1A"), nullptr, pages, false,
                                        nullptr, boot_page, "plain.pof"));
    // The message names the file by the text passed in; no file of that name is opened.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>({"Programming file plain.pof holds no update information"}));
}

TEST(CompileInfoPackets, ReadersRefuseBrokenPackets)
{
    const struct
    {
        // The compile information is three words and a text closed by a zero byte. A tail of one
        // zero byte is an empty text that is closed, so those rows are refused for their words.
        // The ICB rows vary a block of eight words.
        uint16_t tag;
        std::vector<uint8_t> data;
    } cases[] = {
        {PGMIO_TAG_COMPILE_INFO, words({0, 0})},                                  // too short
        {PGMIO_TAG_COMPILE_INFO, words({0, PGMIO_ILLEGAL_SCHEME, 0}, std::string(1, '\0'))},
        {PGMIO_TAG_COMPILE_INFO, words({0, 0, 8}, std::string(1, '\0'))},        // an unknown flag
        {PGMIO_TAG_COMPILE_INFO, words({0, 0, 0x100}, std::string(1, '\0'))},    // past the clock setting
        {PGMIO_TAG_COMPILE_INFO, words({0, 0, 0}, "no end")},                     // the text is not closed
        {PGMIO_TAG_ICB, words({0, 1, 1, 0, 0, 0, 0})},                            // seven words
        {PGMIO_TAG_ICB, words({3, 1, 1, 0, 0, 0, 0, 1})},                         // power-on scheme 3
        {PGMIO_TAG_ICB, words({0, 1, 2, 0, 0, 0, 0, 1})},                         // a flag of 2
    };
    for (const auto& c : cases)
    {
        // The packets around the tested one are the same for each row, so the rows differ only in
        // the tag and data given here.
        const std::vector<uint8_t> image = with_packet(c.tag, c.data);
        PGMIO_BITFIELD read;
        std::string error;
        EXPECT_FALSE(PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_SOF, read, error)) << c.tag;
        // A refusal must also say why, since callers show this text.
        EXPECT_FALSE(error.empty());
    }
    // A .sof carries no update information.
    EXPECT_FALSE([&] {
        // The words themselves are in range; it is the kind of file that does not take this
        // packet.
        const std::vector<uint8_t> image = with_packet(PGMIO_TAG_RU_INFO, words({0xFC, 0, PGMIO_AS}));
        PGMIO_BITFIELD read;
        std::string error;
        return PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_SOF, read, error);
    }());
    // A .pof carries no compile information.
    PGMIO_BITFIELD read;
    std::string error;
    const std::vector<uint8_t> pof = PGMIO_CONTAINER::frame(
        "POF", {{1, {'t', 0}}, {2, {'Z', 'T', '1', 'A', 0}}, {PGMIO_TAG_COMPILE_INFO, words({0, 0, 0}, std::string(1, '\0'))}});
    // The packet has its three words and a closed, empty text, and is still refused in a file of
    // this kind.
    EXPECT_FALSE(PGMIO_CONTAINER::parse(pof.data(), pof.size(), PGMIO_FILE_POF, read, error));
}

}  // namespace
