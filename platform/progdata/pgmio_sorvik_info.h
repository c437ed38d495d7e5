// The programming information of a Sorvik CPLD (families 39 and 42, device
// numbers 404 and 415 to 420) in the socket: its device record (parameter
// table, silicon-id descriptors, stride and expected ids, ignore-data
// regions) and its data record (columns, security columns, silicon-id
// records).
//
// Layout shared by every Sorvik device here (our own; the model in
// sim/devices/sorvik holds the same array): 160 columns, column c on row c
// at word address c * 80; columns 0 to 3 hold 80 words, the others 16;
// columns 152 to 155 carry no data. Every word counts 16 bits (verify and
// blank masks 0xFFFF). Two security columns on rows 200 and 201 (word 0 bit
// 0 and bit 1). The silicon id is ten bytes on row 250, laid out through
// the stride (8); the expected ids are "ABCDEFGH" (device 404; the others
// "ABCDEF" and the last two digits of their number) with a ninth byte 0x0B
// or 0x0A and a tenth whose top three bits count. One ignore-data region: word
// 2 of column 10, bit 0x8000.
//
// The .pof data is the columns' masked bits in column and word order, each
// word's bits from the lowest; what the file does not reach stays erased.
//
// Parameter table (16-bit words, mV): 0/1 flag word (0x80 erases to ones,
// 0x10000 last silicon-id byte a wildcard when word 110 is 1), 2 nominal
// Vcc, 5 to 8 the programming supply set (DAC 3, 2, 0, 1), 14/15 verify
// margins, 19 single-operation margin, 24/25 blank-check margins, 110 the
// erased state (1: ones).
#pragma once

#include "pgm_device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PGMIO_BITFIELD;

struct PGMIO_COLUMN
{
    uint32_t row_address = 0;
    uint32_t word_count = 0;
    uint32_t security_word_count = 0;
    bool has_data = true;  // false: no programming data, every operation skips it
    std::vector<uint32_t> data;
    std::vector<uint32_t> read_back;
    std::vector<uint32_t> verify_mask;
    std::vector<uint32_t> blank_mask;
};

struct PGMIO_SORVIK_SIID_DESCRIPTOR
{
    uint16_t kind = 0;  // bit 4: a silicon-id region
    uint16_t column_count = 0;
    uint16_t word_count = 0;
};

struct PGMIO_SORVIK_SIID_RECORD
{
    uint32_t row = 0;
    uint32_t first_byte = 0;
    uint32_t byte_count = 0;
    std::vector<uint32_t> masks;
    std::vector<uint32_t> output;
};

struct PGMIO_SORVIK_REGION
{
    uint16_t first_column = 0;
    uint16_t first_address = 0;
    uint16_t column_count = 0;
    uint16_t word_count = 0;
    uint32_t bit_mask = 0;
    uint16_t kind = 0;
};
constexpr uint16_t PGMIO_SORVIK_IGNORE_DATA = 0x400;

struct PGMIO_SORVIK_DEVICE_RECORD
{
    std::vector<uint16_t> parameter_table;
    uint32_t siid_stride = 8;
    std::vector<PGMIO_SORVIK_SIID_DESCRIPTOR> siid_descriptors;
    uint16_t n_expected = 0;
    std::vector<uint16_t> expected_siid;  // n_expected blocks of the silicon-id bytes
    std::vector<PGMIO_SORVIK_REGION> regions;
};

struct PGMIO_SORVIK_DATA_RECORD
{
    std::vector<PGMIO_COLUMN> columns;
    std::vector<PGMIO_COLUMN> security_columns;
    std::vector<PGMIO_SORVIK_SIID_RECORD> siid_records;
};

class PGMIO_SORVIK_INFO
{
public:
    static constexpr unsigned PARAMETER_WORDS = 118;

    static bool is_sorvik(const PGM_DEVICE& device);
    // Null for a device of another family.
    static std::unique_ptr<PGMIO_SORVIK_INFO> create(const PGM_DEVICE& device, const PGMIO_BITFIELD* data);
    // The bits of the device's .pof data; 0 for another family.
    static uint64_t image_bits(const PGM_DEVICE& device);
    // The .pof data of the columns' programming data as it stands (bits of
    // ignore-data regions and SBI cells erased, as the assembler leaves them).
    std::vector<uint8_t> image_data() const;
    // Sets the erased value into the bits that a read of the device does
    // not give back (ignore-data regions, the device's SBI cell).
    void erase_unreadable_bits();
    // The longest program pulse and bulk erase, in microseconds, that the
    // device's expected silicon ids ask for (a file written without
    // reading the device waits long enough for any of them).
    uint64_t longest_program_us() const;
    uint64_t longest_erase_us() const;
    // The alternative of the expected silicon ids that the bytes read (one
    // a byte of the silicon-id records, in their order) match under the
    // records' masks; -1 for none. The last byte matches anything where
    // the flag word asks for it on a device that erases to ones.
    int matching_silicon_id(const std::vector<uint32_t>& bytes) const;
    // An expected silicon id as the programmer shows it: its text, then
    // its ninth byte in hex ("ABCDEFGH (B)").
    std::string silicon_id_text(unsigned alternative) const;

    PGMIO_SORVIK_DEVICE_RECORD device;
    PGMIO_SORVIK_DATA_RECORD data;
    DEV_DEVICE_ENUM number = DEV_DEVICE_ENUM(0);

private:
    void fill(const uint8_t* bytes, uint64_t bits);
    unsigned silicon_id_bytes() const;
};

// The times a silicon id's timing byte (byte 8) indexes: the program pulse
// in tenths of a millisecond (the byte AND 0x1F) and the erase time in
// milliseconds (the byte >> 5; a bulk erase lasts 100 of them).
uint32_t pgmio_sorvik_program_tenths(uint32_t timing_byte);
uint32_t pgmio_sorvik_erase_ms(uint32_t timing_byte);

// The SBI cell of a device number: column, word, bit; false for a device
// without one.
bool pgmio_sorvik_sbi_cell(DEV_DEVICE_ENUM number, unsigned& column, unsigned& word, uint32_t& mask);
