// The programmer window's cable and programming mode: the "Hardware Setup"
// command, the mode selector's reaction, and the read of a cable's device
// list that Start and auto-detect build on (with the fixed device list of a
// regression setting in place of a cable).
#include "pgmwq_frame_wnd.h"

#include "guisettings.h"
#include "pgm_common_export.h"
#include "pgme_programmer.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_jtag_setup_dlg.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "settings.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr const char* k_source = "pgmwq_frame_wnd";
constexpr unsigned k_lock_timeout_ms = 10000;
// The open-dialog marker while this command's Hardware Setup dialog runs.
constexpr int k_hardware_setup_dialog = 3;
constexpr int k_request_hardware_line = 3523;
constexpr const char* k_regtest_setting = "PGMWQ_REGTEST_REQUEST_HARDWARE_INFO";
constexpr size_t k_fields_per_device = 5;

void debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PGMWQ", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

char* copy_name(const char* name)
{
    const size_t length = std::strlen(name ? name : "");
    char* copy = new (std::nothrow) char[length + 1];
    if (copy)
        std::memcpy(copy, name ? name : "", length + 1);
    return copy;
}

// The devices of the regression text: the count, then JTAG id, mask, IR
// length, features and name of each device.
VJI_DEVICE* devices_from_text(const std::string& text, unsigned int* count)
{
    const PGM_STRING_LIST parts = PGM_COMMON::split_string(text, ",", true, false, DWORD(-1), {}, "", false);
    if (parts.empty())
        PGMWQ_INTERNAL_ERROR("strings.size() > 0", k_source);
    *count = PGM_COMMON::convert_string_to_dword(parts[0]);
    if (*count == 0)
        PGMWQ_INTERNAL_ERROR("*count > 0", k_source);
    const size_t fields = parts.size() - 1;
    if (fields % k_fields_per_device != 0)
        PGMWQ_INTERNAL_ERROR("DWORD(strings.size() % 5) == 0", k_source);
    if (fields / k_fields_per_device != *count)
        PGMWQ_INTERNAL_ERROR("DWORD(strings.size() / 5) == *count", k_source);
    auto* devices = new VJI_DEVICE[*count]{};
    for (unsigned i = 0; i < *count; ++i)
    {
        const std::string* field = &parts[1 + i * k_fields_per_device];
        devices[i].device_id = PGM_COMMON::convert_string_to_dword(field[0]);
        devices[i].mask = PGM_COMMON::convert_string_to_dword(field[1]);
        devices[i].instruction_length = static_cast<unsigned char>(PGM_COMMON::convert_string_to_dword(field[2]));
        devices[i].features = PGM_COMMON::convert_string_to_dword(field[3]);
        devices[i].device_name = copy_name(field[4].c_str());
    }
    return devices;
}

}  // namespace

QComboBox* PGMWQ_FRAME_WND::create_mode_selector()
{
    auto* selector = new QComboBox(m_top_frame);
    selector->setObjectName(QStringLiteral("Mode"));
    selector->setMaxCount(4);
    for (PGM_PROGRAMMING_MODE mode : {PGM_JTAG, PGM_IN_SOCKET, PGM_PASSIVE_SERIAL, PGM_ACTIVE_SERIAL})
        selector->addItem(PGMWQ_MANAGER::mode_to_qstring(mode), QVariant(int(mode)));
    return selector;
}

void PGMWQ_FRAME_WND::select_mode_entry(PGM_PROGRAMMING_MODE mode)
{
    if (!m_mode_selector)
        return;
    const int entry = m_mode_selector->findData(int(mode));
    if (entry < 0 || entry == m_mode_selector->currentIndex())
        return;
    const QSignalBlocker quiet(m_mode_selector);
    m_mode_selector->setCurrentIndex(entry);
}

void PGMWQ_FRAME_WND::on_hardware_setup_action()
{
    zui_run_guarded([this] {
        PGMWQ_JTAG_SETUP_DLG dialog(this, PGMWQ_MANAGER::get_hardware_pid(), nullptr);
        m_open_dialog = k_hardware_setup_dialog;
        if (dialog.exec() == QDialog::Accepted)
        {
            m_manager->set_vji_hardware(dialog.m_hardware_id);
            m_manager->set_sld_hardware(dialog.m_hardware_id);
            m_hardware_name_field->setText(QString::fromStdString(m_manager->m_current_hardware));
        }
        m_open_dialog = 0;
        update_action(QModelIndex());
    });
}

void PGMWQ_FRAME_WND::on_jtag_mode(int index)
{
    zui_run_guarded([this, index] {
        bool converted = false;
        const int mode = m_mode_selector->itemData(index, Qt::UserRole).toInt(&converted);
        if (!converted)
            PGMWQ_INTERNAL_ERROR("result", k_source);
        if (accept_mode(PGM_PROGRAMMING_MODE(mode)))
            m_manager->set_mode(PGM_PROGRAMMING_MODE(mode));
        else
        {
            // Back to the manager's mode; the selector's change comes here
            // once more with that mode, which passes both checks.
            const int entry = m_mode_selector->findData(PGMWQ_MANAGER::mode_to_qstring(m_manager->m_mode),
                                                        Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
            m_mode_selector->setCurrentIndex(entry);
        }
        update_action(QModelIndex());
        m_device_tree->update(QModelIndex());
    });
}

bool PGMWQ_FRAME_WND::accept_mode(PGM_PROGRAMMING_MODE mode)
{
    if (!m_manager->is_valid_mode(mode))
    {
        std::unique_ptr<MSG_O> refusal(
            MSG_PGMWQ::O::UNSUPPORTED_HARDWARE_MODE(m_mode_selector->currentText().toLocal8Bit().toStdString()));
        if (!refusal)
            PGMWQ_INTERNAL_ERROR("out of memory", k_source);
        refusal->show(nullptr);
        return false;
    }
    if (m_device_tree->all_devices_are_legal(mode))
        return true;
    std::unique_ptr<MSG_YN> question(
        MSG_PGMWQ::YN::CLEAR_DEVICE_LIST(PGMWQ_MANAGER::mode_to_qstring(mode).toLocal8Bit().toStdString()));
    if (!question)
        PGMWQ_INTERNAL_ERROR("out of memory", k_source);
    if (question->ask(nullptr) != MSG_ANSWER_YES)
        return false;
    m_device_tree->delete_all_items(true);
    pgmwq_manager_set_device_chain(m_manager, m_device_tree_model->get_device_chain());
    return true;
}

VJI_DEVICE* PGMWQ_FRAME_WND::read_vji_devices(VJI_CHAIN* chain, unsigned int* count, VJI_ERROR* error)
{
    VJI_ERROR code = vji_lock_chain(chain, k_lock_timeout_ms);
    if (code != VJI_NO_ERROR)
    {
        debug("Error locking chain");
        if (error)
            *error = code;
        return nullptr;
    }
    const bool auto_adjust = PGME_PROGRAMMER::is_jtagclk_auto_adjust_enabled(chain);
    const unsigned old_clock = auto_adjust ? PGME_PROGRAMMER::get_jtagclk(chain) : 0;
    VJI_DEVICE* devices = nullptr;
    bool ended_early = false;
    *count = 0;
    code = vji_read_device_chain(chain, count, nullptr, true);
    if (code == VJI_CHAIN_NOT_SCANNED)
    {
        const VJI_ERROR scanned = vji_scan_device_chain(chain);
        if (scanned != VJI_NO_ERROR)
        {
            debug("Error scanning device chain");
            code = scanned;
            ended_early = true;
        }
        else
            code = vji_read_device_chain(chain, count, nullptr, true);
    }
    if (!ended_early && code == VJI_BUFFER_TOO_SMALL)
    {
        devices = new (std::nothrow) VJI_DEVICE[*count]{};
        if (!devices)
        {
            debug("Out of Memory");
            ended_early = true;
        }
        else
        {
            code = vji_read_device_chain(chain, count, devices, true);
            if (code != VJI_NO_ERROR || *count == 0)
            {
                debug(code != VJI_NO_ERROR ? "Error reading device chain" : "No Devices");
                delete[] devices;
                devices = nullptr;
                ended_early = true;
            }
        }
    }
    else if (!ended_early && *count == 0)
    {
        debug("No Devices");
        ended_early = true;
    }
    if (code == VJI_NO_ERROR && !ended_early && auto_adjust)
    {
        const unsigned new_clock = PGME_PROGRAMMER::get_jtagclk(chain);
        const std::string text =
            new_clock != old_clock ? PGME_PROGRAMMER::convert_jtagclk_to_string(new_clock, true) : std::string();
        if (!text.empty())
        {
            std::unique_ptr<MSG_I> adjusted(MSG_PGMWQ::I::HARDWARE_FREQUENCY_AUTO_ADJUSTED(text));
            if (adjusted)
                adjusted->post();
        }
    }
    if (error)
        *error = code;
    vji_unlock_chain(chain);
    return devices;
}

VJI_DEVICE* PGMWQ_FRAME_WND::request_hardware(VJI_HARDWARE* hardware, unsigned int* count, VJI_ERROR* error)
{
    const std::string regtest = cfg_get_value(k_regtest_setting);
    if (!regtest.empty())
        return devices_from_text(regtest, count);
    debug("request_hardware(%d): Requesting hardware", k_request_hardware_line);
    if (!hardware)
        PGMWQ_INTERNAL_ERROR("hardware != NULL", k_source);
    VJI_DEVICE* read = read_vji_devices(hardware->chain_id, count, error);
    if (!read)
        return nullptr;
    // The names point into the JTAG client, valid only until its next scan.
    auto* devices = new (std::nothrow) VJI_DEVICE[*count]{};
    if (!devices)
    {
        debug("Out of Memory");
        delete[] read;
        return nullptr;
    }
    for (unsigned i = 0; i < *count; ++i)
    {
        devices[i] = read[i];
        devices[i].device_name = copy_name(read[i].device_name);
        if (!devices[i].device_name)
            PGMWQ_INTERNAL_ERROR("device_name != NULL", k_source);
    }
    delete[] read;
    return devices;
}

void PGMWQ_FRAME_WND::release_device_list(VJI_DEVICE* devices, unsigned int count)
{
    if (!devices)
        return;
    for (unsigned i = 0; i < count; ++i)
        delete[] devices[i].device_name;
    delete[] devices;
}
