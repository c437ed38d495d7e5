// The device database builder: for one family, the device descriptions of
// its dies, the family's database file beside the spec file, and the
// family's rows of the spec file.
#pragma once

#include "devicenames.h"

#include <map>
#include <string>
#include <vector>

class PGM_DEVICE;
class SPPV_DDB_DEVICE_INFO;

class SPPV_DEVICE_DB_BUILD {
public:
    SPPV_DEVICE_DB_BUILD() = default;
    ~SPPV_DEVICE_DB_BUILD();
    SPPV_DEVICE_DB_BUILD(const SPPV_DEVICE_DB_BUILD&) = delete;
    SPPV_DEVICE_DB_BUILD& operator=(const SPPV_DEVICE_DB_BUILD&) = delete;

    bool register_all_devices(DEV_FAMILY_ENUM family);
    bool build_family_device_info();
    bool write_family_info_to_ddb(const std::string& directory, const std::string& ddb_name);

private:
    std::string m_family_name;
    std::map<std::string, const PGM_DEVICE*> m_pcf_devices;
    std::vector<SPPV_DDB_DEVICE_INFO*> m_dev_info_list;
};

// Builds the database of a family and rewrites the spec file. Entered by an
// outside driver in the database-building mode.
extern "C" bool sppv_build_family_data(const char* family_name, const char* ddb_name);
