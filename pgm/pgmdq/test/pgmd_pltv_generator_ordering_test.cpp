// Test ordering and processing steps: the sort by DUT, memory, scheme,
// frequency and VCCPGM with its comments, the processing-step lines of a
// test list and their reading back.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using LINES = std::vector<std::string>;

// The fields stand in the order the parser reads them, each '@' after one blank, because the
// parser drops the character before the next '@'.
std::string test(const std::string& dut, const std::string& scheme, const std::string& vccpgm,
                 const std::string& memory, const std::string& freq)
{
    return "CMD @" + dut + " @" + scheme + " @" + vccpgm + " @" + memory + " @" + freq;
}

// These are display names as the tables hold them. The sort matches nothing else, so a changed
// spelling makes the tests fail on "added == count".
const std::string H = "HLCVD410X2";
const std::string D = "DRVVD630Z6";
const std::string PS = "Passive Serial";
const std::string X16 = "Fast Passive Parallel x16";
const std::string AS = "Active Serial";
const std::string CFI = "P30 2Gb 16-bits CFI flash";
const std::string NAND = "Micron 1Gb 16-bits NAND flash";
const std::string KELSQ = "KELSQ";

class PgmdPltvOrdering : public ::testing::Test
{
protected:
    // The list is taken by value because the generator reorders the array it is given. The copy
    // kept in m_reordered lets a test look at that side effect apart from the returned lines.
    LINES optimize(LINES tests)
    {
        // The returned array belongs to the caller and is released with delete[], hence the array
        // form of unique_ptr. Its lines are copied out before it goes.
        std::unique_ptr<std::string[]> result(m_generator.optimize_test_case(unsigned(tests.size()), tests.data()));
        m_reordered = tests;
        return LINES(result.get(), result.get() + tests.size());
    }
    LINES process(LINES tests) { return m_generator.determine_process(unsigned(tests.size()), tests.data()); }

    PGMD_PLTV_GENERATOR m_generator;
    LINES m_reordered;
};

TEST_F(PgmdPltvOrdering, SortsStablyAndSaysWhatChanges)
{
    // The input mixes the keys so that each one decides somewhere. Rows in the tables set the
    // order, not the alphabet: HLCVD410X2 is row 0 and comes before DRVVD630Z6 in row 2. The old
    // comment must vanish and not end up inside the frequency field.
    const LINES input = {
        test(D, PS, "1.8 V", CFI, "DCLK") + " !old comment",
        test(H, AS, "3.0 V", KELSQ, "Internal 25.0 Mhz"),
        test(H, PS, "2.5 V", NAND, "DCLK"),
        test(H, PS, "1.8 V", CFI, "DCLK"),
        test(H, AS, "3.0 V", KELSQ, "Internal 12.5 Mhz"),
        test(H, X16, "1.8 V", CFI, "DCLK"),
        test(H, PS, "2.5 V", CFI, "DCLK"),
        test(H, AS, "1.8 V", KELSQ, "Internal 12.5 Mhz"),
    };
    // Each comment names the highest key that differs from the line before. From the second to the
    // third line both the scheme and VCCPGM change, and only the scheme is reported. The first
    // line has nothing before it and starts new.
    const LINES expected = {
        test(H, PS, "1.8 V", CFI, "DCLK") + " !Start new",
        test(H, PS, "2.5 V", CFI, "DCLK") + " !Only change vccpgm or might need to program flash (Active)",
        test(H, X16, "1.8 V", CFI, "DCLK") + " !Update PFL Configure IP (Passive) or regenerate JIC (Active)",
        test(H, PS, "2.5 V", NAND, "DCLK") + " !Reprogram memory",
        test(H, AS, "1.8 V", KELSQ, "Internal 12.5 Mhz") + " !Reprogram memory",
        test(H, AS, "3.0 V", KELSQ, "Internal 12.5 Mhz") + " !Only change vccpgm or might need to program flash (Active)",
        test(H, AS, "3.0 V", KELSQ, "Internal 25.0 Mhz") + " !Reconfigure clock IC (Passive) or recompile SOF (Active)",
        test(D, PS, "1.8 V", CFI, "DCLK") + " !Switch DUT (Start new)",
    };
    EXPECT_EQ(optimize(input), expected);
    // The caller's array is reordered in place, without comments.
    EXPECT_EQ(m_reordered.back(), test(D, PS, "1.8 V", CFI, "DCLK"));
    // A list of one gets its own comment instead of "Start new".
    EXPECT_EQ(optimize({test(D, PS, "1.8 V", CFI, "DCLK")}),
              LINES{test(D, PS, "1.8 V", CFI, "DCLK") + " !Only one test case"});
}

TEST_F(PgmdPltvOrdering, RefusesWhatItCannotOrder)
{
    // The comment is removed before the comparison, so two lines that differ only in " !x" count
    // as the same test.
    expect_internal_error([&] { optimize({test(H, PS, "1.8 V", CFI, "DCLK"), test(H, PS, "1.8 V", CFI, "DCLK") + " !x"}); },
                          "Duplicated test case");
    // Short names and row numbers are not display names.
    expect_internal_error([&] { optimize({test(H, "asx1", "1.8 V", KELSQ, "DCLK")}); }, "added == count");
    expect_internal_error([&] { optimize({test(H, "0", "1.8 V", CFI, "DCLK")}); }, "added == count");
    // A line that matches no combination of table rows is never added to the result, and the final
    // count comes out short. That is how unusable lines are noticed.
    expect_internal_error([&] { optimize({"PROCESS -Generate SOF @HLCVD410X2"}); }, "added == count");
    // The count is checked before the pointer, so a null array with count 0 reports the count.
    expect_internal_error([&] { m_generator.optimize_test_case(0, nullptr); }, "count > 0");
    expect_internal_error([&] { m_generator.optimize_test_case(1, nullptr); }, "tests != NULL");
    expect_internal_error([&] { process({}); }, "count > 0");
    expect_internal_error([&] { process({"PROCESS -Generate SOF @HLCVD410X2"}); }, "fields.size() == 5");
}

TEST_F(PgmdPltvOrdering, ProcessStepsInTheirOrder)
{
    // SOF steps come first, one for each DUT however many tests use it. An active test then needs
    // a JIC, whose step leaves out the memory. A passive one needs a loader design for each pair
    // of scheme and memory, and one POF step follows for the DUT. VCCPGM plays no part there, so
    // the 2.5 V test in the third case adds no step.
    const std::vector<std::pair<LINES, LINES>> cases = {
        {{test(H, AS, "3.0 V", KELSQ, "Internal 25.0 Mhz")},
         {"PROCESS -Generate SOF @HLCVD410X2",
          "PROCESS +Generate JIC @HLCVD410X2 @Active Serial @3.0 V @Internal 25.0 Mhz"}},
        {{test(H, PS, "1.8 V", CFI, "DCLK")},
         {"PROCESS -Generate SOF @HLCVD410X2", "PROCESS +Generate PFL IP @HLCVD410X2 @Passive Serial @" + CFI,
          "PROCESS +Generate PFL POF @HLCVD410X2"}},
        // Two schemes on one memory: two loader designs, one POF.
        {{test(H, PS, "1.8 V", CFI, "DCLK"), test(H, X16, "1.8 V", CFI, "DCLK"), test(H, PS, "2.5 V", CFI, "DCLK")},
         {"PROCESS -Generate SOF @HLCVD410X2", "PROCESS +Generate PFL IP @HLCVD410X2 @Passive Serial @" + CFI,
          "PROCESS +Generate PFL IP @HLCVD410X2 @Fast Passive Parallel x16 @" + CFI,
          "PROCESS +Generate PFL POF @HLCVD410X2"}},
        // Active tests differing in VCCPGM need a JIC each; a short-name
        // scheme counts as passive.
        {{test(D, AS, "1.8 V", KELSQ, "DCLK"), test(D, AS, "3.3 V", KELSQ, "DCLK"), test(H, "asx1", "1.8 V", KELSQ, "DCLK")},
         {"PROCESS -Generate SOF @DRVVD630Z6", "PROCESS -Generate SOF @HLCVD410X2",
          "PROCESS +Generate JIC @DRVVD630Z6 @Active Serial @1.8 V @DCLK",
          "PROCESS +Generate JIC @DRVVD630Z6 @Active Serial @3.3 V @DCLK",
          "PROCESS +Generate PFL IP @HLCVD410X2 @asx1 @KELSQ", "PROCESS +Generate PFL POF @HLCVD410X2"}},
    };
    for (const auto& [tests, steps] : cases)
        EXPECT_EQ(process(tests), steps) << tests[0];
}

TEST_F(PgmdPltvOrdering, ReadsProcessStepsBack)
{
    // The fields always come back in the order of a test line: DUT, scheme, VCCPGM, memory,
    // frequency, with empty strings where the step has none. The fourth value of a JIC step is
    // therefore the fifth field, and the third of a PFL IP step the fourth.
    struct CASE
    {
        std::string line;
        PGMD_PLTV_PROCESS_TYPE type;
        bool keep;
        LINES fields;
    };
    // A '-' reads as keep and a '+' as not keep. The last field of a step runs to the end of the
    // line: a comment stays in it, as in "c !x", and so does a surplus '@', as in "a @b".
    const CASE cases[] = {
        {"PROCESS -Generate SOF @HLCVD410X2", PGMD_PLTV_PROCESS_GEN_SOF, true, {"HLCVD410X2", "", "", "", ""}},
        {"PROCESS +Generate JIC @a @b @c @d", PGMD_PLTV_PROCESS_GEN_JIC, false, {"a", "b", "c", "", "d"}},
        {"PROCESS +Generate PFL IP @a @b @c !x", PGMD_PLTV_PROCESS_GEN_PFL, false, {"a", "b", "", "c !x", ""}},
        {"PROCESS -Generate PFL POF @a @b", PGMD_PLTV_PROCESS_GEN_PFL_POF, true, {"a @b", "", "", "", ""}},
        {"CMD @a @b @c @d @e", PGMD_PLTV_PROCESS_NONE, false, {}},
    };
    for (const CASE& c : cases)
    {
        PGMD_PLTV_PROCESS_TYPE type = PGMD_PLTV_PROCESS_GEN_SOF;
        // Starting from the opposite value shows that keep is written for every line, also for a
        // CMD line, which is no process step.
        bool keep = !c.keep;
        EXPECT_EQ(m_generator.parse_test_process(type, keep, c.line), c.fields) << c.line;
        EXPECT_EQ(type, c.type) << c.line;
        EXPECT_EQ(keep, c.keep) << c.line;
    }
    // What determine_process writes reads back as the same step.
    const LINES steps = process({test(H, AS, "3.0 V", KELSQ, "Internal 25.0 Mhz")});
    PGMD_PLTV_PROCESS_TYPE type;
    bool keep;
    // Step 0 is the SOF of the DUT, step 1 the JIC. The memory is empty because the JIC step does
    // not carry it.
    EXPECT_EQ(m_generator.parse_test_process(type, keep, steps[1]),
              (LINES{H, AS, "3.0 V", "", "Internal 25.0 Mhz"}));
}

TEST_F(PgmdPltvOrdering, RefusesBrokenProcessSteps)
{
    const std::string at = "start_index != STL_STRING::npos && end_index != STL_STRING::npos";
    // The step name decides how many '@' marks must follow: four for a JIC, one for a SOF. A name
    // that is unknown or empty is refused as invalid, a step without '+' or '-' fails on the sign,
    // and a wrong first word fails before either.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"PROCESS +Generate JIC @a @b @c", at},
        {"PROCESS +Generate SOF", at},
        {"PROCESS +Generate EKP @a", "Invalid process string"},
        {"PROCESS +@a", "Invalid process string"},
        {"PROCESS Generate SOF @a", "start_index > 0 && start_index != STL_STRING::npos"},
        {"GENERATE +SOF @a", "type != PGMD_PLTV_INVALID_TEST"},
    };
    // The lambda names line in its capture list because C++17 does not let a structured binding be
    // captured by a plain [&].
    for (const auto& [line, condition] : cases)
        expect_internal_error(
            [&, &line = line] {
                PGMD_PLTV_PROCESS_TYPE type;
                bool keep;
                m_generator.parse_test_process(type, keep, line);
            },
            condition);
}

}  // namespace
