// FIDQ_MANAGER: what the fault-injection core knows of the board - the
// selected JTAG hardware, the device chain built from a scan (one element
// per device, in chain order, with a reader slot and a map-file name each),
// the ids scanned, the programmer engine that identifies and programs the
// devices, the randomizer of the error choice and the core's debug lines
// (to the debug channel, or to the regression output file when the
// regression setting asks for one).
#pragma once

#include "fidassist.h"
#include "fidq_common_msgs.h"
#include "filepaths.h"
#include "genutil.h"
#include "jtaglink.h"
#include "progdata.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class PGME_PROGRAMMER;

// The engine's per-device record of the debug hub; auto_detect in check
// mode writes each scanned JTAG id code into silicon_id.
struct FIDQ_SLD_INFO
{
    bool active = false;
    bool found_ip = false;
    bool hapi_hub_opened = false;
    bool hapi_node_opened = false;
    bool japi_device_opened = false;
    uint32_t hub_handle = 0;
    uint32_t node_handle = 0;
    uint64_t node_info = 0;
    // When the error registers last changed (cleared, or data or an upset
    // injected), in microseconds of the utilities' tick clock; a read
    // waits one detection cycle after it.
    bool changed = false;
    uint64_t process_time_us = 0;
    uint32_t silicon_id = 0;
};

// Flags of FIDQ_MANAGER::m_chain_status.
enum : uint32_t
{
    FIDQ_CHAIN_ZERO_IR_LENGTH = 4,  // a device reported an instruction length of 0
    FIDQ_CHAIN_USER_DEVICE = 8,     // a device the index did not know was added as a user device
    FIDQ_CHAIN_BUILD_FAILED = 16
};

// The name of a device entry that stands for several devices.
constexpr const char* FIDQ_MULTIPLE_STR = "MULTIPLE";

// The programming-file id of a device that gave none.
constexpr uint32_t FIDQ_NO_POF_ID = 0xFFFFFFFF;

// Error kinds: 0 none, 1 single, 2 double-adjacent (28nm), 3
// uncorrectable; 32 to 38 the 20nm double-adjacent kinds, the second bit 1,
// 31, 32, 96, 128 or (37) 1 position further, or (38) 97 in the same frame
// from a bit whose low five bits are ones.
enum : uint8_t
{
    FIDQ_ERROR_TYPE_NO_ERROR = 0,
    FIDQ_ERROR_TYPE_SINGLE_ERROR = 1,
    FIDQ_ERROR_TYPE_DOUBLE_ERROR = 2,
    FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR = 3,
    FIDQ_INT_ERROR_TYPE_DA_V1_ERROR = 32,
    FIDQ_INT_ERROR_TYPE_DA_V31_ERROR = 33,
    FIDQ_INT_ERROR_TYPE_DA_V32_ERROR = 34,
    FIDQ_INT_ERROR_TYPE_DA_V96_ERROR = 35,
    FIDQ_INT_ERROR_TYPE_DA_V128_ERROR = 36,
    FIDQ_INT_ERROR_TYPE_DA_H1_ERROR = 37,
    FIDQ_INT_ERROR_TYPE_DA_H97_ERROR = 38,
};
// At most this many bits make one error.
constexpr uint32_t FIDQ_MAX_ERROR = 3;
// A user-fault value left to the engine.
constexpr uint32_t FIDQ_NEG_DWORD = 0xFFFFFFFF;
// At most this many user faults a device ("#N" or the caller's count): one
// placeholder is kept per missing fault.
constexpr uint32_t FIDQ_MAX_USER_FAULTS = 4096;

// One user fault; 0xFFFFFFFF values and kind 0 are left to the engine.
struct FIDQ_FAULT
{
    uint32_t frame;
    uint32_t bit;
    uint32_t sector;
    uint8_t type;
};

// The user faults of one device (counted from 1).
struct FIDQ_USER_FAULT_INFO
{
    uint32_t device = 0;
    std::vector<FIDQ_FAULT> faults;
};
// Shuffle keys: random order, the order kept; any other key has 16
// characters and gives a repeatable order.
inline const char* const FID_SMH_NO_KEY = "NO KEY";
inline const char* const FID_SMH_NO_RANDOM = "NO RANDOM";

class FIDQ_MANAGER
{
public:
    FIDQ_MANAGER();
    ~FIDQ_MANAGER();
    FIDQ_MANAGER(const FIDQ_MANAGER&) = delete;
    FIDQ_MANAGER& operator=(const FIDQ_MANAGER&) = delete;

    // ------------------------------------------------------------ hardware
    // Selects the cable with this persistent id; false leaves "No Hardware".
    bool set_vji_hardware(uint32_t hardware_id);
    // Finds the selected cable again by its name (a cable plugged in again
    // is found) and selects it on the engine; null without one.
    VJI_HARDWARE* get_vji_hardware();
    uint32_t get_hardware_pid() const { return 0; }
    // The chain's device list (new[], the caller's), null on any failure
    // with the client's code in error.
    VJI_DEVICE* request_hardware(VJI_HARDWARE* hardware, unsigned& count, VJI_ERROR& error);

    // ------------------------------------------------------------ chain
    // Both null: builds the chain from a scan. Both given: checks the scan
    // against the caller's count and writes each id code into its records.
    // 86 without hardware, the client's code after a scan error, 1 after a
    // length mismatch or a failed build, else 0.
    VJI_ERROR auto_detect(unsigned* device_count, FIDQ_SLD_INFO* sld_infos);
    bool add_device_list(unsigned count, VJI_DEVICE* devices, bool read_pof_id);
    bool add_element(const PGM_DEVICE* device, const std::string* jtag_name);
    void clear_device_chain();
    PGM_CHAIN_ELEMENT* create_chain_element(const PGM_DEVICE* device);
    // The element that is to replace old_element at chain index active when
    // the programming file is attached; null (with its message shown) when
    // the file is refused. The caller puts it in the old element's place.
    PGM_CHAIN_ELEMENT* create_chain_element(const std::string& file, const PGM_CHAIN_ELEMENT* old_element,
                                            uint32_t active);
    static bool is_cfi_device(const PGM_DEVICE* device);
    static bool is_jic_file(const PGM_CHAIN_ELEMENT* element);
    // Programs the chain when run is set; a chain with no element marked
    // for Program is a broken invariant of the caller.
    bool start_programming(bool run);
    bool lookup_device(PGM_CHAIN_ELEMENT* element);

    PGM_CHAIN_ELEMENT* get_chain_element(uint32_t active) const;
    const PGM_DEVICE* get_element_device(uint32_t active) const;
    unsigned get_device_family(uint32_t active) const;

    // ------------------------------------------------------------ files
    // (fidq_manager_files.cpp) A device's programming file, its reader and
    // its sensitivity map; the fault-injection data of a device.
    bool set_file_directory(const FIO_PATH& path, bool strip_file_name);
    const FIO_PATH& get_file_directory() const { return m_file_directory; }
    // False for a file that does not exist or is refused (nothing changes)
    // and for a device without fault-injection support (the new element
    // stays, without a reader).
    bool set_programming_file(int selected, const FIO_PATH& file);
    bool delete_programming_file(int selected);
    // The reader's status: 0 stored, 4 a map of another configuration image.
    // A device without a reader (no fault-injection support) takes no map:
    // one given is refused naming the device the map is for (status 3), or
    // as unreadable; an empty file name removes nothing.
    uint8_t set_smh(uint32_t active, const std::string& file);
    std::string get_smh_file(uint32_t active) const;
    FIDQ_ASSISTANT* get_assistant(uint32_t active) const;
    const FIDQ_FID* get_fid(uint32_t active) const;
    uint16_t get_device_fid_algo(uint32_t active) const;
    uint8_t set_regtest_smh(const std::string& file);
    static bool fidq_is_device_supported(const PGM_DEVICE* device);
    // Where the data file of a device whose family injects faults was looked
    // for when it is not there (an incomplete installation); "" otherwise.
    static std::string missing_fid_data(const PGM_DEVICE* device);

    // ------------------------------------------------------------ raw scans
    // Opens and locks the whole chain for raw scans (0 at once when open);
    // the scans of japi_chain_scan.h run on m_chain_handle.
    VJI_ERROR initialize_chain();
    VJI_ERROR close_chain();

    // ------------------------------------------------------------ names
    // A name of several devices that share one JTAG id: '/' between family
    // names, '|' between die variants in parentheses.
    static bool is_device_name_multiple(const std::string& name);
    static std::string get_first_device_name(const std::string& name);
    // True with name set to the first multiple name among the user-defined
    // devices of the JTAG client that answers to the id.
    bool check_shared_jtag_id_device_name(uint32_t device_id, std::string& name);
    // Fills names (one per device) with each device's display name, a name
    // of several devices cut to its first followed by "/..". Unless skipped
    // (or some device lacks its IR length or id), reads the silicon id of
    // each Brelk II/V CPLD and names the one of the devices sharing its id
    // that the silicon id names.
    void check_brelk_device(unsigned count, VJI_DEVICE* devices, std::string* devices_name, bool skip_siid);

    // ------------------------------------------------------------ frame data
    // Bits of a frame whose header word is header[2]: DRA0 (bits 31-18)
    // and DRA123 (bits 17-4), each array counted twice when its bit of the
    // mask (bits 3-0) is set.
    static uint32_t get_20nm_frame_size(const uint32_t* header);
    // The first CRAM frame's header word with a non-zero mask (word 5 of the
    // image's first CRAM frame, word 2 of later ones), decoded: DRA0,
    // DRA123, c = 4 DRA0, d = 2 (3 DRA123 + DRA0), e and f the header words
    // of one and of all four arrays.
    static void get_20nm_frame_header_info(const std::vector<PGMIO_BIT_VECTOR>& frames, uint32_t& dra0,
                                           uint32_t& dra123, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t& f);
    // A 16-character key with each repeated character raised by the number
    // of times it occurred before.
    static std::string unique_the_key(const std::string& key);

    // (fidq_manager_choice.cpp) Error choice. An unaccepted kind for the
    // device's generation is an internal error.
    void check_is_valid_error_type(uint32_t active, uint8_t type) const;
    // Microseconds of one EDCRC pass: 3 s on 20nm and the sector family,
    // else ratio x minimum EMR interval x frames.
    uint32_t get_device_edcrc_full_cycle_us(uint32_t active, uint32_t ratio) const;
    bool is_28nm_double_adjacent_error(uint32_t active, uint32_t first_edcrc_bit, uint32_t second_edcrc_bit) const;
    bool is_20nm_double_adjacent_error(uint32_t active, uint32_t first_edcrc_bit, uint32_t second_edcrc_bit) const;
    // The partner of a bit (its image neighbour): a configuration bit, and
    // with sensitive one the injections may choose (see is_cram_bit).
    bool get_28nm_double_adjacent_error(uint32_t active, uint32_t edcrc_frame, uint32_t edcrc_bit,
                                        uint32_t& second_edcrc_bit, bool sensitive, bool toward_lower) const;
    // The partner of a bit for a 20nm kind, in the frame or the next one.
    bool get_20nm_double_adjacent_error(uint32_t active, uint32_t edcrc_frame, uint32_t edcrc_bit,
                                        uint8_t error_type, uint32_t& second_edcrc_frame,
                                        uint32_t& second_edcrc_bit, bool sensitive, bool flag) const;
    // The frame's bits where an error of the kind is effective, ascending.
    std::vector<uint32_t> get_effective_edcrc_bit_list(uint32_t active, uint32_t edcrc_frame, uint8_t error_type,
                                                       bool stop_early) const;
    // One error of the kind: a sensitive bit of a sector's frame (n_error 0
    // when there is none), or of a frame of the 28nm and 20nm generations
    // (errors[2]: the second bit's frame of a 20nm pair).
    void get_effective_edcrc_bit(uint32_t active, uint32_t sector, uint32_t edcrc_frame, uint8_t error_type,
                                 uint32_t& n_error, uint32_t* errors);
    void get_effective_edcrc_bit(uint32_t active, uint32_t edcrc_frame, uint8_t error_type, uint32_t& n_error,
                                 uint32_t* errors);
    // Uncorrectable errors drawn from the candidates (consumed), from the
    // bits errors already holds: two bits apart or three; a 20nm error
    // always ends in two bits that are not adjacent.
    void get_28nm_uncorrectable_error(uint32_t active, uint32_t& n_error, uint32_t* errors,
                                      std::vector<uint32_t>& candidates);
    void get_20nm_uncorrectable_error(uint32_t active, uint32_t& n_error, uint32_t* errors,
                                      std::vector<uint32_t>& candidates);
    // new[] arrays of the effective sectors and frames in shuffled order;
    // null (count 0) when there is none. The frame-based form leaves out the
    // first skip_count frames of skip_frames; the sector forms do not read them.
    uint32_t* get_effective_sector_index(uint32_t active, uint32_t& count, uint8_t error_type, const std::string& key,
                                         uint32_t skip_count, const uint16_t* skip_frames);
    uint32_t* get_effective_edcrc_frames(uint32_t active, uint32_t sector, uint32_t& count, uint8_t error_type,
                                         const std::string& key, uint32_t skip_count, const uint16_t* skip_frames);
    uint32_t* get_effective_edcrc_frames(uint32_t active, uint32_t& count, uint8_t error_type, const std::string& key,
                                         uint32_t skip_count, const uint16_t* skip_frames);
    // Every effective bit of the device (global f x edcrc_bit_size + b;
    // class 2: bits with a partner of the kind), in frame order with "NO
    // RANDOM", else shuffled by the key so that, read from its end, each
    // frame gives its first bit before any frame gives its second.
    std::vector<uint32_t> get_random_edcrc_error_bits_list(uint32_t active, uint8_t error_class, uint8_t error_type,
                                                           const std::string& key);
    // A new[] array of the list's entries in shuffled order (see the keys).
    uint32_t* randomize_list(std::vector<uint32_t> list, uint32_t& count, const std::string& key, uint32_t seed);
    // Region masks in display order: by the number of regions, then by the
    // mirrored mask, descending.
    static std::vector<uint32_t> reorder_region(std::vector<uint32_t> regions);
    static std::string get_regions_string(uint32_t mask);
    static bool check_range(uint32_t value, uint32_t min_value, uint32_t max_value);
    // The regression modes' queries of the stand-alone reader
    // (set_regtest_smh): the map's revision, a bit's region mask (the sector
    // form also tells whether the bit is a configuration bit and whether it
    // is sensitive) and a sector's frames and bits (false for a sector the
    // reader does not know).
    uint32_t get_smh_revision() const;
    uint32_t get_smh_region(uint32_t edcrc_frame, uint32_t edcrc_bit) const;
    uint32_t get_smh_region(uint32_t sector, uint32_t frame, uint32_t bit, bool& cram_bit, bool& sensitive) const;
    bool get_sector_info(uint32_t sector, uint32_t& frames, uint32_t& bits_per_frame) const;
    static bool check_corv5_sector(uint32_t sector);

    // (fidq_manager_debug_sof.cpp) The command line's hidden debug option:
    // the injection data of one 20nm frame and bit (frame-count text: the
    // frames of the window), or the scrub data of that frame (0xFFFFFFFE) or
    // of the whole device (0xFFFFFFFD), written to <sof>.fid.rbf,
    // .scrub.rbf or .fullchip.scrub.rbf; false for a file without a device
    // name or of a family without the debug data.
    bool set_debug_sof(const std::string& sof, const std::string& frame_count_text, uint32_t edcrc_frame,
                       uint32_t edcrc_bit);
    // The words last first, each least significant byte first.
    static bool write_debug_rbf(const std::string& path, const std::vector<uint32_t>& data);

    // (fidq_manager_faults.cpp) User faults: "@device=faults" groups with
    // status 0 (parsed), 1 (a device twice), 2 (syntax, a device past the
    // chain, a count past FIDQ_MAX_USER_FAULTS) or 3 (a device given one
    // bit twice, the error posted names it); count 0xFFFFFFFF: none.
    // dropped (when given): whether the warning of faults not injected was
    // posted, for a front end that refuses such a list.
    std::vector<FIDQ_USER_FAULT_INFO> parse_user_specific_fault_string(const std::string& text, uint8_t& status,
                                                                       uint32_t count, bool* dropped = nullptr);
    // One device's faults (device counted from 1); the number of faults,
    // placeholders included, or 0 when the list gives one bit twice (the
    // error posted names it: nothing of such a list is to be injected).
    uint32_t parse_user_specific_fault_string(uint32_t device, const std::string& text, std::vector<uint32_t>& frames,
                                              std::vector<uint32_t>& bits, std::vector<uint32_t>& sectors,
                                              std::vector<uint8_t>& types, bool* dropped = nullptr);
    // False, after the error naming it, when one bit is given twice.
    static bool no_fault_given_twice(uint32_t device, const std::vector<uint32_t>& frames,
                                     const std::vector<uint32_t>& bits, const std::vector<uint32_t>& sectors,
                                     bool sector_form);
    // The warning of faults that will not be injected (none: nothing
    // posted); whether it was posted.
    static bool report_dropped_faults(uint32_t device, uint32_t open, uint32_t beyond, const std::string& rest,
                                      bool sector_form);

    // (fidq_manager_prdata.cpp) Partial-reconfiguration frame data: word
    // streams that rewrite one frame (injection, error bits inverted) or the
    // configuration memory (scrubbing) from the element's bitstream blocks.
    // Reflected CRC-16 (0xA001) of bit_count bits of the words from
    // start_index, each word from bit 0 up; no final inversion.
    static uint16_t calculate_crc16(const std::vector<uint32_t>& data, uint32_t start_index, uint32_t bit_count,
                                    uint16_t start_value);
    // ORs the CRC into the upper half of the last word.
    static void put_back_crc16(std::vector<uint32_t>& data, uint16_t crc);
    static void flip_data_bit(std::vector<uint32_t>& data, uint32_t dword_index, uint32_t bit_index);
    // A command block: command, second word, leading zeros, CRC word (over
    // the block's words before it and its own low half, start 0xFFFF),
    // trailing zeros; data_size grows by the words appended.
    static void create_basic_prdata(std::vector<uint32_t>& data, uint32_t& data_size, uint32_t command,
                                    bool has_second, uint32_t second, uint32_t leading_zeros, bool crc,
                                    uint32_t trailing_zeros);
    // Appends the list's words and empties it.
    static void create_basic_prdata(std::vector<uint32_t>& data, uint32_t& data_size, std::vector<uint32_t>& list);
    // The element's partial-reconfiguration read and write counts.
    static uint32_t get_element_read_size(const PGM_CHAIN_ELEMENT* element);
    static uint32_t get_element_write_size(const PGM_CHAIN_ELEMENT* element);
    // The stream of a device: injection of error_count bits (EDCRC bit
    // positions) into an EDCRC frame, or with scrub the frame (or the whole
    // device) as programmed. hlc4 tells the 28nm frame layout used.
    std::vector<uint32_t> get_element_frame_prdata(uint32_t active, uint32_t edcrc_frame, bool& hlc4,
                                                   uint32_t error_count, const uint32_t* edcrc_errors, bool scrub,
                                                   bool whole_device);
    static std::vector<uint32_t> create_28nm_frame_prdata(const std::vector<PGMIO_BIT_VECTOR>& blocks,
                                                          uint32_t bs_frame, uint32_t write_count, bool& hlc4,
                                                          uint32_t error_count, const uint32_t* bs_errors);
    std::vector<uint32_t> create_20nm_frame_prdata(uint32_t active, const std::vector<PGMIO_BIT_VECTOR>& blocks,
                                                   uint32_t bs_frame, uint32_t read_count, uint32_t write_count,
                                                   uint32_t error_count, const uint32_t* bs_errors,
                                                   const uint32_t* edcrc_errors, bool last_frame,
                                                   uint32_t frame_count);
    std::vector<uint32_t> create_20nm_ext_scrub_data(uint32_t active, const std::vector<PGMIO_BIT_VECTOR>& blocks,
                                                     uint32_t bs_frame);
    std::vector<uint32_t> create_20nm_ext_scrub_device(uint32_t active,
                                                       const std::vector<PGMIO_BIT_VECTOR>& blocks);
    // The image footer inside the last CRAM frame: 0x64EC, n, a word, n words.
    static std::vector<uint32_t> get_20nm_frame_footer_info(const std::vector<PGMIO_BIT_VECTOR>& blocks);

    // ------------------------------------------------------------ misc
    void reseed_randomizer();
    bool get_is_gui() const { return m_is_gui; }
    // One debug line of the core: written only in debug mode or with the
    // regression file open, only when show is set, and (unless always is
    // set) only when the setting FID_SHOW_EXTRA_MSG is on.
    void post_debug_message(bool show, bool always, const char* format, ...) __attribute__((format(printf, 4, 5)));

    bool m_chain_opened = false;
    bool m_is_gui = false;
    bool m_debug_mode = false;
    bool m_extra_mode = false;
    VJI_OPEN* m_chain_handle = nullptr;
    VJI_HARDWARE* m_hardware = nullptr;
    std::string m_current_hardware;
    char* m_hardware_name = nullptr;
    bool m_hardware_selected = false;
    uint32_t m_hardware_id = 0;
    uint32_t m_chain_status = 1;
    PGME_PROGRAMMER* m_programmer = nullptr;
    std::vector<PGM_CHAIN_ELEMENT*> m_device_chain;
    GEN_RAND m_randomizer;
    std::vector<FIDQ_ASSISTANT*> m_assistant_list;
    FIDQ_ASSISTANT* m_regtest_assistant = nullptr;
    FIO_PATH m_file_directory;
    std::vector<std::string> m_smh_file_list;
    std::vector<uint32_t> m_chain_detected_idcodes;
    std::vector<uint32_t> m_chain_pof_ids;
    bool m_regtest = false;
    FILE* m_regtest_output_file = nullptr;

private:
    std::string open_regtest_output_file();
    bool write_debug_data(const std::string& sof, uint32_t number, uint32_t edcrc_frame, uint32_t edcrc_bit);
    // The name a device of the scan is entered under, added to the index as
    // a user device when it knows neither the scanned name nor "UNKNOWN_...".
    const PGM_DEVICE* find_scanned_device(VJI_DEVICE& device, std::string& jtag_name);
    void show_scan_failure(VJI_ERROR error) const;
    std::string shared_id_display_name(const VJI_DEVICE& device);
    // The programming-file id the device at a chain position gives through
    // its family's POF-ID instruction: 0xFFFFFFFF without one, or when the
    // device says it holds none. False when the read failed.
    bool read_pof_id(unsigned position, const PGM_DEVICE* device, bool read, uint32_t& pof_id);
    // The message of the first acceptance rule the new element breaks;
    // null when it may replace old_element.
    MSG_O* refuse_file(const std::string& file, PGM_CHAIN_ELEMENT* element, const PGM_CHAIN_ELEMENT* old_element,
                       uint32_t active);
    void check_parallel_lists() const;
    void check_selected(int selected) const;
    // The configuration-image check value of a map for the device.
    uint32_t smh_check_value(uint32_t active) const;
    // set_smh of a device without a reader.
    uint8_t refuse_smh_without_reader(uint32_t active, const std::string& file) const;

    // The device's data is of a frame-based generation.
    void check_frame_based(uint32_t active) const;
    void draw_uncorrectable_error(uint32_t active, uint32_t& n_error, uint32_t* errors,
                                  std::vector<uint32_t>& candidates, bool is_20nm);

    // A 20nm stream's window of frames and the geometry of its frames.
    struct WINDOW_20NM
    {
        uint32_t first = 0;  // the window's first CRAM frame
        uint32_t dra0 = 0, dra123 = 0, c = 0, d = 0, f = 0;
        uint32_t bs_bit_size = 0;
    };
    // One error bit of a 20nm injection: its frame, bitstream and EDCRC bit.
    struct FRAME_ERROR_20NM
    {
        uint32_t frame, bs_bit, edcrc_bit;
    };
    void get_20nm_window_geometry(uint32_t active, const std::vector<PGMIO_BIT_VECTOR>& blocks, uint32_t bs_frame,
                                  uint32_t frame_count, WINDOW_20NM& w) const;
    // The walk of a 20nm stream over the blocks: the header and what follows
    // it up to the CRAM frames (EMODE2 replaced by 0, 0, emode2, 2), the
    // window at CRAM frame first (written by window, which answers the CRAM
    // frames it used), the footer block and all after it.
    static void walk_20nm_blocks(const std::vector<PGMIO_BIT_VECTOR>& blocks, uint32_t first, uint32_t emode2,
                                 bool injection, std::vector<uint32_t>& data, uint32_t& data_size,
                                 const std::function<uint32_t(size_t)>& window);
    static void open_20nm_stream(std::vector<uint32_t>& data, uint32_t& data_size, uint32_t first);
    static void check_window_block(const PGMIO_BIT_VECTOR& block, uint32_t frame);
    static void set_20nm_error_bit(std::vector<uint32_t>& data, size_t marker_at, const WINDOW_20NM& w,
                                   uint64_t frame_bits, uint32_t bs_error);
    // The change of the frame's check value an EDCRC bit makes.
    static uint32_t edcrc_check_change(const WINDOW_20NM& w, uint32_t edcrc_bit);
    // The injection window at blocks[at]; the CRAM frames it used.
    static uint32_t write_20nm_window(std::vector<uint32_t>& data, uint32_t& data_size,
                                      const std::vector<PGMIO_BIT_VECTOR>& blocks, size_t at, const WINDOW_20NM& w,
                                      uint32_t read_count, uint32_t write_count, uint32_t frame_count,
                                      const std::vector<FRAME_ERROR_20NM>& errors);
    static void write_20nm_scrub_frame(std::vector<uint32_t>& data, uint32_t& data_size,
                                       const PGMIO_BIT_VECTOR& block, uint32_t cram_index, uint32_t frame,
                                       uint32_t bs_frame, const WINDOW_20NM& w);
};
