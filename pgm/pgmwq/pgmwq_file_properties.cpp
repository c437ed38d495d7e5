#include "pgmwq_file_properties.h"

#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"

#include "guisettings.h"
#include "progdata.h"

#include <appframe.h>

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* SOURCE = "pgmwq_file_properties";
constexpr int ROW_HEIGHT = 14;
constexpr int RESIZE_MARGIN = 60;
constexpr int FILE_VALUE_MIN = 420;
constexpr int DEVICE_VALUE_MIN = 290;

// The extension kinds of the catalogue whose rows differ.
constexpr FIO_EXTENSION_TYPE POF_EXTENSION = 85;
constexpr FIO_EXTENSION_TYPE SOF_EXTENSION = 84;
constexpr FIO_EXTENSION_TYPE JIC_EXTENSION = 108;

enum class FILE_KIND
{
    POF,
    SOF,
    JIC,
    OTHER
};

FILE_KIND kind_of(const std::string& path)
{
    const std::string extension = "." + FIO_PATH(path).extension();
    const std::pair<FIO_EXTENSION_TYPE, FILE_KIND> kinds[] = {
        {POF_EXTENSION, FILE_KIND::POF}, {SOF_EXTENSION, FILE_KIND::SOF}, {JIC_EXTENSION, FILE_KIND::JIC}};
    for (const auto& [type, kind] : kinds)
        if (extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(type))
            return kind;
    return FILE_KIND::OTHER;
}

QTableWidget* make_table(const QStringList& headers, int first_width, int second_width, int min_height,
                         QWidget* parent)
{
    auto* table = new QTableWidget(0, 2, parent);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setColumnWidth(0, first_width);
    table->setColumnWidth(1, second_width);
    table->setMinimumHeight(min_height);
    return table;
}

void append_row(QTableWidget* table, const QString& label, const QString& value)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setRowHeight(row, ROW_HEIGHT);
    int column = 0;
    for (const QString& text : {label, value})
    {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, column++, item);
    }
}

QString hex8(uint32_t value)
{
    return QString("%1").arg(value, 8, 16, QChar('0')).toUpper();
}

bool checksum_without_usercode()
{
    QVariant value;
    return CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, &value) &&
           value.toBool();
}

// The second column follows the dialog's width while it stays above its
// least width.
void follow_width(QTableWidget* table, int dialog_width, int least)
{
    const int width = dialog_width - table->columnWidth(0) - RESIZE_MARGIN;
    if (width > least)
        table->setColumnWidth(1, width);
}

}  // namespace

PGMWQ_FILE_PROPERTIES::PGMWQ_FILE_PROPERTIES(const PGM_CHAIN_ELEMENT* element, QWidget* parent)
    : VFCQ_DIALOG(parent), m_element(element)
{
    setWindowTitle(tr("HEX Data Properties"));
    setWindowIcon(vfcq_get_icon(479));
    m_tab_widget = new QTabWidget(this);
    m_tab_widget->setMinimumWidth(600);
    auto* page = new QWidget(m_tab_widget);
    m_file_table = make_table({tr("File"), QString()}, 150, FILE_VALUE_MIN, 160, page);
    m_device_table = make_table({tr("Device Options"), tr("Setting")}, 260, DEVICE_VALUE_MIN, 80, page);
    auto* tables = new QVBoxLayout(page);
    tables->addWidget(m_file_table);
    tables->addWidget(m_device_table);
    m_tab_widget->addTab(page, tr("Properties"));
    m_close_button = new QPushButton(tr("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tab_widget);
    layout->addLayout(buttons);
    PGMWQ_CONNECT(m_close_button, SIGNAL(clicked()), this, SLOT(accept()));
    common_init();
}

PGMWQ_FILE_PROPERTIES::~PGMWQ_FILE_PROPERTIES() = default;

void PGMWQ_FILE_PROPERTIES::add_items_to_file_table(const QString& label, const QString& value)
{
    append_row(m_file_table, label, value);
}

void PGMWQ_FILE_PROPERTIES::add_items_to_device_table(const QString& label, const QString& value)
{
    append_row(m_device_table, label, value);
}

void PGMWQ_FILE_PROPERTIES::add_items_to_device_table(const QString& label, bool on)
{
    append_row(m_device_table, label, on ? tr("On") : tr("Off"));
}

void PGMWQ_FILE_PROPERTIES::common_init()
{
    if (m_element == nullptr)
        PGMWQ_INTERNAL_ERROR("m_element != NULL", SOURCE);
    const PGMIO_BITFIELD* bit_field = m_element->get_bitfield();
    if (bit_field == nullptr)
        PGMWQ_INTERNAL_ERROR("bit_field != NULL", SOURCE);
    const std::string& path = m_element->get_filename();
    const FILE_KIND kind = kind_of(path);
    const QString device = QString::fromStdString(m_element->get_device_name());

    add_items_to_file_table(tr("Name"), QString::fromStdString(FIO_PATH(path).fullpath()));
    add_items_to_file_table(tr("Date"), QDateTime::fromSecsSinceEpoch(m_element->get_file_time())
                                            .toString("ddd MMMM d hh::mm:ss yyyy"));
    const uint64_t size = m_element->get_file_size();
    add_items_to_file_table(tr("Size"), size == 0 ? tr("unknown") : QString::number(size) + tr(" bytes"));
    add_items_to_file_table(tr("CRC"), QString::number(m_element->get_file_crc(), 16).toUpper());
    add_items_to_file_table(tr("Creator"), QString::fromStdString(m_element->get_file_creator()));
    if (kind == FILE_KIND::POF || kind == FILE_KIND::SOF)
        add_items_to_file_table(tr("Comment"), QString::fromStdString(m_element->get_file_comment()));
    if (kind == FILE_KIND::JIC)
    {
        add_items_to_file_table(tr("SFL FPGA Bridge Device"), device);
        add_items_to_file_table(tr("ASC Device"), QString::fromStdString(bit_field->get_flash_device_name()));
    }
    else
        add_items_to_file_table(tr("Device"), device);
    add_items_to_file_table(tr("Checksum"), hex8(m_element->get_checksum(!checksum_without_usercode())));

    if (kind != FILE_KIND::SOF)
    {
        add_items_to_device_table(tr("Security Bit"), bit_field->get_security() != 0);
        add_items_to_device_table(tr("Enable JTAG Support"), !m_element->is_jtag_disabled());
    }
    if (kind == FILE_KIND::POF || kind == FILE_KIND::SOF)
        add_items_to_device_table(tr("JTAG User Code"), hex8(m_element->get_usercode()));
}

bool PGMWQ_FILE_PROPERTIES::event(QEvent* event)
{
    const std::string topic = vfcq_qstring_to_stl_string(windowTitle() + " Properties");
    pgmwq_help_on_f1(event, topic.c_str());
    return VFCQ_DIALOG::event(event);
}

void PGMWQ_FILE_PROPERTIES::resizeEvent(QResizeEvent* event)
{
    follow_width(m_file_table, event->size().width(), FILE_VALUE_MIN);
    follow_width(m_device_table, event->size().width(), DEVICE_VALUE_MIN);
    VFCQ_DIALOG::resizeEvent(event);
}
