#include "filepaths.h"
#include "fio_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Above any pid_max, so no process holds it.
constexpr const char* GONE_WRITER = "999999999";

class FioReplacingFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("fio_replacing_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    void touch(const std::string& name) const { std::ofstream(path(name)) << "left"; }

    fs::path m_folder;
};

TEST_F(FioReplacingFile, AKilledWritersFileIsRemovedByTheNextWriterAndOthersStay)
{
    const std::string live = "out.rbf." + std::to_string(getpid()) + ".77.tmp";
    const std::string gone = std::string("out.rbf.") + GONE_WRITER + ".0.tmp";
    // Not the target's new files: another target's, and names that only look alike.
    const std::vector<std::string> kept = {live, std::string("other.rbf.") + GONE_WRITER + ".0.tmp",
                                           std::string("out.rbf.") + GONE_WRITER + ".tmp",
                                           std::string("out.rbf.") + GONE_WRITER + ".x.tmp", "out.rbf.tmp"};
    touch(gone);
    for (const std::string& name : kept)
        touch(name);

    FIO_REPLACING_FILE file(path("out.rbf"));
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());

    EXPECT_FALSE(fs::exists(path(gone)));
    for (const std::string& name : kept)
    {
        EXPECT_TRUE(fs::exists(path(name))) << name;
    }
    std::ifstream in(path("out.rbf"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
}

// A target that is no regular file fails at once, named with what it is:
// a FIFO that nobody reads is never waited on, and a file that must be a
// regular one (a process-id file) is refused as the reader would refuse it.
TEST_F(FioReplacingFile, ATargetOfAnotherKindIsRefusedNamingIt)
{
    const std::string fifo = path("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct CASE
    {
        std::string target;
        FIO_REPLACING_FILE::TARGET_KIND kind;
        std::string cause;
    } const cases[] = {
        {fifo, FIO_REPLACING_FILE::ANY_KIND, "it is a FIFO that nobody reads"},
        {fifo, FIO_REPLACING_FILE::REGULAR_ONLY, "it is a FIFO, not a regular file"},
        {"/dev/null", FIO_REPLACING_FILE::REGULAR_ONLY, "it is a device, not a regular file"},
        {m_folder.string(), FIO_REPLACING_FILE::REGULAR_ONLY, "it is a folder, not a regular file"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.cause);
        FIO_REPLACING_FILE file(c.target, FIO_REPLACING_FILE::SHARED, c.kind);
        EXPECT_FALSE(file.write("data"));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.failure(), c.target + ": " + c.cause);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1) << "nothing written beside";
    // A regular file, or none yet, is written as ever.
    FIO_REPLACING_FILE file(path("out.pid"), FIO_REPLACING_FILE::SHARED, FIO_REPLACING_FILE::REGULAR_ONLY);
    EXPECT_TRUE(file.write("42\n") && file.commit()) << file.failure();
    EXPECT_TRUE(fs::is_regular_file(path("out.pid")));
}

}  // namespace

namespace {

// Files written as they go: a FIFO that nobody reads is refused at once
// (the open would wait for a reader), a file is emptied or appended to.
TEST_F(FioReplacingFile, FilesWrittenAsTheyGoRefuseAFifoNobodyReads)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    EXPECT_EQ(fio_open_output_in_place(path("fifo")), nullptr);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(fio_open_output_appending(path("fifo")), nullptr);
    EXPECT_EQ(errno, ENXIO);

    touch("log");
    for (const char* line : {"one\n", "two\n"})
    {
        FILE* log = fio_open_output_appending(path("log"));
        ASSERT_NE(log, nullptr);
        std::fputs(line, log);
        std::fclose(log);
    }
    FILE* trace = fio_open_output_in_place(path("trace"));
    ASSERT_NE(trace, nullptr);
    std::fclose(trace);
    std::ifstream in(path("log"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "leftone\ntwo\n");
    EXPECT_TRUE(fs::exists(path("trace")));
}

// Every program of the layer starts with the file-size signal ignored, so
// a write past a file-size limit fails instead of ending it unseen.
TEST(FioFileSizeSignal, IsIgnoredFromTheStart)
{
    struct sigaction current{};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
}

}  // namespace
