// Large buffers (a bitstream image, a file read ahead) are first touched in
// huge pages where the system offers them on request: a 64 MiB image then
// takes 32 page faults instead of 16384, which cost more than the parse.
#pragma once

#include <cstddef>

// Advises the whole 2 MiB pages within the buffer; smaller buffers and
// systems without the advice are left as they are.
void sppv_advise_huge_pages(void* buffer, size_t bytes);
