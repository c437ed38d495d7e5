// The configuration-option bits: the backup check before programming, the
// examine and the key programming.
#include "pgme_quenby_algorithm.h"

#include "pgme_msgs.h"
#include "pgm_quenby_icb.h"

#include <algorithm>
#include <cstdio>

#include <cstring>

namespace {

// Decides whether a partial programming request must grow to the full chip, programs key files and
// examines a device into a new file image. The work goes through the shared JTAG engine
// m_japi_engine and acts on the positions marked by select(), so selection and staged accesses
// must be right before each send. The backup check edits op_mask in m_data, so it has to run
// before those masks are acted on. Key programming requires m_is_ekp; the backup check and the
// examine refuse it.
constexpr unsigned ADDRESS_BITS = 23;
constexpr unsigned WORD_BITS = 32;
// Four words of 32 bits make a backup of 16 bytes.
constexpr unsigned BACKUP_WORDS = 4;
constexpr unsigned WORD_WAIT_US = 320;
constexpr unsigned FULL_CHIP = PGM_OP_PROGRAM | PGM_OP_ERASE;

}  // namespace

// Looks just at devices that program some block but not the option block itself. Each is selected
// alone while its backup is read, then deselected again.
void PGME_QUENBY_ALGORITHM::check_icb_bits()
{
    if (m_is_ekp)
    {
        PGME_INTERNAL_ERROR("!m_is_ekp");
        return;
    }
    deselect_all();
    for (unsigned p = 0; p < m_data.size(); ++p)
    {
        if ((m_data[p].op_mask[ICB] & PGM_OP_PROGRAM) || !check_active(PGM_OP_PROGRAM, p, ICB, CFM0))
            continue;
        select(p, true);
        check_icb_bits(p);
        select(p, false);
    }
}

// Returns false for internal errors only; a backup that is bad or differs still returns true and
// shows up as widened operation masks. A device with a key file name goes to the full chip without
// its flash being read.
bool PGME_QUENBY_ALGORITHM::check_icb_bits(unsigned device)
{
    const PGM_CHAIN_ELEMENT* element = element_at(device);
    if (element == nullptr)
        return PGME_INTERNAL_ERROR("element != NULL"), false;
    bool full_chip = !element->get_key_filename().empty();
    if (!full_chip)
    {
        const unsigned block = element->get_icb_backup_block();
        if (block == 0 || block > CFM0)
            return PGME_INTERNAL_ERROR("block != PGM_FLASH_BLOCK_INVALID"), false;
        const uint32_t address = m_data[device].block_start_addr[block];
        const uint8_t* image = file_image(device);
        uint8_t read[PGM_CHAIN_ELEMENT::QUENBY_BACKUP_BYTES] = {};
        // The order matters: the null test guards the pointer arithmetic, and the flash is read
        // only if the file's own backup is intact. A failed read counts like a mismatch, so doubt
        // leads to the full-chip operation.
        full_chip = image == nullptr || !PGM_CHAIN_ELEMENT::check_icb_backup_integrity(image + address) ||
                    !read_icb_backup_data(device, address, read) ||
                    std::memcmp(read, image + address, sizeof read) != 0;
    }
    if (!full_chip)
        return true;
    pgme_post(MSG_PGME::W::ENFORCE_FULLCHIP_OPERATION(int(device + 1)));
    // The flags are added with OR, so a verify or blank check already requested for a block stays
    // in place.
    for (unsigned b = ICB; b <= CFM0; ++b)
        m_data[device].op_mask[b] |= FULL_CHIP;
    return true;
}

// Reads the 16 backup bytes at address into buffer. The caller must have selected the device, and
// buffer must hold four words.
bool PGME_QUENBY_ALGORITHM::read_icb_backup_data(unsigned device, uint32_t address, uint8_t* buffer)
{
    if (buffer == nullptr)
        return PGME_INTERNAL_ERROR("backup_data != NULL"), false;
    m_data[device].current_addr = address;
    if (!setup_address())
    {
        m_japi_engine->reset(JAPI_ENGINE::ALL);
        drop_accesses();
        return false;
    }
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(PGM_INSTR_ISC_READ);
    bool ok = send(true, false, 0) && japi_flush();
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    // The address is set once, before the loop; successive scans deliver successive words.
    for (unsigned k = 0; ok && k < BACKUP_WORDS; ++k)
    {
        // Word k lands at byte 4k, so the last one, k = 3, fills bytes 12 to 15. The flush follows
        // the loop, so buffer must stay valid until then.
        m_japi_engine->set_dr_read_access_ptr(WORD_BITS, buffer + 4 * k, device);
        ok = send(false, true, 1);
    }
    ok = ok && japi_flush();
    // Runs after success and failure alike, because the engine was given pointers into the
    // caller's buffer, which is a local array in check_icb_bits.
    drop_accesses();
    return ok;
}

// The key file's data go to the devices unchanged and are never printed.
bool PGME_QUENBY_ALGORITHM::setup_ekp_address()
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(PGM_INSTR_ISC_ADDRESS_SHIFT);
    set_japi_dr_access(ADDRESS_BITS, ADDRESS_BITS, 0, 0, PGME_ALL_DEVICES);
    for (unsigned p = 0; p < positions(); ++p)
    {
        if (!selected(p))
            continue;
        const uint8_t* address = element_at(p)->get_qnby_key_address();
        unsigned char* bits = m_japi_engine->get_element_write_dr_data(p);
        if (address == nullptr || bits == nullptr)
            return PGME_INTERNAL_ERROR("addr != NULL"), false;
        std::memcpy(bits, address, PGM_CHAIN_ELEMENT::QUENBY_KEY_ADDRESS_BYTES);
    }
    return send(true, true, 1) && japi_flush();
}

// Writes consecutive words from the start of the chosen key part to all selected devices in
// parallel. The start address must already be loaded, since none is sent here.
bool PGME_QUENBY_ALGORITHM::program_ekp_words(PGM_INSTR_NAME instruction, bool icb, unsigned words)
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(instruction);
    set_japi_dr_access(WORD_BITS, WORD_BITS, 0, 0, PGME_ALL_DEVICES);
    if (!send(true, false, 0) || !japi_flush())
        return false;
    for (unsigned k = 0; k < words; ++k)
    {
        for (unsigned p = 0; p < positions(); ++p)
        {
            if (!selected(p))
                continue;
            const uint8_t* data = icb ? element_at(p)->get_qnby_key_icb() : element_at(p)->get_qnby_key_backup();
            unsigned char* bits = m_japi_engine->get_element_write_dr_data(p);
            if (data == nullptr || bits == nullptr)
                return PGME_INTERNAL_ERROR("data != NULL"), false;
            std::memcpy(bits, data + 4 * k, 4);
        }
        // Each word is flushed and waited for before the next is filled in. Four backup words thus
        // spend at least 4 * 320 = 1280 microseconds waiting.
        if (!send(false, true, 3) || !japi_flush() || !japi_delay(WORD_WAIT_US) || !japi_flush())
            return false;
    }
    return true;
}

bool PGME_QUENBY_ALGORITHM::program_ekp_backup_data()
{
    return program_ekp_words(PGM_INSTR_NAME(44), false, BACKUP_WORDS);
}

bool PGME_QUENBY_ALGORITHM::program_ekp_icb_data()
{
    return program_ekp_words(PGM_INSTR_NAME(45), true, PGM_CHAIN_ELEMENT::QUENBY_KEY_ICB_BYTES / 4);
}

// Needs the key address loaded again beforehand. It stops at the first difference and logs just
// the word's index and the device, keeping key data out of the output.
bool PGME_QUENBY_ALGORITHM::verify_ekp_backup_data()
{
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    stage_on_selected(PGM_INSTR_ISC_READ);
    set_japi_dr_access(WORD_BITS, 0, WORD_BITS, 0, PGME_ALL_DEVICES);
    if (!send(true, false, 0) || !japi_flush())
        return false;
    for (unsigned k = 0; k < BACKUP_WORDS; ++k)
    {
        if (!send(false, true, 3) || !japi_flush())
            return false;
        for (unsigned p = 0; p < positions(); ++p)
        {
            if (!selected(p))
                continue;
            const uint8_t* data = element_at(p)->get_qnby_key_backup();
            const unsigned char* read = m_japi_engine->get_element_read_dr_data(p);
            if (data == nullptr || read == nullptr)
                return PGME_INTERNAL_ERROR("data != NULL && read_data != NULL"), false;
            if (std::memcmp(read, data + 4 * k, 4) != 0)
            {
                pgme_msg_debug("EKP QNBY: key backup word %u of device %d differs", k, int(p + 1));
                return false;
            }
        }
    }
    return true;
}

// Runs erase, key backup, read-back, option block and ISP exit in that order. The key steps are
// chained through key_ok, so a failed erase or write skips the remaining key steps.
bool PGME_QUENBY_ALGORITHM::program_key(unsigned device)
{
    if (!m_is_ekp)
        return PGME_INTERNAL_ERROR("m_is_ekp"), false;
    progress(0);
    if (device == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    else
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(device + 1)));
    unsigned count = 0;
    for (unsigned p = 0; p < positions(); ++p)
    {
        // Sets every position either way, which also clears any selection left by an earlier
        // operation.
        select(p, is_possible_active(p, device) && reachable(p));
        if (selected(p))
        {
            pgme_msg_debug("EKP QNBY: activation on %d", int(p + 1));
            ++count;
        }
    }
    if (count == 0)
        return PGME_INTERNAL_ERROR("count > 0"), false;
    // The key backup must program and read back: a device whose key is not
    // what the file holds is no success, whatever the later steps say.
    bool key_ok = fullchip_erase(false, false, device);
    if (key_ok)
        progress(25);
    key_ok = key_ok && setup_ekp_address() && program_ekp_backup_data();
    if (key_ok)
        progress(50);
    // The address is loaded a second time because the words just programmed started from it, and
    // the read-back must start there too.
    key_ok = key_ok && setup_ekp_address() && verify_ekp_backup_data();
    if (key_ok)
        progress(75);
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    set_japi_instruction(PGM_INSTR_ISC_ADDRESS_SHIFT, device);
    set_japi_dr_access(ADDRESS_BITS, ADDRESS_BITS, 0, 0, device);
    bool icb_ok = send(true, true, 1) && japi_flush() && program_ekp_icb_data() &&
                  verify_dsm("programming the option block", true);
    if (icb_ok)
        progress(100);
    // The exit is sent whatever the steps before it returned, so a failed device does not stay in
    // programming mode. The reset drops accesses staged by a step that stopped halfway.
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    set_japi_instruction(PGM_INSTR_ISC_DISABLE, device);
    const bool left = send(true, false, 0) && japi_flush();
    if (!key_ok)
        for (unsigned p = 0; p < positions(); ++p)
            if (selected(p))
                pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE("Key programing", int(p + 1)));
    // The exit has its own result, so a run whose data steps passed still fails if leaving the
    // mode did not work.
    return key_ok && icb_ok && left;
}

// Returns the examined position, or PGME_ALL_DEVICES as the failure value. Exactly one device may
// match.
unsigned PGME_QUENBY_ALGORITHM::exam(unsigned device)
{
    if (m_is_ekp)
        return PGME_INTERNAL_ERROR("!m_is_ekp"), PGME_ALL_DEVICES;
    if (device == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE());
    else
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(int(device + 1)));
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    deselect_all();
    unsigned count = 0, position = 0;
    // An end address, not a sum of block sizes. On the ZQ02SA the sectors occupy bytes 4096 to
    // 53247, giving 53248, while the blocks add up to only 2048 + 49152 = 51200.
    uint64_t size = 0;
    for (unsigned p = 0; p < m_data.size(); ++p)
    {
        if (!is_possible_active(p, device) || !check_active(PGM_OP_EXAMINE, p, ICB, CFM0))
            continue;
        select(p, true);
        position = p;
        ++count;
        // The image reaches the end of its last block (the blocks need not
        // lie back to back: the done page sits between the ICB and UFM1).
        for (unsigned b = ICB; b <= CFM0; ++b)
            if (m_data[p].block_byte_size[b] != 0)
                size = std::max<uint64_t>(size, uint64_t(m_data[p].block_start_addr[b]) + m_data[p].block_byte_size[b]);
        pgme_msg_debug("QNBY: Examine device %d of size 0x%08X", int(p + 1), unsigned(size));
    }
    if (count != 1 || size == 0)
        return PGME_INTERNAL_ERROR("count == 1 && device_size > 0"), PGME_ALL_DEVICES;
    // Bytes that no block read covers, such as gaps between blocks, keep the erased value 0xFF.
    std::vector<uint8_t> image(size, 0xFF);
    for (unsigned b = 1; b <= CFM0; ++b)
    {
        if (m_data[position].block_byte_size[b] == 0)
            continue;
        select(position, true);
        // Each block is stored at its flash start address, so offsets in the image equal flash
        // addresses.
        if (!access_flash(b, PGM_INSTR_ISC_READ, false, image.data() + m_data[position].block_start_addr[b]))
            return PGME_ALL_DEVICES;
    }
    // Must come before the image is put into the file's section, because it also rebuilds the
    // option block inside this buffer.
    const std::string map = interpret_backup_bits(image.data(), position);
    if (map.empty())
        return PGME_INTERNAL_ERROR("flash_mapping.size() > 0"), PGME_ALL_DEVICES;
    PGM_CHAIN_ELEMENT* element = element_at(position);
    // Created after the last error return, so no failure path has to release it.
    auto* examined = new PGMIO_BITFIELD();
    examined->set_file_kind(PGMIO_FILE_POF);
    examined->set_device_name(element->get_device()->get_name());
    // The file's text names the reader and carries the flash map.
    examined->set_text("Programmer\n" + map);
    examined->add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(image.data(), unsigned(size * 8)));
    element->set_bitfield(examined);
    return position;
}

// Builds the flash map text and, when a backup is found, has rebuild_icb work on data in place.
// The data must span all the device's blocks.
std::string PGME_QUENBY_ALGORITHM::interpret_backup_bits(uint8_t* data, unsigned device)
{
    if (data == nullptr)
        return PGME_INTERNAL_ERROR("data != NULL"), std::string();
    if (device >= m_data.size())
        return PGME_INTERNAL_ERROR("active < DWORD(this->device_chain().size())"), std::string();
    const PGME_QUENBY_DEVICE_DATA& d = m_data[device];
    std::string text = map_item("", "bICB", d.block_start_addr[ICB], uint64_t(d.block_byte_size[ICB]) * 8);
    int backup = -1;
    // Searches from CFM0 down to block 3 and takes the first intact backup, so the highest block
    // wins. Blocks of size zero are passed over.
    for (unsigned b = CFM0; b >= 3 && backup < 0; --b)
        if (d.block_byte_size[b] != 0 && PGM_CHAIN_ELEMENT::check_icb_backup_integrity(data + d.block_start_addr[b]))
        {
            backup = int(b);
            pgme_msg_debug("QNBY: Found backup ICB of device %d at block %d", int(device + 1), backup);
        }
    // Without a backup there is no option vector to decode, so the default map is used and the
    // option area stays unchanged.
    if (backup < 0)
        return default_flash_map(text, device);
    const uint8_t* area = data + d.block_start_addr[backup];
    // The vector sits in the odd bytes, lowest byte first: byte 1 gives bits 0 to 7, byte 7 bits
    // 24 to 31 and byte 15 bits 56 to 63. Vector bit 30 is therefore bit 6 of byte 7.
    uint64_t vector = 0;
    for (unsigned i = 0; i < 8; ++i)
        vector |= uint64_t(area[2 * i + 1]) << (8 * i);
    unsigned cfm_add = 0;
    const bool dual_image = rebuild_icb(data, device, vector, cfm_add);
    return dual_image ? dual_image_map(text, device) : single_image_map(text, device, cfm_add);
}
