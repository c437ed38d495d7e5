/*
 * Runs PGMIO_BSDL over one good boundary-scan description and over edited copies of it, then
 * checks the result code, the messages and the device left in PGM_DEVICE_INDEX. The good path goes
 * from the parsed description to a user device that can be looked up by IDCODE or name, and on
 * through a user device file and back. The refusals cover broken text, clashes with known devices
 * and a client callback that says no; they must leave no new device behind. The index is shared
 * state that outlasts a test, so it has to be emptied between tests and between steps that would
 * otherwise clash.
 */
#include "progdata.h"
#include "progdata_msgs.h"
#include "test_files.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

const std::string zb8x = progdata_test_data() + "/zb8x.bsd";

class Bsdl : public ::testing::Test
{
protected:
    // The folder takes the running test's name, so tests do not overwrite each other's files.
    void SetUp() override { m_folder = scratch_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    // A ZB8X left in the index would turn the next test's first parse into PGMIO_BSDL_NAME_TAKEN.
    void TearDown() override { PGM_DEVICE_INDEX::clear_user_devices(); }

    // The fixture with one piece of text replaced.
    std::string variant(const std::string& from, const std::string& to)
    {
        std::ifstream in(zb8x);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Just the first occurrence is replaced, so the text given must be long enough to hit the
        // intended place first.
        const size_t at = text.find(from);
        // ASSERT_NE can't be used in a function that returns a value. A text that isn't found
        // fails the test here, and the file is still written, unchanged.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        // Each call reuses this name, so a new variant overwrites the one before it; parse one
        // before making the next.
        const fs::path path = m_folder / "variant.bsd";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << text;
        return path.string();
    }

    fs::path m_folder;
};

TEST_F(Bsdl, TheFixtureDefinesAUserDeviceFoundByItsIdcode)
{
    // Has to exist before the parse, as it collects the messages checked further down.
    MSG_CAPTURE capture;
    PGMIO_BSDL reader;
    ASSERT_EQ(reader.parsing_bsdl(zb8x), PGMIO_BSDL_DEFINED);
    const PGMIO_BSDL_DEVICE& device = reader.get_device();
    EXPECT_EQ(device.name, "ZB8X");
    EXPECT_EQ(device.ir_length, 8u);
    EXPECT_EQ(device.idcode, 0x10123EFDu);  // version 1, part 0x0123, maker 0x77E
    EXPECT_EQ(device.idcode_mask, 0xFFFFFFFFu);
    EXPECT_EQ(device.generics.at("PHYSICAL_PIN_MAP"), "QFN16");
    // The capture pattern stays text because its X positions have no numeric value.
    EXPECT_EQ(device.instruction_capture, "XXXXXX01");

    const PGM_DEVICE* found = PGM_DEVICE_INDEX::lookup_device(device.idcode);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_name(), "ZB8X");
    EXPECT_TRUE(found->is_user_device());
    EXPECT_EQ(found->get_jtag_info()->get_ir_length(), 8u);
    // The standard instructions reach the instruction table.
    EXPECT_EQ(found->get_instruction_code(PGM_INSTR_BYPASS), 0xFFu);
    EXPECT_EQ(found->get_instruction_code(PGM_INSTR_EXTEST), 0x00u);
    EXPECT_EQ(found->get_instruction_code(PGM_INSTR_SAMPLE_PRELOAD), 0x01u);
    EXPECT_EQ(found->get_instruction_code(PGM_INSTR_IDCODE), 0x06u);
    EXPECT_EQ(found->get_instruction_code(PGM_INSTR_USERCODE), 0x07u);

    const PGM_BOUNDARY_SCAN_INFO* scan = found->get_boundary_scan_info();
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->instructions.size(), 8u);
    EXPECT_EQ(scan->instructions[2].name, "SAMPLE");
    // Both opcodes are kept as text here, while the instruction table above answers with the first
    // of them, 0x01.
    EXPECT_EQ(scan->instructions[2].opcodes, (std::vector<std::string>{"00000001", "10000001"}));
    EXPECT_EQ(scan->boundary_length, 10u);
    ASSERT_EQ(scan->cells.size(), 10u);
    // A position in the list is not a cell number: index 1 holds cell 8.
    const PGM_BOUNDARY_SCAN_CELL& io0 = scan->cells[1];
    EXPECT_EQ(io0.number, 8u);
    EXPECT_EQ(io0.cell, "BC_1");
    EXPECT_EQ(io0.port, "IO(0)");
    EXPECT_EQ(io0.function, "OUTPUT3");
    // The control field gives the number of the controlling cell, not its index in the list.
    EXPECT_EQ(io0.control, 9);
    EXPECT_EQ(io0.disable_value, '0');
    EXPECT_EQ(io0.disable_result, "Z");
    EXPECT_EQ(scan->cells[0].control, PGM_BOUNDARY_SCAN_CELL::NO_CONTROL);

    ASSERT_EQ(capture.texts(MSG_KIND_INFO).size(), 1u);
    EXPECT_NE(capture.texts(MSG_KIND_INFO)[0].find("ZB8X, JTAG ID code 0x"), std::string::npos);
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());

    // The same file again names a device that exists: refused, nothing added,
    // the name kept for the caller's message.
    PGMIO_BSDL again;
    capture.clear();
    EXPECT_EQ(again.parsing_bsdl(zb8x), PGMIO_BSDL_NAME_TAKEN);
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
    EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find("device name ZB8X is defined already"), std::string::npos);
    EXPECT_EQ(again.get_device().name, "ZB8X");
    EXPECT_EQ(PGM_DEVICE_INDEX::get_user_device_list().size(), 1u);
}

TEST_F(Bsdl, DontCareIdcodeBitsLeaveTheMask)
{
    PGMIO_BSDL reader;
    // The edit turns the version digits, the top four bits of the IDCODE, into don't-cares, so the
    // mask drops from 0xFFFFFFFF to 0x0FFFFFFF.
    ASSERT_EQ(reader.parsing_bsdl(variant("\"0001\" &", "\"XXXX\" &")), PGMIO_BSDL_DEFINED);
    EXPECT_EQ(reader.get_device().idcode_mask, 0x0FFFFFFFu);
    // Sets bits 31 and 29, which lie outside the mask, so the lookup must still find the device
    // under this other version.
    const uint32_t other_version = reader.get_device().idcode | 0xA0000000u;
    const PGM_DEVICE* found = PGM_DEVICE_INDEX::lookup_device(other_version);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_name(), "ZB8X");
}

TEST_F(Bsdl, BrokenFilesAreRefusedWithAMessageAndAddNothing)
{
    struct CASE
    {
        const char* what;
        // The edit made to the good description; an empty "to" deletes the text.
        std::string from, to;
        // A fragment that must occur somewhere in the one error message.
        std::string message;
        // Rows that give no result expect PGMIO_BSDL_NOT_READ. The lengths 1 and 256, just outside
        // the accepted 2 to 255, have a result of their own, while a quoted "8" counts as
        // unreadable.
        PGMIO_BSDL_RESULT result = PGMIO_BSDL_NOT_READ;
    } cases[] = {
        {"no entity", "entity ZB8X is", "architecture ZB8X of", "no \"entity NAME is\""},
        {"not ended", "end ZB8X;", "", "is not closed by \"end ZB8X;\""},
        {"no IR length", "attribute INSTRUCTION_LENGTH", "attribute OTHER_LENGTH", "no INSTRUCTION_LENGTH"},
        {"IR length of 1", "entity is 8;", "entity is 1;", "not 2 to 255 bits", PGMIO_BSDL_BAD_IR_LENGTH},
        {"IR length of 256", "entity is 8;", "entity is 256;", "not 2 to 255 bits", PGMIO_BSDL_BAD_IR_LENGTH},
        {"IR length not a number", "entity is 8;", "entity is \"8\";", "INSTRUCTION_LENGTH is not a number"},
        {"short opcode", "IDCODE  (00000110)", "IDCODE  (0000110)", "opcode 0000110 of IDCODE"},
        {"no BYPASS", "\"BYPASS  (11111111), \" &", "", "no BYPASS"},
        {"short IDCODE", "\"0001\" &", "\"001\" &", "not 32 bits"},
        {"IDCODE without its 1", "\"1\";                   -- mandatory", "\"0\";",
         "does not end in the 1"},
        {"cell out of range", "\"9   (BC_1,", "\"10  (BC_1,", "cell 10 is not a cell below 10"},
        {"cell left out", "\"1   (BC_1,  *,      internal, X), \" &", "", "cell 1 of the 10 is not described"},
        {"bad safe value", "input,    X), \" &\n    \"6", "input,    Q), \" &\n    \"6", "cell 7 is not"},
        {"unclosed string", "\"XXXXXX01\";", "\"XXXXXX01;", "a string is not closed on its line"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        MSG_CAPTURE capture;
        // A new reader for each row, so nothing carries over from the broken file before it.
        EXPECT_EQ(PGMIO_BSDL().parsing_bsdl(variant(c.from, c.to)), c.result);
        // One fault gives one message, not a string of follow-up errors.
        ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
        EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find(c.message), std::string::npos)
            << capture.texts(MSG_KIND_ERROR)[0];
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, PROGDATA_MSG_BSDL_ERROR));
        EXPECT_TRUE(PGM_DEVICE_INDEX::get_user_device_list().empty());
    }
}

TEST_F(Bsdl, ClashesWithKnownDevicesAreRefused)
{
    // A name taken by a different user device.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZB8X", PGM_JTAG_INFO(4, 0x5, 0xF, 0, 0, 0)));
    MSG_CAPTURE capture;
    // The ZB8X in the index has a 4-bit instruction register and another ID, so the message says
    // "taken by another device". Reading the very same description twice says "defined already"
    // instead, with the same result code.
    EXPECT_EQ(PGMIO_BSDL().parsing_bsdl(zb8x), PGMIO_BSDL_NAME_TAKEN);
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
    EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find("taken by another device"), std::string::npos);
    // With the name still taken, the next parse could be refused for that and not for its IDCODE.
    PGM_DEVICE_INDEX::clear_user_devices();

    // The IDCODE of a device of the database: the new record could never be found by it.
    const PGM_DEVICE* builtin = nullptr;
    // Takes the first database device whose IDCODE has bit 0 set. A description must end its
    // IDCODE in 1, so any other would be refused for that reason before the clash could show.
    for (const PGM_DEVICE* d : PGM_DEVICE_INDEX::get_device_list())
        if (d->get_jtag_info() && d->get_jtag_info()->get_n_idcodes() && (d->get_jtag_info()->idcode(0) & 1))
        {
            builtin = d;
            break;
        }
    ASSERT_NE(builtin, nullptr);
    std::string bits;
    // Writes the IDCODE as 32 binary digits, bit 31 first, which is the order a description gives
    // them in.
    for (int i = 31; i >= 0; --i)
        bits += (builtin->get_jtag_info()->idcode(0) >> i) & 1 ? '1' : '0';
    capture.clear();
    // The replacement ends the IDCODE attribute after the 32 digits and opens a dummy attribute,
    // which takes up the string pieces left over from the old value. The text stays well formed,
    // and the IDCODE equals that of the database device.
    EXPECT_EQ(PGMIO_BSDL().parsing_bsdl(
        variant("\"0001\" &", "\"" + bits + "\"; attribute UNUSED_REGISTER of ZB8X : entity is")), PGMIO_BSDL_NOT_READ);
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
    EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find("that of device " + builtin->get_name()), std::string::npos)
        << capture.texts(MSG_KIND_ERROR)[0];

    // A missing file, a folder and a device that never ends are no descriptions.
    for (const std::string& path : {(m_folder / "missing.bsd").string(), m_folder.string(), std::string("/dev/zero")})
    {
        // Each path must give exactly one error, so the messages of the one before are dropped
        // first.
        capture.clear();
        EXPECT_EQ(PGMIO_BSDL().parsing_bsdl(path), PGMIO_BSDL_NOT_READ) << path;
        ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u) << path;
        EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find("Can't open BSDL file " + path), std::string::npos) << path;
    }
}

TEST_F(Bsdl, TheJtagClientHearsOfTheDeviceAndItsRefusalTakesTheDeviceOutAgain)
{
    std::string told;
    unsigned told_ir = 0;
    uint32_t told_id = 0;
    // Makes a callback that notes the name, IR length and IDCODE it is offered and returns the
    // given answer: 0 accepts the device, any other value here refuses it.
    const auto client = [&](int answer) {
        // The answer is copied because it is a parameter of the outer lambda and is gone when that
        // returns. The noted values stay references to the test's own variables.
        return [&, answer](const std::string& name, const PGM_JTAG_INFO& jtag) {
            told = name;
            told_ir = jtag.get_ir_length();
            told_id = jtag.idcode(0);
            return answer;
        };
    };
    PGMIO_BSDL refused(client(82));
    EXPECT_EQ(refused.parsing_bsdl(zb8x), PGMIO_BSDL_CLIENT_REFUSED);
    // The client's own code comes back unchanged beside the general result, so a caller can report
    // it.
    EXPECT_EQ(refused.get_client_error(), 82);
    EXPECT_EQ(refused.get_device().name, "ZB8X");
    // A refused device must not stay in the index, or the next parse would find its name taken.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("ZB8X"), nullptr);

    PGMIO_BSDL taken(client(0));
    EXPECT_EQ(taken.parsing_bsdl(zb8x), PGMIO_BSDL_DEFINED);
    EXPECT_EQ(told, "ZB8X");
    EXPECT_EQ(told_ir, 8u);
    EXPECT_EQ(told_id, 0x10123EFDu);
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("ZB8X"), nullptr);

    // A device the index refuses is never offered to the client.
    told.clear();
    // The ZB8X accepted just above is still in the index, so this parse is refused there.
    EXPECT_EQ(PGMIO_BSDL(client(0)).parsing_bsdl(zb8x), PGMIO_BSDL_NAME_TAKEN);
    EXPECT_TRUE(told.empty());
}

TEST_F(Bsdl, UserDeviceFilesKeepTheBoundaryScanDescription)
{
    ASSERT_EQ(PGMIO_BSDL().parsing_bsdl(zb8x), PGMIO_BSDL_DEFINED);
    // A device without a boundary-scan description goes into the same file, to show that it comes
    // back with none.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("PLAIN", PGM_JTAG_INFO(4, 0x5, 0xF, 0, 0, 0)));
    const std::string zud = (m_folder / "devices.zud").string();
    ASSERT_TRUE(PGMIO_CDF::write_usr_parts(zud));
    // Empties the index so that what is looked up below can come just from the file.
    PGM_DEVICE_INDEX::clear_user_devices();
    ASSERT_TRUE(PGMIO_CDF::read_usr_parts(zud));

    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZB8X");
    ASSERT_NE(device, nullptr);
    const PGM_BOUNDARY_SCAN_INFO* scan = device->get_boundary_scan_info();
    ASSERT_NE(scan, nullptr);
    PGMIO_BSDL fresh;
    std::string error;
    // Calling read parses without defining a device. With ZB8X in the index again, parsing_bsdl
    // would answer PGMIO_BSDL_NAME_TAKEN.
    ASSERT_TRUE(fresh.read(zb8x, error)) << error;
    const PGM_BOUNDARY_SCAN_INFO& expected = fresh.get_device().scan_info;
    ASSERT_EQ(scan->instructions.size(), expected.instructions.size());
    for (size_t i = 0; i < expected.instructions.size(); ++i)
    {
        EXPECT_EQ(scan->instructions[i].name, expected.instructions[i].name);
        EXPECT_EQ(scan->instructions[i].opcodes, expected.instructions[i].opcodes);
    }
    EXPECT_EQ(scan->boundary_length, expected.boundary_length);
    ASSERT_EQ(scan->cells.size(), expected.cells.size());
    for (size_t i = 0; i < expected.cells.size(); ++i)
    {
        const PGM_BOUNDARY_SCAN_CELL &a = scan->cells[i], &b = expected.cells[i];
        // Compares all eight fields at once; a field added to the cell must be added to both
        // lists, or its loss goes unnoticed.
        EXPECT_EQ(std::tie(a.number, a.cell, a.port, a.function, a.safe, a.control, a.disable_value, a.disable_result),
                  std::tie(b.number, b.cell, b.port, b.function, b.safe, b.control, b.disable_value, b.disable_result));
    }
    EXPECT_EQ(device->get_instruction_code(PGM_INSTR_IDCODE), 0x06u);
    const PGM_DEVICE* plain = PGM_DEVICE_INDEX::lookup_device("PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_boundary_scan_info(), nullptr);

    // A cell past the Boundary length is refused with its line.
    std::ofstream(m_folder / "bad.zud") << "UserDeviceFile 1;\nUserDevice \"B\" IR 2 ID 0x1/0x1 {\n    Boundary 1;\n"
                                           "    Cell 1 \"BC_1\" \"*\" \"CONTROL\" \"0\" none \"X\" \"X\";\n}\n";
    MSG_CAPTURE capture;
    // A boundary length of 1 allows just cell 0, so Cell 1, on the file's fourth line, is the
    // first fault.
    EXPECT_FALSE(PGMIO_CDF::read_usr_parts((m_folder / "bad.zud").string()));
    ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
    EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find("line 4"), std::string::npos);
}

}  // namespace
