// The bridge to the device-algorithm library in process: the operation
// keys it asks the library for, the passes by engine type over the
// simulated secure device manager (position, progress, a stop), and the
// custom host's elements.
#include "pgme_msgs.h"
#include "pgme_secure_fixture.h"
#include "pgme_unified_algorithm.h"

#include "settings.h"
#include "zentrel_program_test.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// A board of an FPGA whose manager has an SD/MMC card of 256 KiB.
const char* const CARD_BOARD = R"({"name": "card", "cable": {"name": "ByteLancer II", "port": "USB-2", "id": 21},
  "devices": [{"name": "ZE7H50", "model": "sdm", "sdm": {"sdmmc_card": {"size": "0x40000"}}}]})";

class PgmeSecureUnified : public PGME_SECURE_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SECURE_FIXTURE::SetUp();
        // ZE7H50 starts unconfigured, so CONF_DONE tells what the run did.
        use_sdm_board(R"("configured": false)");
    }
    void TearDown() override
    {
        cfg_set_value("pgm_uni_engine_test_device_pos", "-1");
        m_engine.set_progress_func(nullptr);
        PGME_SECURE_FIXTURE::TearDown();
    }
    // A configuration file of the device made by pgmfile, on element 0.
    void load_design()
    {
        const std::string sof = (m_dir / "new.sof").string();
        ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZE7H50", "--seed", "5",
                                          "-o", sof})
                      .status,
                  0);
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(m_chain[0], true, &sof, true, PGMIO_CONFIG_SCHEME(0),
                                                            true, false));
    }
    PGMALGO_KEY_MAP keys_of(PGM_CHAIN_ELEMENT& element)
    {
        PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
        PGMALGO_KEY_MAP map{{"stale", PGMALGO_ENGINE_QSPI}};
        bridge.get_operation_keys(&element, &map);
        return map;
    }
    // The debug lines of a configuration pass that fails.
    std::vector<std::string> failed_pass(PGME_UNIFIED_ALGORITHM& bridge)
    {
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(bridge.program(PGMALGO_ENGINE_CONFIGURATION, nullptr, PGME_ALL_DEVICES), 0);
        return capture.texts(MSG_KIND_DEBUG);
    }
    static bool has_line(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // CONF_DONE as the library's deferred key reads it.
    bool conf_done()
    {
        PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
        bridge.init(PGME_ALL_DEVICES);
        return bridge.do_algo("EBBERLY:CONFIGURATION:CONF_DONE", PGMALGO_ENGINE_CONFIGURATION, 0, m_chain[0],
                              bridge.get_algo_elements()[0], 0);
    }
    // The whole SD/MMC card behind the first device, as an examine without
    // a file reads it (empty when the examine fails).
    std::vector<uint8_t> examined_card()
    {
        PGM_CHAIN_ELEMENT reader(m_chain[0]->get_device());
        if (!reader.setup_child_device("ZSD8G", 0x8, true))
            return {};
        PGM_CHAIN_ELEMENT* const before = m_chain[0];
        m_chain[0] = &reader;
        bool ok = false;
        {
            PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
            ok = bridge.init(PGME_ALL_DEVICES) && bridge.program(PGMALGO_ENGINE_SDMMC, nullptr, PGME_ALL_DEVICES) == 1;
        }
        m_chain[0] = before;
        const PGMIO_SECTION* card = reader.get_bitfield() ? reader.get_bitfield()->find_section(PGM_POF_BLOCK_FLASH)
                                                          : nullptr;
        if (!ok || card == nullptr)
            return {};
        return std::vector<uint8_t>(card->data.get_data(), card->data.get_data() + card->data.n_bytes());
    }
};

std::vector<std::string> key_texts(const PGMALGO_KEY_MAP& map)
{
    std::vector<std::string> texts;
    for (const auto& entry : map)
        texts.push_back(entry.first + "=" + std::to_string(unsigned(entry.second)));
    return texts;
}

PGME_PROGRAMMER* g_stopping = nullptr;
std::vector<unsigned> g_percents;

void record_progress(unsigned percent)
{
    g_percents.push_back(percent);
    if (g_stopping && percent >= 50)
        g_stopping->set_user_stop(true);
}

}  // namespace

TEST_F(PgmeSecureUnified, OperationKeysFollowTheElementsFilesAndMasks)
{
    struct CASE
    {
        const char* device;
        const char* file;
        uint32_t mask;
        const char* key_file;
        std::vector<std::string> keys;
        const char* internal_error;
        bool volatile_key = false;
        unsigned key_storage = 0;
        const char* pr_file = "";
    };
    const std::vector<std::string> config = {"EBBERLY:CONFIGURATION:CONF_DONE=0", "EBBERLY:CONFIGURATION:PROGRAM=0"};
    const CASE cases[] = {
        {"ZE7H50", "new.sof", 0x1, "", config, ""},
        {"ZE7H50", "dir.x/NEW.RBF", 0x1, "", config, ""},
        {"ZE7H50", "new.pof", 0x1, "", {}, ""},
        {"ZE7H50", "new.sof", 0x2, "", {}, ""},  // the library offers no verify
        {"ZE7H50", "", 0x800, "", {"EBBERLY:SDM_ONLY:STATUS=3"}, ""},
        {"ZC10A", "zc.sof", 0x1, "", {"CORVANE:CONFIGURATION:CONF_DONE=0", "CORVANE:CONFIGURATION:PROGRAM=0"}, ""},
        {"ZD5A20", "old.sof", 0x1, "", {}, ""},  // a family the library does not serve
        {"ZE7H50", "", 0, "", {}, ""},
        // Root-key, fuse and certificate files (the volatile-key flag is
        // clear: the real fuses).
        {"ZE7H50", "", 0, "root.zky", {"EBBERLY:ROOT_KEY:PROGRAM=5"}, ""},
        {"ZE7H50", "", 0, "rows.fuse2", {"EBBERLY:FUSE:PROGRAM=7"}, ""},
        {"ZE7H50", "", 0, "debug.cert", {"EBBERLY:CERTIFICATE:PROGRAM=12"}, ""},
        {"ZD5A20", "", 0, "rows.fuse", {}, ""},  // a family the library does not serve
        {"ZE7H50", "", 0, "key.txt", {}, "Invalid fuse file extension"},
        // The volatile-key flag: virtual storage for root keys and fuses;
        // an encryption key's storage must fit the flag.
        {"ZE7H50", "", 0, "root.zky", {"EBBERLY:VOLATILE_ROOT_KEY:PROGRAM=4"}, "", true},
        {"ZE7H50", "", 0, "rows.fuse", {"EBBERLY:VOLATILE_FUSE:PROGRAM=6"}, "", true},
        {"ZE7H50", "", 0, "aes.zek", {"EBBERLY:AES_KEY_VOLATILE:PROGRAM=8"}, "", true, 1},
        {"ZE7H50", "", 0, "aes.zek", {"EBBERLY:AES_KEY_FUSE:PROGRAM=9"}, "", false, 2},
        {"ZE7H50", "", 0, "aes.zek", {"EBBERLY:AES_KEY_VOLATILE_STORE:PROGRAM=10"}, "", true, 3},
        {"ZE7H50", "", 0, "aes.zek", {}, "Unknown volatile key storage", true, 2},
        {"ZE7H50", "", 0, "aes.zek", {}, "Unknown non-volatile key storage", false, 1},
        // A persona beside the configuration.
        {"ZE7H50", "new.sof", 0x1, "", {"EBBERLY:CONFIGURATION:CONF_DONE=0", "EBBERLY:CONFIGURATION:PROGRAM=0",
                                       "EBBERLY:PARTIAL_RECONFIGURATION:PROGRAM=1"}, "", false, 0, "region.rbf"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " " + c.file + " " + c.key_file);
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device(c.device));
        element.set_filename(c.file);
        element.set_operation_mask(c.mask);
        element.set_key_filename(c.key_file);
        element.set_key_operation_mask(*c.key_file ? 0x1 : 0);
        element.set_volatile_key(c.volatile_key);
        element.set_key_storage(c.key_storage);
        element.set_pr_filename(c.pr_file);
        element.set_pr_operation_mask(*c.pr_file ? 0x1 : 0);
        MSG_CAPTURE capture;
        PGMALGO_KEY_MAP keys;
        EXPECT_EQ(msg_run_guarded([&] { keys = keys_of(element); }), !*c.internal_error);
        EXPECT_EQ(key_texts(keys), c.keys);
        const std::vector<std::string> errors = capture.texts(MSG_KIND_INTERNAL_ERROR);
        EXPECT_EQ(errors, *c.internal_error ? std::vector<std::string>{c.internal_error} : std::vector<std::string>{});
    }
}

TEST_F(PgmeSecureUnified, TheTestPositionTakesOnlyTheTestEngine)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZE7H50"));
    element.set_filename("new.sof");
    element.set_operation_mask(0x1);
    element.set_position(1);
    cfg_set_value("pgm_uni_engine_test_device_pos", "1");
    EXPECT_EQ(key_texts(keys_of(element)), std::vector<std::string>{"GENERIC:TEST:PROGRAM=15"});
    // Elsewhere, or without Program, the element keeps its own keys.
    element.set_position(0);
    EXPECT_EQ(keys_of(element).size(), 2u);
    element.set_position(1);
    element.set_operation_mask(0x800);
    EXPECT_EQ(key_texts(keys_of(element)), std::vector<std::string>{"EBBERLY:SDM_ONLY:STATUS=3"});
}

TEST_F(PgmeSecureUnified, ProgramRunsTheKeysOfOneTypeOnTheSelectedPosition)
{
    load_design();
    m_chain[1]->set_operation_mask(0);
    PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
    ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
    bool changed = true;
    // A type the element has no key of, and a position that is not its own,
    // run nothing and keep the result.
    EXPECT_EQ(bridge.program(PGMALGO_ENGINE_QSPI, &changed, PGME_ALL_DEVICES), 1);
    EXPECT_FALSE(changed);
    EXPECT_EQ(bridge.program(PGMALGO_ENGINE_CONFIGURATION, nullptr, 1), 1);
    EXPECT_FALSE(m_chain[0]->handled_by_unified);
    EXPECT_FALSE(conf_done());

    m_engine.set_progress_func(&record_progress);
    g_percents.clear();
    EXPECT_EQ(bridge.program(PGMALGO_ENGINE_CONFIGURATION, &changed, 0), 1);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(m_chain[0]->handled_by_unified);
    EXPECT_FALSE(m_chain[1]->handled_by_unified);
    EXPECT_TRUE(conf_done());
    ASSERT_FALSE(g_percents.empty());
    EXPECT_TRUE(std::is_sorted(g_percents.begin(), g_percents.end()));
    EXPECT_EQ(g_percents.back(), 100u);
}

TEST_F(PgmeSecureUnified, AStopFailsTheConfigurationAndTheDeviceStaysFree)
{
    load_design();
    PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
    ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
    m_engine.set_progress_func(&record_progress);
    g_stopping = &m_engine;
    EXPECT_TRUE(
        has_line(failed_pass(bridge), "unified engine EBBERLY:CONFIGURATION:PROGRAM failed: Stopped by the user"));
    g_stopping = nullptr;
    m_engine.set_user_stop(false);
    EXPECT_FALSE(conf_done());
    // The stopped key was finished: the device opens again and takes the
    // whole stream.
    EXPECT_EQ(bridge.program(PGMALGO_ENGINE_CONFIGURATION, nullptr, PGME_ALL_DEVICES), 1);
    EXPECT_TRUE(conf_done());
}

TEST_F(PgmeSecureUnified, FailuresOfTheLibraryFailTheRun)
{
    // CONF_DONE stays low: the deferred key fails the element after the
    // configuration went through.
    use_sdm_board(R"("configured": false)", R"(, "faults": {"not_configured": 1})");
    load_design();
    PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
    ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
    EXPECT_TRUE(has_line(failed_pass(bridge),
                         "unified engine EBBERLY:CONFIGURATION:CONF_DONE failed: CONF_DONE is low after configuration"));
    // A key the library does not offer runs nothing and fails nothing.
    EXPECT_TRUE(bridge.do_algo("EBBERLY:CONFIGURATION:VERIFY", PGMALGO_ENGINE_CONFIGURATION, 0, m_chain[0],
                               bridge.get_algo_elements()[0], 0));
    // Elements missing are internal errors.
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] {
        bridge.do_algo("EBBERLY:CONFIGURATION:PROGRAM", PGMALGO_ENGINE_CONFIGURATION, 0, nullptr,
                       bridge.get_algo_elements()[0], 0);
    }));
    EXPECT_FALSE(msg_run_guarded([&] {
        bridge.do_algo("EBBERLY:CONFIGURATION:PROGRAM", PGMALGO_ENGINE_CONFIGURATION, 0, m_chain[0], nullptr, 0);
    }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), (std::vector<std::string>{"element", "algo_element"}));
}

TEST_F(PgmeSecureUnified, LibraryElementsCarryTheDevicesIdentity)
{
    PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
    m_chain[0]->handled_by_unified = true;
    ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
    ASSERT_EQ(bridge.get_algo_elements().size(), 2u);
    const PGMALGO_ELEMENT& sdm = *bridge.get_algo_elements()[0];
    EXPECT_FALSE(m_chain[0]->handled_by_unified);
    EXPECT_EQ(sdm.get_family(), unsigned(DEV_FAMILY_EBBERLY));
    EXPECT_EQ(sdm.get_ir_length(), 10u);
    EXPECT_EQ(sdm.get_idcode(), 0x02A06EFDu);
    EXPECT_TRUE(sdm.has_sdm());
    EXPECT_FALSE(bridge.get_algo_elements()[1]->has_sdm());
    EXPECT_EQ(bridge.get_algo_elements()[1]->get_index(), 1u);
    // The custom host refuses a device without JTAG information.
    std::vector<PGM_CHAIN_ELEMENT*> chain = m_chain;
    PGM_CHAIN_ELEMENT flash(nullptr);
    chain.push_back(&flash);
    PGME_UNIFIED_CUSTOM_ALGORITHM host(&chain, m_engine.get_chain_id());
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { host.init(PGME_ALL_DEVICES); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"jtag_info"});
    // An empty chain builds nothing and passes every type.
    std::vector<PGM_CHAIN_ELEMENT*> empty;
    PGME_UNIFIED_ALGORITHM none(&m_engine, &empty, m_engine.get_chain_id());
    EXPECT_TRUE(none.init(PGME_ALL_DEVICES));
    EXPECT_EQ(none.program(PGMALGO_ENGINE_CONFIGURATION, nullptr, PGME_ALL_DEVICES), 1);
}

TEST_F(PgmeSecureUnified, AFailedKeyStaysAFailureAfterTheDeferredKeyPasses)
{
    // The device takes no stream this long, but reports CONF_DONE from an
    // earlier configuration: the deferred check passes, the element fails.
    use_sdm_board(R"("configured": true, "config_bits": 1024)");
    load_design();
    PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
    ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
    const std::vector<std::string> debug = failed_pass(bridge);
    const auto ran = [&](const std::string& key) {
        return std::count_if(debug.begin(), debug.end(), [&](const std::string& line) {
            return line.find("found unified algo ... " + key + " ") != std::string::npos;
        });
    };
    EXPECT_EQ(ran("EBBERLY:CONFIGURATION:PROGRAM"), 1);
    EXPECT_EQ(ran("EBBERLY:CONFIGURATION:CONF_DONE"), 1);
    EXPECT_TRUE(conf_done());
}

TEST_F(PgmeSecureUnified, RemovingADeviceRenumbersTheChain)
{
    // Elements the bridge may delete: the chain owns them, as the
    // programs' chains do.
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    for (const char* name : {"ZM2P32", "ZD5A20", "ZE7H50"})
    {
        chain.push_back(new PGM_CHAIN_ELEMENT(PGM_DEVICE_INDEX::lookup_device(name)));
        chain.back()->set_position(uint32_t(chain.size() - 1));
    }
    static std::vector<std::string> removed;
    removed.clear();
    m_engine.set_remove_element_callback(
        [](PGM_CHAIN_ELEMENT* element) { removed.push_back(element->get_device_name()); });
    {
        PGME_UNIFIED_ALGORITHM bridge(&m_engine, &chain, m_engine.get_chain_id());
        EXPECT_FALSE(bridge.remove_device_chain_element(3));
        EXPECT_TRUE(bridge.remove_device_chain_element(0));
        // Elements the library did not add cannot be inserted.
        EXPECT_FALSE(bridge.insert_device_chain_element(0));
    }
    m_engine.set_remove_element_callback(nullptr);
    EXPECT_EQ(removed, std::vector<std::string>{"ZM2P32"});
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->get_device_name(), "ZD5A20");
    EXPECT_EQ(chain[0]->get_position(), 0u);
    EXPECT_EQ(chain[1]->get_position(), 1u);
    for (PGM_CHAIN_ELEMENT* element : chain)
        delete element;
}

TEST_F(PgmeSecureUnified, FuseRowsReadBackIntoTheElement)
{
    const std::string path = (m_dir / "rows.fuse").string();
    std::ofstream(path) << "bank0.start_row = 1\nbank0.rows = 0x11 0x22 0x33\nbank2.rows = 0x80000000\n";
    m_chain[0]->set_key_filename(path);
    m_chain[0]->set_key_operation_mask(0x1);
    m_chain[0]->set_volatile_key(true);
    PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
    ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
    EXPECT_EQ(bridge.program(PGMALGO_ENGINE_FUSE, nullptr, PGME_ALL_DEVICES), 1);
    EXPECT_EQ(m_chain[0]->get_fuse_info()->get_read_back(0), nullptr);  // a key of the other type
    EXPECT_EQ(bridge.program(PGMALGO_ENGINE_VOLATILE_FUSE, nullptr, PGME_ALL_DEVICES), 1);
    const std::vector<PGMALGO_FUSE_BANK_INFO>& banks = bridge.get_algo_elements()[0]->get_fuse_banks();
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_EQ(banks[0].read_back.size(), 12u);
    EXPECT_EQ(banks[1].read_back.size(), 4u);
    const PGMIO_FUSE& fuse = *m_chain[0]->get_fuse_info();
    ASSERT_NE(fuse.get_read_back(0), nullptr);
    EXPECT_EQ(*fuse.get_read_back(0), (std::vector<uint32_t>{0x11, 0x22, 0x33}));
    ASSERT_NE(fuse.get_read_back(2), nullptr);
    EXPECT_EQ(*fuse.get_read_back(2), std::vector<uint32_t>{0x80000000});
}

// CONF_DONE stays low on this board: only a pass whose base flags skip the
// check succeeds.
TEST_F(PgmeSecureUnified, AHelperImageOrTheSkipOptionLeavesConfDoneUnasked)
{
    use_sdm_board(R"("configured": false)", R"(, "faults": {"not_configured": 1})");
    std::filesystem::create_directories(m_dir / "helper");
    for (const char* name : {"sdm_only.sof", "other.sof"})
        ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZE7H50", "--seed", "9", "-o",
                                          m_dir.string() + "/helper/" + name})
                      .status,
                  0);
    struct CASE
    {
        const char* helper;  // in the helper folder, or none
        bool skip_option;
        const char* flags;   // of the configuration's PROGRAM key
        int result;
    };
    const CASE cases[] = {
        {"sdm_only.sof", false, "flags = 0x45000000", 1},
        {"other.sof", false, "flags = 0x41000000", 1},
        {"", true, "flags = 0x41000000", 1},
        {"", false, "flags = 0x40000000", 0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.helper) + (c.skip_option ? " skip_conf_done_check" : ""));
        load_design();
        m_chain[0]->setup_helper_image(*c.helper ? m_dir.string() + "/helper/" + c.helper : "");
        m_chain[0]->set_option("skip_conf_done_check", c.skip_option);
        PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
        ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(bridge.program(PGMALGO_ENGINE_CONFIGURATION, nullptr, PGME_ALL_DEVICES), c.result);
        const std::string expected = std::string("Device at location 0 found unified algo ... ") +
                                     "EBBERLY:CONFIGURATION:PROGRAM (engine_type = CONFIGURATION, " + c.flags + ")";
        EXPECT_TRUE(has_line(capture.texts(MSG_KIND_DEBUG), expected));
        // The stream's address as a whole pointer, not its low 32 bits.
        char address[64];
        std::snprintf(address, sizeof address, "unified engine element bv addr          %p",
                      static_cast<const void*>(bridge.get_algo_elements()[0]->get_data()));
        EXPECT_TRUE(has_line(capture.texts(MSG_KIND_DEBUG), address)) << address;
    }
}

// A .jic's flash child: the family's own flash keys where its record marks
// library flash support (the quad-SPI flash's or the SD/MMC card's), the
// generic ones for a serial flash the flash database knows (named by the
// setting, for a serial flash only), none otherwise.
TEST_F(PgmeSecureUnified, AFlashChildTakesTheFamilysOrTheGenericFlashKeys)
{
    struct CASE
    {
        const char* device;
        const char* flash;
        const char* generic_name;  // PGM_QSPI_GENERIC_FLASH_NAME
        std::vector<std::string> keys;
    };
    const std::vector<std::string> own = {"EBBERLY:QSPI:PROGRAM=2", "EBBERLY:QSPI:VERIFY=2"};
    const std::vector<std::string> card = {"EBBERLY:SDMMC:PROGRAM=13", "EBBERLY:SDMMC:VERIFY=13"};
    const std::vector<std::string> generic = {"GENERIC:GENERIC_QSPI:PROGRAM=11", "GENERIC:GENERIC_QSPI:VERIFY=11"};
    const CASE cases[] = {
        {"ZE7H50", "ZS16", "", own},
        {"ZE7H50", "ZS16", "MT25QU128", own},
        {"ZE7H50", "ZSD8G", "", card},
        {"ZE7H50", "ZSD8G", "MT25QU128", card},  // the setting names serial flashes only
        {"ZC10A", "ZS16", "", {}},                // ZS16 is in no flash database
        {"ZC10A", "ZS16", "MT25QU128", generic},
        {"ZC10A", "ZS16", "KELSQ128", {}},        // a legacy flash
        {"ZC10A", "ZS16", "NO_SUCH_FLASH", {}},
        {"ZC10A", "ZSD8G", "MT25QU128", {}},      // no library flash support, no serial flash
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " " + c.flash + " " + c.generic_name);
        const std::string jic = m_dir.string() + "/" + c.device + c.flash + ".jic";
        ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", c.device, "--flash", c.flash,
                                          "--seed", "3", "--size", "4096", "-o", jic})
                      .status,
                  0);
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device(c.device));
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &jic, true, PGMIO_CONFIG_SCHEME(0), true,
                                                            false));
        element.set_operation_mask(0);
        element.set_child_operation_mask(0x3, 0);
        cfg_set_value("PGM_QSPI_GENERIC_FLASH_NAME", c.generic_name);
        EXPECT_EQ(key_texts(keys_of(element)), c.keys);
    }
    cfg_set_value("PGM_QSPI_GENERIC_FLASH_NAME", "");
}

// The generic flash keys of an element whose design's enhanced serial flash
// loader holds the flash: the library has the manager take the flash's pins
// over (flag 0x2000000); without the loader's mark the manager refuses the
// flash to the key.
TEST_F(PgmeSecureUnified, TheEnhancedLoadersFlashIsTakenOverForTheGenericKeys)
{
    use_board(R"({"name": "held", "cable": {"name": "ByteLancer II", "port": "USB-2", "id": 21},
      "devices": [{"name": "ZC10A", "model": "sdm",
                   "sdm": {"flash_held_by_design": true, "qspi_flash": {"size": "0x200000", "id": "0x20BA18"}}}]})");
    ASSERT_TRUE(m_engine.set_hardware(SDM_BOARD_ID));
    make_chain({"ZC10A"});
    const std::string jic = (m_dir / "held.jic").string();
    ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZC10A", "--flash", "ZS16",
                                      "--seed", "3", "--size", "4096", "-o", jic})
                  .status,
              0);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(m_chain[0], true, &jic, true, PGMIO_CONFIG_SCHEME(0), true,
                                                        false));
    m_chain[0]->set_operation_mask(0);
    m_chain[0]->set_child_operation_mask(0x1, 0);
    cfg_set_value("PGM_QSPI_GENERIC_FLASH_NAME", "MT25QU128");
    for (const bool enhanced : {false, true})
    {
        SCOPED_TRACE(enhanced ? "enhanced loader" : "plain element");
        m_chain[0]->enhanced_sfl = enhanced;
        PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
        ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
        EXPECT_EQ(bridge.program(PGMALGO_ENGINE_GENERIC_QSPI, nullptr, PGME_ALL_DEVICES), enhanced ? 1 : 0);
    }
    cfg_set_value("PGM_QSPI_GENERIC_FLASH_NAME", "");
}

// A device of family 68 has no family name of the library's ("GENERIC" in
// its keys' prefixes): its serial flash never takes the generic flash keys
// that a named family's does.
TEST_F(PgmeSecureUnified, OnlyNamedFamiliesTakeTheGenericFlashKeys)
{
    cfg_set_value("PGM_QSPI_GENERIC_FLASH_NAME", "MT25QU128");
    for (const char* device : {"ZC10A", "GENERIC"})
    {
        SCOPED_TRACE(device);
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device(device));
        ASSERT_NE(element.get_device(), nullptr);
        ASSERT_TRUE(element.setup_child_device("ZS16", 0x1, true));
        const std::vector<std::string> expected =
            std::string(device) == "GENERIC" ? std::vector<std::string>{}
                                             : std::vector<std::string>{"GENERIC:GENERIC_QSPI:PROGRAM=11"};
        EXPECT_EQ(key_texts(keys_of(element)), expected);
    }
    cfg_set_value("PGM_QSPI_GENERIC_FLASH_NAME", "");
}

// A card's partition: its start on the card and its bytes.
struct CARD_PARTITION
{
    uint64_t start, bytes;
};

// An element of the card's device whose flash children are these
// partitions of a .jic's image, on a board with a card of 256 KiB.
void card_element(const std::string& root, PGM_CHAIN_ELEMENT& element, const std::vector<CARD_PARTITION>& partitions)
{
    const std::string jic = root + "/card.jic";
    ASSERT_EQ(zentrel_run_in(root, {zentrel_program("pgmfile"), "make", "--device", "ZE7H50", "--flash", "ZSD8G",
                                    "--seed", "9", "--size", "3072", "-o", jic})
                  .status,
              0);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &jic, true, PGMIO_CONFIG_SCHEME(0), true,
                                                        false));
    element.set_operation_mask(0);
    for (unsigned i = 0; i < partitions.size(); ++i)
    {
        ASSERT_TRUE(element.setup_child_device("ZSD8G", 0x1, i == 0));
        element.set_child_filename(i, jic);
        element.set_child_range(i, partitions[i].start, partitions[i].bytes * 8);
    }
}

// An SD/MMC card's partitions are the element's flash children: their
// bytes lie one after another in the flash image, each goes to its child's
// start on the card. An examine without a file reads the whole card.
TEST_F(PgmeSecureUnified, EachFlashChildIsAPartitionOfTheCard)
{
    use_board(CARD_BOARD);
    ASSERT_TRUE(m_engine.set_hardware(SDM_BOARD_ID));
    make_chain({"ZE7H50"});
    PGM_CHAIN_ELEMENT& element = *m_chain[0];
    const std::vector<CARD_PARTITION> partitions = {{0x1000, 0x400}, {0x8000, 0x200}, {0x20000, 0x500}};
    card_element(m_dir.string(), element, partitions);
    const PGMIO_SECTION* image = element.get_bitfield()->find_section(PGM_POF_BLOCK_FLASH);
    ASSERT_NE(image, nullptr);
    const std::vector<uint8_t> file(image->data.get_data(), image->data.get_data() + image->data.n_bytes());
    {
        PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
        ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
        ASSERT_EQ(bridge.program(PGMALGO_ENGINE_SDMMC, nullptr, PGME_ALL_DEVICES), 1);
    }

    std::vector<uint8_t> expected(0x40000, 0xFF);
    uint64_t source = 0;
    for (const auto& partition : partitions)
    {
        std::copy(file.begin() + long(source), file.begin() + long(source + partition.bytes),
                  expected.begin() + long(partition.start));
        source += partition.bytes;
    }
    EXPECT_EQ(examined_card(), expected);
}

// Partitions that share blocks of the card: programming the second would
// erase the first one's bytes, so the card is refused before it is touched.
TEST_F(PgmeSecureUnified, PartitionsThatShareBlocksOfTheCardAreRefused)
{
    use_board(CARD_BOARD);
    ASSERT_TRUE(m_engine.set_hardware(SDM_BOARD_ID));
    make_chain({"ZE7H50"});
    const CARD_PARTITION first{0x1000, 0x300};
    for (const CARD_PARTITION second : {CARD_PARTITION{0x1000, 0x200}, CARD_PARTITION{0x1200, 0x200},
                                        CARD_PARTITION{0x800, 0x900}})
    {
        SCOPED_TRACE(second.start);
        PGM_CHAIN_ELEMENT element(m_chain[0]->get_device());
        card_element(m_dir.string(), element, {first, second});
        PGM_CHAIN_ELEMENT* const before = m_chain[0];
        m_chain[0] = &element;
        {
            PGME_UNIFIED_ALGORITHM bridge(&m_engine, &m_chain, m_engine.get_chain_id());
            ASSERT_TRUE(bridge.init(PGME_ALL_DEVICES));
            EXPECT_EQ(bridge.program(PGMALGO_ENGINE_SDMMC, nullptr, PGME_ALL_DEVICES), 0);
        }
        m_chain[0] = before;
        const std::vector<uint8_t> card = examined_card();
        ASSERT_EQ(card.size(), 0x40000u);
        EXPECT_EQ(std::count(card.begin(), card.end(), uint8_t(0xFF)), 0x40000) << "the card was written";
    }
}
