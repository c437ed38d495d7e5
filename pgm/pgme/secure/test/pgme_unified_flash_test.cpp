// The quad-SPI flash behind a device with a secure device manager,
// programmed and examined through the device-algorithm library by
// zentrel_pgm as a user runs it: a .jic's image reaches the simulated
// flash (simboard dump reads it back), bit-reversed per byte where the
// family's own flash keys take it (engine type 2) and unchanged through the
// generic flash keys (type 11); an examine writes what the flash holds.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include "pgm_programming_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

constexpr size_t IMAGE_BYTES = 0x30000;  // three of the flash's sectors
constexpr size_t FLASH_BYTES = 0x200000;  // ZS16

std::vector<uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PgmeUnifiedFlash : public ZENTREL_BOARD_TEST
{
protected:
    PgmeUnifiedFlash() : ZENTREL_BOARD_TEST("pgme_unified_", "sdm") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        // A seeded image with an erased sector in its middle, which needs
        // no program.
        std::mt19937 random(11);
        m_image.resize(IMAGE_BYTES);
        for (size_t i = 0; i < IMAGE_BYTES; ++i)
            m_image[i] = i / 0x10000 == 1 ? 0xFF : uint8_t(random());
        std::ofstream(m_dir / "image.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(m_image.data()), std::streamsize(m_image.size()));
        for (const char* device : {"ZE7H50", "ZC10A"})
            ASSERT_EQ(tool("pgmfile", {"make", "--device", device, "--flash", "ZS16", "--input", "image.bin", "--size",
                                       std::to_string(IMAGE_BYTES), "-o", std::string(device) + ".jic"})
                          .status,
                      0);
    }
    // One FPGA with a secure device manager and its flash; the members go
    // on the flash's entry.
    void use_board(const std::string& device, const std::string& flash_members = "",
                   const std::string& device_members = "")
    {
        std::ofstream(m_dir / "board.json") << R"({"name": "flash", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
            "devices": [{"name": ")" + device + R"(", "model": "sdm", "sdm": {"qspi_flash": {"size": "0x200000", "id": "0x20BA15")" +
                                                   flash_members + "}}" + device_members + "}]}";
        ::setenv("ZENTREL_SIM_BOARDS", (m_dir / "board.json").c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN program(const std::string& operation)
    {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", operation});
    }
    std::vector<uint8_t> flash()
    {
        const ZENTREL_PROGRAM_RUN dumped = tool("simboard", {"dump", "flash", "flash.bin", "1"});
        EXPECT_EQ(dumped.status, 0) << dumped.out << dumped.err;
        return file_bytes(m_dir / "flash.bin");
    }
    // The flash as a program of the image leaves it: the image as the key
    // type takes it, erased bytes after it.
    std::vector<uint8_t> programmed(bool bit_reversed) const
    {
        std::vector<uint8_t> bytes = bit_reversed ? zentrel_reversed(m_image) : m_image;
        bytes.resize(FLASH_BYTES, 0xFF);
        return bytes;
    }

    std::vector<uint8_t> m_image;
};

}  // namespace

TEST_F(PgmeUnifiedFlash, AJicImageReachesTheFlashAndExamineReadsItBack)
{
    struct CASE
    {
        const char* device;
        const char* settings;
        bool bit_reversed;  // engine type 2, else the generic type 11
    };
    const CASE cases[] = {
        {"ZE7H50", "", true},
        {"ZC10A", "PGM_QSPI_GENERIC_FLASH_NAME = MT25QU128\n", false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.device);
        std::filesystem::remove_all(m_dir / "state");
        use_own_settings();
        settings(c.settings);
        use_board(c.device);
        const ZENTREL_PROGRAM_RUN run = program(std::string("pv;") + c.device + ".jic@1");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
        EXPECT_TRUE(flash() == programmed(c.bit_reversed));

        // Examine reads the flash back as the file holds it.
        const ZENTREL_PROGRAM_RUN examined = program("e;read.jic;ZS16@1");
        EXPECT_EQ(examined.status, 0) << examined.out << examined.err;
        PGMIO_BITFIELD read;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "read.jic").string(), read, nullptr, true));
        const PGMIO_SECTION* section = read.find_section(PGM_POF_BLOCK_FLASH);
        ASSERT_NE(section, nullptr);
        ASSERT_EQ(section->data.n_bytes(), FLASH_BYTES);
        std::vector<uint8_t> expected = m_image;
        expected.resize(FLASH_BYTES, 0xFF);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), section->data.get_data()));
    }
}

TEST_F(PgmeUnifiedFlash, AFlashThatDoesNotTakeTheImageFailsTheRun)
{
    struct CASE
    {
        const char* device;
        const char* flash_members;
        const char* device_members;
        const char* operation;
    };
    const CASE cases[] = {
        // Protected blocks keep their bytes: the verify finds it.
        {"ZE7H50", R"(, "status": "0x1C")", "", "pv;ZE7H50.jic@1"},
        // A flash too small for the image.
        {"ZE7H50", R"(, "size": "0x10000")", "", "p;ZE7H50.jic@1"},
        // The manager's flash firmware does not answer.
        {"ZE7H50", "", R"(, "faults": {"no_flash_firmware": 1})", "p;ZE7H50.jic@1"},
        // A write that never ends.
        {"ZE7H50", R"(, "busy_forever": true)", "", "p;ZE7H50.jic@1"},
        // Another device answers at the position: its flash is not touched.
        {"ZC10A", "", "", "p;ZE7H50.jic@1"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + c.flash_members + c.device_members);
        std::filesystem::remove_all(m_dir / "state");
        use_board(c.device, c.flash_members, c.device_members);
        const ZENTREL_PROGRAM_RUN run = program(c.operation);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Operation failed")) << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
    }
    EXPECT_TRUE(flash() == std::vector<uint8_t>(FLASH_BYTES, 0xFF));
}

TEST_F(PgmeUnifiedFlash, BlankCheckAfterTheEraseOfAProgram)
{
    use_board("ZE7H50");
    ASSERT_EQ(program("p;ZE7H50.jic@1").status, 0);
    // Blank-check alone finds the programmed flash; with Program the flash
    // is erased before it is checked.
    const ZENTREL_PROGRAM_RUN blank = program("b;ZE7H50.jic@1");
    EXPECT_EQ(blank.status, 3) << blank.out << blank.err;
    const ZENTREL_PROGRAM_RUN again = program("pvb;ZE7H50.jic@1");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(flash() == programmed(true));
}
