// Conversions and file services over chain elements: concatenated bit
// streams for downloads, the plain file reader, and in-memory programming
// images handed over as text.
#pragma once

#include "pgm_chain_element.h"

class PGMIO_CCF;

#include <string>
#include <vector>

// The conversions of programming data, and the programming data of one die
// of a device (an object over the device and the die's PCF name, which
// PGMIO_F2P_DATA_ACCESS reads).
class PGMIO_F2P
{
public:
    PGMIO_F2P(const PGM_DEVICE* device, const std::string& die_name);
    const PGM_DEVICE* get_device() const;
    const std::string& get_die_name() const;

    // Configuration option frames. Our files carry one, the option bits
    // (packet 3); it is the element's frame of an option when it holds
    // that option's bits, else there is none (null).
    PGM_BIT_ARRAY* find_option_frame(PGM_CHAIN_ELEMENT& element, unsigned option, unsigned width) const;
    // Writes bits option to option + width - 1 of the frame with value
    // (width 1 to 32); n_bits is the number written, 0 past the frame.
    bool modify_option_frame(PGM_BIT_ARRAY& frame, unsigned option, uint32_t value, unsigned width,
                             unsigned& n_bits) const;

    // The configuration stream of one element for a download: pre_pad_bits
    // ones, then the element's configuration data. The buffer holds 32 ones
    // after the stream. jtag tells a JTAG shift from a passive-serial one
    // (the same bits here); check_size refuses data whose length differs
    // from the device's configuration bit count; partial streams (partial
    // true) are not made here and are refused. Each element's own stream
    // also goes to list when given (the caller deletes those).
    // Always returns a new vector (the caller deletes it); *ok is cleared,
    // and the error posted, when the stream could not be made.
    static PGMIO_BIT_VECTOR* create_concatenated_bitstream(const PGM_CHAIN_ELEMENT* element, bool* ok, bool jtag,
                                                           bool check_size, unsigned pre_pad_bits,
                                                           PGMIO_CONFIG_SCHEME scheme, bool partial,
                                                           std::vector<PGMIO_BIT_VECTOR*>* list);
    // The streams of every element of a passive-serial chain, in chain order.
    static PGMIO_BIT_VECTOR* create_concatenated_bitstream(const std::vector<PGM_CHAIN_ELEMENT*>* chain, bool* ok,
                                                           bool jtag, bool check_size, PGMIO_CONFIG_SCHEME scheme,
                                                           bool partial, std::vector<PGMIO_BIT_VECTOR*>* list);

    // ------------------------------------------------ SRAM object conversions
    // (pgmio_sram_file_writer.cpp) Writes every output the setup's file
    // options ask for from the configuration data of its one element, each
    // beside the setup's output path and renamed into place (nothing is left
    // under the name when a write fails). The formats:
    //   .rbf      the configuration stream's bytes, bit 0 of byte 0 first:
    //             the stream the SRAM FPGA takes over JTAG or passive serial
    //   variant   (raw-binary-variant output) the same bytes padded with 0xFF
    //             to whole 32-bit words, for hosts that write words
    //   .rpd      the bytes for an active-serial flash: each byte's bit order
    //             reversed (bit 7 reaches the device first), unless the
    //             setup's little-endian flag keeps them as in the .rbf
    //   .ttf      the .rbf bytes as decimal numbers, comma-separated, 16 a
    //             line; every line but the last ends with ","
    //   .hexout   hexadecimal records of 16 data bytes, an extended
    //             linear address record (type 04) before the first data
    //             record and wherever the upper 16 address bits change, an
    //             end record (01) last. Counting up, byte i is at the start
    //             address plus i; counting down, at the start address less
    //             i (the start address must then be at least the byte count
    //             less one)
    // A setup that holds a partial image instead of an element (a PPB
    // conversion, pgmio_strict_preservation_bits.h) writes the image's PR
    // raw binary stream in these formats.
    // With bitstream compression (set_compress_bitstream) the bytes above
    // are those of the compressed stream instead: "ZCMP", a 32-bit count of
    // plain bytes, a 32-bit count of packed bytes, then that many bytes of a
    // zlib stream (RFC 1950, with its Adler-32) of the plain bytes, which the
    // SRAM FPGA inflates as it configures.
    // When the element holds a complete first key (PGM_AES_KEY_1), the bytes
    // above (compressed first, when asked) are those of the encrypted stream instead: "ZENC", a 32-bit key
    // length in bits (128 or 256), a 32-bit count of plain bytes, the
    // element's 16-byte initialisation vector, then the plain bytes in
    // AES-CBC (the key's length) with PKCS#7 padding, so `openssl enc -d
    // -aes-256-cbc -K <key> -iv <iv>` turns the bytes after byte 28 back
    // into the stream. When the element's file is signed now (its file
    // settings' signing tool: sign now, not later), the bytes above
    // (compressed and encrypted first, when asked) are followed by their
    // signature section (pgmio_signature.h) made with the PEM file's key;
    // signed later, they stay unsigned. A helper-image setup
    // (m_helper_image) writes the helper element's bytes as a raw binary
    // file at its helper file (the output without one). All integers
    // little-endian. False, with the fault posted, when nothing or not
    // everything asked for could be written; a key that can't sign fails
    // before anything is written.
    static bool convert_sram_files(PGMIO_CCF& setup);
    // converter: the bytes convert_sram_files writes for the setup (its
    // one element's stream, compressed and encrypted as above), for the
    // writers of files that carry them inside, such as a flash image. The
    // same key check first; false, with the fault posted, when refused.
    static bool sram_output_bytes(const PGMIO_CCF& setup, std::vector<uint8_t>& out);
    // The same for one element of a setup of several pages (a flash image).
    static bool element_output_bytes(const PGMIO_CCF& setup, const PGM_CHAIN_ELEMENT& element,
                                     std::vector<uint8_t>& out);
    // converter (pgmio_brelk_flash_data.cpp): the .pof content of a flash
    // CPLD (user families 63 and 44) from its SRAM object data, in the
    // layout the CPLD algorithms program: block 0 the configuration flash
    // (the object's configuration data, of the device's bit count, its done
    // and security bits left unprogrammed (1): the programmer writes them
    // last), block 2 the user flash, erased (an SRAM object file carries no
    // user-flash data). *out is new (the caller deletes it); false,
    // with the fault posted, when the data does not fit the device. The
    // flag (a file option) is not used.
    static bool create_brelk_flash_data(const PGMIO_BITFIELD* sof, PGMIO_BITFIELD** out, const PGM_DEVICE* device,
                                        bool);

    // (pgmio_hps_io.cpp) The HPS I/O file (.hiof, layout in pgmio_hps_io.h)
    // of the HPS I/O configuration that the SRAM object file input carries,
    // written at output beside the name and renamed into place. False, with
    // the fault posted, when the input is refused or carries none.
    static bool create_hps_hiof(bool, FIO_PATH input, std::string output);

private:
    const PGM_DEVICE* m_device;
    std::string m_die_name;
};

// (pgmio_flash_image.cpp) The JTAG indirect configuration file (.jic) of
// a generated setup: the flash image of the setup's flash device
// (set_device), read by the flash loader of its helper device
// (set_hlpr_device). Pages, raw files and partitions are placed in the
// order fixed addresses first (a page or partition of address mode 1 or 2
// at its start; mode 1 must end by its end), then automatic ones, each at
// the lowest free 64 KiB boundary. A page holds its first file's bytes as
// convert_sram_files would write them (compressed, encrypted and signed as
// asked); a raw file its data: a hexadecimal file's bytes from its lowest
// address on, a raw binary file's bytes, each byte bit-reversed unless the
// file keeps its bit order. Bytes between are erased (0xFF); the image ends with
// its last placed byte. With the memory-map request (m_memory_map_file) the
// .map beside it (or at its path) lists each block a line:
//   BLOCK<TAB>START ADDRESS<TAB>END ADDRESS
//   <name><TAB>0x%08X<TAB>0x%08X
// with the page's user name ("Page_<n>" without one), the raw file's or
// partition's name and, last, "OPTIONS" for the option area. Both files
// are written beside their names and renamed into place; a failure leaves
// neither. False, with the fault posted, for blocks that overlap or pass
// the flash's end and for contents this version does not write
// (partial-masked files, a boot-information file).
bool pgmio_write_flash_image(PGMIO_CCF& setup);

// (pgmio_flash_image.cpp) Whether the device is an FPGA of a family whose
// designs can hold the serial flash loader: the one rule for the loader
// device of a .jic, in the converter and the generator alike.
bool pgmio_runs_serial_flash_loader(const PGM_DEVICE* device);

// (pgmio_flash_image.cpp) The layout of a setup's flash image as
// pgmio_write_flash_image places it, against one flash device rather than
// the cascade the converter may ask for: overflow is empty when every block
// ends inside the flash, else names the first that passes its end ("P1
// ends at 0x01300000, past ZS128 (16 MiB)"). False, with the fault posted,
// when the blocks cannot be placed at all; nothing is written.
bool pgmio_flash_image_overflow(PGMIO_CCF& setup, std::string& overflow);

// (pgmio_flash_image.cpp) The programmer object file of a parallel flash's
// pages (the .pof that a programmer writes through the parallel flash
// loader of an FPGA): asked for by a programmer-object output alone whose
// setup names a CFI flash density as its device (pgmio_writes_flash_pages).
// The file's device is the helper device, the FPGA of the loader; its
// flash device the setup's flash; its one flash block the flash's bytes
// from address 0 to the last placed byte, the pages and raw files placed
// and erased between as in a .jic, with the same memory map. False, with
// the fault posted, for a helper device that is no FPGA and for what
// pgmio_write_flash_image refuses.
bool pgmio_writes_flash_pages(const PGMIO_CCF& setup);
bool pgmio_write_flash_pages(PGMIO_CCF& setup);

// (pgmio_flash_image.cpp) The two blocks of a .jic, shared by the
// converter and the generator: the flash image (the flash block, read from
// the flash named as the file's flash device over `cascaded` cascaded
// flashes) and the design of the loader device that a programmer configures
// first to reach the flash (its configuration block, the flash loader as
// hub node 0); the file's device is the loader. False, with the file
// unchanged, when loader is null or can hold no configuration; the caller
// posts its own fault.
bool pgmio_add_loader_design(PGMIO_BITFIELD& file, const PGM_DEVICE* loader, const PGM_DEVICE& flash,
                             const PGM_BIT_ARRAY& image, unsigned cascaded);

struct PGMIO_F2P_FAMILY_ROW;
struct PGMIO_F2P_DIE_ROW;

// The layout of a die's bitstream as the configuration constants of its
// family and die give it. Every value is 0 for a device or die without
// configuration constants (see PGMIO_PCF_FILE_INFO::get_f2p_constants).
class PGMIO_F2P_DATA_ACCESS
{
public:
    explicit PGMIO_F2P_DATA_ACCESS(const PGMIO_F2P& f2p);
    // The word before the option bits.
    uint32_t get_option_preamble() const;
    unsigned get_num_jtag_user_code_bits() const;
    unsigned get_num_option_reg_bits() const;
    unsigned get_frame_start_pad_words() const;
    // Bits of a frame's error-detection CRC; 0 when frames carry none.
    unsigned get_num_edcrc_bits() const;
    // The start word of a core frame; LAST_PERIPHERY_FRAME asks for the one
    // of the last periphery frame. compressed does not change the words of
    // the families described here.
    static constexpr unsigned LAST_PERIPHERY_FRAME = 0xFFFFFFFF;
    uint32_t get_frame_start_word(unsigned frame, bool compressed) const;
    unsigned get_num_device_postamble_bits() const;

private:
    const PGMIO_F2P_FAMILY_ROW* m_family;
    const PGMIO_F2P_DIE_ROW* m_die;
};

class PGMIO_DEVICE_FILE_READER
{
public:
    // Reads a programming file: *bitfield receives its data (new; the
    // caller owns it) and *device the device it names ("bitstream" for a
    // raw binary file). file_info receives the file's kind in its high 32
    // bits and its checksum in its low 32. helper_path names a second file
    // ("none" for none); it is not read by the kinds handled here and must
    // be "none" or empty. The further arguments (sensitivity map,
    // partial-reconfiguration and region masks) belong to file kinds this
    // layer does not read; they are not used. Posts its refusal.
    static bool read_file(const std::string& path, uint64_t* file_info, PGMIO_BITFIELD** bitfield,
                          const PGM_DEVICE** device, const char* helper_path = "none",
                          std::string* error_text = nullptr, bool = false, void* = nullptr, bool = false,
                          void* = nullptr, bool = false, void* = nullptr, const char* = nullptr, bool = false,
                          const std::string& = std::string());
};

class PGMIO_POF_IMAGE_WRITER
{
public:
    // True when text points at a programming file's image (it begins with
    // a container magic and its zero byte) rather than at a file name.
    static bool is_pof_image(const char* text);
    // Writes the image at *text to a new temporary file (the image's length
    // comes from its own framing; its CRC must hold) and replaces *text
    // with a new[] copy of the file's name, which the caller frees with
    // delete[]; the image itself is the caller's. False (and *text
    // unchanged) when the image is broken or cannot be written.
    static bool write_pof_image(char** text, std::string* error_text = nullptr);
};
