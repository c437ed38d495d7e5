// The Brelk II flash CPLD step: all devices at once; the stringent verify
// setting reads automotive-grade devices with both margins instead.
#include "pgme_algorithm_step.h"
#include "pgme_brelkii_family.h"

#include "settings.h"

namespace {

constexpr PGM_INSTR_NAME VERIFY_NORMAL = PGM_INSTR_NAME(15);
constexpr PGM_INSTR_NAME VERIFY_HIGH_MARGIN = PGM_INSTR_NAME(14);
constexpr PGM_INSTR_NAME VERIFY_LOW_MARGIN = PGM_INSTR_NAME(13);

// A verify-only request of the device and of its first flash sector.
bool verify_only(const PGM_CHAIN_ELEMENT* element)
{
    // The match is exact: a device asked for program and verify together is not verify-only. The
    // child count is tested first, so child 0 is read only when there is one.
    return element->get_operation_mask() == PGM_OP_VERIFY && element->get_n_children(7) > 0 &&
           element->get_child_operation_mask(0) == PGM_OP_VERIFY;
}

// The order in run() matters: flash has to be erased before it is programmed, and the verify reads
// come before secure() writes the security bits, which images hold unprogrammed.
class PGME_BRELKII_STEP : public PGME_ALGORITHM_STEP<PGME_BRELKII_FAMILY>
{
public:
    PGME_BRELKII_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_BRELKII) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (!live(run))
            return;
        // m_algorithm is dereferenced only once build() has run and live() has let the step go on.
        PGME_BRELKII_FAMILY& brelk = *m_algorithm;
        run.result = brelk.init(PGME_ALL_DEVICES);
        when_asked(run, PGME_ERASE_OR_PROGRAM, [&] { return brelk.erase(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_EXAMINE, [&] { return brelk.exam(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_BLANK_CHECK, [&] { return brelk.blank_check(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_PROGRAM, [&] { return brelk.program(PGME_ALL_DEVICES); });
        if (cfg_is_on("pgme_brelkii_es_stringent_verify"))
        {
            if (brelk.count(PGM_OP_PROGRAM | PGM_OP_VERIFY) != 0)
                stringent_verify(run);
        }
        else
            must_equal(run, PGM_OP_PROGRAM | PGM_OP_VERIFY,
                       [&] { return brelk.verify(PGME_ALL_DEVICES, VERIFY_NORMAL); });
        must_equal(run, PGM_OP_SECURITY, [&] { return brelk.secure(PGME_ALL_DEVICES); });
    }

    void finish(PGME_RUN_CONTEXT& run) override
    {
        if (serves_any())
            run.result = m_algorithm->end(PGME_ALL_DEVICES);
    }

private:
    // Only automotive-grade devices are verified, with both margin reads.
    void stringent_verify(PGME_RUN_CONTEXT& run)
    {
        for (const PGM_CHAIN_ELEMENT* element : *run.chain)
        {
            // Entered with an earlier failure, or after one device fails, the loop stops and
            // leaves the result false.
            if (!run.result)
                return;
            const unsigned p = element->get_position();
            if (!m_algorithm->is_automotive_grade(p) || verify_only(element))
                continue;
            pgme_msg_debug("Performing stringent margin verify on BRELKII automotive grade device");
            // One position is passed, so a count of 1 means success and 0 failure. When the
            // high-margin read fails, && skips the low-margin one.
            run.result = m_algorithm->verify(p, VERIFY_HIGH_MARGIN) == 1 &&
                         m_algorithm->verify(p, VERIFY_LOW_MARGIN) == 1;
        }
    }
};

}  // namespace

// The context goes unused here because the step builds its algorithm later, from the context given
// to run().
PGME_FAMILY_STEP* pgme_make_brelkii_step(PGME_RUN_CONTEXT&)
{
    return new PGME_BRELKII_STEP;
}
