// The fuse banks of a chain element for the device-algorithm library: the
// rows a fuse file (.fuse) asks to blow, and the rows the library read
// back. A fuse file is a parameter file of the common library
// (PGM_COMMON_PARAM_FILE_MANAGER: lines key = "value", "#" comments), with
// the keys
//   bank<N>.start_row  = "0"                    first row of the bank the rows go to
//   bank<N>.rows       = "0x00000001 0x80000000" the rows' 32-bit words, blank- or comma-separated
//   bank<N>.write_mask = "0xFFFFFFFF"           the bits of each row that may be blown (optional, all)
//   bank<N>.fuse.<NAME> = "<row> <bit> <width>"  a named fuse of the bank (optional)
// for banks N of 0 to MAX_BANKS - 1; the rows must lie in the bank's
// MAX_ROWS rows. A file names at least one bank; another key, a number
// that does not read, a bank without rows or a fuse outside its bank is
// refused with a text that says which.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PGM_DEVICE;

struct PGMIO_FUSE_ENTRY
{
    uint32_t row = 0, bit = 0, width = 0;
};

class PGMIO_FUSE
{
public:
    enum : uint32_t
    {
        MAX_BANKS = 4,
        MAX_ROWS = 32,
    };
    // Empties the banks for the device (our devices describe no fuse banks
    // of their own: only a file gives some).
    void init(const PGM_DEVICE* device);
    // Replaces the banks with the file's; false, the banks emptied and the
    // reason in error (when given), for a file that cannot be read or used.
    bool read_fuse_file(const std::string& path, std::string* error = nullptr);
    // The same from a parameter file's text (the fuzz target's entry).
    bool read_fuse_text(const std::string& text, std::string* error = nullptr);

    unsigned get_fuse_bank_count() const { return unsigned(m_banks.size()); }
    // Bank c in bank order: its number, rows and write mask; false past the
    // count.
    bool get_fuse_bank_info(unsigned c, uint32_t& bank, uint32_t& start_row, uint32_t& row_count,
                            const uint32_t** rows, uint32_t& write_mask) const;
    // Bank c's named fuses in name order (empty past the count).
    std::vector<PGMIO_FUSE_ENTRY> get_fuse_info_list(unsigned c) const;

    // What the library read of a bank: row_count rows, 4 bytes each, first
    // byte the row's low byte.
    void set_fuse_bank_info(uint32_t bank, uint32_t start_row, uint32_t row_count, const uint8_t* data);
    // The rows read of a bank from its start row; null when none were.
    const std::vector<uint32_t>* get_read_back(uint32_t bank) const;

    // Writes a fuse file that reads back as these banks: the rows read
    // back where a bank has some (an Examine), else the rows the banks
    // hold, each from the bank's start row. False, with the reason in error
    // (when given), when there is no bank or the file cannot be written.
    bool write_fuse_file(const std::string& path, std::string* error = nullptr) const;

private:
    struct BANK
    {
        uint32_t start_row = 0;
        std::vector<uint32_t> rows;
        uint32_t write_mask = 0xFFFFFFFF;
        bool start_given = false;
        std::map<std::string, PGMIO_FUSE_ENTRY> fuses;
    };
    bool take(const std::string& key, const std::string& value, std::string& error);
    bool check(std::string& error) const;

    std::map<uint32_t, BANK> m_banks;
    std::map<uint32_t, std::vector<uint32_t>> m_read_back;
};
