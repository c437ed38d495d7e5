// softcpu-as: assembles a soft-CPU program into an S-record file and a
// list of its symbols ("name 0xVALUE" a line, in name order).
//   softcpu-as SOURCE OUTPUT.srec [SYMBOLS]
#include "softcpu_assembler.h"

#include "filepaths.h"
#include "tool_usage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// A program for the soft CPU's memory is a few thousand lines at most.
constexpr uint64_t MAX_SOURCE_BYTES = 16u << 20;
constexpr size_t MAX_SOURCE_LINE = 4096;

const TOOL_USAGE usage = {
    "Usage: softcpu-as SOURCE OUTPUT.srec [SYMBOLS]\n",
    "Assembles a soft-CPU program: SOURCE (assembler text) into OUTPUT.srec (S-records), and,\n"
    "when SYMBOLS is given, the program's symbols into it, one \"name 0xVALUE\" a line in name order.\n"
    "  -h, --help    this text\n"
    "Exit status: 0 done, 1 the source or an output was refused, 2 the command line was refused.\n"};

// Two names of one file: an existing file under either name, or the same
// name for one yet to be made.
bool same_file(const char* a, const char* b)
{
    std::error_code failed;
    if (std::filesystem::equivalent(a, b, failed))
        return true;
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// Each output would overwrite the source, or the symbols the records, and
// the run would still end as done.
bool names_one_file_twice(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (int j = i + 1; j < argc; ++j)
            if (same_file(argv[i], argv[j]))
            {
                std::fprintf(stderr, "softcpu-as: %s and %s name the same file\n", argv[i], argv[j]);
                return true;
            }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (tool_help_asked(argc, argv))
        return tool_show_help(usage);
    if (argc < 3 || argc > 4)
        return tool_refuse_command_line(usage);
    if (names_one_file_twice(argc, argv))
        return 1;
    std::string source;
    FIO_READ_ERROR refused;
    const auto take = [&source](const std::string& line, unsigned) {
        source.append(line).push_back('\n');
        return true;
    };
    if (!fio_read_lines(argv[1], {.max_bytes = MAX_SOURCE_BYTES, .max_line = MAX_SOURCE_LINE}, take, refused))
    {
        std::fprintf(stderr, "softcpu-as: %s\n", refused.message.c_str());
        return 1;
    }
    SOFTCPU_ASSEMBLER assembler;
    if (!assembler.assemble(source))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], assembler.error().c_str());
        return 1;
    }
    // The image's writer reports what failed.
    if (assembler.image().write_file(argv[2]) != MEMAREA_OK)
        return 1;
    if (argc == 4)
    {
        std::string list;
        for (const auto& [name, value] : assembler.symbols())
        {
            char line[32];
            std::snprintf(line, sizeof(line), " 0x%08X\n", value);
            list += name + line;
        }
        // Whole or not at all, as the records.
        FIO_REPLACING_FILE symbols(argv[3]);
        if (!symbols.out() || !symbols.write(list) || !symbols.commit())
        {
            std::fprintf(stderr, "softcpu-as: cannot write %s: %s\n", argv[3], symbols.cause().c_str());
            return 1;
        }
    }
    return 0;
}
