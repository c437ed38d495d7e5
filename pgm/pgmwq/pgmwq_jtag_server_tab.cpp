/*
 * Shows the JTAG servers found in the setup dialog's hardware records and changes the client's
 * list of them. The table is only a view: fill() rebuilds it from m_parent->m_hardware. A change
 * runs from a button slot to the client, then through the setup dialog's refresh, which reloads
 * the records and comes back to fill(). That refill runs with the table's signals blocked, so the
 * slots that add or remove set the Remove button themselves. The records must be loaded before the
 * tab is built, because the constructor ends by filling the table.
 */
#include "pgmwq_jtag_server_tab.h"

#include "jtaglink.h"
#include "pgmwq_add_server_dlg.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_jtag_setup_dlg.h"
#include "pgmwq_local_jtag_server_dlg.h"
#include "pgmwq_msgs.h"

#include <appframe.h>

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

PGMWQ_JTAG_SERVER_TAB::PGMWQ_JTAG_SERVER_TAB(PGMWQ_JTAG_SETUP_DLG* setup_dlg, QWidget* parent)
    : QWidget(parent), m_parent(setup_dlg)
{
    m_server_table = new QTableWidget(0, 2, this);
    m_add_server_button = new QPushButton(tr("Add Server..."), this);
    m_remove_server_button = new QPushButton(tr("Remove Server"), this);
    m_remove_server_button->setEnabled(false);
    m_local_server_button = new QPushButton(tr("Configure Local JTAG Server..."), this);
    build_layout();
    PGMWQ_CONNECT(m_add_server_button, SIGNAL(clicked()), this, SLOT(on_add_server()));
    PGMWQ_CONNECT(m_remove_server_button, SIGNAL(clicked()), this, SLOT(on_remove_server()));
    PGMWQ_CONNECT(m_local_server_button, SIGNAL(clicked()), this, SLOT(on_enable_local_server()));
    PGMWQ_CONNECT(m_server_table, SIGNAL(itemSelectionChanged()), this, SLOT(mouse_click()));
    // A click on a row that is already selected changes no selection, so itemSelectionChanged
    // stays silent; clicked is connected too and sets the Remove button in that case.
    PGMWQ_CONNECT(m_server_table, SIGNAL(clicked(QModelIndex)), this, SLOT(mouse_click()));
    PGMWQ_CONNECT(m_server_table, SIGNAL(doubleClicked(QModelIndex)), this, SLOT(mouse_double_click()));
    common_init();
}

PGMWQ_JTAG_SERVER_TAB::~PGMWQ_JTAG_SERVER_TAB() = default;

void PGMWQ_JTAG_SERVER_TAB::build_layout()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Specify JTAG servers to add and remove from the JTAG Servers list. Specify the "
                                    "password used by <br>remote clients to access the local JTAG server by "
                                    "configuring your local JTAG server."),
                                 this));
    layout->addWidget(pgmwq_sunken_line(this));
    layout->addWidget(pgmwq_table_group(tr("JTAG Servers"), m_server_table, {m_add_server_button, m_remove_server_button}, this));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_local_server_button);
    layout->addLayout(bottom);

    m_server_table->setHorizontalHeaderLabels({tr("Server"), tr("Connection Status")});
    m_server_table->setColumnWidth(0, 200);
    m_server_table->setColumnWidth(1, 150);
    m_server_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_server_table->verticalHeader()->hide();
    m_server_table->setShowGrid(false);
    m_server_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are matched to records by their text when a server is removed, so an edited cell would
    // no longer name its server.
    m_server_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void PGMWQ_JTAG_SERVER_TAB::clear_table()
{
    m_server_table->clearContents();
    // From the last row up, so that removing a row does not shift the ones still to go.
    for (int row = m_server_table->rowCount() - 1; row >= 0; --row)
        m_server_table->removeRow(row);
}

// Ignores case, so cables reported under "LAB" and "lab" share the row of the first one.
bool PGMWQ_JTAG_SERVER_TAB::is_listed(const QString& server) const
{
    for (int row = 0; row < m_server_table->rowCount(); ++row)
        if (m_server_table->item(row, 0) && m_server_table->item(row, 0)->text().compare(server, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void PGMWQ_JTAG_SERVER_TAB::add_row(const QString& server, const QString& status)
{
    const int row = m_server_table->rowCount();
    m_server_table->insertRow(row);
    m_server_table->setItem(row, 0, new QTableWidgetItem(server));
    m_server_table->setItem(row, 1, new QTableWidgetItem(status));
}

// A server with cables gets one row reading OK, however many cables it has; a server-only record
// gets a row with its port text as the status. Two cables on A and a server-only B whose port
// reads "x" give the rows A, OK and B, x.
void PGMWQ_JTAG_SERVER_TAB::fill()
{
    const QSignalBlocker blocker(m_server_table);
    clear_table();
    for (const VJI_HARDWARE& record : m_parent->m_hardware)
    {
        if (!record.server)
            continue;
        const QString server = QString::fromLocal8Bit(record.server);
        if (!record.hw_name)
            add_row(server, QString::fromLocal8Bit(record.port));
        else if (!is_listed(server))
            add_row(server, tr("OK"));
    }
}

// The value of the switch is not used here: the query only shows whether the client can answer for
// the local server, and a failure disables the configure button.
void PGMWQ_JTAG_SERVER_TAB::common_init()
{
    bool enabled = false;
    if (vji_get_remote_clients_enabled(&enabled) != VJI_NO_ERROR)
        m_local_server_button->setEnabled(false);
    fill();
}

void PGMWQ_JTAG_SERVER_TAB::refresh_server_table()
{
    VFCQ_WAIT_CURSOR wait;
    fill();
}

bool PGMWQ_JTAG_SERVER_TAB::add_remote_server(const std::string& server, const std::string& password)
{
    // Compared as the table shows the text.
    for (int row = 0; row < m_server_table->rowCount(); ++row)
        if (m_server_table->item(row, 0) && m_server_table->item(row, 0)->text() == QString::fromLocal8Bit(server.c_str()))
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_SERVER_ALREADY_PRESENT(server));
            return false;
        }
    VFCQ_WAIT_CURSOR wait;
    const VJI_ERROR error = vji_add_remote_server(server.c_str(), password.c_str());
    // Refreshed before the error is reported and whatever the result, so both tabs already show
    // the client's present list when the message appears.
    m_parent->refresh_jtag_setup();
    if (error != VJI_NO_ERROR)
        pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_SERVER_ERROR(int(error)));
    return true;
}

void PGMWQ_JTAG_SERVER_TAB::on_add_server()
{
    zui_run_guarded([this] {
        PGMWQ_ADD_SERVER_DLG dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Disabled however the addition ends.
        struct DISABLE_REMOVE
        {
            QPushButton* button;
            ~DISABLE_REMOVE() { button->setEnabled(false); }
        } disable{m_remove_server_button};
        add_remote_server(dialog.m_server, dialog.m_password);
    });
}

void PGMWQ_JTAG_SERVER_TAB::add_server(const std::string& server, const std::string& password, const std::string& port)
{
    (void)port;  // the server's cables are found by name; the port is not the client's to know
    add_remote_server(server, password);
}

// The server goes with its cables: removing one of them removes the
// server, and the choice follows every record of it. A local cable is never
// removed here, whatever its row reads.
void PGMWQ_JTAG_SERVER_TAB::remove_server(const QString& server)
{
    const auto of_server = [&](int i) {
        const VJI_HARDWARE& record = m_parent->m_hardware[size_t(i)];
        return record.server && !m_parent->is_local(i) && QString::fromLocal8Bit(record.server) == server;
    };
    for (int i = m_parent->m_hardware_count - 1; i >= 0; --i)
    {
        if (!of_server(i))
            continue;
        // A server that offers no cable has no chain to remove it by.
        const VJI_HARDWARE& record = m_parent->m_hardware[size_t(i)];
        const VJI_ERROR error = record.hw_name ? vji_remove_hardware(record.chain_id) : vji_remove_remote_server(record.server);
        if (error != VJI_NO_ERROR)
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_SERVER_ERROR(int(error)));
            break;
        }
        // The chosen row is worked out on the old records, before init_hardware() replaces them.
        // With cables on servers A, B, A, C and row 3 chosen, removing A counts two records up to
        // that row, and the choice moves to row 1, where C will stand. Had row 2 been chosen, its
        // record would be gone and the choice cleared. With no choice (-1) nothing is counted and
        // the row stays -1.
        const int selected = m_parent->m_selected_row;
        int before = 0;
        for (int j = 0; j < m_parent->m_hardware_count && selected >= 0; ++j)
            if (of_server(j) && j <= selected)
                ++before;
        if (selected >= 0 && of_server(selected))
            m_parent->clear_choice();
        else
            m_parent->m_selected_row -= before;
        break;
    }
    // Reloaded after a failure too, so a call for the next server works on current records. The
    // tables are not refilled here; on_remove_server() does that once, after its last server.
    m_parent->init_hardware();
}

void PGMWQ_JTAG_SERVER_TAB::on_remove_server()
{
    zui_run_guarded([this] {
        VFCQ_WAIT_CURSOR wait;
        if (!m_parent || m_server_table->rowCount() == 0)
            return;
        QStringList servers;
        // A row selected in both columns gives two items; counting only the server column takes
        // its name once.
        for (QTableWidgetItem* item : m_server_table->selectedItems())
            if (item->column() == 0)
                servers << item->text();
        for (const QString& server : servers)
            remove_server(server);
        m_remove_server_button->setEnabled(false);
        m_parent->refresh_jtag_setup();
    });
}

void PGMWQ_JTAG_SERVER_TAB::mouse_click()
{
    zui_run_guarded([this] { m_remove_server_button->setEnabled(!m_server_table->selectedItems().isEmpty()); });
}

// With a selection a double click only enables Remove, as a click does; without one it opens the
// add dialog.
void PGMWQ_JTAG_SERVER_TAB::mouse_double_click()
{
    zui_run_guarded([this] {
        if (!m_server_table->selectedItems().isEmpty())
        {
            m_remove_server_button->setEnabled(true);
            return;
        }
        m_remove_server_button->setEnabled(false);
        on_add_server();
    });
}

void PGMWQ_JTAG_SERVER_TAB::on_enable_local_server()
{
    zui_run_guarded([this] {
        PGMWQ_LOCAL_JTAG_SERVER_DLG dialog(this);
        dialog.exec();
    });
}
