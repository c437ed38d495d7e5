// The conversions of zentrel_cpf as a user runs them: the built program as
// a child process, the files it writes read back by the programming-data
// readers and by peers (srec_cat, objcopy, openssl), and configured through
// zentrel_pgm into the simulated sample board.
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include "bitasm.h"
#include "fidassist.h"
#include "pgm_programming_data.h"
#include "pgmio_non_vol_encryption.h"
#include "pgmio_hps_io.h"
#include "pgmio_pr_interface.h"
#include "templates.h"

#include <sys/stat.h>
#include <zlib.h>

namespace {

using namespace zcpg_test;

using RUN = ZENTREL_PROGRAM_RUN;

// Two 256-bit keys and one of 128 bits, as hexadecimal digits.
const std::string KEY_A = "00112233445566778899AABBCCDDEEFF0123456789ABCDEF0F1E2D3C4B5A6978";
const std::string KEY_B = "FFEEDDCCBBAA99887766554433221100FEDCBA9876543210F0E1D2C3B4A59687";

std::string hex_byte(uint8_t byte)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", unsigned(byte));
    return digits;
}

std::string bytes_of(const std::string& digits)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += char(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

class ZcpgConversion : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgConversion() : ZENTREL_BOARD_TEST("zcpg_conv_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::unsetenv("ZENTREL_DEBUG");
    }

    RUN run_in(const std::vector<std::string>& command) const { return zentrel_run_in(m_dir, command); }

    RUN run(const char* name, std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), zentrel_program(name));
        return run_in(arguments);
    }

    RUN cpf(const std::vector<std::string>& arguments) const { return run("zentrel_cpf", arguments); }

    void make_sof(const char* device, const char* seed, const char* name) const
    {
        const RUN made = run("pgmfile", {"make", "--device", device, "--seed", seed, "-o", name});
        ASSERT_EQ(made.status, 0) << made.err;
    }

    // The configuration data of an SRAM object file, as the reader gives it.
    std::string image_of(const char* name) const
    {
        PGMIO_BITFIELD data;
        EXPECT_TRUE(PGMIO_CONTAINER::read_file((m_dir / name).string(), data));
        const uint8_t* base = data.get_cff_base_address();
        return base == nullptr ? std::string() : std::string(base, base + (data.get_cff_bit_count() + 7) / 8);
    }

    std::string file(const char* name) const { return read_text(m_dir / name); }

    // A key-programming file as the reader gives it: the device, its key
    // wrapped by the key cipher under the default transport key (never in
    // the clear), and its initialisation vector in both forms.
    void expect_ekp_key(const char* name, const std::string& key, const char* device = "ZT1A") const
    {
        PGMIO_BITFIELD ekp;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / name).string(), ekp));
        EXPECT_EQ(ekp.get_device_name(), device);
        const std::string plain = bytes_of(key);
        ASSERT_EQ(ekp.get_n_key_bits(), plain.size() * 8 + 64);
        const uint8_t* payload = ekp.get_key_data_base_address();
        std::vector<uint8_t> wrapped(plain.size());
        AES_DWORD bits = 0;
        PGM_AES aes;
        const std::string transport = bytes_of("5A454E5452454C2D454B502D57524150");
        ASSERT_EQ(aes.do_something(reinterpret_cast<const AES_BYTE*>(plain.data()), wrapped.data(),
                                   AES_DWORD(plain.size() * 8), &bits,
                                   reinterpret_cast<const AES_BYTE*>(transport.data()), 128, payload, 64, 0x14),
                  PGM_AES_SUCCESS);
        EXPECT_TRUE(std::equal(wrapped.begin(), wrapped.end(), payload + 8));
        EXPECT_EQ(file(name).find(plain), std::string::npos) << "the key in the clear";
        ASSERT_EQ(ekp.get_n_iv_bits(), 128u);
        for (unsigned i = 0; i < 16; ++i)
            EXPECT_EQ(ekp.get_swizzled_iv_data_base_address()[i],
                      zentrel_reversed(ekp.get_init_iv_data_base_address()[i]))
                << i;
    }

    // An encrypted stream ("ZENC" header) as openssl decrypts it with the
    // key and the vector of its header; iv receives the vector's digits.
    std::string deciphered(const char* name, const std::string& key, std::string& iv) const
    {
        const std::string stream = file(name);
        EXPECT_GT(stream.size(), 28u);
        EXPECT_EQ(stream.substr(0, 4), "ZENC");
        iv.clear();
        for (size_t i = 12; i < 28 && i < stream.size(); ++i)
            iv += hex_byte(uint8_t(stream[i]));
        write_text(m_dir / "cipher.bin", stream.size() > 28 ? stream.substr(28) : std::string());
        fs::remove(m_dir / "deciphered");
        const RUN openssl = run_in({"/usr/bin/openssl", "enc", "-d", "-aes-256-cbc", "-K", key, "-iv", iv, "-in",
                                    "cipher.bin", "-out", "deciphered"});
        EXPECT_EQ(openssl.status, 0) << openssl.err;
        return file("deciphered");
    }

    // The .ekp's initialisation vector as hexadecimal digits.
    std::string ekp_iv(const char* name) const
    {
        PGMIO_BITFIELD ekp;
        EXPECT_TRUE(PGMIO_CONTAINER::read_file((m_dir / name).string(), ekp));
        std::string digits;
        for (unsigned i = 0; ekp.get_init_iv_data_base_address() != nullptr && i < ekp.get_n_iv_bits() / 8; ++i)
            digits += hex_byte(ekp.get_init_iv_data_base_address()[i]);
        return digits;
    }

};

std::string joined(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += word + " ";
    return line;
}

// The .rbf holds the SRAM object's configuration stream, which the sample
// board's ZT1A takes; a compressed input converts as the plain one does.
TEST_F(ZcpgConversion, ARawBinaryFileConfiguresTheSampleBoard)
{
    make_sof("ZT1A", "7", "in.sof");
    const std::string image = image_of("in.sof");
    ASSERT_FALSE(image.empty());
    const RUN converted = cpf({"-c", "in.sof", "out.rbf"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_TRUE(file("out.rbf") == image);
    {
        const std::string plain = file("in.sof");
        ZTL_ZOFSTREAM packed((m_dir / "packed.sof").c_str(), std::ios::out | std::ios::binary, true);
        packed.write(plain.data(), std::streamsize(plain.size()));
    }
    const RUN packed = cpf({"-c", "packed.sof", "packed.rbf"});
    EXPECT_EQ(packed.status, 0) << packed.err;
    EXPECT_TRUE(file("packed.rbf") == image);

    // A raw binary file names no device, so the programmer asks for --force.
    const RUN configured = run("zentrel_pgm", {"-c", "ByteLancer II [USB-0]", "-m", "JTAG", "--force", "-o",
                                               "p;out.rbf@1"});
    EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
    const RUN board = run("simboard", {"show", "sample"});
    EXPECT_NE(board.out.find("configured image 1048576 of 1048576 bits, CRC-32 " + crc_text(image)),
              std::string::npos)
        << board.out;
}

// A design of mostly unused frames, as real ones are: a framed stream that
// compresses well, in an SRAM object file of the sample board's ZT1A.
void make_sparse_sof(const fs::path& dir)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZT1A");
    ASSERT_NE(device, nullptr);
    PGM_BIT_ARRAY stream(unsigned(device->get_configuration_bit_count()));
    uint8_t* bytes = stream.get_data();
    for (unsigned i = 0; i < stream.n_bytes(); i += 997)
        bytes[i] = uint8_t(i * 31 + 7);
    std::string error;
    ASSERT_TRUE(PGMIO_CONFIG_STREAM::frame(*device, stream, 0, error)) << error;
    write_text(dir / "sparse.raw", std::string(bytes, bytes + stream.n_bytes()));
}

std::string simboard_image(const std::string& image)
{
    return "configured image 1048576 of 1048576 bits, CRC-32 " + crc_text(image);
}

// With bitstream compression the .rbf holds the compressed stream, which
// python's zlib inflates to the plain one (peer); the board's ZT1A inflates
// it as it configures, and refuses a stream damaged on the way.
TEST_F(ZcpgConversion, ACompressedRawBinaryFileConfiguresTheBoard)
{
    make_sparse_sof(m_dir);
    const RUN made = run("pgmfile", {"make", "--device", "ZT1A", "--input", "sparse.raw", "-o", "in.sof"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string image = image_of("in.sof");
    write_text(m_dir / "opt.txt", "bitstream_compression=ON\n");
    const RUN converted = cpf({"-c", "-o", "opt.txt", "in.sof", "out.rbf"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    const std::string rbf = file("out.rbf");
    ASSERT_GT(rbf.size(), 12u);
    EXPECT_EQ(rbf.substr(0, 4), "ZCMP");
    EXPECT_LT(rbf.size(), image.size() / 4) << "the stream is compressed";
    write_text(m_dir / "packed.bin", rbf.substr(12));
    const RUN inflated = run_in({"/usr/bin/python3", "-c",
                                 "import sys, zlib; sys.stdout.buffer.write(zlib.decompress(open('packed.bin', "
                                 "'rb').read()))"});
    ASSERT_EQ(inflated.status, 0) << inflated.err;
    EXPECT_TRUE(inflated.out == image);

    // Hexadecimal records carry the same compressed bytes.
    ASSERT_EQ(cpf({"-c", "-o", "opt.txt", "in.sof", "out.hexout"}).status, 0);
    const RUN binary = run_in({"/usr/bin/objcopy", "-I", "ihex", "-O", "binary", "out.hexout", "hex.bin"});
    ASSERT_EQ(binary.status, 0) << binary.err;
    EXPECT_TRUE(file("hex.bin") == rbf);

    const std::vector<std::string> program = {"-c", "ByteLancer II [USB-0]", "-m", "JTAG", "--force", "-o",
                                              "p;out.rbf@1"};
    const RUN configured = run("zentrel_pgm", program);
    EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
    RUN board = run("simboard", {"show", "sample"});
    EXPECT_NE(board.out.find(simboard_image(image)), std::string::npos) << board.out;

    // A design that does not compress packs a little longer than the plain
    // stream; the download takes it by its header and the device still does.
    make_sof("ZT1A", "7", "dense.sof");
    ASSERT_EQ(cpf({"-c", "-o", "opt.txt", "dense.sof", "dense.rbf"}).status, 0);
    EXPECT_GT(file("dense.rbf").size(), image.size());
    const RUN dense = run("zentrel_pgm", {"-c", "ByteLancer II [USB-0]", "-m", "JTAG", "--force", "-o",
                                          "p;dense.rbf@1"});
    EXPECT_EQ(dense.status, 0) << dense.out << dense.err;
    EXPECT_NE(run("simboard", {"show", "sample"}).out.find(simboard_image(image_of("dense.sof"))), std::string::npos);

    // One flipped bit in the packed data: the Adler-32 no longer holds.
    std::string damaged = rbf;
    damaged[rbf.size() / 2] = char(damaged[rbf.size() / 2] ^ 0x10);
    write_text(m_dir / "out.rbf", damaged);
    const RUN refused = run("zentrel_pgm", program);
    EXPECT_NE(refused.status, 0) << refused.out << refused.err;
    board = run("simboard", {"show", "sample"});
    EXPECT_NE(board.out.find("stream refused (compressed data)"), std::string::npos) << board.out;
}

// An encrypted .rbf (compressed first, or not) configures the ekp board's
// ZG7P12 once the .ekp written beside it has put the key into the device
// over JTAG: not before, and not under another key.
TEST_F(ZcpgConversion, AnEncryptedRawBinaryFileConfiguresTheDeviceHoldingItsKey)
{
    ::setenv("ZENTREL_SIM_BOARDS", ZENTREL_SOURCE_DIR "/sim/boards/ekp.json", 1);
    make_sof("ZG7P12", "3", "in.sof");
    const std::string image = image_of("in.sof");
    write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    write_text(m_dir / "other.txt", "key1 " + KEY_B + "\nkey2 " + KEY_A + "\n");
    // A raw bitstream names no device: only its runs need --force.
    const auto pgm = [&](const std::string& operation) {
        std::vector<std::string> words = {"-c", "1", "-m", "JTAG", "-o", operation};
        if (operation.find(".rbf") != std::string::npos)
            words.push_back("--force");
        return run("zentrel_pgm", words);
    };
    const auto configuration = [&]() {
        const std::string shown = run("simboard", {"show", "ekp"}).out;
        const size_t device = shown.find("device 2: ZG7P12");
        const size_t line = shown.find("configuration  ", device);
        return device == std::string::npos || line == std::string::npos
                   ? shown
                   : shown.substr(line, shown.find('\n', line) - line);
    };
    for (const char* options : {"create_ekp_file=ON\n", "create_ekp_file=ON\nbitstream_compression=ON\n"})
    {
        SCOPED_TRACE(options);
        fs::remove_all(m_dir / "state");
        write_text(m_dir / "opt.txt", options);
        ASSERT_EQ(cpf({"-c", "-o", "opt.txt", "-k", "other.txt:key1:key2", "in.sof", "other.rbf"}).status, 0);
        const RUN converted = cpf({"-c", "-o", "opt.txt", "-k", "k.txt:key1:key2", "in.sof", "out.rbf"});
        ASSERT_EQ(converted.status, 0) << converted.err;
        EXPECT_EQ(file("out.rbf").substr(0, 4), "ZENC");

        EXPECT_NE(pgm("p;out.rbf@2").status, 0) << "no key held yet";
        EXPECT_NE(configuration().find("not decrypted with the key held"), std::string::npos) << configuration();
        const RUN keyed = pgm("p;out.ekp@2");
        ASSERT_EQ(keyed.status, 0) << keyed.out << keyed.err;
        EXPECT_NE(pgm("p;other.rbf@2").status, 0) << "another key";
        EXPECT_NE(configuration().find("not decrypted with the key held"), std::string::npos) << configuration();
        const RUN configured = pgm("p;out.rbf@2");
        EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
        EXPECT_NE(configuration().find("user mode"), std::string::npos) << configuration();
        const std::string shown = run("simboard", {"show", "ekp"}).out;
        EXPECT_NE(shown.find("configured image 4194304 of 4194304 bits, CRC-32 " + crc_text(image)),
                  std::string::npos)
            << shown;
    }

    // A .ekp wrapped under a transport key the device does not hold gives
    // it another key: the stream of the right key is not decrypted.
    fs::remove_all(m_dir / "state");
    write_text(m_dir / "other.ini", "pgmio_ekp_transport_key=00112233445566778899AABBCCDDEEFF\n");
    ::setenv("ZENTREL_INI", (m_dir / "other.ini").c_str(), 1);
    const RUN wrapped = cpf({"-c", "-o", "opt.txt", "-k", "k.txt:key1:key2", "in.sof", "out.rbf"});
    ::setenv("ZENTREL_INI", "", 1);
    ASSERT_EQ(wrapped.status, 0) << wrapped.err;
    ASSERT_EQ(pgm("p;out.ekp@2").status, 0);
    EXPECT_NE(pgm("p;out.rbf@2").status, 0) << "a key unwrapped under another transport key";
    EXPECT_NE(configuration().find("not decrypted with the key held"), std::string::npos) << configuration();

    // A transport key that is no key wraps nothing: the run fails and
    // leaves neither file.
    write_text(m_dir / "other.ini", "pgmio_ekp_transport_key=0011223344\n");
    ::setenv("ZENTREL_INI", (m_dir / "other.ini").c_str(), 1);
    const RUN unwrapped = cpf({"-c", "-o", "opt.txt", "-k", "k.txt:key1:key2", "in.sof", "bad.rbf"});
    // Nor does it take the place of an earlier output of its name.
    const std::string earlier = file("out.rbf");
    const RUN again = cpf({"-c", "-o", "opt.txt", "-k", "k.txt:key1:key2", "in.sof", "out.rbf"});
    ::setenv("ZENTREL_INI", "", 1);
    EXPECT_EQ(unwrapped.status, 3);
    EXPECT_NE(unwrapped.err.find("(setting pgmio_ekp_transport_key)"), std::string::npos) << unwrapped.err;
    EXPECT_FALSE(fs::exists(m_dir / "bad.rbf"));
    EXPECT_FALSE(fs::exists(m_dir / "bad.ekp"));
    EXPECT_EQ(again.status, 3);
    EXPECT_TRUE(file("out.rbf") == earlier) << "the earlier output is kept";
    for (const auto& entry : fs::directory_iterator(m_dir))
    {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

// A run killed by SIGKILL leaves its new file beside the output; the next
// run removes it and writes the output whole.
TEST_F(ZcpgConversion, AKilledRunsLeftoverIsRemovedByTheNextRun)
{
    make_sof("ZT1A", "7", "in.sof");
    // No process holds a number above pid_max.
    const fs::path leftover = m_dir / "out.rbf.999999999.0.tmp";
    write_text(leftover, "half a stream");
    const RUN converted = cpf({"-c", "in.sof", "out.rbf"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(file("out.rbf") == image_of("in.sof"));
}

// The sensitivity map header is the map the design's SRAM object file
// carries, as the fault-injection core reads it; a file without one is
// refused and nothing is written.
TEST_F(ZcpgConversion, ASensitivityMapHeaderIsTheMapTheFileCarries)
{
    make_sof("ZT1A", "7", "in.sof");
    make_sof("ZT1A", "7", "bare.sof");
    const RUN map = run("pgmfile", {"make", "--kind", "smh", "--sof", "in.sof", "--seed", "3", "--regions", "4",
                                    "-o", "design.smh"});
    ASSERT_EQ(map.status, 0) << map.err;
    const RUN embedded = run("pgmfile", {"embed-smh", "in.sof", "design.smh"});
    ASSERT_EQ(embedded.status, 0) << embedded.err;
    // The SRAM object file still converts as before.
    ASSERT_EQ(cpf({"-c", "in.sof", "out.rbf"}).status, 0);
    EXPECT_TRUE(file("out.rbf") == image_of("bare.sof"));

    const RUN written = cpf({"-c", "in.sof", "out.smh"});
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string bytes = file("out.smh");
    FIDQ_SMH smh;
    std::string error;
    ASSERT_TRUE(FIDQ_FILES::parse_smh(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), smh, error))
        << error;
    EXPECT_EQ(smh.region_count, 4u);
    EXPECT_FALSE(smh.entries.empty());
    EXPECT_TRUE(bytes == file("design.smh"));

    const RUN refused = cpf({"-c", "bare.sof", "bare.smh"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("Error (210014): The SRAM object file of device ZT1A carries no sensitivity map"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(m_dir / "bare.smh"));
}

// The HPS I/O file holds the HPS I/O configuration of a processor-system
// FPGA's SRAM object file; the information run checks it. An input without
// one, a broken file and a raw binary file that would leave the HPS I/O to
// the processor are refused with nothing written.
TEST_F(ZcpgConversion, AnHpsIoFileHoldsTheConfigurationTheFileCarries)
{
    make_sof("ZR5SX", "7", "hps.sof");
    make_sof("ZT1A", "7", "plain.sof");
    const RUN embedded = run("pgmfile", {"embed-hps", "hps.sof", "5"});
    ASSERT_EQ(embedded.status, 0) << embedded.err;
    PGMIO_BITFIELD sof;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "hps.sof").string(), sof));
    ASSERT_EQ(sof.get_hps_io().n_bits(), 4096u);

    const RUN written = cpf({"-c", "hps.sof", "out.hiof"});
    ASSERT_EQ(written.status, 0) << written.err;
    PGMIO_HPS_IO_FILE hiof;
    ASSERT_TRUE(PGMIO_HIOF::read_file((m_dir / "out.hiof").string(), hiof));
    EXPECT_EQ(hiof.device_name, "ZR5SX");
    EXPECT_TRUE(hiof.iocsr == sof.get_hps_io());
    EXPECT_EQ(cpf({"-i", "out.hiof"}).status, 0);

    std::string broken = file("out.hiof");
    broken[broken.size() / 2] ^= 0x10;
    write_text(m_dir / "broken.hiof", broken);
    const struct
    {
        std::vector<std::string> arguments;
        const char* message;
        const char* output;
    } refused[] = {
        {{"-c", "plain.sof", "plain.hiof"}, "plain.sof carries no HPS I/O configuration", "plain.hiof"},
        {{"-i", "broken.hiof"}, "broken.hiof is broken: CRC", nullptr},
        {{"--hps", "-c", "hps.sof", "out.rbf"}, "leaves the HPS I/O configuration to the processor", "out.rbf"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(joined(c.arguments));
        const RUN r = cpf(c.arguments);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.output != nullptr)
        {
            EXPECT_FALSE(fs::exists(m_dir / c.output));
        }
    }
}

// A .sof output with a boot loader and firmware: the boot loader's records
// (written by srec_cat) and the raw binary of a stored zip archive (written
// by zip) land in the output, whose configuration image still configures
// the sample board; the assembler's messages come in its order, and the
// settings choose its threads and bit order.
TEST_F(ZcpgConversion, ABootLoaderAndFirmwareAreEmbeddedIntoTheSramObjectFile)
{
    make_sof("ZT1A", "7", "in.sof");
    std::string boot(300, '\0');
    std::string firmware(3 << 20, '\0');
    for (size_t i = 0; i < boot.size(); ++i)
        boot[i] = char(i * 7 + 1);
    for (size_t i = 0; i < firmware.size(); ++i)
        firmware[i] = char(i * 13 + i / 4096);
    write_text(m_dir / "boot.bin", boot);
    write_text(m_dir / "fw.rbf", firmware);
    ASSERT_EQ(run_in({"/usr/bin/srec_cat", "boot.bin", "-binary", "-offset", "0x1000", "-o", "boot.hex", "-i"})
                  .status, 0);
    ASSERT_EQ(run_in({"/usr/bin/zip", "-q", "-0", "fw.zip", "fw.rbf"}).status, 0);
    write_text(m_dir / "asm.ini", "BITASM_THREAD_COUNT=3\nBITASM_UNSWIZZLE_DATA=on\n");
    ::setenv("ZENTREL_INI", (m_dir / "asm.ini").c_str(), 1);
    const RUN r = cpf({"--bootloader=boot.hex", "-c", "--fw_source=fw.zip@-1", "in.sof", "out.sof"});
    ::setenv("ZENTREL_INI", "", 1);
    ASSERT_EQ(r.status, 0) << r.err;
    // Information on standard output in the assembler's order, its warning
    // on standard error.
    size_t at = 0;
    for (const std::string& line :
         {std::string("Info (19849): Reading firmware archive fw.zip"),
          std::string("Info (19849): Unswizzled 3145728 bytes of firmware in 3 thread(s)"),
          std::string("Info (19849): Swizzled 3145728 bytes of firmware in 3 thread(s)"),
          "Info (19849): Embedded firmware fw.rbf (3145728 bytes) into " + (m_dir / "out.sof").string()})
    {
        at = r.out.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_NE(r.err.find("Warning (19730): The firmware fw.rbf is unswizzled and then swizzled again"),
              std::string::npos)
        << r.err;
    BITASM_EMBEDDED embedded;
    ASSERT_EQ(BITASM_MGR::check_bitstream_integrity((m_dir / "out.sof").string(), &embedded), "");
    ASSERT_EQ(embedded.boot_loader.size(), 1u);
    EXPECT_EQ(embedded.boot_loader[0].address, 0x1000u);
    EXPECT_TRUE(std::string(embedded.boot_loader[0].bytes.begin(), embedded.boot_loader[0].bytes.end()) == boot);
    // Unswizzled and swizzled again: the archive's bytes as they were.
    EXPECT_TRUE(embedded.swizzled);
    EXPECT_TRUE(std::string(embedded.firmware.begin(), embedded.firmware.end()) == firmware);
    EXPECT_EQ(image_of("out.sof"), image_of("in.sof"));

    const RUN configured = run("zentrel_pgm", {"-c", "ByteLancer II [USB-0]", "-m", "JTAG", "-o", "p;out.sof@1"});
    EXPECT_EQ(configured.status, 0) << configured.out << configured.err;
    const RUN board = run("simboard", {"show", "sample"});
    EXPECT_NE(board.out.find("CRC-32 " + crc_text(image_of("in.sof"))), std::string::npos) << board.out;
}

// The failure rows of the embedding: the assembler's or the archive
// reader's text, or the internal error of two sources or a wrong index;
// nothing is written.
TEST_F(ZcpgConversion, AFailedEmbeddingWritesNothing)
{
    make_sof("ZT1A", "7", "in.sof");
    write_text(m_dir / "zeros.rbf", std::string(5000, '\0'));
    write_text(m_dir / "boot.hex", ":0400000001020304F2\n:00000001FF\n");
    write_text(m_dir / "broken.hex", ":0400000001020304F3\n:00000001FF\n");
    ASSERT_EQ(run_in({"/usr/bin/zip", "-q", "deflated.zip", "zeros.rbf"}).status, 0);
    ASSERT_EQ(run_in({"/usr/bin/zip", "-q", "-0", "stored.zip", "zeros.rbf"}).status, 0);
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--bootloader=boot.hex", "-c", "--fw_source=deflated.zip", "in.sof", "out.sof"},
         "Error (19444): Can't generate programming file /OUT - Compression is not supported"},
        {{"--bootloader=broken.hex", "-c", "--fw_source=stored.zip", "in.sof", "out.sof"},
         "Error (19444): Can't generate programming file /OUT - The boot loader broken.hex is not a valid"},
        {{"-c", "in.sof", "out.sof"},
         "Error (19444): Can't generate programming file /OUT - No firmware source was given for /OUT"},
        {{"-c", "--fw_source=missing.zip", "in.sof", "out.sof"}, "Error (19444): Can't generate programming file /OUT - "},
        {{"-c", "--fw_source=stored.zip@0", "--fw_source=stored.zip@1", "in.sof", "out.sof"},
         "Internal Error: To embed RBF into SOF, only one firmware source can be specified"},
        {{"-c", "--fw_source=stored.zip@3", "in.sof", "out.sof"},
         "Internal Error: To embed RBF into SOF, firmware source can only specified for device index 0 or -1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.arguments));
        const RUN r = cpf(c.arguments);
        EXPECT_NE(r.status, 0);
        std::string message = c.message;
        for (size_t at = message.find("/OUT"); at != std::string::npos; at = message.find("/OUT"))
            message.replace(at, 4, (m_dir / "out.sof").string());
        EXPECT_NE((r.out + r.err).find(message), std::string::npos) << message << "\n" << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("Reading firmware archive stored.zip"), std::string::npos);
        EXPECT_EQ(r.err.find("Warning ("), std::string::npos) << "a refusal is no warning:\n" << r.err;
        EXPECT_FALSE(fs::exists(m_dir / "out.sof"));
    }
    // An input named as the output stays as it was when the firmware fails,
    // and no file of the boot loader's step is left beside it.
    const std::string before = file("in.sof");
    const RUN in_place = cpf({"--bootloader=boot.hex", "-c", "--fw_source=deflated.zip", "in.sof", "in.sof"});
    EXPECT_EQ(in_place.status, 3);
    EXPECT_TRUE(file("in.sof") == before);
    for (const auto& entry : fs::directory_iterator(m_dir))
    {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

// Hexadecimal records read back by two peers give the image at the start
// address; counting down places it in reverse below the start address.
// Tabular text holds the same bytes as decimal numbers.
TEST_F(ZcpgConversion, HexadecimalAndTextOutputsHoldTheImage)
{
    make_sof("ZT1A", "8", "in.sof");
    const std::string image = image_of("in.sof");
    const std::string reversed(image.rbegin(), image.rend());
    const struct
    {
        std::vector<std::string> options;
        uint32_t lowest;
        const std::string& expected;
    } cases[] = {
        {{}, 0, image},
        // Records break at the 64 KiB boundary and get a new upper address.
        {{"--start_address=1FFF8"}, 0x1FFF8, image},
        {{"-u", "down", "--start_address=0x3FFFF"}, 0x3FFFF + 1 - uint32_t(image.size()), reversed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.options));
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"in.sof", "out.hexout"});
        const RUN converted = cpf(arguments);
        ASSERT_EQ(converted.status, 0) << converted.err;
        char offset[32];
        std::snprintf(offset, sizeof offset, "-0x%X", unsigned(c.lowest));
        const RUN srec = run_in({"/usr/bin/srec_cat", "out.hexout", "-i", "-offset", offset, "-o", "srec.bin",
                                 "-binary"});
        ASSERT_EQ(srec.status, 0) << srec.err;
        EXPECT_TRUE(file("srec.bin") == c.expected);
        const RUN info = run_in({"/usr/bin/srec_info", "out.hexout", "-i"});
        char range[64];
        std::snprintf(range, sizeof range, "%06X - %06X", unsigned(c.lowest),
                      unsigned(c.lowest + image.size() - 1));
        EXPECT_NE(info.out.find(range), std::string::npos) << info.out;
        // objcopy writes from the lowest address on.
        const RUN objcopy = run_in({"/usr/bin/objcopy", "-I", "ihex", "-O", "binary", "out.hexout", "obj.bin"});
        ASSERT_EQ(objcopy.status, 0) << objcopy.err;
        EXPECT_TRUE(file("obj.bin") == c.expected);
    }

    // Hexadecimal records do not need a CvP image for --cvp.
    const RUN cvp = cpf({"-c", "--cvp", "in.sof", "cvp.hexout"});
    EXPECT_EQ(cvp.status, 0) << cvp.err;

    // The word variant pads the bytes to whole 32-bit words.
    ASSERT_EQ(cpf({"-c", "in.sof", "out.rbfv"}).status, 0);
    std::string words = image;
    words.resize((words.size() + 3) / 4 * 4, '\xFF');
    EXPECT_TRUE(file("out.rbfv") == words);

    ASSERT_EQ(cpf({"-c", "in.sof", "out.ttf"}).status, 0);
    std::string from_text;
    std::istringstream numbers(file("out.ttf"));
    std::string number;
    while (std::getline(numbers, number, ','))
        from_text += char(std::stoi(number));
    EXPECT_TRUE(from_text == image);
}

// A programmer object file's configuration block as hexadecimal records
// (srec_cat reads them back) and as raw programming data: each byte's bits
// reversed for the active-serial flash, or kept with "rpd_little_endian".
TEST_F(ZcpgConversion, AProgrammerObjectFileGivesRecordsAndRawProgrammingData)
{
    ASSERT_EQ(run("pgmfile", {"make", "--device", "ZT4", "--seed", "1", "-o", "in.pof"}).status, 0);
    const std::string image = image_of("in.pof");
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(cpf({"-c", "in.pof", "out.hexout"}).status, 0);
    ASSERT_EQ(run_in({"/usr/bin/srec_cat", "out.hexout", "-i", "-o", "srec.bin", "-binary"}).status, 0);
    EXPECT_TRUE(file("srec.bin") == image);

    ASSERT_EQ(cpf({"-c", "in.pof", "out.rpd"}).status, 0);
    EXPECT_TRUE(file("out.rpd") == zentrel_reversed(image));
    write_text(m_dir / "opt.txt", "rpd_little_endian=ON\n");
    ASSERT_EQ(cpf({"-c", "-o", "opt.txt", "in.pof", "little.rpd"}).status, 0);
    EXPECT_TRUE(file("little.rpd") == image);
}

// The keys of the key files on the cases of their reading; a run with its
// keys writes a stream that openssl decrypts to the plain image, and the
// key-programming file beside it holds the first key.
TEST_F(ZcpgConversion, KeyFilesGiveTheKeysOrTheirMessage)
{
    make_sof("ZT1A", "9", "two.sof");     // takes two keys
    make_sof("ZD5A20", "9", "one.sof");   // takes one key
    write_text(m_dir / "k.txt", "# design keys\n\n   KEY1 " + KEY_A + "  \n\tKey2\t" + KEY_B + "\n");
    write_text(m_dir / "k2.txt", "# second\nother " + KEY_A + "\nb " + KEY_B + "\n");
    write_text(m_dir / "bad.txt", "short 0123\nnameonly\n");
    // A first key too short before a good second one: not stored, so the
    // output would be written in the clear.
    write_text(m_dir / "mixed.txt", "key1 " + KEY_A.substr(0, 32) + "\nkey2 " + KEY_B + "\n");
    write_text(m_dir / "ekp.opt", "create_ekp_file=ON\n");
    fs::create_directory(m_dir / "folder");
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_dir / "zero.txt");
    const std::string k = (m_dir / "k.txt").string();
    const struct
    {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } cases[] = {
        {{"-k", "k.txt:Key1:KEY2", "two.sof", "out.rbf"}, 0, nullptr},
        {{"-k", "k.txt:key1", "-k", "k2.txt:B", "two.sof", "out.rbf"}, 0, nullptr},
        {{"-k", "k.txt:key1", "one.sof", "out.rbf"}, 0, nullptr},
        {{"-k", "k.txt:key1:key2", "one.sof", "out.rbf"}, 0, "Info (14911): Key2 will be ignored"},
        {{"-k", "k.txt:key1:gone", "one.sof", "out.rbf"}, 3, "Info (14911)"},
        {{"-k", "k.txt:key1:gone", "two.sof", "out.rbf"}, 3,
         "Error (213051): File /KEYFILE does not contain key gone."},
        {{"-k", "k.txt:nokey", "two.sof", "out.rbf"}, 3, "Error (213051): File /KEYFILE does not contain key nokey."},
        {{"-k", "k.txt:key1", "two.sof", "out.rbf"}, 3, "Error (14910): Key2 not found."},
        {{"-k", "k.txt:key1", "-k", "missing.txt:b", "two.sof", "out.rbf"}, 3,
         "Error (213009): File name \"/MISSING\" does not exist"},
        {{"-k", "missing.txt:key1", "one.sof", "out.rbf"}, 3, "Error (213009)"},
        // Not read, and named with the reader's cause: a pipe blocks its
        // opening, /dev/zero never ends its first line.
        {{"-k", "folder:key1", "one.sof", "out.rbf"}, 3,
         "Error (19444): Can't generate programming file /OUTPUT - The key file /FOLDER can't be read: it is a folder, "
         "not a regular file."},
        {{"-k", "pipe:key1", "one.sof", "out.rbf"}, 3, "/pipe can't be read: it is a FIFO, not a regular file."},
        {{"-k", "k.txt:key1", "-k", "zero.txt:b", "two.sof", "out.rbf"}, 3,
         "/zero.txt can't be read: it is a device, not a regular file."},
        {{"-k", "bad.txt:short", "one.sof", "out.rbf"}, 3, nullptr},
        {{"-k", "bad.txt:nameonly", "one.sof", "out.rbf"}, 3, nullptr},
        {{"-k", "mixed.txt:key1:key2", "two.sof", "out.rbf"}, 3, "key key1 of key file /MIXED is not 64 hexadecimal digits"},
        {{"-o", "ekp.opt", "-k", "k.txt:key1:key2", "two.sof", "out.rbf"}, 0, nullptr},
        {{"-e", "-k", "k.txt:key1:key2", "two.sof", "out.ekp"}, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.arguments));
        fs::remove(m_dir / "out.rbf");
        fs::remove(m_dir / "out.ekp");
        std::vector<std::string> arguments = {"-c"};
        if (c.arguments[0] == "-e")
            arguments.clear();
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RUN r = cpf(arguments);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        std::string expected = c.message != nullptr ? c.message : "";
        if (const size_t at = expected.find("/KEYFILE"); at != std::string::npos)
            expected.replace(at, 8, k);
        if (const size_t at = expected.find("/MISSING"); at != std::string::npos)
            expected.replace(at, 8, (m_dir / "missing.txt").string());
        if (const size_t at = expected.find("/MIXED"); at != std::string::npos)
            expected.replace(at, 6, (m_dir / "mixed.txt").string());
        if (const size_t at = expected.find("/OUTPUT"); at != std::string::npos)
            expected.replace(at, 7, (m_dir / "out.rbf").string());
        if (const size_t at = expected.find("/FOLDER"); at != std::string::npos)
            expected.replace(at, 7, (m_dir / "folder").string());
        if (!expected.empty())
        {
            EXPECT_NE((r.out + r.err).find(expected), std::string::npos) << r.out << r.err;
        }
        if (c.status != 0)
        {
            EXPECT_FALSE(fs::exists(m_dir / "out.rbf")) << "a failed run leaves no output";
        }
        if (c.status != 0)
            continue;
        const bool wants_ekp = c.arguments[0] == "-e" || c.arguments[0] == "-o";
        EXPECT_EQ(fs::exists(m_dir / "out.ekp"), wants_ekp);
        if (wants_ekp)
            expect_ekp_key("out.ekp", KEY_A);
        if (c.arguments[0] == "-e")
            continue;
        // The stream decrypts with the first key and the vector of its header.
        std::string iv;
        EXPECT_TRUE(deciphered("out.rbf", KEY_A, iv) == image_of(c.arguments[c.arguments.size() - 2].c_str()));
        if (wants_ekp)
        {
            EXPECT_EQ(ekp_iv("out.ekp"), iv) << "the .ekp carries the stream's vector";
        }
    }
}

// An EBIN file is the HPS binary encrypted with the first key of the device
// --device names (a binary names none): openssl turns it back into the
// binary, from a .bin and a .fbin alike. Without a device, for a device
// without design security, without keys or with a key set-up that fails
// (its first key found, its second not), the run fails and leaves no file.
TEST_F(ZcpgConversion, AnEbinFileIsTheBinaryEncryptedWithTheDevicesKey)
{
    std::string binary(5000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7 + i / 256);
    write_text(m_dir / "hps.bin", binary);
    write_text(m_dir / "hps.fbin", binary);
    write_text(m_dir / "empty.bin", "");
    write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    for (const char* input : {"hps.bin", "hps.fbin"})
    {
        SCOPED_TRACE(input);
        const RUN converted = cpf({"-c", "-d", "ZG7P12", "-k", "k.txt:key1:key2", input, "out.ebin"});
        ASSERT_EQ(converted.status, 0) << converted.out << converted.err;
        std::string iv;
        EXPECT_TRUE(deciphered("out.ebin", KEY_A, iv) == binary);
        fs::remove(m_dir / "out.ebin");
    }

    const struct
    {
        std::vector<std::string> arguments;
        std::vector<const char*> messages;
    } rows[] = {
        {{"-k", "k.txt:key1:key2", "hps.bin"}, {"Error (213027): Command-line arguments missing --device or -d option"}},
        {{"-d", "ZNOSUCH", "-k", "k.txt:key1:key2", "hps.bin"}, {"Error (213001): Device name ZNOSUCH is illegal"}},
        {{"-d", "ZT6S010", "-k", "k.txt:key1:key2", "hps.bin"}, {"Error (213053)"}},
        {{"-d", "ZG7P12", "hps.bin"}, {"Error (213027): Command-line arguments missing --key or -k option",
                                        "has no complete key"}},
        {{"-d", "ZG7P12", "-k", "k.txt:key1:gone", "hps.bin"}, {"Error (213051)"}},
        {{"-d", "ZG7P12", "-k", "k.txt:key1:key2", "empty.bin"}, {"holds no data"}},
        {{"-d", "ZG7P12", "-k", "short.txt:key1:key2", "hps.bin"}, {"key key2 of key file"}},
    };
    // A refused second key leaves the first, which the writer takes.
    write_text(m_dir / "short.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B.substr(0, 10) + "\n");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(joined(row.arguments));
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        arguments.push_back("out.ebin");
        const RUN refused = cpf(arguments);
        EXPECT_EQ(refused.status, 3);
        for (const char* message : row.messages)
        {
            EXPECT_NE(refused.err.find(message), std::string::npos) << refused.out << refused.err;
        }
        EXPECT_FALSE(fs::exists(m_dir / "out.ebin")) << "a failed run leaves no output";
        write_text(m_dir / "out.ebin", "earlier");
        EXPECT_EQ(cpf(arguments).status, 3);
        EXPECT_EQ(file("out.ebin"), "earlier") << "a failed run leaves the file it would replace";
        fs::remove(m_dir / "out.ebin");
    }
}

// The security stages and the failure rows of the conversions: each run
// ends with exit status 3, its messages, and no output file.
TEST_F(ZcpgConversion, RefusedConversionsGiveTheirMessageAndWriteNothing)
{
    make_sof("ZT1A", "3", "in.sof");
    make_sof("ZT6S010", "3", "plain.sof");  // a device without design security
    write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    const struct
    {
        const char* options;  // the option file's lines; null: none
        std::vector<std::string> arguments;
        std::vector<std::string> messages;
        size_t option_missing;  // how many E OPTION_MISSING
    } cases[] = {
        // PR decryption, the key file and the lock file without keys: the
        // message of each, the key file's only when PR decryption posted none.
        {"decryption_during_pr=ON\ngenerate_zlk_file=x.zlk\n", {"in.sof", "out.rbf"}, {}, 2},
        {"decryption_during_pr=ON\ncreate_ekp_file=ON\n", {"in.sof", "out.rbf"}, {}, 1},
        {"create_ekp_file=ON\ngenerate_zlk_file=x.zlk\n", {"in.sof", "out.rbf"}, {}, 2},
        // With keys, PR decryption is nothing a full conversion writes.
        {"decryption_during_pr=ON\n", {"-k", "k.txt:key1:key2", "in.sof", "out.rbf"},
         {"Error (210014): Partial-reconfiguration bitstreams are not written", "Error (213050)"}, 0},
        {"create_ekp_file=ON\n", {"in.sof", "out.rbf"}, {}, 1},
        // The fault-injection file: refused at once for text and compression.
        {"create_fif_file=ON\n", {"in.sof", "out.ttf"}, {"Error (17947)"}, 0},
        {"create_fif_file=ON\nbitstream_compression=ON\n", {"in.sof", "out.rbf"}, {"Error (17947)"}, 0},
        // What the library cannot write is refused before anything is.
        {"create_fif_file=ON\n", {"in.sof", "out.rbf"},
         {"Error (210014): Fault-injection files are not written", "Error (213050)"}, 0},
        {"enhanced_bitstream_compression=ON\n", {"in.sof", "out.hexout"},
         {"Error (210014): Enhanced bitstream compression is not written", "Error (213050)"}, 0},
        {"generate_zlk_file=x.zlk\n", {"-k", "k.txt:key1:key2", "in.sof", "out.rbf"}, {"Error (17868)"}, 0},
        {nullptr, {"-k", "k.txt:key1:key2", "plain.sof", "out.rbf"}, {"Error (213053)"}, 0},
        {nullptr, {"-e", "-k", "k.txt:key1:key2", "plain.sof", "out.ekp"}, {"Error (213053)"}, 0},
        {nullptr, {"--cvp", "in.sof", "out.rbf"}, {"Error (213058)"}, 0},
        {nullptr, {"--hps", "in.sof", "out.rbf"}, {"carries no HPS I/O data"}, 0},
        // A refused option file stops hexadecimal and key-file runs too.
        {"nonsense=1\n", {"in.sof", "out.hexout"}, {"Error (213025)"}, 0},
        {"nonsense=1\n", {"-e", "-k", "k.txt:key1:key2", "in.sof", "out.ekp"}, {"Error (213025)"}, 0},
        // Counting down from an address below the data's end.
        {nullptr, {"-u", "down", "--start_address=100", "in.sof", "out.hexout"},
         {"Counting down from start address 0x100, the 131072 bytes of the data would pass address 0", "Error (213026): Can't generate programming file /OUT"}, 0},
        {nullptr, {"in.sof", "missing/out.rbf"}, {"Error (210008)", "Error (213026)"}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(joined(c.arguments) + (c.options != nullptr ? c.options : ""));
        // -e before the option file, which it would otherwise take for -w's.
        const bool ekp = c.arguments[0] == "-e";
        std::vector<std::string> arguments = {ekp ? "-e" : "-c"};
        if (c.options != nullptr)
        {
            write_text(m_dir / "opt.txt", c.options);
            arguments.insert(arguments.end(), {"-o", "opt.txt"});
        }
        arguments.insert(arguments.end(), c.arguments.begin() + (ekp ? 1 : 0), c.arguments.end());
        const RUN r = cpf(arguments);
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        for (std::string message : c.messages)
        {
            if (const size_t at = message.find("/OUT"); at != std::string::npos)
                message.replace(at, 4, (m_dir / c.arguments.back()).string());
            EXPECT_NE(r.err.find(message), std::string::npos) << message << "\n" << r.err;
        }
        size_t missing = 0;
        for (size_t at = r.err.find("Error (213027)"); at != std::string::npos; at = r.err.find("Error (213027)", at + 1))
            ++missing;
        EXPECT_EQ(missing, c.option_missing) << r.err;
        for (const char* name : {"out.rbf", "out.ttf", "out.hexout", "out.ekp", "x.zlk"})
            EXPECT_FALSE(fs::exists(m_dir / name)) << name;
    }
}

// With the debug channel on, no part of a key reaches any line the
// program writes.
TEST_F(ZcpgConversion, NoKeyDigitReachesTheDebugChannel)
{
    make_sof("ZT1A", "4", "in.sof");
    write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    write_text(m_dir / "opt.txt", "create_ekp_file=ON\n");
    write_text(m_dir / "hps.bin", std::string(4000, 'h'));
    ::setenv("ZENTREL_DEBUG", "1", 1);
    const RUN r = cpf({"-c", "-o", "opt.txt", "-k", "k.txt:key1:key2", "in.sof", "out.rbf"});
    const RUN ebin = cpf({"-c", "-d", "ZG7P12", "-k", "k.txt:key1:key2", "hps.bin", "out.ebin"});
    ::unsetenv("ZENTREL_DEBUG");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(ebin.status, 0) << ebin.err;
    ASSERT_NE(r.err.find("Debug ("), std::string::npos) << "the debug channel is on";
    std::string lower = r.out + r.err + ebin.out + ebin.err;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& key : {KEY_A, KEY_B})
        for (size_t at = 0; at + 8 <= key.size(); at += 8)
        {
            std::string part = key.substr(at, 8);
            for (char& c : part)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(lower.find(part), std::string::npos) << "key digits " << part << " in the output";
        }
}

// The key-programming file leaves its key in the simulated FPGA when
// zentrel_pgm programs it over JTAG (board "ekp", ZN1F40 first).
TEST_F(ZcpgConversion, AKeyProgrammingFileProgramsTheKeyIntoTheFpga)
{
    make_sof("ZN1F40", "2", "zn.sof");
    write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    write_text(m_dir / "zn.ekp", "older, readable by all");
    fs::permissions(m_dir / "zn.ekp", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
    const RUN written = cpf({"-e", "-k", "k.txt:key1:key2", "zn.sof", "zn.ekp"});
    ASSERT_EQ(written.status, 0) << written.err;
    // The key is wrapped, but key material all the same: the file is the
    // owner's alone, whatever the file it replaced allowed.
    EXPECT_EQ(fs::status(m_dir / "zn.ekp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ::setenv("ZENTREL_SIM_BOARDS", "ekp", 1);
    const RUN programmed = run("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;zn.ekp@1"});
    const RUN board = run("simboard", {"show", "ekp", "1"});
    ::setenv("ZENTREL_SIM_BOARDS", "", 1);
    EXPECT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    EXPECT_NE(board.out.find("key CRC-32 " + crc_text(bytes_of(KEY_A))), std::string::npos) << board.out;
}

// Mask settings files: a partial-masked SRAM object file generated under
// one, three of them merged (masks unite), partial-masked ones merged while
// their regions stay apart, and the invariance check of a PR image.
class ZcpgPartialReconfiguration : public ZcpgConversion
{
protected:
    void SetUp() override
    {
        ZcpgConversion::SetUp();
        make_sof("ZT1A", "5", "in.sof");
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "in.sof").string(), m_sof));
        m_bits = unsigned(m_sof.get_cff_bit_count());
    }

    // A mask of ZT1A over the bits [first, last).
    PGM_BIT_ARRAY mask(unsigned first, unsigned last) const
    {
        PGM_BIT_ARRAY bits;
        bits.init_array(false, m_bits);
        for (unsigned i = first; i < last; ++i)
            bits.set_data_in_dword(i, 1, 1);
        return bits;
    }

    void write_msf(const char* name, const PGM_BIT_ARRAY& bits, const char* device = "ZT1A") const
    {
        ASSERT_TRUE(PGMIO_PR_INTERFACE::write_mask_file((m_dir / name).string(), false, {device, bits, {}}));
    }

    // The input with the bits given flipped, as a PR image.
    void write_pr_sof(const char* name, std::initializer_list<unsigned> flipped) const
    {
        PGMIO_BITFIELD pr = m_sof;
        uint8_t* data = pr.get_section(0)->data.get_data();
        for (unsigned bit : flipped)
            data[bit / 8] ^= uint8_t(1u << (bit % 8));
        ASSERT_TRUE(PGMIO_CONTAINER::write_file((m_dir / name).string(), pr));
    }

    PGMIO_PR_MASK_FILE read(const char* name, bool pmsf) const
    {
        PGMIO_PR_MASK_FILE file;
        EXPECT_TRUE(PGMIO_PR_INTERFACE::read_mask_file((m_dir / name).string(), pmsf, file));
        return file;
    }

    PGMIO_BITFIELD m_sof;
    unsigned m_bits = 0;
};

TEST_F(ZcpgPartialReconfiguration, MasksMergeAndPartialImagesKeepTheirRegions)
{
    write_msf("a.msf", mask(1000, 2000));
    write_msf("b.msf", mask(5000, 6000));
    write_msf("c.msf", mask(1500, 2600));
    const RUN merged = cpf({"--merge_msf=3", "a.msf", "b.msf", "c.msf", "out.msf"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    PGM_BIT_ARRAY expected = mask(1000, 2600);
    for (unsigned i = 5000; i < 6000; ++i)
        expected.set_data_in_dword(i, 1, 1);
    EXPECT_TRUE(read("out.msf", false).mask == expected);

    for (const char* name : {"a", "b", "c"})
    {
        const RUN generated = cpf({"-p", std::string(name) + ".msf", "in.sof", std::string(name) + ".pmsf"});
        ASSERT_EQ(generated.status, 0) << generated.err;
    }
    const PGMIO_PR_MASK_FILE a = read("a.pmsf", true);
    EXPECT_EQ(a.device_name, "ZT1A");
    const PGM_BIT_ARRAY whole(m_sof.get_cff_base_address(), m_bits);
    for (unsigned i = 990; i < 2010; ++i)
        ASSERT_EQ(a.data[i], i >= 1000 && i < 2000 && whole[i]) << "bit " << i;

    const RUN apart = cpf({"--merge_pmsf=2", "a.pmsf", "b.pmsf", "ab.pmsf"});
    ASSERT_EQ(apart.status, 0) << apart.err;
    const PGMIO_PR_MASK_FILE ab = read("ab.pmsf", true);
    for (unsigned i : {999u, 1000u, 1999u, 5000u, 5999u, 6000u})
        EXPECT_EQ(ab.data[i], ab.mask[i] && whole[i]) << "bit " << i;
    const RUN overlapping = cpf({"--merge_pmsf=2", "a.pmsf", "c.pmsf", "ac.pmsf"});
    EXPECT_EQ(overlapping.status, 3);
    EXPECT_NE(overlapping.err.find("overlap those merged before"), std::string::npos) << overlapping.err;
    EXPECT_FALSE(fs::exists(m_dir / "ac.pmsf"));
}

TEST_F(ZcpgPartialReconfiguration, TheInvarianceCheckLooksOutsideTheRegions)
{
    write_msf("region.msf", mask(1000, 2000));
    write_msf("other.msf", mask(1000, 2000), "ZD5A20");
    write_pr_sof("inside.sof", {1000, 1500, 1999});
    write_pr_sof("outside.sof", {1500, 2000});
    write_text(m_dir / "broken.msf", read_text(m_dir / "region.msf").substr(0, 40));
    const struct
    {
        const char* msf;
        const char* pr;
        int status;
        const char* message;
    } cases[] = {
        {"region.msf", "inside.sof", 0, "Info (213061): Invariance verification was successful."},
        {"region.msf", "outside.sof", 3, "Error (213062)"},
        {"other.msf", "inside.sof", 3, "Error (210005)"},
        {"broken.msf", "inside.sof", 3, "Error (210003)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.msf) + " " + c.pr);
        const RUN r = cpf({std::string("--verify_invariance=") + c.msf, "in.sof", c.pr});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
    }
}

// A PPB run writes the PR raw binary stream of the SRAM object's bits under
// the preservation settings in the format its inner extension names: the
// same stream as the partial-masked file of the same mask converts into,
// and as hexadecimal records that srec_cat reads back. Settings of another
// device and a refused option file leave nothing written.
TEST_F(ZcpgPartialReconfiguration, APartialProgrammingBitstreamIsThePrStreamInItsInnerFormat)
{
    write_msf("region.psm", mask(1000, 2000));
    write_msf("other.psm", mask(1000, 2000), "ZD5A20");
    write_msf("region.msf", mask(1000, 2000));
    ASSERT_EQ(cpf({"-p", "region.msf", "in.sof", "in.pmsf"}).status, 0);
    ASSERT_EQ(cpf({"-c", "in.pmsf", "pr.rbf"}).status, 0);
    const std::string stream = file("pr.rbf");

    const RUN rbf = cpf({"--genppb=region.psm", "in.sof", "out.rbf.ppb"});
    ASSERT_EQ(rbf.status, 0) << rbf.err;
    EXPECT_TRUE(file("out.rbf.ppb") == stream);
    const RUN hex = cpf({"--genppb=region.psm", "--start_address=0x2000", "in.sof", "out.hexout.ppb"});
    ASSERT_EQ(hex.status, 0) << hex.err;
    const RUN srec = run_in({"/usr/bin/srec_cat", "out.hexout.ppb", "-i", "-offset", "-0x2000", "-o", "back.bin",
                             "-binary"});
    ASSERT_EQ(srec.status, 0) << srec.err;
    EXPECT_TRUE(file("back.bin") == stream);

    write_text(m_dir / "opt.txt", "nonsense=1\n");
    write_text(m_dir / "packed.txt", "bitstream_compression=ON\n");
    write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    const struct
    {
        std::vector<std::string> arguments;
        const char* message;
    } refused[] = {
        {{"--genppb=other.psm", "in.sof", "bad.rbf.ppb"}, "Error (210005)"},
        {{"--genppb=region.psm", "-o", "opt.txt", "in.sof", "bad.rbf.ppb"}, "Error (213025)"},
        // Not written uncompressed when compression was asked for.
        {{"--genppb=region.psm", "-o", "packed.txt", "in.sof", "bad.rbf.ppb"},
         "Error (210014): A compressed partial programming bitstream is not written"},
        // Not written in the clear when keys were given.
        {{"--genppb=region.psm", "-k", "k.txt:key1:key2", "in.sof", "bad.rbf.ppb"}, "not with --key"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(joined(c.arguments));
        const RUN r = cpf(c.arguments);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(m_dir / "bad.rbf.ppb"));
    }
}

// A partial-masked SRAM object file becomes the PR raw binary stream that
// zentrel_pgm streams into the PR controller of the board "pr"; with the
// setting the same words go to a tabular text file beside it.
TEST_F(ZcpgPartialReconfiguration, APartialImageReconfiguresTheRegion)
{
    make_sof("ZN1F40", "6", "zn.sof");
    PGMIO_BITFIELD zn;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "zn.sof").string(), zn));
    m_bits = unsigned(zn.get_cff_bit_count());
    write_msf("zn.msf", mask(4000, 8000), "ZN1F40");
    ASSERT_EQ(cpf({"-p", "zn.msf", "zn.sof", "zn.pmsf"}).status, 0);
    write_text(m_dir / "pr.ini", "pgmio_write_pr_text_file=Ttf\n");
    ::setenv("ZENTREL_INI", (m_dir / "pr.ini").c_str(), 1);
    const RUN converted = cpf({"-c", "zn.pmsf", "pr.rbf"});
    ::setenv("ZENTREL_INI", "", 1);
    ASSERT_EQ(converted.status, 0) << converted.err;

    // The header, the one run of bytes 500 to 999, then PR_DONE.
    const std::string stream = file("pr.rbf");
    const std::string head("\x5A\xA5\xC3\x3C\xF4\x01\0\0\xF4\x01\0\0", 12);
    ASSERT_EQ(stream.size(), 12u + 500 + 28);
    EXPECT_TRUE(stream.substr(0, 12) == head);
    EXPECT_TRUE(stream.substr(12, 500) == std::string(zn.get_cff_base_address() + 500, zn.get_cff_base_address() + 1000));
    EXPECT_TRUE(stream.substr(512, 2) == "\xAE\xFB");
    std::string from_text;
    std::istringstream numbers(file("pr.ttf"));
    for (std::string number; std::getline(numbers, number, ',');)
        from_text += char(std::stoi(number));
    EXPECT_TRUE(from_text == stream);

    ::setenv("ZENTREL_SIM_BOARDS", "pr", 1);
    const RUN reconfigured = run("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--pr=pr.rbf@1"});
    const RUN board = run("simboard", {"show", "pr", "1"});
    ::setenv("ZENTREL_SIM_BOARDS", "", 1);
    EXPECT_EQ(reconfigured.status, 0) << reconfigured.out << reconfigured.err;
    EXPECT_NE(board.out.find("node 1 region  " + std::to_string(stream.size() / 2) + " words, CRC-32 " +
                             crc_text(stream)),
              std::string::npos)
        << board.out;

    // A region outside the verification mask is refused.
    write_msf("small.smsf", mask(4000, 5000), "ZN1F40");
    const RUN outside = cpf({"-c", "--smsf=small.smsf", "zn.pmsf", "bad.rbf"});
    EXPECT_EQ(outside.status, 3);
    EXPECT_NE(outside.err.find("do not lie within those of"), std::string::npos) << outside.err;
    EXPECT_FALSE(fs::exists(m_dir / "bad.rbf"));
}

// Under "use_ekp_file" the PR stream is encrypted with the key the .ekp
// wraps and from the .ekp's vector: openssl turns it back into the plain
// stream (which reconfigures the region, above). A .ekp that is
// missing, unreadable, for another die or without its vector fails the run
// before any stream is written.
TEST_F(ZcpgPartialReconfiguration, AKeyProgrammingFileEncryptsThePrStream)
{
    make_sof("ZN1F40", "6", "zn.sof");
    make_sof("ZT1A", "6", "zt.sof");
    PGMIO_BITFIELD zn;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "zn.sof").string(), zn));
    m_bits = unsigned(zn.get_cff_bit_count());
    write_msf("zn.msf", mask(4000, 8000), "ZN1F40");
    ASSERT_EQ(cpf({"-p", "zn.msf", "zn.sof", "zn.pmsf"}).status, 0);
    ASSERT_EQ(cpf({"-c", "zn.pmsf", "plain.rbf"}).status, 0);
    write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    ASSERT_EQ(cpf({"-e", "-k", "k.txt:key1:key2", "zn.sof", "zn.ekp"}).status, 0);
    ASSERT_EQ(cpf({"-e", "-k", "k.txt:key1:key2", "zt.sof", "zt.ekp"}).status, 0);
    write_text(m_dir / "use.opt", "use_ekp_file=zn.ekp\n");
    const RUN converted = cpf({"-c", "-o", "use.opt", "zn.pmsf", "pr.rbf"});
    ASSERT_EQ(converted.status, 0) << converted.err;

    std::string iv;
    EXPECT_TRUE(deciphered("pr.rbf", KEY_A, iv) == file("plain.rbf"));
    EXPECT_EQ(iv, ekp_iv("zn.ekp"));

    // A key-programming file of plain key bits and no vector, as older
    // tools write them.
    PGMIO_BITFIELD plain;
    plain.set_file_kind(PGMIO_FILE_EKP);
    plain.set_device_name("ZN1F40");
    const std::string key = bytes_of(KEY_A);
    plain.set_key_data(PGM_BIT_ARRAY(reinterpret_cast<const uint8_t*>(key.data()), 256));
    ASSERT_TRUE(PGMIO_CONTAINER::write_file((m_dir / "plain.ekp").string(), plain));
    write_text(m_dir / "broken.ekp", "EKP\nnot a key-programming file\n");
    const std::vector<std::string> with_option_file = {"-c", "-o", "use.opt", "zn.pmsf", "bad.rbf"};
    const struct
    {
        const char* ekp;  // the file use_ekp_file names
        std::vector<std::string> arguments;
        std::vector<const char*> messages;
    } rows[] = {
        {"gone.ekp", with_option_file, {"Error (213028)", "gone.ekp"}},
        {"broken.ekp", with_option_file, {"Error (16111)", "broken.ekp"}},
        {"zt.ekp", with_option_file, {"Error (18803)"}},
        {"plain.ekp", with_option_file, {"Error (18804)"}},
        // Keys of --key would leave the stream in the clear.
        {"zn.ekp", {"-c", "-k", "k.txt:key1:key2", "zn.pmsf", "bad.rbf"}, {"Error (19444)", "not with --key"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(joined(row.arguments) + row.ekp);
        write_text(m_dir / "use.opt", std::string("use_ekp_file=") + row.ekp + "\n");
        const RUN refused = cpf(row.arguments);
        EXPECT_EQ(refused.status, 3);
        for (const char* message : row.messages)
        {
            EXPECT_NE(refused.err.find(message), std::string::npos) << refused.out << refused.err;
        }
        EXPECT_FALSE(fs::exists(m_dir / "bad.rbf"));
    }
}

}  // namespace

// A design made to be encrypted (which zentrel_pgm refuses in favour of an
// encrypted raw binary file) is refused without its key, naming the key
// option, and an older output stays; with the key it is written encrypted.
TEST_F(ZcpgConversion, ADesignMadeToBeEncryptedIsNeverWrittenInTheClear)
{
    const RUN made = run("pgmfile", {"make", "--device", "ZG7P12", "--seed", "3", "--sof-options", "2", "-o", "in.sof"});
    ASSERT_EQ(made.status, 0) << made.err;
    write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    write_text(m_dir / "out.rbf", "older");
    const RUN clear = cpf({"-c", "in.sof", "out.rbf"});
    EXPECT_EQ(clear.status, 3);
    EXPECT_NE(clear.err.find("asks for bitstream encryption; give its key with -k"), std::string::npos) << clear.err;
    EXPECT_EQ(file("out.rbf"), "older");
    const RUN encrypted = cpf({"-c", "-k", "k.txt:key1:key2", "in.sof", "out.rbf"});
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    EXPECT_EQ(file("out.rbf").substr(0, 4), "ZENC");
}

// The sealed key file holds the key, if encrypted: it is the owner's alone,
// also where it replaces a file readable by all.
TEST_F(ZcpgConversion, TheSealedKeyFileIsTheOwnersAlone)
{
    write_text(m_dir / "phrase.txt", "a pass phrase\n");
    write_text(m_dir / "key.zek", "older, readable by all");
    fs::permissions(m_dir / "key.zek", fs::perms(0644));
    const RUN sealed = run("pgmfile", {"make-zek", KEY_A, "phrase.txt", "key.zek"});
    ASSERT_EQ(sealed.status, 0) << sealed.err;
    EXPECT_EQ(fs::status(m_dir / "key.zek").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(file("key.zek"), "older, readable by all");
}
