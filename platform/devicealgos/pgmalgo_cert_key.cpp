#include "devicealgos.h"

namespace {

constexpr uint32_t CERT_EXCHANGE = 0x070;
constexpr size_t MAX_CERT_BYTES = 8192;
constexpr size_t PACKET_WORDS = 4;

}  // namespace

const uint8_t* PGMALGO_TRACE_LOG_MGR::get_packet(unsigned type, size_t& size, bool) const
{
    for (const PGMALGO_TRACE_LOG_PACKET& packet : m_packets)
        if ((unsigned(packet[0]) | unsigned(packet[1]) << 8) == type)
        {
            size = size_t(packet[2]) | size_t(packet[3]) << 8;
            return size >= 4 && size <= packet.size() ? packet.data() : nullptr;
        }
    size = 0;
    return nullptr;
}

bool PGMALGO_CERT_KEY::execute()
{
    if (!started())
        return fail("The engine is not started");
    const uint8_t* data = element().get_data();
    const size_t bytes = element().get_data_size();
    if (data == nullptr || bytes == 0 || bytes > MAX_CERT_BYTES)
        return fail("The element holds no certificate");
    if (stopped())
        return fail("Stopped by the user");
    std::vector<uint32_t> answer;
    if (!command(CERT_EXCHANGE, answer, 0, arguments_with({uint32_t(bytes)}, data, bytes)))
        return false;
    if (answer.empty() || answer.size() % PACKET_WORDS != 0)
        return fail("The secure device manager's trace-log packets are cut short");
    std::vector<PGMALGO_TRACE_LOG_PACKET>& packets = element().get_trace_log_packets();
    packets.clear();
    for (size_t p = 0; p < answer.size(); p += PACKET_WORDS)
    {
        PGMALGO_TRACE_LOG_PACKET packet{};
        for (size_t i = 0; i < packet.size(); ++i)
            packet[i] = uint8_t(answer[p + i / 4] >> (8 * (i % 4)));
        packets.push_back(packet);
    }
    progress(100);
    return true;
}
