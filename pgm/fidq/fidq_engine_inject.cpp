// Injection and scrubbing: one frame of partial-reconfiguration data
// streamed into the IP with its retries, the rewrite of the frames a device
// reported, one injection into one device (by frame data, or by the mailbox
// for the sector family) and one into every active device.
#include "fidq_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum : uint32_t
{
    IP_IDLE = 0,
    IP_START_PR_REQ = 1,
    IP_PR_DATA = 2,
    IP_END_PR_DATA = 3,
    IP_FINISH_PR = 8,
    IP_START_PR_SCRUB_REQ = 12,
    IP_START_SILENT_PR_REQ = 15,
    IP_CLEAR_EMR_DONE = 239,
    IP_CLEAR_EMR_ARRAY = 247
};

const uint32_t SECTOR_FAMILY = 3;
const uint32_t PR_ATTEMPTS = 3;
const uint32_t SCRUB_SETTLE_US = 2000000;
const uint32_t AUTO_READ_WAIT_US = 1000000;
const uint32_t NO_LOCATION = 0xFFFFFFFF;

}  // namespace

bool FIDQ_ENGINE::send_prdata_attempt(uint32_t device, const std::vector<uint8_t>& bytes, uint32_t start,
                                      uint32_t attempt, bool debug)
{
    const uint32_t unit = m_ip_info[device].pr_data_size;
    bool data_sent = false;
    const bool ready_step = load_ip_instruction(device, IP_IDLE, true) && run_test_idle(device, 100) &&
                            load_ip_instruction(device, start, false) && check_pr_ready(device, 100, false);
    const FIDQ_IP_STATUS& status = m_ip_status[device];
    if (ready_step && !status.done && !status.pr_done && status.ready)
        data_sent = load_ip_instruction(device, IP_PR_DATA, false) &&
                    fidq_dr_multiple_access(device, unit, uint32_t(bytes.size() * 8 / unit), bytes.data(), nullptr,
                                            unit / 8, 0);
    if (!ready_step || !status.ready)
    {
        if (attempt + 1 == PR_ATTEMPTS)
            fidq_post(MSG_FIDQ_COMMON::E::FAILED_PR_FRAME_TEST(status.pr_ready, status.pr_done, status.pr_error,
                                                               status.pr_crc_error));
        return false;
    }
    const bool finished = load_ip_instruction(device, IP_END_PR_DATA, false) && run_test_idle(device, 50) &&
                          load_ip_instruction(device, IP_FINISH_PR, true) && query_ip_status(device, false);
    const bool pass = finished && status.pr_done && !status.pr_error && !status.pr_crc_error;
    post_debug(debug, "Device %d PR operation %s - PR_DONE is %d && PR_ERROR is %d && CRC_ERROR is %d (attempt %d)",
               int(device + 1), pass ? "pass" : "fail", status.pr_done, status.pr_error, status.pr_crc_error,
               int(attempt + 1));
    const bool ok = data_sent && pass;
    if (!ok && attempt + 1 == PR_ATTEMPTS)
    {
        fidq_post(MSG_FIDQ_COMMON::E::FAILED_PR_FRAME_TEST(1, status.pr_done, status.pr_error, status.pr_crc_error));
        main_query_emr_status(device, true, 1, false, true);
        query_ip_status(device, false);
    }
    return ok;
}

bool FIDQ_ENGINE::send_prdata(uint32_t device, const std::vector<uint32_t>& data, uint32_t start, bool debug)
{
    FIDQ_ENGINE_ASSERT(data.size() > 0);
    FIDQ_ENGINE_ASSERT_TEXT(start == IP_START_PR_REQ || start == IP_START_PR_SCRUB_REQ ||
                                start == IP_START_SILENT_PR_REQ,
                            "instruction == FIDQ_IP_START_PR_REQ || instruction == FIDQ_IP_START_PR_SCRUB_REQ || "
                            "instruction == FIDQ_IP_START_SILENT_PR_REQ");
    // Each word least significant byte first.
    std::vector<uint8_t> bytes(data.size() * 4);
    for (size_t i = 0; i < data.size(); ++i)
        for (size_t b = 0; b < 4; ++b)
            bytes[i * 4 + b] = uint8_t(data[i] >> (8 * b));
    FIDQ_ENGINE_ASSERT_TEXT(m_ip_info[device].pr_data_size > 0 &&
                                ((bytes.size() * 8) % m_ip_info[device].pr_data_size) == 0,
                            "((byte_size * 8) % m_ip_info[active].pr_data_size) == 0");
    bool ok = false;
    for (uint32_t attempt = 0; attempt < PR_ATTEMPTS && !ok; ++attempt)
    {
        register_progress_start_time();
        ok = send_prdata_attempt(device, bytes, start, attempt, debug);
        record_process_current_time(device);
        post_debug(debug, "Device %d send PR data %s at attempt %d: %d seconds", int(device + 1),
                   ok ? "successfully" : "failed", int(attempt + 1), int(get_overlap_time()));
    }
    return ok && run_test_idle(device, uint32_t(bytes.size() * 8));
}

bool FIDQ_ENGINE::pr_device(uint32_t device, std::vector<uint32_t>& data, uint32_t start, uint32_t factor, bool debug)
{
    const uint32_t words = uint32_t(data.size());
    const bool ok = load_ip_instruction(device, IP_CLEAR_EMR_ARRAY, false) &&
                    load_ip_instruction(device, IP_CLEAR_EMR_DONE, false) && send_prdata(device, data, start, debug) &&
                    run_test_idle(device, words * factor * 32);
    data.clear();
    return ok;
}

bool FIDQ_ENGINE::single_external_scrub_single_edcrc_frame(uint32_t device, uint32_t frame, bool debug, bool full_chip)
{
    register_progress_start_time();
    bool hlc4 = false;
    std::vector<uint32_t> data = m_manager->get_element_frame_prdata(device, frame, hlc4, 0, nullptr, true, full_chip);
    if (full_chip)
        post_debug(debug, "Device %d - Full chip external scrubbing", int(device + 1));
    else
        post_debug(debug, "Device %d - External Scrubbing at Frame 0x%04X (%s)", int(device + 1), frame,
                   hlc4 ? "HLC4" : "non-HLC4");
    const bool ok = pr_device(device, data, IP_START_PR_SCRUB_REQ, 3, false);
    m_manager->post_debug_message(debug, false, "External Scrubbing device %d : %d seconds", int(device + 1),
                                  int(get_overlap_time()));
    return ok;
}

bool FIDQ_ENGINE::single_external_scrub(uint32_t device, bool clear_first, bool report, bool debug, bool extra_debug)
{
    if (clear_first && !main_clear_emr_array(device))
        return false;
    if (!main_single_read_emr_array(device, true, debug))
        return false;
    const FIDQ_ERROR_INFO& info = m_error_info[device];
    if (info.total_error == 0)
    {
        if (report)
            fidq_post(MSG_FIDQ_COMMON::I::NO_EMR_ERROR_DETECTED(int(device + 1)));
        return true;
    }
    for (uint32_t i = 0; i < info.total_error; ++i)
    {
        FIDQ_ENGINE_ASSERT_TEXT(info.h_type[i] != FIDQ_ERROR_TYPE_NO_ERROR || info.v_type[i] != FIDQ_ERROR_TYPE_NO_ERROR,
                                "m_error_info[active].h_type[i] != FIDQ_ERROR_TYPE_NO_ERROR || "
                                "m_error_info[active].v_type[i] != FIDQ_ERROR_TYPE_NO_ERROR");
        const bool full_chip = is_error_uncorrectable(device, info.h_type[i], info.v_type[i]);
        if (!single_external_scrub_single_edcrc_frame(device, info.frame_array[i], debug || extra_debug, full_chip))
            return false;
    }
    return main_clear_emr_array(device) && jtag_delay(device, SCRUB_SETTLE_US);
}

bool FIDQ_ENGINE::main_external_scrubbing()
{
    bool ok = true;
    for (uint32_t i = 0; i < m_sld_info.size() && ok && !get_engine_operation(FIDQ_ENGINE_STOP); ++i)
    {
        if (!m_sld_info[i].active)
            continue;
        const uint32_t algo = m_manager->get_device_fid_algo(i);
        if (algo == SECTOR_FAMILY)
        {
            fidq_common_msg_debug("Device %d is not supporting for external fault injection.", int(i + 1));
            fidq_post(MSG_FIDQ_COMMON::W::CORV_UNSUPPORTED_EXTRNAL_SCRUBBING(int(i + 1)));
        }
        else if (algo < SECTOR_FAMILY)
            ok = single_external_scrub(i, false, true, true, false);
    }
    return ok;
}

bool FIDQ_ENGINE::held_upsets(uint32_t device, uint32_t frame, uint32_t count, const uint32_t* bits,
                              std::vector<uint32_t>& held)
{
    held.clear();
    if (m_manager->get_device_fid_algo(device) >= 2)
        return true;
    const FIDQ_ERROR_INFO& info = m_error_info[device];
    const FIDQ_ASSISTANT* assistant = m_manager->get_assistant(device);
    // A bit outside the frame's configuration bits cannot be written back.
    bool writable = true;
    const auto keep = [&](uint32_t bit) {
        writable = writable && assistant != nullptr && assistant->is_cram_bit(frame, bit, false);
        if (std::find(bits, bits + count, bit) == bits + count &&
            std::find(held.begin(), held.end(), bit) == held.end())
            held.push_back(bit);
    };
    for (uint32_t i = 0; i < info.total_error; ++i)
    {
        if (info.frame_array[i] != frame)
            continue;
        const uint8_t type = info.h_type[i];
        uint32_t second = 0;
        if (type == FIDQ_ERROR_TYPE_SINGLE_ERROR)
            keep(info.bit_array[i]);
        else if (type == FIDQ_ERROR_TYPE_DOUBLE_ERROR &&
                 (m_manager->get_28nm_double_adjacent_error(device, frame, info.bit_array[i], second, false, false) ||
                  m_manager->get_28nm_double_adjacent_error(device, frame, info.bit_array[i], second, false, true)))
            keep(info.bit_array[i]), keep(second);
        else
            writable = false;
        if (!writable)
        {
            char text[200];
            std::snprintf(text, sizeof(text),
                          "Device %d - Frame 0x%04X holds an error whose bits are not known: an injection into it "
                          "would rewrite the frame and undo that error",
                          int(device + 1), frame);
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(text));
            return false;
        }
    }
    return true;
}

bool FIDQ_ENGINE::single_fault_injection(uint32_t device, uint32_t sector, uint32_t frame, uint32_t count,
                                         uint32_t* bits, bool debug, uint32_t factor, bool skip_scrub,
                                         const std::vector<uint32_t>& held)
{
    FIDQ_ENGINE_ASSERT(count > 0 && count <= FIDQ_MAX_ERROR);
    register_progress_start_time();
    const uint32_t algo = m_manager->get_device_fid_algo(device);
    bool hlc4 = false, ok = false;
    if (algo == SECTOR_FAMILY)
    {
        ok = send_sdm_seu_error_injection(device, sector, frame, bits[0]);
        record_process_current_time(device);
    }
    else
    {
        FIDQ_ENGINE_ASSERT_TEXT(algo < SECTOR_FAMILY, "Invalid FID algo version");
        ok = algo != 2 || skip_scrub || single_external_scrub(device, false, false, false, true);
        if (ok)
        {
            // A 28nm design may hold HLC4 frames; their stream differs only in
            // its marker and lowest bit, so they take an injection as well.
            // The upsets a frame holds ride behind its new bits; without any
            // the bits go as they are (a 20nm pair's third entry holds the
            // frame of its second bit).
            std::vector<uint32_t> flips;
            const uint32_t* written = bits;
            if (!held.empty())
            {
                flips.assign(bits, bits + count);
                flips.insert(flips.end(), held.begin(), held.end());
                written = flips.data();
            }
            std::vector<uint32_t> data = m_manager->get_element_frame_prdata(
                device, frame, hlc4, uint32_t(count + held.size()), written, false, false);
            ok = pr_device(device, data, IP_START_PR_REQ, factor, debug);
        }
    }
    print_injection_info(device, sector, frame, count, bits, hlc4, debug);
    m_manager->post_debug_message(debug, false, "Fault Injection device %d : %d seconds", int(device + 1),
                                  int(get_overlap_time()));
    return ok;
}

bool FIDQ_ENGINE::fault_injection(uint32_t& frame, uint32_t& bit)
{
    for (uint32_t i : active_devices(ALL_DEVICE_ACTIVE))
    {
        uint32_t sector = 0, chosen = 0, count = 0, bits[FIDQ_MAX_ERROR] = {0, 0, 0};
        std::vector<uint32_t> held;
        // What the device holds now, as the choice and the frame data need it.
        const bool rewrites_frames = m_manager->get_device_fid_algo(i) < 2;
        if ((rewrites_frames && !main_single_read_emr_array(i, true, false)) ||
            !get_effective_edcrc_error(frame, bit, i, sector, chosen, count, bits) ||
            !held_upsets(i, chosen, count, bits, held) ||
            !single_fault_injection(i, sector, chosen, count, bits, true, 1, false, held))
            return false;
        update_error_info(i, chosen, bits[0], 0, uint8_t(count), 0, false, "");
        if (frame != NO_LOCATION)
            frame = chosen;
        if (bit != NO_LOCATION)
            bit = bits[0];
        if (m_security != nullptr && m_security->auto_read_emr &&
            (!jtag_delay(i, AUTO_READ_WAIT_US) || !main_query_emr_status(i, true, 1, false, true)))
            return false;
    }
    return true;
}
