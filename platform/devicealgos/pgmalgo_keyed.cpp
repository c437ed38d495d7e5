#include "devicealgos.h"

#include <cstdio>

PGMALGO_KEYED::PGMALGO_KEYED(const PGMALGO_DB_INFO& info, std::vector<PGMALGO_ELEMENT*>* elements, unsigned index,
                             VJI_CHAIN* chain, PGMALGO_PROGRESS progress, const bool* stop, void* progress_context)
    : PGMALGO(info.type, chain, index), m_info(info), m_elements(elements), m_index(index), m_chain(chain),
      m_progress(progress), m_stop(stop), m_progress_context(progress_context)
{
}

void PGMALGO_KEYED::progress(unsigned percent)
{
    if (m_progress)
        m_progress(m_progress_context, percent);
}

std::vector<uint32_t> PGMALGO_KEYED::arguments_with(std::vector<uint32_t> leading, const uint8_t* bytes, size_t size)
{
    const size_t first = leading.size();
    leading.resize(first + (size + 3) / 4, 0);
    for (size_t i = 0; i < size; ++i)
        leading[first + i / 4] |= uint32_t(bytes[i]) << (8 * (i % 4));
    return leading;
}

bool PGMALGO_KEYED::on_start()
{
    const std::vector<PGMALGO_JTAG_INFO::IDCODE>& expected = element().get_jtag_info().get_idcodes();
    if (expected.empty())
        return true;
    uint32_t found = 0;
    std::string error;
    if (!mailbox().read_idcode(found, error))
        return fail(error);
    for (const PGMALGO_JTAG_INFO::IDCODE& idcode : expected)
        if (((found ^ idcode.low) & (idcode.high ? idcode.high : 0xFFFFFFFF)) == 0)
            return true;
    char text[96];
    std::snprintf(text, sizeof text, "Expected JTAG ID code 0x%08X, but found 0x%08X", unsigned(expected[0].low),
                  unsigned(found));
    return fail(text);
}

bool PGMALGO_KEYED::has_key(const std::string& suffix) const
{
    const std::string tail = ":" + suffix;
    for (const auto& [key, type] : (*m_elements)[m_index]->get_operation_keys())
        if (type == get_engine_type() && key.size() > tail.size() &&
            key.compare(key.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}
