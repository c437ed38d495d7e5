// The files a device row carries besides its programming file, through the
// window's commands with their file dialogs answered: IPS and EKP files in
// their columns, key and fuse files and PR files as the row's one child,
// every refusal with its message, the commands' enabled states, the pin
// state editor hook without its module, and a PR file the window's engine
// plays into the PR controller of the simulated pr board.
#include "pgmwq_device_tree_fixture.h"

#include "helpviewer.h"
#include "jtaglink.h"
#include "pgme_pr_streams.h"
#include "pgmwq_engine_callbacks.h"
#include "settings.h"
#include "threads.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <sys/stat.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace {

using namespace pgmwq_tree_test;

// Fixture for the tests below. A test builds rows with add(), picks one with select(), and lets
// run() trigger a command and answer its file dialog; it then compares the element's getters with
// the cells and child rows the model shows. Files are made in the fixture's own folder, so path()
// turns a bare name into the full name the window is expected to show.
class PgmwqAttachedFiles : public PgmwqDeviceTree
{
protected:
    using PgmwqDeviceTree::PgmwqDeviceTree;
    void SetUp() override
    {
        PgmwqDeviceTree::SetUp();
        PGM_SAMPLE_DATABASE::install();
        // The commands under test are offered in JTAG mode only, so each test starts there. A test
        // that changes the mode has to select the row again to see the effect.
        set_mode(PGM_JTAG);
    }
    void TearDown() override
    {
        // The setting lives outside the fixture, so a value such as "off" from the table of modes
        // would otherwise still hold for the next test in this process.
        cfg_set_value("pgmw_add_prpof_skip_device_check", "");
        PgmwqDeviceTree::TearDown();
    }
    std::string path(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file, so the returned path names a complete file. Binary mode keeps line ends as
        // given.
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    // A pin state file of the device, with its first pin held low.
    std::string ips_file(const std::string& device_name, const std::string& name) const
    {
        // The writer is an element of its own that never joins the chain. The row's element
        // therefore has the low pin only after the command has read the file.
        PGM_CHAIN_ELEMENT writer(device(device_name));
        EXPECT_NE(writer.get_jtag_bsr(), nullptr);
        writer.get_jtag_bsr()->set_bsr_setting(0, '0');
        EXPECT_TRUE(writer.write_ips_file(path(name)));
        return path(name);
    }
    void select(const QModelIndex& index)
    {
        // ClearAndSelect drops the former selection, so exactly this row is selected, across all
        // its columns.
        m_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The actions are refreshed by hand, because enabled() and run() read their states
        // directly after this call. Tests call select() again after each change for the same
        // reason.
        m_frame->update_action(QModelIndex());
    }
    QAction* action(const QString& text) const
    {
        for (QAction* candidate : m_frame->findChildren<QAction*>())
            if (candidate->text() == text)
                return candidate;
        // The failure is not fatal, so callers get nullptr and must check it. A misspelt command
        // thus fails the test even inside EXPECT_FALSE(enabled(...)), where "not found" would
        // otherwise pass as "disabled".
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    bool enabled(const QString& text) const
    {
        QAction* found = action(text);
        return found && found->isEnabled();
    }
    // Triggers the enabled command, its file dialog answered with the file
    // (empty: cancelled); the dialog's title and filters are kept.
    void run(const QString& command, const std::string& file)
    {
        QAction* found = action(command);
        ASSERT_NE(found, nullptr);
        // A disabled action ignores trigger(), so no dialog would open and the prepared answer
        // would be left waiting for some later one. Hence this check comes before the answer is
        // set up.
        ASSERT_TRUE(found->isEnabled()) << command.toStdString();
        // Cleared so that a title kept from an earlier run() cannot satisfy this call's check.
        m_title.clear();
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([this, file](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            // A fatal assertion here leaves only the lambda; the test itself goes on after
            // trigger() returns.
            ASSERT_NE(chooser, nullptr);
            m_title = chooser->windowTitle();
            m_filters = chooser->nameFilters();
            if (file.empty())
            {
                chooser->reject();
                return;
            }
            // AnyFile lets the dialog accept a name that does not exist. Tests rely on it for
            // "pins", given without its extension, and for "missing.rbf", which has to get past
            // the dialog to be refused by the window.
            chooser->setFileMode(QFileDialog::AnyFile);
            chooser->selectFile(QString::fromStdString(file));
            // QFileDialog declares accept() protected. Called through QDialog, where it is public
            // and virtual, the file dialog's own version still runs.
            static_cast<QDialog*>(chooser)->accept();
        });
        found->trigger();
        // A further dialog the test did not foresee, such as a message box, fails here.
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
    }
    std::vector<std::string> child_texts(const QModelIndex& parent) const
    {
        std::vector<std::string> rows;
        for (int r = 0; r < m_model->rowCount(parent); ++r)
        {
            const QModelIndex child = m_model->index(r, 0, parent);
            rows.push_back(text(child, 0).toStdString() + "|" + text(child, 1).trimmed().toStdString() + "|" +
                           text(child, 2).toStdString() + "|" + text(child, 3).toStdString());
        }
        return rows;
    }
    static std::string crc_of(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // crc32 with Z_NULL returns zlib's starting value, which the outer call continues over the
        // bytes. The result is padded to eight upper-case digits as in the checksum column, so
        // 0x1A2B would read "00001A2B".
        return QString::asprintf("%08lX", crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())))
            .toStdString();
    }

    QString m_title;
    QStringList m_filters;
};

TEST_F(PgmwqAttachedFiles, IpsFilesAreAddedChangedAndDeletedInTheirColumn)
{
    add({file_element("ZB2C240", "cpld.pof")});
    const std::string pins = ips_file("ZB2C240", "pins.ips");
    // Made for another device than the row's ZB2C240, so that the change further down has
    // something to refuse.
    const std::string other = ips_file("ZB2C1270", "other.ips");
    select(row(0));
    ASSERT_FALSE(enabled("Change IPS File..."));

    // Chosen without extension, the file is taken as the .ips of that name.
    run("Add IPS File...", path("pins"));
    EXPECT_EQ(m_title, "Select I/O Pin State File");
    PGM_CHAIN_ELEMENT* cpld = m_model->get_element(row(0));
    EXPECT_EQ(cpld->get_ips_filename(), pins);
    // Pin 0 is the one ips_file() held low, so '0' shows that the states were read into the
    // element and not just the file name stored.
    EXPECT_EQ(cpld->get_jtag_bsr()->get_bsr_setting(0), '0');
    EXPECT_EQ(text(row(0), 12).toStdString(), pins);
    EXPECT_TRUE(m_frame->isWindowModified());

    select(row(0));
    EXPECT_FALSE(enabled("Add IPS File..."));
    MSG_CAPTURE capture;
    run("Change IPS File...", other);
    EXPECT_EQ(m_title, "Select New I/O Pin State File");
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>{"I/O Pin State File " + other + " is incompatible with selected device"});
    // The refused file replaces nothing: the element still names the first one.
    EXPECT_EQ(cpld->get_ips_filename(), pins);

    select(row(0));
    // Delete asks for no file, so the action is triggered directly. run() would prepare an answer
    // that no dialog takes.
    action("Delete IPS File")->trigger();
    EXPECT_EQ(cpld->get_ips_filename(), "");
    EXPECT_EQ(cpld->get_jtag_bsr()->get_bsr_setting(0), 'S');  // built afresh
    EXPECT_EQ(text(row(0), 12).toStdString(), "");
}

TEST_F(PgmwqAttachedFiles, EkpFilesFitTheirFlashFpga)
{
    add({file_element("ZQ02SA", "design.pof")});
    const std::string key = make_file("ZQ02SA", "key.ekp", "--kind ekp --seed 5");
    // Same kind and seed as the first key file, only the device differs, so the refusal below
    // comes from the device.
    const std::string other = make_file("ZQ02SC", "other.ekp", "--kind ekp --seed 5");
    select(row(0));
    run("Add EKP File...", key);
    EXPECT_EQ(m_title, "Select Encryption Key Programming File");
    PGM_CHAIN_ELEMENT* fpga = m_model->get_element(row(0));
    EXPECT_EQ(fpga->get_ekp_filename(), key);
    EXPECT_EQ(text(row(0), 13).toStdString(), key);

    select(row(0));
    MSG_CAPTURE capture;
    run("Change EKP File...", other);
    EXPECT_EQ(m_title, "Select New Encryption Key Programming File");
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>{"Encryption Key Programming File " + other +
                                       " is incompatible with selected device"});
    EXPECT_EQ(fpga->get_ekp_filename(), key);

    select(row(0));
    action("Delete EKP File")->trigger();
    EXPECT_EQ(fpga->get_ekp_filename(), "");
    // Passive Serial offers no EKP file.
    set_mode(PGM_PASSIVE_SERIAL);
    select(row(0));
    EXPECT_FALSE(enabled("Add EKP File..."));
}

// Key files are checked by their extension: a root key the assembler
// reads, an encryption key taken unread, a fuse file the parameter reader
// parses. A device without file takes its default helper image.
TEST_F(PgmwqAttachedFiles, KeyFilesAreCheckedByTheirKind)
{
    std::string root_key = write("owner.zky", "not a key");
    // The shell reports the status of the last command in the pipe, so a missing openssl and a key
    // it cannot read both give nonzero. The name is then emptied and the loop leaves out that
    // case.
    if (std::system(("openssl ecparam -name prime256v1 -genkey -noout 2>/dev/null | openssl ec -pubout -out " +
                     path("owner.zky") + " 2>/dev/null")
                        .c_str()) != 0)
        root_key.clear();
    const struct
    {
        const char* what;
        std::string file;
        // True if the file is to become the row's child, false if it must be refused with the
        // message and leave the row bare.
        bool taken;
    } cases[] = {
        {"a text file", write("key.txt", "0123"), false},
        {"an encryption key, unread", write("aes.zek", "anything"), true},
        {"a fuse file", write("good.fuse", "# fuses\nbank0_row0 = \"0x1\"\n"), true},
        {"a fuse file with a bad line", write("bad.fuse", "this line has no equals sign\n"), false},
        {"no root key", write("junk.zky", "-----BEGIN PUBLIC KEY-----\nAAAA\n"), false},
        {"an owner's root key", root_key, true},
    };
    for (const auto& c : cases)
    {
        if (c.file.empty())
            continue;  // no openssl to make the key
        SCOPED_TRACE(c.what);
        // An accepted file from the previous case would still hang on its row, so each case starts
        // from a new one.
        clear_chain();
        add({element("ZE7H50")});
        select(row(0));
        ASSERT_TRUE(enabled("Add ZKY/ZEK/FUSE File..."));
        MSG_CAPTURE capture;
        run("Add ZKY/ZEK/FUSE File...", c.file);
        EXPECT_EQ(m_title, "Select Fuse Programming File");
        PGM_CHAIN_ELEMENT* fpga = m_model->get_element(row(0));
        if (!c.taken)
        {
            // The whole list is compared, so a second message would fail as well as a wrong one.
            EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                      std::vector<std::string>{"Failed to add " + c.file +
                                               " to Programmer. The file is corrupted."});
            EXPECT_EQ(fpga->get_key_filename(), "");
            EXPECT_EQ(m_model->rowCount(row(0)), 0);
            continue;
        }
        EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());
        EXPECT_EQ(fpga->get_key_filename(), c.file);
        EXPECT_EQ(fpga->get_key_operation_mask(), PGM_OP_PROGRAM);
        // Only the file name is compared, since the folder depends on where the helper images are
        // installed.
        EXPECT_EQ(FIO_PATH(fpga->get_helper_image()).filename(), "sdm_helper_ze7h50.sof");
        EXPECT_EQ(child_texts(row(0)), std::vector<std::string>{c.file + "||" + crc_of(c.file) + "|<none>"});
    }
}

// A key file on a device whose flashes show: the flashes and the file go,
// the key file is the only child. Changing it keeps that row and its mask;
// deleting it rebuilds the rows from the element and drops the helper image.
TEST_F(PgmwqAttachedFiles, AKeyFileTakesThePlaceOfTheFlashes)
{
    PGM_CHAIN_ELEMENT* fpga = file_element("ZE7H50", "design.sof");
    ASSERT_TRUE(fpga->setup_child_device("ZS16", 0, true));
    fpga->has_sfl_child = true;
    add({fpga});
    // One flash row has to be there first. Otherwise the single child found after the command
    // would not prove that the key file took its place.
    ASSERT_EQ(m_model->rowCount(row(0)), 1);
    const std::string first = write("first.zek", "first");
    const std::string second = write("second.zek", "second");
    select(row(0));
    run("Add ZKY/ZEK/FUSE File...", first);
    // The element is read from the model again instead of through fpga, so the checks apply to
    // whichever element the row holds after the command.
    PGM_CHAIN_ELEMENT* now = m_model->get_element(row(0));
    EXPECT_EQ(now->get_filename(), "");
    EXPECT_EQ(now->get_n_children(PGM_POF_BLOCK_FLASH), 0u);
    EXPECT_EQ(child_texts(row(0)), std::vector<std::string>{first + "||" + crc_of(first) + "|<none>"});
    vfcq_test_screenshot(m_frame, QStringLiteral("key_file_row"));

    // Adding set the mask to PGM_OP_PROGRAM. Clearing it here gives it a value that differs from
    // that default, so the later check for 0 shows that the change did not set it again.
    now->set_key_operation_mask(0);
    // Change and Delete are run from the key file's own child row, while Add is run from the
    // device row above it.
    select(row(0, 0));
    ASSERT_TRUE(enabled("Change ZKY/ZEK/FUSE File..."));
    run("Change ZKY/ZEK/FUSE File...", second);
    EXPECT_EQ(m_title, "Select New Fuse Programming File");
    EXPECT_EQ(child_texts(row(0)), std::vector<std::string>{second + "||" + crc_of(second) + "|<none>"});
    EXPECT_EQ(now->get_key_operation_mask(), 0u);

    select(row(0, 0));
    action("Delete ZKY/ZEK/FUSE File")->trigger();
    EXPECT_EQ(now->get_key_filename(), "");
    EXPECT_EQ(now->get_helper_image(), "");
    EXPECT_EQ(m_model->rowCount(row(0)), 0);
}

TEST_F(PgmwqAttachedFiles, PrFilesAreTheRowsBitstreamChild)
{
    add({element("ZN1F40")});
    // The two streams differ in length, 100 against 120 filler words, and in their filler
    // argument, so that their checksums can be told apart below.
    pr_write(path("region.rbf"), pr_with(pr_filler(100), pr_plain_done, {80}));
    pr_write(path("other.rbf"), pr_with(pr_filler(120, 7), pr_plain_done, {90}));
    select(row(0));
    run("Add PR Programming File...", path("region.rbf"));
    EXPECT_EQ(m_title, "Select Partial Reconfiguration Programming File");
    PGM_CHAIN_ELEMENT* fpga = m_model->get_element(row(0));
    ASSERT_NE(fpga->get_pr_element(), nullptr);
    EXPECT_EQ(fpga->get_pr_operation_mask(), PGM_OP_PROGRAM);
    // Builds the expected row from the PR element as it is at the moment of the call, so it must
    // be called after the command. The checksum follows the view's usercode option, and the final
    // bar stands before an empty last column.
    const auto shows = [&](const std::string& file) {
        return std::vector<std::string>{
            file + "|bitstream|" +
            QString::asprintf("%08X", fpga->get_pr_element()->get_checksum(m_tree->show_usercode())).toStdString() +
            "|"};
    };
    EXPECT_EQ(child_texts(row(0)), shows(path("region.rbf")));
    // Taken with a fixed argument, here and after the change, so the two values are comparable
    // whatever the view shows.
    const uint32_t first_checksum = fpga->get_pr_element()->get_checksum(true);

    select(row(0, 0));
    run("Change PR Programming File...", path("other.rbf"));
    EXPECT_EQ(m_title, "Select New Partial Reconfiguration Programming File");
    EXPECT_EQ(child_texts(row(0)), shows(path("other.rbf")));
    EXPECT_NE(fpga->get_pr_element()->get_checksum(true), first_checksum);

    // A file the factory refuses leaves the row as it was.
    select(row(0, 0));
    MSG_CAPTURE capture;
    run("Change PR Programming File...", path("missing.rbf"));
    // Only the presence of a message is required; its wording is left open.
    EXPECT_FALSE(capture.texts(MSG_KIND_OUTPUT).empty());
    EXPECT_EQ(fpga->get_pr_filename(), path("other.rbf"));
    EXPECT_EQ(child_texts(row(0)), shows(path("other.rbf")));

    select(row(0, 0));
    action("Delete PR Programming File")->trigger();
    EXPECT_EQ(fpga->get_pr_filename(), "");
    EXPECT_EQ(fpga->get_pr_element(), nullptr);
    EXPECT_EQ(m_model->rowCount(row(0)), 0);

    // A refused first PR file adds no row and no mask.
    select(row(0));
    run("Add PR Programming File...", path("missing.rbf"));
    // This is the same element whose mask the first Add had set to PGM_OP_PROGRAM, so the 0 also
    // shows that nothing of that earlier file remains.
    EXPECT_EQ(fpga->get_pr_operation_mask(), 0u);
    EXPECT_EQ(m_model->rowCount(row(0)), 0);
}

TEST_F(PgmwqAttachedFiles, ACorvaneDeviceOffersOnlyItsPrFileKinds)
{
    add({element("ZC10A")});
    select(row(0));
    // The empty name cancels the dialog: only the filters it offered matter here, and cancelling
    // must add no row.
    run("Add PR Programming File...", "");
    // Comparing with a list of one entry also rules out any further filter beside it.
    EXPECT_EQ(m_filters, QStringList{"Programming Files (*.rbf *.pmsf)"});
    EXPECT_EQ(m_model->rowCount(row(0)), 0);
}

// The support queries: JTAG only, the file kinds each takes, the PR
// property or the setting that stands for it.
TEST_F(PgmwqAttachedFiles, TheCommandsFollowModeFileAndDevice)
{
    const std::string sof = make_file("ZE7H50", "design.sof");
    const std::string jic = make_file("ZN1F40", "boot.jic", "--flash ZS16 --seed 7 --size 65536");
    const std::string pof = make_file("ZB2C240", "cpld.pof");
    const struct
    {
        const char* what;
        std::string file;
        const char* device;
        PGM_PROGRAMMING_MODE mode;
        // Value for the setting that decides whether the device's own PR property is looked at;
        // "off" turns that check on.
        const char* skip_setting;
        bool zky;
        bool prpof;
    } cases[] = {
        {"a secure-manager .sof", sof, "ZE7H50", PGM_JTAG, "", true, true},
        {"the same in Passive Serial", sof, "ZE7H50", PGM_PASSIVE_SERIAL, "", false, false},
        {"a family without PR, the check skipped by default", sof, "ZE7H50", PGM_JTAG, "", true, true},
        {"a family without PR, the check on", sof, "ZE7H50", PGM_JTAG, "off", true, false},
        {"a family with PR, the check on", "", "ZN1F40", PGM_JTAG, "off", false, true},
        {"a .jic", jic, "ZN1F40", PGM_JTAG, "", false, false},
        {"a CPLD's .pof", pof, "ZB2C240", PGM_JTAG, "", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        clear_chain();
        // The previous case may have left Passive Serial set. The row is always built in JTAG
        // mode, and the case's own mode is applied only afterwards.
        set_mode(PGM_JTAG);
        if (c.file.empty())
            add({element(c.device)});
        else
        {
            PGM_CHAIN_ELEMENT* made = new PGM_CHAIN_ELEMENT;
            made->set_filename(c.file);
            // The device comes from the file here; the table's device name is used only by the
            // case without a file.
            ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(made, PGMIO_PS_X1, PGME_LOOKUP_FITTING_FILE));
            add({made});
        }
        set_mode(c.mode);
        cfg_set_value("pgmw_add_prpof_skip_device_check", c.skip_setting);
        // Selecting comes last because the action states must be worked out with both the mode and
        // the setting in place.
        select(row(0));
        EXPECT_EQ(m_tree->can_support_zky_file(), c.zky);
        EXPECT_EQ(enabled("Add ZKY/ZEK/FUSE File..."), c.zky);
        EXPECT_EQ(m_tree->can_support_prpof_file(), c.prpof);
        // Support alone does not enable the command: a row that already shows children, such as
        // flashes, has no place for a PR file. The row count is therefore part of the expected
        // value.
        EXPECT_EQ(enabled("Add PR Programming File..."), c.prpof && m_model->rowCount(row(0)) == 0);
    }
    // During a run only the support queries answer.
    clear_chain();
    set_mode(PGM_JTAG);
    add({element("ZE7H50")});
    select(row(0));
    // The flag is set by hand to stand for a run; no engine is started. It is taken back below so
    // that the fixture closes down as if idle.
    m_frame->get_manager()->m_programming = true;
    EXPECT_TRUE(m_tree->can_support_zky_file());
    EXPECT_FALSE(m_tree->can_add_zky_file());
    m_frame->get_manager()->m_programming = false;
}

// A pipe chosen as a file the window reads is refused at once like a bad
// file: no writer is waited for.
TEST_F(PgmwqAttachedFiles, APipeAsAnAttachedFileIsRefusedAtOnce)
{
    const struct
    {
        const char* device;
        const char* command;
        // The names contain a space and "$1", which must appear in the message exactly as given.
        const char* file;
        std::string shown_after_path;
    } cases[] = {
        {"ZB2C240", "Add IPS File...", "pins $1.ips", " is incompatible with selected device"},
        {"ZE7H50", "Add ZKY/ZEK/FUSE File...", "root $1.zky", " to Programmer. The file is corrupted."},
        {"ZE7H50", "Add ZKY/ZEK/FUSE File...", "fuses $1.fuse", " to Programmer. The file is corrupted."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        clear_chain();
        add({std::string(c.device) == "ZB2C240" ? file_element(c.device, "cpld.pof") : element(c.device)});
        const std::string pipe = path(c.file);
        // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
        // here ever does, so a command that simply opened the file would hang the test instead of
        // failing it.
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
        select(row(0));
        MSG_CAPTURE capture;
        run(c.command, pipe);
        const std::string before = std::string(c.device) == "ZB2C240" ? "I/O Pin State File " : "Failed to add ";
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{before + pipe + c.shown_after_path});
        const PGM_CHAIN_ELEMENT* e = m_model->get_element(row(0));
        // The two names are joined so that one comparison covers both: the result is empty only if
        // neither was set.
        EXPECT_EQ(e->get_ips_filename() + e->get_key_filename(), "");
    }
}

// The pin state editor comes from its module beside this one; without it
// the command only refreshes the rows, and a module of that name in the
// working folder is never loaded.
TEST_F(PgmwqAttachedFiles, TheClampEditorIsSkippedWithoutItsModule)
{
    // The editor tests further down skip under the opposite condition, so a given build runs
    // either this test or those.
    if (thr_drl_is_loadable("pinstate_gui.dll"))
        GTEST_SKIP() << "the pin state editor is built beside the window";
    add({file_element("ZB2C240", "cpld.pof")});
    select(row(0));
    ASSERT_TRUE(enabled("ISP CLAMP State Editor"));
    // A loadable module of that name in the working folder: any module.
    const std::string planted = path("libpinstate_gui.so");
    QFile::copy(QString::fromStdString(std::string(ZENTREL_BINARY_DIR) + "/lib/libprog_gui.so"),
                QString::fromStdString(planted));
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_folder.path());
    // Only the displayed text is changed, not the element. Finding the device name there again
    // afterwards proves that the rows were refreshed.
    m_model->set_display_data(row(0), 1, QStringLiteral("stale"), false);
    MSG_CAPTURE capture;
    action("ISP CLAMP State Editor")->trigger();
    // The working folder belongs to the whole process, so it is put back before anything is
    // checked.
    QDir::setCurrent(before);
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
    EXPECT_EQ(text(row(0), 1).toStdString(), "ZB2C240");  // refreshed
    EXPECT_EQ(m_model->get_element(row(0))->get_ips_filename(), "");
}

// The clamp editor from the window with its module built beside it, its
// dialog and the file dialogs answered inside their loops.
class PgmwqClampEditor : public PgmwqAttachedFiles
{
protected:
    void SetUp() override
    {
        PgmwqAttachedFiles::SetUp();
        // A skip in SetUp also keeps the test body from running, so the bodies may count on the
        // module, the row and its selection.
        if (!thr_drl_is_loadable("pinstate_gui.dll"))
            GTEST_SKIP() << "the pin state editor is not built";
        add({file_element("ZB2C240", "cpld.pof")});
        select(row(0));
    }
    // Runs the handler on the next modal widget that wanted() takes.
    static void answer_next(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> handler)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 20000);
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, wanted, handler] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !wanted(modal))
                return;
            // Stopped before the handler runs, because the handler may open a dialog with its own
            // event loop, where this timer would fire again and run the handler a second time.
            timer->stop();
            // Deletion is put off because the timer's own signal is still being delivered, and the
            // lambda running now holds the handler called next.
            timer->deleteLater();
            handler(modal);
        });
        timer->start();
    }
    static bool is_editor(QWidget* widget) { return widget->windowTitle() == "ISP CLAMP State Editor"; }
    static QPushButton* button(QWidget* dialog, const QString& text)
    {
        for (QPushButton* candidate : dialog->findChildren<QPushButton*>())
            if (candidate->text() == text)
                return candidate;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    // The next file dialog takes the name; what it showed is kept.
    void file_dialog_next(const std::string& name)
    {
        answer_next([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                    [this, name](QWidget* widget) {
                        auto* chooser = qobject_cast<QFileDialog*>(widget);
                        auto* edit = chooser->findChild<QLineEdit*>("fileNameEdit");
                        // Read before selectFile() below overwrites the name the editor had
                        // proposed.
                        m_preset = edit ? edit->text() : QString();
                        m_saving = chooser->acceptMode() == QFileDialog::AcceptSave;
                        // One test saves to the same file twice. Without this option the dialog
                        // would ask about overwriting in a further message box.
                        chooser->setOption(QFileDialog::DontConfirmOverwrite);
                        chooser->selectFile(QString::fromStdString(name));
                        // accept() is a protected slot of QFileDialog; calling it by name through
                        // the meta object reaches it all the same.
                        QMetaObject::invokeMethod(chooser, "accept");
                    });
    }
    // Triggers the command; the body works in the open editor, then Close.
    void edit(std::function<void(QWidget*, QTableWidget*)> body)
    {
        bool seen = false;
        // Capturing seen by reference works because the handler runs inside trigger() below, while
        // this function is still active.
        answer_next(is_editor, [body, &seen](QWidget* dialog) {
            seen = true;
            auto* table = dialog->findChild<QTableWidget*>();
            ASSERT_NE(table, nullptr);
            body(dialog, table);
            // The body may already have closed the editor, so Close is clicked only while it is
            // open. Without the click, trigger() would never return.
            if (dialog->isVisible())
                button(dialog, "Close")->click();
        });
        action("ISP CLAMP State Editor")->trigger();
        // Fails if the command returned without opening the editor, in which case the body's own
        // checks never ran.
        EXPECT_TRUE(seen);
    }
    std::string states() const
    {
        const PGM_JTAG_BSR* bsr = m_model->get_element(row(0))->get_jtag_bsr();
        std::string text;
        // Each cell adds its setting, its user name and a comma, so comparing two results catches
        // a change in any cell's state or name.
        for (unsigned c = 0; c < bsr->n_bsr_cells(); ++c)
            text += bsr->get_bsr_setting(c) + bsr->get_user_name(c) + ",";
        return text;
    }

    QString m_preset;
    bool m_saving = false;
};

TEST_F(PgmwqClampEditor, ClosingAtOnceLeavesTheElement)
{
    const std::string before = states();
    edit([](QWidget* dialog, QTableWidget* table) {
        EXPECT_GT(table->rowCount(), 0);
        table->item(0, 2)->setText("High");  // never saved
        EXPECT_TRUE(button(dialog, "Save")->isEnabled());
    });
    // The edited text stayed in the editor's table; without a save nothing of it reaches the
    // element.
    EXPECT_EQ(states(), before);
    EXPECT_EQ(m_model->get_element(row(0))->get_ips_filename(), "");
    EXPECT_EQ(text(row(0), 12).toStdString(), "");
}

TEST_F(PgmwqClampEditor, SaveGivesTheElementAndItsColumnTheFile)
{
    const std::string file = path("board $pins.ips");
    edit([&](QWidget* dialog, QTableWidget* table) {
        // Table row 2 stands for boundary scan cell 2, and column 2 holds its state. "Low" becomes
        // the setting '0' checked after the save.
        table->item(2, 2)->setText("Low");
        // Prepared before the click, because click() does not return until the file dialog it
        // opens has been answered.
        file_dialog_next(file);
        button(dialog, "Save")->click();
    });
    EXPECT_TRUE(m_saving);
    EXPECT_EQ(m_preset, "untitled.ips");
    PGM_CHAIN_ELEMENT* cpld = m_model->get_element(row(0));
    EXPECT_EQ(cpld->get_ips_filename(), file);
    EXPECT_EQ(cpld->get_jtag_bsr()->get_bsr_setting(2), '0');
    EXPECT_EQ(text(row(0), 12).toStdString(), file);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file)));

    // Opened again, the editor is preset with the element's file.
    edit([&](QWidget* dialog, QTableWidget* table) {
        table->item(3, 2)->setText("Low");
        file_dialog_next(file);
        button(dialog, "Save As...")->click();
    });
    // The dialog is preset with the bare file name, without its folder, so only that part is
    // compared.
    EXPECT_EQ(m_preset.toStdString(), QFileInfo(QString::fromStdString(file)).fileName().toStdString());
}

TEST_F(PgmwqClampEditor, AFailedWriteIsToldAndKeepsTheEdits)
{
    // A folder that already has the target's name makes the write fail whatever rights the user
    // has, which changed permissions would not do for root.
    QDir(m_folder.path()).mkdir("taken.ips");
    QString box;
    edit([&](QWidget* dialog, QTableWidget* table) {
        table->item(1, 2)->setText("Low");
        file_dialog_next(path("taken"));
        // Both answers wait at once. Each checks the widget's type, so this one leaves the file
        // dialog to the other and takes only the message box that follows.
        answer_next([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                    [&box](QWidget* widget) {
                        box = qobject_cast<QMessageBox*>(widget)->text();
                        qobject_cast<QMessageBox*>(widget)->accept();
                    });
        button(dialog, "Save As...")->click();
    });
    EXPECT_EQ(box.toStdString(), "Cannot save I/O Pin State File " + path("taken.ips"));
    // The edit reached the element although no file was written, while the file name stays empty.
    EXPECT_EQ(m_model->get_element(row(0))->get_jtag_bsr()->get_bsr_setting(1), '0');
    EXPECT_EQ(m_model->get_element(row(0))->get_ips_filename(), "");
}

TEST_F(PgmwqClampEditor, F1ShowsTheEditorsTopic)
{
    // The list of topics may already hold entries from earlier in the process, so the test counts
    // from its present size.
    const size_t shown = hlpq_test_get_shown_topics().size();
    // The key goes to the table and not to the dialog, so help has to work while a widget inside
    // the editor has the focus.
    edit([](QWidget*, QTableWidget* table) { QTest::keyClick(table, Qt::Key_F1); });
    const std::vector<std::string> topics = hlpq_test_get_shown_topics();
    ASSERT_EQ(topics.size(), shown + 1);
    EXPECT_EQ(topics.back(), "ISP CLAMP State Editor");
}

// The module's export without an element: the dialog chooses its own device.
TEST_F(PgmwqClampEditor, ANullElementGivesTheWindowsButtons)
{
    using EDITOR = bool (*)(PGM_CHAIN_ELEMENT*, const QString&, const QString&, bool*);
    // The cast is not checked by the compiler, so EDITOR must match the exported function's
    // signature exactly.
    auto editor = reinterpret_cast<EDITOR>(
        thr_drl_find_function(thr_drl_load("pinstate_gui.dll"), "cseq_export_isp_clamp_editor_to_pgmwq"));
    ASSERT_NE(editor, nullptr);
    // Both start at the opposite of what is expected, so a handler that never ran fails the
    // checks. The same holds for result below.
    bool select = false, save_as = true;
    answer_next(is_editor, [&](QWidget* dialog) {
        select = button(dialog, "Select Device...")->isEnabled();
        save_as = button(dialog, "Save As...")->isEnabled();
        button(dialog, "Close")->click();
    });
    bool result = true;
    // The return value and the flag tell different things: the call succeeds with true, while
    // closing without a save leaves the flag false.
    EXPECT_TRUE(editor(nullptr, "", "untitled.ips", &result));
    EXPECT_FALSE(result);
    EXPECT_TRUE(select);
    EXPECT_FALSE(save_as);
}

// A PR file attached in the window reaches the simulated PR controller
// through the window's own engine; the board tool shows the region.
class PgmwqAttachedFilesRun : public PgmwqAttachedFiles
{
protected:
    // Hands the board's name to the base fixture, whose constructors are inherited, so the
    // simulated chain is the pr board.
    PgmwqAttachedFilesRun() : PgmwqAttachedFiles("pr") {}
};

TEST_F(PgmwqAttachedFilesRun, APrFileAddedInTheWindowReconfiguresTheRegion)
{
    PGMWQ_MANAGER* manager = m_frame->get_manager();
    VJI_HARDWARE cable{};
    ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
    ASSERT_TRUE(manager->set_vji_hardware(cable.persistent_id));
    m_frame->update();
    m_frame->standalone_auto_detect(true, nullptr, false);
    // The rows come from detecting the simulated chain, not from add(). Two are expected, and the
    // first receives the PR file.
    ASSERT_EQ(m_model->rowCount(), 2);
    const PR_WORDS words = pr_with(pr_filler(300), pr_plain_done, {200});
    pr_write(path("region.rbf"), words);
    select(row(0));
    run("Add PR Programming File...", path("region.rbf"));
    // Checked before the run, since without the program operation the engine would have nothing to
    // do for this file.
    ASSERT_EQ(m_model->get_element(row(0))->get_pr_operation_mask(), PGM_OP_PROGRAM);

    // The global points to this window only for the length of the run and is cleared below, so it
    // does not outlast the frame.
    pgmwq_frame_wnd = m_frame;
    MSG_CAPTURE capture;
    // The engine is called directly with the manager's own mode and chain, so it works on the very
    // element the command changed.
    EXPECT_TRUE(manager->m_programmer->engage(manager->m_mode, &manager->m_device_chain, false, nullptr));
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    // Events queued during the run are delivered before the finished chain is taken over.
    QCoreApplication::processEvents();
    m_frame->take_programming_done_device_chain();
    pgmwq_frame_wnd = nullptr;

    const std::vector<uint8_t> bytes = pr_bytes(words);
    // The expected text is worked out from the same stream that was written to the file. The
    // length is counted in words, the CRC taken over their bytes.
    const std::string expected = QString::asprintf("%zu words, CRC-32 0x%08lX", words.size(),
                                                   crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())))
                                     .toStdString();
    // The board tool's error output is merged in, so that a failure to run it shows up in the
    // messages of the checks below.
    const std::string shown = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show pr 1 2>&1");
    EXPECT_NE(shown.find("node 1 region"), std::string::npos) << shown;
    EXPECT_NE(shown.find(expected), std::string::npos) << shown;
}

}  // namespace
