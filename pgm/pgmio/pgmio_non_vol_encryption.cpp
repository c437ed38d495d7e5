#include "pgmio_non_vol_encryption.h"

#include "pgmio_aes256.h"
#include "pgmio_assert.h"
#include "pgmio_key_derivation.h"
#include "pgmio_wiped_buffer.h"

#include <openssl/crypto.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace {

const std::size_t BLOCK_BYTES = 16;
const int ROUND_KEY_WORDS = 128;
const int AES128_ROUNDS = 10;
const AES_FLAGS MODE_FIELD = 0xC;
const AES_FLAGS MODE_CTR = 0x4;
const AES_FLAGS MODE_CBC = 0x8;
const AES_FLAGS KEY_AS_GIVEN = 0x10;

// The FIPS-197 encryption tables, computed at compile time from the field
// arithmetic so no hand-typed table can hold a wrong entry.
constexpr AES_BYTE xtime(AES_BYTE b)
{
    return static_cast<AES_BYTE>((b << 1) ^ ((b & 0x80) != 0 ? 0x1B : 0x00));
}

constexpr AES_BYTE gf_multiply(AES_BYTE a, AES_BYTE b)
{
    AES_BYTE product = 0;
    for (; b != 0; b >>= 1, a = xtime(a)) {
        if ((b & 1) != 0) {
            product ^= a;
        }
    }
    return product;
}

constexpr AES_BYTE gf_inverse(AES_BYTE a)
{
    // a^254 (and 0 for 0) by square and multiply: few enough steps for
    // every compiler's constant-evaluation limit.
    AES_BYTE result = 1;
    AES_BYTE power = a;
    for (int exponent = 254; exponent != 0; exponent >>= 1, power = gf_multiply(power, power)) {
        if ((exponent & 1) != 0) {
            result = gf_multiply(result, power);
        }
    }
    return a == 0 ? 0 : result;
}

constexpr AES_BYTE rotate_byte(AES_BYTE b, int s)
{
    return static_cast<AES_BYTE>((b << s) | (b >> (8 - s)));
}

constexpr AES_BYTE sbox_entry(int x)
{
    const AES_BYTE b = gf_inverse(static_cast<AES_BYTE>(x));
    return b ^ rotate_byte(b, 1) ^ rotate_byte(b, 2) ^ rotate_byte(b, 3) ^ rotate_byte(b, 4) ^ 0x63;
}

constexpr AES_DWORD rotate_right(AES_DWORD w, int s)
{
    return s == 0 ? w : (w >> s) | (w << (32 - s));
}

struct AES_TABLES
{
    std::array<AES_DWORD, 256> te[4];
    std::array<AES_DWORD, 256> sbox; // the S-box byte in all four bytes
    std::array<AES_DWORD, 10> rcon;
};

constexpr AES_TABLES make_tables()
{
    AES_TABLES t{};
    for (int x = 0; x < 256; ++x) {
        const AES_BYTE s = sbox_entry(x);
        const AES_DWORD column = (AES_DWORD(xtime(s)) << 24) | (AES_DWORD(s) << 16) |
                                 (AES_DWORD(s) << 8) | AES_DWORD(gf_multiply(s, 3));
        for (int k = 0; k < 4; ++k) {
            t.te[k][x] = rotate_right(column, 8 * k);
        }
        t.sbox[x] = AES_DWORD(s) * 0x01010101u;
    }
    AES_BYTE r = 1;
    for (int i = 0; i < 10; ++i, r = xtime(r)) {
        t.rcon[i] = AES_DWORD(r) << 24;
    }
    return t;
}

constexpr AES_TABLES TABLES = make_tables();
const auto& TE0 = TABLES.te[0];
const auto& TE1 = TABLES.te[1];
const auto& TE2 = TABLES.te[2];
const auto& TE3 = TABLES.te[3];
const auto& SBOX = TABLES.sbox;

AES_DWORD load_be32(const AES_BYTE* p)
{
    return (AES_DWORD(p[0]) << 24) | (AES_DWORD(p[1]) << 16) | (AES_DWORD(p[2]) << 8) | p[3];
}

void store_be32(AES_DWORD w, AES_BYTE* p)
{
    p[0] = static_cast<AES_BYTE>(w >> 24);
    p[1] = static_cast<AES_BYTE>(w >> 16);
    p[2] = static_cast<AES_BYTE>(w >> 8);
    p[3] = static_cast<AES_BYTE>(w);
}

AES_DWORD load_le32(const AES_BYTE* p)
{
    return (AES_DWORD(p[3]) << 24) | (AES_DWORD(p[2]) << 16) | (AES_DWORD(p[1]) << 8) | p[0];
}

void store_le32(AES_DWORD w, AES_BYTE* p)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<AES_BYTE>(w >> (8 * i));
    }
}

AES_DWORD sub_word(AES_DWORD w)
{
    return (SBOX[w >> 24] & 0xFF000000) ^ (SBOX[(w >> 16) & 0xFF] & 0x00FF0000) ^
           (SBOX[(w >> 8) & 0xFF] & 0x0000FF00) ^ (SBOX[w & 0xFF] & 0x000000FF);
}

AES_DWORD rot_word(AES_DWORD w)
{
    return (w << 8) | (w >> 24);
}

// SubBytes, ShiftRows and MixColumns of one column through the round tables.
AES_DWORD round_column(AES_DWORD a, AES_DWORD b, AES_DWORD c, AES_DWORD d)
{
    return TE0[a >> 24] ^ TE1[(b >> 16) & 0xFF] ^ TE2[(c >> 8) & 0xFF] ^ TE3[d & 0xFF];
}

// SubBytes and ShiftRows of one column of the last round.
AES_DWORD final_column(AES_DWORD a, AES_DWORD b, AES_DWORD c, AES_DWORD d)
{
    return (SBOX[a >> 24] & 0xFF000000) ^ (SBOX[(b >> 16) & 0xFF] & 0x00FF0000) ^
           (SBOX[(c >> 8) & 0xFF] & 0x0000FF00) ^ (SBOX[d & 0xFF] & 0x000000FF);
}

std::size_t block_count(AES_DWORD n_bits)
{
    return (static_cast<std::size_t>(n_bits) + 127) / 128;
}

// The stream padded with one bits to whole blocks.
bool make_working_copy(PGMIO_WIPED_BUFFER& work, const AES_BYTE* in_data, AES_DWORD n_in_bits)
{
    if (!work.ok()) {
        return false;
    }
    work.fill(0xFF);
    std::memcpy(work.data(), in_data, n_in_bits / 8);
    const unsigned partial_bits = n_in_bits % 8;
    if (partial_bits != 0) {
        const AES_BYTE low_mask = static_cast<AES_BYTE>((1u << partial_bits) - 1);
        work.data()[n_in_bits / 8] = (in_data[n_in_bits / 8] & low_mask) | ~low_mask;
    }
    return true;
}

void reverse_bytes(AES_BYTE* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n / 2; ++i) {
        std::swap(bytes[i], bytes[n - 1 - i]);
    }
}

void reverse_each_block(AES_BYTE* bytes, std::size_t n_blocks)
{
    for (std::size_t i = 0; i < n_blocks; ++i) {
        reverse_bytes(bytes + BLOCK_BYTES * i, BLOCK_BYTES);
    }
}

// Counter mode with a 128-bit key on the library's own AES-128.
PGM_AES_ERROR_CODE ctr128(PGM_AES& aes, const AES_BYTE* in_data, AES_BYTE* out_ptr,
                          AES_DWORD n_in_bits, AES_DWORD* out_bit_count, const AES_BYTE* key,
                          const AES_BYTE* iv, AES_FLAGS flags)
{
    *out_bit_count = 0;
    aes.make_key(0, 128, key, (flags & KEY_AS_GIVEN) != 0);
    AES_DWORD low = 0;
    AES_DWORD high = 0;
    aes.init_counter(iv, &low, &high);
    if (n_in_bits == 0 || aes.m_key == nullptr || aes.m_key->m_direction != 0 ||
        aes.m_key->m_rk == nullptr) {
        return PGM_AES_NO_RESOURCES;
    }
    const std::size_t n_blocks = block_count(n_in_bits);
    PGMIO_WIPED_BUFFER work(n_blocks * BLOCK_BYTES);
    if (!make_working_copy(work, in_data, n_in_bits)) {
        return PGM_AES_NO_RESOURCES;
    }
    AES_BYTE counter[BLOCK_BYTES];
    AES_BYTE key_stream[BLOCK_BYTES];
    PGM_AES_ERROR_CODE result = PGM_AES_SUCCESS;
    std::size_t done = 0;
    for (; done < n_blocks; ++done) {
        aes.make_counter_array(low, high, counter);
        result = aes.encrypt(aes.m_key->m_rk, aes.m_key->m_rounds, counter, key_stream);
        if (result != PGM_AES_SUCCESS) {
            break;
        }
        aes.make_encrypted_bitstream(work.data(), key_stream, static_cast<int>(BLOCK_BYTES * done),
                                     work.data());
        if (++low == 0) {
            ++high;
        }
    }
    OPENSSL_cleanse(key_stream, sizeof key_stream);
    OPENSSL_cleanse(counter, sizeof counter);
    std::memcpy(out_ptr, work.data(), done * BLOCK_BYTES);
    *out_bit_count = static_cast<AES_DWORD>(128 * done);
    return result;
}

// Counter mode with a 256-bit key: the working key is AES-256 of key bytes
// 32 to 63 under key bytes 0 to 31.
PGM_AES_ERROR_CODE ctr256(const AES_BYTE* in_data, AES_BYTE* out_ptr, AES_DWORD n_in_bits,
                          AES_DWORD* out_bit_count, const AES_BYTE* key, const AES_BYTE* iv,
                          AES_FLAGS flags)
{
    const PGMIO_KEY_DERIVATION derivation;
    PGMIO_WIPED_BUFFER working_key(PGMIO_AES256::KEY_BYTES);
    if (!working_key.ok() ||
        !PGMIO_AES256::encrypt_blocks(key, key + PGMIO_AES256::KEY_BYTES, working_key.data(), 2)) {
        return PGM_AES_NO_RESOURCES;
    }
    const std::size_t n_blocks = block_count(n_in_bits);
    PGMIO_WIPED_BUFFER work(n_blocks * BLOCK_BYTES);
    PGMIO_WIPED_BUFFER counters(n_blocks * BLOCK_BYTES);
    if (!make_working_copy(work, in_data, n_in_bits) || !counters.ok()) {
        return PGM_AES_NO_RESOURCES;
    }
    derivation.ctr_counter_blocks(iv, flags, n_blocks, counters.data());
    if (!PGMIO_AES256::ctr_encrypt(working_key.data(), counters.data(), work.data(), work.data(),
                                   n_blocks)) {
        return PGM_AES_NO_RESOURCES;
    }
    std::memcpy(out_ptr, work.data(), n_blocks * BLOCK_BYTES);
    *out_bit_count = static_cast<AES_DWORD>(128 * n_blocks);
    return PGM_AES_SUCCESS;
}

// The checks that do_something and the counter mode share, in their order.
void assert_stream_arguments(const AES_BYTE* in_data, const AES_BYTE* out_ptr, const AES_BYTE* key,
                             AES_DWORD n_key_bits, const AES_BYTE* iv)
{
    PGMIO_ASSERT(in_data != NULL);
    PGMIO_ASSERT(out_ptr != NULL);
    PGMIO_ASSERT(key != NULL);
    PGMIO_ASSERT((n_key_bits == 128) || (n_key_bits == 256));
    PGMIO_ASSERT(iv != NULL);
}

} // namespace

PGM_AES::PGM_AES() : m_reserved(0), m_key(new (std::nothrow) PGM_AES_KEY_SCHEDULE())
{
    PGMIO_ASSERT(m_key != NULL);
    m_key->m_direction = 0;
    m_key->m_rounds = 0;
    m_key->m_rk = new (std::nothrow) AES_DWORD[ROUND_KEY_WORDS]();
    PGMIO_ASSERT(m_key->m_rk != NULL);
}

// The round keys are wiped with a store the compiler may not drop, then freed.
PGM_AES::~PGM_AES()
{
    if (m_key == nullptr) {
        return;
    }
    if (m_key->m_rk != nullptr) {
        OPENSSL_cleanse(m_key->m_rk, ROUND_KEY_WORDS * sizeof(AES_DWORD));
        delete[] m_key->m_rk;
    }
    delete m_key;
}

PGM_AES_ERROR_CODE PGM_AES::do_something(const AES_BYTE* in_data, AES_BYTE* out_ptr,
                                         AES_DWORD n_in_bits, AES_DWORD* out_bit_count,
                                         const AES_BYTE* key, AES_DWORD n_key_bits,
                                         const AES_BYTE* iv, AES_DWORD n_iv_bits, AES_FLAGS flags)
{
    assert_stream_arguments(in_data, out_ptr, key, n_key_bits, iv);
    PGMIO_ASSERT(n_iv_bits != 0);
    PGMIO_ASSERT(flags != 0);
    switch (flags & MODE_FIELD) {
    case MODE_CTR:
        return do_aes_ctr_mode(in_data, out_ptr, n_in_bits, out_bit_count, key, n_key_bits, iv,
                               n_iv_bits, flags);
    case MODE_CBC:
        return do_aes_cbc_mode(in_data, out_ptr, n_in_bits, out_bit_count, key, n_key_bits, iv,
                               n_iv_bits, flags);
    default:
        return PGM_AES_BAD_MODE;
    }
}

PGM_AES_ERROR_CODE PGM_AES::do_aes_ctr_mode(const AES_BYTE* in_data, AES_BYTE* out_ptr,
                                            AES_DWORD n_in_bits, AES_DWORD* out_bit_count,
                                            const AES_BYTE* key, AES_DWORD n_key_bits,
                                            const AES_BYTE* iv, AES_DWORD n_iv_bits,
                                            AES_FLAGS flags)
{
    assert_stream_arguments(in_data, out_ptr, key, n_key_bits, iv);
    PGMIO_ASSERT(n_iv_bits == 64);
    PGMIO_ASSERT(flags != 0);
    if (n_key_bits == 128) {
        return ctr128(*this, in_data, out_ptr, n_in_bits, out_bit_count, key, iv, flags);
    }
    return ctr256(in_data, out_ptr, n_in_bits, out_bit_count, key, iv, flags);
}

// CBC mode: standard AES-256 CBC over byte-reversed blocks, each ciphertext
// block stored byte-reversed, with the data key KE2 and the first chaining
// value derived from the key and the information block.
PGM_AES_ERROR_CODE PGM_AES::do_aes_cbc_mode(const AES_BYTE* in_data, AES_BYTE* out_ptr,
                                            AES_DWORD n_in_bits, AES_DWORD* out_bit_count,
                                            const AES_BYTE* key, AES_DWORD n_key_bits,
                                            const AES_BYTE* info, AES_DWORD n_info_bits,
                                            AES_FLAGS flags)
{
    PGMIO_ASSERT(in_data != NULL);
    PGMIO_ASSERT(out_ptr != NULL);
    PGMIO_ASSERT(out_bit_count != NULL);
    PGMIO_ASSERT(key != NULL);
    PGMIO_ASSERT(n_key_bits == 256);
    PGMIO_ASSERT(info != NULL);
    PGMIO_ASSERT(n_info_bits == 128);
    PGMIO_ASSERT(flags != 0);
    const PGMIO_KEY_DERIVATION derivation;
    const std::size_t KEY = PGMIO_AES256::KEY_BYTES;
    // One buffer for the derivation block, the four keys and the two blocks.
    PGMIO_WIPED_BUFFER keys(5 * KEY + 2 * BLOCK_BYTES);
    const std::size_t n_blocks = block_count(n_in_bits);
    PGMIO_WIPED_BUFFER work(n_blocks * BLOCK_BYTES);
    if (!keys.ok()) {
        return PGM_AES_NO_RESOURCES;
    }
    AES_BYTE* derivation_block = keys.data();
    AES_BYTE* reversed_key = derivation_block + KEY;
    AES_BYTE* ke1 = reversed_key + KEY;
    AES_BYTE* kd2 = ke1 + KEY;
    AES_BYTE* ke2 = kd2 + KEY;
    AES_BYTE* iv_block = ke2 + KEY;
    AES_BYTE* chaining = iv_block + BLOCK_BYTES;

    derivation.cbc_derivation_block(info, derivation_block);
    std::memcpy(reversed_key, key, KEY);
    reverse_bytes(reversed_key, KEY);
    gen_ke_from_kd(ke1, reversed_key, 256);
    if (!PGMIO_AES256::decrypt_blocks(ke1, derivation_block, kd2, 2)) {
        return PGM_AES_NO_RESOURCES;
    }
    gen_ke_from_kd(ke2, kd2, 256);
    derivation.cbc_iv_block(info, iv_block);
    reverse_bytes(iv_block, BLOCK_BYTES);
    // The first chaining value is this decrypted block byte-reversed; CBC
    // over reversed blocks takes it reversed again, so it is the IV as it is.
    if (!PGMIO_AES256::decrypt_blocks(ke2, iv_block, chaining, 1)) {
        return PGM_AES_NO_RESOURCES;
    }

    if (!make_working_copy(work, in_data, n_in_bits)) {
        return PGM_AES_NO_RESOURCES;
    }
    reverse_each_block(work.data(), n_blocks);
    if (!PGMIO_AES256::cbc_encrypt(ke2, chaining, work.data(), work.data(), n_blocks)) {
        return PGM_AES_NO_RESOURCES;
    }
    reverse_each_block(work.data(), n_blocks);
    std::memcpy(out_ptr, work.data(), n_blocks * BLOCK_BYTES);
    *out_bit_count = static_cast<AES_DWORD>(128 * n_blocks);
    return PGM_AES_SUCCESS;
}

PGM_AES_ERROR_CODE PGM_AES::make_key(AES_BYTE direction, int key_bits, const AES_BYTE* key,
                                     bool use_as_given)
{
    if (direction != 0) {
        return PGM_AES_BAD_DIRECTION;
    }
    if (m_key == nullptr) {
        return PGM_AES_NO_KEY_RECORD;
    }
    m_key->m_direction = 0;
    m_key->m_rounds = key_init(m_key->m_rk, key, key_bits);
    if (use_as_given) {
        return PGM_AES_SUCCESS;
    }
    AES_BYTE derived[BLOCK_BYTES] = {};
    const PGM_AES_ERROR_CODE result = encrypt(m_key->m_rk, m_key->m_rounds, key + key_bits / 8,
                                              derived);
    if (result == PGM_AES_SUCCESS) {
        m_key->m_rounds = key_init(m_key->m_rk, derived, key_bits);
    }
    OPENSSL_cleanse(derived, sizeof derived);
    return result;
}

int PGM_AES::key_init(AES_DWORD* rk, const AES_BYTE* key, int key_bits)
{
    for (int i = 0; i < 4; ++i) {
        rk[i] = load_be32(key + 4 * i);
    }
    if (key_bits != 128) {
        return 0;
    }
    for (int i = 4; i < 4 * (AES128_ROUNDS + 1); ++i) {
        AES_DWORD t = rk[i - 1];
        if (i % 4 == 0) {
            t = sub_word(rot_word(t)) ^ TABLES.rcon[i / 4 - 1];
        }
        rk[i] = rk[i - 4] ^ t;
    }
    return AES128_ROUNDS;
}

// Nine full rounds, then the last round with the round key at word
// 4 * n_rounds. A negative count has no round key to take and is refused
// like one above ten.
PGM_AES_ERROR_CODE PGM_AES::encrypt(const AES_DWORD* rk, int n_rounds, const AES_BYTE* in_block,
                                    AES_BYTE* out_block)
{
    if (n_rounds > AES128_ROUNDS || n_rounds < 0) {
        return PGM_AES_BAD_ROUND_COUNT;
    }
    AES_DWORD s0 = load_be32(in_block) ^ rk[0];
    AES_DWORD s1 = load_be32(in_block + 4) ^ rk[1];
    AES_DWORD s2 = load_be32(in_block + 8) ^ rk[2];
    AES_DWORD s3 = load_be32(in_block + 12) ^ rk[3];
    for (int round = 1; round < AES128_ROUNDS; ++round) {
        const AES_DWORD* k = rk + 4 * round;
        const AES_DWORD t0 = round_column(s0, s1, s2, s3) ^ k[0];
        const AES_DWORD t1 = round_column(s1, s2, s3, s0) ^ k[1];
        const AES_DWORD t2 = round_column(s2, s3, s0, s1) ^ k[2];
        const AES_DWORD t3 = round_column(s3, s0, s1, s2) ^ k[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    const AES_DWORD* k = rk + 4 * n_rounds;
    store_be32(final_column(s0, s1, s2, s3) ^ k[0], out_block);
    store_be32(final_column(s1, s2, s3, s0) ^ k[1], out_block + 4);
    store_be32(final_column(s2, s3, s0, s1) ^ k[2], out_block + 8);
    store_be32(final_column(s3, s0, s1, s2) ^ k[3], out_block + 12);
    return PGM_AES_SUCCESS;
}

PGM_AES_ERROR_CODE PGM_AES::init_counter(const AES_BYTE* iv, AES_DWORD* low, AES_DWORD* high)
{
    *low = load_le32(iv);
    *high = load_le32(iv + 4);
    return PGM_AES_SUCCESS;
}

void PGM_AES::make_counter_array(AES_DWORD low, AES_DWORD high, AES_BYTE* block)
{
    store_le32(low, block);
    store_le32(high, block + 4);
    store_le32(low, block + 8);
    store_le32(high, block + 12);
}

void PGM_AES::make_encrypted_bitstream(const AES_BYTE* in_stream, const AES_BYTE* key_stream,
                                       int offset, AES_BYTE* out_stream)
{
    for (int i = 0; i < static_cast<int>(BLOCK_BYTES); ++i) {
        out_stream[offset + i] = in_stream[offset + i] ^ key_stream[i];
    }
}

// Runs the AES-256 key expansion backwards from its last eight words.
void PGM_AES::gen_ke_from_kd(AES_BYTE* ke_key, const AES_BYTE* kd_key, AES_DWORD n_key_bits)
{
    PGMIO_ASSERT(ke_key != 0);
    PGMIO_ASSERT(kd_key != 0);
    PGMIO_ASSERT(n_key_bits == 256);
    AES_DWORD w[60];
    for (int i = 0; i < 8; ++i) {
        w[52 + i] = load_be32(kd_key + 4 * i);
    }
    for (int j = 59; j >= 8; --j) {
        AES_DWORD t = w[j - 1];
        if (j % 8 == 0) {
            t = sub_word(rot_word(t)) ^ TABLES.rcon[j / 8 - 1];
        } else if (j % 8 == 4) {
            t = sub_word(t);
        }
        w[j - 8] = w[j] ^ t;
    }
    for (int i = 0; i < 8; ++i) {
        store_be32(w[i], ke_key + 4 * i);
    }
    OPENSSL_cleanse(w, sizeof w);
}
