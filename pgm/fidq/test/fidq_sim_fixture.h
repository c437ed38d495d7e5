// Fixtures of the fault-injection core on simulated boards: a board of the
// test's own, the sram_chain and fiip boards, and the engine on the fiip
// board's programmed design. Each test runs in a folder and state store of
// its own on the virtual clock (ZENTREL_SIM_TEST).
#pragma once

#include "fidq_engine.h"
#include "fidq_manager.h"

#include "debughub.h"
#include "threads.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>

const unsigned BOARD_ID = 41;

// The peer programs' Python (Debian's, with crcmod): a script's output.
inline THR_PROCESS_RESULT fidq_run_python(const std::string& script, const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> command{"/usr/bin/python3", "-c", script};
    command.insert(command.end(), arguments.begin(), arguments.end());
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    thr_run_process(command, options, result);
    return result;
}

// A known device (a CPLD: no programming-file id to read, which the
// server's unknown instruction lengths would not let through), one the
// device index does not know, one without IDCODE.
const char* const MIXED_BOARD = R"({
  "name": "fidq_mixed",
  "cable": {"name": "ByteLancer II", "port": "USB-7", "id": 41},
  "devices": [
    {"name": "ZM2P32", "model": "generic", "idcode": "0x02B01EFD", "ir_length": 10,
     "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006"}},
    {"name": "ODD", "model": "generic", "idcode": "0x0ABC123D", "ir_length": 6, "server_knows": false,
     "instructions": {"BYPASS": "0x3F", "IDCODE": "0x01"}},
    {"name": "PLAIN", "model": "generic", "ir_length": 4, "server_knows": false,
     "instructions": {"BYPASS": "0xF"}}
  ]
})";

const char* const EMPTY_BOARD = R"({
  "name": "fidq_empty",
  "cable": {"name": "ByteLancer II", "port": "USB-8", "id": 41},
  "devices": []
})";

class FidqManagerChain : public ZENTREL_SIM_TEST
{
protected:
    FidqManagerChain() : ZENTREL_SIM_TEST("fidq_", "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        m_root = m_dir.string();
        PGM_DEVICE_INDEX::clear_user_devices();
    }
    void TearDown() override
    {
        PGM_DEVICE_INDEX::clear_user_devices();
        ZENTREL_SIM_TEST::TearDown();
    }
    void use_board(const char* text) { use_boards(write_board("board.json", text)); }
    // Runs the board tool on the test's board, as a user would.
    void board_tool(const std::string& arguments) const
    {
        const std::string command = "ZENTREL_SIM_BOARDS=" + m_root + "/board.json " ZENTREL_BINARY_DIR
                                    "/bin/simboard " + arguments + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::vector<std::string> element_names(const FIDQ_MANAGER& manager) const
    {
        std::vector<std::string> names;
        for (const PGM_CHAIN_ELEMENT* element : manager.m_device_chain)
            names.push_back(element->get_device_name());
        return names;
    }

    std::string m_root;
};

const unsigned SRAM_CHAIN_ID = 21;  // sim/boards/sram_chain.json: ZT1A, ZM2P32, ZD5A20

class FidqManagerFiles : public FidqManagerChain
{
protected:
    void SetUp() override { select("sram_chain", SRAM_CHAIN_ID); }
    void select(const char* board, unsigned id)
    {
        FidqManagerChain::SetUp();
        use_boards(board);
        m_board = board;
        ASSERT_TRUE(m_manager.set_vji_hardware(id));
        ASSERT_EQ(m_manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
        ASSERT_FALSE(m_manager.m_device_chain.empty());
    }
    std::string make_file(const std::string& device, const std::string& name, const std::string& options = "") const
    {
        const std::string file = m_root + "/" + name;
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + device +
                                    " --seed 7 " + options + " -o " + file + " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file;
    }
    // Attaches the file at index active as the window does: the new element
    // takes the old one's place.
    bool attach(const std::string& file, uint32_t active)
    {
        PGM_CHAIN_ELEMENT* element =
            m_manager.create_chain_element(file, m_manager.m_device_chain[active], active);
        if (element == nullptr)
            return false;
        delete m_manager.m_device_chain[active];
        m_manager.m_device_chain[active] = element;
        return true;
    }
    // The board tool on a built-in board (the test's state folder).
    void board_tool_on(const std::string& arguments) const
    {
        const std::string command = "ZENTREL_SIM_BOARDS=" + m_board + " " ZENTREL_BINARY_DIR "/bin/simboard " +
                                    arguments + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::string board_state(const std::string& device) const
    {
        const std::string out = m_root + "/show.txt";
        const std::string command = "ZENTREL_SIM_BOARDS=" + m_board + " " ZENTREL_BINARY_DIR "/bin/simboard show " +
                                    m_board + " " + device + " > " + out;
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    FIDQ_MANAGER m_manager;
    std::string m_board;
};

// The hub of the device at a chain index, as the engine's set-up opens it.
inline SLD_ERROR fidq_open_hub(FIDQ_MANAGER& manager, SLD_HUB_HANDLE& hub, unsigned index)
{
    unsigned count = 0;
    char** devices = nullptr;
    EXPECT_EQ(sld_get_device(manager.m_hardware_name, &count, &devices), SLD_NO_ERROR);
    if (count <= index)
        return SLD_JTAG_ERROR;
    return sld_hub_open(manager.m_hardware_name, devices[index], &hub);
}

const unsigned FIIP_BOARD_ID = 61;  // sim/boards/fiip.json: ZT1A with the IP in its hub, ZM2P32

class FidqManagerFiip : public FidqManagerFiles
{
protected:
    void SetUp() override { select("fiip", FIIP_BOARD_ID); }
    // The fiip board with the ZT1A's IP node given more keys (text that
    // follows its last key), selected in place of the built-in one.
    void select_fiip_with(const std::string& zt1a_node_keys)
    {
        std::ifstream in(ZENTREL_SOURCE_DIR "/sim/boards/fiip.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string node = R"("n": 2, "state_size": 4})";
        const size_t at = text.find(node);
        ASSERT_NE(at, std::string::npos);
        text.insert(at + node.size() - 1, ", " + zt1a_node_keys);
        const std::string path = m_root + "/fiip.json";
        std::ofstream(path) << text;
        sld_test_reset();
        std::filesystem::remove_all(m_root + "/state");  // the built-in board's state is not this one's
        use_boards(path);
        m_board = path;
        ASSERT_TRUE(m_manager.set_vji_hardware(FIIP_BOARD_ID));
        ASSERT_EQ(m_manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
    }
    void TearDown() override
    {
        sld_test_reset();
        FidqManagerFiles::TearDown();
    }
    SLD_ERROR open_hub(SLD_HUB_HANDLE& hub, unsigned index = 0)
    {
        return fidq_open_hub(m_manager, hub, index);
    }
    // Attaches the device's design and a map made by pgmfile whose entries
    // are replaced by the given ones (the check value stays the design's).
    void attach_with_map(unsigned device, const std::string& name, std::vector<FIDQ_SMH_ENTRY> entries,
                         const std::string& options = "", const std::function<void(FIDQ_SMH&)>& edit = {})
    {
        const std::string sof = make_file(name, name + ".sof", options);
        ASSERT_TRUE(m_manager.set_programming_file(int(device), FIO_PATH(sof)));
        const std::string smh = m_root + "/" + name + ".smh";
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --kind smh --sof " + sof +
                                    " --seed 1 -o " + smh + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(FIDQ_FILES::read_bytes(smh, bytes));
        FIDQ_SMH map;
        std::string error;
        ASSERT_TRUE(FIDQ_FILES::parse_smh(bytes.data(), bytes.size(), map, error)) << error;
        std::sort(entries.begin(), entries.end(), [](const FIDQ_SMH_ENTRY& a, const FIDQ_SMH_ENTRY& b) {
            return std::tie(a.sector, a.frame, a.bit) < std::tie(b.sector, b.frame, b.bit);
        });
        map.entries = entries;
        if (edit)
            edit(map);
        bytes = FIDQ_FILES::build_smh(map, "test");
        std::ofstream(smh, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ASSERT_EQ(m_manager.set_smh(device, smh), FIDQ_SMH_OK);
    }
    // A sector-family map of three sensitive bits: sector 2 frame 7 bit 100
    // (region 1), sector 5 frame 0 bit 3 (region 2) and frame 9 bit 1.
    void map_sector_family(unsigned device)
    {
        const std::string smh = m_root + "/sector_family.smh";
        FIDQ_SMH map;
        map.name = m_manager.get_fid(device)->name;
        map.revision = 1;
        map.region_count = 2;
        map.entries = {{2, 7, 100, 1}, {5, 0, 3, 2}, {5, 9, 1, 1}};
        const std::vector<uint8_t> bytes = FIDQ_FILES::build_smh(map, "test");
        std::ofstream(smh, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ASSERT_EQ(m_manager.set_smh(device, smh), FIDQ_SMH_OK);
    }
    // Attaches the file, marks the device for Program.
    void attach_for_programming(const std::string& file, uint32_t active)
    {
        ASSERT_TRUE(m_manager.set_programming_file(int(active), FIO_PATH(file)));
        m_manager.m_device_chain[active]->set_operation_mask(PGM_OP_PROGRAM);
    }
    // Programs the FPGA with a design of the IP on hub node 0 and hands the
    // chain to the engine.
    void program_ip_design(FIDQ_ENGINE& engine)
    {
        attach_for_programming(make_file("ZT1A", "design.sof", "--hub 1"), 0);
        ASSERT_TRUE(m_manager.start_programming(true));
        engine.m_manager = &m_manager;
        engine.m_device_chain = &m_manager.m_device_chain;
    }
};

// The engine on the programmed design: its node found and opened as the
// set-up leaves it, the FPGA active and the CPLD passed over.
class FidqEngineIp : public FidqManagerFiip
{
protected:
    void SetUp() override
    {
        FidqManagerFiip::SetUp();
        program_ip_design(m_engine);
        m_engine.mem_new_member();
        FIDQ_SLD_INFO& fpga = m_engine.m_sld_info[0];
        SLD_HUB_HANDLE hub{};
        ASSERT_EQ(open_hub(hub), SLD_NO_ERROR);
        SLD_NODE_HANDLE node{};
        ASSERT_EQ(sld_node_open(hub, 0, &node), SLD_NO_ERROR);
        fpga.active = fpga.hapi_hub_opened = fpga.found_ip = true;
        fpga.hub_handle = uint32_t(hub);
        fpga.node_handle = uint32_t(node);
        m_engine.m_sld_info[1].active = true;  // no hub: passed over
    }
    void TearDown() override
    {
        m_engine.mem_delete_member();
        FidqManagerFiip::TearDown();
    }
    std::string node_line(const std::string& what)
    {
        sld_test_reset();
        vji_test_reset();
        const std::string shown = board_state("ZT1A");
        const size_t at = shown.find("node 1 " + what);
        return at == std::string::npos ? "" : shown.substr(at, shown.find('\n', at) - at);
    }

    FIDQ_ENGINE m_engine;
};

// The engine on the whole fiip board: both frame-based FPGAs programmed,
// their hubs open as the set-up leaves them, every device active.
class FidqEngineChain : public FidqManagerFiip
{
protected:
    static constexpr unsigned ZT1A = 0, ZD10SX = 2, ZC10A = 3;

    void TearDown() override
    {
        m_engine.mem_delete_member();
        FidqManagerFiip::TearDown();
    }
    // Programs the two frame-based FPGAs with designs of these hub nodes,
    // attaches a design to the sector-family FPGA, and opens the hubs of
    // the two as the set-up does.
    void program(unsigned zt1a_nodes, unsigned zd10sx_nodes, const std::string& zt1a_options = "")
    {
        attach_for_programming(
            make_file("ZT1A", "zt1a.sof", "--hub " + std::to_string(zt1a_nodes) + " " + zt1a_options), ZT1A);
        attach_for_programming(make_file("ZD10SX", "zd10sx.sof", "--hub " + std::to_string(zd10sx_nodes)), ZD10SX);
        ASSERT_TRUE(m_manager.set_programming_file(ZC10A, FIO_PATH(make_file("ZC10A", "zc10a.sof"))));
        ASSERT_TRUE(m_manager.start_programming(true));
        m_engine.m_manager = &m_manager;
        m_engine.m_device_chain = &m_manager.m_device_chain;
        m_engine.mem_new_member();
        for (unsigned device : {ZT1A, ZD10SX})
        {
            SLD_HUB_HANDLE hub{};
            ASSERT_EQ(open_hub(hub, device), SLD_NO_ERROR);
            m_engine.m_sld_info[device].hub_handle = uint32_t(hub);
            m_engine.m_sld_info[device].hapi_hub_opened = true;
        }
        for (unsigned device : {ZT1A, ZD10SX, ZC10A})
            m_engine.m_sld_info[device].active = true;
    }
    void discover()
    {
        bool ok = false, found = false;
        ASSERT_TRUE(m_engine.determine_sld_node_info(false, ok, found));
    }
    // A line of the board tool's view of a device's hub node.
    std::string node_line(const std::string& device, unsigned node, const std::string& what)
    {
        m_engine.mem_delete_member();
        sld_test_reset();
        vji_test_reset();
        const std::string shown = board_state(device);
        const size_t at = shown.find("node " + std::to_string(node) + " " + what);
        return at == std::string::npos ? shown : shown.substr(at, shown.find('\n', at) - at);
    }

    FIDQ_ENGINE m_engine;
};
