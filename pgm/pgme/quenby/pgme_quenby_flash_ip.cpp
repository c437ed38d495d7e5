// The flash-access IP of the helper image (node type 24 of the device's
// debug hub): whole sectors erased, blank-checked, programmed and verified
// in chunks of one IP memory (2^exponent words), the IP's memories working
// side by side while the programmer polls their status and chunk counter.
#include "pgme_quenby_algorithm.h"

#include "pgme_msgs.h"
#include "threads.h"

#include <algorithm>
#include <vector>

namespace
{

// These values go to the node's instruction register through sld_node_access_ir. A data scan that
// follows belongs to the instruction selected last, so the two must not be separated.
enum IP_INSTRUCTION : unsigned
{
    IP_ADDRESS = 1,
    IP_DATA = 2,
    IP_STATUS = 3,
    IP_INFORMATION = 4,
    IP_OPERATION = 5,
    IP_WAIT = 6,
    IP_START = 10
};
enum IP_OPERATION_BIT : unsigned
{
    IP_PROGRAM = 4,
    IP_VERIFY = 8
};
constexpr unsigned IP_ADDRESS_BITS = 23;
constexpr unsigned START_IDLE_CLOCKS = 50;
constexpr unsigned WAIT_IDLE_CLOCKS = 20000;
constexpr unsigned STATUS_RETRIES = 4;
// Counts waits in a row without a new chunk being loaded: loading chunks sets the count back to
// zero, so a long block does not use it up.
constexpr unsigned MAX_WAITS = 100;

// Selects the instruction, shifts the bits and flushes, stopping at the first step that fails. The
// caller may use the out buffer only when this returns true.
bool ip_scan(SLD_NODE_HANDLE node, unsigned instruction, unsigned bits, const uint8_t* in, uint8_t* out)
{
    return sld_node_access_ir(node, instruction) == SLD_NO_ERROR &&
           sld_node_access_dr(node, bits, in, out) == SLD_NO_ERROR && sld_node_flush(node) == SLD_NO_ERROR;
}

bool internal_error(const char* condition)
{
    PGME_INTERNAL_ERROR(condition);
    return false;
}

// Bits are numbered from the low bit of byte 0 and may cross bytes: with bytes C0 01, first 6 and
// count 3 pick bits 6, 7 and 8 and give 7. There is no bounds check, so the caller sizes the
// buffer.
uint64_t bits_value(const std::vector<uint8_t>& bytes, unsigned first, unsigned count)
{
    uint64_t value = 0;
    for (unsigned k = 0; k < count; ++k)
        value |= uint64_t(bytes[(first + k) / 8] >> ((first + k) % 8) & 1) << k;
    return value;
}

}  // namespace

bool PGME_QUENBY_ALGORITHM::read_ip_info(SLD_NODE_HANDLE node, unsigned& memory_count, unsigned& exponent)
{
    uint8_t word[4] = {};
    if (!ip_scan(node, IP_INFORMATION, 32, nullptr, word))
        return false;
    // Byte 0 is the number of memories and byte 1 the exponent of their size in words. On a failed
    // scan both outputs keep their old values.
    memory_count = word[0];
    exponent = word[1];
    return true;
}

bool PGME_QUENBY_ALGORITHM::read_ip_status(SLD_NODE_HANDLE node, unsigned& counter, unsigned memory_count,
                                           unsigned counter_bits)
{
    // The register holds three bits per memory, then the chunk counter. With 2 memories and
    // exponent 5 the caller asks for 15 counter bits, so 21 bits are read into 4 bytes, one more
    // than needed.
    const unsigned bits = 3 * memory_count + counter_bits;
    std::vector<uint8_t> status((bits + 7) / 8 + 1, 0);
    if (!ip_scan(node, IP_STATUS, bits, nullptr, status.data()))
        return false;
    bool good = true;
    for (unsigned i = 0; i < memory_count; ++i)
    {
        const unsigned memory = unsigned(bits_value(status, 3 * i, 3));
        // Bit 2 of a memory's field marks a failure. The loop goes on after one, so that the log
        // names each failing memory; the counter is then left untouched.
        if (memory & 4)
        {
            pgme_msg_debug("QNBY IP status at memory index %d fail: %d", int(i), int(memory));
            good = false;
        }
    }
    if (good)
        counter = unsigned(bits_value(status, 3 * memory_count, counter_bits));
    return good;
}

bool PGME_QUENBY_ALGORITHM::ip_access_flash(SLD_NODE_HANDLE node, unsigned device, unsigned block,
                                            unsigned memory_count, unsigned exponent, uint32_t device_words,
                                            unsigned progress_base, unsigned operation)
{
    const PGM_CHAIN_ELEMENT* element = element_at(device);
    const PGME_QUENBY_DEVICE_DATA* data = device_data(device);
    if (element == nullptr || data == nullptr)
        return internal_error("element != NULL");
    // The operation is shifted into a 4-bit register below, so a higher bit would be lost and zero
    // would ask for nothing.
    if ((operation & 0xF0) != 0)
        return internal_error("(operation & 0xF0) == 0");
    if ((operation & 0x0F) == 0)
        return internal_error("(operation & 0x0F) != 0");
    if (block == 0 || block > CFM0)
        return internal_error("block_index > 0 && block_index <= DWORD(PGM_FLASH_BLOCK_CFM0)");
    const uint32_t block_bytes = data->block_byte_size[block];
    if (block_bytes == 0 || block_bytes % 4 != 0)
        return internal_error("BLOCK_BYTE_SIZE > 0 && ((BLOCK_BYTE_SIZE % 4) == 0)");
    const uint32_t chunk_words = uint32_t(1) << exponent;
    // The limit of 16 also keeps the counter width, 20 - exponent, at 4 bits or more. A block must
    // be a whole number of chunks, because a partly filled memory is never sent.
    if (exponent > 16 || memory_count == 0 || (block_bytes / 4) % chunk_words != 0)
        return internal_error("(BLOCK_UINT_SIZE % MEMORY_UINT_SIZE) == 0");
    const bool with_data = (operation & (IP_PROGRAM | IP_VERIFY)) != 0;
    const uint8_t* image = file_image(device);
    if (with_data && image == nullptr)
        return internal_error("element->get_bitfield() != NULL");

    // The IP counts in 32-bit words while the block table holds bytes. The same word address,
    // times 4, later finds the chunk in the file image.
    uint32_t address = data->block_start_addr[block] / 4;
    const uint8_t op = uint8_t(operation);
    if (sld_node_access_ir(node, IP_START) != SLD_NO_ERROR || sld_node_rti(node, START_IDLE_CLOCKS) != SLD_NO_ERROR ||
        !ip_scan(node, IP_OPERATION, 4, &op, nullptr))
        return false;

    const uint32_t chunks = block_bytes / 4 / chunk_words;
    const unsigned chunk_bits = 32 * chunk_words;
    const uint8_t flag = 0;
    unsigned sent = 0, failures = 0, waits = 0;
    for (;;)
    {
        unsigned counter = 0;
        // The counter may lag behind sent by at most one chunk per memory. Testing counter > sent
        // first keeps the unsigned subtraction from wrapping. The fourth bad reading in a row ends
        // the operation.
        if (!read_ip_status(node, counter, memory_count, 20 - exponent) || counter > sent ||
            sent - counter > memory_count)
        {
            pgme_msg_debug("QNBY IP: Device %d status fail iteration %d", int(device + 1), int(failures));
            if (++failures >= STATUS_RETRIES)
                return false;
            continue;
        }
        // Success needs the last chunk counted by the IP, not merely sent, and that count comes
        // from a status reading without a failing memory.
        if (counter == sent && sent == chunks)
            return true;
        // Also reached when the last chunks are out but not yet counted; these waits draw on the
        // same limit.
        if (sent == chunks || sent - counter >= memory_count)
        {
            // Every memory is busy: let the IP work.
            if (++waits > MAX_WAITS || sld_node_access_ir(node, IP_WAIT) != SLD_NO_ERROR)
                return false;
            for (int k = 0; k < 3; ++k)
            {
                thr_msleep(2);
                if (sld_node_rti(node, WAIT_IDLE_CLOCKS) != SLD_NO_ERROR || sld_node_flush(node) != SLD_NO_ERROR)
                    return false;
            }
            failures = 0;
            continue;
        }
        // Refills as many memories as the counter has freed: with 2 memories, counter 3 and sent
        // 4, one chunk goes out and sent becomes 5.
        while (sent < counter + memory_count && sent < chunks)
        {
            uint8_t address_bits[4] = {uint8_t(address), uint8_t(address >> 8), uint8_t(address >> 16)};
            // Without program or verify no image data is needed, so a single zero bit is shifted
            // in place of the chunk. The idle clocks afterwards are one per chunk bit in both
            // cases.
            const bool ok =
                ip_scan(node, IP_ADDRESS, IP_ADDRESS_BITS, address_bits, nullptr) &&
                sld_node_access_ir(node, IP_DATA) == SLD_NO_ERROR &&
                sld_node_access_dr(node, with_data ? chunk_bits : 1, with_data ? image + uint64_t(address) * 4 : &flag,
                                   nullptr) == SLD_NO_ERROR &&
                sld_node_rti(node, chunk_bits) == SLD_NO_ERROR && sld_node_flush(node) == SLD_NO_ERROR;
            address += chunk_words;
            if (!ok)
                return false;
            ++sent;
        }
        // sent covers this block alone, so progress_base carries the share of earlier ones. With
        // 4096 device words and 512-word chunks, 4 chunks add 50. The lower bound of 1 avoids a
        // division by zero for a device smaller than one chunk.
        progress(unsigned(uint64_t(sent) * 100 / std::max<uint32_t>(1, device_words / chunk_words)) + progress_base);
        failures = waits = 0;
    }
}
