// The device selection dialog over the built-in device index, offscreen on
// real widgets: which families and devices each caller is offered, choosing
// by mouse and keys in multiple and single choice, the flash variant rows,
// the automation hooks, and the exports run by name through the loader.
#include "pgmwq_device_dlg.h"
#include "pgmwq_device_exports.h"
#include "pgmwq_list_widget.h"

#include "pgm_device_table.h"

#include "devicedb.h"
#include "flashdb.h"
#include "helpviewer.h"
#include "settings.h"
#include "threads.h"

#include <appframe.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// The rows that carry the check mark (role 257).
QStringList checked_rows(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole + 1).toBool())
            texts << list->item(row)->text();
    return texts;
}

QStringList names(const std::deque<const PGM_DEVICE*>& devices)
{
    QStringList texts;
    for (const PGM_DEVICE* device : devices)
        texts << QString::fromStdString(device->get_name());
    return texts;
}

const PGM_DEVICE* first_of_family(unsigned family)
{
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
        if (device->get_user_family_type() == family && !device->is_hidden())
            return device;
    return nullptr;
}

QListWidgetItem* row_of(const QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1) << text.toStdString();
    return items.isEmpty() ? nullptr : items.front();
}

// A left click at x inside the row (the check icon lies at x 7 to 15).
void click(QListWidget* list, const QString& text, int x)
{
    QListWidgetItem* item = row_of(list, text);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, list->visualItemRect(item).center().y()));
}

void double_click(QListWidget* list, const QString& text)
{
    QListWidgetItem* item = row_of(list, text);
    ASSERT_NE(item, nullptr);
    const QPoint at(60, list->visualItemRect(item).center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
}

// Shows the dialog as the active window, so that key presses reach the
// widget with the focus as a user's do.
void show_active(QDialog& dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
}

void on_next_modal(std::function<void(QWidget*)> handler)
{
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal(std::move(handler));
}

class PgmwqDeviceDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        zui_set_test_mode(true);
        PGM_DEVICE_INDEX::clear_user_devices();
    }
    void TearDown() override
    {
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        zui_test_reset();
        PGM_DEVICE_INDEX::clear_user_devices();
        cfg_set_value("pgm_allow_cfi4g", "off");
    }
};

// The FPGA behind which the device tree asks for a flash: family 8.
class PgmwqFlashDlg : public PgmwqDeviceDlg
{
protected:
    void SetUp() override
    {
        PgmwqDeviceDlg::SetUp();
        ASSERT_NE(m_fpga.get_device(), nullptr);
    }
    PGM_CHAIN_ELEMENT m_fpga{first_of_family(8)};
};

}  // namespace

TEST_F(PgmwqDeviceDlg, FamiliesOfferedFollowFlagsParentElementFixedAndTraitFamiliesAndMode)
{
    PGM_CHAIN_ELEMENT fpga(first_of_family(8));
    PGM_CHAIN_ELEMENT sollen(first_of_family(63));
    PGM_CHAIN_ELEMENT bare(nullptr);
    ASSERT_NE(fpga.get_device(), nullptr);
    ASSERT_NE(sollen.get_device(), nullptr);
    enum Catalogue
    {
        plain,
        fixed,
        trait
    };
    const struct
    {
        unsigned flags;
        const PGM_CHAIN_ELEMENT* parent;
        Catalogue catalogue;
        PGM_PROGRAMMING_MODE mode;
        unsigned family;
        bool offered;
    } cases[] = {
        {0, nullptr, plain, PGM_JTAG, 0, false},  // outside 1 to 68
        {0, nullptr, plain, PGM_JTAG, 69, false},
        {0, nullptr, plain, PGM_JTAG, 68, true},
        {0, nullptr, plain, PGM_JTAG, 10, false},  // JTAG never offers configuration devices
        {0, nullptr, plain, PGM_JTAG, 37, false},  // nor flash memories
        {0, nullptr, plain, PGM_JTAG, 8, true},
        {0, nullptr, plain, PGM_ACTIVE_SERIAL, 10, true},
        {0, nullptr, plain, PGM_MODE_NOT_GIVEN, 37, true},
        {1, &fpga, plain, PGM_JTAG, 10, true},  // flags decide before the mode
        {1, &sollen, plain, PGM_JTAG, 10, false},  // a flash CPLD takes none
        {1, &bare, plain, PGM_JTAG, 10, false},
        {1, nullptr, plain, PGM_JTAG, 10, false},
        {2, &fpga, plain, PGM_JTAG, 10, false},
        {2, &fpga, plain, PGM_JTAG, 37, true},
        {2, nullptr, plain, PGM_JTAG, 37, false},
        {1, &fpga, plain, PGM_JTAG, 37, false},
        {3, &fpga, plain, PGM_JTAG, 8, false},  // with flags, no other family
        {0, nullptr, fixed, PGM_MODE_NOT_GIVEN, 41, true},
        {0, nullptr, fixed, PGM_MODE_NOT_GIVEN, 44, true},
        {0, nullptr, fixed, PGM_MODE_NOT_GIVEN, 63, true},
        {0, nullptr, fixed, PGM_MODE_NOT_GIVEN, 67, true},
        {0, nullptr, fixed, PGM_MODE_NOT_GIVEN, 43, false},
        {0, nullptr, trait, PGM_MODE_NOT_GIVEN, 8, true},
        {0, nullptr, trait, PGM_MODE_NOT_GIVEN, 67, true},
        {0, nullptr, trait, PGM_MODE_NOT_GIVEN, 41, false},
        {0, nullptr, trait, PGM_MODE_NOT_GIVEN, 68, false},
    };
    for (const auto& c : cases)
    {
        PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", c.flags);
        dialog.m_parent_element = c.parent;
        dialog.m_fixed_families = c.catalogue == fixed;
        dialog.m_trait_families = c.catalogue == trait;
        dialog.m_mode = c.mode;
        EXPECT_EQ(dialog.can_add_family(DEV_FAMILY_ENUM(c.family)), c.offered)
            << "flags " << c.flags << " catalogue " << c.catalogue << " mode " << c.mode << " family " << c.family;
    }
}

TEST_F(PgmwqDeviceDlg, DevicesOfferedFollowTheirGrammarAndClassFieldsTheModeAndTheSettings)
{
    // Records of the fields the pin-state editor and the converters sort by.
    const auto record = [](const char* name, unsigned family, uint16_t device_class, uint16_t grammar) {
        PGM_DEVICE_TABLE_ROW row{};
        row.name = name;
        row.device = DEV_DEVICE_ENUM(5000);
        row.family = row.user_family = DEV_FAMILY_ENUM(family);
        row.device_class = device_class;
        row.name_grammar = grammar;
        return std::make_unique<PGM_DEVICE>(row);
    };
    const auto part = record("ZB7A064F256", 41, 3, 1);         // package-name form
    const auto full = record("ZB7A064F256C6", 41, 18, 1);      // full-name form
    const auto bare_name = record("ZB7A064", 41, 3, 1);        // the grammar reads neither form
    const auto no_grammar = record("ZB7A064", 41, 3, 0);
    const auto class_19 = record("ZB7A064F256", 41, 19, 1);
    const auto family_68 = record("ZB7A064F256", 68, 3, 1);
    enum Catalogue
    {
        plain,
        fixed,
        trait
    };
    const struct
    {
        const PGM_DEVICE* device;
        Catalogue catalogue;
        unsigned flags;
        bool offered;
    } cases[] = {
        {part.get(), fixed, 0, true},        {full.get(), fixed, 0, true},
        {bare_name.get(), fixed, 0, true},   {no_grammar.get(), fixed, 0, false},
        {class_19.get(), fixed, 0, false},   {family_68.get(), fixed, 0, false},
        {part.get(), trait, 0, true},        {full.get(), trait, 0, true},
        {bare_name.get(), trait, 0, false},  {no_grammar.get(), trait, 0, true},
        {part.get(), plain, 0, false},       // no mode and no flags: nothing
        {part.get(), plain, 2, true},        {bare_name.get(), plain, 2, false},
        {no_grammar.get(), plain, 2, true},
    };
    for (const auto& c : cases)
    {
        PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", c.flags);
        dialog.m_fixed_families = c.catalogue == fixed;
        dialog.m_trait_families = c.catalogue == trait;
        EXPECT_EQ(dialog.can_add_device(c.device), c.offered)
            << c.device->get_name() << " class " << c.device->get_class_field() << " grammar "
            << c.device->get_grammar_field() << " catalogue " << c.catalogue << " flags " << c.flags;
    }

    // The 4-Gbit CFI flash only with "pgm_allow_cfi4g".
    const PGM_DEVICE* cfi_4g = PGM_DEVICE_INDEX::lookup_device("CFI_4Gb");
    ASSERT_NE(cfi_4g, nullptr);
    ASSERT_EQ(cfi_4g->get_die_type(), DEV_DEVICE_ENUM(397));
    PGMWQ_DEVICE_DLG dialog(nullptr, "Select Flash Device", 2);
    EXPECT_FALSE(dialog.can_add_device(cfi_4g));
    cfg_set_value("pgm_allow_cfi4g", "on");
    EXPECT_TRUE(dialog.can_add_device(cfi_4g));
}

TEST_F(PgmwqDeviceDlg, TheAddDeviceListInJtagModeIsSortedWithUserDevicesAndWithoutFlashOrConfigurationDevices)
{
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("MYCPLD", PGM_JTAG_INFO(8, 0x12345679, 0xFFFFFFFF, 0, 0, 0)));
    PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", 0);
    dialog.m_mode = PGM_JTAG;
    dialog.common_init();
    QStringList families = rows(dialog.m_family_list);
    QStringList sorted = families;
    sorted.sort();
    EXPECT_EQ(families, sorted);
    EXPECT_TRUE(families.contains("User Defined"));
    EXPECT_FALSE(families.contains("Serial Configuration Device"));
    EXPECT_FALSE(families.contains("CFI Flash Memory"));
    EXPECT_EQ(families.removeDuplicates(), 0);
    // Row 0 is current and its devices are listed; nothing is chosen yet.
    EXPECT_EQ(dialog.m_family_list->currentRow(), 0);
    EXPECT_FALSE(rows(dialog.m_device_list).isEmpty());
    EXPECT_TRUE(dialog.m_ok_button->isEnabled());
    EXPECT_TRUE(dialog.m_check_all_button->isEnabled());
    EXPECT_FALSE(dialog.m_uncheck_all_button->isEnabled());
    ASSERT_TRUE(dialog.tcl_item_selection("User Defined", "NONE"));
    EXPECT_TRUE(rows(dialog.m_device_list).contains("MYCPLD"));
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "multiple").isEmpty());

    // Without a mode and without flags the catalogue is empty; OK stays for
    // the multiple choice, not for the single one.
    for (bool single : {false, true})
    {
        PGMWQ_DEVICE_DLG empty(nullptr, "Select Devices", 0);
        empty.m_single_selection = single;
        empty.common_init();
        EXPECT_EQ(empty.m_family_list->count(), 0);
        EXPECT_EQ(empty.m_device_list->count(), 0);
        EXPECT_EQ(empty.m_ok_button->isEnabled(), !single);
    }
}

TEST_F(PgmwqFlashDlg, FlashAndConfigurationDevicesBehindAnFpgaWithTheirVariantRows)
{
    PGMWQ_DEVICE_DLG dialog(nullptr, "Select Flash Device", 3);
    dialog.m_parent_element = &m_fpga;
    dialog.m_single_selection = true;
    dialog.m_allow_qspi = true;
    dialog.m_allow_nand = true;
    dialog.common_init();
    EXPECT_EQ(rows(dialog.m_family_list), QStringList({"CFI Flash Memory", "NAND Flash Memory", "Quad SPI Flash Memory",
                                                       "Serial Configuration Device"}));
    EXPECT_FALSE(dialog.m_ok_button->isEnabled());

    // The configuration devices: the flash database's first, then the index's.
    ASSERT_TRUE(dialog.tcl_item_selection("Serial Configuration Device", "NONE"));
    const QStringList configuration = rows(dialog.m_device_list);
    ASSERT_GE(configuration.size(), 2);
    EXPECT_EQ(configuration.front(), "MT25QU064");
    EXPECT_EQ(configuration.back(), "ZS512");
    EXPECT_FALSE(dialog.m_created_devices.empty());

    ASSERT_TRUE(dialog.tcl_item_selection("NAND Flash Memory", "NONE"));
    EXPECT_EQ(rows(dialog.m_device_list), QStringList({"NAND_512Mb", "NAND_1Gb"}));
    ASSERT_TRUE(dialog.tcl_item_selection("CFI Flash Memory", "NONE"));
    EXPECT_TRUE(rows(dialog.m_device_list).contains("CFI_2Gb"));
    EXPECT_FALSE(rows(dialog.m_device_list).contains("CFI_4Gb"));

    // A flash chosen under the quad-SPI row is not shown chosen under the CFI row.
    ASSERT_TRUE(dialog.tcl_item_selection("Quad SPI Flash Memory", "QSPI_16Mb"));
    EXPECT_EQ(checked_rows(dialog.m_device_list), QStringList("QSPI_16Mb"));
    EXPECT_EQ(names(dialog.m_selected_devices), QStringList("CFI_16Mb"));
    EXPECT_TRUE(dialog.m_ok_button->isEnabled());
    ASSERT_TRUE(dialog.tcl_item_selection("CFI Flash Memory", "NONE"));
    EXPECT_TRUE(checked_rows(dialog.m_device_list).isEmpty());
    EXPECT_EQ(dialog.get_flash_type(), PGMWQ_FLASH_TYPE_QSPI);
    ASSERT_TRUE(dialog.tcl_item_selection("Quad SPI Flash Memory", "NONE"));
    EXPECT_EQ(checked_rows(dialog.m_device_list), QStringList("QSPI_16Mb"));
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "single").isEmpty());

    // With the setting the 4-Gbit flash joins the CFI row.
    cfg_set_value("pgm_allow_cfi4g", "on");
    PGMWQ_DEVICE_DLG allowed(nullptr, "Select Flash Device", 2);
    allowed.m_parent_element = &m_fpga;
    allowed.common_init();
    EXPECT_EQ(rows(allowed.m_family_list), QStringList("CFI Flash Memory"));
    EXPECT_TRUE(rows(allowed.m_device_list).contains("CFI_4Gb"));
    EXPECT_EQ(allowed.get_flash_type(), PGMWQ_FLASH_TYPE_NONE);
}

TEST_F(PgmwqDeviceDlg, MultipleChoiceKeepsTheOrderOfCheckingAcrossFamiliesByMouseAndKeys)
{
    PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", 0);
    dialog.m_mode = PGM_JTAG;
    dialog.common_init();
    show_active(dialog);
    ASSERT_TRUE(dialog.tcl_item_selection("Brelk 7000B", "NONE"));
    const QStringList brelk = rows(dialog.m_device_list);
    ASSERT_GE(brelk.size(), 2);

    // A press on the icon zone checks; a press beside it only selects.
    click(dialog.m_device_list, brelk[1], 11);
    click(dialog.m_device_list, brelk[0], 40);
    EXPECT_EQ(checked_rows(dialog.m_device_list), QStringList(brelk[1]));
    EXPECT_TRUE(dialog.m_check_button->isEnabled());

    // Another family: a double click checks, then Space on the selected row.
    ASSERT_TRUE(dialog.tcl_item_selection("Sollen", "NONE"));
    const QStringList sollen = rows(dialog.m_device_list);
    ASSERT_GE(sollen.size(), 2);
    double_click(dialog.m_device_list, sollen[1]);
    click(dialog.m_device_list, sollen[0], 40);
    dialog.m_device_list->setFocus();
    QTest::keyClick(dialog.m_device_list, Qt::Key_Space);
    EXPECT_EQ(checked_rows(dialog.m_device_list), QStringList({sollen[0], sollen[1]}));
    EXPECT_EQ(checked_rows(dialog.m_family_list), QStringList({"Brelk 7000B", "Sollen"}));
    EXPECT_EQ(names(dialog.m_selected_devices), QStringList({brelk[1], sollen[1], sollen[0]}));

    // Space again unchecks the selected row; back in the first family its
    // choice shows again.
    QTest::keyClick(dialog.m_device_list, Qt::Key_Space);
    EXPECT_EQ(names(dialog.m_selected_devices), QStringList({brelk[1], sollen[1]}));
    ASSERT_TRUE(dialog.tcl_item_selection("Brelk 7000B", "NONE"));
    EXPECT_EQ(checked_rows(dialog.m_device_list), QStringList(brelk[1]));

    // Unchecking the family's last device by double click unchecks its row.
    double_click(dialog.m_device_list, brelk[1]);
    EXPECT_EQ(checked_rows(dialog.m_family_list), QStringList("Sollen"));
    EXPECT_TRUE(dialog.m_check_all_button->isEnabled());

    // Space on the family list unchecks a checked family with its devices.
    ASSERT_TRUE(dialog.tcl_item_selection("Sollen", "NONE"));
    dialog.m_family_list->setFocus();
    QTest::keyClick(dialog.m_family_list, Qt::Key_Space);
    EXPECT_TRUE(checked_rows(dialog.m_family_list).isEmpty());
    EXPECT_TRUE(dialog.m_selected_devices.empty());

    // Check All and Uncheck All follow the current family.
    dialog.m_check_all_button->click();
    EXPECT_EQ(names(dialog.m_selected_devices), sollen);
    EXPECT_TRUE(dialog.m_uncheck_all_button->isEnabled());
    dialog.m_uncheck_all_button->click();
    EXPECT_TRUE(dialog.m_selected_devices.empty());

    // Escape and Return neither cancel nor accept; F1 asks for the topic.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return})
    {
        QTest::keyClick(dialog.m_device_list, key);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    QTest::keyClick(dialog.m_device_list, Qt::Key_F1);
    ASSERT_FALSE(hlpq_test_get_shown_topics().empty());
    EXPECT_EQ(hlpq_test_get_shown_topics().back(), "Select Devices");
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(PgmwqDeviceDlg, SingleChoiceKeepsOneDeviceAndAutomationRunsCannotCloseIt)
{
    PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", 0);
    dialog.m_mode = PGM_JTAG;
    dialog.m_single_selection = true;
    dialog.common_init();
    show_active(dialog);
    EXPECT_FALSE(dialog.m_ok_button->isEnabled());
    ASSERT_TRUE(dialog.tcl_item_selection("Brelk 7000B", "NONE"));
    const QStringList brelk = rows(dialog.m_device_list);
    click(dialog.m_device_list, brelk[0], 40);
    EXPECT_TRUE(dialog.m_ok_button->isEnabled());
    EXPECT_EQ(names(dialog.m_selected_devices), QStringList(brelk[0]));

    // A device of another family replaces it; the first family row is
    // unchecked, as is the first device.
    ASSERT_TRUE(dialog.tcl_item_selection("Sollen", "NONE"));
    const QString sollen = rows(dialog.m_device_list).value(1);
    click(dialog.m_device_list, sollen, 40);
    EXPECT_EQ(names(dialog.m_selected_devices), QStringList(sollen));
    EXPECT_EQ(checked_rows(dialog.m_family_list), QStringList("Sollen"));
    // A double click on the checked device changes nothing; Space on the
    // family list neither.
    double_click(dialog.m_device_list, sollen);
    dialog.m_family_list->setFocus();
    QTest::keyClick(dialog.m_family_list, Qt::Key_Space);
    EXPECT_EQ(names(dialog.m_selected_devices), QStringList(sollen));
    EXPECT_EQ(checked_rows(dialog.m_family_list), QStringList("Sollen"));

    // Under automation OK and Cancel leave the dialog open.
    dialog.m_modeless = true;
    dialog.m_ok_button->click();
    dialog.m_cancel_button->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.m_modeless = false;
    dialog.m_ok_button->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PgmwqDeviceDlg, AutomationHooksFindRowsIgnoringCaseAndSelectNoneOrAll)
{
    PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", 0);
    dialog.m_mode = PGM_JTAG;
    dialog.common_init();
    EXPECT_TRUE(dialog.tcl_find_item("sOLLEN", true));
    EXPECT_EQ(dialog.m_family_list->currentItem()->text(), "Sollen");
    EXPECT_FALSE(dialog.tcl_find_item("Nothing", true));
    EXPECT_TRUE(dialog.tcl_item_selection("Sollen", "ALL"));
    EXPECT_EQ(dialog.m_device_list->selectedItems().size(), dialog.m_device_list->count());
    EXPECT_TRUE(dialog.tcl_item_selection("Sollen", "NONE"));
    EXPECT_TRUE(dialog.m_device_list->selectedItems().isEmpty());
    // Exact texts only: the family stays current after an unknown device.
    EXPECT_FALSE(dialog.tcl_item_selection("sollen", "NONE"));
    EXPECT_FALSE(dialog.tcl_item_selection("Brelk 7000B", "NO SUCH DEVICE"));
    EXPECT_EQ(dialog.m_family_list->currentItem()->text(), "Brelk 7000B");
    // The automation's family double click checks the family with its first device.
    const QString first = rows(dialog.m_device_list).front();
    dialog.on_double_click_family(dialog.m_family_list->currentItem());
    EXPECT_EQ(names(dialog.m_selected_devices), QStringList(first));
    dialog.tcl_double_click_device(first);
    EXPECT_TRUE(dialog.m_selected_devices.empty());

    // Keys sent to the dialog act as on the list the automation names.
    dialog.m_simulate_device_focus = true;
    ASSERT_TRUE(dialog.tcl_item_selection("Brelk 7000B", "ALL"));
    QTest::keyClick(&dialog, Qt::Key_Space);
    EXPECT_EQ(names(dialog.m_selected_devices), rows(dialog.m_device_list));
    dialog.m_simulate_family_focus = true;  // both: neither list
    QTest::keyClick(&dialog, Qt::Key_Space);
    EXPECT_EQ(names(dialog.m_selected_devices), rows(dialog.m_device_list));
    dialog.m_simulate_device_focus = false;
    QTest::keyClick(&dialog, Qt::Key_Space);
    EXPECT_TRUE(dialog.m_selected_devices.empty());
}

TEST_F(PgmwqDeviceDlg, TheExportsRunTheDialogWhenLoadedByName)
{
    THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
    ASSERT_NE(module, nullptr) << thr_drl_get_error();
    auto run = reinterpret_cast<PGMWQ_EXPORT_DEVICE_DLG>(thr_drl_find_function(module, "pgmwq_export_device_dlg"));
    auto select =
        reinterpret_cast<PGMWQ_SELECT_DEVICE_AND_CLOSE>(thr_drl_find_function(module, "pgmwq_select_device_and_close"));
    ASSERT_TRUE(run && select);
    bool ok = true;
    EXPECT_FALSE(select("Gismar", "ZT4P16", &ok));
    EXPECT_FALSE(ok);

    const PGM_DEVICE* gismar = first_of_family(14);
    ASSERT_NE(gismar, nullptr);
    const QString gismar_name = QString::fromStdString(gismar->get_name());
    const struct
    {
        const char* start;
        QString title;
        QString current_family;
        bool ok_enabled;
    } openings[] = {{"", "Select Devices", "Corvane", false},  // the first flash-loader family
                    {"ZD5A20", "Select New Device", "Dravel V", true},
                    {"NOT-A-DEVICE", "Select New Device", "", false}};
    for (const auto& c : openings)
    {
        QString title, family;
        bool ok_enabled = !c.ok_enabled;
        on_next_modal([&](QWidget* modal) {
            auto* dialog = static_cast<PGMWQ_DEVICE_DLG*>(modal);
            title = dialog->windowTitle();
            family = dialog->m_family_list->currentItem() ? dialog->m_family_list->currentItem()->text() : "";
            ok_enabled = dialog->m_ok_button->isEnabled();
            dialog->m_cancel_button->click();
        });
        const PGM_DEVICE* device = gismar;
        ok = true;
        EXPECT_FALSE(run(c.start, &device, true, &ok)) << c.start;
        EXPECT_FALSE(ok);
        EXPECT_EQ(device, gismar) << c.start;  // a cancel leaves the caller's pointer
        EXPECT_EQ(title, c.title) << c.start;
        EXPECT_EQ(family, c.current_family) << c.start;
        EXPECT_EQ(ok_enabled, c.ok_enabled) << c.start;
    }

    // The test hook, fired by a timer while the export waits, chooses and presses OK.
    const struct
    {
        const char* start;
        QString family;
        QString device;
        QString chosen;
    } choices[] = {{"", "Gismar", gismar_name, gismar_name}, {"ZD5A20", "Gismar", gismar_name, gismar_name}};
    for (const auto& c : choices)
    {
        bool hook_ok = false;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        QTimer::singleShot(0, [&] { select(c.family, c.device, &hook_ok); });
        const PGM_DEVICE* device = nullptr;
        EXPECT_TRUE(run(c.start, &device, true, &ok)) << c.device.toStdString();
        EXPECT_TRUE(ok);
        EXPECT_TRUE(hook_ok);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(QString::fromStdString(device->get_name()), c.chosen);
    }

    // A device or family not listed chooses nothing: the hook answers false
    // and does not press OK, which would take the start device in its
    // place; the test answer cancels.
    for (const char* start : {"", "ZD5A20"})
        for (const auto& [family, name] : {std::pair<QString, QString>("Gismar", "NOT-LISTED"), {"NO-FAMILY", gismar_name}})
        {
            bool hook_ok = true;
            bool pressed = false;
            on_next_modal([&](QWidget* modal) {
                auto* dialog = static_cast<PGMWQ_DEVICE_DLG*>(modal);
                QObject::connect(dialog->m_ok_button, &QPushButton::clicked, [&] { pressed = true; });
                hook_ok = select(family, name, &ok);
                if (dialog->isVisible())
                    dialog->reject();
            });
            const PGM_DEVICE* device = nullptr;
            EXPECT_FALSE(run(start, &device, true, &ok)) << start << " " << name.toStdString();
            EXPECT_FALSE(hook_ok) << start << " " << name.toStdString();
            EXPECT_FALSE(pressed) << start << " " << name.toStdString();
            EXPECT_EQ(device, nullptr);
        }
    thr_drl_unload(module);
}

// The pin-state editor's list (the export without the family trait): every
// device of it has the boundary-scan register the editor clamps, and it
// offers those devices; the converters' list keeps them where their family
// carries the trait and their names are read by the grammar.
TEST_F(PgmwqDeviceDlg, ThePinStateEditorsListOffersTheDevicesWithABoundaryScanRegister)
{
    const auto listed = [](bool trait_families) {
        PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", 0);
        dialog.m_single_selection = true;
        dialog.m_trait_families = trait_families;
        dialog.m_fixed_families = !trait_families;
        dialog.common_init();
        QStringList devices;
        for (int row = 0; row < dialog.m_family_list->count(); ++row)
        {
            dialog.m_family_list->setCurrentRow(row);
            devices << rows(dialog.m_device_list);
        }
        return devices;
    };
    const QStringList pin_state = listed(false);
    ASSERT_FALSE(pin_state.isEmpty());
    for (const QString& name : pin_state)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name.toStdString());
        ASSERT_NE(device, nullptr) << name.toStdString();
        EXPECT_NE(device->get_jtag_bsr(), nullptr) << name.toStdString();
    }
    const struct
    {
        const char* name;
        bool offered;
    } cases[] = {
        {"ZB2C240", true},  {"ZB2C1270", true}, {"ZB2C1270Z", true}, {"ZBV570", true}, {"ZBV80", true},
        {"ZBV240", false},   // a Brelk V without a boundary-scan register
        {"ZB7256B", false},  // nor this Brelk 7000B
        {"ZD5A20", false},   // a family the editor does not take
    };
    for (const auto& c : cases)
        EXPECT_EQ(pin_state.contains(c.name), c.offered) << c.name;

    const QStringList converters = listed(true);
    EXPECT_FALSE(converters.isEmpty());
    for (const QString& name : pin_state)
        EXPECT_EQ(converters.contains(name),
                  DEV_FAMILY_MANAGER::test_trait_of(
                      PGM_DEVICE_INDEX::lookup_device(name.toStdString())->get_user_family_type(), 20) &&
                      (PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(name.toStdString()) ||
                       PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(name.toStdString())))
            << name.toStdString();
}

// User-defined devices are made, imported and exported only in multiple
// choice outside the in-socket and active-serial modes.
TEST_F(PgmwqDeviceDlg, MaintenanceButtonsFollowTheChoiceAndTheMode)
{
    const struct
    {
        bool single;
        PGM_PROGRAMMING_MODE mode;
        bool offered;
    } cases[] = {
        {false, PGM_JTAG, true},
        {false, PGM_MODE_NOT_GIVEN, true},
        {true, PGM_JTAG, false},
        {false, PGM_IN_SOCKET, false},
        {false, PGM_ACTIVE_SERIAL, false},
    };
    for (const auto& c : cases)
    {
        PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", 0);
        dialog.m_single_selection = c.single;
        dialog.m_mode = c.mode;
        dialog.common_init();
        for (QPushButton* button : {dialog.m_new_button, dialog.m_import_button, dialog.m_export_button})
            EXPECT_EQ(button->isEnabled(), c.offered)
                << button->text().toStdString() << " single " << c.single << " mode " << c.mode;
    }
}
