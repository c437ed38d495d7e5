#include "flashdb.h"

#include <string_view>

namespace {

bool is_capital(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_one_of(char c, std::string_view letters)
{
    return letters.find(c) != std::string_view::npos;
}

// "Z", a family letter and at least one more capital letter or digit.
bool is_device_form(const std::string& name)
{
    if (name.size() < 3 || name[0] != 'Z' || !is_capital(name[1]))
        return false;
    for (size_t i = 2; i < name.size(); ++i)
        if (!is_capital(name[i]) && !is_digit(name[i]))
            return false;
    return true;
}

// A part's stem when the grammar is not insisted on: at least two capital
// letters or digits (parts lists also name parts of other vendors' grammars,
// such as the "KV" parts, whose packages are written the same way).
bool is_part_stem(const std::string& name)
{
    if (name.size() < 2)
        return false;
    for (char c : name)
        if (!is_capital(c) && !is_digit(c))
            return false;
    return true;
}

// The forms are read from the end, where each adds its pieces, so a name
// of any length costs one pass. The stem in front of the package is a
// device name, or with loose_stem any part stem.
bool is_package_form(const std::string& name, bool loose_stem = false)
{
    size_t digits = 0;
    while (digits < name.size() && is_digit(name[name.size() - 1 - digits]))
        ++digits;
    if (digits < 3 || digits > 4 || digits == name.size())
        return false;
    const size_t pins = name.size() - digits;
    if (name[pins] == '0' || !is_one_of(name[pins - 1], "FUMEQT"))
        return false;
    const std::string stem = name.substr(0, pins - 1);
    return loose_stem ? is_part_stem(stem) : is_device_form(stem);
}

bool is_full_form(const std::string& name, bool loose_stem = false)
{
    const size_t size = name.size();
    if (size < 2 || name[size - 1] < '1' || name[size - 1] > '9' || !is_one_of(name[size - 2], "CIA"))
        return false;
    return is_package_form(name.substr(0, size - 2), loose_stem);
}

}  // namespace

bool PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(const std::string& name)
{
    return is_package_form(name);
}

bool PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(const std::string& name)
{
    return is_full_form(name);
}

namespace {

// The package-name form of a part name in package or full form (any stem);
// empty otherwise.
std::string package_form_of(const std::string& name)
{
    if (is_package_form(name, true))
        return name;
    if (is_full_form(name, true))
        return name.substr(0, name.size() - 2);
    return "";
}

// The length of the device name in front of a package-name form: the pin
// count's digits and the package letter come off the end.
size_t device_length_of(const std::string& package_form)
{
    size_t end = package_form.size();
    while (end > 0 && is_digit(package_form[end - 1]))
        --end;
    return end - 1;
}

}  // namespace

std::string PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(const std::string& name, bool use_package, bool use_full)
{
    const std::string package_form = package_form_of(name);
    if (use_full || package_form.empty())
        return name;
    return use_package ? package_form : package_form.substr(0, device_length_of(package_form));
}

std::string PGMDEV_DEVICE_GRAMMAR_MGR::get_package_name(const std::string& name, bool with_device)
{
    const std::string package_form = package_form_of(name);
    if (with_device || package_form.empty())
        return package_form;
    return package_form.substr(device_length_of(package_form));
}
