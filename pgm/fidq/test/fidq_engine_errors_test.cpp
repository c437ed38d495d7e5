// The engine's error records and reports on the fiip board (ZT1A and
// ZD10SX with maps of the test's own, 32-entry arrays) and the helpers of
// the reports and the frame test.
#include "fidq_sim_fixture.h"

#include "settings.h"

#include <algorithm>
#include <fstream>

namespace {

// Sets up the engine's state by hand rather than by discovering the IP. The tests write errors in
// with update_error_info, then call the backup, print, compare or choice methods and check the
// stored records or the captured messages. Device indexes start at 0 while the messages count from
// 1, so index 0 is reported as device 1 and index 3 as device 4.
class FidqEngineErrors : public FidqManagerFiip
{
protected:
    void SetUp() override
    {
        FidqManagerFiip::SetUp();
        // Phantom bits of both: 3 + 129 k.
        attach_with_map(0, "ZT1A", {{0, 0x12, 0x345, 0x1}, {0, 0x20, 0xA, 0x5}, {0, 0x20, 0xB, 0x5}});
        // The last number of an entry is a bit mask of regions: 0x5 on the first device is
        // reported as regions 1 and 3, and 0x2 here as region 2. Bit 0x10 is listed in the
        // neighbouring frames 0x20 and 0x21 so that a double error across two frames finds both
        // its bits in the map.
        attach_with_map(2, "ZD10SX", {{0, 0x20, 0x10, 0x2}, {0, 0x21, 0x10, 0x2}});
        // This device gets a programming file but no map, which the refusal case of a sector
        // family without sensitive sectors depends on.
        ASSERT_TRUE(m_manager.set_programming_file(3, FIO_PATH(make_file("ZC10A", "zc10a.sof"))));
        m_engine.m_manager = &m_manager;
        m_engine.m_device_chain = &m_manager.m_device_chain;
        m_engine.mem_new_member();
        // Index 1 is left out, so the tests work with indexes 0, 2 and 3.
        for (unsigned device : {0u, 2u, 3u})
        {
            m_engine.m_sld_info[device].active = true;
            // Set before initialize_error_info makes the records. The test of the 33rd error
            // counts on exactly this size.
            m_engine.m_ip_info[device].emr_array_size = 32;
        }
        m_engine.initialize_error_info();
    }
    void TearDown() override
    {
        // The engine points into m_manager, so its members are released before the base fixture is
        // torn down.
        m_engine.mem_delete_member();
        FidqManagerFiip::TearDown();
    }

    FIDQ_ENGINE m_engine;
};

TEST_F(FidqEngineErrors, TheThirtyThirdErrorIsDroppedWithTheWarning)
{
    MSG_CAPTURE capture;
    // The frames run from 0x100 to 0x120 and all differ, so the later check for repeated frames
    // passes. The last round, i = 32, finds the 32 entries taken and posts the one warning.
    for (uint32_t i = 0; i < 33; ++i)
        m_engine.update_error_info(0, 0x100 + i, i, 0, 1, 0, false, "AB");
    EXPECT_EQ(m_engine.m_error_info[0].total_error, 32u);
    // Entry 31 still holds 0x100 + 31 = 0x11F, so the dropped error did not overwrite the last one
    // stored.
    EXPECT_EQ(m_engine.m_error_info[0].frame_array[31], 0x11Fu);
    EXPECT_EQ(capture.texts(MSG_KIND_WARNING),
              std::vector<std::string>{"Fault injection IP on device 1 does not have enough memory to store frame error."});
    EXPECT_TRUE(m_engine.valid_emr_type(0));
    EXPECT_TRUE(m_engine.no_repeated_frame(0));
    // The backup has to be taken before the reset on the next line, which empties the live record
    // but leaves the copy alone.
    m_engine.backup_emr_array(0);
    // Frame 0xFFFFFFFF is no error but the request to empty the device's record. The tests below
    // use it the same way between two simulated reads.
    m_engine.update_error_info(0, 0xFFFFFFFF, 0, 0, 0, 0, false, "");
    EXPECT_EQ(m_engine.m_error_info[0].total_error, 0u);
    EXPECT_EQ(m_engine.m_backup_error_info[0].total_error, 32u) << "the backup keeps the first read";
    EXPECT_EQ(m_engine.m_backup_error_info[0].bit_array[5], 5u);

    m_engine.update_error_info(0, 7, 1, 0, 1, 0, false, "");
    // One entry breaks both rules at once: its kind, the fifth argument, is 0, and frame 7 is
    // already held by the entry before it.
    m_engine.update_error_info(0, 7, 9, 0, 0, 0, false, "");
    EXPECT_FALSE(m_engine.valid_emr_type(0)) << "an entry without type";
    EXPECT_FALSE(m_engine.no_repeated_frame(0));
    MSG_CAPTURE internal;
    // The records made in SetUp were not released, so a second initialization stops with an
    // internal error and msg_run_guarded returns false.
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.initialize_error_info(); })) << "records exist already";
    EXPECT_EQ(internal.of_kind(MSG_KIND_INTERNAL_ERROR).at(0).text, "m_error_info[i].frame_array == NULL");
}

// The posted texts, in order.
std::vector<std::string> texts_of(const MSG_CAPTURE& capture)
{
    // Messages of all kinds are taken, so a stray warning or error makes a comparison fail, which
    // a look at one kind alone would miss.
    std::vector<std::string> texts;
    for (const MSG_CAPTURED& m : capture.messages())
        texts.push_back(m.text);
    return texts;
}

TEST_F(FidqEngineErrors, Reports28nm)
{
    // The fifth argument selects the wording: 1 is a single error, 2 a double-adjacent one and 3
    // an uncorrectable one. The last argument is shown in brackets, or left out when it is empty.
    m_engine.update_error_info(0, 0x12, 0x345, 0, 1, 0, false, "T");
    // One bit is stored and the report derives the second: 0xA + 1 = 0xB. Both are mapped with
    // mask 0x5, hence regions 1 and 3.
    m_engine.update_error_info(0, 0x20, 0xA, 0, 2, 0, false, "");
    // The stored bit 0x1 does not reach the report, since an uncorrectable error is named by its
    // frame and has no region line.
    m_engine.update_error_info(0, 0x30, 0x1, 0, 3, 0, false, "U");
    MSG_CAPTURE capture;
    m_engine.print_emr_status(0);
    EXPECT_EQ(texts_of(capture),
              (std::vector<std::string>{
                  "3 frame error(s) detected in device 1.",
                  "  Error #1 (T) : Single error in frame 0x0012 at bit 0x0345. \n\tFirst bit : ASD region(s) - 1",
                  "  Error #2 : Double-adjacent error in frame 0x0020 at bit 0x000A and bit 0x000B.\n\tFirst and "
                  "second bits : ASD region(s) - 1 and 3",
                  "  Error #3 (U) : Uncorrectable multi-bit error in frame 0x0030."}));
    // Without this the texts of the first report would still be in the capture and the comparison
    // below would fail.
    capture.clear();
    m_engine.update_error_info(0, 0xFFFFFFFF, 0, 0, 0, 0, false, "");
    m_engine.print_emr_status(0);
    EXPECT_EQ(texts_of(capture), std::vector<std::string>{"No frame error detected in device 1."});
}

TEST_F(FidqEngineErrors, Reports20nm)
{
    // Error #2 takes its position from this column bit and not from the 0x77 it is stored with.
    // Bit 5 gives 0x05 in the next frame, and 5 + 3 * 32 = 101 = 0x65 in the frame itself; the
    // unknown upper digits print as question marks.
    m_engine.m_emr_info[2].column_bit = 5;
    // On 20nm the wording comes from the fifth and sixth arguments together, the frame kind and
    // the column kind. The pair 1 and 6 means the same bit in the next frame, so 0x10 appears in
    // frames 0x20 and 0x21.
    m_engine.update_error_info(2, 0x20, 0x10, 0, 1, 6, false, "E1");
    m_engine.update_error_info(2, 0x40, 0x77, 0, 0, 4, false, "");
    // A frame kind of 1 is not enough for a single error on 20nm: with column kind 0 the pair is
    // reported as uncorrectable.
    m_engine.update_error_info(2, 0x41, 0x2, 0, 1, 0, false, "");
    m_engine.update_error_info(2, 0x50, 0x50, 0, 3, 2, false, "");
    // The second bit lies 97 further on: 0x1F + 97 = 31 + 97 = 128 = 0x80. Neither bit is in the
    // map, so the line ends in "Not critical".
    m_engine.update_error_info(2, 0x60, 0x1F, 0, 3, 0, false, "");
    MSG_CAPTURE capture;
    m_engine.print_emr_status(2);
    EXPECT_EQ(texts_of(capture),
              (std::vector<std::string>{
                  "5 frame error(s) detected in device 3.",
                  "  Error #1 (E1) : Vertical double-adjacent 128-bit apart error in frame 0x0020 at bit 0x0010 and "
                  "frame 0x0021 at bit 0x0010.\n\tFirst and second bits : ASD region(s) - 2",
                  // Column-only: word 0 of the register's column becomes word 3.
                  "  Error #2 : Vertical double-adjacent 32-bit apart error in frame 0x0040 at bit 0x??65 and frame "
                  "0x0041 at bit 0x??05.",
                  "  Error #3 : Uncorrectable error.",
                  "  Error #4 : Vertical double-adjacent error in frame 0x0050 at bit 0x0050 and bit 0x0051.\n\tFirst "
                  "and second bits : Not critical",
                  "  Error #5 : Horizontal double-adjacent 97-bit apart error in frame 0x0060 at bit 0x001F and bit "
                  "0x0080.\n\tFirst and second bits : Not critical"}));
}

// The sector family's lines name the sector and carry no register part; a
// corrected uncorrectable 20nm error has no line of its own.
TEST_F(FidqEngineErrors, ReportsOfTheSectorFamilyAndCorrectedLines)
{
    m_engine.update_error_info(3, 7, 0x64, 2, 1, 0, false, "R");
    // The seventh argument marks an entry as corrected. It still counts among the two detected
    // errors and keeps its number, but its line starts with "Corrected error".
    m_engine.update_error_info(3, 8, 0x65, 2, 2, 0, true, "");
    MSG_CAPTURE capture;
    m_engine.print_emr_status(3);
    EXPECT_EQ(texts_of(capture),
              (std::vector<std::string>{"2 frame error(s) detected in device 4.",
                                        "  Error #1 at sector 0x0002: Single error in frame 0x0007 at bit 0x0064. ",
                                        "  Corrected error #2 at sector 0x0002 : Multibit error in frame 0x0008 at "
                                        "bit 0x0065."}));
    capture.clear();
    // Frame kind 1 with column kind 0 is the uncorrectable pair. The error is counted in the
    // heading and uses up number 1, so the single error after it is printed as number 2.
    m_engine.update_error_info(2, 0x30, 0x5, 0, 1, 0, false, "");
    m_engine.update_error_info(2, 0x31, 0x6, 0, 1, 1, false, "");
    m_engine.backup_emr_array(2);
    m_engine.update_error_info(2, 0xFFFFFFFF, 0, 0, 0, 0, false, "");
    m_engine.compare_and_print_emr_status(2);
    EXPECT_EQ(texts_of(capture),
              (std::vector<std::string>{"No frame error detected in device 3.", "2 frame error(s) corrected in device 3.",
                                        "  Corrected error #2 : Single error in frame 0x0031 at bit 0x0006.\n\tFirst "
                                        "bit : Not critical"}));
}

// The second read after internal scrubbing names what the device corrected.
TEST_F(FidqEngineErrors, TheCorrectedReport)
{
    m_engine.update_error_info(0, 0x12, 0x345, 0, 1, 0, false, "A");
    m_engine.update_error_info(0, 0x20, 0xA, 0, 2, 0, false, "B");
    // This shares frame 0x12 with the first error and differs in the bit, so the report has to
    // tell them apart by more than the frame. It is the third entry of the backup but the second
    // corrected one, and is printed as number 2.
    m_engine.update_error_info(0, 0x12, 0x346, 0, 1, 0, false, "C");
    m_engine.backup_emr_array(0);
    m_engine.update_error_info(0, 0xFFFFFFFF, 0, 0, 0, 0, false, "");
    // The second read finds this error again, so it is listed as detected and left out of the
    // corrected ones.
    m_engine.update_error_info(0, 0x20, 0xA, 0, 2, 0, false, "B");
    MSG_CAPTURE capture;
    m_engine.compare_and_print_emr_status(0);
    EXPECT_EQ(texts_of(capture),
              (std::vector<std::string>{
                  "1 frame error(s) detected in device 1.",
                  "  Error #1 (B) : Double-adjacent error in frame 0x0020 at bit 0x000A and bit 0x000B.\n\tFirst and "
                  "second bits : ASD region(s) - 1 and 3",
                  "2 frame error(s) corrected in device 1.",
                  "  Corrected error #1 : Single error in frame 0x0012 at bit 0x0345.\n\tFirst bit : ASD region(s) - 1",
                  "  Corrected error #2 : Single error in frame 0x0012 at bit 0x0346.\n\tFirst bit : Not critical"}));
    capture.clear();
    // The comparison does not use up the backup: against an empty second read the same three
    // entries now all count as corrected. With the two headings that makes five lines.
    m_engine.update_error_info(0, 0xFFFFFFFF, 0, 0, 0, 0, false, "");
    m_engine.compare_and_print_emr_status(0);
    const std::vector<std::string> all = texts_of(capture);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0], "No frame error detected in device 1.");
    EXPECT_EQ(all[1], "3 frame error(s) corrected in device 1.");
}

TEST_F(FidqEngineErrors, InjectionDebugLines)
{
    // The texts checked below are debug messages, so the captures are also opened with WITH_DEBUG.
    m_manager.m_debug_mode = true;
    const struct
    {
        unsigned device;
        uint32_t frame;
        std::vector<uint32_t> bits;  // then the second bit's frame on 20nm
        const char* line;
    } cases[] = {
        {0, 0x12, {0x345}, "Device 1 - Inject fault at Frame 0x0012 (non-HLC4) - single bit 0x0345"},
        {0, 0x12, {9, 4}, "Device 1 - Inject fault at Frame 0x0012 (non-HLC4) - double bits 0x0004, 0x0009"},
        {0, 0x12, {9, 4, 6}, "Device 1 - Inject fault at Frame 0x0012 (non-HLC4) - tripple bits 0x0004, 0x0006, 0x0009"},
        {2, 0x20, {5, 40, 0x20}, "Device 3 - Inject fault at Frame 0x0020 - double bits 0x0005, 0x0028"},
        // 128 on: the same bit of the next frame.
        {2, 0x20, {5, 5, 0x21},
         "Device 3 - Inject fault at Frame 0x0020 - single bit 0x0005 and Frame 0x0021 - single bit 0x0005"},
    };
    for (const auto& c : cases)
    {
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        // The case is copied because its own length still gives the count on 28nm. Padding the
        // original would turn a single bit into three.
        std::vector<uint32_t> bits = c.bits;
        bits.resize(3, 0);
        // On 20nm the list holds three values but two bits: {5, 40, 0x20} is bits 0x05 and 0x28,
        // both in frame 0x20.
        const uint32_t count = c.device == 2 ? 2 : uint32_t(c.bits.size());
        m_engine.print_injection_info(c.device, 0, c.frame, count, bits.data(), false, true);
        EXPECT_EQ(capture.texts(MSG_KIND_DEBUG), std::vector<std::string>{c.line});
    }
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    // The third value is the frame of the second bit. Frame 0x40 is neither the first bit's frame
    // 0x20 nor the next one, 0x21, so the call ends in an internal error.
    uint32_t bits[3] = {1, 2, 0x40};
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.print_injection_info(2, 0, 0x20, 2, bits, false, true); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).at(0).text, "edcrc_frame == edcrc_errors[2]");

    // Read twice only while the design scrubs itself.
    MSG_CAPTURE debug(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_FALSE(m_engine.enable_internal_scrubbing(0, true));
    EXPECT_EQ(debug.texts(MSG_KIND_DEBUG),
              std::vector<std::string>{"Device 1 does not need to re-evaluate the EMR cache because of Internal Scrubbing"});
}

// Counts how many slots of the type table each kind holds. The result is indexed by kind, and
// index 0 shows slots left without one. A value above 3 makes at() throw instead of being passed
// over.
std::vector<uint32_t> slot_counts(const FIDQ_ENGINE& engine)
{
    std::vector<uint32_t> counts(4, 0);
    for (uint8_t slot : engine.m_error_type_table)
        ++counts.at(slot);
    return counts;
}

std::string read_text(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so a missing settings file shows up
    // as a failed comparison.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(FidqEngineErrors, WeightsFromTheUsersSettingsOrTheFrontEnd)
{
    const std::string config = m_root + "/config";
    std::filesystem::create_directories(config + "/zentrel");
    // Points the settings at a directory under the test's own root, so the file written and
    // rewritten below is not the one of the user running the test.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string user_ini = config + "/zentrel/user.ini";
    // Weights count when they add up to 100, and the front end goes before the file. In the second
    // case 60 + 30 + 20 = 110, so 70, 20 and 10 are used and written back. In the fourth the front
    // end gives 90 + 20 = 110 and the file's 50, 30 and 20 are used.
    const struct
    {
        const char* file;
        std::vector<uint32_t> front_end;
        std::vector<uint32_t> counts;  // slots of kinds 1, 2, 3
        // A null pointer stands for a rewritten file, where just the three new lines are looked
        // for and not the exact text.
        const char* file_after;
    } cases[] = {
        {"91=50\n92=30\n93=20\n", {0, 0, 0}, {50, 30, 20}, "91=50\n92=30\n93=20\n"},
        {"91=60\n92=30\n93=20\n", {0, 0, 0}, {70, 20, 10}, nullptr},
        {"91=50\n92=30\n93=20\n", {100, 0, 0}, {100, 0, 0}, "91=50\n92=30\n93=20\n"},
        {"91=50\n92=30\n93=20\n", {90, 20, 0}, {50, 30, 20}, "91=50\n92=30\n93=20\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when it is read on the next line.
        std::ofstream(user_ini) << c.file;
        cfg_read_user_ini_file();
        // The engine is shared by the cases, so the front end's weights are set anew each time,
        // zeros included.
        std::copy(c.front_end.begin(), c.front_end.end(), m_engine.m_error_weights);
        m_engine.calculate_error_weights();
        EXPECT_EQ(slot_counts(m_engine), (std::vector<uint32_t>{0, c.counts[0], c.counts[1], c.counts[2]}));
        if (c.file_after != nullptr)
            EXPECT_EQ(read_text(user_ini), c.file_after);
        else
        {
            const std::string after = read_text(user_ini);
            for (const char* line : {"91=70", "92=20", "93=10"})
                EXPECT_NE(after.find(line), std::string::npos) << after;
        }
        // A second calculation must put the kinds in the same slots, not merely in the same
        // numbers. The kind draws read the table slot by slot, so another layout would change
        // their order.
        uint8_t first[100];
        std::copy(std::begin(m_engine.m_error_type_table), std::end(m_engine.m_error_type_table), first);
        m_engine.calculate_error_weights();
        EXPECT_TRUE(std::equal(std::begin(first), std::end(first), std::begin(m_engine.m_error_type_table)))
            << "the same table every time";
    }
    // The settings are read once more after the variable is gone, so that the weights of the last
    // case do not stay behind in the process.
    unsetenv("XDG_CONFIG_HOME");
    cfg_read_user_ini_file();
}

TEST_F(FidqEngineErrors, KindDraws)
{
    // Kind 1 fills the table so that the few slots changed below stand out when a draw reads them.
    std::fill(std::begin(m_engine.m_error_type_table), std::end(m_engine.m_error_type_table), 1);
    m_engine.m_error_type_table[45] = 2;
    m_engine.m_error_type_table[55] = 3;
    m_engine.m_error_type_table[0] = 2;
    // Passing true starts the sequence again without using up a slot: the first draw of the loop
    // still reads slot 0.
    m_engine.get_device_error_type(2, true);
    std::vector<uint32_t> kinds;
    // The draw counter wraps after 256 and the slot is the counter modulo 100. Draw index 255
    // reads slot 55, and index 256 starts over at slot 0, where it would have read slot 56 without
    // the wrap. The first 50 draws are for the 20nm device, the rest for 28nm, where a kind 2
    // stays 2.
    for (int i = 0; i < 257; ++i)
        kinds.push_back(m_engine.get_device_error_type(i < 50 ? 2 : 0, false));
    EXPECT_EQ(kinds[0], 32u) << "slot 0 on 20nm: 32 + 0";
    EXPECT_EQ(kinds[45], 35u) << "slot 45 on 20nm: 32 + 45 mod 7";
    EXPECT_EQ(kinds[255], 3u) << "the 256th sequential draw reads slot 55";
    EXPECT_EQ(kinds[256], 2u) << "the 257th reads slot 0";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_engine.get_device_error_type(3, i % 2 == 0), 1u) << "the sector family draws single errors";
}

TEST_F(FidqEngineErrors, TheChoiceOfTheNextError)
{
    // With the full weight on single errors the weighted choice has to return exactly one bit.
    m_engine.m_error_weights[0] = 100;
    m_engine.calculate_error_weights();
    uint32_t sector = 0, frame = 0, n = 0, errors[3] = {};
    // 0xFFFFFFFF as frame and bit means that no place is given, so the engine picks one from the
    // sensitive bits of the map. The first device lists three, and the check below accepts each of
    // them.
    ASSERT_TRUE(m_engine.get_effective_edcrc_error(0xFFFFFFFF, 0xFFFFFFFF, 0, sector, frame, n, errors));
    EXPECT_EQ(n, 1u);
    EXPECT_TRUE((frame == 0x12 && errors[0] == 0x345) || (frame == 0x20 && (errors[0] == 0xA || errors[0] == 0xB)))
        << frame << " " << errors[0];

    // A place named by the user is refused with warnings, a failed search with an error. The first
    // case gets two warnings from one call, since a bad frame does not end the check of the bit.
    // The double error fails at 0x345 because 0x346 is not mapped, while 0xA in frame 0x20 would
    // have 0xB.
    const struct
    {
        const char* what;
        unsigned device;
        uint32_t given_frame, given_bit;  // a sweep
        uint32_t fault_frame, fault_bit;
        uint8_t fault_type;
        std::vector<std::string> warnings, errors;
    } refusals[] = {
        {"outside the device", 0, 0xFFFFFFFF, 0xFFFFFFFF, 5000, 5000, 1,
         {"Error is not injected - the specified frame location exceeds device 1 total frame count (1024).",
          "Error is not injected - the specified bit location exceeds device 1 total frame bit count (1032)."},
         {}},
        {"a phantom bit", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0x12, 3, 1,
         {"Error is not injected - the specified bit location is a phantom bit in device 1."}, {}},
        {"not sensitive", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0x12, 4, 1,
         {"Error is not injected - device 1 currently does not support fault injection to the specified frame "
          "location."},
         {}},
        {"a double without a partner", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0x12, 0x345, 2,
         {"Error is not injected - the specified bit location has no adjacent partner bit for a double error in device 1."}, {}},
        {"a sweep on a phantom bit", 0, 7, 3, 0xFFFFFFFF, 0xFFFFFFFF, 0,
         {}, {"Cannot find any effective error for the specified region for device 1"}},
        // Without sensitive sectors every pass ends without a choice; a
        // sweep takes the weighted choice there (no frames to sweep).
        {"a sector family without a map", 3, 5, 5, 0xFFFFFFFF, 0xFFFFFFFF, 0,
         {}, {"Cannot find any effective error for the specified region for device 4"}},
    };
    for (const auto& c : refusals)
    {
        SCOPED_TRACE(c.what);
        // The sweep cases pass 0xFFFFFFFF here, which removes the fault of the case before.
        // Otherwise it would still be set when the sweep runs.
        m_engine.set_user_fault(c.fault_frame, c.fault_bit, 0, c.fault_type);
        MSG_CAPTURE capture;
        // A value no refusal would give, so the zero expected below must have been written by the
        // call.
        n = 9;
        EXPECT_FALSE(m_engine.get_effective_edcrc_error(c.given_frame, c.given_bit, c.device, sector, frame, n, errors));
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(capture.texts(MSG_KIND_WARNING), c.warnings);
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), c.errors);
    }

    // An uncorrectable fault whose frame lists no effective bits stays single.
    m_engine.set_user_fault(0x20, 0x10, 0, 3);
    ASSERT_TRUE(m_engine.get_effective_edcrc_error(0xFFFFFFFF, 0xFFFFFFFF, 2, sector, frame, n, errors));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(errors[0], 0x10u);
    // A double fault on 20nm: the 128-on partner in the next frame.
    m_engine.set_user_fault(0x20, 0x10, 0, 2);
    ASSERT_TRUE(m_engine.get_effective_edcrc_error(0xFFFFFFFF, 0xFFFFFFFF, 2, sector, frame, n, errors));
    // The layout is first bit, second bit, frame of the second bit, the same as
    // print_injection_info takes on 20nm.
    EXPECT_EQ(std::vector<uint32_t>(errors, errors + 3), (std::vector<uint32_t>{0x10, 0x10, 0x21}));
    // Removes the user's fault, so that the choices below search the map again.
    m_engine.set_user_fault(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0);

    // The first pass avoids frames holding an error; a later pass takes a
    // frame whose single errors are known, since the injection keeps them
    // (the run once failed for want of an effective error).
    m_engine.update_error_info(0, 0x12, 1, 0, 1, 0, false, "");
    // Frames 0x12 and 0x20 are the only mapped ones of this device, so now no frame without an
    // error is left for the first pass.
    m_engine.update_error_info(0, 0x20, 1, 0, 1, 0, false, "");
    MSG_CAPTURE capture;
    EXPECT_TRUE(m_engine.get_effective_edcrc_error(0xFFFFFFFF, 0xFFFFFFFF, 0, sector, frame, n, errors));
    EXPECT_GT(n, 0u);
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    // Frames holding errors of unknown bits stay avoided: none is left.
    m_engine.update_error_info(0, 0xFFFFFFFF, 0, 0, 0, 0, false, "");
    // Kind 3 is uncorrectable, so the bits in error are not known. With kind 1 in the same two
    // frames the choice above succeeded.
    m_engine.update_error_info(0, 0x12, 1, 0, 3, 0, false, "");
    m_engine.update_error_info(0, 0x20, 1, 0, 3, 0, false, "");
    MSG_CAPTURE none;
    EXPECT_FALSE(m_engine.get_effective_edcrc_error(0xFFFFFFFF, 0xFFFFFFFF, 0, sector, frame, n, errors));
    EXPECT_EQ(none.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Cannot find any effective error for the specified region for device 1"});
}

TEST_F(FidqEngineErrors, HelpersOfTheReports)
{
    // Without a register text the brackets and the blank after them are dropped too, so the report
    // line has no gap.
    EXPECT_EQ(FIDQ_ENGINE::get_emr_string(""), "");
    EXPECT_EQ(FIDQ_ENGINE::get_emr_string("AB"), "(AB) ");
    const struct
    {
        std::vector<uint32_t> in, out;
    } orders[] = {{{7, 3, 5}, {3, 5, 7}}, {{5, 5, 3}, {3, 5, 5}}, {{3, 3, 5}, {3, 5, 5}}, {{9}, {9}}};
    for (const auto& o : orders)
    {
        std::vector<uint32_t> bits = o.in;
        FIDQ_ENGINE::reorder_errors(uint32_t(bits.size()), bits.data());
        EXPECT_EQ(bits, o.out);
    }
    EXPECT_TRUE(m_engine.is_error_uncorrectable(2, 0, 7));
    // Frame kind 3 alone does not make a 20nm error uncorrectable: with column kind 2 it is the
    // double-adjacent error that the 20nm report names with both bits.
    EXPECT_FALSE(m_engine.is_error_uncorrectable(2, 3, 2));
    EXPECT_FALSE(m_engine.is_error_uncorrectable(0, 3, 7)) << "never on 28nm";
    const uint8_t buffer[2] = {0x00, 0x04};
    // The two numbers add up to a bit position counted from the lowest bit of the first byte: 8 +
    // 2 = 10 is bit 2 of the second byte, which 0x04 sets. Position 9 is clear.
    EXPECT_EQ(FIDQ_ENGINE::check_cram_bit(buffer, 8, 2), 1u);
    EXPECT_EQ(FIDQ_ENGINE::check_cram_bit(buffer, 8, 1), 0u);
}

TEST(FidqEngineSequence, ReorderSequenceAsGiven)
{
    // Each result starts at 0 and holds every index below the size once. With key 3 it opens 0, 3,
    // 6, 9. The key may exceed the size, as 64 does for 10 entries.
    const struct
    {
        uint32_t size, key;
        std::vector<uint32_t> order;
    } cases[] = {
        {10, 3, {0, 3, 6, 9, 2, 5, 8, 4, 7, 1}},
        {10, 64, {0, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {7, 2, {0, 2, 4, 6, 1, 3, 5}},
        {1, 5, {0}},
    };
    for (const auto& c : cases)
    {
        // The caller owns the returned array and has to release it with delete[].
        uint32_t* order = FIDQ_ENGINE::reorder_sequence(c.size, c.key);
        EXPECT_EQ(std::vector<uint32_t>(order, order + c.size), c.order) << c.size << " " << c.key;
        delete[] order;
    }
    MSG_CAPTURE capture;
    // A size of 0 is refused with an internal error, as the condition in the expected text also
    // does for 0xFFFFFFFF.
    EXPECT_FALSE(msg_run_guarded([] { delete[] FIDQ_ENGINE::reorder_sequence(0, 3); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).at(0).text, "size > 0 && size != 0xFFFFFFFF");
}

}  // namespace
