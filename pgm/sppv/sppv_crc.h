// A reflected CRC register of up to 32 bits. The bitstream frames use order
// 16 and polynomial 0x8005 with every reset to all ones: CRC-16/MODBUS.
#pragma once

#include <cstdint>

class SPPV_CRC {
public:
    SPPV_CRC(unsigned order, uint32_t polynomial);

    void set_polynomial(unsigned order, uint32_t polynomial);
    void reset(uint32_t init);
    uint32_t value() const;
    void process_byte(uint8_t byte);
    void process_bytes(const uint8_t* buffer, uint32_t start, uint32_t count);

private:
    uint32_t m_crc;
    uint32_t m_polynomial;
    uint32_t m_mask;
};
