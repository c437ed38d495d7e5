// The fault-injection message catalog: every message with its kind, id and
// filled text, the ids registered at load and the suppression of
// information and warning ids.
#include "fidq_common_msgs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

// One expected row with the message built for it. The unique_ptr member makes rows movable only,
// which shapes how every_row() returns them.
struct ROW_RESULT
{
    // Group letter: E, I, W or O. O rows are the ones that must not be registered, so the
    // registration test branches on it.
    char kind;
    const char* name;
    unsigned id;
    std::string text;  // placeholders filled: number n as 100 + n, text n as "s<n>"
    // Owns the message; it is freed together with the row.
    std::unique_ptr<MSG_BASE> message;
};

// Spells the kind once for both uses: its first character becomes the row's letter, and the token
// itself selects the nested builder in MSG_FIDQ_COMMON. The args keep their parentheses, so an
// empty () still makes a valid call.
#define ROW(kind, name, id, args, text) \
    ROW_RESULT{#kind[0], #name, id, text, std::unique_ptr<MSG_BASE>(MSG_FIDQ_COMMON::kind::name args)}

// Builds a new set of messages at each call, so each test owns its own. Call it with no
// suppression in force: a suppressed information id yields a null message object, whose row would
// no longer match.
std::vector<ROW_RESULT> every_row()
{
    // Arguments are numbered across both types. TESTING_PR_ON_FRAME takes 101, 102, 103, "s4" and
    // 105, so a value in the expected text tells which argument it came from. In
    // INVALID_VIRTUAL_IR_LENGTH the 102 stands before the 101, which shows a placeholder out of
    // order. Keep to this pattern when adding a row, or swapped arguments can go unnoticed.
    ROW_RESULT table[] = {
        ROW(O, HARDWARE_NOT_SET, 208500, (), "Specify programming hardware setup"),
        ROW(O, BAD_JTAG_CHAIN, 208501, ("s1"), "Unable to scan device chain. s1"),
        ROW(O, CHECK_CHAIN_INTEGRITY, 208502, ("s1"), "Unable to scan device chain. s1 Please use ROVA Vezud Uzovovud to troubleshoot the JTAG chain."),
        ROW(O, NO_CFI_POF_AT_TOP_LEVEL, 208503, (), "Cannot add Flash Memory Programmer Object File at the top level"),
        ROW(O, NO_JIC_AT_TOP_LEVEL, 208504, (), "Cannot add JTAG Indirect Configuration File at the top level"),
        ROW(O, JTAG_DISABLE, 208505, ("s1"), "JTAG support disabled in file s1"),
        ROW(O, ILLEGAL_DEVICE, 208506, ("s1"), "Cannot add target device s1 to device chain when in current programming mode"),
        ROW(O, INCOMPATIBLE_FILE, 208507, ("s1", "s2", "s3"), "Programming file s1 selected for replacement contains device s2, which is incompatible with target device s3 in device chain."),
        ROW(O, DOES_NOT_SUPPORTED_IN_JTAG_MODE, 208508, ("s1"), "Cannot program device s1 in JTAG mode--device will be bypassed in JTAG chain"),
        ROW(O, CANT_OPEN, 208509, ("s1"), "Cannot open file s1. See System tab (Messages window) for details."),
        ROW(O, CMD_CANT_OPEN, 208560, ("s1"), "Cannot open file s1."),
        ROW(O, KEY_PROGRAMMING_FILE, 208563, ("s1", "s2"), "Cannot add key-programming file s1 for device s2: no fault-injection algorithm takes a key-programming file"),
        ROW(E, UNKNOWN_HARDWARE, 208510, (), "Unknown hardware detected"),
        ROW(E, CHAIN_IN_USE, 208511, (), "Device chain in use"),
        ROW(E, DEVICE_IN_USE, 208512, ("s1"), "Application s1 is using the target device"),
        ROW(E, NET_DOWN, 208513, (), "Can't find JTAG Server"),
        ROW(E, NOT_RESPONDING, 208514, (), "Device not responding"),
        ROW(E, OUT_OF_MEMORY, 208516, (), "JTAG Server out of memory"),
        ROW(E, PORT_IN_USE, 208517, (), "Selected port is busy"),
        ROW(E, SERVER_HARDWARE_UNAVAILABLE, 208518, (), "JTAG Server can't access selected programming hardware"),
        ROW(E, BAD_JTAG_CHAIN, 208519, (), "Can't access JTAG chain. Make sure the board is powered on and programming hardware is connected properly, and check the integrity of the board."),
        ROW(E, UNEXPECTED_ERROR, 208520, (101), "Unexpected error in JTAG server -- error code 101"),
        ROW(E, FAILED_PR_FRAME_TEST, 208527, (101, 102, 103, 104), "PR operation failed - PR_READY is 101, PR_DONE is 102, PR_ERROR is 103 and CRC_ERROR is 104"),
        ROW(E, IP_NOT_FOUND, 208528, (101), "Fault Injection IP not loaded on device 101"),
        ROW(E, DEVICE_NOT_IN_USERMODE, 19499, (101), "Device 101 is not in usermode. "),
        ROW(E, DEVICE_HUB_NOT_FOUND, 12639, (), "Fault Injection IP not loaded"),
        ROW(E, INVALID_VIRTUAL_IR_LENGTH, 208529, (101, 102, 103), "Can't fault inject device. Expected virtual IR length of at least 102 bits for device 101, but found virtual IR length of 103."),
        ROW(E, DEVICE_IDCODE_ERROR, 208533, (101, "s2", "s3"), "Operation failed. Expected JTAG ID code 0xs2 for device 101, but found JTAG ID code 0xs3."),
        ROW(E, PR_FRAME_FAILED, 208535, (), "Partial Reconfiguration testing frame failed."),
        ROW(E, IP_GRANTED_FAILED, 208538, (101), "Fault injection IP on device 101 is not granted."),
        ROW(E, OUTDATED_IP, 208541, (101), "Fault injection IP on device 101 is outdated."),
        ROW(E, PROGRAM_STARUP_ENGINE_ERROR, 208549, (), "Failed to start up engine after programming."),
        ROW(E, SIGNATURE_MISMATCH, 208552, (101), "Signature of device 101 mismatch."),
        ROW(E, EMR_READING_ERROR, 208553, (101), "Failed to read EMR cache of device 101."),
        ROW(E, RETRY_SENSITIVITY_FAIL, 208554, (101, 102), "Device 101 fails to start fault injection after 102 attempts to get fault error with desired sensitive."),
        ROW(E, NO_EFFECTIVE_ERROR, 12297, (101), "Cannot find any effective error for the specified region for device 101"),
        ROW(E, EMR_ARRAY_MISMATCH, 12298, (101, "s2", "s3", "s4"), "Device 101 - Cannot match error at Frame s2 Bit s3 and Type s4 with any injected error"),
        ROW(E, FRAME_TEST_FAILURE, 12299, (101, "s2", "s3", "s4"), "Device 101 - Failed to s2 at Frame s3 Bit s4"),
        ROW(E, FAIL_TO_READ_SYSTEM_ERROR, 12312, (101), "Device 101 - Failed to read system error status"),
        ROW(E, IP_NOT_SUPPORT_RANDOM_SEQUENCE_TEST, 12314, (101), "Device 101 - Current IP does not support Random Sequence Test"),
        ROW(E, INVALID_IP, 12331, (101), "Fault injection IP on device 101 is invalid"),
        ROW(E, CHAIN_LENGTH_MISMATCH, 12633, (101, 102), "Device chain in Ravud Izezeduvo Vovurudi does not match physical device chain -- expected 101 device(s) but found 102 device(s)"),
        ROW(E, SIGNATURE_FAILED, 12634, (101), "Failed to program signature in device 101."),
        ROW(E, READ_POF_ID_ERROR, 18387, (101), "Failed to read POF ID in device 101."),
        ROW(E, SMH_CRC_MISMATCH, 12981, (101), "SMH and SOF file CRC of device 101 mismatch."),
        ROW(E, FID_COMMON_GENERIC_ERROR, 16642, ("s1"), "s1"),
        ROW(I, SERVER_ERROR, 208515, (), "JTAG Server not running"),
        ROW(I, SIGNLE_FAULT_INJECTION, 208521, (101), "Injects 101 error(s) into device(s)"),
        ROW(I, CMD_SIGNLE_FAULT_INJECTION, 208547, (101), "Injects 101 error(s) into device(s). Enter q to stop injecting fault."),
        ROW(I, PERIODIC_FAULT_INJECTION, 208522, (), "Starting the multiple fault injections process. Enter q to stop injecting fault."),
        ROW(I, PERIODIC_GUI_FAULT_INJECTION, 208548, (), "Starting the multiple fault injections process. Click the Stop button to stop injecting fault."),
        ROW(I, LOGIC_CHECK_TESTING, 208523, (), "Fault Injection IP logic checking"),
        ROW(I, ERROR_MESSAGE_REGISTER_TESTING, 208524, (), "Error Message Register (EMR) checking"),
        ROW(I, EXTERNAL_SCRUBBING, 208525, (), "External scrubbing"),
        ROW(I, CLEAR_EMR_ARRAY, 208539, (), "Clearing EMR array"),
        ROW(I, READ_EMR_ARRAY, 208540, (), "Reading EMR array"),
        ROW(I, TESTING_PR_ON_FRAME, 208526, (101, 102, 103, "s4", 105), "Device 101 : Partial Reconfiguration testing frame (102/103) - s4, with data size of 105 words"),
        ROW(I, ACTIVATE_PR_SPEEDUP, 208534, (), "Activate Partial Reconfiguration testing frame speed-up feature."),
        ROW(I, PRPOF_EXE, 208536, ("s1"), "Execute PRPOF s1."),
        ROW(I, FAIL_PRPOF_EXE, 208537, ("s1"), "Failed to execute PRPOF s1."),
        ROW(I, NO_EMR_ERROR_DETECTED, 208543, (101), "No frame error detected in device 101."),
        ROW(I, EMR_ERROR_DETECTED, 208544, (101, 102), "101 frame error(s) detected in device 102."),
        ROW(I, PROGRAM_SIGNATURE, 208551, (101), "Program signature into device 101."),
        ROW(I, EMR_ERROR_CORRECTED_INFO, 11620, (101, "s2", "s3", "s4", "s5"), "  Corrected error #101 : s2 in frame s3 at bit s4.s5"),
        ROW(I, CORV_EMR_ERROR_CORRECTED_INFO, 19503, (101, "s2", "s3", "s4", "s5", "s6"), "  Corrected error #101 at sector s2 : s3 in frame s4 at bit s5.s6"),
        ROW(I, EMR_UNCORRECTABLE_ERROR_CORRECTED_INFO, 11622, (101, "s2", "s3"), "  Corrected error #101 : s2 in frame s3."),
        ROW(I, CORRECTED_EMR_ERROR_DETECTED, 11623, (101, 102), "101 frame error(s) corrected in device 102."),
        ROW(I, EMR_DOUBLE_ERROR_CORRECTED_INFO, 11633, (101, "s2", "s3", "s4", "s5", "s6"), "  Corrected error #101 : s2 in frame s3 at bit s4 and bit s5.s6"),
        ROW(I, RANDOM_SEQUENCE_TEST_SEQUENTIAL_KEY, 12309, (101, "s2"), "Device 101 - Random Sequence Test is using s2 as sequence key"),
        ROW(I, READ_SYSTEM_ERROR, 12770, (), "Read System Error"),
        ROW(I, RESET_SYSTEM, 12771, (), "Reset System"),
        ROW(I, SARN_EMR_DOUBLE_ERROR_CORRECTED_INFO, 16707, (101, "s2", "s3", "s4", "s5", "s6", "s7"), "  Corrected error #101 : s2 in frame s3 at bit s4 and frame s5 at bit s6 and.s7"),
        ROW(I, EMR_ERROR_INFO, 208545, (101, "s2", "s3", "s4", "s5", "s6"), "  Error #101 s2: s3 in frame s4 at bit s5. s6"),
        ROW(I, CORV_EMR_ERROR_INFO, 19498, (101, "s2", "s3", "s4", "s5", "s6"), "  Error #101 at sector s2: s3 in frame s4 at bit s5. s6"),
        ROW(I, EMR_DOUBLE_ERROR_INFO, 11632, (101, "s2", "s3", "s4", "s5", "s6", "s7"), "  Error #101 s2: s3 in frame s4 at bit s5 and bit s6.s7"),
        ROW(I, SARN_EMR_DOUBLE_ERROR_INFO, 16706, (101, "s2", "s3", "s4", "s5", "s6", "s7", "s8"), "  Error #101 s2: s3 in frame s4 at bit s5 and frame s6 at bit s7.s8"),
        ROW(I, EMR_UNCORRECTABLE_ERROR_INFO, 10914, (101, "s2", "s3", "s4"), "  Error #101 s2: s3 in frame s4."),
        ROW(I, SARN_EMR_UNCORRECTABLE_ERROR_INFO, 16705, (101, "s2", "s3"), "  Error #101 s2: s3."),
        ROW(I, EMR_LATEST_ERROR_ONLY, 208555, (101), "Device 101 holds only its latest error in the error-message register: errors injected before it are not listed."),
        ROW(W, IP_UNSUPPORTED_EMR_ARRAY, 208546, (101), "Device 101 does not have EMR array support"),
        ROW(W, EXCEED_ERROR_ARRAY, 208542, (101), "Fault injection IP on device 101 does not have enough memory to store frame error."),
        ROW(W, PROGRAM_NO_SIGNATURE_WARNING, 208550, (), "No device is programmed with signature."),
        ROW(W, SYSTEM_ERROR_DETECTED, 12313, (101, "s2", "s3", 104), "Device 101 - Detected system error while fault injecting frame s2 at bit s3 (index 104)"),
        ROW(W, DEVICE_DETECT_SYSTEM_ERROR, 12772, (101), "Device 101 - Detected system error"),
        ROW(W, EXCEED_TOTAL_FRAME_RANGE, 14538, (101, 102), "Error is not injected - the specified frame location exceeds device 101 total frame count (102)."),
        ROW(W, EXCEED_TOTAL_BIT_RANGE, 14539, (101, 102), "Error is not injected - the specified bit location exceeds device 101 total frame bit count (102)."),
        ROW(W, UNSUPPORTED_FRAME_INJECTION, 14540, (101), "Error is not injected - device 101 currently does not support fault injection to the specified frame location."),
        ROW(W, UNSUPPORTED_PHANTOM_BIT_INJECTION, 14541, (101), "Error is not injected - the specified bit location is a phantom bit in device 101."),
        ROW(W, UNSUPPORTED_SECTOR_INJECTION, 19497, (101), "Error is not injected - device 101 currently does not support fault injection to the specified sector location."),
        ROW(W, NO_ADJACENT_PARTNER, 208556, (101), "Error is not injected - the specified bit location has no adjacent partner bit for a double error in device 101."),
        ROW(W, USER_FAULTS_DROPPED, 208557, (101, 102, "s3"), "101 user fault(s) of device 102 are not injected: s3."),
        ROW(W, SIGNATURE_CHECK_BYPASSED, 208558, ("s1"), "The design signatures of the devices are not checked: s1 is on."),
        ROW(W, INTERVAL_SETTING_LIMITED, 208559, (101, 102), "The injection interval of per-user setting 89 is 101 ms: the run pauses 102 ms between injections, the longest pause."),
        ROW(W, REGTEST_FILE_NOT_WRITTEN, 208562, ("s1", "s2"), "The regression-test output file s1 of the setting FID_REGTEST_OUTPUT_FILE is not written: s2."),
        ROW(W, INTERVAL_SETTING_UNREAD, 208561, ("s1"), "The injection interval of per-user setting 89, \"s1\", is no number of milliseconds: the run pauses 0 ms between injections."),
        ROW(W, CORV_UNSUPPORTED_EXTRNAL_SCRUBBING, 19954, (101), "Device 101 does not support for external scrubbing"),
    };
    std::vector<ROW_RESULT> rows;
    // A vector cannot be brace-initialised with these rows, because an initializer list hands out
    // copies and the unique_ptr forbids them. They are therefore moved out of the array one by
    // one, which needs the non-const reference.
    for (ROW_RESULT& row : table)
        rows.push_back(std::move(row));
    return rows;
}

// Shared kind lookup. at() throws for a letter that is not listed, so a row of a new kind has to
// be added here as well.
const std::map<char, MSG_KIND> KINDS = {
    {'E', MSG_KIND_ERROR}, {'I', MSG_KIND_INFO}, {'W', MSG_KIND_WARNING}, {'O', MSG_KIND_OUTPUT}};

TEST(FidqCommonMessages, EveryRowBuildsItsKindIdAndExactText)
{
    std::vector<ROW_RESULT> rows = every_row();
    // Fixes the size of the table above. Adding or removing a message means changing this number,
    // the unique-id count at the end of this test and, depending on the kind, the 84 or the 12 in
    // the registration test.
    ASSERT_EQ(rows.size(), 96u);
    // Collects the ids to find duplicates: a set keeps one copy, so two rows with the same id
    // would leave it smaller than the table.
    std::set<unsigned> ids;
    for (const ROW_RESULT& row : rows)
    {
        // Names the row in each failure, since all rows run through the same expectations.
        SCOPED_TRACE(row.name);
        ids.insert(row.id);
        EXPECT_EQ(row.message->get_kind(), KINDS.at(row.kind));
        EXPECT_EQ(row.message->get_id(), row.id);
        EXPECT_EQ(row.message->get_text(), row.text);
        // The O rows follow the same pattern as the others: CANT_OPEN has the key
        // OFIDQ_COMMON_CANT_OPEN.
        EXPECT_EQ(row.message->get_key(), std::string(1, row.kind) + "FIDQ_COMMON_" + row.name);
    }
    // The same number as the rows, so no id is used twice. The ids come from several separate
    // number ranges, which makes an accidental repeat hard to see in the table.
    EXPECT_EQ(ids.size(), 96u);
}

TEST(FidqCommonMessages, PlaceholdersFollowTheirNumbersNotTheirPlaceInTheText)
{
    // The arguments are device 1, expected length 9 and found length 7, but the sentence names the
    // expected length first. Filling placeholders from left to right would give "at least 1 bits
    // for device 9".
    std::unique_ptr<MSG_E> message(MSG_FIDQ_COMMON::E::INVALID_VIRTUAL_IR_LENGTH(1, 9, 7));
    EXPECT_EQ(message->get_text(), "Can't fault inject device. Expected virtual IR length of at least 9 bits for "
                                   "device 1, but found virtual IR length of 7.");
}

TEST(FidqCommonMessages, RegistersThePostedIdsWithTheirTypesAndNotTheShownOnes)
{
    std::vector<ROW_RESULT> rows = every_row();
    // Copies the registered array into a set, using the array start and the count as its range, so
    // that the loop can look ids up regardless of their order.
    std::set<unsigned> listed(fidq_common_msg_ids, fidq_common_msg_ids + FIDQ_COMMON_MSG_ID_COUNT);
    // A repeated entry would disappear in the set and lower this number. 84 is the 96 rows less
    // the 12 O rows.
    EXPECT_EQ(listed.size(), 84u);
    // There is no entry for O, so at('O') would throw; the loop has to leave O rows before it gets
    // to the lookup.
    const std::map<char, MSG_POST_TYPE> types = {
        {'E', MSG_POST_TYPE_ERROR}, {'I', MSG_POST_TYPE_INFO}, {'W', MSG_POST_TYPE_WARNING}};
    // Counts the O rows met, so that the branch for them cannot pass simply by never being
    // entered.
    unsigned shown = 0;
    for (const ROW_RESULT& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.kind == 'O')
        {
            ++shown;
            EXPECT_EQ(listed.count(row.id), 0u);
            // Asks the index itself as well, because an id missing from this catalog's list could
            // still have been registered some other way.
            EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(row.id));
            continue;
        }
        EXPECT_EQ(listed.count(row.id), 1u);
        MSG_POST_TYPE registered;
        // Stops the test on a failed lookup, because the type variable has no value until the call
        // fills it.
        ASSERT_TRUE(MSG_INDEX::get_default_index().get_post_type(row.id, registered));
        EXPECT_EQ(registered, types.at(row.kind));
    }
    // Together with the 84 listed ids this accounts for all 96 rows.
    EXPECT_EQ(shown, 12u);
}

TEST(FidqCommonMessages, SuppressedInformationPostsNothingAndErrorsAreNeverSuppressed)
{
    // One id of each kind: 208545 is the information EMR_ERROR_INFO, 208542 the warning
    // EXCEED_ERROR_ARRAY and 12633 the error CHAIN_LENGTH_MISMATCH. The list accepts the error id,
    // but it has no effect on posting.
    MSG_TEST_SUPPRESS suppress({208545, 208542, 12633});
    MSG_CAPTURE capture;
    fidq_post(MSG_FIDQ_COMMON::I::EMR_ERROR_INFO(1, "a", "b", "c", "d", "e"));
    fidq_post(MSG_FIDQ_COMMON::W::EXCEED_ERROR_ARRAY(1));
    // Checked here because the capture is shared with the posts further down, which do leave
    // messages in it.
    EXPECT_TRUE(capture.messages().empty());
    // Built directly this time, to see what the builder returns for a suppressed id. The
    // unique_ptr frees it, as nothing posts it.
    std::unique_ptr<MSG_I> info(MSG_FIDQ_COMMON::I::EMR_ERROR_INFO(1, "a", "b", "c", "d", "e"));
    // The builder hands back a MSG_I_NULL object rather than a null pointer, so code that receives
    // the message needs no null check. The cast gives null for any other message class, which
    // makes the expectation fail.
    EXPECT_NE(dynamic_cast<MSG_I_NULL*>(info.get()), nullptr);
    // Its id 12633 is in the suppression list, yet the error has to appear.
    fidq_post(MSG_FIDQ_COMMON::E::CHAIN_LENGTH_MISMATCH(2, 3));
    // Id 208544 is not listed, though it is next to the suppressed 208545, so this information
    // goes through.
    fidq_post(MSG_FIDQ_COMMON::I::EMR_ERROR_DETECTED(4, 1));
    // Exactly the error and the second information; an extra message would mean that one of the
    // suppressed posts had slipped out late.
    ASSERT_EQ(capture.messages().size(), 2u);
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 12633));
    // The arguments are the number of errors and then the device, so (4, 1) reads as 4 errors in
    // device 1.
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>{"4 frame error(s) detected in device 1."});
}

// Debug messages are formatted in printf style and carry no catalog row, so they are checked by
// text, level and module tag instead of by id.
TEST(FidqCommonMessages, DebugMessagesCarryTheModuleTagAndLevel)
{
    // Without a leading number the first argument is the format, and the level falls back to
    // routine.
    std::unique_ptr<MSG_D> routine(MSG_FIDQ_COMMON::DEBUG_MSG("device %d of %s", 3, "chain"));
    EXPECT_EQ(routine->get_text(), "device 3 of chain");
    EXPECT_EQ(routine->get_level(), MSG_D_LEVEL_ROUTINE);
    // The tag tells this catalog's debug output from that of the command catalog, whose tag is
    // FIDQ.
    EXPECT_EQ(routine->get_module(), "FIDQ_COMMON");
    // A leading integer selects the other form and is taken as the level, 5 here, with the format
    // after it. In "%%%s" the first two characters print one percent sign and %s prints x, which
    // gives "%x".
    std::unique_ptr<MSG_D> detail(MSG_FIDQ_COMMON::DEBUG_MSG(5, "%%%s", "x"));
    EXPECT_EQ(detail->get_text(), "%x");
    EXPECT_EQ(detail->get_level(), 5);
}

}  // namespace
