// Keys of a conversion setup: the key names and key files a setup holds
// for an SRAM object file, read into its element by the converter window;
// the messages posted, the keys the element holds afterwards, and that no
// key digit reaches a message, a debug line or a saved setup file.
#include "cpfq_frame_wnd.h"

#include "cpfq_test_support.h"
#include "pgm_device.h"
#include "zentrel_program_test.h"

#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

const std::string k_key(64, 'a');
const std::string k_other = std::string(32, '0') + std::string(32, 'F');

struct KEY_CASE
{
    const char* name;
    std::string lines;  // key file 1
    std::string key1_name, key2_name;
    bool one_key_device;
    bool loaded;
    std::string key1, key2;          // what the element holds
    std::vector<std::string> errors;  // "<file1>" stands for key file 1's path
    std::vector<std::string> shown;
};

class CpfqKeys : public testing::TestWithParam<KEY_CASE>
{
protected:
    void SetUp() override
    {
        m_folder = zentrel_test_folder("cpfq_");
        // Two test devices of 256-bit keys: family 11 takes two keys, 47 one.
        PGM_DEVICE_TABLE_ROW two = cpfq_test_fpga_row("ZTKEY2", 3301, DEV_FAMILY_ENUM(11));
        PGM_DEVICE_TABLE_ROW one = cpfq_test_fpga_row("ZTKEY1", 3302, DEV_FAMILY_ENUM(47));
        two.info.support_ekp = one.info.support_ekp = true;
        cpfq_test_install_default_devices(0, {two, one});
        zui_test_reset();
        m_frame = cpfq_test_open();
        ASSERT_NE(m_frame, nullptr);
        m_frame->m_aes_support_level = 0;
    }
    void TearDown() override
    {
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{}) << "a dialog opened that no step answered";
        zui_test_reset();
        cpfq_test_clear_devices();
        std::filesystem::remove_all(m_folder);
    }
    std::filesystem::path m_folder;
    CPFQ_FRAME_WND* m_frame = nullptr;
};

std::string expand(const std::string& text, const std::string& file1)
{
    std::string out = text;
    const size_t at = out.find("<file1>");
    if (at != std::string::npos)
        out.replace(at, 7, file1);
    return out;
}

TEST_P(CpfqKeys, TheNamedKeysLoadFromTheKeyFile)
{
    const KEY_CASE& c = GetParam();
    const std::string file1 = (m_folder / "keys.txt").string();
    std::ofstream(file1) << c.lines;
    PGMIO_FILE_OPTIONS options;
    PGMIO_CCF setup(FIO_PATH((m_folder / "out.rbf").string()), "", &options, 1, 0, false, 10.0, 1.0, false, true);
    ASSERT_TRUE(setup.add_device(c.one_key_device ? "ZTKEY1" : "ZTKEY2", 0, 0));
    const PGMIO_CCF_PLACE place;
    setup.set_keyf1_path(FIO_PATH(file1), place);
    if (!c.key1_name.empty())
        setup.set_key1_id(c.key1_name, place);
    if (!c.key2_name.empty())
        setup.set_key2_id(c.key2_name, place);
    PGM_CHAIN_ELEMENT* element = setup.get_element(place);
    ASSERT_EQ(element->get_key_length(), 256u);

    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_EQ(m_frame->cof_setup_ekp_keys(&setup, element, 0, 0, 0), c.loaded);
    EXPECT_EQ(element->get_key(PGM_AES_KEY_1), c.key1);
    EXPECT_EQ(element->get_key(PGM_AES_KEY_1_IV), c.key1);
    EXPECT_EQ(element->get_key(PGM_AES_KEY_2), c.key2);
    EXPECT_EQ(element->get_key(PGM_AES_KEY_2_IV), c.key2);
    EXPECT_EQ(element->get_iv().size(), 16u);
    std::vector<std::string> errors;
    for (const std::string& text : c.errors)
        errors.push_back(expand(text, file1));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), errors);
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), c.shown);

    // No key digit leaves the element: not in a message or debug line, not
    // in the saved setup.
    const FIO_PATH saved((m_folder / "setup.cof").string());
    options.m_rbf_output = true;
    ASSERT_TRUE(setup.write_cof(saved));
    std::stringstream text;
    text << std::ifstream(saved.fullpath()).rdbuf();
    for (const std::string& key : {k_key, k_other})
    {
        EXPECT_EQ(text.str().find(key), std::string::npos);
        for (const MSG_CAPTURED& message : capture.messages())
            EXPECT_EQ(message.text.find(key), std::string::npos) << message.text;
    }
    EXPECT_TRUE(c.key1_name.empty() || text.str().find(c.key1_name) != std::string::npos) << "the key names stay";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CpfqKeys,
    testing::Values(
        KEY_CASE{"OneLineFillsBothKeys", "# keys\n\nshared " + k_key + "\n", "Shared", "SHARED", false, true, k_key,
                 k_key, {}, {}},
        KEY_CASE{"LeadingBlanksAndAnyCase", "  other " + k_other + "\n \tMyKey\t" + k_key + "  \nk2 " + k_other + "\n",
                 "mykey", "K2", false, true, k_key, k_other, {}, {}},
        KEY_CASE{"ATrailingCommentIsRefusedAndLeavesTheKeyEmpty", "key1 " + k_key + " # lab key\n", "key1", "",
                 true, false, "", "", {}, {}},
        KEY_CASE{"ABadDigitLeavesTheKeyEmpty", "key1 " + std::string(63, 'a') + "g\n", "key1", "", true, false, "",
                 "", {}, {}},
        KEY_CASE{"AOneKeyDeviceIgnoresKey2", "key1 " + k_key + "\n", "key1", "key2", true, true, k_key, "", {},
                 {"Key2 will be ignored as device only supports one encryption key."}},
        KEY_CASE{"AMissingKeyIsNamed", "key1 " + k_key + "\n", "nokey", "", true, false, "", "",
                 {"File <file1> does not contain key nokey. "}, {}},
        KEY_CASE{"AnUnnamedKey", "key1 " + k_key + "\n", "", "", true, false, "", "", {"Key1 not found. "}, {}},
        KEY_CASE{"AMissingSecondKeyOfTheSameFile", "key1 " + k_key + "\n", "key1", "key2", false, false, k_key, "",
                 {"File <file1> does not contain key key2. "}, {}}),
    [](const testing::TestParamInfo<KEY_CASE>& info) { return std::string(info.param.name); });

// A key file that is missing, or no regular file (a pipe or a device would
// never end, a folder holds no key), is named and read no further.
TEST_F(CpfqKeys, AMissingOrIrregularKeyFileIsNamed)
{
    ASSERT_EQ(::mkfifo((m_folder / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(m_folder / "folder");
    for (const std::string& key_file : {(m_folder / "gone.txt").string(), (m_folder / "pipe").string(),
                                        (m_folder / "folder").string(), std::string("/dev/zero")})
    {
        SCOPED_TRACE(key_file);
        PGMIO_FILE_OPTIONS options;
        PGMIO_CCF setup(FIO_PATH(""), "", &options, 1, 0, false, 10.0, 1.0, false, true);
        ASSERT_TRUE(setup.add_device("ZTKEY1", 0, 0));
        setup.set_keyf1_path(FIO_PATH(key_file), PGMIO_CCF_PLACE());
        setup.set_key1_id("key1", PGMIO_CCF_PLACE());
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_frame->cof_setup_ekp_keys(&setup, setup.get_element(PGMIO_CCF_PLACE()), 0, 0, 0));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  std::vector<std::string>{"File name \"" + key_file + "\" does not exist"});
    }
}

}  // namespace
