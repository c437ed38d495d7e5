// The shared-JTAG-id device choice over the sample database and over the ids
// read from a simulated board, offscreen on real widgets.
#include "pgmwq_virtual_device_dlg.h"

#include "genutil.h"
#include "jtaglink.h"
#include "pgm_device.h"
#include "pgm_sample_database.h"
#include "pgmwq_device_match.h"
#include "zentrel_sim_test.h"

#include <appframe.h>
#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

// Readable failures.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QStringList radio_texts(const QWidget& dialog)
{
    QStringList texts;
    for (const QRadioButton* button : dialog.findChildren<QRadioButton*>())
        texts << button->text();
    return texts;
}

QString checked_radio(const QWidget& dialog)
{
    for (const QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->isChecked())
            return button->text();
    return QString();
}

class PgmwqVirtualDevice : public ZENTREL_SIM_TEST
{
protected:
    PgmwqVirtualDevice() : ZENTREL_SIM_TEST("pgmwq_", "sample") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        PGM_SAMPLE_DATABASE::install();
    }
    void TearDown() override
    {
        PGM_SAMPLE_DATABASE::remove();
        ZENTREL_SIM_TEST::TearDown();
    }
};

constexpr unsigned SHARED = 0x0AB010DD;

TEST_F(PgmwqVirtualDevice, CandidatesFromTheNameOrTheScan)
{
    struct CASE
    {
        const char* name;
        unsigned id;
        bool check_marrele;
        bool compute_only;
        bool include_unlisted;
        bool ok;
        QStringList candidates;
        QStringList buttons;  // in layout order; the first is chosen
        QStringList found;
        bool marrele_set;
    };
    const CASE cases[] = {
        // Both parts known, neither with a TAP.
        {"ZWA/ZWB", 0, false, false, false, true, {"ZWA", "ZWB"}, {"ZWA", "ZWB"}, {}, false},
        // An open list scans the device list: every name once, in list
        // order, the generic record left out, a revision under a mask and a
        // second id pair matching.
        {"ZWM1/ZWM2/..", SHARED, false, false, false, true, {"ZWJ", "ZWM1", "ZWM2"}, {"ZWJ", "ZWM1", "ZWM2"}, {}, false},
        // A known part with a TAP ends the expansion: the id is scanned.
        {"ZWJ/ZWA", SHARED, false, false, false, true, {"ZWJ", "ZWM1", "ZWM2"}, {"ZWJ", "ZWM1", "ZWM2"}, {}, false},
        {"ZWX(.|E)", 0, false, false, false, true, {"ZWX", "ZWXE"}, {"ZWX", "ZWXE"}, {}, false},
        {"ZWY(.|E)", 0, false, false, false, false, {"ZWY"}, {}, {}, false},
        {"ZWT4/ZWT8", 0, false, false, false, true, {"Marrel16", "Marrel4", "Marrel8"},
         {"Marrel16", "Marrel4", "Marrel8"}, {}, false},
        {"ZWE1/ZWE2", 0, true, false, false, true, {"Marrele16", "Marrele4", "Marrele8"},
         {"Marrele16", "Marrele8", "Marrele4"}, {"ZWE1", "ZWE2"}, true},
        {"ZWE3/ZWE1/ZWE3", 0, true, false, false, true, {"Marrele16", "Marrele4", "Marrele8"},
         {"Marrele16", "Marrele8", "Marrele4"}, {"ZWE3", "ZWE1", "ZWE3"}, true},
        // Without the flag those families go by name.
        {"ZWE1/ZWE2", 0, false, false, false, true, {"ZWE1", "ZWE2"}, {"ZWE1", "ZWE2"}, {}, false},
        // Part records outside the grammar count only in the second pass.
        {"ZWV-PART/..", 0x0AD010DD, false, false, false, false, {}, {}, {}, false},
        {"ZWV-PART/..", 0x0AD010DD, false, false, true, true, {"ZWV-PART", "ZWW-PART"}, {"ZWV-PART", "ZWW-PART"}, {},
         false},
        // Compute-only lays nothing out and replaces no names.
        {"ZWA/ZWB", 0, false, true, false, true, {"ZWA", "ZWB"}, {}, {}, false},
        {"ZWT4/ZWT8", 0, false, true, false, true, {"ZWT4", "ZWT8"}, {}, {}, false},
        {"ZWE1/ZWE2", 0, true, true, false, true, {"ZWE1", "ZWE2"}, {}, {"ZWE1", "ZWE2"}, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.compute_only ? " compute-only" : ""));
        PGMWQ_VIRTUAL_DEVICE_DLG dialog(c.name, c.id, 2, c.check_marrele, c.compute_only, c.include_unlisted, nullptr);
        EXPECT_EQ(dialog.m_candidates_ok, c.ok);
        EXPECT_EQ(dialog.candidates(), c.candidates);
        EXPECT_EQ(radio_texts(dialog), c.buttons);
        EXPECT_EQ(dialog.m_found_devices, c.found);
        EXPECT_EQ(dialog.m_marrele_set, c.marrele_set);
        EXPECT_EQ(dialog.m_button_box != nullptr, !c.buttons.isEmpty());
        const std::string chosen = c.buttons.isEmpty() ? c.name : c.buttons.front().toStdString();
        EXPECT_EQ(dialog.m_device_name, chosen);
        EXPECT_EQ(checked_radio(dialog), c.buttons.isEmpty() ? QString() : c.buttons.front());
        EXPECT_EQ(dialog.layout() != nullptr, !c.buttons.isEmpty());
    }
}

// Records added after the database's that share its id: a name outside
// ASCII is offered as it stands; the family of the last record found
// decides the offer (a Tallow record: the three Marrel sizes).
TEST_F(PgmwqVirtualDevice, TheLastRecordsOfAScanKeepTheirNameAndFamily)
{
    const std::string wide = "ZWM\xC3\x9C-\xE6\x9D\xBF";
    const struct
    {
        PGM_SAMPLE_RECORD added;
        QStringList candidates;
        QStringList buttons;
    } cases[] = {
        {{wide, DEV_FAMILY_BRELK9000, {{SHARED, 0xFFFFFFFF}}},
         {"ZWJ", "ZWM1", "ZWM2", QString::fromUtf8(wide.c_str())},
         {"ZWJ", "ZWM1", "ZWM2", QString::fromUtf8(wide.c_str())}},
        {{"ZWT99", DEV_FAMILY_TALLOW, {{SHARED, 0xFFFFFFFF}}},
         {"ZWJ", "ZWM1", "ZWM2", "ZWT99"},
         {"Marrel16", "Marrel4", "Marrel8"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.added.name);
        std::vector<PGM_SAMPLE_RECORD> records = PGM_SAMPLE_DATABASE::records();
        records.push_back(c.added);
        PGM_SAMPLE_DATABASE::remove();
        PGM_SAMPLE_DATABASE::install(records);
        const PGMWQ_VIRTUAL_DEVICE_DLG quiet("ZWM1/ZWM2/..", SHARED, 1, false, true, false, nullptr);
        EXPECT_EQ(quiet.candidates(), c.candidates);
        EXPECT_EQ(quiet.candidates().back().toStdString(), c.added.name);
        PGMWQ_VIRTUAL_DEVICE_DLG shown("ZWM1/ZWM2/..", SHARED, 1, false, false, false, nullptr);
        EXPECT_EQ(radio_texts(shown), c.buttons);
    }
}

TEST_F(PgmwqVirtualDevice, TheClickedNameIsKeptHoweverTheDialogCloses)
{
    PGMWQ_VIRTUAL_DEVICE_DLG dialog("ZWM1/ZWM2/..", SHARED, 3, false, false, false, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Select Device");
    const QList<QRadioButton*> buttons = dialog.findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 3);
    dialog.show();
    buttons[2]->click();
    EXPECT_EQ(dialog.m_device_name, "ZWM2");
    EXPECT_GE(dialog.minimumHeight(), 330);
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
    dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Closed without OK: the first candidate stays chosen.
    PGMWQ_VIRTUAL_DEVICE_DLG other("ZWA/ZWB", 0, 1, false, false, false, nullptr);
    zui_clear_modal_answers();
    zui_prepare_for_modal_dlg_if_in_test("expr 0", 600000);
    EXPECT_EQ(other.exec(), QDialog::Rejected);
    EXPECT_EQ(other.m_device_name, "ZWA");
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
}

TEST_F(PgmwqVirtualDevice, BrokenNamesReportTheirConditionAndOverflowNothing)
{
    const std::string long_pattern = "ZW" + std::string(200, 'Q') + "(.|E)";
    const std::pair<std::string, std::string> cases[] = {
        {"ZWQ", "is_device_name_multiple(device_name) || is_jtag_id_multiple(jtag_id)"},
        {"ZWA/" + long_pattern, "base_name.size() <= 32"},
        {"ZWA/ZW" + std::string(26, 'A') + "(.|E)", "base_name.size() <= 32"},
        {"ZWA/(.|E)", "length > 0 && length < 32"},
        {"ZWA/ZWK()|", "length > 0 && length < 32"},
        {"ZWU1/..", "Expect string ZWU1/.. (ZWU1) can be splitted into at least two device names, but only found 1 name"},
    };
    for (const auto& [given, condition] : cases)
    {
        const std::string name = given;
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded([&] {
            PGMWQ_VIRTUAL_DEVICE_DLG dialog(name, 0x0AC010DD, 1, false, false, true, nullptr);
        })) << name;
        const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(reports.size(), 1u) << name;
        EXPECT_EQ(reports[0].text, condition);
    }
    // A 32-character pattern is still within the limits.
    PGMWQ_VIRTUAL_DEVICE_DLG at_limit("ZWA/ZW" + std::string(25, 'A') + "(.|E)", 0, 1, false, true, false, nullptr);
    EXPECT_FALSE(at_limit.m_candidates_ok);

    // The slot needs a radio button as its sender.
    PGMWQ_VIRTUAL_DEVICE_DLG dialog("ZWA/ZWB", 0, 1, false, false, false, nullptr);
    const size_t boxes = zui_get_internal_error_boxes().size();
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);  // the report's box
    dialog.on_device_name_clicked();
    ASSERT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    EXPECT_EQ(zui_get_internal_error_boxes().back(), "device_radio != NULL");
    EXPECT_EQ(dialog.m_device_name, "ZWA");
}

// The ids a scan of the simulated Tallow board reads: configuration devices
// of family 64 that share their ids are offered as the three Marrel names.
TEST_F(PgmwqVirtualDevice, IdsReadFromASimulatedBoard)
{
    use_boards("tallow");
    VJI_HARDWARE hardware{};
    ASSERT_EQ(vji_find_hardware("ByteLancer II", &hardware, 0), VJI_NO_ERROR);
    ASSERT_EQ(vji_scan_device_chain(hardware.chain_id), VJI_NO_ERROR);
    VJI_DEVICE devices[8];
    unsigned count = 8;
    ASSERT_EQ(vji_read_device_chain(hardware.chain_id, &count, devices, false), VJI_NO_ERROR);
    std::vector<std::pair<std::string, QStringList>> offered;
    for (unsigned i = 0; i < count; ++i)
    {
        const PGM_DEVICE* record = PGM_DEVICE_INDEX::lookup_device(uint32_t(devices[i].device_id));
        ASSERT_NE(record, nullptr);
        if (!is_jtag_id_multiple(devices[i].device_id))
            continue;
        PGMWQ_VIRTUAL_DEVICE_DLG dialog(record->get_name(), devices[i].device_id, int(i + 1), true, false, false, nullptr);
        offered.emplace_back(record->get_name(), radio_texts(dialog));
    }
    const QStringList marrel = {"Marrel16", "Marrel4", "Marrel8"};
    const std::vector<std::pair<std::string, QStringList>> expected = {
        {"ZT16", marrel}, {"ZT16", marrel}, {"ZSL570", marrel}};
    EXPECT_EQ(offered, expected);
}

}  // namespace
