#include "pgmwq_ntfq_handler.h"

#include "pgmwq.h"
#include "pgmwq_frame_wnd.h"

PGMWQ_NTFQ_HANDLER::PGMWQ_NTFQ_HANDLER(PGMWQ_FRAME_WND* frame) : m_frame(frame)
{
}

PGMWQ_NTFQ_HANDLER::~PGMWQ_NTFQ_HANDLER() = default;

bool PGMWQ_NTFQ_HANDLER::ntfq_msg_pgmwq_start_programming(unsigned long data, bool sent)
{
    return m_frame->ntfq_msg_pgmwq_start_programming(data, sent);
}

bool PGMWQ_NTFQ_HANDLER::ntfq_msg_pgmwq_finish_programming(unsigned long data, bool sent)
{
    return m_frame->ntfq_msg_pgmwq_finish_programming(data, sent);
}

NTFQ_DEFINE_NOTIFY_MAP(PGMWQ_NTFQ_HANDLER, NTFQ_NOTIFY_TARGET){
    {&PGMWQ_NTFQ_START_PROGRAMMING_ID, NTFQ_HANDLER(&PGMWQ_NTFQ_HANDLER::ntfq_msg_pgmwq_start_programming)},
    {&PGMWQ_NTFQ_FINISH_PROGRAMMING_ID, NTFQ_HANDLER(&PGMWQ_NTFQ_HANDLER::ntfq_msg_pgmwq_finish_programming)},
    {nullptr, nullptr},
};
