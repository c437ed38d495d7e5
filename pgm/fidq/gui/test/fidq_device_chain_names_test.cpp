// Names under the icons and the tooltips of names that stand for several
// devices, over device records of the test's own.
#include "fidq_gui_fixture.h"

#include <QGraphicsPixmapItem>

namespace {

// The device form keeps 15 characters and adds "..", so the 15-letter name stays whole while the
// 16-letter one is cut. A name for several devices that fits shows its first device and "/..". The
// file form keeps the first 7 and the last 8 characters around "..", which leaves the extension
// readable: the 20 characters of the first row become "abcdefg..mnop.sof".
TEST(FidqChainNames, ShortFormsUnderTheIcon)
{
    FIDQ_MANAGER manager;
    QMenu menu;
    const FIDQ_DEVICE_CHAIN scene(&manager, &menu);
    const struct
    {
        const char* name;
        const char* device_form;
        const char* file_form;
    } rows[] = {
        {"abcdefghijklmnop.sof", "abcdefghijklmno..", "abcdefg..mnop.sof"},
        {"short.sof", "short.sof", "short.sof"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO..", "ABCDEFG..IJKLMNOP"},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"DEVA/DEVB", "DEVA/..", "DEVA/DEVB"},
        {"X(A|.|B)", "XA/..", "X(A|.|B)"},
        {"ABCDEFGHIJKLMNOPQ/X", "ABCDEFGHIJKLMNO..", "ABCDEFG..LMNOPQ/X"},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(scene.manipulate_device_name(row.name), row.device_form) << row.name;
        EXPECT_EQ(FIDQ_DEVICE_CHAIN::manipulate_file_name(row.name), row.file_form) << row.name;
    }
}

class FidqChainTooltips : public ::testing::Test
{
protected:
    // By id alone HIDDEN, PART20, FAM68 and NOPOF match "DEVQ/.." just as MATCH1 does; each
    // differs from it in a later field, and that has to keep it off the list. MATCH2 matches
    // through its narrower mask: 0x0AAA10DD & 0x0FFF0000 = 0x0AAA0000.
    FidqChainTooltips()
        : m_records({
              {"DEVA", 0x01111111}, {"DEVB", 0x02222222}, {"DEVA/DEVB", 0x01111111},
              {"XA", 0x03333333}, {"X", 0x04444444}, {"SOLOA", 0x05555555},
              {"SOLO", 0x06666666}, {"SOLO/NOPE", 0x07777777, 0x0FFFFFFF, 10, 0, true},
              // "/..": every listed type-19 record whose id matches, once.
              {"DEVQ/..", 0x0AAA10DD, 0x0FFFFFFF, 10, 0, true},
              {"MATCH1", 0x0AAA10DD, 0x0FFFFFFF},
              {"HIDDEN", 0x0AAA10DD, 0x0FFFFFFF, 10, 0, true},
              {"PART20", 0x0AAA10DD, 0x0FFFFFFF, 10, 0, false, false, PGM_DEVICE_RECORD_TYPE_PART},
              {"FAM68", 0x0AAA10DD, 0x0FFFFFFF, 10, 68},
              {"NOPOF", 0x0AAA10DD, 0x0FFFFFFF, 10, 0, false, true},
              {"OTHER", 0x01234567, 0x0FFFFFFF},
              {"MATCH2", 0x0AAA0000, 0x0FFF0000},
              {"MATCH1", 0x0AAA10DD, 0x0FFFFFFF},  // the same name again
          })
    {
    }
    // Rebuilds the manager's chain with this one device, redraws the scene and cuts the icon's
    // tooltip at its first line break. Rows of one test call it in turn and read item 0, so it
    // counts on the new chain replacing the former one.
    std::string tooltip_of(const std::string& name)
    {
        fidq_build_chain(m_manager, {name});
        m_scene.update_device_chain();
        const std::string tip = m_scene.device_items().at(0)->toolTip().toStdString();
        return tip.substr(0, tip.find('\n'));
    }

    // Declared ahead of the manager and the scene, so the records are in place when those are
    // constructed and are destroyed after them.
    FIDQ_TEST_RECORDS m_records;
    FIDQ_MANAGER m_manager;
    QMenu m_menu;
    FIDQ_DEVICE_CHAIN m_scene{&m_manager, &m_menu};
};

TEST_F(FidqChainTooltips, TheFirstLineListsTheDevicesOfAMultipleName)
{
    const struct
    {
        const char* name;
        const char* first_line;
    } rows[] = {
        {"DEVA/DEVB", "Device name: DEVA;DEVB"},
        {"DEVQ/..", "Device name: MATCH1;MATCH2"},
        {"SOLO/NOPE", "Device name: SOLO/NOPE"},  // no device found: the name itself
        {"ZT1A", "Device name: ZT1A"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(tooltip_of(row.name), row.first_line) << row.name;
}

// Names the index does not know, expanded part by part.
TEST_F(FidqChainTooltips, TheDevicesANameStandsFor)
{
    // The id is compared under each record's mask: 0x1AAA10DD & 0x0FFFFFFF = 0x0AAA10DD finds
    // MATCH1, whereas 0x0AAA1FFF differs from it in the low bits and fits MATCH2 alone, whose mask
    // covers bits 16 to 27. In a group "." stands for no suffix, so X(A|.) gives XA and X.
    const struct
    {
        const char* names;
        unsigned idcode;
        std::vector<std::string> devices;
    } rows[] = {
        {"X(A|.|B)", 0, {"XA", "X"}},  // the scan ends at XB, which the index does not know
        {"SOLO(A|Z)", 0, {"SOLOA"}},
        {"DEVA/X(A|.)", 0, {"DEVA", "XA", "X"}},
        {"DEVA/NOPE", 0x1AAA10DD, {"MATCH1", "MATCH2"}},  // an unknown part: by JTAG id
        {"ANY/..", 0x0AAA1FFF, {"MATCH2"}},
    };
    for (const auto& row : rows)
    {
        // Starts at a value no list can have, so a call that leaves the count untouched fails the
        // comparison below.
        int count = -1;
        EXPECT_EQ(m_scene.get_device_names(row.names, count, row.idcode), row.devices) << row.names;
        EXPECT_EQ(count, int(row.devices.size()));
    }
}

TEST_F(FidqChainTooltips, ThreeLabelledLinesAlsoWithoutFiles)
{
    fidq_build_chain(m_manager, {"DEVA/DEVB"});
    m_scene.update_device_chain();
    EXPECT_EQ(m_scene.device_items().at(0)->toolTip().toStdString(),
              "Device name: DEVA;DEVB\nProgramming file path: \nSMH file path: \n");
}

TEST_F(FidqChainTooltips, BrokenNamesAreInternalErrors)
{
    // Each name trips a different check. ZT1A stands for one device, NOPE/DEVA yields no device
    // with id 0, the long base has 33 letters where 32 are allowed, and "(A|B)" has no base in
    // front of its group.
    const struct
    {
        const char* names;
        const char* condition;
    } rows[] = {
        {"ZT1A", "m_manager->is_device_name_multiple(names)"},
        {"NOPE/DEVA", "name_count != 0"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG(A|B)", "base_name.size() <= 32"},
        {"(A|B)", "length > 0 && length < 32"},
    };
    for (const auto& row : rows)
    {
        MSG_CAPTURE capture;
        int count = 0;
        EXPECT_FALSE(msg_run_guarded([&] { m_scene.get_device_names(row.names, count, 0); })) << row.names;
        const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(errors.size(), 1u) << row.names;
        EXPECT_EQ(errors[0].text, row.condition);
        EXPECT_EQ(errors[0].module, "FIDQ");
    }
}

}  // namespace
