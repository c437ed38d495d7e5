/*
 * Keeps one list of hardware records for both tabs, and the user's choice among them.
 * init_hardware() loads the records, puts the named ones first and notes which are local;
 * refresh_jtag_setup() does the same and then has both tabs refill from the list. The choice
 * includes a row number that a reload does not adjust, so code that removes records has to correct
 * or clear it. The texts in the records point into m_texts, which outlives every reload.
 */
#include "pgmwq_jtag_setup_dlg.h"

#include "helpviewer.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_jtag_hardware_tab.h"
#include "pgmwq_jtag_server_tab.h"
#include "pgmwq_msgs.h"

#include <appframe.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The longest the client may take to list every cable, remote ones included.
const unsigned list_timeout_ms = 20000;

}  // namespace

PGMWQ_JTAG_SETUP_DLG::PGMWQ_JTAG_SETUP_DLG(QWidget* parent, unsigned hardware_id, const char* hardware_name)
    : VFCQ_DIALOG(parent), m_hardware_id(hardware_id), m_initial_hardware_name(hardware_name)
{
    setWindowTitle(tr("Hardware Setup"));
    setWindowIcon(vfcq_get_icon(479));
    m_tab_widget = new QTabWidget(this);
    // The tabs fill themselves from m_hardware while they are being built, so the records come
    // first.
    init_hardware();
    // The hardware tab fills first: it marks the local records' server
    // "Local" before the server tab lists the servers.
    m_hardware_tab = new PGMWQ_JTAG_HARDWARE_TAB(this, m_tab_widget);
    m_server_tab = new PGMWQ_JTAG_SERVER_TAB(this, m_tab_widget);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_tab_widget->addTab(m_hardware_tab, tr("Hardware Settings"));
    m_tab_widget->addTab(m_server_tab, tr("JTAG Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tab_widget);
    layout->addWidget(m_button_box);
    setMinimumHeight(330);
    // Close is the button box's reject role; it accepts the dialog.
    vfcq_safe_connect(m_button_box, SIGNAL(rejected()), this, SLOT(accept()), Qt::AutoConnection, __FILE__, __LINE__);
    vfcq_safe_connect(m_tab_widget, SIGNAL(currentChanged(int)), this, SLOT(tab_widget_changed(int)),
                      Qt::AutoConnection, __FILE__, __LINE__);
}

PGMWQ_JTAG_SETUP_DLG::~PGMWQ_JTAG_SETUP_DLG()
{
    // The tabs point back to this dialog, so they go while its members still exist. A deleted
    // child leaves its Qt parent, so it is not deleted a second time.
    delete m_hardware_tab;
    delete m_server_tab;
    delete[] m_current_hardware_name;
}

void PGMWQ_JTAG_SETUP_DLG::init_hardware()
{
    VFCQ_WAIT_CURSOR wait;
    m_hardware.clear();
    m_local.clear();
    m_hardware_count = 0;
    load_records();
    std::unique_ptr<MSG_D> line(MSG_PGMWQ::DEBUG_MSG("init_hardware: found %d hardware items", m_hardware_count));
    line->post();
    // Server-only records behind the named ones, each group in its order.
    std::stable_partition(m_hardware.begin(), m_hardware.end(), [](const VJI_HARDWARE& record) { return record.hw_name; });
    // Noted after the partition, so that the indexes match the records, and before a tab can put a
    // text in place of a null server.
    for (const VJI_HARDWARE& record : m_hardware)
        m_local.push_back(record.server == nullptr);
}

void PGMWQ_JTAG_SETUP_DLG::load_records()
{
    unsigned count = 0;
    VJI_ERROR error = vji_get_hardware(&count, nullptr, list_timeout_ms);
    if (error == VJI_BUFFER_TOO_SMALL)
    {
        m_hardware.assign(count, VJI_HARDWARE{});
        error = vji_get_hardware(&count, m_hardware.data(), 0);
        // The list can change between the two calls: with room for 3 records and 2 reported, 2 are
        // kept. A larger count does not stretch the vector with empty records.
        m_hardware.resize(std::min<size_t>(count, m_hardware.size()));
    }
    if (error != VJI_NO_ERROR && error != VJI_NOT_RESPONDING)
        m_hardware.clear();
    // The client's texts change with its list: the dialog keeps copies.
    auto copy = [this](const char*& text) {
        // Null has to stay null: a null hw_name marks a server without cables, a null server a
        // local cable.
        if (text)
            text = keep_text(text);
    };
    for (VJI_HARDWARE& record : m_hardware)
    {
        copy(record.hw_name);
        copy(record.port);
        copy(record.device_name);
        copy(record.server);
    }
    m_hardware_count = int(m_hardware.size());
}

void PGMWQ_JTAG_SETUP_DLG::refresh_jtag_setup()
{
    VFCQ_WAIT_CURSOR wait;
    init_hardware();
    // The hardware tab goes first, as in the constructor, because the server tab lists the server
    // texts it marks.
    m_hardware_tab->refresh_hardware_table();
    m_server_tab->refresh_server_table();
}

void PGMWQ_JTAG_SETUP_DLG::add_server(const std::string& server, const std::string& password, const std::string& port)
{
    if (m_server_tab)
        m_server_tab->add_server(server, password, port);
}

void PGMWQ_JTAG_SETUP_DLG::get_current_hardware_name(std::string* hw_name)
{
    if (!hw_name)
        PGMWQ_INTERNAL_ERROR("hw_name != NULL", "pgmwq_jtag_setup_dlg");
    *hw_name = m_current_hardware_name ? m_current_hardware_name : "";
}

// The old text is freed first, so name must not be the pointer already held.
void PGMWQ_JTAG_SETUP_DLG::set_current_hardware_name(char* name)
{
    delete[] m_current_hardware_name;
    m_current_hardware_name = name;
}

const char* PGMWQ_JTAG_SETUP_DLG::keep_text(const std::string& text)
{
    // Adding at the end of a deque does not move its elements, so pointers handed out earlier stay
    // valid; a vector could move them.
    m_texts.push_back(text);
    return m_texts.back().c_str();
}

// An index outside the records, such as the -1 of no choice, counts as not local.
bool PGMWQ_JTAG_SETUP_DLG::is_local(int index) const
{
    return index >= 0 && size_t(index) < m_local.size() && m_local[size_t(index)];
}

void PGMWQ_JTAG_SETUP_DLG::clear_choice()
{
    m_hardware_id = 0xFFFFFFFF;
    m_selected_row = -1;
    set_current_hardware_name(nullptr);
}

void PGMWQ_JTAG_SETUP_DLG::tab_widget_changed(int index)
{
    zui_run_guarded([&] {
        // Index 1 is the server tab, by the order of the addTab calls.
        if (index == 1)
            m_hardware_tab->m_hardware_table->clearSelection();
    });
}

bool PGMWQ_JTAG_SETUP_DLG::event(QEvent* event)
{
    pgmwq_help_on_f1(event, "Hardware Setup");
    return VFCQ_DIALOG::event(event);
}
