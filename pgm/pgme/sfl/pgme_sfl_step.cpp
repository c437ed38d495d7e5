// The serial flash loader step. Every JTAG run checks that each serial
// flash it is to operate on was identified; then the loader's devices are
// programmed over the chain with the system's dummy JTAG bits, or, on a
// test rig that only asks which flash is fitted, the flash is named and
// its code stored in the per-user setting 94.
#include "pgme_algorithm_step.h"
#include "pgme_dummy_bit_chain.h"
#include "pgme_sfl_family.h"

#include "settings.h"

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

int rig_flash_code(const std::string& name)
{
    struct CODE
    {
        const char* name;
        int code;
    };
    static const CODE codes[] = {{"", 0},         {"KELSO128", 1}, {"KELSQ128", 2},  {"KELSQ256", 3},
                                 {"KELSQ512", 4}, {"N25Q512", 4},  {"KELSQ1024", 5}};
    for (const CODE& entry : codes)
        if (name == entry.name)
            return entry.code;
    PGME_INTERNAL_ERROR("Unsupported KELSO/KELSQ device for Pellam Trelvin");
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
                store_rig_flash(rig);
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

    // A test rig asks only which flash is fitted: nothing is programmed.
    void store_rig_flash(int rig)
    {
        unsigned silicon_id = 0;
        unsigned flash_id = 0;
        const int code = rig_flash_code(m_algorithm->read_jic_silicon_id(0, silicon_id, flash_id));
        pgme_msg_debug("%d", RIG_FLASH_CODE_BITS);
        cfg_set_user_ini_int_value(RIG_SETTING, (rig & ~RIG_FLASH_CODE_BITS) + (code << RIG_FLASH_CODE_SHIFT));
        cfg_write_user_ini_file();
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_sfl_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SFL_STEP;
}
