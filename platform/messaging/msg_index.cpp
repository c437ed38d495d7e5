// The message index: suppressed ids and registered ids with their post types.
#include "msg_detail.h"

#include "settings.h"

#include <cctype>
#include <map>
#include <mutex>
#include <set>

namespace {

// Answers whether a message id is suppressed and with which post type it was registered.
// MSG_INDEX, MSG_ID_REGISTRAR and MSG_TEST_SUPPRESS keep their shared data in one process-wide
// INDEX_STATE and hold its mutex while they touch it. Suppression joins the ids of a setting,
// parsed again when its text changes, with the ids of live MSG_TEST_SUPPRESS objects.
// Registrations are counted: a registrar's constructor adds holds, its destructor gives them back,
// and an entry goes with its last hold.
const char* const SUPPRESSED_IDS_SETTING = "MSG_SUPPRESSED_IDS";

struct REGISTRATION
{
    MSG_POST_TYPE type;
    unsigned int count;
};

struct INDEX_STATE
{
    std::mutex mutex;
    std::string setting_text;  // the setting as last parsed
    std::set<unsigned int> setting_ids;
    // A multiset, so that two live MSG_TEST_SUPPRESS objects naming the same id each own one copy.
    std::multiset<unsigned int> test_ids;
    std::map<unsigned int, REGISTRATION> registered;
};

// Never destroyed: registrars of other modules may go away after us.
INDEX_STATE& state()
{
    static INDEX_STATE* index = new INDEX_STATE;
    return *index;
}

std::set<unsigned int> parse_ids(const std::string& text)
{
    std::set<unsigned int> ids;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find_first_of(",; \t", at);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(at, end - at);
        // Nine digits give at most 999999999, which fits an unsigned int, so std::stoul cannot
        // throw. The empty word between the comma and the blank of "1, 2" is dropped here too.
        bool digits = !word.empty() && word.size() <= 9;
        for (char c : word)
            digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (digits)
            ids.insert(static_cast<unsigned int>(std::stoul(word)));
        at = end + 1;
    }
    return ids;
}

}  // namespace

MSG_INDEX& MSG_INDEX::get_default_index()
{
    static MSG_INDEX* index = new MSG_INDEX;
    return *index;
}

bool MSG_INDEX::is_suppressed(unsigned int id) const
{
    // Read before locking, so the mutex is not held while the settings code runs.
    std::string text = cfg_get_value(SUPPRESSED_IDS_SETTING);
    INDEX_STATE& index = state();
    std::lock_guard<std::mutex> lock(index.mutex);
    // Both start out empty, so an empty setting needs no first parse.
    if (text != index.setting_text)
    {
        index.setting_ids = parse_ids(text);
        index.setting_text = text;
    }
    return index.setting_ids.count(id) != 0 || index.test_ids.count(id) != 0;
}

bool MSG_INDEX::is_registered(unsigned int id) const
{
    MSG_POST_TYPE type;
    return get_post_type(id, type);
}

bool MSG_INDEX::get_post_type(unsigned int id, MSG_POST_TYPE& type) const
{
    INDEX_STATE& index = state();
    std::lock_guard<std::mutex> lock(index.mutex);
    auto hit = index.registered.find(id);
    if (hit == index.registered.end())
        return false;
    // Written on success only; for an unknown id the caller's value stays as it was.
    type = hit->second.type;
    return true;
}

MSG_ID_REGISTRAR::MSG_ID_REGISTRAR(const unsigned int* ids, const MSG_POST_TYPE* types,
                                   unsigned int count)
{
    if (!ids || !types)
        return;
    INDEX_STATE& index = state();
    std::lock_guard<std::mutex> lock(index.mutex);
    for (unsigned int i = 0; i < count; ++i)
    {
        // An id registered before keeps its first post type.
        auto entry = index.registered.try_emplace(ids[i], REGISTRATION{types[i], 0}).first;
        // An id listed twice counts twice and enters m_ids twice, which keeps the destructor's
        // decrements in balance.
        ++entry->second.count;
        m_ids.push_back(ids[i]);
    }
}

MSG_ID_REGISTRAR::~MSG_ID_REGISTRAR()
{
    INDEX_STATE& index = state();
    std::lock_guard<std::mutex> lock(index.mutex);
    for (unsigned int id : m_ids)
    {
        auto hit = index.registered.find(id);
        if (hit != index.registered.end() && --hit->second.count == 0)
            index.registered.erase(hit);
    }
}

MSG_TEST_SUPPRESS::MSG_TEST_SUPPRESS(std::initializer_list<unsigned int> ids) : m_ids(ids)
{
    INDEX_STATE& index = state();
    std::lock_guard<std::mutex> lock(index.mutex);
    index.test_ids.insert(m_ids.begin(), m_ids.end());
}

MSG_TEST_SUPPRESS::~MSG_TEST_SUPPRESS()
{
    INDEX_STATE& index = state();
    std::lock_guard<std::mutex> lock(index.mutex);
    for (unsigned int id : m_ids)
    {
        // Erasing through the iterator takes one copy away; erasing by value would also drop the
        // copies of other live objects.
        auto hit = index.test_ids.find(id);
        if (hit != index.test_ids.end())
            index.test_ids.erase(hit);
    }
}
