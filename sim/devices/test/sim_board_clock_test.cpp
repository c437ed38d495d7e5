// The board's clock between programs: an upset injected through the secure
// device manager's mailbox in one process is found by a read in the next
// once its detection delay has passed, on the virtual clock and the real
// one (the processes are a fork: another pid on the same state folder).
#include "genutil.h"
#include "sim_sdm_commands.h"
#include "sim_state_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uint32_t INJECT_SEU = 0x03D;
constexpr uint32_t READ_SEU = 0x03C;
// Sector 2, frame 7, bit 5.
const std::vector<uint32_t> upset_words = {2u << 16, 7u | 5u << 12};

// A manager over its region of a state folder, as the board's device keeps it.
struct MANAGER
{
    explicit MANAGER(const std::string& folder) : store(folder), commands({}, [](const std::string&) {
        return static_cast<const std::string*>(nullptr);
    })
    {
        uint8_t* region = store.region("sdm.manager", sizeof(SIM_SDM_COMMANDS::STATE), nullptr);
        commands.keep_state_in(reinterpret_cast<SIM_SDM_COMMANDS::STATE*>(region));
        commands.follow_clock(&store.clock());
        store.clock().keep_gap_at_least(SIM_SDM_COMMANDS::DETECTION_DELAY_US);
    }
    std::vector<uint32_t> run(uint32_t code, const std::vector<uint32_t>& arguments)
    {
        std::vector<uint32_t> packet{code | uint32_t(arguments.size()) << 12};
        packet.insert(packet.end(), arguments.begin(), arguments.end());
        return commands.answer(packet);
    }
    SIM_STATE_STORE store;
    SIM_SDM_COMMANDS commands;
};

class SimBoardClock : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_was_virtual = gen_clock_is_virtual();
        gen_clock_use_virtual(GetParam());
        m_folder = std::filesystem::temp_directory_path() / ("simclock-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        gen_clock_use_virtual(m_was_virtual);
    }

    // Runs body in another process on the same folder; its exit status.
    int in_other_process(const std::function<int(MANAGER&)>& body)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            MANAGER manager(m_folder.string());
            _exit(body(manager));
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path m_folder;
    bool m_was_virtual = false;
};

TEST_P(SimBoardClock, AnUpsetInjectedByOneProgramIsFoundByTheNext)
{
    // The injecting program reads at once: nothing is found yet.
    const int injected = in_other_process([](MANAGER& manager) {
        if (manager.run(INJECT_SEU, upset_words) != std::vector<uint32_t>{0})
            return 1;
        return manager.run(READ_SEU, {}) == std::vector<uint32_t>{0, 0} ? 0 : 2;
    });
    ASSERT_EQ(injected, 0);
    MANAGER next(m_folder.string());
    EXPECT_EQ(next.run(READ_SEU, {}), (std::vector<uint32_t>{0, 1, 2u << 16, 7u | 5u << 12 | 1u << 29}));
    EXPECT_EQ(next.run(READ_SEU, {}), (std::vector<uint32_t>{0, 0}));
}

TEST_P(SimBoardClock, AResetBoardStartsAtZero)
{
    const int left = in_other_process([](MANAGER& manager) { return manager.store.clock().now_us() < 1000000 ? 0 : 1; });
    ASSERT_EQ(left, 0);
    MANAGER next(m_folder.string());
    EXPECT_GE(next.store.clock().now_us(), SIM_SDM_COMMANDS::DETECTION_DELAY_US) << "the gap between programs";
    next.store.clock().reset();
    EXPECT_LT(next.store.clock().now_us(), SIM_SDM_COMMANDS::DETECTION_DELAY_US);
}

INSTANTIATE_TEST_SUITE_P(Clocks, SimBoardClock, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Virtual" : "Real";
                         });

// Within one program the manager finds the upset once the detection delay
// has passed on the program's clock (a wait, not only scans).
TEST(SimBoardClockInOneProgram, TheUpsetIsFoundAfterTheDetectionDelay)
{
    const bool was_virtual = gen_clock_is_virtual();
    gen_clock_use_virtual(true);
    MANAGER manager("");
    ASSERT_EQ(manager.run(INJECT_SEU, upset_words), std::vector<uint32_t>{0});
    gen_sleep_us(SIM_SDM_COMMANDS::DETECTION_DELAY_US - 10);
    EXPECT_EQ(manager.run(READ_SEU, {}), (std::vector<uint32_t>{0, 0}));
    gen_sleep_us(10);
    EXPECT_EQ(manager.run(READ_SEU, {}).at(1), 1u);
    gen_clock_use_virtual(was_virtual);
}

}  // namespace
