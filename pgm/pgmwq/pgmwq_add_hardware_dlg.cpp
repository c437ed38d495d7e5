#include "pgmwq_add_hardware_dlg.h"

#include "genutil.h"
#include "helpviewer.h"
#include "pgme_elnc.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"
#include "settings.h"

#include <appframe.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

const char* const PGMWQ_NETLANCER_STR = "EthernetLancer";
const char* const PGMWQ_NETLANCER_PORT_STR = "1309";
const char* const PGMWQ_NETLANCER_SEARCH_IP_STR = "255.255.255.255";
// Where the discovery request goes, and how many one-second waits without
// an answer end it: settings, so that a bench can point them elsewhere.
const char* const search_ip_setting = "pgmwq_netlancer_search_ip";
const char* const search_port_setting = "pgmwq_netlancer_search_port";
const char* const search_polls_setting = "pgmwq_netlancer_search_polls";

}  // namespace

PGMWQ_ADD_HARDWARE_DLG::PGMWQ_ADD_HARDWARE_DLG(QWidget* parent) : VFCQ_DIALOG(parent)
{
    setWindowTitle(tr("Add Hardware"));
    m_hardware_type_box = new QComboBox(this);
    m_port_box = new QComboBox(this);
    m_baud_rate_box = new QComboBox(this);
    m_server_name_box = new QComboBox(this);
    m_server_name_box->setEditable(true);
    m_server_port_edit = new QLineEdit(this);
    m_server_password_edit = new QLineEdit(this);
    m_server_password_edit->setEchoMode(QLineEdit::Password);
    m_auto_detect_button = new QPushButton("Auto Detect", this);
    m_ok_button = new QPushButton("OK", this);
    m_cancel_button = new QPushButton("Cancel", this);
    build_layout();
    const auto link = [this](const QObject* sender, const char* signal, const char* slot) {
        PGMWQ_CONNECT(sender, signal, this, slot);
    };
    link(m_hardware_type_box, SIGNAL(currentIndexChanged(int)), SLOT(on_hardware_selection_change()));
    link(m_auto_detect_button, SIGNAL(clicked()), SLOT(on_auto_detect()));
    link(m_ok_button, SIGNAL(clicked()), SLOT(on_ok()));
    link(m_cancel_button, SIGNAL(clicked()), SLOT(reject()));
    link(m_server_name_box, SIGNAL(editTextChanged(QString)), SLOT(update_string()));
    link(m_server_port_edit, SIGNAL(textChanged(QString)), SLOT(update_string()));
    link(m_server_password_edit, SIGNAL(textChanged(QString)), SLOT(update_string()));
    zui_run_guarded([this] { common_init(); });
}

PGMWQ_ADD_HARDWARE_DLG::~PGMWQ_ADD_HARDWARE_DLG() = default;

void PGMWQ_ADD_HARDWARE_DLG::build_layout()
{
    auto* grid = new QGridLayout;
    const char* labels[] = {"Hardware type:", "Port:", "Baud rate:", "Server name:", "Server port:", "Server password:"};
    QWidget* fields[] = {m_hardware_type_box, m_port_box,         m_baud_rate_box,
                         m_server_name_box,   m_server_port_edit, m_server_password_edit};
    for (int row = 0; row < 6; ++row)
    {
        grid->addWidget(new QLabel(labels[row], this), row, 0);
        grid->addWidget(fields[row], row, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button, m_auto_detect_button));
    setMinimumWidth(350);
    setFixedHeight(sizeHint().height());
}

int PGMWQ_ADD_HARDWARE_DLG::fetch_hardware_list()
{
    VFCQ_WAIT_CURSOR wait;
    unsigned count = 0;
    m_potential_hardware.clear();
    VJI_ERROR error = vji_get_potential_hardware(&count, nullptr);
    if (error == VJI_BUFFER_TOO_SMALL)
    {
        m_potential_hardware.assign(count + 1, VJI_HARDWARE{});
        error = vji_get_potential_hardware(&count, m_potential_hardware.data());
        m_potential_hardware.resize(count);
    }
    if (error != VJI_NO_ERROR)
    {
        m_potential_hardware.clear();
        pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_SERVER_ERROR(int(error)));
        return -1;
    }
    VJI_HARDWARE network{};
    network.hw_name = PGMWQ_NETLANCER_STR;
    network.port = PGMWQ_NETLANCER_PORT_STR;
    m_potential_hardware.push_back(network);
    return int(m_potential_hardware.size());
}

void PGMWQ_ADD_HARDWARE_DLG::common_init()
{
    VFCQ_WAIT_CURSOR wait;
    {
        const QSignalBlocker blocker(m_hardware_type_box);
        m_hardware_type_box->clear();
    }
    m_port_box->clear();
    m_baud_rate_box->clear();
    m_potential_count = fetch_hardware_list();
    if (m_potential_count < 1)
    {
        for (QWidget* control : std::initializer_list<QWidget*>{m_hardware_type_box, m_port_box, m_baud_rate_box, m_ok_button})
            control->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker blocker(m_hardware_type_box);
        for (const VJI_HARDWARE& record : m_potential_hardware)
        {
            const QString name = QString::fromLocal8Bit(record.hw_name);
            if (m_hardware_type_box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                m_hardware_type_box->addItem(name);
        }
        m_hardware_type_box->setCurrentIndex(0);
    }
    on_hardware_selection_change();
}

const VJI_HARDWARE* PGMWQ_ADD_HARDWARE_DLG::first_record(const QString& name) const
{
    for (const VJI_HARDWARE& record : m_potential_hardware)
        if (QString::fromLocal8Bit(record.hw_name) == name)
            return &record;
    return nullptr;
}

void PGMWQ_ADD_HARDWARE_DLG::on_hardware_selection_change()
{
    zui_run_guarded([this] {
        const QString type = m_hardware_type_box->currentText();
        m_port_box->clear();
        m_baud_rate_box->clear();
        const VJI_HARDWARE* first = first_record(type);
        if (!first)
            return;
        if (type == PGMWQ_NETLANCER_STR)
            show_network_fields();
        else
            show_local_fields(*first);
        m_ok_button->setEnabled(!(first->features & VJI_FEATURE_NOT_ADDABLE));
    });
}

void PGMWQ_ADD_HARDWARE_DLG::show_network_fields()
{
    m_port_box->setEnabled(false);
    m_baud_rate_box->setEnabled(false);
    m_server_name_box->setEnabled(true);
    m_server_password_edit->setEnabled(true);
    m_auto_detect_button->setEnabled(true);
    m_server_port_edit->setText(PGMWQ_NETLANCER_PORT_STR);
}

void PGMWQ_ADD_HARDWARE_DLG::show_local_fields(const VJI_HARDWARE& first)
{
    for (const VJI_HARDWARE& record : m_potential_hardware)
        if (std::strcmp(record.hw_name, first.hw_name) == 0 && record.port)
            m_port_box->addItem(QString::fromLocal8Bit(record.port));
    m_port_box->setEnabled(m_port_box->count() > 0);
    if (m_port_box->count() > 0 && m_port_box->currentIndex() < 0)
        m_port_box->setCurrentIndex(0);
    const bool serial = std::strcmp(first.hw_name, "MasterLancer") == 0;
    m_baud_rate_box->setEnabled(serial);
    if (serial)
        populate_baud_combo();
    m_server_name_box->setEnabled(false);
    m_server_name_box->clear();
    m_server_name_box->clearEditText();
    for (QLineEdit* edit : {m_server_port_edit, m_server_password_edit})
    {
        edit->setEnabled(false);
        edit->clear();
    }
    m_auto_detect_button->setEnabled(false);
}

void PGMWQ_ADD_HARDWARE_DLG::populate_baud_combo()
{
    m_baud_rate_box->addItems({"115200", "57600", "38400", "19200", "9600"});
    if (m_baud_rate_box->currentIndex() < 0)
        m_baud_rate_box->setCurrentIndex(0);
}

void PGMWQ_ADD_HARDWARE_DLG::on_auto_detect()
{
    zui_run_guarded([this] {
        VFCQ_WAIT_CURSOR wait;
        PGME_ELNC_RECORD* list = nullptr;
        const std::string address = cfg_get_value(search_ip_setting, PGMWQ_NETLANCER_SEARCH_IP_STR);
        const int found = pgme_elnc_locate(&list, address.c_str(), cfg_get_int_value(search_port_setting, 1309),
                                           cfg_get_int_value(search_polls_setting, 5));
        if (found < 1)
            return;
        m_server_name_box->clear();
        while (list)
        {
            std::unique_ptr<PGME_ELNC_RECORD> record(list);
            list = list->next;
            if (gen_strnicmp(record->product, PGMWQ_NETLANCER_STR, std::strlen(PGMWQ_NETLANCER_STR)) == 0)
                m_server_name_box->addItem(QString::fromLocal8Bit(record->ip_address));
        }
        if (m_server_name_box->count() > 0)
            m_server_name_box->setCurrentIndex(0);
    });
}

void PGMWQ_ADD_HARDWARE_DLG::update_string()
{
    m_server_name = m_server_name_box->currentText();
    m_server_port = m_server_port_edit->text();
    m_server_password = m_server_password_edit->text();
}

bool PGMWQ_ADD_HARDWARE_DLG::take_record(const VJI_HARDWARE& record)
{
    if (std::strcmp(record.hw_name, PGMWQ_NETLANCER_STR) == 0)
    {
        if (m_server_name.isEmpty())
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::NO_SERVER_NAME());
            m_server_name_box->setFocus();
            return false;
        }
        m_port = m_server_port.toLocal8Bit().toStdString();
        m_hardware_type = record.hw_name;
        accept();
        return true;
    }
    if (m_port_box->currentIndex() >= 0 && (!record.port || m_port_box->currentText() != QString::fromLocal8Bit(record.port)))
        return false;
    m_hardware_type = record.hw_name;
    m_port = record.port ? record.port : "";
    if (m_hardware_type == "MasterLancer" && m_baud_rate_box->currentIndex() >= 0)
        m_baud_rate = m_baud_rate_box->currentText().toStdString();
    accept();
    return true;
}

void PGMWQ_ADD_HARDWARE_DLG::on_ok()
{
    zui_run_guarded([this] {
        VFCQ_WAIT_CURSOR wait;
        if (m_hardware_type_box->currentIndex() < 0)
            PGMWQ_INTERNAL_ERROR("sel_hw_type >= 0", "pgmwq_add_hardware_dlg");
        const QString type = m_hardware_type_box->currentText();
        for (const VJI_HARDWARE& record : m_potential_hardware)
            if (QString::fromLocal8Bit(record.hw_name) == type)
            {
                const bool network = type == PGMWQ_NETLANCER_STR;
                if (take_record(record) || network)
                    return;
            }
        accept();
    });
}

void PGMWQ_ADD_HARDWARE_DLG::reject()
{
    VFCQ_DIALOG::reject();
}

bool PGMWQ_ADD_HARDWARE_DLG::event(QEvent* event)
{
    pgmwq_help_on_f1(event, "Add Hardware");
    return VFCQ_DIALOG::event(event);
}
