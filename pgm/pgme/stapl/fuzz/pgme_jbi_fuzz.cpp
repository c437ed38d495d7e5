// The STAPL player over any byte code, on the simulated sample board on the
// virtual clock: every input ends with a status. Byte code may loop for
// ever, as a user's program may; the player here stops a run after a
// million opcodes as the user's stop would.
#include "pgme_jbi.h"
#include "pgme_jbi_algorithm.h"
#include "pgme_programmer.h"
#include "zentrel_fuzz.h"

#include "genutil.h"
#include "messaging.h"

#include <cstdlib>

namespace {

class BOUNDED_PLAYER : public PGME_JBI_ALGORITHM
{
public:
    using PGME_JBI_ALGORITHM::PGME_JBI_ALGORITHM;
    bool jbi_yield() override { return ++yields < 100000 && PGME_JBI_ALGORITHM::jbi_yield(); }
    long yields = 0;
};

struct PLAYER
{
    PLAYER()
    {
        gen_clock_use_virtual(true);
        setenv("ZENTREL_SIM_BOARDS", "sample", 1);
        setenv("ZENTREL_SIM_STATE", "/tmp/pgme_jbi_fuzz_state", 1);
        engine.set_hardware(1);
        driver.init(engine.get_chain_id());
    }
    PGME_PROGRAMMER engine;
    BOUNDED_PLAYER player{&engine};
    PGME_JBI driver{&player, &engine};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PLAYER* player = new PLAYER;
    zentrel_fuzz::guarded([&] {
        MSG_CAPTURE quiet;
        const char* list[] = {"DO_PROGRAM=1", "DO_VERIFY=0", nullptr};
        int exit_code = 0;
        long address = 0;
        player->player.yields = 0;
        player->player.jbi_execute(data, long(size), nullptr, 0, "PROGRAM", list, &address, &exit_code, nullptr);
    });
    return 0;
}
