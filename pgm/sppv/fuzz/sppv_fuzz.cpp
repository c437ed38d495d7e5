// One part-verification file (FUZZ_SPPV_FILE: 0 the partial bitstream, 1 the
// device database, 2 the spec file) replaced by the input in a whole
// verification run of the in-tree sample; the other files are the sample's.
// A refusal ends the run as it ends the program (see sppv_exit_escape.h).
#include "sppv_exit_escape.h"
#include "zentrel_fuzz.h"

#include "sppv_control.h"
#include "sppv_device.h"
#include "sppv_device_info.h"
#include "sppv_fio_path.h"
#include "sppv_hash_md5.h"
#include "sppv_options.h"
#include "sppv_spec_devices.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Set once in LLVMFuzzerInitialize and shared by all inputs, so what one input writes here is
// still there for the next.
fs::path g_folder;  // this process's copy of the sample

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The sample's spec file with the database digest of the given bytes.
std::string spec_for_database(const std::string& database)
{
    // Read from the sample folder itself, not from g_folder, whose spec file an earlier input has
    // rewritten. The working directory has changed by then, so SPPV_FUZZ_SAMPLE_DIR has to be an
    // absolute path.
    std::string spec = read_text(fs::path(SPPV_FUZZ_SAMPLE_DIR) / "sppv_devices.spec");
    std::string digest;
    SPPV_HASH_MD5(reinterpret_cast<const unsigned char*>(database.data()), unsigned(database.size()))
        .string_digest(&digest);
    const std::string old_digest = "d2c5c9b12ded8fa44c8b916b99c65aba";
    // The sample's spec file has to contain this digest: otherwise find gives npos, for which
    // replace throws std::out_of_range.
    spec.replace(spec.find(old_digest), old_digest.size(), digest);
    return spec;
}

// When exit() unwinds out of this function, the destructors of info and of both devices still run,
// so a refused input does not leave them allocated.
void verify(void*)
{
    SPPV_OPTIONS& options = *get_sppv_options();
    options.m_quiet = true;
    options.m_spec_directory = g_folder.string();
    options.m_device_name = "ZT4A016";
    options.m_input_file = (g_folder / "partial.rbf").string();
    options.m_reference_file = (g_folder / "reference.rbf").string();
    get_sppv_control()->start_report(SPPV_FIO_PATH(options.get_report_name()));
    if (!get_sppv_spec_devices()->read_spec_file(options.get_spec_name()))
        return;
    // Declared before the two devices that are built on it, so that it is destroyed after them.
    const std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info(options.m_device_name));
    SPPV_DEVICE reference(*info);
    SPPV_DEVICE partial(*info);
    partial.read_ahead(SPPV_FIO_PATH(options.m_input_file));
    reference.read_ahead(SPPV_FIO_PATH(options.m_reference_file));
    reference.hold_back_load_lines();
    reference.load_configuration_data(SPPV_FIO_PATH(options.m_reference_file), true);
    // Takes the reference device as an argument, so the reference has to be loaded first.
    partial.load_configuration_data(SPPV_FIO_PATH(options.m_input_file), false, &reference);
    partial.compare(reference);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string base = zentrel_fuzz::input_file(nullptr, 0, ".sppv");
    // A file under this name has to go before a directory can be created in its place.
    fs::remove(base);
    g_folder = base;
    fs::create_directories(g_folder);
    for (const fs::directory_entry& file : fs::directory_iterator(SPPV_FUZZ_SAMPLE_DIR))
        fs::copy_file(file.path(), g_folder / file.path().filename(), fs::copy_options::overwrite_existing);
    // Partial and reference start out as equal copies, and stay so while the input replaces the
    // database or the spec file.
    fs::copy_file(g_folder / "reference.rbf", g_folder / "partial.rbf", fs::copy_options::overwrite_existing);
    fs::current_path(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    switch (FUZZ_SPPV_FILE)
    {
    case 0: write_text(g_folder / "partial.rbf", input); break;
    case 1:
        write_text(g_folder / "gismar.ddb.sppv", input);
        write_text(g_folder / "sppv_devices.spec", spec_for_database(input));
        break;
    default: write_text(g_folder / "sppv_devices.spec", input); break;
    }
    zentrel_fuzz::guarded([&] {
        // The singletons outlive an input. Without the reset and the two clears, spec entries of
        // the previous input would still be in the tables when this one is read.
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
        get_sppv_spec_devices()->get_spec_device_table().clear();
        get_sppv_spec_devices()->get_spec_ddb_table().clear();
        // The result is ignored: a refusal is as ordinary an outcome as a finished comparison, and
        // the reset below follows either.
        sppv_fuzz_escape_exit(verify, nullptr);
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
    });
    return 0;
}
