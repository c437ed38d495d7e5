// ZCPG_UPDATE_FILE: the memory-content updater of zentrel_cpf (option
// --update_emb). From four file words - a memory initialisation file (MIF),
// an AMIF file that maps every bit of every memory word to a configuration
// bit address, an input SRAM object file and the output's name - it writes a
// copy of the input whose configuration-data packets carry the MIF's bits at
// the mapped addresses, whose text packet names the two files used, and
// whose closing CRC-16/X-25 is new.
//
// The SRAM object file as read here (little-endian): "SOF" and a zero byte,
// a header word, a 32-bit packet count, then packets of a 16-bit tag, a
// 32-bit length and the data, back to back to the end of the file. Tag 1 is
// the text packet (a text ended by a zero byte), tag 8 the CRC packet (two
// bytes, last), tag 2 the device name (a text ended by a zero byte; it
// must name the AMIF file's device), tags 17 and 41 configuration data, whose bit address a is
// bit a mod 8 of data byte 12 + a / 8. A compressed input (the template
// library's container) gives a compressed output.
//
// AMIF statements (keywords and hexadecimal digits in either case; "--"
// lines are comments): "DEVICE = name;", "DEPTH = n;", "WIDTH = n;",
// "LOCATION = text;", "SADDRESS_RADIX = text;", "DATA_INVERSION = ON;",
// "CONTENT", "BEGIN", data lines "word: addr | addr | ..." (most significant
// bit first) and "END;". A file that ends before END, an address past 32
// bits and a memory the file is too short to map are refused. Lines end at
// LF, CR LF or a lone CR.
//
// Every failure posts one message and gives false; none ends the program
// and no buffer is read or written outside its bounds. The output is
// written beside its final name and renamed into place at the end, so a
// failed run leaves the input and any older output untouched.
#pragma once

#include "filepaths.h"

#include <cstdint>
#include <string>
#include <vector>

// One statement of the AMIF file: its keyword, the pattern its line is read
// by, and whether it needs a ';'.
struct ZCPG_AMIF_TOKEN
{
    const char* name;
    const char* pattern;
    bool needs_semicolon;
};

// The AMIF statements in order; a row with a null name ends the table.
extern const ZCPG_AMIF_TOKEN amif_tokens[];

// One packet of the input: its tag, its data length and where its data
// starts in the input buffer.
struct ZCPG_POF_TAG
{
    uint16_t tag = 0;
    uint32_t length = 0;
    size_t offset = 0;
};

class ZCPG_UPDATE_FILE
{
public:
    ZCPG_UPDATE_FILE();

    bool add_file(const char* file);
    bool check_arguments();
    bool read_mif_file();
    bool read_amif_file();
    bool read_sof_file();
    bool update_file();

    FIO_PATH m_mif_path;
    FIO_PATH m_amif_path;
    FIO_PATH m_input_path;
    FIO_PATH m_output_path;

    uint32_t m_mif_word_size = 0;
    uint32_t m_mif_n_words = 0;
    uint32_t m_mif_start_address = 0;
    uint32_t m_mif_end_address = 0;
    int m_mif_memory_radix = 5;
    int m_mif_address_radix = 5;
    std::vector<std::string> m_mif_word_texts;
    // Word w holds (m_mif_word_size + 7) / 8 bytes from w times that size:
    // bit i of the word is bit i mod 8 of its byte i / 8.
    std::vector<uint8_t> m_mif_data_words;

    std::string m_amif_device;
    std::string m_amif_location;
    uint32_t m_amif_width = 0;
    uint32_t m_amif_depth = 0;
    bool m_amif_data_inversion = false;
    // Entry w * m_amif_width + i: the configuration bit address of bit i of
    // word w. Empty until BEGIN.
    std::vector<uint32_t> m_amif_mapping;
    uint32_t m_amif_highest_address = 0;
    uint32_t m_amif_lowest_address = 0xFFFFFFFF;

    uint32_t m_input_file_size = 0;
    std::vector<uint8_t> m_input_file_data;
    uint32_t m_pof_tag_count = 0;
    std::vector<ZCPG_POF_TAG> m_pof_tags;
    int m_data_tag = 0;
    bool m_input_compressed = false;
    bool m_input_stream_flag = false;

    // Bytes of one word buffer of m_mif_data_words.
    size_t word_bytes() const { return (size_t(m_mif_word_size) + 7) / 8; }

private:
    bool input_is_for_amif_device() const;
    bool mif_word_to_bits(const std::string& text, uint8_t* word, std::string& problem) const;
    void write_text_packet(std::string& out, const ZCPG_POF_TAG& packet) const;
    bool update_data_packet(const ZCPG_POF_TAG& packet, uint32_t& bad_address);
    bool write_output(const std::string& temporary);
};
