// Peripherals on the soft CPU's memory map. Offsets are from the
// peripheral's base. A flash slave also answers the monitors' erase and
// program commands, which it carries out as the flash would.
#pragma once

#include <cstdint>
#include <vector>

class SOFTCPU_SLAVE
{
public:
    virtual ~SOFTCPU_SLAVE() = default;
    virtual bool read(uint32_t offset, unsigned char* bytes, uint32_t length) = 0;
    virtual bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) = 0;
};

class SOFTCPU_RAM : public SOFTCPU_SLAVE
{
public:
    explicit SOFTCPU_RAM(uint32_t size, unsigned char fill = 0);
    bool read(uint32_t offset, unsigned char* bytes, uint32_t length) override;
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;
    std::vector<unsigned char>& contents();

protected:
    std::vector<unsigned char> m_bytes;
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
// block, and a block can be told to refuse programming.
class SOFTCPU_FLASH : public SOFTCPU_RAM
{
public:
    SOFTCPU_FLASH(uint32_t block_size, uint32_t block_count);
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;
    bool erase_block(uint32_t offset);
    // False at the first byte that did not take its value (failed = offset).
    bool program(uint32_t offset, const unsigned char* bytes, uint32_t length, uint32_t& failed);

    uint32_t block_size() const;
    uint32_t size() const;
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
