// The run's control: mode, options and report. One process-wide object.
#pragma once

#include <cstdio>

class SPPV_FIO_PATH;
class SPPV_OPTIONS;
class SPPV_REPORT;

class SPPV_CONTROL {
public:
    enum SPPV_MODE : int {
        SPPV_MODE_VERIFICATION = 0,
        SPPV_MODE_ENGINEERING = 1,
    };

    virtual ~SPPV_CONTROL() = default;
    virtual void set_sppv_mode(SPPV_MODE mode) = 0;
    virtual SPPV_MODE get_sppv_mode() const = 0;
    // Created on the first call, of the class the mode asks for.
    virtual SPPV_OPTIONS* get_sppv_options() = 0;
    virtual bool start_report(const SPPV_FIO_PATH& path) = 0;
    // Null while no report is open.
    virtual FILE* get_report_stream() = 0;
};

class SPPV_CONTROL_INSTANCE : public SPPV_CONTROL {
public:
    ~SPPV_CONTROL_INSTANCE() override;
    void set_sppv_mode(SPPV_MODE mode) override;
    SPPV_MODE get_sppv_mode() const override;
    SPPV_OPTIONS* get_sppv_options() override;
    bool start_report(const SPPV_FIO_PATH& path) override;
    FILE* get_report_stream() override;

    static SPPV_CONTROL_INSTANCE* get_instance();

    // Test hook: back to the state of a freshly loaded library (mode 0, no
    // options, no report, counts and exit code cleared). An open report is
    // closed without its closing lines.
    void reset_for_test();

private:
    SPPV_OPTIONS* create_sppv_options();
    SPPV_REPORT* get_sppv_report();

    SPPV_MODE m_mode = SPPV_MODE_VERIFICATION;
    SPPV_REPORT* m_report = nullptr;
    SPPV_OPTIONS* m_options = nullptr;

    static SPPV_CONTROL_INSTANCE s_instance;
};

SPPV_CONTROL* get_sppv_control();
// Shorthand for get_sppv_control()->get_sppv_options().
SPPV_OPTIONS* get_sppv_options();
