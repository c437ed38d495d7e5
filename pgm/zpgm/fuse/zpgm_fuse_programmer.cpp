/*
 * Burns one entry's fuses over JTAG and reads them back. It finds the cable, opens the device with
 * its instructions claimed, and checks the id code before blowing anything. Boot fuses come first,
 * then key rows and their read-back, then the lockout, and last the secure fuses are read. All
 * scans go through one FUSE_SCANS object, whose first failure silences the rest and fails the
 * entry.
 */
#include "zpgm_fuse_programmer.h"

#include "zpgm_fuse_address.h"
#include "zpgm_msgs.h"

#include "jtagengine.h"
#include "pgm_common_export.h"
#include "pgm_device.h"
#include "settings.h"

#include <cstdio>

namespace {

enum : unsigned
{
    INSTR_IDCODE = 0x006,
    INSTR_PREPARE = 0x055,
    INSTR_BOOT_FUSE = 0x375,
    INSTR_KEY_FIRST = 0x134,
    INSTR_KEY_SECOND = 0x0B1,
    INSTR_KEY_READ = 0x132,
    INSTR_LOCKOUT1 = 0x36A,
    INSTR_LOCKOUT2 = 0x376,
    INSTR_LOCKOUT3 = 0x381,
    INSTR_LOCKOUT_END = 0x001,
    INSTR_SECURE_READ = 0x013,
    INSTR_CLAIMED_ONLY = 0x3FF,
};

// Lists each instruction code that this code loads; a new one must be added here as well as to the
// enum. The last entry is claimed but not loaded by any scan here.
const VJI_CLAIM CLAIMS[] = {
    {VJI_CLAIM_INSTRUCTION, INSTR_IDCODE},     {VJI_CLAIM_INSTRUCTION, INSTR_PREPARE},
    {VJI_CLAIM_INSTRUCTION, INSTR_BOOT_FUSE},  {VJI_CLAIM_INSTRUCTION, INSTR_KEY_FIRST},
    {VJI_CLAIM_INSTRUCTION, INSTR_KEY_SECOND}, {VJI_CLAIM_INSTRUCTION, INSTR_KEY_READ},
    {VJI_CLAIM_INSTRUCTION, INSTR_LOCKOUT1},   {VJI_CLAIM_INSTRUCTION, INSTR_LOCKOUT2},
    {VJI_CLAIM_INSTRUCTION, INSTR_LOCKOUT3},   {VJI_CLAIM_INSTRUCTION, INSTR_LOCKOUT_END},
    {VJI_CLAIM_INSTRUCTION, INSTR_SECURE_READ}, {VJI_CLAIM_INSTRUCTION, INSTR_CLAIMED_ONLY},
};
constexpr unsigned CLAIM_COUNT = sizeof(CLAIMS) / sizeof(CLAIMS[0]);

constexpr unsigned IDLE_CLOCKS = 1024;
constexpr unsigned SETTLE_US = 3000;
constexpr unsigned FUSE_US = 50;
constexpr unsigned DR_WAIT = VJI_DR_WAIT;
// The shift leaves room for the row below the column: boot bit 2 has address 2 * 32 + 11 = 75, and
// key bit 2 of row 3 has 2 * 16 + 3 = 35.
constexpr unsigned BOOT_ROW = 11, BOOT_SHIFT = 5, KEY_SHIFT = 4, READ_BACK_SCANS = 7;

// The scans of one entry: each runs only while every one before it
// succeeded, so the first failure skips the rest.
class FUSE_SCANS
{
public:
    explicit FUSE_SCANS(VJI_OPEN* open) : m_open(open) {}
    bool ok() const { return m_ok; }

    // Idle clocks follow each instruction; a wait of 0 leaves out only the extra delay.
    void instruction(unsigned code, unsigned wait_us)
    {
        run([&] { return vji_access_ir(m_open, code, nullptr, 0); });
        idle();
        if (wait_us)
            wait(wait_us);
    }
    void idle() { run([&] { return vji_run_test_idle(m_open, IDLE_CLOCKS); }); }
    void wait(unsigned us) { run([&] { return vji_delay(m_open, us); }); }
    void data(unsigned length, unsigned flags, const unsigned char* write, unsigned write_length, unsigned char* read,
              unsigned read_length)
    {
        run([&] { return vji_access_dr(m_open, length, flags, 0, write_length, write, 0, read_length, read); });
    }
    // A fuse-address scan followed by the fuse's programming time.
    void address(unsigned column, unsigned row, unsigned shift, unsigned flags, unsigned char* read)
    {
        std::vector<unsigned char> vector;
        zpgm_get_fuse_address(column, row, shift, vector);
        // Lengths are in bits. Without a read buffer the read length must be 0 as well.
        data(64, flags, vector.data(), 64, read, read ? 64 : 0);
        idle();
        wait(FUSE_US);
    }

private:
    template <class SCAN>
    void run(SCAN scan)
    {
        // Once false, m_ok stays false and later scans are not called, so their read buffers keep
        // the zeros their callers put in. Callers can issue a whole sequence and test ok() once at
        // the end.
        if (m_ok)
            m_ok = scan() == VJI_NO_ERROR;
    }

    VJI_OPEN* m_open;
    bool m_ok = true;
};

std::string hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Reads the id code and checks it against the device's; posts the mismatch.
bool check_idcode(FUSE_SCANS& scans, unsigned position, const PGM_DEVICE* device)
{
    unsigned char read[4] = {};
    scans.instruction(INSTR_IDCODE, 0);
    scans.data(32, DR_WAIT, nullptr, 0, read, 32);
    // The first byte scanned is the lowest of the code. Each byte is widened before its shift, so
    // that bit 31 does not land in a signed int.
    const uint32_t found = uint32_t(read[0]) | uint32_t(read[1]) << 8 | uint32_t(read[2]) << 16 |
                           uint32_t(read[3]) << 24;
    const PGM_JTAG_INFO* jtag = device ? device->get_jtag_info() : nullptr;
    uint32_t expected = 0;
    for (unsigned i = 0; jtag && i < jtag->get_n_idcodes(); ++i)
    {
        expected = jtag->idcode(i);
        // Any one id code of the device is enough, and bits outside its mask are ignored. A failed
        // scan matches nothing and is reported as a mismatch, as is a missing device, with
        // expected code 0.
        if (scans.ok() && ((expected ^ found) & jtag->idcode_mask(i)) == 0)
            return true;
    }
    zpgm_post(MSG_ZPGM::E::DEVICE_IDCODE_ERROR(int(position + 1), hex8(expected), hex8(found)));
    return false;
}

void program_boot_fuses(FUSE_SCANS& scans, uint32_t boot_fuse)
{
    zpgm_msg_debug("\tWrite HPS boot fuse \t:%s",
                    PGM_COMMON::convert_qword_to_hex_string(boot_fuse, 16, false).c_str());
    scans.instruction(INSTR_PREPARE, SETTLE_US);
    scans.instruction(INSTR_BOOT_FUSE, SETTLE_US);
    unsigned char read[8] = {};
    // Only the 1 bits are scanned, one address each: 0x02A00001 takes four scans, for bits 0, 21,
    // 23 and 25. What they return in read is not used.
    for (unsigned bit = 0; bit < 32; ++bit)
        if ((boot_fuse >> bit) & 1)
            scans.address(bit, BOOT_ROW, BOOT_SHIFT, DR_WAIT, read);
}

void program_key_rows(FUSE_SCANS& scans, const HPS_FUSE_INFO_TYPE& info)
{
    scans.instruction(INSTR_KEY_FIRST, SETTLE_US);
    scans.instruction(INSTR_KEY_SECOND, SETTLE_US);
    // The index of the key word is also the row address, so word 0 goes to row 0.
    for (unsigned row = 0; row < info.key_size; ++row)
    {
        zpgm_msg_debug("\tWrite UAF Row %u\t\t:(%s)", row, "key row withheld");
        for (unsigned bit = 0; bit < 64; ++bit)
            if ((info.key_words[row] >> bit) & 1)
                scans.address(bit, row, KEY_SHIFT, DR_WAIT, nullptr);
    }
}

// What a debug line may say of a row read back.
const char* row_state(uint64_t row, unsigned index, const HPS_FUSE_INFO_TYPE& info)
{
    // Returns fixed phrases only, so row contents cannot reach a debug line. Rows beyond the key
    // are judged only by whether they are empty.
    if (index < info.key_size)
        return row == info.key_words[index] ? "holds the key" : "does not hold the key";
    return row == 0 ? "blank" : "programmed";
}

// Reads rows 0 to 5 back; false when a key row does not hold the key.
bool read_back_key_rows(FUSE_SCANS& scans, const HPS_FUSE_INFO_TYPE& info)
{
    bool holds_key = true;
    scans.instruction(INSTR_KEY_READ, 0);
    // A scan returns the row that the scan before it addressed. The first result therefore belongs
    // to no requested row and is skipped, and the seventh scan is there to fetch row 5.
    for (unsigned n = 0; n < READ_BACK_SCANS; ++n)
    {
        unsigned char read[8] = {}, reversed[8] = {};
        scans.address(0, n, KEY_SHIFT, 0, read);
        if (n == 0)
            continue;
        // Register bit i carries row bit 63 - i, so the bits are mirrored before the row is
        // compared with a key word.
        reverse_bit_to_byte_array(0, 64, read, reversed);
        uint64_t row = 0;
        for (unsigned b = 0; b < 8; ++b)
            row |= uint64_t(reversed[b]) << (8 * b);
        const unsigned index = n - 1;
        zpgm_msg_debug("\tRead UAF Row %u\t\t:%s", index, scans.ok() ? row_state(row, index, info) : "not read");
        // A row counts against the key only if its scan succeeded; a failed scan is left to ok(),
        // which fails the entry by itself.
        holds_key = holds_key && (!scans.ok() || index >= info.key_size || row == info.key_words[index]);
    }
    return holds_key;
}

void program_lockout(FUSE_SCANS& scans, uint32_t lockout)
{
    static const struct
    {
        const char* line;
        unsigned code;
    } lockouts[] = {{"\tIssue UAF_LOCKOUT1 instruction", INSTR_LOCKOUT1},
                    {"\tIssue UAF_LOCKOUT2 instruction", INSTR_LOCKOUT2},
                    {"\tIssue UAF_EXT_LKOUT_WRT instruction", INSTR_LOCKOUT3}};
    scans.instruction(INSTR_PREPARE, SETTLE_US);
    // The lockout must be 1 to 3, as it indexes the table less one. The caller skips 0, and the
    // option file reader refuses numbers above 3.
    zpgm_msg_debug("%s", lockouts[lockout - 1].line);
    scans.instruction(lockouts[lockout - 1].code, 0);
    const unsigned char zero = 0;
    // The lockout is triggered by a single 0 bit, followed by idle clocks and the same delay a
    // fuse address gets, before the closing instruction is loaded.
    scans.data(1, DR_WAIT, &zero, 1, nullptr, 0);
    scans.idle();
    scans.wait(FUSE_US);
    scans.instruction(INSTR_LOCKOUT_END, SETTLE_US);
}

void read_secure_fuses(FUSE_SCANS& scans)
{
    // The low 20 bits of an address vector, which are always 0.
    const unsigned char zeros[3] = {};
    // Twenty bits fill two and a half bytes; the upper half of the last byte stays 0, and the line
    // shows six digits, such as 0x000002.
    unsigned char read[3] = {};
    scans.instruction(INSTR_SECURE_READ, 0);
    scans.data(20, 0, zeros, 20, read, 20);
    scans.idle();
    scans.wait(FUSE_US);
    zpgm_msg_debug("\tRead secure fuse\t:%s\n", PGM_COMMON::convert_byte_array_to_hex_string(read, 3, true, true).c_str());
}

}  // namespace

// The information is taken by value, and each way out releases the key in this copy; the caller's
// own copy is the caller's to release.
bool ZPGM_FUSE_PROGRAMMER::fuse_programing(const std::string& cable_name, unsigned position, HPS_FUSE_INFO_TYPE info,
                                           const PGM_DEVICE* device)
{
    const int timeout = cfg_get_int_value("ZPGM_FIND_HW_TIMEOUT_MS", 5000);
    zpgm_msg_debug("fuse_programing: vji_find_hardware timeout set to %d ms", timeout);
    VJI_HARDWARE hardware{};
    if (vji_find_hardware(cable_name.c_str(), &hardware, unsigned(timeout)) != VJI_NO_ERROR)
    {
        info.release_key();
        zpgm_post(MSG_ZPGM::E::NO_HARDWARE());
        return false;
    }
    VJI_OPEN* open = nullptr;
    if (JAPI::open_vji_device(hardware.chain_id, position, open, CLAIMS, CLAIM_COUNT, APPLICATION, true, true) !=
        VJI_NO_ERROR)
    {
        info.release_key();
        std::fputs("Fail to open device\n", stdout);
        return false;
    }
    FUSE_SCANS scans(open);
    bool result = check_idcode(scans, position, device);
    if (result)
    {
        if (info.boot_fuse != 0)
            program_boot_fuses(scans, info.boot_fuse);
        // Stays true for an entry without a key, so that a missing read-back does not fail it.
        bool holds_key = true;
        if (info.key_size != 0)
        {
            program_key_rows(scans, info);
            holds_key = read_back_key_rows(scans, info);
        }
        // The lockout must follow the key rows, because once it is blown the device refuses key
        // rows.
        if (info.uaf_lockout != 0)
            program_lockout(scans, info.uaf_lockout);
        read_secure_fuses(scans);
        result = scans.ok() && holds_key;
    }
    // Unlock and close are separate statements, so the device is closed even if the burn or the
    // unlock failed; joined by && the first failure would skip the rest.
    const bool unlocked = vji_unlock(open) == VJI_NO_ERROR;
    const bool closed = vji_close_device(open) == VJI_NO_ERROR;
    info.release_key();
    return result && unlocked && closed;
}
