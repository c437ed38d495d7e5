// The programmer options: the state a fresh user starts with, each
// handler's store and reload, and the framework's preferences-updated
// notification, broadcast as the framework does: the actions follow the
// stored values, what a value changes reaches the tree, and a change (only a
// change) reads the changed files again; the engine's block-CRC setting is
// written in every case. A second process, a fresh window, reads what a
// handler stored.
#include "pgmwq_device_tree_fixture.h"

#include "guisettings.h"
#include "notify.h"
#include "pgmwq.h"
#include "settings.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace pgmwq_tree_test;
using OPTION = PGMWQ_FRAME_WND::OPTION;

constexpr OPTION k_none = PGMWQ_FRAME_WND::OPTION_COUNT;
// Where the probe (a second process) finds the settings of the test that
// starts it; the test main gives every process a folder of its own.
constexpr char k_probe_settings[] = "PGMWQ_OPTIONS_PROBE_SETTINGS";
constexpr char k_probe_marker[] = "options ";

// Where each option is stored, in the order of the actions.
struct STORE
{
    const char* registry;  // null: a user setting only
    int user_setting;
    bool default_on;
};
const STORE k_stores[PGMWQ_FRAME_WND::OPTION_COUNT] = {
    {CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, 0, false},
    {CFGQ_PGMWQ_INITIATE_CONFIGURATION_STR, 0, false},
    {CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, 0, false},
    {CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, 0, false},
    {CFGQ_PGMWQ_USE_CONFIG_IO_INSTRUCTION_STR, 0, false},
    {CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR, 0, true},
    {CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, 0, true},
    {CFGQ_PGMWQ_DEVICE_SECURITY_KEY_STORAGE_ENABLE_STR, 0, true},
    {CFGQ_PGMWQ_USE_BITSTREAM_COMPRESSION_STR, 0, true},
    {nullptr, 79, false},
    {nullptr, 80, false},
    {CFGQ_PGMWQ_PFL_USE_CRC_CHECK_STR, 0, true},
    {nullptr, 82, false},
};

std::string file_text(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The per-user settings as the file holds them (another process's view).
std::string user_ini() { return file_text(cfg_get_user_ini_file_path()); }
std::string gui_ini() { return file_text(cfgq_get_gui_ini_file_path()); }

bool file_has_user_setting(int number, bool on)
{
    return user_ini().find(std::to_string(number) + (on ? "=1\n" : "=0\n")) != std::string::npos;
}

void store_registry(const char* name, const QVariant& value)
{
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(name, value);
}

void store_user_setting(int number, bool on)
{
    on ? cfg_set_user_ini_on(number) : cfg_set_user_ini_off(number);
    cfg_write_user_ini_file();
}

// What the store holds for the option, read back as its readers read it.
bool stored(OPTION option)
{
    const STORE& store = k_stores[option];
    return store.registry ? pgmwq_registry_flag(store.registry, store.default_on)
                          : cfg_user_ini_is_on(store.user_setting, false);
}

void broadcast_preferences_updated()
{
    ntfq_broadcast_notify(ntfq_get_message("PRDQ_UPDATED"), 0);
}

// The check states of a window's actions, one digit each.
std::string option_states(PGMWQ_FRAME_WND* frame)
{
    std::string states;
    for (int i = 0; i < PGMWQ_FRAME_WND::OPTION_COUNT; ++i)
        states += frame->get_option_action(OPTION(i))->isChecked() ? '1' : '0';
    return states;
}

class PgmwqOptions : public PgmwqDeviceTree
{
protected:
    QAction* action(OPTION option) const { return m_frame->get_option_action(option); }
    // The design row, first of the chain.
    void add_design() { add({file_element("ZT1A", "design.sof")}); }
    // Its file written again with other data, dated later than any before:
    // only a reload pass reads it again, which changes the row's checksum.
    void change_design_on_disk()
    {
        m_design_checksum = design()->get_checksum(true);
        ++m_changes;
        const std::string path = make_file("ZT1A", "design.sof", "--seed " + std::to_string(10 + m_changes));
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) + std::chrono::seconds(5 * m_changes));
    }
    void add_changed_design()
    {
        add_design();
        change_design_on_disk();
    }
    PGM_CHAIN_ELEMENT* design() const { return m_model->get_device_chain()[0]; }
    bool reloaded() const { return design()->get_checksum(true) != m_design_checksum; }
    // A JIC row, last of the chain: the helper-image pass makes its element
    // again from its file (the new one is made before the old one goes, so
    // it lives at another address).
    void add_jic()
    {
        const std::string jic = make_file("ZN1F40", "boot.jic", "--flash ZS16 --seed 7 --size 65536");
        ASSERT_TRUE(m_tree->add_item(QString::fromStdString(jic), 0, nullptr));
        m_jic = m_model->get_device_chain().back();
    }
    bool jic_made_again() const { return m_model->get_device_chain().back() != m_jic; }
    // A new device row takes the tree's copies of the options.
    PGM_CHAIN_ELEMENT* add_device_row()
    {
        add({element("ZT1A")});
        return m_model->get_device_chain().back();
    }

    uint32_t m_design_checksum = 0;
    int m_changes = 0;
    const PGM_CHAIN_ELEMENT* m_jic = nullptr;
};

TEST_F(PgmwqOptions, AFreshUserStartsWithTheDefaultsAndTheEngineSettingOn)
{
    for (int i = 0; i < PGMWQ_FRAME_WND::OPTION_COUNT; ++i)
    {
        EXPECT_EQ(action(OPTION(i))->isChecked(), k_stores[i].default_on) << "option " << i + 1;
        EXPECT_TRUE(action(OPTION(i))->isCheckable());
        EXPECT_EQ(action(OPTION(i))->statusTip(), action(OPTION(i))->text());
    }
    EXPECT_FALSE(m_frame->get_isp_checkbox()->isChecked());
    // The start wrote the engine's copy of the block-CRC option and no option
    // back to the registry.
    EXPECT_TRUE(file_has_user_setting(81, true)) << user_ini();
    const std::string registry = gui_ini();
    for (const STORE& store : k_stores)
        if (store.registry)
        {
            EXPECT_EQ(registry.find(store.registry), std::string::npos) << registry;
        }

    // The menu holds every option but the key storage, in action order.
    QMenu* menu = m_frame->get_options_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Options");
    QList<QAction*> expected;
    for (int i = 0; i < PGMWQ_FRAME_WND::OPTION_COUNT; ++i)
        if (i != PGMWQ_FRAME_WND::OPTION_SECURITY_KEY_STORAGE)
            expected << action(OPTION(i));
    EXPECT_EQ(menu->actions(), expected);
    // Drawn whole, not cut at the offscreen screen's edge as a popup is.
    menu->ensurePolished();
    menu->resize(menu->sizeHint());
    EXPECT_FALSE(vfcq_test_screenshot(menu, QStringLiteral("options_menu")).isEmpty());
}

TEST_F(PgmwqOptions, EachHandlerWritesItsStoreThenReloads)
{
    for (int i = 0; i < PGMWQ_FRAME_WND::OPTION_COUNT; ++i)
    {
        const OPTION option = OPTION(i);
        SCOPED_TRACE(action(option)->text().toStdString());
        clear_chain();
        add_changed_design();
        const bool before = action(option)->isChecked();
        action(option)->trigger();
        EXPECT_NE(action(option)->isChecked(), before);
        EXPECT_EQ(stored(option), !before);
        if (!k_stores[i].registry)
        {
            EXPECT_TRUE(file_has_user_setting(k_stores[i].user_setting, !before)) << user_ini();
        }
        EXPECT_TRUE(reloaded());
    }
    // The block-CRC option took the engine's copy with it; the real-time ISP
    // box followed its option.
    EXPECT_TRUE(file_has_user_setting(81, false)) << user_ini();
    EXPECT_TRUE(m_frame->get_isp_checkbox()->isChecked());
}

TEST_F(PgmwqOptions, HandlersHandTheirOptionToTheTreesCopy)
{
    cfg_set_user_ini_value(86, "EFUSE");
    cfg_write_user_ini_file();
    const std::string sof = make_file("ZT1A", "design.sof");
    struct
    {
        OPTION option;
        std::function<bool()> tree_has_it;
    } cases[] = {
        {PGMWQ_FRAME_WND::OPTION_AUTO_CHECK_PROGRAM,
         [&] {
             EXPECT_TRUE(m_tree->add_item(QString::fromStdString(sof), 0, nullptr));
             return (ticked(row(m_model->rowCount() - 1)) & PGM_OP_PROGRAM) != 0;
         }},
        {PGMWQ_FRAME_WND::OPTION_VOLATILE_SECURITY_KEY, [&] { return add_device_row()->get_volatile_key(); }},
        {PGMWQ_FRAME_WND::OPTION_SECURITY_KEY_STORAGE,
         [&] {
             return add_device_row()->get_key_storage() ==
                    PGM_CHAIN_ELEMENT::convert_device_security_key_storage_str_to_enum("EFUSE");
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(action(c.option)->text().toStdString());
        ASSERT_TRUE(action(c.option)->isChecked());
        action(c.option)->trigger();
        EXPECT_FALSE(c.tree_has_it());
        action(c.option)->trigger();
        EXPECT_TRUE(c.tree_has_it());
    }
}

TEST_F(PgmwqOptions, ShowChecksumWithoutUsercodeRedrawsEveryRow)
{
    add({file_element("ZT1A", "a.sof")});
    const std::string b = make_file("ZT1A", "b.sof", "--seed 5 --usercode 0x1234");
    ASSERT_TRUE(m_tree->add_item(QString::fromStdString(b), 0, nullptr));
    const std::vector<PGM_CHAIN_ELEMENT*> chain = m_model->get_device_chain();
    ASSERT_EQ(chain.size(), 2u);
    ASSERT_NE(chain[1]->get_checksum(true), chain[1]->get_checksum(false));
    const auto shown = [&](bool with_usercode) {
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(text(row(i), 2), QString::asprintf("%08X", chain[i]->get_checksum(with_usercode))) << i;
        }
    };
    shown(true);
    action(PGMWQ_FRAME_WND::OPTION_CHECKSUM_WITHOUT_USERCODE)->trigger();
    EXPECT_FALSE(m_tree->show_usercode());
    shown(false);
    // A preferences update that switches it back does the same.
    store_registry(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, QVariant(false));
    broadcast_preferences_updated();
    EXPECT_TRUE(m_tree->show_usercode());
    EXPECT_FALSE(action(PGMWQ_FRAME_WND::OPTION_CHECKSUM_WITHOUT_USERCODE)->isChecked());
    shown(true);
}

TEST_F(PgmwqOptions, APreferencesUpdateFollowsTheStoreAndReloadsOnlyOnAChange)
{
    const struct
    {
        const char* what;
        std::function<void()> store;
        OPTION option;  // the action that switches; k_none: none
        bool reloads;
        bool helper_images;
    } cases[] = {
        {"nothing changed", [] {}, k_none, false, false},
        {"checksum without usercode",
         [] { store_registry(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, QVariant(true)); },
         PGMWQ_FRAME_WND::OPTION_CHECKSUM_WITHOUT_USERCODE, true, false},
        {"real-time ISP", [] { store_registry(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, QVariant(true)); },
         PGMWQ_FRAME_WND::OPTION_BACKGROUND_PROGRAMMING, true, false},
        {"halt the controller", [] { store_registry(CFGQ_PGMWQ_USE_CONFIG_IO_INSTRUCTION_STR, QVariant(true)); },
         PGMWQ_FRAME_WND::OPTION_HALT_ON_CHIP_CONTROLLER, true, false},
        // Stored texts that mean off, or nothing, read as off.
        {"compression stored as \"off\"", [] { store_registry(CFGQ_PGMWQ_USE_BITSTREAM_COMPRESSION_STR, "off"); },
         PGMWQ_FRAME_WND::OPTION_BITSTREAM_COMPRESSION, true, false},
        {"block CRCs stored as no boolean", [] { store_registry(CFGQ_PGMWQ_PFL_USE_CRC_CHECK_STR, "maybe"); },
         PGMWQ_FRAME_WND::OPTION_CRC_VERIFY, true, false},
        {"only the enhanced loader setting", [] { store_user_setting(79, true); }, PGMWQ_FRAME_WND::OPTION_ENHANCED_SFL,
         true, true},
        {"only the unprotect setting", [] { store_user_setting(82, true); }, PGMWQ_FRAME_WND::OPTION_UNPROTECT_KELSO,
         true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Back to a fresh user's values before the rows come.
        clear_chain();
        std::filesystem::remove(cfgq_get_gui_ini_file_path());
        store_user_setting(79, false);
        store_user_setting(82, false);
        broadcast_preferences_updated();
        add_design();
        add_jic();
        change_design_on_disk();
        const std::string states = option_states(m_frame);
        store_user_setting(81, false);
        c.store();
        const std::string registry = gui_ini();

        broadcast_preferences_updated();
        EXPECT_TRUE(file_has_user_setting(81, action(PGMWQ_FRAME_WND::OPTION_CRC_VERIFY)->isChecked()))
            << user_ini();
        EXPECT_EQ(gui_ini(), registry);  // nothing written back
        for (int i = 0; i < PGMWQ_FRAME_WND::OPTION_COUNT; ++i)
        {
            EXPECT_EQ(action(OPTION(i))->isChecked(), (states[i] == '1') != (i == c.option)) << "option " << i + 1;
        }
        EXPECT_EQ(reloaded(), c.reloads);
        EXPECT_EQ(jic_made_again(), c.helper_images);
    }
}

TEST_F(PgmwqOptions, APreferencesUpdateBringsTheStoredValuesToTheTree)
{
    store_registry(CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR, QVariant(false));
    store_registry(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, QVariant(false));
    store_registry(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, QVariant(true));
    broadcast_preferences_updated();
    EXPECT_TRUE(m_frame->get_isp_checkbox()->isChecked());
    EXPECT_FALSE(add_device_row()->get_volatile_key());
    ASSERT_TRUE(m_tree->add_item(QString::fromStdString(make_file("ZT1A", "design.sof")), 0, nullptr));
    EXPECT_EQ(ticked(row(1)) & PGM_OP_PROGRAM, 0u);
}

// Setting 86 is the key-storage text while option 8 is on; the window and
// the tree each keep a copy, which a preferences update compares and sets.
TEST_F(PgmwqOptions, KeyStorageTextFollowsSetting86AndOption8)
{
    const unsigned efuse = PGM_CHAIN_ELEMENT::convert_device_security_key_storage_str_to_enum("EFUSE");
    add_changed_design();
    cfg_set_user_ini_value(86, "EFUSE");
    cfg_write_user_ini_file();
    broadcast_preferences_updated();
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(add_device_row()->get_key_storage(), efuse);

    // Off through the handler: the tree's text goes, the window's stays...
    action(PGMWQ_FRAME_WND::OPTION_SECURITY_KEY_STORAGE)->trigger();
    EXPECT_EQ(add_device_row()->get_key_storage(), 0u);
    // ...until the next update, which empties it too: a change, so a reload.
    change_design_on_disk();
    broadcast_preferences_updated();
    EXPECT_TRUE(reloaded());
    change_design_on_disk();
    broadcast_preferences_updated();
    EXPECT_FALSE(reloaded());
}

// During a run the update reloads nothing, the helper images included,
// until the run has ended.
TEST_F(PgmwqOptions, APreferencesUpdateDuringARunWaitsForItsEnd)
{
    add_design();
    add_jic();
    change_design_on_disk();
    store_registry(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, QVariant(true));
    store_user_setting(79, true);
    m_frame->set_programming(true);
    broadcast_preferences_updated();
    EXPECT_TRUE(action(PGMWQ_FRAME_WND::OPTION_ENHANCED_SFL)->isChecked());
    EXPECT_FALSE(reloaded());
    EXPECT_FALSE(jic_made_again());
    // The option's own handler waits as well.
    action(PGMWQ_FRAME_WND::OPTION_ENHANCED_SFL)->trigger();
    action(PGMWQ_FRAME_WND::OPTION_ENHANCED_SFL)->trigger();
    EXPECT_FALSE(reloaded());
    EXPECT_FALSE(jic_made_again());
    m_frame->set_programming(false);
}

TEST_F(PgmwqOptions, EveryWindowFollowsTheBroadcastAndAFreshProcessReadsTheStore)
{
    auto* other = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(false, &VFC_CLSID_PGMW_CDF_DOC));
    ASSERT_NE(other, nullptr);
    for (int i = 0; i < PGMWQ_FRAME_WND::OPTION_COUNT; ++i)
        action(OPTION(i))->trigger();
    const std::string states = option_states(m_frame);
    EXPECT_EQ(states, "1111100001101");
    EXPECT_EQ(option_states(other), "0000011110010");
    broadcast_preferences_updated();
    EXPECT_EQ(option_states(other), states);
    EXPECT_TRUE(other->get_isp_checkbox()->isChecked());

    // A second process opens a fresh window over the same settings.
    const std::string settings = std::filesystem::path(cfg_get_user_ini_file_path()).parent_path().parent_path();
    const std::string command = std::string(k_probe_settings) + "='" + settings + "' '" +
                                QCoreApplication::applicationFilePath().toStdString() +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=PgmwqOptionsProbe.DISABLED_PrintsAFreshWindowsOptions 2>/dev/null";
    const std::string output = output_of(command);
    const size_t found = output.find(k_probe_marker);
    ASSERT_NE(found, std::string::npos) << output;
    EXPECT_EQ(output.substr(found + sizeof k_probe_marker - 1, PGMWQ_FRAME_WND::OPTION_COUNT), states);
}

// The second process of the test above: a fresh window over the settings
// folder it is given prints its options' states.
TEST(PgmwqOptionsProbe, DISABLED_PrintsAFreshWindowsOptions)
{
    const char* settings = std::getenv(k_probe_settings);
    ASSERT_NE(settings, nullptr);
    setenv("XDG_CONFIG_HOME", settings, 1);
    cfg_read_user_ini_file();
    auto* frame = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
    ASSERT_NE(frame, nullptr);
    std::printf("%s%s\n", k_probe_marker, option_states(frame).c_str());
    std::fflush(stdout);
    zui_test_reset();
}

}  // namespace
