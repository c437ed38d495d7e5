// The converter window's output section: the output file name as typed,
// left and browsed, the extra files the check boxes name, and the options
// dialogs by mode and type (the boot-page dialog, the device-option module's
// dialogs, the hexadecimal options in both variants), each answered in test
// mode with a screenshot; and the HEX data dialog on its own.
#include "cpfq_frame_wnd.h"

#include "cpfq_as_boot_info_dlg.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_test_support.h"
#include "zentrel_program_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <fstream>

// Works the converter window through its own widgets and slots, then reads the results back from
// the window's fields, the check box captions and the captured messages. Dialogs open while a
// button's click runs, so a test first registers a callback that checks and answers the dialog,
// then clicks, and looks at the window after the click has returned. Two tests skip the buttons
// and call the window's functions that fill a conversion setup; others build a dialog on their
// own. The fixture opens a window for each test and undoes settings that outlive it, such as the
// option module's name.
extern "C" void fileconvert_gui_test_set_option_dialog_module(const char* name);

namespace {

using FRAME = CPFQ_FRAME_WND;

class CpfqOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        // The device set is in place before the window opens, so whatever the window reads from it
        // while opening comes from the test's devices.
        cpfq_test_install_default_devices();
        m_folder = zentrel_test_folder("cpfq_");
        m_frame = cpfq_test_open();
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_frame
        // without checking it again. TearDown still runs.
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        // The module name and the project directory live outside the fixture. Without these two
        // calls, a test that changed them would pass its values on to the next test in the same
        // process.
        fileconvert_gui_test_set_option_dialog_module(nullptr);
        zui_get_app()->get_prj_ui_mgr()->set_project_directory(QString());
        zui_test_reset();
        cpfq_test_clear_devices();
        std::filesystem::remove_all(m_folder);
    }
    QStringList box_texts() const
    {
        // The order is fixed: memory map, CvP, auto RPD, fault injection. Tests compare whole
        // lists against it and take entry 0 as the memory map caption.
        return {m_frame->m_memory_map_check->text(), m_frame->m_cvp_check->text(), m_frame->m_auto_rpd_check->text(),
                m_frame->m_fif_check->text()};
    }
    std::filesystem::path m_folder;
    // Not owned here: the fixture takes the pointer from cpfq_test_open and does not delete it.
    CPFQ_FRAME_WND* m_frame = nullptr;
};

// Tells two moments apart: typing changes the captions at once, while m_output_file changes when
// the edit reports that editing has finished.
TEST_F(CpfqOutput, TheNameTakesTheTypesExtensionWhenTheEditIsLeft)
{
    // Kept so that the check after the typing can show that the output path has not moved yet.
    const std::string before = m_frame->m_output_file.fullpath();
    // Key clicks add to the text already in the edit, so the opening name has to go first.
    m_frame->m_filename_edit->clear();
    QTest::keyClicks(m_frame->m_filename_edit, (m_folder / "top.txt").string().c_str());
    // Each keystroke renames the extra files; the output waits for the edit to be left.
    EXPECT_EQ(box_texts(), QStringList({"Create Memory Map File (Generate top.map)",
                                        "Create CvP files (Generate top.periph.pof and top.core.rbf)",
                                        "Create config data RPD (Generate top_auto.rpd)",
                                        "Create Fault Injection File (Generate top.fif)"}));
    EXPECT_EQ(m_frame->m_output_file.fullpath(), before);
    // Emitted by hand because neither typed characters nor setText raise editingFinished; it
    // stands for the user leaving the edit. The extension .txt then gives way to that of the
    // current type, so top.txt becomes top.pof in both the path and the edit.
    emit m_frame->m_filename_edit->editingFinished();
    EXPECT_EQ(m_frame->m_output_file.fullpath(), (m_folder / "top.pof").string());
    EXPECT_EQ(m_frame->m_filename_edit->text().toStdString(), (m_folder / "top.pof").string());

    // A path that ends in a slash names a folder and no file. The window fills in output_file and
    // the type's extension, and the captions follow the new name.
    m_frame->m_filename_edit->setText(QString::fromStdString(m_folder.string() + "/"));
    emit m_frame->m_filename_edit->editingFinished();
    EXPECT_EQ(m_frame->m_output_file.fullpath(), (m_folder / "output_file.pof").string());
    EXPECT_EQ(box_texts()[0], "Create Memory Map File (Generate output_file.map)");

    // Under the UI working folder the output is kept relative to it.
    zui_get_app()->get_prj_ui_mgr()->set_project_directory(QString::fromStdString(m_folder.string()));
    // The name has no extension, so .pof is added. The folder sub is not created here, so the name
    // is accepted without it.
    m_frame->m_filename_edit->setText(QString::fromStdString((m_folder / "sub" / "image").string()));
    emit m_frame->m_filename_edit->editingFinished();
    // The string conversion gives the path as it is kept, unlike fullpath() used above. With the
    // project directory at m_folder, m_folder/sub/image is kept as sub/image.pof.
    EXPECT_EQ(std::string(m_frame->m_output_file), "sub/image.pof");

    // An '&' of the name is shown as it is, not taken as a box's shortcut.
    m_frame->m_filename_edit->setText("R&D.txt");
    // A single & in a caption would make the next letter a shortcut: R&D would give Alt+D and lose
    // the sign on screen. An empty mnemonic shows that the name's & was doubled.
    for (const QCheckBox* box : {m_frame->m_memory_map_check, m_frame->m_cvp_check, m_frame->m_auto_rpd_check,
                                 m_frame->m_fif_check})
        EXPECT_TRUE(QKeySequence::mnemonic(box->text()).isEmpty()) << box->text().toStdString();
    // The doubled signs are folded back to one, so that the expected captions can be written as
    // the user reads them.
    EXPECT_EQ(box_texts().replaceInStrings("&&", "&"),
              QStringList({"Create Memory Map File (Generate R&D.map)",
                           "Create CvP files (Generate R&D.periph.pof and R&D.core.rbf)",
                           "Create config data RPD (Generate R&D_auto.rpd)",
                           "Create Fault Injection File (Generate R&D.fif)"}));
}

TEST_F(CpfqOutput, BrowseOffersTheTypesFilterAndGivesItsExtension)
{
    cpfq_test_choose(m_frame->m_pft_combo, "Tabular Text File (.ttf)");
    // Chosen without an extension, so that the .ttf found later can have come from the selected
    // type alone.
    const std::string chosen = (m_folder / "table").string();
    // The callback sees the dialog before the file is picked, so it can check title, filter and
    // labels as the user would first meet them.
    cpfq_test_choose_file(chosen, [](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select Output File");
        EXPECT_EQ(dialog->nameFilters(), QStringList({"TTF Files (*.ttf)"}));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), "Save in:");
        EXPECT_EQ(dialog->labelText(QFileDialog::FileType), "Save as type:");
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "output_dialog").isEmpty());
    });
    m_frame->m_browse_button->click();
    // The browsed name takes effect at once: path, edit and caption are all new without
    // editingFinished being emitted here.
    EXPECT_EQ(m_frame->m_output_file.fullpath(), chosen + ".ttf");
    EXPECT_EQ(m_frame->m_filename_edit->text().toStdString(), chosen + ".ttf");
    EXPECT_EQ(m_frame->m_fif_check->text(), "Create Fault Injection File (Generate table.fif)");

    // A cancelled dialog changes nothing.
    cpfq_test_answer_next([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    m_frame->m_browse_button->click();
    // The path still has the value of the first round, so a cancelled dialog neither clears it nor
    // adds the extension a second time.
    EXPECT_EQ(m_frame->m_output_file.fullpath(), chosen + ".ttf");
}

// ------------------------------------------------------------ options

TEST_F(CpfqOutput, ActiveSerialOptionsChooseTheBootPageAndTheRpdByteOrder)
{
    cpfq_test_choose(m_frame->m_mode_combo, "Active Serial");
    m_frame->m_boot_pages = QStringList{"Page_0", "Page_1"};  // as the tree check leaves them
    m_frame->m_boot_page_name = "Page_0";
    cpfq_test_answer_next([](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_AS_BOOT_INFO_DLG*>(widget);
        // A fatal assertion leaves this callback and not the test, and the callback has to return
        // void for it to compile. It also guards the member accesses below against a dialog of
        // another class.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Options");
        // The combo lists the pages in reverse of m_boot_pages. The current page Page_0 therefore
        // sits at index 1, and index 0, picked below, is Page_1.
        EXPECT_EQ(cpfq_test_items(dialog->m_boot_page_combo), QStringList({"Page_1", "Page_0"}));
        EXPECT_EQ(dialog->m_boot_page_combo->currentIndex(), 1);
        EXPECT_TRUE(dialog->m_little_endian_radio->isChecked());
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "boot_info").isEmpty());
        dialog->m_boot_page_combo->setCurrentIndex(0);
        dialog->m_big_endian_radio->click();
        dialog->m_ok_button->click();
    });
    m_frame->m_options_button->click();
    // OK carries both choices back: the page by its name, not its combo index, and the byte order
    // as a flag that is false for big endian.
    EXPECT_EQ(m_frame->m_boot_page_name, "Page_1");
    EXPECT_FALSE(m_frame->m_rpd_little_endian);

    // Cancelled: nothing changes.
    cpfq_test_answer_next([](QWidget* widget) { qobject_cast<CPFQ_AS_BOOT_INFO_DLG*>(widget)->m_cancel_button->click(); });
    m_frame->m_options_button->click();
    // The accepted round left the flag false, so a cancel that fell back to the opening
    // little-endian state would show up here.
    EXPECT_FALSE(m_frame->m_rpd_little_endian);
}

TEST_F(CpfqOutput, TheBootInfoDialogWithoutPagesOffersTheByteOrderOnly)
{
    // The arguments are the page list, the current page, the little-endian flag and the parent.
    // False for the third is what makes the big-endian radio the checked one below.
    CPFQ_AS_BOOT_INFO_DLG dialog({}, "", false, nullptr);
    // The dialog is not shown in this test, so isVisible would be false for any child. isVisibleTo
    // asks whether the group would appear if the dialog were shown.
    EXPECT_FALSE(dialog.m_boot_group->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.m_boot_group->isEnabled());
    EXPECT_EQ(dialog.m_boot_page_combo->count(), 0);
    EXPECT_TRUE(dialog.m_big_endian_radio->isChecked());
    EXPECT_FALSE(dialog.m_little_endian_radio->isChecked());
    // A page that differs only in case is a broken caller guarantee.
    MSG_CAPTURE capture;
    // The lookup is case-sensitive: page_0 is not found among the pages, the index is -1, and
    // since there are pages the constructor's check fails. The guarded run reports that by
    // returning false.
    EXPECT_FALSE(msg_run_guarded([] { CPFQ_AS_BOOT_INFO_DLG(QStringList{"Page_0"}, "page_0", true, nullptr); }));
    // The count is a fatal check because the next line reads the first entry, which an empty list
    // does not have.
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "!(is_boot_info && index == -1)");
}

// Runs one window through three types in turn. Each round sets the user code, lets the dialog show
// it, types a new one and accepts, then reads the record back.
TEST_F(CpfqOutput, ConfigurationDeviceOptionsGoThroughTheOptionModule)
{
    struct CASE
    {
        const char* type;
        std::string user_code;    // in the window's record before
        std::string shown;        // what the dialog shows
        // The value expected in m_use_checksum_as_usercode after OK: false for the plain type,
        // true for the remote and local update types.
        bool leading_flags;
    } cases[] = {
        {"Programmer Object File (.pof)", "", "FFFFFFFF", false},
        {"Programmer Object File for Remote Update (.pof)", "", "", true},
        {"Programmer Object File for Local Update (.pof)", "12AB", "12AB", true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The choice is made only when the type is not already the current one, which the first
        // row's may be.
        if (m_frame->m_pft_combo->currentText() != c.type)
            cpfq_test_choose(m_frame->m_pft_combo, c.type);
        // Enabled by hand, so that the click reaches the slot whatever state the chosen type left
        // the button in.
        m_frame->m_options_button->setEnabled(true);
        // Set after the type is chosen, so that nothing done on a change of type can replace the
        // row's value. An empty code shows as FFFFFFFF for the plain type but stays empty for
        // remote update.
        m_frame->m_cdo_info.m_user_code = c.user_code;
        QString shown;
        // shown is captured by reference. That holds because the callback runs during the click
        // below, while the variable is still in scope.
        cpfq_test_answer_next([&shown](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Configuration Device Options");
            // The edit is found by its object name, as the test has no class of this dialog to
            // cast to.
            auto* edit = dialog->findChild<QLineEdit*>("user_code");
            ASSERT_NE(edit, nullptr);
            shown = edit->text();
            EXPECT_FALSE(vfcq_test_screenshot(dialog, "cdo").isEmpty());
            // Typed in lower case on purpose: the record is expected to hold C0DE, so the code is
            // put into upper case on its way there.
            edit->setText("c0de");
            qobject_cast<QDialog*>(dialog)->accept();
        });
        m_frame->m_options_button->click();
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(m_frame->m_cdo_info.m_user_code, "C0DE");
        EXPECT_EQ(m_frame->m_cdo_info.m_use_checksum_as_usercode, c.leading_flags);
        EXPECT_EQ(m_frame->m_cdo_info.m_device, 809u);
    }
    // Cancelled: the dialog leaves the record as the window set it up.
    cpfq_test_choose(m_frame->m_pft_combo, "Programmer Object File (.pof)");
    // An empty code makes the window's own preparation visible. The record holds FFFFFFFF
    // afterwards although the dialog was rejected, so the default is written independently of OK.
    m_frame->m_cdo_info.m_user_code = "";
    cpfq_test_answer_next([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    m_frame->m_options_button->click();
    EXPECT_EQ(m_frame->m_cdo_info.m_user_code, "FFFFFFFF");
}

TEST_F(CpfqOutput, InternalConfigurationOptionsEditTheRecordAndTakeItsByteOrder)
{
    cpfq_test_choose(m_frame->m_mode_combo, "Internal Configuration");
    // This mode has a dialog of its own. The name is set so that the last check can show that its
    // OK leaves the boot page alone.
    m_frame->m_boot_page_name = "Page_0";
    cpfq_test_answer_next([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Device Options");
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "device_options").isEmpty());
        // The buttons are found by caption, with the & of their shortcut. A changed caption would
        // simply find nothing to click, and the checks after the dialog would then have to catch
        // it.
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
            if (radio->text() == "&Big endian")
                radio->click();
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->text() == "&Verify protect")
                box->click();
        // Accepted through QDialog itself, without looking for an OK button among the dialog's
        // children.
        qobject_cast<QDialog*>(dialog)->accept();
    });
    m_frame->m_options_button->click();
    // The click toggles the box, so true also relies on the box having started unchecked. The
    // neighbouring m_reserved_flag has to stay false.
    EXPECT_TRUE(m_frame->m_int_conf_options.m_verify_protect);
    EXPECT_FALSE(m_frame->m_int_conf_options.m_reserved_flag);
    // The byte order chosen in the dialog reaches the window's own RPD flag, the same one the
    // boot-page dialog sets.
    EXPECT_FALSE(m_frame->m_rpd_little_endian);
    EXPECT_EQ(m_frame->m_boot_page_name, "Page_0");
}

TEST_F(CpfqOutput, AMissingOptionModuleIsAnInternalErrorThatChangesNothing)
{
    // A name no module is expected to have, so that loading it fails. TearDown takes the name
    // back.
    fileconvert_gui_test_set_option_dialog_module("devoption_nowhere.dll");
    // The same type is tried with and without Internal Configuration, because the two settings
    // lead to different dialogs of the module.
    const struct
    {
        const char* type;
        const char* mode;
    } cases[] = {
        {"Programmer Object File (.pof)", nullptr},
        {"Programmer Object File (.pof)", "Internal Configuration"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode ? c.mode : c.type);
        // The type goes first and the mode second, so the mode is picked from what the chosen type
        // offers.
        cpfq_test_choose(m_frame->m_pft_combo, c.type);
        if (c.mode)
            cpfq_test_choose(m_frame->m_mode_combo, c.mode);
        m_frame->m_options_button->setEnabled(true);
        // A copy and not a reference, since it is compared with the window's record after the
        // click.
        const DSET_QNBY_DEV_OPTIONS_INFO options = m_frame->m_int_conf_options;
        // The code must not be empty here: an empty one can be replaced by FFFFFFFF before any
        // dialog opens, and then an unchanged record could not be told from a changed one.
        m_frame->m_cdo_info.m_user_code = "12AB";
        // The boxes add up over the rounds, so each round compares with the number before its own
        // click. The capture below is made anew in each round and needs no such start value.
        const size_t boxes = zui_get_internal_error_boxes().size();
        MSG_CAPTURE capture;
        m_frame->m_options_button->click();
        EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
        const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(reports.size(), 1u);
        // Only the module's stem is looked for, which leaves the rest of the message free to
        // change.
        EXPECT_NE(reports[0].text.find("devoption_nowhere"), std::string::npos) << reports[0].text;
        EXPECT_EQ(m_frame->m_cdo_info.m_user_code, "12AB");
        EXPECT_TRUE(m_frame->m_int_conf_options == options);
        // One open frame window means that the error ended the command and not the window.
        EXPECT_EQ(zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list().size(), 1);
    }
}

TEST_F(CpfqOutput, HexadecimalOptionsShowTheStartAndTheCountDirection)
{
    cpfq_test_choose(m_frame->m_pft_combo, "Hexadecimal (Orbisk-Format) Output File for SRAM (.hexout)");
    // The start address appears in the dialog in hexadecimal without a prefix, so 0x10000 reads
    // 10000.
    m_frame->m_option_reg_address = 0x10000;
    // The count direction is also the radio's id in m_count_buttons: 1 counts down and 0 counts
    // up, as the checks before and after the dialog show.
    m_frame->m_hex_count_down = 1;
    cpfq_test_answer_next([](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_HEXOUT_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Hexadecimal File Options");
        EXPECT_EQ(dialog->m_address_edit->get_hex_string(), "10000");
        EXPECT_EQ(dialog->m_count_buttons->checkedId(), 1);
        EXPECT_FALSE(dialog->m_compression_check->isVisibleTo(dialog));
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "hexout").isEmpty());
        // The text is read as hexadecimal: 2000 comes back as 0x2000, which is 8192 in decimal.
        dialog->m_address_edit->setText("2000");
        dialog->m_up_radio->click();
        dialog->m_button_box->button(QDialogButtonBox::Ok)->click();
    });
    m_frame->m_options_button->click();
    EXPECT_EQ(m_frame->m_option_reg_address, 0x2000u);
    EXPECT_EQ(m_frame->m_hex_count_down, 0);
}

TEST_F(CpfqOutput, TheOptionBitVariantRefusesAddressesTheNandFlashCannotTake)
{
    // The reserved block runs up to the flash size: 0x7D60000 + 0x2A0000 = 0x8000000. No address
    // above it is left that would still be inside the flash.
    const unsigned size = 0x8000000, start = 0x7D60000, end = start + 0x2A0000;  // the block ends at the size
    // The rows lie at the limits. The size itself is the first address outside the flash. The
    // option bits act as a range of 130 bytes: from start - 129 the last byte falls on start and
    // overlaps, while from start - 130 it ends at start - 1 and passes.
    const struct
    {
        unsigned address;
        std::vector<std::string> shown;
    } cases[] = {
        {size, {"Option bit address 8000000 is not a valid block address."}},
        {start - 129, {"Option bit address range cannot overlap with NAND flash reserved block address range."}},
        {start + 0x100, {"Option bit address range cannot overlap with NAND flash reserved block address range."}},
        {start - 130, {}},
    };
    for (const auto& c : cases)
    {
        // A new dialog for each row, so that neither the result code nor the text of an earlier
        // row is carried over.
        CPFQ_HEXOUT_DLG dialog(nullptr);
        dialog.m_title = "Options";
        dialog.m_is_nand = true;
        dialog.m_flash_size = size;
        dialog.m_nrb_start = start;
        dialog.m_nrb_end = end;
        dialog.m_enhanced_compression = true;
        // Has to follow the assignments above, since it brings the fields to the widgets. The
        // title, the compression box and the label checked next all depend on it.
        dialog.common_init();
        EXPECT_EQ(dialog.windowTitle(), "Options");
        EXPECT_TRUE(dialog.m_compression_check->isChecked());
        // In this variant the count direction is hidden and the compression box is in use, the
        // reverse of the plain hexadecimal dialog.
        EXPECT_FALSE(dialog.m_count_group->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.m_address_label->text(), "&Option bit address (32-bit hexadecimal):");
        // Written in base 16 without a prefix, the form the edit expects.
        dialog.m_address_edit->setText(QString::number(c.address, 16));
        if (c.shown.empty())
        {
            // Only the accepted row is shown and photographed. The refused rows are answered
            // without the dialog ever being on screen.
            dialog.show();
            EXPECT_FALSE(vfcq_test_screenshot(&dialog, "hexout_options").isEmpty());
        }
        // Installed just before OK is clicked, so the comparison sees what the click says and
        // nothing from the set-up.
        MSG_CAPTURE capture;
        dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), c.shown) << std::hex << c.address;
        // A refusal must leave the dialog unaccepted. A QDialog's result starts as Rejected, so
        // the comparison also holds for a dialog that has not been closed.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.shown.empty()) << std::hex << c.address;
    }
    // Clearing the edit disables OK; a digit enables it again.
    CPFQ_HEXOUT_DLG dialog(nullptr);
    // Selecting the whole text first lets one Backspace empty the edit through real key input, so
    // the edit's own change handling decides the state of OK.
    dialog.m_address_edit->selectAll();
    QTest::keyClick(dialog.m_address_edit, Qt::Key_Backspace);
    EXPECT_FALSE(dialog.m_button_box->button(QDialogButtonBox::Ok)->isEnabled());
    QTest::keyClicks(dialog.m_address_edit, "7");
    EXPECT_TRUE(dialog.m_button_box->button(QDialogButtonBox::Ok)->isEnabled());
}

// Feeds one window a series of setups. The third row expects the defaults again right after the
// second has changed nearly everything, so update_options has to write every value and not just
// those that are switched on.
TEST_F(CpfqOutput, TheOptionsOfASetupCopyIntoTheWindow)
{
    struct OPTION
    {
        unsigned number;
        bool on;
        // Carries a value where an option has one: the user code for option 10, and for option 29
        // the clock, where 1 gives 33 MHz, 2 gives 50 MHz and 3 gives 66 MHz. It has no effect
        // when the option is off, as the third row shows.
        unsigned count = 1;
    };
    const struct
    {
        std::vector<OPTION> numbered;
        bool count_up;
        bool low_voltage, compression, no_pull_ups;
        const char* user_code;
        const char* clock;
        const char* source;
        // Set for the row whose clock value 4 has no frequency. The window then falls back to 10
        // MHz and says so in a debug message.
        bool unknown_clock;
        double divider = 1.0;
        // The divider is kept as text with one decimal, rounded: 2.5 stays 2.5, and 12.96 becomes
        // 13.0.
        const char* divider_text = "1.0";
        bool auto_inc = false, checksum = false;
    } cases[] = {
        {{}, true, false, false, true, "0", "10 MHz", "Internal", false},
        {{{15, true}, {28, true}, {2, true}, {29, true}, {6, true}, {10, true, 0xABCDEF12}},
         false, true, true, false, "ABCDEF12", "33 MHz", "External", false, 2.5, "2.5", true, true},
        {{{2, false}, {29, false, 3}, {6, false}, {10, false, 0x55}}, true, false, false, true, "0", "10 MHz",
         "Internal", false},
        {{{29, true, 2}, {10, true, 0xff}}, true, false, false, true, "FF", "50 MHz", "Internal", false, 12.96, "13.0",
         false, true},
        {{{29, true, 3}}, true, false, false, true, "0", "66 MHz", "Internal", false},
        {{{29, true, 4}}, true, false, false, true, "0", "10 MHz", "Internal", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.user_code + std::string(" ") + c.clock);
        PGMIO_FILE_OPTIONS options;
        options.m_hexout_start_address = 0x4000;
        options.m_hexout_count_up = c.count_up;
        options.m_freq_divider = c.divider;
        options.m_auto_inc_user_code = c.auto_inc;
        options.m_use_checksum_as_user_code = c.checksum;
        // The numbers are cast to the enumeration one by one and added in the row's order, so the
        // result must not depend on them being sorted.
        for (const OPTION& option : c.numbered)
            options.m_numbered_options.emplace_back(PGMIO_PCF_OPTIONS_ENUM(option.number), option.on, option.count);
        // Debug messages are captured only when asked for. Without this mode the check of the
        // fallback message at the end would find nothing.
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        m_frame->update_options(options);
        EXPECT_EQ(m_frame->m_option_reg_address, 0x4000u);
        // The setup says whether to count up while the window stores whether to count down, so the
        // value is turned round on the way.
        EXPECT_EQ(m_frame->m_hex_count_down, c.count_up ? 0 : 1);
        EXPECT_EQ(m_frame->m_low_voltage, c.low_voltage);
        EXPECT_EQ(m_frame->m_compression, c.compression);
        EXPECT_EQ(m_frame->m_disable_pull_ups, c.no_pull_ups);
        // The code is hexadecimal text in upper case without leading zeros: 0xff becomes FF, and
        // an option that is off gives 0.
        EXPECT_EQ(m_frame->m_user_code, c.user_code);
        EXPECT_EQ(m_frame->m_int_clock_frequency, c.clock);
        EXPECT_EQ(m_frame->m_clock_source, c.source);
        EXPECT_EQ(m_frame->m_freq_divider, c.divider_text);
        EXPECT_EQ(m_frame->m_auto_inc_user_code, c.auto_inc);
        EXPECT_EQ(m_frame->m_use_checksum_as_user_code, c.checksum);
        EXPECT_EQ(capture.texts(MSG_KIND_DEBUG),
                  c.unknown_clock ? std::vector<std::string>{"Unknown clock frequency - using default value - 10 Mhz"}
                                  : std::vector<std::string>{});
    }
}

// Compares the flags of a setup before and after the window has copied one tree item's choices
// into it.
TEST_F(CpfqOutput, PartialReconfigurationChoicesOfAFileGoIntoTheSetup)
{
    struct FLAGS
    {
        bool scrub, clear_set, write_memory, enhanced;
    };
    const struct
    {
        const char* what;
        // A type constant that serves below as the row of the type combo, so the constants and the
        // combo's entries have to stay in the same order.
        int type;
        bool pr_capable;
        bool decompress, decrypt;
        FLAGS item;
        FLAGS setup_after;
    } cases[] = {
        // The setup starts with every flag set.
        {"not PR-capable: left alone", FRAME::PRRBF_PFT, false, true, true, {false, false, false, false},
         {true, true, true, true}},
        {"PR-capable without choices clears three", FRAME::PRRBF_PFT, true, false, false, {false, false, false, false},
         {false, false, false, false}},
        {"PR-capable with every choice", FRAME::PRRBF_PFT, true, true, true, {true, false, true, true},
         {true, false, true, true}},
        {"the PMSF type leaves enhanced compression", FRAME::PMSF_PFT, true, false, false,
         {false, false, false, false}, {false, false, false, true}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cpfq_test_choose(m_frame->m_pft_combo, m_frame->m_pft_combo->itemText(c.type));
        PGMIO_CCF setup(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
        // Every flag starts set, so that a flag the function clears can be told from one it does
        // not touch. That is how the PMSF row shows that enhanced compression is left as it was.
        setup.m_scrub = setup.m_clear_set_scrub = setup.m_write_memory_contents = setup.m_enhanced_compression = true;
        FRAME::TREE_ITEM item;
        item.pr_capable = c.pr_capable;
        item.pr_decompress = c.decompress;
        item.pr_decrypt = c.decrypt;
        item.pr_scrub = c.item.scrub;
        item.pr_clear_set = c.item.clear_set;
        item.pr_write_memory = c.item.write_memory;
        item.enhanced_compression = c.item.enhanced;
        m_frame->process_pr_bitstream_options(&item, &setup, 0, 0, 0);
        // Both choices count only for a file that can be partially reconfigured. The first row
        // asks for both without that ability and gets neither.
        EXPECT_EQ(setup.get_decompression_pr_bitstream(), c.pr_capable && c.decompress);
        EXPECT_EQ(setup.get_decryption_pr_bitstream(), c.pr_capable && c.decrypt);
        EXPECT_EQ(setup.m_scrub, c.setup_after.scrub);
        EXPECT_EQ(setup.m_clear_set_scrub, c.setup_after.clear_set);
        EXPECT_EQ(setup.m_write_memory_contents, c.setup_after.write_memory);
        EXPECT_EQ(setup.m_enhanced_compression, c.setup_after.enhanced);
    }
    // A missing item or setup is an internal error of the window, which stays.
    MSG_CAPTURE capture;
    // The item is real and the setup null in the first call, and both are null in the second. The
    // two messages show that the item is checked before the setup and that the first failed check
    // ends the call.
    FRAME::TREE_ITEM item;
    zui_run_guarded([&] { m_frame->process_pr_bitstream_options(&item, nullptr, 0, 0, 0); });
    zui_run_guarded([&] { m_frame->process_pr_bitstream_options(nullptr, nullptr, 0, 0, 0); });
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>({"data != NULL", "tree_item != NULL"}));
}

// Writes one page per round into a setup of eight pages, then reads back the count, the current
// page and the stored page settings.
TEST_F(CpfqOutput, ASofDataPageGoesIntoTheSetupWithItsFlagsAddressesAndName)
{
    const struct
    {
        const char* what;
        int page;
        std::vector<unsigned> flags;
        uint32_t scheme, start, end;
        bool in_table;
        // The highest flag that is set, or 0 when there is none: flags 0, 3 and 7 give entry 7.
        unsigned entry;
    } cases[] = {
        {"no flag: count, page and placement only", 0, {}, PGMIO_PAGE_ADDRESS_AUTO, 0, 0xFFFFFFFF, false, 0},
        {"one flag", 2, {5}, PGMIO_PAGE_ADDRESS_START_END, 0x10000, 0x1FFFF, true, 5},
        {"several flags: the highest stays", 1, {0, 3, 7}, PGMIO_PAGE_ADDRESS_START, 0x400000, 0xFFFFFFFF, true, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PGMIO_CCF setup(FIO_PATH(""), "", nullptr, 8, 0, false, 10.0, 1.0, false, true);
        FRAME::TREE_ITEM item;
        // Cleared first, so that the flags of the row are the only ones set, whatever a new item
        // starts with.
        item.pages.fill(false);
        for (unsigned flag : c.flags)
            item.pages[flag] = true;
        item.sof_address_type = c.scheme;
        item.start_address = c.start;
        item.end_address = c.end;
        // Set in every round, though only a page with at least one flag takes it over as its name.
        // For the row without flags the stored name has to stay empty.
        item.page_comment = "boot image";
        m_frame->set_cof_options_page_flags(&setup, &item, c.page);
        // The page count follows the page being written, even downwards from eight: page 2 leaves
        // 3 pages and page 0 leaves 1.
        EXPECT_EQ(setup.get_n_pages(), unsigned(c.page + 1));
        EXPECT_EQ(setup.get_page(), unsigned(c.page));
        const PGMIO_CCF_PAGE stored = setup.get_page_settings(unsigned(c.page));
        EXPECT_EQ(stored.m_addr_scheme, c.scheme);
        EXPECT_EQ(stored.m_start, c.start);
        EXPECT_EQ(stored.m_end, c.end);
        EXPECT_EQ(stored.m_in_table, c.in_table);
        EXPECT_EQ(stored.m_table_entry, c.entry);
        // The number and the table entry go together: both are set from the highest flag, or both
        // are left unset.
        EXPECT_EQ(stored.m_number_set, c.in_table);
        EXPECT_EQ(stored.m_number, c.entry);
        EXPECT_EQ(stored.m_user_name, c.in_table ? "boot image" : "");
    }
    // A missing setup or item and a negative page are internal errors; the
    // setup is left as it was.
    MSG_CAPTURE capture;
    // Starts with three pages, so a call that wrote its count before checking its arguments would
    // show: page -1 would make it 0, and page 0 would make it 1.
    PGMIO_CCF setup(FIO_PATH(""), "", nullptr, 3, 0, false, 10.0, 1.0, false, true);
    FRAME::TREE_ITEM item;
    // Each call breaks one condition while the others hold, so the three messages name the three
    // checks in the order of the calls.
    zui_run_guarded([&] { m_frame->set_cof_options_page_flags(nullptr, &item, 0); });
    zui_run_guarded([&] { m_frame->set_cof_options_page_flags(&setup, nullptr, 0); });
    zui_run_guarded([&] { m_frame->set_cof_options_page_flags(&setup, &item, -1); });
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>({"cof_options != NULL", "tree_item != NULL", "sof_data_page_number > -1"}));
    EXPECT_EQ(setup.get_n_pages(), 3u);
    EXPECT_FALSE(setup.get_page_settings(0).m_in_table);
}

// ------------------------------------------------------------ the HEX data dialog

TEST_F(CpfqOutput, TheHexDataDialogFollowsItsAddressingChoices)
{
    CPFQ_HEX_FILE_PROP_DLG dialog(nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.m_absolute_radio->isChecked());
    EXPECT_FALSE(dialog.m_sa_check->isChecked());
    EXPECT_FALSE(dialog.m_sa_check->isEnabled());
    EXPECT_FALSE(dialog.m_start_edit->isEnabled());
    EXPECT_EQ(dialog.m_start_edit->text(), "0x0");
    EXPECT_TRUE(dialog.m_little_radio->isChecked());
    dialog.m_relative_radio->click();
    EXPECT_TRUE(dialog.m_sa_check->isEnabled());
    EXPECT_FALSE(dialog.m_start_edit->isEnabled());
    dialog.m_sa_check->click();
    EXPECT_TRUE(dialog.m_start_edit->isEnabled());
    // Typed without clearing the edit, which holds 0x0 at first.
    QTest::keyClicks(dialog.m_start_edit, "abc");
    // Going back to absolute addressing unchecks the box and locks both controls, but the typed
    // address is kept: get_start_address still gives 0xABC.
    dialog.m_absolute_radio->click();
    EXPECT_FALSE(dialog.m_sa_check->isChecked());
    EXPECT_FALSE(dialog.m_sa_check->isEnabled());
    EXPECT_FALSE(dialog.m_start_edit->isEnabled());
    EXPECT_EQ(dialog.get_start_address(), 0xABCu);
    // The name is taken over as the text changes, without the edit having to be left.
    dialog.m_file_edit->setText("typed.hex");
    EXPECT_EQ(dialog.m_file_name, "typed.hex");

    // Properties mode with a start address: relative, checked, no file row.
    CPFQ_HEX_FILE_PROP_DLG properties(nullptr);
    // Mode 1 is relative addressing, as the checked radio below confirms. The start address and
    // its box have a meaning only in this mode.
    properties.m_addressing_mode = 1;
    properties.sa_check(true);
    properties.start_address(0x1000);
    properties.m_add_mode = false;
    properties.set_little_endian(false);
    // Called after the fields have been set, since it is what turns them into the state of the
    // widgets.
    properties.common_init();
    properties.setWindowTitle("HEX Data Properties");
    properties.show();
    EXPECT_TRUE(properties.m_relative_radio->isChecked());
    EXPECT_TRUE(properties.m_sa_check->isChecked());
    EXPECT_TRUE(properties.m_sa_check->isEnabled());
    EXPECT_TRUE(properties.m_start_edit->isEnabled());
    EXPECT_EQ(properties.m_start_edit->get_hex_string(), "1000");
    // isVisible works here because the dialog has been shown. The group is hidden since m_add_mode
    // is false: the properties of an existing entry do not change its file.
    EXPECT_FALSE(properties.m_file_group->isVisible());
    EXPECT_TRUE(properties.m_big_radio->isChecked());
    EXPECT_FALSE(vfcq_test_screenshot(&properties, "properties").isEmpty());
}

TEST_F(CpfqOutput, TheHexDataDialogsChooserKeepsOnlyHexExtensions)
{
    // The extension is compared without regard to case and kept as written, so data.HEX stays. An
    // extension of another kind is replaced and a missing one is added.
    const struct
    {
        const char* chosen;
        const char* kept;
    } cases[] = {{"data.HEX", "data.HEX"}, {"data.ihx", "data.ihx"}, {"data.txt", "data.hex"}, {"data", "data.hex"}};
    for (const auto& c : cases)
    {
        const std::string path = (m_folder / c.chosen).string();
        // The file is put on disk before the chooser picks it. Its one record is the end-of-file
        // record of the Intel HEX format.
        std::ofstream(path) << ":00000001FF\n";
        CPFQ_HEX_FILE_PROP_DLG dialog(nullptr);
        cpfq_test_choose_file(path, [](QFileDialog* chooser) {
            EXPECT_EQ(chooser->windowTitle(), "Select File");
            EXPECT_EQ(chooser->nameFilters(),
                      QStringList({"Hexadecimal Record Files (*.hex)", "Hexadecimal Data Files (*.ihx)"}));
        });
        // The chosen name reaches m_file_name as a full path, already with its final extension,
        // before the dialog itself is accepted.
        dialog.m_browse_button->click();
        EXPECT_EQ(dialog.m_file_name.toStdString(), (m_folder / c.kept).string()) << c.chosen;
    }
}

}  // namespace
