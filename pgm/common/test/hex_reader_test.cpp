// The record reader and the MIF reader on small files: the blocks and bits
// they give and the messages they post.
#include "data_file_fixture.h"
#include "internal_error.h"
#include "pgm_common_export.h"

#include "messaging.h"

#include <memory>

namespace {

struct BLOCK
{
    DWORD start, end, base;
    std::vector<BYTE> data;  // empty: not compared
};

struct MESSAGE
{
    MSG_KIND kind;
    unsigned id;
    std::string text;
};

struct HEX_RESULT
{
    bool ok = false;
    bool list_made = false;
    std::vector<BLOCK> blocks;
    std::vector<MESSAGE> messages;
};

class HexReader : public DataFileTest
{
protected:
    HEX_RESULT read_hex(const std::string& text, bool reverse_bits = false, bool as_warning = false,
                        DWORD flash_depth = 0)
    {
        return read_hex_path(write("in.hex", text), reverse_bits, as_warning, flash_depth);
    }

    static HEX_RESULT read_hex_path(const std::string& file, bool reverse_bits = false, bool as_warning = false,
                                    DWORD flash_depth = 0)
    {
        HEX_RESULT result;
        MSG_CAPTURE capture;
        PGMIO_HEX_READER reader;
        reader = file;
        reader.m_flash_depth = flash_depth;
        result.ok = reader.read_hex_file(reverse_bits, as_warning);
        result.list_made = reader.m_hex_list != nullptr;
        if (reader.m_hex_list)
            for (PGMIO_HEX* block : *reader.m_hex_list)
            {
                result.blocks.push_back({block->start_address, block->end_address, block->base_address,
                                         std::vector<BYTE>(block->data, block->data + block->end_address -
                                                                             block->start_address + 1)});
                delete[] block->data;
                delete block;
            }
        for (const MSG_CAPTURED& m : capture.messages())
            result.messages.push_back({m.kind, m.id, m.text});
        return result;
    }
};

void expect_blocks(const HEX_RESULT& result, const std::vector<BLOCK>& expected, const std::string& name)
{
    ASSERT_EQ(result.blocks.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(result.blocks[i].start, expected[i].start) << name << " block " << i;
        EXPECT_EQ(result.blocks[i].end, expected[i].end) << name << " block " << i;
        EXPECT_EQ(result.blocks[i].base, expected[i].base) << name << " block " << i;
        if (!expected[i].data.empty())
        {
            EXPECT_EQ(result.blocks[i].data, expected[i].data) << name << " block " << i;
        }
    }
}

void expect_messages(const std::vector<MESSAGE>& got, const std::vector<MESSAGE>& expected, const std::string& name)
{
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(got[i].kind, expected[i].kind) << name;
        EXPECT_EQ(got[i].id, expected[i].id) << name;
        EXPECT_EQ(got[i].text, expected[i].text) << name;
    }
}

const char* const END = ":00000001FF\n";

MESSAGE checksum_message(int line)
{
    return {MSG_KIND_OUTPUT, 17920,
            "Checksum on line " + std::to_string(line) + " does not match expected checksum"};
}

TEST_F(HexReader, ReadsBlocksOfValidFiles)
{
    struct CASE
    {
        const char* name;
        std::string text;
        std::vector<BLOCK> blocks;
    };
    const std::vector<CASE> cases = {
        {"one record", std::string(":0400100001020304E2\n") + END, {{0x10, 0x13, 0, {1, 2, 3, 4}}}},
        {"following records join, a jump opens a block",
         std::string(":0200000011AA43\n:0200020022BB1F\n:01004000CCF3\n") + END,
         {{0, 3, 0, {0x11, 0xAA, 0x22, 0xBB}}, {0x40, 0x40, 0, {0xCC}}}},
        {"extended linear address", std::string(":020000040001F9\n:0400100001020304E2\n") + END,
         {{0x10, 0x13, 0x10000, {1, 2, 3, 4}}}},
        {"extended segment address", std::string(":020000021000EC\n:0400100001020304E2\n") + END,
         {{0x10, 0x13, 0x10000, {1, 2, 3, 4}}}},
        {"blank, foreign and spaced lines", "\n# a comment\r\n: 04 0010 00 01020304 E2\r\n\t\n  :00000001FF\n",
         {{0x10, 0x13, 0, {1, 2, 3, 4}}}},
        {"start-address records are skipped even with a bad checksum",
         std::string(":0400000300000000F0\n:0400100001020304E2\n:04000005000000000F\n") + END,
         {{0x10, 0x13, 0, {}}}},
        {"nothing after the end-of-file record is read",
         std::string(":0400100001020304E2\n") + END + ":0400100001020304FF\nnonsense\n", {{0x10, 0x13, 0, {}}}},
        {"a last line without a line feed", ":0400100001020304E2\n:00000001FF", {{0x10, 0x13, 0, {}}}},
        {"a record may run past its 64 KiB window", std::string(":04FFFE0001020304F5\n") + END,
         {{0xFFFE, 0x10001, 0, {1, 2, 3, 4}}}},
        {"an empty data record opens no block", std::string(":00002000E0\n:0400100001020304E2\n") + END,
         {{0x10, 0x13, 0, {1, 2, 3, 4}}}},
    };
    for (const CASE& c : cases)
    {
        HEX_RESULT result = read_hex(c.text);
        EXPECT_TRUE(result.ok) << c.name;
        expect_blocks(result, c.blocks, c.name);
        expect_messages(result.messages, {}, c.name);
    }
}

TEST_F(HexReader, RefusesBadFilesWithOneMessage)
{
    const std::string given = path("in.hex");
    const MESSAGE invalid = {MSG_KIND_OUTPUT, 17922, "File " + given + " is not a valid Hexadecimal (Orbisk-Format) File"};
    struct CASE
    {
        const char* name;
        std::string text;
        MESSAGE message;
        std::vector<BLOCK> kept;
    };
    const std::vector<CASE> cases = {
        {"wrong checksum on line 5, earlier blocks kept",
         std::string(":0100000011EE\n:01001000AA45\n\n# note\n:0100200022BE\n") + END,
         checksum_message(5), {{0, 0, 0, {0x11}}, {0x10, 0x10, 0, {0xAA}}}},
        {"count and length disagree", std::string(":0500100001020304E2\n") + END, checksum_message(1), {}},
        {"record too short", std::string(":0000\n") + END, checksum_message(1), {}},
        {"not a hexadecimal digit", std::string(":04001000010G0304E2\n") + END, checksum_message(1), {}},
        {"unknown record type", std::string(":0000000AF6\n") + END, checksum_message(1), {}},
        {"only the end-of-file record", END, invalid, {}},
        {"only address records", std::string(":020000040001F9\n:020000021000EC\n") + END, invalid, {}},
        {"no end-of-file record, data in one run", ":0400100001020304E2\n", invalid, {}},
        {"no end-of-file record after a jump: the closed block is kept",
         ":0100000011EE\n:01001000AA45\n", invalid, {{0, 0, 0, {0x11}}}},
        {"a line longer than 1023 characters", ":" + std::string(1100, '0') + "\n" + END, invalid, {}},
        {"blocks overlap",
         std::string(":10000000000102030405060708090A0B0C0D0E0F78\n:10000800000102030405060708090A0B0C0D0E0F70\n") +
             END,
         {MSG_KIND_OUTPUT, 17921, "Data in HEX File overlaps between data blocks at address 8 and address 0"},
         {{0, 0xF, 0, {}}, {8, 0x17, 0, {}}}},
        {"two blocks at the same address",
         std::string(":0100100011DE\n:01002000AA35\n:0100100022CD\n") + END,
         {MSG_KIND_OUTPUT, 17921, "Data in HEX File overlaps between data blocks at address 10 and address 10"},
         {{0x10, 0x10, 0, {}}, {0x20, 0x20, 0, {}}, {0x10, 0x10, 0, {}}}},
        {"overlap across bases",
         std::string(":020000040001F9\n:0100000011EE\n:020000021000EC\n:0100000022DD\n") + END,
         {MSG_KIND_OUTPUT, 17921, "Data in HEX File overlaps between data blocks at address 10000 and address 10000"},
         {{0, 0, 0x10000, {}}, {0, 0, 0x10000, {}}}},
    };
    for (const CASE& c : cases)
    {
        HEX_RESULT result = read_hex(c.text);
        EXPECT_FALSE(result.ok) << c.name;
        expect_messages(result.messages, {c.message}, c.name);
        expect_blocks(result, c.kept, c.name);
    }
}

TEST_F(HexReader, ReversesDataBitsButSumsTheFileBytes)
{
    HEX_RESULT result = read_hex(std::string(":030000000F01A548\n") + END, true);
    EXPECT_TRUE(result.ok);
    expect_blocks(result, {{0, 2, 0, {0xF0, 0x80, 0xA5}}}, "reversed");
    EXPECT_EQ(reverse(0x01), 0x80);
    EXPECT_EQ(reverse(0x0F), 0xF0);
    EXPECT_EQ(reverse(0xA5), 0xA5);
    EXPECT_EQ(reverse(0x12), 0x48);
}

TEST_F(HexReader, WarningOptionPostsTheFailureAsAWarning)
{
    HEX_RESULT result = read_hex(std::string(":0100000011EF\n") + END, false, true);
    EXPECT_FALSE(result.ok);
    expect_messages(result.messages, {{MSG_KIND_WARNING, 17920, checksum_message(1).text}}, "as warning");
}

TEST_F(HexReader, ComparesTheDepthWithTheFlashMemory)
{
    const std::string text = std::string(":0400100001020304E2\n") + END;
    const std::string file = path("in.hex");
    const std::string tail = "\" is less than the flash memory depth (32). Make sure the Memory Initialization File "
                             "contains the sufficient memory depth values for the flash memory.";
    HEX_RESULT shallow = read_hex(text, false, false, 0x20);
    EXPECT_TRUE(shallow.ok);
    expect_messages(shallow.messages, {{MSG_KIND_WARNING, 18094, "Memory depth (20) in the Memory Initialization File \"" + file + tail}},
                    "insufficient");
    HEX_RESULT deep = read_hex(text, false, false, 16);
    ASSERT_EQ(deep.messages.size(), 1u);
    EXPECT_EQ(deep.messages[0].id, 18093u);
    EXPECT_EQ(deep.messages[0].text.find("Memory depth (20) in the Memory Initialization File \"" + file +
                                         "\" is larger than the flash memory depth (16)."),
              0u);
    EXPECT_TRUE(read_hex(text, false, false, 20).messages.empty());
    HEX_RESULT failed = read_hex(std::string(":0400100001020304E3\n") + END, false, false, 0x20);
    expect_messages(failed.messages, {checksum_message(1)}, "failed read posts no depth warning");
}

TEST_F(HexReader, FilesThatCannotBeReadEndTheReadWithAnError)
{
    const MESSAGE missing = {MSG_KIND_ERROR, 17923, "Can't save or open file " + path("none.hex")};
    HEX_RESULT absent = read_hex_path(path("none.hex"));
    EXPECT_FALSE(absent.ok);
    EXPECT_FALSE(absent.list_made);
    expect_messages(absent.messages, {missing}, "missing");

    std::filesystem::create_directory(path("folder.hex"));
    HEX_RESULT folder = read_hex_path(path("folder.hex"));
    EXPECT_FALSE(folder.ok);
    // Refused by its kind before it is opened (a FIFO would be waited on).
    expect_messages(folder.messages,
                    {{MSG_KIND_ERROR, 17923,
                      "Can't save or open file " + path("folder.hex") + " (it is a folder, not a regular file)"}},
                    "folder");
}

TEST_F(HexReader, SplitsRecordsIntoTheirFields)
{
    PGMIO_HEX_READER reader;
    std::string line = ":0400100001020304E2", count, address, type, data, checksum;
    ASSERT_TRUE(reader.parse_hex_string(&line, &count, &address, &type, &data, &checksum));
    EXPECT_EQ(count + "|" + address + "|" + type + "|" + data + "|" + checksum, "04|0010|00|01020304|E2");
    EXPECT_EQ(reader.m_checksum, 0u);
    BYTE out[2] = {};
    EXPECT_EQ(reader.interpret_hex_line(data, 2, out, false), 2u);
    EXPECT_EQ(data, "0304");
    EXPECT_EQ(out[0] + out[1] * 256, 0x0201);
    EXPECT_EQ(reader.m_checksum, 3u);
    EXPECT_EQ(reader.m_current_address, 2u);
    EXPECT_EQ(internal_error_of([&] { reader.interpret_hex_line(data, 3, out, false); }), "data_string.size() >= 2");
    EXPECT_EQ(internal_error_of([&] { reader.parse_hex_string(&line, &count, nullptr, &type, &data, &checksum); }),
              "address_string != NULL");
    std::string spaced = " :0A\tB\r\n";
    reader.remove_extra_chars(spaced);
    EXPECT_EQ(spaced, ":0AB");
}

// ---------------------------------------------------------------- MIF

class MifReader : public DataFileTest
{
protected:
    struct MIF_RESULT
    {
        bool ok;
        std::vector<BYTE> data;
        DWORD bit_size;
        std::vector<MESSAGE> messages;
    };

    MIF_RESULT read_mif(const std::string& text, DWORD flash_depth = 0)
    {
        MIF_RESULT result{};
        MSG_CAPTURE capture;
        PGMIO_MIF_READER reader;
        reader = write("in.mif", text);
        reader.m_flash_depth = flash_depth;
        result.ok = reader.read_mif_file();
        if (reader.m_data)
            result.data.assign(reader.m_data, reader.m_data + reader.m_byte_size);
        EXPECT_EQ(reader.m_byte_size, (reader.m_bit_size + 7) / 8);
        result.bit_size = reader.m_bit_size;
        for (const MSG_CAPTURED& m : capture.messages())
            result.messages.push_back({m.kind, m.id, m.text});
        return result;
    }

    std::vector<MESSAGE> check_mif(const std::string& text, bool as_warning, bool& ok)
    {
        MSG_CAPTURE capture;
        PGMIO_MIF_READER reader;
        reader = write("in.mif", text);
        ok = reader.can_read_mif_file(as_warning);
        EXPECT_EQ(reader.m_data, nullptr);
        std::vector<MESSAGE> messages;
        for (const MSG_CAPTURED& m : capture.messages())
            messages.push_back({m.kind, m.id, m.text});
        return messages;
    }
};

TEST_F(MifReader, ReadsEveryRadixAndAddressFormIntoBits)
{
    struct CASE
    {
        const char* name;
        const char* text;
        DWORD bit_size;
        std::vector<BYTE> data;
    };
    const CASE cases[] = {
        {"binary words, two short ones", "DEPTH=2;WIDTH=4;DATA_RADIX=BIN;CONTENT BEGIN 0 : 1010; 1 : 11; END;", 8,
         {0x3A}},
        {"hexadecimal run of words", "DEPTH=3;WIDTH=8;CONTENT BEGIN 0 : AB cd 01; END;", 24, {0xAB, 0xCD, 0x01}},
        {"octal range with one word", "DEPTH=4;WIDTH=6;ADDRESS_RADIX=OCT;DATA_RADIX=OCT;CONTENT BEGIN [0..3] : 52; END;",
         24, {0xAA, 0xAA, 0xAA}},
        {"unsigned decimal range with a repeating list",
         "DEPTH=4;WIDTH=8;ADDRESS_RADIX=DEC;DATA_RADIX=UNS;CONTENT BEGIN [0..3] : 1 255; END;", 32,
         {0x01, 0xFF, 0x01, 0xFF}},
        {"signed decimal words are sign-extended",
         "DEPTH=3;WIDTH=8;ADDRESS_RADIX=BIN;DATA_RADIX=DEC;CONTENT BEGIN 0 : -5; 1 : 7; 10 : -128; END;", 24,
         {0xFB, 0x07, 0x80}},
        {"twelve-bit words across bytes", "DEPTH=2;WIDTH=12;CONTENT BEGIN 0 : ABC; 1 : 123; END;", 24,
         {0xBC, 0x3A, 0x12}},
        {"a word longer than the word size keeps its low bits", "DEPTH=1;WIDTH=4;CONTENT BEGIN 0 : 1F; END;", 4,
         {0x0F}},
        {"missing words are padded with ones", "DEPTH=3;WIDTH=8;CONTENT BEGIN 1 : 00; END;", 24, {0xFF, 0x00, 0xFF}},
        {"missing signed words are padded with ones", "DEPTH=2;WIDTH=8;DATA_RADIX=DEC;CONTENT BEGIN 0 : 3; END;", 16,
         {0x03, 0xFF}},
        {"comments", "-- header\nDEPTH=1; % width next % WIDTH=8;\nCONTENT BEGIN\n0 : 5A; -- data\nEND;", 8, {0x5A}},
    };
    for (const CASE& c : cases)
    {
        MIF_RESULT result = read_mif(c.text);
        EXPECT_TRUE(result.ok) << c.name;
        EXPECT_EQ(result.bit_size, c.bit_size) << c.name;
        EXPECT_EQ(result.data, c.data) << c.name;
        expect_messages(result.messages, {}, c.name);
        bool ok = false;
        EXPECT_TRUE(check_mif(c.text, false, ok).empty()) << c.name;
        EXPECT_TRUE(ok) << c.name;
    }
}

TEST_F(MifReader, RefusesMalformedFilesAndForeignDigits)
{
    const std::string file = path("in.mif");
    const MESSAGE invalid = {MSG_KIND_OUTPUT, 17925, "File " + file + " is not a valid Memory Initialization File"};
    const MESSAGE bad_char = {MSG_KIND_OUTPUT, 17924, "Found invalid character in MIF file " + file};
    struct CASE
    {
        const char* name;
        const char* text;
        MESSAGE message;
        std::vector<BYTE> kept;  // read_mif_file's buffer
    };
    const CASE cases[] = {
        {"no depth", "WIDTH=8;CONTENT BEGIN 0 : 1; END;", invalid, {}},
        {"address past the depth", "DEPTH=2;WIDTH=8;CONTENT BEGIN 2 : 1; END;", invalid, {}},
        {"unknown radix", "DEPTH=2;WIDTH=8;DATA_RADIX=TEN;CONTENT BEGIN 0 : 1; END;", invalid, {}},
        {"no END", "DEPTH=2;WIDTH=8;CONTENT BEGIN 0 : 1;", invalid, {}},
        {"a binary word with a 2", "DEPTH=2;WIDTH=4;DATA_RADIX=BIN;CONTENT BEGIN 0 : 0110 1012; END;", bad_char,
         {0x06}},
        {"an octal word with an 8", "DEPTH=1;WIDTH=6;DATA_RADIX=OCT;CONTENT BEGIN 0 : 18; END;", bad_char, {0x00}},
        {"a hexadecimal word with a G", "DEPTH=1;WIDTH=8;CONTENT BEGIN 0 : G1; END;", bad_char, {0x00}},
        {"a decimal word with a letter", "DEPTH=1;WIDTH=8;DATA_RADIX=UNS;CONTENT BEGIN 0 : 1A; END;", bad_char, {0x00}},
    };
    for (const CASE& c : cases)
    {
        MIF_RESULT result = read_mif(c.text);
        EXPECT_FALSE(result.ok) << c.name;
        expect_messages(result.messages, {c.message}, c.name);
        EXPECT_EQ(result.data, c.kept) << c.name;
        bool ok = true;
        expect_messages(check_mif(c.text, false, ok), {c.message}, c.name);
        EXPECT_FALSE(ok) << c.name;
        expect_messages(check_mif(c.text, true, ok),
                        {{MSG_KIND_WARNING, c.message.id, c.message.text}}, c.name);
    }
    PGMIO_MIF_READER missing;
    missing = path("none.mif");
    MSG_CAPTURE capture;
    EXPECT_FALSE(missing.can_read_mif_file(false));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>{"File " + path("none.mif") + " is not a valid Memory Initialization File"});
}

TEST_F(MifReader, ComparesItsByteSizeWithTheFlashDepth)
{
    const char* text = "DEPTH=4;WIDTH=8;CONTENT BEGIN [0..3] : 11; END;";
    MIF_RESULT shallow = read_mif(text, 8);
    ASSERT_EQ(shallow.messages.size(), 1u);
    EXPECT_EQ(shallow.messages[0].id, 18094u);
    EXPECT_EQ(shallow.messages[0].text.find("Memory depth (4) in the Memory Initialization File \"" + path("in.mif") +
                                            "\" is less than the flash memory depth (8)."),
              0u);
    MIF_RESULT deep = read_mif(text, 2);
    ASSERT_EQ(deep.messages.size(), 1u);
    EXPECT_EQ(deep.messages[0].id, 18093u);
    EXPECT_TRUE(read_mif(text, 4).messages.empty());
    MSG_TEST_SUPPRESS suppress({18094});
    EXPECT_TRUE(read_mif(text, 8).messages.empty());
}

}  // namespace
