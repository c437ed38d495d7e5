// Start and end of a key-provisioning run: the plug-in library the user
// names is loaded and its entry "bkp_provision" found; the callback object
// it will be handed is opened for the chain position.
//
// The plug-in file is judged by pgme_check_plugin_file (pgme_plugin_file.h).
// The options' secrets never reach a message or a debug line.
#include "pgme_msgs.h"
#include "pgme_plugin_bkp_engine.h"
#include "pgme_plugin_bkp_options.h"
#include "pgme_plugin_file.h"
#include "pgme_programmer.h"
#include "pgme_unified_custom_algorithm.h"

namespace {

const char* const ENTRY_NAME = "bkp_provision";

// Posts why the file cannot be taken; true when it can.
bool plugin_file_acceptable(const std::string& path)
{
    switch (pgme_check_plugin_file(path))
    {
    case PGME_PLUGIN_FILE::ACCEPTABLE:
        return true;
    case PGME_PLUGIN_FILE::NOT_ABSOLUTE:
        pgme_post(MSG_PGME::E::PLUGIN_PATH_NOT_ABSOLUTE(path));
        break;
    case PGME_PLUGIN_FILE::MISSING:
        pgme_post(MSG_PGME::E::FAIL_TO_LOCATE_FILE(path));
        break;
    case PGME_PLUGIN_FILE::WRITABLE_BY_OTHERS:
        pgme_post(MSG_PGME::E::PLUGIN_WRITABLE_BY_OTHERS(path));
        break;
    case PGME_PLUGIN_FILE::NOT_LOADABLE:
        pgme_post(MSG_PGME::E::PLUGIN_NOT_LOADABLE(path));
        break;
    }
    return false;
}

}  // namespace

bool PGME_PROGRAMMER::plugin_bkp_programmer_init(std::vector<PGM_CHAIN_ELEMENT*>& chain, unsigned position,
                                                 PGME_PLUGIN_BKP_OPTIONS options)
{
    if (m_plugin_bkp_programmer)
        return false;
    VJI_CHAIN* vji_chain = get_chain_id();
    const std::string path = options.plugin_path;
    if (!plugin_file_acceptable(path))
        return false;
    THR_DRL_HANDLE library = thr_drl_load(path.c_str());
    if (library == nullptr)
        PGME_INTERNAL_ERROR(thr_drl_get_error());
    m_plugin_bkp_provision = reinterpret_cast<int (*)(ZentrelContext*)>(thr_drl_find_function(library, ENTRY_NAME));
    if (m_plugin_bkp_provision == nullptr)
    {
        pgme_post(MSG_PGME::E::PLUGIN_FUNC_NOT_FOUND(ENTRY_NAME, path));
        return false;
    }
    pgme_msg_debug("Key provisioning plugin %s loaded for device %u", path.c_str(), position + 1);
    m_plugin_bkp_programmer = new PGME_PLUGIN_BKP_ENGINE(&chain, vji_chain);
    if (m_plugin_bkp_programmer->init(std::move(options), position))
        return true;
    // The engine object could not reach the device: no plug-in runs.
    delete m_plugin_bkp_programmer;
    m_plugin_bkp_programmer = nullptr;
    return false;
}

void PGME_PROGRAMMER::plugin_bkp_programmer_terminate()
{
    if (m_plugin_bkp_programmer == nullptr)
        PGME_INTERNAL_ERROR("m_plugin_bkp_programmer");
    delete m_plugin_bkp_programmer;
    m_plugin_bkp_programmer = nullptr;
}

PGME_PROGRAMMER::SECURE_CLEANUP::~SECURE_CLEANUP()
{
    delete owner.m_plugin_bkp_programmer;
    owner.m_plugin_bkp_programmer = nullptr;
    if (owner.m_unified_custom_programmer && owner.m_unified_custom_engine)
        owner.unified_custom_engine_terminate();
}
