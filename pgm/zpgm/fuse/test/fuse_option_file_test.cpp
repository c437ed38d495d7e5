// The fuse option file and the fuse addresses.
#include "zpgm_fuse_address.h"
#include "zpgm_fuse_option_file.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string key64 = "0x" + std::string(48, '0') + "0123456789ABCDEF";

class FuseOptionFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("fuse-options-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string write(const std::string& text)
    {
        const fs::path path = m_folder / ("options" + std::to_string(++m_count) + ".txt");
        std::ofstream(path) << text;
        return path.string();
    }

    fs::path m_folder;
    int m_count = 0;
};

TEST_F(FuseOptionFile, LinesSetTheBootFuseWordKeyAndLockout)
{
    const struct
    {
        const char* what;
        std::string text;
        uint32_t boot;
        uint32_t lockout;
        uint32_t key_size;
    } cases[] = {
        {"csel is four bits at 23", "csel=0x5\n", 0x5u << 23, 0, 0},
        {"a tab separates", "authen_en\t1\n", 0x1, 0, 0},
        {"a run of '=' and tabs separates", "authen_en==\t1\n", 0x1, 0, 0},
        {"comments are cut", "// a comment\nfpga_boot=1//comment\n", 1u << 6, 0, 0},
        {"names ignore case", "DBG_LOCK_JTAG=1\nDbg_Lock_Fpga=b1\n", (1u << 21) | (1u << 16), 0, 0},
        {"a zero lockout may be raised", "uaf_lockout=0\nuaf_lockout=2\n", 0, 2, 0},
        {"a 64-digit key is four words", "kak_key=" + key64 + "\n", 0, 0, 4},
        {"a 128-digit key is eight words", "kak_key=0x" + std::string(128, 'f') + "\n", 0, 0, 8},
        {"CR line ends and blank lines", "oc_boot=1\r\n\r\n   \n", 1u << 8, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MSG_CAPTURE capture;
        HPS_FUSE_INFO_TYPE info;
        std::string device;
        EXPECT_TRUE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(write(c.text), device, info));
        EXPECT_EQ(info.boot_fuse, c.boot);
        EXPECT_EQ(info.uaf_lockout, c.lockout);
        EXPECT_EQ(info.key_size, c.key_size);
        EXPECT_EQ(info.key_words.size(), c.key_size);
        EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    }
}

TEST_F(FuseOptionFile, KeyBytesFillTheWordsLowByteFirst)
{
    HPS_FUSE_INFO_TYPE info;
    std::string device;
    ASSERT_TRUE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(write("kak_key=" + key64 + "\n"), device, info));
    EXPECT_EQ(info.key_words[0], 0x0123456789ABCDEFull);
    EXPECT_EQ(info.key_words[3], 0u);
}

TEST_F(FuseOptionFile, IllegalLinesPostTheLineAsRead)
{
    const struct
    {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a blank cuts the value off", "authen_en = 1\n", "authen_en = 1"},
        {"too wide for csel", "csel=16\n", "csel=16"},
        {"no number", "hps_clk=yes\n", "hps_clk=yes"},
        {"above 32 bits", "csel=0x100000005\n", "csel=0x100000005"},
        {"lockout above 3", "uaf_lockout=4\n", "uaf_lockout=4"},
        {"lockout lowered", "uaf_lockout=2\nuaf_lockout=1\n", "uaf_lockout=1"},
        {"field set twice", "csel=1\ncsel=2\n", "csel=2"},
        {"unknown key", "boot_mode=1\n", "boot_mode=1"},
        {"unnamed bits", "=1\n", "=1"},
        {"second device", "device=ZR5SX\ndevice=ZD10SX\n", "device=ZD10SX"},
        {"a line of 1022 characters", "oc_boot=1" + std::string(1013, '0') + "\n", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MSG_CAPTURE capture;
        HPS_FUSE_INFO_TYPE info;
        std::string device;
        EXPECT_FALSE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(write(c.text), device, info));
        ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 213025));
        if (!c.shown.empty())
        {
            EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[0], "Option file contains illegal option \"" + c.shown +
                                                            "\". Refer to --help for legal programming options.");
        }
    }
}

TEST_F(FuseOptionFile, TheDeviceLineNamesTheDeviceOnlyWhenNoneIsGiven)
{
    HPS_FUSE_INFO_TYPE info;
    std::string device;
    EXPECT_TRUE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(write("device=ZR5SX\naes_en=1\n"), device, info));
    EXPECT_EQ(device, "ZR5SX");
    MSG_CAPTURE capture;
    std::string given = "ZD10SX";
    EXPECT_FALSE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(write("device=ZR5SX\naes_en=1\n"), given, info));
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 213025));
    EXPECT_EQ(given, "ZD10SX");
}

TEST_F(FuseOptionFile, KeysAreWithheldFromMessagesAndASecondKeyDropsTheFirst)
{
    const std::string digits = key64.substr(2);
    const std::string cases[] = {
        "kak_key=" + key64 + "\nkak_key=" + key64 + "\n",   // given twice
        "kak_key=" + key64 + "A\n",                          // 65 digits
        "KAK_KEY=0x" + std::string(63, '1') + "G\n",         // not hexadecimal
        "kak_key=" + key64 + std::string(1022, '0') + "\n",  // too long a line
    };
    for (const std::string& text : cases)
    {
        MSG_CAPTURE capture;
        HPS_FUSE_INFO_TYPE info;
        std::string device;
        EXPECT_FALSE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(write(text), device, info));
        EXPECT_EQ(info.key_size, 0u);
        EXPECT_TRUE(info.key_words.empty());
        ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
        const std::string shown = capture.texts(MSG_KIND_ERROR)[0];
        EXPECT_NE(shown.find("<key withheld>"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("0123456789"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("111111"), std::string::npos) << shown;
    }
}

TEST_F(FuseOptionFile, AFileThatSetsNothingOrIsMissingIsRefused)
{
    MSG_CAPTURE capture;
    HPS_FUSE_INFO_TYPE info;
    std::string device;
    const std::string zeros = write("aes_en=0\n// nothing else\n");
    EXPECT_FALSE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(zeros, device, info));
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[0],
              "At least one fuse must be selected. Please Specify the fuse name in " + zeros + ".");

    capture.clear();
    const std::string missing = (m_folder / "missing.txt").string();
    EXPECT_FALSE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(missing, device, info));
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 2u);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[0],
              "File name \"" + missing + "\" does not exist or can't be read");
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[1],
              "Option file contains illegal option \"\". Refer to --help for legal programming options.");

    // A FIFO is refused at once, by what it is, not waited on.
    capture.clear();
    const std::string fifo = (m_folder / "fifo.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ZPGM_FUSE_OPTION_FILE::fuse_option_file(fifo, device, info));
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 2u);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[0],
              "File name \"" + fifo + "\" does not exist or can't be read: it is a FIFO, not a regular file");
}

uint32_t vector_value(const std::vector<unsigned char>& vector)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < 32; ++i)
        if ((vector[(63 - i) / 8] >> ((63 - i) % 8)) & 1)
            value |= 1u << i;
    return value;
}

TEST(FuseAddress, TheAddressValueIsBitReversedIntoSixtyFourBits)
{
    std::vector<unsigned char> address;
    ASSERT_TRUE(zpgm_get_fuse_address(0, 11, 5, address));
    EXPECT_EQ(address, (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0xD0}));
    ASSERT_TRUE(zpgm_get_fuse_address(31, 11, 5, address));
    EXPECT_EQ(vector_value(address), 1003u);
    ASSERT_TRUE(zpgm_get_fuse_address(8 + 3, 2, 4, address));
    EXPECT_EQ(vector_value(address), 178u);

    const unsigned char source[2] = {0x01, 0x80};
    unsigned char target[2] = {0xFF, 0xFF};
    reverse_bit_to_byte_array(0, 12, source, target);
    EXPECT_EQ(target[0], 0x00);  // bit 0 to bit 11; bit 15 is past the 12
    EXPECT_EQ(target[1], 0x08);

    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { zpgm_get_fuse_address(65, 0, 4, address); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "column_address <= 64");
}

}  // namespace
