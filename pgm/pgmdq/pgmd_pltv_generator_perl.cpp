// The compile driver of a generated project and the check of its log. The
// driver changes into the project folder, runs the scripting shell on the
// project's Tcl script with the shell's standard output appended to the
// compile log, and appends the compile-error line to the log when the shell
// fails; it always ends with status 0 itself.
//
// Every path is written as a double-quoted Perl literal with its quote,
// backslash and interpolation characters escaped, and reaches the shell as
// a positional argument ("$1", "$2"), never as part of its command text, so
// no character of a name changes the script or the command. The shell is
// ZENTREL_SH when set, else zentrel_sh on the PATH.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_check.h"

#include <cstdio>
#include <string>

namespace {

// A compile log far beyond any compile's.
constexpr uint64_t MOST_LOG_BYTES = uint64_t(256) << 20;

std::string perl_literal(const std::string& text)
{
    std::string literal = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\' || c == '$' || c == '@')
            literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

const char* const run_shell = "system('/bin/sh', '-c', 'exec \"${ZENTREL_SH:-zentrel_sh}\" -t \"$1\" >> \"$2\"', "
                              "'zentrel_sh', ";

}  // namespace

bool PGMD_PLTV_GENERATOR::construct_perl(PGMD_PERL_TYPE type, bool new_file, FIO_PATH perl, std::string text1,
                                         std::string text2)
{
    FILE* output = FIO_FILE_SYSTEM::fopen(perl.fullpath(), new_file ? "w" : "a");
    if (!output)
        return false;
    const std::string first = perl_literal(make_sure_path_compatible_with_perl(text1));
    const std::string second = perl_literal(make_sure_path_compatible_with_perl(text2));
    switch (type)
    {
    case PGMD_PERL_CREATE_STATUS:
        std::fputs("my $return_code = 1;\n", output);
        break;
    case PGMD_PERL_CHDIR:
        std::fprintf(output, "chdir (%s);\n", first.c_str());
        break;
    case PGMD_PERL_Z_SH:
        std::fprintf(output, "$return_code = %s%s, %s);\n", run_shell, first.c_str(), second.c_str());
        break;
    case PGMD_PERL_PRINT_STATUS:
        std::fprintf(output,
                     "if ($return_code != 0)\n{\n\topen (DEBUG_FILE, \">>\", %s);\n\tprint DEBUG_FILE \"%s\\n\";\n"
                     "\tclose (DEBUG_FILE);\n}\n",
                     first.c_str(), PGMD_COMPILING_ERROR.c_str());
        break;
    default:
        std::fclose(output);
        PGMD_GENERATOR_FAIL("Invalid PERL type");
        return false;
    }
    return std::fclose(output) == 0;
}

bool PGMD_PLTV_GENERATOR::check_error(FIO_PATH log)
{
    // Lines of any length: the shell's output may hold long ones before the
    // compile-error line. A log that cannot be read (none, or no regular
    // file) tells no success.
    bool failed = false;
    const auto take = [&failed](const std::string& line, unsigned) {
        failed = line == PGMD_COMPILING_ERROR;
        return !failed;
    };
    FIO_READ_ERROR refused;
    const bool read =
        fio_read_lines(log.fullpath(), {.max_bytes = MOST_LOG_BYTES, .max_line = MOST_LOG_BYTES}, take, refused);
    return failed || !read;
}
