#include "cpfq_test_support.h"

#include "pgm_device_table.h"
#include "settings.h"

#include <zui_gui_test.h>

#include <QStandardItemModel>

#include <list>

namespace {

PGM_DEVICE_TABLE_ROW flash_row(const std::string& name, unsigned number, DEV_FAMILY_ENUM family, bool soln_tallow)
{
    static std::list<std::string> names;  // the rows point at their names until the index copies them
    names.push_back(name);
    PGM_DEVICE_TABLE_ROW row{};
    row.name = names.back().c_str();
    row.device = DEV_DEVICE_ENUM(number);
    row.family = family;
    row.user_family = family;
    row.memory_bytes = 2097152;
    row.soln_tallow = soln_tallow;
    return row;
}

}  // namespace

void cpfq_test_install_default_devices(int extra_asc_devices)
{
    std::vector<PGM_DEVICE_TABLE_ROW> rows = {
        flash_row("ZSD32", 96, DEV_FAMILY_ASC, false),
        flash_row("ZSQ128", 121, DEV_FAMILY_ASC, false),
        flash_row("ZTS32", 809, DEV_FAMILY_TALLOW, true),
    };
    for (int i = 0; i < extra_asc_devices; ++i)
        rows.push_back(flash_row("ZSX" + std::to_string(i), 2000 + i, DEV_FAMILY_ASC, false));
    PGM_DEVICE_INDEX::add_test_records(rows);
}

void cpfq_test_clear_devices()
{
    PGM_DEVICE_INDEX::clear_test_records();
}

CPFQ_FRAME_WND* cpfq_test_open(bool as_main)
{
    return qobject_cast<CPFQ_FRAME_WND*>(zui_test_open(as_main, &VFC_CLSID_PGMW_COF_DOC));
}

QStringList cpfq_test_items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

void cpfq_test_choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchFixedString);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

namespace {

void add_rows(const QStandardItemModel* model, const QModelIndex& parent, int level, QStringList& rows)
{
    for (int row = 0; row < model->rowCount(parent); ++row)
    {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells << model->index(row, column, parent).data().toString();
        rows << QString(2 * level, ' ') + cells.join(" | ");
        add_rows(model, model->index(row, 0, parent), level + 1, rows);
    }
}

}  // namespace

QStringList cpfq_test_tree(const CPFQ_FRAME_WND* frame)
{
    QStringList rows;
    add_rows(frame->m_file_tree_model, QModelIndex(), 0, rows);
    return rows;
}

CPFQ_TEST_SETTINGS::CPFQ_TEST_SETTINGS(std::vector<std::pair<std::string, std::string>> values)
    : m_values(std::move(values))
{
    for (const auto& [name, value] : m_values)
        cfg_set_value(name, value);
}

CPFQ_TEST_SETTINGS::~CPFQ_TEST_SETTINGS()
{
    for (const auto& [name, value] : m_values)
        cfg_set_value(name, "");
}
