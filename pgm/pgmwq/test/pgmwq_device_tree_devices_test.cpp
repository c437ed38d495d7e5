// Change Device through the device dialog the tree opens (answered as a user
// would, by clicking the dialog's own rows and OK), and the rows following
// edits and removals of user-defined devices.
#include "pgmwq_device_tree_fixture.h"

#include "pgmwq_device_dlg.h"
#include "pgmwq_list_widget.h"

#include "pgmwq_ufp_flash_prop_dlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace pgmwq_tree_test;

// Id of the yes/no question change_device() puts before it drops a row's programming file. The
// case table looks it up in the captured messages to tell whether the question was asked.
constexpr unsigned k_incompatible_device = 212002;
// One bit of a row's operation mask, given to a row in the user-device test so that a mask lost in
// the device swap would show as 0.
constexpr unsigned ERASE_BIT = 32;

// Fixture for tests that go through a modal dialog opened by the tree. answer_device_dialog() arms
// the answer, the tree call then opens the dialog, and the handler copies what the dialog showed
// into the members below, where the test compares it once the tree call has returned. Arming after
// the tree call would leave the dialog without its answer.
class PgmwqDeviceTreeDevices : public PgmwqDeviceTree
{
protected:
    // The next device dialog: what it was opened with, then the device row
    // of the family clicked (none: Cancel) and OK.
    void answer_device_dialog(const QString& family, const QString& device)
    {
        // Both calls merely arm test mode; nothing opens here. The handler runs later, inside the
        // tree call, so family and device are captured by value: the arguments of this method are
        // gone by then.
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([this, family, device](QWidget* modal) {
            auto* dialog = qobject_cast<PGMWQ_DEVICE_DLG*>(modal);
            // ASSERT macros in the handler return from the lambda alone. The test body continues
            // after such a failure, and the recorded members may still describe the dialog before.
            ASSERT_NE(dialog, nullptr);
            m_dialog_title = dialog->windowTitle();
            m_dialog_start = QString::fromStdString(dialog->m_start_device_name);
            // The title and start device are overwritten by assignment, but the families are
            // appended, so a second dialog in the same test needs an emptied list.
            m_dialog_families.clear();
            for (int n = 0; n < dialog->m_family_list->count(); ++n)
                m_dialog_families << dialog->m_family_list->item(n)->text();
            // Cancelling comes after the recording, so a test can check the title and the offered
            // families of a dialog it does not accept.
            if (device.isEmpty())
            {
                dialog->m_cancel_button->click();
                return;
            }
            // This makes the device's row the current one. Choosing it is a separate step, the
            // check mark tested below.
            ASSERT_TRUE(dialog->tcl_item_selection(family, device));
            QListWidgetItem* item = dialog->m_device_list->currentItem();
            ASSERT_NE(item, nullptr);
            // The double click is what checks a row, so it is left out when the row already
            // carries its check, as it may when the start device is picked again.
            if (!dialog->get_check_role(item))
                dialog->tcl_double_click_device(device);
            // QPushButton::click() does nothing on a disabled button, so a dialog that does not
            // accept the choice would stay open. Failing here names the cause.
            ASSERT_TRUE(dialog->m_ok_button->isEnabled());
            dialog->m_ok_button->click();
        });
    }
    // One device row with a file, ticks, an IPS and a PR file, selected.
    PGM_CHAIN_ELEMENT* selected_row_with_attachments()
    {
        // Every value that a reset clears is set to something non-empty: mask 1 | 2 = 3, an IPS
        // file, a PR file and PR mask 1. A new attachment that Change Device should clear belongs
        // here and in the checks of the case table.
        PGM_CHAIN_ELEMENT* old = file_element("ZB7256B", "cpld.pof");
        old->set_operation_mask(1 | 2);
        old->set_ips_filename("pins.ips");
        old->set_pr_filename("region.rbf");
        old->set_pr_operation_mask(1);
        // The row under test comes second, so code that wrongly worked on row 0 would change ZS16
        // and be noticed.
        add({element("ZS16"), old});
        // change_device() takes no row argument and works on the selection, so the selection has
        // to be exactly this row before the call.
        m_tree->selectionModel()->select(row(1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return old;
    }
    void expect_chain_in_row_order() const
    {
        // The manager's chain and the tree model hold the same element pointers in the same order.
        // The sizes are compared first because a shorter chain would make chain[n] read past its
        // end.
        const std::vector<PGM_CHAIN_ELEMENT*>& chain = m_frame->get_manager()->m_device_chain;
        ASSERT_EQ(int(chain.size()), m_model->rowCount());
        for (int n = 0; n < m_model->rowCount(); ++n)
        {
            EXPECT_EQ(chain[n], m_model->get_element(row(n))) << n;
        }
    }

    // The flash child names and masks of a row's element.
    std::vector<std::string> child_names(const QModelIndex& index) const
    {
        // Collects the trimmed display names in child order; masks are read separately by the
        // tests. The null test in the loop condition gives an empty list for a row without an
        // element.
        std::vector<std::string> names;
        const PGM_CHAIN_ELEMENT* e = m_model->get_element(index);
        for (unsigned i = 0; e && i < e->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
            names.push_back(QString::fromStdString(e->get_child_user_display_name(i)).trimmed().toStdString());
        return names;
    }

    // These three describe the latest dialog answered through answer_device_dialog(), as it stood
    // before the handler clicked anything in it.
    QString m_dialog_title;
    QString m_dialog_start;
    QStringList m_dialog_families;
};

// Runs Change Device on a row with file and attachments for four outcomes. The question depends on
// the device being different, whereas the reset depends on the change being carried out.
TEST_F(PgmwqDeviceTreeDevices, ChangeDeviceAsksOnlyForAnotherDeviceOverAFile)
{
    const std::string file = m_folder.path().toStdString() + "/cpld.pof";
    const struct
    {
        const char* what;
        const char* device;  // chosen in the dialog; empty: Cancel
        int answer;          // to INCOMPATIBLE_DEVICE, when asked
        bool asked;
        const char* device_after;
        std::string file_after;
        // Picking ZB7256B again therefore keeps cpld.pof yet turns mask 3 into 0 and drops the IPS
        // and PR files, while answering No leaves file, ticks and attachments as they were.
        bool reset;  // ticks, IPS and PR files cleared
    } cases[] = {
        {"cancel", "", MSG_ANSWER_YES, false, "ZB7256B", file, false},
        {"same device", "ZB7256B", MSG_ANSWER_YES, false, "ZB7256B", file, true},
        {"another device, No", "ZB7160B", MSG_ANSWER_NO, true, "ZB7256B", file, false},
        {"another device, Yes", "ZB7160B", MSG_ANSWER_YES, true, "ZB7160B", "", true},
    };
    for (const auto& c : cases)
    {
        // A fresh pair of rows per case, since an earlier case may have reset the element;
        // clear_chain() at the end of the loop makes the tested row number 1 again.
        PGM_CHAIN_ELEMENT* old = selected_row_with_attachments();
        MSG_CAPTURE capture;
        // An answer is queued even where no question is expected. If one appeared there, the
        // comparison with c.asked would report it.
        capture.push_answer(c.answer);
        answer_device_dialog("Brelk 7000B", c.device);
        m_tree->change_device();
        EXPECT_EQ(m_dialog_title, "Select New Device") << c.what;
        EXPECT_EQ(m_dialog_start, "ZB7256B") << c.what;
        EXPECT_EQ(capture.contains(MSG_KIND_YES_NO, k_incompatible_device), c.asked) << c.what;
        if (c.asked)
        {
            // The whole text is compared because it must name the two devices in the right roles:
            // ZB7160B as the replacement, ZB7256B as the target the file belongs to.
            EXPECT_EQ(capture.texts(MSG_KIND_YES_NO),
                      std::vector<std::string>{
                          "Device ZB7160B selected for replacement is incompatible with target device ZB7256B "
                          "associated with programming file. Proceeding will cause programming file to disappear "
                          "from Chain Description File. Do you want to replace target device with new device?"})
                << c.what;
        }
        ASSERT_EQ(m_model->rowCount(), 2) << c.what;
        PGM_CHAIN_ELEMENT* now = m_model->get_element(row(1));
        EXPECT_EQ(now, old) << c.what;  // reset in place
        EXPECT_EQ(now->get_device()->get_name(), c.device_after) << c.what;
        EXPECT_EQ(text(row(1), 1).toStdString(), c.device_after) << c.what;
        EXPECT_EQ(now->get_filename(), c.file_after) << c.what;
        // 3 is the mask 1 | 2 set up with the row. Both the element's mask and the ticks shown are
        // checked, since the view could lag behind the element.
        EXPECT_EQ(now->get_operation_mask(), c.reset ? 0u : 3u) << c.what;
        EXPECT_EQ(ticked(row(1)), c.reset ? 0u : 3u) << c.what;
        EXPECT_EQ(now->get_ips_filename(), c.reset ? "" : "pins.ips") << c.what;
        EXPECT_EQ(now->get_pr_filename(), c.reset ? "" : "region.rbf") << c.what;
        EXPECT_EQ(now->get_pr_operation_mask(), c.reset ? 0u : 1u) << c.what;
        expect_chain_in_row_order();
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << c.what;
        clear_chain();
    }
}

TEST_F(PgmwqDeviceTreeDevices, ARowNamingSeveralDevicesGetsAFreshElement)
{
    // Installs a generic database record under the name MULTIPLE, so that a row can stand for a
    // device that is not settled yet.
    PGM_SAMPLE_DATABASE::install({{"MULTIPLE", DEV_FAMILY_GENERIC, {}}});
    add({element("MULTIPLE")});
    m_tree->selectionModel()->select(row(0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    answer_device_dialog("Brelk 7000B", "ZB7160B");
    m_tree->change_device();
    ASSERT_EQ(m_model->rowCount(), 1);
    // The element is read again from the model, as this row does not keep its old one.
    // expect_chain_in_row_order() then shows that the manager's chain took over the same new
    // pointer.
    PGM_CHAIN_ELEMENT* now = m_model->get_element(row(0));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->get_device()->get_name(), "ZB7160B");
    EXPECT_EQ(text(row(0), 1), "ZB7160B");
    // The buttons of the new device's row are offered again.
    EXPECT_NE(enabled(row(0)), 0u);
    expect_chain_in_row_order();
}

TEST_F(PgmwqDeviceTreeDevices, UserDeviceEditsAndRemovalsFollowEveryRow)
{
    const PGM_DEVICE* edited = device("ZB7256B");
    const PGM_DEVICE* removed = device("ZS16");
    // The edited device stands in two rows, to show that the update does not stop at the first
    // match, and the removed one lies between them, so the rows below it have to move up.
    add({element("ZB7256B", "", ERASE_BIT), element("ZS16"), element("ZB7256B"), element("ZC10A")});
    m_tree->selectionModel()->select(row(3), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The two lists are read in pairs: ZB7256B becomes ZB7160B, and ZS16 paired with null is
    // removed. Four rows thus become ZB7160B, ZB7160B, ZC10A, and the selected row 3 becomes row
    // 2. Unlike Change Device, this swap keeps the operation mask.
    EXPECT_TRUE(m_tree->update_user_devices({edited, removed}, {device("ZB7160B"), nullptr}));
    ASSERT_EQ(m_model->rowCount(), 3);
    const char* names[] = {"ZB7160B", "ZB7160B", "ZC10A"};
    for (int n = 0; n < 3; ++n)
    {
        EXPECT_EQ(m_model->get_element(row(n))->get_device()->get_name(), names[n]) << n;
        EXPECT_EQ(text(row(n), 1).toStdString(), names[n]) << n;
    }
    EXPECT_EQ(m_model->get_element(row(0))->get_operation_mask(), ERASE_BIT);  // the mask stays
    // The selection follows its row, which moved up.
    EXPECT_EQ(m_model->get_top_selected_index(), row(2));
    // No row holds ZS16 any more, so the same removal finds nothing to change and returns false.
    EXPECT_FALSE(m_tree->update_user_devices({removed}, {nullptr}));
}

// Follows one loader from no flash to two. change_flash_device(false) attaches a flash to the
// selected device row, change_flash_device(true) replaces the selected flash row; the dialog title
// tells the two apart.
TEST_F(PgmwqDeviceTreeDevices, AttachingAndChangingFlashesBehindALoader)
{
    add({loader(0)});
    m_tree->selectionModel()->select(row(0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(m_tree->can_add_child_device());

    // Cancel: nothing changes.
    answer_device_dialog("CFI Flash Memory", "");
    m_tree->change_flash_device(false);
    EXPECT_EQ(m_dialog_title, "Select Flash Device");
    EXPECT_TRUE(m_dialog_families.contains("Serial Configuration Device"));
    EXPECT_EQ(m_model->rowCount(row(0)), 0);

    // The first flash: one row of its own, nothing ticked.
    answer_device_dialog("CFI Flash Memory", "CFI_512Mb");
    m_tree->change_flash_device(false);
    ASSERT_EQ(child_names(row(0)), std::vector<std::string>{"CFI_512Mb"});
    EXPECT_TRUE(m_model->get_element(row(0))->has_pfl_child);
    EXPECT_EQ(m_model->rowCount(row(0)), 1);
    // The first flash gets a file and a Verify tick now, so that the next steps have something to
    // lose when a second flash is attached and then changed.
    const std::string first_file = make_file("CFI_512Mb", "first.pof", "--seed 9 --size 1024");
    ASSERT_TRUE(m_tree->change_file_confirm(QString::fromStdString(first_file), row(0, 0)));
    m_tree->selectionModel()->select(row(0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    click(row(0, 0), VERIFY);
    // Verify is bit 2 of the mask, and nothing else is ticked along with it.
    ASSERT_EQ(m_model->get_element(row(0))->get_child_operation_mask(0), 2u);

    // A second flash comes last; the first keeps its file and ticks.
    m_tree->selectionModel()->select(row(0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    answer_device_dialog("CFI Flash Memory", "CFI_16Mb");
    m_tree->change_flash_device(false);
    // Serial configuration devices are offered while the loader would end up with a single flash:
    // with none attached, or when its only one is replaced. Beside a CFI flash that stays, they
    // are left out.
    EXPECT_FALSE(m_dialog_families.contains("Serial Configuration Device"));
    // Elements are fetched anew after each change instead of being kept across it; the chain check
    // below confirms that this one is the chain's only element.
    PGM_CHAIN_ELEMENT* two = m_model->get_element(row(0));
    ASSERT_EQ(child_names(row(0)), (std::vector<std::string>{"CFI_512Mb", "CFI_16Mb"}));
    std::string file;
    two->get_child_filename(0, file);
    EXPECT_EQ(file, first_file);
    EXPECT_EQ(flash_block(two, 0), file_block(first_file));  // and its data
    EXPECT_EQ(two->get_child_operation_mask(0), 2u);
    // Built with 142 beside the first; on a flash without file the box rules
    // leave none of those bits ticked.
    EXPECT_EQ(ticked(row(0, 1)), 0u);
    EXPECT_EQ(two->get_child_operation_mask(1), 0u);
    EXPECT_EQ(m_model->rowCount(row(0)), 2);
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, std::vector<PGM_CHAIN_ELEMENT*>{two});

    // Changing the second of two: it takes its place without file or ticks.
    m_tree->selectionModel()->select(row(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // CFI_2Gb has to appear at index 1, where CFI_16Mb was, with the first flash still holding its
    // Verify mask of 2.
    answer_device_dialog("CFI Flash Memory", "CFI_2Gb");
    m_tree->change_flash_device(true);
    EXPECT_EQ(m_dialog_title, "Select New Flash Device");
    EXPECT_FALSE(m_dialog_families.contains("Serial Configuration Device"));
    ASSERT_EQ(child_names(row(0)), (std::vector<std::string>{"CFI_512Mb", "CFI_2Gb"}));
    EXPECT_EQ(m_model->get_element(row(0))->get_child_operation_mask(0), 2u);
    EXPECT_EQ(m_model->get_element(row(0))->get_child_operation_mask(1), 0u);
    std::string second_file;
    m_model->get_element(row(0))->get_child_filename(1, second_file);
    EXPECT_TRUE(second_file.empty());
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
}

TEST_F(PgmwqDeviceTreeDevices, ChangingTheOnlyFlashOffersSerialConfigurationDevices)
{
    PGM_CHAIN_ELEMENT* loader = element("ZT1A");
    // The flash is put on the element directly, without the dialog, because the starting point of
    // this test is a loader that already has exactly one.
    ASSERT_TRUE(loader->setup_cfi_child_device("CFI_512Mb", 0, true));
    add({loader});
    m_tree->selectionModel()->select(row(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    answer_device_dialog("CFI Flash Memory", "CFI_16Mb");
    m_tree->change_flash_device(true);
    EXPECT_TRUE(m_dialog_families.contains("Serial Configuration Device"));
    EXPECT_EQ(child_names(row(0)), std::vector<std::string>{"CFI_16Mb"});
    EXPECT_EQ(m_model->get_element(row(0))->get_child_operation_mask(0), 0u);
    EXPECT_EQ(m_model->rowCount(row(0)), 1);
}

TEST_F(PgmwqDeviceTreeDevices, ANewFileOnAFlashRowTakesOnlyWhatTheFlashCanHold)
{
    const std::string jic = make_file("ZN1F40", "boot.jic", "--flash ZS16 --seed 7 --size 65536");
    const std::string cfi_pof = make_file("CFI_512Mb", "pages.pof");
    const std::string cpld_pof = make_file("ZB7256B", "cpld.pof");
    const std::string sof = make_file("ZC10A", "design.sof");
    const struct
    {
        const char* what;
        std::string file;
        std::string shown;  // empty: taken
    } cases[] = {
        {"a .jic on a parallel flash", jic, "Programming file of type jic is not supported"},
        {"a .sof on a parallel flash", sof, "Programming file of type sof is not supported"},
        {"a device's .pof", cpld_pof, "Only Flash Memory Programmer Object File is supported"},
        {"a flash-memory .pof", cfi_pof, ""},
    };
    for (const auto& c : cases)
    {
        PGM_CHAIN_ELEMENT* fpga = loader(1);
        add({fpga});
        MSG_CAPTURE capture;
        EXPECT_EQ(m_tree->change_file_confirm(QString::fromStdString(c.file), row(0, 0)), c.shown.empty()) << c.what;
        const std::vector<std::string> shown = capture.texts(MSG_KIND_OUTPUT);
        EXPECT_EQ(shown, c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown}) << c.what;
        std::string child_file;
        m_model->get_element(row(0))->get_child_filename(0, child_file);
        EXPECT_EQ(child_file, c.shown.empty() ? c.file : "") << c.what;
        EXPECT_EQ(text(row(0, 0), 0).toStdString(), c.shown.empty() ? c.file : "<none>") << c.what;
        // Whether the file is taken or refused, the chain still holds the very element that was
        // added: a file for a flash changes that flash, not the device row's element.
        EXPECT_EQ(m_frame->get_manager()->m_device_chain, std::vector<PGM_CHAIN_ELEMENT*>{fpga}) << c.what;
        clear_chain();
    }

    // A serial flash takes a .jic, and nothing else.
    auto* fpga = new PGM_CHAIN_ELEMENT;
    // The file name has to be set before lookup_device(), which finds the device and its serial
    // flash from that file. Without the lookup there would be no child row to drop a file on.
    fpga->set_filename(make_file("ZN1F40", "first.jic", "--flash ZS16 --seed 2 --size 65536"));
    ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(fpga, PGMIO_PS_X1, PGME_LOOKUP_FITTING_FILE));
    add({fpga});
    ASSERT_GT(m_model->rowCount(row(0)), 0);
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_tree->change_file_confirm(QString::fromStdString(cfi_pof), row(0, 0)));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Programming file of type pof is not supported"});
    EXPECT_TRUE(m_tree->change_file_confirm(QString::fromStdString(jic), row(0, 0)));
    // The .jic is recorded as the device's own file, read with get_filename(), unlike the
    // flash-memory .pof above, which is recorded on the child.
    EXPECT_EQ(m_model->get_element(row(0))->get_filename(), jic);
    EXPECT_TRUE(m_model->get_element(row(0))->has_sfl_child);
}

}  // namespace

namespace {

// A flash-memory .pof put on the second of two flashes behind a loader is
// what that flash programs: its data takes the flash's place in the
// element's data (the engine programs each flash from there), and it stays
// with the flash when the device's own file is replaced.
TEST_F(PgmwqDeviceTreeDevices, AFlashPofOnAFlashRowBecomesThatFlashsDataAndStaysOnReplacement)
{
    const std::string pages = make_file("ZT1A", "pages.pof", "--flash CFI_512Mb,CFI_512Mb --seed 4 --size 4096");
    const std::string second = make_file("CFI_512Mb", "second.pof", "--seed 11 --size 2048");
    // The second flash starts where the first ends. 512 Mbit is 512 * 2^20 bits, divided by 8 that
    // is 512 * 2^17 = 67108864 bytes, or 0x4000000.
    const uint64_t second_start = 512ull << 17;  // 512 Mbit
    auto* fpga = new PGM_CHAIN_ELEMENT;
    fpga->set_filename(pages);
    ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(fpga, PGMIO_PS_X1, PGME_LOOKUP_FITTING_FILE));
    add({fpga});
    ASSERT_EQ(m_model->rowCount(row(0)), 2);
    // The mask comes first and the child index second: this gives mask 2 to the second flash,
    // which is read back at index 1 after the replacement.
    fpga->set_child_operation_mask(2, 1);
    // A copy by value, taken before the file change, so that later changes to the element's data
    // cannot alter the expectation. The size check below keeps two empty blocks from passing as
    // equal.
    const std::vector<uint8_t> first_page = flash_block(fpga, 0);
    ASSERT_EQ(first_page.size(), 4096u);

    ASSERT_TRUE(m_tree->change_file_confirm(QString::fromStdString(second), row(0, 1)));
    PGM_CHAIN_ELEMENT* e = m_model->get_element(row(0));
    // second.pof holds 2048 bytes where pages.pof had 4096, so a block that was merely overwritten
    // at its start, with old bytes left behind it, would not compare equal.
    EXPECT_EQ(flash_block(e, second_start), file_block(second));
    EXPECT_EQ(flash_block(e, 0), first_page);
    EXPECT_EQ(text(row(0, 1), 0).toStdString(), second);
    EXPECT_EQ(text(row(0, 0), 0).toStdString(), pages);

    const std::string next = make_file("ZT1A", "next.pof", "--flash CFI_512Mb,CFI_512Mb --seed 5 --size 4096");
    ASSERT_TRUE(m_tree->change_file_confirm(QString::fromStdString(next), row(0)));
    e = m_model->get_element(row(0));
    // The replacement builds a new element, so file, data and mask of the second flash must have
    // been carried over. From here on fpga serves just as a pointer value to compare with and must
    // not be dereferenced.
    ASSERT_NE(e, fpga);
    EXPECT_EQ(flash_block(e, 0), file_block(next));  // the new file's own first flash
    EXPECT_EQ(flash_block(e, second_start), file_block(second));
    EXPECT_EQ(e->get_child_operation_mask(1), 2u);
    EXPECT_EQ(text(row(0, 1), 0).toStdString(), second);
    EXPECT_EQ(text(row(0, 0), 0).toStdString(), next);
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, std::vector<PGM_CHAIN_ELEMENT*>{e});
}

// Soft-CPU flash data (.flash) on a flash row: the flash is then programmed
// through the soft CPU, whose flash properties are asked for at once;
// accepted, the row takes the file and offers Program and Verify besides
// Blank-Check, Examine and Erase.
TEST_F(PgmwqDeviceTreeDevices, SoftCpuFlashDataOnAFlashRowAsksForTheFlashProperties)
{
    const std::string data = m_folder.path().toStdString() + "/app.flash";
    {
        // The inner block ends the life of the QFile, which flushes and closes it, before the tree
        // reads the data.
        QFile file(QString::fromStdString(data));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("S00600004844521B\nS1070000DEADBEEF00\nS9030000FC\n");
    }
    const struct
    {
        const char* what;
        bool serial;
        bool accept;
    } cases[] = {
        {"a serial flash, accepted", true, true},
        {"a CFI flash, accepted", false, true},
        {"a CFI flash, cancelled", false, false},
    };
    for (const auto& c : cases)
    {
        PGM_CHAIN_ELEMENT* fpga = loader(c.serial ? 0 : 1);
        if (c.serial)
        {
            // The serial case starts from a loader without flashes and gets its flash here. The
            // flag is set by hand so that the later check, which wants it cleared, has something
            // to prove.
            ASSERT_TRUE(fpga->setup_child_device("ZS16", 0, true));
            fpga->has_sfl_child = true;
        }
        add({fpga});
        QString title;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // Capturing by reference works here because the handler runs inside change_file_confirm()
        // below, while title and c still exist.
        vfcq_test_on_next_modal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PGMWQ_UFP_FLASH_PROP_DLG*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            if (!c.accept)
            {
                dialog->m_button_box->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            dialog->m_instance_id_edit->setText("3");
            // Emptied first, since typed keys are added to what the field holds. The address is
            // read as hexadecimal: 400000 becomes 0x400000.
            dialog->m_base_address_edit->clear();
            QTest::keyClicks(dialog->m_base_address_edit, "400000");
            dialog->m_button_box->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(m_tree->change_file_confirm(QString::fromStdString(data), row(0, 0)), c.accept) << c.what;
        EXPECT_EQ(title, "Flash Programming Properties") << c.what;
        // The flash is the soft CPU's, also when its properties were cancelled.
        PGM_CHAIN_ELEMENT* e = m_model->get_element(row(0));
        EXPECT_TRUE(e->ufp_element) << c.what;
        EXPECT_FALSE(e->has_sfl_child || e->has_pfl_child) << c.what;
        ASSERT_EQ(m_model->rowCount(row(0)), 1) << c.what;
        std::string file;
        e->get_child_filename(0, file);
        EXPECT_EQ(file, c.accept ? data : "") << c.what;
        // -1 is the instance id of an element whose properties were not accepted; the accepted
        // cases carry the 3 typed into the dialog.
        EXPECT_EQ(e->get_ufp_instance(), c.accept ? 3 : -1) << c.what;
        if (c.accept)
        {
            EXPECT_EQ(e->get_ufp_flash_base(), 0x400000u) << c.what;
            // 143 = 128 + 8 + 4 + 2 + 1, five bits for the five operations offered, with 1 for
            // Program and 2 for Verify.
            EXPECT_EQ(m_tree->get_child_legal_mask(e, 0), 143u) << c.what;
            click(row(0, 0), PROGRAM);
            // Just the Program bit is compared, which leaves open what other boxes the click may
            // tick with it.
            EXPECT_EQ(e->get_child_operation_mask(0) & 1u, 1u) << c.what;
        }
        clear_chain();
    }
}

// The EKP file of a flash FPGA in JTAG mode: only a key file of the device
// is taken, it shows in its own column, a new programming file for the same
// device keeps it, and Change Device drops it.
TEST_F(PgmwqDeviceTreeDevices, TheEkpFileShowsInItsColumnAndStaysWithAReplacement)
{
    const std::string key = make_file("ZQ02SA", "key.ekp", "--kind ekp --seed 5");
    // Made with the same seed as the first key, so the two differ by device alone and the refusal
    // can be put down to that.
    const std::string other_key = make_file("ZQ02SC", "other.ekp", "--kind ekp --seed 5");
    PGM_CHAIN_ELEMENT* fpga = file_element("ZQ02SA", "design.pof");
    EXPECT_FALSE(fpga->set_ekp_path(other_key));
    EXPECT_FALSE(fpga->set_ekp_path(make_file("ZQ02SA", "second.pof", "--seed 6")));
    ASSERT_TRUE(fpga->set_ekp_path(key));
    add({fpga});
    EXPECT_EQ(text(row(0), 13).toStdString(), key);
    EXPECT_EQ(m_tree->columnWidth(13), 100);

    const std::string next = make_file("ZQ02SA", "next.pof", "--seed 8");
    ASSERT_TRUE(m_tree->change_file_confirm(QString::fromStdString(next), row(0)));
    PGM_CHAIN_ELEMENT* made = m_model->get_element(row(0));
    // The row has a new element, so the key file was handed over from the old one and did not
    // simply stay in place.
    ASSERT_NE(made, fpga);
    EXPECT_EQ(made->get_ekp_filename(), key);
    EXPECT_EQ(text(row(0), 13).toStdString(), key);

    // Change Device to the same device asks nothing and drops the key file.
    m_tree->selectionModel()->select(row(0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // No answer is queued, because picking ZQ02SA again must not raise the question. The key file
    // goes with the other attachments that an accepted dialog resets.
    MSG_CAPTURE capture;
    answer_device_dialog("Quenby", "ZQ02SA");
    m_tree->change_device();
    EXPECT_TRUE(capture.texts(MSG_KIND_YES_NO).empty());
    EXPECT_EQ(m_model->get_element(row(0))->get_ekp_filename(), "");
    EXPECT_EQ(text(row(0), 13).toStdString(), "");
}

}  // namespace
