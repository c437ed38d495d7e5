/*
 * Loads a text list of device options into a map keyed by option id, from which find_row serves
 * lookups. The constructor does the reading: a file that cannot be opened is only reported and
 * leaves the map empty, while a wrong header, version or row is fatal. get_lst_file_name tells
 * which list belongs to a family.
 */
#include "sppv_device_option_auxiliary_map.h"

#include "sppv_file.h"
#include "sppv_msgs.h"

#include <cstdio>
#include <cstring>

const int SPPV_DEVICE_OPTION_AUXILIARY::s_sppv_dev_option_compatible = 1;
// The widths are one less than the buffers in parse_row, which leaves room for the closing zero;
// change them together. The name is what stands between the quotes, so it may contain commas.
const char* const SPPV_DEVICE_OPTION_AUXILIARY::s_input_format = "{ %d , \"%127[^\"]\" , %63[^,], %15s }";
const char* const SPPV_DEVICE_OPTION_AUXILIARY_MAP::s_sppv_dev_option_prefix = "SPPV Device Option List";

SPPV_DEVICE_OPTION_AUXILIARY_MAP::SPPV_DEVICE_OPTION_AUXILIARY_MAP(const std::string& file_name)
    : m_file_name(file_name)
{
    load_from_file();
}

const SPPV_DEVICE_OPTION_AUXILIARY* SPPV_DEVICE_OPTION_AUXILIARY_MAP::find_row(unsigned id) const
{
    // Gives null for an unknown id; otherwise the pointer refers to the stored row, not to a copy.
    const auto found = find(id);
    return found != end() ? &found->second : nullptr;
}

std::string SPPV_DEVICE_OPTION_AUXILIARY_MAP::get_lst_file_name(DEV_FAMILY_ENUM family)
{
    switch (family) {
    case DEV_FAMILY_OMBRELV: case DEV_FAMILY_OMBRELVGZ: case DEV_FAMILY_DRAVELV: case DEV_FAMILY_HALCORV:
        return "sppv_ddb_options_drvv.lst";
    case DEV_FAMILY_GISMAR: case DEV_FAMILY_DRAVEL10LP: case DEV_FAMILY_DRAVELIVE: case DEV_FAMILY_JARVEL:
    case DEV_FAMILY_QUENBY:
        return "sppv_ddb_options_drviv.lst";
    default:
        SPPV_FATAL(FAMILY_NOT_SUPPORTED, dstr_get_user_string(family));
    }
}

void SPPV_DEVICE_OPTION_AUXILIARY_MAP::load_from_file()
{
    SPPV_FILE file(SPPV_HASH_SIGNATURE_NONE);
    if (!file.open(m_file_name.c_str(), "r")) {
        SPPV_POST(OPTION_LIST_MISSING, m_file_name.c_str());
        return;
    }
    std::string line;
    if (!file.get_line(line))
        SPPV_FATAL(UNEXPECTED_END_OF_FILE, m_file_name.c_str());
    m_line = 1;
    char name[64] = {};
    int version = 0;
    // Both the title and the number must be found, as in "SPPV Device Option List, Ver. 1"; the
    // title ends at the first comma.
    if (std::sscanf(line.c_str(), "%63[^,], Ver. %d ", name, &version) != 2 ||
        std::strcmp(name, s_sppv_dev_option_prefix) != 0)
        SPPV_FATAL(FILE_NOT_VALID, m_file_name.c_str(), "device option list");
    if (version != SPPV_DEVICE_OPTION_AUXILIARY::s_sppv_dev_option_compatible)
        SPPV_FATAL(FILE_VERSION_NOT_COMPATIBLE, "Device option list", m_file_name.c_str(), version);
    while (file.get_line(line)) {
        // Counted before lines are skipped, so messages give the true line in the file.
        ++m_line;
        // A slash ahead of the brace, or with no brace at all, marks a comment. A row without a
        // slash is kept, since find then returns the largest value, and a slash inside the name
        // comes after the brace.
        if (line.empty() || line.find('/') < line.find('{'))
            continue;
        parse_row(line);
    }
}

// A repeated id replaces the earlier row.
void SPPV_DEVICE_OPTION_AUXILIARY_MAP::parse_row(const std::string& line)
{
    int id = 0;
    char name[128] = {}, safety[64] = {}, numbering[16] = {};
    const int found = std::sscanf(line.c_str(), SPPV_DEVICE_OPTION_AUXILIARY::s_input_format, &id, name, safety,
                                  numbering);
    // EOF means the text ended before the id, as on a line of blanks; a smaller count than 4 means
    // a row broken further on.
    if (found == EOF)
        SPPV_FATAL(END_OF_FILE_WHILE_PARSING, m_file_name.c_str(), static_cast<int>(m_line));
    if (found < 4)
        SPPV_FATAL(UNEXPECTED_DATA_FORMAT, m_file_name.c_str(), static_cast<int>(m_line),
                         "{ ID, name, safety_type, bit_numbering }");
    SPPV_DEVICE_OPTION_AUXILIARY row;
    row.m_id = static_cast<uint16_t>(id);
    row.m_name = name;
    // Searches within the field because it runs up to the comma and may carry blanks or other text
    // around the symbol.
    if (std::strstr(safety, "SAFETY_DO_NOT_CARE") != nullptr)
        row.m_safety_type = SPPV_DEVICE_OPTION_INFO::DO_NOT_CARE;
    else if (std::strstr(safety, "SAFETY_ADVISORY") != nullptr)
        row.m_safety_type = SPPV_DEVICE_OPTION_INFO::ADVISORY;
    else if (std::strstr(safety, "SAFETY_REQUISITE") != nullptr)
        row.m_safety_type = SPPV_DEVICE_OPTION_INFO::REQUISITE;
    else
        SPPV_FATAL(UNEXPECTED_SYMBOL, m_file_name.c_str(), static_cast<int>(m_line), safety,
                         "SAFETY_DO_NOT_CARE,SAFETY_ADVISORY,SAFETY_REQUISITE");
    if (std::strstr(numbering, "msb0") != nullptr)
        row.is_lsb0_numbering = true;
    else if (std::strstr(numbering, "lsb0") != nullptr)
        row.is_lsb0_numbering = false;
    else
        SPPV_FATAL(UNEXPECTED_SYMBOL, m_file_name.c_str(), static_cast<int>(m_line), numbering,
                         "lsb0,msb0");
    (*this)[static_cast<unsigned>(id)] = row;
}
