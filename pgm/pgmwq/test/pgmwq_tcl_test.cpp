// The programmer window's Tcl package in the real interpreter: the 72
// commands in slot order with their arguments as the binding reads them,
// each command's abbreviations, the commands' answers with and without a
// window, one command object per slot, the script lists of nested answers,
// and the dialog finders.
#include "pgmwq_add_device_dlg.h"
#include "pgmwq_add_hardware_dlg.h"
#include "pgmwq_add_jtag_id_dlg.h"
#include "pgmwq_add_server_dlg.h"
#include "pgmwq_create_file_dlg.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_ieudd_dlg.h"
#include "pgmwq_jtag_setup_dlg.h"
#include "pgmwq_tcl.h"
#include "pgmwq_test.h"

#include "genutil.h"
#include "tclbind.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QLineEdit>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The fixture loads the pgmwq package but opens no window, so a test decides for itself: one that
// needs the window calls open_window(), and the others see how the commands answer without one.
class PgmwqTcl : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmwqTcl() : ZENTREL_WINDOW_SIM_TEST("pgmwq_", "sample") {}
    void SetUp() override
    {
        // The base goes first because the line after it already uses the interpreter of the test
        // process. A fatal failure in SetUp makes GoogleTest skip the test body, so no case runs
        // its commands against an interpreter that lacks the package.
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        ASSERT_EQ(vtcl_package_require(vtcl_get_interpreter(), "pgmwq"), TCL_OK);
    }
    void TearDown() override
    {
        // A dialog that came up without a queued answer fails the test here and is named in the
        // message. This is an EXPECT, not an ASSERT, so that the base's TearDown still runs after
        // a failure.
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        ZENTREL_WINDOW_SIM_TEST::TearDown();
    }
    // qobject_cast yields null both when nothing was opened and when the opened object is of
    // another class, so callers assert the pointer before they use it.
    static PGMWQ_FRAME_WND* open_window()
    {
        return qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
    }
    // Runs a script in the interpreter and returns its result text, which after a failure is the
    // error message. The text alone does not tell the two apart: a caller that cares passes status
    // and compares it with TCL_OK or TCL_ERROR.
    static std::string eval(const std::string& script, int* status = nullptr)
    {
        QString result;
        const int answer = zui_test_eval(QString::fromStdString(script), &result);
        if (status)
            *status = answer;
        return result.toStdString();
    }
};

// The commands by slot, each with its arguments as the binding's short help
// writes them (kinds: text and choice <text>, integer, unsigned, list).
const struct
{
    // The position in this table is the slot number, and other tests index it by slot too, so a
    // new command goes in at its slot and not at the end. One entry too many does not compile; one
    // too few leaves null pointers in the last entry.
    const char* name;
    // Text that follows the name in the short help, with its leading space, so that name +
    // arguments is the whole answer: "pgmwq_frame_trigger_item_selection" + " -position
    // <integer>". Optional arguments stand between question marks, the arguments are in
    // alphabetical order, and a command without arguments has an empty text.
    const char* arguments;
} k_commands[PGMWQ_AUTO_COMMAND_COUNT] = {
    {"pgmwq_frame_trigger_start", ""},
    {"pgmwq_frame_trigger_stop", ""},
    {"pgmwq_frame_trigger_auto_detect", " ?-overwriting <text>?"},
    {"pgmwq_frame_trigger_delete", ""},
    {"pgmwq_frame_trigger_select_all", ""},
    {"pgmwq_frame_trigger_add_file", " ?-accept <text>? -path <text>"},
    {"pgmwq_frame_trigger_change_file", " ?-accept <text>? ?-overwriting <text>? -path <text>"},
    {"pgmwq_frame_trigger_save_file", ""},
    {"pgmwq_frame_trigger_add_device", ""},
    {"pgmwq_frame_trigger_change_device", " ?-accept <text>? -script <list>"},
    {"pgmwq_frame_trigger_up", ""},
    {"pgmwq_frame_trigger_down", ""},
    {"pgmwq_frame_trigger_hardware_setup", " -script <list>"},
    {"pgmwq_frame_trigger_isp_cse", ""},
    {"pgmwq_frame_trigger_properties", ""},
    {"pgmwq_frame_trigger_add_ips_file", " ?-accept <text>? -path <text>"},
    {"pgmwq_frame_trigger_change_ips_file", " ?-accept <text>? -path <text>"},
    {"pgmwq_frame_trigger_delete_ips_file", ""},
    {"pgmwq_frame_trigger_attach_flash_device", " ?-accept <text>? -script <list>"},
    {"pgmwq_frame_trigger_change_flash_device", " ?-accept <text>? -script <list>"},
    {"pgmwq_frame_trigger_delete_flash_device", ""},
    {"pgmwq_frame_trigger_create_file", " ?-blankcheck <text>? ?-operation <text>? -path <text> ?-type <text>?"},
    {"pgmwq_frame_trigger_jtag_mode", " ?-accept <text>? -index <unsigned>"},
    {"pgmwq_frame_trigger_isp_checkbox", ""},
    {"pgmwq_frame_trigger_show_checksum_option", ""},
    {"pgmwq_frame_trigger_initiate_configuration_option", ""},
    {"pgmwq_frame_trigger_display_message_option", ""},
    {"pgmwq_frame_trigger_enable_real_time_isp_option", ""},
    {"pgmwq_frame_trigger_halt_on_chip_option", ""},
    {"pgmwq_frame_trigger_automatically_check_option", ""},
    {"pgmwq_frame_trigger_configure_volatile_design_security_key_option", " ?-volatile_key <text>?"},
    {"pgmwq_frame_trigger_use_bitstream_compression_option", ""},
    {"pgmwq_frame_trigger_use_the_enhanced_SFL_option", ""},
    {"pgmwq_frame_trigger_check_block_crcs_option", ""},
    {"pgmwq_frame_trigger_show_device_tree", ""},
    {"pgmwq_frame_trigger_show_device_chain", ""},
    {"pgmwq_frame_trigger_item_selection", " -position <integer>"},
    {"pgmwq_frame_trigger_operation_checkbox", " -operation <list> -position <unsigned>"},
    {"pgmwq_frame_trigger_open_programming_file", " -path <text>"},
    {"pgmwq_frame_trigger_save_cdf", " ?-path <text>?"},
    {"pgmwq_frame_wait_until_finished_timeout", " ?-timeout <unsigned>?"},
    {"pgmwq_frame_test_jtagserver_device_name", " -index <unsigned> ?-path <text>? -size <unsigned>"},
    {"pgmwq_frame_close_window", ""},
    {"pgmwq_ddlg_trigger_item_selection", " -device <text> -family <text>"},
    {"pgmwq_ddlg_trigger_find_item", " -family <text> ?-name <text>?"},
    {"pgmwq_ddlg_trigger_check", ""},
    {"pgmwq_ddlg_trigger_uncheck", ""},
    {"pgmwq_ddlg_trigger_double_click_family", " -family <text>"},
    {"pgmwq_ddlg_trigger_double_click_device", " -device <text>"},
    {"pgmwq_ddlg_trigger_click_family", " -x <unsigned> -y <unsigned>"},
    {"pgmwq_ddlg_trigger_click_device", " -x <unsigned> -y <unsigned>"},
    {"pgmwq_ddlg_trigger_import_export_file", " -action <text> -path <text>"},
    {"pgmwq_ddlg_trigger_remove_user_device", ""},
    {"pgmwq_ddlg_trigger_keyboard_event", " ?-focus <text>? ?-key <text>?"},
    {"pgmwq_ddlg_trigger_new", " ?-script <list>?"},
    {"pgmwq_ddlg_trigger_edit", " ?-script <list>?"},
    {"pgmwq_ddlg_trigger_ok", " ?-ok <text>?"},
    {"pgmwq_addlg_trigger_device_info", " -allow_none <text> -id <text> -length <text> -mask <text> -name <text>"},
    {"pgmwq_vjidlg_trigger_id_mask", " -id <text> -mask <text>"},
    {"pgmwq_cfdlg_trigger_create_file", " ?-blankcheck <text>? ?-operation <text>? -path <text> ?-type <text>?"},
    {"pgmwq_ieudddlg_trigger_import_export_file", " -path <text>"},
    {"pgmwq_hsdlg_trigger_add_hardware", " -script <list>"},
    {"pgmwq_hsdlg_trigger_add_ethernet_hardware", " -lancer <text> -password <text> ?-script <list>?"},
    {"pgmwq_hsdlg_trigger_add_server", " -script <list>"},
    {"pgmwq_hsdlg_trigger_setup_server", " -password <text> ?-script <list>? -server <text>"},
    {"pgmwq_hsdlg_trigger_remove_server", " ?-script <list>? ?-server <text>?"},
    {"pgmwq_hsdlg_trigger_select_hardware", " ?-hardware <text>? ?-script <list>? ?-server <text>?"},
    {"pgmwq_force_modal_dialog_accept", ""},
    {"pgmwq_force_modal_dialog_recursive_accept", " -accept <text>"},
    {"pgmwq_find_and_set_file_dialog", " ?-accept <text>? ?-overwriting <text>? -path <text>"},
    {"pgmwq_trigger_modal_yes_button", ""},
    {"pgmwq_trigger_modal_no_button", ""},
};

}  // namespace

// Holds the table against three sources for the same slot: the callback list, the command
// definition and the help that the interpreter answers. A command registered under the right name
// but with another slot's definition is caught by the second or third.
TEST_F(PgmwqTcl, CommandsInSlotOrderWithTheirArguments)
{
    const VTCL_CALLBACK* callbacks = pgmwq_auto_get_tcl_callbacks();
    for (int slot = 0; slot < PGMWQ_AUTO_COMMAND_COUNT; ++slot)
    {
        const std::string name = k_commands[slot].name;
        // Fatal on purpose: one command inserted or left out shifts the slots behind it, and the
        // first mismatch is the one that tells where.
        ASSERT_STREQ(callbacks[slot].name, name.c_str()) << "slot " << slot;
        const VTCL_CMD_DEFINITION* def = pgmwq_auto_get_cmd_def(PGMWQ_AUTO_SLOT(slot));
        EXPECT_STREQ(def->package, "pgmwq");
        EXPECT_STREQ(def->name, name.c_str());
        // Starts as the opposite of what is expected, so TCL_OK can only come from the evaluation.
        int status = TCL_ERROR;
        EXPECT_EQ(eval(name + " -h", &status), name + k_commands[slot].arguments);
        EXPECT_EQ(status, TCL_OK) << name;
    }
    // The callback list is one entry longer than the command count: an entry with a null proc
    // marks its end.
    EXPECT_EQ(callbacks[PGMWQ_AUTO_COMMAND_COUNT].proc, nullptr);
    // "package present" loads nothing and fails for a package that is not loaded, so the version
    // shows that the require in SetUp, made with the short name, provided the package under its
    // qualified name.
    EXPECT_EQ(eval("package present ::zentrel::pgmwq"), "1.0");
    EXPECT_EQ(Pgmwq_Init(nullptr), TCL_OK);
}

// The four scripts also spell the long help option in four ways, from -l to the full -long_help,
// so the help is reached through its abbreviations as well.
TEST_F(PgmwqTcl, ChoicesListTheirValuesInTheLongHelp)
{
    const struct
    {
        const char* script;
        const char* choices;
    } cases[] = {
        {"pgmwq_frame_trigger_create_file -l", "\n  -blankcheck: true false\n  -operation: program verify\n"
                                               "  -type: jbc jam svf isc"},
        {"pgmwq_frame_trigger_configure_volatile_design_security_key_option -long",
         "\n  -volatile_key: volatile nonvolatile"},
        {"pgmwq_ddlg_trigger_keyboard_event -lo", "\n  -focus: family device\n  -key: space delete"},
        {"pgmwq_ddlg_trigger_import_export_file -long_help", "\n  -action: import export"},
    };
    for (const auto& c : cases)
    {
        const std::string help = eval(c.script);
        // Cuts off the first line, which is the usage, and compares the rest from its line break
        // on. That is why the expected texts begin with a line break.
        EXPECT_EQ(help.substr(help.find('\n')), c.choices) << c.script;
    }
}

// A word matches when it is the beginning of exactly one argument name of that command.
// setup_server has both script and server, so "s" gives 0 while "sc" and "se" are told apart;
// add_hardware has only script, so there "s" is enough. A complete name wins over longer ones: "h"
// is the short help even where hardware and help exist. Case counts, so "Path" gives 0.
TEST_F(PgmwqTcl, AbbreviationsFollowTheNamesEachCommandHas)
{
    const struct
    {
        PGMWQ_AUTO_SLOT slot;
        // Written without the leading dash; the failure message below adds it.
        const char* word;
        // 0 stands for no match, whether the word is unknown or fits several names. The empty word
        // is a case of its own with its own number.
        int number;
    } cases[] = {
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, "p", PGMWQ_AUTO_ARG_PATH_ENUM},
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, "t", PGMWQ_AUTO_ARG_TYPE_ENUM},
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, "o", PGMWQ_AUTO_ARG_OPERATION_ENUM},
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, "b", PGMWQ_AUTO_ARG_BLANKCHECK_ENUM},
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, "l", PGMWQ_AUTO_ARG_LONG_HELP_ENUM},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SETUP_SERVER, "s", 0},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SETUP_SERVER, "sc", PGMWQ_AUTO_ARG_SCRIPT_ENUM},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SETUP_SERVER, "se", PGMWQ_AUTO_ARG_SERVER_ENUM},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SELECT_HARDWARE, "s", 0},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SELECT_HARDWARE, "h", PGMWQ_AUTO_ARG_H_ENUM},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SELECT_HARDWARE, "ha", PGMWQ_AUTO_ARG_HARDWARE_ENUM},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SELECT_HARDWARE, "he", PGMWQ_AUTO_ARG_HELP_ENUM},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_HARDWARE, "s", PGMWQ_AUTO_ARG_SCRIPT_ENUM},
        {PGMWQ_AUTO_SLOT_ADDLG_TRIGGER_DEVICE_INFO, "l", 0},  // length
        {PGMWQ_AUTO_SLOT_ADDLG_TRIGGER_DEVICE_INFO, "le", PGMWQ_AUTO_ARG_LENGTH_ENUM},
        {PGMWQ_AUTO_SLOT_ADDLG_TRIGGER_DEVICE_INFO, "lo", PGMWQ_AUTO_ARG_LONG_HELP_ENUM},
        {PGMWQ_AUTO_SLOT_ADDLG_TRIGGER_DEVICE_INFO, "i", PGMWQ_AUTO_ARG_ID_ENUM},
        {PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_ETHERNET_HARDWARE, "l", 0},  // lancer
        {PGMWQ_AUTO_SLOT_FRAME_TEST_JTAGSERVER_DEVICE_NAME, "i", PGMWQ_AUTO_ARG_INDEX_ENUM},
        {PGMWQ_AUTO_SLOT_FORCE_MODAL_DIALOG_RECURSIVE_ACCEPT, "a", PGMWQ_AUTO_ARG_ACCEPT_ENUM},
        {PGMWQ_AUTO_SLOT_FORCE_MODAL_DIALOG_RECURSIVE_ACCEPT, "accep", PGMWQ_AUTO_ARG_ACCEPT_ENUM},
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_START, "l", PGMWQ_AUTO_ARG_LONG_HELP_ENUM},
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_START, "timeout", 0},  // another command's argument
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_START, "", PGMWQ_AUTO_ARG_EMPTY},
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, "accept", 0},
        {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, "Path", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pgmwq_auto_get_command_argument_enum_by_string(c.slot, c.word), c.number)
            << k_commands[c.slot].name << " -" << c.word;
    // Values are looked up without a slot, unlike argument names, so a value word has one number
    // for all commands.
    EXPECT_EQ(pgmwq_auto_get_value_enum_by_string(""), PGMWQ_AUTO_VALUE_EMPTY);
    EXPECT_EQ(pgmwq_auto_get_value_enum_by_string("svf"), PGMWQ_AUTO_VALUE_SVF);
    EXPECT_STREQ(pgmwq_auto_get_string_by_argument_enum(PGMWQ_AUTO_ARG_VOLATILE_KEY_ENUM), "volatile_key");

    // A choice left out reads as no value given.
    VTCL_ARGS args;
    bool handled = false;
    // The first word is the command's own name, as Tcl hands it over, and counts among the three.
    // The path is given as -p to show that an abbreviated argument is stored under its full name's
    // number.
    const char* words[] = {"pgmwq_frame_trigger_create_file", "-p", "out.svf"};
    // Fatal because the checks after it read args, which mean nothing if the words were refused.
    ASSERT_EQ(pgmwq_init_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE, &args, &handled, 3, words), TCL_OK);
    EXPECT_EQ(args.get_enum_arg_option(PGMWQ_AUTO_ARG_TYPE_ENUM), PGMWQ_AUTO_VALUE_EMPTY);
    EXPECT_STREQ(args.get_one_arg_option(PGMWQ_AUTO_ARG_PATH_ENUM), "out.svf");
}

// No window is open here, so a command that got as far as looking for it would answer with an
// internal error. The exact messages show that the words were refused first, and the last case
// that help is answered without a window too. An ambiguous abbreviation, -s for script or server,
// is reported like an unknown argument.
TEST_F(PgmwqTcl, WordsAreCheckedBeforeTheWindowIsLookedFor)
{
    const struct
    {
        const char* script;
        int status;
        const char* result;
    } cases[] = {
        {"pgmwq_frame_trigger_start -timeout 3", TCL_ERROR, "Unknown argument -timeout of pgmwq_frame_trigger_start"},
        {"pgmwq_hsdlg_trigger_setup_server -s x -password p", TCL_ERROR,
         "Unknown argument -s of pgmwq_hsdlg_trigger_setup_server"},
        {"pgmwq_frame_trigger_create_file -path a -type pof", TCL_ERROR,
         "Bad value \"pof\" for argument -type of pgmwq_frame_trigger_create_file: expected one of jbc, jam, svf, isc"},
        {"pgmwq_force_modal_dialog_recursive_accept", TCL_ERROR,
         "Missing argument -accept of pgmwq_force_modal_dialog_recursive_accept"},
        {"pgmwq_frame_trigger_start -he", TCL_OK, "pgmwq_frame_trigger_start"},
    };
    for (const auto& c : cases)
    {
        // -1 is neither TCL_OK nor TCL_ERROR, so it cannot pass for an answer.
        int status = -1;
        EXPECT_EQ(eval(c.script, &status), c.result) << c.script;
        EXPECT_EQ(status, c.status) << c.script;
    }
    // Only the newest box is compared, with the text that a missing window reports. The test for
    // an empty list has to come first, since back() needs an element.
    EXPECT_TRUE(zui_get_internal_error_boxes().empty() ||
                zui_get_internal_error_boxes().back() != "frame != NULL");
}

TEST_F(PgmwqTcl, WithoutAWindowACommandIsAnInternalError)
{
    // The list may already hold boxes, so the test compares the growth and not the total: two
    // scripts, two more boxes.
    const size_t boxes = zui_get_internal_error_boxes().size();
    // Has to exist before the scripts run, as it collects the reports made during its lifetime.
    MSG_CAPTURE capture;
    for (const char* script : {"pgmwq_frame_trigger_start", "pgmwq_trigger_modal_no_button"})
    {
        // Queued before the command is evaluated, because the box comes up inside eval() and needs
        // its answer there. It is done in the loop since both commands raise a box of their own.
        zui_prepare_for_modal_dlg_if_in_test("expr 1", 1000);  // the "Internal Error" box
        int status = TCL_OK;
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // result and leaves the rest of its wording free.
        EXPECT_EQ(eval(script, &status).rfind("Internal Error", 0), 0u) << script;
        EXPECT_EQ(status, TCL_ERROR);
    }
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 2);
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 2u);
    for (const MSG_CAPTURED& report : reports)
    {
        EXPECT_EQ(report.text, "frame != NULL");
        EXPECT_EQ(report.module, "PGMWQ");
        EXPECT_EQ(report.file, "pgmwq_tcl");
    }
    zui_clear_modal_answers();  // the no answer queued itself again
}

// Compares addresses, not contents: an equal but newly built command object would fail.
TEST_F(PgmwqTcl, EachSlotBuildsItsCommandObjectOnceAndReusesIt)
{
    ASSERT_NE(open_window(), nullptr);
    for (PGMWQ_AUTO_SLOT slot : {PGMWQ_AUTO_SLOT_FRAME_TRIGGER_START, PGMWQ_AUTO_SLOT_FRAME_TRIGGER_CREATE_FILE,
                                 PGMWQ_AUTO_SLOT_FRAME_TRIGGER_USE_THE_ENHANCED_SFL_OPTION,
                                 PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SELECT_HARDWARE, PGMWQ_AUTO_SLOT_FIND_AND_SET_FILE_DIALOG})
    {
        const std::string help = std::string(k_commands[slot].name) + " -h";
        eval(help);
        // The help evaluated just before has already used the slot, so this fetches the object
        // that exists. After the second evaluation the same pointer must come back.
        VTCL_CMD* command = pgmwq_auto_register_command(slot);
        EXPECT_EQ(&command->definition(), pgmwq_auto_get_cmd_def(slot));
        eval(help);
        EXPECT_EQ(pgmwq_auto_register_command(slot), command) << help;
    }
    EXPECT_NE(pgmwq_auto_register_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_START),
              pgmwq_auto_register_command(PGMWQ_AUTO_SLOT_FRAME_TRIGGER_STOP));
}

// The first element is taken as it stands, the second follows -script as a quoted word, and
// further ones are added as quoted words without another -script: A, B, C become A -script "B"
// "C". An empty element is kept as "", so the number of answers does not change.
TEST_F(PgmwqTcl, ScriptListsNestTheirAnswersWordForWord)
{
    const struct
    {
        std::vector<const char*> words;
        const char* script;
    } cases[] = {
        {{}, ""},
        {{"pgmwq_force_modal_dialog_accept"}, "pgmwq_force_modal_dialog_accept"},
        {{"pgmwq_hsdlg_trigger_add_hardware -script {x}", "pgmwq_force_modal_dialog_accept"},
         "pgmwq_hsdlg_trigger_add_hardware -script {x} -script \"pgmwq_force_modal_dialog_accept\""},
        {{"A", "B", "C"}, "A -script \"B\" \"C\""},
        {{"A", "pgmwq_find_and_set_file_dialog -path {a b.pof}", ""},
         "A -script \"pgmwq_find_and_set_file_dialog -path {a b.pof}\" \"\""},
        // Each further element stays one word holding exactly its text.
        {{"A", "say \"hi\" [set ::pwned 1] $x \\"}, "A -script \"say \\\"hi\\\" \\[set ::pwned 1\\] \\$x \\\\\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pgmwq_tcl_extract_script(&c.words).toStdString(), c.script);
    // Qt compares a null and an empty QString as equal, so a null list only has to give an empty
    // text, like the list without elements above.
    EXPECT_EQ(pgmwq_tcl_extract_script(nullptr), QString());

    // Tcl reads the joined answer back into the elements themselves.
    const VTCL_STRING_LIST hostile = {"list", "a[set ::pwned 1]$x\".pof", "{b} \\c"};
    // The first element is Tcl's own list command, which returns its words as it received them. If
    // quoting failed, $x would show up as y and the bracketed command would set ::pwned to 1;
    // instead both elements come back with their text unchanged.
    EXPECT_EQ(eval("set ::pwned 0; set x y; " + pgmwq_tcl_extract_script(&hostile).toStdString()),
              "-script {a[set ::pwned 1]$x\".pof} {{b} \\c}");
    // Globals outlive an evaluation, so the 0 set by the script before is still there unless one
    // of the elements was run.
    EXPECT_EQ(eval("set ::pwned"), "0");
}

// Builds two device dialogs with children under one window and checks which of them the finders
// pick, first with a kept dialog set and then without. The dialogs are never shown; the finders go
// by parent and class.
TEST_F(PgmwqTcl, FindersLookUnderTheMainWindowAndTheKeptDeviceDialog)
{
    PGMWQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    const PGMWQ_TEST_FRAME_WND test(frame);
    EXPECT_EQ(test.pgmwq_find_device_dialog(), nullptr);
    EXPECT_EQ(test.pgmwq_find_ieudd_dialog(), nullptr);
    EXPECT_EQ(test.pgmwq_find_add_jtag_id_dialog(), nullptr);
    EXPECT_EQ(test.pgmwq_find_add_hardware_dialog(), nullptr);

    auto* other = new PGMWQ_DEVICE_DLG(frame, "Select Devices", 0);
    EXPECT_EQ(test.pgmwq_find_device_dialog(), other);
    // A plain widget between the window and the second device dialog, so that this dialog is not
    // the window's direct child. It also serves as the parent of the file dialog further down.
    QWidget* holder = new QWidget(frame);
    auto* kept = new PGMWQ_DEVICE_DLG(holder, "Select Devices", 0);
    PGMWQ_TEST_FRAME_WND::set_kept_device_dialog(frame, kept);
    // The kept dialog goes before the one under the window, although that one was created first.
    EXPECT_EQ(test.pgmwq_find_device_dialog(), kept);

    auto* ieudd = new PGMWQ_IEUDD_DLG(kept, false);
    // A decoy under the device dialog that is not kept: the finder must return the one under the
    // kept dialog. Its parent owns it, so no pointer is needed.
    new PGMWQ_IEUDD_DLG(other, true);
    auto* add_device = new PGMWQ_ADD_DEVICE_DLG(kept);
    // One level deeper than the others: its parent is the add device dialog, which itself belongs
    // to the kept dialog.
    auto* jtag_id = new PGMWQ_ADD_JTAG_ID_DLG(add_device);
    EXPECT_EQ(test.pgmwq_find_ieudd_dialog(), ieudd);
    EXPECT_EQ(test.pgmwq_find_add_device_dialog(), add_device);
    EXPECT_EQ(test.pgmwq_find_add_jtag_id_dialog(), jtag_id);

    auto* setup = new PGMWQ_JTAG_SETUP_DLG(frame, 0, "");
    auto* add_hardware = new PGMWQ_ADD_HARDWARE_DLG(setup);
    auto* add_server = new PGMWQ_ADD_SERVER_DLG(setup);
    auto* create_file = new PGMWQ_CREATE_FILE_DLG(frame);
    EXPECT_EQ(test.pgmwq_find_jtag_setup_dialog(), setup);
    EXPECT_EQ(test.pgmwq_find_add_hardware_dialog(), add_hardware);
    EXPECT_EQ(test.pgmwq_find_add_server_dialog(), add_server);
    EXPECT_EQ(test.pgmwq_find_create_file_dialog(), create_file);

    auto* file_dialog = new VFCQ_FILE_DLG(holder);
    EXPECT_EQ(test.pgmwq_find_file_dialog(holder), file_dialog);
    // The search stays below the widget it is given: the file dialog is under holder, so starting
    // from setup finds nothing.
    EXPECT_EQ(test.pgmwq_find_file_dialog(setup), nullptr);
    ASSERT_NE(test.pgmwq_find_file_dlg_line_edit(holder), nullptr);
    // window() goes up to the enclosing top-level widget, which shows that the line edit found
    // belongs to this very file dialog.
    EXPECT_EQ(test.pgmwq_find_file_dlg_line_edit(holder)->window(), file_dialog);
    EXPECT_EQ(test.pgmwq_find_file_dlg_line_edit(setup), nullptr);

    // When the flow ends the first device dialog under the window is found.
    PGMWQ_TEST_FRAME_WND::set_kept_device_dialog(frame, nullptr);
    EXPECT_EQ(test.pgmwq_find_device_dialog(), other);
    // Deleted only after the kept pointer was set to null, so the window is not left pointing to a
    // destroyed dialog. The children created under it go with it.
    delete kept;
    delete other;
    // The hardware setup and create file dialogs are still there under the window, and neither is
    // taken for a device dialog.
    EXPECT_EQ(test.pgmwq_find_device_dialog(), nullptr);
}
