#include "sim_state_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char region_magic[8] = {'Z', 'S', 'I', 'M', 'R', 'E', 'G', '1'};
const uint32_t ready_mark = 0x52454459;  // "READY" enough to tell a finished file
const size_t header_size = 64;

struct HEADER
{
    char magic[8];
    uint64_t size;
    uint32_t ready;
};

}  // namespace

struct SIM_STATE_STORE::MAPPING
{
    uint8_t* base = nullptr;  // header + data (or data alone in memory)
    size_t total = 0;
    bool mapped_file = false;
    size_t size = 0;
    INIT init;
    std::unique_ptr<uint8_t[]> memory;

    uint8_t* data() { return mapped_file ? base + header_size : base; }
    ~MAPPING()
    {
        if (mapped_file && base)
            munmap(base, total);
    }
};

SIM_STATE_STORE::SIM_STATE_STORE(std::string folder) : m_folder(std::move(folder)) {}

SIM_STATE_STORE::~SIM_STATE_STORE() = default;

bool SIM_STATE_STORE::prepare()
{
    if (!persistent())
        return true;
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    return std::filesystem::is_directory(m_folder, error);
}

bool SIM_STATE_STORE::plain_name(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

std::string SIM_STATE_STORE::path(const std::string& name) const
{
    return m_folder + "/" + name;
}

uint8_t* SIM_STATE_STORE::region(const std::string& name, size_t size, INIT init)
{
    auto found = m_regions.find(name);
    if (found != m_regions.end())
        return found->second->data();
    if (!plain_name(name))
        return nullptr;

    auto mapping = std::make_unique<MAPPING>();
    mapping->size = size;
    mapping->init = std::move(init);
    if (!persistent())
    {
        mapping->memory.reset(new uint8_t[size ? size : 1]());
        mapping->base = mapping->memory.get();
        if (mapping->init)
            mapping->init(mapping->base, size);
        uint8_t* data = mapping->data();
        m_regions[name] = std::move(mapping);
        return data;
    }
    if (!prepare())
        return nullptr;

    int fd = open(path(name + ".bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    size_t total = header_size + size;
    struct stat info;
    HEADER kept{};
    const bool fresh = fstat(fd, &info) != 0 || size_t(info.st_size) != total ||
                       pread(fd, &kept, sizeof(kept), 0) != ssize_t(sizeof(kept)) ||
                       std::memcmp(kept.magic, region_magic, 8) != 0 || kept.size != size || kept.ready != ready_mark;
    // A file cut to nothing and grown again reads as zeros without a page
    // of it touched: init then makes resident only what it writes.
    if (fresh && (ftruncate(fd, 0) != 0 || ftruncate(fd, off_t(total)) != 0))
    {
        close(fd);
        return nullptr;
    }
    void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);  // the mapping keeps the file
    if (base == MAP_FAILED)
        return nullptr;
    mapping->base = static_cast<uint8_t*>(base);
    mapping->total = total;
    mapping->mapped_file = true;

    HEADER* header = reinterpret_cast<HEADER*>(mapping->base);
    if (fresh)
    {
        header->ready = 0;
        if (mapping->init)
            mapping->init(mapping->data(), size);
        std::memcpy(header->magic, region_magic, 8);
        header->size = size;
        header->ready = ready_mark;
    }
    uint8_t* data = mapping->data();
    m_regions[name] = std::move(mapping);
    return data;
}

bool SIM_STATE_STORE::read_region(const std::string& name, uint64_t offset, size_t length,
                                  std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    if (!plain_name(name))
        return false;
    if (!persistent())
    {
        auto found = m_regions.find(name);
        if (found == m_regions.end() || offset > found->second->size)
            return false;
        const size_t n = size_t(std::min<uint64_t>(length, found->second->size - offset));
        const uint8_t* data = found->second->data() + offset;
        bytes.assign(data, data + n);
        return true;
    }
    // Not blocking: a FIFO in the region's place must not wait for a writer.
    const int fd = open(path(name + ".bin").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    HEADER header{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        pread(fd, &header, sizeof(header), 0) != ssize_t(sizeof(header)) ||
        std::memcmp(header.magic, region_magic, 8) != 0 || header.ready != ready_mark || offset > header.size)
    {
        close(fd);
        return false;
    }
    bytes.resize(size_t(std::min<uint64_t>(length, header.size - offset)));
    const ssize_t got = pread(fd, bytes.data(), bytes.size(), off_t(header_size + offset));
    close(fd);
    bytes.resize(got > 0 ? size_t(got) : 0);
    return true;
}

void SIM_STATE_STORE::reinit_regions()
{
    for (auto& [name, mapping] : m_regions)
    {
        std::memset(mapping->data(), 0, mapping->size);
        if (mapping->init)
            mapping->init(mapping->data(), mapping->size);
        release(mapping->data(), mapping->size);
    }
}

void SIM_STATE_STORE::release(uint8_t* data, size_t size) const
{
    if (!persistent() || size == 0)
        return;
    // Pages of a shared file mapping keep their bytes, written or not, in
    // the file when they are dropped: the pages at the ends go too, also
    // where they hold other bytes of the same mapping (the header, the
    // next block).
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(data) / page * page;
    const uintptr_t last = (uintptr_t(data) + size + page - 1) / page * page;
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

bool SIM_STATE_STORE::read_text(const std::string& name, std::string& text) const
{
    if (!persistent())
    {
        auto found = m_memory_texts.find(name);
        if (found == m_memory_texts.end())
            return false;
        text = found->second;
        return true;
    }
    std::ifstream in(path(name), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool SIM_STATE_STORE::write_text(const std::string& name, const std::string& text)
{
    if (!persistent())
    {
        m_memory_texts[name] = text;
        return true;
    }
    if (!prepare())
        return false;
    // Written beside the file and renamed over it, so a reader sees the old
    // or the new text, never a part.
    std::string temporary = path(name) + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        if (!out.flush())
            return false;
    }
    if (std::rename(temporary.c_str(), path(name).c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void SIM_STATE_STORE::remove_text(const std::string& name)
{
    if (!persistent())
    {
        m_memory_texts.erase(name);
        return;
    }
    std::remove(path(name).c_str());
}
