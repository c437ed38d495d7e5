// Context help. hlpq_dyn_show_context loads the optional module
// "help_viewer" by name (beside this library, once per process) and calls
// its hlpq_dyn_show_context_impl with the topic. A missing module or
// function is the internal error carrying the loader's text
// (thr_drl_get_error).
//
// The module we build as "help_viewer" shows the topic in a help window
// (on the GUI thread of a widget application; a worker's topic is queued
// there) and records every topic it was asked for.
#pragma once

#include <string>
#include <vector>

void hlpq_dyn_show_context(const char* topic);

// Test hook: the topics the module recorded so far, in order; empty when
// the module cannot be loaded.
std::vector<std::string> hlpq_test_get_shown_topics();

// Test hook: load another module instead of "help_viewer" from now on
// (null restores it).
void hlpq_test_set_module_name(const char* name);
