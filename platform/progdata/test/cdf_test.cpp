/*
 * Reads and writes chain description files and user device files through PGMIO_CDF and checks the
 * chain elements, the device index and the error texts that result. A read fills a mode and a
 * vector of elements that the caller then owns, and it may add user devices to the shared
 * PGM_DEVICE_INDEX. The round trips therefore clear the index between writing and reading, so that
 * a device found afterwards must have come from the file. Failed reads must name the line at fault
 * and leave the caller's mode, vector and index as they were.
 */
#include "progdata.h"
#include "progdata_msgs.h"
#include "test_files.h"

#include <cstring>

#include "messaging.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class ChainFiles : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = scratch_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override
    {
        // A read hands over elements as plain pointers, so whoever passed in the vector deletes
        // them.
        for (PGM_CHAIN_ELEMENT* e : m_chain)
            delete e;
        PGM_DEVICE_INDEX::clear_user_devices();
    }

    std::string write_text(const std::string& name, const std::string& text)
    {
        const fs::path path = m_folder / name;
        // An existing file of that name is overwritten, which lets the loops below reuse one name
        // for all their rows.
        std::ofstream(path) << text;
        return path.string();
    }

    fs::path m_folder;
    std::vector<PGM_CHAIN_ELEMENT*> m_chain;
    // Starts as "not given", so a mode seen after a read was set by that read.
    PGM_PROGRAMMING_MODE m_mode = PGM_MODE_NOT_GIVEN;
};

TEST_F(ChainFiles, AHandWrittenFileWithEveryFieldReadsAsExpected)
{
    ASSERT_TRUE(PGMIO_CDF::read(progdata_test_data() + "/every_field.cdf", m_mode, m_chain));
    EXPECT_EQ(m_mode, PGM_JTAG);
    ASSERT_EQ(m_chain.size(), 2u);
    const PGM_CHAIN_ELEMENT& e = *m_chain[0];
    EXPECT_EQ(e.get_device_name(), "ZC10A");
    EXPECT_EQ(e.get_position(), 0u);
    EXPECT_EQ(e.get_filename(), "designs/top level.sof");
    EXPECT_EQ(e.get_operation_mask(), 0x3u);
    // The quote marks inside the quoted text must come through as part of the name.
    EXPECT_EQ(e.get_user_display_name(), "FPGA \"left\"");
    EXPECT_EQ(e.get_key_filename(), "keys\\root.zky");
    EXPECT_EQ(e.get_key_operation_mask(), 0x1u);
    EXPECT_EQ(e.get_pr_filename(), "part.rbf");
    EXPECT_EQ(e.get_pr_operation_mask(), 0x1u);
    EXPECT_EQ(e.get_ips_filename(), "pins states.ips");
    EXPECT_TRUE(e.get_halt_flag() && e.get_background_programming() && e.get_volatile_key() &&
                e.get_second_key_flag());
    EXPECT_EQ(e.get_flags(), PGM_ELEMENT_FLAG_INIT_CONFIGURATION);
    EXPECT_TRUE(e.ufp_element);
    EXPECT_EQ(e.get_ufp_instance(), 2);
    EXPECT_EQ(e.get_ufp_flash_base(), 0x00800000u);
    EXPECT_EQ(e.get_ufp_csr_base(), 0x00010000u);
    // Checked first because the lines below read the children at index 0 and 1.
    ASSERT_EQ(e.get_n_children(PGM_POF_BLOCK_FLASH), 2u);
    std::string child_file;
    e.get_child_filename(0, child_file);
    EXPECT_EQ(child_file, "boot.hex");
    EXPECT_EQ(e.get_child_operation_mask(0), 0x81u);
    EXPECT_EQ(e.get_child_user_display_name(0), "Kelso boot flash");
    EXPECT_EQ(e.get_sec_device(1)->get_name(), "CFI_1Gb");
    EXPECT_EQ(e.get_child_operation_mask(1), 0x8u);
    EXPECT_EQ(e.get_child_user_display_name(1), "CFI_1Gb");
    const PGM_CHAIN_ELEMENT& cpld = *m_chain[1];
    EXPECT_EQ(cpld.get_position(), 1u);
    ASSERT_TRUE(cpld.get_device()->is_user_device());
    // The device's second ID is 0x5678 with mask 0xFFFF, so the upper sixteen bits, all ones here,
    // must not matter.
    EXPECT_TRUE(cpld.get_device()->get_jtag_info()->compare_idcode(0xFFFF5678u));
    EXPECT_EQ(cpld.get_operation_mask(), 0u);
}

TEST_F(ChainFiles, WrittenFilesReadBackToTheSameChain)
{
    ASSERT_TRUE(PGMIO_CDF::read(progdata_test_data() + "/every_field.cdf", m_mode, m_chain));
    const std::string first = (m_folder / "first.cdf").string();
    const std::string second = (m_folder / "second.cdf").string();
    // A file of the user's that bears a name the writer might pick for its
    // temporary stays as it was.
    const std::string beside = write_text("first.cdf.tmp", "the user's own notes\n");
    ASSERT_TRUE(PGMIO_CDF::write(first, m_mode, m_chain));
    const std::vector<uint8_t> notes = read_bytes(beside);
    EXPECT_EQ(std::string(notes.begin(), notes.end()), "the user's own notes\n");
    PGM_DEVICE_INDEX::clear_user_devices();  // the file must bring its user device along
    // A vector of its own, because m_chain still holds the first chain for TearDown to delete.
    std::vector<PGM_CHAIN_ELEMENT*> again;
    PGM_PROGRAMMING_MODE mode = PGM_MODE_NOT_GIVEN;
    ASSERT_TRUE(PGMIO_CDF::read(first, mode, again));
    ASSERT_TRUE(PGMIO_CDF::write(second, mode, again));
    for (PGM_CHAIN_ELEMENT* e : again)
        delete e;
    // The chain read from the first file must write the same bytes again, so anything the writer
    // puts out but the reader loses would show as a difference.
    EXPECT_EQ(read_bytes(first), read_bytes(second));
    const std::vector<uint8_t> text = read_bytes(first);
    const std::string written(text.begin(), text.end());
    // Both IDs are written as value/mask pairs of eight hex digits, in the order they were added.
    EXPECT_NE(written.find("UserDevice \"BOARD_CPLD\" IR 8 ID 0x00001234/0x0000FFFF ID 0x00005678/0x0000FFFF;"),
              std::string::npos)
        << written;
    EXPECT_EQ(mode, PGM_JTAG);
}

// Statements end at ';', '{' or '}', not at the line's end: the whole file
// on one line (comments left out) is the same chain.
TEST_F(ChainFiles, StatementsAndBlocksMayShareALine)
{
    std::ifstream in(progdata_test_data() + "/every_field.cdf");
    // Each line is cut at its first '#' and joined to the next by a space, so words on
    // neighbouring lines stay apart. The cut does not look for quotes: a '#' inside a quoted text
    // of the fixture would be cut as well and break this test.
    std::string one_line;
    for (std::string line; std::getline(in, line);)
        one_line += line.substr(0, line.find('#')) + " ";
    const std::string joined = write_text("joined.cdf", one_line + "\n");
    ASSERT_TRUE(PGMIO_CDF::read(joined, m_mode, m_chain));
    const std::string from_joined = (m_folder / "from_joined.cdf").string();
    ASSERT_TRUE(PGMIO_CDF::write(from_joined, m_mode, m_chain));
    std::vector<PGM_CHAIN_ELEMENT*> lines;
    PGM_PROGRAMMING_MODE mode = PGM_MODE_NOT_GIVEN;
    // The user device is already in the index from the first read; the same record met again is
    // accepted.
    ASSERT_TRUE(PGMIO_CDF::read(progdata_test_data() + "/every_field.cdf", mode, lines));
    const std::string from_lines = (m_folder / "from_lines.cdf").string();
    ASSERT_TRUE(PGMIO_CDF::write(from_lines, mode, lines));
    for (PGM_CHAIN_ELEMENT* e : lines)
        delete e;
    // Comparing what the writer makes of both chains covers every field it writes, without a list
    // of them here.
    EXPECT_EQ(read_bytes(from_joined), read_bytes(from_lines));
}

TEST_F(ChainFiles, ElementsReadTheirProgrammingFilesWhenAsked)
{
    const std::string sof = (m_folder / "d.sof").string();
    ASSERT_EQ(run_pgmfile("make --device ZC10A --seed 1 -o " + sof), 0);
    const std::string cdf = write_text("chain.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZC10A\" {\n"
                                                    "    File \"" + sof + "\";\n    Operation 0x1;\n}\n");
    // The final true asks the reader to load the files that the elements name; the null before it
    // means no rename callback.
    ASSERT_TRUE(PGMIO_CDF::read(cdf, m_mode, m_chain, nullptr, true));
    ASSERT_NE(m_chain[0]->get_bitfield(), nullptr);
    EXPECT_NE(m_chain[0]->get_checksum(true), 0u);

    // The object file was made for ZC10A but is named here under another device, so loading it
    // must fail.
    const std::string wrong = write_text("wrong.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZN1F40\" {\n"
                                                      "    File \"" + sof + "\";\n}\n");
    MSG_CAPTURE capture;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    EXPECT_FALSE(PGMIO_CDF::read(wrong, m_mode, chain, nullptr, true));
    ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
    EXPECT_NE(capture.of_kind(MSG_KIND_ERROR)[0].text.find("line 3: Programming file"), std::string::npos)
        << capture.of_kind(MSG_KIND_ERROR)[0].text;
}

// The name is passed by pointer and changed in place, and the return value tells the reader
// whether that happened. The other two strings are left alone.
PGM_UPDATE_DEVICE_CODE rename_old(std::string* name, std::string*, std::string*)
{
    if (*name != "OLD_NAME")
        return PGM_UPDATE_DEVICE_KEEP;
    *name = "ZC10A";
    return PGM_UPDATE_DEVICE_REPLACED;
}

TEST_F(ChainFiles, TheCallbackMayRenameDevices)
{
    const std::string cdf = write_text("old.cdf", "ChainDescriptionFile 1;\nMode AS;\nDevice \"OLD_NAME\" {\n}\n");
    // The rename has to come before the device lookup, because a name that the database does not
    // know is an error.
    ASSERT_TRUE(PGMIO_CDF::read(cdf, m_mode, m_chain, rename_old));
    EXPECT_EQ(m_chain[0]->get_device_name(), "ZC10A");
    EXPECT_EQ(m_mode, PGM_ACTIVE_SERIAL);
}

struct MALFORMED
{
    const char* text;
    // Counted from 1; the empty file has no line to name and expects 0.
    int line;
    // A fragment of the message, searched for separately from the path and line.
    const char* fault;
};

TEST_F(ChainFiles, MalformedFilesGiveLineNumberedErrors)
{
    const std::string head = "ChainDescriptionFile 1;\nMode JTAG;\n";
    const std::vector<MALFORMED> cases = {
        {"Mode JTAG;\n", 1, "expected \"ChainDescriptionFile 1;\""},
        {"ChainDescriptionFile 2;\n", 1, "format version 2 is not 1"},
        {"ChainDescriptionFile 1;\nMode FAST;\n", 2, "unknown mode FAST"},
        {"ChainDescriptionFile 1;\nMode JTAG;\nMode PS;\n", 3, "the mode is given twice"},
        {"ChainDescriptionFile 1;\nDevice \"ZC10A\" {\n  File \"a.sof;\n}\n", 3, "not closed by '\"'"},
        {"ChainDescriptionFile 1;\nDevice \"ZC10A\" {\n  Operation 0xZZ;\n}\n", 3, "32-bit number"},
        {"ChainDescriptionFile 1;\nDevice \"ZC10A\" {\n  Colour \"red\";\n}\n", 3, "unexpected statement Colour"},
        {"ChainDescriptionFile 1;\nDevice \"ZC10A\" {\n  Flags fast;\n}\n", 3, "unknown flag fast"},
        {"ChainDescriptionFile 1;\nDevice \"ZC10A\" { File \"a.sof\" }\n", 2, "expected File and a quoted text"},
        {"ChainDescriptionFile 1;\nDevice \"ZC10A\" { }; \n", 2, "unexpected statement ;"},
        {"ChainDescriptionFile 1;\nDevice \"ZC10A\" {\n  File \"a.sof\";\n", 3, "is not closed by '}'"},
        {"ChainDescriptionFile 1;\nDevice \"NO_SUCH\" {\n}\n", 2, "device NO_SUCH is not in the device database"},
        {"ChainDescriptionFile 1;\nDevice \"ZC10A\" {\n  Child \"NOPE\" {\n  }\n}\n", 3, "device NOPE"},
        {"ChainDescriptionFile 1;\nUserDevice \"X\" IR 0 ID 0x1/0x1;\n", 2, "IR length of 1 to 255"},
        {"ChainDescriptionFile 1;\nUserDevice \"ZC10A\" IR 8 ID 0x1/0xFF;\n", 2, "taken by another device"},
        {"", 0, "does not begin with"},
    };
    for (const MALFORMED& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string path = write_text("bad.cdf", c.text);
        MSG_CAPTURE capture;
        std::vector<PGM_CHAIN_ELEMENT*> chain;
        // Preset to a mode that no row names. Several rows fail after a valid Mode line, so the
        // check below shows that the mode is handed over on success and not while reading.
        PGM_PROGRAMMING_MODE mode = PGM_IN_SOCKET;
        EXPECT_FALSE(PGMIO_CDF::read(path, mode, chain));
        EXPECT_EQ(mode, PGM_IN_SOCKET);
        // Some rows fail inside or after an opened Device block; the unfinished element must not
        // reach the caller.
        EXPECT_TRUE(chain.empty());
        ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
        const std::string text = capture.of_kind(MSG_KIND_ERROR)[0].text;
        EXPECT_NE(text.find(path + ", line " + std::to_string(c.line) + ": "), std::string::npos) << text;
        EXPECT_NE(text.find(c.fault), std::string::npos) << text;
    }
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGMIO_CDF::read((m_folder / "none.cdf").string(), m_mode, m_chain));
    // A file that can't be opened has a message of its own, since there is no line to name.
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, PROGDATA_MSG_CDF_OPEN_ERROR));
}

TEST_F(ChainFiles, UserDevicesSurviveASaveAndReload)
{
    PGM_JTAG_INFO info(6, 0x00C0FFEE, 0x0FFFFFFF, 0, 0, 0);
    // A second ID with another mask shows that the file keeps each value together with its own
    // mask.
    info.add_idcode(0x00BEEF00, 0x00FFFF00);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("LAB_BRIDGE", info));
    // The quote marks in this name must be written in a form that the reader turns back into the
    // same name.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("LAB \"QUOTED\"", PGM_JTAG_INFO(4, 0x5, 0xF, 0, 0, 0)));
    const std::string zud = (m_folder / "devices.zud").string();
    ASSERT_TRUE(PGMIO_CDF::write_usr_parts(zud));
    PGM_DEVICE_INDEX::clear_user_devices();
    // Proves that the index is empty of it, so the lookups after the read rest on the file alone.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("LAB_BRIDGE"), nullptr);

    ASSERT_TRUE(PGMIO_CDF::read_usr_parts(zud));
    const PGM_DEVICE* bridge = PGM_DEVICE_INDEX::lookup_device("LAB_BRIDGE");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->get_jtag_info()->get_ir_length(), 6u);
    // Masked with 0x0FFFFFFF this is 0x00C0FFEE, the first ID; the 1 in the top digit is ignored.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(0x10C0FFEEu), bridge);
    // Masked with 0x00FFFF00 this is 0x00BEEF00, the second ID.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(0x12BEEF34u), bridge);
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("LAB \"QUOTED\""), nullptr);
    // Reading the same file again adds nothing and is no error.
    EXPECT_TRUE(PGMIO_CDF::read_usr_parts(zud));
    EXPECT_EQ(PGM_DEVICE_INDEX::get_user_device_list().size(), 2u);

    // A file whose device clashes with a different record, in the index or
    // earlier in the file, adds nothing at all.
    const struct
    {
        const char* devices;
        // The device on the first, faultless line, which must be missing from the index once the
        // second line is refused.
        const char* added;
    } clashes[] = {
        {"UserDevice \"NEW_ONE\" IR 4 ID 0x1/0xF;\nUserDevice \"LAB_BRIDGE\" IR 5 ID 0x1/0xF;\n", "NEW_ONE"},
        {"UserDevice \"TWICE\" IR 4 ID 0x1/0xF;\nUserDevice \"TWICE\" IR 6 ID 0x3/0xF;\n", "TWICE"},
    };
    for (const auto& c : clashes)
    {
        SCOPED_TRACE(c.devices);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PGMIO_CDF::read_usr_parts(write_text("clash.zud", std::string("UserDeviceFile 1;\n") + c.devices)));
        EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(c.added), nullptr);
        ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
        EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find("line 3"), std::string::npos);
    }
    // A Mode statement belongs to a chain description and is refused in a user device file.
    EXPECT_FALSE(PGMIO_CDF::read_usr_parts(write_text("chain.zud", "UserDeviceFile 1;\nMode JTAG;\n")));
}

// The IR lengths and the allow-none flag that user-defined devices take.
TEST_F(ChainFiles, UserDeviceFilesKeepLongInstructionRegistersAndTheAllowNoneFlag)
{
    // This constructor takes the allow-none flag in place of an ID, so the ID is added separately.
    // 255 is the longest instruction register that the file format accepts.
    PGM_JTAG_INFO wide(255, true, 0, 0, 0);
    wide.add_idcode(0x00000003, 0x0000FFFF);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("WIDE", wide));
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("NONE_ONLY", PGM_JTAG_INFO(2, true, 0, 0, 0)));
    const std::string zud = (m_folder / "wide.zud").string();
    ASSERT_TRUE(PGMIO_CDF::write_usr_parts(zud));
    PGM_DEVICE_INDEX::clear_user_devices();
    ASSERT_TRUE(PGMIO_CDF::read_usr_parts(zud));
    const PGM_DEVICE* back = PGM_DEVICE_INDEX::lookup_device("WIDE");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_jtag_info()->get_ir_length(), 255u);
    EXPECT_TRUE(back->get_jtag_info()->get_allow_none());
    ASSERT_EQ(back->get_jtag_info()->get_n_idcodes(), 1u);
    const PGM_DEVICE* none_only = PGM_DEVICE_INDEX::lookup_device("NONE_ONLY");
    ASSERT_NE(none_only, nullptr);
    // With the flag set, a device without any ID is valid and must come back without one.
    EXPECT_EQ(none_only->get_jtag_info()->get_n_idcodes(), 0u);

    const struct
    {
        const char* line;
        bool read;
    } cases[] = {
        {"UserDevice \"A\" IR 8 ID 0x1/0xF;", true},  // without the flag, as files before it
        {"UserDevice \"A\" IR 8 AllowNone;", true},
        {"UserDevice \"A\" IR 8;", false},  // no id and none not allowed
        {"UserDevice \"A\" IR 256 ID 0x1/0xF;", false},
        {"UserDevice \"A\" IR 8 AllowNone ID 0x1;", false},
    };
    for (const auto& c : cases)
    {
        // The rows all define a device named A, so one accepted earlier could clash with the next
        // and decide its result.
        PGM_DEVICE_INDEX::clear_user_devices();
        MSG_CAPTURE capture;
        EXPECT_EQ(PGMIO_CDF::read_usr_parts(write_text("case.zud", std::string("UserDeviceFile 1;\n") + c.line + "\n")),
                  c.read)
            << c.line;
    }
}

}  // namespace
