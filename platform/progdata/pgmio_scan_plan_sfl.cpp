// The scans that program the serial flash behind a .jic's loader design
// (PGMIO_SCAN_PLAN::sfl_section), as the programmer's loader algorithm
// sends them in page mode to an enhanced loader (versions 1 to 3).
//
// The loader design's hub is taken as the loader's own: its instruction
// field is the loader's 12 bits, the loader is the first node the design
// word names, and the address field is as wide as the design's highest
// node needs. The flash is the one the .jic names; the flash database's
// records of its size give the longest sector-erase and page-program times
// and the smallest sector, so that every sector the data reaches is erased
// whichever of them is fitted. Before anything is erased the flash's
// electronic signature is read and compared with the signature of the
// configuration flash of that size, so that a file played on a board with
// another flash stops while that flash still holds its data.
#include "pgmio_scan_plan.h"

#include "cfg_stream.h"
#include "flashdb.h"
#include "pgm_device.h"
#include "pgmio_sfl_frames.h"

#include <algorithm>
#include <bit>

namespace {

constexpr unsigned HUB_IR_BITS = 12;
constexpr unsigned PAGE_BYTES = 256;
constexpr unsigned ADDRESS_BITS = 24;
constexpr uint64_t THREE_BYTE_LIMIT = uint64_t(16) << 20;  // larger flashes take 4-byte addresses
constexpr uint8_t WRITE_ENABLE = 0x06, READ_STATUS = 0x05, PAGE_PROGRAM = 0x02, SECTOR_ERASE = 0xD8, READ = 0x03,
                  READ_SIGNATURE = 0xAB;
// A status read is armed in 16 bits and pushed in 17: the answer leaves one
// bit late after the opcode, its most significant bit first, so status bit
// i is pushed bit 16 - i. Busy is bit 0, the write latch bit 1.
constexpr unsigned STATUS_LOAD_BITS = 16, STATUS_PUSH_BITS = 17, STATUS_IDLE_AT = 15;
// An array read is armed in 2080 bits; its page leaves from pushed bit 33
// on, bit 0 of each byte first.
constexpr unsigned READ_LOAD_BITS = 2080, READ_HEADER_BITS = 33;
// A signature read is armed in 40 bits (the opcode, three dummy bytes and
// the answer's) and pushed in 41: the signature leaves from pushed bit 33
// on, its most significant bit first.
constexpr unsigned SIGNATURE_LOAD_BITS = 40, SIGNATURE_PUSH_BITS = 41, SIGNATURE_AT = 33;
constexpr unsigned CHIP_SELECT_BITS = 8;
// A wait longer than this is cut into pieces (SFL_SCANS::wait).
constexpr uint64_t WAIT_PIECE_US = 500000;

struct SFL_HUB
{
    unsigned address = 0;
    unsigned address_bits = 0;
};

struct SFL_FLASH
{
    uint64_t bytes = 0;         // the flash's size
    uint32_t sector_bytes = 0;
    uint64_t erase_us = 0;
    uint64_t page_us = 0;
    uint8_t signature = 0;      // the configuration flash's of that size; 0: none
};

const PGMIO_SECTION* flash_data(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    return data != nullptr ? data->find_section(PGM_POF_BLOCK_FLASH) : nullptr;
}

bool loader_hub(const PGM_CHAIN_ELEMENT* element, SFL_HUB& hub)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    const uint32_t nodes = CFG_STREAM::design_word(data->get_cff_base_address(), data->get_cff_bit_count()) & 0xFFFF;
    if (nodes == 0)
        return false;
    hub.address = unsigned(std::countr_zero(nodes)) + 1;
    hub.address_bits = unsigned(std::bit_width(unsigned(std::bit_width(nodes))));
    return true;
}

// The flash database's records of the flash's size that take pages; the
// signature is the one its records with a signature agree on.
bool flash_times(const PGM_CHAIN_ELEMENT* element, SFL_FLASH& flash)
{
    const PGM_DEVICE* device = element->get_sec_device(0);
    if (device == nullptr)
        return false;
    flash.bytes = device->get_memory_size_bytes();
    const PGMDEV_FLASH_MANAGER database(1, 1, 0, 0);
    bool signatures_agree = true;
    for (unsigned i = 0; i < database.get_flash_count(); ++i)
    {
        const PGMDEV_SFL_FLASH_INFO& record = database.get_flash(i);
        if (uint64_t(record.device_bit_size) != flash.bytes * 8 || record.aai_mode)
            continue;
        flash.sector_bytes = flash.sector_bytes == 0 ? record.device_sector_byte
                                                     : std::min(flash.sector_bytes, record.device_sector_byte);
        flash.erase_us = std::max<uint64_t>(flash.erase_us, uint64_t(record.sec_erase_time) * 1000000);
        flash.page_us = std::max<uint64_t>(flash.page_us, record.program_utime);
        if (record.velmont_id != 0 && flash.signature != 0 && record.velmont_id != flash.signature)
            signatures_agree = false;
        if (record.velmont_id != 0)
            flash.signature = record.velmont_id;
    }
    if (!signatures_agree)
        flash.signature = 0;
    return flash.sector_bytes != 0 && flash.erase_us != 0 && flash.page_us != 0;
}

PGMIO_SCAN_BITS bits_of(const PGM_BIT_ARRAY& array)
{
    PGMIO_SCAN_BITS bits;
    for (unsigned at = 0; at < array.n_bits(); at += 32)
    {
        const unsigned count = std::min(32u, array.n_bits() - at);
        bits.append_word(array.get_data_in_dword(at, count), count);
    }
    return bits;
}

PGMIO_SCAN_BITS frame(unsigned bits, uint8_t opcode, unsigned address_bits = 0, uint32_t address = 0,
                      const uint8_t* data = nullptr, unsigned n_data = 0)
{
    PGM_BIT_ARRAY array(bits);
    pgmio_sfl_make_frame(array, opcode, address_bits, address, data, n_data);
    return bits_of(array);
}

// The scans of one loader between the bypass bits of the others.
class SFL_SCANS
{
public:
    SFL_SCANS(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target, PGMIO_SCAN_SECTION& section,
              const SFL_HUB& hub, const SFL_FLASH& flash)
        : m_chain(chain), m_element(chain[target]), m_ahead(chain.size() - 1 - target), m_behind(target),
          m_steps(section.steps), m_hub(hub), m_flash(flash)
    {
    }

    // The grant requested; the second request's capture shows it granted.
    // Then the first chip select, and the flash's signature compared with
    // the one the file was made for.
    void begin()
    {
        hub_instruction(PGMIO_SFL_CODE::REQUEST);
        hub_instruction(PGMIO_SFL_CODE::REQUEST);
        PGMIO_SCAN_STEP& granted = m_steps.back();
        expect(granted, std::countr_zero(PGMIO_SFL_CODE::GRANTED), one_bit(true), PGMIO_EXIT_PROGRAMMING_FAILURE);
        hub_instruction(PGMIO_SFL_CODE::CHIP_SELECT);
        instruction(PGM_INSTR_USER0);
        PGMIO_SCAN_BITS select;
        select.append_word(1, CHIP_SELECT_BITS);
        m_steps.push_back(between(select));
        check_signature();
    }
    void end()
    {
        hub_instruction(PGMIO_SFL_CODE::RELEASE);
        m_steps.push_back(pgmio_instruction_into(m_chain, nullptr, PGM_INSTR_BYPASS));
    }
    void erase(uint32_t address)
    {
        write_enable();
        command(PGMIO_SFL_CODE::ERASE_ARM, PGMIO_SFL_CODE::ERASE_EXECUTE,
                frame(8 + ADDRESS_BITS, SECTOR_ERASE, ADDRESS_BITS, address));
        finish_write(m_flash.erase_us);
    }
    void program(uint32_t address, const uint8_t* page)
    {
        write_enable();
        command(PGMIO_SFL_CODE::PROGRAM_ARM, PGMIO_SFL_CODE::PROGRAM_EXECUTE,
                frame(8 + ADDRESS_BITS + PAGE_BYTES * 8, PAGE_PROGRAM, ADDRESS_BITS, address, page, PAGE_BYTES));
        finish_write(m_flash.page_us);
    }
    // The page at address read and its first bytes compared with expected's.
    void read(uint32_t address, const PGMIO_SCAN_BITS& expected, int failure_exit)
    {
        read_frame(PGMIO_SFL_CODE::READ_ARM, PGMIO_SFL_CODE::READ_EXECUTE,
                   frame(READ_LOAD_BITS, READ, ADDRESS_BITS, address), READ_HEADER_BITS + PAGE_BYTES * 8);
        expect(m_steps.back(), READ_HEADER_BITS, expected, failure_exit);
    }

private:
    static PGMIO_SCAN_BITS one_bit(bool value)
    {
        PGMIO_SCAN_BITS bit;
        bit.push_back(value);
        return bit;
    }
    void instruction(PGM_INSTR_NAME name) { m_steps.push_back(pgmio_instruction_into(m_chain, m_element, name)); }
    PGMIO_SCAN_STEP between(const PGMIO_SCAN_BITS& bits) const
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
        step.tdi.append(m_ahead, false);
        step.tdi.append(bits);
        step.tdi.append(m_behind, false);
        return step;
    }
    // The captured bits of the target's register from at on compared with
    // expected's.
    void expect(PGMIO_SCAN_STEP& step, unsigned at, const PGMIO_SCAN_BITS& expected, int failure_exit) const
    {
        const uint64_t before = m_ahead + at;
        const uint64_t after = step.tdi.size() - before - expected.size();
        step.tdo.append(before, false);
        step.tdo.append(expected);
        step.tdo.append(after, false);
        step.mask.append(before, false);
        step.mask.append(expected.size(), true);
        step.mask.append(after, false);
        step.failure_exit = failure_exit;
    }
    void hub_instruction(unsigned code)
    {
        instruction(PGM_INSTR_USER1);
        PGMIO_SCAN_BITS word;
        word.append_word(pgmio_hub_instruction_word(HUB_IR_BITS, m_hub.address, code),
                         HUB_IR_BITS + m_hub.address_bits);
        m_steps.push_back(between(word));
    }
    void command(unsigned arm, unsigned execute, const PGMIO_SCAN_BITS& frame_bits)
    {
        for (const unsigned code : {arm, execute})
        {
            hub_instruction(code);
            instruction(PGM_INSTR_USER0);
            m_steps.push_back(between(frame_bits));
        }
    }
    // The read armed with load, then pushed bits shifted under the execute
    // code (the target's answer behind the bypass bits of the devices
    // nearer TDO).
    void read_frame(unsigned arm, unsigned execute, const PGMIO_SCAN_BITS& load, unsigned pushed)
    {
        hub_instruction(arm);
        instruction(PGM_INSTR_USER0);
        m_steps.push_back(between(load));
        hub_instruction(execute);
        instruction(PGM_INSTR_USER0);
        PGMIO_SCAN_STEP push{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
        push.tdi.append(pushed + m_chain.size(), false);
        m_steps.push_back(std::move(push));
    }
    void write_enable()
    {
        command(PGMIO_SFL_CODE::COMMAND_ARM, PGMIO_SFL_CODE::COMMAND_EXECUTE, frame(8, WRITE_ENABLE));
    }
    // The signature read and compared, then the player's batch of compares
    // ended (pgmio_end_check_batch) before the first erase.
    void check_signature()
    {
        read_frame(PGMIO_SFL_CODE::SIGNATURE_ARM, PGMIO_SFL_CODE::SIGNATURE_EXECUTE,
                   frame(SIGNATURE_LOAD_BITS, READ_SIGNATURE), SIGNATURE_PUSH_BITS);
        PGMIO_SCAN_BITS signature;
        for (int bit = 7; bit >= 0; --bit)
            signature.push_back(((m_flash.signature >> bit) & 1) != 0);
        expect(m_steps.back(), SIGNATURE_AT, signature, PGMIO_EXIT_UNRECOGNIZED_DEVICE);
        pgmio_end_check_batch(m_chain, m_steps);
    }
    // A sector erase waits seconds. Each piece of a long wait but the last
    // ends with a bypass scan whose capture the player reads, so a player
    // that queues its clocks waits for the cable between pieces instead of
    // queueing seconds of clocks at once (OpenOCD over remote_bitbang fails
    // when its socket's buffer is full). The loader and the flash keep
    // erasing meanwhile.
    void wait(uint64_t microseconds)
    {
        for (; microseconds > WAIT_PIECE_US; microseconds -= WAIT_PIECE_US)
        {
            m_steps.push_back(pgmio_wait(WAIT_PIECE_US));
            m_steps.push_back(pgmio_instruction_into(m_chain, nullptr, PGM_INSTR_BYPASS));
            PGMIO_SCAN_STEP bypass{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
            for (PGMIO_SCAN_BITS* bits : {&bypass.tdi, &bypass.tdo, &bypass.mask})
                bits->append(m_chain.size(), false);
            m_steps.push_back(std::move(bypass));
        }
        m_steps.push_back(pgmio_wait(microseconds));
    }
    // The write's longest time waited, then the status read: a flash still
    // busy, or whose write latch is still set (the write was refused), fails.
    void finish_write(uint64_t microseconds)
    {
        wait(microseconds);
        read_frame(PGMIO_SFL_CODE::STATUS_ARM, PGMIO_SFL_CODE::STATUS_EXECUTE, frame(STATUS_LOAD_BITS, READ_STATUS),
                   STATUS_PUSH_BITS);
        PGMIO_SCAN_BITS idle;
        idle.append(2, false);
        expect(m_steps.back(), STATUS_IDLE_AT, idle, PGMIO_EXIT_PROGRAMMING_FAILURE);
    }

    const std::vector<PGM_CHAIN_ELEMENT*>& m_chain;
    const PGM_CHAIN_ELEMENT* m_element;
    uint64_t m_ahead;
    uint64_t m_behind;
    std::vector<PGMIO_SCAN_STEP>& m_steps;
    SFL_HUB m_hub;
    SFL_FLASH m_flash;
};

bool blank_page(const uint8_t* bytes, unsigned count)
{
    return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0xFF; });
}

}  // namespace

bool PGMIO_SCAN_PLAN::is_loader_flash(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    return data != nullptr && data->get_file_kind() == PGMIO_FILE_JIC &&
           element->get_n_children(PGM_POF_BLOCK_FLASH) != 0;
}

std::string PGMIO_SCAN_PLAN::sfl_refusal(const PGM_CHAIN_ELEMENT* element)
{
    SFL_HUB hub;
    SFL_FLASH flash;
    const PGMIO_SECTION* data = flash_data(element);
    if (element->get_bitfield()->get_cff_bit_count() == 0)
        return "the file holds no loader design to configure the device with first";
    if (!loader_hub(element, hub))
        return "the file's loader design holds no debug hub";
    if (data == nullptr || data->data.n_bits() % 8 != 0 || element->get_asc_dev_info() > 1)
        return "the file's data is not the image of one serial flash";
    const PGM_DEVICE* device = element->get_sec_device(0);
    if (device == nullptr || data->data.n_bits() / 8 > device->get_memory_size_bytes())
        return "the file names no flash its data fits";
    if (device->get_memory_size_bytes() > THREE_BYTE_LIMIT)
        return "its flash takes 4-byte addresses, which these files do not set up";
    if (!flash_times(element, flash))
        return "the flash database gives no erase and page-program times for a flash of its size";
    if (flash.signature == 0)
        return "the flash database gives no one signature for a flash of its size, which these files check "
               "before the erase";
    return "";
}

PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::sfl_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    const uint32_t asked = element->get_operation_mask() & m_operations;
    const bool program = (asked & PGM_OP_PROGRAM) != 0;
    PGMIO_SCAN_SECTION section{
        std::string(program ? "Program" : (asked & PGM_OP_VERIFY) != 0 ? "Verify" : "Blank-check") +
            " the flash behind device " + std::to_string(target + 1) + ": " + element->get_device_name(),
        unsigned(target + 1),
        {}};
    section.failure_exit = PGMIO_EXIT_VERIFY_FAILURE;
    SFL_HUB hub;
    SFL_FLASH flash;
    loader_hub(element, hub);
    flash_times(element, flash);
    const PGMIO_SECTION& data = *flash_data(element);
    const uint8_t* image = data.data.get_data();
    const uint64_t bytes = data.data.n_bits() / 8;
    const auto page_count = [bytes](uint64_t address) { return unsigned(std::min<uint64_t>(PAGE_BYTES, bytes - address)); };
    SFL_SCANS scans(chain, target, section, hub, flash);
    scans.begin();
    if (program)
        for (uint64_t address = 0; address < bytes; address += flash.sector_bytes)
            scans.erase(uint32_t(address));
    if ((asked & PGM_OP_BLANK_CHECK) != 0)
        for (uint64_t address = 0; address < bytes; address += PAGE_BYTES)
        {
            PGMIO_SCAN_BITS erased;
            erased.append(uint64_t(page_count(address)) * 8, true);
            scans.read(uint32_t(address), erased, PGMIO_EXIT_BLANK_CHECK_FAILURE);
        }
    if (program)
        for (uint64_t address = 0; address < bytes; address += PAGE_BYTES)
        {
            uint8_t page[PAGE_BYTES];
            std::fill(page, page + PAGE_BYTES, 0xFF);
            std::copy(image + address, image + address + page_count(address), page);
            if (!blank_page(page, PAGE_BYTES))
                scans.program(uint32_t(address), page);
        }
    if ((asked & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) != 0)
        for (uint64_t address = 0; address < bytes; address += PAGE_BYTES)
        {
            PGMIO_SCAN_BITS expected;
            expected.append_bytes(image + address, uint64_t(page_count(address)) * 8);
            scans.read(uint32_t(address), expected, PGMIO_EXIT_VERIFY_FAILURE);
        }
    scans.end();
    return section;
}
