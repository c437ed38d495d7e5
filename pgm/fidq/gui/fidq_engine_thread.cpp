#include "fidq_engine_thread.h"

#include "fidq_engine.h"
#include "fidq_msgs.h"

#include <appframe.h>

void FIDQ_ENGINE_THREAD::run()
{
    int status = int(FIDQ_ENGINE_OPERATION_FAILED);
    zui_run_worker_guarded([&] {
        FIDQ_GUI_ASSERT_TEXT("fidq_engine_thread", m_engine != nullptr, "m_engine != NULL");
        status = int(m_engine->run());
    });
    emit engine_done(status);
}
