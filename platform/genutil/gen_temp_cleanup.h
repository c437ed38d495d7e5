#pragma once

#include <string>

// A temporary file that SIGINT, SIGTERM or SIGHUP must not leave behind:
// the signal removes it before it ends the process as it would have. False
// when the path cannot be held (empty, too long, 32 held already).
bool gen_remove_on_signal(const std::string& path);
// The file is the caller's again (removed by it, or kept on purpose).
void gen_keep_after_signal(const std::string& path);
