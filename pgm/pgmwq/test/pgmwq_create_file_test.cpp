// "Create JAM, JBC, SVF or ISC File..." on the real window, its dialog
// answered through the GUI test mode: the chain's refusals before the
// dialog, the types and TCK frequency the dialog is offered, the helper
// image of a loader device attached for the run only, failed writes, and
// the written files played by programs nobody here wrote (OpenOCD through
// simbitbang for the SVF file) and by zentrel_pgm (the .jbc) into fresh
// sample boards, whose FPGA simboard then shows configured.
#include "pgmwq_device_tree_fixture.h"

#include "jtaglink.h"
#include "pgmwq.h"
#include "pgmwq_create_file_dlg.h"
#include "simbitbang_openocd.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace pgmwq_tree_test;

const QString k_command = QStringLiteral("Create JAM, JBC, SVF or ISC File...");
const char* const k_done = "Finished creating JEDEC STAPL Format File(s), Jam STAPL Byte Code 2.0 File(s), Serial "
                           "Vector Format File(s), or In System Configuration File(s)";

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the dialog was offered, read while it was open.
struct OFFER
{
    bool shown = false;
    std::vector<std::string> types;
    std::string tck;
    std::string file_name;
};

// How the test fills the dialog; an empty name cancels it.
struct ANSWER
{
    std::string name;
    PGMWQ_CREATE_FILE_DLG::CONVERT_TYPE type = PGMWQ_CREATE_FILE_DLG::CONVERT_JAM;
    bool verify = false;
    bool blank_check = false;
    std::string tck;
    int voltage = 3;
};

// OK with the name and type, the other settings as the dialog starts.
ANSWER save_as(const std::string& name, PGMWQ_CREATE_FILE_DLG::CONVERT_TYPE type = PGMWQ_CREATE_FILE_DLG::CONVERT_JAM)
{
    ANSWER answer;
    answer.name = name;
    answer.type = type;
    return answer;
}

class PgmwqCreateFile : public PgmwqDeviceTree
{
protected:
    void SetUp() override
    {
        PgmwqDeviceTree::SetUp();
        set_mode(PGM_JTAG);
        // The sample board's other two devices, which the index lacks.
        ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZC2B", PGM_JTAG_INFO(6, 0x1A2B3EFD, 0xFFFFFFFF, 0, 0, 0)));
        ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZS3C", PGM_JTAG_INFO(8, 0x0C0D4EFD, 0xFFFFFFFF, 0, 0, 0)));
    }
    void TearDown() override
    {
        PgmwqDeviceTree::TearDown();
        PGM_DEVICE_INDEX::clear_user_devices();
    }
    std::string path(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }
    void set_chain(std::vector<PGM_CHAIN_ELEMENT*> elements)
    {
        clear_chain();
        add(elements);
        pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
        m_tree->update(QModelIndex());
        m_frame->update_action();
    }
    // The sample board's chain: its FPGA first, with the element given.
    void set_sample_chain(PGM_CHAIN_ELEMENT* fpga)
    {
        set_chain({fpga, element("ZC2B"), element("ZS3C")});
        if (m_pending_masks.first == 0)
            return;
        PGM_CHAIN_ELEMENT* first = m_model->get_element(row(0));
        first->set_operation_mask(m_pending_masks.first);
        first->set_child_operation_mask(m_pending_masks.second, 0);
        m_pending_masks = {};
    }
    // ZT1A with a design pgmfile makes and Program ticked.
    PGM_CHAIN_ELEMENT* ticked_design()
    {
        PGM_CHAIN_ELEMENT* fpga = file_element("ZT1A", "design.sof");
        fpga->set_operation_mask(PGM_OP_PROGRAM);
        return fpga;
    }
    // ZT1A without file, Program ticked, with a serial flash whose row
    // carries a .jic and the flash's mask. Its ticks are set after the rows
    // are made, as the window holds them when the command starts.
    PGM_CHAIN_ELEMENT* loader_device(unsigned flash_mask)
    {
        if (m_jic.empty())
            m_jic = make_file("ZT1A", "flash.jic", "--flash ZS16 --seed 5 --size 4096");
        PGM_CHAIN_ELEMENT* fpga = element("ZT1A");
        EXPECT_TRUE(fpga->setup_child_device("ZS16", 0, true));
        fpga->has_sfl_child = true;
        fpga->set_child_filename(0, m_jic);
        EXPECT_TRUE(fpga->has_sfl_jic_child());
        m_pending_masks = {PGM_OP_PROGRAM, flash_mask};
        return fpga;
    }
    QAction* command() const
    {
        for (QAction* candidate : m_frame->findChildren<QAction*>())
            if (candidate->text() == k_command)
                return candidate;
        ADD_FAILURE() << "no create-file action";
        return nullptr;
    }
    // Runs the slot (through the enabled action unless direct) with the
    // dialog filled as answered; what it was offered.
    OFFER create(const ANSWER& answer, bool direct = false)
    {
        OFFER offer;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([&offer, answer](QWidget* modal) {
            auto* dialog = qobject_cast<PGMWQ_CREATE_FILE_DLG*>(modal);
            ASSERT_NE(dialog, nullptr);
            offer.shown = true;
            for (int i = 0; i < dialog->m_type_box->count(); ++i)
                offer.types.push_back(dialog->m_type_box->itemText(i).toStdString());
            offer.tck = dialog->m_tck_frequency_edit->text().toStdString();
            offer.file_name = dialog->m_file_name_edit->text().toStdString();
            if (answer.name.empty())
            {
                dialog->m_cancel_button->click();
                return;
            }
            dialog->m_type_box->setCurrentIndex(dialog->m_type_box->findText(PGMWQ_CREATE_FILE_TYPE[answer.type]));
            dialog->m_file_name_edit->setText(QString::fromStdString(answer.name));
            if (answer.verify)
                dialog->m_verify_button->click();
            if (answer.blank_check)
                dialog->m_blank_check_box->click();
            if (!answer.tck.empty())
                dialog->m_tck_frequency_edit->setText(QString::fromStdString(answer.tck));
            dialog->m_voltage_box->setCurrentIndex(answer.voltage);
            dialog->m_ok_button->click();
        });
        if (direct)
            m_frame->on_create_jam_action();
        else
        {
            QAction* action = command();
            EXPECT_TRUE(action && action->isEnabled());
            if (action)
                action->trigger();
        }
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        return offer;
    }
    // The board's FPGA as simboard shows it.
    std::string board() const
    {
        return output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show sample ZT1A 2>&1");
    }
    std::string checksum_of(const std::string& sof) const
    {
        const std::string out = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile print " + sof);
        const size_t at = out.find("Checksum: ");
        return at == std::string::npos ? std::string() : out.substr(at + 10, 8);
    }
    // A window whose done box is answered by the slot's own queued answer:
    // the message reaches the capture and the box is shown and closed.
    static std::vector<std::string> shown_texts(const MSG_CAPTURE& capture) { return capture.texts(MSG_KIND_OUTPUT); }

    std::string m_jic;
    std::pair<unsigned, unsigned> m_pending_masks;
};

// Each check ends the command with its message before the dialog opens (a
// dialog would be left unanswered); one device with parallel flashes is
// accepted.
TEST_F(PgmwqCreateFile, TheChainChecksRefuseBeforeTheDialog)
{
    const std::string unsaved = path("untitled1.pof");
    struct CASE
    {
        const char* what;
        std::function<std::vector<PGM_CHAIN_ELEMENT*>()> chain;
        std::string message;  // empty: the dialog opens
    };
    const auto with_parallel_flashes = [] {
        PGM_CHAIN_ELEMENT* fpga = element("ZT1A");
        fpga->has_pfl_child = true;
        return fpga;
    };
    const auto named = [](const std::string& name) {
        PGM_CHAIN_ELEMENT* fpga = element("ZT1A");
        fpga->set_device_name(name);
        return fpga;
    };
    const CASE cases[] = {
        {"two devices with parallel flashes",
         [&] { return std::vector<PGM_CHAIN_ELEMENT*>{with_parallel_flashes(), with_parallel_flashes()}; },
         "The Programmer does not support multiple devices with attached Flash Memory"},
        {"unsaved examined data",
         [&] { return std::vector<PGM_CHAIN_ELEMENT*>{element("ZT1A"), element("ZT1A", unsaved + "*")}; },
         "Can't create JAM, SVF, or ISC file because " + unsaved + " is not saved."},
        {"unknown device", [&] { return std::vector<PGM_CHAIN_ELEMENT*>{named("UNKNOWN_1A2B3EFD")}; },
         "Can't create JAM, SVF, or ISC file because UNKNOWN_1A2B3EFD is an unknown device."},
        {"several families", [&] { return std::vector<PGM_CHAIN_ELEMENT*>{named("ZT1A/ZT1B")}; },
         "Can't create JAM, SVF, or ISC file because ZT1A/ZT1B cannot be determined."},
        {"several dies", [&] { return std::vector<PGM_CHAIN_ELEMENT*>{named("ZT(1|2)A")}; },
         "Can't create JAM, SVF, or ISC file because ZT(1|2)A cannot be determined."},
        {"one device with parallel flashes",
         [&] { return std::vector<PGM_CHAIN_ELEMENT*>{with_parallel_flashes(), element("ZC2B")}; }, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        set_chain(c.chain());
        zui_clear_modal_answers();
        MSG_CAPTURE capture;
        ASSERT_TRUE(command()->isEnabled());
        command()->trigger();
        if (c.message.empty())
        {
            EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());
            EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{"Create JAM, JBC, SVF or ISC file"});
        }
        else
        {
            EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{c.message});
            EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
        }
    }
}

// Secure device managers take STAPL programs only: a chain of them, an
// empty chain or one where such a device has an operation ticked offers
// ".jbc" and ".jam"; the TCK field starts at the chain's documented
// maximum, else at "10 MHz".
TEST_F(PgmwqCreateFile, TheTypesAndFrequencyOfferedFollowTheChain)
{
    const std::vector<std::string> all = {"Jam STAPL Byte Code 2.0 (.jbc)", "JEDEC STAPL Format (.jam)",
                                          "Serial Vector Format (.svf)", "In System Configuration (.isc)"};
    const std::vector<std::string> stapl = {all[0], all[1]};
    struct CASE
    {
        const char* what;
        std::function<std::vector<PGM_CHAIN_ELEMENT*>()> chain;
        std::vector<std::string> types;
        std::string tck;
    };
    const CASE cases[] = {
        {"no secure device manager", [] { return std::vector<PGM_CHAIN_ELEMENT*>{element("ZT1A"), element("ZC2B")}; },
         all, "10 MHz"},
        {"secure device managers only",
         [] { return std::vector<PGM_CHAIN_ELEMENT*>{element("ZE7H50"), element("ZC10A")}; }, stapl, "24MHz"},
        {"a manager without operations",
         [] { return std::vector<PGM_CHAIN_ELEMENT*>{element("ZT1A"), element("ZE7H50")}; }, all, "24MHz"},
        {"a manager with Program ticked",
         [this] {
             PGM_CHAIN_ELEMENT* sdm = file_element("ZE7H50", "sdm.sof");
             sdm->set_operation_mask(PGM_OP_PROGRAM);
             return std::vector<PGM_CHAIN_ELEMENT*>{element("ZT1A"), sdm};
         },
         stapl, "24MHz"},
        {"an empty chain", [] { return std::vector<PGM_CHAIN_ELEMENT*>{}; }, stapl, "10 MHz"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        set_chain(c.chain());
        // The command is off without rows; the slot itself still answers.
        const OFFER offer = create(ANSWER{}, m_model->rowCount() == 0);
        ASSERT_TRUE(offer.shown);
        EXPECT_EQ(offer.types, c.types);
        EXPECT_EQ(offer.tck, c.tck);
    }
}

// The framework's create-file command is the window's action: off without
// rows, outside JTAG and In-Socket and during a run, on otherwise, and it
// runs the slot.
TEST_F(PgmwqCreateFile, TheFrameworksCommandIsTheWindowsAction)
{
    QAction* framework = m_frame->create_pgmw_jam_file_action();
    EXPECT_EQ(framework, command());
    EXPECT_FALSE(m_frame->enable_create_pgmw_jam_file_action());
    set_chain({element("ZT1A")});
    EXPECT_TRUE(m_frame->enable_create_pgmw_jam_file_action());
    set_mode(PGM_PASSIVE_SERIAL);
    m_frame->update_action();
    EXPECT_FALSE(framework->isEnabled());
    set_mode(PGM_JTAG);
    // During a run the rows' elements are the worker's: no file is made
    // from them (helper images would replace them under it).
    m_frame->set_programming(true);
    m_frame->update_action();
    EXPECT_FALSE(m_frame->enable_create_pgmw_jam_file_action());
    m_frame->set_programming(false);
    m_frame->update_action();
    zui_clear_modal_answers();
    framework->trigger();
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{"Create JAM, JBC, SVF or ISC file"});
}

// The default name is the document's file name without its changed mark,
// in the remembered folder; a cancelled dialog writes nothing and keeps
// that folder, an accepted one remembers the output's.
TEST_F(PgmwqCreateFile, TheDialogStartsFromTheDocumentAndOnlyOkMovesTheFolder)
{
    set_sample_chain(ticked_design());
    const std::string remembered = path("remembered");
    const std::string output = path("output");
    std::filesystem::create_directories(remembered);
    std::filesystem::create_directories(output);
    ASSERT_TRUE(m_frame->get_manager()->set_file_directory(FIO_PATH(remembered + "/any.txt")));
    m_frame->ZUI_FRAME_WND::open_file(QString::fromStdString(path("board*.cdf")));

    OFFER offer = create(ANSWER{});
    EXPECT_EQ(offer.file_name, "board.jam");
    EXPECT_TRUE(std::filesystem::is_empty(remembered));
    EXPECT_EQ(m_frame->get_manager()->get_file_directory().full_directory(), remembered + "/");

    MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
    offer = create(save_as(output + "/board.jam"));
    EXPECT_EQ(shown_texts(capture), std::vector<std::string>{k_done});
    EXPECT_TRUE(std::filesystem::exists(output + "/board.jam"));
    EXPECT_EQ(m_frame->get_manager()->get_file_directory().full_directory(), output + "/");
}

// The SVF settings reach the writer: the operation, the blank check, the
// typed TCK frequency and the supply voltage name the file.
TEST_F(PgmwqCreateFile, TheSvfSettingsReachTheFile)
{
    set_sample_chain(ticked_design());
    struct CASE
    {
        bool verify;
        bool blank_check;
        std::string tck;
        int voltage;
        std::vector<std::string> lines;
    };
    const CASE cases[] = {
        {false, false, "2.5 MHz", 4, {"! Operation: Program\n", "! Voltage: 5.0 V\n", "FREQUENCY 2.50E+06 HZ;\n"}},
        {false, true, "", 0, {"! Operation: Program with blank check\n", "! Voltage: 1.5 V\n",
                              "FREQUENCY 1.00E+07 HZ;\n", "! Configure device 1: ZT1A\n"}},
    };
    int n = 0;
    for (const CASE& c : cases)
    {
        const std::string svf = path("settings" + std::to_string(n++) + ".svf");
        MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
        ANSWER answer = save_as(svf, PGMWQ_CREATE_FILE_DLG::CONVERT_SVF);
        answer.verify = c.verify;
        answer.blank_check = c.blank_check;
        answer.tck = c.tck;
        answer.voltage = c.voltage;
        create(answer);
        EXPECT_EQ(shown_texts(capture), std::vector<std::string>{k_done});
        const std::string text = file_text(svf);
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << line << text.substr(0, 400);
    }
}

// A file that would check the ID codes and claim the rest is refused after
// the dialog, with the converter's error: no row has the operation ticked,
// or the ticked design is an SRAM FPGA's, which an SVF file can't verify.
// No file is written and no done message shown.
TEST_F(PgmwqCreateFile, AFileThatWouldOnlyCheckTheIdCodesIsRefused)
{
    struct CASE
    {
        const char* what;
        bool ticked;
        PGMWQ_CREATE_FILE_DLG::CONVERT_TYPE type;
        bool verify;
        std::string refusal;
    };
    const CASE cases[] = {
        {"nothing ticked, STAPL", false, PGMWQ_CREATE_FILE_DLG::CONVERT_JBC, false,
         "no device of the chain has an Operation holding Program, Verify or Blank-Check"},
        {"nothing ticked, SVF", false, PGMWQ_CREATE_FILE_DLG::CONVERT_SVF, false,
         "no device of the chain has an Operation holding Program, so the file would check the ID codes only; "
         "device 1 ZT1A"},
        {"verify of an SRAM design", true, PGMWQ_CREATE_FILE_DLG::CONVERT_SVF, true,
         "no device of the chain has an Operation holding Verify"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        PGM_CHAIN_ELEMENT* fpga = file_element("ZT1A", "design.sof");
        fpga->set_operation_mask(c.ticked ? PGM_OP_PROGRAM : 0);
        set_sample_chain(fpga);
        const std::string output = path(c.type == PGMWQ_CREATE_FILE_DLG::CONVERT_SVF ? "none.svf" : "none.jbc");
        MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
        ANSWER answer = save_as(output, c.type);
        answer.verify = c.verify;
        create(answer);
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Can't generate programming file " + output + " - " + c.refusal), std::string::npos)
            << errors[0];
        EXPECT_EQ(m_frame->last_file_refusal().find(c.refusal), 0u) << m_frame->last_file_refusal();
        EXPECT_TRUE(shown_texts(capture).empty());
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// A file named (through a link) as a file the chain reads is refused with
// the converter's error, and the design stays as it was.
TEST_F(PgmwqCreateFile, AFileOverADesignOfTheChainIsRefused)
{
    set_sample_chain(ticked_design());
    const std::string design = path("design.sof");
    const std::string before = file_text(design);
    for (const auto& [name, type] : {std::pair{"link.svf", PGMWQ_CREATE_FILE_DLG::CONVERT_SVF},
                                     std::pair{"link.jbc", PGMWQ_CREATE_FILE_DLG::CONVERT_JBC}})
    {
        SCOPED_TRACE(name);
        std::filesystem::create_symlink(design, path(name));
        MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
        capture.push_answer(6);  // the dialog's overwrite question: yes
        create(save_as(path(name), type));
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("the output would be written over " + design), std::string::npos) << errors[0];
        EXPECT_TRUE(shown_texts(capture).empty());
        EXPECT_TRUE(std::filesystem::is_symlink(path(name)));
        EXPECT_EQ(file_text(design), before);
    }
}

// OpenOCD plays the window's SVF file into a fresh sample board: the FPGA
// holds the design.
TEST_F(PgmwqCreateFile, OpenocdConfiguresAFreshBoardFromTheSvfFile)
{
    if (std::system("command -v openocd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openocd is not installed";
    set_sample_chain(ticked_design());
    const std::string checksum = checksum_of(path("design.sof"));
    ASSERT_EQ(checksum.size(), 8u);
    const std::string svf = path("board.svf");
    MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
    create(save_as(svf, PGMWQ_CREATE_FILE_DLG::CONVERT_SVF));
    ASSERT_EQ(shown_texts(capture), std::vector<std::string>{k_done});
    EXPECT_EQ(board().find(checksum), std::string::npos);

    vji_test_reset();  // the board's lock goes to the server
    std::string printed;
    EXPECT_TRUE(simbitbang_svf_plays("sample", svf, &printed)) << printed;
    EXPECT_NE(board().find("CRC-32 0x" + checksum), std::string::npos) << board();
}

// zentrel_pgm plays the window's .jbc (byte code, not text under that name)
// into a fresh sample board.
TEST_F(PgmwqCreateFile, ZentrelPgmConfiguresAFreshBoardFromTheJbcFile)
{
    set_sample_chain(ticked_design());
    const std::string checksum = checksum_of(path("design.sof"));
    ASSERT_EQ(checksum.size(), 8u);
    const std::string jbc = path("board.jbc");
    MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
    create(save_as(jbc, PGMWQ_CREATE_FILE_DLG::CONVERT_JBC));
    ASSERT_EQ(shown_texts(capture), std::vector<std::string>{k_done});
    EXPECT_NE(file_text(jbc).compare(0, 6, "// Zen"), 0);

    vji_test_reset();
    const std::string played = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgm -c 1 -m JTAG -o \"p;" +
                                         jbc + "\" 2>&1; echo \"status $?\"");
    EXPECT_NE(played.find("status 0"), std::string::npos) << played;
    EXPECT_NE(board().find("CRC-32 0x" + checksum), std::string::npos) << board();
}

// Names a user may type reach the file as they are: an output name with
// blanks, quotes and a "$" is the file written, and a user device whose
// name holds a quote, a semicolon and braces still leaves a program
// zentrel_pgm compiles and plays.
TEST_F(PgmwqCreateFile, TypedNamesWithQuotesStillMakeAFileThatPlays)
{
    PGM_DEVICE_INDEX::clear_user_devices();
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZC\"2B;'{x}", PGM_JTAG_INFO(6, 0x1A2B3EFD, 0xFFFFFFFF, 0, 0, 0)));
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZS3C", PGM_JTAG_INFO(8, 0x0C0D4EFD, 0xFFFFFFFF, 0, 0, 0)));
    set_chain({ticked_design(), element("ZC\"2B;'{x}"), element("ZS3C")});
    const std::string checksum = checksum_of(path("design.sof"));
    ASSERT_EQ(checksum.size(), 8u);
    const std::string jbc = path("my \"board\" $HOME.jbc");
    {
        MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
        create(save_as(jbc, PGMWQ_CREATE_FILE_DLG::CONVERT_JBC));
        ASSERT_EQ(shown_texts(capture), std::vector<std::string>{k_done});
    }
    ASSERT_TRUE(std::filesystem::exists(jbc));
    const std::string link = path("board.jbc");
    std::filesystem::create_symlink(jbc, link);
    vji_test_reset();
    const std::string played = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgm -c 1 -m JTAG -o \"p;" +
                                         link + "\" 2>&1; echo \"status $?\"");
    EXPECT_NE(played.find("status 0"), std::string::npos) << played;
    EXPECT_NE(board().find("CRC-32 0x" + checksum), std::string::npos) << board();
}

// A device without file whose serial flash has a .jic is written with its
// loader's helper image for the run only: with the device's Program ticked
// and its flash left alone, the file configures the loader image, and
// afterwards the row shows no file again and keeps its flash.
TEST_F(PgmwqCreateFile, ALoaderDeviceIsWrittenWithItsHelperImageForTheRunOnly)
{
    set_sample_chain(loader_device(0));
    FIO_PATH helper;
    PGM_CHAIN_ELEMENT::get_helper_filename(device("ZT1A"), helper, false, nullptr, PGM_HELPER_TYPE_FACTORY);
    ASSERT_TRUE(std::filesystem::exists(helper.fullpath())) << helper.fullpath();

    const std::string jam = path("loader.jam");
    m_frame->setWindowModified(false);
    {
        MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
        create(save_as(jam));
        ASSERT_EQ(shown_texts(capture), std::vector<std::string>{k_done});
    }
    // The file is the one the chain writes with the helper image as the
    // FPGA's file.
    PGM_CHAIN_ELEMENT image;
    image.set_filename(helper.fullpath());
    ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(&image, PGMIO_PS_X1, PGME_LOOKUP_FITTING_FILE));
    image.set_operation_mask(PGM_OP_PROGRAM);
    PGM_CHAIN_ELEMENT second(device("ZC2B"));
    PGM_CHAIN_ELEMENT third(device("ZS3C"));
    const std::vector<PGM_CHAIN_ELEMENT*> reference = {&image, &second, &third};
    ASSERT_TRUE(PGME_PROGRAMMER::generate_jam_files(&reference, path("reference.jam")));
    EXPECT_TRUE(file_text(jam) == file_text(path("reference.jam")));
    EXPECT_NE(file_text(jam).find("CONFIGURE_DEVICE_1"), std::string::npos);

    PGM_CHAIN_ELEMENT* after = m_model->get_element(row(0));
    EXPECT_EQ(after->get_filename(), "");
    EXPECT_NE(m_model->data(row(0)).toString().toStdString(), helper.fullpath());
    ASSERT_EQ(after->get_n_children(PGM_POF_BLOCK_FLASH), 1u);
    std::string child_file;
    after->get_child_filename(0, child_file);
    EXPECT_EQ(child_file, m_jic);
    EXPECT_EQ(m_tree->m_create_temp_default_image_bitfied, nullptr);
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());
    // Writing a file changes nothing the document keeps.
    EXPECT_FALSE(m_frame->isWindowModified());
}

// A write that fails (a TCK text that is no frequency, a flash the file
// can't program, no In System Configuration writer here, a folder the
// writer cannot write into) shows
// its error and no done message, and the helper image it was given leaves
// again.
TEST_F(PgmwqCreateFile, AFailedWriteShowsNoDoneMessageAndDetachesTheHelper)
{
    const std::string closed = path("closed");
    std::filesystem::create_directories(closed);
    chmod(closed.c_str(), 0500);
    // Whoever may write everywhere meets a folder of the kernel's.
    const std::string unwritable = access(closed.c_str(), W_OK) == 0 ? "/proc" : closed;
    struct CASE
    {
        std::string name;
        PGMWQ_CREATE_FILE_DLG::CONVERT_TYPE type;
        unsigned flash_mask;
        std::string error;
        std::string tck = std::string();
    };
    const CASE cases[] = {
        {path("fast.svf"), PGMWQ_CREATE_FILE_DLG::CONVERT_SVF, 0,
         "TCK frequency fast of an SVF file is not a frequency", "fast"},
        {path("flash.jbc"), PGMWQ_CREATE_FILE_DLG::CONVERT_JBC, PGM_OP_PROGRAM,
         "A STAPL file can't program the flash behind device ZT1A"},
        {path("chain.isc"), PGMWQ_CREATE_FILE_DLG::CONVERT_ISC, 0,
         "Can't write In System Configuration file " + path("chain.isc") + ": the STAPL outputs are .jam and .jbc"},
        {unwritable + "/chain.jam", PGMWQ_CREATE_FILE_DLG::CONVERT_JAM, 0,
         "Can't write STAPL file " + unwritable + "/chain.jam"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        set_sample_chain(loader_device(c.flash_mask));
        MSG_CAPTURE capture;
        ANSWER answer = save_as(c.name, c.type);
        answer.tck = c.tck;
        create(answer);
        EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << testing::PrintToString(errors);
        EXPECT_FALSE(std::filesystem::exists(c.name));
        EXPECT_EQ(m_model->get_element(row(0))->get_filename(), "");
        EXPECT_EQ(m_tree->m_create_temp_default_image_bitfied, nullptr);
    }
    chmod(closed.c_str(), 0700);
}

}  // namespace
