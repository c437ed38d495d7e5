// A chain of database devices for the algorithm tests (they link progdata):
// one element per (device name, operation mask), at positions 0, 1, ...
#pragma once

#include "pgm_chain_element.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

struct ZENTREL_TEST_CHAIN
{
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    std::vector<PGM_CHAIN_ELEMENT*> elements;

    ZENTREL_TEST_CHAIN(std::initializer_list<std::pair<const char*, unsigned>> devices)
    {
        for (const auto& [name, mask] : devices)
        {
            owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(name)));
            owned.back()->set_operation_mask(mask);
            owned.back()->set_position(unsigned(elements.size()));
            elements.push_back(owned.back().get());
        }
    }
};
