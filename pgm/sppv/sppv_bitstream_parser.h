// Parsing of a programming bitstream into a device image: header words and
// preamble, the option frame with the JTAG user code, the periphery frames,
// the (possibly nibble-compressed) core frames and the postamble. Every frame
// carries a CRC-16 that is checked. Three variants: 8-bit configuration
// words, 32-bit words, and the 32-bit words of the version-2 family.
#pragma once

#include "sppv_crc.h"
#include "sppv_device_option_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SPPV_BIT_VECTOR;
class SPPV_BYTE_STREAM_FILE;
class SPPV_DEVICE;
class SPPV_FIO_PATH;
class SPPV_READ_AHEAD;
struct SPPV_PR_RUN;

class SPPV_BITSTREAM_PARSER {
public:
    explicit SPPV_BITSTREAM_PARSER(uint8_t bytes_per_word);
    virtual ~SPPV_BITSTREAM_PARSER();
    SPPV_BITSTREAM_PARSER(const SPPV_BITSTREAM_PARSER&) = delete;
    SPPV_BITSTREAM_PARSER& operator=(const SPPV_BITSTREAM_PARSER&) = delete;

    // The frame readers start after the frame's start word; the address is
    // advanced past what they store. False when the CRC does not match.
    virtual bool read_iocsr_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                  unsigned repetition) = 0;
    virtual bool read_cram_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                 unsigned repetition) = 0;
    virtual uint32_t get_first_word(uint32_t start_address);
    // Reads one word repeated count times; only the first copy goes into the
    // CRC, unless no_crc is set.
    virtual uint32_t get_next_word(unsigned count, bool no_crc);
    // Returns how many words the CRC took.
    virtual unsigned read_crc_words(uint32_t& crc_word, unsigned count) = 0;
    virtual uint32_t get_crc(uint32_t word) const = 0;
    virtual void set_data(SPPV_BIT_VECTOR& data, uint32_t& address, uint32_t word);

    static SPPV_BITSTREAM_PARSER* create_bitsream_parser(CONFIGURATION_DATA_TYPE type);

    // With read_ahead of the same path, its bytes are parsed if it read
    // the file whole; otherwise the file is read here. With hold_back, the
    // load's lines of a file read ahead wait for the next message, so its
    // digest goes on while whatever comes next runs.
    bool parse_bitstream(const SPPV_FIO_PATH& path, SPPV_DEVICE& device, bool reference,
                         const std::shared_ptr<SPPV_READ_AHEAD>& read_ahead = nullptr, bool hold_back = false);
    void open_bitstream(const SPPV_FIO_PATH& path, SPPV_READ_AHEAD* read_ahead = nullptr);
    // The whole bitstream a partial-reconfiguration stream is laid over
    // (the reference's file); without one such a stream is refused.
    void set_reconfigured_bitstream(const std::string& path) { m_reconfigured_path = path; }
    void close_bitstream();
    std::string get_bitstream_name() const;
    void set_compression(bool on);

protected:
    // The next byte through the nibble decompressor, -1 at the end.
    int get_byte();
    // The next byte, a fatal error at the end of the file.
    uint8_t get_byte_or_fail();
    // The next count bytes; uncompressed they are copied from the file's block.
    void get_bytes_or_fail(uint8_t* out, unsigned count);
    // A frame reader of 32-bit words: data words, then the CRC word whose two
    // low bytes join the CRC. The CRC is then recomputed over count_bytes
    // bytes stored from check_start.
    bool read_frame_32(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words, unsigned repetition,
                       uint32_t check_start_offset, uint32_t count_bytes);

    SPPV_CRC m_crc;
    uint8_t m_bytes_per_word;

private:
    // Whether the CRC of count stored bytes from start, from the reset
    // value, is the running register; the register is kept.
    bool crc_of_stored_matches(const SPPV_BIT_VECTOR& data, uint32_t start, uint32_t count);

private:
    int get_nibble();
    int get_stream_nibble();
    int get_logical_byte();

    // A framed configuration stream gives way to its payload (the digest
    // stays the whole file's).
    void take_configuration_stream_payload();
    // check_frames: whether the frame CRCs must hold (not over a stream a
    // partial reconfiguration changed).
    std::vector<char> configuration_stream_payload(const std::string& path, const std::vector<char>& file,
                                                   bool check_frames = true);
    // The reconfigured bitstream's bytes with the stream's runs laid over.
    std::vector<char> reconfigured_bitstream(const std::string& path, const std::vector<char>& stream,
                                             const std::vector<SPPV_PR_RUN>& runs);
    void read_header(const SPPV_DEVICE& device);
    void read_option_bits(SPPV_DEVICE& device);
    void read_option_word(SPPV_DEVICE& device, uint32_t word, unsigned remaining, uint32_t& jtag_id);
    void read_iocsr_frames(SPPV_DEVICE& device);
    void read_cram_frames(SPPV_DEVICE& device);
    void read_postamble(SPPV_DEVICE& device);
    void read_trailing_bytes();
    // Allocates bytes for one part of the image, refusing sizes that the
    // file cannot hold (expanded at most expansion times).
    void allocate_part(SPPV_BIT_VECTOR& data, uint64_t bytes, uint64_t expansion);

    bool m_compression = false;
    bool m_framed = false;
    bool m_read_ahead_taken = false;
    int m_nibble_control = 31;
    int m_pending_byte = 0;
    SPPV_BYTE_STREAM_FILE* m_byte_stream = nullptr;
    uint64_t m_file_size = 0;
    std::string m_reconfigured_path;
};

class SPPV_BITSTREAM_PARSER_8 : public SPPV_BITSTREAM_PARSER {
public:
    SPPV_BITSTREAM_PARSER_8() : SPPV_BITSTREAM_PARSER(1) {}
    bool read_iocsr_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                          unsigned repetition) override;
    bool read_cram_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                         unsigned repetition) override;
    unsigned read_crc_words(uint32_t& crc_word, unsigned count) override;
    uint32_t get_crc(uint32_t word) const override;
};

class SPPV_BITSTREAM_PARSER_32 : public SPPV_BITSTREAM_PARSER {
public:
    SPPV_BITSTREAM_PARSER_32() : SPPV_BITSTREAM_PARSER(4) {}
    bool read_iocsr_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                          unsigned repetition) override;
    bool read_cram_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                         unsigned repetition) override;
    unsigned read_crc_words(uint32_t& crc_word, unsigned count) override;
    uint32_t get_crc(uint32_t word) const override;
};

class SPPV_BITSTREAM_PARSER_QNBY : public SPPV_BITSTREAM_PARSER_32 {
public:
    bool read_iocsr_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                          unsigned repetition) override;
    bool read_cram_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                         unsigned repetition) override;
};
