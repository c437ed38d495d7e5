// Override file reading, the built-in sections and the section lookups.
#include "override.h"

#include "tova2_flash_programmer_engine.h"

#include "filepaths.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>

namespace {

// An override file holds a few sections of a few keys each.
constexpr uint64_t MAX_OVERRIDE_FILE_BYTES = 1 << 20;
constexpr size_t MAX_OVERRIDE_LINE = 4096;

#define SECTOR(size, count) {"sector_size", #size}, {"sector_count", #count}, {nullptr, nullptr}

const OVERRIDE::KEY k_kelso_32k_4[] = {SECTOR(32768, 4)};
const OVERRIDE::KEY k_kelso_64k_8[] = {SECTOR(65536, 8)};
const OVERRIDE::KEY k_kelso_64k_16[] = {SECTOR(65536, 16)};
const OVERRIDE::KEY k_kelso_64k_32[] = {SECTOR(65536, 32)};
const OVERRIDE::KEY k_kelso_64k_64[] = {SECTOR(65536, 64)};
const OVERRIDE::KEY k_kelso_64k_128[] = {SECTOR(65536, 128)};
const OVERRIDE::KEY k_kelso_256k_64[] = {SECTOR(262144, 64)};
const OVERRIDE::KEY k_kelso_64k_256[] = {SECTOR(65536, 256)};
const OVERRIDE::KEY k_kelso_64k_512[] = {SECTOR(65536, 512)};
const OVERRIDE::KEY k_kelso_64k_1024[] = {SECTOR(65536, 1024)};
const OVERRIDE::KEY k_kelso_64k_2048[] = {SECTOR(65536, 2048)};
const OVERRIDE::KEY k_cfi_sst[] = {
    {"CFI[0x13]", "0x02"}, {"CFI[0x14]", "0x00"}, {"CFI[0x2C]", "0x01"}, {nullptr, nullptr}};
const OVERRIDE::KEY k_cfi_20_7e[] = {{"CFI[0x2A]", "0x00"}, {"CFI[0x2B]", "0x00"}, {nullptr, nullptr}};
#define KELSQ(count) {"sector_count", #count}, {nullptr, nullptr}
const OVERRIDE::KEY k_kelsq_32[] = {KELSQ(32)};
const OVERRIDE::KEY k_kelsq_64[] = {KELSQ(64)};
const OVERRIDE::KEY k_kelsq_128[] = {KELSQ(128)};
const OVERRIDE::KEY k_kelsq_256[] = {KELSQ(256)};
const OVERRIDE::KEY k_kelsq_512[] = {KELSQ(512)};
const OVERRIDE::KEY k_kelsq_1024[] = {KELSQ(1024)};
const OVERRIDE::KEY k_kelsq_2048[] = {KELSQ(2048)};

OVERRIDE::SECTION s_empty_loaded[] = {{nullptr, nullptr, nullptr}};

bool is_blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Appends a pair to a section's key array, which stays ended by a null pair.
void append_key(OVERRIDE::SECTION& section, const char* key, const char* value)
{
    size_t count = 0;
    while (section.keys != nullptr && section.keys[count].key != nullptr)
        ++count;
    auto* keys = static_cast<OVERRIDE::KEY*>(std::realloc(const_cast<OVERRIDE::KEY*>(section.keys),
                                                         (count + 2) * sizeof(OVERRIDE::KEY)));
    if (keys == nullptr)
        return;
    keys[count] = {key, value};
    keys[count + 1] = {nullptr, nullptr};
    section.keys = keys;
}

void append_section(const char* name, const char* file_name)
{
    OVERRIDE::SECTION* grown = nullptr;
    if (OVERRIDE::s_loaded == s_empty_loaded)
        grown = static_cast<OVERRIDE::SECTION*>(std::malloc(2 * sizeof(OVERRIDE::SECTION)));
    else
        grown = static_cast<OVERRIDE::SECTION*>(
            std::realloc(OVERRIDE::s_loaded, (OVERRIDE::s_alloc + 2) * sizeof(OVERRIDE::SECTION)));
    if (grown == nullptr)
        return;
    grown[OVERRIDE::s_alloc] = {name, file_name, nullptr};
    grown[OVERRIDE::s_alloc + 1] = {nullptr, nullptr, nullptr};
    OVERRIDE::s_loaded = grown;
    ++OVERRIDE::s_alloc;
}

// One statement of a file; false on a syntax error.
bool read_statement(std::string line, const char* path_copy, bool& have_section)
{
    const size_t comment = line.find('#');
    if (comment != std::string::npos)
        line.erase(comment);
    while (!line.empty() && is_blank(line.back()))
        line.pop_back();
    if (line.empty())
        return true;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2)
    {
        append_section(OVERRIDE::alloc_and_copy(line.substr(1, line.size() - 2).c_str()), path_copy);
        have_section = true;
        return true;
    }
    const size_t equals = line.find('=');
    if (!have_section || !std::isalpha(static_cast<unsigned char>(line.front())) || equals == std::string::npos)
        return false;
    std::string key = line.substr(0, equals);
    while (!key.empty() && is_blank(key.back()))
        key.pop_back();
    size_t value_start = equals + 1;
    while (value_start < line.size() && is_blank(line[value_start]))
        ++value_start;
    append_key(OVERRIDE::s_loaded[OVERRIDE::s_alloc - 1], OVERRIDE::alloc_and_copy(key.c_str()),
               OVERRIDE::alloc_and_copy(line.substr(value_start).c_str()));
    return true;
}

}  // namespace

OVERRIDE::SECTION* OVERRIDE::s_loaded = s_empty_loaded;
uint32_t OVERRIDE::s_alloc = 0;

const OVERRIDE::SECTION OVERRIDE::s_builtin[] = {
    {"KELSO-10", nullptr, k_kelso_32k_4},
    {"KELSO-202011", nullptr, k_kelso_32k_4},
    {"KELSO-12", nullptr, k_kelso_64k_8},
    {"KELSO-202013", nullptr, k_kelso_64k_8},
    {"KELSO-13", nullptr, k_kelso_64k_16},
    {"KELSO-202015", nullptr, k_kelso_64k_32},
    {"KELSO-20BA15", nullptr, k_kelso_64k_32},
    {"KELSO-20BA16", nullptr, k_kelso_64k_64},
    {"KELSO-202017", nullptr, k_kelso_64k_128},
    {"KELSO-20BA17", nullptr, k_kelso_64k_128},
    {"KELSO-202018", nullptr, k_kelso_256k_64},
    {"KELSO-20BA18", nullptr, k_kelso_64k_256},
    {"KELSO-20BA19", nullptr, k_kelso_64k_512},
    {"KELSO-20BA20", nullptr, k_kelso_64k_1024},
    {"KELSO-20BA21", nullptr, k_kelso_64k_2048},
    {"KELSO-20BB19", nullptr, k_kelso_64k_512},
    {"KELSO-20BB20", nullptr, k_kelso_64k_1024},
    {"KELSO-20BB21", nullptr, k_kelso_64k_2048},
    {"FLASH-00BF-2789", nullptr, k_cfi_sst},
    {"FLASH-00BF-2780", nullptr, k_cfi_sst},
    {"FLASH-00BF-2781", nullptr, k_cfi_sst},
    {"FLASH-20-7E", nullptr, k_cfi_20_7e},
    {"KELSQ-15", nullptr, k_kelsq_32},
    {"KELSQ-16", nullptr, k_kelsq_64},
    {"KELSQ-17", nullptr, k_kelsq_128},
    {"KELSQ-18", nullptr, k_kelsq_256},
    {"KELSQ-19", nullptr, k_kelsq_512},
    {"KELSQ-20", nullptr, k_kelsq_1024},
    {"KELSQ-21", nullptr, k_kelsq_2048},
    {nullptr, nullptr, nullptr},
};

OVERRIDE::OVERRIDE() : m_section(nullptr), m_index(0)
{
}

OVERRIDE::~OVERRIDE() = default;

char* OVERRIDE::alloc_and_copy(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

bool OVERRIDE::load_file(const char* path)
{
    if (TOVA2_PROGRAMMER_ENGINE::debug_opt)
        std::printf("Reading override file \"%s\"\n", path);
    char* path_copy = alloc_and_copy(path);
    bool have_section = false;
    const auto take = [&](const std::string& line, unsigned number) {
        if (read_statement(line, path_copy, have_section))
            return true;
        std::printf("Syntax error in override file (line %u)\n", number);
        return false;
    };
    FIO_READ_ERROR error;
    const bool ok =
        fio_read_lines(path, {.max_bytes = MAX_OVERRIDE_FILE_BYTES, .max_line = MAX_OVERRIDE_LINE}, take, error);
    if (error.fault == FIO_READ_FAULT::LINE)
        std::fprintf(stderr, "Unable to read override file \"%s\" (line %u): %s\n", path, error.line,
                     error.reason.c_str());
    else if (error.fault != FIO_READ_FAULT::NONE && error.fault != FIO_READ_FAULT::STOPPED)
        std::fprintf(stderr, "Unable to open override file \"%s\"%s\n", path,
                     error.fault == FIO_READ_FAULT::OPEN ? "" : (": " + error.reason).c_str());
    // The copy is kept only for the sections that name it.
    if (!have_section)
        std::free(path_copy);
    return ok;
}

bool OVERRIDE::load_files(const char* directory, const char* prefix)
{
    DIR* dir = opendir(directory);
    if (dir == nullptr)
        return true;
    bool ok = true;
    const size_t prefix_length = std::strlen(prefix);
    for (dirent* entry = readdir(dir); ok && entry != nullptr; entry = readdir(dir))
    {
        if (std::strncmp(entry->d_name, prefix, prefix_length) != 0)
            continue;
        char path[256];
        const int length = std::snprintf(path, sizeof(path), "%s/%s", directory, entry->d_name);
        if (length < 0 || length > 255)
            continue;
        ok = load_file(path);
    }
    closedir(dir);
    return ok;
}

bool OVERRIDE::select_section(const SECTION* table, const char* name)
{
    if (table == nullptr)
        return false;
    for (const SECTION* section = table; section->name != nullptr; ++section)
        if (std::strcmp(section->name, name) == 0)
        {
            m_section = section;
            m_index = 0;
            return true;
        }
    return false;
}

bool OVERRIDE::select_section(const char* name)
{
    if (select_section(s_loaded, name) || select_section(s_builtin, name))
        return true;
    m_section = nullptr;
    m_index = 0;
    return false;
}

const char* OVERRIDE::next_key(bool first)
{
    if (m_section == nullptr || m_section->keys == nullptr)
        return nullptr;
    if (first)
        m_index = 0;
    else if (m_section->keys[m_index].key != nullptr)
        ++m_index;
    return m_section->keys[m_index].key;
}

const char* OVERRIDE::get_value(const char* key)
{
    if (m_section == nullptr || m_section->keys == nullptr)
        return nullptr;
    for (const KEY* pair = m_section->keys; pair->key != nullptr; ++pair)
        if (std::strcmp(pair->key, key) == 0)
            return pair->value;
    return nullptr;
}

const char* OVERRIDE::section_file_name() const
{
    return m_section != nullptr ? m_section->file_name : nullptr;
}
