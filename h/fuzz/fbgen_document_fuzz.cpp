// libFuzzer target: any bytes loaded as a firmware-assembler document (kind
// 0) and, when they load, written back and loaded again. An internal error is
// the loader refusing the document; a crash, a leak or a hang is a fault.
// The loader reads files only, so each input goes through a file of its own.
#include "messaging.h"
#include "pgm_common_xml_export.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace
{

const std::string& input_file()
{
    static const std::string file = "/tmp/zentrel_fbgen_fuzz_" + std::to_string(getpid()) + ".xml";
    return file;
}

void write_file(const std::string& text)
{
    std::ofstream out(input_file(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
}

// The tree of the file's text, null when the loader refuses it.
std::unique_ptr<PGM_COMMON_XML_ELEMENT> load(const std::string& text)
{
    write_file(text);
    std::unique_ptr<PGM_COMMON_XML_ELEMENT> tree;
    msg_run_guarded([&] {
        tree.reset(PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_FBGEN_ASSEMBLER, input_file(), "", false, "", "",
                                             ""));
    });
    return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reports of refused documents are expected; keep them off the output.
    MSG_CAPTURE capture;
    std::unique_ptr<PGM_COMMON_XML_ELEMENT> tree = load(std::string(reinterpret_cast<const char*>(data), size));
    if (!tree)
        return 0;
    std::string written;
    PGM_COMMON_XML::write_xml_element(tree.get(), written, "", false, false, false);
    load(written);
    return 0;
}
