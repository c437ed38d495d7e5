// General utilities of the suite: clocks and sleeps, locale-free number
// reading, text helpers, install and temporary folders, random numbers,
// stopwatch and processor counts (the host's CRCs and bit reversal: gen_crc.h).
//
// Time: every clock read and every sleep of the system goes through this
// layer. The clock runs on real time unless it is switched to the virtual
// clock (gen_clock_use_virtual, or ZENTREL_VIRTUAL_CLOCK=1 in the
// environment when the process starts): then time stands still until a
// sleep or gen_clock_advance_us moves it, and sleeps return at once. The
// simulated download cable advances the clock by the time its scans would
// take, so polling loops see time pass as they would on hardware.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <string>

// ---------------------------------------------------------------- time

// Milliseconds since an arbitrary start.
unsigned long gen_get_tick_count();
// Microseconds since the same start.
uint64_t gen_get_tick_count_us();
// Seconds since the epoch (the virtual clock keeps its start time and adds
// what it has advanced).
time_t gen_get_seconds();
// Wall-clock time in nanoseconds since the epoch: the system clock, which
// follows changes of the machine's time (the virtual clock keeps its start
// time and adds what it has advanced).
uint64_t gen_get_wall_time_ns();
// Sleeps; on the virtual clock, advances it and returns at once.
void gen_sleep_ms(unsigned long milliseconds);
void gen_sleep_us(uint64_t microseconds);
// Local date and time as "Mon Dec 21 19:11:34 2026".
std::string gen_get_current_date_and_time();

// Test hook: switches the virtual clock on or off for the whole process.
void gen_clock_use_virtual(bool on);
bool gen_clock_is_virtual();
// Moves the virtual clock forward; does nothing on the real clock, where
// the time passes by itself.
void gen_clock_advance_us(uint64_t microseconds);

class GEN_STOPWATCH
{
public:
    GEN_STOPWATCH();  // created stopped at 0
    void reset();
    void start();
    void stop();
    bool is_running() const;
    uint64_t lap_ms() const;
    unsigned long lap_sec() const;

private:
    uint64_t m_start_us;
    uint64_t m_accumulated_us;
    bool m_running;
};

// ---------------------------------------------------------------- numbers

// Decimal reading, locale-free; no number gives 0; a leading sign is read.
int gen_local_atoi(const char* text);
int gen_atoi(const char* text);
double gen_local_atof(const char* text);
// strtoul-like readers with base 0, 8, 10 or 16 ("0x" allowed for 16).
unsigned long gen_local_strtoul(const char* text, char** end, int base);
unsigned gen_local_strtouint(const char* text, char** end, int base);
uint64_t gen_local_strtoQWORD(const char* text, char** end, int base);
// Number to text in the radix (2 to 36), lower-case letters, '-' for a
// negative value in radix 10; other radixes write the 32-bit pattern.
std::string gen_itoa(int value, int radix);

// ---------------------------------------------------------------- text

int gen_strcmp(const char* a, const char* b);
int gen_stricmp(const char* a, const char* b);
int gen_strnicmp(const char* a, const char* b, size_t count);
size_t gen_strlen(const char* text);
void gen_ascii_tolower(std::string& text);
void gen_ascii_toupper(std::string& text);
std::string stl_toupper(const std::string& text);
std::string stl_tolower(const std::string& text);
void gen_remove_leading_and_trailing_white_spaces(std::string& text);
void gen_remove_leading_and_trailing_spaces(std::string& text);
std::string stl_sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string stl_vsprintf(const char* format, va_list args);
// The disclaimer shown above the acknowledgement that bitstream encryption
// asks for (our own wording).
const char* gen_get_bitstream_encryption_legal_text();

// ---------------------------------------------------------------- folders

// Folder of the running program ("/.../build/bin"), no trailing slash.
std::string gen_get_module_path();
// Test hook: the folder gen_get_module_path answers instead (and with it the
// installation root, unless ZENTREL_ROOTDIR names one), so that a test's
// programs beside "the program" live in a folder of the test's own; an
// empty text restores the program's folder.
void gen_test_set_program_folder(const std::string& folder);
// Full file name of the running program.
std::string gen_get_module_filename();
// Folder for temporary files: TMPDIR, else /tmp.
std::string gen_get_temp_path();
// Creates a new empty file "<folder>/<prefix>XXXXXX<extension>" and returns
// its path; empty when it cannot be made.
std::string gen_create_temp_file_with_extension(const std::string& folder,
                                                 const std::string& prefix,
                                                 const std::string& extension);
// Root of the device database: ZENTREL_DEVICE_DB, else "<install>/devdb".
std::string gen_get_device_db_fullpath();
// Root of the data not shipped with the suite: ZENTREL_UNSHIPPED_DATA, else
// "<install>/unshipped".
std::string gen_get_unshipped_data_fullpath();
// The suite's installation root: ZENTREL_ROOTDIR, else the parent of the
// program's folder.
std::string gen_get_install_path();

// Whether the process runs a GUI application (set by the GUI framework).
bool gen_get_is_qt();
void gen_set_is_qt(bool on);
// Whether the running program is one of the suite's own programs.
bool gen_get_is_zentrel_exe();

// ---------------------------------------------------------------- random

// A seeded 64-bit generator (xorshift64*): the same seed gives the same
// sequence on every machine.
// Fills the buffer from the operating system's random source, for values
// that must not be guessed or repeat (keys, nonces); false when the source
// fails.
bool gen_get_os_random(void* buffer, size_t size);

class GEN_RAND
{
public:
    explicit GEN_RAND(uint64_t seed = 0);
    void set_seed(uint64_t seed);
    uint64_t get_seed() const;
    // The next 32-bit number, as a signed value over the whole 32-bit range.
    int32_t get_rand();
    uint64_t get_rand64();
    // A number in [0, limit); limit 0 gives 0.
    uint32_t get_rand_below(uint32_t limit);

private:
    uint64_t m_state;
};

// ---------------------------------------------------------------- host id

// Kinds of host id; only the network-adapter address is known here.
constexpr int GEN_HOST_ID_NETWORK_ADAPTER = 3;

// The host id of that kind as text. For the network adapter: the address of
// the first adapter by name that is a real device (else of any adapter but
// the loopback one) with a non-zero address, as twelve upper-case
// hexadecimal digits ("02FC00000001"). Empty when the host has no such
// adapter or the kind is unknown.
std::string gen_get_host_id(int kind);
// Test hook: the folder that lists the adapters (normally /sys/class/net);
// an empty text restores it.
void gen_test_set_network_folder(const std::string& folder);

class GEN_MACHINE_INFO
{
public:
    // Counts of the machine; 0 when the query fails.
    static unsigned get_logical_cpu_count();
    static unsigned get_core_cpu_count();
};
