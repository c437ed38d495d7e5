// The simulator's device database: the programming-data layer's device
// index plugged into the model registry (SIM_MODEL_REGISTRY's hook), so the
// models take their IDCODEs, IR lengths and instruction codes from the same
// records the programmer reads, as a real device matches its description.
// Programs that build boards (the JTAG client, the board tool, the
// remote-bitbang server) call sim_use_device_database() at start-up.
#pragma once

#include "sim_model_registry.h"

#include <optional>
#include <string>

// What the database holds of a device (by name), for a board file.
std::optional<SIM_DEVICE_DESCRIPTION> sim_describe_device(const std::string& name);
// Plugs sim_describe_device into the model registry; calling it again does
// nothing more.
void sim_use_device_database();
