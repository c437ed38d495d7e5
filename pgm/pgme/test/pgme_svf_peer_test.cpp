// SVF files the engine writes, played by OpenOCD against a simulated board
// through simbitbang: the ID-code check passes on the board the chain
// describes and fails on another, and the configuration bits reach the
// device at the element's position, bit for bit.
#include "simbitbang_openocd.h"
#include "pgme_sim_fixture.h"

#include "messaging.h"
#include "pgmio_svf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Two small SRAM FPGAs of the database (ZT4A016 nearest TDI, ZT4B016).
const char* const SMALL_BOARD = R"({
  "name": "svf_pair",
  "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 11, "jtag_clock": 6000000, "clocks": [6000000]},
  "devices": [
    {"name": "PSF1", "model": "psfpga", "idcode": "0x02A12EFD", "ir_length": 10, "config_bits": 7648,
     "instructions": {"IDCODE": "0x006", "PROGRAM": "0x002"}},
    {"name": "PSF2", "model": "psfpga", "idcode": "0x02A13EFD", "ir_length": 10, "config_bits": 7648,
     "instructions": {"IDCODE": "0x006", "PROGRAM": "0x002"}}
  ]
})";

class PgmeSvfPeer : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        use_board(SMALL_BOARD);
        m_svf = (m_dir / "chain.svf").string();
    }
    // A programming file for the device, read into the element.
    void give_file(PGM_CHAIN_ELEMENT* element, const std::string& device)
    {
        const std::string file = m_dir.string() + "/" + device + ".sof";
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + device +
                                    " --seed 7 -o " + file + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        element->set_filename(file);
        ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(element, PGMIO_CONFIG_SCHEME(0), PGME_LOOKUP_FITTING_FILE));
        element->set_operation_mask(PGM_OP_PROGRAM);
    }
    std::string play(int& status)
    {
        SIMBITBANG_OPENOCD peer;
        peer.start((m_dir / "board.json").string(), true);
        EXPECT_TRUE(peer.started());
        return peer.run({"svf " + m_svf + " quiet"}, &status);
    }
    std::string m_svf;
};

}  // namespace

TEST_F(PgmeSvfPeer, OpenocdConfiguresTheDeviceAtThePosition)
{
    for (unsigned target : {1u, 0u})
    {
        make_chain({"ZT4A016", "ZT4B016"}, 0);
        const std::string device = target == 0 ? "ZT4A016" : "ZT4B016";
        give_file(m_chain[target], device);
        ASSERT_TRUE(PGME_PROGRAMMER::generate_svf_files(&m_chain, m_svf, SVFE_PROGRAM, false, "6 MHz", 3));
        // The configuration's long values span lines of at most 255 characters.
        std::ifstream written(m_svf);
        size_t continued = 0;
        for (std::string line; std::getline(written, line);)
        {
            EXPECT_LE(line.size(), 255u);
            continued += line[0] != '!' && line.back() != ';';
        }
        EXPECT_GT(continued, 0u);
        int status = -1;
        const std::string output = play(status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("svf file programmed successfully"), std::string::npos) << output;

        // The programming register logs every bit shifted into it: the
        // bypass bit of the other device's scan first, then the data.
        const PGMIO_BITFIELD* data = m_chain[target]->get_bitfield();
        uint64_t bits = 0;
        const std::vector<uint8_t> log = region("svf_pair", target, target == 0 ? "PSF1" : "PSF2", "program", bits);
        ASSERT_EQ(bits, data->get_cff_bit_count() + 1) << device;
        EXPECT_EQ(bit_text(log.data(), 1, data->get_cff_bit_count()),
                  bit_text(data->get_cff_base_address(), 0, data->get_cff_bit_count()))
            << device;
        uint64_t other_bits = 0;
        region("svf_pair", 1 - target, target == 0 ? "PSF2" : "PSF1", "program", other_bits);
        EXPECT_EQ(other_bits, 0u) << device;
        std::filesystem::remove_all(m_dir / "state");
    }
}

TEST_F(PgmeSvfPeer, TheIdCodeCheckStopsAFileForAnotherChain)
{
    // The chain names a ZN1F40 where the board holds ZT4B016.
    make_chain({"ZT4A016", "ZN1F40"}, 0);
    ASSERT_TRUE(PGME_PROGRAMMER::generate_svf_files(&m_chain, m_svf, SVFE_PROGRAM, false, "", 3));
    int status = -1;
    const std::string output = play(status);
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find("tdo check error"), std::string::npos) << output;
}

TEST_F(PgmeSvfPeer, OperationsAnSvfFileCantCarryOutAreRefused)
{
    make_chain({"ZT4A016", "ZT4B016"}, 0);
    struct CASE
    {
        SVFE_OPERATION operation;
        unsigned mask;
        bool with_file;
    };
    // Verify is not written; Program needs the device's data.
    for (const CASE& c : {CASE{SVFE_VERIFY, PGM_OP_VERIFY, true}, CASE{SVFE_PROGRAM, PGM_OP_PROGRAM, false}})
    {
        if (c.with_file)
            give_file(m_chain[1], "ZT4B016");
        m_chain[1]->set_operation_mask(c.mask);
        if (!c.with_file)
            m_chain[1]->set_bitfield(nullptr);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PGME_PROGRAMMER::generate_svf_files(&m_chain, m_svf, c.operation, false, "", 3));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  std::vector<std::string>{"An SVF file can't carry out the operations asked of device ZT4B016"});
        EXPECT_FALSE(std::filesystem::exists(m_svf));
    }
    // An empty chain.
    std::vector<PGM_CHAIN_ELEMENT*> empty;
    EXPECT_FALSE(PGME_PROGRAMMER::generate_svf_files(&empty, m_svf, SVFE_PROGRAM, false, "", 3));
}

TEST_F(PgmeSvfPeer, TheFileNamesItsChainAndFrequency)
{
    make_chain({"ZT4A016", "ZT4B016"}, 0);
    // The operation and supply voltage as the window passes them: verify
    // with a blank check, index 1; an empty frequency text gives 10 MHz.
    ASSERT_TRUE(PGME_PROGRAMMER::generate_svf_files(&m_chain, m_svf, SVFE_VERIFY, true, "", 1));
    std::ifstream in(m_svf);
    std::stringstream text;
    text << in.rdbuf();
    const std::string head = "! Zentrel Programmer SVF file: 2 device(s)\n! Device 1: ZT4A016\n"
                             "! Device 2: ZT4B016\n! Operation: Verify with blank check\n! Voltage: 1.8 V\n"
                             "FREQUENCY 1.00E+07 HZ;\nTRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\n"
                             "STATE RESET;\nSTATE IDLE;\n! Check the JTAG ID codes\n";
    EXPECT_EQ(text.str().substr(0, head.size()), head);
}

TEST_F(PgmeSvfPeer, OpenocdConfiguresTheSampleBoardsFpgaWithItsPrePad)
{
    // The sample board's FPGA takes its configuration only behind its
    // pre-pad ones and starts up only when told to.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZC2B", PGM_JTAG_INFO(6, 0x1A2B3EFD, 0xFFFFFFFF, 0, 0, 0)));
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZS3C", PGM_JTAG_INFO(8, 0x0C0D4EFD, 0xFFFFFFFF, 0, 0, 0)));
    make_chain({"ZT1A", "ZC2B", "ZS3C"}, 0);
    give_file(m_chain[0], "ZT1A");
    ASSERT_TRUE(PGME_PROGRAMMER::generate_svf_files(&m_chain, m_svf, SVFE_PROGRAM, false, "", 3));
    int status = -1;
    SIMBITBANG_OPENOCD peer;
    peer.start("sample", true);
    ASSERT_TRUE(peer.started());
    const std::string output = peer.run({"svf " + m_svf + " quiet"}, &status);
    EXPECT_EQ(status, 0) << output;

    uint64_t taken = 0;
    region("sample", 0, "ZT1A", "sram", taken);
    const uint64_t prepad = m_chain[0]->get_device()->get_device_info().jtag_configuration_prepad_bits;
    EXPECT_GT(prepad, 0u);
    EXPECT_EQ(taken, prepad + m_chain[0]->get_bitfield()->get_cff_bit_count());
    PGM_DEVICE_INDEX::clear_user_devices();
}
