// The random-sequence test: single errors (or double-adjacent pairs) at the
// effective bits of each active device, in the order a 16-character key
// gives, each waited for, found in the error-message register, checked for
// a system error and scrubbed. It runs to its end; an error that was never
// found makes its result false.
#include "fidq_engine.h"

#include "fidassist.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// Serves as "no value yet": it blanks the register record before each read, and as the first
// last_percent it differs from every percentage, so the first one is reported even when it is 0.
const uint32_t NO_LOCATION = 0xFFFFFFFF;
const uint32_t MAX_DETECTION_READS = 10000;
// Caps the interval from the settings; the cycle time of the device itself may still make the wait
// longer.
const uint32_t MAX_WAIT_MS = 10000;
const uint32_t INJECTION_INTERVAL_SETTING = 89;
const uint32_t KEY_LENGTH = 16;
const uint32_t SYSTEM_ERROR_TRIES = 1500, SYSTEM_ERROR_RECHECK_TRIES = 32;
const uint32_t SCRUB_SETTLE_US = 15000, RESET_SETTLE_US = 10000, RESET_IDLE_CLOCKS = 15000;
// Passed as int these are -1 and -2, so the progress function can tell them from percentages.
const uint32_t PROGRESS_KEY_KNOWN = 0xFFFFFFFF, PROGRESS_SEQUENCE_BUILT = 0xFFFFFFFE;
const uint8_t DA_KIND_20NM = 32, DA_KIND_28NM = 2;

// Four digits are the minimum, not a limit: 0x12 prints as 0x0012, 0x12345 in full.
std::string hex4(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%.4X", value);
    return text;
}

}  // namespace

// Two results are kept apart: result turns false when an operation fails, which ends the run,
// while all_found turns false when an error was missed or a device had nothing to test, which lets
// the run go on. A stop by the user is not a failure by itself.
bool FIDQ_ENGINE::random_sequence_test()
{
    FIDQ_ENGINE_ASSERT_TEXT(!m_manager->get_is_gui() || (m_progress_func != NULL),
                            "!m_manager->get_is_gui() || (m_progress_func != NULL)");
    bool result = true, all_found = true;
    for (uint32_t i : active_devices(ALL_DEVICE_ACTIVE))
    {
        if (!result || get_engine_operation(FIDQ_ENGINE_STOP))
            break;
        result = random_sequence_test_device(i, all_found);
    }
    return result && all_found;
}

std::string FIDQ_ENGINE::random_sequence_key(uint32_t device)
{
    // The map's key, or the one the front end gave in its place.
    std::string key = m_manager->get_assistant(device)->m_rst_key;
    if (key.empty())
        for (uint32_t k = 0; k < KEY_LENGTH; ++k)
        {
            // Adding 62 before the second remainder keeps a negative random number in range: -5
            // becomes 57, which is 'v'. 0 to 9 give digits, 10 to 35 capitals, 36 to 61 small
            // letters.
            const uint32_t r = uint32_t(int64_t(m_manager->m_randomizer.get_rand()) % 62 + 62) % 62;
            key += char(r < 10 ? '0' + r : r < 36 ? 'A' + (r - 10) : 'a' + (r - 36));
        }
    return key;
}

// False means an operation on the device failed, and the caller then skips the remaining devices.
// Missed errors come back through all_found only.
bool FIDQ_ENGINE::random_sequence_test_device(uint32_t device, bool& all_found)
{
    const FIDQ_FID* fid = m_manager->get_fid(device);
    FIDQ_ENGINE_ASSERT_TEXT(fid->algo_type <= 2, "m_manager->get_fid(n_active)->algo_type == 0 || "
                                                 "m_manager->get_fid(n_active)->algo_type == 1 || "
                                                 "m_manager->get_fid(n_active)->algo_type == 2");
    // The frame size that splits an index into frame and bit is read from type1 further down.
    FIDQ_ENGINE_ASSERT_TEXT(fid->type1 != NULL, "m_manager->get_fid(n_active)->type1 != NULL");
    register_progress_start_time();
    if (m_progress_func)
        m_progress_func(0);
    const std::string key = random_sequence_key(device);
    if (m_progress_func)
        m_progress_func(int(PROGRESS_KEY_KNOWN));
    const bool pairs = cfg_is_on("FID_ENABLE_DA_RANDOM_SEQUENCE_TEST", false);
    const uint8_t kind = !pairs ? 1 : fid->algo_type == 2 ? DA_KIND_20NM : DA_KIND_28NM;
    // Only the copy used for building the sequence is padded with spaces to 16 characters; a
    // longer key is not cut, and the messages show the key as it was given.
    std::string padded = key;
    padded.resize(std::max<size_t>(padded.size(), KEY_LENGTH), ' ');
    std::vector<uint32_t> list = m_manager->get_random_edcrc_error_bits_list(
        device, uint8_t(pairs ? 2 : 1), kind, FIDQ_MANAGER::unique_the_key(padded));
    if (m_progress_func)
        m_progress_func(int(PROGRESS_SEQUENCE_BUILT));
    if (list.empty())
    {
        // The device is passed over, but a test that tested nothing did not pass.
        fidq_post(MSG_FIDQ_COMMON::E::NO_EFFECTIVE_ERROR(int(device + 1)));
        all_found = false;
        return true;
    }
    single_external_scrub(device, false, false, true, false);
    if (!main_system_reset(device))
        return false;

    const FIDQ_ASSISTANT* assistant = m_manager->get_assistant(device);
    const uint32_t total = uint32_t(list.size());
    // The empty list has returned above, so total is not 0 here. A start index past the end wraps:
    // 12 with 10 entries starts at 2.
    const uint32_t start = assistant->m_rst_start_index % total;
    // A size of 0 means no limit, and a size beyond the entries left is turned into that. With 10
    // entries and start 2, a size of 9 becomes 0 and all 8 remaining are tested; a size of 5
    // stays.
    const uint32_t size = assistant->m_rst_size > total - start ? 0 : assistant->m_rst_size;
    // A negative setting counts as 0.
    const int interval = std::max(cfg_get_user_ini_int_value(INJECTION_INTERVAL_SETTING, 0), 0);
    // The wait is in microseconds and never shorter than the full check cycle, since the device
    // needs that time to come round to the changed frame. An interval of 20000 ms is first capped
    // to 10000 and then gives 10000000.
    const uint64_t wait = std::max<uint64_t>(m_manager->get_device_edcrc_full_cycle_us(device, 1),
                                             uint64_t(std::min<uint32_t>(uint32_t(interval), MAX_WAIT_MS)) * 1000);
    // The setting takes effect only while a regression output file is open.
    const bool skip_system_error =
        m_manager->m_regtest_output_file != nullptr && cfg_is_on("FID_RANDOM_SEQUENCE_TEST_SKIP_SYSTEM_ERROR", false);
    const bool extensive = cfg_is_on("FID_EXTENSIVE_RANDOM_SEQUENCE_TEST", false);
    fidq_post(MSG_FIDQ_COMMON::I::RANDOM_SEQUENCE_TEST_SEQUENTIAL_KEY(int(device + 1), key));
    m_manager->post_debug_message(true, true, "Device %d Random Sequence Test - Key: %s", int(device + 1), key.c_str());
    m_manager->post_debug_message(true, true, "Device %d Random Sequence Test - Total Size: %d, Start Index: %d, Test Size: %d",
                                  int(device + 1), int(total), int(start), int(size));

    const uint32_t bits_per_frame = fid->type1->edcrc_bit_size;
    std::set<uint32_t> tested_indexes;
    uint32_t tested = 0, last_percent = NO_LOCATION;
    bool ok = true;
    // Here k counts every entry taken from the list, skipped ones too, so the index in the
    // messages is the place in the whole sequence and can be used as a start index to repeat from
    // there.
    for (uint32_t k = 0; !list.empty() && ok && !get_engine_operation(FIDQ_ENGINE_STOP); ++k)
    {
        // Entries are taken from the back, so the sequence runs from the end of the list to its
        // front. Changing the direction would change the order that a given key stands for.
        const uint32_t index = list.back();
        list.pop_back();
        if (k < start)
            continue;
        RST_ERROR error;
        // An index counts bits across all frames: with 1000 bits per frame, index 2500 is frame 2,
        // bit 500.
        error.frame = index / bits_per_frame;
        error.bits[0] = index % bits_per_frame;
        if (pairs)
            random_sequence_partner(device, kind, error);
        if (extensive)
            FIDQ_ENGINE_ASSERT_TEXT(tested_indexes.insert(index).second, "*iter != effective_linear_error");
        // An error that was not detected still makes the injection step true, so the scrub in the
        // second step runs and the next error does not meet the old one. Only a failed operation
        // skips it.
        ok = random_sequence_inject(device, k, error, wait, all_found) &&
             random_sequence_system_error(device, k, error, skip_system_error);
        ++tested;
        // Skipped entries count as progress: with 10 entries and start 2, the first test reports
        // 30. The 64-bit product keeps k * 100 from overflowing in long lists.
        const uint32_t percent = uint32_t(uint64_t(k + 1) * 100 / total);
        if (percent != last_percent && m_progress_func)
            m_progress_func(int(percent));
        last_percent = percent;
        // A limited run ends before the percentage gets to 100 by itself unless it reaches the end
        // of the list, so 100 is sent here.
        if (size != 0 && tested == size && !get_engine_operation(FIDQ_ENGINE_STOP))
        {
            if (m_progress_func)
                m_progress_func(100);
            break;
        }
    }
    if (ok)
        ok = main_clear_emr_array(device);
    m_manager->post_debug_message(true, true, "Random Sequence Test device %d : %d seconds", int(device + 1),
                                  int(get_overlap_time()));
    return ok;
}

// Completes a single bit to a double-adjacent pair. The 20nm lookup may place the second bit in
// another frame; the 28nm one takes no second frame, so that pair stays within one.
void FIDQ_ENGINE::random_sequence_partner(uint32_t device, uint8_t kind, RST_ERROR& error)
{
    error.count = 2;
    error.second_frame = error.frame;
    if (m_manager->get_fid(device)->algo_type == 2)
        FIDQ_ENGINE_ASSERT_TEXT(m_manager->get_20nm_double_adjacent_error(device, error.frame, error.bits[0], kind,
                                                                           error.second_frame, error.bits[1], true,
                                                                           false),
                                "m_manager->get_20nm_double_adjacent_error");
    else
        FIDQ_ENGINE_ASSERT_TEXT(
            m_manager->get_28nm_double_adjacent_error(device, error.frame, error.bits[0], error.bits[1], true, false),
            "m_manager->get_28nm_double_adjacent_error");
    // The third entry carries the frame of the second bit along with the array;
    // print_injection_info checks it there for 20nm pairs.
    error.bits[2] = error.second_frame;
}

// Compares the register record with what was injected. The frame must match in every case; which
// bit and type values count depends on the number of bits and on the generation.
bool FIDQ_ENGINE::random_sequence_found(uint32_t device, const RST_ERROR& error) const
{
    const FIDQ_EMR_INFO& emr = m_emr_info[device];
    if (emr.frame_address != error.frame)
        return false;
    if (error.count == 1)
        return emr.bit_location == error.bits[0] && emr.h_error_type == 1 && emr.v_error_type < 2;
    // A 20nm pair may be reported in two ways: by column only, with bit and horizontal type both
    // 0, or with the injected bit and horizontal type 2. The vertical type is 2 in both.
    if (m_manager->get_fid(device)->algo_type == 2)
        return emr.v_error_type == 2 && ((emr.bit_location == 0 && emr.h_error_type == 0) ||
                                         (emr.bit_location == error.bits[0] && emr.h_error_type == 2));
    // The register names the bit of the pair that lies lower in the image.
    const FIDQ_ASSISTANT* assistant = m_manager->get_assistant(device);
    // The order in the image can differ from the order of the EDCRC bit numbers. If bits 7 and 9
    // convert to image bits 40 and 39, bit 9 is the one expected.
    const uint32_t lower = assistant->convert_edcrc_to_img_bit(error.bits[0], false) <
                                   assistant->convert_edcrc_to_img_bit(error.bits[1], false)
                               ? error.bits[0]
                               : error.bits[1];
    return emr.h_error_type == 2 && emr.v_error_type == 0 && emr.bit_location == lower;
}

// Returns false only when an injection, a delay or a query fails. An error not seen after all
// reads clears all_found and returns true, so that the caller still scrubs it.
bool FIDQ_ENGINE::random_sequence_inject(uint32_t device, uint32_t k, RST_ERROR& error, uint64_t wait, bool& all_found)
{
    if (!single_fault_injection(device, 0, error.frame, error.count, error.bits, false, 1, true))
        return false;
    if (error.count == 1)
        m_manager->post_debug_message(true, true, "%d) Device %d - RST at Frame 0x%04X Bit 0x%04X", int(k),
                                      int(device + 1), error.frame, error.bits[0]);
    else if (error.second_frame == error.frame)
        m_manager->post_debug_message(true, true, "%d) Device %d - RST at Frame 0x%04X Bits 0x%04X 0x%04X", int(k),
                                      int(device + 1), error.frame, error.bits[0], error.bits[1]);
    else
        m_manager->post_debug_message(true, true, "%d) Device %d - RST at Frame 0x%04X Bit 0x%04X and Frame 0x%04X Bit 0x%04X",
                                      int(k), int(device + 1), error.frame, error.bits[0], error.second_frame,
                                      error.bits[1]);
    // Limited before the cast, because a plain cast would wrap a very long wait into a short one.
    if (!jtag_delay(device, uint32_t(std::min<uint64_t>(wait, UINT32_MAX))))
        return false;
    FIDQ_EMR_INFO& emr = m_emr_info[device];
    for (uint32_t read = 0; read < MAX_DETECTION_READS; ++read)
    {
        // Blanked before every read, so that a location left by an earlier read cannot pass for a
        // detection.
        emr.frame_address = emr.bit_location = NO_LOCATION;
        if (!main_query_emr_status(device, false, 1, false, true))
            return false;
        if (random_sequence_found(device, error))
            return true;
    }
    all_found = false;
    m_manager->post_debug_message(true, true,
                                  "Regtest fail: device %d can't detect the injected error: Frame 0x%.4X, Bit: 0x%.4X. "
                                  "Detected EMR Frame 0x%.4X, Bit 0x%.4X, Htype %d, Vtype %d",
                                  int(device + 1), error.frame, error.bits[0], emr.frame_address, emr.bit_location,
                                  int(emr.h_error_type), int(emr.v_error_type));
    return true;
}

// Cleans up after one injection. A system error seen before the scrub is an expected effect and
// only warned about; one that survives scrub and reset is reported as a test failure in the debug
// output, yet the run continues.
bool FIDQ_ENGINE::random_sequence_system_error(uint32_t device, uint32_t k, const RST_ERROR& error, bool skip)
{
    if (!skip)
    {
        uint32_t used = 0;
        if (!query_system_error(device, SYSTEM_ERROR_TRIES, &used))
            return false;
        if (m_ip_status[device].system_error)
            fidq_post(MSG_FIDQ_COMMON::W::SYSTEM_ERROR_DETECTED(int(device + 1), hex4(error.frame),
                                                                hex4(error.bits[0]), int(k)));
    }
    // The delay gives the scrubbed frame time to settle before the reset or the next injection.
    const bool scrubbed = single_external_scrub_single_edcrc_frame(device, error.frame, false, false) &&
                          jtag_delay(device, SCRUB_SETTLE_US);
    // Without the system error check there is also no reset between two errors.
    if (skip)
        return scrubbed;
    // The order matters: the status is asked again only after the reset, the settling time and the
    // idle clocks, so that it shows the state of the restarted system.
    if (!main_system_reset(device) || !jtag_delay(device, RESET_SETTLE_US) || !run_test_idle(device, RESET_IDLE_CLOCKS) ||
        !query_system_error(device, SYSTEM_ERROR_RECHECK_TRIES, nullptr))
        return false;
    if (m_ip_status[device].system_error)
    {
        m_manager->post_debug_message(true, true, "Regtest fail: device %d fails to scrub system error", int(device + 1));
        // A last attempt with a scrub of the whole device; the reset follows only if that
        // succeeded.
        if (single_external_scrub(device, true, false, true, false))
            main_system_reset(device);
        m_manager->post_debug_message(true, true,
                                      "Device %d still has system error even errors are scrubbed and system had been "
                                      "reset: Frame %s, Bit %s (index %d)",
                                      int(device + 1), hex4(error.frame).c_str(), hex4(error.bits[0]).c_str(), int(k));
    }
    return true;
}
