// One injection into a simulated device: host time through the engine, the
// debug-hub layer and the fault-injection IP model (its reconfiguration
// controller decodes and writes the frame), on the virtual clock. Goals: at
// least 1000 injections/s into the ZT1A (28nm) and 200/s into the ZD10SX
// (20nm) at its last frame. The fiip board is programmed with pgmfile's
// designs first, as the engine's tests do.
#include "fidq_engine.h"
#include "fidq_manager.h"

#include "debughub.h"
#include "genutil.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// ZT1A and ZD10SX index m_device_chain, so they must match the order in which auto_detect lists
// the board's devices. Position 1 between them is neither programmed nor injected.
const unsigned FIIP_BOARD_ID = 61, ZT1A = 0, ZD10SX = 2;

// Holds a board that is programmed and ready for injection for as long as the object lives. The
// constructor reports failure only through ok(), so check that before using engine().
class PROGRAMMED_BOARD
{
public:
    PROGRAMMED_BOARD()
    {
        // Both benchmarks of one process get this same path. The destructor's remove_all is what
        // gives the second one an empty simulator state.
        m_root = std::filesystem::temp_directory_path() / ("fidq-inject-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root);
        setenv("ZENTREL_SIM_STATE", (m_root / "state").c_str(), 1);
        setenv("ZENTREL_SIM_BOARDS", "fiip", 1);
        gen_clock_use_virtual(true);
        // The order matters: auto_detect fills the chain that program() indexes, and
        // start_programming comes last because program() only assigns files and masks. The &&
        // chain stops at the first failure.
        m_ok = m_manager.set_vji_hardware(FIIP_BOARD_ID) && m_manager.auto_detect(nullptr, nullptr) == VJI_NO_ERROR &&
               program(ZT1A, "ZT1A", "--hub 1") && program(ZD10SX, "ZD10SX", "--hub 7") &&
               m_manager.start_programming(true);
        m_engine.m_manager = &m_manager;
        m_ok = m_ok && m_engine.set_signature();
        // program() left PGM_OP_PROGRAM on two elements. Clearing every mask first leaves 0x200 as
        // the only operation, on those two alone, when setup_engine runs.
        for (PGM_CHAIN_ELEMENT* element : m_manager.m_device_chain)
            element->set_operation_mask(0);
        m_manager.m_device_chain[ZT1A]->set_operation_mask(0x200);
        m_manager.m_device_chain[ZD10SX]->set_operation_mask(0x200);
        m_ok = m_ok && m_engine.setup_engine(0, true);
    }
    ~PROGRAMMED_BOARD()
    {
        // The engine is set down while the simulator still has its state; the resets and the
        // folder removal follow.
        m_engine.setdown_engine();
        sld_test_reset();
        vji_test_reset();
        std::filesystem::remove_all(m_root);
    }
    bool ok() const { return m_ok; }
    FIDQ_ENGINE& engine() { return m_engine; }
    // Frames count from 0, so a size of 18433 gives 18432.
    uint32_t last_frame(unsigned device) { return m_manager.get_fid(device)->type1->edcrc_frame_size - 1; }

private:
    // Makes a design with a fixed seed, so runs are comparable, and assigns it to the device. A
    // non-zero exit of pgmfile or a refused file returns false and leaves the mask unchanged.
    bool program(unsigned device, const std::string& name, const std::string& options)
    {
        const std::string sof = (m_root / (name + ".sof")).string();
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + name +
                                    " --seed 7 " + options + " -o " + sof + " > /dev/null";
        if (std::system(command.c_str()) != 0 || !m_manager.set_programming_file(int(device), FIO_PATH(sof)))
            return false;
        m_manager.m_device_chain[device]->set_operation_mask(PGM_OP_PROGRAM);
        return true;
    }

    std::filesystem::path m_root;
    FIDQ_MANAGER m_manager;
    // Keeps a pointer to m_manager, so it is declared after it and destroyed before it.
    FIDQ_ENGINE m_engine;
    bool m_ok = false;
};

void inject(benchmark::State& state, unsigned device, bool last_frame)
{
    // Programming the board takes place before the state loop and is therefore not timed.
    PROGRAMMED_BOARD board;
    if (!board.ok())
    {
        state.SkipWithError("the fiip board could not be programmed and set up");
        return;
    }
    const uint32_t frame = last_frame ? board.last_frame(device) : 0x12;
    for (auto _ : state)
    {
        // Filled anew in each round, so each injection gets the same input whatever the previous
        // call did to the array.
        uint32_t bits[3] = {0x345, 0, 0};
        if (!board.engine().single_fault_injection(device, 0, frame, 1, bits, false, 1, true))
        {
            state.SkipWithError("an injection failed");
            return;
        }
    }
    // kIsRate divides the count by the measured time: 500 iterations in 0.25 s show as 2000.
    state.counters["injections/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Injection28nm(benchmark::State& state)
{
    inject(state, ZT1A, false);
}
BENCHMARK(BM_Injection28nm)->Unit(benchmark::kMicrosecond);

void BM_Injection20nmAtTheLastFrame(benchmark::State& state)
{
    inject(state, ZD10SX, true);
}
BENCHMARK(BM_Injection20nmAtTheLastFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
