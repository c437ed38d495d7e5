/*
 * Checks a programming file ahead of a conversion: its bytes are read and parsed, and the device
 * they name is looked up in the device index. When a container file passes and has not changed on
 * disk meanwhile, the parsed data is parked with the file's identity in one process-wide slot.
 * progdata_take_checked_file then hands that data to the read that follows, which saves a second
 * parse. Raw binary files are recognised by IDCODE instead and are not parked.
 */
#include "pgmio_pofio_util.h"

#include "pgm_programming_data.h"
#include "pgmio_pr_interface.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include "cfg_stream.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The kind the name tells, looking through a ".gz" ending.
PGMIO_FILE_KIND kind_of(const FIO_PATH& file)
{
    std::string name = file.filename();
    // "a.sof.gz" is cut to "a.sof", so the inner ending decides the kind; the size test leaves a
    // bare ".gz" as it is.
    if (name.size() > 3 && (name.compare(name.size() - 3, 3, ".gz") == 0 || name.compare(name.size() - 3, 3, ".GZ") == 0))
        name.resize(name.size() - 3);
    return PGMIO_CONTAINER::kind_of_path(name);
}

// The file as stat gives it: a checked file is the one read next only while
// none of this changed.
struct FILE_IDENTITY
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified_ns = -1;

    bool operator==(const FILE_IDENTITY&) const = default;
};

bool identity_of(const std::string& path, FILE_IDENTITY& identity)
{
    struct stat record = {};
    // A path that can't be examined or is no regular file gets no identity, so its data is neither
    // kept nor taken.
    if (::stat(path.c_str(), &record) != 0 || !S_ISREG(record.st_mode))
        return false;
    // Seconds and nanoseconds join into one count, 2 s and 5 ns giving 2000000005, so two writes
    // within the same second can still differ.
    identity = {record.st_dev, record.st_ino, record.st_size,
                int64_t(record.st_mtim.tv_sec) * 1000000000 + record.st_mtim.tv_nsec};
    return true;
}

// The data of the file the last pre-check passed, for the read that follows
// it (a conversion checks its input, then reads it): one slot, taken once.
struct CHECKED_FILE
{
    // Guards the fields below; a null data pointer means the slot is empty.
    std::mutex lock;
    FILE_IDENTITY identity;
    PGMIO_FILE_KIND kind = PGMIO_FILE_UNKNOWN;
    std::unique_ptr<PGMIO_BITFIELD> data;
};

CHECKED_FILE& checked_file()
{
    static CHECKED_FILE slot;
    return slot;
}

void keep_checked(const FILE_IDENTITY& identity, PGMIO_FILE_KIND kind, PGMIO_BITFIELD&& data)
{
    CHECKED_FILE& slot = checked_file();
    const std::lock_guard<std::mutex> hold(slot.lock);
    slot.identity = identity;
    slot.kind = kind;
    // Replaces whatever an earlier check left, so only the latest passed file can be taken.
    slot.data = std::make_unique<PGMIO_BITFIELD>(std::move(data));
}

}  // namespace

bool progdata_take_checked_file(const std::string& path, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out)
{
    CHECKED_FILE& slot = checked_file();
    const std::lock_guard<std::mutex> hold(slot.lock);
    FILE_IDENTITY identity;
    // The cheap tests come first, and a mismatch leaves the slot filled for a later call that does
    // match.
    if (!slot.data || slot.kind != kind || !identity_of(path, identity) || !(identity == slot.identity))
        return false;
    out = std::move(*slot.data);
    // Emptied after the move, so a second call returns false instead of handing out moved-from
    // data.
    slot.data.reset();
    return true;
}

bool PGMIO_POFIO_UTIL_EXPORT::precheck_pof(const FIO_PATH& file, const PGM_DEVICE*& device, std::string& text, bool,
                                           bool post_errors)
{
    device = nullptr;
    const PROGDATA_STATUS status(&text, !post_errors);
    const std::string path = file.fullpath();
    FILE_IDENTITY identity;
    // Taken before the read so that the comparison at the end spans all of it; failing here
    // doesn't fail the check, it only stops the data being kept.
    const bool identified = identity_of(path, identity);
    std::vector<uint8_t> image;
    if (!progdata_read_programming_file(path, image, status))
        return false;
    PGMIO_BITFIELD bitfield;
    std::string error;
    // Mask settings, preservation settings and partial-masked SRAM object
    // files (pgmio_pr_interface.h) have a layout of their own.
    PGMIO_PR_MASK_FILE masked;
    const std::string extension = progdata_lower(file.extension());
    const bool pmsf = extension == "pmsf";
    const bool mask_layout = pmsf || extension == "msf" || extension == "psm";
    // Only the container parse may consume the image; the mask parser gets a plain pointer and
    // leaves its result in masked.
    if (mask_layout ? !PGMIO_PR_INTERFACE::parse_mask_file(image.data(), image.size(), pmsf, masked, error)
                    : !PGMIO_CONTAINER::parse(std::move(image), kind_of(file), bitfield, error))
        return status.fail(error == "CRC check failed" ? PROGDATA_MSG_FILE_CRC_ERROR : PROGDATA_MSG_FILE_FORMAT_ERROR,
                           "Programming file " + path + " can't be read: " + error);
    // Copied over so that the one device lookup below serves both layouts.
    if (mask_layout)
        bitfield.set_device_name(masked.device_name);
    device = PGM_DEVICE_INDEX::lookup_device(bitfield.get_device_name());
    if (device == nullptr)
        return status.fail(PROGDATA_MSG_FILE_UNKNOWN_DEVICE,
                           "Programming file " + path + " names the unknown device " + bitfield.get_device_name());
    // Unchanged since it was read here, the file need not be read again.
    FILE_IDENTITY now;
    // Mask layouts are left out because their bitfield holds no more than the device name.
    if (!mask_layout && identified && identity_of(path, now) && now == identity)
        keep_checked(identity, kind_of(file), std::move(bitfield));
    text.clear();
    return true;
}

bool PGMIO_POFIO_UTIL_EXPORT::precheck_rbf(const FIO_PATH& file, const PGM_DEVICE*& device, std::string& text)
{
    device = nullptr;
    const PROGDATA_STATUS status(&text, true);
    const std::string path = file.fullpath();
    std::vector<uint8_t> image;
    if (!progdata_read_programming_file(path, image, status))
        return false;
    uint32_t idcode = 0;
    if (image.size() >= CFG_STREAM::HEADER_BYTES)
        std::memcpy(&idcode, image.data() + 4, sizeof idcode);
    // An image shorter than the header has no IDCODE to read, so it skips the lookup and fails as
    // an unknown device.
    const PGM_DEVICE* found = image.size() >= CFG_STREAM::HEADER_BYTES ? PGM_DEVICE_INDEX::lookup_device(idcode) : nullptr;
    if (found == nullptr)
        return status.fail(PROGDATA_MSG_FILE_UNKNOWN_DEVICE, "Raw binary file " + path + " names no known device");
    const uint64_t bits = found->get_configuration_bit_count();
    // The bit count is rounded up to whole bytes: 1001 bits need a file of exactly 126 bytes.
    if (bits == 0 || (bits + 7) / 8 != image.size())
        return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH, "Raw binary file " + path + " does not hold the " +
                                                                std::to_string(bits) + " configuration bits of " +
                                                                found->get_name());
    uint64_t checked = 0;
    if (const CFG_STREAM_FAULT fault = CFG_STREAM::check(image.data(), bits, bits, idcode, checked))
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Raw binary file " + path + " can't be read: bad " +
                                                               cfg_stream_fault_text(fault));
    // Set only after the stream check, so each failure above leaves the caller's pointer null.
    device = found;
    text.clear();
    return true;
}
