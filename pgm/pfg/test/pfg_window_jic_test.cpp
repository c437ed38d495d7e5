// A flash image laid out as a new user would, in the window alone: the
// output page's JIC with its map, the design and a raw data file that
// srec_cat wrote on the input page, and on the configuration-device page
// the flash loader, a flash device and a partition for each. The window's
// files are the ones zentrel_pfg -c writes for the saved project, and the
// image holds both inputs.
#include "pfg_gui_test_support.h"

#include "pfg_db.h"
#include "pfg_dlg_partition_properties.h"
#include "pfg_file_assistant.h"
#include "pfg_util.h"
#include "pfg_tab_config_device.h"
#include "pfg_tab_input_files.h"
#include "pfg_tab_output_files.h"
#include "pfg_tree_config_device.h"
#include "pfg_tree_output_files.h"

#include "appframe.h"
#include "messaging.h"
#include "pgm_device.h"
#include "progdata.h"
#include "threads.h"
#include "vfcq_gui_test.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// Drives the window's pages through their own buttons and dialogs, then compares the files it
// generates with those of the command line. Both choose_file and add_partition go through answer,
// which registers a handler before the click that opens the dialog. The test needs its order:
// inputs and a flash device must exist before a partition can join them, and the project must be
// saved before zentrel_pfg can read it.
class PfgWindowJic : public PfgGuiTest
{
protected:
    // Clicks the button; the handler gets the modal dialog it opens.
    static void answer(QPushButton* button, const std::function<void(QWidget*)>& handler)
    {
        // Both calls come before the click because a modal dialog runs its own event loop: click()
        // returns only once the dialog has closed, too late to register a handler.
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
            // QFileDialog::accept is protected, so it is invoked by name; the direct connection
            // runs it before invokeMethod returns.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        // Work started by the choice is finished here, so callers can count the project's inputs
        // right after this returns.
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
            // Matching on part of the text lets callers pass a bare file name; findText gives -1
            // when no entry holds it.
            const int at = inputs->findText(input, Qt::MatchContains);
            ASSERT_GE(at, 0) << input.toStdString();
            inputs->setCurrentIndex(at);
            dialog->get_address_mode_combo()->setCurrentIndex(2);
            // The text is read as hexadecimal without a prefix: "800000" ends up at offset
            // 0x800000 of the flash data.
            dialog->get_start_edit()->setText(start);
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        });
    }
};

TEST_F(PfgWindowJic, AFlashImageLaidOutOnThePagesIsTheCommandLinesOwn)
{
    set_project_directory(m_dir.string());
    make_sof("a.sof", "ZE7H50");
    // The end address is exclusive, so this makes 256 bytes: the eight characters of "raw-data" 32
    // times over, starting at address 0.
    const ZENTREL_PROGRAM_RUN hex = zentrel_run_in(
        m_dir, {"/usr/bin/srec_cat", "-generate", "0", "0x100", "-repeat-string", "raw-data", "-o", "u.hex", "-i"});
    ASSERT_EQ(hex.status, 0) << hex.err;

    PFG_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    frame->get_family_combo()->setCurrentIndex(frame->get_family_combo()->findData(25u));
    QComboBox* modes = frame->get_mode_combo();
    // Checked first because setCurrentIndex(-1) would just clear the selection, and a missing mode
    // would show up only much later.
    ASSERT_GE(modes->findText("Active Serial x4"), 0);
    modes->setCurrentIndex(modes->findText("Active Serial x4"));
    PGM_COMMON_XML_PFG_PFG* project = frame->get_pfg().get();

    auto* outputs = qobject_cast<PFG_TAB_OUTPUT_FILES*>(frame->get_tab_widget()->widget(0));
    ASSERT_NE(outputs, nullptr);
    outputs->get_directory_edit()->setText(".");
    outputs->get_name_edit()->setText("image");
    PFG_MODEL_OUTPUT_FILES* types = outputs->get_tree()->get_model();
    QModelIndex jic;
    for (int r = 0; r < types->rowCount(); ++r)
        if (types->get_file_type(types->index(r, 0)) == PFG_FILE_TYPE(4))
            jic = types->index(r, 0);
    ASSERT_TRUE(jic.isValid());
    // Only this row is ticked, yet image_jic.map is read after generating, so the map has to come
    // along with the JIC.
    ASSERT_TRUE(types->setData(jic, int(Qt::Checked), Qt::CheckStateRole));

    auto* inputs = qobject_cast<PFG_TAB_INPUT_FILES*>(frame->get_tab_widget()->widget(1));
    ASSERT_NE(inputs, nullptr);
    choose_file(inputs->get_add_bitstream_button(), "a.sof");
    choose_file(inputs->get_add_raw_data_button(), "u.hex");
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_bitstream_ids(project).size(), 1u);
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_raw_file_elements(project).size(), 1u);

    auto* flash = qobject_cast<PFG_TAB_CONFIG_DEVICE*>(frame->get_tab_widget()->widget(2));
    ASSERT_NE(flash, nullptr);
    const PGM_DEVICE* gismar = PGM_DEVICE_INDEX::get_first_device_of_family(DEV_FAMILY_GISMAR);
    ASSERT_NE(gismar, nullptr);
    const QString loader = QString::fromStdString(gismar->get_name());
    // The handler leaves the dialog's widgets alone and selects through a function looked up by
    // name in the module. The cast checks nothing, so SELECT must match that function's real
    // signature. The loader field read afterwards shows whether the choice arrived.
    answer(flash->get_select_button(), [&](QWidget*) {
        THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
        ASSERT_NE(module, nullptr);
        using SELECT = bool (*)(const QString&, const QString&, bool*);
        auto select = reinterpret_cast<SELECT>(thr_drl_find_function(module, "pgmwq_select_device_and_close"));
        ASSERT_NE(select, nullptr);
        bool ok = false;
        select("Gismar", loader, &ok);
    });
    ASSERT_EQ(flash->get_flash_loader_edit()->text(), loader);
    answer(flash->get_add_device_button(), [](QWidget* widget) {
        const QList<QComboBox*> boxes = widget->findChildren<QComboBox*>();
        // The boxes are told apart by position alone, so the count guards the use of boxes[2].
        ASSERT_EQ(boxes.size(), 3);
        ASSERT_GE(boxes[2]->findText("ZS128"), 0);
        boxes[2]->setCurrentIndex(boxes[2]->findText("ZS128"));
        QMetaObject::invokeMethod(widget, "accept", Qt::DirectConnection);
    });
    ASSERT_EQ(PFG_FILE_ASSISTANT::get_flash_device_elements(project).size(), 1u);
    flash->get_tree()->setCurrentIndex(flash->get_tree()->get_model()->index(0, 0));
    add_partition(flash, "a.sof", "100000");
    // Selected again so that the second partition does not depend on what adding the first one
    // left current. The design starts at 0x100000 and the raw data at 0x800000, which leaves
    // 0x700000 bytes (7 MiB) between them.
    flash->get_tree()->setCurrentIndex(flash->get_tree()->get_model()->index(0, 0));
    add_partition(flash, "u.hex", "800000");
    vfcq_test_screenshot(frame, "jic_pages");

    {
        // Opened before saving so that messages from both the save and the check are gathered;
        // they serve only to explain a failed save.
        MSG_CAPTURE capture;
        const bool saved = frame->save_file(QString::fromStdString(at("p.pfg")));
        bool can_save = false, can_generate = false, setting_error = false;
        std::string said;
        PFG_UTIL::check(project, can_save, can_generate, said, setting_error, true);
        for (const MSG_KIND kind : {MSG_KIND_ERROR, MSG_KIND_WARNING, MSG_KIND_INFO})
            for (const std::string& line : capture.texts(kind))
                said += "\n" + line;
        ASSERT_TRUE(saved) << said;
    }
    // The wait is inside the lambda so that a box raised by the background work is still answered.
    EXPECT_EQ(answer_box([&] {
                  frame->get_generate_button()->click();
                  finish_background_work();
              }),
              "Successfully generated output file(s).");
    const std::string window_jic = read("image.jic"), window_map = read("image_jic.map");
    ASSERT_FALSE(window_jic.empty());
    ASSERT_FALSE(window_map.empty());
    // Without the removal, a command line run that wrote nothing would leave the window's files to
    // be compared with themselves.
    fs::remove(m_dir / "image.jic");
    fs::remove(m_dir / "image_jic.map");
    const ZENTREL_PROGRAM_RUN generated = tool("zentrel_pfg", {"-c", "p.pfg"});
    ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
    // Compared as a bool so that a mismatch does not print the whole binary image; the map is text
    // and can be shown.
    EXPECT_TRUE(read("image.jic") == window_jic) << "the window writes other bytes";
    EXPECT_EQ(read("image_jic.map"), window_map);
    EXPECT_NE(window_map.find("P1"), std::string::npos) << window_map;
    // The flash image holds the raw data at its partition's address.
    PGMIO_BITFIELD image;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(at("image.jic"), image));
    std::string bytes;
    for (unsigned s = 0; s < image.get_n_sections(); ++s)
        if (image.get_section(s)->kind == PGM_POF_BLOCK_FLASH)
            bytes.assign(reinterpret_cast<const char*>(image.get_sec_base_address(s)),
                         image.get_section(s)->data.n_bits() / 8);
    // 0x800008 is the raw data's start plus the eight bytes compared; substr throws when its start
    // lies past the end, as it would if no flash section was found.
    ASSERT_GT(bytes.size(), 0x800008u);
    EXPECT_EQ(bytes.substr(0x800000, 8), "raw-data");
    // Erased flash reads as 0xFF, so one differing byte among these 256 shows that something was
    // placed here, not that it is the right design.
    EXPECT_NE(bytes.substr(0x100000, 0x100), std::string(0x100, char(0xFF))) << "the design's partition is empty";
    EXPECT_NE(window_map.find("P2"), std::string::npos) << window_map;
}
} // namespace
