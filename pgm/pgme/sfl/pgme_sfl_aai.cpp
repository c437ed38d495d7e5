// Auto-address-increment programming (flashes whose record has aai_mode,
// behind loaders 2 and 3): two bytes a frame instead of pages. A run is the
// loader reset, a write enable, the first frame (0xAD, the address, two
// bytes) under 10 and again under 26, the second frame under 11, then code
// 27 and one scan per further frame (the loader sends each frame one scan
// behind), the last frame once more and a write disable. There is no poll
// between words: each executing scan is followed by a fixed wait.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"

#include "jtaglink.h"

namespace {

constexpr uint8_t AAI_OPCODE = 0xAD;
constexpr uint8_t WRITE_DISABLE = 0x04;
constexpr unsigned FIRST_ARM = 10, FIRST_EXECUTE = 26, WORD_ARM = 11, WORD_EXECUTE = 27;
constexpr unsigned FIRST_BITS = 48, WORD_BITS = 24;
constexpr unsigned WORD_WAIT_US = 10;

}  // namespace

// The runs of programmed pages of every active device; more than one run
// (over all devices) becomes one run over the whole image.
std::vector<PGME_SFL_ALGORITHM::AAI_RUN> PGME_SFL_ALGORITHM::aai_runs(uint64_t& image_bytes) const
{
    std::vector<AAI_RUN> runs;
    image_bytes = 0;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        if (!active(i))
            continue;
        speed_register_bits(i);
        image_bytes = flash_data_bytes(i, true, "SST");
        bool open = false;
        for (uint64_t offset = 0; offset < image_bytes; offset += PAGE_BYTES)
        {
            if (image_range_blank(i, offset, PAGE_BYTES))
                open = false;
            else if (open)
                ++runs.back().pages;
            else
                runs.push_back({offset, 1}), open = true;
        }
    }
    if (runs.size() > 1)
        runs = {{0, (image_bytes + PAGE_BYTES - 1) / PAGE_BYTES}};
    return runs;
}

// Each active device's frame: the opcode, the address when it is the
// first, and the image's two bytes at the offset.
PGME_SFL_ALGORITHM::ARRAYS PGME_SFL_ALGORITHM::aai_frames(uint64_t offset, bool first) const
{
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
        {
            uint8_t bytes[2];
            const uint8_t* data = image(i);
            for (unsigned k = 0; k < 2; ++k)
                bytes[k] = data != nullptr && offset + k < data_bytes(i) ? data[offset + k] : 0xFF;
            arrays[i] = PGM_BIT_ARRAY(first ? FIRST_BITS : WORD_BITS);
            make_frame(arrays[i], AAI_OPCODE, first ? 24 : 0, uint32_t(offset), bytes, 2);
        }
    return arrays;
}

bool PGME_SFL_ALGORITHM::scan_arrays(const ARRAYS& arrays)
{
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    return scan_dr(stream, n_bits, nullptr);
}

// Every load and every scan of a run counts: a word the loader did not
// take would leave the flash short while the run reported success.
bool PGME_SFL_ALGORITHM::program_aai_run(const AAI_RUN& run, uint64_t image_bytes)
{
    enhanced_sfl_ip_reset(PGME_ALL_DEVICES);
    write_enable(PGME_ALL_DEVICES);
    const uint64_t start = run.start, bytes = run.pages * PAGE_BYTES;
    for (unsigned i = 0; i < n_devices(); ++i)
        if (active(i))
            pgme_msg_debug("Performing SST programming operation at device %d at address 0x%08X of size of 0x%08X",
                           int(i + 1), unsigned(start), unsigned(bytes));
    const ARRAYS first = aai_frames(start, true);
    if (!load_data_register(FIRST_ARM, PGME_ALL_DEVICES) || !scan_arrays(first) ||
        !load_data_register(FIRST_EXECUTE, PGME_ALL_DEVICES) || !scan_arrays(first))
        return false;
    wait_us(WORD_WAIT_US);
    ARRAYS last = first;
    for (uint64_t k = 2; k < bytes; k += 2)
    {
        if (user_stopped())
            return false;
        last = aai_frames(start + k, false);
        if (k == 2)
        {
            if (!load_data_register(WORD_ARM, PGME_ALL_DEVICES) || !scan_arrays(last) ||
                !load_data_register(WORD_EXECUTE, PGME_ALL_DEVICES))
                return false;
        }
        else
        {
            if (!scan_arrays(last))
                return false;
            wait_us(WORD_WAIT_US);
        }
        set_progress(start + k, image_bytes);
    }
    if (user_stopped() || !scan_arrays(last))
        return false;
    wait_us(WORD_WAIT_US);
    return write_enable(PGME_ALL_DEVICES, WRITE_DISABLE);
}

bool PGME_SFL_ALGORITHM::program_sst_device()
{
    pgme_msg_debug("Program in SST Genius Algorithm");
    pgme_msg_debug("Static Wait after program (Forced) - %d", int(WORD_WAIT_US));
    set_progress(0, 1);
    uint64_t image_bytes = 0;
    const std::vector<AAI_RUN> runs = aai_runs(image_bytes);
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    for (const AAI_RUN& run : runs)
        if (user_stopped() || !program_aai_run(run, image_bytes))
        {
            unlock(true);
            return false;
        }
    set_progress(1, 1);
    return enhanced_sfl_ip_reset(PGME_ALL_DEVICES);
}

// The flashes that take words are programmed first, one device at a
// time; false when one failed. all_aai tells whether no device is left
// for the page paths.
bool PGME_SFL_ALGORITHM::program_aai_flashes(bool& all_aai)
{
    std::vector<bool> was_active(n_devices());
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        was_active[i] = active(i);
        m_op_mask[i].active = 0;
    }
    all_aai = true;
    bool ok = true;
    for (unsigned d = 0; ok && d < n_devices(); ++d)
    {
        if (!was_active[d])
            continue;
        if (!aai_flash(d))
        {
            all_aai = false;
            continue;
        }
        m_op_mask[d].active = 1;
        ok = program_sst_device();
        m_op_mask[d].active = 0;
    }
    return ok;
}

bool PGME_SFL_ALGORITHM::aai_flash(unsigned device) const
{
    const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(device);
    return flash != nullptr && flash->aai_mode;
}
