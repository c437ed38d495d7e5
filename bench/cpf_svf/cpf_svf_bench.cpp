// The SVF file of zentrel_cpf for a 128 Mbit configuration (ZT9B128, about
// 32 MB of hexadecimal text): the writer (PGMIO_SVF, as the converter calls
// it; goal under 1 s a run), and beside it OpenOCD playing the same file
// into the sram_network_nolimit board through simbitbang.
#include "pgmio_files.h"
#include "pgmio_svf.h"
#include "progdata.h"

#include "threads.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;

fs::path folder()
{
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "cpf_svf_bench";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The input once per process: seeded data framed as the device checks it.
const std::string& input()
{
    static const std::string path = [] {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(std::string("ZT9B128"));
        PGM_BIT_ARRAY stream(unsigned(device->get_configuration_bit_count()));
        std::mt19937 random(11);
        for (unsigned i = 0; i < stream.n_bytes(); ++i)
            stream.get_data()[i] = uint8_t(random());
        std::string error;
        if (!PGMIO_CONFIG_STREAM::frame(*device, stream, 0, error))
            return std::string();
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_SOF);
        data.set_device_name("ZT9B128");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, stream);
        const std::string file = (folder() / "in.sof").string();
        return PGMIO_CONTAINER::write_file(file, data) ? file : std::string();
    }();
    return path;
}

std::string svf_path()
{
    return (folder() / "out.svf").string();
}

// As zentrel_cpf -c in.sof out.svf -n p -g 3.3 -q 10MHz: the element read
// from the file, then the file written.
void BM_write_svf(benchmark::State& state)
{
    if (input().empty())
    {
        state.SkipWithError("the input could not be made");
        return;
    }
    for (auto _ : state)
    {
        auto element = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
        element->set_filename(input());
        if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, true, PGMIO_CONFIG_SCHEME(0),
                                                     false, false))
        {
            state.SkipWithError("the input could not be read");
            return;
        }
        element->set_operation_mask(PGMIO_SVF::convert_svfe_op_to_pgm_op_mask(SVFE_PROGRAM, false));
        std::vector<PGM_CHAIN_ELEMENT*> chain = {element.get()};
        PGMIO_SVF writer(SVFE_PROGRAM, false, 10000, 3, false);
        if (!writer.create_output_file(&chain, "10MHz", FIO_PATH(svf_path())))
            state.SkipWithError("the file could not be written");
    }
    state.counters["MB"] = double(fs::file_size(svf_path())) / 1e6;
}

// The peer: OpenOCD plays the file through simbitbang (one session; the
// board's state in the benchmark's folder).
void BM_openocd_plays_svf(benchmark::State& state)
{
    const std::string bin = std::string(ZENTREL_BINARY_DIR) + "/bin/";
    const std::string script =
        "cd '" + folder().string() + "' && export ZENTREL_SIM_STATE=state ZENTREL_VIRTUAL_CLOCK=1; rm -f port; " +
        bin + "simbitbang --board sram_network_nolimit --port 0 --once --port-file port > /dev/null & " +
        "while [ ! -s port ]; do sleep 0.05; done; "
        "openocd -d1 -c 'adapter driver remote_bitbang' -c 'remote_bitbang host 127.0.0.1' "
        "-c \"remote_bitbang port $(cat port)\" -c 'transport select jtag' -c init -c 'svf " +
        svf_path() + " quiet' -c shutdown 2>&1 | grep -q 'svf file programmed successfully'; s=$?; wait; exit $s";
    for (auto _ : state)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        if (!thr_run_process({"/bin/sh", "-c", script}, options, result) || result.status != 0)
            state.SkipWithError("OpenOCD did not play the file");
    }
}

}  // namespace

BENCHMARK(BM_write_svf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_openocd_plays_svf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
