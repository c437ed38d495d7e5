// The kinds of device model a board file may name ("model": "generic", ...),
// each made by a factory that reads its own parameters from the board
// file's entry. A model kind registers itself when its code is loaded:
//
//     static SIM_MODEL_REGISTRATION registration("generic", "help text", factory);
//
// so a new kind in sim/devices/<kind> needs no change here.
//
// The registry also holds the device database of the simulator: a lookup of
// a device by name giving its IDCODE, IR length and instruction codes, so a
// model can match the programming data the way a real device matches its
// description. Programs plug the programming-data layer's database in at
// start-up (sim/database); until then devices come from the board file
// alone.
#pragma once

#include "sim_spi_target.h"
#include "sim_tap_device.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SIM_DEVICE_DESCRIPTION
{
    std::string name;
    uint32_t idcode = 0;
    uint32_t idcode_mask = 0xFFFFFFFF;
    unsigned ir_length = 0;
    std::map<std::string, uint64_t> instructions;  // "IDCODE" -> opcode
    std::map<unsigned, uint64_t> numbered;         // instruction number of the database -> opcode
};
using SIM_DEVICE_DATABASE = std::function<std::optional<SIM_DEVICE_DESCRIPTION>(const std::string& name)>;

struct SIM_MODEL_CONTEXT
{
    const nlohmann::json& entry;  // the device's entry of the board file
    unsigned index;               // chain position, 0 at the TDI end
    std::string name;             // the device's name
    std::optional<SIM_DEVICE_DESCRIPTION> described;  // what the database knows of it

    // The database's code of an instruction by number or by name; none
    // without a record or when the record lacks it.
    std::optional<uint64_t> database_code(unsigned number) const
    {
        if (!described || !described->numbered.count(number))
            return std::nullopt;
        return described->numbered.at(number);
    }
    std::optional<uint64_t> database_code(const std::string& instruction) const
    {
        if (!described || !described->instructions.count(instruction))
            return std::nullopt;
        return described->instructions.at(instruction);
    }
};

// A factory sets error (and returns null) when the entry does not fit.
using SIM_MODEL_FACTORY = std::function<std::unique_ptr<SIM_TAP_DEVICE>(const SIM_MODEL_CONTEXT&, std::string& error)>;
using SIM_SPI_FACTORY = std::function<std::unique_ptr<SIM_SPI_TARGET>(const nlohmann::json& entry, std::string& error)>;

class SIM_MODEL_REGISTRY
{
public:
    static SIM_MODEL_REGISTRY& instance();

    void add(const std::string& kind, const std::string& help, SIM_MODEL_FACTORY factory);
    void add_spi(const std::string& kind, const std::string& help, SIM_SPI_FACTORY factory);
    std::unique_ptr<SIM_TAP_DEVICE> create(const std::string& kind, const SIM_MODEL_CONTEXT& context,
                                           std::string& error) const;
    std::unique_ptr<SIM_SPI_TARGET> create_spi(const std::string& kind, const nlohmann::json& entry,
                                               std::string& error) const;
    // "kind: help" for every device and SPI kind.
    std::vector<std::string> kinds() const;

    void set_device_database(SIM_DEVICE_DATABASE database);
    std::optional<SIM_DEVICE_DESCRIPTION> describe(const std::string& name) const;

private:
    struct KIND
    {
        std::string help;
        SIM_MODEL_FACTORY factory;
    };
    struct SPI_KIND
    {
        std::string help;
        SIM_SPI_FACTORY factory;
    };
    std::map<std::string, KIND> m_kinds;
    std::map<std::string, SPI_KIND> m_spi_kinds;
    SIM_DEVICE_DATABASE m_database;
};

struct SIM_MODEL_REGISTRATION
{
    SIM_MODEL_REGISTRATION(const std::string& kind, const std::string& help, SIM_MODEL_FACTORY factory)
    {
        SIM_MODEL_REGISTRY::instance().add(kind, help, std::move(factory));
    }
    SIM_MODEL_REGISTRATION(const std::string& kind, const std::string& help, SIM_SPI_FACTORY factory)
    {
        SIM_MODEL_REGISTRY::instance().add_spi(kind, help, std::move(factory));
    }
};
