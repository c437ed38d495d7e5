// Builder-side device descriptions: filled from the programming-data or the
// device-parameter library, and written into the family's database file.
#pragma once

#include "sppv_device_info.h"

#include <cstdint>
#include <string>
#include <vector>

class PGM_DEVICE;
class SPPV_DAT_OFILE;
class SPPV_DEVICE_OPTION_AUXILIARY;

class SPPV_DDB_DEVICE_INFO {
public:
    virtual ~SPPV_DDB_DEVICE_INFO() = default;
    virtual bool populate_device_info(const PGM_DEVICE* device, const std::string& die_name) = 0;
    virtual bool build_options_list(const PGM_DEVICE* device) = 0;
    virtual unsigned get_compatible_database() const = 0;
    virtual void write_family_info(SPPV_DAT_OFILE& file) const = 0;
    virtual void write_die_info(SPPV_DAT_OFILE& file) const = 0;

    // Version 1 unless the device's data come from the device-parameter
    // library; the caller owns the result.
    static SPPV_DDB_DEVICE_INFO* create_sppv_ddb_device_info(const PGM_DEVICE* device);
};

// An option built from its source (address and size) and an optional row of
// the family's safety list.
SPPV_DEVICE_OPTION_INFO create_option_info(unsigned address, unsigned size, const SPPV_DEVICE_OPTION_AUXILIARY* row);

// Bit (address AND 7) of byte address >> 3.
bool sppv_ddb_get_bit(const std::vector<uint8_t>& bytes, unsigned address);

class SPPV_DDB_DEVICE_INFO_1 : public SPPV_DDB_DEVICE_INFO, private SPPV_DEVICE_INFO_1 {
public:
    bool populate_device_info(const PGM_DEVICE* device, const std::string& die_name) override;
    bool build_options_list(const PGM_DEVICE* device) override;
    unsigned get_compatible_database() const override;
    void write_family_info(SPPV_DAT_OFILE& file) const override;
    void write_die_info(SPPV_DAT_OFILE& file) const override;
};

class SPPV_DDB_DEVICE_INFO_QNBY : public SPPV_DDB_DEVICE_INFO, private SPPV_DEVICE_INFO_QNBY {
public:
    bool populate_device_info(const PGM_DEVICE* device, const std::string& die_name) override;
    bool build_options_list(const PGM_DEVICE* device) override;
    unsigned get_compatible_database() const override;
    void write_family_info(SPPV_DAT_OFILE& file) const override;
    void write_die_info(SPPV_DAT_OFILE& file) const override;
};
