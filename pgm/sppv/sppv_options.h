// Options of a run, with the report and spec-file paths derived from them.
// The driver writes the fields directly; the library reads the named ones.
#pragma once

#include <cstdint>
#include <set>
#include <string>

class SPPV_OPTIONS {
public:
    SPPV_OPTIONS() = default;
    // The report path: the report directory (or the current one) and the
    // input file's name followed by ".rpt".
    virtual std::string get_report_name() const;
    // The spec file "sppv_devices.spec" in the spec directory, or beside the
    // running program when none is set.
    virtual std::string get_spec_name();
    virtual ~SPPV_OPTIONS() = default;

    // 1 for a raw binary file (".rbf" exactly), 2 for anything else.
    static int get_bitstream_file_type(std::string name);

    std::string m_reference_file;           // driver only
    std::string m_command_line;
    std::string m_device_name;              // driver only
    bool m_quiet = false;
    uint32_t m_reported_bits_limit = 25;    // 0 lists every differing bit
    std::string m_driver_text;              // driver only
    uint32_t m_driver_count = 1;            // driver only
    std::string m_input_file;
    std::string m_driver_note;              // driver only
    bool m_accept_compatible_pof_id = false;
    bool m_driver_flag = false;             // driver only
    std::set<uint32_t> m_ignored_advisory_ids;
    bool m_ignore_all_advisory = false;
    std::string m_report_directory;
    std::string m_spec_directory;
};

// Options of the database-building mode (the class name is spelled so).
class SPPV_OPTIONS_ENGINNERING : public SPPV_OPTIONS {
public:
    // As the base, with the base name replaced by the family's file name
    // followed by ".ddb.sppv" when a family is set.
    std::string get_report_name() const override;

    bool m_has_family = false;
    std::string m_family;
    std::string m_database_name;            // driver only
    bool m_driver_engineering_flag = false; // driver only
};
