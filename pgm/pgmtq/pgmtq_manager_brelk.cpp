// The CPLD identity check of PGMTQ_MANAGER: display names for the devices of
// a scanned chain, and the Brelk II and Brelk V CPLDs answering with one
// JTAG id told apart by the engine's silicon-id walk.
#include "pgmtq_manager.h"

#include "japi_shared_id.h"
#include "pgme_programmer.h"
#include "pgmtq_internal_error.h"

#include <vector>

namespace {

constexpr const char* k_source = "pgmtq_manager";

QString display_name(const VJI_DEVICE& device)
{
    VJI_ERROR error = VJI_NO_ERROR;
    const std::string name = japi_shared_id_display_name(device, &error);
    if (error != VJI_NO_ERROR)
        PGMTQ_INTERNAL_ERROR("vji_get_local_zentrel_devices(&i, devices) == VJI_NO_ERROR", k_source);
    return QString::fromStdString(name);
}

}  // namespace

void PGMTQ_MANAGER::check_brelk_device(unsigned count, VJI_DEVICE* devices, QString* names, bool skip)
{
    if (!names)
        PGMTQ_INTERNAL_ERROR("devices_name != NULL", k_source);
    for (unsigned i = 0; i < count; ++i)
        names[i] = display_name(devices[i]);
    if (skip || !PGME_PROGRAMMER::brelk_chain_checkable(devices, count))
        return;
    // The check opens each CPLD itself: an open chain would hold its lock.
    close_chain();
    std::vector<std::string> texts(count);
    for (unsigned i = 0; i < count; ++i)
        texts[i] = names[i].toStdString();
    m_programmer->name_brelk_chain(get_vji_hardware(), devices, count, texts.data());
    for (unsigned i = 0; i < count; ++i)
        names[i] = QString::fromStdString(texts[i]);
}
