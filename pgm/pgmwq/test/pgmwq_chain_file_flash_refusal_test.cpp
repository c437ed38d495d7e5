// A chain description whose CFI flash row names a file that cannot go on its
// flash: opened in the window, it is refused at open with the very errors
// zentrel_pgm gives for the same file, and the window keeps no chain that
// would program the element's data in the flash's place.
#include "pgmwq_device_tree_fixture.h"

#include "zentrel_program_test.h"

#include <fstream>
#include <sstream>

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
    // The loader design on the FPGA and the flash row's file on its CFI flash.
    std::string write_cdf(const std::string& flash_file) const
    {
        const std::string cdf = path("chain.cdf");
        std::ofstream(cdf) << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT4A016\" {\n    File \"loader.sof\";\n"
                           << "    Operation 1;\n    Child \"CFI_2Mb\" {\n        File \"" << flash_file
                           << "\";\n        Operation 3;\n    }\n}\n";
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
    std::ofstream(path("garbage.pof")) << "not a programming file\n";
    const struct
    {
        const char* what;
        const char* file;
        const char* first_error;  // the start of the first error both give
    } cases[] = {
        {"a file that does not exist", "missing.pof", "Error (213009): File name \"missing.pof\""},
        {"a file no reader takes", "garbage.pof", "Error ("},
        {"another device's image", "other.sof", "Error (213003): Device CFI_2Mb doesn't match device ZT1A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string cdf = write_cdf(c.file);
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

}  // namespace
