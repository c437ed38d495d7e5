#include "pgme_unified_algorithm.h"

#include "pgme_msgs.h"

PGME_UNIFIED_ALGORITHM::PGME_UNIFIED_ALGORITHM(PGME_PROGRAMMER* programmer, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                               VJI_CHAIN* vji_chain)
    : PGME_ALGORITHM(programmer, checked(chain), vji_chain, "Unified",
                     "Collaboration between PGME engine and PGMALGO engine", "1.0", false),
      m_library(chain, vji_chain)
{
}

std::vector<PGM_CHAIN_ELEMENT*>* PGME_UNIFIED_ALGORITHM::checked(std::vector<PGM_CHAIN_ELEMENT*>* chain)
{
    if (chain == nullptr)
        PGME_INTERNAL_ERROR("device_chain");
    return chain;
}

bool PGME_UNIFIED_ALGORITHM::init(unsigned index)
{
    return m_library.init(index);
}

PGMALGO* PGME_UNIFIED_ALGORITHM::get_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type, unsigned index)
{
    return m_library.get_custom_pgmalgo_object(type, index);
}

void PGME_UNIFIED_ALGORITHM::remove_pgmalgo_elements()
{
    m_library.remove_pgmalgo_elements();
}

int PGME_UNIFIED_ALGORITHM::program(unsigned engine_type, bool* chain_changed, unsigned position)
{
    if (chain_changed != nullptr)
        *chain_changed = false;
    pgme_msg_debug("unified program(%u, %u): no programming pass for this engine type", engine_type, position);
    return 0;
}
