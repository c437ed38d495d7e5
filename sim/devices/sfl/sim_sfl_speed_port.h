// The speed-mode data register of a serial flash loader of version 2 or 3
// (2100 or 2108 bits), one transaction per shift, carried out at
// Update-DR on the flash the chip-select register selects:
// - 65: a page program, one shift behind: each shift carries out the page
//   program the previous one brought (so the chip select may move between
//   a page's shift and its program; an all-zero shift ends the sequence).
//   The register holds, from its first bit on (most significant bit
//   first), the write-enable byte (0x06, or 0x00 for none), a zero byte,
//   0x02, the address (32 bits while the loader's 4-byte flag is set, else
//   24) and the page.
// - 9: starts the read the register holds (0x03 and the address); 129 also
//   starts one, and the scan shifts out the previous read's page after the
//   header (33 bits, 41 with 32-bit addresses), each byte least significant
//   bit first. Every page shifted out under 129 adds its page CRC (CRC-16
//   with polynomial 0x1021 over the flash's bytes as they are read) to the
//   batch, up to 512.
// - 137: 8192 bits of the batch (word i in bits 16i to 16i + 15), after
//   which a new batch starts.
// An all-zero register does nothing. Faults: "crc_wrong_page" (the CRC
// word of that flash page is off by one bit).
#pragma once

#include "sim_data_register.h"
#include "spi_nor_flash.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class SIM_SFL_SPEED_PORT : public SIM_DATA_REGISTER
{
public:
    static constexpr uint64_t PAGE_PROGRAM = 65;
    static constexpr uint64_t FIRST_READ = 9;
    static constexpr uint64_t NEXT_READ = 129;
    static constexpr uint64_t CRC_READ_OUT = 137;
    static constexpr size_t BATCH = 512;

    // selected: the flash the chip select reaches (null: none, or no
    // grant); four_byte: the loader's 4-byte flag.
    SIM_SFL_SPEED_PORT(size_t length, std::function<SPI_NOR_FLASH*()> selected, std::function<bool()> four_byte,
                       std::optional<uint32_t> crc_wrong_page);
    void set_crc_wrong_page(std::optional<uint32_t> page) { m_crc_wrong_page = page; }

    static bool serves(uint64_t code);
    static uint16_t page_crc(const uint8_t* bytes, size_t count);
    // Selects the code of the scans that follow.
    void begin(uint64_t code) { m_code = code; }

    void capture() override;
    void shift(const uint8_t* in, uint8_t* out, size_t n) override;
    bool next_out() const override { return output(m_clock); }
    void update() override;
    size_t length() const override { return m_code == CRC_READ_OUT ? BATCH * 16 : m_length; }

private:
    bool output(size_t clock) const;
    // The last `length()` bits shifted in, most significant first per byte.
    std::vector<uint8_t> held() const;
    void program(const std::vector<uint8_t>& frame, SPI_NOR_FLASH& flash) const;
    void start_read(const std::vector<uint8_t>& frame, SPI_NOR_FLASH& flash);

    size_t m_length;
    std::function<SPI_NOR_FLASH*()> m_selected;
    std::function<bool()> m_four_byte;
    std::optional<uint32_t> m_crc_wrong_page;
    uint64_t m_code = 0;
    std::vector<uint8_t> m_captured;  // what leaves first, least significant bit first
    size_t m_captured_bits = 0;
    std::vector<uint8_t> m_in;        // the scan's bits as they came
    size_t m_clock = 0;
    std::vector<uint8_t> m_held_page; // the page program of the last shift under 65
    std::vector<uint8_t> m_pending;   // the page of the read in progress (flash order)
    uint32_t m_pending_page = 0;
    size_t m_pending_header = 0;
    std::vector<uint16_t> m_batch;
};
