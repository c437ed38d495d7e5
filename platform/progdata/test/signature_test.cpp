// The signature section over configuration data, checked against openssl:
// keys that openssl makes sign, openssl's dgst verifies what we signed and
// names the key by the hash we stored; the keys signing refuses; a section
// appended to a file's bytes and stripped again.
#include "pgmio_signature.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

class ProgdataSignature : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = zentrel_test_folder("progdata_");
        std::mt19937 random(53);
        m_data.resize(10000);
        for (uint8_t& b : m_data)
            b = uint8_t(random());
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(m_dir);
    }
    ZENTREL_PROGRAM_RUN openssl(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {"openssl"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return zentrel_run_in(m_dir, command);
    }
    // A private key openssl makes (genpkey's options) and its public key.
    void make_key(const std::string& name, const std::vector<std::string>& options) const
    {
        std::vector<std::string> words = {"genpkey", "-out", name + ".pem"};
        words.insert(words.end(), options.begin(), options.end());
        const ZENTREL_PROGRAM_RUN made = openssl(words);
        ASSERT_EQ(made.status, 0) << made.err;
        ASSERT_EQ(openssl({"pkey", "-in", name + ".pem", "-pubout", "-out", name + "_pub.pem"}).status, 0);
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(m_dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> read(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_dir;
    std::vector<uint8_t> m_data;
};

const std::vector<std::string> P256 = {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"};

}  // namespace

TEST_F(ProgdataSignature, OpensslVerifiesWhatEachKeyKindSigned)
{
    struct CASE
    {
        const char* name;
        std::vector<std::string> options;
        PGMIO_SIGNATURE_ALGORITHM algorithm;
        const char* digest;
    };
    const CASE cases[] = {
        {"p256", P256, PGMIO_SIGNATURE_ECDSA_P256_SHA256, "-sha256"},
        {"p384", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"}, PGMIO_SIGNATURE_ECDSA_P384_SHA384,
         "-sha384"},
        {"rsa", {"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"}, PGMIO_SIGNATURE_RSA_SHA256, "-sha256"},
    };
    write("data.bin", m_data);
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        make_key(name, c.options);
        std::vector<uint8_t> section;
        std::string error;
        ASSERT_TRUE(pgmio_sign_configuration(m_data, path(name + ".pem"), section, error)) << error;
        PGMIO_SIGNATURE_SECTION parsed;
        ASSERT_TRUE(pgmio_read_signature_section(section.data(), section.size(), parsed, error)) << error;
        EXPECT_EQ(parsed.algorithm, c.algorithm);
        write(name + ".der", parsed.signature);

        const ZENTREL_PROGRAM_RUN verified = openssl(
            {"dgst", c.digest, "-verify", name + "_pub.pem", "-signature", name + ".der", "data.bin"});
        EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
        EXPECT_NE(verified.out.find("Verified OK"), std::string::npos) << verified.out;
        // The stored hash names the key as openssl writes its public half.
        ASSERT_EQ(openssl({"pkey", "-pubin", "-in", name + "_pub.pem", "-outform", "DER", "-out", name + "_pub.der"})
                      .status,
                  0);
        ASSERT_EQ(openssl({"dgst", "-sha256", "-binary", "-out", name + "_hash.bin", name + "_pub.der"}).status, 0);
        EXPECT_EQ(read(name + "_hash.bin"), std::vector<uint8_t>(parsed.key_hash.begin(), parsed.key_hash.end()));

        EXPECT_TRUE(pgmio_verify_configuration(m_data, section, path(name + "_pub.pem"), error)) << error;
        // One bit changed in the data: openssl and we both refuse it.
        std::vector<uint8_t> changed = m_data;
        changed[4321] ^= 0x10;
        write("changed.bin", changed);
        EXPECT_NE(openssl({"dgst", c.digest, "-verify", name + "_pub.pem", "-signature", name + ".der",
                           "changed.bin"})
                      .status,
                  0);
        EXPECT_FALSE(pgmio_verify_configuration(changed, section, path(name + "_pub.pem"), error));
        EXPECT_NE(error.find("does not match its signature"), std::string::npos) << error;
    }
}

// Keys that cannot sign: the text names the file and the reason, never
// what the file holds.
TEST_F(ProgdataSignature, KeysThatCannotSignAreRefusedByName)
{
    make_key("plain", P256);
    ASSERT_EQ(openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-aes-256-cbc", "-pass",
                       "pass:Sesame-53", "-out", "locked.pem"})
                  .status,
              0);
    ASSERT_EQ(openssl({"genpkey", "-algorithm", "ED25519", "-out", "edwards.pem"}).status, 0);
    std::ofstream(m_dir / "garbage.pem") << "-----BEGIN PRIVATE KEY-----\nnot base64 at all\n-----END PRIVATE KEY-----\n";
    struct CASE
    {
        const char* file;
        const char* reason;
    };
    const CASE cases[] = {
        {"missing.pem", "Can't open key file"},
        {"plain_pub.pem", "holds a public key only"},
        {"locked.pem", "encrypted with a pass phrase"},
        {"edwards.pem", "of a kind signing does not take"},
        {"garbage.pem", "holds no PEM key that can be read"},
        {"data.bin", "holds no PEM key that can be read"},
        {"folder.pem", "Can't open key file"},  // a folder opens, then its reads throw
    };
    write("data.bin", m_data);
    fs::create_directory(m_dir / "folder.pem");
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> section = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(pgmio_sign_configuration(m_data, path(c.file), section, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(path(c.file)), std::string::npos) << error;
        EXPECT_EQ(error.find("BEGIN"), std::string::npos) << error;
        EXPECT_EQ(error.find("Sesame"), std::string::npos) << error;
        EXPECT_EQ(section, (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST_F(ProgdataSignature, AnAppendedSectionIsCheckedAndStripped)
{
    make_key("mine", P256);
    make_key("other", P256);
    std::vector<uint8_t> file = m_data;
    std::string error;
    ASSERT_TRUE(pgmio_append_signature(file, path("mine.pem"), error)) << error;
    ASSERT_GT(file.size(), m_data.size() + PGMIO_SIGNATURE_HEADER_BYTES + PGMIO_SIGNATURE_TRAILER_BYTES);

    std::vector<uint8_t> tampered = file;
    tampered[10] ^= 1;
    std::vector<uint8_t> bad_trailer = file;
    bad_trailer.back() ^= 0x80;
    struct CASE
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* key;
        const char* reason;  // null: stripped
    };
    const CASE cases[] = {
        {"signed", file, "mine_pub.pem", nullptr},
        {"checked with the private key's file", file, "mine.pem", nullptr},
        {"another key", file, "other_pub.pem", "signed with another key"},
        {"data changed", tampered, "mine_pub.pem", "does not match its signature"},
        {"no section", m_data, "mine_pub.pem", "carries no signature section"},
        {"trailer changed", bad_trailer, "mine_pub.pem", "carries no signature section"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes;
        error.clear();
        const bool stripped = pgmio_check_and_strip_signature(bytes, path(c.key), error);
        EXPECT_EQ(stripped, c.reason == nullptr) << error;
        if (c.reason == nullptr)
            EXPECT_EQ(bytes, m_data);
        else
        {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}
