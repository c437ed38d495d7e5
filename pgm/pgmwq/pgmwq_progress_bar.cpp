#include "pgmwq_progress_bar.h"

PGMWQ_PROGRESS_BAR::PGMWQ_PROGRESS_BAR(QWidget* parent) : QProgressBar(parent) {}

QString PGMWQ_PROGRESS_BAR::text() const
{
    const QString base = QProgressBar::text();
    switch (m_result_state)
    {
    case SUCCESSFUL: return base + QStringLiteral(" (Successful)");
    case CANCELED: return base + QStringLiteral(" (Canceled)");
    case FAILED: return base + QStringLiteral(" (Failed)");
    default: return base;
    }
}
