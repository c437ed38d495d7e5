#include "fidq_progress_bar.h"

QString FIDQ_PROGRESS_BAR::text() const
{
    static const char* const suffixes[] = {"", "", " (Successful)", " (Canceled)", " (Failed)"};
    const QString base = QProgressBar::text();
    return m_state >= 0 && m_state <= FIDQ_PROGRESS_FAILED ? base + suffixes[m_state] : base;
}
