// Loader images made by zentrel_cpf from the sample setup templates, with
// setting 94 as the converter saw it at its start.
#include "pgmd_generation_fixture.h"

namespace fs = std::filesystem;

class PgmdPltvLoaderImage : public PGMD_GENERATION_FIXTURE
{
protected:
    bool generate(const std::string& scheme, const std::string& freq, const std::string& vccpgm, unsigned flash,
                  bool single_page)
    {
        return m_generator.generate_jic_file(database("dut_OMBVD520Y4.sof"), database("dut_OMBVD520Y4_cmp.sof"),
                                             jic(flash), "OMBVD520Y4", scheme, freq, vccpgm, flash, single_page);
    }
    std::string jic(unsigned flash) const
    {
        const char* names[4] = {"kelso128", "kelsq128", "kelsq256", "kelsq512"};
        return (m_work / ("jic_OMBVD520Y4_asx4_int100_3_3v_" + std::string(names[flash]) + ".jic")).string();
    }
    std::string setup(unsigned flash) const { return jic(flash).substr(0, jic(flash).size() - 4) + ".cof"; }
    static int setting94() { return cfg_get_user_ini_int_value(94, -1); }
};

TEST_F(PgmdPltvLoaderImage, TheConverterRunsWithTheTestsOverridesAndMakesTheImage)
{
    ASSERT_TRUE(generate("Active Serial x4", "int100", "3.3 V", 3, false));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"run zentrel_cpf 94=" + std::to_string(0x18008), "arg -c",
                                                     "arg " + setup(3)}));
    EXPECT_EQ(setting94(), 0);
    cfg_read_user_ini_file();
    EXPECT_EQ(setting94(), 0);  // as the settings file holds it
    EXPECT_TRUE(fs::exists(jic(3)));
    EXPECT_EQ(setup(3).substr(setup(3).size() - 13), "_kelsq512.cof");
    const std::string text = read(setup(3));
    for (const std::string& line : std::vector<std::string>{"<eprom_name>KELSQ512</eprom_name>", "<flash_loader_device>OMBVD520Y4</flash_loader_device>",
          "<output_filename>" + jic(3) + "</output_filename>", "<mode>13</mode>", "<n_pages>2</n_pages>",
          "<start_address>" + m_generator.get_addr("01100000", 2) + "</start_address>",
          "<sof_filename>" + database("dut_OMBVD520Y4.sof") + "</sof_filename>"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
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
        {"Active Serial", true, "<mode>7</mode>", "<n_pages>1</n_pages>"},
        {"Active Serial", false, "<mode>7</mode>", "<n_pages>2</n_pages>"},
        {"Active Serial x4", true, "<mode>13</mode>", "<n_pages>1</n_pages>"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.scheme) + (c.single_page ? " single" : " double"));
        ASSERT_TRUE(generate(c.scheme, "Internal 25.0 Mhz", "1_8v", 1, c.single_page));
        const std::string text = read(setup(1));
        EXPECT_NE(text.find(c.mode), std::string::npos);
        EXPECT_NE(text.find(c.pages), std::string::npos);
        EXPECT_TRUE(fs::exists(jic(1)));
        EXPECT_EQ(recorded().front(), "run zentrel_cpf 94=" + std::to_string(0xA | 0x10000));
        fs::remove(m_root / "recorded.txt");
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
    write(templates / "sfl_double_page.cof", "<cof>\n<mode>&PLTV_AUTO_SFL_JIC_SCHEME&</mode>\n</cof>\n");
    fs::remove(setup(3));
    fs::create_directory(setup(3));  // a setup that cannot be written
    EXPECT_FALSE(generate("Active Serial x4", "int100", "3.3 V", 3, false));
    EXPECT_TRUE(recorded().empty());
    EXPECT_FALSE(fs::exists(jic(3)));
}
