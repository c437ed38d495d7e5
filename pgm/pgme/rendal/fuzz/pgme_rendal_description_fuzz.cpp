// libFuzzer target: a programming file's bytes as a Rendal device takes them:
// the container read, the rows of every candidate built from it, and the
// bit image rebuilt from the rows, which must keep the candidate's size.
#include "pgme_rendal_description.h"

#include "messaging.h"
#include "pgm_programming_data.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MSG_CAPTURE quiet;
    PGMIO_BITFIELD file;
    std::string error;
    const bool read = PGMIO_CONTAINER::parse(data, size, PGMIO_FILE_POF, file, error);
    for (unsigned device : {738u, 740u, 741u, 401u, 402u})
    {
        PGME_RENDAL_DESCRIPTION description(device, read ? &file : nullptr);
        for (unsigned i = 0; i < description.n_candidates(); ++i)
        {
            description.svf_update_tree(i);
            if (description.bit_count() != description.candidate(i)->image_bits() ||
                description.bit_image().size() * 8 < description.bit_count())
                __builtin_trap();
        }
    }
    quiet.clear();
    return 0;
}
