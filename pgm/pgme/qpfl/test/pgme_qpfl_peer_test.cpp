// flashrom, a program nobody here wrote, as the peer of the quad-SPI flash
// runs: zentrel_pgm programs a group through the loader, then flashrom reads
// every flash of it through simserprog. De-interleaved (byte i of the
// group's data in flash i mod count) and bit-reversed (each byte travels
// bit 0 first), flashrom's reads are the file's data, 0xFF past it.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

class QpflPeer : public ZENTREL_BOARD_TEST
{
protected:
    QpflPeer() : ZENTREL_BOARD_TEST("qpfl_peer_", "") {}

    void board(unsigned count, const char* id, const char* size)
    {
        m_board = (m_dir / "qpfl.json").string();
        std::ofstream(m_board) << R"({"name": "qpflpeer", "cable": {"name": "ByteLancer II", "port": "USB-62", "id": 62},
            "devices": [{"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
              "hub": {"nodes": [{"kind": "qpfl", "device_count": )"
                               << count << R"(, "flash": {"size": ")" << size
                               << R"(", "sector_size": "0x10000", "id": ")" << id << R"("}}]}}]})";
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }

    // flashrom's read of one flash, through simserprog serving it for one
    // client (its first line names the port).
    std::vector<uint8_t> flashrom_read(unsigned flash, const char* chip) const
    {
        const std::string out = (m_dir / ("flashrom" + std::to_string(flash) + ".bin")).string();
        const std::string script = "'" + zentrel_program("simserprog") + "' --board '" + m_board + "' --flash " +
                                   std::to_string(flash) +
                                   " --once | { read line; port=${line##*127.0.0.1:}; port=${port%%[!0-9]*}; "
                                   "timeout -k 5 300 flashrom -p serprog:ip=127.0.0.1:$port -c " +
                                   chip + " -r '" + out + "'; }";
        const ZENTREL_PROGRAM_RUN read = zentrel_run_in(m_dir, {"sh", "-c", script});
        EXPECT_EQ(read.status, 0) << read.out << read.err;
        std::ifstream in(out, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string m_board;
};

TEST_F(QpflPeer, FlashromReadsWhatTheLoaderProgrammedIntoEachFlash)
{
    struct ROW
    {
        const char* what;
        unsigned count;
        const char* id;
        const char* size;
        const char* chip;
        const char* group;
    } rows[] = {
        {"one 24-bit flash", 1, "0x20BA18", "0x1000000", "N25Q128..3E", "QSPI_128Mb"},
        {"two 32-bit flashes", 2, "0x20BA19", "0x2000000", "N25Q256..3E", "QSPI_512Mb"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        fs::remove_all(m_dir / "state");
        board(row.count, row.id, row.size);
        std::vector<uint8_t> data(0x80000);
        std::mt19937 random(row.count);
        for (uint8_t& b : data)
            b = uint8_t(random());
        std::ofstream(m_dir / "group.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), long(data.size()));
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--flash", row.group, "--size",
                                   std::to_string(data.size()), "--input", "group.bin", "-o", "group.pof"})
                      .status,
                  0);
        const ZENTREL_PROGRAM_RUN r = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pv;group.pof@1"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        for (unsigned k = 0; k < row.count; ++k)
        {
            const std::vector<uint8_t> read = flashrom_read(k + 1, row.chip);
            ASSERT_EQ(read.size(), std::stoul(row.size, nullptr, 16)) << "flash " << k + 1;
            size_t wrong = 0;
            for (size_t i = 0; i < read.size(); ++i)
            {
                const size_t at = i * row.count + k;
                wrong += read[i] != (at < data.size() ? zentrel_reversed(data[at]) : 0xFF) ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0u) << "flash " << k + 1;
        }
    }
}

}  // namespace
