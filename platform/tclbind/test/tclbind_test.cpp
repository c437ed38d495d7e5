// The binding through a small package of its own: registration, the
// argument parser over every kind, help and errors.
#include <messaging.h>
#include <tclbind.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Argument names by number: 1-3 the help arguments, 10 one past the last.
const char* const k_args[] = {"", "h", "help", "long_help", "quiet", "name", "mode", "count", "size", "script"};
// Entry 0 is a placeholder: the value lists end with 0, so no real value may have that number.
const char* const k_values[] = {"", "fast", "slow"};
// The length of k_args, used both as the bound in arg_name and as the count for the name lookup,
// so a new argument name must raise it too.
constexpr int k_no_arg = 10;
constexpr int k_no_value = 3;

// Numbers 0 and 10 both give null, so neither the end marker nor the one-past-the-last number has
// a name.
const char* arg_name(int n) { return n > 0 && n < k_no_arg ? k_args[n] : nullptr; }
// "he" stands for an abbreviation of "help", as the windows' tables give them.
int arg_number(const char* name)
{
    // The null test comes first because strcmp must not see a null pointer. With "he" mapped to 2,
    // `tbt_probe -he` reaches the help branch of the parser.
    return name && std::strcmp(name, "he") == 0 ? 2 : vtcl_find_name(k_args, k_no_arg, name);
}
const char* value_name(int n) { return n > 0 && n < k_no_value ? k_values[n] : nullptr; }
// An empty name gives 3, one past the last value. The parser asks for exactly that when a choice
// is absent, which is where the "mode=3" in the expected texts comes from.
int value_number(const char* name) { return vtcl_find_name(k_values, k_no_value, name); }

// Numbers into k_values, here fast and slow. The parser walks the list until the 0.
const int32_t k_modes[] = {1, 2, 0};
// Only -name has no VTCL_ARG_OPTIONAL, so it is the one argument a call must give. The help
// numbers 1 to 3 need no rows because the parser serves them before it looks for one. The row with
// number 0 ends the table.
const VTCL_ARG_DEFINITION k_rows[] = {
    {4, VTCL_ARG_FLAG, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {5, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {6, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_modes, nullptr},
    {7, VTCL_ARG_INT, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {8, VTCL_ARG_UINT, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {9, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
const VTCL_CMD_DEFINITION k_def = {"tbt", "tbt_probe", arg_name, arg_number, value_name, value_number,
                                   k_rows, nullptr, nullptr};

// What the last call of tbt_probe read, as "key=value" words.
std::string g_seen;

// Parses the words through k_def, then writes what each getter returns into g_seen, so that a test
// can compare one string for all argument kinds.
int tbt_probe(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    // Static, so the command object is built once and outlives every VTCL_ARGS that keeps a
    // pointer to it.
    static VTCL_CMD command(&k_def);
    VTCL_ARGS args;
    bool handled = false;
    int status = args.process_tcl_command_arguments(&command, &handled, argc, argv);
    // After a help request the result already holds the usage text and -name may be missing. Going
    // on would add a null pointer to a std::string below.
    if (status != TCL_OK || handled)
        return status;
    // These tell a given zero from an absent argument: `-count 0` is recorded as "count=0", no
    // -count at all as "count=-".
    bool count_given = false;
    bool size_given = false;
    g_seen = std::string("name=") + args.get_one_arg_option(5);
    g_seen += std::string(" quiet=") + (args.get_no_arg_option(4) ? "1" : "0");
    g_seen += " mode=" + std::to_string(args.get_enum_arg_option(6));
    int count = args.get_int_arg_option(7, &count_given);
    g_seen += " count=" + (count_given ? std::to_string(count) : std::string("-"));
    unsigned size = args.get_uint_arg_option(8, &size_given);
    g_seen += " size=" + (size_given ? std::to_string(size) : std::string("-"));
    // The list is null when -script is absent. The brackets keep an empty element visible: {one
    // {two three} ""} gives " [one] [two three] []".
    if (const VTCL_STRING_LIST* list = args.get_mult_arg_option(9))
        for (const char* word : *list)
            g_seen += std::string(" [") + word + "]";
    Tcl_SetResult(interp, const_cast<char*>("done"), TCL_STATIC);
    return TCL_OK;
}

// A command that reports an internal error in its body. The tests expect Tcl to see TCL_ERROR, so
// the TCL_OK after the report is not what the caller gets.
int tbt_fail(ClientData, Tcl_Interp*, int, const char**)
{
    MSG_INTERNAL_ERROR::report("probe != NULL", "TBT", __FILE__, __LINE__);
    return TCL_OK;
}

// The table is handed over without a count, so the empty last entry marks its end.
const VTCL_CALLBACK k_callbacks[] = {{tbt_probe, "tbt_probe", nullptr}, {tbt_fail, "tbt_fail", nullptr}, {}};

// Callbacks are registered between the begin and end calls, which name the package they belong to.
// The package is provided last, once its commands are there.
int tbt_init(Tcl_Interp*)
{
    vtcl_begin_package_setup("::zentrel::tbt", "1.0", nullptr, nullptr, false);
    vtcl_register_callbacks(k_callbacks);
    vtcl_end_package_setup();
    return Tcl_PkgProvideEx(vtcl_get_interpreter(), "::zentrel::tbt", "1.0", nullptr);
}

// A global, since the handler is a plain function with no object to count in.
int g_handled_errors = 0;
// Counts the call and sets the condition text, which then follows "Internal Error: " in the
// command's result.
void count_internal_error(std::string* condition)
{
    ++g_handled_errors;
    *condition = "probe != NULL";
}

class TclBind : public testing::Test
{
protected:
    // Every test gets a fresh interpreter. The static package must be known to Tcl before the
    // require, which runs tbt_init to create the commands.
    void SetUp() override
    {
        m_interp = vtcl_create_interpreter();
        // The null interpreter tells Tcl that the package is linked in but not yet loaded
        // anywhere, so its init still has to run.
        Tcl_StaticPackage(nullptr, "Tbt", tbt_init, nullptr);
        ASSERT_EQ(vtcl_package_require(m_interp, "tbt"), TCL_OK) << Tcl_GetStringResult(m_interp);
    }
    void TearDown() override { vtcl_delete_interpreter(); }

    // Clears g_seen first, so that an empty g_seen afterwards proves the command body did not get
    // past its parsing. The result is copied because the next evaluation replaces it.
    int eval(const std::string& script)
    {
        g_seen.clear();
        int status = Tcl_Eval(m_interp, script.c_str());
        m_result = Tcl_GetStringResult(m_interp);
        return status;
    }

    Tcl_Interp* m_interp = nullptr;
    std::string m_result;
};

}  // namespace

// Covers flags, texts, choices, integers and lists, in differing order. The -12 after -count is
// taken as its value although it starts with a dash, 0x10 is read as 16, and 4294967295 is the
// largest unsigned value accepted.
TEST_F(TclBind, ReadsEveryArgumentKind)
{
    struct CASE
    {
        const char* script;
        const char* seen;
    } cases[] = {
        {"tbt_probe -name a", "name=a quiet=0 mode=3 count=- size=-"},
        {"tbt_probe -quiet -name {a b}", "name=a b quiet=1 mode=3 count=- size=-"},
        {"tbt_probe -name a -mode slow -count -12 -size 0x10", "name=a quiet=0 mode=2 count=-12 size=16"},
        {"tbt_probe -script {one {two three} \"\"} -name x", "name=x quiet=0 mode=3 count=- size=- [one] [two three] []"},
        {"tbt_probe -count 0 -name x -size 4294967295", "name=x quiet=0 mode=3 count=0 size=4294967295"},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(eval(c.script), TCL_OK) << c.script << ": " << m_result;
        EXPECT_EQ(m_result, "done") << c.script;
        EXPECT_EQ(g_seen, c.seen) << c.script;
    }
}

// Pins the exact error texts, one row per way the parser can refuse a call. The lone "-" fails as
// a word without a name, and 99999999999 fails for its range although all of it is digits.
TEST_F(TclBind, RefusesBadWordsWithClearTexts)
{
    struct CASE
    {
        const char* script;
        const char* text;
    } cases[] = {
        {"tbt_probe", "Missing argument -name of tbt_probe"},
        {"tbt_probe -name a -timeout 3", "Unknown argument -timeout of tbt_probe"},
        {"tbt_probe -name", "Argument -name of tbt_probe needs a value"},
        {"tbt_probe -name a -name b", "Argument -name of tbt_probe is given twice"},
        {"tbt_probe -name a -mode medium", "Bad value \"medium\" for argument -mode of tbt_probe: expected one of fast, slow"},
        {"tbt_probe -name a -count 1.5", "Expected an integer but got \"1.5\" for argument -count of tbt_probe"},
        {"tbt_probe -name a -size -1", "Expected an unsigned integer but got \"-1\" for argument -size of tbt_probe"},
        {"tbt_probe -name a -count 99999999999", "Expected an integer but got \"99999999999\" for argument -count of tbt_probe"},
        {"tbt_probe -name a -script \"a \\{b\"", "Expected a list but got \"a {b\" for argument -script of tbt_probe"},
        {"tbt_probe name", "Unexpected word \"name\" of tbt_probe: arguments are written -name value"},
        {"tbt_probe -", "Unexpected word \"-\" of tbt_probe: arguments are written -name value"},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(eval(c.script), TCL_ERROR) << c.script;
        EXPECT_EQ(m_result, c.text) << c.script;
        EXPECT_EQ(g_seen, "") << c.script << " ran its body";
    }
}

// With no command name the text simply ends after "of ". The parser is called directly here, with
// a null handled pointer, and the bad -count stops it before -name is read.
TEST_F(TclBind, ARecordWithoutANameStillGetsItsErrorText)
{
    const VTCL_CMD_DEFINITION unnamed = {"tbt", nullptr, arg_name, arg_number, value_name, value_number,
                                         k_rows, nullptr, nullptr};
    VTCL_CMD command(&unnamed);
    const char* argv[] = {"x", "-count", "many", "-name", "a"};
    VTCL_ARGS args;
    EXPECT_EQ(args.process_tcl_command_arguments(&command, nullptr, 5, argv), TCL_ERROR);
    EXPECT_EQ(std::string(Tcl_GetStringResult(m_interp)), "Expected an integer but got \"many\" for argument -count of ");
}

// Help succeeds without the required -name, because the parser returns at the help word before it
// checks for missing arguments. The empty g_seen shows that the body stopped there too.
TEST_F(TclBind, HelpArgumentsAreServedByTheBinding)
{
    EXPECT_EQ(eval("tbt_probe -he"), TCL_OK);
    EXPECT_EQ(m_result, "tbt_probe ?-quiet? -name <text> ?-mode <text>? ?-count <integer>? ?-size <unsigned>? ?-script <list>?");
    EXPECT_EQ(g_seen, "");
    EXPECT_EQ(eval("tbt_probe -long_help"), TCL_OK);
    EXPECT_NE(m_result.find("\n  -mode: fast slow"), std::string::npos) << m_result;
}

// Runs the failing command with and without a handler: with one, the result carries the condition
// text it set; without one, only "Internal Error".
TEST_F(TclBind, InternalErrorEndsTheCommandAndCallsTheHandler)
{
    vtcl_set_internal_error_handler(count_internal_error);
    g_handled_errors = 0;
    EXPECT_EQ(eval("tbt_fail"), TCL_ERROR);
    EXPECT_EQ(m_result, "Internal Error: probe != NULL");
    EXPECT_EQ(g_handled_errors, 1);
    // The interpreter goes on.
    EXPECT_EQ(eval("tbt_probe -name again"), TCL_OK);
    // The handler is global to the binding, so it is taken out again here, which also keeps it
    // from acting in later tests.
    vtcl_set_internal_error_handler(nullptr);
    EXPECT_EQ(eval("tbt_fail"), TCL_ERROR);
    EXPECT_EQ(m_result, "Internal Error");
}

// Unregistering must remove both the command and the package's provided state. If Tcl still held
// the package as present, the second require would not run tbt_init and tbt_probe would stay
// missing.
TEST_F(TclBind, PackageComesBackAfterUnregistration)
{
    vtcl_begin_package_setup("::zentrel::tbt", "1.0", "tbt_module", "tbt_tbt", true);
    EXPECT_EQ(vtcl_unregister_package(m_interp), TCL_OK);
    EXPECT_EQ(vtcl_end_package_setup(), TCL_OK);
    EXPECT_EQ(eval("tbt_probe -name a"), TCL_ERROR);
    EXPECT_EQ(eval("package present ::zentrel::tbt"), TCL_ERROR);

    ASSERT_EQ(vtcl_package_require(m_interp, "tbt"), TCL_OK) << Tcl_GetStringResult(m_interp);
    EXPECT_EQ(eval("tbt_probe -name a"), TCL_OK) << m_result;
    EXPECT_EQ(eval("package present ::zentrel::tbt"), TCL_OK);
    EXPECT_EQ(m_result, "1.0");
}

// Null interpreter, empty name and unknown name all give TCL_ERROR.
TEST_F(TclBind, UnknownPackageIsRefused)
{
    EXPECT_EQ(vtcl_package_require(m_interp, "nosuchpkg"), TCL_ERROR);
    EXPECT_EQ(vtcl_package_require(nullptr, "tbt"), TCL_ERROR);
    EXPECT_EQ(vtcl_package_require(m_interp, ""), TCL_ERROR);
    // A name is a name, never a command.
    EXPECT_EQ(eval("set ::ran 0"), TCL_OK);
    // Were this name pasted into a script inside brackets, the "]" would close the command and
    // `set ::ran 1` would run. The variable still being 0 shows it was taken as plain text.
    EXPECT_EQ(vtcl_package_require(m_interp, "x]; set ::ran 1; list [x"), TCL_ERROR);
    EXPECT_EQ(eval("set ::ran"), TCL_OK);
    EXPECT_EQ(m_result, "0");
    EXPECT_FALSE(vtcl_is_dynamically_loading());
}

// The probe module stores the flag while its static objects are built, before its init runs, so
// "1" proves the flag was already set at that moment.
TEST_F(TclBind, LoadOfAModuleFileCountsAsDynamicLoading)
{
    EXPECT_EQ(eval(std::string("load ") + VTCL_PROBE_MODULE + " Vtclprobe"), TCL_OK) << m_result;
    EXPECT_EQ(eval("set ::probe_dynamic"), TCL_OK);
    EXPECT_EQ(m_result, "1");
    EXPECT_FALSE(vtcl_is_dynamically_loading());
    // A load that fails must clear the flag as well, or later static registrations would be taken
    // for part of a module load.
    EXPECT_EQ(eval("load /no/such/module.so Nothing"), TCL_ERROR);
    EXPECT_FALSE(vtcl_is_dynamically_loading());
}

// The value after -password (or an abbreviation), in whatever form Tcl's
// trace quotes it, is hidden; other options and words stay as they are.
TEST(VtclHidePasswords, OnlyThePasswordValuesAreHidden)
{
    // The option must be a prefix of -password: -p and -pa hide their value, while -path and
    // -passwords do not match. The last row is a value that the trace cut short, where the closing
    // quote of the trace must survive.
    const struct
    {
        const char* text;
        const char* hidden;
    } rows[] = {
        {"cmd -server h -password s3cret -x", "cmd -server h -password **** -x"},
        {"cmd -pa {a b {c}} -path /p", "cmd -pa **** -path /p"},
        {"cmd -p \"a \\\" b\" -q", "cmd -p **** -q"},
        {"list {{sub -password s3cret}}", "list {{sub -password ****}}"},
        {"[sub -passw s3cret]", "[sub -passw ****]"},
        {"cmd -password", "cmd -password"},
        {"cmd -passwords s3cret x-password y", "cmd -passwords s3cret x-password y"},
        {"while executing\n\"cmd -password s3cr...\"", "while executing\n\"cmd -password ****\""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(vtcl_hide_passwords(row.text), row.hidden) << row.text;
}
