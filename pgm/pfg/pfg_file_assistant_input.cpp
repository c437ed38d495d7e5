// The input side of a project: raw files, bitstreams with their paths, and
// assignments of either to flash partitions.
#include "pfg_file_assistant_rows.h"

#include "pfg_msgs.h"

namespace
{

// A row without an attribute name stands for the element's own text, here the path of the raw
// file. set_raw_file and get_raw_file share the table, so what can be set can be read back.
const PFG_ATTRIBUTE_ROW RAW_FILE_ROWS[] = {
    {PFG_CMD_PARAM_RAW_FILE_ID, "id", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, nullptr, PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "bitswap", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_RAW_FILE_TYPE, "type", PFG_VALUE_ENUM},
};

// What every parameter of the bitstream group but the id and the path
// writes on the selected path element.
const PFG_ATTRIBUTE_ROW PATH_ROWS[] = {
    {PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, "hps_path", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SEU_RECOVERY, "seu_recovery", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "compression", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_ENHANCED_COMPRESSION, "enhanced_compression", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_DECOMPRESSION_DURING_PR, "decompression_during_pr", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR, "decryption_during_pr", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, "encryption", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_EKP_FILE, "ekp_file", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_ZLK_FILE, "zlk_file", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1, "key_file1", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE2, "key_file2", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, "key1", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_KEY2, "key2", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_NON_VOLATILE_KEY, "non_volatile_key", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_PR, "security_opt_no_pr", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_KEY, "security_opt_no_jtag_key", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_EXT, "security_opt_no_jtag_ext", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_OTP_KEY, "security_opt_no_otp_key", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_LOCK_BATTERY_KEY, "security_opt_lock_battery_key", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG, "security_opt_no_jtag", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_BATTERY_KEY, "security_opt_no_battery_key", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_CONFIG, "security_opt_no_config", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_EPOF_ONLY, "security_opt_epof_only", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE, "security_opt_secure", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_HPS_JTAG, "security_opt_no_hps_jtag", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_FW_SOURCE, "fw_source", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, "signing", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE, "signing_pem_file", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SIGN_LATER, "sign_later", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_RSU_UPGRADE, "rsu_upgrade", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION, "finalize_encryption", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_ZEK_FILE, "zek_file", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION_LATER, "finalize_encryption_later", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_STORAGE, "key_storage", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_PASSWORD, "password", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_ZKY_FILE, "zky_file", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE, "app_image", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_HPS_PATH, "app_image_hps_path", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_ONLY, "app_image_only", PFG_VALUE_BOOL},
};

// The element's own text is the raw file's id, hence no attribute name in the first row. That row
// must stay first: set_assignment_child writes the others only when its parameter is in the list.
const PFG_ATTRIBUTE_ROW RAW_FILE_ID_ROWS[] = {
    {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, nullptr, PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_MODE, "addr_mode", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_OFFSET, "addr_offset", PFG_VALUE_TEXT},
};

// Built like RAW_FILE_ID_ROWS: the id is the element's text and its row leads, so a section given
// without a bitstream id is ignored.
const PFG_ATTRIBUTE_ROW BITSTREAM_ID_ROWS[] = {
    {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, nullptr, PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID_SECTION, "section", PFG_VALUE_ENUM},
};

// Relies on the order of the enumeration: the bitstream parameters must lie together, with the
// path first and the id last. A new one declared outside that range would stop get_bitstream with
// an internal error even if it had a row in PATH_ROWS.
bool is_bitstream_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    return param >= PFG_CMD_PARAM_BITSTREAM_PATH && param <= PFG_CMD_PARAM_BITSTREAM_ID;
}

// The pair (param, value) appended to an answer.
void answer(PFG_PARAM_LIST& result, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, const std::string& value)
{
    // Pairs keep the order in which they are appended; the get functions append the key first for
    // that reason.
    result.emplace_back(param, value);
}

// One child of an assignment, made when missing, written by its rows.
template <class CHILD>
void set_assignment_child(PGM_COMMON_XML_PFG_ASSIGNMENT* assignment, const std::vector<CHILD*>& children,
                          PFG_ATTRIBUTE_TABLE rows, const PFG_PARAM_LIST& params)
{
    // An address mode alone makes no child, as there would be no id to put in it. An assignment
    // uses one child of each kind: setting raw file id "R1" and later "R2" rewrites the same
    // element.
    if (pfg_has_param(params, rows.front().param))
        pfg_apply_rows(pfg_take_first(assignment, children), rows, params);
}

}  // namespace

// ---------------------------------------------------------------- raw files

bool PFG_FILE_ASSISTANT::set_raw_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    // The order matters: check the project, check the key, and only then take the container, so
    // that a refused key changes nothing.
    pfg_check_project(project);
    std::string id;
    if (!pfg_key_given(params, PFG_CMD_PARAM_RAW_FILE_ID, id, "Set raw file - param list is empty",
                       "Set raw file - missing id in param list"))
        return false;
    PGM_COMMON_XML_PFG_RAW_FILES* raw_files = pfg_take_first(project, project->raw_files);
    PGM_COMMON_XML_PFG_RAW_FILE* raw_file = pfg_take_by_id(raw_files, raw_files->raw_file, id);
    // False from here differs from false above: the raw file exists by now and keeps the values
    // that were applied. For an id, a bitswap and a flash device parameter, the bitswap is written
    // and the result is still false.
    return pfg_apply_all_rows(raw_file, RAW_FILE_ROWS, params, "Set raw file - unrecogized param enum");
}

bool PFG_FILE_ASSISTANT::remove_raw_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    std::string id;
    if (!pfg_key_given(params, PFG_CMD_PARAM_RAW_FILE_ID, id, "Remove raw file - param list is empty",
                       "Remove raw file - missing id in param list"))
        return false;
    // Finds the container without making one; with none there is nothing to remove, which counts
    // as success.
    PGM_COMMON_XML_PFG_RAW_FILES* raw_files = pfg_first(project->raw_files);
    if (!raw_files)
        return true;
    // Only the raw file goes. Assignments that name its id are not touched and then refer to an
    // item that no longer exists.
    if (PGM_COMMON_XML_PFG_RAW_FILE* raw_file = pfg_find_by_id(raw_files->raw_file, id))
        pfg_delete_child(raw_files, raw_file);
    // Tested after the deletion. An unknown id in a container that still has files leaves
    // everything as it was.
    pfg_drop_if_empty(project, raw_files, raw_files->raw_file.empty());
    return true;
}

PFG_PARAM_LIST PFG_FILE_ASSISTANT::get_raw_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    PFG_PARAM_LIST result;
    std::string id;
    // Unlike the set and remove functions, a query without an id writes no debug line; the empty
    // answer is all the caller gets.
    if (!pfg_last_value(params, PFG_CMD_PARAM_RAW_FILE_ID, id))
        return result;
    PGM_COMMON_XML_PFG_RAW_FILE* raw_file = get_raw_file_element(project, id);
    if (!raw_file)
        return result;
    answer(result, PFG_CMD_PARAM_RAW_FILE_ID, id);
    // Answers follow the order of the query, and a parameter asked for twice is answered twice.
    // The texts in the query's own pairs are ignored, apart from the id.
    for (const PFG_PARAM_PAIR& pair_local : params)
    {
        // The id was answered above the loop; without this skip it would appear twice.
        if (pair_local.first == PFG_CMD_PARAM_RAW_FILE_ID)
            continue;
        const PFG_ATTRIBUTE_ROW* row = pfg_find_row(RAW_FILE_ROWS, pair_local.first);
        // A parameter of another group is an internal error here, while set_raw_file merely
        // reports it. The check also guards the use of the row below.
        PFG_CHECK(row != nullptr, "pair_local.first == PFG_CMD_PARAM_RAW_FILE_ID");
        answer(result, pair_local.first, pfg_read_value(raw_file, *row));
    }
    return result;
}

// ---------------------------------------------------------------- bitstreams

bool PFG_FILE_ASSISTANT::set_bitstream(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    std::string id;
    std::string path_text;
    if (!pfg_key_given(params, PFG_CMD_PARAM_BITSTREAM_ID, id, "Set bitstream - param list is empty",
                       "Set bitstream - missing id in param list"))
        return false;
    // Remembered because it decides twice: an empty path is refused before the tree changes, and
    // an absent one ends the call after the bitstream is made.
    const bool has_path = pfg_last_value(params, PFG_CMD_PARAM_BITSTREAM_PATH, path_text);
    // A path element needs its text: an empty one would be refused by a load.
    if (has_path && path_text.empty())
    {
        pfg_common_msg_debug("Set bitstream - empty path in param list");
        return false;
    }
    PGM_COMMON_XML_PFG_BITSTREAMS* bitstreams = pfg_take_first(project, project->bitstreams);
    PGM_COMMON_XML_PFG_BITSTREAM* bitstream = pfg_take_by_id(bitstreams, bitstreams->bitstream, id);
    // Several id pairs are written in list order, so the last one stays.
    for (const PFG_PARAM_PAIR& pair : params)
        if (pair.first == PFG_CMD_PARAM_BITSTREAM_ID)
            bitstream->write_attribute_string("id", pair.second);
    // Without a path there is no element for the remaining parameters. An id with just a
    // compression value makes the bitstream, drops the compression and returns true.
    if (!has_path)
        return true;
    // Compared as absolute paths, so a relative and an absolute spelling of one file select the
    // same element instead of adding a second.
    PGM_COMMON_XML_PFG_PATH* path = pfg_find_path(bitstream, path_text);
    if (!path)
        path = pfg_new_child<PGM_COMMON_XML_PFG_PATH>(bitstream);
    // An existing path takes the caller's form of it.
    path->write_string(path_text);
    // Runs after the text is written, so a new path element has both its path and its options when
    // the call returns. The id and the path have no row in this table and are passed over.
    pfg_apply_rows(path, PATH_ROWS, params);
    return true;
}

bool PFG_FILE_ASSISTANT::remove_bitstream(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    // How much goes depends on the list: the id alone removes the bitstream, id and path remove
    // that path, and id, path and HPS path clear one attribute of the path.
    pfg_check_project(project);
    std::string id;
    std::string path_text;
    std::string hps_path;
    if (!pfg_key_given(params, PFG_CMD_PARAM_BITSTREAM_ID, id, "Remove bitstream - param list is empty",
                       "Remove bitstream - missing id in param list"))
        return false;
    PGM_COMMON_XML_PFG_BITSTREAMS* bitstreams = pfg_first(project->bitstreams);
    if (!bitstreams)
        return true;
    PGM_COMMON_XML_PFG_BITSTREAM* bitstream = pfg_find_by_id(bitstreams->bitstream, id);
    // For an unknown bitstream the test stops before it reads the path, and the conditional in the
    // next branch then yields null, so nothing is deleted.
    if (bitstream && !pfg_last_value(params, PFG_CMD_PARAM_BITSTREAM_PATH, path_text))
        pfg_delete_child(bitstreams, bitstream);
    else if (PGM_COMMON_XML_PFG_PATH* path = bitstream ? pfg_find_path(bitstream, path_text) : nullptr)
    {
        // With an HPS path in the list the path element stays in any case. Its attribute is
        // cleared only when both texts name the same file; another HPS path changes nothing.
        if (!pfg_last_value(params, PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, hps_path))
            pfg_delete_child(bitstream, path);
        else if (pfg_full_path(path->attribute.hps_path) == pfg_full_path(hps_path))
            path->write_attribute_string("hps_path", "");
    }
    // A bitstream that lost its last path is still an item, so the container stays until the
    // bitstream itself is removed.
    pfg_drop_if_empty(project, bitstreams, bitstreams->bitstream.empty());
    return true;
}

PFG_PARAM_LIST PFG_FILE_ASSISTANT::get_given_options(PGM_COMMON_XML_PFG_PATH* path)
{
    // A new path element supplies the defaults. The path text is not part of PATH_ROWS, so the
    // result holds options but not the file they belong to.
    PGM_COMMON_XML_PFG_PATH fresh;
    return pfg_given_values(path, &fresh, PATH_ROWS);
}

std::string PFG_FILE_ASSISTANT::get_path_attribute_name(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    // The bitstream's id and path parameters have no row here and give the empty name, like
    // parameters of other groups.
    const PFG_ATTRIBUTE_ROW* row = pfg_find_row(PATH_ROWS, param);
    return row != nullptr && row->name != nullptr ? row->name : "";
}

PFG_PARAM_LIST PFG_FILE_ASSISTANT::get_bitstream(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    // The answer's length shows how far the lookup came: empty for no id or an unknown bitstream,
    // the id alone for no path or an unknown path, and id, path and the wanted values otherwise.
    pfg_check_project(project);
    PFG_PARAM_LIST result;
    std::string id;
    std::string path_text;
    if (!pfg_last_value(params, PFG_CMD_PARAM_BITSTREAM_ID, id))
        return result;
    PGM_COMMON_XML_PFG_BITSTREAM* bitstream = get_bitstream_element(project, id);
    if (!bitstream)
        return result;
    answer(result, PFG_CMD_PARAM_BITSTREAM_ID, id);
    if (!pfg_last_value(params, PFG_CMD_PARAM_BITSTREAM_PATH, path_text))
        return result;
    PGM_COMMON_XML_PFG_PATH* path = pfg_find_path(bitstream, path_text);
    if (!path)
        return result;
    // The path goes back in the caller's spelling, which may differ from the stored one because
    // the match is by absolute path.
    answer(result, PFG_CMD_PARAM_BITSTREAM_PATH, path_text);
    for (const PFG_PARAM_PAIR& pair_local : params)
    {
        // Reached only once the path is found, so a query with a parameter of another group still
        // gets its short answer for an unknown bitstream or path.
        PFG_CHECK(is_bitstream_param(pair_local.first),
                  "pair_local.first == PFG_CMD_PARAM_BITSTREAM_ID || pair_local.first == PFG_CMD_PARAM_BITSTREAM_PATH");
        const PFG_ATTRIBUTE_ROW* row = pfg_find_row(PATH_ROWS, pair_local.first);
        // The id and the path pass the range check but have no row; both are already in the
        // answer.
        if (!row)
            continue;
        const std::string value = pfg_read_value(path, *row);
        // The HPS path is returned as a full path, whereas the other file attributes come back as
        // they are stored.
        answer(result, pair_local.first,
               pair_local.first == PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH ? pfg_full_path(value) : value);
    }
    return result;
}

// ---------------------------------------------------------------- assignments

bool PFG_FILE_ASSISTANT::set_assignment(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    std::string partition_id;
    std::string page;
    if (!pfg_key_given(params, PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition_id,
                       "Set assignments - param list is empty", "Set assignments - missing partition id"))
        return false;
    // Has to come before the assignment is looked up or made, as a new one needs this container as
    // its parent.
    PGM_COMMON_XML_PFG_ASSIGNMENTS* assignments = pfg_take_first(project, project->assignments);
    PGM_COMMON_XML_PFG_ASSIGNMENT* assignment = get_assignment_element(project, partition_id);
    if (!assignment)
    {
        // Built by hand because the key attribute is partition_id rather than id. It is written
        // before the element joins the tree, which owns the element from then on.
        assignment = new PGM_COMMON_XML_PFG_ASSIGNMENT();
        assignment->write_attribute_string("partition_id", partition_id);
        pfg_add_child(assignments, assignment);
    }
    // The page is stored as a number: "3" becomes 3, and "-1" becomes 4294967295 through the
    // converter. Without a page in the list the attribute is left alone.
    if (pfg_last_value(params, PFG_CMD_PARAM_ASSIGNMENT_PAGE, page))
        assignment->write_attribute_value("page", convert_string_to_dword(page));
    // The raw file and the bitstream are handled separately. Giving one does not remove the other,
    // so an assignment can hold both.
    set_assignment_child(assignment, assignment->raw_file_id, RAW_FILE_ID_ROWS, params);
    set_assignment_child(assignment, assignment->bitstream_id, BITSTREAM_ID_ROWS, params);
    return true;
}

bool PFG_FILE_ASSISTANT::remove_assignment(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    // Removes the whole assignment; raw file or bitstream ids in the list do not narrow it, unlike
    // the parts of a flash device.
    pfg_check_project(project);
    std::string partition_id;
    if (!pfg_key_given(params, PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition_id,
                       "Remove assignments - param list is empty", "Remove assignments - missing partition id"))
        return false;
    PGM_COMMON_XML_PFG_ASSIGNMENTS* assignments = pfg_first(project->assignments);
    if (!assignments)
        return true;
    // An unknown partition id deletes nothing and still counts as success. The raw file or
    // bitstream that was assigned stays in the project.
    if (PGM_COMMON_XML_PFG_ASSIGNMENT* assignment = get_assignment_element(project, partition_id))
        pfg_delete_child(assignments, assignment);
    // Runs last because it may delete the container, which the lookup and the deletion above still
    // need.
    pfg_drop_if_empty(project, assignments, assignments->assignment.empty());
    return true;
}
