// The programmer options after the framework's preferences-updated
// notification: the actions follow the stored values, what a value changes
// reaches the tree, and a change (only a change) reads the changed files
// again; the engine's block-CRC setting is written in every case.
#include "pgmwq_device_tree_fixture.h"

#include "guisettings.h"
#include "settings.h"

#include <QAction>
#include <QCheckBox>

#include <chrono>
#include <filesystem>

namespace {

using namespace pgmwq_tree_test;

class PgmwqOptions : public PgmwqDeviceTree
{
protected:
    // The file written again, dated later than the element read it.
    void change_on_disk(const std::string& name)
    {
        const std::string path = make_file("ZT1A", name, "--seed 4");
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    }
    void TearDown() override
    {
        CFGQ_REGISTRY_KEY key(CFGQ_REGISTRY_KEY::SUB_KEY);
        key.set_value(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, QVariant(false));
        key.set_value(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, QVariant(false));
        cfg_set_user_ini_off(79);
        cfg_write_user_ini_file();
        PgmwqDeviceTree::TearDown();
    }
};

TEST_F(PgmwqOptions, APreferencesUpdateFollowsTheStoreAndReloadsOnlyOnAChange)
{
    using OPTION = PGMWQ_FRAME_WND::OPTION;
    const struct
    {
        const char* what;
        std::function<void()> store;
        OPTION option;  // the action that follows; OPTION_COUNT: none
        bool reloads;
    } cases[] = {
        {"nothing changed", [] {}, PGMWQ_FRAME_WND::OPTION_COUNT, false},
        {"checksum without usercode",
         [] {
             CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY)
                 .set_value(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, QVariant(true));
         },
         PGMWQ_FRAME_WND::OPTION_CHECKSUM_WITHOUT_USERCODE, true},
        {"real-time ISP",
         [] {
             CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY)
                 .set_value(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, QVariant(true));
         },
         PGMWQ_FRAME_WND::OPTION_BACKGROUND_PROGRAMMING, true},
        {"the enhanced loader setting",
         [] {
             cfg_set_user_ini_on(79);
             cfg_write_user_ini_file();
         },
         PGMWQ_FRAME_WND::OPTION_ENHANCED_SFL, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        clear_chain();
        add({file_element("ZT1A", "design.sof")});
        const uint32_t before = m_model->get_element(row(0))->get_checksum(true);
        // The file changes on disk; only a reload pass reads it again.
        change_on_disk("design.sof");
        cfg_set_user_ini_off(81);
        c.store();
        EXPECT_TRUE(m_frame->ntfq_msg_prdq_updated(0, false));
        EXPECT_TRUE(cfg_user_ini_is_on(81, false));  // the engine's copy, always
        if (c.option != PGMWQ_FRAME_WND::OPTION_COUNT)
        {
            EXPECT_TRUE(m_frame->get_option_action(c.option)->isChecked());
        }
        EXPECT_EQ(m_model->get_element(row(0))->get_checksum(true) != before, c.reloads);
    }
    // What the values changed reached the tree and the box.
    EXPECT_FALSE(m_tree->show_usercode());
    EXPECT_TRUE(m_frame->get_isp_checkbox()->isChecked());
}

// During a run the update reloads nothing until the run has ended.
TEST_F(PgmwqOptions, APreferencesUpdateDuringARunWaitsForItsEnd)
{
    add({file_element("ZT1A", "design.sof")});
    const uint32_t before = m_model->get_element(row(0))->get_checksum(true);
    change_on_disk("design.sof");
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR, QVariant(true));
    m_frame->set_programming(true);
    m_frame->ntfq_msg_prdq_updated(0, false);
    EXPECT_EQ(m_model->get_element(row(0))->get_checksum(true), before);
    m_frame->set_programming(false);
}

}  // namespace
