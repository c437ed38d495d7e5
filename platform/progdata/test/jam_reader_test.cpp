// The .jam reader: what it refuses (with the file, the line and the
// statement), what it compiles (checked by reading the image's tables and
// notes back), and .jbc and .jam files read into chain elements with their
// device types.
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"
#include "pgmio_jam_reader.h"
#include "pgmio_jbi_image.h"
#include "pgmio_stapl_file.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::string HEAD = "ACTION CONFIGURE = P;\nDATA D;\n\tBOOLEAN A[8] = $A5;\nENDDATA;\nPROCEDURE P USES D;\n";

TEST(JamReader, TheFirstFaultIsRefusedWithItsLine)
{
    struct ROW
    {
        std::string text;
        std::string error;
    };
    const ROW rows[] = {
        {HEAD + "\tLET = 3;\nENDPROC;\n", "line 6: syntax error: LET names a variable: \"LET =\""},
        {HEAD + "\tPRINT \"x\", N;\nENDPROC;\n", "line 6: the variable N is not declared: \"PRINT \"x\", N\""},
        {"PRINT \"x\";\n" + HEAD + "ENDPROC;\n", "line 1: this is not a STAPL statement outside a procedure"},
        {HEAD + "\tIRSCAN 9, A;\nENDPROC;\n", "line 6: the array A holds fewer than 9 bits"},
        {HEAD + "\tDRSCAN 8, B;\nENDPROC;\n", "line 6: the variable B is not declared"},
        {HEAD + "\tINTEGER I;\n\tIF I THEN EXIT 6;\nENDPROC;\n", "line 7: type mismatch: IF takes a Boolean"},
        {HEAD + "\tINTEGER I = A[8];\nENDPROC;\n", "line 6: the index 8 is outside the array A[8]"},
        {HEAD + "\tWAIT 5 SECONDS;\nENDPROC;\n", "line 6: syntax error: WAIT counts CYCLES and USEC"},
        {HEAD + "\tSTATE IDLE;\n", "line 5: the procedure P has no ENDPROC"},
        {HEAD + "\tSTATE IDLE;\nPROCEDURE Q;\nENDPROC;\n", "line 7: the procedure P has no ENDPROC before this"},
        {HEAD + "\tSTATE IDLE\nENDPROC;\n", "line 7: ENDPROC is not a JTAG state: \"STATE IDLE ENDPROC\""},
        {HEAD + "ENDPROC;\nNOTE \"A\" \"B\"", "line 7: the file ends inside a statement"},
        {HEAD + "\tVECTOR 8;\nENDPROC;\n", "line 6: the VECTOR statement has no byte code in this player"},
        {"ACTION CONFIGURE = P;\nDATA D;\n\tBOOLEAN A[4] = $1F;\nENDDATA;\n",
         "line 3: the array's value has a bit set beyond its size"},
        {"ACTION CONFIGURE = P;\nDATA D;\n\tLET X = 1;\nENDDATA;\n",
         "line 3: a data block holds only BOOLEAN and INTEGER declarations"},
        {"ACTION CONFIGURE = P;\nDATA D;\n\tBOOLEAN A[2147483000] = $0;\n\tBOOLEAN B[1000] = $0;\nENDDATA;\n",
         "line 4: the file's arrays hold more than 2147483647 bits in all"},
        {"' only a comment\n", "line 2: the file holds no ACTION"},
        {"ACTION CONFIGURE = Q;\nPROCEDURE P;\nENDPROC;\n",
         "line 1: the action CONFIGURE calls the procedure Q, which is not defined"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P USES NONE;\nENDPROC;\n", "line 2: the procedure P USES NONE"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P;\n\tGOTO L;\nENDPROC;\n", "line 3: GOTO names the label L"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P;\n\tCALL R;\nENDPROC;\n", "line 3: CALL names the procedure R"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P;\n\tINTEGER I;\n\tFOR I = 1 TO 3;\nENDPROC;\n",
         "line 4: the FOR loop has no NEXT before ENDPROC"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P;\n\tEXIT 1 / 0;\nENDPROC;\n", "line 3: division by zero"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P;\n\tEXIT " + std::string(70, '(') + "1" + std::string(70, ')') +
             ";\nENDPROC;\n",
         "line 3: the expression nests more deeply than 64 levels"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P;\n\tINTEGER X;\n\tEXIT X" + [] {
             std::string terms;
             for (int i = 0; i < 10001; ++i)
                 terms += " + X";
             return terms;
         }() + ";\nENDPROC;\n",
         "line 4: the statement holds more than 10000 operators"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P;\n\tBOOLEAN B;\n\t" + [] {
             std::string ifs;
             for (int i = 0; i < 70; ++i)
                 ifs += "IF B THEN ";
             return ifs;
         }() + "EXIT 1;\nENDPROC;\n",
         "line 4: IF statements nest more deeply than 64 levels"},
        {"ACTION CONFIGURE = P;\nPROCEDURE P;\n\tEXIT 1;\nENDPROC;\nCRC 0000;\n", "line 5: CRC mismatch"},
        {"ACTION A = P;\n\x01", "line 2: the character 0x01 has no place in STAPL"},
        {HEAD + "\tPRINT \"open;\nENDPROC;\n", "line 6: the text has no closing quote on its line"},
    };
    for (const ROW& row : rows)
    {
        PGMIO_JAM_READER reader;
        EXPECT_FALSE(reader.read(row.text, "x.jam")) << row.text;
        EXPECT_EQ(reader.error().rfind("STAPL file x.jam, " + row.error, 0), 0u) << reader.error();
        EXPECT_TRUE(reader.image().empty());
    }
}

TEST(JamReader, TheCompiledImageHoldsTheNotesAndActions)
{
    PGMIO_JAM_READER reader;
    ASSERT_TRUE(reader.read("NOTE \"CREATOR\" \"me\";\naction program = p;\n" + HEAD.substr(HEAD.find("DATA")) +
                                "\tstate reset;\n\tWAIT 3 USEC;\nENDPROC;\n",
                            "x.jam"))
        << reader.error();
    const std::vector<uint8_t>& image = reader.image();
    char value[8] = {};
    EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(image.data(), long(image.size()), nullptr, "creator", value, 8), 0);
    EXPECT_STREQ(value, "me");
    EXPECT_EQ(PGMIO_JBI_JTAG::jbi_get_note(image.data(), long(image.size()), nullptr, "DEVICE", value, 8), 4);
    EXPECT_EQ(PGMIO_STAPL_FILE::device_type(image), 4u);
}

TEST(JbiHelpers, CompressionRoundTripsAndWordsAreBigEndian)
{
    for (const std::vector<uint8_t>& data : std::vector<std::vector<uint8_t>>{
             {}, {1}, std::vector<uint8_t>(1000, 0xFF), {1, 2, 2, 3, 3, 3, 4}, std::vector<uint8_t>(300, 7)})
    {
        const std::vector<uint8_t> block = PGMIO_JBI_JTAG::jbi_compress(data);
        std::vector<uint8_t> out(data.size());
        EXPECT_EQ(PGMIO_JBI_JTAG::jbi_uncompress(block.data(), long(block.size()), out.data(), long(out.size()), 1),
                  long(data.size()));
        EXPECT_EQ(out, data);
        EXPECT_EQ(jbi_get_dword(block.data()), data.size());
    }
    uint8_t bytes[4];
    jbi_make_dword(bytes, 0x12345678);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(jbi_get_dword(bytes), 0x12345678u);
    EXPECT_EQ(jbi_stricmp("Key_Program", "KEY_PROGRAM"), 0);
    EXPECT_EQ(jbi_atol(" -42x"), -42);
    char small[4];
    jbi_strncpy(small, "abcdef", 4);
    EXPECT_STREQ(small, "abc");
}

TEST(StaplFile, ChainElementsHoldTheImageAndItsDeviceType)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("stapl_file_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    PGMIO_JBI_IMAGE image(1);
    for (const char* action : {"KEY_PROGRAM", "ERASE"})
        image.action(action, image.procedure(std::string("DO_") + action, 0, 0));
    image.procedure("DO_KEY_SECURE", 1, 0);
    image.add_op(0x11);
    const std::vector<uint8_t> bytes = image.build();
    std::ofstream(dir / "k.JBC", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    PGM_CHAIN_ELEMENT element(nullptr);
    element.set_filename((dir / "k.JBC").string());
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
    ASSERT_NE(element.get_bitfield(), nullptr);
    EXPECT_EQ(element.get_bitfield()->get_file_kind(), PGMIO_FILE_STAPL);
    EXPECT_EQ(element.get_bitfield()->get_byte_size(), bytes.size());
    EXPECT_EQ(element.get_bitfield()->get_jam_device_type(), 4u | 32u | 128u);
    EXPECT_EQ(element.get_device(), nullptr);

    std::ofstream(dir / "bad.jam") << HEAD << "\tFOO;\nENDPROC;\n";
    PGM_CHAIN_ELEMENT bad(nullptr);
    bad.set_filename((dir / "bad.jam").string());
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGM_CHAIN_ELEMENT::create_chain_element(&bad, true, nullptr, true, PGMIO_PS_X1, false, false));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"STAPL file " + (dir / "bad.jam").string() +
                                       ", line 6: this is not a STAPL statement: \"FOO\""});
    std::filesystem::remove_all(dir);
}

// A .jam is read only when it is a regular file: a FIFO would hold the
// compile in its open until something wrote to it, a folder holds no text.
// Each is refused at once naming the file, as a missing one is.
TEST(StaplFile, AJamThatIsNoRegularFileIsRefusedUnopened)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("stapl_kind_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder.jam");
    ASSERT_EQ(mkfifo((dir / "pipe.jam").c_str(), 0600), 0);
    const struct
    {
        const char* name;
        const char* refusal;
    } rows[] = {
        {"pipe.jam", "Can't read programming file "},
        {"folder.jam", "Can't read programming file "},
        {"missing.jam", "Can't open programming file "},
    };
    for (const auto& row : rows)
    {
        const std::string path = (dir / row.name).string();
        PGM_CHAIN_ELEMENT element(nullptr);
        element.set_filename(path);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{row.refusal + path}) << row.name;
        EXPECT_EQ(element.get_bitfield(), nullptr) << row.name;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
