// Files zentrel_cpf is given to read besides its input, and options it is
// given for an output that takes none, as a user meets them: the built
// program as a child process. A boot loader given for an output that embeds
// nothing is refused naming the option; an option, key or boot-loader file
// that is a FIFO, a folder, a device or far too large is refused naming the
// file and that cause, unread; nothing is written.
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include <sys/stat.h>

namespace {

using namespace zcpg_test;

using RUN = ZENTREL_PROGRAM_RUN;

class ZcpgUnreadInputs : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgUnreadInputs() : ZENTREL_BOARD_TEST("zcpg_unread_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::unsetenv("ZENTREL_DEBUG");
        for (const char* made : {"ZT1A", "ZE7H50"})
        {
            const RUN r = tool("pgmfile", {"make", "--device", made, "--seed", "7", "-o", std::string(made) + ".sof"});
            ASSERT_EQ(r.status, 0) << r.err;
        }
        write_text(m_dir / "boot.hex", ":0400000001020304F2\n:00000001FF\n");
    }

    // Files no reader may take, each under the given extension: a FIFO, a
    // folder, a link to /dev/zero and a sparse 5 GB file.
    void make_hostile(const std::string& extension) const
    {
        ASSERT_EQ(::mkfifo((m_dir / ("fifo" + extension)).c_str(), 0600), 0);
        fs::create_directory(m_dir / ("folder" + extension));
        fs::create_symlink("/dev/zero", m_dir / ("zero" + extension));
        std::ofstream(m_dir / ("huge" + extension)).close();
        fs::resize_file(m_dir / ("huge" + extension), uint64_t(5) << 30);
    }

    // "@" in the text stands for the test's folder.
    std::string here(std::string text) const
    {
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
        {
            text.replace(at, 1, m_dir.string());
            at += m_dir.string().size();
        }
        return text;
    }

    bool any_output() const
    {
        for (const char* name : {"out.rbf", "out.sof", "out.ttf", "out.hexout", "out.pmsf", "out.ekp"})
            if (fs::exists(m_dir / name))
                return true;
        return false;
    }
};

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// --bootloader shapes an SRAM object file that is embedded into: with any
// other output, whatever the file and the device, it is refused naming the
// option before the file is looked at. With an SRAM object file output a
// boot loader that cannot be read is named with the cause before the hex
// reader is asked.
TEST_F(ZcpgUnreadInputs, ABootLoaderIsTakenOnlyWhereItIsEmbeddedAndNamedWithWhyItCannotBeRead)
{
    make_hostile(".hex");
    write_text(m_dir / "x.msf", "a mask settings file name");
    const std::string rbf = "Error (213032): Can't use option '--bootloader' and '.sof to .rbf' conversion together";
    const struct
    {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"-c", "--bootloader=boot.hex", "ZT1A.sof", "out.rbf"}, 2, rbf},
        {{"-c", "--bootloader=missing.hex", "ZT1A.sof", "out.rbf"}, 2, rbf},
        {{"-c", "--bootloader=fifo.hex", "ZE7H50.sof", "out.rbf"}, 2, rbf},
        {{"-c", "--bootloader=folder.hex", "ZE7H50.sof", "out.rbf"}, 2, rbf},
        {{"-c", "--bootloader=huge.hex", "ZT1A.sof", "out.rbf"}, 2, rbf},
        {{"--bootloader=boot.hex", "ZT1A.sof", "out.rbf"}, 2, rbf},
        {{"-c", "--bootloader=boot.hex", "ZT1A.sof", "out.ttf"}, 2,
         "Error (213032): Can't use option '--bootloader' and '.sof to .ttf' conversion together"},
        {{"-c", "--bootloader=boot.hex", "ZT1A.sof", "out.hexout"}, 2,
         "Error (213032): Can't use option '--bootloader' and '.sof to .hexout' conversion together"},
        // The mask file of a partial-reconfiguration run embeds nothing.
        {{"-p", "x.msf", "ZT1A.sof", "out.pmsf", "--bootloader=boot.hex"}, 2,
         "Error (213032): Can't use option '--bootloader' and '.sof to .pmsf' conversion together"},
        {{"--bootloader=missing.hex", "ZT1A.sof", "out.sof"}, 3,
         "Error (213009): File name \"@/missing.hex\" does not exist or can't be read"},
        {{"--bootloader=fifo.hex", "ZT1A.sof", "out.sof"}, 3,
         "Error (19444): Can't generate programming file @/out.sof - The boot loader @/fifo.hex can't be read: it "
         "is a FIFO, not a regular file."},
        {{"--bootloader=folder.hex", "ZE7H50.sof", "out.sof"}, 3,
         "Error (19444): Can't generate programming file @/out.sof - The boot loader @/folder.hex can't be read: it "
         "is a folder, not a regular file."},
        {{"-c", "--bootloader=zero.hex", "--fw_source=fw.zip", "ZT1A.sof", "out.sof"}, 3,
         "The boot loader @/zero.hex can't be read: it is a device, not a regular file."},
        // The option still embeds where it belongs.
        {{"--bootloader=boot.hex", "ZT1A.sof", "out.sof"}, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.arguments));
        for (const char* name : {"out.rbf", "out.sof", "out.ttf", "out.hexout", "out.pmsf"})
            fs::remove(m_dir / name);
        std::vector<std::string> command = {zentrel_program("zentrel_cpf")};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const RUN r = zentrel_run_in(m_dir, command);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const std::string said = r.out + r.err;
        EXPECT_NE(said.find(here(c.message)), std::string::npos) << here(c.message) << "\n" << said;
        if (c.status == 0)
        {
            EXPECT_TRUE(fs::exists(m_dir / "out.sof"));
            continue;
        }
        // Refused before the hex reader was asked, and nothing written.
        EXPECT_EQ(said.find("Error (17923)"), std::string::npos) << said;
        EXPECT_EQ(said.find("is not a valid hexadecimal file"), std::string::npos) << said;
        EXPECT_FALSE(any_output());
    }
}

// An option file or key file the reader does not open is named with the
// reader's cause instead of "does not exist": a missing one still does not
// exist.
TEST_F(ZcpgUnreadInputs, AnOptionOrKeyFileTheReaderRefusesIsNamedWithTheCause)
{
    make_hostile(".txt");
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"-c", "-o", "fifo.txt", "ZE7H50.sof", "out.rbf"},
         "Error (19444): Can't generate programming file @/out.rbf - The option file @/fifo.txt can't be read: it is "
         "a FIFO, not a regular file."},
        {{"-c", "-o", "folder.txt", "ZE7H50.sof", "out.rbf"},
         "The option file @/folder.txt can't be read: it is a folder, not a regular file."},
        {{"-c", "-o", "zero.txt", "ZE7H50.sof", "out.rbf"},
         "The option file @/zero.txt can't be read: it is a device, not a regular file."},
        {{"-c", "-o", "huge.txt", "ZE7H50.sof", "out.rbf"},
         "The option file @/huge.txt can't be read: it is larger than 1048576 bytes."},
        {{"-c", "-o", "missing.txt", "ZE7H50.sof", "out.rbf"},
         "Error (213009): File name \"@/missing.txt\" does not exist or can't be read"},
        {{"-e", "-k", "fifo.txt:key1", "ZT1A.sof", "out.ekp"},
         "Error (19444): Can't generate programming file @/out.ekp - The key file @/fifo.txt can't be read: it is a "
         "FIFO, not a regular file."},
        {{"-e", "-k", "huge.txt:key1", "ZT1A.sof", "out.ekp"},
         "The key file @/huge.txt can't be read: it is larger than 1048576 bytes."},
        {{"-c", "-k", "folder.txt:key1", "ZT1A.sof", "out.rbf"},
         "The key file @/folder.txt can't be read: it is a folder, not a regular file."},
        {{"-e", "-k", "missing.txt:key1", "ZT1A.sof", "out.ekp"},
         "Error (213009): File name \"@/missing.txt\" does not exist or can't be read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.arguments));
        std::vector<std::string> command = {zentrel_program("zentrel_cpf")};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const RUN r = zentrel_run_in(m_dir, command);
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        const std::string said = r.out + r.err;
        EXPECT_NE(said.find(here(c.message)), std::string::npos) << here(c.message) << "\n" << said;
        EXPECT_EQ(said.find("Error (", said.find("Error (") + 1), std::string::npos) << "one refusal:\n" << said;
        EXPECT_FALSE(any_output());
    }
}

}  // namespace
