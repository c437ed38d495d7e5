// The cross-checker's comparison over the bitstream of real SOF files: for
// one die of each family, pgmfile makes the SOF file, the tests' own
// control-block emulator (Python with crcmod, its own die table) turns it
// into a DAT file, and the page writes the ICD RBF, the programmer RBF and
// the corrected RBF and posts its verdict. A frame the emulator corrupts
// fails with its difference files; a SOF file of a device whose bitstream
// holds no frames is refused with a message.
#include "pgmdq_pof_checker.h"

#include "pgm_chain_element.h"
#include "pgmdq_test_support.h"

#include <gmock/gmock.h>

#include <QListWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PgmdqPofBitstream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("pgmdq-bitstream-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_page = std::make_unique<PGMDQ_POF_CHECKER>(nullptr);
    }
    void TearDown() override
    {
        m_page.reset();
        fs::remove_all(m_root);
    }
    std::string make_sof(const std::string& device, const std::string& name, const std::string& extra = "") const
    {
        const std::string path = (m_root / name).string();
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + device +
                                    " --seed 11 " + extra + " -o '" + path + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    // The emulator build of the die (its folder names the die) run on the
    // SOF file's image, as the emulator host would: the DAT file beside it.
    void run_emulator(const std::string& die, const std::string& sof, const std::string& environment = "") const
    {
        const fs::path build = m_root / "tools" / die;
        fs::create_directories(build);
        fs::copy_file(fs::path(ZENTREL_SOURCE_DIR) / "pgm/pgmdq/test/cb_emulator/cb_emulator", build / "cb_emulator",
                      fs::copy_options::overwrite_existing);
        const std::string stem = sof.substr(0, sof.size() - 4);
        fs::copy_file(sof, stem + ".img", fs::copy_options::overwrite_existing);
        const std::string command = environment + " '" + (build / "cb_emulator").string() + "' -o '" + stem +
                                    "' -m3 -img '" + stem + ".img' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The local steps of one SOF file: ICD RBF, programmer RBF, comparison.
    void check(const std::string& sof)
    {
        m_page->create_icd_rbf(PGMDQ_POF_CHECKER::sof_companion(sof, "dat"));
        std::unique_ptr<PGM_CHAIN_ELEMENT> element(m_page->create_pgm_rbf(sof));
        ASSERT_NE(element, nullptr);
        m_page->modify_crc_pgm_rbf(element.get(), sof);
    }
    std::vector<std::string> take_messages()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_page->m_msg_list->count(); ++i)
            texts.push_back(m_page->m_msg_list->item(i)->text().toStdString());
        m_page->on_clear_msg();
        return texts;
    }
    std::vector<std::string> core_files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root))
            if (entry.path().filename().string().find("core_") != std::string::npos)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_root;
    std::unique_ptr<PGMDQ_POF_CHECKER> m_page;
};

// Every die's stream matches the emulator's once corrected: the ERAM
// frames' error-detection CRCs (HLC4 frames among them), the control words
// and the updated CRC-16s. The corrected RBF is the programmer RBF and the
// 24 extra bytes long, and its frames are the ICD RBF's.
TEST_F(PgmdqPofBitstream, EachFamilysDiePassesAgainstTheEmulator)
{
    for (const std::string die : {"HV1SGXA", "OV1GXA", "DV1GXA", "BR1PA"})
    {
        const std::string sof = make_sof(die, die + " design.sof");
        run_emulator(die, sof);
        check(sof);
        EXPECT_THAT(take_messages(), ElementsAre("Info: POF checking passed - " + sof)) << die;
        const std::string rbf = read_file(PGMDQ_POF_CHECKER::sof_companion(sof, "rbf"));
        const std::string corrected = read_file(PGMDQ_POF_CHECKER::sof_companion(sof, "pgm.icd.rbf"));
        const std::string icd = read_file(PGMDQ_POF_CHECKER::sof_companion(sof, "icd.rbf"));
        ASSERT_EQ(corrected.size(), rbf.size() + 24) << die;
        // The closing sections (8 + 40 + 32 bytes) are the programmer's.
        const size_t frames_end = corrected.size() - 80;
        ASSERT_GE(icd.size(), frames_end) << die;
        EXPECT_TRUE(corrected.compare(0, frames_end, icd, 0, frames_end) == 0) << die;
        EXPECT_TRUE(corrected.compare(frames_end, 80, rbf, rbf.size() - 80, 80) == 0) << die;
        EXPECT_FALSE(rbf.compare(55, frames_end - 79, icd, 79, frames_end - 79) == 0)
            << die << ": the programmer's own frames differ from the emulator's";
    }
}

// A frame the emulator corrupts fails the SOF file; with the debug box the
// difference files of that core frame alone are written, a frame each.
TEST_F(PgmdqPofBitstream, ACorruptedEmulatorFrameFailsWithItsDifferenceFiles)
{
    m_page->m_debug_check->setChecked(true);
    const std::string sof = make_sof("HV1SGXA", "x.sof");
    run_emulator("HV1SGXA", sof, "CB_EMULATOR_CORRUPT_FRAME=8");
    check(sof);
    EXPECT_THAT(take_messages(), ElementsAre("POF Error: POF checking failed - " + sof));
    EXPECT_THAT(core_files(), ElementsAre("x_icdcore_8.rbf", "x_pgmcore_8.rbf"));
    const std::string icd = read_file(m_root / "x_icdcore_8.rbf"), pgm = read_file(m_root / "x_pgmcore_8.rbf");
    ASSERT_EQ(icd.size(), 48u * 4);
    ASSERT_EQ(pgm.size(), icd.size());
    EXPECT_EQ(icd[0] ^ pgm[0], 0x10);
    EXPECT_TRUE(icd.substr(1) == pgm.substr(1));
}

// A larger stream of a die (pgmfile --frames) compares the same way.
TEST_F(PgmdqPofBitstream, ALongerStreamOfADiePasses)
{
    const std::string sof = make_sof("BR1PA", "long.sof", "--frames 300");
    run_emulator("BR1PA", sof);
    check(sof);
    EXPECT_THAT(take_messages(), ElementsAre("Info: POF checking passed - " + sof));
}

// A stream whose sections are out of the order the comparison's regions
// rest on is refused with a message and nothing written, instead of
// ending in an internal error; a SOF file of a device without the
// cross-checker's constants, and no element, are internal errors.
TEST_F(PgmdqPofBitstream, AStreamOutOfOrderIsRefused)
{
    const std::string sof = (m_root / "odd.sof").string();
    std::ofstream(PGMDQ_POF_CHECKER::sof_companion(sof, "icd.rbf"), std::ios::binary) << std::string(4096, '\0');
    std::ofstream(PGMDQ_POF_CHECKER::sof_companion(sof, "rbf"), std::ios::binary) << std::string(4096, '\0');
    const struct
    {
        const char* name;
        std::vector<PGMDQ_POF_SECTION> sections;
    } cases[] = {
        {"no frames", {{0, 64}, {1, 64}, {5, 64}}},
        {"frames first", {{3, 256}, {0, 64}, {5, 64}}},
        {"no closing section", {{0, 64}, {3, 256}, {3, 256}}},
        {"a frame after the closing sections", {{0, 64}, {3, 256}, {5, 64}, {3, 256}}},
        {"nothing", {}},
    };
    for (const auto& c : cases)
    {
        PGMDQ_POF_LAYOUT layout;
        layout.sections = c.sections;
        layout.data_width = 32;
        m_page->compare_rbf(layout, sof);
        EXPECT_THAT(take_messages(),
                    ElementsAre("POF Error: Bitstream has no frames between its option and closing sections - "
                                "comparison terminated : " +
                                sof))
            << c.name;
        EXPECT_FALSE(fs::exists(PGMDQ_POF_CHECKER::sof_companion(sof, "pgm.icd.rbf"))) << c.name;
    }

    const std::string other = make_sof("ZT1A", "other.sof");
    std::unique_ptr<PGM_CHAIN_ELEMENT> element(m_page->create_pgm_rbf(other));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(internal_error_of([&] { m_page->modify_crc_pgm_rbf(element.get(), other); }),
              "f2p_constants != NULL @PGMDQ");
    EXPECT_EQ(internal_error_of([&] { m_page->modify_crc_pgm_rbf(nullptr, sof); }), "element != NULL @PGMDQ");
}

}  // namespace
