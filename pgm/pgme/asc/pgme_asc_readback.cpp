// Blank check, verify and examine of the active-serial flash: reads of at
// most 2048 bytes from address 0, compared with the blank flash (all of it)
// or the bit-reversed data, or handed to the element in the file's bit order. A
// half-size flash holds only the first half of a 16 Mbit file: verify and
// examine say that they covered that half only.
#include "pgme_asc_algorithm.h"

#include "pgme_msgs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned ANY_DEVICE = 0xFFFFFFFF;

}  // namespace

VJI_ERROR PGME_ASC_ALGORITHM::read_chunk(uint32_t address, uint8_t* out, unsigned n)
{
    uint8_t buffer[6] = {};
    const uint8_t opcode = m_micron_flow ? READ : FAST_READ;
    load_instruction(opcode, buffer, address_bits(), address);
    const unsigned header = 8 + address_bits() + (m_micron_flow ? 0 : 8);
    return command(buffer, header, out, 8 * n);
}

// Compares chunk by chunk; a difference posts the operation's error. A
// blank check covers every chunk of the flash once the flash takes part in
// it, whatever the file's data reaches.
bool PGME_ASC_ALGORITHM::compare(uint64_t n, unsigned filter, unsigned chunk, const uint8_t* reference)
{
    const bool whole_flash = reference == nullptr && set_active_device(ANY_DEVICE, filter, ANY_DEVICE);
    std::vector<uint8_t> read(READ_CHUNK);
    const std::vector<uint8_t> blank(READ_CHUNK, 0xFF);
    const char* what = filter == PGM_OP_VERIFY ? "Verify" : "Blank-check";
    VJI_ERROR code = VJI_NO_ERROR;
    for (uint64_t offset = 0; offset < n; offset += chunk)
    {
        if (user_stopped())
            return fail_unlocked(VJI_NO_ERROR, nullptr);
        const unsigned length = unsigned(std::min<uint64_t>(chunk, n - offset));
        if (whole_flash || set_active_device(uint32_t(offset), filter, ANY_DEVICE))
        {
            pgme_msg_debug("%s at address 0x%.X with total of 0x%.X bytes data", what, unsigned(offset), unsigned(n));
            if ((code = read_chunk(uint32_t(offset), read.data(), length)) != VJI_NO_ERROR)
                return fail_unlocked(code, nullptr);
            const uint8_t* expected = reference != nullptr ? reference + offset : blank.data();
            const uint8_t* differing = std::mismatch(read.data(), read.data() + length, expected).first;
            if (differing != read.data() + length)
            {
                pgme_post_verify_error(0, filter != PGM_OP_VERIFY,
                                       pgme_address_text(offset + uint64_t(differing - read.data())));
                set_progress(offset + length, n);
                return fail_unlocked(VJI_NO_ERROR, nullptr);
            }
        }
        set_progress(offset + length, n);
    }
    if (user_stopped())
        return fail_unlocked(VJI_NO_ERROR, nullptr);
    return true;
}

// The whole flash, not only as much of it as the file holds: a flash is
// blank only when every byte of it reads 0xFF.
bool PGME_ASC_ALGORITHM::blank_check()
{
    set_progress(0, 1);
    pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(1));
    const uint64_t n = flash() != nullptr ? flash()->device_bit_size / 8 : handled_bytes(false);
    return compare(n, PGM_OP_BLANK_CHECK, READ_CHUNK, nullptr);
}

bool PGME_ASC_ALGORITHM::verify()
{
    build_rev_data();
    set_progress(0, 1);
    pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE("", 1));
    const uint64_t n = handled_bytes(false);
    if (n < file_bits() / 8)
        pgme_post(MSG_PGME::W::PGME_SPI_VERIFIED_FIRST_PART_ONLY(16, 8, 1));
    return compare(n, PGM_OP_VERIFY, m_aai_mode ? 2 : READ_CHUNK, m_rev_data.data());
}

bool PGME_ASC_ALGORITHM::exam()
{
    const uint64_t bits = file_bits();
    if (bits % 8 != 0)
        PGME_INTERNAL_ERROR("(asc_bit_count % 8) == 0");
    const uint64_t n = bits / 8;
    std::vector<uint8_t> image(n, 0);
    set_progress(0, 1);
    pgme_post(MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(1));
    const uint64_t read_bytes = handled_bytes(false);
    if (read_bytes < n)
        pgme_post(MSG_PGME::W::PGME_SPI_EXAMINED_FIRST_PART_ONLY(16, 8, 1));
    VJI_ERROR code = VJI_NO_ERROR;
    uint64_t offset = 0;
    for (; offset < read_bytes && !user_stopped(); offset += READ_CHUNK)
    {
        const unsigned length = unsigned(std::min<uint64_t>(READ_CHUNK, read_bytes - offset));
        if ((code = read_chunk(uint32_t(offset), image.data() + offset, length)) != VJI_NO_ERROR)
            break;
        set_progress(offset + length, read_bytes);
    }
    if (code != VJI_NO_ERROR || user_stopped())
        return fail_unlocked(code, nullptr);
    std::fill(image.begin() + long(read_bytes), image.end(), 0xFF);
    std::vector<uint8_t> reversed(n);
    align_data(image.data(), reversed.data(), n);
    auto* examined = new PGMIO_BITFIELD;
    examined->set_text("Programmer");
    examined->init_sec_bitfield(bits, element()->get_device_name(), reversed.data());
    element()->set_bitfield(examined);
    return true;
}
