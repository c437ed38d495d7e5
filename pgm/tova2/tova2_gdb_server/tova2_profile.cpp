#include "tova2_profile.h"

#include "filepaths.h"
#include "genutil.h"
#include "tova2_handshake.h"
#include "tova2debug.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::string prepared_file;
PROFILE_OUTCOME last_outcome = PROFILE_OUTCOME::WRITTEN;

constexpr uint32_t DESCRIPTOR_WORDS = 9;
constexpr uint32_t BLOCK_BINS = 2048;
enum : unsigned char { TAG_HISTOGRAM = 0, TAG_ARC = 1 };
enum class OUTCOME { DONE, FAILED, CANCELLED };

struct DESCRIPTOR
{
    uint32_t histogram, low_pc, high_pc, bytes_per_bin, rate, table_start, table_end;
    uint32_t bins() const { return (high_pc - low_pc) / bytes_per_bin; }
};

// Target memory in the target's byte order.
class TARGET
{
public:
    explicit TARGET(TOVA2DEBUG& debug) : m_debug(debug) {}

    bool bytes(uint32_t address, unsigned char* buffer, uint32_t length)
    {
        return m_debug.read_memory_cached(address, buffer, length) == 0;
    }
    // Words (4 bytes) or halves (2 bytes) of target memory.
    template <class VALUE>
    bool values(uint32_t address, VALUE* values, uint32_t count)
    {
        constexpr int size = sizeof(VALUE);
        std::vector<unsigned char> raw(size_t(count) * size);
        if (!bytes(address, raw.data(), count * size))
            return false;
        for (uint32_t i = 0; i < count; ++i)
            values[i] = VALUE(value(&raw[size_t(size) * i], size));
        return true;
    }

private:
    uint32_t value(const unsigned char* p, int size) const
    {
        uint32_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= uint32_t(p[m_debug.get_big_endian() ? size - 1 - i : i]) << (8 * i);
        return v;
    }
    TOVA2DEBUG& m_debug;
};

// The descriptor, when it is one this writer can follow.
bool read_descriptor(TARGET& target, uint32_t address, DESCRIPTOR& d)
{
    unsigned char magic[4];
    uint32_t w[DESCRIPTOR_WORDS];
    if (!target.bytes(address, magic, 4) || std::memcmp(magic, "gmon", 4) != 0 ||
        !target.values(address, w, DESCRIPTOR_WORDS) || w[1] < DESCRIPTOR_WORDS)
        return false;
    d = {w[2], w[3], w[4], w[5], w[6], w[7], w[8]};
    // Target data that would divide by zero or count bins backwards.
    return d.histogram == 0 || (d.bytes_per_bin != 0 && d.high_pc >= d.low_pc);
}

class GMON_FILE
{
public:
    explicit GMON_FILE(std::FILE* file) : m_file(file) {}
    void put(const void* data, size_t size)
    {
        m_ok = m_ok && std::fwrite(data, 1, size, m_file) == size;
        m_written += size;
    }
    void put_byte(unsigned char byte) { put(&byte, 1); }
    void put_word(uint32_t word) { put(&word, 4); }
    bool ok() const { return m_ok; }
    size_t written() const { return m_written; }

private:
    std::FILE* m_file;
    bool m_ok = true;
    size_t m_written = 0;
};

void progress(long percent)
{
    std::printf("\b\b\b%2ld%%", percent);
    std::fflush(stdout);
}

OUTCOME write_histogram(TARGET& target, const DESCRIPTOR& d, GMON_FILE& out)
{
    const uint32_t bins = d.bins();
    char dimension[15] = "seconds";
    out.put_byte(TAG_HISTOGRAM);
    out.put_word(d.low_pc);
    out.put_word(d.high_pc);
    out.put_word(bins);
    out.put_word(d.rate);
    out.put(dimension, sizeof(dimension));
    out.put_byte('s');
    std::vector<uint16_t> block(BLOCK_BINS);
    for (uint32_t done = 0; done < bins;)
    {
        if (tova2::control_c_received)
            return OUTCOME::CANCELLED;
        progress(long(uint64_t(done) * 75 / bins));
        const uint32_t count = std::min(BLOCK_BINS, bins - done);
        if (!target.values(d.histogram + done * 2, block.data(), count))
            return OUTCOME::FAILED;
        out.put(block.data(), size_t(count) * 2);
        done += count;
    }
    return out.ok() ? OUTCOME::DONE : OUTCOME::FAILED;
}

// One table slot's nodes and their arcs. Every node and arc is visited
// once: target data that links back into a chain is a failure.
OUTCOME write_slot(TARGET& target, uint32_t node, GMON_FILE& out, std::set<uint32_t>& seen)
{
    while (node != 0)
    {
        uint32_t n[3];
        if (node % 4 != 0 || !seen.insert(node).second || !target.values(node, n, 3) || n[1] % 4 != 0 || n[2] == 0)
            return OUTCOME::FAILED;
        for (uint32_t arc = n[2]; arc != 0;)
        {
            if (tova2::control_c_received)
                return OUTCOME::CANCELLED;
            uint32_t a[3];
            if (arc % 4 != 0 || !seen.insert(arc).second || !target.values(arc, a, 3) || a[1] % 4 != 0)
                return OUTCOME::FAILED;
            out.put_byte(TAG_ARC);
            out.put_word(a[1] - 4);
            out.put_word(n[1]);
            out.put_word(a[2]);
            arc = a[0];
        }
        node = n[0];
    }
    return out.ok() ? OUTCOME::DONE : OUTCOME::FAILED;
}

OUTCOME write_call_graph(TARGET& target, const DESCRIPTOR& d, GMON_FILE& out)
{
    if (d.table_end <= d.table_start)
        return OUTCOME::DONE;
    if (d.table_start % 4 != 0)
        return OUTCOME::FAILED;
    const uint64_t size = uint64_t(d.table_end) - d.table_start;
    std::set<uint32_t> seen;
    for (uint64_t offset = 0; offset + 4 <= size; offset += 4)
    {
        if (tova2::control_c_received)
            return OUTCOME::CANCELLED;
        progress(long(75 + offset * 25 / size));
        uint32_t first = 0;
        if (!target.values(d.table_start + uint32_t(offset), &first, 1))
            return OUTCOME::FAILED;
        const OUTCOME outcome = write_slot(target, first, out, seen);
        if (outcome != OUTCOME::DONE)
            return outcome;
    }
    return OUTCOME::DONE;
}

OUTCOME write_profile(TARGET& target, const DESCRIPTOR& d, GMON_FILE& out)
{
    const char header[20] = {'g', 'm', 'o', 'n', 1};
    out.put(header, sizeof(header));
    if (d.histogram != 0)
    {
        const OUTCOME outcome = write_histogram(target, d, out);
        if (outcome != OUTCOME::DONE)
            return outcome;
    }
    if (tova2::control_c_received)
        return OUTCOME::CANCELLED;
    const OUTCOME outcome = write_call_graph(target, d, out);
    return outcome == OUTCOME::DONE && !out.ok() ? OUTCOME::FAILED : outcome;
}

// The prepared file written with the profile of the descriptor.
PROFILE_OUTCOME write_prepared_file(TOVA2DEBUG* debug, uint32_t descriptor_address)
{
    if (prepared_file.empty())
        return PROFILE_OUTCOME::WRITTEN;
    if (debug == nullptr)
        return PROFILE_OUTCOME::UPLOAD_FAILED;
    TARGET target(*debug);
    DESCRIPTOR descriptor;
    if (!read_descriptor(target, descriptor_address, descriptor))
        return PROFILE_OUTCOME::UPLOAD_FAILED;
    std::FILE* file = std::fopen(prepared_file.c_str(), "wb");
    if (file == nullptr)
    {
        // Else the run ends as if the profile had been written.
        std::fprintf(stderr, "Error: unable to open %s file for writing\n", prepared_file.c_str());
        return PROFILE_OUTCOME::FILE_FAILED;
    }
    std::printf("Uploading GMON data:    ");
    std::fflush(stdout);
    const unsigned long start = gen_get_tick_count();
    GMON_FILE out(file);
    OUTCOME outcome = write_profile(target, descriptor, out);
    if (std::fclose(file) != 0 && outcome == OUTCOME::DONE)
        outcome = OUTCOME::FAILED;
    if (outcome != OUTCOME::DONE)
    {
        std::printf("\nGMON data upload %s\n", outcome == OUTCOME::FAILED ? "failed" : "cancelled");
        // Only a file of ours goes: a device or a link named as the profile
        // file ("/dev/null") must survive a failed upload.
        struct stat status {};
        if (::lstat(prepared_file.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(prepared_file.c_str());
        return out.ok() ? PROFILE_OUTCOME::UPLOAD_FAILED : PROFILE_OUTCOME::FILE_FAILED;
    }
    const unsigned long tenths = (gen_get_tick_count() - start) / 100;
    std::printf("\rUploaded GMON data: %ldK in %ld.%lds\n", long((out.written() + 1023) / 1024), long(tenths / 10),
                long(tenths % 10));
    return PROFILE_OUTCOME::WRITTEN;
}

}  // namespace

bool profile_prepare(const char* file_name)
{
    prepared_file = file_name != nullptr ? file_name : "";
    last_outcome = PROFILE_OUTCOME::WRITTEN;
    struct stat status {};
    if (prepared_file.empty() || ::stat(prepared_file.c_str(), &status) != 0 || S_ISREG(status.st_mode) ||
        S_ISCHR(status.st_mode))
        return true;
    uint64_t size = 0;
    FIO_READ_ERROR error;
    fio_check_input_file(prepared_file, size, error);
    std::fprintf(stderr, "Error: Unable to write the profile to \"%s\": %s\n", prepared_file.c_str(),
                 error.reason.c_str());
    return false;
}

PROFILE_OUTCOME profile_outcome()
{
    return last_outcome;
}

int profile_write(TOVA2DEBUG* debug, uint32_t descriptor_address)
{
    last_outcome = write_prepared_file(debug, descriptor_address);
    return last_outcome == PROFILE_OUTCOME::WRITTEN ? 0 : -1;
}
