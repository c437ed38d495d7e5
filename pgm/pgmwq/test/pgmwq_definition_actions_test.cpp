// The flash and device definition commands of a programmer window the frame
// manager opened: "Add Device..." through the device dialog (answered on
// its own rows, modal or kept open for the automation), "Define Flash
// Programming Flow" through the flowdlg_gui module the window loads beside
// it, "Define CFI Flash Device" and "UFP Flash Properties...". A run after
// Add Device programs the sample board the rows were picked for.
#include "pgmwq_device_tree_fixture.h"

#include "devicenames.h"
#include "flowdlg.h"
#include "guisettings.h"
#include "jtaglink.h"
#include "pgmwq.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_list_widget.h"
#include "pgmwq_test.h"
#include "pgmwq_ufp_flash_prop_dlg.h"
#include "pgmwq_user_device_ids.h"
#include "settings.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace pgmwq_tree_test;

constexpr unsigned k_insufficient_memory = 212045;

// Two devices of the sample board the device index lacks, as a scan names
// them.
const PGM_JTAG_INFO k_first_unknown(6, 0x1A2B3EFD, 0xFFFFFFFF, 0, 0, 0);
const PGM_JTAG_INFO k_second_unknown(8, 0x0C0D4EFD, 0xFFFFFFFF, 0, 0, 0);

class PgmwqDefinitionActions : public PgmwqDeviceTree
{
protected:
    void before_opening() override
    {
        // The JTAG client keeps user-defined ids per user: this test's own.
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            m_old_config = config;
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        PGM_DEVICE_INDEX::clear_user_devices();
    }
    void SetUp() override
    {
        PgmwqDeviceTree::SetUp();
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, QVariant(false));
        gfpq_test_forget_calls();
    }
    void TearDown() override
    {
        if (m_frame && m_frame->is_programming())
            QSignalSpy(m_frame, &PGMWQ_FRAME_WND::programming_done).wait(20000);
        prog_gui_test_set_flow_dialog_module(nullptr);
        PgmwqDeviceTree::TearDown();
        PGM_DEVICE_INDEX::clear_user_devices();
        setenv("XDG_CONFIG_HOME", m_old_config.c_str(), 1);
    }

    // The next modal dialog or box, handled from inside its loop; test mode
    // leaves it to the handler.
    static void on_next_modal(std::function<void(QWidget*)> handler)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal(std::move(handler));
    }
    // The window's command of that text (the framework's hidden items may
    // share one; "UFP Flash Properties..." is hidden while its setting is off).
    QAction* action(const QString& text) const
    {
        QAction* hidden = nullptr;
        for (QAction* found : m_frame->findChildren<QAction*>())
            if (found->text() == text && found->parent() == m_frame)
            {
                if (found->isVisible())
                    return found;
                hidden = hidden ? hidden : found;
            }
        if (!hidden)
            ADD_FAILURE() << text.toStdString();
        return hidden;
    }
    // The family row the device dialog lists the device under.
    static QString family_of(const std::string& name)
    {
        const DEV_FAMILY_ENUM family = device(name)->get_user_family_type();
        return family == DEV_FAMILY_GENERIC ? QString::fromStdString(PGMWQ_DEVICE_USER_DEFINED_STR)
                                            : QString::fromLatin1(dstr_get_user_string(family));
    }
    // Ticks the devices in the dialog's rows, in order, as a user does.
    static void choose(PGMWQ_DEVICE_DLG* dialog, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            const QString text = QString::fromStdString(name);
            ASSERT_TRUE(dialog->tcl_item_selection(family_of(name), text)) << name;
            if (!dialog->get_check_role(dialog->m_device_list->currentItem()))
                dialog->tcl_double_click_device(text);
        }
    }
    // The next modal Add Device dialog: the devices ticked, then OK (or
    // Cancel); before that, more done on the open dialog.
    void answer_add_device(const std::vector<std::string>& names, bool accept,
                           std::function<void(PGMWQ_DEVICE_DLG*)> before = {})
    {
        on_next_modal([this, names, accept, before](QWidget* modal) {
            auto* dialog = qobject_cast<PGMWQ_DEVICE_DLG*>(modal);
            ASSERT_NE(dialog, nullptr);
            m_dialog_title = dialog->windowTitle();
            m_dialog_single = dialog->m_single_selection;
            if (before)
                before(dialog);
            choose(dialog, names);
            m_dialog_chosen.clear();
            for (const PGM_DEVICE* chosen : dialog->m_selected_devices)
                m_dialog_chosen.push_back(chosen->get_name());
            (accept ? dialog->m_ok_button : dialog->m_cancel_button)->click();
        });
    }
    // A user-defined device the JTAG client knows, as the dialog's New makes it.
    static void define_user_device(const std::string& name, const PGM_JTAG_INFO& info)
    {
        ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device(name, info));
        ASSERT_EQ(pgmwq_change_user_device_ids(name, info, true), 0);
    }
    std::vector<std::string> row_devices() const
    {
        std::vector<std::string> names;
        for (int n = 0; n < m_model->rowCount(); ++n)
            names.push_back(m_model->get_element(row(n))->get_device()->get_name());
        return names;
    }
    void expect_manager_holds_the_rows() const
    {
        EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());
    }
    void select(const QModelIndex& index)
    {
        m_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    static std::vector<std::string> debug_lines(const MSG_CAPTURE& capture, const std::string& prefix)
    {
        std::vector<std::string> lines;
        for (const std::string& line : capture.texts(MSG_KIND_DEBUG))
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    std::string m_old_config;
    QString m_dialog_title;
    bool m_dialog_single = false;
    std::vector<std::string> m_dialog_chosen;
};

TEST_F(PgmwqDefinitionActions, AddDeviceAppendsTheChosenDevicesInTheirOrder)
{
    add({element("ZB7256B")});
    ASSERT_TRUE(action("Add Device...")->isEnabled());
    // The chain view's gestures read the allowed-command mask.
    EXPECT_EQ(m_frame->get_manager()->m_allowed_command_mask & 0x10, 0x10u);
    auto* button = m_frame->findChild<QPushButton*>(QStringLiteral("Add Device..."));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    answer_add_device({"ZT1A", "ZB7160B"}, true);
    MSG_CAPTURE capture;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(m_dialog_title, "Select Devices");
    EXPECT_FALSE(m_dialog_single);
    EXPECT_EQ(row_devices(), (std::vector<std::string>{"ZB7256B", "ZT1A", "ZB7160B"}));
    expect_manager_holds_the_rows();
    EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
    EXPECT_EQ(m_frame->get_device_dlg(), nullptr);
    EXPECT_FALSE(m_tree->is_busy() || m_model->is_busy());

    // From the chain view's gesture; cancelled, nothing is added.
    answer_add_device({"ZT1A"}, false);
    m_frame->on_device_chain_gesture_operation(16);
    EXPECT_EQ(m_dialog_chosen, std::vector<std::string>{"ZT1A"});
    EXPECT_EQ(m_model->rowCount(), 3);
    EXPECT_EQ(m_frame->get_device_dlg(), nullptr);
}

TEST_F(PgmwqDefinitionActions, ActiveSerialAllowsOneDeviceOnly)
{
    set_mode(PGM_ACTIVE_SERIAL);
    m_frame->update_action();
    ASSERT_TRUE(action("Add Device...")->isEnabled());
    // A second tick takes the place of the first.
    answer_add_device({"ZS16", "ZS64"}, true);
    action("Add Device...")->trigger();
    EXPECT_TRUE(m_dialog_single);
    EXPECT_EQ(m_dialog_chosen, std::vector<std::string>{"ZS64"});
    EXPECT_EQ(row_devices(), std::vector<std::string>{"ZS64"});
    // One row in Active Serial: the command is off.
    EXPECT_FALSE(action("Add Device...")->isEnabled());
}

// The dialog's edits of user-defined devices reach the rows that use them
// also when the dialog is cancelled; the manager then holds the new chain.
TEST_F(PgmwqDefinitionActions, UserDeviceEditsApplyWhenTheDialogIsCancelled)
{
    define_user_device("UNKNOWN_1A2B3EFD", k_first_unknown);
    define_user_device("UNKNOWN_0C0D4EFD", k_second_unknown);
    add({element("ZT1A"), element("UNKNOWN_1A2B3EFD"), element("UNKNOWN_0C0D4EFD")});
    answer_add_device({}, false, [](PGMWQ_DEVICE_DLG* dialog) {
        ASSERT_TRUE(dialog->tcl_item_selection("User Defined", "UNKNOWN_1A2B3EFD"));
        ASSERT_TRUE(dialog->m_remove_button->isEnabled());
        dialog->m_remove_button->click();
    });
    action("Add Device...")->trigger();
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("UNKNOWN_1A2B3EFD"), nullptr);
    EXPECT_EQ(row_devices(), (std::vector<std::string>{"ZT1A", "UNKNOWN_0C0D4EFD"}));
    expect_manager_holds_the_rows();
}

// With the open-dialog marker set the dialog stays open without blocking
// and is named to the automation; the window stays usable meanwhile. Here
// the mode changes while it is open, so the second of three chosen devices
// no longer fits the chain when the automation confirms: it alone is told,
// the others become rows.
TEST_F(PgmwqDefinitionActions, KeptDialogAddsNothingUntilConfirmed)
{
    m_frame->set_open_dialog(11);
    action("Add Device...")->trigger();
    PGMWQ_DEVICE_DLG* kept = m_frame->get_device_dlg();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_FALSE(kept->isModal());
    EXPECT_TRUE(kept->m_modeless);
    EXPECT_EQ(PGMWQ_TEST_FRAME_WND(m_frame).kept_device_dialog(), kept);
    EXPECT_EQ(PGMWQ_TEST_FRAME_WND(m_frame).pgmwq_find_device_dialog(), kept);
    EXPECT_FALSE(m_tree->is_busy() || m_model->is_busy());

    choose(kept, {"ZT1A", "ZB7256B", "ZT9B128"});
    ASSERT_EQ(kept->m_selected_devices.size(), 3u);
    vfcq_test_screenshot(kept, QStringLiteral("kept_dialog"));
    // OK does not close a kept dialog: only the automation's confirmation does.
    kept->m_ok_button->click();
    EXPECT_EQ(m_model->rowCount(), 0);
    // A second Add Device brings the same dialog back rather than a new one.
    action("Add Device...")->trigger();
    EXPECT_EQ(m_frame->get_device_dlg(), kept);

    // The window's mode selector still answers: Passive Serial takes FPGAs, no CPLD.
    auto* selector = m_frame->findChild<QComboBox*>();
    ASSERT_NE(selector, nullptr);
    selector->setCurrentIndex(selector->findText("Passive Serial"));
    ASSERT_EQ(m_frame->get_manager()->m_mode, PGM_PASSIVE_SERIAL);

    MSG_CAPTURE capture;
    m_frame->on_add_device_confirm(true);
    const std::vector<MSG_CAPTURED> told = capture.of_kind(MSG_KIND_OUTPUT);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].id, k_insufficient_memory);
    EXPECT_EQ(told[0].text, "Insufficient memory to add target device ZB7256B to the device chain");
    EXPECT_EQ(row_devices(), (std::vector<std::string>{"ZT1A", "ZT9B128"}));
    expect_manager_holds_the_rows();
    EXPECT_EQ(m_frame->get_device_dlg(), nullptr);
    EXPECT_EQ(m_frame->get_open_dialog(), 0);
    EXPECT_EQ(PGMWQ_TEST_FRAME_WND(m_frame).kept_device_dialog(), nullptr);
    EXPECT_FALSE(m_tree->is_busy() || m_model->is_busy());
}

// While the kept dialog is open the window goes on showing its rows, so a
// user-defined device the dialog removes leaves them at once: its record is
// gone from the index, and no row may point at it until the confirmation.
TEST_F(PgmwqDefinitionActions, KeptDialogsUserDeviceRemovalReachesTheRowsAtOnce)
{
    define_user_device("UNKNOWN_1A2B3EFD", k_first_unknown);
    add({element("ZT1A"), element("UNKNOWN_1A2B3EFD")});
    m_frame->set_open_dialog(11);
    action("Add Device...")->trigger();
    PGMWQ_DEVICE_DLG* kept = m_frame->get_device_dlg();
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(kept->tcl_item_selection("User Defined", "UNKNOWN_1A2B3EFD"));
    kept->m_remove_button->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("UNKNOWN_1A2B3EFD"), nullptr);
    EXPECT_EQ(row_devices(), std::vector<std::string>{"ZT1A"});
    expect_manager_holds_the_rows();
    // The window reads its rows again while the dialog stays open.
    select(row(0));
    m_tree->update(QModelIndex());
    choose(kept, {"ZB7256B"});
    m_frame->on_add_device_confirm(true);
    // A new row goes before the selected one.
    EXPECT_EQ(row_devices(), (std::vector<std::string>{"ZB7256B", "ZT1A"}));
    expect_manager_holds_the_rows();
}

// A confirmation without an open dialog is refused in the window's box; the
// window goes on.
TEST_F(PgmwqDefinitionActions, ConfirmationWithoutADialogIsAnInternalError)
{
    const size_t boxes = zui_get_internal_error_boxes().size();
    on_next_modal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    m_frame->on_add_device_confirm(true);
    ASSERT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    EXPECT_EQ(zui_get_internal_error_boxes().back(), "m_device_dlg != NULL");
    EXPECT_FALSE(m_tree->is_busy() || m_model->is_busy());
    EXPECT_TRUE(action("Add Device...")->isEnabled());
}

// The rows Add Device makes are the board's chain: Start then configures
// the FPGA through them.
TEST_F(PgmwqDefinitionActions, ARunAfterAddDeviceProgramsTheAddedDevice)
{
    define_user_device("UNKNOWN_1A2B3EFD", k_first_unknown);
    define_user_device("UNKNOWN_0C0D4EFD", k_second_unknown);
    answer_add_device({"ZT1A", "UNKNOWN_1A2B3EFD", "UNKNOWN_0C0D4EFD"}, true);
    action("Add Device...")->trigger();
    ASSERT_EQ(row_devices(), (std::vector<std::string>{"ZT1A", "UNKNOWN_1A2B3EFD", "UNKNOWN_0C0D4EFD"}));

    const std::string sof = make_file("ZT1A", "design.sof", "--seed 5");
    ASSERT_TRUE(m_tree->change_file_confirm(QString::fromStdString(sof), row(0)));
    if (!(ticked(row(0)) & PGM_OP_PROGRAM))
        click(row(0), PROGRAM);
    VJI_HARDWARE cable{};
    ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
    ASSERT_TRUE(m_frame->get_manager()->set_vji_hardware(cable.persistent_id));
    m_frame->update_action();
    ASSERT_TRUE(action("Start")->isEnabled());

    const std::string print = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile print " + sof);
    const size_t at = print.find("Checksum: ");
    ASSERT_NE(at, std::string::npos) << print;
    const std::string checksum = print.substr(at + 10, 8);
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    action("Start")->trigger();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(done.takeFirst().at(0).toBool());
    const std::string board = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show sample ZT1A 2>&1");
    EXPECT_NE(board.find("CRC-32 0x" + checksum), std::string::npos) << board;
}

// A JIC row's serial flash: the flow dialog of flowdlg_gui gets the flash's
// parent family, the active serial scheme (7) and the flash name, between
// the debug lines; the command is offered only for a flash the flash
// database knows and does not list as legacy.
TEST_F(PgmwqDefinitionActions, FlowDialogGetsTheFlashOfTheSelectedRow)
{
    PGM_CHAIN_ELEMENT* fpga = loader(0);
    ASSERT_TRUE(fpga->setup_child_device("ZS16", 0, true));
    fpga->has_sfl_child = true;
    add({fpga});
    PGM_CHAIN_ELEMENT* e = m_model->get_element(row(0));
    ASSERT_NE(e->get_bitfield(), nullptr);
    const int family = int(e->get_device()->get_user_family_type());

    const struct
    {
        const char* flash;  // what the element's data names
        bool offered;
    } cases[] = {{"MT25QU256", true}, {"KELSQ256", false}, {"ZS16", false}};
    for (const auto& c : cases)
    {
        e->get_bitfield()->set_flash_device_name(c.flash);
        select(row(0, 0));
        m_frame->update_action();
        EXPECT_EQ(action("Define Flash Programming Flow")->isEnabled(), c.offered) << c.flash;
    }
    // A device row: no flash, the generic family.
    select(row(0));
    m_frame->update_action();
    EXPECT_FALSE(action("Define Flash Programming Flow")->isEnabled());
    EXPECT_EQ(m_tree->get_flash_parent_family(), DEV_FAMILY_GENERIC);
    EXPECT_EQ(m_tree->get_flash_device_name(), "");

    e->get_bitfield()->set_flash_device_name("MT25QU256");
    select(row(0, 0));
    m_frame->update_action();
    QString title;
    on_next_modal([&title](QWidget* modal) {
        title = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    });
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    action("Define Flash Programming Flow")->trigger();
    EXPECT_EQ(title, "Select Configuration Device");
    const GFPQ_DYN_DLG_CALL* call = gfpq_test_last_call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->parent, m_frame);
    EXPECT_EQ(int(call->given.family), family);
    EXPECT_EQ(int(call->given.config_mode), 7);
    EXPECT_EQ(call->given.device_name, "MT25QU256");
    EXPECT_FALSE(call->show_family || call->show_mode || call->show_device);
    const std::string f = std::to_string(family);
    EXPECT_EQ(debug_lines(capture, "Before calling GFPQ"),
              (std::vector<std::string>{"Before calling GFPQ: config_device.family = " + f,
                                        "Before calling GFPQ: config_device.config_mode = 7",
                                        "Before calling GFPQ: config_device.device_name = MT25QU256"}));
    EXPECT_EQ(debug_lines(capture, "After calling GFPQ"),
              (std::vector<std::string>{"After calling GFPQ: config_device.family = " + f,
                                        "After calling GFPQ: config_device.config_mode = 7",
                                        "After calling GFPQ: config_device.device_name = MT25QU256"}));
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
}

// Without the module, or with a module that lacks the export, the box shows
// the loader's text, no dialog opens, and the window goes on.
TEST_F(PgmwqDefinitionActions, WithoutFlowdlgGuiTheBoxShowsTheLoadersTextAndTheWindowStaysUsable)
{
    const struct
    {
        const char* module;
        const char* in_text;  // of the loader's reason
    } cases[] = {{"flowdlg_gui_hidden.dll", "flowdlg_gui_hidden"}, {"prog_gui.dll", "gfpq_dyn_dlg"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.module);
        prog_gui_test_set_flow_dialog_module(c.module);
        QString box;
        on_next_modal([&box](QWidget* modal) {
            if (auto* shown = qobject_cast<QMessageBox*>(modal))
                box = shown->windowTitle() + ": " + shown->text();
            static_cast<QDialog*>(modal)->reject();
        });
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG | MSG_CAPTURE::ALSO_PRINT);
        m_frame->on_define_flash_prog_flow(false);
        EXPECT_TRUE(box.startsWith("Internal Error: ")) << box.toStdString();
        EXPECT_TRUE(box.contains(c.in_text)) << box.toStdString();
        const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].text.find(c.in_text), std::string::npos) << reports[0].text;
        EXPECT_EQ(debug_lines(capture, "Before calling GFPQ").size(), 3u);
        EXPECT_TRUE(debug_lines(capture, "After calling GFPQ").empty());
        EXPECT_EQ(gfpq_test_last_call(), nullptr);
    }
    // The window goes on: Add Device still works.
    answer_add_device({"ZT1A"}, true);
    action("Add Device...")->trigger();
    EXPECT_EQ(row_devices(), std::vector<std::string>{"ZT1A"});
}

TEST_F(PgmwqDefinitionActions, DefineCfiFlashDeviceOpensTheDefinitionPage)
{
    ASSERT_TRUE(action("Define CFI Flash Device")->isEnabled());
    bool define_flash = false;
    QString title;
    QStringList families;
    on_next_modal([&](QWidget* modal) {
        auto* dialog = qobject_cast<PGMWQ_DEVICE_DLG*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        define_flash = dialog->m_define_flash;
        for (int n = 0; n < dialog->m_family_list->count(); ++n)
            families << dialog->m_family_list->item(n)->text();
        dialog->m_cancel_button->click();
    });
    action("Define CFI Flash Device")->trigger();
    EXPECT_EQ(title, "Define CFI Flash Device");
    EXPECT_TRUE(define_flash);
    EXPECT_EQ(families, QStringList({"CFI Flash Memory"}));
    EXPECT_EQ(m_model->rowCount(), 0);
}

// The soft CPU's flash properties of the selected flash row: written to the
// element on OK only.
TEST_F(PgmwqDefinitionActions, UfpPropertiesChangeTheElementOnOkOnly)
{
    // The command shows (and so can be triggered) only with its setting on,
    // read while a window builds its menus.
    cfg_set_value("pgm_enable_tovaii_flash_programming", "on");
    zui_test_reset();
    m_frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
    cfg_set_value("pgm_enable_tovaii_flash_programming", "off");
    ASSERT_NE(m_frame, nullptr);
    m_tree = m_frame->get_device_tree();
    m_model = m_frame->get_device_tree_model();
    m_frame->show();
    PGM_CHAIN_ELEMENT* fpga = loader(1);
    fpga->ufp_element = true;
    fpga->set_ufp_instance(1);
    fpga->set_ufp_flash_base(0x1000);
    add({fpga});
    PGM_CHAIN_ELEMENT* e = m_model->get_element(row(0));
    select(row(0, 0));
    m_frame->update_action();
    ASSERT_TRUE(action("UFP Flash Properties...")->isEnabled());

    const struct
    {
        bool accept;
        int instance;
        unsigned base;
    } cases[] = {{false, 1, 0x1000}, {true, 4, 0x20000}};
    for (const auto& c : cases)
    {
        on_next_modal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PGMWQ_UFP_FLASH_PROP_DLG*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->m_instance_id_edit->setText("4");
            dialog->m_base_address_edit->clear();
            QTest::keyClicks(dialog->m_base_address_edit, "20000");
            dialog->m_button_box->button(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        action("UFP Flash Properties...")->trigger();
        EXPECT_EQ(e->get_ufp_instance(), c.instance) << c.accept;
        EXPECT_EQ(e->get_ufp_flash_base(), c.base) << c.accept;
    }
    // A device row offers no flash properties.
    select(row(0));
    m_frame->update_action();
    EXPECT_FALSE(action("UFP Flash Properties...")->isEnabled());
    // Called without a selection (as a script may), nothing opens.
    m_tree->clearSelection();
    const size_t boxes = zui_get_internal_error_boxes().size();
    m_frame->on_ufp_flash_prop(false);
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes);
}

}  // namespace
