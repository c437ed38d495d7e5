// Signing settings shared between the SRAM object files of a project, for
// the families whose files share them (the cache's share_signing).
#include "pfg_model_input_files.h"

#include "pfg_gui_internal_error.h"
#include "pfg_msgs.h"

namespace {

constexpr const char* SOURCE = "pgm/pfg/pfg_model_input_files";

bool is_sof_path(const std::string& path)
{
    return "." + FIO_PATH(path).extension() == fio_get_extension_string(84);
}

bool is_shared_parameter(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM parameter)
{
    switch (parameter)
    {
    case PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING:
    case PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION:
    case PFG_CMD_PARAM_BITSTREAM_PATH_ZEK_FILE:
    case PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE:
    case PFG_CMD_PARAM_BITSTREAM_PATH_FW_SOURCE: return true;
    default: return false;
    }
}

void post(MSG_I* message)
{
    message->post();
    delete message;
}

// Every other SRAM object file of the project, in bitstream and path order;
// the visit answers false to end the walk.
template <class VISIT>
void walk_other_files(PGM_COMMON_XML_PFG_PFG* project, const std::string& bitstream_id, const std::string& path,
                      VISIT visit)
{
    for (const std::string& id : PFG_FILE_ASSISTANT::get_bitstream_ids(project))
        for (PGM_COMMON_XML_PFG_PATH* file : PFG_FILE_ASSISTANT::get_path_elements(project, id))
        {
            if ((id == bitstream_id && file->value == path) || !is_sof_path(file->value))
                continue;
            if (!visit(id, file))
                return;
        }
}

}  // namespace

void PFG_MODEL_INPUT_FILES::inherit_bitstream_properties(const std::string& bitstream_id, const FIO_PATH& path,
                                                         PFG_PARAM_LIST& request)
{
    if (PFG_FILE_ASSISTANT::get_bitstream_element(m_pfg.get(), bitstream_id) == nullptr || !m_cache->share_signing)
        return;
    const std::string target = path.fullpath();
    walk_other_files(m_pfg.get(), bitstream_id, target, [&](const std::string&, PGM_COMMON_XML_PFG_PATH* file) {
        const auto& attribute = file->attribute;
        request.emplace_back(PFG_CMD_PARAM_BITSTREAM_PATH_FW_SOURCE, attribute.fw_source);
        if (attribute.signing == PGM_COMMON_XML_ENUM_OFF)
            return true;
        request.emplace_back(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING,
                             PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM(attribute.signing)));
        request.emplace_back(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE, attribute.signing_pem_file);
        request.emplace_back(PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION,
                             PFG_FILE_ASSISTANT::convert_bool_to_string(attribute.finalize_encryption));
        request.emplace_back(PFG_CMD_PARAM_BITSTREAM_PATH_ZEK_FILE, attribute.zek_file);
        post(MSG_PFG::I::AUTO_INHERIT_SHARED_PROPERTIES(file->value, target));
        return false;
    });
}

void PFG_MODEL_INPUT_FILES::populate_bitstream_properties(const std::string& bitstream_id, const FIO_PATH& path,
                                                          const PFG_PARAM_LIST& values)
{
    if (PFG_FILE_ASSISTANT::get_bitstream_element(m_pfg.get(), bitstream_id) == nullptr || !m_cache->share_signing)
        return;
    const std::string source = path.fullpath();
    // The walk's own list is taken before any set changes the tree.
    std::vector<std::pair<std::string, std::string>> targets;
    walk_other_files(m_pfg.get(), bitstream_id, source, [&](const std::string& id, PGM_COMMON_XML_PFG_PATH* file) {
        targets.emplace_back(id, file->value);
        return true;
    });
    for (const auto& [id, file] : targets)
    {
        PFG_PARAM_LIST request = {{PFG_CMD_PARAM_BITSTREAM_ID, id}, {PFG_CMD_PARAM_BITSTREAM_PATH, file}};
        for (const PFG_PARAM_PAIR& pair : values)
            if (is_shared_parameter(pair.first))
                request.push_back(pair);
        const bool success = PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_BITSTREAM, request);
        PFG_GUI_ASSERT(SOURCE, success);
        post(MSG_PFG::I::AUTO_POPULATE_SHARED_PROPERTIES(source, file));
    }
}
