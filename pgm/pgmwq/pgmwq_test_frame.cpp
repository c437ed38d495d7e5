// The test operations of the programmer window's frame commands: its
// actions by command, the dialog open under automation, the tree's rows and
// operation check boxes, the mode selector, the volatile-key option and the
// devices the local JTAG server was told of.
#include "pgmwq_test.h"

#include "pgmwq.h"

#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_frame_wnd.h"

#include <jtaglink.h>
#include <messaging.h>

#include <QAction>
#include <QComboBox>
#include <QDebug>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* k_source = "pgmwq_test";
// The emulator record the window cannot take as a chain of its own.
constexpr const char* k_skipped_device = "CORV_EMU_MINI";
constexpr unsigned k_most_devices_tried = 40;
// Both column bounds are inclusive, which gives eight operation columns.
constexpr int k_first_operation_column = 4;  // PROGRAM_COL
constexpr int k_last_operation_column = 11;  // ISP_COL
constexpr int k_mode_entries = 4;

bool is_skipped_device(const VJI_DEVICE& device)
{
    // A record without a name is not skipped.
    return device.device_name && std::strcmp(device.device_name, k_skipped_device) == 0;
}

bool has_underscore(const VJI_DEVICE& device)
{
    // A record without a name counts as having no underscore, so it is listed, with an empty name.
    return device.device_name && std::strchr(device.device_name, '_');
}

// "Total device: " with the count of names without "_", then one line per
// such device: its running number, name and JTAG id.
void write_device_listing(std::FILE* file, const VJI_DEVICE* devices, unsigned count)
{
    // The heading carries the total, so the names are counted in a pass of their own before any
    // device line is written.
    unsigned listed = 0;
    for (unsigned i = 0; i < count; ++i)
        listed += has_underscore(devices[i]) ? 0 : 1;
    std::fprintf(file, "Total device: %u\n\n", listed);
    // The number advances only for listed devices. Names A, B_1 and C give a total of 2, with A as
    // 0 and C as 1.
    unsigned number = 0;
    for (unsigned i = 0; i < count; ++i)
        if (!has_underscore(devices[i]))
            std::fprintf(file, "%u\t:%s\t\t0x%X\n", number++, devices[i].device_name ? devices[i].device_name : "",
                         unsigned(devices[i].device_id));
}

// A copy of the record the window owns as a scan's list (it may rename it),
// released also when an internal error ends the call.
struct OWNED_RECORD
{
    // The member-wise copy shares the name pointer with the source record until the body replaces
    // it. The list therefore holds its own name by the time it is released, and the caller's
    // record keeps its name. A null name becomes an empty string.
    explicit OWNED_RECORD(const VJI_DEVICE& record) : device(new VJI_DEVICE[1]{record})
    {
        const char* name = record.device_name ? record.device_name : "";
        char* copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
        device[0].device_name = copy;
    }
    ~OWNED_RECORD() { PGMWQ_FRAME_WND::release_device_list(device, 1); }
    // A copy would release the same list a second time.
    OWNED_RECORD(const OWNED_RECORD&) = delete;
    OWNED_RECORD& operator=(const OWNED_RECORD&) = delete;
    VJI_DEVICE* device;
};

}  // namespace

bool PGMWQ_TEST_FRAME_WND::add_alone(const VJI_DEVICE& record) const
{
    // The local lives until the call below has returned, so the window works on a valid list
    // throughout.
    OWNED_RECORD owned(record);
    return m_frame->add_device_list(1, owned.device, true, nullptr, true, false);
}

QAction* PGMWQ_TEST_FRAME_WND::frame_action(PGMWQ_FRAME_ACTION which) const
{
    // The entries are indexed by PGMWQ_FRAME_ACTION and must stand in the same order as its
    // enumerators. A new action needs its enumerator and its entry at the same position.
    static QAction* PGMWQ_FRAME_WND::*const actions[] = {
        &PGMWQ_FRAME_WND::m_start_action,         &PGMWQ_FRAME_WND::m_stop_action,
        &PGMWQ_FRAME_WND::m_auto_detect_action,   &PGMWQ_FRAME_WND::m_delete_action,
        &PGMWQ_FRAME_WND::m_select_all_action,    &PGMWQ_FRAME_WND::m_add_file_action,
        &PGMWQ_FRAME_WND::m_change_file_action,   &PGMWQ_FRAME_WND::m_save_file_action,
        &PGMWQ_FRAME_WND::m_add_device_action,    &PGMWQ_FRAME_WND::m_change_device_action,
        &PGMWQ_FRAME_WND::m_up_action,            &PGMWQ_FRAME_WND::m_down_action,
        &PGMWQ_FRAME_WND::m_hardware_setup_action, &PGMWQ_FRAME_WND::m_isp_editor_action,
        &PGMWQ_FRAME_WND::m_property_action,      &PGMWQ_FRAME_WND::m_add_ips_action,
        &PGMWQ_FRAME_WND::m_change_ips_action,    &PGMWQ_FRAME_WND::m_delete_ips_action,
        &PGMWQ_FRAME_WND::m_attach_flash_action,  &PGMWQ_FRAME_WND::m_change_flash_action,
        &PGMWQ_FRAME_WND::m_delete_flash_action,  &PGMWQ_FRAME_WND::m_create_jam_action,
        &PGMWQ_FRAME_WND::m_show_device_tree_action, &PGMWQ_FRAME_WND::m_show_device_chain_action,
    };
    // This compares the number of entries only: the last enumerator is 23, so 24 are needed. Two
    // entries in swapped order would still pass. An enumerator added after the last one must take
    // its place here.
    static_assert(sizeof actions / sizeof actions[0] == PGMWQ_ACTION_SHOW_DEVICE_CHAIN + 1);
    return m_frame->*actions[which];
}

unsigned PGMWQ_TEST_FRAME_WND::automation_dialog() const
{
    // The state is kept in the window, so separate views over one window see the same value.
    return unsigned(m_frame->get_open_dialog());
}

void PGMWQ_TEST_FRAME_WND::set_automation_dialog(unsigned dialog)
{
    m_frame->set_open_dialog(int(dialog));
}

bool PGMWQ_TEST_FRAME_WND::under_automation(PGMWQ_AUTOMATION_DIALOG dialog) const
{
    // The window is tested first because reading the state dereferences it.
    return m_frame && automation_dialog() == unsigned(dialog);
}

bool PGMWQ_TEST_FRAME_WND::can_trigger(const QAction* action) const
{
    // A null action is refused before the window is read, but the window itself must exist.
    return action && action->isEnabled() && automation_dialog() == PGMWQ_AUTOMATION_NONE;
}

bool PGMWQ_TEST_FRAME_WND::trigger_when_idle(QAction* action) const
{
    if (!can_trigger(action))
        return false;
    // Directly connected handlers run inside this call, so a modal dialog that one of them runs
    // has closed before it returns. The result says that the action was triggered, not what came
    // of it.
    action->activate(QAction::Trigger);
    return true;
}

bool PGMWQ_TEST_FRAME_WND::test_frame_trigger_item_selection(int position) const
{
    PGMWQ_DEVICE_TREE_MODEL* model = m_frame->get_device_tree_model();
    const int total = model->get_total_count();
    if (position < 0)
    {
        // The empty list clears the selection. The result is false because no row is selected
        // afterwards.
        m_frame->get_device_tree()->on_update_device_tree_selection(QList<QModelIndex>(), true);
        return false;
    }
    // With five rows in total, positions 0 to 4 are valid and 5 is the first one refused.
    if (position >= total)
    {
        qDebug() << "Out of valid selection range";
        return false;
    }
    m_frame->get_device_tree()->on_update_device_tree_selection({model->get_tree_index(position)}, true);
    return true;
}

bool PGMWQ_TEST_FRAME_WND::test_frame_trigger_operation_checkbox(int row, int column, std::string& refusal) const
{
    // The check must come before the name lookup further down, which indexes by the column less 4:
    // column 4 reads entry 0 and column 11 reads entry 7.
    if (column < k_first_operation_column || column > k_last_operation_column)
        MSG_INTERNAL_ERROR::report("column >= PROGRAM_COL && column <= ISP_COL", "PGMWQ", k_source, __LINE__);
    PGMWQ_DEVICE_TREE_MODEL* model = m_frame->get_device_tree_model();
    // Looks the cell up afresh on each call, since a model index must not be kept across a rebuild
    // of the rows. The tree position gives the row and its parent, and the cell is the one in the
    // wanted column of that same row.
    auto cell = [model, row, column] {
        const QModelIndex index = model->get_tree_index(row);
        if (!index.isValid())
            MSG_INTERNAL_ERROR::report("index.isValid()", "PGMWQ", k_source, __LINE__);
        return model->index(index.row(), column, model->parent(index));
    };
    const QString name = PGMTQ_TCL_TEST_OPERATION[column - k_first_operation_column];
    const std::string box = "the " + name.toStdString() + " box of row " + std::to_string(row);
    // Tested before the tick, so a disabled box is refused even when it is already ticked.
    if (!model->data(cell(), PGMWQ_DEVICE_TREE::ENABLED_ROLE).toBool())
    {
        refusal = "failed: " + box + " is disabled";
        return false;
    }
    if (model->data(cell(), PGMWQ_DEVICE_TREE::CHECKED_ROLE).toBool())
        return true;
    m_frame->get_device_tree()->on_update_device_tree_mask(cell());
    // The row's legality may take the tick back (the tree is read afresh:
    // a click may rebuild its rows).
    if (model->data(cell(), PGMWQ_DEVICE_TREE::CHECKED_ROLE).toBool())
        return true;
    refusal = "failed: " + box + " did not take the tick";
    return false;
}

bool PGMWQ_TEST_FRAME_WND::test_frame_trigger_jtag_mode(int index) const
{
    QComboBox* selector = m_frame->m_mode_selector;
    // A missing or disabled selector gives false without the debug line.
    if (!selector || !selector->isEnabled())
        return false;
    // A selector with fewer entries would go to no entry at all, which no
    // mode stands for.
    if (index < 0 || index >= k_mode_entries || index >= selector->count())
    {
        qDebug() << "Invalid JTAG Mode QComboBox index selection";
        return false;
    }
    selector->setCurrentIndex(index);
    return true;
}

bool PGMWQ_TEST_FRAME_WND::test_frame_trigger_configure_volatile_design_security_key_option(
    PGMWQ_OPTION_TYPE type) const
{
    QAction* option = m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_VOLATILE_SECURITY_KEY);
    if (!can_trigger(option))
        return false;
    // On and off act only when the state differs: on with an unchecked option triggers, on with a
    // checked one doesn't. Toggle acts in either state.
    const bool wanted = type == PGMWQ_OPTION_TOGGLE || (type == PGMWQ_OPTION_ON) != option->isChecked();
    if (wanted)
        option->activate(QAction::Trigger);
    // True also when the option already had the wanted state and nothing was triggered.
    return true;
}

bool PGMWQ_TEST_FRAME_WND::test_frame_test_jtagserver_device_name(unsigned index, unsigned size,
                                                                  const char* path) const
{
    unsigned count = 0;
    // The first call passes no buffer and only asks for the count, so the "too small" status is
    // the expected answer. Any other status, or no devices, gives false.
    if (vji_get_local_zentrel_devices(&count, nullptr) != VJI_BUFFER_TOO_SMALL || count == 0)
        return false;
    std::unique_ptr<VJI_DEVICE[]> devices(new VJI_DEVICE[count]);
    // Goes in as the capacity of the array and comes back as the number of records used from here
    // on.
    unsigned filled = count;
    if (vji_get_local_zentrel_devices(&filled, devices.get()) != VJI_NO_ERROR)
        MSG_INTERNAL_ERROR::report("vji_get_local_zentrel_devices(&i, devices) == VJI_NO_ERROR", "PGMWQ", k_source,
                                   __LINE__);
    count = filled;
    // An empty path counts as none.
    if (path && *path)
    {
        std::FILE* file = std::fopen(path, "w");
        if (!file)
            MSG_INTERNAL_ERROR::report("Regtest fail to open file", "PGMWQ", k_source, __LINE__);
        write_device_listing(file, devices.get(), count);
        std::fclose(file);
        return true;
    }
    // A size of 100 is cut to 40, and a size of 5 stays 5.
    const unsigned limit = size < k_most_devices_tried ? size : k_most_devices_tried;
    // An index past the devices or a size of 0 leaves nothing to try, which counts as success.
    if (index >= count || size == 0)
        return true;
    // Skipped records use up the limit too: index 10 with size 3 visits 10, 11 and 12, and adds
    // only two of them if 11 is skipped.
    for (unsigned i = index, passed = 0; i < count && passed < limit; ++i, ++passed)
    {
        if (is_skipped_device(devices[i]))
            continue;
        // The first record the window can't resolve ends the run, and the later ones are not
        // tried.
        if (!add_alone(devices[i]))
            return false;
    }
    return true;
}
