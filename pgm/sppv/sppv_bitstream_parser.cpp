/*
 * Reads a configuration bitstream file from front to back into the parts of an SPPV_DEVICE: option
 * register, IOCSR frames, CRAM frames and postamble. parse_bitstream runs the steps, which must
 * keep the file's order because each goes on where the previous one stopped in the one open byte
 * stream. Bytes pass through optional nibble decompression and are joined into little-endian
 * words, which also feed one shared CRC register. A framed configuration stream is unpacked to its
 * payload before the first word is read. A malformed file ends in a fatal or internal error, so
 * the reading steps return no status.
 */
#include "sppv_bitstream_parser.h"

#include "sppv_banner.h"
#include "sppv_bit_vector.h"
#include "sppv_byte_stream_file.h"
#include "sppv_device.h"
#include "sppv_fio_file_system.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_options.h"
#include "sppv_read_ahead.h"
#include "sppv_text.h"

#include <algorithm>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

const char* const k_source = "pgm/sppv/sppv_bitstream_parser";

// The most a nibble-compressed stream can grow by: a control nibble of zero
// bits stands for four zero nibbles, so one stream byte gives four bytes.
constexpr uint64_t k_compressed_expansion = 4;

template <class PARSER>
SPPV_BITSTREAM_PARSER* create_parser()
{
    // The non-throwing new gives null on failure, so running out of memory ends in the tool's own
    // fatal message and not in an exception.
    SPPV_BITSTREAM_PARSER* parser = new (std::nothrow) PARSER();
    if (parser == nullptr)
        SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
    return parser;
}

} // namespace

// The CRC is 16 bits wide with polynomial 0x8005. bytes_per_word must not exceed 4, the size of
// the buffer in get_next_word; set_data tells a width of 1 from a width of 4.
SPPV_BITSTREAM_PARSER::SPPV_BITSTREAM_PARSER(uint8_t bytes_per_word)
    : m_crc(16, 0x8005), m_bytes_per_word(bytes_per_word)
{
}

SPPV_BITSTREAM_PARSER::~SPPV_BITSTREAM_PARSER()
{
    close_bitstream();
}

// The new parser is not kept here, so it belongs to the caller. An unknown type is fatal; null is
// never returned.
SPPV_BITSTREAM_PARSER* SPPV_BITSTREAM_PARSER::create_bitsream_parser(CONFIGURATION_DATA_TYPE type)
{
    switch (type) {
    case CONFIGURATION_DATA_TYPE_8BIT: return create_parser<SPPV_BITSTREAM_PARSER_8>();
    case CONFIGURATION_DATA_TYPE_32BIT: return create_parser<SPPV_BITSTREAM_PARSER_32>();
    case CONFIGURATION_DATA_TYPE_QNBY: return create_parser<SPPV_BITSTREAM_PARSER_QNBY>();
    default:
        SPPV_FATAL(PARSER_NOT_SUPPORTED, static_cast<int>(type), sppv_get_version().c_str());
    }
}

// Sets up m_byte_stream, m_file_size and m_framed for the reading steps, from the bytes read ahead
// if there are any for this path and from the file otherwise. One parser holds one open file at a
// time.
void SPPV_BITSTREAM_PARSER::open_bitstream(const SPPV_FIO_PATH& path, SPPV_READ_AHEAD* read_ahead)
{
    if (m_byte_stream != nullptr)
        sppv_fatal_error("Bitstream file \"%s\" has not be closed before opening \"%s\"",
                         m_byte_stream->file_path().c_str(), path.fullpath().c_str());
    const std::string name = path.filename();
    if (SPPV_OPTIONS::get_bitstream_file_type(name) != 1)
        SPPV_FATAL(FILE_TYPE_NOT_SUPPORTED, name.c_str(), sppv_get_version().c_str());
    SPPV_FILE_BYTES bytes;
    m_framed = false;
    // take is tried only when the paths agree, so the bytes read ahead for another file are left
    // alone. If it yields nothing, the file is opened in the ordinary way below.
    m_read_ahead_taken = read_ahead != nullptr && read_ahead->path() == path.fullpath() && read_ahead->take(bytes);
    if (m_read_ahead_taken) {
        if (sppv_is_framed_configuration_stream(bytes.data, bytes.size))
            bytes = SPPV_FILE_BYTES::of(
                configuration_stream_payload(path.fullpath(), std::vector<char>(bytes.data, bytes.data + bytes.size)));
        // Has to be noted before bytes is moved into the stream. For a framed stream it is the
        // payload's size, because the later size checks concern the payload.
        m_file_size = bytes.size;
        // The digest is asked of the read-ahead object, since bytes may by now be an unpacked
        // payload and no longer the file's content. The function holds a plain pointer, so the
        // read-ahead object must live until the stream is closed.
        m_byte_stream = new (std::nothrow) SPPV_BINARY_BYTE_STREAM_FILE(path.fullpath(), std::move(bytes),
                                                                        [read_ahead] { return read_ahead->digest(); });
        if (m_byte_stream == nullptr)
            SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
        return;
    }
    m_byte_stream = new (std::nothrow) SPPV_BINARY_BYTE_STREAM_FILE(path.fullpath().c_str());
    if (m_byte_stream == nullptr)
        SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
    struct stat status {};
    // If the status cannot be read the size is 0, and read_option_bits then refuses an unframed
    // file as too short.
    m_file_size = SPPV_FIO_FILE_SYSTEM::status(path, &status) ? static_cast<uint64_t>(status.st_size) : 0;
    take_configuration_stream_payload();
}

// Turns a framed stream into the plain bitstream the reading steps expect. A
// partial-reconfiguration stream is first laid over the reference bitstream; if the result is
// itself framed, it goes through this method once more under the reference's path and without
// frame checks. m_framed is set only where a payload was really unpacked, and read_header words
// its error by it.
std::vector<char> SPPV_BITSTREAM_PARSER::configuration_stream_payload(const std::string& path,
                                                                      const std::vector<char>& file, bool check_frames)
{
    std::vector<SPPV_PR_RUN> runs;
    if (!sppv_has_intact_stream_header(file) && sppv_partial_reconfiguration_runs(file, runs)) {
        std::vector<char> whole = reconfigured_bitstream(path, file, runs);
        return sppv_is_framed_configuration_stream(whole)
                   ? configuration_stream_payload(m_reconfigured_path, whole, false)
                   : whole;
    }
    std::vector<char> payload;
    std::string fault;
    if (!sppv_configuration_stream_payload(file, payload, fault, check_frames))
        sppv_fatal_error("Configuration stream \"%s\" %s", path.c_str(), fault.c_str());
    m_framed = true;
    return payload;
}

// Loads the whole reference file into memory and overwrites the range of each run with bytes from
// the stream. In a run, at is the position in the stream, start the position in the reference and
// count the length of both.
std::vector<char> SPPV_BITSTREAM_PARSER::reconfigured_bitstream(const std::string& path,
                                                                const std::vector<char>& stream,
                                                                const std::vector<SPPV_PR_RUN>& runs)
{
    // A region's bytes say nothing of the rest of the device: the stream is
    // judged as the device holds it after the reconfiguration, over the
    // whole bitstream of the reference.
    if (m_reconfigured_path.empty())
        sppv_fatal_error("Partial-reconfiguration stream \"%s\" sets only the bytes of its regions: it is verified "
                         "as the partial bitstream, over the whole reference bitstream",
                         path.c_str());
    if (runs.empty())
        sppv_fatal_error("Partial-reconfiguration stream \"%s\" sets no configuration byte", path.c_str());
    SPPV_BINARY_BYTE_STREAM_FILE base(m_reconfigured_path.c_str());
    std::vector<char> whole;
    std::vector<char> block(1 << 16);
    for (size_t got; (got = base.get_next_raw_bytes(reinterpret_cast<uint8_t*>(block.data()), block.size())) > 0;)
        whole.insert(whole.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    std::vector<SPPV_PR_RUN> base_runs;
    // The base must be a whole bitstream: regions laid over another set of regions would still
    // leave the rest of the device unknown.
    if (!sppv_has_intact_stream_header(whole) && sppv_partial_reconfiguration_runs(whole, base_runs))
        sppv_fatal_error("Reference bitstream \"%s\" is a partial-reconfiguration stream, not a whole bitstream",
                         m_reconfigured_path.c_str());
    uint64_t replaced = 0;
    for (const SPPV_PR_RUN& run : runs) {
        // Added in 64 bits, so a start near 2^32 cannot wrap past the check. With start 100, count
        // 50 and a reference of 140 bytes, 150 exceeds 140 and the message names bytes 100 to 149.
        if (uint64_t(run.start) + run.count > whole.size())
            sppv_fatal_error("Partial-reconfiguration stream \"%s\" sets bytes %u to %llu, beyond the %llu bytes of "
                             "the reference bitstream \"%s\"",
                             path.c_str(), run.start,
                             static_cast<unsigned long long>(uint64_t(run.start) + run.count - 1),
                             static_cast<unsigned long long>(whole.size()), m_reconfigured_path.c_str());
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(run.at), run.count,
                    whole.begin() + static_cast<std::ptrdiff_t>(run.start));
        // Counts bytes per run, so a byte set by two runs counts twice; the later run's value
        // stays.
        replaced += run.count;
    }
    sppv_post_message("Partial-reconfiguration stream \"%s\" sets %llu byte(s) in %u region(s) of \"%s\"",
                      path.c_str(), static_cast<unsigned long long>(replaced), static_cast<unsigned>(runs.size()),
                      m_reconfigured_path.c_str());
    return whole;
}

// Looks at the first four bytes to tell a framed stream from a plain bitstream, then replaces
// m_byte_stream in either case. Only a framed file is read into memory as a whole.
void SPPV_BITSTREAM_PARSER::take_configuration_stream_payload()
{
    const std::string path = m_byte_stream->file_path();
    std::vector<char> file(4);
    // Cut to what was really read, so a file shorter than four bytes is judged by its own bytes
    // and not by zeros.
    file.resize(m_byte_stream->get_next_raw_bytes(reinterpret_cast<uint8_t*>(file.data()), file.size()));
    const bool framed = sppv_is_framed_configuration_stream(file);
    if (framed) {
        std::vector<char> block(1 << 16);
        for (size_t got; (got = m_byte_stream->get_next_raw_bytes(reinterpret_cast<uint8_t*>(block.data()),
                                                                   block.size())) > 0;)
            file.insert(file.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    }
    // Taken after the last byte has been read and before the stream is deleted. The report thus
    // shows the digest of the file itself, while the new stream delivers only its payload.
    const std::string digest = framed ? m_byte_stream->get_hash_signature() : std::string();
    delete m_byte_stream;
    // Opened anew when it is no stream: the look at the first bytes must
    // not count in the file's digest.
    if (framed) {
        SPPV_FILE_BYTES payload = SPPV_FILE_BYTES::of(configuration_stream_payload(path, file));
        m_file_size = payload.size;
        m_byte_stream = new (std::nothrow)
            SPPV_BINARY_BYTE_STREAM_FILE(path, std::move(payload), [digest] { return digest; });
    } else {
        m_byte_stream = new (std::nothrow) SPPV_BINARY_BYTE_STREAM_FILE(path.c_str());
    }
    if (m_byte_stream == nullptr)
        SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
}

// Harmless when nothing is open, so the destructor can call it again after parse_bitstream has
// closed the file.
void SPPV_BITSTREAM_PARSER::close_bitstream()
{
    delete m_byte_stream;
    m_byte_stream = nullptr;
}

std::string SPPV_BITSTREAM_PARSER::get_bitstream_name() const
{
    return m_byte_stream != nullptr ? m_byte_stream->file_path() : std::string();
}

// Drops any nibble still pending, so the next read starts on a byte boundary. A control value of
// 31 becomes 15 at the first shift in get_nibble, which makes that call fetch a fresh control
// nibble.
void SPPV_BITSTREAM_PARSER::set_compression(bool on)
{
    m_compression = on;
    m_nibble_control = 31;
    m_pending_byte = 0;
}

int SPPV_BITSTREAM_PARSER::get_logical_byte()
{
    if (m_byte_stream == nullptr)
        sppv_internal_error("m_byte_stream", k_source, __LINE__);
    return m_byte_stream->get_next_logical_byte();
}

// Delivers the low nibble of a byte first and the high one on the next call. Byte 0xA3 gives 3 and
// leaves 0xAF pending, which then gives 0xA.
int SPPV_BITSTREAM_PARSER::get_stream_nibble()
{
    if (m_pending_byte != 0) {
        const int nibble = (m_pending_byte >> 4) & 0x0F;
        m_pending_byte = 0;
        return nibble;
    }
    const int byte = get_logical_byte();
    if (byte == -1)
        return -1;
    // Kept with the low nibble set, so a pending zero byte still counts.
    m_pending_byte = byte | 0x0F;
    return byte & 0x0F;
}

// A control nibble says for each of the next four nibbles, lowest bit first, whether it is in the
// stream (1) or is a left-out zero (0).
int SPPV_BITSTREAM_PARSER::get_nibble()
{
    m_nibble_control >>= 1;
    if (m_nibble_control == 15) {
        const int control = get_stream_nibble();
        if (control == -1)
            return -1;
        // The four high bits count the uses. Control 5 becomes 0xF5 and gives a stream nibble,
        // then 0x7A a zero, 0x3D a stream nibble and 0x1E a zero; the next shift gives 15, the
        // sign to fetch a new control nibble.
        m_nibble_control = control | 0xF0;
    }
    if ((m_nibble_control & 1) == 0)
        return 0;
    return get_stream_nibble();
}

// Gives 0 to 255, or -1 at the end of the data. A stream that ends between the two nibbles of a
// byte also counts as ended, and the low nibble is lost.
int SPPV_BITSTREAM_PARSER::get_byte()
{
    if (!m_compression)
        return get_logical_byte();
    const int low = get_nibble();
    if (low == -1)
        return -1;
    const int high = get_nibble();
    if (high == -1)
        return -1;
    return low + 16 * high;
}

uint8_t SPPV_BITSTREAM_PARSER::get_byte_or_fail()
{
    const int byte = get_byte();
    if (byte == -1)
        SPPV_FATAL(UNEXPECTED_END_OF_FILE, get_bitstream_name().c_str());
    return static_cast<uint8_t>(byte);
}

// Compressed data has to be decoded byte by byte, while plain data is fetched in one call. A short
// read is fatal in both cases, so on return out is completely filled.
void SPPV_BITSTREAM_PARSER::get_bytes_or_fail(uint8_t* out, unsigned count)
{
    if (m_compression) {
        for (unsigned i = 0; i < count; ++i)
            out[i] = get_byte_or_fail();
        return;
    }
    if (m_byte_stream == nullptr)
        sppv_internal_error("m_byte_stream", k_source, __LINE__);
    if (m_byte_stream->get_next_logical_bytes(out, count) != count)
        SPPV_FATAL(UNEXPECTED_END_OF_FILE, get_bitstream_name().c_str());
}

// Only the first byte is looked up by address; the others simply follow it in the stream. With
// four bytes per word, 78 56 34 12 gives 0x12345678. Nothing is added to the CRC here.
uint32_t SPPV_BITSTREAM_PARSER::get_first_word(uint32_t start_address)
{
    if (m_byte_stream == nullptr)
        sppv_internal_error("m_byte_stream", k_source, __LINE__);
    const int first = m_byte_stream->get_first_logical_byte(start_address);
    if (first == -1)
        sppv_fatal_error("Starting address '%08X' not found in configuration file\n", start_address);
    uint32_t word = static_cast<uint32_t>(first);
    for (unsigned i = 1; i < m_bytes_per_word; ++i)
        word |= uint32_t(get_byte_or_fail()) << (8 * i);
    return word;
}

// Reads count copies of one word, all of which must agree, and returns the first. With a count of
// 3 and four-byte words it consumes 12 bytes but adds only 4 to the CRC.
uint32_t SPPV_BITSTREAM_PARSER::get_next_word(unsigned count, bool no_crc)
{
    uint32_t first = 0;
    uint8_t bytes[4];
    for (unsigned copy = 0; copy < count; ++copy) {
        get_bytes_or_fail(bytes, m_bytes_per_word);
        uint32_t word = 0;
        for (unsigned i = 0; i < m_bytes_per_word; ++i)
            word |= uint32_t(bytes[i]) << (8 * i);
        // The CRC covers the first copy, a word at a time.
        if (copy == 0 && !no_crc)
            m_crc.process_bytes(bytes, 0, m_bytes_per_word);
        if (copy == 0)
            first = word;
        else if (word != first)
            SPPV_FATAL(UNEXPECTED_IOCSR_WORD, word, first, get_bitstream_name().c_str());
    }
    return first;
}

// Stores one word at address and moves the caller's address on by the word size, so successive
// calls fill the image without gaps.
void SPPV_BITSTREAM_PARSER::set_data(SPPV_BIT_VECTOR& data, uint32_t& address, uint32_t word)
{
    if (m_bytes_per_word == 1)
        data.set_byte(address, static_cast<uint8_t>(word));
    else
        data.set_dword(address, word);
    address += m_bytes_per_word;
}

// Reads the rest of a frame whose start is already stored just before address: the data words,
// then the CRC. check_start_offset tells how far back the check over the stored bytes begins, and
// count_bytes how many bytes it covers. Returns false on a CRC mismatch and leaves the error
// message to the caller.
bool SPPV_BITSTREAM_PARSER::read_frame_32(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                          unsigned repetition, uint32_t check_start_offset, uint32_t count_bytes)
{
    const uint32_t check_start = address - check_start_offset;
    bool stored_as_read = false;
    // The direct path needs plain data, single copies and four-byte words, as only then do file
    // and image hold the same bytes. The second CRC pass can be shortened if it covers exactly the
    // stored start, the data and two CRC bytes: with an offset of 4 and 10 data words, count_bytes
    // must be 4 + 40 + 2 = 46.
    if (!m_compression && repetition == 1 && m_bytes_per_word == 4 && data_words != 0) {
        // Little-endian words stored as little-endian words: the file's
        // bytes go straight into the image, and into the CRC in one run.
        stored_as_read = count_bytes == check_start_offset + 4 * data_words + 2 &&
                         crc_of_stored_matches(data, check_start, check_start_offset);
        const uint32_t count = 4 * data_words;
        uint8_t* bytes = data.get_bytes_for_writing(address, count);
        get_bytes_or_fail(bytes, count);
        m_crc.process_bytes(bytes, 0, count);
        address += count;
    } else {
        for (unsigned i = 0; i < data_words; ++i)
            set_data(data, address, get_next_word(repetition, false));
    }
    const uint32_t after_data = m_crc.value();
    const uint32_t crc_at = address;
    uint32_t crc_word = 0;
    read_crc_words(crc_word, repetition);
    set_data(data, address, crc_word);
    // Saved because the register is reused below for the check over the stored bytes.
    const uint32_t kept = m_crc.value();
    // The check over the stored bytes runs up to the CRC bytes over what the
    // register has just seen from the same state: it goes on from there.
    m_crc.reset(0xFFFFFFFF);
    if (stored_as_read) {
        m_crc.reset(after_data);
        m_crc.process_bytes(data.get_bytes(), crc_at, 2);
    } else {
        m_crc.process_bytes(data.get_bytes(), check_start, count_bytes);
    }
    // The CRC gathered while reading has to agree both with the value in the file and with the one
    // computed from the image.
    return kept == get_crc(crc_word) && kept == m_crc.value();
}

// Tells whether the running CRC is what the stored bytes alone would give from a fresh start. Only
// then may read_frame_32 continue from the running value. The register is borrowed for this and
// put back before returning.
bool SPPV_BITSTREAM_PARSER::crc_of_stored_matches(const SPPV_BIT_VECTOR& data, uint32_t start, uint32_t count)
{
    const uint32_t running = m_crc.value();
    m_crc.reset(0xFFFFFFFF);
    m_crc.process_bytes(data.get_bytes(), start, count);
    const bool same = m_crc.value() == running;
    m_crc.reset(running);
    return same;
}

// Sizes one part of the device and fills it with zeros. The limit is the file size times the
// expansion plus 64 bytes of slack: a compressed file of 1000 bytes allows a part of up to 4064
// bytes. The upper bound keeps the cast to 32 bits exact.
void SPPV_BITSTREAM_PARSER::allocate_part(SPPV_BIT_VECTOR& data, uint64_t bytes, uint64_t expansion)
{
    // Sizes come from the device database: a part larger than the file can
    // hold is refused before anything is allocated for it.
    if (bytes > m_file_size * expansion + 64 || bytes > 0xFFFFFFF0u)
        SPPV_FATAL(UNEXPECTED_END_OF_FILE, get_bitstream_name().c_str());
    // allocate refuses a vector that still holds data, so a device loaded a second time needs
    // this.
    data.deallocate();
    data.allocate(static_cast<uint32_t>(bytes), 0);
}

// Loads one file completely and posts its load lines. A broken file does not come back as false:
// it ends in one of the error calls on the way.
bool SPPV_BITSTREAM_PARSER::parse_bitstream(const SPPV_FIO_PATH& path, SPPV_DEVICE& device, bool reference,
                                            const std::shared_ptr<SPPV_READ_AHEAD>& read_ahead, bool hold_back)
{
    open_bitstream(path, read_ahead.get());
    read_header(device);
    read_option_bits(device);
    read_iocsr_frames(device);
    // The setting is itself an option bit, so the option register must have been read by now.
    // Option and IOCSR data are read without decompression; it starts with the CRAM frames unless
    // the bit is 1.
    set_compression(device.get_option_bits(SPPV_OPTION_ID_DECOMPRESS) != 1);
    read_cram_frames(device);
    read_postamble(device);
    // Switched off before the trailing bytes are counted, which also discards a nibble left over
    // from the postamble.
    set_compression(false);
    read_trailing_bytes();

    struct stat status {};
    const long created = SPPV_FIO_FILE_SYSTEM::status(path, &status) ? static_cast<long>(status.st_ctime) : 0;
    const std::string kind = reference ? "reference partial" : "partial";
    const std::string shown = sppv_absolute_path(path.fullpath());
    const std::string date = sppv_get_date_and_time(created);
    const auto post = [kind, shown, date](const std::string& digest) {
        sppv_post_message("Load %s POF file", kind.c_str());
        sppv_post_message("    \"%s\",", shown.c_str());
        sppv_post_message("    created on %s,", date.c_str());
        sppv_post_message("    MD5 digest {%s}.", digest.c_str());
    };
    // With hold_back the load lines wait for the next message, and the digest is asked for only
    // then. The posted function holds copies of the texts and a shared pointer to the read-ahead
    // object, so it still works after this method has returned and the stream is closed.
    if (hold_back && m_read_ahead_taken)
        sppv_post_before_next_message([post, read_ahead] { post(read_ahead->digest()); });
    else
        post(m_byte_stream->get_hash_signature());
    close_bitstream();
    return true;
}

// Skips the header words at the start of the file; the first word that is not one must be the
// preamble. A file of header words alone ends in the end-of-file error of get_next_word. What the
// CRC gathers here is dropped by the reset in read_option_bits.
void SPPV_BITSTREAM_PARSER::read_header(const SPPV_DEVICE& device)
{
    const SPPV_DEVICE_INFO& info = device.get_device_info();
    uint32_t word = get_first_word(0);
    while (info.check_header_word(word))
        word = get_next_word(1, false);
    if (!info.check_preamble(word) && m_framed)
        sppv_fatal_error("Configuration stream \"%s\" holds no bitstream the part verification reads: its payload "
                         "has 0x%X where the CB preamble is expected",
                         get_bitstream_name().c_str(), word);
    if (!info.check_preamble(word))
        SPPV_FATAL(UNEXPECTED_PREAMBLE, word, get_bitstream_name().c_str());
}

// Spreads one option word over the register. Bit 0 belongs to the JTAG code, the next per_word
// bits are register bits, and the bits above those are filler that must be 1. remaining counts
// this word as well, so it runs from words down to 1.
void SPPV_BITSTREAM_PARSER::read_option_word(SPPV_DEVICE& device, uint32_t word, unsigned remaining,
                                             uint32_t& jtag_id)
{
    const SPPV_DEVICE_INFO& info = device.get_device_info();
    const unsigned words = info.get_num_option_words();
    const unsigned jtag_bits = info.get_jtag_bits();
    const unsigned per_word = info.get_option_reg_bits() / words;
    SPPV_BIT_VECTOR& data = device.get_option_reg_data();
    for (unsigned bit = 0; bit < info.get_cb_word_width(); ++bit) {
        const bool value = (word >> bit) & 1;
        // With 32 JTAG bits, the word with 32 remaining sets bit 0 of the code and the last word
        // sets bit 31. Bit 0 of earlier words is ignored.
        if (bit == 0) {
            // The last option words carry the JTAG user code, lowest bit first.
            if (remaining <= jtag_bits && value)
                jtag_id |= 1u << (jtag_bits - remaining);
        } else if (bit <= per_word) {
            // The register is stored by bit position, not by word: all words' bit 1 come first,
            // then all their bits 2. With 100 words, bit 2 of the third word (98 remaining) goes
            // to 100 * 1 + 2 = 102.
            const uint32_t address = words * (bit - 1) + (words - remaining);
            if (address >= info.get_option_reg_bits())
                sppv_internal_error("address < device_info.get_option_reg_bits()", k_source, __LINE__);
            // Each address is written once into a zeroed register, so a bit already set means that
            // two option bits fell on the same address.
            if (data.get_bit(address))
                sppv_internal_error("data.get_bit(address)==0", k_source, __LINE__);
            data.set_bit(address, value);
            if (data.get_bit(address) != value)
                sppv_internal_error("data.get_bit(address) == bool(word & 0x1)", k_source, __LINE__);
        } else if (!value) {
            SPPV_FATAL(UNEXPECTED_FILLER_BITS, "option word", bit, get_bitstream_name().c_str());
        }
    }
}

// Reads the option words, their CRC and the filler that completes the last frame. The word count
// is held against the file size first, as it comes from the device information and not from the
// file.
void SPPV_BITSTREAM_PARSER::read_option_bits(SPPV_DEVICE& device)
{
    const SPPV_DEVICE_INFO& info = device.get_device_info();
    const unsigned words = info.get_num_option_words();
    const unsigned frame_size = info.get_option_frame_size();
    if (uint64_t(words) * m_bytes_per_word > m_file_size)
        SPPV_FATAL(UNEXPECTED_END_OF_FILE, get_bitstream_name().c_str());
    SPPV_BIT_VECTOR& data = device.get_option_reg_data();
    data.deallocate();
    data.allocate_bits(info.get_option_reg_bits(), false);
    uint32_t jtag_id = 0;
    m_crc.reset(0xFFFFFFFF);

    unsigned remaining = words;
    bool crc_done = false;
    // Goes on in whole frames until words and CRC are both done. With 20 option words, frames of 8
    // and a CRC of one word, the third frame holds 4 option words, the CRC and 3 fillers. If the
    // words end exactly on a frame boundary, the CRC opens a further frame.
    while (remaining > 0 || !crc_done) {
        for (unsigned read = 0; read < frame_size;) {
            if (remaining > 0) {
                read_option_word(device, get_next_word(1, false), remaining, jtag_id);
                --remaining;
                ++read;
            } else if (!crc_done) {
                uint32_t crc_word = 0;
                read += read_crc_words(crc_word, 1);
                if (m_crc.value() != get_crc(crc_word))
                    sppv_internal_error("CRC check failed for Option frame", k_source, __LINE__);
                crc_done = true;
            } else {
                const uint32_t word = get_next_word(1, false);
                if (!info.check_filler_word(word)) {
                    if (m_bytes_per_word == 1)
                        sppv_fatal_error("Unexpected option frame filler word: 0x%X8 in %s\n", word & 0xFF,
                                         get_bitstream_name().c_str());
                    sppv_fatal_error("Unexpected option frame filler dword: 0x%X32 in %s\n", word,
                                     get_bitstream_name().c_str());
                }
                ++read;
            }
        }
    }
    device.set_jtag_id(jtag_id);
}

// Reads the periphery frames, where the file may hold each word several times but the image keeps
// it once. The size check therefore includes the repetition and the allocation does not.
void SPPV_BITSTREAM_PARSER::read_iocsr_frames(SPPV_DEVICE& device)
{
    const SPPV_DEVICE_INFO& info = device.get_device_info();
    const unsigned data_words = info.get_csr_data_words(0);
    const unsigned frame_size = info.get_csr_frame_size(data_words);
    const unsigned frames = info.get_csr_frame_count();
    const unsigned repetition = device.get_csr_repetition();
    SPPV_BIT_VECTOR& data = device.get_ioscr_data();
    // Each periphery word stands in the file repetition times, uncompressed.
    if (uint64_t(m_bytes_per_word) * frame_size * frames * repetition > m_file_size)
        SPPV_FATAL(UNEXPECTED_END_OF_FILE, get_bitstream_name().c_str());
    allocate_part(data, uint64_t(m_bytes_per_word) * frame_size * frames, 1);
    if (data.get_bytes() == nullptr)
        sppv_internal_error("data.get_bytes()!=NULL", k_source, __LINE__);
    uint32_t address = 0;
    for (unsigned frame = 0; frame < frames; ++frame) {
        // Reset before the start word, so each frame's CRC covers its own start word and nothing
        // of the frame before.
        m_crc.reset(0xFFFFFFFF);
        const uint32_t word = get_next_word(repetition, false);
        // The last frame is checked with another value than the rest: for three frames the calls
        // pass 1, 1 and 0xFFFFFFFF.
        if (!info.check_csr_frame_start_word(word, frame + 1 < frames ? 1 : 0xFFFFFFFF))
            SPPV_FATAL(UNEXPECTED_FRAME_START, "IOCSR", word, get_bitstream_name().c_str());
        set_data(data, address, word);
        if (!read_iocsr_frame(data, address, data_words, repetition)) {
            const std::string text = sppv_format("CRC check failed for IOCSR frame %d", static_cast<int>(frame));
            sppv_internal_error(text.c_str(), k_source, __LINE__);
        }
    }
}

// Reads the CRAM frames, through the decompression if it is on. The image is sized from the data
// word count for a start word of 0, while each frame is read with the count its own start word
// gives; writes beyond the image are stopped by the range check of SPPV_BIT_VECTOR.
void SPPV_BITSTREAM_PARSER::read_cram_frames(SPPV_DEVICE& device)
{
    const SPPV_DEVICE_INFO& info = device.get_device_info();
    const unsigned data_words = info.get_cram_data_words(0);
    const unsigned frame_size = info.get_cram_frame_size(data_words);
    const unsigned frames = info.get_cram_frame_count();
    SPPV_BIT_VECTOR& data = device.get_cram_data();
    allocate_part(data, uint64_t(m_bytes_per_word) * frame_size * frames,
                  m_compression ? k_compressed_expansion : 1);
    if (data.get_bytes() == nullptr)
        sppv_internal_error("data.get_bytes()!=NULL", k_source, __LINE__);
    uint32_t address = 0;
    for (unsigned frame = 0; frame < frames; ++frame) {
        m_crc.reset(0xFFFFFFFF);
        uint32_t word = get_next_word(1, false);
        // Filler between frames is not stored. Each filler word has gone into the CRC, so the
        // register is reset again before the next word, which may be the frame start.
        while (info.check_filler_word(word)) {
            m_crc.reset(0xFFFFFFFF);
            word = get_next_word(1, false);
        }
        // The frame number is part of the check, so frames have to come in ascending order from 0.
        if (!info.check_cram_frame_start_word(word, frame))
            SPPV_FATAL(UNEXPECTED_FRAME_START, "CRAM", word, get_bitstream_name().c_str());
        set_data(data, address, word);
        if (!read_cram_frame(data, address, info.get_cram_data_words(word), 1)) {
            const std::string text = sppv_format("CRC check failed for CRAM frame %d", static_cast<int>(frame));
            sppv_internal_error(text.c_str(), k_source, __LINE__);
        }
    }
}

// Stores the postamble words as they come, without judging them here. They are read with the same
// compression setting as the CRAM frames.
void SPPV_BITSTREAM_PARSER::read_postamble(SPPV_DEVICE& device)
{
    const unsigned words = device.get_device_info().get_num_postamble_words();
    SPPV_BIT_VECTOR& data = device.get_postamble();
    allocate_part(data, uint64_t(m_bytes_per_word) * words, m_compression ? k_compressed_expansion : 1);
    uint32_t address = 0;
    for (unsigned i = 0; i < words; ++i)
        set_data(data, address, get_next_word(1, false));
}

void SPPV_BITSTREAM_PARSER::read_trailing_bytes()
{
    // The digest shown in the report is to vouch for the whole file: bytes
    // after the postamble are read into it and reported, not left unread.
    uint64_t trailing = 0;
    while (get_logical_byte() != -1)
        ++trailing;
    // Reported as an error message and not as a fatal error, so parse_bitstream still goes on to
    // post the load lines and the digest.
    if (trailing != 0)
        sppv_post_error_message("Bitstream file \"%s\" holds %llu unexpected byte(s) after its postamble",
                                get_bitstream_name().c_str(), static_cast<unsigned long long>(trailing));
}
