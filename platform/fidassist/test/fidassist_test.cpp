// The .fid and .smh files: what the parsers read back and refuse, and a
// device's reader on its data file and a design's map.
#include "fidassist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A device of 4 frames of 10 EDCRC bits, two of them phantom (2 and 7).
struct SAMPLE
{
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1;
    SAMPLE()
    {
        // Four frames of 10 bits less 2 phantom bits each give 4 * 8 = 32 image bits. config_bits
        // has to agree with that, so changing the frame count, the frame width or the phantom list
        // means changing it too.
        fid.name = "ZSAMPLE";
        fid.algo_type = 1;
        fid.revision = 3;
        fid.config_bits = 32;
        type1 = {4, 8, 5, 74, 4, 10, 1, 32, {2, 7}};
        // The pointer aims at this object's own type1. Edits to type1 after construction are
        // therefore seen through fid, but a copied SAMPLE would still point into the one it was
        // copied from.
        fid.type1 = &type1;
    }
};

// The last three values of an entry are frame, bit and region mask, where bit n of the mask stands
// for region n + 1. {0, 3, 0, 6} puts bit 0 of frame 3 in regions 2 and 3. Entries must ascend,
// and with region_count 3 a mask may not go above 7.
FIDQ_SMH sample_map(uint32_t check_value)
{
    FIDQ_SMH smh;
    smh.name = "ZSAMPLE";
    smh.check_value = check_value;
    smh.revision = 2;
    smh.region_count = 3;
    smh.sequence_key = "ABCDEFGHIJKLMNOP";
    smh.sequence_start = 5;
    smh.sequence_size = 40;
    smh.entries = {{0, 0, 1, 1}, {0, 0, 9, 4}, {0, 3, 0, 6}};
    return smh;
}

TEST(FidassistFiles, BothKindsReadBackWhatWasWritten)
{
    SAMPLE s;
    const std::vector<uint8_t> fid_bytes = FIDQ_FILES::build_fid(s.fid, "test");
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1;
    FIDQ_FID_TYPE2 type2;
    std::string error;
    ASSERT_TRUE(FIDQ_FILES::parse_fid(fid_bytes.data(), fid_bytes.size(), fid, type1, type2, error)) << error;
    EXPECT_EQ(fid.name, "ZSAMPLE");
    EXPECT_EQ(fid.algo_type, 1);
    // The parser links fid to the caller's type1 object, so that object must live as long as fid
    // is used. The pointer of the other family stays null.
    ASSERT_EQ(fid.type1, &type1);
    EXPECT_EQ(fid.type2, nullptr);
    EXPECT_EQ(type1.edcrc_bit_size, 10u);
    EXPECT_EQ(type1.bs_bit_size, 74u);
    EXPECT_EQ(type1.phantom_bits, (std::vector<uint32_t>{2, 7}));

    const std::vector<uint8_t> smh_bytes = FIDQ_FILES::build_smh(sample_map(0x1234), "");
    FIDQ_SMH smh;
    ASSERT_TRUE(FIDQ_FILES::parse_smh(smh_bytes.data(), smh_bytes.size(), smh, error)) << error;
    EXPECT_EQ(smh.check_value, 0x1234u);
    EXPECT_EQ(smh.sequence_key, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(smh.sequence_size, 40u);
    ASSERT_EQ(smh.entries.size(), 3u);
    EXPECT_EQ(smh.entries[2].mask, 6u);
}

TEST(FidassistFiles, DamagedFilesAreRefusedWithTheirFault)
{
    SAMPLE s;
    SAMPLE phantom_outside;
    // Both numbers are inside the 10-bit frame, so it is their descending order that is refused.
    // The builder writes the list as given, which leaves the refusal to the parser.
    phantom_outside.type1.phantom_bits = {7, 2};
    FIDQ_SMH unordered = sample_map(0);
    // Puts bit 9 of frame 0 ahead of bit 1.
    std::swap(unordered.entries[0], unordered.entries[1]);
    FIDQ_SMH region_past_count = sample_map(0);
    // Mask 8 is bit 3, a fourth region, while the map has three. The expected message counts
    // entries from 0, so it says "entry 1".
    region_past_count.entries[1].mask = 8;
    std::vector<uint8_t> flipped = FIDQ_FILES::build_fid(s.fid, "");
    flipped[20] ^= 1;
    std::vector<uint8_t> cut = FIDQ_FILES::build_smh(sample_map(0), "");
    cut.resize(cut.size() - 9);
    const struct
    {
        // Chooses the parser, not the kind of the bytes: the second case hands a map to the .fid
        // parser on purpose.
        bool fid;
        std::vector<uint8_t> bytes;
        std::string fault;
    } cases[] = {
        {true, flipped, "CRC check failed"},
        {true, FIDQ_FILES::build_smh(sample_map(0), ""), "not a FID file (magic)"},
        {true, FIDQ_FILES::build_fid(phantom_outside.fid, ""), "phantom bits must ascend inside the frame"},
        {false, cut, "a packet runs past the end of the file (truncated file)"},
        {false, FIDQ_FILES::build_smh(unordered, ""), "the region entries must ascend"},
        {false, FIDQ_FILES::build_smh(region_past_count, ""), "entry 1 names a region the map does not have"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        FIDQ_FID fid;
        FIDQ_FID_TYPE1 type1;
        FIDQ_FID_TYPE2 type2;
        FIDQ_SMH smh;
        std::string error;
        const bool read = c.fid ? FIDQ_FILES::parse_fid(c.bytes.data(), c.bytes.size(), fid, type1, type2, error)
                                : FIDQ_FILES::parse_smh(c.bytes.data(), c.bytes.size(), smh, error);
        EXPECT_FALSE(read);
        // The whole text is compared, so rewording a parser message means changing this table as
        // well.
        EXPECT_EQ(error, c.fault);
    }
}

// A reader on a device database of its own.
class FidassistReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folders.
        m_root = fs::temp_directory_path() / ("fidassist-" + std::to_string(getpid()));
        fs::create_directories(m_root / "programmer/fid");
        // Must be set before a test constructs its reader, which looks up the data file under this
        // folder.
        setenv("ZENTREL_DEVICE_DB", m_root.c_str(), 1);
        write("programmer/fid/ZSAMPLE.fid", FIDQ_FILES::build_fid(m_sample.fid, ""));
    }
    // Runs after a failed assertion too, so neither the variable nor the folder is left to the
    // next test.
    void TearDown() override
    {
        unsetenv("ZENTREL_DEVICE_DB");
        fs::remove_all(m_root);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = (m_root / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the caller gets its path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    fs::path m_root;
    SAMPLE m_sample;
    // 4 bytes are the 32 bits that the sample device's config_bits states.
    const uint8_t m_cram[4] = {};
};

TEST_F(FidassistReader, ConversionsStepOverThePhantomBits)
{
    // The name is given in lower case and still finds ZSAMPLE.fid.
    FIDQ_ASSISTANT reader("zsample", m_cram, 32, true, 0x1234);
    ASSERT_TRUE(reader.is_fid_valid()) << reader.get_error();
    EXPECT_EQ(reader.get_fid()->type1->edcrc_frame_size, 4u);
    const struct
    {
        // Image numbers skip phantom bits and bitstream numbers keep their places. Bit 8 has
        // phantoms 2 and 7 below it, so its image bit is 8 - 2 = 6, while its bitstream bit is 32
        // + 8 = 40. A phantom bit, or bit 10 just past the frame, gives 0xFFFFFFFF in both.
        uint32_t edcrc, image, bitstream;
    } bits[] = {{0, 0, 32}, {1, 1, 32 + 1}, {2, 0xFFFFFFFF, 0xFFFFFFFF}, {3, 2, 32 + 3},
                {8, 6, 32 + 8},  {9, 7, 32 + 9},  {10, 0xFFFFFFFF, 0xFFFFFFFF}};
    for (const auto& b : bits)
    {
        SCOPED_TRACE(b.edcrc);
        EXPECT_EQ(reader.convert_edcrc_to_img_bit(b.edcrc, false), b.image);
        EXPECT_EQ(reader.convert_edcrc_to_bs_bit(b.edcrc), b.bitstream);
        // A bit without an image number has no way back to test.
        if (b.image != 0xFFFFFFFF)
        {
            EXPECT_EQ(reader.convert_img_to_edcrc_bit(b.image, false), b.edcrc);
        }
    }
    EXPECT_EQ(reader.convert_edcrc_to_bs_frame(3), 4u);
    // Frames run from 0 to 3, so 4 is the first one outside.
    EXPECT_EQ(reader.convert_edcrc_to_bs_frame(4), 0xFFFFFFFF);
}

TEST_F(FidassistReader, MapStatusesAndRegions)
{
    FIDQ_ASSISTANT reader("ZSAMPLE", m_cram, 32, false, 0xFFFF);
    FIDQ_SMH other_device = sample_map(77);
    other_device.name = "ZOTHER";
    FIDQ_SMH on_a_phantom = sample_map(77);
    // Bit 7 still ascends after bit 1, so the file parses. The refusal comes from laying the map
    // on this device, where bit 7 is phantom.
    on_a_phantom.entries[1].bit = 7;
    const std::string good = write("good.smh", FIDQ_FILES::build_smh(sample_map(77), ""));
    std::vector<uint8_t> damaged = FIDQ_FILES::build_smh(sample_map(77), "");
    damaged.back() ^= 0x40;
    const struct
    {
        std::string file;
        // The design's value given to set_smh, which must equal the one in the map: 77 in these
        // files, so 78 is a mismatch.
        uint32_t check_value;
        uint8_t status;
    } cases[] = {
        {(m_root / "missing.smh").string(), 77, FIDQ_SMH_CANT_OPEN},
        {m_root.string(), 77, FIDQ_SMH_CANT_OPEN},
        {"/dev/zero", 77, FIDQ_SMH_CANT_OPEN},
        {write("damaged.smh", damaged), 77, FIDQ_SMH_DAMAGED},
        {write("other.smh", FIDQ_FILES::build_smh(other_device, "")), 77, FIDQ_SMH_OTHER_DEVICE},
        {write("phantom.smh", FIDQ_FILES::build_smh(on_a_phantom, "")), 77, FIDQ_SMH_OTHER_DEVICE},
        {good, 78, FIDQ_SMH_CRC_MISMATCH},
    };
    // Before a map is loaded, even a bit that the sample map lists has no region.
    EXPECT_EQ(reader.get_smh_region(0, 1), FIDQ_REGION_NONE);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(reader.set_smh(c.file, c.check_value), c.status);
        EXPECT_EQ(reader.get_smh_file(), "") << "a refused map is not stored";
    }
    ASSERT_EQ(reader.set_smh(good, 77), FIDQ_SMH_OK);
    EXPECT_EQ(reader.get_smh_file(), good);
    EXPECT_EQ(reader.get_smh_revision(), 2u);
    // The result is the entry's mask, not a region number: 4 means region 3.
    EXPECT_EQ(reader.get_smh_region(0, 9), 4u);
    EXPECT_EQ(reader.get_smh_region(0, 3), FIDQ_REGION_NOT_CRITICAL);
    EXPECT_EQ(reader.get_smh_region(0, 7), FIDQ_REGION_PHANTOM);
    EXPECT_EQ(reader.get_smh_region(4, 0), FIDQ_REGION_INVALID);
    // With true, only bits listed in the map count; with false, any configuration bit does. Bit 1
    // of frame 3 is not listed, so the two answers differ for it.
    EXPECT_TRUE(reader.is_cram_bit(3, 0, true));
    EXPECT_FALSE(reader.is_cram_bit(3, 1, true));
    EXPECT_TRUE(reader.is_cram_bit(3, 1, false));
    EXPECT_FALSE(reader.is_cram_bit(3, 2, false)) << "a phantom bit is no configuration bit";
    EXPECT_TRUE(reader.is_cram_frame(3, true));
    EXPECT_FALSE(reader.is_cram_frame(1, true));
    EXPECT_EQ(reader.set_smh(write("other2.smh", FIDQ_FILES::build_smh(other_device, "")), 77), FIDQ_SMH_OTHER_DEVICE);
    EXPECT_EQ(reader.get_smh_file(), good) << "a refused map keeps the one loaded before";
}

TEST_F(FidassistReader, DataOfAnotherImageSizeOrFileIsNoData)
{
    FIDQ_ASSISTANT wrong_size("ZSAMPLE", m_cram, 64, false, 0);
    EXPECT_FALSE(wrong_size.is_fid_valid());
    EXPECT_NE(wrong_size.get_error().find("has 64 bits"), std::string::npos) << wrong_size.get_error();
    FIDQ_ASSISTANT missing("ZNONE", m_cram, 32, false, 0);
    EXPECT_FALSE(missing.is_fid_valid());
    // get_fid() gives a record even when the data file is missing; only its family pointer is
    // null.
    EXPECT_EQ(missing.get_fid()->type1, nullptr);
}

// A file the reader would not take is named with its cause, as the
// file-path layer's reader says it, by read_bytes and by both of the
// reader's loads; the cap is MOST_BYTES.
TEST_F(FidassistReader, AFileThatCannotBeReadIsNamedWithItsCause)
{
    const std::string good = write("good.smh", FIDQ_FILES::build_smh(sample_map(77), ""));
    // Sparse: nothing of it is read.
    const std::string big = (m_root / "big.smh").string();
    // Creates the empty file that resize_file needs. The braces matter: with parentheses this
    // would declare a new variable named big.
    std::ofstream{big};
    fs::resize_file(big, FIDQ_FILES::MOST_BYTES + 1);
    EXPECT_EQ(FIDQ_FILES::MOST_BYTES, uint64_t(256) << 20);
    const struct
    {
        std::string file, cause;
    } cases[] = {
        {(m_root / "missing.smh").string(), "No such file or directory"},
        {m_root.string(), "it is a folder, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
        {big, "it is larger than 268435456 bytes"},
    };
    FIDQ_ASSISTANT reader("ZSAMPLE", m_cram, 32, false, 0xFFFF);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> bytes;
        // A value that no cause matches, so a refusal that left the text unwritten would show.
        std::string why = "unset";
        EXPECT_FALSE(FIDQ_FILES::read_bytes(c.file, bytes, &why));
        EXPECT_EQ(why, c.cause);
        EXPECT_FALSE(FIDQ_FILES::read_bytes(c.file, bytes)) << "the cause is not asked";
        EXPECT_EQ(reader.set_smh(c.file, 77), FIDQ_SMH_CANT_OPEN);
        EXPECT_EQ(reader.get_error(), "can't read " + c.file + ": " + c.cause);
    }
    // The same reader takes a good map after four refusals, so a failed load does not spoil it.
    EXPECT_EQ(reader.set_smh(good, 77), FIDQ_SMH_OK);
    EXPECT_EQ(reader.get_smh_device_name(), "ZSAMPLE");

    // The device's data file too.
    FIDQ_ASSISTANT missing("ZNONE", m_cram, 32, false, 0);
    EXPECT_EQ(missing.get_error(), "can't read " + (m_root / "programmer/fid/ZNONE.fid").string() +
                                       ": No such file or directory");
}

TEST(FidassistSectors, SectorFamilyQueriesGoByTheSectorRecords)
{
    FIDQ_FID fid;
    fid.name = "ZSECTOR";
    fid.algo_type = 3;
    FIDQ_FID_TYPE2 type2;
    // The first value of each record is its index and the last its bits per frame. The second
    // sector differs from the first in all three values, so a mix-up of sectors would show below.
    type2.sectors = {{{{4, 2, 16}}}, {{{9, 3, 8}}}};
    fid.type2 = &type2;
    const std::vector<uint8_t> bytes = FIDQ_FILES::build_fid(fid, "");
    FIDQ_FID read;
    FIDQ_FID_TYPE1 type1;
    FIDQ_FID_TYPE2 read2;
    std::string error;
    ASSERT_TRUE(FIDQ_FILES::parse_fid(bytes.data(), bytes.size(), read, type1, read2, error)) << error;
    // As with type1, the record is linked to the object the caller passed in.
    ASSERT_EQ(read.type2, &read2);
    ASSERT_EQ(read2.sectors.size(), 2u);
    EXPECT_EQ(read2.sectors[1].infos[0].index, 9u);
    EXPECT_EQ(read2.sectors[1].infos[0].bits_per_frame, 8u);
}

}  // namespace
