// The pin state editor's fixed vocabulary and its internal-error report.
// The texts are built once when the library loads (cseq.cpp) and only read
// afterwards; the state texts are shown in the table as they stand.
#pragma once

#include "messaging.h"

#include <QString>

#include <string>

extern const QString CSEQ_TRI_STATE_STR;             // "Tri-state"
extern const QString CSEQ_HIGH_STR;                  // "High"
extern const QString CSEQ_LOW_STR;                   // "Low"
extern const QString CSEQ_SAMPLE_STR;                // "Sample and Sustain"
extern const QString CSEQ_LOCKED_STR;                // "locked"
extern const QString CSEQ_UNTITLE_STR;               // "untitled"
extern const QString CSEQ_UNTITLE_FILE_STR;          // "untitled.ips"
extern const QString CSEQ_SELECT_IPS_FILE_STR;       // "Select I/O Pin State File"
extern const QString CSEQ_SELECT_NEW_IPS_FILE_STR;   // "Select New I/O Pin State File"

// The pin state file's extension type (".ips") in the file-type catalogue.
short cseq_ips_extension_type();
// The file Save As writes for the chosen name: the name completed with the
// pin state extension (kept when it has it, in any case), made absolute.
std::string cseq_ips_path_of(const std::string& chosen);

// Module tag "CSEQ", the reporting source and its line. It does not return.
#define CSEQ_INTERNAL_ERROR(condition, source) MSG_INTERNAL_ERROR::report(condition, "CSEQ", source, __LINE__)
