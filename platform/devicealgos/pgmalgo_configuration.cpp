#include "devicealgos.h"

namespace {

constexpr uint32_t CONFIG_START = 0x030;
constexpr uint32_t CONFIG_END = 0x032;
constexpr uint32_t PR_START = 0x034;
constexpr uint32_t PR_END = 0x035;
// Bits of one piece of the configuration scan: the stop flag is read and
// progress reported between pieces.
constexpr unsigned PIECE_BITS = 1u << 20;

}  // namespace

bool PGMALGO_CONFIGURATION::on_start()
{
    if (element().get_data() == nullptr || element().get_data_size() == 0)
        return fail("The element holds no configuration data");
    return PGMALGO_KEYED::on_start();
}

bool PGMALGO_CONFIGURATION::execute()
{
    if (!send_stream(CONFIG_START, CONFIG_END))
        return false;
    m_configured = true;
    return true;
}

bool PGMALGO_PR_KEY::execute()
{
    return send_stream(PR_START, PR_END);
}

bool PGMALGO_CONFIGURATION::send_stream(uint32_t start, uint32_t end)
{
    if (!started())
        return fail("The engine is not started");
    const uint64_t bits = uint64_t(element().get_data_size()) * 8;
    std::vector<uint32_t> data;
    if (!command(start, data, 0, {uint32_t(bits), uint32_t(bits >> 32)}))
        return false;
    std::string error;
    const bool sent = mailbox().shift_stream(element().get_data(), bits, PIECE_BITS,
                                             [&](uint64_t done) {
                                                 progress(unsigned(done * 100 / bits));
                                                 return !stopped();
                                             },
                                             error);
    if (!sent)
        return fail(stopped() ? "Stopped by the user" : error);
    if (!command(end, data))
        return false;
    progress(100);
    return true;
}

bool PGMALGO_CONFIGURATION::finish(bool success)
{
    const bool closed = PGMALGO::finish(success);
    if (success && m_configured)
        follow_chain();
    m_configured = false;
    return closed;
}

void PGMALGO_CONFIGURATION::follow_chain()
{
    unsigned count = 0;
    if (vji_scan_device_chain(chain()) != VJI_NO_ERROR)
        return;
    const VJI_ERROR sized = vji_read_device_chain(chain(), &count, nullptr, false);
    if (sized != VJI_NO_ERROR && sized != VJI_BUFFER_TOO_SMALL)
        return;
    std::vector<VJI_DEVICE> devices(count);
    if (count > 0 && vji_read_device_chain(chain(), &count, devices.data(), false) != VJI_NO_ERROR)
        return;
    std::vector<PGMALGO_ELEMENT*>& list = elements();
    const size_t known = list.size();
    const auto same = [&](size_t i) {
        return ((devices[i].device_id ^ list[i]->get_idcode()) & devices[i].mask & 0x0FFFFFFF) == 0;
    };
    size_t at = 0;
    if (count == known + 1)
    {
        while (at < known && same(at))
            ++at;
        const VJI_DEVICE& found = devices[at];
        list.insert(list.begin() + long(at),
                    PGMALGO_ELEMENT::found(found.device_name ? found.device_name : "", found.device_id,
                                           found.instruction_length, unsigned(at)));
    }
    else if (count + 1 == known)
    {
        while (at < count && same(at))
            ++at;
        delete list[at];
        list.erase(list.begin() + long(at));
    }
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->set_index(unsigned(i));
}
