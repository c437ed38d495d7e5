// The programmer window's notification target: it hands the start and
// finish notifications of a programming run to its window.
#pragma once

#include "notify.h"

class PGMWQ_FRAME_WND;

class PGMWQ_NTFQ_HANDLER : public NTFQ_NOTIFY_TARGET
{
public:
    explicit PGMWQ_NTFQ_HANDLER(PGMWQ_FRAME_WND* frame);
    ~PGMWQ_NTFQ_HANDLER() override;

    bool ntfq_msg_pgmwq_start_programming(unsigned long data, bool sent);
    bool ntfq_msg_pgmwq_finish_programming(unsigned long data, bool sent);

    NTFQ_DECLARE_NOTIFY_MAP()

private:
    PGMWQ_FRAME_WND* m_frame;
};
