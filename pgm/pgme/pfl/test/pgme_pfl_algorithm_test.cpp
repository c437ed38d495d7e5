// The parallel flash loader algorithm in process: its tables (positions,
// registers, addresses, geometry) and what init finds on boards of the
// test's own (cable speed, the IP's word, the flashes, the failures).
#include "pgme_pfl_algorithm.h"

#include "messaging.h"
#include "pgme_programmer.h"

#include "pfl_test_board.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ALGORITHM
{
    explicit ALGORITHM(std::vector<PGM_CHAIN_ELEMENT*> elements) : chain(std::move(elements))
    {
        EXPECT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        pfl = std::make_unique<PGME_PFL_ALGORITHM>(&engine, &chain, engine.get_chain_id(), engine.get_vji_pid());
    }
    PGME_PROGRAMMER engine;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    std::unique_ptr<PGME_PFL_ALGORITHM> pfl;
};

PGM_CHAIN_ELEMENT* fpga_with_flashes(PGM_CHAIN_ELEMENT& e, std::initializer_list<std::pair<const char*, uint32_t>> children)
{
    for (const auto& [name, mask] : children)
        EXPECT_TRUE(e.setup_child_device(name, mask, false));
    e.has_pfl_child = true;
    return &e;
}

class PflAlgorithm : public PFL_TEST_BOARD
{
protected:
    PflAlgorithm() : PFL_TEST_BOARD("pfl_alg_") {}
};

TEST_F(PflAlgorithm, PositionsAreTheLoaderElementsWithAnOperation)
{
    write(pfl_node({pfl_flash(16, 0x40000, 0x8912)}));
    PGM_CHAIN_ELEMENT plain(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    PGM_CHAIN_ELEMENT none(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    fpga_with_flashes(none, {{"CFI_2Mb", 0}});
    PGM_CHAIN_ELEMENT some(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    fpga_with_flashes(some, {{"CFI_2Mb", 0}, {"CFI_2Mb", PGM_OP_EXAMINE}, {"CFI_2Mb", PGM_OP_EXAMINE}});
    ALGORITHM a({&plain, &none, &some});
    EXPECT_EQ(a.pfl->n_active_pfl(0xFFFFFFFF, false, false), 1u) << "collected once";
    EXPECT_EQ(a.pfl->get_active_pfl_indices(), std::vector<unsigned>{2});
    EXPECT_EQ(a.pfl->n_active_pfl(PGM_OP_PROGRAM, false, false), 0u);

    // Flash 0 has nothing to do: advancing moves to flash 1 and stops at the
    // element's flash count; without advance nothing is selected.
    EXPECT_FALSE(a.pfl->set_active_device(0xFFFFFFFF, 0xFFFFFFFF, 2, false, true));
    EXPECT_TRUE(a.pfl->set_active_device(0xFFFFFFFF, 0xFFFFFFFF, 2, true, true));
    EXPECT_EQ(a.pfl->get_op_mask()[2].active, 1u);
    EXPECT_EQ(a.pfl->get_op_mask()[1].active, 0u);
    EXPECT_FALSE(a.pfl->set_active_device(0xFFFFFFFF, PGM_OP_PROGRAM, 2, true, true)) << "the walk ends";
    // An address past the child's image selects nothing.
    EXPECT_TRUE(a.pfl->set_active_device(0x3FFFF, PGM_OP_EXAMINE, 2, true, true));
    EXPECT_FALSE(a.pfl->set_active_device(0x40000, PGM_OP_EXAMINE, 2, true, true));
}

TEST_F(PflAlgorithm, RegistersAndAddressesFollowTheBusWidth)
{
    write(pfl_node({pfl_flash(16, 0x40000)}));
    PGM_CHAIN_ELEMENT fpga(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    ALGORITHM a({&fpga});
    PGME_PFL_ALGORITHM& pfl = *a.pfl;
    struct ROW
    {
        unsigned width;
        bool paired;
        unsigned address_bits;
        uint64_t query_word;
    } rows[] = {{8, false, 25, 0x131}, {16, false, 24, 0x131}, {32, false, 23, 0x131}, {32, true, 23, 0x01300131}};
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.width);
        pfl.set_flash_for_test(row.width, row.paired, CMD_ORBISK, 24);
        EXPECT_EQ(pfl.get_n_address_bits(), row.address_bits);
        EXPECT_EQ(pfl.flash_data_word(0x98), row.query_word);
    }
    // The 8-bit AMD dialect: 0x555 -> 0xAAA, 0x2AA -> 0x555, but the reset at 0x2AA stays at 0x554.
    pfl.set_flash_for_test(8, false, CMD_AMD, 24);
    EXPECT_EQ(pfl.command_address(0x555, 0xAA), 0xAAAu);
    EXPECT_EQ(pfl.command_address(0x2AA, 0x55), 0x555u);
    EXPECT_EQ(pfl.command_address(0x2AA, 0xF0), 0x554u);
    pfl.set_flash_for_test(8, false, CMD_ORBISK, 24);
    EXPECT_EQ(pfl.command_address(0x2AA, 0x55), 0x554u);

    // extract_bit_info reads data_width bits and nothing past the buffer.
    pfl.set_flash_for_test(16, false, CMD_ORBISK, 24);
    const uint8_t bytes[] = {0xF8, 0x01};
    EXPECT_EQ(pfl.extract_bit_info(3, bytes, sizeof(bytes)), 0x003Fu);
    EXPECT_EQ(pfl.extract_bit_info(15, bytes, sizeof(bytes)), 0u);
    EXPECT_EQ(pfl.extract_bit_info(0, nullptr, 0), 0u);
    // One captured word: bit 0 is the loader's, the data from bit 1.
    uint8_t word[4] = {};
    pfl.unpack_word(uint64_t(0xBEEF) << 1 | 1, word);
    EXPECT_EQ(word[0], 0xEF);
    EXPECT_EQ(word[1], 0xBE);
}

TEST_F(PflAlgorithm, GeometryWalksTheRegions)
{
    write(pfl_node({pfl_flash(16, 0x40000)}));
    PGM_CHAIN_ELEMENT fpga(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    ALGORITHM a({&fpga});
    a.pfl->set_flash_for_test(16, false, CMD_ORBISK, 24);
    CFI_struct cfi;
    cfi.n_regions = 2;
    cfi.regions[0][0] = 4;
    cfi.regions[0][1] = 32768;
    cfi.regions[1][0] = 255;
    cfi.regions[1][1] = 131072;
    EXPECT_EQ(a.pfl->get_flash_block_size(cfi, 0x7FFF), 32768u);
    EXPECT_EQ(a.pfl->get_flash_block_size(cfi, 0x20000), 131072u);
    EXPECT_EQ(a.pfl->get_flash_next_block_address(cfi, 0x8001), 0x10000u);
    EXPECT_EQ(a.pfl->get_flash_next_block_address(cfi, 0x20000), 0x40000u);
    uint32_t start = 0;
    EXPECT_EQ(a.pfl->get_flash_block_start_adddres(cfi, 3, start), 0u);
    EXPECT_EQ(start, 3u * 32768);
    EXPECT_EQ(a.pfl->get_flash_block_start_adddres(cfi, 6, start), 1u);
    EXPECT_EQ(start, 4u * 32768 + 2 * 131072);
}

std::unique_ptr<PGM_CHAIN_ELEMENT> examined_fpga()
{
    auto e = std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    fpga_with_flashes(*e, {{"CFI_2Mb", PGM_OP_EXAMINE}});
    return e;
}

// init on one loader: the cable's speed, the IP's word and the flash, all
// kept by the object.
TEST_F(PflAlgorithm, InitReadsTheCableTheIpAndTheFlash)
{
    struct ROW
    {
        const char* what;
        std::string cable_keys;
        std::string ini;
        bool fast;
        unsigned mhz;
        unsigned extra;
    } rows[] = {
        {"10 MHz is not fast", R"(, "jtag_clock": 10000000)", "", false, 0, 0},
        {"16 MHz", R"(, "jtag_clock": 16000000)", "", true, 16, 2},
        {"extra clocks 0 become 1", R"(, "jtag_clock": 16000000)", "PGM_IP_FAST_CABLE_EXTRA_CLK=0\n", true, 16, 1},
        {"extra clocks 7 become 3", R"(, "jtag_clock": 16000000)", "PGM_IP_FAST_CABLE_EXTRA_CLK=7\n", true, 16, 3},
        {"a slow cable forced fast", R"(, "jtag_clock": 6000000)", "PGM_IP_FORCE_USE_FAST_LANCER=on\n", true, 24, 2},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        write(pfl_node({pfl_flash(16, 0x40000, 0x8912)}, R"("version": 6, "option_address": 8192)"), "ZT1A",
                    row.cable_keys);
        settings(row.ini);
        std::unique_ptr<PGM_CHAIN_ELEMENT> fpga = examined_fpga();
        ALGORITHM a({fpga.get()});
        MSG_CAPTURE capture;
        ASSERT_TRUE(a.pfl->init(0));
        EXPECT_EQ(a.pfl->fast_cable(), row.fast);
        if (row.fast)
        {
            EXPECT_EQ(a.pfl->cable_clock_mhz(), row.mhz);
        }
        EXPECT_EQ(a.pfl->extra_clk(), row.extra);
        EXPECT_EQ(a.pfl->n_info_bits(), 32u);
        EXPECT_EQ(a.pfl->pfl_ip_size(), 27u);
        EXPECT_EQ(a.pfl->opt_base_addr(), 0x2000u);
        EXPECT_EQ(a.pfl->n_flash(), 1u);
        EXPECT_EQ(a.pfl->flash_config(0).name, "ZCF2P");
        EXPECT_EQ(a.pfl->flash_size_bits(0), uint64_t(0x40000) * 8);
        EXPECT_TRUE(fpga->pfl_loaded);
        EXPECT_TRUE(a.pfl->end(0));
        reset_clients();
    }
    settings("");
}

// An unknown flash gives its own object default values; a known flash in a
// later object of the same process keeps its own timing.
TEST_F(PflAlgorithm, DefaultValuesStayWithTheObjectThatFoundAnUnknownFlash)
{
    settings("PGM_PFL_IGNORE_FLASH_DEVICE_ID_MISMATCH=on\n");
    struct ROW
    {
        unsigned device;
        bool defaults;
        uint32_t typical;
    } rows[] = {{0x1234, true, 200}, {0x8912, false, 300}};
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.device);
        write(pfl_node({pfl_flash(16, 0x40000, row.device)}, R"("version": 6)"));
        std::unique_ptr<PGM_CHAIN_ELEMENT> fpga = examined_fpga();
        ALGORITHM a({fpga.get()});
        MSG_CAPTURE capture;
        ASSERT_TRUE(a.pfl->init(0));
        EXPECT_EQ(a.pfl->default_mode(), row.defaults);
        EXPECT_EQ(a.pfl->flash_config(0).typ_pgm_time_us, row.typical);
        EXPECT_EQ(capture.contains(MSG_KIND_INFO, 209006) &&
                      capture.texts(MSG_KIND_INFO).front() == "Using default flash programming values",
                  row.defaults);
        a.pfl->end(0);
        reset_clients();
    }
    settings("");
}

std::string fifteen_flashes()
{
    const std::string f = pfl_flash(16, 0x40000, 0x8912);
    return pfl_node({f, f, f, f, f, f, f, f, f, f, f, f, f, f, f});
}

TEST_F(PflAlgorithm, InitFailsWithItsReason)
{
    struct ROW
    {
        const char* what;
        std::string node;
        unsigned elements;
        unsigned message;  // 0: none
        bool ok = false;
    } rows[] = {
        {"a hub list shorter than the chain", pfl_node({pfl_flash(16, 0x40000, 0x8912)}), 2, 209040},
        {"a node of id 5 from another maker",
         pfl_node({pfl_flash(16, 0x40000, 0x8912)}, R"("manufacturer": 77)"), 1, 209062},
        {"the most flashes the word counts", fifteen_flashes(), 1, 0, true},
        {"no flash", pfl_node({pfl_flash(16, 0x40000, 0x8912)}, R"("flash_count": 0)"), 1, 0},
        {"never granted", pfl_node({pfl_flash(16, 0x40000, 0x8912)}, R"("never_granted": true)"), 1, 209064},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        write(row.node);
        std::unique_ptr<PGM_CHAIN_ELEMENT> first = examined_fpga();
        std::unique_ptr<PGM_CHAIN_ELEMENT> second = examined_fpga();
        std::vector<PGM_CHAIN_ELEMENT*> chain{first.get()};
        if (row.elements == 2)
            chain.push_back(second.get());
        ALGORITHM a(chain);
        MSG_CAPTURE capture;
        const uint64_t before = gen_get_tick_count();
        EXPECT_EQ(a.pfl->init(0), row.ok);
        if (row.message != 0)
            EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, row.message));
        else
            EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{});
        if (row.message == 209064)
        {
            EXPECT_GE(gen_get_tick_count() - before, 60000u) << "about a minute of virtual time";
            EXPECT_LT(gen_get_tick_count() - before, 63000u);
            EXPECT_TRUE(capture.contains(MSG_KIND_INFO, 209018)) << "the not-ready lines";
        }
        a.pfl->end(0);
        reset_clients();
    }
}

// An element whose data holds nothing for its flash: programming and
// verification fail naming the flash (nothing would reach it); a blank
// check reads the whole flash, erased on a fresh board.
TEST_F(PflAlgorithm, AnOperationWithoutTheFilesDataFailsButABlankCheckReadsTheFlash)
{
    write(pfl_node({pfl_flash(16, 0x40000, 0x8912)}, R"("version": 6)"));
    struct ROW
    {
        uint32_t mask;
        bool passes;
    } rows[] = {{PGM_OP_PROGRAM, false}, {PGM_OP_VERIFY, false}, {PGM_OP_BLANK_CHECK, true}};
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.mask);
        PGM_CHAIN_ELEMENT fpga(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        fpga_with_flashes(fpga, {{"CFI_2Mb", row.mask}});
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        std::vector<PGM_CHAIN_ELEMENT*> chain{&fpga};
        MSG_CAPTURE capture;
        EXPECT_EQ(engine.engage(PGM_JTAG, &chain, false, nullptr), row.passes);
        bool named = false;
        for (const std::string& text : capture.texts(MSG_KIND_ERROR))
            named = named || text.find("holds no data for flash 1 behind device 1") != std::string::npos;
        EXPECT_EQ(named, !row.passes);
        reset_clients();
    }
}

// What examine leaves for the file: a flash block per flash, each at its own
// start; the reader takes that back and still refuses a block twice.
TEST_F(PflAlgorithm, AFileHoldsAFlashBlockPerFlash)
{
    const std::string path = (m_dir / "flashes.pof").string();
    const uint8_t first[] = {1, 2, 3, 4}, second[] = {5, 6, 7, 8};
    for (const uint32_t second_start : {0x40000u, 0u})
    {
        SCOPED_TRACE(second_start);
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_POF);
        data.set_device_name("ZT1A");
        data.add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(first, 32));
        data.add_section(PGM_POF_BLOCK_FLASH, second_start, PGM_BIT_ARRAY(second, 32));
        ASSERT_TRUE(PGMIO_CONTAINER::write_file(path, data));
        PGMIO_BITFIELD read;
        MSG_CAPTURE quiet;
        std::string error;
        const bool ok = PGMIO_CONTAINER::read_file(path, read, &error, true);
        EXPECT_EQ(ok, second_start != 0) << error;
        if (ok)
        {
            ASSERT_EQ(read.get_n_sections(), 2u);
            EXPECT_EQ(read.get_section(1)->address, second_start);
            EXPECT_EQ(read.get_sec_base_address(1)[3], 8);
        }
    }
}

}  // namespace

namespace {

// An element that asks to examine more flashes than the loader reports
// (a chain description or file of three pages on a loader of two) fails
// naming the flash that is not there, after reading the ones that are.
TEST_F(PflAlgorithm, ExamineOfAFlashTheLoaderDoesNotHaveFails)
{
    write(pfl_node({pfl_flash(16, 0x40000, 0x8912), pfl_flash(16, 0x40000, 0x8912)}, R"("version": 6)"));
    PGM_CHAIN_ELEMENT fpga(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    ASSERT_TRUE(fpga.setup_cfi_child_devices({"CFI_2Mb", "CFI_2Mb", "CFI_2Mb"}, PGM_OP_EXAMINE, 3));
    PGME_PROGRAMMER engine;
    ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
    std::vector<PGM_CHAIN_ELEMENT*> chain{&fpga};
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine.engage(PGM_JTAG, &chain, false, nullptr));
    bool named = false;
    for (const std::string& text : capture.texts(MSG_KIND_ERROR))
        named = named || text.find("device 1 has no flash 3 behind its Parallel Flash Loader (it reports 2)") !=
                             std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(fpga.merge_cfi_bitfield()) << "the flashes that are there were read";
    EXPECT_EQ(fpga.get_bitfield()->get_n_sections(), 2u);
}

}  // namespace

namespace {

// An FPGA whose data is one flash page of `bytes` counted bytes at 0.
std::unique_ptr<PGM_CHAIN_ELEMENT> fpga_with_page(uint32_t bytes, uint32_t mask)
{
    auto fpga = std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    fpga_with_flashes(*fpga, {{"CFI_2Mb", mask}});
    std::vector<uint8_t> counted(bytes);
    for (uint32_t b = 0; b < bytes; ++b)
        counted[b] = uint8_t(b * 13 + b / 251);
    auto data = new PGMIO_BITFIELD;
    data->set_file_kind(PGMIO_FILE_POF);
    data->set_device_name("ZT1A");
    data->add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(counted.data(), bytes * 8));
    fpga->set_bitfield(data);
    return fpga;
}

}  // namespace

// The IP's on-chip compare, called directly (verify never chooses it):
// groups of up to 16 8 KiB blocks; a failing group names its first failing
// block; a blank check of the erased flash passes.
TEST_F(PflAlgorithm, OnChipVerifyComparesGroupsOfBlocksInTheIp)
{
    write(pfl_node({pfl_flash(16, 0x40000, 0x8912)}, R"("version": 6)"));
    const uint32_t mask = PGM_OP_ERASE | PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK;
    std::unique_ptr<PGM_CHAIN_ELEMENT> fpga = fpga_with_page(20 * 8192, mask);
    ALGORITHM a({fpga.get()});
    MSG_CAPTURE capture;
    ASSERT_TRUE(a.pfl->init(0));
    EXPECT_NE(a.pfl->on_chip_verify(0, false), 0u) << "erased";
    ASSERT_NE(a.pfl->program(0, false), 0u);
    ASSERT_NE(a.pfl->program(0, true), 0u);
    EXPECT_NE(a.pfl->on_chip_verify(0, true), 0u);
    EXPECT_EQ(a.pfl->on_chip_verify(0, false), 0u);
    for (const auto& [at, block] : {std::pair{0x6001u, "Verify (Block 0x00006000-0x00008000)"},
                                    {0x24000u, "Verify (Block 0x00024000-0x00026000)"}})
    {
        SCOPED_TRACE(block);
        uint8_t* bytes = const_cast<uint8_t*>(fpga->get_bitfield()->get_section(0)->data.get_data());
        bytes[at] = uint8_t(~bytes[at]);
        MSG_CAPTURE failure;
        EXPECT_EQ(a.pfl->on_chip_verify(0, true), 0u);
        bool named = false;
        for (const std::string& text : failure.texts(MSG_KIND_ERROR))
            named = named || text == std::string(block) + " failure on device number 1";
        EXPECT_TRUE(named) << failure.texts(MSG_KIND_ERROR).size();
        bytes[at] = uint8_t(~bytes[at]);
    }
    a.pfl->end(0);
}

// The status polls' budgets on the virtual clock, against a flash busy
// erasing (512 ms, its query's typical time): below 999 991 us the 99 polls
// follow each other and give up (2) at once; from it each poll waits 10 ms
// and the erase is seen to end.
TEST_F(PflAlgorithm, StatusPollBudgetsOnTheVirtualClock)
{
    write(pfl_node({pfl_flash(16, 0x40000, 0x8912)}, R"("version": 6)"));
    struct ROW
    {
        unsigned budget_us;
        unsigned result;
        uint64_t least_us, most_us;  // the virtual time the check took
    } rows[] = {{999990, 2, 0, 5000}, {999991, 0, 512000, 530000}};
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.budget_us);
        std::unique_ptr<PGM_CHAIN_ELEMENT> fpga = fpga_with_page(0x10000, PGM_OP_ERASE | PGM_OP_PROGRAM);
        ALGORITHM a({fpga.get()});
        MSG_CAPTURE capture;
        ASSERT_TRUE(a.pfl->init(0));
        const SLD_NODE_HANDLE node = a.pfl->loader_node();
        ASSERT_TRUE(a.pfl->set_active_device(0, PGM_OP_PROGRAM, 0, false, false));
        ASSERT_TRUE(a.pfl->set_address(node, 0, 20) && a.pfl->shift_flash_instruction(node, 0x20) &&
                    a.pfl->shift_flash_instruction(node, 0xD0));
        const uint64_t start = gen_get_tick_count_us();
        EXPECT_EQ(a.pfl->check_status_Orbisk(node, row.budget_us, false, true), row.result);
        const uint64_t took = gen_get_tick_count_us() - start;
        EXPECT_GE(took, row.least_us);
        EXPECT_LE(took, row.most_us);
        // A time-out names the step it waited for; a pass posts nothing.
        EXPECT_EQ(capture.contains(MSG_KIND_ERROR, 209083), row.result != 0) << "only a time-out is reported";
        a.pfl->end(0);
        reset_clients();
    }
}

namespace {

std::vector<unsigned> g_percents;
void record_percent(unsigned percent)
{
    g_percents.push_back(percent);
}

}  // namespace

// Progress by bytes done of a total: totals below 100 would divide by 0
// and report nothing; from 100 on the percent of whole hundredths.
TEST_F(PflAlgorithm, ProgressReportsNothingForTotalsBelowAHundred)
{
    write(pfl_node({pfl_flash(16, 0x40000, 0x8912)}));
    PGM_CHAIN_ELEMENT fpga(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    ALGORITHM a({&fpga});
    a.engine.set_progress_func(&record_percent);
    g_percents.clear();
    for (unsigned total : {0u, 1u, 50u, 99u})
        a.pfl->set_percent_complete_size(total / 2, total);
    EXPECT_TRUE(g_percents.empty());
    a.pfl->set_percent_complete_size(150, 300);
    a.pfl->set_percent_complete_size(199, 199);
    EXPECT_EQ(g_percents, (std::vector<unsigned>{50, 100}));
}
