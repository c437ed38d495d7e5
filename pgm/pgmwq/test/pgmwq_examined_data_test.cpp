// Examined data in the window: a CPLD of the brelkii board examined from
// Start gets an untitled, unsaved name, Save writes it and zentrel_pgm,
// run as a child process, verifies the device against the written file;
// a save that fails or is cancelled changes nothing; examined fuse rows
// are saved as a fuse file that reads back.
#include "pgmwq_device_tree_fixture.h"

#include "guisettings.h"
#include "jtaglink.h"
#include "pgmio_fuse.h"

#include <QAction>
#include <QFileInfo>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

using namespace pgmwq_tree_test;

// Drives the device tree window as a user would: select() marks a row and refreshes the buttons,
// button() finds one by name, and save_as() clicks Save File and answers its dialog. zentrel_pgm()
// reaches the device from a child process, so its verdict doesn't depend on what the window holds
// in memory. What the dialog showed is kept in m_title and m_proposed, which a test reads after
// save_as() returns.
class PgmwqExaminedData : public PgmwqDeviceTree
{
protected:
    PgmwqExaminedData() : PgmwqDeviceTree("brelkii") {}
    void SetUp() override
    {
        PgmwqDeviceTree::SetUp();
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, QVariant(false));
    }
    void TearDown() override
    {
        // A test that fails during a run leaves through here with the run still going, so the
        // window gets up to 20 seconds to report its end before the base class tears down. m_frame
        // is tested first because a failed set-up can leave it null.
        if (m_frame && m_frame->is_programming())
            QSignalSpy(m_frame, &PGMWQ_FRAME_WND::programming_done).wait(20000);
        PgmwqDeviceTree::TearDown();
    }
    std::string path(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }
    std::string zentrel_pgm(const std::string& operation) const
    {
        // The shell folds stderr into the output and appends the exit status, so one string
        // carries both. Callers search it for "status 0" to learn whether the operation succeeded.
        return output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgm -c 1 -m JTAG -o \"" + operation +
                         "\" 2>&1; echo \"status $?\"");
    }
    void select(const QModelIndex& index)
    {
        m_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Called directly so that the buttons match the new selection before the test reads or
        // clicks them.
        m_frame->update_action(QModelIndex());
    }
    QPushButton* button(const QString& name) const { return m_frame->findChild<QPushButton*>(name); }
    // Save File with its dialog answered (empty: cancelled).
    void save_as(const std::string& file)
    {
        // A fatal assertion here ends only save_as(), not the test that called it.
        ASSERT_TRUE(button("Save File")->isEnabled());
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // The answer must be in place before the click below, because the click runs the modal
        // dialog. The lambda holds its own copy of the file name.
        vfcq_test_on_next_modal([this, file](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(chooser, nullptr);
            m_title = chooser->windowTitle();
            m_proposed = chooser->selectedFiles().value(0);
            if (file.empty())
            {
                // Title and proposed name are stored before this point, so a cancelled dialog can
                // be checked as well.
                chooser->reject();
                return;
            }
            chooser->selectFile(QString::fromStdString(file));
            // Past the dialog's own check of the folder: the write decides.
            chooser->QDialog::accept();
        });
        button("Save File")->click();
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
    }

    QString m_title;
    QString m_proposed;
};

TEST_F(PgmwqExaminedData, UntitledNamesCountThroughTheProcess)
{
    FIO_PATH first("design.pof");
    PGMWQ_DEVICE_TREE::get_untitled_file_name(first, 85);
    const QRegularExpression numbered("^untitled(\\d+)\\.pof\\*$");
    // The counter lasts as long as the process, and earlier tests may have moved it. The first
    // name is therefore only matched by pattern, and its number becomes the base n.
    const QRegularExpressionMatch match = numbered.match(QString::fromStdString(first.filename()));
    ASSERT_TRUE(match.hasMatch()) << first.filename();
    const int n = match.captured(1).toInt();
    // The rows share one counter, so their order matters. With n = 4 they give untitled5.jic*,
    // untitled6.pof*, untitled.flash* and untitled7.pof*: a name that is already untitled gets a
    // new number, and the flash row leaves the counter alone, which is why the last row expects n
    // + 3.
    const struct
    {
        std::string path;
        FIO_EXTENSION_TYPE type;
        std::string named;
    } cases[] = {
        {"", 108, "untitled" + std::to_string(n + 1) + ".jic*"},
        {"untitled1.pof*", 85, "untitled" + std::to_string(n + 2) + ".pof*"},
        // Soft-CPU flash data takes no number.
        {"flash.flash", 115, "untitled.flash*"},
        {"other.pof", 85, "untitled" + std::to_string(n + 3) + ".pof*"},
    };
    for (const auto& c : cases)
    {
        FIO_PATH named(c.path);
        PGMWQ_DEVICE_TREE::get_untitled_file_name(named, c.type);
        EXPECT_EQ(named.filename(), c.named) << c.path;
    }
}

TEST_F(PgmwqExaminedData, AnExaminedCpldIsSavedAndTheSavedFileVerifiesTheDevice)
{
    const std::string design = make_file("ZB2C240", "cpld.pof", "--seed 11");
    // Known data goes into the device first, written by the child process, so that Examine has a
    // real design to read back.
    ASSERT_NE(zentrel_pgm("p;" + design + "@1").find("status 0"), std::string::npos);
    VJI_HARDWARE cable{};
    ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
    ASSERT_TRUE(m_frame->get_manager()->set_vji_hardware(cable.persistent_id));
    m_frame->update();
    m_frame->standalone_auto_detect(true, nullptr, false);
    ASSERT_EQ(m_model->rowCount(), 2);
    select(row(0));
    click(row(0), EXAMINE);
    ASSERT_EQ(m_model->get_element(row(0))->get_operation_mask() & PGM_OP_EXAMINE, PGM_OP_EXAMINE);
    // The spy has to exist before Start is clicked, or an early end of the run would be missed.
    // The signal's first argument is the success flag checked below.
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    button("Start")->click();
    ASSERT_TRUE(done.wait(20000));
    ASSERT_TRUE(done.front().front().toBool());

    PGM_CHAIN_ELEMENT* cpld = m_model->get_element(row(0));
    const std::string examined = FIO_PATH(cpld->get_filename()).filename();
    EXPECT_TRUE(QRegularExpression("^untitled\\d+\\.pof\\*$").match(QString::fromStdString(examined)).hasMatch())
        << examined;
    // A finished Examine clears its own bit, so that another Start doesn't read over the unsaved
    // data.
    EXPECT_EQ(cpld->get_operation_mask() & PGM_OP_EXAMINE, 0u);
    select(row(0));
    vfcq_test_screenshot(m_frame, QStringLiteral("examined_row"));

    // Cancelled: nothing changes.
    save_as("");
    EXPECT_EQ(m_title, "Save Data To File As");
    // The dialog proposes the examined name without its trailing asterisk: untitled5.pof* is
    // offered as untitled5.pof.
    EXPECT_EQ(QFileInfo(m_proposed).fileName().toStdString(), examined.substr(0, examined.size() - 1));
    EXPECT_EQ(FIO_PATH(m_model->get_element(row(0))->get_filename()).filename(), examined);

    // The same from a script: its Save File fails, as it wrote no file.
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QString result;
    EXPECT_EQ(zui_test_eval("pgmwq_frame_trigger_save_file", &result), TCL_ERROR);
    EXPECT_EQ(result.toStdString(), "failed: Save File wrote no file");
    EXPECT_EQ(FIO_PATH(m_model->get_element(row(0))->get_filename()).filename(), examined);
    select(row(0));

    // A folder that does not exist: told, the data stays unsaved.
    MSG_CAPTURE capture;
    save_as(path("missing/read.pof"));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT).size(), 1u);
    EXPECT_TRUE(capture.contains(MSG_KIND_OUTPUT, 212009));
    EXPECT_EQ(FIO_PATH(m_model->get_element(row(0))->get_filename()).filename(), examined);
    select(row(0));
    EXPECT_TRUE(button("Save File")->isEnabled());

    // The name is given without an extension, and the file written is read.pof.
    save_as(path("read"));
    EXPECT_TRUE(m_tree->is_save_done());
    const std::string saved = path("read.pof");
    EXPECT_EQ(m_model->get_element(row(0))->get_filename(), saved);
    // The row's own text has to change too, not just the name held in the element.
    EXPECT_EQ(text(row(0), 0).toStdString().find("untitled"), std::string::npos);
    select(row(0));
    EXPECT_FALSE(button("Save File")->isEnabled());
    const std::string verified = zentrel_pgm("v;" + saved + "@1");
    EXPECT_NE(verified.find("status 0"), std::string::npos) << verified;
    // Another design does not verify: the check reads the device.
    const std::string other = make_file("ZB2C240", "other.pof", "--seed 12");
    EXPECT_EQ(zentrel_pgm("v;" + other + "@1").find("status 0"), std::string::npos);
}

// Fuse rows an Examine read back are saved as a fuse file that reads back
// with the same rows.
TEST_F(PgmwqExaminedData, ExaminedFuseRowsAreSavedAsAFuseFile)
{
    PGM_CHAIN_ELEMENT* fpga = element("ZE7H50");
    fpga->set_key_filename(path("owner.zek"));
    fpga->set_key_operation_mask(PGM_OP_EXAMINE);
    const uint8_t rows[8] = {0x01, 0, 0, 0x80, 0xFF, 0x00, 0xFF, 0x00};
    // Bank 1, starting at row 0, two rows of four bytes each. The bytes are in little-endian
    // order: 01 00 00 80 is the word 0x80000001 and FF 00 FF 00 is 0x00FF00FF, as checked at the
    // end.
    fpga->get_fuse_info()->set_fuse_bank_info(1, 0, 2, rows);
    add({fpga});
    // No run takes place here, so the test itself takes the steps that follow an examine: name the
    // data, clear the Examine bit, then rebuild the child rows from the changed element.
    m_tree->update_examine_file_name(fpga);
    PGMWQ_DEVICE_TREE::uncheck_examine(fpga);
    m_tree->delete_children(row(0));
    m_tree->show_children(row(0), fpga);
    EXPECT_TRUE(QRegularExpression("^untitled\\d+\\.fuse\\*$")
                    .match(QString::fromStdString(FIO_PATH(fpga->get_key_filename()).filename()))
                    .hasMatch())
        << fpga->get_key_filename();
    // The fuse data belongs to the child row, not the device row. Saving with the child selected
    // changes the key file name.
    select(row(0, 0));
    save_as(path("fuses"));
    EXPECT_EQ(fpga->get_key_filename(), path("fuses.fuse"));
    PGMIO_FUSE read;
    std::string error;
    ASSERT_TRUE(read.read_fuse_file(path("fuses.fuse"), &error)) << error;
    uint32_t bank = 0, start = 0, count = 0, mask = 0;
    const uint32_t* words = nullptr;
    // The first argument is the position in the file, not the bank number: the only bank stored is
    // at position 0 and reports itself as bank 1.
    ASSERT_TRUE(read.get_fuse_bank_info(0, bank, start, count, &words, mask));
    EXPECT_EQ(bank, 1u);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(words[0], 0x80000001u);
    EXPECT_EQ(words[1], 0x00FF00FFu);
    select(row(0, 0));
    EXPECT_FALSE(button("Save File")->isEnabled());
}

}  // namespace
