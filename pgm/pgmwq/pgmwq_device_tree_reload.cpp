// The reload pass of the device tree: the programmer options that shape an
// element's data reach every element, and a programming file rebuilt on disk
// since the window read it is read again in place of the old element.
// Only top-level files are watched; a file that is gone leaves its row as it
// was, and a file that can no longer be read is told once (its new time is
// recorded, so the refusal does not repeat until the file changes again).
#include "pgmwq_device_tree.h"

#include "filepaths.h"
#include "guisettings.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_manager.h"
#include "settings.h"
#include "widgets.h"

#include <sys/stat.h>

namespace {

// The user setting that holds the key-storage text.
constexpr int k_key_storage_setting = 86;

bool registry_flag(const char* name, bool default_value)
{
    QVariant value(default_value);
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(name, &value);
    return value.toBool();
}

struct RELOAD_OPTIONS
{
    bool volatile_key = true;
    unsigned key_storage = 0;

    static RELOAD_OPTIONS read()
    {
        RELOAD_OPTIONS options;
        options.volatile_key = registry_flag(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, true);
        if (registry_flag(CFGQ_PGMWQ_DEVICE_SECURITY_KEY_STORAGE_ENABLE_STR, true))
            options.key_storage = PGM_CHAIN_ELEMENT::convert_device_security_key_storage_str_to_enum(
                cfg_get_user_ini_value(k_key_storage_setting));
        return options;
    }
    void apply(PGM_CHAIN_ELEMENT* element) const
    {
        element->set_volatile_key(volatile_key);
        element->set_key_storage(key_storage);
    }
};

// The file's modification time; false when it cannot be read (no file, or
// an element without one).
bool file_time(const PGM_CHAIN_ELEMENT* element, int64_t& time)
{
    struct stat record = {};
    if (element->get_filename().empty() || !FIO_FILE_SYSTEM::status(element->get_filename(), &record))
        return false;
    time = int64_t(record.st_mtime);
    return true;
}

}  // namespace

bool PGMWQ_DEVICE_TREE::check_for_update()
{
    VFCQ_WAIT_CURSOR wait;
    const std::vector<PGM_CHAIN_ELEMENT*> chain = m_model->get_device_chain();
    m_model->forget_file_times_except(chain);
    const RELOAD_OPTIONS options = RELOAD_OPTIONS::read();
    bool reread = false;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        PGM_CHAIN_ELEMENT* element = chain[i];
        if (!element)
            continue;
        options.apply(element);
        int64_t time = 0;
        if (!file_time(element, time) || time == m_model->get_recorded_file_time(element))
            continue;
        const QModelIndex row = m_model->index(int(i), 0);
        PGM_CHAIN_ELEMENT* made =
            create_chain_element(element->get_filename(), element->get_operation_mask(), element, false);
        if (!made)
        {
            m_model->set_recorded_file_time(element, time);
            continue;
        }
        // The old element is deleted: the row takes the new one first.
        options.apply(made);
        m_model->set_element(row, made);
        delete_children(row);
        m_model->set_recorded_file_time(made, time);
        show_children(row, made);
        update(row);
        hand_chain_to_manager();
        reread = true;
    }
    return reread;
}
