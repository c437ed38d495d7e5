// FLASHPROG: the flash kind base of the soft-CPU flash programmer. A kind
// finds its device (prepare), reads it, erases one erase block and programs
// bytes; the base holds the device size and the erase-block layout and runs
// the whole erase, program and check of one run (erase_program), doing the
// least work on the device: blocks that already hold the image are skipped,
// only blocks that must be erased are erased, the bytes of an erased block
// that neither the image nor the erase range cover are put back (keep
// nearby), and the result is checked by checksums.
//
// All addresses are offsets from the flash base; the image is the engine's
// memory area, whose addresses are the same offsets.
#pragma once

#include "memarea.h"
#include "tova2flash.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

struct ERASE_REGION
{
    uint32_t offset;
    uint32_t count;
    uint32_t size;
};

class FLASHPROG
{
public:
    struct BLOCK
    {
        struct FRAG
        {
            uint32_t offset = 0;  // from the block's first byte
            uint32_t length = 0;
            uint32_t checksum = 0;
            bool erased = false;
        };
        uint32_t offset = 0;
        uint32_t size = 0;
        std::vector<FRAG> frags;
        bool needs_erase = false;
        bool needs_program = false;
        bool checksum_ok = false;
        bool erased = false;
        std::unique_ptr<unsigned char[]> contents;
    };

    explicit FLASHPROG(TOVA2FLASH* flash);
    // Virtual so that the engine can delete a kind through the base.
    virtual ~FLASHPROG();

    virtual int prepare() = 0;
    virtual unsigned read(uint32_t offset, unsigned char* buffer, uint32_t length) = 0;
    virtual int verify(uint32_t offset, const unsigned char* data, uint32_t length);
    // Bit 0: the kind computes block checksums on the target.
    virtual unsigned get_flags() const = 0;
    virtual void checksum_blocks(std::list<BLOCK>& blocks);
    virtual int erase_block(uint32_t offset) = 0;
    virtual unsigned program_block(uint32_t block_offset, uint32_t offset, const unsigned char* data,
                                   uint32_t length) = 0;

    // 0 success (also after a user stop), 8 image or erase range beyond the
    // device, a failed erase_block's value, 4 a short program_block or an
    // unreadable block whose nearby bytes were to be kept, 5 a block that
    // fails the final check.
    int erase_program(uint32_t start, uint32_t length, MEMAREA& image, bool keep_nearby);

    uint32_t calc_region_offsets();
    uint32_t find_block_offset(uint32_t address, bool upward) const;
    bool fillin(MEMAREA& image, uint32_t address, uint32_t length, bool ones);
    uint32_t checksum_words(const unsigned char* bytes, uint32_t length) const;
    void create_block_list(std::list<BLOCK>& blocks, const MEMAREA& image, uint32_t erase_start,
                           uint32_t erase_end);
    void fill_part_programmed_sectors(MEMAREA& image, uint32_t erase_start, uint32_t erase_end);

    int write_register(uint32_t base, uint32_t index, uint32_t value);
    int read_registers(uint32_t base, std::vector<uint32_t>& values, uint32_t count);
    bool read_register(uint32_t base, uint32_t index, uint32_t& value);
    // Reads a flash mapped at address through the debug core, 4 KiB at a
    // time; a read that fails ends short, so that nothing unread passes for
    // flash contents. The bytes read.
    unsigned read_mapped(uint32_t address, unsigned char* buffer, uint32_t length);

    bool dual_die = false;
    bool progress_to_debug = false;
    std::vector<ERASE_REGION> regions;
    uint32_t device_size = 0;
    TOVA2FLASH* flash;

private:
    // Inserts fill bytes only where the image holds nothing in the window.
    bool fill_gaps(MEMAREA& image, uint64_t begin, uint64_t end, bool ones);
    bool check_existing(std::list<BLOCK>& blocks, const MEMAREA& image, uint32_t& read_count);
    int keep_nearby_bytes(std::list<BLOCK>& blocks, MEMAREA& image, uint32_t& read_count);
    int erase_blocks(std::list<BLOCK>& blocks, bool& changed);
    int program_blocks(std::list<BLOCK>& blocks, const MEMAREA& image, uint32_t data_total, bool& changed);
    int final_check(std::list<BLOCK>& blocks);
    void progress(const char* format, ...);
};
