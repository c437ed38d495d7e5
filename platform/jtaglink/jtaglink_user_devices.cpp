// User-defined devices of the JTAG client: kept in the user's store, matched
// by the chain scanner.
#include "jtaglink.h"
#include "jtaglink_user_store.h"

#include <algorithm>
#include <mutex>

namespace {

struct REFUSAL
{
    std::mutex mutex;
    unsigned calls_left = 0;
    VJI_ERROR code = VJI_NO_ERROR;
};

REFUSAL& refusal()
{
    static REFUSAL state;
    return state;
}

// The code the fault switch answers this call with, 0 for none.
VJI_ERROR refused_call()
{
    REFUSAL& state = refusal();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.calls_left == 0 || --state.calls_left != 0)
        return VJI_NO_ERROR;
    return state.code;
}

bool describe(const VJI_DEVICE* device, JTAGLINK_USER_DEVICE& described)
{
    if (!device || !device->device_name || !*device->device_name || device->instruction_length < 2)
        return false;
    described = {device->device_id, device->mask, device->instruction_length, device->device_name};
    return true;
}

// Runs the change of the user's devices; VJI_SERVER_ERROR when the store
// cannot be read or written.
VJI_ERROR change_devices(const VJI_DEVICE* device, bool define)
{
    JTAGLINK_USER_DEVICE described;
    if (!describe(device, described))
        return VJI_INVALID_ARGUMENT;
    if (VJI_ERROR refused = refused_call())
        return refused;
    VJI_ERROR answer = VJI_NO_ERROR;
    const bool saved = JTAGLINK_USER_STORE::update([&](JTAGLINK_USER_STORE& store) {
        auto& devices = store.user_devices;
        const auto found = std::find(devices.begin(), devices.end(), described);
        if (define && found != devices.end())
            answer = VJI_ALREADY_DEFINED;
        else if (define)
            devices.push_back(described);
        else if (found != devices.end())
            devices.erase(found);
        else
            return false;  // nothing to forget: the store stays as it is
        return answer == VJI_NO_ERROR;
    });
    return answer != VJI_NO_ERROR ? answer : saved ? VJI_NO_ERROR : VJI_SERVER_ERROR;
}

}  // namespace

VJI_ERROR vji_define_device(const VJI_DEVICE* device)
{
    return change_devices(device, true);
}

VJI_ERROR vji_undefine_device(const VJI_DEVICE* device)
{
    return change_devices(device, false);
}

void vji_test_refuse_device_definition(unsigned k, VJI_ERROR code)
{
    REFUSAL& state = refusal();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.calls_left = k;
    state.code = code;
}
