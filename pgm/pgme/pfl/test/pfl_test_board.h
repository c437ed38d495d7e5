// A board of the test's own with one FPGA whose hub holds the node the
// test gives (a parallel flash loader, usually): the shared simulated-board
// fixture, with a settings file of the test's own and the hub clients
// forgotten after each test.
#pragma once

#include "debughub.h"
#include "genutil.h"
#include "jtaglink.h"
#include "settings.h"

#include "zentrel_program_test.h"
#include "zentrel_sim_test.h"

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

class PFL_TEST_BOARD : public ZENTREL_SIM_TEST
{
public:
    static constexpr unsigned CABLE_ID = 63;

protected:
    explicit PFL_TEST_BOARD(const char* prefix) : ZENTREL_SIM_TEST(prefix, "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        ::setenv("ZENTREL_INI", (m_dir / "zentrel.ini").c_str(), 1);
        settings("");
    }
    void TearDown() override
    {
        sld_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }
    // The settings file's lines (read again by every init).
    void settings(const std::string& lines) const
    {
        std::ofstream(m_dir / "zentrel.ini") << lines;
        cfg_read_ini_file();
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
        use_boards(board);
        return board;
    }
    void reset_clients()
    {
        sld_test_reset();
        vji_test_reset();
    }
};
