// TOVA2_PROGRAMMER_ENGINE: the front door of the soft-CPU flash programmer.
// It takes the 36 settings of one run and the input files (S-records whose
// addresses are offsets from the flash base), checks the combination, opens
// the soft CPU through its debug core, checks the system id, builds the
// flash kind and reads, erases, programs and verifies the flash, reporting
// progress as messages. Clients: construct (or common_init), then
// arguments_parser and process_file_input in either order, execute, destroy.
//
// Exit status of execute: 0 success; 1 system id or time stamp mismatch; 2
// no matching soft CPU; 4 override file, reset, target busy, short read or
// verify failure; 8 cable or JTAG trouble; 16 inconsistent settings; 127 a
// user stop; other values are passed on from the input reader and the
// flash kind.
#pragma once

#include "flashprog_tova2.h"
#include "memarea.h"
#include "tova2flash.h"

#include <atomic>
#include <cstdint>
#include <string>

class TOVA2_PROGRAMMER_ENGINE;

// Builds the flash kind of a run from the engine's settings; null when the
// kind is not available (the engine then refuses the run with status 16).
using TOVA2_FLASH_KIND_FACTORY = FLASHPROG* (*)(const TOVA2_PROGRAMMER_ENGINE& engine, TOVA2FLASH* flash);

class TOVA2_PROGRAMMER_ENGINE
{
public:
    using PROGRESS_FUNC = void (*)(unsigned percent);

    TOVA2_PROGRAMMER_ENGINE();
    ~TOVA2_PROGRAMMER_ENGINE();
    TOVA2_PROGRAMMER_ENGINE(const TOVA2_PROGRAMMER_ENGINE&) = delete;
    TOVA2_PROGRAMMER_ENGINE& operator=(const TOVA2_PROGRAMMER_ENGINE&) = delete;

    void common_init();
    bool arguments_parser(const char* cable, const char* read_file, const char* override_file,
                          uint32_t base, uint32_t csr_base, uint32_t erase_start, uint32_t erase_size,
                          uint32_t read_start, uint32_t read_size, uint32_t sidp, uint32_t timestamp,
                          uint32_t id, int device, int instance, int width, bool option_error,
                          bool kelso, bool onchip, bool kelsq, bool kelsq2, bool mmu, bool host_mode,
                          bool erase_all, bool program, bool verify, bool keep_nearby, bool go,
                          bool dual_die, bool timestamp_given, bool id_given, bool accept_bad_sysid,
                          bool otp, bool debug, bool quiet, bool progress_to_debug, bool own_command_line);
    unsigned process_file_input(const char* path);
    void process_override_file();
    bool decode_int_option(int& value, const char* text, int lowest, int highest,
                           const char** end = nullptr) const;
    // A byte range (start+size, start,size or start-end) of one byte or
    // more. A size of 0 stands for no range given (the whole flash read,
    // nothing erased), so a range that holds no byte is refused, and why
    // (when asked for) says so.
    bool decode_range(unsigned& start, unsigned& size, const char* text, std::string* why = nullptr) const;
    void set_progress_func(PROGRESS_FUNC func);
    PROGRESS_FUNC get_progress_func() const;
    void set_percent_complete(unsigned percent);
    static void set_user_stop(bool stop);
    static void print_debug_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void post_msg(bool error, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The checks of the settings that need no target. A missing base
    // address is named by execute once a processor is found: a chain
    // without one is told so first.
    unsigned precheck();
    unsigned execute();

    // Settings the flash kinds are built from.
    uint32_t get_base() const { return m_base; }
    uint32_t get_csr_base() const { return m_csr_base; }
    int get_width() const { return m_width; }
    bool get_kelso() const { return m_kelso; }
    bool get_onchip() const { return m_onchip; }
    bool get_kelsq() const { return m_kelsq; }
    bool get_kelsq2() const { return m_kelsq2; }
    const std::string& get_cable() const { return m_cable; }
    int get_device() const { return m_device; }
    int get_instance() const { return m_instance; }
    MEMAREA& get_memory_area() { return *m_memory; }
    uint32_t get_status() const { return m_status; }

    // Test hook: replaces how the flash kind of a run is built for the whole
    // process (null restores the built-in kinds); returns the one before.
    static TOVA2_FLASH_KIND_FACTORY set_flash_kind_factory(TOVA2_FLASH_KIND_FACTORY factory);

    // The stop request: set from another thread (a window's Stop) or from
    // the SIGINT handler that a program's main installs (interrupt).
    static std::atomic<bool> quit;
    // A SIGINT handler for a program's main: asks the running engine to
    // stop. main installs it for its run and restores the one before.
    static void interrupt(int signal_number);
    // Process-wide flags shared by every engine object.
    static bool debug_opt;
    static bool quiet_opt;
    static bool is_t2fp;

private:
    const char* kind_name() const;
    void check_mmu();
    void check_kind_settings();
    bool check_base_given();
    bool open_target(TOVA2FLASH*& flash);
    void check_system_id(TOVA2FLASH& flash, bool& warning);
    void read_flash(FLASHPROG& kind);
    void erase_program_verify(FLASHPROG& kind, TOVA2FLASH& flash, uint32_t reset_vector);
    void fail(const char* text);

    std::string m_cable;
    std::string m_read_file;
    std::string m_override_file;
    uint32_t m_base = 0xFFFFFFFF;
    uint32_t m_csr_base = 0xFFFFFFFF;
    uint32_t m_erase_start = 0;
    uint32_t m_erase_size = 0;
    uint32_t m_read_start = 0;
    uint32_t m_read_size = 0;
    uint32_t m_sidp = 0xFFFFFFFF;
    uint32_t m_timestamp = 0;
    uint32_t m_id = 0;
    int m_device = -1;
    int m_instance = -1;
    int m_width = 0;
    bool m_option_error = false;
    bool m_kelso = false;
    bool m_onchip = false;
    bool m_kelsq = false;
    bool m_kelsq2 = false;
    bool m_mmu = false;
    bool m_host_mode = false;
    bool m_erase_all = false;
    bool m_program = false;
    bool m_verify = false;
    bool m_keep_nearby = true;
    bool m_go = false;
    bool m_dual_die = false;
    bool m_timestamp_given = false;
    bool m_id_given = false;
    bool m_accept_bad_sysid = false;
    bool m_otp = false;
    bool m_progress_to_debug = false;

    uint32_t m_status = 0;
    uint32_t m_file_count = 0;
    uint64_t m_total_bytes = 0;
    MEMAREA* m_memory;
    PROGRESS_FUNC m_progress = nullptr;
    // The last percentage reported, per engine: two engines of one process
    // report their own progress.
    unsigned m_last_percent = 0;
};
