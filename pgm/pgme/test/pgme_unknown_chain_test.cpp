// The flash loaders' refusal of a chain that holds an unknown device.
#include "pgme_unknown_chain.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct UNKNOWN_CHAIN_CASE
{
    const char* what;
    std::vector<const char*> devices;  // null: an element without a device
    bool passes;
};

TEST(PgmeUnknownChain, RefusesAChainThatHoldsAnUnknownDevice)
{
    bool user_defined = false;
    const PGM_DEVICE* added = PGM_DEVICE_INDEX::lookup_unknown_device(0x12345677, &user_defined, true);
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(user_defined);
    const UNKNOWN_CHAIN_CASE cases[] = {
        {"known devices", {"ZC10A", "ZS16"}, true},
        {"the shared unknown record", {"ZC10A", "UNKNOWN_DEVICE"}, false},
        {"an unknown device made for its ID", {added->get_name().c_str(), "ZC10A"}, false},
        {"a generic record of another name", {"ZX2G"}, true},
        {"an element without a device", {nullptr, "ZC10A"}, true},
        {"an element without a device before an unknown one", {nullptr, "UNKNOWN_DEVICE"}, false},
    };
    for (const UNKNOWN_CHAIN_CASE& c : cases)
    {
        std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
        std::vector<PGM_CHAIN_ELEMENT*> chain;
        for (const char* name : c.devices)
        {
            const PGM_DEVICE* device = name != nullptr ? PGM_DEVICE_INDEX::lookup_device(std::string(name)) : nullptr;
            ASSERT_TRUE(name == nullptr || device != nullptr) << name;
            owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(device));
            chain.push_back(owned.back().get());
        }
        EXPECT_EQ(pgme_chain_has_no_unknown_device(chain), c.passes) << c.what;
    }
    PGM_DEVICE_INDEX::remove_user_device(added);
}

}  // namespace
