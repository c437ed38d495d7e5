/*
 * Builds the texts that identify the program and puts them out, either straight to standard output
 * or as messages. The small getters are the building blocks: both banners combine them, and the
 * full one adds the disclaimer, the start time, the command line and the identity of the running
 * executable. The executable's digest is computed from the file its path getter finds, and both
 * results stay in function-local statics. Mode and command line are read at the time of the call,
 * so they have to be set before a banner is printed.
 */
#include "sppv_banner.h"

#include "sppv_control.h"
#include "sppv_fio_path.h"
#include "sppv_hash_md5.h"
#include "sppv_msgs.h"
#include "sppv_options.h"

#include "genutil.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

std::string sppv_get_version()
{
    return "2.0.0";
}

// Date and time are those of compiling this very file, so they stay as they are when only other
// files are rebuilt.
std::string sppv_get_full_version()
{
    return "Version " + sppv_get_version() + " built on " + __DATE__ + " " + __TIME__;
}

std::string sppv_get_product_name()
{
    std::string name = "Orbisk FPGA Safe POF Part Verification Tool";
    if (get_sppv_control()->get_sppv_mode() == SPPV_CONTROL::SPPV_MODE_ENGINEERING)
        name += " (Engineering's Version)";
    return name;
}

std::string sppv_get_copyright_string()
{
    return "Copyright (C) 2020 Orbisk Corporation. All rights reserved.";
}

std::string sppv_get_date_and_time(const long& when)
{
    const std::time_t value = static_cast<std::time_t>(when);
    struct tm local {};
    // asctime_r needs 26 bytes for a four-digit year, terminator included.
    char buffer[64];
    if (::localtime_r(&value, &local) == nullptr || ::asctime_r(&local, buffer) == nullptr)
        return std::string();
    // asctime_r ends its text with a newline, which would break the message lines this text is put
    // into.
    std::string text(buffer);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string sppv_get_current_date_and_time()
{
    const long now = static_cast<long>(gen_get_seconds());
    return sppv_get_date_and_time(now);
}

void sppv_print_banner()
{
    std::printf("%s\n%s\n%s\n\n", sppv_get_product_name().c_str(), sppv_get_full_version().c_str(),
                sppv_get_copyright_string().c_str());
    // Standard output may be fully buffered when it is not a terminal; the flush brings the banner
    // out at once.
    std::fflush(stdout);
}

void print_legal_disclaimer()
{
    static const char* const k_lines[] = {
        "    Your use of Orbisk Corporation's design tools, logic functions",
        "    and other software and tools, and any partner logic",
        "    functions, and any output files from any of the foregoing",
        "    (including device programming or simulation files), and any",
        "    associated documentation or information are expressly subject",
        "    to the terms and conditions of the Orbisk Program License",
        "    Subscription Agreement, the Orbisk design software license agreement,",
        "    the Orbisk FPGA IP License Agreement, or other applicable license",
        "    agreement, including, without limitation, that your use is for",
        "    the sole purpose of programming logic devices manufactured by",
        "    Orbisk and sold by Orbisk or its authorized distributors.  Please",
        "    refer to the applicable agreement for further details.",
    };
    // Passed as an argument and not as the format, so a percent sign in a text would be printed as
    // it stands.
    for (const char* line : k_lines)
        sppv_post_message("%s", line);
}

void sppv_print_full_banner()
{
    sppv_post_message("%s", std::string(67, '*').c_str());
    sppv_post_message("Running %s", sppv_get_product_name().c_str());
    sppv_post_message("    %s", sppv_get_full_version().c_str());
    sppv_post_message("    %s", sppv_get_copyright_string().c_str());
    print_legal_disclaimer();
    sppv_post_message("    Processing started: %s", sppv_get_current_date_and_time().c_str());
    sppv_post_message("Executable: %s, MD5 digest {%s}", sppv_get_executable_fullpath().c_str(),
                      sppv_get_executable_digest().c_str());
    sppv_post_message("Command: %s", get_sppv_options()->m_command_line.c_str());
    sppv_post_message("%s", "");
}

std::string sppv_get_executable_fullpath()
{
    static std::string s_exe_fullpath;
    if (s_exe_fullpath.empty()) {
        char buffer[1024];
        // readlink writes no terminator, so the string is built from the returned length. A result
        // that fills all 1024 bytes may have been cut short and counts as unknown; 1023 is the
        // longest accepted.
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
        if (length > 0 && static_cast<size_t>(length) < sizeof buffer)
            s_exe_fullpath = SPPV_FIO_PATH(std::string(buffer, static_cast<size_t>(length))).fullpath();
    }
    return s_exe_fullpath;
}

std::string sppv_get_executable_digest()
{
    static std::string s_exe_hash;
    if (s_exe_hash.empty()) {
        // An unknown path is an empty string, which fopen cannot open, so the digest then stays
        // empty too.
        FILE* stream = std::fopen(sppv_get_executable_fullpath().c_str(), "rb");
        if (stream != nullptr) {
            // Reads in blocks of 1024 bytes and closes the stream.
            SPPV_HASH_MD5 digest(stream);
            digest.string_digest(&s_exe_hash);
        }
    }
    return s_exe_hash;
}
