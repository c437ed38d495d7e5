// The quad-SPI flash loader algorithm in process: its flash table as the
// identification searches it, the transfer geometry, and the window
// selection of a loader element identified on a board of the test's own.
#include "pgme_qpfl_algorithm.h"

#include "messaging.h"
#include "pgme_family_step.h"
#include "pgme_family_table.h"
#include "pgme_programmer.h"

#include "pfl_test_board.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

int row_of(const PGME_QSPI_FLASH* row)
{
    return row == nullptr ? -1 : int(row - QSPI_LIST);
}

TEST(QpflFlashList, EveryRowIsFoundByItsIdsOrByAnEarlierRowOfTheSameName)
{
    ASSERT_EQ(QSPI_LIST_ROWS, 45u);
    EXPECT_TRUE(QSPI_LIST[QSPI_LIST_ROWS].end_row());
    for (unsigned i = 0; i < QSPI_LIST_ROWS; ++i)
    {
        const PGME_QSPI_FLASH& row = QSPI_LIST[i];
        SCOPED_TRACE(std::to_string(i) + " " + row.maker + " " + row.name);
        const uint32_t setting = row.gate == 0xFFFFFFFF ? 0 : row.gate;
        const PGME_QSPI_FLASH* found = pgme_qspi_find(row.mfc_id, row.device_id, row.extra_id, setting);
        ASSERT_NE(found, nullptr);
        EXPECT_LE(row_of(found), int(i));
        EXPECT_STREQ(found->name, row.name);
        EXPECT_EQ(found->density_bits(), row.density_bits());
        EXPECT_TRUE(row.addessing_bit == 24 || row.addessing_bit == 32);
        EXPECT_EQ(row.addessing_bit == 32, row.density_mbit > 128) << "flashes past 16 MiB take 4-byte addresses";
    }
}

TEST(QpflFlashList, IdentificationCases)
{
    struct ROW
    {
        const char* what;
        uint32_t mfc, device, extra, setting;
        int row;
    } rows[] = {
        {"Micron-type 0xBA18, setting 0: Numonyx", 0x20, 0xBA18, 0, 0, 22},
        {"the same with setting 1: VELMONT", 0x20, 0xBA18, 0, 1, 3},
        {"Atmel without bit 2", 0x1F, 0x8600, 0, 4, -1},
        {"Atmel with bit 2", 0x1F, 0x8600, 0, 2, 10},
        {"Winbond without bit 4", 0xEF, 0x4018, 0, 2, -1},
        {"Winbond with bit 4", 0xEF, 0x4018, 0, 4, 44},
        {"Spansion 0x2018, fifth byte 1: 64-KiB sectors", 0x01, 0x2018, 1, 0, 34},
        {"Spansion 0x2018, fifth byte 0: 256-KiB sectors", 0x01, 0x2018, 0, 0, 35},
        {"Spansion 0x0219, fifth byte 1", 0x01, 0x0219, 1, 0, 36},
        {"Spansion 0x0219, fifth byte 0", 0x01, 0x0219, 0, 0, 37},
        {"the fifth byte of other flashes is not compared", 0x01, 0x0220, 7, 0, 38},
        {"unknown ids", 0x20, 0xCC18, 0, 0xFF, -1},
    };
    for (const ROW& r : rows)
    {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(row_of(pgme_qspi_find(r.mfc, r.device, r.extra, r.setting)), r.row);
    }
    EXPECT_EQ(QSPI_LIST[34].sector_bytes(), 64u * 1024);
    EXPECT_EQ(QSPI_LIST[35].sector_bytes(), 256u * 1024);
}

TEST(QpflWireFormat, TransferGeometryAndCommandWord)
{
    struct ROW
    {
        unsigned count, address_bits;
        uint32_t shift_count, last_byte_count;
    } rows[] = {{1, 24, 8, 29}, {2, 32, 16, 22}, {1, 32, 8, 30}, {31, 32, 241, 21}};
    for (const ROW& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.count) + " flashes, " + std::to_string(r.address_bits) + " bits");
        uint32_t shifts = 0, last = 0;
        PGME_QPFL_ALGORITHM::transfer_geometry(r.count, r.address_bits, shifts, last);
        EXPECT_EQ(shifts, r.shift_count);
        EXPECT_EQ(last, r.last_byte_count);
        EXPECT_EQ(33 * (shifts - 1) + last, 256 * r.count + 1 + r.address_bits / 8) << "command and data bytes";
    }
    // Opcode and value go out most significant bit first from bit 0.
    EXPECT_EQ(PGME_QPFL_ALGORITHM::make_opcode_qword(0x9F, 0, 0), 0xF9u);
    EXPECT_EQ(PGME_QPFL_ALGORITHM::make_opcode_qword(0x01, 0x0002, 16), 0x80u | (0x4000u << 8));
    EXPECT_EQ(PGME_QPFL_ALGORITHM::make_opcode_qword(0x03, 0x800001, 24), 0xC0u | (uint64_t(0x800001) << 8));
    EXPECT_EQ(PGME_QPFL_ALGORITHM::swap_byte(0x11223344, 3), 0x00443322u);
    // An end of 0 stands for 2^32.
    EXPECT_TRUE(PGME_QPFL_ALGORITHM::check_region_overlap(0xFFFFFF00, 0, 0xFFFFFFF0, 0xFFFFFFF8));
    EXPECT_FALSE(PGME_QPFL_ALGORITHM::check_region_overlap(0, 0x100, 0x100, 0x200));
}

constexpr uint32_t GROUP_BYTES = 0x1000000;

// An FPGA element with the group child (16 MiB of data) and pages of its own.
struct GROUP_ELEMENT
{
    struct PAGE
    {
        const char* name;
        uint32_t start, bytes, mask;
    };
    GROUP_ELEMENT(uint32_t group_mask, std::initializer_list<PAGE> pages, const char* group = "QSPI_128Mb")
        : e(PGM_DEVICE_INDEX::lookup_device("ZT1A"))
    {
        EXPECT_TRUE(e.setup_qspi_child_device(group, group_mask));
        e.set_child_range(0, 0, uint64_t(GROUP_BYTES) * 8);
        for (const PAGE& p : pages)
        {
            EXPECT_TRUE(e.setup_child_device("QSPI_128Mb", p.mask, false));
            const unsigned c = e.get_n_children(PGM_POF_BLOCK_FLASH) - 1;
            e.set_child_user_display_name(c, p.name);
            e.set_child_range(c, p.start, uint64_t(p.bytes) * 8);
        }
        std::vector<uint8_t> data(GROUP_BYTES, 0xFF);
        for (uint32_t i = 0; i < 0x40000; ++i)
            data[i] = uint8_t(i * 7);
        e.init_sec_bitfield(data.data(), data.size(), 0);
    }
    PGM_CHAIN_ELEMENT e;
};

struct ALGORITHM
{
    explicit ALGORITHM(PGM_CHAIN_ELEMENT* element) : chain{element}
    {
        EXPECT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        qpfl = std::make_unique<PGME_QPFL_ALGORITHM>(&engine, &chain, engine.get_chain_id());
    }
    bool init()
    {
        return qpfl->set_active_device(PGME_QPFL_ALGORITHM::DEFAULT_STATE, 0, PGME_QPFL_ALGORITHM::EVERY_OPERATION,
                                       0) &&
               qpfl->init(0);
    }
    PGME_PROGRAMMER engine;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    std::unique_ptr<PGME_QPFL_ALGORITHM> qpfl;
};

const char* const ONE_FLASH =
    R"({"kind": "qpfl", "flash": {"size": "0x1000000", "sector_size": "0x10000", "id": "0x20BA18"}})";

class QpflWindows : public PFL_TEST_BOARD
{
protected:
    QpflWindows() : PFL_TEST_BOARD("qpfl_alg_") {}
};

// A chain longer than the hub list the debug-hub layer reads is a chain
// that can't be read, not a design without the loader: the loader is there.
TEST_F(QpflWindows, AHubListThatDoesNotMatchTheChainIsNamedAsTheChain)
{
    write(ONE_FLASH);
    GROUP_ELEMENT group(PGM_OP_PROGRAM | PGM_OP_VERIFY, {});
    PGM_CHAIN_ELEMENT second(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    second.set_position(1);
    ALGORITHM a(&group.e);
    a.chain.push_back(&second);
    MSG_CAPTURE capture;
    EXPECT_FALSE(a.init());
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 209040)) << "the chain is named";
    EXPECT_FALSE(capture.contains(MSG_KIND_ERROR, 209062)) << "the loader is there";
}

TEST_F(QpflWindows, SelectionOfTheWholeDeviceAndOfProgramWindows)
{
    write(ONE_FLASH);
    {
        GROUP_ELEMENT idle(0, {{"Page_0", 0, 0x1000, 0}});
        ALGORITHM a(&idle.e);
        EXPECT_FALSE(a.qpfl->set_active_device(PGME_QPFL_ALGORITHM::DEFAULT_STATE, 0,
                                               PGME_QPFL_ALGORITHM::EVERY_OPERATION, 0))
            << "no child asks for anything";
    }
    GROUP_ELEMENT group(PGM_OP_PROGRAM | PGM_OP_VERIFY, {});
    ALGORITHM a(&group.e);
    // Before identification: the whole device, no flash model needed.
    ASSERT_TRUE(a.init()) << "identified on the board";
    EXPECT_STREQ(a.qpfl->flash()->name, "QSPI_128Mb");
    struct ROW
    {
        uint32_t offset;
        unsigned mask;
        bool selected;
    } rows[] = {
        {0, PGM_OP_PROGRAM, true},           {0x3FF00, PGM_OP_PROGRAM, true},
        {0x40000, PGM_OP_PROGRAM, false},    // all 0xFF: nothing to send
        {0x40000, PGM_OP_VERIFY, true},      {GROUP_BYTES, PGM_OP_PROGRAM, false},  // past the data
        {0, PGM_OP_BLANK_CHECK, false},
    };
    for (const ROW& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.offset) + " mask " + std::to_string(r.mask));
        EXPECT_EQ(a.qpfl->set_active_device(r.offset, 0, r.mask, 0), r.selected);
        EXPECT_EQ(a.qpfl->get_op_mask()[0].active != 0, r.selected);
    }
    EXPECT_TRUE(a.qpfl->set_active_device(PGME_QPFL_ALGORITHM::DEFAULT_STATE, 0, PGME_QPFL_ALGORITHM::EVERY_OPERATION, 0));
    EXPECT_TRUE(a.qpfl->end(0));
}

// Bulk erase is chosen when it is no slower than the sectors the data
// reaches, on a flash of one die only: the same 16 MiB of data choose it on
// row 22 (250 s against 256 sectors of 3 s) and not on the two-die row 26
// (480 s against 768 s).
TEST_F(QpflWindows, BulkEraseIsChosenOnlyForAFlashOfOneDie)
{
    const struct
    {
        const char* node;
        const char* group;
        bool bulk;
    } rows[] = {
        {ONE_FLASH, "QSPI_128Mb", true},
        {R"({"kind": "qpfl", "flash": {"size": "0x4000000", "sector_size": "0x10000", "id": "0x20BA20"}})",
         "QSPI_512Mb", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.group);
        write(row.node);
        GROUP_ELEMENT group(PGM_OP_PROGRAM | PGM_OP_VERIFY, {}, row.group);
        ALGORITHM a(&group.e);
        ASSERT_TRUE(a.init());
        EXPECT_EQ(a.qpfl->flash()->dies, row.bulk ? 1u : 2u);
        EXPECT_TRUE(a.qpfl->set_active_device(0, 0, PGM_OP_ERASE, 0));
        EXPECT_EQ(a.qpfl->bulk_erase_chosen(), row.bulk);
        EXPECT_TRUE(a.qpfl->set_active_device(PGME_QPFL_ALGORITHM::DEFAULT_STATE, 0,
                                              PGME_QPFL_ALGORITHM::EVERY_OPERATION, 0));
        EXPECT_TRUE(a.qpfl->end(0));
        reset_clients();
    }
}

// Erase windows that a page asking for Program selects also erase parts of
// pages that only ask for Verify: the program step writes those parts
// again. UFM and CFM children take no part.
TEST_F(QpflWindows, AccidentalErasesSelectTheLaterProgramWindows)
{
    write(ONE_FLASH);
    GROUP_ELEMENT group(0, {
                               {"Page_0", 0x00000, 0x18000, PGM_OP_PROGRAM},        // sectors 0 and 1 (half)
                               {"Page_1", 0x18000, 0x18000, PGM_OP_VERIFY},         // back of sector 1, all of 2
                               {"Page_2", 0x31000, 0x1000, PGM_OP_VERIFY},          // inside sector 3
                               {"Page_3", 0x30000, 0x800, PGM_OP_PROGRAM},          // selects sector 3
                               {"UFM", 0x50000, 0x1000, PGM_OP_PROGRAM},            // left out
                           });
    ALGORITHM a(&group.e);
    ASSERT_TRUE(a.init());
    struct ROW
    {
        uint32_t offset;
        unsigned mask;
        bool selected;
    } rows[] = {
        {0x00000, PGM_OP_ERASE, true},
        {0x10000, PGM_OP_ERASE, true},    // the first part of Page_1, [0x18000, 0x20000), goes along
        {0x20000, PGM_OP_ERASE, false},   // Page_1 alone: nothing erases here
        {0x30000, PGM_OP_ERASE, true},    // Page_2 [0x31000, 0x32000) goes along
        {0x50000, PGM_OP_ERASE, false},   // only the UFM child asks
        {0x17F00, PGM_OP_PROGRAM, true},  // Page_0
        {0x18000, PGM_OP_PROGRAM, true},  // the erased back of Page_1
        {0x1FF00, PGM_OP_PROGRAM, true},
        {0x20000, PGM_OP_PROGRAM, false}, // Page_1 was not erased there
        {0x31000, PGM_OP_PROGRAM, true},  // the erased middle Page_2
        {0x32000, PGM_OP_PROGRAM, false},
        {0x50000, PGM_OP_PROGRAM, false},
    };
    for (const ROW& r : rows)
    {
        SCOPED_TRACE(std::to_string(r.offset) + " mask " + std::to_string(r.mask));
        EXPECT_EQ(a.qpfl->set_active_device(r.offset, 0, r.mask, 0), r.selected);
    }
    EXPECT_TRUE(a.qpfl->device_info().accidental_erase);
    const PGME_QPFL_CHILD_MASK_INFO& page_1 = a.qpfl->device_info().child_mask_info[2];
    EXPECT_TRUE(page_1.back_erased);
    EXPECT_EQ(page_1.back_start, 0x18000u);
    EXPECT_EQ(page_1.back_end, 0x20000u);
    EXPECT_EQ(a.qpfl->device_info().child_mask_info.size(), 5u) << "the UFM child has no entry";
    EXPECT_TRUE(a.qpfl->set_active_device(PGME_QPFL_ALGORITHM::DEFAULT_STATE, 0, PGME_QPFL_ALGORITHM::EVERY_OPERATION, 0));
    EXPECT_TRUE(a.qpfl->end(0));
}

// Without its algorithm a chain whose loader has flash work is refused by
// name, never reported as done.
TEST_F(QpflWindows, AGroupToProgramNeedsTheAlgorithm)
{
    write(ONE_FLASH);
    GROUP_ELEMENT group(PGM_OP_PROGRAM, {});
    PGME_PROGRAMMER engine;
    ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
    std::vector<PGM_CHAIN_ELEMENT*> chain{&group.e};
    PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_QPFL, nullptr);
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(engine.engage(PGM_JTAG, &chain, false, nullptr));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR).front(),
                  "Programming error: the device family of algorithm PGME_QPFL_ALGORITHM can't be programmed by this "
                  "version of the Programmer");
    }
    PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_QPFL, pgme_family_row(PGME_STEP_QPFL).builtin_algorithm);
    MSG_CAPTURE quiet;
    EXPECT_TRUE(engine.engage(PGM_JTAG, &chain, false, nullptr));
}

class QpflFlashNames : public PFL_TEST_BOARD
{
protected:
    QpflFlashNames() : PFL_TEST_BOARD("qpfl_names_") {}
};

// The name query outside a run: the group the loader reports (its count
// from the grant status: 0x8B five flashes, 0xC2 one with the multi-lane
// reset), the Micron-type flash of gate 0xFFFFFFFF unless "PGM_PFL_QSPI_MFC"
// admits the VELMONT rows; no loader, or no grant, gives no name.
TEST_F(QpflFlashNames, TheQueryNamesTheGroupBehindTheLoader)
{
    const std::string flash = R"("flash": {"size": "0x1000000", "id": "0x20BA18"})";
    struct ROW
    {
        const char* what;
        std::string node;
        const char* settings;
        const char* name;
        const char* maker_line;
    } rows[] = {
        {"one flash, multi-lane", R"({"kind": "qpfl", "multi_io": true, )" + flash + "}", "", "QSPI_128Mb", "Numonyx"},
        {"five flashes", R"({"kind": "qpfl", "device_count": 5, "status_bit0": true, )" + flash + "}", "",
         "QSPI_128Mb*5", "Numonyx"},
        {"VELMONT admitted", R"({"kind": "qpfl", )" + flash + "}", "PGM_PFL_QSPI_MFC=1\n", "QSPI_128Mb", "VELMONT"},
        {"never granted", R"({"kind": "qpfl", "never_granted": true, )" + flash + "}", "", "", nullptr},
        {"no loader node", R"({"kind": "test", "id": 1, "version": 2})", "", "", nullptr},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        settings(row.settings);
        write(row.node, "ZT1A", R"(, "jtag_clock": 100000)");  // a slow cable: fewer grant requests in 5 s
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(engine.get_qpfl_device_name({&element}, 0), row.name);
        if (row.maker_line != nullptr)
        {
            bool found = false;
            for (const std::string& line : capture.texts(MSG_KIND_DEBUG))
                found = found || (line.find("Quad SPI Flash device detected") != std::string::npos &&
                                  line.find(row.maker_line) != std::string::npos);
            EXPECT_TRUE(found) << row.maker_line;
        }
        reset_clients();
    }
}

}  // namespace
