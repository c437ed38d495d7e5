// The secure device manager queries, answered by the simulated manager of
// the board through the device-algorithm library's engines.
#include "pgme_msgs.h"
#include "pgme_secure_fixture.h"

#include "devicealgos.h"

#include <algorithm>

namespace {

class PgmeSecureSdm : public PGME_SECURE_FIXTURE
{
protected:
    // Compares whole lines, so a caller must pass the complete text, including the result at its
    // end.
    bool debug_has(const MSG_CAPTURE& capture, const std::string& line) const
    {
        const std::vector<std::string> lines = capture.texts(MSG_KIND_DEBUG);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

}  // namespace

// Both checks have the same signature, so a member pointer in each row lets one loop run them all
// on a fresh board.
TEST_F(PgmeSecureSdm, StatusAndFlashAccessComeFromTheDevice)
{
    using CHECK = bool (PGME_PROGRAMMER::*)(std::vector<PGM_CHAIN_ELEMENT*>, unsigned);
    const CHECK status = &PGME_PROGRAMMER::check_sdm_status;
    const CHECK trampoline = &PGME_PROGRAMMER::check_sdm_trampoline;
    struct CASE
    {
        CHECK check;
        const char* debug;  // the query's debug line without its result
        const char* fields;
        // Must start with a comma when not empty: use_sdm_board appends it right after the closing
        // brace of the "sdm" object, still inside the device's entry.
        const char* device_members;
        bool good;
    };
    const CASE cases[] = {
        {status, "Check SDM status = ", R"("status": 0)", "", true},
        {status, "Check SDM status = ", R"("status": 7)", "", false},
        {status, "Check SDM status = ", R"("status": 0)", R"(, "faults": {"sdm_status": "0x40"})", false},
        // A good manager of a device that holds no configuration: nothing
        // to reconfigure yet.
        {status, "Check SDM status = ", R"("status": 0, "configured": false)", "", false},
        {status, "Check SDM status = ", R"("status": 0)", R"(, "faults": {"not_configured": "1"})", false},
        {trampoline, "Check SDM trampoline status = ", R"("flash_firmware": true)", "", true},
        {trampoline, "Check SDM trampoline status = ", R"("flash_firmware": false)", "", false},
        {trampoline, "Check SDM trampoline status = ", R"("flash_firmware": true)",
         R"(, "faults": {"no_flash_firmware": 1})", false},
    };
    for (const CASE& c : cases)
    {
        use_sdm_board(c.fields, c.device_members);
        // Opened after the board is rebuilt, so messages from that setup do not count against the
        // case.
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ((m_engine.*c.check)(m_chain, 0), c.good) << c.debug << c.fields << c.device_members;
        // The result is printed as a digit: a good first row expects "Check SDM status = 1", the
        // second "Check SDM status = 0".
        EXPECT_TRUE(debug_has(capture, std::string(c.debug) + (c.good ? "1" : "0")));
        // A false answer is a finding about the device, not a failure of the query, so no error
        // may be posted.
        EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    }
}

TEST_F(PgmeSecureSdm, QuadSpiFlashNamedByDatabaseOrLegacyList)
{
    struct CASE
    {
        const char* id;
        const char* name;
        const char* found_in;  // debug line of the source, "" for none
    };
    // Being found and having a generic name are separate: 0x20BB17 is in gfpdb, yet the name
    // returned is empty.
    const CASE cases[] = {
        {"0x20BB19", "QSPI256MB", "Found flash name MT25QU256 from gfpdb"},
        {"0x20BB17", "", "Found flash name MT25QU064 from gfpdb"},
        {"0x20BB23", "QSPI4GB", "Found flash name MT25QU04G from gfpdb"},
        {"0xEF4020", "QSPI512MB", "Found flash name KELSQ512 from legacy database"},
        {"0x123456", "", ""},
        {"0", "", ""},  // no flash behind the manager
    };
    for (const CASE& c : cases)
    {
        use_sdm_board(std::string(R"("qspi_flash_id": ")") + c.id + "\"");
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        // Set beforehand so that a lookup which misses the database has to clear it visibly.
        m_chain[0]->in_flash_database = true;
        EXPECT_EQ(m_engine.get_sdm_qspi_flash_name(m_chain, 0), c.name) << c.id;
        // The element says whether the database named its flash; without a
        // flash id the flag is left as it was.
        const bool by_database = std::string(c.found_in).find("gfpdb") != std::string::npos;
        // Worked through: 0xEF4020 is found only in the legacy list, so the flag must become
        // false; id 0 ends the query early and the true set above remains.
        EXPECT_EQ(m_chain[0]->in_flash_database, std::string(c.id) == "0" || by_database) << c.id;
        if (c.found_in[0] != '\0')
        {
            EXPECT_TRUE(debug_has(capture, c.found_in)) << c.id;
        }
        // Checked both ways: the line must be there when a name was found and absent when the name
        // is empty.
        EXPECT_EQ(debug_has(capture, std::string("Generic flash name = ") + c.name), c.name[0] != '\0') << c.id;
    }
}

TEST_F(PgmeSecureSdm, SdCardNamedBySizeInGigabytes)
{
    struct CASE
    {
        const char* bytes;
        const char* name;
    };
    // The size is divided by 2^30 and rounded down: 0x800000000 is 2^35, giving 32, while
    // 0x20000000 is half a gigabyte and gives 0. Zero bytes means no card and no name.
    for (const CASE& c : {CASE{"0x800000000", "SDMMC_32GB"}, CASE{"0x20000000", "SDMMC_0GB"},
                          CASE{"0x1C0000000", "SDMMC_7GB"}, CASE{"0", ""}})
    {
        use_sdm_board(std::string(R"("sdmmc_bytes": ")") + c.bytes + "\"");
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(m_engine.get_sdm_sdmmc_flash_name(m_chain, 0), c.name) << c.bytes;
        EXPECT_EQ(debug_has(capture, std::string("SDMMC flash name = ") + c.name), c.name[0] != '\0');
    }
}

TEST_F(PgmeSecureSdm, DeviceWithoutManagerIsAnErrorNotACrash)
{
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_FALSE(m_engine.check_sdm_status(m_chain, 1));
    EXPECT_EQ(m_engine.get_sdm_qspi_flash_name(m_chain, 1), "");
    // Position 7 lies beyond the two-element chain and must end in an ordinary error as well, not
    // in an access past its end.
    EXPECT_EQ(m_engine.get_sdm_sdmmc_flash_name(m_chain, 7), "");
    EXPECT_FALSE(m_engine.unified_custom_engine_init(m_chain, 1, PGMALGO_ENGINE_SDM_UTIL));
    EXPECT_EQ(m_engine.get_unified_custom_engine(), nullptr);
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    // One error for each of the four calls above; the count is asserted before the first is
    // indexed.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Cannot access the Secure Device Manager of device 2 -- the device algorithm library has "
                         "no engine of type 0 for it.");
    EXPECT_TRUE(capture.texts(MSG_KIND_INTERNAL_ERROR).empty());
    // The engine is still usable for the device that has a manager.
    EXPECT_TRUE(m_engine.check_sdm_status(m_chain, 0));
}

TEST_F(PgmeSecureSdm, OneCustomEngineAtATime)
{
    ASSERT_TRUE(m_engine.unified_custom_engine_init(m_chain, 0, PGMALGO_ENGINE_SDM_UTIL));
    PGMALGO* open = m_engine.get_unified_custom_engine();
    ASSERT_NE(open, nullptr);
    // Refused although the type differs: what counts is that an engine is open, and the open one
    // must stay in place.
    EXPECT_FALSE(m_engine.unified_custom_engine_init(m_chain, 0, PGMALGO_ENGINE_SDM_STATUS));
    EXPECT_EQ(m_engine.get_unified_custom_engine(), open);

    // The open engine talks to the device.
    auto* util = dynamic_cast<PGMALGO_DO_SDM_UTIL*>(open);
    ASSERT_NE(util, nullptr);
    const unsigned get_status = 0x001;
    unsigned* response = nullptr;
    unsigned long words = 0;
    ASSERT_TRUE(util->send_packet(&get_status, 1, &response, &words, nullptr));
    // Asserted because the next two lines read both words.
    ASSERT_EQ(words, 2u);
    EXPECT_EQ(response[0], 1u << 12);  // success, one data word
    EXPECT_EQ(response[1], 0u);        // good status
    delete[] response;

    m_engine.unified_custom_engine_terminate();
    EXPECT_EQ(m_engine.get_unified_custom_engine(), nullptr);
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.unified_custom_engine_terminate(); }));
    // The text is the condition that failed: terminate needs both the programmer and its engine to
    // be set.
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>{"m_unified_custom_programmer && m_unified_custom_engine"});
    // A new one opens after the terminate.
    EXPECT_TRUE(m_engine.unified_custom_engine_init(m_chain, 0, PGMALGO_ENGINE_SDM_STATUS));
    m_engine.unified_custom_engine_terminate();
}

TEST_F(PgmeSecureSdm, SampleBoardNamesTheFlashesOfBothManagers)
{
    // Replaces the board made by SetUp, so the hardware has to be selected and the chain built
    // again before any query.
    use_boards("sdm");
    ASSERT_TRUE(m_engine.set_hardware(SDM_BOARD_ID));
    // The devices with a manager stand at positions 0 and 2 with a ZM2P32 between them, so a query
    // that ignored its position would name the wrong flash.
    make_chain({"ZE7H50", "ZM2P32", "ZC10A"});
    EXPECT_TRUE(m_engine.check_sdm_status(m_chain, 2));
    EXPECT_EQ(m_engine.get_sdm_qspi_flash_name(m_chain, 0), "QSPI256MB");
    EXPECT_EQ(m_engine.get_sdm_qspi_flash_name(m_chain, 2), "QSPI512MB");
    EXPECT_EQ(m_engine.get_sdm_sdmmc_flash_name(m_chain, 0), "SDMMC_32GB");
    EXPECT_EQ(m_engine.get_sdm_sdmmc_flash_name(m_chain, 2), "");
}
