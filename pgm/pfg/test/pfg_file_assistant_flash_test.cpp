// The flash loader, flash devices, their partitions and MBR entries, and the
// rename of a partition.
#include "pfg_project_test_support.h"

namespace
{

typedef PFG_FILE_ASSISTANT FA;

// Adds nothing to the base fixture and serves to give these tests their own suite name.
class PfgAssistantFlash : public PFG_PROJECT_TEST
{
};

TEST_F(PfgAssistantFlash, AProjectHoldsOneLoaderThatASecondNameRenames)
{
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_A"}}));
    // The loader name is the element's value and not a key that selects among several. With the
    // name given twice the last one wins, so LOADER_A becomes LOADER_B and LOADER_X leaves no
    // element behind.
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_X"},
                                               {PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_B"}}));
    const PFG_FLASH_LOADER_LIST loaders = FA::get_flash_loader_elements(root());
    ASSERT_EQ(loaders.size(), 1u);
    EXPECT_EQ(loaders[0]->value, "LOADER_B");
}

TEST_F(PfgAssistantFlash, TheContainerStaysWhileALoaderOrADeviceIsLeft)
{
    set(PFG_CMD_OPT_FLASH_DEVICE,
        {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, "QSPI_1GB"}});
    set(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_A"}});
    // F1 was the last device, yet the flash_devices container stays because the loader lives in it
    // too.
    EXPECT_TRUE(remove(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}}));
    EXPECT_EQ(root()->flash_devices.size(), 1u);
    EXPECT_TRUE(FA::get_flash_device_elements(root()).empty());
    // Removing a loader under a name that does not match succeeds and changes nothing, so the
    // return value does not say whether something was removed.
    EXPECT_TRUE(remove(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_B"}}));
    EXPECT_EQ(FA::get_flash_loader_elements(root()).size(), 1u);
    // The name matches now and the container has nothing left, so it goes together with the
    // loader.
    EXPECT_TRUE(remove(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_A"}}));
    EXPECT_TRUE(root()->flash_devices.empty());
}

TEST_F(PfgAssistantFlash, MbrPartitionParametersWithoutAnMbrIdAreIgnored)
{
    // There is no MBR_ID pair, so the two MBR partition pairs have no entry to belong to. They are
    // dropped, the call still returns true, and the device's own partition P1 is written as usual.
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, "0x0"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, "M1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_SIZE, "4096"}}));
    // kinds() names the child elements in order; a single PARTITION shows that no MBR was created
    // on the side.
    EXPECT_EQ(kinds(FA::get_flash_device_element(root(), "F1")), std::vector<std::string>{"PARTITION"});
    EXPECT_EQ(FA::get_partition_element(root(), "F1", "P1")->attribute.s_addr, "0x0");
}

TEST_F(PfgAssistantFlash, ADevicePartitionAndAnMbrPartitionOfOneIdAreTwo)
{
    // One call fills both levels. The id P1 is used twice, with size 100 and the reserved flag for
    // the device's partition and size 200 for the one inside M1, so a value written to the wrong
    // place would show.
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_SIZE, "100"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, "1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_TYPE, "0x0C"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, "P1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_SIZE, "200"}}));
    // The lookup by device and partition id finds the device's own P1; the one in the MBR is
    // reached through its entry.
    const PGM_COMMON_XML_PFG_PARTITION* own = FA::get_partition_element(root(), "F1", "P1");
    const PFG_MBR_LIST mbrs = FA::get_mbr_elements(root(), "F1");
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(mbrs.size(), 1u);
    ASSERT_EQ(mbrs[0]->partition.size(), 1u);
    const PGM_COMMON_XML_PFG_PARTITION* inner = mbrs[0]->partition[0];
    EXPECT_NE(own, inner);
    EXPECT_EQ(own->attribute.size, 100u);
    EXPECT_TRUE(own->attribute.reserved);
    EXPECT_EQ(inner->attribute.id, "P1");
    EXPECT_EQ(inner->attribute.size, 200u);
    // The reserved flag was given for the device's partition and must not leak into its namesake.
    EXPECT_FALSE(inner->attribute.reserved);
    EXPECT_EQ(mbrs[0]->attribute.type, "0x0C");
    // The MBR's partitions are not the device's, nor read this way.
    EXPECT_EQ(FA::get_partition_elements(root(), "F1").size(), 1u);
    EXPECT_TRUE(FA::get_mbr_partition_elements(root(), "F1", "M1").empty());
}

TEST_F(PfgAssistantFlash, RemovingAPartitionAnMbrEntryOrOneOfItsPartitions)
{
    // A single call creates the device, its partition, the MBR entry and the partition inside that
    // entry; the next call adds Q2 to the existing M1.
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, "Q1"}}));
    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, "Q2"}});
    // at(0) throws on an empty list, where an index would be undefined behaviour. The pointer is
    // still good after Q1 is removed, since M1 itself stays, but it must not be used once M1 is
    // removed further down.
    PGM_COMMON_XML_PFG_MBR* mbr = FA::get_mbr_elements(root(), "F1").at(0);
    ASSERT_EQ(mbr->partition.size(), 2u);
    // The most specific id given decides what goes. With an MBR partition id that is just Q1; the
    // next call stops at the MBR id and takes M1 along with the Q2 still inside it.
    EXPECT_TRUE(remove(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                                  {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"},
                                                  {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, "Q1"}}));
    ASSERT_EQ(mbr->partition.size(), 1u);
    EXPECT_EQ(mbr->partition[0]->attribute.id, "Q2");
    EXPECT_TRUE(remove(PFG_CMD_OPT_FLASH_DEVICE,
                       {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"}}));
    EXPECT_TRUE(FA::get_mbr_elements(root(), "F1").empty());
    // Removing the MBR entry leaves the device's own partition in place.
    EXPECT_EQ(FA::get_partition_elements(root(), "F1").size(), 1u);
    EXPECT_TRUE(remove(PFG_CMD_OPT_FLASH_DEVICE,
                       {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"}}));
    EXPECT_TRUE(FA::get_partition_elements(root(), "F1").empty());
    // A device stays when its last child goes; it takes a call with nothing but the device id to
    // remove it.
    ASSERT_NE(FA::get_flash_device_element(root(), "F1"), nullptr);
    EXPECT_TRUE(remove(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}}));
    // F1 was the last device and there is no loader, so the container goes as well.
    EXPECT_TRUE(root()->flash_devices.empty());
}

TEST_F(PfgAssistantFlash, FlashDeviceAttributesByKind)
{
    // The final pair belongs to the raw file group. This group skips it and still returns true,
    // while the raw file group reports a foreign parameter and returns false.
    ASSERT_TRUE(set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, "QSPI_1GB"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_CHIP_SELECT, "2"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST, "0"},
                                               {PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS, "0x1000"},
                                               {PFG_CMD_PARAM_RAW_FILE_ID, "ignored"}}));
    const PGM_COMMON_XML_PFG_FLASH_DEVICE* device = FA::get_flash_device_element(root(), "F1");
    ASSERT_NE(device, nullptr);
    // Type and fallback address are kept as the text given, so "0x1000" is not turned into a
    // number. The chip select is stored as a number and the test flag as a bool.
    EXPECT_EQ(device->attribute.type, "QSPI_1GB");
    EXPECT_EQ(device->attribute.chip_select, 2u);
    EXPECT_FALSE(device->attribute.disable_test);
    EXPECT_TRUE(device->attribute.enable_user_ios_weak_pullup);  // the schema default
    EXPECT_EQ(device->attribute.fallback_address, "0x1000");
    EXPECT_TRUE(FA::get_raw_file_elements(root()).empty());
}

TEST_F(PfgAssistantFlash, ModifyPartitionIdRenamesOnlyADevicesOwnPartition)
{
    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"},
                                   {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, "Q1"}});
    set(PFG_CMD_OPT_ASSIGNMENT, {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, "P1"}});
    const std::string before = written(root());
    // Starts as true so that the false checked below can come only from the call.
    bool result = true;
    // The arguments are the new id, the device and the old id. Q1 exists, but inside M1, and the
    // rename searches the device's own partitions, so it logs a line and returns false.
    EXPECT_EQ(debug_lines_of([&] { result = FA::modify_partition_id(root(), "Q9", "F1", "Q1"); }),
              std::vector<std::string>{"Modify partition id - partition not found"});
    EXPECT_FALSE(result);
    EXPECT_EQ(written(root()), before);
    // The lookup without a device id does not reach into MBR entries either.
    EXPECT_EQ(FA::get_partition_element(root(), "Q1"), nullptr);

    // P1 is a partition of the device itself, so the rename works: P2 is found afterwards and P1
    // no longer is.
    EXPECT_TRUE(FA::modify_partition_id(root(), "P2", "F1", "P1"));
    EXPECT_NE(FA::get_partition_element(root(), "F1", "P2"), nullptr);
    EXPECT_EQ(FA::get_partition_element(root(), "P1"), nullptr);
    // Assignments keep the old id.
    EXPECT_NE(FA::get_assignment_element(root(), "P1"), nullptr);
}

TEST_F(PfgAssistantFlash, NewChildrenTakeTheirSchemaPlaceWhateverTheOrderOfCalls)
{
    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M1"}});
    set(PFG_CMD_OPT_FLASH_DEVICE,
        {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P1"}});
    set(PFG_CMD_OPT_FLASH_DEVICE,
        {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "P2"}});
    set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "F1"}, {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "M2"}});
    set(PFG_CMD_OPT_FLASH_LOADER, {{PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, "LOADER_A"}});
    // The calls came in the order M1, P1, P2, M2.
    PGM_COMMON_XML_PFG_FLASH_DEVICE* device = FA::get_flash_device_element(root(), "F1");
    // A new partition is placed ahead of the MBR entries already there. Within one kind the order
    // of the calls holds, which is why P2 and M2 are both second of their kind.
    EXPECT_EQ(kinds(device), (std::vector<std::string>{"PARTITION", "PARTITION", "MBR", "MBR"}));
    EXPECT_EQ(FA::get_partition_elements(root(), "F1").at(1)->attribute.id, "P2");
    EXPECT_EQ(FA::get_mbr_elements(root(), "F1").at(1)->attribute.id, "M2");
    // The loader was added last and still stands before the device.
    EXPECT_EQ(kinds(root()->flash_devices.at(0)), (std::vector<std::string>{"FLASH_LOADER", "FLASH_DEVICE"}));
}

}  // namespace
