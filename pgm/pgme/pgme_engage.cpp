// The operation pipeline: one programming run over a chain, from the
// hardware request to the final message.
#include "pgme_jtag_chain.h"
#include "pgme_msgs.h"
#include "pgme_programmer.h"
#include "pgme_run_order.h"
#include "pgme_stapl_run.h"

#include "filepaths.h"
#include "genutil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace {

template <class MESSAGE>
void post(MESSAGE* message)
{
    std::unique_ptr<MESSAGE> owned(message);
    owned->post();
}

void post_time(MSG_I* (*make)(const std::string&))
{
    post(make(gen_get_current_date_and_time()));
}

bool is_stapl_file(const PGM_CHAIN_ELEMENT* element)
{
    std::string extension = std::filesystem::path(element->get_filename()).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension.empty())
        return false;
    return extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(FIO_EXTENSION_TYPE(86)) ||
           extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(FIO_EXTENSION_TYPE(87));
}

void post_outcome(PGME_PROGRAMMER* engine, bool ok)
{
    if (engine->is_inner_run())
        return;
    if (ok)
        post(MSG_PGME::I::OPERATION_SUCCEEDED());
    else if (engine->get_user_stop())
        post(MSG_PGME::I::OPERATION_CANCELLED());
    else
        post(MSG_PGME::E::OPERATION_FAILED());
}

bool run_families(PGME_RUN_CONTEXT& run)
{
    PGME_RUN_ORDER order(run);
    const bool ok = order.run();
    if (!ok)
        order.unlock_all();
    post_outcome(run.engine, ok);
    return ok;
}

// The run's scan object: the current one (a family step may have replaced
// it) is deleted when the run ends, also when an internal error unwinds.
struct SCAN_OWNER
{
    explicit SCAN_OWNER(PGME_RUN_CONTEXT& run) : run(run) { run.jtag_chain = new PGME_JTAG_CHAIN(*run.chain); }
    ~SCAN_OWNER()
    {
        delete run.jtag_chain;
        run.jtag_chain = nullptr;
    }
    SCAN_OWNER(const SCAN_OWNER&) = delete;
    SCAN_OWNER& operator=(const SCAN_OWNER&) = delete;
    PGME_RUN_CONTEXT& run;
};

bool run_jtag(PGME_RUN_CONTEXT& run)
{
    const SCAN_OWNER scan(run);
    const size_t stapl = size_t(std::count_if(run.chain->begin(), run.chain->end(), is_stapl_file));
    bool ok = false;
    if (stapl == 0)
        ok = run_families(run);
    else if (run.chain->size() == 1)
        ok = pgme_play_stapl(run.engine, run.mode, run.chain->front());
    else
        post(MSG_PGME::E::MULTIPLE_CHAINS());
    if (PGME_PROGRAMMER::PROGRAMMING_DONE_CALLBACK done = run.engine->get_programming_done_device_chain_callback())
        done(*run.chain);
    return ok;
}

// A run option that a chain description or the window gives an element is
// named once for each device whose algorithm does not take it, so the user
// does not believe it applied (the command line refuses it before the run).
void name_unused_options(const PGME_RUN_CONTEXT& run)
{
    for (size_t position = 0; position < run.chain->size(); ++position)
    {
        const PGM_CHAIN_ELEMENT* element = (*run.chain)[position];
        if (element == nullptr || element->get_device() == nullptr)
            continue;
        for (const PGME_ELEMENT_OPTION& entry : PGME_ELEMENT_OPTIONS)
            if (entry.carries(*element) && !PGME_FAMILY_REGISTRY::takes_option(entry.option, run.mode, element))
                post(MSG_PGME::W::ELEMENT_FLAG_NOT_USED(entry.cdf_flag, int(position + 1)));
    }
}

// A key-programming file for a device whose family takes no key: the key
// algorithm serves only the key-programming families (a flash FPGA's key
// is its own family's), so the run is refused, naming the file and the
// device, before any device is touched.
bool refuse_keys_without_family(const PGME_RUN_CONTEXT& run)
{
    bool refused = false;
    for (size_t position = 0; position < run.chain->size(); ++position)
    {
        const PGM_CHAIN_ELEMENT* element = (*run.chain)[position];
        if (element == nullptr || element->get_device() == nullptr || !element->is_ekp(false) ||
            element->get_operation_mask() == 0)
            continue;
        const PGM_DEVICE& device = *element->get_device();
        if (device.has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA) ||
            device.has_feature(PGM_FAMILY_FEATURE::KEY_PROGRAMMING))
            continue;
        post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(
            int(position + 1), "the key-programming file " + element->get_filename() + " is for " +
                                   element->get_device_name() + ", whose device family takes no key-programming file"));
        refused = true;
    }
    return refused;
}

bool serves_any(const PGME_RUN_CONTEXT& run)
{
    for (const PGM_CHAIN_ELEMENT* element : *run.chain)
        if (PGME_FAMILY_REGISTRY::needs(PGME_STEP_ACTIVE_SERIAL, run.mode, element))
            return true;
    return false;
}

bool run_active_serial(PGME_RUN_CONTEXT& run)
{
    PGME_RUN_ORDER order(run);
    if (!order.all_served())
    {
        post_outcome(run.engine, false);
        return false;
    }
    if (!serves_any(run))
    {
        post_outcome(run.engine, true);
        return true;
    }
    if (PGME_FAMILY_STEP* family = order.make_step(PGME_STEP_ACTIVE_SERIAL))
    {
        family->run(run);
        if (!run.result)
            family->unlock();
    }
    post_outcome(run.engine, run.result);
    return run.result;
}

}  // namespace

bool PGME_PROGRAMMER::engage(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain, bool two_pass,
                             unsigned* done_bits)
{
    pgme_msg_debug("Engage");
    if (!m_inner_run)
        post_time(MSG_PGME::I::PROG_START_TIME);
    set_user_stop(false);
    m_percent_at_stop = NO_STOP;
    set_percent_complete(0);
    bool ok = request_hardware();
    if (!ok)
        post(MSG_PGME::E::HARDWARE_UNAVAILABLE("Unknown"));
    else
    {
        ok = run_mode(mode, chain, two_pass, done_bits);
        end_progress(ok);
        release_hardware();
    }
    if (!m_inner_run)
        post_time(MSG_PGME::I::PROG_END_TIME);
    return ok;
}

bool PGME_PROGRAMMER::run_mode(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain, bool two_pass,
                               unsigned* done_bits)
{
    PGME_RUN_CONTEXT run;
    run.engine = this;
    run.mode = mode;
    run.chain = chain;
    run.vji_chain = get_chain_id();
    run.pid = get_vji_pid();
    run.two_pass = two_pass;
    run.done_bits = done_bits;
    pgme_msg_debug("Using VJI Programmer support");
    // A chain that does not fit the mode is a failed run, not a successful
    // one that did nothing.
    if (!check_chain(mode, chain))
        return false;
    PGME_CHAIN empty;
    if (run.chain == nullptr)
        run.chain = &empty;
    if (!m_inner_run)
        name_unused_options(run);
    switch (mode)
    {
    case PGM_PASSIVE_SERIAL: return configure_sram(run.chain);
    case PGM_IN_SOCKET:
    case PGM_JTAG:
        if (refuse_keys_without_family(run))
        {
            post_outcome(this, false);
            return false;
        }
        return run_jtag(run);
    case PGM_ACTIVE_SERIAL: return run_active_serial(run);
    default: PGME_INTERNAL_ERROR("Unknown programming mode");
    }
}
