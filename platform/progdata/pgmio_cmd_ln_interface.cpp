/*
 * Writes a JTAG chain as a STAPL file in the form that the path's extension selects. Text goes
 * straight to the text writer, while byte code is made by creating the same text in memory,
 * compiling it and writing the resulting image.
 */
#include "pgmio_cmd_ln_interface.h"

#include "pgmio_jam.h"
#include "pgmio_jam_reader.h"
#include "pgmio_scan_plan.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include <cctype>

namespace {

std::string lower_extension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a directory: "v1.2/chain" has no extension,
    // "v1.2/chain.JAM" gives ".jam".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot);
    // Without the cast, a negative char would be undefined input to tolower.
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// private_file: the file carries key material, the owner's alone.
bool write(const std::string& path, const char* data, size_t size, const char* kind, bool private_file)
{
    if (progdata_write_file_atomically(path, data, size, private_file))
        return true;
    return PROGDATA_STATUS(nullptr, false).fail(PROGDATA_MSG_FILE_WRITE_ERROR,
                                                std::string("Can't write ") + kind + " file " + path);
}

}  // namespace

bool PGMIO_CMD_LN_INTERFACE::create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path)
{
    const std::string target(path);
    const std::string extension = lower_extension(target);
    if (extension != ".jam" && extension != ".jbc")
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_UNSUPPORTED, "Can't write " + (extension.empty() ? "a file without extension" :
                                                              "an " + extension + " file") +
                                                " from a JTAG chain: the STAPL outputs are .jam and .jbc");
    if (extension == ".jam")
        return PGMIO_JAM().create_text_file(chain, path, false);
    std::string text;
    // The text must exist before the reader can compile it; nothing has been written if either
    // step fails.
    if (!PGMIO_JAM().create_text(chain, text, false))
        return false;
    PGMIO_JAM_READER compiler;
    if (!compiler.read(text, target))
        return PROGDATA_STATUS(nullptr, false).fail(PROGDATA_MSG_UNSUPPORTED, compiler.error());
    // Byte code carries what the text carried, so a chain with a key file makes this output
    // private to its owner.
    return write(target, reinterpret_cast<const char*>(compiler.image().data()), compiler.image().size(), "STAPL byte-code",
                 PGMIO_SCAN_PLAN::holds_key_file(*chain));
}
