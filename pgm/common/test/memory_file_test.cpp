// The memory, ICD and DAT readers and the two record-file assemblers.
#include "data_file_fixture.h"
#include "internal_error.h"
#include "pgm_common_export.h"

#include "genutil.h"
#include "messaging.h"

#include <memory>
#include <sstream>

namespace {

typedef std::vector<BYTE> BYTES;

// size by reference: it is read after the call that fills it.
BYTES take(BYTE* data, const DWORD& size)
{
    // Takes over the buffer that a reader returned and frees it with delete[], the match for an
    // array allocation. A null buffer gives an empty vector and size is then not looked at.
    std::unique_ptr<BYTE[]> owned(data);
    return data ? BYTES(data, data + size) : BYTES();
}

// Data records of 16 bytes (the last one shorter) for count bytes from the
// 16-bit address; byte i is value(i).
std::string data_records(DWORD address, DWORD count, BYTE (*value)(DWORD))
{
    // The range must end at or below 0x10000, because a data record carries a 16-bit address. For
    // data above that, callers put a LINEAR_1 record in front and start again from a low address.
    std::ostringstream text;
    for (DWORD done = 0; done < count;)
    {
        const DWORD n = std::min<DWORD>(16, count - done);
        const DWORD at = address + done;
        // The checksum covers the length, both address bytes, the record type and the data; type
        // 00 adds nothing. One byte 0x11 at address 0 sums to 0x12 and gets the checksum 0xEE.
        unsigned sum = n + (at >> 8) + (at & 0xFF);
        text << ":" << stl_sprintf("%02X%04X00", n, at & 0xFFFF);
        for (DWORD i = 0; i < n; ++i)
        {
            BYTE b = value(done + i);
            sum += b;
            text << stl_sprintf("%02X", b);
        }
        // The outer mask matters when the low byte of the sum is 0: 0x100 - 0 would print as three
        // digits, and with the mask it prints as 00.
        text << stl_sprintf("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        done += n;
    }
    return text.str();
}

// Gives 3, 10, 17, 24 and so on. As 7 is odd, 256 neighbouring bytes all differ, so data that is
// off by a few bytes does not pass the comparisons.
BYTE low_byte(DWORD i)
{
    return BYTE(i * 7 + 3);
}

const char* const END = ":00000001FF\n";
const char* const LINEAR_1 = ":020000040001F9\n";  // base 0x10000

class MemoryFiles : public DataFileTest
{
};

TEST_F(MemoryFiles, HexDataCoversTheAddressRangeWithZeroedGaps)
{
    DWORD size = 1, base = 0;
    // This block fills 0x100 to 0x1FF and the next one 0x300 to 0x30F. The result runs from 0x100
    // up to 0x310, that is 0x210 bytes: the gap lies at indexes 0x100 to 0x1FF and the second
    // block starts at index 0x200.
    const std::string low = data_records(0x100, 0x100, low_byte);
    const std::string high = data_records(0x300, 0x10, low_byte);
    // The blocks in the file's order or not: the gap between them reads zero.
    for (const std::string& text : {low + high + END, high + low + END})
    {
        BYTES data = take(PGM_COMMON::read_hex_data(write("gap.hex", text), size, base), size);
        EXPECT_EQ(base, 0x100u);
        ASSERT_EQ(size, 0x210u);
        for (DWORD i = 0; i < 0x210; ++i)
            ASSERT_EQ(data[i], i < 0x100 ? low_byte(i) : i < 0x200 ? 0 : low_byte(i - 0x200)) << i;
    }

    // The extended address record adds 0x10000 to the 0x20 of the data record. The base is the
    // lowest address used, so the four bytes are returned without any filling in front.
    const std::string above = write("above.hex", std::string(LINEAR_1) + data_records(0x20, 4, low_byte) + END);
    BYTES data = take(PGM_COMMON::read_hex_data(above, size, base), size);
    EXPECT_EQ(base, 0x10020u);
    EXPECT_EQ(data, (BYTES{3, 10, 17, 24}));
}

TEST_F(MemoryFiles, ContinuousHexDataMustRunFromZeroWithoutGaps)
{
    DWORD size = 1;
    // The first window is full to its last byte, 0xFFFF, and the second goes on at 0x10000, so the
    // data has no gap: 0x10000 + 0x100 bytes.
    const std::string two_windows = write("two.hex", data_records(0, 0x10000, low_byte) + LINEAR_1 +
                                                          data_records(0, 0x100, low_byte) + END);
    BYTES data = take(PGM_COMMON::read_continuous_hex_data(two_windows, size), size);
    ASSERT_EQ(size, 0x10100u);
    EXPECT_EQ(data[0xFFFF], low_byte(0xFFFF));
    EXPECT_EQ(data[0x10000], low_byte(0));

    // In the second case the data stops at 0xFF and goes on at 0x10000; in the third, 0x10 to 0x1F
    // are absent. Such files are well-formed, so the reader posts no message and the caller sees
    // just the null result and a size of 0.
    const struct
    {
        const char* name;
        std::string text;
    } refused[] = {
        {"starts at 0x10", data_records(0x10, 0x10000 - 0x10, low_byte) + LINEAR_1 + data_records(0, 0x100, low_byte) + END},
        {"gap between windows", data_records(0, 0x100, low_byte) + LINEAR_1 + data_records(0, 0x100, low_byte) + END},
        {"gap inside a window", data_records(0, 0x10, low_byte) + data_records(0x20, 0x10, low_byte) + END},
    };
    for (const auto& c : refused)
    {
        MSG_CAPTURE capture;
        // Set to something other than 0, so that the 0 checked below must come from the reader.
        size = 1;
        EXPECT_EQ(PGM_COMMON::read_continuous_hex_data(write("refused.hex", c.text), size), nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_TRUE(capture.messages().empty()) << c.name;
    }
}

TEST_F(MemoryFiles, HexReadersGiveNothingForMissingOrRefusedFiles)
{
    DWORD size = 1, base = 0;
    MSG_CAPTURE capture;
    EXPECT_EQ(PGM_COMMON::read_hex_data(path("none.hex"), size, base), nullptr);
    EXPECT_EQ(size, 0u);
    // With no data there is no lowest address, and base is left at the highest 32-bit value.
    EXPECT_EQ(base, 0xFFFFFFFFu);
    EXPECT_EQ(PGM_COMMON::read_continuous_hex_data(path("none.hex"), size), nullptr);
    EXPECT_TRUE(capture.messages().empty());

    // The record sums to 0x12 and would need the checksum EE, so EF makes both readers refuse the
    // file. Each posts one output message, which gives the two counted below; a file that does not
    // exist posts none.
    const std::string bad = write("bad.hex", ":0100000011EF\n" + std::string(END));
    EXPECT_EQ(PGM_COMMON::read_hex_data(bad, size, base), nullptr);
    EXPECT_EQ(PGM_COMMON::read_continuous_hex_data(bad, size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_OUTPUT).size(), 2u);
}

// Three records whose extended linear address lies near 4 GiB: the span
// from address 0 would take gigabytes, so the read stops with a message
// before it allocates.
TEST_F(MemoryFiles, HexDataSpanningGigabytesIsTooLarge)
{
    // The second record sets the upper address half to 0xFFFF, so the third record's byte lies at
    // 0xFFFF0000. Together with the byte at address 0 the span would be 0xFFFF0001 bytes for two
    // bytes of data.
    const std::string file = write("far.hex", ":0100000011EE\n:02000004FFFFFC\n:0100000022DD\n" + std::string(END));
    DWORD size = 1, base = 0;
    MSG_CAPTURE capture;
    // A true result means that the call came back normally: the size limit is an ordinary error
    // with a null result, not an internal error that unwinds.
    EXPECT_TRUE(msg_run_guarded([&] { EXPECT_EQ(PGM_COMMON::read_hex_data(file, size, base), nullptr); }));
    EXPECT_EQ(size, 0u);
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("File " + file + " is too large"), std::string::npos) << errors[0];
}

TEST_F(MemoryFiles, MemoryFileWords)
{
    struct CASE
    {
        const char* name;
        const char* text;
        // Both are read and written by the call. A 0 asks for the value to be taken from the file,
        // and another value is a demand on it.
        DWORD width, depth;  // on entry
        DWORD out_width, out_depth;
        BYTES data;
    };
    // Words are stored lowest byte first, each in whole bytes: three hexadecimal digits make 12
    // bits, and 0xABC becomes BC 0A. The decimal 300 is 0x12C and keeps 0x2C at 8 bits. A depth
    // above the word count adds zero words; a smaller one ends the reading early, so the line "not
    // read" does no harm.
    const CASE cases[] = {
        {"width and depth from the file", "b1010\n0x5\n", 0, 0, 4, 2, {0x0A, 0x05}},
        {"hexadecimal first word sets 12 bits", "0xABC\n0x123\n", 0, 0, 12, 2, {0xBC, 0x0A, 0x23, 0x01}},
        {"decimal word cut to the width", "300\n", 8, 0, 8, 1, {0x2C}},
        {"decimal first word sets 64 bits", "-2\n", 0, 0, 64, 1, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"comments and blanks", "# header\n  b 1 1 // three\n\n0x1 # one\r\n", 2, 0, 2, 2, {0x03, 0x01}},
        {"depth above the words", "0x12\n0x34\n", 0, 4, 8, 4, {0x12, 0x34, 0, 0}},
        {"depth below the words", "0x12\n0x34\nnot read\n", 0, 1, 8, 1, {0x12}},
    };
    for (const CASE& c : cases)
    {
        DWORD width = c.width, depth = c.depth, size = 99;
        BYTES data = take(PGM_COMMON::read_memory_file(write("m.txt", c.text), width, depth, size), size);
        EXPECT_EQ(width, c.out_width) << c.name;
        EXPECT_EQ(depth, c.out_depth) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    // Binary words have no upper limit on their width.
    DWORD width = 0, depth = 0, size = 0;
    // One digit, 71 zeros and one digit make 73 bits, which need 10 bytes. The last digit is bit 0
    // of the first byte and the first digit is bit 72, the lowest bit of the tenth byte.
    BYTES wide = take(PGM_COMMON::read_memory_file(write("m.txt", "b1" + std::string(71, '0') + "1\n"), width, depth, size),
                      size);
    BYTES expected(10, 0);
    expected[0] = expected[9] = 0x01;
    EXPECT_EQ(width, 73u);
    EXPECT_EQ(wide, expected);
}

TEST_F(MemoryFiles, MemoryFileFaultsAreInternalErrors)
{
    struct CASE
    {
        const char* name;
        const char* text;
        DWORD width;
        std::string error;
    };
    // The expected texts are the failed conditions themselves, so rewording a condition in the
    // reader breaks this table. In the second case the width is 12 after 0xABC, which asks for (12
    // + 3) / 4 = 3 digits where 0x12 has two. An empty text accepts whatever error is reported.
    const CASE cases[] = {
        {"only comments", "# a\n// b\n\n", 0, "line_count"},
        {"later word of other width", "0xABC\n0x12\n", 0, "((width + 3)/4) == (line.size() - 2)"},
        {"binary word of other width", "b101\n", 4, "width == binary_size"},
        {"decimal word above 64 bits", "5\n", 65, "width <= 64"},
        {"hexadecimal prefix alone", "0x\n", 0, "width > 0"},
        {"not a hexadecimal digit", "0x1G\n", 0, "Invalid hex string to BYTE array conversion: 1G"},
        {"upper-case prefix is no prefix: a decimal word that does not read", "0XAB\n", 0, ""},
        {"binary prefix alone", "b\n", 0, "bit_size"},
    };
    for (const CASE& c : cases)
    {
        const std::string file = write("m.txt", c.text);
        DWORD width = c.width, depth = 0, size = 0;
        // Should the read succeed against expectation, delete[] frees its buffer; the check then
        // fails on the marker text instead of leaking.
        std::string error = internal_error_of([&] { delete[] PGM_COMMON::read_memory_file(file, width, depth, size); });
        if (c.error.empty())
        {
            EXPECT_NE(error, NO_INTERNAL_ERROR) << c.name;
        }
        else
            EXPECT_EQ(error, c.error) << c.name;
    }
    DWORD width = 0, depth = 0, size = 0;
    EXPECT_EQ(internal_error_of([&] { delete[] PGM_COMMON::read_memory_file(path("none.txt"), width, depth, size); }),
              "Fail to read memory file " + path("none.txt"));
}

TEST_F(MemoryFiles, IcdBitsInEveryOrder)
{
    struct CASE
    {
        const char* name;
        const char* text;
        bool binary, line_order, bit_order, allow_z;
        DWORD bit_count;
        BYTES data;
    };
    // Bits fill each byte from bit 0 upwards in the order read. "10" and "01" give 1, 0, 0, 1,
    // which is 0x09; starting with the last line, or reading each line from its end, gives 0, 1,
    // 1, 0, which is 0x06. The digit a is 1010: taken from its top bit it sets bits 0 and 2, so
    // 0x05, and the other way round 0x0A.
    const CASE cases[] = {
        {"binary, both orders set", "10\n01\n", true, true, true, false, 4, {0x09}},
        {"binary, last line first", "10\n01\n", true, false, true, false, 4, {0x06}},
        {"binary, each line from its end", "10\n01\n", true, true, false, false, 4, {0x06}},
        {"hexadecimal digit, most significant bit first", "a\n", false, true, true, false, 4, {0x05}},
        {"hexadecimal, bit order clear", "a\n", false, true, false, false, 4, {0x0A}},
        {"Z reads as 0", "1Z1\nz11 # note\n", true, true, true, true, 6, {0x35}},
        {"lines across bytes", "11110000\n1\n", true, true, true, false, 9, {0x0F, 0x01}},
    };
    for (const CASE& c : cases)
    {
        DWORD bits = 99;
        // The call stands apart from take because the byte count is computed from bits. Inside one
        // argument list (bits + 7) / 8 might be evaluated before the call has set bits.
        BYTE* packed =
            PGM_COMMON::parse_icd_file(write("i.txt", c.text), bits, c.binary, c.line_order, c.bit_order, c.allow_z);
        BYTES data = take(packed, (bits + 7) / 8);
        EXPECT_EQ(bits, c.bit_count) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    // A Z is refused unless allow_z is set, and the flag admits no other character. Input with
    // nothing but comments and blank lines is an error, not an empty result.
    const struct
    {
        const char* text;
        bool allow_z;
        const char* error;
    } faults[] = {
        {"1Z\n", false, "Invalid char: Z"},
        {"102\n", true, "Invalid char: 2"},
        {"# nothing\n\n", false, "Invalid ICD input file"},
    };
    for (const auto& f : faults)
    {
        const std::string file = write("i.txt", f.text);
        DWORD bits = 0;
        EXPECT_EQ(internal_error_of([&] { delete[] PGM_COMMON::parse_icd_file(file, bits, true, true, true, f.allow_z); }),
                  f.error)
            << f.text;
    }
    DWORD bits = 0;
    EXPECT_EQ(internal_error_of([&] { delete[] PGM_COMMON::parse_icd_file(path("none"), bits, true, true, true, false); }),
              "pgm_open_input_file(filepath.c_str(), input, 0, false)");
}

TEST_F(MemoryFiles, DatRowsReadBackWhatTheDatWriterWrote)
{
    struct CASE
    {
        const char* name;
        const char* text;
        BYTES data;
    };
    // The bytes within a row are reversed while the rows keep their order: 0A0B is stored as 0B
    // 0A. An odd number of digits is read as if a 0 stood in front, so ABC is 0x0ABC.
    const CASE cases[] = {
        {"two rows", "0A0B\n0C0D\n", {0x0B, 0x0A, 0x0D, 0x0C}},
        {"odd digit count", "ABC\n", {0xBC, 0x0A}},
        {"comment behind the first row", "0102\t// image\n0304\n", {0x02, 0x01, 0x04, 0x03}},
    };
    for (const CASE& c : cases)
    {
        DWORD size = 0;
        EXPECT_EQ(take(PGM_COMMON::convert_dat_to_rbf(write("d.dat", c.text), size), size), c.data) << c.name;
    }
    // As 37 is odd, the 64 bytes all differ, and a swapped row or byte shows in the comparison.
    BYTES image(64);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = BYTE(i * 37 + 1);
    // The 64 bytes make four full rows of 16. The reader undoes the writer's byte order within
    // each row, so the image must come back unchanged.
    PGM_COMMON::print_dat_file(path("written.dat"), image.data(), DWORD(image.size()), 16, "round trip", true);
    DWORD size = 0;
    EXPECT_EQ(take(PGM_COMMON::convert_dat_to_rbf(path("written.dat"), size), size), image);

    // The first row fixes the byte count for all the others, so a two-byte row followed by a
    // one-byte row is refused. Rows are bare hexadecimal digits, and the x of a 0x prefix does not
    // read.
    const struct
    {
        const char* text;
        const char* error;
    } faults[] = {
        {"# only\n", "Empty DAT file"},
        {"0A0B\n0C\n", "current_byte_size == file_byte_size || file_byte_size == 0"},
        {"0x0A\n", "status && current_byte_size > 0"},
    };
    for (const auto& f : faults)
    {
        const std::string file = write("d.dat", f.text);
        EXPECT_EQ(internal_error_of([&] { delete[] PGM_COMMON::convert_dat_to_rbf(file, size); }), f.error) << f.text;
    }
    // An image whose size is not a multiple of the row length does not make the round trip: 20
    // bytes give a row of 16 and one of 4, which the writer puts out and the reader refuses.
    PGM_COMMON::print_dat_file(path("short.dat"), image.data(), 20, 16, "", true);
    EXPECT_EQ(internal_error_of([&] { delete[] PGM_COMMON::convert_dat_to_rbf(path("short.dat"), size); }),
              "current_byte_size == file_byte_size || file_byte_size == 0");
}

}  // namespace
