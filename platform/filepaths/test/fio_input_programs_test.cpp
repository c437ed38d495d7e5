// The programs whose readers take files from outside, run as child
// processes on what would hang or exhaust them: a FIFO, /dev/zero, a folder
// and a 5 GB sparse file each end promptly with an error naming the file.
#include "zentrel_program_test.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

class FioInputPrograms : public ZENTREL_BOARD_TEST
{
protected:
    FioInputPrograms() : ZENTREL_BOARD_TEST("fio_input_programs_", "sample:softcpu") {}

    // A file of each kind that no reader may take, named with the extension.
    std::vector<std::string> hostile_files(const std::string& extension) const
    {
        const std::string fifo = "fifo." + extension, zero = "zero." + extension, folder = "folder." + extension,
                          huge = "huge." + extension;
        EXPECT_EQ(::mkfifo((m_dir / fifo).c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", m_dir / zero);
        fs::create_directory(m_dir / folder);
        std::ofstream(m_dir / huge).close();
        fs::resize_file(m_dir / huge, uint64_t(5) << 30);
        return {fifo, zero, folder, huge};
    }

    // The program's run, killed when it takes longer than a loaded machine
    // could need to refuse the file.
    THR_PROCESS_RESULT run(const std::vector<std::string>& command) const
    {
        const fs::path here = fs::current_path();
        fs::current_path(m_dir);
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        options.timeout_ms = 3000;
        THR_PROCESS_RESULT result;
        thr_run_process(command, options, result);
        fs::current_path(here);
        return result;
    }
};

TEST_F(FioInputPrograms, EveryReaderRefusesAFifoADeviceAFolderAndAHugeFileAtOnce)
{
    struct PROGRAM
    {
        std::string extension;
        std::vector<std::string> command;  // the file goes last
        std::vector<std::string> refusals; // one of them says why
    };
    const std::vector<std::string> refusals = {"not a regular file", "larger than"};
    const PROGRAM programs[] = {
        {.extension = "cdf", .command = {zentrel_program("zentrel_pgm"), "-c", "ByteLancer II [USB-0]"}, .refusals = refusals},
        {.extension = "sof", .command = {zentrel_program("pgmfile"), "print"},
         .refusals = {"Can't read programming file", "too large to read"}},
        {.extension = "srec", .command = {zentrel_program("tova2-flash-programmer"), "-b", "0x100000"}, .refusals = refusals},
        {.extension = "tcl", .command = {zentrel_program("zentrel_sh"), "-t"}, .refusals = refusals},
    };
    for (const PROGRAM& program : programs)
        for (const std::string& file : hostile_files(program.extension))
        {
            std::vector<std::string> command = program.command;
            command.push_back(file);
            const THR_PROCESS_RESULT result = run(command);
            const std::string said = result.output + result.error_output;
            SCOPED_TRACE(command.front() + " " + file + ":\n" + said);
            EXPECT_FALSE(result.timed_out);
            EXPECT_NE(result.status, 0);
            EXPECT_NE(said.find(file), std::string::npos);
            EXPECT_TRUE(std::any_of(program.refusals.begin(), program.refusals.end(),
                                    [&said](const std::string& why) { return said.find(why) != std::string::npos; }));
        }
}

}  // namespace
