// One run of tova2-gdb-server: start-up and cycles.
#include "gdbserver_run.h"

#include "gdbserver_listen.h"
#include "gdbserver_target_exit.h"
#include "genutil.h"
#include "tova2_handshake.h"
#include "tova2_profile.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Exit statuses of the run. finish_without_serving compares by size against STATUS_TARGET_FAILED:
// a mismatch, being lower, still lets it use the processor, so new values have to respect that
// order.
constexpr int STATUS_MISMATCH = 1;
constexpr int STATUS_NO_PROCESSOR = 2;
constexpr int STATUS_TARGET_FAILED = 4;
constexpr int STATUS_JTAG = 8;
constexpr int STATUS_CTRL_C = 127;
// The register that take_exit_code reads the program's return code from.
constexpr int REG_RESULT = 2;
// A pattern easy to recognise, so that a program using a register it did not set shows up in a
// debugger.
constexpr uint32_t START_REGISTER_FILL = 0xDEADBEEF;
// Bounds the strnlen over the thread variable text, so a longer text is passed on with this
// length.
constexpr int THREAD_VARS_MAX = 4095;
const char* const NO_ANSWER = "The target processor no longer answers: its state is unknown\n";

// The flush makes a line without a newline, such as "Pausing target processor: ", visible while
// the step it announces is still going on.
void say(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Ends the line a step has begun and hands the outcome back, so callers can report and test it in
// one expression.
bool ok_or_failed(bool ok)
{
    say(ok ? "OK\n" : "FAILED\n");
    return ok;
}

// The struct tm counts years from 1900 and months from 0, hence the two additions.
std::string local_time(uint32_t stamp)
{
    const std::time_t when = std::time_t(stamp);
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[64];
    std::snprintf(text, sizeof(text), "%2d:%02d:%02d %04d/%02d/%02d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

// Rounds up: 1 byte and 1024 bytes both give 1, and 1025 bytes give 2.
int kilobytes(uint64_t bytes)
{
    return int((bytes + 1023) / 1024);
}

// Of the whole; files that hold no data have nothing to show.
long percent(uint64_t part, uint64_t whole)
{
    // 512 of 2048 gives 25. The product is formed in 64 bits, so images of many megabytes do not
    // overflow it.
    return whole == 0 ? 100 : long(part * 100 / whole);
}

}  // namespace

// Keeps a reference, not a copy. The settings must outlive this object, and they change during the
// run as conflicting options are cleared and counted events are taken out.
GDBSERVER_RUN::GDBSERVER_RUN(GDBSERVER_SETTINGS& settings) : m_settings(settings) {}

// A negative m_listen means that no socket was opened.
GDBSERVER_RUN::~GDBSERVER_RUN()
{
    if (m_listen >= 0)
        ::close(m_listen);
}

// Puts the files into one image and stops at the first that fails, whose result becomes the exit
// status. Files of different byte order are reported but still read, and the image ends up with
// the order of the last one.
int GDBSERVER_RUN::read_files()
{
    MEMAREA::ENDIAN previous_order = MEMAREA::ENDIAN_UNSTATED;
    const char* previous = nullptr;
    for (const std::string& file : m_settings.files)
    {
        // Cleared before each file, so that what is found afterwards was stated by this file and
        // not left over from the one before.
        m_image.set_endianness(MEMAREA::ENDIAN_UNSTATED);
        if (const unsigned result = m_image.read_file(file.c_str()))
            return int(result);
        const MEMAREA::ENDIAN order = m_image.endianness();
        if (previous != nullptr && order != previous_order)
            std::fprintf(stderr, "Warning: File %s has different endianness from file %s\n", file.c_str(), previous);
        previous = file.c_str();
        previous_order = order;
    }
    // With no files this is the unstated order, which would_run_foreign_program relies on.
    m_image.set_endianness(previous_order);
    return 0;
}

// Serving GDB wins over --go, --go wins over --stop, and the three of them win over performance
// monitors and waiting for the exit. Losing options are cleared in the settings, so the later
// steps can test them without knowing this ranking.
void GDBSERVER_RUN::settle_conflicts()
{
    GDBSERVER_SETTINGS& s = m_settings;
    if (s.tcpport >= 0)
    {
        if (s.go)
            std::fprintf(stderr, "Ignoring --go option because --%s also specified\n", "tcpport");
        if (s.stop)
            std::fprintf(stderr, "Ignoring --stop option because --%s also specified\n", "tcpport");
        s.go = s.stop = false;
    }
    else if (s.go && s.stop)
    {
        std::fprintf(stderr, "Ignoring --stop option because --%s also specified\n", "go");
        s.stop = false;
    }
    // Read after the clearing above, so it names the one option that is left. With --tcpport and
    // --go both given, that is "tcpport".
    const char* over = s.tcpport >= 0 ? "tcpport" : s.go ? "go" : s.stop ? "stop" : nullptr;
    if ((s.pm_set != 0 || s.wait_target_exit) && over != nullptr)
    {
        std::fprintf(stderr, "Ignoring --performance-monitor and/or --wait-target-exit because --%s\nalso specified\n",
                     over);
        s.pm_set = 0;
        s.wait_target_exit = false;
    }
}

// Opens the connection into m_debug, or explains why it could not. The kind of failure comes from
// the result of open and the detail from jtag_error, so the order of the tests matters: the
// general -10 message has to come after the -10 cases with a known detail.
int GDBSERVER_RUN::open_processor()
{
    const GDBSERVER_SETTINGS& s = m_settings;
    int jtag_error = 0;
    const int opened = TOVA2DEBUG::open(s.cable.empty() ? nullptr : s.cable.c_str(), s.device, s.instance, m_debug,
                                        &jtag_error, s.internal_tova2);
    if (opened == 0)
        return 0;
    // The same failure calls for different advice when the user already named a cable, so two of
    // the messages are split on this.
    const bool cable_given = !s.cable.empty();
    if (opened == -10 && jtag_error == 37 && !cable_given)
        std::fprintf(stderr, "There are no JTAG cables available on your system.\n");
    else if (opened == -10 && jtag_error == 37)
        std::fprintf(stderr,
                     "There are no JTAG cables available on your system which match the --cable\n"
                     "option you provided (%s).\n",
                     s.cable.c_str());
    else if (opened == -10 && jtag_error == 1)
    {
        std::fprintf(stderr, "You have more than one JTAG cable available so you must use the --cable option\n"
                             "to choose between them (or open the \"Run/Run\" or \"Run/Debug\" dialog and go to\n"
                             "the \"Target Connection\" tab).\n");
        if (!cable_given)
            std::fprintf(stderr, "No --cable option was provided (or you selected Automatic)\n");
        else
            std::fprintf(stderr, "Two or more cables match the --cable option you provided\n(%s) - please be more specific.\n",
                         s.cable.c_str());
    }
    else if (opened == -10 && (jtag_error == 256 || jtag_error == 258))
    {
        std::fprintf(stderr, "There are no Tova II CPUs with debug modules available which match the values\n"
                             "specified.  Please check that your PLD is correctly configured, downloading a\n"
                             "new SOF file if necessary.\n");
        // The one failure with a status of its own: the cable works but no matching processor was
        // found. The others end in STATUS_JTAG.
        return STATUS_NO_PROCESSOR;
    }
    else if (opened == -10)
        std::fprintf(stderr, "There are two or more Tova II CPUs with debug modules available which match\n"
                             "the values specified.  Please use the --device and/or --instance parameters\n"
                             "to pick one (or open the \"Run/Run\" or \"Run/Debug\" dialog and go to the\n"
                             "\"Target Connection\" tab).\n");
    else if (opened == -6)
        std::fprintf(stderr, "Another application is using the target processor (or is using the JTAG cable\n"
                             "in a way which conflicts with our request to use the target processor).\n"
                             "Please close down that application and try again.\n");
    else if (jtag_error == 86)
        std::fprintf(stderr, "The selected JTAG cable is not plugged into your PC.\n");
    else if (jtag_error == 87)
        std::fprintf(stderr, "The selected JTAG cable is either not connected to a board, or\n"
                             "the board is not switched on.\n");
    else
        std::fprintf(stderr, "There is a problem with the Zentrel installation on your computer.\n"
                             "Please use `chainprobe` for further diagnosis.\n");
    return STATUS_JTAG;
}

// Returning with go_on false ends the run with the returned status, which may well be 0, so the
// caller must look at go_on and not at the status. Each such return closes the connection first,
// because run leaves at once without closing it.
int GDBSERVER_RUN::startup_checks(bool& go_on)
{
    go_on = false;
    m_debug->set_monitor_debug(m_settings.monitor_debug);
    std::string cable;
    int device = 0, instance = 0;
    m_debug->get_info(cable, device, instance);
    std::printf("Using cable \"%s\", device %d, instance 0x%02X\n", cable.c_str(), device, instance);
    std::fflush(stdout);
    if (m_settings.internal_test)
    {
        const int result = debug_test(m_debug.get());
        m_debug->close();
        return result;
    }
    const int wanted = pm_count(m_settings.pm_set);
    const long available = long(m_debug->get_pm_count());
    // With files to download and at least one counter, too few counters are accepted. For 4 wanted
    // and 2 available, run downloads the program again and counts the rest in a further cycle.
    // Without files the program cannot be put back to its start, so the run ends here.
    if (wanted > available && (m_settings.files.empty() || available == 0))
    {
        std::printf("Unable to set %d performance monitoring counter%s, only %ld available\n", wanted,
                    wanted == 1 ? "" : "s", available);
        m_debug->close();
        return 0;
    }
    // A difference found here is only a warning. The check further down refuses the run in the one
    // case where it would wait without end.
    const bool big_image = m_image.endianness() == MEMAREA::ENDIAN_BIG;
    if (!m_settings.files.empty() && big_image && !m_debug->get_big_endian())
        std::fprintf(stderr, "Warning: trying to use big-endian srec with little-endian hardware\n");
    if (!m_settings.files.empty() && !big_image && m_debug->get_big_endian())
        std::fprintf(stderr, "Warning: trying to use little-endian srec with big-endian hardware\n");
    if (would_run_foreign_program())
    {
        std::fprintf(stderr, "Not running the program until exit: its instructions are in the other byte order,\n"
                             "so the processor cannot run it and it would never exit\n");
        m_debug->close();
        return STATUS_TARGET_FAILED;
    }
    go_on = true;
    return 0;
}

// A program whose file states the other byte order than the processor's
// has every instruction byte-swapped: started, the processor faults at the
// first one and stays there, so waiting for its exit would never end.
bool GDBSERVER_RUN::would_run_foreign_program() const
{
    // A little-endian file on a big-endian processor compares false with true and counts as
    // foreign. A file that states no order is given the benefit of the doubt.
    const MEMAREA::ENDIAN order = m_image.endianness();
    const bool foreign = order != MEMAREA::ENDIAN_UNSTATED &&
                         (order == MEMAREA::ENDIAN_BIG) != m_debug->get_big_endian();
    const GDBSERVER_SETTINGS& s = m_settings;
    // Has to match the conditions under which finish_without_serving calls run_until_exit, or such
    // a program could still be waited for. The options are read after settle_conflicts has cleared
    // the losing ones.
    const bool runs_until_exit =
        s.tcpport < 0 && (s.wait_target_exit || s.pm_set != 0 || s.gmon_file != nullptr);
    // Without an entry address a downloaded image is not started, so there is no exit to wait for.
    return foreign && runs_until_exit && !s.files.empty() && m_image.entry() != MEMAREA::NO_ENTRY;
}

// What can fail without the processor comes first: the files, the process-id file, the listening
// port and the profile file. A bad path or a port in use therefore ends the run before the target
// is paused or changed.
int GDBSERVER_RUN::run()
{
    if (const int read = read_files())
        return read;
    settle_conflicts();
    // Installed before the process id is written out, so a signal from someone who has read it
    // finds the handlers in place.
    tova2::install_signal_handlers();
    if (!tova2::write_pid_file(m_settings.pid_file))
        return int(MEMAREA_FILE_OPEN_FAILED);
    // The socket stays open over all cycles, and the destructor closes it on whichever path the
    // run ends.
    if (m_settings.tcpport >= 0 && (m_listen = gdbserver_prepare(m_settings.tcpport)) < 0)
        return STATUS_JTAG;
    if (m_settings.gmon_file != nullptr && !profile_prepare(m_settings.gmon_file))
        return int(MEMAREA_FILE_OPEN_FAILED);
    if (const int failed = open_processor())
        return failed;
    bool go_on = false;
    const int checked = startup_checks(go_on);
    if (!go_on)
        return checked;
    int result = 0;
    for (;;)
    {
        // A copy to compare with after the cycle. run_until_exit is given the set in the settings,
        // and a set that has shrunk shows that events were counted.
        const PM_SET uncounted = m_settings.pm_set;
        result = cycle();
        // Monitors run again for the events still left; a cycle that counted
        // none (an image without an entry address is never started) would
        // download for ever.
        const bool counted = m_settings.pm_set != 0 && m_settings.pm_set != uncounted;
        // The cycle repeats while events are left and the last cycle made progress, or when
        // tcptimeout is negative. A failure or Ctrl-C ends the loop in both cases.
        const bool again = result == 0 && !tova2::control_c_received && (m_settings.tcptimeout < 0 || counted);
        if (!again)
            break;
    }
    m_debug->close();
    // Ctrl-C decides the exit status even if the last cycle had a result of its own.
    return tova2::control_c_received ? STATUS_CTRL_C : result;
}

// Stops the processor and notes in the cycle what that means for the end. restore is set when a
// running processor was paused here, so finish_without_serving can set it going again. One found
// already paused, or reset on request, is not marked that way.
void GDBSERVER_RUN::pause_processor(CYCLE& cycle)
{
    bool ok = true;
    if (m_settings.reset_target)
    {
        say("Resetting and pausing target processor: ");
        ok = m_debug->reset_and_enter_debug_mode() == 0;
    }
    else if (m_debug->debug_mode())
    {
        say("Processor is already paused\n");
        return;
    }
    else
    {
        say("Pausing target processor: ");
        const int paused = m_debug->enter_debug_mode();
        // -4 stands for a processor that does not respond, and a reset is tried before giving up.
        // The reset loses what the program was doing, so state_known is cleared and, without a
        // download, the processor is left paused.
        if (paused == -4)
        {
            say("not responding.\nResetting and trying again: ");
            cycle.state_known = false;
            ok = m_debug->reset_and_enter_debug_mode() == 0;
        }
        else
        {
            ok = paused == 0;
            cycle.restore = ok;
        }
    }
    // Reached by the reset and both ways of pausing, and finishes the line that each of them
    // began.
    if (!ok_or_failed(ok))
        cycle.result = STATUS_TARGET_FAILED;
}

// The bytes 78 56 34 12 give 0x12345678 on a little-endian processor. Shifting them together keeps
// the result independent of the byte order of the host.
uint32_t GDBSERVER_RUN::target_word(const unsigned char* bytes) const
{
    return m_debug->get_big_endian()
               ? (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3]
               : (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) | bytes[0];
}

// Compares the two words at sidp, the ID first and the timestamp after it, with the values the
// user gave. A value that was not given is reported as not verified but does not count as a
// mismatch.
void GDBSERVER_RUN::check_system_id(CYCLE& cycle)
{
    const GDBSERVER_SETTINGS& s = m_settings;
    std::printf("Reading System ID at address 0x%08lX: ", (unsigned long)s.sidp);
    std::fflush(stdout);
    unsigned char bytes[8] = {};
    uint32_t count = 0;
    if (m_debug->read_memory(s.sidp, bytes, sizeof(bytes), count, 0) != 0)
    {
        say("FAILED\n");
        cycle.result = STATUS_TARGET_FAILED;
        return;
    }
    const uint32_t id = target_word(bytes);
    const uint32_t stamp = target_word(bytes + 4);
    const bool id_bad = s.id_given && id != s.id;
    const bool stamp_bad = s.timestamp_given && stamp != s.timestamp;
    // The short answer needs both values given and both right. Otherwise the line is ended and
    // each value gets a line of its own.
    if (s.id_given && s.timestamp_given && !id_bad && !stamp_bad)
    {
        say("verified\n");
        return;
    }
    std::printf("\n");
    if (!s.id_given)
        std::printf("    ID value was not verified: value was not specified\n");
    else if (id_bad)
        std::printf("    ID value does not match: read 0x%08lX; expected 0x%08lX\n", (unsigned long)id,
                    (unsigned long)s.id);
    else
        std::printf("    ID value verified\n");
    if (!s.timestamp_given)
        std::printf("    Timestamp value was not verified: value was not specified\n");
    else if (stamp_bad)
    {
        // Timestamps are compared as plain numbers, so a larger one on the board means a newer
        // image there.
        std::printf("    Timestamp value does not match: image on board is %s than expected\n",
                    stamp > s.timestamp ? "newer" : "older");
        std::printf("    Read timestamp %s; expected %s\n", local_time(stamp).c_str(), local_time(s.timestamp).c_str());
    }
    else
        std::printf("    Timestamp value verified\n");
    if (!id_bad && !stamp_bad)
        return;
    // An accepted mismatch leaves the result at 0, so the cycle goes on to download, and
    // bad_system turns a final 0 into STATUS_MISMATCH. Otherwise the result is set now, which
    // keeps the cache step, the download and the GDB server from running.
    if (s.accept_bad_sysid)
    {
        std::printf("Warning: The software you are downloading may not run on the system which\n"
                    "is currently configured into the device.\n");
        cycle.bad_system = true;
    }
    else
    {
        std::printf("The software you are downloading may not run on the system which is currently\n"
                    "configured into the device.  Please download the correct SOF or recompile.\n");
        cycle.result = STATUS_MISMATCH;
    }
    std::fflush(stdout);
}

// Called when the user asks for it and again by download for an image that will be started.
bool GDBSERVER_RUN::init_cache()
{
    say("Initializing CPU cache (if present)\n");
    return ok_or_failed(m_debug->init_cpu_cache() == 0);
}

// Walks the image's chunks in address order with the progress line
// ("\rDownloading", "\rVerifying"); Ctrl-C cancels, a chunk the step fails
// names its range. False when the walk did not reach the end.
template <class STEP>
bool GDBSERVER_RUN::each_chunk(const char* doing, const char* cancelled, const char* failed, STEP&& step)
{
    // Progress is measured in bytes of the whole image, not in chunks, since chunks differ in
    // length.
    const uint64_t total = m_image.total();
    uint64_t done = 0;
    uint32_t address = 0, length = 0;
    const unsigned char* bytes = nullptr;
    // The next start is added in 64 bits. A chunk that ends at the top of the address space gives
    // 0x100000000, while 32 bits would wrap to 0 and start the walk over.
    for (uint64_t from = 0; m_image.next_range(from, address, length, bytes); from = uint64_t(address) + length)
    {
        // Looked at between chunks, so a chunk already begun is completed before the cancel takes
        // effect.
        if (tova2::control_c_received)
        {
            say(cancelled);
            return false;
        }
        // The percentage is what was done before this chunk, so the first one shows 0%. The
        // carriage return draws each line over the last, which is why closing messages are padded
        // with blanks.
        std::printf("\r%s %08lX (%2ld%%)", doing, (unsigned long)address, percent(done, total));
        std::fflush(stdout);
        if (!step(address, bytes, length))
        {
            // The range is inclusive: 0x100 bytes at 0x1000 are named as 0x1000 to 0x10FF.
            std::printf("\n%s failed between address 0x%lX and 0x%lX\n", failed, (unsigned long)address,
                        (unsigned long)(address + length - 1));
            return false;
        }
        done += length;
    }
    return true;
}

// Supplies each_chunk with the download step and texts. False covers both a cancel and a failed
// write, and download treats the two alike.
bool GDBSERVER_RUN::write_chunks()
{
    return each_chunk("Downloading", "\rDownload cancelled                    \n", "Download",
                      [this](uint32_t address, const unsigned char* bytes, uint32_t length) {
                          return m_debug->write_memory(address, bytes, length, 0) == 0;
                      });
}

bool GDBSERVER_RUN::verify_chunks()
{
    const uint64_t start = gen_get_tick_count();
    const uint64_t total = m_image.total();
    const bool verified = each_chunk("Verifying", "\rVerify cancelled                    \n", "Verify",
                                     [this](uint32_t address, const unsigned char* bytes, uint32_t length) {
                                         bool matches = false;
                                         // Two things must hold: the comparison itself worked and
                                         // the contents were the same. Either one missing stops
                                         // the walk at this chunk.
                                         return m_debug->verify_memory(address, bytes, length, matches) == 0 &&
                                                matches;
                                     });
    if (!verified)
        return false;
    const long ms = long(gen_get_tick_count() - start);
    // Under a second the time is too short for a useful rate, so none is shown.
    if (ms < 1000)
        say("\rVerified OK                         \n");
    else
    {
        // The rate is in tenths of KB/s: 500 KB in 2500 ms give 500 * 100 / 25 = 2000, printed as
        // 200.0KB/s.
        const long rate = long(kilobytes(total)) * 100 / (ms / 100 > 0 ? ms / 100 : 1);
        std::printf("\rVerified OK in %ld.%lds (%ld.%ldKB/s)\n", ms / 1000, (ms % 1000) / 100, rate / 10, rate % 10);
    }
    return true;
}

// Puts the processor in a known state for the start. Register 0 is left out, registers below the
// PC get the fill pattern and those from the PC up get 0. Numbers the processor has no register
// for are skipped.
void GDBSERVER_RUN::set_start_registers()
{
    for (int n = 1; n <= TOVA2_REG_LAST; ++n)
    {
        const int regid = m_debug->get_regid(n, 0);
        if (regid != 255)
            m_debug->write_register(regid, n < TOVA2_REG_PC ? START_REGISTER_FILL : 0, 32);
    }
    // Written after the loop, so that the 0 stored there cannot replace the entry address.
    m_debug->write_register(m_debug->get_regid(TOVA2_REG_PC, 0), m_image.entry(), 32);
}

// Writes the image, checks it if asked and prepares the registers. A failure is recorded in the
// cycle and does not end the method, so the remaining steps run as far as they still make sense.
void GDBSERVER_RUN::download(CYCLE& cycle)
{
    // Set before anything can fail. From here on finish_without_serving judges the processor by
    // the image's entry address and no longer by the state it was found in.
    cycle.downloaded = true;
    bool cache_ok = true;
    // An image without an entry address is data that will not be started, so the caches are left
    // alone. If the step fails the image is still written, but not verified.
    if (m_image.entry() != MEMAREA::NO_ENTRY && !init_cache())
    {
        cache_ok = false;
        cycle.result = STATUS_TARGET_FAILED;
    }
    const uint64_t start = gen_get_tick_count();
    const bool written = write_chunks();
    if (written)
    {
        const long kb = kilobytes(m_image.total());
        const long ms = long(gen_get_tick_count() - start);
        // Keeps very short downloads from showing a meaningless rate, and guarantees that ms / 100
        // is at least 2 in the division below.
        if (ms < 200)
            std::printf("\rDownloaded %ldKB in %ld.%lds        \n", kb, ms / 1000, (ms % 1000) / 100);
        else
        {
            // Tenths of KB/s again: 300 KB in 1500 ms give 300 * 100 / 15 = 2000, printed as
            // 200.0KB/s.
            const long rate = kb * 100 / (ms / 100);
            std::printf("\rDownloaded %ldKB in %ld.%lds (%ld.%ldKB/s)\n", kb, ms / 1000, (ms % 1000) / 100,
                        rate / 10, rate % 10);
        }
        std::fflush(stdout);
    }
    else
        cycle.result = STATUS_TARGET_FAILED;
    if (written && cache_ok && m_settings.verify && !verify_chunks())
        cycle.result = STATUS_TARGET_FAILED;
    // By now the result also reflects the cache and verify steps, so one flag covers the whole
    // download.
    cycle.download_ok = written && cycle.result == 0;
    set_start_registers();
}

// One pass: lock, pause, check, download, then either serve GDB or finish alone. Steps are chained
// through cycle.result, so after the first failure the later ones are skipped, but the finishing
// part still runs to release the lock and report how the processor is left.
int GDBSERVER_RUN::cycle()
{
    CYCLE cycle;
    cycle.locked = m_debug->lock() == 0;
    if (!cycle.locked)
    {
        std::fprintf(stderr, "Another application is using the target processor (or is using the JTAG cable\n"
                             "in a way which conflicts with our request to use the target processor).\n"
                             "Please close down that application and try again.\n");
        return STATUS_JTAG;
    }
    pause_processor(cycle);
    if (cycle.result == 0 && m_settings.sidp != 0xFFFFFFFF)
        check_system_id(cycle);
    if (cycle.result == 0 && m_settings.init_cache && !init_cache())
        cycle.result = STATUS_TARGET_FAILED;
    if (cycle.result == 0 && !m_settings.files.empty())
        download(cycle);
    // Not tied to cycle.result, so the signal is sent after a failed step too. A refused one sets
    // the result and so prevents the wait and the serving.
    if (tova2::send_signal(m_settings.signal_target, SIGUSR1) == tova2::SIGNAL_OUTCOME::REFUSED)
        cycle.result = int(MEMAREA_FILE_OPEN_FAILED);
    if (cycle.result == 0 && m_settings.wait_seconds > 0)
    {
        // The lock is given up so that other programs can reach the processor during the wait.
        // cycle.locked records this, so that it is not released twice and finish_without_serving
        // knows to take it again.
        m_debug->unlock();
        cycle.locked = false;
        tova2::startup_wait(m_settings.wait_seconds, "Waiting to allow other programs to start:    ");
        // Ctrl-C in the wait ends the run at once: nothing is started or served.
        if (tova2::control_c_received)
            return cycle.result;
    }
    if (cycle.result == 0 && m_listen >= 0)
    {
        // Serving begins without the lock held here. After a wait it has been released already.
        if (cycle.locked)
            m_debug->unlock();
        const char* vars = m_settings.thread_vars;
        // A processor that did not stop when GDB asked failed the run.
        if (gdbserver_protocol(m_debug.get(), m_listen, m_settings.tcpdebug, m_settings.tcptimeout, vars,
                               vars != nullptr ? int(strnlen(vars, THREAD_VARS_MAX)) : 0) != 0)
            cycle.result = STATUS_TARGET_FAILED;
        // A target that stopped answering is neither: the run failed.
        bool paused = false;
        // The processor is asked for its state, because a GDB session may leave it either way.
        if (m_debug->read_debug_mode(paused))
            std::printf("Leaving target processor %s\n", paused ? "paused" : "running");
        else
        {
            std::fputs(NO_ANSWER, stderr);
            cycle.result = STATUS_TARGET_FAILED;
        }
        std::fflush(stdout);
    }
    else
        finish_without_serving(cycle);
    // A mismatch the user accepted still shows in the exit status, but gives way to any other
    // non-zero result.
    return cycle.result == 0 && cycle.bad_system ? STATUS_MISMATCH : cycle.result;
}

// Chooses between starting the processor and leaving it, running the program to its exit, and
// leaving the processor paused. The lock is released at the end on all three paths.
void GDBSERVER_RUN::finish_without_serving(CYCLE& cycle)
{
    const GDBSERVER_SETTINGS& s = m_settings;
    // A system ID mismatch is below the limit, so a processor paused just for that check can be
    // set running again. After a download an entry address is needed; without one, the state from
    // before the pause must have survived.
    const bool usable = cycle.result < STATUS_TARGET_FAILED &&
                        (cycle.downloaded ? m_image.entry() != MEMAREA::NO_ENTRY : cycle.state_known);
    // Either --go was given, or a running processor was paused and nothing was asked for that
    // needs it stopped. The second case puts things back as they were found.
    const bool start = s.go || (!cycle.downloaded && !s.stop && s.pm_set == 0 && cycle.restore);
    if (!cycle.locked)
        cycle.locked = m_debug->lock() == 0;
    // A profile is collected by running until exit, so a gmon file rules out a plain start even
    // with --go.
    if (usable && s.gmon_file == nullptr && start)
    {
        if (cycle.downloaded && cycle.download_ok)
            std::printf("Starting processor at address 0x%08lX\n", (unsigned long)m_image.entry());
        else
            std::printf(cycle.restore ? "Restarting target processor\n" : "Starting target processor\n");
        std::fflush(stdout);
        if (m_debug->leave_debug_mode() != 0)
        {
            std::fprintf(stderr, "Unable to start the target processor\n");
            cycle.result = STATUS_TARGET_FAILED;
        }
    }
    else if (usable && (s.wait_target_exit || s.pm_set != 0 || s.gmon_file != nullptr))
    {
        say(s.pm_set != 0 ? "Running performance monitors\n" : "Running target program until exit\n");
        // Worked out before run_until_exit, which takes counted events out of the same settings
        // that s refers to. Tested afterwards, an emptied pm_set would make a monitor run look
        // like a plain one.
        const bool exit_code = s.wait_target_exit && s.pm_set == 0;
        int stop = -1;
        if (!run_until_exit(m_debug.get(), m_settings.pm_set, stop))
        {
            std::fputs(NO_ANSWER, stderr);
            cycle.result = STATUS_TARGET_FAILED;
        }
        else
        {
            // The exit code is taken before the profile outcome, which changes the result only
            // while it is 0. A program's own non-zero code is therefore kept.
            if (exit_code)
                take_exit_code(cycle, stop);
            take_profile_outcome(cycle);
            say("Leaving target processor paused\n");
        }
    }
    else
        say("Leaving target processor paused\n");
    if (cycle.locked)
        m_debug->unlock();
}

// A profile asked for and not written fails the run: the file could not
// be made (as a process-id file that cannot be), or the upload failed.
void GDBSERVER_RUN::take_profile_outcome(CYCLE& cycle) const
{
    const PROFILE_OUTCOME outcome = profile_outcome();
    // An earlier failure or a non-zero return code of the program is kept, as it says more than
    // the missing profile.
    if (m_settings.gmon_file == nullptr || outcome == PROFILE_OUTCOME::WRITTEN || cycle.result != 0)
        return;
    cycle.result = outcome == PROFILE_OUTCOME::FILE_FAILED ? int(MEMAREA_FILE_OPEN_FAILED) : STATUS_TARGET_FAILED;
}

// Only the program's exit gives its return code; a program stopped on the
// way never finished, so the run failed, and the line says why.
void GDBSERVER_RUN::take_exit_code(CYCLE& cycle, int stop)
{
    uint32_t code = 0;
    // The result register means something only at the program's exit. At a breakpoint or another
    // stop it holds whatever the program was working on.
    if (stop != TOVA2_STOP_EXIT)
    {
        std::fprintf(stderr, "Target program did not exit: the processor was stopped by %s\n",
                     stop_reason_text(stop));
        cycle.result = STATUS_TARGET_FAILED;
    }
    else if (m_debug->read_register(m_debug->get_regid(REG_RESULT, 0), code, 32) != 0)
    {
        std::fputs(NO_ANSWER, stderr);
        cycle.result = STATUS_TARGET_FAILED;
    }
    else
    {
        // The register is read as 32 unsigned bits and shown signed, so 0xFFFFFFFF appears as -1.
        std::printf("Target program exited with return code %d\n", int(code));
        // The program's code becomes the status of the run unless something failed before. A code
        // of 0 leaves the result at 0, which cycle still turns into a mismatch when bad_system is
        // set.
        if (cycle.result == 0)
            cycle.result = int(code);
    }
}
