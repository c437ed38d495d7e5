/*
 * Owns the two objects the whole run shares, the options and the report, and creates each on first
 * use. The mode has to be set before the options are first asked for, because it picks their
 * class. One static instance holds this state, and the free functions at the end lead to it. On
 * destruction the report goes first, since closing it still reads the options.
 */
#include "sppv_control.h"

#include "sppv_msgs.h"
#include "sppv_options.h"
#include "sppv_report.h"
#include "sppv_text.h"

#include <new>

namespace {
const char* const k_source = "pgm/sppv/sppv_control";
}

SPPV_CONTROL_INSTANCE SPPV_CONTROL_INSTANCE::s_instance;

SPPV_CONTROL_INSTANCE::~SPPV_CONTROL_INSTANCE()
{
    // The report still posts its closing line, which reads the options.
    delete m_report;
    m_report = nullptr;
    delete m_options;
    m_options = nullptr;
}

void SPPV_CONTROL_INSTANCE::set_sppv_mode(SPPV_MODE mode)
{
    // Decides the class of options created later; options that already exist stay as they are.
    m_mode = mode;
}

SPPV_CONTROL::SPPV_MODE SPPV_CONTROL_INSTANCE::get_sppv_mode() const
{
    return m_mode;
}

SPPV_OPTIONS* SPPV_CONTROL_INSTANCE::get_sppv_options()
{
    if (m_options == nullptr)
        m_options = create_sppv_options();
    return m_options;
}

SPPV_OPTIONS* SPPV_CONTROL_INSTANCE::create_sppv_options()
{
    SPPV_OPTIONS* options = nullptr;
    switch (m_mode) {
    case SPPV_MODE_VERIFICATION: options = new (std::nothrow) SPPV_OPTIONS(); break;
    case SPPV_MODE_ENGINEERING: options = new (std::nothrow) SPPV_OPTIONS_ENGINNERING(); break;
    default: {
        // Plain options first: reporting the error reads them.
        m_options = new (std::nothrow) SPPV_OPTIONS();
        // With m_options set, a nested get_sppv_options() returns it instead of entering this
        // switch again.
        const std::string text = sppv_format("Unsupported SPPV mode %d", static_cast<int>(m_mode));
        sppv_internal_error(text.c_str(), k_source, __LINE__);
    }
    }
    if (options == nullptr)
        SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
    return options;
}

SPPV_REPORT* SPPV_CONTROL_INSTANCE::get_sppv_report()
{
    if (m_report == nullptr) {
        m_report = new (std::nothrow) SPPV_REPORT(SPPV_HASH_SIGNATURE_MD5);
        if (m_report == nullptr)
            SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
    }
    return m_report;
}

bool SPPV_CONTROL_INSTANCE::start_report(const SPPV_FIO_PATH& path)
{
    return get_sppv_report()->start_report(path);
}

FILE* SPPV_CONTROL_INSTANCE::get_report_stream()
{
    // Creates the report object if there is none yet, but does not start it.
    return get_sppv_report()->get_stream();
}

SPPV_CONTROL_INSTANCE* SPPV_CONTROL_INSTANCE::get_instance()
{
    return &s_instance;
}

void SPPV_CONTROL_INSTANCE::reset_for_test()
{
    // Discarding first keeps the delete from posting the closing lines.
    if (m_report != nullptr)
        m_report->discard_for_test();
    delete m_report;
    m_report = nullptr;
    delete m_options;
    m_options = nullptr;
    m_mode = SPPV_MODE_VERIFICATION;
    app_state = SPPV_STATE{SPPV_EXIT_OK, 0, 0, false};
    sppv_signal_reported = 0;
}

SPPV_CONTROL* get_sppv_control()
{
    return SPPV_CONTROL_INSTANCE::get_instance();
}

SPPV_OPTIONS* get_sppv_options()
{
    return get_sppv_control()->get_sppv_options();
}
