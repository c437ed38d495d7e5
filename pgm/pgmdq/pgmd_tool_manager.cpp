#include "pgmd_tool_manager.h"

#include "messaging.h"
#include "pgmd_common.h"

#include <new>

PGMD_TOOL_MANAGER::PGMD_TOOL_MANAGER() : m_jtag_extractor(new (std::nothrow) PGMD_JTAG_EXTRACTOR)
{
    if (m_jtag_extractor == nullptr)
        MSG_INTERNAL_ERROR::report("Not enough memory", PGMD_COMMON_MODULE, "pgmd_tool_manager", __LINE__);
}

PGMD_TOOL_MANAGER::~PGMD_TOOL_MANAGER()
{
    delete m_jtag_extractor;
}
