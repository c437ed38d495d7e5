// Pieces shared by the sealed input and output streams (layout in sealstream.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char SEAL_MAGIC[5] = {'Z', 'S', 'E', 'A', 'L'};
constexpr unsigned char SEAL_FORMAT = 1;
constexpr unsigned char SEAL_FLAG_COMPRESSED = 0x01;
constexpr size_t SEAL_NONCE_SIZE = 12;
constexpr size_t SEAL_TAG_SIZE = 16;

// The 32-byte cipher key of a product type.
std::vector<unsigned char> seal_product_key(int product);

void seal_put_u32(std::string& out, uint32_t value);
void seal_put_u64(std::string& out, uint64_t value);
// Reads at pos and moves it on; false when the text ends first.
bool seal_get_u32(const std::string& in, size_t& pos, uint32_t& value);
bool seal_get_u64(const std::string& in, size_t& pos, uint64_t& value);

// AES-256-GCM over data in place, with aad authenticated; seal writes the
// tag, open checks it. False on any failure.
bool seal_encrypt(const std::vector<unsigned char>& key, const unsigned char* nonce, const std::string& aad,
                  std::string& data, unsigned char* tag);
bool seal_decrypt(const std::vector<unsigned char>& key, const unsigned char* nonce, const std::string& aad,
                  std::string& data, const unsigned char* tag);
