// The hardware setup dialog over a simulated bench, offscreen on real
// widgets: the cables as table rows and box entries, the exports run by
// name through the loader, the JTAG clock of the chosen cable, adding and
// removing cables, network discovery answered on 127.0.0.1, the JTAG
// servers and the local server's password.
#include "pgmwq_add_hardware_dlg.h"
#include "pgmwq_cable_responder.h"
#include "pgmwq_add_server_dlg.h"
#include "pgmwq_hardware_exports.h"
#include "pgmwq_jtag_hardware_tab.h"
#include "pgmwq_jtag_server_tab.h"
#include "pgmwq_jtag_setup_dlg.h"
#include "pgmwq_local_jtag_server_dlg.h"

#include "genutil.h"
#include "helpviewer.h"
#include "jtaglink_peer.h"
#include "jtaglink_test_bench.h"
#include "jtaglink_user_store.h"
#include "settings.h"
#include "threads.h"
#include "zentrel_window_sim_test.h"

#include <appframe.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace {

// The item texts in index order, so that one comparison with a QStringList checks number, order
// and wording of the entries together.
QStringList box_entries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// Each row becomes one string with its cells joined by " | ", for example "ByteLancer II | Local |
// USB-0". Every cell must hold an item: item() gives null for a cell that was not filled, and the
// text is read straight from it.
QStringList table_rows(const QTableWidget* table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
    {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join(" | ");
    }
    return rows;
}

// A file that is missing or cannot be opened gives an empty string, not an error; kept() builds on
// this.
std::string file_text(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void pick(QComboBox* box, const QString& text)
{
    // findText() matches the whole text and its case by default and gives -1 when nothing fits.
    // The ASSERT then leaves only pick(), so the caller goes on with the old selection and the
    // test is marked as failed.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

// Runs the handler on the next modal dialog, which test mode leaves open
// for it (the answer "-1" does nothing).
void on_next_modal(std::function<void(QWidget*)> handler)
{
    // Both calls must come before the dialog is opened, because the code that opens it blocks
    // until it closes. The handler therefore has to end the dialog itself, by its OK button,
    // accept() or the select export. Whatever a handler captures by reference must still exist
    // when the dialog runs.
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal(std::move(handler));
}

// The shared window fixture's folder, virtual clock and test mode, with a
// bench of the test's own in the folder.
class PgmwqHardwareSetup : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmwqHardwareSetup() : ZENTREL_WINDOW_SIM_TEST("pgmwq_setup_", "") {}
    void SetUp() override
    {
        // The base goes first, since the bench is built on that fixture's folder m_dir. TearDown
        // takes the reverse order and drops the bench before the folder's owner cleans up.
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        m_bench = std::make_unique<JTAGLINK_TEST_BENCH>(m_dir.string());
    }
    void TearDown() override
    {
        // A dialog that came up without a prepared answer fails the test here and is named in the
        // message, even when all the test's own checks passed.
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        m_bench.reset();
        ZENTREL_WINDOW_SIM_TEST::TearDown();
    }
    std::string board(const std::string& name, const std::string& cable) { return m_bench->board(name, cable); }
    // The cable parameters the board's server keeps in its state folder.
    unsigned kept(const std::string& board_name, const char* parameter)
    {
        // The last argument turns exceptions off, so text that is not JSON gives a discarded
        // value, which is no object. A missing file, broken text, a missing "params" and a missing
        // parameter all read as 0; a check for 0 means something only after another value was
        // seen.
        const nlohmann::json state = nlohmann::json::parse(
            file_text((m_dir / "state" / board_name / "server.json").string()), nullptr, false);
        return state.is_object() && state.contains("params") ? state["params"].value(parameter, 0u) : 0u;
    }
    static void choose(PGMWQ_JTAG_SETUP_DLG& dialog, int entry)
    {
        // setCurrentIndex() signals nothing when the entry is already the current one, so the
        // handler is called by hand as well. That makes choosing the same cable twice read its
        // clock again. Entry 0 is "No Hardware"; the cable of record n is entry n + 1.
        dialog.m_hardware_tab->m_hardware_box->setCurrentIndex(entry);
        dialog.m_hardware_tab->on_select_hardware();
    }
    static unsigned id_of(const char* name)
    {
        VJI_HARDWARE record{};
        // EXPECT and not ASSERT, because a fatal check cannot return from a function that has a
        // value to give back. The caller goes on after a failed lookup, and the name in the
        // message tells which one it was.
        EXPECT_EQ(vji_find_hardware(name, &record, 0), VJI_NO_ERROR) << name;
        return record.persistent_id;
    }

    std::unique_ptr<JTAGLINK_TEST_BENCH> m_bench;
};

// Local cables (two of one kind, a fixed one, a serial one whose port
// carries its baud rate), a server that cannot be reached, added first, and
// a server of three cables.
class PgmwqHardwareBench : public PgmwqHardwareSetup
{
protected:
    void SetUp() override
    {
        PgmwqHardwareSetup::SetUp();
        // The colon separates the boards, and their order here is the order of the records: the
        // fixed cable is table row 2 and the serial one row 3, which the click table of the first
        // test counts on.
        m_bench->list(board("usb0", R"({"name": "ByteLancer II", "port": "USB-0"})") + ":" +
                      board("usb1", R"({"name": "ByteLancer II", "port": "USB-1"})") + ":" +
                      board("fixed", R"({"name": "On-Board", "port": "JTAG", "features": 2})") + ":" +
                      board("com1", R"({"name": "MasterLancer", "port": "COM1@115200"})"));
        // Only the inside of a JSON list: each board path in quotes with commas between them. The
        // server description that takes it is put into the bench text below.
        const std::string remote = "\"" + board("ra", R"({"name": "ByteLancer", "port": "USB-0"})") + "\", \"" +
                                   board("rb", R"({"name": "ByteLancer II", "port": "USB-1"})") + "\", \"" +
                                   board("rc", R"({"name": "ByteLancer II", "port": "USB-2"})") + "\"";
        m_bench->bench("{\"servers\": [{\"name\": \"hostB\", \"reachable\": false}, " +
                       JTAGLINK_TEST_BENCH::server("hostA", "pw", remote) + "]}");
        // Adding a server that cannot be reached still succeeds. It goes first so that its record
        // lies between the local cables and those of hostA, the order that the dialog has to
        // rearrange.
        ASSERT_EQ(vji_add_remote_server("hostB", "pw"), VJI_NO_ERROR);
        ASSERT_EQ(vji_add_remote_server("hostA", "pw"), VJI_NO_ERROR);
    }
};

}  // namespace

// Checks the one rule that the tabs lean on: table row i, box entry i + 1 and record i mean the
// same cable. Removing and choosing by position would hit the wrong cable if it broke.
TEST_F(PgmwqHardwareBench, RowsAndEntriesStandForTheRecordsOfTheirIndex)
{
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, 0, nullptr);
    PGMWQ_JTAG_HARDWARE_TAB* tab = dialog.m_hardware_tab;
    EXPECT_EQ(box_entries(tab->m_hardware_box),
              (QStringList{"No Hardware", "ByteLancer II [USB-0]", "ByteLancer II [USB-1]", "On-Board [JTAG]",
                           "MasterLancer [COM1]", "ByteLancer on hostA [USB-0]", "ByteLancer II on hostA [USB-1]",
                           "ByteLancer II on hostA [USB-2]"}));
    EXPECT_EQ(table_rows(tab->m_hardware_table),
              (QStringList{"ByteLancer II | Local | USB-0", "ByteLancer II | Local | USB-1", "On-Board | Local | JTAG",
                           "MasterLancer | Local | COM1", "ByteLancer | hostA | USB-0", "ByteLancer II | hostA | USB-1",
                           "ByteLancer II | hostA | USB-2"}));
    // The client listed hostB's record before hostA's cables; it now stands last.
    ASSERT_EQ(dialog.m_hardware_count, 8);
    // Four local cables, three of hostA and hostB's record make the eight. A record without a name
    // gets neither a row nor an entry, so it must stand behind the cables: left at index 4, it
    // would shift each of hostA's rows by one against its record.
    EXPECT_EQ(dialog.m_hardware[7].hw_name, nullptr);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(tab->m_hardware_table->item(i, 0)->text(), dialog.m_hardware[size_t(i)].hw_name) << i;
    // The serial port was cut on the dialog's copy: the client's text is whole.
    VJI_HARDWARE serial{};
    ASSERT_EQ(vji_find_hardware("MasterLancer", &serial, 0), VJI_NO_ERROR);
    EXPECT_STREQ(serial.port, "COM1@115200");

    // hostA stands before hostB although hostB was added first, so the rows do not follow the
    // order of adding.
    EXPECT_EQ(table_rows(dialog.m_server_tab->m_server_table),
              (QStringList{"Local | OK", "hostA | OK", "hostB | Unable to connect"}));

    // Only local cables that are not fixed can be removed, and only from their Hardware cell.
    const struct
    {
        int row, column;
        bool removable;
    } clicks[] = {{0, 0, true}, {1, 0, true}, {2, 0, false}, {3, 0, true}, {4, 0, false}, {6, 0, false}, {0, 1, false}, {0, 2, false}};
    for (const auto& click : clicks)
    {
        // Making a cell current does not stand for a click, so the tab's click handler is called
        // after it. Row 4, for instance, is the ByteLancer of hostA: right column, but a remote
        // cable, so the button stays disabled.
        tab->m_hardware_table->setCurrentCell(click.row, click.column);
        tab->mouse_click();
        EXPECT_EQ(tab->m_remove_button->isEnabled(), click.removable) << click.row << "," << click.column;
    }
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "hardware").isEmpty());
    dialog.m_tab_widget->setCurrentIndex(1);
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "servers").isEmpty());

    // F1 asks for the dialog's topic.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent() delivers the key before it returns and does not take the event over. That is why
    // the event may live on the stack and the topic can be read on the next line.
    QCoreApplication::sendEvent(&dialog, &f1);
    EXPECT_EQ(hlpq_test_get_shown_topics().back(), "Hardware Setup");
}

// The exports are reached through the loader as a separate program part would do it. The select
// export works from inside the dialog that the run export holds open, so each call to it sits in a
// modal handler.
TEST_F(PgmwqHardwareBench, ExportsHandBackTheChoiceWhenLoadedByName)
{
    THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
    ASSERT_NE(module, nullptr) << thr_drl_get_error();
    // The casts carry the signatures from the exports' header. The compiler cannot compare them
    // with what the module holds, so a changed export needs its pointer type changed with it.
    auto run = reinterpret_cast<PGMWQ_EXPORT_HARDWARE_DLG>(thr_drl_find_function(module, "pgmwq_export_hardware_dlg"));
    auto run_for_name = reinterpret_cast<PGMWQ_EXPORT_HARDWARE_DLG_GET_HW_NAME>(
        thr_drl_find_function(module, "pgmwq_export_hardware_dlg_get_hw_name"));
    auto select = reinterpret_cast<PGMWQ_SELECT_HARDWARE_AND_CLOSE>(thr_drl_find_function(module, "pgmwq_select_hardware_and_close"));
    ASSERT_TRUE(run && run_for_name && select);
    // With no dialog open there is nothing to select in, and the export says so by returning
    // false.
    EXPECT_FALSE(select("MasterLancer"));

    const unsigned serial = id_of("MasterLancer");
    const struct
    {
        unsigned given;
        const char* choose;
        // The expected id depends on what was given as well as on the choice. "No Hardware" hands
        // back 0xFFFFFFFF, while a name that is not listed still closes the dialog and leaves 999
        // alone. "ByteLancer" finds the cable on hostA although "ByteLancer II" comes earlier in
        // the list, so the name is compared whole and not as a beginning.
        unsigned expected;
    } cases[] = {{0, "MasterLancer", serial},
                 {serial, "No Hardware", 0xFFFFFFFF},
                 {999, "Not listed", 999},  // an id no longer listed comes back unchanged
                 {serial, "ByteLancer", id_of("ByteLancer on hostA [USB-0]")}};
    for (const auto& c : cases)
    {
        unsigned id = c.given;
        bool closed = false;
        // run() returns only after the dialog has closed, so the handler may write to this round's
        // local variable. Its value proves that the dialog was ended by the export and not by
        // something else.
        on_next_modal([&](QWidget*) { closed = select(c.choose); });
        EXPECT_TRUE(run(&id)) << c.choose;
        EXPECT_TRUE(closed) << c.choose;
        EXPECT_EQ(id, c.expected) << c.choose;
    }

    // The name comes back with the client's full port, "COM1@115200", and not in the short form
    // "COM1" of the box. It can thus be used to look the cable up again.
    std::string name = "untouched";
    on_next_modal([&](QWidget*) { select("MasterLancer"); });
    EXPECT_TRUE(run_for_name(&name));
    EXPECT_EQ(name, "MasterLancer [COM1@115200]");

    // Escape rejects: the caller's id stays.
    unsigned id = serial;
    zui_prepare_for_modal_dlg_if_in_test("expr 0", 600000);
    EXPECT_FALSE(run(&id));
    EXPECT_EQ(id, serial);

    // A dialog a window runs itself is no export's.
    PGMWQ_JTAG_SETUP_DLG own(nullptr, 0, nullptr);
    // Starts as true, so that the false checked below can only come from the export. As the export
    // refuses this dialog, the handler has to accept it itself or exec() would not return.
    bool answered = true;
    on_next_modal([&](QWidget* modal) {
        answered = select("MasterLancer");
        static_cast<QDialog*>(modal)->accept();
    });
    own.exec();
    EXPECT_FALSE(answered);
    // The three function pointers point into the module, so the unload waits until after their
    // last call.
    thr_drl_unload(module);
}

// Goes from plain display through accepted and rejected input to a failed write and a locked
// chain. The steps build on each other: the clock that one leaves on the cable is the starting
// value of the next.
TEST_F(PgmwqHardwareSetup, TheClockOfTheChosenCableIsShownAndSet)
{
    // Three cables for three cases: a clock that can be set among three values, a clock that can
    // only be read, and a cable that knows neither the clock nor the automatic adjustment.
    m_bench->list(board("clk", R"({"name": "ByteLancer II", "port": "USB-0", "jtag_clock": 6000000,
                                   "clocks": [24000000, 16000000, 6000000]})") + ":" +
                  board("ro", R"({"name": "A", "port": "P0", "params": {"JtagClock": "read_only"}})") + ":" +
                  board("none", R"({"name": "B", "port": "P1", "params": {"JtagClock": "missing",
                                    "JtagClockAutoAdjust": "missing"}})"));
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, 0, nullptr);
    PGMWQ_JTAG_HARDWARE_TAB* tab = dialog.m_hardware_tab;
    // The read-only clock is shown but disabled, while its adjustment stays usable, so the two
    // fields are decided separately. "No Hardware" comes last on purpose: it must clear what the
    // cables before it left, and the id check after the loop needs it as the current choice.
    const struct
    {
        int entry;
        const char* clock;
        bool clock_enabled, adjust_enabled;
    } shown[] = {{1, "6000000", true, true}, {2, "24000000", false, true}, {3, "", false, false}, {0, "", false, false}};
    for (const auto& row : shown)
    {
        choose(dialog, row.entry);
        EXPECT_EQ(tab->m_frequency_edit->text(), row.clock) << row.entry;
        EXPECT_EQ(tab->m_frequency_edit->isEnabled(), row.clock_enabled) << row.entry;
        EXPECT_EQ(tab->m_auto_adjust_box->isEnabled(), row.adjust_enabled) << row.entry;
    }
    EXPECT_EQ(dialog.m_hardware_id, 0xFFFFFFFFu);

    choose(dialog, 1);
    // The two refused values come first, while the cable still holds 6000000, so an unwanted write
    // would show. 0 and 24000001 lie outside the range and stay in the edit as typed. 20000000
    // lies between two clocks of the cable: 24000000 would be above it, so 16000000 is kept and
    // shown.
    const struct
    {
        const char* typed;
        unsigned kept;
        const char* shown;
    } typed[] = {{"0", 6000000, "0"},
                 {"24000001", 6000000, "24000001"},
                 {"24000000", 24000000, "24000000"},
                 {"20000000", 16000000, "16000000"}};  // the cable's clock at or below it, read back
    for (const auto& row : typed)
    {
        // Typed key by key, so that any limit the edit puts on input applies as it does for a
        // user; Return then hands the value over.
        tab->m_frequency_edit->clear();
        QTest::keyClicks(tab->m_frequency_edit, row.typed);
        QTest::keyClick(tab->m_frequency_edit, Qt::Key_Return);
        EXPECT_EQ(kept("clk", "JtagClock"), row.kept) << row.typed;
        EXPECT_EQ(tab->m_frequency_edit->text(), row.shown) << row.typed;
    }
    // The first click has to give 1 before the 0 of the second one says anything, because kept()
    // also returns 0 for a parameter that was not stored.
    tab->m_auto_adjust_box->click();
    EXPECT_EQ(kept("clk", "JtagClockAutoAdjust"), 1u);
    tab->m_auto_adjust_box->click();
    EXPECT_EQ(kept("clk", "JtagClockAutoAdjust"), 0u);
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());

    // A refused write: the edit shows what the cable still holds, and the report follows.
    const std::string server = m_dir.string() + "/state/clk/server.json";
    // A folder with something in it takes the place of the state file, so the file can be neither
    // written nor put back by a rename. Removing the file also loses the 16000000 stored before.
    std::filesystem::remove(server);
    std::filesystem::create_directories(server + "/kept");
    // Boxes may already have been recorded, so the check below asks for exactly one more than now.
    // The answer for the report's box has to be ready before the Return key, as the box comes up
    // within that key's handling.
    const size_t boxes = zui_get_internal_error_boxes().size();
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);  // the report's box
    // 12000000 is within the cable's range, so it gets past the check of the input and fails only
    // at the write.
    tab->m_frequency_edit->setText("12000000");
    QTest::keyClick(tab->m_frequency_edit, Qt::Key_Return);
    // The server lost its file: the cable is back at its board's clock.
    EXPECT_EQ(tab->m_frequency_edit->text(), "6000000");
    ASSERT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    EXPECT_EQ(zui_get_internal_error_boxes().back(),
              "vji_set_parameter(hardware[hw_sel].chain_id, \"JtagClock\", frequency) == VJI_NO_ERROR");
    // The folder goes away so that the last part fails because of the lock alone. It holds a
    // subfolder, which is why a plain remove would not do.
    std::filesystem::remove_all(server);
    // The chain was let go after the report: another process takes it at once.
    JTAGLINK_PEER free_peer({"hold-chain"});
    EXPECT_EQ(free_peer.line(), "ready");
    free_peer.release();

    // Locked by another process: both fields empty and disabled after the wait.
    JTAGLINK_PEER peer({"hold-chain"});
    // The peer's "ready" must be read first. Without waiting for it, the dialog could take the
    // chain before the other process holds it.
    ASSERT_EQ(peer.line(), "ready");
    // The wait runs on the fixture's virtual clock, so at least 10000 ticks go by without costing
    // the test that time. Entry 1 is chosen again through choose(), whose direct call of the
    // handler makes the tab try the chain once more.
    const uint64_t before = gen_get_tick_count();
    choose(dialog, 1);
    EXPECT_GE(gen_get_tick_count() - before, 10000u);
    EXPECT_EQ(tab->m_frequency_edit->text(), "");
    EXPECT_FALSE(tab->m_frequency_edit->isEnabled());
    EXPECT_FALSE(tab->m_auto_adjust_box->isEnabled());
    EXPECT_FALSE(tab->m_auto_adjust_box->isChecked());
    peer.release();
}

namespace {

// The bench's free ports: two of one kind, a serial one, one that cannot be
// added, one that reports one of three names once added.
class PgmwqAddHardware : public PgmwqHardwareSetup
{
protected:
    void SetUp() override
    {
        PgmwqHardwareSetup::SetUp();
        m_bench->list(board("usb0", R"({"name": "ByteLancer II", "port": "USB-0"})"));
        // The pieces join into list elements without the outer brackets, which bench() adds. In
        // R"("},)" only the part between the round brackets is text: it closes the quoted board
        // path and the element, and adds the comma. The string is kept as a member because bench()
        // needs it again for each new set of faults.
        m_ports = R"({"kind": "ByteLancer II", "port": "USB-1", "board": ")" +
                  board("usb1", R"({"name": "ByteLancer II", "port": "USB-1"})") + R"("},)" +
                  R"({"kind": "ByteLancer II", "port": "USB-2", "board": ")" +
                  board("usb2", R"({"name": "ByteLancer II", "port": "USB-2"})") + R"("},)" +
                  R"({"kind": "MasterLancer", "port": "COM1", "board": ")" +
                  board("com1", R"({"name": "MasterLancer", "port": "COM1"})") + R"("},)" +
                  R"({"kind": "NoAdd", "port": "X", "features": 1, "board": "sample"},)" +
                  R"({"kind": "ByteLancerMV or ByteLancer II", "port": "USB-3", "reports": "ByteLancer", "board": ")" +
                  board("mv", R"({"name": "ByteLancer", "port": "USB-3"})") + R"("})";
        bench();
    }
    void bench(const std::string& faults = "{}")
    {
        // The whole bench description is replaced on each call, so the ports have to be written
        // again along with the faults. Called without an argument it clears the faults and keeps
        // the ports.
        m_bench->bench("{\"ports\": [" + m_ports + "], \"faults\": " + faults + "}");
    }
    // Runs Add Hardware from the tab with these choices; `before_ok` runs
    // in the open dialog just before OK.
    static void add_through_dialog(PGMWQ_JTAG_HARDWARE_TAB* tab, const QString& type, const QString& port,
                                   const QString& baud = {}, std::function<void()> before_ok = {})
    {
        // Capturing by reference works here because the tab opens the dialog within this same
        // call, while the parameters still exist. The type is picked before port and baud rate,
        // since those two boxes are filled for the chosen type.
        on_next_modal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PGMWQ_ADD_HARDWARE_DLG*>(modal);
            ASSERT_NE(dialog, nullptr);
            pick(dialog->m_hardware_type_box, type);
            pick(dialog->m_port_box, port);
            if (!baud.isEmpty())
                pick(dialog->m_baud_rate_box, baud);
            // At this point the dialog has read its ports and the choice is made, so a change to
            // the bench now meets the dialog with an outdated list. The refusal test depends on
            // that.
            if (before_ok)
                before_ok();
            dialog->m_ok_button->click();
        });
        tab->on_add_hardware();
    }
    std::string m_ports;
};

}  // namespace

TEST_F(PgmwqAddHardware, OffersOneEntryPerKindWithItsPortsAndTheNetworkCable)
{
    PGMWQ_ADD_HARDWARE_DLG dialog(nullptr);
    // Five ports give four entries, because USB-1 and USB-2 are of the same kind and share one.
    // The network cable is added at the end although no port offers it.
    EXPECT_EQ(box_entries(dialog.m_hardware_type_box),
              (QStringList{"ByteLancer II", "MasterLancer", "NoAdd", "ByteLancerMV or ByteLancer II", "EthernetLancer"}));
    const QStringList bauds = {"115200", "57600", "38400", "19200", "9600"};
    const struct
    {
        // What each kind must switch on or off. Only the serial kind brings baud rates, the kind
        // that cannot be added blocks OK, and only the network cable opens the server fields. Its
        // OK is enabled while the server name is still empty; the missing name is caught at the
        // click.
        const char* type;
        QStringList ports, bauds;
        bool ok, server_fields;
    } kinds[] = {{"ByteLancer II", {"USB-1", "USB-2"}, {}, true, false},
                 {"MasterLancer", {"COM1"}, bauds, true, false},
                 {"NoAdd", {"X"}, {}, false, false},
                 {"EthernetLancer", {}, {}, true, true}};
    for (const auto& kind : kinds)
    {
        pick(dialog.m_hardware_type_box, kind.type);
        EXPECT_EQ(box_entries(dialog.m_port_box), kind.ports) << kind.type;
        EXPECT_EQ(box_entries(dialog.m_baud_rate_box), kind.bauds) << kind.type;
        EXPECT_EQ(dialog.m_ok_button->isEnabled(), kind.ok) << kind.type;
        EXPECT_EQ(dialog.m_server_name_box->isEnabled(), kind.server_fields) << kind.type;
        EXPECT_EQ(dialog.m_auto_detect_button->isEnabled(), kind.server_fields) << kind.type;
    }
    EXPECT_EQ(dialog.m_server_port_edit->text(), "1309");
    EXPECT_EQ(dialog.m_server_password_edit->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());

    // The network cable needs its server's name.
    MSG_CAPTURE capture;
    dialog.m_ok_button->click();
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Specify server name"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The refused click must leave the result fields unset, so that a caller cannot take half an
    // answer for a choice.
    EXPECT_TRUE(dialog.m_hardware_type.empty());

    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &f1);
    EXPECT_EQ(hlpq_test_get_shown_topics().back(), "Add Hardware");
}

TEST_F(PgmwqAddHardware, AFailedListingOffersNothingAndAnEmptyOneTheNetworkCable)
{
    {
        // The capture has to exist before the dialog, as the ports are read and the failure is
        // reported while the dialog is being constructed.
        bench(R"({"get_potential_hardware": 83})");
        MSG_CAPTURE capture;
        PGMWQ_ADD_HARDWARE_DLG dialog(nullptr);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{"Attempted to access JTAG server -- internal error code 83 occurred"});
        EXPECT_FALSE(dialog.m_hardware_type_box->isEnabled());
        EXPECT_FALSE(dialog.m_ok_button->isEnabled());
    }
    // Written through m_bench and not through the fixture's bench(), which would put the ports
    // back. The listing now succeeds with nothing in it, and the network cable remains on offer,
    // unlike after a failure.
    m_bench->bench("{}");
    PGMWQ_ADD_HARDWARE_DLG dialog(nullptr);
    EXPECT_EQ(box_entries(dialog.m_hardware_type_box), QStringList{"EthernetLancer"});
    EXPECT_EQ(dialog.m_server_port_edit->text(), "1309");
}

TEST_F(PgmwqAddHardware, AnAddedCableIsChosenAndALocalOneRemoved)
{
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, 0, nullptr);
    PGMWQ_JTAG_HARDWARE_TAB* tab = dialog.m_hardware_tab;
    const struct
    {
        const char* type;
        const char* port;
        const char* baud;
        const char* chosen;
        // What the box shows and what the client calls the cable differ for the serial one: the
        // chosen baud rate becomes part of the client's port, "COM1@57600", and is cut off for
        // display. In the last row the kind on offer names two cables, and the one that was found
        // decides the name.
        const char* client_name;
    } added[] = {{"ByteLancer II", "USB-2", "", "ByteLancer II [USB-2]", "ByteLancer II [USB-2]"},
                 {"MasterLancer", "COM1", "57600", "MasterLancer [COM1]", "MasterLancer [COM1@57600]"},
                 {"ByteLancerMV or ByteLancer II", "USB-3", "", "ByteLancer [USB-3]", "ByteLancer [USB-3]"}};
    for (const auto& row : added)
    {
        add_through_dialog(tab, row.type, row.port, row.baud);
        EXPECT_EQ(tab->m_hardware_box->currentText(), row.chosen);
        VJI_HARDWARE record{};
        ASSERT_EQ(vji_find_hardware(row.client_name, &record, 0), VJI_NO_ERROR) << row.client_name;
        EXPECT_EQ(dialog.m_hardware_id, record.persistent_id);
        std::string name;
        dialog.get_current_hardware_name(&name);
        EXPECT_EQ(name, row.client_name);
    }
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());

    // The chosen cable removed: gone, and the choice with it.
    const int row = tab->m_hardware_box->currentIndex() - 1;
    // The row is the box index less one, since "No Hardware" has no row. The cable added last is
    // entry 4 and so row 3. The button is asserted to be enabled first, because click() on a
    // disabled button does nothing.
    tab->m_hardware_table->setCurrentCell(row, 0);
    ASSERT_TRUE(tab->m_remove_button->isEnabled());
    tab->m_remove_button->click();
    EXPECT_EQ(tab->m_hardware_box->currentText(), "No Hardware");
    EXPECT_EQ(dialog.m_hardware_id, 0xFFFFFFFFu);
    EXPECT_EQ(box_entries(tab->m_hardware_box),
              (QStringList{"No Hardware", "ByteLancer II [USB-0]", "ByteLancer II [USB-2]", "MasterLancer [COM1]"}));
    EXPECT_FALSE(tab->m_remove_button->isEnabled());
}

// A refusal has to arise between opening the dialog and OK, so it is set up in the step just
// before OK. Each round ends with the bench and the list as they were at its start, otherwise the
// next reason would be hidden by the last one.
TEST_F(PgmwqAddHardware, EachRefusalIsReportedWithItsReason)
{
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, 0, nullptr);
    const struct
    {
        const char* fault;
        const char* reason;
    } refusals[] = {{"", "Already in use"},  // taken by another program meanwhile
                    {"81", "Network Down"},
                    {"82", "Server Error"},
                    {"83", "Out of Memory"},
                    {"84", "Bad Port"},
                    {"93", "Unknown"}};
    for (const auto& refusal : refusals)
    {
        MSG_CAPTURE capture;
        add_through_dialog(dialog.m_hardware_tab, "ByteLancer II", "USB-1", {}, [&] {
            // With a code, the bench makes the add itself fail. Without one, the same port is
            // added behind the dialog's back, which gives a real conflict. 93 has no wording of
            // its own and is reported as "Unknown".
            if (*refusal.fault)
                bench(std::string("{\"add_hardware\": ") + refusal.fault + "}");
            else
            {
                VJI_HARDWARE other{};
                other.hw_name = "ByteLancer II";
                other.port = "USB-1";
                ASSERT_EQ(vji_add_hardware(&other), VJI_NO_ERROR);
            }
        });
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{std::string("Cannot update JTAG Server with specified hardware: ") + refusal.reason});
        bench();
        // In this round the cable was really added, and it would keep USB-1 occupied for the
        // rounds that follow. It is record 1 of the dialog's list, behind the USB-0 cable at 0.
        // After the refresh two entries are left: "No Hardware" and USB-0.
        if (!*refusal.fault)
        {
            ASSERT_EQ(vji_remove_hardware(dialog.m_hardware[1].chain_id), VJI_NO_ERROR);
        }
        dialog.refresh_jtag_setup();
        EXPECT_EQ(dialog.m_hardware_tab->m_hardware_box->count(), 2) << refusal.reason;
    }
}

TEST_F(PgmwqAddHardware, AutoDetectListsTheNetworkCablesThatAnswer)
{
    PGMWQ_ADD_HARDWARE_DLG dialog(nullptr);
    pick(dialog.m_hardware_type_box, "EthernetLancer");
    dialog.m_server_name_box->addItem("typed-before");
    CFG_TEST_OVERRIDE settings;
    settings.set("pgmwq_netlancer_search_ip", "127.0.0.1");
    {
        // Nobody answers within the five waits: the box keeps what it had.
        CABLE_RESPONDER silent({});
        // The port is taken from the responder, so the search asks exactly the one this test has
        // opened. It must be set before the button is clicked.
        settings.set("pgmwq_netlancer_search_port", std::to_string(silent.port()));
        const uint64_t before = gen_get_tick_count();
        dialog.m_auto_detect_button->click();
        EXPECT_GE(gen_get_tick_count() - before, 5000u);
        EXPECT_EQ(box_entries(dialog.m_server_name_box), QStringList{"typed-before"});
    }
    // Answers arrive while the search polls (on the virtual clock, polls cost nothing).
    settings.set("pgmwq_netlancer_search_polls", "100000");
    // Of the three answers, b is dropped because its product is another cable. c stays although
    // its product is in small letters and has "II" behind it, so case and a suffix do not matter.
    CABLE_RESPONDER cables({"VELMONT\nPRODUCT=EthernetLancer\nHOSTNAME=a\nIPADDRESS=10.0.0.5\nPORT=1309\n",
                            "VELMONT\nPRODUCT=ByteLancer\nHOSTNAME=b\nIPADDRESS=10.0.0.7\nPORT=1309\n",
                            "VELMONT\nPRODUCT=ethernetlancer II\nHOSTNAME=c\nIPADDRESS=10.0.0.6\nPORT=1309\n"});
    settings.set("pgmwq_netlancer_search_port", std::to_string(cables.port()));
    // This time the search finds something, and its results replace the entry typed before; after
    // the silent search that entry had stayed.
    dialog.m_auto_detect_button->click();
    // Newest answer first, as the search lists them; the first is chosen.
    EXPECT_EQ(box_entries(dialog.m_server_name_box), (QStringList{"10.0.0.6", "10.0.0.5"}));
    EXPECT_EQ(dialog.m_server_name_box->currentText(), "10.0.0.6");
    // The dialog's own field follows the box at once, without OK being pressed.
    EXPECT_EQ(dialog.m_server_name, "10.0.0.6");
}

namespace {

// Long and unusual enough that finding it in a log or a state file can only mean that a dialog's
// password got there.
const char* const secret = "Zq9-unusual-Secret";

// Answers the next Add Hardware dialog with the network cable of that server.
void answer_network_cable(const char* server)
{
    // The server is captured by value because the handler runs after this function has returned.
    // The handlers that capture by reference are armed and run within one scope.
    on_next_modal([server](QWidget* modal) {
        auto* add_dialog = qobject_cast<PGMWQ_ADD_HARDWARE_DLG*>(modal);
        ASSERT_NE(add_dialog, nullptr);
        pick(add_dialog->m_hardware_type_box, "EthernetLancer");
        add_dialog->m_server_name_box->setEditText(server);
        add_dialog->m_server_password_edit->setText(secret);
        add_dialog->m_ok_button->click();
    });
}

}  // namespace

TEST_F(PgmwqHardwareBench, AddServerTakesANameThatIsNoLocalHostAndAPassword)
{
    PGMWQ_ADD_SERVER_DLG dialog(nullptr);
    const struct
    {
        // One field is left empty in each of the first two rows, and the next two show that the
        // local host is recognised in either spelling. The valid pair comes last, so its password
        // is still in the edit when the long name is confirmed below.
        const char* server;
        const char* password;
        bool ok;
    } rows[] = {{"", "pw", false}, {"hostC", "", false}, {"localhost", "pw", false}, {"LocalHost", "pw", false},
                {"hostC", "pw", true}};
    for (const auto& row : rows)
    {
        dialog.m_server_edit->setText(row.server);
        dialog.m_password_edit->setText(row.password);
        EXPECT_EQ(dialog.m_ok_button->isEnabled(), row.ok) << row.server << "/" << row.password;
    }
    // What the user sees is what reaches the client: at most 40 characters.
    dialog.m_server_edit->clear();
    // 41 characters are typed and 40 remain in the edit. The same 40 must arrive in m_server, so
    // nothing is cut without the user seeing it.
    QTest::keyClicks(dialog.m_server_edit, QString(41, 'h'));
    EXPECT_EQ(dialog.m_server_edit->text(), QString(40, 'h'));
    EXPECT_EQ(dialog.m_password_edit->echoMode(), QLineEdit::Password);
    dialog.m_ok_button->click();
    EXPECT_EQ(dialog.m_server, std::string(40, 'h'));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PgmwqHardwareBench, ServersAreAddedOnceAndRemovedWithTheirCables)
{
    // The id passed in makes that cable the current choice from the start, which the removal of
    // its server needs further down.
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, id_of("ByteLancer II on hostA [USB-1]"), nullptr);
    PGMWQ_JTAG_SERVER_TAB* tab = dialog.m_server_tab;
    const auto add = [&](const char* server) {
        on_next_modal([&](QWidget* modal) {
            auto* add_dialog = qobject_cast<PGMWQ_ADD_SERVER_DLG*>(modal);
            ASSERT_NE(add_dialog, nullptr);
            add_dialog->m_server_edit->setText(server);
            add_dialog->m_password_edit->setText(secret);
            add_dialog->m_ok_button->click();
        });
        tab->m_add_server_button->click();
    };
    {
        MSG_CAPTURE capture;
        add("hostA");
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{"Cannot add JTAG server \"hostA\" -- JTAG server already exists in servers list"});
    }
    // The bench knows no hostC, yet the server is added and listed as one that cannot be reached.
    add("hostC");
    EXPECT_EQ(table_rows(tab->m_server_table),
              (QStringList{"Local | OK", "hostA | OK", "hostB | Unable to connect", "hostC | Unable to connect"}));
    EXPECT_FALSE(tab->m_remove_server_button->isEnabled());

    // The "Local" row removes no local cable.
    tab->m_server_table->selectRow(0);
    // The count of 8 is "No Hardware" and the seven cables, the same as before the click.
    tab->m_remove_server_button->click();
    EXPECT_EQ(dialog.m_hardware_tab->m_hardware_box->count(), 8);

    // The chosen cable's server removed: its cables go, and the choice with them.
    EXPECT_EQ(dialog.m_hardware_tab->m_hardware_box->currentText(), "ByteLancer II on hostA [USB-1]");
    tab->m_server_table->selectRow(1);
    ASSERT_TRUE(tab->m_remove_server_button->isEnabled());
    // Takes hostA's three cables out of the box. One of them was the choice, so the choice falls
    // back to "No Hardware" and does not move on to a cable that slid into its place.
    tab->m_remove_server_button->click();
    EXPECT_EQ(table_rows(tab->m_server_table),
              (QStringList{"Local | OK", "hostB | Unable to connect", "hostC | Unable to connect"}));
    EXPECT_EQ(dialog.m_hardware_tab->m_hardware_box->currentText(), "No Hardware");
    // A server that cannot be reached is removed all the same.
    tab->m_server_table->selectRow(1);
    // Row 1 is hostB now, because hostA's row is gone and the rows below moved up.
    tab->m_remove_server_button->click();
    EXPECT_EQ(table_rows(tab->m_server_table), (QStringList{"Local | OK", "hostC | Unable to connect"}));
    EXPECT_EQ(dialog.m_hardware_id, 0xFFFFFFFFu);
    // hostC was stored with this password, so the user's file has to know it in some form, but not
    // as readable text.
    EXPECT_EQ(file_text(JTAGLINK_USER_STORE::path()).find(secret), std::string::npos);
}

TEST_F(PgmwqHardwareSetup, TheLocalServerTakesAConfirmedPasswordForRemoteClients)
{
    PGMWQ_LOCAL_JTAG_SERVER_DLG dialog(nullptr);
    EXPECT_FALSE(dialog.m_enable_box->isChecked());
    EXPECT_FALSE(dialog.m_password_edit->isEnabled());
    EXPECT_FALSE(dialog.m_ok_button->isEnabled());
    dialog.m_enable_box->click();
    EXPECT_TRUE(dialog.m_password_edit->isEnabled());
    EXPECT_FALSE(dialog.m_ok_button->isEnabled());
    EXPECT_EQ(dialog.m_confirm_edit->echoMode(), QLineEdit::Password);

    // The same length is enough for OK; the comparison comes at OK.
    dialog.m_password_edit->setText("abcd");
    dialog.m_confirm_edit->setText("abce");
    ASSERT_TRUE(dialog.m_ok_button->isEnabled());
    {
        MSG_CAPTURE capture;
        dialog.m_ok_button->click();
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Passwords do not match"});
    }
    // Both edits are emptied after a mismatch and the dialog stays open, so the password has to be
    // entered twice again.
    EXPECT_EQ(dialog.m_password_edit->text(), "");
    EXPECT_EQ(dialog.m_confirm_edit->text(), "");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());

    dialog.m_password_edit->setText(secret);
    dialog.m_confirm_edit->setText(secret);
    dialog.m_ok_button->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    bool enabled = false;
    // Asks the client and not the dialog, which shows that OK really changed the setting. The flag
    // starts with the opposite value, so an untouched one would fail the check.
    ASSERT_EQ(vji_get_remote_clients_enabled(&enabled), VJI_NO_ERROR);
    EXPECT_TRUE(enabled);

    // Unchecked, OK needs no password and switches remote clients off.
    PGMWQ_LOCAL_JTAG_SERVER_DLG again(nullptr);
    // A new dialog shows the setting that the first one made, so the box is filled from the
    // client's state.
    EXPECT_TRUE(again.m_enable_box->isChecked());
    again.m_enable_box->click();
    EXPECT_TRUE(again.m_ok_button->isEnabled());
    again.m_ok_button->click();
    ASSERT_EQ(vji_get_remote_clients_enabled(&enabled), VJI_NO_ERROR);
    EXPECT_FALSE(enabled);
}

// Every password of the dialogs, with the debug channel on: in no captured
// line, no debug line and not in the per-user state.
TEST_F(PgmwqHardwareBench, NoPasswordIsLoggedShownOrKeptInClear)
{
    const std::string debug_file = m_dir.string() + "/debug.txt";
    // The debug settings are taken over by the reconfigure call, so it has to follow each change
    // of the variable, here and after the block.
    setenv("ZENTREL_DEBUG", debug_file.c_str(), 1);
    msg_debug_reconfigure();
    {
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG | MSG_CAPTURE::ALSO_PRINT);
        // Built after the capture, because the line that the test looks for is written while the
        // dialog reads its cables.
        PGMWQ_JTAG_SETUP_DLG dialog(nullptr, 0, nullptr);
        answer_network_cable("hostD");
        dialog.m_hardware_tab->m_add_button->click();
        on_next_modal([&](QWidget* modal) {
            auto* local = qobject_cast<PGMWQ_LOCAL_JTAG_SERVER_DLG*>(modal);
            local->m_enable_box->setChecked(true);
            local->m_password_edit->setText(secret);
            local->m_confirm_edit->setText(secret);
            local->m_ok_button->click();
        });
        dialog.m_server_tab->m_local_server_button->click();
        // The new server's row proves that the password typed for it went through the dialog and
        // the client; without that, its absence from the output would say nothing.
        EXPECT_EQ(table_rows(dialog.m_server_tab->m_server_table).last(), "hostD | Unable to connect");
        bool debug_seen = false;
        for (const MSG_CAPTURED& line : capture.messages())
        {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
            // A known debug line must have been captured. Otherwise the search for the password
            // would also pass with the debug channel switched off; the debug file gets the same
            // check below.
            debug_seen = debug_seen || line.text.find("init_hardware: found") != std::string::npos;
        }
        EXPECT_TRUE(debug_seen);
    }
    unsetenv("ZENTREL_DEBUG");
    msg_debug_reconfigure();
    EXPECT_NE(file_text(debug_file).find("init_hardware: found"), std::string::npos);
    EXPECT_EQ(file_text(debug_file).find(secret), std::string::npos);
    EXPECT_EQ(file_text(JTAGLINK_USER_STORE::path()).find(secret), std::string::npos);
    bool enabled = false;
    ASSERT_EQ(vji_get_remote_clients_enabled(&enabled), VJI_NO_ERROR);
    EXPECT_TRUE(enabled);
}

TEST_F(PgmwqHardwareSetup, F1AsksEachDialogsTopic)
{
    PGMWQ_ADD_SERVER_DLG add_server(nullptr);
    PGMWQ_LOCAL_JTAG_SERVER_DLG local(nullptr);
    const std::pair<QWidget*, const char*> dialogs[] = {{&add_server, "Add Server"}, {&local, "Configure Local JTAG Server"}};
    for (const auto& [dialog, topic] : dialogs)
    {
        // Each dialog gets a fresh event, since an event keeps its accepted state once a widget
        // has handled it.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &f1);
        EXPECT_EQ(hlpq_test_get_shown_topics().back(), topic);
    }
    EXPECT_FALSE(vfcq_test_screenshot(&add_server).isEmpty());
}

TEST_F(PgmwqHardwareSetup, ANetworkCableIsAddedAsItsServerAndChosen)
{
    m_bench->list(board("usb0", R"({"name": "ByteLancer II", "port": "USB-0"})"));
    const std::string cable = board("net", R"({"name": "EthernetLancer", "port": "1309"})");
    // The server's password is the one that the prepared answer types, so the connection succeeds.
    // The cable's board is not in the local list and can be reached through this server alone.
    m_bench->bench("{\"servers\": [" + JTAGLINK_TEST_BENCH::server("10.0.0.5", secret, "\"" + cable + "\"") + "]}");
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, 0, nullptr);
    answer_network_cable("10.0.0.5");
    dialog.m_hardware_tab->mouse_double_click();  // no row selected: Add Hardware
    EXPECT_EQ(dialog.m_hardware_tab->m_hardware_box->currentText(), "EthernetLancer on 10.0.0.5 [1309]");
    EXPECT_EQ(dialog.m_hardware_id, id_of("EthernetLancer on 10.0.0.5 [1309]"));
    EXPECT_EQ(table_rows(dialog.m_server_tab->m_server_table), (QStringList{"Local | OK", "10.0.0.5 | OK"}));
}

TEST_F(PgmwqHardwareSetup, WithoutHardwareOnlyNoHardwareIsOfferedAndTheIdStays)
{
    // Nothing in this test creates the file that is listed, so there is no cable to find. The
    // second bench has the query itself fail, and both cases must look the same to the user.
    m_bench->list(m_dir.string() + "/unplugged.json");
    const char* benches[] = {"{}", R"({"faults": {"get_hardware": 81}})"};
    for (const char* bench : benches)
    {
        m_bench->bench(bench);
        // 7 stands for no listed cable. It has to come back unchanged while the export still
        // returns true, as the dialog was closed by a selection and not rejected.
        unsigned id = 7;
        on_next_modal([](QWidget* modal) {
            auto* dialog = qobject_cast<PGMWQ_JTAG_SETUP_DLG*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(box_entries(dialog->m_hardware_tab->m_hardware_box), QStringList{"No Hardware"});
            EXPECT_EQ(dialog->m_hardware_tab->m_hardware_table->rowCount(), 0);
            EXPECT_TRUE(pgmwq_select_hardware_and_close("anything"));
        });
        EXPECT_TRUE(pgmwq_export_hardware_dlg(&id)) << bench;
        EXPECT_EQ(id, 7u) << bench;
    }
}

// A remote server that happens to be named "Local": its cable reads as
// remote from the first fill on, cannot be removed as a local one, and its
// row removes the server, never the local cable.
TEST_F(PgmwqHardwareSetup, AServerNamedLocalStaysRemote)
{
    m_bench->list(board("usb0", R"({"name": "ByteLancer II", "port": "USB-0"})"));
    const std::string cable = board("rl", R"({"name": "ByteLancer", "port": "USB-9"})");
    m_bench->bench("{\"servers\": [" + JTAGLINK_TEST_BENCH::server("Local", "pw", "\"" + cable + "\"") + "]}");
    ASSERT_EQ(vji_add_remote_server("Local", "pw"), VJI_NO_ERROR);
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, 0, nullptr);
    PGMWQ_JTAG_HARDWARE_TAB* tab = dialog.m_hardware_tab;
    EXPECT_EQ(box_entries(tab->m_hardware_box),
              (QStringList{"No Hardware", "ByteLancer II [USB-0]", "ByteLancer on Local [USB-9]"}));
    // Row 1 is the remote cable. Its location reads "Local" like that of a real local one, so the
    // button's state cannot be decided from the cell's text.
    tab->m_hardware_table->setCurrentCell(1, 0);
    tab->mouse_click();
    EXPECT_FALSE(tab->m_remove_button->isEnabled());

    PGMWQ_JTAG_SERVER_TAB* servers = dialog.m_server_tab;
    EXPECT_EQ(table_rows(servers->m_server_table), QStringList{"Local | OK"});
    // The single row "Local" stands for this computer and the remote server at once. Removing it
    // takes away the server with its cable and leaves the USB-0 cable in the box.
    servers->m_server_table->selectRow(0);
    servers->m_remove_server_button->click();
    EXPECT_EQ(box_entries(tab->m_hardware_box), (QStringList{"No Hardware", "ByteLancer II [USB-0]"}));
}
