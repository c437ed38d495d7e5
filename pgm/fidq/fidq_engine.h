// FIDQ_ENGINE: the object that talks to the fault-injection IP of the
// chain's FPGAs. A front end holds one, fills its public fields, sets
// operation bits and runs it; other threads may set or clear operation bits
// and the user fault at any time, each under its own lock. This file holds
// the engine's data model: the operation bits, the user fault, the timing
// stack, the per-device records of a run and the bit helpers of the IP
// access.
#pragma once

#include "debughub.h"
#include "fidq_engine_records.h"

#include <cstdint>
#include <ctime>
#include <mutex>
#include <vector>

class JAPI_ENGINE;
class MSG_I;

// A summary message with its detail lines, posted in order (nothing at all
// when the summary is suppressed); owns them.
class FIDQ_REPORT
{
public:
    explicit FIDQ_REPORT(MSG_I* summary) : m_summary(summary) {}
    ~FIDQ_REPORT();
    FIDQ_REPORT(const FIDQ_REPORT&) = delete;
    FIDQ_REPORT& operator=(const FIDQ_REPORT&) = delete;
    void add(MSG_I* line);
    void post();

private:
    MSG_I* m_summary;
    std::vector<MSG_I*> m_lines;
};

// Operation bits of m_engine_operation; all valid bits are below 4096.
enum : uint32_t
{
    FIDQ_ENGINE_STOP = 1,
    FIDQ_ENGINE_INJECT_FAULT = 2,
    FIDQ_ENGINE_CHECK_LOGIC = 4,
    FIDQ_ENGINE_CHECK_EMR = 8,
    FIDQ_ENGINE_SCRUB = 16,
    FIDQ_ENGINE_CLEAR_EMR_ARRAY = 32,
    FIDQ_ENGINE_READ_EMR_ARRAY = 64,
    FIDQ_ENGINE_FRAME_TEST = 128,
    FIDQ_ENGINE_RANDOM_SEQUENCE_TEST = 256,
    FIDQ_ENGINE_PROMPT = 512,
    FIDQ_ENGINE_READ_SYSTEM_ERROR = 1024,
    FIDQ_ENGINE_SYSTEM_RESET = 2048
};

// Failure bits of m_engine_status.
enum : uint32_t
{
    FIDQ_ENGINE_NO_ERROR = 0,
    FIDQ_ENGINE_IDCODE_MISMATCH = 8,
    FIDQ_ENGINE_IP_NOT_FOUND = 16,
    FIDQ_ENGINE_SETUP_FAILED = 64,
    FIDQ_ENGINE_SIGNATURE_MISMATCH = 256,
    FIDQ_ENGINE_EMR_ARRAY_FAILED = 512,
    FIDQ_ENGINE_CHAIN_SCAN_FAILED = 1024,
    FIDQ_ENGINE_NOT_IN_USER_MODE = 2048,
    // Bits of our own, so front ends see what the others leave silent: the
    // requested operation (an injection, scrub or test) failed; the chain
    // was empty or had no device marked for injection (nothing opened).
    FIDQ_ENGINE_OPERATION_FAILED = 0x10000,
    FIDQ_ENGINE_NOTHING_TO_RUN = 0x20000
};

// Selects every active device.
constexpr uint32_t ALL_DEVICE_ACTIVE = 0xFFFFFFFF;
// A user-fault field that holds no value.
constexpr uint32_t FIDQ_NO_USER_FAULT = 0xFFFFFFFF;
// m_injection_interval when the front end gives none: per-user setting 89.
constexpr uint32_t FIDQ_INTERVAL_FROM_SETTING = 0xFFFFFFFF;
// The longest pause between two injections.
constexpr uint32_t FIDQ_MAX_INJECTION_INTERVAL_MS = 30000;

class FIDQ_ENGINE
{
public:
    FIDQ_ENGINE();
    ~FIDQ_ENGINE();
    FIDQ_ENGINE(const FIDQ_ENGINE&) = delete;
    FIDQ_ENGINE& operator=(const FIDQ_ENGINE&) = delete;

    // ------------------------------------------------------------ shared state
    // On sets the mask's bits, off clears them.
    void set_engine_operation(bool on, uint32_t mask);
    // True when any bit of the mask is set.
    bool get_engine_operation(uint32_t mask);
    uint32_t get_engine_operation();
    void set_user_fault(uint32_t frame, uint32_t bit, uint32_t sector, uint8_t type);
    void get_user_fault(uint32_t& frame, uint32_t& bit, uint32_t& sector, uint8_t& type);

    // ------------------------------------------------------------ timing
    void register_progress_start_time();
    // Seconds since the newest start time, which is dropped.
    uint32_t get_overlap_time();
    void record_process_current_time(uint32_t device);

    // ------------------------------------------------------------ per-device memory
    // One zeroed record of each kind per element of *m_device_chain.
    void mem_new_member();
    void mem_delete_member();
    void reset_sld_info();
    void reset_ip_info();
    void reset_emr_info();
    void reset_ip_status();
    void reset_pr_info();
    void reset_engine_write_data();
    void reset_engine_read_data();
    void reset_engine_data();
    void reset_error_info(bool backup);
    // Fresh zeroed buffers of the device for write_bits and read_bits bits.
    void initial_individual_engine_data(uint32_t device, uint32_t write_bits, uint32_t read_bits);

    // ------------------------------------------------------------ bit helpers
    static uint32_t extract_uint_from_byte_array(const uint8_t* bytes, uint32_t start, uint32_t size);
    static uint64_t extract_qword_from_byte_array(const uint8_t* bytes, uint32_t start, uint32_t size);
    static uint32_t extract_dword_bit(uint32_t value, uint32_t end_bit, uint32_t start_bit);

    // ------------------------------------------------------------ IP access
    // (fidq_engine_ip.cpp) Devices take part when active with a found IP
    // node; a device without one (a mailbox device) is passed over.
    void decode_sld_error(SLD_ERROR error, uint32_t device);
    bool lock_sld_node(uint32_t device);
    bool flush_sld(uint32_t device);
    bool load_ip_instruction(uint32_t device, uint32_t instruction, bool flush);
    bool read_write_engine_data(uint32_t device);
    bool query_secondary_ip_status(uint32_t device, bool debug);
    bool query_system_error(uint32_t device, uint32_t tries, uint32_t* used);
    // Writes the low size bits (1 to 32) of the pattern, then reads the
    // logic result of every device.
    bool check_ip_logic_bits(uint32_t size, uint32_t pattern);
    bool main_check_ip_logic();
    bool issue_system_reset(uint32_t device, bool assert_reset);
    bool main_system_reset(uint32_t device);

    // (fidq_engine_ip_words.cpp) Opens the IP node of every active
    // device's open hub: a frame-based device without one posts that its IP
    // is not loaded (unless probe), a mailbox device without one closes its
    // hub.
    bool determine_sld_node_info(bool probe, bool& ok, bool& ip_found);
    uint32_t get_error_queue_size(uint32_t device);
    bool query_info1(uint32_t device);
    bool query_info2(uint32_t device);
    bool query_ip_status(uint32_t device, bool debug);
    void parse_ip_status(bool debug, uint32_t device, uint32_t word, FIDQ_IP_STATUS& status);
    // count scans of nbit bits, the k-th from src + k * src_unit and/or
    // into des + k * des_unit (bytes), flushed once.
    bool fidq_dr_multiple_access(uint32_t device, uint32_t nbit, uint32_t count, const uint8_t* src, uint8_t* des,
                                 uint32_t src_unit, uint32_t des_unit);
    bool run_test_idle(uint32_t device, uint32_t clocks);
    bool jtag_delay(uint32_t device, uint32_t microseconds);
    bool main_read_system_error();
    bool set_encryption_info(uint32_t device, const uint8_t* key);
    // The status queries' result; the caller tests Ready itself.
    bool check_pr_ready(uint32_t device, uint32_t tries, bool debug);
    bool main_clear_emr_array(uint32_t device);

    // (fidq_engine_japi.cpp) Devices reached through the JTAG scan engine:
    // an instruction of the device family's table, a data scan of length
    // bits (write_bits from write_bytes, zeros without them; read_bits into
    // read_bytes). A JTAG client error is posted and gives false.
    bool access_japi_ir(PGM_INSTR_NAME name, uint32_t device);
    bool access_japi_dr(uint32_t device, uint32_t length, uint32_t write_bits, const uint8_t* write_bytes,
                        uint32_t read_bits, uint8_t* read_bytes);
    // Opens every active mailbox device (type 3 without an IP node) in the
    // scan engine; false when any of them failed.
    bool corv_open_device();
    // Posts the message of a JTAG client error code (none for 0 and 80).
    void decode_error(VJI_ERROR code);

    // (fidq_engine_mailbox.cpp) The mailbox of an open sector-family device:
    // 34-bit command words (word, then a 2-bit tag: 1 more, 2 last, 3 the
    // synchronisation's opener) and response words (valid, last, word).
    static uint32_t buid_sdm_command_header(uint32_t a, uint32_t b, uint32_t length, uint32_t command);
    static void buid_sdm_command_packet(uint32_t tag, uint32_t word, uint8_t* buffer, uint32_t offset);
    static bool extract_sdm_response_data(const uint8_t* captured, uint32_t& word, bool& last, bool& valid);
    bool send_sdm_command_packet(uint32_t device, uint32_t tag, const std::vector<uint32_t>& data, uint32_t a,
                                 uint32_t b, uint32_t length, uint32_t command);
    // One response, the last word included; false on a scan error or an
    // answer that does not end.
    bool receive_sdm_response_packet(uint32_t device, std::vector<uint32_t>& words);
    bool flush_sdm_response_fifo(uint32_t device);
    bool check_sdm_sync(uint32_t device);
    bool sdm_read_config_status(uint32_t device);
    // The same; answered tells whether the response was whole enough to
    // hold CONF_DONE (a silent or broken mailbox says nothing of the mode).
    bool sdm_read_config_status(uint32_t device, bool& answered);
    static bool check_confdone(const std::vector<uint32_t>& words);
    // Command 60 until the device's queue is empty, each error appended.
    bool read_sdm_seu_error(uint32_t device);
    static bool extract_seu_error(const std::vector<uint32_t>& words, uint32_t& sector, uint32_t& frame,
                                  uint32_t& bit, bool& corrected, uint32_t& queued, uint8_t& type);
    // Command 61; false too when the device refuses it.
    bool send_sdm_seu_error_injection(uint32_t device, uint32_t sector, uint32_t frame, uint32_t bit);

    // ------------------------------------------------------------ run
    // (fidq_engine_run.cpp) Set-up, the requested operation, set-down; the
    // engine status (0: success).
    uint32_t run();
    // Mode 0: injection and the other operations; mode 1: signature
    // programming (the devices marked for programming).
    bool setup_engine(uint8_t mode, bool skip_emr_read);
    // Per-user setting 89 as the pause between injections, at most the
    // longest pause (said when limited).
    static uint32_t injection_interval_setting();
    bool signature_check_bypassed();
    void setdown_engine();
    bool startup_engine(bool probe);
    uint32_t search_active_device_count();
    uint32_t search_active_program_count();
    bool determine_device_silicon_id();
    // Every mailbox device synchronised and configured; any failure fails it.
    bool corv_check_usermode();
    bool execute_simple_operation();
    bool execute_operation();
    bool execute_unlimited_injection();
    bool prompt_operation();
    bool unlock_hardware();
    // After programming: the design signature and EDCRC divisor of each
    // device marked for programming written into its IP.
    bool set_signature();
    uint32_t create_signature(uint32_t device);
    bool verify_device_signature(uint32_t device);

    // ------------------------------------------------------------ injection
    // (fidq_engine_inject.cpp) One frame of data, up to three attempts.
    bool send_prdata(uint32_t device, const std::vector<uint32_t>& data, uint32_t start, bool debug);
    // Clears, sends, then idles words x factor x 32 clocks; empties data.
    bool pr_device(uint32_t device, std::vector<uint32_t>& data, uint32_t start, uint32_t factor, bool debug);
    bool single_external_scrub_single_edcrc_frame(uint32_t device, uint32_t frame, bool debug, bool full_chip);
    bool single_external_scrub(uint32_t device, bool clear_first, bool report, bool debug, bool extra_debug);
    bool main_external_scrubbing();
    // One injection into every active device; a given frame or bit (not
    // 0xFFFFFFFF) is replaced by the one used.
    bool fault_injection(uint32_t& frame, uint32_t& bit);
    // held: upsets the frame holds already, written again with the new bits.
    bool single_fault_injection(uint32_t device, uint32_t sector, uint32_t frame, uint32_t count, uint32_t* bits,
                                bool debug, uint32_t factor, bool skip_scrub, const std::vector<uint32_t>& held = {});
    // A 28nm injection rewrites its whole frame: the upsets the device
    // reported in it at the last read (other than the bits injected) go
    // into held, so the new data keeps them. A frame holding an error of
    // unknown bits is refused naming it. Other generations flip bits in
    // place: none held.
    bool held_upsets(uint32_t device, uint32_t frame, uint32_t count, const uint32_t* bits,
                     std::vector<uint32_t>& held);

    // ------------------------------------------------------------ tests
    // (fidq_engine_frame_test.cpp) Every configuration bit of every frame of
    // each active self-scrubbing device (m_security's overwrite: a window
    // of indexes), injected and found in the error-message register.
    bool frame_test();
    // (fidq_engine_random_sequence_test.cpp) The effective bits of each
    // active device in the order of its map's sequence key, each injected,
    // found, checked for a system error and scrubbed; false also when an
    // injected error was never found.
    bool random_sequence_test();

    // ------------------------------------------------------------ read-back
    // (fidq_engine_emr.cpp) Waits until cycle x (factor + 1) has passed
    // since each active device's last change (none before the first).
    bool main_wait_emr_time(uint32_t device, float factor, bool debug);
    // Reads and decodes the error-message register count times.
    bool main_query_emr_status(uint32_t device, bool debug, uint32_t count, bool load_idle, bool skip_wait);
    // One read of the error array into the device's error list; valid
    // false when an entry follows an empty slot, has no type or repeats a
    // frame (the list is then empty).
    bool single_read_emr_array(uint32_t device, bool& valid);
    // Types 0 and 1: up to five reads with a clear and a longer wait
    // between; type 2: the register as the only entry.
    bool single_read_emr_array_with_retry(uint32_t device, bool& valid, bool debug);
    // An array that stays invalid sets status 512 with its message.
    bool main_single_read_emr_array(uint32_t device, bool quiet, bool debug);
    // The read after a clear of a device that scrubs itself, with the
    // report of what it corrected.
    bool single_second_read_emr_array(uint32_t device);
    bool main_read_emr_array();

    // ------------------------------------------------------------ error choice
    // (fidq_engine_choice.cpp) The 100 slots of error kinds, by the weights
    // (m_error_weights when valid, else per-user settings 91 to 93, else
    // 70/20/10, which are then written back).
    void calculate_error_weights();
    // The kind of the next injection: a random slot, or the next slot of a
    // sequential draw; 20nm double kinds become 32 + slot mod 7.
    uint32_t get_device_error_type(uint32_t active, bool random);
    // The next error of a device: a sweep's position (given frame and bit),
    // the user's fault, or a weighted random choice; false with its message
    // when none is found (after 101 passes) or the user's fault is refused.
    bool get_effective_edcrc_error(uint32_t given_frame, uint32_t given_bit, uint32_t active, uint32_t& sector_index,
                                   uint32_t& edcrc_frame, uint32_t& n_error, uint32_t* edcrc_errors);
    static bool check_dword_exist(std::vector<uint32_t> list, uint32_t value);

    // ------------------------------------------------------------ error records
    // (fidq_engine_errors.cpp) Both records of every active device, sized
    // by its error array.
    void initialize_error_info();
    // Appends one error, or with frame 0xFFFFFFFF clears the list; a full
    // list drops the error with a warning.
    void update_error_info(uint32_t active, uint32_t frame, uint32_t bit, uint32_t sector, uint8_t h_type,
                           uint8_t v_type, bool corrected, const std::string& emr_text);
    void backup_emr_array(uint32_t active);
    bool valid_emr_type(uint32_t active) const;
    bool no_repeated_frame(uint32_t active) const;
    static std::string get_emr_string(const std::string& emr_text);
    static void reorder_errors(uint32_t n_error, uint32_t* errors);
    static uint32_t check_cram_bit(const uint8_t* buffer, uint32_t offset, uint32_t index);
    bool is_error_uncorrectable(uint32_t active, uint8_t h_type, uint8_t v_type) const;
    // (fidq_engine_reports.cpp) The device's summary with a line per error.
    void print_emr_status(uint32_t active);
    // The summary of a read, with the note of a register that holds only the
    // latest error.
    void print_read_back(uint32_t active);
    // The second read's report, then the errors the device corrected since
    // the backup.
    void compare_and_print_emr_status(uint32_t active);
    void print_one_error(FIDQ_REPORT* msg, uint32_t active, uint32_t index, uint32_t edcrc_frame, uint32_t edcrc_bit,
                         uint32_t sector, uint8_t h_type, uint8_t v_type, bool corrected, const std::string& emr_text);
    // The debug line of one injection (show: the manager's show flag).
    void print_injection_info(uint32_t active, uint32_t sector, uint32_t edcrc_frame, uint32_t n_error,
                              uint32_t* edcrc_errors, bool hlc4, bool show);
    // Whether the list must be read again because the device scrubs itself.
    bool enable_internal_scrubbing(uint32_t active, bool first_check);
    // A new[] permutation of 0 to size - 1: from 0, each next position the
    // first free one key, 2 key, ... further; a look that passes the end
    // tries again from 0 with a step one less.
    static uint32_t* reorder_sequence(uint32_t size, uint32_t key);

    // ------------------------------------------------------------ fields
    bool mailbox_open(uint32_t device);

    FIDQ_MANAGER* m_manager = nullptr;
    FIDQ_SECURITY* m_security = nullptr;
    JAPI_ENGINE* m_japi_engine = nullptr;
    void (*m_state_func)(int) = nullptr;
    void (*m_progress_func)(int) = nullptr;
    std::vector<PGM_CHAIN_ELEMENT*>* m_device_chain = nullptr;
    uint32_t m_engine_status = FIDQ_ENGINE_NO_ERROR;
    // Milliseconds between injections (FIDQ_INTERVAL_FROM_SETTING: the
    // per-user setting), at most 30 s.
    uint32_t m_injection_interval = FIDQ_INTERVAL_FROM_SETTING;
    uint32_t m_iteration = 0;
    uint8_t m_error_type_table[100] = {};
    uint32_t m_error_weights[3] = {0, 0, 0};

    // Per-device records of a run; empty outside it (mem_new_member).
    std::vector<FIDQ_SLD_INFO> m_sld_info;
    std::vector<FIDQ_IP_INFO> m_ip_info;
    std::vector<FIDQ_EMR_INFO> m_emr_info;
    std::vector<FIDQ_IP_STATUS> m_ip_status;
    std::vector<FIDQ_PR_INFO> m_pr_info;
    std::vector<FIDQ_DATA_BUFFER> m_data;
    std::vector<FIDQ_ERROR_INFO> m_error_info;
    std::vector<FIDQ_ERROR_INFO> m_backup_error_info;

private:
    bool members_allocated() const;
    // The devices a call addresses: the one given, or every active one.
    std::vector<uint32_t> addressed_devices(uint32_t device) const;
    bool takes_part(uint32_t device) const;
    // The device given (which must be active), or every active one.
    std::vector<uint32_t> active_devices(uint32_t device) const;
    bool find_ip_node(uint32_t device);
    bool frame_test_device(uint32_t device);
    // One error of the random-sequence test: frame, bits (bits[2] the
    // second bit's frame of a 20nm pair, as the frame data takes it), count.
    struct RST_ERROR
    {
        uint32_t frame = 0;
        uint32_t bits[3] = {0, 0, 0};
        uint32_t count = 1;
        uint32_t second_frame = 0;
    };
    std::string random_sequence_key(uint32_t device);
    bool random_sequence_test_device(uint32_t device, bool& all_found);
    void random_sequence_partner(uint32_t device, uint8_t kind, RST_ERROR& error);
    bool random_sequence_found(uint32_t device, const RST_ERROR& error) const;
    bool random_sequence_inject(uint32_t device, uint32_t k, RST_ERROR& error, uint64_t wait, bool& all_found);
    bool random_sequence_system_error(uint32_t device, uint32_t k, const RST_ERROR& error, bool skip);
    // Reads the register until it names the bit; ok false when a read failed.
    bool frame_test_detects(uint32_t device, uint32_t frame, uint32_t bit, bool& ok);
    bool choose_weighted_error(uint32_t active, bool first_pass, std::vector<uint32_t>& tried, uint32_t& sector_index,
                               uint32_t& edcrc_frame, uint32_t& n_error, uint32_t* edcrc_errors);
    bool choose_user_error(uint32_t active, uint32_t frame, uint32_t bit, uint32_t sector, uint8_t type,
                           uint32_t& sector_index, uint32_t& edcrc_frame, uint32_t& n_error, uint32_t* edcrc_errors);
    bool choose_user_double(uint32_t active, uint32_t& n_error, uint32_t edcrc_frame, uint32_t* edcrc_errors);
    void choose_user_uncorrectable(uint32_t active, uint32_t& n_error, uint32_t edcrc_frame, uint32_t* edcrc_errors);
    void print_one_error_20nm(FIDQ_REPORT* msg, uint32_t active, int number, uint32_t edcrc_frame, uint32_t edcrc_bit,
                              uint8_t h_type, uint8_t v_type, bool corrected, const std::string& emr);
    // The sensitivity-map regions of an error's bits (rule R).
    std::string region_detail(uint32_t active, uint32_t frame, uint32_t bit, bool is_double, uint32_t second_frame,
                              uint32_t second_bit) const;
    bool close_hub(uint32_t device);
    bool refuse_empty_run();
    bool dispatch_operation();
    bool open_hubs(uint32_t size);
    bool startup_failed(SLD_ERROR error, uint32_t device);
    void identify_devices(bool probe);
    void pause_between_injections();
    bool send_prdata_attempt(uint32_t device, const std::vector<uint8_t>& bytes, uint32_t start, uint32_t attempt,
                             bool debug);
    // What is left to wait of cycle x (factor + 1) since the device's last
    // change, in microseconds (0: nothing, or a device without IP or mailbox).
    uint32_t emr_wait_us(uint32_t device, float factor) const;
    // Instruction 7 and one capture decoded into m_emr_info.
    bool read_emr_register(uint32_t device, bool debug);
    bool decode_info1(uint32_t device, uint32_t word);
    bool node_wait(uint32_t device, uint32_t amount, bool clocks);
    // Instruction, then a read of bits bits into value (or a write of them).
    bool read_ip_register(uint32_t device, uint32_t instruction, uint32_t bits, uint64_t& value);
    bool write_ip_register(uint32_t device, uint32_t instruction, uint32_t bits, uint64_t value);
    void post_debug(bool show, const char* format, ...) __attribute__((format(printf, 3, 4)));

    uint32_t m_engine_operation = 0;
    std::mutex m_engine_operation_lock;
    std::mutex m_user_fault_lock;
    uint32_t m_user_fault_frame = FIDQ_NO_USER_FAULT;
    uint32_t m_user_fault_bit = FIDQ_NO_USER_FAULT;
    uint32_t m_user_fault_sector = FIDQ_NO_USER_FAULT;
    uint8_t m_user_fault_type = 0;
    std::vector<time_t> m_start_progress_times;
    uint32_t m_pause_ms = 0;  // the run's interval
};
