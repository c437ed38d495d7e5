// The TAP move tables against a breadth-first search over the IEEE 1149.1
// diagram, and the module tables at the places their readers use.
#include "pgmtq.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <deque>

namespace {

// next[state][tms] as IEEE 1149.1 draws it.
const int k_next[16][2] = {{1, 0},   {1, 2},   {3, 9},   {4, 5},   {4, 5},   {6, 8},   {6, 7},   {4, 8},
                           {1, 2},   {10, 0},  {11, 12}, {11, 12}, {13, 15}, {13, 14}, {11, 15}, {1, 2}};
// True for the states the diagram can hold in: in each of them one TMS value leads back to the
// same state. That value is 1 for state 0 and 0 for states 1, 4, 6, 11 and 13.
const bool k_stable[16] = {true, true, false, false, true, false, true, false,
                           false, false, false, true, false, true, false, false};

// The shortest TMS walks from one state, and whether each is unique.
struct WALKS
{
    // Bit 0 is the TMS value of the first clock; only the low length bits belong to the walk.
    unsigned tms[16] = {};
    unsigned length[16] = {};
    bool unique[16] = {};
};

// Counts the shortest walks as it finds them. The queue serves all states at one distance before
// the next distance, so paths[state] is final by the time it is added to a successor.
WALKS breadth_first(int from)
{
    WALKS walks;
    bool seen[16] = {};
    int paths[16] = {};
    seen[from] = true;
    paths[from] = 1;
    std::deque<int> queue{from};
    while (!queue.empty())
    {
        const int state = queue.front();
        queue.pop_front();
        for (int bit = 0; bit < 2; ++bit)
        {
            const int next = k_next[state][bit];
            if (!seen[next])
            {
                seen[next] = true;
                // The new move goes above the bits already stored. From state 1 to 4 the moves are
                // 1, 0, 0, which gives tms 0x01 and length 3.
                walks.tms[next] = walks.tms[state] | (unsigned(bit) << walks.length[state]);
                walks.length[next] = walks.length[state] + 1;
                queue.push_back(next);
            }
            // Also reached for states already seen, so a second walk of equal length raises the
            // count and clears unique.
            if (next != from && walks.length[next] == walks.length[state] + 1)
                paths[next] += paths[state];
        }
    }
    for (int to = 0; to < 16; ++to)
        walks.unique[to] = paths[to] == 1;
    return walks;
}

TEST(PgmtqTapTables, EveryCellIsTheDiagramsMoveWithTheResetAndStayRules)
{
    for (int from = 0; from < 16; ++from)
    {
        const WALKS walks = breadth_first(from);
        for (int to = 0; to < 16; ++to)
        {
            const unsigned tms = tap_transition_tms[from * 16 + to];
            const unsigned tck = tap_transition_tck[from * 16 + to];
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            // The search result is not used here: five clocks with TMS at 1 reach reset from any
            // state, even where fewer would do. State 4, for example, goes 5, 8, 2, 9, 0.
            if (to == PGMTQ_STATE_RESET)
            {
                EXPECT_EQ(tms, 0xFFu);
                EXPECT_EQ(tck, 5u);
            }
            else if (to == from)
            {
                EXPECT_EQ(tms, 0u);
                // A state that can hold gets one clock with TMS at 0; in the others a clock would
                // leave the state, so the move takes none.
                EXPECT_EQ(tck, k_stable[from] ? 1u : 0u);
            }
            else
            {
                // Were there two shortest walks, the table could rightly hold either one, and
                // comparing it with the search's pick would prove nothing.
                EXPECT_TRUE(walks.unique[to]);
                EXPECT_EQ(tms, walks.tms[to]);
                EXPECT_EQ(tck, walks.length[to]);
            }
            // Walking the stored bits really ends in the target.
            int state = from;
            // This also covers the reset and stay cells, which were not compared with the search.
            for (unsigned clock = 0; clock < tck; ++clock)
                state = k_next[state][(tms >> clock) & 1];
            EXPECT_EQ(state, to);
        }
    }
}

TEST(PgmtqTapTables, CellsNamedByTheirUsers)
{
    // Literal values, independent of the search above. 0xAF over 8 clocks reads 1, 1, 1, 1, 0, 1,
    // 0, 1 from the low bit and takes state 4 through 5, 8, 2, 9, 10, 12 and 13 to 14.
    const struct
    {
        int from, to;
        unsigned tms, tck;
    } cells[] = {
        {PGMTQ_STATE_IDLE, PGMTQ_STATE_DRSHIFT, 0x01, 3},     {PGMTQ_STATE_IREXIT1, PGMTQ_STATE_IRSHIFT, 0x02, 3},
        {PGMTQ_STATE_IRSELECT, PGMTQ_STATE_IDLE, 0x01, 2},    {PGMTQ_STATE_RESET, PGMTQ_STATE_RESET, 0xFF, 5},
        {PGMTQ_STATE_DRUPDATE, PGMTQ_STATE_DRUPDATE, 0x00, 0}, {PGMTQ_STATE_DRPAUSE, PGMTQ_STATE_DRPAUSE, 0x00, 1},
        {PGMTQ_STATE_DRSHIFT, PGMTQ_STATE_IREXIT2, 0xAF, 8},  {PGMTQ_STATE_DRSHIFT, PGMTQ_STATE_DRCAPTURE, 0x07, 4},
    };
    for (const auto& cell : cells)
    {
        EXPECT_EQ(tap_transition_tms[cell.from * 16 + cell.to], cell.tms) << cell.from << " " << cell.to;
        EXPECT_EQ(tap_transition_tck[cell.from * 16 + cell.to], cell.tck) << cell.from << " " << cell.to;
    }
}

TEST(PgmtqTables, VocabularyAtThePlacesItsReadersUse)
{
    EXPECT_EQ(PGMTQ_SVF_STATE_QSTRING[PGMTQ_STATE_IRPAUSE], "IRPAUSE");
    EXPECT_EQ(PGMTQ_COMBOBOX_TAP_STATE[PGMTQ_STATE_DREXIT2], "Exit2-DR");
    EXPECT_EQ(PGMTQ_COMBOBOX_SIR_TAP_STATE[1], "End scan in Pause-IR state");
    // Text and value lists are parallel: entry 1 must mean Pause-IR in both.
    EXPECT_EQ(PGMTQ_COMBOBOX_SIR_TAP_STATE_VALUE[1], PGMTQ_STATE_IRPAUSE);
    EXPECT_EQ(PGMTQ_COMBOBOX_SDR_TAP_STATE_VALUE[1], PGMTQ_STATE_DRPAUSE);
    EXPECT_EQ(PGMTQ_COMBOBOX_SDR_TAP_STATE_VALUE[2], PGMTQ_STATE_RESET);
    EXPECT_EQ(PGMTQ_COMBOBOX_RUNTEST_TAP_STATE_VALUE[3], PGMTQ_STATE_IRPAUSE);
    // In this list the row number is the state number itself.
    for (int i = 0; i < PGMTQ_STATE_COUNT; ++i)
        EXPECT_EQ(PGMTQ_COMBOBOX_GOTO_TAP_STATE_VALUE[i], i);
    for (const QString* keyword :
         {&JTAG_COMMAND_RUNTEST_KEYWORD, &JTAG_COMMAND_SIR_KEYWORD, &JTAG_COMMAND_SDR_KEYWORD,
          &JTAG_COMMAND_STATE_KEYWORD})
        EXPECT_TRUE(keyword->endsWith(' ') && !keyword->endsWith("  ")) << keyword->toStdString();
    // The name and code tables share one index, so reordering one without the other would pair a
    // command with the wrong code.
    EXPECT_EQ(PGMTQ_SVF_COMMAND_STRING[12], "PIOMAP");
    EXPECT_EQ(PGMTQ_SVF_COMMAND_ASSEMBLY[12], 0xD3);
    EXPECT_EQ(PGMTQ_SVF_COMMAND_STRING[13], "PIO");
    EXPECT_EQ(PGMTQ_SVF_COMMAND_ASSEMBLY[13], 0xDA);
    EXPECT_EQ(PGMTQ_SVF_KEYWORD_SYNTAX[0], "HZ");
    EXPECT_EQ(PGMTQ_SVF_KEYWORD_SYNTAX[18], "INOUT");
    EXPECT_EQ(PGMTQ_LOG_TYPE_STRING[PGMTQ_LOG_COMMAND], "Command: ");
    EXPECT_EQ(PGMTQ_COMBOBOX_COMMAND[4], "ENDIR");
}

TEST(PgmtqTables, SignalRowsAndTheDummyName)
{
    ASSERT_EQ(M_DEVICES_SIGNAL.size(), 2u);
    const DEVICE_BSR_SIGNAL* second = pgmtq_find_device_signal(M_DEVICES_SIGNAL[1].idcodes.at(1));
    // Compares addresses: the lookup must return the table's own record, found here by its second
    // IDCODE.
    ASSERT_EQ(second, &M_DEVICES_SIGNAL[1]);
    EXPECT_EQ(second->total_bsr, 756u);
    EXPECT_EQ(second->family, 67u);
    const std::vector<std::pair<std::string, uint32_t>> cells = {{"nCONFIG", 49}, {"nSTATUS", 22}, {"CONF_DONE", 13}};
    ASSERT_EQ(second->indexes.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_EQ(second->indexes[i].name, cells[i].first);
        EXPECT_EQ(second->indexes[i].index, cells[i].second);
    }
    // Cell indexes count from 0, so a record with 756 cells allows 0 to 755.
    for (const DEVICE_BSR_SIGNAL& record : M_DEVICES_SIGNAL)
        for (const SIGNAL_BSR_INDEX& cell : record.indexes)
            EXPECT_LT(cell.index, record.total_bsr);
    EXPECT_EQ(pgmtq_find_device_signal(0x12345677), nullptr);
    EXPECT_TRUE(pgmtq_is_dummy_part_name("programmer Dummy bit"));
    EXPECT_FALSE(pgmtq_is_dummy_part_name("PGM_DUMMY_PART"));
    EXPECT_FALSE(pgmtq_is_dummy_part_name(nullptr));
}

TEST(PgmtqTables, TheFiftyTwoIconsLoad)
{
    ASSERT_EQ(pgmtq_icon_resource_names().size(), 52u);
    // QImage is null both when the resource is missing and when it cannot be decoded.
    for (const QString& name : pgmtq_icon_resource_names())
        EXPECT_FALSE(QImage(name).isNull()) << name.toStdString();
    // The session log names them without the slash; the same resource.
    EXPECT_TRUE(QFile::exists(":icons/pgmtq_log_svf_icon.png"));
    EXPECT_FALSE(pgmtq_log_type_icon(PGMTQ_LOG_COMMAND).isNull());
}

}  // namespace
