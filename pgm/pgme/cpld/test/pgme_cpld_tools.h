// What the Marrel2 process tests share: a program of the build run in a
// folder, and a board file of Marrel2 devices made there.
#pragma once

#include "zentrel_program_test.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using PGME_CPLD_RUN = ZENTREL_PROGRAM_RUN;

inline PGME_CPLD_RUN pgme_cpld_tool(const std::filesystem::path& dir, const std::string& name,
                                    const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {std::string(ZENTREL_BINARY_DIR) + "/bin/" + name};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return zentrel_run_in(dir, command);
}

// A board "name" of ZM2P32 devices with these silicon ids, written in dir.
inline std::filesystem::path pgme_cpld_board(const std::filesystem::path& dir, const std::string& name,
                                             const std::vector<std::string>& silicon_ids)
{
    const std::filesystem::path board = dir / (name + ".json");
    std::ofstream out(board);
    out << R"({"name": ")" << name << R"(", "cable": {"name": "ByteLancer II", "port": "USB-8", "id": 81}, "devices": [)";
    for (size_t k = 0; k < silicon_ids.size(); ++k)
        out << (k ? ", " : "") << R"({"name": "ZM2P32", "model": "marrel2", "idcode": "0x02B01EFD", "ir_length": 10, )"
            << R"("silicon_id": ")" << silicon_ids[k] << R"("})";
    out << "]}";
    return board;
}
