// libFuzzer target: the cross-checker's DAT reader from any bytes. The
// second pass finds exactly the words that the first counted and fills a
// buffer of that size, never more.
#include "messaging.h"
#include "pgmdq_pof_checker.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/pgmdq_dat_fuzz_" + std::to_string(getpid()) + ".dat";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    MSG_CAPTURE capture;
    msg_run_guarded([&] {
        const unsigned words = PGMDQ_POF_CHECKER::exam_dat(path);
        if (words == 0)
            return;
        std::vector<unsigned char> buffer(2 * size_t(words));
        unsigned char* bytes = buffer.data();
        if (PGMDQ_POF_CHECKER::get_dat(path, &bytes, words) != words)
            std::abort();
    });
    return 0;
}
