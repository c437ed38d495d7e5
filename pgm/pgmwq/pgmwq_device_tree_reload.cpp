// The reload pass of the device tree: the programmer options that shape an
// element's data reach every element, and a programming file rebuilt on disk
// since the window read it is read again in place of the old element.
// Only top-level files are watched; a file that is gone leaves its row as it
// was, and a file that can no longer be read is told once (its new time is
// recorded, so the refusal does not repeat until the file changes again).
// The helper-image pass follows the enhanced serial-flash-loader option.
#include "pgmwq_device_tree.h"

#include "filepaths.h"
#include "guisettings.h"
#include "pgm_device.h"
#include "pgmio_files.h"
#include "pgmwq.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "settings.h"
#include "widgets.h"

#include <QGuiApplication>

#include <sys/stat.h>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";
// The user setting that holds the key-storage text.
constexpr int k_key_storage_setting = 86;
constexpr int k_enhanced_sfl_setting = 79;
constexpr int k_pr_decompression_setting = 80;
// The option of a base design's configuration that turns the PR
// bitstream's decompression off.
constexpr unsigned k_pr_decompression_off_option = 149;

struct RELOAD_OPTIONS
{
    bool initiate_configuration = false;
    bool background_programming = false;
    bool halt_controller = false;
    bool volatile_key = true;
    unsigned key_storage = 0;
    bool compression = false;
    bool crc_check = true;
    bool jtag = false;
    bool pr_decompression = false;

    static RELOAD_OPTIONS read(PGM_PROGRAMMING_MODE mode)
    {
        RELOAD_OPTIONS options;
        options.initiate_configuration = pgmwq_registry_flag(CFGQ_PGMWQ_INITIATE_CONFIGURATION_STR, false);
        options.background_programming = pgmwq_registry_flag(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, false);
        options.halt_controller = pgmwq_registry_flag(CFGQ_PGMWQ_USE_CONFIG_IO_INSTRUCTION_STR, false);
        options.volatile_key = pgmwq_registry_flag(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, true);
        if (pgmwq_registry_flag(CFGQ_PGMWQ_DEVICE_SECURITY_KEY_STORAGE_ENABLE_STR, true))
            options.key_storage = PGM_CHAIN_ELEMENT::convert_device_security_key_storage_str_to_enum(
                cfg_get_user_ini_value(k_key_storage_setting));
        // Compression is for Passive Serial alone.
        options.compression =
            pgmwq_registry_flag(CFGQ_PGMWQ_USE_BITSTREAM_COMPRESSION_STR, true) && mode == PGM_PASSIVE_SERIAL;
        options.crc_check = pgmwq_registry_flag(CFGQ_PGMWQ_PFL_USE_CRC_CHECK_STR, true);
        options.jtag = mode == PGM_JTAG;
        options.pr_decompression = cfg_user_ini_is_on(k_pr_decompression_setting, false);
        return options;
    }
    // What a re-read element gets at once.
    void apply_settings(PGM_CHAIN_ELEMENT* element) const
    {
        const uint32_t flags = element->get_flags() & ~PGM_ELEMENT_FLAG_INIT_CONFIGURATION;
        element->set_flags(initiate_configuration ? flags | PGM_ELEMENT_FLAG_INIT_CONFIGURATION : flags);
        element->set_background_programming(background_programming);
        element->set_halt_flag(halt_controller);
        element->set_volatile_key(volatile_key);
        element->set_key_storage(key_storage);
    }
    void apply(PGM_CHAIN_ELEMENT* element) const
    {
        apply_settings(element);
        const PGM_DEVICE* device = element->get_device();
        if (element->get_bitfield())
            element->set_compress_bitstream(compression && device && device->get_device_info().support_compression);
        if (element->pfl_loaded || element->has_pfl_child)
            element->set_use_crc_check(crc_check);
    }
    void apply_pr_decompression(PGM_CHAIN_ELEMENT* element) const
    {
        const PGM_DEVICE* device = element->get_device();
        if (!device || !device->get_device_info().support_pr_decompression || !jtag)
            return;
        if (element->get_bitfield() && element->decompress_pr_bitstream() != pr_decompression)
            element->set_decompress_pr_bitstream(pr_decompression);
        const PGMIO_F2P f2p(device, element->get_user_display_name());
        PGM_BIT_ARRAY* frame = f2p.find_option_frame(*element, k_pr_decompression_off_option, 1);
        if (!frame)
            return;
        unsigned n_bits = 0;
        f2p.modify_option_frame(*frame, k_pr_decompression_off_option, pr_decompression ? 0 : 1, 1, n_bits);
        if (n_bits != 1)
            PGMWQ_INTERNAL_ERROR("n_bits == 1", k_source);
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
    const RELOAD_OPTIONS options = RELOAD_OPTIONS::read(mode());
    bool reread = false;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        PGM_CHAIN_ELEMENT* element = chain[i];
        if (!element)
            continue;
        options.apply(element);
        int64_t time = 0;
        if (file_time(element, time) && time != element->get_recorded_file_time())
        {
            const QModelIndex row = m_model->index(int(i), 0);
            PGM_CHAIN_ELEMENT* made =
                create_chain_element(element->get_filename(), element->get_operation_mask(), element, false);
            if (made)
            {
                // The old element is deleted: the row takes the new one first.
                options.apply_settings(made);
                if (made->get_bitfield())
                    made->set_compress_bitstream(options.compression);
                m_model->set_element(row, made);
                delete_children(row);
                made->set_recorded_file_time(time);
                show_children(row, made);
                update(row);
                hand_chain_to_manager();
                reread = true;
                element = made;
            }
            else
                element->set_recorded_file_time(time);
        }
        options.apply_pr_decompression(element);
    }
    return reread;
}

void PGMWQ_DEVICE_TREE::check_sfl_helper_file_update()
{
    const bool enhanced = cfg_user_ini_is_on(k_enhanced_sfl_setting, false);
    if (m_model->rowCount() > 0 && enhanced != m_enhanced_sfl)
    {
        m_enhanced_sfl = enhanced;
        update_sfl_helper_file();
        update_all_rows();
    }
    m_enhanced_sfl = enhanced;
}

void PGMWQ_DEVICE_TREE::update_sfl_helper_file()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct RESTORE
    {
        ~RESTORE() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    for (int i = 0; i < m_model->rowCount(); ++i)
    {
        const QModelIndex row = m_model->index(i, 0);
        if (m_model->get_level(row) != 0)
            PGMWQ_INTERNAL_ERROR("this->get_level(index) == 0", k_source);
        PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
        if (!element)
            PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
        if (!pgmwq_is_jic(element))
        {
            const std::string name = element->has_sfl_child && element->get_n_children(PGM_POF_BLOCK_FLASH) > 0
                                         ? element->get_child_user_display_name(0)
                                         : std::string();
            if (!name.empty())
            {
                element->enhanced_sfl = m_enhanced_sfl;
                element->setup_child_device(name, 0, true);
            }
            continue;
        }
        const int children = m_model->rowCount(row);
        if (children > 1)
            PGMWQ_INTERNAL_ERROR("child == 0 || child == 1", k_source);
        if (children == 1)
            restore_sfl_helper_file(row, QString::fromStdString(element->get_filename()));
    }
}

// Only JIC rows come here, so the file is never a flash-memory POF.
void PGMWQ_DEVICE_TREE::restore_sfl_helper_file(const QModelIndex& row, QString path)
{
    const std::string file = path.toLocal8Bit().toStdString();
    PGM_CHAIN_ELEMENT* made = create_chain_element(file, 0, m_model->get_element(row), false);
    if (!made)
        return;
    made->enhanced_sfl = m_enhanced_sfl;
    m_model->set_element(row, made);
    delete_children(row);
    show_children(row, made);
    refresh_column_flags();
    reset_sort_order();
    update_all_rows();
    hand_chain_to_manager();
}
