// The JTAG scans a chain's vector files carry out, laid out once and
// rendered by each file format (PGMIO_SVF, PGMIO_JAM).
//
// A plan has sections: when asked, one IDCODE check over the whole chain
// that compares every device's ID code under its mask (a device without
// IDCODE shifts one don't-care bypass bit); then, for every element that
// asks for Program, the configuration instruction into that device (BYPASS
// into the others), the device's initialisation wait, one data scan of its pre-pad ones and configuration
// bits, bit 0 first, between the bypass bits of the others, the idle clocks,
// the start-up instruction with the device's start-up clocks (when it has
// one), the CONF_DONE check (the status capture, instruction 16, compared
// at the device's CONF_DONE cell only, when the device has both), and
// BYPASS everywhere again. A blank check asks nothing of an SRAM FPGA (its
// configuration memory is cleared when a configuration begins); Verify and
// the other operations are refused, naming the device, and so is an
// element with a flash behind it whose data is a loader design (a .pof's;
// a .jic's flash is programmed, below) or whose flashes have operations
// ticked; an SRAM object file
// with untouched flashes behind it (a loader's helper image) is configured
// as any other. With the
// I/O configuration asked for (set_reload_iocsr), a configured device that
// has an I/O configuration register gets it loaded again after its
// configuration: the I/O configuration instruction, a wait of 100 us and
// 4096 idle clocks, a data scan of the register's length from the
// configuration bits' start, BYPASS everywhere and 1024 idle clocks.
//
// A Tallow configuration device is programmed in system from its .pof
// (tallow_section): Program erases every block, checks it blank when
// asked, programs the image's words, reads them back and then programs the
// done bit; Verify reads the image's blocks back expecting the done bit
// programmed. A Marrele device's Tallow core, behind its Sollen CPLD's hub,
// takes the same steps as virtual instructions (USER1, USER0), with the
// erase set-up before each erase and each block opened before it is
// programmed.
//
// A key-programming file's element (a .ekp) gets its key programmed
// (key_section, pgmio_scan_plan_key.cpp) as the device's key-programming
// kind takes it (kind 5's fuse key in its many passes), then the key-state
// register read and compared with the key kept (a fuse key, or a volatile
// key when the element asks for one); when the file's device type asks for
// it, the exclusive-secure or security fuse follows with a compare of its
// own. A section whose key the programmer programs at the file's TCK
// carries it (tck_hz). Kind 0, whose steps drive the cable's auxiliary
// pins, is refused.
//
// The serial flash behind an FPGA's loader design is programmed from a
// .jic (sfl_section, pgmio_scan_plan_sfl.cpp): the FPGA is configured with
// the .jic's loader design first, then the loader node of its debug hub
// is granted the flash and takes the flash commands the programmer's
// loader algorithm sends (pgmio_sfl_frames.h): Program erases the sectors
// the data reaches, checks them blank when asked, programs the pages that
// hold data and reads the data back; Verify only reads it back. A player
// can't poll, so each erase and page waits the flash's longest time in
// the flash database and then reads the status, which must show the flash
// idle with its write latch clear.
//
// A Rendal word-line CPLD is programmed in system from its .pof
// (rendal_section, pgmio_scan_plan_rendal.cpp): after its silicon id,
// Program erases it, checks it blank when asked, programs its data word
// lines and reads them back, then programs its done column and reads it
// back; Verify reads the word lines and the done column.
//
// A Brelk II or V flash CPLD is programmed in system instead: Program,
// Verify and Blank Check are carried out on its configuration and user
// flash from its .pof's data (cpld_section), each compare failing with
// JESD71's verify exit. Scans span the whole chain; the device nearest TDI
// (position 0) takes the last bits shifted.
#pragma once

#include "pgm_chain_element.h"

#include <cstdint>
#include <string>
#include <vector>

// The bits of one scan in shift order (index 0 is shifted first), packed
// eight a byte. Long runs of a device's data are not copied: they refer to
// the element's bytes, which outlive the plan that scans them.
class PGMIO_SCAN_BITS
{
public:
    uint64_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool operator[](uint64_t index) const { return (word_at(index) & 1) != 0; }

    void push_back(bool bit) { append_word(bit ? 1 : 0, 1); }
    // The low count bits of word (count up to 64), bit 0 first.
    void append_word(uint64_t word, unsigned count);
    void append(uint64_t count, bool value);
    void append(const PGMIO_SCAN_BITS& bits);
    // The first count bits of bytes (bit 0 of byte 0 first), by reference.
    void append_bytes(const uint8_t* bytes, uint64_t count);
    // A bit of the scan's own (not referred) bits.
    void set(uint64_t index, bool value);

    // The 64 bits from index on (bit index lowest); 0 past the end.
    uint64_t word_at(uint64_t index) const;
    // The bits as one hexadecimal number whose lowest bit is bit 0 ("0" for
    // no bits), most significant digit first, handed to put in pieces.
    template <class PUT>
    void hex_digits(PUT put) const;

private:
    struct PIECE
    {
        uint64_t start;          // first bit of the piece in the scan
        uint64_t count;
        const uint8_t* bytes;    // null: the scan's own bits from first on
        uint64_t first;
    };
    const PIECE* piece_at(uint64_t index) const;
    // word_at from the piece given or one before it (m_pieces.size(): from
    // the last); piece is left at the one that holds index.
    uint64_t word_from(uint64_t index, size_t& piece) const;
    uint64_t piece_bits(const PIECE& piece, uint64_t at, unsigned count) const;
    void add_piece(uint64_t count, const uint8_t* bytes, uint64_t first);

    std::vector<PIECE> m_pieces;
    std::vector<uint8_t> m_own;
    uint64_t m_own_bits = 0;
    uint64_t m_size = 0;
};

// Hex digits in pieces of up to HEX_PIECE of them, sixteen from each word.
template <class PUT>
void PGMIO_SCAN_BITS::hex_digits(PUT put) const
{
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    constexpr size_t HEX_PIECE = 4096;
    char text[HEX_PIECE];
    const uint64_t n_digits = m_size == 0 ? 1 : (m_size + 3) / 4;
    // From the top word, which holds the digits past the last whole group
    // of sixteen, down to bit 0.
    uint64_t digit = n_digits;
    size_t piece = m_pieces.size();
    size_t used = 0;
    while (digit > 0)
    {
        const unsigned in_word = unsigned((digit - 1) % 16 + 1);
        digit -= in_word;
        const uint64_t word = word_from(digit * 4, piece);
        for (unsigned d = in_word; d-- > 0;)
            text[used++] = DIGITS[(word >> (4 * d)) & 0xF];
        if (used + 16 > HEX_PIECE)
        {
            put(static_cast<const char*>(text), used);
            used = 0;
        }
    }
    if (used > 0)
        put(static_cast<const char*>(text), used);
}

enum class PGMIO_SCAN_STEP_KIND
{
    IR,          // instruction scan of tdi
    DR,          // data scan of tdi; tdo and mask, when not empty, are compared
    IDLE_CLOCKS,  // clocks in Run-Test/Idle
    WAIT,         // microseconds in Run-Test/Idle
    DR_WORDS      // words data scans of width bits each, one device's, between bypass bits
};

struct PGMIO_SCAN_STEP
{
    PGMIO_SCAN_STEP_KIND kind;
    PGMIO_SCAN_BITS tdi;
    PGMIO_SCAN_BITS tdo;
    PGMIO_SCAN_BITS mask;
    uint64_t clocks = 0;
    uint64_t microseconds = 0;
    bool conf_done_check = false;  // the compare is the CONF_DONE check, not the ID codes'
    int failure_exit = 0;          // the exit code of a failed compare; 0: the section's
    // DR_WORDS: scan n takes bits n * width on of tdi (zeros when tdi is
    // empty) and compares bits n * width on of tdo under mask (when not
    // empty), after ahead bypass bits (the devices nearer TDO) and before
    // behind ones; each scan is followed by clocks idle clocks and a wait
    // of microseconds.
    uint64_t words = 0;
    unsigned width = 0;
    uint64_t ahead = 0;
    uint64_t behind = 0;
};

// Steps of the other devices' sections, for the sections of their own file.
// The named instruction into target, BYPASS into the others (target null:
// BYPASS everywhere).
PGMIO_SCAN_STEP pgmio_instruction_into(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const PGM_CHAIN_ELEMENT* target,
                                       PGM_INSTR_NAME name);
PGMIO_SCAN_STEP pgmio_idle_clocks(uint64_t clocks);
PGMIO_SCAN_STEP pgmio_wait(uint64_t microseconds);

// A player may queue its scans and check their compares in batches, going
// on with the scans after a compare that failed until its batch is checked
// (OpenOCD checks every 512 compares, or at the file's end). Ahead of a step
// that erases or programs for good, a file ends the batch of the compare that
// must hold first: BYPASS everywhere, then this many bypass scans less one,
// each with a compare.
constexpr uint64_t PGMIO_PLAYER_CHECK_BATCH = 512;
void pgmio_end_check_batch(const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::vector<PGMIO_SCAN_STEP>& steps);

// The bits of scan n of a DR_WORDS step, as one DR step would hold them.
PGMIO_SCAN_STEP pgmio_word_scan(const PGMIO_SCAN_STEP& step, uint64_t n);

// JESD71's exit codes of a device that is not the one the file is for, a
// device that is not blank, a programming step that failed and a failed
// verify.
constexpr int PGMIO_EXIT_UNRECOGNIZED_DEVICE = 6;
constexpr int PGMIO_EXIT_BLANK_CHECK_FAILURE = 9;
constexpr int PGMIO_EXIT_PROGRAMMING_FAILURE = 10;
constexpr int PGMIO_EXIT_VERIFY_FAILURE = 11;

struct PGMIO_SCAN_SECTION
{
    std::string title;  // "Check the JTAG ID codes", "Configure device 1: ZT1A"
    unsigned device;    // 1-based chain position of the configured device; 0 for the ID check
    std::vector<PGMIO_SCAN_STEP> steps;
    int failure_exit = 0;  // the exit code of a failed compare; 0: the ID check's or CONF_DONE's
    uint32_t tck_hz = 0;   // the TCK its steps run at; 0: the file's
};

class PGMIO_SCAN_PLAN
{
public:
    // operations: the operation bits the file may carry out (Program
    // configures); idle_clocks: Run-Test/Idle clocks after each
    // configuration's data; check_conf_done: each configuration ends with
    // the CONF_DONE check.
    PGMIO_SCAN_PLAN(unsigned operations, bool check_idcode, unsigned idle_clocks, bool check_conf_done = true);

    // Lays out the scans of the chain. False, with a message naming the file
    // kind ("an SVF file"), when the chain is empty, a device has no JTAG
    // information, or an element asks for an operation the file can't carry
    // out; quiet: the refusal is not posted.
    bool build(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const std::string& file_kind, bool quiet);
    const std::vector<PGMIO_SCAN_SECTION>& sections() const { return m_sections; }
    // converter: the I/O configuration scans above (before build).
    void set_reload_iocsr(bool on) { m_reload_iocsr = on; }

    // The bits as one hexadecimal number whose lowest bit is bit 0.
    static std::string hex_of(const PGMIO_SCAN_BITS& bits);
    // A Brelk II or V flash CPLD, programmed in system (cpld_section).
    static bool is_flash_cpld(const PGM_CHAIN_ELEMENT* element);
    // A Rendal word-line CPLD (rendal_section).
    static bool is_rendal(const PGM_CHAIN_ELEMENT* element);
    // A Tallow configuration device, plain or Marrele (tallow_section).
    static bool is_tallow(const PGM_CHAIN_ELEMENT* element);
    // The flash behind a .jic's loader design (sfl_section).
    static bool is_loader_flash(const PGM_CHAIN_ELEMENT* element);
    // Whether a file of the chain may carry key material: an element's
    // programming file is a key-programming file (.ekp). Such a file is
    // written the owner's alone (0600).
    static bool holds_key_file(const std::vector<PGM_CHAIN_ELEMENT*>& chain);
    // IDCODE in every device that has it, compared with the device's.
    static PGMIO_SCAN_SECTION idcode_check(const std::vector<PGM_CHAIN_ELEMENT*>& chain);

private:
    bool check_chain(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const std::string& file_kind, bool quiet) const;
    bool configures(const PGM_CHAIN_ELEMENT* element) const;
    PGMIO_SCAN_SECTION cpld_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    PGMIO_SCAN_SECTION tallow_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    PGMIO_SCAN_SECTION rendal_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    // The refusal of a Rendal CPLD's element, empty when a file programs it.
    static std::string rendal_refusal(const PGM_CHAIN_ELEMENT* element);
    PGMIO_SCAN_SECTION sfl_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    // The refusal of a .jic's element, empty when its flash is written.
    static std::string sfl_refusal(const PGM_CHAIN_ELEMENT* element);
    PGMIO_SCAN_SECTION key_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    // The refusal of a key file's element, empty when its key is written.
    static std::string key_refusal(const PGM_CHAIN_ELEMENT* element);
    // The element has flashes behind it and its data or their ticks ask for
    // flash work, which a vector file can't do.
    static bool asks_flash_work(const PGM_CHAIN_ELEMENT* element);
    PGMIO_SCAN_SECTION configuration(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    PGMIO_SCAN_SECTION iocsr_reload(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const;
    void add_conf_done_check(PGMIO_SCAN_SECTION& section, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                                    size_t target) const;

    unsigned m_operations;
    bool m_check_idcode;
    unsigned m_idle_clocks;
    bool m_check_conf_done;
    bool m_reload_iocsr = false;
    std::vector<PGMIO_SCAN_SECTION> m_sections;
};
