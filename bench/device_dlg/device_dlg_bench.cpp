// "Select Devices" over a large device index: 10,000 user-defined devices
// besides the built-in ones, the family switched 20 times between "User
// Defined" and the built-in families, one iteration. Goal: under 20 ms a
// switch, so under 400 ms an iteration. The index
// takes user-defined devices in their own family only, so the records
// cannot be spread over 60 families here; the switch still walks the whole
// index and fills the device list, which is what the goal bounds.
#include "pgmwq_device_dlg.h"
#include "pgmwq_list_widget.h"

#include <benchmark/benchmark.h>


#include <cstdio>

namespace {

constexpr int user_devices = 10000;
constexpr int switches = 20;

void add_user_devices()
{
    PGM_DEVICE_INDEX::clear_user_devices();
    for (int i = 0; i < user_devices; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "BENCH%05d", i);
        PGM_DEVICE_INDEX::add_user_device(name, PGM_JTAG_INFO(10, 0x10000001u + 2u * unsigned(i), 0xFFFFFFFF, 0, 0, 0));
    }
}

void BM_SwitchFamily(benchmark::State& state)
{
    add_user_devices();
    PGMWQ_DEVICE_DLG dialog(nullptr, "Select Devices", 0);
    dialog.m_mode = PGM_JTAG;
    dialog.common_init();
    const QList<QListWidgetItem*> user = dialog.m_family_list->findItems("User Defined", Qt::MatchExactly);
    if (user.size() != 1 || dialog.m_family_list->count() < 2)
    {
        state.SkipWithError("no User Defined row");
        return;
    }
    const int user_row = dialog.m_family_list->row(user.front());
    int other_row = 0;
    for (auto _ : state)
        for (int i = 0; i < switches; ++i)
        {
            const bool to_user = i % 2 == 0;
            other_row = (other_row + 1) % dialog.m_family_list->count();
            if (other_row == user_row)
                other_row = (other_row + 1) % dialog.m_family_list->count();
            dialog.m_family_list->setCurrentRow(to_user ? user_row : other_row);
        }
    PGM_DEVICE_INDEX::clear_user_devices();
}
BENCHMARK(BM_SwitchFamily)->Unit(benchmark::kMillisecond);

}  // namespace
