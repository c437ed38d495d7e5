// The flash image of a generated setup: blocks that overlap, pass the
// flash's end or outgrow their partition are refused with a message and
// leave no file; placed ones land where the setup says.
#include "pgm_programming_data.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"
#include "test_files.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct SETUP
{
    PGMIO_FILE_OPTIONS options;
    PGMIO_CCF ccf{FIO_PATH(""), "", &options, 0, 0, false, 10.0, 1.0, false, true};
};

class ProgdataFlashImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder a test, as ctest runs the tests of the fixture side by side.
        m_dir = scratch_folder(std::string("flash_image_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(run_pgmfile("make --device ZT1A --seed 3 -o " + (m_dir / "in.sof").string()), 0);
        write_bytes(m_dir / "raw.bin", std::vector<uint8_t>(1000, 0x5A));
    }
    // A setup of the design on page 0 (placed as given) and the raw file.
    void fill(SETUP& setup, unsigned mode, uint32_t start, uint32_t end, uint32_t raw_offset)
    {
        PGMIO_CCF& ccf = setup.ccf;
        setup.options.m_jic_output = true;
        ccf.set_device("ZS16");
        ccf.set_hlpr_device("ZT1A");
        ccf.set_output_file(FIO_PATH((m_dir / "out.jic").string()));
        ccf.set_n_pages(1);
        FIO_PATH sof((m_dir / "in.sof").string());
        ASSERT_TRUE(ccf.add_sof_file(&sof, 0, 0, 0, nullptr));
        ccf.set_addr_scheme(0, mode);
        ccf.set_start_address(start, 0);
        ccf.set_end_address(end, 0);
        HEX_FILE raw;
        raw.path = FIO_PATH((m_dir / "raw.bin").string());
        raw.auto_address = false;
        raw.normal_bit_order = true;
        raw.partition_name = "RAW";
        ASSERT_TRUE(ccf.add_rbf_file(raw, 0xFFFFFFFF, raw_offset));
    }
    fs::path m_dir;
};

TEST_F(ProgdataFlashImage, RefusedLayoutsLeaveNoFile)
{
    struct CASE
    {
        const char* name;
        unsigned mode;
        uint32_t start, end, raw_offset;
        const char* text;
    };
    const CASE cases[] = {
        {"the raw file inside the page", PGMIO_PAGE_ADDRESS_START, 0, 0xFFFFFFFF, 0x100, "overlaps"},
        {"the page past three cascaded flashes' end", PGMIO_PAGE_ADDRESS_START, 0x5FF000, 0xFFFFFFFF, 0,
         "passes the end of three cascaded ZS16"},
        {"the page larger than its partition", PGMIO_PAGE_ADDRESS_START_END, 0x0, 0xFFF, 0x100000,
         "does not fit between"},
    };
    for (const CASE& c : cases)
    {
        SETUP setup;
        fill(setup, c.mode, c.start, c.end, c.raw_offset);
        MSG_CAPTURE capture;
        EXPECT_FALSE(PGMIO_F2P::convert_sram_files(setup.ccf)) << c.name;
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.text), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_FALSE(fs::exists(m_dir / "out.jic")) << c.name;
    }
}

// A hexadecimal data file that is a pipe is refused, not waited on.
TEST_F(ProgdataFlashImage, AHexDataFileThatIsAPipeIsRefused)
{
    SETUP setup;
    fill(setup, PGMIO_PAGE_ADDRESS_AUTO, 0, 0xFFFFFFFF, 0x100000);
    ASSERT_EQ(::mkfifo((m_dir / "data.hex").c_str(), 0600), 0);
    HEX_FILE hex;
    hex.path = FIO_PATH((m_dir / "data.hex").string());
    hex.auto_address = false;
    hex.normal_bit_order = true;
    ASSERT_TRUE(setup.ccf.add_raw_file(hex, true, PGMIO_RAW_PARTITION, 0x200000));
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGMIO_F2P::convert_sram_files(setup.ccf));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Can't read hexadecimal file " + (m_dir / "data.hex").string()});
    EXPECT_FALSE(fs::exists(m_dir / "out.jic"));
}

TEST_F(ProgdataFlashImage, AutomaticBlocksTakeTheNextFreeBoundary)
{
    SETUP setup;
    fill(setup, PGMIO_PAGE_ADDRESS_AUTO, 0, 0xFFFFFFFF, 0);
    // The raw file is fixed at 0, so the page moves to the first free 64 KiB.
    setup.ccf.m_memory_map_file = true;
    ASSERT_TRUE(PGMIO_F2P::convert_sram_files(setup.ccf));
    PGMIO_BITFIELD jic;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "out.jic").string(), jic));
    const std::string map = [&] {
        std::ifstream in(m_dir / "out.map");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    EXPECT_EQ(map.rfind("BLOCK\tSTART ADDRESS\tEND ADDRESS\nRAW\t0x00000000\t0x000003E7\nPage_0\t0x00010000\t", 0), 0u)
        << map;
}

// A parallel flash's pages behind an FPGA's flash loader: one .pof whose
// device is the FPGA and whose one flash block holds page 0 from byte 0 and
// page 1 from its start address, erased between, as the programmer writes
// the flash. Two files on one page, or a loader that is no FPGA, are refused.
TEST_F(ProgdataFlashImage, FlashPagesOfAParallelFlashBehindItsLoader)
{
    const auto pages_setup = [&](SETUP& setup, const std::string& loader) {
        PGMIO_CCF& ccf = setup.ccf;
        setup.options.m_pof_output = true;
        ccf.set_device("CFI_4Mb");
        ccf.set_hlpr_device(loader);
        ccf.set_output_file(FIO_PATH((m_dir / "card.pof").string()));
        ccf.set_n_pages(2);
        for (unsigned page = 0; page < 2; ++page)
        {
            FIO_PATH sof((m_dir / "in.sof").string());
            ASSERT_TRUE(ccf.add_sof_file(&sof, page, 0, 0, nullptr));
            ccf.set_addr_scheme(page, PGMIO_PAGE_ADDRESS_START);
            ccf.set_start_address(page == 0 ? 0 : 0x40000, page);
        }
    };
    SETUP setup;
    pages_setup(setup, "ZT1A");
    EXPECT_EQ(setup.ccf.precheck_list(false), unsigned(PGMIO_PRECHECK_OK));
    ASSERT_TRUE(PGMIO_F2P::convert_sram_files(setup.ccf));
    PGMIO_BITFIELD pof;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "card.pof").string(), pof));
    EXPECT_EQ(pof.get_file_kind(), PGMIO_FILE_POF);
    EXPECT_EQ(pof.get_device_name(), "ZT1A");
    EXPECT_EQ(pof.get_flash_device_name(), "CFI_4Mb");
    ASSERT_EQ(pof.get_n_sections(), 1u);
    const PGMIO_SECTION& block = *pof.get_section(0);
    EXPECT_EQ(block.kind, PGM_POF_BLOCK_FLASH);
    EXPECT_EQ(block.address, 0u);
    std::vector<uint8_t> stream;
    ASSERT_TRUE(PGMIO_F2P::element_output_bytes(setup.ccf, *setup.ccf.get_device_chain(0, 0)[0], stream));
    ASSERT_EQ(block.data.n_bytes(), 0x40000 + stream.size());
    const uint8_t* bytes = block.data.get_data();
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), bytes));
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), bytes + 0x40000));
    EXPECT_TRUE(std::all_of(bytes + stream.size(), bytes + 0x40000, [](uint8_t b) { return b == 0xFF; }));

    SETUP crowded;
    pages_setup(crowded, "ZT1A");
    FIO_PATH second((m_dir / "in.sof").string());
    ASSERT_TRUE(crowded.ccf.add_sof_file(&second, 1, 0, 0, nullptr));
    MSG_CAPTURE capture;
    EXPECT_EQ(crowded.ccf.precheck_list(false), unsigned(PGMIO_PRECHECK_INPUT_COUNT));
    SETUP no_fpga;
    pages_setup(no_fpga, "CFI_4Mb");
    fs::remove(m_dir / "card.pof");
    EXPECT_FALSE(PGMIO_F2P::convert_sram_files(no_fpga.ccf));
    EXPECT_FALSE(fs::exists(m_dir / "card.pof"));
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Page 1 of the flash image"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("is no FPGA"), std::string::npos) << errors[1];
}

}  // namespace
