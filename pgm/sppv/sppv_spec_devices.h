// The spec file "sppv_devices.spec": the devices part verification supports
// and, per family, the device database file with its MD5 digest.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct SPPV_SPEC_DEVICE_ENTRY {
    std::string m_family;
    std::string m_user_name;
    std::string m_sppv_name;
    bool operator==(const SPPV_SPEC_DEVICE_ENTRY&) const = default;
};

struct SPPV_SPEC_DDB_ENTRY {
    std::string m_family;
    std::string m_ddb_name;
    std::string m_ddb_hash;
    bool operator==(const SPPV_SPEC_DDB_ENTRY&) const = default;
};

using SPPV_SPEC_DEVICE_TABLE = std::map<std::string, SPPV_SPEC_DEVICE_ENTRY>;
using SPPV_SPEC_DDB_TABLE = std::map<std::string, SPPV_SPEC_DDB_ENTRY>;

class SPPV_SPEC_DEVICES {
public:
    virtual ~SPPV_SPEC_DEVICES() = default;
    virtual bool read_spec_file(const std::string& path) = 0;
    virtual bool write_spec_file(const std::string& path) = 0;
    // The row of the name, else of its short name; a fatal error when neither
    // is listed.
    virtual const SPPV_SPEC_DEVICE_ENTRY& get_device_entry(const std::string& device) const = 0;
    virtual const SPPV_SPEC_DDB_ENTRY& get_ddb_entry(const std::string& family) const = 0;
    virtual SPPV_SPEC_DEVICE_TABLE& get_spec_device_table() = 0;
    virtual SPPV_SPEC_DDB_TABLE& get_spec_ddb_table() = 0;
};

class SPPV_SPEC_DEVICES_INSTANCE : public SPPV_SPEC_DEVICES {
public:
    bool read_spec_file(const std::string& path) override;
    bool write_spec_file(const std::string& path) override;
    const SPPV_SPEC_DEVICE_ENTRY& get_device_entry(const std::string& device) const override;
    const SPPV_SPEC_DDB_ENTRY& get_ddb_entry(const std::string& family) const override;
    SPPV_SPEC_DEVICE_TABLE& get_spec_device_table() override;
    SPPV_SPEC_DDB_TABLE& get_spec_ddb_table() override;

    static SPPV_SPEC_DEVICES_INSTANCE* get_instance();

    static const char* const s_sppv_spec_devices_prefix;
    static const char* const s_sppv_spec_device_section;
    static const char* const s_sppv_spec_ddb_section;

private:
    SPPV_SPEC_DEVICE_TABLE m_device_table;
    SPPV_SPEC_DDB_TABLE m_ddb_table;

    static SPPV_SPEC_DEVICES_INSTANCE s_instance;
};

// Reads one spec file into the tables.
class SPPV_SPEC_FILE_PARSER {
public:
    bool parse_spec_file(const std::string& path, SPPV_SPEC_DEVICE_TABLE& devices, SPPV_SPEC_DDB_TABLE& ddbs);

private:
    class SPPV_FILE* m_file = nullptr;
    bool next_line(std::string& line);
    bool check_header_and_version(const std::string& path);
    bool skip_to_start_of_section(const std::string& path, const char* section);
    // 1: section ended, 0: file ended inside the section.
    bool parse_section(const std::string& path, const char* section, SPPV_SPEC_DEVICE_TABLE* devices,
                       SPPV_SPEC_DDB_TABLE* ddbs);
    // False when the row ends the section (a message was posted).
    bool parse_dev_table_entry(const std::string& path, const std::string& line, SPPV_SPEC_DEVICE_TABLE& devices);
    bool parse_ddb_table_entry(const std::string& path, const std::string& line, SPPV_SPEC_DDB_TABLE& ddbs);

    uint16_t m_line = 0;
};

SPPV_SPEC_DEVICES* get_sppv_spec_devices();

// The upper-case device name without its grade suffix; engineering-sample
// names and names without a grade letter are fatal errors.
std::string sppv_get_device_short_name(const std::string& name);
