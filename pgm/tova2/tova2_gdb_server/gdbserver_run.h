// GDBSERVER_RUN: one run of tova2-gdb-server after its command line was
// read: the S-record files, the settling of conflicting options, the
// hand-shake, the listening socket, the processor's open, then cycles
// (pause, system-id check, download and verify, serve GDB or start, stop
// or run the program until it exits) until the run ends. The result is the
// process's exit status.
#pragma once

#include "gdbserver_settings.h"
#include "memarea.h"
#include "tova2debug.h"

#include <memory>

class GDBSERVER_RUN
{
public:
    explicit GDBSERVER_RUN(GDBSERVER_SETTINGS& settings);
    ~GDBSERVER_RUN();
    int run();

private:
    // What one cycle learnt of the processor before its download.
    struct CYCLE
    {
        int result = 0;
        bool locked = false;
        bool restore = false;      // was running and was paused normally
        bool state_known = true;   // not after a "not responding" reset
        bool downloaded = false;   // a download took place
        bool download_ok = false;
        bool bad_system = false;
    };

    int read_files();
    void settle_conflicts();
    int open_processor();
    int startup_checks(bool& go_on);
    bool would_run_foreign_program() const;
    int cycle();
    void pause_processor(CYCLE& cycle);
    void check_system_id(CYCLE& cycle);
    bool init_cache();
    void download(CYCLE& cycle);
    template <class STEP>
    bool each_chunk(const char* doing, const char* cancelled, const char* failed, STEP&& step);
    bool write_chunks();
    bool verify_chunks();
    void set_start_registers();
    void finish_without_serving(CYCLE& cycle);
    void take_exit_code(CYCLE& cycle, int stop);
    void take_profile_outcome(CYCLE& cycle) const;
    uint32_t target_word(const unsigned char* bytes) const;

    GDBSERVER_SETTINGS& m_settings;
    MEMAREA m_image;
    std::unique_ptr<TOVA2DEBUG> m_debug;
    int m_listen = -1;
};
