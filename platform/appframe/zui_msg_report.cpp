/*
 * Keeps the last internal error in full beside the normal message reporting, so that a caller can
 * collect it later. post stores it and take_report hands it over once, both under one mutex.
 */
#include "zui_msg_report.h"

#include "appframe.h"

std::string ZUI_INTERNAL_ERROR_REPORT::text() const
{
    return "Internal Error: " + condition + "\nModule: " + module + ", File: " + file +
           ", Line: " + std::to_string(line);
}

void ZUI_MSG_REPORT::post(const MSG_BASE& message)
{
    if (auto* error = dynamic_cast<const MSG_INTERNAL_ERROR*>(&message))
    {
        std::lock_guard<std::mutex> lock(m_report_mutex);
        m_has_report = true;
        m_report = {error->get_condition(), error->get_module(), error->get_file(), error->get_line()};
    }
    if (message.get_kind() == MSG_KIND_ERROR)
        ZUI_FINAL_MESSAGE::note_cause(message);
    VFCQ_MSG_REPORT::post(message);
}

int ZUI_MSG_REPORT::show(const MSG_BASE& message, void* parent)
{
    ZUI_FINAL_MESSAGE::note_cause(message);
    return VFCQ_MSG_REPORT::show(message, parent);
}

bool ZUI_MSG_REPORT::take_report(ZUI_INTERNAL_ERROR_REPORT* report)
{
    std::string condition;
    // The result of take_internal_error is not looked at; m_has_report alone decides whether there
    // is a report.
    take_internal_error(&condition);
    std::lock_guard<std::mutex> lock(m_report_mutex);
    if (!m_has_report)
        return false;
    if (report)
        *report = m_report;
    m_has_report = false;
    return true;
}
