#include "pgmio_files.h"

#include "progdata_msgs.h"
#include "progdata_util.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char* const MAGICS[] = {"SOF", "POF", "JIC"};

// Length of the image from its framing: the header, then as many packets
// as the header counts.
size_t image_length(const uint8_t* image)
{
    const uint32_t count = progdata_read32(image + 8);
    size_t offset = 12;
    // A count or length no file of ours reaches ends the walk: the parse
    // that follows then refuses the image.
    for (uint32_t i = 0; i < count && offset < (1u << 30); ++i)
        offset += 6 + static_cast<size_t>(progdata_read32(image + offset + 2));
    return offset < (1u << 30) ? offset : 0;
}

}  // namespace

bool PGMIO_POF_IMAGE_WRITER::is_pof_image(const char* text)
{
    if (text == nullptr)
        return false;
    for (const char* magic : MAGICS)
        if (std::memcmp(text, magic, 4) == 0)
            return true;
    return false;
}

bool PGMIO_POF_IMAGE_WRITER::write_pof_image(char** text, std::string* error_text)
{
    PROGDATA_STATUS status(error_text, false);
    if (text == nullptr || !is_pof_image(*text))
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "The programming image is not an image of a programming file");
    const auto* image = reinterpret_cast<const uint8_t*>(*text);
    const size_t length = image_length(image);
    PGMIO_BITFIELD check;
    std::string error;
    if (!PGMIO_CONTAINER::parse(image, length, PGMIO_FILE_UNKNOWN, check, error))
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "The programming image can't be read: " + error);
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/zentrel_image_XXXXXX";
    const char* extension = check.get_file_kind() == PGMIO_FILE_SOF ? ".sof"
                            : check.get_file_kind() == PGMIO_FILE_POF ? ".pof" : ".jic";
    name += extension;
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    // mkstemps makes the file only for us, so no other user can slip one in.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0)
        return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't create a temporary programming file");
    size_t written = 0;
    while (written < length)
    {
        const ssize_t n = ::write(fd, image + written, length - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    if (written != length)
    {
        std::remove(pattern.data());
        return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, std::string("Can't write temporary programming file ") +
                                                              pattern.data());
    }
    char* copy = new char[pattern.size()];
    std::memcpy(copy, pattern.data(), pattern.size());
    *text = copy;
    return true;
}
