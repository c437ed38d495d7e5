// QUAD_SPI_CONTROLLER: the soft-CPU system's quad serial flash controller in
// front of a serial NOR flash. Its memory window (this object, a flash slot
// of the memory map) reads the flash directly; bus writes into it program
// the bytes (after a write enable through MEM_OP), and the quad serial flash
// monitors' erase and program reach the flash as page and sector commands.
// Its register block (csr_block(), at the CSR address):
//   0 RD_STATUS    the flash's status register
//   1 RD_SID       the electronic signature
//   2 RD_RDID      the capacity code of the identifier
//   3 MEM_OP       write 4: write enable; (sector << 8) | 2: sector erase;
//                  (sector << 8) | 3: sector protect; 1: bulk erase
//   4 ISR, 5 IMR   interrupt status and mask (2 bits)
//   6 CHIP_SELECT  3 bits
//   7 FLAG_STATUS  the flash's flag status register
// Flashes above 16 MiB are addressed with the 4-byte opcodes.
#pragma once

#include "softcpu_slave.h"
#include "spi_nor_flash.h"

#include <memory>

// Values that replace what a register reads (a controller of another kind
// or a faulty one); -1 keeps the real value.
struct QUAD_SPI_CONTROLLER_CONFIG
{
    int64_t rd_rdid = -1;
    int64_t isr = -1;
    int64_t flag_status = -1;
};

class QUAD_SPI_CONTROLLER : public SOFTCPU_FLASH
{
public:
    static constexpr uint32_t CSR_BYTES = 32;

    QUAD_SPI_CONTROLLER(std::shared_ptr<SPI_NOR_FLASH> flash, uint32_t sector_size,
                        const QUAD_SPI_CONTROLLER_CONFIG& config = {});

    bool read(uint32_t offset, unsigned char* bytes, uint32_t length) override;
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;
    bool erase_block(uint32_t offset) override;
    bool program(uint32_t offset, const unsigned char* bytes, uint32_t length, uint32_t& failed) override;
    uint32_t size() const override;
    // The serial flash behind it keeps the bytes.
    bool attach(SIM_STATE_STORE& store, const std::string& name) override;

    std::shared_ptr<SOFTCPU_SLAVE> csr_block();
    SPI_NOR_FLASH& flash();

private:
    std::vector<uint8_t> command(std::vector<uint8_t> bytes, size_t answer = 0);
    std::vector<uint8_t> addressed(uint8_t three_byte_opcode, uint8_t four_byte_opcode, uint32_t address);
    void wait_ready();
    bool take_error();
    uint32_t csr_value(uint32_t index);
    void csr_write(uint32_t index, uint32_t value);
    void mem_op(uint32_t value);
    void page_program(uint32_t offset, const unsigned char* bytes, uint32_t length);

    std::shared_ptr<SPI_NOR_FLASH> m_flash;
    uint32_t m_sector_size;
    QUAD_SPI_CONTROLLER_CONFIG m_config;
    uint32_t m_imr = 0;
    uint32_t m_chip_select = 0;
    uint32_t m_gathered_word = 0xFFFFFFFF;  // the word whose bytes arrive one at a time
    unsigned char m_gathered[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::shared_ptr<SOFTCPU_SLAVE> m_csr;
};
