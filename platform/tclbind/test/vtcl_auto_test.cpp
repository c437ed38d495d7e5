// The table-driven argument layer through a package of its own, "tat":
// the abbreviations each command derives, its records and command table,
// the manager's command objects, registration, and the internal errors of
// bad numbers, a null argument object and a missing interpreter.
#include <messaging.h>
#include <tclbind.h>
#include <vtcl_auto.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each number is an index into k_arguments, so the two must keep the same order. Counting starts
// at 4 because 1 to 3 are h, help and long_help.
enum TAT_ARG
{
    TAT_ARG_BLANKCHECK = 4,
    TAT_ARG_LENGTH,
    TAT_ARG_NAME,
    TAT_ARG_OPERATION,
    TAT_ARG_PATH,
    TAT_ARG_SCRIPT,
    TAT_ARG_SERVER,
    TAT_ARG_TIMEOUT,
    TAT_ARG_TYPE,
    // Comes out as 13, the length of k_arguments, and is also what the translators return for an
    // empty or null name.
    TAT_ARG_COUNT,  // no name given
};
constexpr const char* k_arguments[] = {"",           "h",    "help",   "long_help", "blankcheck", "length",  "name",
                                       "operation", "path", "script", "server",    "timeout",    "type"};
// Starts at 1 because a 0 ends the lists of allowed values. The order is that of k_values, and
// TAT_VALUE_COUNT is 6.
enum TAT_VALUE
{
    TAT_VALUE_FALSE = 1,
    TAT_VALUE_PROGRAM,
    TAT_VALUE_SVF,
    TAT_VALUE_TRUE,
    TAT_VALUE_VERIFY,
    TAT_VALUE_COUNT,
};
constexpr const char* k_values[] = {"", "false", "program", "svf", "true", "verify"};

// The allowed values need not be in numeric order: this list is 4, 1 and then the end marker.
constexpr int32_t k_booleans[] = {TAT_VALUE_TRUE, TAT_VALUE_FALSE, 0};
constexpr int32_t k_operations[] = {TAT_VALUE_PROGRAM, TAT_VALUE_VERIFY, 0};
constexpr int32_t k_types[] = {TAT_VALUE_SVF, 0};

// The only command with choice arguments, so it is the only one whose record gets value lookups.
// Its names begin with different letters, which makes one letter enough for each.
constexpr VTCL_ARG_DEFINITION k_create_args[] = {
    {TAT_ARG_BLANKCHECK, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_booleans, nullptr},
    {TAT_ARG_OPERATION, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_operations, nullptr},
    {TAT_ARG_PATH, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {TAT_ARG_TYPE, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_types, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
// Script and server share their first letter, so "s" stands for neither and two letters are
// needed.
constexpr VTCL_ARG_DEFINITION k_setup_args[] = {
    {TAT_ARG_SCRIPT, VTCL_ARG_LIST, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {TAT_ARG_SERVER, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
// Here the clash is with a help argument: "l" could be length or long_help, so it is refused.
constexpr VTCL_ARG_DEFINITION k_device_args[] = {
    {TAT_ARG_LENGTH, VTCL_ARG_UINT, 0, nullptr, nullptr},
    {TAT_ARG_NAME, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
// Just the end row: such a command takes nothing but the help arguments.
constexpr VTCL_ARG_DEFINITION k_no_args[] = {{0, 0, 0, nullptr, nullptr}};

int tat_create(ClientData, Tcl_Interp*, int, const char**);
int tat_setup(ClientData, Tcl_Interp*, int, const char**);
int tat_device(ClientData, Tcl_Interp*, int, const char**);
int tat_start(ClientData, Tcl_Interp*, int, const char**);

// The position in this table is the slot number, so the order must match TAT_SLOT. With two rows
// swapped, a body would parse its words by another command's arguments.
constexpr VTCL_AUTO_COMMAND k_commands[] = {
    {tat_create, "tat_create", k_create_args},
    {tat_setup, "tat_setup", k_setup_args},
    {tat_device, "tat_device", k_device_args},
    {tat_start, "tat_start", k_no_args},
};
enum TAT_SLOT
{
    TAT_CREATE,
    TAT_SETUP,
    TAT_DEVICE,
    TAT_START,
};

// A compile-time constant because it is a template argument of VTCL_AUTO. The counts after the
// three tables must match their lengths: 13 names, 6 values and 4 commands.
constexpr VTCL_AUTO_PACKAGE k_package = {
    "tat",     "::zentrel::tat", "1.0", "tat_gui", "Tat", "TAT", "tat_tcl_args_auto", k_arguments, TAT_ARG_COUNT,
    k_values,  TAT_VALUE_COUNT,  k_commands, 4};

VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<k_package>::layer();
}

// What the last command read, as "key=value" words.
std::string g_seen;

// A command body as the packages write it: parse, then read by number.
int run(int slot, int argc, const char** argv, std::string (*read)(const VTCL_ARGS&))
{
    // A new object for each call, since parsed values stay in it and a second parse would find the
    // same argument given twice.
    VTCL_ARGS args;
    bool handled = false;
    const int status = layer().init_command(slot, &args, &handled, argc, argv);
    // The reader runs only after a full parse. When help was served, required arguments may be
    // absent and a reader such as tat_create's would use a null text.
    if (status == TCL_OK && !handled)
        g_seen = read(args);
    return status;
}

// Reads -path without a null check, which holds because its row is required. The lambda captures
// nothing, so it can be passed as the plain function pointer that run takes.
int tat_create(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    return run(TAT_CREATE, argc, argv, [](const VTCL_ARGS& args) {
        return std::string("path=") + args.get_one_arg_option(TAT_ARG_PATH) +
               " type=" + std::to_string(args.get_enum_arg_option(TAT_ARG_TYPE)) +
               " operation=" + std::to_string(args.get_enum_arg_option(TAT_ARG_OPERATION)) +
               " blankcheck=" + std::to_string(args.get_enum_arg_option(TAT_ARG_BLANKCHECK));
    });
}

int tat_setup(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    return run(TAT_SETUP, argc, argv, [](const VTCL_ARGS& args) {
        // Null when -script is absent, which counts as 0 here just like an empty list.
        const VTCL_STRING_LIST* script = args.get_mult_arg_option(TAT_ARG_SCRIPT);
        return std::string("server=") + args.get_one_arg_option(TAT_ARG_SERVER) +
               " script=" + std::to_string(script ? script->size() : 0);
    });
}

int tat_device(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    return run(TAT_DEVICE, argc, argv, [](const VTCL_ARGS& args) {
        return "length=" + std::to_string(args.get_uint_arg_option(TAT_ARG_LENGTH));
    });
}

int tat_start(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    return run(TAT_START, argc, argv, [](const VTCL_ARGS&) { return std::string("started"); });
}

// Run by Tcl when the package is required. The interpreter parameter goes unused, as the layer
// finds the current one itself.
int Tat_Init(Tcl_Interp*)
{
    layer().register_tcl();
    return TCL_OK;
}

int Tat_Unload(Tcl_Interp*)
{
    layer().unregister_tcl();
    return TCL_OK;
}

// Runs the body and gives the first internal error as "text @module file", or an empty string when
// none was reported, so one comparison checks all three parts.
std::string internal_error_of(const std::function<void()>& body)
{
    // Must exist before the body runs, to catch what it reports.
    MSG_CAPTURE capture;
    // False means that the body was ended by the error rather than running to its end.
    EXPECT_FALSE(msg_run_guarded(body));
    const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    return errors.empty() ? std::string() : errors[0].text + " @" + errors[0].module + " " + errors[0].file;
}

// Gives each test a fresh interpreter with the package already required, so its commands can be
// run by name.
class VtclAuto : public testing::Test
{
protected:
    void SetUp() override
    {
        m_interp = vtcl_create_interpreter();
        // Static inside the function: the registration happens once, at the first test, and serves
        // all later interpreters.
        static const VTCL_AUTO_STATIC_PACKAGE static_package(layer(), Tat_Init, Tat_Unload);
        ASSERT_TRUE(static_package.is_registered());
        ASSERT_EQ(vtcl_package_require(m_interp, "tat"), TCL_OK) << Tcl_GetStringResult(m_interp);
    }
    void TearDown() override { vtcl_delete_interpreter(); }

    // g_seen is emptied first so that a refused command cannot pass with the text of an earlier
    // one.
    int eval(const std::string& script)
    {
        g_seen.clear();
        const int status = Tcl_Eval(m_interp, script.c_str());
        m_result = Tcl_GetStringResult(m_interp);
        return status;
    }

    Tcl_Interp* m_interp = nullptr;
    std::string m_result;
};

}  // namespace

// Abbreviations are worked out per command, so the same word can differ between them: "l" is
// long_help for tat_create, whose other names start differently, but 0 for tat_device. An exact
// name wins over a longer one, so "h" is 1 although help starts with it too. Empty and null words
// give TAT_ARG_COUNT, not 0.
TEST_F(VtclAuto, EachCommandTakesThePrefixesThatStandForOneOfItsNames)
{
    const struct
    {
        int slot;
        const char* word;
        int number;
    } cases[] = {
        {TAT_CREATE, "p", TAT_ARG_PATH},          {TAT_CREATE, "t", TAT_ARG_TYPE},
        {TAT_CREATE, "o", TAT_ARG_OPERATION},     {TAT_CREATE, "b", TAT_ARG_BLANKCHECK},
        {TAT_CREATE, "typ", TAT_ARG_TYPE},        {TAT_CREATE, "type", TAT_ARG_TYPE},
        {TAT_CREATE, "h", 1},                     {TAT_CREATE, "he", 2},
        {TAT_CREATE, "hel", 2},                   {TAT_CREATE, "l", 3},
        {TAT_CREATE, "long_hel", 3},              {TAT_CREATE, "timeout", 0},  // another command's
        {TAT_CREATE, "server", 0},                {TAT_CREATE, "types", 0},
        {TAT_CREATE, "", TAT_ARG_COUNT},          {TAT_CREATE, nullptr, TAT_ARG_COUNT},
        {TAT_SETUP, "s", 0},                      {TAT_SETUP, "sc", TAT_ARG_SCRIPT},
        {TAT_SETUP, "se", TAT_ARG_SERVER},        {TAT_SETUP, "serve", TAT_ARG_SERVER},
        {TAT_SETUP, "p", 0},                      {TAT_DEVICE, "l", 0},  // length and long_help
        {TAT_DEVICE, "le", TAT_ARG_LENGTH},       {TAT_DEVICE, "lo", 3},
        {TAT_DEVICE, "n", TAT_ARG_NAME},          {TAT_START, "l", 3},
        {TAT_START, "help", 2},                   {TAT_START, "path", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layer().get_command_argument_enum_by_string(c.slot, c.word), c.number)
            << k_commands[c.slot].name << " " << (c.word ? c.word : "(null)");
    // The abbreviation table holds no full name.
    EXPECT_EQ(layer().get_argument_enum_by_substring(TAT_CREATE, "path"), 0);
    // The shortened form is found where the full name just before was not, so a complete lookup
    // needs both the name table and this one.
    EXPECT_EQ(layer().get_argument_enum_by_substring(TAT_CREATE, "pat"), TAT_ARG_PATH);
}

// The shared translator knows the names of all commands but takes only full ones: "timeout" is
// found and "time" gives 0. Going from number to name, a number outside the table is an internal
// error.
TEST_F(VtclAuto, SharedTranslatorAndItsBadNumbers)
{
    EXPECT_EQ(layer().get_argument_enum_by_string("timeout"), TAT_ARG_TIMEOUT);
    EXPECT_EQ(layer().get_argument_enum_by_string("time"), 0);
    EXPECT_EQ(layer().get_argument_enum_by_string(""), TAT_ARG_COUNT);
    EXPECT_EQ(layer().get_value_enum_by_string("verify"), TAT_VALUE_VERIFY);
    EXPECT_EQ(layer().get_value_enum_by_string(nullptr), TAT_VALUE_COUNT);
    EXPECT_TRUE(layer().exists_value_enum_by_string("svf"));
    EXPECT_FALSE(layer().exists_argument_enum_by_string(""));
    EXPECT_STREQ(layer().get_string_by_argument_enum(TAT_ARG_TYPE), "type");
    EXPECT_STREQ(layer().get_string_by_value_enum(TAT_VALUE_TRUE), "true");
    // The two numbers just outside the valid range 1 to 12.
    for (int number : {0, int(TAT_ARG_COUNT)})
        EXPECT_EQ(internal_error_of([number] { layer().get_string_by_argument_enum(number); }),
                  "The calling function has passed an illegal TAT_AUTO_ARGUMENT_ENUM @TAT tat_tcl_args_auto");
    EXPECT_EQ(internal_error_of([] { layer().get_string_by_value_enum(TAT_VALUE_COUNT); }),
              "The calling function has passed an illegal TAT_AUTO_VALUE_ENUM @TAT tat_tcl_args_auto");
    // The null argument object must be reported before anything is parsed into it.
    EXPECT_EQ(internal_error_of([] { layer().init_command(TAT_START, nullptr, nullptr, 0, nullptr); }),
              "args != 0 @TAT tat_tcl_args_auto");
    // Slots run from 0 to 3, so 4 is the first bad one.
    EXPECT_EQ(internal_error_of([] { layer().definition(4); }), "slot < command count @TAT tat_tcl_args_auto");
}

// The layer builds the records and the callback table from k_commands, and both must keep its
// order, since commands are picked by slot.
TEST_F(VtclAuto, RecordsAndCommandTableFollowTheSlots)
{
    const VTCL_CALLBACK* callbacks = layer().callbacks();
    for (int slot = 0; slot < 4; ++slot)
    {
        const VTCL_CMD_DEFINITION* def = layer().definition(slot);
        EXPECT_STREQ(def->package, "tat");
        EXPECT_STREQ(def->name, k_commands[slot].name);
        EXPECT_EQ(def->args, k_commands[slot].args);
        EXPECT_STREQ(callbacks[slot].name, k_commands[slot].name);
        EXPECT_EQ(callbacks[slot].proc, k_commands[slot].proc);
        EXPECT_EQ(def->reserved_1, nullptr);
        // Value lookups only where an argument is a choice.
        EXPECT_EQ(def->value_number != nullptr, slot == TAT_CREATE) << def->name;
        // The record's function takes no slot, so each record must carry one bound to its own
        // command: "le" is length for tat_device and 0 for the others.
        EXPECT_EQ(def->argument_number("le"), layer().get_command_argument_enum_by_string(slot, "le"));
    }
    // The entry after the last command is empty and ends the table for a reader that gets no
    // count.
    EXPECT_EQ(callbacks[4].proc, nullptr);
    EXPECT_EQ(callbacks[4].name, nullptr);
}

// Runs the same rules through real Tcl commands. In the first row the three absent choices read as
// 6, TAT_VALUE_COUNT, so a body can tell "not given" from every real value. An ambiguous -s or -l
// fails like an unknown argument.
TEST_F(VtclAuto, CommandsParseThroughTheirRecordsInTheInterpreter)
{
    const struct
    {
        const char* script;
        int status;
        const char* seen;
    } cases[] = {
        {"tat_create -p a.svf", TCL_OK, "path=a.svf type=6 operation=6 blankcheck=6"},  // a missing choice
        {"tat_create -t svf -o verify -b false -path x", TCL_OK, "path=x type=3 operation=5 blankcheck=1"},
        {"tat_create -p a -timeout 3", TCL_ERROR, ""},
        {"tat_create -p a -o erase", TCL_ERROR, ""},
        {"tat_create -p a -", TCL_ERROR, ""},
        {"tat_setup -se local -sc {a b c}", TCL_OK, "server=local script=3"},
        {"tat_setup -s local", TCL_ERROR, ""},
        {"tat_device -le 10", TCL_OK, "length=10"},
        {"tat_device -l 10", TCL_ERROR, ""},
        {"tat_start -he", TCL_OK, ""},  // help served, the body does nothing
        {"tat_start", TCL_OK, "started"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(eval(c.script), c.status) << c.script << ": " << m_result;
        EXPECT_EQ(g_seen, c.seen) << c.script;
    }
    // With no arguments to list, the usage text is the bare command name, here also reached by the
    // abbreviation of long_help.
    EXPECT_EQ(eval("tat_start -l"), TCL_OK);
    EXPECT_EQ(m_result, "tat_start");
}

// A slot keeps its command object from call to call, so asking again gives the same pointer, while
// another slot has a different one.
TEST_F(VtclAuto, OneCommandObjectPerSlotReused)
{
    ASSERT_EQ(eval("tat_device -le 1"), TCL_OK);
    VTCL_CMD* first = layer().register_command(TAT_DEVICE, layer().definition(TAT_DEVICE));
    ASSERT_EQ(eval("tat_device -le 2"), TCL_OK);
    EXPECT_EQ(layer().register_command(TAT_DEVICE, layer().definition(TAT_DEVICE)), first);
    // Compares addresses: the command refers to the layer's own record, not to a copy.
    EXPECT_EQ(&first->definition(), layer().definition(TAT_DEVICE));
    EXPECT_NE(layer().register_command(TAT_START, layer().definition(TAT_START)), first);
}

// After the unload, both the command and the package entry must be gone, otherwise the next
// require would find the package present and skip Tat_Init. The null argument is fine because
// Tat_Unload ignores its interpreter.
TEST_F(VtclAuto, UnregisteredPackageComesBackOnRequire)
{
    EXPECT_EQ(eval("package present ::zentrel::tat"), TCL_OK);
    EXPECT_EQ(m_result, "1.0");
    EXPECT_EQ(Tat_Unload(nullptr), TCL_OK);
    EXPECT_EQ(eval("tat_start"), TCL_ERROR);
    EXPECT_EQ(eval("package present ::zentrel::tat"), TCL_ERROR);
    ASSERT_EQ(vtcl_package_require(m_interp, "tat"), TCL_OK);
    EXPECT_EQ(eval("tat_start"), TCL_OK) << m_result;
}

// Deletes the interpreter early to reach the errors, so TearDown deletes a second time with none
// left.
TEST_F(VtclAuto, RegistrationNeedsAnInterpreter)
{
    vtcl_delete_interpreter();
    EXPECT_EQ(internal_error_of([] { layer().register_tcl(); }),
              "A Tcl interpreter must exist before registering ::zentrel::tat! @TAT tat_tcl_args_auto");
    EXPECT_EQ(internal_error_of([] { layer().unregister_tcl(); }),
              "A Tcl interpreter must exist before unregistering ::zentrel::tat! @TAT tat_tcl_args_auto");
}
