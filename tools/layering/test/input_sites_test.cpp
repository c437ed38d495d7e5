// Outside files are read through the file-path layer's one reader (regular
// files only, capped): every other place in the tree that opens a file for
// reading with fopen or an ifstream is listed here, file by file, with the
// number of such lines and why it may stay. A new one fails the test until
// it goes through the reader or is listed; a listed file that no longer has
// its count fails it too, so the list stays the true map of what is left.
#include "product_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct INPUT_SITE
{
    const char* file;  // relative to the tree
    unsigned lines;    // lines that open a file for reading
    const char* reason;
};

constexpr const char* CHECKED = "behind a check that the path names a regular file of a sane size";
constexpr const char* SYSTEM_FILE = "a file of the kernel (/proc, /sys), not of a user";
constexpr const char* OWN_STATE = "a file of the program's own state folder, made by the programs themselves";

const INPUT_SITE input_sites[] = {
    {"platform/filepaths/filepaths.h", 2, "the file-system layer's own fopen, declared"},
    {"platform/filepaths/fio_file_system.cpp", 4, "the file-system layer's own fopen"},
    {"pgm/common/pgm_common_file.cpp", 2, "the size is read and capped first; the second copies the file being replaced"},
    {"pgm/common/pgm_common_xml_dom_parser.cpp", 1, "the caller's own schema file, opened only to see that it opens"},
    {"pgm/common/pgm_hex_reader.cpp", 1, CHECKED},
    {"pgm/pgme/pgme_algorithm.cpp", 1, "the file the algorithm has just written"},
    {"pgm/sppv/sppv_banner.cpp", 1, "the program's own executable, for its digest"},
    {"pgm/sppv/sppv_file.cpp", 2, CHECKED},
    {"pgm/sppv/sppv_read_ahead.cpp", 1, CHECKED},
    {"pgm/zpgm/zcpg/zcpg_option_file.cpp", 1, CHECKED},
    {"pgm/zpgm/zcpg/zcpg_update_file.cpp", 1, CHECKED},
    {"platform/cliframe/zexe_usage.cpp", 1, "the help files installed beside the program"},
    {"platform/genutil/gen_host.cpp", 1, SYSTEM_FILE},
    {"platform/genutil/gen_rand.cpp", 1, SYSTEM_FILE},
    {"platform/jtaglink/jtaglink.cpp", 1, SYSTEM_FILE},
    {"platform/jtaglink/jtaglink_open_registry.cpp", 1, OWN_STATE},
    {"platform/sealstream/seal_istream.cpp", 1, "the sealed-stream layer's open, whose callers check the file"},
    {"platform/templates/ztl_zifstream_buf.cpp", 1, "the compressed-stream layer's open, whose callers check the file"},
    {"sim/devices/sim_board.cpp", 1, OWN_STATE},
};

// Lines that open a file for reading: an ifstream, or an fopen whose mode is
// not a written "w..." or "a..." one.
std::map<std::string, unsigned> input_lines(const fs::path& root)
{
    const std::regex stream(R"(\bifstream\b)");
    const std::regex open(R"(\bfopen\s*\()");
    const std::regex writes(R"re(fopen\s*\(.*"[wa][^"]*")re");
    std::map<std::string, unsigned> found;
    for (const fs::path& source : layering::product_sources(root))
    {
        std::ifstream in(root / source);
        std::string line;
        while (std::getline(in, line))
            if (std::regex_search(line, stream) || (std::regex_search(line, open) && !std::regex_search(line, writes)))
                ++found[source.string()];
    }
    return found;
}

// "<file>: <n> reading lines, <m> listed" for each file off the list.
std::vector<std::string> unlisted(const std::map<std::string, unsigned>& found)
{
    std::map<std::string, unsigned> listed;
    for (const INPUT_SITE& site : input_sites)
        listed[site.file] = site.lines;
    std::vector<std::string> faults;
    for (const auto& [file, lines] : found)
        if (listed[file] != lines)
            faults.push_back(file + ": " + std::to_string(lines) + " reading lines, " +
                             std::to_string(listed[file]) + " listed");
    for (const auto& [file, lines] : listed)
        if (lines != 0 && found.count(file) == 0)
            faults.push_back(file + ": 0 reading lines, " + std::to_string(lines) + " listed");
    return faults;
}

}  // namespace

TEST(LayeringInputSites, EveryFileOpenedForReadingOutsideTheReaderIsListedWithItsReason)
{
    EXPECT_EQ(unlisted(input_lines(ZENTREL_SOURCE_DIR)), std::vector<std::string>{});
}

// The check itself: a new fopen for reading in a listed file and one in a
// file of its own are both named; writes and tests are not reading sites.
TEST(LayeringInputSites, ANewReadingFopenIsNamed)
{
    const fs::path root = fs::path(testing::TempDir()) / "input_sites_tree";
    fs::remove_all(root);
    fs::create_directories(root / "platform/genutil");
    fs::create_directories(root / "pgm/pgme/test");
    std::ofstream(root / "platform/genutil/gen_rand.cpp") << "std::ifstream info(\"/proc/cpuinfo\");\n"
                                                             "FILE* f = std::fopen(path, \"rb\");\n";
    std::ofstream(root / "pgm/pgme/pgme_new.cpp") << "FILE* out = std::fopen(p, \"w\");\n"
                                                     "FILE* in = fopen (p, mode);\n";
    std::ofstream(root / "pgm/pgme/test/pgme_test.cpp") << "std::ifstream in(p);\n";
    const std::vector<std::string> faults = unlisted(input_lines(root));
    EXPECT_NE(std::find(faults.begin(), faults.end(), "platform/genutil/gen_rand.cpp: 2 reading lines, 1 listed"),
              faults.end());
    EXPECT_NE(std::find(faults.begin(), faults.end(), "pgm/pgme/pgme_new.cpp: 1 reading lines, 0 listed"), faults.end());
    EXPECT_EQ(std::count_if(faults.begin(), faults.end(),
                            [](const std::string& fault) { return fault.find("pgme_test") != std::string::npos; }),
              0);
    fs::remove_all(root);
}
