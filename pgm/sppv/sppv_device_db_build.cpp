/*
 * Builds the device database of one family and records it in the certification spec file. The
 * entry point checks the family name, loads an existing spec file, and then runs the builder's
 * three steps in order: register the devices, describe each distinct PCF device, write the
 * database. The steps share the builder's device map, info list and family name, while the rows
 * for devices and databases go into the global spec tables. The spec file is written last, when
 * those rows are complete.
 */
#include "sppv_device_db_build.h"

#include "sppv_banner.h"
#include "sppv_control.h"
#include "sppv_dat_file.h"
#include "sppv_ddb_device_info.h"
#include "sppv_fio_file_system.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_options.h"
#include "sppv_spec_devices.h"

#include "devicenames.h"
// The device database alone: the umbrella header would bring the path
// layer's file-search record, which this library defines for itself.
#include "pgm_device.h"

#include <iterator>
#include <memory>

namespace {

const char* const k_source = "pgm/sppv/sppv_device_db_build";

// The spec file keeps a family in at most 15 characters without a comma;
// a longer name would be written but never read back.
void check_family_name_fits_spec_file(const std::string& name)
{
    if (name.empty() || name.size() > 15 || name.find(',') != std::string::npos)
        sppv_fatal_error("Family name \"%s\" cannot be kept in the spec file: it needs 1 to 15 characters and no comma",
                         name.c_str());
}

} // namespace

// The list holds raw owning pointers, so whatever is in it is freed here and in
// register_all_devices.
SPPV_DEVICE_DB_BUILD::~SPPV_DEVICE_DB_BUILD()
{
    for (SPPV_DDB_DEVICE_INFO* info : m_dev_info_list)
        delete info;
}

bool SPPV_DEVICE_DB_BUILD::register_all_devices(DEV_FAMILY_ENUM family)
{
    const std::string display_name = dstr_get_user_string(family);
    SPPV_SPEC_DEVICE_TABLE& table = get_sppv_spec_devices()->get_spec_device_table();
    // Drops the family's old rows first, so a device that is gone or now hidden does not stay in
    // the spec file. Rows of other families are kept.
    std::erase_if(table, [&](const auto& row) { return row.second.m_family == display_name; });
    // Clears what an earlier run of this builder left, freeing the objects before their pointers
    // are dropped.
    for (SPPV_DDB_DEVICE_INFO* info : m_dev_info_list)
        delete info;
    m_dev_info_list.clear();
    m_pcf_devices.clear();
    m_family_name = display_name;

    int devices = 0;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list()) {
        if (device == nullptr)
            sppv_internal_error("dev", k_source, __LINE__);
        if (device->get_user_family_type() != family || device->is_hidden())
            continue;
        // The spec table gets a row for each device name, while the map keeps one device for each
        // PCF name, the last one listed. Five devices sharing two PCF names give five rows but
        // only two die records in the database.
        SPPV_SPEC_DEVICE_ENTRY& row = table[device->get_name()];
        row.m_family = display_name;
        row.m_user_name = dstr_get_user_string(device->get_die_type());
        row.m_sppv_name = device->get_pcf();
        ++devices;
        m_pcf_devices[device->get_pcf()] = device;
    }
    sppv_post_message("    found %d supported devices with %d PCF devices", devices,
                      static_cast<int>(m_pcf_devices.size()));
    return true;
}

bool SPPV_DEVICE_DB_BUILD::build_family_device_info()
{
    // The write step needs at least one description, so a family without visible devices stops
    // here with a message the user can act on.
    if (m_pcf_devices.empty())
        sppv_fatal_error("No real devices are found in device family %s. Please make sure that valid Orbisk FPGA "
                         "device family name is specified in command line.",
                         m_family_name.c_str());
    for (const auto& [pcf, device] : m_pcf_devices) {
        if (device == nullptr)
            sppv_internal_error("device", k_source, __LINE__);
        // Held by a unique_ptr until everything about this device has succeeded; release() below
        // then hands ownership to the list.
        std::unique_ptr<SPPV_DDB_DEVICE_INFO> info(SPPV_DDB_DEVICE_INFO::create_sppv_ddb_device_info(device));
        if (!info->populate_device_info(device, pcf))
            sppv_fatal_error("Fail to obtain PCF data for devices %s from family %s.", pcf.c_str(),
                             m_family_name.c_str());
        sppv_post_message("    add PCF device %s", device->get_pcf().c_str());
        // The options belong to the family and are written from the first description only, so the
        // other devices skip this work. The test relies on running before the push_back below.
        if (m_dev_info_list.empty())
            info->build_options_list(device);
        m_dev_info_list.push_back(info.release());
    }
    if (m_dev_info_list.size() != m_pcf_devices.size())
        sppv_internal_error("m_dev_info_list.size()==num_dev", k_source, __LINE__);
    return true;
}

// Writes the prefix, version and date, then the family record, the number of dies and one record
// for each die. The count comes before the die records so that a reader knows how many follow.
bool SPPV_DEVICE_DB_BUILD::write_family_info_to_ddb(const std::string& directory, const std::string& ddb_name)
{
    SPPV_FIO_PATH path(directory);
    path.filename(ddb_name);
    const std::string base = path.base();
    // Cuts the base name at its last dot before the database extension is set: a base of "a.b"
    // becomes "a". A name without a dot is used whole.
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        path.base(base.substr(0, dot));
    path.extension(SPPV_DEVICE_INFO::s_sppv_database_extension);

    sppv_post_message("Writing database file");
    SPPV_DAT_OFILE file(SPPV_HASH_SIGNATURE_MD5);
    file.open(path.fullpath().c_str());
    // Made absolute only after the file is opened; the full form is for the message and for
    // working out the relative name below.
    path.become_absolute(std::string());
    sppv_post_message("    \"%s\",", path.fullpath().c_str());

    if (m_dev_info_list.empty())
        sppv_internal_error("num_dev", k_source, __LINE__);
    const SPPV_DDB_DEVICE_INFO& first = *m_dev_info_list.front();
    const uint32_t version = first.get_compatible_database();
    // Taken once, so the file and the message show the same time.
    const std::string generated = sppv_get_current_date_and_time();
    file << SPPV_DEVICE_INFO::s_sppv_database_prefix << version << generated;
    sppv_post_message("    Version %d generated on %s,", static_cast<int>(version), generated.c_str());
    first.write_family_info(file);
    file << static_cast<uint32_t>(m_dev_info_list.size());
    for (const SPPV_DDB_DEVICE_INFO* info : m_dev_info_list)
        info->write_die_info(file);

    // The added slash marks the last part as a directory and not a file name: "out/db" becomes
    // "out/db/". An empty directory is left empty.
    SPPV_FIO_PATH absolute_directory(directory.empty() || directory.back() == '/' ? directory : directory + "/");
    absolute_directory.become_absolute(std::string());
    // Creates the family's row or overwrites the one read from the existing spec file, so a family
    // has one database entry.
    SPPV_SPEC_DDB_ENTRY& row = get_sppv_spec_devices()->get_spec_ddb_table()[m_family_name];
    row.m_family = m_family_name;
    // Records have to be streamed before this point, or the digest kept in the spec row would not
    // cover them.
    row.m_ddb_hash = file.get_hash_signature();
    row.m_ddb_name = path.get_relative_to(absolute_directory.fullpath());
    sppv_post_message("    MD5 digest {%s}.", row.m_ddb_hash.c_str());
    file.close();
    return true;
}

extern "C" bool sppv_build_family_data(const char* family_name, const char* ddb_name)
{
    // A null name is treated as an empty one, because std::string cannot be built from a null
    // pointer.
    const std::string given = family_name != nullptr ? family_name : "";
    // The device-name library answers 68 for a name that is no family.
    const DEV_FAMILY_ENUM family = dstr_get_dev_family_enum_by_string(given.c_str());
    if (family == DEV_FAMILY_GENERIC)
        sppv_fatal_error("Unknown device family %s. Please make sure that valid Orbisk FPGA device family name is "
                         "specified in command line.",
                         given.c_str());
    const std::string display_name = dstr_get_user_string(family);
    // Checked before anything is built, so that an unusable name stops the run before a database
    // file is written.
    check_family_name_fits_spec_file(display_name);
    sppv_post_message("Building SPPV device database for %s family of Orbisk FPGA devices:", display_name.c_str());

    const std::string spec_name = get_sppv_options()->get_spec_name();
    // The existing file is read before registering, so that rows of other families survive the
    // rewrite. The answer is kept because the file will exist after the write, and the message
    // still has to tell an update from a new file.
    const bool update = SPPV_FIO_FILE_SYSTEM::exists(spec_name);
    if (update && !get_sppv_spec_devices()->read_spec_file(spec_name))
        return false;

    SPPV_DEVICE_DB_BUILD builder;
    bool result = builder.register_all_devices(family);
    if (result)
        result = builder.build_family_device_info();
    // The database goes into the spec file's own directory, and its row holds a name relative to
    // that directory.
    if (result)
        result = builder.write_family_info_to_ddb(SPPV_FIO_PATH(spec_name).full_directory(),
                                                  ddb_name != nullptr ? ddb_name : "");
    // A step that returned false skips this block and leaves the spec file on disk as it was.
    if (result) {
        sppv_post_message("%s Certification Spec file", update ? "Update" : "Generate");
        result = get_sppv_spec_devices()->write_spec_file(spec_name);
        if (result) {
            sppv_post_message("    \"%s\",", sppv_absolute_path(spec_name).c_str());
            sppv_post_message("    Version %s on %s,", sppv_get_version().c_str(),
                              sppv_get_current_date_and_time().c_str());
        }
    }
    return result;
}
