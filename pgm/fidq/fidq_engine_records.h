// The engine's per-device records: debug-hub state, IP information and
// status, the decoded error-message register, the data-register buffers and
// the error lists, one of each per chain element during a run.
#pragma once

#include "fidq_manager.h"

#include <cstdint>
#include <string>
#include <vector>

struct FIDQ_IP_INFO
{
    uint32_t ip_version = 0;
    uint32_t pr_data_size = 0;
    uint32_t emr_register_size = 0;
    uint32_t emr_array_size = 0;
    uint32_t state_size = 0;
    uint32_t last_status = 0;
    uint32_t reserved = 0;
};

// Status bits 0 to 9 of the IP in order, then what the engine derived.
struct FIDQ_IP_STATUS
{
    bool bit0 = false;
    bool ready = false;
    bool done = false;
    bool error = false;
    bool crc_error = false;
    bool pr_ready = false;
    bool pr_done = false;
    bool pr_error = false;
    bool pr_crc_error = false;
    bool overflow = false;
    bool system_error = false;
    bool logic_result = false;
    uint8_t state = 0;
};

struct FIDQ_EMR_INFO
{
    uint64_t syndrome = 0;
    bool flag0 = false;
    bool flag1 = false;
    uint32_t h_error_type = 0;
    uint32_t bit_location = 0;
    uint32_t v_error_type = 0;
    uint32_t frame_address = 0;
    uint32_t column_bit = 0;
    uint8_t extra_field_a = 0;
    uint8_t extra_field_b = 0;
    std::string emr_text;
};

struct FIDQ_PR_INFO
{
    uint32_t value = 0;
    uint8_t bytes[8] = {};
    uint8_t flag = 0;
};

// Bits to shift into and out of one device's IP, least significant bit
// first: bit k is bit k mod 8 of byte k / 8.
struct FIDQ_DATA_BUFFER
{
    uint32_t write_count = 0;
    std::vector<uint8_t> write_data;
    uint32_t read_count = 0;
    std::vector<uint8_t> read_data;
};

// One device's list of errors, as injected or as read back.
// A device's list of configuration-memory errors: emr_array_size entries
// once allocated (initialize_error_info), the first total_error of them held.
struct FIDQ_ERROR_INFO
{
    uint32_t total_error = 0;
    std::vector<uint16_t> frame_array;
    std::vector<uint32_t> bit_array;
    std::vector<uint32_t> sector_array;
    std::vector<uint8_t> h_type;  // the error type; 20nm: the horizontal type
    std::vector<uint8_t> v_type;  // 20nm: the vertical type
    std::vector<bool> corrected_array;
    std::vector<std::string> emr_text_array;
    bool overflow_warned = false;  // the full list is said once a run
};

// What the window's privileged mode sets for the tests; a counted sweep
// moves frame_start and bit_start on after each successful injection.
struct FIDQ_SECURITY
{
    bool overwrite = false;
    bool auto_read_emr = false;
    uint32_t frame_start = 0;
    uint32_t bit_start = 0;
    uint32_t frame_step = 1;
    uint32_t bit_step = 0;
};
