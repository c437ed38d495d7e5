// Generate in the converter window end to end: designs that pgmfile made,
// put into the tree through the window's own commands, converted by the
// real library; the outputs compared with what zentrel_cpf writes for the
// same input, played into the simulated board by zentrel_pgm and read back
// by srec_cat. The overwrite questions are answered through the message
// capture; the window's messages are read from it.
#include "cpfq_frame_wnd.h"

#include "cpfq_test_support.h"
#include "zentrel_program_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using FRAME = CPFQ_FRAME_WND;

std::vector<uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CpfqGenerate : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = zentrel_test_folder("cpfq_");
        ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
        ::setenv("ZENTREL_SIM_STATE", (m_folder / "state").c_str(), 1);
        ::setenv("ZENTREL_INI", "", 1);
        cpfq_test_install_default_devices();
        zui_test_reset();
        m_frame = cpfq_test_open();
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        zui_test_reset();
        cpfq_test_clear_devices();
        if (!HasFailure())
            std::filesystem::remove_all(m_folder);
    }
    ZENTREL_PROGRAM_RUN tool(const std::string& name, std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), zentrel_program(name));
        return zentrel_run_in(m_folder, arguments);
    }
    // A design of the device that pgmfile makes.
    std::string design(const std::string& name, const std::string& device = "ZT1A", const std::string& seed = "3")
    {
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", device, "--seed", seed, "-o", name});
        EXPECT_EQ(made.status, 0) << made.err;
        return (m_folder / name).string();
    }
    void choose_type(const QString& type) { cpfq_test_choose(m_frame->m_pft_combo, type); }
    void name_output(const std::string& name)
    {
        m_frame->m_filename_edit->setText(QString::fromStdString((m_folder / name).string()));
        m_frame->on_kill_focus_filename();
    }
    // Selects the row and presses "A&dd File...", choosing the file.
    void add_file(int position, const std::string& path)
    {
        cpfq_test_select(m_frame, position);
        ASSERT_TRUE(m_frame->m_add_file_button->isEnabled()) << position;
        cpfq_test_choose_file(path);
        m_frame->m_add_file_button->click();
    }
    // The display position of the first row labelled so.
    int position_of(const QString& label) const
    {
        const QStringList rows = cpfq_test_tree(m_frame);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].trimmed().startsWith(label + " |"))
                return i;
        return -1;
    }
    std::vector<std::string> shown(const MSG_CAPTURE& capture) const { return capture.texts(MSG_KIND_OUTPUT); }

    std::filesystem::path m_folder;
    CPFQ_FRAME_WND* m_frame = nullptr;
};

// ------------------------------------------------------------ main road

TEST_F(CpfqGenerate, ARawBinaryFileEqualsTheCommandLinesAndConfiguresTheBoard)
{
    const std::string input = design("in.sof");
    choose_type("Raw Binary File (.rbf)");
    name_output("out.rbf");
    add_file(position_of("SOF Data"), input);
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "generate_rbf_before").isEmpty());

    MSG_CAPTURE capture;
    m_frame->m_generate_button->click();
    const std::string output = (m_folder / "out.rbf").string();
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Generated " + output + " successfully"});
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());

    const ZENTREL_PROGRAM_RUN cpf = tool("zentrel_cpf", {"-c", "in.sof", "cli.rbf"});
    ASSERT_EQ(cpf.status, 0) << cpf.err;
    const std::vector<uint8_t> written = file_bytes(output);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, file_bytes(m_folder / "cli.rbf"));

    // A raw binary file names no device: the programmer takes it with --force.
    const ZENTREL_PROGRAM_RUN configured =
        tool("zentrel_pgm", {"-c", "ByteLancer II [USB-0]", "-m", "JTAG", "-o", "p;out.rbf@1", "--force"});
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    const std::string board = tool("simboard", {"show", "sample"}).out;
    EXPECT_NE(board.find("configured image 1048576 of 1048576 bits, CRC-32 0xBDBA3C60"), std::string::npos) << board;
}

TEST_F(CpfqGenerate, AHexadecimalOutputHoldsTheImageAtItsStartAddress)
{
    const std::string input = design("in.sof");
    choose_type("Hexadecimal (Orbisk-Format) Output File for SRAM (.hexout)");
    name_output("out.hexout");
    m_frame->m_option_reg_address = 0x20000;
    add_file(position_of("SOF Data"), input);
    MSG_CAPTURE capture;
    m_frame->m_generate_button->click();
    ASSERT_EQ(shown(capture), std::vector<std::string>{"Generated " + (m_folder / "out.hexout").string() + " successfully"});
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "image.rbf"}).status, 0);

    const ZENTREL_PROGRAM_RUN read =
        zentrel_run_in(m_folder, {"/usr/bin/srec_cat", "out.hexout", "-intel", "-offset", "-0x20000", "-o", "back.bin",
                                  "-binary"});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(file_bytes(m_folder / "back.bin"), file_bytes(m_folder / "image.rbf"));
}

}  // namespace
