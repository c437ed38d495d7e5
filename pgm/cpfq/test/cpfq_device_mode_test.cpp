// The converter window's configuration device and mode selection: the
// device views under the three settings, the kept device across views, the
// scheme-to-mode table, the mode changes that rebuild the top of the tree
// and its bit lanes, the NAND entries' reserved block, the list's limit and
// the flow dialog missing from the loader.
#include "cpfq_frame_wnd.h"

#include "cpfq_test_support.h"

#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

using FRAME = CPFQ_FRAME_WND;

// Fixture for all tests in this file: the default test devices are installed before each test, so
// a test that needs another device set has to clear them first and then open its window. TearDown
// resets the GUI before it clears the devices.
class CpfqDeviceMode : public testing::Test
{
protected:
    void SetUp() override { cpfq_test_install_default_devices(); }
    void TearDown() override
    {
        zui_test_reset();
        cpfq_test_clear_devices();
    }
    // Opens a window and puts a model tester on its file tree. In Fatal mode an inconsistent row
    // insertion or removal aborts the whole test program instead of failing one expectation. The
    // result can be null, hence the ASSERT_NE after each call. A second call replaces the tester,
    // so only the last opened window's tree is watched.
    CPFQ_FRAME_WND* open()
    {
        CPFQ_FRAME_WND* frame = cpfq_test_open();
        if (frame)
            m_tester = std::make_unique<QAbstractItemModelTester>(
                frame->m_file_tree_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        return frame;
    }
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// The order is part of the expectation: lists are compared entry by entry, and positions count
// from it. Position 8 is CFI_256Mb, the flash default.
const QStringList k_cfi = {"CFI_1Mb", "CFI_2Mb", "CFI_4Mb", "CFI_8Mb", "CFI_16Mb", "CFI_32Mb",
                           "CFI_64Mb", "CFI_128Mb", "CFI_256Mb", "CFI_512Mb", "CFI_1Gb", "CFI_2Gb"};
const QStringList k_nand = {"NAND_256Mb", "NAND_512Mb", "NAND_1Gb"};

// One combination of settings with the device lists it should give. An empty settings list stands
// for the defaults; otherwise the first setting's name labels the trace.
struct VIEW_CASE
{
    std::vector<std::pair<std::string, std::string>> settings;
    QStringList tallow;  // the enhanced configuration devices listed, in order
    bool cfi_4gb;
};

TEST_F(CpfqDeviceMode, DeviceViewsUnderTheSettings)
{
    const VIEW_CASE cases[] = {
        {{}, {"ZTM16", "ZTS4", "ZTS8", "ZTS16", "ZTS32"}, false},
        {{{"PGM_ALLOW_TALLOW_DEVICE", "on"}}, {"ZT16", "ZTM16", "ZT4", "ZT8", "ZTS4", "ZTS8", "ZTS16", "ZTS32"}, false},
        {{{"PGM_ALLOW_MARRELE_DEVICE", "off"}}, {}, false},
        {{{"pgm_allow_cfi4g", "on"}}, {"ZTM16", "ZTS4", "ZTS8", "ZTS16", "ZTS32"}, true},
    };
    for (const VIEW_CASE& view : cases)
    {
        SCOPED_TRACE(view.settings.empty() ? "defaults" : view.settings[0].first);
        // The settings live for the whole iteration, so both the opening of the window and the
        // view switches below run under them. The fourth case expects the plain Tallow list again,
        // so nothing of the second and third cases may linger.
        CPFQ_TEST_SETTINGS settings(view.settings);
        CPFQ_FRAME_WND* frame = open();
        ASSERT_NE(frame, nullptr);
        QStringList cfi = k_cfi;
        if (view.cfi_4gb)
            cfi << "CFI_4Gb";
        const QStringList asc = {"ZS16", "ZS64", "ZS128", "ZS512", "ZSD32", "ZSQ128"};
        // Database order: Tallow ZT16/ZTM16, Marrel1 and Marrel2, serial
        // devices, CFI, the later Tallow rows, then the test's own records.
        QStringList tallow_first, tallow_later, tallow_test;
        // Splits the Tallow names into the three places where they occur in the full list, keeping
        // their relative order. For the defaults this gives ZTM16 early, ZTS4, ZTS8 and ZTS16
        // after the CFI entries, and ZTS32 among the test's own records.
        for (const QString& name : view.tallow)
            (name == "ZT16" || name == "ZTM16" ? tallow_first : name == "ZTS32" ? tallow_test : tallow_later) << name;
        // The first four serial devices come before the CFI entries, while ZSD32 and ZSQ128 follow
        // the later rows. CFI_4Gb likewise stands apart from k_cfi here, although the flash view
        // shows it directly behind CFI_2Gb. The NAND entries close the list.
        const QStringList all = QStringList({"ZM2P32"}) + tallow_first + QStringList({"ZM1C4", "Marrel2"}) + asc.mid(0, 4) + k_cfi +
                                tallow_later + (view.cfi_4gb ? QStringList({"CFI_4Gb"}) : QStringList()) +
                                QStringList({"ZSD32", "ZSQ128"}) + tallow_test + k_nand;
        frame->switch_device_list(FRAME::ALL_DEVICES_DLT, 0);
        EXPECT_EQ(cpfq_test_items(frame->m_device_combo), all);
        frame->switch_device_list(FRAME::ALL_DEVICES_AND_NONE_DLT, 0);
        EXPECT_EQ(cpfq_test_items(frame->m_device_combo), all + QStringList({"NONE"}));
        frame->switch_device_list(FRAME::ASC_DEVICES_DLT, 0);
        EXPECT_EQ(cpfq_test_items(frame->m_device_combo), asc);
        frame->switch_device_list(FRAME::FLASH_DEVICES_DLT, 0);
        EXPECT_EQ(cpfq_test_items(frame->m_device_combo), cfi + k_nand);
        // The Tallow default is an index into m_device_list. ZTS32 is the default when it is
        // listed; with no Tallow device at all it falls back to the first entry, ZM2P32.
        EXPECT_EQ(frame->m_device_list[frame->m_default_tallow_device_index].name, view.tallow.isEmpty() ? "ZM2P32" : "ZTS32");
        // These three defaults are positions within their own view, not in the full list: 4 is
        // ZSD32 and 5 is ZSQ128 in the serial view, 8 is CFI_256Mb in the flash view. That is why
        // they stay the same in all four cases, although the number of Tallow devices ahead of
        // them in the full list changes.
        EXPECT_EQ(frame->m_default_asc_device_index, 4);
        EXPECT_EQ(frame->m_default_asc_x4_device_index, 5);
        EXPECT_EQ(frame->m_default_flash_device_index, 8);
        EXPECT_EQ(frame->m_device_list[frame->m_none_device_index].name, "NONE");
        zui_test_reset();
    }
}

TEST_F(CpfqDeviceMode, MissingDefaultsSelectTheFirstEntryOfTheView)
{
    // Takes away the records that SetUp installed, among them the default devices ZTS32, ZSD32 and
    // ZSQ128. The defaults then have nothing to match and become 0, the first entry of the view.
    cpfq_test_clear_devices();
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_default_tallow_device_index, 0);
    EXPECT_EQ(frame->m_default_asc_device_index, 0);
    EXPECT_EQ(frame->m_device_combo->currentIndex(), 0);
    EXPECT_EQ(frame->m_device_combo->currentText(), "ZM2P32");
}

TEST_F(CpfqDeviceMode, AtMost146DatabaseDevicesAreListedTheRestWithADebugLine)
{
    CPFQ_FRAME_WND* plain = open();
    ASSERT_NE(plain, nullptr);
    // The count includes four fixed entries, three NAND and NONE, which do not come from the
    // database. By the default view above there are 26 database devices, so m_n_devices is 30 and,
    // with 150 extra records, 30 - 4 + 150 = 176 devices qualify.
    const int qualifying = plain->m_n_devices - 4 + 150;
    zui_test_reset();
    cpfq_test_clear_devices();
    cpfq_test_install_default_devices(150);
    // The capture has to exist before the window opens, because the debug lines about left-out
    // devices are written while the list is built.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_n_devices, FRAME::DEVICE_LIST_SIZE);
    // 145 is the last slot for a database device. The fixed entries keep their places behind it
    // even when the list is full: NAND at 146 to 148, NONE at 149.
    EXPECT_EQ(frame->m_device_list[145].name.substr(0, 3), "ZSX");
    EXPECT_EQ(frame->m_device_list[146].name, "NAND_256Mb");
    EXPECT_EQ(frame->m_device_list[149].name, "NONE");
    int left_out = 0;
    for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
        if (line.module == "CPFQ" && line.text.find("the device list holds 146 devices") != std::string::npos)
            ++left_out;
    // One line is expected per device left out, so 176 - 146 = 30 with the default records.
    EXPECT_EQ(left_out, qualifying - 146);
}

TEST_F(CpfqDeviceMode, AKeptDeviceNameIgnoresCase)
{
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    // Set directly in lower case, as a name with another spelling than the list's. The default
    // position passed next is 0, so CFI_1Mb would be selected if the name were not found. On a
    // match the stored name takes over the list's spelling.
    frame->m_selected_device_name = "cfi_64mb";
    frame->switch_device_list(FRAME::FLASH_DEVICES_DLT, 0);
    EXPECT_EQ(frame->m_device_combo->currentText(), "CFI_64Mb");
    EXPECT_EQ(frame->m_selected_device_name, "CFI_64Mb");
    // CFI_64Mb is not in the serial view, so the passed default position decides: 1 is ZS64. That
    // becomes the kept name, and the following switch finds it again in the full list in spite of
    // default 0.
    frame->switch_device_list(FRAME::ASC_DEVICES_DLT, 1);
    EXPECT_EQ(frame->m_device_combo->currentText(), "ZS64");
    frame->switch_device_list(FRAME::ALL_DEVICES_AND_NONE_DLT, 0);
    EXPECT_EQ(frame->m_device_combo->currentText(), "ZS64");
    EXPECT_EQ(frame->get_device_family_enum("ZS64"), DEV_FAMILY_ASC);
    EXPECT_EQ(frame->get_device_enum("CFI_256Mb"), DEV_DEVICE_ENUM(393));
    EXPECT_EQ(frame->get_device_enum("nothing"), DEV_DEVICE_INVALID);
    bool is_nand = false;
    // The size is in bytes: 512 Mbit / 8 = 64 MiB = 0x4000000. The flag is an output and starts as
    // false, so the check after it shows that the call set it.
    EXPECT_EQ(frame->get_nand_flash_info("NAND_512Mb", is_nand), 0x4000000u);
    EXPECT_TRUE(is_nand);
}

TEST_F(CpfqDeviceMode, EverySchemeMapsToItsMode)
{
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    // Indexed by scheme number, with -1 for a scheme that has no mode. Several schemes may share a
    // mode: 6 and 10 both give 6, and 14 to 19 all give 12.
    const int expected[25] = {0, 1, 2, 3, 4, 5, 6, 9, 11, -1, 6, 7, 8, 10, 12, 12, 12, 12, 12, 12, 13, 14, 15, -1, -1};
    // Runs one past the table on purpose: 25 has no entry and is expected to be refused like the
    // -1 schemes.
    for (int scheme = 0; scheme <= 25; ++scheme)
    {
        SCOPED_TRACE(scheme);
        const int wanted = scheme < 25 ? expected[scheme] : -1;
        MSG_CAPTURE capture;
        int mode = -1;
        // An internal error ends the guarded call early and makes it return false, so mode keeps
        // its -1 and the error text is checked instead.
        const bool done = msg_run_guarded([&] { mode = frame->pgmio_mode_to_mode(PGMIO_CONFIG_SCHEME(scheme)); });
        if (wanted < 0)
        {
            EXPECT_FALSE(done);
            ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
            EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "Found unhandled programming mode");
        }
        else
            EXPECT_EQ(mode, wanted);
    }
}

TEST_F(CpfqDeviceMode, ModeListsMapPositionsAndRefuseModesOutsideThem)
{
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    frame->switch_mode_list(FRAME::ALL_MLT, FRAME::PS_X1_MODE, true);
    EXPECT_EQ(frame->selection_to_mode(7), FRAME::PP_X16_MODE);
    // The list type set here stays in force for the rest of the test, and both refused calls below
    // depend on it. Active Parallel has 3 bits, matching the three rows its page gets:
    // Configuration Master, High Byte and Low Byte.
    frame->switch_mode_list(FRAME::SINGLE_MLT, FRAME::AP_MODE, false);
    EXPECT_EQ(frame->m_mode_combo->currentText(), "Active Parallel");
    EXPECT_EQ(frame->m_mode_bits, 3);
    EXPECT_EQ(frame->selection_to_mode(9), FRAME::AVST_X32_MODE);
    // Both calls fall just outside the single-device list. It has no internal configuration mode,
    // and its positions end at 9, accepted above, so 10 breaks the range check, whose condition
    // text is the message.
    for (const auto& [call, condition] : std::vector<std::pair<std::function<void()>, const char*>>{
             {[frame] { frame->mode_to_selection(FRAME::INT_CONF_MODE); }, "Invalid programming mode selected"},
             {[frame] { frame->selection_to_mode(10); },
              "selection < CPFQ_FRAME_WND::m_mode_list_for_type[m_mode_list_type].n_modes"}})
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded(call));
        ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, condition);
    }
    // The position wraps at 32, so 33 sets bit 1 and 37 means bit 5. The mask runs 0x02, 0x22,
    // 0x22 (bit 0 was already clear), 0x02, 0x22.
    int mask = 0;
    FRAME::set_cvp_mode(mask, 33, true);
    FRAME::set_cvp_mode(mask, 5, true);
    FRAME::set_cvp_mode(mask, 0, false);
    FRAME::set_cvp_mode(mask, 37, false);
    FRAME::set_cvp_mode(mask, 5, true);
    EXPECT_EQ(mask, 0x22);  // 37 is bit 5 again
}

TEST_F(CpfqDeviceMode, SerialModesSwitchTheDeviceViewAndPassiveSerialModesAddLanes)
{
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_mode_list_type, FRAME::ALL_MLT);
    cpfq_test_choose(frame->m_mode_combo, "Active Serial x4");
    // No serial device was selected before, so the view's x4 default applies: position 5 of the
    // six serial devices.
    EXPECT_EQ(frame->m_device_combo->currentText(), "ZSQ128");
    EXPECT_EQ(cpfq_test_items(frame->m_device_combo).size(), 6);
    EXPECT_EQ(cpfq_test_tree(frame), QStringList({"SOF Data | Page_0 | <auto>"}));
    // The Hex Data row serves as a marker. A rebuild of the top of the tree would drop it, so its
    // presence after the change from x4 to Active Serial shows that switching between the two
    // serial modes leaves the tree alone and keeps the device.
    frame->add_branch(1, 0, FRAME::HEX_DATA_TT, "", true);
    cpfq_test_choose(frame->m_mode_combo, "Active Serial");
    EXPECT_EQ(frame->m_device_combo->currentText(), "ZSQ128");
    EXPECT_EQ(cpfq_test_items(frame->m_device_combo).size(), 6);
    EXPECT_EQ(cpfq_test_tree(frame), QStringList({"SOF Data | Page_0 | <auto>", "Hex Data |  | 0x00000000"}));
    cpfq_test_choose(frame->m_mode_combo, "Active Serial x4");

    // To 8-bit passive serial: every device, the serial device kept, lanes 0 to 7.
    cpfq_test_choose(frame->m_mode_combo, "8-bit Passive Serial");
    // The view now holds all devices, and ZSQ128 is among them, so it is kept rather than replaced
    // by a default. NONE is absent because this mode uses the list without that entry.
    EXPECT_EQ(frame->m_device_combo->currentText(), "ZSQ128");
    EXPECT_FALSE(cpfq_test_items(frame->m_device_combo).contains("NONE"));
    QStringList lanes = {"SOF Data | Page_0 | <auto>"};
    for (int lane = 0; lane < 8; ++lane)
        lanes << QString("  Bit %1 |  | ").arg(lane);
    // The comparison covers the whole tree, so it also shows that the marker row went with the
    // rebuild.
    EXPECT_EQ(cpfq_test_tree(frame), lanes);
    EXPECT_EQ(frame->m_mode_bits, 8);
    EXPECT_TRUE(frame->m_add_sof_data_button->isEnabled());
}

// A tree under 8-bit passive serial with SOF files under lanes 0 and 3.
void add_files_to_lanes(CPFQ_FRAME_WND* frame)
{
    // The SOF page is taken as the last top-level row, not row 0, since another row can stand
    // before it; the test below skips that row with tree.mid(1).
    QStandardItem* page = frame->m_file_tree_model->item(frame->m_file_tree_model->rowCount() - 1);
    // Lane 0 gets two files, to show that every file of a surviving lane moves along. Lane 3 gets
    // one that has no place once only one or two lanes remain. The lanes must already exist, so
    // 8-bit passive serial has to be chosen first.
    for (int lane : {0, 0, 3})
    {
        auto* file = new FRAME::TREE_ITEM(FRAME::SOF_FILE_TT, FIO_PATH("lane" + std::to_string(lane) + ".sof"),
                                          "ZD5", 1, FRAME::HEX_ADDR_NONE);
        frame->add_child_row(page->child(lane)->index(), file, file->file_path.filename(), "ZD5");
    }
}

TEST_F(CpfqDeviceMode, FewerLanesTakeTheirFilesAlongOneLaneLeavesFilesOnThePage)
{
    for (const char* mode : {"2-bit Passive Serial", "1-bit Passive Serial"})
    {
        SCOPED_TRACE(mode);
        CPFQ_FRAME_WND* frame = open();
        ASSERT_NE(frame, nullptr);
        cpfq_test_choose(frame->m_mode_combo, "8-bit Passive Serial");
        add_files_to_lanes(frame);
        cpfq_test_choose(frame->m_mode_combo, mode);
        const QStringList tree = cpfq_test_tree(frame);
        // With two lanes, lane 0 keeps both files and lane 1 is empty. With one lane there is no
        // Bit row at all, and the files of lane 0 hang directly under the page. lane3.sof
        // disappears in both cases together with its lane.
        if (QString(mode).startsWith("2"))
            EXPECT_EQ(tree.mid(1), QStringList({"SOF Data | Page_0 | <auto>", "  Bit 0 |  | ", "    lane0.sof | ZD5 | ",
                                                "    lane0.sof | ZD5 | ", "  Bit 1 |  | "}));
        else
            EXPECT_EQ(tree.mid(1), QStringList({"SOF Data | Page_0 | <auto>", "  lane0.sof | ZD5 | ",
                                                "  lane0.sof | ZD5 | "}));
        zui_test_reset();
    }
}

TEST_F(CpfqDeviceMode, ActiveParallelAndInternalConfigurationRebuildTheirTrees)
{
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    cpfq_test_choose(frame->m_mode_combo, "Active Parallel");
    EXPECT_FALSE(frame->m_options_button->isEnabled());
    // Position 8 of the flash view, the flash default. The device selected at opening is not a
    // flash, so it cannot be kept.
    EXPECT_EQ(frame->m_device_combo->currentText(), "CFI_256Mb");
    EXPECT_EQ(cpfq_test_tree(frame),
              QStringList({"SOF Data | Page_0 | <auto>", "  Configuration Master |  | ", "  High Byte (D[15...8]) |  | ",
                           "  Low Byte (D[7...0]) |  | "}));
    cpfq_test_choose(frame->m_mode_combo, "Internal Configuration");
    EXPECT_FALSE(frame->m_device_combo->isEnabled());
    EXPECT_TRUE(frame->m_options_button->isEnabled());
    EXPECT_EQ(cpfq_test_tree(frame), QStringList({"SOF Data | Page_0 | <auto>"}));
    EXPECT_FALSE(frame->m_add_hex_data_button->isEnabled());
    EXPECT_TRUE(frame->m_auto_rpd_check->isEnabled());
    // The same position again changes nothing.
    frame->add_branch(1, 0, FRAME::HEX_DATA_TT, "", true);
    cpfq_test_choose(frame->m_mode_combo, "Internal Configuration");
    // The page and the added Hex Data row. A rebuild would have left the page alone, as in the
    // tree checked above.
    EXPECT_EQ(frame->m_file_tree_model->rowCount(), 2);
}

TEST_F(CpfqDeviceMode, NandEntriesKeepTheirReservedBlockWhileItFits)
{
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    cpfq_test_choose(frame->m_device_combo, "NAND_256Mb");
    EXPECT_TRUE(frame->m_is_nand);
    // 256 Mbit / 8 = 0x2000000 bytes. The reserved block starts 0xC0000 bytes below that end:
    // 0x2000000 - 0xC0000 = 0x1F40000.
    EXPECT_EQ(frame->m_nand_size, 0x2000000);
    EXPECT_EQ(cpfq_test_tree(frame), QStringList({"Options |  | 0x00000000",
                                                  "NAND Flash Reserved Block |  | 0x01F40000",
                                                  "SOF Data | Page_0 | <auto>"}));
    // A marker again, placed behind the three rows of the NAND tree. Four rows after a device
    // change mean the tree was kept, three mean it was rebuilt.
    frame->add_branch(3, 0, FRAME::HEX_DATA_TT, "", true);
    // The larger flash still holds the block where it is: no rebuild.
    cpfq_test_choose(frame->m_device_combo, "NAND_1Gb");
    EXPECT_EQ(frame->m_file_tree_model->rowCount(), 4);
    EXPECT_EQ(frame->m_nand_size, 0x8000000);
    // A block beyond the smaller flash moves to its guarded size.
    frame->m_nrb_start_address = 0x7D60000;
    cpfq_test_choose(frame->m_device_combo, "NAND_256Mb");
    EXPECT_EQ(cpfq_test_tree(frame)[1], "NAND Flash Reserved Block |  | 0x01F40000");
    EXPECT_EQ(frame->m_file_tree_model->rowCount(), 3);
    // Leaving NAND undoes its state: the size returns to -1, the Options and reserved block rows
    // go, and the mode follows the serial device to Active Serial.
    cpfq_test_choose(frame->m_device_combo, "ZS64");
    EXPECT_FALSE(frame->m_is_nand);
    EXPECT_EQ(frame->m_nand_size, -1);
    EXPECT_TRUE(frame->m_auto_rpd_check->isEnabled());
    EXPECT_EQ(cpfq_test_tree(frame), QStringList({"SOF Data | Page_0 | <auto>"}));
    EXPECT_EQ(frame->m_mode_combo->currentText(), "Active Serial");
}

// The rows show how the option bytes are made up. Bit 7 is set when the device has a non-zero word
// and cleared otherwise. Bit 6 marks a value as present, and the low bits hold that value. A
// present value stays, as 0x43 becomes 0xC3; without one the device's default is filled in, as
// 0x00 becomes 0xC8 for 8.
TEST_F(CpfqDeviceMode, DummyClockBytesFollowTheDevicesWord)
{
    const struct
    {
        // Bits 4 to 7 of the word give the single-lane default and bits 8 to 11 the x4 default:
        // 0x10C80 gives 8 and 12, 0x10AA0 gives 10 for both.
        const char* device;  // its dummy-clock word in the device table
        uint8_t x1_before, x4_before, x1_after, x4_after;
    } cases[] = {
        {"ZS16", 0xC5, 0x8A, 0x45, 0x0A},       // 0: takes no dummy-clock setting
        {"ZS64", 0x00, 0x00, 0xC8, 0xCA},       // 0x10A80: defaults 8 and 10
        {"ZS128", 0x43, 0x00, 0xC3, 0xCC},      // 0x10C80: the user's single-lane value stays
        {"ZS512", 0x80, 0x47, 0xCA, 0xC7},      // 0x10AA0
        {"CFI_64Mb", 0xC8, 0xCA, 0x48, 0x4A},   // no serial configuration device
    };
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        // Goes back to the full list before each case, since CFI_64Mb could not be chosen from the
        // serial view. The bytes are planted after this switch and before the choice, so that only
        // choosing the device acts on them.
        frame->switch_device_list(FRAME::ALL_DEVICES_DLT, frame->m_default_tallow_device_index);
        frame->m_cpf_advanced_options.set_asc_asx1_dummy_clk(c.x1_before);
        frame->m_cpf_advanced_options.set_asc_asx4_dummy_clk(c.x4_before);
        cpfq_test_choose(frame->m_device_combo, c.device);
        EXPECT_EQ(frame->m_cpf_advanced_options.get_asc_asx1_dummy_clk(), c.x1_after);
        EXPECT_EQ(frame->m_cpf_advanced_options.get_asc_asx4_dummy_clk(), c.x4_after);
    }
}

TEST_F(CpfqDeviceMode, FlowDialogMissingFromTheLoaderLeavesBothBoxes)
{
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    cpfq_test_choose(frame->m_pft_combo, "JTAG Indirect Configuration File (.jic)");
    ASSERT_TRUE(frame->m_device_button->isEnabled());
    const QStringList devices = cpfq_test_items(frame->m_device_combo);
    const QStringList modes = cpfq_test_items(frame->m_mode_combo);
    EXPECT_EQ(devices, QStringList({"KELSQL1024"}));
    EXPECT_EQ(modes, QStringList({"Active Serial", "Active Serial x4"}));
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    // Names a module that cannot be loaded, so the click fails at the call into the flow dialog.
    // The name is reset right after the click, ahead of the ASSERT below, which would otherwise
    // leave it set for later tests when it fails.
    fileconvert_gui_test_set_flow_dialog_module("flowdlg_gui_hidden.dll");
    frame->m_device_button->click();
    fileconvert_gui_test_set_flow_dialog_module(nullptr);
    std::vector<std::string> lines;
    for (const MSG_CAPTURED& message : capture.messages())
        lines.push_back(message.text);
    // Has to be an ASSERT, because the checks below index up to element 3. The three debug lines
    // come before the load is tried, and the internal error naming the module comes last.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Before calling GFPQ: config_device.family = 47");
    EXPECT_EQ(lines[1], "Before calling GFPQ: config_device.config_mode = 7");
    EXPECT_EQ(lines[2], "Before calling GFPQ: config_device.device_name = KELSQL1024");
    EXPECT_NE(lines[3].find("flowdlg_gui_hidden"), std::string::npos) << lines[3];
    EXPECT_EQ(capture.messages()[3].kind, MSG_KIND_INTERNAL_ERROR);
    // Both boxes are compared with their contents from before the click: a failed call must not
    // leave them emptied or half filled.
    EXPECT_EQ(cpfq_test_items(frame->m_device_combo), devices);
    EXPECT_EQ(cpfq_test_items(frame->m_mode_combo), modes);
    EXPECT_EQ(frame->m_sfl_device_name, "KELSQL1024");
}

TEST_F(CpfqDeviceMode, AnsweredFlowDialogGivesTheOneDeviceEntryAndItsMode)
{
    CPFQ_FRAME_WND* frame = open();
    ASSERT_NE(frame, nullptr);
    cpfq_test_choose(frame->m_pft_combo, "JTAG Indirect Configuration File (.jic)");
    cpfq_test_choose(frame->m_mode_combo, "Active Serial x4");
    ASSERT_EQ(frame->m_mode_value, 1);
    EXPECT_EQ(cpfq_test_tree(frame), QStringList({"Flash Loader |  | ", "SOF Data | Page_0 | <auto>"}));
    // Both bytes start with bit 7 set, so that its clearing shows later: 0xC8 becomes 0x48 and
    // 0xCA becomes 0x4A, with the values 8 and 10 kept.
    frame->m_cpf_advanced_options.set_asc_asx1_dummy_clk(0xC8);
    frame->m_cpf_advanced_options.set_asc_asx4_dummy_clk(0xCA);
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    zui_set_test_mode(true);
    // The answer has to be queued before the click, because the modal dialog holds the click until
    // it is closed. An empty list of unanswered dialogs afterwards shows that the dialog really
    // appeared and took the answer.
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);
    frame->m_device_button->click();
    zui_set_test_mode(false);
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList());
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
    EXPECT_EQ(cpfq_test_items(frame->m_device_combo), QStringList({"KELSQL1024"}));
    EXPECT_EQ(frame->m_mode_combo->currentText(), "Active Serial x4");
    EXPECT_EQ(frame->m_mode_bits, 1);
    EXPECT_EQ(frame->m_sfl_device_family, DEV_FAMILY_SARNET);
    std::vector<std::string> after;
    // The capture also holds the lines written before the call, so only those beginning with this
    // prefix are kept.
    for (const std::string& line : capture.texts(MSG_KIND_DEBUG))
        if (line.rfind("After calling GFPQ: ", 0) == 0)
            after.push_back(line);
    EXPECT_EQ(after, std::vector<std::string>({"After calling GFPQ: config_device.family = 47",
                                               "After calling GFPQ: config_device.config_mode = 13",
                                               "After calling GFPQ: config_device.device_name = KELSQL1024"}));
    EXPECT_EQ(cpfq_test_tree(frame), QStringList({"Flash Loader |  | ", "SOF Data | Page_0 | <auto>"}));
    // The flow dialog's flash is no entry of the list: no dummy-clock defaults.
    EXPECT_EQ(frame->m_cpf_advanced_options.get_asc_asx1_dummy_clk(), 0x48);
    EXPECT_EQ(frame->m_cpf_advanced_options.get_asc_asx4_dummy_clk(), 0x4A);

    // Cancelled, the record stays as it was: the same device and mode again.
    zui_set_test_mode(true);
    zui_prepare_for_modal_dlg_if_in_test("expr 0", 600000);
    frame->m_device_button->click();
    zui_set_test_mode(false);
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList());
    EXPECT_EQ(cpfq_test_items(frame->m_device_combo), QStringList({"KELSQL1024"}));
    EXPECT_EQ(frame->m_mode_combo->currentText(), "Active Serial x4");
    EXPECT_EQ(frame->m_sfl_device_family, DEV_FAMILY_SARNET);
}

}  // namespace
