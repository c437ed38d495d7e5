#include "sealstream.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class SealStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("seal_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_dir);
        m_file = (m_dir / "data.sealed").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    bool write(const std::string& text, bool compress, SEAL_OFSTREAM::PRODUCT_TYPE product = SEAL_OFSTREAM::PRODUCT_DOCUMENTS)
    {
        SEAL_OSTREAM out(product, {"origin", ""}, {true, false}, compress);
        out.open(m_file.c_str());
        out << text;
        out.close();
        return out.good();
    }

    std::string read(SEAL_ISTREAM& in)
    {
        std::string all, line;
        while (std::getline(in, line))
            all += line + "|";
        return all;
    }

    std::string raw() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
    std::string m_file;
};

TEST_F(SealStream, SealedTextReadsBackWithItsHeader)
{
    for (bool compress : {true, false})
    {
        ASSERT_TRUE(write("first\nsecond\n\nlast", compress));
        EXPECT_EQ(raw().find("second"), std::string::npos);
        SEAL_ISTREAM in(m_file.c_str());
        ASSERT_TRUE(in.is_open());
        ASSERT_TRUE(in.good());
        EXPECT_EQ(in.get_product_type(), 2);
        EXPECT_EQ(in.get_texts(), (std::vector<std::string>{"origin", ""}));
        EXPECT_EQ(in.get_flags(), (std::vector<bool>{true, false}));
        EXPECT_EQ(read(in), "first|second||last|");
    }
}

TEST_F(SealStream, AnyChangedByteIsRefused)
{
    ASSERT_TRUE(write("payload that must not change", true));
    std::string sealed = raw();
    for (size_t at : {size_t(6), size_t(12), sealed.size() / 2, sealed.size() - 1})
    {
        std::string changed = sealed;
        changed[at] = char(changed[at] ^ 0x01);
        std::ofstream(m_file, std::ios::binary) << changed;
        SEAL_ISTREAM in(m_file.c_str());
        EXPECT_TRUE(in.is_open());
        EXPECT_TRUE(in.fail()) << at;
    }
}

TEST_F(SealStream, ProductKeyComesFromTheSettings)
{
    ASSERT_TRUE(write("keyed by the default", false));
    CFG_TEST_OVERRIDE settings;
    settings.set("SealProductKey2", "a key of this installation");
    SEAL_ISTREAM other_key(m_file.c_str());
    EXPECT_TRUE(other_key.fail());
    ASSERT_TRUE(write("keyed by the setting", false));
    SEAL_ISTREAM same_key(m_file.c_str());
    EXPECT_EQ(read(same_key), "keyed by the setting|");
}

TEST_F(SealStream, PlainAndMissingFiles)
{
    std::ofstream(m_file) << "just a text file\n";
    SEAL_ISTREAM plain(m_file.c_str());
    EXPECT_TRUE(plain.is_open());
    EXPECT_TRUE(plain.fail());
    SEAL_ISTREAM missing((m_dir / "missing").c_str());
    EXPECT_FALSE(missing.is_open());
    EXPECT_TRUE(missing.fail());
    SEAL_OSTREAM out(SEAL_OFSTREAM::PRODUCT_DOCUMENTS, {}, {}, true);
    EXPECT_FALSE(out.open((m_dir / "no/folder/x").c_str()));
    EXPECT_TRUE(out.fail());
}

TEST_F(SealStream, EmptyDataSealsAndReadsBackEmpty)
{
    ASSERT_TRUE(write("", true));
    SEAL_ISTREAM in(m_file.c_str());
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

// A count whose four bytes reach into the tag once moved the read position
// past the header's end, and the flags were then read past the file.
TEST_F(SealStream, AHeaderFieldRunningIntoTheTagIsRefused)
{
    std::string sealed("ZSEAL\x01\x02\x00", 8);
    sealed += std::string(12, '\0');                     // nonce
    sealed += std::string("\x01\x00\x00\x00", 4);       // one text
    sealed += std::string(4, '\0');                      // of no bytes
    sealed += std::string("\x00\x00\x01\x00", 4);       // flags: 65536, half in the tag
    sealed += std::string(14, '\x5A');                   // the rest of the tag
    std::ofstream(m_file, std::ios::binary) << sealed;
    SEAL_ISTREAM in(m_file.c_str());
    EXPECT_TRUE(in.is_open());
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(in.get_flags().empty());
}

}  // namespace
