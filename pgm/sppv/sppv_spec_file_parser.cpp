/*
 * Parses the spec file in one forward pass: header line, device section, then database section,
 * each step running only if the one before succeeded. All steps pull lines through next_line(),
 * which shares the open file and the line count used in messages. Failures are posted and reported
 * by a false result, while rows already stored stay in the caller's tables. A malformed row only
 * closes its section, so the parse can still succeed after one.
 */
#include "sppv_spec_devices.h"

#include "sppv_banner.h"
#include "sppv_file.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_text.h"

#include <cstdio>
#include <cstring>

namespace {

// A line inside a section: empty and comment lines are skipped, a '}' among
// the first 16 characters ends the section, anything else is a row.
enum LINE_KIND { LINE_SKIP, LINE_END, LINE_ROW };

LINE_KIND classify(const std::string& line)
{
    // find() gives npos for a missing character, the largest value: a '/' with no '{' after it
    // marks a comment, while a '/' inside a row's braces, as in a database path, does not. A
    // closing line holding a '/' would be skipped too.
    if (line.empty() || line.find('/') < line.find('{'))
        return LINE_SKIP;
    if (line.substr(0, 16).find('}') != std::string::npos)
        return LINE_END;
    return LINE_ROW;
}

} // namespace

bool SPPV_SPEC_FILE_PARSER::next_line(std::string& line)
{
    if (!m_file->get_line(line))
        return false;
    ++m_line;
    return true;
}

bool SPPV_SPEC_FILE_PARSER::parse_spec_file(const std::string& path, SPPV_SPEC_DEVICE_TABLE& devices,
                                            SPPV_SPEC_DDB_TABLE& ddbs)
{
    SPPV_FILE file(SPPV_HASH_SIGNATURE_NONE);
    if (!file.open(path.c_str(), "r")) {
        SPPV_POST(SPEC_FILE_CANNOT_OPEN, sppv_absolute_path(path).c_str(), "reading");
        return false;
    }
    // The member points at a local object, so it is reset before the return below.
    m_file = &file;
    m_line = 0;
    sppv_post_message("Read Certification Spec file");
    sppv_post_message("    \"%s\"", sppv_absolute_path(path).c_str());

    // The file is never rewound, so the device section must stand before the database section; in
    // the other order the second search runs to the end of the file.
    const bool result = check_header_and_version(path) &&
                        skip_to_start_of_section(path, SPPV_SPEC_DEVICES_INSTANCE::s_sppv_spec_device_section) &&
                        parse_section(path, SPPV_SPEC_DEVICES_INSTANCE::s_sppv_spec_device_section, &devices, nullptr) &&
                        skip_to_start_of_section(path, SPPV_SPEC_DEVICES_INSTANCE::s_sppv_spec_ddb_section) &&
                        parse_section(path, SPPV_SPEC_DEVICES_INSTANCE::s_sppv_spec_ddb_section, nullptr, &ddbs);
    m_file = nullptr;
    return result;
}

bool SPPV_SPEC_FILE_PARSER::check_header_and_version(const std::string& path)
{
    std::string line;
    if (!next_line(line)) {
        SPPV_POST(END_OF_FILE_WHILE_PARSING, path.c_str(), static_cast<int>(m_line));
        return false;
    }
    char name[64] = {};
    char version[16] = {};
    // The widths leave room for the terminating zero. The version is read up to the first blank
    // and must equal the program's own exactly.
    if (std::sscanf(line.c_str(), "%63[^,], version %15s", name, version) != 2 ||
        std::strcmp(name, SPPV_SPEC_DEVICES_INSTANCE::s_sppv_spec_devices_prefix) != 0) {
        SPPV_POST(FILE_NOT_VALID, path.c_str(), "Safety Certification Spec");
        return false;
    }
    if (sppv_get_version() != version) {
        SPPV_POST(SPEC_VERSION_NOT_COMPATIBLE, path.c_str(), version, sppv_get_version().c_str());
        return false;
    }
    return true;
}

bool SPPV_SPEC_FILE_PARSER::skip_to_start_of_section(const std::string& path, const char* section)
{
    std::string line;
    while (next_line(line)) {
        char word[32] = {};
        // %31s reads up to a blank, so the section name needs one after it: "DEVICE_LIST={" would
        // not match.
        if (std::sscanf(line.c_str(), "%31s = {", word) == 1 && std::strcmp(word, section) == 0)
            return true;
    }
    SPPV_POST(SECTION_NOT_FOUND, section, path.c_str());
    return false;
}

bool SPPV_SPEC_FILE_PARSER::parse_section(const std::string& path, const char* section,
                                          SPPV_SPEC_DEVICE_TABLE* devices, SPPV_SPEC_DDB_TABLE* ddbs)
{
    std::string line;
    while (next_line(line)) {
        switch (classify(line)) {
        case LINE_SKIP:
            continue;
        case LINE_END:
            return true;
        case LINE_ROW:
            // A non-null device table selects the device row format; otherwise ddbs must be
            // non-null.
            if (!(devices != nullptr ? parse_dev_table_entry(path, line, *devices)
                                     : parse_ddb_table_entry(path, line, *ddbs)))
                return true;
        }
    }
    SPPV_POST(END_OF_FILE_IN_SECTION, path.c_str(), static_cast<int>(m_line), section);
    return false;
}

bool SPPV_SPEC_FILE_PARSER::parse_dev_table_entry(const std::string& path, const std::string& line,
                                                  SPPV_SPEC_DEVICE_TABLE& devices)
{
    char device[65] = {}, family[16] = {}, user_name[32] = {}, sppv_name[32] = {};
    // Fields read with %s need a blank before the comma, or they swallow it and the scan stops
    // short. The family may contain blanks: "Zeta 4" padded to 16 is read as 15 characters, the
    // last blank is skipped, and sppv_truncate() removes the other nine.
    const int found =
        std::sscanf(line.c_str(), " { %64s , %15[^,] , %31s , %31s } ", device, family, user_name, sppv_name);
    // EOF here means that the line ended before its first field, as a line of blanks does, not
    // that the file ended.
    if (found == EOF) {
        SPPV_POST(END_OF_FILE_WHILE_PARSING, path.c_str(), static_cast<int>(m_line));
        return false;
    }
    if (found < 4) {
        SPPV_POST(UNEXPECTED_DATA_FORMAT, path.c_str(), static_cast<int>(m_line),
                          "{ device, family, user_name, sppv_name }");
        return false;
    }
    SPPV_SPEC_DEVICE_ENTRY entry{family, user_name, sppv_name};
    sppv_truncate(entry.m_family);
    // A repeated device replaces the earlier row.
    devices[device] = entry;
    return true;
}

bool SPPV_SPEC_FILE_PARSER::parse_ddb_table_entry(const std::string& path, const std::string& line,
                                                  SPPV_SPEC_DDB_TABLE& ddbs)
{
    char family[16] = {}, ddb_name[256] = {}, ddb_hash[64] = {};
    const int found = std::sscanf(line.c_str(), " { %15[^,] , %255[^,] , %63s } ", family, ddb_name, ddb_hash);
    if (found == EOF) {
        SPPV_POST(END_OF_FILE_WHILE_PARSING, path.c_str(), static_cast<int>(m_line));
        return false;
    }
    if (found < 3) {
        SPPV_POST(UNEXPECTED_DATA_FORMAT, path.c_str(), static_cast<int>(m_line),
                          "{ family, ddb_name, ddb_hash }");
        return false;
    }
    SPPV_SPEC_DDB_ENTRY entry{family, ddb_name, ddb_hash};
    sppv_truncate(entry.m_family);
    sppv_truncate(entry.m_ddb_name);
    // The key is the trimmed family; with its padding left on, get_ddb_entry() would not find it.
    // The last of several equal families wins.
    ddbs[entry.m_family] = entry;
    return true;
}
