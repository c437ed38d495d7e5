// The file properties of elements read from files pgmfile writes: the rows
// of each kind in order, the date in a fixed time zone, the CRC as Python's
// crcmod computes it, the checksum pgmfile printed (with and without the
// user code), a file gone from disk, the resize rule and F1.
#include "pgmwq_file_properties.h"
#include "pgmwq_test_commands.h"

#include "guisettings.h"
#include "helpviewer.h"
#include "progdata.h"

#include <appframe.h>
#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <utime.h>

namespace {

using ROWS = std::vector<std::pair<std::string, std::string>>;

// Reads a two-column table from top to bottom into label and value pairs, so that a test compares
// order and content in one step. Both cells of each row must hold an item.
ROWS rows_of(const QTableWidget* table)
{
    ROWS rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.emplace_back(table->item(row, 0)->text().toStdString(), table->item(row, 1)->text().toStdString());
    return rows;
}

// Belongs with DATE, which is the text expected for this moment in UTC; if one changes, the other
// must follow.
constexpr time_t FILE_TIME = 1700000000;  // Tue Nov 14 22:13:20 2023 UTC
const std::string DATE = "Tue November 14 22::13:20 2023";

// make() has pgmfile write a file into the temporary folder and stamps it with FILE_TIME, and
// read() loads it into a chain element. A test then builds the dialog over that element and
// compares its two tables with values found another way: the checksum pgmfile printed, the CRC
// from Python and the size on disk. The element has to outlive the dialog that shows it.
class PgmwqFileProperties : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TZ", "UTC");
        // Makes the C library take up the changed TZ; otherwise local times could still be worked
        // out in the zone used before.
        tzset();
        m_dir = m_folder.path().toStdString();
        // The setting outlives a test, and the checksum test ends with it on, so each test starts
        // by switching it off.
        set_checksum_without_usercode(false);
    }
    static void set_checksum_without_usercode(bool on)
    {
        ASSERT_TRUE(CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, QVariant(on)));
    }
    // Makes the file with pgmfile and gives the checksum it printed.
    std::string make(const std::string& name, const std::string& arguments)
    {
        const std::string path = m_dir + "/" + name;
        const std::string out =
            output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make " + arguments + " -o " + path);
        // The searched word with its space is nine characters long, so the eight hex digits start
        // at at + 9. If it is not found the test fails and an empty string is returned, because
        // substr() can't be given npos as a basis.
        const size_t at = out.find("checksum ");
        EXPECT_NE(at, std::string::npos) << out;
        utimbuf times{FILE_TIME, FILE_TIME};
        // Sets the modification time after pgmfile has written the file, which makes the Date row
        // predictable.
        utime(path.c_str(), &times);
        return at == std::string::npos ? std::string() : out.substr(at + 9, 8);
    }
    std::unique_ptr<PGM_CHAIN_ELEMENT> read(const std::string& name, const char* device = nullptr)
    {
        // A device name is needed just for a file that doesn't name its own, such as raw binary.
        // Without one, the element starts with no device and takes it from the file.
        auto element = std::make_unique<PGM_CHAIN_ELEMENT>(device ? PGM_DEVICE_INDEX::lookup_device(device) : nullptr);
        const std::string path = m_dir + "/" + name;
        EXPECT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, &path, device != nullptr,
                                                            PGMIO_PS_X1, false, false));
        return element;
    }
    // CRC-16/X-25 of the bytes before the CRC packet's own two, from crcmod.
    std::string peer_crc(const std::string& name)
    {
        // The slice d[:-2] drops the stored CRC. %X prints no leading zeros, so a CRC of 0x00A1 is
        // compared as "A1". The path arrives as sys.argv[1], the first argument after the -c
        // program.
        return output_of("/usr/bin/python3 -c \"import crcmod.predefined,sys;d=open(sys.argv[1],'rb').read();"
                         "print('%X' % crcmod.predefined.mkCrcFun('x-25')(d[:-2]), end='')\" " +
                         m_dir + "/" + name);
    }
    std::string size_of(const std::string& name)
    {
        return std::to_string(std::filesystem::file_size(m_dir + "/" + name)) + " bytes";
    }

    QTemporaryDir m_folder;
    std::string m_dir;
};

TEST_F(PgmwqFileProperties, EachKindShowsItsRowsInOrder)
{
    // The CRC is compared with an independent implementation, so without that Python module the
    // test is skipped before any file is made.
    if (std::system("/usr/bin/python3 -c 'import crcmod' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-crcmod is not installed";
    struct CASE
    {
        std::string name;
        std::string arguments;
        const char* device;  // the element's, for a file that names none
        std::vector<std::string> file_labels;
        ROWS device_rows;
    };
    // Each case lists the labels in display order, as a missing value drops its row rather than
    // leaving it blank: Comment appears just where --text supplies one. User codes are padded to
    // eight digits, so 0x12 is shown as 00000012.
    const CASE cases[] = {
        {"design.sof", "--device ZT1A --seed 3 --usercode 0xCAFE0001 --text 'zquartus design.qpf'", nullptr,
         {"Name", "Date", "Size", "CRC", "Creator", "Comment", "Device", "Checksum"},
         {{"JTAG User Code", "CAFE0001"}}},
        {"flash.pof", "--device ZQ25SA --seed 2 --usercode 0x12 --text 'zconvert from flash.sof'", nullptr,
         {"Name", "Date", "Size", "CRC", "Creator", "Comment", "Device", "Checksum"},
         {{"Security Bit", "Off"}, {"Enable JTAG Support", "On"}, {"JTAG User Code", "00000012"}}},
        {"boot.jic", "--device ZC10A --flash ZS16 --seed 1 --size 4096", nullptr,
         {"Name", "Date", "Size", "CRC", "Creator", "SFL FPGA Bridge Device", "ASC Device", "Checksum"},
         {{"Security Bit", "Off"}, {"Enable JTAG Support", "On"}}},
        {"design.rbf", "--device ZT1A --seed 3", "ZT1A",
         {"Name", "Date", "Size", "CRC", "Creator", "Device", "Checksum"},
         {{"Security Bit", "Off"}, {"Enable JTAG Support", "On"}}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string checksum = make(c.name, c.arguments);
        const std::unique_ptr<PGM_CHAIN_ELEMENT> element = read(c.name, c.device);
        PGMWQ_FILE_PROPERTIES dialog(element.get(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "HEX Data Properties");
        const ROWS rows = rows_of(dialog.m_file_table);
        std::vector<std::string> labels;
        for (const auto& row : rows)
            labels.push_back(row.first);
        EXPECT_EQ(labels, c.file_labels);
        EXPECT_EQ(rows_of(dialog.m_device_table), c.device_rows);
        // Fatal, unlike the label comparison above, because the fixed indexes below would run past
        // the end of a shorter table. The shortest case has seven rows, and index 6 is the highest
        // used.
        ASSERT_EQ(rows.size(), c.file_labels.size());
        EXPECT_EQ(rows[0].second, m_dir + "/" + c.name);
        EXPECT_EQ(rows[1].second, DATE);
        EXPECT_EQ(rows[2].second, size_of(c.name));
        // A raw binary file has no CRC packet: its last two bytes stand in.
        if (c.device == nullptr)
        {
            EXPECT_EQ(rows[3].second, peer_crc(c.name));
        }
        EXPECT_EQ(rows.back().second, checksum);
        if (c.name == "design.sof")
        {
            // The text given to pgmfile is split: its first word is shown as Creator and the rest
            // as Comment.
            EXPECT_EQ(rows[4].second, "zquartus");
            EXPECT_EQ(rows[5].second, "design.qpf");
            EXPECT_EQ(rows[6].second, "ZT1A");
        }
        if (c.name == "boot.jic")
        {
            // The two devices come from different options: --device names the bridge FPGA and
            // --flash the configuration flash.
            EXPECT_EQ(rows[5].second, "ZC10A");
            EXPECT_EQ(rows[6].second, "ZS16");
        }
        EXPECT_FALSE(vfcq_test_screenshot(&dialog, QString::fromStdString(c.name)).isEmpty());
    }
}

TEST_F(PgmwqFileProperties, TheChecksumLeavesTheUserCodeOutWhenTheSettingSaysSo)
{
    const std::string checksum = make("design.sof", "--device ZT1A --seed 3 --usercode 0x100");
    const std::unique_ptr<PGM_CHAIN_ELEMENT> element = read("design.sof");
    char without[16];
    // The user code is a plain addend of the checksum, so leaving it out means subtracting it:
    // 00ABCDEF becomes 00ABCCEF for a code of 0x100. The cast keeps the low 32 bits, so a smaller
    // checksum wraps: 00000010 gives FFFFFF10.
    std::snprintf(without, sizeof without, "%08X", unsigned(std::stoul(checksum, nullptr, 16) - 0x100));
    for (const auto& [setting, shown] : {std::pair<bool, std::string>{false, checksum}, {true, without}})
    {
        // Set before the dialog is built, with the same element in both passes, so the setting
        // alone accounts for the different checksum.
        set_checksum_without_usercode(setting);
        PGMWQ_FILE_PROPERTIES dialog(element.get(), nullptr);
        EXPECT_EQ(rows_of(dialog.m_file_table).back(), (std::pair<std::string, std::string>{"Checksum", shown}));
    }
}

TEST_F(PgmwqFileProperties, SecurityOnAndAFileGoneFromDisk)
{
    make("flash.pof", "--device ZQ25SA --seed 2");
    PGMIO_BITFIELD data;
    // The security bit is set by reading the file, changing the data in memory and writing it to a
    // second file.
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(m_dir + "/flash.pof", data));
    data.set_security(1);
    ASSERT_TRUE(PGMIO_CONTAINER::write_file(m_dir + "/secure.pof", data));
    const std::unique_ptr<PGM_CHAIN_ELEMENT> element = read("secure.pof");
    // Removed only after the element was loaded. The rows taken from the element still have their
    // values, while size and CRC need the file on disk and fall back to "unknown" and "0".
    std::filesystem::remove(m_dir + "/secure.pof");
    PGMWQ_FILE_PROPERTIES dialog(element.get(), nullptr);
    EXPECT_EQ(rows_of(dialog.m_device_table)[0], (std::pair<std::string, std::string>{"Security Bit", "On"}));
    const ROWS rows = rows_of(dialog.m_file_table);
    EXPECT_EQ(rows[2].second, "unknown");
    EXPECT_EQ(rows[3].second, "0");

    // An element without programming data is the caller's fault.
    PGM_CHAIN_ELEMENT empty;
    MSG_CAPTURE capture;
    // The constructor's check stops it with an internal error, which msg_run_guarded() turns into
    // false. The captured text is the condition that failed.
    EXPECT_FALSE(msg_run_guarded([&] { PGMWQ_FILE_PROPERTIES unused(&empty, nullptr); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "bit_field != NULL");
}

TEST_F(PgmwqFileProperties, SecondColumnsFollowTheWidthAboveTheirLeast)
{
    make("design.sof", "--device ZT1A --seed 3");
    const std::unique_ptr<PGM_CHAIN_ELEMENT> element = read("design.sof");
    PGMWQ_FILE_PROPERTIES dialog(element.get(), nullptr);
    dialog.show();
    // The starting widths are remembered because a column keeps its last width whenever the dialog
    // is too narrow for the rule below.
    int file_width = dialog.m_file_table->columnWidth(1);
    int device_width = dialog.m_device_table->columnWidth(1);
    // If the dialog takes these widths, the file column goes 790, 510, 440, then stays at 440 for
    // 630, since 630 - 210 is exactly 420 and not above it, and ends at 890. The device column
    // follows each time: 680, 400, 330, 310, 780.
    for (int width : {1000, 720, 650, 630, 1100})
    {
        dialog.resize(width, dialog.height());
        // Read back rather than assumed, because a widget's minimum size can make it wider than
        // asked.
        const int w = dialog.width();
        if (w - 150 - 60 > 420)
            file_width = w - 210;
        if (w - 260 - 60 > 290)
            device_width = w - 320;
        EXPECT_EQ(dialog.m_file_table->columnWidth(1), file_width) << w;
        EXPECT_EQ(dialog.m_device_table->columnWidth(1), device_width) << w;
    }
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Sent straight to the dialog, so the test doesn't depend on keyboard focus. The last topic
    // shown is the one this key asked for.
    QCoreApplication::sendEvent(&dialog, &f1);
    EXPECT_EQ(hlpq_test_get_shown_topics().back(), "HEX Data Properties Properties");
}

}  // namespace
