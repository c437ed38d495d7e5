// The byte-code interpreter over assembled images on the sample board:
// every opcode with its stack before and after, the statuses, version 0's
// initialisation list, version 1's actions, procedure marks and exit codes,
// the stack limit, the progress estimate, KEY_PROGRAM's clock control and
// the SET_NCS export.
#include "pgme_jbi_test_player.h"
#include "pgme_stapl_assembler.h"

#include "messaging.h"
#include "pgme_programmer.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace {

class PgmeJbiInterpreter : public PGME_JBI_FIXTURE
{
protected:
    // A version-0 program: a sentinel, the inputs, the opcode; then it
    // prints `shown` entries (top first) and exits with the one below them.
    int run_opcode(const std::vector<int32_t>& inputs, const std::string& opcode, size_t shown, std::string& printed,
                   int version = 0)
    {
        std::ostringstream text;
        text << "version " << version << "\nbool A 16 A5C3\nbool B 16\nint X 9\nints N 4\n";
        if (version == 1)
            text << "action A P\nprocedure P\n";
        text << "0x40 777\n";
        for (int32_t value : inputs)
            text << "0x40 " << uint32_t(value) << "\n";
        text << opcode << "\n";
        for (size_t i = 0; i < shown; ++i)
            text << "0x13\n0x40 32\n0x24\n";
        text << "0x14\n0x25\n";
        MSG_CAPTURE capture;
        const int status = play_text(text.str(), version == 1 ? "A" : nullptr);
        const std::vector<std::string> messages = capture.texts(MSG_KIND_INFO);
        printed = messages.empty() ? "" : messages.back();
        return status;
    }
};

TEST_F(PgmeJbiInterpreter, OpcodesChangeTheStackAsTheyShould)
{
    struct ROW
    {
        const char* opcode;
        std::vector<int32_t> before;  // bottom first
        std::string after;            // top first
    };
    const ROW rows[] = {
        {"0x00", {5}, "5"},
        {"0x01", {5}, "5 5"},
        {"0x02", {1, 2}, "1 2"},
        {"0x03", {7, 3}, "10"},
        {"0x03", {INT32_MAX, 1}, "-2147483648"},
        {"0x04", {7, 3}, "4"},
        {"0x05", {7, 3}, "21"},
        {"0x06", {-7, 2}, "-3"},
        {"0x07", {-7, 2}, "-1"},
        {"0x08", {1, 33}, "2"},
        {"0x09", {-8, 1}, "-4"},
        {"0x0A", {0}, "-1"},
        {"0x0B", {6, 3}, "2"},
        {"0x0C", {6, 3}, "7"},
        {"0x0D", {6, 3}, "5"},
        {"0x0E", {0}, "1"},
        {"0x0E", {5}, "0"},
        {"0x0F", {3, 2}, "1"},
        {"0x10", {3, 2}, "0"},
        {"0x12", {8, 0xF0, 0x1F, 0x13}, "1"},
        {"0x12", {8, 0x0F, 0x1F, 0x13}, "0"},
        {"0x26", {4, 4}, "1"},
        {"0x27", {1, 2}, "1"},
        {"0x2C", {-5}, "5"},
        {"0x2C", {INT32_MIN}, "-2147483648"},
        {"0x2D", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "5 4 3 2 1 7 6 5 4 9 8 1"},
        {"0x2F", {}, "0"},
        {"0x40 12", {}, "12"},
        {"0x41 X", {}, "9"},
        {"0x4B 0", {5}, "5"},
        {"0x4B 1", {1, 2}, "1 2"},
        {"0x4C 1", {1, 2}, "1 2 1"},
        {"0x4D X\n0x41 X", {-3}, "-3"},
        {"0x4E N\n0x40 2\n0x58 N", {44, 2}, "44"},
        {"0x4F B\n0x40 0\n0x40 16\n0x59 B", {0x1234, 0, 16}, "4660"},
        {"0x59 A", {4, 8}, "92"},  // bits 4..11 of 0xA5C3 (version 0: start 2nd, count top)
        {"0x80 A B\n0x40 0\n0x40 16\n0x59 B", {0, 0, 16}, "42435"},
        {"0x81 B A\n0x40 0\n0x40 4\n0x59 B", {0, 0, 4}, "12"},  // 0x3 reversed
        {"0xC0 A A B", {16, 0, 0, 0}, "1"},
        {"0x50 @SKIP\n0x40 1\nSKIP:", {0}, ""},
        {"0x50 @SKIP2\n0x40 1\nSKIP2:", {3}, "1"},
        {"0x43 @SUB\n0x42 @DONE\nSUB:\n0x40 8\n0x02\n0x11\nDONE:", {}, "8"},
    };
    for (const ROW& row : rows)
    {
        const size_t shown = size_t(std::count(row.after.begin(), row.after.end(), ' ') + !row.after.empty());
        std::string printed;
        EXPECT_EQ(run_opcode(row.before, row.opcode, shown, printed), 0) << row.opcode;
        EXPECT_EQ(m_exit, 777) << row.opcode << ": the stack holds more or fewer entries";
        EXPECT_EQ(printed, "Programming status: " + (row.after.empty() ? "" : row.after + " ")) << row.opcode;
    }
}

// Version 1 gives ranges as first and last index.
TEST_F(PgmeJbiInterpreter, VersionOneOpcodesTakeRanges)
{
    struct ROW
    {
        const char* opcode;
        std::vector<int32_t> before;
        std::string after;
    };
    const ROW rows[] = {
        {"0x59 A", {4, 11}, "92"},
        {"0x4F B\n0x40 0\n0x40 15\n0x59 B", {0x1234, 0, 15}, "4660"},
        {"0x80 A B\n0x40 0\n0x40 15\n0x59 B", {15, 0, 15, 0}, "42435"},
        {"0x80 A B\n0x40 0\n0x40 15\n0x59 B", {15, 8, 7, 0}, "49920"},  // the low byte to the high one
        {"0xC0 A A A", {15, 0, 15, 0, 15, 0}, "1"},
        {"0x84 1 1", {0, 0, 0, 5}, ""},
        {"0x51 A", {16, 15, 0}, ""},
    };
    for (const ROW& row : rows)
    {
        const size_t shown = size_t(std::count(row.after.begin(), row.after.end(), ' ') + !row.after.empty());
        std::string printed;
        EXPECT_EQ(run_opcode(row.before, row.opcode, shown, printed, 1), 0) << row.opcode;
        EXPECT_EQ(m_exit, 777) << row.opcode << ": the stack holds more or fewer entries";
        EXPECT_EQ(printed, "Programming status: " + (row.after.empty() ? "" : row.after + " ")) << row.opcode;
    }
}

TEST_F(PgmeJbiInterpreter, TheMessageTextHoldsAtMost1024Characters)
{
    const std::string text = "version 0\n0x45 \"" + std::string(700, 'x') + "\"\n0x45 \"" + std::string(700, 'y') +
                             "\"\n0x14\n0x40 0\n0x25\n";
    MSG_CAPTURE capture;
    EXPECT_EQ(play_text(text, nullptr), 0);
    EXPECT_EQ(capture.texts(MSG_KIND_INFO),
              std::vector<std::string>{"Programming status: " + std::string(700, 'x') + std::string(324, 'y')});
}

TEST_F(PgmeJbiInterpreter, FaultsEndTheRunWithTheirStatus)
{
    struct ROW
    {
        const char* opcode;
        std::vector<int32_t> before;
        int status;
    };
    const ROW rows[] = {
        {"0x06", {1, 0}, 8},
        {"0x07", {1, 0}, 8},
        {"0x06", {INT32_MIN, -1}, 7},
        {"0x02\n0x02\n0x02", {1}, 0},  // one entry below the sentinel: still two
        {"0x27\n0x27\n0x27", {}, 20},
        {"0x4B 5", {1}, 20},
        {"0x19", {}, 21},
        {"0xC1 0 0 0", {}, 21},
        {"0x46 0", {}, 21},
        {"0x12", {0, 0, 1, 1}, 11},
        {"0x42 99999", {}, 11},
        {"0x11", {0}, 11},
        {"0x41 77", {}, 11},
        {"0x45 99999", {}, 11},
        {"0x4E A", {1, 0}, 11},  // a Boolean array for an integer store
        {"0x4E N", {1, 4}, 11},  // past the end
        {"0x59 A", {12, 8}, 11},
        {"0x59 A", {0, 33}, 11},
        {"0x80 A B", {0, 0, 17}, 11},
        {"0x47 16", {}, 11},
        {"0x15", {40, 0}, 11},
        {"0x84 1 1", {-1, 0}, 11},  // a negative wait: microseconds
        {"0x84 1 1", {0, -1}, 11},  // and cycles
        {"0x5A N", {INT32_MAX}, 1},  // more than a run may allocate
        {"0x5A B", {INT32_MAX}, 1},
        {"0x5A X", {8}, 11},  // not an array
        {"0x2D", {1, 2, 3}, 20},
    };
    for (const ROW& row : rows)
    {
        std::string printed;
        EXPECT_EQ(run_opcode(row.before, row.opcode, 0, printed), row.status) << row.opcode;
        if (row.status != 0)
        {
            EXPECT_GE(m_error_address, 0) << row.opcode;
        }
    }
}

TEST_F(PgmeJbiInterpreter, TheHundredAndTwentyEighthPushIsAStackError)
{
    for (int pushes : {127, 128})
    {
        std::string text = "version 0\n";
        for (int i = 0; i < pushes; ++i)
            text += "0x2F\n";
        text += "0x25\n";
        EXPECT_EQ(play_text(text, nullptr), pushes == 127 ? 0 : 20) << pushes;
    }
}

TEST_F(PgmeJbiInterpreter, VersionZeroTakesItsListAsVariables)
{
    const std::string text = "version 0\nint X 1\nint Y 2\n0x41 X\n0x41 Y\n0x03\n0x25\n";
    EXPECT_EQ(play_text(text, "IGNORED", {"x=40", "Y", "nothing=5"}), 0);
    EXPECT_EQ(m_exit, 42);
}

TEST_F(PgmeJbiInterpreter, ProcedureMarksAndTheListDecideWhatRuns)
{
    // P exits 5 when it runs; Q, always run, exits 3.
    auto program = [](int attribute) {
        return "version 1\naction A P Q\nprocedure P " + std::to_string(attribute) +
               "\n0x40 5\n0x25\nprocedure Q\n0x40 3\n0x25\n";
    };
    struct ROW
    {
        int attribute;
        std::vector<const char*> list;
        int exit;
    };
    const ROW rows[] = {
        {1, {}, 3},           {1, {"P=1"}, 5}, {1, {"p=0"}, 3}, {2, {}, 5},
        {2, {"P=0"}, 3},      {2, {"P=1"}, 5}, {0, {"P=0"}, 5}, {1, {"Q=1", "P=7"}, 5},
    };
    for (const ROW& row : rows)
    {
        EXPECT_EQ(play_text(program(row.attribute), "a", row.list), 0) << row.attribute;
        EXPECT_EQ(m_exit, row.exit) << row.attribute;
    }
    // Every procedure skipped: nothing runs, the exit code stays as it was.
    m_player.sends.clear();
    EXPECT_EQ(play_text("version 1\naction A P\nprocedure P 1\n0x47 0\n0x40 5\n0x25\n", "A"), 0);
    EXPECT_EQ(m_exit, -1);
    EXPECT_TRUE(m_player.sends.empty());
    EXPECT_EQ(play_text("version 1\naction A P\nprocedure P\n0x11\n", "B"), 24);
    EXPECT_EQ(play_text("version 1\naction A P\nprocedure P\n0x11\n", nullptr), 24);
    // The last procedure's return ends the run with exit code 0.
    EXPECT_EQ(play_text("version 1\naction A P\nprocedure P\n0x11\n", "A"), 0);
    EXPECT_EQ(m_exit, 0);
}

TEST_F(PgmeJbiInterpreter, VersionOneExitCodesAreTranslated)
{
    for (const auto& [code, stored] : std::vector<std::pair<int, int>>{
             {0, 0}, {3, 3}, {4, 8}, {6, 2}, {11, 6}, {22, 16}, {23, 23}})
    {
        EXPECT_EQ(play_text("version 1\naction A P\nprocedure P\n0x40 " + std::to_string(code) + "\n0x25\n", "A"), 0);
        EXPECT_EQ(m_exit, stored) << code;
    }
}

unsigned g_highest = 0;
void on_progress(unsigned percent)
{
    g_highest = std::max(g_highest, percent);
}

TEST_F(PgmeJbiInterpreter, TheYieldEstimateStopsShortOfTheEnd)
{
    g_highest = 0;
    m_engine.set_progress_func(on_progress);
    const std::string loop = "version 0\nint I 0\n0x40 @BODY\n0x40 3000000\n0x40 1\nBODY:\n0x44 I\n0x40 0\n0x25\n";
    EXPECT_EQ(play_text(loop, nullptr), 0);
    EXPECT_EQ(g_highest, 99u) << m_player.get_yield_count();
    m_engine.set_progress_func(nullptr);
}

TEST_F(PgmeJbiInterpreter, SetNcsDrivesTheCablePin)
{
    for (int value : {1, 0})
    {
        EXPECT_EQ(play_text("version 0\n0x40 " + std::to_string(value) + "\n0x57 \"set_ncs\"\n0x40 0\n0x25\n", nullptr), 0);
        unsigned pins = 0;
        ASSERT_EQ(vji_direct_pin_control(m_player.get_open(), 0, 0, &pins), VJI_NO_ERROR);
        EXPECT_EQ((pins & VJI_PIN_NCS) != 0, value == 1);
    }
}

// A key action's exports carry key material: the debug line names the key.
TEST_F(PgmeJbiInterpreter, ExportsOfKeyActionsShowNoValue)
{
    const std::string program = "version 1\naction KEY_CONFIGURE P\naction VERIFY P\nprocedure P\n"
                                "0x40 305419896\n0x57 \"KEY_WORD\"\n0x11\n";
    for (const char* action : {"KEY_CONFIGURE", "VERIFY"})
    {
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(play_text(program, action), 0) << action;
        bool named = false, valued = false;
        for (const std::string& line : capture.texts(MSG_KIND_DEBUG))
        {
            named = named || line.find("Export: key = \"KEY_WORD\"") != std::string::npos;
            valued = valued || line.find("305419896") != std::string::npos;
        }
        EXPECT_TRUE(named) << action;
        EXPECT_EQ(valued, std::string(action) == "VERIFY") << action;
    }
}

// ---------------------------------------------------------------- KEY_PROGRAM

class PgmeJbiKeyClock : public PGME_JBI_FIXTURE
{
protected:
    // A board of one generic device on a cable with or without TCK control.
    void board(bool tck_control)
    {
        use_board(std::string(R"({"name": "stapl_key", "cable": {"name": "ByteLancer II", "port": "USB-0", "id": 1,
            "jtag_clock": 10000000, "clocks": [10000000], "tck_control": )") +
                  (tck_control ? "true" : "false") + R"(},
            "devices": [{"name": "ZC2B", "model": "generic", "idcode": "0x1A2B3EFD", "ir_length": 6}]})");
        ASSERT_TRUE(m_engine.set_hardware(1));
    }
    // KEY_PROGRAM with these notes; its wait sends what it moved.
    static std::string program(const std::string& notes)
    {
        return "version 1\n" + notes +
               "action KEY_PROGRAM P\nprocedure P\n0x47 0\n0x40 0\n0x40 0\n0x40 100\n0x40 0\n0x84 1 1\n0x11\n";
    }
};

TEST_F(PgmeJbiKeyClock, TheNotesDecideTheClockControl)
{
    const std::string frequencies = "note MAX_FREQUENCY 2000000\nnote MIN_FREQUENCY 100000\nnote NOM_FREQUENCY 1000000\n";
    struct ROW
    {
        const char* what;
        std::string notes;
        const char* action;
        unsigned control;  // during the run
    };
    const ROW rows[] = {
        {"three notes", frequencies, "KEY_PROGRAM", 1},
        {"control asked", frequencies + "note NEED_FREQUENCY_CONTROL 1\n", "KEY_PROGRAM", 1},
        {"control not needed", frequencies + "note NEED_FREQUENCY_CONTROL 0\n", "key_program", 0},
        {"no notes", "", "KEY_PROGRAM", 0},
        {"one note missing", "note MAX_FREQUENCY 2000000\nnote NOM_FREQUENCY 1000000\n", "KEY_PROGRAM", 0},
    };
    board(true);
    for (const ROW& row : rows)
    {
        m_player.set_plain_messages(false);
        m_player.sends.clear();
        EXPECT_EQ(play_text(program(row.notes), row.action), 0) << row.what;
        ASSERT_EQ(m_player.sends.size(), 1u) << row.what;
        EXPECT_EQ(m_player.sends[0].tck_control, row.control) << row.what;
        if (row.control == 1)
        {
            EXPECT_EQ(m_player.sends[0].tck_khz, 1000u) << row.what << ": NOM_FREQUENCY in kHz";
        }
        EXPECT_EQ(m_player.get_plain_messages(), row.control == 1) << row.what;
        unsigned after = 1;
        ASSERT_EQ(vji_get_parameter(m_engine.get_chain_id(), "Set_TCK_Frequency_Control", &after), VJI_NO_ERROR);
        EXPECT_EQ(after, 0u) << row.what << ": the control stays after the run";
    }
}

TEST_F(PgmeJbiKeyClock, ACableWithoutTckControlRefusesKeyProgramming)
{
    board(false);
    MSG_CAPTURE capture;
    EXPECT_EQ(play_text(program("note MAX_FREQUENCY 2\nnote MIN_FREQUENCY 1\nnote NOM_FREQUENCY 1000000\n"),
                        "KEY_PROGRAM"),
              25);
    const std::vector<std::string> info = capture.texts(MSG_KIND_INFO);
    EXPECT_NE(std::find(info.begin(), info.end(), "Current hardware doesn't support security key programming"),
              info.end());
    EXPECT_TRUE(m_player.sends.empty());
}

}  // namespace
