// The window manager on the simulated hardware list: the stored cable, the
// modes a cable allows, finding the cable again, the unsaved mark and the
// file dialogs.
#include "pgmwq_manager.h"

#include "genutil.h"
#include "guisettings.h"
#include "messaging.h"
#include "pgme_programmer.h"
#include "settings.h"
#include "widgets.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdlib>

namespace {

// The persistent id of the sample board's cable while that board comes first in the simulated
// list. Ids follow the list order: once CableIsFoundAgainByNameAndRemovedOneIsNot lists the socket
// unit first, the same cable has id 2.
constexpr unsigned k_sample_id = 1;

// Starts each test with two cables, the sample board's and then the socket unit's. The manager
// takes up the stored cable in its constructor, so a test calls store_pid before it creates one; 0
// stands for no cable.
class PgmwqManager : public ZENTREL_SIM_TEST
{
protected:
    PgmwqManager() : ZENTREL_SIM_TEST("pgmwq_", "sample:socket_unit") {}
    static void store_pid(unsigned id)
    {
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_VJI_PID, QVariant(id));
    }
    // Asks by name because an id depends on the order of the list. A failed lookup is recorded
    // with EXPECT, since ASSERT cannot leave a function that returns a value.
    static unsigned socket_unit_id()
    {
        VJI_HARDWARE hardware{};
        EXPECT_EQ(vji_find_hardware("MasterLancer", &hardware, 0), VJI_NO_ERROR);
        return hardware.persistent_id;
    }
};

// Creates a manager for each stored id and checks what its constructor made of it. An id the
// server lacks, such as 4711, costs the whole wait and is then overwritten with 0 in the settings,
// while the mode is JTAG either way.
TEST_F(PgmwqManager, StoredCableGivesItsNameOrNoHardware)
{
    struct CASE
    {
        unsigned stored;
        const char* shown;
        unsigned stored_after;
        bool selected;
        uint64_t waited_us;  // the server is given 20000 ms for a cable it lacks
    };
    const CASE cases[] = {
        {k_sample_id, "ByteLancer II [USB-0]", k_sample_id, true, 0},
        {4711, "No Hardware", 0, false, 20000000},
        {0, "No Hardware", 0, false, 20000000},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.stored);
        store_pid(c.stored);
        // The wait is compared to the microsecond, 20000 ms being 20000000 us, and a cable found
        // at once must cost exactly 0. That works only on simulated time, where the test's own run
        // time does not count.
        const uint64_t before = gen_get_tick_count_us();
        PGMWQ_MANAGER manager(nullptr);
        EXPECT_EQ(gen_get_tick_count_us() - before, c.waited_us);
        EXPECT_EQ(manager.m_current_hardware, c.shown);
        EXPECT_EQ(manager.m_hardware_selected, c.selected);
        EXPECT_EQ(PGMWQ_MANAGER::get_hardware_pid(), c.stored_after);
        EXPECT_EQ(manager.m_mode, PGM_JTAG);
        EXPECT_EQ(manager.m_hardware_name != nullptr, c.selected);
    }
}

// The selected cable limits the modes: choosing one that cannot work in the current mode moves the
// manager to a mode it can, and set_mode then refuses the others and leaves m_mode as it was.
TEST_F(PgmwqManager, SocketProgrammerSwitchesToInSocketAndBack)
{
    store_pid(k_sample_id);
    PGMWQ_MANAGER manager(nullptr);
    // The spies are attached after construction, so their counts cover only the two cable changes
    // below, each of which announces the chain once.
    QSignalSpy chain_set(&manager, &PGMWQ_MANAGER::emit_device_chain_set);
    QSignalSpy chain_update(&manager, &PGMWQ_MANAGER::emit_update_device_chain);

    const unsigned socket_id = socket_unit_id();
    ASSERT_TRUE(manager.set_vji_hardware(socket_id));
    EXPECT_EQ(manager.m_mode, PGM_IN_SOCKET);
    EXPECT_EQ(chain_set.count(), 1);
    EXPECT_EQ(chain_update.count(), 1);
    EXPECT_EQ(PGMWQ_MANAGER::get_hardware_pid(), socket_id);
    EXPECT_FALSE(manager.set_mode(PGM_JTAG));
    EXPECT_EQ(manager.m_mode, PGM_IN_SOCKET);

    ASSERT_TRUE(manager.set_vji_hardware(k_sample_id));
    EXPECT_EQ(manager.m_mode, PGM_JTAG);
    EXPECT_EQ(chain_set.count(), 2);
    EXPECT_FALSE(manager.set_mode(PGM_IN_SOCKET));
    // Leaving JTAG is possible with this cable; only In-Socket is refused.
    EXPECT_TRUE(manager.set_mode(PGM_ACTIVE_SERIAL));
}

// In-Socket is accepted here although the sample cable refuses it: with no cable selected there is
// nothing to check a mode against.
TEST_F(PgmwqManager, WithoutCableEveryModeIsAllowed)
{
    store_pid(0);
    PGMWQ_MANAGER manager(nullptr);
    EXPECT_TRUE(manager.set_mode(PGM_IN_SOCKET));
    EXPECT_TRUE(manager.set_mode(PGM_ACTIVE_SERIAL));
    EXPECT_EQ(manager.m_mode, PGM_ACTIVE_SERIAL);
}

// One manager lives through three hardware lists, so each step depends on the state left by the
// one before.
TEST_F(PgmwqManager, CableIsFoundAgainByNameAndRemovedOneIsNot)
{
    store_pid(k_sample_id);
    PGMWQ_MANAGER manager(nullptr);
    // The result points to the manager's own m_hardware, so the caller does not own it.
    EXPECT_EQ(manager.get_vji_hardware(), &manager.m_hardware);

    // The list changes under the running window (no reset of the client):
    // the same cable listed second is renumbered; its name still finds it.
    setenv("ZENTREL_SIM_BOARDS", "socket_unit:sample", 1);
    VJI_HARDWARE* found = manager.get_vji_hardware();
    ASSERT_NE(found, nullptr);
    char name[128] = {};
    ASSERT_EQ(vji_print_hardware_name(found->chain_id, name, sizeof name), VJI_NO_ERROR);
    EXPECT_STREQ(name, "ByteLancer II [USB-0]");
    // The new id must reach the programmer too, or it would go on addressing id 1, which now
    // belongs to the other cable.
    EXPECT_EQ(found->persistent_id, 2u);
    EXPECT_EQ(manager.m_programmer->get_vji_pid(), 2u);

    // Unplugged: null once the 5000 ms the window gives the server have passed.
    setenv("ZENTREL_SIM_BOARDS", "socket_unit", 1);
    const uint64_t before = gen_get_tick_count_us();
    EXPECT_EQ(manager.get_vji_hardware(), nullptr);
    EXPECT_EQ(gen_get_tick_count_us() - before, 5000000u);
    // A failed search does not drop the selection. The name that is kept is what the next call
    // searches by when the cable comes back.
    EXPECT_TRUE(manager.m_hardware_selected);
    EXPECT_EQ(manager.m_current_hardware, "ByteLancer II [USB-0]");

    // Plugged in again, it is found again.
    setenv("ZENTREL_SIM_BOARDS", "sample", 1);
    EXPECT_EQ(manager.get_vji_hardware(), &manager.m_hardware);
}

// The conversions are static, so neither a manager nor a hardware list is needed. Each name must
// convert both ways.
TEST(PgmwqManagerModes, NamesAndModes)
{
    const std::pair<PGM_PROGRAMMING_MODE, const char*> names[] = {
        {PGM_PASSIVE_SERIAL, "Passive Serial"},
        {PGM_IN_SOCKET, "In-Socket Programming"},
        {PGM_JTAG, "JTAG"},
        {PGM_ACTIVE_SERIAL, "Active Serial Programming"},
    };
    for (const auto& [mode, name] : names)
    {
        EXPECT_EQ(PGMWQ_MANAGER::mode_to_qstring(mode), name);
        EXPECT_EQ(PGMWQ_MANAGER::string_to_mode(name), mode);
    }
    // Names match exactly, upper and lower case included: one small letter in "In-socket" is
    // enough to miss. A name that does not match gives JTAG, not an error.
    EXPECT_EQ(PGMWQ_MANAGER::string_to_mode("passive serial"), PGM_JTAG);
    EXPECT_EQ(PGMWQ_MANAGER::string_to_mode("In-socket Programming"), PGM_JTAG);
    EXPECT_EQ(PGMWQ_MANAGER::string_to_mode(""), PGM_JTAG);

    // The capture has to exist before the guarded call to receive its message. The internal error
    // ends the call, which msg_run_guarded reports as false.
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { PGMWQ_MANAGER::mode_to_qstring(PGM_MODE_NOT_GIVEN); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "Invalid PGM_PROGRAMMING_MODE enum");
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].module, "PGMWQ");
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].file, "pgmwq_manager");
}

// A trailing "*" on the programming file's name marks it as unsaved. The check then returns false
// and reports the name without the star: "/p/untitled1.pof*" appears as /p/untitled1.pof.
TEST_F(PgmwqManager, UnsavedMarkIsRefusedAndNamedWithoutIt)
{
    store_pid(0);
    PGMWQ_MANAGER manager(nullptr);
    MSG_CAPTURE capture;
    EXPECT_TRUE(manager.check_for_unsaved_file("/p/chain.cdf", ""));
    EXPECT_TRUE(manager.check_for_unsaved_file("/p/chain.cdf", "/p/a.pof"));
    // Nothing may be reported for the accepted names, so that the single message counted below is
    // the refusal's.
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_FALSE(manager.check_for_unsaved_file("/p/chain.cdf", "/p/untitled1.pof*"));
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].id, 212018u);
    EXPECT_EQ(capture.messages()[0].text,
              "Cannot save Chain Description File /p/chain.cdf because programming file /p/untitled1.pof has not "
              "been saved");
}

TEST_F(PgmwqManager, ChainHandedToANullManagerIsIgnored)
{
    pgmwq_manager_set_device_chain(nullptr, {});
    store_pid(0);
    PGMWQ_MANAGER manager(nullptr);
    QSignalSpy chain_update(&manager, &PGMWQ_MANAGER::emit_update_device_chain);
    // The same call on a real manager announces an update even for an empty chain, which shows
    // that only the null pointer made the first call do nothing.
    pgmwq_manager_set_device_chain(&manager, {});
    EXPECT_EQ(chain_update.count(), 1);
}

}  // namespace

namespace {

// The setter takes the path of a file and keeps its folder, with a closing slash. The folder must
// exist, but the file need not: chain.cdf is never created here.
TEST_F(PgmwqManager, FileDirectoryFallsBackToTheCurrentFolder)
{
    store_pid(0);
    PGMWQ_MANAGER manager(nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.path().toStdString() + "/chain.cdf";
    EXPECT_TRUE(manager.set_file_directory(FIO_PATH(file)));
    EXPECT_EQ(manager.get_file_directory().fullpath(), folder.path().toStdString() + "/");
    EXPECT_FALSE(manager.set_file_directory(FIO_PATH(folder.path().toStdString() + "/gone/chain.cdf")));
    // The folder was accepted while it existed. Removing it shows that the getter checks again
    // when asked, instead of returning a stale path.
    folder.remove();
    EXPECT_EQ(manager.get_file_directory().fullpath(), QDir::currentPath().toStdString() + "/");
}

TEST_F(PgmwqManager, ProgrammingFileFilterFollowsTheMode)
{
    store_pid(0);
    PGMWQ_MANAGER manager(nullptr);
    const std::pair<PGM_PROGRAMMING_MODE, const char*> filters[] = {
        {PGM_PASSIVE_SERIAL, "Programming Files (*.sof *.rbf)"},
        {PGM_IN_SOCKET, "Programming Files (*.pof *.jam *.jbc)"},
        {PGM_JTAG, "Programming Files (*.sof *.pof *.jam *.jbc *.ekp *.jic *.rbf)"},
        {PGM_ACTIVE_SERIAL, "POF Files (*.pof)"},
    };
    for (const auto& [mode, filter] : filters)
    {
        // Every mode can be set in turn because no cable is selected.
        ASSERT_TRUE(manager.set_mode(mode));
        EXPECT_EQ(manager.get_mode_ext_filter(), QStringList({filter}));
    }
}

}  // namespace

namespace {

// One call of setup_file_dialog and what the dialog must show after it. The mode matters to types
// 0 and 1, and flash_on to types 2 and 3, where it adds the FLASH filter after the first one.
struct FILE_DIALOG_CASE
{
    // A plain int, so that the table can also hold 12 and -1, which lie outside the known kinds.
    int type;
    PGM_PROGRAMMING_MODE mode;
    bool flash_on;
    QString title;
    QStringList filters;
};

// For an unknown type the title stays and the filters are emptied, yet the icon, folder and file
// mode are still set.
TEST_F(PgmwqManager, FileDialogGetsIconTitleFiltersAndFolderOfTheFileKind)
{
    store_pid(0);
    PGMWQ_MANAGER manager(nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(manager.set_file_directory(FIO_PATH(folder.path().toStdString() + "/chain.cdf")));
    const QString jtag = "Programming Files (*.sof *.pof *.jam *.jbc *.ekp *.jic *.rbf)";
    const QString keys[] = {"Root Public Key Files (*.zky)", "Encryption Key Files (*.zek)", "Fuse Files (*.fuse)"};
    const FILE_DIALOG_CASE cases[] = {
        {0, PGM_JTAG, false, "Select Programming File", {jtag}},
        {0, PGM_ACTIVE_SERIAL, false, "Select Programming File", {"POF Files (*.pof)"}},
        {1, PGM_PASSIVE_SERIAL, false, "Select New Programming File", {"Programming Files (*.sof *.rbf)"}},
        {2, PGM_JTAG, false, "Select New Programming File", {"JIC Files (*.jic)"}},
        {2, PGM_JTAG, true, "Select New Programming File", {"JIC Files (*.jic)", "FLASH Files (*.flash)"}},
        {3, PGM_JTAG, true, "Select New Programming File", {"POF Files (*.pof)", "FLASH Files (*.flash)"}},
        {3, PGM_JTAG, false, "Select New Programming File", {"POF Files (*.pof)"}},
        {4, PGM_JTAG, false, "Select I/O Pin State File", {"I/O Pin State Files (*.ips)"}},
        {5, PGM_JTAG, false, "Select New I/O Pin State File", {"I/O Pin State Files (*.ips)"}},
        {6, PGM_JTAG, false, "Select Encryption Key Programming File", {"Encryption Key Programming Files (*.ekp)"}},
        {7, PGM_JTAG, false, "Select New Encryption Key Programming File",
         {"Encryption Key Programming Files (*.ekp)"}},
        {8, PGM_JTAG, false, "Select Fuse Programming File", {keys[0], keys[1], keys[2]}},
        {9, PGM_JTAG, false, "Select New Fuse Programming File", {keys[0], keys[1], keys[2]}},
        {10, PGM_JTAG, false, "Select Partial Reconfiguration Programming File", {"Raw Binary Files (*.rbf)"}},
        {11, PGM_JTAG, false, "Select New Partial Reconfiguration Programming File", {"Raw Binary Files (*.rbf)"}},
        {12, PGM_JTAG, false, "Kept", {}},
        {-1, PGM_JTAG, true, "Kept", {}},
    };
    // Icons are compared as rendered images because QIcon has no equality operator. The null check
    // keeps two missing icons from passing as equal.
    const QImage icon = vfcq_get_icon(479).pixmap(32).toImage();
    ASSERT_FALSE(icon.isNull());
    for (const FILE_DIALOG_CASE& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Set before setup_file_dialog, which chooses the filters by it, and on every pass, so
        // that no case inherits the value of the one before.
        cfg_set_value("pgm_enable_tovaii_flash_programming", c.flash_on ? "on" : "off");
        ASSERT_TRUE(manager.set_mode(c.mode));
        VFCQ_FILE_DLG dialog;
        // The dialog starts with a title and a filter of its own, to tell a value that was
        // replaced or cleared from one that was left alone.
        dialog.setWindowTitle("Kept");
        dialog.setNameFilters({"Stale (*.old)"});
        manager.setup_file_dialog(&dialog, static_cast<FILE_DIALOG_TYPE>(c.type));
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_EQ(dialog.nameFilters(), c.filters);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.windowIcon().pixmap(32).toImage(), icon);
        // Canonical paths, because the temporary folder may be reached through a symbolic link.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    }
    cfg_set_value("pgm_enable_tovaii_flash_programming", "off");
}

}  // namespace
