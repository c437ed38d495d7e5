/*
 * Loads a programming file into a local PGM_CHAIN_ELEMENT and hands out a copy of its data, its
 * device and a 64-bit summary. A helper file is refused before the main file is opened. After that
 * a failure of the element ends the call, so the output arguments are written only once the whole
 * read has succeeded. Each of the three may be null.
 */
#include "pgmio_files.h"

#include "progdata_msgs.h"

#include <cstring>

bool PGMIO_DEVICE_FILE_READER::read_file(const std::string& path, uint64_t* file_info, PGMIO_BITFIELD** bitfield,
                                         const PGM_DEVICE** device, const char* helper_path,
                                         std::string* error_text, bool, void*, bool, void*, bool, void*,
                                         const char*, bool, const std::string&)
{
    PROGDATA_STATUS status(error_text, false);
    if (helper_path != nullptr && helper_path[0] != '\0' && std::strcmp(helper_path, "none") != 0)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, std::string("Helper file ") + helper_path +
                                                         " is not used with programming file " + path);
    // The element's own reading rules apply: a file that names an unknown
    // device gets the device "bitstream".
    PGM_CHAIN_ELEMENT element;
    element.set_filename(path);
    if (!PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, false, PGMIO_PS_X1, false, true,
                                                 error_text))
        return false;
    // The element is destroyed on return, so the data must leave as a copy of its own.
    PGMIO_BITFIELD* data = new PGMIO_BITFIELD(*element.get_bitfield());
    // Kind 2 with checksum 0x1234 gives 0x0000000200001234; the cast comes before the shift
    // because the kind must land above bit 31.
    if (file_info != nullptr)
        *file_info = static_cast<uint64_t>(data->get_file_kind()) << 32 | data->get_checksum();
    if (bitfield != nullptr)
        *bitfield = data;
    else
        delete data;
    if (device != nullptr)
        *device = element.get_device();
    return true;
}
