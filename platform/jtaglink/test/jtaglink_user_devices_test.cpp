// User-defined devices of the client: a scan of any cable names a device of
// a matching IDCODE after them, the user's store keeps them for the next
// process, and the fault switch refuses a chosen call.
#include "jtaglink_fixture.h"
#include "jtaglink_user_store.h"

#include <cstdlib>
#include <string>

namespace {

// The bridge of the hps_fuse board, which the server does not know.
constexpr unsigned bridge_id = 0x10123EFD;

VJI_DEVICE user_device(const char* name, unsigned id, unsigned ignored_bits, unsigned char ir_length)
{
    VJI_DEVICE device{};
    device.device_id = id;
    device.mask = ignored_bits;
    device.instruction_length = ir_length;
    device.device_name = name;
    return device;
}

class JtaglinkUserDevices : public JTAGLINK_FIXTURE
{
protected:
    void SetUp() override
    {
        JTAGLINK_FIXTURE::SetUp();
        // A store of the test's own: tests may run side by side.
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            m_old_config = config;
        setenv("XDG_CONFIG_HOME", (state_root() + "/config").c_str(), 1);
        use_boards("hps_fuse");
    }
    void TearDown() override
    {
        vji_test_refuse_device_definition(0, VJI_NO_ERROR);
        setenv("XDG_CONFIG_HOME", m_old_config.c_str(), 1);
        JTAGLINK_FIXTURE::TearDown();
    }
    // The bridge's record after a fresh scan.
    VJI_DEVICE scanned_bridge()
    {
        use_boards("hps_fuse");
        VJI_CHAIN* chain = find();
        scan(chain);
        VJI_DEVICE devices[4]{};
        unsigned count = 4;
        EXPECT_EQ(vji_read_device_chain(chain, &count, devices, false), VJI_NO_ERROR);
        for (unsigned i = 0; i < count; ++i)
            if (devices[i].device_id == bridge_id)
            {
                m_name = devices[i].device_name ? devices[i].device_name : "";
                devices[i].device_name = m_name.c_str();
                return devices[i];
            }
        ADD_FAILURE() << "no bridge in the chain";
        return VJI_DEVICE{};
    }
    std::string m_name;
    std::string m_old_config;
};

}  // namespace

TEST_F(JtaglinkUserDevices, AScanNamesADeviceOfAMatchingIdcodeUntilItIsUndefined)
{
    EXPECT_STREQ(scanned_bridge().device_name, "");
    // The low id bits do not count for this one.
    const VJI_DEVICE bridge = user_device("MYBRIDGE", bridge_id & ~0xFu, 0xF, 8);
    ASSERT_EQ(vji_define_device(&bridge), VJI_NO_ERROR);
    EXPECT_EQ(vji_define_device(&bridge), VJI_ALREADY_DEFINED);
    const VJI_DEVICE found = scanned_bridge();
    EXPECT_STREQ(found.device_name, "MYBRIDGE");
    EXPECT_EQ(found.instruction_length, 8u);
    EXPECT_EQ(found.mask, 0xFFFFFFF0u);
    // What the next process reads.
    ASSERT_EQ(JTAGLINK_USER_STORE::load().user_devices.size(), 1u);
    EXPECT_EQ(JTAGLINK_USER_STORE::load().user_devices.front().name, "MYBRIDGE");

    // Another id does not match; undefining forgets the device.
    const VJI_DEVICE other = user_device("OTHER", bridge_id + 0x100, 0, 8);
    ASSERT_EQ(vji_define_device(&other), VJI_NO_ERROR);
    ASSERT_EQ(vji_undefine_device(&bridge), VJI_NO_ERROR);
    EXPECT_EQ(vji_undefine_device(&bridge), VJI_NO_ERROR);  // forgotten already
    EXPECT_STREQ(scanned_bridge().device_name, "");
}

TEST_F(JtaglinkUserDevices, BadRecordsAndTheFaultSwitchAreRefusedAndChangeNothing)
{
    const VJI_DEVICE no_name = user_device("", bridge_id, 0, 8);
    const VJI_DEVICE short_ir = user_device("SHORT", bridge_id, 0, 1);
    for (const VJI_DEVICE* bad : {&no_name, &short_ir, static_cast<const VJI_DEVICE*>(nullptr)})
    {
        EXPECT_EQ(vji_define_device(bad), VJI_INVALID_ARGUMENT);
    }
    const VJI_DEVICE first = user_device("FIRST", 0x11111111, 0, 8);
    const VJI_DEVICE second = user_device("SECOND", bridge_id, 0, 8);
    vji_test_refuse_device_definition(2, VJI_SERVER_ERROR);
    EXPECT_EQ(vji_define_device(&first), VJI_NO_ERROR);
    EXPECT_EQ(vji_define_device(&second), VJI_SERVER_ERROR);
    EXPECT_EQ(vji_define_device(&second), VJI_NO_ERROR);  // the switch refuses one call
    ASSERT_EQ(JTAGLINK_USER_STORE::load().user_devices.size(), 2u);
    EXPECT_STREQ(scanned_bridge().device_name, "SECOND");
}
