// Bitstream parsing: frames, nibble-compressed core data and repeated
// periphery words, read back into the device image they were written from.

#include "sppv_test_support.h"

#include "sppv_bitstream_parser.h"
#include "sppv_byte_stream_file.h"
#include "sppv_crc.h"
#include "sppv_device.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_sample_bitstream.h"

#include <memory>

using namespace sppv_test;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

namespace {

// The parser's byte source, opened on its own to read bytes through the
// decompressor.
class BYTE_READER : public SPPV_BITSTREAM_PARSER_8 {
public:
    using SPPV_BITSTREAM_PARSER::get_byte;
};

// Each test writes a sample image to disk as a bitstream, loads it into a fresh SPPV_DEVICE and
// compares the two. load is for runs that must return, since it captures the posted text; runs
// that must end the process go through EXPECT_EXIT, which forks or re-runs the statement so that
// the test's own process goes on.
class SppvBitstream : public SPPV_TEST {
protected:
    std::unique_ptr<SPPV_DEVICE_INFO> info(const char* name)
    {
        return std::unique_ptr<SPPV_DEVICE_INFO>(SPPV_DEVICE_INFO::create_device_info(name));
    }

    // Loads a file, read ahead first on request.
    static void load_as(SPPV_DEVICE& device, const std::string& path, bool reference, bool ahead)
    {
        // The helper must be started before the load, because the load is what takes over the
        // bytes read ahead. Calling this inside an EXPECT_EXIT statement keeps the helper thread
        // in the child process that exits.
        if (ahead)
            device.read_ahead(SPPV_FIO_PATH(path));
        device.load_configuration_data(SPPV_FIO_PATH(path), reference);
    }

    // Loads a file as load_as does and gives what the load posted.
    std::string load(SPPV_DEVICE& device, const std::string& path, bool reference = true, bool ahead = false)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        load_as(device, path, reference, ahead);
        // Both captures have to be ended, so stderr is fetched into a variable first and then
        // appended. The result holds the whole of stdout followed by the whole of stderr; the
        // order in which lines of the two streams were posted is lost.
        const std::string err = ::testing::internal::GetCapturedStderr();
        return ::testing::internal::GetCapturedStdout() + err;
    }

    // Compares the device with the image section by section: JTAG id, options, periphery frames,
    // core frames, postamble. A failed ASSERT leaves only this function, so the calling test
    // carries on with its next check.
    static void expect_image(const SPPV_DEVICE& device, const SPPV_SAMPLE_IMAGE& image)
    {
        const SPPV_DEVICE_INFO& info = device.get_device_info();
        // The width comes in bits and is turned into bytes per configuration word: 8 gives 1, 32
        // gives 4. The addresses below are byte addresses, so word counts are multiplied by it.
        const unsigned word = info.get_cb_word_width() / 8;
        EXPECT_EQ(device.get_jtag_id(), image.jtag_id);
        const SPPV_BIT_VECTOR& options = device.get_option_reg_data();
        ASSERT_EQ(options.get_size_bits(), image.option_bits.size());
        // Addresses past words * bits-per-word carry no option bit.
        const unsigned used = info.get_num_option_words() * (info.get_option_reg_bits() / info.get_num_option_words());
        // The division that gives the bits per word drops any remainder. A register of 1290 bits
        // in 40 words, say, would have 32 bits per word, so bits 0 to 1279 are compared and the
        // last 10 are left alone.
        for (unsigned bit = 0; bit < used; ++bit)
            ASSERT_EQ(options.get_bit(bit), image.option_bits[bit]) << "option bit " << bit;
        auto word_at = [&](const SPPV_BIT_VECTOR& data, uint32_t address) {
            return word == 1 ? uint32_t(data.get_byte(address)) : data.get_dword(address);
        };
        // Periphery frames share one length, so the size of frame 0 serves as a fixed stride in
        // bytes. Word 0 of a frame is its start word, which the image does not hold; data word i
        // is therefore found at word * (i + 1), for example at byte 4 of the frame for i = 0 with
        // 4-byte words.
        const unsigned csr_frame = word * info.get_csr_frame_size(info.get_csr_data_words(0));
        for (size_t frame = 0; frame < image.csr_frames.size(); ++frame)
            for (size_t i = 0; i < image.csr_frames[frame].size(); ++i)
                ASSERT_EQ(word_at(device.get_ioscr_data(), frame * csr_frame + word * (i + 1)), image.csr_frames[frame][i])
                    << "periphery frame " << frame << " word " << i;
        // Core frames may differ in length, so the address is a running sum and not a multiple of
        // the frame number. Each step adds the size belonging to that frame's own count of data
        // words; a frame without data still moves the address on by get_cram_frame_size(0) words.
        uint32_t address = 0;
        for (size_t frame = 0; frame < image.cram_frames.size(); ++frame) {
            for (size_t i = 0; i < image.cram_frames[frame].size(); ++i)
                ASSERT_EQ(word_at(device.get_cram_data(), address + word * (i + 1)), image.cram_frames[frame][i])
                    << "core frame " << frame << " word " << i;
            address += word * info.get_cram_frame_size(static_cast<unsigned>(image.cram_frames[frame].size()));
        }
        // The postamble has no start word in front of it, so its word i is at word * i, without
        // the extra one used for frames.
        for (size_t i = 0; i < image.postamble.size(); ++i)
            ASSERT_EQ(word_at(device.get_postamble(), word * i), image.postamble[i]) << "postamble word " << i;
    }
};

TEST_F(SppvBitstream, CrcAndNibbleCodeOfTheWorkedExamples)
{
    SPPV_CRC crc(16, 0x8005);
    crc.reset(0xFFFFFFFF);
    for (char c : std::string("123456789"))
        crc.process_byte(static_cast<uint8_t>(c));
    // 0x4B37 is the well-known check value of the bit-reflected CRC-16 with polynomial 0x8005 and
    // start value 0xFFFF, so it pins the bit order as well as the polynomial. The start value
    // given is wider than the order; only its low 16 bits may count. The sample writer has a CRC
    // of its own, held to the same value so that writer and parser agree.
    EXPECT_EQ(crc.value(), 0x4B37u);
    EXPECT_EQ(sppv_sample_crc16(std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0x4B37);
    // The order may not exceed the bits of the polynomial's type, so 33 is refused. The polynomial
    // is given without its top term: for order 16, 0x18005 >> 15 is 3 and 3 >> 1 is 1, not 0, so
    // it is refused too.
    EXPECT_EXIT(SPPV_CRC(33, 1), ExitedWithCode(255), "order <= \\(sizeof\\(polynomial\\)\\*8\\)");
    EXPECT_EXIT(SPPV_CRC(16, 0x18005), ExitedWithCode(255), "\\(\\(polynomial>>\\(order - 0x1\\)\\) >> 1\\) == 0");

    // Nibbles are read low one first, and a mask nibble tells which of the next four nibbles are
    // stored; the others are zero. In 0x31 the mask 1 marks nibble 0, whose value is 3, giving 03
    // 00. In 0x52 the mask 2 marks nibble 1, whose value is 5, giving 50 00.
    write_text("nibbles.rbf", "\x31\x52");
    BYTE_READER reader;
    reader.open_bitstream(SPPV_FIO_PATH("nibbles.rbf"));
    reader.set_compression(true);
    std::vector<int> bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(reader.get_byte());
    EXPECT_EQ(bytes, (std::vector<int>{0x03, 0x00, 0x50, 0x00}));
    EXPECT_EQ(sppv_sample_compress({0x03, 0x00, 0x50, 0x00}), (std::vector<uint8_t>{0x31, 0x52}));
}

// Read ahead on a helper thread or read by the parser, a file gives the
// same image and the same lines.
TEST_F(SppvBitstream, ThreeParsersReadWhatWasWritten)
{
    for (const char* name : {"test_drviv", "test_drvv", "test_qnby"}) {
        // The four pairs cover compressed and plain data, each with and without the helper thread.
        for (const auto& [compressed, ahead] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
            SCOPED_TRACE(std::string(name) + (compressed ? " compressed" : " plain") + (ahead ? " read ahead" : ""));
            const auto description = info(name);
            SPPV_SAMPLE_IMAGE image = sppv_sample_image(*description, 3, compressed);
            if (std::string(name) == "test_qnby") {
                // Core frames of this family carry their own length.
                image.cram_frames[1].resize(0);
                // An empty frame is followed by a short one, so expect_image finds frame 2 only if
                // the parser placed it by the real length of frame 1. The frames must be resized
                // before the file is written from the image.
                image.cram_frames[2].resize(20);
            }
            sppv_sample_write_file("design.rbf", sppv_sample_bitstream(*description, image));
            SPPV_DEVICE device(*description);
            const std::string posted = load(device, "design.rbf", true, ahead);
            expect_image(device, image);
            EXPECT_THAT(posted, HasSubstr("Info: Load reference partial POF file\n"));
            EXPECT_THAT(posted, HasSubstr("Info:     \"" + (m_dir / "design.rbf").string() + "\",\n"));
            // The digest is compared with that of the md5sum tool, whose output starts with 32 hex
            // digits, ahead of the file name.
            EXPECT_THAT(posted, HasSubstr("Info:     MD5 digest {" + run("md5sum design.rbf").substr(0, 32) + "}.\n"));
            EXPECT_EQ(get_sppv_exit_code(), SPPV_EXIT_OK) << posted;
        }
    }
}

TEST_F(SppvBitstream, RepetitionFactorDecidesHowOftenPeripheryWordsStand)
{
    const auto description = info("test_drvv");
    // Factors 0 and 1 both mean two copies, 2 means four and 3 means a single one, so the number
    // of copies is neither the factor nor a power of it.
    for (const auto& [factor, copies] : std::vector<std::pair<uint64_t, unsigned>>{{0, 2}, {1, 2}, {2, 4}, {3, 1}}) {
        SPPV_SAMPLE_IMAGE image = sppv_sample_image(*description, 5, true);
        // The option has to be set before the stream is built, because the parser learns the
        // repetition from the option register, which stands ahead of the periphery words.
        // expect_image then shows that the copies end up as one word in the device.
        sppv_sample_set_option(image, *description, SPPV_OPTION_ID_CSR_REPETITION, factor);
        sppv_sample_write_file("rep.rbf", sppv_sample_bitstream(*description, image));
        SPPV_DEVICE device(*description);
        load(device, "rep.rbf");
        EXPECT_EQ(device.get_csr_repetition(), copies) << factor;
        expect_image(device, image);
    }
    // Here nothing has been loaded: this family reports four copies without any option bits.
    EXPECT_EQ(SPPV_DEVICE(*info("test_drviv")).get_csr_repetition(), 4u);
}

// Byte offset of the first periphery word's second copy in a test_drvv
// bitstream with repetition 2.
size_t second_copy_of_first_periphery_word(const SPPV_DEVICE_INFO& info, const SPPV_SAMPLE_IMAGE& image)
{
    // Header words, one preamble word and the option frame come first, each word 4 bytes long,
    // which gives the offset of the first copy; the last 4 steps over that copy. With a repetition
    // of one the result would point at the next periphery word instead.
    return 4 * (image.header_words + 1 + info.get_option_frame_size()) + 4;
}

TEST_F(SppvBitstream, DamagedStreamsAreRefused)
{
    const auto drvv = info("test_drvv");
    const SPPV_SAMPLE_IMAGE image = sppv_sample_image(*drvv, 9, true);
    const std::vector<uint8_t> good = sppv_sample_bitstream(*drvv, image);
    const std::string file = "bad.rbf";
    // The message is a regular expression matched against the stderr of the child process, hence
    // the escaped parentheses.
    struct CASE {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    std::vector<CASE> cases;
    // Every change is made to a new copy of the good stream, so the damage of one case cannot
    // reach the next.
    auto with = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    const size_t copy = second_copy_of_first_periphery_word(*drvv, image);
    // Only the second copy is touched, so the two copies disagree and the repetition check fires
    // before the word's meaning is looked at.
    cases.push_back({"repeated word with a bit cleared", with([&](auto& b) { b[copy] ^= 0x02; }),
                     "Error \\(28\\): Found unexpected IOCSR word 0x[0-9A-F]+ where 0x[0-9A-F]+ is expected in \"" + file + "\""});
    cases.push_back({"empty file", {}, "Error: Starting address '00000000' not found in configuration file"});
    // Ten words of 0xFF can all pass as header words, so the parser runs into the end of the file
    // while still looking for the preamble.
    cases.push_back({"only header words", std::vector<uint8_t>(40, 0xFF),
                     "Error \\(29\\): Unexpected end of configuration file \"" + file + "\""});
    // Three header words take bytes 0 to 11, so byte 12 is the lowest byte of the little-endian
    // preamble word; 0x11 there turns it into 0x6A6A6A11.
    cases.push_back({"no preamble", with([](auto& b) { b[12] = 0x11; }), "Error \\(24\\): Unexpected CB preamble 0x6A6A6A11"});
    // The option frame starts at byte 16, and byte 19 is the top byte of its first word. The
    // filler bits are the upper six bits of the word, normally all ones; with the highest one
    // cleared, 0x3F becomes 0x1F.
    cases.push_back({"option filler bit cleared", with([](auto& b) { b[16 + 3] &= 0x7F; }),
                     "Error \\(26\\): Unexpected option word filler bits: 0x1F in \"" + file + "\""});
    cases.push_back({"option frame filler", with([&](auto& b) { b[16 + 4 * 41] = 0; }),
                     "Error: Unexpected option frame filler dword: 0xFFFFFF0032 in"});
    cases.push_back({"option CRC", with([](auto& b) { b[16 + 4 * 40 + 3] ^= 1; }), "CRC check failed for Option frame "});
    // The same bit is flipped in both copies, at copy - 4 and copy. They still agree, so the
    // damage passes the repetition check and is found by the start word check, where 0 has become
    // 1. The periphery CRC case below does the same to the two copies of the following word.
    cases.push_back({"periphery start word", with([&](auto& b) { b[copy - 4] ^= 1; b[copy] ^= 1; }),
                     "Error \\(27\\): Unexpected IOCSR frame start word: 0x1"});
    cases.push_back({"periphery CRC", with([&](auto& b) { b[copy + 4] ^= 1; b[copy + 8] ^= 1; }),
                     "CRC check failed for IOCSR frame 0 "});
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3), "Error \\(29\\)"});
    for (const CASE& c : cases) {
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? " read ahead" : ""));
            sppv_sample_write_file("bad.rbf", c.bytes);
            SPPV_DEVICE device(*drvv);
            EXPECT_EXIT(load_as(device, "bad.rbf", false, ahead), ExitedWithCode(255), c.message);
        }
    }

    // One device can serve all the refusals that follow, since each load runs in a child process
    // and leaves this object unloaded. The ending is compared with case, so design.RBF is refused
    // just as design.pof is, whatever the file holds.
    SPPV_DEVICE device(*drvv);
    for (const char* name : {"design.RBF", "design.pof"}) {
        write_text(name, "x");
        EXPECT_EXIT(device.load_configuration_data(SPPV_FIO_PATH(name), false), ExitedWithCode(255),
                    std::string("Error \\(23\\): Partial preserved bitstream file type ") + name +
                        " is not supported in SPPV version 2\\.0\\.0");
    }
    EXPECT_EXIT(device.load_configuration_data(SPPV_FIO_PATH("none.rbf"), false), ExitedWithCode(255),
                "Error \\(20\\): Partial bitstream file \"none.rbf\" cannot be opened for reading");
    // A file that could not be read ahead is opened by the parser, which
    // refuses it as before.
    EXPECT_EXIT(load_as(device, "none.rbf", false, true), ExitedWithCode(255),
                "Error \\(20\\): Partial bitstream file \"none.rbf\" cannot be opened for reading");
}

// The bytes read ahead stand only for the file they were read from; a
// reference whose load ends the run stops the helper on the way out.
TEST_F(SppvBitstream, ReadAheadServesOnlyItsOwnFile)
{
    const auto description = info("test_drvv");
    const SPPV_SAMPLE_IMAGE image = sppv_sample_image(*description, 7, false);
    const SPPV_SAMPLE_IMAGE other = sppv_sample_image(*description, 8, false);
    sppv_sample_write_file("design.rbf", sppv_sample_bitstream(*description, image));
    sppv_sample_write_file("other.rbf", sppv_sample_bitstream(*description, other));
    SPPV_DEVICE device(*description);
    // The bytes waiting in the device belong to other.rbf when design.rbf is loaded. Both the
    // image and the digest must come from design.rbf, so using the waiting bytes for either one
    // would fail a check.
    device.read_ahead(SPPV_FIO_PATH("other.rbf"));
    const std::string posted = load(device, "design.rbf");
    expect_image(device, image);
    EXPECT_THAT(posted, HasSubstr("MD5 digest {" + run("md5sum design.rbf").substr(0, 32) + "}."));

    write_text("bad.rbf", "x");
    // The one-byte bad.rbf ends the process while the read-ahead of partial has not been used by
    // any load. Ending the process that way does not run the destructors of these locals, so
    // stopping the helper cannot depend on them.
    EXPECT_EXIT(
        {
            SPPV_DEVICE partial(*description);
            partial.read_ahead(SPPV_FIO_PATH("design.rbf"));
            SPPV_DEVICE reference(*description);
            reference.load_configuration_data(SPPV_FIO_PATH("bad.rbf"), true);
        },
        ExitedWithCode(255), "Error \\(29\\): Unexpected end of configuration file \"bad.rbf\"");
}

TEST_F(SppvBitstream, CoreFrameErrorsAndLengths)
{
    const auto qnby = info("test_qnby");
    SPPV_SAMPLE_IMAGE image = sppv_sample_image(*qnby, 4, false);
    image.cram_frames[0].resize(56);  // one word more than a full frame
    sppv_sample_write_file("long.rbf", sppv_sample_bitstream(*qnby, image));
    SPPV_DEVICE device(*qnby);
    EXPECT_EXIT(device.load_configuration_data(SPPV_FIO_PATH("long.rbf"), true), ExitedWithCode(255),
                "data_words <= m_die_info.m_cram_frame_words");
    // A full frame of this family holds 55 data words, which is the limit that the 56 words above
    // break.
    EXPECT_EQ(qnby->get_cram_data_words(0x38000000), 55u);

    const auto drviv = info("test_drviv");
    SPPV_SAMPLE_IMAGE small = sppv_sample_image(*drviv, 4, false);
    // Without fillers the core frames follow the periphery frames directly, which the offset below
    // relies on. It counts bytes, as a word of this family is one byte: 3 header words, the
    // preamble, the option frame and four copies of each periphery word.
    small.cram_fillers = 0;
    std::vector<uint8_t> bytes = sppv_sample_bitstream(*drviv, small);
    // The first core frame's start word (0 for this description) made 7.
    const size_t core_start = 3 + 1 + drviv->get_option_frame_size() +
                              4 * drviv->get_csr_frame_count() * drviv->get_csr_frame_size(drviv->get_csr_data_words(0));
    // Makes sure the computed offset really hits a zero start word; a wrong offset would otherwise
    // damage some other byte and test something else.
    ASSERT_EQ(bytes[core_start], 0);
    bytes[core_start] = 7;
    sppv_sample_write_file("start.rbf", bytes);
    SPPV_DEVICE other(*drviv);
    EXPECT_EXIT(other.load_configuration_data(SPPV_FIO_PATH("start.rbf"), true), ExitedWithCode(255),
                "Error \\(27\\): Unexpected CRAM frame start word: 0x7");
}

TEST_F(SppvBitstream, DamagedPlainCoreFramesFailTheirCrc)
{
    // Plain core frames are read a frame at a time: a flipped bit in a data
    // word or in the CRC word of the last frame is still found, and a frame
    // cut short is the end of the file.
    for (const char* name : {"test_drvv", "test_qnby"}) {
        const auto description = info(name);
        const std::vector<uint8_t> good = sppv_sample_bitstream(*description, sppv_sample_image(*description, 5, false));
        // The sample has no trailing bytes, so the postamble is found by counting back from the
        // end, at 4 bytes a word.
        const size_t postamble = good.size() - 4 * description->get_num_postamble_words();
        const std::string last = std::to_string(description->get_cram_frame_count() - 1);
        // The CRC word fills the 4 bytes before the postamble. Stepping back 8 hits the first byte
        // of the last data word; 4 and 3 hit the first two bytes of the CRC word.
        for (const size_t back : {8u, 4u, 3u}) {
            SCOPED_TRACE(std::string(name) + " byte " + std::to_string(back) + " before the postamble");
            std::vector<uint8_t> bytes = good;
            bytes[postamble - back] ^= 0x10;
            sppv_sample_write_file("core.rbf", bytes);
            SPPV_DEVICE device(*description);
            EXPECT_EXIT(device.load_configuration_data(SPPV_FIO_PATH("core.rbf"), true), ExitedWithCode(255),
                        "CRC check failed for CRAM frame " + last);
        }
        // Cut inside the last core frame's data.
        sppv_sample_write_file("cut.rbf", std::vector<uint8_t>(good.begin(), good.begin() + postamble - 9));
        // The cut file lacks the postamble and 9 bytes more: the CRC word, the last data word and
        // one byte of the word before it. It therefore ends in the middle of a word.
        SPPV_DEVICE device(*description);
        EXPECT_EXIT(device.load_configuration_data(SPPV_FIO_PATH("cut.rbf"), true), ExitedWithCode(255),
                    "Error \\(29\\): Unexpected end of configuration file \"cut.rbf\"");
    }
}

TEST_F(SppvBitstream, TrailingBytesAreReportedAndCoveredByTheDigest)
{
    const auto description = info("test_drviv");
    SPPV_SAMPLE_IMAGE image = sppv_sample_image(*description, 6, true);
    image.trailing = {0xFF, 0x00, 0x42};
    sppv_sample_write_file("tail.rbf", sppv_sample_bitstream(*description, image));
    for (const bool ahead : {false, true}) {
        SPPV_DEVICE device(*description);
        const std::string posted = load(device, "tail.rbf", true, ahead);
        // Trailing bytes do not stop the load: the error is posted and the exit code becomes a
        // failure, yet the image is complete and the digest covers the three extra bytes too.
        EXPECT_THAT(posted, HasSubstr("Error: Bitstream file \"tail.rbf\" holds 3 unexpected byte(s) after its postamble"));
        EXPECT_THAT(posted, HasSubstr("MD5 digest {" + run("md5sum tail.rbf").substr(0, 32) + "}."));
        EXPECT_EQ(get_sppv_exit_code(), SPPV_EXIT_FAILURE);
        expect_image(device, image);
    }
}

TEST_F(SppvBitstream, SizesTheFileCannotHoldAreRefusedBeforeAllocating)
{
    // The file is a good one for the normal description, but the changed description asks for far
    // more core frames than it can hold. The expected end is the ordinary end-of-file error, not a
    // failed allocation.
    SPPV_TEST_DEVICE_INFO_DRVIV huge;
    huge.m_die_info.m_cram_frame_count = 0x7FFFFFFF;
    const auto normal = info("test_drviv");
    sppv_sample_write_file("small.rbf", sppv_sample_bitstream(*normal, sppv_sample_image(*normal, 1, true)));
    SPPV_DEVICE device(huge);
    EXPECT_EXIT(device.load_configuration_data(SPPV_FIO_PATH("small.rbf"), true), ExitedWithCode(255),
                "Error \\(29\\): Unexpected end of configuration file");
    SPPV_TEST_DEVICE_INFO_DRVIV wide;
    // This many bits would be about 512 MiB of periphery data; the small file is refused in the
    // same way.
    wide.m_die_info.m_csr_bits = 0xFFFFFFFF;
    SPPV_DEVICE other(wide);
    EXPECT_EXIT(other.load_configuration_data(SPPV_FIO_PATH("small.rbf"), true), ExitedWithCode(255),
                "Error \\(29\\)");
}

} // namespace

// A partial-reconfiguration stream is told from a framed configuration
// stream by its shape: runs in ascending order that end exactly at the
// PR_DONE instruction; anything else is no such stream.
TEST(SppvPartialReconfigurationStream, RunsAreReadOnlyFromAWholeStream)
{
    using BYTES = std::vector<uint8_t>;
    // Numbers stand in the stream with the lowest byte first: 20 becomes 14 00 00 00 in hex.
    const auto word32 = [](uint32_t v) {
        return BYTES{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    const BYTES sync = {0x5A, 0xA5, 0xC3, 0x3C};
    const BYTES done = {0xAE, 0xFB, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto stream = [&](std::initializer_list<BYTES> parts) {
        BYTES out;
        for (const BYTES& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        std::vector<char> bytes(out.begin(), out.end());
        return bytes;
    };
    // A run is its start, its byte count and its data, padded to an even length. Run a has 3
    // bytes, so 0xFF fills it up to 4 and is not counted; run b has 2 bytes and needs no filler.
    const BYTES run_a = word32(8), count_a = word32(3), data_a = {1, 2, 3, 0xFF};
    const BYTES run_b = word32(20), count_b = word32(2), data_b = {4, 5};
    const struct {
        const char* what;
        std::vector<char> bytes;
        // The value size_t(-1) marks a stream that must be refused. It has to differ from 0,
        // because a stream of sync and PR_DONE without runs is accepted.
        size_t runs;
    } rows[] = {
        {"two runs", stream({sync, run_a, count_a, data_a, run_b, count_b, data_b, done}), 2},
        {"no run", stream({sync, done}), 0},
        {"runs out of order", stream({sync, run_b, count_b, data_b, run_a, count_a, data_a, done}), size_t(-1)},
        {"a run of no byte", stream({sync, run_a, word32(0), done}), size_t(-1)},
        {"a run past the end", stream({sync, run_a, word32(40), data_a, done}), size_t(-1)},
        {"no PR_DONE", stream({sync, run_a, count_a, data_a, data_a, data_a, data_a, data_a, data_a, data_a}),
         size_t(-1)},
        {"another sync", stream({BYTES{0x5A, 0xA5, 0xC3, 0x3D}, done}), size_t(-1)},
    };
    for (const auto& row : rows) {
        std::vector<SPPV_PR_RUN> runs;
        EXPECT_EQ(sppv_partial_reconfiguration_runs(row.bytes, runs), row.runs != size_t(-1)) << row.what;
        // A refused stream must leave the list empty, even when a good run was read before the
        // fault, as in the out-of-order row.
        EXPECT_EQ(runs.size(), row.runs == size_t(-1) ? 0 : row.runs) << row.what;
    }
    std::vector<SPPV_PR_RUN> runs;
    ASSERT_TRUE(sppv_partial_reconfiguration_runs(rows[0].bytes, runs));
    EXPECT_EQ(runs[1].start, 20u);
    EXPECT_EQ(runs[1].count, 2u);
    // The field at is the offset of the run's data in the whole stream: 4 bytes of sync, 12 for
    // run a with its filler and 8 for the start and count of run b put it at 24, where the 4
    // stands.
    EXPECT_EQ(rows[0].bytes[runs[1].at], 4);
}
