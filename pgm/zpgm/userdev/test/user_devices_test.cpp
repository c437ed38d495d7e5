// BSDL import and user-defined device files, and the device a BSDL file
// defines in the chain of the simulated hps_fuse board.
#include "zpgm_user_devices.h"

#include "filepaths.h"
#include "genutil.h"
#include "jtagengine.h"
#include "messaging.h"
#include "progdata.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string zb8x = std::string(ZENTREL_SOURCE_DIR) + "/platform/progdata/test/data/zb8x.bsd";
// The code that the BSDL file gives ZB8X, used to find the device by number instead of by name.
constexpr uint32_t ZB8X_IDCODE = 0x10123EFD;

// User devices live in two places: the device index in memory, shared by the whole process, and
// the store's file on disk. The tests change one without the other to show which of them an answer
// came from.
class UserDevices : public ZENTREL_SIM_TEST
{
protected:
    UserDevices() : ZENTREL_SIM_TEST("user_devices_", "hps_fuse") {}
    void SetUp() override
    {
        // The base class goes first, since the folder below is built on its m_dir.
        ZENTREL_SIM_TEST::SetUp();
        // The store lives in the user's configuration folder: one of the test's own.
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    }
    void TearDown() override
    {
        // The index outlives the fixture, so devices left in it would show up in the next test of
        // this process.
        PGM_DEVICE_INDEX::clear_user_devices();
        ZENTREL_SIM_TEST::TearDown();
    }

    // A new program run: only what the store keeps is known.
    static void next_run()
    {
        // Emptied before the load, so a user device found afterwards can only have come from the
        // store's file. The load must also succeed when there is no file yet, as at the start of
        // the first test. A failed ASSERT here leaves only this function, not the test that called
        // it.
        PGM_DEVICE_INDEX::clear_user_devices();
        vji_test_reset();
        ASSERT_TRUE(PGM_USER_DEVICE_STORE::load());
    }

    // The chain of the board as the command line's scan names it: the JTAG
    // server's name, else the device index's record for the IDCODE.
    static std::vector<std::string> scanned_chain()
    {
        VJI_HARDWARE hardware{};
        EXPECT_EQ(vji_find_hardware("ByteLancer II [USB-4]", &hardware, 0), VJI_NO_ERROR);
        std::vector<VJI_DEVICE> devices;
        EXPECT_EQ(JAPI::read_chain(hardware.chain_id, devices), VJI_NO_ERROR);
        std::vector<std::string> names;
        for (const VJI_DEVICE& record : devices)
        {
            const PGM_DEVICE* device = nullptr;
            // An empty name is not looked up. A name the index doesn't know leaves device null, so
            // the IDCODE is tried next, and "?" keeps the place of a device that neither finds.
            if (record.device_name[0])
                device = PGM_DEVICE_INDEX::lookup_device(std::string(record.device_name));
            if (device == nullptr)
                device = PGM_DEVICE_INDEX::lookup_device(record.device_id);
            names.push_back(device ? device->get_name() : "?");
        }
        return names;
    }

    std::string write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(m_dir / name) << text;
        return (m_dir / name).string();
    }
};

TEST_F(UserDevices, ABsdlFileDefinesADeviceThatTheNextRunFindsInTheChain)
{
    next_run();
    // The second device is in the chain but has no record yet; the same scan names it ZB8X after
    // the import.
    EXPECT_EQ(scanned_chain(), (std::vector<std::string>{"ZR5SX", "?"}));

    MSG_CAPTURE capture;
    ASSERT_TRUE(ZPGM_USER_DEVICES::import_bsdl(zb8x));
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    EXPECT_TRUE(fs::exists(PGM_USER_DEVICE_STORE::path()));

    // Drops what the import left in memory, so the checks below prove that it reached the store.
    next_run();
    EXPECT_EQ(scanned_chain(), (std::vector<std::string>{"ZR5SX", "ZB8X"}));
    const PGM_DEVICE* bridge = PGM_DEVICE_INDEX::lookup_device(ZB8X_IDCODE);
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(bridge->get_boundary_scan_info(), nullptr);
    EXPECT_EQ(bridge->get_boundary_scan_info()->boundary_length, 10u);
    EXPECT_EQ(bridge->get_instruction_code(PGM_INSTR_IDCODE), 0x06u);
}

// Two runs at once: the one that saves last keeps what the other saved.
TEST_F(UserDevices, AnImportKeepsTheDevicesAnotherRunSavedMeanwhile)
{
    next_run();
    fs::create_directories(fs::path(PGM_USER_DEVICE_STORE::path()).parent_path());
    // Written behind the index's back, after next_run() loaded the store, so this process doesn't
    // know LAB_BRIDGE. An import that saved only its own devices would lose it.
    std::ofstream(PGM_USER_DEVICE_STORE::path())
        << "UserDeviceFile 1;\nUserDevice \"LAB_BRIDGE\" IR 6 ID 0x00C0FFEF/0x0FFFFFFF;\n";
    ASSERT_TRUE(ZPGM_USER_DEVICES::import_bsdl(zb8x));

    next_run();
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("LAB_BRIDGE"), nullptr);
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("ZB8X"), nullptr);
}

// A failed call must leave no trace: neither a device in the index nor a store file.
TEST_F(UserDevices, FailedImportsFailWithAMessage)
{
    const std::string missing = (m_dir / "missing.bsd").string();
    const std::string broken = write("broken.bsd", "entity ZB9 is\nend ZB9;\n");
    const std::string broken_zud = write("broken.zud", "UserDeviceFile 1;\nUserDevice \"X\" IR 0;\n");
    const struct
    {
        const char* what;
        std::function<bool()> run;
        // The expected error numbers in the order posted. The refused and the unwritable ZUD files
        // post two, the detailed error and then 213054; the other cases post one.
        std::vector<unsigned> ids;
    } cases[] = {
        {"missing BSDL file", [&] { return ZPGM_USER_DEVICES::import_bsdl(missing); }, {213055}},
        {"BSDL file the library refuses", [&] { return ZPGM_USER_DEVICES::import_bsdl(broken); }, {210015}},
        {"missing ZUD file", [&] { return ZPGM_USER_DEVICES::import_export_zud(missing, true); }, {213055}},
        {"ZUD file the library refuses", [&] { return ZPGM_USER_DEVICES::import_export_zud(broken_zud, true); },
         {210013, 213054}},
        {"ZUD file that cannot be written",
         [&] { return ZPGM_USER_DEVICES::import_export_zud((m_dir / "no" / "folder.zud").string(), false); },
         {210012, 213054}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MSG_CAPTURE capture;
        EXPECT_FALSE(c.run());
        std::vector<unsigned> ids;
        for (const MSG_CAPTURED& message : capture.of_kind(MSG_KIND_ERROR))
            ids.push_back(message.id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_TRUE(PGM_DEVICE_INDEX::get_user_device_list().empty());
        EXPECT_FALSE(fs::exists(PGM_USER_DEVICE_STORE::path()));
    }
    // The table checks only numbers. This checks the text, where a relative name must appear as
    // its full path.
    MSG_CAPTURE capture;
    ZPGM_USER_DEVICES::import_bsdl("missing.bsd");
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Cannot find Zentrel User-Defined Device or BSDL File " +
                                       FIO_PATH("missing.bsd").fullpath()});
}

TEST_F(UserDevices, ExportAndImportRoundTripTheUserDevices)
{
    ASSERT_TRUE(ZPGM_USER_DEVICES::import_bsdl(zb8x));
    PGM_JTAG_INFO plain(6, 0x00C0FFEE, 0x0FFFFFFF, 0, 0, 0);
    // A second code and mask for the same device, which the lookup after the import relies on.
    plain.add_idcode(0x00BEEF01, 0x00FFFF01);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("LAB_BRIDGE", plain));

    // The extension becomes .zud whatever the user wrote.
    ASSERT_TRUE(ZPGM_USER_DEVICES::import_export_zud((m_dir / "devices.txt").string(), false));
    EXPECT_FALSE(fs::exists(m_dir / "devices.txt"));
    ASSERT_TRUE(fs::exists(m_dir / "devices.zud"));

    // With the index emptied and the store's file removed, the exported file is the only source
    // left for the two devices.
    PGM_DEVICE_INDEX::clear_user_devices();
    fs::remove(PGM_USER_DEVICE_STORE::path());
    ASSERT_TRUE(ZPGM_USER_DEVICES::import_export_zud((m_dir / "devices.zud").string(), true));
    // Matches through the second code: 0x12BEEF35 under the mask 0x00FFFF01 is 0x00BEEF01. Under
    // the first mask, 0x0FFFFFFF, it is 0x02BEEF35, not 0x00C0FFEE, so a file that dropped the
    // added code would fail here.
    const PGM_DEVICE* lab = PGM_DEVICE_INDEX::lookup_device(0x12BEEF35u);
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->get_name(), "LAB_BRIDGE");
    EXPECT_EQ(lab->get_jtag_info()->get_ir_length(), 6u);
    const PGM_DEVICE* bridge = PGM_DEVICE_INDEX::lookup_device("ZB8X");
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(bridge->get_boundary_scan_info(), nullptr);
    // The cells themselves must survive the export, not just the boundary length.
    EXPECT_EQ(bridge->get_boundary_scan_info()->cells.size(), 10u);

    // The import is kept for later runs, and a second export writes the same file.
    next_run();
    EXPECT_EQ(PGM_DEVICE_INDEX::get_user_device_list().size(), 2u);
    ASSERT_TRUE(ZPGM_USER_DEVICES::import_export_zud((m_dir / "again.zud").string(), false));
    std::ifstream first(m_dir / "devices.zud"), second(m_dir / "again.zud");
    // Equal text shows that the trip through export, import and store lost or reordered nothing
    // that the file records.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}),
              std::string(std::istreambuf_iterator<char>(second), {}));
}

}  // namespace
