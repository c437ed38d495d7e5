// Generate in the converter window end to end: designs that pgmfile made,
// put into the tree through the window's own commands, converted by the
// real library; the outputs compared with what zentrel_cpf writes for the
// same input, played into the simulated board by zentrel_pgm and read back
// by srec_cat. The overwrite questions are answered through the message
// capture; the window's messages are read from it.
#include "cpfq_frame_wnd.h"

#include "cpfq_window_fixture.h"
#include "pgmio_pr_interface.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace {

using FRAME = CPFQ_FRAME_WND;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, not a
// failure, so two missing files would compare equal. That is why tests check that an output was
// generated, or is not empty, before they compare it.
std::vector<uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds one open converter window and a working folder. The tools run in that folder: a file they
// are told to make as "in.sof" is found again as m_dir / "in.sof". So the tests give tools bare
// names and give the window full paths.
class CpfqGenerate : public CPFQ_WINDOW_TEST
{
protected:
    CpfqGenerate() : CPFQ_WINDOW_TEST("cpfq_") {}
    // The base part has to run before the window is opened. A fatal failure here makes the test
    // framework skip the test body, so the tests use m_frame without checking it again.
    void SetUp() override
    {
        CPFQ_WINDOW_TEST::SetUp();
        m_frame = cpfq_test_open();
        ASSERT_NE(m_frame, nullptr);
    }
    // A design of the device that pgmfile makes.
    std::string design(const std::string& name, const std::string& device = "ZT1A", const std::string& seed = "3")
    {
        // A relative output name puts the design into the working folder. The check below is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value. Callers that
        // want two designs of one device to differ pass another seed.
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", device, "--seed", seed, "-o", name});
        EXPECT_EQ(made.status, 0) << made.err;
        return (m_dir / name).string();
    }
    // Picks the type by its visible text. Tests do this before they add files, because the tree
    // rows they look up, such as "SOF Data" or "Flash Loader", belong to the chosen type.
    void choose_type(const QString& type) { cpfq_test_choose(m_frame->m_pft_combo, type); }
    void name_output(const std::string& name)
    {
        // Setting the text from code does not move the focus, so the handler that normally runs
        // when the user leaves the box has to be called by hand. Without it the window would not
        // take over the new name.
        m_frame->m_filename_edit->setText(QString::fromStdString((m_dir / name).string()));
        m_frame->on_kill_focus_filename();
    }
    // Selects the row and presses "A&dd File...", choosing the file.
    void add_file(int position, const std::string& path)
    {
        // The row is selected first because the button is enabled by the selection. A failed
        // ASSERT here leaves this helper but not the test that called it.
        cpfq_test_select(m_frame, position);
        ASSERT_TRUE(m_frame->m_add_file_button->isEnabled()) << position;
        // The answer to the file dialog must be in place before the click, since the click opens
        // the dialog.
        cpfq_test_choose_file(path);
        m_frame->m_add_file_button->click();
    }
    // The display position of the first row labelled so.
    int position_of(const QString& label) const
    {
        // The tree is read afresh on each call, because adding a file moves the rows below it. A
        // position kept from before an add may point at another row.
        const QStringList rows = cpfq_test_tree(m_frame);
        // Rows are compared without their indentation, and the label must be followed by " |". So
        // "Bit 1" does not match a row "Bit 10 | ...". When several rows share a label the topmost
        // one is found.
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].trimmed().startsWith(label + " |"))
                return i;
        // Minus one stands for no such row. Tests use it both as a failure and as a plain
        // question, such as whether a design is already in the tree.
        return -1;
    }
    // Messages of the output kind only, in the order they came. Detailed reasons arrive as
    // MSG_KIND_ERROR and questions as MSG_KIND_YES_NO, so tests read those apart.
    std::vector<std::string> shown(const MSG_CAPTURE& capture) const { return capture.texts(MSG_KIND_OUTPUT); }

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
    const std::string output = (m_dir / "out.rbf").string();
    // Comparing the whole list, not searching it, also proves that no second message was shown.
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Generated " + output + " successfully"});
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());

    // The command line converts the same in.sof under another output name, so neither run can
    // overwrite what the other wrote.
    const ZENTREL_PROGRAM_RUN cpf = tool("zentrel_cpf", {"-c", "in.sof", "cli.rbf"});
    ASSERT_EQ(cpf.status, 0) << cpf.err;
    const std::vector<uint8_t> written = file_bytes(output);
    // Guards the comparison below: two empty results would otherwise pass as equal.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, file_bytes(m_dir / "cli.rbf"));

    // A raw binary file names no device: the programmer takes it with --force.
    const ZENTREL_PROGRAM_RUN configured =
        tool("zentrel_pgm", {"-c", "ByteLancer II [USB-0]", "-m", "JTAG", "-o", "p;out.rbf@1", "--force"});
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    const std::string board = tool("simboard", {"show", "sample"}).out;
    // The expected line covers the full image, 1048576 bits or 131072 bytes, and its checksum. The
    // checksum belongs to the default device and seed of design(); changing either default changes
    // this number too.
    EXPECT_NE(board.find("configured image 1048576 of 1048576 bits, CRC-32 0xBDBA3C60"), std::string::npos) << board;
}

TEST_F(CpfqGenerate, AHexadecimalOutputHoldsTheImageAtItsStartAddress)
{
    const std::string input = design("in.sof");
    choose_type("Hexadecimal (Orbisk-Format) Output File for SRAM (.hexout)");
    name_output("out.hexout");
    // The start address is set straight into the window's field, before Generate reads it. 0x20000
    // is 131072 bytes, and the same amount is taken off again when the file is read back below.
    m_frame->m_option_reg_address = 0x20000;
    add_file(position_of("SOF Data"), input);
    MSG_CAPTURE capture;
    m_frame->m_generate_button->click();
    ASSERT_EQ(shown(capture), std::vector<std::string>{"Generated " + (m_dir / "out.hexout").string() + " successfully"});
    // Makes the plain image to compare with. It is an ASSERT because a missing image.rbf would be
    // read as an empty vector below.
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "image.rbf"}).status, 0);

    // The negative offset moves the data from 0x20000 back to address 0. Without it the binary
    // file would begin with a gap of 131072 bytes and could not equal the raw image.
    const ZENTREL_PROGRAM_RUN read =
        zentrel_run_in(m_dir, {"/usr/bin/srec_cat", "out.hexout", "-i", "-offset", "-0x20000", "-o", "back.bin",
                                  "-binary"});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(file_bytes(m_dir / "back.bin"), file_bytes(m_dir / "image.rbf"));
}

// The flash behind the loader, and the cascaded flashes a design larger
// than one of them needs (ZC10A's 3 MiB: one ZS128, two ZS16).
TEST_F(CpfqGenerate, AJtagIndirectConfigurationFileHoldsTheFlashBehindItsLoader)
{
    const std::string input = design("in.sof", "ZC10A");
    // The same design goes through both flashes. The flash name is checked in the window and again
    // in the written file, and the cascade count both in the messages and in the file.
    const struct
    {
        const char* flash;
        unsigned cascaded;
    } cases[] = {{"ZS128", 1}, {"ZS16", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flash);
        // The output of the first pass must go, or the second Generate would ask whether to
        // overwrite it, and no answer is queued here.
        std::filesystem::remove(m_dir / "out.jic");
        // The flash as the flow dialog of the type chooses it.
        m_frame->m_sfl_device_name = c.flash;
        // On the second pass the window already stands at .jic, so choosing that type again would
        // change nothing. Going through another type makes the .jic choice a real change that
        // takes up the new flash name, which the ASSERT below confirms.
        choose_type("Tabular Text File (.ttf)");
        choose_type("JTAG Indirect Configuration File (.jic)");
        ASSERT_EQ(m_frame->m_selected_device_name, c.flash);
        name_output("out.jic");
        // The loader device as the programmer window's device dialog adds it.
        m_frame->add_child_row(m_frame->get_tree_index(position_of("Flash Loader")),
                               new FRAME::TREE_ITEM(FRAME::FLASH_DEVICE_TT, FIO_PATH("ZC10A"), "ZC10A", 1,
                                                    FRAME::HEX_ADDR_NONE),
                               "ZC10A", "");
        add_file(position_of("SOF Data"), input);
        MSG_CAPTURE capture;
        m_frame->m_generate_button->click();
        std::vector<std::string> expected{"Generated " + (m_dir / "out.jic").string() + " successfully"};
        // The hint about several flashes follows the success message and is expected only above
        // one. For ZS16 the list has two entries and the second says "at least 2"; for ZS128 it
        // has one.
        if (c.cascaded > 1)
            expected.push_back("The generated programming file needs at least " + std::to_string(c.cascaded) +
                               " cascaded serial flash devices");
        ASSERT_EQ(shown(capture), expected);

        // The written file is opened again through the library, so the checks below are on what is
        // stored in it and not on what the window holds.
        PGM_CHAIN_ELEMENT element;
        element.set_filename((m_dir / "out.jic").string());
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_CONFIG_SCHEME(0),
                                                            false, false));
        // The device of the element is the one that carries the loader. The flash is found one
        // level down, as its secondary device.
        EXPECT_EQ(element.get_device_name(), "ZC10A");
        // There is one flash child in both cases, also when two flashes are cascaded. The number
        // of flashes is held in the settings checked below, not in the number of children.
        ASSERT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 1u);
        ASSERT_NE(element.get_sec_device(0), nullptr);
        EXPECT_EQ(element.get_sec_device(0)->get_name(), c.flash);
        ASSERT_NE(element.get_bitfield(), nullptr);
        // The count comes out as 1 for ZS128 and 2 for ZS16, matching the table above.
        EXPECT_EQ(element.get_bitfield()->get_asc_settings().cascaded_count, c.cascaded);
    }
}

// ------------------------------------------------------------ overwrite questions

struct QUESTION_CASE
{
    const char* name;
    // Names relative to the working folder. The test fills each with the three letters "old", and
    // that size is what tells an untouched file from a converted one.
    std::vector<std::string> present;  // files made before Generate
    // Button codes in the order they are used up: 6 is the yes and 7 the no, as the case names
    // show.
    std::vector<int> answers;
    // Compared as a whole and in order, so a question too many fails a case just as a missing one
    // does.
    std::vector<std::string> asked;  // the files the questions name
    // Whether the run is expected to reach its success message. If false, an out.rbf that was
    // present must still hold its old text and an absent one must still be absent.
    bool converted;
    // This flag and the three after it default to off, so a row spells out values only as far as
    // the last one it needs. They are filled by position: a new field put between them would shift
    // the values of the existing rows.
    bool cvp = false;
    bool auto_rpd = false;
    // Enabled and ticked are separate because the question depends on both: a box that is ticked
    // but disabled must not lead to one.
    bool fif_enabled = false;
    bool fif_ticked = false;
};

// Adds only the case parameter; the window and its helpers come from the base class.
class CpfqGenerateQuestions : public CpfqGenerate, public testing::WithParamInterface<QUESTION_CASE>
{
};

// The library's own check is taken to pass, so that the questions about
// side files this version does not write are reached.
TEST_P(CpfqGenerateQuestions, EachPresentFileIsAskedAboutAndNoStopsTheRun)
{
    const QUESTION_CASE& c = GetParam();
    const std::string input = design("in.sof");
    choose_type("Raw Binary File (.rbf)");
    name_output("out.rbf");
    add_file(position_of("SOF Data"), input);
    // The old files are made after the design is added and before Generate. Each temporary stream
    // is closed at the end of its statement, so the text is on disk by the time of the click.
    for (const std::string& name : c.present)
        std::ofstream(m_dir / name) << "old";
    // The box is enabled by hand so that the case decides its state, whatever the chosen type and
    // file would allow.
    m_frame->m_auto_rpd_check->setEnabled(true);
    m_frame->m_auto_rpd_check->setChecked(c.auto_rpd);
    // A box can be ticked from code whether it is enabled or not. That is how the case with a
    // ticked but disabled box is made.
    m_frame->m_fif_check->setChecked(c.fif_ticked);
    m_frame->m_fif_check->setEnabled(c.fif_enabled);
    // This setting lies outside the window and would reach into later tests, so it is put back to
    // -1 right after the click. No ASSERT stands between the two calls that could skip the reset.
    fileconvert_gui_test_set_library_precheck_code(0);
    // The optional lets the setting exist only for the cases that want it and yet stay alive past
    // the if statement, through the click and to the end of the test.
    std::optional<CPFQ_TEST_SETTINGS> cvp;
    if (c.cvp)
        cvp.emplace(std::vector<std::pair<std::string, std::string>>{{"PGMIO_CREATE_CVP_FILES", "on"}});

    MSG_CAPTURE capture;
    // Answers are queued before the click because the questions come up while the click is being
    // handled.
    for (int answer : c.answers)
        capture.push_answer(answer);
    m_frame->m_generate_button->click();
    fileconvert_gui_test_set_library_precheck_code(-1);
    // The questions name full paths, while the table holds bare names, so the expected texts are
    // built here.
    std::vector<std::string> asked;
    for (const std::string& name : c.asked)
        asked.push_back("Programming File " + (m_dir / name).string() +
                        " already exists. Do you want to overwrite file?");
    EXPECT_EQ(capture.texts(MSG_KIND_YES_NO), asked);
    const std::string out = (m_dir / "out.rbf").string();
    // After a No the expected list is empty: the run ends without a success message and without a
    // failure message either.
    const std::vector<std::string> result =
        c.converted ? std::vector<std::string>{"Generated " + out + " successfully"} : std::vector<std::string>{};
    EXPECT_EQ(shown(capture), result) << "a No shows nothing more";
    const bool was_there = std::find(c.present.begin(), c.present.end(), "out.rbf") != c.present.end();
    const size_t left = std::filesystem::exists(out) ? file_bytes(out).size() : 0u;
    // Three bytes are the "old" written above. In MainAnsweredNo out.rbf was there and must still
    // have 3; in AutoRpd it was not there and must count 0. Converted cases pass at the first
    // operand, as their success message was checked already.
    EXPECT_TRUE(c.converted || left == (was_there ? 3u : 0u)) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CpfqGenerateQuestions,
    testing::Values(
        QUESTION_CASE{"NoneAsksNothing", {}, {}, {}, true},
        QUESTION_CASE{"MainAnsweredYes", {"out.rbf"}, {6}, {"out.rbf"}, true},
        QUESTION_CASE{"MainAnsweredNo", {"out.rbf"}, {7}, {"out.rbf"}, false},
        QUESTION_CASE{"CvpCoreOnly", {"out.core.rbf", "out.rbf"}, {7}, {"out.core.rbf"}, false, true},
        QUESTION_CASE{"CvpNoToTheFirst", {"out.periph.rbf", "out.core.rbf"}, {7}, {"out.periph.rbf"}, false, true},
        QUESTION_CASE{"AutoRpd", {"out_auto.rpd"}, {7}, {"out_auto.rpd"}, false, false, true},
        QUESTION_CASE{"FifEnabled", {"out.fif"}, {7}, {"out.fif"}, false, false, false, true, true},
        QUESTION_CASE{"FifDisabledIsNotAsked", {"out.fif"}, {}, {}, true, false, false, false, true}),
    [](const testing::TestParamInfo<QUESTION_CASE>& info) { return std::string(info.param.name); });

TEST_F(CpfqGenerate, AFailedConversionNamesTheOutput)
{
    const std::string input = design("in.sof");
    choose_type("Raw Binary File (.rbf)");
    name_output("out.rbf");
    add_file(position_of("SOF Data"), input);
    // A folder of the output's name: the question is answered yes, and the
    // library cannot put its file there.
    std::filesystem::create_directories(m_dir / "out.rbf");
    MSG_CAPTURE capture;
    // The queued 6 is the yes that lets the run go past the question and reach the library.
    capture.push_answer(6);
    m_frame->m_generate_button->click();
    // The folder counts as an existing file of that name, so exactly one question comes.
    EXPECT_EQ(capture.texts(MSG_KIND_YES_NO).size(), 1u);
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Failed to generate " + (m_dir / "out.rbf").string()});
}

// An output that is, through a link, the design Generate reads is refused
// before any question, naming the design, and the design stays as it was.
TEST_F(CpfqGenerate, AnOutputLinkedToTheDesignIsRefused)
{
    const std::string input = design("in.sof");
    // Taken before any link is made, so every pass below compares with the design as pgmfile wrote
    // it.
    const std::vector<uint8_t> design_bytes = file_bytes(input);
    // The three links need different ways of finding out. The absolute one is resolved by its
    // path; the hard link has no path to follow and is known only by being the same file on disk;
    // the relative one must be resolved from the folder the link lies in.
    std::filesystem::create_symlink(input, m_dir / "soft.rbf");
    std::filesystem::create_hard_link(input, m_dir / "hard.rbf");
    std::filesystem::create_symlink("in.sof", m_dir / "relative.rbf");
    for (const char* output : {"soft.rbf", "hard.rbf", "relative.rbf"})
    {
        SCOPED_TRACE(output);
        choose_type("Raw Binary File (.rbf)");
        name_output(output);
        // The type stays the same between passes, so the design may still be in the tree. Adding
        // it only when absent keeps a single input in each pass.
        if (position_of("in.sof") < 0)
            add_file(position_of("SOF Data"), input);
        MSG_CAPTURE capture;
        m_frame->m_generate_button->click();
        // All three output names exist, so an overwrite question would be due if the refusal did
        // not come first. No answer is queued for one.
        EXPECT_TRUE(capture.texts(MSG_KIND_YES_NO).empty());
        const std::string refused = (m_dir / output).string();
        EXPECT_EQ(shown(capture), std::vector<std::string>{"Failed to generate " + refused});
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        // Must hold before errors[0] is read below.
        ASSERT_EQ(errors.size(), 1u);
        // The message gives both paths: the output as the user typed it, not the file it leads to,
        // and the design it would have destroyed.
        EXPECT_NE(errors[0].find(refused + " - the output would be written over " + input), std::string::npos)
            << errors[0];
        // Checked in each pass, so the link that did the damage would be named by the trace.
        EXPECT_EQ(file_bytes(input), design_bytes);
    }
}

// A design built to be encrypted and given no key is refused before any
// question, naming the design, as zentrel_cpf refuses it; the older output
// stays.
TEST_F(CpfqGenerate, ADesignBuiltToBeEncryptedIsNotWrittenInTheClear)
{
    // Calls the tool directly because design() has no argument for the options. The device and
    // seed are the defaults of design().
    const ZENTREL_PROGRAM_RUN made =
        tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "3", "--sof-options", "2", "-o", "secure.sof"});
    ASSERT_EQ(made.status, 0) << made.err;
    // An older output that must survive. It would also call for an overwrite question, so the
    // empty list of questions below shows that the refusal comes earlier.
    std::ofstream(m_dir / "out.rbf") << "older";
    choose_type("Raw Binary File (.rbf)");
    name_output("out.rbf");
    add_file(position_of("SOF Data"), (m_dir / "secure.sof").string());
    MSG_CAPTURE capture;
    m_frame->m_generate_button->click();
    EXPECT_TRUE(capture.texts(MSG_KIND_YES_NO).empty());
    const std::string output = (m_dir / "out.rbf").string();
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Failed to generate " + output});
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // The reason names the output first and then the design that asks for encryption, so a user
    // with several inputs can tell which one is meant.
    EXPECT_NE(errors[0].find(output + " - the design " + (m_dir / "secure.sof").string() +
                             " asks for bitstream encryption"),
              std::string::npos)
        << errors[0];
    // Compared before the command line runs, since that run is given the same output name.
    EXPECT_EQ(file_bytes(m_dir / "out.rbf"), std::vector<uint8_t>({'o', 'l', 'd', 'e', 'r'}));
    // The command line must refuse the same design, with a failing status and a hint at its key
    // option that the window's message is not checked for.
    const ZENTREL_PROGRAM_RUN converted = tool("zentrel_cpf", {"-c", "secure.sof", "out.rbf"});
    EXPECT_NE(converted.status, 0);
    EXPECT_NE(converted.err.find("asks for bitstream encryption; give its key with -k"), std::string::npos)
        << converted.err;
}

// A key-programming file that cannot be written, or that would replace the
// output or the design itself, fails the run naming it and leaves the
// design as it was.
TEST_F(CpfqGenerate, AKeyProgrammingFileThatWasNotWrittenFailsTheRun)
{
    const std::string input = design("in.sof");
    const std::vector<uint8_t> design_bytes = file_bytes(input);
    choose_type("Raw Binary File (.rbf)");
    name_output("out.rbf");
    add_file(position_of("SOF Data"), input);
    // Three paths that must fail for different reasons: a folder that does not exist, the design
    // being read, and the output of the same run.
    for (const std::string& kpf : {(m_dir / "no_such_folder" / "in.ekp").string(), input,
                                   (m_dir / "out.rbf").string()})
    {
        SCOPED_TRACE(kpf);
        // The security choice of the file: a whole key and a key-programming file.
        FRAME::TREE_ITEM* file = m_frame->get_tree_item_from_index(m_frame->get_tree_index(position_of("in.sof")));
        // A fresh element for each pass, so no key or path from the pass before is carried over.
        // The flag set further down is what marks the file as to be encrypted.
        file->security_element = m_frame->identify_file(FIO_PATH(input), PGMIO_PS_X1);
        ASSERT_NE(file->security_element, nullptr);
        PGM_CHAIN_ELEMENT& element = *file->security_element;
        // The length is in bits and a hex digit holds four, so a 256-bit key would take 64 digits.
        // Positions start at 1: position 1 gets '1', position 15 gets 'F' and position 16 wraps
        // round to '0'. The loop runs to the last digit because a partly filled key is not a whole
        // one.
        for (unsigned position = 1; position <= element.get_key_length() / 4; ++position)
            element.set_key_char(PGM_AES_KEY_1, position, "0123456789ABCDEF"[position % 16]);
        element.initialize_iv();
        element.key_programming_requested = true;
        element.key_programming_path = kpf;
        file->encryption = true;

        MSG_CAPTURE capture;
        m_frame->m_generate_button->click();
        // The failure names the key-programming file and not out.rbf, and it stands alone: no
        // success message for the output comes with it.
        EXPECT_EQ(shown(capture), std::vector<std::string>{"Failed to generate " + kpf});
        EXPECT_EQ(file_bytes(input), design_bytes);
        // The design is the one path that exists before the run and has to stay. For the other two
        // nothing may be left under the name, which for out.rbf means that the output itself is
        // not left behind either.
        if (kpf != input)
        {
            EXPECT_FALSE(std::filesystem::exists(kpf));
        }
        // Clears the way for the next pass, where a leftover output would raise an overwrite
        // question. Removing a file that is not there is no error.
        std::filesystem::remove(m_dir / "out.rbf");
    }
}

// ------------------------------------------------------------ partial reconfiguration

class CpfqGeneratePr : public CpfqGenerate
{
protected:
    // A mask settings file of ZT1A over the bits [first, last).
    std::string msf(const std::string& name, unsigned first, unsigned last, const std::string& device = "ZT1A")
    {
        PGM_BIT_ARRAY bits;
        // The mask has one entry for each of the 1048576 image bits of ZT1A, all cleared to begin
        // with. Another device would need its own size here.
        bits.init_array(false, 1048576);
        // The end is left out: msf("a.msf", 1000, 2000) sets bits 1000 to 1999, a thousand of
        // them. The ranges 1000 to 2000 and 5000 to 6000 used below do not overlap, so a merge has
        // to keep both.
        for (unsigned i = first; i < last; ++i)
            bits.set_data_in_dword(i, 1, 1);
        const std::string path = (m_dir / name).string();
        // Written through the library's own writer, with the device name inside the file. An
        // EXPECT, because the function returns the path.
        EXPECT_TRUE(PGMIO_PR_INTERFACE::write_mask_file(path, false, {device, bits, {}}));
        return path;
    }
    void choose_pr_type(int type)
    {
        // The type constants are positions in the combo box, so the number is turned into its text
        // for choose_type().
        choose_type(m_frame->m_pft_combo->itemText(type));
        // Gives the output an extension that fits the type. Any type other than the two named here
        // falls to out.pmsf.
        name_output(type == FRAME::MERGE_MSF_PFT ? "out.msf" : type == FRAME::PRRBF_PFT ? "out.rbf" : "out.pmsf");
    }
    void generate() { m_frame->m_generate_button->click(); }
};

TEST_F(CpfqGeneratePr, AMergeTakesTwoOrMorePresentFilesAndEqualsTheCommandLines)
{
    choose_pr_type(FRAME::MERGE_MSF_PFT);
    // Row 0 is the heading that takes the mask files. Both files of this test are added to it.
    add_file(0, msf("a.msf", 1000, 2000));
    MSG_CAPTURE capture;
    generate();
    EXPECT_EQ(shown(capture), std::vector<std::string>{"You must specify two or more data input files"});
    // After the refusal the focus moves to the tree, where the missing file has to be added. The
    // window reports its focus widget even when it is not the active window on the screen.
    EXPECT_EQ(m_frame->window()->focusWidget(), m_frame->m_file_tree);

    add_file(0, msf("b.msf", 5000, 6000));
    // The file is taken away after it was added, so the refusal must come from a check made by
    // Generate and not from one made while adding.
    std::filesystem::rename(m_dir / "b.msf", m_dir / "b.away");
    capture.clear();
    generate();
    // Only the missing file is named, and out.msf must not exist afterwards, not even with the
    // contents of a.msf alone.
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Cannot find file " + (m_dir / "b.msf").string()});
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.msf"));

    std::filesystem::rename(m_dir / "b.away", m_dir / "b.msf");
    capture.clear();
    generate();
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Generated " + (m_dir / "out.msf").string() + " successfully"});
    // The files are given in the order they have in the tree, and the 2 is the number of inputs
    // that come before the output name.
    ASSERT_EQ(tool("zentrel_cpf", {"--merge_msf=2", "a.msf", "b.msf", "cli.msf"}).status, 0);
    EXPECT_EQ(file_bytes(m_dir / "out.msf"), file_bytes(m_dir / "cli.msf"));
}

TEST_F(CpfqGeneratePr, APartialMaskedFileNeedsOneDeviceNameToTheLetter)
{
    const std::string sof = design("in.sof");
    choose_pr_type(FRAME::PMSF_PFT);
    // The mask file becomes a child of row 0 and takes row 1, which moves the heading for the
    // design to row 2. The numbers are right only in this order of adding.
    add_file(0, msf("a.msf", 1000, 2000));
    add_file(2, sof);
    MSG_CAPTURE capture;
    // Set after the files were added, so that this spelling is the one Generate compares. The two
    // names differ in case alone, which is enough for a mismatch.
    m_frame->m_pmsf_msf_device = "zt1a";
    generate();
    EXPECT_EQ(shown(capture),
              std::vector<std::string>{"Found mismatched device name for MSF and SOF files. MSF: zt1a, SOF: ZT1A"});
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.pmsf"));

    // "No" to the question checks nothing, not even the inputs.
    std::ofstream(m_dir / "out.pmsf") << "old";
    capture.clear();
    capture.push_answer(7);
    generate();
    EXPECT_EQ(capture.texts(MSG_KIND_YES_NO).size(), 1u);
    // The device names still differ at this point, yet no message about them comes. The overwrite
    // question therefore stands before the device check.
    EXPECT_TRUE(shown(capture).empty());

    m_frame->m_pmsf_msf_device = "ZT1A";
    capture.clear();
    // The old out.pmsf is still there after the No above, so a yes is needed this time.
    capture.push_answer(6);
    generate();
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Generated " + (m_dir / "out.pmsf").string() + " successfully"});
    ASSERT_EQ(tool("zentrel_cpf", {"-p", "a.msf", "in.sof", "cli.pmsf"}).status, 0);
    EXPECT_EQ(file_bytes(m_dir / "out.pmsf"), file_bytes(m_dir / "cli.pmsf"));
}

TEST_F(CpfqGeneratePr, APrRawBinaryFileEqualsTheCommandLinesAndAnEmptyTreeRunsNoCheck)
{
    choose_pr_type(FRAME::PRRBF_PFT);
    MSG_CAPTURE capture;
    generate();
    // With an empty tree this message is the only one.
    EXPECT_EQ(shown(capture), std::vector<std::string>{"No input file specified"});
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty()) << "the library's check did not run";

    // The input is built in two steps: a design and a mask file, which the command line joins into
    // in.pmsf. The returned paths are not needed, because the tool finds both by name in the
    // working folder.
    design("in.sof");
    msf("a.msf", 1000, 2000);
    ASSERT_EQ(tool("zentrel_cpf", {"-p", "a.msf", "in.sof", "in.pmsf"}).status, 0);
    add_file(0, (m_dir / "in.pmsf").string());
    capture.clear();
    generate();
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Generated " + (m_dir / "out.rbf").string() + " successfully"});
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.pmsf", "cli.rbf"}).status, 0);
    EXPECT_EQ(file_bytes(m_dir / "out.rbf"), file_bytes(m_dir / "cli.rbf"));
}

// ------------------------------------------------------------ setup files

TEST_F(CpfqGenerate, ASavedSetupRunByTheCommandLineWritesWhatGenerateWrites)
{
    // A null loader means that the type takes none, and the step that adds one is left out.
    const struct
    {
        const char* type;
        const char* output;
        const char* device;
        const char* loader;  // of a .jic
    } cases[] = {{"Raw Binary File (.rbf)", "out.rbf", "ZT1A", nullptr},
                 {"JTAG Indirect Configuration File (.jic)", "out.jic", "ZC10A", "ZC10A"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The design is named after its device, so the two passes use different files: ZT1A.sof,
        // then ZC10A.sof. The setup file is named the same way.
        const std::string input = design(std::string(c.device) + ".sof", c.device);
        m_frame->m_sfl_device_name = "ZS128";
        choose_type(c.type);
        name_output(c.output);
        if (c.loader)
            m_frame->add_child_row(m_frame->get_tree_index(position_of("Flash Loader")),
                                   new FRAME::TREE_ITEM(FRAME::FLASH_DEVICE_TT, FIO_PATH(c.loader), c.loader, 1,
                                                        FRAME::HEX_ADDR_NONE),
                                   c.loader, "");
        add_file(position_of("SOF Data"), input);
        MSG_CAPTURE capture;
        const std::string name = std::string(c.device) + ".cof";
        const std::string setup = (m_dir / name).string();
        // The function is handed the dialog and checks its title, mode and filter at the moment it
        // is shown; afterwards it could no longer be looked at.
        cpfq_test_choose_file(setup, [](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Save");
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->nameFilters(), QStringList{"COF Files (*.cof)"});
        });
        m_frame->m_config_save_button->click();
        EXPECT_EQ(shown(capture), std::vector<std::string>{"Saved Conversion Setup File " + setup});
        // The window remembers the file it saved to as its current setup.
        EXPECT_EQ(m_frame->m_setup_file.fullpath(), setup);

        m_frame->m_generate_button->click();
        // Moves the window's output aside, because the setup makes the command line write to the
        // same name. If Generate wrote nothing the rename throws and the test fails here. On the
        // second pass it replaces the window.out of the first.
        std::filesystem::rename(m_dir / c.output, m_dir / "window.out");
        // Only the setup is passed: the type, the inputs and the output name must all come out of
        // it.
        const ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", name});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const std::vector<uint8_t> written = file_bytes(m_dir / c.output);
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(written, file_bytes(m_dir / "window.out"));
    }
}

// What a user sees of the window: the output, the boxes and the tree.
struct WINDOW_VIEW
{
    // The type and the difference file are kept as combo box positions, the device and the mode as
    // the text shown.
    int type;
    QString device;
    QString mode;
    int difference;
    bool memory_map;
    std::string output;
    QStringList tree;
    QString boot_page;
    // Compares all fields, so a new one is covered at once. It must also be filled in view(),
    // which lists the values by position, and printed in PrintTo().
    bool operator==(const WINDOW_VIEW&) const = default;
};
// The test framework finds this by the type of its argument, which is why it stands in the same
// namespace as WINDOW_VIEW. Without it a failed comparison would print raw bytes.
void PrintTo(const WINDOW_VIEW& view, std::ostream* out)
{
    *out << "type " << view.type << ", device " << view.device.toStdString() << ", mode " << view.mode.toStdString()
         << ", difference " << view.difference << ", map " << view.memory_map << ", output " << view.output
         << ", boot page " << view.boot_page.toStdString() << ", tree ";
    PrintTo(view.tree, out);
}

// Declared ahead because the two types need each other: a case holds a function that takes the
// fixture, and the fixture takes the case as its parameter.
class CpfqSetupRoundTrip;
struct ROUND_TRIP_CASE
{
    const char* name;
    // Brings the window into the state to be saved. It runs with the precheck already taken to
    // pass and a message capture in place.
    std::function<void(CpfqSetupRoundTrip&)> fill;
};

// The helpers are public, and those of the base class are made public by using-declarations,
// because the fill functions are lambdas outside the class.
class CpfqSetupRoundTrip : public CpfqGenerate, public testing::WithParamInterface<ROUND_TRIP_CASE>
{
public:
    WINDOW_VIEW view() const
    {
        // A bit chain opened from a setup is named "Bit  <n>", one added by
        // the window "Bit <n>".
        QStringList tree = cpfq_test_tree(m_frame);
        tree.replaceInStrings("Bit  ", "Bit ");
        // The order must follow the fields of WINDOW_VIEW. The output is read from the window's
        // own path and not from the edit box, which the round trip compares separately.
        return {m_frame->m_pft_combo->currentIndex(), m_frame->m_device_combo->currentText(),
                m_frame->m_mode_combo->currentText(), m_frame->m_ru_lu_combo->currentIndex(),
                m_frame->m_memory_map_check->isChecked(), m_frame->m_output_file.fullpath(), tree,
                m_frame->m_boot_page_name};
    }
    void save(const std::string& name)
    {
        cpfq_test_choose_file((m_dir / name).string());
        m_frame->m_config_save_button->click();
    }
    void open(const std::string& name)
    {
        // Checks that the dialog asks for one file that exists, unlike the save dialog, which also
        // takes a new name.
        cpfq_test_choose_file((m_dir / name).string(), [](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Open");
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog->nameFilters(), QStringList{"COF Files (*.cof)"});
        });
        m_frame->m_config_open_button->click();
    }
    void add_sof(const QString& row, const std::string& file) { add_file(position_of(row), file); }
    // The loader device as the programmer window's device dialog adds it.
    void add_loader(const std::string& device)
    {
        // The row is put under "Flash Loader" directly, without the dialog. That heading must be
        // in the tree already, so a .jic type has to be chosen first.
        m_frame->add_child_row(m_frame->get_tree_index(position_of("Flash Loader")),
                               new FRAME::TREE_ITEM(FRAME::FLASH_DEVICE_TT, FIO_PATH(device), device, 1,
                                                    FRAME::HEX_ADDR_NONE),
                               device, "");
    }
    using CpfqGenerate::add_file;
    using CpfqGenerate::choose_type;
    using CpfqGenerate::design;
    using CpfqGenerate::name_output;
    CPFQ_FRAME_WND* frame() const { return m_frame; }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
};

// Save, then open into a window showing something else: every box and the
// whole tree come back, and saving again writes the same bytes.
TEST_P(CpfqSetupRoundTrip, OpeningASavedSetupRestoresTheWindow)
{
    // Saving checks the setup as Generate does; the library's own check is
    // taken to pass, so that setups this version does not convert are saved.
    fileconvert_gui_test_set_library_precheck_code(0);
    MSG_CAPTURE capture;
    GetParam().fill(*this);
    // An ASSERT that fails inside a fill function only leaves that function. This line stops the
    // test as well, so a half-filled window is not saved.
    ASSERT_FALSE(HasFatalFailure());
    // Taken before saving, so a change that saving itself made to the window would show up as a
    // difference later.
    const WINDOW_VIEW saved = view();
    save("first.cof");
    ASSERT_EQ(shown(capture), std::vector<std::string>{"Saved Conversion Setup File " + path("first.cof")})
        << testing::PrintToString(capture.texts(MSG_KIND_ERROR))
        << testing::PrintToString(capture.texts(MSG_KIND_INTERNAL_ERROR));

    choose_type("Tabular Text File (.ttf)");
    name_output("other.ttf");
    // Proves that the window really shows something else now. Otherwise the comparison after
    // opening would pass even if opening did nothing.
    ASSERT_NE(view(), saved);
    open("first.cof");
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, QString("open_") + GetParam().name).isEmpty());
    EXPECT_EQ(view(), saved);
    EXPECT_EQ(m_frame->m_setup_file.fullpath(), path("first.cof"));
    // The edit box must follow the restored path; the view alone does not cover it.
    EXPECT_EQ(m_frame->m_filename_edit->text().toStdString(), saved.output);
    save("second.cof");
    // Equal bytes also catch what the view does not show, such as settings that no box displays.
    EXPECT_EQ(file_bytes(m_dir / "second.cof"), file_bytes(m_dir / "first.cof"));
    // Internal errors are gathered over the whole test, from filling the window to the second
    // save.
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{});
    fileconvert_gui_test_set_library_precheck_code(-1);
}

INSTANTIATE_TEST_SUITE_P(
    Setups, CpfqSetupRoundTrip,
    testing::Values(
        ROUND_TRIP_CASE{"RawBinary",
                        [](CpfqSetupRoundTrip& t) {
                            const std::string input = t.design("in.sof");
                            t.choose_type("Raw Binary File (.rbf)");
                            t.name_output("out.rbf");
                            t.add_sof("SOF Data", input);
                        }},
        ROUND_TRIP_CASE{"JtagIndirectConfiguration",
                        [](CpfqSetupRoundTrip& t) {
                            const std::string input = t.design("in.sof", "ZC10A");
                            t.frame()->m_sfl_device_name = "ZS128";
                            t.choose_type("JTAG Indirect Configuration File (.jic)");
                            t.name_output("out.jic");
                            t.add_loader("ZC10A");
                            t.add_sof("SOF Data", input);
                        }},
        ROUND_TRIP_CASE{"MultiBitPassiveSerial",
                        [](CpfqSetupRoundTrip& t) {
                            // Another seed gives the second design other contents, so two files
                            // that changed places could be told apart by more than their names.
                            const std::string a = t.design("a.sof"), b = t.design("b.sof", "ZT1A", "4");
                            t.choose_type("Programmer Object File (.pof)");
                            t.name_output("out.pof");
                            // The mode is chosen before the files are added, because the rows "Bit
                            // 0" and "Bit 2" come with it.
                            cpfq_test_choose(t.frame()->m_mode_combo, "4-bit Passive Serial");
                            t.add_sof("Bit 0", a);
                            // Bit 1 is passed over on purpose of the case: the second design must
                            // come back under Bit 2 and not move up into the gap.
                            t.add_sof("Bit 2", b);
                        }},
        ROUND_TRIP_CASE{"ActiveParallelLanes",
                        [](CpfqSetupRoundTrip& t) {
                            const std::string a = t.design("a.sof"), b = t.design("b.sof", "ZT1A", "4");
                            t.choose_type("Programmer Object File (.pof)");
                            t.name_output("out.pof");
                            cpfq_test_choose(t.frame()->m_mode_combo, "Active Parallel");
                            // Three designs with three seeds go into three different rows, so each
                            // must be restored to the row it was added to.
                            t.add_sof("Configuration Master", t.design("m.sof", "ZT1A", "5"));
                            t.add_sof("High Byte (D[15...8])", a);
                            t.add_sof("Low Byte (D[7...0])", b);
                        }},
        ROUND_TRIP_CASE{"RemoteUpdateWithADifferenceFile",
                        [](CpfqSetupRoundTrip& t) {
                            t.choose_type("Programmer Object File for Remote Update (.pof)");
                            t.name_output("out.pof");
                            const PGMIO_RU_INFO update{0xFC, 0, PGMIO_AS};
                            // The update file has to exist before the next line can add it, and it
                            // carries the remote update data given above.
                            cpfq_test_write_pof(t.path("update.pof"), "ZS128", &update);
                            t.add_sof("POF Data", t.path("update.pof"));
                            t.add_sof("SOF Data", t.design("in.sof", "ZC10A"));
                            // The update POF names the output after itself.
                            t.name_output("out.pof");
                            // Chosen by its text; the view keeps its position as the difference
                            // value, so the round trip covers this choice.
                            t.frame()->m_ru_lu_combo->setCurrentText("Jam STAPL Byte Code 2.0 (.jbc)");
                        }},
        ROUND_TRIP_CASE{"LocalUpdateOfASerialDeviceOfTheIndex",
                        [](CpfqSetupRoundTrip& t) {
                            t.choose_type("Programmer Object File for Local Update (.pof)");
                            // Differs from the remote update case in its second value, 0x40000
                            // where that one has 0.
                            const PGMIO_RU_INFO update{0xFC, 0x40000, PGMIO_AS};
                            cpfq_test_write_pof(t.path("factory.pof"), "ZSD32", &update);
                            t.add_sof("POF Data", t.path("factory.pof"));
                            t.add_sof("SOF Data", t.design("in.sof", "ZC10A"));
                            // Named last, after the update POF was added, since adding it replaces
                            // the output name.
                            t.name_output("out.pof");
                        }},
        ROUND_TRIP_CASE{"ActiveSerialWithABootPage",
                        [](CpfqSetupRoundTrip& t) {
                            // A family with two boot pages.
                            PGM_DEVICE_INDEX::add_test_records({cpfq_test_fpga_row("ZTSAR", 3101, DEV_FAMILY_SARNET)});
                            const CPFQ_TEST_SOF boot("ZTSAR", 0, PGMIO_AS);
                            // Both files are written from the same description, so the two pages
                            // differ only in the name of their file.
                            cpfq_test_write_sof(t.path("a.sof"), boot);
                            cpfq_test_write_sof(t.path("b.sof"), boot);
                            t.choose_type("Programmer Object File (.pof)");
                            t.name_output("out.pof");
                            cpfq_test_choose(t.frame()->m_mode_combo, "Active Serial");
                            t.add_sof("SOF Data", t.path("a.sof"));
                            // Adds a second "SOF Data" row for the second page.
                            t.frame()->on_click_add_sof_data();
                            // The new row is the last one of the tree. position_of() cannot be
                            // used for it, because it would find the first "SOF Data" row again.
                            t.add_file(int(cpfq_test_tree(t.frame()).size()) - 1, t.path("b.sof"));
                            // Both pages must exist before one is picked by name below.
                            ASSERT_EQ(t.frame()->m_boot_pages, QStringList({"Page_0", "Page_1"}));
                            // Not the default, the last page.
                            t.frame()->m_boot_page_name = "Page_0";
                        }},
        ROUND_TRIP_CASE{"ProgrammerObjectFileWithOptionsAndNand",
                        [](CpfqSetupRoundTrip& t) {
                            // The reserved block rows and the device name of this case are part of
                            // the view, so both have to survive the round trip.
                            const std::string a = t.design("a.sof");
                            t.choose_type("Programmer Object File (.pof)");
                            t.name_output("out.pof");
                            cpfq_test_choose(t.frame()->m_device_combo, "NAND_512Mb");
                            t.frame()->on_selchange_device();
                            t.add_sof("SOF Data", a);
                        }}),
    [](const testing::TestParamInfo<ROUND_TRIP_CASE>& info) { return std::string(info.param.name); });

// Setups written by hand: what opening them shows, and what it leaves.
struct OPEN_CASE
{
    const char* name;
    // These lines are written after the shared base lines, in the order given here.
    std::vector<std::string> lines;  // after the header; "<in>" is a design of ZT1A
    std::vector<std::string> shown;  // "<cof>" stands for the file's path
    // True also for a setup that opens with a message, as the older format does.
    bool opened;
};

class CpfqSetupOpen : public CpfqSetupRoundTrip
{
};

TEST_F(CpfqSetupOpen, RefusalsComeInOrderAndLeaveTheWindowAsItWas)
{
    const std::string in = design("in.sof");
    // One HEX record with the four bytes 01 02 03 04 at address 0, then the end record. The byte
    // count, address, type and data add up to 0x0E, which makes the checksum 0xF2. A changed byte
    // needs a new checksum.
    std::ofstream(m_dir / "data.hex") << ":0400000001020304F2\n:00000001FF\n";
    const std::vector<std::string> base = {"output_file out.rbf", "outputs rbf", "configuration_scheme 0",
                                           "pages 1", "sof 0 0 in.sof"};
    // The three lines differ only in their first number, which picks the block the data goes to.
    const std::string top = "raw_file 3 1 0 1 1 0 data.hex", main = "raw_file 1 1 0 1 1 0 data.hex",
                      bottom = "raw_file 2 1 0 1 1 0 data.hex";
    // Each of the first rows also holds the faults of the rows after it, and one message is
    // expected. With top, main, main, bottom, bottom and level 0 together only the top boot
    // message may come, which fixes the order of the checks.
    const OPEN_CASE cases[] = {
        {"top boot before everything", {top, main, main, bottom, bottom, "format_level 0"},
         {"Top Boot Data is not supported in current version of the Zentrel software"}, false},
        {"two main blocks before two bottom boots", {main, main, bottom, bottom, "format_level 0"},
         {"Cannot add multiple HEX files to Main Block Data item"}, false},
        {"two bottom boots before version 0", {bottom, bottom, "format_level 0"},
         {"Cannot add multiple HEX files to Bottom Boot Data item"}, false},
        {"version 0", {"format_level 0"}, {"Unrecognized file format"}, false},
        {"a scheme without a mode", {"configuration_scheme 23"}, {"Unrecognized file format"}, false},
        // A second line would replace the first without a word: the reader refuses it.
        {"a scheme given twice",
         {"configuration_scheme 0", "configuration_scheme 23"},
         {"Unable to load all the programming files specified in <cof>. See the System tab of the Messages window "
          "for more details."},
         false},
        {"a missing design",
         {"sof 0 0 missing.sof"},
         {"Unable to load all the programming files specified in <cof>. See the System tab of the Messages window "
          "for more details."},
         false},
        {"an older format, shown", {"format_level 9"}, {"Conversion Setup File <cof> is in an older Conversion Setup File format"},
         true},
    };
    for (const OPEN_CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        choose_type("Tabular Text File (.ttf)");
        name_output("before.ttf");
        // Option 7 and the value "before" are marks that the setup does not contain; it brings
        // option 2 and "after". What is found at the end tells whether opening changed the
        // options, which the view does not show.
        m_frame->m_file_options.m_numbered_options = {PGMIO_OPTION(PGMIO_PCF_OPTIONS_ENUM(7), true, 3)};
        m_frame->m_cpf_advanced_options.set("auto_usercode", "before");
        const WINDOW_VIEW before = view();
        std::ofstream file(m_dir / "setup.cof");
        file << "ZENTREL_COF 1\n";
        // A row's own scheme takes the place of the base's.
        const bool own_scheme = std::any_of(c.lines.begin(), c.lines.end(), [](const std::string& line) {
            // A search from the back limited to position 0 finds the word only at the start of the
            // line.
            return line.rfind("configuration_scheme", 0) == 0;
        });
        for (const std::string& line : base)
            if (!own_scheme || line.rfind("configuration_scheme", 0) != 0)
                file << line << "\n";
        for (const std::string& line : c.lines)
            file << line << "\n";
        // Present in all cases, so a refusal must also leave these two settings unread or undone.
        file << "option 2 1\nadvanced auto_usercode=after\n";
        // Closed by hand because the stream lives to the end of the pass, and the lines still in
        // its buffer would be missing when the window reads the file.
        file.close();
        MSG_CAPTURE capture;
        open("setup.cof");
        std::vector<std::string> expected;
        for (std::string text : c.shown)
        {
            // Replaces the five characters of "<cof>" by the full path. Texts without the mark are
            // expected as they stand.
            if (const size_t at = text.find("<cof>"); at != std::string::npos)
                text.replace(at, 5, path("setup.cof"));
            expected.push_back(text);
        }
        EXPECT_EQ(shown(capture), expected);
        EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
        if (c.opened)
        {
            // The setup names a bare out.rbf, and the window shows it as a full path in the
            // working folder.
            EXPECT_EQ(view().output, path("out.rbf"));
            // A size of one shows that the options were replaced, not added to the ones set
            // before.
            ASSERT_EQ(m_frame->m_file_options.m_numbered_options.size(), 1u);
            EXPECT_EQ(m_frame->m_file_options.m_numbered_options[0].get_option(), PGMIO_PCF_OPTIONS_ENUM(2));
            EXPECT_EQ(m_frame->m_cpf_advanced_options.get_values(),
                      (std::vector<std::pair<std::string, std::string>>{{"auto_usercode", "after"}}));
            continue;
        }
        // The whole view must be the earlier one, including the output name, although the setup
        // has valid lines for all of it.
        EXPECT_EQ(view(), before);
        ASSERT_EQ(m_frame->m_file_options.m_numbered_options.size(), 1u);
        EXPECT_EQ(m_frame->m_file_options.m_numbered_options[0].get_option(), PGMIO_PCF_OPTIONS_ENUM(7));
        EXPECT_EQ(m_frame->m_cpf_advanced_options.get_values(),
                  (std::vector<std::pair<std::string, std::string>>{{"auto_usercode", "before"}}));
    }
}

// Active serial HEX data of an older setup is big endian; from version 10
// on the file's own order stands.
TEST_F(CpfqSetupOpen, OlderActiveSerialHexFilesTurnBigEndian)
{
    const std::string in = design("in.sof", "ZC10A");
    std::ofstream(m_dir / "data.hex") << ":0400000001020304F2\n:00000001FF\n";
    // The two levels on either side of the limit: 9 still counts as older, 10 does not.
    for (const unsigned level : {9u, 10u})
    {
        SCOPED_TRACE(level);
        std::ofstream(m_dir / "setup.cof")
            << "ZENTREL_COF 1\nformat_level " << level
            << "\noutput_file out.jic\noutputs jic\nconfiguration_scheme 7\ndevice ZS128\nhelper_device ZC10A\n"
            << "pages 1\npage 0 0 0 4294967295 0 0 0 1\nraw_file 0 1 0 1 1 0 data.hex\nsof 0 0 in.sof\n";
        MSG_CAPTURE capture;
        open("setup.cof");
        // Level 9 gives one message, about the older format, and level 10 gives none.
        EXPECT_EQ(shown(capture).size(), level == 9 ? 1u : 0u) << "the older format is named";
        const int row = position_of("data.hex");
        ASSERT_GE(row, 0) << testing::PrintToString(cpfq_test_tree(m_frame));
        // The flag must be false at level 9 and true at level 10, although the raw_file line is
        // the same in both.
        EXPECT_EQ(m_frame->get_tree_item_from_index(m_frame->get_tree_index(row))->hex_little_endian, level == 10);
    }
}

// A setup whose HEX data file is a pipe opens without waiting on it, names
// it, and Generate fails instead of waiting.
TEST_F(CpfqSetupOpen, AHexDataFileThatIsAPipeIsNotWaitedOn)
{
    const std::string in = design("in.sof", "ZC10A");
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so code that opened it plainly would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((m_dir / "data.hex").c_str(), 0600), 0);
    std::ofstream(m_dir / "setup.cof")
        << "ZENTREL_COF 1\nformat_level 10\noutput_file out.jic\noutputs jic\nconfiguration_scheme 7\ndevice ZS128\n"
        << "helper_device ZC10A\npages 1\npage 0 0 0 4294967295 0 0 0 1\nraw_file 0 1 1 1 1 0 data.hex\nsof 0 0 in.sof\n";
    MSG_CAPTURE capture;
    open("setup.cof");
    // The pipe does exist, but it is reported like a missing file.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"File name \"" + path("data.hex") + "\" does not exist"});
    // The row stays in the tree, so the user can see which entry to replace.
    ASSERT_GE(position_of("data.hex"), 0) << testing::PrintToString(cpfq_test_tree(m_frame));
    capture.clear();
    m_frame->m_generate_button->click();
    EXPECT_EQ(shown(capture), std::vector<std::string>{"Failed to generate " + path("out.jic")});
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.jic"));
}

TEST_F(CpfqSetupOpen, ACfiNameOfANandSetupBecomesTheNandDevice)
{
    const std::string in = design("in.sof");
    // A null name means that the device must not become a NAND one. The second case lacks the nand
    // flag, and the third has a name without the "Mb" ending.
    const struct
    {
        const char* device;
        bool nand;
        const char* shown;
    } cases[] = {{"CFI_512Mb", true, "NAND_512Mb"}, {"CFI_512Mb", false, nullptr}, {"CFI_512", true, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + (c.nand ? " NAND" : ""));
        // Leaves the .pof type between passes, so that the type checked after opening comes from
        // the setup and not from the pass before.
        choose_type("Tabular Text File (.ttf)");
        // The flag is a bool and is written as 1 or 0, the form the nand line takes here.
        std::ofstream(m_dir / "setup.cof")
            << "ZENTREL_COF 1\noutput_file out.pof\noutputs pof\nconfiguration_scheme 0\ndevice " << c.device
            << "\nnand " << c.nand << " 0 65667072 1441792 67108864\npages 1\nsof 0 0 in.sof\n";
        MSG_CAPTURE capture;
        open("setup.cof");
        // The setup opens as a .pof in all three cases, also where the device name is not turned
        // into a NAND one.
        EXPECT_EQ(m_frame->m_pft_combo->currentIndex(), FRAME::POF_PFT);
        if (c.shown)
        {
            EXPECT_EQ(m_frame->m_device_combo->currentText(), c.shown);
            EXPECT_TRUE(m_frame->m_is_nand);
            EXPECT_GE(position_of("NAND Flash Reserved Block"), 0) << testing::PrintToString(cpfq_test_tree(m_frame));
        }
        else
            EXPECT_NE(m_frame->m_device_combo->currentText().left(4), "NAND");
        EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
    }
}

// An encrypted design saved with its key file and key name opens with the
// key read from the key file again; a key the file no longer holds whole is
// left empty, and no key digit reaches the setup file.
TEST_F(CpfqSetupOpen, AnEncryptedDesignOpensWithItsKeyFromTheKeyFile)
{
    fileconvert_gui_test_set_library_precheck_code(0);
    // A window whose devices take one key.
    m_frame->m_aes_support_level = 1;
    const std::string input = design("in.sof");
    choose_type("Raw Binary File (.rbf)");
    name_output("out.rbf");
    add_file(position_of("SOF Data"), input);
    FRAME::TREE_ITEM* file = m_frame->get_tree_item_from_index(m_frame->get_tree_index(position_of("in.sof")));
    file->security_element = m_frame->identify_file(FIO_PATH(input), PGMIO_PS_X1);
    ASSERT_NE(file->security_element, nullptr);
    const unsigned digits = file->security_element->get_key_length() / 4;
    // An empty key would make the search further down succeed at once, and the digits - 1 of the
    // bad key would wrap round.
    ASSERT_GT(digits, 0u);
    const std::string key(digits, 'c');
    // The key file does not exist yet: it is written in the loop below. The first save therefore
    // works from its path and the key name alone.
    file->security_element->set_key_file_path(0, path("keys.txt"));
    file->security_element->set_key_name(0, "Lab");
    file->encryption = true;
    {
        MSG_CAPTURE capture;
        save("first.cof");
        EXPECT_EQ(shown(capture), std::vector<std::string>{"Saved Conversion Setup File " + path("first.cof")});
    }
    const std::vector<uint8_t> saved = file_bytes(m_dir / "first.cof");
    // The search returns the end when the run of digits is nowhere in the file. The key is one
    // repeated letter, long enough not to turn up by chance.
    EXPECT_EQ(std::search(saved.begin(), saved.end(), key.begin(), key.end()), saved.end());

    // The bad key has the right length but ends in "g", which is not a hex digit. It must load as
    // an empty key, not as the digits before the bad one.
    const struct
    {
        const char* name;
        std::string value;
        std::vector<std::string> shown;
        std::string loaded;
    } cases[] = {{"a whole key", key, {}, key},
                 {"a key with a bad digit", std::string(digits - 1, 'c') + "g",
                  {"Failed to setup encryption keys. See the System tab of the Messages window for more details."}, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file says "lab" where the setup says "Lab", so the whole key loads only if names are
        // matched without regard to case. The first line is a comment that must be passed over.
        std::ofstream(m_dir / "keys.txt") << "# keys\nlab " << c.value << "\n";
        choose_type("Tabular Text File (.ttf)");
        MSG_CAPTURE capture;
        open("first.cof");
        EXPECT_EQ(shown(capture), c.shown) << testing::PrintToString(capture.texts(MSG_KIND_ERROR));
        FRAME::TREE_ITEM* opened = m_frame->get_tree_item_from_index(m_frame->get_tree_index(position_of("in.sof")));
        ASSERT_NE(opened->security_element, nullptr);
        // Encryption stays on even when the key failed to load. The design is then still marked as
        // one that needs a key and does not turn into a plain one.
        EXPECT_TRUE(opened->encryption);
        EXPECT_EQ(opened->security_element->get_key(PGM_AES_KEY_1), c.loaded);
        // The one value in the key file serves for both the key and its IV, so both are filled or
        // both are empty.
        EXPECT_EQ(opened->security_element->get_key(PGM_AES_KEY_1_IV), c.loaded);
        // Saved again, a key that failed to load is still named with its
        // key file, and still without a digit.
        capture.clear();
        // Removes the file of the pass before, so that it cannot stand in for one that was not
        // saved this time.
        std::filesystem::remove(m_dir / "second.cof");
        save("second.cof");
        EXPECT_EQ(shown(capture), std::vector<std::string>{"Saved Conversion Setup File " + path("second.cof")});
        // Equal to the very first save in both cases, which also means free of key digits, as that
        // file was searched above.
        EXPECT_EQ(file_bytes(m_dir / "second.cof"), saved);
    }
    fileconvert_gui_test_set_library_precheck_code(-1);
}

// The frequency divisor of an opened setup is saved again as it was read:
// one rounded to a tenth would change the conversion, and one rounded to
// zero makes a file the reader refuses.
TEST_F(CpfqSetupOpen, AnOpenedDivisorIsSavedAsItWasRead)
{
    const std::string in = design("in.sof");
    // Rounded to a tenth, 0.04 would become 0.0 and 1.25 would lose its last digit. The 2 checks
    // the other side: it must not come back as "2.0".
    for (const char* divisor : {"0.04", "1.25", "2"})
    {
        SCOPED_TRACE(divisor);
        std::ofstream(m_dir / "setup.cof") << "ZENTREL_COF 1\nformat_level 10\noutput_file out.rbf\noutputs rbf\n"
                                              << "configuration_scheme 0\nclock " << divisor
                                              << " 10 MHz\npages 1\nsof 0 0 in.sof\n";
        MSG_CAPTURE capture;
        open("setup.cof");
        // A file left from the pass before would otherwise be read below as if it were new.
        std::filesystem::remove(m_dir / "again.cof");
        save("again.cof");
        std::ifstream saved(m_dir / "again.cof");
        std::string line, clock;
        // Picks out the clock line of the saved setup. If there is none the string stays empty and
        // the comparison below fails.
        while (std::getline(saved, line))
            if (line.rfind("clock ", 0) == 0)
                clock = line;
        EXPECT_EQ(clock, "clock " + std::string(divisor) + " 10 MHz");
        capture.clear();
        // The saved file goes through the reader once more, which must take it without a message.
        open("again.cof");
        EXPECT_EQ(shown(capture), std::vector<std::string>{});
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{});
    }
}

TEST_F(CpfqGenerate, SavingWithoutAnOutputNameAsksNothing)
{
    // Empties the path in the window directly, since the edit box has no part in the check.
    m_frame->m_output_file = FIO_PATH("");
    MSG_CAPTURE capture;
    // No file is prepared for a dialog here: the click must be turned down before the save dialog
    // would open.
    m_frame->m_config_save_button->click();
    EXPECT_EQ(shown(capture), std::vector<std::string>{"No file name specified for Conversion Setup File"});
    // The focus goes to the box that has to be filled in.
    EXPECT_EQ(m_frame->window()->focusWidget(), m_frame->m_filename_edit);
}

}  // namespace
