// pgmfile's viewer maps (pgmfile_viewer_map.cpp): a small device of its own
// and a sensitivity map whose tiles show each kind of region the viewer
// draws.
#pragma once

#include <string>

// Writes FOLDER/programmer/fid/ZVIEW<TYPE>.fid and FOLDER/zview<TYPE>.smh
// for algorithm type 0 or 3; FOLDER then serves as a device database.
int pgmfile_viewer_map(const std::string& type, const std::string& folder);
