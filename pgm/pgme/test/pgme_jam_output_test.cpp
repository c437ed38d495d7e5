// STAPL files the engine writes, compiled by the .jam reader and played by
// the engine's STAPL player into simulated boards: the boards' SRAM FPGAs hold the files' bitstreams
// (each model checks the bypass and pre-pad bits around its stream), a file
// for another chain stops at the ID-code check, and the refusals leave no
// file behind.
#include "pgme_sim_fixture.h"
#include "pgme_jbi.h"
#include "pgme_jbi_algorithm.h"
#include "pgmio_jam_reader.h"

#include "messaging.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PgmeJamOutput : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        m_jam = (m_dir / "chain.jam").string();
    }
    void TearDown() override
    {
        PGM_DEVICE_INDEX::clear_user_devices();
        PGME_SIM_FIXTURE::TearDown();
    }
    void select_board(const std::string& board, unsigned cable_id)
    {
        use_boards(board);
        ASSERT_TRUE(m_engine.set_hardware(cable_id));
    }
    // The sample board's chain: its FPGA from the database, the two other
    // devices as user-defined devices of their IR lengths and ID codes.
    void make_sample_chain()
    {
        ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZC2B", PGM_JTAG_INFO(6, 0x1A2B3EFD, 0xFFFFFFFF, 0, 0, 0)));
        ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZS3C", PGM_JTAG_INFO(8, 0x0C0D4EFD, 0xFFFFFFFF, 0, 0, 0)));
        make_chain({"ZT1A", "ZC2B", "ZS3C"}, 0);
    }
    void give_file(unsigned index)
    {
        const std::string file = m_dir.string() + "/d" + std::to_string(index) + ".sof";
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " +
                                    m_chain[index]->get_device_name() + " --seed " + std::to_string(41 + index) +
                                    " -o " + file + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        m_chain[index]->set_filename(file);
        ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(m_chain[index], PGMIO_CONFIG_SCHEME(0), PGME_LOOKUP_FITTING_FILE));
        m_chain[index]->set_operation_mask(PGM_OP_PROGRAM);
    }
    // Writes the chain's file and plays its CONFIGURE action: the exit code
    // as the engine reads it.
    int write_and_play()
    {
        MSG_CAPTURE capture;
        EXPECT_TRUE(PGME_PROGRAMMER::generate_jam_files(&m_chain, m_jam));
        EXPECT_TRUE(capture.messages().empty());
        PGMIO_JAM_READER reader;
        EXPECT_TRUE(reader.read(file_text(m_jam), m_jam)) << reader.error();
        PGME_JBI_ALGORITHM player(&m_engine);
        PGME_JBI driver(&player, &m_engine);
        EXPECT_TRUE(driver.init(m_engine.get_chain_id()));
        int code = -1;
        const int status = player.jbi_execute(reader.image().data(), long(reader.image().size()), nullptr, 0,
                                              "CONFIGURE", nullptr, nullptr, &code, nullptr);
        driver.end();
        EXPECT_EQ(status, 0);
        return code;
    }
    // The image the device holds in the board's state is the element's data.
    void expect_configured(const std::string& board, unsigned index) const
    {
        constexpr size_t header_rest = 24;  // the region header after its bit count
        uint64_t taken = 0;
        const std::vector<uint8_t> held = region(board, index, m_chain[index]->get_device_name(), "sram", taken);
        const PGMIO_BITFIELD* data = m_chain[index]->get_bitfield();
        const uint64_t bits = data->get_cff_bit_count();
        const uint64_t prepad = m_chain[index]->get_device()->get_device_info().jtag_configuration_prepad_bits;
        EXPECT_EQ(taken, prepad + bits) << "device " << index + 1;
        ASSERT_GE(held.size(), header_rest + bits / 8);
        EXPECT_TRUE(bit_text(held.data() + header_rest, 0, bits) == bit_text(data->get_cff_base_address(), 0, bits))
            << "device " << index + 1 << " holds another image";
    }
    std::string m_jam;
};

}  // namespace

TEST_F(PgmeJamOutput, TheSampleBoardHoldsTheFilesBitstream)
{
    select_board("sample", 1);
    make_sample_chain();
    give_file(0);
    ASSERT_EQ(write_and_play(), 0);
    expect_configured("sample", 0);

    vji_test_reset();
    const std::string shown_file = (m_dir / "shown.txt").string();
    const std::string show = std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show sample ZT1A > " + shown_file;
    ASSERT_EQ(std::system(show.c_str()), 0);
    const std::string shown = file_text(shown_file);
    EXPECT_NE(shown.find("user mode"), std::string::npos) << shown;
    EXPECT_NE(shown.find("configured image 1048576 of 1048576 bits"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("refused"), std::string::npos) << shown;
}

TEST_F(PgmeJamOutput, TwoFpgasAroundADeviceOfAnotherFamilyAreConfigured)
{
    select_board("sram_chain", 21);
    make_chain({"ZT1A", "ZM2P32", "ZD5A20"}, 0);
    give_file(0);
    give_file(2);
    ASSERT_EQ(write_and_play(), 0);
    expect_configured("sram_chain", 0);
    expect_configured("sram_chain", 2);
}

TEST_F(PgmeJamOutput, AFileForAnotherChainStopsAtTheIdCodeCheck)
{
    select_board("sample", 1);
    make_sample_chain();
    // The chain names another FPGA of the same IR length at position 0.
    m_owned[0] = std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device("ZT4A016"));
    m_chain[0] = m_owned[0].get();
    give_file(0);
    EXPECT_EQ(write_and_play(), 2);  // the file's exit code 6: a device it does not expect
    uint64_t taken = 0;
    region("sample", 0, "ZT1A", "sram", taken);
    EXPECT_EQ(taken, 0u);
}

TEST_F(PgmeJamOutput, RefusalsLeaveTheEarlierFileAsItWas)
{
    make_chain({"ZT4A016", "ZT4B016"}, 0);
    std::ofstream(m_jam) << "earlier";
    std::vector<PGM_CHAIN_ELEMENT*> empty;
    struct CASE
    {
        const char* what;
        std::vector<PGM_CHAIN_ELEMENT*>* chain;
        unsigned mask;
        const char* error;
    };
    for (const CASE& c : {
             CASE{"Program without data", &m_chain, PGM_OP_PROGRAM,
                  "A STAPL file can't carry out the operations asked of device ZT4B016"},
             CASE{"Verify", &m_chain, PGM_OP_VERIFY,
                  "A STAPL file can't carry out the operations asked of device ZT4B016"},
             CASE{"an empty chain", &empty, 0, "A STAPL file needs a chain of at least one device"},
         })
    {
        m_chain[1]->set_operation_mask(c.mask);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PGME_PROGRAMMER::generate_jam_files(c.chain, m_jam)) << c.what;
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{c.error}) << c.what;
        EXPECT_EQ(file_text(m_jam), "earlier") << c.what;
    }
}

TEST_F(PgmeJamOutput, AFileThatCantBeWrittenIsReported)
{
    make_chain({"ZT4A016"}, 0);
    std::filesystem::create_directories(m_jam);  // a folder where the file should go
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGME_PROGRAMMER::generate_jam_files(&m_chain, m_jam));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Can't write STAPL file " + m_jam});
    // Nothing was left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_TRUE(entry.path() == m_jam || entry.path().filename() == "state") << entry.path();
}
