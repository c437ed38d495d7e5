/*
 * Checks the bounded readers of input files: whole files, pieces, and lines, with the fault, line
 * number and message each reports. Tests write small files into a temporary folder of their own,
 * or use special files of the system, and pass a byte cap and, for lines, a length cap. A refused
 * read returns false and fills an FIO_READ_ERROR; one read ended by the caller's own handler is
 * reported the same way, under its own fault.
 */
#include "filepaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FioInputFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("fio_input_" + std::to_string(getpid()));
        // A run that was killed may have left a folder under the same process id; a FIFO still in
        // it would make mkfifo fail.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    // Returns the full path, so a call can stand directly as a reader's argument. Binary mode
    // keeps "\r\n" as written, and writing a name again replaces its content.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

    fs::path m_folder;
};

// Every reader refuses what is not a regular file at once (a FIFO would
// block the open, /dev/zero never ends), and a file above the cap by its
// size before reading a byte of it.
TEST_F(FioInputFile, EveryReaderRefusesWhatIsNotASmallRegularFileNamingIt)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const std::string huge = write("huge", "");
    // Resizing makes a 5 GB file without writing data. The shift is done in 64 bits, as the size
    // does not fit in 32.
    fs::resize_file(huge, uint64_t(5) << 30);
    struct CASE
    {
        std::string path;
        FIO_READ_FAULT fault;
        std::string message;
    };
    const CASE cases[] = {
        {.path = path("fifo"), .fault = FIO_READ_FAULT::KIND, .message = path("fifo") + " is a FIFO, not a regular file"},
        {.path = "/dev/zero", .fault = FIO_READ_FAULT::KIND, .message = "/dev/zero is a device, not a regular file"},
        {.path = m_folder.string(), .fault = FIO_READ_FAULT::KIND,
         .message = m_folder.string() + " is a folder, not a regular file"},
        {.path = huge, .fault = FIO_READ_FAULT::SIZE, .message = huge + " is larger than 1024 bytes"},
        {.path = path("missing"), .fault = FIO_READ_FAULT::OPEN,
         .message = "Can't open " + path("missing") + ": No such file or directory"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string bytes;
        FIO_READ_ERROR error;
        EXPECT_FALSE(fio_read_file(c.path, 1024, bytes, error));
        EXPECT_EQ(error.fault, c.fault);
        EXPECT_EQ(error.message, c.message);
        // Each reader gets a fresh error, so a message left by the call before cannot make a
        // silent one pass.
        FIO_READ_ERROR line_error;
        EXPECT_FALSE(fio_read_lines(c.path, {.max_bytes = 1024, .max_line = 80},
                                    [](const std::string&, unsigned) { return true; }, line_error));
        EXPECT_EQ(line_error.message, c.message);
        uint64_t size = 0;
        FIO_READ_ERROR check_error;
        // This check takes no cap, so the huge file, being a regular one, passes; the other four
        // rows must still fail.
        EXPECT_EQ(fio_check_input_file(c.path, size, check_error), c.fault == FIO_READ_FAULT::SIZE);
        // A piece is bounded by itself, so only a huge file gives one.
        FIO_READ_ERROR part_error;
        EXPECT_EQ(fio_read_part(c.path, 0, 16, bytes, part_error), c.fault == FIO_READ_FAULT::SIZE);
        // The huge file's piece was read successfully, so there is no message to compare.
        if (c.fault != FIO_READ_FAULT::SIZE)
        {
            EXPECT_EQ(part_error.message, c.message);
        }
    }
}

TEST_F(FioInputFile, APieceComesFromItsOffsetAndStopsAtTheEnd)
{
    const std::string file = write("growing", "0123456789");
    std::string bytes;
    FIO_READ_ERROR error;
    // Offset 3 and length 4 cover the digits 3 to 6.
    ASSERT_TRUE(fio_read_part(file, 3, 4, bytes, error)) << error.message;
    EXPECT_EQ(bytes, "3456");
    // The piece would run to 12 but the file ends at 10, so two bytes come back and the call still
    // succeeds.
    ASSERT_TRUE(fio_read_part(file, 8, 4, bytes, error));
    EXPECT_EQ(bytes, "89");
    // An offset beyond the end is no error either: it gives an empty piece, so a caller can ask
    // again as a file grows.
    ASSERT_TRUE(fio_read_part(file, 12, 4, bytes, error));
    EXPECT_EQ(bytes, "");
}

TEST_F(FioInputFile, AFileWhoseStatedSizeIsWrongIsStillCappedWhileReading)
{
    // /proc files state a size of 0 and read on.
    std::string bytes;
    FIO_READ_ERROR error;
    EXPECT_FALSE(fio_read_file("/proc/self/maps", 16, bytes, error));
    EXPECT_EQ(error.fault, FIO_READ_FAULT::SIZE);
    EXPECT_EQ(error.message, "/proc/self/maps is larger than 16 bytes");
    std::vector<std::string> lines;
    // The line limit is far above the byte cap, so it is the cap of 16 bytes that has to stop the
    // reading.
    EXPECT_FALSE(fio_read_lines("/proc/self/maps", {.max_bytes = 16, .max_line = 4096}, lines, error));
    EXPECT_EQ(error.fault, FIO_READ_FAULT::SIZE);
}

TEST_F(FioInputFile, ABinaryFileReadsWholeUpToItsCap)
{
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after "a".
    const std::string text("a\0b\r\n", 5);
    std::vector<uint8_t> bytes;
    FIO_READ_ERROR error;
    // A file of exactly the cap's size is accepted; with a cap of 4, below, the same five bytes
    // are refused.
    ASSERT_TRUE(fio_read_file(write("f", text), 5, bytes, error)) << error.message;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    EXPECT_FALSE(fio_read_file(path("f"), 4, bytes, error));
    EXPECT_EQ(error.fault, FIO_READ_FAULT::SIZE);
}

TEST_F(FioInputFile, LinesComeAsGetlineGivesThemAndALongLineIsRefusedByNumber)
{
    struct CASE
    {
        std::string text;
        std::vector<std::string> lines;
    };
    // A final newline ends the last line and adds no empty one, a last line without a newline
    // still counts, and a carriage return stays part of its line.
    const CASE cases[] = {
        {.text = "", .lines = {}},
        {.text = "\n", .lines = {""}},
        {.text = "a\r\nb", .lines = {"a\r", "b"}},
        {.text = "a\n\nccc\n", .lines = {"a", "", "ccc"}},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> lines;
        FIO_READ_ERROR error;
        EXPECT_TRUE(fio_read_lines(write("l", c.text), {.max_bytes = 64, .max_line = 4}, lines, error));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    std::vector<std::string> lines;
    FIO_READ_ERROR error;
    EXPECT_FALSE(fio_read_lines(write("l", "abcd\nabcde\n"), {.max_bytes = 64, .max_line = 4}, lines, error));
    EXPECT_EQ(error.fault, FIO_READ_FAULT::LINE);
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.message, path("l") + ", line 2: the line is longer than 4 characters");
    // A line without end is refused at the cap, not read to the end of the file.
    const std::string endless = write("endless", "");
    // The file is 1 GB of zero bytes without a newline. The byte cap of 2 GB lies above that, so
    // only the line limit of 600 can refuse it.
    fs::resize_file(endless, uint64_t(1) << 30);
    EXPECT_FALSE(fio_read_lines(endless, {.max_bytes = uint64_t(2) << 30, .max_line = 600}, lines, error));
    EXPECT_EQ(error.fault, FIO_READ_FAULT::LINE);
    EXPECT_EQ(error.line, 1u);
}

TEST_F(FioInputFile, AHandlerThatStopsEndsTheReading)
{
    unsigned seen = 0;
    FIO_READ_ERROR error;
    EXPECT_FALSE(fio_read_lines(write("l", "a\nb\nc\n"), {.max_bytes = 64, .max_line = 4},
                                [&seen](const std::string&, unsigned number) { return seen = number, number < 2; },
                                error));
    EXPECT_EQ(seen, 2u);
    // Stopping counts as a failed read, but with a fault of its own, so a caller can tell its own
    // stop from a bad file.
    EXPECT_EQ(error.fault, FIO_READ_FAULT::STOPPED);
    EXPECT_EQ(error.line, 2u);
}

}  // namespace
