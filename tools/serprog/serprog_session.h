// One client of the serprog server: flashrom's serial programmer protocol
// (interface version 1) in front of one simulated serial flash. Bytes come
// in as the client sends them, in pieces of any size; each whole command is
// answered (ACK 0x06 and its data, or NAK 0x15 for a command not served).
//
// Served: 00 NOP, 01 interface version, 02 command map, 03 programmer name,
// 04 serial buffer size, 05 bus types (SPI), 10 sync NOP (NAK then ACK),
// 11 largest read, 12 set bus type (SPI only), 13 SPI operation (3-byte
// write length, 3-byte read length, the bytes written; the flash's answer
// after them), 14 SPI clock (taken as asked), 15 output drivers.
#pragma once

#include "spi_nor_flash.h"

#include <cstdint>
#include <string>
#include <vector>

class SERPROG_SESSION
{
public:
    static constexpr uint8_t ACK = 0x06;
    static constexpr uint8_t NAK = 0x15;
    static constexpr uint32_t MAX_TRANSFER = 1u << 16;  // bytes one SPI operation may read or write

    explicit SERPROG_SESSION(SPI_NOR_FLASH& flash) : m_flash(flash) {}

    // Takes what the client sent; the answers are appended to replies.
    // False when the client sent what the protocol does not allow (the
    // connection then ends).
    bool feed(const uint8_t* bytes, size_t count, std::string& replies);

private:
    // The bytes a command needs after its opcode, given what came so far;
    // 0 when it needs none, -1 when the opcode is not served.
    long argument_bytes(const std::vector<uint8_t>& pending) const;
    bool answer(const std::vector<uint8_t>& command, std::string& replies);
    void spi_operation(const std::vector<uint8_t>& command, std::string& replies);

    SPI_NOR_FLASH& m_flash;
    std::vector<uint8_t> m_pending;
};
