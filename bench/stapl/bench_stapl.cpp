// The STAPL player's hot paths: the interpreter on a loop of stack,
// arithmetic and jump opcodes (goal: 10 M opcodes/s or more), and the JTAG
// layer appending moves and scans (goal: 100 M TMS/TDI bits/s or more).
#include "pgme_jbi.h"
#include "pgme_jbi_algorithm.h"
#include "pgme_programmer.h"
#include "pgmio_jbi_image.h"

#include "bench_sim_board.h"

namespace {

// Opcodes of one loop turn: the body and the loop step.
constexpr int64_t OPCODES_PER_TURN = 10;

std::vector<uint8_t> loop_image(uint32_t turns)
{
    PGMIO_JBI_IMAGE image(0);
    const unsigned i = image.scalar("I", true, true, 0);
    const unsigned x = image.scalar("X", true, true, 1);
    image.add_op(0x40, {0});  // the loop start, patched below
    image.add_op(0x40, {turns});
    image.add_op(0x40, {1});
    const uint32_t body = image.here();
    image.patch(1, body);
    image.add_op(0x41, {x});
    image.add_op(0x40, {3});
    image.add_op(0x05);
    image.add_op(0x40, {7});
    image.add_op(0x03);
    image.add_op(0x01);
    image.add_op(0x0B);
    image.add_op(0x4D, {x});
    image.add_op(0x00);
    image.add_op(0x44, {i});
    image.add_op(0x40, {0});
    image.add_op(0x25);
    return image.build();
}

void interpreter(benchmark::State& state)
{
    BENCH_SIM_BOARD board("stapl", "sample");
    PGME_PROGRAMMER engine;
    if (!engine.set_hardware(1))
    {
        state.SkipWithError("no sample board");
        return;
    }
    PGME_JBI_ALGORITHM player(&engine);
    PGME_JBI driver(&player, &engine);
    driver.init(engine.get_chain_id());
    const uint32_t turns = 1000000;
    const std::vector<uint8_t> image = loop_image(turns);
    for (auto _ : state)
    {
        int exit_code = -1;
        const int status = player.jbi_execute(image.data(), long(image.size()), nullptr, 0, nullptr, nullptr,
                                              nullptr, &exit_code, nullptr);
        if (status != 0 || exit_code != 0)
            state.SkipWithError("the loop failed");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(turns) * OPCODES_PER_TURN);
    driver.end();
}
BENCHMARK(interpreter)->Unit(benchmark::kMillisecond);

// The layer's bits go nowhere: only appending is measured.
class DROPPING_PLAYER : public PGME_JBI_ALGORITHM
{
public:
    using PGME_JBI_ALGORITHM::PGME_JBI_ALGORITHM;

protected:
    VJI_ERROR any_sequence(unsigned, const uint8_t*, const uint8_t*, uint8_t*) override { return VJI_NO_ERROR; }
};

void jtag_layer(benchmark::State& state)
{
    PGME_PROGRAMMER engine;
    DROPPING_PLAYER player(&engine);
    std::vector<uint8_t> data(512, 0xA5);
    player.jbi_set_dr_preamble(3, 0, nullptr);
    player.jbi_set_dr_postamble(5, 0, nullptr);
    int64_t bits = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 64; ++i)
        {
            const long before = player.get_pending_bits();
            player.jbi_do_drscan(4096, data.data(), 0);
            player.state(1, 100);
            bits += player.get_pending_bits() - before;
        }
        player.jbi_flush(nullptr);
    }
    state.SetItemsProcessed(bits);
}
BENCHMARK(jtag_layer)->Unit(benchmark::kMillisecond);

}  // namespace
