// Monitor commands of TOVA2FLASH: erase, the program pipeline, verify,
// checksums, serial-flash transfers, calibration and monitor selection.
#include "tova2flash.h"

#include "tova2_flash_programmer_engine.h"

#include "genutil.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t ERASE_TIMEOUT_MS = 20000;
constexpr uint32_t STOP_TIMEOUT_MS = 500;
constexpr uint32_t VERIFY_TIMEOUT_MS = 500;
constexpr uint32_t SPI_TIMEOUT_MS = 10000;
constexpr uint32_t RING_SLOTS = 256;
constexpr uint32_t CHUNK_BYTES = 512;
constexpr uint32_t NO_ANSWER = 0xFFFFFFFF;

// Holds the debug library's lock for one operation.
class OPERATION_LOCK
{
public:
    explicit OPERATION_LOCK(TOVA2OCI& oci) : m_oci(oci), m_held(oci.lock() == 0) {}
    ~OPERATION_LOCK()
    {
        if (m_held)
            m_oci.unlock();
    }
    bool held() const { return m_held; }

private:
    TOVA2OCI& m_oci;
    bool m_held;
};

}  // namespace

TOVA2FLASH::TOVA2FLASH(const char* cable, int device, int instance) : TOVA2DEBUG(cable, device, instance)
{
}

TOVA2FLASH::~TOVA2FLASH() = default;

int TOVA2FLASH::open(const char* cable, int device, int instance, TOVA2FLASH** flash, int* jtag_error)
{
    auto* opened = new TOVA2FLASH(cable, device, instance);
    *flash = opened;
    return opened->open_internal("Tova II flash programmer", jtag_error, false);
}

void TOVA2FLASH::set_host_mode(bool host_mode)
{
    m_host_mode = host_mode;
}

bool TOVA2FLASH::get_host_mode() const
{
    return m_host_mode;
}

const TOVA2OCI::MONITOR_INFO* TOVA2FLASH::get_selected_monitor() const
{
    return m_monitor;
}

uint32_t TOVA2FLASH::get_time_per_byte() const
{
    return m_time_per_byte;
}

uint32_t TOVA2FLASH::get_timeout_loops() const
{
    return m_timeout_loops;
}

void TOVA2FLASH::select_onchip()
{
    m_monitor = &s_monitor_onchip;
    m_time_per_byte = 10000;
}

void TOVA2FLASH::select_kelsq(bool second)
{
    m_monitor = second ? &s_monitor_kelsq2 : &s_monitor_kelsq;
    m_time_per_byte = 10000;
}

bool TOVA2FLASH::select_cfi_flash(uint32_t base, uint32_t command_set, uint32_t bus_width,
                                  uint32_t write_buffer, uint32_t flash_size, uint32_t word_program_us,
                                  uint32_t buffer_program_us)
{
    m_monitor = nullptr;
    m_bus_width = bus_width;
    m_write_buffer = write_buffer;
    m_flash_size = flash_size;
    m_host_erase = nullptr;
    m_host_program = nullptr;
    m_timeout_loops = 0;
    const uint32_t word_shift = bus_width >= 3 ? bus_width - 3 : 0;
    m_time_per_byte = word_program_us >> word_shift;
    if (command_set == 2)
    {
        m_block_addressed_program = false;
        static const MONITOR_INFO* const plain[] = {&s_monitor_amd_8, &s_monitor_amd_16, &s_monitor_amd_32};
        static const MONITOR_INFO* const buffered[] = {&s_monitor_amd_8_mw, &s_monitor_amd_16_mw,
                                                       &s_monitor_amd_32_mw};
        if (bus_width >= 3 && bus_width <= 5)
            m_monitor = write_buffer != 0 ? buffered[bus_width - 3] : plain[bus_width - 3];
        m_host_erase = &TOVA2FLASH::host_erase_amd;
        if (write_buffer != 0)
        {
            m_host_program = &TOVA2FLASH::host_program_amd_buffer;
            m_time_per_byte = buffer_program_us >> write_buffer;
        }
        else
            m_host_program = &TOVA2FLASH::host_program_amd_word;
    }
    else if (command_set == 1 || command_set == 3)
    {
        m_block_addressed_program = true;
        if (bus_width == 3)
            m_monitor = &s_monitor_orbisk_8;
        else if (bus_width == 4)
            m_monitor = &s_monitor_orbisk_16;
        else if (bus_width == 5)
            m_monitor = bMode_1616 ? &s_monitor_orbisk_1616 : &s_monitor_orbisk_32;
        m_host_erase = &TOVA2FLASH::host_erase_orbisk;
        m_host_program = &TOVA2FLASH::host_program_orbisk_word;
        const unsigned loops = calibrate_orbisk(base);
        TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Target timeout loop runs %d times/s", loops);
        m_timeout_loops = static_cast<uint32_t>((uint64_t(loops) * word_program_us + 999999) / 1000000);
        TOVA2_PROGRAMMER_ENGINE::print_debug_msg("Timeout set to %d loops", m_timeout_loops);
    }
    return m_monitor != nullptr;
}

void TOVA2FLASH::send_command(uint32_t code, uint32_t first, uint32_t second, uint32_t* result,
                              uint32_t timeout_ms)
{
    const uint32_t words[3] = {first, second, code};
    // A command that did not finish leaves the result at "no answer": the
    // result word still holds the answer of an earlier command.
    if (TOVA2OCI::send_command(words, timeout_ms, 3) && result != nullptr)
        read_ocimem(new PENDING_OCIMEM_DWORD(TOVA2_DM_RESULT_WORD, 1, result));
}

bool TOVA2FLASH::recover_if_timeout()
{
    const int indication = get_timeout_indication();
    if (indication == TIMEOUT_NONE)
        return false;
    if (indication == TIMEOUT_COMMAND)
    {
        clear_timeout_indication();
        const uint32_t stop = 4;
        TOVA2OCI::send_command(&stop, STOP_TIMEOUT_MS, 1);
        link_delay(100000);
        check_pending(true);
        if (get_timeout_indication() == TIMEOUT_NONE)
            return true;
    }
    set_monitor_state(MONITOR_DEAD);
    return true;
}

int TOVA2FLASH::erase_with_monitor(const MONITOR_INFO* monitor, uint32_t first, uint32_t second,
                                   uint32_t fail_bits)
{
    uint32_t result = NO_ANSWER;
    if (!select_custom_monitor(monitor))
        return 1;
    send_command(8, first, second, &result, ERASE_TIMEOUT_MS);
    const bool delivered = check_pending(true);
    if (recover_if_timeout() || !delivered || get_monitor_state() != MONITOR_RUNNING ||
        result == NO_ANSWER || (result & fail_bits) != 0)
        return 1;
    if (result != 0)
        TOVA2_PROGRAMMER_ENGINE::print_debug_msg("    %d retr%s erasing this block", result,
                                                 result == 1 ? "y" : "ies");
    return 0;
}

int TOVA2FLASH::erase(uint32_t base, uint32_t block_offset)
{
    OPERATION_LOCK lock(*this);
    if (!lock.held())
        return -1;
    if (m_host_mode)
        return m_host_erase != nullptr ? (this->*m_host_erase)(base, block_offset) : 1;
    return erase_with_monitor(m_monitor, base, base + block_offset, 0xFC000000);
}

int TOVA2FLASH::onchip_erase(uint32_t csr_base, uint32_t offset)
{
    OPERATION_LOCK lock(*this);
    if (!lock.held())
        return -1;
    if (m_host_mode)
        return host_erase_onchip(csr_base, offset);
    return erase_with_monitor(&s_monitor_onchip, csr_base, offset, 0xFC000000);
}

int TOVA2FLASH::kelsq_erase(bool flag_status, uint32_t csr_base, uint32_t address)
{
    OPERATION_LOCK lock(*this);
    if (!lock.held())
        return -1;
    if (m_host_mode)
        return host_erase_kelsq(flag_status, csr_base, address);
    return erase_with_monitor(m_monitor != nullptr ? m_monitor : &s_monitor_kelsq, csr_base, address,
                              0x80000000);
}

int TOVA2FLASH::program_operation(FLASH_FAMILY family, uint32_t first, uint32_t base, uint32_t sector,
                                  uint32_t offset, const unsigned char* data, uint32_t length, bool flag_status)
{
    if (length == 0)
        return 0;
    OPERATION_LOCK lock(*this);
    if (!lock.held())
        return -1;
    if (m_host_mode)
        return host_program_loop(family, first, base, sector, offset, data, length, flag_status);
    return program_pipeline(family, first, base, offset, data, length, flag_status);
}

int TOVA2FLASH::program(uint32_t base, uint32_t sector_offset, uint32_t offset, const unsigned char* data,
                        uint32_t length)
{
    const uint32_t first = m_block_addressed_program ? base + sector_offset : base;
    return program_operation(FAMILY_CFI, first, base, sector_offset, offset, data, length, false);
}

int TOVA2FLASH::onchip_program(uint32_t csr_base, uint32_t base, uint32_t offset, const unsigned char* data,
                               uint32_t length)
{
    return program_operation(FAMILY_ONCHIP, csr_base, base, 0, offset, data, length, false);
}

int TOVA2FLASH::kelsq_program(bool flag_status, uint32_t csr_base, uint32_t base, uint32_t offset,
                              const unsigned char* data, uint32_t length)
{
    return program_operation(FAMILY_KELSQ, csr_base, base, 0, offset, data, length, flag_status);
}

int TOVA2FLASH::program_pipeline(FLASH_FAMILY family, uint32_t first, uint32_t base, uint32_t offset,
                                 const unsigned char* data, uint32_t length, bool flag_status)
{
    const MONITOR_INFO* monitor = family == FAMILY_ONCHIP ? &s_monitor_onchip
                                  : m_monitor != nullptr  ? m_monitor
                                                          : &s_monitor_kelsq;
    if (!select_custom_monitor(monitor))
        return -1;
    const uint32_t buffer_bytes = (monitor->command_start - monitor->buffer_start) * 4;
    const uint32_t budget = static_cast<uint32_t>((uint64_t(buffer_bytes) * m_time_per_byte + 999) / 1000 + 50);
    const uint32_t fail_bits = family == FAMILY_KELSQ ? 0x80000000u : 0xFC000000u;
    const uint32_t address_mask = family == FAMILY_CFI      ? m_flash_size - 1
                                  : family == FAMILY_ONCHIP ? 0x03FFFFFFu
                                                            : 0x7FFFFFFFu;
    uint32_t results[RING_SLOTS];
    uint32_t chunk_at[RING_SLOTS];
    uint32_t oldest = 0;
    uint32_t in_flight = 0;
    uint32_t sent = 0;
    uint64_t retries = 0;
    bool failed = false;
    uint32_t failing = 0;
    bool transport_failed = false;
    while (!TOVA2_PROGRAMMER_ENGINE::quit)
    {
        if (sent < length)
        {
            const uint32_t chunk = std::min(CHUNK_BYTES, length - sent);
            const uint32_t slot = (oldest + in_flight) % RING_SLOTS;
            uint32_t words[CHUNK_BYTES / 4] = {};
            std::memcpy(words, data + sent, chunk);
            results[slot] = NO_ANSWER;
            chunk_at[slot] = offset + sent;
            write_ocimem(words, monitor->buffer_start, (chunk + 3) / 4, true);
            uint32_t code = 0x0C | (chunk << 16);
            if (family == FAMILY_CFI)
                code |= m_write_buffer << 8;
            send_command(code, first, base + offset + sent, &results[slot], budget);
            ++in_flight;
            sent += chunk;
        }
        if (!check_pending(in_flight == RING_SLOTS || sent == length))
        {
            transport_failed = true;
            break;
        }
        while (in_flight > 0)
        {
            const uint32_t result = results[oldest];
            if (result == NO_ANSWER || (result & fail_bits) != 0)
            {
                if (!failed)
                    failing = result == NO_ANSWER ? chunk_at[oldest] : result & address_mask;
                failed = true;
            }
            else
                retries += result;
            oldest = (oldest + 1) % RING_SLOTS;
            --in_flight;
        }
        if ((in_flight == 0 && sent == length) || failed)
            break;
    }
    if (failed && TOVA2_PROGRAMMER_ENGINE::debug_opt && family != FAMILY_ONCHIP && failing >= offset &&
        failing < offset + length)
        host_program_loop(family, first, base, 0, failing, data + (failing - offset), length - (failing - offset),
                          flag_status);
    const bool delivered = !transport_failed && check_pending(true);
    if (recover_if_timeout() || !delivered)
        return -1;
    if (failed)
        return static_cast<int>(failing - offset);
    if (retries > 0)
        TOVA2_PROGRAMMER_ENGINE::print_debug_msg("    %d retr%s programming this block", static_cast<int>(retries),
                                                 retries == 1 ? "y" : "ies");
    return static_cast<int>(sent);
}

int TOVA2FLASH::verify(uint32_t base, uint32_t offset, const unsigned char* data, uint32_t length)
{
    OPERATION_LOCK lock(*this);
    if (!lock.held())
        return -1;
    if (!select_custom_monitor(&s_monitor_cksum))
        return 2;
    if (length == 0)
        return 0;
    const uint32_t room = s_monitor_cksum.command_start - s_monitor_cksum.buffer_start;
    int outcome = 0;
    uint32_t done = 0;
    while (done + 4 <= length)
    {
        const uint32_t words = std::min((length - done) / 4, room);
        uint32_t buffer[154];
        std::memcpy(buffer, data + done, words * 4);
        write_ocimem(buffer, s_monitor_cksum.buffer_start, words, true);
        const uint32_t command[2] = {base + offset + done, (words << 16) | 0x0C};
        uint32_t result = NO_ANSWER;
        if (TOVA2OCI::send_command(command, VERIFY_TIMEOUT_MS, 2))
            read_ocimem(new PENDING_OCIMEM_DWORD(s_monitor_cksum.buffer_start, 1, &result));
        if (!check_pending(true) || recover_if_timeout())
            return 2;
        if (result == 1)
            outcome = 1;
        else if (result != 0)
            return 2;
        done += words * 4;
    }
    // The monitor compares whole words; a tail of 1 to 3 bytes is read back
    // and compared here.
    if (done < length)
    {
        unsigned char have[4] = {};
        uint32_t count = 0;
        if (read_memory(base + offset + done, have, length - done, count, 0) != 0 || count != length - done)
            return 2;
        for (uint32_t i = 0; i < count; ++i)
            if (have[i] != data[done + i])
            {
                if ((have[i] & data[done + i]) != data[done + i])
                    return 2;
                outcome = 1;
            }
    }
    return outcome;
}

int TOVA2FLASH::checksum(uint32_t base, const SECTOR_INFO* sectors, SECTOR_STATE* states, uint32_t count)
{
    OPERATION_LOCK lock(*this);
    if (!lock.held())
        return -1;
    if (!select_custom_monitor(&s_monitor_cksum))
        return 4;
    const uint32_t batch_room = (s_monitor_cksum.command_start - s_monitor_cksum.buffer_start) / 2;
    for (uint32_t done = 0; done < count;)
    {
        const uint32_t n = std::min(count - done, batch_room);
        uint32_t pairs[154];
        uint32_t timeout = 0;
        for (uint32_t i = 0; i < n; ++i)
        {
            pairs[2 * i] = base + sectors[done + i].offset;
            pairs[2 * i + 1] = sectors[done + i].length;
            timeout += ((sectors[done + i].length + 65535) >> 15) * 50;
        }
        write_ocimem(pairs, s_monitor_cksum.buffer_start, 2 * n, true);
        const uint32_t command[2] = {base, (n << 16) | 4};
        const bool sent = TOVA2OCI::send_command(command, timeout, 2);
        if (sent)
            read_ocimem(new PENDING_OCIMEM_DWORD(s_monitor_cksum.buffer_start, 2 * n, pairs));
        if (!check_pending(true) || !sent)
        {
            recover_if_timeout();
            return 4;
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            states[done + i].sum = pairs[2 * i];
            states[done + i].erased = (pairs[2 * i + 1] & 1) != 0;
        }
        done += n;
    }
    return 0;
}

int TOVA2FLASH::spi_command(uint32_t base, const unsigned char* send, uint32_t send_count, unsigned char* receive,
                            uint32_t receive_count, bool write_enable, bool wait)
{
    OPERATION_LOCK lock(*this);
    if (!lock.held() || !select_custom_monitor(&s_monitor_kelso))
        return -1;
    auto transfer = [&](const unsigned char* out, uint32_t out_count, unsigned char* in, uint32_t in_count,
                        uint32_t extra) {
        const uint32_t words = (out_count + 3) / 4;
        const uint32_t room = s_monitor_kelso.command_start - s_monitor_kelso.buffer_start;
        if (words > room || in_count > room * 4)
            return false;
        uint32_t buffer[128] = {};
        std::memcpy(buffer, out, out_count);
        if (words > 0)
            write_ocimem(buffer, s_monitor_kelso.command_start - words, words, true);
        const uint32_t command[2] = {base, (out_count << 22) | (in_count << 12) | extra};
        const bool sent = TOVA2OCI::send_command(command, SPI_TIMEOUT_MS, 2);
        if (sent && in_count > 0)
            read_ocimem(new PENDING_OCIMEM_BYTE(s_monitor_kelso.buffer_start, (in_count + 3) / 4, in, in_count));
        const bool ok = check_pending(true) && sent;
        if (!ok)
            recover_if_timeout();
        if (TOVA2_PROGRAMMER_ENGINE::debug_opt)
            debug_spi(out, out_count, in, ok ? in_count : 0);
        return ok;
    };
    if (!m_host_mode)
        return transfer(send, send_count, receive, receive_count,
                        (write_enable ? 1u << 11 : 0u) | (wait ? 1u << 10 : 0u)) ? 0 : -1;
    const unsigned char write_enable_byte = 0x06;
    if (write_enable && !transfer(&write_enable_byte, 1, nullptr, 0, 0))
        return -1;
    if (!transfer(send, send_count, receive, receive_count, 0))
        return -1;
    const unsigned char read_status = 0x05;
    const unsigned long begin = gen_get_tick_count();
    for (unsigned char status = 1; wait && (status & 1) != 0;)
        if (!transfer(&read_status, 1, &status, 1, 0) || host_wait_expired(begin))
            return -1;
    return 0;
}

void TOVA2FLASH::debug_spi(const unsigned char* sent, uint32_t sent_count, const unsigned char* received,
                           uint32_t received_count)
{
    auto bytes_text = [](const unsigned char* bytes, uint32_t count) {
        std::string text;
        char hex[4];
        for (uint32_t i = 0; i < count && i < 16; ++i)
        {
            std::snprintf(hex, sizeof(hex), "%02X ", bytes[i]);
            text += hex;
        }
        if (count > 16)
            text += "... ";
        return text;
    };
    std::string in;
    if (received_count > 0)
    {
        in = "=> " + bytes_text(received, received_count);
        in.pop_back();
    }
    TOVA2_PROGRAMMER_ENGINE::print_debug_msg("  SPI command %s%s", bytes_text(sent, sent_count).c_str(), in.c_str());
}

unsigned TOVA2FLASH::calibrate_orbisk(uint32_t base)
{
    if (!select_custom_monitor(&s_monitor_orbisk_cal))
        return 0;
    uint32_t ignored = NO_ANSWER;
    send_command(0x0C, base, base, &ignored, 0);
    link_delay(100000);
    const uint32_t stop = 4;
    uint32_t count = 0;
    if (TOVA2OCI::send_command(&stop, STOP_TIMEOUT_MS, 1))
        read_ocimem(new PENDING_OCIMEM_DWORD(TOVA2_DM_RESULT_WORD, 1, &count));
    if (!check_pending(true))
        return 0;
    return count * 10;
}

uint32_t TOVA2FLASH::modify_monitor_amd(TOVA2OCI* oci, uint32_t* image, const uint32_t* params)
{
    image[*params] = static_cast<TOVA2FLASH*>(oci)->m_flash_size - 1;
    return (1u << 12) | *params;
}

uint32_t TOVA2FLASH::modify_monitor_orbisk(TOVA2OCI* oci, uint32_t* image, const uint32_t* params)
{
    image[*params] = static_cast<TOVA2FLASH*>(oci)->m_timeout_loops;
    return (1u << 12) | *params;
}

uint32_t TOVA2FLASH::modify_monitor_kelso(TOVA2OCI* oci, uint32_t* image, const uint32_t* params)
{
    const int shift = static_cast<int>(oci->get_log2_dwidth()) - 5;
    if (shift == 0)
        return 0;
    uint32_t first = 0;
    uint32_t last = 0;
    bool any = false;
    for (uint32_t i = 0; i < *params; ++i)
    {
        if ((image[i] & 0xF800003D) != 0xA0000035)
            continue;
        const uint32_t field = (image[i] >> 6) & 0xFFFF;
        const uint32_t moved = shift > 0 ? field << shift : field >> -shift;
        image[i] = (image[i] & ~(0xFFFFu << 6)) | ((moved & 0xFFFF) << 6);
        if (!any)
            first = i;
        last = i;
        any = true;
    }
    if (!any)
        return 0x1000;
    return ((last - first + 1) << 12) | first;
}
