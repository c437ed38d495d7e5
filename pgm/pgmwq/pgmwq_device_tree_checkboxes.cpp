// The eight operation boxes of a device tree row: which are enabled, which
// ticked, and what a click changes.
#include "pgmwq_device_tree.h"

#include "appframe.h"
#include "pgm_device.h"
#include "pgm_jtag_bsr.h"
#include "pgmwq.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_flash_children.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"

#include <QAbstractButton>

#include <memory>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";
// Covers the eight operation bits. Masking with its complement switches off every box of a row
// while keeping higher bits.
constexpr unsigned k_eight_operations = 0xFF;
constexpr FIO_EXTENSION_TYPE k_jam = 86;
constexpr FIO_EXTENSION_TYPE k_jbc = 87;
constexpr FIO_EXTENSION_TYPE k_jic = 108;
constexpr FIO_EXTENSION_TYPE k_zek = 242;
// Devices whose rows never offer Erase.
constexpr unsigned k_no_erase_devices[] = {295, 296};

bool is_stapl(FIO_EXTENSION_TYPE type)
{
    return type == k_jam || type == k_jbc;
}

// Gives an empty string when the child number is past the element's flash children, so callers
// treat an unknown child like one without a file.
std::string child_file(const PGM_CHAIN_ELEMENT* element, unsigned child)
{
    std::string file;
    if (child < element->get_n_children(PGM_POF_BLOCK_FLASH))
        element->get_child_filename(child, file);
    return file;
}

// A null device gives false, which leaves Erase to the other rules.
bool no_erase_device(const PGM_DEVICE* device)
{
    for (unsigned id : k_no_erase_devices)
        if (device && unsigned(device->get_die_type()) == id)
            return true;
    return false;
}

}  // namespace

// The mask a row's boxes show, the operations it may offer, and where the
// mask is kept.
struct PGMWQ_DEVICE_TREE::ROW_MASKS
{
    // Tells which of the element's masks a row stands for. One element can hold a device mask, a
    // PR mask, a key mask and one mask per flash child.
    enum KIND
    {
        DEVICE,
        PR_FILE,
        KEY_FILE,
        CHILD,
    };
    KIND kind = DEVICE;
    // Stays 0 for a device row, which has no child number.
    unsigned child = 0;
    uint32_t mask = 0;
    // The operations the row could offer at all; enabled_set narrows them by what is ticked now.
    unsigned legal = 0;
};

// Finds a row's mask and legal operations. Below the device level a PR file is tested before a key
// file, and flash children come last. store_row_mask must test in the same order, or a mask would
// be read from one place and written to another.
PGMWQ_DEVICE_TREE::ROW_MASKS PGMWQ_DEVICE_TREE::row_masks(const QModelIndex& index, PGM_CHAIN_ELEMENT* element) const
{
    ROW_MASKS row;
    if (m_model->get_level(index) == 0)
    {
        row.mask = element->get_operation_mask();
        row.legal = get_legal_mask(element);
        return row;
    }
    row.child = m_model->get_child_user_data(index);
    if (pgmwq_has_prpof(element))
    {
        row.kind = ROW_MASKS::PR_FILE;
        row.mask = element->get_pr_operation_mask();
        // A PR file can only be programmed, so its other seven boxes stay disabled.
        row.legal = PGM_OP_PROGRAM;
    }
    else if (pgmwq_has_fuse(element))
    {
        constexpr unsigned k_key_operations = PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK | PGM_OP_EXAMINE;
        row.kind = ROW_MASKS::KEY_FILE;
        row.mask = element->get_key_operation_mask();
        // An encryption key file gets Program, Blank Check and Examine; other key files get Verify
        // as well.
        row.legal = pgmwq_file_type(element->get_key_filename()) == k_zek ? k_key_operations
                                                                           : k_key_operations | PGM_OP_VERIFY;
    }
    else
    {
        row.kind = ROW_MASKS::CHILD;
        row.mask = pgmwq_child_mask(element, row.child);
        row.legal = get_child_legal_mask(element, row.child);
    }
    return row;
}

void PGMWQ_DEVICE_TREE::store_row_mask(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, uint32_t mask)
{
    const ROW_MASKS::KIND kind = m_model->get_level(index) == 0 ? ROW_MASKS::DEVICE
                                 : pgmwq_has_prpof(element)      ? ROW_MASKS::PR_FILE
                                 : pgmwq_has_fuse(element)       ? ROW_MASKS::KEY_FILE
                                                                 : ROW_MASKS::CHILD;
    switch (kind)
    {
    case ROW_MASKS::DEVICE:
        element->set_operation_mask(mask);
        break;
    case ROW_MASKS::PR_FILE:
        element->set_pr_operation_mask(mask);
        break;
    case ROW_MASKS::KEY_FILE:
        element->set_key_operation_mask(mask);
        break;
    case ROW_MASKS::CHILD:
    {
        const unsigned child = m_model->get_child_user_data(index);
        // A child number past the flash children is ignored, so the write is dropped rather than
        // sent to a child that does not exist.
        if (child < element->get_n_children(PGM_POF_BLOCK_FLASH))
            element->set_child_operation_mask(mask, child);
        break;
    }
    }
}

// Can only remove the clamp bit, never add it. The bit survives when the boundary-scan data uses
// clamping or an IPS file is named; for other elements the box is disabled.
unsigned PGMWQ_DEVICE_TREE::isp_rule(PGM_CHAIN_ELEMENT* element, unsigned enabled) const
{
    const PGM_JTAG_BSR* bsr = element->get_jtag_bsr();
    const bool clamp = (bsr && bsr->use_isp_clamp()) || !element->get_ips_filename().empty();
    return clamp ? enabled : enabled & ~PGM_OP_ISP_CLAMP;
}

// Picks the boxes to enable, with the strongest restriction first: an ambiguous device, then an
// examine under way, then a ticked checksum read, then the row's own rules. The first case that
// fits decides alone.
unsigned PGMWQ_DEVICE_TREE::enabled_set(const QModelIndex& index, PGM_CHAIN_ELEMENT* element,
                                        const ROW_MASKS& row) const
{
    const std::string& name = element->get_device_name();
    // A name that covers several devices, or one containing '!', turns all eight boxes off.
    if (is_device_name_multiple(name) || name.find('!') != std::string::npos)
        return row.legal & ~k_eight_operations;
    // While the chain examines, Examine stays enabled only on rows where it is already ticked, so
    // it can be unticked there but not started elsewhere. Verify, Blank Check, Erase, Security and
    // the checksum read are all off.
    if (m_examine)
    {
        unsigned legal = row.legal;
        // Program survives only on a device row that examines a key file, or whose first flash
        // child is examined through a JIC or serial flash loader.
        const bool keeps_program =
            row.kind == ROW_MASKS::DEVICE &&
            ((element->get_key_operation_mask() & PGM_OP_EXAMINE) != 0 ||
             ((pgmwq_child_mask(element, 0) & PGM_OP_EXAMINE) != 0 &&
              (pgmwq_is_jic(element) || (pgmwq_has_fl_child_without_ip(element) && element->has_sfl_child))));
        if (!keeps_program)
            legal &= ~PGM_OP_PROGRAM;
        const unsigned examine = legal & row.mask & PGM_OP_EXAMINE;
        return isp_rule(element, (legal & (PGM_OP_PROGRAM | PGM_OP_ISP_CLAMP)) | examine);
    }
    // A ticked checksum read excludes the operations that change the device, and Examine too.
    if ((row.mask & PGM_OP_READ_CHECKSUM) != 0)
    {
        const unsigned enabled = row.legal & ~(PGMWQ_CHANGING_OPERATIONS | PGM_OP_EXAMINE);
        return (enabled & PGM_OP_ISP_CLAMP) != 0 ? isp_rule(element, enabled) : enabled;
    }
    // Attached files skip the rules below, which deal with programming files, flashes and sectors.
    if (row.kind == ROW_MASKS::PR_FILE || row.kind == ROW_MASKS::KEY_FILE)
        return row.legal;
    return regular_enabled_set(index, element, row);
}

// Works out the boxes of an ordinary device, flash or sector row. First the legal set is trimmed
// for the device and row type, then the presence of a file decides Program and Verify, and last
// the current ticks remove operations that conflict with them.
unsigned PGMWQ_DEVICE_TREE::regular_enabled_set(const QModelIndex& index, PGM_CHAIN_ELEMENT* element,
                                                const ROW_MASKS& row) const
{
    const bool device_row = row.kind == ROW_MASKS::DEVICE;
    const uint32_t M = row.mask;
    const std::string& P = element->get_filename();
    const FIO_EXTENSION_TYPE file_type = pgmwq_file_type(P);
    // False only for a child row of an element with a serial flash loader whose own file is a JIC.
    // Such a row follows the rules for rows with a file even though the element names none.
    const bool J = device_row || !element->has_sfl_child || pgmwq_file_type(child_file(element, row.child)) != k_jic;
    const QString text = m_model->get_display_data(index, 0);
    const bool sector_row = !device_row && (text.compare(PGMWQ_UFM_STR, Qt::CaseInsensitive) == 0 ||
                                            text.compare(PGMWQ_CFM_STR, Qt::CaseInsensitive) == 0);
    unsigned L = row.legal;
    if (no_erase_device(element->get_device()))
        L &= ~PGM_OP_ERASE;
    // The UFM and CFM sector rows are recognised by their displayed text, so that text must keep
    // matching these constants apart from case.
    if (sector_row)
        L &= ~PGM_OP_SECURITY;
    // True when Blank Check is the only one set among the three lowest mask bits; higher bits do
    // not matter.
    const bool only_blank_check = (M & 7) == PGM_OP_BLANK_CHECK;
    unsigned R = 0;
    if (P.empty() && J)
    {
        // A device row without a file keeps Program and Verify if a flash below it has a changing
        // operation ticked and a helper file exists, since the helper image is what the device
        // then gets.
        const bool X = !(device_row && pgmwq_has_fl_child_without_ip(element) && pgmwq_helper_file_exist(element) &&
                         pgmwq_child_checkbox_checked(element, PGMWQ_CHANGING_OPERATIONS));
        // With several flashes, the file is looked up at the number of pages that come before the
        // row's flash: if three pages precede it, child 3 is asked. Otherwise child 0 is asked.
        const unsigned page = element->is_multiple_flash()
                                  ? element->get_n_page_before_flash_index(element->get_actual_flash_page_index(row.child))
                                  : 0;
        const bool has_file = !device_row && !child_file(element, page).empty();
        if (!has_file && X)
            L &= ~(PGM_OP_PROGRAM | PGM_OP_VERIFY);
        // With no file there is no reference for a checksum read, so that box goes off.
        R = L & ~PGM_OP_READ_CHECKSUM;
    }
    else
    {
        // With Program legal, a ticked Erase removes both Program and Verify. A JIC device row
        // whose flash has nothing ticked loses Program. Blank Check on its own removes Verify, and
        // otherwise the set stays whole.
        if ((L & PGM_OP_PROGRAM) == 0)
            R = (M & PGM_OP_ERASE) != 0 || only_blank_check ? L & ~PGM_OP_VERIFY : L;
        else if ((M & PGM_OP_ERASE) != 0)
            R = L & ~(PGM_OP_PROGRAM | PGM_OP_VERIFY);
        else if (device_row && pgmwq_is_jic(element) && pgmwq_child_mask(element, 0) == 0)
            R = only_blank_check ? L & ~(PGM_OP_PROGRAM | PGM_OP_VERIFY) : L & ~PGM_OP_PROGRAM;
        else
            R = only_blank_check ? L & ~PGM_OP_VERIFY : L;
        const PGMIO_BITFIELD* data = element->get_bitfield();
        // Reading a checksum needs programming data that supports read-back, and it cannot be
        // combined with an operation that changes the device.
        if ((M & PGMWQ_CHANGING_OPERATIONS) != 0 || (data && !data->has_read_back()))
            R &= ~PGM_OP_READ_CHECKSUM;
    }
    const bool program = (M & PGM_OP_PROGRAM) != 0;
    // Verify or Security without Program rules out Blank Check. Unticking Program can therefore
    // disable a ticked Blank Check box, a case apply_click_rules handles.
    if ((!program && (M & (PGM_OP_VERIFY | PGM_OP_SECURITY)) != 0) || element->ufp_element)
        R &= ~PGM_OP_BLANK_CHECK;
    if ((M & PGM_OP_ERASE) != 0 || (M & 21) == PGM_OP_BLANK_CHECK)
        R &= ~PGM_OP_SECURITY;
    // For a Jam or JBC file, Security makes sense only together with Program.
    if (!program && is_stapl(file_type))
        R &= ~PGM_OP_SECURITY;
    // The counterpart of the Erase rule above: Program, Verify or Security ticked turns Erase off,
    // so the user must untick one side before choosing the other.
    if ((M & (PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_SECURITY)) != 0)
        R &= ~PGM_OP_ERASE;
    if (is_stapl(file_type) || (M & PGMWQ_CHANGING_OPERATIONS) != 0)
        R &= ~PGM_OP_EXAMINE;
    return isp_rule(element, R);
}

// Sets a row's eight boxes from its masks. A disabled box also loses its tick, so no operation
// stays selected that the user can neither see nor untick.
void PGMWQ_DEVICE_TREE::update_checkbox_columns(const QModelIndex& index)
{
    if (!is_row_of_model(index))
        PGMWQ_INTERNAL_ERROR("invalid row", k_source);
    PGM_CHAIN_ELEMENT* element = m_model->get_element(index);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    const ROW_MASKS row = row_masks(index, element);
    const unsigned enabled = enabled_set(index, element, row);
    uint32_t mask = row.mask;
    for (int column = FIRST_CHECKBOX_COLUMN; column <= LAST_CHECKBOX_COLUMN; ++column)
    {
        const unsigned bit = column_to_mask(column);
        if ((enabled & bit) != 0)
            set_checkbox(index, column, (mask & bit) != 0 ? ENABLED_CHECKED : ENABLED_UNCHECKED);
        else
        {
            set_checkbox(index, column, DISABLED);
            mask &= ~bit;
        }
    }
    // Written back only when a tick was dropped. The enabled set came from the mask before that,
    // so a dropped tick can free or block other boxes at the next refresh.
    if (mask != row.mask)
        store_row_mask(index, element, mask);
}

// Flips the bit by exclusive or and returns the new mask: with bit 4, mask 5 becomes 1 and a
// second click makes it 5 again. The stored mask decides, not the state of the widget.
uint32_t PGMWQ_DEVICE_TREE::toggle_row_bit(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, unsigned bit)
{
    const uint32_t mask = row_masks(index, element).mask ^ bit;
    store_row_mask(index, element, mask);
    return mask;
}

// Handles a click in order: flip the row's own bit, tick the device's Program if a loader is
// needed, spread the click to related rows, refresh, then notify the window. The signal's argument
// is not used.
void PGMWQ_DEVICE_TREE::on_click_checkbox(bool)
{
    auto* box = qobject_cast<QWidget*>(sender());
    zui_run_guarded([this, box] {
        const QModelIndex cell = cell_of_checkbox(box);
        if (!cell.isValid())
            PGMWQ_INTERNAL_ERROR("Click on invalid Index's CheckBox", k_source);
        const int column = cell.column();
        if (column < FIRST_CHECKBOX_COLUMN || column > LAST_CHECKBOX_COLUMN)
            PGMWQ_INTERNAL_ERROR("Invalid clicking Index's CheckBox's Column", k_source);
        const QModelIndex row = cell.sibling(cell.row(), 0);
        const unsigned bit = column_to_mask(column);
        PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
        if (!element)
            PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
        const uint32_t mask = toggle_row_bit(row, element, bit);
        const bool set = (mask & bit) != 0;
        // Ticking an operation on a flash row also ticks Program on its device when the flash is
        // reached through a helper image, since the device must be loaded with it first. Unticking
        // does not undo this.
        const bool loader = pgmwq_has_fl_child_without_ip(element) || pgmwq_is_jic(element);
        if (m_model->get_level(row) > 0 && set && loader && pgmwq_helper_file_exist(element) &&
            (pgmwq_is_jic(element) || element->get_filename().empty()))
            element->set_operation_mask(element->get_operation_mask() | PGM_OP_PROGRAM);
        apply_click_rules(row, element, column, mask);
        // A refresh can drop ticks that other boxes depend on, so the second pass works from the
        // masks left by the first.
        update_all_rows();
        update_all_rows();
        emit emit_update_frame_wnd();
        emit emit_update_device_chain_mask();
        emit emit_device_tree_emit_modified();
    });
}

// Spreads a click from one row to the related ones. It runs after the bit has been flipped, and
// mask is the row's new mask, so set tells whether the box was just ticked.
void PGMWQ_DEVICE_TREE::apply_click_rules(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, int column,
                                          uint32_t mask)
{
    const unsigned bit = column_to_mask(column);
    const bool set = (mask & bit) != 0;
    const bool device_row = m_model->get_level(index) == 0;
    const unsigned child = device_row ? 0 : m_model->get_child_user_data(index);
    const bool active_serial = mode() == PGM_ACTIVE_SERIAL;
    // A click on the device row spreads to its UFM and CFM sectors; a click on a child row spreads
    // to the pages of its flash.
    auto follow_sectors_or_pages = [&] {
        if (device_row)
            auto_check_ufm_cfm(element, bit, set, false);
        else
            auto_check_cfi_pages(element, child, bit, set);
    };
    switch (bit)
    {
    case PGM_OP_PROGRAM:
    {
        // One flash block child, with neither a JIC nor a separate flash, is treated as one unit
        // with its device, so Program is set on both together.
        const bool single_child = element->get_n_children(PGM_POF_BLOCK_FLASH) == 1 && !pgmwq_is_jic(element) &&
                                  !attached_flash_device(element);
        if (!element->ufp_element && (active_serial || single_child))
        {
            check_uncheck_all(set, PGM_OP_PROGRAM, element, 0, true);
            // Verify without Program disables Blank Check, so unticking Program clears Blank Check
            // throughout the element instead of leaving it ticked on some rows.
            if (!set && (mask & PGM_OP_VERIFY) != 0 && (mask & PGM_OP_BLANK_CHECK) != 0)
                check_uncheck_all(false, PGM_OP_BLANK_CHECK, element, 0, true);
        }
        else
            follow_sectors_or_pages();
        break;
    }
    case PGM_OP_VERIFY:
    case PGM_OP_BLANK_CHECK:
    case PGM_OP_ERASE:
        if (active_serial)
            check_uncheck_all(set, bit, element, 0, true);
        else
            follow_sectors_or_pages();
        break;
    case PGM_OP_EXAMINE:
        apply_examine_rule(index, element, set);
        break;
    case PGM_OP_SECURITY:
        apply_security_rule(index, element, set);
        break;
    case PGM_OP_ISP_CLAMP:
        // With a separate flash attached, the clamp applies to the clicked row alone.
        if (!attached_flash_device(element))
            check_uncheck_all(set, PGM_OP_ISP_CLAMP, element, 0, true);
        break;
    default:
        break;
    }
}

// Keeps m_examine in step with the Examine ticks, since enabled_set restricts all rows by that
// flag. In active serial mode the whole element follows the click.
void PGMWQ_DEVICE_TREE::apply_examine_rule(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, bool set)
{
    if (mode() == PGM_ACTIVE_SERIAL)
    {
        check_uncheck_all(set, PGM_OP_EXAMINE, element, 0, true);
        m_examine = set;
        return;
    }
    const int level = m_model->get_level(index);
    const unsigned child = level == 0 ? 0 : m_model->get_child_user_data(index);
    // The device row and children 0 and 1 take part in the sector rule; higher child numbers skip
    // it.
    if (level == 0 || child <= 1)
        auto_check_ufm_cfm(element, PGM_OP_EXAMINE, set, true);
    if (set)
    {
        if (level > 0 && element->has_pfl_child)
        {
            const bool flash_row = level == 1 && is_pfl_child_name(element->get_child_user_display_name(child));
            if (flash_row || level == 2)
            {
                // A click on a page is taken back to its flash row, so that Examine covers the
                // whole flash and not one page.
                const QModelIndex flash = level == 2 ? index.parent() : index;
                if (m_model->get_level(flash) != 1)
                    PGMWQ_INTERNAL_ERROR("get_level(parent_index) == 1", k_source);
                check_uncheck_all_cfi(true, PGM_OP_EXAMINE, element, m_model->get_child_user_data(flash));
            }
        }
        m_examine = true;
        return;
    }
    unsigned position = 0;
    // Examine is cleared from the parallel flash's position only when the clicked row is at or
    // after it: with the flash at 2, a click on child 3 clears it and a click on child 1 does not.
    if (level > 0 && element->has_pfl_child && get_cfi_position(element, &position, 0) && position <= child)
        check_uncheck_all(false, PGM_OP_EXAMINE, element, position, false);
    // Another element may still examine: the flag follows the whole chain,
    // so its rows keep excluding further operations.
    m_examine = pgmwq_examine_checked(m_model->get_device_chain());
}

// Unticking Security while the programming data itself has it set needs the user's consent.
// Without such data, or when ticking, no question is asked.
void PGMWQ_DEVICE_TREE::apply_security_rule(const QModelIndex& index, PGM_CHAIN_ELEMENT* element, bool set)
{
    bool secured = set;
    PGMIO_BITFIELD* data = element->get_bitfield();
    if (!set && data && data->get_security() != 0)
    {
        std::unique_ptr<MSG_YN> question(MSG_PGMWQ::YN::DISABLE_SECURITY_BIT());
        if (!question)
            PGMWQ_INTERNAL_ERROR("out of memory", k_source);
        if (question->ask(nullptr) == MSG_ANSWER_YES)
            data->set_security(0);
        else
        {
            // The click has already cleared the bit, so refusing puts the tick back and then
            // spreads it as set, keeping the element's rows in agreement with the data.
            store_row_mask(index, element, row_masks(index, element).mask | PGM_OP_SECURITY);
            secured = true;
        }
    }
    if (!attached_flash_device(element))
        check_uncheck_all(secured, PGM_OP_SECURITY, element, 0, true);
}
