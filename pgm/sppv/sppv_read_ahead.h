// A bitstream file read whole, and digested, on a helper thread of its own:
// the partial bitstream is read while its reference is still being parsed,
// so the two files' digests (the larger part of a verification) run side by
// side. The parser then takes the bytes and the digest instead of reading
// the file itself. Only regular files of at most MAX_BYTES are read ahead;
// for any other file, or one that could not be read whole, the parser reads
// the file as it always did, with the same messages.
#pragma once

#include "sppv_stoppable_thread.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class SPPV_READ_AHEAD : public SPPV_STOPPABLE_THREAD {
public:
    static constexpr uint64_t MAX_BYTES = uint64_t{1} << 30;

    explicit SPPV_READ_AHEAD(std::string path);
    ~SPPV_READ_AHEAD() override;

    const std::string& path() const { return m_path; }
    // Waits for the read. True when the file was read whole: bytes and
    // digest (the MD5 digest text) are then moved out, once.
    bool take(std::vector<char>& bytes, std::string& digest);
    void stop() override;

private:
    void run();
    void read_whole();

    std::string m_path;
    std::vector<char> m_bytes;
    std::string m_digest;
    bool m_whole = false;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
