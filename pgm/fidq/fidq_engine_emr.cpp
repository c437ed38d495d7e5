// The engine's read-back of what the devices' error detection found: the
// wait for a full detection cycle, the error-message register in the older
// (28nm) and newer (20nm) layouts, the error array with its validity checks
// and retries, and the second read of devices that scrub themselves.
#include "fidq_engine.h"

#include "genutil.h"
#include "jtagengine.h"
#include "pgm_common_export.h"

#include <algorithm>
#include <cmath>
#include <climits>

namespace {

enum : uint32_t
{
    IP_IDLE = 0,
    IP_READ_EMR = 7,
    IP_READ_EMR_ARRAY = 33
};

const uint32_t NEWER_LAYOUT = 2;
const uint32_t SECTOR_FAMILY = 3;
const uint32_t EMR_ARRAY_READS = 5;
const uint32_t CLEAR_FRAME = 0xFFFFFFFF;
const uint8_t UNCORRECTABLE_V_TYPE = 7;
// Room for the widest register text (15 bytes) and the fields read past a
// short register, which read as zeros.
const size_t EMR_BYTES_MIN = 16;

// One error as a register or an array entry gives it.
struct FIDQ_EMR_FIELDS
{
    bool flag0 = false;
    bool flag1 = false;
    uint32_t h_type = 0;
    uint32_t bit = 0;
    uint32_t v_type = 0;
    uint32_t column_bit = 0;
    uint32_t frame = 0;
    bool empty() const { return frame == 0 && bit == 0 && h_type == 0 && v_type == 0; }
    // Types that say nothing about the flags and the column bit.
    bool typed() const
    {
        const bool h_silent = h_type == 0 || h_type == UNCORRECTABLE_V_TYPE;
        const bool v_silent = v_type == 0 || v_type == UNCORRECTABLE_V_TYPE;
        return !(h_silent && v_silent);
    }
};

uint32_t field(const uint8_t* bytes, uint32_t start, uint32_t size)
{
    return FIDQ_ENGINE::extract_uint_from_byte_array(bytes, start, size);
}

FIDQ_EMR_FIELDS decode_older(const uint8_t* bytes)
{
    FIDQ_EMR_FIELDS e;
    e.h_type = field(bytes, 0, 4);
    e.bit = field(bytes, 4, 15);
    e.frame = field(bytes, 19, 16);
    return e;
}

FIDQ_EMR_FIELDS decode_newer_entry(const uint8_t* bytes)
{
    FIDQ_EMR_FIELDS e;
    e.flag0 = field(bytes, 0, 1) != 0;
    e.flag1 = field(bytes, 1, 1) != 0;
    e.h_type = field(bytes, 2, 3);
    e.bit = field(bytes, 5, 15);
    e.v_type = field(bytes, 20, 3);
    e.column_bit = field(bytes, 23, 7);
    e.frame = field(bytes, 30, 16);
    return e;
}

}  // namespace

bool FIDQ_ENGINE::main_wait_emr_time(uint32_t device, float factor, bool debug)
{
    for (uint32_t i : active_devices(device))
    {
        const uint32_t delay = emr_wait_us(i, factor);
        if (delay == 0)
            continue;
        // A mailbox device has no IP node to wait through: the scan engine waits.
        const bool waited = takes_part(i) ? jtag_delay(i, delay)
                                          : m_japi_engine != nullptr && m_japi_engine->delay(delay) == VJI_NO_ERROR;
        if (!waited)
            return false;
        post_debug(debug, "Device %d waits %d us (mainly called by EMR reading)", int(i + 1), int(delay));
    }
    return true;
}

uint32_t FIDQ_ENGINE::emr_wait_us(uint32_t device, float factor) const
{
    const FIDQ_SLD_INFO& info = m_sld_info[device];
    if (!info.changed || (!takes_part(device) && !info.japi_device_opened))
        return 0;
    // Rounded up, in microseconds of the tick clock: a wait a little short
    // reads the register before the detection cycle has ended.
    const uint32_t cycle = m_manager->get_device_edcrc_full_cycle_us(device, 2);
    const uint64_t wait = uint64_t(std::ceil(double(cycle) * (double(factor) + 1.0)));
    const uint64_t now = gen_get_tick_count_us();
    const uint64_t elapsed = now > info.process_time_us ? now - info.process_time_us : 0;
    return wait <= elapsed ? 0 : uint32_t(std::min<uint64_t>(wait - elapsed, UINT32_MAX));
}

bool FIDQ_ENGINE::read_emr_register(uint32_t device, bool debug)
{
    const uint32_t size = m_ip_info[device].emr_register_size;
    FIDQ_ENGINE_ASSERT(size > 0);
    bool ok = load_ip_instruction(device, IP_READ_EMR, false);
    std::vector<uint8_t> bytes(std::max<size_t>((size + 7) / 8, EMR_BYTES_MIN), 0);
    if (ok)
    {
        initial_individual_engine_data(device, 0, size);
        ok = read_write_engine_data(device);
        if (ok)
            std::copy(m_data[device].read_data.begin(), m_data[device].read_data.end(), bytes.begin());
    }
    reset_engine_data();
    if (!ok)
        return false;
    FIDQ_EMR_INFO& emr = m_emr_info[device];
    if (m_manager->get_device_fid_algo(device) == NEWER_LAYOUT)
    {
        emr.syndrome = uint64_t(field(bytes.data(), 20, 32)) << 32 | field(bytes.data(), 78, 32);
        emr.flag0 = field(bytes.data(), 0, 1) != 0;
        emr.flag1 = field(bytes.data(), 1, 1) != 0;
        emr.h_error_type = field(bytes.data(), 2, 3);
        emr.bit_location = field(bytes.data(), 5, 15);
        emr.v_error_type = field(bytes.data(), 52, 3);
        emr.column_bit = field(bytes.data(), 55, 7);
        emr.frame_address = field(bytes.data(), 62, 16);
        emr.extra_field_a = uint8_t(field(bytes.data(), 110, 6));
        emr.extra_field_b = uint8_t(field(bytes.data(), 116, 3));
        emr.emr_text = PGM_COMMON::convert_byte_array_to_hex_string(bytes.data(), 15, true, true);
    }
    else
    {
        const FIDQ_EMR_FIELDS e = decode_older(bytes.data());
        emr.syndrome = field(bytes.data(), 35, 32);
        emr.h_error_type = e.h_type;
        emr.bit_location = e.bit;
        emr.frame_address = e.frame;
        emr.emr_text = PGM_COMMON::convert_byte_array_to_hex_string(bytes.data(), 9, true, true);
    }
    post_debug(debug, "Device %d - EMR Frame Addr: 0x%.4X, Bit Location: 0x%.4X, HError Type: 0x%X, VError Type: 0x%X",
               int(device + 1), emr.frame_address, emr.bit_location, emr.h_error_type, emr.v_error_type);
    return true;
}

bool FIDQ_ENGINE::main_query_emr_status(uint32_t device, bool debug, uint32_t count, bool load_idle, bool skip_wait)
{
    if (load_idle && !load_ip_instruction(device, IP_IDLE, true))
        return false;
    bool ok = skip_wait || main_wait_emr_time(device, 0.0f, false);
    for (uint32_t round = 0; round < count && ok; ++round)
        for (uint32_t i : addressed_devices(device))
            if (ok)
                ok = read_emr_register(i, debug);
    return ok;
}

bool FIDQ_ENGINE::single_read_emr_array(uint32_t device, bool& valid)
{
    valid = true;
    const FIDQ_IP_INFO& ip = m_ip_info[device];
    FIDQ_ENGINE_ASSERT_TEXT(ip.emr_array_size > 0, "m_ip_info[active].emr_array_size > 0");
    const uint32_t algo = m_manager->get_device_fid_algo(device);
    const uint32_t emr_size = algo == SECTOR_FAMILY ? 64
                              : algo == NEWER_LAYOUT ? ip.emr_register_size - 73
                                                     : ip.emr_register_size - 32;
    FIDQ_ENGINE_ASSERT_TEXT((sizeof(uint64_t) * 8) >= emr_size, "(sizeof(QWORD) * 8) >= emr_size");
    if (!load_ip_instruction(device, IP_READ_EMR_ARRAY, false))
        return false;
    std::vector<uint8_t> buffer(size_t(ip.emr_array_size) * 8, 0);
    if (!fidq_dr_multiple_access(device, emr_size, ip.emr_array_size, nullptr, buffer.data(), 0, 8))
        return false;
    bool seen_empty = false, invalid = false, found = false;
    FIDQ_EMR_FIELDS flags;
    for (uint32_t slot = 0; slot < ip.emr_array_size && !invalid; ++slot)
    {
        const uint8_t* bytes = buffer.data() + size_t(slot) * 8;
        FIDQ_EMR_FIELDS e;
        uint32_t sector = 0;
        bool corrected = false;
        if (algo == SECTOR_FAMILY)
        {
            const std::vector<uint32_t> words{1, slot + 1, field(bytes, 32, 32), field(bytes, 0, 32)};
            uint32_t queued = 0;
            uint8_t type = 0;
            if (!extract_seu_error(words, sector, e.frame, e.bit, corrected, queued, type))
                return false;
            e.h_type = type;
        }
        else
            e = algo == NEWER_LAYOUT ? decode_newer_entry(bytes) : decode_older(bytes);
        if (e.empty())
        {
            seen_empty = true;
            continue;
        }
        invalid = seen_empty;
        if (!found)
            update_error_info(device, CLEAR_FRAME, 0, 0, 0, 0, false, "");
        found = true;
        update_error_info(device, e.frame, e.bit, sector, uint8_t(e.h_type), uint8_t(e.v_type), corrected,
                          PGM_COMMON::convert_byte_array_to_hex_string(bytes, (emr_size + 7) / 8, true, true));
        if (algo == NEWER_LAYOUT && e.typed())
            flags = e;
    }
    found = found && m_error_info[device].total_error > 0;
    if (!invalid && found)
        invalid = !valid_emr_type(device) || !no_repeated_frame(device);
    valid = !invalid;
    if (invalid || !found)
        update_error_info(device, CLEAR_FRAME, 0, 0, 0, 0, false, "");
    FIDQ_EMR_INFO& emr = m_emr_info[device];
    if (valid && found)
    {
        const FIDQ_ERROR_INFO& first = m_error_info[device];
        emr.h_error_type = first.h_type[0];
        emr.bit_location = first.bit_array[0];
        emr.v_error_type = first.v_type[0];
        emr.frame_address = first.frame_array[0];
        emr.flag0 = flags.flag0;
        emr.flag1 = flags.flag1;
        emr.column_bit = flags.column_bit;
        emr.syndrome = 0;
        emr.extra_field_a = emr.extra_field_b = 0;
    }
    else if (valid)
    {
        std::string text = std::move(emr.emr_text);
        emr = FIDQ_EMR_INFO();
        emr.emr_text = std::move(text);
    }
    return true;
}

bool FIDQ_ENGINE::single_read_emr_array_with_retry(uint32_t device, bool& valid, bool debug)
{
    const uint32_t algo = m_manager->get_device_fid_algo(device);
    if (algo == SECTOR_FAMILY)
        return true;
    if (algo == NEWER_LAYOUT)
    {
        valid = true;
        const bool ok = main_query_emr_status(device, debug, 1, true, false);
        update_error_info(device, CLEAR_FRAME, 0, 0, 0, 0, false, "");
        const FIDQ_EMR_INFO& emr = m_emr_info[device];
        if (ok && (emr.h_error_type != 0 || emr.v_error_type != 0))
            update_error_info(device, emr.frame_address, emr.bit_location, 0, uint8_t(emr.h_error_type),
                              uint8_t(emr.v_error_type), false, emr.emr_text);
        return ok;
    }
    valid = false;
    if (!main_wait_emr_time(device, 2.0f, debug))
        return false;
    for (uint32_t attempts = 0;;)
    {
        if (!single_read_emr_array(device, valid))
            return false;
        if (valid)
            return true;
        if (!main_clear_emr_array(device))
            return false;
        const bool waited = main_wait_emr_time(device, float(attempts + 3) * 0.2f, debug);
        ++attempts;
        post_debug(debug && waited, "Device %d retry EMR array reading : %d attempts", int(device + 1), int(attempts));
        if (attempts >= EMR_ARRAY_READS || !waited)
            return waited;
    }
}

bool FIDQ_ENGINE::main_single_read_emr_array(uint32_t device, bool quiet, bool debug)
{
    for (uint32_t i : addressed_devices(device))
    {
        if (m_manager->get_device_fid_algo(i) >= SECTOR_FAMILY)
            continue;
        if (m_ip_info[i].emr_array_size == 0)
        {
            if (!quiet)
                fidq_post(MSG_FIDQ_COMMON::W::IP_UNSUPPORTED_EMR_ARRAY(int(i + 1)));
            continue;
        }
        bool valid = false;
        const bool ok = single_read_emr_array_with_retry(i, valid, debug);
        if (!valid)
        {
            m_engine_status |= FIDQ_ENGINE_EMR_ARRAY_FAILED;
            fidq_post(MSG_FIDQ_COMMON::E::EMR_READING_ERROR(int(i + 1)));
            return false;
        }
        if (!ok)
            return false;
        if (!quiet)
            print_read_back(i);
    }
    return true;
}

bool FIDQ_ENGINE::single_second_read_emr_array(uint32_t device)
{
    FIDQ_ENGINE_ASSERT_TEXT(m_sld_info[device].active, "m_sld_info[active].active");
    backup_emr_array(device);
    bool valid = false;
    const bool ok = single_read_emr_array_with_retry(device, valid, true);
    if (ok && valid)
    {
        compare_and_print_emr_status(device);
        return true;
    }
    if (valid)
        return false;
    m_engine_status |= FIDQ_ENGINE_EMR_ARRAY_FAILED;
    fidq_post(MSG_FIDQ_COMMON::E::EMR_READING_ERROR(int(device + 1)));
    return false;
}

bool FIDQ_ENGINE::main_read_emr_array()
{
    for (uint32_t i : active_devices(ALL_DEVICE_ACTIVE))
    {
        const uint32_t algo = m_manager->get_device_fid_algo(i);
        bool ok = true;
        if (algo == SECTOR_FAMILY)
        {
            bool valid = false;
            // An upset is reported once its detection has run.
            ok = main_wait_emr_time(i, 0.0f, false) &&
                 (m_sld_info[i].found_ip ? single_read_emr_array(i, valid) : read_sdm_seu_error(i));
            if (ok)
                print_emr_status(i);
        }
        else if (algo < SECTOR_FAMILY && enable_internal_scrubbing(i, true))
        {
            ok = main_single_read_emr_array(i, true, true);
            if (ok && enable_internal_scrubbing(i, false))
                ok = main_clear_emr_array(i) && single_second_read_emr_array(i);
            else if (ok)
                print_read_back(i);
        }
        else if (algo < SECTOR_FAMILY)
            ok = main_single_read_emr_array(i, false, true);
        if (!ok)
            return false;
    }
    return true;
}
