// The manager's files on the fiip board: a programming file with its
// reader, the sensitivity map of that design or another, the file removed
// again, devices without fault-injection data, and the stand-alone reader.
#include "fidq_sim_fixture.h"

#include "jtaglink_peer.h"
#include "threads.h"

namespace {

class FidqManagerSmh : public FidqManagerFiip
{
protected:
    std::string make_map(const std::string& sof, const std::string& name, unsigned seed = 3) const
    {
        const std::string file = m_root + "/" + name;
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --kind smh --sof " + sof +
                                    " --seed " + std::to_string(seed) + " -o " + file + " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file;
    }
    std::vector<uint8_t> bytes_of(const std::string& file) const
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(FIDQ_FILES::read_bytes(file, bytes)) << file;
        return bytes;
    }
};

TEST_F(FidqManagerSmh, ADesignTakesItsOwnMapAndRefusesAnotherDesignsMap)
{
    const std::string design = make_file("ZT1A", "design.sof");
    const std::string other = make_file("ZT1A", "other.sof", "--seed 8");
    const std::string own_map = make_map(design, "design.smh");
    const std::string other_map = make_map(other, "other.smh");
    m_manager.m_device_chain[0]->set_operation_mask(PGM_OP_PROGRAM);
    ASSERT_TRUE(m_manager.set_programming_file(0, FIO_PATH(design)));
    EXPECT_EQ(m_manager.m_device_chain[0]->get_filename(), design);
    EXPECT_EQ(m_manager.get_device_fid_algo(0), 1);
    EXPECT_EQ(m_manager.get_fid(0)->type1->edcrc_frame_size, 1024u);

    MSG_CAPTURE capture;
    EXPECT_EQ(m_manager.set_smh(0, other_map), FIDQ_SMH_CRC_MISMATCH);
    ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].id, 12981u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].text, "SMH and SOF file CRC of device 1 mismatch.");
    EXPECT_EQ(m_manager.get_smh_file(0), "");
    EXPECT_EQ(m_manager.set_smh(0, own_map), FIDQ_SMH_OK);
    EXPECT_EQ(m_manager.get_smh_file(0), own_map);
    EXPECT_EQ(m_manager.set_smh(0, m_root + "/missing.smh"), FIDQ_SMH_CANT_OPEN);
    EXPECT_EQ(m_manager.get_smh_file(0), own_map) << "a failed load keeps the map";
    ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 2u) << "a map that cannot be read is named";
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[1].text, "Sensitivity map of device 1 is unreadable: can't read " +
                                                           m_root + "/missing.smh: No such file or directory");
    // Nor is a folder, a device or a map cut short read as one; each is
    // named with its cause.
    const std::vector<uint8_t> whole = bytes_of(own_map);
    std::ofstream(m_root + "/cut.smh", std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 40);
    using ROW = std::pair<std::string, std::string>;
    for (const auto& [unreadable, cause] : {ROW{m_root, ": it is a folder, not a regular file"},
                                            ROW{"/dev/zero", ": it is a device, not a regular file"},
                                            ROW{m_root + "/cut.smh", ""}})
    {
        SCOPED_TRACE(unreadable);
        MSG_CAPTURE refused;
        EXPECT_NE(m_manager.set_smh(0, unreadable), FIDQ_SMH_OK);
        ASSERT_EQ(refused.texts(MSG_KIND_ERROR).size(), 1u);
        const std::string text = refused.texts(MSG_KIND_ERROR)[0];
        EXPECT_EQ(text.rfind("Sensitivity map of device 1 is unreadable: ", 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - cause.size()), cause) << text;
    }

    // Removing the file leaves the device unmarked, without reader or map.
    ASSERT_TRUE(m_manager.delete_programming_file(0));
    EXPECT_EQ(m_manager.m_device_chain[0]->get_operation_mask(), 0u);
    EXPECT_EQ(m_manager.m_assistant_list[0], nullptr);
    EXPECT_EQ(m_manager.get_smh_file(0), "");
    EXPECT_EQ(m_manager.m_device_chain[0]->get_device_name(), "ZT1A");
}

// The map's check value is a CRC-32 nobody here wrote the code of agrees
// with: polynomial 0x13291B547, reflected, start 0, no final XOR.
TEST_F(FidqManagerSmh, CheckValueAgreesWithCrcmod)
{
    const std::string design = make_file("ZT1A", "design.sof");
    PGMIO_BITFIELD data;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(design, data));
    const std::string image = m_root + "/image.bin";
    std::ofstream(image, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.get_cff_base_address()), std::streamsize(data.get_cff_bit_count() / 8));
    const std::string script = "import crcmod,sys\n"
                               "f = crcmod.mkCrcFun(0x13291B547, rev=True, initCrc=0, xorOut=0)\n"
                               "print('%08X %08X' % (f(b'123456789'), f(open(sys.argv[1], 'rb').read())))\n";
    const THR_PROCESS_RESULT result = fidq_run_python(script, {image});
    ASSERT_EQ(result.status, 0) << result.error_output;
    FIDQ_SMH map;
    std::string error;
    const std::vector<uint8_t> bytes = bytes_of(make_map(design, "design.smh"));
    ASSERT_TRUE(FIDQ_FILES::parse_smh(bytes.data(), bytes.size(), map, error)) << error;
    char expected[32];
    std::snprintf(expected, sizeof(expected), "87963991 %08X\n", map.check_value);
    EXPECT_EQ(result.output, expected);
    ASSERT_TRUE(m_manager.set_programming_file(0, FIO_PATH(design)));
    EXPECT_EQ(m_manager.set_smh(0, make_map(design, "design.smh")), FIDQ_SMH_OK);
}

TEST_F(FidqManagerSmh, DevicesWithoutDataKeepTheNewElementWithoutAReader)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_manager.set_programming_file(0, FIO_PATH(m_root + "/missing.sof")));
    EXPECT_TRUE(m_manager.m_device_chain[0]->get_filename().empty()) << "a missing file changes nothing";
    EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());

    const std::string cpld = make_file("ZM2P32", "cpld.pof");
    EXPECT_FALSE(m_manager.set_programming_file(1, FIO_PATH(cpld)));
    EXPECT_EQ(m_manager.m_device_chain[1]->get_filename(), cpld);
    EXPECT_EQ(m_manager.m_assistant_list[1], nullptr);

    // An FPGA that supports fault injection, on a database without its data.
    const std::string design = make_file("ZT1A", "design.sof");
    std::filesystem::create_directories(m_root + "/emptydb");
    setenv("ZENTREL_DEVICE_DB", (m_root + "/emptydb").c_str(), 1);
    EXPECT_FALSE(m_manager.set_programming_file(0, FIO_PATH(design)));
    unsetenv("ZENTREL_DEVICE_DB");
    EXPECT_EQ(m_manager.m_device_chain[0]->get_filename(), design);
    EXPECT_EQ(m_manager.m_assistant_list[0], nullptr);
    EXPECT_FALSE(msg_run_guarded([this] { m_manager.get_device_fid_algo(0); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).back().text, "assistant != NULL");
    EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
}

// A key-programming file holds a key, no configuration image: the window
// and the command line alike are refused it, naming the file and its
// device, and the device keeps what it had (it was taken, and left the
// device without a reader and without a word).
TEST_F(FidqManagerSmh, AKeyProgrammingFileIsRefusedNamingItsDevice)
{
    for (const auto& [active, device] : {std::pair<int, std::string>{0, "ZT1A"}, {2, "ZD10SX"}})
    {
        SCOPED_TRACE(device);
        const std::string key = make_file(device, device + ".ekp");
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_manager.set_programming_file(active, FIO_PATH(key)));
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
                  std::vector<std::string>{"Cannot add key-programming file " + key + " for device " + device +
                                           ": no fault-injection algorithm takes a key-programming file"});
        ASSERT_EQ(capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_OUTPUT)[0].id, 208563u);
        EXPECT_EQ(m_manager.m_device_chain[size_t(active)]->get_filename(), "") << "the device keeps what it had";
        EXPECT_EQ(m_manager.m_device_chain[size_t(active)]->get_device_name(), device);
    }
}

// A device without fault-injection support has no reader, so no map is
// its own: one given is refused naming the device the map is for (or why
// it does not read), and removing its map (as the window does when its
// programming file goes) asks nothing; each was a broken invariant.
TEST_F(FidqManagerSmh, ADeviceWithoutFaultInjectionTakesNoMap)
{
    const std::string cpld = make_file("ZM2P32", "cpld.pof");
    EXPECT_FALSE(m_manager.set_programming_file(1, FIO_PATH(cpld)));
    ASSERT_EQ(m_manager.m_assistant_list[1], nullptr);
    const std::string map = make_map(make_file("ZT1A", "design.sof"), "design.smh");
    std::ofstream(m_root + "/junk.smh") << "not a map";
    const struct
    {
        std::string file;
        uint8_t status;
        std::vector<std::string> errors;
    } cases[] = {
        {map, FIDQ_SMH_OTHER_DEVICE,
         {"Sensitivity map file " + map +
          " does not fit device 2: the map is for device ZT1A, not ZM2P32, which does not support fault injection"}},
        {m_root + "/junk.smh", FIDQ_SMH_DAMAGED,
         {"Sensitivity map of device 2 is unreadable: " + m_root + "/junk.smh: not a SMH file (magic)"}},
        {m_root + "/missing.smh", FIDQ_SMH_CANT_OPEN,
         {"Sensitivity map of device 2 is unreadable: can't read " + m_root +
          "/missing.smh: No such file or directory"}},
        {"", FIDQ_SMH_OK, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        MSG_CAPTURE capture;
        EXPECT_TRUE(msg_run_guarded([&] { EXPECT_EQ(m_manager.set_smh(1, c.file), c.status); }));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), c.errors);
        EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
        EXPECT_EQ(m_manager.get_smh_file(1), "");
    }
}

TEST_F(FidqManagerSmh, TheStandAloneReaderIsForAManagerWithoutAChain)
{
    const std::string map = make_map(make_file("ZT1A", "design.sof"), "design.smh");
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { m_manager.set_regtest_smh(map); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).back().text, "m_assistant_list.size() == 0");
    FIDQ_MANAGER alone;
    EXPECT_FALSE(msg_run_guarded([&] { alone.get_smh_revision(); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).back().text, "m_regtest_assistant != NULL");
    EXPECT_EQ(alone.set_regtest_smh(map), FIDQ_SMH_OK);
    EXPECT_EQ(alone.get_smh_revision(), 1u);
    FIDQ_SMH read;
    std::string error;
    const std::vector<uint8_t> bytes = bytes_of(map);
    ASSERT_TRUE(FIDQ_FILES::parse_smh(bytes.data(), bytes.size(), read, error)) << error;
    const FIDQ_SMH_ENTRY& entry = read.entries.at(5);
    EXPECT_EQ(alone.get_smh_region(entry.frame, entry.bit), entry.mask) << "the regression queries read the map";
    uint32_t frames = 7, bits = 7;
    EXPECT_FALSE(alone.get_sector_info(0, frames, bits)) << "a reader without a device knows no sector";
    EXPECT_EQ(frames, 0u);
}

}  // namespace

namespace {

// The programming-file id read during the chain build: ZT1A (chain
// position 0) answers its board's id 165 once it runs a design, the others
// hold none; a failing read ends the build.
TEST_F(FidqManagerFiip, ChainBuildReadsEachDevicesProgrammingFileId)
{
    EXPECT_EQ(m_manager.m_chain_pof_ids, std::vector<uint32_t>(4, FIDQ_NO_POF_ID)) << "nothing configured yet";
    attach_for_programming(make_file("ZT1A", "zt1a.sof"), 0);
    ASSERT_TRUE(m_manager.start_programming(true));
    ASSERT_EQ(m_manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
    EXPECT_EQ(m_manager.m_chain_pof_ids, (std::vector<uint32_t>{165, FIDQ_NO_POF_ID, FIDQ_NO_POF_ID, FIDQ_NO_POF_ID}));

    // Bit 0 clear: the id is not kept.
    board_tool_on("fault fiip ZT1A pof_id_invalid 1");
    ASSERT_EQ(m_manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
    EXPECT_EQ(m_manager.m_chain_pof_ids[0], FIDQ_NO_POF_ID);
    board_tool_on("clear fiip ZT1A pof_id_invalid");

    // Another program claims the POF-ID instruction of the third device.
    JTAGLINK_PEER peer({"claim", "2", "0x011"}, "fidq_test_peer");
    ASSERT_EQ(peer.line(), "ready");
    MSG_CAPTURE capture;
    EXPECT_EQ(m_manager.auto_detect(nullptr, nullptr), VJI_ERROR(1));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Failed to read POF ID in device 3."});
    EXPECT_TRUE(m_manager.m_device_chain.empty());
    EXPECT_TRUE(m_manager.m_chain_pof_ids.empty());
    EXPECT_TRUE(m_manager.m_chain_detected_idcodes.empty());
    EXPECT_EQ(m_manager.m_chain_status & FIDQ_CHAIN_BUILD_FAILED, FIDQ_CHAIN_BUILD_FAILED);
    EXPECT_EQ(peer.release(), 0);
    EXPECT_EQ(m_manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR) << "the next build reads again";
    EXPECT_EQ(m_manager.m_chain_pof_ids[0], 165u);
}

}  // namespace

namespace {

// The sector family's map carries no image check value: the manager hands
// the reader 0, so a map of another design of that device is not refused.
TEST_F(FidqManagerSmh, ASectorFamilyMapIsCheckedWithTheValueZero)
{
    const std::string design = make_file("ZC10A", "zc10a.sof");
    ASSERT_TRUE(m_manager.set_programming_file(3, FIO_PATH(design)));
    EXPECT_EQ(m_manager.get_device_fid_algo(3), 3);
    EXPECT_EQ(m_manager.get_fid(3)->type2->sectors.size(), 24u);
    const std::string map = make_map(make_file("ZC10A", "other.sof", "--seed 9"), "other.smh");
    EXPECT_EQ(m_manager.set_smh(3, map), FIDQ_SMH_OK);
    EXPECT_EQ(m_manager.get_smh_file(3), map);
    EXPECT_TRUE(m_manager.get_assistant(3)->is_cram_sector(23, true));
    EXPECT_FALSE(m_manager.get_assistant(3)->is_cram_sector(24, false));
}

}  // namespace
