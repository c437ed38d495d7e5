// "Test JTAG Chain" on simulated boards, good and faulty: the result, the
// session log's messages and device lines (with USERCODEs), and the raw
// analysis of chains the server cannot read; the USERCODE request on a long
// chain; the naming of raw codes.
#include "pgmtq_chain_board.h"
#include "pgmtq_device_chain.h"
#include "pgmtq_frame_wnd.h"
#include "pgmtq_session_log.h"
#include "pgmtq_sim_fixture.h"

#include "messaging.h"
#include "pgm_device.h"

#include <QGraphicsSimpleTextItem>
#include <QStringList>

#include <memory>

namespace {

class PgmtqIntegrity : public PGMTQ_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMTQ_SIM_FIXTURE::SetUp();
        PGM_DEVICE_INDEX::clear_user_devices();
        m_log = std::make_unique<PGMTQ_SESSION_LOG>(nullptr);
        m_scene = std::make_unique<PGMTQ_DEVICE_CHAIN>(nullptr);
    }
    void TearDown() override
    {
        m_manager.reset();
        PGM_DEVICE_INDEX::clear_user_devices();
        PGMTQ_SIM_FIXTURE::TearDown();
    }
    // A manager wired to the log and the chain view as the frame wires them,
    // on a board of its own (a board keeps what the server learned of it).
    PGMTQ_MANAGER* window_manager(const std::string& devices)
    {
        const std::string name = "chain" + std::to_string(++m_boards);
        use_boards(write_board(name + ".json", pgmtq_chain_board(name, devices)));
        m_manager = std::make_unique<PGMTQ_MANAGER>(m_log.get(), m_scene.get());
        QObject::connect(m_log.get(), &PGMTQ_SESSION_LOG::emit_request_usercode, m_manager.get(),
                         &PGMTQ_MANAGER::request_usercode, Qt::DirectConnection);
        return m_manager.get();
    }
    QStringList log_lines() const
    {
        QStringList lines;
        for (int row = 0; row < m_log->count(); ++row)
            lines << m_log->item(row)->text();
        return lines;
    }
    PGMTQ_CHAIN_ERROR test_chain(unsigned* found = nullptr)
    {
        PGMTQ_CHAIN_ERROR error = PGMTQ_CHAIN_OTHER;
        unsigned count = 0;
        delete[] m_manager->scan_chain(error, count);
        if (found)
            *found = count;
        return error;
    }

    std::unique_ptr<PGMTQ_SESSION_LOG> m_log;
    std::unique_ptr<PGMTQ_DEVICE_CHAIN> m_scene;
    int m_boards = 0;
};

const std::string k_fpga = pgmtq_db_device("ZT1A", "0x1234ABCD");
const std::string k_first = pgmtq_generic_device("ZC2B", 0x1A2B3EFD);
const std::string k_second = pgmtq_generic_device("ZS3C", 0x0C0D4EFD);
const std::string k_bypass = pgmtq_generic_device("ZB0A", 0x0B0A0EFD, R"("faults": {"no_idcode": "1"})");
// A device whose instruction capture makes the server refuse the chain,
// while its data registers still pass data.
const std::string k_refused = pgmtq_generic_device("ZR1F", 0x0F1E0EFD, R"("faults": {"ir_capture": "0x2"})");

struct CHAIN_CASE
{
    const char* what;
    std::string devices;
    PGMTQ_CHAIN_ERROR result;
    unsigned count;
    QStringList log;
};

TEST_F(PgmtqIntegrity, TestJtagChainTellsEveryFaultAndLogsIt)
{
    const std::string stuck_low = R"("faults": {"tdo_stuck": "low"})";
    const std::string stuck_high = R"("faults": {"tdo_stuck": "high"})";
    const CHAIN_CASE cases[] = {
        {"good", k_fpga + "," + k_first + "," + k_second, PGMTQ_CHAIN_GOOD, 3,
         {"Info: JTAG chain connection is good. Detected 3 device(s)", "Info: Device 1: ZT1A  (USERCODE: 0x1234ABCD)",
          "Info: Device 2: ZC2B  (USERCODE: - )", "Info: Device 3: ZS3C  (USERCODE: - )"}},
        {"TDO shorted to ground", k_first + "," + pgmtq_generic_device("ZS3C", 0x0C0D4EFD, stuck_low),
         PGMTQ_CHAIN_GND, 0,
         {"Error: JTAG chain problem detected",
          "Error: No device detected. Detected 0's at TDI pin. Make sure the JTAG cable is not connected at wrong "
          "orientation."}},
        {"TDO stuck high", k_first + "," + pgmtq_generic_device("ZS3C", 0x0C0D4EFD, stuck_high), PGMTQ_CHAIN_VCC, 0,
         {"Error: JTAG chain problem detected", "Error: No device detected. Detected 1's at TDI pin."}},
        {"TDI of the first device at ground", pgmtq_generic_device("ZA1A", 0x0A1A0EFD, stuck_low) + "," + k_fpga +
                                                  "," + k_first + "," + k_second,
         PGMTQ_CHAIN_GND, 3,
         {"Error: JTAG chain problem detected",
          "Error: TDI connection to the first detected device ZT1A might be shorted to GND",
          "Error: The TCK and TMS connections to the device before the first detected device ZT1A might have a problem",
          "Info: Detected 3 device(s)", "Info: Device 1: ZT1A", "Info: Device 2: UNKNOWN_1A2B3EFD",
          "Info: Device 3: UNKNOWN_C0D4EFD"}},
        {"TDI of the first device open", pgmtq_generic_device("ZA1A", 0x0A1A0EFD, stuck_high) + "," + k_first,
         PGMTQ_CHAIN_VCC, 1,
         {"Error: JTAG chain problem detected",
          "Error: The TDI connection to the first detected device UNKNOWN_1A2B3EFD might be shorted to VCC or is an "
          "open circuit",
          "Error: The TCK and TMS connections to the device before the first detected device UNKNOWN_1A2B3EFD might "
          "have a problem",
          "Info: Detected 1 device(s)", "Info: Device 1: UNKNOWN_1A2B3EFD"}},
        // A bypass register costs one bit and reads 0; the server's refusal
        // leaves the analysis to find a chain that passes data.
        {"unreadable by the server", k_fpga + "," + k_bypass + "," + k_refused, PGMTQ_CHAIN_UNCERTAIN, 3,
         {"Warning: Uncertain JTAG chain. Detected 3 device(s)", "Info: Device 1: ZT1A",
          "Info: Device 2: UNKNOWN_NO_JTAG_ID", "Info: Device 3: UNKNOWN_F1E0EFD"}},
    };
    for (const CHAIN_CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_log->clear();
        window_manager(c.devices);
        unsigned count = 0;
        EXPECT_EQ(test_chain(&count), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(log_lines(), c.log);
        EXPECT_FALSE(m_manager->is_chain_open());
        EXPECT_EQ(m_scene->get_device_items().size(), int(c.count));
    }
}

TEST_F(PgmtqIntegrity, HundredPositionsEndTheChainAndAHundredAndFirstDoesNot)
{
    for (unsigned devices : {100u, 101u})
    {
        SCOPED_TRACE(devices);
        m_log->clear();
        std::string chain = k_refused;
        for (unsigned i = 1; i < devices; ++i)
            chain += "," + pgmtq_generic_device("ZG" + std::to_string(i), 0x01000EFD + (i << 12));
        window_manager(chain);
        unsigned count = 0;
        const PGMTQ_CHAIN_ERROR result = test_chain(&count);
        if (devices == 100)
        {
            EXPECT_EQ(result, PGMTQ_CHAIN_UNCERTAIN);
            EXPECT_EQ(count, 100u);
            ASSERT_FALSE(log_lines().isEmpty());
            EXPECT_EQ(log_lines().front(), "Warning: Uncertain JTAG chain. Detected 100 device(s)");
        }
        else
        {
            EXPECT_EQ(result, PGMTQ_CHAIN_NO_END);
            EXPECT_EQ(count, 0u);
            EXPECT_TRUE(log_lines().isEmpty());
        }
    }
}

TEST_F(PgmtqIntegrity, DummyPositionsAreNotCountedNorListed)
{
    window_manager(k_first + R"(, {"name": "CABLE_TAP", "model": "generic", "ir_length": 1, "server_lists": false,
                                  "instructions": {"BYPASS": "0x1"}}, )" +
                   k_second);
    EXPECT_EQ(test_chain(), PGMTQ_CHAIN_GOOD);
    // A one-bit tap has no instruction length of 2 or more: no USERCODEs.
    EXPECT_EQ(log_lines(), QStringList({"Info: JTAG chain connection is good. Detected 2 device(s)",
                                        "Info: Device 1: ZC2B", "Info: Device 2: ZS3C"}));
}

// A device the server is told of under a name that lists several devices
// sharing its IDCODE: the chain view shows its first name with "/..", the
// log the whole name.
TEST_F(PgmtqIntegrity, SharedIdDeviceNameIsShownShort)
{
    PGMTQ_MANAGER* manager = window_manager(
        k_fpga + "," + pgmtq_generic_device("ZC2B", 0x1A2B3EFD, R"("server_knows": false)") + "," +
        pgmtq_generic_device("ZC2C", 0x1A2B4EFD, R"("server_knows": false)"));
    VJI_CHAIN* chain = manager->get_vji_hardware()->chain_id;
    ASSERT_EQ(vji_lock_chain(chain, 1000), VJI_NO_ERROR);
    unsigned listed = 0;
    EXPECT_EQ(vji_read_device_chain(chain, &listed, nullptr, true), VJI_BUFFER_TOO_SMALL);
    const VJI_DEVICE shared = {0x1A2B3EFD, 0xFFFFFFFF, 6, 0, "ZQ1A/ZQ1B"};
    const VJI_DEVICE other = {0x1A2B4EFD, 0xFFFFFFFF, 6, 0, "ZQ2A"};
    EXPECT_EQ(vji_define_device(chain, 1, &shared), VJI_NO_ERROR);
    EXPECT_EQ(vji_define_device(chain, 2, &other), VJI_NO_ERROR);
    vji_unlock_chain(chain);
    EXPECT_EQ(test_chain(), PGMTQ_CHAIN_GOOD);
    const QStringList lines = log_lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], "Info: Device 2: ZQ1A/ZQ1B  (USERCODE: - )");
    EXPECT_EQ(lines[3], "Info: Device 3: ZQ2A  (USERCODE: - )");
    bool shown = false;
    for (QGraphicsItem* item : m_scene->items())
        if (auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item))
            shown = shown || text->text() == "ZQ1A/..";
    EXPECT_TRUE(shown);
}

TEST_F(PgmtqIntegrity, NoHardwareReportsInitialisationFailure)
{
    store_programmer_choice(77);
    use_boards("sample");
    m_manager = std::make_unique<PGMTQ_MANAGER>(m_log.get(), m_scene.get());
    MSG_CAPTURE capture;
    EXPECT_EQ(test_chain(), PGMTQ_CHAIN_OTHER);
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Specify programming hardware setup"});
    EXPECT_EQ(log_lines(), QStringList({"Error: Can't initialize chain - Error locking chain or hardware is not set"}));
}

// Forty devices, the scan of the sixth failing: devices 1 to 5 keep their
// codes and every later one is listed unread, not with a code never read.
TEST_F(PgmtqIntegrity, UsercodeFailureMarksThatDeviceAndEveryLaterOne)
{
    std::string chain;
    for (unsigned i = 0; i < 40; ++i)
        chain += (i ? "," : "") + pgmtq_db_device("ZT1A", pgmtq_hex(0x10000000 + i));
    PGMTQ_MANAGER* manager = window_manager(chain);
    unsigned count = 0;
    VJI_DEVICE* devices = nullptr;
    ASSERT_EQ(manager->auto_detect(&count, &devices), VJI_NO_ERROR);
    ASSERT_EQ(count, 40u);
    std::vector<DWORD> words(pgmtq_usercode_words(count), 0);
    ASSERT_EQ(words.size(), 42u);
    DWORD* data = words.data();
    // After the chain's opening reset each device costs six sequences (a
    // move, the shift and a move for each of its two scans): this is the
    // shift of device 5's instruction.
    vji_test_fail_scan(1 + 6 * 5 + 2, VJI_HARDWARE_NOT_CONNECTED);
    manager->request_usercode(int(count), devices, &data);
    vji_test_fail_scan(0, 0);
    for (unsigned i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(pgmtq_usercode_unread(data, count, i)) << i;
        EXPECT_EQ(words[i], 0x10000000u + i) << i;
    }
    for (unsigned i = 5; i < 40; ++i)
        EXPECT_TRUE(pgmtq_usercode_unread(data, count, i)) << i;
    EXPECT_FALSE(pgmtq_usercode_unread(data, count, count)) << "the request as a whole ran";
    EXPECT_FALSE(manager->is_chain_open());
    delete[] devices;
}

// A round whose shift fails captured nothing: it is no round that matched,
// so the rounds end there as for a difference, and the chain is let go.
TEST_F(PgmtqIntegrity, FailedRoundShiftIsNoMatchingRound)
{
    PGMTQ_MANAGER* manager = window_manager(k_fpga + "," + k_first + "," + k_second);
    unsigned count = 0;
    VJI_DEVICE* devices = nullptr;
    ASSERT_EQ(manager->auto_detect(&count, &devices), VJI_NO_ERROR);
    ASSERT_EQ(count, 3u);
    // The chain's opening reset, the reference's two sequences, then two
    // sequences a round: this is the shift of the third round.
    vji_test_fail_scan(1 + 2 + 2 * 3, VJI_HARDWARE_NOT_CONNECTED);
    int performed = 0;
    const PGMTQ_CHAIN_ERROR result = manager->check_chain_idcode(count, devices, 5, &performed);
    vji_test_fail_scan(0, 0);
    EXPECT_EQ(result, PGMTQ_CHAIN_INCONSISTENT);
    EXPECT_EQ(performed, 3);
    EXPECT_FALSE(manager->is_chain_open());
    int again = 0;
    EXPECT_EQ(manager->check_chain_idcode(count, devices, 5, &again), PGMTQ_CHAIN_GOOD) << "the switch is off";
    EXPECT_EQ(again, 5);
    delete[] devices;
}

TEST_F(PgmtqIntegrity, RawCodesAreNamedOrRegisteredOnce)
{
    DWORD ids[] = {0x020B1EFD, 0x12345677, 0, 0x12345677};
    std::unique_ptr<VJI_DEVICE[]> records(find_vji_device_from_id(4, ids));
    EXPECT_STREQ(records[0].device_name, "ZT1A");
    EXPECT_EQ(records[0].mask, 0xFFFFFFFFu);
    EXPECT_EQ(records[0].instruction_length, 10);
    EXPECT_STREQ(records[1].device_name, "UNKNOWN_12345677");
    EXPECT_EQ(records[1].mask, 0xDEADBEEFu);
    EXPECT_STREQ(records[2].device_name, "UNKNOWN_NO_JTAG_ID");
    EXPECT_STREQ(records[3].device_name, "UNKNOWN_12345677");
    EXPECT_EQ(PGM_DEVICE_INDEX::get_user_device_list().size(), 2u);
    const PGM_DEVICE* registered = PGM_DEVICE_INDEX::lookup_device(0x12345677u);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->get_name(), "UNKNOWN_12345677");
}

}  // namespace

namespace {

// A Brelk CPLD of the family that answers with one JTAG id (the database's
// records ZB2C80, ZB2C80Z and ZBV80; the server names it after the record
// given), holding the silicon id given (10 bytes, "\u0000" for a zero byte).
std::string shared_id_cpld(const std::string& siid, const std::string& name = "ZBV80",
                           const std::string& extra = "")
{
    return R"({"name": ")" + name + R"(", "model": "brelk_cpld", "boundary_length": 120, "ufm_start": 2048,
               "ufm_bits": 8192, "address_bits": 12, "silicon_id": ")" +
           siid + "\"" + extra + "}";
}

struct SIID_CASE
{
    const char* what;
    std::string devices;
    std::vector<std::string> names;
    // The flash address loads each device's model received ("" for no CPLD).
    std::vector<std::string> address_loads;
};

TEST_F(PgmtqIntegrity, SiliconIdNamesTheCpldsThatShareAnId)
{
    const SIID_CASE cases[] = {
        {"code 04", shared_id_cpld(R"(ZENTRL04\u0000\u0000)"), {"ZB2C80"}, {"1"}},
        {"code 07: device number 794", shared_id_cpld(R"(ZENTRL07\u0000\u0000)"), {"ZB2C80Z"}, {"1"}},
        {"code 10: the software id", shared_id_cpld(R"(ZENTRL10\u00001)", "ZB2C80"), {"ZBV80"}, {"1"}},
        {"code 10 with another software id: no candidate", shared_id_cpld(R"(ZENTRL10\u00002)"), {"ZBV80"}, {"1"}},
        {"code 07 without its zero byte is undecided", shared_id_cpld("ZENTRL07"), {"ZBV80"}, {"1"}},
        {"one candidate keeps its name",
         R"({"name": "ZB2C570", "model": "brelk_cpld", "boundary_length": 228, "ufm_start": 4096, "ufm_bits": 8192,
             "address_bits": 13, "silicon_id": "ZENTRL2C57"})",
         {"ZB2C570"}, {"1"}},
        {"an undecided code stops the walk",
         shared_id_cpld(R"(ZENTRL99\u0000\u0000)") + "," + shared_id_cpld(R"(ZENTRL07\u0000\u0000)"),
         {"ZBV80", "ZBV80"}, {"1", "0"}},
        {"a text without the maker stops the walk",
         shared_id_cpld(R"(OTHER07\u0000\u0000)") + "," + shared_id_cpld(R"(ZENTRL07\u0000\u0000)"),
         {"ZBV80", "ZBV80"}, {"1", "0"}},
        // The Marrele configuration device's controller behind the code 04
        // makes it none of the CPLDs.
        {"code 04 of a Marrele device", shared_id_cpld(R"(ZENTRL04\u0000\u0000)", "ZBV80", R"(, "marrele": true)"),
         {"ZBV80"}, {"1"}},
        // The signature compares exactly: a lower-case one is no silicon id.
        {"a lower-case signature stops the walk",
         shared_id_cpld(R"(zentrl07\u0000\u0000)") + "," + shared_id_cpld(R"(ZENTRL07\u0000\u0000)"),
         {"ZBV80", "ZBV80"}, {"1", "0"}},
        {"a device without IDCODE: named, nothing scanned", shared_id_cpld(R"(ZENTRL07\u0000\u0000)") + "," + k_bypass,
         {"ZBV80", ""}, {"0", ""}},
    };
    for (const SIID_CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        PGMTQ_MANAGER* manager = window_manager(c.devices);
        unsigned count = 0;
        VJI_DEVICE* raw = nullptr;
        ASSERT_EQ(manager->auto_detect(&count, &raw), VJI_NO_ERROR);
        std::unique_ptr<VJI_DEVICE[]> devices(raw);
        ASSERT_EQ(count, c.names.size());
        std::vector<QString> names(count);
        manager->check_brelk_device(count, devices.get(), names.data(), false);
        EXPECT_FALSE(manager->is_chain_open());
        const std::string show = simboard_show("chain" + std::to_string(m_boards));
        for (unsigned i = 0; i < count; ++i)
        {
            EXPECT_EQ(names[i].toStdString(), c.names[i]) << i;
            EXPECT_EQ(device_line(show, int(i) + 1, "address loads"), c.address_loads[i]) << i;
        }
    }
}

TEST_F(PgmtqIntegrity, SkippedIdentityCheckOnlyNamesTheDevices)
{
    PGMTQ_MANAGER* manager = window_manager(shared_id_cpld(R"(ZENTRL07\u0000\u0000)"));
    unsigned count = 0;
    VJI_DEVICE* raw = nullptr;
    ASSERT_EQ(manager->auto_detect(&count, &raw), VJI_NO_ERROR);
    std::unique_ptr<VJI_DEVICE[]> devices(raw);
    QString name;
    manager->check_brelk_device(count, devices.get(), &name, true);
    EXPECT_EQ(name, "ZBV80");
    EXPECT_EQ(device_line(simboard_show("chain" + std::to_string(m_boards)), 1, "address loads"), "0");
}

}  // namespace
