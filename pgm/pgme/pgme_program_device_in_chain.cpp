#include "pgme_program_device_in_chain.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "pgmio_files.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned PROGRAM_ONLY = 0xFFFFFFFF;
constexpr unsigned NO_DEVICE_OPERATION = 0x80000000;
constexpr uint32_t CHILD_BLOCK_KIND = 7;

// What one call builds; the destructor takes all of it down again.
struct SINGLE_DEVICE_RUN
{
    std::vector<VJI_DEVICE> devices;
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    std::vector<const PGM_DEVICE*> user_devices;
    char* temporary_file = nullptr;

    ~SINGLE_DEVICE_RUN()
    {
        chain.clear();
        owned.clear();
        for (const PGM_DEVICE* device : user_devices)
            PGM_DEVICE_INDEX::remove_user_device(device);
        if (temporary_file != nullptr)
        {
            std::error_code ignored;
            std::filesystem::remove(temporary_file, ignored);
            delete[] temporary_file;
        }
    }
};

void post_auto_adjusted(VJI_CHAIN* chain, unsigned before)
{
    const unsigned now = PGME_PROGRAMMER::get_jtagclk(chain);
    if (now == before)
        return;
    const std::string text = PGME_PROGRAMMER::convert_jtagclk_to_string(now, true);
    if (text.empty())
        return;
    std::unique_ptr<MSG_I> message(MSG_PGME::I::HARDWARE_FREQUENCY_AUTO_ADJUSTED(text));
    message->post();
}

// The chain's device records, read under a short chain lock.
bool read_devices(unsigned hardware_index, std::vector<VJI_DEVICE>& devices)
{
    VJI_HARDWARE hardware{};
    if (vji_find_hardware(hardware_index, &hardware, 10000) != VJI_NO_ERROR)
        return false;
    if (vji_lock_chain(hardware.chain_id, 3000) != VJI_NO_ERROR)
        return false;
    const bool auto_adjust = PGME_PROGRAMMER::is_jtagclk_auto_adjust_enabled(hardware.chain_id);
    const unsigned clock = auto_adjust ? PGME_PROGRAMMER::get_jtagclk(hardware.chain_id) : 0;
    unsigned count = 0;
    VJI_ERROR code = vji_read_device_chain(hardware.chain_id, &count, nullptr, true);
    if (code == VJI_BUFFER_TOO_SMALL && count > 0)
    {
        devices.assign(count, VJI_DEVICE{});
        code = vji_read_device_chain(hardware.chain_id, &count, devices.data(), true);
    }
    if (auto_adjust)
        post_auto_adjusted(hardware.chain_id, clock);
    vji_unlock_chain(hardware.chain_id);
    devices.resize(code == VJI_NO_ERROR ? count : 0);
    return code == VJI_NO_ERROR;
}

bool add_other_device(SINGLE_DEVICE_RUN& run, PGM_CHAIN_ELEMENT* element, const VJI_DEVICE& record)
{
    bool found = false;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(std::string(record.device_name), &found);
    if (!found || device == nullptr)
    {
        bool user_defined = false;
        device = PGM_DEVICE_INDEX::lookup_unknown_device(record.device_id, &user_defined, true);
        if (user_defined)
            run.user_devices.push_back(device);
    }
    if (device == nullptr)
        return false;
    element->set_operation_mask(0);
    element->set_device(device);
    return true;
}

// The device the chain holds for a record: by its name, else by its JTAG
// ID; null when the index knows neither.
const PGM_DEVICE* held_device(const VJI_DEVICE& record)
{
    bool found = false;
    const PGM_DEVICE* device =
        record.device_name != nullptr ? PGM_DEVICE_INDEX::lookup_device(std::string(record.device_name), &found) : nullptr;
    return found && device != nullptr ? device : PGM_DEVICE_INDEX::lookup_device(uint32_t(record.device_id));
}

// The file must be for the device the chain holds at the position: its
// device is that one or answers with the same JTAG ID. A file for another
// device is read again against the held device, which refuses it with the
// programming-data layer's own message.
bool file_fits_position(PGM_CHAIN_ELEMENT* element, const VJI_DEVICE& record)
{
    const PGM_DEVICE* held = held_device(record);
    const PGM_DEVICE* file_device = element->get_device();
    const PGM_JTAG_INFO* file_jtag = file_device != nullptr ? file_device->get_jtag_info() : nullptr;
    if (held == nullptr || file_device == held || (file_jtag != nullptr && file_jtag->compare_idcode(record.device_id)))
        return true;
    element->set_device(held);
    PGM_CHAIN_ELEMENT::create_chain_element(element, false, nullptr, true, PGMIO_CONFIG_SCHEME(0), false, false);
    return false;
}

bool add_target_device(SINGLE_DEVICE_RUN& run, PGM_CHAIN_ELEMENT* element, const VJI_DEVICE& record,
                       const char* file, unsigned mask)
{
    std::string path = file;
    if (PGMIO_POF_IMAGE_WRITER::is_pof_image(file))
    {
        char* text = const_cast<char*>(file);
        if (!PGMIO_POF_IMAGE_WRITER::write_pof_image(&text))
            return false;
        run.temporary_file = text;
        path = text;
    }
    element->set_operation_mask(0x1);
    element->set_filename(path);
    if (!PGM_CHAIN_ELEMENT::create_chain_element(element, true, nullptr, true, PGMIO_CONFIG_SCHEME(0), false, false) ||
        !file_fits_position(element, record))
        return false;
    if (mask != PROGRAM_ONLY)
    {
        if (mask & NO_DEVICE_OPERATION)
            element->set_operation_mask(0);
        for (unsigned i = 0; i < element->get_n_children(CHILD_BLOCK_KIND); ++i)
            element->set_child_operation_mask(mask & ~NO_DEVICE_OPERATION, i);
    }
    return true;
}

// Builds the chain; false with error set when the entry's message is due.
bool build_chain(SINGLE_DEVICE_RUN& run, unsigned position, const char* file, unsigned mask, bool& error)
{
    error = true;
    if (position >= run.devices.size())
        return false;
    for (size_t i = 0; i < run.devices.size(); ++i)
    {
        auto element = std::make_unique<PGM_CHAIN_ELEMENT>();
        if (i != position && !add_other_device(run, element.get(), run.devices[i]))
            return false;
        if (i == position && !add_target_device(run, element.get(), run.devices[i], file, mask))
        {
            error = false;
            return false;
        }
        run.chain.push_back(element.get());
        run.owned.push_back(std::move(element));
    }
    error = false;
    return true;
}

bool program_device(unsigned hardware_index, unsigned position, const char* file, unsigned* progress_meter,
                    unsigned operation_mask, unsigned* done_bits, bool inner_run)
{
    bool result = false;
    bool error = false;
    {
        SINGLE_DEVICE_RUN run;
        error = file == nullptr || !read_devices(hardware_index, run.devices);
        if (!error && build_chain(run, position, file, operation_mask, error))
        {
            PGME_PROGRAMMER engine;
            engine.set_external_progress_meter(progress_meter);
            engine.set_inner_run(inner_run);
            if (engine.set_hardware(hardware_index))
                result = engine.engage(PGM_JTAG, &run.chain, false, done_bits);
        }
    }
    if (error)
    {
        std::unique_ptr<MSG_E> message(MSG_PGME::E::TRACEWELL_OPEN_PROGRAMMER_FAILURE());
        message->post();
    }
    return result;
}

}  // namespace

extern "C" bool pgme_program_device_in_chain(unsigned hardware_index, unsigned position, const char* file,
                                             unsigned* progress_meter, unsigned operation_mask, unsigned* done_bits)
{
    return program_device(hardware_index, position, file, progress_meter, operation_mask, done_bits, false);
}

bool pgme_program_device_within_run(unsigned hardware_index, unsigned position, const char* file,
                                    unsigned* progress_meter, unsigned operation_mask, unsigned* done_bits)
{
    return program_device(hardware_index, position, file, progress_meter, operation_mask, done_bits, true);
}

extern "C" bool pgme_export_program_device_in_chain(unsigned hardware_index, unsigned position, const char* file,
                                                    unsigned* progress_meter, unsigned char* result)
{
    const bool ok = pgme_program_device_in_chain(hardware_index, position, file, progress_meter, PROGRAM_ONLY, nullptr);
    if (result != nullptr)
        *result = ok ? 1 : 0;
    return ok;
}
