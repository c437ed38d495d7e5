// Devices that answer with one JTAG id: the display names of a scanned
// chain, and the Brelk II and Brelk V CPLDs sharing an id told apart by the
// engine's silicon-id check, which opens each CPLD on its own.
#include "fidq_manager.h"
#include "japi_shared_id.h"
#include "pgme_programmer.h"


bool FIDQ_MANAGER::check_shared_jtag_id_device_name(uint32_t device_id, std::string& name)
{
    bool found = false;
    FIDQ_MANAGER_ASSERT_TEXT(japi_shared_id_device_name(device_id, name, &found) == VJI_NO_ERROR,
                             "vji_get_local_zentrel_devices(&i, devices.data()) == VJI_NO_ERROR");
    return found;
}

std::string FIDQ_MANAGER::shared_id_display_name(const VJI_DEVICE& device)
{
    const std::string name = device.device_name ? device.device_name : "";
    if (is_device_name_multiple(name))
        return get_first_device_name(name) + "/..";
    std::string shared_jtag_id_name;
    if (check_shared_jtag_id_device_name(device.device_id, shared_jtag_id_name))
    {
        FIDQ_MANAGER_ASSERT(is_device_name_multiple(shared_jtag_id_name));
        return get_first_device_name(shared_jtag_id_name) + "/..";
    }
    return name;
}

void FIDQ_MANAGER::check_brelk_device(unsigned count, VJI_DEVICE* devices, std::string* devices_name,
                                      bool skip_siid)
{
    FIDQ_MANAGER_ASSERT(devices_name != NULL);
    bool lengths_known = true;
    for (unsigned i = 0; i < count; ++i)
    {
        devices_name[i] = shared_id_display_name(devices[i]);
        lengths_known = lengths_known && devices[i].instruction_length != 0 && devices[i].device_id != 0;
    }
    if (!lengths_known || skip_siid || m_hardware == nullptr)
        return;
    // The check opens each CPLD itself: an open chain would hold its lock.
    close_chain();
    for (unsigned i = 0; i < count; ++i)
    {
        const std::string name = devices[i].device_name ? devices[i].device_name : "";
        const std::string record = is_device_name_multiple(name) ? get_first_device_name(name) : name;
        if (!m_programmer->name_by_brelk_siid(m_hardware, record, devices[i].device_id, i, devices_name[i]))
            break;
    }
}
