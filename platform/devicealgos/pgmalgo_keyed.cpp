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
