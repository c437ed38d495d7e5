// Partial reconfiguration: one region of a running FPGA gets a PR bit
// stream through the PR controller IP of its design, a node of the
// device's debug hub (manufacturer 0x6E, node id 0x71) reached through the
// debug-hub layer (debughub.h).
//
// The engine's PR step (run_order/pgme_pr_step.cpp) asks n_active_pr(1)
// for the positions whose element carries a PR image and, for each, makes
// one object that runs init (find, open and lock the node, read its
// information word), program (reset the controller when it is not idle,
// request PR, stream the bit stream as 16-bit node data scans, check the
// result flags) and end (instruction 9, unlock, close).
//
// The controller's information word (17 bits, 15 for IP version 1):
// bit 0 CRC_ERROR, 1 PR_ERROR, 2 PR_DONE, 3 PR_READY, 4 FREEZE,
// 5 READY_FOR_PR_DATA, 6 JTAG_STATE_IDLE, 7-9 JTAG_STATE_BIT0-2,
// 10 CRC_ERROR_REG, 11 PR_ERROR_REG, 12 PR_DONE_REG, 13 INFO_INTERNAL_HOST,
// 14 INFO_BITSTREAM_INCOMPATIBLE_REG, 15 INFO_ENHANCED_DECOMPRESSION_IS_ENABLED,
// 16 INFO_FIFO_IS_EMPTY. Idle and ready for a request: (word & 0x50) = 0x40;
// ready for data after a request: low six bits 56.
//
// The bit stream is read from a copy padded with zeros to whole 16-bit
// words (and at least the two header fields), so a stream whose last word
// is not whole never reads past its data.
//
// The slot set_active_device takes the operation mask first, then the
// position; select_devices does the work and says whether a device became
// active. The last instruction shifted into the node is
// m_last_ip_instruction (15: none), so that a repeated instruction costs no
// scan.
#pragma once

#include "pgme_jtag_algorithm.h"
#include "pgme_pr_family.h"

#include "debughub.h"

#include <vector>

class PGME_PR_ALGORITHM : public PGME_JTAG_ALGORITHM, public PGME_PR_FAMILY
{
public:
    enum PGME_PR_IP_INSTRUCTION : unsigned
    {
        PR_IP_LEAVE_IDLE = 1,
        PR_IP_DOUBLE_CYCLE = 2,
        PR_IP_REQUEST = 3,
        PR_IP_RESET = 4,
        PR_IP_DATA = 5,
        PR_IP_LEAVE_DATA = 6,
        PR_IP_READ_INFO = 7,
        PR_IP_START = 8,
        PR_IP_END = 9,
        PR_IP_NONE = 15
    };
    static constexpr unsigned PR_IP_MANUFACTURER = 0x6E;
    static constexpr unsigned PR_IP_NODE_ID = 0x71;

    PGME_PR_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain, unsigned vji_pid);
    ~PGME_PR_ALGORITHM() override;

    // The run order's calls.
    unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES) override;
    bool unlock(bool all) override { return PGME_ALGORITHM::unlock(all); }
    unsigned n_active_pr(unsigned mask) override;
    std::vector<unsigned> get_active_pr_indices() override { return m_active_pr_indices; }
    bool init(unsigned position) override;
    unsigned program(unsigned position) override;
    bool end(unsigned position) override;

    // Device selection (operation mask first).
    void set_active_device(unsigned operations, unsigned position) override;
    bool select_devices(unsigned operations, unsigned position);

    // The controller node.
    bool shift_ip_instruction(SLD_NODE_HANDLE node, PGME_PR_IP_INSTRUCTION instruction);
    SLD_ERROR pr_node_access_ir(SLD_NODE_HANDLE node, unsigned instruction, unsigned* captured, unsigned flags);
    SLD_ERROR pr_node_access_dr(SLD_NODE_HANDLE node, unsigned length, const unsigned char* write, unsigned char* read,
                                unsigned flags);
    bool get_pr_info(SLD_NODE_HANDLE node, unsigned& info, bool wait_for_ready);
    void decode_pr_info(unsigned info) const;
    unsigned get_num_info_bits() const { return m_ip_version == 1 ? 15 : 17; }
    static bool fifo_is_empty(unsigned info) { return (info & 0x10000) != 0; }
    bool enhanced_decompression_is_enabled(unsigned info) const { return m_ip_version != 1 && (info & 0x8000) != 0; }
    bool error_detection_during_pr(SLD_NODE_HANDLE node, bool& error);
    bool reset_pr_ip(SLD_NODE_HANDLE node);
    bool wait_until_fifo_is_empty();
    bool wait_until_pr_is_done();
    static void decode_sld_error(SLD_ERROR code);
    bool sld_delay(SLD_NODE_HANDLE node, unsigned microseconds);

    // The bit stream.
    static unsigned extract_bit_info(unsigned start_bit, const unsigned char* data, int unused);
    static bool bitstream_is_enhanced_compressed(const unsigned char* data);
    static bool enhanced_compressed_bitstream_requires_double_pr(const unsigned char* data);
    static bool check_bitstream_for_double_pr_cycle(const unsigned char* data, unsigned words,
                                                    unsigned& pr_done_word, bool& compressed);
    bool pr_is_successful(unsigned status) const;
    // Bytes and 16-bit words that program streams for a bit stream of bits.
    static void stream_size(uint64_t bits, unsigned& bytes, unsigned& words);
    // The bit stream's bytes, zero-padded to the words (and at least the
    // two header fields): what program reads.
    static std::vector<unsigned char> padded_stream(const unsigned char* data, uint64_t bits, unsigned words);

    SLD_NODE_HANDLE node() const { return m_node; }
    bool ip_found() const { return m_ip_found; }
    unsigned ip_version() const { return m_ip_version; }
    unsigned last_ip_instruction() const { return m_last_ip_instruction; }

private:
    // The PR file's bit stream, zero-padded to its words.
    struct IMAGE
    {
        std::vector<unsigned char> data;
        unsigned bytes = 0;
        unsigned words = 0;
        bool enhanced = false;  // enhanced-compressed
    };
    struct CYCLE
    {
        bool double_cycle = false;
        unsigned pr_done_word = 0;  // the word after which the double cycle waits
    };
    struct STREAM_RESULT
    {
        bool ok = false;
        bool error = false;
    };

    bool find_controller(unsigned position, const char* hardware, char* device, bool& ok);
    bool open_controller(SLD_HUB_HANDLE hub, unsigned node_index, unsigned position, unsigned version);
    // The hub list's entry of a chain position (the list leaves dummy bits out).
    unsigned hub_device_index(unsigned position) const;
    bool reconfigure(PGM_CHAIN_ELEMENT& element);
    // False when the PR file cannot be read (the reader has said why).
    static bool load_image(const PGM_CHAIN_ELEMENT& element, IMAGE& image);
    bool start(const IMAGE& image, unsigned& status, CYCLE& cycle);
    STREAM_RESULT stream(const IMAGE& image, const CYCLE& cycle);
    bool finish(unsigned& status);
    bool reset_after(unsigned status, bool result);
    bool wait_for_bit(unsigned bit, const char* timeout_text);
    void close_all();

    unsigned m_vji_pid;
    bool m_ip_found = false;
    bool m_double_pr_cycle;
    std::vector<unsigned> m_active_pr_indices;
    SLD_NODE_HANDLE m_node = 0;
    std::vector<SLD_HUB_HANDLE> m_hub;
    unsigned m_last_ip_instruction = PR_IP_NONE;
    unsigned m_ip_version = 0;
    unsigned m_percent = ~0u;
};
