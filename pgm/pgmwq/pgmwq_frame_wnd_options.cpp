// The programmer options: thirteen checkable actions that mirror values kept
// per user, in the GUI registry's programmer sub-key or as numbered user
// settings. A handler writes the store, hands the option to the device tree
// where the tree keeps a copy, and runs the tree's reload pass, which reads
// the options that shape the chain's data. The states are read once while
// the window is built; setting a state there runs no handler.
#include "pgmwq_frame_wnd.h"

#include "guisettings.h"
#include "pgmwq.h"
#include "pgmwq_device_tree.h"
#include "settings.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QMenu>

namespace {

// The per-user text setting of the key storage.
constexpr int k_key_storage_setting = 86;
// The engine's copy of the block-CRC option.
constexpr int k_crc_verify_setting = 81;

struct OPTION_INFO
{
    const char* text;
    // The registry value, or null for an option kept only as user setting.
    const char* registry;
    int user_setting;  // 0: none
    bool default_on;
    bool in_menu;
};

const OPTION_INFO k_options[PGMWQ_FRAME_WND::OPTION_COUNT] = {
    {"Show checksum without usercode", CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, 0, false, true},
    {"Initiate configuration after programming", CFGQ_PGMWQ_INITIATE_CONFIGURATION_STR, 0, false, true},
    {"Display message when programming finishes", CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, 0, false, true},
    {"Enable real-time ISP to allow background programming", CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, 0, false, true},
    {"Halt on-chip configuration controller", CFGQ_PGMWQ_USE_CONFIG_IO_INSTRUCTION_STR, 0, false, true},
    {"Automatically check the Program/Configure checkbox when adding SOF file", CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR, 0,
     true, true},
    {"Enable device security using a volatile security key. (Exception of Brelk 10 and Halcor II families)",
     CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, 0, true, true},
    {"Enable device security key storage", CFGQ_PGMWQ_DEVICE_SECURITY_KEY_STORAGE_ENABLE_STR, 0, true, false},
    {"Use bitstream compression to configure devices when available", CFGQ_PGMWQ_USE_BITSTREAM_COMPRESSION_STR, 0,
     true, true},
    {"Use the enhanced mode Serial Flash Loader (SFL) IP for factory default helper image", nullptr, 79, false, true},
    {"Enable Partial Reconfiguration bitstream decompression when configuring base design SOF file in JTAG mode",
     nullptr, 80, false, true},
    // Kept in the registry and mirrored into the engine's user setting.
    {"Check block CRCs to accelerate PFL/SFL verification when available", CFGQ_PGMWQ_PFL_USE_CRC_CHECK_STR, 0, true,
     true},
    {"Unprotect Kelso/Kelsq devices selected for the erase/program operation", nullptr, 82, false, true},
};

void set_user_setting(int number, bool on)
{
    if (on)
        cfg_set_user_ini_on(number);
    else
        cfg_set_user_ini_off(number);
    cfg_write_user_ini_file();
}

}  // namespace

void PGMWQ_FRAME_WND::create_option_actions()
{
    for (int i = 0; i < OPTION_COUNT; ++i)
    {
        auto* action = new QAction(tr(k_options[i].text), this);
        action->setStatusTip(tr(k_options[i].text));
        action->setCheckable(true);
        const auto option = OPTION(i);
        connect_action(action, [this, option] { on_option_changed(option); });
        m_option_actions[i] = action;
    }
}

void PGMWQ_FRAME_WND::fill_options_menu()
{
    m_options_menu = new QMenu(tr("&Options"), this);
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (k_options[i].in_menu)
            m_options_menu->addAction(m_option_actions[i]);
    // In the menu bar, before Tools: options no user can reach are no options.
    if (ZUI_QMENU* tools = get_menu(ZUI_MENU_TOOLS))
        menuBar()->insertMenu(tools->menuAction(), m_options_menu);
    else
        menuBar()->addMenu(m_options_menu);
}

void PGMWQ_FRAME_WND::read_options()
{
    m_isp_checkbox = new QCheckBox(tr("Enable real-time ISP to allow background programming when available"), this);
    for (int i = 0; i < OPTION_COUNT; ++i)
    {
        const OPTION_INFO& info = k_options[i];
        const bool on = info.registry ? pgmwq_registry_flag(info.registry, info.default_on)
                                      : cfg_user_ini_is_on(info.user_setting, false);
        m_option_actions[i]->setChecked(on);
    }
    m_isp_checkbox->setChecked(m_option_actions[OPTION_BACKGROUND_PROGRAMMING]->isChecked());
    if (m_option_actions[OPTION_SECURITY_KEY_STORAGE]->isChecked())
        m_key_storage = cfg_get_user_ini_value(k_key_storage_setting);
    // The engine's copy follows the registry at every start.
    set_user_setting(k_crc_verify_setting, m_option_actions[OPTION_CRC_VERIFY]->isChecked());
}

void PGMWQ_FRAME_WND::on_option_changed(OPTION option)
{
    const OPTION_INFO& info = k_options[option];
    const bool on = m_option_actions[option]->isChecked();
    if (info.registry)
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(info.registry, QVariant(on));
    else
        set_user_setting(info.user_setting, on);
    switch (option)
    {
    case OPTION_CHECKSUM_WITHOUT_USERCODE:
        m_device_tree->set_show_usercode(!on);
        m_device_tree->update_all_rows();
        break;
    case OPTION_BACKGROUND_PROGRAMMING:
        // The box's own handler sees equal states and triggers nothing.
        if (m_isp_checkbox->isChecked() != on)
            m_isp_checkbox->setChecked(on);
        break;
    case OPTION_AUTO_CHECK_PROGRAM:
        m_device_tree->set_auto_check(on);
        break;
    case OPTION_VOLATILE_SECURITY_KEY:
        m_device_tree->set_volatile_key(on);
        break;
    case OPTION_SECURITY_KEY_STORAGE:
        m_device_tree->set_key_storage(on ? cfg_get_user_ini_value(k_key_storage_setting) : std::string());
        break;
    case OPTION_CRC_VERIFY:
        set_user_setting(k_crc_verify_setting, on);
        break;
    default:
        break;
    }
    reload_after_options(option == OPTION_ENHANCED_SFL);
}

// Both passes may delete elements the run's worker is programming (a JIC
// row is made again from its file), so during a run they wait for its end;
// the helper-image check compares setting 79 with what the tree last saw,
// so running it then catches every switch made meanwhile.
void PGMWQ_FRAME_WND::reload_after_options(bool helper_images)
{
    if (m_programming)
    {
        m_reload_pending = true;
        return;
    }
    if (helper_images)
        m_device_tree->check_sfl_helper_file_update();
    m_device_tree->check_for_update();
}

bool PGMWQ_FRAME_WND::prdq_updated(unsigned long data, bool sent)
{
    return ntfq_msg_prdq_updated(data, sent);
}

bool PGMWQ_FRAME_WND::ntfq_msg_prdq_updated(unsigned long, bool)
{
    zui_run_guarded([this] {
        bool changed = false;
        for (int i = 0; i < OPTION_COUNT; ++i)
        {
            const OPTION_INFO& info = k_options[i];
            if (!info.registry)
                continue;
            const bool stored = pgmwq_registry_flag(info.registry, info.default_on);
            if (stored == m_option_actions[i]->isChecked())
                continue;
            m_option_actions[i]->setChecked(stored);
            take_preference(OPTION(i), stored);
            changed = true;
        }
        const std::string key_storage = m_option_actions[OPTION_SECURITY_KEY_STORAGE]->isChecked()
                                            ? cfg_get_user_ini_value(k_key_storage_setting)
                                            : std::string();
        if (key_storage != m_key_storage)
        {
            m_key_storage = key_storage;
            m_device_tree->set_key_storage(key_storage);
            changed = true;
        }
        // The engine's copy follows the registry, whether or not it changed.
        set_user_setting(k_crc_verify_setting, m_option_actions[OPTION_CRC_VERIFY]->isChecked());
        bool helper_images = false;
        for (OPTION option : {OPTION_ENHANCED_SFL, OPTION_PR_DECOMPRESSION, OPTION_UNPROTECT_KELSO})
        {
            const bool on = cfg_user_ini_is_on(k_options[option].user_setting, false);
            if (on == m_option_actions[option]->isChecked())
                continue;
            helper_images = helper_images || option == OPTION_ENHANCED_SFL;
            m_option_actions[option]->setChecked(on);
            changed = true;
        }
        if (changed)
            reload_after_options(helper_images);
    });
    return true;
}

void PGMWQ_FRAME_WND::take_preference(OPTION option, bool on)
{
    switch (option)
    {
    case OPTION_CHECKSUM_WITHOUT_USERCODE:
        m_device_tree->set_show_usercode(!on);
        m_device_tree->update_all_rows();
        break;
    case OPTION_BACKGROUND_PROGRAMMING:
        m_isp_checkbox->setChecked(on);
        break;
    case OPTION_AUTO_CHECK_PROGRAM:
        m_device_tree->set_auto_check(on);
        break;
    case OPTION_VOLATILE_SECURITY_KEY:
        m_device_tree->set_volatile_key(on);
        break;
    case OPTION_SECURITY_KEY_STORAGE:
        m_device_tree->set_key_storage(std::string());
        break;
    default:
        break;
    }
}
