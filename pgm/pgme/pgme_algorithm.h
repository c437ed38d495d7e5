// The base of every family programming algorithm: the 28 operations in
// their slot order, the family mask, the per-element operation flags and
// handles, the participation count n_active, progress, and the members
// through which a family reaches the hardware (chain lock, chain read and
// check, device opens with claims, the map from chain position to handle).
//
// The counting slots (read_silicon_id, program, blank_check, verify, exam,
// secure) return the number of devices that succeeded, which the run order
// compares with the count of the operation's mask, for every family.
//
// An algorithm object lives for one run and is destroyed through its most
// derived class. The base bodies of the per-operation slots report the
// internal error "virtual function not defined": a family overrides what
// it needs.
//
// Progress: the work counter belongs to the algorithm object, so runs of
// two engines in one process do not reset each other's counts.
#pragma once

#include "pgme_alg_op_mask.h"
#include "pgme_family_mask.h"
#include "pgme_programmer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr unsigned PGME_ALL_DEVICES = 0xFFFFFFFF;

// Where the read-back of `bytes` bytes at base_address of one memory of a
// device lies; `memory` names the memory ("user flash") where the device
// has several, else null. A device that reads words of `unit` bytes in
// another bit order is named by the address of the word that differs.
struct PGME_READ_BACK
{
    uint64_t base_address = 0;
    size_t bytes = 0;
    const char* memory = nullptr;
    unsigned unit = 1;
};

// Posts the verify's or the blank check's failure on the device at the chain
// position, naming the address of its first byte that differs (offset bytes
// into `where`).
void pgme_post_read_back_failure(unsigned position, const PGME_READ_BACK& where, uint64_t offset, bool blank_check);
// "address 0x0001F000".
std::string pgme_address_text(uint64_t address);
// The first word of a read-back that differs from the file, in the families
// that compare masked words row by row or column by column: where it lies
// ("column 12, address 0x03C1") and its masked bits read and expected.
struct PGME_WORD_DIFFERENCE
{
    std::string where;
    uint32_t read = 0;
    uint32_t expected = 0;
};
// "column 12, address 0x03C1: read 0x26F3, expected 0x26F1; words
// differing: 1".
std::string pgme_word_difference_text(const PGME_WORD_DIFFERENCE& first, unsigned differing_words);
// The verification or blank-check error of the families that post it by
// device (209027, 209026), after the line that names where the device first
// differs ("address 0x...", "column 3, address 0x0012"; none when empty).
void pgme_post_verify_error(unsigned position, bool blank_check, const std::string& where);

// Reports each listed device whose read bytes (`read`, asked by chain
// position) differ from its expected ones (`expected`) as failed for the
// verify or the blank check, naming the address of the first byte that
// differs; true when none differs.
bool pgme_report_differing_devices(const std::vector<PGM_CHAIN_ELEMENT*>& devices,
                                   const std::function<const uint8_t*(unsigned position)>& read,
                                   const std::function<const uint8_t*(unsigned position)>& expected,
                                   const PGME_READ_BACK& where, bool blank_check);

class PGME_ALGORITHM
{
public:
    PGME_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* elements, VJI_CHAIN* chain,
                   const char* name, const char* description, const char* version, bool quiet_open);
    virtual ~PGME_ALGORITHM();
    PGME_ALGORITHM(const PGME_ALGORITHM&) = delete;
    PGME_ALGORITHM& operator=(const PGME_ALGORITHM&) = delete;

    // Slot 0: elements that take part in an operation of the mask (index:
    // one position, or PGME_ALL_DEVICES for the whole chain).
    virtual unsigned n_active(unsigned mask, bool qpfl, bool npfl, unsigned index = PGME_ALL_DEVICES);
    virtual bool init(unsigned index);                                   // 1
    virtual unsigned read_silicon_id(unsigned index);                    // 2
    virtual unsigned read_id_code(unsigned index, bool show, bool report); // 3
    virtual bool read_user_code(unsigned index);                         // 4
    virtual bool erase(unsigned index);                                  // 5
    virtual unsigned program(unsigned index);                            // 6
    virtual bool configure(unsigned index);                              // 7
    virtual unsigned blank_check(unsigned index);                        // 8
    virtual unsigned verify(unsigned index);                             // 9
    virtual unsigned exam(unsigned index);                               // 10
    virtual unsigned secure(unsigned index);                             // 11
    virtual bool status(unsigned index);                                 // 12
    virtual bool end(unsigned index);                                    // 13
    virtual void read_jic_silicon_id(unsigned index);                    // 14
    virtual void get_jic_device_name_from_id(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned index); // 15
    virtual bool lock(const unsigned* values, unsigned count, VJI_PACK_STYLE style); // 16
    virtual bool unlock(bool all);                                       // 17
    virtual bool request_hardware();                                     // 18
    virtual bool release_hardware();                                     // 19
    virtual void progress_indicator(unsigned units);                     // 20
    virtual int get_id_index(unsigned position);                         // 21
    virtual void set_family_mask(unsigned family);                       // 22
    virtual std::string get_cfi_string(unsigned index);                  // 23
    virtual std::string encrypt_pir_number(std::string text);            // 24
    virtual void set_active_device(unsigned index, unsigned mask);       // 25
    virtual void reset_flags();                                          // 26
    virtual const std::vector<PGM_CHAIN_ELEMENT*>* device_chain();       // 27

    // The per-element count of n_active.
    unsigned n_active_per_element(const PGM_CHAIN_ELEMENT* element, unsigned mask, bool qpfl, bool npfl);
    // Fits the flag and handle arrays to the chain after an element was
    // taken out (remove: position counts from 1) or put in (position from 0).
    bool shift_element_setting_by_index(unsigned position, bool remove);

    // Chain access.
    bool allow_read_chain_failure();
    bool read_device_chain(bool report);
    // Every loader family calls this before it touches a flash: the scanned
    // FPGA of each element at the position (PGME_ALL_DEVICES: every one)
    // with work on its flash children against the design device of their
    // file; a file made for another FPGA fails with a message naming both.
    bool check_flash_files_fit_loaders(unsigned position);
    bool define_no_idcode_devices(VJI_DEVICE* devices, unsigned count);
    bool set_hardware_param_and_read_chain();
    VJI_OPEN* open(const VJI_CLAIM* claims, unsigned count, unsigned position);

    const char* get_name() const { return m_name; }
    const char* get_description() const { return m_description; }
    const char* get_version() const { return m_version; }
    PGME_ALG_OP_MASK* get_op_mask() { return m_op_mask; }
    unsigned get_n_active() const { return m_n_active; }
    unsigned get_active_device() const { return m_active_device; }
    void set_progress_total(unsigned total) { m_progress_total = total; }
    const PGME_FAMILY_MASK* get_family_mask() const { return m_family_mask; }
    VJI_OPEN* get_open_id(unsigned slot) const;
    unsigned get_n_open() const { return m_n_open; }

protected:
    // Called when shift_element_setting_by_index has replaced m_op_mask,
    // while the old array still exists.
    virtual void op_mask_replaced(const PGME_ALG_OP_MASK* old_op_mask) { (void)old_op_mask; }
    bool is_active(const PGM_CHAIN_ELEMENT* element) const;
    // The chain's elements whose operation mask is active, in chain order.
    std::vector<PGM_CHAIN_ELEMENT*> active_elements() const;
    // Each active device's read bytes against its expected ones (both by
    // chain position); a device that differs is reported failed for the
    // verify or the blank check, naming the first address that differs.
    bool compare(unsigned char** read, unsigned char** expected, const PGME_READ_BACK& where, bool blank_check) const;
    VJI_OPEN* first_open_id() const;
    // A device that answered another ID code than its file's device: all
    // ones, which no device answers (IEEE 1149.1 reserves the all-ones
    // manufacturer code, and a device in BYPASS shifts a zero), is a chain
    // that no longer shifts, a TDO stuck high or open, and the broken chain
    // is posted; otherwise the device at the position (from 1) with both
    // codes (zeros too: a device without IDCODE reads so).
    static void post_idcode_mismatch(int position, uint32_t expected, uint32_t found);

    PGME_FAMILY_MASK* m_family_mask;
    PGME_PROGRAMMER* m_programmer;
    const std::vector<PGM_CHAIN_ELEMENT*>* m_elements;
    const char* m_name;
    const char* m_description;
    const char* m_version;
    PGME_ALG_OP_MASK* m_op_mask;
    PGM_INSTR_NAME m_current_instruction = PGM_INSTR_NAME(0);
    unsigned m_active_device = PGME_ALL_DEVICES;
    unsigned m_n_active = 0;
    VJI_OPEN** m_open_ids;
    VJI_CHAIN* m_chain;
    unsigned m_progress_total = 0;
    unsigned m_n_open = 0;
    std::map<unsigned, unsigned> m_id_index;
    bool m_quiet_open;
    // Work done in the running operation (progress_indicator).
    uint64_t m_bits_so_far = 0;
    // Entries of m_op_mask and of m_open_ids.
    size_t m_n_slots;
    size_t m_n_open_slots;

private:
    unsigned flash_fpga_count(const PGM_CHAIN_ELEMENT* element, unsigned mask) const;
    unsigned sfl_count(const PGM_CHAIN_ELEMENT* element, unsigned mask) const;
    unsigned loader_count(const PGM_CHAIN_ELEMENT* element, unsigned mask) const;
    unsigned plain_count(const PGM_CHAIN_ELEMENT* element, unsigned mask) const;
    bool is_loader_element(const PGM_CHAIN_ELEMENT* element, bool qpfl, bool npfl) const;
    bool element_accepted(const PGM_CHAIN_ELEMENT* element, const VJI_DEVICE& found, bool& ir_failure) const;
    static bool has_flash_child_work(const PGM_CHAIN_ELEMENT* element);
    static bool loader_runs_on_file_device(const PGM_CHAIN_ELEMENT* element, const VJI_DEVICE& found);
    VJI_ERROR scanned_devices(std::vector<VJI_DEVICE>& devices) const;
    void reset_open_ids();
    void close_open_ids();
};
