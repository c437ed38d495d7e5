// Version of the running suite.
//
// The version text is "year.release" or "year.release.update"; the version
// index number carries the service-pack number in bits 0-7 and the build
// number in bits 8-23. Both are fixed when the suite is built
// (ZENTREL_VERSION_TEXT, ZENTREL_SERVICE_PACK and ZENTREL_BUILD_NUMBER of the
// build) and can be replaced by a test.
#pragma once

#include <string>

std::string ver_get_version();
unsigned ver_get_current_version_index_number();

// Test hook: while an object lives, the two queries give the values it was
// made with; the earlier values come back when it goes away, so overrides
// nest.
class VER_TEST_OVERRIDE
{
public:
    VER_TEST_OVERRIDE(const std::string& version_text, unsigned index_number);
    ~VER_TEST_OVERRIDE();
    VER_TEST_OVERRIDE(const VER_TEST_OVERRIDE&) = delete;
    VER_TEST_OVERRIDE& operator=(const VER_TEST_OVERRIDE&) = delete;
};
