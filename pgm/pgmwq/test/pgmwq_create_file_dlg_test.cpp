// The create-file dialog offscreen, with a chain file in a folder of the
// test's own: the name and type it opens with, the type's controls and
// extension, each refusal of the chosen name, hidden types, and the TCK
// frequency text it stores for the next process.
#include "pgmwq_create_file_dlg.h"

#include "guisettings.h"
#include "helpviewer.h"
#include "pgmio_ccf.h"
#include "pgmio_jam.h"
#include "progdata.h"

#include <appframe.h>
#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test gets a fresh folder, removed with the fixture. No test writes board.cdf: its path
// alone gives the dialog a folder and the base name "board".
class PgmwqCreateFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body. An invalid QTemporaryDir has an empty path, so
        // the names built from it would point at the root folder.
        ASSERT_TRUE(m_folder.isValid());
        m_dir = m_folder.path().toStdString();
        m_chain = m_dir + "/board.cdf";
        m_options.m_frequency = "6 MHz";
    }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // call returns. An existing file is truncated.
    void touch(const std::string& path) { std::ofstream(path) << "old"; }
    // Types the name, presses OK and says whether the dialog accepted.
    static bool ok_with(PGMWQ_CREATE_FILE_DLG& dialog, const QString& name)
    {
        dialog.m_file_name_edit->setText(name);
        // click() runs the OK handler before it returns, so the result can be read at once. An
        // accepted dialog keeps its result, so call this again on the same dialog only after
        // refusals; otherwise a later refusal would still read as accepted.
        dialog.m_ok_button->click();
        return dialog.result() == QDialog::Accepted;
    }
    // Enabled states in a fixed order: Program, Verify, blank check, TCK frequency, voltage.
    // ALL_ON and ALL_OFF hold five values to match, and a vector comparison also fails on a
    // different length, so a control added here needs both constants changed.
    static std::vector<bool> svf_controls(const PGMWQ_CREATE_FILE_DLG& dialog)
    {
        return {dialog.m_program_button->isEnabled(), dialog.m_verify_button->isEnabled(),
                dialog.m_blank_check_box->isEnabled(), dialog.m_tck_frequency_edit->isEnabled(),
                dialog.m_voltage_box->isEnabled()};
    }

    QTemporaryDir m_folder;
    std::string m_dir;
    std::string m_chain;
    PGMIO_FILE_OPTIONS m_options;
};

const std::vector<bool> ALL_ON(5, true);
const std::vector<bool> ALL_OFF(5, false);

TEST_F(PgmwqCreateFile, OpensWithTheChainNameAsJamAndTheTypeSetsExtensionAndControls)
{
    PGMWQ_CREATE_FILE_DLG dialog(FIO_PATH(m_chain), &m_options, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Create JAM, JBC, SVF or ISC file");
    EXPECT_EQ(dialog.m_file_name_edit->text(), "board.jam");
    EXPECT_EQ(dialog.m_type_box->currentText(), "JEDEC STAPL Format (.jam)");
    EXPECT_EQ(dialog.m_type_box->count(), 4);
    EXPECT_EQ(dialog.m_voltage_box->currentText(), "3.3 volts");
    EXPECT_EQ(dialog.m_tck_frequency_edit->text(), "6 MHz");
    EXPECT_TRUE(dialog.m_program_button->isChecked());
    EXPECT_TRUE(dialog.m_verify_option_box->isChecked());
    EXPECT_FALSE(dialog.m_verify_option_box->isEnabled());
    EXPECT_EQ(svf_controls(dialog), ALL_OFF);
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());

    // The name is carried from step to step: board.jam, board.svf, board.jbc, board.isc,
    // board.svf. SVF comes twice to show the controls coming back on after being off, and it comes
    // last because the clicks below need them enabled.
    const std::tuple<int, const char*, std::vector<bool>> types[] = {
        {2, "board.svf", ALL_ON}, {0, "board.jbc", ALL_OFF}, {3, "board.isc", ALL_OFF}, {2, "board.svf", ALL_ON}};
    for (const auto& [type, name, controls] : types)
    {
        dialog.m_type_box->setCurrentIndex(type);
        EXPECT_EQ(dialog.m_file_name_edit->text(), name);
        EXPECT_EQ(svf_controls(dialog), controls) << type;
        // With all four types listed, the row in the box equals the type's number.
        EXPECT_EQ(dialog.m_file_type, type);
    }
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "svf").isEmpty());
    // A disabled button ignores click(), so this and the next click depend on the loop having
    // ended on SVF.
    dialog.m_verify_button->click();
    dialog.m_blank_check_box->click();
    dialog.m_voltage_box->setCurrentIndex(1);
    EXPECT_EQ(dialog.m_verify_operation, 1);
    EXPECT_TRUE(dialog.m_blank_check);
    EXPECT_EQ(dialog.m_supply_voltage, 1);

    // A typed ".txt" becomes the type's extension; a bare name stays in the
    // chain file's folder.
    EXPECT_TRUE(ok_with(dialog, "out.txt"));
    EXPECT_EQ(std::string(dialog.m_file_path), m_dir + "/out.svf");

    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers the key straight to the dialog, whatever has the focus, and returns once
    // it is handled, so the topic can be checked on the next line.
    QCoreApplication::sendEvent(&dialog, &f1);
    EXPECT_EQ(hlpq_test_get_shown_topics().back(), "Create JAM, SVF or ISC file");
}

TEST_F(PgmwqCreateFile, ChosenNamesAreCheckedBeforeOk)
{
    std::filesystem::create_directory(m_dir + "/sub");
    // A folder bearing an output file's name: "folder.isc" below becomes folder.jam and so meets
    // it.
    std::filesystem::create_directory(m_dir + "/folder.jam");
    touch(m_dir + "/old.jam");
    touch(m_dir + "/locked.jam");
    // permissions() replaces the whole mode by default, leaving the owner's read bit alone.
    std::filesystem::permissions(m_dir + "/locked.jam", std::filesystem::perms::owner_read);
    // A pipe would hold the window until someone reads it.
    ASSERT_EQ(mkfifo((m_dir + "/pipe.jam").c_str(), 0600), 0);
    const std::string sub = m_dir + "/sub/x.jam";
    struct CASE
    {
        std::string typed;
        int answer;  // of the overwrite question; 0: none asked
        bool accepted;
        // The full list in order, so an empty one requires that the dialog said nothing.
        std::vector<std::string> messages;
    };
    // The refusals start with all four format names, whichever type is chosen. The trailing blank
    // lets the path follow directly.
    const std::string stapl = "JEDEC STAPL Format File, Jam STAPL Byte Code 2.0 File, Serial Vector Format File, or "
                              "In System Configuration File ";
    // The dialogs open on JAM, so "locked.jbc" is checked as locked.jam. That file also exists,
    // yet the read-only message is the sole one expected: that check comes before the overwrite
    // question. For "old", 7 means no and 6 yes; accepting writes nothing, so the order of those
    // two doesn't matter.
    const CASE cases[] = {
        {sub, 0, true, {}},
        {m_dir + "/missing/x.jam", 0, false, {stapl + m_dir + "/missing/x.jam does not contain valid path name"}},
        {"locked.jbc", 0, false, {stapl + m_dir + "/locked.jam is read-only. Select another file name."}},
        {"old", 7, false, {stapl + m_dir + "/old.jam already exists. Do you want to overwrite file?"}},
        {"old", 6, true, {stapl + m_dir + "/old.jam already exists. Do you want to overwrite file?"}},
        {".jam", 0, false, {stapl + m_dir + "/.jam does not contain valid path name"}},
        {"folder.isc", 0, false, {stapl + m_dir + "/folder.jam does not contain valid path name"}},
        {"pipe", 0, false, {stapl + m_dir + "/pipe.jam does not contain valid path name"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // A new dialog for each case, so that no earlier result or name carries over.
        PGMWQ_CREATE_FILE_DLG dialog(FIO_PATH(m_chain), &m_options, nullptr);
        MSG_CAPTURE capture;
        if (c.answer != 0)
            capture.push_answer(c.answer);
        EXPECT_EQ(ok_with(dialog, QString::fromStdString(c.typed)), c.accepted);
        std::vector<std::string> texts;
        for (const MSG_CAPTURED& message : capture.messages())
            texts.push_back(message.text);
        EXPECT_EQ(texts, c.messages);
        // A refused name stays as typed.
        EXPECT_EQ(dialog.m_file_name_edit->text().toStdString(), c.typed);
    }
    std::vector<unsigned> ids;
    {
        PGMWQ_CREATE_FILE_DLG dialog(FIO_PATH(m_chain), &m_options, nullptr);
        MSG_CAPTURE capture;
        // One dialog can serve all three names because each is refused. "locked" asks nothing, so
        // the 7 is queued after it, just before "old" needs it.
        ok_with(dialog, "locked");
        capture.push_answer(7);
        ok_with(dialog, "old");
        ok_with(dialog, QString::fromStdString(m_dir + "/nowhere/x"));
        for (const MSG_CAPTURED& message : capture.messages())
            ids.push_back(message.id);
    }
    EXPECT_EQ(ids, (std::vector<unsigned>{212012, 212011, 212013}));
    // A folder typed before the name is one in the dialog's folder, never
    // in whatever folder the program was started from.
    PGMWQ_CREATE_FILE_DLG dialog(FIO_PATH(m_chain), &m_options, nullptr);
    // The expected path has no ".." left: the typed folders are resolved against the dialog's
    // folder, and the type's extension is added.
    EXPECT_TRUE(ok_with(dialog, "sub/../sub/y"));
    EXPECT_EQ(dialog.m_file_path.fullpath(), m_dir + "/sub/y.jam");
}

TEST_F(PgmwqCreateFile, HiddenTypesLeaveTwo)
{
    PGMWQ_CREATE_FILE_DLG dialog(FIO_PATH(m_chain), &m_options, nullptr);
    dialog.set_ignore_convert_type(PGMWQ_CREATE_FILE_DLG::CONVERT_ISC);
    dialog.set_ignore_convert_type(PGMWQ_CREATE_FILE_DLG::CONVERT_SVF);
    // Both types are hidden before the list is refreshed. They are the last two of the four, so
    // .jbc and .jam keep rows 0 and 1.
    dialog.update_convert_file_type();
    ASSERT_EQ(dialog.m_type_box->count(), 2);
    EXPECT_EQ(dialog.m_type_box->itemText(0), "Jam STAPL Byte Code 2.0 (.jbc)");
    EXPECT_EQ(dialog.m_type_box->itemText(1), "JEDEC STAPL Format (.jam)");
    dialog.m_type_box->setCurrentIndex(0);
    EXPECT_EQ(dialog.m_file_name_edit->text(), "board.jbc");
    EXPECT_EQ(svf_controls(dialog), ALL_OFF);
}

TEST_F(PgmwqCreateFile, BrowseTakesTheChosenFileWithTheTypesExtension)
{
    PGMWQ_CREATE_FILE_DLG dialog(FIO_PATH(m_chain), &m_options, nullptr);
    // The handler has to be in place before the click, which doesn't return until the chooser
    // closes. A failed ASSERT inside it leaves the lambda, not the test.
    vfcq_test_on_next_modal([this](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowTitle(), "Select Output File");
        EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(chooser->directory().absolutePath().toStdString(), m_dir);
        chooser->findChild<QLineEdit*>()->setText("chosen.isc");
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(chooser, "accept");
    });
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    dialog.m_browse_button->click();
    // Browse puts the full path in the field, where the dialog opened with a bare name, and ".isc"
    // gives way to the current type's ".jam".
    EXPECT_EQ(dialog.m_file_name_edit->text().toStdString(), m_dir + "/chosen.jam");

    // Cancelled: nothing changes.
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    dialog.m_browse_button->click();
    EXPECT_EQ(dialog.m_file_name_edit->text().toStdString(), m_dir + "/chosen.jam");
}

// What the window does after OK: the chain's file of the chosen type at the
// chosen path, which the STAPL reader takes back as the chain's program.
TEST_F(PgmwqCreateFile, TheChosenFileIsOneTheReaderTakes)
{
    const std::string sof = m_dir + "/design.sof";
    ASSERT_EQ(std::system((std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device ZT1A --seed 4 -o " + sof +
                           " >/dev/null")
                              .c_str()),
              0);
    PGM_CHAIN_ELEMENT element;
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &sof, false, PGMIO_PS_X1, false, false));
    // The converter refuses a chain in which no device has an operation ticked.
    element.set_operation_mask(PGM_OP_PROGRAM);

    PGMWQ_CREATE_FILE_DLG dialog(FIO_PATH(m_chain), &m_options, nullptr);
    ASSERT_TRUE(ok_with(dialog, "chain.txt"));
    ASSERT_EQ(dialog.m_file_type, PGMWQ_CREATE_FILE_DLG::CONVERT_JAM);
    // The chain holds plain pointers, so the element must outlive the write.
    const std::vector<PGM_CHAIN_ELEMENT*> chain = {&element};
    ASSERT_TRUE(PGMIO_JAM().create_output_file(&chain, dialog.m_file_path, false));

    PGM_CHAIN_ELEMENT program;
    const std::string written = dialog.m_file_path;
    EXPECT_EQ(written, m_dir + "/chain.jam");
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&program, true, &written, false, PGMIO_PS_X1, false, true));
    // Stops here on null, because the next checks dereference the bitfield.
    ASSERT_NE(program.get_bitfield(), nullptr);
    EXPECT_EQ(program.get_bitfield()->get_file_kind(), PGMIO_FILE_STAPL);
    EXPECT_GT(program.get_bitfield()->get_byte_size(), 0u);
}

// The TCK text typed goes to the programmer window's sub-key, where another
// program (Python's configparser) reads it.
TEST_F(PgmwqCreateFile, OkStoresTheTckTextForTheNextProcess)
{
    PGMWQ_CREATE_FILE_DLG dialog(FIO_PATH(m_chain), &m_options, nullptr);
    // SVF enables the TCK field; a disabled one would ignore the typed keys.
    dialog.m_type_box->setCurrentIndex(2);
    // The field opens with "6 MHz", which would otherwise stay beside the typed text.
    dialog.m_tck_frequency_edit->clear();
    QTest::keyClicks(dialog.m_tck_frequency_edit, "12.5 MHz");
    ASSERT_TRUE(ok_with(dialog, "board"));
    EXPECT_EQ(dialog.m_tck_frequency, "12.5 MHz");

    // configparser lowers the case of keys unless optionxform is replaced, so this demands the
    // exact spelling. read() passes over a missing file in silence, but the lookup then raises
    // KeyError and the exit code is not 0.
    const char* script =
        "import configparser, sys\n"
        "p = configparser.ConfigParser(interpolation=None)\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1])\n"
        "print(p['30']['PGMWQ_TCK_FREQ'])\n";
    QProcess python;
    // The dialog is still alive here, so the value must already be on disk and not merely held in
    // this process.
    python.start(QString("/usr/bin/python3"),
                 {"-c", script, QString::fromStdString(cfgq_get_gui_ini_file_path())});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0);
    // trimmed() drops the newline that print adds.
    EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(), "12.5 MHz");
}

}  // namespace
