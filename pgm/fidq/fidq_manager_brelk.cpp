// Devices that answer with one JTAG id: the display names of a scanned
// chain, and the Brelk II and Brelk V CPLDs sharing an id told apart by the
// engine's silicon-id check, which opens each CPLD on its own.
#include "fidq_manager.h"
#include "japi_shared_id.h"
#include "pgme_programmer.h"

namespace {

const char* const LIST_READ = "vji_get_local_zentrel_devices(&i, devices.data()) == VJI_NO_ERROR";

}  // namespace

bool FIDQ_MANAGER::check_shared_jtag_id_device_name(uint32_t device_id, std::string& name)
{
    bool found = false;
    FIDQ_MANAGER_ASSERT_TEXT(japi_shared_id_device_name(device_id, name, &found) == VJI_NO_ERROR, LIST_READ);
    return found;
}

std::string FIDQ_MANAGER::shared_id_display_name(const VJI_DEVICE& device)
{
    VJI_ERROR error = VJI_NO_ERROR;
    const std::string name = japi_shared_id_display_name(device, &error);
    FIDQ_MANAGER_ASSERT_TEXT(error == VJI_NO_ERROR, LIST_READ);
    return name;
}

void FIDQ_MANAGER::check_brelk_device(unsigned count, VJI_DEVICE* devices, std::string* devices_name,
                                      bool skip_siid)
{
    FIDQ_MANAGER_ASSERT(devices_name != NULL);
    for (unsigned i = 0; i < count; ++i)
        devices_name[i] = shared_id_display_name(devices[i]);
    if (skip_siid || m_hardware == nullptr || !PGME_PROGRAMMER::brelk_chain_checkable(devices, count))
        return;
    // The check opens each CPLD itself: an open chain would hold its lock.
    close_chain();
    m_programmer->name_brelk_chain(m_hardware, devices, count, devices_name);
}
