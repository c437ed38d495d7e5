// The diagnostics tools' owner: holds the JTAG trace extractor that a front
// end reaches through m_jtag_extractor.
#pragma once

#include "pgmd_jtag_extractor.h"

class PGMD_TOOL_MANAGER
{
public:
    PGMD_TOOL_MANAGER();
    ~PGMD_TOOL_MANAGER();
    PGMD_TOOL_MANAGER(const PGMD_TOOL_MANAGER&) = delete;
    PGMD_TOOL_MANAGER& operator=(const PGMD_TOOL_MANAGER&) = delete;

    PGMD_JTAG_EXTRACTOR* m_jtag_extractor;
};
