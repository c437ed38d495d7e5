// A chain description whose CFI or serial flash row names a file that cannot
// go on its flash: opened in the window, it is refused at open with the very
// errors zentrel_pgm gives for the same file, and the window keeps no chain
// that would program the element's data in the flash's place (or the row's
// file in the element's).
#include "pgmwq_device_tree_fixture.h"

#include "zentrel_program_test.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

using namespace pgmwq_tree_test;

// "Error (id): text" of each error posted, in order.
std::vector<std::string> error_lines(const MSG_CAPTURE& capture)
{
    std::vector<std::string> lines;
    for (const MSG_CAPTURED& message : capture.of_kind(MSG_KIND_ERROR))
        lines.push_back("Error (" + std::to_string(message.id) + "): " + message.text);
    return lines;
}

std::vector<std::string> error_lines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);)
        if (line.rfind("Error (", 0) == 0)
            lines.push_back(line);
    return lines;
}

class PgmwqChainFileFlashRefusal : public PgmwqDeviceTree
{
protected:
    std::string path(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }
    // The element's file on the FPGA and the flash row's file on its flash
    // (the loader design and a CFI flash, or a .jic and its serial flash).
    std::string write_cdf(const std::string& device, const std::string& own, unsigned own_mask,
                          const std::string& flash, const std::string& flash_file) const
    {
        const std::string cdf = path("chain.cdf");
        std::ofstream(cdf) << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"" << device << "\" {\n    File \"" << own
                           << "\";\n    Operation " << own_mask << ";\n    Child \"" << flash << "\" {\n        File \""
                           << flash_file << "\";\n        Operation 3;\n    }\n}\n";
        return cdf;
    }
    // zentrel_pgm run on the file in the window's folder, with settings of
    // its own.
    ZENTREL_PROGRAM_RUN run_programmer() const
    {
        const std::string home = path("home");
        return zentrel_run_in(m_folder.path().toStdString(),
                              {"/usr/bin/env", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "ZENTREL_INI=",
                               zentrel_program("zentrel_pgm"), "-c", "1", "chain.cdf"});
    }
};

TEST_F(PgmwqChainFileFlashRefusal, TheWindowRefusesAFlashFileAsZentrelPgmDoes)
{
    make_file("ZT4A016", "loader.sof", "--seed 3 --hub 1");
    make_file("ZT1A", "other.sof", "--seed 4");
    make_file("ZT1A", "boot.jic", "--flash ZS16 --size 65536 --seed 5");
    make_file("ZT1A", "other.jic", "--flash ZS16 --size 65536 --seed 6");
    make_file("ZB2C240", "cpld.pof", "--seed 2");
    std::ofstream(path("garbage.pof")) << "not a programming file\n";
    ASSERT_EQ(::mkfifo(path("fifo.jic").c_str(), 0600), 0);
    const struct
    {
        const char* what;
        const char* device;
        const char* own;
        unsigned own_mask;
        const char* flash;
        const char* file;
        const char* first_error;  // the start of the first error both give
    } cases[] = {
        {"a file that does not exist", "ZT4A016", "loader.sof", 1, "CFI_2Mb", "missing.pof",
         "Error (213009): File name \"missing.pof\""},
        {"a file no reader takes", "ZT4A016", "loader.sof", 1, "CFI_2Mb", "garbage.pof", "Error ("},
        {"another device's image", "ZT4A016", "loader.sof", 1, "CFI_2Mb", "other.sof",
         "Error (213003): Device CFI_2Mb doesn't match device ZT1A"},
        {"a serial flash's file that does not exist", "ZT1A", "boot.jic", 1, "ZS16", "missing.jic",
         "Error (213009): File name \"missing.jic\""},
        {"a serial flash's FIFO", "ZT1A", "boot.jic", 1, "ZS16", "fifo.jic",
         "Error (210001): Can't read programming file fifo.jic: it is a FIFO"},
        {"a CPLD's file on a serial flash", "ZT1A", "boot.jic", 1, "ZS16", "cpld.pof",
         "Error (213003): Device ZS16 doesn't match device ZB2C240"},
        {"another .jic beside the element's", "ZT1A", "boot.jic", 1, "ZS16", "other.jic",
         "Error (20612): Programming the flash ZS16 behind device 1 from other.jic beside the device's own file "
         "boot.jic"},
        {"another .jic, nothing asked of the element", "ZT1A", "boot.jic", 0, "ZS16", "other.jic",
         "Error (20612): Programming the flash ZS16 behind device 1 from other.jic beside the device's own file "
         "boot.jic"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string cdf = write_cdf(c.device, c.own, c.own_mask, c.flash, c.file);
        const ZENTREL_PROGRAM_RUN programmer = run_programmer();
        EXPECT_EQ(programmer.status, 2) << programmer.err;
        const std::vector<std::string> expected = error_lines(programmer.err);
        ASSERT_FALSE(expected.empty()) << programmer.err;
        EXPECT_EQ(expected.front().rfind(c.first_error, 0), 0u) << expected.front();

        MSG_CAPTURE capture;
        EXPECT_FALSE(m_frame->open_file(QString::fromStdString(cdf)));
        EXPECT_EQ(error_lines(capture), expected);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{"Cannot open file " + cdf + ". See System tab (Messages window) for details."});
        EXPECT_EQ(m_model->rowCount(), 0);
        EXPECT_TRUE(m_frame->get_manager()->m_device_chain.empty());
        EXPECT_NE(m_frame->get_document().toStdString(), cdf);
    }
}

// The files an element names beside its own (a PR file, a pin-state file,
// a key file) that cannot be used: the window refuses the chain description
// at open with zentrel_pgm's errors and keeps no chain.
TEST_F(PgmwqChainFileFlashRefusal, TheWindowRefusesAnElementsOtherFilesAsZentrelPgmDoes)
{
    make_file("ZN1F40", "base.sof", "--seed 3");
    make_file("ZB2C240", "cpld.pof", "--seed 2");
    make_file("ZT1A", "design.sof", "--seed 3");
    ASSERT_EQ(::mkfifo(path("fifo.ips").c_str(), 0600), 0);
    const struct
    {
        const char* what;
        std::string element;
        const char* first_error;
    } cases[] = {
        {"a PR file that does not exist",
         "Device \"ZN1F40\" {\n    File \"base.sof\";\n    PrFile \"gone.rbf\" 0x1;\n}\n",
         "Error (213009): File name \"gone.rbf\""},
        {"a pin-state FIFO",
         "Device \"ZB2C240\" {\n    File \"cpld.pof\";\n    Operation 1;\n    IpsFile \"fifo.ips\";\n}\n",
         "Error (210010): Chain description file chain.cdf, line 6: I/O pin-state file fifo.ips can't be read"},
        {"a key file of no known kind",
         "Device \"ZT1A\" {\n    File \"design.sof\";\n    Operation 1;\n    KeyFile \"keys.x\" 0x1;\n}\n",
         "Error (210010): Chain description file chain.cdf, line 6: key file keys.x is not a root key"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string cdf = path("chain.cdf");
        std::ofstream(cdf) << "ChainDescriptionFile 1;\nMode JTAG;\n" << c.element;
        const ZENTREL_PROGRAM_RUN programmer = run_programmer();
        EXPECT_EQ(programmer.status, 2) << programmer.err;
        const std::vector<std::string> expected = error_lines(programmer.err);
        ASSERT_FALSE(expected.empty()) << programmer.err;
        EXPECT_EQ(expected.front().rfind(c.first_error, 0), 0u) << expected.front();

        MSG_CAPTURE capture;
        EXPECT_FALSE(m_frame->open_file(QString::fromStdString(cdf)));
        // The window reads the file by its full path.
        std::vector<std::string> shown = error_lines(capture);
        for (std::string& line : shown)
            if (const size_t at = line.find(cdf); at != std::string::npos)
                line.replace(at, cdf.size(), "chain.cdf");
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(m_model->rowCount(), 0);
        EXPECT_TRUE(m_frame->get_manager()->m_device_chain.empty());
    }
}

}  // namespace
