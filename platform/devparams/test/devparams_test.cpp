/*
 * Checks the built-in parameters along the path a caller takes: fetch an object by name, take its
 * family or die half, then search the lists with NPCF_MANAGER. The expected numbers repeat those
 * in npcf_data_server.cpp, so changing a tested value there means changing it here. The pointers
 * found point into the fetched object, so each test keeps that object in a local until its end.
 */
#include "devparams.h"

#include "pgm_ddb_struct_auto_export.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes ownership of the new object the server returns; an unknown name gives an empty pointer.
std::unique_ptr<NPCF_INFO> info(const std::string& name)
{
    return std::unique_ptr<NPCF_INFO>(NPCF_DATA_SERVER::zentrel_get_npcf_info(name, false, false, true));
}

TEST(DeviceParameters, FamiliesAndDiesAreFoundByNameWhateverTheCase)
{
    for (const char* name : {"Quenby", "QUENBY", "quenby"})
    {
        const auto family = info(name);
        ASSERT_NE(family, nullptr) << name;
        ASSERT_NE(family->get_family_info(), nullptr);
        EXPECT_EQ(family->get_device_info(), nullptr);
        EXPECT_EQ(family->get_family_info()->get_config_data_width(), 32u);
    }
    const auto die = info("ZQP08");
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->get_family_info(), nullptr);
    ASSERT_NE(die->get_device_info(), nullptr);
    // The whole name must match: "zqp" is only a prefix and "zqp08 " has a trailing space, so
    // neither finds the die zqp08.
    for (const char* unknown : {"", "zqp", "zqp08 ", "OMBRELV", "gismar"})
        EXPECT_EQ(info(unknown), nullptr) << unknown;
}

TEST(DeviceParameters, TheFamilyDescribesItsOptionRegister)
{
    const auto family = info("quenby");
    const std::vector<NPCF_BLOCK>* blocks = family->get_family_info()->get_block_info_list();
    const NPCF_BLOCK* options = NPCF_MANAGER::search_block_from_list(blocks, NPCF_BLOCK_OPTION_BITS);
    ASSERT_NE(options, nullptr);
    const NPCF_DYN_DATA* bits = NPCF_MANAGER::search_dyn_data_from_list(options->get_dyn_values(), NPCF_DYN_DATA_OPTION_BITS);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->get_length(), 384u);
    ASSERT_NE(bits->get_ob_datas(), nullptr);
    // Every field lies inside the register and has a type of the shared names.
    for (const NPCF_OB_DATA& field : *bits->get_ob_datas())
    {
        // The sum is the first bit past the field: the one at 90 with 1 bit gives 91, under 384. A
        // field ending exactly at 384 would pass too.
        EXPECT_LE(field.get_bit_index() + field.get_data_length(), bits->get_length());
        EXPECT_TRUE(NPCF_MANAGER::check_type_enum_supported(NPCF_ENUM_TABLE_OB_DATA, field.get_ob_data_type(),
                                                            nullptr, nullptr));
    }
    EXPECT_EQ(NPCF_MANAGER::search_dyn_data_from_list(options->get_dyn_values(), NPCF_DYN_DATA_PREAMBLE), nullptr);
    EXPECT_EQ(NPCF_MANAGER::search_block_from_list(blocks, NPCF_BLOCK_SYNC2), nullptr);
    // A null list counts as an empty one, so the result of a getter that may return null can be
    // passed on directly.
    EXPECT_EQ(NPCF_MANAGER::search_block_from_list(nullptr, NPCF_BLOCK_SYNC1), nullptr);
    const NPCF_BLOCK* sync = NPCF_MANAGER::search_block_from_list(blocks, NPCF_BLOCK_SYNC1);
    ASSERT_NE(sync, nullptr);
    ASSERT_NE(sync->get_const_values(), nullptr);
    EXPECT_EQ(sync->get_const_values()->front().get_value(), 0x6A6A6A6Au);
    EXPECT_EQ(sync->get_dyn_values(), nullptr);
    EXPECT_EQ(sync->get_frame(), nullptr);
}

TEST(DeviceParameters, ADieGivesItsConstantsAndChainLengths)
{
    const auto die = info("zqp50");
    const NPCF_DEVICE_INFO& parameters = *die->get_device_info();
    bool found = false;
    EXPECT_EQ(parameters.get_const_uint(NPCF_PARAMETER_CRAM_FRAME_COUNT, &found), 14u);
    EXPECT_TRUE(found);
    // found is still true from the lookup before, so this also shows that a miss resets it.
    EXPECT_EQ(parameters.get_const_uint(NPCF_PARAMETER_ERAM_ROW_COUNT, &found), 0u);
    EXPECT_FALSE(found);
    const NPCF_PARAMETER* chains = NPCF_MANAGER::search_parameter_from_list(
        parameters.get_parameter_list(), NPCF_PARAMETER_IOCSR_CFF, NPCF_IOCSR_CHAIN_LENGTHS);
    ASSERT_NE(chains, nullptr);
    EXPECT_EQ(chains->get_length(), chains->get_const_values()->size());
    EXPECT_EQ(chains->get_const_values()->front(), 700u);
    // The kind is present but only with sub-kind 89, so the sub-kind alone makes this miss.
    EXPECT_EQ(NPCF_MANAGER::search_parameter_from_list(parameters.get_parameter_list(), NPCF_PARAMETER_IOCSR_CFF, 1),
              nullptr);
}

TEST(DeviceParameters, TypeNamesComeFromTheSharedTables)
{
    struct CASE
    {
        unsigned table;
        unsigned type;
        bool known;
        const char* name;
    } cases[] = {
        {NPCF_ENUM_TABLE_OB_DATA, NPCF_OB_DATA_POF_ID, true, "POF_ID"},
        {NPCF_ENUM_TABLE_OB_DATA, NPCF_OB_DATA_RESERVED1, true, "RESERVED1"},
        {NPCF_ENUM_TABLE_OB_DATA, NPCF_OB_DATA_NON_AS_DEVICE, true, "NON_AS_DEVICE"},
        {NPCF_ENUM_TABLE_BLOCK, NPCF_BLOCK_CRAM, true, "CRAM"},
        {NPCF_ENUM_TABLE_RBA_CFF, NPCF_RBA_CFF_OSCCFF, true, "OSCCFF"},
        {NPCF_ENUM_TABLE_OB_DATA, 0, false, ""},
        {NPCF_ENUM_TABLE_OB_DATA, NPCF_OB_DATA_TYPE_MAX, false, ""},
        {NPCF_ENUM_TABLE_RBA_CFF + 1, 1, false, ""},
    };
    for (const CASE& c : cases)
    {
        // Fresh for each case: a rejected pair leaves the string untouched, which is why those
        // cases expect an empty name.
        std::string name;
        EXPECT_EQ(NPCF_MANAGER::check_type_enum_supported(c.table, c.type, &name, nullptr), c.known)
            << c.table << "/" << c.type;
        EXPECT_EQ(name, c.name);
    }
}

}  // namespace
