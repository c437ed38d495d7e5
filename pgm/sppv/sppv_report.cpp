/*
 * Keeps one report stream open between start_report and finalize_report and tells the signal
 * handlers which descriptor and path to finish if the process is interrupted. A non-null stream
 * means a report is open; closing resets it, so the destructor's finalize_report posts nothing
 * after an explicit one.
 */
#include "sppv_report.h"

#include "sppv_banner.h"
#include "sppv_control.h"
#include "sppv_file.h"
#include "sppv_msgs.h"
#include "sppv_options.h"
#include "sppv_signal_context.h"

namespace {
const char* const k_source = "pgm/sppv/sppv_report";
}

SPPV_REPORT::SPPV_REPORT(SPPV_HASH_SIGNATURE kind) : m_hash_signature(kind), m_stream(nullptr) {}

SPPV_REPORT::~SPPV_REPORT()
{
    finalize_report();
}

FILE* SPPV_REPORT::get_stream() const
{
    return m_stream;
}

bool SPPV_REPORT::start_report(const SPPV_FIO_PATH& path)
{
    // A report still open is closed as it stands; the new one replaces it.
    if (m_stream != nullptr)
        discard_for_test();
    SPPV_FIO_PATH report(path);
    report.extension(".rpt");
    FILE* stream = sppv_open_output(report.fullpath().c_str(), "w");
    report.become_absolute(std::string());
    if (stream == nullptr)
        sppv_fatal_error("Could not open \"%s\" for writing", report.fullpath().c_str());
    // Line buffered, so a signal that ends the process finds every line
    // already in the file.
    std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
    m_stream = stream;
    m_report_path = report;
    // The signal handler computes local time from this stored offset instead of calling
    // localtime_r itself, so it is brought up to date before the handler may need it.
    sppv_signal_context_refresh_time_offset();
    sppv_signal_context_set_report(fileno(stream), m_report_path.fullpath().c_str());
    print_header();
    return true;
}

void SPPV_REPORT::print_header()
{
    if (m_stream == nullptr)
        sppv_internal_error("m_stream", k_source, __LINE__);
    std::fprintf(m_stream, "%s generated on %s by \n", "Safety Verification Report",
                 sppv_get_current_date_and_time().c_str());
    std::fprintf(m_stream, "%s,\n", sppv_get_product_name().c_str());
    std::fprintf(m_stream, "%s.\n\n", sppv_get_full_version().c_str());
    std::fflush(m_stream);
}

bool SPPV_REPORT::finalize_report()
{
    if (m_stream != nullptr) {
        // Posted while the stream is still open, because messages are copied into the report only
        // until it closes.
        sppv_post_message("    Processing ended: %s", sppv_get_current_date_and_time().c_str());
        // Withdrawn before the close, so a signal arriving from here on does not write to a closed
        // descriptor.
        sppv_signal_context_set_report(-1, nullptr);
        // A successful last flush does not clear an earlier write failure; ferror still shows it.
        const bool flushed = std::fflush(m_stream) == 0 && std::ferror(m_stream) == 0;
        // Closed before a write error is reported, so the fatal path does not
        // write into the failed stream again.
        std::fclose(m_stream);
        m_stream = nullptr;
        if (!flushed) {
            const std::string text = "Error writing to \"" + m_report_path.fullpath() + "\"";
            sppv_internal_error(text.c_str(), k_source, __LINE__);
        }
        // The stream is already null, so this line reaches the console but not the report.
        if (!get_sppv_control()->get_sppv_options()->m_quiet)
            sppv_post_message("    Generated report file: \"%s\" \n", m_report_path.fullpath().c_str());
    }
    m_report_path = SPPV_FIO_PATH();
    return true;
}

void SPPV_REPORT::discard_for_test()
{
    if (m_stream != nullptr)
        std::fclose(m_stream);
    m_stream = nullptr;
    sppv_signal_context_set_report(-1, nullptr);
    m_report_path = SPPV_FIO_PATH();
}
