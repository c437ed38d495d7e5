/*
 * Drives the MIF reader with real files: a fixture writes each text to a temporary path and points
 * one MIO_FILE at it, then the tests read it and compare words, radix and address bounds, or the
 * error text. Type, name and padding are set before read_file; words are fetched after it.
 */
#include "meminitfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class MioFile : public ::testing::Test
{
protected:
    void TearDown() override { std::remove(m_path.c_str()); }

    // Each call overwrites the same file and returns the same m_file, so looped cases also need a
    // new read to replace the last one's results.
    MIO_FILE& load(const std::string& text, int pad_type = 0, const std::string& pad = "0")
    {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the reader opens the path.
        std::ofstream(m_path) << text;
        m_file.set_file_type(MIO_FILE::FILE_TYPE_MIF);
        m_file.set_file_name(m_path);
        m_file.set_pad_type_and_char(pad_type, pad);
        return m_file;
    }

    // Uses EXPECT because gtest's ASSERT macros work only in functions that return void.
    std::vector<std::string> words()
    {
        std::vector<std::string> list;
        EXPECT_TRUE(m_file.get_data_words(list));
        return list;
    }

    // The process id keeps test programs running side by side from sharing a file.
    std::string m_path = "/tmp/mio_file_test_" + std::to_string(getpid()) + ".mif";
    MIO_FILE m_file{true};
};

TEST_F(MioFile, ReadsEveryAddressFormAndRadix)
{
    struct CASE
    {
        const char* name;
        const char* text;
        int data_radix;
        std::vector<std::string> words;
    };
    // Words come back as written, so 0a stays lower case, and addresses without an entry read as
    // the pad 0. The run 1 : 1 10 11 100 sets addresses 1 to 4; the range [0..4] : 1 2 repeats its
    // list to 1 2 1 2 1. Binary address 10 is 2, which puts -5 third. The last case names no radix
    // and expects hexadecimal.
    const CASE cases[] = {
        {"hex single addresses, comments", "-- header\nDEPTH = 4; WIDTH = 8;\nADDRESS_RADIX = HEX; DATA_RADIX = HEX;\n"
                                           "CONTENT BEGIN\n 0 : FF; % a\n multi-line comment %\n 3 : 0a;\nEND;\n",
         MIO_FILE::RADIX_HEX, {"FF", "0", "0", "0a"}},
        {"run of words from an address", "DEPTH=5;WIDTH=4;ADDRESS_RADIX=DEC;DATA_RADIX=BIN;CONTENT BEGIN 1 : 1 10 11 100; END;",
         MIO_FILE::RADIX_BIN, {"0", "1", "10", "11", "100"}},
        {"range with one word", "depth = 6; width = 3; address_radix = oct; data_radix = oct;\ncontent begin\n[1..4] : 7;\nend",
         MIO_FILE::RADIX_OCT, {"0", "7", "7", "7", "7", "0"}},
        {"range with a repeating list", "DEPTH=5;WIDTH=8;ADDRESS_RADIX=UNS;DATA_RADIX=UNS;CONTENT BEGIN [0..4] : 1 2; END;",
         MIO_FILE::RADIX_UNS, {"1", "2", "1", "2", "1"}},
        {"signed decimal words, binary addresses", "DEPTH=3;WIDTH=8;ADDRESS_RADIX=BIN;DATA_RADIX=DEC;CONTENT BEGIN 10 : -5; 0 : 12; END;",
         MIO_FILE::RADIX_DEC, {"12", "0", "-5"}},
        {"later entries win", "DEPTH=2;WIDTH=8;CONTENT BEGIN [0..1] : AA; 1 : BB; END;", MIO_FILE::RADIX_HEX, {"AA", "BB"}},
    };
    for (const CASE& c : cases)
    {
        MIO_FILE& file = load(c.text);
        ASSERT_TRUE(file.can_proceed_with_read()) << c.name;
        ASSERT_TRUE(file.read_file(0, 0)) << c.name << ": " << file.get_error_text();
        EXPECT_EQ(file.get_memory_radix(), c.data_radix) << c.name;
        EXPECT_EQ(file.get_number_of_words(), c.words.size()) << c.name;
        // The highest address is one past the last word, so it equals the count only when reading
        // starts at 0.
        EXPECT_EQ(file.get_highest_address(), file.get_number_of_words()) << c.name;
        EXPECT_EQ(words(), c.words) << c.name;
    }
}

TEST_F(MioFile, PadsMissingWordsWithAllOnesInTheDataRadix)
{
    struct CASE { const char* radix; unsigned width; const char* pad; };
    // All ones at the given width: 10 bits make 1023, or 3FF; 7 bits make 127, or octal 177. Width
    // 70 needs 2^70 - 1, which no 64-bit integer holds, and signed decimal writes all ones as -1.
    for (const CASE& c : std::initializer_list<CASE>{
             {"HEX", 10, "3FF"}, {"OCT", 7, "177"}, {"BIN", 3, "111"}, {"UNS", 70, "1180591620717411303423"},
             {"DEC", 8, "-1"}})
    {
        std::string text = std::string("DEPTH=2;WIDTH=") + std::to_string(c.width) + ";DATA_RADIX=" + c.radix +
                           ";CONTENT BEGIN 0 : 1; END;";
        MIO_FILE& file = load(text, MIO_FILE::PAD_WITH_CHARACTER, "1");
        ASSERT_TRUE(file.read_file(0, 0)) << file.get_error_text();
        EXPECT_EQ(words(), (std::vector<std::string>{"1", c.pad})) << c.radix;
    }
}

TEST_F(MioFile, KeepsAWindowOfWords)
{
    MIO_FILE& file = load("DEPTH=8;WIDTH=8;CONTENT BEGIN [0..7] : 0 1 2 3 4 5 6 7; END;");
    // The arguments are first address and word count: 2 and 3 keep addresses 2 to 4. A count of 0
    // reads to the end.
    ASSERT_TRUE(file.read_file(2, 3));
    EXPECT_EQ(words(), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(file.get_lowest_address(), 2u);
    EXPECT_EQ(file.get_highest_address(), 5u);
    // Depth 8 ends at address 7, so starting at 8 fails.
    EXPECT_FALSE(file.read_file(8, 0));
}

TEST_F(MioFile, RefusesMalformedFilesNamingTheLine)
{
    struct CASE { const char* name; const char* text; const char* error; };
    // Each error is a fragment searched for in the full text. In the run case, two words from
    // address 1 need address 2, but DEPTH=2 ends at 1.
    const CASE cases[] = {
        {"no depth", "WIDTH=8;CONTENT BEGIN END;", "DEPTH is not given"},
        {"no width", "DEPTH=8;CONTENT BEGIN END;", "WIDTH is not given"},
        {"zero depth", "DEPTH=0;WIDTH=8;CONTENT BEGIN END;", "DEPTH must be"},
        {"huge depth", "DEPTH=99999999999;WIDTH=8;CONTENT BEGIN END;", "DEPTH must be"},
        {"unknown radix", "DEPTH=2;WIDTH=8;\nDATA_RADIX=TEN;CONTENT BEGIN END;", "line 2: unknown radix"},
        {"unknown setting", "DEPTH=2;WIDTH=8;COLOUR=RED;CONTENT BEGIN END;", "unknown setting \"COLOUR\""},
        {"address past depth", "DEPTH=2;WIDTH=8;CONTENT BEGIN\n\n2 : 1;\nEND;", "line 3: address \"2\" lies past DEPTH"},
        {"run past depth", "DEPTH=2;WIDTH=8;CONTENT BEGIN 1 : 1 2; END;", "run past DEPTH"},
        {"bad address digit", "DEPTH=2;WIDTH=8;ADDRESS_RADIX=BIN;CONTENT BEGIN 2 : 1; END;", "not an address"},
        {"backward range", "DEPTH=9;WIDTH=8;CONTENT BEGIN [5..1] : 1; END;", "runs backwards"},
        {"missing semicolon", "DEPTH=2;WIDTH=8;CONTENT BEGIN 0 : 1 END;", "expected \";\""},
        {"no end", "DEPTH=2;WIDTH=8;CONTENT BEGIN 0 : 1;", "has no END"},
        {"no content", "DEPTH=2;WIDTH=8;", "no CONTENT section"},
        {"unclosed comment", "DEPTH=2;WIDTH=8;\n% never closed", "line 2: an unclosed % comment"},
        {"entry without words", "DEPTH=2;WIDTH=8;CONTENT BEGIN 0 : ; END;", "has no data word"},
    };
    for (const CASE& c : cases)
    {
        MIO_FILE& file = load(c.text);
        EXPECT_FALSE(file.read_file(0, 0)) << c.name;
        EXPECT_NE(file.get_error_text().find(c.error), std::string::npos) << c.name << ": " << file.get_error_text();
        // After a failed read there must be no words to fetch.
        std::vector<std::string> none;
        EXPECT_FALSE(file.get_data_words(none)) << c.name;
    }
}

// The digit 2 is not binary, yet the read succeeds and hands over 12 unchanged, so checking digits
// against the radix falls to the caller.
TEST_F(MioFile, WordsWithForeignDigitsReachTheCaller)
{
    MIO_FILE& file = load("DEPTH=1;WIDTH=8;DATA_RADIX=BIN;CONTENT BEGIN 0 : 12; END;");
    ASSERT_TRUE(file.read_file(0, 0));
    EXPECT_EQ(words(), (std::vector<std::string>{"12"}));
}

TEST_F(MioFile, OnlyReadableMifFilesProceed)
{
    MIO_FILE missing(true);
    missing.set_file_type(MIO_FILE::FILE_TYPE_MIF);
    missing.set_file_name("/no/such/file.mif");
    EXPECT_FALSE(missing.can_proceed_with_read());
    EXPECT_FALSE(missing.read_file(0, 0));

    // A FIFO is refused by its kind, never opened (which would wait for a writer).
    const std::string fifo = m_path + ".fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    MIO_FILE pipe(true);
    pipe.set_file_type(MIO_FILE::FILE_TYPE_MIF);
    pipe.set_file_name(fifo);
    EXPECT_FALSE(pipe.can_proceed_with_read());
    EXPECT_FALSE(pipe.read_file(0, 0));
    EXPECT_EQ(pipe.get_error_text(), fifo + ": it is a FIFO, not a regular file");
    // TearDown removes only m_path, so the FIFO is removed here.
    std::remove(fifo.c_str());

    MIO_FILE& other_type = load("DEPTH=1;WIDTH=1;CONTENT BEGIN END;");
    // Must follow load, which sets the MIF type; the file exists, so the type alone causes the
    // refusal.
    other_type.set_file_type(2);
    EXPECT_FALSE(other_type.can_proceed_with_read());
}

}  // namespace
