// The output-file model over the real file-type table: which rows a scheme,
// family and file mask offer and where, the check cascade and what it writes
// into the project, category enabling, the load of a project's checks and
// renaming; every model runs under QAbstractItemModelTester.
#include "pfg_model_output_files.h"

#include "pfg_db.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_test_support.h"

#include "pfg_util.h"
#include "pfg_xmllint.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
// The tree as text: a line per row, indented by depth, "[x]" for a checked
// row, "-" before a disabled one, then the type and the shown name.
std::string dump(const PFG_MODEL_OUTPUT_FILES& model, const QModelIndex& parent = QModelIndex(), int depth = 0)
{
    std::string text;
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
        const QModelIndex index = model.index(row, 0, parent);
        text += std::string(size_t(depth) * 2, ' ') + (model.get_check_state(index) == Qt::Checked ? "[x]" : "[ ]") +
                ((model.flags(index) & Qt::ItemIsEnabled) ? " " : "-") +
                std::to_string(unsigned(model.get_file_type(index))) + " " +
                model.index(row, 1, parent).data().toString().toStdString() + "\n";
        text += dump(model, index, depth + 1);
    }
    return text;
}

class PfgOutputFileModel : public testing::Test
{
protected:
    void make(PGMIO_CONFIG_SCHEME mode, unsigned family = 68, unsigned mask = 0)
    {
        m_cache->mode = mode;
        m_cache->family = DEV_FAMILY_ENUM(family);
        m_cache->pfg_file_mask = mask;
        m_model = std::make_unique<PFG_MODEL_OUTPUT_FILES>(m_pfg, m_cache);
        m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_model->refresh();
    }

    // The row of that type under the parent (top rows by default).
    QModelIndex row(unsigned type, const QModelIndex& parent = QModelIndex()) const
    {
        for (int r = 0; r < m_model->rowCount(parent); ++r)
            if (m_model->get_file_type(m_model->index(r, 0, parent)) == PFG_FILE_TYPE(type))
                return m_model->index(r, 0, parent);
        ADD_FAILURE() << "no row of type " << type;
        return QModelIndex();
    }
    bool click(const QModelIndex& index, bool on)
    {
        return m_model->setData(index, int(on ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole);
    }
    std::vector<unsigned> top_types() const
    {
        std::vector<unsigned> types;
        for (int r = 0; r < m_model->rowCount(); ++r)
            types.push_back(m_model->get_file_type(m_model->index(r, 0)));
        return types;
    }
    // The project's output files as "type name [cvp] [hps] (secondary:name...)".
    std::string project() const
    {
        std::string text;
        for (PGM_COMMON_XML_PFG_OUTPUT_FILE* file : PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get()))
        {
            text += PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM(file->attribute.type)) + " " +
                    file->attribute.name + (file->attribute.cvp ? " cvp" : "") + (file->attribute.hps ? " hps" : "");
            for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : PFG_FILE_ASSISTANT::get_secondary_file_elements(file))
                text += " (" + PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM(secondary->attribute.type)) +
                        ":" + secondary->attribute.name + ")";
            text += "\n";
        }
        return text;
    }
    static std::string x(unsigned type)
    {
        return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PFG_DB::get_xml_enum(PFG_FILE_TYPE(type)));
    }

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache = std::make_shared<PFG_FRAME_WND_CACHE>();
    std::unique_ptr<PFG_MODEL_OUTPUT_FILES> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(PfgOutputFileModel, TheRowsFollowTheSchemeTheFamilyAndTheFileMaskInByteOrder)
{
    const struct
    {
        PGMIO_CONFIG_SCHEME mode;
        unsigned family, mask;
        std::vector<unsigned> top;
    } cases[] = {
        {PGMIO_AS, 68, 0, {4, 5, 14, 15, 19, 8}},
        {PGMIO_AVST_X8, 68, 0, {2, 5, 0, 14, 15, 19, 3}},
        {PGMIO_INTERNAL, 68, 0, {5}},
        {PGMIO_AS, 15, 0, {4, 5, 14, 8}},
        {PGMIO_AS, 68, (1u << 4) | (1u << 20), {4}},
    };
    for (const auto& c : cases)
    {
        make(c.mode, c.family, c.mask);
        EXPECT_EQ(top_types(), c.top) << c.mode << " " << c.family << " " << c.mask << "\n" << dump(*m_model);
        std::vector<std::string> descriptions;
        for (unsigned type : top_types())
            descriptions.push_back(PFG_DB::get_description(PFG_FILE_TYPE(type)));
        EXPECT_TRUE(std::is_sorted(descriptions.begin(), descriptions.end()));
    }
    EXPECT_EQ(dump(*m_model), "[ ] 4 output_file.jic\n  [ ]-20 output_file.map\n") << "the mask holds the map too";
    EXPECT_EQ(m_model->headerData(1, Qt::Horizontal).toString(), "File Name");
    EXPECT_FALSE(m_model->headerData(2, Qt::Horizontal).isValid());
    EXPECT_FALSE(m_model->headerData(0, Qt::Vertical).isValid());
}

// A type stands under every occurrence of its parent: the memory map under
// each flash type, the periphery files under both core types.
TEST_F(PfgOutputFileModel, ATypeStandsUnderEveryOccurrenceOfItsParentWithItsShownName)
{
    make(PGMIO_AS);
    EXPECT_EQ(dump(*m_model), "[ ] 4 output_file.jic\n"
                              "  [ ]-20 output_file.map\n"
                              "  [ ]-21 output_file.rpd\n"
                              "[ ] 5 output_file.pof\n"
                              "  [ ]-20 output_file.map\n"
                              "  [ ]-21 output_file.rpd\n"
                              "[ ] 14 output_file.core.rbf\n"
                              "  [ ]-17 output_file.periph.jic\n"
                              "    [ ]-20 output_file.map\n"
                              "    [ ]-21 output_file.rpd\n"
                              "  [ ]-18 output_file.periph.pof\n"
                              "    [ ]-20 output_file.map\n"
                              "    [ ]-21 output_file.rpd\n"
                              "[ ] 15 output_file.core.rbf\n"
                              "  [ ]-17 output_file.hps.jic\n"
                              "    [ ]-20 output_file.map\n"
                              "    [ ]-21 output_file.rpd\n"
                              "  [ ]-18 output_file.hps.pof\n"
                              "    [ ]-20 output_file.map\n"
                              "    [ ]-21 output_file.rpd\n"
                              "  [ ]-26 output_file.hps.rpd\n"
                              "[ ] 19 output_file.rbf\n"
                              "[ ] 8 output_file.rpd\n");
}

// Checking writes the project and cascades to default-checked children,
// announcing the click first and then every row the cascade or the
// category rules changed; unchecking takes the subtree.
TEST_F(PfgOutputFileModel, ChecksCascadeIntoTheProjectAndEveryChangedRowIsAnnounced)
{
    make(PGMIO_AS);
    QSignalSpy checked(m_model.get(), SIGNAL(check_state_changed(const QModelIndex&)));
    std::vector<std::string> order;
    QObject::connect(m_model.get(), &PFG_MODEL_OUTPUT_FILES::check_state_changed,
                     [&](const QModelIndex& index) { order.push_back("checked " + std::to_string(m_model->get_file_type(index))); });
    QObject::connect(m_model.get(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex&) {
        order.push_back("changed " + std::to_string(m_model->get_file_type(a.siblingAtColumn(0))));
    });
    ASSERT_TRUE(click(row(4), true));
    EXPECT_EQ(project(), x(4) + " output_file (" + x(20) + ":output_file)\n");
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "checked 4");
    EXPECT_EQ(order[1], "changed 4");
    EXPECT_TRUE(std::count(order.begin(), order.end(), "changed 20")) << "the map checked along";
    const std::string tree = dump(*m_model);
    EXPECT_EQ(tree.substr(0, tree.find("  [ ]-17")), "[x] 4 output_file.jic\n"
                                                    "  [x] 20 output_file.map\n"
                                                    "  [ ] 21 output_file.rpd\n"
                                                    "[ ] 5 output_file.pof\n"
                                                    "  [ ]-20 output_file_pof.map\n"
                                                    "  [ ]-21 output_file.rpd\n"
                                                    "[ ]-14 output_file.core.rbf\n")
        << "a flash file goes with another flash file only";
    for (unsigned other : {15u, 19u, 8u})
        EXPECT_FALSE(m_model->flags(row(other)) & Qt::ItemIsEnabled) << other;

    ASSERT_TRUE(click(row(4), false));
    EXPECT_EQ(project(), "");
    EXPECT_EQ(m_model->get_check_state(row(20, row(4))), Qt::Unchecked) << "the subtree goes too";
    EXPECT_TRUE(m_model->flags(row(5)) & Qt::ItemIsEnabled);

    // The CvP core is virtual: its periphery file carries the flag.
    ASSERT_TRUE(click(row(14), true));
    EXPECT_EQ(project(), "");
    ASSERT_TRUE(click(row(17, row(14)), true));
    EXPECT_EQ(project(), x(17) + " output_file cvp (" + x(20) + ":output_file)\n");
    EXPECT_FALSE(m_model->flags(row(18, row(14))) & Qt::ItemIsEnabled) << "no category shared with the checked child";
    EXPECT_EQ(checked.count(), 4);
}

// A map is named as the command line names it, after its output (out.map
// beside out.jic); a second flash file's map takes its extension so that
// the two are not written over each other.
TEST_F(PfgOutputFileModel, AMapTakesTheOutputsNameUnlessAnotherOutputHasOne)
{
    make(PGMIO_AS);
    ASSERT_TRUE(click(row(4), true));
    ASSERT_TRUE(click(row(5), true));
    EXPECT_EQ(project(), x(4) + " output_file (" + x(20) + ":output_file)\n" + x(5) + " output_file (" + x(20) +
                             ":output_file_pof)\n");
    EXPECT_EQ(row(20, row(4)).siblingAtColumn(1).data().toString(), "output_file.map");
    EXPECT_EQ(row(20, row(5)).siblingAtColumn(1).data().toString(), "output_file_pof.map");
    m_model->update_file_name("out");
    EXPECT_EQ(project(), x(4) + " out (" + x(20) + ":out_jic)\n" + x(5) + " out (" + x(20) + ":out_pof)\n")
        << "renamed, each map keeps apart from the other";
}

TEST_F(PfgOutputFileModel, RefusedEditsChangeNothing)
{
    make(PGMIO_AS);
    QSignalSpy changed(m_model.get(), SIGNAL(dataChanged(const QModelIndex&, const QModelIndex&, const QVector<int>&)));
    const QModelIndex jic = row(4);
    EXPECT_FALSE(m_model->setData(jic.siblingAtColumn(1), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_FALSE(m_model->setData(jic, int(Qt::Checked), Qt::EditRole));
    EXPECT_FALSE(m_model->setData(jic, QVariant(), Qt::CheckStateRole));
    EXPECT_FALSE(m_model->setData(jic, QStringLiteral("on"), Qt::CheckStateRole));
    EXPECT_FALSE(m_model->setData(QModelIndex(), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(project(), "");
}

// Loading: the project's files check their rows (the missing map comes
// along), a type the tree does not offer and a secondary file no row holds
// leave the project. Renaming renames every file named after the output.
TEST_F(PfgOutputFileModel, RefreshLoadsTheProjectsChecksAndRenamingRenamesEveryFile)
{
    const auto add = [this](const PFG_PARAM_LIST& list) {
        ASSERT_TRUE(PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_OUTPUT_FILE, list));
    };
    add({{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(4)}, {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "old"},
         {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "."}});
    add({{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(4)}, {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, x(27)},
         {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, "old_jic"}});
    add({{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, x(0)}, {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "old"},
         {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "."}});
    // As the window has it after its name field showed the project's name.
    m_cache->output_name = "old";
    make(PGMIO_AS);
    EXPECT_EQ(project(), x(4) + " old (" + x(20) + ":old)\n")
        << "the RBF and the helper image are not offered under AS, the map was missing";
    EXPECT_EQ(m_model->get_check_state(row(20, row(4))), Qt::Checked);

    m_model->update_file_name(QString::fromUtf8("d\u00e9j\u00e0"));
    const std::string renamed = QString::fromUtf8("d\u00e9j\u00e0").toLocal8Bit().toStdString();
    EXPECT_EQ(m_cache->output_name, renamed);
    EXPECT_EQ(project(), x(4) + " " + renamed + " (" + x(20) + ":" + renamed + ")\n");
    EXPECT_EQ(row(4).siblingAtColumn(1).data().toString(), QString::fromUtf8("d\u00e9j\u00e0.jic"));

    // The edited project is one the schema accepts.
    const std::string file = testing::TempDir() + "pfg_model_output_files.pfg";
    ASSERT_TRUE(PFG_UTIL::save(m_pfg.get(), file));
    std::string report;
    EXPECT_TRUE(xmllint_accepts(file, report)) << report;
}
// A project zentrel_pfg wrote, opened and saved in the window, keeps its
// file names, a map's own name included, and its relative folder; the
// command line then writes the files the project names.
class PfgOutputFileNames : public PfgGuiTest
{
};

TEST_F(PfgOutputFileNames, AProjectSavedInTheWindowKeepsItsFileNames)
{
    make_sof("in.sof", "ZC10A");
    set_project_directory(m_dir.string());
    const struct
    {
        const char* jic;
        const char* map;
        const char* stored;
    } cases[] = {{"out.jic", "out.map", "out"}, {"boot.jic", "other.map", "other"}};
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.jic);
        const ZENTREL_PROGRAM_RUN made =
            tool("zentrel_pfg", {"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128", "in.sof",
                                 c.jic, c.map, "--save=p.pfg"});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        const std::string map = "<secondary_file type=\"MAP\" name=\"" + std::string(c.stored) + "\">";
        ASSERT_NE(read("p.pfg").find(map), std::string::npos) << read("p.pfg");

        ASSERT_TRUE(frame->open_file(QString::fromStdString(at("p.pfg"))));
        ASSERT_TRUE(frame->save_file(QString::fromStdString(at("s.pfg"))));
        const std::string saved = read("s.pfg");
        EXPECT_NE(saved.find(map), std::string::npos) << saved;
        EXPECT_EQ(saved.find(m_dir.string()), std::string::npos) << "the folder stays relative\n" << saved;

        std::filesystem::remove(m_dir / c.jic);
        std::filesystem::remove(m_dir / c.map);
        const ZENTREL_PROGRAM_RUN again = tool("zentrel_pfg", {"-c", "s.pfg"});
        ASSERT_EQ(again.status, 0) << again.out << again.err;
        EXPECT_TRUE(std::filesystem::exists(m_dir / c.jic));
        EXPECT_TRUE(std::filesystem::exists(m_dir / c.map)) << again.out;
    }
}

} // namespace
