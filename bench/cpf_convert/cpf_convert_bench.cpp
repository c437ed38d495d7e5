// The SRAM object conversions of zentrel_cpf on a 128 Mbit SRAM object file
// (ZT9B128): to a raw binary file (goal under 0.2 s a run) and to
// hexadecimal records (goal at least as fast as objcopy turning the same
// 16 MiB from binary into hexadecimal records, measured beside it); and its
// SVF file (about 34 MB of hexadecimal text; goal under 1 s a run), with
// OpenOCD playing it into the sram_network_nolimit board beside it.
#include "pgmio_ccf.h"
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
        const fs::path d = fs::temp_directory_path() / "cpf_convert_bench";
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

void convert(benchmark::State& state, bool hexout)
{
    if (input().empty())
    {
        state.SkipWithError("the input could not be made");
        return;
    }
    for (auto _ : state)
    {
        PGMIO_FILE_OPTIONS options;
        options.m_rbf_output = !hexout;
        options.m_hexout_output = hexout;
        PGMIO_CCF setup(FIO_PATH((folder() / (hexout ? "out.hexout" : "out.rbf")).string()), "", &options, 1, 0,
                        false, 10.0, 1.0, false, true);
        FIO_PATH in(input());
        if (!setup.add_sof_file(&in, 0, 0, 0, nullptr) || !PGMIO_F2P::convert_sram_files(setup))
            state.SkipWithError("the conversion failed");
    }
}

void BM_sof_to_rbf(benchmark::State& state)
{
    convert(state, false);
}

void BM_sof_to_hexout(benchmark::State& state)
{
    convert(state, true);
}

// The peer: objcopy turning the raw binary file (made by the run above)
// into hexadecimal records.
void BM_objcopy_binary_to_ihex(benchmark::State& state)
{
    const std::string rbf = (folder() / "out.rbf").string();
    for (auto _ : state)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        if (!thr_run_process({"objcopy", "-I", "binary", "-O", "ihex", rbf, rbf + ".hex"}, options, result) ||
            result.status != 0)
            state.SkipWithError("objcopy did not run");
    }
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

BENCHMARK(BM_sof_to_rbf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_sof_to_hexout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_objcopy_binary_to_ihex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_write_svf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_openocd_plays_svf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
