// The board-test catalog: every message with its id, kind and exact text,
// the registration tables and suppression.
#include "pgmd_common_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct ROW
{
    MSG_KIND kind;
    unsigned id;
    std::function<MSG_BASE*()> make;
    const char* text;
    const char* key;
};

using M = MSG_PGMD_COMMON;

const std::vector<ROW>& rows()
{
    static const std::vector<ROW> table = {
        {MSG_KIND_OUTPUT, 208000, [] { return M::O::PGMDQ_DUMMY_MSG(); }, "Don't remove me yet!", "OPGMD_COMMON_PGMDQ_DUMMY_MSG"},
        {MSG_KIND_ERROR, 208024, [] { return M::E::FILE_IO_ERROR("a.rbf"); }, "Can't save or open file a.rbf", "EPGMD_COMMON_FILE_IO_ERROR"},
        {MSG_KIND_ERROR, 208001, [] { return M::E::INVALID_VIRTUAL_IR_LENGTH(12, 11); }, "Expected virtual IR length of at least 12 bits for pellam device, but found virtual IR length of 11.", "EPGMD_COMMON_INVALID_VIRTUAL_IR_LENGTH"},
        {MSG_KIND_ERROR, 208002, [] { return M::E::IP_NOT_FOUND(); }, "Pellam Trelvin IP not loaded", "EPGMD_COMMON_IP_NOT_FOUND"},
        {MSG_KIND_ERROR, 208003, [] { return M::E::UNKNOWN_HARDWARE(); }, "Unknown hardware detected", "EPGMD_COMMON_UNKNOWN_HARDWARE"},
        {MSG_KIND_ERROR, 208004, [] { return M::E::CHAIN_IN_USE(); }, "Device chain in use", "EPGMD_COMMON_CHAIN_IN_USE"},
        {MSG_KIND_ERROR, 208005, [] { return M::E::DEVICE_IN_USE("tova2"); }, "Application tova2 is using the target device", "EPGMD_COMMON_DEVICE_IN_USE"},
        {MSG_KIND_ERROR, 208006, [] { return M::E::NET_DOWN(); }, "Can't find JTAG Server", "EPGMD_COMMON_NET_DOWN"},
        {MSG_KIND_ERROR, 208007, [] { return M::E::NOT_RESPONDING(); }, "Device not responding", "EPGMD_COMMON_NOT_RESPONDING"},
        {MSG_KIND_INFO, 208008, [] { return M::I::SERVER_ERROR(); }, "JTAG Server not running", "IPGMD_COMMON_SERVER_ERROR"},
        {MSG_KIND_ERROR, 208009, [] { return M::E::OUT_OF_MEMORY(); }, "JTAG Server out of memory", "EPGMD_COMMON_OUT_OF_MEMORY"},
        {MSG_KIND_ERROR, 208010, [] { return M::E::PORT_IN_USE(); }, "Selected port is busy", "EPGMD_COMMON_PORT_IN_USE"},
        {MSG_KIND_ERROR, 208011, [] { return M::E::SERVER_HARDWARE_UNAVAILABLE(); }, "JTAG Server can't access selected programming hardware", "EPGMD_COMMON_SERVER_HARDWARE_UNAVAILABLE"},
        {MSG_KIND_ERROR, 208012, [] { return M::E::BAD_JTAG_CHAIN(); }, "Can't access JTAG chain", "EPGMD_COMMON_BAD_JTAG_CHAIN"},
        {MSG_KIND_ERROR, 208013, [] { return M::E::UNEXPECTED_ERROR(89); }, "Unexpected error in JTAG server -- error code 89", "EPGMD_COMMON_UNEXPECTED_ERROR"},
        {MSG_KIND_ERROR, 208014, [] { return M::E::HARDWARE_STARTUP_ERROR("lock", "DUT", "ByteLancer II [USB-1]"); }, "Fail to lock DUT vji hardware on ByteLancer II [USB-1] ", "EPGMD_COMMON_HARDWARE_STARTUP_ERROR"},
        {MSG_KIND_ERROR, 208015, [] { return M::E::MULTIPLE_HARDWARE("TRELVIN"); }, "More than one TRELVIN programming cable found in available hardware list", "EPGMD_COMMON_MULTIPLE_HARDWARE"},
        {MSG_KIND_ERROR, 208016, [] { return M::E::CONFIGURATION_NOT_STARTED("no file"); }, "Configuration not started - no file", "EPGMD_COMMON_CONFIGURATION_NOT_STARTED"},
        {MSG_KIND_INFO, 208017, [] { return M::I::DETECT_USERMODE_STRING_ID("OSC"); }, "Successfully detect usermode string or JTAG ID - OSC", "IPGMD_COMMON_DETECT_USERMODE_STRING_ID"},
        {MSG_KIND_ERROR, 208018, [] { return M::E::FAIL_CONFIGURE_CHECKOUT("OSC"); }, "Configuration checkout fail - OSC", "EPGMD_COMMON_FAIL_CONFIGURE_CHECKOUT"},
        {MSG_KIND_INFO, 208019, [] { return M::I::SUCCESS_RECONFIGURE_DUT(); }, "Successfully reconfigure DUT -- detected NSTATUS as low after NCONFIG goes low", "IPGMD_COMMON_SUCCESS_RECONFIGURE_DUT"},
        {MSG_KIND_WARNING, 208020, [] { return M::W::RECONFIGURE_DUT_WARNING(); }, "Suspicious DUT reconfiguration -- detected NSTATUS as high even NCONFIG is low", "WPGMD_COMMON_RECONFIGURE_DUT_WARNING"},
        {MSG_KIND_ERROR, 208021, [] { return M::E::CONFIGURATION_CONDONE_FAIL("Passive"); }, "Passive configuration failed -- CONDONE failed to go high", "EPGMD_COMMON_CONFIGURATION_CONDONE_FAIL"},
        {MSG_KIND_ERROR, 208022, [] { return M::E::PASSIVE_CONFIGURATION_FAIL(4096); }, "Passive configuration failed -- NSTATUS goes low at 4096 clock cycles", "EPGMD_COMMON_PASSIVE_CONFIGURATION_FAIL"},
        {MSG_KIND_INFO, 208023, [] { return M::I::PASSIVE_CONFIGURATION_INFO("Halcor V", 2, 16, 4, 10, "0xFFFF0000"); }, "Passive configuration of Halcor V info: slot 2, width 16, ratio 4, msel 10, preload 0xFFFF0000", "IPGMD_COMMON_PASSIVE_CONFIGURATION_INFO"},
        {MSG_KIND_INFO, 208025, [] { return M::I::RAW_FILE_GEN_PASS(3, "t.rbf"); }, "Process 3 : Succesful to generate file - t.rbf", "IPGMD_COMMON_RAW_FILE_GEN_PASS"},
        {MSG_KIND_ERROR, 208026, [] { return M::E::RAW_FILE_GEN_FAIL(3, "t.rbf"); }, "Process 3 : Fail to geenerate file - t.rbf", "EPGMD_COMMON_RAW_FILE_GEN_FAIL"},
        {MSG_KIND_INFO, 208027, [] { return M::I::AS_SETUP_INFO("Dravel V", 1, 18, "0x00000000"); }, "Setup AS mode of Dravel V info: slot 1, msel 18, preload 0x00000000", "IPGMD_COMMON_AS_SETUP_INFO"},
        {MSG_KIND_INFO, 208028, [] { return M::I::AS_WAIT_TIME(30); }, "Waiting AS configuration for 30 seconds", "IPGMD_COMMON_AS_WAIT_TIME"},
        {MSG_KIND_INFO, 10105, [] { return M::I::REMOTE_UPDATE_START("page 1"); }, "Remote Update Started -- page 1", "IPGMD_COMMON_REMOTE_UPDATE_START"},
        {MSG_KIND_ERROR, 10145, [] { return M::E::REMOTE_UPDATE_FAIL("page 1"); }, "Remote Update failed -- page 1", "EPGMD_COMMON_REMOTE_UPDATE_FAIL"},
        {MSG_KIND_WARNING, 10146, [] { return M::W::REMOTE_UPDATE_WARN("power"); }, "Remote Update warning -- power", "WPGMD_COMMON_REMOTE_UPDATE_WARN"},
        {MSG_KIND_INFO, 10915, [] { return M::I::SUCCESS_PROGAM_FLASH("card"); }, "Succefullly program flash memory -- card", "IPGMD_COMMON_SUCCESS_PROGAM_FLASH"},
        {MSG_KIND_ERROR, 10916, [] { return M::E::FAIL_PROGAM_FLASH("card"); }, "Fail to program flash memory -- card", "EPGMD_COMMON_FAIL_PROGAM_FLASH"},
        {MSG_KIND_INFO, 10921, [] { return M::I::TEST_SUMMARY("3 of 3"); }, "Pellam Trelvin Test -- 3 of 3", "IPGMD_COMMON_TEST_SUMMARY"},
        {MSG_KIND_ERROR, 10923, [] { return M::E::FAILED_TEST_SUMMARY("1 of 3"); }, "Pellam Trelvin Test -- 1 of 3", "EPGMD_COMMON_FAILED_TEST_SUMMARY"},
        {MSG_KIND_INFO, 11096, [] { return M::I::JTAG_CHIAN_SETUP(1, "Ombrel V", 2); }, "Pellam Trelvin JTAG Chain Setup -- Device 1 is Ombrel V at slot 2", "IPGMD_COMMON_JTAG_CHIAN_SETUP"},
        {MSG_KIND_ERROR, 11097, [] { return M::E::FAIL_JTAG_CHIAN_SETUP("slot 3"); }, "Pellam Trelvin failed JTAG Chain Setup -- slot 3", "EPGMD_COMMON_FAIL_JTAG_CHIAN_SETUP"},
        {MSG_KIND_INFO, 11102, [] { return M::I::SUCCESS_STRING("CONST-0"); }, "CONST-0", "IPGMD_COMMON_SUCCESS_STRING"},
        {MSG_KIND_ERROR, 11103, [] { return M::E::FAIL_STRING("CONST-1"); }, "CONST-1", "EPGMD_COMMON_FAIL_STRING"},
        {MSG_KIND_ERROR, 11232, [] { return M::E::CONFIG_VJI_ERROR(); }, "Configuration failed because of VJI error", "EPGMD_COMMON_CONFIG_VJI_ERROR"},
    };
    return table;
}

// Posts (or shows) the message as a caller does and deletes it.
void deliver(MSG_BASE* message)
{
    std::unique_ptr<MSG_BASE> owned(message);
    if (MSG_O* shown = dynamic_cast<MSG_O*>(message))
        shown->show();
    else
        dynamic_cast<MSG_POST&>(*message).post();
}

}  // namespace

TEST(PgmdCommonMsgs, EveryMessageCarriesItsIdKindAndExactText)
{
    ASSERT_EQ(rows().size(), 41u);
    ASSERT_EQ(pgmd_common_msg_catalog_count, 41u);
    for (const ROW& row : rows())
    {
        SCOPED_TRACE(row.key);
        MSG_CAPTURE capture;
        deliver(row.make());
        const std::vector<MSG_CAPTURED> posted = capture.messages();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].kind, row.kind);
        EXPECT_EQ(posted[0].id, row.id);
        EXPECT_EQ(posted[0].text, row.text);
        EXPECT_EQ(posted[0].key, row.key);
    }
}

TEST(PgmdCommonMsgs, FortyIdsAreRegisteredInOrderWithTheirPostTypes)
{
    ASSERT_EQ(pgmd_common_msg_id_count, 40u);
    unsigned place = 0;
    for (const ROW& row : rows())
    {
        if (row.id == 208000)
        {
            EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(208000));
            continue;
        }
        SCOPED_TRACE(row.key);
        ASSERT_LT(place, 40u);
        EXPECT_EQ(pgmd_common_msg_ids[place], row.id);
        const MSG_POST_TYPE expected = row.kind == MSG_KIND_ERROR  ? MSG_POST_TYPE_ERROR
                                       : row.kind == MSG_KIND_INFO ? MSG_POST_TYPE_INFO
                                                                   : MSG_POST_TYPE_WARNING;
        EXPECT_EQ(pgmd_common_msg_id_types[place], expected);
        MSG_POST_TYPE registered{};
        ASSERT_TRUE(MSG_INDEX::get_default_index().get_post_type(row.id, registered));
        EXPECT_EQ(registered, expected);
        ++place;
    }
    EXPECT_EQ(place, 40u);
    EXPECT_EQ(pgmd_common_msg_ids[0], 208024u);
}

TEST(PgmdCommonMsgs, SuppressedInformationAndWarningsPostNothingButErrorsStillDo)
{
    MSG_TEST_SUPPRESS suppress({208008, 10146, 208007});
    MSG_CAPTURE capture;
    deliver(MSG_PGMD_COMMON::I::SERVER_ERROR());
    deliver(MSG_PGMD_COMMON::W::REMOTE_UPDATE_WARN("power"));
    deliver(MSG_PGMD_COMMON::E::NOT_RESPONDING());
    const std::vector<MSG_CAPTURED> posted = capture.messages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 208007u);
    EXPECT_EQ(posted[0].text, "Device not responding");

    std::unique_ptr<MSG_I> null_info(MSG_PGMD_COMMON::I::SERVER_ERROR());
    EXPECT_NE(dynamic_cast<MSG_I_NULL*>(null_info.get()), nullptr);
    EXPECT_EQ(null_info->get_id(), 0u);
    EXPECT_EQ(null_info->get_text(), "");
}

TEST(PgmdCommonMsgs, DebugMessagesCarryTheModuleTagAndLevel)
{
    std::unique_ptr<MSG_D> plain(MSG_PGMD_COMMON::DEBUG_MSG("slot %d of %s", 2, "rig"));
    EXPECT_EQ(plain->get_module(), "PGMD_COMMON");
    EXPECT_EQ(plain->get_level(), 2);
    EXPECT_EQ(plain->get_text(), "slot 2 of rig");
    std::unique_ptr<MSG_D> levelled(MSG_PGMD_COMMON::DEBUG_MSG(5, "x=%x", 255));
    EXPECT_EQ(levelled->get_level(), 5);
    EXPECT_EQ(levelled->get_text(), "x=ff");
}
