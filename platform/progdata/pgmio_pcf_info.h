// The programming information of a chain element in the socket: the current
// index (the package record, and the image, the algorithms work on), the
// socket-adapter entries and, for a Marrel1 configuration device, its
// package records and images.
//
// Marrel1 data model. A package record holds the location records (the
// first n_siid_locations count for the silicon ID), the silicon-ID
// candidates (expected words, one row of "total" words per candidate) and
// the parameter table in force; the candidates' tables lie one after
// another, PARAMETER_ENTRIES (118) each. An image holds the silicon-ID
// records and the blocks; every word array holds one unsigned 32-bit value
// per device word. The image data is the blocks' masked bits in block and
// word order, each word's mask bits from the lowest.
//
// Parameter-table entries: 0 and 1 a 32-bit flag word (entry 0 the low
// half; 0x80 erased ignore-data value 1, 0x2000 no-error-bit handling,
// 0x10000 last silicon-ID word a wildcard when entry 110 is 1), 2 the nominal
// supply and 5 to 68 the supplies of the set-up kinds (millivolts), 69 the
// programming pulse length, 71 the value sent with each block's data, 110
// the erased polarity (1: erased bits read as 1).
#pragma once

#include "pgm_device.h"
#include "pgmio_sorvik_info.h"

#include <cstdint>
#include <memory>
#include <vector>

class PGMIO_BITFIELD;

struct PGMIO_SOCKET_ADAPTER_ENTRY
{
    uint32_t idcode = 0;
    uint32_t mask = 0xFFFFFFFF;
};

struct PGMIO_M1_LOCATION
{
    uint16_t first_block = 0;
    uint16_t start_address = 0;
    uint16_t block_count = 0;
    uint16_t address_count = 0;
    uint32_t bit_mask = 0;
    uint16_t type = 0;
};
constexpr uint16_t PGMIO_M1_IGNORE_DATA = 1024;
constexpr uint16_t PGMIO_M1_SIID_TYPE_BIT = 0x10;

struct PGMIO_M1_SIID_RECORD
{
    uint32_t block = 0;
    uint32_t start_word = 0;
    uint32_t word_count = 0;
    std::vector<uint32_t> read_words;
    std::vector<uint32_t> mask_words;
};

struct PGMIO_M1_BLOCK
{
    uint32_t base = 0;
    uint32_t word_count = 0;
    bool has_data = true;  // false: a block without programming data
    std::vector<uint32_t> data;
    std::vector<uint32_t> read_back;
    std::vector<uint32_t> read_request;
    std::vector<uint32_t> mask;
};

struct PGMIO_M1_IMAGE
{
    std::vector<PGMIO_M1_SIID_RECORD> siid_records;
    std::vector<PGMIO_M1_BLOCK> blocks;
};

struct PGMIO_M1_PACKAGE
{
    uint16_t n_siid_locations = 0;
    uint16_t n_candidates = 0;
    std::vector<PGMIO_M1_LOCATION> locations;
    std::vector<uint16_t> expected_siid;  // n_candidates rows of the silicon-ID total
    const uint16_t* parameter_table = nullptr;
};

class PGMIO_PCF_INFO
{
public:
    static constexpr unsigned PARAMETER_ENTRIES = 118;

    // The information of a device, its images filled from the programming
    // data (null: erased images). Null for a device without socket data.
    static std::unique_ptr<PGMIO_PCF_INFO> create(const PGM_DEVICE& device, const PGMIO_BITFIELD* data);

    unsigned get_current_index() const { return m_current; }
    void set_current_index(unsigned index) { m_current = index; }

    unsigned get_n_adapter_entries() const { return unsigned(m_adapters.size()); }
    const PGMIO_SOCKET_ADAPTER_ENTRY& get_adapter_entry(unsigned i) const { return m_adapters.at(i); }
    unsigned get_selected_adapter() const { return m_selected_adapter; }
    void set_selected_adapter(unsigned index) { m_selected_adapter = index; }

    unsigned get_n_packages() const { return unsigned(m_packages.size()); }
    // Tested indexes: past the end is std::out_of_range.
    PGMIO_M1_PACKAGE& get_package(unsigned index) { return m_packages.at(index); }
    PGMIO_M1_IMAGE& get_image(unsigned index) { return m_images.at(index); }
    // The parameter table of the package at the current index (every
    // device in the socket has one: supplies of the set-up kinds).
    const uint16_t* get_parameter_table() const;
    // The candidate tables, PARAMETER_ENTRIES each.
    const uint16_t* get_candidate_table(unsigned candidate) const;

    // The image data: its bits and bytes ((bits + 7) / 8, unused bits 0).
    uint64_t get_image_bit_count() const { return m_image_bits; }
    const std::vector<uint8_t>& get_image_data() const { return m_image_data; }
    // Rebuilds the image data from the data words of image index.
    void svf_update_tree(unsigned index);
    // Puts the erased value (1) into the ignore-data locations of image
    // index's data words and rebuilds the image data, as the assembler
    // writes them.
    void erase_ignore_data(unsigned index);
    // Sorvik: the device's rows and records (pgmio_sorvik_info.h); null for
    // a device of another family.
    PGMIO_SORVIK_INFO* get_sorvik() { return m_sorvik.get(); }

private:
    PGMIO_PCF_INFO() = default;
    void build_marrel1(const PGMIO_BITFIELD* data);
    void fill_words(PGMIO_M1_IMAGE& image, const uint8_t* bytes, uint64_t bits);

    unsigned m_current = 0;
    std::vector<PGMIO_SOCKET_ADAPTER_ENTRY> m_adapters;
    unsigned m_selected_adapter = 0;
    std::vector<PGMIO_M1_PACKAGE> m_packages;
    std::vector<PGMIO_M1_IMAGE> m_images;
    std::vector<uint16_t> m_tables;
    uint64_t m_image_bits = 0;
    std::vector<uint8_t> m_image_data;
    std::unique_ptr<PGMIO_SORVIK_INFO> m_sorvik;
};
