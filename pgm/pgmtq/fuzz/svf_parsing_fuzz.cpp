// Session logs: the line count the window takes, the counting pass that
// sizes the stream, and the parser writing into a buffer of that size (the
// stream must end where the count said, and never beyond its buffer).
#include "pgmtq_frame_wnd.h"
#include "pgmtq_svf_parsing.h"
#include "zentrel_fuzz.h"

#include <QSemaphore>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FIO_PATH path(zentrel_fuzz::input_file(data, size, ".svf"));
    zentrel_fuzz::guarded([&] {
        unsigned int bytes = 0;
        const unsigned int lines = PGMTQ_FRAME_WND::file_total_line(path, bytes);
        if (lines == 0)
            return;
        const uint64_t capacity = PGMTQ_SVF_PARSING::stream_capacity(path, lines, bytes);
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]());
        unsigned char* pointer = buffer.get();
        QSemaphore produced(0);
        PGMTQ_SVF_PARSING parser;
        parser.set_file(path);
        parser.set_stream(&pointer, &produced, uint32_t(capacity));
        parser.set_total_lines(lines);
        if (parser.parse_session_log() && uint32_t(produced.available()) != PGMTQ_SVF_PARSING::assembled_size(path))
            std::abort();
    });
    return 0;
}
