// The socket serial-configuration-device step (family 22). A Marrel1 file
// meant for a Marrel2 device is refused: the step first probes the socket
// with the CPLD family's algorithm over a one-element Marrel2 chain.
#include "messaging.h"
#include "pgme_algorithm_step.h"
#include "pgme_jtag_chain.h"
#include "pgme_marrel1_family.h"

#include <memory>

namespace {

// The probe's one-element chain, freed with its elements.
struct PROBE_CHAIN
{
    explicit PROBE_CHAIN(PGME_CHAIN* chain) : elements(chain) {}
    ~PROBE_CHAIN()
    {
        if (elements != nullptr)
            for (PGM_CHAIN_ELEMENT* element : *elements)
                delete element;
    }
    std::unique_ptr<PGME_CHAIN> elements;
};

class PGME_MARREL1_STEP : public PGME_ALGORITHM_STEP<PGME_MARREL1_FAMILY>
{
public:
    PGME_MARREL1_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_MARREL1) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (!live(run))
            return;
        if (socket_holds_marrel2(run))
        {
            std::unique_ptr<MSG_E> message(MSG_PGME::E::UNSUPPORTED_COMPATIBILTY_MODE("MARREL1", "MARREL2"));
            message->post();
            run.result = false;
            m_marrel2_found = true;
            return;
        }
        PGME_MARREL1_FAMILY& marrel = *m_algorithm;
        run.result = marrel.init(PGME_ALL_DEVICES);
        // The device takes no erase: a run that asks for one fails rather
        // than report an erase that never happened.
        when_asked(run, PGM_OP_ERASE, [&] { return marrel.erase(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_EXAMINE, [&] { return marrel.exam(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_BLANK_CHECK, [&] { return marrel.blank_check(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_PROGRAM, [&] { return marrel.program(PGME_ALL_DEVICES); });
        must_equal(run, PGM_OP_VERIFY, [&] { return marrel.verify(PGME_ALL_DEVICES); });
    }

    void finish(PGME_RUN_CONTEXT&) override
    {
        if (serves_any() && !m_marrel2_found)
            m_algorithm->finalize();
    }

private:
    // Whether the CPLD family's algorithm opens the socket's device as a
    // Marrel2 device.
    bool socket_holds_marrel2(PGME_RUN_CONTEXT& run)
    {
        // The probe's own messages (the JTAG id a Marrel1 in the socket
        // does not answer, a Marrel2's ids) belong to no operation the user
        // asked for: they are held back.
        MSG_CAPTURE probe_messages;
        PROBE_CHAIN probe(m_algorithm->create_cpld_device_chain());
        if (!probe.elements)
            return false;
        PGME_JTAG_CHAIN probe_scan(*probe.elements);
        PGME_RUN_CONTEXT probe_run = run;
        probe_run.chain = probe.elements.get();
        probe_run.jtag_chain = &probe_scan;
        probe_run.quiet_open = true;
        std::unique_ptr<PGME_ISP_FAMILY> cpld(pgme_make_algorithm<PGME_ISP_FAMILY>(PGME_STEP_CPLD, probe_run));
        if (!cpld)
            return false;
        const bool opened = cpld->init(PGME_ALL_DEVICES);
        cpld->unlock(true);
        return opened;
    }

    bool m_marrel2_found = false;
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_marrel1_step(PGME_RUN_CONTEXT&)
{
    return new PGME_MARREL1_STEP;
}
