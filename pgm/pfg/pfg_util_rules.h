// What the project services' source units share (not exported): the names
// of the configuration schemes, the device values that stand for none, and
// the file kinds the checks tell apart by extension.
#pragma once

#include "pfg_util.h"

#include "messaging.h"

#include <memory>

#pragma GCC visibility push(hidden)

// The scheme's name as messages show it; "Illegal Configuration Scheme"
// past the table.
const char* pfg_config_scheme_name(PGMIO_CONFIG_SCHEME scheme);
// Devices 0 and 867 stand for no device.
bool pfg_is_no_device(DEV_DEVICE_ENUM device);
// The extension kind of a path (FIO_INVALID_EXTENSION without one).
FIO_EXTENSION_TYPE pfg_extension_of(const FIO_PATH& path);
// The root key, encryption key and fuse inputs (.zky, .zek, .fuse), whose
// programming files name a helper device rather than a device of their own.
bool pfg_is_key_or_fuse_input(FIO_EXTENSION_TYPE extension);
// Fills the error text of a failed check: false.
inline bool pfg_fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}
// The first output file's type; PFG_INVALID_FILE_TYPE without output files.
PFG_FILE_TYPE pfg_first_output_type(PGM_COMMON_XML_PFG_PFG* object);

// The device record of a flash device's name: for a JTAG indirect
// configuration file a record made from the flash database (owned holds
// it) unless the flash is a legacy one, else the device index's.
const PGM_DEVICE* pfg_configuration_device(PGM_COMMON_XML_PFG_PFG* object, const std::string& name, bool jtag_indirect,
                                           std::unique_ptr<PGM_DEVICE>& owned);
// Posts and deletes a message.
void pfg_post(MSG_POST* message);

constexpr FIO_EXTENSION_TYPE PFG_EXT_CDF = 83;
constexpr FIO_EXTENSION_TYPE PFG_EXT_SOF = 84;
constexpr FIO_EXTENSION_TYPE PFG_EXT_POF = 85;
constexpr FIO_EXTENSION_TYPE PFG_EXT_RBF = 91;
constexpr FIO_EXTENSION_TYPE PFG_EXT_MSF = 92;
constexpr FIO_EXTENSION_TYPE PFG_EXT_PMSF = 94;
constexpr FIO_EXTENSION_TYPE PFG_EXT_PSM = 96;
constexpr FIO_EXTENSION_TYPE PFG_EXT_JIC = 108;
constexpr FIO_EXTENSION_TYPE PFG_EXT_EKP = 113;
constexpr FIO_EXTENSION_TYPE PFG_EXT_ZKY = 241;
constexpr FIO_EXTENSION_TYPE PFG_EXT_ZEK = 242;
constexpr FIO_EXTENSION_TYPE PFG_EXT_FUSE = 243;

#pragma GCC visibility pop
