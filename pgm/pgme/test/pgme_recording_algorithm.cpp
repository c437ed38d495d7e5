#include "pgme_recording_algorithm.h"

#include <iterator>

std::vector<std::string> g_trace;
std::set<std::string> g_failing;
bool g_quenby_speedmode = false;
std::string g_flash_name;
unsigned g_silicon_id = 0;
unsigned g_flash_id = 0;

const char* const g_names[] = {
    "",     "BRIDGE_INIT", "SORVIK",      "BRIDGE_0", "SRAM",    "RENDAL", "BRELKII", "CPLD", "MARREL1",
    "TALLOW", "ASC",       "ENDS",        "QKEY",     "QUENBY",  "SOLN",   "SKIP",    "BRIDGE_UFP",
    "SFL",  "QPFL",        "NPFL",        "PFL",      "PR",      "EKP",    "FINAL_BRIDGE", "AS",
};
static_assert(std::size(g_names) == PGME_STEP_COUNT, "a trace name per step id");
