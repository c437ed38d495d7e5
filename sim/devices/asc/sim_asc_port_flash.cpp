// The active-serial port's flash and its board-file form:
//   "active_serial": {"model": "spi_nor", "size": "0x200000", ...}
// (the serial flash keys of spi_nor_board_config.h).
#include "sim_asc_port_flash.h"

#include "sim_model_registry.h"
#include "sim_state_store.h"
#include "spi_nor_board_config.h"

#include <cstdlib>
#include <cstring>

namespace {

// Registers the "spi_nor" model and puts a gate in front of the flash it builds. Pin changes
// arrive through on_cable_pins, and transaction tests the level they left: with nCONFIG low a
// command is counted and handed on to SPI_NOR_FLASH, otherwise it stops there. Level, counts and
// address mode sit in one PORT_STATE behind m_port, which is the object's own copy until attach
// points it into the store. The pin therefore has to be low before a command is sent, and high is
// the starting level.
std::unique_ptr<SIM_SPI_TARGET> make_port_flash(const nlohmann::json& entry, std::string& error)
{
    SPI_NOR_CONFIG config;
    if (!spi_nor_config_from_json(entry, config, error))
        return nullptr;
    return std::make_unique<SIM_ASC_PORT_FLASH>(config);
}

const SIM_MODEL_REGISTRATION s_port_flash("spi_nor", "a serial NOR flash on the cable's active-serial port",
                                          SIM_SPI_FACTORY(&make_port_flash));

// The cable's configuration-control pin among its driven pins (jtaglink's
// VJI_PIN_NCONFIG).
constexpr uint32_t CABLE_PIN_NCONFIG = 0x02;

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%02X", value);
    return text;
}

}  // namespace

void SIM_ASC_PORT_FLASH::transaction(const uint8_t* write, size_t write_bits, uint8_t* read, size_t read_bits)
{
    // The flash's own state is left alone on this path, and a dropped command is not counted
    // either.
    if (m_port->nconfig_high)
    {
        // A pure write passes no read buffer. The bit count is rounded up to whole bytes, so 12
        // bits fill 2 bytes with 0xFF.
        if (read != nullptr)
            std::memset(read, 0xFF, (read_bits + 7) / 8);
        return;
    }
    count_address_mode_command(write, write_bits);
    SPI_NOR_FLASH::transaction(write, write_bits, read, read_bits);
    // Read back after the command, because the flash decides what its mode is now. The counters
    // only tell which commands were sent: a second 0xB7 in a row counts again though the mode
    // stays.
    m_port->four_byte = four_byte_mode() ? 1 : 0;
}

void SIM_ASC_PORT_FLASH::count_address_mode_command(const uint8_t* write, size_t write_bits)
{
    if (write == nullptr || write_bits < 8)
        return;
    // The bank write needs its data byte: 17 80 counts as entering, 17 00 as leaving, and a lone
    // 17 of 8 bits as neither.
    const bool bank_write = write[0] == 0x17 && write_bits >= 16;
    if (write[0] == 0xB7 || (bank_write && (write[1] & 0x80) != 0))
        ++m_port->entered_four_byte;
    else if (write[0] == 0xE9 || bank_write)
        ++m_port->left_four_byte;
}

void SIM_ASC_PORT_FLASH::on_cable_pins(uint32_t pins)
{
    const uint32_t high = (pins & CABLE_PIN_NCONFIG) != 0 ? 1 : 0;
    // Only a fall from high to low counts, so repeated pin updates with the pin still low add
    // nothing.
    if (!high && m_port->nconfig_high)
        ++m_port->pulled_low;
    m_port->nconfig_high = high;
}

bool SIM_ASC_PORT_FLASH::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SPI_NOR_FLASH::attach(store, prefix))
        return false;
    // Copied by value so that the region's first content is what the object held before attaching,
    // not what m_port points to later.
    const PORT_STATE first = *m_port;
    uint8_t* region = store.region(prefix + ".port", sizeof(PORT_STATE), [first](uint8_t* data, size_t) {
        std::memcpy(data, &first, sizeof(first));
    });
    if (region == nullptr)
        return false;
    m_port = reinterpret_cast<PORT_STATE*>(region);
    // Must follow the switch of m_port, so that the flash takes up the mode kept in the store and
    // not the one of the object's own copy.
    set_four_byte_mode(m_port->four_byte != 0);
    return true;
}

void SIM_ASC_PORT_FLASH::describe_state(SIM_STATE_LINES& lines) const
{
    lines.push_back({"nCONFIG", nconfig_high() ? "high (the FPGA holds the lines)" : "low (the cable holds the lines)"});
    lines.push_back({"pulled low", std::to_string(times_pulled_low()) + " times"});
    lines.push_back({"addresses", std::string(m_port->four_byte ? "4 bytes" : "3 bytes") + ", 4-byte mode entered " +
                                      std::to_string(m_port->entered_four_byte) + " times, left " +
                                      std::to_string(m_port->left_four_byte) + " times"});
    lines.push_back({"status", hex(status())});
    lines.push_back({"nv config", hex(nv_config())});
    lines.push_back({"config", hex(config_register())});
}

std::vector<SIM_FAULT_SWITCH> SIM_ASC_PORT_FLASH::fault_switches() const
{
    return {{"as_busy_forever", "a write never ends: the status shows the flash busy"},
            {"as_protected", "the block-protection bits are set at power-up"},
            {"as_unknown_signature", "the flash answers the electronic signature with 0x00, which no flash has"},
            {"as_flipped_bit", "reads show bit N of the array flipped (value: byte * 8 + bit)",
             sim_fault_number_up_to(UINT64_MAX)}};
}

void SIM_ASC_PORT_FLASH::set_faults(const SIM_FAULTS& faults)
{
    SIM_SPI_TARGET::set_faults(faults);
    // Starts from the defaults on each call, so a switch that is gone from the new set is passed
    // on as off.
    SPI_NOR_FAULTS flash_faults;
    flash_faults.busy_forever = faults.count("as_busy_forever") != 0;
    flash_faults.protected_blocks = faults.count("as_protected") != 0;
    if (faults.count("as_unknown_signature"))
        flash_faults.signature = 0x00;
    if (auto found = faults.find("as_flipped_bit"); found != faults.end())
        flash_faults.flipped_bit = sim_fault_value_number(found->second);
    set_flash_faults(flash_faults);
}
