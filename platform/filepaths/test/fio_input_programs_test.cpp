// The programs whose readers take files from outside, run as child
// processes under a 2 GB memory limit on what would hang or exhaust them: a
// FIFO, /dev/zero, a folder and a 5 GB sparse file each end promptly with an
// error naming the file and a non-zero exit.
#include "program_child.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

namespace {

namespace fs = std::filesystem;

class FioInputPrograms : public ZENTREL_BOARD_TEST
{
protected:
    FioInputPrograms() : ZENTREL_BOARD_TEST("fio_input_programs_", "sample:softcpu") {}

    // A file of each kind that no reader may take, each in a folder of its
    // kind under the given name ("fifo/sppv_devices.spec").
    std::vector<std::string> hostile_files(const std::string& name) const
    {
        const std::vector<std::string> files = {"fifo/" + name, "zero/" + name, "folder/" + name, "huge/" + name};
        for (const char* kind : {"fifo", "zero", "folder", "huge"})
            fs::create_directories(m_dir / kind);
        if (!fs::exists(m_dir / files[0]))
        {
            EXPECT_EQ(::mkfifo((m_dir / files[0]).c_str(), 0600), 0);
            fs::create_symlink("/dev/zero", m_dir / files[1]);
            fs::create_directory(m_dir / files[2]);
            std::ofstream(m_dir / files[3]).close();
            fs::resize_file(m_dir / files[3], uint64_t(5) << 30);  // sparse: it takes no room
        }
        return files;
    }
};

TEST_F(FioInputPrograms, EveryReaderRefusesAFifoADeviceAFolderAndAHugeFileAtOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    const int deadline_ms = 9000;  // the sanitizer's start-up alone takes a while
#else
    const int deadline_ms = 3000;
#endif
    const std::string sample = (m_dir / "sppv").string();
    ASSERT_EQ(tool("sppv_verify", {"--make-sample", sample}).status, 0);
    // The converters read their option files once their input is known good.
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZE7H50", "--seed", "1", "-o", "in.sof"}).status, 0);
    // A device that takes design-security keys, so that its key file is read.
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "1", "-o", "keyed.sof"}).status, 0);
    struct READER
    {
        std::string name;                   // the name the hostile file bears
        std::vector<std::string> command;   // "{}" stands for the file, alone or in an argument
        std::vector<std::string> refusals;  // one of them says why
        std::string variable = "";          // one that names the file instead
        std::string option = "";            // a converter option naming the file, in an option file "{}" names
    };
    const std::vector<std::string> kind_or_size = {"not a regular file", "larger than", "more than the"};
    const std::string device = "--device=ZT4A016C7";
    const READER readers[] = {
        {"in.cdf", {"zentrel_pgm", "-c", "ByteLancer II [USB-0]", "{}"}, kind_or_size},
        {"in.json", {"zentrel_pgm", "-l"}, kind_or_size, "ZENTREL_SIM_BOARDS"},
        {"in.json", {"simboard", "show", "{}"}, kind_or_size},
        {"in.json", {"simbitbang", "--board", "{}"}, kind_or_size},
        {"in.json", {"simserprog", "--board", "{}"}, kind_or_size},
        {"in.json", {"simbitbang"}, kind_or_size, "ZENTREL_SIM_BOARDS"},
        {"in.sof", {"pgmfile", "print", "{}"}, {"not a regular file", "too large to read"}},
        {"in.bin", {"pgmfile", "make", "--device", "ZE7H50", "--input", "{}", "-o", "out.rbf"}, kind_or_size},
        {"in.srec", {"tova2-flash-programmer", "-b", "0x100000", "{}"}, kind_or_size},
        {"in.srec", {"tova2-gdb-server", "--tcpport=auto", "{}"}, kind_or_size},
        {"in.s", {"softcpu-as", "{}", "out.srec"}, kind_or_size},
        {"pass.txt", {"pgmfile", "make-zek", std::string(64, 'a'), "{}", "out.zek"}, {"no pass phrase in"}},
        {"in.tcl", {"zentrel_sh", "-t", "{}"}, kind_or_size},
        {"options.txt", {"zentrel_pfg", "-c", "-o", "{}", "in.sof", "out.rbf"}, {"is not a valid option or option file"}},
        {"options.txt", {"zentrel_cpf", "-c", "-o", "{}", "in.sof", "out.rbf"}, {"can't be read"}},
        {"keys.txt", {"zentrel_cpf", "-c", "-k", "{}:key1", "keyed.sof", "out.rbf"}, {"can't be read"}},
        {"ufm.hex", {"zentrel_cpf", "-c", "-o", "{}", "in.sof", "out.rbf"}, kind_or_size, "", "ufm_source_file"},
        {"ufm.mif", {"zentrel_cpf", "-c", "-o", "{}", "in.sof", "out.rbf"}, kind_or_size, "", "ufm_source_file"},
        {"sppv_devices.spec", {"sppv_verify", "--spec-dir", "{}", device, sample + "/partial.rbf", sample + "/reference.rbf"},
         kind_or_size},
        {"in.rbf", {"sppv_verify", "--spec-dir", sample, device, "{}", sample + "/reference.rbf"}, kind_or_size},
        {"in.rbf", {"sppv_verify", "--spec-dir", sample, device, sample + "/partial.rbf", "{}"}, kind_or_size},
    };
    for (const READER& reader : readers)
        for (const std::string& file : hostile_files(reader.name))
        {
            std::vector<std::string> command = {zentrel_program(reader.command.front())};
            const bool in_spec_dir = reader.name == "sppv_devices.spec";
            std::string given = in_spec_dir ? fs::path(file).parent_path().string() : file;
            if (!reader.option.empty())
            {
                given = file + ".options.txt";
                std::ofstream(m_dir / given) << reader.option << "=" << file << "\n";
            }
            for (size_t i = 1; i < reader.command.size(); ++i)
            {
                std::string argument = reader.command[i];
                if (const size_t at = argument.find("{}"); at != std::string::npos)
                    argument.replace(at, 2, given);
                command.push_back(argument);
            }
            PROGRAM_CHILD_SETUP setup;
            setup.no_input = true;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's own reservations exceed any such limit
            setup.address_space_bytes = uint64_t(2) << 30;
#endif
            if (!reader.variable.empty())
                setup.environment.emplace_back(reader.variable, file);
            PROGRAM_CHILD child(m_dir, command, setup);
            const bool ended = child.finish_within(std::chrono::milliseconds(deadline_ms));
            const std::string& said = child.seen();
            SCOPED_TRACE(reader.command.front() + " " + file + ":\n" + said);
            EXPECT_TRUE(ended);
            EXPECT_FALSE(child.signalled());
            EXPECT_NE(child.status(), 0);
            EXPECT_NE(said.find(file), std::string::npos);
            EXPECT_EQ(said.find("nternal error"), std::string::npos);
            EXPECT_TRUE(std::any_of(reader.refusals.begin(), reader.refusals.end(),
                                    [&said](const std::string& why) { return said.find(why) != std::string::npos; }));
        }
}

}  // namespace
