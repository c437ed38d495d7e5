// softcpu-as: assembles a soft-CPU program into an S-record file and a
// list of its symbols ("name 0xVALUE" a line, in name order).
//   softcpu-as SOURCE OUTPUT.srec [SYMBOLS]
#include "softcpu_assembler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::fprintf(stderr, "usage: softcpu-as SOURCE OUTPUT.srec [SYMBOLS]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    // A folder opens but holds no text.
    if (!in || std::filesystem::is_directory(argv[1]))
    {
        std::fprintf(stderr, "softcpu-as: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    SOFTCPU_ASSEMBLER assembler;
    if (!assembler.assemble(source.str()))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], assembler.error().c_str());
        return 1;
    }
    // The image's writer reports what failed.
    if (assembler.image().write_file(argv[2]) != MEMAREA_OK)
        return 1;
    if (argc == 4)
    {
        std::ofstream symbols(argv[3]);
        for (const auto& [name, value] : assembler.symbols())
        {
            char line[32];
            std::snprintf(line, sizeof(line), " 0x%08X\n", value);
            symbols << name << line;
        }
        // The list reaches its file only when the stream is flushed.
        symbols.close();
        if (!symbols)
        {
            std::fprintf(stderr, "softcpu-as: cannot write %s\n", argv[3]);
            return 1;
        }
    }
    return 0;
}
