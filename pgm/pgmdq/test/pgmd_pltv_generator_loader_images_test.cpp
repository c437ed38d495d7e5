// Loader images made by zentrel_cpf from the sample setup templates, with
// setting 94 as the converter saw it at its start, and the images' pages
// compared with the raw streams the converter makes of the same designs.
#include "pgmd_generation_fixture.h"

#include "pgm_programming_data.h"
#include "threads.h"

#include <algorithm>
#include <sys/stat.h>

namespace fs = std::filesystem;

class PgmdPltvLoaderImage : public PGMD_GENERATION_FIXTURE
{
protected:
    bool generate(const std::string& scheme, const std::string& freq, const std::string& vccpgm, unsigned flash,
                  bool single_page)
    {
        fs::create_directories(fs::path(jic(flash)).parent_path());
        return m_generator.generate_jic_file(database("dut_OMBVD520Y4.sof"), database("dut_OMBVD520Y4_cmp.sof"),
                                             jic(flash), "OMBVD520Y4", scheme, freq, vccpgm, flash, single_page);
    }
    std::string jic(unsigned flash) const
    {
        const char* names[4] = {"kelso128", "kelsq128", "kelsq256", "kelsq512"};
        // A folder whose name holds a blank and a quote, as a setup line takes it.
        return (m_work / "images 'a'" / ("jic_OMBVD520Y4_asx4_int100_3_3v_" + std::string(names[flash]) + ".jic"))
            .string();
    }
    std::string setup(unsigned flash) const { return jic(flash).substr(0, jic(flash).size() - 4) + ".cof"; }
    static int setting94() { return cfg_get_user_ini_int_value(94, -1); }
    // The raw stream the converter makes of a design, as a flash page holds it.
    std::vector<uint8_t> stream_of(const std::string& sof) const
    {
        const std::string rbf = (m_root / "page.rbf").string();
        EXPECT_EQ(thr_run(std::vector<std::string>{std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_cpf", "-c", sof, rbf}), 0);
        const std::string bytes = read(rbf);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // The image's flash block holds the stream at the byte address.
    static bool holds(const PGMIO_SECTION& block, uint32_t address, const std::vector<uint8_t>& stream)
    {
        return !stream.empty() && address + stream.size() <= block.data.n_bytes() &&
               std::equal(stream.begin(), stream.end(), block.data.get_data() + address);
    }
    static const PGMIO_SECTION* flash_block(const PGMIO_BITFIELD& file)
    {
        for (unsigned i = 0; i < file.get_n_sections(); ++i)
            if (file.get_section(i)->kind == PGM_POF_BLOCK_FLASH)
                return file.get_section(i);
        return nullptr;
    }
};

TEST_F(PgmdPltvLoaderImage, TheConverterRunsWithTheTestsOverridesAndMakesTheImage)
{
    ASSERT_TRUE(generate("Active Serial x4", "int100", "3.3 V", 3, false));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"run zentrel_cpf 94=" + std::to_string(0x18008), "arg -c",
                                                     "arg " + setup(3)}));
    EXPECT_EQ(setting94(), 0);
    cfg_read_user_ini_file();
    EXPECT_EQ(setting94(), 0);  // as the settings file holds it
    EXPECT_EQ(setup(3).substr(setup(3).size() - 13), "_kelsq512.cof");
    const std::string address = m_generator.get_addr("01100000", 2);
    const std::vector<std::string> lines = lines_of(setup(3));
    for (const std::string& line :
         {"output_file " + jic(3), std::string("device KELSQ512"), std::string("helper_device OMBVD520Y4"),
          std::string("configuration_scheme 13"), std::string("pages 2"),
          "page 1 2 0x" + address + " 0xFFFFFFFF 0 - - 0 Page_1", "sof 0 0 " + database("dut_OMBVD520Y4.sof"),
          "sof 1 0 " + database("dut_OMBVD520Y4_cmp.sof")})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

    // The image: the DUT's flash loader in front of the flash, page 0 from
    // the flash's start and page 1 from its address.
    PGMIO_BITFIELD image;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(jic(3), image));
    EXPECT_EQ(image.get_file_kind(), PGMIO_FILE_JIC);
    EXPECT_EQ(image.get_device_name(), "OMBVD520Y4");
    EXPECT_EQ(image.get_flash_device_name(), "KELSQ512");
    const PGMIO_SECTION* block = flash_block(image);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(holds(*block, 0, stream_of(database("dut_OMBVD520Y4.sof"))));
    EXPECT_TRUE(holds(*block, uint32_t(std::stoul(address, nullptr, 16)), stream_of(database("dut_OMBVD520Y4_cmp.sof"))));
}

TEST_F(PgmdPltvLoaderImage, SchemeCodesAndPageTemplates)
{
    struct CASE
    {
        const char* scheme;
        bool single_page;
        std::string mode;
        std::string pages;
    };
    const std::vector<CASE> cases = {
        {"Active Serial", true, "configuration_scheme 7", "pages 1"},
        {"Active Serial", false, "configuration_scheme 7", "pages 2"},
        {"Active Serial x4", true, "configuration_scheme 13", "pages 1"},
    };
    const std::vector<uint8_t> page1 = stream_of(database("dut_OMBVD520Y4_cmp.sof"));
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.scheme) + (c.single_page ? " single" : " double"));
        fs::remove(m_root / "recorded.txt");
        ASSERT_TRUE(generate(c.scheme, "Internal 25.0 Mhz", "1_8v", 1, c.single_page));
        const std::vector<std::string> lines = lines_of(setup(1));
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.mode), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.pages), lines.end());
        EXPECT_EQ(recorded().front(), "run zentrel_cpf 94=" + std::to_string(0xA | 0x10000));
        PGMIO_BITFIELD image;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file(jic(1), image));
        EXPECT_EQ(image.get_flash_device_name(), "KELSQ128");
        const PGMIO_SECTION* block = flash_block(image);
        ASSERT_NE(block, nullptr);
        // One page: the compressed design alone, from the flash's start.
        EXPECT_EQ(holds(*block, 0, page1), c.single_page);
        EXPECT_EQ(block->data.n_bytes() == page1.size(), c.single_page);
    }
}

TEST_F(PgmdPltvLoaderImage, NothingRunsForUnknownNamesOrAnUnusableTemplate)
{
    cfg_set_user_ini_int_value(94, 5);
    EXPECT_FALSE(generate("Active Serial x4", "int100", "4.2 V", 3, false));
    EXPECT_EQ(setting94(), 0);
    EXPECT_FALSE(generate("Active Serial x4", "int7", "3.3 V", 3, false));
    EXPECT_FALSE(m_generator.generate_jic_file(database("dut_OMBVD520Y4.sof"), database("dut_OMBVD520Y4_cmp.sof"),
                                               jic(3), "NODUT", "Active Serial x4", "int100", "3.3 V", 3, false));

    // A stale setup of an earlier run does not make this run's image.
    write(setup(3), read(database("sfl_double_page.cof")));
    const fs::path templates = use_database_copy();
    fs::remove(templates / "sfl_double_page.cof");
    EXPECT_FALSE(generate("Active Serial x4", "int100", "3.3 V", 3, false));
    write(templates / "sfl_double_page.cof", "ZENTREL_COF 1\nconfiguration_scheme &PLTV_AUTO_SFL_JIC_SCHEME&\n");
    fs::remove(setup(3));
    fs::create_directory(setup(3));  // a setup that cannot be written
    EXPECT_FALSE(generate("Active Serial x4", "int100", "3.3 V", 3, false));
    fs::remove(setup(3));
    ASSERT_EQ(mkfifo(setup(3).c_str(), 0600), 0);  // nor waited on
    EXPECT_FALSE(generate("Active Serial x4", "int100", "3.3 V", 3, false));
    EXPECT_TRUE(recorded().empty());
    EXPECT_FALSE(fs::exists(jic(3)));
}

TEST_F(PgmdPltvLoaderImage, AConverterFailureIsFalseWithTheSettingBackAtZero)
{
    // The setup names a flash loader the device database does not hold.
    const fs::path templates = use_database_copy();
    write(templates / "sfl_double_page.cof", read(templates / "sfl_double_page.cof") + "helper_device NODUT\n");
    EXPECT_FALSE(generate("Active Serial x4", "int100", "3.3 V", 3, false));
    EXPECT_EQ(recorded().front(), "run zentrel_cpf 94=" + std::to_string(0x18008));
    cfg_read_user_ini_file();
    EXPECT_EQ(setting94(), 0);
    EXPECT_FALSE(fs::exists(jic(3)));
}
