// Flash images laid out as a new user would, in the window alone.
//
// A .jic: the output page's JIC with its map, the design and a raw data file
// that srec_cat wrote on the input page, and on the configuration-device page
// the flash loader, a flash device and a partition for each. The window's
// files are the ones zentrel_pfg -c writes for the saved project, and the
// image holds both inputs.
//
// A Quenby flash FPGA's .pof laid out on the configuration-device page: the
// one zentrel_pfg -c writes, and zentrel_pgm programs it into the simulated
// device, whose flash then holds the file's sectors.
#include "pfg_gui_test_support.h"

#include "pfg_db.h"
#include "pfg_dlg_output_file_properties.h"
#include "pfg_dlg_partition_properties.h"
#include "pfg_dlg_sof_properties.h"
#include "pfg_property_browser.h"
#include "pfg_file_assistant.h"
#include "pfg_util.h"
#include "pfg_tab_config_device.h"
#include "pfg_tab_input_files.h"
#include "pfg_model_config_device.h"
#include "pfg_tab_output_files.h"
#include "pfg_tree_input_files.h"
#include "pfg_tree_config_device.h"
#include "pfg_tree_output_files.h"

#include "appframe.h"
#include "messaging.h"
#include "pgm_device.h"
#include "progdata.h"
#include "threads.h"
#include "vfcq_gui_test.h"
#include "zentrel_test_oracles.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

class PfgWindowFlash : public PfgGuiTest
{
protected:
    // Clicks the button; the handler gets the modal dialog it opens.
    static void answer(QPushButton* button, const std::function<void(QWidget*)>& handler)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal(handler);
        button->click();
    }
    void choose_file(QPushButton* button, const std::string& name) const
    {
        answer(button, [&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QString::fromStdString(m_dir.string()));
            dialog->selectFile(QString::fromStdString(name));
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        finish_background_work();
    }
    // A partition of the current device with the input whose text holds the
    // name, at a start address.
    static void add_partition(PFG_TAB_CONFIG_DEVICE* tab, const QString& input, const QString& start)
    {
        answer(tab->get_add_partition_button(), [&](QWidget* widget) {
            auto* dialog = qobject_cast<PFG_DLG_PARTITION_PROPERTIES*>(widget);
            ASSERT_NE(dialog, nullptr);
            QComboBox* inputs = dialog->get_input_file_combo();
            const int at = inputs->findText(input, Qt::MatchContains);
            ASSERT_GE(at, 0) << input.toStdString();
            inputs->setCurrentIndex(at);
            dialog->get_address_mode_combo()->setCurrentIndex(2);
            dialog->get_start_edit()->setText(start);
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        });
    }

    // The image laid out on the three pages: JIC with its map, the design
    // and a raw data file of srec_cat, the flash loader, a flash device and a
    // partition for each.
    void lay_out(PFG_FRAME_WND*& frame)
    {
        set_project_directory(m_dir.string());
        make_sof("a.sof", "ZC10A");
        const ZENTREL_PROGRAM_RUN hex = zentrel_run_in(
            m_dir, {"/usr/bin/srec_cat", "-generate", "0", "0x100", "-repeat-string", "raw-data", "-o", "u.hex", "-i"});
        ASSERT_EQ(hex.status, 0) << hex.err;

        frame = open_window();
        ASSERT_NE(frame, nullptr);
        frame->get_family_combo()->setCurrentIndex(frame->get_family_combo()->findData(45u));
        QComboBox* modes = frame->get_mode_combo();
        ASSERT_GE(modes->findText("Active Serial x4"), 0);
        modes->setCurrentIndex(modes->findText("Active Serial x4"));
        PGM_COMMON_XML_PFG_PFG* project = frame->get_pfg().get();

        PFG_TAB_OUTPUT_FILES* outputs = output_page(frame);
        ASSERT_NE(outputs, nullptr);
        outputs->get_directory_edit()->setText(".");
        outputs->get_name_edit()->setText("image");
        PFG_MODEL_OUTPUT_FILES* types = outputs->get_tree()->get_model();
        const QModelIndex jic = row_of(types, PFG_FILE_TYPE(4));
        ASSERT_TRUE(jic.isValid());
        ASSERT_TRUE(types->setData(jic, int(Qt::Checked), Qt::CheckStateRole));

        PFG_TAB_INPUT_FILES* inputs = input_page(frame);
        ASSERT_NE(inputs, nullptr);
        choose_file(inputs->get_add_bitstream_button(), "a.sof");
        choose_file(inputs->get_add_raw_data_button(), "u.hex");
        ASSERT_EQ(PFG_FILE_ASSISTANT::get_bitstream_ids(project).size(), 1u);
        ASSERT_EQ(PFG_FILE_ASSISTANT::get_raw_file_elements(project).size(), 1u);

        auto* flash = qobject_cast<PFG_TAB_CONFIG_DEVICE*>(frame->get_tab_widget()->widget(2));
        ASSERT_NE(flash, nullptr);
        // The loader runs on the design's own FPGA, chosen in the loader
        // dialog as a user chooses it.
        answer(flash->get_select_button(), [](QWidget* widget) {
            const QList<QListWidget*> lists = widget->findChildren<QListWidget*>();
            ASSERT_EQ(lists.size(), 2);
            const QList<QListWidgetItem*> families = lists[0]->findItems("Corvane", Qt::MatchContains);
            ASSERT_FALSE(families.isEmpty()) << "the loader dialog does not offer the design's family";
            lists[0]->setCurrentItem(families.front());
            const QList<QListWidgetItem*> devices = lists[1]->findItems("ZC10A", Qt::MatchExactly);
            ASSERT_EQ(devices.size(), 1);
            QTest::mouseClick(lists[1]->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(40, lists[1]->visualItemRect(devices.front()).center().y()));
            QPushButton* ok = nullptr;
            for (QPushButton* button : widget->findChildren<QPushButton*>())
                if (button->text() == "OK")
                    ok = button;
            ASSERT_NE(ok, nullptr);
            ASSERT_TRUE(ok->isEnabled());
            ok->click();
        });
        const PFG_FLASH_LOADER_LIST loaders = PFG_FILE_ASSISTANT::get_flash_loader_elements(project);
        ASSERT_EQ(loaders.size(), 1u);
        EXPECT_EQ(flash->get_flash_loader_edit()->text(), "ZC10A");
        ASSERT_EQ(loaders.front()->value, "ZC10A");
        answer(flash->get_add_device_button(), [](QWidget* widget) {
            const QList<QComboBox*> boxes = widget->findChildren<QComboBox*>();
            ASSERT_EQ(boxes.size(), 3);
            ASSERT_GE(boxes[2]->findText("ZS128"), 0);
            boxes[2]->setCurrentIndex(boxes[2]->findText("ZS128"));
            QMetaObject::invokeMethod(widget, "accept", Qt::DirectConnection);
        });
        ASSERT_EQ(PFG_FILE_ASSISTANT::get_flash_device_elements(project).size(), 1u);
        flash->get_tree()->setCurrentIndex(flash->get_tree()->get_model()->index(0, 0));
        add_partition(flash, "a.sof", "100000");
        flash->get_tree()->setCurrentIndex(flash->get_tree()->get_model()->index(0, 0));
        add_partition(flash, "u.hex", "800000");
    }

    // Saves the project, generates from the window and then with
    // zentrel_pfg -c from the saved project: both write the same files, whose
    // texts are handed back.
    void generate_as_the_command_line_does(PFG_FRAME_WND* frame, const std::vector<std::string>& files,
                                           std::vector<std::string>& written)
    {
        {
            MSG_CAPTURE capture;
            const bool saved = frame->save_file(QString::fromStdString(at("p.pfg")));
            bool can_save = false, can_generate = false, setting_error = false;
            std::string said;
            PFG_UTIL::check(frame->get_pfg().get(), can_save, can_generate, said, setting_error, true);
            for (const MSG_KIND kind : {MSG_KIND_ERROR, MSG_KIND_WARNING, MSG_KIND_INFO})
                for (const std::string& line : capture.texts(kind))
                    said += "\n" + line;
            ASSERT_TRUE(saved) << said;
        }
        EXPECT_EQ(answer_box([&] {
                      frame->get_generate_button()->click();
                      finish_background_work();
                  }),
                  "Successfully generated output file(s).");
        written.clear();
        for (const std::string& file : files)
        {
            written.push_back(read(file));
            ASSERT_FALSE(written.back().empty()) << file;
            fs::remove(m_dir / file);
        }
        const ZENTREL_PROGRAM_RUN generated = tool("zentrel_pfg", {"-c", "p.pfg"});
        ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_TRUE(read(files[i]) == written[i]) << "the window writes other bytes in " << files[i];
    }

    // The flash data of the generated image.
    std::string flash_bytes() const
    {
        PGMIO_BITFIELD image;
        EXPECT_TRUE(PGMIO_CONTAINER::read_file(at("image.jic"), image));
        std::string bytes;
        for (unsigned s = 0; s < image.get_n_sections(); ++s)
            if (image.get_section(s)->kind == PGM_POF_BLOCK_FLASH)
                bytes.assign(reinterpret_cast<const char*>(image.get_sec_base_address(s)),
                             image.get_section(s)->data.n_bits() / 8);
        return bytes;
    }

    static PFG_TAB_OUTPUT_FILES* output_page(PFG_FRAME_WND* frame)
    {
        return qobject_cast<PFG_TAB_OUTPUT_FILES*>(frame->get_tab_widget()->widget(0));
    }
    static PFG_TAB_INPUT_FILES* input_page(PFG_FRAME_WND* frame)
    {
        return qobject_cast<PFG_TAB_INPUT_FILES*>(frame->get_tab_widget()->widget(1));
    }
    static QModelIndex row_of(PFG_MODEL_OUTPUT_FILES* types, PFG_FILE_TYPE type, const QModelIndex& parent = {})
    {
        for (int r = 0; r < types->rowCount(parent); ++r)
            if (types->get_file_type(types->index(r, 0, parent)) == type)
                return types->index(r, 0, parent);
        return {};
    }
};

TEST_F(PfgWindowFlash, AFlashImageLaidOutOnThePagesIsTheCommandLinesOwn)
{
    PFG_FRAME_WND* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(lay_out(frame));
    vfcq_test_screenshot(frame, "jic_pages");
    std::vector<std::string> written;
    ASSERT_NO_FATAL_FAILURE(generate_as_the_command_line_does(frame, {"image.jic", "image.map"}, written));
    const std::string& window_map = written[1];
    EXPECT_NE(window_map.find("P1"), std::string::npos) << window_map;
    // The flash image holds the raw data at its partition's address.
    const std::string bytes = flash_bytes();
    ASSERT_GT(bytes.size(), 0x800008u);
    EXPECT_EQ(bytes.substr(0x800000, 8), "raw-data");
    EXPECT_NE(bytes.substr(0x100000, 0x100), std::string(0x100, char(0xFF))) << "the design's partition is empty";
    EXPECT_NE(window_map.find("P2"), std::string::npos) << window_map;
}

// Bit swap where the pages offer it: the raw data file's properties on the
// input page and the image's secondary raw programming data file on the
// output page. The image holds the raw data with each byte's bits turned
// round, and the .rpd the image's flash data turned round, as zentrel_pfg
// writes them for the saved project.
TEST_F(PfgWindowFlash, BitSwapOnThePagesTurnsRoundTheRawDataAndTheRawProgrammingData)
{
    PFG_FRAME_WND* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(lay_out(frame));
    PFG_TAB_INPUT_FILES* inputs = input_page(frame);
    PFG_MODEL_INPUT_FILES* rows = inputs->get_tree()->get_model();
    QModelIndex raw;
    for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->index(r, 0).data().toString().contains("u.hex"))
            raw = rows->index(r, 0);
    ASSERT_TRUE(raw.isValid());
    inputs->get_tree()->setCurrentIndex(raw);
    ASSERT_TRUE(inputs->get_properties_button()->isEnabled());
    answer(inputs->get_properties_button(), [](QWidget* widget) {
        auto* dialog = qobject_cast<PFG_DLG_SOF_PROPERTIES*>(widget);
        ASSERT_NE(dialog, nullptr);
        auto* label = qobject_cast<QLabel*>(dialog->get_properties()->get_property(PFG_CMD_PARAM_RAW_FILE_BITSWAP).label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Bit swap:");
        ASSERT_TRUE(dialog->get_properties()->set_widget_value(PFG_CMD_PARAM_RAW_FILE_BITSWAP, "1"));
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
    });

    PFG_TAB_OUTPUT_FILES* outputs = output_page(frame);
    PFG_MODEL_OUTPUT_FILES* types = outputs->get_tree()->get_model();
    const QModelIndex secondary = row_of(types, PFG_FILE_TYPE(21), row_of(types, PFG_FILE_TYPE(4)));
    ASSERT_TRUE(secondary.isValid()) << "the JIC offers a raw programming data file";
    ASSERT_TRUE(types->setData(secondary, int(Qt::Checked), Qt::CheckStateRole));
    outputs->get_tree()->setCurrentIndex(secondary);
    ASSERT_TRUE(outputs->get_edit_button()->isEnabled());
    answer(outputs->get_edit_button(), [](QWidget* widget) {
        auto* dialog = qobject_cast<PFG_DLG_OUTPUT_FILE_PROPERTIES*>(widget);
        ASSERT_NE(dialog, nullptr);
        auto* swap = qobject_cast<QComboBox*>(
            dialog->get_properties()->get_widget(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP));
        ASSERT_NE(swap, nullptr);
        swap->setCurrentIndex(swap->findText("On"));
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
    });
    const std::string rpd = types->index(secondary.row(), 1, secondary.parent()).data().toString().toStdString();
    ASSERT_FALSE(rpd.empty());
    vfcq_test_screenshot(frame, "jic_bit_swap");

    std::vector<std::string> written;
    ASSERT_NO_FATAL_FAILURE(generate_as_the_command_line_does(frame, {"image.jic", rpd}, written));
    const std::string bytes = flash_bytes();
    ASSERT_GT(bytes.size(), 0x800008u);
    EXPECT_EQ(bytes.substr(0x800000, 8), zentrel_reversed(std::string("raw-data")));
    EXPECT_TRUE(written[1] == zentrel_reversed(bytes)) << "the raw programming data is not the image's flash data swapped";
}

TEST_F(PfgWindowFlash, AQuenbyPofLaidOutOnTheConfigurationDevicePageProgramsTheDevice)
{
    set_project_directory(m_dir.string());
    // Data that compresses into the configuration flash.
    std::ofstream(m_dir / "zero.raw", std::ios::binary) << std::string(140800, '\0');
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZQ02SA", "--input", "zero.raw", "-o", "q.sof"}).status, 0);
    // Compiled for one compressed image, which the device runs from CFM0.
    ASSERT_EQ(tool("pgmfile", {"embed-compile", "q.sof", "--scheme", "17"}).status, 0);
    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    frame->get_family_combo()->setCurrentIndex(frame->get_family_combo()->findData(67u));
    QComboBox* modes = frame->get_mode_combo();
    ASSERT_GE(modes->findText("Internal Configuration"), 0);
    modes->setCurrentIndex(modes->findText("Internal Configuration"));
    PGM_COMMON_XML_PFG_PFG* project = frame->get_pfg().get();

    PFG_TAB_OUTPUT_FILES* outputs = output_page(frame);
    outputs->get_directory_edit()->setText(".");
    outputs->get_name_edit()->setText("flash_fpga");
    PFG_MODEL_OUTPUT_FILES* types = outputs->get_tree()->get_model();
    const QModelIndex pof = row_of(types, PFG_FILE_TYPE(5));
    ASSERT_TRUE(pof.isValid());
    ASSERT_TRUE(types->setData(pof, int(Qt::Checked), Qt::CheckStateRole));

    PFG_TAB_INPUT_FILES* inputs = input_page(frame);
    choose_file(inputs->get_add_bitstream_button(), "q.sof");
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_bitstream_ids(project).size(), 1u);
    PFG_MODEL_INPUT_FILES* rows = inputs->get_tree()->get_model();
    inputs->get_tree()->setCurrentIndex(rows->index(0, 0, rows->index(0, 0)));
    ASSERT_TRUE(inputs->get_properties_button()->isEnabled());
    answer(inputs->get_properties_button(), [](QWidget* widget) {
        auto* dialog = qobject_cast<PFG_DLG_SOF_PROPERTIES*>(widget);
        ASSERT_NE(dialog, nullptr);
        const bool set = dialog->get_properties()->set_widget_value(PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "1");
        if (dialog->get_legal_checkbox() != nullptr)
            dialog->get_legal_checkbox()->click();
        dialog->get_button_box()->button(set ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        ASSERT_TRUE(set);
    });

    // The page holds the input's device with its flash sectors; CFM0 takes
    // the design.
    auto* flash = qobject_cast<PFG_TAB_CONFIG_DEVICE*>(frame->get_tab_widget()->widget(2));
    ASSERT_NE(flash, nullptr);
    PFG_MODEL_CONFIG_DEVICE* sectors = flash->get_tree()->get_model();
    ASSERT_EQ(sectors->rowCount(), 1);
    EXPECT_EQ(sectors->index(0, 0).data().toString(), "ZQ02SA");
    QModelIndex cfm0;
    for (int r = 0; r < sectors->rowCount(sectors->index(0, 0)); ++r)
        if (sectors->index(r, 0, sectors->index(0, 0)).data().toString() == "CFM0")
            cfm0 = sectors->index(r, 0, sectors->index(0, 0));
    std::string seen;
    for (int r = 0; r < sectors->rowCount(sectors->index(0, 0)); ++r)
        seen += " " + sectors->index(r, 0, sectors->index(0, 0)).data().toString().toStdString();
    ASSERT_TRUE(cfm0.isValid()) << seen;
    flash->get_tree()->setCurrentIndex(cfm0);
    ASSERT_TRUE(flash->get_edit_button()->isEnabled());
    answer(flash->get_edit_button(), [](QWidget* widget) {
        auto* dialog = qobject_cast<PFG_DLG_PARTITION_PROPERTIES*>(widget);
        ASSERT_NE(dialog, nullptr);
        QComboBox* files = dialog->get_input_file_combo();
        ASSERT_GE(files->findText("q.sof", Qt::MatchContains), 0);
        files->setCurrentIndex(files->findText("q.sof", Qt::MatchContains));
        dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_assignment_elements(project).size(), 1u);
    vfcq_test_screenshot(frame, "quenby_pof");

    std::vector<std::string> written;
    // The memory map checked along with the .pof is written too, naming the
    // sector that holds the design.
    EXPECT_EQ(types->get_check_state(row_of(types, PFG_FILE_TYPE(20), pof)), Qt::Checked);
    ASSERT_NO_FATAL_FAILURE(generate_as_the_command_line_does(frame, {"flash_fpga.pof", "flash_fpga.map"}, written));
    EXPECT_EQ(written[1].rfind("BLOCK\tSTART ADDRESS\tEND ADDRESS\nCFM0\t0x", 0), 0u) << written[1];
    PGMIO_BITFIELD file;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(at("flash_fpga.pof"), file));
    EXPECT_EQ(file.get_device_name(), "ZQ02SA");

    ::setenv("ZENTREL_SIM_BOARDS", "quenby", 1);
    const ZENTREL_PROGRAM_RUN programmed = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pv;flash_fpga.pof@1"});
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    // The board shows the CRC-32 of the sectors, which the file holds again
    // block by block (UFM1 to CFM0) after the whole image.
    std::vector<uint8_t> after_done;
    for (unsigned s = 1; s < file.get_n_sections(); ++s)
        after_done.insert(after_done.end(), file.get_section(s)->data.get_data(),
                          file.get_section(s)->data.get_data() + file.get_section(s)->data.n_bits() / 8);
    char sectors_crc[32];
    std::snprintf(sectors_crc, sizeof sectors_crc, "crc32 %08X", zentrel_crc32(after_done));
    const std::string shown = tool("simboard", {"show", "quenby", "1"}).out;
    EXPECT_NE(shown.find("  running        CFM0\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(sectors_crc), std::string::npos) << sectors_crc << "\n" << shown;
}
} // namespace
