// Test project generation on the sample templates: SOFs compiled through
// the Perl drivers and the zentrel_sh stand-in, loader images and the flash
// card's content through the converter, every step with its message.
#include "pgmd_generation_fixture.h"
#include "pgmd_pltv_generator_test_support.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;

namespace {

using LINES = std::vector<std::string>;

const std::string H = "HLCVD410X2";
const std::string O = "OMBVD520Y4";
const std::string CFI = "P30 2Gb 16-bits CFI flash";

std::string test(const std::string& dut, const std::string& scheme, const std::string& vccpgm,
                 const std::string& memory, const std::string& freq)
{
    return "CMD @" + dut + " @" + scheme + " @" + vccpgm + " @" + memory + " @" + freq;
}

}  // namespace

class PgmdPltvProjects : public PGMD_GENERATION_FIXTURE
{
protected:
    // The messages of one run, "I <text>" or "E <text>".
    LINES generate(LINES lines)
    {
        MSG_CAPTURE capture;
        m_result = m_generator.generate_raw_file(unsigned(lines.size()), lines.data(), m_slots);
        LINES messages;
        for (const auto& message : capture.messages())
            if (message.kind == MSG_KIND_INFO || message.kind == MSG_KIND_ERROR)
                messages.push_back(std::string(message.kind == MSG_KIND_INFO ? "I " : "E ") + message.text);
        return messages;
    }
    std::string root() const { return m_work.string() + "/"; }
    static std::string pass(unsigned step, const std::string& detail)
    {
        return "I Process " + std::to_string(step) + " : Succesful to generate file - " + detail;
    }
    static std::string fail(unsigned step, const std::string& detail)
    {
        return "E Process " + std::to_string(step) + " : Fail to geenerate file - " + detail;
    }
    std::string compiled(unsigned step, const std::string& project) const
    {
        return pass(step, "Success to compile project " + root() + project + "/" + project + ".zpf");
    }
    std::string exists(unsigned step, const std::string& project, const std::string& file) const
    {
        return pass(step, root() + project + "/" + file + " already exists");
    }
    std::string copied(unsigned step, const std::string& sof) const
    {
        const std::string project = sof.substr(0, sof.size() - 4);
        return pass(step, "copied " + database(sof) + " to " + root() + project + "/" + sof);
    }
    std::string sof(const std::string& project) const { return root() + project + "/" + project + ".sof"; }

    std::string m_slots[4] = {H, "Flash Card 1", O, "DRVVD630Z6"};
    bool m_result = false;
};

TEST_F(PgmdPltvProjects, TwoDutsWithPassiveAndActiveTests)
{
    LINES steps = m_generator.determine_process(
        2, LINES{test(H, "Passive Serial", "1.8 V", CFI, "DCLK"),
                 test(O, "Active Serial x4", "3.3 V", "KELSQ", "Internal 100.0 Mhz")}
               .data());
    // The SOF steps rebuild; a test line is no step.
    for (std::string& line : steps)
        if (line.find("-Generate SOF") != std::string::npos)
            line.replace(line.find("-Generate SOF"), 1, "+");
    steps.insert(steps.begin(), test(H, "Passive Serial", "1.8 V", CFI, "DCLK"));
    ASSERT_EQ(steps.size(), 6u);

    const std::string jic = "jic_" + O + "_asx4_int100_3_3v";
    const std::string pfl = "pfl_f1_at1_cfi1_" + H + "_at0_ps";
    const LINES expected = {
        compiled(1, "dut_" + H),
        compiled(1, "dut_" + H + "_cmp"),
        compiled(2, "dut_" + O),
        compiled(2, "dut_" + O + "_cmp"),
        pass(3, "Success to generate " + root() + jic + "/" + jic + "_kelsq128.jic"),
        pass(3, "Success to generate " + root() + jic + "/" + jic + "_kelsq256.jic"),
        pass(3, "Success to generate " + root() + jic + "/" + jic + "_kelsq512.jic"),
        compiled(4, pfl),
        pass(5, "Success to generate " + root() + "pof_" + H + "/pof_" + H + ".pof"),
    };
    EXPECT_THAT(generate(steps), ElementsAreArray(expected));
    EXPECT_TRUE(m_result);
    for (const std::string& project : {"dut_" + H, "dut_" + H + "_cmp", "dut_" + O, "dut_" + O + "_cmp", pfl})
    {
        SCOPED_TRACE(project);
        EXPECT_TRUE(fs::exists(root() + project + ".pl"));
        EXPECT_TRUE(fs::exists(sof(project)));
        for (const char* ext : {".v", ".tcl", ".debug.txt"})
            EXPECT_TRUE(fs::exists(root() + project + "/" + project + ext)) << ext;
        EXPECT_TRUE(fs::exists(root() + project + "/zentrel.ini"));
    }
    EXPECT_FALSE(fs::exists(root() + jic + "/" + jic + "_kelso128.jic"));
    EXPECT_TRUE(fs::exists(root() + "pof_" + H + "/pof_" + H + ".cof"));
    // The converter's runs: three loader images, then the card's content.
    LINES runs;
    for (const std::string& line : recorded())
        if (line.rfind("arg ", 0) == 0 && line.find(".cof") != std::string::npos)
            runs.push_back(fs::path(line.substr(4)).filename().string());
    EXPECT_EQ(runs, (LINES{jic + "_kelsq128.cof", jic + "_kelsq256.cof", jic + "_kelsq512.cof", "pof_" + H + ".cof"}));
}
