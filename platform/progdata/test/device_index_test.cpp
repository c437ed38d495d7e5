/*
 * Checks the device database: lookups by name, number and JTAG ID must meet in one record, and the
 * constants, flash maps and features reached from a record must agree with it. Many checks follow
 * one path, from PGM_DEVICE_INDEX to a record, then by the record's constants name to a list in
 * PGM_PCF_CONTAINER, whose first entry is used. The index is shared by the whole process, so a
 * test that adds records has to leave it as it was: the fixture clears user-defined records, and a
 * test that adds test records clears those itself. The later tests compare the rows of the raw
 * device table pair by pair and ask for family features from tables of cases.
 */
#include "progdata.h"
#include "pgm_device_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace {

class DeviceIndex : public ::testing::Test
{
protected:
    // This runs after a failed assertion too, so a user record left by one test does not answer a
    // lookup in the next. Test records are not covered here.
    void TearDown() override { PGM_DEVICE_INDEX::clear_user_devices(); }
};

// Lookups by name, by device number and by JTAG ID (masks applied) find the
// same record.
struct LOOKUP_CASE
{
    const char* name;
    DEV_DEVICE_ENUM number;
    uint32_t idcode_on_board;  // what the device answers (version nibble may differ)
    DEV_FAMILY_ENUM family;
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class DeviceLookup : public DeviceIndex, public ::testing::WithParamInterface<LOOKUP_CASE>
{
};

TEST_P(DeviceLookup, NameNumberAndIdFindTheSameRecord)
{
    const LOOKUP_CASE& c = GetParam();
    bool found = false;
    const PGM_DEVICE* by_name = PGM_DEVICE_INDEX::lookup_device(c.name, &found);
    ASSERT_NE(by_name, nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(by_name->get_name(), c.name);
    EXPECT_EQ(by_name->get_family_type(), c.family);
    // The argument's type picks the lookup: text is a name, a DEV_DEVICE_ENUM a device number and
    // a uint32_t a JTAG ID. Pointers are compared, so all three must give the same record object
    // and not merely an equal one.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(c.number), by_name);
    // The board's answer is compared under the record's mask: 0x72A07EFD and 0x02A07EFD differ
    // only in the top four bits and both give ZC10A.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(c.idcode_on_board), by_name);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceLookup,
    ::testing::Values(LOOKUP_CASE{"ZC10A", DEV_DEVICE_ENUM(745), 0x02A07EFD, DEV_FAMILY_CORVANE},
                      // the version nibble is masked out of our own ID codes
                      LOOKUP_CASE{"ZC10A", DEV_DEVICE_ENUM(745), 0x72A07EFD, DEV_FAMILY_CORVANE},
                      LOOKUP_CASE{"ZT16", DEV_DEVICE_ENUM(764), 0x0100A0DD, DEV_FAMILY_TALLOW},
                      LOOKUP_CASE{"ZQ02SA", DEV_DEVICE_ENUM(824), 0x03100EFD, DEV_FAMILY_QUENBY},
                      LOOKUP_CASE{"ZQ50DAE", DEV_DEVICE_ENUM(864), 0x03128EFD, DEV_FAMILY_QUENBY},
                      LOOKUP_CASE{"ZC27X", DEV_DEVICE_ES_CHECKED_PART, 0x02A0FEFD, DEV_FAMILY_CORVANE},
                      LOOKUP_CASE{"ZL4S70", DEV_DEVICE_ENUM(761), 0x02A0EEFD, DEV_FAMILY_LUNSTER},
                      LOOKUP_CASE{"ZB2C570", DEV_DEVICE_ENUM(795), 0x02B09EFD, DEV_FAMILY_SOLLEN},
                      LOOKUP_CASE{"ZBV570", DEV_DEVICE_ENUM(804), 0x02B0AEFD, DEV_FAMILY_BRELKV},
                      LOOKUP_CASE{"ZB2C240", DEV_DEVICE_ENUM(792), 0x02B0BEFD, DEV_FAMILY_SOLLEN},
                      LOOKUP_CASE{"ZB2C1270", DEV_DEVICE_ENUM(798), 0x02B0CEFD, DEV_FAMILY_SOLLEN},
                      LOOKUP_CASE{"ZB2C1270Z", DEV_DEVICE_ENUM(799), 0x02B0DEFD, DEV_FAMILY_SOLLEN},
                      // the Sollen CPLD comes before the Marrele device that shares its ID
                      LOOKUP_CASE{"ZSL570", DEV_DEVICE_ENUM(763), 0x020A40DD, DEV_FAMILY_SOLLEN}));

TEST_F(DeviceIndex, NamesAreCaseSensitiveAndMissesSayNotFound)
{
    // Starts as true, so the miss has to set it to false.
    bool found = true;
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("zc10a", &found), nullptr);
    EXPECT_FALSE(found);
    // The two spellings are different names, so they must not give one record.
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("zc27x"), PGM_DEVICE_INDEX::lookup_device("ZC27X"));
    // The u suffix makes this a uint32_t and so a lookup by JTAG ID.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(0x12345EFDu), nullptr);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_ENUM(836))->get_name(), "ZQ04X");
}

TEST_F(DeviceIndex, TheDatabaseCoversEveryServedFamilyAndNumberedDevice)
{
    // One walk over the list collects what it holds, and the loops at the end look up what must be
    // there. Further families and devices do not fail the test.
    std::set<uint32_t> families;
    std::set<uint32_t> numbers;
    std::set<std::string> names;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        families.insert(device->get_user_family_type());
        numbers.insert(device->get_die_type());
        // insert reports false for a name that is already in the set, so each repeated name is
        // reported and the walk goes on.
        EXPECT_TRUE(names.insert(device->get_name()).second) << "duplicate name " << device->get_name();
        const PGM_JTAG_INFO* jtag = device->get_jtag_info();
        // A record may have no JTAG information, and a mask of 0 leaves no ID bits to compare. The
        // two codes named here end in 0x0DD and are the exceptions to the rule below.
        if (jtag != nullptr && jtag->idcode_mask(0) != 0 && jtag->idcode(0) != 0x0100A0DD &&
            jtag->idcode(0) != 0x020A40DD)
        {
            // The low 12 bits of a JTAG ID code are the manufacturer's identity and a fixed 1 bit,
            // so they are the same for all devices of one maker.
            EXPECT_EQ(jtag->idcode(0) & 0xFFF, 0xEFDu) << device->get_name();
        }
        if (jtag != nullptr)
        {
            // The JTAG standard makes BYPASS the instruction of all ones, so the code follows from
            // the register length: 8 bits give 0xFF and 10 bits give 0x3FF.
            EXPECT_EQ(device->get_instruction_code(PGM_INSTR_BYPASS), (1u << jtag->get_ir_length()) - 1);
        }
    }
    for (uint32_t family : {6, 7, 8, 9, 10, 15, 19, 22, 23, 25, 37, 38, 39, 40, 41, 42, 44, 45, 47, 48, 50,
                            51, 55, 56, 57, 59, 60, 61, 63, 64, 67, 68})
        EXPECT_TRUE(families.count(family)) << "family " << family;
    // Both ends are included, so 41 consecutive device numbers must be present.
    for (uint32_t number = 824; number <= 864; ++number)
        EXPECT_TRUE(numbers.count(number)) << "device " << number;
    for (uint32_t number : {802, 814, 867})
        EXPECT_TRUE(numbers.count(number)) << "device " << number;
}

TEST_F(DeviceIndex, PlaceholdersAndProcessorSystemRecords)
{
    const PGM_DEVICE* dummy = PGM_DEVICE_INDEX::lookup_device(PGM_DUMMY_PART_NAME);
    ASSERT_NE(dummy, nullptr);
    // The placeholder still has JTAG information, with an instruction register of a single bit.
    EXPECT_EQ(dummy->get_jtag_info()->get_ir_length(), 1u);
    const PGM_DEVICE* hps = PGM_DEVICE_INDEX::lookup_device("ZR5SX");
    // Bit 0x20 is masked out, so a family type of 15 or of 47 passes.
    EXPECT_EQ(hps->get_family_type() & ~0x20u, 15u);
    EXPECT_EQ(hps->get_sub_kind(), 23u);
    const PGM_DEVICE* marrele = PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_TALLOW_ALTERNATE);
    // The alternate device is recognised by its name, and ZT16, a device of the Tallow family
    // itself, must not be.
    EXPECT_TRUE(PGM_DEVICE_INDEX::is_soln_tallow_device(marrele->get_name()));
    EXPECT_FALSE(PGM_DEVICE_INDEX::is_soln_tallow_device("ZT16"));
}

TEST_F(DeviceIndex, InstructionTablesAndDeviceInformation)
{
    const PGM_DEVICE* fpga = PGM_DEVICE_INDEX::lookup_device("ZC10A");
    EXPECT_EQ(fpga->get_instruction_code(PGM_INSTR_IDCODE), 0x006u);
    // An instruction the device lacks gives PGM_INSTR_ABSENT and not 0, so a caller has to test
    // for that value before it shifts a code.
    EXPECT_EQ(fpga->get_instruction_code(PGM_INSTR_ERASE), PGM_INSTR_ABSENT);
    // A number that is no instruction name gives the same answer instead of an entry outside the
    // table.
    EXPECT_EQ(fpga->get_instruction_code(PGM_INSTR_NAME(99)), PGM_INSTR_ABSENT);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("ZT16")->get_instruction_code(PGM_INSTR_IDCODE), 0x059u);
    uint32_t value = 0;
    // Columns are asked for by name as text. The result tells whether the column exists and the
    // value comes back in the argument, so an unknown column differs from a column that holds 0.
    ASSERT_TRUE(fpga->get_info_value("use_sdm", value));
    EXPECT_EQ(value, 1u);
    ASSERT_TRUE(fpga->get_info_value("jtag_program_initialize_microsec", value));
    EXPECT_NE(value, 0u);
    EXPECT_FALSE(fpga->get_info_value("no_such_column", value));
    // The same column read through the structure, on a device where it is 0.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("ZB7256B")->get_device_info().jtag_program_initialize_microsec, 0u);
}

TEST_F(DeviceIndex, ProgrammingConstantsGiveTheFlashMapOfAFlashFpga)
{
    const PGM_DEVICE* quenby = PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_ENUM(841));
    // The record's constants name is the key into the container. The result is null for a name it
    // does not hold, so it is checked before front.
    const auto* list = PGM_PCF_CONTAINER::get_pcf_file_info(quenby->get_pcf());
    ASSERT_NE(list, nullptr);
    const PGMIO_PCF_FILE_INFO& info = list->front();
    // The size stands in the constants and in the device record, and the two must agree.
    EXPECT_EQ(info.get_device_bit_count(), quenby->get_configuration_bit_count());
    const PGMIO_PCF_BLOCK_INFO* map = info.get_block(1);
    ASSERT_NE(map, nullptr);
    // An assertion, because the loop below indexes five entries.
    ASSERT_EQ(map->entries.size(), 5u);
    for (unsigned i = 0; i < 5; ++i)
    {
        // The first value of an entry is its number, counted from 1.
        EXPECT_EQ(map->entries[i].first, i + 1);
        // The second value is a size in bits, so a page of 4096 bytes counts as 32,768. An entry
        // of 65,536 is two whole pages, one of 40,000 fails.
        EXPECT_EQ(map->entries[i].second % (4096 * 8), 0u) << "whole pages of 4096 bytes";
    }
    const auto* tallow = PGM_PCF_CONTAINER::get_pcf_file_info("zt16");
    ASSERT_NE(tallow, nullptr);
    // Within a device's constants the entry is picked by the silicon ID, so one name can cover
    // several dies.
    const PGMIO_TALLOW_CONSTANTS* constants = tallow->front().get_tallow_constants(0x1610);
    ASSERT_NE(constants, nullptr);
    // Two boot blocks, one up to word 65,536, then 65,536-word blocks.
    EXPECT_EQ(constants->block_count, 18);
    EXPECT_EQ(constants->boundary_address, 32768u);
    // Blocks 0 to 2 fill the first 65,536 words, so block 3 starts there. The 15 blocks from 3 to
    // 17 have 65,536 words each, which makes 1,048,576 words in all.
    EXPECT_EQ(constants->block_start[3], 65536u);
    const auto* small = PGM_PCF_CONTAINER::get_pcf_file_info("zt4");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small->front().get_tallow_constants(0x0411), nullptr) << "the density in the silicon ID";
    EXPECT_EQ(small->front().get_tallow_constants(0x0411)->block_count, 6);
    // An ID that this device's constants do not list gives null, even though it differs from the
    // larger device's ID only in the last digit.
    EXPECT_EQ(small->front().get_tallow_constants(0x1611), nullptr);
    EXPECT_EQ(tallow->front().get_tallow_constants(0x9999), nullptr);
    EXPECT_EQ(PGM_PCF_CONTAINER::get_pcf_file_info("no such constants"), nullptr);
}

// A flash CPLD's first constants entry: its configuration flash as the
// device bit count, its flash constants from the row of its flash
// description; the Marrele device on Brelk silicon carries the largest
// density's configuration flash and keeps its memory and ID codes.
TEST_F(DeviceIndex, FlashCpldsCarryTheirFlashConstants)
{
    const PGM_DEVICE* brelk = PGM_DEVICE_INDEX::lookup_device("ZBV570");
    const auto* list = PGM_PCF_CONTAINER::get_pcf_file_info(brelk->get_pcf());
    ASSERT_NE(list, nullptr);
    // 3840 words of 16 bits, 61,440 bits.
    EXPECT_EQ(list->front().get_device_bit_count(), 3840u * 16);
    const PGMIO_FLASH_CONSTANTS* flash = list->front().get_flash_constants();
    ASSERT_NE(flash, nullptr);
    // The record's first flash block is the user flash. Its size, start and address width stand in
    // the record and in the constants, and a change to one has to be made in the other.
    const PGM_FLASH_BLOCK& ufm = brelk->get_flash_blocks().front();
    EXPECT_EQ(flash->ufm_bits, ufm.size);
    EXPECT_EQ(flash->ufm_start, ufm.start);
    EXPECT_EQ(flash->address_bits, ufm.address_width);
    EXPECT_LT(flash->done_bit, 64u);
    ASSERT_EQ(flash->n_siid, 2u);
    // Two entries of 80 bits make 160 bits, and 80 bits are the ten characters compared on the
    // next line.
    EXPECT_EQ(flash->siid_bits, 2u * 80);
    EXPECT_EQ(std::string(flash->siid_table.begin(), flash->siid_table.begin() + 10), "ZENTRL04M1");
    EXPECT_EQ(flash->siid_flags, (std::vector<uint8_t>{1, 1}));
    // The same character ends the first identification entry above.
    EXPECT_EQ(brelk->get_swid(0), uint8_t('1'));
    ASSERT_NE(brelk->get_jtag_bsr(), nullptr);
    EXPECT_FALSE(brelk->get_jtag_bsr()->use_isp_clamp());

    const PGM_DEVICE* marrele = PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_TALLOW_ALTERNATE);
    const auto* own = PGM_PCF_CONTAINER::get_pcf_file_info(marrele->get_pcf());
    ASSERT_NE(own, nullptr);
    // 11,264 words of 16 bits, 180,224 bits. The record also has its own memory size and takes
    // Tallow constants by silicon ID, but has no flash constants.
    EXPECT_EQ(own->front().get_device_bit_count(), 11264u * 16);
    EXPECT_EQ(own->front().get_flash_constants(), nullptr);
    EXPECT_EQ(marrele->get_memory_size_bytes(), 2097152u);
    EXPECT_NE(own->front().get_tallow_constants(0x1610), nullptr);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("ZT1A")->get_jtag_bsr(), nullptr);
}

// The constants of a device under its lower-case name.
const PGMIO_PCF_FILE_INFO* constants_of(const PGM_DEVICE& device)
{
    // Looks up by the device's own name, not by the name of its die, so a test can compare the
    // two. The result is null when the container has no entry under that name; a list that is
    // found must not be empty.
    std::string name = device.get_name();
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto* list = PGM_PCF_CONTAINER::get_pcf_file_info(name);
    return list != nullptr ? &list->front() : nullptr;
}

TEST_F(DeviceIndex, DevicesOfOneDieShareEveryConstantUnderItsName)
{
    // Counts the devices whose own entry is another object than their die's entry. Without this
    // count the test would also pass if each device were its own die and nothing was compared.
    unsigned shared = 0;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        const PGMIO_PCF_FILE_INFO* own = constants_of(*device);
        // A device without a constants name must have no constants container either, and there is
        // nothing more to compare.
        if (device->get_pcf().empty())
        {
            EXPECT_EQ(device->get_pcf_info(), nullptr) << device->get_name();
            continue;
        }
        ASSERT_NE(device->get_pcf_info(), nullptr) << device->get_name();
        ASSERT_NE(own, nullptr) << device->get_name();
        // The die's entry is reached through the device and the die's name, own through the
        // container and the device's name. Both ways must lead to the same figures.
        const auto* die = device->get_pcf_info()->get_pcf_file_info(device->get_pcf());
        ASSERT_NE(die, nullptr) << device->get_name();
        shared += &die->front() != own;
        EXPECT_EQ(die->front().get_device_bit_count(), own->get_device_bit_count()) << device->get_name();
        // An assertion, because the loop indexes both entries with one counter.
        ASSERT_EQ(die->front().get_n_blocks(), own->get_n_blocks()) << device->get_name();
        for (unsigned i = 0; i < own->get_n_blocks(); ++i)
            EXPECT_EQ(die->front().get_block(i)->entries, own->get_block(i)->entries) << device->get_name();
        // Only whether both have these constants is compared, not what they hold.
        EXPECT_EQ(die->front().get_f2p_constants() != nullptr, own->get_f2p_constants() != nullptr);
    }
    EXPECT_GT(shared, 0u) << "some devices are built on a die of another name";
}

TEST_F(DeviceIndex, SramFpgaDiesCarryConfigurationConstantsAndTheirOptionRegister)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZT4B016");
    ASSERT_NE(device, nullptr);
    // The device's name and its die's name differ, so constants have to be looked up under the
    // name get_pcf gives.
    EXPECT_EQ(device->get_pcf(), "zt4p16");
    EXPECT_EQ(device->get_family_pcf(), "gismar");
    EXPECT_FALSE(device->get_fbgen_flow());
    const PGMIO_PCF_FILE_INFO& info = device->get_pcf_info()->get_pcf_file_info("zt4p16")->front();
    const PGMIO_F2P_CONSTANTS* constants = info.get_f2p_constants();
    ASSERT_NE(constants, nullptr);
    // An offered device's configuration data is its part-verification
    // bitstream, framed; a kept one's, and that of a family the database
    // cannot describe, is the die's core.
    const struct
    {
        const char* name;
        bool laid_out;
    } rows[] = {{"ZT4A016", true}, {"ZT4B016", true}, {"ZT4A025", true}, {"ZT5S020", true},
                {"ZT5S040", true}, {"ZO5E80", true},   {"ZD5A20", true},   {"ZH5G40", true},
                {"ZT4X099", false}, {"ZT2S010", false}, {"ZO5G90", false}, {"HV1SGXA", false}};
    for (const auto& row : rows)
    {
        const PGM_DEVICE* fpga = PGM_DEVICE_INDEX::lookup_device(row.name);
        // The die's core data, used below as the expected size when no stream is laid out.
        const PGMIO_F2P_CONSTANTS* core = fpga->get_pcf_info()->get_pcf_file_info(fpga->get_pcf())->front()
                                              .get_f2p_constants();
        // This is 0 for a device whose stream cannot be laid out, so the result both classifies
        // the device and gives the size of one that can.
        const uint64_t laid_out = PGMIO_CONFIG_STREAM::part_verification_bits(*fpga);
        EXPECT_EQ(laid_out != 0, row.laid_out) << row.name;
        // Without a layout the size is frames times frame length times data width. The first
        // factor is widened to 64 bits so that the product cannot overflow 32 bits.
        EXPECT_EQ(fpga->get_configuration_bit_count(),
                  row.laid_out ? laid_out
                               : uint64_t(core->get_n_frames()) * core->get_frame_length() * core->get_cb_data_width())
            << row.name;
    }
    // Each data line has a chain length of its own. The longest is 100, the same figure as the
    // device postamble checked further down.
    unsigned longest = 0;
    for (unsigned line = 0; line < constants->get_cb_data_width(); ++line)
        longest = std::max(longest, constants->get_iocsr_chain_length(line));
    EXPECT_EQ(longest, 100u);
    // Lines count from 0, so the width itself is one past the last line and must give 0.
    EXPECT_EQ(constants->get_iocsr_chain_length(constants->get_cb_data_width()), 0u);

    // The preservation bits cover the option register and leave out the
    // bits the family does not preserve.
    const PGMIO_F2P f2p(device, device->get_pcf());
    const PGMIO_F2P_DATA_ACCESS access(f2p);
    ASSERT_NE(info.get_preservation_info(), nullptr);
    const std::vector<uint8_t>& preserved = *info.get_preservation_info();
    // There is one preservation bit for each bit of the option register, packed eight to a byte.
    EXPECT_EQ(preserved.size() * 8, access.get_num_option_reg_bits());
    // Bit 120 is bit 0 of byte 15, so the mask 0x03 picks bits 120 and 121.
    EXPECT_EQ(preserved[120 / 8] & 0x03, 0) << "bits 120 and 121";
    ASSERT_NE(info.get_options_list(), nullptr);
    for (const PGMIO_PCF_OPTIONS& option : *info.get_options_list())
    {
        // An option without a place in the register carries NO_BIT_ADDRESS, which must not enter
        // the sum below.
        if (option.get_bit_address() != PGMIO_PCF_OPTIONS::NO_BIT_ADDRESS)
        {
            // Address plus size is the end of the field: an option of 2 bits at address 120 ends
            // at 122, which may equal the register's length but not pass it.
            EXPECT_LE(option.get_bit_address() + option.get_size(), access.get_num_option_reg_bits());
        }
    }

    EXPECT_EQ(access.get_option_preamble(), 0x6Au);
    // Four kinds of frame have start words of their own: the last periphery frame, frame 0, the
    // frames in between and the last frame, whose number is the frame count less one.
    EXPECT_EQ(access.get_frame_start_word(PGMIO_F2P_DATA_ACCESS::LAST_PERIPHERY_FRAME, false), 0x01u);
    EXPECT_EQ(access.get_frame_start_word(0, false), 0x02u);
    EXPECT_EQ(access.get_frame_start_word(1, false), 0x00u);
    EXPECT_EQ(access.get_frame_start_word(constants->get_n_frames() - 1, false), 0x03u);
    EXPECT_EQ(access.get_num_device_postamble_bits(), 100u);
    // Another family's die, or none, gives no layout.
    EXPECT_EQ(PGMIO_F2P_DATA_ACCESS(PGMIO_F2P(device, "zt5p20")).get_num_option_reg_bits(), 0u);
    // A null device is allowed and gives 0 like a die of another family, so a caller can ask
    // without checking first.
    EXPECT_EQ(PGMIO_F2P_DATA_ACCESS(PGMIO_F2P(nullptr, "zt4p16")).get_option_preamble(), 0u);
}

TEST_F(DeviceIndex, FamiliesWithoutConstantsOrPreservationSayHowTheyAreDescribed)
{
    // The flash FPGAs: the device-parameter library describes their dies;
    // here only their preservation bits.
    const PGM_DEVICE* quenby = PGM_DEVICE_INDEX::lookup_device("ZQ08DC");
    // The generator flow goes together with missing frame constants here, while ZT4B016 above has
    // the constants and not the flow.
    EXPECT_TRUE(quenby->get_fbgen_flow());
    EXPECT_EQ(quenby->get_family_pcf(), "Quenby");
    const PGMIO_PCF_FILE_INFO& die = quenby->get_pcf_info()->get_pcf_file_info(quenby->get_pcf())->front();
    EXPECT_EQ(die.get_f2p_constants(), nullptr);
    EXPECT_NE(die.get_preservation_info(), nullptr);

    // The opposite mix: frame constants but no preservation bits. Code that uses either one has to
    // test each for null by itself.
    const PGM_DEVICE* no_preservation = PGM_DEVICE_INDEX::lookup_device("ZT2S010");
    const auto* list = no_preservation->get_pcf_info()->get_pcf_file_info(no_preservation->get_pcf());
    EXPECT_NE(list->front().get_f2p_constants(), nullptr);
    EXPECT_EQ(list->front().get_preservation_info(), nullptr);

    // A device with neither kind of description still has an entry, so constants_of finds one and
    // only its parts are null.
    const PGM_DEVICE* other = PGM_DEVICE_INDEX::lookup_device("ZC10A");
    EXPECT_EQ(other->get_family_pcf(), "");
    EXPECT_EQ(constants_of(*other)->get_f2p_constants(), nullptr);
    EXPECT_EQ(constants_of(*other)->get_options_list(), nullptr);

    // A kept device that is not offered is still in the index.
    EXPECT_TRUE(PGM_DEVICE_INDEX::lookup_device("ZT4X099")->is_hidden());
    EXPECT_FALSE(PGM_DEVICE_INDEX::lookup_device("ZT4A016")->is_hidden());
}

TEST_F(DeviceIndex, UnknownIdsGetAUserRecordUntilEveryRequesterRemovedIt)
{
    bool user = false;
    // The last argument asks for a record to be added. Its name is made from the ID as eight
    // upper-case hexadecimal digits, with the leading zero kept.
    const PGM_DEVICE* unknown = PGM_DEVICE_INDEX::lookup_unknown_device(0x0BADCAFEu, &user, true);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(user);
    EXPECT_EQ(unknown->get_name(), "UNKNOWN_0BADCAFE");
    EXPECT_EQ(unknown->get_family_type(), DEV_FAMILY_GENERIC);
    // Once added, the record answers an ordinary lookup by ID as well.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(0x0BADCAFEu), unknown);

    // A second request for the same ID gives the same record and counts as another requester, so
    // two removals are needed.
    const PGM_DEVICE* again = PGM_DEVICE_INDEX::lookup_unknown_device(0x0BADCAFEu, &user, true);
    EXPECT_EQ(again, unknown);
    EXPECT_TRUE(user);
    // The first removal only takes one requester away. The record stays, so the pointer is still
    // good for the second removal.
    EXPECT_TRUE(PGM_DEVICE_INDEX::remove_user_device(unknown));
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("UNKNOWN_0BADCAFE"), nullptr) << "one requester left";
    EXPECT_TRUE(PGM_DEVICE_INDEX::remove_user_device(again));
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("UNKNOWN_0BADCAFE"), nullptr);

    // A known ID gives its record and adds nothing; without adding, the
    // shared unknown record.
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_unknown_device(0x0100A0DD, &user, true)->get_name(), "ZT16");
    EXPECT_FALSE(user);
    // Without adding, the answer is a record shared by all unknown IDs. It belongs to no
    // requester, so the removal below must fail.
    const PGM_DEVICE* shared = PGM_DEVICE_INDEX::lookup_unknown_device(0x1u, &user, false);
    EXPECT_NE(shared->get_name().find("UNKNOWN"), std::string::npos);
    EXPECT_EQ(shared->get_family_type(), DEV_FAMILY_GENERIC);
    EXPECT_FALSE(user);
    EXPECT_FALSE(PGM_DEVICE_INDEX::remove_user_device(shared));
    // Empty again: both requests were undone, and neither the known ID nor the shared record added
    // anything.
    EXPECT_TRUE(PGM_DEVICE_INDEX::get_user_device_list().empty());
}

TEST_F(DeviceIndex, UserDevicesNeedAFreshName)
{
    // The first three values are the instruction register length, the ID code and the ID mask.
    EXPECT_TRUE(PGM_DEVICE_INDEX::add_user_device("MY_BOARD_CPLD", PGM_JTAG_INFO(8, 0x1234, 0xFFFF, 0, 0, 0)));
    // The name alone decides: this record has another ID code and is still refused, as are a
    // built-in name and an empty one.
    EXPECT_FALSE(PGM_DEVICE_INDEX::add_user_device("MY_BOARD_CPLD", PGM_JTAG_INFO(8, 0x1, 0xFFFF, 0, 0, 0)));
    EXPECT_FALSE(PGM_DEVICE_INDEX::add_user_device("ZC10A", PGM_JTAG_INFO(8, 0x1, 0xFFFF, 0, 0, 0)));
    EXPECT_FALSE(PGM_DEVICE_INDEX::add_user_device("", PGM_JTAG_INFO(8, 0x1, 0xFFFF, 0, 0, 0)));
    // 0xABCD1234 under the mask 0xFFFF is 0x1234, the ID code given above.
    const PGM_DEVICE* mine = PGM_DEVICE_INDEX::lookup_device(0xABCD1234u);  // masked to the low 16 bits
    ASSERT_NE(mine, nullptr);
    // The code is made from the register length of 8 bits, as no instruction table was given.
    EXPECT_EQ(mine->get_instruction_code(PGM_INSTR_BYPASS), 0xFFu);
    EXPECT_TRUE(mine->is_user_device());
    EXPECT_EQ(mine->get_pcf_info(), nullptr);
    EXPECT_FALSE(mine->is_hidden());
}

// The names a lookup finds follow every change of the user-defined records:
// an edit frees the old name and takes the new one, a removal or a clear
// frees the name, and a built-in name stays taken throughout.
TEST_F(DeviceIndex, UserDeviceNamesFollowEditsRemovalsAndClears)
{
    // The records below share one ID code. That is allowed: only names have to differ between
    // user-defined records.
    const PGM_JTAG_INFO info(8, 0x1234, 0xFFFF, 0, 0, 0);
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("BOARD_A", info));
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("BOARD_B", info, PGM_BOUNDARY_SCAN_INFO()));
    EXPECT_FALSE(PGM_DEVICE_INDEX::add_user_device("BOARD_B", info)) << "the scan-info form's name is taken";
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("board_a"), nullptr) << "exact names only";

    const PGM_DEVICE* a = PGM_DEVICE_INDEX::lookup_device("BOARD_A");
    const PGM_DEVICE* b = PGM_DEVICE_INDEX::lookup_device("BOARD_B");
    ASSERT_NE(a, nullptr);
    // A refused edit gives null and leaves the record in place, so the next edits can still start
    // from it.
    EXPECT_EQ(PGM_DEVICE_INDEX::edit_user_device(a, "BOARD_B", info), nullptr) << "taken by another";
    EXPECT_EQ(PGM_DEVICE_INDEX::edit_user_device(a, "ZC10A", info), nullptr) << "taken by a built-in record";
    EXPECT_EQ(PGM_DEVICE_INDEX::edit_user_device(a, "", info), nullptr);
    // An edit may change the JTAG data and keep the name. The test goes on with the returned
    // pointer, since that is the one the lookup gives after an edit.
    const PGM_DEVICE* same = PGM_DEVICE_INDEX::edit_user_device(a, "BOARD_A", PGM_JTAG_INFO(6, 0x1, 0xFF, 0, 0, 0));
    ASSERT_NE(same, nullptr) << "a record may keep its own name";
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("BOARD_A"), same);

    const PGM_DEVICE* renamed = PGM_DEVICE_INDEX::edit_user_device(same, "BOARD_C", info);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("BOARD_C"), renamed);
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("BOARD_A"), nullptr);
    // This works only if the rename gave the old name back.
    EXPECT_TRUE(PGM_DEVICE_INDEX::add_user_device("BOARD_A", info)) << "the old name is free again";

    EXPECT_TRUE(PGM_DEVICE_INDEX::remove_user_device(b));
    EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("BOARD_B"), nullptr);
    // A built-in record cannot be removed.
    EXPECT_FALSE(PGM_DEVICE_INDEX::remove_user_device(PGM_DEVICE_INDEX::lookup_device("ZC10A")));
    EXPECT_TRUE(PGM_DEVICE_INDEX::add_user_device("BOARD_B", info));
    // Three records: BOARD_C from the rename, and BOARD_A and BOARD_B added again.
    EXPECT_EQ(PGM_DEVICE_INDEX::get_user_device_list().size(), 3u);

    PGM_DEVICE_INDEX::clear_user_devices();
    for (const char* name : {"BOARD_A", "BOARD_B", "BOARD_C"})
        EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(name), nullptr) << name;
    EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("ZC10A"), nullptr);
    // A clear must free the names as well as drop the records, or this would be refused.
    EXPECT_TRUE(PGM_DEVICE_INDEX::add_user_device("BOARD_C", info));
}

// Whether every record's name is its own follows the records: two test
// records of one name share it until they go, and so does a test record
// that an unknown id's user record is named after until that is removed.
TEST_F(DeviceIndex, TheListSaysWhetherAnyNameIsShared)
{
    // Asks the index for its flag and works out the answer from the list itself. The check is
    // inside, so each call below also tests the flag against what the list holds at that moment.
    const auto names_unique = [] {
        bool unique = false;
        const std::vector<const PGM_DEVICE*> list = PGM_DEVICE_INDEX::get_device_list(unique);
        std::set<std::string> names;
        for (const PGM_DEVICE* device : list)
            names.insert(device->get_name());
        // A set keeps one of each name, so it is smaller than the list exactly when some name
        // occurs twice.
        EXPECT_EQ(unique, names.size() == list.size()) << "the flag tells what the list holds";
        return unique;
    };
    EXPECT_TRUE(names_unique());
    // The braces zero the row, so it has no ID code and only the name and families set below.
    PGM_DEVICE_TABLE_ROW row{};
    row.name = "ZWTWICE";
    row.family = row.user_family = DEV_FAMILY_BRELK7000B;
    // The same row twice gives two records of one name, so the list is one longer than the set of
    // names.
    PGM_DEVICE_INDEX::add_test_records({row, row});
    EXPECT_FALSE(names_unique());
    PGM_DEVICE_INDEX::clear_test_records();
    EXPECT_TRUE(names_unique());

    // The name that lookup_unknown_device makes for the ID 0x0BAD0EFD used below. The test record
    // has no ID code, so the lookup does not find it and adds a user record of the same name.
    row.name = "UNKNOWN_0BAD0EFD";
    PGM_DEVICE_INDEX::add_test_records({row});
    bool user_defined = false;
    const PGM_DEVICE* unknown = PGM_DEVICE_INDEX::lookup_unknown_device(0x0BAD0EFD, &user_defined, true);
    ASSERT_TRUE(user_defined);
    EXPECT_FALSE(names_unique());
    // With the user record gone, the test record is the only one with that name.
    EXPECT_TRUE(PGM_DEVICE_INDEX::remove_user_device(unknown));
    EXPECT_TRUE(names_unique());
    // A user record with a name of its own leaves the flag true, and so does clearing the test
    // records beside it.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("BOARD_A", PGM_JTAG_INFO(8, 0x1234, 0xFFFF, 0, 0, 0)));
    EXPECT_TRUE(names_unique());
    PGM_DEVICE_INDEX::clear_test_records();
    EXPECT_TRUE(names_unique());
}

}  // namespace

namespace {

// The silicon IDs the engine accepts for a device: a configuration
// device's (its programming constants, "T" and the id) and a flash CPLD's
// identification-sector entries ("B" and the entry's bytes). Empty: it has
// none to read.
std::set<std::string> silicon_ids_of(const char* name)
{
    // The result is a sorted set, which set_intersection in the table test relies on.
    std::set<std::string> ids;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
    const std::vector<PGMIO_PCF_FILE_INFO>* files =
        device != nullptr ? PGM_PCF_CONTAINER::get_pcf_file_info(device->get_pcf()) : nullptr;
    if (files == nullptr || files->empty())
        return ids;
    // The letter in front keeps the two kinds of ID apart. The ID itself is written in decimal:
    // 0x1610 gives T5648.
    for (const PGMIO_TALLOW_CONSTANTS& constants : files->front().get_tallow_constants_list())
        ids.insert("T" + std::to_string(constants.silicon_id));
    const PGMIO_FLASH_CONSTANTS* flash = files->front().get_flash_constants();
    // A count of 0 is left out here because the next step divides by it.
    if (flash != nullptr && flash->n_siid != 0)
    {
        // The bits of all entries, divided by their number and by 8, give the bytes of one: 160
        // bits in 2 entries are 10 bytes each.
        const size_t entry = flash->siid_bits / flash->n_siid / 8;
        // Stops at the last entry that lies wholly inside the table, whatever the count says.
        for (size_t k = 0; k < flash->n_siid && (k + 1) * entry <= flash->siid_table.size(); ++k)
            ids.insert("B" + std::string(flash->siid_table.begin() + long(k * entry),
                                         flash->siid_table.begin() + long((k + 1) * entry)));
    }
    return ids;
}

// A flash memory behind an FPGA has no TAP: its group ("CFI", "NAND",
// "QSPI") names the loader kind the engine matches before it writes.
std::string flash_group(const PGM_DEVICE_TABLE_ROW& row)
{
    // The group is the text before the first underscore of a row without an ID code: CFI_512Mb
    // gives CFI. A row with an ID code, or a name without an underscore, gives an empty group.
    const std::string name = row.name;
    return row.idcode == 0 && name.find('_') != std::string::npos ? name.substr(0, name.find('_')) : "";
}

// A row whose device takes a programming file with data of its own.
bool takes_data(const PGM_DEVICE_TABLE_ROW& row)
{
    // One of the three sizes is enough, unless the row says that the device takes no programming
    // file.
    return !row.no_pof && (row.config_bits != 0 || row.memory_bytes != 0 || row.flash_cpld.cfm_bits != 0);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Compares only the bits that both masks keep. 0x02A07EFD and 0x72A07EFD differ by 0x70000000, so
// they are the same code when either mask drops the top four bits. A code of 0 means none and
// matches nothing.
bool same_idcode(const PGM_DEVICE_TABLE_ROW& a, const PGM_DEVICE_TABLE_ROW& b)
{
    return a.idcode != 0 && b.idcode != 0 && ((a.idcode ^ b.idcode) & a.idcode_mask & b.idcode_mask) == 0;
}

// Two devices whose files could be taken for each other (one JTAG ID code,
// or one data size) are told apart by what the engine checks before it
// writes: the JTAG ID code, else the silicon ID. Every pair of rows of the
// whole table is checked, so a new row that looks like another fails here.
TEST(DeviceTable, RowsThatLookAlikeAreToldApartByTheIdCodeOrTheSiliconId)
{
    size_t count = 0;
    const PGM_DEVICE_TABLE_ROW* rows = pgm_device_table(&count);
    // Pairs are collected and compared with an empty list at the end, so one run names them all.
    std::vector<std::string> alike;
    // Starting j behind i looks at each pair once and never at a row with itself.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
        {
            const PGM_DEVICE_TABLE_ROW& a = rows[i];
            const PGM_DEVICE_TABLE_ROW& b = rows[j];
            // Hidden rows, rows that are not devices and two rows of one name are no pair a user
            // could mix up.
            if (a.hidden || b.hidden || a.record_type != PGM_DEVICE_RECORD_TYPE_DEVICE ||
                b.record_type != PGM_DEVICE_RECORD_TYPE_DEVICE || std::string(a.name) == b.name)
                continue;
            // Equal sizes count only within one family, and a size of 0 is no match.
            const bool one_size = a.memory_bytes != 0 && a.memory_bytes == b.memory_bytes && a.family == b.family;
            // The pair matters if the ID codes agree, or if the sizes agree and at least one has
            // no ID code to tell it by. Two different codes already keep the devices apart,
            // whatever their sizes.
            if (!same_idcode(a, b) && !(one_size && (a.idcode == 0 || b.idcode == 0)))
                continue;
            // A device without data of its own has no file to mistake; an
            // engineering-sample record of a part is the part itself.
            if (!takes_data(a) || !takes_data(b) || lower(a.name) == lower(b.name) ||
                flash_group(a) != flash_group(b))
                continue;
            // The IDs are looked up only for pairs that got this far, since each needs a device
            // and its constants.
            const std::set<std::string> ids_a = silicon_ids_of(a.name), ids_b = silicon_ids_of(b.name);
            std::vector<std::string> shared;
            std::set_intersection(ids_a.begin(), ids_a.end(), ids_b.begin(), ids_b.end(), std::back_inserter(shared));
            // One die under two records (the same silicon IDs and data) takes
            // either's file.
            const bool one_die = ids_a == ids_b && a.memory_bytes == b.memory_bytes && a.config_bits == b.config_bits;
            // Silicon IDs settle the pair only if both devices have some. IDs with nothing in
            // common pass; the same IDs with the same sizes pass as one die; IDs that overlap only
            // in part are listed.
            if (ids_a.empty() || ids_b.empty() || (!shared.empty() && !one_die))
                alike.push_back(std::string(a.name) + " / " + b.name);
        }
    EXPECT_EQ(alike, std::vector<std::string>{});
}

// The features the engine and the vector-file writer ask instead of
// family numbers: each holds the devices of its families and none of
// their neighbours'.
TEST_F(DeviceIndex, FamilyFeaturesHoldTheDevicesOfTheirFamiliesOnly)
{
    using FEATURE = PGM_FAMILY_FEATURE;
    // Each feature has at least one device with it and one without it, so a feature that gives one
    // answer for all devices fails. A new feature needs both kinds of row as well.
    const struct
    {
        const char* device;
        FEATURE feature;
        bool has;
    } cases[] = {
        {"ZB3032A", FEATURE::RENDAL_WORD_LINES, true},   {"ZB7128AE", FEATURE::RENDAL_WORD_LINES, true},
        {"ZB7256B", FEATURE::RENDAL_WORD_LINES, true},   {"ZB7064A", FEATURE::RENDAL_WORD_LINES, false},
        {"ZB7512S", FEATURE::RENDAL_WORD_LINES, false},  {"ZB9320", FEATURE::RENDAL_WORD_LINES, false},
        {"ZB7064A", FEATURE::SOCKET_WITHOUT_CHAIN_READ, true}, {"ZB7512S", FEATURE::SOCKET_WITHOUT_CHAIN_READ, true},
        {"ZS16", FEATURE::SOCKET_WITHOUT_CHAIN_READ, true},    {"ZB7256B", FEATURE::SOCKET_WITHOUT_CHAIN_READ, false},
        {"ZSD8G", FEATURE::SOCKET_WITHOUT_CHAIN_READ, false},  {"ZQ08DC", FEATURE::FLASH_FPGA, true},
        {"ZC10A", FEATURE::FLASH_FPGA, false},           {"ZS16", FEATURE::SERIAL_CONFIG_DEVICE, true},
        {"ZSD8G", FEATURE::SERIAL_CONFIG_DEVICE, false}, {"ZBV240", FEATURE::SIID_NAMES_SWID, true},
        {"ZB2C240", FEATURE::SIID_NAMES_SWID, false},
        {"ZB7128AE", FEATURE::RENDAL_MSR_TIMES, true},   {"ZB7256B", FEATURE::RENDAL_MSR_TIMES, true},
        {"ZB3032A", FEATURE::RENDAL_MSR_TIMES, false},   {"ZB7064A", FEATURE::RENDAL_MSR_TIMES, false},
        {"ZD10SX", FEATURE::FRAME_DATA_20NM, true},      {"ZR5SX", FEATURE::FRAME_DATA_20NM, true},
        {"ZD5A20", FEATURE::FRAME_DATA_20NM, false},     {"ZC10A", FEATURE::FRAME_DATA_20NM, false},
        {"ZE7H50", FEATURE::LIBRARY_PROGRAMS_FLASH, true}, {"ZC10A", FEATURE::LIBRARY_PROGRAMS_FLASH, false},
        {"ZS16", FEATURE::GENERATOR_FAMILY, true},       {"ZD10L16", FEATURE::GENERATOR_FAMILY, true},
        {"ZE7H50", FEATURE::GENERATOR_FAMILY, true},     {"ZBV240", FEATURE::GENERATOR_FAMILY, true},
        {"ZC10A", FEATURE::GENERATOR_FAMILY, true},      {"ZQ08DC", FEATURE::GENERATOR_FAMILY, true},
        {"ZD10SX", FEATURE::GENERATOR_FAMILY, false},    {"ZB2C240", FEATURE::GENERATOR_FAMILY, false},
        {"ZS16", FEATURE::GENERATOR_CONFIG_DEVICE, true}, {"ZM1C4", FEATURE::GENERATOR_CONFIG_DEVICE, true},
        {"ZM2P32", FEATURE::GENERATOR_CONFIG_DEVICE, true}, {"CFI_1Mb", FEATURE::GENERATOR_CONFIG_DEVICE, true},
        {"ZT16", FEATURE::GENERATOR_CONFIG_DEVICE, true}, {"ZSD8G", FEATURE::GENERATOR_CONFIG_DEVICE, false},
        {"ZC10A", FEATURE::GENERATOR_CONFIG_DEVICE, false},
    };
    for (const auto& c : cases)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(c.device);
        // An assertion, so a device dropped from the database is reported by name before it is
        // used.
        ASSERT_NE(device, nullptr) << c.device;
        EXPECT_EQ(device->has_feature(c.feature), c.has) << c.device << ", feature " << int(c.feature);
    }
}

// A feature that carries a value gives it for its families only, and the
// key-programming families answer the device index with the kind and the
// key-state width their rows carry.
TEST_F(DeviceIndex, FamilyFeatureValuesBelongToTheFamiliesOfTheirRows)
{
    using FEATURE = PGM_FAMILY_FEATURE;
    const struct
    {
        DEV_FAMILY_ENUM family;
        FEATURE feature;
        // Optional, because 0 is a real value: the first row has key-programming kind 0, while a
        // family without the feature has no value at all.
        std::optional<uint32_t> value;
    } cases[] = {
        {DEV_FAMILY_NIMBREL, FEATURE::KEY_PROGRAMMING, 0u},     {DEV_FAMILY_GORSEL, FEATURE::KEY_STATE_WIDTH, 6u},
        {DEV_FAMILY_HALCORV, FEATURE::KEY_PROGRAMMING, 4u},     {DEV_FAMILY_HALCORV, FEATURE::KEY_STATE_WIDTH, 9u},
        {DEV_FAMILY_DRAVEL10GX, FEATURE::KEY_PROGRAMMING, 5u},  {DEV_FAMILY_SARNET, FEATURE::KEY_STATE_WIDTH, 21u},
        {DEV_FAMILY_ASC, FEATURE::KEY_PROGRAMMING, std::nullopt}, {DEV_FAMILY_MARREL2, FEATURE::FINAL_BIT, 30u},
        {DEV_FAMILY_TALLOW, FEATURE::FINAL_BIT, std::nullopt},  {DEV_FAMILY_TALLOW, FEATURE::CONFIG_STREAM_OFFSET, 0x20000u},
        // A feature without values gives none, even for its own family.
        {DEV_FAMILY_QUENBY, FEATURE::FLASH_FPGA, std::nullopt},
        {DEV_FAMILY_ENUM(200), FEATURE::KEY_PROGRAMMING, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pgm_family_value(c.family, c.feature), c.value)
            << "family " << int(c.family) << ", feature " << int(c.feature);
    // The list of families, the yes or no answer and the value must agree: a family listed for one
    // of these three features has the feature and a value for it.
    for (FEATURE feature : {FEATURE::KEY_PROGRAMMING, FEATURE::GENERATOR_SCHEMES, FEATURE::CONFIG_DONE_BIT})
        for (DEV_FAMILY_ENUM family : pgm_family_feature_families(feature))
        {
            EXPECT_TRUE(pgm_family_has(family, feature)) << "family " << int(family);
            EXPECT_TRUE(pgm_family_value(family, feature).has_value()) << "family " << int(family);
        }
    // Both start at 99, so the expected 1 and 4 must have been written by the call.
    unsigned kind = 99, bits = 99;
    EXPECT_TRUE(PGM_DEVICE_INDEX::get_key_programming_kind(DEV_FAMILY_LUNSTER, kind, bits));
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(bits, 4u);
    // The family without a key-programming value above is refused by the device index too.
    EXPECT_FALSE(PGM_DEVICE_INDEX::get_key_programming_kind(DEV_FAMILY_ASC, kind, bits));
    // The count is fixed, so a family added to or dropped from key programming has to be changed
    // here as well.
    EXPECT_EQ(pgm_family_feature_families(FEATURE::KEY_PROGRAMMING).size(), 14u);
}

}  // namespace
