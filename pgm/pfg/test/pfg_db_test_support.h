// Helpers of the parameter-table tests: lists as plain numbers, so that
// expectations can be written as the numbers the tables document.
#pragma once

#include <vector>

template <class ELEMENT>
std::vector<long> numbers(const std::vector<ELEMENT>& list)
{
    return std::vector<long>(list.begin(), list.end());
}
