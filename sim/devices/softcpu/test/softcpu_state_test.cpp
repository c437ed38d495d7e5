// The soft-CPU system's registers live in the board's state folder: what
// one program wrote through the debug core, the next program reads.
#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"
#include "sim_test_scan.h"
#include "softcpu_node.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace {

// The board files leave to the device database what it holds, as the
// programs that load them do.
const bool g_device_database = (sim_use_device_database(), true);

constexpr uint64_t USER0 = 0x00C, USER1 = 0x00E;
constexpr unsigned NODE_IR = 4, ADDRESS_BITS = 2;  // two nodes (the debug core, a JTAG UART): address 1
constexpr uint64_t ADDRESS = 1, REG = 4;

// Gives the soft-CPU node an instruction and selects its data register.
void node_instruction(SIM_CHAIN& chain, uint64_t instruction)
{
    sim_test_scan(chain, true, 10, USER1);
    sim_test_scan(chain, false, NODE_IR + ADDRESS_BITS, instruction | uint64_t(1) << NODE_IR);
    sim_test_scan(chain, true, 10, USER0);
}

// Register n through the debug core: ADDRESS n, then a REG scan that
// writes value (when given) and returns what it captured.
uint64_t reg_scan(SIM_BOARD& board, unsigned n, std::optional<uint32_t> value)
{
    SIM_CHAIN& chain = board.chain();
    chain.go_to(SIM_TAP_RESET);
    node_instruction(chain, ADDRESS);
    sim_test_scan(chain, false, 32, n);
    node_instruction(chain, REG);
    return sim_test_scan(chain, false, 33, value ? (*value | uint64_t(1) << 32) : 0);
}

std::unique_ptr<SIM_BOARD> softcpu_board(const std::filesystem::path& state)
{
    SIM_BOARD_SOURCE source;
    std::string error;
    EXPECT_TRUE(SIM_BOARD_LIST::source("softcpu", source, error)) << error;
    auto board = SIM_BOARD::load(source.text, source.default_name, state.string(), error);
    EXPECT_TRUE(board) << error;
    if (board && !board->acquire(0, "softcpu_state_test"))
    {
        ADD_FAILURE() << "the board lock: " << board->state_error();
        return nullptr;
    }
    return board;
}

TEST(SoftcpuState, RegistersWrittenByOneProgramAreReadByTheNext)
{
    const std::filesystem::path state =
        std::filesystem::temp_directory_path() / ("softcpu-state-" + std::to_string(getpid()));
    std::filesystem::remove_all(state);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        auto board = softcpu_board(state);
        bool ok = board != nullptr;
        if (ok)
        {
            reg_scan(*board, 5, 0x12345678);
            reg_scan(*board, 32, 0x00000400);  // the PC
            board->release();
        }
        _exit(ok && !::testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writing program failed";

    auto board = softcpu_board(state);
    ASSERT_TRUE(board);
    EXPECT_EQ(reg_scan(*board, 5, std::nullopt), 0x112345678u) << "bit 32: read";
    EXPECT_EQ(reg_scan(*board, 32, std::nullopt), 0x100000400u);
    EXPECT_EQ(reg_scan(*board, 6, std::nullopt), 0x100000000u) << "a register nobody wrote";
    board->release();
    std::filesystem::remove_all(state);
}

}  // namespace

// A RAM size a board file gives must be one the model can hold: a size
// above 256 MiB (or one that a 32-bit size would wrap to 0) is refused by
// name, not allocated.
TEST(SoftcpuState, ABoardFileRamTooLargeIsRefused)
{
    SIM_BOARD_SOURCE source;
    std::string error;
    ASSERT_TRUE(SIM_BOARD_LIST::source("softcpu", source, error)) << error;
    const std::string ram = R"("type": "ram", "base": "0x0", "size": ")";
    const size_t at = source.text.find(ram);
    ASSERT_NE(at, std::string::npos);
    const size_t value = at + ram.size();
    for (const char* size : {"0x100000000", "0x10000001", "0x0"})
    {
        SCOPED_TRACE(size);
        std::string text = source.text;
        text.replace(value, text.find('"', value) - value, size);
        const std::filesystem::path state = std::filesystem::path(testing::TempDir()) / "softcpu_ram_too_large";
        error.clear();
        EXPECT_FALSE(SIM_BOARD::load(text, source.default_name, state.string(), error));
        EXPECT_NE(error.find("a soft-CPU RAM needs a \"size\" of at most 256 MiB"), std::string::npos) << error;
    }
}
