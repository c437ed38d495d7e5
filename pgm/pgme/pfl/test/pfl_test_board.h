// A board of the test's own with one FPGA whose hub holds the node the
// test gives (a parallel flash loader, usually), in a test folder with its
// own board state.
#pragma once

#include "debughub.h"
#include "genutil.h"
#include "jtaglink.h"
#include "settings.h"

#include "zentrel_program_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

// One CFI flash of a loader node: width, bus bytes, device code (the
// manufacturer 0x89, command set 1 unless extra says otherwise).
inline std::string pfl_flash(unsigned width, uint64_t size, unsigned device = 0x8961, const std::string& extra = "")
{
    return "{\"width\": " + std::to_string(width) + ", \"size\": " + std::to_string(size) +
           ", \"block_size\": 131072, \"command_set\": 1, \"manufacturer\": 137, \"device\": " +
           std::to_string(device) + extra + "}";
}

inline std::string pfl_node(std::initializer_list<std::string> flashes, const std::string& extra = "")
{
    std::string list;
    for (const std::string& flash : flashes)
        list += (list.empty() ? "" : ", ") + flash;
    return "{\"kind\": \"pfl\", \"address_bits\": 27, " + (extra.empty() ? std::string() : extra + ", ") +
           "\"flashes\": [" + list + "]}";
}

class PFL_TEST_BOARD
{
public:
    static constexpr unsigned CABLE_ID = 63;

    explicit PFL_TEST_BOARD(const char* prefix) : m_dir(zentrel_test_folder(prefix))
    {
        ::setenv("ZENTREL_SIM_STATE", (m_dir / "state").c_str(), 1);
        ::setenv("ZENTREL_INI", (m_dir / "zentrel.ini").c_str(), 1);
        settings("");
        gen_clock_use_virtual(true);
    }
    // The settings file's lines (read again by every init).
    void settings(const std::string& lines) const
    {
        std::ofstream(m_dir / "zentrel.ini") << lines;
        cfg_read_ini_file();
    }
    ~PFL_TEST_BOARD()
    {
        reset_clients();
        std::filesystem::remove_all(m_dir);
    }

    // The board file, with a fresh state.
    std::string write(const std::string& node, const std::string& fpga = "ZT1A", const std::string& cable_keys = "")
    {
        std::filesystem::remove_all(m_dir / "state");
        const std::string board = (m_dir / "pfl.json").string();
        std::ofstream(board) << R"({"name": "pfltest", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63)" << cable_keys << R"(},
            "devices": [{"name": ")" << fpga << R"(", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
                         "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                         "hub": {"nodes": [)" << node << "]}}]}";
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        return board;
    }
    void reset_clients()
    {
        sld_test_reset();
        vji_test_reset();
    }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};
