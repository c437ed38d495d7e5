// The names of the flashes behind an FPGA's flash-loader IPs: each query
// builds a temporary algorithm of the loader's family over the caller's
// chain (from the family registry), asks it one question and releases what
// it built. A family whose algorithm is not registered names nothing.
#include "pgme_algorithm_step.h"
#include "pgme_dummy_bit_chain.h"
#include "pgme_jtag_chain.h"
#include "pgme_npfl_family.h"
#include "pgme_pfl_family.h"
#include "pgme_programmer.h"
#include "pgme_qpfl_family.h"
#include "pgme_sfl_family.h"

#include "settings.h"

#include <initializer_list>
#include <memory>

namespace {

// What a query's algorithm is built over: the caller's chain, a scan model
// of it and the selected cable.
struct QUERY_RUN
{
    QUERY_RUN(PGME_PROGRAMMER* engine, PGME_CHAIN& chain) : model(chain)
    {
        run.engine = engine;
        run.chain = &chain;
        run.jtag_chain = &model;
        run.vji_chain = engine->get_chain_id();
        run.pid = engine->get_vji_pid();
    }
    template <class FAMILY>
    std::unique_ptr<FAMILY> algorithm(PGME_RUN_STEP step)
    {
        return std::unique_ptr<FAMILY>(pgme_make_algorithm<FAMILY>(step, run));
    }

    PGME_JTAG_CHAIN model;
    PGME_RUN_CONTEXT run;
};

// The older serial flash names by the silicon id of the flash mapping
// record.
std::string legacy_flash_name(unsigned silicon_id)
{
    struct LEGACY
    {
        const char* name;
        std::initializer_list<unsigned> ids;
    };
    static const LEGACY names[] = {
        {"KELSO1", {16}},        {"KELSO4", {18, 68, 102, 141}}, {"KELSO16", {20, 65, 69, 70, 142}},
        {"KELSO32", {21, 71, 74}}, {"KELSO64", {22, 72}},         {"KELSO128", {24}},
        {"KELSQ256", {25}},      {"KELSQ512", {32}},             {"KELSQ1024", {33}},
    };
    for (const LEGACY& entry : names)
        for (unsigned id : entry.ids)
            if (id == silicon_id)
                return entry.name;
    return "";
}

}  // namespace

std::string PGME_PROGRAMMER::get_jic_device_name_from_id(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    std::string name;
    {
        const PGME_DUMMY_BIT_CHAIN dummy("SFL Japi Engine", &chain, get_chain_id());
        QUERY_RUN query(this, *dummy.get());
        if (std::unique_ptr<PGME_SFL_FAMILY> sfl = query.algorithm<PGME_SFL_FAMILY>(PGME_STEP_SFL))
        {
            sfl->set_enhanced_loader(true);
            unsigned silicon_id = 0;
            unsigned flash_id = 0;
            name = sfl->read_jic_silicon_id(get_tap_position_in_chain_with_dummy_jtag_bit(dummy.get(), position),
                                            silicon_id, flash_id);
            if (cfg_is_on("pgme_sfl_legacy_auto_detect_flow"))
                name = legacy_flash_name(silicon_id);
        }
    }
    // No flash database is kept here: every name goes by the size rule.
    if (!name.empty())
    {
        pgme_msg_debug("Found flash name %s from legacy database", name.c_str());
        name = get_generic_qspi_name(name);
        pgme_msg_debug("Generic flash name = %s", name.c_str());
    }
    return name;
}

std::string PGME_PROGRAMMER::get_qpfl_device_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    QUERY_RUN query(this, chain);
    std::unique_ptr<PGME_QPFL_FAMILY> qpfl = query.algorithm<PGME_QPFL_FAMILY>(PGME_STEP_QPFL);
    return qpfl ? qpfl->read_jic_device_id(position) : std::string();
}

std::string PGME_PROGRAMMER::get_npfl_device_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    QUERY_RUN query(this, chain);
    std::unique_ptr<PGME_NPFL_FAMILY> npfl = query.algorithm<PGME_NPFL_FAMILY>(PGME_STEP_NPFL);
    return npfl ? npfl->get_nand_string(position) : std::string();
}

std::string PGME_PROGRAMMER::get_cfi_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    QUERY_RUN query(this, chain);
    std::unique_ptr<PGME_PFL_FAMILY> pfl = query.algorithm<PGME_PFL_FAMILY>(PGME_STEP_PFL);
    return pfl ? pfl->get_cfi_string(position) : std::string();
}

unsigned PGME_PROGRAMMER::get_n_cfi_flash(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    QUERY_RUN query(this, chain);
    std::unique_ptr<PGME_PFL_FAMILY> pfl = query.algorithm<PGME_PFL_FAMILY>(PGME_STEP_PFL);
    return pfl ? pfl->get_n_cfi_flash(position) : 0;
}

void PGME_PROGRAMMER::get_cfi_name_list(std::vector<std::string>* names, std::vector<PGM_CHAIN_ELEMENT*> chain,
                                        unsigned position, unsigned n_flash)
{
    QUERY_RUN query(this, chain);
    if (std::unique_ptr<PGME_PFL_FAMILY> pfl = query.algorithm<PGME_PFL_FAMILY>(PGME_STEP_PFL))
        pfl->get_cfi_string_list(names, position, n_flash);
}

std::string get_jic_device_name_from_id(std::vector<PGM_CHAIN_ELEMENT*>, unsigned)
{
    return "NO_STRING";
}
