// Memory accounting: each module registers its tag with one MEM_INITIALIZER
// per source unit, a static object defined before every other static object
// of the unit, so that it is built first when the module is loaded and
// destroyed last when it is unloaded (objects of one unit are built in
// definition order and destroyed in reverse).
//
// The accounting keeps, per tag, how many initializers are alive; a tag is
// registered while at least one lives. Safe to use from several threads and
// from the static initialisation of any module.
#pragma once

#include <string>
#include <vector>

class MEM_INITIALIZER
{
public:
    explicit MEM_INITIALIZER(const char* tag);
    ~MEM_INITIALIZER();
    MEM_INITIALIZER(const MEM_INITIALIZER&) = delete;
    MEM_INITIALIZER& operator=(const MEM_INITIALIZER&) = delete;

    const std::string& get_tag() const;

    // Live initializers of the tag; 0 when it is not registered.
    static unsigned int get_tag_count(const std::string& tag);
    // Registered tags in alphabetical order.
    static std::vector<std::string> get_registered_tags();

private:
    std::string m_tag;
};
