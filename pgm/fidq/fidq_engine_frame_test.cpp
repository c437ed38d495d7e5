// The frame test: every configuration bit of every frame of a
// self-scrubbing device, in a fixed shuffled frame order, injected one at a
// time and read back from the error-message register, which must name
// exactly that bit.
#include "fidq_engine.h"

#include "genutil.h"
#include "settings.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

const uint32_t NO_LOCATION = 0xFFFFFFFF;
const uint32_t MAX_DETECTION_READS = 10000;
const uint32_t DETECTION_POLL_CLOCKS = 10000;
const uint32_t PROGRESS_IDLE_STEP = 200000, PROGRESS_INJECTED_STEP = 5000;
const uint32_t FRAME_ORDER_KEY = 64;

std::string hex4(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%.4X", value);
    return text;
}

// Created exclusively: a file or link of the name already there is never
// written through; a fresh name is taken instead.
FILE* create_debug_file(uint32_t device, std::string& path)
{
    const std::string folder = gen_get_temp_path();
    path = folder + "/frame_test_device" + std::to_string(device + 1) + "_" + std::to_string(long(gen_get_seconds())) +
           ".txt";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        path = gen_create_temp_file_with_extension(folder, "frame_test_device" + std::to_string(device + 1) + "_", ".txt");
        fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    }
    return fd < 0 ? nullptr : fdopen(fd, "w");
}

}  // namespace

bool FIDQ_ENGINE::frame_test()
{
    bool result = true;
    for (uint32_t i : active_devices(ALL_DEVICE_ACTIVE))
    {
        if (!result || get_engine_operation(FIDQ_ENGINE_STOP))
            break;
        result = frame_test_device(i);
    }
    return result;
}

bool FIDQ_ENGINE::frame_test_detects(uint32_t device, uint32_t frame, uint32_t bit, bool& ok)
{
    const FIDQ_EMR_INFO& emr = m_emr_info[device];
    for (uint32_t read = 0; read < MAX_DETECTION_READS; ++read)
    {
        m_emr_info[device].frame_address = m_emr_info[device].bit_location = NO_LOCATION;
        if (!main_query_emr_status(device, false, 1, false, true))
            return ok = false;
        if (emr.frame_address == frame && emr.bit_location == bit && emr.h_error_type == 1 && emr.v_error_type <= 1)
            return true;
        if (!run_test_idle(device, DETECTION_POLL_CLOCKS))
            return ok = false;
    }
    return false;
}

bool FIDQ_ENGINE::frame_test_device(uint32_t device)
{
    if (m_progress_func)
        m_progress_func(0);
    char text[160];
    if (!m_manager->get_chain_element(device)->internal_scrubbing_enable())
    {
        std::snprintf(text, sizeof(text), "Device %d does not turn on internal scrubbing. FrameTest failed",
                      int(device + 1));
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(text));
        return false;
    }
    if (!main_single_read_emr_array(device, true, false))
        return false;
    const bool dirty = m_error_info[device].total_error > 0;
    if (!main_clear_emr_array(device))
        return false;
    if (dirty)
    {
        std::snprintf(text, sizeof(text), "Device %d has EMR error(s). Scrub it away before start FrameTest",
                      int(device + 1));
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(text));
        return false;
    }
    const FIDQ_FID* fid = m_manager->get_fid(device);
    FIDQ_ENGINE_ASSERT_TEXT(fid->algo_type <= 2 && fid->type1 != NULL, "Invalid FID algo version");
    const uint32_t frames = fid->type1->edcrc_frame_size, bits = fid->type1->edcrc_bit_size;
    const bool window = m_security != nullptr && m_security->overwrite;
    const uint32_t first = window ? m_security->frame_start : 0, count = window ? m_security->bit_start : 0;

    std::unique_ptr<FILE, int (*)(FILE*)> file(nullptr, &std::fclose);
    if (cfg_is_on("FID_SHOW_FRAME_TEST_MSG", false))
    {
        std::string path;
        file.reset(create_debug_file(device, path));
        FIDQ_ENGINE_ASSERT_TEXT(file != nullptr, "debug_file != NULL");
        m_manager->post_debug_message(true, true, "FrameTest debug file: %s", path.c_str());
    }
    if (m_progress_func)
        m_progress_func(0);
    const std::unique_ptr<uint32_t[]> order(reorder_sequence(frames, FRAME_ORDER_KEY));
    const FIDQ_ASSISTANT* assistant = m_manager->get_assistant(device);
    const uint64_t total = uint64_t(frames) * bits;
    uint32_t index = 0, pending = 0, last_percent = NO_LOCATION;
    bool ok = true, injected_since_report = false;
    for (uint32_t b = 0; b < bits && ok && !get_engine_operation(FIDQ_ENGINE_STOP); ++b)
        for (uint32_t j = 0; j < frames && ok && !get_engine_operation(FIDQ_ENGINE_STOP); ++j)
        {
            const uint64_t position = uint64_t(b) * frames + j;
            const uint32_t frame = order[j];
            if (assistant != nullptr && assistant->is_cram_bit(frame, b, true))
            {
                const uint32_t tested = index++;
                if (tested >= first && (count == 0 || tested < first + count))
                {
                    uint32_t error_bits[3] = {b, 0, 0};
                    ok = single_fault_injection(device, 0, frame, 1, error_bits, false, 1, false);
                    if (file)
                        std::fprintf(file.get(), "%d) 0x%04X 0x%04X\n", int(tested), frame, b);
                    else
                        m_manager->post_debug_message(true, true, "%d) Device %d - FrameTest at Frame 0x%04X Bit 0x%04X (%d/%d)",
                                                      int(tested), int(device + 1), frame, b, int(position),
                                                      int(total));
                    if (ok && !frame_test_detects(device, frame, b, ok) && ok)
                    {
                        fidq_post(MSG_FIDQ_COMMON::E::FRAME_TEST_FAILURE(int(device + 1), "FrameTest", hex4(frame),
                                                                         hex4(b)));
                        ok = false;
                    }
                    injected_since_report = true;
                    if (ok && ++pending >= m_ip_info[device].emr_array_size)
                    {
                        ok = single_external_scrub(device, true, false, false, true);
                        pending = 0;
                    }
                }
            }
            const uint32_t step = injected_since_report ? PROGRESS_INJECTED_STEP : PROGRESS_IDLE_STEP;
            if (position % step == 0 || position + 1 == total)
            {
                injected_since_report = false;
                const uint32_t percent = uint32_t(position * 100 / total);
                if (percent != last_percent && m_progress_func)
                    m_progress_func(int(percent));
                last_percent = percent;
                if (file)
                {
                    m_manager->post_debug_message(true, true, "Device %d FrameTest progress (%d/%d)", int(device + 1),
                                                  int(position), int(total));
                    std::fprintf(file.get(), "Device %d FrameTest progress (%d/%d)\n", int(device + 1), int(position),
                                 int(total));
                }
            }
        }
    if (ok && pending > 0)
        ok = single_external_scrub(device, true, false, false, true);
    // A window past the sensitive bits (or a map without any) tested nothing.
    if (ok && !get_engine_operation(FIDQ_ENGINE_STOP) && index <= first)
    {
        fidq_post(MSG_FIDQ_COMMON::E::NO_EFFECTIVE_ERROR(int(device + 1)));
        ok = false;
    }
    return ok;
}
