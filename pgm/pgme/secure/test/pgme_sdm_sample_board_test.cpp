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
