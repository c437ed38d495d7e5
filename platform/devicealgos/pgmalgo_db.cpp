#include "devicealgos.h"

#include <cstring>

namespace {

constexpr uint32_t PROGRAM = 0x1, VERIFY = 0x2, BLANK_CHECK = 0x4, EXAMINE = 0x8, ERASE = 0x80;
constexpr uint32_t SDM_ONLY_MASK = 0x800;

// The families whose devices the library configures through their secure
// device manager, by the debug names the keys carry.
const char* const MANAGED_FAMILIES[] = {"EBBERLY", "CORVANE"};

// The keys of a flash behind the manager (a quad-SPI flash, an SD/MMC card).
#define QSPI_ROWS(type)                                                                              \
    {"BLANK_CHECK", type, BLANK_CHECK, 0}, {"ERASE", type, ERASE, 0},                                \
    {"EXAMINE", type, EXAMINE, PGMALGO_DB_READ_BACK}, {"PROGRAM", type, PROGRAM, PGMALGO_DB_INPUT}, \
    {"VERIFY", type, VERIFY, PGMALGO_DB_INPUT}

// The algorithm database: what each key of a managed family does. The
// test engine is the library's own, offered under "GENERIC" only.
const PGMALGO_DB_INFO MANAGED_ALGORITHMS[] = {
    {"PROGRAM", PGMALGO_ENGINE_CONFIGURATION, PROGRAM, PGMALGO_DB_INPUT},
    {"CONF_DONE", PGMALGO_ENGINE_CONFIGURATION, PROGRAM, PGMALGO_DB_DEFERRED},
    {"STATUS", PGMALGO_ENGINE_SDM_ONLY, SDM_ONLY_MASK, 0},
    {"PROGRAM", PGMALGO_ENGINE_PARTIAL_RECONFIGURATION, PROGRAM, PGMALGO_DB_INPUT},
    {"PROGRAM", PGMALGO_ENGINE_AES_KEY_VOLATILE, PROGRAM, PGMALGO_DB_INPUT},
    {"PROGRAM", PGMALGO_ENGINE_AES_KEY_FUSE, PROGRAM, PGMALGO_DB_INPUT},
    {"PROGRAM", PGMALGO_ENGINE_AES_KEY_VOLATILE_STORE, PROGRAM, PGMALGO_DB_INPUT},
    QSPI_ROWS(PGMALGO_ENGINE_QSPI),
    QSPI_ROWS(PGMALGO_ENGINE_SDMMC),
    {"PROGRAM", PGMALGO_ENGINE_CERTIFICATE, PROGRAM, PGMALGO_DB_INPUT | PGMALGO_DB_READ_BACK},
    {"PROGRAM", PGMALGO_ENGINE_VOLATILE_ROOT_KEY, PROGRAM, PGMALGO_DB_INPUT},
    {"PROGRAM", PGMALGO_ENGINE_ROOT_KEY, PROGRAM, PGMALGO_DB_INPUT},
    {"PROGRAM", PGMALGO_ENGINE_VOLATILE_FUSE, PROGRAM, PGMALGO_DB_INPUT | PGMALGO_DB_READ_BACK},
    {"VERIFY", PGMALGO_ENGINE_VOLATILE_FUSE, VERIFY, PGMALGO_DB_INPUT | PGMALGO_DB_READ_BACK},
    {"PROGRAM", PGMALGO_ENGINE_FUSE, PROGRAM, PGMALGO_DB_INPUT | PGMALGO_DB_READ_BACK},
    {"VERIFY", PGMALGO_ENGINE_FUSE, VERIFY, PGMALGO_DB_INPUT | PGMALGO_DB_READ_BACK},
};
const PGMALGO_DB_INFO GENERIC_ALGORITHMS[] = {
    {"PROGRAM", PGMALGO_ENGINE_TEST, PROGRAM, 0},
    QSPI_ROWS(PGMALGO_ENGINE_GENERIC_QSPI),
};

struct KEY_PARTS
{
    std::string family, type, suffix;
};

KEY_PARTS split(const std::string& key)
{
    const size_t first = key.find(':');
    const size_t second = first == std::string::npos ? first : key.find(':', first + 1);
    if (second == std::string::npos)
        return {};
    return {key.substr(0, first), key.substr(first + 1, second - first - 1), key.substr(second + 1)};
}

bool managed(const std::string& family)
{
    for (const char* name : MANAGED_FAMILIES)
        if (family == name)
            return true;
    return false;
}

// The rows a key's family may use.
template <class VISIT>
void family_rows(const std::string& family, VISIT visit)
{
    if (managed(family))
        for (const PGMALGO_DB_INFO& row : MANAGED_ALGORITHMS)
            visit(row);
    else if (family == "GENERIC")
        for (const PGMALGO_DB_INFO& row : GENERIC_ALGORITHMS)
            visit(row);
}

}  // namespace

const PGMALGO_DB_INFO* PGMALGO::get_algo_db_info(const std::string& key)
{
    const KEY_PARTS parts = split(key);
    const PGMALGO_DB_INFO* found = nullptr;
    family_rows(parts.family, [&](const PGMALGO_DB_INFO& row) {
        if (!found && parts.type == PGMALGO_STRING::get_engine_type_name(row.type) && parts.suffix == row.key_suffix)
            found = &row;
    });
    return found;
}

void PGMALGO::gen_operation_keys(uint32_t mask, const std::string& prefix, PGMALGO_ENGINE_TYPE type,
                                 PGMALGO_KEY_MAP& map)
{
    const KEY_PARTS parts = split(prefix);
    if (parts.type != PGMALGO_STRING::get_engine_type_name(type) || !parts.suffix.empty())
        return;
    family_rows(parts.family, [&](const PGMALGO_DB_INFO& row) {
        // The SDM-only key answers the whole mask 0x800 alone.
        const bool asked = row.operations == SDM_ONLY_MASK ? mask == SDM_ONLY_MASK : (mask & row.operations) != 0;
        if (row.type == type && asked)
            map[prefix + row.key_suffix] = type;
    });
}

bool PGMALGO::create_emu_bitstream(const PGMALGO_ELEMENT&, uint8_t** data, size_t* size)
{
    // No emulation streams here: every device is configured from its file.
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    return false;
}

PGMALGO* PGMALGO::create_algo_object(const std::string& key, std::vector<PGMALGO_ELEMENT*>* elements, unsigned index,
                                     VJI_CHAIN* chain, PGMALGO_ENGINE_TYPE type, unsigned, PGMALGO_PROGRESS progress,
                                     const bool* stop, unsigned, void* progress_context)
{
    const PGMALGO_DB_INFO* info = get_algo_db_info(key);
    if (info == nullptr || info->type != type || chain == nullptr || elements == nullptr ||
        index >= elements->size() || (*elements)[index] == nullptr || !(*elements)[index]->has_sdm())
        return nullptr;
    if (type == PGMALGO_ENGINE_CONFIGURATION && std::strcmp(info->key_suffix, "PROGRAM") == 0)
        return new PGMALGO_CONFIGURATION(*info, elements, index, chain, progress, stop, progress_context);
    if (type == PGMALGO_ENGINE_PARTIAL_RECONFIGURATION)
        return new PGMALGO_PR_KEY(*info, elements, index, chain, progress, stop, progress_context);
    if (type == PGMALGO_ENGINE_CERTIFICATE)
        return new PGMALGO_CERT_KEY(*info, elements, index, chain, progress, stop, progress_context);
    if (type == PGMALGO_ENGINE_VOLATILE_ROOT_KEY || type == PGMALGO_ENGINE_ROOT_KEY)
        return new PGMALGO_ROOT_KEY(*info, elements, index, chain, progress, stop, progress_context);
    if (type == PGMALGO_ENGINE_VOLATILE_FUSE || type == PGMALGO_ENGINE_FUSE)
        return new PGMALGO_FUSE_KEY(*info, elements, index, chain, progress, stop, progress_context);
    if (type == PGMALGO_ENGINE_SDMMC)
        return new PGMALGO_SDMMC_KEY(*info, elements, index, chain, progress, stop, progress_context);
    if (type == PGMALGO_ENGINE_QSPI || type == PGMALGO_ENGINE_GENERIC_QSPI)
        return new PGMALGO_QSPI_KEY(*info, elements, index, chain, progress, stop, progress_context);
    if (type >= PGMALGO_ENGINE_AES_KEY_VOLATILE && type <= PGMALGO_ENGINE_AES_KEY_VOLATILE_STORE)
        return new PGMALGO_AES_KEY(*info, elements, index, chain, progress, stop, progress_context);
    return new PGMALGO_STATUS_KEY(*info, elements, index, chain, progress, stop, progress_context);
}
