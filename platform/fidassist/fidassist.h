// Fault-injection assistant (FIDQ_ASSISTANT): the reader of a device's
// fault-injection data file and of the sensitivity map of one design.
//
// The fault-injection data file of a device lies in the device database as
// "<devdb>/programmer/fid/<NAME>.fid" (NAME: the device's fault-injection
// name in upper case); it describes the device's error-detection geometry.
// A sensitivity-map file (.smh) says which configuration bits of one design
// matter and to which design regions.
//
// Both files use the programming files' container framing (see
// pgm_programming_data.h) with magics of their own, "FID" and "SMH" and a
// zero byte, header word 1; all integers little-endian; packets of a 16-bit
// tag and a 32-bit length, the CRC packet (tag 8, CRC-16/X-25 of all bytes
// before it) last. Packets of other tags are ignored.
//
//   .fid packets
//    1  text, closed by a zero byte (optional)
//    2  the fault-injection name, closed by a zero byte
//   50  geometry: algo_type, revision, then the six type1 sizes
//       img_frame_size, img_bit_size, bs_frame_size, bs_bit_size,
//       edcrc_frame_size, edcrc_bit_size, then bs_frame_offset,
//       bs_bit_offset and the configuration (CRAM) bits of the device:
//       eleven 32-bit words
//   51  phantom bits: a count, then that many EDCRC bit positions (the same
//       in every frame, strictly ascending, below edcrc_bit_size) that hold
//       no image bit
//   52  sectors (algo_type 3): a sector count, then per sector a count of
//       information records and the records (sector index, frame count,
//       bits per frame: three 32-bit words each)
//
//   .smh packets
//    1  text (optional)
//    2  the fault-injection name of the device the map is for
//   60  header: check value (CRC-32 of the design's configuration image as
//       the manager computes it; 0 for the sector family), revision, region
//       count (1 to 16)
//   61  random-sequence settings: 16 key bytes (the key, zero-padded; at
//       most 16 characters), start index, test size
//   62  region masks: a count, then entries of four words (sector, EDCRC
//       frame, EDCRC bit, mask) strictly ascending by (sector, frame, bit);
//       sector 0 for the frame-based generations. A mask sets some of
//       bits 0 to 15 (regions 1 to 16), below the region count.
//
// Coordinates and conversions of the frame-based generations (algo_type 0
// to 2): an EDCRC bit b of a frame is a configuration bit unless it is a
// phantom bit; its image bit is b less the phantom positions below it; its
// bitstream bit is b + bs_bit_offset and its frame's bitstream frame the
// EDCRC frame + bs_frame_offset.
//
// Region masks (get_smh_region): a listed bit's mask; 0 (not critical) for
// an unlisted configuration bit; 0xFFFFFFFE for a phantom bit; 0xFFFFFFFD
// for a position outside the geometry; 0xFFFFFFFF while no map is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t FIDQ_REGION_NOT_CRITICAL = 0;
constexpr uint32_t FIDQ_REGION_INVALID = 0xFFFFFFFD;
constexpr uint32_t FIDQ_REGION_PHANTOM = 0xFFFFFFFE;
constexpr uint32_t FIDQ_REGION_NONE = 0xFFFFFFFF;

// set_smh statuses.
enum : uint8_t
{
    FIDQ_SMH_OK = 0,
    FIDQ_SMH_CANT_OPEN = 1,
    FIDQ_SMH_DAMAGED = 2,       // framing, CRC or a packet's layout
    FIDQ_SMH_OTHER_DEVICE = 3,  // made for another device, or outside its geometry
    FIDQ_SMH_CRC_MISMATCH = 4,  // made for another configuration image
};

struct FIDQ_FID_TYPE1
{
    uint32_t img_frame_size = 0;
    uint32_t img_bit_size = 0;
    uint32_t bs_frame_size = 0;
    uint32_t bs_bit_size = 0;
    uint32_t edcrc_frame_size = 0;
    uint32_t edcrc_bit_size = 0;
    uint32_t bs_frame_offset = 0;
    uint32_t bs_bit_offset = 0;
    std::vector<uint32_t> phantom_bits;  // EDCRC bit positions, ascending
};

struct FIDQ_SECTOR_INFO
{
    uint32_t index = 0;
    uint32_t frames = 0;
    uint32_t bits_per_frame = 0;
};

struct FIDQ_SECTOR
{
    std::vector<FIDQ_SECTOR_INFO> infos;
};

struct FIDQ_FID_TYPE2
{
    std::vector<FIDQ_SECTOR> sectors;
};

// The fault-injection data of a device.
struct FIDQ_FID
{
    uint16_t algo_type = 0;
    uint32_t revision = 0;
    uint32_t config_bits = 0;
    std::string name;
    FIDQ_FID_TYPE1* type1 = nullptr;  // algo_type 0 to 2
    FIDQ_FID_TYPE2* type2 = nullptr;  // algo_type 3
};

struct FIDQ_SMH_ENTRY
{
    uint32_t sector = 0;
    uint32_t frame = 0;
    uint32_t bit = 0;
    uint32_t mask = 0;
};

// What a sensitivity-map file holds.
struct FIDQ_SMH
{
    std::string name;
    uint32_t check_value = 0;
    uint32_t revision = 0;
    uint32_t region_count = 0;
    std::string sequence_key;
    uint32_t sequence_start = 0;
    uint32_t sequence_size = 0;
    std::vector<FIDQ_SMH_ENTRY> entries;
};

// The two file kinds as bytes: parse checks framing and layout (false with
// the fault in error), build writes what parse reads.
class FIDQ_FILES
{
public:
    static bool parse_fid(const uint8_t* data, size_t size, FIDQ_FID& fid, FIDQ_FID_TYPE1& type1,
                          FIDQ_FID_TYPE2& type2, std::string& error);
    static bool parse_smh(const uint8_t* data, size_t size, FIDQ_SMH& smh, std::string& error);
    static std::vector<uint8_t> build_fid(const FIDQ_FID& fid, const std::string& text);
    static std::vector<uint8_t> build_smh(const FIDQ_SMH& smh, const std::string& text);
    // The largest file read_bytes takes. A sensitivity map holds at most one
    // 16-byte row per 32 configuration bits, a few tens of megabytes for the
    // largest device; the geometry file is far smaller. The cap leaves room
    // four times over.
    static constexpr uint64_t MOST_BYTES = uint64_t(256) << 20;
    // The whole file, or false when it cannot be read, with why (when
    // given) as the file-path layer's reader says it, without the path:
    // "No such file or directory", "it is a FIFO, not a regular file", "it
    // is larger than 268435456 bytes".
    static bool read_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* why = nullptr);
    // "<devdb>/programmer/fid/<NAME>.fid" for a fault-injection name.
    static std::string fid_path(const std::string& fid_name);
};

class FIDQ_ASSISTANT
{
public:
    // The stand-alone reader of the regression tests: no device, so a map
    // is read without a geometry or check value to hold it to.
    FIDQ_ASSISTANT();
    // The reader of one device: reads the device's fault-injection data
    // file (is_fid_valid tells whether that worked).
    FIDQ_ASSISTANT(const std::string& fid_name, const uint8_t* cram, uint64_t cram_bits, bool is_gui,
                   uint16_t pof_id);
    FIDQ_ASSISTANT(const FIDQ_ASSISTANT&) = delete;
    FIDQ_ASSISTANT& operator=(const FIDQ_ASSISTANT&) = delete;

    bool is_fid_valid() const { return m_fid_valid; }
    const std::string& get_error() const { return m_error; }
    const FIDQ_FID* get_fid() const { return &m_fid; }
    uint16_t get_pof_id() const { return m_pof_id; }
    bool get_is_gui() const { return m_is_gui; }

    // Loads a map; a status of the enumeration above. A failed load keeps
    // the map loaded before.
    uint8_t set_smh(const std::string& file, uint32_t check_value);
    const std::string& get_smh_file() const { return m_smh_file; }
    // The fault-injection name of the device the loaded map is for.
    const std::string& get_smh_device_name() const { return m_smh.name; }
    uint32_t get_smh_revision() const { return m_smh.revision; }
    const std::string& get_sequence_key() const { return m_smh.sequence_key; }
    uint32_t get_sequence_start() const { return m_smh.sequence_start; }
    uint32_t get_sequence_size() const { return m_smh.sequence_size; }

    uint32_t get_smh_region(uint32_t frame, uint32_t bit) const;
    uint32_t get_smh_region(uint32_t sector, uint32_t frame, uint32_t bit) const;
    // A configuration bit (not phantom, inside the geometry); sensitive:
    // one the map gives a design region, and once regions are targeted
    // (set_smh_targeted_region), one of a targeted region. The injections
    // choose among the sensitive bits, so a targeting narrows them.
    bool is_cram_bit(uint32_t frame, uint32_t bit, bool sensitive) const;
    bool is_cram_bit(uint32_t sector, uint32_t frame, uint32_t bit, bool sensitive) const;
    bool is_cram_frame(uint32_t frame, bool sensitive) const;
    bool is_cram_frame(uint32_t sector, uint32_t frame, bool sensitive) const;
    bool is_cram_sector(uint32_t index, bool sensitive) const;
    const FIDQ_SECTOR_INFO* convert_sector_index_to_sector(uint32_t index) const;

    // ------------------------------------------------ the viewer's grid
    // The viewer sees the map as one grid of frames (to the right) by bits
    // (downward): the frame-based generations as they are, the sector
    // family with its sectors' frames side by side (in file order), as high
    // as its widest frame. The mini map sums the grid up in tiles of
    // m_smh_mini_map_frames_per_col frames by m_smh_mini_map_bits_per_row
    // bits (at least 8 by 16, at most 256 tiles each way; the right and
    // bottom tiles may be partial): a tile's mask is the union of the
    // regions of its bits, else 0 when it holds a configuration bit, else
    // the phantom or invalid mask of its bits. Built on each loaded map
    // (none for a geometry whose tiles would exceed 2^20 bits).
    bool is_valid_smh() const { return m_smh_loaded; }
    bool convert_sector_frame_bit_to_gui_frame_bit(uint32_t sector, uint32_t frame, uint32_t bit, uint32_t& gui_frame,
                                                   uint32_t& gui_bit) const;
    // The sector address of a grid address; the two further results are
    // the sector's frame count and bits per frame. False outside the grid.
    bool convert_gui_frame_bit_to_sector_frame_bit(uint32_t gui_frame, uint32_t gui_bit, uint32_t& sector,
                                                   uint32_t& frame, uint32_t& bit, uint32_t& sector_frames,
                                                   uint32_t& sector_bits, bool flag) const;
    // Fills m_smh_zoom_in_map ([frame in tile][bit in tile], the invalid
    // mask past the grid) and says how many frames and bits of the tile
    // exist (0 and 0 for a tile outside the mini map).
    void update_mini_zoom_in_map(uint32_t column, uint32_t row, uint32_t& frames, uint32_t& bits);
    // The device's configuration bits; with targeted, those the regions
    // last set with set_smh_targeted_region cover: a bit whose mask is one
    // of them, or with overlap allowed, a bit of several regions one of
    // which is targeted. Until then every single or null region is.
    uint32_t get_cram_bit_count(bool targeted = false) const;
    void set_smh_targeted_region(const std::vector<uint32_t>& regions, bool allow_overlap);
    const std::vector<uint32_t>& get_smh_targeted_region() const { return m_targeted_regions; }
    bool is_overlap_allowed() const { return m_allow_overlap; }

    uint32_t m_smh_mini_map_col_size = 0;
    uint32_t m_smh_mini_map_frames_per_col = 0;
    uint32_t m_smh_mini_map_row_size = 0;
    uint32_t m_smh_mini_map_bits_per_row = 0;
    std::vector<std::vector<uint32_t>> m_smh_mini_map;     // [column][row]
    std::vector<std::vector<uint32_t>> m_smh_zoom_in_map;  // [frame in tile][bit in tile]
    std::vector<uint32_t> m_smh_region_list;               // in order of first appearance
    // Random-sequence test settings: the map's, then the window's.
    uint32_t m_rst_start_index = 0;
    uint32_t m_rst_size = 0;
    std::string m_rst_key;

    // Conversions of the frame-based generations; 0xFFFFFFFF for a phantom
    // or outside bit.
    uint32_t convert_edcrc_to_img_bit(uint32_t bit, bool flag) const;
    uint32_t convert_img_to_edcrc_bit(uint32_t bit, bool flag) const;
    bool valid_edcrc_to_img_bit(uint32_t bit) const;
    uint32_t convert_edcrc_to_bs_bit(uint32_t bit) const;
    uint32_t convert_edcrc_to_bs_frame(uint32_t frame) const;

private:
    bool geometry_holds(const FIDQ_SMH& smh, std::string& error) const;
    bool is_phantom(uint32_t bit) const;
    const FIDQ_SMH_ENTRY* find_entry(uint32_t sector, uint32_t frame, uint32_t bit) const;
    // Whether the map lists a bit of the frame that the targeting covers.
    bool frame_is_targeted(uint32_t sector, uint32_t frame) const;
    bool is_targeted(const FIDQ_SMH_ENTRY* entry) const;
    bool has_device() const { return !m_fid.name.empty(); }
    void build_mini_map();
    std::vector<uint8_t> row_kinds(uint32_t width) const;
    uint32_t grid_frames() const;
    uint32_t grid_bits() const;
    // The mask of a grid bit, without and with the map's entries.
    uint32_t grid_base_mask(uint32_t gui_frame, uint32_t gui_bit) const;
    uint32_t grid_mask(uint32_t gui_frame, uint32_t gui_bit) const;
    // Whether the targeted regions take a bit of this mask: a single
    // region's mask when a targeted mask holds its region (the command
    // line's ALL holds them all), several regions' with overlap allowed
    // when one of them is targeted, or the mask itself targeted.
    bool covers(uint32_t mask) const;

    FIDQ_FID m_fid;
    FIDQ_FID_TYPE1 m_type1;
    FIDQ_FID_TYPE2 m_type2;
    bool m_fid_valid = false;
    bool m_smh_loaded = false;
    bool m_is_gui = false;
    uint16_t m_pof_id = 0xFFFF;
    std::string m_error;
    std::string m_smh_file;
    FIDQ_SMH m_smh;
    std::vector<uint32_t> m_targeted_regions;
    bool m_allow_overlap = false;
    bool m_targeted_set = false;
};
