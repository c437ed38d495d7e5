#include "devicealgos.h"

PGMALGO::PGMALGO(PGMALGO_ENGINE_TYPE type, VJI_CHAIN* chain, unsigned index) : m_type(type), m_mailbox(chain, index)
{
}

PGMALGO::~PGMALGO() = default;

PGMALGO* PGMALGO::create_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type, const std::vector<PGMALGO_ELEMENT*>& elements,
                                               unsigned index, VJI_CHAIN* chain)
{
    if (chain == nullptr || index >= elements.size() || elements[index] == nullptr || !elements[index]->has_sdm())
        return nullptr;
    switch (type)
    {
    case PGMALGO_ENGINE_SDM_STATUS:
        return new PGMALGO_SDM_STATUS(chain, index);
    case PGMALGO_ENGINE_QSPI:
    case PGMALGO_ENGINE_SDMMC:
        return new PGMALGO_SDM_FLASH(type, chain, index);
    case PGMALGO_ENGINE_SDM_UTIL:
        return new PGMALGO_DO_SDM_UTIL(chain, index);
    default:
        return nullptr;
    }
}

PGMALGO_PARAM* PGMALGO::adopt(PGMALGO_PARAM* param)
{
    m_params.emplace_back(param);
    return param;
}

bool PGMALGO::fail(const std::string& text)
{
    m_error = text;
    return false;
}

bool PGMALGO::command(uint32_t code, std::vector<uint32_t>& data, size_t data_words,
                      const std::vector<uint32_t>& arguments)
{
    std::string error;
    if (!m_mailbox.command(code, data, error, arguments))
        return fail(error);
    if (data.size() < data_words)
        return fail("The response to command " + std::to_string(code) + " is short");
    return true;
}

bool PGMALGO::shaped(const PGMALGO_PARAM_LIST& params, const char* kinds)
{
    size_t i = 0;
    for (; kinds[i] != '\0'; ++i)
        if (i >= params.size() || params[i] == nullptr || params[i]->is_bool() != (kinds[i] == 'b'))
            return false;
    return i == params.size();
}

bool PGMALGO::named_command(const std::string& name, PGMALGO_PARAM_LIST)
{
    return fail("Unknown command \"" + name + "\"");
}

bool PGMALGO::execute()
{
    return fail("This engine has no job of its own");
}

bool PGMALGO::start()
{
    if (m_started)
        return true;
    std::string error;
    if (!m_mailbox.open(error))
        return fail(error);
    if (!on_start())
    {
        m_mailbox.close();
        return false;
    }
    m_started = true;
    return true;
}

bool PGMALGO::finish(bool)
{
    if (m_started)
        on_finish();
    m_started = false;
    m_mailbox.close();
    return true;
}
