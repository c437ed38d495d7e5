/*
 * Stages instruction and data scans per chain position and sends those of the open devices
 * together in one client call. A position is first registered with setup_element and opened with
 * open_vji_devices; then scans are staged, sent, and completed by flush or by closing. Staged work
 * outlives a send, so sending again repeats it until it is replaced or reset. Captures without a
 * caller's buffer go to pending buffers, and take_captures moves the newest into read_data, where
 * get_element_read_dr_data finds it.
 */
#include "jtagengine.h"

#include <algorithm>

namespace {

const unsigned lock_wait_ms = 10000;

size_t bytes_for(unsigned bits)
{
    return (size_t(bits) + 7) / 8;
}

}  // namespace

JAPI_ENGINE::JAPI_ENGINE(const char* name, VJI_CHAIN* chain, unsigned count, VJI_PACK_STYLE pack_style)
    : m_name(name ? name : "JAPI"), m_chain(chain), m_pack_style(pack_style), m_elements(count)
{
}

JAPI_ENGINE::~JAPI_ENGINE()
{
    close_vji_devices(ALL);
}

JAPI_ENGINE::ELEMENT* JAPI_ENGINE::element(unsigned position)
{
    return position < m_elements.size() ? &m_elements[position] : nullptr;
}

// One open device is enough for the calls that concern the whole chain, such as idle clocks, delay
// and flush.
VJI_OPEN* JAPI_ENGINE::any_open() const
{
    for (const ELEMENT& item : m_elements)
        if (item.open)
            return item.open;
    return nullptr;
}

VJI_ERROR JAPI_ENGINE::setup_element(unsigned position, unsigned family)
{
    ELEMENT* item = element(position);
    if (!item)
        return VJI_INVALID_ARGUMENT;
    item->registered = true;
    item->family = family;
    return VJI_NO_ERROR;
}

// Positions that are unregistered or already open are skipped, so the call can be repeated. On an
// error the devices opened before it stay open.
VJI_ERROR JAPI_ENGINE::open_vji_devices(unsigned position)
{
    if (position != ALL && !element(position))
        return VJI_INVALID_ARGUMENT;
    for (unsigned p = 0; p < m_elements.size(); ++p)
    {
        ELEMENT& item = m_elements[p];
        if (!selected(p, position) || !item.registered || item.open)
            continue;
        VJI_OPEN* open = nullptr;
        // Opened without a lock because open_vji_device would lock with VJI_PACK_STREAM, while
        // this engine locks with its own pack style. The handle is stored in the element after
        // both steps succeed.
        VJI_ERROR error = JAPI::open_vji_device(m_chain, p, open, nullptr, 0, m_name.c_str(), false, true);
        if (!error && (error = vji_lock(open, lock_wait_ms, m_pack_style)))
            vji_close_device(open);
        if (error)
            return error;
        item.open = open;
    }
    return VJI_NO_ERROR;
}

VJI_ERROR JAPI_ENGINE::close_vji_devices(unsigned position)
{
    // A failed close does not stop the others; the first error is the one returned.
    VJI_ERROR first = VJI_NO_ERROR;
    for (unsigned p = 0; p < m_elements.size(); ++p)
    {
        ELEMENT& item = m_elements[p];
        if (!selected(p, position) || !item.open)
            continue;
        // Closing unlocks, which runs what is queued.
        VJI_ERROR error = vji_close_device(item.open);
        item.open = nullptr;
        if (!first)
            first = error;
    }
    // This has to follow the closes: queued scans write into the pending buffers, and
    // take_captures frees them.
    for (ELEMENT& item : m_elements)
        take_captures(item);
    return first;
}

bool JAPI_ENGINE::is_possible_active(unsigned position) const
{
    return position < m_elements.size() && m_elements[position].registered && m_elements[position].open;
}

// Clears what is staged but keeps the registration, the open handle and the captured data, so
// results can still be read afterwards.
void JAPI_ENGINE::reset(unsigned position)
{
    for (unsigned p = 0; p < m_elements.size(); ++p)
    {
        if (!selected(p, position))
            continue;
        ELEMENT& item = m_elements[p];
        item.instruction.reset();
        item.dr_staged = false;
        item.dr_length = item.write_bits = item.read_bits = 0;
        std::fill(item.write_data.begin(), item.write_data.end(), 0);
        item.write_ptr = nullptr;
        item.read_ptr = nullptr;
    }
}

VJI_ERROR JAPI_ENGINE::set_instruction(unsigned length, unsigned value, unsigned position)
{
    (void)length;
    ELEMENT* item = element(position);
    if (!item)
        return VJI_INVALID_ARGUMENT;
    item->instruction = value;
    return VJI_NO_ERROR;
}

VJI_ERROR JAPI_ENGINE::set_dr_access(unsigned length, unsigned write_bits, unsigned read_bits, unsigned position,
                                     unsigned flags)
{
    (void)flags;
    ELEMENT* item = element(position);
    if (!item || length == 0 || write_bits > length || read_bits > length)
        return VJI_INVALID_ARGUMENT;
    item->dr_staged = true;
    item->dr_length = length;
    item->write_bits = write_bits;
    item->read_bits = read_bits;
    // Both buffers get 8 bytes beyond the scan, so a length of 10 bits gives 2 + 8 = 10 bytes. The
    // write side starts zeroed, while the read side just grows and keeps its contents.
    item->write_data.assign(bytes_for(length) + 8, 0);
    item->read_data.resize(std::max(item->read_data.size(), bytes_for(length) + 8));
    // Dropping the caller's pointers makes send_data use the element's own buffers again.
    item->write_ptr = nullptr;
    item->read_ptr = nullptr;
    return VJI_NO_ERROR;
}

// Fill the buffer between set_dr_access and the send. Fetch the pointer again after another
// set_dr_access, which may move the buffer.
unsigned char* JAPI_ENGINE::get_element_write_dr_data(unsigned position)
{
    ELEMENT* item = element(position);
    return item && item->dr_staged && !item->write_data.empty() ? item->write_data.data() : nullptr;
}

// Shows the capture taken by the last flush or close, not one still pending. Either of them may
// move the buffer, so fetch the pointer afterwards.
unsigned char* JAPI_ENGINE::get_element_read_dr_data(unsigned position)
{
    ELEMENT* item = element(position);
    return item && !item->read_data.empty() ? item->read_data.data() : nullptr;
}

VJI_ERROR JAPI_ENGINE::set_dr_write_access_ptr(unsigned length, const unsigned char* data, unsigned position)
{
    ELEMENT* item = element(position);
    // Reading and writing share one dr_length, so a second pointer must match the first: with a
    // 32-bit read staged, a 16-bit write is refused. Length 0 passes and withdraws the write
    // pointer.
    if (!item || (length && !data) || (item->read_ptr && length && length != item->dr_length))
        return VJI_INVALID_ARGUMENT;
    // The data is not copied here; send_data passes this very pointer on, so the buffer must live
    // at least until then.
    item->write_ptr = length ? data : nullptr;
    item->write_bits = length;
    if (length)
        item->dr_length = length;
    item->dr_staged = item->write_ptr || item->read_ptr;
    return VJI_NO_ERROR;
}

VJI_ERROR JAPI_ENGINE::set_dr_read_access_ptr(unsigned length, unsigned char* data, unsigned position)
{
    ELEMENT* item = element(position);
    if (!item || (length && !data) || (item->write_ptr && length && length != item->dr_length))
        return VJI_INVALID_ARGUMENT;
    item->read_ptr = length ? data : nullptr;
    item->read_bits = length;
    if (length)
        item->dr_length = length;
    // Withdrawing one pointer keeps the scan staged as long as the other is set.
    item->dr_staged = item->write_ptr || item->read_ptr;
    return VJI_NO_ERROR;
}

// A scan asked of one position that is not open, or of every position when
// work is staged and nothing is open, would reach no device: that is an
// error, not a quiet success.
VJI_ERROR JAPI_ENGINE::unreachable(unsigned position, bool staged_work) const
{
    if (position != ALL)
        return is_possible_active(position) ? VJI_NO_ERROR : VJI_BAD_HANDLE;
    return staged_work && !any_open() ? VJI_BAD_HANDLE : VJI_NO_ERROR;
}

// Zero clocks or no open device counts as success with nothing to do.
VJI_ERROR JAPI_ENGINE::idle(unsigned clocks)
{
    VJI_OPEN* open = any_open();
    return clocks && open ? vji_run_test_idle(open, clocks) : VJI_NO_ERROR;
}

VJI_ERROR JAPI_ENGINE::send_ir(unsigned idle_clocks, unsigned position, bool wait)
{
    bool staged = false;
    for (const ELEMENT& item : m_elements)
        staged = staged || item.instruction.has_value();
    if (VJI_ERROR error = unreachable(position, staged))
        return error;
    std::vector<VJI_OPEN*> opens;
    std::vector<unsigned> values;
    for (unsigned p = 0; p < m_elements.size(); ++p)
    {
        ELEMENT& item = m_elements[p];
        if (selected(p, position) && item.open && item.instruction)
        {
            opens.push_back(item.open);
            values.push_back(*item.instruction);
        }
    }
    // Nothing to send also means no idle clocks and no flush, even when wait is set.
    if (opens.empty())
        return VJI_NO_ERROR;
    VJI_ERROR error = vji_access_ir_multiple(unsigned(opens.size()), opens.data(), values.data(), nullptr);
    if (!error)
        error = idle(idle_clocks);
    // A wait also collects pending data captures, since flush does so for all elements.
    return !error && wait ? flush() : error;
}

VJI_ERROR JAPI_ENGINE::send_data(unsigned idle_clocks, unsigned position)
{
    bool staged = false;
    for (const ELEMENT& item : m_elements)
        staged = staged || item.dr_staged;
    if (VJI_ERROR error = unreachable(position, staged))
        return error;
    std::vector<VJI_OPEN*> opens;
    std::vector<unsigned> lengths, write_lengths, read_lengths;
    std::vector<const unsigned char*> writes;
    std::vector<unsigned char*> reads;
    for (unsigned p = 0; p < m_elements.size(); ++p)
    {
        ELEMENT& item = m_elements[p];
        if (!selected(p, position) || !item.open || !item.dr_staged)
            continue;
        unsigned char* capture = item.read_ptr;
        // Each send gets a fresh buffer, so scans queued one after another do not overwrite each
        // other's captures. Holding it by pointer keeps its address fixed while the list grows.
        if (!capture && item.read_bits)
        {
            item.pending.push_back(std::make_unique<std::vector<unsigned char>>(bytes_for(item.dr_length) + 8, 0));
            capture = item.pending.back()->data();
        }
        opens.push_back(item.open);
        lengths.push_back(item.dr_length);
        write_lengths.push_back(item.write_bits);
        writes.push_back(item.write_ptr ? item.write_ptr : item.write_data.data());
        read_lengths.push_back(capture ? item.read_bits : 0);
        reads.push_back(capture);
    }
    if (opens.empty())
        return VJI_NO_ERROR;
    // The lists run in parallel: index i describes the same device in each of them. A device that
    // reads nothing has length 0 and a null buffer.
    VJI_ERROR error = vji_access_dr_multiple(unsigned(opens.size()), 0, opens.data(), lengths.data(), nullptr,
                                             write_lengths.data(), writes.data(), nullptr, read_lengths.data(),
                                             reads.data());
    return error ? error : idle(idle_clocks);
}

VJI_ERROR JAPI_ENGINE::send_instruction(unsigned idle_clocks, bool wait)
{
    return send_ir(idle_clocks, ALL, wait);
}

VJI_ERROR JAPI_ENGINE::send_instruction(unsigned idle_clocks, unsigned position, bool wait)
{
    return send_ir(idle_clocks, position, wait);
}

VJI_ERROR JAPI_ENGINE::send_dr(unsigned idle_clocks)
{
    return send_data(idle_clocks, ALL);
}

VJI_ERROR JAPI_ENGINE::send_dr(unsigned idle_clocks, unsigned position)
{
    return send_data(idle_clocks, position);
}

VJI_ERROR JAPI_ENGINE::delay(unsigned microseconds)
{
    VJI_OPEN* open = any_open();
    // Unlike idle and flush, a delay with no open device is an error.
    return open ? vji_delay(open, microseconds) : VJI_BAD_HANDLE;
}

VJI_ERROR JAPI_ENGINE::flush()
{
    VJI_OPEN* open = any_open();
    VJI_ERROR error = open ? vji_flush(open) : VJI_NO_ERROR;
    // Runs after the flush, since the queued scans need their buffers until then, and also when
    // the flush failed.
    for (ELEMENT& item : m_elements)
        take_captures(item);
    return error;
}

void JAPI_ENGINE::take_captures(ELEMENT& item)
{
    if (item.pending.empty())
        return;
    // Just the newest capture survives: after three sends and one flush, read_data holds the
    // third. Scans into a caller's own buffer do not pass through here.
    const std::vector<unsigned char>& last = *item.pending.back();
    item.read_data.assign(last.begin(), last.end());
    item.pending.clear();
}
