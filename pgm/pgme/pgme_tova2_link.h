// The one place where the engine creates, deletes and drives its soft-CPU
// flash programmer, so no other engine source needs a part of that library.
#pragma once

#include <cstdint>
#include <string>

class TOVA2_PROGRAMMER_ENGINE;

TOVA2_PROGRAMMER_ENGINE* pgme_create_tova2_engine();
void pgme_delete_tova2_engine(TOVA2_PROGRAMMER_ENGINE* engine);

// What one soft-CPU flash run of the engine's bridge sets; every other
// setting keeps the value the bridge always passes.
struct PGME_TOVA2_RUN
{
    std::string cable;
    const char* read_file = nullptr;
    uint32_t base = 0xFFFFFFFF;
    uint32_t csr_base = 0xFFFFFFFF;
    int device = -1;
    int instance = -1;
    bool serial_flash = false;
    bool erase_all = false;
    bool program = false;
    bool verify = false;
};

// Resets the settings and empties the memory area of input data, so that a
// run holds its own file's data alone.
void pgme_tova2_start_run(TOVA2_PROGRAMMER_ENGINE* engine);
// The programmer's process-wide stop flag (its SIGINT handler, set_user_stop).
bool pgme_tova2_stop_requested();
unsigned pgme_tova2_load_file(TOVA2_PROGRAMMER_ENGINE* engine, const char* path);
// Passes the settings and runs; the run's exit status.
unsigned pgme_tova2_run(TOVA2_PROGRAMMER_ENGINE* engine, const PGME_TOVA2_RUN& run);
