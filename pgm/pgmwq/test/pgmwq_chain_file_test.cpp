// The programmer window's document: a chain saved through the framework's
// save hook, the window closed, the file opened into a new window; the
// refusals of a save; a file that cannot be read; a programming file
// opened as the document.
#include "pgmwq_device_tree_fixture.h"

#include <QFileDialog>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

using namespace pgmwq_tree_test;

class PgmwqChainFile : public PgmwqDeviceTree
{
protected:
    PGMWQ_FRAME_WND* reopen()
    {
        m_frame->close();
        delete m_frame;
        m_frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
        m_tree = m_frame->get_device_tree();
        m_model = m_frame->get_device_tree_model();
        return m_frame;
    }
    std::string path(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }
    // What a row keeps, as text, for comparing chains.
    static std::string describe(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
    {
        std::ostringstream out;
        for (const PGM_CHAIN_ELEMENT* e : chain)
        {
            out << e->get_device()->get_name() << " file=" << e->get_filename() << " mask=" << e->get_operation_mask()
                << " ips=" << e->get_ips_filename() << " ekp=" << e->get_ekp_filename() << " data="
                << (e->get_bitfield() != nullptr) << "\n";
            for (unsigned c = 0; c < e->get_n_children(PGM_POF_BLOCK_FLASH); ++c)
                out << "  " << e->get_child_user_display_name(c) << " mask=" << e->get_child_operation_mask(c) << "\n";
        }
        return out.str();
    }
    static bool exists(const std::string& file) { return std::ifstream(file).good(); }
};

TEST_F(PgmwqChainFile, ASavedChainComesBackInANewWindow)
{
    PGM_CHAIN_ELEMENT* fpga = file_element("ZT1A", "design.sof");
    fpga->set_operation_mask(PGM_OP_PROGRAM);
    PGM_CHAIN_ELEMENT* flashes = loader(2);
    flashes->set_child_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY, 0);
    flashes->set_child_operation_mask(PGM_OP_ERASE, 1);
    const std::string key = make_file("ZQ02SA", "key.ekp", "--kind ekp --seed 5");
    PGM_CHAIN_ELEMENT* flash_fpga = file_element("ZQ02SA", "flash.pof");
    ASSERT_TRUE(flash_fpga->set_ekp_path(key));
    // The pin-state file is there: a chain description naming one that is
    // not is refused at open.
    std::ofstream(path("pins.ips")) << "ZENTREL_IPS 1\nDEVICE ZQ02SA\n";
    flash_fpga->set_ips_filename(path("pins.ips"));
    flash_fpga->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
    add({fpga, flashes, flash_fpga});
    const std::string before = describe(m_model->get_device_chain());

    // Saved under another extension: written as a chain description.
    ASSERT_TRUE(m_frame->save_file(QString::fromStdString(path("chain.txt"))));
    EXPECT_FALSE(exists(path("chain.txt")));
    ASSERT_TRUE(exists(path("chain.cdf")));
    EXPECT_FALSE(m_frame->isWindowModified());

    reopen();
    ASSERT_TRUE(m_frame->open_file(QString::fromStdString(path("chain.cdf"))));
    EXPECT_EQ(describe(m_model->get_device_chain()), before);
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());
    EXPECT_EQ(m_frame->get_document().toStdString(), path("chain.cdf"));
    EXPECT_EQ(m_frame->get_manager()->m_cdf_path.fullpath(), path("chain.cdf"));
    // The flash rows stand under their loader.
    EXPECT_EQ(m_model->rowCount(row(1)), 2);
}

TEST_F(PgmwqChainFile, SavingIsRefusedWithTheReasonAndWritesNothing)
{
    PGM_DEVICE_INDEX::add_user_device("UNKNOWN_1A2B3EFD", PGM_JTAG_INFO(6, 0x1A2B3EFD, 0xFFFFFFFF, 0, 0, 0));
    struct CASE
    {
        const char* name;
        std::function<void(PGM_CHAIN_ELEMENT*)> arrange;
        std::string message;
    };
    const std::string cdf = path("refused.cdf");
    const std::string sof = path("design.sof");
    const CASE cases[] = {
        {"examined data not saved", [&](PGM_CHAIN_ELEMENT* e) { e->set_filename(sof + "*"); },
         "Cannot save Chain Description File " + cdf + " -- programming file " + sof + " has not been saved"},
        {"a device the index lacks", [](PGM_CHAIN_ELEMENT*) {},
         "Cannot save Chain Description File " + cdf + " -- device list contains unknown or undetermined device(s)"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        clear_chain();
        PGM_CHAIN_ELEMENT* first = file_element("ZT1A", "design.sof");
        PGM_CHAIN_ELEMENT* second =
            std::string(c.name) == "a device the index lacks" ? element("UNKNOWN_1A2B3EFD") : file_element("ZT1A", "design.sof");
        c.arrange(second);
        add({first, second});
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_frame->save_file(QString::fromStdString(cdf)));
        ASSERT_EQ(capture.texts(MSG_KIND_OUTPUT).size(), 1u);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT)[0].substr(0, 60), c.message.substr(0, 60));
        EXPECT_FALSE(exists(cdf));
        // Auto-detect's scratch file keeps an unknown device (this
        // process's index holds it), silently.
        capture.clear();
        const bool unknown = std::string(c.name) == "a device the index lacks";
        EXPECT_EQ(m_frame->get_manager()->save_cdf_file(FIO_PATH(cdf), true), unknown);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT).empty(), unknown);
        std::remove(cdf.c_str());
    }
    clear_chain();
    PGM_DEVICE_INDEX::clear_user_devices();
}

TEST_F(PgmwqChainFile, AFileThatCannotBeReadDoesNotBecomeTheDocument)
{
    add({file_element("ZT1A", "design.sof")});
    const std::string broken = path("broken.cdf");
    std::ofstream(broken) << "ChainDescriptionFile 1;\nDevice \"NO_SUCH_DEVICE\" {\n}\n";
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_frame->open_file(QString::fromStdString(broken)));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>{"Cannot open file " + broken + ". See System tab (Messages window) for details."});
    // The rows stand and the broken file is not the document, so a later
    // save cannot overwrite it.
    EXPECT_EQ(m_model->rowCount(), 1);
    EXPECT_NE(m_frame->get_document().toStdString(), broken);
}

// What is no chain description is refused the same way, and at once: a
// pipe with no writer is never waited for.
TEST_F(PgmwqChainFile, NoChainDescriptionIsRefusedAtOnce)
{
    add({file_element("ZT1A", "design.sof")});
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string detail;  // the start of the System tab's line; none when empty
    } cases[] = {
        {"a folder.cdf", [](const std::string& p) { mkdir(p.c_str(), 0755); }, ""},
        {"a pipe.cdf", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, ""},
        {"empty $1.cdf", [](const std::string& p) { std::ofstream{p}; }, "Chain description file"},
        {"cut \"short\".cdf",
         [](const std::string& p) { std::ofstream(p) << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    File \""; },
         "Chain description file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name);
        c.make(file);
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_frame->open_file(QString::fromStdString(file)));
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{"Cannot open file " + file + ". See System tab (Messages window) for details."});
        const std::vector<std::string> details = capture.texts(MSG_KIND_ERROR);
        ASSERT_EQ(details.size(), c.detail.empty() ? 0u : 1u);
        if (!c.detail.empty())
        {
            EXPECT_EQ(details[0].rfind(c.detail, 0), 0u) << details[0];
        }
        EXPECT_EQ(m_model->rowCount(), 1);
        EXPECT_NE(m_frame->get_document().toStdString(), file);
    }
}

// The chain made from a programming file is untitled: a .cdf of the user's
// that shares the programming file's name is never saved over unasked.
TEST_F(PgmwqChainFile, AProgrammingFileOpenedAsTheDocumentIsARowOfAnUntitledChain)
{
    const std::string sof = make_file("ZT1A", "opened.sof", "--seed 4");
    std::ofstream(path("opened.cdf")) << "the user's own chain";
    ASSERT_TRUE(m_frame->open_file(QString::fromStdString(sof)));
    ASSERT_EQ(m_model->rowCount(), 1);
    EXPECT_EQ(m_model->get_device_chain()[0]->get_filename(), sof);
    EXPECT_TRUE(m_frame->get_manager()->m_cdf_path.fullpath().empty());
    EXPECT_TRUE(m_frame->get_document().isEmpty());
    EXPECT_EQ(m_frame->windowTitle(), "Programmer[*]");
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());

    // Save asks for the name: none given writes nothing, the one given is
    // the document.
    zui_set_test_mode(true);
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_frame->save_document());
        EXPECT_FALSE(capture.texts(MSG_KIND_ERROR).empty());
    }
    std::stringstream kept;
    kept << std::ifstream(path("opened.cdf")).rdbuf();
    EXPECT_EQ(kept.str(), "the user's own chain");
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([this](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        chooser->selectFile(QString::fromStdString(path("named.cdf")));
        static_cast<QDialog*>(chooser)->accept();
    });
    EXPECT_TRUE(m_frame->save_document());
    zui_set_test_mode(false);
    EXPECT_EQ(m_frame->get_document().toStdString(), path("named.cdf"));
    EXPECT_EQ(m_frame->windowTitle(), "named.cdf - Programmer[*]") << "the title names the document";
    EXPECT_TRUE(exists(path("named.cdf")));
}

}  // namespace

namespace {

using namespace pgmwq_tree_test;

// A programming file that cannot be read is a failed open too: the rows and
// the document stay as they were.
TEST_F(PgmwqChainFile, AProgrammingFileThatCannotBeReadIsAFailedOpen)
{
    const std::string sof = make_file("ZT1A", "opened.sof", "--seed 4");
    ASSERT_TRUE(m_frame->open_file(QString::fromStdString(sof)));
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a pipe.sof", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
        {"cut $short.sof", [](const std::string& p) { std::ofstream(p) << "not a programming file"; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name);
        c.make(file);
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_frame->open_file(QString::fromStdString(file)));
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT).size(), 1u);
        EXPECT_EQ(m_model->rowCount(), 1);
        EXPECT_TRUE(m_frame->get_document().isEmpty());
        EXPECT_TRUE(m_frame->get_manager()->m_cdf_path.fullpath().empty());
    }
}

}  // namespace
