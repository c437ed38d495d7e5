/*
 * Builds the report and spec-file paths from the option fields and sorts bitstream files by
 * extension, without opening any file.
 */
#include "sppv_options.h"

#include "sppv_banner.h"
#include "sppv_fio_file_system.h"
#include "sppv_fio_path.h"
#include "sppv_text.h"

std::string SPPV_OPTIONS::get_report_name() const
{
    std::string directory =
        m_report_directory.empty() ? SPPV_FIO_FILE_SYSTEM::get_current_directory() : m_report_directory;
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    // The input's own extension stays: "top.rbf" with report directory "/out" gives
    // "/out/top.rbf.rpt".
    return directory + SPPV_FIO_PATH(m_input_file).filename() + ".rpt";
}

std::string SPPV_OPTIONS::get_spec_name()
{
    SPPV_FIO_PATH spec;
    if (!m_spec_directory.empty()) {
        // The slash is stored in the field itself, so a later call finds it there and adds no
        // second one.
        if (m_spec_directory.back() != '/')
            m_spec_directory += '/';
        spec = SPPV_FIO_PATH(m_spec_directory);
    } else {
        spec = SPPV_FIO_PATH(sppv_get_executable_fullpath());
    }
    spec.filename("sppv_devices.spec");
    return spec.fullpath();
}

int SPPV_OPTIONS::get_bitstream_file_type(std::string name)
{
    const size_t dot = name.rfind('.');
    // The comparison is case-sensitive: "top.rbf" gives 1, while "top.RBF" and a name without a
    // dot give 2.
    if (dot != std::string::npos && name.compare(dot + 1, std::string::npos, "rbf") == 0)
        return 1;
    return 2;
}

std::string SPPV_OPTIONS_ENGINNERING::get_report_name() const
{
    SPPV_FIO_PATH report(SPPV_OPTIONS::get_report_name());
    if (m_has_family) {
        std::string name = m_family + ".ddb.sppv";
        sppv_tofilename(name);
        sppv_tolower(name);
        report.base(name);
    }
    return report.fullpath();
}
