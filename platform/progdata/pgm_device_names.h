// The names of device records that stand for several devices sharing one
// JTAG id: '/' between family names ("AB/CD"), '|' between die variants in
// parentheses ("ZB(2|V).1").
#pragma once

#include <string>

bool pgm_device_name_is_multiple(const std::string& name);
// The first device such a name stands for ("AB", "ZB2"): the name before its
// first '/' when that comes before any '|'; else the first die variant with
// the opening parenthesis and anything from a '.' on dropped. The caller
// makes sure the name is multiple.
std::string pgm_first_device_name(const std::string& name);
