#include "cpfq_sof_data_prop_dlg.h"

#include "cpfq_help.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "cpfq_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr Qt::WindowFlags k_dialog_flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
// The item data role that holds a page row's check state.
constexpr int k_check_role = Qt::UserRole + 1;
// The icon column of the page list, in viewport pixels.
constexpr int k_icon_first_x = 4;
constexpr int k_icon_last_x = 17;
const char* const k_address_types[] = {"Auto", "Block", "Start"};

// A box, ticked or empty: the page list's two icons.
QIcon check_icon(bool ticked)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(0, 0, 13, 13);
    if (ticked)
    {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(3, 7, 6, 10);
        painter.drawLine(6, 10, 11, 3);
    }
    return QIcon(pixmap);
}

}  // namespace

CPFQ_LIST_WIDGET::CPFQ_LIST_WIDGET(QWidget* parent) : QListWidget(parent) {}

void CPFQ_LIST_WIDGET::mousePressEvent(QMouseEvent* event)
{
    emit mouse_click(event->pos());
    QListWidget::mousePressEvent(event);
}

CPFQ_SOF_DATA_PROP_DLG::CPFQ_SOF_DATA_PROP_DLG(QWidget* parent)
    : VFCQ_DIALOG(parent, k_dialog_flags), m_icons{check_icon(true), check_icon(false)}
{
    setWindowTitle(tr("SOF Data Properties"));
    setSizeGripEnabled(false);
    auto* pages = new QGroupBox(tr("Pages"), this);
    m_page_list = new CPFQ_LIST_WIDGET(pages);
    m_page_list->setFixedHeight(136);
    m_comment_edit = new QLineEdit(pages);
    m_comment_edit->setValidator(new QRegularExpressionValidator(QRegularExpression("([A-Za-z0-9]_?)+"), m_comment_edit));
    auto* comment_label = new QLabel(tr("Selected pages comment:"), pages);
    comment_label->setBuddy(m_comment_edit);
    auto* comment_row = new QHBoxLayout;
    comment_row->addWidget(comment_label);
    comment_row->addWidget(m_comment_edit);

    auto* address = new QGroupBox(tr("&Address mode for selected pages"), pages);
    m_address_type_combo = new QComboBox(address);
    m_start_edit = new VFCQ_HEX_EDIT(8, address);
    m_start_edit->setText("0x0");
    m_end_edit = new VFCQ_HEX_EDIT(8, address);
    m_end_edit->setText("0xFFFFFFFF");
    m_start_label = new QLabel(tr("&Start address (32-bit hexadecimal):"), address);
    m_start_label->setBuddy(m_start_edit);
    m_end_label = new QLabel(tr("&End address (32-bit hexadecimal):"), address);
    m_end_label->setBuddy(m_end_edit);
    auto* grid = new QGridLayout(address);
    grid->addWidget(m_address_type_combo, 0, 0, 1, 2);
    grid->addWidget(m_start_label, 1, 0);
    grid->addWidget(m_start_edit, 1, 1);
    grid->addWidget(m_end_label, 2, 0);
    grid->addWidget(m_end_edit, 2, 1);

    auto* pages_layout = new QVBoxLayout(pages);
    pages_layout->addWidget(m_page_list);
    pages_layout->addLayout(comment_row);
    pages_layout->addWidget(address);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(pages);
    layout->addWidget(m_button_box);

    connect(m_address_type_combo, qOverload<int>(&QComboBox::activated), this,
            &CPFQ_SOF_DATA_PROP_DLG::on_selchange_address_type);
    connect(m_page_list, &CPFQ_LIST_WIDGET::mouse_click, this, &CPFQ_SOF_DATA_PROP_DLG::on_click_pages);
    connect(m_button_box, &QDialogButtonBox::accepted, this, &CPFQ_SOF_DATA_PROP_DLG::OnOK);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_start_edit, &QLineEdit::textChanged, this, &CPFQ_SOF_DATA_PROP_DLG::on_update_ok);
    connect(m_end_edit, &QLineEdit::textChanged, this, &CPFQ_SOF_DATA_PROP_DLG::on_update_ok);
}

CPFQ_SOF_DATA_PROP_DLG::~CPFQ_SOF_DATA_PROP_DLG() = default;

void CPFQ_SOF_DATA_PROP_DLG::set_page(int page, bool on)
{
    if (page < 0 || page >= NUMBER_OF_PAGES)
        CPFQ_INTERNAL_ERROR("page >= 0 && page < NUMBER_OF_PAGES");
    m_pages[size_t(page)] = on;
}

bool CPFQ_SOF_DATA_PROP_DLG::get_page(int page) const
{
    if (page < 0 || page >= NUMBER_OF_PAGES)
        CPFQ_INTERNAL_ERROR("page >= 0 && page < NUMBER_OF_PAGES");
    return m_pages[size_t(page)];
}

void CPFQ_SOF_DATA_PROP_DLG::enable_page_checkbox(int page, bool on)
{
    if (page < 0 || page >= NUMBER_OF_PAGES)
        CPFQ_INTERNAL_ERROR("(page > -1) && (page < NUMBER_OF_PAGES)");
    m_page_enabled[size_t(page)] = on;
}

void CPFQ_SOF_DATA_PROP_DLG::common_init()
{
    update_checkbox_list();
    m_comment_edit->setText(QString::fromLocal8Bit(m_page_text.c_str()));
    m_address_type_combo->clear();
    m_address_type_combo->addItems({k_address_types[0], k_address_types[1]});
    if (m_allow_start_address)
        m_address_type_combo->addItem(k_address_types[2]);
    // A stored "Start" that is not offered leaves no row chosen (block).
    m_address_type_combo->setCurrentIndex(m_address_mode == CPFQ_SOF_ADDRESS_BLOCK   ? 1
                                          : m_address_mode == CPFQ_SOF_ADDRESS_START ? 2
                                                                                     : 0);
    on_selchange_address_type();
}

void CPFQ_SOF_DATA_PROP_DLG::show_check(QListWidgetItem* row, bool on) const
{
    row->setIcon(m_icons[on ? 0 : 1]);
    row->setData(k_check_role, on);
}

void CPFQ_SOF_DATA_PROP_DLG::update_checkbox_list()
{
    const int current = m_page_list->currentRow();
    m_page_list->clear();
    for (int page = 0; page < NUMBER_OF_PAGES; ++page)
    {
        auto* row = new QListWidgetItem(QString::number(page), m_page_list);
        show_check(row, false);
        if (!m_page_enabled[size_t(page)])
            row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
        set_check(page, m_pages[size_t(page)]);
    }
    if (current >= 0 && current < m_page_list->count())
        m_page_list->setCurrentRow(current);
}

void CPFQ_SOF_DATA_PROP_DLG::set_check(int page, bool on)
{
    if (on)
        if (QListWidgetItem* row = m_page_list->item(page))
            show_check(row, true);
}

bool CPFQ_SOF_DATA_PROP_DLG::get_check(int page) const
{
    const QListWidgetItem* row = m_page_list->item(page);
    return row && row->data(k_check_role).toBool();
}

void CPFQ_SOF_DATA_PROP_DLG::save_checkbox_list_state()
{
    for (int page = 0; page < NUMBER_OF_PAGES; ++page)
        m_pages[size_t(page)] = get_check(page);
}

void CPFQ_SOF_DATA_PROP_DLG::on_click_pages(QPoint position)
{
    if (position.x() < k_icon_first_x || position.x() > k_icon_last_x)
        return;
    QListWidgetItem* row = m_page_list->itemAt(position);
    if (!row || !(row->flags() & Qt::ItemIsEnabled))
        return;
    show_check(row, !row->data(k_check_role).toBool());
    save_checkbox_list_state();
    update_data();
}

void CPFQ_SOF_DATA_PROP_DLG::update_data()
{
    m_page_count = 0;
    QString comment = "Page";
    for (int page = 0; page < NUMBER_OF_PAGES; ++page)
        if (m_pages[size_t(page)])
        {
            ++m_page_count;
            comment += QString("_%1").arg(page);
        }
    m_comment_edit->setText(comment);
    on_update_ok();
}

void CPFQ_SOF_DATA_PROP_DLG::on_update_ok()
{
    m_button_box->button(QDialogButtonBox::Ok)
        ->setEnabled(!m_start_edit->get_hex_string().isEmpty() && !m_end_edit->get_hex_string().isEmpty() &&
                     m_page_count > 0);
}

void CPFQ_SOF_DATA_PROP_DLG::on_selchange_address_type()
{
    const int row = m_address_type_combo->currentIndex();
    if (row == 0)
    {
        m_start_edit->setText("0x0");
        m_end_edit->setText("0xFFFFFFFF");
    }
    else if (row == 2)
        m_end_edit->setText("0xFFFFFFFF");
    const bool start = row != 0, end = row != 0 && row != 2;
    m_start_edit->setEnabled(start);
    m_start_label->setEnabled(start);
    m_end_edit->setEnabled(end);
    m_end_label->setEnabled(end);
    m_address_mode = row == 0 ? CPFQ_SOF_ADDRESS_AUTO : row == 2 ? CPFQ_SOF_ADDRESS_START : CPFQ_SOF_ADDRESS_BLOCK;
}

void CPFQ_SOF_DATA_PROP_DLG::OnOK()
{
    const QString text = m_comment_edit->text();
    if (cpfq_is_velmont_device_name(text))
    {
        cpfq_show(MSG_CPFQ::O::DUPLICATE_DEVICE(text.toLocal8Bit().toStdString()), this);
        m_comment_edit->setFocus(Qt::OtherFocusReason);
        m_comment_edit->selectAll();
        return;
    }
    save_checkbox_list_state();
    m_page_text = text.toLocal8Bit().toStdString();
    accept();
}

void CPFQ_SOF_DATA_PROP_DLG::on_click_address()
{
    close();
}

bool CPFQ_SOF_DATA_PROP_DLG::event(QEvent* event)
{
    cpfq_help_on_f1(event, "SOF Data Properties");
    return VFCQ_DIALOG::event(event);
}
