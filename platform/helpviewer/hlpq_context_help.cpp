/*
 * Looks up the help module's C functions by name on each call and casts them to the pointer types
 * below. Lookups go through help_function, which has the module loaded if no handle is held. The
 * name and the handle share one mutex, so a changed name takes effect at the next lookup.
 */
#include "helpviewer.h"

#include <messaging.h>
#include <threads.h>

#include <mutex>

namespace {

const char DEFAULT_MODULE[] = "help_viewer";

typedef void (*SHOW_CONTEXT)(const char* topic);
typedef int (*TOPIC_COUNT)();
typedef const char* (*TOPIC_AT)(int index);

std::mutex g_mutex;
std::string g_module_name = DEFAULT_MODULE;
THR_DRL_HANDLE g_module = nullptr;

// The module, loaded at the first call; null (the reason in
// thr_drl_get_error) when it cannot be.
THR_DRL_HANDLE help_module()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A failed load leaves the handle null, so the next call tries again.
    if (!g_module)
        g_module = thr_drl_load(g_module_name.c_str());
    return g_module;
}

void* help_function(const char* name)
{
    THR_DRL_HANDLE module = help_module();
    return module ? thr_drl_find_function(module, name) : nullptr;
}

}  // namespace

void hlpq_dyn_show_context(const char* topic)
{
    auto show = reinterpret_cast<SHOW_CONTEXT>(help_function("hlpq_dyn_show_context_impl"));
    if (!show)
        MSG_INTERNAL_ERROR::report(thr_drl_get_error(), "HLPQ", __FILE__, __LINE__);
    show(topic ? topic : "");
}

std::vector<std::string> hlpq_test_get_shown_topics()
{
    auto count = reinterpret_cast<TOPIC_COUNT>(help_function("hlpq_dyn_get_topic_count"));
    auto at = reinterpret_cast<TOPIC_AT>(help_function("hlpq_dyn_get_topic"));
    std::vector<std::string> topics;
    // With either function missing the loop does not run. Each text is copied at once, since its
    // pointer holds just until the next topic is recorded.
    for (int i = 0; count && at && i < count(); ++i)
        topics.push_back(at(i));
    return topics;
}

void hlpq_test_set_module_name(const char* name)
{
    // The module stays loaded: its help window may still be alive.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_module = nullptr;
    g_module_name = name ? name : DEFAULT_MODULE;
}
