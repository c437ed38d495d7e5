#include "pgmd_rig_fixture.h"

#include "genutil.h"
#include "pgmd_pltv_engine.h"
#include "jtaglink_peer.h"
#include "threads.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

void PGMD_RIG_FIXTURE::SetUp()
{
    m_root = (std::filesystem::temp_directory_path() /
              ("pgmd-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    setenv("ZENTREL_SIM_STATE", (m_root + "/state").c_str(), 1);
    setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);  // for the peer process
    gen_clock_use_virtual(true);
    use_boards("pltv_rig:pltv_duts");
    ready_rig();
}

void PGMD_RIG_FIXTURE::select_both_sides(PGMD_PLTV_ENGINE& engine)
{
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    ASSERT_TRUE(engine.set_vji_hardware(true, duts_id));
    engine.mem_new_pellam(true);
}

void PGMD_RIG_FIXTURE::ready_rig()
{
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    ASSERT_TRUE(engine.configure_pellam_image());
    engine.mem_new_pellam(true);
    const uint8_t positions[4] = {1, 0, 2, 3};
    ASSERT_TRUE(engine.pellam_set_active_dut(positions, false, true));
}

void PGMD_RIG_FIXTURE::TearDown()
{
    vji_test_reset();
    gen_clock_use_virtual(false);
    unsetenv("ZENTREL_SIM_BOARDS");
    unsetenv("ZENTREL_SIM_STATE");
    unsetenv("ZENTREL_VIRTUAL_CLOCK");
    std::filesystem::remove_all(m_root);
}

void PGMD_RIG_FIXTURE::use_boards(const std::string& list)
{
    vji_test_reset();
    setenv("ZENTREL_SIM_BOARDS", list.c_str(), 1);
}

std::string PGMD_RIG_FIXTURE::write_board(const std::string& name, const std::string& text)
{
    const std::string path = m_root + "/" + name + ".json";
    std::ofstream(path) << text;
    return path;
}

bool PGMD_RIG_FIXTURE::other_process_takes_chain()
{
    JTAGLINK_PEER peer({"hold-chain"});
    const bool ready = peer.line() == "ready";
    return peer.release() == 0 && ready;
}

std::string PGMD_RIG_FIXTURE::board_text(const std::string& board)
{
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/simboard", "show", board}, options, result);
    return result.output;
}

std::string PGMD_RIG_FIXTURE::rig_ip(const std::string& key)
{
    const std::string shown = board_text("pltv_rig");
    const std::string prefix = "  node 1 " + key;
    const size_t at = shown.find(prefix);
    if (at == std::string::npos)
        return "(no " + key + ")";
    const size_t start = shown.find_first_not_of(' ', at + prefix.size());
    return shown.substr(start, shown.find('\n', start) - start);
}
