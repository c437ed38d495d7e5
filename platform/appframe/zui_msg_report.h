// The framework's message report: the windows' report that also keeps the
// whole internal-error report (module, file, line) for the guard's box.
#pragma once

#include <widgets.h>

#include <mutex>
#include <string>

struct ZUI_INTERNAL_ERROR_REPORT
{
    std::string condition;
    std::string module;
    std::string file;
    int line = 0;
    // "Internal Error: <condition>" and "Module: m, File: f, Line: n".
    std::string text() const;
};

class ZUI_MSG_REPORT : public VFCQ_MSG_REPORT
{
    Q_OBJECT
public:
    // Errors and boxes are also told to the final words alive as causes.
    void post(const MSG_BASE& message) override;
    int show(const MSG_BASE& message, void* parent) override;
    // The last internal error not yet taken; false when none.
    bool take_report(ZUI_INTERNAL_ERROR_REPORT* report);

private:
    std::mutex m_report_mutex;
    bool m_has_report = false;
    ZUI_INTERNAL_ERROR_REPORT m_report;
};
