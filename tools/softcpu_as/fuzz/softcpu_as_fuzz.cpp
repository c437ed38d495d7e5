// The soft-CPU assembler over arbitrary source text.
#include "softcpu_assembler.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SOFTCPU_ASSEMBLER assembler;
    assembler.assemble(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
