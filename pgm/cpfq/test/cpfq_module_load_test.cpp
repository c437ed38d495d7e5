// The module's load-time registrations: loading the converter's load-time
// unit registers the E, I and W ids with their post types and the static
// Tcl package "Cpfq" (which provides ::zentrel::cpfq 1.0) and the memory tag
// "CPFQ"; unloading removes the ids and the tag; twice, so a second load
// registers them anew.
#include "memtrack.h"
#include "messaging.h"
#include "tclbind.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

bool still_mapped()
{
    void* handle = dlopen(CPFQ_LOAD_PROBE_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

std::string eval(Tcl_Interp* interp, const char* script)
{
    const int status = Tcl_Eval(interp, script);
    return (status == TCL_OK ? "" : "error: ") + std::string(Tcl_GetStringResult(interp));
}

TEST(CpfqModuleLoad, RegistersItsIdsAndPackageAndUnloadRemovesTheIds)
{
    const std::pair<unsigned int, MSG_POST_TYPE> ids[] = {
        {11988, MSG_POST_TYPE_INFO}, {14898, MSG_POST_TYPE_WARNING}, {14570, MSG_POST_TYPE_ERROR},
        {14907, MSG_POST_TYPE_ERROR}, {14573, MSG_POST_TYPE_ERROR},
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        for (const auto& [id, type] : ids)
            EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(id)) << id;
        ASSERT_FALSE(still_mapped());
        void* handle = dlopen(CPFQ_LOAD_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        EXPECT_EQ(MEM_INITIALIZER::get_tag_count("CPFQ"), 1u);
        for (const auto& [id, expected] : ids)
        {
            MSG_POST_TYPE type = MSG_POST_TYPE_ERROR;
            EXPECT_TRUE(MSG_INDEX::get_default_index().get_post_type(id, type)) << id;
            EXPECT_EQ(type, expected) << id;
        }
        Tcl_Interp* interp = vtcl_create_interpreter();
        ASSERT_NE(interp, nullptr);
        EXPECT_EQ(vtcl_package_require(interp, "cpfq"), TCL_OK);
        EXPECT_EQ(eval(interp, "package present ::zentrel::cpfq"), "1.0");
        vtcl_delete_interpreter();
        dlclose(handle);
        EXPECT_FALSE(still_mapped());
        EXPECT_EQ(MEM_INITIALIZER::get_tag_count("CPFQ"), 0u);
    }
    for (const auto& [id, type] : ids)
        EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(id)) << id;
}

}  // namespace
