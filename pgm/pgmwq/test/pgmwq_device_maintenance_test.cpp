// User-defined devices made, edited and removed in the device selection
// dialog, offscreen on real widgets over the simulated hps_fuse board: what
// a chain scan then calls the board's bridge (a device the JTAG server does
// not know, IDCODE 0x10123EFD, IR 8), the client refusing an id, and the
// record of edits and removals handed back to the caller.
#include "pgmwq_add_device_dlg.h"
#include "pgmwq_add_jtag_id_dlg.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_list_widget.h"
#include "pgmwq_user_device_board.h"

#include "genutil.h"
#include "jtaglink.h"
#include "jtaglink_user_store.h"
#include "messaging.h"
#include "pgm_device.h"

#include <appframe.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

struct ID_PAIR
{
    QString id;
    QString mask;
};

QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QStringList names(const std::deque<const PGM_DEVICE*>& devices)
{
    QStringList texts;
    for (const PGM_DEVICE* device : devices)
        texts << (device ? QString::fromStdString(device->get_name()) : QString("(removed)"));
    return texts;
}

// Answers the next modal dialog, and the dialogs it opens, through test mode.
void on_next_modal(std::function<void(QWidget*)> handler)
{
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal(std::move(handler));
}

// Fills the next user-defined device dialog as a user would (an empty name
// or length leaves the field as it is; the ids are added after those it
// shows) and presses OK.
void answer_device(const QString& name, const QString& ir_length, const std::vector<ID_PAIR>& ids)
{
    on_next_modal([=](QWidget* modal) {
        auto* dialog = qobject_cast<PGMWQ_ADD_DEVICE_DLG*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (!name.isEmpty())
        {
            dialog->m_name_edit->clear();
            QTest::keyClicks(dialog->m_name_edit, name);
        }
        if (!ir_length.isEmpty())
            dialog->m_ir_length_box->setEditText(ir_length);
        for (const ID_PAIR& pair : ids)
        {
            on_next_modal([pair](QWidget* id_modal) {
                auto* id_dialog = qobject_cast<PGMWQ_ADD_JTAG_ID_DLG*>(id_modal);
                ASSERT_NE(id_dialog, nullptr);
                id_dialog->m_jtag_id_edit->setText(pair.id);
                id_dialog->m_jtag_mask_edit->setText(pair.mask);
                id_dialog->m_ok_button->click();
            });
            dialog->m_add_jtag_id_button->click();
        }
        dialog->m_ok_button->click();
    });
}

class PgmwqDeviceMaintenance : public PGMWQ_USER_DEVICE_BOARD
{
protected:
    void select_user_device(const QString& name)
    {
        ASSERT_TRUE(m_dialog.tcl_item_selection("User Defined", name)) << name.toStdString();
    }
};

}  // namespace

TEST_F(PgmwqDeviceMaintenance, ANewDeviceIsListedAndNamesTheBridgeInTheNextScan)
{
    EXPECT_EQ(scanned_bridge_name(), "");
    answer_device("zq 2c(5)|/x", "8", {{"10123EFD", "FFFFFFFF"}, {"3", "FFFFFFFF"}});
    m_dialog.m_new_button->click();
    EXPECT_EQ(m_dialog.m_family_list->currentItem()->text(), "User Defined");
    EXPECT_TRUE(rows(m_dialog.m_device_list).contains("ZQ2C5X"));
    const PGM_DEVICE* made = PGM_DEVICE_INDEX::lookup_device("ZQ2C5X");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_jtag_info()->get_ir_length(), 8u);
    EXPECT_EQ(made->get_jtag_info()->get_n_idcodes(), 2u);
    EXPECT_TRUE(m_dialog.m_selected_devices.empty());  // a new device is not chosen
    EXPECT_EQ(scanned_bridge_name(), "ZQ2C5X");
    EXPECT_FALSE(vfcq_test_screenshot(&m_dialog).isEmpty());
}

TEST_F(PgmwqDeviceMaintenance, AnIdTheClientRefusesLeavesNeitherTheDeviceNorItsOtherIds)
{
    vji_test_refuse_device_definition(2, VJI_SERVER_ERROR);
    answer_device("HALFDONE", "8", {{"10123EFD", "FFFFFFFF"}, {"3", "FFFFFFFF"}});
    m_dialog.m_new_button->click();
    const std::vector<MSG_CAPTURED> shown = m_capture.of_kind(MSG_KIND_OUTPUT);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().id, 212021u);
    EXPECT_NE(shown.front().text.find("internal error code 82 occurred"), std::string::npos) << shown.front().text;
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("HALFDONE"), nullptr);
    ASSERT_TRUE(m_dialog.tcl_item_selection("User Defined", "NONE"));
    EXPECT_FALSE(rows(m_dialog.m_device_list).contains("HALFDONE"));
    // The first id was taken back: the client knows no device the index lacks.
    EXPECT_EQ(scanned_bridge_name(), "");
}

TEST_F(PgmwqDeviceMaintenance, EditsAndRemovalsLeaveOnePairPerDeviceAndKeepTheClientInStep)
{
    answer_device("BRIDGE", "8", {{"10123EFD", "FFFFFFFF"}});
    m_dialog.m_new_button->click();
    answer_device("OTHER", "4", {{"5", "FFFFFFFF"}});
    m_dialog.m_new_button->click();
    // A second device of a name the index has is refused; the client forgets its id again.
    answer_device("OTHER", "4", {{"7", "FFFFFFFF"}});
    m_dialog.m_new_button->click();
    EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, 212041));
    EXPECT_EQ(PGM_DEVICE_INDEX::get_user_device_list().size(), 2u);
    EXPECT_EQ(JTAGLINK_USER_STORE::load().user_devices.size(), 2u);
    m_capture.clear();
    select_user_device("BRIDGE");
    m_dialog.on_double_click_device(m_dialog.m_device_list->currentItem());
    const PGM_DEVICE* original = PGM_DEVICE_INDEX::lookup_device("BRIDGE");
    ASSERT_EQ(names(m_dialog.m_selected_devices), QStringList("BRIDGE"));

    // Renaming it to another listed device's name changes nothing.
    select_user_device("BRIDGE");
    answer_device("OTHER", "", {});
    m_dialog.m_edit_button->click();
    EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, 212041));
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("BRIDGE"), original);
    EXPECT_TRUE(m_dialog.m_old_user_devices.empty());

    // Two edits: one pair, the first record and the latest; still checked in its place.
    select_user_device("BRIDGE");
    answer_device("BRIDGE2", "", {});
    m_dialog.m_edit_button->click();
    select_user_device("BRIDGE2");
    answer_device("BRIDGE3", "", {});
    m_dialog.m_edit_button->click();
    ASSERT_EQ(m_dialog.m_old_user_devices.size(), 1u);
    EXPECT_EQ(m_dialog.m_old_user_devices.front(), original);
    EXPECT_EQ(names(m_dialog.m_new_user_devices), QStringList("BRIDGE3"));
    EXPECT_EQ(names(m_dialog.m_selected_devices), QStringList("BRIDGE3"));
    EXPECT_TRUE(m_dialog.m_device_list->currentItem()->data(Qt::UserRole + 1).toBool());
    EXPECT_EQ(scanned_bridge_name(), "BRIDGE3");

    // The client refusing the new ids keeps the old ones and the index as it was.
    const PGM_DEVICE* bridge3 = PGM_DEVICE_INDEX::lookup_device("BRIDGE3");
    vji_test_refuse_device_definition(2, VJI_SERVER_ERROR);
    select_user_device("BRIDGE3");
    answer_device("BRIDGE4", "", {});
    m_dialog.m_edit_button->click();
    EXPECT_TRUE(m_capture.contains(MSG_KIND_OUTPUT, 212021));
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("BRIDGE3"), bridge3);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("BRIDGE4"), nullptr);
    EXPECT_EQ(scanned_bridge_name(), "BRIDGE3");

    // Removing it: the same pair ends in null, the client forgets it.
    select_user_device("BRIDGE3");
    QApplication::setActiveWindow(&m_dialog);  // back from the device dialogs
    m_dialog.m_device_list->setFocus();
    QTest::keyClick(m_dialog.m_device_list, Qt::Key_Delete);
    ASSERT_EQ(m_dialog.m_old_user_devices.size(), 1u);
    EXPECT_EQ(names(m_dialog.m_new_user_devices), QStringList("(removed)"));
    EXPECT_TRUE(m_dialog.m_selected_devices.empty());
    EXPECT_EQ(scanned_bridge_name(), "");

    // The built-in generic records stay under "User Defined" and cannot be removed.
    select_user_device("OTHER");
    m_dialog.m_remove_button->click();
    EXPECT_FALSE(rows(m_dialog.m_device_list).contains("OTHER"));
    ASSERT_GT(m_dialog.m_device_list->count(), 0);
    m_dialog.m_device_list->selectAll();
    EXPECT_FALSE(m_dialog.m_remove_button->isEnabled());
    EXPECT_EQ(PGM_DEVICE_INDEX::get_user_device_list().size(), 0u);
}
