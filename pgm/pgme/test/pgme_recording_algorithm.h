// A recording algorithm for the engine's tests: one object serves every
// family's calls; it traces each call, answers the counts of the chain it
// was built over and returns what success needs, unless the call is in
// g_failing. A family serves what the family table's predicate gives it
// (children included) and the elements whose display name is the
// family's trace name (the loader families); a loader element's operations stand in its key mask, which
// the chain check leaves to the loader.
#pragma once

#include "pgme_asc_family.h"
#include "pgme_brelkii_family.h"
#include "pgme_ekp_family.h"
#include "pgme_family_step.h"
#include "pgme_marrel1_family.h"
#include "pgme_npfl_family.h"
#include "pgme_pfl_family.h"
#include "pgme_pr_family.h"
#include "pgme_qpfl_family.h"
#include "pgme_quenby_family.h"
#include "pgme_rendal_family.h"
#include "pgme_sfl_family.h"
#include "pgme_soln_tallow_family.h"
#include "pgme_sorvik_family.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

extern std::vector<std::string> g_trace;
// Calls (as traced) that fail: they return 0 or false.
extern std::set<std::string> g_failing;
extern bool g_quenby_speedmode;
// What the naming calls answer, and the silicon id the serial loader reads.
extern std::string g_flash_name;
extern unsigned g_silicon_id;
extern unsigned g_flash_id;
// The trace names of the steps.
extern const char* const g_names[PGME_STEP_COUNT];

inline std::string arg(unsigned value)
{
    return value == PGME_ALL_DEVICES ? "all" : std::to_string(value);
}

class RECORDING_ALGORITHM : public PGME_SORVIK_FAMILY,
                            public PGME_RENDAL_FAMILY,
                            public PGME_BRELKII_FAMILY,
                            public PGME_MARREL1_FAMILY,
                            public PGME_ASC_FAMILY,
                            public PGME_QUENBY_FAMILY,
                            public PGME_SOLN_TALLOW_FAMILY,
                            public PGME_SFL_FAMILY,
                            public PGME_QPFL_FAMILY,
                            public PGME_NPFL_FAMILY,
                            public PGME_PFL_FAMILY,
                            public PGME_PR_FAMILY,
                            public PGME_EKP_FAMILY
{
public:
    RECORDING_ALGORITHM(PGME_RUN_STEP step, const PGME_RUN_CONTEXT& run)
        : m_step(step), m_mode(run.mode), m_chain(*run.chain),
          m_name(std::string(g_names[step]) + (run.quiet_open ? "~probe" : ""))
    {
    }

    unsigned n_active(unsigned mask, bool, bool, unsigned index) override
    {
        unsigned n = 0;
        for (const PGM_CHAIN_ELEMENT* element : m_chain)
            if ((index == PGME_ALL_DEVICES || index == element->get_position()) && serves(element) &&
                (operations(element) & mask) != 0)
                ++n;
        return n;
    }
    bool unlock(bool all) override { return call("unlock", all ? "all" : "active"); }

    // No-argument operations (socket and active-serial families).
    bool program_with_jam_file() override { return call("program_with_jam_file"); }
    bool init() override { return call("init"); }
    bool erase() override { return call("erase"); }
    bool blank_check() override { return call("blank_check"); }
    bool program() override { return call("program"); }
    bool verify() override { return call("verify"); }
    bool secure() override { return call("secure"); }
    bool end() override { return call("end"); }
    bool enable_4byte_addressing() override { return call("enable_4byte_addressing"); }
    bool kelsq_initialize() override { return call("kelsq_initialize"); }
    bool check_block_protection() override { return call("check_block_protection"); }
    bool exam() override { return call("exam"); }
    bool disable_4byte_addressing() override { return call("disable_4byte_addressing"); }

    // Operations on a position or on all devices.
    bool init(unsigned i) override { return call("init", arg(i)); }
    bool erase(unsigned i) override { return call("erase", arg(i)); }
    unsigned exam(unsigned i) override { return counted("exam", i, PGM_OP_EXAMINE); }
    unsigned blank_check(unsigned i) override { return counted("blank_check", i, PGM_OP_BLANK_CHECK); }
    unsigned program(unsigned i) override { return counted("program", i, PGM_OP_PROGRAM); }
    unsigned verify(unsigned i) override { return counted("verify", i, PGM_OP_VERIFY); }
    unsigned secure(unsigned i) override { return counted("secure", i, PGM_OP_SECURITY); }
    bool end(unsigned i) override { return call("end", arg(i)); }
    unsigned read_silicon_id(unsigned i) override { return call("read_silicon_id", arg(i)) ? 1 : 0; }
    bool program_verify(unsigned i) override { return call("program_verify", arg(i)); }
    bool release_device_lock(unsigned i) override { return call("release_device_lock", arg(i)); }
    unsigned verify(unsigned i, PGM_INSTR_NAME instruction) override
    {
        const unsigned n = instruction == PGM_INSTR_NAME(15) ? n_active(0x3, false, false, i) : 1;
        return call("verify", arg(i) + "," + std::to_string(unsigned(instruction))) ? n : 0;
    }
    bool is_automotive_grade(unsigned p) override { return m_chain[p]->get_user_display_name() == "automotive"; }
    std::vector<PGM_CHAIN_ELEMENT*>* create_cpld_device_chain() override
    {
        call("create_cpld_device_chain");
        auto* chain = new std::vector<PGM_CHAIN_ELEMENT*>{new PGM_CHAIN_ELEMENT(PGM_DEVICE_INDEX::lookup_device("ZM2P32"))};
        chain->front()->set_operation_mask(m_chain.front()->get_operation_mask());
        return chain;
    }
    bool finalize() override { return call("finalize"); }

    // The flash-FPGA family.
    bool program_key(unsigned i) override { return call("program_key", arg(i)); }
    void check_icb_bits() override { call("check_icb_bits"); }
    bool check_speedmode() override { return call("check_speedmode") && g_quenby_speedmode; }
    bool speedmode(unsigned i) override { return call("speedmode", arg(i)); }
    // Every block of a device has its operations; examine is asked of none.
    bool check_active(unsigned mask, unsigned i, unsigned, unsigned) override
    {
        return mask != PGM_OP_EXAMINE && n_active(mask, false, false, i) != 0;
    }
    unsigned program(unsigned i, unsigned first, unsigned last) override
    {
        return call("program", arg(i) + "," + std::to_string(first) + "-" + std::to_string(last)) ? 1 : 0;
    }
    void exam_end(unsigned p) override { call("exam_end", arg(p)); }
    bool special_end(bool done, unsigned i) override { return call("special_end", std::string(done ? "done," : "failed,") + arg(i)); }

    // The block-based configuration devices.
    void set_second_pass(bool second) override { call("pass", second ? "2" : "1"); }
    bool set_active_device(unsigned, unsigned mask, bool) override
    {
        m_marked = n_active(mask, false, false, PGME_ALL_DEVICES);
        return m_marked != 0;
    }
    unsigned active_count() override { return m_marked; }
    bool unlock_chain() override { return call("unlock_chain"); }

    // The flash loaders.
    void set_enhanced_loader(bool) override {}
    std::string read_jic_silicon_id(unsigned p, unsigned& silicon_id, unsigned& flash_id) override
    {
        call("read_jic_silicon_id", arg(p));
        silicon_id = g_silicon_id;
        flash_id = g_flash_id;
        return g_flash_name;
    }
    bool set_active_device(unsigned, unsigned p, unsigned mask, unsigned) override
    {
        return n_active(mask, true, false, p) != 0;
    }
    std::string read_jic_device_id(unsigned p) override { return named("read_jic_device_id", p); }
    unsigned n_active_npfl(unsigned mask, bool, bool) override { return keep_positions(mask); }
    std::vector<unsigned> get_active_npfl_indices() override { return m_positions; }
    unsigned erase(unsigned i, bool program_follows) override
    {
        return call("erase", arg(i) + (program_follows ? ",program" : "")) ? 1 : 0;
    }
    std::string get_nand_string(unsigned p) override { return named("get_nand_string", p); }
    unsigned n_active_pfl(unsigned mask, bool, bool) override { return keep_positions(mask); }
    std::vector<unsigned> get_active_pfl_indices() override { return m_positions; }
    unsigned program(unsigned p, bool pass) override
    {
        return counted(pass ? "program" : "erase", p, pass ? PGM_OP_PROGRAM : PGME_ERASE_OR_PROGRAM_MASK);
    }
    unsigned verify(unsigned p, bool pass) override
    {
        return counted(pass ? "verify" : "blank_check", p, pass ? PGM_OP_VERIFY : PGM_OP_BLANK_CHECK);
    }
    unsigned get_n_cfi_flash(unsigned p) override { return call("get_n_cfi_flash", arg(p)) ? 2 : 0; }
    std::string get_cfi_string(unsigned p) override { return named("get_cfi_string", p); }
    void get_cfi_string_list(std::vector<std::string>* names, unsigned p, unsigned n_flash) override
    {
        call("get_cfi_string_list", arg(p) + "," + std::to_string(n_flash));
        names->assign(n_flash, g_flash_name);
    }
    unsigned n_active_pr(unsigned mask) override
    {
        m_positions.clear();
        for (const PGM_CHAIN_ELEMENT* element : m_chain)
            if (serves(element) && operations(element) == mask)
                m_positions.push_back(element->get_position());
        return unsigned(m_positions.size());
    }
    std::vector<unsigned> get_active_pr_indices() override { return m_positions; }

private:
    static constexpr unsigned PGME_ERASE_OR_PROGRAM_MASK = 0x81;

    bool serves(const PGM_CHAIN_ELEMENT* element) const
    {
        return PGME_FAMILY_REGISTRY::needs(m_step, m_mode, element) || loader_element(element);
    }
    bool loader_element(const PGM_CHAIN_ELEMENT* element) const
    {
        return element->get_user_display_name() == g_names[m_step];
    }
    // A loader element's operations stand in its key mask, which the
    // chain check leaves to the loader.
    uint32_t operations(const PGM_CHAIN_ELEMENT* element) const
    {
        return loader_element(element) ? element->get_key_operation_mask()
                                       : PGME_FAMILY_REGISTRY::served(m_step, m_mode, element).all();
    }
    unsigned keep_positions(unsigned mask)
    {
        m_positions.clear();
        for (const PGM_CHAIN_ELEMENT* element : m_chain)
            if (serves(element) && (operations(element) & mask) != 0)
                m_positions.push_back(element->get_position());
        return unsigned(m_positions.size());
    }
    bool call(const std::string& name, const std::string& args = "")
    {
        const std::string traced = m_name + "." + name + "(" + args + ")";
        g_trace.push_back(traced);
        return g_failing.count(traced) == 0;
    }
    std::string named(const char* name, unsigned p) { return call(name, arg(p)) ? g_flash_name : ""; }
    unsigned counted(const char* name, unsigned i, unsigned mask)
    {
        return call(name, arg(i)) ? n_active(mask, false, false, i) : 0;
    }

    PGME_RUN_STEP m_step;
    PGM_PROGRAMMING_MODE m_mode;
    const std::vector<PGM_CHAIN_ELEMENT*>& m_chain;
    std::string m_name;
    unsigned m_marked = 0;
    std::vector<unsigned> m_positions;
};

// Registers the recording algorithm for every step (the caller takes
// them out again with set_algorithm(step, nullptr)).
template <PGME_RUN_STEP STEP>
inline PGME_FAMILY_ALGORITHM* make_recording_algorithm(PGME_RUN_CONTEXT& run)
{
    return static_cast<PGME_SORVIK_FAMILY*>(new RECORDING_ALGORITHM(STEP, run));
}

template <unsigned... STEPS>
inline void register_recording_algorithms(std::integer_sequence<unsigned, STEPS...>)
{
    (PGME_FAMILY_REGISTRY::set_algorithm(PGME_RUN_STEP(STEPS), &make_recording_algorithm<PGME_RUN_STEP(STEPS)>), ...);
}

inline void register_recording_algorithms()
{
    register_recording_algorithms(std::make_integer_sequence<unsigned, PGME_STEP_COUNT>{});
}
