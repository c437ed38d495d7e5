// What a row may offer and what the chain allows before a mode change and
// before Start.
#include "pgmwq_device_tree.h"

#include "flashdb.h"
#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_flash_children.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"

#include <memory>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";
// In get_child_legal_mask the serial, CFI and ufp_element branches grant this group whatever the
// file is. The program and verify group below is added there only when the file type fits.
constexpr unsigned k_flash_child_operations = PGM_OP_BLANK_CHECK | PGM_OP_EXAMINE | PGM_OP_ERASE;
constexpr unsigned k_flash_file_operations = PGM_OP_PROGRAM | PGM_OP_VERIFY;
constexpr FIO_EXTENSION_TYPE k_sof = 84;
constexpr FIO_EXTENSION_TYPE k_pof = 85;
constexpr FIO_EXTENSION_TYPE k_jic = 108;
constexpr FIO_EXTENSION_TYPE k_flash = 115;

// The type is judged from the name of the child's file, not from its contents. If the getter
// leaves the string untouched, the empty name is what gets classified.
FIO_EXTENSION_TYPE child_file_type(const PGM_CHAIN_ELEMENT* element, unsigned child)
{
    std::string file;
    element->get_child_filename(child, file);
    return pgmwq_file_type(file);
}

std::string extension_of(const PGM_CHAIN_ELEMENT* element)
{
    return FIO_PATH(element->get_filename()).extension();
}

// The device record a flash child stands for: one the flash database makes
// from the name (owned by the caller), else the element's own secondary
// device (not owned); null for neither.
const PGM_DEVICE* secondary_device(const PGM_CHAIN_ELEMENT* element, const std::string& name,
                                   std::unique_ptr<PGM_DEVICE>& made)
{
    // The database is asked first, and only a known, non-legacy name gets a new record. A legacy
    // or unknown name falls through to the element's own device.
    const GFPDB_QSPI_MGR flash_database;
    if (flash_database.device_exist_in_db(name, true) && !flash_database.device_is_legacy(name, true))
    {
        made.reset(PGM_DEVICE_INDEX::create_new_asc_device(name));
        if (!made)
            PGMWQ_INTERNAL_ERROR("device != NULL", k_source);
        // The caller's unique_ptr owns this record, so the returned pointer is good only while
        // that unique_ptr lives. get_child_legal_mask therefore keeps both in the same scope.
        return made.get();
    }
    // The count is tested before get_sec_device(0) is called. Entry 0 is used whichever child the
    // name came from.
    return element->get_n_children(PGM_POF_BLOCK_FLASH) > 0 ? element->get_sec_device(0) : nullptr;
}

}  // namespace

unsigned PGMWQ_DEVICE_TREE::column_to_mask(int column)
{
    // The order must follow the checkbox columns, because the column's offset from the first one
    // is the index. FIRST_CHECKBOX_COLUMN + 2, for example, gives PGM_OP_BLANK_CHECK. A new
    // checkbox column needs an entry at the matching place.
    static const unsigned k_bits[] = {PGM_OP_PROGRAM, PGM_OP_VERIFY,      PGM_OP_BLANK_CHECK, PGM_OP_EXAMINE,
                                      PGM_OP_SECURITY, PGM_OP_ERASE,      PGM_OP_READ_CHECKSUM, PGM_OP_ISP_CLAMP};
    if (column >= FIRST_CHECKBOX_COLUMN && column <= LAST_CHECKBOX_COLUMN)
        return k_bits[column - FIRST_CHECKBOX_COLUMN];
    // Columns known to hold no checkbox are reported apart from numbers that are no column at all,
    // so the message tells which mistake the caller made.
    if ((column >= 0 && column <= 3) || column == 12 || column == 13)
        PGMWQ_INTERNAL_ERROR("No mask associated with non-checkbox columns", k_source);
    PGMWQ_INTERNAL_ERROR("Invalid COLUMN enum value", k_source);
    return 0;
}

unsigned PGMWQ_DEVICE_TREE::get_legal_mask(const PGM_CHAIN_ELEMENT* element) const
{
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    // The result depends on the current mode as well as on the element, so a mask kept from before
    // a mode change does not describe the new mode.
    return pgmwq_get_legal_mask(element, mode());
}

// Works from the special cases to the general one: no device record, then serial flash, CFI flash
// and ufp_element. Only a child that none of these claims is put to PGME_PROGRAMMER. The order
// matters because an element can carry more than one of the flags, and the first match decides.
unsigned PGMWQ_DEVICE_TREE::get_child_legal_mask(const PGM_CHAIN_ELEMENT* element, unsigned child) const
{
    const unsigned device_mask = get_legal_mask(element);
    const std::string name = element->get_child_user_display_name(child);
    std::unique_ptr<PGM_DEVICE> made;
    const PGM_DEVICE* secondary = secondary_device(element, name, made);
    // Without a device record, a name with an extension is taken as a file and gets program and
    // verify only. A name without one gets the parent device's mask.
    if (!secondary)
        return FIO_PATH(name).has_extension() ? k_flash_file_operations : device_mask;
    unsigned position = 0;
    // Child 0's file decides here, whatever child number was passed.
    if (element->has_sfl_child)
        return k_flash_child_operations | (child_file_type(element, 0) == k_jic ? k_flash_file_operations : 0);
    // The file type is read at the position get_cfi_position writes, not at the child's own
    // number: child 3 with position 1 is judged by child 1's file. A position after the child,
    // such as 4, fails the test and leaves the child to the checks below.
    if (element->has_pfl_child && get_cfi_position(element, &position, child) && position <= child)
        return k_flash_child_operations | (child_file_type(element, position) == k_pof ? k_flash_file_operations : 0);
    if (element->ufp_element)
    {
        const FIO_EXTENSION_TYPE type = child_file_type(element, 0);
        return k_flash_child_operations | (type == k_pof || type == k_flash ? k_flash_file_operations : 0);
    }
    // device_is_legal receives this mask by address, starting from the parent's operations, and
    // what it leaves there is the answer. Its return value is not used here. The device passed is
    // the secondary one, while the extension comes from the parent element's file.
    unsigned mask = device_mask;
    PGME_PROGRAMMER::device_is_legal(mode(), secondary, &mask, extension_of(element), false,
                                     element->is_sram_quenby(nullptr));
    return mask;
}

bool PGMWQ_DEVICE_TREE::examine_checked(const PGM_CHAIN_ELEMENT* element) const
{
    return pgmwq_examine_checked(element);
}

bool PGMWQ_DEVICE_TREE::child_examine_checked(const PGM_CHAIN_ELEMENT* element) const
{
    return pgmwq_child_examine_checked(element);
}

// Two kinds of failure are told apart. A missing device, an illegal device or an unsuitable
// Passive Serial file ends the walk at once. A disabled JTAG port is reported and remembered while
// the walk goes on, so later elements are still checked. Messages may therefore already have been
// shown when the result is false.
bool PGMWQ_DEVICE_TREE::all_devices_are_legal(PGM_PROGRAMMING_MODE new_mode) const
{
    // Needed only as an argument of device_is_legal; the returned bool is what counts here.
    unsigned mask = 0;
    bool legal_chain = true;
    for (PGM_CHAIN_ELEMENT* element : m_model->get_device_chain())
    {
        // The chain has one entry for each device row, so a row without an element shows up as
        // null and does not block the mode.
        if (!element)
            continue;
        if (!element->get_device())
            return false;
        const bool legal = PGME_PROGRAMMER::device_is_legal(new_mode, element->get_device(), &mask,
                                                            extension_of(element), true,
                                                            element->is_sram_quenby(nullptr));
        // Passive Serial accepts an element only if it names a file of this type and has no serial
        // flash child. An element with a device but no file is therefore refused in that mode.
        const bool serial_file = !element->get_filename().empty() && !element->has_sfl_child &&
                                 pgmwq_file_type(element->get_filename()) == k_sof;
        if (!legal || (new_mode == PGM_PASSIVE_SERIAL && !serial_file))
            return false;
        // Testing legal_chain limits this message to one per call. If the second and fourth
        // elements both have JTAG disabled, only the second one's file is named, and the result is
        // still false.
        if (new_mode == PGM_JTAG && legal_chain && element->is_jtag_disabled())
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_DISABLE(FIO_PATH(element->get_filename()).fullpath()));
            legal_chain = false;
        }
        // This message alone does not make the chain illegal, as legal_chain stays as it was.
        if (!element->get_filename().empty() && element->get_operation_mask() == 0 && new_mode != PGM_PASSIVE_SERIAL)
            pgmwq_show_and_delete(MSG_PGMWQ::O::DOES_NOT_SUPPORTED_IN_JTAG_MODE(element->get_device()->get_name()));
    }
    return legal_chain;
}

bool PGMWQ_DEVICE_TREE::can_start() const
{
    // Passive Serial asks for no checkbox, so even an empty tree passes. In the other modes an
    // empty tree gives false, because the loop finds nothing checked.
    if (mode() == PGM_PASSIVE_SERIAL)
        return true;
    for (int row = 0; row < m_model->rowCount(); ++row)
    {
        const PGM_CHAIN_ELEMENT* element = m_model->get_element(m_model->index(row, 0));
        if (!element)
            PGMWQ_INTERNAL_ERROR("no element", k_source);
        // One checked operation anywhere in the chain is enough. The partial reconfiguration and
        // key masks count only when the element has such a file, so bits left in them without one
        // do not enable Start. The all-ones mask accepts any child checkbox.
        if (element->get_operation_mask() != 0 ||
            (pgmwq_has_prpof(element) && element->get_pr_operation_mask() != 0) ||
            (pgmwq_has_fuse(element) && element->get_key_operation_mask() != 0) ||
            pgmwq_child_checkbox_checked(element, ~0u))
            return true;
    }
    return false;
}

bool PGMWQ_DEVICE_TREE::check_for_user_confirmation() const
{
    // The questions concern key programming in the other modes, so Passive Serial goes ahead
    // without asking.
    if (mode() == PGM_PASSIVE_SERIAL)
        return true;
    bool root_key_tested = false;
    bool fuses_confirmed = false;
    for (int row = 0; row < m_model->rowCount(); ++row)
    {
        const PGM_CHAIN_ELEMENT* element = m_model->get_element(m_model->index(row, 0));
        if (!element)
            PGMWQ_INTERNAL_ERROR("no element", k_source);
        // Both questions hang on this: a key file that is only verified, or an element without
        // one, asks nothing.
        const bool programs_key =
            pgmwq_has_fuse(element) && (element->get_key_operation_mask() & PGM_OP_PROGRAM) != 0;
        if (!root_key_tested && programs_key)
        {
            root_key_tested = true;
            // Any spelling of the root key's extension: the question guards
            // an operation that cannot be undone.
            const QString extension = QString::fromStdString(FIO_PATH(element->get_key_filename()).extension());
            if (extension.compare(QStringLiteral("zky"), Qt::CaseInsensitive) == 0 &&
                !pgmwq_ask_yes(MSG_PGMWQ::YN::NO_BACKWARD_COMPATIBLE_AFTER_PROGRAM_ROOT_KEY(),
                         "missing no backward compatible warning msg", k_source))
                return false;
        }
        // A volatile key raises no question and leaves the flag clear, so a later non-volatile key
        // still asks. Three elements that program non-volatile keys give one question, since the
        // first yes covers the rest. A no stops the whole operation.
        if (!fuses_confirmed && programs_key && !element->get_volatile_key())
        {
            if (!pgmwq_ask_yes(MSG_PGMWQ::YN::USER_CONFIRMATION_FOR_REAL_FUSE_PROGRAM(), "missing no real efuses warning msg", k_source))
                return false;
            fuses_confirmed = true;
        }
    }
    return true;
}

// Gives an invalid index while programming runs, or when no row or several rows are selected. The
// queries built on it cover all these cases with one validity test.
QModelIndex PGMWQ_DEVICE_TREE::single_selected_row() const
{
    return !programming() && m_model->get_selection_count() == 1 ? m_model->get_top_selected_index() : QModelIndex();
}

bool PGMWQ_DEVICE_TREE::can_add_device() const
{
    // In-Socket and Active Serial hold a single device, so a row can be added there only to an
    // empty tree.
    return !programming() && mode() != PGM_PASSIVE_SERIAL &&
           (m_model->rowCount() == 0 || (mode() != PGM_IN_SOCKET && mode() != PGM_ACTIVE_SERIAL));
}

bool PGMWQ_DEVICE_TREE::can_add_file() const
{
    // Same one-row limit as for devices, but Passive Serial is allowed, since its chain is made of
    // files.
    return !programming() && (m_model->rowCount() == 0 || (mode() != PGM_IN_SOCKET && mode() != PGM_ACTIVE_SERIAL));
}

bool PGMWQ_DEVICE_TREE::can_delete() const
{
    return !programming() && m_model->get_selection_count() != 0;
}

bool PGMWQ_DEVICE_TREE::can_create_file() const
{
    return (mode() == PGM_IN_SOCKET || mode() == PGM_JTAG) && !m_model->get_device_chain().empty();
}

bool PGMWQ_DEVICE_TREE::can_shift_up() const
{
    // The device row above the topmost selection is what counts. With a child of the second device
    // selected, that device is tested, and its position is not 0, so it may move up.
    return !programming() && m_model->get_selection_count() != 0 &&
           m_model->get_tree_abs_position(m_model->get_top_parent(m_model->get_top_selected_index())) != 0;
}

bool PGMWQ_DEVICE_TREE::can_shift_down() const
{
    // Compares device row numbers, not tree positions, so child rows do not matter. With three
    // devices and the lowest selection in row 2, 2 + 1 equals the row count and the shift is
    // refused.
    return !programming() && m_model->get_selection_count() != 0 &&
           m_model->get_top_parent(m_model->get_bottom_selected_index()).row() + 1 != m_model->rowCount();
}

bool PGMWQ_DEVICE_TREE::can_change_device() const
{
    const QModelIndex row = single_selected_row();
    if (mode() == PGM_PASSIVE_SERIAL || !row.isValid() || m_model->get_level(row) != 0)
        return false;
    const PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    // With Examine checked, the device must stay as it is.
    return !pgmwq_examine_checked(element);
}

bool PGMWQ_DEVICE_TREE::can_change_file() const
{
    const QModelIndex row = single_selected_row();
    const PGM_CHAIN_ELEMENT* element = row.isValid() ? m_model->get_element(row) : nullptr;
    // The null test must come first: an invalid row gives a null element, and the checks after it
    // use the element.
    if (!element || pgmwq_examine_checked(element))
        return false;
    if (m_model->get_level(row) == 0)
        return true;
    const unsigned child = m_model->get_child_user_data(row);
    // The number is compared with the flash child count before the name is asked for. With two
    // flash children, child 2 is out of range and counts as not CFI.
    const bool cfi = child < element->get_n_children(PGM_POF_BLOCK_FLASH) &&
                     is_cfi_device(element->get_child_user_display_name(child));
    // Serial flash accepts the change for any child row. The cfi flag matters only for the pfl
    // cases, as a ufp_element is accepted by one half or the other.
    return element->sfl_loaded || element->has_sfl_child ||
           (cfi && (element->pfl_loaded || element->has_pfl_child || element->ufp_element)) ||
           (!cfi && element->ufp_element);
}

bool PGMWQ_DEVICE_TREE::can_show_properties() const
{
    const QModelIndex row = single_selected_row();
    if (!row.isValid() || m_model->get_level(row) != 0)
        return false;
    const PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    const std::string extension = element ? FIO_PATH(element->get_filename()).extension() : std::string();
    // The empty test guards back(), which must not be called on an empty string. A file without an
    // extension still has properties; one whose extension ends in '*' has none.
    return element && !element->get_filename().empty() && (extension.empty() || extension.back() != '*');
}

bool PGMWQ_DEVICE_TREE::can_add_child_device() const
{
    constexpr unsigned k_most_flashes = 16;
    const QModelIndex row = single_selected_row();
    if (mode() == PGM_PASSIVE_SERIAL || !row.isValid() || m_model->get_level(row) != 0)
        return false;
    const PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    // An element that carries a partial reconfiguration or key file takes no flash child.
    if (!element || pgmwq_examine_checked(element) || pgmwq_has_prpof(element) || pgmwq_has_fuse(element))
        return false;
    const bool qspi_or_nand = element->has_qpfl_child || element->has_npfl_child;
    if (element->has_pfl_child && element->is_multiple_flash())
    {
        // Flash is already attached here, so a count of 0 is as much an internal error as 17. With
        // 15 there is room for one more; with 16 the element is full.
        const unsigned n = element->get_number_of_flash_device();
        if (n == 0 || n > k_most_flashes)
            PGMWQ_INTERNAL_ERROR("n_cfi > 0 && n_cfi < 17", k_source);
        return !qspi_or_nand && n < k_most_flashes;
    }
    if (element->has_pfl_child)
        return !qspi_or_nand;
    // No parallel flash is attached from here on. A serial flash child, or a file of this type,
    // rules out adding another.
    if (element->has_sfl_child || pgmwq_file_type(element->get_filename()) == k_jic)
        return false;
    if (!element->get_device())
    {
        PGMWQ_INTERNAL_ERROR("no device", k_source);
        return false;
    }
    // With no flash attached yet, the device itself decides whether it can have one.
    return device_support_child_device(element->get_device());
}

bool PGMWQ_DEVICE_TREE::can_change_flash_device() const
{
    const QModelIndex row = single_selected_row();
    if (!row.isValid() || m_model->get_level(row) < 1)
        return false;
    const PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element || pgmwq_examine_checked(element))
        return false;
    // Outside serial flash, only a CFI child of a pfl element may be exchanged, and its number
    // must lie within the flash children before its name is read.
    if (!element->has_sfl_child && !element->sfl_loaded)
    {
        const unsigned child = m_model->get_child_user_data(row);
        if (!element->has_pfl_child || child >= element->get_n_children(PGM_POF_BLOCK_FLASH) ||
            !is_cfi_device(element->get_child_user_display_name(child)))
            return false;
    }
    // Checked last and for both kinds, so a JIC element is refused even when its serial flash
    // flags are set.
    return !pgmwq_is_jic(element);
}

bool PGMWQ_DEVICE_TREE::can_show_flash_properties() const
{
    const QModelIndex row = single_selected_row();
    if (!row.isValid() || m_model->get_level(row) < 1)
        return false;
    const PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    return element && !pgmwq_examine_checked(element) && element->ufp_element;
}

// The common gate of the three serial flash queries below. The selection must be a row under a
// device, yet the element returned is that device row's, since get_element climbs to the top. A
// JIC file qualifies without either sfl flag.
const PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE::selected_serial_flash_element() const
{
    const QModelIndex row = single_selected_row();
    if (!row.isValid() || m_model->get_level(row) < 1)
        return nullptr;
    const PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element || !(element->has_sfl_child || element->sfl_loaded || pgmwq_is_jic(element)))
        return nullptr;
    return element;
}

std::string PGMWQ_DEVICE_TREE::get_flash_device_name() const
{
    const PGM_CHAIN_ELEMENT* element = selected_serial_flash_element();
    // An element without data (nothing read yet) names no flash.
    const PGMIO_BITFIELD* data = element ? element->get_bitfield() : nullptr;
    return data ? data->get_flash_device_name() : std::string();
}

DEV_FAMILY_ENUM PGMWQ_DEVICE_TREE::get_flash_parent_family() const
{
    const PGM_CHAIN_ELEMENT* element = selected_serial_flash_element();
    const PGM_DEVICE* device = element ? element->get_device() : nullptr;
    // The generic family stands for no answer: no serial flash row selected, or an element without
    // a device.
    return device ? device->get_user_family_type() : DEV_FAMILY_GENERIC;
}

bool PGMWQ_DEVICE_TREE::can_change_flash_prog_flow() const
{
    if (!selected_serial_flash_element())
        return false;
    const std::string name = get_flash_device_name();
    const GFPDB_QSPI_MGR database;
    // The empty name is ruled out before the database is asked. The test on the name is the same
    // as in secondary_device: known and not legacy.
    return !name.empty() && database.device_exist_in_db(name, true) && !database.device_is_legacy(name, true);
}
