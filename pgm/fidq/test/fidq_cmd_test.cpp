// zentrel_fid's framework object in process: its message catalog, the text
// helpers, and what the device arguments and injection options leave in
// the records and in the engine. User faults need the chain of the fiip
// board, which the simulated cable gives in process.
#include "fidq_cmd.h"
#include "fidq_cmd_msgs.h"

#include "genutil.h"
#include "pgm_common_export.h"
#include "pgm_ddb_ini_lists.h"
#include "settings.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One expected row of the catalog beside the message object built for it. The unique_ptr makes a
// row movable but not copyable.
struct ROW_RESULT
{
    char kind;
    const char* name;
    unsigned id;
    std::string text;
    // Takes ownership of the raw pointer that the catalog's builder function returns.
    std::unique_ptr<MSG_BASE> message;
};

// The kind is used twice: #kind[0] takes the first character of its spelling, so E gives 'E', and
// MSG_FIDQ_CMD::kind::name selects the builder. The args come with their own parentheses, so
// ("s1", "s2") passes as a single macro argument and then becomes the argument list of the call.
#define ROW(kind, name, id, args, text) \
    ROW_RESULT{#kind[0], #name, id, text, std::unique_ptr<MSG_BASE>(MSG_FIDQ_CMD::kind::name args)}

TEST(FidqCmdMessages, EveryRowWithItsIdKindAndTextRegisteredInOrder)
{
    // The order of rows matters, because the loop compares row i with registered entry i. The ids
    // do not ascend: 11100 follows 208815, and 208816 comes near the end. A new message therefore
    // goes where the registered table has it, not where its number would sort.
    ROW_RESULT rows[] = {
        ROW(E, MULTIPLE_HW_CABLES_SPECIFIED, 208801, (), "More than one programming cable option specified"),
        ROW(E, MULTIPLE_DEVICE_INDEX_SPECIFIED, 208802, (), "More than one device index option specified"),
        ROW(E, NO_OPERATIONS_SPECIFIED, 208803, (), "Can't run Ravud Izezeduvo Vovurudi (zentrel_fid) -- No valid option is specified"),
        ROW(E, INCOMPATIBLE_OPTIONS, 208804, ("s1"), "Can't run Ravud Izezeduvo Vovurudi (zentrel_fid) -- option \"s1\" is illegal or missing"),
        ROW(E, NO_HARDWARE, 208805, (), "Programming hardware cable not detected"),
        ROW(E, INVALID_CABLE_FEATURE, 208806, ("s1"), "Programming cable does not support s1 programming mode"),
        ROW(E, MULTIPLE_HARDWARE, 208807, (), "More than one programming cable found in available hardware list -- use --list option to display available hardware list and specify correct programming cable"),
        ROW(I, HW_CABLE, 208808, ("s1", "s2"), "Using programming cable \"s1 [s2]\""),
        ROW(I, HW_CABLE_REMOTE, 208809, ("s1", "s2", "s3"), "Using programming cable \"s1 on s2 [s3]\""),
        ROW(E, JTAG_SERVER_ERROR, 208810, (101), "Can't scan JTAG chain. Error code 101."),
        ROW(E, FILE_DOES_NOT_EXIST, 208811, ("s1", "s2"), "s1 file s2 does not contain valid path name"),
        ROW(E, INVALID_ARG_OPERATION, 208812, ("s1"), "Argument option s1 is illegal. Refer to --help for legal argument option combinations."),
        ROW(E, CHAIN_IS_SMALLER, 208813, (101), "Device index 101 must be less than device index of physical JTAG chain. Check board or choose legal device index."),
        ROW(W, UNSUPPORTED_INJECTION_DEVICE, 208814, ("s1"), "Device s1 does not support fault injection."),
        ROW(E, MISSING_FAULT_INJECTION_DATA, 208815, ("s1", "s2"), "Cannot read the fault-injection data of device s1: s2"),
        ROW(E, MULTIPLE_INDEX_SPECIFIED, 11100, ("s1"), "More than one s1 index option specified"),
        ROW(E, SMH_MORE_THAN_SOF, 12320, (), "SMH files specified are more than the specified SOF(s)"),
        ROW(E, MISMATCH_SMH_INDEX, 12321, (), "SMH index specified does not match any SOF(s) index"),
        ROW(E, DUPLICATED_OPTION_INDEX, 12324, ("s1"), "s1 index specified is duplicated"),
        ROW(E, MULTIPLE_OPTION_SPECIFIED, 14545, ("s1"), "More than one s1 option specified"),
        ROW(E, OPTION_MORE_THAN_SOF, 14546, ("s1"), "s1 specified are more than the specified SOF(s)"),
        ROW(E, MISMATCH_OPTION_INDEX, 14547, ("s1"), "s1 index specified does not match any SOF(s) index"),
        ROW(E, NOTHING_LEFT_TO_RUN, 208816, ("s1"), "Nothing left to run: fault injection was asked of device(s) s1 only, which do not support it"),
        ROW(E, INJECTION_NOT_SUPPORTED, 208817, ("s1"), "Fault injection was asked of device(s) s1, which do not support it: nothing is programmed or injected"),
    };
    // An ASSERT, because the loop uses i on the registered arrays too: a table longer than
    // FIDQ_CMD_MSG_ID_COUNT would read past their end.
    ASSERT_EQ(std::size(rows), size_t(FIDQ_CMD_MSG_ID_COUNT));
    const std::map<char, MSG_KIND> kinds = {{'E', MSG_KIND_ERROR}, {'I', MSG_KIND_INFO}, {'W', MSG_KIND_WARNING}};
    const std::map<char, MSG_POST_TYPE> types = {
        {'E', MSG_POST_TYPE_ERROR}, {'I', MSG_POST_TYPE_INFO}, {'W', MSG_POST_TYPE_WARNING}};
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const ROW_RESULT& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.message->get_kind(), kinds.at(row.kind));
        EXPECT_EQ(row.message->get_id(), row.id);
        EXPECT_EQ(row.message->get_text(), row.text);
        // The key joins the kind letter, the catalog prefix and the row name: 'E' with NO_HARDWARE
        // gives EFIDQ_CMD_NO_HARDWARE.
        EXPECT_EQ(row.message->get_key(), std::string(1, row.kind) + "FIDQ_CMD_" + row.name);
        EXPECT_EQ(fidq_cmd_msg_ids[i], row.id) << "registered in the table's order";
        EXPECT_EQ(fidq_cmd_msg_id_types[i], types.at(row.kind));
        MSG_POST_TYPE registered;
        // The lookup reports the type through its second argument, so a failed lookup has to end
        // the test before that variable is read.
        ASSERT_TRUE(MSG_INDEX::get_default_index().get_post_type(row.id, registered));
        EXPECT_EQ(registered, types.at(row.kind));
    }
}

TEST(FidqCmdMessages, SuppressedInformationAndWarningsPostNothing)
{
    // One id of each kind: 208808 is the information HW_CABLE, 208814 the warning and 208805 the
    // error NO_HARDWARE. The error is listed to show that suppression does not reach it.
    MSG_TEST_SUPPRESS suppress({208808, 208814, 208805});
    MSG_CAPTURE capture;
    fidq_cmd_post(MSG_FIDQ_CMD::I::HW_CABLE("a", "b"));
    fidq_cmd_post(MSG_FIDQ_CMD::W::UNSUPPORTED_INJECTION_DEVICE("d"));
    // Has to come before the next two posts, because the same capture goes on collecting them.
    EXPECT_TRUE(capture.messages().empty());
    fidq_cmd_post(MSG_FIDQ_CMD::E::NO_HARDWARE());
    // HW_CABLE_REMOTE has id 208809, which is not in the list, so it still posts: suppression goes
    // by id and does not silence information as a whole.
    fidq_cmd_post(MSG_FIDQ_CMD::I::HW_CABLE_REMOTE("a", "s", "p"));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Programming hardware cable not detected"});
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>{"Using programming cable \"a on s [p]\""});
    // Built but not posted, so the test owns the object and frees it. With no level passed, the
    // message gets the routine level.
    std::unique_ptr<MSG_D> debug(MSG_FIDQ_CMD::DEBUG_MSG("n %d", 3));
    EXPECT_EQ(debug->get_module(), "FIDQ");
    EXPECT_EQ(debug->get_level(), MSG_D_LEVEL_ROUTINE);
}

TEST(FidqCmdText, ReplaceStringEverywhereOrAtTheStartOnly)
{
    // In the first row the three spaces before c end as one, although a single replacement turns
    // three into two: the result of a replacement is searched again. Rows with position 0 change a
    // match at the very start and nothing later, so the second "key -" stays and "x key -y" is
    // untouched.
    struct CASE
    {
        const char* text;
        const char* from;
        const char* to;
        size_t position;
        const char* result;
    } const cases[] = {
        {"a  b   c", "  ", " ", std::string::npos, "a b c"},
        {"key -x key -y", "key -", "key-", 0, "key-x key -y"},
        {"x key -y", "key -", "key-", 0, "x key -y"},
        {"aaa", "a", "", std::string::npos, ""},
        {"ab", "a", "ba", 0, "bab"},
    };
    for (const CASE& c : cases)
    {
        // A copy for each row, because replace_string edits the text it is given in place.
        std::string text = c.text;
        FIDQ_FRAMEWORK::replace_string(text, c.from, c.to, c.position);
        EXPECT_EQ(text, c.result) << c.text << " " << c.from;
    }
    // Everywhere, a text that holds what it replaces would never end.
    std::string text = "a b";
    // msg_run_guarded returning false is how the test sees that the call was refused. At position
    // 0 a similar pair is accepted, as "ab" with a to ba shows, because there just one replacement
    // is made.
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_FRAMEWORK::replace_string(text, " ", "  ", std::string::npos); }));
    // An empty search text is refused even at position 0, where no endless loop threatens.
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_FRAMEWORK::replace_string(text, "", "x", 0); }));
}

// Each successful call removes the keyword, its value and the space beside it, so the calls may
// come in any order and the text that remains is what no keyword claimed. The result goes to the
// number or to the string; the caller passes null for the other.
TEST(FidqCmdText, RandomSequenceKeywordsTakeTheirValueOut)
{
    std::string text = "start_index-10 size-0x20 key-AbC9 rest";
    uint32_t start = 0, size = 0;
    std::string key;
    // Taken from the middle of the text. The 0x prefix is honoured, so the value is 32, and the
    // neighbours close up with one space between them.
    EXPECT_TRUE(FIDQ_FRAMEWORK::parse_random_sequence_test("size-", text, &size, nullptr));
    EXPECT_EQ(size, 0x20u);
    EXPECT_EQ(text, "start_index-10 key-AbC9 rest");
    EXPECT_TRUE(FIDQ_FRAMEWORK::parse_random_sequence_test("start_index-", text, &start, nullptr));
    EXPECT_TRUE(FIDQ_FRAMEWORK::parse_random_sequence_test("key-", text, nullptr, &key));
    EXPECT_EQ(start, 10u);
    EXPECT_EQ(key, "AbC9");
    EXPECT_EQ(text, "rest");

    std::string inside = "mykey-AB";  // a keyword inside a word does not count
    // A keyword that is not there is no failure: the call returns true and leaves the text as it
    // was. A caller that needs the value has to set a default first.
    EXPECT_TRUE(FIDQ_FRAMEWORK::parse_random_sequence_test("key-", inside, nullptr, &key));
    EXPECT_EQ(inside, "mykey-AB");
    std::string bad_number = "size-12z";
    // The whole value has to be a number; the leading 12 is not taken on its own.
    EXPECT_FALSE(FIDQ_FRAMEWORK::parse_random_sequence_test("size-", bad_number, &size, nullptr));
    std::string bad_key = "key-ab_c";
    // The underscore is what spoils this key: letters and digits passed above.
    EXPECT_FALSE(FIDQ_FRAMEWORK::parse_random_sequence_test("key-", bad_key, nullptr, &key));
    // This call and the next are misuse by the caller rather than bad user input, so they end in
    // the guard instead of returning false: first a keyword the function does not know, then two
    // result pointers at once.
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_FRAMEWORK::parse_random_sequence_test("other-", text, &size, nullptr); }));
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_FRAMEWORK::parse_random_sequence_test("key-", text, &size, &key); }));
}

// The framework object on the fiip board's cable, in a folder of its own.
class FidqCmdArguments : public ZENTREL_SIM_TEST
{
protected:
    FidqCmdArguments() : ZENTREL_SIM_TEST("fidq_cmd_", "fiip") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        // Set before fresh() builds a framework object, so per-user configuration found through
        // this variable stays in the test's folder. The last argument overwrites a value already
        // in the environment.
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        // One byte of content is enough: the argument checks in these tests accept such files, so
        // what counts here is that they exist.
        for (const char* name : {"a.sof", "b.sof", "a.smh"})
            std::ofstream(m_dir / name) << "x";
        fresh();
    }
    void TearDown() override
    {
        // Destroys the framework while the simulated cable is still set up. Left to the member's
        // destructor, this would happen only after the base class has torn down.
        m_framework.reset();
        ZENTREL_SIM_TEST::TearDown();
    }
    // A framework object of its own for the next command line.
    void fresh()
    {
        // Replaces the previous object, so references obtained from record() before this call
        // dangle. Settings overrides live in the fixture and stay in force.
        m_framework = std::make_unique<FIDQ_FRAMEWORK>();
        m_framework->m_cable = "ByteLancer II";
    }
    std::string file(const char* name) const { return (m_dir / name).string(); }
    // post_check_arguments with these device arguments; the errors posted.
    bool check(const std::string& index, std::vector<std::string>* errors = nullptr)
    {
        // Sets the device list alone. Other options, such as m_number_string or m_user, have to be
        // put on the framework before check() is called.
        m_framework->m_index = index;
        // A capture for each call, so errors of an earlier check are not counted again.
        MSG_CAPTURE capture;
        const bool ok = m_framework->post_check_arguments();
        if (errors != nullptr)
            *errors = capture.texts(MSG_KIND_ERROR);
        return ok;
    }
    // Has no bounds check. A refused list leaves the array null, so call this only after check()
    // returned true, with i below m_active_device_count.
    const FIDQ_ACTIVE_DEVICE_INFO& record(uint32_t i) const { return m_framework->m_active_device_info[i]; }

    std::unique_ptr<FIDQ_FRAMEWORK> m_framework;
    CFG_TEST_OVERRIDE m_settings;
};

TEST_F(FidqCmdArguments, DeviceArgumentsBecomeRecordsInTheOrderWritten)
{
    // Blanks around the position, the equals sign and before the # are accepted, and the letters
    // may be in either case. Device 2 is written first and so becomes record 0.
    ASSERT_TRUE(check(" @2=" + file("b.sof") + " #p @1 = " + file("a.sof") + "#iP @3=" + file("a.sof")));
    ASSERT_EQ(m_framework->m_active_device_count, 3u);
    EXPECT_EQ(m_framework->m_max_index, 3u);
    EXPECT_EQ(record(0).pos, 2u);
    EXPECT_EQ(record(0).operation, FIDQ_CMD_OP_PROGRAM);
    EXPECT_EQ(std::string(record(0).programming_file), file("b.sof"));
    EXPECT_EQ(record(1).pos, 1u);
    EXPECT_EQ(record(1).operation, FIDQ_CMD_OP_PROGRAM | FIDQ_CMD_OP_INJECT);
    EXPECT_EQ(record(2).operation, FIDQ_CMD_OP_INJECT) << "no letters: inject";
    // The cable name given in fresh() is resolved during the check, which leaves the hardware id
    // and the cable flag on the framework.
    EXPECT_EQ(m_framework->m_hardware_id, 61u);
    EXPECT_NE(m_framework->m_flags & FIDQ_CMD_FLAG_CABLE, 0);

    // A refused list leaves no records behind.
    std::vector<std::string> errors;
    // Position 0 is refused because devices count from 1. The first entry is valid by itself, yet
    // it is dropped with the rest, as are the three records of the check before.
    EXPECT_FALSE(check("@1=" + file("a.sof") + " @0=" + file("b.sof"), &errors));
    EXPECT_EQ(m_framework->m_active_device_info, nullptr);
    EXPECT_EQ(m_framework->m_active_device_count, 0u);
    EXPECT_EQ(errors.size(), 1u);

    // Cut to 32 bits, these positions would name device 1.
    for (const char* index : {"4294967297", "18446744073709551617"})
    {
        // The first number is 2^32 + 1 and the second 2^64 + 1, so the second would also wrap to 1
        // in 64-bit arithmetic.
        SCOPED_TRACE(index);
        errors.clear();
        EXPECT_FALSE(check(std::string("@") + index + "=" + file("a.sof"), &errors));
        EXPECT_EQ(errors, std::vector<std::string>{"Argument option Index is illegal. Refer to --help for legal "
                                                   "argument option combinations."});
    }
    // Ten characters long but worth 1: the limit applies to the value, not to the number of
    // digits.
    ASSERT_TRUE(check("@0000000001=" + file("a.sof")));
    EXPECT_EQ(record(0).pos, 1u);
}

// The letters with a random-sequence test: refused while the setting is
// off; on, IR is PI and R and PR mark the test.
TEST_F(FidqCmdArguments, RandomSequenceLettersFollowTheirSetting)
{
    struct CASE
    {
        const char* letters;
        bool setting;
        bool accepted;
        uint8_t operation;
        // Whether the test flag is raised on the framework. IR contains an R but stands for
        // program and inject, so it raises no flag.
        bool test;
    } const cases[] = {
        {"R", false, false, 0, false},
        {"PR", false, false, 0, false},
        {"IR", false, false, 0, false},
        {"IR", true, true, 3, false},
        {"rpi", true, true, 3, false},
        {"R", true, true, 4, true},
        {"RP", true, true, 5, true},
        {"PP", true, false, 0, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.letters) + (c.setting ? " on" : " off"));
        // Written before the check, which is what consults the setting, and written as "off" too
        // so that no row depends on the one before it.
        m_settings.set("FID_ENABLE_RANDOM_SEQUENCE_TEST", c.setting ? "on" : "off");
        fresh();
        std::vector<std::string> errors;
        EXPECT_EQ(check("@1=" + file("a.sof") + "#" + c.letters, &errors), c.accepted);
        if (!c.accepted)
        {
            EXPECT_EQ(errors, std::vector<std::string>{"Argument option Index is illegal. Refer to --help for legal "
                                                       "argument option combinations."});
            // A refused list has no records, so reading record(0) below would go through a null
            // pointer.
            continue;
        }
        EXPECT_EQ(record(0).operation, c.operation);
        EXPECT_EQ((m_framework->m_flags & FIDQ_CMD_FLAG_RANDOM_SEQUENCE_TEST) != 0, c.test);
    }
}

TEST_F(FidqCmdArguments, CountAndIntervalAsTyped)
{
    // Per-user setting 89 supplies the interval when -t is empty; 250 is then what the rows
    // without a time expect.
    cfg_set_user_ini_int_value(89, 250);
    struct CASE
    {
        const char* number;
        const char* time;
        int32_t count;
        uint32_t interval;
        uint32_t engine;  // what the engine is given: -t, or the setting's mark
    } const cases[] = {
        {" -1 ", "", -1, 250, FIDQ_INTERVAL_FROM_SETTING},
        {"-1", "40", -1, 40, 40},
        {"17", " 5 ", 17, 5, 5},
        {"3", "0", 3, 0, 0},
        {"-2", "", -2, 250, FIDQ_INTERVAL_FROM_SETTING},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.number);
        fresh();
        m_framework->m_number_string = c.number;
        m_framework->m_time = c.time;
        ASSERT_TRUE(check("@1=" + file("a.sof")));
        EXPECT_EQ(m_framework->m_number, c.count);
        EXPECT_EQ(m_framework->m_injection_time, c.interval);
        // The two values differ when -t is absent: m_injection_time already holds 250, while the
        // engine gets the mark. A typed 0 is a real interval and reaches the engine as 0, not as
        // the mark.
        EXPECT_EQ(m_framework->engine_interval(), c.engine);
    }
    // A count that is no count is refused, not read as the prompt's 0; the
    // prompts take no interval.
    for (const auto& [number, time] : {std::pair<const char*, const char*>{"1x", ""}, {"-3", ""}, {"0", "40"}, {"-2", "0"}})
    {
        // The four pairs are a number with a letter behind it, a count below the lowest accepted
        // -2, and the two prompt counts 0 and -2 with an interval. Even an interval of 0 counts as
        // given.
        SCOPED_TRACE(number);
        fresh();
        m_framework->m_number_string = number;
        m_framework->m_time = time;
        EXPECT_FALSE(check("@1=" + file("a.sof")));
    }
    // An interval that is no number of milliseconds is refused, not dropped.
    for (const char* time : {"3s", " ", "-5", "99999999999"})
    {
        // A single blank is refused although an empty text is accepted: empty means that -t was
        // not given. The last value does not fit in 32 bits.
        SCOPED_TRACE(time);
        fresh();
        m_framework->m_time = time;
        std::vector<std::string> errors;
        EXPECT_FALSE(check("@1=" + file("a.sof"), &errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], "Injection interval \"" + fidq_cmd_trim(time) + "\" is no number of milliseconds");
    }
    // Cut to 32 bits these would be -1 (no end), a negative count and 1.
    for (const char* number : {"4294967295", "3000000000", "4294967297", "000000000000000000007"})
    {
        // 4294967295 is 2^32 - 1, 3000000000 lies above the signed limit of 2147483647, and
        // 4294967297 is 2^32 + 1. The last text has many digits but is worth 7.
        fresh();
        m_framework->m_number_string = number;
        std::vector<std::string> errors;
        const bool accepted = check("@1=" + file("a.sof"), &errors);
        if (number[0] == '0')
        {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(m_framework->m_number, 7);
            continue;
        }
        EXPECT_FALSE(accepted) << number;
        ASSERT_EQ(errors.size(), 1u) << number << ": one error, naming -n and not another option";
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // message begins with this text.
        EXPECT_EQ(errors[0].rfind("Option -n: injection number \"" + std::string(number) + "\" is not a count", 0), 0u)
            << errors[0];
    }
}

TEST_F(FidqCmdArguments, WeightsReachTheEngine)
{
    // Fields are split at the dots and reading stops at the first one that is no number: in
    // "60.x.10" the 10 is not used either. The rows share one framework object, so the zeros after
    // the first row also show that old weights are cleared.
    struct CASE
    {
        const char* weight;
        uint32_t single, dual, uncorrectable;
    } const cases[] = {{"60.30.10", 60, 30, 10}, {"60.x.10", 60, 0, 0}, {"70", 70, 0, 0}, {"a.1.2", 0, 0, 0}};
    for (const CASE& c : cases)
    {
        m_framework->m_weight = c.weight;
        m_framework->set_engine_weights();
        const uint32_t* weights = m_framework->m_engine.m_error_weights;
        EXPECT_EQ(std::vector<uint32_t>(weights, weights + 3), (std::vector<uint32_t>{c.single, c.dual, c.uncorrectable}))
            << c.weight;
    }
}

TEST_F(FidqCmdArguments, SensitivityMapKindsGiveRegionAndFlags)
{
    struct CASE
    {
        const char* kind;
        // ALL stands for region 0xFFFF with both flags. Otherwise the digits give the region, 0 if
        // there are none, and the letters n and o set the flags in either order and case.
        uint32_t region;
        bool n, o;
    } const cases[] = {{"ALL", 0xFFFF, true, true}, {"5on", 5, true, true}, {"N", 0, true, false},
                       {"O", 0, false, true},       {"12", 12, false, false}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.kind);
        fresh();
        m_framework->m_smh = " @1 = " + file("a.smh") + " # " + c.kind;
        ASSERT_TRUE(check("@1=" + file("a.sof")));
        EXPECT_EQ(std::string(record(0).smh_file), file("a.smh"));
        EXPECT_EQ(record(0).smh_region, c.region);
        EXPECT_EQ(record(0).smh_flag_n, c.n);
        EXPECT_EQ(record(0).smh_flag_o, c.o);
    }
    // Cut to 32 bits, this region would be region 1.
    fresh();
    // 2^32 + 1 again, this time as a region number.
    m_framework->m_smh = "@1=" + file("a.smh") + "#4294967297";
    std::vector<std::string> errors;
    EXPECT_FALSE(check("@1=" + file("a.sof"), &errors));
    EXPECT_EQ(errors, std::vector<std::string>{"Argument option SMH is illegal. Refer to --help for legal argument "
                                               "option combinations."});
    // A missing map file is refused, named once with its cause.
    fresh();
    // The relative name is resolved against the current directory, so the error shows a full path.
    m_framework->m_smh = "@1=gone.smh#1";
    EXPECT_FALSE(check("@1=" + file("a.sof"), &errors));
    EXPECT_EQ(errors, std::vector<std::string>{"Can't open sensitivity map file " +
                                               (fs::current_path() / "gone.smh").string() +
                                               ": No such file or directory"});
}

TEST_F(FidqCmdArguments, RandomSequenceParametersAreNormalised)
{
    m_settings.set("FID_ENABLE_RANDOM_SEQUENCE_TEST", "on");
    // Blanks and tabs around the hyphens are removed before the keywords are read, so "size -20"
    // means size-20, a value of 20 and not a negative one.
    m_framework->m_random_sequence_test =
        "@1= start_index - 10  \tsize -20 key- AbC9 @2=key-ABCDEFGHIJKLMNOPQRST";
    ASSERT_TRUE(check("@1=" + file("a.sof") + "#R @2=" + file("b.sof") + "#PR"));
    EXPECT_EQ(record(0).start_index, 10u);
    EXPECT_EQ(record(0).size, 20u);
    EXPECT_EQ(record(0).key, "AbC9");
    // The key has 20 letters, A to T; dropping the first four leaves 16, starting at E.
    EXPECT_EQ(record(1).key, "EFGHIJKLMNOPQRST") << "the last 16 letters";

    // Device 1 appears twice. The refusal also clears the two records that the check above had
    // accepted.
    m_framework->m_random_sequence_test = "@1=size-1 @1=size-2";
    std::vector<std::string> errors;
    EXPECT_FALSE(check("@1=" + file("a.sof") + "#R @2=" + file("b.sof") + "#PR", &errors));
    EXPECT_EQ(errors.front(), "Random Sequence Test index specified is duplicated");
    EXPECT_EQ(m_framework->m_active_device_count, 0u);
}

TEST_F(FidqCmdArguments, TclAndGruntModesAreRefused)
{
    for (const bool tcl : {true, false})
    {
        MSG_CAPTURE capture;
        // The setters do not return an error: asking for either mode raises an internal error,
        // which the guard turns into false.
        EXPECT_FALSE(msg_run_guarded([&] {
            if (tcl)
                m_framework->set_tcl_mode(true);
            else
                m_framework->set_grunt_mode(true);
        }));
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
                  std::vector<std::string>{tcl ? "TCL not support for FIDQ" : "grunt mode not supported for FIDQ"});
    }
}

// User faults: each record gets its own; refused naming -u for the counts
// that are no count, and when the common setting 0 is off (ignored, the run
// would inject faults of its own choosing in their place).
TEST_F(FidqCmdArguments, UserFaultsGoToTheirRecords)
{
    m_framework->m_number_string = "2";
    // Each fault is a frame and a bit, with an optional mark after them. Device 3 comes first here
    // but second in the device list, so its faults go to record(1): faults are matched by
    // position, not by order.
    m_framework->m_user = "@3=10 5 + 11 6 * @1=0x20 1 0x21 2";
    ASSERT_TRUE(check("@1=" + file("a.sof") + " @3=" + file("b.sof")));
    EXPECT_TRUE(m_framework->m_has_user_fault);
    EXPECT_EQ(record(0).frames, (std::vector<uint32_t>{0x20, 0x21}));
    EXPECT_EQ(record(0).bits, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(record(1).frames, (std::vector<uint32_t>{10, 11}));
    // The + after the first fault gives type 2 and the * after the second gives type 3.
    EXPECT_EQ(record(1).types, (std::vector<uint8_t>{2, 3}));

    // The key name is kept encoded in the list, so it has to be decoded before an override can
    // address the setting.
    const std::string setting =
        PGM_COMMON_SECURITY::decode_string_data_string(PGM_COMMON_INI_BOOLEAN_ENUM_LIST[0].key_name);
    struct CASE
    {
        const char* number;
        bool allowed;
        const char* why;
    } const refused[] = {
        {"-1", true, "user-specified faults need an injection count from 1 (-n N, one fault of each device per "
                     "injection); -n -1 does not take them"},
        {"-2", true, "-n -2 does not take them"},
        {"0", true, "-n 0 does not take them"},
        {"2", false, "user-specified faults are turned off by the settings"},
    };
    for (const CASE& c : refused)
    {
        SCOPED_TRACE(c.number);
        // The first three rows turn the setting on, so the count alone can cause their refusal;
        // the last has a valid count and differs only in the setting.
        m_settings.set(setting, c.allowed ? "on" : "off");
        fresh();
        m_framework->m_number_string = c.number;
        m_framework->m_user = "@1=0x20 1";
        std::vector<std::string> errors;
        EXPECT_FALSE(check("@1=" + file("a.sof"), &errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("Option -u: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        EXPECT_FALSE(m_framework->m_has_user_fault);
    }
    // The last row left the setting off. Without this, the check below would be refused for the
    // setting and would not get as far as the index.
    m_settings.remove(setting);
    fresh();
    m_framework->m_number_string = "1";
    // The device list holds only device 1, so position 2 matches no record. Two errors are
    // expected, the specific cause first and then the general one for the option.
    m_framework->m_user = "@2=0x20 1";
    std::vector<std::string> errors;
    EXPECT_FALSE(check("@1=" + file("a.sof"), &errors));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "User Specific Fault index specified does not match any SOF(s) index",
                          "Argument option User Specific Fault is illegal. Refer to --help for legal argument option "
                          "combinations."}));
}

}  // namespace
