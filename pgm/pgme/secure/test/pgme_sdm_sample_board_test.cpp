// The flashes of the sample board "sdm" as a user meets them: a .jic for the
// first FPGA's quad-SPI flash or SD card, made by pgmfile, programs through
// the secure device manager and verifies with zentrel_pgm, and the image
// reaches the simulated flash; a .jic of another image does not verify.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

constexpr size_t IMAGE_BYTES = 0x10000;

class PgmeSdmSampleBoard : public ZENTREL_BOARD_TEST
{
protected:
    PgmeSdmSampleBoard() : ZENTREL_BOARD_TEST("pgme_sdm_sample_", "sdm") {}
    // A .jic of a seeded image for the flash behind ZE7H50; the image's bytes.
    std::vector<uint8_t> make_jic(const std::string& flash, unsigned seed, const std::string& file)
    {
        std::mt19937 random(seed);
        std::vector<uint8_t> image(IMAGE_BYTES);
        for (uint8_t& b : image)
            b = uint8_t(random());
        std::ofstream(m_dir / "image.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", "ZE7H50", "--flash", flash, "--input",
                                                          "image.bin", "--size", std::to_string(IMAGE_BYTES), "-o", file});
        EXPECT_EQ(made.status, 0) << made.out << made.err;
        return image;
    }
    ZENTREL_PROGRAM_RUN program(const std::string& operation)
    {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", operation});
    }
    // The first bytes of the quad-SPI flash behind device 1.
    std::vector<uint8_t> flash_start()
    {
        const ZENTREL_PROGRAM_RUN dumped = tool("simboard", {"dump", "sdm", "flash.bin", "1"});
        EXPECT_EQ(dumped.status, 0) << dumped.out << dumped.err;
        std::ifstream in(m_dir / "flash.bin", std::ios::binary);
        std::vector<uint8_t> bytes(IMAGE_BYTES);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        return bytes;
    }
};

}  // namespace

TEST_F(PgmeSdmSampleBoard, AJicForEitherFlashProgramsAndVerifiesAndAnotherImageDoesNot)
{
    struct CASE
    {
        const char* flash;
        bool dump;  // simboard dump reads the quad-SPI flash
    };
    const CASE cases[] = {{"KELSQ256", true}, {"ZSD8G", false}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.flash);
        std::filesystem::remove_all(m_dir / "state");
        const std::vector<uint8_t> image = make_jic(c.flash, 21, "x.jic");
        make_jic(c.flash, 22, "other.jic");

        const ZENTREL_PROGRAM_RUN programmed = program("p;x.jic");
        EXPECT_EQ(programmed.status, 0) << programmed.out << programmed.err;
        EXPECT_TRUE(has(programmed.out, "Successfully performed operation(s)")) << programmed.out;
        if (c.dump)
        {
            EXPECT_TRUE(flash_start() == zentrel_reversed(image));
        }

        const ZENTREL_PROGRAM_RUN verified = program("v;x.jic");
        EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
        EXPECT_TRUE(has(verified.out, "Successfully performed operation(s)")) << verified.out;

        const ZENTREL_PROGRAM_RUN wrong = program("v;other.jic");
        EXPECT_NE(wrong.status, 0) << wrong.out;
        EXPECT_TRUE(has(wrong.out + wrong.err, "Operation failed")) << wrong.out << wrong.err;
        EXPECT_FALSE(has(wrong.out, "Successfully performed operation(s)")) << wrong.out;
    }
}

// A .jic whose image is larger than the flash the board has (made for a
// larger flash) is refused before the flash is erased: what it held still
// verifies.
TEST_F(PgmeSdmSampleBoard, AnImageLargerThanTheBoardsFlashIsRefusedBeforeTheErase)
{
    make_jic("KELSQ256", 21, "x.jic");
    ASSERT_EQ(program("p;x.jic").status, 0);
    const ZENTREL_PROGRAM_RUN made =
        tool("pgmfile", {"make", "--device", "ZE7H50", "--flash", "KELSQ512", "--seed", "4", "--size",
                         std::to_string(33 * 1024 * 1024), "-o", "big.jic"});
    ASSERT_EQ(made.status, 0) << made.out << made.err;

    const ZENTREL_PROGRAM_RUN refused = program("p;big.jic");
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(has(refused.out + refused.err, "bytes for KELSQ512 do not fit the flash the device has (ID 0x0020BB19, "
                                               "33554432 bytes); nothing was erased"))
        << refused.out << refused.err;
    EXPECT_FALSE(has(refused.out, "Successfully performed operation(s)")) << refused.out;

    const ZENTREL_PROGRAM_RUN kept = program("v;x.jic");
    EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
}
