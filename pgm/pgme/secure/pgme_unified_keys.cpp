/*
 * Works out which operation keys a chain element needs and files them in a map under their engine
 * types. The element's operation masks say what is asked, while its file names, extensions and key
 * storage decide the engine. Each key prefix joins a device family name and an engine name. The
 * program run later walks this map and takes the keys of one engine type at a time.
 */
#include "pgme_unified_algorithm.h"

#include "devicenames.h"
#include "filepaths.h"
#include "pgme_msgs.h"
#include "settings.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t PROGRAM = 0x1;
constexpr uint32_t SDM_ONLY_MASK = 0x800;

std::string family_name(unsigned family)
{
    // The range is tested before the cast, so 0 or 68 never reaches the lookup and gives
    // "GENERIC", as does a null or empty name.
    const char* name = family >= 1 && family <= 67 ? dstr_get_debug_string(DEV_FAMILY_ENUM(family)) : "";
    return name && *name ? name : "GENERIC";
}

std::string prefix(const std::string& family, PGMALGO_ENGINE_TYPE type)
{
    return family + ":" + PGMALGO_STRING::get_engine_type_name(type) + ":";
}

std::string lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char above 0x7F may become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The engine type of an encryption key by its storage; false after an
// internal error.
bool encryption_key_type(bool volatile_key, unsigned storage, PGMALGO_ENGINE_TYPE& type)
{
    // Volatile keys pair with storage 1 or 3, non-volatile ones with 2. A mixed pair, such as
    // volatile with 2, is an error and leaves type unchanged.
    if (volatile_key && (storage == 1 || storage == 3))
        type = storage == 1 ? PGMALGO_ENGINE_AES_KEY_VOLATILE : PGMALGO_ENGINE_AES_KEY_VOLATILE_STORE;
    else if (!volatile_key && storage == 2)
        type = PGMALGO_ENGINE_AES_KEY_FUSE;
    else
    {
        PGME_INTERNAL_ERROR(volatile_key ? "Unknown volatile key storage" : "Unknown non-volatile key storage");
        return false;
    }
    return true;
}

// The engine type of a fuse or key file; false after an internal error.
bool key_file_type(const std::string& extension, const PGM_CHAIN_ELEMENT& element, PGMALGO_ENGINE_TYPE& type)
{
    const bool volatile_key = element.get_volatile_key();
    // Certificates ignore the volatile flag. Fuse files match on their first four letters, so
    // "fuse1" would pass too.
    if (extension == "zky")
        type = volatile_key ? PGMALGO_ENGINE_VOLATILE_ROOT_KEY : PGMALGO_ENGINE_ROOT_KEY;
    else if (extension.compare(0, 4, "fuse") == 0)
        type = volatile_key ? PGMALGO_ENGINE_VOLATILE_FUSE : PGMALGO_ENGINE_FUSE;
    else if (extension == "cert")
        type = PGMALGO_ENGINE_CERTIFICATE;
    else if (extension == "zek")
        return encryption_key_type(volatile_key, element.get_key_storage(), type);
    else
    {
        PGME_INTERNAL_ERROR("Invalid fuse file extension");
        return false;
    }
    return true;
}

}  // namespace

void PGME_UNIFIED_ALGORITHM::get_operation_keys(const PGM_CHAIN_ELEMENT* element, PGMALGO_KEY_MAP* map)
{
    if (map == nullptr)
        return;
    // Cleared before the element is checked, so a failed call leaves an empty map rather than an
    // earlier element's keys.
    map->clear();
    if (element == nullptr || element->get_device() == nullptr)
    {
        PGME_INTERNAL_ERROR("element");
        return;
    }
    const std::string family = family_name(unsigned(element->get_device()->get_user_family_type()));
    const uint32_t mask = element->get_operation_mask();
    // The test engine replaces all other keys of the element at the configured position, and only
    // when programming is asked.
    if (cfg_get_int_value("pgm_uni_engine_test_device_pos", -1) == int(element->get_position()) &&
        (mask & PROGRAM))
    {
        PGMALGO::gen_operation_keys(PROGRAM, prefix("GENERIC", PGMALGO_ENGINE_TEST), PGMALGO_ENGINE_TEST, *map);
        return;
    }
    // The helper image, when the element has one, is what the configuration
    // keys load.
    const std::string& file = element->get_helper_image().empty() ? element->get_filename() : element->get_helper_image();
    pgme_msg_debug("root mask = 0x%08x, file = %s", mask, file.c_str());
    // An exact comparison, not a bit test: 0x800 comes here whatever the file, but 0x801 goes on
    // to the extension check.
    if (mask == SDM_ONLY_MASK)
        PGMALGO::gen_operation_keys(mask, prefix(family, PGMALGO_ENGINE_SDM_ONLY), PGMALGO_ENGINE_SDM_ONLY, *map);
    else if (const std::string extension = "." + lower(FIO_PATH(file).extension());
             extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(FIO_EXTENSION_TYPE(84)) ||
             extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(FIO_EXTENSION_TYPE(91)))
        PGMALGO::gen_operation_keys(mask, prefix(family, PGMALGO_ENGINE_CONFIGURATION), PGMALGO_ENGINE_CONFIGURATION,
                                    *map);

    // Reached whichever branch ran above, so one element can need several engines.
    add_flash_keys(*element, family, *map);

    const std::string& pr_file = element->get_pr_filename();
    pgme_msg_debug("pr   mask = 0x%08x, file = %s", element->get_pr_operation_mask(), pr_file.c_str());
    if (!pr_file.empty())
        PGMALGO::gen_operation_keys(element->get_pr_operation_mask(),
                                    prefix(family, PGMALGO_ENGINE_PARTIAL_RECONFIGURATION),
                                    PGMALGO_ENGINE_PARTIAL_RECONFIGURATION, *map);

    const std::string& key_file = element->get_key_filename();
    const std::string key_extension = FIO_PATH(key_file).extension();
    pgme_msg_debug("fuse mask = 0x%08x, file = %s, ext = %s", element->get_key_operation_mask(), key_file.c_str(),
                   key_extension.c_str());
    PGMALGO_ENGINE_TYPE type = PGMALGO_ENGINE_FUSE;
    // The empty check comes first because an empty extension would raise an internal error for an
    // element that simply has no key file.
    if (!key_file.empty() && key_file_type(key_extension, *element, type))
        PGMALGO::gen_operation_keys(element->get_key_operation_mask(), prefix(family, type), type, *map);
}
