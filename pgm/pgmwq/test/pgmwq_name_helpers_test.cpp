// The flash-child and shared-id name helpers, and devices matched by their
// masked JTAG ids.
#include "messaging.h"
#include "pgm_device.h"
#include "pgmwq.h"
#include "pgmwq_device_match.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

TEST(PgmwqNameHelpers, CfiNamesBecomeQspiAndNandNames)
{
    const std::tuple<const char*, const char*, const char*> names[] = {
        {"CFI_512Mb", "QSPI_512Mb", "NAND_512Mb"},
        {"CFI_1GB", "QSPI_1Gb", "NAND_1Gb"},
        {"CFI_32Mb", "QSPI_32Mb", "NAND_32Mb"},
    };
    for (const auto& [cfi, qspi, nand] : names)
    {
        EXPECT_EQ(convert_cfi_to_qspi(cfi), qspi);
        EXPECT_EQ(convert_cfi_to_nand(cfi), nand);
    }
    bool supported = false;
    EXPECT_EQ(is_supported_nand_flash("CFI_1GB", supported), "NAND_1Gb");
    EXPECT_TRUE(supported);
    EXPECT_EQ(is_supported_nand_flash("CFI_32Mb", supported), "NAND_32Mb");
    EXPECT_FALSE(supported);

    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { convert_cfi_to_qspi("QSPI_512Mb"); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "name.find(\"CFI_\") != STL_STRING::npos");
}

TEST(PgmwqNameHelpers, FlashChildNames)
{
    struct CASE
    {
        const char* name;
        bool pfl_child;
        bool flash_child;
    };
    const CASE cases[] = {
        {"CFI_512Mb", true, true}, {"QSPI_1Gb", true, true}, {"NAND_1Gb", true, false},
        {"KELSO256", false, true}, {"ZT1A", false, false},   {"cfi_512mb", false, false},
        {"", false, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_pfl_child_name(std::string(c.name)), c.pfl_child);
        EXPECT_EQ(is_pfl_child_name(QString(c.name)), c.pfl_child);
        EXPECT_EQ(is_flash_child_name(std::string(c.name)), c.flash_child);
        EXPECT_EQ(is_flash_child_name(QString(c.name)), c.flash_child);
    }
}

TEST(PgmwqNameHelpers, FirstOfSeveralDeviceNames)
{
    const std::pair<const char*, const char*> names[] = {
        {"R(5|6).F", "R5"},
        {"(D1|D2)", "D1"},
        {"AB(4|8|16)/AC(4|8|16)", "AB4"},
        {"ZT1A/ZT1B", "ZT1A"},
        {"ZT1A/ZT1B|C", "ZT1A"},
    };
    for (const auto& [name, first] : names)
    {
        EXPECT_TRUE(is_device_name_multiple(name)) << name;
        EXPECT_EQ(get_first_device_name(name), first) << name;
    }
    EXPECT_FALSE(is_device_name_multiple("ZT1A"));
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { get_first_device_name("ZT1A"); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].file, "pgmwq");
}

// A 10-byte silicon id: tag, kind digits, NUL, software id.
std::array<char, 10> siid(const char* tag, const char* kind, char swid = 0, char after_kind = 0)
{
    std::array<char, 10> id{};
    std::memcpy(id.data(), tag, 6);
    id[6] = kind[0];
    id[7] = kind[1];
    id[8] = after_kind;
    id[9] = swid;
    return id;
}

TEST(PgmwqNameHelpers, SiliconIdSuitsDeviceName)
{
    struct CASE
    {
        const char* name;
        std::array<char, 10> id;
        bool recognised;
        bool match;
    };
    const CASE cases[] = {
        // Kind 04: a Sollen device other than numbers 794 and 797.
        {"ZB2C80", siid("ZENTRL", "04"), true, true},
        {"ZB2C80Z", siid("ZENTRL", "04"), true, false},
        {"ZBV80", siid("ZENTRL", "04"), true, false},
        // The signature compares exactly, as the silicon-id reader reads it.
        {"ZB2C240", siid("zentrl", "04"), false, false},
        {"ZB2C240", siid("ZENTRL", "04"), true, true},
        // Kind 07: only 794 and 797.
        {"ZB2C80Z", siid("ZENTRL", "07"), true, true},
        {"ZB2C80", siid("ZENTRL", "07"), true, false},
        // Kind 10: a Brelk V device whose software id is byte 9.
        {"ZBV80", siid("ZENTRL", "10", '1'), true, true},
        {"ZBV80", siid("ZENTRL", "10", '2'), true, false},
        {"ZBV240", siid("ZENTRL", "10", 0), true, true},
        {"ZB2C80", siid("ZENTRL", "10", 0), true, false},
        // Anything else is not recognised.
        {"ZB2C80", siid("ZENTRL", "05"), false, false},
        {"ZB2C80", siid("ZENTRL", "04", 0, '1'), false, false},
        {"ZB2C80", siid("ZENTRX", "04"), false, false},
        {"ZB2C80", siid("\0\0\0\0\0\0", "04"), false, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::string(c.id.data(), 8));
        std::array<char, 10> id = c.id;
        bool match = !c.match;
        EXPECT_EQ(is_brelk_name_match_siid(c.name, id.data(), match), c.recognised);
        EXPECT_EQ(match, c.match);
    }

    MSG_CAPTURE capture;
    std::array<char, 10> id = siid("ZENTRL", "04");
    bool match = true;
    EXPECT_FALSE(msg_run_guarded([&] { is_brelk_name_match_siid("NO_SUCH_DEVICE", id.data(), match); }));
    EXPECT_FALSE(msg_run_guarded([&] { is_brelk_name_match_siid("ZB2C80", nullptr, match); }));
    const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& error : errors)
    {
        EXPECT_EQ(error.text, "device != NULL && siid != NULL");
        EXPECT_EQ(error.file, "pgmwq_frame_wnd");
    }
}

PGM_JTAG_INFO jtag(uint32_t id, uint32_t mask)
{
    return PGM_JTAG_INFO(10, id, mask, 0, 0, 0);
}

TEST(PgmwqDeviceMatch, DevicesMatchOnTheirMaskedIds)
{
    PGM_DEVICE exact("A", jtag(0x020B10DD, 0xFFFFFFFF));
    PGM_DEVICE any_revision("B", jtag(0x120B10DD, 0x0FFFFFFF));
    PGM_DEVICE other("C", jtag(0x020B20DD, 0xFFFFFFFF));
    PGM_JTAG_INFO two = jtag(0x11111111, 0xFFFFFFFF);
    two.add_idcode(0x020B20DD, 0xFFFFFFFF);
    PGM_DEVICE second_pair("D", two);

    EXPECT_TRUE(is_identical_device(&exact, &exact));
    PGM_DEVICE revision_1("E", jtag(0x120B10DD, 0xFFFFFFFF));
    EXPECT_TRUE(is_identical_device(&exact, &any_revision));
    // Each side masks its id with its own mask: E keeps its revision bits.
    EXPECT_FALSE(is_identical_device(&revision_1, &any_revision));
    EXPECT_FALSE(is_identical_device(&exact, &other));
    EXPECT_TRUE(is_identical_device(&other, &second_pair));
    EXPECT_TRUE(is_identical_device(&second_pair, &other));
    EXPECT_FALSE(is_identical_device(&exact, nullptr));
    EXPECT_FALSE(is_identical_device(nullptr, nullptr));
}

}  // namespace

namespace {

TEST(PgmwqDeviceMatch, SharedJtagIdsOfTheDeviceIndex)
{
    // A user-defined device never makes an id shared.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("MY_ZT1A", jtag(0x020B1EFD, 0xFFFFFFFF)));
    const std::pair<unsigned, bool> ids[] = {
        {0x020A40DD, true},   // ZSL570 and ZTM16
        {0x120A40DD, false},  // their full masks keep the revision
        {0x02A0FEFD, true},   // two records whose names differ in case
        {0x72A0FEFD, true},   // under their mask any revision
        {0x020B1EFD, false},  // ZT1A alone
        {0x00000000, false},
        // ZX1S answers to all of 0x02C0?EFD, under its mask to any revision.
        {0x02C01EFD, true},   // and ZX1A, a device record
        {0x52C01EFD, true},
        {0x02C02EFD, false},  // and a generic record
        {0x02C03EFD, false},  // and one not listed
        {0x02C04EFD, false},  // and one without programmer object files
        {0x02C05EFD, false},  // and a part record whose name follows no grammar form
        {0x02C06EFD, true},   // and a part record in package-name form
        {0x02C07EFD, true},   // and a part record in full-name form
        {0x02C08EFD, false},  // alone
        {0x02C11EFD, false},  // outside its mask
    };
    for (const auto& [id, multiple] : ids)
        EXPECT_EQ(is_jtag_id_multiple(id), multiple) << std::hex << id;
    PGM_DEVICE_INDEX::clear_user_devices();
}

}  // namespace
