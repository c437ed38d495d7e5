// The programmer window's commands and options in a window the frame
// manager opened: the edit menu as the window fills it, the enabled states
// update_action gives on the edge cases, the real-time ISP box against its
// option, and what the reload pass hands every element.
#include "pgmwq_device_tree_fixture.h"

#include "guisettings.h"
#include "jtaglink.h"
#include "pgmwq.h"
#include "settings.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using namespace pgmwq_tree_test;

class PgmwqCommands : public PgmwqDeviceTree
{
protected:
    void TearDown() override
    {
        PgmwqDeviceTree::TearDown();
        for (const char* name : k_registry_options)
            CFGQ_REGISTRY_KEY().set_value(name, QVariant());
        for (int setting : {79, 80})
            cfg_set_user_ini_off(setting);
    }
    void select_cable()
    {
        VJI_HARDWARE cable{};
        ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
        ASSERT_TRUE(m_frame->get_manager()->set_vji_hardware(cable.persistent_id));
        m_frame->update_action();
    }
    // The enabled state of the menu command of that text.
    bool enabled(const QString& text) const
    {
        // The framework's hidden items may share a text.
        for (QAction* action : m_frame->findChildren<QAction*>())
            if (action->text() == text && action->isVisible())
                return action->isEnabled();
        ADD_FAILURE() << text.toStdString();
        return false;
    }
    // The edit menu's visible entries after the framework's Select All, a
    // separator as "-".
    static QStringList visible_entries(QMenu* menu)
    {
        QStringList entries;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return entries;
    }

    static constexpr const char* k_registry_options[] = {
        CFGQ_PGMWQ_INITIATE_CONFIGURATION_STR,   CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR,
        CFGQ_PGMWQ_USE_CONFIG_IO_INSTRUCTION_STR, CFGQ_PGMWQ_USE_BITSTREAM_COMPRESSION_STR,
        CFGQ_PGMWQ_PFL_USE_CRC_CHECK_STR,
    };
};

TEST_F(PgmwqCommands, EditMenuHoldsTheWindowsCommandsInOrder)
{
    const QStringList commands = {"-",
                                  "Add File...",
                                  "Change File",
                                  "Save File",
                                  "-",
                                  "Add IPS File...",
                                  "Change IPS File...",
                                  "Delete IPS File",
                                  "-",
                                  "Add EKP File...",
                                  "Change EKP File...",
                                  "Delete EKP File",
                                  "-",
                                  "Add ZKY/ZEK/FUSE File...",
                                  "Change ZKY/ZEK/FUSE File...",
                                  "Delete ZKY/ZEK/FUSE File",
                                  "-",
                                  "Add PR Programming File...",
                                  "Change PR Programming File...",
                                  "Delete PR Programming File",
                                  "-",
                                  "Attach Flash Device...",
                                  "Change Flash Device...",
                                  "Delete Flash Device",
                                  "-",
                                  "Add Device...",
                                  "Change Device",
                                  "-",
                                  "Up",
                                  "Down",
                                  "-",
                                  "Hardware Setup",
                                  "ISP CLAMP State Editor",
                                  "Define Flash Programming Flow",
                                  "Define CFI Flash Device",
                                  "Properties"};
    // Standalone, only the framework's Delete and Select All stay; embedded
    // in the suite's host the framework's other items stay too. "UFP Flash Properties..." is
    // there but hidden without its setting.
    const QStringList standalone = QStringList{"&Delete", "Select &All"} + commands;
    EXPECT_EQ(visible_entries(m_frame->get_menu(ZUI_MENU_EDIT)), standalone);
    zui_get_app()->set_suite(true);
    auto* embedded = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(false, &VFC_CLSID_PGMW_CDF_DOC));
    zui_get_app()->set_suite(false);
    ASSERT_NE(embedded, nullptr);
    QStringList framework;
    for (const char* item : zui_get_standard_items(ZUI_MENU_EDIT))
        framework << item;
    EXPECT_EQ(visible_entries(embedded->get_menu(ZUI_MENU_EDIT)), framework + commands);
    QStringList processing;
    for (QAction* action : m_frame->get_menu(ZUI_MENU_PROCESSING)->actions())
        if (action->isVisible())
            processing << action->text();
    EXPECT_EQ(processing, (QStringList{"Start", "Stop", "Auto Detect"}));
}

TEST_F(PgmwqCommands, EnabledStatesFollowTheChainTheCableAndTheMode)
{
    // An empty chain without cable.
    EXPECT_FALSE(enabled("Start"));
    EXPECT_FALSE(enabled("Select &All"));
    EXPECT_FALSE(enabled("Auto Detect"));
    for (const char* always : {"Hardware Setup", "ROVA Vezud Uzovovud", "Add File..."})
        EXPECT_TRUE(enabled(always)) << always;
    // With the cable, Auto Detect works on an empty chain, in JTAG only.
    select_cable();
    EXPECT_TRUE(enabled("Auto Detect"));
    EXPECT_FALSE(enabled("Start"));
    set_mode(PGM_PASSIVE_SERIAL);
    m_frame->update_action();
    EXPECT_FALSE(enabled("Auto Detect"));
    set_mode(PGM_JTAG);

    // A selected row: Delete and Change File with their gesture bits; a
    // single row moves nowhere.
    add({file_element("ZT1A", "design.sof")});
    m_tree->setCurrentIndex(row(0));
    m_frame->update_action();
    EXPECT_TRUE(enabled("Select &All"));
    EXPECT_TRUE(enabled("&Delete"));
    EXPECT_TRUE(enabled("Change File"));
    EXPECT_FALSE(enabled("Up"));
    EXPECT_FALSE(enabled("Down"));
    const unsigned mask = m_frame->get_manager()->m_allowed_command_mask;
    EXPECT_EQ(mask & (0x100 | 0x8 | 0x1 | 0x2), 0x100u | 0x8u);
    // Nothing ticked: no Start.
    EXPECT_FALSE(enabled("Start"));
    click(row(0), PROGRAM);
    m_frame->update_action();
    EXPECT_TRUE(enabled("Start"));
    // A busy tree leaves every state as it was.
    m_tree->set_busy(true);
    m_frame->get_manager()->m_hardware_selected = false;
    m_frame->update_action();
    EXPECT_TRUE(enabled("Start"));
    m_tree->set_busy(false);
    m_frame->update_action();
    EXPECT_FALSE(enabled("Start"));
}

TEST_F(PgmwqCommands, SelectAllAndDeleteGoThroughTheFrameworksItems)
{
    add({file_element("ZT1A", "a.sof"), file_element("ZT1A", "b.sof")});
    m_frame->update_action();
    QAction* all = m_frame->get_standard_item(ZUI_MENU_EDIT, ZUI_EDIT_ITEM_SELECT_ALL);
    all->trigger();
    EXPECT_EQ(m_tree->selectionModel()->selectedRows().size(), 2);
    QPushButton* remove = m_frame->findChild<QPushButton*>(QStringLiteral("Delete"));
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(m_model->rowCount(), 0);
    EXPECT_TRUE(m_frame->get_manager()->m_device_chain.empty());
}

TEST_F(PgmwqCommands, RealTimeIspBoxAndItsOptionToggleEachOtherOnce)
{
    QAction* option = m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_BACKGROUND_PROGRAMMING);
    QCheckBox* box = m_frame->get_isp_checkbox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Enable real-time ISP to allow background programming when available");
    EXPECT_FALSE(option->isChecked());
    int triggers = 0;
    QObject::connect(option, &QAction::triggered, [&triggers] { ++triggers; });
    add({file_element("ZT1A", "design.sof")});

    box->click();
    EXPECT_EQ(triggers, 1);
    EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(pgmwq_registry_flag(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, false));
    // The handler's reload pass gave the element the option.
    EXPECT_TRUE(m_model->get_device_chain()[0]->get_background_programming());

    // From the option's side the box follows without a second trigger.
    option->trigger();
    EXPECT_EQ(triggers, 2);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(option->isChecked());
    EXPECT_FALSE(pgmwq_registry_flag(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, true));
    EXPECT_FALSE(m_model->get_device_chain()[0]->get_background_programming());
}

TEST_F(PgmwqCommands, ReloadPassHandsTheOptionsToEveryElement)
{
    add({file_element("ZT1A", "a.sof"), file_element("ZN1F40", "b.sof"), element("ZT9B128")});
    CFGQ_REGISTRY_KEY registry;
    for (const char* name : k_registry_options)
        registry.set_value(name, QVariant(true));
    struct CASE
    {
        PGM_PROGRAMMING_MODE mode;
        bool compress;
    } cases[] = {{PGM_JTAG, false}, {PGM_PASSIVE_SERIAL, true}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        set_mode(c.mode);
        EXPECT_FALSE(m_tree->check_for_update());
        for (PGM_CHAIN_ELEMENT* e : m_model->get_device_chain())
        {
            EXPECT_TRUE(e->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION) << e->get_device()->get_name();
            EXPECT_TRUE(e->get_background_programming());
            EXPECT_TRUE(e->get_halt_flag());
            // Compression only for data, in Passive Serial.
            EXPECT_EQ(e->get_compress_bitstream(), c.compress && e->get_bitfield() != nullptr)
                << e->get_device()->get_name();
        }
    }
    registry.set_value(CFGQ_PGMWQ_INITIATE_CONFIGURATION_STR, QVariant(false));
    registry.set_value(CFGQ_PGMWQ_USE_BITSTREAM_COMPRESSION_STR, QVariant(false));
    m_tree->check_for_update();
    for (PGM_CHAIN_ELEMENT* e : m_model->get_device_chain())
    {
        EXPECT_FALSE(e->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION);
        EXPECT_FALSE(e->get_compress_bitstream());
    }
}

TEST_F(PgmwqCommands, PrDecompressionWritesTheBaseDesignsOptionInJtagMode)
{
    // A ZT1A design whose option bits hold the decompression option.
    const std::string sof = make_file("ZT1A", "base.sof", "--seed 4 --option-bits 256");
    ASSERT_TRUE(m_tree->add_item(QString::fromStdString(sof), 0, nullptr));
    PGM_CHAIN_ELEMENT* base = m_model->get_device_chain()[0];
    const PGM_BIT_ARRAY& options = base->get_bitfield()->get_option_bits();
    struct CASE
    {
        PGM_PROGRAMMING_MODE mode;
        bool setting;
        bool decompress;
        bool off_bit;
    } cases[] = {
        {PGM_JTAG, true, true, false},
        {PGM_JTAG, false, false, true},
        // Outside JTAG the element keeps what it had.
        {PGM_PASSIVE_SERIAL, true, false, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.mode)) + (c.setting ? " on" : " off"));
        set_mode(c.mode);
        c.setting ? cfg_set_user_ini_on(80) : cfg_set_user_ini_off(80);
        m_tree->check_for_update();
        EXPECT_EQ(base->decompress_pr_bitstream(), c.decompress);
        EXPECT_EQ(options[149], c.off_bit);
    }
}

TEST_F(PgmwqCommands, EnhancedLoaderOptionRemakesAJicRowFromItsFile)
{
    QAction* option = m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_ENHANCED_SFL);
    // No rows: the value is only remembered, so switching back runs nothing.
    option->trigger();
    EXPECT_TRUE(cfg_user_ini_is_on(79, false));
    const std::string jic = make_file("ZN1F40", "boot.jic", "--flash ZS16 --seed 7 --size 65536");
    ASSERT_TRUE(m_tree->add_item(QString::fromStdString(jic), 0, nullptr));
    ASSERT_EQ(m_model->rowCount(row(0)), 1);
    PGM_CHAIN_ELEMENT* before = m_model->get_device_chain()[0];
    before->set_operation_mask(PGM_OP_PROGRAM);

    option->trigger();
    EXPECT_FALSE(cfg_user_ini_is_on(79, true));
    PGM_CHAIN_ELEMENT* after = m_model->get_device_chain()[0];
    EXPECT_NE(after, before);
    EXPECT_EQ(after->get_filename(), jic);
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());
    // Made again from its file: the ticks are gone.
    EXPECT_EQ(after->get_operation_mask(), 0u);
    EXPECT_EQ(m_model->rowCount(row(0)), 1);
}

}  // namespace
