// The conversion setups written from the sample templates are XML that
// xmllint, a reader nobody here wrote, takes as well-formed; the template
// itself, with its placeholders still in it, is not.
#include "pgmd_pltv_generator.h"

#include "threads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int xmllint(const std::string& path)
{
    return thr_run(std::vector<std::string>{"xmllint", "--noout", "--nowarning", path});
}

TEST(PgmdPltvPeer, ConvertedConversionSetupIsWellFormedXml)
{
    const fs::path folder = fs::temp_directory_path() / ("pgmd_peer_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string cof_template = std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/pfl.cof";
    const std::string target = (folder / "pof_HLCVD410X2.cof").string();
    PGMD_PLTV_GENERATOR generator;
    ASSERT_TRUE(generator.copy_and_convert_pfl_pof_cof_file(cof_template, target, "HLCVD410X2",
                                                            (folder / "dut page0.sof").string(),
                                                            (folder / "dut_cmp.sof").string()));
    EXPECT_EQ(xmllint(target), 0);
    EXPECT_NE(xmllint(cof_template), 0);
    fs::remove_all(folder);
}

}  // namespace
