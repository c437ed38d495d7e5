/*
 * Thin forwarding calls that keep the soft-CPU programmer's full type inside one unit. A run goes
 * through start, load and run in that order, because start empties the memory area that loading
 * fills.
 */
#include "pgme_tova2_link.h"

#include "tova2_flash_programmer_engine.h"

TOVA2_PROGRAMMER_ENGINE* pgme_create_tova2_engine()
{
    return new TOVA2_PROGRAMMER_ENGINE();
}

// The full class definition is included here, so its destructor runs; deleting null does nothing.
void pgme_delete_tova2_engine(TOVA2_PROGRAMMER_ENGINE* engine)
{
    delete engine;
}

void pgme_tova2_start_run(TOVA2_PROGRAMMER_ENGINE* engine)
{
    engine->common_init();
    engine->get_memory_area().clear();
}

bool pgme_tova2_stop_requested()
{
    return TOVA2_PROGRAMMER_ENGINE::quit;
}

unsigned pgme_tova2_load_file(TOVA2_PROGRAMMER_ENGINE* engine, const char* path)
{
    return engine->process_file_input(path);
}

// The engine's runs post their messages as message objects and send their
// progress lines to the debug channel.
unsigned pgme_tova2_run(TOVA2_PROGRAMMER_ENGINE* engine, const PGME_TOVA2_RUN& run)
{
    // The arguments are matched by position alone, and long rows of equal literals would hide a
    // swap from the compiler. Only the fields of run vary between calls.
    engine->arguments_parser(run.cable.c_str(), run.read_file, nullptr, run.base, run.csr_base, 0, 0, 0, 0,
                             0xFFFFFFFF, 0, 0, run.device, run.instance, 0, false, run.serial_flash, false, false,
                             false, false, false, run.erase_all, run.program, run.verify, true, false, false, false,
                             false, false, false, false, false, true, false);
    return engine->execute();
}
