// Requests that the engine would pass over without a word. The engine runs
// a family step only for elements with operations of their own, so a
// partial-reconfiguration image on an element without other operations,
// or a trace log, would end in "Successfully performed operation(s)" with
// nothing done when no algorithm serves them. The command line refuses
// such a run before it starts.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "pgme_family_step.h"

bool ZPGM_FRAMEWORK::engine_serves_requests()
{
    for (size_t i = 0; i < m_chain.size(); ++i)
    {
        const PGM_CHAIN_ELEMENT* element = m_chain[i];
        const size_t position = i + 1;
        if (element->get_pr_operation_mask() != 0 && PGME_FAMILY_REGISTRY::get(PGME_STEP_PR) == nullptr)
        {
            zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED("Partial reconfiguration of device " +
                                                       std::to_string(position) +
                                                       " in this version of the Programmer"));
            return false;
        }
        if (element->get_operation_mask() == PGM_OP_TRACE)
        {
            zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED("The trace log of device " + std::to_string(position) +
                                                       " in this version of the Programmer"));
            return false;
        }
    }
    return true;
}
