// One XML document kind (FUZZ_XML_KIND) through the dispatcher. The
// framework reports a document it refuses as an internal error by design,
// so only crashes, sanitizer findings, hangs and runaway memory count.
#include "pgm_common_xml_export.h"
#include "zentrel_fuzz.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zentrel_fuzz::input_file(data, size, ".xml");
    zentrel_fuzz::guarded_refusal_allowed([&] {
        std::unique_ptr<PGM_COMMON_XML_ELEMENT> root(
            PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_ENUM(FUZZ_XML_KIND), path, "", false, "", "", ""));
    });
    return 0;
}
