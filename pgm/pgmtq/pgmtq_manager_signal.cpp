// The signal debugger's side of PGMTQ_MANAGER: the supported devices of the
// chain and one sample of each watched pin, through the JTAG scan queue.
#include "pgmtq_manager.h"

#include "jtagengine.h"
#include "pgmtq_debug_signal.h"
#include "pgmtq_internal_error.h"

#include <memory>

namespace {

constexpr const char* k_source = "pgmtq_manager";
constexpr char k_queue_name[] = "ROVA Vezud Uzovovud - signal debugging";
constexpr unsigned k_instruction_idle = 16;

// Bit order is least significant first within each byte: index 19 reads bit 3 of byte 2.
bool captured_bit(const unsigned char* data, uint32_t index)
{
    return (data[index / 8] >> (index % 8)) & 1;
}

}  // namespace

// Fills an empty vector with new PGMTQ_DEBUG_DEVICE objects that the caller then holds by raw
// pointer. The return value counts the real devices, supported or not, so every index stored here
// is below it, as get_signal_debugging demands of its count. It is 0, with the vector still empty,
// unless the scan result is PGMTQ_CHAIN_GOOD.
DWORD PGMTQ_MANAGER::get_signal_debugging_devices(std::vector<PGMTQ_DEBUG_DEVICE*>& devices)
{
    if (!devices.empty())
        PGMTQ_INTERNAL_ERROR("devices.size() == 0", k_source);
    PGMTQ_CHAIN_ERROR error = PGMTQ_CHAIN_GOOD;
    unsigned count = 0;
    std::unique_ptr<VJI_DEVICE[]> chain(scan_chain(error, count));
    if (error != PGMTQ_CHAIN_GOOD || !chain || count == 0)
        return 0;
    DWORD position = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        // Dummy parts are skipped before position advances, so they take no index, while an
        // unsupported real device still uses one up. In a chain of dummy, unsupported, supported,
        // the last gets index 1 and the result is 2.
        if (chain[i].device_name && pgmtq_is_dummy_part_name(chain[i].device_name))
            continue;
        if (const DEVICE_BSR_SIGNAL* entry = pgmtq_find_device_signal(chain[i].device_id))
        {
            auto* device = new PGMTQ_DEBUG_DEVICE(position, entry);
            // Signals are created in the order of entry->indexes; sampling later pairs the two
            // lists by position and checks the names.
            for (const SIGNAL_BSR_INDEX& cell : entry->indexes)
                device->debug_signals.push_back(new PGMTQ_DEBUG_SIGNAL(cell.name));
            devices.push_back(device);
        }
        ++position;
    }
    return position;
}

// Takes one boundary scan of the listed devices and appends one 0 or 1 to each signal's datas.
// Returns false, with no sample added, when there is no hardware or the scan fails.
bool PGMTQ_MANAGER::get_signal_debugging(std::vector<PGMTQ_DEBUG_DEVICE*>& devices, DWORD count, DWORD depth)
{
    for (PGMTQ_DEBUG_DEVICE* device : devices)
    {
        if (!device)
            PGMTQ_INTERNAL_ERROR("device != NULL", k_source);
        if (device->index >= count)
            PGMTQ_INTERNAL_ERROR("device->index < count", k_source);
        // Makes room for the coming sample: at depth 100, a trace of 100 drops its oldest and
        // returns to 100 after the push. The empty test keeps erase off an empty trace when depth
        // is 0.
        for (PGMTQ_DEBUG_SIGNAL* signal : device->debug_signals)
            if (signal->datas.size() >= depth && !signal->datas.empty())
                signal->datas.erase(signal->datas.begin());
    }
    VJI_HARDWARE* hardware = get_vji_hardware();
    if (!hardware)
        return false;
    JAPI_ENGINE queue(k_queue_name, hardware->chain_id, count, VJI_PACK_ALL);
    for (PGMTQ_DEBUG_DEVICE* device : devices)
    {
        const DEVICE_BSR_SIGNAL* bsr = device->bsr;
        if (!bsr)
            PGMTQ_INTERNAL_ERROR("bsr != NULL", k_source);
        if (bsr->indexes.empty())
            PGMTQ_INTERNAL_ERROR("bsr->indexes.size() > 0", k_source);
        queue.setup_element(device->index, bsr->family);
        queue.open_vji_devices(device->index);
        queue.set_instruction(bsr->instruction_length, bsr->instruction, device->index);
        queue.set_dr_access(bsr->total_bsr, 0, bsr->total_bsr, device->index, 0);
    }
    // The first failing call skips the rest, but control still reaches the closing loop below, so
    // devices opened above are closed on failure too.
    const bool captured = queue.send_instruction(k_instruction_idle, false) == VJI_NO_ERROR &&
                          queue.send_dr(1) == VJI_NO_ERROR && queue.flush() == VJI_NO_ERROR;
    if (captured)
        for (PGMTQ_DEBUG_DEVICE* device : devices)
        {
            const unsigned char* data = queue.get_element_read_dr_data(device->index);
            if (!data)
                PGMTQ_INTERNAL_ERROR("data != NULL", k_source);
            for (size_t k = 0; k < device->bsr->indexes.size(); ++k)
            {
                const SIGNAL_BSR_INDEX& cell = device->bsr->indexes[k];
                if (cell.name != device->debug_signals.at(k)->name)
                    PGMTQ_INTERNAL_ERROR("index.name == device->debug_signals.at(signal_index)->name", k_source);
                if (cell.index >= device->bsr->total_bsr)
                    PGMTQ_INTERNAL_ERROR("index.index < bsr->total_bsr", k_source);
                device->debug_signals[k]->datas.push_back(captured_bit(data, cell.index) ? 1 : 0);
            }
        }
    for (PGMTQ_DEBUG_DEVICE* device : devices)
        queue.close_vji_devices(device->index);
    queue.reset(JAPI_ENGINE::ALL);
    return captured;
}
