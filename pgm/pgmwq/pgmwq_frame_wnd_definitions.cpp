// The commands that define what the chain may hold, without touching a run:
// "Define Flash Programming Flow" (the flow dialog of the module
// "flowdlg_gui", loaded on each use), "Define CFI Flash Device" (the device
// dialog's flash-definition page), "UFP Flash Properties..." (the selected
// element's soft-CPU flash) and "Add Device..." (devices picked in the
// device dialog become rows; its user-device edits reach the rows whatever
// the answer).
//
// With the open-dialog marker set, the Add Device dialog is shown without a
// modal run and kept (m_device_dlg, named to the automation's finders) until
// the automation calls on_add_device_confirm. While it is open the window
// stays usable; a second Add Device brings the kept dialog to the front
// rather than opening another one that would orphan it. Its user-device
// edits reach the rows as soon as it makes them: the window goes on reading
// its rows, and an edited or removed record is gone from the index.
#include "pgmwq_frame_wnd.h"

#include "flowdlg.h"
#include "pgmwq.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_list_widget.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "pgmwq_test.h"
#include "threads.h"

#include <cstdarg>
#include <string>

namespace {

constexpr const char* k_source = "pgmwq_frame_wnd";
constexpr const char* k_flow_dialog_module = "flowdlg_gui.dll";
constexpr const char* k_flow_dialog_export = "gfpq_dyn_dlg";

std::string& flow_dialog_module()
{
    static std::string name = k_flow_dialog_module;
    return name;
}

void debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PGMWQ", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

// The loader's reason, never null: it is the internal error's condition.
const char* loader_error()
{
    const char* error = thr_drl_get_error();
    return error && error[0] ? error : k_flow_dialog_module;
}

void log_flow_record(const char* when, const GFPQ_CONFIG_DEVICE& record)
{
    debug("%s calling GFPQ: config_device.family = %d", when, static_cast<int>(record.family));
    debug("%s calling GFPQ: config_device.config_mode = %d", when, static_cast<int>(record.config_mode));
    debug("%s calling GFPQ: config_device.device_name = %s", when, record.device_name.c_str());
}

}  // namespace

extern "C" void prog_gui_test_set_flow_dialog_module(const char* name)
{
    flow_dialog_module() = name ? name : k_flow_dialog_module;
}

void PGMWQ_FRAME_WND::on_define_flash_prog_flow(bool)
{
    zui_run_guarded([this] {
        GFPQ_CONFIG_DEVICE record;
        record.family = m_device_tree->get_flash_parent_family();
        record.config_mode = PGMIO_AS;
        record.device_name = m_device_tree->get_flash_device_name();
        log_flow_record("Before", record);
        THR_DRL_HANDLE module = thr_drl_load(flow_dialog_module().c_str());
        if (!module)
            PGMWQ_INTERNAL_ERROR(loader_error(), k_source);
        auto dialog = reinterpret_cast<GFPQ_DYN_DLG>(thr_drl_find_function(module, k_flow_dialog_export));
        if (!dialog)
            PGMWQ_INTERNAL_ERROR(loader_error(), k_source);
        dialog(this, &record, false, false, false);
        log_flow_record("After", record);
    });
}

void PGMWQ_FRAME_WND::on_define_flash(bool)
{
    zui_run_guarded([this] {
        PGMWQ_DEVICE_DLG dialog(this, PGMWQ_DEFINE_CFI_FLASH_STR, 0);
        dialog.m_define_flash = true;
        dialog.common_init();
        dialog.exec();
    });
}

void PGMWQ_FRAME_WND::on_ufp_flash_prop(bool)
{
    zui_run_guarded([this] {
        // The command is offered only for such a row; a call without one
        // (the automation's) has nothing to edit.
        if (PGM_CHAIN_ELEMENT* element = m_device_tree_model->get_element(m_device_tree_model->get_first_selected_index()))
            m_manager->launch_ufp_properties(element);
    });
}

void PGMWQ_FRAME_WND::on_add_device_action()
{
    if (m_device_dlg)
    {
        m_device_dlg->show();
        m_device_dlg->raise();
        m_device_dlg->activateWindow();
        return;
    }
    run_tree_command([this] {
        m_device_dlg = new PGMWQ_DEVICE_DLG(this, PGMWQ_DEVICE_DLG_DEFAULT_TITLE, 0);
        m_device_dlg->m_mode = m_manager->m_mode;
        if (m_manager->m_mode == PGM_ACTIVE_SERIAL)
            m_device_dlg->m_single_selection = true;
        m_device_dlg->common_init();
        if (m_open_dialog != 0)
        {
            m_device_dlg->m_modeless = true;
            follow_kept_dialog_edits();
            PGMWQ_TEST_FRAME_WND::set_kept_device_dialog(this, m_device_dlg);
            m_device_dlg->show();
            return;
        }
        // Inside the bracket: the rows must follow the dialog's user-device
        // edits before anything reads them again (a removed device's record
        // is gone from the index).
        on_add_device_confirm(m_device_dlg->exec() != 0);
    });
}

void PGMWQ_FRAME_WND::on_add_device_confirm(bool accepted)
{
    run_tree_command([this, accepted] {
        VFCQ_WAIT_CURSOR wait;
        if (!m_device_dlg)
            PGMWQ_INTERNAL_ERROR("m_device_dlg != NULL", k_source);
        apply_user_device_edits();
        if (accepted)
            add_chosen_devices();
        m_device_tree->check_for_update();
        m_device_tree->update(QModelIndex());
        m_open_dialog = 0;
        m_device_dlg->m_modeless = false;
        PGMWQ_TEST_FRAME_WND::set_kept_device_dialog(this, nullptr);
        delete m_device_dlg;
        m_device_dlg = nullptr;
    });
}

void PGMWQ_FRAME_WND::apply_user_device_edits()
{
    if (m_device_tree->update_user_devices(m_device_dlg->m_old_user_devices, m_device_dlg->m_new_user_devices))
        pgmwq_manager_set_device_chain(m_manager, m_device_tree_model->get_device_chain());
    // Applied: the records of the lists may be gone, so none is compared
    // again (a new record could take a freed one's address).
    m_device_dlg->m_old_user_devices.clear();
    m_device_dlg->m_new_user_devices.clear();
}

void PGMWQ_FRAME_WND::follow_kept_dialog_edits()
{
    // The dialog's Remove and Edit (button or key) take rows out of its
    // device list after the index dropped the record; the rows follow once
    // the dialog's handler has recorded the change.
    connect(
        m_device_dlg->m_device_list->model(), &QAbstractItemModel::rowsRemoved, this,
        [this] {
            run_tree_command([this] {
                if (m_device_dlg)
                    apply_user_device_edits();
            });
        },
        Qt::QueuedConnection);
}

void PGMWQ_FRAME_WND::add_chosen_devices()
{
    bool added = false;
    for (const PGM_DEVICE* device : m_device_dlg->m_selected_devices)
    {
        if (device && m_device_tree->add_item(device, 0, nullptr, nullptr))
        {
            added = true;
            continue;
        }
        pgmwq_show_and_delete(
            MSG_PGMWQ::O::INSUFFICIENT_MEMORY_TO_LOAD_DEVICE(device ? device->get_name() : std::string()));
    }
    if (added)
        pgmwq_manager_set_device_chain(m_manager, m_device_tree_model->get_device_chain());
}
