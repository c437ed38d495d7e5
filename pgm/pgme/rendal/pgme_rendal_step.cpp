// The Rendal CPLD step: device by device in chain order, each device's
// operations by its own mask. A security-only request on a device with a
// file is verified before it is secured.
#include "pgme_algorithm_step.h"
#include "pgme_rendal_family.h"

namespace {

// A cable feature under which the device lock stays until the run ends.
constexpr unsigned FEATURE_KEEP_DEVICE_LOCK = 0x400;

bool is_rendal(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    return device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::RENDAL_WORD_LINES);
}

// A security-only request also verifies the device it secures.
uint32_t with_verify_before_security(PGM_CHAIN_ELEMENT* element)
{
    uint32_t mask = element->get_operation_mask();
    if (!element->get_filename().empty() && mask == PGM_OP_SECURITY)
    {
        mask |= PGM_OP_VERIFY;
        element->set_operation_mask(mask);
    }
    return mask;
}

// The device does not tell when a bulk erase ends: an erase asked alone
// passes only once the device reads back blank.
uint32_t with_blank_check_after_erase(PGM_CHAIN_ELEMENT* element)
{
    uint32_t mask = element->get_operation_mask();
    if ((mask & PGM_OP_ERASE) && !(mask & PGM_OP_PROGRAM))
    {
        mask |= PGM_OP_BLANK_CHECK;
        element->set_operation_mask(mask);
    }
    return mask;
}

class PGME_RENDAL_STEP : public PGME_ALGORITHM_STEP<PGME_RENDAL_FAMILY>
{
public:
    PGME_RENDAL_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_RENDAL) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (!live(run) || run.chain->empty())
            return;
        for (PGM_CHAIN_ELEMENT* element : *run.chain)
        {
            if (!run.result)
                break;
            if (!is_rendal(element))
                continue;
            with_verify_before_security(element);
            const uint32_t mask = with_blank_check_after_erase(element);
            if (mask == 0)
                continue;
            run.result = run_device(element->get_position(), mask);
            if (run.result && (run.engine->get_vji_feautures() & FEATURE_KEEP_DEVICE_LOCK) == 0)
                m_algorithm->release_device_lock(element->get_position());
        }
    }

    void finish(PGME_RUN_CONTEXT& run) override
    {
        if (serves_any())
            run.result = m_algorithm->end(PGME_ALL_DEVICES);
    }

private:
    bool run_device(unsigned p, uint32_t mask)
    {
        PGME_RENDAL_FAMILY& rendal = *m_algorithm;
        if (!rendal.init(p) || rendal.read_silicon_id(p) != 1)
            return false;
        if ((mask & PGME_ERASE_OR_PROGRAM) && !rendal.erase(p))
            return false;
        if ((mask & PGM_OP_BLANK_CHECK) && rendal.blank_check(p) != 1)
            return false;
        if ((mask & PGM_OP_PROGRAM) && rendal.program(p) != 1)
            return false;
        if ((mask & PGM_OP_EXAMINE) && rendal.exam(p) != 1)
            return false;
        if ((mask & PGM_OP_VERIFY) && !verify(p, mask))
            return false;
        return (mask & PGM_OP_SECURITY) == 0 || rendal.secure(p) == 1;
    }

    // A plain verify, or the margin reads of what this run programmed.
    bool verify(unsigned p, uint32_t mask)
    {
        if ((mask & ~PGM_OP_SECURITY) == PGM_OP_VERIFY)
            return m_algorithm->verify(p) == 1;
        return m_algorithm->program_verify(p);
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_rendal_step(PGME_RUN_CONTEXT&)
{
    return new PGME_RENDAL_STEP;
}
