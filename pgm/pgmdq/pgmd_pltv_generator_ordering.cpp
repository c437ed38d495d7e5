// Test ordering and processing steps: a test list sorted by DUT, memory,
// scheme, frequency and VCCPGM with a comment of what changes from the test
// before, the processing-step lines that make its files, and their reading.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_check.h"

#include "genutil.h"

#include <algorithm>
#include <memory>

namespace {

const std::string::size_type npos = std::string::npos;
const char* const AT_MISSING = "start_index != STL_STRING::npos && end_index != STL_STRING::npos";

// Every ordered test needs its five fields; a processing-step line has none.
void check_fields(const std::vector<std::string>& fields)
{
    PGMD_GENERATOR_CHECK(fields.size() == 5, "fields.size() == 5");
}

// Reads the scheme field without a size test, so check_fields must come first. A scheme shorter
// than six characters simply does not match.
bool is_active(const std::vector<std::string>& fields)
{
    return fields[PGMD_PLTV_SCHEME_INDEX].compare(0, 6, "Active") == 0;
}

// Keeps the entries in order of first appearance, which becomes the order of the processing lines.
// The search is linear.
template <class T>
bool add_unique(std::vector<T>& list, const T& entry)
{
    if (std::find(list.begin(), list.end(), entry) != list.end())
        return false;
    list.push_back(entry);
    return true;
}

}  // namespace

// Returns an array made with new[] that the caller must release with delete[]. The tests array
// changes too: its comments are removed and its entries sorted.
std::string* PGMD_PLTV_GENERATOR::optimize_test_case(unsigned count, std::string* tests)
{
    PGMD_GENERATOR_CHECK(count > 0, "count > 0");
    PGMD_GENERATOR_CHECK(tests != nullptr, "tests != NULL");
    std::unique_ptr<std::vector<std::string>[]> fields(new std::vector<std::string>[count]);
    for (unsigned i = 0; i < count; ++i)
    {
        fields[i] = parse_test_cmd(tests[i]);
        remove_comment(&tests[i]);
    }
    // Sorts from the least to the most important field. Each pass keeps the order of equal
    // entries, so the last pass, by DUT, decides first and the earlier ones break ties. Tests (B,
    // v1), (A, v2), (A, v1) become (B, v1), (A, v1), (A, v2) after the VCCPGM pass and (A, v1),
    // (A, v2), (B, v1) after the DUT pass. Another order of passes would give another grouping.
    for (unsigned type : {PGMD_PLTV_VCCPGM_INDEX, PGMD_PLTV_FREQ_INDEX, PGMD_PLTV_SCHEME_INDEX,
                          PGMD_PLTV_FLASH_INDEX, PGMD_PLTV_DUT_INDEX})
        reorganize_type(fields.get(), tests, count, type);
    // Must follow the sorting, as each comment compares a test with its neighbour before it.
    std::unique_ptr<std::string[]> comments(generate_comment(fields.get(), count));
    PGMD_GENERATOR_CHECK(comments != nullptr, "comments != NULL");
    std::string* result = new std::string[count];
    for (unsigned i = 0; i < count; ++i)
        result[i] = tests[i] + " !" + comments[i];
    return result;
}

// One stable pass: the outer loop follows the rows of the mapping table and the inner one the
// present order of the tests, so the table sets the order and ties stay as they were. list_type is
// both the table row and the field position.
void PGMD_PLTV_GENERATOR::reorganize_type(std::vector<std::string>* fields, std::string* tests, unsigned count,
                                          unsigned list_type)
{
    std::vector<std::vector<std::string>> sorted_fields;
    std::vector<std::string> sorted_tests;
    // Keeps a test from being taken twice should two table rows hold the same name.
    std::vector<bool> taken(count, false);
    const PGMD_PLTV_MAPPING& entry = PGMD_PLTV_MAPPING_LIST[list_type];
    for (unsigned row = 0; row < entry.count; ++row)
        for (unsigned i = 0; i < count; ++i)
            if (!taken[i] && fields[i].size() > list_type && fields[i][list_type] == entry.list[row].name)
            {
                sorted_fields.push_back(fields[i]);
                sorted_tests.push_back(tests[i]);
                taken[i] = true;
            }
    const unsigned added = static_cast<unsigned>(sorted_tests.size());
    // A test with too few fields or a name the table lacks is never collected, which leaves the
    // sum short. The check stands before the copy back, so such a test is not lost silently.
    PGMD_GENERATOR_CHECK(added == count, "added == count");
    // Fields and tests move together, so that fields[i] still describes tests[i] in the next pass.
    std::copy(sorted_fields.begin(), sorted_fields.end(), fields);
    std::copy(sorted_tests.begin(), sorted_tests.end(), tests);
}

// Needs at least one test, as the first comment is written in either case. The caller owns the
// returned array.
std::string* PGMD_PLTV_GENERATOR::generate_comment(std::vector<std::string>* fields, unsigned count)
{
    std::unique_ptr<std::string[]> comments(new std::string[count]);
    if (count < 2)
    {
        comments[0] = "Only one test case";
        return comments.release();
    }
    comments[0] = "Start new";
    for (unsigned i = 1; i < count; ++i)
    {
        const std::vector<std::string>& previous = fields[i - 1];
        const std::vector<std::string>& next = fields[i];
        check_fields(previous);
        check_fields(next);
        auto same = [&](unsigned type) { return previous[type] == next[type]; };
        // The tests run in sort order, DUT first, so the first field that differs names the
        // largest change and hides the smaller ones: a new frequency together with a new VCCPGM
        // gets the clock comment. The duplicate test must precede the two after it, which would
        // match equal tests as well. Sorting has put equal tests side by side, so comparing
        // neighbours finds them.
        if (!same(PGMD_PLTV_DUT_INDEX))
            comments[i] = "Switch DUT (Start new)";
        else if (!same(PGMD_PLTV_FLASH_INDEX))
            comments[i] = "Reprogram memory";
        else if (same(PGMD_PLTV_SCHEME_INDEX) && same(PGMD_PLTV_FREQ_INDEX) && same(PGMD_PLTV_VCCPGM_INDEX))
            PGMD_GENERATOR_FAIL("Duplicated test case");
        else if (same(PGMD_PLTV_SCHEME_INDEX) && same(PGMD_PLTV_FREQ_INDEX))
            comments[i] = "Only change vccpgm or might need to program flash (Active)";
        else if (same(PGMD_PLTV_SCHEME_INDEX))
            comments[i] = "Reconfigure clock IC (Passive) or recompile SOF (Active)";
        else
            comments[i] = "Update PFL Configure IP (Passive) or regenerate JIC (Active)";
    }
    return comments.release();
}

// Reduces the tests to the files they share. Two active tests that differ only in memory and one
// passive test of the same DUT give four lines: one design, one loader image, one flash-loader
// design and one flash-card content.
std::vector<std::string> PGMD_PLTV_GENERATOR::determine_process(unsigned count, std::string* tests)
{
    PGMD_GENERATOR_CHECK(count > 0, "count > 0");
    std::vector<std::string> duts;
    std::vector<std::vector<std::string>> jics;  // DUT, scheme, frequency, VCCPGM
    std::vector<std::vector<std::string>> pfls;  // DUT, scheme, memory
    std::vector<std::string> pofs;
    for (unsigned i = 0; i < count; ++i)
    {
        const std::vector<std::string> f = parse_test_cmd(tests[i]);
        check_fields(f);
        add_unique(duts, f[PGMD_PLTV_DUT_INDEX]);
        // The memory is left out of the loader-image key because jic_step tries all its flash
        // kinds in one step. The flash-loader key leaves out frequency and VCCPGM, which pfl_step
        // does not use.
        if (is_active(f))
            add_unique(jics, {f[PGMD_PLTV_DUT_INDEX], f[PGMD_PLTV_SCHEME_INDEX], f[PGMD_PLTV_FREQ_INDEX],
                              f[PGMD_PLTV_VCCPGM_INDEX]});
        else
        {
            add_unique(pfls, {f[PGMD_PLTV_DUT_INDEX], f[PGMD_PLTV_SCHEME_INDEX], f[PGMD_PLTV_FLASH_INDEX]});
            add_unique(pofs, f[PGMD_PLTV_DUT_INDEX]);
        }
    }
    PGMD_GENERATOR_CHECK(duts.size() > 0, "duts.size() > 0");
    PGMD_GENERATOR_CHECK(jics.size() > 0 || pfls.size() > 0, "jics.size() > 0 || pfl_duts.size() > 0");
    // Each DUT in pofs came with an entry in pfls, so pofs cannot be the longer list.
    PGMD_GENERATOR_CHECK(pofs.size() <= pfls.size(), "pofs.size() <= pfl_duts.size()");

    const char* process = PGMD_PLTV_PROCESS_STRING.c_str();
    std::vector<std::string> lines;
    // The designs come first because the loader-image and flash-card steps read them and the lines
    // run in order. The "-" lets an existing design stay, while the "+" of the other steps has
    // their files made anew.
    for (const std::string& dut : duts)
        lines.push_back(stl_sprintf("%s -%s @%s", process, PGMD_PLTV_GEN_SOF_STRING.c_str(), dut.c_str()));
    // VCCPGM (j[3]) goes before frequency (j[2]), the order in which parse_test_process reads them
    // back.
    for (const std::vector<std::string>& j : jics)
        lines.push_back(stl_sprintf("%s +%s @%s @%s @%s @%s", process, PGMD_PLTV_GEN_JIC_STRING.c_str(),
                                    j[0].c_str(), j[1].c_str(), j[3].c_str(), j[2].c_str()));
    for (const std::vector<std::string>& p : pfls)
        lines.push_back(stl_sprintf("%s +%s @%s @%s @%s", process, PGMD_PLTV_GEN_PFL_STRING.c_str(),
                                    p[0].c_str(), p[1].c_str(), p[2].c_str()));
    for (const std::string& dut : pofs)
        lines.push_back(stl_sprintf("%s +%s @%s", process, PGMD_PLTV_GEN_PFL_POF_STRING.c_str(), dut.c_str()));
    return lines;
}

// Reads back a line of determine_process. A test line gives an empty list and type NONE, which the
// caller skips.
std::vector<std::string> PGMD_PLTV_GENERATOR::parse_test_process(PGMD_PLTV_PROCESS_TYPE& type, bool& keep,
                                                                 std::string line)
{
    type = PGMD_PLTV_PROCESS_NONE;
    keep = false;
    if (check_test_header(line) == PGMD_PLTV_CMD_TEST)
        return {};
    std::string::size_type sign = line.find('+');
    if (sign == npos)
    {
        sign = line.find('-');
        keep = true;
    }
    PGMD_GENERATOR_CHECK(sign > 0 && sign != npos, "start_index > 0 && start_index != STL_STRING::npos");
    std::string::size_type at = line.find('@', sign);
    PGMD_GENERATOR_CHECK(at != npos, AT_MISSING);
    // The 2 takes off the sign and the blank before "@". In "P +KEY @A" the sign is at 2 and "@"
    // at 7, so three characters from 3 on give "KEY". The guard keeps the unsigned length from
    // wrapping when "@" directly follows the sign.
    const std::string name = at < sign + 2 ? std::string() : line.substr(sign + 1, at - sign - 2);

    // The field positions of each step's arguments, in line order.
    struct STEP
    {
        const std::string& keyword;
        PGMD_PLTV_PROCESS_TYPE type;
        std::vector<unsigned> positions;
    };
    // The positions must follow the argument order that determine_process writes.
    const STEP steps[] = {
        {PGMD_PLTV_GEN_SOF_STRING, PGMD_PLTV_PROCESS_GEN_SOF, {PGMD_PLTV_DUT_INDEX}},
        {PGMD_PLTV_GEN_PFL_STRING, PGMD_PLTV_PROCESS_GEN_PFL,
         {PGMD_PLTV_DUT_INDEX, PGMD_PLTV_SCHEME_INDEX, PGMD_PLTV_FLASH_INDEX}},
        {PGMD_PLTV_GEN_JIC_STRING, PGMD_PLTV_PROCESS_GEN_JIC,
         {PGMD_PLTV_DUT_INDEX, PGMD_PLTV_SCHEME_INDEX, PGMD_PLTV_VCCPGM_INDEX, PGMD_PLTV_FREQ_INDEX}},
        {PGMD_PLTV_GEN_PFL_POF_STRING, PGMD_PLTV_PROCESS_GEN_PFL_POF, {PGMD_PLTV_DUT_INDEX}},
    };
    const STEP* step = nullptr;
    for (const STEP& s : steps)
        if (!step && name == s.keyword)
            step = &s;
    if (!step)
        PGMD_GENERATOR_FAIL("Invalid process string");

    // Fields that the step does not carry stay empty, but the list always has five entries, so the
    // test field indices work on it too.
    std::vector<std::string> fields(5);
    for (unsigned k = 0; k < step->positions.size(); ++k)
    {
        const bool last = k + 1 == step->positions.size();
        // The last argument runs to the end of the line; its end value merely has to differ from
        // npos to pass the check.
        const std::string::size_type next = last ? line.size() + 1 : line.find('@', at + 1);
        PGMD_GENERATOR_CHECK(next != npos, AT_MISSING);
        // An inner argument loses the blank before the next "@": with "@" at 0 and 3 in "@A @B",
        // one character from 1 on gives "A".
        fields[step->positions[k]] = last ? line.substr(at + 1) : line.substr(at + 1, next < at + 2 ? 0 : next - at - 2);
        at = next;
    }
    type = step->type;
    PGMD_GENERATOR_CHECK(fields.size() == 5, "stringlist.size() == 5");
    return fields;
}
