// The base of the engine's own family steps: the family's algorithm
// object, built from the registry's algorithm factory and kept until the
// run ends, the unlock of a failed run, and the comparisons every family
// makes between an operation's return and the count of its mask.
#pragma once

#include "pgme_family_step.h"
#include "pgme_msgs.h"

#include <memory>

constexpr unsigned PGME_ALL_OPERATIONS = 0xFFFFFFFF;
// The devices to erase: programming erases first.
constexpr unsigned PGME_ERASE_OR_PROGRAM = PGM_OP_ERASE | PGM_OP_PROGRAM;

// A new algorithm of the step's family over the run; null when none is
// registered. An object of another family is an internal error.
template <class FAMILY>
FAMILY* pgme_make_algorithm(PGME_RUN_STEP step, PGME_RUN_CONTEXT& run)
{
    PGME_ALGORITHM_FACTORY factory = PGME_FAMILY_REGISTRY::get_algorithm(step);
    if (factory == nullptr)
        return nullptr;
    PGME_FAMILY_ALGORITHM* made = factory(run);
    FAMILY* family = dynamic_cast<FAMILY*>(made);
    if (family == nullptr && made != nullptr)
    {
        delete made;
        PGME_INTERNAL_ERROR("algorithm of another family");
    }
    return family;
}

template <class FAMILY>
class PGME_ALGORITHM_STEP : public PGME_FAMILY_STEP
{
public:
    explicit PGME_ALGORITHM_STEP(PGME_RUN_STEP step) : m_step(step) {}

    void unlock() override
    {
        if (m_algorithm)
            m_algorithm->unlock(true);
    }

protected:
    // Builds the run's algorithm of the family (null when none is
    // registered).
    FAMILY* build(PGME_RUN_CONTEXT& run)
    {
        m_algorithm.reset(pgme_make_algorithm<FAMILY>(m_step, run));
        return m_algorithm.get();
    }
    // The family has devices with operations and the run has not failed.
    bool live(const PGME_RUN_CONTEXT& run) const { return run.result && serves_any(); }
    bool serves_any() const { return m_algorithm && m_algorithm->count(PGME_ALL_OPERATIONS) != 0; }
    // When devices have an operation of the mask and the run has not
    // failed: the operation must return their count.
    template <class OPERATION>
    void must_equal(PGME_RUN_CONTEXT& run, unsigned mask, OPERATION operation)
    {
        const unsigned count = m_algorithm->count(mask);
        if (count != 0 && run.result)
            run.result = operation() == count;
    }
    // When devices have an operation of the mask and the run has not
    // failed: the operation's success is the run's.
    template <class OPERATION>
    void when_asked(PGME_RUN_CONTEXT& run, unsigned mask, OPERATION operation)
    {
        if (m_algorithm->count(mask) != 0 && run.result)
            run.result = operation() != 0;
    }

    PGME_RUN_STEP m_step;
    std::unique_ptr<FAMILY> m_algorithm;
};
