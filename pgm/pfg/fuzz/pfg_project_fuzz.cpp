// libFuzzer target: any bytes loaded as a generator project file through the
// schema check, the loader and its repairs; a project that loads is saved
// and must load again. A refused file is a message; a crash, a leak, a hang
// or an internal error is a fault.
#include "pfg_util.h"

#include "zentrel_fuzz.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = zentrel_fuzz::input_file(data, size, ".pfg");
    zentrel_fuzz::guarded([&] {
        PGM_COMMON_XML_PFG_PFG* loaded = nullptr;
        const bool parsed = PFG_UTIL::parse(&loaded, file);
        std::unique_ptr<PGM_COMMON_XML_PFG_PFG> project(loaded);
        if (!parsed || PFG_FILE_ASSISTANT::get_output_file_types(project.get()).empty())
            return;
        const std::string saved = file + ".saved.pfg";
        FIO_FILE_SYSTEM::remove(saved);
        if (!PFG_UTIL::save(project.get(), saved) || !FIO_FILE_SYSTEM::exists(saved))
            return;
        PGM_COMMON_XML_PFG_PFG* reloaded = nullptr;
        const bool again = PFG_UTIL::parse(&reloaded, saved);
        std::unique_ptr<PGM_COMMON_XML_PFG_PFG> owned(reloaded);
        if (!again)
            std::abort();  // a saved project that its own loader refuses
    });
    return 0;
}
