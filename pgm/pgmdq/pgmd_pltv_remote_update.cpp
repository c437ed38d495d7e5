// The remote-update endurance tests of the rig FPGA: up to 10000 switches
// from the factory image (rig IP version 16) to the application image
// (version 17) and back, by a second remote update, an nCONFIG pulse (with
// or without re-opening the chain) or a board power cycle, one status line
// an attempt in a file of the remote-update folder.
//
// The status file is reopened for appending after every tenth attempt, so
// what a long run wrote survives a crash of the host. After a line that ends
// in " --> " the rig IP's programming-file error bit says why the switch
// failed; the test's next action follows it.
//
// A failed switch does not end a test: every attempt runs. But a test in
// which any attempt wrote a "Remote update failed" line did not pass: it
// posts how many attempts failed and the first of them, and is false.
#include "pgmd_pltv_engine.h"

#include "genutil.h"
#include "pgmd_common_msgs.h"
#include "pgmd_engine_assert.h"

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const unsigned attempt_limit = 10000;
const unsigned factory_version = 16;
const unsigned application_version = 17;
const unsigned instruction_nconfig = 1;

// A path that is there as no regular file (a pipe would hold the test
// until something read it) is refused as one that cannot be opened; so is
// a link, which would have the test write over the file it points to.
FILE* open_status(const std::string& path, const char* mode)
{
    const bool append = mode[0] == 'a';
    const int descriptor = ::open(path.c_str(),
                                  O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0),
                                  0666);
    if (descriptor < 0)
        return nullptr;
    struct stat record;
    FILE* output = nullptr;
    if (::fstat(descriptor, &record) == 0 && S_ISREG(record.st_mode) && (append || ::ftruncate(descriptor, 0) == 0))
        output = ::fdopen(descriptor, mode);
    if (output == nullptr)
        ::close(descriptor);
    return output;
}

// One test's status file, line by line.
class STATUS_FILE
{
public:
    explicit STATUS_FILE(const std::string& path) : m_path(path)
    {
        m_output = open_status(m_path, "w");
        PGMD_ENGINE_ASSERT(m_output != nullptr, "output != NULL");
    }
    ~STATUS_FILE() { close(); }
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list arguments;
        va_start(arguments, format);
        char buffer[512];
        std::vsnprintf(buffer, sizeof(buffer), format, arguments);
        va_end(arguments);
        text(buffer);
    }
    void text(const std::string& text)
    {
        std::fputs(text.c_str(), m_output);
        if (text.find("Remote update failed") != std::string::npos)
            m_attempt_failed = true;
    }
    // After every tenth attempt what was written is put out of reach of a crash.
    void attempt_done(unsigned attempt)
    {
        ++m_attempts;
        if (m_attempt_failed && m_failed++ == 0)
            m_first_failed = attempt;
        m_attempt_failed = false;
        if ((attempt + 1) % 10 != 0)
            return;
        PGMD_ENGINE_ASSERT(std::fflush(m_output) == 0, "fflush(output) == 0");
        PGMD_ENGINE_ASSERT(std::fclose(m_output) == 0, "fclose(output) == 0");
        m_output = open_status(m_path, "a");
        PGMD_ENGINE_ASSERT(m_output != nullptr, "output != NULL");
    }
    void close()
    {
        if (m_output)
            std::fclose(m_output);
        m_output = nullptr;
    }

    unsigned failed() const { return m_failed; }
    // "12 of 10000 attempts failed, first at attempt 0"
    std::string failure_summary() const
    {
        return stl_sprintf("%u of %u attempts failed, first at attempt %u", m_failed, m_attempts, m_first_failed);
    }

private:
    std::string m_path;
    FILE* m_output = nullptr;
    bool m_attempt_failed = false;
    unsigned m_attempts = 0;
    unsigned m_failed = 0;
    unsigned m_first_failed = 0;
};

// The steps the four tests share, on the rig side.
class REMOTE_UPDATE_RUN
{
public:
    explicit REMOTE_UPDATE_RUN(PGMD_PLTV_ENGINE& engine) : m_engine(engine) {}

    using ATTEMPT = std::function<bool(unsigned attempt, STATUS_FILE& out)>;
    // The common frame: the board power-cycled, the attempts, the board
    // power-cycled again (repeat_after as powercycle_pellam takes it).
    bool run(const std::string& name, const std::string& file, bool repeat_after, const ATTEMPT& attempt,
             const std::function<bool()>& before = {})
    {
        PGMD_PLTV_ENGINE::post_into(MSG_PGMD_COMMON::I::REMOTE_UPDATE_START(name), nullptr);
        bool result = m_engine.powercycle_pellam(true, true);
        m_engine.unlock_hardware(false);
        STATUS_FILE out(PGMD_PLTV_ENGINE::remote_update_folder() + file);
        m_engine.mem_new_pellam(true);
        if (result && before)
            result = before();
        for (unsigned a = 0; result && a < attempt_limit; ++a)
        {
            result = attempt(a, out);
            out.attempt_done(a);
        }
        out.close();
        m_engine.unlock_hardware(false);
        m_engine.powercycle_pellam(true, repeat_after);
        m_engine.mem_new_pellam(false);
        if (out.failed() != 0)
            return fail(out.failure_summary());
        return result;
    }

    bool startup() { return m_engine.startup_hardware(false, true); }
    void unlock() { m_engine.unlock_hardware(false); }
    unsigned version() const { return m_engine.m_pellam_data->node_version; }
    bool load(unsigned instruction, bool capture)
    {
        return m_engine.load_jtag_virtual_instruction(false, instruction, PGMD_PLTV_ENGINE::PGMD_ALL_DUTS, capture,
                                                      false);
    }
    // The switch to the other image: the remote update, then the rig IP idle.
    bool trigger() { return load(PGMD_PELLAM_IP_REMOTE_UPDATE, false) && load(PGMD_PELLAM_IP_IDLE, true); }
    bool pof_error()
    {
        uint64_t value = 0;
        return m_engine.pellam_simply_read(PGMD_PELLAM_IP_POF_ERROR, 1, value, 0) && value == 1;
    }
    std::string pof_suffix(const char* invalid = "invalid failure")
    {
        return pof_error() ? "POF error detected" : invalid;
    }
    bool power_cycle() { return m_engine.powercycle_pellam(true, false); }
    // After the way back to the factory image was taken (asked: whether it
    // was): the outcome lines, and a power cycle when the board did not come
    // back to the factory image.
    bool after_revert(bool asked, STATUS_FILE& out)
    {
        unlock();
        if (!startup())
            return unlock(), fail("Fail to startup hardware for Factory Revert");
        if (version() == factory_version)
        {
            out.text("\t\tRemote update success (Factory reverted)\n");
            return asked;
        }
        if (version() == application_version)
            out.text("\t\tRemote update failed on Factory revert, still detect App --> " + pof_suffix() +
                     " --> board power cycle\n");
        else
            out.text("\t\tRemote update failed on Factory revert, critical --> board power cycle\n");
        return power_cycle();
    }
    static bool fail(const std::string& text)
    {
        PGMD_PLTV_ENGINE::post_into(MSG_PGMD_COMMON::E::REMOTE_UPDATE_FAIL(text), nullptr);
        return false;
    }

    PGMD_PLTV_ENGINE& m_engine;
};

}  // namespace

bool PGMD_PLTV_ENGINE::remote_update_without_powercycle()
{
    REMOTE_UPDATE_RUN r(*this);
    return r.run("Double Remote Update", "status_without_powercycle.txt", false, [&](unsigned a, STATUS_FILE& out) {
        if (!r.startup())
            return r.fail("Fail to startup hardware for Factory");
        if (r.version() != factory_version)
            return r.fail("Fail to detect Factory");
        r.trigger();
        r.unlock();
        if (!r.startup())
            return r.unlock(), r.fail("Fail to startup hardware for App");
        bool result = false;
        if (r.version() == application_version)
        {
            out.line("Attempt %d -- Remote update success (Now try to revert back to Factory)\n", a);
            result = r.after_revert(r.trigger(), out);
        }
        else if (r.version() == factory_version)
        {
            out.line("Attempt %d -- Remote update failed, still detect Factory --> ", a);
            out.text(r.pof_suffix() + " --> board power cycle\n");
            result = r.power_cycle();
        }
        else
        {
            out.line("Attempt %d -- Remote update failed, critical --> board power cycle\n", a);
            result = r.power_cycle();
        }
        r.unlock();
        return result;
    });
}

bool PGMD_PLTV_ENGINE::remote_update_with_nconfig()
{
    REMOTE_UPDATE_RUN r(*this);
    return r.run("NCONFIG Pulsing", "status_with_pulse_nconfig.txt", true, [&](unsigned a, STATUS_FILE& out) {
        if (!remote_update_startup_hardware(a))
            return r.fail("Fail to startup hardware for Factory");
        if (r.version() != factory_version)
            return r.fail("Fail to detect Factory");
        r.load(PGMD_PELLAM_IP_REMOTE_UPDATE, false);
        r.unlock();
        if (!remote_update_startup_hardware(a))
            return r.fail("Fail to startup hardware for App");
        bool result = true;
        if (m_hardware_error & HARDWARE_ERROR_NO_IP)
            out.line("Attempt %d -- Remote update aborted, SLD IP not detected\n", a);
        else if (r.version() == application_version)
        {
            out.line("Attempt %d -- Remote update success (Now try to revert back to Factory by pulsing nconfig)\n",
                     a);
            result = r.after_revert(load_jtag_instruction(false, instruction_nconfig, 0), out);
        }
        else if (r.version() == factory_version)
        {
            out.line("Attempt %d -- Remote update failed, still detect Factory --> ", a);
            out.text(r.pof_suffix() + "\n");
        }
        else
        {
            out.line("Attempt %d -- Remote update failed, critical --> board power cycle\n", a);
            result = r.power_cycle();
        }
        r.unlock();
        return result;
    });
}

bool PGMD_PLTV_ENGINE::remote_update_with_nconfig_no_jtag_reclaim()
{
    REMOTE_UPDATE_RUN r(*this);
    // A failed nCONFIG load ends the test.
    bool pulse_failed = false;
    auto pulse = [&](bool reset_first) {
        if (reset_first)
            reset_jtag_tap(false);
        if (!load_jtag_instruction(false, instruction_nconfig, 0))
        {
            pulse_failed = true;
            return false;
        }
        return reset_jtag_tap(false);
    };
    return r.run(
        "NCONFIG Pulsing with no JTAG reclaimed", "status_with_pulse_nconfig_no_jtag.txt", true,
        [&](unsigned a, STATUS_FILE& out) {
            if (a > 0 && !determine_pellam_sld_node())
                m_pellam_data->node_version = 0;
            bool result = false;
            if (r.version() != factory_version)
            {
                out.line("Attempt %d -- Remote update failed, cant detect Factory as startup --> Pulse NConfig on "
                         "Unknown\n",
                         a);
                result = pulse(true);
                return result && !pulse_failed;
            }
            const bool triggered = r.trigger() && reset_jtag_tap(false);
            if (!determine_pellam_sld_node())
            {
                out.text("\t\tRemote update failed on App Reconfig, not detected valid SLD --> Pulse NConfig on "
                         "invalid SLD\n");
                result = pulse(triggered);
            }
            else if (r.version() == application_version)
            {
                out.line("Attempt %d -- Remote update success (Now try to revert back to Factory by pulsing "
                         "nconfig)\n",
                         a);
                result = pulse(triggered);
                if (pulse_failed)
                    return false;
                if (!determine_pellam_sld_node())
                {
                    out.text("\t\tRemote update failed on Factory revert, not detected valid SLD --> Pulse NConfig "
                             "on invalid SLD\n");
                    result = pulse(result);
                }
                else if (r.version() == factory_version)
                    out.text("\t\tRemote update success (Factory reverted)\n");
                else if (r.version() == application_version)
                {
                    out.text("\t\tRemote update failed on Factory revert, still detect App --> " +
                             r.pof_suffix("Invalid failure") + " --> Pulse NConfig on App\n");
                    result = pulse(result);
                }
                else
                {
                    out.text("\t\tRemote update failed on Factory revert, critical --> Pulse NConfig on Unknown\n");
                    result = pulse(result);
                }
            }
            else if (r.version() == factory_version)
            {
                out.line("Attempt %d -- Remote update failed, still detect Factory --> ", a);
                out.text(r.pof_suffix("Invalid failure") + " --> Pulse NConfig on Factory\n");
                result = pulse(triggered);
            }
            else
            {
                out.line("Attempt %d -- Remote update failed, critical --> Pulse NConfig on Unknown\n", a);
                result = pulse(triggered);
            }
            return result && !pulse_failed;
        },
        [&] { return r.startup(); });
}

bool PGMD_PLTV_ENGINE::remote_update()
{
    REMOTE_UPDATE_RUN r(*this);
    return r.run("Power cycle", "status_with_powercycle.txt", true, [&](unsigned a, STATUS_FILE& out) {
        if (!r.power_cycle())
            return r.unlock(), r.fail("Fail to powercycle board");
        if (!r.startup())
        {
            display_hardware_error(false);
            return false;
        }
        if (r.version() != factory_version)
            return r.fail("Fail to detect factory image");
        r.trigger();
        r.unlock();
        if (!r.startup())
            return r.unlock(), r.fail("Fail to startup hardware for app image");
        if (r.version() == application_version)
            out.line("Attempt %d -- Remote update success\n", a);
        else if (r.version() == factory_version)
        {
            out.line("Attempt %d -- Remote update failed, still detect factory image --> ", a);
            out.text(r.pof_suffix() + "\n");
        }
        else
            out.line("Attempt %d -- Remote update failed, critical\n", a);
        r.unlock();
        return true;
    });
}

bool PGMD_PLTV_ENGINE::remote_update_startup_hardware(unsigned attempt)
{
    m_hardware_error = 0;
    if (startup_hardware(false, true))
        return true;
    unlock_hardware(false);
    if (m_hardware_error != HARDWARE_ERROR_NO_IP)
        return false;
    post_into(MSG_PGMD_COMMON::W::REMOTE_UPDATE_WARN(
                  stl_sprintf("IP is not detected, powercycle board (attempt %u)", attempt)),
              nullptr);
    m_hardware_error = 0;
    if (!powercycle_pellam(true, true) || !startup_hardware(false, true))
        return false;
    m_hardware_error = HARDWARE_ERROR_NO_IP;  // the mark: the start-up needed a power cycle
    return true;
}
