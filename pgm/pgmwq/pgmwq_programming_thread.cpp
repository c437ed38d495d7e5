#include "pgmwq_programming_thread.h"

#include "appframe.h"
#include "pgme_programmer.h"

#include <utility>

PGMWQ_PROGRAMMING_THREAD::PGMWQ_PROGRAMMING_THREAD() : QThread(nullptr) {}

PGMWQ_PROGRAMMING_THREAD::~PGMWQ_PROGRAMMING_THREAD() = default;

void PGMWQ_PROGRAMMING_THREAD::setup_thread(PGME_PROGRAMMER* programmer, PGM_PROGRAMMING_MODE mode,
                                            std::vector<PGM_CHAIN_ELEMENT*> chain)
{
    m_programmer = programmer;
    m_mode = mode;
    m_device_chain = std::move(chain);
}

void PGMWQ_PROGRAMMING_THREAD::run()
{
    // An internal error of the engine ends the run as failed; its box is
    // shown by the GUI thread.
    bool result = false;
    zui_run_worker_guarded([this, &result] { result = m_programmer->engage(m_mode, &m_device_chain, false, nullptr); });
    emit programming_done(result);
}
