// The checks of the converter window's input-file tree after every change
// (boot pages in the active serial modes, pages and device in internal
// configuration), the rules that keep the boot page and UFM source valid,
// and the button rules of the selected row and of the two data buttons.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfcore_family_traits.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace {

// Every row in display order (three levels), with its walk position.
void walk_tree(const QStandardItemModel* model, const std::function<void(QStandardItem*)>& visit)
{
    // Held in a std::function because the lambda must name itself to recurse. A parent is visited
    // before its children, which lets a caller carry state from a page row down to the file rows
    // under it.
    std::function<void(QStandardItem*)> walk = [&](QStandardItem* cell) {
        visit(cell);
        for (int child = 0; child < cell->rowCount(); ++child)
            walk(cell->child(child));
    };
    for (int row = 0; row < model->rowCount(); ++row)
        walk(model->item(row));
}

// Callers dereference the result without testing it, so this lookup is for rows whose device name
// has to be in the index. Use family_of_name where an empty or unknown name is acceptable.
const PGM_DEVICE* device_of(const CPFQ_FRAME_WND::TREE_ITEM* item)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(item->file_device_name);
    if (!device)
        CPFQ_INTERNAL_ERROR("device != NULL");
    return device;
}

// An empty or unknown name yields DEV_FAMILY_INVALID instead of an internal error.
DEV_FAMILY_ENUM family_of_name(const std::string& name)
{
    const PGM_DEVICE* device = name.empty() ? nullptr : PGM_DEVICE_INDEX::lookup_device(name);
    return device ? device->get_user_family_type() : DEV_FAMILY_INVALID;
}

}  // namespace

// ------------------------------------------------------------ after a change

void CPFQ_FRAME_WND::file_tree_changes()
{
    // These five fields are derived from the tree and rebuilt from nothing on each call.
    // m_boot_page_name is left out because it holds a choice; it is checked against the new page
    // list once the walk is done. In a scheme handled by neither branch the five stay cleared.
    m_boot_pages.clear();
    m_dual_image = false;
    m_require_cmf = false;
    m_int_conf_device_name.clear();
    m_int_conf_device_enum = DEV_DEVICE_INVALID;
    const PGMIO_CONFIG_SCHEME scheme = current_scheme();
    if (scheme == PGMIO_AS || scheme == PGMIO_AS_X4)
    {
        QString page_text;
        // Files met so far in the current page: -1 outside a page, 0 straight after a page row,
        // then one more per file. A file row that finds -1 has no page above it.
        int sof_index = -1;
        int position = 0;
        int boot_position = -1;
        walk_tree(m_file_tree_model, [&](QStandardItem* cell) {
            const TREE_ITEM* item = get_tree_item_from_standard_item(cell);
            const int type = item ? item->tree_item_type : NO_TT;
            if (type == SOF_DATA_TT)
            {
                // The page's text is only held here. It joins m_boot_pages when the first file
                // turns out to need it, so a page without files adds nothing.
                page_text = item->generate_prop_string(false);
                sof_index = 0;
            }
            else if (type == SOF_FILE_TT)
            {
                if (sof_index < 0)
                    CPFQ_INTERNAL_ERROR("sof_file_index >= 0");
                // The first file alone decides for its page; later files in the same page just
                // raise the count. A first file with a boot_count of 2 lists the page, one with 1
                // does not.
                if (sof_index == 0)
                {
                    const CPFCORE_FAMILY_TRAITS traits =
                        CPFCORE_FAMILY_TRAITS_TABLE::get(device_of(item)->get_user_family_type());
                    if (traits.requires_cmf)
                        m_require_cmf = true;
                    if (traits.boot_count >= 2)
                        m_boot_pages << page_text;
                    // The scheme check refuses the file that would mix them.
                    if (m_require_cmf && !m_boot_pages.isEmpty())
                        CPFQ_INTERNAL_ERROR("!(m_require_cmf && m_boot_pages.size() > 0)");
                }
                ++sof_index;
            }
            else if (type == BOOT_INFO_TT || type == CMF_BOOT_INFO_TT)
            {
                // The tree may hold one boot row at most, of either type.
                if (boot_position != -1)
                    CPFQ_INTERNAL_ERROR("detected_boot_tt_index == -1");
                boot_position = position;
                sof_index = -1;
            }
            else
                sof_index = -1;
            // Rows of every level count, so position 0 can only be the first top-level row.
            ++position;
        });
        // Brings the boot row into line with the pages, after the walk so that the model does not
        // change under it. Adding a first page with a boot_count of 2 gives one boot page and
        // boot_position -1, so a BOOT_INFO_TT row is added. Removing that page leaves no boot page
        // and boot_position 0, so the row goes again.
        if (m_require_cmf && boot_position == -1)
            add_input_file_tree_item(0, 0, CMF_BOOT_INFO_TT, false, 0);
        else if (!m_require_cmf && !m_boot_pages.isEmpty() && boot_position == -1)
            add_input_file_tree_item(0, 0, BOOT_INFO_TT, false, 0);
        else if (!m_require_cmf && m_boot_pages.isEmpty() && boot_position != -1)
        {
            // The removal below takes top-level row 0 blindly, so the boot row must be exactly
            // there or a page would be deleted in its place.
            if (boot_position != 0)
                CPFQ_INTERNAL_ERROR("detected_boot_tt_index == 0");
            m_file_tree_model->removeRow(0);
        }
        double_check_boot_page_name();
        m_options_button->setEnabled(true);
    }
    else if (scheme == PGMIO_INTERNAL)
    {
        int sof_index = -1;
        // Two pages fit when the last file walked is dual compressed, otherwise one. With one page
        // present, 1 < 2 keeps the button on in the dual case, while the other case turns it off.
        // It runs after each top-level row and the last result stands; an empty tree leaves the
        // button as it was.
        const auto after_top_row = [this] {
            m_add_sof_data_button->setEnabled(m_dual_image ? m_boot_pages.size() < 2 : m_boot_pages.isEmpty());
        };
        for (int row = 0; row < m_file_tree_model->rowCount(); ++row)
        {
            std::function<void(QStandardItem*)> walk = [&](QStandardItem* cell) {
                const TREE_ITEM* item = get_tree_item_from_standard_item(cell);
                const int type = item ? item->tree_item_type : NO_TT;
                if (type == SOF_DATA_TT)
                {
                    m_boot_pages << item->generate_prop_string(false);
                    sof_index = 0;
                }
                else if (type == SOF_FILE_TT)
                {
                    // A page takes exactly one file here: the index is 0 only straight after a
                    // page row and becomes 1 below, so a second file in the page fails this check.
                    if (sof_index != 0)
                        CPFQ_INTERNAL_ERROR("sof_file_index == 0");
                    m_dual_image = item->prog_mode == PGMIO_DUAL_COMPRESSED;
                    m_int_conf_device_name = item->file_device_name;
                    const PGM_DEVICE* device = device_of(item);
                    // The first file fixes the die type and each later one must match it. The
                    // device name and the dual flag are overwritten instead, so they end up as
                    // those of the last file.
                    if (m_int_conf_device_enum == DEV_DEVICE_INVALID)
                    {
                        m_int_conf_device_enum = device->get_die_type();
                        if (m_int_conf_device_enum == DEV_DEVICE_INVALID)
                            CPFQ_INTERNAL_ERROR("m_int_conf_device_enum != DEV_DEVICE_INVALID");
                    }
                    else if (m_int_conf_device_enum != device->get_die_type())
                        CPFQ_INTERNAL_ERROR("m_int_conf_device_enum == device->get_die_type()");
                    sof_index = 1;
                }
                else
                    CPFQ_INTERNAL_ERROR("CPFQ - Invalid Convert Programming File Tree");
                for (int child = 0; child < cell->rowCount(); ++child)
                    walk(cell->child(child));
            };
            walk(m_file_tree_model->item(row));
            after_top_row();
        }
        // The UFM check treats an empty page list as an internal error, so that case is handled
        // here.
        if (!m_boot_pages.isEmpty())
            double_check_ufm_page_name();
        else
            m_boot_page_name.clear();
    }
}

void CPFQ_FRAME_WND::double_check_boot_page_name()
{
    // Afterwards the name is either empty or one of the listed pages. With pages A, B and C, a
    // choice of B is kept; once B is removed, the choice falls to the last page, C.
    if (m_boot_pages.isEmpty())
        m_boot_page_name.clear();
    else if (!m_boot_pages.contains(m_boot_page_name))
        m_boot_page_name = m_boot_pages.back();
}

void CPFQ_FRAME_WND::double_check_ufm_page_name()
{
    if (m_boot_pages.isEmpty())
        CPFQ_INTERNAL_ERROR("m_boot_pages.size() > 0");
    const QString keyword = QString::fromStdString(CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD);
    // The name must be longer than the keyword, since the keyword alone names no file. A memory
    // file is kept without looking at the pages. Any other name that is not a listed page is
    // cleared, not replaced by another page as in the boot page check.
    const bool memory_file = m_boot_page_name.size() > keyword.size() && m_boot_page_name.startsWith(keyword);
    if (!memory_file && !m_boot_pages.contains(m_boot_page_name))
        m_boot_page_name.clear();
}

// ------------------------------------------------------------ data buttons

void CPFQ_FRAME_WND::enable_data_buttons(bool sof_page, bool hex_data)
{
    // Stored before m_cvp_value is applied, so the field tells whether hex data is allowed apart
    // from that setting.
    m_hex_data_allowed = hex_data;
    m_add_hex_data_button->setEnabled(hex_data && !m_cvp_value);
    m_add_sof_data_button->setEnabled(sof_page && !m_cvp_value);
}

bool CPFQ_FRAME_WND::add_sof_data_button_is_enable()
{
    if (current_mode() == INT_CONF_MODE)
    {
        // The mode box may be set while the device box still shows an entry
        // the index lacks (a NAND flash, "NONE"): such a device takes the
        // usual two pages.
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(m_selected_device_name.toLocal8Bit().toStdString());
        // With a limit of 1 the first page is accepted and a second refused; with 2, the third is
        // refused.
        const int limit = CPFCORE_FAMILY_TRAITS_TABLE::has_single_image_trait(device) ? 1 : 2;
        return m_n_sof_pages < limit && !m_cvp_value;
    }
    // More than a query: without pages the CvP setting is dropped and its box disabled. This has
    // to precede the return, which reads m_cvp_value, or a leftover setting would block the first
    // page. Internal configuration returns earlier and leaves the setting alone.
    if (m_n_sof_pages == 0)
    {
        m_cvp_value = false;
        m_cvp_check->setChecked(false);
        m_cvp_check->setEnabled(false);
    }
    return m_n_sof_pages < 8 && !m_cvp_value;
}

void CPFQ_FRAME_WND::disable_action_buttons()
{
    for (QPushButton* button : {m_add_file_button, m_remove_button, m_up_button, m_down_button, m_properties_button})
        button->setEnabled(false);
}

// ------------------------------------------------------------ selection rules

void CPFQ_FRAME_WND::on_selchange_file_tree()
{
    const QModelIndex index = check_index(m_file_tree->currentIndex());
    TREE_ITEM* item = get_file_tree_item(index);
    // Done before the rules are asked, because show_buttons returns early for an unknown row type
    // and the buttons must then stay off.
    disable_action_buttons();
    CPFQ_ROW_FACTS facts = selected_row_facts(index, item);
    // A file row's record is brought up to date before its options count.
    PGM_CHAIN_ELEMENT element(item->file_device_name.empty() ? nullptr
                                                             : PGM_DEVICE_INDEX::lookup_device(item->file_device_name));
    if (item->tree_item_type == PMSF_FILE_TT)
        update_item_pr(&element, item, false);
    else if (item->tree_item_type == SOF_FILE_TT)
    {
        update_item(&element, item, false, false, false, false);
        // Depends on fields of the record that update_item has just been given to refresh, so it
        // is set here and not in selected_row_facts. Compression counts only if both device and
        // mode have it, while either of the other two conditions is enough alone.
        facts.has_options = (item->device_compression && item->mode_compression) || item->aes_supported ||
                            item->allow_cvp_mode == CVP_ALL_CONDITIONS;
    }
    show_buttons(cpfq_button_rules(facts));
}

CPFQ_ROW_FACTS CPFQ_FRAME_WND::selected_row_facts(const QModelIndex& index, const TREE_ITEM* item)
{
    QStandardItem* cell = m_file_tree_model->itemFromIndex(index);
    // Also takes the device box's text as the selected device.
    const DEV_FAMILY_ENUM device_family = get_selected_device_family_enum();
    CPFQ_ROW_FACTS facts;
    facts.type = item->tree_item_type;
    facts.file_type = m_pft_combo->currentIndex();
    facts.mode = current_mode();
    facts.position = get_tree_abs_position(index);
    facts.n_children = cell->rowCount();
    facts.merging = m_is_merge_msf_pft || m_is_merge_pmsf_pft;
    if (facts.type == SOF_DATA_TT)
    {
        for (int child = 0; child < cell->rowCount(); ++child)
        {
            const TREE_ITEM* record = get_tree_item_from_standard_item(cell->child(child));
            if (!record)
                continue;
            // The first child alone speaks for the page here, whereas a single child anywhere in
            // the page is enough for the passive serial fact below.
            if (child == 0)
                facts.first_child_cvp = record->is_cvp_mode;
            const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(record->file_device_name);
            if (device && cpfcore_without_passive_serial(*device))
                facts.child_without_passive_serial = true;
        }
        facts.only_page_0 = item->generate_prop_string(true) == "Page_0";
        // Judged by the family chosen in the device box, not by the files in the page.
        facts.device_editable_pages = pgm_family_has(device_family, PGM_FAMILY_FEATURE::EDITABLE_PAGES);
    }
    else if (facts.type == SOF_FILE_TT)
    {
        facts.cvp = item->is_cvp_mode;
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(item->file_device_name);
        facts.without_passive_serial = device && cpfcore_without_passive_serial(*device);
        // The left operand also covers a failed lookup, so the device is dereferenced only when it
        // was found.
        facts.passive_serial_chain_allowed =
            facts.without_passive_serial && cpfcore_as_chain_rule(*device, false) == CPFCORE_SCHEME_TAKEN;
        facts.requires_cmf = CPFCORE_FAMILY_TRAITS_TABLE::get(family_of_name(item->file_device_name)).requires_cmf;
        facts.no_file_options = m_is_pmsf_pft || m_pft_index == HIOF_PFT;
        const TREE_ITEM* parent = get_tree_item_from_index(index.parent());
        facts.under_master = parent && parent->tree_item_type == CONFIGURATION_MASTER_TT;
        // Neighbours are taken in display order, not among siblings. For the first file of a page,
        // the row above is the page itself, so above_is_file is false.
        const TREE_ITEM* above = get_tree_item_from_index(m_file_tree->indexAbove(index));
        facts.above_is_file = above && above->tree_item_type == SOF_FILE_TT;
        // The last row has nothing below it: with 5 rows and position 4, 5 < 5 fails and the
        // lookup is skipped.
        if (facts.position + 1 < m_file_tree_model->get_total_count())
        {
            const TREE_ITEM* below = get_tree_item_from_index(m_file_tree->indexBelow(index));
            facts.below_is_file = below && below->tree_item_type == SOF_FILE_TT;
        }
    }
    return facts;
}

void CPFQ_FRAME_WND::show_buttons(const CPFQ_BUTTONS& buttons)
{
    if (!buttons.known)
    {
        cpfq_msg_debug("No file tree update for this tree item type");
        return;
    }
    m_add_file_button->setEnabled(buttons.add_file);
    m_remove_button->setEnabled(buttons.remove);
    m_up_button->setEnabled(buttons.up);
    m_down_button->setEnabled(buttons.down);
    m_properties_button->setEnabled(buttons.properties);
    // The rules can only switch this button off. Switching it on is left to the page count checks
    // and enable_data_buttons.
    if (buttons.add_sof_data_off)
        m_add_sof_data_button->setEnabled(false);
    // Any other value of add_text leaves the caption from the previous selection.
    if (buttons.add_text == CPFQ_BUTTONS::ADD_FILE_TEXT)
        m_add_file_button->setText(QString::fromStdString(CPFQ_ADD_FILE_STR));
    else if (buttons.add_text == CPFQ_BUTTONS::ADD_DEVICE_TEXT)
        m_add_file_button->setText(QString::fromStdString(CPFQ_ADD_DEVICE_STR));
}
