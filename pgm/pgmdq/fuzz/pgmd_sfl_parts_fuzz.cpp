// libFuzzer target: a parts list, and a loader template, from any bytes.
// The first byte picks which. A parts list may end in the internal errors of
// records that the device data does not serve; the check otherwise runs to
// its end (the project root does not exist, so a missing image fails at its
// project folder, and nothing is mailed). A template is converted with the
// checker's key table; an unknown key is an internal error, but nothing
// reads or writes out of bounds or loops for ever.
#include "messaging.h"
#include "pgmd_sfl_images_checker.h"
#include "settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::freopen("/dev/null", "w", stdout);
        char pattern[] = "/tmp/pgmd_sfl_fuzz_XXXXXX";
        const std::string root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/unshipped/pgm_db");
        std::filesystem::create_directories(root + "/devdb/programmer/helper_sofs");
        setenv("ZENTREL_UNSHIPPED_DATA", (root + "/unshipped").c_str(), 1);
        setenv("ZENTREL_DEVICE_DB", (root + "/devdb").c_str(), 1);
        cfg_set_value("PGMD_SFL_PROJECT_ROOT", root + "/no_projects/");
        cfg_set_value("PGM_COMMON_REPORT_MAIL_ADDRESSES", "");
        return root;
    }();
    if (size == 0)
        return 0;
    const bool parts_list = data[0] % 2 == 0;
    const std::string path = parts_list ? folder + "/unshipped/pgm_db/pgm_parts.txt" : folder + "/template.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    MSG_CAPTURE capture;
    PGMD_SFL_IMAGES_CHECKER checker;
    if (parts_list)
        msg_run_guarded([&] { checker.check_sfl_images(); });
    else
    {
        checker.m_keyword_list = {"DEVICE_NAME", "FAMILY_NAME", "PROJECT_NAME"};
        checker.m_replacement_list = {"ZR5SXF1152C5", "Ombrel 10", "sfl_enhanced_05_02a11efd"};
        msg_run_guarded([&] { checker.copy_and_convert_file(path, folder + "/out.txt"); });
    }
    return 0;
}
