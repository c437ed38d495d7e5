/*
 * Checks, on real files joined by symbolic and hard links, that paths are compared by the file
 * they reach, and that this comparison protects inputs from being overwritten. The fixture builds
 * the same small set of files anew for each test, so a test may remove or add files freely.
 */
#include "filepaths.h"
#include "fio_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FioSameFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("fio_same_file_" + std::to_string(getpid()));
        // Clears what an earlier run with the same process id may have left; creating a link fails
        // if its name is already taken.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "sub");
        std::ofstream(path("design.sof")) << "design";
        // Holds the same text as design.sof, so a comparison by content would wrongly take the two
        // for one file.
        std::ofstream(path("other.sof")) << "design";
        fs::create_symlink(path("design.sof"), path("link.rbf"));
        // A hard link has no target to resolve; only the file's identity shows that both names are
        // one.
        fs::create_hard_link(path("design.sof"), path("hard.rbf"));
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

TEST_F(FioSameFile, NamesReachingOneFileAreOneWhateverTheirSpelling)
{
    const struct
    {
        const char* second;
        bool same;
    } rows[] = {
        {"design.sof", true},  {"link.rbf", true},   {"hard.rbf", true}, {"sub/../design.sof", true},
        {"other.sof", false},  {"missing.rbf", false}, {"sub", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(fio_same_file(path("design.sof"), path(row.second)), row.same) << row.second;
    // A missing file is not even the same as itself, because neither name reaches a file.
    EXPECT_FALSE(fio_same_file(path("missing.rbf"), path("missing.rbf")));
}

TEST_F(FioSameFile, TheInputAnOutputWouldOverwriteIsNamed)
{
    const std::vector<std::string> inputs = {path("other.sof"), path("design.sof")};
    // The answer is the input as the list spells it, not the output's name.
    EXPECT_EQ(fio_input_overwritten_by(path("link.rbf"), inputs), path("design.sof"));
    EXPECT_EQ(fio_input_overwritten_by(path("new.rbf"), inputs), "");
    EXPECT_EQ(fio_input_overwritten_by(path("link.rbf"), {}), "");
}

// A kept file is written by no writer of the layer, through any name; once
// it is gone, a new file may be made in its place.
TEST_F(FioSameFile, NoWriterWritesOverAKeptFile)
{
    fio_keep_unwritten(path("other.sof"));
    fs::create_symlink(path("other.sof"), path("other_link.pof"));
    for (const char* name : {"other.sof", "other_link.pof"})
    {
        FIO_REPLACING_FILE file(path(name));
        EXPECT_FALSE(file.write("x") && file.commit()) << name;
        // The message names the kept file by its own path, even when the target was the link.
        EXPECT_NE(file.failure().find(": it would be written over " + path("other.sof") + ", which this run reads"),
                  std::string::npos)
            << file.failure();
        EXPECT_EQ(fio_open_output_in_place(path(name)), nullptr) << name;
        EXPECT_EQ(fio_open_output_appending(path(name)), nullptr) << name;
    }
    std::ifstream kept(path("other.sof"));
    std::string text;
    kept >> text;
    // An in-place open that went through would have emptied the file, so the old text also shows
    // that none did.
    EXPECT_EQ(text, "design");
    EXPECT_TRUE(fs::is_empty(m_folder / "sub"));

    fs::remove(path("other.sof"));
    FIO_REPLACING_FILE again(path("other.sof"));
    EXPECT_TRUE(again.write("new") && again.commit()) << again.failure();
}

}  // namespace
