// The files a device row carries besides its programming file: the I/O pin
// state file (IPS), the encryption key programming file (EKP), a root key,
// encryption key or fuse file, and a partial-reconfiguration file (PR), the
// last two shown as the row's only child. A file that does not fit is
// refused with one message and the element keeps what it had.
//
// Choices where the window's services are silent: a device takes part in
// partial reconfiguration when its description decompresses PR bitstreams
// (support_pr_decompression); the devices of the secure device manager
// (use_sdm) take key and fuse files. Every change hands the chain to the
// manager, so the window is marked modified and a save keeps the file.
#include "pgmwq_device_tree.h"

#include "filepaths.h"
#include "pgm_common_export.h"
#include "pgm_device.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "settings.h"
#include "threads.h"
#include "widgets.h"
#include "bitasm.h"

#include <QStringList>

#include <memory>

namespace {

// Names this file's source for PGMWQ_INTERNAL_ERROR reports, which the code raises when a row or
// element that the menu checks should have guaranteed is absent.
constexpr const char* k_source = "pgmwq_device_tree";
// These numbers are compared with what pgmwq_file_type returns or passed to the path and extension
// helpers, so a value must stay equal to the number the file library uses for that type.
constexpr FIO_EXTENSION_TYPE k_sof = 84;
constexpr FIO_EXTENSION_TYPE k_rbf = 91;
constexpr FIO_EXTENSION_TYPE k_jic = 108;
constexpr FIO_EXTENSION_TYPE k_ips = 111;
constexpr FIO_EXTENSION_TYPE k_ekp = 113;
constexpr unsigned k_fuse_helper_type = 2;
const char* const k_pin_state_module = "pinstate_gui.dll";
// The CLAMP_EDITOR type below must match this export's signature exactly: the looked-up address is
// cast to it with no check.
const char* const k_clamp_editor_export = "cseq_export_isp_clamp_editor_to_pgmwq";

using CLAMP_EDITOR = bool (*)(PGM_CHAIN_ELEMENT*, const QString&, const QString&, bool*);

// False for a null element and for one without a device, so callers may pass the result of a
// selection query straight in.
bool uses_secure_device_manager(const PGM_CHAIN_ELEMENT* element)
{
    return element && element->get_device() && element->get_device()->get_device_info().use_sdm;
}

bool takes_partial_reconfiguration(const PGM_CHAIN_ELEMENT* element)
{
    return element && element->get_device() && element->get_device()->get_device_info().support_pr_decompression;
}

// The element's programming file is of one of the types, or it has none.
bool file_is_none_or(const PGM_CHAIN_ELEMENT* element, std::initializer_list<FIO_EXTENSION_TYPE> types)
{
    // The element itself must not be null; callers test it first. No programming file counts as a
    // match, so with {84, 91} allowed an empty name gives true, type 91 gives true and type 111
    // gives false.
    if (element->get_filename().empty())
        return true;
    const FIO_EXTENSION_TYPE type = pgmwq_file_type(element->get_filename());
    for (FIO_EXTENSION_TYPE allowed : types)
        if (type == allowed)
            return true;
    return false;
}

// A key file the device's security work can use: a root key the assembler
// reads, an encryption key (taken unread), or a fuse file the parameter
// reader parses; both readers take a regular file only.
bool is_readable_key_file(const FIO_PATH& path)
{
    // An encryption key is accepted on its extension alone, so a damaged one is not noticed at
    // this point.
    const std::string extension = path.extension();
    if (extension == "zek")
        return true;
    if (extension == "zky")
    {
        // The size is required by the call but not used: a non-null buffer is the whole test. The
        // unique_ptr frees that buffer on return.
        size_t size = 0;
        std::unique_ptr<uint8_t[]> fuses(BITASM_MGR::get_zky_fuse_info(path.fullpath(), size));
        return fuses != nullptr;
    }
    if (extension == "fuse")
    {
        PGM_COMMON_PARAM_FILE_MANAGER reader;
        std::string error;
        return reader.read(path.fullpath(), error);
    }
    // Any other extension is refused, which change_zky_file reports as a corrupted file.
    return false;
}

}  // namespace

// ---------------------------------------------------------------- queries

PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE::single_device_row_element() const
{
    // Gives null while programming runs, when zero or several rows are selected, and for a child
    // row. The can_ queries built on it then answer false without further tests.
    if (programming() || m_model->get_selection_count() != 1)
        return nullptr;
    const QModelIndex row = m_model->get_top_selected_index();
    return row.isValid() && m_model->get_level(row) == 0 ? m_model->get_element(row) : nullptr;
}

// Gives the element owning the selected row without checking the selection count or a running
// programming job. The can_support_ queries use it to judge the device, while the add, change and
// remove queries judge the selection.
PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE::selected_parent_element() const
{
    const QModelIndex row = m_model->get_top_selected_index();
    const QModelIndex parent = row.isValid() ? m_model->get_parent(row) : QModelIndex();
    return parent.isValid() ? m_model->get_element(parent) : nullptr;
}

// Add and change are complementary: for one selected device row whose IPS column is shown, an
// empty file name enables add and a filled one enables change and remove.
bool PGMWQ_DEVICE_TREE::can_add_ips_file() const
{
    const PGM_CHAIN_ELEMENT* element = single_device_row_element();
    return element && element->get_ips_filename().empty() && pgmwq_show_ips_file_column(element, mode());
}

bool PGMWQ_DEVICE_TREE::can_change_ips_file() const
{
    const PGM_CHAIN_ELEMENT* element = single_device_row_element();
    return element && !element->get_ips_filename().empty() && pgmwq_show_ips_file_column(element, mode());
}

bool PGMWQ_DEVICE_TREE::can_remove_ips_file() const
{
    return can_change_ips_file();
}

// Follows the same split as the IPS queries, keyed on the EKP name and the EKP column.
bool PGMWQ_DEVICE_TREE::can_add_ekp_file() const
{
    const PGM_CHAIN_ELEMENT* element = single_device_row_element();
    return element && element->get_ekp_filename().empty() && pgmwq_show_ekp_file_column(element, mode());
}

bool PGMWQ_DEVICE_TREE::can_change_ekp_file() const
{
    const PGM_CHAIN_ELEMENT* element = single_device_row_element();
    return element && !element->get_ekp_filename().empty() && pgmwq_show_ekp_file_column(element, mode());
}

bool PGMWQ_DEVICE_TREE::can_remove_ekp_file() const
{
    return can_change_ekp_file();
}

bool PGMWQ_DEVICE_TREE::can_support_zky_file() const
{
    // The null test must come before file_is_none_or, which dereferences the element. A key file
    // goes with no programming file or with a SOF, RBF or JIC, and only in JTAG mode.
    const PGM_CHAIN_ELEMENT* element = selected_parent_element();
    return mode() == PGM_JTAG && element && file_is_none_or(element, {k_sof, k_rbf, k_jic}) &&
           uses_secure_device_manager(element);
}

bool PGMWQ_DEVICE_TREE::can_add_zky_file() const
{
    // Existing child rows do not prevent adding here, unlike for a PR file, because
    // change_zky_file removes flash children before it attaches the key.
    const PGM_CHAIN_ELEMENT* element = single_device_row_element();
    return element && !pgmwq_has_fuse(element);
}

// Shared by the key and PR queries, which pass their own predicate. The parent must have exactly
// one child: a device with two child rows holds flashes or sectors, not an attached file.
bool PGMWQ_DEVICE_TREE::has_single_attached_child(bool (*attached)(const PGM_CHAIN_ELEMENT*)) const
{
    if (programming() || m_model->get_selection_count() != 1)
        return false;
    const QModelIndex row = m_model->get_top_selected_index();
    const QModelIndex parent = row.isValid() ? m_model->get_parent(row) : QModelIndex();
    const PGM_CHAIN_ELEMENT* element = parent.isValid() ? m_model->get_element(parent) : nullptr;
    return element && m_model->get_total_child(parent) == 1 && attached(element);
}

bool PGMWQ_DEVICE_TREE::can_change_zky_file() const
{
    return has_single_attached_child(pgmwq_has_fuse);
}

bool PGMWQ_DEVICE_TREE::can_remove_zky_file() const
{
    return can_change_zky_file();
}

bool PGMWQ_DEVICE_TREE::can_support_prpof_file() const
{
    const PGM_CHAIN_ELEMENT* element = selected_parent_element();
    // JIC is missing from this list although key files accept it, so a device with a JIC file
    // cannot take a PR file.
    if (mode() != PGM_JTAG || !element || !file_is_none_or(element, {k_sof, k_rbf}))
        return false;
    // The device must decompress PR bitstreams, unless the setting allows that check to be
    // skipped.
    return takes_partial_reconfiguration(element) || cfg_is_on("pgmw_add_prpof_skip_device_check", true);
}

bool PGMWQ_DEVICE_TREE::can_add_prpof_file() const
{
    const PGM_CHAIN_ELEMENT* element = single_device_row_element();
    // The row must have no children at all. Nothing in change_prpof_file clears flash rows away,
    // so a PR row added beside them would break the single-child rule that removal depends on.
    return element && m_model->get_total_child(m_model->get_top_selected_index()) == 0 && !pgmwq_has_prpof(element);
}

bool PGMWQ_DEVICE_TREE::can_change_prpof_file() const
{
    return has_single_attached_child(pgmwq_has_prpof);
}

bool PGMWQ_DEVICE_TREE::can_remove_prpof_file() const
{
    return can_change_prpof_file();
}

bool PGMWQ_DEVICE_TREE::can_open_isp_clamp_state_editor() const
{
    // The editor needs boundary-scan data on the element. delete_ips_file clears that data, so
    // removing the IPS file also turns this query off.
    PGM_CHAIN_ELEMENT* element = single_device_row_element();
    return element && element->get_jtag_bsr() != nullptr && pgmwq_show_ips_file_column(element, mode());
}

// ---------------------------------------------------------------- adding and changing

QModelIndex PGMWQ_DEVICE_TREE::attached_file_row() const
{
    // Used by the add and change actions, where a selection is a precondition; the IPS and EKP
    // delete actions return quietly instead.
    const QModelIndex row = m_model->get_top_selected_index();
    if (!row.isValid())
        PGMWQ_INTERNAL_ERROR("no index selected", k_source);
    return row;
}

// Returns false when the user cancels and leaves path untouched, so callers can simply return. The
// kind picks the dialog setup, and pmsf_files then replaces its name filters, which is why that
// step comes after setup_file_dialog.
bool PGMWQ_DEVICE_TREE::choose_attached_file(int kind, bool pmsf_files, std::string& path)
{
    VFCQ_FILE_DLG dialog(this);
    m_manager->setup_file_dialog(&dialog, static_cast<FILE_DIALOG_TYPE>(kind));
    if (pmsf_files)
        dialog.setNameFilters(QStringList{tr("Programming Files (*.rbf *.pmsf)")});
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        PGMWQ_INTERNAL_ERROR("!selected_files.isEmpty()", k_source);
    // The path is kept in the local 8-bit encoding. Code that shows it must convert back with
    // fromLocal8Bit, or names with non-ASCII characters come out garbled.
    path = files.first().toLocal8Bit().toStdString();
    return true;
}

// Common last step of the add, change and remove actions, to be run once the element is fully
// updated. The rows are refreshed before the chain is handed over, so the manager gets it with the
// refreshed state.
void PGMWQ_DEVICE_TREE::attached_files_changed()
{
    update_all_rows();
    hand_chain_to_manager();
    emit emit_update_frame_wnd();
}

void PGMWQ_DEVICE_TREE::change_ips_file(bool change)
{
    const QModelIndex row = attached_file_row();
    std::string chosen;
    if (!choose_attached_file(change ? PGMWQ_DLG_CHANGE_IPS : PGMWQ_DLG_ADD_IPS, false, chosen))
        return;
    FIO_PATH path(chosen);
    path.extension(k_ips);
    // An IPS file belongs to a device row, so a child row ends the action here with nothing
    // changed.
    if (m_model->get_level(row) != 0)
        return;
    PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    // The pin-state reader takes a regular file only: a pipe would never end.
    if (!element->read_ips_file(path.fullpath()))
    {
        pgmwq_show_and_delete(MSG_PGMWQ::O::INCOMPATIBLE_IPS_FILE(path.fullpath()));
        return;
    }
    attached_files_changed();
}

// Works like change_ips_file, except that set_ekp_path both checks and stores the path. On false
// the refusal is shown and the rows are not refreshed.
void PGMWQ_DEVICE_TREE::change_ekp_file(bool change)
{
    const QModelIndex row = attached_file_row();
    std::string chosen;
    if (!choose_attached_file(change ? PGMWQ_DLG_CHANGE_EKP : PGMWQ_DLG_ADD_EKP, false, chosen))
        return;
    FIO_PATH path(chosen);
    path.extension(k_ekp);
    if (m_model->get_level(row) != 0)
        return;
    PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    if (!element->set_ekp_path(path.fullpath()))
    {
        pgmwq_show_and_delete(MSG_PGMWQ::O::INCOMPATIBLE_EKP_FILE(path.fullpath()));
        return;
    }
    attached_files_changed();
}

// Returns the row that displays the attached file, reusing the existing one or adding it. Callers
// ask has_one before storing the new file name, so the answer describes the old state; asked
// afterwards, an add could look like a change and find no row.
QModelIndex PGMWQ_DEVICE_TREE::attached_child_row(const QModelIndex& parent, bool has_one)
{
    if (has_one)
    {
        // The lookup goes through column 1 of the first child, then moves to column 0 of the same
        // row, the cell callers receive.
        const QModelIndex child = m_model->index(0, 1, parent);
        if (!child.isValid())
            PGMWQ_INTERNAL_ERROR("no child index", k_source);
        return child.sibling(child.row(), 0);
    }
    // A new row gets child number 0, the value an attached file's single row carries.
    const QModelIndex child = m_model->add_child_row(parent);
    m_model->setData(child, 0u, Qt::UserRole);
    return child;
}

// Attaches a key or fuse file in a fixed order: check the file, clear flash children when adding,
// store the key, find a helper image, then fill the row. The file check comes before any change,
// so a refused file leaves the element alone.
void PGMWQ_DEVICE_TREE::change_zky_file(bool change)
{
    const QModelIndex row = attached_file_row();
    std::string chosen;
    if (!choose_attached_file(change ? PGMWQ_DLG_CHANGE_ZKY : PGMWQ_DLG_ADD_ZKY, false, chosen))
        return;
    const FIO_PATH path(chosen);
    if (!is_readable_key_file(path))
    {
        pgmwq_show_and_delete(MSG_PGMWQ::O::ADD_CORRUPTED_FILE(path.fullpath()));
        return;
    }
    // A persistent index is needed because child rows are removed and inserted below this parent,
    // after which an ordinary QModelIndex may no longer be used.
    const QPersistentModelIndex parent(m_model->get_parent(row));
    PGM_CHAIN_ELEMENT* element = m_model->get_element(parent);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no parent element", k_source);
    // Only an add sets Program. A change keeps the operations the user had ticked for the previous
    // key file.
    if (!change)
    {
        if (m_model->get_total_child(parent) > 0)
        {
            // The key file takes the flashes' place: the device without them.
            element->set_filename(std::string());
            // The element is fetched again after the flashes go, since the old pointer must not be
            // assumed to be the one the model holds now.
            delete_flash_device(parent);
            element = m_model->get_element(parent);
            if (!element)
                PGMWQ_INTERNAL_ERROR("no parent element", k_source);
        }
        element->set_key_operation_mask(PGM_OP_PROGRAM);
    }
    const QModelIndex child = attached_child_row(parent, pgmwq_has_fuse(element));
    // The name must be stored before the checksum is read below, so that the row shows the new
    // file's value.
    element->set_key_filename(path);
    if (!install_fuse_helper_image(element, parent))
        return;
    set_display_data(child, 0, QString::fromLocal8Bit(chosen.c_str()), false);
    set_display_data(child, 1, QString(), false);
    // The checksum is padded to eight hex digits: 0x1A2B appears as 00001A2B.
    set_display_data(child, 2, QString::asprintf("%08X", element->get_fuse_checksum()), false);
    set_display_data(child, 3, QStringLiteral("<none>"), false);
    // The file's folder is remembered only after the attachment has succeeded.
    m_manager->set_file_directory(path);
    attached_files_changed();
}

// Makes sure a device that has only a key file also has an image to program it through. The
// element must already hold the key, because a missing helper is undone by clearing it.
bool PGMWQ_DEVICE_TREE::install_fuse_helper_image(PGM_CHAIN_ELEMENT* element, const QModelIndex& parent)
{
    // A programming file or a helper image already in place is enough, so changing one key file
    // for another does not search again.
    if (!element->get_filename().empty() || !element->get_helper_image().empty())
        return true;
    FIO_PATH helper;
    PGM_CHAIN_ELEMENT::get_helper_filename(element->get_device(), helper, false, nullptr, k_fuse_helper_type);
    if (helper.fullpath().empty())
    {
        // Undone first: the row must not keep a key file nothing can program.
        undo_key_file(element, parent);
        PGMWQ_INTERNAL_ERROR("!helper_image_path.fullpath().empty()", k_source);
    }
    // The existing element is passed in to be set up again, not replaced. A different pointer
    // coming back would mean that the caller and the model hold different elements.
    if (create_chain_element(element->get_device(), PGM_OP_PROGRAM, element, helper.fullpath()) != element)
        PGMWQ_INTERNAL_ERROR("parent_element == new_element", k_source);
    element->setup_helper_image(helper.fullpath());
    return true;
}

// The key name and mask are cleared before the rows are rebuilt from the element. The helper image
// needs no clearing: install_fuse_helper_image gets this far only when it was empty.
void PGMWQ_DEVICE_TREE::undo_key_file(PGM_CHAIN_ELEMENT* element, const QModelIndex& parent)
{
    element->set_key_filename(std::string());
    element->set_key_operation_mask(0);
    rebuild_children(parent, element);
}

void PGMWQ_DEVICE_TREE::change_prpof_file(bool change)
{
    const QModelIndex row = attached_file_row();
    const int level = m_model->get_level(row);
    // Adding starts from the device row and changing from its child, so both levels are accepted
    // and get_parent has to yield the device row for either.
    if (level != 0 && level != 1)
        PGMWQ_INTERNAL_ERROR("get_level(index) == 0 || get_level(index) == 1", k_source);
    const QPersistentModelIndex parent(m_model->get_parent(row));
    PGM_CHAIN_ELEMENT* element = m_model->get_element(parent);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no parent element", k_source);
    // Devices with this feature get a dialog filter of RBF and PMSF files in place of the usual
    // one.
    const bool pmsf_files =
        element->get_device() && element->get_device()->has_feature(PGM_FAMILY_FEATURE::PMSF_PR_FILES);
    std::string chosen;
    if (!choose_attached_file(change ? PGMWQ_DLG_CHANGE_PRPOF : PGMWQ_DLG_ADD_PRPOF, pmsf_files, chosen))
        return;
    // The factory reads the file first: a refused file leaves the row as it
    // was (its message is the report).
    PGM_CHAIN_ELEMENT* pr = create_chain_element(chosen, 0, nullptr, true);
    // A null result covers a file the factory refused. Nothing on the parent has been touched yet,
    // so returning is enough.
    if (!pr)
        return;
    if (change && !element->get_pr_element())
    {
        // The new element has no owner until set_pr_element takes it, so it is deleted here or it
        // would leak.
        delete pr;
        PGMWQ_INTERNAL_ERROR("parent_element->get_pr_element()", k_source);
    }
    // As with key files, only an add ticks Program; a change leaves the PR mask alone.
    if (!change)
        element->set_pr_operation_mask(PGM_OP_PROGRAM);
    // The PR state is queried before the new name and element are stored, for the reason given at
    // attached_child_row.
    const QModelIndex child = attached_child_row(parent, pgmwq_has_prpof(element));
    element->set_pr_filename(chosen);
    element->set_pr_element(pr);  // the old one is deleted
    set_display_data(child, 0, QString::fromLocal8Bit(chosen.c_str()), false);
    set_display_data(child, 1, QStringLiteral("bitstream"), false);
    // pr is still valid here because the parent element now owns it. m_show_usercode is passed on
    // to the checksum call, so the cell follows the window's current display choice.
    set_display_data(child, 2, QString::asprintf("%08X", pr->get_checksum(m_show_usercode)), false);
    set_display_data(child, 3, QString(), false);
    m_manager->set_file_directory(FIO_PATH(chosen));
    attached_files_changed();
}

// ---------------------------------------------------------------- removing

void PGMWQ_DEVICE_TREE::delete_ips_file()
{
    // Without a valid device row the action does nothing, rather than raising an internal error.
    const QModelIndex row = m_model->get_top_selected_index();
    if (!row.isValid() || m_model->get_level(row) != 0)
        return;
    PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    element->set_ips_filename(std::string());
    // The boundary-scan data has to go along with the name: isp_rule keeps the clamp box enabled
    // if either one still asks for clamping.
    element->clear_jtag_bsr();
    attached_files_changed();
}

void PGMWQ_DEVICE_TREE::delete_ekp_file()
{
    const QModelIndex row = m_model->get_top_selected_index();
    if (!row.isValid() || m_model->get_level(row) != 0)
        return;
    PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    // An empty path removes the file; the result is not tested, as there is no file to refuse.
    element->set_ekp_path(std::string());
    attached_files_changed();
}

// Common start of the two child-file removals. It fills parent with the device's index and returns
// its element, accepting either the device row or the child row as the selection.
PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE::attached_child_parent(QModelIndex& parent) const
{
    const QModelIndex row = m_model->get_top_selected_index();
    if (!row.isValid())
        PGMWQ_INTERNAL_ERROR("no index selected", k_source);
    const int level = m_model->get_level(row);
    if (level != 0 && level != 1)
        PGMWQ_INTERNAL_ERROR("get_level(index) == 0 || get_level(index) == 1", k_source);
    parent = m_model->get_parent(row);
    // Exactly one child is required, because rebuild_children deletes all rows below this parent.
    if (m_model->get_total_child(parent) != 1)
        PGMWQ_INTERNAL_ERROR("get_total_child(parent_index) == 1", k_source);
    PGM_CHAIN_ELEMENT* element = m_model->get_element(parent);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no parent element", k_source);
    return element;
}

// The element's fields must be final before this call: the old rows are dropped and new ones are
// made from the element as it stands. Removing a file and then calling this can bring back other
// children the element has.
void PGMWQ_DEVICE_TREE::rebuild_children(const QModelIndex& parent, PGM_CHAIN_ELEMENT* element)
{
    delete_children(parent);
    show_children(parent, element);
    reset_sort_order();
}

void PGMWQ_DEVICE_TREE::delete_zky_file()
{
    QModelIndex parent;
    PGM_CHAIN_ELEMENT* element = attached_child_parent(parent);
    element->set_key_operation_mask(0);
    element->set_key_filename(std::string());
    // The helper image served the key file. Left in place, it would make install_fuse_helper_image
    // skip its search when the next key is added.
    element->setup_helper_image(std::string());
    rebuild_children(parent, element);
    attached_files_changed();
}

void PGMWQ_DEVICE_TREE::delete_prpof_file()
{
    QModelIndex parent;
    PGM_CHAIN_ELEMENT* element = attached_child_parent(parent);
    element->set_pr_filename(std::string());
    element->set_pr_operation_mask(0);
    // Passing null drops the PR element that change_prpof_file handed over. With the name, mask
    // and element all cleared, the rebuild finds no PR file to show.
    element->set_pr_element(nullptr);
    rebuild_children(parent, element);
    attached_files_changed();
}

// ---------------------------------------------------------------- the pin state editor

void PGMWQ_DEVICE_TREE::isp_clamp_state_editor()
{
    const QModelIndex row = m_model->get_top_selected_index();
    if (!row.isValid() || m_model->get_level(row) != 0)
        return;
    PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    const PGM_DEVICE* device = element->get_device();
    if (!device)
        PGMWQ_INTERNAL_ERROR("no device", k_source);
    // The editor gets the full path of the current IPS file. With no file it gets a placeholder
    // name, "untitled" plus the IPS extension.
    std::string file = FIO_PATH(element->get_ips_filename()).fullpath();
    if (element->get_ips_filename().empty())
        file = "untitled" + fio_get_extension_string(k_ips);
    // Found beside this module only (the loader never looks in the working
    // folder); a missing module or export skips the editor.
    THR_DRL_HANDLE module = thr_drl_load(k_pin_state_module);
    // The lookup is made only with a loaded module, so editor is null when either the module or
    // the export is missing.
    auto editor = module ? reinterpret_cast<CLAMP_EDITOR>(thr_drl_find_function(module, k_clamp_editor_export))
                         : nullptr;
    if (editor)
    {
        bool open = true;
        editor(element, QString::fromStdString(device->get_name()), QString::fromLocal8Bit(file.c_str()), &open);
    }
    // The rows are refreshed even when the editor did not run, which picks up whatever it changed
    // on the element.
    update_all_rows();
}
