// The sensitivity-map dialog on the viewer's map: its two forms, the search
// (found, out of range), the slider that redraws when released, and the
// random-sequence-test fields.
#include "fidq_msgs.h"
#include "fidq_smh_dlg.h"
#include "fidq_smh_fixture.h"
#include "fidq_smh_scene.h"
#include "fidq_zoom_scene.h"
#include "settings.h"
#include "vfcq_gui_test.h"

#include <QGraphicsSimpleTextItem>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QValidator>

namespace {

const char* const RST_SETTING = "FID_ENABLE_RANDOM_SEQUENCE_TEST";

class FidqSmhDlg : public FidqSmhScene
{
protected:
    ~FidqSmhDlg() override { cfg_set_value(RST_SETTING, "OFF"); }
    void search(FIDQ_SMH_DLG& dialog, const QString& frame, const QString& bit)
    {
        dialog.get_search_edit(1)->setText(frame);
        dialog.get_search_edit(2)->setText(bit);
        dialog.get_search_button()->click();
    }
};

TEST_F(FidqSmhDlg, TheFullFormNamesTheDeviceAndShowsTheTestGroupOnlyWhenEnabled)
{
    struct CASE
    {
        const char* setting;
        const char* title;
    } cases[] = {{"OFF", "Device 2 - Sensitivity Map"},
                 {"ON", "Device 2 - Sensitivity Map / Random Sequence Test Settings"}};
    for (const CASE& c : cases)
    {
        cfg_set_value(RST_SETTING, c.setting);
        FIDQ_SMH_DLG dialog(&m_manager, m_reader.get(), 1, nullptr);
        EXPECT_EQ(dialog.windowTitle(), c.title);
        dialog.set_rst_key("KEY_1");
        dialog.set_rst_size(0);
        EXPECT_EQ(dialog.get_rst_key(), "KEY_1");
        EXPECT_EQ(dialog.get_rst_size(), 0);
        EXPECT_EQ(dialog.get_zoom_slider()->value(), 1);
        EXPECT_TRUE(dialog.get_search_edit(0)->isHidden());
        dialog.show();
        EXPECT_FALSE(vfcq_test_screenshot(&dialog, c.setting).isEmpty());
    }
}

TEST_F(FidqSmhDlg, ASearchFocusesTheBitAtZoomTenAndOutOfRangeInputIsReported)
{
    FIDQ_SMH_DLG dialog(&m_manager, m_reader.get(), 0, nullptr);
    {
        MSG_CAPTURE capture;
        search(dialog, "", "");
        EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
    }
    EXPECT_EQ(dialog.get_search_edit(1)->get_hex_uint(), 0u);
    EXPECT_FALSE(dialog.get_search_edit(1)->text().isEmpty());
    EXPECT_EQ(dialog.get_zoom_slider()->value(), 10);
    EXPECT_EQ(dialog.get_smh_scene()->get_zoom(), 10.0);
    EXPECT_EQ(dialog.get_zoom_scene()->get_zoom_cells().size(), 8u * 16u);
    ASSERT_NE(dialog.get_zoom_scene()->get_focus_line(0), nullptr);

    search(dialog, "2b", "37");
    EXPECT_EQ(dialog.get_zoom_scene()->get_zoom_cells().size(), 4u * 8u);
    dialog.show();
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "search").isEmpty());

    struct CASE
    {
        const char* frame;
        const char* bit;
    } cases[] = {{"2c", "0"}, {"0", "38"}};
    for (const CASE& c : cases)
    {
        MSG_CAPTURE capture;
        search(dialog, c.frame, c.bit);
        const std::vector<MSG_CAPTURED> shown = capture.of_kind(MSG_KIND_OUTPUT);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  "Specified frame, bit, or both are out of range.\nValid frame is 0 - 0x2b.\nValid bit is 0 - 0x37");
        EXPECT_EQ(dialog.get_search_edit(1)->text(), QString("0x") + c.frame) << "the typed address stays";
        EXPECT_EQ(dialog.get_zoom_scene()->get_zoom_cells().size(), 4u * 8u) << "the last tile stays";
    }
}

TEST(FidqSmhDlgSectors, TheSectorRowSearchesAndAnUnknownSectorGetsTheSectorMessage)
{
    const std::filesystem::path root = zentrel_test_folder("fidq_smh_dlg3_");
    std::unique_ptr<FIDQ_ASSISTANT> reader = fidq_viewer_reader(root, "3", 2048);
    unsetenv("ZENTREL_DEVICE_DB");
    FIDQ_MANAGER manager;
    FIDQ_SMH_DLG dialog(&manager, reader.get(), 0, nullptr);
    EXPECT_FALSE(dialog.get_search_edit(0)->isHidden());
    struct CASE
    {
        const char *sector, *frame, *bit;
        bool message;
    } cases[] = {{"1", "3", "b", false}, {"2", "0", "0", true}, {"1", "4", "0", true}};
    for (const CASE& c : cases)
    {
        MSG_CAPTURE capture;
        dialog.get_search_edit(0)->setText(c.sector);
        dialog.get_search_edit(1)->setText(c.frame);
        dialog.get_search_edit(2)->setText(c.bit);
        dialog.get_search_button()->click();
        const std::vector<MSG_CAPTURED> shown = capture.of_kind(MSG_KIND_OUTPUT);
        ASSERT_EQ(shown.size(), c.message ? 1u : 0u) << c.sector;
        if (c.message)
        {
            EXPECT_EQ(shown[0].text, "Specified sector, frame, bit, or both are out of range.\n");
        }
    }
    ASSERT_NE(dialog.get_zoom_scene()->get_range_text(), nullptr);
    EXPECT_TRUE(dialog.get_zoom_scene()->get_range_text()->text().startsWith("\nSector: 0x0001"));
    dialog.show();
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "sectors").isEmpty());
    std::filesystem::remove_all(root);
}

TEST_F(FidqSmhDlg, TheSliderRedrawsOnceWhenReleased)
{
    FIDQ_SMH_DLG dialog(&m_manager, m_reader.get(), 0, nullptr);
    QSlider* slider = dialog.get_zoom_slider();
    slider->setSliderDown(true);
    slider->setSliderPosition(3);
    slider->setSliderPosition(7);
    EXPECT_EQ(dialog.get_smh_scene()->get_zoom(), 1.0);
    slider->setSliderDown(false);
    EXPECT_EQ(dialog.get_smh_scene()->get_zoom(), 7.0);
}

TEST_F(FidqSmhDlg, TheKeyFieldTakesSixteenWordCharactersAndTheNumbersReadAsDecimal)
{
    FIDQ_SMH_DLG dialog(m_reader.get(), 3, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Device 4 - Random Sequence Test Settings");
    QLineEdit* key = dialog.get_rst_key_edit();
    struct CASE
    {
        const char* typed;
        const char* kept;
    } cases[] = {{"abc_DEF_0123456789", "abc_DEF_01234567"}, {"ab-c", "abc"}, {"a b;", "ab"}, {"Zz9", "Zz9"}};
    for (const CASE& c : cases)
    {
        key->clear();
        QTest::keyClicks(key, c.typed);
        EXPECT_EQ(key->text(), c.kept) << c.typed;
    }
    dialog.set_rst_start_index(42);
    EXPECT_EQ(dialog.get_rst_start_index(), 42);
    dialog.set_rst_start_index(0);
    EXPECT_EQ(dialog.get_rst_start_index(), 0);
    // A lone sign, which the validator lets stand on the way to a number.
    QLineEdit* size = dialog.findChildren<QLineEdit*>().at(1);
    size->clear();
    QTest::keyClicks(size, "-");
    EXPECT_EQ(size->text(), "-");
    EXPECT_EQ(dialog.get_rst_size(), 0);
    dialog.show();
    EXPECT_FALSE(vfcq_test_screenshot(&dialog, "rst").isEmpty());
    EXPECT_EQ(dialog.maximumSize(), dialog.minimumSizeHint());
}

}  // namespace
