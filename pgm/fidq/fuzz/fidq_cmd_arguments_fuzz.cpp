// The device, map and random-sequence arguments of zentrel_fid, as the
// command line reads them: the input's lines are index, smh,
// random_sequence_test, number and time. The seeds name /dev/null, a file
// that exists everywhere, to get past the file check.
#include "fidq_cmd.h"
#include "zentrel_fuzz.h"

#include "settings.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFG_TEST_OVERRIDE* settings = [] {
        auto* made = new CFG_TEST_OVERRIDE;
        made->set("FID_ENABLE_RANDOM_SEQUENCE_TEST", "on");
        return made;
    }();
    (void)settings;
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    FIDQ_FRAMEWORK framework;
    for (std::string* text : {&framework.m_index, &framework.m_smh, &framework.m_random_sequence_test,
                              &framework.m_number_string, &framework.m_time})
        std::getline(input, *text);
    zentrel_fuzz::guarded([&] { framework.parse_index_argument(); });
    return 0;
}
