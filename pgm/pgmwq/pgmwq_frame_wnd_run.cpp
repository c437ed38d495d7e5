// The programming run of the programmer window: Start's checks in their
// order, the question about devices whose secure device manager is already
// configured, the worker that calls the engine, progress, Stop, and what the
// window does once the run has ended.
//
// Hand-over from the worker: progress travels through progress_percent and
// a queued trigger of the hidden "Update Progress Bar" action; a row lets go
// of an element the engine removes by a blocking queued call before the
// engine deletes it; the final chain is stored under the window's mutex and
// read after the worker has finished.
#include "pgmwq_frame_wnd.h"

#include "guisettings.h"
#include "pgme_programmer.h"
#include "pgmwq.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_engine_callbacks.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "pgmwq_programming_thread.h"
#include "pgmwq_progress_bar.h"
#include "tova2_flash_programmer_engine.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <memory>
#include <utility>

namespace {

constexpr const char* k_source = "pgmwq_frame_wnd";
constexpr unsigned k_program_bit = 0x1;
// A cable that can program in Active Serial mode.
constexpr unsigned k_active_serial_feature = 0x2000;
constexpr unsigned k_find_hardware_timeout_ms = 5000;
// How long a join waits between serving the worker's calls.
constexpr unsigned long k_join_poll_ms = 10;

void show_box(MSG_O* made)
{
    std::unique_ptr<MSG_O> message(made);
    if (!message)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    message->show(nullptr);
}

bool ask_yes(MSG_YN* made)
{
    std::unique_ptr<MSG_YN> question(made);
    if (!question)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    return question->ask(nullptr) == MSG_ANSWER_YES;
}

bool is_sdm_device(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    return device && device->get_device_info().use_sdm;
}

bool message_box_when_done()
{
    return pgmwq_registry_flag(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, false);
}

}  // namespace

void PGMWQ_FRAME_WND::on_start_action()
{
    if (!start_checks_pass())
        return;
    m_programming = true;
    pgmwq_frame_wnd = this;
    m_manager->m_programming = true;
    {
        std::lock_guard<std::mutex> lock(m_run_mutex);
        m_removed_elements.clear();
        m_programming_done_device_chain.clear();
    }
    set_widget_while_programming(false);
    ntfq_broadcast_notify(PGMWQ_NTFQ_START_PROGRAMMING_ID, 0);
    launch_programming_thread();
    m_progress_bar->setStyleSheet(PGMWQ_PASS_PROGRESS_BAR_STRING);
    m_progress_bar->set_result_state(PGMWQ_PROGRESS_BAR::RUNNING);
    m_progress_bar->update();
}

bool PGMWQ_FRAME_WND::start_checks_pass()
{
    m_start_refusal.clear();
    VJI_HARDWARE* hardware = m_manager->get_vji_hardware();
    if (!hardware)
    {
        refuse_start(MSG_PGMWQ::O::HARDWARE_NOT_SET());
        update_action(QModelIndex());
        return false;
    }
    m_programming = false;
    m_manager->m_programming = false;
    const PGM_PROGRAMMING_MODE mode = m_manager->m_mode;
    if ((mode == PGM_IN_SOCKET || mode == PGM_ACTIVE_SERIAL) && m_device_tree_model->rowCount() > 1)
    {
        return refuse_start(MSG_PGMWQ::O::TOO_MANY_DEVICES());
    }
    if (mode == PGM_ACTIVE_SERIAL)
    {
        VJI_HARDWARE found{};
        if (vji_find_hardware(hardware->persistent_id, &found, k_find_hardware_timeout_ms) == VJI_NO_ERROR &&
            !(found.features & k_active_serial_feature))
        {
            return refuse_start(MSG_PGMWQ::O::UNSUPPORTED_HARDWARE_MODE(
                PGMWQ_MANAGER::mode_to_qstring(PGM_ACTIVE_SERIAL).toLocal8Bit().toStdString()));
        }
    }
    if (m_device_tree->check_for_update())
    {
        return refuse_start(MSG_PGMWQ::O::UPDATED_FILE());
    }
    if (!m_device_tree->check_for_user_confirmation())
    {
        m_start_refusal = "the confirmation was declined";
        return false;
    }
    if (!m_device_tree->can_start())
    {
        return refuse_start(MSG_PGMWQ::O::NO_CHECKBOX_SEL());
    }
    // Locks, scans when needed and reports a changed JTAG clock; what it
    // reads does not stop the run.
    unsigned int count = 0;
    delete[] read_vji_devices(hardware->chain_id, &count, nullptr);
    if (check_sdm_flash_program())
        return true;
    m_start_refusal = "the flash programming over the helper image was declined";
    return false;
}

bool PGMWQ_FRAME_WND::refuse_start(MSG_O* made)
{
    std::unique_ptr<MSG_O> message(made);
    if (!message)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    m_start_refusal = "(" + std::to_string(message->get_id()) + ") " + message->get_text();
    message->show(nullptr);
    return false;
}


bool PGMWQ_FRAME_WND::check_sdm_flash_program()
{
    const std::vector<PGM_CHAIN_ELEMENT*> chain = m_manager->m_device_chain;
    m_saved_op_masks.clear();
    bool may_ask_reconfigure = true;
    bool may_ask_skip = true;
    bool reconfigure_declined = false;
    bool skip_accepted = false;
    PGME_PROGRAMMER* engine = m_manager->m_programmer;
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        if (!element)
            PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
        const unsigned mask = element->get_operation_mask();
        m_saved_op_masks.push_back(mask);
        if (!(mask & k_program_bit) || !is_sdm_device(element) || element->get_filename().empty() ||
            !element->get_key_filename().empty())
            continue;
        if (!engine->check_sdm_status(chain, element->get_position()))
            continue;
        if (engine->check_sdm_trampoline(chain, element->get_position()))
        {
            if (may_ask_reconfigure)
                reconfigure_declined = !ask_yes(MSG_PGMWQ::YN::RECONFIGURE_DEVICE("factory SDM helper image"));
            may_ask_reconfigure = false;
            if (reconfigure_declined)
                element->set_operation_mask(mask & ~k_program_bit);
            continue;
        }
        if (may_ask_skip)
            skip_accepted = ask_yes(MSG_PGMWQ::YN::SDM_FLASH_SKIP_HELPER());
        may_ask_skip = false;
        if (!skip_accepted)
        {
            // The run does not start: the Program bits a "no" to the
            // reconfiguration cleared come back at once.
            if (reconfigure_declined)
                restore_device_op_mask(m_saved_op_masks);
            m_saved_op_masks.clear();
            return false;
        }
        element->set_operation_mask(mask & ~k_program_bit);
    }
    if (!reconfigure_declined && !skip_accepted)
        m_saved_op_masks.clear();
    return true;
}

void PGMWQ_FRAME_WND::launch_programming_thread()
{
    m_finished_run.reset();
    m_run_final_word.emplace();
    m_programming_thread = new PGMWQ_PROGRAMMING_THREAD;
    connect(m_programming_thread, &PGMWQ_PROGRAMMING_THREAD::programming_done, this,
            [this](bool result) { zui_run_guarded([this, result] { on_programming_done(result); }); });
    m_programming_thread->setup_thread(m_manager->m_programmer, m_manager->m_mode, m_manager->m_device_chain);
    m_programming_thread->start(QThread::HighestPriority);
}

void PGMWQ_FRAME_WND::on_update_progress_action()
{
    // Painted on the event loop's next pass, with any steps that follow:
    // setValue alone repaints at once, on every step of a run.
    m_progress_bar->setUpdatesEnabled(false);
    m_progress_bar->setValue(int(progress_percent.load()));
    m_progress_bar->setUpdatesEnabled(true);
}

void PGMWQ_FRAME_WND::on_stop_action()
{
    m_manager->m_programmer->set_user_stop(true);
    TOVA2_PROGRAMMER_ENGINE::set_user_stop(true);
    m_stop_requested = true;
    update_action(QModelIndex());
}

// True when no run was cut short: a worker that had already ended (its
// end still queued, as after a script that did not wait for it) or that
// passed in spite of the stop finished its run.
bool PGMWQ_FRAME_WND::stop_workers()
{
    if (!m_programming_thread)
        return true;
    const bool ended_by_itself = m_programming_thread->isFinished();
    // While it runs down the worker may wait for this thread (a removed
    // element's row is detached here): its calls are served meanwhile. Its
    // end, queued last, is taken as on any other run. The stop is asked
    // again at each poll: a worker that had not yet begun its run clears
    // the stop when it begins.
    do
    {
        if (!ended_by_itself)
        {
            m_manager->m_programmer->set_user_stop(true);
            TOVA2_PROGRAMMER_ENGINE::set_user_stop(true);
            m_stop_requested = true;
        }
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    } while (m_programming_thread && !m_programming_thread->wait(k_join_poll_ms));
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (m_programming_thread)
    {
        delete std::exchange(m_programming_thread, nullptr);
        m_programming = false;
        m_manager->m_programming = false;
        m_stop_requested = false;
        ntfq_broadcast_notify(PGMWQ_NTFQ_FINISH_PROGRAMMING_ID, 0);
    }
    // What the worker posted for the window has nobody to serve it now.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    return ended_by_itself || (m_finished_run && m_finished_run->passed);
}

void PGMWQ_FRAME_WND::clear_device_element(PGM_CHAIN_ELEMENT* element)
{
    {
        std::lock_guard<std::mutex> lock(m_run_mutex);
        m_removed_elements.push_back(element);
    }
    // An element the engine added during the run has no row.
    auto detach = [this, element] {
        if (m_device_tree_model->get_index_from_element(element).isValid())
            m_device_tree->clear_element_in_item(element);
    };
    if (QThread::currentThread() == thread())
        detach();
    else
        QMetaObject::invokeMethod(
            this, [detach] { zui_run_guarded(detach); }, Qt::BlockingQueuedConnection);
}

void PGMWQ_FRAME_WND::on_programming_done(bool result)
{
    if (!m_programming_thread)
        PGMWQ_INTERNAL_ERROR("m_programming_thread != NULL", k_source);
    m_programming_thread->wait();
    delete m_programming_thread;
    m_programming_thread = nullptr;
    if (m_programming)
    {
        if (!m_saved_op_masks.empty())
            restore_device_op_mask(std::exchange(m_saved_op_masks, {}));
        std::vector<PGM_CHAIN_ELEMENT*> final_chain = take_programming_done_device_chain();
        if (!final_chain.empty())
            m_device_tree->refresh_device_chain(final_chain);
        m_programming = false;
        m_manager->m_programming = false;
        const bool box_when_done = message_box_when_done();
        if (result)
            follow_up_examine();
        if (box_when_done)
            show_box(MSG_PGMWQ::O::PROGRAMMING_FINISHED(m_stop_requested ? "stopped"
                                                    : result           ? "successful"
                                                                       : "NOT successful"));
    }
    show_run_result(result);
    m_stop_requested = false;
    ntfq_broadcast_notify(PGMWQ_NTFQ_FINISH_PROGRAMMING_ID, 0);
    set_widget_while_programming(true);
    if (std::exchange(m_reload_pending, false))
    {
        // An enhanced-loader switch during the run waited too.
        m_device_tree->check_sfl_helper_file_update();
        run_reload_pass();
    }
    // A failed run answers with its cause (a refusal's box, the first
    // error), not with the end message that follows it.
    const unsigned int final_id = !m_run_final_word ? 0u : result ? m_run_final_word->id() : m_run_final_word->cause_id();
    m_finished_run = RUN_OUTCOME{result, final_id};
    m_run_final_word.reset();
    emit programming_done(result);
}

void PGMWQ_FRAME_WND::follow_up_examine()
{
    for (PGM_CHAIN_ELEMENT* element : m_device_tree_model->get_device_chain())
    {
        if (!element)
            PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
        if (!pgmwq_examine_checked(element))
            continue;
        if (pgmwq_child_examine_checked(element))
            m_device_tree->update_examined_element(element);
        m_device_tree->update_examine_file_name(element);
        PGMWQ_DEVICE_TREE::uncheck_examine(element);
        break;
    }
    m_device_tree->set_examine_flag(false);
    m_device_tree->update(QModelIndex());
}

void PGMWQ_FRAME_WND::show_run_result(bool result)
{
    if (m_stop_requested)
    {
        m_progress_bar->setStyleSheet(PGMWQ_HALT_PROGRESS_BAR_STRING);
        m_progress_bar->set_result_state(PGMWQ_PROGRESS_BAR::CANCELED);
    }
    else if (result)
        m_progress_bar->set_result_state(PGMWQ_PROGRESS_BAR::SUCCESSFUL);
    else
    {
        m_progress_bar->setStyleSheet(PGMWQ_FAIL_PROGRESS_BAR_STRING);
        m_progress_bar->set_result_state(PGMWQ_PROGRESS_BAR::FAILED);
    }
    m_progress_bar->update();
}

void PGMWQ_FRAME_WND::restore_device_op_mask(std::vector<unsigned int> op_list)
{
    if (op_list.empty())
        PGMWQ_INTERNAL_ERROR("!op_list.empty()", k_source);
    const std::vector<PGM_CHAIN_ELEMENT*> chain = m_manager->m_device_chain;
    // A Start refused mid-chain saved the masks up to the refusing device;
    // the rows after it were not touched.
    for (size_t i = 0; i < chain.size() && i < op_list.size(); ++i)
    {
        // An element the engine removed during the run is gone.
        if (was_removed_by_run(chain[i]))
            continue;
        chain[i]->set_operation_mask(chain[i]->get_operation_mask() | op_list.at(i));
    }
}

void PGMWQ_FRAME_WND::set_widget_while_programming(bool enable)
{
    for (int menu = ZUI_MENU_FILE; menu <= ZUI_MENU_PROCESSING; ++menu)
        if (ZUI_QMENU* qmenu = get_menu(menu))
            qmenu->setEnabled(enable);
    if (ZUI_QMENU* tools = get_menu(ZUI_MENU_TOOLS))
        tools->setEnabled(enable);
    m_mode_selector->setEnabled(enable);
    update_action(QModelIndex());
}

bool PGMWQ_FRAME_WND::ntfq_msg_post_notify_flow_finish(unsigned long, bool)
{
    // A re-read deletes the element it replaces, which the worker may be
    // programming: during a run the pass waits for its end.
    if (m_programming)
        m_reload_pending = true;
    else
        run_reload_pass();
    return true;
}

void PGMWQ_FRAME_WND::run_reload_pass()
{
    m_device_tree->check_for_update();
    m_device_tree->update(QModelIndex());
}
