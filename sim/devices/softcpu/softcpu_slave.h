// Peripherals on the soft CPU's memory map. Offsets are from the
// peripheral's base. A flash slave also answers the monitors' erase and
// program commands, which it carries out as the flash would.
#pragma once

#include "sim_persistent_bytes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SIM_STATE_STORE;

class SOFTCPU_SLAVE
{
public:
    virtual ~SOFTCPU_SLAVE() = default;
    virtual bool read(uint32_t offset, unsigned char* bytes, uint32_t length) = 0;
    virtual bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) = 0;
    // Moves what the slave keeps (a memory's bytes) into the board's state
    // under the name, so it outlives the process.
    virtual bool attach(SIM_STATE_STORE& store, const std::string& name)
    {
        (void)store;
        (void)name;
        return true;
    }
};

class SOFTCPU_RAM : public SOFTCPU_SLAVE
{
public:
    explicit SOFTCPU_RAM(uint32_t size, unsigned char fill = 0);
    bool read(uint32_t offset, unsigned char* bytes, uint32_t length) override;
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;
    bool attach(SIM_STATE_STORE& store, const std::string& name) override;
    SIM_PERSISTENT_BYTES& contents();

protected:
    SIM_PERSISTENT_BYTES m_bytes;
};

// System identification peripheral: word 0 the id, word 1 the time stamp;
// writes are ignored.
class SOFTCPU_SYSID : public SOFTCPU_SLAVE
{
public:
    SOFTCPU_SYSID(uint32_t id, uint32_t timestamp);
    bool read(uint32_t offset, unsigned char* bytes, uint32_t length) override;
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;

private:
    unsigned char m_words[8];
};

// A flash of equal erase blocks. Bus writes program (bits can only go from
// one to zero); erase sets a block to ones. It counts what was done to each
// block, and a block can be told to refuse programming. A flash whose bytes
// live elsewhere (a serial flash behind its controller) is built with no
// blocks and overrides the access. A flash with busy times reports busy()
// until its last program or erase has had its time on the clock it follows
// (the system's), so the monitor that drives it waits as a real one polls.
class SOFTCPU_FLASH : public SOFTCPU_RAM
{
public:
    using CLOCK = std::function<uint64_t()>;  // microseconds

    SOFTCPU_FLASH(uint32_t block_size, uint32_t block_count);
    virtual bool busy() const { return false; }
    virtual void follow_clock(CLOCK now_us) { (void)now_us; }
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;
    virtual bool erase_block(uint32_t offset);
    // False at the first byte that did not take its value (failed = offset).
    virtual bool program(uint32_t offset, const unsigned char* bytes, uint32_t length, uint32_t& failed);

    uint32_t block_size() const;
    virtual uint32_t size() const;
    unsigned erase_count(uint32_t block) const;
    unsigned program_count(uint32_t block) const;
    void reset_counts();
    void set_stuck_block(int block);  // -1: none

private:
    uint32_t m_block_size;
    std::vector<unsigned> m_erases;
    std::vector<unsigned> m_programs;
    int m_stuck_block = -1;
};

// A block of 32-bit registers, little-endian. Bus accesses may come a byte
// at a time (the debug core's bus register is one byte wide): a register
// takes the value written when its last byte arrives.
class SOFTCPU_REGISTER_BLOCK : public SOFTCPU_SLAVE
{
public:
    explicit SOFTCPU_REGISTER_BLOCK(uint32_t registers);
    bool read(uint32_t offset, unsigned char* bytes, uint32_t length) override;
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;

protected:
    virtual uint32_t register_read(uint32_t index) = 0;
    virtual void register_write(uint32_t index, uint32_t value) = 0;

private:
    uint32_t m_registers;
    std::vector<uint32_t> m_staged;
};

// A register block whose registers belong to another model (a controller
// with a memory window and a register block of its own).
class SOFTCPU_DELEGATED_REGISTERS : public SOFTCPU_REGISTER_BLOCK
{
public:
    using READ = std::function<uint32_t(uint32_t index)>;
    using WRITE = std::function<void(uint32_t index, uint32_t value)>;
    SOFTCPU_DELEGATED_REGISTERS(uint32_t registers, READ read, WRITE write);

protected:
    uint32_t register_read(uint32_t index) override;
    void register_write(uint32_t index, uint32_t value) override;

private:
    READ m_read;
    WRITE m_write;
};

// A serial-flash controller on the memory map: the serial flash monitor
// hands it whole transfers (bytes out, then bytes in, with chip select low
// throughout) for the flash behind it.
class SOFTCPU_SPI_SLAVE : public SOFTCPU_REGISTER_BLOCK
{
public:
    using SOFTCPU_REGISTER_BLOCK::SOFTCPU_REGISTER_BLOCK;
    virtual void spi_transfer(const unsigned char* send, uint32_t send_count, unsigned char* receive,
                              uint32_t receive_count) = 0;
    // The array of the serial flash behind it, for the board's state lines;
    // null when it holds none.
    virtual const unsigned char* flash_bytes(size_t& size) const
    {
        size = 0;
        return nullptr;
    }
};
