// Against programs nobody here wrote: md5sum for the digests, and the CRC
// module of Python (crcmod, CRC-16/MODBUS) for the frame CRCs.

#include "sppv_test_support.h"

#include "sppv_banner.h"
#include "sppv_bitstream_parser.h"
#include "sppv_crc.h"
#include "sppv_device.h"
#include "sppv_file.h"
#include "sppv_fio_path.h"
#include "sppv_sample_bitstream.h"

#include <random>

using namespace sppv_test;

namespace {

// Compares the program's MD5 digests and frame CRCs with those of md5sum and of Python's crcmod,
// which share no code with it. Each test writes its data into the test directory, starts the other
// program through run and reads the answer from its output. For digests the file is also read
// through SPPV_FILE in both modes. For CRCs a sample bitstream is loaded by SPPV_DEVICE, and its
// core frames are dumped for a small script that works out every CRC anew.
class SppvPeer : public SPPV_TEST {};

// The path stands in single quotes for the shell and so must not contain one. The output begins
// with the 32 hex digits, followed by the file name, which is cut off.
std::string md5sum(const std::string& path)
{
    int status = -1;
    const std::string output = run("md5sum '" + path + "'", &status);
    EXPECT_EQ(status, 0);
    return output.substr(0, 32);
}

std::string digest_by_reading(const std::string& path, const char* mode)
{
    SPPV_FILE file(SPPV_HASH_SIGNATURE_MD5);
    EXPECT_TRUE(file.open(path.c_str(), mode));
    // The digest covers what has been read, so the loop must reach the end. A byte 0xFF must not
    // come back as -1, or reading would stop early and the digest would differ.
    while (file.get_char() != -1) {
    }
    return file.get_hash_signature();
}

TEST_F(SppvPeer, Md5AgreesWithMd5sumWithAndWithoutCarriageReturns)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string binary(70000, '\0');
    for (char& c : binary)
        c = static_cast<char>(random());
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.txt", ""},
        {"lf.txt", "line one\nline two\n"},
        {"crlf.txt", "line one\r\nline two\r\n\r\n"},
        {"lone_cr.txt", "a\rb\r"},
        {"block.bin", std::string(1024, 'x')},
        {"binary.bin", binary},
    };
    for (const auto& [name, content] : files) {
        write_text(name, content);
        const std::string expected = md5sum((m_dir / name).string());
        // Both modes must give the digest of the stored bytes, carriage returns included, as
        // md5sum sees them.
        EXPECT_EQ(digest_by_reading(name, "r"), expected) << name << " read as text";
        EXPECT_EQ(digest_by_reading(name, "rb"), expected) << name << " read as binary";
    }
    EXPECT_EQ(sppv_get_executable_digest(), md5sum(sppv_get_executable_fullpath()));
}

// Reads back the frames of an uncompressed 8-bit bitstream by offset and
// lets Python's crcmod compute each frame's CRC-16/MODBUS.
TEST_F(SppvPeer, FrameCrcsMatchCrcmod)
{
    // A trial import shows whether the module is there; if not, the test is skipped and does not
    // fail.
    int status = -1;
    run(std::string(ZENTREL_PYTHON3) + " -c 'import crcmod' 2>/dev/null", &status);
    if (status != 0)
        GTEST_SKIP() << "python3-crcmod is not installed";

    // 0x4B37 is the published check value of CRC-16/MODBUS for these nine digits. Getting it first
    // shows that polynomial and start value agree with crcmod, so a later mismatch points to the
    // frames.
    SPPV_CRC crc(16, 0x8005);
    crc.reset(0xFFFFFFFF);
    for (char c : std::string("123456789"))
        crc.process_byte(static_cast<uint8_t>(c));
    EXPECT_EQ(crc.value(), 0x4B37u);

    for (const char* description : {"test_drviv", "test_drvv", "test_qnby"}) {
        SCOPED_TRACE(description);
        std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info(description));
        const SPPV_SAMPLE_IMAGE image = sppv_sample_image(*info, 11, false);
        sppv_sample_write_file("peer.rbf", sppv_sample_bitstream(*info, image));
        SPPV_DEVICE device(*info);
        ::testing::internal::CaptureStdout();
        device.load_configuration_data(SPPV_FIO_PATH("peer.rbf"), true);
        ::testing::internal::GetCapturedStdout();

        // Every core frame as stored: start word, data words, CRC. Python
        // computes the CRC over the bytes the format covers and prints it
        // beside the stored one, one frame a line.
        const unsigned word = info->get_cb_word_width() / 8;
        const unsigned data_words = info->get_cram_data_words(0);
        // The whole stored frame, start word and CRC included. The script steps through the dump
        // by this length, so a wrong value would shift every later frame.
        const unsigned frame_bytes = word * info->get_cram_frame_size(data_words);
        const SPPV_BIT_VECTOR& core = device.get_cram_data();
        std::string dump;
        for (uint32_t i = 0; i < core.get_size(); ++i)
            dump += static_cast<char>(core.get_bytes()[i]);
        write_text("core.bin", dump);
        const unsigned skip = word == 1 ? 1 : 0;  // 8-bit frames leave out their start word
        // With 4-byte words and 10 data words, 4 * 11 + 2 = 46 bytes are covered. With 1-byte
        // words it is just the 10 data bytes after the start word.
        const unsigned covered = word == 1 ? data_words : word * (data_words + 1) + 2;
        // The CRC follows directly on the covered bytes, so this equals skip plus covered: 46 in
        // the first example and 11 in the second. The script reads it as two bytes, low byte
        // first.
        const unsigned stored_at = word == 1 ? 1 + data_words : word * (data_words + 1) + 2;
        const std::string script =
            "import crcmod.predefined as p\n"
            "f = p.mkCrcFun('modbus')\n"
            "d = open('core.bin','rb').read()\n"
            "n = " + std::to_string(frame_bytes) + "\n"
            "for i in range(0, len(d), n):\n"
            "    fr = d[i:i+n]\n"
            "    print(f(fr[" + std::to_string(skip) + ":" + std::to_string(skip + covered) + "]), "
            "int.from_bytes(fr[" + std::to_string(stored_at) + ":" + std::to_string(stored_at + 2) + "], 'little'))\n";
        write_text("crc.py", script);
        const std::string output = run(std::string(ZENTREL_PYTHON3) + " crc.py", &status);
        ASSERT_EQ(status, 0) << output;
        std::istringstream lines(output);
        unsigned computed = 0, stored = 0, frames = 0;
        while (lines >> computed >> stored) {
            EXPECT_EQ(computed, stored) << "frame " << frames;
            ++frames;
        }
        // Without this count, an empty or shortened output would pass, since the loop above
        // compares just the lines it gets.
        EXPECT_EQ(frames, info->get_cram_frame_count());
    }
}

} // namespace
