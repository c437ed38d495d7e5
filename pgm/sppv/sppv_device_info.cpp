/*
 * Turns a device name into a description of its bitstream layout, either a built-in test one or
 * one read from a database file. For the latter, the spec data lead from the device to its family
 * and from there to a file name and expected digest, and the version number in the file picks the
 * class that parses the rest. The checks follow the reading: prefix, version, records, trailing
 * bytes, digest, then geometry. A database description is handed out only after they have passed.
 */
#include "sppv_device_info.h"

#include "sppv_control.h"
#include "sppv_dat_file.h"
#include "sppv_fio_file_system.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_options.h"
#include "sppv_spec_devices.h"

#include <memory>
#include <new>

const uint32_t SPPV_DEVICE_INFO::s_sppv_database_prefix = 0x53505044;
const char* const SPPV_DEVICE_INFO::s_sppv_database_extension = "ddb.sppv";

namespace {

const char* const k_source = "pgm/sppv/sppv_device_info";

// The nothrow form of new yields null when memory runs out, which is what the test below looks
// for. The caller owns the pointer.
template <class INFO, class... ARGS>
SPPV_DEVICE_INFO* create_info(ARGS&&... args)
{
    SPPV_DEVICE_INFO* info = new (std::nothrow) INFO(std::forward<ARGS>(args)...);
    if (info == nullptr)
        SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
    return info;
}

// Takes the spec file's path and swaps in the database's file name, so the database is looked for
// in the spec file's directory.
std::string database_path(const SPPV_SPEC_DDB_ENTRY& ddb_entry)
{
    SPPV_FIO_PATH path(get_sppv_options()->get_spec_name());
    path.filename(ddb_entry.m_ddb_name);
    path.become_absolute(std::string());
    return path.fullpath();
}

} // namespace

SPPV_DEVICE_INFO* SPPV_DEVICE_INFO::create_device_info(const std::string& device_name)
{
    // The test names are matched before the spec data are consulted, so they need neither a spec
    // entry nor a database file.
    if (device_name == "test_drviv")
        return create_info<SPPV_TEST_DEVICE_INFO_DRVIV>();
    if (device_name == "test_drvv")
        return create_info<SPPV_TEST_DEVICE_INFO_DRVV>();
    if (device_name == "test_qnby")
        return create_info<SPPV_TEST_DEVICE_INFO_QNBY>();
    return create_device_info_from_ddb(device_name);
}

SPPV_DEVICE_INFO* SPPV_DEVICE_INFO::create_device_info_from_ddb(const std::string& device_name)
{
    SPPV_SPEC_DEVICES* spec = get_sppv_spec_devices();
    const SPPV_SPEC_DEVICE_ENTRY& device_entry = spec->get_device_entry(device_name);
    const SPPV_SPEC_DDB_ENTRY& ddb_entry = spec->get_ddb_entry(device_entry.m_family);
    const std::string path = database_path(ddb_entry);
    if (!SPPV_FIO_FILE_SYSTEM::exists(path))
        SPPV_FATAL(DDB_NOT_FOUND, device_name.c_str(), path.c_str());

    sppv_post_message("Load device %s database", device_name.c_str());
    sppv_post_message("    \"%s\",", path.c_str());
    SPPV_DAT_IFILE file(SPPV_HASH_SIGNATURE_MD5);
    file.open(path.c_str());

    uint32_t prefix = 0;
    file >> prefix;
    if (prefix != s_sppv_database_prefix)
        SPPV_FATAL(DDB_NOT_VALID, ddb_entry.m_ddb_name.c_str());
    uint32_t version = 0;
    file >> version;
    // Frees the description if a later step throws. An unknown version leaves info empty, and the
    // code below relies on that last branch not returning.
    std::unique_ptr<SPPV_DEVICE_INFO> info;
    if (version == SPPV_DEVICE_INFO_1::s_sppv_database_version)
        info.reset(create_info<SPPV_DEVICE_INFO_1>(device_name));
    else if (version == SPPV_DEVICE_INFO_QNBY::s_sppv_database_version)
        info.reset(create_info<SPPV_DEVICE_INFO_QNBY>(device_name));
    else
        SPPV_FATAL(DDB_VERSION_NOT_COMPATIBLE, ddb_entry.m_ddb_name.c_str(), static_cast<int>(version));

    std::string generated;
    file >> generated;
    sppv_post_message("    Version %d generated on %s,", static_cast<int>(version), generated.c_str());
    // The die is picked by the entry's m_sppv_name, while the description keeps device_name as its
    // own name; the two may differ.
    info->load_device_info(file, device_entry.m_sppv_name);

    // The digest is to vouch for the whole file, so nothing may follow the
    // last die record.
    const uint64_t trailing = file.bytes_remaining();
    if (trailing != 0)
        sppv_fatal_error("Device database file \"%s\" holds %llu unexpected byte(s) after its last die record",
                         ddb_entry.m_ddb_name.c_str(), static_cast<unsigned long long>(trailing));

    const std::string digest = file.get_hash_signature();
    if (digest != ddb_entry.m_ddb_hash)
        SPPV_FATAL(DDB_SIGNATURE_MISMATCH, ddb_entry.m_ddb_name.c_str(), digest.c_str(),
                         ddb_entry.m_ddb_hash.c_str());
    // A matching digest shows only that the file is the one the spec lists; sizes that cannot be
    // worked with are refused here.
    if (!info->has_valid_geometry())
        SPPV_FATAL(DDB_NOT_VALID, ddb_entry.m_ddb_name.c_str());
    sppv_post_message("    MD5 digest {%s}.", digest.c_str());
    file.close();
    return info.release();
}

// Compares layout sizes and options only. Names, header, preamble and start words are left out, so
// two devices with different names can be equal. The argument 0 asks for the full frame size
// rather than one derived from a frame's first word.
bool SPPV_DEVICE_INFO::operator==(const SPPV_DEVICE_INFO& other) const
{
    return get_cb_word_width() == other.get_cb_word_width() && get_jtag_bits() == other.get_jtag_bits() &&
           get_option_reg_bits() == other.get_option_reg_bits() &&
           get_num_option_words() == other.get_num_option_words() &&
           get_num_postamble_words() == other.get_num_postamble_words() &&
           get_option_frame_size() == other.get_option_frame_size() &&
           get_csr_data_words(0) == other.get_csr_data_words(0) &&
           get_csr_frame_count() == other.get_csr_frame_count() &&
           get_cram_data_words(0) == other.get_cram_data_words(0) &&
           get_cram_frame_count() == other.get_cram_frame_count() &&
           get_device_options() == other.get_device_options();
}

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO& info)
{
    return info.write_device_info(file);
}

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO& info)
{
    return info.read_device_info(file);
}
