/*
 * Builds and refreshes the rows, columns and check boxes of a tree view whose data lives in the
 * model and whose programming mode lives in the manager. A first fill takes the column flags from
 * the chain, adds the child rows and then refreshes; later refreshes cover one row or the whole
 * table. Boxes are widgets set into cells, with their state mirrored in cell roles, and their
 * clicks go to on_click_checkbox. Selection changes pass through selectionChanged, where m_busy
 * and m_row_rebuild hold back parts of the work.
 */
#include "pgmwq_device_tree.h"

#include "guisettings.h"
#include "pgmwq.h"
#include "pgmwq_device_tree_checkbox_delegate.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_flash_children.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "settings.h"

#include <QAbstractButton>
#include <QBrush>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";
// Holds the element's child number on a child row. The header's ENABLED_ROLE and CHECKED_ROLE are
// the next two values, so a new role here must not reuse them.
constexpr int k_child_number_role = Qt::UserRole;
constexpr int k_key_storage_setting = 86;
constexpr int k_enhanced_sfl_setting = 79;
constexpr const char* k_cell_property = "pgmwq_cell";


}  // namespace

PGMWQ_DEVICE_TREE::PGMWQ_DEVICE_TREE(PGMWQ_MANAGER* manager, PGMWQ_DEVICE_TREE_MODEL* model, QMenu* context_menu,
                                     QWidget* parent)
    : VFCQ_TREE_VIEW(parent, context_menu), m_manager(manager), m_model(model), m_context_menu(context_menu)
{
    if (!m_manager)
        PGMWQ_INTERNAL_ERROR("PGMWQ_MANAGER is not initiated", k_source);
    if (!m_model)
        PGMWQ_INTERNAL_ERROR("PGMWQ_DEVICE_TREE_MODEL is not initiated", k_source);
    read_options();
    // The model has to be set before set_header: the header takes its sections from the model, and
    // a width set for a section that does not exist yet is lost.
    setModel(m_model);
    set_header();
    m_delegate = new PGMWQ_DEVICE_TREE_CHECKBOX_DELEGATE;
    for (int column = FIRST_CHECKBOX_COLUMN; column <= LAST_CHECKBOX_COLUMN; ++column)
        setItemDelegateForColumn(column, m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemsExpandable(false);
    setDragEnabled(false);
    setRootIsDecorated(false);
    expandAll();
}

PGMWQ_DEVICE_TREE::~PGMWQ_DEVICE_TREE()
{
    // setItemDelegateForColumn does not take ownership, and the delegate was made without a
    // parent, so it is deleted here.
    delete m_delegate;
}

void PGMWQ_DEVICE_TREE::read_options()
{
    // The setting says "without usercode" while the member says "show", hence the negation: a flag
    // that reads false gives m_show_usercode true.
    m_show_usercode = !pgmwq_registry_flag(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, false);
    m_auto_check = pgmwq_registry_flag(CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR, true);
    m_volatile_key = pgmwq_registry_flag(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, true);
    // With the enable flag off the text stays empty, whatever the user's ini file holds.
    m_key_storage = pgmwq_registry_flag(CFGQ_PGMWQ_DEVICE_SECURITY_KEY_STORAGE_ENABLE_STR, true)
                        ? cfg_get_user_ini_value(k_key_storage_setting)
                        : std::string();
    m_enhanced_sfl = cfg_user_ini_is_on(k_enhanced_sfl_setting, false);
}

void PGMWQ_DEVICE_TREE::set_header()
{
    QHeaderView* view_header = header();
    view_header->setSectionsMovable(false);
    view_header->setSectionResizeMode(QHeaderView::Interactive);
    view_header->setSectionsClickable(true);
    view_header->setDefaultAlignment(Qt::AlignHCenter);
    view_header->setContextMenuPolicy(Qt::NoContextMenu);
    for (int column = 0; column < PGMWQ_COLUMN_COUNT; ++column)
        setColumnWidth(column, readable_width(column, PGMWQ_COLUMN_WIDTHS[column]));
}

// At least as wide as the column's title in the header's font: a title cut
// to "Blan" names no operation.
int PGMWQ_DEVICE_TREE::readable_width(int column, int width) const
{
    const QHeaderView* view_header = header();
    // The header margin counts on both sides. With a margin of 4, a title 84 wide needs 92, so a
    // wanted width of 70 becomes 92 while 100 stays 100.
    const int margins = 2 * view_header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view_header);
    const int title = view_header->fontMetrics().size(0, PGMWQ_COLUMN_NAMES[column]).width();
    return std::max(width, title + margins);
}

PGM_PROGRAMMING_MODE PGMWQ_DEVICE_TREE::mode() const
{
    return m_manager->m_mode;
}

bool PGMWQ_DEVICE_TREE::programming() const
{
    return m_manager->m_programming;
}

void PGMWQ_DEVICE_TREE::refresh_column_flags()
{
    // Sets flags only; the columns themselves change when update_columns next runs.
    const std::vector<PGM_CHAIN_ELEMENT*> chain = m_model->get_device_chain();
    m_show_ips_column = pgmwq_show_ips_file_column(chain, mode());
    m_show_ekp_column = pgmwq_show_ekp_file_column(chain, mode());
    m_show_read_column = pgmwq_show_read_column(chain);
    m_examine = pgmwq_examine_checked(chain);
}

void PGMWQ_DEVICE_TREE::common_init()
{
    // The order matters: update_columns reads the flags, and update_all_rows refreshes just the
    // rows that exist by then, so the child rows must be added before it.
    refresh_column_flags();
    show_all_children();
    update(QModelIndex());
}

void PGMWQ_DEVICE_TREE::update(const QModelIndex& index)
{
    // An invalid index, or one of another model, asks for the full refresh.
    const bool one_row = is_row_of_model(index);
    if (one_row)
    {
        // Column 0 stands for the whole row. An index in another column leads to a repaint and no
        // more, so updating several cells of a row does not refresh that row several times.
        if (index.column() == 0)
            update_row(index);
    }
    else
    {
        update_columns();
        update_all_rows();
    }
    viewport()->update();
}

void PGMWQ_DEVICE_TREE::update()
{
    update(QModelIndex());
}

void PGMWQ_DEVICE_TREE::update_all_rows()
{
    // Rows in display order, walked once (a tree position is a walk of its own).
    bool collapsed = false;
    for (QModelIndex row = m_model->index(0, 0); row.isValid(); row = m_model->get_next(row))
    {
        update_row(row);
        // Rows without children do not count, since they have nothing to expand. The expansion
        // waits until the walk is over and then covers the whole tree in one go.
        collapsed = collapsed || (m_model->hasChildren(row) && !isExpanded(row));
    }
    // Expanding lays out every box of the tree again: only when a row is not.
    if (collapsed)
        expandAll();
}

QModelIndex PGMWQ_DEVICE_TREE::cell_of_checkbox(const QObject* box) const
{
    // The stored index is persistent, so it still names the right cell after rows were inserted or
    // removed above it. A null box, or one without the property, gives an invalid index.
    return box ? QModelIndex(box->property(k_cell_property).value<QPersistentModelIndex>()) : QModelIndex();
}

bool PGMWQ_DEVICE_TREE::is_row_of_model(const QModelIndex& index) const
{
    return index.isValid() && index.model() == m_model;
}

void PGMWQ_DEVICE_TREE::update_columns()
{
    QHeaderView* view_header = header();
    auto show = [&](int column, int width) {
        setColumnWidth(column, readable_width(column, width));
        setColumnHidden(column, false);
        view_header->setSectionResizeMode(column, QHeaderView::Interactive);
    };
    // The header keeps a minimum section size: a column of no width is hidden.
    auto hide = [&](int column) {
        setColumnWidth(column, 0);
        setColumnHidden(column, true);
        view_header->setSectionResizeMode(column, QHeaderView::Fixed);
    };
    if (mode() > PGM_ACTIVE_SERIAL)
        PGMWQ_INTERNAL_ERROR("Invalid PGM_PROGRAMMING_MODE enum", k_source);
    // Passive serial keeps columns 0 to 2 and hides the rest, whatever the column flags say.
    if (mode() == PGM_PASSIVE_SERIAL)
    {
        for (int column = 3; column < PGMWQ_COLUMN_COUNT; ++column)
            hide(column);
        return;
    }
    // A hidden column reports width 0, so this brings back what an earlier passive serial pass
    // hid. A column the user has dragged to 95 is not 0 and keeps its width.
    for (int column = 3; column <= LAST_CHECKBOX_COLUMN; ++column)
        if (columnWidth(column) == 0)
            show(column, PGMWQ_COLUMN_WIDTHS[column]);
    // Runs after the loop above because that loop may have shown column 10 again; the flag has the
    // last word. A shown column of these three gets its listed width anew on each pass.
    const struct
    {
        int column;
        bool shown;
        int width;
    } optional[] = {{10, m_show_read_column, 70}, {12, m_show_ips_column, 100}, {13, m_show_ekp_column, 100}};
    for (const auto& entry : optional)
    {
        if (entry.shown)
            show(entry.column, entry.width);
        else
            hide(entry.column);
    }
    view_header->setSectionResizeMode(3, QHeaderView::Interactive);
}

void PGMWQ_DEVICE_TREE::set_display_data(const QModelIndex& index, int column, const QString& text, bool highlight)
{
    // Every click refreshes every row twice: a cell that shows this already
    // is left alone, so the view relays out only what changed.
    const QModelIndex cell = index.sibling(index.row(), column);
    const QVariant shown = m_model->data(cell, Qt::DisplayRole);
    const QVariant colour = m_model->data(cell, Qt::ForegroundRole);
    const QColor wanted = highlight ? QColor(0, 0, 255) : QColor(0, 0, 0);
    // Text and colour must both match. A cell showing the same text in black is still written when
    // highlight asks for blue, and so is a cell that has no colour yet.
    if (shown.isValid() && shown.toString() == text && colour.isValid() && colour.value<QBrush>().color() == wanted)
        return;
    m_model->set_display_data(index, column, text, highlight);
}

void PGMWQ_DEVICE_TREE::reset_sort_order()
{
    // Positions count elements, not rows: if row 1 of three holds no element, rows 0 and 2 get
    // positions 0 and 1, without a gap.
    uint32_t position = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (PGM_CHAIN_ELEMENT* element = m_model->get_element(m_model->index(row, 0)))
            element->set_position(position++);
}

QString PGMWQ_DEVICE_TREE::get_relative_to_prj_dir(const QString& path) const
{
    PGMWQ_FRAME_WND* frame = m_manager->m_frame;
    const QString project =
        frame && frame->get_prj_ui_mgr() ? frame->get_prj_ui_mgr()->get_project_directory() : QString();
    // Without a frame, a project manager or a project folder there is nothing to be relative to,
    // so the path comes back unchanged.
    if (project.isEmpty() || path.isEmpty())
        return path;
    return QString::fromStdString(FIO_PATH(path.toStdString()).get_relative_to(project.toStdString() + "/"));
}

void PGMWQ_DEVICE_TREE::set_checkbox(const QModelIndex& row, int column, int state)
{
    const QModelIndex cell = row.sibling(row.row(), column);
    // Only the tree puts widgets in its cells, all of them boxes.
    auto* box = static_cast<QCheckBox*>(indexWidget(cell));
    if (!box)
    {
        box = new QCheckBox;
        // A click finds its cell by this, also before the view has laid the
        // box out (the automation clicks right after a refresh).
        box->setProperty(k_cell_property, QVariant::fromValue(QPersistentModelIndex(cell)));
        // From here on the view owns the box, which is why it was made without a parent and is not
        // deleted in this class.
        setIndexWidget(cell, box);
        // The clicked signal, unlike toggled, is not sent by setChecked. The setChecked call below
        // can therefore refresh a box without being taken for a user's click.
        connect(box, &QAbstractButton::clicked, this, &PGMWQ_DEVICE_TREE::on_click_checkbox);
    }
    if (state != DISABLED && state != ENABLED_CHECKED && state != ENABLED_UNCHECKED)
        PGMWQ_INTERNAL_ERROR("Invalid check status", k_source);
    // A box already in its state is left alone: every click sets them all.
    const bool enable = state != DISABLED;
    // DISABLED also clears the tick: state 4 gives enable false and tick false, so a disabled box
    // never stays ticked here.
    const bool tick = state == ENABLED_CHECKED;
    if (box->isChecked() != tick)
        box->setChecked(tick);
    // WA_ForceDisabled tells whether the box itself was disabled; isEnabled would also be false
    // when a parent widget is disabled. The two values being equal means a mismatch: attribute
    // true with enable true is a disabled box that must be enabled.
    if (box->testAttribute(Qt::WA_ForceDisabled) == enable)
        box->setEnabled(enable);
    set_role(cell, ENABLED_ROLE, state != DISABLED);
    set_role(cell, CHECKED_ROLE, state == ENABLED_CHECKED);
}

void PGMWQ_DEVICE_TREE::set_role(const QModelIndex& cell, int role, bool value)
{
    // A role that was never set is written even for false, so that readers find a valid value;
    // after that only changes reach the model.
    const QVariant old = m_model->data(cell, role);
    if (!old.isValid() || old.toBool() != value)
        m_model->setData(cell, value, role);
}

void PGMWQ_DEVICE_TREE::check_uncheck_all(bool check, unsigned bits, PGM_CHAIN_ELEMENT* element, unsigned first_child,
                                          bool with_device)
{
    if (!element)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    // Bits outside the given set are kept. For mask 0101 and bits 0110, checking gives 0111 and
    // unchecking gives 0001.
    auto apply = [check, bits](uint32_t mask) { return check ? mask | bits : mask & ~bits; };
    if (with_device)
        element->set_operation_mask(apply(element->get_operation_mask()));
    // Children before first_child keep their masks, and a first_child at or past the count changes
    // no child.
    for (unsigned i = first_child; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        element->set_child_operation_mask(apply(element->get_child_operation_mask(i)), i);
}

void PGMWQ_DEVICE_TREE::show_children(const QModelIndex& parent, PGM_CHAIN_ELEMENT* element)
{
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    // The child number is stored with the row because a row's place under its parent need not
    // equal it once pages sit one level lower.
    auto add_row = [this](const QModelIndex& under, unsigned child) {
        const QModelIndex row = m_model->add_child_row(under);
        m_model->setData(row, child, k_child_number_role);
        return row;
    };
    unsigned n = element->get_n_children(PGM_POF_BLOCK_FLASH);
    const PGM_DEVICE* device = element->get_device();
    // A serial configuration device with a single child gets no child row unless the sector erase
    // option is on.
    if (device && device->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE) && n == 1 &&
        !cfg_is_on("perform_asc_sector_erase", false))
        n = 0;
    if (pgmwq_has_prpof(element) || pgmwq_has_fuse(element))
    {
        const QModelIndex row = add_row(parent, 0);
        // When an element has both a PR file and a fuse file, the PR file is the one shown.
        const bool pr = pgmwq_has_prpof(element);
        const std::string& path = pr ? element->get_pr_filename() : element->get_key_filename();
        set_display_data(row, 0, QString::fromStdString(FIO_PATH(path).fullpath()), false);
        set_display_data(row, 1, pr ? QStringLiteral("bitstream") : QString(), false);
        set_display_data(row, 3, pr ? QString() : QStringLiteral("<none>"), false);
        const PGM_CHAIN_ELEMENT* pr_element = element->get_pr_element();
        // A PR file whose element is missing shows 00000000; a checksum of 0x1A2B shows as
        // 00001A2B.
        const uint32_t checksum = !pr ? element->get_fuse_checksum()
                                  : pr_element ? pr_element->get_checksum(m_show_usercode)
                                               : 0;
        set_display_data(row, 2, QString::asprintf("%08X", checksum), false);
        return;
    }
    QModelIndex last_top;
    bool previous_cfi = false;
    for (unsigned i = 0; i < n; ++i)
    {
        // A CFI flash opens a new first-level row, and the children after it go below it until the
        // next CFI flash. Children flash A, page, page, flash B, page give A (0) with 1 and 2, and
        // B (3) with 4. Children that come before the first CFI flash stay on the first level, as
        // previous_cfi is still false.
        const bool cfi = is_cfi_device(element->get_child_user_display_name(i));
        if (cfi || !previous_cfi)
        {
            last_top = add_row(parent, i);
            previous_cfi = cfi;
        }
        else
            add_row(last_top, i);
    }
}

void PGMWQ_DEVICE_TREE::show_all_children()
{
    // Goes from the last position to the first: new child rows shift the positions after their
    // parent, and those have been visited already.
    for (int position = m_model->get_total_count() - 1; position >= 0; --position)
    {
        const QModelIndex row = m_model->get_tree_index(position);
        PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
        // The test for existing child rows lets this run again without adding them twice.
        if (m_model->get_level(row) == 0 && m_model->rowCount(row) == 0 && element)
            show_children(row, element);
    }
}

void PGMWQ_DEVICE_TREE::on_update_device_tree_mask(const QModelIndex& index)
{
    zui_run_guarded([this, index] { click_checkbox_at(index); });
}

void PGMWQ_DEVICE_TREE::click_checkbox_at(const QModelIndex& cell)
{
    auto* box = qobject_cast<QAbstractButton*>(indexWidget(cell));
    if (!box)
        PGMWQ_INTERNAL_ERROR("CheckBox in Device Tree is not initialized", k_source);
    // click() takes the same way as the mouse: it toggles the box and sends clicked, which ends in
    // on_click_checkbox. A disabled box ignores it.
    box->click();
}

void PGMWQ_DEVICE_TREE::on_request_device_tree_selection()
{
    // The empty arguments say that nothing changed; the handler reads the current selection
    // itself, so this sends it out again.
    zui_run_guarded([this] { selectionChanged(QItemSelection(), QItemSelection()); });
}

void PGMWQ_DEVICE_TREE::on_update_device_tree_selection(QList<QModelIndex> selected_indexes)
{
    on_update_device_tree_selection(selected_indexes, false);
}

void PGMWQ_DEVICE_TREE::on_update_device_tree_selection(QList<QModelIndex> selected_indexes, bool tcl)
{
    zui_run_guarded([this, &selected_indexes, tcl] {
        // clearSelection and each select call enter selectionChanged. With the flag set it updates
        // the model's selection and stops there, which spares a refresh of all rows and two
        // signals for every row selected.
        m_row_rebuild = true;
        selectionModel()->clearSelection();
        for (const QModelIndex& index : selected_indexes)
            selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_row_rebuild = false;
        setFocus(Qt::OtherFocusReason);
        clearFocus();
        // Repeated here because selectionChanged leaves the model alone while m_busy is set, or
        // may not run at all if the selection stays the same.
        m_model->update_selection(selectedIndexes());
        emit emit_update_frame_wnd();
        if (!tcl)
            return;
        QList<QModelIndex> shown;
        // Pages below a CFI flash, at level 2, are left out of what the chain view is sent.
        for (const QModelIndex& index : selected_indexes)
            if (m_model->get_level(index) == 0 || m_model->get_level(index) == 1)
                shown << index;
        emit emit_update_device_chain_selection(shown);
    });
}

void PGMWQ_DEVICE_TREE::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    VFCQ_TREE_VIEW::selectionChanged(selected, deselected);
    zui_run_guarded([this] {
        // m_busy stops everything after the base class has run, the model's selection included,
        // whereas m_row_rebuild further down still lets that selection through.
        if (m_busy)
            return;
        m_model->update_selection(selectedIndexes());
        if (m_row_rebuild)
            return;
        QList<QModelIndex> filtered;
        for (const QModelIndex& index : m_model->selected_indexes())
        {
            // Device rows pass, and so do first-level child rows except those labelled with the
            // UFM or CFM text. Selecting a device, its CFM row and a page of a flash sends just
            // the device.
            const int level = m_model->get_level(index);
            const QString text = m_model->get_display_data(index, 0);
            if (level == 0 || (level == 1 && text != PGMWQ_UFM_STR && text != PGMWQ_CFM_STR))
                filtered << index;
        }
        update_all_rows();
        emit emit_update_frame_wnd();
        emit emit_update_device_chain_selection(filtered);
    });
}

void PGMWQ_DEVICE_TREE::mousePressEvent(QMouseEvent* event)
{
    zui_run_guarded([this, event] {
        // A press on the empty area drops the selection before the base class handles the event.
        if (!indexAt(event->pos()).isValid())
            clearSelection();
        VFCQ_TREE_VIEW::mousePressEvent(event);
        // Sent for a press that leaves the selection as it was, too; selectionChanged would not
        // report that one.
        emit emit_update_frame_wnd();
    });
}
