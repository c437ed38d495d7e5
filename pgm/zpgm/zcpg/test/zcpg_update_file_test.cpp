// The memory-content updater in process: its file words, every AMIF error
// from a table of small files, the MIF's and the SRAM object file's faults,
// and what the output holds (text packet, data bits, CRC, compression).
#include "zcpg_framework.h"
#include "zcpg_test_files.h"

#include "pgm_common_export.h"
#include "templates.h"

#include <sys/stat.h>

namespace {

using namespace zcpg_test;

void put16(std::string& out, uint16_t v)
{
    out.push_back(char(v));
    out.push_back(char(v >> 8));
}

void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i)));
}

// An SRAM object file of the packets given, closed by its CRC packet.
std::string sof_bytes(const std::vector<std::pair<uint16_t, std::string>>& packets)
{
    std::string out = std::string("SOF", 4);
    put32(out, 1);
    put32(out, uint32_t(packets.size() + 1));
    for (const auto& [tag, data] : packets)
    {
        put16(out, tag);
        put32(out, uint32_t(data.size()));
        out += data;
    }
    put16(out, 8);
    put32(out, 2);
    const unsigned short crc = PGM_COMMON::calculate_sof_crc16(reinterpret_cast<const BYTE*>(out.data()),
                                                               DWORD(out.size()), 0xFFFF, true);
    put16(out, crc);
    return out;
}

std::string data_packet(size_t bits)
{
    return std::string(12, '\0') + std::string((bits + 7) / 8, '\x5A');
}

class ZcpgUpdateFile : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = zentrel_test_folder("zcpg_update_");
        write_text(m_dir / "mem.mif", mif_text(4, {"A", "5", "F", "0"}));
        write_text(m_dir / "in.sof", sof_bytes({{1, std::string("design", 7)}, {17, data_packet(4096)}}));
    }

    // The update of the four files; the messages posted in capture.
    bool update(const std::string& amif_text_, MSG_CAPTURE& capture, const std::string& input = "in.sof")
    {
        write_text(m_dir / "mem.amif", amif_text_);
        ZCPG_UPDATE_FILE u;
        for (const std::string name : {"mem.mif", "mem.amif", input.c_str(), "out.sof"})
            EXPECT_TRUE(u.add_file((m_dir / name).c_str())) << name << " " << capture.texts(MSG_KIND_ERROR).size();
        capture.clear();
        return u.update_file();
    }

    std::string path(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

const char* const HEAD = "DEVICE = ZD5A20;\nDEPTH = 4;\nWIDTH = 4;\n";

TEST_F(ZcpgUpdateFile, EveryAmifErrorNamesItsLine)
{
    const std::string rows = "0: 1|2|3|4\n1: 5|6|7|8\n2: 9|A|B|C\n3: D|E|F|10\n";
    const struct
    {
        std::string amif;
        std::string text;  // the second text of FILE_PROCESSING_ERROR
    } cases[] = {
        {std::string(HEAD) + "DEPTH=4;\nCONTENT BEGIN\n" + rows + "END;\n", ". Unexpected input encountered at line 4."},
        {std::string(HEAD) + "DEPTH = 4\nCONTENT BEGIN\n" + rows + "END;\n", ". Missing semi-colon at line 4."},
        {std::string(HEAD) + "DEPTH = ;\nCONTENT BEGIN\n" + rows + "END;\n", ". Missing assignment at line 4."},
        {std::string(HEAD) + "BEGIN\n" + rows + "END;\n", ". File format error at line 4."},
        {std::string(HEAD) + "CONTENT\nCONTENT\n", ". File format error at line 5."},
        {std::string(HEAD) + "CONTENT\nBEGIN\n" + rows + "END;\nBEGIN\n", ". Unexpected input encountered at line 11."},
        {std::string(HEAD) + "END;\n", ". File format error at line 4."},
        {"DEVICE = ZD5A20;\nDEPTH = 5;\nWIDTH = 4;\nCONTENT BEGIN\n", ". Memory configuration mismatch between file " +
                                                                       (fs::path() / "MIF").string()},
        {std::string(HEAD) + "CONTENT BEGIN\n0 1|2|3|4\n", ". Missing colon at line 5."},
        {std::string(HEAD) + "CONTENT BEGIN\nzz: 1|2|3|4\n", ". File format error at line 5."},
        {std::string(HEAD) + "CONTENT BEGIN\n4: 1|2|3|4\n", ". Word address 0x00000004 extends beyond end address 0x00000003."},
        {std::string(HEAD) + "CONTENT BEGIN\n0: 1|2|3\n", ". Insufficient data for word address 0x00000000."},
        {std::string(HEAD) + "CONTENT BEGIN\n0: 1|2|3|4\n1: 5|6|7|8\n2: 9|A|B|7\n3: 8|E|F|10\nEND;\n",
         ". Duplicate address 0x00000007 encountered for bit 0 in word 0x00000002"},
        // A word no line names keeps address 0 for every bit.
        {std::string(HEAD) + "CONTENT BEGIN\n0: 1|2|3|4\n1: 5|6|7|8\n3: D|E|F|10\nEND;\n",
         ". Duplicate address 0x00000000 encountered for bit 0 in word 0x00000002"},
        // One character, an AMIF ending before BEGIN or without DEVICE.
        {std::string(HEAD) + "X\n", ". Unexpected input encountered at line 4."},
        {std::string(HEAD) + "CONTENT\n", ". The file ends before its BEGIN statement."},
        // Lines end at CR LF or a lone CR too, and are counted alike.
        {"DEVICE = ZD5A20;\r\nDEPTH = 4;\r\nWIDTH = 4;\r\nX\r\n", ". Unexpected input encountered at line 4."},
        {"DEVICE = ZD5A20;\rDEPTH = 4;\rWIDTH = 4;\rX\r", ". Unexpected input encountered at line 4."},
        // Cut inside the data: the words after the cut would keep address 0.
        {std::string(HEAD) + "CONTENT BEGIN\n" + rows, ". The file ends before its END statement."},
        // Addresses past 32 bits, which cut to 32 bits would name others.
        {std::string(HEAD) + "CONTENT BEGIN\n100000000: 1|2|3|4\n", ". Address larger than 32 bits at line 5."},
        {std::string(HEAD) + "CONTENT BEGIN\n" + rows + "0: 100000001|2|3|4\nEND;\n",
         ". Address larger than 32 bits at line 9."},
        {"DEPTH = 4;\nWIDTH = 4;\nCONTENT BEGIN\n" + rows + "END;\n", ". The file has no DEVICE statement."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.amif);
        MSG_CAPTURE capture;
        EXPECT_FALSE(update(c.amif, capture));
        const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].id, 16111u);
        const std::string expected_start = "An error occurred while processing file " + path("mem.amif");
        EXPECT_EQ(errors[0].text.rfind(expected_start, 0), 0u) << errors[0].text;
        if (c.text.find("mismatch") != std::string::npos)
            EXPECT_EQ(errors[0].text, expected_start + ". Memory configuration mismatch between file " +
                                          path("mem.mif") + " and file " + path("mem.amif") + ".");
        else
            EXPECT_EQ(errors[0].text, expected_start + c.text);
        EXPECT_FALSE(fs::exists(m_dir / "out.sof"));
    }
}

TEST_F(ZcpgUpdateFile, AnAmifOfLoneCarriageReturnsReads)
{
    MSG_CAPTURE capture;
    EXPECT_TRUE(update(std::string(HEAD) + "CONTENT BEGIN\r0:1|2|3|4\r1:5|6|7|8\r2:9|A|B|C\r3:D|E|F|10\rEND;\r", capture))
        << capture.texts(MSG_KIND_ERROR).at(0);
}

TEST_F(ZcpgUpdateFile, TheAmifReadsStatementsInEitherCase)
{
    MSG_CAPTURE capture;
    EXPECT_TRUE(update("-- comment\n x-- also a comment\ndevice = zd5a20; ignored = 1;\ndepth =4;\nWidth = 4;\n"
                       "data_inversion = on;\nlocation = m0;\nsaddress_radix = hex;\ncontent\nbegin 0: 1|2|3|4\n"
                       "1: 5|6|7|8|99\n2:9 | a | b | c\n3: d|e|f|10\nend;\n-- after\n\n",
                       capture))
        << capture.texts(MSG_KIND_ERROR).at(0);
    const std::vector<SOF_PACKET> out = sof_packets(read_text(m_dir / "out.sof"));
    // Word 0 is A (1010), inverted 0101: bit 3 at address 1 is 0, bit 0 at address 4 is 1.
    const uint8_t byte12 = uint8_t(out[1].data[12]);
    EXPECT_EQ(byte12 >> 1 & 1, 0);
    EXPECT_EQ(byte12 >> 4 & 1, 1);
}

TEST_F(ZcpgUpdateFile, TheDeviceChoosesThePacket)
{
    const struct
    {
        const char* device;
        unsigned id;
    } cases[] = {{"ZT1A", 213006}, {"NO_SUCH", 213001}, {"GENERIC", 213001}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        MSG_CAPTURE capture;
        EXPECT_FALSE(update(std::string("DEVICE = ") + c.device + ";\n", capture));
        ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].id, c.id);
    }
    // ZD10SX's data packet has tag 41: an input without one is not updated
    // and not reported as updated.
    MSG_CAPTURE capture;
    EXPECT_FALSE(update("DEVICE = ZD10SX;\nDEPTH = 4;\nWIDTH = 4;\nCONTENT BEGIN\n0:1|2|3|4\n1:5|6|7|8\n2:9|A|B|C\n"
                        "3:D|E|F|10\nEND;\n",
                        capture));
    EXPECT_NE(capture.texts(MSG_KIND_ERROR).at(0).find("no configuration data packet of tag 41"), std::string::npos);
}

// The AMIF maps one device's configuration bits: an input naming another
// device is refused, one naming it in another case is updated.
TEST_F(ZcpgUpdateFile, TheInputMustBeForTheAmifDevice)
{
    const std::string amif = std::string(HEAD) + "CONTENT BEGIN\n0:1|2|3|4\n1:5|6|7|8\n2:9|A|B|C\n3:D|E|F|10\nEND;\n";
    const struct
    {
        const char* device;
        bool updated;
    } cases[] = {{"ZO5E80", false}, {"zd5a20", true}, {"ZD5A20", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        write_text(m_dir / "dev.sof", sof_bytes({{1, std::string("design", 7)},
                                                 {2, std::string(c.device) + std::string(1, '\0')},
                                                 {17, data_packet(4096)}}));
        fs::remove(m_dir / "out.sof");
        MSG_CAPTURE capture;
        EXPECT_EQ(update(amif, capture, "dev.sof"), c.updated);
        EXPECT_EQ(fs::exists(m_dir / "out.sof"), c.updated);
        if (!c.updated)
        {
            EXPECT_EQ(capture.texts(MSG_KIND_ERROR).at(0),
                      "An error occurred while processing file " + path("dev.sof") + ". The file is for device " +
                          c.device + ", the file " + path("mem.amif") + " for device ZD5A20.");
        }
    }
}

TEST_F(ZcpgUpdateFile, FileWordsAndMissingFiles)
{
    ZCPG_UPDATE_FILE u;
    MSG_CAPTURE capture;
    EXPECT_FALSE(u.add_file(nullptr));
    EXPECT_FALSE(u.add_file(""));
    EXPECT_FALSE(u.add_file(path("in.sof").c_str()));  // a .mif comes first
    EXPECT_FALSE(u.add_file(path("other.mif").c_str()));  // missing
    EXPECT_FALSE(u.check_arguments());
    EXPECT_TRUE(u.add_file(path("mem.mif").c_str()));
    EXPECT_FALSE(u.check_arguments());
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              (std::vector<std::string>{"The .mif file is missing from the command-line arguments",
                                        "File name \"" + path("other.mif") + "\" does not exist or can't be read",
                                        "The .mif file is missing from the command-line arguments",
                                        "The .amif file is missing from the command-line arguments"}));
    write_text(m_dir / "mem.amif", "");
    ASSERT_TRUE(u.add_file(path("mem.amif").c_str()));
    ASSERT_TRUE(u.add_file(path("in.sof").c_str()));
    capture.clear();
    EXPECT_FALSE(u.check_arguments());
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR).at(0), "The output .sof file is missing from the command-line arguments");
    ASSERT_TRUE(u.add_file("new.sof"));
    capture.clear();
    EXPECT_FALSE(u.add_file("fifth.sof"));
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 16077));
}

TEST_F(ZcpgUpdateFile, MifFaultsEndTheUpdateInOrder)
{
    const std::string amif = std::string(HEAD) + "CONTENT BEGIN\n0:1|2|3|4\n1:5|6|7|8\n2:9|A|B|C\n3:D|E|F|10\nEND;\n";
    const struct
    {
        std::string mif;
        unsigned id;
        std::string text;
    } cases[] = {
        {mif_text(4, {"1", "2", "3", "4"}, "DEC"), 16108, "The file " + path("mem.mif") + " uses a data radix"},
        {mif_text(4, {"1", "2", "G", "4"}), 16111, ". Illegal character (G - 0x47) encountered in MIF hex data"},
        {mif_text(4, {"1", "2", "102", "4"}, "BIN"), 16111, ". Illegal character (2 - 0x32) encountered in MIF binary data"},
        {mif_text(4, {"1", "2", "1F", "4"}), 16111, ". Word \"1F\" holds more than 4 bits"},
        // A faulty text says where: the reader's reason, not "can't be read".
        {"DEPTH = 4;\n", 16111, path("mem.mif") + ", line 1: the file has no CONTENT section"},
        {"DEPTH = 4;\nWIDTH = 4;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\nCONTENT BEGIN\n[0..3] : 1;\n", 16111,
         path("mem.mif") + ", line 6: the CONTENT section has no END"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mif);
        write_text(m_dir / "mem.mif", c.mif);
        MSG_CAPTURE capture;
        EXPECT_FALSE(update(amif, capture));
        ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].id, c.id);
        EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find(c.text), std::string::npos) << capture.texts(MSG_KIND_ERROR)[0];
    }
    // Leading zeros fit the word.
    write_text(m_dir / "mem.mif", mif_text(4, {"0A", "05", "0F", "00"}));
    MSG_CAPTURE capture;
    EXPECT_TRUE(update(amif, capture));
}

TEST_F(ZcpgUpdateFile, SramObjectFileFaults)
{
    const std::string amif = std::string(HEAD) + "CONTENT BEGIN\n0:1|2|3|4\n1:5|6|7|8\n2:9|A|B|C\n3:D|E|F|10\nEND;\n";
    std::string bad_crc = sof_bytes({{17, data_packet(64)}});
    bad_crc.back() ^= 1;
    std::string bad_count = sof_bytes({{17, data_packet(64)}});
    bad_count[8] = 5;
    const unsigned short crc = PGM_COMMON::calculate_sof_crc16(reinterpret_cast<const BYTE*>(bad_count.data()),
                                                               DWORD(bad_count.size() - 2), 0xFFFF, true);
    bad_count[bad_count.size() - 2] = char(crc);
    bad_count[bad_count.size() - 1] = char(crc >> 8);
    // Compressed inputs damaged inside, cut short, or cut before the
    // compressed stream's own check.
    std::string packed;
    {
        const std::string plain = sof_bytes({{17, data_packet(4096)}});
        ZTL_ZOFSTREAM out((m_dir / "packed.sof").c_str(), std::ios::out | std::ios::binary, true);
        out.write(plain.data(), std::streamsize(plain.size()));
        out.close();
        packed = read_text(m_dir / "packed.sof");
    }
    std::string flipped = packed;
    flipped[packed.size() / 2] ^= 0x55;
    const std::string damaged = ". The compressed data is damaged or cut off.";
    const struct
    {
        std::string bytes;
        unsigned id;
        std::string text;
    } cases[] = {
        {flipped, 16111, damaged},
        {packed.substr(0, packed.size() / 2), 16111, damaged},
        {packed.substr(0, packed.size() - 4), 16111, damaged},
        {"SOF", 16111, ". The file is shorter than its header."},
        {std::string("POF\0\1\0\0\0\0\0\0\0", 12), 16077, ""},
        {bad_crc, 16111, ". CRC check failed"},
        {bad_count, 16111, ". Its packets do not fill it as its count of 5 says."},
        {sof_bytes({{17, std::string(13, '\0')}}), 16110, ""},  // addresses past the data
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        write_text(m_dir / "bad.sof", c.bytes);
        MSG_CAPTURE capture;
        EXPECT_FALSE(update(amif, capture, "bad.sof"));
        ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].id, c.id);
        if (c.id == 16111)
        {
            EXPECT_EQ(capture.texts(MSG_KIND_ERROR)[0],
                      "An error occurred while processing file " + path("bad.sof") + c.text);
        }
        EXPECT_FALSE(fs::exists(m_dir / "out.sof"));
    }
}

// The input is opened only when it is a regular file: a FIFO would hold
// the open until something wrote to it, a folder holds no data. Each is
// refused at once naming the file, and no output is written.
TEST_F(ZcpgUpdateFile, AnInputThatIsNoRegularFileIsRefusedUnopened)
{
    const std::string amif = std::string(HEAD) + "CONTENT BEGIN\n0:1|2|3|4\n1:5|6|7|8\n2:9|A|B|C\n3:D|E|F|10\nEND;\n";
    ASSERT_EQ(mkfifo(path("pipe.sof").c_str(), 0600), 0);
    fs::create_directories(m_dir / "folder.sof");
    for (const char* input : {"pipe.sof", "folder.sof"})
    {
        SCOPED_TRACE(input);
        MSG_CAPTURE capture;
        EXPECT_FALSE(update(amif, capture, input));
        ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].id, 213009u);
        EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find(path(input)), std::string::npos);
        EXPECT_FALSE(fs::exists(m_dir / "out.sof"));
    }
}

// A memory that could never be mapped is refused before buffers of its
// size are made: more bits than 32-bit addresses name, or more than the
// AMIF file has characters for (every bit but one needs an address).
TEST_F(ZcpgUpdateFile, AMemoryTooLargeToMapIsRefusedFirst)
{
    const struct
    {
        unsigned depth;
        unsigned width;
        std::string file;
        std::string text;
    } cases[] = {
        {1048577, 4096, "mem.mif",
         ". The memory of 1048577 words of 4096 bits has more bits than configuration bit addresses can name."},
        {65536, 64, "mem.amif", ". The file is too short to map 65536 words of 64 bits."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depth);
        std::ostringstream mif;
        mif << "DEPTH = " << c.depth << ";\nWIDTH = " << c.width << ";\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\n"
            << "CONTENT BEGIN\n[0.." << std::hex << c.depth - 1 << "] : 0;\nEND;\n";
        write_text(m_dir / "mem.mif", mif.str());
        MSG_CAPTURE capture;
        EXPECT_FALSE(update("DEVICE = ZD5A20;\nDEPTH = " + std::to_string(c.depth) + ";\nWIDTH = " +
                                std::to_string(c.width) + ";\nCONTENT BEGIN\n0: 1\n",
                            capture));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR).at(0), "An error occurred while processing file " + path(c.file.c_str()) + c.text);
    }
}

// A compressed input gives a compressed output; an empty text packet gains
// the text and its zero byte.
TEST_F(ZcpgUpdateFile, CompressionAndAnEmptyTextPacket)
{
    const std::string amif = std::string(HEAD) + "CONTENT BEGIN\n0:1|2|3|4\n1:5|6|7|8\n2:9|A|B|C\n3:D|E|F|10\nEND;\n";
    const std::string plain = sof_bytes({{1, ""}, {17, data_packet(64)}, {3, "options"}});
    {
        ZTL_ZOFSTREAM out((m_dir / "packed.sof").c_str(), std::ios::out | std::ios::binary, true);
        out.write(plain.data(), std::streamsize(plain.size()));
    }
    MSG_CAPTURE capture;
    ASSERT_TRUE(update(amif, capture, "packed.sof")) << capture.texts(MSG_KIND_ERROR).at(0);
    EXPECT_EQ(read_text(m_dir / "out.sof").substr(0, 4), "ZTLZ");
    ZTL_ZIFSTREAM in((m_dir / "out.sof").c_str(), std::ios::in | std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<SOF_PACKET> packets = sof_packets(bytes);
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[0].data, " [Updated with " + path("mem.mif") + " using " + path("mem.amif") + "]" +
                                   std::string(1, '\0'));
    EXPECT_EQ(packets[2].raw, sof_packets(plain)[2].raw);
    ZCPG_UPDATE_FILE reader;
    reader.m_input_path = FIO_PATH(path("out.sof"));
    EXPECT_TRUE(reader.read_sof_file());
    EXPECT_TRUE(reader.m_input_compressed);
}

// One crafted line with a far address asks for no bit set over the span.
TEST_F(ZcpgUpdateFile, TheDuplicateCheckDoesNotAllocateBySpan)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(update(std::string(HEAD) + "CONTENT BEGIN\n0:FFFFFFFF|0|1|2\n1:3|4|5|6\n2:7|8|9|A\n3:B|C|D|2\nEND;\n",
                        capture));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR).at(0), "An error occurred while processing file " + path("mem.amif") +
                                                       ". Duplicate address 0x00000002 encountered for bit 0 in word "
                                                       "0x00000003");
}

}  // namespace
