// Adding, removing and editing input files, and the cache of the input
// device's facts.
#include "pfg_model_input_files.h"

#include "pfg_db.h"
#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"
#include "pfg_msgs.h"
#include "pfg_util.h"

#include "appframe.h"
#include "bool_map.h"
#include "pgm_chain_element.h"
#include "pgm_ddb_progdata_names.h"
#include "pgmio_files.h"

#include <QMessageBox>

#include <algorithm>

namespace {

constexpr const char* SOURCE = "pgm/pfg/pfg_model_input_files";

// Takes ownership: the message must come from new and must not be used after this call.
void show(MSG_O* message)
{
    message->show();
    delete message;
}

// The scheme compiled into a file of family 67.
bool read_compiled_scheme(const std::string& path, PGMIO_CONFIG_SCHEME& scheme)
{
    PGMIO_BITFIELD* bitfield = nullptr;
    const PGM_DEVICE* device = nullptr;
    const bool status = PGMIO_DEVICE_FILE_READER::read_file(path, nullptr, &bitfield, &device, "none");
    if (!status || bitfield == nullptr)
    {
        // The reader may have set the pointer even though it reported failure, so it is released
        // here too. Deleting null does nothing.
        delete bitfield;
        return false;
    }
    // The caller's scheme is written only on success. After a failure it keeps its earlier value,
    // and the returned false is what tells the caller not to use it.
    scheme = bitfield->get_prog_mode();
    delete bitfield;
    return true;
}

// The "sof_option_encryption" option of a chain element built from the file.
bool read_encryption_option(const std::string& path)
{
    PGM_CHAIN_ELEMENT element(nullptr);
    element.set_filename(path);
    // A file from which no chain element can be built counts as having the option off, so the
    // caller cannot tell the two cases apart.
    if (!PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_CONFIG_SCHEME(0), true, false))
        return false;
    BOOL_MAP options;
    options.insert(element.get_options().begin(), element.get_options().end());
    return options.get_value(PGM_SOF_OPTION_ENCRYPTION, nullptr, true, false);
}

}  // namespace

// Tries the numbers from 1 upwards and returns the first id not in use, so gaps left by removals
// are filled. With Bitstream_1 and Bitstream_3 present the result is Bitstream_2. Nothing is
// reserved: the caller must add the element before asking for another id.
std::string PFG_MODEL_INPUT_FILES::free_id(const std::string& prefix, bool bitstream) const
{
    PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
    for (unsigned number = 1;; ++number)
    {
        const std::string id = prefix + std::to_string(number);
        if (bitstream ? PFG_FILE_ASSISTANT::get_bitstream_element(m_pfg.get(), id) == nullptr
                      : PFG_FILE_ASSISTANT::get_raw_file_element(m_pfg.get(), id) == nullptr)
            return id;
    }
}

// Runs the precheck first, as it supplies the device whose family decides which further reads are
// needed. It works on its argument and local data only, since it may run away from the GUI thread.
PFG_INPUT_FILE_FACTS PFG_MODEL_INPUT_FILES::read_file_facts(const FIO_PATH& path)
{
    PFG_INPUT_FILE_FACTS facts;
    facts.passed = PFG_UTIL::precheck_input_file(path, &facts.device, facts.device_text, facts.error, true);
    // The precheck can pass without naming a device. Callers therefore test both passed and device
    // before they rely on the other facts.
    if (!facts.passed || facts.device == nullptr)
        return facts;
    const DEV_FAMILY_ENUM family = facts.device->get_user_family_type();
    // A failed read leaves has_compiled_scheme false. check_config_mode and update_cache assert on
    // that flag for these devices.
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::FLASH_FPGA))
        facts.has_compiled_scheme = read_compiled_scheme(path.fullpath(), facts.compiled_scheme);
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SIGNED_BITSTREAMS))
        facts.encryption = read_encryption_option(path.fullpath());
    return facts;
}

// ---------------------------------------------------------------- checks and cache

bool PFG_MODEL_INPUT_FILES::check_support_multiple_images(const PGM_DEVICE* device) const
{
    PFG_GUI_ASSERT(SOURCE, device != nullptr);
    // The test is on the device's family code string. Other families may have several bitstreams
    // here, and the limits kept in the cache are a separate matter.
    return device->get_pcf() != "corv5";
}

// Compares a new file with what earlier files left in the cache, so it has to run before
// update_cache records the new one. A refusal shows its own message, and the caller only has to
// stop.
bool PFG_MODEL_INPUT_FILES::check_config_mode(const PFG_INPUT_FILE_FACTS& facts) const
{
    const PGM_DEVICE* device = facts.device;
    PFG_GUI_ASSERT(SOURCE, device != nullptr);
    if (!device->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA))
        return true;
    PFG_GUI_ASSERT(SOURCE, facts.has_compiled_scheme);
    // update_cache sets the limit to 2 when the first file is PGMIO_DUAL_COMPRESSED. From then on
    // a file compiled with another scheme is refused, while under a different limit the scheme is
    // not compared.
    if (pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::FLASH_FPGA) &&
        m_cache->bitstream_limit == 2 && facts.compiled_scheme != PGMIO_DUAL_COMPRESSED)
    {
        show(MSG_PFG::O::MULTIPLE_BITSTREAMS_UNSUPPORTED(PGMIO_CONFIG_SCHEME_STR[facts.compiled_scheme]));
        return false;
    }
    return true;
}

// The first accepted file decides the device facts for the whole project, and later files are only
// checked against them. An empty device_name is the sign that no file has been recorded yet. On
// refusal the cache is unchanged and a message has been shown.
bool PFG_MODEL_INPUT_FILES::update_cache(const FIO_PATH& path, const PFG_INPUT_FILE_FACTS& facts)
{
    const PGM_DEVICE* device = facts.device;
    PFG_GUI_ASSERT(SOURCE, device != nullptr);
    const DEV_FAMILY_ENUM family = device->get_user_family_type();
    const bool first_device = m_cache->device_name.empty();
    // Another family is refused only while a bitstream may hold a single file. With path_limit 1 a
    // second family is turned away, with path_limit 2 or more it is let through.
    if (!first_device && family != m_cache->family && m_cache->path_limit <= 1)
    {
        show(MSG_PFG::O::MIXED_FAMILIES_BITSTREAMS_UNSUPPORTED(path.fullpath(), device->get_name(),
                                                                m_cache->device_name));
        return false;
    }
    if (first_device)
    {
        m_cache->family = family;
        m_cache->device = device->get_die_type();
        m_cache->device_name = device->get_name();
        // The mode stored in the project is read first. For flash devices the scheme compiled into
        // the file then replaces it, so the order of these steps matters.
        PFG_FILE_ASSISTANT::get_config_mode(m_pfg.get(), m_cache->bitstream_mode);
        if (pgm_family_has(family, PGM_FAMILY_FEATURE::FLASH_FPGA))
        {
            PFG_GUI_ASSERT(SOURCE, facts.has_compiled_scheme);
            m_cache->bitstream_mode = facts.compiled_scheme;
            if (facts.compiled_scheme == PGMIO_DUAL_COMPRESSED)
                m_cache->bitstream_limit = 2;
        }
        if (pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::SIGNED_BITSTREAMS))
        {
            m_cache->path_limit = 1;
            m_cache->share_signing = true;
            // Active serial (x1 and x4) keeps the limit of the other schemes.
            m_cache->bitstream_limit = 8;
            // Depends on bitstream_mode, which must therefore be settled above. In the other modes
            // the flags keep the values they had.
            if (m_cache->bitstream_mode == PGMIO_AS || m_cache->bitstream_mode == PGMIO_AS_X4)
            {
                m_cache->flags[1] = false;
                m_cache->flags[2] = false;
                m_cache->flags[3] = true;
            }
        }
        else if (pgm_family_has(m_cache->family, PGM_FAMILY_FEATURE::FLASH_FPGA))
            m_cache->path_limit = 1;
        else
            m_cache->bitstream_limit = 8;
        // Emitted after the device fields and limits are set, so a directly connected slot that
        // reads the cache finds them complete.
        emit device_changed(QString::fromLocal8Bit(m_cache->device_name.c_str()));
    }
    // Runs for each accepted file, not just the first, and tests the file's own family, which may
    // differ from the cached one. The encryption column reads this entry by the same full path.
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SIGNED_BITSTREAMS))
        m_cache->file_flags[path.fullpath()] = facts.encryption;
    return true;
}

// Emptying device_name makes update_cache treat the next file as the first again, so it may belong
// to another family. The signal carries an empty name to tell listeners that there is no device.
void PFG_MODEL_INPUT_FILES::clear_device_facts()
{
    m_cache->family = DEV_FAMILY_GENERIC;
    m_cache->device = DEV_DEVICE_ENUM(0);
    m_cache->device_name.clear();
    m_cache->bitstream_mode = PGMIO_ILLEGAL_SCHEME;
    emit device_changed(QString());
}

// ---------------------------------------------------------------- adding

int PFG_MODEL_INPUT_FILES::add_bitstream(const FIO_PATH& path)
{
    return add_bitstream(path, facts_of(path.fullpath(), true));
}

// Links the new id to the existing output file types, creates an empty bitstream, then puts the
// file into it. The order is needed because add_sof_file returns false for a bitstream that does
// not exist yet.
int PFG_MODEL_INPUT_FILES::add_bitstream(const FIO_PATH& path, const PFG_INPUT_FILE_FACTS& facts)
{
    const std::string id = free_id(BITSTREAM_ID_PREFIX, true);
    for (PFG_FILE_TYPE type : PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get(), false))
        PFG_FILE_ASSISTANT::set(
            m_pfg.get(), PFG_CMD_OPT_OUTPUT_FILE,
            {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PFG_DB::get_xml_enum(type))},
             {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, id}});
    // The new row goes after the last bitstream, not at the end of the top level. With two
    // bitstreams and one raw file it becomes row 2 and the raw file moves to row 3.
    const int row = int(PFG_FILE_ASSISTANT::get_bitstream_elements(m_pfg.get()).size());
    beginInsertRows(QModelIndex(), row, row);
    PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, id}});
    endInsertRows();
    if (!add_sof_file(path, id, facts))
    {
        // Takes back both the empty bitstream and the output file links made above. Messages about
        // the file itself come from add_sof_file, so nothing is shown here.
        remove_bitstream(id);
        return -1;
    }
    return row;
}

bool PFG_MODEL_INPUT_FILES::add_sof_file(const FIO_PATH& path, const std::string& bitstream_id)
{
    return add_sof_file(path, bitstream_id, facts_of(path.fullpath(), true));
}

// Passes the file through the precheck result, the bitstream count, the configuration scheme and
// the device family, in that order, and writes to the project only when all agree. The bitstream
// must already exist. A false return means the file was not added.
bool PFG_MODEL_INPUT_FILES::add_sof_file(const FIO_PATH& path, const std::string& bitstream_id,
                                         const PFG_INPUT_FILE_FACTS& facts)
{
    PFG_GUI_ASSERT(SOURCE, m_cache != nullptr);
    if (PFG_FILE_ASSISTANT::get_bitstream_element(m_pfg.get(), bitstream_id) == nullptr)
        return false;
    // Kept even if the file is refused below, so a later query about the same unchanged file needs
    // no second read.
    keep_facts(path.fullpath(), facts);
    if (!facts.passed || facts.device == nullptr)
    {
        show(MSG_PFG::O::FILE_PRECHECK_FAILED(facts.error));
        return false;
    }
    const PFG_BITSTREAM_LIST bitstreams = PFG_FILE_ASSISTANT::get_bitstream_elements(m_pfg.get());
    // The count includes the target bitstream itself. A single one is always accepted, but when
    // add_bitstream has just created a second, the count is 2 and the device must support several
    // images.
    if (bitstreams.size() != 1 && (bitstreams.empty() || !check_support_multiple_images(facts.device)))
    {
        show(MSG_PFG::O::DEVICE_DOES_NOT_SUPPORT_MULTIPLE_BITSTREAMS(path.fullpath(), facts.device_text));
        return false;
    }
    if (!check_config_mode(facts))
        return false;
    // The cache changes only once the file is in the project.
    const PFG_FRAME_WND_CACHE before = *m_cache;
    // Has to come before the write, because the request built below depends on the mode that a
    // first file puts into the cache. The copy taken above is put back if the project refuses the
    // file.
    if (!update_cache(path, facts))
        return false;
    const int b = bitstream_row(bitstream_id);
    PFG_GUI_ASSERT(SOURCE, b >= 0);
    PFG_PARAM_LIST request = {{PFG_CMD_PARAM_BITSTREAM_ID, bitstream_id},
                              {PFG_CMD_PARAM_BITSTREAM_PATH, path.fullpath()}};
    const PGMIO_CONFIG_SCHEME mode = m_cache->bitstream_mode;
    // In these three modes the data is compressed by the scheme itself, so the path is written
    // with compression on, without asking the user.
    if (mode == PGMIO_SINGLE_COMPRESSED || mode == PGMIO_SINGLE_COMPRESSED_ERAM || mode == PGMIO_DUAL_COMPRESSED)
        request.emplace_back(PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, PFG_FILE_ASSISTANT::convert_bool_to_string(true));
    // Receives the request by reference and so has to run before the request is sent to the
    // project.
    inherit_bitstream_properties(bitstream_id, path, request);
    const QModelIndex parent = index(b, 0, QModelIndex());
    // The count before the write is the row of the new file: with two files present it is row 2.
    // Qt must be told this row before the project changes, because rowCount reads the project
    // directly.
    const int n = rowCount(parent);
    beginInsertRows(parent, n, n);
    const bool added = PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_BITSTREAM, request);
    endInsertRows();
    if (!added)
    {
        *m_cache = before;
        return false;
    }
    // Sent after the insertion is closed, when listeners may query the model again.
    emit input_files_changed();
    return true;
}

bool PFG_MODEL_INPUT_FILES::add_raw_data(const FIO_PATH& path)
{
    // The separator is put back because the strings compared below include it.
    const std::string extension = "." + path.extension();
    PGM_COMMON_XML_ENUM type;
    if (extension == fio_get_extension_string(49))
        type = PGM_COMMON_XML_ENUM_HEX;
    else if (extension == fio_get_extension_string(91) || extension == fio_get_extension_string(63))
        type = PGM_COMMON_XML_ENUM_RBF;
    else
        PFG_GUI_INTERNAL_ERROR(SOURCE, "Unsupported raw file type");
    const std::string id = free_id(RAW_FILE_ID_PREFIX, false);
    // Raw files end the top level, so the total count is the new row. Two bitstreams and one raw
    // file give row 3.
    const int row = int(get_top_level_items().size());
    beginInsertRows(QModelIndex(), row, row);
    const bool added = PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_RAW_FILE,
                                               {{PFG_CMD_PARAM_RAW_FILE_ID, id},
                                                {PFG_CMD_PARAM_RAW_FILE_TYPE,
                                                 PFG_FILE_ASSISTANT::convert_xml_enum_to_string(type)},
                                                {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, path.fullpath()}});
    endInsertRows();
    if (added)
        emit input_files_changed();
    return added;
}

// ---------------------------------------------------------------- removing

void PFG_MODEL_INPUT_FILES::remove_sof_file(const std::string& path, const std::string& bitstream_id)
{
    PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
    // Taken before anything is removed. The list supplies the row of the file and, further down,
    // tells whether this was the last one.
    const PFG_XML_PATH_LIST path_elements = PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), bitstream_id);
    PGM_COMMON_XML_PFG_PATH* element = PFG_FILE_ASSISTANT::get_path_element(m_pfg.get(), bitstream_id, path);
    const auto it = std::find(path_elements.begin(), path_elements.end(), element);
    // Both the path and the bitstream must be known: an unmatched pair is a caller's error and
    // does not count as already removed.
    PFG_GUI_ASSERT(SOURCE, element != nullptr && it != path_elements.end());
    const int b = bitstream_row(bitstream_id);
    if (b < 0)
        PFG_GUI_INTERNAL_ERROR(SOURCE, "parent_it != bitstream_elements.end()");
    const int p = int(it - path_elements.begin());
    beginRemoveRows(index(b, 0, QModelIndex()), p, p);
    bool success = PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_BITSTREAM,
                                              {{PFG_CMD_PARAM_BITSTREAM_ID, bitstream_id},
                                               {PFG_CMD_PARAM_BITSTREAM_PATH, path}});
    endRemoveRows();
    PFG_GUI_ASSERT(SOURCE, success);
    // The list still has its size from before the removal, so 1 means that the bitstream is now
    // empty and goes too. With three files at the start, two remain and the bitstream row stays.
    if (path_elements.size() == 1)
    {
        // A second, separate removal at the top level. The child's removal must be closed first,
        // as Qt notifies about one parent at a time.
        beginRemoveRows(QModelIndex(), b, b);
        success = PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_BITSTREAM,
                                             {{PFG_CMD_PARAM_BITSTREAM_ID, bitstream_id}}) &&
                  PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_OUTPUT_FILE,
                                             {{PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, bitstream_id}});
        // Assignments that refer to this bitstream's partitions would point at nothing once it is
        // gone, so they are removed with it.
        for (const std::string& partition : PFG_FILE_ASSISTANT::get_partition_ids(m_pfg.get(), bitstream_id, ""))
            PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_ASSIGNMENT,
                                       {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition}});
        endRemoveRows();
        PFG_GUI_ASSERT(SOURCE, success);
        // Raw files do not count here, as the device facts come from bitstreams alone.
        if (PFG_FILE_ASSISTANT::get_bitstream_elements(m_pfg.get()).empty())
            clear_device_facts();
    }
    emit input_files_changed();
}

// Removes the files one by one through remove_sof_file, which also drops the bitstream with its
// last file. Only a bitstream that had no files reaches the second half, as when add_bitstream
// takes back a refused file.
void PFG_MODEL_INPUT_FILES::remove_bitstream(const std::string& bitstream_id)
{
    PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
    // The paths are copied as strings because each removal deletes the element that held the text.
    std::vector<std::string> paths;
    for (PGM_COMMON_XML_PFG_PATH* path : PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), bitstream_id))
        paths.push_back(path->value);
    for (const std::string& path : paths)
        remove_sof_file(path, bitstream_id);
    // Gone already if it had files. Without this test the row lookup below would give -1 and fail
    // the assertion.
    if (PFG_FILE_ASSISTANT::get_bitstream_element(m_pfg.get(), bitstream_id) == nullptr)
        return;
    const int b = bitstream_row(bitstream_id);
    PFG_GUI_ASSERT(SOURCE, b >= 0);
    beginRemoveRows(QModelIndex(), b, b);
    const bool success =
        PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, bitstream_id}});
    PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_OUTPUT_FILE,
                               {{PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, bitstream_id}});
    endRemoveRows();
    PFG_GUI_ASSERT(SOURCE, success);
}

// The id must exist, otherwise the assertion on the row fails. The row has to be found before the
// removal, since afterwards the id is no longer listed.
void PFG_MODEL_INPUT_FILES::remove_raw_data(const std::string& raw_file_id)
{
    const int row = raw_file_row(raw_file_id);
    PFG_GUI_ASSERT(SOURCE, row >= 0);
    beginRemoveRows(QModelIndex(), row, row);
    const bool success =
        PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, raw_file_id}});
    // Partitions fed by this raw file lose their assignments in the same step, before listeners
    // are told of the change.
    for (const std::string& partition : PFG_FILE_ASSISTANT::get_partition_ids(m_pfg.get(), "", raw_file_id))
        PFG_FILE_ASSISTANT::remove(m_pfg.get(), PFG_CMD_OPT_ASSIGNMENT,
                                   {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition}});
    endRemoveRows();
    PFG_GUI_ASSERT(SOURCE, success);
    emit input_files_changed();
}

// ---------------------------------------------------------------- properties

void PFG_MODEL_INPUT_FILES::update_bitstream_properties(const std::string& bitstream_id, const FIO_PATH& path,
                                                        PFG_PARAM_LIST& values)
{
    // An unknown bitstream is ignored quietly, whereas an unknown file in a known bitstream is an
    // internal error below.
    if (PFG_FILE_ASSISTANT::get_bitstream_element(m_pfg.get(), bitstream_id) == nullptr)
        return;
    const PFG_XML_PATH_LIST path_elements = PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), bitstream_id);
    const auto it = std::find(path_elements.begin(), path_elements.end(),
                              PFG_FILE_ASSISTANT::get_path_element(m_pfg.get(), bitstream_id, path.fullpath()));
    // The lookup may return null, so the element is tested as well as the position.
    if (it == path_elements.end() || *it == nullptr)
        PFG_GUI_INTERNAL_ERROR(SOURCE, "it != path_elements.end()");
    PFG_PARAM_LIST request = {{PFG_CMD_PARAM_BITSTREAM_ID, bitstream_id},
                              {PFG_CMD_PARAM_BITSTREAM_PATH, path.fullpath()}};
    // The id and path set above identify the file to change. Pairs with the same keys in the
    // caller's list are dropped, so they cannot direct the change to another file.
    for (const PFG_PARAM_PAIR& pair : values)
        if (pair.first != PFG_CMD_PARAM_BITSTREAM_ID && pair.first != PFG_CMD_PARAM_BITSTREAM_PATH)
            request.push_back(pair);
    const bool success = PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_BITSTREAM, request);
    PFG_GUI_ASSERT(SOURCE, success);
    // Computed from the bitstream's row and the file's position in it: the first file of the
    // second bitstream is row 0 under row 1. Only the first column is reported as changed.
    const QModelIndex changed = index(int(it - path_elements.begin()), 0, index(bitstream_row(bitstream_id), 0));
    emit dataChanged(changed, changed);
    // Runs after this file's own change is in the project, and gets the caller's values, not the
    // filtered request.
    populate_bitstream_properties(bitstream_id, path, values);
}

// Ignores an unknown id. The path argument becomes the stored path, so this can also point the raw
// file entry at another file.
void PFG_MODEL_INPUT_FILES::update_raw_data_properties(const std::string& raw_file_id, const FIO_PATH& path,
                                                       PFG_PARAM_LIST values)
{
    const int row = raw_file_row(raw_file_id);
    if (row < 0)
        return;
    // The tree keeps absolute paths; saving makes them relative.
    PFG_PARAM_LIST request = {{PFG_CMD_PARAM_RAW_FILE_ID, raw_file_id},
                              {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, PFG_GUI_UTIL::make_path_absolute(path).fullpath()}};
    // Keeps the id and the absolute path set above from being overridden by pairs in the caller's
    // list.
    for (const PFG_PARAM_PAIR& pair : values)
        if (pair.first != PFG_CMD_PARAM_RAW_FILE_ID && pair.first != PFG_CMD_PARAM_RAW_FILE_RAW_FILE)
            request.push_back(pair);
    const bool success = PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_RAW_FILE, request);
    PFG_GUI_ASSERT(SOURCE, success);
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

// ---------------------------------------------------------------- refresh

void PFG_MODEL_INPUT_FILES::refresh()
{
    // Views drop their indexes on a reset. This is needed because the project tree may have been
    // replaced or changed without row notifications.
    beginResetModel();
    const bool has_input = !get_top_level_items().empty();
    std::string missing;
    for (const std::string& id : PFG_FILE_ASSISTANT::get_bitstream_ids(m_pfg.get()))
    {
        const PFG_XML_PATH_LIST paths = PFG_FILE_ASSISTANT::get_path_elements(m_pfg.get(), id);
        if (paths.empty())
            continue;
        // Only the first file of each bitstream is read here. Failures of its other files show up
        // in the tree's cells, not in the message below.
        const FIO_PATH path(paths.front()->value);
        const PFG_INPUT_FILE_FACTS facts = facts_of(path.fullpath(), true);
        // Fills the device facts again if the cache has none, else only checks the family and
        // records the encryption option. A file that passed without a device is neither recorded
        // nor listed as missing.
        if (facts.passed && facts.device != nullptr)
            update_cache(path, facts);
        else if (!facts.passed)
            missing += paths.front()->value + " ";
    }
    for (PGM_COMMON_XML_PFG_RAW_FILE* raw : PFG_FILE_ASSISTANT::get_raw_file_elements(m_pfg.get()))
    {
        if (!facts_of(FIO_PATH(raw->value).fullpath(), false).passed)
            missing += raw->value + " ";
    }
    // Names are gathered over all bitstreams and raw files first, so the user gets one box however
    // many files failed.
    if (!missing.empty())
    {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Vavarivurir Ivuz Edavivizi"),
                        QStringLiteral("Cannot find %1. Make sure the file(s) is located at the expected location or "
                                       "remove the incorrect file path and add the new file path.")
                            .arg(QString::fromLocal8Bit(missing.c_str())),
                        QMessageBox::Ok);
        box.exec();
    }
    // A project with only raw files counts as having input, so no empty device name is sent for
    // it.
    if (!has_input)
        emit device_changed(QString());
    emit input_files_changed();
    endResetModel();
}
