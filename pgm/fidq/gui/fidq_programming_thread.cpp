#include "fidq_programming_thread.h"

#include "fidq_msgs.h"
#include "pgme_programmer.h"

#include <appframe.h>

void FIDQ_PROGRAMMING_THREAD::setup_thread(PGME_PROGRAMMER* programmer, std::vector<PGM_CHAIN_ELEMENT*>* chain)
{
    m_programmer = programmer;
    m_chain = chain;
}

void FIDQ_PROGRAMMING_THREAD::run()
{
    bool result = false;
    zui_run_worker_guarded([&] {
        FIDQ_GUI_ASSERT_TEXT("fidq_programming_thread", m_programmer != nullptr && m_chain != nullptr,
                             "m_programmer != NULL && m_chain != NULL");
        result = m_programmer->engage(PGM_JTAG, m_chain, false, nullptr);
    });
    emit programming_done(result);
}
