// The converter window's Tcl package in the framework's real interpreter:
// its 39 definitions against the command table the package documents, the
// argument words and their abbreviations, and the commands driving the
// window and its dialogs, their answers running inside the real modal loops
// of test mode. An answer's words are read by a Tcl procedure that stands
// in for the answering command.
#include "cpfq_frame_wnd.h"

#include "cpfq_advanced_dlg.h"
#include "cpfq_bse_dlg.h"
#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_tcl_args_auto.h"
#include "cpfq_window_fixture.h"
#include "guisettings.h"
#include "messaging.h"
#include "tclbind.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// ------------------------------------------------------------ definitions

// A definition as the package's table reads: "name arg:kind:need ...",
// with kind text, int, list, flag or the keywords in braces.
std::string described(const VTCL_CMD_DEFINITION& definition)
{
    std::ostringstream text;
    text << definition.name;
    // An argument table has no length of its own; it ends at the row whose number is 0.
    for (const VTCL_ARG_DEFINITION* row = definition.args; row->number != 0; ++row)
    {
        text << ' ' << definition.argument_name(row->number) << ':';
        if (row->values)
        {
            // A row with a keyword list is described by its keywords and its kind is not looked
            // at. The list is also ended by 0, and a comma precedes every keyword but the first,
            // so two keywords read "{true,false}". With the name and the need around it the whole
            // argument becomes "ok:{true,false}:req".
            text << '{';
            for (const int32_t* value = static_cast<const int32_t*>(row->values); *value != 0; ++value)
                text << (value == row->values ? "" : ",") << definition.value_name(*value);
            text << '}';
        }
        else
            text << (row->kind == VTCL_ARG_FLAG ? "flag" : row->kind == VTCL_ARG_INT ? "int"
                                                  : row->kind == VTCL_ARG_LIST ? "list" : "text");
        text << ':' << ((row->flags & VTCL_ARG_OPTIONAL) ? "opt" : "req");
    }
    return text.str();
}

TEST(CpfqTclDefinitions, EveryCommandHasTheDocumentedArguments)
{
    // The position in this table is the command's slot, so an entry moved or inserted shifts the
    // ones after it. The comparison is on the whole string: the order of the arguments counts, and
    // entries split over several literals need the space at the end of each part.
    const char* const table[] = {
        "cpfq_frame_trigger_open_cof_file path:text:req",
        "cpfq_frame_trigger_save_cof_file path:text:req",
        "cpfq_frame_trigger_programming_file_type_selection index:int:req",
        "cpfq_frame_trigger_configuration_device_selection device:text:req",
        "cpfq_frame_trigger_mode_selection mode:text:req",
        "cpfq_frame_trigger_options internal_configuration_arguments:text:opt start_hex:text:opt",
        "cpfq_frame_set_internal_configuration_options en_io_pullup:{true,false}:opt "
        "en_jtag_security:{true,false}:opt en_spi_io_pullup:{true,false}:opt en_verify_protect:{true,false}:opt "
        "ok:{true,false}:req por:int:opt ufm_filepath:text:opt ufm_source:int:opt",
        "cpfq_frame_trigger_advanced argument:text:opt",
        "cpfq_frame_advanced_dlg_trigger_options asx1_edit:text:opt asx4_edit:text:opt bitslice_pre_padding:int:opt "
        "ignore_condone_checks:int:opt ignore_id_check:int:opt n_post_chain_bitstream_pad_bytes_edit:int:opt "
        "n_post_device_bitstream_pad_bytes_edit:int:opt ok:{true,false}:req plc_adjustment_edit:int:opt",
        "cpfq_frame_trigger_output_filename path:text:req",
        "cpfq_frame_trigger_output_filename_lineedit path:text:opt",
        "cpfq_frame_trigger_add_sof_data",
        "cpfq_frame_trigger_add_hex hex_address_mode:{absolute,relative}:opt hex_start:text:opt path:text:opt",
        "cpfq_frame_trigger_file_tree_selection row:int:req",
        "cpfq_frame_trigger_add_file path:text:req",
        "cpfq_frame_trigger_add_device device:text:opt family:text:opt",
        "cpfq_frame_trigger_remove",
        "cpfq_frame_trigger_up",
        "cpfq_frame_trigger_down",
        "cpfq_frame_trigger_properties add_key_entry:flag:opt address_mode:{auto,block,start}:opt "
        "compression:{true,false}:opt end_hex:text:opt hex_address_mode:{absolute,relative}:opt hex_start:text:opt "
        "key_file:{same,diff}:opt method:int:opt page:list:opt path1:text:opt path2:text:opt start_hex:text:opt",
        "cpfq_frame_trigger_properties_dlg",
        "cpfq_bse_dlg_trigger_set_properties compression:{true,false}:opt encrypt:{true,false}:opt "
        "same_key:{same,diff}:opt use_key:{true,false}:opt",
        "cpfq_bse_dlg_trigger_open_keyfile cd_path:text:opt key:{one,two}:opt path:text:opt",
        "cpfq_bse_dlg_trigger_ok ok:{true,false}:opt",
        "cpfq_frame_trigger_generate",
        "cpfq_frame_trigger_close",
        "cpfq_dlg_trigger_file_dialog cd_path:text:opt path:text:req",
        "cpfq_dlg_trigger_add_device device:text:req family:text:req",
        "cpfq_dlg_trigger_options_dialog start_hex:text:opt",
        "cpfq_dlg_trigger_hex_dialog hex_address_mode:{absolute,relative}:opt hex_start:text:opt path:text:opt",
        "cpfq_dlg_trigger_soff_properties compression:{true,false}:opt",
        "cpfq_dlg_trigger_sofd_properties address_mode:{auto,block,start}:opt end_hex:text:opt page:list:opt "
        "start_hex:text:opt",
        "cpfq_dlg_trigger_bse_properties add_key_entry:flag:opt path1:text:opt",
        "cpfq_dlg_trigger_bse_add_key path1:text:opt",
        "cpfq_dlg_trigger_bse_edit_key path1:text:opt",
        "cpfq_dlg_trigger_bse_use_keyfile key_file:{same,diff}:opt method:int:opt path1:text:opt path2:text:opt",
        "cpfq_dlg_trigger_open_file_dialog path1:text:opt path2:text:opt",
        "cpfq_modal_dialog_accept",
        "cpfq_modal_dialog_recursive_accept",
    };
    // The bound equals the table's length. A command added to the table is compared only when this
    // number grows with it, and the window test below counts the same 39 commands in the
    // interpreter.
    for (int slot = 0; slot < 39; ++slot)
    {
        const VTCL_CMD_DEFINITION* definition = cpfq_auto_definition(slot);
        ASSERT_NE(definition, nullptr) << slot;
        EXPECT_STREQ(definition->package, "cpfq");
        EXPECT_EQ(described(*definition), table[slot]) << "slot " << slot;
        // Value lookups only where a keyword argument is.
        const bool keywords = std::string(table[slot]).find('{') != std::string::npos;
        EXPECT_EQ(definition->value_name != nullptr, keywords) << slot;
    }
    // Words 1 to 44, then the end value; keywords 1 to 11, then theirs.
    EXPECT_STREQ(cpfq_auto_get_string_by_argument_enum(1), "h");
    EXPECT_STREQ(cpfq_auto_get_string_by_argument_enum(44), "use_key");
    // Empty and null words both give the end value 45, which differs from the 0 for an unknown
    // word. "pat" is unknown here because this lookup takes whole words only; abbreviations depend
    // on the command and belong to the lookups by slot.
    EXPECT_EQ(cpfq_auto_get_argument_enum_by_string(""), 45);
    EXPECT_EQ(cpfq_auto_get_argument_enum_by_string(nullptr), 45);
    EXPECT_EQ(cpfq_auto_get_argument_enum_by_string("pat"), 0);
    EXPECT_STREQ(cpfq_auto_get_string_by_value_enum(11), "two");
    EXPECT_EQ(cpfq_auto_get_value_enum_by_string(""), 12);
    EXPECT_EQ(cpfq_auto_get_value_enum_by_string("TRUE"), 0) << "keywords are exact";
    MSG_CAPTURE capture;
    // Both ends of the valid numbers are tried: 45 is the end value of the words, just past
    // "use_key", and 0 lies before the first keyword. Each raises an internal error, which the
    // guard turns into false so that the test goes on.
    EXPECT_FALSE(msg_run_guarded([] { cpfq_auto_get_string_by_argument_enum(45); }));
    EXPECT_FALSE(msg_run_guarded([] { cpfq_auto_get_string_by_value_enum(0); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"The calling function has passed an illegal CPFQ_AUTO_ARGUMENT_ENUM",
                                        "The calling function has passed an illegal CPFQ_AUTO_VALUE_ENUM"}));
}

// Every abbreviation a command's table holds: the proper prefixes of its
// and the help words that it maps.
int abbreviation_count(int slot)
{
    const VTCL_CMD_DEFINITION* definition = cpfq_auto_definition(slot);
    // The three help words are accepted beside a command's own arguments, so their prefixes count
    // for every slot, even for a command without arguments.
    std::vector<std::string> names = {"h", "help", "long_help"};
    for (const VTCL_ARG_DEFINITION* row = definition->args; row->number != 0; ++row)
        names.push_back(definition->argument_name(row->number));
    // A set keeps a prefix shared by several words once, such as "en_" of four options. The length
    // stops one short of the word, so a whole word is a candidate only where it is also the
    // beginning of another, as "h" is of "help".
    std::set<std::string> prefixes;
    for (const std::string& name : names)
        for (size_t length = 1; length < name.size(); ++length)
            prefixes.insert(name.substr(0, length));
    // The lookup gives 0 for a prefix that the table does not map, and an ambiguous one is among
    // these, so the count covers only prefixes that name one argument.
    int count = 0;
    for (const std::string& prefix : prefixes)
        count += cpfq_auto_get_argument_enum_by_substring(slot, prefix.c_str()) != 0;
    return count;
}

TEST(CpfqTclDefinitions, ArgumentWordsAndTheirAbbreviations)
{
    // Slot 11 has no arguments, and 10 prefixes of the help words map. Slot 1 adds p, pa and pat
    // of "path", which makes 13. In slot 6 the "en_" options share three prefixes and the "ufm_"
    // options four, none of them mapped; the four "en_" words give 45, ok 1, por 2 and the two
    // "ufm_" words 12, and with the 10 for help that is 70.
    const struct
    {
        int slot;
        int size;
    } sizes[] = {{11, 10}, {1, 13}, {6, 70}, {8, 137}};
    for (const auto& s : sizes)
        EXPECT_EQ(abbreviation_count(s.slot), s.size) << s.slot;

    // An exact word wins over an abbreviation: "h" is its own argument although "help" begins with
    // it. "en" fits four options and gives 0, while "en_j" fits one. A word is known only to
    // commands that have it, so "path" is found for opening a setup and gives 0 for the up
    // command. The empty word has a value of its own and is not reported as unknown.
    const struct
    {
        int (*lookup)(const char*);
        const char* word;
        int argument;
    } words[] = {
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "path", CPFQ_AUTO_ARG_PATH},
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "p", CPFQ_AUTO_ARG_PATH},
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "pa", CPFQ_AUTO_ARG_PATH},
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "pat", CPFQ_AUTO_ARG_PATH},
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "row", 0},
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "he", CPFQ_AUTO_ARG_HELP},
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "long_h", CPFQ_AUTO_ARG_LONG_HELP},
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "h", CPFQ_AUTO_ARG_H},
        {cpfq_auto_get_frame_trigger_open_cof_file_argument_enum_by_string, "", CPFQ_AUTO_ARG_EMPTY},
        {cpfq_auto_get_frame_set_internal_configuration_options_argument_enum_by_string, "en", 0},
        {cpfq_auto_get_frame_set_internal_configuration_options_argument_enum_by_string, "e", 0},
        {cpfq_auto_get_frame_set_internal_configuration_options_argument_enum_by_string, "u", 0},
        {cpfq_auto_get_frame_set_internal_configuration_options_argument_enum_by_string, "en_j",
         CPFQ_AUTO_ARG_EN_JTAG_SECURITY},
        {cpfq_auto_get_frame_set_internal_configuration_options_argument_enum_by_string, "o", CPFQ_AUTO_ARG_OK},
        {cpfq_auto_get_frame_trigger_up_argument_enum_by_string, "path", 0},
        {cpfq_auto_get_frame_trigger_up_argument_enum_by_string, "help", CPFQ_AUTO_ARG_HELP},
        {cpfq_auto_get_dlg_trigger_bse_properties_argument_enum_by_string, "path1", CPFQ_AUTO_ARG_PATH1},
        {cpfq_auto_get_dlg_trigger_bse_properties_argument_enum_by_string, "add", CPFQ_AUTO_ARG_ADD_KEY_ENTRY},
    };
    for (const auto& w : words)
        EXPECT_EQ(w.lookup(w.word), w.argument) << w.word;
}

// ------------------------------------------------------------ the window

class CpfqTcl : public CPFQ_WINDOW_TEST
{
protected:
    CpfqTcl() : CPFQ_WINDOW_TEST("cpfq_tcl_") {}
    void SetUp() override
    {
        // The base fixture is set up before the window is opened, and test mode goes on last,
        // after the window exists. TearDown goes the other way and ends test mode before the base
        // fixture is taken down.
        CPFQ_WINDOW_TEST::SetUp();
        m_frame = cpfq_test_open();
        ASSERT_NE(m_frame, nullptr);
        zui_set_test_mode(true);
    }
    void TearDown() override
    {
        zui_set_test_mode(false);
        CPFQ_WINDOW_TEST::TearDown();
    }
    // The script's status; its result in *result.
    int eval(const std::string& script, std::string* result = nullptr) const
    {
        QString text;
        // The status is handed back without a check, so tests can use this for scripts that must
        // be refused. Scripts that must succeed go through ok().
        const int status = zui_test_eval(QString::fromStdString(script), &text);
        if (result)
            *result = text.toStdString();
        return status;
    }
    std::string ok(const std::string& script) const
    {
        std::string result;
        // An expectation and not an assertion: the test goes on after a failure, and the text
        // returned is then the interpreter's error message.
        EXPECT_EQ(eval(script, &result), TCL_OK) << script << ": " << result;
        return result;
    }
    // The answering command stands in as a procedure that keeps its words
    // in ::answer and answers as given.
    void stand_in(const std::string& command, const std::string& answer = "0") const
    {
        ok("rename " + command + " ::cpfq_saved_" + command + "; proc " + command +
           " args { lappend ::answer [info level 0]; return " + answer + " }");
    }
    void restore(const std::string& command) const
    {
        ok("rename " + command + " {}; rename ::cpfq_saved_" + command + " " + command + "; set ::answer {}");
    }
    std::string design(const std::string& name, const std::string& device = "ZT1A") const
    {
        // The seed is constant, so the same device gives the same arguments to the tool on every
        // run. The file is named relative to the test's folder, and the full path is returned for
        // use in scripts.
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", device, "--seed", "3", "-o", name});
        EXPECT_EQ(made.status, 0) << made.err;
        return (m_dir / name).string();
    }
    int position_of(const QString& label) const
    {
        // Rows are trimmed because the tree's text may be indented, and the label must be followed
        // by " |", so "in.sof" does not match a longer name that begins with it. The result is the
        // index that the tests pass on as "-row" and to get_tree_index; -1 means no such row.
        const QStringList rows = cpfq_test_tree(m_frame);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].trimmed().startsWith(label + " |"))
                return i;
        return -1;
    }

    CPFQ_FRAME_WND* m_frame = nullptr;
};

TEST_F(CpfqTcl, ThePackageIsRequiredAndRefusesToRegisterWithoutAnInterpreter)
{
    EXPECT_EQ(ok("package require ::zentrel::cpfq"), "1.0");
    EXPECT_TRUE(fileconvert_gui_test_static_package_registered());
    // Counted after "package require" has made the commands available; the number is that of the
    // slots in the definitions test.
    EXPECT_EQ(ok("llength [info commands cpfq_*]"), "39");
    std::string result;
    // Keywords are compared exactly, so "TRUE" is refused. Argument names may be shortened
    // instead: below, "-o" stands for "-ok" and "-en_io" for "-en_io_pullup", the only option that
    // begins so.
    EXPECT_NE(eval("cpfq_frame_set_internal_configuration_options -ok TRUE", &result), TCL_OK);
    EXPECT_EQ(ok("cpfq_frame_set_internal_configuration_options -o true -en_io true"), "1");
}

// The words each frame command's answer gives the answering command.
TEST_F(CpfqTcl, FrameCommandsRegisterTheAnswerOfTheirDialog)
{
    m_frame->m_aes_support_level = 1;  // the security dialog for a device that takes keys
    const std::string sof = design("in.sof", "ZG7P12");

    // The name holds a bracketed command, a dollar sign, a backslash, a quote and spaces. Put
    // unquoted into an answer script, the brackets would run and leave a file named "pwned", which
    // the end of the test looks for.
    const std::string odd = (m_dir / "a[exec touch pwned] $x \\ \"q\".cof").string();
    // The expected words show what a frame command passes on. "-start_hex" without "-address_mode"
    // is dropped, while with "block" both bounds go through, and the page list arrives as separate
    // words. The text of "-argument" is handed over as a plain list: "-ignore_id" stays
    // abbreviated and "[exec touch pwned]" arrives as three literal words.
    const struct
    {
        std::string command;   // the frame command
        QString row;           // the row it acts on
        std::string answerer;  // the command its answer runs
        std::string words;     // what the answerer received, as a list
    } cases[] = {
        {"cpfq_frame_trigger_properties -key_file same -method 2", "in.sof", "cpfq_dlg_trigger_bse_use_keyfile",
         "cpfq_dlg_trigger_bse_use_keyfile -key_file same -method 2"},
        {"cpfq_frame_trigger_properties -add_key_entry -path1 k.key", "in.sof", "cpfq_dlg_trigger_bse_properties",
         "cpfq_dlg_trigger_bse_properties -add_key_entry -path1 k.key"},
        {"cpfq_frame_trigger_properties -start_hex 10", "SOF Data", "cpfq_dlg_trigger_sofd_properties",
         "cpfq_dlg_trigger_sofd_properties"},
        {"cpfq_frame_trigger_properties -page {1 3} -address_mode block -start_hex 10 -end_hex 20", "SOF Data",
         "cpfq_dlg_trigger_sofd_properties",
         "cpfq_dlg_trigger_sofd_properties -page 1 3 -address_mode block -start_hex 10 -end_hex 20"},
        {"cpfq_frame_trigger_save_cof_file -path " + vtcl_quote(odd), "SOF Data",
         "cpfq_dlg_trigger_file_dialog", "cpfq_dlg_trigger_file_dialog -path " + vtcl_quote(odd)},
        {"cpfq_frame_trigger_advanced", "SOF Data", "cpfq_modal_dialog_accept", "cpfq_modal_dialog_accept"},
        {"cpfq_frame_trigger_advanced -argument {-ok true -ignore_id 1}", "SOF Data",
         "cpfq_frame_advanced_dlg_trigger_options", "cpfq_frame_advanced_dlg_trigger_options -ok true -ignore_id 1"},
        {"cpfq_frame_trigger_advanced -argument {-ok true -asx1 {$x \\ \"q\"} -plc [exec touch pwned]}",
         "SOF Data", "cpfq_frame_advanced_dlg_trigger_options",
         "cpfq_frame_advanced_dlg_trigger_options -ok true -asx1 {$x \\ \"q\"} -plc {[exec} touch {pwned]}"},
    };
    // The page's rows first, while it holds no file; then the file's.
    for (const bool file_rows : {false, true})
        for (const auto& c : cases)
    {
        if ((c.row == "in.sof") != file_rows)
            continue;
        if (file_rows && position_of("in.sof") < 0)
        {
            ok("cpfq_frame_trigger_programming_file_type_selection -index 2");
            ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(position_of("SOF Data")));
            ok("cpfq_frame_trigger_add_file -path {" + sof + "}");
            ASSERT_GE(position_of("in.sof"), 0) << "the file answer chose it";
        }
        SCOPED_TRACE(c.command);
        // The commands act on the selected row, so it is chosen anew for each case, and ::answer
        // is emptied so that element 0 belongs to this case.
        cpfq_test_select(m_frame, position_of(c.row));
        ok("set ::answer {}");
        stand_in(c.answerer);
        // The stand-in rejects the dialog: a save that wrote nothing fails.
        const bool saves = c.command.rfind("cpfq_frame_trigger_save_cof_file", 0) == 0;
        EXPECT_EQ(eval(c.command), saves ? TCL_ERROR : TCL_OK);
        // Tcl's own list command builds the expected side, so both are lists in the same canonical
        // form and differences in quoting do not count.
        EXPECT_EQ(ok("lindex $::answer 0"), ok("list " + c.words));
        restore(c.answerer);
        // An answer that found no dialog is thrown away here, so it cannot meet the dialog of the
        // next case.
        zui_clear_modal_answers();
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "pwned")) << "a path is one literal word";
    // A command run by mistake would write into the process's current folder, which need not be
    // the test's folder, so both are searched.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(CpfqTcl, TheBoxCommandsSelectOnlyWhatExists)
{
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    // The index is kept from before the refused calls, because a refusal must leave the box as it
    // was and not only return an error.
    const int type = m_frame->m_pft_combo->currentIndex();
    for (const char* index : {"14", "-1"})
    {
        std::string result;
        EXPECT_EQ(eval(std::string("cpfq_frame_trigger_programming_file_type_selection -index ") + index, &result),
                  TCL_ERROR);
        EXPECT_EQ(result, std::string("the programming file type ") + index + " cannot be chosen now");
        EXPECT_EQ(m_frame->m_pft_combo->currentIndex(), type) << index;
    }
    ok("cpfq_frame_trigger_programming_file_type_selection -index 7");
    ASSERT_EQ(m_frame->m_pft_combo->currentIndex(), 7);
    // With type 7 the box takes the device text as given: "Any Text" becomes its single item.
    ok("cpfq_frame_trigger_configuration_device_selection -device {Any Text}");
    EXPECT_EQ(cpfq_test_items(m_frame->m_device_combo), QStringList{"Any Text"});
    ok("cpfq_frame_trigger_file_tree_selection -row 0");
    EXPECT_EQ(m_frame->m_file_tree->currentIndex(), m_frame->get_tree_index(0));
    std::string result;
    // Row 0 was selected just before, so the check after this refusal can tell an unchanged
    // selection from a cleared one.
    EXPECT_EQ(eval("cpfq_frame_trigger_file_tree_selection -row 999", &result), TCL_ERROR);
    EXPECT_EQ(result, "the file tree has no row 999");
    EXPECT_EQ(m_frame->m_file_tree->currentIndex(), m_frame->get_tree_index(0)) << "the selection stays";
}

// The SOF Data page dialog: pages 1 and 3 toggled, no address mode chosen.
TEST_F(CpfqTcl, TheSofDataAnswerTogglesTheGivenPages)
{
    cpfq_test_select(m_frame, position_of("SOF Data"));
    bool shown = false;
    cpfq_test_answer_next([this, &shown](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_SOF_DATA_PROP_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        // The command toggles pages and does not set them, so the expected state depends on the
        // earlier one: pages 1 and 3 must be flipped and the others equal to what was recorded.
        std::vector<bool> before;
        for (int page = 0; page < CPFQ_SOF_DATA_PROP_DLG::NUMBER_OF_PAGES; ++page)
            before.push_back(dialog->get_page(page));
        // This runs inside the dialog's modal loop, which is why the command finds an open dialog
        // to act on.
        ok("cpfq_dlg_trigger_sofd_properties -page {1 3}");
        for (int page = 0; page < CPFQ_SOF_DATA_PROP_DLG::NUMBER_OF_PAGES; ++page)
            EXPECT_EQ(dialog->get_page(page), (page == 1 || page == 3) ? !before[size_t(page)] : before[size_t(page)])
                << page;
        EXPECT_EQ(dialog->m_address_type_combo->currentIndex(), -1);
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "sofd").isEmpty());
        // The command leaves the dialog open, so the answer closes it; the click below returns
        // only after that.
        dialog->reject();
    });
    m_frame->m_properties_button->click();
    EXPECT_TRUE(shown);
}

TEST_F(CpfqTcl, TheAdvancedAnswerFillsTheDialogAndRefusesAnUnreachableState)
{
    // Counts both dialogs of the test. A button that opened none would skip its answer and the
    // expectations in it, and the final comparison with 2 would show it.
    int shown = 0;
    cpfq_test_answer_next([this, &shown](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_ADVANCED_DLG*>(widget);
        ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
        ++shown;
        std::string result;
        // The value 3 is refused, and the dialog stays open, so the next command can still act on
        // it and end it with "-ok false".
        EXPECT_NE(eval("cpfq_frame_advanced_dlg_trigger_options -ok true -ignore_id_check 3", &result), TCL_OK);
        ok("cpfq_frame_advanced_dlg_trigger_options -ok false -plc 4");
    });
    m_frame->m_advanced_button->click();
    EXPECT_NE(m_frame->m_cpf_advanced_options.get_ignore_condone_checks_state(), -1);

    cpfq_test_answer_next([this, &shown](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_ADVANCED_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "advanced").isEmpty());
        // Only "-ok" is given, and the fields then read 0, -1, -1 and index 1. The "-plc 4" sent
        // with the rejected answer is not among them. The dialog object still exists while this
        // answer runs, so its fields can be read after the OK.
        ok("cpfq_frame_advanced_dlg_trigger_options -ok true");
        EXPECT_EQ(dialog->m_plc_adjustment_edit->text(), "0");
        EXPECT_EQ(dialog->m_post_chain_pad_edit->text(), "-1");
        EXPECT_EQ(dialog->m_post_device_pad_edit->text(), "-1");
        EXPECT_EQ(dialog->m_bitslice_combo->currentIndex(), 1);
    });
    m_frame->m_advanced_button->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(m_frame->m_cpf_advanced_options.get_ignore_kelso_id_check_state(), 0);
    EXPECT_EQ(m_frame->m_cpf_advanced_options.get_ignore_condone_checks_state(), 2);
}

// The security dialog shown for automation: filled, a first OK without
// "-ok" keeps it open; "-ok true" hands its results to the row. A removed
// row takes an open automation dialog with it.
TEST_F(CpfqTcl, TheAutomationSecurityDialogStaysOpenUntilItsOk)
{
    m_frame->m_aes_support_level = 1;
    const std::string sof = design("in.sof");
    ok("cpfq_frame_trigger_programming_file_type_selection -index 2");
    ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(position_of("SOF Data")));
    ok("cpfq_frame_trigger_add_file -path {" + sof + "}");
    const int row = position_of("in.sof");
    ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(row));
    // Unlike the properties button, this command returns while the dialog is open. The window
    // keeps it in m_bse_dlg, and the commands that follow work on it directly without a registered
    // answer.
    ok("cpfq_frame_trigger_properties_dlg");
    ASSERT_NE(m_frame->m_bse_dlg, nullptr);
    EXPECT_TRUE(m_frame->m_bse_dlg->isVisible());
    ok("cpfq_bse_dlg_trigger_set_properties -encrypt true");
    EXPECT_TRUE(m_frame->m_bse_dlg->m_encrypt);
    // The key is written as hexadecimal digits of four bits each, so its length is the bit count
    // divided by 4: 256 bits would need 64 digits.
    m_frame->m_bse_dlg->add_to_key1_list("k", std::string(m_frame->m_bse_dlg->m_n_key_bits / 4, 'A'));
    // With a key listed and the disclaimer acknowledged the dialog has its input, so its staying
    // open after the next command is due to the absent "-ok".
    m_frame->m_bse_dlg->m_legal_check->click();
    EXPECT_FALSE(vfcq_test_screenshot(m_frame->m_bse_dlg, "automation").isEmpty());
    ok("cpfq_bse_dlg_trigger_ok");
    ASSERT_NE(m_frame->m_bse_dlg, nullptr) << "still open";
    // This flag and the pointer go together: 1 with a dialog, 0 and null without one. Both are
    // checked after the OK and after the removal of the row.
    EXPECT_EQ(m_frame->m_bse_dlg_automation, 1);
    ok("cpfq_bse_dlg_trigger_ok -ok true");
    EXPECT_EQ(m_frame->m_bse_dlg, nullptr);
    EXPECT_EQ(m_frame->m_bse_dlg_automation, 0);
    const CPFQ_FRAME_WND::TREE_ITEM* item = m_frame->get_tree_item_from_index(m_frame->get_tree_index(row));
    // The row number is still valid because nothing was added or removed since it was taken; the
    // item now holds the encryption chosen in the dialog.
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->encryption);

    ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(row));
    ok("cpfq_frame_trigger_properties_dlg");
    ASSERT_NE(m_frame->m_bse_dlg, nullptr);
    ok("cpfq_frame_trigger_remove");
    EXPECT_EQ(m_frame->m_bse_dlg, nullptr) << "the dialog went with its row";
    EXPECT_EQ(m_frame->m_bse_dlg_automation, 0);
    // Without a dialog the command still answers 1 and raises no error, so a script is not stopped
    // by it.
    EXPECT_EQ(ok("cpfq_bse_dlg_trigger_set_properties -encrypt true"), "1") << "nothing to act on";
}

}  // namespace

namespace {

// Reads in binary mode, so the text is exactly the file's bytes. A file that cannot be opened
// gives an empty string, so comparing with known content fails without a separate check.
std::string file_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script drives the whole road: type, design, output name, encryption
// with a key file through the automation security dialog, Generate, Save
// and Open of the setup. The output configures the ekp board's FPGA once it
// holds the key, and neither a key digit nor an answer reaches a log.
TEST_F(CpfqTcl, AScriptEncryptsWithAKeyFileAndTheFpgaHoldingTheKeyConfigures)
{
    ::setenv("ZENTREL_SIM_BOARDS", ZENTREL_SOURCE_DIR "/sim/boards/ekp.json", 1);
    ::setenv("ZENTREL_DEBUG", "1", 1);
    // The debug setting is read again because the environment has just changed; the end of the
    // test does the same after removing the variable.
    msg_debug_reconfigure();
    // The disclaimer counts as acknowledged from here on, so the script needs no click on the
    // dialog's check box. The value goes back to 0 at the end.
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, 1);
    m_frame->m_aes_support_level = 1;
    // These 64 hexadecimal digits make a 256-bit key. The key file holds one line with a name, a
    // tab and the digits, and "key1" is the name the command line refers to later.
    const std::string key = "603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4";
    std::ofstream(m_dir / "k.key") << "key1\t" << key << "\n";
    const std::string sof = design("in.sof", "ZG7P12");
    const auto path = [this](const char* name) { return vtcl_quote((m_dir / name).string()); };

    // Debug messages are captured from before the first command, so the search at the end covers
    // what the whole script wrote.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    // The order matters: the file goes to the selected page, and the security dialog belongs to
    // the selected row. The page is therefore selected before the file is added, and the design's
    // own row before the dialog is opened.
    ok("cpfq_frame_trigger_programming_file_type_selection -index 2");
    ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(position_of("SOF Data")));
    ok("cpfq_frame_trigger_add_file -path " + vtcl_quote(sof));
    ok("cpfq_frame_trigger_output_filename -path " + path("out.rbf"));
    ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(position_of("in.sof")));
    ok("cpfq_frame_trigger_properties_dlg");
    ok("cpfq_bse_dlg_trigger_set_properties -encrypt true -use_key true");
    ok("cpfq_bse_dlg_trigger_open_keyfile -key one -path " + path("k.key"));
    ok("cpfq_bse_dlg_trigger_ok -ok true");
    zui_clear_modal_answers();  // the accept that follows the OK had no dialog
    ok("cpfq_frame_trigger_generate");
    zui_clear_modal_answers();
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty()) << testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    // Generate must have written an encrypted file, recognised by its first four bytes, before the
    // setup is saved and the board is used.
    ASSERT_EQ(file_text(m_dir / "out.rbf").substr(0, 4), "ZENC");
    ok("cpfq_frame_trigger_save_cof_file -path " + path("out.cof"));
    ASSERT_TRUE(std::filesystem::exists(m_dir / "out.cof"));
    ok("cpfq_frame_trigger_open_cof_file -path " + path("out.cof"));
    // Opening the setup fills the tree again, so the row and its item are looked up anew and not
    // kept from before.
    const int row = position_of("in.sof");
    ASSERT_GE(row, 0);
    const CPFQ_FRAME_WND::TREE_ITEM* item = m_frame->get_tree_item_from_index(m_frame->get_tree_index(row));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->encryption) << "the setup names the key file";
    ASSERT_NE(item->security_element, nullptr);
    // The digits must come from the key file again: the setup file does not contain them, as the
    // check near the end shows.
    EXPECT_EQ(item->security_element->get_key(PGM_AES_KEY_1), key);

    // The key reaches the FPGA through the command line's key-programming
    // file of the same key file; then the window's output configures it.
    std::ofstream(m_dir / "opt.txt") << "create_ekp_file=ON\n";
    // The first word is the program and the rest are its arguments, so a command can be written as
    // one list.
    const auto run = [this](const std::vector<std::string>& words) {
        return tool(words[0], {words.begin() + 1, words.end()});
    };
    // The option file asks for a key-programming file, and the run leaves it beside the output as
    // cli.ekp, which the board is given below. The key file is named by its relative path, as the
    // tools work in the test's folder.
    ASSERT_EQ(run({"zentrel_cpf", "-c", "-o", "opt.txt", "-k", "k.key:key1:key1", "in.sof", "cli.rbf"}).status, 0);
    // A raw bitstream names no device: only its runs need --force.
    const auto program = [&run](const std::string& operation) {
        // An operation such as "p;out.rbf@2" names the action, the file and the device's position,
        // here the second device of the board.
        std::vector<std::string> words = {"zentrel_pgm", "-c", "1", "-m", "JTAG", "-o", operation};
        if (operation.find(".rbf") != std::string::npos)
            words.push_back("--force");
        return run(words);
    };
    // The same operation is run before and after the key is programmed. The failure here shows
    // that the later success depends on the key, and the simulated board keeps its state between
    // these separate program runs.
    EXPECT_NE(program("p;out.rbf@2").status, 0) << "no key held yet";
    ASSERT_EQ(program("p;cli.ekp@2").status, 0);
    const ZENTREL_PROGRAM_RUN configured = program("p;out.rbf@2");
    EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
    const std::string board = run({"simboard", "show", "ekp"}).out;
    // The search for "user mode" starts at the entry of device 2, so a state printed for a device
    // before it cannot satisfy the check.
    const size_t device = board.find("device 2: ZG7P12");
    ASSERT_NE(device, std::string::npos) << board;
    EXPECT_NE(board.find("user mode", device), std::string::npos) << board;

    bool debug_seen = false;
    for (const MSG_CAPTURED& message : capture.messages())
    {
        // At least one debug message must have been captured; otherwise finding neither the key
        // nor an answer in the messages would say nothing about the debug output.
        debug_seen = debug_seen || message.kind == MSG_KIND_DEBUG;
        EXPECT_EQ(message.text.find(key), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("cpfq_dlg_trigger"), std::string::npos) << message.text;
    }
    EXPECT_TRUE(debug_seen);
    EXPECT_EQ(file_text(m_dir / "out.cof").find(key), std::string::npos);
    ::unsetenv("ZENTREL_DEBUG");
    // The debug setting and the acknowledgement outlive the window, so both are put back for the
    // tests that follow.
    msg_debug_reconfigure();
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, 0);
}

}  // namespace

namespace {

// Answers that press the security dialog's buttons themselves, and words
// the commands refuse before anything opens.
TEST_F(CpfqTcl, AnswersActOnTheirDialogAndMalformedWordsOpenNothing)
{
    // The stored acknowledgement starts at 0, so the 1 found later can only come from the answer
    // and the dialog's OK.
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, 0);
    m_frame->m_aes_support_level = 1;
    const std::string sof = design("in.sof", "ZG7P12");
    ok("cpfq_frame_trigger_programming_file_type_selection -index 2");
    ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(position_of("SOF Data")));
    ok("cpfq_frame_trigger_add_file -path " + vtcl_quote(sof));
    ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(position_of("in.sof")));

    // Method 5 only acknowledges the disclaimer and presses OK.
    ok("cpfq_frame_trigger_properties -key_file same -method 5");
    QVariant legal;
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, &legal);
    EXPECT_EQ(legal.toInt(), 1) << "the answer acknowledged and OK stored it";
    const CPFQ_FRAME_WND::TREE_ITEM* item =
        m_frame->get_tree_item_from_index(m_frame->get_tree_index(position_of("in.sof")));
    ASSERT_NE(item, nullptr);
    // The acknowledgement alone does not switch encryption on; the row stays as it was.
    EXPECT_FALSE(item->encryption);

    // A malformed argument list is a Tcl error before the button is pressed.
    std::string result;
    // "a {b" has an unbalanced brace and is no Tcl list. The command returns the parser's message
    // as its error, and the list of unanswered dialogs checked below stays empty.
    EXPECT_EQ(eval("cpfq_frame_trigger_options -internal_configuration_arguments \"a {b\"", &result), TCL_ERROR);
    EXPECT_FALSE(result.empty());
    // So is a malformed advanced argument list.
    EXPECT_EQ(eval("cpfq_frame_trigger_advanced -argument \"-ok {true\"", &result), TCL_ERROR);
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
    // Without a dialog open the answers change nothing and still answer.
    EXPECT_EQ(ok("cpfq_dlg_trigger_add_device -device ZD1 -family Dravel"), "1");
    EXPECT_EQ(ok("cpfq_dlg_trigger_soff_properties -compression true"), "1");
    EXPECT_EQ(ok("cpfq_modal_dialog_accept"), "1");
    // Resets what the first part of the test stored, so later tests find the disclaimer not
    // acknowledged.
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR, 0);
}

}  // namespace

namespace {

// A pressed button that is disabled opens no dialog: the answer it would
// have registered must not wait for the next dialog, whose file it would
// choose.
TEST_F(CpfqTcl, ADisabledButtonLeavesNoAnswerForTheNextDialog)
{
    // The design serves as the path of the refused command, and its content is kept. If that
    // answer stayed registered, the next dialog would be given this file's name as its output.
    const std::string sof = design("in.sof");
    const std::string before = file_text(sof);
    ok("cpfq_frame_trigger_programming_file_type_selection -index 0");
    cpfq_test_select(m_frame, 0);
    // These assertions are the precondition: with the buttons enabled, the commands below would
    // open dialogs and the test would show nothing.
    ASSERT_FALSE(m_frame->m_add_hex_data_button->isEnabled()) << "the type takes no HEX data";
    ASSERT_FALSE(m_frame->m_properties_button->isEnabled());
    std::string refusal;
    // The refusal must reach the script as an error with a reason, since a press on a disabled
    // button does nothing that could be noticed.
    EXPECT_EQ(eval("cpfq_frame_trigger_add_hex -path " + vtcl_quote(sof), &refusal), TCL_ERROR);
    EXPECT_NE(refusal.find("is not available now"), std::string::npos) << refusal;
    EXPECT_EQ(eval("cpfq_frame_trigger_properties -compression true", &refusal), TCL_ERROR);
    EXPECT_NE(refusal.find("is not available now"), std::string::npos) << refusal;
    // The output dialog is the first to open after the refusals. The name field then shows whether
    // it took the answer meant for it or an earlier one.
    const std::string output = (m_dir / "out.hexout").string();
    ok("cpfq_frame_trigger_output_filename -path " + vtcl_quote(output));
    EXPECT_EQ(m_frame->m_filename_edit->text().toStdString(), output) << "the dialog took its own answer";
    EXPECT_EQ(file_text(sof), before);
    zui_clear_modal_answers();
}

}  // namespace

namespace {

// The same script run twice in one folder: the second time the save dialogs
// ask whether to replace the files of the first run, and the script's file
// answers say yes, so Generate and Save write the names the script gave
// both times. Generate's answers end with it and leave the Save's dialog
// to the Save's own answer.
TEST_F(CpfqTcl, AScriptRunTwiceInOneFolderWritesTheNamedFilesBothTimes)
{
    const std::string sof = design("in.sof");
    ok("cpfq_frame_trigger_programming_file_type_selection -index 2");
    ok("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(position_of("SOF Data")));
    ok("cpfq_frame_trigger_add_file -path " + vtcl_quote(sof));
    const std::string output = (m_dir / "out.rbf").string();
    const std::string setup = (m_dir / "out.cof").string();
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        // Before the second pass both files are overwritten with a marker, so a pass that skipped
        // writing would leave "first run" in place and be noticed.
        if (run == 1)
        {
            std::ofstream(output) << "first run";
            std::ofstream(setup) << "first run";
        }
        ok("cpfq_frame_trigger_output_filename -path " + vtcl_quote(output));
        EXPECT_EQ(m_frame->m_filename_edit->text().toStdString(), output);
        // The list is checked after each command, so a question left unanswered is tied to the
        // command that raised it.
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{});
        // A successful generation answers "ok " and further text, so only the beginning is
        // compared. The failure at the end of the test begins with "failed " in the same way.
        EXPECT_EQ(ok("cpfq_frame_trigger_generate").rfind("ok ", 0), 0u) << "the script is told the file was written";
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{});
        ok("cpfq_frame_trigger_save_cof_file -path " + vtcl_quote(setup));
        EXPECT_NE(file_text(output), "first run");
        EXPECT_NE(file_text(setup).find("out.rbf"), std::string::npos) << file_text(setup);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "output_file.rbf"));
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{});
    }
    std::string result;
    // A name of another extension is saved under the setup's own name: the
    // setup of that name, which the file dialog did not ask about, is asked
    // about and kept while unanswered; the script's own save answers yes.
    std::ofstream(setup) << "# another setup\n";
    // The setup now holds a foreign text, kept here so that a refusal to replace it can be told
    // from a rewrite.
    const std::string kept = file_text(setup);
    const std::string typed = (m_dir / "out.txt").string();
    zui_clear_modal_answers();
    // The answer is registered by hand and the button pressed directly, without the save command.
    // Nothing then answers the question about replacing out.cof, which is why one unanswered
    // dialog is expected and the file keeps its text.
    zui_prepare_for_modal_dlg_if_in_test(QString::fromStdString("cpfq_dlg_trigger_file_dialog -path " + vtcl_quote(typed)),
                                         1000);
    m_frame->m_config_save_button->click();
    EXPECT_EQ(zui_get_unanswered_dialogs().size(), 1);
    EXPECT_EQ(file_text(setup), kept);
    EXPECT_FALSE(m_frame->m_setup_taken);
    EXPECT_FALSE(std::filesystem::exists(typed));
    zui_clear_modal_answers();
    // The command registers the answer to that question as well. The same typed name out.txt now
    // replaces out.cof, and still no out.txt appears.
    ok("cpfq_frame_trigger_save_cof_file -path " + vtcl_quote(typed));
    EXPECT_NE(file_text(setup), kept);
    EXPECT_FALSE(std::filesystem::exists(typed));
    zui_clear_modal_answers();
    // A setup that was not saved or opened is a failed command.
    EXPECT_EQ(eval("cpfq_frame_trigger_save_cof_file -path " + vtcl_quote((m_dir / "no/such/x.cof").string()),
                   &result),
              TCL_ERROR);
    // The folder of this path does not exist, so nothing can be written. The command reports that
    // as an error with a fixed text, and so does opening a file that does not exist.
    EXPECT_EQ(result, "the conversion setup was not saved");
    EXPECT_EQ(eval("cpfq_frame_trigger_open_cof_file -path " + vtcl_quote((m_dir / "none.cof").string()), &result),
              TCL_ERROR);
    EXPECT_EQ(result, "the conversion setup was not opened");
    zui_clear_modal_answers();
    // The setup named for the window (as the frame manager names it) is opened.
    ok("cpfq_frame_trigger_output_filename -path " + vtcl_quote((m_dir / "other.rbf").string()));
    // The output name was changed to other.rbf just before, so finding the first name again shows
    // that it was read from the setup.
    ASSERT_TRUE(m_frame->open_file(QString::fromStdString(setup)));
    EXPECT_EQ(m_frame->m_filename_edit->text().toStdString(), output);
    EXPECT_EQ(m_frame->get_document().toStdString(), setup);

    // A generation that wrote nothing fails with the id of the window's answer.
    std::filesystem::remove(sof);
    // The design file has been removed, so Generate cannot read its input. The answer is "failed "
    // with a message id, and "failed 0" would mean that no id was passed on.
    EXPECT_EQ(eval("cpfq_frame_trigger_generate", &result), TCL_ERROR);
    EXPECT_EQ(result.rfind("failed ", 0), 0u) << result;
    EXPECT_NE(result, "failed 0") << "the refusal's message id is missing";
}

// A setup zentrel_cpf -c refuses is refused by the window's script too,
// with the same reason, and the older output stays: a flash FPGA's design
// in a passive-serial setup (its family is configured in active serial
// only), a setup whose output is the setup file itself, active-serial
// chains with a flash FPGA as slave or as master, or with pages that boot
// from a CMF and from boot pages, and an output device only a setting
// offers.
TEST_F(CpfqTcl, ASetupTheConverterRefusesIsNotOpenedAndTheOlderOutputStays)
{
    // The devices decide the refusals: q.sof is the design of the flash FPGA, in.sof uses the
    // default ZT1A, and cmf.sof and pages.sof are the two that boot differently.
    design("q.sof", "ZQ02SA");
    design("in.sof");
    design("cmf.sof", "ZK10M8");
    design("pages.sof", "ZH5G40");
    const std::string passive = (m_dir / "passive.cof").string();
    const std::string self = (m_dir / "self.cof").string();
    std::ofstream(passive) << "ZENTREL_COF 1\noutput_file out.rbf\noutputs rbf\nconfiguration_scheme 0\nsof 0 0 q.sof\n";
    std::ofstream(self) << "ZENTREL_COF 1\noutput_file self.cof\noutputs rbf\nsof 0 0 q.sof\n";
    // This head is shared by three active-serial setups. Slave and master list the same two
    // designs and differ only in their order: the first design leads the chain and the next one is
    // its slave. The third puts its designs on two pages instead.
    const std::string as_chain = "ZENTREL_COF 1\noutput_file out.pof\noutputs pof\ndevice ZS64\nconfiguration_scheme 7\n";
    // Writes the setup into the test's folder and returns its full path, while the files named
    // inside it stay relative.
    const auto setup = [this](const std::string& name, const std::string& text) {
        std::ofstream(m_dir / name) << text;
        return (m_dir / name).string();
    };
    const std::string slave = setup("slave.cof", as_chain + "sof 0 0 in.sof\nsof 0 0 q.sof\n");
    const std::string master = setup("master.cof", as_chain + "sof 0 0 q.sof\nsof 0 0 in.sof\n");
    const std::string boot_kinds = setup("boot_kinds.cof", as_chain + "pages 2\nsof 0 0 cmf.sof\nsof 1 0 pages.sof\n");
    const std::string cfi = setup("cfi.cof", "ZENTREL_COF 1\noutput_file out.pof\noutputs pof\ndevice CFI_4Gb\n"
                                             "helper_device ZT1A\nconfiguration_scheme 8\nsof 0 0 in.sof\n");
    std::ofstream(m_dir / "out.rbf") << "older";
    std::ofstream(m_dir / "out.pof") << "older";
    // The window and the converter word the same refusal differently, so each row holds a part of
    // both texts. Only the setup that names itself as output has one text for both.
    const struct
    {
        std::string setup;
        std::string window;     // what the window says
        std::string converter;  // what zentrel_cpf says
    } rows[] = {
        {passive, "Device ZQ02SA does not support selected configuration mode",
         "of ZQ02SA is for a family not configured in the setup's configuration_scheme 0"},
        {self, "self.cof is the setup file itself", "self.cof is the setup file itself"},
        {slave, "Device ZQ02SA does not support Passive Serial configuration and cannot be added as a configuration slave",
         "q.sof of ZQ02SA would be a slave of an active-serial chain"},
        {master, "Device ZQ02SA does not support Passive Serial configuration",
         "q.sof of ZQ02SA would master an active-serial chain of several devices"},
        {boot_kinds, "Detected device ZH5G40 which is inconsistent with the added device ZK10M8",
         "pages.sof of ZH5G40 boots its active-serial page otherwise than the design"},
        {cfi, "POF contains unknown device CFI_4Gb", "the output device CFI_4Gb is offered only with the setting"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.setup);
        // The content is kept because self.cof names itself as its output, so a conversion that
        // went ahead would overwrite the setup.
        const std::string before = file_text(row.setup);
        MSG_CAPTURE capture;
        std::string result;
        EXPECT_EQ(eval("cpfq_frame_trigger_open_cof_file -path " + vtcl_quote(row.setup), &result), TCL_ERROR);
        EXPECT_EQ(result, "the conversion setup was not opened");
        std::string said;
        // Texts of both kinds are joined, so a row need not say whether the window reports its
        // refusal as an output message or as an error.
        for (const MSG_KIND kind : {MSG_KIND_OUTPUT, MSG_KIND_ERROR})
            for (const std::string& text : capture.texts(kind))
                said += text + "\n";
        EXPECT_NE(said.find(row.window), std::string::npos) << said;
        // The refused opening may leave an answer behind, which must not reach the dialog of the
        // next row.
        zui_clear_modal_answers();
        // The converter is given the same file, so both programs are shown to refuse it, each with
        // a reason of its own wording.
        const ZENTREL_PROGRAM_RUN converted = tool("zentrel_cpf", {"-c", row.setup});
        EXPECT_NE(converted.status, 0);
        EXPECT_NE(converted.err.find(row.converter), std::string::npos) << converted.err;
        // The rows name out.rbf, out.pof or the setup itself as output, so both older files and
        // the setup are compared after every row, whichever it names.
        EXPECT_EQ(file_text(m_dir / "out.rbf"), "older");
        EXPECT_EQ(file_text(m_dir / "out.pof"), "older");
        EXPECT_EQ(file_text(row.setup), before);
    }
}

}  // namespace
