// Settings, checks and the run of TOVA2_PROGRAMMER_ENGINE.
#include "tova2_flash_programmer_engine.h"

#include "flashprog_cfi.h"
#include "flashprog_kelso.h"
#include "flashprog_kelsq.h"
#include "flashprog_onchip.h"
#include "override.h"
#include "tova2_flash_programmer_msgs.h"

#include "genutil.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

std::atomic<bool> TOVA2_PROGRAMMER_ENGINE::quit{false};
bool TOVA2_PROGRAMMER_ENGINE::debug_opt = false;
bool TOVA2_PROGRAMMER_ENGINE::quiet_opt = false;
bool TOVA2_PROGRAMMER_ENGINE::is_t2fp = false;

namespace {

constexpr uint32_t NOT_GIVEN = 0xFFFFFFFF;
constexpr uint32_t READ_CHUNK = 4096;
TOVA2_FLASH_KIND_FACTORY s_factory = nullptr;

// CFI parallel flash unless another kind is asked for.
FLASHPROG* builtin_flash_kind(const TOVA2_PROGRAMMER_ENGINE& engine, TOVA2FLASH* flash)
{
    if (engine.get_kelso())
        return new FLASHPROG_KELSO(flash, engine.get_base(), FLASHPROG_KELSO::SEARCH);
    if (engine.get_onchip())
        return new FLASHPROG_ONCHIP(flash, engine.get_base(), engine.get_csr_base());
    if (engine.get_kelsq() || engine.get_kelsq2())
        return new FLASHPROG_KELSQ(flash, engine.get_base(), engine.get_csr_base(), engine.get_kelsq2());
    return new FLASHPROG_CFI(flash, engine.get_base(), static_cast<uint32_t>(engine.get_width()), &engine);
}

std::string local_time_text(uint32_t seconds)
{
    const time_t value = static_cast<time_t>(seconds);
    struct tm parts = {};
    localtime_r(&value, &parts);
    char text[64];
    std::snprintf(text, sizeof(text), "%2d:%02d:%02d %04d/%02d/%02d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

uint32_t assemble(const unsigned char* b, bool big_endian)
{
    return big_endian ? (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]
                      : (uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | b[0];
}

struct TENTHS_RATE
{
    unsigned tenths;
    unsigned kb;
    unsigned rate;
};

TENTHS_RATE rate_since(unsigned long begin, uint64_t bytes)
{
    TENTHS_RATE r;
    r.tenths = static_cast<unsigned>((gen_get_tick_count() - begin) / 100);
    r.kb = static_cast<unsigned>((bytes + 1023) / 1024);
    r.rate = r.tenths > 0 ? r.kb * 100 / r.tenths : 0;
    return r;
}

}  // namespace

TOVA2_PROGRAMMER_ENGINE::TOVA2_PROGRAMMER_ENGINE() : m_memory(new MEMAREA())
{
    quit = false;
}

TOVA2_PROGRAMMER_ENGINE::~TOVA2_PROGRAMMER_ENGINE()
{
    delete m_memory;
}

void TOVA2_PROGRAMMER_ENGINE::common_init()
{
    m_progress = nullptr;
    m_cable.clear();
    m_read_file.clear();
    m_erase_start = m_erase_size = 0;
    m_read_start = m_read_size = 0;
    m_kelso = m_onchip = m_kelsq = m_kelsq2 = m_otp = false;
    m_erase_all = m_program = m_verify = m_go = false;
    m_device = m_instance = -1;
    m_base = m_csr_base = NOT_GIVEN;
    m_keep_nearby = true;
    m_status = 0;
    m_file_count = 0;
    quit = false;
}

bool TOVA2_PROGRAMMER_ENGINE::arguments_parser(
    const char* cable, const char* read_file, const char* override_file, uint32_t base, uint32_t csr_base,
    uint32_t erase_start, uint32_t erase_size, uint32_t read_start, uint32_t read_size, uint32_t sidp,
    uint32_t timestamp, uint32_t id, int device, int instance, int width, bool option_error, bool kelso,
    bool onchip, bool kelsq, bool kelsq2, bool mmu, bool host_mode, bool erase_all, bool program, bool verify,
    bool keep_nearby, bool go, bool dual_die, bool timestamp_given, bool id_given, bool accept_bad_sysid, bool otp,
    bool debug, bool quiet, bool progress_to_debug, bool own_command_line)
{
    m_cable = cable != nullptr ? cable : "";
    if (read_file != nullptr)
        m_read_file = read_file;
    if (override_file != nullptr)
        m_override_file = override_file;
    m_base = base;
    m_csr_base = csr_base;
    m_erase_start = erase_all ? 0 : erase_start;
    m_erase_size = erase_all ? 0xFFFFFFFF : erase_size;
    m_read_start = read_start;
    m_read_size = read_size;
    m_sidp = sidp;
    m_timestamp = timestamp;
    m_id = id;
    m_device = device;
    m_instance = instance;
    m_width = width;
    m_option_error = option_error;
    m_kelso = kelso;
    m_onchip = onchip;
    m_kelsq = kelsq;
    m_kelsq2 = kelsq2;
    m_mmu = mmu;
    m_host_mode = host_mode;
    m_erase_all = erase_all;
    m_program = program;
    m_verify = verify;
    m_keep_nearby = keep_nearby;
    m_go = go;
    m_dual_die = dual_die;
    m_timestamp_given = timestamp_given;
    m_id_given = id_given;
    m_accept_bad_sysid = accept_bad_sysid;
    m_otp = otp;
    debug_opt = debug;
    quiet_opt = quiet;
    m_progress_to_debug = progress_to_debug;
    is_t2fp = own_command_line;
    return own_command_line;
}

unsigned TOVA2_PROGRAMMER_ENGINE::process_file_input(const char* path)
{
    if (path == nullptr)
        return m_status;
    m_status = m_memory->read_file(path);
    ++m_file_count;
    return m_status;
}

void TOVA2_PROGRAMMER_ENGINE::process_override_file()
{
    if (m_status == 0 && !m_override_file.empty() && !OVERRIDE::load_file(m_override_file.c_str()))
        m_status = 4;
    const char* kit = std::getenv("DUNMO_KIT_TOVA2");
    if (kit != nullptr && m_status == 0)
    {
        char directory[256];
        std::snprintf(directory, sizeof(directory), "%s/bin", kit);
        if (!OVERRIDE::load_files(directory, "tova2-flash-override"))
            m_status = 4;
    }
}

// Digits beyond 32 bits, or a K/M suffix that pushes the number past them,
// refuse the text: a wrapped number would be another value than the user's.
bool TOVA2_PROGRAMMER_ENGINE::decode_int_option(int& value, const char* text, int lowest, int highest,
                                                const char** end) const
{
    if (text == nullptr)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    constexpr uint64_t LIMIT = 0xFFFFFFFFu;
    uint64_t number = 0;
    auto hex_digit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    if (p[0] == '0' && p[1] == 'x' && hex_digit(p[2]))
    {
        for (p += 2; hex_digit(*p) && number <= LIMIT; ++p)
            number = number * 16 + static_cast<uint64_t>(*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
    }
    else
    {
        if (*p < '0' || *p > '9')
            return false;
        for (; *p >= '0' && *p <= '9' && number <= LIMIT; ++p)
            number = number * 10 + static_cast<uint64_t>(*p - '0');
        if (*p == 'K' || *p == 'k')
        {
            number <<= 10;
            ++p;
        }
        else if (*p == 'M' || *p == 'm')
        {
            number <<= 20;
            ++p;
        }
        if (*p == 'u')
            ++p;
    }
    if (number > LIMIT)
        return false;
    const int signed_number = static_cast<int>(static_cast<uint32_t>(number));
    if (signed_number < lowest || signed_number > highest)
        return false;
    if (end != nullptr)
        *end = p;
    else if (*p != '\0')
        return false;
    value = signed_number;
    return true;
}

bool TOVA2_PROGRAMMER_ENGINE::decode_range(unsigned& start, unsigned& size, const char* text, std::string* why) const
{
    int first = 0;
    int second = 0;
    const char* rest = nullptr;
    if (!decode_int_option(first, text, 0, 0x7FFFFFFF, &rest))
        return false;
    const char separator = *rest;
    if ((separator != '+' && separator != ',' && separator != '-') ||
        !decode_int_option(second, rest + 1, 0, 0x7FFFFFFF))
        return false;
    if (separator == '-')
    {
        if (second < first)
            return false;
        second -= first;
    }
    if (second == 0)
    {
        if (why != nullptr)
            *why = "\"" + std::string(text) + "\" holds no byte";
        return false;
    }
    start = static_cast<unsigned>(first);
    size = static_cast<unsigned>(second);
    return true;
}

void TOVA2_PROGRAMMER_ENGINE::set_progress_func(PROGRESS_FUNC func)
{
    m_progress = func;
}

TOVA2_PROGRAMMER_ENGINE::PROGRESS_FUNC TOVA2_PROGRAMMER_ENGINE::get_progress_func() const
{
    return m_progress;
}

void TOVA2_PROGRAMMER_ENGINE::set_percent_complete(unsigned percent)
{
    if (percent == m_last_percent)
        return;
    if (m_progress != nullptr)
        m_progress(percent);
    m_last_percent = percent;
}

void TOVA2_PROGRAMMER_ENGINE::interrupt(int)
{
    // Only a lock-free store: this runs as a signal handler.
    quit = true;
}

void TOVA2_PROGRAMMER_ENGINE::set_user_stop(bool stop)
{
    quit = stop;
}

TOVA2_FLASH_KIND_FACTORY TOVA2_PROGRAMMER_ENGINE::set_flash_kind_factory(TOVA2_FLASH_KIND_FACTORY factory)
{
    const TOVA2_FLASH_KIND_FACTORY before = s_factory;
    s_factory = factory;
    return before;
}

void TOVA2_PROGRAMMER_ENGINE::print_debug_msg(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (debug_opt)
    {
        std::vprintf(format, args);
        std::printf("\n");
        std::fflush(stdout);
    }
    else
        msg_local_vdebug("TOVA2", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

void TOVA2_PROGRAMMER_ENGINE::post_msg(bool error, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (is_t2fp)
    {
        FILE* stream = error ? stderr : stdout;
        std::fprintf(stream, "%s\n", text);
        std::fflush(stream);
        return;
    }
    std::unique_ptr<MSG_POST> message;
    if (error)
        message.reset(MSG_TOVA2_FLASH_PROGRAMMER::E::TOVAII_FLASH_PROGRAMMER_ERROR(text));
    else
        message.reset(MSG_TOVA2_FLASH_PROGRAMMER::I::TOVAII_FLASH_PROGRAMMER_INFO(text));
    message->post();
}

void TOVA2_PROGRAMMER_ENGINE::fail(const char* text)
{
    post_msg(true, "%s", text);
    m_status = 16;
}

const char* TOVA2_PROGRAMMER_ENGINE::kind_name() const
{
    if (m_kelso)
        return "KELSO";
    if (m_onchip)
        return "ONCHIP";
    if (m_kelsq || m_kelsq2)
        return "KELSQ";
    return "FLASH";
}

void TOVA2_PROGRAMMER_ENGINE::check_mmu()
{
    if (!m_mmu)
        return;
    // A missing base address is named once a processor is found.
    const bool base_given = m_base != NOT_GIVEN;
    if (base_given && m_base > 0x1FFFFFFF)
    {
        post_msg(true, "The %s base address must be physical memory address below 0x20000000.", kind_name());
        m_status = 16;
    }
    else if (base_given)
    {
        if (!quiet_opt)
            post_msg(false, "--mmu option was set true, %s virtual address is base + offset of 0xC0000000",
                     kind_name());
        m_base |= 0xC0000000;
    }
    if (m_sidp == NOT_GIVEN)
        return;
    if (m_sidp > 0x1FFFFFFF)
        fail("The System ID base address must be physical memory address below 0x20000000.");
    else
    {
        if (!quiet_opt)
            post_msg(false, "--mmu option was set true, System ID virtual address is base + offset of 0xC0000000");
        m_sidp |= 0xC0000000;
    }
}

void TOVA2_PROGRAMMER_ENGINE::check_kind_settings()
{
    if (m_kelso)
    {
        if (m_width != 0)
            fail("The width for KELSO devices is fixed at 1 bit");
        if (m_otp)
            fail("KELSO devices do not have a one-time-programmable area");
    }
    if (m_csr_base == NOT_GIVEN &&
        ((m_onchip && (m_program || m_erase_size != 0)) || m_kelsq || m_kelsq2))
        fail("The CSR address must be specified with --csr");
    if (m_otp)
        fail("--otp isn't supported yet.  Giving up");
}

unsigned TOVA2_PROGRAMMER_ENGINE::precheck()
{
    process_override_file();
    // A bad width or byte range was written to standard error when the
    // option was read; a run without it would read or erase more than asked.
    if (m_option_error)
        m_status = 16;
    m_total_bytes = m_memory->total();
    if (m_file_count > 0 && !m_verify)
        m_program = true;
    if (int(m_kelso) + int(m_onchip) + int(m_kelsq) + int(m_kelsq2) > 1)
        fail("Only one type of flash must be specified");
    bool read_conflict = false;
    if (!m_read_file.empty() && (m_erase_size != 0 || m_program || m_verify))
    {
        fail("--read cannot be specified along with --erase, --program or --verify");
        read_conflict = true;
    }
    if (!(!m_read_file.empty() && !read_conflict) && (m_program || m_verify) && m_total_bytes == 0)
        fail(m_file_count > 0 ? "Empty flash content cannot be programmed or verified"
                              : "Input filenames must be specified with --program or --verify");
    check_mmu();
    check_kind_settings();
    return m_status;
}

bool TOVA2_PROGRAMMER_ENGINE::check_base_given()
{
    if (m_base != NOT_GIVEN)
        return true;
    post_msg(true, "The %s base address must be specified", kind_name());
    m_status = 16;
    return false;
}

bool TOVA2_PROGRAMMER_ENGINE::open_target(TOVA2FLASH*& flash)
{
    int jtag_error = 0;
    const int result = TOVA2FLASH::open(m_cable.empty() ? nullptr : m_cable.c_str(), m_device, m_instance, &flash,
                                        &jtag_error);
    if (result == 0)
        return true;
    if (result == -10 && jtag_error == 1)
        post_msg(true, "There are two or more JTAG cables available but you have not chosen which one to use.Please "
                       "use the configuration dialog to pick one, or specify a value for the --cable parameter on "
                       "the command line.");
    else if (result == -10 && jtag_error == 37)
        post_msg(true, "There are no JTAG cables available which match the values specified.\nPlease check that the "
                       "JTAG cable you picked from the configuration dialog is installed correctly.");
    else if (result == -10 && (jtag_error == 256 || jtag_error == 258))
        post_msg(true, "There are no Tova II processors available which match the values specified.\nPlease check "
                       "that your PLD is correctly configured, downloading a new SOF file if necessary.");
    else if (result == -10)
        post_msg(true, "There are two or more Tova II processors available which match the values specified.\n"
                       "Please use the configuration dialog to pick one, or specify the --device and/or --instance "
                       "parameters on the command line.");
    else if (result == -6)
        post_msg(true, "Another application is using the target processor (or is using the JTAG cable in a way "
                       "which conflicts with our request to use the target processor).\nPlease close down that "
                       "application and try again.");
    else
        post_msg(true, "There is a problem with the JTAG chain you have chosen, or something else on this computer "
                       "is not working correctly.\nPlease check the power and connections to the target system or "
                       "use `chainprobe` for further diagnosis.");
    m_status = result == -10 && (jtag_error == 256 || jtag_error == 258) ? 2 : result == -6 ? 4 : 8;
    return false;
}

void TOVA2_PROGRAMMER_ENGINE::check_system_id(TOVA2FLASH& flash, bool& warning)
{
    if (!quiet_opt)
        post_msg(false, "Reading System ID at address 0x%08X: ", m_sidp);
    unsigned char bytes[8] = {};
    uint32_t count = 0;
    const bool read_ok = flash.read_memory(m_sidp, bytes, 8, count, 0) == 0 && count == 8;
    const uint32_t id = assemble(bytes, flash.get_big_endian());
    const uint32_t timestamp = assemble(bytes + 4, flash.get_big_endian());
    if (read_ok && id == m_id && timestamp == m_timestamp)
    {
        if (!quiet_opt)
            post_msg(false, "verified");
        return;
    }
    if (quiet_opt)
        std::printf("Reading System ID at address 0x%08X: ", m_sidp);
    std::printf("\n");
    bool id_mismatch = false;
    if (read_ok && id == m_id)
        std::printf("    ID value verified\n");
    else if (m_id_given)
    {
        std::printf("    ID value does not match: read 0x%08lX; expected 0x%08lX\n", static_cast<unsigned long>(id),
                    static_cast<unsigned long>(m_id));
        id_mismatch = true;
        warning = true;
    }
    else
        std::printf("    ID value was not verified: value was not specified\n");
    bool timestamp_mismatch = false;
    if (read_ok && timestamp == m_timestamp)
        std::printf("    Timestamp value verified\n");
    else if (!m_timestamp_given)
        std::printf("    Timestamp value was not verified: value was not specified\n");
    else
    {
        const bool newer = static_cast<int32_t>(timestamp - m_timestamp) > 0;
        std::printf("    Timestamp value does not match: image on board is %s than expected\n", newer ? "newer" : "older");
        std::printf("    Read timestamp %s; expected %s\n", local_time_text(timestamp).c_str(),
                    local_time_text(m_timestamp).c_str());
        timestamp_mismatch = true;
    }
    if (timestamp_mismatch || id_mismatch)
    {
        if (!m_accept_bad_sysid)
        {
            std::printf("The software you are downloading may not run on the system which is currently\n");
            std::printf("configured into the device.  Please download the correct SOF or recompile.\n");
            m_status = 1;
            warning = false;
        }
        else
        {
            std::printf("Warning: The software you are downloading may not run on the system which\n");
            std::printf("is currently configured into the device.\n");
            warning = true;
        }
    }
    std::fflush(stdout);
}

void TOVA2_PROGRAMMER_ENGINE::read_flash(FLASHPROG& kind)
{
    MEMAREA contents;
    const uint32_t size = m_read_size == 0 ? kind.device_size : m_read_size;
    // Like an erase, a read asks only for bytes the flash has: a range cut
    // at the end would write a short or empty file and report success.
    if (m_read_start >= kind.device_size || (m_read_size != 0 && uint64_t(m_read_start) + size > kind.device_size))
    {
        post_msg(true, "Can't read past end of device (device size = 0x%X)", kind.device_size);
        m_status = 8;
        return;
    }
    const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(m_read_start) + size, kind.device_size));
    const unsigned long begin = gen_get_tick_count();
    unsigned char buffer[READ_CHUNK];
    for (uint32_t offset = m_read_start; offset < end && m_status == 0 && !quit;)
    {
        const uint32_t chunk = std::min(READ_CHUNK, end - offset);
        if (!quiet_opt)
            post_msg(false, "Reading from offset %08X (%2d%%)", offset,
                     static_cast<int>(uint64_t(offset - m_read_start) * 100 / size));
        if (kind.read(offset, buffer, chunk) != chunk)
        {
            post_msg(true, "Unable to read from address 0x%08X", offset + m_base);
            m_status = 4;
            break;
        }
        contents.insert_data(offset, buffer, chunk);
        offset += chunk;
    }
    const TENTHS_RATE r = rate_since(begin, size);
    if (r.tenths > 1 && !quiet_opt)
        post_msg(false, "Read %dKB in %d.%ds (%d.%dKB/s)%16s", r.kb, r.tenths / 10, r.tenths % 10, r.rate / 10,
                 r.rate % 10, "");
    if (m_status == 0 && !quit)
    {
        if (!quiet_opt)
            post_msg(false, "Writing %s contents to %s", kind_name(), m_read_file.c_str());
        if (contents.write_file(m_read_file.c_str()) != 0)
        {
            post_msg(true, "Unable to write to file %s", m_read_file.c_str());
            m_status = 4;
        }
    }
}

void TOVA2_PROGRAMMER_ENGINE::erase_program_verify(FLASHPROG& kind, TOVA2FLASH& flash, uint32_t reset_vector)
{
    if (m_erase_all)
    {
        m_erase_start = 0;
        m_erase_size = kind.device_size;
    }
    if (m_erase_size != 0 || m_program)
    {
        m_status = static_cast<uint32_t>(kind.erase_program(m_erase_start, m_erase_size, *m_memory, m_keep_nearby));
        if (m_status != 0)
            return;
    }
    if (m_verify)
    {
        const uint64_t total = m_memory->total();
        const unsigned long begin = gen_get_tick_count();
        uint64_t verified = 0;
        bool stopped_early = false;
        uint32_t start = 0, length = 0;
        const unsigned char* bytes = nullptr;
        for (uint64_t from = 0; m_memory->next_range(from, start, length, bytes); from = uint64_t(start) + length)
        {
            if (m_status != 0 || quit)
            {
                stopped_early = true;
                break;
            }
            if (!quiet_opt)
                post_msg(false, "Verifying %08X (%2d%%)", start, static_cast<int>(total ? verified * 100 / total : 0));
            const int result = kind.verify(start, bytes, length);
            if (result != 0)
            {
                m_status = static_cast<uint32_t>(result);
                post_msg(true, "Failed to verify at around %08X", start);
                stopped_early = true;
                break;
            }
            verified += length;
        }
        stopped_early = stopped_early || quit;
        if (stopped_early)
        {
            if (!quiet_opt)
                post_msg(m_status != 0, "Verify %s%28s", m_status != 0 ? "failed" : "cancelled", "");
            m_status = 4;
            return;
        }
        const TENTHS_RATE r = rate_since(begin, total);
        if (!quiet_opt)
        {
            if (r.tenths > 1)
                post_msg(false, "Verified %dKB in %d.%ds (%d.%dKB/s)", r.kb, r.tenths / 10, r.tenths % 10,
                         r.rate / 10, r.rate % 10);
            else
                post_msg(false, "Verified %dKB in %d.%ds%8s", r.kb, r.tenths / 10, r.tenths % 10, "");
        }
    }
    if (m_status != 0)
        return;
    for (int n = 1; n <= 31; ++n)
        flash.write_register(flash.get_regid(n, 0), 0xDEADBEEF, 32);
    flash.write_register(flash.get_regid(TOVA2_REG_PC, 0), reset_vector, 32);
}

unsigned TOVA2_PROGRAMMER_ENGINE::execute()
{
    if (precheck() != 0)
        return m_status;
    TOVA2FLASH* opened = nullptr;
    const bool open_ok = open_target(opened);
    std::unique_ptr<TOVA2FLASH> flash(opened);
    if (!open_ok || !check_base_given())
        return m_status;
    flash->setup();
    flash->get_info(m_cable, m_device, m_instance);
    if (!quiet_opt)
        post_msg(false, "Using cable \"%s\", device %d, instance 0x%02X", m_cable.c_str(), m_device, m_instance);
    flash->lock();
    if (!quiet_opt)
        post_msg(false, "Resetting and pausing target processor: ");
    if (flash->reset_and_enter_debug_mode() != 0)
    {
        if (!quiet_opt)
            post_msg(true, "FAILED");
        m_status = 4;
    }
    else if (!quiet_opt)
        post_msg(false, "OK");
    uint32_t reset_vector = 0;
    flash->read_register(flash->get_regid(TOVA2_REG_PC, 0), reset_vector, 32);
    bool warning = false;
    if (m_status == 0 && m_sidp != NOT_GIVEN)
        check_system_id(*flash, warning);
    flash->set_host_mode(m_host_mode);
    std::unique_ptr<FLASHPROG> kind;
    if (m_status == 0)
    {
        const TOVA2_FLASH_KIND_FACTORY factory = s_factory != nullptr ? s_factory : builtin_flash_kind;
        kind.reset(factory(*this, flash.get()));
        if (!kind)
        {
            post_msg(true, "The %s flash kind is not available in this release", kind_name());
            m_status = 16;
        }
    }
    if (m_status == 0)
    {
        kind->dual_die = m_dual_die;
        kind->progress_to_debug = m_progress_to_debug;
        m_status = static_cast<uint32_t>(kind->prepare());
    }
    if (m_status == 0)
    {
        if (!m_read_file.empty())
            read_flash(*kind);
        else
            erase_program_verify(*kind, *flash, reset_vector);
    }
    if (m_status == 0 && m_go)
    {
        if (!quiet_opt)
            post_msg(false, "Starting processor at reset vector (0x%08X)", reset_vector);
        flash->leave_debug_mode();
    }
    else if (!quiet_opt)
        post_msg(false, "Leaving target processor paused");
    flash->unlock();
    if (warning && m_status == 0)
        m_status = 1;
    kind.reset();
    flash->close();
    if (quit)
        m_status = 127;
    return m_status;
}
