#include "progdata.h"
#include "progdata_msgs.h"
#include "test_files.h"

#include <cstring>

#include "messaging.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

class ChainElementFiles : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = scratch_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    std::string make(const std::string& name, const std::string& arguments)
    {
        const std::string path = (m_folder / name).string();
        EXPECT_EQ(run_pgmfile("make " + arguments + " -o " + path), 0) << arguments;
        return path;
    }

    fs::path m_folder;
};

TEST_F(ChainElementFiles, AToolMadeSramFileGivesItsDeviceSizeAndChecksum)
{
    const std::string sof = make("design.sof", "--device ZH5G40 --seed 11");
    const std::string rbf = make("design.rbf", "--device ZH5G40 --seed 11");
    PGM_CHAIN_ELEMENT element;
    element.set_filename(sof);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZH5G40");
    EXPECT_EQ(element.get_device(), device);
    EXPECT_EQ(element.get_bitstream_size(false, 0), device->get_configuration_bit_count());
    // The checksum is the CRC-32 of the configuration bytes: the raw file of
    // the same seed holds exactly those bytes.
    const std::vector<uint8_t> raw = read_bytes(rbf);
    EXPECT_EQ(element.get_checksum(true), static_cast<uint32_t>(crc32(0, raw.data(), static_cast<uInt>(raw.size()))));
    EXPECT_EQ(0, std::memcmp(element.get_bitfield()->get_cff_base_address(), raw.data(), raw.size()));

    // The raw file needs its device from the element, and then fits it.
    PGM_CHAIN_ELEMENT raw_element(device);
    raw_element.set_filename(rbf);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&raw_element, true, nullptr, true, PGMIO_PS_X1, false, false));
    EXPECT_EQ(raw_element.get_checksum(true), element.get_checksum(true));
}

TEST_F(ChainElementFiles, AJtagIndirectFileBuildsItsFlashChild)
{
    const std::string jic = make("boot.jic", "--device ZC10A --flash ZS128 --seed 5 --size 8192");
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZC10A"));
    element.set_filename(jic);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
    ASSERT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 1u);
    EXPECT_EQ(element.get_n_children(PGM_POF_BLOCK_CONFIG), 0u);
    EXPECT_EQ(element.get_sec_device(0)->get_name(), "ZS128");
    std::string child_file;
    element.get_child_filename(0, child_file);
    EXPECT_EQ(child_file, jic);
    FIO_PATH child_path;
    element.get_child_filename(0, child_path);
    EXPECT_EQ(static_cast<std::string>(child_path), jic);
    EXPECT_TRUE(element.is_sfl());
    EXPECT_TRUE(element.has_sfl_child);
    element.set_child_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY, 0);
    // Reading the file again keeps what was asked of the child.
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
    EXPECT_EQ(element.get_child_operation_mask(0), PGM_OP_PROGRAM | PGM_OP_VERIFY);
}

TEST_F(ChainElementFiles, AFlashFpgaObjectFileHasItsFlashAreasAsChildren)
{
    const std::string pof = make("flash.pof", "--device ZQ25SA --seed 2");
    PGM_CHAIN_ELEMENT element;
    element.set_filename(pof);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
    ASSERT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 3u);
    EXPECT_EQ(element.get_child_user_display_name(0), "CFM");
    EXPECT_EQ(element.get_child_flash_map_type(0, PGM_POF_BLOCK_FLASH), PGM_FLASH_MAP_CFM);
    EXPECT_EQ(element.get_child_flash_map_type(1, PGM_POF_BLOCK_FLASH), PGM_FLASH_MAP_UFM);
    EXPECT_EQ(element.get_child_flash_map_type(2, PGM_POF_BLOCK_FLASH), PGM_FLASH_MAP_ICB);
    EXPECT_TRUE(element.is_quenby(false));
    EXPECT_FALSE(element.is_sram_quenby(nullptr));
    EXPECT_EQ(element.find_cfi_device_page(), -1);
}

// A corruption of a tool-made file, the message id it must give and a part
// of the message's text.
struct CORRUPTION
{
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    unsigned id;
    const char* text;
};

TEST_F(ChainElementFiles, DamagedFilesAreRefusedWithAClearMessageAndNoChange)
{
    const std::string good = make("good.sof", "--device ZC10A --seed 9");
    const std::vector<uint8_t> image = read_bytes(good);
    auto name_offset = [](const std::vector<uint8_t>& bytes) {
        const std::string needle = "ZC10A";
        return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) - bytes.begin();
    };
    const std::vector<CORRUPTION> cases = {
        {"truncated.sof", [](auto& b) { b.resize(b.size() / 2); }, PROGDATA_MSG_FILE_FORMAT_ERROR, "truncated"},
        {"short.sof", [](auto& b) { b.resize(10); }, PROGDATA_MSG_FILE_FORMAT_ERROR, "too short"},
        {"badcrc.sof", [](auto& b) { b[b.size() / 2] ^= 0x40; }, PROGDATA_MSG_FILE_CRC_ERROR, "CRC check failed"},
        {"magic.sof", [](auto& b) { b[0] = 'X'; }, PROGDATA_MSG_FILE_FORMAT_ERROR, "wrong magic"},
        {"kind.sof", [](auto& b) { b[0] = 'P'; }, PROGDATA_MSG_FILE_FORMAT_ERROR, "not a SRAM Object File"},
        {"count.sof", [](auto& b) { b[8] += 1; refresh_crc(b); }, PROGDATA_MSG_FILE_FORMAT_ERROR, "fewer packets"},
        {"extra.sof", [](auto& b) { b[8] -= 1; refresh_crc(b); }, PROGDATA_MSG_FILE_FORMAT_ERROR, "more data"},
        {"device.sof",
         [&](auto& b) { b[name_offset(b)] = 'Q'; refresh_crc(b); },
         PROGDATA_MSG_FILE_UNKNOWN_DEVICE, "QC10A, which the device database does not know"},
        {"empty.sof", [](auto& b) { b.clear(); }, PROGDATA_MSG_FILE_FORMAT_ERROR, "too short"},
    };
    for (const CORRUPTION& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = image;
        c.change(bytes);
        const fs::path path = m_folder / c.name;
        write_bytes(path, bytes);
        PGM_CHAIN_ELEMENT element;
        element.set_filename(path.string());
        MSG_CAPTURE capture;
        std::string text;
        EXPECT_FALSE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false,
                                                             false, &text));
        ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
        const MSG_CAPTURED posted = capture.of_kind(MSG_KIND_ERROR)[0];
        EXPECT_EQ(posted.id, c.id);
        EXPECT_NE(posted.text.find(c.text), std::string::npos) << posted.text;
        EXPECT_NE(posted.text.find(path.string()), std::string::npos) << posted.text;
        EXPECT_EQ(posted.text, text);
        EXPECT_EQ(element.get_device(), nullptr);
        EXPECT_EQ(element.get_bitfield(), nullptr);
    }
}

// A flash FPGA's SRAM object carries its image kind (packet 25) into the
// element's data; a kind outside 17 to 19 is refused as damage.
TEST_F(ChainElementFiles, AnImageKindReadsBackAndAnUnknownOneIsRefused)
{
    const std::string made = make("made.sof", "--device ZQ02SA --seed 3");
    for (const uint32_t kind : {17u, 19u, 16u, 20u})
    {
        SCOPED_TRACE(kind);
        PGMIO_BITFIELD sof;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file(made, sof));
        EXPECT_EQ(sof.get_image_kind(), 0u);
        sof.set_image_kind(kind);
        const std::string path = (m_folder / "kind.sof").string();
        ASSERT_TRUE(PGMIO_CONTAINER::write_file(path, sof));
        PGM_CHAIN_ELEMENT element;
        element.set_filename(path);
        MSG_CAPTURE capture;
        const bool known = kind >= 17 && kind <= 19;
        EXPECT_EQ(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false),
                  known);
        if (known)
        {
            ASSERT_NE(element.get_bitfield(), nullptr);
            EXPECT_EQ(element.get_bitfield()->get_image_kind(), kind);
        }
        else
        {
            ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
            EXPECT_NE(capture.of_kind(MSG_KIND_ERROR)[0].text.find("unexpected image-kind packet"), std::string::npos);
        }
    }
}

// The security options of an SRAM object (packet 76) reach the element: a
// root-key section makes its signing settings unusable, encryption is the
// named option, JTAG access turned off the element's flag; bits the packet
// does not define are refused as damage.
TEST_F(ChainElementFiles, SecurityOptionsOfASofReachTheElement)
{
    const std::string made = make("made.sof", "--device ZC10A --seed 3");
    const struct
    {
        uint32_t options;
        bool signed_file;
        bool encryption;
        bool jtag_disabled;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                 {4, false, false, true},  {7, true, true, true},   {8, false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        PGMIO_BITFIELD sof;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file(made, sof));
        sof.set_sof_options(c.options);
        const std::string path = (m_folder / "options.sof").string();
        ASSERT_TRUE(PGMIO_CONTAINER::write_file(path, sof));
        PGM_CHAIN_ELEMENT element;
        element.set_filename(path);
        MSG_CAPTURE capture;
        const bool known = (c.options & ~PGMIO_SOF_OPTIONS_ALL) == 0;
        ASSERT_EQ(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false),
                  known);
        if (!known)
        {
            ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
            EXPECT_NE(capture.of_kind(MSG_KIND_ERROR)[0].text.find("unexpected security-options packet"),
                      std::string::npos);
            continue;
        }
        std::vector<std::string> settings{"stale"};
        std::string text;
        bool signed_file = !c.signed_file;
        EXPECT_EQ(element.get_signing_settings(settings, text, path, signed_file, true), !c.signed_file);
        EXPECT_EQ(signed_file, c.signed_file);
        EXPECT_TRUE(settings.empty());
        EXPECT_EQ(element.get_options().at(PGM_SOF_OPTION_ENCRYPTION), c.encryption);
        EXPECT_EQ(element.is_jtag_disabled(), c.jtag_disabled);
    }
}

TEST_F(ChainElementFiles, FilesForAnotherDeviceOrSizeAreRefused)
{
    const std::string sof = make("other.sof", "--device ZC10A --seed 1");
    const std::string rbf = make("other.rbf", "--device ZC10A --seed 1");
    const std::string jic = make("other.jic", "--device ZC10A --flash ZS16 --seed 1 --size 4096");
    const PGM_DEVICE* small = PGM_DEVICE_INDEX::lookup_device("ZN1F40");
    struct
    {
        std::string file;
        unsigned id;
        const char* text;
    } cases[] = {
        {sof, PROGDATA_MSG_FILE_DEVICE_MISMATCH, "is for device ZC10A, not for device ZN1F40"},
        {rbf, PROGDATA_MSG_FILE_SIZE_MISMATCH, "but device ZN1F40 takes 2987776"},
        {jic, PROGDATA_MSG_FILE_DEVICE_MISMATCH, "not for device ZN1F40"},
        {(m_folder / "notes.txt").string(), PROGDATA_MSG_FILE_KIND_ERROR, "is not a programming file"},
        {(m_folder / "missing.sof").string(), PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        PGM_CHAIN_ELEMENT element(small);
        element.set_filename(c.file);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
        ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].id, c.id);
        EXPECT_NE(capture.of_kind(MSG_KIND_ERROR)[0].text.find(c.text), std::string::npos)
            << capture.of_kind(MSG_KIND_ERROR)[0].text;
        EXPECT_EQ(element.get_device(), small);
        EXPECT_EQ(element.get_bitfield(), nullptr);
    }
    // Without the fit check the file's device replaces the element's; a
    // raw file with no device at all gets "bitstream" only when allowed.
    PGM_CHAIN_ELEMENT element(small);
    element.set_filename(sof);
    EXPECT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, false, PGMIO_PS_X1, true, false));
    EXPECT_EQ(element.get_device_name(), "ZC10A");
    PGM_CHAIN_ELEMENT loose;
    loose.set_filename(rbf);
    EXPECT_FALSE(PGM_CHAIN_ELEMENT::create_chain_element(&loose, true, nullptr, true, PGMIO_PS_X1, true, false));
    EXPECT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&loose, true, nullptr, true, PGMIO_PS_X1, true, true));
    EXPECT_EQ(loose.get_device_name(), PGM_BITSTREAM_DEVICE_NAME);
    // A PR image is a region's bit stream: the temporary element of the PR
    // run (no device, its PR flag) takes it with the fit check on and
    // without the bitstream allowance.
    PGM_CHAIN_ELEMENT image;
    image.pr = true;
    image.set_filename(rbf);
    EXPECT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&image, true, nullptr, true, PGMIO_CONFIG_SCHEME(0), true,
                                                        false));
    EXPECT_EQ(image.get_device_name(), PGM_BITSTREAM_DEVICE_NAME);
    EXPECT_EQ(image.get_bitfield()->get_cff_bit_count(), read_bytes(rbf).size() * 8);
}

// A .jic the flash loader could not take: a flash image of no whole number
// of bytes, or a loader design not of the FPGA's size.
// The reader takes the largest data packet's bytes over from the file image
// instead of copying them: every section reads back as written, whichever
// packet that is and wherever it lies among the others.
TEST_F(ChainElementFiles, LargeDataPacketsReadBackAsWritten)
{
    const auto bytes = [](size_t count, uint8_t seed) {
        std::vector<uint8_t> data(count);
        for (size_t i = 0; i < count; ++i)
            data[i] = uint8_t(seed + i * 131 + (i >> 9));
        return data;
    };
    struct SECTION
    {
        uint32_t kind;
        uint32_t address;
        std::vector<uint8_t> data;
        unsigned bits;
    };
    struct CASE
    {
        const char* file;
        const char* flash;
        std::vector<SECTION> sections;
    };
    const size_t big = (1u << 20) + 3;
    const CASE cases[] = {
        {"pages.pof", "NAND_512Mb",
         {{PGM_POF_BLOCK_FLASH, 0x10, bytes(40, 1), 320},
          {PGM_POF_BLOCK_FLASH, 0x200000, bytes(big, 2), unsigned(big * 8 - 5)},
          {PGM_POF_BLOCK_FLASH, 0x100, bytes(big - 7, 3), unsigned((big - 7) * 8)}}},
        {"design.sof", nullptr, {{PGM_POF_BLOCK_CONFIG, 0, bytes(big, 4), unsigned(big * 8)}}},
        {"design.rbf", nullptr, {{PGM_POF_BLOCK_CONFIG, 0, bytes(big, 5), unsigned(big * 8)}}},
    };
    for (const CASE& c : cases)
    {
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_CONTAINER::kind_of_path(c.file));
        data.set_device_name("ZT1A");
        if (c.flash != nullptr)
            data.set_flash_device_name(c.flash);
        for (const SECTION& section : c.sections)
            data.add_section(section.kind, section.address, PGM_BIT_ARRAY(section.data.data(), section.bits));
        const std::string file = (m_folder / c.file).string();
        ASSERT_TRUE(PGMIO_CONTAINER::write_file(file, data)) << c.file;
        PGMIO_BITFIELD read;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file(file, read)) << c.file;
        ASSERT_EQ(read.get_n_sections(), c.sections.size()) << c.file;
        for (unsigned i = 0; i < c.sections.size(); ++i)
        {
            const PGMIO_SECTION& got = *read.get_section(i);
            EXPECT_EQ(got.kind, c.sections[i].kind) << c.file << " " << i;
            EXPECT_EQ(got.address, c.sections[i].address) << c.file << " " << i;
            EXPECT_EQ(got.data, data.get_section(i)->data) << c.file << " " << i;
        }
    }
}

// A flash group's pages are laid into one image, erased between them; a
// single page from byte 0 is that image as it was. The children name each
// page where the file put it.
TEST_F(ChainElementFiles, FlashGroupPagesBecomeOneImage)
{
    struct PAGE
    {
        uint32_t address;
        std::vector<uint8_t> bytes;
        unsigned bits;
    };
    struct CASE
    {
        const char* group;
        std::vector<PAGE> pages;
        std::vector<uint8_t> image;  // the merged bytes
        unsigned image_bits;
    };
    const CASE cases[] = {
        {"NAND_512Mb", {{0, {0x12, 0x34, 0x1F}, 24}}, {0x12, 0x34, 0x1F}, 24},
        {"QSPI_128Mb",
         {{4, {0xA1, 0xA2}, 16}, {0, {0x01, 0x02}, 16}, {9, {0x0C}, 8}},
         {0x01, 0x02, 0xFF, 0xFF, 0xA1, 0xA2, 0xFF, 0xFF, 0xFF, 0x0C},
         80},
    };
    for (const CASE& c : cases)
    {
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_POF);
        data.set_device_name("ZT1A");
        data.set_flash_device_name(c.group);
        for (const PAGE& page : c.pages)
            data.add_section(PGM_POF_BLOCK_FLASH, page.address, PGM_BIT_ARRAY(page.bytes.data(), page.bits));
        const std::string file = (m_folder / (std::string(c.group) + ".pof")).string();
        ASSERT_TRUE(PGMIO_CONTAINER::write_file(file, data));
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, true, PGMIO_PS_X1, false, false))
            << c.group;
        ASSERT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), c.pages.size() + 1) << c.group;
        for (unsigned i = 0; i < c.pages.size(); ++i)
        {
            EXPECT_EQ(element.get_child_user_display_name(i + 1), "Page_" + std::to_string(i)) << c.group;
            EXPECT_EQ(element.get_child_start_addr(i + 1, PGM_POF_BLOCK_FLASH), c.pages[i].address) << c.group;
            EXPECT_EQ(element.get_child_bitstream_size(i + 1, PGM_POF_BLOCK_FLASH), c.pages[i].bits) << c.group;
        }
        const PGMIO_BITFIELD& loaded = *element.get_bitfield();
        unsigned flash_sections = 0;
        for (unsigned i = 0; i < loaded.get_n_sections(); ++i)
            flash_sections += loaded.get_section(i)->kind == PGM_POF_BLOCK_FLASH;
        EXPECT_EQ(flash_sections, 1u) << c.group;
        const PGMIO_SECTION* image = loaded.find_section(PGM_POF_BLOCK_FLASH);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->address, 0u);
        EXPECT_EQ(image->data.n_bits(), c.image_bits) << c.group;
        EXPECT_EQ(std::vector<uint8_t>(image->data.get_data(), image->data.get_data() + image->data.n_bytes()), c.image)
            << c.group;
    }
}

TEST_F(ChainElementFiles, JicsTheLoaderCantTakeAreRefused)
{
    const PGM_DEVICE* fpga = PGM_DEVICE_INDEX::lookup_device("ZT1A");
    struct
    {
        const char* name;
        unsigned flash_bits;
        unsigned design_bits;
        const char* text;
    } cases[] = {
        {"odd.jic", 4095, 0, "holds a flash image of 4095 bits, which is no whole number of bytes"},
        {"short_design.jic", 4096, 1000, "holds 1000 configuration bits, but device ZT1A takes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_JIC);
        data.set_device_name("ZT1A");
        data.set_flash_device_name("ZS16");
        data.add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(c.flash_bits));
        if (c.design_bits != 0)
            data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(c.design_bits));
        const std::string path = (m_folder / c.name).string();
        ASSERT_TRUE(PGMIO_CONTAINER::write_file(path, data));
        PGM_CHAIN_ELEMENT element(fpga);
        element.set_filename(path);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
        ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
        EXPECT_NE(capture.of_kind(MSG_KIND_ERROR)[0].text.find(c.text), std::string::npos)
            << capture.of_kind(MSG_KIND_ERROR)[0].text;
        EXPECT_NE(capture.of_kind(MSG_KIND_ERROR)[0].text.find(path), std::string::npos);
        EXPECT_EQ(element.get_bitfield(), nullptr);
    }
}

TEST_F(ChainElementFiles, AnElementWithoutFileGetsDataOfItsDevicesSize)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT16"));
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, false, PGMIO_PS_X1, true, false));
    ASSERT_NE(element.get_bitfield(), nullptr);
    EXPECT_EQ(element.get_bitfield()->get_section(0)->data.n_bits(), 2097152u * 8);
    EXPECT_EQ(element.get_bitfield()->get_base_address()[0], 0xFF);  // an erased memory
    PGM_CHAIN_ELEMENT nothing;
    EXPECT_FALSE(PGM_CHAIN_ELEMENT::create_chain_element(&nothing, true, nullptr, false, PGMIO_PS_X1, true, false));
}

TEST(ChainElement, InstructionsComeFromTheDevicesTable)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZC10A"));
    const PGM_BIT_ARRAY& idcode = element.instr(PGM_INSTR_IDCODE);
    EXPECT_EQ(idcode.n_bits(), 10u);
    EXPECT_EQ(idcode.get_data_in_dword(0, 10), 0x006u);
    EXPECT_EQ(element.instr(PGM_INSTR_BYPASS).get_data_in_dword(0, 10), 0x3FFu);
    EXPECT_EQ(element.instr(PGM_INSTR_ERASE).get_data_in_dword(0, 10), PGM_INSTR_ABSENT);
    PGM_CHAIN_ELEMENT dummy(PGM_DEVICE_INDEX::lookup_device(PGM_DUMMY_PART_NAME));
    EXPECT_EQ(dummy.instr(PGM_INSTR_BYPASS).n_bits(), 1u);
    EXPECT_EQ(dummy.instr(PGM_INSTR_IDCODE).get_data_in_dword(0, 10), PGM_INSTR_ABSENT);
    PGM_CHAIN_ELEMENT none;
    EXPECT_EQ(none.instr(PGM_INSTR_IDCODE).get_data_in_dword(0, 10), PGM_INSTR_ABSENT);
}

TEST(ChainElement, ChildrenAccessorsAndInternalErrors)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZC10A"));
    EXPECT_FALSE(element.setup_child_device("NO_SUCH_FLASH", 1, false));
    ASSERT_TRUE(element.setup_child_device("CFI_1Gb", PGM_OP_EXAMINE, false));
    element.set_child_user_display_name(0, "Kelsq flash");
    EXPECT_EQ(element.get_child_operation_mask(0), PGM_OP_EXAMINE);
    EXPECT_EQ(element.get_child_user_display_name(0), "Kelsq flash");
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { element.get_child_operation_mask(1); }));
    EXPECT_FALSE(msg_run_guarded([&] { element.instr(PGM_INSTR_NAME(67)); }));
    EXPECT_FALSE(msg_run_guarded([&] { PGM_BIT_ARRAY(8).get_data_in_dword(0, 33); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"i < get_n_children(7)", "name < PGM_INSTR_COUNT", "count <= 32"}));
}

TEST_F(ChainElementFiles, ConcatenatedStreamsJoinTheElementsInChainOrder)
{
    PGM_CHAIN_ELEMENT a, b;
    a.set_filename(make("a.sof", "--device ZN1F40 --seed 1"));
    b.set_filename(make("b.sof", "--device ZG7P12 --seed 2"));
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&a, true, nullptr, true, PGMIO_PS_X1, false, false));
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&b, true, nullptr, true, PGMIO_PS_X1, false, false));
    std::vector<PGM_CHAIN_ELEMENT*> chain{&a, &b};
    bool ok = true;
    std::unique_ptr<PGMIO_BIT_VECTOR> stream(
        PGMIO_F2P::create_concatenated_bitstream(&chain, &ok, false, true, PGMIO_PS_X1, false, nullptr));
    ASSERT_TRUE(ok);
    const uint64_t na = a.get_bitstream_size(false, 0);
    EXPECT_EQ(stream->get_n_bits(), na + b.get_bitstream_size(false, 0));
    EXPECT_EQ(0, std::memcmp(stream->get_base_address(), a.get_bitfield()->get_cff_base_address(), na / 8));
    EXPECT_EQ(0, std::memcmp(stream->get_base_address() + na / 8, b.get_bitfield()->get_cff_base_address(), 64));
    const uint8_t* tail = stream->get_base_address() + stream->get_n_bits() / 8;
    EXPECT_EQ(tail[0] & tail[1] & tail[2] & tail[3], 0xFF) << "32 ones follow the stream";

    // One element with pre-padding: the pad bits are ones before the data.
    std::unique_ptr<PGMIO_BIT_VECTOR> padded(
        PGMIO_F2P::create_concatenated_bitstream(&b, &ok, true, true, 3, PGMIO_PS_X1, false, nullptr));
    PGM_BIT_ARRAY bits(padded->get_base_address(), 11);
    EXPECT_EQ(bits.get_data_in_dword(0, 3), 0x7u);
    EXPECT_EQ(bits.get_data_in_dword(3, 8), b.get_bitfield()->get_cff_base_address()[0]);

    PGM_CHAIN_ELEMENT empty;
    MSG_CAPTURE capture;
    std::unique_ptr<PGMIO_BIT_VECTOR> none(
        PGMIO_F2P::create_concatenated_bitstream(&empty, &ok, true, true, 0, PGMIO_PS_X1, false, nullptr));
    EXPECT_FALSE(ok);
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
}

TEST_F(ChainElementFiles, InMemoryImagesBecomeTemporaryFiles)
{
    std::vector<uint8_t> image = read_bytes(make("image.sof", "--device ZN1F40 --seed 4"));
    char* text = reinterpret_cast<char*>(image.data());
    EXPECT_TRUE(PGMIO_POF_IMAGE_WRITER::is_pof_image(text));
    EXPECT_FALSE(PGMIO_POF_IMAGE_WRITER::is_pof_image("design.sof"));
    ASSERT_TRUE(PGMIO_POF_IMAGE_WRITER::write_pof_image(&text));
    EXPECT_NE(text, reinterpret_cast<char*>(image.data()));
    EXPECT_EQ(read_bytes(text), image);
    PGM_CHAIN_ELEMENT element;
    element.set_filename(text);
    EXPECT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
    std::remove(text);
    delete[] text;

    image[20] ^= 1;  // a broken image is refused and the text stays
    char* broken = reinterpret_cast<char*>(image.data());
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGMIO_POF_IMAGE_WRITER::write_pof_image(&broken));
    EXPECT_EQ(broken, reinterpret_cast<char*>(image.data()));
}

TEST_F(ChainElementFiles, TheFileReaderGivesDataAndDevice)
{
    const std::string sof = make("read.sof", "--device ZC10A --seed 8");
    PGMIO_BITFIELD* data = nullptr;
    const PGM_DEVICE* device = nullptr;
    uint64_t info = 0;
    ASSERT_TRUE(PGMIO_DEVICE_FILE_READER::read_file(sof, &info, &data, &device, "none"));
    std::unique_ptr<PGMIO_BITFIELD> owned(data);
    EXPECT_EQ(device->get_name(), "ZC10A");
    EXPECT_EQ(info >> 32, uint64_t(PGMIO_FILE_SOF));
    EXPECT_EQ(static_cast<uint32_t>(info), data->get_checksum());
}

TEST_F(ChainElementFiles, ExaminedDataIsWrittenBackAsAProgrammingFile)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT16"));
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, false, PGMIO_PS_X1, true, false));
    element.get_bitfield()->get_section(0)->data[5] = false;
    const std::string out = (m_folder / "examined.pof").string();
    ASSERT_TRUE(element.write_pof(false, out, false));
    PGM_CHAIN_ELEMENT back;
    back.set_filename(out);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&back, true, nullptr, true, PGMIO_PS_X1, false, false));
    EXPECT_EQ(back.get_device_name(), "ZT16");
    EXPECT_EQ(back.get_checksum(true), element.get_checksum(true));
}

// CRC-16/X-25 of our files as an outside implementation computes it.
TEST_F(ChainElementFiles, PeerCrcOfTheContainerMatches)
{
    if (std::system("/usr/bin/python3 -c 'import crcmod' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-crcmod is not installed";
    const std::string sof = make("peer.sof", "--device ZN1F40 --seed 3");
    const std::string script = "/usr/bin/python3 -c \"import crcmod.predefined,sys;d=open(sys.argv[1],'rb').read();"
                               "c=crcmod.predefined.mkCrcFun('x-25')(d[:-2]);"
                               "sys.exit(0 if c==d[-2]|d[-1]<<8 else 1)\" " + sof;
    EXPECT_EQ(std::system(script.c_str()), 0);
}

}  // namespace
