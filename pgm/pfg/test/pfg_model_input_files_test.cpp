// The input-file model and tree over SRAM object files that pgmfile makes:
// ids, the cache of the input device's facts, the refusals with their
// messages, the shared signing settings, the refresh of moved files, and the
// background add of the tree in the open window.
#include "pfg_gui_test_support.h"

#include "pfg_db.h"
#include "pfg_file_assistant.h"
#include "pfg_tab_input_files.h"
#include "pfg_tab_config_device.h"
#include "pfg_tab_output_files.h"
#include "pfg_tree_input_files.h"
#include "pfg_util.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QHeaderView>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class PfgModel : public PfgGuiTest
{
protected:
    void SetUp() override
    {
        PfgGuiTest::SetUp();
        m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
        m_cache = std::make_shared<PFG_FRAME_WND_CACHE>();
        set_mode(PGMIO_AVST_X8);
        ASSERT_TRUE(PFG_FILE_ASSISTANT::set(
            m_pfg.get(), PFG_CMD_OPT_OUTPUT_FILE,
            {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_RBF)},
             {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "out"}}));
        m_model = std::make_unique<PFG_MODEL_INPUT_FILES>(m_pfg, m_cache, nullptr);
        m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        m_tester.reset();
        m_model.reset();
        PfgGuiTest::TearDown();
    }
    void set_mode(PGMIO_CONFIG_SCHEME mode)
    {
        ASSERT_TRUE(PFG_FILE_ASSISTANT::set(
            m_pfg.get(), PFG_CMD_OPT_SETTINGS,
            {{PFG_CMD_PARAM_SETTINGS_MODE, PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PFG_DB::get_xml_enum(mode))}}));
    }
    // A new SRAM object file of the device, with its compiled scheme when given.
    std::string sof(const std::string& name, const std::string& device, int scheme = -1) const
    {
        make_sof(name, device);
        if (scheme >= 0)
        {
            EXPECT_EQ(tool("pgmfile", {"embed-compile", name, "--scheme", std::to_string(scheme)}).status, 0);
        }
        return at(name);
    }
    PFG_ID_LIST bitstream_ids() const { return PFG_FILE_ASSISTANT::get_bitstream_ids(m_pfg.get()); }
    PFG_ID_LIST output_bitstream_ids() const
    {
        PFG_ID_LIST ids;
        for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get()))
            for (PGM_COMMON_XML_PFG_BITSTREAM_ID* id : output->bitstream_id)
                ids.push_back(id->value);
        return ids;
    }
    std::vector<MSG_CAPTURED> shown(const std::function<void()>& body) const
    {
        MSG_CAPTURE capture;
        body();
        return capture.of_kind(MSG_KIND_OUTPUT);
    }

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg;
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache;
    std::unique_ptr<PFG_MODEL_INPUT_FILES> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

}  // namespace

TEST_F(PfgModel, NewIdsTakeTheSmallestFreeNumberAndBitstreamsJoinTheOutputFile)
{
    const std::string file = sof("a.sof", "ZD10L16");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(m_model->add_bitstream(FIO_PATH(file)), row);
    EXPECT_EQ(bitstream_ids(), PFG_ID_LIST({"Bitstream_1", "Bitstream_2", "Bitstream_3"}));
    // A raw binary output holds one bitstream: the first joins it.
    EXPECT_EQ(output_bitstream_ids(), PFG_ID_LIST({"Bitstream_1"}));
    m_model->remove_bitstream("Bitstream_2");
    EXPECT_EQ(m_model->add_bitstream(FIO_PATH(file)), 2);
    EXPECT_EQ(bitstream_ids(), PFG_ID_LIST({"Bitstream_1", "Bitstream_3", "Bitstream_2"}));
    m_model->remove_bitstream("Bitstream_1");
    EXPECT_TRUE(output_bitstream_ids().empty());
    EXPECT_EQ(m_model->add_bitstream(FIO_PATH(file)), 2);
    EXPECT_EQ(bitstream_ids(), PFG_ID_LIST({"Bitstream_3", "Bitstream_2", "Bitstream_1"}));
    EXPECT_EQ(output_bitstream_ids(), PFG_ID_LIST({"Bitstream_1"}));

    for (const char* name : {"a.rbf", "b.hex", "c.bin"})
        EXPECT_TRUE(m_model->add_raw_data(FIO_PATH(at(name))));
    m_model->remove_raw_data("Raw_File_2");
    EXPECT_TRUE(m_model->add_raw_data(FIO_PATH(at("d.rbf"))));
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_raw_file_ids(m_pfg.get()), PFG_ID_LIST({"Raw_File_1", "Raw_File_3", "Raw_File_2"}));
    // Raw data paths stay absolute in the tree.
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_raw_file_element(m_pfg.get(), "Raw_File_2")->value, at("d.rbf"));
    EXPECT_EQ(m_model->rowCount(), 6);
    EXPECT_EQ(m_model->index(3, 0).data().toString(), "a.rbf");
    EXPECT_EQ(m_model->index(0, 0).data().toString(), "Bitstream_3");
}

TEST_F(PfgModel, TheFirstFileSetsTheCacheByFamilyAndScheme)
{
    struct CASE
    {
        const char* device;
        PGMIO_CONFIG_SCHEME project_mode;
        int compiled;
        unsigned path_limit;
        unsigned bitstream_limit;
        bool share_signing;
        bool remote_update;
        PGMIO_CONFIG_SCHEME bitstream_mode;
    };
    const CASE cases[] = {
        {"ZE7H50", PGMIO_AVST_X8, -1, 1, 8, true, false, PGMIO_AVST_X8},
        {"ZE7H50", PGMIO_AS, -1, 1, 8, true, true, PGMIO_AS},
        {"ZC10A", PGMIO_AS_X4, -1, 1, 8, true, true, PGMIO_AS_X4},
        {"ZD10L16", PGMIO_PS_X1, -1, 16, 8, false, false, PGMIO_PS_X1},
        {"ZQ04SA", PGMIO_INTERNAL, 19, 1, 2, false, false, PGMIO_DUAL_COMPRESSED},
        {"ZQ04SA", PGMIO_INTERNAL, 17, 1, 1, false, false, PGMIO_SINGLE_COMPRESSED},
    };
    int n = 0;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.project_mode) + " " + std::to_string(c.compiled));
        *m_cache = PFG_FRAME_WND_CACHE();
        for (const std::string& id : bitstream_ids())
            m_model->remove_bitstream(id);
        set_mode(c.project_mode);
        const std::string file = sof("f" + std::to_string(n++) + ".sof", c.device, c.compiled);
        ASSERT_EQ(m_model->add_bitstream(FIO_PATH(file)), 0);
        EXPECT_EQ(m_cache->device_name, c.device);
        EXPECT_EQ(m_cache->path_limit, c.path_limit);
        EXPECT_EQ(m_cache->bitstream_limit, c.bitstream_limit);
        EXPECT_EQ(m_cache->share_signing, c.share_signing);
        EXPECT_EQ(m_cache->flags[3], c.remote_update);
        EXPECT_EQ(m_cache->bitstream_mode, c.bitstream_mode);
        const QModelIndex file_row = m_model->index(0, 0, m_model->index(0, 0));
        EXPECT_EQ(m_model->index(0, 1, m_model->index(0, 0)).data().toString().toStdString(), c.device);
        if (c.share_signing)
        {
            EXPECT_EQ(m_model->index(0, 2, m_model->index(0, 0)).data().toString(), "On");
        }
        EXPECT_EQ(file_row.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // A compiled compressed scheme gives the file compression.
        const bool compressed = c.compiled == 17 || c.compiled == 19;
        EXPECT_EQ(PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get()).front()->attribute.compression, compressed);
    }
}

// Families 25 and 45 show the encryption option the file was built with;
// the others the project's attribute.
TEST_F(PfgModel, TheEncryptionColumnOfASharingFamilyComesFromTheFile)
{
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZE7H50", "--seed", "7", "--sof-options", "2", "-o", "enc.sof"})
                  .status,
              0);
    make_sof("plain.sof", "ZE7H50");
    ASSERT_EQ(m_model->add_bitstream(FIO_PATH(at("enc.sof"))), 0);
    ASSERT_EQ(m_model->add_bitstream(FIO_PATH(at("plain.sof"))), 1);
    EXPECT_EQ(m_model->index(0, 3, m_model->index(0, 0)).data().toString(), "On");
    EXPECT_EQ(m_model->index(0, 3, m_model->index(1, 0)).data().toString(), "Off");
    EXPECT_TRUE(m_cache->file_flags.at(at("enc.sof")));
    EXPECT_FALSE(m_cache->file_flags.at(at("plain.sof")));
}

TEST_F(PfgModel, ARefusedFileShowsItsReasonAndLeavesTheProjectAsItWas)
{
    const std::string first25 = sof("e.sof", "ZE7H50");
    const std::string first45 = sof("c.sof", "ZC10A");
    const std::string single = sof("s.sof", "ZC5B");
    const std::string dual = sof("q19.sof", "ZQ04SA", 19);
    const std::string other = sof("q17.sof", "ZQ04SA", 17);
    const std::string missing = at("missing.sof");
    const PGM_DEVICE* device = nullptr;
    std::string device_text;
    std::string precheck_error;
    PFG_UTIL::precheck_input_file(FIO_PATH(missing), &device, device_text, precheck_error, true);
    // A FIFO named like an SRAM object file is refused, not read (which
    // would wait for a writer for ever).
    const std::string fifo = at("fifo.sof");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct CASE
    {
        std::string first;
        std::string refused;
        unsigned id;
        std::string text;
    };
    const CASE cases[] = {
        {first25, missing, 20653, precheck_error},
        {first25, fifo, 20653, "Failed to parse " + fifo + ". The file is a FIFO, not a regular file."},
        {first25, first45, 20234,
         "Failed to add " + first45 + " that contains bitstream of ZC10A device. The existing SOF contains bitstream "
         "of ZE7H50 device and it does not support cross family cascaded bitstream."},
        {first45, single, 20652, ""},
        {dual, other, 19828,
         "The compiled configuration mode Single Internal Compressed Image does not support multiple bitstreams"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.refused);
        *m_cache = PFG_FRAME_WND_CACHE();
        for (const std::string& id : bitstream_ids())
            m_model->remove_bitstream(id);
        ASSERT_EQ(m_model->add_bitstream(FIO_PATH(c.first)), 0);
        const PFG_FRAME_WND_CACHE before = *m_cache;
        std::vector<MSG_CAPTURED> messages;
        int row = 0;
        messages = shown([&] { row = m_model->add_bitstream(FIO_PATH(c.refused)); });
        EXPECT_EQ(row, -1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, c.id);
        if (!c.text.empty())
        {
            EXPECT_EQ(messages[0].text, c.text);
        }
        EXPECT_EQ(bitstream_ids(), PFG_ID_LIST({"Bitstream_1"}));
        EXPECT_EQ(output_bitstream_ids(), PFG_ID_LIST({"Bitstream_1"}));
        EXPECT_EQ(m_cache->device_name, before.device_name);
        EXPECT_EQ(m_cache->bitstream_limit, before.bitstream_limit);
        EXPECT_EQ(m_model->rowCount(m_model->index(0, 0)), 1);
    }
    // The single-image device is welcome as the first bitstream.
    *m_cache = PFG_FRAME_WND_CACHE();
    m_model->remove_bitstream("Bitstream_1");
    EXPECT_EQ(m_model->add_bitstream(FIO_PATH(single)), 0);
    EXPECT_FALSE(m_model->add_sof_file(FIO_PATH(single), "Bitstream_9"));
}

TEST_F(PfgModel, SigningSettingsAreInheritedAndPopulatedAcrossTheProject)
{
    const std::string a = sof("a.sof", "ZE7H50");
    const std::string b = sof("b.sof", "ZE7H50");
    const std::string c = sof("c.sof", "ZE7H50");
    ASSERT_EQ(m_model->add_bitstream(FIO_PATH(a)), 0);
    ASSERT_EQ(m_model->add_bitstream(FIO_PATH(b)), 1);
    ASSERT_TRUE(m_cache->share_signing);
    const std::string on = PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_ON);
    PFG_PARAM_LIST values = {{PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, on},
                             {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE, at("k.pem")},
                             {PFG_CMD_PARAM_BITSTREAM_PATH_FW_SOURCE, at("fw.bin")},
                             {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "1"}};
    {
        MSG_CAPTURE capture;
        m_model->update_bitstream_properties("Bitstream_2", FIO_PATH(b), values);
        EXPECT_EQ(capture.texts(MSG_KIND_INFO),
                  std::vector<std::string>({"Automatically pupolute latest signing settings from " + b + " to " + a +
                                            "."}));
    }
    PGM_COMMON_XML_PFG_PATH* path_a = PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), "Bitstream_1").front();
    EXPECT_EQ(path_a->attribute.signing_pem_file, at("k.pem"));
    EXPECT_FALSE(path_a->attribute.compression) << "compression is not shared";
    {
        MSG_CAPTURE capture;
        ASSERT_EQ(m_model->add_bitstream(FIO_PATH(c)), 2);
        const std::vector<MSG_CAPTURED> infos = capture.of_kind(MSG_KIND_INFO);
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].id, 20233u);
        EXPECT_EQ(infos[0].text, "Automatically inherit signing settings from " + a + " to " + c + ".");
    }
    PGM_COMMON_XML_PFG_PATH* path_c = PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), "Bitstream_3").front();
    EXPECT_EQ(path_c->attribute.signing_pem_file, at("k.pem"));
    EXPECT_EQ(path_c->attribute.fw_source, at("fw.bin"));

    // Without sharing nothing is copied and nothing posted.
    m_cache->share_signing = false;
    MSG_CAPTURE capture;
    values[1].second = at("other.pem");
    m_model->update_bitstream_properties("Bitstream_3", FIO_PATH(c), values);
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INFO).empty());
    EXPECT_EQ(path_a->attribute.signing_pem_file, at("k.pem"));
}

TEST_F(PfgModel, RefreshListsMovedFilesAndShowsTheirRowsInRed)
{
    const std::string file = sof("a.sof", "ZD10L16");
    ASSERT_EQ(m_model->add_bitstream(FIO_PATH(file)), 0);
    fs::rename(file, at("moved.sof"));
    const QString text = answer_box([&] { m_model->refresh(); });
    EXPECT_EQ(text.toStdString(), "Cannot find " + file + " . Make sure the file(s) is located at the expected location "
                                  "or remove the incorrect file path and add the new file path.");
    const QModelIndex row = m_model->index(0, 0, m_model->index(0, 0));
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(row.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    const PGM_DEVICE* device = nullptr;
    std::string device_text;
    std::string error;
    PFG_UTIL::precheck_input_file(FIO_PATH(file), &device, device_text, error, true);
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString().toStdString(), error);
    EXPECT_EQ(row.data().toString(), "a.sof");
}

TEST_F(PfgModel, TheTreeAddsInTheBackgroundAndOpensTheNewRow)
{
    const std::string file = sof("a.sof", "ZD10L16");
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    PFG_TREE_INPUT_FILES* tree = frame->get_input_files_tab()->get_tree();
    QHeaderView* header = tree->header();
    const int widths[] = {220, 160, header->defaultSectionSize(), header->defaultSectionSize(), 180};
    for (int section = 0; section < 5; ++section)
        EXPECT_EQ(header->sectionSize(section), widths[section]) << section;
    QAbstractItemModelTester tester(tree->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    PFG_FILE_ASSISTANT::set(
        frame->get_pfg().get(), PFG_CMD_OPT_OUTPUT_FILE,
        {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_RBF)},
         {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "out"}});
    for (int add = 1; add <= 2; ++add)
    {
        tree->add_bitstream(FIO_PATH(file));
        EXPECT_TRUE(tree->is_adding());
        EXPECT_FALSE(frame->get_central_widget()->isEnabled());
        finish_background_work();
        EXPECT_FALSE(tree->is_adding());
        EXPECT_TRUE(frame->get_central_widget()->isEnabled());
        EXPECT_TRUE(frame->get_standard_item(ZUI_MENU_FILE, 2)->isEnabled());
        // One add, one bitstream: the end of an add runs once.
        ASSERT_EQ(tree->model()->rowCount(), add);
        EXPECT_TRUE(tree->isExpanded(tree->model()->index(add - 1, 0)));
    }
    // Requests for the wrong kind of file are dropped.
    tree->add_sof_file(FIO_PATH(at("data.rbf")), "Bitstream_1");
    tree->add_raw_data(FIO_PATH(file));
    tree->add_sof_file(FIO_PATH(file), "Bitstream_7");
    EXPECT_EQ(tree->model()->rowCount(), 2);
    EXPECT_EQ(tree->model()->rowCount(tree->model()->index(0, 0)), 1);
}
