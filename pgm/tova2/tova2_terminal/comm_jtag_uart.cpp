#include "comm_jtag_uart.h"

#include "genutil.h"
#include "jtagskerra.h"
#include "threads.h"
#include "tova2_terminal_options.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* APPLICATION = "tova2-terminal";
constexpr int ALL_ONES_RUN = 10;

bool all_ones(const char* buffer, int count)
{
    if (count < ALL_ONES_RUN)
        return false;
    for (int i = 0; i < ALL_ONES_RUN; ++i)
        if (static_cast<unsigned char>(buffer[i]) != 0xFF)
            return false;
    return true;
}

void print_lines(const char* program, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        std::fprintf(stderr, "%s: %s", program, line);
}

// Warnings stand between two empty lines.
void print_warning(const char* program, std::initializer_list<const char*> lines)
{
    std::fprintf(stderr, "\n");
    print_lines(program, lines);
    std::fprintf(stderr, "\n");
}

}  // namespace

COMM_JTAG_UART::~COMM_JTAG_UART()
{
    close();
}

void COMM_JTAG_UART::close()
{
    if (m_handle != nullptr)
        jtagskerra_close(m_handle);
    m_handle = nullptr;
}

bool COMM_JTAG_UART::open()
{
    const char* program = m_settings.program;
    m_handle = jtagskerra_open(m_settings.cable.empty() ? nullptr : m_settings.cable.c_str(), m_settings.device,
                               m_settings.instance, APPLICATION);
    if (m_handle == nullptr)
    {
        const char* detail = nullptr;
        const int error = jtagskerra_get_error(&detail);
        print_open_error(error, detail != nullptr ? detail : "");
        return false;
    }
    const char* cable = nullptr;
    int device = 0, instance = 0;
    jtagskerra_get_info(m_handle, &cable, &device, &instance);
    if (m_settings.verbose)
        std::printf("%s: connected to hardware target using JTAG UART on cable\n%s: \"%s\", device %d, instance %d\n",
                    program, program, cable, device, instance);
    display_warnings();
    // A reconnection finds this same UART.
    m_settings.cable = cable;
    m_settings.device = device;
    m_settings.instance = instance;
    return true;
}

void COMM_JTAG_UART::print_open_error(int error, const char* detail) const
{
    const char* p = m_settings.program;
    const char* cable = m_settings.cable.c_str();
    switch (error)
    {
    case -1:
        print_lines(p, {"Unable to connect to local JTAG server.  Please check that\n",
                        "Zentrel is correctly installed on your machine and use the\n",
                        "`chainprobe` utility to diagnose further.\n"});
        break;
    case -2:
        print_lines(p, {"You have more than one JTAG cable available so you must use the\n",
                        "--cable option to choose between them (or set up a cable from\n",
                        "the launch configuration window).\n"});
        if (!m_settings.cable.empty())
        {
            print_lines(p, {"Two or more cables match the --cable option you provided\n"});
            std::fprintf(stderr, "%s: (%s) - please be more specific.\n", p, cable);
        }
        else
            print_lines(p, {"No --cable option was provided (or you selected Automatic)\n"});
        break;
    case -3:
        if (!m_settings.cable.empty())
        {
            print_lines(p, {"There are no JTAG cables available on your system which match\n"});
            std::fprintf(stderr, "%s: the --cable option you provided (%s).\n", p, cable);
        }
        else
            print_lines(p, {"There are no JTAG cables available on your system.\n"});
        break;
    case -4: print_lines(p, {"The selected JTAG cable is not plugged into your PC.\n"}); break;
    case -5:
        print_lines(p, {"The selected JTAG cable is either not connected to a board, or\n",
                        "the board is not switched on.\n"});
        break;
    case -6:
        print_lines(p, {"Unable to connect to JTAG UART because another application\n"});
        if (detail[0] != '\0')
            std::fprintf(stderr, "%s: (%s)\n", p, detail);
        print_lines(p, {"is using it (or is using something else which clashes). Please close\n",
                        "the other application and try again.\n"});
        break;
    case -7:
        print_lines(p, {"More than one JTAG UART is available.  Please specify\n",
                        "--device and/or --instance options to select one.\n"});
        break;
    case -8:
        print_lines(p, {"There are no JTAG UARTs available which match the --device and\n",
                        "--instance options you provided.\n"});
        break;
    case -9:
        print_lines(p, {"The JTAG UART selected is not compatible with this version\n", "of the software.\n"});
        break;
    default:
        std::fprintf(stderr, "%s: An internal error (%d) is preventing connection to the\n", p, error);
        print_lines(p, {"JTAG UART.\n"});
        break;
    }
}

void COMM_JTAG_UART::display_warnings()
{
    const char* p = m_settings.program;
    // The library is looked at beside the program, never through the
    // library search path, and only for its cable check.
    using CABLE_WARNING = int (*)(JTAGSKERRA*);
    THR_DRL_HANDLE library = thr_drl_load("libjtag_skerra.so");
    auto check = library != nullptr
                     ? reinterpret_cast<CABLE_WARNING>(thr_drl_find_function(library, "jtagskerra_cable_warning"))
                     : nullptr;
    if (check == nullptr)
        print_warning(p, {"Warning: Unable to verify whether your download cable is\n",
                          "supported for Tova II systems.  If you use an unsupported cable\n",
                          "you may experience intermittent JTAG communication failures.\n",
                          "Please refer to the file errata.txt included in the Tova II\n",
                          "development kit documents directory for information on how to\n",
                          "update your system.\n"});
    else if (check(m_handle) != 0)
        print_warning(p, {"Warning: The JTAG cable you are using is not supported for Tova\n",
                          "II systems.  You may experience intermittent JTAG communication\n",
                          "failures with this cable.  Please use a USB Lancer revision B\n",
                          "cable or another supported cable.  Please refer to the file\n",
                          "errata.txt included in the Tova II development kit documents\n",
                          "directory for more information.\n"});
    if (library != nullptr)
        thr_drl_unload(library);
}

void COMM_JTAG_UART::wait_for_open()
{
    if (m_handle != nullptr)
        jtagskerra_wait_open(m_handle);
}

int COMM_JTAG_UART::read(char* buffer, size_t size)
{
    if (m_handle == nullptr)
    {
        m_handle = jtagskerra_open(m_settings.cable.c_str(), m_settings.device, m_settings.instance, APPLICATION);
        if (m_handle == nullptr)
        {
            gen_sleep_ms(1000);
            return 0;
        }
        std::printf("\nConnected!\n");
    }
    const int count = jtagskerra_read(m_handle, buffer, size);
    if (all_ones(buffer, count))
    {
        std::printf("\nJTAG connection interrupted!\n");
        close();
        return -1;
    }
    if (count == 0)
        gen_sleep_ms(100);
    if (count < 0 && m_settings.persistent)
        close();
    return count;
}

int COMM_JTAG_UART::write(const char* data, size_t size)
{
    if (m_handle == nullptr)
        return 0;
    const int count = jtagskerra_write(m_handle, data, size);
    if (count < 0 && m_settings.persistent)
    {
        close();
        return 0;
    }
    return count;
}
