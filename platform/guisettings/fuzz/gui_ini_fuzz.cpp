// libFuzzer target of the gui.ini reader: any bytes are read without harm,
// and what was read comes back the same after it is written and read again.
#include "../cfgq_gui_ini.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    cfgq_detail::SECTIONS sections;
    if (!cfgq_detail::parse_gui_ini(bytes, sections))
        return 0;
    cfgq_detail::SECTIONS again;
    if (!cfgq_detail::parse_gui_ini(cfgq_detail::format_gui_ini(sections), again) || again != sections)
        std::abort();
    return 0;
}
