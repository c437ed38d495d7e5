// What the fault-injection window does while the user prepares a job: the
// chain scan, programming and sensitivity-map files per device, the program
// and inject marks, a device's map dialog, and the selection rules that
// enable the chain and injection panels.
#include "fidq_frame_wnd.h"

#include "fidassist.h"
#include "fidq_device_chain.h"
#include "fidq_manager.h"
#include "fidq_msgs.h"
#include "fidq_smh_dlg.h"

#include "filepaths.h"
#include "settings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

// Prepares the chain for a job and keeps the controls in step with it. Scans, file changes and
// marks alter the manager's chain elements or their operation masks, then call
// on_update_device_selection, which gathers facts over the chain and derives from them what is
// enabled and checked. The map dialogs live in a vector parallel to the chain, one slot per
// position, so a scan resizes it and a new or removed file drops the slot's dialog. Slots work on
// m_selected_device, which must match the scene's selection.
constexpr const char* k_source = "fidq_frame_wnd_operations";

#define FIDQ_OPS_ASSERT(condition) FIDQ_GUI_ASSERT_TEXT(k_source, condition, #condition)

// An element without a file also holds the blank data of its device, so the
// file name alone tells.
bool has_file(const PGM_CHAIN_ELEMENT* element)
{
    const bool named = !element->get_filename().empty();
    FIDQ_GUI_ASSERT_TEXT(k_source, !named || element->get_bitfield() != nullptr, "(*j)->get_bitfield() != NULL");
    return named;
}

bool is_supported(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_device() != nullptr && FIDQ_MANAGER::fidq_is_device_supported(element->get_device());
}

// True for a chain entry without a device or with one of unknown family; such an entry cannot be
// given a programming file.
bool is_non_device(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_device() == nullptr || int(element->get_device()->get_family_type()) == FIDQ_UNKNOWN_FAMILY;
}

// The facts of the selection rules: the whole chain's and the selected element's.
struct FIDQ_SELECTION_FACTS
{
    // The any_ facts cover the whole chain and drive Start and the injection panel; the others
    // describe the selected element and drive the file and mark controls.
    bool any_program = false, any_inject = false, any_file = false, any_advanced = false;
    bool program = false, inject = false, file = false, supported = false, non_device = false, smh = false;
};

// Example: element 0 has a file and the program mark, element 1 has neither, and select is 1. Then
// any_program and any_file are true while program and file are false, so Start is enabled and the
// program check box is cleared and disabled.
FIDQ_SELECTION_FACTS gather_facts(const FIDQ_MANAGER& manager, int select)
{
    FIDQ_SELECTION_FACTS facts;
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = manager.m_device_chain;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const PGM_CHAIN_ELEMENT* element = chain[i];
        const uint32_t mask = element->get_operation_mask();
        const bool file = has_file(element);
        facts.any_program |= (mask & PGM_OP_PROGRAM) != 0;
        facts.any_inject |= (mask & FIDQ_OP_INJECT) != 0;
        facts.any_file |= file;
        // The families with fault injection are the advanced ones.
        facts.any_advanced |= is_supported(element);
        // With select at -1 no index matches, and the facts of the selected element stay false.
        if (int(i) != select)
            continue;
        facts.program = (mask & PGM_OP_PROGRAM) != 0;
        facts.inject = (mask & FIDQ_OP_INJECT) != 0;
        facts.file = file;
        facts.supported = is_supported(element);
        facts.non_device = is_non_device(element);
        facts.smh = !manager.get_smh_file(uint32_t(i)).empty();
    }
    return facts;
}

}  // namespace

void FIDQ_FRAME_WND::on_auto_detect()
{
    if (!m_manager->m_hardware_selected)
        std::unique_ptr<MSG_O>(MSG_FIDQ::O::GUI_HARDWARE_NOT_SET())->show(this);
    // Runs without hardware too: detect_chain then skips the scan but still rebuilds the dialog
    // slots and the scene.
    detect_chain();
}

// The scene shows what the scan found, or the empty chain; true when the
// hardware's chain was scanned.
bool FIDQ_FRAME_WND::detect_chain()
{
    VFCQ_WAIT_CURSOR wait;
    const bool scanned = m_manager->m_hardware_selected && m_manager->auto_detect(nullptr, nullptr) == VJI_NO_ERROR;
    // The slots must match the chain just found, since positions index both. Dialogs of the former
    // chain are destroyed here.
    initiate_smh_dlg(unsigned(m_manager->m_device_chain.size()));
    m_device_chain->update_device_chain();
    return scanned;
}

// The one place that decides what the user may do next; call it after a change to files, marks or
// selection, and when a job ends. It reads the masks and files afresh, so callers must finish
// their change first.
void FIDQ_FRAME_WND::on_update_device_selection(int select)
{
    const FIDQ_SELECTION_FACTS f = gather_facts(*m_manager, select);
    const bool random_sequence = cfg_is_on("FID_ENABLE_RANDOM_SEQUENCE_TEST", false);
    // The rules that marks and files must keep: an inject mark or a map needs a supported device,
    // a mark needs a file somewhere in the chain, and a program mark needs a file on the same
    // element. Code that removes a file must therefore clear that element's marks before coming
    // here.
    FIDQ_GUI_ASSERT_TEXT(k_source, !(f.inject || f.smh) || f.supported, "selection_is_advanced_device");
    FIDQ_GUI_ASSERT_TEXT(k_source, !f.any_inject || f.any_advanced, "is_advanced_device");
    FIDQ_GUI_ASSERT_TEXT(k_source, !(f.any_program || f.any_inject) || f.any_file, "got_file");
    FIDQ_GUI_ASSERT_TEXT(k_source, !f.program || f.file, "selection_got_file");

    m_start_program_button->setEnabled(f.any_program);
    m_start_program_action->setEnabled(f.any_program);
    // The test against -1 is needed because non_device stays false when nothing is selected.
    const bool selectable = select != -1 && !m_manager->m_device_chain.empty() && !f.non_device;
    m_select_file_button->setEnabled(selectable);
    m_set_programming_file_action->setEnabled(selectable);
    m_delete_programming_file_action->setEnabled(f.file);
    m_set_smh_file_action->setEnabled(f.file && f.supported);
    m_delete_smh_file_action->setEnabled(f.smh);
    m_program_check->setEnabled(f.file);
    m_program_action->setEnabled(f.file);
    m_fault_injection_check->setEnabled(f.file && f.supported);
    m_fault_injection_action->setEnabled(f.file && f.supported);
    // The settings open for a device with a map, or, when the random sequence test is configured,
    // for a supported device with a programming file and no map.
    m_smh_setting_action->setEnabled(f.smh || (random_sequence && f.file && f.supported));
    for (QWidget* widget : std::initializer_list<QWidget*>{m_limited_injection_radio, m_iteration_edit, m_iteration_label,
                                                           m_unlimited_injection_radio, m_start_injection_button,
                                                           m_read_emr_button, m_scrub_button})
        widget->setEnabled(f.any_inject);
    for (QAction* action : operation_actions())
        action->setEnabled(f.any_inject);
    // Follows the running flag and not the marks, so a refresh during an engine run leaves Stop
    // enabled.
    m_stop_button->setEnabled(m_engine_is_running);

    m_selected_device = select;
    m_program_check->setChecked(f.program);
    m_program_action->setChecked(f.program);
    m_fault_injection_check->setChecked(f.inject);
    m_fault_injection_action->setChecked(f.inject);
    FIDQ_GUI_ASSERT_TEXT(k_source, !f.program || m_program_check->isEnabled(), "m_program_check->isEnabled()");
    FIDQ_GUI_ASSERT_TEXT(k_source, !f.inject || m_fault_injection_check->isEnabled(),
                         "m_fault_injection_check->isEnabled()");
}

// Precondition of the slots that act on the selected device: the stored position equals the
// scene's and is not -1. It makes the later casts to an unsigned index valid.
void FIDQ_FRAME_WND::require_selection() const
{
    FIDQ_OPS_ASSERT(m_selected_device == m_device_chain->get_selected_device_position());
    FIDQ_OPS_ASSERT(m_selected_device != -1);
}

void FIDQ_FRAME_WND::on_program()
{
    zui_run_guarded([this] {
        set_mark(PGM_OP_PROGRAM, m_program_check, m_program_action, FIDQ_FRAME_PROGRAM_CHECKBOX_OBJECT_NAME,
                 FIDQ_FRAME_PROGRAM_ACTION_OBJECT_NAME, true);
    });
}

void FIDQ_FRAME_WND::on_fault_injection()
{
    zui_run_guarded([this] {
        set_mark(FIDQ_OP_INJECT, m_fault_injection_check, m_fault_injection_action,
                 FIDQ_FRAME_FAULT_INJECT_CHECKBOX_OBJECT_NAME, FIDQ_FRAME_FAULT_INJECT_ACTION_OBJECT_NAME, false);
    });
}

// Sets or clears the bit from the control that sent, and gives its twin
// the same state.
void FIDQ_FRAME_WND::set_mark(uint32_t bit, QCheckBox* check, QAction* action, const char* check_name,
                              const char* action_name, bool program)
{
    require_selection();
    // sender() is set only while a signal is being delivered to this object. A direct call would
    // end in the assertion below, which is why script_program_file writes the mask itself.
    QObject* from = sender();
    bool value = false;
    if (from != nullptr && from->objectName() == check_name && qobject_cast<QCheckBox*>(from))
    {
        value = check->isChecked();
        action->setChecked(value);
    }
    else if (from != nullptr && from->objectName() == action_name && qobject_cast<QAction*>(from))
    {
        value = action->isChecked();
        check->setChecked(value);
    }
    else
        FIDQ_GUI_ASSERT_TEXT(k_source, false, "Unexpected sender of the marking");
    PGM_CHAIN_ELEMENT* element = m_manager->m_device_chain.at(size_t(m_selected_device));
    const uint32_t mask = element->get_operation_mask();
    // Touches just the one bit. Clearing the inject mark on a device marked for both leaves its
    // program mark, and setting a mark twice changes nothing.
    element->set_operation_mask(value ? mask | bit : mask & ~bit);
    m_device_chain->on_update_icon(m_selected_device, program, value, true);
    on_update_device_selection(m_selected_device);
}

void FIDQ_FRAME_WND::on_set_programming_file()
{
    require_selection();
    // A copy, because exec() below runs its own event loop; the file goes to the device that was
    // selected when the dialog opened even if the member changes meanwhile.
    const int position = m_selected_device;
    const PGM_DEVICE* device = m_manager->m_device_chain.at(size_t(position))->get_device();
    // The flash CPLDs take their .pof; every other device a .sof.
    const bool pof = device != nullptr && device->is_flash_cpld();
    VFCQ_FILE_DLG dialog(nullptr);
    dialog.setWindowIcon(vfcq_get_icon(FIDQ_ICON_NUMBER));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowTitle(QStringLiteral("Select Programming File"));
    dialog.setDirectory(QString::fromStdString(m_manager->get_file_directory().fullpath()));
    dialog.setNameFilter(pof ? QStringLiteral("Programming Files (*.pof)") : QStringLiteral("Programming Files (*.sof)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    attach_programming_file(position, dialog.selectedFiles().first().toLocal8Bit().toStdString());
}

// Success is judged by whether the manager put a new element at this position and that element has
// a file name, not by the manager's own answer. The chain is read again after the call for that
// reason, and the old pointer is only compared, not dereferenced.
bool FIDQ_FRAME_WND::attach_programming_file(int position, const std::string& file)
{
    const PGM_CHAIN_ELEMENT* before = m_manager->m_device_chain.at(size_t(position));
    bool attached = false;
    {
        VFCQ_WAIT_CURSOR wait;
        attached = m_manager->set_programming_file(position, FIO_PATH(file));
    }
    const PGM_CHAIN_ELEMENT* element = m_manager->m_device_chain.at(size_t(position));
    if (attached)
    {
        FIDQ_OPS_ASSERT(!element->get_filename().empty());
        FIDQ_OPS_ASSERT(element->get_bitfield() != NULL);
    }
    // A device without fault injection takes the file though the manager
    // answers false; a file it refused leaves the element, its map and the
    // map's dialog as they were.
    if (element != before)
    {
        on_update_device_selection(position);
        m_device_chain->on_update_device_info(position);
        // The manager replaced the device's map reader, which the dialog was built on.
        delete_smh_dlg(unsigned(position));
    }
    // The directory is remembered even for a refused file, so the next file dialog opens where the
    // user last looked.
    m_manager->set_file_directory(FIO_PATH(file), true);
    return element != before && !element->get_filename().empty();
}

void FIDQ_FRAME_WND::on_delete_programming_file()
{
    require_selection();
    const int position = m_selected_device;
    // The map goes first, while the element it belongs to is still in place.
    m_manager->set_smh(uint32_t(position), std::string());
    // The assertion's condition performs the deletion itself; dropping this line as a mere check
    // would leave the file attached.
    FIDQ_OPS_ASSERT(m_manager->delete_programming_file(m_selected_device));
    const PGM_CHAIN_ELEMENT* element = m_manager->m_device_chain.at(size_t(position));
    FIDQ_OPS_ASSERT(element->get_filename().empty());
    on_update_device_selection(position);
    // The first flag chooses the mark, as in set_mark: this call clears the program icon and the
    // next one the inject icon.
    m_device_chain->on_update_icon(position, true, false, false);
    m_device_chain->on_update_icon(position, false, false, false);
    m_device_chain->on_update_device_info(position);
    delete_smh_dlg(unsigned(position));
}

void FIDQ_FRAME_WND::on_set_smh_file()
{
    require_selection();
    const int position = m_selected_device;
    VFCQ_NATIVE_FILE_DLG dialog(nullptr);
    dialog.set_special_mode(1);
    dialog.setWindowIcon(vfcq_get_icon(FIDQ_ICON_NUMBER));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(QString::fromStdString(m_manager->get_file_directory().fullpath()));
    dialog.setNameFilter(QStringLiteral("Sensitivity Map Header(*.smh)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    FIDQ_GUI_ASSERT_TEXT(k_source, QFileInfo(chosen).exists(), "smh_file.exists()");
    attach_smh_file(position, QFileInfo(chosen).absoluteFilePath().toLocal8Bit().toStdString());
}

// Expects a position inside the chain and, from both callers, an absolute path. set_smh answers 0
// for success; with another answer an error is posted and the existing dialog stays. The controls
// and the device information are refreshed in both cases.
bool FIDQ_FRAME_WND::attach_smh_file(int position, const std::string& file)
{
    bool attached = false;
    {
        VFCQ_BUSY_DLG busy(QString::fromLatin1(FIDQ_BUSY_TEXT), QString::fromLatin1(FIDQ_BUSY_TITLE));
        m_manager->set_file_directory(FIO_PATH(file), true);
        if (m_manager->set_smh(uint32_t(position), file) != 0)
            std::unique_ptr<MSG_E>(MSG_FIDQ::E::INVALID_SMH_FILE())->post();
        else
        {
            delete_smh_dlg(unsigned(position));
            // Asked for after set_smh, so that the dialog is built on the assistant belonging to
            // the new map. Its start index, size and key are copied into the dialog, which would
            // otherwise not show the assistant's settings.
            FIDQ_ASSISTANT* assistant = m_manager->get_assistant(uint32_t(position));
            auto* smh_dialog = new FIDQ_SMH_DLG(m_manager, assistant, uint32_t(position), nullptr);
            smh_dialog->set_rst_start_index(assistant->m_rst_start_index);
            smh_dialog->set_rst_size(assistant->m_rst_size);
            smh_dialog->set_rst_key(assistant->m_rst_key);
            m_smh_dlg.at(size_t(position)) = smh_dialog;
            attached = true;
        }
    }
    on_update_device_selection(position);
    m_device_chain->on_update_device_info(position);
    return attached;
}

void FIDQ_FRAME_WND::on_delete_smh_file()
{
    require_selection();
    const int position = m_selected_device;
    const std::string filename = m_manager->get_smh_file(uint32_t(position));
    FIDQ_OPS_ASSERT(!filename.empty());
    // An empty name removes the map. The refresh after it then finds no map for this position and
    // disables the delete action.
    m_manager->set_smh(uint32_t(position), std::string());
    on_update_device_selection(position);
    m_device_chain->on_update_device_info(position);
    delete_smh_dlg(unsigned(position));
}

void FIDQ_FRAME_WND::on_show_smh_setting()
{
    require_selection();
    const unsigned position = unsigned(m_selected_device);
    const bool random_sequence = cfg_is_on("FID_ENABLE_RANDOM_SEQUENCE_TEST", false);
    FIDQ_ASSISTANT* assistant = m_manager->get_assistant(position);
    if (m_manager->get_smh_file(position).empty())
        FIDQ_GUI_ASSERT_TEXT(k_source, random_sequence, "smh file or FID_ENABLE_RANDOM_SEQUENCE_TEST");
    // A reference into the vector, so a dialog created below is stored in its slot and found again
    // at the next opening. Only the random sequence test can get here with an empty slot, as
    // attaching a map fills it.
    FIDQ_SMH_DLG*& dialog = m_smh_dlg.at(position);
    if (dialog == nullptr)
    {
        FIDQ_GUI_ASSERT_TEXT(k_source, random_sequence, "m_smh_dlg[i] or FID_ENABLE_RANDOM_SEQUENCE_TEST");
        dialog = new FIDQ_SMH_DLG(assistant, position, nullptr);
    }
    // The region is written back only for an assistant that had a valid map before the dialog
    // opened; without one there is no region to target.
    const bool valid = assistant->is_valid_smh();
    dialog->exec();
    if (valid)
        assistant->set_smh_targeted_region(dialog->get_targeted_smh_region(), dialog->is_overlap_allowed());
    if (random_sequence)
    {
        // The reverse of the copy in attach_smh_file: the assistant holds these settings between
        // dialogs, and they are read back after the dialog closes.
        assistant->m_rst_start_index = uint32_t(dialog->get_rst_start_index());
        assistant->m_rst_size = uint32_t(dialog->get_rst_size());
        assistant->m_rst_key = dialog->get_rst_key();
    }
}

// An empty slot is fine, as deleting null does nothing. Resetting the slot keeps the dialog from
// being deleted again by a rescan and lets get_smh_dlg report that there is none.
void FIDQ_FRAME_WND::delete_smh_dlg(unsigned int position)
{
    FIDQ_GUI_ASSERT_TEXT(k_source, position < m_smh_dlg.size(), "m_smh_dlg != NULL");
    delete m_smh_dlg[position];
    m_smh_dlg[position] = nullptr;
}

// Deletes before assigning, because the vector holds plain pointers and would lose them. A count
// of 3 leaves three empty slots for positions 0 to 2; a count of 0 leaves none, and delete_smh_dlg
// would then assert for any position.
void FIDQ_FRAME_WND::initiate_smh_dlg(unsigned int count)
{
    for (FIDQ_SMH_DLG* dialog : m_smh_dlg)
        delete dialog;
    m_smh_dlg.assign(count, nullptr);
}
