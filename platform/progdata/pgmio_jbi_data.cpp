#include "pgmio_jbi_data.h"

#include "pgmio_jbi_jtag.h"

#include <climits>
#include <vector>

namespace {

// A note's value is at most this long (the writer's string table).
constexpr int k_max_note_text = 4096;

}  // namespace

bool PGMIO_JBI_DATA::get_device_list(const uint8_t* image, uint64_t size, std::string* list)
{
    if (image == nullptr || list == nullptr || size > uint64_t(LONG_MAX))
        return false;
    std::vector<char> value(k_max_note_text, '\0');
    if (PGMIO_JBI_JTAG::jbi_get_note(image, long(size), nullptr, "DEVICE", value.data(), k_max_note_text) != 0)
        return false;
    *list = value.data();
    return true;
}
