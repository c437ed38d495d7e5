#include "sim_state_store.h"

#include "filepaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char region_magic[8] = {'Z', 'S', 'I', 'M', 'R', 'E', 'G', '1'};
const uint32_t ready_mark = 0x52454459;  // "READY" enough to tell a finished file
const size_t header_size = 64;
// The texts of a state folder are a few lines each.
constexpr uint64_t MAX_TEXT_BYTES = uint64_t(1) << 20;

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
    m_failure.clear();
    // Each missing folder on the way is made the user's alone.
    const std::filesystem::path folder(m_folder);
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder)
    {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return refuse(made.string() + " cannot be made: " + std::strerror(errno));
    }
    // What holds a board's state is the user's own folder, not a link that
    // someone planted to have it written elsewhere.
    struct stat info{};
    if (::lstat(m_folder.c_str(), &info) != 0)
        return refuse(m_folder + " cannot be read: " + std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        return refuse(m_folder + " is a link, not a folder of its own");
    if (!S_ISDIR(info.st_mode))
        return refuse(m_folder + " is not a folder");
    if (info.st_uid != ::geteuid())
        return refuse(m_folder + " belongs to another user");
    if (::access(m_folder.c_str(), W_OK | X_OK) != 0)
        return refuse(m_folder + " cannot be written: " + std::strerror(errno));
    return true;
}

bool SIM_STATE_STORE::refuse(const std::string& why)
{
    m_failure = "the state folder " + why;
    return false;
}

bool SIM_STATE_STORE::refuse_file(const std::string& file, const std::string& what, int error)
{
    m_failure = "the state file " + file + " " + what + ": " + std::strerror(error);
    return false;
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
    // Growing and reserving past a file-size limit fail rather than end the process.
    fio_ignore_file_size_signal();

    // The user's own: never through a link planted in the folder.
    const std::string file = path(name + ".bin");
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return refuse_file(file, "cannot be opened", errno), nullptr;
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
        refuse_file(file, "cannot be made " + std::to_string(total) + " bytes long", errno);
        close(fd);
        return nullptr;
    }
    // Reserved before it is mapped: a page of a sparse mapping that a full
    // disk or a file-size limit cannot hold would end the process with
    // SIGBUS at its first write, unseen. Kept state is only reserved, never
    // changed, when that fails.
    if (const int reserved = posix_fallocate(fd, 0, off_t(total)); reserved != 0)
    {
        refuse_file(file, "cannot be given its " + std::to_string(total) + " bytes", reserved);
        close(fd);
        return nullptr;
    }
    void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int mapped = errno;
    close(fd);  // the mapping keeps the file
    if (base == MAP_FAILED)
        return refuse_file(file, "cannot be mapped", mapped), nullptr;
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
    // The folder is the user's own, but what lies in it is read as any file:
    // a FIFO or device in a text's place is refused, not waited on.
    FIO_READ_ERROR refused;
    return fio_read_file(path(name), MAX_TEXT_BYTES, text, refused);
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
    fio_ignore_file_size_signal();
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    const bool closed = close(fd) == 0;
    if (!whole || !closed)
    {
        std::remove(temporary.c_str());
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
