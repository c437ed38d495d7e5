#include "devicealgos.h"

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
