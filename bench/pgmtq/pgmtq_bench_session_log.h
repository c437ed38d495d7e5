// The session log the playback benchmarks play: 200,000 "SDR 32 TDI TDO
// MASK" lines, a RUNTEST after every tenth, 15 MB.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

constexpr int k_pgmtq_bench_scans = 200000;

// Writes the file; its size in bytes.
inline uint64_t pgmtq_bench_write_session_log(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    char line[160];
    for (int i = 0; i < k_pgmtq_bench_scans; ++i)
    {
        // ZS3C's IDCODE is the first out of TDO whatever goes in.
        std::snprintf(line, sizeof line,
                      "SDR 32 TDI (%08X) TDO (0C0D4EFD) MASK (FFFFFFFF);    ! pattern %06d of the bench\n",
                      unsigned(i * 2654435761u), i);
        out << line;
        if (i % 10 == 9)
            out << "RUNTEST 100 TCK;\n";
    }
    out.flush();
    return uint64_t(out.tellp());
}
