// Settings that shape no output of a flash project (a ZC10A design's .jic
// on a ZS128 behind a ZC10A loader), each as the command line gives it and
// as a project file holds it, with the refusal that every way in gives: the
// command line, a loaded .pfg and the generator window's script.
#pragma once

#include <string>

struct PFG_REFUSAL_CASE
{
    const char* option;   // the -o setting; null where the command line has none
    const char* element;  // the start of the project element that holds it
    const char* insert;   // an attribute of that element
    const char* refusal;  // the text every way in refuses it with
    unsigned id;          // its message id; 0 where the command line refuses it as it reads it
};

inline const PFG_REFUSAL_CASE PFG_REFUSAL_CASES[] = {
    {"enable_jtag_security=on", "<flash_device ", " enable_jtag_security=\"1\"",
     "Option \"enable_jtag_security\" does not belong to any output file or secondary file(s).", 19513},
    {"watchdog_value=0x100", "<flash_device ", " watchdog_value=\"0x100\"",
     "Option \"watchdog_value\" does not belong to any output file or secondary file(s).", 19513},
    {nullptr, "<flash_device ", " chip_select=\"1\"",
     "Option \"chip_select\" does not belong to any output file or secondary file(s).", 19513},
    {"ufm_source_file=missing.hex", "<flash_device ", " ufm_source_file=\"missing.hex\"",
     "Option \"ufm_source_file\" does not belong to any output file or secondary file(s).", 19513},
    {"bitswap=on", "<file_options", " bitswap=\"1\"",
     "Option \"bitswap\" does not belong to any output file or secondary file(s).", 19513},
    // The design's own options: its family (Corvane) compresses and encrypts
    // nothing here, and a ZEK file needs the encryption finalized.
    {"compression=on", "<path", " compression=\"true\"",
     "Option \"compression\" does not belong to any output file or secondary file(s).", 19513},
    {nullptr, "<path", " encryption=\"true\" key_file1=\"k.txt\" key1=\"key1\"",
     "Option \"encryption\" does not belong to any output file or secondary file(s).", 19513},
    {"zek_file=k.zek", "<path", " zek_file=\"k.zek\"",
     "Option \"zek_file\" does not belong to any output file or secondary file(s).", 19513},
    {"custom_db_dir=/nonexistent", "<settings ", " custom_db_dir=\"/nonexistent\"",
     "Option \"custom_db_dir\" names no folder: \"/nonexistent\"", 0},
};

// The project text with the case's setting added; unchanged when the
// project lacks the element.
inline std::string pfg_with_setting(std::string project, const PFG_REFUSAL_CASE& row)
{
    const size_t start = project.find(row.element);
    const size_t end = start == std::string::npos ? start : project.find('>', start);
    if (end == std::string::npos)
        return project;
    return project.insert(project[end - 1] == '/' ? end - 1 : end, row.insert);
}
