// The Quenby algorithm in process over the simulated board quenby: the
// block table from the flash-constant table and the children, addresses
// shifted most significant bit first, the progress of sector erases and the
// backup check that forces full-chip work.
#include "pgme_quenby_algorithm.h"
#include "../../test/pgme_sim_fixture.h"

#include "messaging.h"
#include "pgm_jtag_bsr.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned QUENBY_BOARD_ID = 6767;
constexpr unsigned ALL = PGME_ALL_DEVICES;

// The progress callbacks set in the tests are lambdas without captures, so they cannot reach the
// fixture and store their percentages here.
std::vector<unsigned> g_progress;

// Index 0 in the chain is the smaller ZQ02SA and index 1 the larger ZQ04SA. SetUp stops at
// choosing the hardware. A test calls chain() to make the files and the algorithm and then calls
// init itself, so it can pick seeds and operations first. The simboard program and the device
// numbers in messages count from 1, so device_data(0) belongs to device 1 there.
class PgmeQuenbySim : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/quenby.json");
        use_board(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        ASSERT_TRUE(m_engine.set_hardware(QUENBY_BOARD_ID));
        g_progress.clear();
    }
    void TearDown() override
    {
        // The algorithm was built with pointers to m_engine and m_chain, so it is destroyed before
        // the base fixture takes its state down.
        m_algorithm.reset();
        m_engine.set_progress_func(nullptr);
        PGME_SIM_FIXTURE::TearDown();
    }
    // Both devices with files of these seeds and the operation mask.
    void chain(unsigned seed_1, unsigned seed_2, unsigned mask)
    {
        // The mask given here is set again at the end of the loop, after create_chain_element has
        // built the element from its file.
        make_chain({"ZQ02SA", "ZQ04SA"}, mask);
        for (unsigned p = 0; p < 2; ++p)
        {
            // The names q0.pof and q1.pof are reused, so a later call in the same test makes the
            // files anew in place of the earlier ones.
            const std::string file = m_dir.string() + "/q" + std::to_string(p) + ".pof";
            const ZENTREL_PROGRAM_RUN made =
                zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", p ? "ZQ04SA" : "ZQ02SA",
                                        "--seed", std::to_string(p ? seed_2 : seed_1), "-o", file});
            ASSERT_EQ(made.status, 0) << made.err;
            ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(m_chain[p], true, &file, true, PGMIO_PS_X1, false,
                                                                false));
            m_chain[p]->set_operation_mask(mask);
        }
        // A second call replaces the algorithm, so whatever init or a test stored in the former
        // one is gone and init has to run again.
        m_algorithm = std::make_unique<PGME_QUENBY_ALGORITHM>(&m_engine, &m_chain, m_engine.get_chain_id(), 0, false);
    }
    // Erases, programs and verifies both devices as the run order does.
    void program_both()
    {
        chain(1, 2, PGM_OP_PROGRAM | PGM_OP_VERIFY);
        ASSERT_TRUE(m_algorithm->init(ALL));
        ASSERT_TRUE(m_algorithm->erase(ALL));
        // Blocks 1 to 5 are programmed and verified first, and block 0 follows in a call of its
        // own. A result of 1 means success for both program and verify; a failed verify gives 0.
        ASSERT_EQ(m_algorithm->program(ALL, 1, 5), 1u);
        ASSERT_EQ(m_algorithm->verify(ALL, PGM_INSTR_ISC_READ), 1u);
        ASSERT_EQ(m_algorithm->program(ALL, 0, 0), 1u);
        ASSERT_TRUE(m_algorithm->special_end(true, ALL));
        m_algorithm->end(ALL);
    }
    // Returns the value that simboard prints for a device in the row named by the second argument,
    // or an empty string if there is no such row. The device number n counts from 1.
    std::string shown(unsigned n, const std::string& what)
    {
        vji_test_reset();
        const std::string text =
            zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", (m_dir / "board.json").string(), std::to_string(n)})
                .out;
        // The line break and two spaces in front tie the match to the start of a row, so "erases"
        // does not match inside the row "full erases".
        const size_t at = text.find("\n  " + what + " ");
        if (at == std::string::npos)
            return "";
        // The sum skips the line break, the two spaces and the name. For "\n  erases 2" that is 6
        // + 3 = 9, the space before the 2, and the search then moves on to the 2 itself.
        const size_t from = text.find_first_not_of(' ', at + what.size() + 3);
        return text.substr(from, text.find('\n', from) - from);
    }

    std::unique_ptr<PGME_QUENBY_ALGORITHM> m_algorithm;
};

TEST_F(PgmeQuenbySim, BlocksComeFromTheFlashConstantTableAndTheChildren)
{
    chain(1, 2, PGM_OP_PROGRAM);
    ASSERT_TRUE(m_algorithm->init(ALL));
    const PGME_QUENBY_DEVICE_DATA& small = *m_algorithm->device_data(0);
    // Blocks 1 to 5 lie end to end from 4096 up to 32768 + 20480 = 53248. The last entry, 64 bytes
    // at 2048, sits directly behind block 0 and gets no operation. The loop below indexes both
    // arrays up to SLOTS, so they must have that many entries.
    const uint32_t sizes[] = {2048, 4096, 4096, 10240, 10240, 20480, 64};
    const uint32_t starts[] = {0, 4096, 8192, 12288, 22528, 32768, 2048};
    for (unsigned b = 0; b < PGME_QUENBY_DEVICE_DATA::SLOTS; ++b)
    {
        SCOPED_TRACE(b);
        EXPECT_EQ(small.block_byte_size[b], sizes[b]);
        EXPECT_EQ(small.block_start_addr[b], starts[b]);
        EXPECT_EQ(small.op_mask[b], b < 6 ? PGM_OP_PROGRAM : 0u);
    }
    // The percentages come from the larger device's blocks (8192, 8192,
    // 20480, 20480 and 40960 bytes).
    EXPECT_EQ(m_algorithm->total_size(), 98304u);
    // The percentage is the share of bytes in the blocks before this one, rounded down. For block
    // 4 that is (8192 + 8192 + 20480) * 100 / 98304 = 37.5, so 37. Entry 0 is a filler that the
    // loop skips.
    const unsigned percent[] = {0, 0, 8, 16, 37, 58};
    for (unsigned b = 1; b <= 5; ++b)
        EXPECT_EQ(m_algorithm->block_percent(b), percent[b]) << b;

    // A child adds its operations to the blocks inside its range only.
    m_chain[0]->set_operation_mask(0);
    for (unsigned c = 0; c < m_chain[0]->get_n_children(PGM_POF_BLOCK_FLASH); ++c)
        m_chain[0]->set_child_operation_mask(
            m_chain[0]->get_child_user_display_name(c) == "CFM" ? PGM_OP_VERIFY : 0u, c);
    // The masks changed after init had filled the block table, so the table is built again here.
    m_algorithm->get_pcf_block_info(ALL);
    const uint32_t requests[] = {0, 0, 0, PGM_OP_VERIFY, PGM_OP_VERIFY, PGM_OP_VERIFY};
    for (unsigned b = 0; b < 6; ++b)
        EXPECT_EQ(m_algorithm->device_data(0)->op_mask[b], requests[b]) << b;
    // Only the matching device is described.
    m_algorithm->get_pcf_block_info(1);
    // The argument 1 is a device index, so device 0 is the one left out. Its entries are reset to
    // size 0 and start 0xFFFFFFFF instead of keeping the values of the previous call.
    EXPECT_EQ(m_algorithm->device_data(0)->block_byte_size[5], 0u);
    EXPECT_EQ(m_algorithm->device_data(0)->block_start_addr[5], 0xFFFFFFFFu);
    EXPECT_EQ(m_algorithm->device_data(1)->block_byte_size[5], 40960u);
}

TEST_F(PgmeQuenbySim, AddressesAreShiftedMostSignificantBitFirst)
{
    chain(1, 2, PGM_OP_PROGRAM);
    ASSERT_TRUE(m_algorithm->init(ALL));
    for (unsigned p = 0; p < 2; ++p)
        m_algorithm->get_op_mask()[p].set(0, true);
    ASSERT_TRUE(m_algorithm->setup_block_address(3));
    const unsigned char* bits = m_algorithm->japi_engine()->get_element_write_dr_data(1);
    ASSERT_NE(bits, nullptr);
    uint32_t value = 0;
    // Bit k of the register is bit k % 8 of byte k / 8, and the first one shifted becomes the top
    // bit of the 23-bit value. For 0x37FFFF the first eight bits are 0, 1, 1, 0, 1, 1, 1, 1, so
    // byte 0 holds 0xF6.
    for (unsigned k = 0; k < 23; ++k)
        value = value << 1 | ((bits[k / 8] >> (k % 8)) & 1);
    EXPECT_EQ(value, 0x37FFFFu);
    {
        MSG_CAPTURE capture;
        // Block 0 has no sector address here; the accepted range is 1 to 5. The failed condition
        // raises an internal error, which makes msg_run_guarded return false and leaves the
        // condition's text in the capture.
        EXPECT_FALSE(msg_run_guarded([&] { m_algorithm->setup_block_address(0); }));
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"block_addr > 0 && block_addr < 6"});
    }
    m_algorithm->japi_engine()->reset(ALL);
    m_algorithm->set_japi_dr_access(23, 23, 0, 0, ALL);
    bits = m_algorithm->japi_engine()->get_element_write_dr_data(0);
    // The 23 bits of the register take up three bytes.
    for (unsigned k = 0; k < 3; ++k)
        EXPECT_EQ(bits[k], 0) << "a zero value leaves the register all zero";
}

// Erase requests on blocks 2 and 4 only: two sector erases, no full-chip
// erase, and the progress still steps through every block.
TEST_F(PgmeQuenbySim, SectorErasesStepTheProgressThroughEveryBlock)
{
    chain(1, 2, PGM_OP_PROGRAM);
    ASSERT_TRUE(m_algorithm->init(ALL));
    for (unsigned p = 0; p < 2; ++p)
        for (unsigned b = 0; b < 6; ++b)
            m_algorithm->device_data(p)->op_mask[b] = p == 0 && (b == 2 || b == 4) ? PGM_OP_ERASE : 0;
    m_engine.set_progress_func([](unsigned percent) { g_progress.push_back(percent); });
    ASSERT_TRUE(m_algorithm->erase(ALL));
    m_algorithm->special_end(true, ALL);
    m_algorithm->end(ALL);
    // The five values equal (b + 1) * 100 / 6 rounded down for blocks 1 to 5, for example 3 * 100
    // / 6 = 50 for block 2. Blocks 1, 3 and 5 report as well although nothing is erased there.
    EXPECT_EQ(g_progress, (std::vector<unsigned>{33, 50, 66, 83, 100}));
    EXPECT_EQ(shown(1, "erases"), "2");
    EXPECT_EQ(shown(1, "full erases"), "0");
    EXPECT_EQ(shown(2, "erases"), "0");
}

// Before partial programming the backup in the device is compared with the
// file's: a differing one, or a key file, forces full-chip work.
TEST_F(PgmeQuenbySim, ADifferingBackupForcesFullChipWork)
{
    // Leaves the devices holding the files of seeds 1 and 2. The rows below run the check without
    // erasing or programming, so each row compares against this same content.
    program_both();
    struct ROW
    {
        const char* name;
        unsigned seed;
        const char* key_file;
        bool forced;
    } rows[] = {
        {"the same file", 1, "", false},
        {"another file", 5, "", true},
        {"the same file with a key file", 1, "key.ekp", true},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        chain(row.seed, 2, PGM_OP_PROGRAM);
        m_chain[0]->set_key_filename(row.key_file);
        ASSERT_TRUE(m_algorithm->init(ALL));
        for (unsigned p = 0; p < 2; ++p)
            for (unsigned b = 0; b < 6; ++b)
                m_algorithm->device_data(p)->op_mask[b] = b >= 3 ? PGM_OP_PROGRAM : 0;
        // Capturing starts after init, so the warnings compared below come from check_icb_bits
        // alone.
        MSG_CAPTURE capture;
        m_algorithm->check_icb_bits();
        const std::vector<std::string> warnings = capture.texts(MSG_KIND_WARNING);
        EXPECT_EQ(warnings, row.forced ? std::vector<std::string>{"Perform full chip erase and program at device "
                                                                  "index 1"}
                                       : std::vector<std::string>{});
        EXPECT_EQ(m_algorithm->device_data(0)->op_mask[0], row.forced ? 0x81u : 0u);
        EXPECT_EQ(m_algorithm->device_data(1)->op_mask[0], 0u) << "the second device holds its file's backup";
        m_algorithm->special_end(false, ALL);
        m_algorithm->end(ALL);
    }
}

// The margin reads: a word that reads wrong only at high margin fails the
// high-margin verify, named in its message, and passes the normal one.
TEST_F(PgmeQuenbySim, AHighMarginFaultFailsTheHighMarginVerify)
{
    program_both();
    // The fault is put into the board file between two sessions: the old one is reset, simboard
    // edits the file, and then the hardware, chain and algorithm are set up again. The programmed
    // content stays in the board.
    vji_test_reset();
    zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", (m_dir / "board.json").string(), "1", "margin_word", "0x1400"});
    ASSERT_TRUE(m_engine.set_hardware(QUENBY_BOARD_ID));
    chain(1, 2, PGM_OP_VERIFY);
    ASSERT_TRUE(m_algorithm->init(ALL));
    MSG_CAPTURE capture;
    EXPECT_EQ(m_algorithm->verify(ALL, PGM_INSTR_ISC_READ), 1u);
    EXPECT_EQ(m_algorithm->verify(ALL, PGM_INSTR_ISC_READ_HIGH_MARGIN), 0u);
    EXPECT_EQ(capture.texts(MSG_KIND_INFO),
              (std::vector<std::string>{"Performing verification on device(s)",
                                        "Performing high-margin verification on device(s)"}));
    // The fault is given as a word number and the message shows a byte address: 0x1400 * 4 =
    // 0x5000. That lies in block 3 of the smaller device, which spans 12288 to 22527. This is the
    // sole error, so the normal-margin verify reported none.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Verify (address 0x00005000) failure on device number 1"});
    EXPECT_EQ(m_algorithm->program(ALL, 1, 0), 1u) << "an empty block range succeeds at once";
    m_algorithm->special_end(false, ALL);
    EXPECT_TRUE(m_algorithm->end(ALL));
    EXPECT_TRUE(m_algorithm->end(ALL)) << "a second end does nothing";
}

// The flash map of an examined image follows its backup: CFM_ADD names the
// first sector of the one image (the sectors before it are user flash),
// CFM_X2 splits CFM0 from CFM2 and CFM1; without an intact backup every
// configuration sector is one image.
TEST_F(PgmeQuenbySim, TheFlashMapFollowsTheBackup)
{
    chain(1, 2, PGM_OP_EXAMINE);
    ASSERT_TRUE(m_algorithm->init(ALL));
    // An entry holds a start address in bytes and a length in bits: 0x4000 bits are the 2048 bytes
    // of block 0. In the first row below, CFM0 starts at 0x5800, the start of block 4, and 0x3C000
    // bits are 30720 bytes, the 10240 and 20480 of blocks 4 and 5.
    const std::string icb = "bICB 00000000 00004000;";
    struct ROW
    {
        const char* name;
        uint8_t byte_3, byte_4;  // backup vector bytes 3 (CFM_ADD at bits 4, 5) and 4 (CFM_X2 at bit 7)
        bool sealed;
        std::string map;
    } rows[] = {
        {"CFM_ADD 0", 0x00, 0x00, true, "mCFM0 00005800 0003C000;tUFM 00001000 00024000;"},
        {"CFM_ADD 1", 0x10, 0x00, true, "mCFM0 00008000 00028000;tUFM 00001000 00038000;"},
        {"CFM_ADD 2", 0x20, 0x00, true, "mCFM0 00003000 00050000;tUFM 00001000 00010000;"},
        {"CFM_ADD 3", 0x30, 0x00, true, "mCFM0 00003000 00050000;tUFM 00001000 00010000;"},
        {"CFM_X2", 0x00, 0x80, true, "mCFM0 00008000 00028000;mCFM1 00003000 00028000;tUFM 00001000 00010000;"},
        {"no intact backup", 0x00, 0x00, false, "mCFM0 00003000 00050000;tUFM 00001000 00010000;"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The image ends where block 5 does, and the backup lies at 32768, the start of block 5.
        std::vector<uint8_t> image(53248, 0xFF);
        uint8_t* backup = image.data() + 32768;
        std::fill(backup, backup + 16, 0);
        // The vector's bytes sit at the odd positions of the backup, so vector byte 3 is at offset
        // 7 and byte 4 at offset 9.
        backup[2 * 3 + 1] = row.byte_3;
        backup[2 * 4 + 1] = row.byte_4;
        // Sealing follows once both bytes are in place. The last row has the same bytes as the
        // first and differs in the missing seal alone, yet its map is that of CFM_ADD 2, with all
        // of blocks 3 to 5 in one image.
        if (row.sealed)
            PGM_CHAIN_ELEMENT::seal_icb_backup(backup);
        EXPECT_EQ(m_algorithm->interpret_backup_bits(image.data(), 0), icb + row.map);
    }
}

// The clamp bit goes to the cell that holds the bit index: an index past
// the cell count but within the register writes its cell; a cell past the
// register is refused.
TEST_F(PgmeQuenbySim, AClampBitIsWrittenIntoTheCellOfItsIndex)
{
    chain(1, 2, PGM_OP_PROGRAM);
    const PGM_JTAG_BSR bsr(96, true);
    // Three bits for each of the 96 cells.
    PGM_BIT_ARRAY vector(288);
    m_algorithm->overwrite_io_clamp_bit(&bsr, vector, 100, true, true);
    // 100 / 3 = 33, so the cell owns bits 99 to 101, and the last two of them are set.
    EXPECT_TRUE(vector[3 * 33 + 1] && vector[3 * 33 + 2]) << "index 100 lies in cell 33";
    MSG_CAPTURE capture;
    // 288 / 3 = 96 is the first cell number past the register. The index in the error text is
    // therefore the cell number, not the bit index passed in.
    EXPECT_FALSE(msg_run_guarded([&] { m_algorithm->overwrite_io_clamp_bit(&bsr, vector, 288, true, true); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"index < jtag_bsr->n_bsr_cells()"});
}

}  // namespace

namespace {

// The helper image's flash-access IP, reached through the debug hub of a
// third device: whole blocks of the first device's file go through it in
// chunks of one IP memory, the IP's memories busy side by side.
class PgmeQuenbyFlashIp : public PgmeQuenbySim
{
protected:
    void SetUp() override
    {
        // The base fixture's SetUp is called directly, passing over PgmeQuenbySim's, because the
        // hub device has to be added to the board before the hardware is chosen.
        PGME_SIM_FIXTURE::SetUp();
        std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/quenby.json");
        nlohmann::json board = nlohmann::json::parse(in);
        board["devices"].push_back({{"name", "ZN1F40"},
                                    {"model", "hub"},
                                    {"instructions", {{"USER0", "0x00C"}, {"USER1", "0x00E"}}},
                                    {"hub",
                                     {{"nodes",
                                       {{{"kind", "quenby_flash_ip"}, {"memories", 2}, {"exponent", 8},
                                         {"flash_bytes", 65536}}}}}}});
        use_board(board.dump());
        open_board();
    }
    // Kept apart from SetUp so that a test can change the board file and then start a new session.
    // The hardware, chain and algorithm come first, since the node is opened on the engine's
    // chain.
    void open_board()
    {
        ASSERT_TRUE(m_engine.set_hardware(QUENBY_BOARD_ID));
        chain(1, 2, PGM_OP_PROGRAM);
        ASSERT_TRUE(m_algorithm->init(ALL));
        ASSERT_EQ(JAPI::open_sld_node(m_engine.get_chain_id(), m_hub, m_node, 2, 3, 24, true, true, nullptr, nullptr),
                  SLD_NO_ERROR);
    }
    void TearDown() override
    {
        // The node is closed while the engine and its chain still exist.
        close_node();
        PgmeQuenbySim::TearDown();
    }
    void close_node()
    {
        // A zero handle means nothing is open, so calling this again after a close has no effect.
        if (m_hub != 0)
            sld_hub_close(m_hub);
        m_hub = 0;
        m_node = 0;
    }
    // Every sector of device 1 with the operation; true when all passed.
    bool blocks(unsigned operation)
    {
        bool ok = true;
        // Stops at the first block that fails. The 2 and the 8 passed on must agree with the
        // memories and exponent of the board's IP node.
        for (unsigned b = 1; ok && b <= 5; ++b)
            ok = m_algorithm->ip_access_flash(m_node, 0, b, 2, 8, 81920 / 4, 0, operation);
        return ok;
    }

    SLD_HUB_HANDLE m_hub = 0;
    SLD_NODE_HANDLE m_node = 0;
};

// These are bits that can be combined in one request: ERASE | PROGRAM | VERIFY is 13. They fill
// the low four bits, and ip_access_flash rejects a request with a higher one.
constexpr unsigned ERASE = 1, BLANK = 2, PROGRAM = 4, VERIFY = 8;

TEST_F(PgmeQuenbyFlashIp, BlocksGoThroughTheIpInChunks)
{
    m_engine.set_progress_func([](unsigned percent) { g_progress.push_back(percent); });
    unsigned count = 0, exponent = 0;
    ASSERT_TRUE(m_algorithm->read_ip_info(m_node, count, exponent));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(exponent, 8u);

    // The calls from here on depend on their order, since each finds the flash as the one before
    // left it.
    EXPECT_TRUE(blocks(BLANK)) << "a new flash is blank";
    EXPECT_TRUE(blocks(ERASE | PROGRAM | VERIFY));
    EXPECT_TRUE(blocks(VERIFY));
    EXPECT_FALSE(blocks(BLANK)) << "the blocks hold the file now";
    // Erasing and the blank check go in one request, after which the verify against the file has
    // to fail.
    EXPECT_TRUE(blocks(ERASE | BLANK));
    EXPECT_FALSE(blocks(VERIFY));
    EXPECT_FALSE(g_progress.empty());
}

TEST_F(PgmeQuenbyFlashIp, AFailingMemoryOrARunawayCounterFailsTheBlock)
{
    for (const char* fault : {"ip_memory_fails=1", "ip_counter_ahead=3"})
    {
        SCOPED_TRACE(fault);
        // The session is taken down completely, node first and then the algorithm, before simboard
        // edits the board file.
        close_node();
        m_algorithm.reset();
        vji_test_reset();
        const std::string text = fault;
        const size_t eq = text.find('=');
        // Splits "ip_counter_ahead=3" at the equals sign into the fault's name and value. The 3 in
        // front is the device number of the hub.
        zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", (m_dir / "board.json").string(), "3",
                                text.substr(0, eq), text.substr(eq + 1)});
        open_board();
        EXPECT_FALSE(m_algorithm->ip_access_flash(m_node, 0, 1, 2, 8, 81920 / 4, 0, ERASE | PROGRAM | VERIFY));
        close_node();
        m_algorithm.reset();
        vji_test_reset();
        // Clearing takes the fault's name without a value. It keeps the first fault from still
        // being active in the second round, and reopening gives the next round and TearDown a live
        // session to close.
        zentrel_run_in(m_dir, {zentrel_program("simboard"), "clear", (m_dir / "board.json").string(), "3",
                                text.substr(0, eq)});
        open_board();
    }
}

TEST_F(PgmeQuenbyFlashIp, ARequestOutsideTheIpsOperationsIsAnInternalError)
{
    // Each case breaks one condition and keeps the other arguments valid, so the text of the
    // internal error shows which check stopped it.
    struct CASE
    {
        unsigned block, operation, exponent;
        const char* error;
    };
    for (const CASE& c : {CASE{1, 0x10 | PROGRAM, 8, "(operation & 0xF0) == 0"},
                          CASE{1, 0, 8, "(operation & 0x0F) != 0"},
                          CASE{0, PROGRAM, 8, "block_index > 0 && block_index <= DWORD(PGM_FLASH_BLOCK_CFM0)"},
                          CASE{6, PROGRAM, 8, "block_index > 0 && block_index <= DWORD(PGM_FLASH_BLOCK_CFM0)"},
                          CASE{1, PROGRAM, 11, "(BLOCK_UINT_SIZE % MEMORY_UINT_SIZE) == 0"}})
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded(
            [&] { m_algorithm->ip_access_flash(m_node, 0, c.block, 2, c.exponent, 81920 / 4, 0, c.operation); }))
            << c.error;
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{c.error});
    }
}

}  // namespace
