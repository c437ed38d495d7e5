/*
 * Keeps the process-wide tables of supported devices and family databases, and moves them to and
 * from the spec file. Reading clears both tables and lets SPPV_SPEC_FILE_PARSER fill them; lookups
 * and writing then use whatever the tables hold, so they need a read or a fill through the table
 * accessors first. A lookup that finds no row ends in a fatal error, not in an empty result.
 */
#include "sppv_spec_devices.h"

#include "sppv_banner.h"
#include "sppv_file.h"
#include "sppv_fio_file_system.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_text.h"

#include <cstdio>

const char* const SPPV_SPEC_DEVICES_INSTANCE::s_sppv_spec_devices_prefix = "SPPV Certification Spec File";
const char* const SPPV_SPEC_DEVICES_INSTANCE::s_sppv_spec_device_section = "DEVICE_LIST";
const char* const SPPV_SPEC_DEVICES_INSTANCE::s_sppv_spec_ddb_section = "DEVICE_DB_LIST";

SPPV_SPEC_DEVICES_INSTANCE SPPV_SPEC_DEVICES_INSTANCE::s_instance;

bool SPPV_SPEC_DEVICES_INSTANCE::read_spec_file(const std::string& path)
{
    if (!SPPV_FIO_FILE_SYSTEM::exists(path))
        SPPV_FATAL(SPEC_FILE_NOT_FOUND, sppv_absolute_path(path).c_str());
    // Cleared before the parse, so rows of an earlier file never mix with new ones; a parse that
    // fails midway leaves the rows read so far.
    m_device_table.clear();
    m_ddb_table.clear();
    SPPV_SPEC_FILE_PARSER parser;
    return parser.parse_spec_file(path, m_device_table, m_ddb_table);
}

bool SPPV_SPEC_DEVICES_INSTANCE::write_spec_file(const std::string& path)
{
    FILE* file = sppv_open_output(path.c_str(), "w");
    if (file == nullptr)
        sppv_fatal_error("Could not open \"%s\" for writing", path.c_str());
    // check_header_and_version() scans this line back, so the two layouts must change together.
    std::fprintf(file, "%s, version %s\n\n", s_sppv_spec_devices_prefix, sppv_get_version().c_str());
    std::fprintf(file, "// Generated on %s\n", sppv_get_current_date_and_time().c_str());
    std::fprintf(file, "// by %s,\n", sppv_get_product_name().c_str());
    std::fprintf(file, "// %s\n", sppv_get_full_version().c_str());
    std::fprintf(file, "// %s\n", sppv_get_copyright_string().c_str());
    std::fputs("// \n// DO NOT MODIFY. This auto-generated file contains list of Orbisk FPGA\n"
               "// devices supported by Orbisk FPGA Safe POF Part Verification Tool. \n\n",
               file);
    std::fprintf(file, "%s = {\n", s_sppv_spec_device_section);
    // The padded first column keeps the closing brace out of the first 16 characters, where
    // classify() would take it for the section's end.
    for (const auto& [device, entry] : m_device_table)
        std::fprintf(file, " { %-16s , %-16s , %-16s , %-20s },\n", device.c_str(), entry.m_family.c_str(),
                     entry.m_user_name.c_str(), entry.m_sppv_name.c_str());
    std::fprintf(file, "}; %s\n", "\n");
    std::fprintf(file, "%s = {\n", s_sppv_spec_ddb_section);
    for (const auto& [family, entry] : m_ddb_table)
        std::fprintf(file, " { %-16s, %-40s, %s },\n", family.c_str(), entry.m_ddb_name.c_str(),
                     entry.m_ddb_hash.c_str());
    std::fprintf(file, "}; %s\n", "\n");
    // ferror() must come before fclose(), which ends the stream; fclose() also flushes buffered
    // text and can fail by itself.
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed)
        sppv_fatal_error("Error %s file: \"%s\"", "writing", path.c_str());
    return true;
}

// The exact name is tried first, so a listed name skips the checks of the short form. The
// reference points into the table and dies when read_spec_file() clears it.
const SPPV_SPEC_DEVICE_ENTRY& SPPV_SPEC_DEVICES_INSTANCE::get_device_entry(const std::string& device) const
{
    auto found = m_device_table.find(device);
    if (found != m_device_table.end())
        return found->second;
    const std::string short_name = sppv_get_device_short_name(device);
    found = m_device_table.find(short_name);
    if (found == m_device_table.end())
        SPPV_FATAL(DEVICE_NOT_SUPPORTED, short_name.c_str());
    return found->second;
}

const SPPV_SPEC_DDB_ENTRY& SPPV_SPEC_DEVICES_INSTANCE::get_ddb_entry(const std::string& family) const
{
    const auto found = m_ddb_table.find(family);
    if (found == m_ddb_table.end())
        SPPV_FATAL(FAMILY_NOT_SUPPORTED, family.c_str());
    return found->second;
}

SPPV_SPEC_DEVICE_TABLE& SPPV_SPEC_DEVICES_INSTANCE::get_spec_device_table()
{
    return m_device_table;
}

SPPV_SPEC_DDB_TABLE& SPPV_SPEC_DEVICES_INSTANCE::get_spec_ddb_table()
{
    return m_ddb_table;
}

SPPV_SPEC_DEVICES_INSTANCE* SPPV_SPEC_DEVICES_INSTANCE::get_instance()
{
    return &s_instance;
}

SPPV_SPEC_DEVICES* get_sppv_spec_devices()
{
    return SPPV_SPEC_DEVICES_INSTANCE::get_instance();
}

std::string sppv_get_device_short_name(const std::string& name)
{
    const size_t length = name.size();
    if ((length >= 3 && name.compare(length - 3, 2, "ES") == 0) ||
        (length >= 2 && name.compare(length - 2, 2, "ES") == 0))
        SPPV_FATAL(ES_DEVICE_NOT_SUPPORTED, name.c_str());
    std::string upper = name;
    sppv_toupper(upper);
    // Cuts at the last I, A, C or E: "ABC12345C8N" has C at index 8 and gives "ABC12345".
    const size_t grade = upper.find_last_of("IACE");
    if (grade == std::string::npos || grade < 5)
        SPPV_FATAL(BAD_DEVICE_NAME_FORMAT, upper.c_str());
    return upper.substr(0, grade);
}
