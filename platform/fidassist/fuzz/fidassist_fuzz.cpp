// Fault-injection data and sensitivity-map files: both parsers on any bytes.
#include "fidassist.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1;
    FIDQ_FID_TYPE2 type2;
    FIDQ_SMH smh;
    std::string error;
    FIDQ_FILES::parse_fid(data, size, fid, type1, type2, error);
    FIDQ_FILES::parse_smh(data, size, smh, error);
    return 0;
}
