// simboard: looks after the simulated boards of the hardware list.
//
//   simboard list                          the boards, their cables and chains
//   simboard models                        the device model kinds
//   simboard show BOARD [DEVICE]           the state of the devices (or of one)
//   simboard reset BOARD                   back to the state after power-up, its
//                                          cable listed again when the user removed it
//   simboard fault BOARD TARGET NAME [VALUE]   set a fault switch (VALUE 1 when left out)
//   simboard clear BOARD TARGET [NAME]     clear one fault switch, or all of the target
//   simboard dump BOARD FILE [FLASH]       write a serial flash's array to FILE
//   simboard power BOARD [off | RAIL VOLTS ...]   the slot supplies of the
//                                          power-control unit: the report, all
//                                          rails off, or rails on at voltages
//   simboard power BOARD board off|on      the rig board's own power
//
// BOARD is the name of a board of the hardware list (ZENTREL_SIM_BOARDS),
// a built-in board or a board file. TARGET is "cable", "active_serial", a
// device's place in the chain (1 at the TDI end) or its name. A board held
// by a running program is waited for up to 10 s. FLASH numbers the board's
// serial flashes from 1 (the default): those behind each loader in chain
// order, then the one on the active-serial port. The array is written as
// the flash holds it, byte 0 first.
//
// Exit status: 0 done, 2 the command line was refused, 3 the work failed.
#include "filepaths.h"
#include "jtaglink_server_state.h"
#include "jtaglink_user_store.h"
#include "settings.h"
#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"
#include "sim_model_registry.h"
#include "sim_pltv_board_power.h"
#include "sim_pltv_supplies.h"
#include "sim_serial_flashes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const int exit_refused = 2;
const int exit_failed = 3;
const unsigned lock_wait_ms = 10000;

const char* const usage =
    "Usage: simboard list\n"
    "       simboard models\n"
    "       simboard show BOARD [DEVICE]\n"
    "       simboard reset BOARD\n"
    "       simboard fault BOARD TARGET NAME [VALUE]\n"
    "       simboard clear BOARD TARGET [NAME]\n"
    "       simboard dump BOARD FILE [FLASH]\n"
    "       simboard power BOARD [off | RAIL VOLTS ...]\n"
    "       simboard power BOARD board off|on\n"
    "BOARD: a board of the hardware list (ZENTREL_SIM_BOARDS), a built-in board or a board file.\n"
    "TARGET: cable, active_serial, a device's place in the chain (1 at the TDI end) or its name.\n"
    "FLASH: a serial flash of the board, 1 (the default) for the first behind a loader.\n";

int fail(const std::string& text)
{
    std::fprintf(stderr, "simboard: %s\n", text.c_str());
    return exit_failed;
}

std::string list_text()
{
    return SIM_BOARD_LIST::list_text(cfg_get_trusted_value("ZENTREL_SIM_BOARDS"));
}

std::string hex(uint64_t value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

void print_board(SIM_BOARD& board)
{
    const SIM_CABLE& cable = board.cable();
    std::string server = cable.server.empty() ? "" : " on " + cable.server;
    std::printf("%s: %s%s [%s], features %s, state %s\n", board.name().c_str(), cable.name.c_str(), server.c_str(),
                cable.port.c_str(), hex(cable.features, 4).c_str(), board.store().folder().c_str());
    if (!board.description().empty())
        std::printf("  %s\n", board.description().c_str());
    for (size_t i = 0; i < board.device_count(); ++i)
    {
        std::optional<uint32_t> idcode = board.device(i).idcode();
        std::printf("  %zu  %-12s IDCODE %-10s  IR %u\n", i + 1, board.device_info(i).name.c_str(),
                    idcode ? hex(*idcode, 8).c_str() : "none", board.device(i).ir_length());
    }
    if (board.spi_target())
        std::printf("  active serial port: a device model is attached\n");
}

// Every board of the list; an entry that gives none is named and fails the
// listing, so a script does not take a list it cannot use for a good one.
int list()
{
    std::string clash;
    bool all_boards = SIM_BOARD_LIST::one_of_each(list_text(), clash);
    if (!all_boards)
        std::fprintf(stderr, "simboard: %s\n", clash.c_str());
    for (const std::string& entry : SIM_BOARD_LIST::entries(list_text()))
    {
        std::string error;
        std::unique_ptr<SIM_BOARD> board = SIM_BOARD_LIST::load(entry, error);
        if (board)
            print_board(*board);
        else
            std::printf("%s: not a board: %s\n", entry.c_str(), error.c_str());
        all_boards = all_boards && board != nullptr;
    }
    return all_boards ? 0 : 3;
}

int models()
{
    for (const std::string& line : SIM_MODEL_REGISTRY::instance().kinds())
        std::printf("%s\n", line.c_str());
    return 0;
}

// -1 the cable, a device index, or the active-serial port; -2 when unknown.
int target_of(SIM_BOARD& board, const std::string& text)
{
    if (text == "cable")
        return -1;
    if (text == "active_serial" || text == "socket_unit")
        return board.spi_target() ? board.spi_target_index() : -2;
    char* end = nullptr;
    unsigned long place = std::strtoul(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0')
        return place >= 1 && place <= board.device_count() ? int(place - 1) : -2;
    for (size_t i = 0; i < board.device_count(); ++i)
        if (board.device_info(i).name == text)
            return int(i);
    return -2;
}

bool take(SIM_BOARD& board, bool power_up = false)
{
    if (board.acquire(lock_wait_ms, "chain simboard", power_up))
        return true;
    if (!board.state_error().empty())
        return fail(board.state_error()), false;
    std::string holder = board.holder();
    fail("the board " + board.name() + " is in use" + (holder.empty() ? std::string() : " (" + holder + ")"));
    return false;
}

void print_switches(SIM_BOARD& board, int target)
{
    SIM_FAULTS on = board.faults(target);
    for (const SIM_FAULT_SWITCH& fault : board.fault_switches(target))
    {
        auto found = on.find(fault.name);
        std::printf("    %-14s %-6s %s\n", fault.name.c_str(), found == on.end() ? "off" : found->second.c_str(),
                    fault.help.c_str());
    }
}

void show_device(SIM_BOARD& board, size_t index)
{
    std::printf("device %zu: %s\n", index + 1, board.device_info(index).name.c_str());
    SIM_STATE_LINES lines;
    board.device(index).describe_state(lines);
    for (const auto& [what, value] : lines)
        std::printf("  %-14s %s\n", what.c_str(), value.c_str());
    std::printf("  fault switches:\n");
    print_switches(board, int(index));
}

// What sits on the cable's port (a serial flash, the socket unit).
void show_port(SIM_BOARD& board)
{
    std::printf("port:\n");
    SIM_STATE_LINES lines;
    board.spi_target()->describe_state(lines);
    for (const auto& [what, value] : lines)
        std::printf("  %-14s %s\n", what.c_str(), value.c_str());
    std::printf("  fault switches:\n");
    print_switches(board, board.spi_target_index());
}

int show(SIM_BOARD& board, const std::vector<std::string>& words)
{
    int only = words.size() > 3 ? target_of(board, words[3]) : -1;
    if (words.size() > 3 && only < 0)
        return fail("no device " + words[3] + " on " + board.name());
    if (!take(board))
        return exit_failed;
    std::printf("%s: controller in %s\n", board.name().c_str(), sim_tap_state_name(board.chain().state()));
    // The cable's clock as the JTAG server keeps it (a user clock in kHz
    // runs instead of JtagClock while its control is 1).
    JTAGLINK_SERVER_STATE server;
    server.load(board.store(), board.cable());
    std::printf("cable clock: JtagClock %u, Set_TCK_Frequency_KHz %u, Set_TCK_Frequency_Control %u\n",
                server.params["JtagClock"], server.params["Set_TCK_Frequency_KHz"],
                server.params["Set_TCK_Frequency_Control"]);
    std::printf("cable fault switches:\n");
    print_switches(board, -1);
    for (size_t i = 0; i < board.device_count(); ++i)
        if (only < 0 || size_t(only) == i)
            show_device(board, i);
    if (board.spi_target() && (only < 0 || only == board.spi_target_index()))
        show_port(board);
    return 0;
}

int change_fault(SIM_BOARD& board, const std::vector<std::string>& words, bool set)
{
    int target = target_of(board, words[3]);
    if (target < -1)
        return fail("no " + words[3] + " on " + board.name());
    if (!take(board))
        return exit_failed;
    std::string error;
    std::string name = words.size() > 4 ? words[4] : "";
    bool done = set ? board.set_fault(target, name, words.size() > 5 ? words[5] : "1", error)
                    : board.clear_faults(target, name, error);
    return done ? 0 : fail(error);
}

int dump(SIM_BOARD& board, const std::vector<std::string>& words)
{
    char* end = nullptr;
    const std::string which = words.size() > 4 ? words[4] : "1";
    const unsigned long number = std::strtoul(which.c_str(), &end, 10);
    if (which.empty() || *end != '\0' || number == 0)
        return fail("no flash " + which + " (flashes count from 1)");
    if (!take(board))
        return exit_failed;
    const std::vector<SIM_SERIAL_FLASH> flashes = sim_serial_flashes(board);
    if (number > flashes.size())
        return fail(board.name() + " has " + std::to_string(flashes.size()) + " serial flash(es), no flash " + which);
    const SIM_PERSISTENT_BYTES& bytes = flashes[number - 1].flash->contents();
    FIO_REPLACING_FILE file(words[3]);
    if (!file.out() || !file.write(bytes.data(), bytes.size()) || !file.commit())
        return fail("cannot write " + words[3] + (file.failure().empty() ? "" : " (" + file.failure() + ")"));
    std::printf("%s: %s, %zu bytes written to %s\n", board.name().c_str(), flashes[number - 1].place.c_str(),
                bytes.size(), words[3].c_str());
    return 0;
}

// The power-control unit's rails, kept in the board's state: the report
// with no words, "off" for every rail off, else pairs of rail and voltage.
int power(SIM_BOARD& board, const std::vector<std::string>& words)
{
    if (words.size() > 3 && words[3] == "board")
    {
        if (words.size() != 5 || (words[4] != "off" && words[4] != "on"))
            return fail("power BOARD board takes \"off\" or \"on\"");
        if (!take(board))
            return exit_failed;
        return SIM_PLTV_BOARD_POWER::switch_board(board.store(), words[4] == "on")
                   ? 0
                   : fail("cannot keep the power of " + board.name());
    }
    const bool all_off = words.size() == 4 && words[3] == "off";
    if (words.size() > 3 && !all_off && words.size() % 2 != 1)
        return fail("power takes \"off\" or pairs of rail and voltage");
    if (!take(board))
        return exit_failed;
    SIM_PLTV_SUPPLIES supplies;
    if (!supplies.load(board.store()))
        return fail("the supplies of " + board.name() + " are damaged (simboard reset " + board.name() + ")");
    if (words.size() == 3)
    {
        std::fputs(supplies.report().c_str(), stdout);
        return 0;
    }
    if (all_off)
        for (unsigned rail = 1; rail <= SIM_PLTV_SUPPLIES::RAILS; ++rail)
            supplies.switch_off(rail);
    for (size_t at = 3; !all_off && at + 1 < words.size(); at += 2)
    {
        char* end = nullptr;
        const unsigned long rail = std::strtoul(words[at].c_str(), &end, 10);
        if (!std::isdigit(static_cast<unsigned char>(words[at][0])) || *end != '\0' ||
            rail > SIM_PLTV_SUPPLIES::RAILS || !supplies.switch_on(unsigned(rail), words[at + 1]))
            return fail("no rail " + words[at] + " at " + words[at + 1] + " V (rails 1 to 7)");
    }
    return supplies.save(board.store()) ? 0 : fail("cannot keep the supplies of " + board.name());
}

}  // namespace

int main(int argc, char** argv)
{
    sim_use_device_database();
    std::vector<std::string> words(argv, argv + argc);
    std::string command = words.size() > 1 ? words[1] : "";
    if (command == "--help" || command == "-h")
    {
        std::fputs(usage, stdout);
        return 0;
    }
    size_t least = command == "list" || command == "models" ? 2
                   : command == "show" || command == "reset" || command == "power" ? 3
                   : command == "clear" || command == "dump"  ? 4
                   : command == "fault"                       ? 5
                                                              : 0;
    size_t most = command == "power"                                                ? 3 + 14
                  : command == "fault"                                              ? 6
                  : command == "show" || command == "clear" || command == "dump" ? least + 1
                                                                                 : least;
    if (least == 0 || words.size() < least || words.size() > most)
    {
        std::fputs(usage, stderr);
        return exit_refused;
    }
    if (command == "list")
        return list();
    if (command == "models")
        return models();

    std::string error;
    std::unique_ptr<SIM_BOARD> board = SIM_BOARD_LIST::find(words[2], list_text(), error);
    if (!board)
        return fail(error);
    if (command == "show")
        return show(*board, words);
    if (command == "dump")
        return dump(*board, words);
    if (command == "power")
        return power(*board, words);
    if (command == "reset")
    {
        if (!take(*board, true))
            return exit_failed;
        board->reset_state();
        // A cable the user removed from the hardware list is plugged back in.
        if (!JTAGLINK_USER_STORE::restore_listed({words[2], board->name()}))
            return fail("cannot list the cable of " + board->name() + " again in " + JTAGLINK_USER_STORE::path());
        std::printf("%s is as after power-up\n", board->name().c_str());
        return 0;
    }
    return change_fault(*board, words, command == "fault");
}
