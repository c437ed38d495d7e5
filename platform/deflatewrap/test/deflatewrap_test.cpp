#include "deflatewrap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> sample_text()
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of the sample\n";
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST(DeflateWrap, OneCallCompressionRoundTripsAtEveryLevel)
{
    std::vector<unsigned char> input = sample_text();
    for (int level : {-1, 0, 1, 9})
    {
        std::vector<unsigned char> packed(input.size() + 64);
        unsigned long packed_size = packed.size();
        int err = level == -1 ? zlib_compress(packed.data(), &packed_size, input.data(), input.size())
                              : zlib_compress2(packed.data(), &packed_size, input.data(), input.size(), level);
        ASSERT_EQ(err, ZLIB_OK) << level;
        std::vector<unsigned char> back(input.size());
        unsigned long back_size = back.size();
        ASSERT_EQ(zlib_uncompress(back.data(), &back_size, packed.data(), packed_size), ZLIB_OK);
        EXPECT_EQ(back_size, input.size());
        EXPECT_EQ(back, input) << level;
    }
}

TEST(DeflateWrap, Crc32IsTheZipCrc)
{
    const unsigned char check[] = "123456789";
    EXPECT_EQ(zlib_crc32(0, check, 9), 0xCBF43926ul);
    unsigned long first = zlib_crc32(0, check, 4);
    EXPECT_EQ(zlib_crc32(first, check + 4, 5), 0xCBF43926ul);
}

TEST(DeflateWrap, TooSmallOutputIsABufferError)
{
    std::vector<unsigned char> input = sample_text();
    unsigned char packed[8];
    unsigned long packed_size = sizeof(packed);
    EXPECT_EQ(zlib_compress(packed, &packed_size, input.data(), input.size()), ZLIB_BUF_ERROR);
}

TEST(DeflateWrap, StreamingRawDeflateEndsItsStream)
{
    std::vector<unsigned char> input = sample_text();
    std::vector<unsigned char> out(input.size() * 2);
    ZLIB_STREAM stream;
    std::memset(&stream, 0, sizeof(stream));
    ASSERT_EQ(zlib_deflateInit2(&stream, 9, Z_DEFLATED, -13, 8, Z_FIXED), ZLIB_OK);
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(zlib_deflate(&stream, ZLIB_NO_FLUSH), ZLIB_OK);
    EXPECT_EQ(zlib_deflate(&stream, ZLIB_FINISH), ZLIB_STREAM_END);
    EXPECT_GT(stream.total_out, 0u);
    EXPECT_EQ(zlib_deflateEnd(&stream), ZLIB_OK);
}

}  // namespace
