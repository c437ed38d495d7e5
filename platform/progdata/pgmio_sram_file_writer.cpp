// The outputs of an SRAM object conversion (layouts in pgmio_files.h).
#include "pgmio_files.h"

#include "pgmio_ccf.h"
#include "pgmio_pr_interface.h"
#include "pgmio_signature.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include "gen_crc.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
constexpr size_t ENCRYPTED_HEADER_BYTES = 28;
constexpr size_t COMPRESSED_HEADER_BYTES = 12;

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The compressed stream (layout in pgmio_files.h) of the bytes.
bool compress(const PGM_CHAIN_ELEMENT& element, std::vector<uint8_t>& bytes, const PROGDATA_STATUS& status)
{
    uLongf packed = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> out(COMPRESSED_HEADER_BYTES + packed);
    if (bytes.size() > 0xFFFFFFFFu ||
        compress2(out.data() + COMPRESSED_HEADER_BYTES, &packed, bytes.data(), uLong(bytes.size()), 9) != Z_OK)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "The data of device " + element.get_device_name() +
                                                         " could not be compressed");
    out.resize(COMPRESSED_HEADER_BYTES + packed);
    std::vector<uint8_t> header = {'Z', 'C', 'M', 'P'};
    put32(header, uint32_t(bytes.size()));
    put32(header, uint32_t(packed));
    std::copy(header.begin(), header.end(), out.begin());
    bytes.swap(out);
    return true;
}

// Writes one record at out and returns the end; a record of count data
// bytes takes 11 + 2 * count characters and its line end.
// The two digits of every byte, so a record takes one copy a byte.
struct HEX_PAIRS
{
    char digits[256][2];
    constexpr HEX_PAIRS() : digits()
    {
        for (unsigned byte = 0; byte < 256; ++byte)
        {
            digits[byte][0] = HEX_DIGITS[byte >> 4];
            digits[byte][1] = HEX_DIGITS[byte & 0xF];
        }
    }
};
constexpr HEX_PAIRS HEX_PAIR_TABLE;

char* put_record(char* out, uint32_t address, uint8_t type, const uint8_t* data, size_t count)
{
    uint8_t sum = uint8_t(count + (address >> 8 & 0xFF) + (address & 0xFF) + type);
    const auto put_byte = [&out](uint8_t byte) {
        std::memcpy(out, HEX_PAIR_TABLE.digits[byte], 2);
        out += 2;
    };
    *out++ = ':';
    put_byte(uint8_t(count));
    put_byte(uint8_t(address >> 8));
    put_byte(uint8_t(address));
    put_byte(type);
    for (size_t i = 0; i < count; ++i)
    {
        put_byte(data[i]);
        sum = uint8_t(sum + data[i]);
    }
    put_byte(uint8_t(-sum));
    *out++ = '\n';
    return out;
}

// Records of bytes placed from address on upwards, written to path in
// blocks; reversed: the bytes are placed last first (a count-down image),
// each record's taken in reverse as it is written.
bool write_hex_records(const std::string& path, const uint8_t* bytes, size_t size, uint32_t address, bool reversed,
                       const PROGDATA_STATUS& status)
{
    FIO_REPLACING_FILE file(path);
    // A block of records and room for the longest one and an address record.
    constexpr size_t BLOCK = 1 << 20;
    std::string block(BLOCK + 128, '\0');
    char* const begin = block.data();
    char* out = begin;
    bool good = file.out() != nullptr;
    uint32_t upper = 0xFFFFFFFF;
    for (size_t i = 0; good && i < size;)
    {
        const uint64_t at = uint64_t(address) + i;
        if (uint32_t(at >> 16) != upper)
        {
            upper = uint32_t(at >> 16);
            const uint8_t word[2] = {uint8_t(upper >> 8), uint8_t(upper)};
            out = put_record(out, 0, 4, word, 2);
        }
        // A record ends at the 64 KiB boundary so its addresses stay in one segment.
        const size_t room = 0x10000 - size_t(at & 0xFFFF);
        const size_t count = std::min({size_t(16), size - i, room});
        uint8_t turned[16];
        if (reversed)
            std::reverse_copy(bytes + size - i - count, bytes + size - i, turned);
        out = put_record(out, uint32_t(at & 0xFFFF), 0, reversed ? turned : bytes + i, count);
        i += count;
        if (size_t(out - begin) >= BLOCK)
        {
            good = file.write(begin, size_t(out - begin));
            out = begin;
        }
    }
    out = put_record(out, 0, 1, nullptr, 0);
    if (good && file.write(begin, size_t(out - begin)) && file.commit())
        return true;
    return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write file " + path);
}

bool write_output(const std::string& path, const void* bytes, size_t size, const PROGDATA_STATUS& status)
{
    if (progdata_write_file_atomically(path, static_cast<const char*>(bytes), size))
        return true;
    return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write file " + path);
}

bool write_output(const std::string& path, const std::string& text, const PROGDATA_STATUS& status)
{
    return write_output(path, text.data(), text.size(), status);
}

// The data the outputs are made of: the element's configuration bytes as
// they stand, or the encrypted stream.
struct OUTPUT_BYTES
{
    std::vector<uint8_t> own;
    const uint8_t* data = nullptr;
    size_t size = 0;

    std::vector<uint8_t> copy() const { return std::vector<uint8_t>(data, data + size); }
};

std::string hex_text(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(value));
    return text;
}

bool hexout(const PGMIO_FILE_OPTIONS& options, const std::string& path, const OUTPUT_BYTES& bytes,
            const PROGDATA_STATUS& status)
{
    const uint32_t start = options.m_hexout_start_address;
    if (options.m_hexout_count_up)
    {
        if (uint64_t(start) + bytes.size > (uint64_t(1) << 32))
            return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                               "From start address " + hex_text(start) + ", the " + std::to_string(bytes.size) +
                                   " bytes of the data would pass the 4 GiB address space");
        return write_hex_records(path, bytes.data, bytes.size, start, false, status);
    }
    if (uint64_t(start) + 1 < bytes.size)
        return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                           "Counting down from start address " + hex_text(start) + ", the " +
                               std::to_string(bytes.size) + " bytes of the data would pass address 0");
    return write_hex_records(path, bytes.data, bytes.size, uint32_t(start + 1 - bytes.size), true, status);
}

bool element_bytes(const PGMIO_CCF& setup, const PGM_CHAIN_ELEMENT& element, OUTPUT_BYTES& bytes,
                   const PROGDATA_STATUS& status);

// The bytes of the outputs: a partial image's PR stream (a PPB conversion,
// pgmio_strict_preservation_bits.h), or the one element's configuration
// data, compressed when the setup asks, encrypted when it holds a key.
bool output_bytes(const PGMIO_CCF& setup, OUTPUT_BYTES& bytes, const PROGDATA_STATUS& status)
{
    // Every file of the first page: a single-stream output takes one.
    const std::vector<PGM_CHAIN_ELEMENT*> chain = setup.get_page_chain(0);
    if (chain.empty() && setup.get_pr_image() != nullptr)
    {
        bytes.own = PGMIO_PR_INTERFACE::pr_stream(*setup.get_pr_image());
        bytes.data = bytes.own.data();
        bytes.size = bytes.own.size();
        return true;
    }
    if (chain.size() != 1)
        return status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "The conversion holds no configuration data to write");
    return element_bytes(setup, *chain[0], bytes, status);
}

// The key file of an element's file that is signed now; null when it is
// not signed or signed later, by the user's own tool.
const std::string* signing_key(const PGMIO_CCF& setup, const PGM_CHAIN_ELEMENT& element)
{
    const PGMIO_CCF_FILE_SETTINGS* settings = setup.get_element_settings(element);
    if (settings == nullptr || !settings->signs_now())
        return nullptr;
    return &settings->m_signing.m_pem_file;
}

// The bytes as written (compressed and encrypted, when asked) followed by
// their signature section, so a holder of the public key can check what it
// got. A fault names the key file, never its text.
bool sign(const PGM_CHAIN_ELEMENT& element, const std::string& pem_file, std::vector<uint8_t>& bytes,
          const PROGDATA_STATUS& status)
{
    std::string error;
    if (pgmio_append_signature(bytes, pem_file, error))
        return true;
    return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                       "The configuration data of device " + element.get_device_name() + " can't be signed: " + error);
}

bool element_bytes(const PGMIO_CCF& setup, const PGM_CHAIN_ELEMENT& element, OUTPUT_BYTES& bytes,
                   const PROGDATA_STATUS& status)
{
    if (element.get_bitfield() == nullptr || element.get_bitfield()->get_cff_base_address() == nullptr)
        return status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "The conversion holds no configuration data to write");
    const PGMIO_BITFIELD& data = *element.get_bitfield();
    bytes.data = data.get_cff_base_address();
    bytes.size = size_t((data.get_cff_bit_count() + 7) / 8);
    const std::vector<uint8_t> key = element.get_key_bytes(PGM_AES_KEY_1);
    const std::string* pem_file = signing_key(setup, element);
    if (!key.empty() || setup.get_compress_bitstream() || pem_file != nullptr)
        bytes.own = bytes.copy();
    // A device inflates what it decrypted, so compression comes first.
    if (setup.get_compress_bitstream() && !compress(element, bytes.own, status))
        return false;
    if (!key.empty() && !progdata_encrypt_stream(element, key, bytes.own, status))
        return false;
    if (pem_file != nullptr && !sign(element, *pem_file, bytes.own, status))
        return false;
    if (!bytes.own.empty())
    {
        bytes.data = bytes.own.data();
        bytes.size = bytes.own.size();
    }
    return true;
}

}  // namespace

bool progdata_encrypt_stream(const PGM_CHAIN_ELEMENT& element, const std::vector<uint8_t>& key,
                             std::vector<uint8_t>& bytes, const PROGDATA_STATUS& status)
{
    const std::vector<uint8_t>& iv = element.get_iv();
    const EVP_CIPHER* cipher = key.size() == 32 ? EVP_aes_256_cbc() : key.size() == 16 ? EVP_aes_128_cbc() : nullptr;
    if (cipher == nullptr || iv.size() != 16)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "The key or initialisation vector of device " +
                                                         element.get_device_name() + " cannot encrypt its data");
    std::vector<uint8_t> out;
    out.reserve(ENCRYPTED_HEADER_BYTES + bytes.size() + 16);
    out.insert(out.end(), {'Z', 'E', 'N', 'C'});
    put32(out, uint32_t(key.size() * 8));
    put32(out, uint32_t(bytes.size()));
    out.insert(out.end(), iv.begin(), iv.end());
    out.resize(ENCRYPTED_HEADER_BYTES + bytes.size() + 16);
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int written = 0;
    int last = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), cipher, nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data() + ENCRYPTED_HEADER_BYTES, &written, bytes.data(),
                          int(bytes.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + ENCRYPTED_HEADER_BYTES + written, &last) != 1)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "The data of device " + element.get_device_name() +
                                                         " could not be encrypted");
    out.resize(ENCRYPTED_HEADER_BYTES + size_t(written) + size_t(last));
    bytes.swap(out);
    return true;
}

std::string progdata_ttf_text(const uint8_t* bytes, size_t size)
{
    std::string text;
    text.reserve(size * 4);
    for (size_t i = 0; i < size; ++i)
    {
        text += std::to_string(bytes[i]);
        if (i + 1 == size)
            text += '\n';
        else
            text += (i % 16 == 15) ? ",\n" : ",";
    }
    return text;
}

namespace {

// The bytes of the outputs once the keys are checked: settings applied
// after the caller's precheck may have changed them, and a device that asks
// for keys is never written in the clear.
bool checked_output_bytes(const PGMIO_CCF& setup, OUTPUT_BYTES& bytes, const PROGDATA_STATUS& status)
{
    return setup.check_device_keys(false) == 0 && output_bytes(setup, bytes, status);
}

}  // namespace

// converter
bool PGMIO_F2P::sram_output_bytes(const PGMIO_CCF& setup, std::vector<uint8_t>& out)
{
    OUTPUT_BYTES bytes;
    if (!checked_output_bytes(setup, bytes, PROGDATA_STATUS(nullptr, false)))
        return false;
    if (bytes.own.empty())
        out.assign(bytes.data, bytes.data + bytes.size);
    else
        out.swap(bytes.own);
    return true;
}

bool PGMIO_F2P::element_output_bytes(const PGMIO_CCF& setup, const PGM_CHAIN_ELEMENT& element,
                                     std::vector<uint8_t>& out)
{
    const PROGDATA_STATUS status(nullptr, false);
    OUTPUT_BYTES bytes;
    if (setup.check_device_keys(false) != 0 || !element_bytes(setup, element, bytes, status))
        return false;
    if (bytes.own.empty())
        out.assign(bytes.data, bytes.data + bytes.size);
    else
        out.swap(bytes.own);
    return true;
}

bool PGMIO_F2P::convert_sram_files(PGMIO_CCF& setup)
{
    const PROGDATA_STATUS status(nullptr, false);
    // A flash image of pages and raw files has a writer of its own.
    if (setup.get_file_options()->m_jic_output)
        return pgmio_write_flash_image(setup);
    if (pgmio_writes_flash_pages(setup))
        return pgmio_write_flash_pages(setup);
    OUTPUT_BYTES bytes;
    if (!checked_output_bytes(setup, bytes, status))
        return false;

    const PGMIO_FILE_OPTIONS& options = *setup.get_file_options();
    const std::string path = setup.get_output_path().fullpath();
    bool written = false;
    if (options.m_rbf_output)
    {
        if (!write_output(path, bytes.data, bytes.size, status))
            return false;
        written = true;
    }
    // A helper image is written as a raw binary file, at its own path when
    // the setup names one.
    if (setup.m_helper_image)
    {
        const std::string helper = setup.get_hlpr_file().fullpath().empty() ? path : setup.get_hlpr_file().fullpath();
        if (!write_output(helper, bytes.data, bytes.size, status))
            return false;
        written = true;
    }
    if (options.m_rbf_variant_output)
    {
        std::vector<uint8_t> words = bytes.copy();
        words.resize((words.size() + 3) / 4 * 4, 0xFF);
        if (!write_output(path, words.data(), words.size(), status))
            return false;
        written = true;
    }
    if (options.m_rpd_output)
    {
        std::vector<uint8_t> flash = bytes.copy();
        if (!setup.m_rpd_little_endian)
            for (uint8_t& byte : flash)
                byte = gen_reverse_bits(byte);
        if (!write_output(path, flash.data(), flash.size(), status))
            return false;
        written = true;
    }
    if (options.m_ttf_output)
    {
        // Beside a raw binary file the text file takes the .ttf name.
        FIO_PATH ttf_path(path);
        if (written)
            ttf_path.extension("ttf");
        if (!write_output(ttf_path.fullpath(), progdata_ttf_text(bytes.data, bytes.size), status))
            return false;
        written = true;
    }
    if (options.m_hexout_output || options.m_hexout_from_pof)
    {
        if (!hexout(options, path, bytes, status))
            return false;
        written = true;
    }
    if (!written)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "The conversion into " + path + " asks for no output file");
    return true;
}
