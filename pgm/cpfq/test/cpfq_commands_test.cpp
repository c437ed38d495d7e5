// The converter window's editing commands end to end: files chosen in the
// window's own file dialog (answered), identified and checked against the
// output, placed with their marks; HEX data from files srec_cat wrote at
// chosen addresses (srec_info confirms them); flash devices through the
// programmer window's device dialog; Remove, Up and Down; the tree checks
// after each change and the button rules of the selected row. The model is
// checked by QAbstractItemModelTester throughout.
#include "cpfq_bse_dlg.h"
#include "cpfq_frame_wnd.h"

#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_nrb_prop_dlg.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "cpfq_test_support.h"
#include "guisettings.h"
#include "pgmio_compile_info.h"
#include "pgmio_pr_interface.h"
#include "settings.h"
#include "threads.h"
#include "zentrel_program_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <memory>

// This hook is declared by hand with C linkage, so its signature must match the definition
// exactly. It replaces the name of the module that provides the device dialog; passing nullptr in
// TearDown() ends the replacement.
extern "C" void fileconvert_gui_test_set_device_dialog_module(const char* name);

namespace {

using FRAME = CPFQ_FRAME_WND;

// The families the tests' devices stand for: a partial-reconfiguration
// family with boot pages (47), one that requires CMF (59), flash FPGAs (67,
// one of them with a single internal image), a plain SRAM family (11) and
// the other family whose bitstreams take the security options (15).
std::vector<PGM_DEVICE_TABLE_ROW> fpga_rows()
{
    // Each device has its own number, and QUENBY appears under several names. That lets a test
    // offer two devices of one family, such as ZTQB and ZTQC, and see the second refused by name.
    return {cpfq_test_fpga_row("ZTSAR", 3101, DEV_FAMILY_SARNET), cpfq_test_fpga_row("ZTKIR", 3102, DEV_FAMILY_KIRROW),
            cpfq_test_fpga_row("ZTQB", 3103, DEV_FAMILY_QUENBY), cpfq_test_fpga_row("ZTQC", 3104, DEV_FAMILY_QUENBY),
            cpfq_test_fpga_row("ZTQBSC", 3105, DEV_FAMILY_QUENBY),
            cpfq_test_fpga_row("ZTCAL", 3106, DEV_FAMILY_CALVET),
            cpfq_test_fpga_row("ZTDGX", 3107, DEV_FAMILY_DRAVEL10GX)};
}

// Every test starts with known devices, an empty folder of its own and a fresh window. Tests that
// walk through a table call open() again for each case, so no case inherits the rows, pages or
// choices of the one before.
class CpfqCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        // The devices are installed before the window opens, since the files written later name
        // them and the window looks them up.
        cpfq_test_install_default_devices(0, fpga_rows());
        m_folder = zentrel_test_folder("cpfq_");
        open();
    }
    void TearDown() override
    {
        // The tester watches the model of the window, so it has to go before the reset that clears
        // the window away. open() keeps the same order.
        m_tester.reset();
        // The module name is shared by all tests, so a replacement left behind would break the
        // next test that opens the device dialog.
        fileconvert_gui_test_set_device_dialog_module(nullptr);
        zui_test_reset();
        cpfq_test_clear_devices();
        std::filesystem::remove_all(m_folder);
    }
    // After this call m_frame points to a new window, and row pointers taken from the previous one
    // must no longer be used.
    void open()
    {
        m_tester.reset();
        zui_test_reset();
        m_frame = cpfq_test_open();
        // The assertion leaves only open(), not the calling test.
        ASSERT_NE(m_frame, nullptr);
        // In fatal mode, a model signal that does not fit the rows stops the program at the spot,
        // instead of letting a later tree comparison fail for an unclear reason.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_frame->m_file_tree_model,
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Writing under a name already used replaces the file, which the table tests do on each pass.
    std::string sof(const std::string& name, CPFQ_TEST_SOF design)
    {
        const std::string path = (m_folder / name).string();
        cpfq_test_write_sof(path, design);
        return path;
    }
    // Selects the row and presses "A&dd File...", choosing the file.
    void add_file(int position, const std::string& path)
    {
        // The selection comes first because it decides whether the button is enabled.
        cpfq_test_select(m_frame, position);
        // A disabled button ends this helper before any file choice is queued, so no answer is
        // left waiting for some later dialog. The test itself carries on.
        ASSERT_TRUE(m_frame->m_add_file_button->isEnabled()) << position;
        // The answer is queued before the click, since the click opens the file dialog and does
        // not return until the dialog is closed.
        cpfq_test_choose_file(path);
        m_frame->m_add_file_button->click();
    }
    // Positions count the displayed rows from the top, children included: with Options at 0 and
    // the page at 1, the page's first file is at 2. Any change to the tree can shift them, so
    // fetch the item again after one.
    FRAME::TREE_ITEM* item(int position) { return m_frame->get_tree_item_from_index(m_frame->get_tree_index(position)); }
    // The display position of the "Hex Data" row.
    int hex_position() const
    {
        // findItems() with its default flags looks at top-level rows only, and -1 tells the caller
        // that there is no such row.
        const QList<QStandardItem*> rows = m_frame->m_file_tree_model->findItems("Hex Data");
        return rows.isEmpty() ? -1 : m_frame->get_tree_abs_position(rows.front()->index());
    }
    // Writes the bytes of the spans as a hexadecimal record file with srec_cat.
    std::string hex_file(const std::string& name, unsigned address, unsigned size)
    {
        // The raw bytes go to a side file first, because srec_cat turns binary input into records.
        // The result covers address to address + size - 1, so 0x200 with a size of 0x80 ends at
        // 0x27F.
        const std::string bin = (m_folder / (name + ".bin")).string();
        std::ofstream(bin, std::ios::binary) << std::string(size, '\x5A');
        // The output name is relative, so the program has to run inside the test folder. The
        // offset is passed in decimal: 0x200 becomes "512".
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(
            m_folder, {"/usr/bin/srec_cat", bin, "-binary", "-offset", std::to_string(address), "-o", name, "-i"});
        // EXPECT is used because this function returns a value, and a gtest ASSERT can only return
        // from a void function.
        EXPECT_EQ(run.status, 0) << run.err;
        return (m_folder / name).string();
    }
    std::filesystem::path m_folder;
    CPFQ_FRAME_WND* m_frame = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// ------------------------------------------------------------ SOF loaders

TEST_F(CpfqCommands, ASofJoinsItsPageWithItsMarksThroughTheFileDialog)
{
    const std::string path = sof("design.sof", {"ZTSAR", 0, PGMIO_PS_X1, true});
    cpfq_test_select(m_frame, 1);
    // This callback runs while the file dialog is open, which is the only moment its title, filter
    // and mode can be checked.
    cpfq_test_choose_file(path, [](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select Input File");
        EXPECT_EQ(dialog->nameFilters(), QStringList({"SRAM Object Files (*.sof)"}));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "file_dialog").isEmpty());
    });
    MSG_CAPTURE capture;
    m_frame->m_add_file_button->click();
    // A file that is accepted adds its row without showing any message.
    EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
    EXPECT_EQ(cpfq_test_tree(m_frame),
              QStringList({"Options |  | 0x00010000", "SOF Data | Page_0 | <auto>", "  design.sof | ZTSAR | "}));
    const FRAME::TREE_ITEM* file = item(2);
    EXPECT_EQ(file->tree_item_type, FRAME::SOF_FILE_TT);
    EXPECT_EQ(file->file_device_name, "ZTSAR");
    EXPECT_EQ(file->file_path.fullpath(), path);
    EXPECT_TRUE(file->device_compression);
    EXPECT_TRUE(file->mode_compression);
    EXPECT_TRUE(file->pr_capable);
    EXPECT_TRUE(file->pr_image);
    EXPECT_EQ(file->prog_mode, PGMIO_PS_X1);
    // Advanced family, one lane, one page, one file, no HEX data; no CvP image.
    EXPECT_EQ(file->allow_cvp_mode, 0x3Du);
    // The box stays off although nearly all conditions hold: 0x3D is 63 without bit 1. The CvP
    // design in a later test reaches the full 63 and has the box enabled.
    EXPECT_FALSE(m_frame->m_cvp_check->isEnabled());
    // Adding a file clears the selection, and without a selection Add File is off. That is why
    // add_file() selects its row anew on every call.
    EXPECT_FALSE(m_frame->m_file_tree->currentIndex().isValid());
    EXPECT_FALSE(m_frame->m_add_file_button->isEnabled());
}

TEST_F(CpfqCommands, ADesignMadeByThePgmfileToolLoadsWithItsRecordedMarks)
{
    const std::string path = (m_folder / "made.sof").string();
    // The file comes from a separate program, so this checks that the converter reads what the
    // tool writes and not merely what the test helper writes.
    const std::string pgmfile = zentrel_program("pgmfile");
    ZENTREL_PROGRAM_RUN run = zentrel_run_in(m_folder, {pgmfile, "make", "--device", "HLCVD410X2", "--seed", "5", "-o", path});
    ASSERT_EQ(run.status, 0) << run.err;
    // A second step puts the compile record into the finished file; the marks expected below come
    // from this record.
    run = zentrel_run_in(m_folder, {pgmfile, "embed-compile", path, "--scheme", "0", "--pr", "--image-flags", "2",
                                    "--as-clock", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A clock setting of 16 is refused with a non-zero exit status. The element read next still
    // reports 5, so the refused run did not disturb the record.
    EXPECT_NE(zentrel_run_in(m_folder, {pgmfile, "embed-compile", path, "--as-clock", "16"}).status, 0);
    const std::unique_ptr<PGM_CHAIN_ELEMENT> element = m_frame->identify_file(FIO_PATH(path), PGMIO_PS_X1);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->get_bitfield()->is_as_clock_external());
    EXPECT_EQ(element->get_bitfield()->get_as_clock_setting(), 5u);
    // Two more values are refused, an unlisted scheme and an icb list, before the file is loaded
    // into the window; the file must still load afterwards.
    EXPECT_NE(zentrel_run_in(m_folder, {pgmfile, "embed-compile", path, "--scheme", "25"}).status, 0);
    EXPECT_NE(zentrel_run_in(m_folder, {pgmfile, "embed-compile", path, "--icb", "3,0,0,0,0,0,0,0"}).status, 0);
    add_file(1, path);
    EXPECT_EQ(cpfq_test_tree(m_frame).back(), "  made.sof | HLCVD410X2 | ");
    EXPECT_TRUE(item(2)->pr_image);
    // The image flags of 2 given to the tool reach the window as the fixed-page mark.
    EXPECT_TRUE(m_frame->m_fixed_page_image);
}

TEST_F(CpfqCommands, CreateCvpFilesMovesTheChoiceToTheOneFileRow)
{
    add_file(1, sof("cvp.sof", {"ZTSAR", PGMIO_IMAGE_CVP_PCIE}));
    // The pointer is kept across the clicks on the box, because they change marks on the row and
    // leave the tree as it is.
    FRAME::TREE_ITEM* file = item(2);
    // All six bits are set, which is the condition for the CvP box to be enabled.
    EXPECT_EQ(file->allow_cvp_mode, 63u);
    ASSERT_TRUE(m_frame->m_cvp_check->isEnabled());
    // The two names in the text are built from the output file's name, with .periph.pof and
    // .core.rbf in place of its extension.
    EXPECT_EQ(m_frame->m_cvp_check->text(), "Create CvP files (Generate output_file.periph.pof and output_file.core.rbf)");

    m_frame->m_cvp_check->click();
    EXPECT_TRUE(m_frame->m_cvp_value);
    // The choice is held twice, in the window and on the file row, and both must change together.
    EXPECT_TRUE(file->is_cvp_mode);
    // While CvP is on, the output is made from exactly this one file, so every way to add another
    // file, page or HEX data is closed.
    EXPECT_FALSE(m_frame->m_add_file_button->isEnabled());
    EXPECT_FALSE(m_frame->m_add_hex_data_button->isEnabled());
    EXPECT_FALSE(m_frame->m_add_sof_data_button->isEnabled());
    // Selecting a row works out the buttons again, so this shows that the CvP state also holds
    // there and not just right after the click.
    cpfq_test_select(m_frame, 1);
    EXPECT_FALSE(m_frame->m_add_sof_data_button->isEnabled());
    EXPECT_FALSE(m_frame->m_add_hex_data_button->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "cvp_on").isEmpty());

    m_frame->m_cvp_check->click();
    EXPECT_FALSE(m_frame->m_cvp_value);
    EXPECT_FALSE(file->is_cvp_mode);
    EXPECT_TRUE(m_frame->m_add_hex_data_button->isEnabled());

    // A second lane ends the choice: the one file no longer fits CvP.
    m_frame->m_cvp_check->click();
    ASSERT_TRUE(file->is_cvp_mode);
    // One lane is among the CvP conditions. Changing the mode clears the window's value, unchecks
    // the box and disables it in one go, so no stale choice is left behind a disabled box.
    cpfq_test_choose(m_frame->m_mode_combo, "2-bit Passive Serial");
    EXPECT_FALSE(m_frame->m_cvp_value);
    EXPECT_FALSE(m_frame->m_cvp_check->isChecked());
    EXPECT_FALSE(m_frame->m_cvp_check->isEnabled());
}

TEST_F(CpfqCommands, RemovingTheCvpFileEndsTheChoice)
{
    add_file(1, sof("cvp.sof", {"ZTSAR", PGMIO_IMAGE_CVP_PCIE}));
    m_frame->m_cvp_check->click();
    ASSERT_TRUE(m_frame->m_cvp_value);
    cpfq_test_select(m_frame, 2);
    m_frame->m_remove_button->click();
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"Options |  | 0x00010000", "SOF Data | Page_0 | <auto>"}));
    // The row that carried the mark is gone, so the window has to clear its own value as well;
    // otherwise the page would stay closed to new files.
    EXPECT_FALSE(m_frame->m_cvp_value);
    EXPECT_FALSE(m_frame->m_cvp_check->isChecked());
    EXPECT_FALSE(m_frame->m_cvp_check->isEnabled());
    // The page takes a file and HEX data again.
    cpfq_test_select(m_frame, 1);
    EXPECT_TRUE(m_frame->m_add_file_button->isEnabled());
    EXPECT_TRUE(m_frame->m_add_hex_data_button->isEnabled());
}

TEST_F(CpfqCommands, ImageFlagsFourAddTheSecondPageAndTwoFixThePage)
{
    // The flags value 4 marks a design that needs two pages.
    sof("two.sof", {"ZTSAR", 4, PGMIO_PS_X1});
    add_file(1, (m_folder / "two.sof").string());
    // The second page is created by the load itself, without a click on the add-page button. HEX
    // data is closed off from then on.
    EXPECT_TRUE(m_frame->m_two_page_image);
    EXPECT_EQ(m_frame->m_n_sof_pages, 2);
    EXPECT_FALSE(m_frame->m_add_hex_data_button->isEnabled());
    // Page_1 is placed above Page_0, so the page that took the file moves from position 1 to 2 and
    // its file to 3.
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"Options |  | 0x00010000", "SOF Data | Page_1 | <auto>",
                                                    "SOF Data | Page_0 | <auto>", "  two.sof | ZTSAR | "}));

    open();
    sof("fixed.sof", {"ZTSAR", 2, PGMIO_PS_X1});
    cpfq_test_select(m_frame, 1);
    // The row is set to the third page, index 2, before the load, so that the later "Page_0" can
    // come only from the fixed-page image.
    item(1)->pages = {false, false, true, false, false, false, false, false};
    cpfq_test_choose_file((m_folder / "fixed.sof").string());
    m_frame->m_add_file_button->click();
    EXPECT_TRUE(m_frame->m_fixed_page_image);
    EXPECT_EQ(item(1)->generate_prop_string(true), "Page_0");
    // The item and the displayed cell are checked separately, since a changed item does not prove
    // that the model's text was refreshed.
    EXPECT_EQ(m_frame->m_file_tree_model->index(1, 1).data().toString(), "Page_0");
    EXPECT_EQ(m_frame->m_n_sof_pages, 1);
}

TEST_F(CpfqCommands, TheSchemeCheckShowsItsTextsAndRefusesTheFile)
{
    // Each case pairs the mode chosen in the window with the scheme recorded in the design. ZTQB
    // compiled for a single internal image is refused for active serial unless the setting is on,
    // and refused in the other direction when it was compiled for active serial.
    struct CASE
    {
        const char* mode;
        const char* device;
        PGMIO_CONFIG_SCHEME compiled;
        bool allow_setting;
        const char* message;  // empty: the file is added
    } cases[] = {
        // The record lists "Fast Passive Parallel" only: "Passive Parallel x8" takes it.
        {"Passive Parallel x8", "ZTCAL", PGMIO_FPP, false, ""},
        {"Passive Parallel x16", "ZTCAL", PGMIO_PP_X16, false,
         "Device ZTCAL does not support selected configuration mode"},
        {"Active Serial", "ZTQB", PGMIO_SINGLE_IMAGE, false,
         "Detected SOF file compiled with Internal Configuration configuration scheme which is not supported for "
         "Active Serial configuration mode file generation."},
        {"Active Serial", "ZTQB", PGMIO_SINGLE_IMAGE, true, ""},
        {"Internal Configuration", "ZTCAL", PGMIO_SINGLE_IMAGE, false,
         "Device ZTCAL does not support selected configuration mode"},
        {"Internal Configuration", "ZTQB", PGMIO_AS, false,
         "Detected SOF file compiled with Active Serial configuration scheme which is not supported for Internal "
         "Configuration configuration mode file generation."},
        {"Internal Configuration", "ZTQB", PGMIO_PS_X1, false,
         "Detected SOF file compiled with 1-bit Passive Serial configuration scheme which is not supported for "
         "Internal Configuration configuration mode file generation."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + c.device);
        // A new window for each case keeps an accepted file from counting as the already added
        // device for the next one.
        open();
        // The setting object lives until the end of this pass, so the next case starts without it.
        CPFQ_TEST_SETTINGS settings(
            std::vector<std::pair<std::string, std::string>>{{"pgm_allow_int_conf_img_in_asc", c.allow_setting ? "on" : ""}});
        cpfq_test_choose(m_frame->m_mode_combo, c.mode);
        // The page is the last top-level row in every mode used here, whether or not an Options
        // row stands above it, so no position has to be fixed in the table.
        const int page = m_frame->m_file_tree_model->rowCount() - 1;
        const std::string path = sof("design.sof", {c.device, 0, c.compiled});
        MSG_CAPTURE capture;
        // The model's top-level row is turned into a display position, which is what add_file()
        // expects.
        add_file(m_frame->get_tree_abs_position(m_frame->m_file_tree_model->index(page, 0)), path);
        const std::vector<std::string> shown = capture.texts(MSG_KIND_OUTPUT);
        if (*c.message)
        {
            EXPECT_EQ(shown, std::vector<std::string>({c.message}));
            // A message alone would not prove a refusal; the page must also have no child.
            EXPECT_EQ(m_frame->m_file_tree_model->rowCount(m_frame->m_file_tree_model->index(page, 0)), 0);
        }
        else
        {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(m_frame->m_file_tree_model->rowCount(m_frame->m_file_tree_model->index(page, 0)), 1);
        }
    }
}

TEST_F(CpfqCommands, TheSerialClockOfAnEncryptedCvpDesignDecidesGenerate)
{
    const char* const external = "File conversion is not allowed for external active serial clock source when you "
                                 "enable the CvP and design security features";
    const char* const fast_volatile = "Volatile key programming mode is selected. File conversion is allowed. However, "
                                      "file conversion is not allowed if non-volatile programming mode is selected";
    const char* const fast_non_volatile = "File conversion is not allowed for internal active serial clock source "
                                          "that is greater than 12.5 MHz when you enable the CvP and non-volatile "
                                          "design security features";
    const char* const restriction =
        "Current design is compliant. File conversion is allowed. However, file conversion is not allowed for internal "
        "active serial clock source greater than 12.5 MHz when you enable the CvP and non-volatile design security "
        "features";
    using TEXTS = std::vector<std::string>;
    // The cases go through the decisions in turn: no CvP image or no encryption ends the check at
    // once, then comes the external clock, then the speed of the internal one, and last the kind
    // of key.
    const struct
    {
        const char* what;
        uint32_t image_flags;
        bool encrypted;
        bool external_clock;
        // The setting is a code and not a frequency: 3 counts as slow, while 2 and 0 count as
        // faster than the limit.
        uint32_t clock_setting;
        bool allow_external;
        bool volatile_key;
        // Where the check must switch the button, the state before is the opposite of the state
        // expected after. Where it must leave the button alone, both are the same, as in the two
        // cases that do nothing.
        bool generate_before, generate_after;
        // The first list is what the user is shown as output, the second what is posted as
        // information. The slow clock only posts its restriction note, while the fast clock with a
        // volatile key shows its text.
        TEXTS shown, posted;
    } cases[] = {
        {"not a CvP image: nothing", 0, true, true, 0, false, true, true, true, {}, {}},
        {"not encrypted: nothing", PGMIO_IMAGE_CVP_PCIE, false, true, 0, false, true, true, true, {}, {}},
        {"external clock", PGMIO_IMAGE_CVP_PCIE, true, true, 0, false, true, true, false, {external}, {}},
        {"external clock allowed", PGMIO_IMAGE_CVP_PCIE, true, true, 0, true, false, false, false, {}, {}},
        {"slow internal clock", PGMIO_IMAGE_CVP_PCIE, true, false, 3, false, false, false, true, {}, {restriction}},
        {"fast clock, volatile key", PGMIO_IMAGE_CVP_PCIE, true, false, 2, false, true, false, true,
         {fast_volatile}, {}},
        {"fast clock, non-volatile key", PGMIO_IMAGE_CVP_PCIE, true, false, 0, false, false, true, false,
         {fast_non_volatile}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPFQ_TEST_SOF design("ZTSAR", c.image_flags);
        design.external_as_clock = c.external_clock;
        design.as_clock_setting = c.clock_setting;
        const std::string path = sof("clock.sof", design);
        std::unique_ptr<PGM_CHAIN_ELEMENT> element = m_frame->identify_file(FIO_PATH(path), PGMIO_PS_X1);
        ASSERT_NE(element, nullptr);
        // The check is called directly, so a bare item with nothing but its encryption mark is
        // enough; it never enters the tree.
        FRAME::TREE_ITEM file;
        file.encryption = c.encrypted;
        // The kind of key comes from the registry and not from the item, so it has to be written
        // before each call.
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, c.volatile_key);
        CPFQ_TEST_SETTINGS settings(std::vector<std::pair<std::string, std::string>>{
            {"PGM_CVP_DS_ALLOW_EXT_SPI_CLK", c.allow_external ? "on" : "off"}});
        // The button's state survives from one pass to the next, so it is set explicitly each
        // time.
        m_frame->m_generate_button->setEnabled(c.generate_before);
        MSG_CAPTURE capture;
        m_frame->check_external_spi_clk(*element, &file);
        EXPECT_EQ(m_frame->m_generate_button->isEnabled(), c.generate_after);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), c.shown);
        EXPECT_EQ(capture.texts(MSG_KIND_INFO), c.posted);
    }
    // The last case left the value false in the registry, where later tests would find it.
    CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, true);
    // The restriction note is not posted while suppressed.
    const std::string path = sof("slow.sof", [] {
        CPFQ_TEST_SOF design("ZTSAR", PGMIO_IMAGE_CVP_PCIE);
        // 7 is on the slow side of the limit, like the 3 in the table, so the only message this
        // design could cause is the note.
        design.as_clock_setting = 7;
        return design;
    }());
    std::unique_ptr<PGM_CHAIN_ELEMENT> element = m_frame->identify_file(FIO_PATH(path), PGMIO_PS_X1);
    ASSERT_NE(element, nullptr);
    FRAME::TREE_ITEM file;
    file.encryption = true;
    // 11988 is the number of the restriction note. The suppression hides the message but not its
    // effect: the last case left Generate off, and the check below finds it on.
    MSG_TEST_SUPPRESS suppressed({11988});
    MSG_CAPTURE capture;
    m_frame->check_external_spi_clk(*element, &file);
    EXPECT_TRUE(capture.texts(MSG_KIND_INFO).empty());
    EXPECT_TRUE(m_frame->m_generate_button->isEnabled());
}

TEST_F(CpfqCommands, InternalConfigurationTakesOneDeviceAndADualImageKeepsAddSofPage)
{
    // In this mode the tree has no Options row, so the page is at position 0 and its file at 1.
    cpfq_test_choose(m_frame->m_mode_combo, "Internal Configuration");
    MSG_CAPTURE capture;
    add_file(0, sof("dual.sof", {"ZTQB", 0, PGMIO_DUAL_COMPRESSED}));
    EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());
    EXPECT_TRUE(m_frame->m_dual_image);
    // The first file fixes the device for the whole output; later files are compared with this
    // name.
    EXPECT_EQ(m_frame->m_int_conf_device_name, "ZTQB");
    EXPECT_TRUE(m_frame->m_add_sof_data_button->isEnabled());
    // The dual image keeps this button usable, and the second page uses up the limit, so the
    // button goes off after one click.
    m_frame->m_add_sof_data_button->click();
    EXPECT_EQ(m_frame->m_n_sof_pages, 2);
    EXPECT_FALSE(m_frame->m_add_sof_data_button->isEnabled());
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"SOF Data | Page_0 | <auto>", "  dual.sof | ZTQB | ",
                                                    "SOF Data | Page_1 | <auto>"}));
    // Both files are aimed at the same empty page. The first fails on its device; the second has
    // the right device but is a single image, which cannot share the output with a second page.
    // The order of the two messages follows from that.
    add_file(2, sof("other.sof", {"ZTQC", 0, PGMIO_SINGLE_IMAGE}));
    add_file(2, sof("single.sof", {"ZTQB", 0, PGMIO_SINGLE_IMAGE}));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>({"Detected device ZTQC which is inconsistent with the added device ZTQB",
                                        "The compiled configuration mode Single Internal Image does not support "
                                        "multiple pages"}));
    // Neither refusal left a row behind, although the second was tried right after the first.
    EXPECT_EQ(m_frame->m_file_tree_model->rowCount(m_frame->get_tree_index(2)), 0);
}

TEST_F(CpfqCommands, ASingleImageInInternalConfigurationDisablesAddSofPage)
{
    cpfq_test_choose(m_frame->m_mode_combo, "Internal Configuration");
    add_file(0, sof("single.sof", {"ZTQB", 0, PGMIO_SINGLE_COMPRESSED}));
    // The opposite of the dual image: a single image has no use for another page, so the button is
    // off straight after the load.
    EXPECT_FALSE(m_frame->m_add_sof_data_button->isEnabled());
    EXPECT_FALSE(m_frame->m_dual_image);
    // A design compiled as a compressed image brings compression with it, so the row is marked as
    // forced as well as compressed.
    EXPECT_TRUE(item(1)->force_sof_file_compression);
    EXPECT_TRUE(item(1)->compression);
}

TEST_F(CpfqCommands, RefusedFilesAddNothing)
{
    // Three letters are enough to look like the start of a file and far too few to be one.
    const std::string broken = (m_folder / "broken.sof").string();
    std::ofstream(broken, std::ios::binary) << "SOF";
    MSG_CAPTURE capture;
    add_file(1, broken);
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>(
                  {"Unable to load " + broken + ". See the System tab of the Messages window for more details."}));
    // The first refusal is removed from the capture, so that the silence checked next belongs to
    // the second file.
    capture.clear();
    // A design that loaded with an error: refused without a message of the window.
    add_file(1, sof("failed.sof", {"ZTSAR", 0, PGMIO_PS_X1, false, "Design has unrouted nets"}));
    EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());
    // The starting tree is unchanged after two refusals of different kinds.
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"Options |  | 0x00010000", "SOF Data | Page_0 | <auto>"}));

    // Raw programming data takes only a serial configuration device's POF.
    cpfq_test_choose(m_frame->m_pft_combo, "Raw Programming Data File (.rpd)");
    add_file(0, sof("design.sof", {"ZTSAR", 0, PGMIO_AS}));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>({"Cannot add Programmer Object File to POF Data item-- only Programmer Object "
                                        "Files for serial configuration devices can be converted into Raw "
                                        "Programming Data Files"}));
    // This output type renames the page row to "POF Data", and the refused design leaves it empty.
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"POF Data | Page_0 | "}));
}

// ------------------------------------------------------------ mask files

TEST_F(CpfqCommands, MaskFilesJoinTheRowsOfTheirTypesWithTheirDevice)
{
    // The design is written first because the PMSF below is made from the mask file and this
    // design together.
    const std::string design = sof("design.sof", {"ZTSAR"});
    PGMIO_PR_MASK_FILE mask;
    mask.device_name = "ZTSAR";
    mask.mask = PGM_BIT_ARRAY(256);
    // Some bits are set so that the mask is not empty.
    mask.mask.set_data_in_dword(16, 32, 0xFFFFFFFF);
    const std::string msf = (m_folder / "region.msf").string();
    ASSERT_TRUE(PGMIO_PR_INTERFACE::write_mask_file(msf, false, mask));
    const std::string pmsf = (m_folder / "region.pmsf").string();
    // The PMSF comes from the library's own generator, so its contents are those of a real
    // conversion and its device matches the design's.
    ASSERT_TRUE(PGMIO_PR_INTERFACE::pgmio_pr_generate_pmsf(FIO_PATH(msf), FIO_PATH(design), FIO_PATH(pmsf)));
    const struct
    {
        // The output type doubles as its index in the type box, which is how the loop finds the
        // text to choose.
        int type;
        const std::string& file;
        FRAME::TREE_TYPE kind;
        const char* data_row;
    } cases[] = {
        {FRAME::PMSF_PFT, msf, FRAME::MSF_FILE_TT, "MSF Data |  | "},
        {FRAME::MERGE_MSF_PFT, msf, FRAME::MSF_FILE_TT, "MSF Data |  | "},
        {FRAME::PRRBF_PFT, pmsf, FRAME::PMSF_FILE_TT, "PMSF Data |  | "},
        {FRAME::MERGE_PMSF_PFT, pmsf, FRAME::PMSF_FILE_TT, "PMSF Data |  | "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        open();
        cpfq_test_choose(m_frame->m_pft_combo, m_frame->m_pft_combo->itemText(c.type));
        MSG_CAPTURE capture;
        add_file(0, c.file);
        EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
        const QStringList tree = cpfq_test_tree(m_frame);
        // Some output types have more rows below, such as the SOF Data row of the partial-masked
        // type, so only the first two rows are compared.
        ASSERT_GE(tree.size(), 2);
        EXPECT_EQ(tree[0], c.data_row);
        // The two leading blanks are the test tree's indent for a child row, so the comparison
        // also proves that the file sits under its data row.
        EXPECT_EQ(tree[1], "  " + QString::fromStdString(FIO_PATH(c.file).filename()) + " | ZTSAR | ");
        const FRAME::TREE_ITEM* file = item(1);
        EXPECT_EQ(file->tree_item_type, c.kind);
        EXPECT_EQ(file->file_device_name, "ZTSAR");
        EXPECT_EQ(file->file_path.fullpath(), c.file);
        EXPECT_TRUE(file->pr_capable);
    }
    // The partial-masked type keeps the mask file and the design it masks.
    open();
    cpfq_test_choose(m_frame->m_pft_combo, m_frame->m_pft_combo->itemText(FRAME::PMSF_PFT));
    add_file(0, msf);
    // The mask file now occupies position 1, which moves the SOF Data row to 2.
    add_file(2, design);
    EXPECT_EQ(cpfq_test_tree(m_frame),
              QStringList({"MSF Data |  | ", "  region.msf | ZTSAR | ", "SOF Data |  | ", "  design.sof | ZTSAR | "}));
    // The window keeps the path and device of both files apart from the tree, so these members
    // have to follow the rows.
    EXPECT_EQ(m_frame->m_pmsf_msf_file, msf);
    EXPECT_EQ(m_frame->m_pmsf_msf_device, "ZTSAR");
    EXPECT_EQ(m_frame->m_pmsf_sof_file, design);
    EXPECT_EQ(m_frame->m_pmsf_sof_device, "ZTSAR");
}

TEST_F(CpfqCommands, RefusedMaskFilesAddNothing)
{
    PGMIO_PR_MASK_FILE unknown;
    // The writer accepts any device name, so the refusal has to come from the converter when it
    // looks the device up.
    unknown.device_name = "NO_SUCH_DEVICE";
    unknown.mask = PGM_BIT_ARRAY(256);
    const std::string msf = (m_folder / "unknown.msf").string();
    ASSERT_TRUE(PGMIO_PR_INTERFACE::write_mask_file(msf, false, unknown));
    const std::string pmsf = (m_folder / "broken.pmsf").string();
    std::ofstream(pmsf, std::ios::binary) << "PMS";
    const struct
    {
        int type;
        // The reference may bind the string that sof() returns: brace initialisation of an
        // aggregate extends that temporary's life to the life of the table.
        const std::string& file;
        // An empty list means that the window shows no output message of its own, not that the
        // file was taken; the unchanged tree proves the refusal.
        std::vector<std::string> shown;
    } cases[] = {
        // A mask file of a device the index lacks, or a design SOF offered as one.
        {FRAME::MERGE_MSF_PFT, msf, {}},
        {FRAME::MERGE_MSF_PFT, sof("design.sof", {"ZTSAR"}), {}},
        {FRAME::MERGE_PMSF_PFT, pmsf,
         {"Unable to load " + pmsf + ". See the System tab of the Messages window for more details."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        open();
        cpfq_test_choose(m_frame->m_pft_combo, m_frame->m_pft_combo->itemText(c.type));
        // The tree is recorded after the type is chosen, since that choice changes the rows.
        const QStringList before = cpfq_test_tree(m_frame);
        MSG_CAPTURE capture;
        add_file(0, c.file);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), c.shown);
        EXPECT_EQ(cpfq_test_tree(m_frame), before);
        // The remembered mask path must stay empty too, or a refused file could still be used
        // later.
        EXPECT_TRUE(m_frame->m_pmsf_msf_file.empty());
    }
}

TEST_F(CpfqCommands, AnUpdatePofSetsTheDeviceTheModeAndThePages)
{
    struct CASE
    {
        const char* type;
        // A local update shows its start address on the following page row: 0x40000 becomes
        // 0x00040000 and 0xFFFFFFFF becomes <auto>. A remote update leaves that column blank.
        uint32_t start;
        const char* page_row;
    } cases[] = {
        {"Programmer Object File for Remote Update (.pof)", 0x40000, "SOF Data | Page_1 | "},
        {"Programmer Object File for Local Update (.pof)", 0x40000, "SOF Data | Page_1 | 0x00040000"},
        {"Programmer Object File for Local Update (.pof)", 0xFFFFFFFF, "SOF Data | Page_1 | <auto>"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.start));
        open();
        cpfq_test_choose(m_frame->m_pft_combo, c.type);
        // 0xFC is 11111100 in binary. The two clear bits, 0 and 1, are the pages already in use,
        // and the POF row shows them as Page_0_1.
        const PGMIO_RU_INFO update{0xFC, c.start, PGMIO_AS};  // pages 2 to 7 free
        const std::string path = (m_folder / "factory.pof").string();
        cpfq_test_write_pof(path, "ZSD32", &update);
        MSG_CAPTURE capture;
        add_file(0, path);
        EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());
        EXPECT_EQ(cpfq_test_tree(m_frame),
                  QStringList({"POF Data | Page_0_1 | ", "  factory.pof | ZSD32 | ", c.page_row}));
        EXPECT_EQ(m_frame->m_ru_default_page, 1);
        // The device is read from the POF. The box is then locked, so that the user cannot choose
        // one that contradicts the file.
        EXPECT_EQ(m_frame->m_device_combo->currentText(), "ZSD32");
        EXPECT_FALSE(m_frame->m_device_combo->isEnabled());
        // The mode follows from the scheme in the update record, here active serial.
        EXPECT_EQ(m_frame->m_mode_combo->currentText(), "Active Serial");
        EXPECT_FALSE(m_frame->m_ru_lu_combo->isEnabled());
        // The output path becomes that of the chosen POF, so the conversion is set to update the
        // file in place.
        EXPECT_EQ(m_frame->m_output_file.fullpath(), path);
    }
    // Removing the POF gives the device box back.
    cpfq_test_select(m_frame, 1);
    // The window of the last pass is still open here, with its POF at position 1.
    m_frame->m_remove_button->click();
    EXPECT_EQ(m_frame->m_device_combo->currentText(), "NONE");
    EXPECT_TRUE(m_frame->m_ru_lu_combo->isEnabled());
}

TEST_F(CpfqCommands, AnUpdatePofOfAnUnknownDeviceOrWithoutUpdateInformationIsRefused)
{
    cpfq_test_choose(m_frame->m_pft_combo, "Programmer Object File for Remote Update (.pof)");
    const PGMIO_RU_INFO update{0xFC, 0, PGMIO_AS};
    const std::string enhanced = (m_folder / "enhanced.pof").string();
    // The file itself is well formed and carries update information; only its device cannot be
    // used for this output.
    cpfq_test_write_pof(enhanced, "ZTS32", &update);
    MSG_CAPTURE capture;
    add_file(0, enhanced);
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>(
                  {"Cannot load Programmer Object File in POF Data item -- POF contains unknown device ZTS32"}));
    EXPECT_FALSE(m_frame->m_device_combo->isEnabled());
    capture.clear();
    const std::string plain = (m_folder / "plain.pof").string();
    // Passing nullptr writes a POF without an update record, on a device that the earlier test
    // shows to be accepted.
    cpfq_test_write_pof(plain, "ZSD32", nullptr);
    add_file(0, plain);
    EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());
    // This reason arrives as an error message and not as window output, hence the two separate
    // checks.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>({"Programming file " + plain +
                                                                       " holds no update information"}));
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"POF Data | Page_0 | ", "SOF Data | Page_1 | "}));
}

TEST_F(CpfqCommands, AnUpdatePofOfASchemeWithoutAModeIsRefusedBeforeTheWindowChanges)
{
    // These schemes can be recorded in a file but have no matching entry among the window's modes.
    for (PGMIO_CONFIG_SCHEME scheme : {PGMIO_AP_CASCADE, PGMIO_SDMMC_X4, PGMIO_SDMMC_X8})
    {
        SCOPED_TRACE(scheme);
        open();
        cpfq_test_choose(m_frame->m_pft_combo, "Programmer Object File for Local Update (.pof)");
        // The tree, mode, device and output path are noted first. An accepted POF changes all of
        // them, so each must be compared to show that the refusal came before any change.
        const QStringList before = cpfq_test_tree(m_frame);
        const QString mode = m_frame->m_mode_combo->currentText();
        const QString device = m_frame->m_device_combo->currentText();
        const std::string output = m_frame->m_output_file.fullpath();
        const PGMIO_RU_INFO update{0xFC, 0x40000, scheme};
        const std::string path = (m_folder / "factory.pof").string();
        cpfq_test_write_pof(path, "ZSD32", &update);
        MSG_CAPTURE capture;
        add_file(0, path);
        // The missing mode is reported as an unrecognised file; it must not surface as an internal
        // error.
        EXPECT_TRUE(capture.texts(MSG_KIND_INTERNAL_ERROR).empty());
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>({"Unrecognized file format"}));
        EXPECT_EQ(cpfq_test_tree(m_frame), before);
        EXPECT_EQ(m_frame->m_mode_combo->currentText(), mode);
        EXPECT_EQ(m_frame->m_device_combo->currentText(), device);
        EXPECT_EQ(m_frame->m_output_file.fullpath(), output);
    }
}

TEST_F(CpfqCommands, AFlashFpgaIsNoSlaveOfAnActiveSerialChain)
{
    cpfq_test_choose(m_frame->m_mode_combo, "Active Serial");
    add_file(0, sof("master.sof", {"ZTQB", 0, PGMIO_AS}));
    cpfq_test_select(m_frame, 1);
    // Without the setting, the button rule alone prevents a second file, so no dialog can be
    // reached.
    EXPECT_FALSE(m_frame->m_add_file_button->isEnabled());
    // The setting lets a second SOF be chosen; the flash FPGA is still refused.
    CPFQ_TEST_SETTINGS settings(std::vector<std::pair<std::string, std::string>>{
        {"pgm_allow_brelk10_as_multi_device_configuration", "on"}});
    // The setting is already in force when this window opens, and it remains so until the end of
    // the test.
    open();
    cpfq_test_choose(m_frame->m_mode_combo, "Active Serial");
    add_file(0, sof("master.sof", {"ZTQB", 0, PGMIO_AS}));
    ASSERT_EQ(cpfq_test_tree(m_frame), QStringList({"SOF Data | Page_0 | <auto>", "  master.sof | ZTQB | "}));
    MSG_CAPTURE capture;
    // This time the button is enabled, as add_file() checks, so the refusal comes from the check
    // made on the file itself.
    add_file(1, sof("slave.sof", {"ZTQB", 0, PGMIO_AS}));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>({"Device ZTQB does not support Passive Serial configuration and cannot be "
                                        "added as a configuration slave for Active Serial Multi-Device "
                                        "Configuration scheme."}));
    // The master stays in the chain after the slave is refused.
    EXPECT_EQ(m_frame->m_file_tree_model->rowCount(m_frame->get_tree_index(0)), 1);
}

TEST_F(CpfqCommands, BadFilesAreRefusedByTheirFullPath)
{
    // Opening a stream for writing is enough to create a file of zero bytes.
    std::ofstream((m_folder / "empty.sof").string(), std::ios::binary);
    // The name contains sequences that a formatting function would take for placeholders. The
    // expected message holds them unchanged, so the path has to be inserted as plain text and
    // never used as a format.
    std::ofstream((m_folder / "%1!s! %s %n.sof").string(), std::ios::binary) << "SOF";
    std::filesystem::create_directory(m_folder / "folder.sof");
    const std::string design = sof("design.sof", {"ZTSAR"});
    {
        std::string bytes;
        std::ifstream in(design, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // Half of a valid design begins correctly and then ends too early, so the error shows only
        // once the loader is past the start.
        std::ofstream((m_folder / "cut.sof").string(), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // The file dialog offers only files that exist; a folder, or a file gone
    // since it was chosen, reaches the loader directly.
    const struct
    {
        const char* name;
        bool through_dialog;
    } cases[] = {{"empty.sof", true}, {"%1!s! %s %n.sof", true}, {"cut.sof", true},
                 {"folder.sof", false}, {"missing.sof", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = (m_folder / c.name).string();
        // A capture for each pass keeps the comparison to a single message.
        MSG_CAPTURE capture;
        if (c.through_dialog)
            add_file(1, path);
        else
        {
            cpfq_test_select(m_frame, 1);
            // This call skips the Add File button and the dialog. The guard catches an internal
            // error, which would then show up in the capture checked below.
            zui_run_guarded([&] { m_frame->add_file_to_sof_data(0, FIO_PATH(path), item(1)); });
        }
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>(
                      {"Unable to load " + path + ". See the System tab of the Messages window for more details."}));
        EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
        EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"Options |  | 0x00010000", "SOF Data | Page_0 | <auto>"}));
    }
}

TEST_F(CpfqCommands, ANameWithBlanksAndAccentsLoads)
{
    // The path passes through the Qt dialog and back to a plain string, so the blanks and the
    // non-ASCII letters must survive both conversions unchanged.
    const std::string path = sof("d\u00e9sign \u00fc 1.sof", {"ZTSAR"});
    MSG_CAPTURE capture;
    add_file(1, path);
    EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());
    // The row count is asserted first, because item(2) would otherwise be read from a row that may
    // not exist.
    ASSERT_EQ(cpfq_test_tree(m_frame).size(), 3);
    EXPECT_EQ(item(2)->file_path.fullpath(), path);
}

TEST_F(CpfqCommands, TheSameFileTwiceAndEverythingRemovedLeaveAWorkingWindow)
{
    const std::string design = sof("design.sof", {"ZTSAR", PGMIO_IMAGE_CVP_PCIE});
    add_file(1, design);
    EXPECT_TRUE(m_frame->m_cvp_check->isEnabled());
    // Position 2 is the file row itself. Adding there puts another file on the same page, and a
    // repeated path is accepted as a second member of the chain.
    add_file(2, design);
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"Options |  | 0x00010000", "SOF Data | Page_0 | <auto>",
                                                    "  design.sof | ZTSAR | ", "  design.sof | ZTSAR | "}));
    // Two files on the page: no CvP files.
    EXPECT_FALSE(m_frame->m_cvp_check->isEnabled());
    MSG_CAPTURE capture;
    // Each pass removes the last top-level row. The limit of ten ends the loop even if a click
    // removes nothing, so a fault shows as a failed check and not as a hang.
    for (int guard = 0; guard < 10 && m_frame->m_file_tree_model->rowCount() > 0; ++guard)
    {
        // The last top-level row number is converted, because display positions also count the
        // file rows.
        const int last = m_frame->get_tree_abs_position(
            m_frame->m_file_tree_model->index(m_frame->m_file_tree_model->rowCount() - 1, 0));
        cpfq_test_select(m_frame, last);
        // Some rows cannot be removed on their own; the loop stops there and leaves the rest for
        // the checks below.
        if (!m_frame->m_remove_button->isEnabled())
            break;
        m_frame->m_remove_button->click();
    }
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
    // The page counter is kept apart from the tree, so after many removals it is compared with the
    // rows that are really there.
    EXPECT_EQ(m_frame->m_n_sof_pages, m_frame->m_file_tree_model->findItems("SOF Data").size());
    EXPECT_FALSE(m_frame->m_cvp_check->isEnabled());
    // What is left still takes a page and a file.
    if (m_frame->m_file_tree_model->findItems("SOF Data").isEmpty())
    {
        ASSERT_TRUE(m_frame->m_add_sof_data_button->isEnabled());
        m_frame->m_add_sof_data_button->click();
    }
    // The page is looked up by its text, because its position depends on which rows survived the
    // loop.
    const int page = m_frame->get_tree_abs_position(m_frame->m_file_tree_model->findItems("SOF Data").front()->index());
    add_file(page, design);
    EXPECT_EQ(m_frame->m_file_tree_model->rowCount(m_frame->get_tree_index(page)), 1);
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "removed_and_added_again").isEmpty());
}

TEST_F(CpfqCommands, NoSelectionShowsItsTextAndOpensNoDialog)
{
    // With nothing selected the button is disabled, so the command is called directly to reach its
    // own check.
    m_frame->m_file_tree->setCurrentIndex(QModelIndex());
    MSG_CAPTURE capture;
    m_frame->on_click_add_file();
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>({"No insertion point specified for file"}));
    // The message has to replace the file dialog; a dialog opened without an answer would be
    // listed here.
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
}

// ------------------------------------------------------------ flash loader

TEST_F(CpfqCommands, AFlashDeviceJoinsTheFlashLoaderThroughTheDeviceDialog)
{
    cpfq_test_choose(m_frame->m_pft_combo, "JTAG Indirect Configuration File (.jic)");
    // For this output type the first row is the flash loader, and selecting it changes the
    // button's caption from a file to a device.
    cpfq_test_select(m_frame, 0);
    EXPECT_EQ(m_frame->m_add_file_button->text(), "Add Dev&ice...");
    // The name is taken from the device index and not written into the test, so the test does not
    // depend on which device comes first.
    const PGM_DEVICE* gismar = PGM_DEVICE_INDEX::get_first_device_of_family(DEV_FAMILY_GISMAR);
    ASSERT_NE(gismar, nullptr);
    const QString name = QString::fromStdString(gismar->get_name());
    cpfq_test_answer_next([name](QWidget* dialog) {
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "device_dialog").isEmpty());
        // The device dialog belongs to another module, so the test steers it through a function
        // that module exports and not through its widgets.
        THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
        ASSERT_NE(module, nullptr);
        using SELECT = bool (*)(const QString&, const QString&, bool*);
        // The function is found by name at run time. The compiler cannot check the cast, so the
        // SELECT type has to be kept in step with the exported function by hand.
        auto select = reinterpret_cast<SELECT>(thr_drl_find_function(module, "pgmwq_select_device_and_close"));
        ASSERT_NE(select, nullptr);
        // The result comes back through this flag, which starts as false so that a call that never
        // sets it fails the test.
        bool ok = false;
        select("Gismar", name, &ok);
        EXPECT_TRUE(ok);
    });
    m_frame->m_add_file_button->click();
    EXPECT_EQ(cpfq_test_tree(m_frame),
              QStringList({"Flash Loader |  | ", "  " + name + " |  | ", "SOF Data | Page_0 | <auto>"}));
    // The flash loader takes a single device, so the button goes off once the device is there.
    EXPECT_FALSE(m_frame->m_add_file_button->isEnabled());

    // Without the programmer window's module: nothing added, nothing shown.
    open();
    cpfq_test_choose(m_frame->m_pft_combo, "JTAG Indirect Configuration File (.jic)");
    // The replacement is set after the window opens and before the click, since the click is what
    // loads the module.
    fileconvert_gui_test_set_device_dialog_module("no_such_module.dll");
    cpfq_test_select(m_frame, 0);
    MSG_CAPTURE capture;
    m_frame->m_add_file_button->click();
    // All kinds of message are checked, not just window output.
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"Flash Loader |  | ", "SOF Data | Page_0 | <auto>"}));
    // The selection is cleared here just as it is after a successful addition.
    EXPECT_FALSE(m_frame->m_file_tree->currentIndex().isValid());
}

// ------------------------------------------------------------ HEX data

TEST_F(CpfqCommands, SrecCatFilesPlaceHexDataAtTheirAddresses)
{
    const std::string low = hex_file("low.hex", 0x200, 0x80);
    const std::string top = hex_file("top.hex", 0, 0x100);
    // The peer confirms what the converter reads.
    const ZENTREL_PROGRAM_RUN info = zentrel_run_in(m_folder, {"/usr/bin/srec_info", low, "-i"});
    ASSERT_EQ(info.status, 0) << info.err;
    // 0x80 bytes from 0x200 end at 0x27F. A separate program confirming this range means that the
    // addresses expected below do not rest on the converter's own reading.
    EXPECT_NE(info.out.find("0200 - 027F"), std::string::npos) << info.out;

    // Relative with a start address: the lowest record address moves by it.
    cpfq_test_answer_next([low](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_HEX_FILE_PROP_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Add Hex Data");
        EXPECT_TRUE(dialog->get_little_endian());
        // The relative mode, the start check box and the typed digits go in the order a user would
        // follow. The field takes hexadecimal, so "1000" means 0x1000.
        dialog->m_relative_radio->click();
        dialog->m_sa_check->click();
        QTest::keyClicks(dialog->m_start_edit, "1000");
        dialog->m_file_edit->setText(QString::fromStdString(low));
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "add_hex_data").isEmpty());
        dialog->accept();
    });
    m_frame->m_add_hex_data_button->click();
    // The row is fetched after the click, because it did not exist before.
    FRAME::TREE_ITEM* row = item(hex_position());
    ASSERT_EQ(row->tree_item_type, FRAME::HEX_DATA_TT);
    EXPECT_EQ(row->hex_addr_mode, FRAME::HEX_ADDR_RELATIVE_START);
    // The typed start is added to the file's lowest address: 0x1000 + 0x200 = 0x1200.
    EXPECT_EQ(row->start_address, 0x1200u);
    EXPECT_EQ(m_frame->m_n_hex_data, 1);
    // Only the first two rows are compared, to show that the HEX data left the options and the
    // page alone.
    EXPECT_EQ(cpfq_test_tree(m_frame).mid(0, 2), QStringList({"Options |  | 0x00010000", "SOF Data | Page_0 | <auto>"}));
    EXPECT_TRUE(cpfq_test_tree(m_frame).contains("Hex Data | Relative addressing | 0x00001200"));
    EXPECT_TRUE(cpfq_test_tree(m_frame).contains("  low.hex |  | "));

    // While a conversion setup loads, the typed start stays and the offset is kept.
    FRAME::TREE_ITEM loading(FRAME::HEX_FILE_TT, FIO_PATH(low), "", 1, FRAME::HEX_ADDR_RELATIVE_START);
    // The item starts with the address a conversion setup would hold, and it is not part of the
    // tree.
    loading.hex_start_address = 0x1000;
    m_frame->m_loading_cof = true;
    EXPECT_TRUE(m_frame->get_hex_start_address(&loading));
    // The flag is cleared by hand, since the window would otherwise go on treating new addresses
    // as loaded ones.
    m_frame->m_loading_cof = false;
    EXPECT_EQ(loading.start_address, 0x1000u);
    // The offset is the kept start less the file's lowest address: 0x1000 - 0x200 = 0xE00. In the
    // normal case above the file's address is added to the start.
    EXPECT_EQ(loading.hex_start_address, 0xE00u);

    // A span of 0x100 bytes from 0 as top boot data ends at the top.
    FRAME::TREE_ITEM boot(FRAME::HEX_FILE_TT, FIO_PATH(top), "", 1, FRAME::HEX_ADDR_ABSOLUTE);
    EXPECT_TRUE(m_frame->get_top_boot_start_address(&boot));
    // The start is the highest address less the size of the span: 0xFFFFFFFF - 0x100 = 0xFFFFFEFF.
    EXPECT_EQ(boot.start_address, 0xFFFFFEFFu);
    EXPECT_EQ(boot.hex_start_address, 0xFFFFFEFFu);
}

TEST_F(CpfqCommands, AHexRowTakesOneReadableFileWithTheHexExtension)
{
    // Two files share the stem. The one without an extension exists so that the file dialog can
    // return it, and it holds no records, so loading it by mistake would be noticed.
    const std::string data = hex_file("data.hex", 0x300, 0x10);
    std::ofstream((m_folder / "data").string()) << "chosen without extension\n";
    // Accepting the dialog untouched creates a row with absolute addressing and no file, which is
    // the state the rest of the test needs.
    cpfq_test_answer_next([](QWidget* widget) { qobject_cast<QDialog*>(widget)->accept(); });
    m_frame->m_add_hex_data_button->click();
    const int hex = hex_position();
    ASSERT_GE(hex, 0);
    EXPECT_EQ(item(hex)->hex_addr_mode, FRAME::HEX_ADDR_ABSOLUTE);

    // An unreadable file is discarded; the row keeps its address.
    const std::string junk = (m_folder / "junk.hex").string();
    // The line begins with a colon as an Intel HEX record does, but the rest cannot be parsed as
    // one.
    std::ofstream(junk) << ":not a record\n";
    MSG_CAPTURE capture;
    cpfq_test_select(m_frame, hex);
    cpfq_test_choose_file(junk, [](QFileDialog* dialog) {
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({"Hexadecimal Record Files (*.hex)", "Hexadecimal Data Files (*.ihx)"}));
    });
    m_frame->m_add_file_button->click();
    // The HEX row itself stays when its file is discarded, ready for another try.
    EXPECT_EQ(m_frame->m_file_tree_model->rowCount(m_frame->get_tree_index(hex)), 0);
    EXPECT_EQ(item(hex)->start_address, 0u);
    // Before a conversion the empty page is named, and the tree takes the focus.
    const auto hex_row = [this] { return m_frame->m_file_tree_model->findItems("Hex Data").front()->row(); };
    // The focus is first placed somewhere else, so that finding it on the tree later proves the
    // check moved it.
    m_frame->m_filename_edit->setFocus();
    MSG_CAPTURE precheck;
    // This method takes the top-level row number, unlike most helpers here, which use display
    // positions.
    EXPECT_FALSE(m_frame->precheck_hex_data(hex_row()));
    EXPECT_EQ(precheck.texts(MSG_KIND_OUTPUT), std::vector<std::string>({"HEX Data item missing input file"}));
    // The window's focusWidget() names the widget that has the focus within that window even if
    // the window is not active, so the check does not depend on the desktop.
    EXPECT_EQ(m_frame->window()->focusWidget(), m_frame->m_file_tree);

    add_file(hex, (m_folder / "data").string());
    const int moved = hex_position();  // re-sorted by its new address
    ASSERT_EQ(m_frame->m_file_tree_model->rowCount(m_frame->get_tree_index(moved)), 1);
    EXPECT_TRUE(m_frame->precheck_hex_data(hex_row()));
    // The count is still the one message from the failed check, so the successful one showed
    // nothing.
    EXPECT_EQ(precheck.texts(MSG_KIND_OUTPUT).size(), 1u);
    // "data" was chosen but data.hex is stored: the extension is added even though a file with the
    // shorter name exists.
    EXPECT_EQ(item(moved + 1)->file_path.fullpath(), data);
    EXPECT_EQ(item(moved)->start_address, 0x300u);
    cpfq_test_select(m_frame, moved);
    // A HEX row holds one file, so the button is off once that file is present.
    EXPECT_FALSE(m_frame->m_add_file_button->isEnabled());
}

// ------------------------------------------------------------ Remove, Up, Down

TEST_F(CpfqCommands, RemoveLowersTheCountersAndTheLastPageTakesOptionsAlong)
{
    // The HEX dialog is accepted as it stands, which gives an empty row; the counter goes up even
    // without a file.
    cpfq_test_answer_next([](QWidget* widget) { qobject_cast<QDialog*>(widget)->accept(); });
    m_frame->m_add_hex_data_button->click();
    ASSERT_EQ(m_frame->m_n_hex_data, 1);
    // The row is found by its text and then converted, since the model's row number and the
    // display position are different counts.
    const int hex_row = m_frame->m_file_tree_model->findItems("Hex Data").front()->row();
    cpfq_test_select(m_frame, m_frame->get_tree_abs_position(m_frame->m_file_tree_model->index(hex_row, 0)));
    ASSERT_TRUE(m_frame->m_remove_button->isEnabled());
    m_frame->m_remove_button->click();
    EXPECT_EQ(m_frame->m_n_hex_data, 0);
    // With the HEX row gone, Options is at 0 and the page at 1.
    cpfq_test_select(m_frame, 1);
    ASSERT_TRUE(m_frame->m_remove_button->isEnabled());
    m_frame->m_remove_button->click();
    EXPECT_EQ(m_frame->m_n_sof_pages, 0);
    // Nothing is left: the Options row went with its last page, although only the page was
    // selected.
    EXPECT_EQ(m_frame->m_file_tree_model->rowCount(), 0);
    // An empty tree must still allow a new page, or the window could not be used any further.
    EXPECT_TRUE(m_frame->m_add_sof_data_button->isEnabled());
}

TEST_F(CpfqCommands, UpAndDownMoveFilesOfAByteRowInBothModeLists)
{
    // The same mode is reached through two lists in which its entry has a different number.
    for (bool cfi_list : {false, true})
    {
        SCOPED_TRACE(cfi_list);
        open();
        cpfq_test_choose(m_frame->m_mode_combo, "Active Parallel");
        if (cfi_list)
        {
            m_frame->switch_mode_list(FRAME::CFI_MLT, FRAME::AP_MODE, true);
            // These two checks make sure that the second pass tests something new: the selection
            // still means active parallel, but its number is no longer AP_MODE. Code that compared
            // the raw number with the mode would go wrong only here.
            ASSERT_EQ(m_frame->selection_to_mode(m_frame->m_mode_value), FRAME::AP_MODE);
            ASSERT_NE(m_frame->m_mode_value, int(FRAME::AP_MODE));
        }
        // Position 3 is the Low Byte row. Each new file goes in as its first child, so b.sof,
        // added second, stands above a.sof.
        add_file(3, sof("a.sof", {"ZTSAR", 0, PGMIO_FPP}));
        add_file(3, sof("b.sof", {"ZTSAR", 0, PGMIO_FPP}));
        ASSERT_EQ(cpfq_test_tree(m_frame).mid(3),
                  QStringList({"  Low Byte (D[7...0]) |  | ", "    b.sof | ZTSAR | ", "    a.sof | ZTSAR | "}));
        // Compression is set on a.sof while it is in second place, so that the move has a choice
        // to take away.
        item(5)->compression = true;
        cpfq_test_select(m_frame, 5);
        EXPECT_TRUE(m_frame->m_up_button->isEnabled());
        EXPECT_FALSE(m_frame->m_down_button->isEnabled());  // the last row of the tree
        m_frame->m_up_button->click();
        EXPECT_EQ(cpfq_test_tree(m_frame).mid(4), QStringList({"    a.sof | ZTSAR | ", "    b.sof | ZTSAR | "}));
        // The selection travels with the moved file, so the buttons now describe a.sof in first
        // place, and the click on Down further on needs no new selection.
        EXPECT_FALSE(m_frame->m_up_button->isEnabled());
        EXPECT_TRUE(m_frame->m_down_button->isEnabled());
        EXPECT_FALSE(m_frame->m_properties_button->isEnabled());
        // The move works out the compression marks again by place: in first place a.sof loses both
        // its choice and the possibility, while b.sof in second place may be compressed.
        EXPECT_FALSE(item(4)->compression);
        EXPECT_FALSE(item(4)->mode_compression);
        EXPECT_TRUE(item(5)->mode_compression);
        m_frame->m_down_button->click();
        EXPECT_EQ(cpfq_test_tree(m_frame).mid(4), QStringList({"    b.sof | ZTSAR | ", "    a.sof | ZTSAR | "}));
        EXPECT_FALSE(m_frame->m_down_button->isEnabled());
        EXPECT_TRUE(m_frame->m_up_button->isEnabled());
    }
}

// ------------------------------------------------------------ tree checks

TEST_F(CpfqCommands, ActiveSerialBootInfoFollowsTheBootPages)
{
    // This mode has no Options row, so the page starts at position 0.
    cpfq_test_choose(m_frame->m_mode_combo, "Active Serial");
    add_file(0, sof("boot.sof", {"ZTSAR", 0, PGMIO_AS}));
    EXPECT_EQ(cpfq_test_tree(m_frame),
              QStringList({"Boot Info |  | 0x00000000", "SOF Data | Page_0 | <auto>", "  boot.sof | ZTSAR | "}));
    // The list of boot pages is filled from the pages that hold a file, and its single entry
    // becomes the chosen one.
    EXPECT_EQ(m_frame->m_boot_pages, QStringList({"Page_0"}));
    EXPECT_EQ(m_frame->m_boot_page_name, "Page_0");
    cpfq_test_select(m_frame, 0);
    // The Boot Info row cannot be removed by itself.
    EXPECT_FALSE(m_frame->m_remove_button->isEnabled());
    // The row was inserted at the top, so the page has moved to 1 and its file to 2.
    cpfq_test_select(m_frame, 2);
    m_frame->m_remove_button->click();
    EXPECT_EQ(cpfq_test_tree(m_frame), QStringList({"SOF Data | Page_0 | <auto>"}));
    // Once the last file goes, the row disappears, and the remembered page name must be cleared
    // with it, or it would name a page without a design.
    EXPECT_TRUE(m_frame->m_boot_page_name.isEmpty());

    // A family that requires CMF: the CMF's row, without boot pages; a
    // boot-page family's SOF on another page is refused.
    add_file(0, sof("cmf.sof", {"ZTKIR", 0, PGMIO_AS}));
    // The type is checked because both kinds of boot row stand in the same place at the top of the
    // tree.
    ASSERT_EQ(m_frame->get_file_tree_item(m_frame->get_tree_index(0))->tree_item_type, FRAME::CMF_BOOT_INFO_TT);
    EXPECT_TRUE(m_frame->m_require_cmf);
    EXPECT_TRUE(m_frame->m_boot_pages.isEmpty());
    // The command is called directly, so the second page is added without depending on the state
    // of the button.
    m_frame->on_click_add_sof_data();
    // The last SOF Data row is the page just added, and its position depends on the boot row and
    // the first file above it.
    const int page = m_frame->get_tree_abs_position(m_frame->m_file_tree_model->index(
        m_frame->m_file_tree_model->findItems("SOF Data").back()->row(), 0));
    MSG_CAPTURE capture;
    add_file(page, sof("boot.sof", {"ZTSAR", 0, PGMIO_AS}));
    // The device check compares the new file with the first one even though they are on different
    // pages.
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>({"Detected device ZTSAR which is inconsistent with the added device ZTKIR"}));
}

TEST_F(CpfqCommands, TheBootPageAndUfmSourceStayValid)
{
    // The fields are set directly, because these methods read only the list and the name and need
    // no files in the tree.
    m_frame->m_boot_pages = QStringList{"Page_0", "Page_1"};
    m_frame->m_boot_page_name = "Page_7";
    m_frame->double_check_boot_page_name();
    // Page_7 is not in the list, so the choice falls back to Page_1, the last of the two entries.
    EXPECT_EQ(m_frame->m_boot_page_name, "Page_1");
    m_frame->m_boot_page_name = "Page_0";
    m_frame->double_check_boot_page_name();
    // A name in the list is left alone, even though the fallback would have chosen another.
    EXPECT_EQ(m_frame->m_boot_page_name, "Page_0");
    const struct
    {
        // A name that follows the "@+-# " prefix is kept, but the prefix alone is cleared. Page
        // names must be in the list, and an unknown one such as Page_5 becomes empty instead of
        // falling back to another page as the boot page does.
        QString name, kept;
    } ufm[] = {{"@+-# design.hex", "@+-# design.hex"}, {"@+-# ", ""}, {"Page_1", "Page_1"}, {"Page_5", ""}};
    for (const auto& c : ufm)
    {
        m_frame->m_boot_page_name = c.name;
        m_frame->double_check_ufm_page_name();
        EXPECT_EQ(m_frame->m_boot_page_name, c.kept) << c.name.toStdString();
    }
}

// ------------------------------------------------------------ properties

// Relative automatic to absolute takes the start from the file and sorts
// the row by it; absolute to absolute changes only the bit order.
TEST_F(CpfqCommands, HexDataPropertiesMoveTheRowOrOnlyItsBitOrder)
{
    // The file begins at 0x20000, above the start of the Options row, so a start taken from it can
    // change where the row sorts.
    const std::string low = hex_file("low.hex", 0x20000, 0x80);
    cpfq_test_answer_next([low](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_HEX_FILE_PROP_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        // Relative addressing without a typed start leaves the address open, which the tree shows
        // as <auto>.
        dialog->m_relative_radio->click();
        dialog->m_file_edit->setText(QString::fromStdString(low));
        dialog->accept();
    });
    m_frame->m_add_hex_data_button->click();
    ASSERT_TRUE(cpfq_test_tree(m_frame).contains("Hex Data | Relative addressing | <auto>"))
        << cpfq_test_tree(m_frame).join("\n").toStdString();
    // The order is noted now so that the later position of the HEX row can be compared with it.
    const QStringList before = cpfq_test_tree(m_frame);

    cpfq_test_select(m_frame, hex_position());
    cpfq_test_answer_next([](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_HEX_FILE_PROP_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "HEX Data Properties");
        // The same dialog class is used for adding and for editing; here the file group is hidden,
        // since the file already belongs to a row of its own.
        EXPECT_FALSE(dialog->m_file_group->isVisible());
        EXPECT_TRUE(dialog->m_relative_radio->isChecked());
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "hex_data_properties").isEmpty());
        dialog->m_absolute_radio->click();
        dialog->accept();
    });
    m_frame->m_properties_button->click();
    // The item is fetched again after the change, because the row has moved.
    FRAME::TREE_ITEM* row = item(hex_position());
    EXPECT_EQ(row->hex_addr_mode, FRAME::HEX_ADDR_ABSOLUTE);
    // The address comes from the file's records, as nothing was typed in the dialog.
    EXPECT_EQ(row->start_address, 0x20000u);
    const QStringList moved = cpfq_test_tree(m_frame);
    EXPECT_TRUE(moved.contains("Hex Data | Absolute addressing | 0x00020000")) << moved.join("\n").toStdString();
    EXPECT_NE(moved.indexOf("Hex Data | Absolute addressing | 0x00020000"),
              before.indexOf("Hex Data | Relative addressing | <auto>"))
        << "the row sorts by its new start";

    cpfq_test_select(m_frame, hex_position());
    cpfq_test_answer_next([](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_HEX_FILE_PROP_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->m_absolute_radio->isChecked());
        dialog->m_big_radio->click();
        dialog->accept();
    });
    m_frame->m_properties_button->click();
    // The tree does not display the bit order, so an unchanged list means that neither the address
    // nor the position was touched.
    EXPECT_EQ(cpfq_test_tree(m_frame), moved);
    row = item(hex_position());
    EXPECT_FALSE(row->hex_little_endian);
    EXPECT_FALSE(item(hex_position() + 1)->hex_little_endian) << "the file row takes the bit order";
    // An empty list shows that no further dialog opened beyond those the test had answered.
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{});
}

// The SOF and PMSF file dialog by how partial reconfiguration applies.
TEST(CpfqSofFilePropDlg, TheBoxesFollowThePartialReconfigurationValue)
{
    const QString no_sof = " (The attached SOF does not enable Partial Reconfiguration)";
    const QString no_pmsf = " (The attached PMSF does not enable Partial Reconfiguration)";
    const QString decompression = "Enable decompression during Partial Reconfiguration";
    // GREYED is a box that is visible but disabled, with a note behind its text giving the reason.
    // HIDDEN boxes are not examined further.
    enum SHOWN
    {
        HIDDEN,
        ENABLED,
        GREYED
    };
    // The compression box appears for every value, so it is checked in the loop and has no column.
    // Values 0 and 2 differ only in whether the decompression box is enabled, as do 1 and 3 for
    // the two PMSF boxes.
    const struct
    {
        PR_PROPERTIES value;
        const char* title;
        SHOWN scrub, write, decompress;
    } cases[] = {
        {0, "SOF File Properties", HIDDEN, HIDDEN, ENABLED},   {1, "PMSF File Properties", ENABLED, ENABLED, HIDDEN},
        {2, "SOF File Properties", HIDDEN, HIDDEN, GREYED},    {3, "PMSF File Properties", GREYED, GREYED, HIDDEN},
        {4, "SOF File Properties", HIDDEN, HIDDEN, ENABLED},   {5, "SOF File Properties", HIDDEN, HIDDEN, HIDDEN},
        {6, "SOF File Properties", HIDDEN, HIDDEN, GREYED},    {7, "SOF File Properties", HIDDEN, HIDDEN, HIDDEN},
        {8, "SOF File Properties", HIDDEN, HIDDEN, HIDDEN},
    };
    const auto check = [](const QCheckBox* box, SHOWN shown, const QString& text, const QString& note) {
        // isVisibleTo() asks whether the box would show if its parent did, so it works before the
        // dialog is on the screen.
        EXPECT_EQ(box->isVisibleTo(box->parentWidget()), shown != HIDDEN) << text.toStdString();
        if (shown == HIDDEN)
            return;
        EXPECT_EQ(box->isEnabled(), shown == ENABLED) << text.toStdString();
        // The note has to appear only on a greyed box; an enabled one must carry the plain text.
        EXPECT_EQ(box->text(), shown == GREYED ? text + note : text);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        CPFQ_SOF_FILE_PROP_DLG dialog(nullptr, c.value);
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_TRUE(dialog.m_compression_box->isVisibleTo(&dialog));
        check(dialog.m_scrub_box, c.scrub, "Enable SCRUB mode", no_pmsf);
        check(dialog.m_write_memory_box, c.write, "Write memory contents", no_pmsf);
        check(dialog.m_pr_decompression_box, c.decompress, decompression, no_sof);
        // The dialog is shown only for the picture, once the checks are done.
        dialog.show();
        EXPECT_FALSE(vfcq_test_screenshot(&dialog, QString::number(c.value)).isEmpty());
    }
    MSG_CAPTURE capture;
    // The table ends at 8, and 9 must raise the internal error in the constructor. The guard
    // returns false when that happens.
    EXPECT_FALSE(msg_run_guarded([] { CPFQ_SOF_FILE_PROP_DLG(nullptr, 9); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"Unsupported PR file properties."});
}

TEST_F(CpfqCommands, PrPropertiesOfAFileRowAddTheirParts)
{
    // Comparing rows shows the parts: for ZTSAR in a raw binary output, leaving out the image mark
    // raises 5 to 7, and for ZTCAL in a POF output it raises 0 to 2. A row without the capable
    // mark gives 8.
    const struct
    {
        bool prrbf, capable, image;
        const char* device;
        PR_PROPERTIES expected;
    } cases[] = {
        {true, true, false, "ZTSAR", 7},  {true, true, true, "ZTSAR", 5}, {false, true, true, "ZTCAL", 0},
        {false, true, false, "ZTCAL", 2}, {true, false, true, "ZTSAR", 8}, {false, true, true, "ZTDGX", 4},
        {false, true, true, "ZTKIR", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + (c.prrbf ? " PR raw binary" : "") + (c.image ? " PR image" : ""));
        // The output type is part of the answer, so it is chosen in the window before the method
        // is called.
        cpfq_test_choose(m_frame->m_pft_combo, c.prrbf ? m_frame->m_pft_combo->itemText(FRAME::PRRBF_PFT)
                                                       : "Programmer Object File (.pof)");
        // The item is built by hand and stays outside the tree, which lets its marks be combined
        // freely.
        FRAME::TREE_ITEM file(FRAME::SOF_FILE_TT, FIO_PATH("in.sof"), c.device, 1, FRAME::HEX_ADDR_NONE);
        file.pr_capable = c.capable;
        file.pr_image = c.image;
        EXPECT_EQ(m_frame->setup_pr_file_properties(&file), c.expected);
    }
}

// Compression kept next to the encryption the security dialog gives is
// turned off, with its message, on the families whose bitstreams take one
// or the other; the other families keep both.
TEST_F(CpfqCommands, EncryptionFromTheSecurityDialogTurnsCompressionOffWhereTheFamilyTakesOneOrTheOther)
{
    // The first three families take encryption or compression but not both. The other three are
    // expected to keep compression and show no message.
    const struct
    {
        DEV_FAMILY_ENUM family;
        bool compression_kept;
    } cases[] = {
        {DEV_FAMILY_DRAVEL10GX, false}, {DEV_FAMILY_SARNET, false}, {DEV_FAMILY_KIRROW, false},
        {DEV_FAMILY_VEXLO, true},       {DEV_FAMILY_CALVET, true},  {DEV_FAMILY_HALCORV, true},
    };
    const std::string dropped = "Device ZTX supports using either bitstream encryption or bitstream compression.  The "
                                "Zentrel software is disabling bitstream compression and using bitstream encryption.";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.family));
        // "ZTX" is not among the installed devices. The family comes from m_properties_family, and
        // the name is used only in the message.
        FRAME::TREE_ITEM file(FRAME::SOF_FILE_TT, FIO_PATH("in.sof"), "ZTX", 1, FRAME::HEX_ADDR_NONE);
        file.encryption = true;
        CPFQ_BSE_DLG dialog(m_frame, 0, 0, false);
        dialog.m_compression->setChecked(true);
        // These three members are the state that the confirmation reads, so the test fills them in
        // place of the command that opens the dialog.
        m_frame->m_properties_family = c.family;
        m_frame->m_properties_item = &file;
        m_frame->m_bse_dlg = &dialog;
        MSG_CAPTURE capture;
        m_frame->on_bse_set_properties_confirm(true);
        // The dialog and the item are local to this pass, so the window's pointers are cleared
        // before both are destroyed.
        m_frame->m_bse_dlg = nullptr;
        m_frame->m_properties_item = nullptr;
        // Encryption stays whichever way the family goes; it is always compression that gives way.
        EXPECT_TRUE(file.encryption);
        EXPECT_EQ(file.compression, c.compression_kept);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  c.compression_kept ? std::vector<std::string>{} : std::vector<std::string>{dropped});
    }
}

// A file row of a family with compression takes the choice from its
// dialog; Cancel keeps the row as it was.
TEST_F(CpfqCommands, SofFilePropertiesSetTheCompressionOfTheRow)
{
    // The page is found by its text, so the test does not rely on how many rows stand above it.
    add_file(cpfq_test_tree(m_frame).indexOf("SOF Data | Page_0 | <auto>"), sof("in.sof", {"ZTSAR"}));
    const int position = cpfq_test_tree(m_frame).indexOf("  in.sof | ZTSAR | ");
    ASSERT_GE(position, 0) << cpfq_test_tree(m_frame).join("\n").toStdString();
    // This is the precondition of the test: the device has to support compression, or the dialog
    // would have nothing to change.
    ASSERT_TRUE(item(position)->device_compression);
    // Cancel comes first. When the dialog opens for the second time its box must still be
    // unchecked, which proves that the cancelled click did not reach the row.
    for (const bool accept : {false, true})
    {
        SCOPED_TRACE(accept);
        cpfq_test_select(m_frame, position);
        cpfq_test_answer_next([accept](QWidget* widget) {
            auto* dialog = qobject_cast<CPFQ_SOF_FILE_PROP_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->m_compression_box->isChecked());
            dialog->m_compression_box->click();
            // The real buttons are clicked, so their wiring to accept and cancel is covered as
            // well.
            dialog->m_button_box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        m_frame->m_properties_button->click();
        EXPECT_EQ(item(position)->compression, accept);
    }
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{});
}

TEST_F(CpfqCommands, TheNandReservedBlockMovesThroughItsDialog)
{
    // Choosing this device is what brings the reserved block's row, with a default address, into
    // the tree.
    cpfq_test_choose(m_frame->m_device_combo, "NAND_1Gb");
    const int position = cpfq_test_tree(m_frame).indexOf("NAND Flash Reserved Block |  | 0x07D60000");
    ASSERT_GE(position, 0) << cpfq_test_tree(m_frame).join("\n").toStdString();
    cpfq_test_select(m_frame, position);
    cpfq_test_answer_next([](QWidget* widget) {
        auto* dialog = qobject_cast<CPFQ_NRB_PROP_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        // The old address is removed before typing; otherwise the new digits would be mixed with
        // those already in the field.
        dialog->get_start_edit()->selectAll();
        QTest::keyClick(dialog->get_start_edit(), Qt::Key_Backspace);
        QTest::keyClicks(dialog->get_start_edit(), "7D40000");
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
    });
    m_frame->m_properties_button->click();
    // The number is kept in the window and shown in the tree as eight digits, so the typed 7D40000
    // reads 0x07D40000 there.
    EXPECT_EQ(m_frame->m_nrb_start_address, 0x7D40000u);
    EXPECT_TRUE(cpfq_test_tree(m_frame).contains("NAND Flash Reserved Block |  | 0x07D40000"));
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{});
}

// ------------------------------------------------------------ button rules

TEST_F(CpfqCommands, TheSelectedRowDecidesTheActionButtons)
{
    // Each case names a position and not a row type, because the first row differs by output:
    // Options, a page, a POF, a flash loader or mask data.
    struct CASE
    {
        const char* type;
        const char* mode;
        int position;
        bool add, remove, properties;
        const char* add_text;
    } cases[] = {
        {"Programmer Object File (.pof)", "1-bit Passive Serial", 0, false, false, false, "Add &File..."},  // Options
        {"Programmer Object File (.pof)", "1-bit Passive Serial", 1, true, true, true, "Add &File..."},
        {"Programmer Object File (.pof)", "2-bit Passive Serial", 1, false, true, true, "Add &File..."},
        {"Programmer Object File (.pof)", "Internal Configuration", 0, true, false, false, "Add &File..."},
        {"Raw Binary File (.rbf)", "1-bit Passive Serial", 0, true, false, false, "Add &File..."},
        {"Programmer Object File for Remote Update (.pof)", "1-bit Passive Serial", 0, true, false, false,
         "Add &File..."},
        {"Programmer Object File for Remote Update (.pof)", "1-bit Passive Serial", 1, true, false, true,
         "Add &File..."},
        {"JTAG Indirect Configuration File (.jic)", "Active Serial", 0, true, false, false, "Add Dev&ice..."},
        {"JTAG Indirect Configuration File (.jic)", "Active Serial", 1, true, true, true, "Add &File..."},
        {"Merged Mask Settings File (.msf)", "1-bit Passive Serial", 0, true, false, false, "Add &File..."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + std::to_string(c.position));
        open();
        const int type = m_frame->m_pft_combo->findText(c.type);
        // A missing text is caught here, before the choice is attempted with an entry that does
        // not exist.
        ASSERT_GE(type, 0);
        cpfq_test_choose(m_frame->m_pft_combo, c.type);
        // The mode is chosen only when the output type has not already set it.
        if (m_frame->m_mode_combo->currentText() != c.mode)
            cpfq_test_choose(m_frame->m_mode_combo, c.mode);
        cpfq_test_select(m_frame, c.position);
        EXPECT_EQ(m_frame->m_add_file_button->isEnabled(), c.add);
        EXPECT_EQ(m_frame->m_remove_button->isEnabled(), c.remove);
        EXPECT_EQ(m_frame->m_properties_button->isEnabled(), c.properties);
        // None of the selected rows is a file, and only file rows can be moved, so both buttons
        // are off in every case.
        EXPECT_FALSE(m_frame->m_up_button->isEnabled());
        EXPECT_FALSE(m_frame->m_down_button->isEnabled());
        // The caption is checked even where the button is disabled, because it changes with the
        // row and must not remain from an earlier selection.
        EXPECT_EQ(m_frame->m_add_file_button->text(), c.add_text);
    }
}

}  // namespace
