/*
 * Maps the name of a model kind to the factory that makes it. SIM_MODEL_REGISTRATION objects fill
 * the two maps while the program's static objects are set up, and create and create_spi then look
 * kinds up by name. Device and SPI kinds are kept apart, so one name may stand in both maps.
 */
#include "sim_model_registry.h"

SIM_MODEL_REGISTRY& SIM_MODEL_REGISTRY::instance()
{
    // Built at the first call, so a registration that runs during static set-up finds a ready
    // registry whatever the order of the source files.
    static SIM_MODEL_REGISTRY registry;
    return registry;
}

void SIM_MODEL_REGISTRY::add(const std::string& kind, const std::string& help, SIM_MODEL_FACTORY factory)
{
    // A second registration of the same kind replaces the first.
    m_kinds[kind] = KIND{help, std::move(factory)};
}

void SIM_MODEL_REGISTRY::add_spi(const std::string& kind, const std::string& help, SIM_SPI_FACTORY factory)
{
    m_spi_kinds[kind] = SPI_KIND{help, std::move(factory)};
}

std::unique_ptr<SIM_TAP_DEVICE> SIM_MODEL_REGISTRY::create(const std::string& kind, const SIM_MODEL_CONTEXT& context,
                                                          std::string& error) const
{
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end())
    {
        error = "unknown device model \"" + kind + "\"";
        return nullptr;
    }
    // From here on the error text is the factory's to set; the registry reports only an unknown
    // kind.
    return found->second.factory(context, error);
}

std::unique_ptr<SIM_SPI_TARGET> SIM_MODEL_REGISTRY::create_spi(const std::string& kind, const nlohmann::json& entry,
                                                              std::string& error) const
{
    auto found = m_spi_kinds.find(kind);
    if (found == m_spi_kinds.end())
    {
        error = "unknown active-serial model \"" + kind + "\"";
        return nullptr;
    }
    return found->second.factory(entry, error);
}

std::vector<std::string> SIM_MODEL_REGISTRY::kinds() const
{
    std::vector<std::string> lines;
    // The maps are ordered, so the lines come sorted by kind, device models before SPI ones.
    for (const auto& [kind, entry] : m_kinds)
        lines.push_back(kind + ": " + entry.help);
    for (const auto& [kind, entry] : m_spi_kinds)
        lines.push_back(kind + " (active serial): " + entry.help);
    return lines;
}

void SIM_MODEL_REGISTRY::set_device_database(SIM_DEVICE_DATABASE database)
{
    m_database = std::move(database);
}

std::optional<SIM_DEVICE_DESCRIPTION> SIM_MODEL_REGISTRY::describe(const std::string& name) const
{
    // Calling an empty std::function would throw, so without a database every name is simply
    // unknown.
    return m_database ? m_database(name) : std::nullopt;
}
