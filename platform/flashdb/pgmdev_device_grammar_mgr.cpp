#include "flashdb.h"

#include <regex>

namespace {

// The forms of flashdb.h, each built on the one before.
const std::string k_device_form = "Z[A-Z][A-Z0-9]+";
const std::string k_package_form = k_device_form + "[FUMEQT][1-9][0-9]{2,3}";
const std::string k_full_form = k_package_form + "[CIA][1-9]";

}  // namespace

bool PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(const std::string& name)
{
    static const std::regex form(k_package_form);
    return std::regex_match(name, form);
}

bool PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(const std::string& name)
{
    static const std::regex form(k_full_form);
    return std::regex_match(name, form);
}
