// The loader runs' fixture: zentrel_pgm, simboard and pgmfile as child
// processes against loader boards of the tests' own, in a folder of the
// test's own with its settings and per-user settings.
#pragma once

#include "progdata.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace pfl_runs {

namespace fs = std::filesystem;

constexpr uint64_t FLASH_BYTES = 0x40000;  // 2 Mbit

inline std::string flash(unsigned seed, const std::string& extra = R"("command_set": 1, "manufacturer": 137, "device": 35090)")
{
    return R"({"width": 16, "size": 262144, "block_size": 65536, "seed": )" + std::to_string(seed) + ", " + extra + "}";
}

// An FPGA that runs the loader's design already, and one of family 14
// that takes it over JTAG first (its configuration constants as the
// device database gives them), which counts its loads of instruction 28.
const char* const RUNNING_FPGA =
    R"("name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"})";
const char* const FAMILY_14_FPGA = R"("name": "ZT4A016", "model": "sram_fpga", "config_bits": 7648,
    "boundary_length": 864, "conf_done_cell": 123, "prepad_bits": 0, "chain_pad_bits": 0, "startup_clocks": 200,
    "init_wait_us": 1000, "instructions": {"USER0": {"code": "0x00C", "length": 32}, "USER1": {"code": "0x00E", "length": 32}},
    "sram_instructions": {"12": "0x002", "16": "0x004", "19": "0x003", "22": "0x00D", "28": "0x1D0", "38": "0x0A8",
                          "39": "0x0A9", "40": "0x281"})";

class PflRuns : public ZENTREL_BOARD_TEST
{
protected:
    PflRuns() : ZENTREL_BOARD_TEST("pfl_runs_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }

    // A board whose FPGA runs the loader node with the given keys and flashes.
    void board(const std::string& keys, const std::vector<std::string>& flashes, const std::string& node_kind = "pfl",
               const std::string& fpga = RUNNING_FPGA, unsigned jtag_clock = 24000000)
    {
        fs::remove_all(m_dir / "state");
        std::string list;
        for (const std::string& f : flashes)
            list += (list.empty() ? "" : ", ") + f;
        m_board = (m_dir / "pfl.json").string();
        std::ofstream(m_board) << R"({"name": "pflruns", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63,
            "jtag_clock": )" << jtag_clock << R"(},
            "devices": [{)" << fpga << R"(,
                         "hub": {"nodes": [{"kind": ")" << node_kind << R"(", )" << keys
                               << (keys.empty() ? "" : ", ") << R"("flashes": [)" << list << "]}]}}]}";
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }

    ZENTREL_PROGRAM_RUN pgm(const std::string& operation) const
    {
        return zentrel_run_in(m_dir, {zentrel_program("zentrel_pgm"), "-c", "ByteLancer II [USB-63]", "-m", "JTAG",
                                      "-o", operation});
    }

    // "CRC-32 ..." of each flash of the board, as simboard shows them.
    std::vector<std::string> flash_crcs() const
    {
        const ZENTREL_PROGRAM_RUN shown = zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", m_board});
        return crcs(shown.out, R"(flash \d+ \d+ bytes, CRC-32 0x([0-9A-F]{8}))");
    }
    std::vector<std::string> file_crcs(const std::string& file) const
    {
        const ZENTREL_PROGRAM_RUN printed = zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "print", file});
        EXPECT_EQ(printed.status, 0) << printed.err;
        return crcs(printed.out, R"(Block \d+: kind 7, address 0x[0-9A-F]{8}, (?:\d+) bits, CRC-32 ([0-9A-F]{8}))");
    }
    // A .pof of flash pages for ZT1A as this tree's writer makes it: the
    // flashes it names and blocks of counted bytes at their starts.
    static void write_pages(const std::string& path, const std::string& names,
                            const std::vector<std::pair<uint32_t, uint32_t>>& blocks)
    {
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_POF);
        data.set_device_name("ZT1A");
        data.set_flash_device_name(names);
        for (const auto& [start, bytes] : blocks)
        {
            std::vector<uint8_t> counted(bytes);
            for (uint32_t b = 0; b < bytes; ++b)
                counted[b] = uint8_t(b * 7 + start);
            data.add_section(PGM_POF_BLOCK_FLASH, start, PGM_BIT_ARRAY(counted.data(), bytes * 8));
        }
        ASSERT_TRUE(PGMIO_CONTAINER::write_file(path, data));
    }
    static std::vector<std::string> crcs(const std::string& text, const char* pattern)
    {
        std::vector<std::string> found;
        const std::regex re(pattern);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    }

    std::string m_board;
};

}  // namespace pfl_runs
