// Chain description files written by the engine and read back through the
// programming-data layer, and the retired and file-reading lookups.
#include "pgme_sim_fixture.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PgmeDeviceFiles : public PGME_SIM_FIXTURE
{
};

}  // namespace

TEST_F(PgmeDeviceFiles, AWrittenChainDescriptionReadsBackToTheSameChain)
{
    // All three elements start with mask 0x3. The lines below make them differ, so that masks,
    // file names or display names swapped between elements would show up.
    make_chain({"ZM2P32", "ZD5A20", "ZM2P32"}, 0x3);
    m_chain[0]->set_filename("first.pof");
    m_chain[1]->set_operation_mask(0x1);
    // The quotes inside the name make sure that they survive being written to the file and parsed
    // again.
    m_chain[1]->set_user_display_name("FPGA \"left\"");
    m_chain[2]->set_operation_mask(0);
    const std::string path = (m_dir / "chain.cdf").string();
    ASSERT_TRUE(PGME_PROGRAMMER::write_cdf(path, PGM_JTAG, m_chain));

    // Starts as a mode other than the one written, so the comparison below proves that read_cdf()
    // set it.
    PGM_PROGRAMMING_MODE mode = PGM_PASSIVE_SERIAL;
    std::vector<PGM_CHAIN_ELEMENT*> read;
    ASSERT_TRUE(PGME_PROGRAMMER::read_cdf(path, mode, read, nullptr, false));
    // The elements read belong to the caller, so they are handed to owners here. The raw pointers
    // in read stay usable for as long as owned lives.
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned(read.begin(), read.end());
    EXPECT_EQ(mode, PGM_JTAG);
    ASSERT_EQ(read.size(), m_chain.size());
    for (size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ(read[i]->get_device_name(), m_chain[i]->get_device_name()) << i;
        EXPECT_EQ(read[i]->get_operation_mask(), m_chain[i]->get_operation_mask()) << i;
        EXPECT_EQ(read[i]->get_filename(), m_chain[i]->get_filename()) << i;
        EXPECT_EQ(read[i]->get_user_display_name(), m_chain[i]->get_user_display_name()) << i;
    }
    // A file that is not there leaves the caller's chain and mode alone.
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGME_PROGRAMMER::read_cdf((m_dir / "missing.cdf").string(), mode, read, nullptr, false));
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(mode, PGM_JTAG);
}

TEST_F(PgmeDeviceFiles, RetiredAndFileReadingLookups)
{
    make_chain({"ZM2P32"});
    m_chain[0]->set_filename((m_dir / "absent.pof").string());
    const PGM_DEVICE* device = m_chain[0]->get_device();
    {
        MSG_CAPTURE capture;
        // A file that can't be read is an ordinary failure: false, with the device kept and no
        // bitfield attached. A null element, further down, is an internal error instead.
        EXPECT_FALSE(PGME_PROGRAMMER::old_lookup_device(m_chain[0]));
        EXPECT_EQ(m_chain[0]->get_device(), device);
        EXPECT_EQ(m_chain[0]->get_bitfield(), nullptr);
    }
    struct CASE
    {
        std::function<void()> call;
        const char* condition;
    };
    PGM_PROGRAMMING_MODE mode = PGM_JTAG;
    // Both calls must end in an internal error. For old_read_cdf() that is its whole behaviour
    // here, so neither mode nor m_chain gets a result from it.
    const CASE cases[] = {
        {[&] { PGME_PROGRAMMER::old_read_cdf((m_dir / "chain.cdf").string(), mode, m_chain); }, "obsolete function"},
        {[] { PGME_PROGRAMMER::old_lookup_device(nullptr); }, "element != NULL"},
    };
    for (const CASE& c : cases)
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded(c.call));
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{c.condition});
    }
}
