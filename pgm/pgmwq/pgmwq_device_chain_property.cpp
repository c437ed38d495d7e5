/*
 * Copies one row of the device tree model into four read-only fields and an icon grid, and turns a
 * press on a grid icon back into a model cell. set_index() stores the row and update_property()
 * rebuilds all the widgets from the model, so the widgets are only a picture of it. Grid row order
 * mirrors the tree's row order, which lets on_item_pressed() find the model row by counting. A
 * press changes nothing here: the cell goes out by signal and the panel then reads the model
 * again. m_index decides whether presses count, since clearing it makes the grid inert.
 */
#include "pgmwq_device_chain_property.h"

#include "filepaths.h"
#include "pgmwq.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_tree_widget.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStandardItem>
#include <QTreeWidgetItem>

namespace {

constexpr const char* k_source = "pgmwq_device_chain_property";
// Column 0 is the file, 1 to 7 are the operations, and 8 is an empty last column that the
// constructor fixes at zero width.
constexpr int k_grid_columns = 9;
// Grid columns 1 to 7 and the tree-model columns they mirror (no Read
// Checksum).
constexpr int k_tree_columns[] = {4, 5, 6, 7, 8, 9, 11};
// Entry j of the icons, of the tips and of k_tree_columns belongs to grid column j + 1, so the
// three arrays have to change together.
const char* const k_header_icons[] = {"pgmwq_program_operation.png", "pgmwq_verify_operation.png",
                                      "pgmwq_blankcheck_operation.png", "pgmwq_examine_operation.png",
                                      "pgmwq_security_operation.png", "pgmwq_erase_operation.png",
                                      "pgmwq_isp_operation.png"};
const char* const k_header_tips[] = {"Program/Configuration", "Verify", "Blank-Check", "Examine",
                                     "Security Bit",          "Erase",  "ISP CLAMP"};

QString file_name_of(const QString& text)
{
    return QString::fromStdString(FIO_PATH(text.trimmed().toStdString()).filename());
}

// "<none>" for an empty text or "<none>", else "0x" and the text.
QString hex_text(const QString& text)
{
    const QString simplified = text.simplified();
    return simplified.isEmpty() || simplified == QStringLiteral("<none>") ? QStringLiteral("<none>")
                                                                          : QStringLiteral("0x") + simplified;
}

// A cell's text; a cell the rows never filled reads as empty.
QString cell_text(const PGMWQ_DEVICE_TREE_MODEL* model, const QModelIndex& row, int column)
{
    // The cell is reached as a sibling, so the index passed in may lie in any column of the row.
    return model->data(row.sibling(row.row(), column), Qt::DisplayRole).toString();
}

}  // namespace

PGMWQ_DEVICE_CHAIN_PROPERTY::PGMWQ_DEVICE_CHAIN_PROPERTY(PGMWQ_DEVICE_TREE_MODEL* model, PGMWQ_MANAGER* manager,
                                                         QWidget* parent)
    : VFCQ_DIALOG(parent), m_model(model), m_manager(manager)
{
    setWindowTitle(tr("Device's Properties"));
    setWindowIcon(vfcq_get_icon(479));
    auto* layout = new QGridLayout(this);
    const char* const names[] = {"File:", "Device:", "Checksum:", "Usercode:"};
    const QPalette standard;
    for (int n = 0; n < 4; ++n)
    {
        auto* label = new QLabel(tr(names[n]), this);
        if (n == 2)
            label->setFixedWidth(label->sizeHint().width());
        m_fields[n] = new QLineEdit(this);
        m_fields[n]->setReadOnly(true);
        QPalette palette = m_fields[n]->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, standard.color(QPalette::Window));
        m_fields[n]->setPalette(palette);
        layout->addWidget(label, n, 0);
        layout->addWidget(m_fields[n], n, 1);
    }
    m_grid = new PGMWQ_TREE_WIDGET(this);
    m_grid->setColumnCount(k_grid_columns);
    m_grid->setRootIsDecorated(false);
    auto* header = new QTreeWidgetItem;
    header->setText(0, tr("File"));
    for (int j = 0; j < 7; ++j)
    {
        header->setIcon(j + 1, QIcon(QStringLiteral(":icons/") + QLatin1String(k_header_icons[j])));
        header->setToolTip(j + 1, tr(k_header_tips[j]));
    }
    header->setIcon(8, QIcon());
    m_grid->setHeaderItem(header);
    m_grid->header()->setDefaultAlignment(Qt::AlignHCenter);
    m_grid->header()->setSectionsMovable(false);
    m_grid->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    for (int j = 1; j <= 7; ++j)
        m_grid->header()->setSectionResizeMode(j, QHeaderView::ResizeToContents);
    m_grid->header()->setSectionResizeMode(8, QHeaderView::Fixed);
    m_grid->setColumnWidth(0, 180);
    m_grid->setColumnWidth(8, 0);
    layout->addWidget(m_grid, 4, 0, 2, 2);
    setMinimumWidth(420);
    // The reserve is the width kept back from column 0 when the dialog grows: nine times column 1,
    // so a column of 30 pixels reserves 270. It is measured once, here, and resizeEvent() relies
    // on it.
    m_width_reserve = 9 * m_grid->columnWidth(1);
    connect(m_grid, &QTreeWidget::itemPressed, this, &PGMWQ_DEVICE_CHAIN_PROPERTY::on_item_pressed);
    connect(m_grid, &PGMWQ_TREE_WIDGET::mouse_click, this, &PGMWQ_DEVICE_CHAIN_PROPERTY::on_mouse_click);
}

PGMWQ_DEVICE_CHAIN_PROPERTY::~PGMWQ_DEVICE_CHAIN_PROPERTY()
{
    // The grid's signals are cut first so that its destruction cannot call slots of a dialog that
    // is going away.
    m_grid->disconnect();
    delete m_grid;
}

// With an invalid index the row shown before is read again; after set_none() or set_multiple()
// there is no such row and nothing happens. m_index is a plain QModelIndex, which does not follow
// inserted or removed rows, so it has to be set anew when the tree changes shape.
void PGMWQ_DEVICE_CHAIN_PROPERTY::set_index(const QModelIndex& index)
{
    if (index.isValid())
        m_index = index;
    if (m_index.isValid())
        update_property(m_index);
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::show_in_fields(const QString& text)
{
    for (QLineEdit* field : m_fields)
        field->setText(text);
    m_grid->clear();
    // Without an index on_item_pressed() ignores presses, and a later set_index() with an invalid
    // index leaves this text in place.
    m_index = QModelIndex();
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::set_none()
{
    show_in_fields(QStringLiteral("<none>"));
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::set_multiple()
{
    show_in_fields(QString::fromStdString(PGMWQ_MULTIPLE_STR));
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::update_property(const QModelIndex& index)
{
    m_fields[0]->setText(file_name_of(cell_text(m_model, index, 0)));
    m_fields[1]->setText(cell_text(m_model, index, 1).trimmed());
    m_fields[2]->setText(hex_text(cell_text(m_model, index, 2)));
    m_fields[3]->setText(hex_text(cell_text(m_model, index, 3)));
    m_grid->clear();
    // In passive serial mode only the four fields are filled and the grid stays empty.
    if (m_manager->m_mode == PGM_PASSIVE_SERIAL)
        return;
    auto* top = new QTreeWidgetItem(m_grid);
    update_tree_row(index, top, false);
    if (m_model->rowCount(index) > 0)
    {
        const int n = m_model->get_total_count(index);
        if (n < 1)
            PGMWQ_INTERNAL_ERROR("Fail to find children", k_source);
        // Descendants follow their parent in the tree's absolute numbering: for a device at
        // position 4, child 0 is at 5 and child 1 at 6.
        const int position = m_model->get_tree_abs_position(index);
        for (int c = 0; c < n; ++c)
        {
            const QModelIndex child = m_model->get_tree_index(position + c + 1);
            // Stopping, rather than skipping the flash, keeps grid child k equal to tree position
            // + k + 1, which on_item_pressed() counts on.
            if (is_flash_child_name(cell_text(m_model, child, 1).trimmed()))
                break;
            update_tree_row(child, new QTreeWidgetItem(top), false);
        }
    }
    m_grid->setItemsExpandable(false);
    m_grid->setDragEnabled(false);
    m_grid->expandAll();
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::update_tree_row(const QModelIndex& index, QTreeWidgetItem* item, bool full_path)
{
    const QString file = cell_text(m_model, index, 0).trimmed();
    item->setText(0, full_path ? file : file_name_of(file));
    for (int j = 0; j < 7; ++j)
        update_tree_checkbox_item(index, item, k_tree_columns[j], j + 1);
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::update_tree_checkbox_item(const QModelIndex& index, QTreeWidgetItem* item,
                                                            int tree_column, int grid_column)
{
    // A cell without an item gets the same icon as a disabled one; the checked state is looked at
    // only when the cell is enabled.
    const QStandardItem* cell = m_model->itemFromIndex(m_model->index(index.row(), tree_column, index.parent()));
    const char* icon = "pgmwq_disabled_icon.png";
    if (cell && cell->data(PGMWQ_DEVICE_TREE::ENABLED_ROLE).toBool())
        icon = cell->data(PGMWQ_DEVICE_TREE::CHECKED_ROLE).toBool() ? "pgmwq_check_icon.png" : "pgmwq_uncheck_icon.png";
    item->setIcon(grid_column, QIcon(QStringLiteral(":icons/") + QLatin1String(icon)));
    // The icon's file name is stored beside it, so the state of the cell can be read back as text.
    item->setData(grid_column, Qt::UserRole, QString::fromLatin1(icon));
}

QModelIndex PGMWQ_DEVICE_CHAIN_PROPERTY::find_index_from_colum(const QModelIndex& index, int grid_column) const
{
    if (grid_column < 1 || grid_column > 7)
        PGMWQ_INTERNAL_ERROR("Invalid Column", k_source);
    return m_model->index(index.row(), k_tree_columns[grid_column - 1], index.parent());
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::on_mouse_click(QPoint pos)
{
    // itemPressed carries no position, so on_item_pressed() tests the last one stored here.
    m_press = pos;
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::on_item_pressed(QTreeWidgetItem* item, int column)
{
    if (column == 0 || !item || !m_index.isValid())
        return;
    int before = 0;
    for (int c = 0; c < column; ++c)
        before += m_grid->columnWidth(c);
    // The icon is taken as 16 pixels wide and centred, and the active zone starts 3 pixels inside
    // it. With column 0 at 180 and column 1 at 30, left is 180 + 7 + 3 = 190, and x from 190 to
    // 200 counts as a hit.
    const int left = before + (m_grid->columnWidth(column) - 16) / 2 + 3;
    if (m_press.x() < left || m_press.x() > left + 10)
        return;
    QModelIndex row = m_index;
    if (QTreeWidgetItem* top = item->parent())
    {
        const int k = top->indexOfChild(item);
        if (k < 0)
            PGMWQ_INTERNAL_ERROR("Can't find checked item", k_source);
        // A child row is found by its place in the grid, the reverse of the counting in
        // update_property().
        row = m_model->get_tree_index(m_model->get_tree_abs_position(m_index) + k + 1);
    }
    const QModelIndex cell = find_index_from_colum(row, column);
    const QStandardItem* box = m_model->itemFromIndex(cell);
    if (!box || !box->data(PGMWQ_DEVICE_TREE::ENABLED_ROLE).toBool())
        return;
    emit emit_device_info_update_mask(cell);
    // The refresh clears the grid and thereby deletes item, so item must not be used after this
    // call.
    set_index(m_index);
}

void PGMWQ_DEVICE_CHAIN_PROPERTY::resizeEvent(QResizeEvent* event)
{
    // Column 0 is widened here but not narrowed. With a reserve of 270, growing to 600 asks for
    // 330 pixels, while growing to 440 asks for 170 and leaves a column of 180 alone.
    if (event->size().width() > event->oldSize().width())
    {
        const int width = event->size().width() - m_width_reserve;
        if (width > m_grid->columnWidth(0))
            m_grid->setColumnWidth(0, width);
    }
    VFCQ_DIALOG::resizeEvent(event);
}
