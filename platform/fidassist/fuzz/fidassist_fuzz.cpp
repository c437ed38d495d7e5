// Fault-injection data and sensitivity-map files: both parsers on any bytes,
// and the viewer's grid of a reader whose data file is those bytes (with a
// map of its own device laid on it).
#include "fidassist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The reader goes by the data file's name in the device database.
void grid_of(const uint8_t* data, size_t size, const FIDQ_FID& fid)
{
    static const std::filesystem::path root = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("fidassist-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "programmer/fid");
        setenv("ZENTREL_DEVICE_DB", path.c_str(), 1);
        return path;
    }();
    if (fid.name.empty() || fid.name.find('/') != std::string::npos)
        return;
    write_file(FIDQ_FILES::fid_path(fid.name), std::vector<uint8_t>(data, data + size));
    FIDQ_ASSISTANT reader(fid.name, nullptr, fid.config_bits, true, 0);
    FIDQ_SMH smh;
    smh.name = reader.get_fid()->name;
    smh.region_count = 2;
    const std::string map = (root / "map.smh").string();
    write_file(map, FIDQ_FILES::build_smh(smh, ""));
    if (reader.set_smh(map, 0) != FIDQ_SMH_OK)
        return;
    uint32_t frames = 0, bits = 0;
    reader.update_mini_zoom_in_map(reader.m_smh_mini_map_col_size - 1, reader.m_smh_mini_map_row_size - 1, frames,
                                   bits);
    reader.get_cram_bit_count(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1;
    FIDQ_FID_TYPE2 type2;
    FIDQ_SMH smh;
    std::string error;
    if (FIDQ_FILES::parse_fid(data, size, fid, type1, type2, error))
        grid_of(data, size, fid);
    FIDQ_FILES::parse_smh(data, size, smh, error);
    return 0;
}
