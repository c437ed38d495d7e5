// The input file properties dialog on the sample devices: which rows show
// for a file type and family, how the dependency and exclusion lists enable
// them, the disclaimer before OK, and the values it reads back.
#include "pfg_dlg_sof_properties.h"

#include "pgm_device.h"
#include "vfcq_gui_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
// Rows that the ZR5SX test below expects to follow row 96, the encryption switch. Row 96 itself is
// left out because it stays enabled in both states. The order here has no meaning, since the tests
// look rows up by id.
const std::vector<unsigned> SECURITY_ROWS = {88, 81, 97, 114, 104, 101, 103, 90, 109, 94, 113, 82, 91, 89, 105};

// Uses EXPECT and not ASSERT because a fatal gtest assertion needs a function that returns void.
// An unknown name is therefore recorded as a failure and a null device still goes on to the
// dialog.
const PGM_DEVICE* device(const char* name)
{
    const PGM_DEVICE* found = PGM_DEVICE_INDEX::lookup_device(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class PfgSofProperties : public testing::Test
{
protected:
    // Builds the new dialog before the assignment destroys the old one, so a test may open several
    // in turn. Widget pointers taken from the earlier dialog dangle afterwards. A null device_name
    // gives a dialog without a device, as for raw files.
    void open(const char* device_name, FIO_FILE_TYPE type, std::vector<PFG_FILE_TYPE> outputs = {})
    {
        m_dialog = std::make_unique<PFG_DLG_SOF_PROPERTIES>(device_name ? device(device_name) : nullptr, type,
                                                            outputs);
    }
    PFG_PROPERTY_BROWSER* rows() const { return m_dialog->get_properties(); }
    // The widget is dereferenced unchecked, so the id must belong to a row the dialog has created.
    // Qt also reports a widget as disabled when one of its parents is.
    bool enabled(unsigned id) const { return rows()->get_widget(id)->isEnabled(); }
    // A failed ASSERT here returns from this helper alone; the calling test carries on with the
    // row unchanged.
    void set(unsigned id, const char* value) { ASSERT_TRUE(rows()->set_widget_value(id, value)); }
    bool ok_enabled() const { return m_dialog->get_button_box()->button(QDialogButtonBox::Ok)->isEnabled(); }

    std::unique_ptr<PFG_DLG_SOF_PROPERTIES> m_dialog;
};

TEST_F(PfgSofProperties, ARawFileShowsOnlyTheGeneralRowsItsTypeAllowsAndNeedsNoDisclaimer)
{
    open(nullptr, FIO_FILE_TYPE_HEX);
    // With no device and a HEX file, row 2 is the single row left, which also means no security
    // section and so no checkbox to wait for.
    EXPECT_EQ(m_dialog->get_property_ids(), (std::vector<unsigned>{2})) << "Bit swap: alone";
    EXPECT_EQ(m_dialog->get_legal_checkbox(), nullptr);
    EXPECT_TRUE(ok_enabled());
    // The id is accepted on the way in but has no row, so it is missing from the values read back.
    // The bit swap goes in as "ON" and comes out in its normal form "1".
    m_dialog->set_property_values({{PFG_CMD_PARAM_RAW_FILE_ID, "Raw_File_1"}, {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "ON"}});
    EXPECT_EQ(m_dialog->get_property_values(), (PFG_PARAM_LIST{{PFG_CMD_PARAM_RAW_FILE_BITSWAP, "1"}}));
    m_dialog->show();
    vfcq_test_screenshot(m_dialog.get());
}

TEST_F(PfgSofProperties, EncryptionOffDisablesTheKeyRowsAndTheSecurityOptionsAndOnEnablesThem)
{
    open("ZR5SX", FIO_FILE_TYPE_SOF);
    const std::vector<unsigned> ids = m_dialog->get_property_ids();
    ASSERT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (unsigned id : SECURITY_ROWS)
    {
        // Checks that the row exists before enabled() dereferences its widget; ASSERT ends the
        // test here rather than crash on the next line.
        ASSERT_TRUE(std::count(ids.begin(), ids.end(), id)) << id;
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_TRUE(enabled(96));
    set(96, "1");
    for (unsigned id : SECURITY_ROWS)
        EXPECT_TRUE(enabled(id)) << id;
    set(96, "0");
    for (unsigned id : SECURITY_ROWS)
        EXPECT_FALSE(enabled(id)) << id;
    // The cast is unchecked, so row 105 has to remain a combo box. The text is read after
    // encryption went on and off again, which shows that the switching left the selection alone.
    EXPECT_EQ(static_cast<QComboBox*>(rows()->get_widget(105))->currentText(),
              "2: Turns on until the next Power-On-Reset event");
    m_dialog->show();
    vfcq_test_screenshot(m_dialog.get());
}

TEST_F(PfgSofProperties, OkWaitsForTheDisclaimerWhileTheSecuritySectionShows)
{
    open("ZR5SX", FIO_FILE_TYPE_SOF);
    // This checkbox belongs to the first dialog and dies with it when the test opens ZE7H50 below.
    QCheckBox* box = m_dialog->get_legal_checkbox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(ok_enabled());
    box->click();
    EXPECT_TRUE(ok_enabled());
    // The second click clears the box again: OK follows the current state, not the fact that it
    // was ticked once.
    box->click();
    EXPECT_FALSE(ok_enabled());

    open("ZE7H50", FIO_FILE_TYPE_SOF);
    EXPECT_TRUE(rows()->is_property_group_hidden("Security settings")) << "family 25 hides every security row";
    EXPECT_EQ(m_dialog->get_legal_checkbox(), nullptr);
    EXPECT_TRUE(ok_enabled());
}

// Family 45: signing enables the key file and finalize; finalize enables the
// encryption key file; enabling does not cascade.
TEST_F(PfgSofProperties, SigningFinalizeAndKeyFileFollowEachOtherDownTheChain)
{
    open("ZC10A", FIO_FILE_TYPE_SOF);
    // The steps run on one dialog, so each starts from the state the last one left. Step three
    // sets 92 to "1" and enables 107; step four switches signing off and disables all three rows.
    // Step five enables 111 and 92 again, yet 107 stays disabled although 92 still holds "1",
    // because the change of row 80 reaches only its direct dependents.
    const struct
    {
        unsigned id;
        const char* value;
        bool pem, finalize, zek;
    } steps[] = {
        {80, "147", false, false, false}, {80, "148", true, true, false}, {92, "1", true, true, true},
        {80, "147", false, false, false}, {80, "148", true, true, false},
    };
    EXPECT_FALSE(enabled(111));
    for (const auto& step : steps)
    {
        set(step.id, step.value);
        EXPECT_EQ(enabled(111), step.pem) << step.id << "=" << step.value;
        EXPECT_EQ(enabled(92), step.finalize) << step.id << "=" << step.value;
        EXPECT_EQ(enabled(107), step.zek) << step.id << "=" << step.value;
    }
    // The "1" dates from step three and has survived 92 being disabled in step four.
    EXPECT_EQ(rows()->get_widget_value(92), "1") << "the rules never change a value";
}

TEST_F(PfgSofProperties, EnhancedCompressionAndEncryptionExcludeEachOther)
{
    open("ZR5SX", FIO_FILE_TYPE_PMSF);
    set(87, "1");
    EXPECT_FALSE(enabled(96));
    set(87, "0");
    EXPECT_TRUE(enabled(96));
    set(96, "1");
    EXPECT_FALSE(enabled(87));
    set(96, "0");

    // A fresh dialog, so that nothing from the steps above carries over.
    open("ZR5SX", FIO_FILE_TYPE_PMSF);
    // Both options are loaded as on. Each excludes the other, so the check disables both rows and
    // picks no winner.
    m_dialog->set_property_values({{PFG_CMD_PARAM_BITSTREAM_PATH_ENHANCED_COMPRESSION, "1"},
                                   {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, "1"}});
    m_dialog->check_dependent_properties();
    EXPECT_FALSE(enabled(87));
    EXPECT_FALSE(enabled(96));
}

// Keys and key files are never pre-filled, and OK writes them back only
// when the user gave one, so the project keeps its own.
TEST_F(PfgSofProperties, StoredKeysAreNeitherShownNorErasedAndValuesComeBackAscending)
{
    open("ZR5SX", FIO_FILE_TYPE_SOF);
    // The list carries a key file, a key and two plain options, so a single read back can show
    // which kinds return. The ids must come out ascending whatever order they had here.
    m_dialog->set_property_values({{PFG_CMD_PARAM_BITSTREAM_ID, "Bitstream_1"},
                                   {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1, "/keys/a.key"},
                                   {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, "K1"},
                                   {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, "1"},
                                   {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "1"}});
    // Row 114 is the first key file, as the end of this test shows; it stays empty although a path
    // was just loaded.
    EXPECT_EQ(rows()->get_widget_value(114), "");
    const PFG_PARAM_LIST values = m_dialog->get_property_values();
    std::vector<unsigned> ids;
    for (const PFG_PARAM_PAIR& pair : values)
    {
        ids.push_back(pair.first);
        EXPECT_NE(pair.first, PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1) << "an empty key file would erase the stored one";
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_TRUE(std::count(values.begin(), values.end(), PFG_PARAM_PAIR{PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "1"}));

    // Stands in for the user choosing a new file; now that the row has text, the key file is part
    // of the values.
    rows()->set_widget_value(114, "/keys/b.key");
    const PFG_PARAM_LIST chosen = m_dialog->get_property_values();
    EXPECT_TRUE(std::count(chosen.begin(), chosen.end(), PFG_PARAM_PAIR{PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1, "/keys/b.key"}));
}

// A second opening pressed OK without a change: the project's paths come
// back as they were, whatever their names hold.
TEST_F(PfgSofProperties, StoredPathsComeBackUnchanged)
{
    open("ZE7H50", FIO_FILE_TYPE_SOF);
    // The names hold a space, a dollar sign, both kinds of quote and UTF-8 letters of two and
    // three bytes. A hex escape in C++ takes in every hex digit that follows, so a letter from a
    // to f placed right after one would be swallowed by it.
    for (const char* path : {"/boot/a b$x'q\".hex", "/boot/b\xc3\xb6\xc3\xb6t.hex", "/d\xc3\xa9j\xc3\xa0/\xe2\x82\xac.hex"})
    {
        m_dialog->set_property_values({{PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, path}});
        const PFG_PARAM_LIST values = m_dialog->get_property_values();
        EXPECT_TRUE(std::count(values.begin(), values.end(), PFG_PARAM_PAIR{PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, path}))
            << path;
    }
}

TEST_F(PfgSofProperties, AnOutputTypeARowDoesNotSupportHidesIt)
{
    open("ZC10A", FIO_FILE_TYPE_SOF, {PFG_RPD_FILE_TYPE});
    // The dialog has not been shown, so isVisible() would be false for every row; isHidden() tells
    // whether the row itself was hidden.
    EXPECT_FALSE(rows()->get_widget(99)->isHidden()) << "the factory update image is an RPD output's";
    open("ZC10A", FIO_FILE_TYPE_SOF, {PFG_RPD_FILE_TYPE, PFG_RBF_FILE_TYPE});
    // RPD alone shows row 99 and adding RBF hides it, so one output type without support is
    // enough.
    EXPECT_TRUE(rows()->get_widget(99)->isHidden());
}
} // namespace
