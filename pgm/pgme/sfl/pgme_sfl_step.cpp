// The serial flash loader step. Every JTAG run checks that each serial
// flash it is to operate on was identified; then the loader's devices are
// programmed over the chain with the system's dummy JTAG bits, or, on a
// test rig that only asks which flash is fitted, the flash is named and
// its code stored in the per-user setting 94.
#include "pgme_algorithm_step.h"
#include "pgme_dummy_bit_chain.h"
#include "pgme_sfl_family.h"

#include "settings.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int RIG_SETTING = 94;
constexpr int RIG_DETECTION = 0x400;
constexpr int RIG_FLASH_CODE_SHIFT = 11;
constexpr int RIG_FLASH_CODE_BITS = 0x3800;

void post_info(const char* text)
{
    std::unique_ptr<MSG_I> message(MSG_PGME::I::ENGINE_INFO(text));
    if (message)
        message->post();
}

struct RIG_CODE
{
    const char* name;
    int code;
};
// The flashes the rig has a code for ("": none found).
const RIG_CODE RIG_CODES[] = {{"", 0},         {"KELSO128", 1}, {"KELSQ128", 2},  {"KELSQ256", 3},
                              {"KELSQ512", 4}, {"N25Q512", 4},  {"KELSQ1024", 5}};

// The rig's code of the flash, or -1 for a flash it has none for.
int rig_flash_code(const std::string& name)
{
    for (const RIG_CODE& entry : RIG_CODES)
        if (name == entry.name)
            return entry.code;
    return -1;
}

// The setting and the flash found, for a flash the rig has no code for.
std::string rig_misfit(int rig, const std::string& name)
{
    std::string known;
    const size_t n = sizeof(RIG_CODES) / sizeof(RIG_CODES[0]);
    for (size_t i = 1; i < n; ++i)
        known += std::string(i == 1 ? "" : i + 1 == n ? " and " : ", ") + RIG_CODES[i].name;
    char value[32];
    std::snprintf(value, sizeof(value), "0x%X", unsigned(rig));
    return "the test rig's flash detection (per-user setting 94 = " + std::string(value) +
           ") has no code for the serial flash found, " + name + " (it codes " + known +
           " only); nothing was programmed";
}

struct ALGORITHM_RELEASE
{
    std::unique_ptr<PGME_SFL_FAMILY>& algorithm;
    ~ALGORITHM_RELEASE() { algorithm.reset(); }
};

class PGME_SFL_STEP : public PGME_ALGORITHM_STEP<PGME_SFL_FAMILY>
{
public:
    PGME_SFL_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_SFL) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        const PGME_DUMMY_BIT_CHAIN dummy("SFL Japi Engine", run.chain, run.vji_chain);
        PGME_RUN_CONTEXT loader_run = run;
        loader_run.chain = dummy.get();
        build(loader_run);
        // The algorithm works on the dummy-bit list: it goes first.
        const ALGORITHM_RELEASE release{m_algorithm};
        const int rig = cfg_get_user_ini_int_value(RIG_SETTING);
        const unsigned n = m_algorithm ? m_algorithm->count(PGME_ALL_OPERATIONS) : 0;
        if (run.result)
            run.result = PGME_PROGRAMMER::check_sfl_flash_devices(run.chain);
        if (n != 0 && run.result)
        {
            if (rig != 0 && (rig & RIG_DETECTION) != 0)
            {
                // Only named: the operations asked for did not reach the
                // flash, so the run does not say it performed them.
                if (store_rig_flash(rig))
                    pgme_post(MSG_PGME::E::PROCESSING_ERROR(
                        "the test rig's flash detection (per-user setting 94) named the serial flash; nothing was "
                        "programmed"));
                run.result = false;
            }
            else
                program(run);
        }
    }

private:
    void program(PGME_RUN_CONTEXT& run)
    {
        PGME_SFL_FAMILY& sfl = *m_algorithm;
        post_info("Start Serial Flash Loader programming");
        run.result = sfl.init(PGME_ALL_DEVICES);
        when_asked(run, PGME_ERASE_OR_PROGRAM, [&] { return sfl.erase(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_EXAMINE, [&] { return sfl.exam(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_BLANK_CHECK, [&] { return sfl.blank_check(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_PROGRAM, [&] { return sfl.program(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_VERIFY, [&] { return sfl.verify(PGME_ALL_DEVICES); });
        sfl.end();
        post_info("End Serial Flash Loader programming");
    }

    // A test rig asks only which flash is fitted: nothing is programmed. A
    // flash the rig has no code for is named, the setting left as it was.
    bool store_rig_flash(int rig)
    {
        unsigned silicon_id = 0;
        unsigned flash_id = 0;
        const std::string name = m_algorithm->read_jic_silicon_id(0, silicon_id, flash_id);
        const int code = rig_flash_code(name);
        if (code < 0)
        {
            pgme_post(MSG_PGME::E::PROCESSING_ERROR(rig_misfit(rig, name)));
            return false;
        }
        pgme_msg_debug("%d", RIG_FLASH_CODE_BITS);
        cfg_set_user_ini_int_value(RIG_SETTING, (rig & ~RIG_FLASH_CODE_BITS) + (code << RIG_FLASH_CODE_SHIFT));
        cfg_write_user_ini_file();
        return true;
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_sfl_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SFL_STEP;
}
