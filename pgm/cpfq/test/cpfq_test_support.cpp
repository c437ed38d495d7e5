#include "cpfq_test_support.h"

#include "pgm_device_table.h"
#include "settings.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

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

PGM_DEVICE_TABLE_ROW cpfq_test_fpga_row(const std::string& name, unsigned number, DEV_FAMILY_ENUM family)
{
    PGM_DEVICE_TABLE_ROW row = flash_row(name, number, family, false);
    row.memory_bytes = 0;
    row.idcode = 0x02000000 | number;
    row.idcode_mask = 0x0FFFFFFF;
    row.ir_length = 10;
    row.config_bits = 256;
    return row;
}

void cpfq_test_write_sof(const std::string& path, const CPFQ_TEST_SOF& sof)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(sof.device);
    ASSERT_NE(device, nullptr) << sof.device;
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_SOF);
    data.set_text("cpfq test");
    data.set_device_name(sof.device);
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(device->get_configuration_bit_count()));
    data.set_compile_info(sof.image_flags, sof.scheme, sof.pr_image, sof.load_error);
    data.set_as_clock(sof.external_as_clock, sof.as_clock_setting);
    if (sof.icb)
        data.set_icb_data(*sof.icb);
    ASSERT_TRUE(PGMIO_CONTAINER::write_file(path, data));
}

void cpfq_test_write_pof(const std::string& path, const std::string& device, const PGMIO_RU_INFO* update)
{
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_POF);
    data.set_text("cpfq test");
    data.set_device_name(device);
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(1024));
    if (update)
        data.set_ru_info(*update);
    ASSERT_TRUE(PGMIO_CONTAINER::write_file(path, data));
}

void cpfq_test_answer_next(std::function<void(QWidget*)> handler)
{
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal(std::move(handler));
}

void cpfq_test_choose_file(const std::string& path, std::function<void(QFileDialog*)> check)
{
    cpfq_test_answer_next([path, check](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        if (check)
            check(dialog);
        dialog->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void cpfq_test_select(CPFQ_FRAME_WND* frame, int position)
{
    frame->m_file_tree->setCurrentIndex(frame->get_tree_index(position));
    frame->on_selchange_file_tree();
}

void cpfq_test_install_default_devices(int extra_asc_devices, std::vector<PGM_DEVICE_TABLE_ROW> more)
{
    std::vector<PGM_DEVICE_TABLE_ROW> rows = {
        flash_row("ZSD32", 96, DEV_FAMILY_ASC, false),
        flash_row("ZSQ128", 121, DEV_FAMILY_ASC, false),
        flash_row("ZTS32", 809, DEV_FAMILY_TALLOW, true),
    };
    for (int i = 0; i < extra_asc_devices; ++i)
        rows.push_back(flash_row("ZSX" + std::to_string(i), 2000 + i, DEV_FAMILY_ASC, false));
    rows.insert(rows.end(), more.begin(), more.end());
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
