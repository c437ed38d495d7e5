#include "devicealgos.h"

#include <utility>

PGMALGO_PARAM::PGMALGO_PARAM(bool is_bool, uint32_t value, bool flag, std::string name)
    : m_is_bool(is_bool), m_value(value), m_flag(flag), m_name(std::move(name))
{
}

PGMALGO_PARAM* PGMALGO_PARAM::alloc_dword(PGMALGO* engine, uint32_t value, bool flag, const std::string& name)
{
    PGMALGO_PARAM* param = new PGMALGO_PARAM(false, value, flag, name);
    return engine ? engine->adopt(param) : param;
}

PGMALGO_PARAM* PGMALGO_PARAM::alloc_bool(PGMALGO* engine, bool value, bool flag, const std::string& name)
{
    PGMALGO_PARAM* param = new PGMALGO_PARAM(true, value ? 1 : 0, flag, name);
    return engine ? engine->adopt(param) : param;
}

uint32_t PGMALGO_PARAM::get_dword(unsigned index) const
{
    return index == 0 ? m_value : 0;
}
