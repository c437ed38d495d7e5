// Programmer object files and JTAG indirect configuration files of a
// serial configuration device written by zentrel_cpf (a child process):
// zentrel_pgm programs and verifies the .pof through the sample board's
// active-serial port and the .jic through the loader design it carries
// into the sfl board's FPGA, and either flash then holds the SRAM object's
// configuration stream in the active-serial bit order; the device checks
// refuse with their messages and leave no file.
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include "cfg_stream.h"
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"
#include "pgm_quenby_icb.h"

#include <zlib.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class ZcpgPofFile : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgPofFile() : ZENTREL_BOARD_TEST("zcpg_pof_", "sample") {}
    // Per-user settings of other tests (a test rig's) must not reach zentrel_pgm.
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }
    void make_sof(const std::string& device, const std::string& name) const
    {
        ASSERT_EQ(tool("pgmfile", {"make", "--device", device, "--seed", "6", "-o", name}).status, 0);
    }
    // The board's flash holds in.sof's stream, each byte bit-reversed, and
    // is erased past it.
    void expect_flash_holds_the_stream(const std::string& board) const
    {
        ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "in.rbf"}).status, 0);
        ASSERT_EQ(tool("simboard", {"dump", board, (m_dir / "flash.bin").string()}).status, 0);
        const std::string stream = zcpg_test::read_text(m_dir / "in.rbf");
        const std::string flash = zcpg_test::read_text(m_dir / "flash.bin");
        ASSERT_EQ(flash.size(), 2097152u);
        ASSERT_FALSE(stream.empty());
        std::string expected;
        for (const char c : stream)
            expected += char(zentrel_reversed(uint8_t(c)));
        EXPECT_TRUE(flash.compare(0, expected.size(), expected) == 0);
        EXPECT_EQ(flash.find_first_not_of('\xFF', expected.size()), std::string::npos);
    }
};

TEST_F(ZcpgPofFile, ASerialFlashPofProgramsTheStreamIntoTheFlash)
{
    make_sof("ZT1A", "in.sof");
    ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-d", "ZS16", "in.sof", "out.pof"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = tool("zentrel_pgm", {"-c", "1", "-m", "AS", "-o", "pv;out.pof"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    expect_flash_holds_the_stream("sample");
}

// The FPGA takes the .jic's loader design ("i"), then the flash behind it
// the image, verified through the loader.
TEST_F(ZcpgPofFile, AJicProgramsTheFlashBehindTheLoaderDesign)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sfl", 1);
    make_sof("ZT1A", "in.sof");
    ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-d", "ZS16", "-s", "ZT1A", "in.sof", "out.jic"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("cascaded"), std::string::npos) << run.out;
    // Read back as a programmer reads it: the FPGA with the flash behind it holding the image.
    PGM_CHAIN_ELEMENT element;
    element.set_filename((m_dir / "out.jic").string());
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_CONFIG_SCHEME(0), false,
                                                        false));
    EXPECT_EQ(element.get_device_name(), "ZT1A");
    ASSERT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 1u);
    ASSERT_NE(element.get_sec_device(0), nullptr);
    EXPECT_EQ(element.get_sec_device(0)->get_name(), "ZS16");
    ASSERT_NE(element.get_bitfield(), nullptr);
    const PGMIO_SECTION* image = element.get_bitfield()->find_section(PGM_POF_BLOCK_FLASH);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data.n_bits(), 1048576u);
    run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pvi;out.jic"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Configuration succeeded -- 1 device(s) configured"), std::string::npos) << run.out;
    expect_flash_holds_the_stream("sfl");

    // 3 MiB of configuration data need two 2 MiB flashes.
    make_sof("ZC10A", "three.sof");
    run = tool("zentrel_cpf", {"-c", "-d", "ZS16", "-s", "ZC10A", "three.sof", "two.jic"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE((run.out + run.err).find("needs at least 2 cascaded serial flash devices"), std::string::npos)
        << run.out << run.err;
    EXPECT_NE(tool("pgmfile", {"print", "two.jic"}).out.find("Cascaded flashes: 2"), std::string::npos);
}

// The flash of board holds a stream in the active-serial bit order; back
// in the .rbf order and cut at the length its ZCMP or ZENC header gives.
std::string stream_in_flash(const std::string& flash)
{
    const auto word = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4 && at + i < flash.size(); ++i)
            value |= uint32_t(zentrel_reversed(uint8_t(flash[at + i]))) << (8 * i);
        return value;
    };
    std::string stream;
    for (const char c : flash.substr(0, 32))
        stream += char(zentrel_reversed(uint8_t(c)));
    size_t length = flash.size();
    if (stream.compare(0, 4, "ZCMP") == 0)
        length = 12 + word(8);
    else if (stream.compare(0, 4, "ZENC") == 0)
        length = 28 + (word(8) / 16 + 1) * 16;
    stream.clear();
    for (const char c : flash.substr(0, std::min(length, flash.size())))
        stream += char(zentrel_reversed(uint8_t(c)));
    return stream;
}

// The lines of simboard show that give the CPLDs' flashes of a kind ("cfm", "ufm").
std::string flash_lines(const std::string& shown, const std::string& kind)
{
    std::istringstream lines(shown);
    std::string line;
    std::string flashes;
    while (std::getline(lines, line))
        if (line.rfind("  " + kind + " ", 0) == 0)
            flashes += line + "\n";
    return flashes;
}

const std::string KEY_1 = "00112233445566778899AABBCCDDEEFF0123456789ABCDEF0F1E2D3C4B5A6978";
const std::string KEY_2 = "FFEEDDCCBBAA99887766554433221100FEDCBA9876543210F0E1D2C3B4A59687";

// The .pof of ZG7P12's design, compressed and encrypted as the options ask,
// goes into the sample board's flash through zentrel_pgm; what the flash
// then holds configures the ekp board's ZG7P12 (after the .ekp written
// beside the .pof when encrypted): it is the stream the FPGA reads.
TEST_F(ZcpgPofFile, ACompressedOrEncryptedPofHoldsTheStreamTheFpgaReads)
{
    make_sof("ZG7P12", "in.sof");
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "plain.rbf"}).status, 0);
    const std::string plain = zcpg_test::read_text(m_dir / "plain.rbf");
    zcpg_test::write_text(m_dir / "k.txt", "key1 " + KEY_1 + "\nkey2 " + KEY_2 + "\n");
    const struct
    {
        const char* options;
        bool keys;
        const char* header;
    } cases[] = {
        {"bitstream_compression=ON\n", false, "ZCMP"},
        {"create_ekp_file=ON\n", true, "ZENC"},
        {"create_ekp_file=ON\nbitstream_compression=ON\n", true, "ZENC"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        fs::remove_all(m_dir / "state");
        ::setenv("ZENTREL_SIM_BOARDS", "sample", 1);
        zcpg_test::write_text(m_dir / "opt.txt", c.options);
        std::vector<std::string> arguments = {"-c", "-o", "opt.txt", "-d", "ZS16", "in.sof", "out.pof"};
        if (c.keys)
            arguments.insert(arguments.begin() + 1, {"-k", "k.txt:key1:key2"});
        ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(fs::exists(m_dir / "out.ekp"), c.keys);
        run = tool("zentrel_pgm", {"-c", "1", "-m", "AS", "-o", "pv;out.pof"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_EQ(tool("simboard", {"dump", "sample", (m_dir / "flash.bin").string()}).status, 0);
        const std::string stream = stream_in_flash(zcpg_test::read_text(m_dir / "flash.bin"));
        EXPECT_EQ(stream.substr(0, 4), c.header);
        if (c.keys)
        {
            EXPECT_EQ(stream.find(plain.substr(64, 256)), std::string::npos) << "the design in the clear";
        }
        zcpg_test::write_text(m_dir / "flash.rbf", stream);

        ::setenv("ZENTREL_SIM_BOARDS", ZENTREL_SOURCE_DIR "/sim/boards/ekp.json", 1);
        if (c.keys)
        {
            run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;out.ekp@2"});
            ASSERT_EQ(run.status, 0) << run.out << run.err;
        }
        run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--force", "-o", "p;flash.rbf@2"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::string shown = tool("simboard", {"show", "ekp"}).out;
        EXPECT_NE(shown.find("configured image 4194304 of 4194304 bits, CRC-32 " + zcpg_test::crc_text(plain)),
                  std::string::npos)
            << shown;
    }
}

// A .jic's flash image is compressed as its .pof's: the FPGA behind the
// loader design reads the stream from the flash.
TEST_F(ZcpgPofFile, ACompressedJicPutsTheCompressedStreamBehindTheLoader)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sfl", 1);
    make_sof("ZT1A", "in.sof");
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "plain.rbf"}).status, 0);
    zcpg_test::write_text(m_dir / "opt.txt", "bitstream_compression=ON\n");
    ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-o", "opt.txt", "-d", "ZS16", "-s", "ZT1A", "in.sof", "out.jic"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pvi;out.jic"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(tool("simboard", {"dump", "sfl", (m_dir / "flash.bin").string()}).status, 0);
    const std::string stream = stream_in_flash(zcpg_test::read_text(m_dir / "flash.bin"));
    EXPECT_EQ(stream.substr(0, 4), "ZCMP");
    zcpg_test::write_text(m_dir / "flash.rbf", stream);
    ::setenv("ZENTREL_SIM_BOARDS", "sample", 1);
    run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--force", "-o", "p;flash.rbf@1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string shown = tool("simboard", {"show", "sample"}).out;
    EXPECT_NE(shown.find("CRC-32 " + zcpg_test::crc_text(zcpg_test::read_text(m_dir / "plain.rbf"))),
              std::string::npos)
        << shown;
}

// The security settings a .pof cannot hold, or keys it cannot have, fail
// the run with their messages; neither the .pof nor a key file is left.
TEST_F(ZcpgPofFile, RefusedSecuritySettingsLeaveNoFile)
{
    make_sof("ZG7P12", "in.sof");
    make_sof("ZT6S010", "plain_fpga.sof");
    zcpg_test::write_text(m_dir / "k.txt", "key1 " + KEY_1 + "\nkey2 " + KEY_2 + "\n");
    zcpg_test::write_text(m_dir / "short.txt", "key1 " + KEY_1 + "\nkey2 " + KEY_2.substr(0, 10) + "\n");
    const struct
    {
        std::string options;
        std::vector<std::string> arguments;
        std::vector<std::string> messages;
    } cases[] = {
        {"create_ekp_file=ON\n", {"in.sof"}, {"Error (213027): Command-line arguments missing --key or -k option"}},
        {"", {"-k", "k.txt:key1:key2", "plain_fpga.sof"}, {"Error (213053): Device does not support design security."}},
        {"", {"-k", "k.txt:key1:gone", "in.sof"}, {"Error (213051)", "does not contain key gone."}},
        {"", {"-k", "short.txt:key1:key2", "in.sof"}, {"key key2 of key file"}},
        {"generate_zlk_file=x.zlk\n", {"-k", "k.txt:key1:key2", "in.sof"}, {"Error (17868)"}},
        {"generate_zlk_file=x.zlk\n", {"in.sof"}, {"Error (213027): Command-line arguments missing --key or -k option"}},
        {"enhanced_bitstream_compression=ON\n", {"in.sof"},
         {"Enhanced bitstream compression is not written", "Error (213050)"}},
        {"create_fif_file=ON\n", {"in.sof"}, {"Error (20612)", "with a fault-injection file"}},
    };
    for (const auto& c : cases)
    {
        zcpg_test::write_text(m_dir / "opt.txt", c.options);
        fs::remove(m_dir / "out.pof");
        std::vector<std::string> arguments = {"-c", "-o", "opt.txt", "-d", "ZS16"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("out.pof");
        SCOPED_TRACE(testing::PrintToString(arguments) + " " + c.options);
        const ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", arguments);
        EXPECT_EQ(run.status, 3) << run.err;
        for (const std::string& message : c.messages)
        {
            EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        }
        EXPECT_FALSE(fs::exists(m_dir / "out.pof"));
        EXPECT_FALSE(fs::exists(m_dir / "out.ekp"));
    }
}

// The .pof of a Marrel2 and of a Tallow configuration device holds the
// device's whole memory, the stream where the FPGA reads it and the rest
// erased; zentrel_pgm programs and verifies it, and the device then holds
// that memory with the bit the programmer writes last programmed.
TEST_F(ZcpgPofFile, AConfigurationDevicePofProgramsItsMemory)
{
    make_sof("ZT1A", "in.sof");
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "plain.rbf"}).status, 0);
    const std::string plain = zcpg_test::read_text(m_dir / "plain.rbf");
    const struct
    {
        const char* device;
        const char* board;
        const char* position;
        const char* options;
        const char* memory;  // the line of simboard show that gives its CRC-32C
        size_t offset;
        unsigned final_bit;
    } cases[] = {
        {"ZM2P32", "marrel2", "1", "", "flash          211968 bytes, crc32c ", 8, 30},
        {"ZT4", "tallowold", "1", "", "memory         524288 bytes, crc32c ", 0x20000, 0x8000 * 16 + 13},
        // The Tallow family's own compression setting.
        {"ZT8", "tallowold", "2", "compression=ON\n", "memory         1048576 bytes, crc32c ", 0x20000,
         0x8000 * 16 + 13},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        ::setenv("ZENTREL_SIM_BOARDS", c.board, 1);
        zcpg_test::write_text(m_dir / "opt.txt", c.options);
        ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-o", "opt.txt", "-d", c.device, "in.sof", "out.pof"});
        ASSERT_EQ(run.status, 0) << run.err;
        PGMIO_BITFIELD file;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "out.pof").string(), file));
        EXPECT_EQ(file.get_device_name(), c.device);
        const PGMIO_SECTION* block = file.find_section(PGM_POF_BLOCK_CONFIG);
        ASSERT_NE(block, nullptr);
        std::string memory(reinterpret_cast<const char*>(block->data.get_data()), block->data.n_bits() / 8);
        ASSERT_GT(memory.size(), c.offset + plain.size());
        if (*c.options == 0)
        {
            EXPECT_TRUE(memory.compare(c.offset, plain.size(), plain) == 0);
            EXPECT_EQ(memory.find_first_not_of('\xFF', c.offset + plain.size()), std::string::npos);
        }
        else
        {
            EXPECT_EQ(memory.substr(c.offset, 4), "ZCMP");
        }
        EXPECT_EQ(memory.find_first_not_of('\xFF'), c.offset);

        run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", std::string("pv;out.pof@") + c.position});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        memory[c.final_bit / 8] = char(memory[c.final_bit / 8] & ~(1 << (c.final_bit % 8)));
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08X",
                      unsigned(cfg_stream_crc32c(reinterpret_cast<const uint8_t*>(memory.data()), memory.size())));
        const std::string shown = tool("simboard", {"show", c.board}).out;
        EXPECT_NE(shown.find(c.memory + std::string(crc)), std::string::npos) << crc << "\n" << shown;
    }
}

// A Marrel1 device's .pof holds the stream in the data bits of its masked
// words (an all-zero design compresses to fit), the ignore-data cell
// (block 1, bit 0x40) erased and skipped; zentrel_pgm programs and verifies
// it through the socket unit, whose device then holds those words.
TEST_F(ZcpgPofFile, AMarrel1PofProgramsTheStreamIntoTheDeviceBlocks)
{
    constexpr unsigned IGNORE_BIT = 1024 + 6;
    ::setenv("ZENTREL_SIM_BOARDS", "socket_unit", 1);
    zcpg_test::write_text(m_dir / "zero.raw", std::string(131072, '\0'));
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--input", "zero.raw", "-o", "zero.sof"}).status, 0);
    zcpg_test::write_text(m_dir / "c.txt", "bitstream_compression=ON\n");
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "-o", "c.txt", "zero.sof", "zero.rbf"}).status, 0);
    const std::string stream = zcpg_test::read_text(m_dir / "zero.rbf");
    ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-o", "c.txt", "-d", "ZM1C4", "zero.sof", "out.pof"});
    ASSERT_EQ(run.status, 0) << run.err;
    PGMIO_BITFIELD file;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "out.pof").string(), file));
    EXPECT_EQ(file.get_device_name(), "ZM1C4");
    const PGMIO_SECTION* block = file.find_section(PGM_POF_BLOCK_CONFIG);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->data.n_bits(), 8193u);
    ASSERT_GT(stream.size() * 8, IGNORE_BIT);
    EXPECT_TRUE(block->data[IGNORE_BIT]);
    for (unsigned at = 0, bit = 0; bit < block->data.n_bits(); ++bit)
    {
        if (bit == IGNORE_BIT)
            continue;
        const bool expected = at < stream.size() * 8 ? (uint8_t(stream[at / 8]) >> (at % 8) & 1) != 0 : true;
        ASSERT_EQ(block->data[bit], expected) << "bit " << bit;
        ++at;
    }

    run = tool("zentrel_pgm", {"-c", "MasterLancer [COM1]", "-m", "SD", "-o", "pv;out.pof"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string shown = tool("simboard", {"show", "socket_unit", "socket_unit"}).out;
    const uint8_t* bytes = block->data.get_data();
    std::string block0;
    for (unsigned w = 0; w < 64; ++w)
    {
        char word[8];
        std::snprintf(word, sizeof word, "%s%04X", w ? " " : "", unsigned(bytes[2 * w] | bytes[2 * w + 1] << 8));
        block0 += word;
    }
    // Block 1's one 7-bit word: the stream's next six bits and the erased cell.
    char block1[8];
    std::snprintf(block1, sizeof block1, "%04X", 0xFF80u | (bytes[128] & 0x7F));
    EXPECT_NE(shown.find("  block 0        " + block0 + "\n"), std::string::npos) << block0 << "\n" << shown;
    EXPECT_NE(shown.find(std::string("  block 1        ") + block1 + "\n"), std::string::npos) << block1;
}

// A flash CPLD's .pof from the SRAM object file of its design (the
// configuration flash's data, its done and security bits programmed): the
// converter leaves those bits for the programmer and the user flash erased,
// as pgmfile's .pof of the same data holds them, and zentrel_pgm programs
// and verifies it into the brelkii board's CPLD of each family.
TEST_F(ZcpgPofFile, AFlashCpldPofProgramsTheCpld)
{
    ::setenv("ZENTREL_SIM_BOARDS", "brelkii", 1);
    for (const char* name : {"ZB2C240", "ZBV570"})
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(tool("pgmfile", {"make", "--device", name, "--seed", "4", "-o", "made.pof"}).status, 0);
        PGMIO_BITFIELD made;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "made.pof").string(), made));
        const PGMIO_SECTION* cfm = made.find_section(PGM_POF_BLOCK_CONFIG);
        ASSERT_NE(cfm, nullptr);
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
        ASSERT_NE(device, nullptr);
        const PGMIO_FLASH_CONSTANTS* flash =
            PGM_PCF_CONTAINER::get_pcf_file_info(device->get_pcf())->front().get_flash_constants();
        ASSERT_NE(flash, nullptr);
        PGM_BIT_ARRAY compiled = cfm->data;
        for (unsigned position : {flash->done_bit, flash->security_bits[0], flash->security_bits[1]})
            compiled[position] = false;
        PGMIO_BITFIELD sof;
        sof.set_file_kind(PGMIO_FILE_SOF);
        sof.set_device_name(name);
        sof.add_section(PGM_POF_BLOCK_CONFIG, 0, compiled);
        ASSERT_TRUE(PGMIO_CONTAINER::write_file((m_dir / "cpld.sof").string(), sof));

        ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-d", name, "cpld.sof", "out.pof"});
        ASSERT_EQ(run.status, 0) << run.err;
        PGMIO_BITFIELD written;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "out.pof").string(), written));
        EXPECT_EQ(written.get_device_name(), name);
        const PGMIO_SECTION* ufm = written.find_section(PGM_POF_BLOCK_UFM0);
        ASSERT_NE(written.find_section(PGM_POF_BLOCK_CONFIG), nullptr);
        ASSERT_NE(ufm, nullptr);
        EXPECT_TRUE(written.find_section(PGM_POF_BLOCK_CONFIG)->data == cfm->data);
        ASSERT_EQ(ufm->data.n_bits(), flash->ufm_bits);
        for (unsigned i = 0; i < ufm->data.n_bits(); ++i)
        {
            ASSERT_TRUE(ufm->data[i]) << i;
        }
        // The configuration flashes as programmed from it and from pgmfile's
        // .pof; the user flash as it was, erased.
        const std::string position = std::string(name) == "ZB2C240" ? "1" : "2";
        const auto programmed = [&](const std::string& file) {
            fs::remove_all(m_dir / "state");
            const ZENTREL_PROGRAM_RUN programmed_run =
                tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pv;" + file + "@" + position});
            EXPECT_EQ(programmed_run.status, 0) << programmed_run.out << programmed_run.err;
            return tool("simboard", {"show", "brelkii"}).out;
        };
        fs::remove_all(m_dir / "state");
        const std::string fresh = tool("simboard", {"show", "brelkii"}).out;
        const std::string converted = programmed("out.pof");
        EXPECT_NE(flash_lines(converted, "cfm"), flash_lines(fresh, "cfm"));
        EXPECT_EQ(flash_lines(converted, "ufm"), flash_lines(fresh, "ufm"));
        EXPECT_EQ(flash_lines(converted, "cfm"), flash_lines(programmed("made.pof"), "cfm"));
    }
    // Keys a CPLD cannot take are refused, not dropped.
    zcpg_test::write_text(m_dir / "k.txt", "key1 " + KEY_1 + "\nkey2 " + KEY_2 + "\n");
    fs::remove(m_dir / "out.pof");
    const ZENTREL_PROGRAM_RUN keyed =
        tool("zentrel_cpf", {"-c", "-k", "k.txt:key1:key2", "-d", "ZBV570", "cpld.sof", "out.pof"});
    EXPECT_EQ(keyed.status, 3);
    EXPECT_NE(keyed.err.find("Error (213053): Device does not support design security."), std::string::npos)
        << keyed.err;
    EXPECT_FALSE(fs::exists(m_dir / "out.pof"));
    // The design of one CPLD is not made the .pof of another.
    const ZENTREL_PROGRAM_RUN other = tool("zentrel_cpf", {"-c", "-d", "ZB2C240", "cpld.sof", "out.pof"});
    EXPECT_EQ(other.status, 3);
    EXPECT_NE(other.err.find("cpld.sof is a design for ZBV570, not for ZB2C240"), std::string::npos) << other.err;
    EXPECT_FALSE(fs::exists(m_dir / "out.pof"));
}

// A flash FPGA's own .pof (no --device: internal configuration) holds its
// flash image in the blocks pgmfile's .pof of the device has: the stream
// after CFM0's option-bit backup, and for a design of image kind 19 a
// second compressed image from CFM2 on with the backup saying two images.
// Kinds 17 to 19 compress without an option file. zentrel_pgm programs it
// into the quenby board's device, which then runs CFM0 and holds the
// file's sectors; it reads back as the programmer reads it.
TEST_F(ZcpgPofFile, AFlashFpgaPofForInternalConfigurationHoldsItsImages)
{
    ::setenv("ZENTREL_SIM_BOARDS", "quenby", 1);
    zcpg_test::write_text(m_dir / "zero.raw", std::string(140800, '\0'));
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZQ02SA", "--input", "zero.raw", "-o", "zero.sof"}).status, 0);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZQ02SA", "--seed", "6", "-o", "made.pof"}).status, 0);
    zcpg_test::write_text(m_dir / "c.txt", "bitstream_compression=ON\n");
    zcpg_test::write_text(m_dir / "none.txt", "");
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "-o", "c.txt", "zero.sof", "zero.rbf"}).status, 0);
    const std::string stream = zcpg_test::read_text(m_dir / "zero.rbf");
    ASSERT_EQ(stream.substr(0, 4), "ZCMP");
    PGMIO_BITFIELD made;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "made.pof").string(), made));
    const std::vector<PGM_QUENBY_FLASH_ROW> rows = pgm_quenby_flash_rows("ZQ02SA");
    const uint64_t cfm0 = pgm_quenby_sector(rows, PGM_POF_BLOCK_CFM0).first;
    const uint64_t cfm2 = pgm_quenby_sector(rows, PGM_POF_BLOCK_CFM2).first;
    const uint64_t done = pgm_quenby_sector(rows, 8).first;
    const struct
    {
        uint32_t kind;
        const char* options;
        bool two_images;
    } cases[] = {{0, "c.txt", false}, {18, "none.txt", false}, {19, "none.txt", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        PGMIO_BITFIELD sof;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "zero.sof").string(), sof));
        sof.set_image_kind(c.kind);
        ASSERT_TRUE(PGMIO_CONTAINER::write_file((m_dir / "in.sof").string(), sof));
        fs::remove_all(m_dir / "state");
        ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-o", c.options, "in.sof", "out.pof"});
        ASSERT_EQ(run.status, 0) << run.err;
        PGMIO_BITFIELD written;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "out.pof").string(), written));
        EXPECT_EQ(written.get_device_name(), "ZQ02SA");
        ASSERT_EQ(written.get_n_sections(), made.get_n_sections());
        for (unsigned i = 0; i < written.get_n_sections(); ++i)
        {
            EXPECT_EQ(written.get_section(i)->kind, made.get_section(i)->kind);
            EXPECT_EQ(written.get_section(i)->data.n_bits(), made.get_section(i)->data.n_bits());
        }
        const PGMIO_SECTION& image_block = *written.get_section(0);
        const std::string image(reinterpret_cast<const char*>(image_block.data.get_data()),
                                image_block.data.n_bits() / 8);
        const uint8_t* backup = image_block.data.get_data() + cfm0;
        EXPECT_TRUE(PGM_CHAIN_ELEMENT::check_icb_backup_integrity(backup));
        EXPECT_EQ((backup[9] & 0x80) != 0, c.two_images);  // CFM_X2
        EXPECT_TRUE(image.compare(size_t(cfm0 + 16), stream.size(), stream) == 0);
        EXPECT_EQ(image.find_first_not_of('\xFF', size_t(cfm0 + 16 + stream.size())), std::string::npos);
        EXPECT_EQ(image.compare(size_t(cfm2), stream.size(), stream) == 0, c.two_images);

        run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pv;out.pof@1"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const std::string shown = tool("simboard", {"show", "quenby", "1"}).out;
        char sectors[64];
        std::snprintf(sectors, sizeof sectors, "crc32 %08X",
                      unsigned(crc32(0, image_block.data.get_data() + 2 * done, unsigned(image.size() - 2 * done))));
        EXPECT_NE(shown.find("  running        CFM0\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find(sectors), std::string::npos) << sectors << "\n" << shown;
        PGM_CHAIN_ELEMENT element;
        element.set_filename((m_dir / "out.pof").string());
        EXPECT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_CONFIG_SCHEME(0),
                                                            false, false));
        EXPECT_EQ(element.get_device_name(), "ZQ02SA");
    }
}

TEST_F(ZcpgPofFile, DeviceChecksRefuseWithTheirMessagesAndLeaveNoFile)
{
    make_sof("ZT1A", "in.sof");
    make_sof("ZT9B128", "big.sof");
    make_sof("ZQ02SA", "flash_fpga.sof");
    zcpg_test::write_text(m_dir / "compress.txt", "bitstream_compression=ON\n");  // seeded data does not compress
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"in.sof", "out.pof"}, "Error (213027): Command-line arguments missing device or -d option"},
        {{"-o", "compress.txt", "flash_fpga.sof", "out.pof"},
         "is larger than the configuration flash of ZQ02SA (20464 bytes)"},
        {{"-d", "ZT1A", "in.sof", "out.pof"}, "Error (213035): Configuration device ZT1A is illegal"},
        {{"-d", "ZS16", "-s", "ZT1A", "in.sof", "out.pof"}, "Error (213025): Option file contains illegal option \"sfl_device or -s\""},
        {{"-d", "ZS16", "big.sof", "out.pof"}, "is larger than ZS16 (2097152 bytes)"},
        {{"-d", "ZS16", "in.sof", "out.jic"}, "Error (213027): Command-line arguments missing sfl_device or -s option"},
        {{"-s", "ZT1A", "in.sof", "out.jic"}, "Error (213027): Command-line arguments missing device or -d option"},
        {{"-d", "ZS16", "-s", "ZS64", "in.sof", "out.jic"},
         "Error (213048): Device ZS64 does not support Serial Flash Loader scheme"},
        {{"-d", "ZT1A", "-s", "ZT1A", "in.sof", "out.jic"}, "Error (20644): Unrecognized configuration device ZT1A"},
        {{"-d", "ZS16", "-s", "ZT9B128", "big.sof", "out.jic"}, "is larger than three of ZS16"},
        // The loader runs on the FPGA the flash is written for, or the
        // flash would hold a design that FPGA can't load.
        {{"-d", "ZS16", "-s", "ZN1F40", "in.sof", "out.jic"},
         "Error (19444): Can't generate programming file " + (m_dir / "out.jic").string() +
             " - The flash file was made for device ZT1A (JTAG ID code 0x020B1EFD), but the flash loader runs on "
             "device ZN1F40 (JTAG ID code 0x02A01EFD)."},
        {{"-d", "ZM2P32", "big.sof", "out.pof"}, "bytes from byte 8) is larger than ZM2P32 (211968 bytes)"},
        {{"-d", "ZT4", "-s", "ZT1A", "in.sof", "out.jic"},
         "Error (213049): Configuration device ZT4 can't support Velmont Serial Interface"},
        {{"-d", "ZM1C4", "in.sof", "out.pof"}, "(1048576 bits) is larger than ZM1C4 (8192 data bits)"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", arguments);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(m_dir / arguments.back()));
    }
    // An empty loader name is refused with the command line, once.
    const ZENTREL_PROGRAM_RUN empty = tool("zentrel_cpf", {"-c", "-d", "ZS16", "-s", "", "in.sof", "out.jic"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "Error (213027): Command-line arguments missing sfl_device or -s option\n");
    EXPECT_FALSE(fs::exists(m_dir / "out.jic"));
}

}  // namespace
