#include "sim_chain.h"

#include <algorithm>
#include <utility>

namespace {

// Long shifts go through the devices in pieces of this many bits, so the
// working buffers stay in the cache.
const size_t chunk_bits = size_t(1) << 16;

}  // namespace

SIM_CHAIN::SIM_CHAIN() : m_ping(chunk_bits), m_pong(chunk_bits) {}

void SIM_CHAIN::add_device(SIM_TAP_DEVICE* device)
{
    m_devices.push_back(device);
    m_all.push_back(device);
    m_present.emplace_back();
}

void SIM_CHAIN::set_presence(SIM_TAP_DEVICE* device, std::function<bool()> present)
{
    for (size_t i = 0; i < m_all.size(); ++i)
        if (m_all[i] == device)
            m_present[i] = std::move(present);
    m_dynamic = true;
    refresh();
}

size_t SIM_CHAIN::present_index(size_t place) const
{
    if (!m_dynamic)
        return place;
    for (size_t i = 0; i < m_all.size(); ++i)
        if (m_all[i] == m_devices[place])
            return i;
    return place;
}

void SIM_CHAIN::refresh()
{
    if (!m_dynamic)
        return;
    m_devices.clear();
    for (size_t i = 0; i < m_all.size(); ++i)
        if (!m_present[i] || m_present[i]())
            m_devices.push_back(m_all[i]);
}

bool SIM_CHAIN::tdo() const
{
    if (m_devices.empty())
        return true;
    if (m_state == SIM_TAP_DRSHIFT)
        return m_devices.back()->dr_next_out();
    if (m_state == SIM_TAP_IRSHIFT)
        return m_devices.back()->ir_next_out();
    return true;
}

void SIM_CHAIN::enter(SIM_TAP_STATE from, SIM_TAP_STATE to)
{
    switch (to)
    {
    case SIM_TAP_RESET:
        // Held in reset too: a chain that starts there gets its reset
        // instructions from the first clock.
        (void)from;
        reset_devices();
        break;
    case SIM_TAP_DRCAPTURE:
        for (SIM_TAP_DEVICE* device : m_devices)
            device->capture_dr();
        break;
    case SIM_TAP_IRCAPTURE:
        for (SIM_TAP_DEVICE* device : m_devices)
            device->capture_ir();
        break;
    case SIM_TAP_DRUPDATE:
        for (SIM_TAP_DEVICE* device : m_devices)
            device->update_dr();
        break;
    case SIM_TAP_IRUPDATE:
        for (SIM_TAP_DEVICE* device : m_devices)
            device->update_ir();
        break;
    default:
        break;
    }
}

void SIM_CHAIN::shift_chunk(bool ir, uint8_t* in, uint8_t* out, size_t n)
{
    if (m_devices.empty())
    {
        sim_bits::fill(out, 0, n, true);
        return;
    }
    uint8_t* result = out;
    for (SIM_TAP_DEVICE* device : m_devices)
    {
        if (ir)
            device->shift_ir(in, out, n);
        else
            device->shift_dr(in, out, n);
        std::swap(in, out);
    }
    // Each device's output feeds the next; after an even number of devices
    // the last output sits in the buffer the first input came in.
    if (in != result)
        sim_bits::copy(result, 0, in, 0, n);
}

uint64_t SIM_CHAIN::shift_word(bool ir, uint64_t bits, size_t n)
{
    if (m_devices.empty())
        return sim_bits::all_ones(unsigned(n));
    for (SIM_TAP_DEVICE* device : m_devices)
        bits = ir ? device->shift_ir_word(bits, n) : device->shift_dr_word(bits, n);
    return bits;
}

uint64_t SIM_CHAIN::dr_scan_word(uint64_t in, size_t n)
{
    if (m_state != SIM_TAP_IDLE || n == 0 || n > 64)
        return 0;
    uint64_t bits = in & sim_bits::all_ones(unsigned(n));
    if (m_devices.empty())
        bits = sim_bits::all_ones(unsigned(n));
    for (SIM_TAP_DEVICE* device : m_devices)
        bits = device->dr_scan_word(bits, n);
    // Three clocks to Shift-DR, n shifting (the last one into Exit1-DR),
    // two back to Run-Test/Idle.
    m_clocks += 3 + n + 2;
    return bits;
}

// What every device sees around the scans of a batch on a longer chain:
// the idle clocks of the present devices and the time of all of them and
// of the listener, as dr_scan_word, idle() and pass_time() give them.
// Devices meet only through the bits, so each sees its own calls in the
// order of the walk, whichever device's register shifts meanwhile.
class SIM_CHAIN::BATCH_GAPS final : public SIM_SCAN_GAPS
{
public:
    BATCH_GAPS(SIM_CHAIN& chain, uint64_t idle, size_t bits, SIM_TCK_TIME& time)
        : m_chain(chain), m_idle(idle), m_idle_time(idle, time.hz), m_scan_time(3 + bits + 2, time.hz), m_time(time)
    {
    }
    void before_scan(size_t k) override
    {
        if (k != 0 && m_idle != 0)
        {
            m_chain.notify_idle(m_idle);
            m_chain.pass_time(m_idle_time.pass(m_time));
        }
        m_chain.notify_idle(1);
    }
    void after_scan(size_t) override { m_chain.pass_time(m_scan_time.pass(m_time)); }

private:
    SIM_CHAIN& m_chain;
    const uint64_t m_idle;
    const SIM_TCK_STEP m_idle_time;
    const SIM_TCK_STEP m_scan_time;
    SIM_TCK_TIME& m_time;
};

namespace {

// n bits delayed by `by` one-bit registers: shifted up, the top cut off.
uint64_t delayed(uint64_t bits, size_t by, size_t n)
{
    return by >= n ? 0 : (bits << by) & sim_bits::all_ones(unsigned(n));
}

}  // namespace

bool SIM_CHAIN::dr_scan_words(SIM_DR_BATCH& batch)
{
    if (m_state != SIM_TAP_IDLE || batch.bits == 0 || batch.bits > 64 || batch.count == 0)
        return false;
    const uint64_t passed = batch.time.passed;
    // With one device nothing meets between the scans but that device: it
    // sees its scans, idle clocks and time in the order the walk gives them.
    if (m_all.size() == 1 && m_devices.size() == 1)
    {
        m_devices.front()->dr_scan_words(batch);
        // What sits beside the chain hears the batch's time at its end.
        if (m_time_listener && batch.time.passed != passed)
            m_time_listener(batch.time.passed - passed);
    }
    else if (const std::optional<size_t> scanned = only_scanned_device())
        dr_scan_words_past_bypass(batch, *scanned);
    else
        return false;
    m_clocks += batch.count * (3 + batch.bits + 2) + (batch.count - 1) * batch.idle;
    return true;
}

std::optional<size_t> SIM_CHAIN::only_scanned_device() const
{
    std::optional<size_t> scanned;
    for (size_t d = 0; d < m_devices.size(); ++d)
        if (!m_devices[d]->holds_bypass())
        {
            if (scanned)
                return std::nullopt;
            scanned = d;
        }
    return scanned;
}

void SIM_CHAIN::dr_scan_words_past_bypass(SIM_DR_BATCH& batch, size_t scanned)
{
    const size_t n = batch.bits, count = batch.count, behind = m_devices.size() - 1 - scanned;
    if (m_batch_words.size() < count)
        m_batch_words.resize(count);
    for (size_t k = 0; k < count; ++k)
        m_batch_words[k] = delayed(batch.in[k], scanned, n);
    SIM_DR_BATCH inner = batch;
    inner.in = m_batch_words.data();
    BATCH_GAPS gaps(*this, batch.idle, n, inner.time);
    m_devices[scanned]->scan_selected(inner, gaps);
    batch.time = inner.time;
    // Each BYPASS register keeps the last bit that reached it.
    uint64_t word = batch.in[count - 1];
    for (size_t d = 0; d < scanned; ++d)
        word = m_devices[d]->bypass_word(word, n);
    word = batch.out[count - 1];
    for (size_t d = scanned + 1; d < m_devices.size(); ++d)
        word = m_devices[d]->bypass_word(word, n);
    for (size_t k = 0; k < count; ++k)
        batch.out[k] = delayed(batch.out[k], behind, n);
}

uint64_t SIM_CHAIN::ir_scan_word(uint64_t in, size_t n)
{
    if (m_state != SIM_TAP_IDLE || n == 0 || n > 64)
        return 0;
    notify_idle(1);
    for (SIM_TAP_DEVICE* device : m_devices)
        device->capture_ir();
    const uint64_t bits = shift_word(true, in & sim_bits::all_ones(unsigned(n)), n);
    for (SIM_TAP_DEVICE* device : m_devices)
        device->update_ir();
    m_clocks += 4 + n + 2;
    return bits & sim_bits::all_ones(unsigned(n));
}

bool SIM_CHAIN::clock(bool tms, bool tdi)
{
    bool out = tdo();
    step(tms, tdi);
    return out;
}

void SIM_CHAIN::step(bool tms, bool tdi)
{
    if (m_state == SIM_TAP_DRSHIFT)
    {
        bool bit = tdi;
        for (SIM_TAP_DEVICE* device : m_devices)
            bit = device->shift_dr_bit(bit);
    }
    else if (m_state == SIM_TAP_IRSHIFT)
    {
        bool bit = tdi;
        for (SIM_TAP_DEVICE* device : m_devices)
            bit = device->shift_ir_bit(bit);
    }
    else if (m_state == SIM_TAP_IDLE)
    {
        notify_idle(1);
    }
    SIM_TAP_STATE from = m_state;
    m_state = sim_tap_next(m_state, tms);
    ++m_clocks;
    enter(from, m_state);
}

void SIM_CHAIN::notify_idle(uint64_t clocks)
{
    for (SIM_TAP_DEVICE* device : m_devices)
        device->on_idle(clocks);
}

void SIM_CHAIN::pass_time(uint64_t microseconds)
{
    if (microseconds == 0)
        return;
    for (SIM_TAP_DEVICE* device : m_all)
        device->on_time(microseconds);
    if (m_time_listener)
        m_time_listener(microseconds);
}

void SIM_CHAIN::reset_devices()
{
    // A TAP joins or leaves the data path when the chain is reset.
    refresh();
    for (SIM_TAP_DEVICE* device : m_all)
        device->tap_reset();
}

void SIM_CHAIN::stay(uint64_t clocks)
{
    m_clocks += clocks;
    if (m_state == SIM_TAP_IDLE)
        notify_idle(clocks);
    else if (m_state == SIM_TAP_RESET && clocks)
        reset_devices();
}

void SIM_CHAIN::idle(uint64_t clocks)
{
    stay(clocks);
}

void SIM_CHAIN::go_to(SIM_TAP_STATE target)
{
    if (target == m_state && target != SIM_TAP_RESET)
        return;
    // The two walks of every scan, step by step as below: an idle clock on
    // leaving Run-Test/Idle, the capture (through Select-IR for an
    // instruction), and the update.
    if (m_state == SIM_TAP_IDLE && (target == SIM_TAP_DRSHIFT || target == SIM_TAP_IRSHIFT))
    {
        const bool ir = target == SIM_TAP_IRSHIFT;
        notify_idle(1);
        for (SIM_TAP_DEVICE* device : m_devices)
            ir ? device->capture_ir() : device->capture_dr();
        m_clocks += ir ? 4 : 3;
        m_state = target;
        return;
    }
    if ((m_state == SIM_TAP_DREXIT1 || m_state == SIM_TAP_IREXIT1) && target == SIM_TAP_IDLE)
    {
        const bool ir = m_state == SIM_TAP_IREXIT1;
        for (SIM_TAP_DEVICE* device : m_devices)
            ir ? device->update_ir() : device->update_dr();
        m_clocks += 2;
        m_state = SIM_TAP_IDLE;
        return;
    }
    uint32_t tms = 0;
    unsigned steps = sim_tap_path(m_state, target, &tms);
    // Nobody reads TDO on the way.
    for (unsigned k = 0; k < steps; ++k)
        step((tms >> k) & 1, true);
}

void SIM_CHAIN::shift(const SIM_BIT_SOURCE& in, const SIM_BIT_SINK* out, size_t n, bool exit,
                      const PROGRESS& progress)
{
    if (!sim_tap_is_shift(m_state) || n == 0)
        return;
    bool ir = m_state == SIM_TAP_IRSHIFT;
    if (n <= 64)
    {
        // A short scan (a node's word, an instruction): one number through
        // every device, no bit buffers.
        const uint64_t bits = shift_word(ir, in.read_word(n), n);
        if (out)
            out->write_word(bits, n);
        m_clocks += n;
        if (progress)
            progress(n);
    }
    else
        for (size_t pos = 0; pos < n; pos += chunk_bits)
        {
            size_t count = std::min(chunk_bits, n - pos);
            in.read(pos, m_ping.data(), count);
            shift_chunk(ir, m_ping.data(), m_pong.data(), count);
            if (out)
                out->write(pos, m_pong.data(), count);
            m_clocks += count;
            if (progress)
                progress(pos + count);
        }
    if (exit)
        m_state = ir ? SIM_TAP_IREXIT1 : SIM_TAP_DREXIT1;
}

void SIM_CHAIN::sequence(size_t n, const uint8_t* tdi, const uint8_t* tms, uint8_t* tdo_bits)
{
    size_t i = 0;
    while (i < n)
    {
        bool tms_now = tms && sim_bits::get(tms, i);
        // Runs that keep the state: TMS low in a shift, idle or pause state,
        // TMS high in Test-Logic-Reset.
        bool holds = m_state == SIM_TAP_RESET ? tms_now
                                              : !tms_now && (sim_tap_is_shift(m_state) || m_state == SIM_TAP_IDLE ||
                                                             m_state == SIM_TAP_DRPAUSE || m_state == SIM_TAP_IRPAUSE);
        if (!holds)
        {
            bool out = clock(tms_now, tdi && sim_bits::get(tdi, i));
            if (tdo_bits)
                sim_bits::set(tdo_bits, i, out);
            ++i;
            continue;
        }
        size_t end = tms ? sim_bits::find(tms, i, n, !tms_now) : n;
        size_t run = end - i;
        if (sim_tap_is_shift(m_state))
        {
            SIM_BIT_SOURCE source;
            if (tdi)
                source.add(tdi, i, run);
            else
                source.add_fill(false, run);
            SIM_BIT_SINK sink;
            sink.add(0, tdo_bits, i, run);
            shift(source, &sink, run, false);
        }
        else
        {
            stay(run);
            if (tdo_bits)
                sim_bits::fill(tdo_bits, i, run, true);
        }
        i = end;
    }
}

std::vector<uint64_t> SIM_CHAIN::save_state() const
{
    std::vector<uint64_t> saved;
    saved.push_back(m_state);
    for (SIM_TAP_DEVICE* device : m_all)
        saved.push_back(device->instruction());
    return saved;
}

void SIM_CHAIN::restore_state(const std::vector<uint64_t>& saved)
{
    if (saved.size() != m_all.size() + 1 || saved[0] >= SIM_TAP_STATE_COUNT)
    {
        // Nothing usable was kept: the chain is as after power-up.
        m_state = SIM_TAP_RESET;
        for (SIM_TAP_DEVICE* device : m_all)
            device->tap_reset();
        return;
    }
    refresh();
    m_state = SIM_TAP_STATE(saved[0]);
    // Test-Logic-Reset holds every device in reset: what it selects there
    // follows the switches now set (no_idcode), not the ones of the last run.
    if (m_state == SIM_TAP_RESET)
    {
        for (SIM_TAP_DEVICE* device : m_all)
            device->tap_reset();
        return;
    }
    for (size_t i = 0; i < m_all.size(); ++i)
        m_all[i]->restore_instruction(saved[i + 1]);
}
