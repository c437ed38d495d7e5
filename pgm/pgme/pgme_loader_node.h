// What a flash loader algorithm (pfl/, npfl/) opened on the debug hub, let
// go again: the loader's node unlocked (a failed unlock reported) and
// closed, then every hub the run opened.
#pragma once

#include "debughub.h"

#include <vector>

void pgme_release_loader_node(SLD_NODE_HANDLE& node, bool& locked, std::vector<SLD_HUB_HANDLE>& hubs);
