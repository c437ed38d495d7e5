// Memory-initialisation-file reader of the suite: reads a Memory
// Initialization File (MIF) into one text of digits per memory word.
//
// The format:
//   -- a comment to the end of the line; % a comment up to the next % %
//   DEPTH = 256;            number of words (required)
//   WIDTH = 8;              bits per word (required)
//   ADDRESS_RADIX = HEX;    BIN, OCT, DEC, UNS or HEX (default HEX)
//   DATA_RADIX = HEX;       the same set (default HEX)
//   CONTENT BEGIN
//     0        : FF;        one word at an address
//     1        : 01 02 03;  several words from an address on
//     [4..7]   : 00;        a range filled with one word...
//     [8..F]   : 1 2;       ...or with a repeating list of words
//   END;
// Keywords are read without regard to case. Addresses must lie below DEPTH
// and a range must not run backwards. Words are kept as they are written
// (the caller converts them from the data radix), so a word holding a digit
// that its radix lacks reaches the caller, which tells the user which file
// is wrong.
//
// Radix codes: 0 binary, 1 signed decimal (DEC), 2 unsigned decimal (UNS),
// 3 hexadecimal, 4 octal.
//
// Words the file does not give are padded: pad type 0 (the default) makes
// them 0; pad type 1 fills every bit of the word with the pad character
// ('0' or '1'), written in the data radix.
#pragma once

#include <string>
#include <vector>

class MIO_FILE
{
public:
    enum { FILE_TYPE_MIF = 1 };
    enum { RADIX_BIN = 0, RADIX_DEC = 1, RADIX_UNS = 2, RADIX_HEX = 3, RADIX_OCT = 4 };
    enum { PAD_ZERO = 0, PAD_WITH_CHARACTER = 1 };

    // read_only: the file is only read (the suite's writer mode is not
    // offered here).
    explicit MIO_FILE(bool read_only = true);

    void set_file_type(int file_type);
    void set_file_name(const std::string& path);
    void set_pad_type_and_char(int pad_type, const std::string& pad_character);

    // True when the file type is MIF and the file exists and can be opened.
    bool can_proceed_with_read();
    // Reads and checks the whole file (start 0 and count 0: every word; a
    // count above 0 keeps only that many words from the start address).
    // False with get_error_text() when the file cannot be read or is not a
    // well-formed MIF.
    bool read_file(unsigned start_address, unsigned word_count);

    const std::string& get_error_text() const { return m_error_text; }
    unsigned get_word_size() const { return m_width; }
    unsigned get_number_of_words() const { return static_cast<unsigned>(m_words.size()); }
    unsigned get_lowest_address() const { return m_start_address; }
    // One past the last word read: equals get_number_of_words() for a whole
    // read.
    unsigned get_highest_address() const { return m_start_address + get_number_of_words(); }
    int get_memory_radix() const { return m_data_radix; }
    int get_address_radix() const { return m_address_radix; }
    // The words in address order, digits in the data radix, most
    // significant first. False before a successful read.
    bool get_data_words(std::vector<std::string>& words) const;

private:
    bool fail(unsigned line, const std::string& text);
    std::string pad_word() const;

    // Kept as the caller opened the file; no call writes back yet.
    [[maybe_unused]] bool m_read_only;
    int m_file_type;
    std::string m_path;
    int m_pad_type;
    char m_pad_character;
    bool m_read_ok;
    std::string m_error_text;
    unsigned m_width;
    int m_address_radix;
    int m_data_radix;
    unsigned m_start_address;
    std::vector<std::string> m_words;
};
