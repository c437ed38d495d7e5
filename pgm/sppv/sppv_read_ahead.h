// A bitstream file read whole, then digested, on a helper thread of its
// own: both bitstreams of a verification are read ahead, so the parser
// takes a file's bytes as soon as they are read and parses them while the
// file's digest (the larger part of a verification) goes on beside it; the
// two digests run side by side. The file is mapped, not copied (its pages
// come in at once); where it cannot be mapped it is read into memory. Only
// regular files of at most MAX_BYTES are read ahead; for any other file, or
// one that could not be read whole, the parser reads the file as it always
// did, with the same messages. A mapped file cut short while it is read is
// a bus error (SIGBUS), which the driver reports like any signal.
#pragma once

#include "sppv_file.h"
#include "sppv_stoppable_thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SPPV_READ_AHEAD : public SPPV_STOPPABLE_THREAD {
public:
    static constexpr uint64_t MAX_BYTES = uint64_t{1} << 30;

    explicit SPPV_READ_AHEAD(std::string path);
    ~SPPV_READ_AHEAD() override;

    const std::string& path() const { return m_path; }
    // Waits for the read, not the digest. True when the file was read
    // whole: its bytes are then handed out, once.
    bool take(SPPV_FILE_BYTES& bytes);
    // Waits for the digest of the bytes taken: the MD5 digest text, empty
    // when the helper was stopped first.
    std::string digest();
    void stop() override;

private:
    void run();
    void read_whole();
    // Maps the open file of size bytes; false when it cannot be mapped.
    bool map_whole(int file, size_t size);
    void read_into_memory(FILE* file, size_t size);
    void digest_bytes();
    void read_done(bool whole);

    std::string m_path;
    SPPV_FILE_BYTES m_bytes;
    std::string m_digest;
    std::mutex m_mutex;
    std::condition_variable m_read;
    bool m_read_done = false;
    bool m_whole = false;
    bool m_taken = false;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
