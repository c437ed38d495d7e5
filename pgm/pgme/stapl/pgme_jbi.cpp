/*
 * Runs one named action of a STAPL program on a device chain and turns the outcome into user
 * messages. init() opens and locks the chain and leaves the handle in the player, where end()
 * finds it to release it. In between, the jam_..._one_part() calls go through run_action(), which
 * derives the DO_ switches from the chain element, gives image and switches to the player and
 * judges two results in turn: the player's status, then the program's exit code. Failures branch
 * to helpers that add the source line, the actions held, the board or the devices concerned.
 */
#include "pgme_jbi.h"

#include "pgme_jbi_algorithm.h"
#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "genutil.h"
#include "pgmio_jbi_image.h"
#include "pgmio_stapl_file.h"
#include "progdata.h"
#include "settings.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

constexpr unsigned LOCK_MS = 10000;
// The comparison is strict: a clock of exactly 10000000 does not count as high speed, 10000001
// does.
constexpr unsigned HIGH_SPEED_HZ = 10000000;

// The list's entries 0 to 15 as they start.
const char* const OFF[16] = {
    "DO_ERASE=0",         "DO_BLANKCHECK=0",       "DO_PROGRAM=0",           "DO_VERIFY=0",
    "DO_SECURE=0",        "DO_SECURE_ALL=0",       "DO_CONFIGURE=0",         "DO_BLANK_CHECK=0",
    "DO_READ_USERCODE=0", "DO_READ_UES=0",         "DO_INIT_CONFIGURATION=0", "DO_EXAMINE=0",
    "DO_REAL_TIME_ISP=0", "DO_KEY_SECURE=0",       "DO_HALT_ON_CHIP_CC=0",   "DO_PFL_AT_HIGH_SPEED=0",
};
// Must keep the order of OFF and ENTRY, because a switch is turned on by replacing the pointer at
// one index: list[2] goes from "DO_PROGRAM=0" to "DO_PROGRAM=1".
const char* const ON[16] = {
    "DO_ERASE=1",         "DO_BLANKCHECK=1",       "DO_PROGRAM=1",           "DO_VERIFY=1",
    "DO_SECURE=1",        "DO_SECURE_ALL=1",       "DO_CONFIGURE=1",         "DO_BLANK_CHECK=1",
    "DO_READ_USERCODE=1", "DO_READ_UES=1",         "DO_INIT_CONFIGURATION=1", "DO_EXAMINE=1",
    "DO_REAL_TIME_ISP=1", "DO_KEY_SECURE=1",       "DO_HALT_ON_CHIP_CC=1",   "DO_PFL_AT_HIGH_SPEED=1",
};

// The values are indexes into OFF, ON and the player's list. A name inserted or moved here without
// the same change in both tables would turn on a different switch.
enum ENTRY
{
    DO_ERASE, DO_BLANKCHECK, DO_PROGRAM, DO_VERIFY, DO_SECURE, DO_SECURE_ALL, DO_CONFIGURE, DO_BLANK_CHECK,
    DO_READ_USERCODE, DO_READ_UES, DO_INIT_CONFIGURATION, DO_EXAMINE, DO_REAL_TIME_ISP, DO_KEY_SECURE,
    DO_HALT_ON_CHIP_CC, DO_PFL_AT_HIGH_SPEED,
};

struct ACTION_ROW
{
    const char* name;
    // Holds exactly one %d, which run_action() fills with an int of whole seconds.
    const char* timing;  // the debug line on success
};

// Indexed directly by the JAM_ACTION_ code, with no range check in run_action(), so the row order
// is tied to those codes. Row 0 has neither name nor format and only keeps the other rows at their
// index.
const ACTION_ROW ACTIONS[10] = {
    {nullptr, nullptr},
    {"PROGRAM", "Programming time -- %d seconds"},
    {"VERIFY", "Verifying time -- %d seconds"},
    {"BLANKCHECK", "Blank Check time -- %d seconds"},
    {"CONFIGURE", "Configuration time -- %d seconds"},
    {"READ_CHECKSUM", "Checksum reading time -- %d seconds"},
    {"EXAMINE", "Examination time -- %d seconds"},
    {"KEY_PROGRAM", "Programming time -- %d seconds"},
    {"KEY_CONFIGURE", "Programming time -- %d seconds"},
    {"ERASE", "Erasing time -- %d seconds"},
};

// What the program's own exit code means: JESD71's table for version-1
// images, the older Jam table for version 0.
std::string exit_code_meaning(int code, unsigned version)
{
    // The position in the table is the exit code, so entries may be added only at the end. The two
    // tables disagree on equal codes: 6 is "Unrecognized device" here but "Device verify failure"
    // in OLDER.
    static const char* const STANDARD[] = {
        "Success", "Checking chain failure", "Reading IDCODE failure", "Reading USERCODE failure",
        "Reading UESCODE failure", "Entering ISP failure", "Unrecognized device", "Device revision is not supported",
        "Erase failure", "Device is not blank", "Device programming failure", "Device verify failure",
        "Read failure", "Calculating checksum failure", "Setting security bit failure",
        "Querying security bit failure", "Exiting ISP failure", "Performing system test failure"};
    static const char* const OLDER[] = {"Success", "Illegal initialization values", "Unrecognized device",
                                        "Device revision is not supported", "Device programming failure",
                                        "Device is not blank", "Device verify failure", "SRAM configuration failure"};
    // Stays in place for a negative code, a code past the end of its table and any version other
    // than 0 or 1. With version 1, code 8 gives "STAPL exit code 8: Erase failure", while code 18
    // gets this text.
    const char* meaning = "a code the standard does not name";
    if (version == 1 && code >= 0 && size_t(code) < std::size(STANDARD))
        meaning = STANDARD[code];
    else if (version == 0 && code >= 0 && size_t(code) < std::size(OLDER))
        meaning = OLDER[code];
    return "STAPL exit code " + std::to_string(code) + ": " + meaning;
}

const char* status_text(int status)
{
    // Covers the player's own statuses, which are separate from the exit codes a program sets. The
    // texts carry no final stop because run_action() appends the place or the missing action to
    // them.
    switch (status)
    {
    case 1: return "Out of memory";
    case 2: return "File I/O error";
    case 4: return "Unexpected end of file";
    case 5: return "Undefined symbolic name";
    case 7: return "Integer overflow";
    case 8: return "Division by zero";
    case 9: return "CRC mismatch";
    case 10: return "Internal error";
    case 11: return "Bounds error";
    case 18: return "Unrecognized vector signal name";
    case 19: return "Processing cancelled";
    case 20: return "Stack error";
    case 21: return "Illegal instruction code";
    case 24: return "ACTION statement not found";
    default: return "Unknown error";
    }
}

// Whether report_jam_error posts a message of its own that names what
// failed for the exit code (the others post "Operation failed" or nothing).
bool exit_code_has_message(int exit_code)
{
    // Has to agree with the switch in report_jam_error(). A code missing here gets the program's
    // exit code meaning as an extra message; a code listed here without a message of its own would
    // leave the user without a cause.
    return exit_code == 2 || exit_code == 5 || exit_code == 6 || exit_code == 7 || exit_code == 9;
}

std::string file_name(const PGM_CHAIN_ELEMENT& element)
{
    return std::filesystem::path(element.get_filename()).filename().string();
}

// Where the program stopped: the statement of a .jam, the byte-code address
// of a .jbc (nothing when the run stopped before its first instruction).
std::string error_place(const PGM_CHAIN_ELEMENT& element, long error_address)
{
    // run_action() starts the address at -1, so a run without an image, or one that set no
    // address, adds nothing to the message.
    if (error_address < 0)
        return "";
    // The statements come from the element's file by name, not from the image in memory. When none
    // matches the address, the code falls through to the plain address.
    const std::vector<PGMIO_JBI_STATEMENT> statements = PGMIO_STAPL_FILE::statements(element.get_filename());
    if (const PGMIO_JBI_STATEMENT* statement = pgmio_jbi_statement_at(statements, uint32_t(error_address)))
        return " in line " + std::to_string(statement->line) + " of " + file_name(element) + ": \"" +
               statement->text + "\"";
    // Room for "0x", the 16 digits a 64-bit long can need and the terminator, 19 characters in
    // all. Address 300 prints as 0x0000012C.
    char address[24];
    std::snprintf(address, sizeof address, "0x%08lX", static_cast<unsigned long>(error_address));
    return std::string(" at byte-code address ") + address + " of " + file_name(element);
}

// The action asked for and those the program holds.
std::string missing_action(const PGM_CHAIN_ELEMENT& element, const char* action)
{
    const PGMIO_BITFIELD* data = element.get_bitfield();
    // An element without an image counts as a program with no actions, so the message can still be
    // built.
    const std::vector<std::string> held =
        data != nullptr ? PGMIO_JBI_JTAG::action_names(data->get_jam_buffer(), long(data->get_byte_size()))
                        : std::vector<std::string>{};
    // Continues the status text, hence the leading colon. With two actions held the whole reads
    // "ACTION statement not found: a.jam has no action ERASE; its actions are PROGRAM, VERIFY".
    std::string text = ": " + file_name(element) + " has no action " + action + "; ";
    if (held.empty())
        return text + "it holds none";
    text += held.size() == 1 ? "its action is " : "its actions are ";
    for (size_t i = 0; i < held.size(); ++i)
        text += (i == 0 ? "" : ", ") + held[i];
    return text;
}

// The board a cable is on: every board's cable may bear one name, and the
// hardware list of an earlier run may pick another board than the user
// thinks. Empty when the cable tells none.
std::string board_of(VJI_CHAIN* chain)
{
    char board[128] = {};
    // The name is copied into the returned string, so the local buffer may go. Callers test for an
    // empty result and then leave the board out of their text.
    return chain != nullptr && vji_get_board_name(chain, board, sizeof board) == VJI_NO_ERROR ? board : "";
}

}  // namespace

PGME_JBI::PGME_JBI(PGME_JBI_ALGORITHM* player, PGME_PROGRAMMER* engine) : m_player(player), m_engine(engine) {}

// Needs a chain from the caller and leaves the open handle in the player, which operation_init(),
// the run and end() all take it from.
bool PGME_JBI::vji_init(VJI_CHAIN* chain)
{
    VJI_ERROR error = vji_lock_chain(chain, LOCK_MS);
    if (error != VJI_NO_ERROR)
    {
        decode_error(error);
        return false;
    }
    VJI_OPEN* open = nullptr;
    error = vji_open_entire_device_chain(chain, &open, 1, "JAM Player");
    // Comes before the check of the open's result so that the chain lock is given back on failure
    // too.
    vji_unlock_chain(chain);
    if (error != VJI_NO_ERROR)
    {
        decode_error(error);
        return false;
    }
    m_player->set_open(open);
    if (vji_lock_chain(chain, LOCK_MS) == VJI_NO_ERROR)
    {
        // The clock only decides one switch of the list. If it can't be read, m_high_speed keeps
        // its value and the open still counts as a success.
        unsigned clock = 0;
        if (vji_get_parameter(chain, "JtagClock", &clock) == VJI_NO_ERROR && clock > HIGH_SPEED_HZ)
            m_high_speed = true;
    }
    vji_unlock_chain(chain);
    return true;
}

bool PGME_JBI::operation_init()
{
    // Locks the open handle, not the chain, so vji_init() must have stored that handle first.
    const VJI_ERROR error = vji_lock(m_player->get_open(), LOCK_MS, VJI_PACK_STYLE(0));
    if (error != VJI_NO_ERROR)
    {
        decode_error(error);
        return false;
    }
    return true;
}

bool PGME_JBI::init(VJI_CHAIN* chain)
{
    // The order matters: the second call runs only when the first has succeeded and there is a
    // handle to lock.
    return vji_init(chain) && operation_init();
}

void PGME_JBI::end()
{
    // A missing handle makes this a no-op, and clearing it at the end makes a second call
    // harmless. The unlock comes before the close because it still needs the handle.
    if (VJI_OPEN* open = m_player->get_open())
    {
        vji_unlock(open);
        vji_close_device(open);
        m_player->set_open(nullptr);
    }
}

void PGME_JBI::make_jam_init_list(const char** list, int action, unsigned mask, const PGM_CHAIN_ELEMENT* element) const
{
    if (element == nullptr)
        PGME_INTERNAL_ERROR("element != NULL");
    // Every entry is written anew, so no switch carries over from an earlier action. The entries
    // from 16 on are null, which ends the list for a reader that stops at null.
    for (int i = 0; i < INIT_LIST_ENTRIES; ++i)
        list[i] = i < 16 ? OFF[i] : nullptr;
    auto set = [&](ENTRY entry) { list[entry] = ON[entry]; };
    // This switch and the next do not depend on the action, so they are set before the cases and
    // apply even to READ_CHECKSUM, which adds none of its own.
    if (element->get_background_programming())
        set(DO_REAL_TIME_ISP);
    if (m_high_speed)
        set(DO_PFL_AT_HIGH_SPEED);
    const bool blank_check = (mask & PGM_OP_BLANK_CHECK) != 0;
    switch (action)
    {
    case JAM_ACTION_PROGRAM:
        // Programming always asks for an erase as well. With only PGM_OP_VERIFY in the mask and no
        // other flags, five switches are on (these four and DO_VERIFY) and eleven stay off.
        for (ENTRY entry : {DO_ERASE, DO_PROGRAM, DO_READ_USERCODE, DO_READ_UES})
            set(entry);
        // Both spellings are set together, here and below, so a program that tests either name
        // gets the same answer.
        if (blank_check)
            set(DO_BLANKCHECK), set(DO_BLANK_CHECK);
        if (mask & PGM_OP_VERIFY)
            set(DO_VERIFY);
        if (mask & PGM_OP_SECURITY)
            set(DO_SECURE), set(DO_SECURE_ALL);
        if (element->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION)
            set(DO_INIT_CONFIGURATION);
        break;
    case JAM_ACTION_ERASE:
        set(DO_ERASE);
        if (blank_check)
            set(DO_BLANKCHECK), set(DO_BLANK_CHECK);
        break;
    case JAM_ACTION_BLANKCHECK: set(DO_BLANKCHECK), set(DO_BLANK_CHECK); break;
    case JAM_ACTION_VERIFY: set(DO_VERIFY), set(DO_READ_USERCODE), set(DO_READ_UES); break;
    case JAM_ACTION_CONFIGURE:
        set(DO_CONFIGURE), set(DO_READ_USERCODE);
        // Either the element's own flag or the HALT_ON_CHIP_CC setting is enough.
        if (element->get_halt_flag() || cfg_is_on("HALT_ON_CHIP_CC", false))
            set(DO_HALT_ON_CHIP_CC);
        break;
    case JAM_ACTION_EXAMINE: set(DO_EXAMINE); break;
    case JAM_ACTION_KEY_PROGRAM:
    case JAM_ACTION_KEY_CONFIGURE:
    {
        // The switch depends on bit 128 of the image's device type. Without an image it stays off,
        // and run_action() then fails the run with an I/O error.
        const PGMIO_BITFIELD* data = element->get_bitfield();
        if (data != nullptr && (data->get_jam_device_type() & 128))
            set(DO_KEY_SECURE);
        break;
    }
    case JAM_ACTION_READ_CHECKSUM: break;
    default: PGME_INTERNAL_ERROR("make_jam_init_list");
    }
}

void PGME_JBI::free_jam_init_list(const char** list)
{
    // The driver owns no entry past 16: they stay as the list was made.
    if (list == nullptr)
        return;
    for (int i = 16; i < INIT_LIST_ENTRIES && list[i] != nullptr; ++i)
        list[i] = nullptr;
}

bool PGME_JBI::run_action(int action, PGM_CHAIN_ELEMENT* element, PGM_CHAIN_ELEMENT* receiver)
{
    const char* list[INIT_LIST_ENTRIES];
    make_jam_init_list(list, action, element->get_operation_mask(), element);
    int exit_code = 0;
    long error_address = -1;
    const long start = long(gen_get_seconds());
    PGME_PROGRAMMER::STAPL_HISTORY& history = m_engine->get_stapl_history();
    // previous_action is updated on success only, so this compares with the last action that
    // succeeded, not with the last one tried. A change of action makes its yield count useless
    // here.
    if (history.previous_action != action)
        history.previous_yield_count = 0;
    const PGMIO_BITFIELD* data = element->get_bitfield();
    // The receiver goes to the player for EXAMINE alone; other actions pass null even if a caller
    // supplied one. A null image skips the player, leaving exit code 0 and address -1.
    const int status = data == nullptr ? JBI_IO_ERROR
                                       : m_player->jbi_execute(data->get_jam_buffer(), long(data->get_byte_size()),
                                                               nullptr, 0, ACTIONS[action].name, list, &error_address,
                                                               &exit_code, action == JAM_ACTION_EXAMINE ? receiver : nullptr);
    // Set whatever the outcome, so the progress also reaches its end after a failure or a cancel.
    m_engine->set_percent_complete(100);
    free_jam_init_list(list);
    // Both must hold: the player can finish normally while the program itself reports a failure
    // through its exit code.
    if (status == JBI_SUCCESS && exit_code == 0)
    {
        history.previous_action = action;
        pgme_msg_debug(ACTIONS[action].timing, int(long(gen_get_seconds()) - start));
        if (m_post_success)
            pgme_post(MSG_PGME::I::OPERATION_SUCCEEDED());
        return true;
    }
    // A cancel is posted as information, not as an error, yet returns false like a failure. The
    // yield count is cleared because a run cut short is no measure for the next.
    if (status == JBI_USER_ABORT)
    {
        history.previous_yield_count = 0;
        pgme_post(MSG_PGME::I::OPERATION_CANCELLED());
        return false;
    }
    // "Operation failed" alone, or nothing at all, names no cause: the
    // program's own code does.
    if (status == JBI_SUCCESS && !exit_code_has_message(exit_code))
        pgme_post(MSG_PGME::E::PROCESSING_ERROR(
            exit_code_meaning(m_player->get_program_exit(), m_player->get_program_version()).c_str()));
    if (status == JBI_ACTION_NOT_FOUND)
        pgme_post(MSG_PGME::E::PROCESSING_ERROR(status_text(status) + missing_action(*element, ACTIONS[action].name)));
    else if (status != JBI_SUCCESS)
        pgme_post(MSG_PGME::E::PROCESSING_ERROR(status_text(status) + error_place(*element, error_address)));
    else if (exit_code == 2)
        refuse_chain_idcodes();
    else
    {
        // Reached only when the player succeeded and the exit code is neither 0 nor 2. The general
        // message goes first, then the positions for codes 5 and 6.
        report_jam_error(status, exit_code, error_address);
        name_failing_devices(exit_code);
    }
    return false;
}

// The program found other ID codes in the chain than it was made for: the
// board in use is said after the message, and each position that holds
// another device than the chain describes is named.
void PGME_JBI::refuse_chain_idcodes()
{
    MSG_E* refused = MSG_PGME::E::JAM_DEVICE_IDCODE_ERROR();
    const std::string board = board_of(m_engine->get_chain_id());
    // The sentence is added before posting; without a board name the message keeps its standard
    // text.
    if (!board.empty())
        refused->set_text(refused->get_text() + " The cable is on the board " + board + ".");
    pgme_post(refused);
    name_other_devices();
}

void PGME_JBI::name_other_devices()
{
    std::vector<uint32_t> found;
    // Reads the ID codes from the hardware again. Positions can be compared only one to one, so a
    // missing description, a failed read or a different count ends this quietly; the general
    // message is already posted.
    if (m_described == nullptr || m_described->empty() ||
        m_player->read_reset_idcodes(unsigned(m_described->size()), found) != JBI_SUCCESS ||
        found.size() != m_described->size())
        return;
    const std::string board = board_of(m_engine->get_chain_id());
    const std::string chain = board.empty() ? "the chain" : "the chain of the board " + board;
    for (size_t p = 0; p < found.size(); ++p)
    {
        const PGM_DEVICE* device = (*m_described)[p]->get_device();
        const PGM_JTAG_INFO* jtag = device != nullptr ? device->get_jtag_info() : nullptr;
        // Skips a position that can't be judged, because its device has no JTAG data or no ID
        // codes, and one whose code matches.
        if (jtag == nullptr || jtag->get_n_idcodes() == 0 || jtag->compare_idcode(found[p]))
            continue;
        // A code of 0 is not looked up and is called "a device"; a nonzero code without an index
        // entry is called "an unknown device".
        const PGM_DEVICE* held = found[p] != 0 ? PGM_DEVICE_INDEX::lookup_device(found[p]) : nullptr;
        const std::string holds = held != nullptr ? held->get_name() : found[p] != 0 ? "an unknown device" : "a device";
        // Positions count from 1 for the user, so index 0 is device 1. A device may have several
        // ID codes; the text shows the first.
        pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(
            int(p + 1), "the file is for " + device->get_name() + " (JTAG ID code 0x" +
                            pgme_idcode_text(jtag->idcode(0)) + "), but " + chain + " holds " + holds +
                            " (JTAG ID code 0x" + pgme_idcode_text(found[p]) + ") there"));
    }
}

// The program's own code names no device. One scan compares the rows of
// every device the pass asked: a failure names the one device, or each of
// the devices one of which differs.
void PGME_JBI::name_failing_devices(int exit_code) const
{
    // Exit code 5 stands for a failed blank check and 6 for a failed verify; other codes say
    // nothing about rows and return at once.
    const bool blank_check = exit_code == 5;
    if ((!blank_check && exit_code != 6) || m_described == nullptr)
        return;
    std::vector<int> asked;
    std::string named;
    // A device takes part only if its operation mask is nonzero. With the first and third asked,
    // the list reads "1 (A), 3 (B)", keeping chain positions rather than renumbering.
    for (size_t p = 0; p < m_described->size(); ++p)
        if ((*m_described)[p]->get_operation_mask() != 0 && (*m_described)[p]->get_device() != nullptr)
        {
            asked.push_back(int(p + 1));
            named += std::string(named.empty() ? "" : ", ") + std::to_string(p + 1) + " (" +
                     (*m_described)[p]->get_device()->get_name() + ")";
        }
    if (asked.empty())
        return;
    // With one device asked the failure must be its own, so the message can name it; with more,
    // the blame stays shared.
    if (asked.size() == 1)
        pgme_post(blank_check ? MSG_PGME::E::DEVICE_BLANK_CHECK_ERROR(asked[0])
                              : MSG_PGME::E::DEVICE_VERIFY_ERROR(asked[0]));
    else
        pgme_post(MSG_PGME::E::PROCESSING_ERROR(std::string(blank_check ? "Blank-Check" : "Verify") +
                                                " failed on one or more of devices " + named +
                                                ": one scan compares their rows"));
}

void PGME_JBI::report_jam_error(int status, int exit_code, long)
{
    if (status != JBI_SUCCESS)
    {
        pgme_post(MSG_PGME::E::PROCESSING_ERROR(status_text(status)));
        return;
    }
    // Codes 4, 10 and those under default name no cause here, so run_action() posts the program's
    // own exit code meaning before it calls this.
    switch (exit_code)
    {
    case 2: pgme_post(MSG_PGME::E::JAM_DEVICE_IDCODE_ERROR()); break;
    case 4:
    case 10: pgme_post(MSG_PGME::E::OPERATION_FAILED()); break;
    case 5: pgme_post(MSG_PGME::E::JAM_DEVICE_BLANK_CHECK_ERROR()); break;
    case 6: pgme_post(MSG_PGME::E::JAM_DEVICE_VERIFY_ERROR()); break;
    case 7:
    case 9: pgme_post(MSG_PGME::E::CONFIGURATION_FAILED()); break;
    default: break;  // the operation still fails
    }
}

// Like the wrappers below, returns true only if the player succeeded and the exit code was 0;
// messages are already posted by then.
bool PGME_JBI::jam_program_one_part(PGM_CHAIN_ELEMENT* element) { return run_action(JAM_ACTION_PROGRAM, element, nullptr); }
bool PGME_JBI::jam_verify_one_part(PGM_CHAIN_ELEMENT* element) { return run_action(JAM_ACTION_VERIFY, element, nullptr); }
bool PGME_JBI::jam_blank_check_one_part(PGM_CHAIN_ELEMENT* element)
{
    return run_action(JAM_ACTION_BLANKCHECK, element, nullptr);
}
bool PGME_JBI::jam_configure_one_part(PGM_CHAIN_ELEMENT* element)
{
    return run_action(JAM_ACTION_CONFIGURE, element, nullptr);
}
bool PGME_JBI::jam_checksum_one_part(PGM_CHAIN_ELEMENT* element)
{
    return run_action(JAM_ACTION_READ_CHECKSUM, element, nullptr);
}
// The one wrapper with a second element, which run_action() hands on to the player as the
// receiver.
bool PGME_JBI::jam_examine_one_part(PGM_CHAIN_ELEMENT* element, PGM_CHAIN_ELEMENT* receiver)
{
    return run_action(JAM_ACTION_EXAMINE, element, receiver);
}
bool PGME_JBI::jam_key_program_one_part(PGM_CHAIN_ELEMENT* element)
{
    return run_action(JAM_ACTION_KEY_PROGRAM, element, nullptr);
}
bool PGME_JBI::jam_key_configure_one_part(PGM_CHAIN_ELEMENT* element)
{
    return run_action(JAM_ACTION_KEY_CONFIGURE, element, nullptr);
}
bool PGME_JBI::jam_erase_one_part(PGM_CHAIN_ELEMENT* element) { return run_action(JAM_ACTION_ERASE, element, nullptr); }
