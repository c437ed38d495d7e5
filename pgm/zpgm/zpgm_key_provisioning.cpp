// Key provisioning: a user-named plug-in ("bkp_provision" in a shared
// library) is handed one device of the chain through the engine, or is
// run against the tester of the plug-in support library without hardware
// (option bkp_test). Both read the options file named by bkp_options and
// are guarded by the code-gated setting of key provisioning.
//
// The options hold a key pass phrase and a proxy password: no line this
// file writes holds an option's value. An unknown key is named without
// its value (a misspelt password key would otherwise show the password),
// and a line the reader refuses is shown only up to its "=".
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "pgm_common_export.h"
#include "pgm_ddb_bkp_keys.h"
#include "pgm_ddb_ini_lists.h"
#include "pgme_plugin_bkp_engine.h"
#include "pgme_plugin_bkp_options.h"
#include "pgme_plugin_file.h"
#include "pgmplugin_bkp_tester.h"
#include "threads.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

const char* const ENTRY_NAME = "bkp_provision";
const char* const FEATURE = "Black Key Provision feature";
const std::string CFG_PLUGIN = "bkp_plugin";
constexpr size_t REQUIRED_BY_TESTER = 7;

// The options file's keys in the order of the eleven values.
const std::string* const OPTION_KEYS[] = {&CFG_ID,           &CFG_PLUGIN,         &CFG_BKPSVC_IP,
                                          &CFG_BKPSVC_PORT,  &CFG_TLS_CA_CERT,    &CFG_TLS_PROG_CERT,
                                          &CFG_TLS_PROG_KEY, &CFG_TLS_PROG_KEY_PASS, &CFG_PROXY_ADDRESS,
                                          &CFG_PROXY_USER,   &CFG_PROXY_PASSWORD};
static_assert(sizeof(OPTION_KEYS) / sizeof(OPTION_KEYS[0]) == 11, "one key a value");

int option_field(const std::string& key)
{
    for (size_t field = 0; field < 11; ++field)
        if (key == *OPTION_KEYS[field])
            return int(field);
    return -1;
}

// A key as a line may show it: a key is one word, so what follows a blank
// or a quote is a value whose "=" was forgotten (and may be a secret).
std::string key_only(const std::string& text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return text;
    const size_t end = text.find_first_of(" \t\"", start);
    if (end == std::string::npos || text.find_first_not_of(" \t", end) == std::string::npos)
        return text;
    return text.substr(0, end) + " ...";
}

// The reader quotes a line it refused; the value part may be a secret.
std::string without_values(const std::string& error)
{
    const std::string quoted = "Found invalid format on line \"";
    if (error.compare(0, quoted.size(), quoted) != 0)
        return error;
    const size_t equals = error.find('=', quoted.size());
    if (equals == std::string::npos)
        return "Found invalid format on a line without \"=\"";
    const std::string key = error.substr(quoted.size(), equals - quoted.size());
    if (key_only(key) != key)
        return quoted + key_only(key) + "\"";
    return error.substr(0, equals) + "= ...\"";
}

bool feature_enabled()
{
    if (PGM_COMMON_INI::get_encrypted_boolean(PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_KEY_PROVISIONING, false, false))
        return true;
    zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED(FEATURE));
    return false;
}

// A line of the tester on standard output.
bool tester_refuses(const std::string& line)
{
    std::fflush(stderr);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return false;
}

// The plug-in's result; one that throws has failed (its exception must
// not end the program without the engine object's clean-up).
bool plugin_succeeded(BKP_PROVISION_FUNC entry, ZentrelContext* context)
{
    try
    {
        return entry(context) == 0;
    }
    catch (const std::exception& error)
    {
        context->log(LOG_ERROR, std::string("the plug-in failed: ") + error.what());
    }
    catch (...)
    {
        context->log(LOG_ERROR, "the plug-in failed");
    }
    return false;
}

}  // namespace

bool ZPGM_FRAMEWORK::process_bkp_options_file()
{
    if (m_bkp_options_file.empty())
        return true;
    PGM_COMMON_PARAM_FILE_MANAGER reader;
    std::string error;
    if (!reader.read(m_bkp_options_file, error))
    {
        zpgm_post(MSG_ZPGM::E::FAIL_TO_PARSE_FILE("BKP OPTIONS", m_bkp_options_file, without_values(error)));
        return false;
    }
    for (const auto& [key, entry] : reader.m_param_map)
    {
        const int field = option_field(key);
        if (field >= 0)
            m_bkp_option_values[field] = entry.value;
        else
            zpgm_msg_debug("Unknown BKP option in options file: %s", key_only(key).c_str());
    }
    return true;
}

bool ZPGM_FRAMEWORK::process_bkp()
{
    if (!feature_enabled())
        return false;
    // The plug-in run takes the device run's place: operations asked for
    // beside it would never be done.
    const bool operations = std::any_of(m_chain.begin(), m_chain.end(), [](const PGM_CHAIN_ELEMENT* element) {
        return element->get_operation_mask() != 0;
    });
    if (operations || !m_operations.empty() || !m_pr_operations.empty() || !m_trace_operations.empty())
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("bkp_options"));
        return false;
    }
    PGME_PLUGIN_BKP_OPTIONS options{m_bkp_option_values[0], m_bkp_option_values[1], m_bkp_option_values[2],
                                    m_bkp_option_values[3], m_bkp_option_values[4], m_bkp_option_values[5],
                                    m_bkp_option_values[6], m_bkp_option_values[7], m_bkp_option_values[8],
                                    m_bkp_option_values[9], m_bkp_option_values[10]};
    // Without option device the run serves the position the set-up checked.
    if (!m_programmer->plugin_bkp_programmer_init(m_chain, unsigned(m_bkp_position - 1), std::move(options)))
        return false;
    if (m_programmer->m_plugin_bkp_programmer == nullptr)
        ZPGM_INTERNAL_ERROR("plugin_bkp_programmer");
    const bool provisioned =
        plugin_succeeded(m_programmer->m_plugin_bkp_provision, m_programmer->m_plugin_bkp_programmer);
    m_programmer->plugin_bkp_programmer_terminate();
    return provisioned;
}

bool ZPGM_FRAMEWORK::process_bkp_tester()
{
    if (!feature_enabled())
        return false;
    const std::string& path = m_bkp_option_values[1];
    // Loaded as the engine's run loads a plug-in: by absolute path, from a
    // file no other user can change.
    if (pgme_check_plugin_file(path) != PGME_PLUGIN_FILE::ACCEPTABLE)
        return tester_refuses("Cannot load plug in object " + path + ".");
    for (size_t field = 0; field < REQUIRED_BY_TESTER; ++field)
        if (m_bkp_option_values[field].empty())
            return tester_refuses("Missing one or more required BKP option(s). Please use --help=bkp_options to "
                                  "check the required BKP options.");
    THR_DRL_HANDLE library = thr_drl_load(path.c_str());
    if (library == nullptr)
        ZPGM_INTERNAL_ERROR(thr_drl_get_error());
    auto entry = reinterpret_cast<BKP_PROVISION_FUNC>(thr_drl_find_function(library, ENTRY_NAME));
    if (entry == nullptr)
        return tester_refuses(std::string("Cannot find function ") + ENTRY_NAME + " in plugin object " + path + ".");
    PGMPLUGIN_BKP_OPTIONS options;
    std::copy(std::begin(m_bkp_option_values), std::end(m_bkp_option_values), options.values.begin());
    PGMPLUGIN_BKP_TESTER tester(options);
    return plugin_succeeded(entry, &tester);
}
