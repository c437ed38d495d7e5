/*
 * Holds what the programming algorithms of the device families share: deciding which chain
 * elements take part in an operation, opening and closing their devices, checking the scanned
 * chain against the expected one, and reporting read-back differences. The family steps themselves
 * are stubs that raise an internal error until a family overrides them. Control normally runs from
 * lock, which empties the handle slots and opens each active element, through the family's steps
 * to unlock. Every open takes the chain lock, checks the chain, opens the device and gives the
 * lock back. Operation flags are indexed by chain position, but handles by the order of opening,
 * with m_id_index translating between the two. Both arrays are sized from the chain, so a chain
 * that changes must be followed by shift_element_setting_by_index or reset_open_ids.
 */
#include "pgme_algorithm.h"

#include "debughub.h"
#include "pgme_msgs.h"
#include "pgme_socket_hardware.h"
#include "pgm_loader_match.h"
#include "pgmio_pcf_info.h"
#include "settings.h"
#include "templates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// plain_count removes this bit from the element's own mask, so an element with no other operation
// bit is not counted there.
constexpr unsigned OP_TRACE = 0x800;
constexpr unsigned FAMILY_ASC = DEV_FAMILY_ASC;
constexpr unsigned FAMILY_LOADER_FLASH = DEV_FAMILY_ORBISK_CFI;
constexpr unsigned FAMILY_QUENBY = DEV_FAMILY_QUENBY;
constexpr unsigned FAMILY_TALLOW = DEV_FAMILY_TALLOW;
constexpr unsigned CHAIN_LOCK_WAIT_MS = 10000;
constexpr const char* APPLICATION = "Zentrel Programmer";

// A missing device gives family 0 instead of a null dereference, so callers can test the family of
// an empty chain position directly.
unsigned family_of(const PGM_DEVICE* device)
{
    return device ? unsigned(device->get_user_family_type()) : 0u;
}

bool name_is(const char* name, const char* wanted)
{
    return name != nullptr && std::string(name) == wanted;
}

// XOR leaves a one in each differing bit and the mask drops the bits that may differ. With mask
// 0x0FFFFFFF, a found 0x1C0D4EFD matches code 0x0C0D4EFD, since only the revision digit at the top
// differs.
bool idcode_matches(uint32_t found, uint32_t code, uint32_t mask)
{
    return ((found ^ code) & mask) == 0;
}

// One device record can list several ID codes, each with a mask of its own, and one match is
// enough. No record, or a record without codes, matches nothing; element_accepted handles the
// device without an ID code before it calls this.
bool jtag_info_matches(const PGM_JTAG_INFO* info, uint32_t found)
{
    if (info == nullptr)
        return false;
    for (unsigned j = 0; j < info->get_n_idcodes(); ++j)
        if (idcode_matches(found, info->idcode(j), info->idcode_mask(j)))
            return true;
    return false;
}

}  // namespace

// A null element list is taken as an empty chain. m_n_open_slots is initialised from m_n_slots, so
// m_n_slots has to stay declared ahead of it in the class, because members are initialised in
// declaration order.
PGME_ALGORITHM::PGME_ALGORITHM(PGME_PROGRAMMER* programmer, const std::vector<PGM_CHAIN_ELEMENT*>* elements,
                               VJI_CHAIN* chain, const char* name, const char* description, const char* version,
                               bool quiet_open)
    : m_family_mask(new PGME_FAMILY_MASK()),
      m_programmer(programmer),
      m_elements(elements),
      m_name(name),
      m_description(description),
      m_version(version),
      m_op_mask(nullptr),
      m_open_ids(nullptr),
      m_chain(chain),
      m_quiet_open(quiet_open),
      m_n_slots(elements ? elements->size() : 0),
      m_n_open_slots(m_n_slots)
{
    // Both arrays get one entry more than the chain has, but the bounds checks use the slot counts
    // without it. The flags start cleared by their constructor and the handles start null through
    // the trailing parentheses; close_open_ids relies on those nulls.
    m_op_mask = new PGME_ALG_OP_MASK[m_n_slots + 1];
    m_open_ids = new VJI_OPEN*[m_n_slots + 1]();
}

PGME_ALGORITHM::~PGME_ALGORITHM()
{
    // A run that ended early (an internal error unwinding through a family
    // step) leaves devices open; closing them gives the chain back to other
    // programs.
    close_open_ids();
    delete[] m_open_ids;
    delete[] m_op_mask;
    delete m_family_mask;
    m_id_index.clear();
}

// ---------------------------------------------------------------- stubs

#define PGME_STUB() PGME_INTERNAL_ERROR("virtual function not defined")

// This and the following steps do not return a value: the macro raises an internal error, so a
// family that is asked for a step it did not override stops there rather than reporting a made-up
// result.
bool PGME_ALGORITHM::init(unsigned)
{
    PGME_STUB();
}
unsigned PGME_ALGORITHM::read_silicon_id(unsigned)
{
    PGME_STUB();
}
unsigned PGME_ALGORITHM::read_id_code(unsigned, bool, bool)
{
    PGME_STUB();
}
bool PGME_ALGORITHM::read_user_code(unsigned)
{
    PGME_STUB();
}
bool PGME_ALGORITHM::erase(unsigned)
{
    PGME_STUB();
}
unsigned PGME_ALGORITHM::program(unsigned)
{
    PGME_STUB();
}
bool PGME_ALGORITHM::configure(unsigned)
{
    PGME_STUB();
}
unsigned PGME_ALGORITHM::blank_check(unsigned)
{
    PGME_STUB();
}
unsigned PGME_ALGORITHM::verify(unsigned)
{
    PGME_STUB();
}
unsigned PGME_ALGORITHM::exam(unsigned)
{
    PGME_STUB();
}
unsigned PGME_ALGORITHM::secure(unsigned)
{
    PGME_STUB();
}
bool PGME_ALGORITHM::status(unsigned)
{
    PGME_STUB();
}
bool PGME_ALGORITHM::end(unsigned)
{
    PGME_STUB();
}
void PGME_ALGORITHM::read_jic_silicon_id(unsigned)
{
    PGME_STUB();
}
void PGME_ALGORITHM::get_jic_device_name_from_id(std::vector<PGM_CHAIN_ELEMENT*>, unsigned)
{
    PGME_STUB();
}
std::string PGME_ALGORITHM::get_cfi_string(unsigned)
{
    PGME_STUB();
}
void PGME_ALGORITHM::set_active_device(unsigned, unsigned)
{
    PGME_STUB();
}
void PGME_ALGORITHM::reset_flags()
{
    PGME_STUB();
}

// ---------------------------------------------------------------- simple slots

const std::vector<PGM_CHAIN_ELEMENT*>* PGME_ALGORITHM::device_chain()
{
    return m_elements;
}

// The mask set here decides which branch the counting methods below take, so it has to be set
// before n_active gives a meaningful count.
void PGME_ALGORITHM::set_family_mask(unsigned family)
{
    if (m_family_mask == nullptr)
        PGME_INTERNAL_ERROR("family mask is not set");
    m_family_mask->set_family_mask(family);
}

// Callers pass the amount done since the last call, not the running total, and pass 0 to start
// again. With a total of 400, calls of 100 and then 200 report 25 and then 75 percent.
void PGME_ALGORITHM::progress_indicator(unsigned units)
{
    if (units == 0)
    {
        m_bits_so_far = 0;
        return;
    }
    m_bits_so_far += units;
    // A family that has not set its total yet reports nothing.
    if (m_programmer && m_progress_total != 0)
        m_programmer->set_percent_complete(unsigned(m_bits_so_far * 100 / m_progress_total));
}

// The keyed stream writes only to a file, so the text makes a detour: it is written to a temporary
// file beside the user's settings, the raw bytes are read back, and they are returned as
// hexadecimal text. An empty result means that the file could not be opened.
std::string PGME_ALGORITHM::encrypt_pir_number(std::string text)
{
    // The stream key is a setting (32 hexadecimal digits), not a constant
    // of the program; the default is built here at run time.
    unsigned char key[16];
    std::string key_text = cfg_get_value("PGME_PIR_KEY", "");
    for (unsigned i = 0; i < 16; ++i)
    {
        unsigned byte = (i * 37 + 0x5A) & 0xFF;
        // The setting counts only at exactly 32 characters, two per key byte, so byte 3 comes from
        // characters 6 and 7. A pair that is not hexadecimal leaves the computed default in that
        // byte, because sscanf then assigns nothing.
        if (key_text.size() == 32)
            std::sscanf(key_text.c_str() + 2 * i, "%2x", &byte);
        key[i] = static_cast<unsigned char>(byte);
    }
    const std::filesystem::path path =
        std::filesystem::path(cfg_get_user_ini_file_path()).parent_path() / "temppir";
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    {
        // The stream lives in a block of its own and is flushed and closed there, so that all of
        // its bytes are in the file before the same path is opened for reading.
        ZTL_ZOFSTREAM out;
        if (!out.open(path.string().c_str(), std::ios::out, false, key, 16, 0, false))
            return "";
        out << text << "\n";
        out.flush();
        out.close();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(path, ignored);
    std::string result;
    char hex[4];
    for (unsigned char byte : bytes)
    {
        std::snprintf(hex, sizeof(hex), "%x", unsigned(byte));
        result += hex;
    }
    return result;
}

// ---------------------------------------------------------------- participation

unsigned PGME_ALGORITHM::n_active(unsigned mask, bool qpfl, bool npfl, unsigned index)
{
    const std::vector<PGM_CHAIN_ELEMENT*>* chain = device_chain();
    const size_t size = chain ? chain->size() : 0;
    // For the whole chain the result is a sum of units of work, not of elements: an FPGA with
    // several flashes behind a loader can add more than one.
    if (index == PGME_ALL_DEVICES)
    {
        unsigned count = 0;
        for (size_t i = 0; i < size; ++i)
            count += n_active_per_element((*chain)[i], mask, qpfl, npfl);
        return count;
    }
    // A position past the chain is a caller's fault, reported, not thrown.
    if (index >= size)
        PGME_INTERNAL_ERROR("index < device_chain()->size()");
    return n_active_per_element((*chain)[index], mask, qpfl, npfl);
}

// The order of the tests decides how an element with several roles is counted. Elements handled
// elsewhere drop out first, then come the flash FPGAs under their three algorithm names, then
// serial loaders, then parallel loaders; what is left is counted as a plain device. An element
// that is both a serial and a parallel loader is therefore counted as serial.
unsigned PGME_ALGORITHM::n_active_per_element(const PGM_CHAIN_ELEMENT* element, unsigned mask, bool qpfl, bool npfl)
{
    if (element == nullptr)
        PGME_INTERNAL_ERROR("element != NULL");
    if (element->handled_by_unified)
        return 0;
    if (family_of(element->get_device()) == FAMILY_QUENBY &&
        (name_is(m_name, "SRAM") || name_is(m_name, "Brelk 10") || name_is(m_name, "Brelk 10 EKP")))
        return flash_fpga_count(element, mask);
    if (element->is_sfl() || element->enhanced_sfl || element->has_sfl_child)
        return sfl_count(element, mask);
    if (is_loader_element(element, qpfl, npfl))
        return loader_count(element, mask);
    return plain_count(element, mask);
}

// The algorithm's name selects which kind of element may count, so one element is not claimed by
// the SRAM, flash and EKP algorithms through the same branch.
unsigned PGME_ALGORITHM::flash_fpga_count(const PGM_CHAIN_ELEMENT* element, unsigned mask) const
{
    if (!m_family_mask->is_set(FAMILY_QUENBY))
        return 0;
    const bool own = (element->get_operation_mask() & mask) != 0;
    if (element->is_sram_quenby(nullptr) && name_is(m_name, "SRAM"))
        return own ? 1 : 0;
    if (element->is_quenby(false) && name_is(m_name, "Brelk 10"))
    {
        // An operation on the element itself covers the whole device and counts once. Otherwise
        // each flash block with its own matching operation counts: two matching blocks of the CFM
        // and UFM types give 2, while children of other map types are ignored.
        if (own)
            return 1;
        unsigned count = 0;
        for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        {
            const unsigned type = element->get_child_flash_map_type(i, PGM_POF_BLOCK_FLASH);
            const bool flash_block = type == PGM_FLASH_MAP_CFM || type == PGM_FLASH_MAP_UFM || type == PGM_FLASH_MAP_ICB;
            count += flash_block && (element->get_child_operation_mask(i) & mask) ? 1 : 0;
        }
        return count;
    }
    if (element->is_ekp_quenby(nullptr) && name_is(m_name, "Brelk 10 EKP"))
        return own ? 1 : 0;
    return 0;
}

// The same element is seen from two sides. An algorithm for the serial configuration device looks
// at the single flash child and its operation; any other algorithm looks at the FPGA that carries
// the loader and at the FPGA's own operation.
unsigned PGME_ALGORITHM::sfl_count(const PGM_CHAIN_ELEMENT* element, unsigned mask) const
{
    if (m_family_mask->is_set(FAMILY_ASC))
    {
        // Only child 0 is examined below, so another number of children is treated as an internal
        // error and not silently passed over.
        if (element->get_n_children(PGM_POF_BLOCK_FLASH) != 1)
            PGME_INTERNAL_ERROR("element->get_n_children() == 1");
        const PGM_DEVICE* child = element->get_sec_device(0);
        return child && family_of(child) == FAMILY_ASC && (element->get_child_operation_mask(0) & mask) ? 1 : 0;
    }
    if (!m_family_mask->is_set(family_of(element->get_device())) || name_is(m_name, "EKP"))
        return 0;
    return element->get_operation_mask() & mask ? 1 : 0;
}

// The algorithm's name and the two flags must agree. The plain parallel loader also requires that
// no sign of the other two loader kinds is present, which keeps an element from being counted by
// the PFL algorithm and by one of those as well.
bool PGME_ALGORITHM::is_loader_element(const PGM_CHAIN_ELEMENT* e, bool qpfl, bool npfl) const
{
    if (name_is(m_name, "PFL") && !qpfl && !npfl)
        return (e->is_pfl() || e->pfl_loaded || e->has_pfl_child) &&
               !(e->qpfl_loaded || e->has_qpfl_child || e->npfl_loaded || e->has_npfl_child);
    if (name_is(m_name, "QPFL") && qpfl)
        return e->qpfl_loaded || e->has_qpfl_child;
    if (name_is(m_name, "NPFL") && npfl)
        return e->npfl_loaded || e->has_npfl_child;
    return false;
}

// For the flash family the count is one per flash child with a matching operation; for the FPGA's
// own family it is at most one. The PFL and EKP algorithms count nothing on the FPGA side.
unsigned PGME_ALGORITHM::loader_count(const PGM_CHAIN_ELEMENT* element, unsigned mask) const
{
    if (m_family_mask->is_set(FAMILY_LOADER_FLASH))
    {
        const unsigned n = element->get_n_children(PGM_POF_BLOCK_FLASH);
        if (n == 0 || family_of(element->get_sec_device(0)) != FAMILY_LOADER_FLASH)
            return 0;
        // The CFI flashes start at this child and run to the end; a negative page means there are
        // none, so the loop is empty. With 4 children, page 2 and a matching operation on each
        // child, the count is 2.
        const int page = element->find_cfi_device_page();
        unsigned count = 0;
        for (unsigned i = page < 0 ? n : unsigned(page); i < n; ++i)
            count += element->get_child_operation_mask(i) & mask ? 1 : 0;
        return count;
    }
    if (!m_family_mask->is_set(family_of(element->get_device())) || name_is(m_name, "EKP") ||
        name_is(m_name, "PFL"))
        return 0;
    return element->get_operation_mask() & mask ? 1 : 0;
}

// The answer is 0 or 1. An EKP element counts only for the EKP algorithm, and other elements only
// for algorithms that are neither EKP nor PFL.
unsigned PGME_ALGORITHM::plain_count(const PGM_CHAIN_ELEMENT* element, unsigned mask) const
{
    if (!m_family_mask->is_set(family_of(element->get_device())))
        return 0;
    unsigned wanted = element->get_operation_mask() & ~OP_TRACE;
    if (element->is_ekp(false))
        return name_is(m_name, "EKP") && (wanted & mask) ? 1 : 0;
    if (name_is(m_name, "EKP") || name_is(m_name, "PFL"))
        return 0;
    if (!element->ufp_element)
    {
        // Children ahead of the first CFI page lend their operations to the element, so a device
        // whose own mask is empty still takes part when such a child has work. Children from that
        // page on are left out, as loader_count handles them. With 3 children and page 1, only
        // child 0 is merged.
        const int page = element->find_cfi_device_page();
        const unsigned n = element->get_n_children(PGM_POF_BLOCK_FLASH);
        const unsigned last = page < 0 ? n : unsigned(page);
        for (unsigned i = 0; i < last && i < n; ++i)
            wanted |= element->get_child_operation_mask(i);
    }
    return wanted & mask ? 1 : 0;
}

// ---------------------------------------------------------------- reshaping

bool PGME_ALGORITHM::shift_element_setting_by_index(unsigned position, bool remove)
{
    if (m_op_mask == nullptr)
        PGME_INTERNAL_ERROR("m_op_mask");
    if (m_open_ids == nullptr)
        PGME_INTERNAL_ERROR("m_open_ids");
    const std::vector<PGM_CHAIN_ELEMENT*>* chain = device_chain();
    const size_t n = chain ? chain->size() : 0;
    // The chain has already been changed when this runs, so n is its new size. A removal counts
    // its position from 1 and an insertion from 0, which is why the limits differ. A position
    // outside them returns false and leaves both arrays as they were.
    if (remove ? (position < 1 || position > n) : (n < 2 || position > n - 2))
        return false;
    PGME_ALG_OP_MASK* new_op_mask = new PGME_ALG_OP_MASK[n + 1];
    VJI_OPEN** new_open_ids = new VJI_OPEN*[n + 1]();
    const size_t gap = remove ? position - 1 : position;
    for (size_t i = 0; i < n; ++i)
    {
        if (!remove && i == gap)
            continue;  // the inserted element starts cleared
        // Maps each new slot to the old one it came from. Removing position 2 to leave 3 elements
        // gives a gap of 1, so old slots 0, 2 and 3 become 0, 1 and 2. Inserting at 1 to make 4
        // elements sends old slots 0, 1 and 2 to 0, 2 and 3.
        const size_t old = remove ? (i < gap ? i : i + 1) : (i < gap ? i : i - 1);
        // The old arrays may be shorter than the mapping asks for; a slot beyond them stays
        // cleared instead of being read out of bounds. The two counts are tested separately
        // because reset_open_ids resizes the handles alone.
        if (old < m_n_slots)
            new_op_mask[i] = m_op_mask[old];
        if (old < m_n_open_slots)
            new_open_ids[i] = m_open_ids[old];
    }
    PGME_ALG_OP_MASK* const old_op_mask = m_op_mask;
    // Only the array goes; the handles in it were copied to the new one and remain open.
    delete[] m_open_ids;
    m_op_mask = new_op_mask;
    m_open_ids = new_open_ids;
    m_n_slots = n;
    m_n_open_slots = n;
    // Whoever holds the old flags (the scan layer) gets the new ones before
    // the old ones go.
    op_mask_replaced(old_op_mask);
    delete[] old_op_mask;
    return true;
}

// ---------------------------------------------------------------- chain access

bool PGME_ALGORITHM::is_active(const PGM_CHAIN_ELEMENT* element) const
{
    const uint32_t index = element->get_position();
    return index < m_n_slots && m_op_mask[index].active;
}

std::vector<PGM_CHAIN_ELEMENT*> PGME_ALGORITHM::active_elements() const
{
    std::vector<PGM_CHAIN_ELEMENT*> active;
    for (PGM_CHAIN_ELEMENT* element : *m_elements)
        if (is_active(element))
            active.push_back(element);
    return active;
}

namespace {

// "Verify (address 0x00000010)", the step and where it failed.
std::string read_back_step(bool blank_check, const std::string& where)
{
    return std::string(blank_check ? "Blank-Check" : "Verify") + " (" + where + ")";
}

}  // namespace

// Eight digits are a minimum and not a limit: 0x40000 becomes "address 0x00040000", and an address
// above 32 bits is printed in full.
std::string pgme_address_text(uint64_t address)
{
    char text[32];
    std::snprintf(text, sizeof(text), "address 0x%08llX", static_cast<unsigned long long>(address));
    return text;
}

void pgme_post_read_back_failure(unsigned position, const PGME_READ_BACK& where, uint64_t offset, bool blank_check)
{
    const std::string memory = where.memory != nullptr ? std::string(where.memory) + ", " : "";
    // The division and multiplication round the offset down to the start of its unit. With a base
    // of 0x1000, a unit of 4 and a difference at byte 7, the message names 0x1004. The unit must
    // not be 0.
    const std::string address = pgme_address_text(where.base_address + offset / where.unit * where.unit);
    pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(read_back_step(blank_check, memory + address),
                                                       int(position + 1)));
}

std::string pgme_word_difference_text(const PGME_WORD_DIFFERENCE& first, unsigned differing_words)
{
    char text[96];
    std::snprintf(text, sizeof(text), ": read 0x%X, expected 0x%X; words differing: %u", unsigned(first.read),
                  unsigned(first.expected), differing_words);
    return first.where + text;
}

// With a known place two messages are posted, first where it failed and then the general failure;
// an empty place leaves only the general one.
void pgme_post_verify_error(unsigned position, bool blank_check, const std::string& where)
{
    if (!where.empty())
        pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(read_back_step(blank_check, where), int(position + 1)));
    if (blank_check)
        pgme_post(MSG_PGME::E::DEVICE_BLANK_CHECK_ERROR(int(position + 1)));
    else
        pgme_post(MSG_PGME::E::DEVICE_VERIFY_ERROR(int(position + 1)));
}

// Returns true only if every listed device read back as expected. Each device that differs gets
// one message, for its first differing byte, and the loop goes on so that one bad device does not
// hide another. Both callbacks must supply at least where.bytes bytes for each position.
bool pgme_report_differing_devices(const std::vector<PGM_CHAIN_ELEMENT*>& devices,
                                   const std::function<const uint8_t*(unsigned position)>& read,
                                   const std::function<const uint8_t*(unsigned position)>& expected,
                                   const PGME_READ_BACK& where, bool blank_check)
{
    bool all_same = true;
    for (PGM_CHAIN_ELEMENT* element : devices)
    {
        const unsigned p = element->get_position();
        const uint8_t* got = read(p);
        const uint8_t* want = expected(p);
        const uint8_t* differing = std::mismatch(got, got + where.bytes, want).first;
        if (differing == got + where.bytes)
            continue;
        pgme_post_read_back_failure(p, where, uint64_t(differing - got), blank_check);
        all_same = false;
    }
    return all_same;
}

// Both arrays are indexed by chain position, not by handle slot, and only the entries of active
// elements are touched.
bool PGME_ALGORITHM::compare(unsigned char** read, unsigned char** expected, const PGME_READ_BACK& where,
                             bool blank_check) const
{
    return pgme_report_differing_devices(
        active_elements(), [&](unsigned p) { return read[p]; }, [&](unsigned p) { return expected[p]; }, where,
        blank_check);
}

// Gives null for a slot out of range, for a device that failed to open and after unlock has
// dropped the array, so the caller needs a single test.
VJI_OPEN* PGME_ALGORITHM::get_open_id(unsigned slot) const
{
    return m_open_ids && slot < m_n_open_slots ? m_open_ids[slot] : nullptr;
}

// Slot 0 holds the device that was opened first, which need not be the one at chain position 0.
VJI_OPEN* PGME_ALGORITHM::first_open_id() const
{
    return get_open_id(0);
}

// On success the chain stays locked and the caller must call release_hardware; on failure the lock
// is already given back. open depends on this, as it releases only after a true result.
bool PGME_ALGORITHM::request_hardware()
{
    const std::vector<PGM_CHAIN_ELEMENT*>* chain = device_chain();
    pgme_msg_debug("request_hardware(%d): Requesting hardware", chain ? int(chain->size()) : 0);
    const VJI_ERROR code = vji_lock_chain(m_chain, CHAIN_LOCK_WAIT_MS);
    if (code != VJI_NO_ERROR)
    {
        decode_error(code);
        return false;
    }
    const unsigned features = m_programmer ? m_programmer->get_vji_feautures() : 0;
    bool result;
    if (features & VJI_FEATURE_SOCKET_UNIT)
        result = set_hardware_param_and_read_chain();
    else
    {
        // One serial configuration device anywhere in the chain skips the check for the whole
        // chain, and this return keeps the lock held like any other success.
        for (const PGM_CHAIN_ELEMENT* element : *chain)
            if (family_of(element->get_device()) == FAMILY_ASC)
                return true;  // serial configuration devices are not read from the chain
        result = read_device_chain(true);
    }
    if (!result)
        vji_unlock_chain(m_chain);
    return result;
}

bool PGME_ALGORITHM::release_hardware()
{
    // A failed unlock is reported, but the result stays true, so it does not turn a finished step
    // into a failed one.
    const VJI_ERROR code = vji_unlock_chain(m_chain);
    if (code != VJI_NO_ERROR)
        decode_error(code);
    return true;
}

// A device on adapter 1 of the socket may answer no chain where its family
// does so there.
bool PGME_ALGORITHM::allow_read_chain_failure()
{
    const std::vector<PGM_CHAIN_ELEMENT*>* chain = device_chain();
    if (chain == nullptr || chain->size() != 1 || !chain->front()->has_pcf_tree())
        return false;
    const PGM_DEVICE* device = chain->front()->get_device();
    return device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::SILENT_CHAIN_ON_ADAPTER_1) &&
           chain->front()->get_pcf_tree()->get_selected_adapter() == 1;
}

namespace {

// The socket CPLDs that sit on an adapter of their own; the Brelk 7000S
// keeps its adapter selected after the preparation.
struct FIXED_SOCKET_ADAPTER
{
    DEV_FAMILY_ENUM family;
    unsigned adapter;
    bool keeps_selection;
};
constexpr FIXED_SOCKET_ADAPTER k_fixed_socket_adapters[] = {
    {.family = DEV_FAMILY_BRELK7000A, .adapter = 1, .keeps_selection = false},
    {.family = DEV_FAMILY_BRELK7000S, .adapter = 0, .keeps_selection = true},
};

// A null result means that the family has no adapter of its own and the caller tries the adapters
// in turn.
const FIXED_SOCKET_ADAPTER* fixed_socket_adapter(const PGM_DEVICE* device)
{
    for (const FIXED_SOCKET_ADAPTER& row : k_fixed_socket_adapters)
        if (device != nullptr && row.family == device->get_user_family_type())
            return &row;
    return nullptr;
}

}  // namespace

// The in-socket programming unit is prepared for the first element's
// family on each of its socket adapters in turn (the last first), until a
// preparation, and for most families the chain read after it, succeeds.
bool PGME_ALGORITHM::set_hardware_param_and_read_chain()
{
    const std::vector<PGM_CHAIN_ELEMENT*>* chain = device_chain();
    PGM_CHAIN_ELEMENT* element = chain && !chain->empty() ? chain->front() : nullptr;
    PGMIO_PCF_INFO* info = element ? element->get_pcf_tree() : nullptr;
    const unsigned n = info ? info->get_n_adapter_entries() : 0;
    if (n == 0)
        return false;
    const PGM_DEVICE* device = element->get_device();
    const FIXED_SOCKET_ADAPTER* fixed = fixed_socket_adapter(device);
    const bool reads_chain = device == nullptr || !device->has_feature(PGM_FAMILY_FEATURE::SOCKET_WITHOUT_CHAIN_READ);
    unsigned selected = info->get_selected_adapter();
    bool result = false;
    for (unsigned attempt = 0; attempt < n; ++attempt)
    {
        // With 3 adapters the attempts use 2, 1 and 0. A family with a fixed adapter uses the same
        // one on each attempt, so for it the loop is a retry.
        const unsigned adapter = fixed != nullptr ? fixed->adapter : n - 1 - attempt;
        if (fixed != nullptr && fixed->keeps_selection)
            selected = 0;
        info->set_selected_adapter(adapter);
        result = pgme_prepare_socket_hardware(element, get_open_id(0), m_chain);
        if (result)
        {
            // An adapter chosen earlier is put back once the preparation succeeded; with 0 the
            // adapter just prepared stays selected. This comes before the chain read because
            // allow_read_chain_failure looks at the current selection.
            if (selected != 0)
                info->set_selected_adapter(selected);
            if (!reads_chain)
                return true;
            // ID code and instruction length complaints are wanted only on adapter 0, the last one
            // tried in turn; a mismatch on an earlier adapter just leads to the next attempt.
            result = read_device_chain(adapter == 0) || allow_read_chain_failure();
        }
        if (result)
            return true;
    }
    return result;
}

// Tells a device that is not the expected one from a device whose instruction length is unknown.
// The second case sets ir_failure, because without that length the ID code comparison would not
// help and the caller posts another message.
bool PGME_ALGORITHM::element_accepted(const PGM_CHAIN_ELEMENT* element, const VJI_DEVICE& found,
                                      bool& ir_failure) const
{
    ir_failure = found.instruction_length == 0;
    if (ir_failure)
        return false;
    const PGM_DEVICE* device = element->get_device();
    const PGM_JTAG_INFO* info = device ? device->get_jtag_info() : nullptr;
    // A device record that lists no ID code takes a scanned device without one.
    if (found.device_id == 0 && info && info->get_n_idcodes() == 0)
        return true;
    if (jtag_info_matches(info, found.device_id))
        return true;
    // This family also passes with the ID code of its alternate device, unless the setting turns
    // that off. The alternate record has to exist, so its absence is an internal error and not a
    // mismatch.
    if (family_of(device) == FAMILY_TALLOW && !cfg_is_on("PGME_REVERT_TALLOW_ALGO", false))
    {
        const PGM_DEVICE* alternate = PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_TALLOW_ALTERNATE);
        if (alternate == nullptr || alternate->get_jtag_info() == nullptr)
            PGME_INTERNAL_ERROR("alternate != NULL && alternate->get_jtag_info() != NULL");
        return jtag_info_matches(alternate->get_jtag_info(), found.device_id);
    }
    return false;
}

bool PGME_ALGORITHM::has_flash_child_work(const PGM_CHAIN_ELEMENT* element)
{
    for (unsigned i = 0; i < element->get_n_children(7); ++i)
        if (element->get_child_operation_mask(i) != 0)
            return true;
    return false;
}

// A flash behind a loader takes only a file made for the FPGA that runs the
// loader: every loader family passes here before it writes a flash.
bool PGME_ALGORITHM::loader_runs_on_file_device(const PGM_CHAIN_ELEMENT* element, const VJI_DEVICE& found)
{
    // Without a device record there is nothing to compare, so the element passes; a mismatch is
    // posted here, and callers need only stop.
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr)
        return true;
    const PGM_LOADER_MATCH match = pgm_loader_match(*device, pgm_loader_device(found.device_id));
    if (!match.matches)
        pgme_post(MSG_PGME::E::FLASH_FILE_FOR_OTHER_DEVICE(int(element->get_position() + 1), match.text));
    return match.matches;
}

VJI_ERROR PGME_ALGORITHM::scanned_devices(std::vector<VJI_DEVICE>& devices) const
{
    unsigned count = 0;
    devices.clear();
    // The first call has no buffer and only asks for the number of devices; the second fills a
    // buffer of that size. The list ends up empty after any error, so callers never see half-read
    // records.
    VJI_ERROR code = vji_read_device_chain(m_chain, &count, nullptr, true);
    if (code == VJI_BUFFER_TOO_SMALL)
    {
        devices.assign(count, VJI_DEVICE{});
        code = vji_read_device_chain(m_chain, &count, devices.data(), true);
    }
    devices.resize(code == VJI_NO_ERROR ? count : 0);
    return code;
}

// Looks only at elements with flash work, and at a single one if a position is given. It stops at
// the first FPGA that does not suit its file, so at most one such message is posted per call.
bool PGME_ALGORITHM::check_flash_files_fit_loaders(unsigned position)
{
    std::vector<VJI_DEVICE> devices;
    if (scanned_devices(devices) != VJI_NO_ERROR)
        return true;  // the loader's own chain check reports a chain it can't read
    const bool dummies_listed = std::any_of(devices.begin(), devices.end(), sld_is_dummy_device);
    unsigned passed_dummies = 0;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (element->get_device_name() == PGM_DUMMY_PART_NAME)
        {
            ++passed_dummies;
            continue;
        }
        if (!has_flash_child_work(element) || (position != PGME_ALL_DEVICES && position != element->get_position()))
            continue;
        // Record and chain positions drift apart when the scan leaves dummy parts out. In a chain
        // of FPGA, dummy, FPGA the last element has position 2, but its record is 1 without listed
        // dummies and 2 with them.
        const unsigned k = element->get_position() - (dummies_listed ? 0 : passed_dummies);
        if (k < devices.size() && !loader_runs_on_file_device(element, devices[k]))
            return false;
    }
    return true;
}

// Checks in order that the chain can be read, that its length fits and that each element with work
// is the expected device. The report flag silences only the last of these; read and length errors
// are posted either way.
bool PGME_ALGORITHM::read_device_chain(bool report)
{
    const std::vector<PGM_CHAIN_ELEMENT*>* chain = device_chain();
    const unsigned dummies = PGME_PROGRAMMER::get_device_chain_dummy_bits(chain);
    std::vector<VJI_DEVICE> devices;
    const VJI_ERROR code = scanned_devices(devices);
    const unsigned count = unsigned(devices.size());
    if (code != VJI_NO_ERROR)
    {
        if (!(code == VJI_BAD_JTAG_CHAIN && allow_read_chain_failure()))
            decode_error(code);
        return false;
    }
    // A server that lists its dummy bits as TAPs of their own answers one
    // record per TAP: the chain's dummy parts stand for those records.
    unsigned listed_dummies = 0;
    for (const VJI_DEVICE& device : devices)
        listed_dummies += sld_is_dummy_device(device) ? 1 : 0;
    // Listed dummies are taken out and the chain's own added, so both kinds of server compare
    // alike. For 3 elements with one dummy, 2 records give 2 - 0 + 1 = 3, and 3 records with the
    // dummy listed give 3 - 1 + 1 = 3.
    if (count == 0 || count - listed_dummies + dummies != chain->size())
    {
        pgme_post(MSG_PGME::E::CHAIN_LENGTH_MISMATCH(int(chain->size()), int(count)));
        return false;
    }
    if (!define_no_idcode_devices(devices.data(), count))
        return false;
    unsigned passed_dummies = 0;
    for (const PGM_CHAIN_ELEMENT* element : *chain)
    {
        if (element->get_device_name() == PGM_DUMMY_PART_NAME)
        {
            ++passed_dummies;
            continue;
        }
        // An element with no operation of its own is not compared, so a different device at that
        // place does not stop the run.
        if (element->get_operation_mask() == 0)
            continue;
        const unsigned k = element->get_position() - (listed_dummies != 0 ? 0 : passed_dummies);
        if (k >= count)
            PGME_INTERNAL_ERROR("k < count");
        bool ir_failure = false;
        if (element_accepted(element, devices[k], ir_failure))
            continue;
        if (report && ir_failure)
            pgme_post(MSG_PGME::E::UNKNOWN_JTAG_IR_LENGTH(element->get_device_name(), int(k + 1)));
        else if (report)
        {
            const PGM_JTAG_INFO* info = element->get_device() ? element->get_device()->get_jtag_info() : nullptr;
            // Only the first listed code is shown as the expected one, although each listed code
            // was tried; a record without codes shows 0.
            const uint32_t expected = info && info->get_n_idcodes() ? info->idcode(0) : 0;
            post_idcode_mismatch(int(k + 1), expected, uint32_t(devices[k].device_id));
        }
        return false;
    }
    return true;
}

void PGME_ALGORITHM::post_idcode_mismatch(int position, uint32_t expected, uint32_t found)
{
    // All ones is what a data line stuck high delivers, not a real ID code, so the chain is blamed
    // and not the device.
    if (found == 0xFFFFFFFF)
        pgme_post(MSG_PGME::E::BAD_JTAG_CHAIN());
    else
        pgme_post(MSG_PGME::E::DEVICE_IDCODE_ERROR(position, pgme_idcode_text(expected), pgme_idcode_text(found)));
}

// A device without an ID code cannot tell the server its instruction length, so the length is
// supplied from the device record.
bool PGME_ALGORITHM::define_no_idcode_devices(VJI_DEVICE* devices, unsigned count)
{
    const std::vector<PGM_CHAIN_ELEMENT*>* chain = device_chain();
    for (const PGM_CHAIN_ELEMENT* element : *chain)
    {
        const unsigned i = element->get_position();
        const PGM_DEVICE* device = element->get_device();
        if (i >= count || devices[i].device_id != 0 || device == nullptr || device->get_jtag_info() == nullptr)
            continue;
        const unsigned length = device->get_jtag_info()->get_ir_length();
        // JTAG asks for an instruction register of at least 2 bits, and the record below holds the
        // length in one byte, hence the upper limit of 255.
        if (length < 2 || length > 255)
            continue;
        const VJI_DEVICE record{0, 0, static_cast<unsigned char>(length), 0, device->get_name().c_str()};
        const VJI_ERROR code = vji_define_device(m_chain, i, &record);
        // A device defined by an earlier pass is as good as one defined now; other errors end the
        // check.
        if (code != VJI_NO_ERROR && code != VJI_ALREADY_DEFINED)
        {
            pgme_post(MSG_PGME::E::UNABLE_TO_DEFINE_NO_IDCODE_DEVICE(device->get_name(), int(i + 1), int(length)));
            return false;
        }
    }
    // The chain is read again into the same buffer so that the records show the lengths just
    // defined, which element_accepted tests next.
    unsigned again = count;
    return vji_read_device_chain(m_chain, &again, devices, false) == VJI_NO_ERROR;
}

// Opens one device under the chain lock, which is held only for the check and the open. The result
// is null on failure, and the reason has been posted except where m_quiet_open suppresses the
// message for an unscanned chain.
VJI_OPEN* PGME_ALGORITHM::open(const VJI_CLAIM* claims, unsigned count, unsigned position)
{
    VJI_OPEN* handle = nullptr;
    if (request_hardware())
    {
        const VJI_ERROR code = vji_open_device(m_chain, position, &handle, claims, count, APPLICATION);
        if (code != VJI_NO_ERROR)
        {
            handle = nullptr;
            if (!(code == VJI_CHAIN_NOT_SCANNED && m_quiet_open))
                decode_error(code);
        }
        release_hardware();
    }
    // A failed open takes a slot too, with a null handle, so slots follow the order of the calls.
    // If the array is full or was dropped by unlock, the handle is returned without being recorded
    // and close_open_ids will not close it.
    if (m_open_ids && m_n_open < m_n_open_slots)
    {
        m_open_ids[m_n_open] = handle;
        // emplace keeps an existing entry, so a position opened twice without a reset still leads
        // to its first slot.
        m_id_index.emplace(position, m_n_open);
        ++m_n_open;
    }
    return handle;
}

// Each closed slot is set to null, which makes a second call harmless; the destructor and
// reset_open_ids both rely on that. Close errors are not reported here, unlike in unlock.
void PGME_ALGORITHM::close_open_ids()
{
    for (size_t slot = 0; m_open_ids != nullptr && slot < m_n_open_slots; ++slot)
        if (m_open_ids[slot] != nullptr)
        {
            vji_close_device(m_open_ids[slot]);
            m_open_ids[slot] = nullptr;
        }
}

// Sizes the array from the chain as it is now and restarts the slot numbering. It must run before
// open when unlock has dropped the array, otherwise the new handles have no slot.
void PGME_ALGORITHM::reset_open_ids()
{
    close_open_ids();
    delete[] m_open_ids;
    m_n_open_slots = device_chain() ? device_chain()->size() : 0;
    m_open_ids = new VJI_OPEN*[m_n_open_slots + 1]();
    m_n_open = 0;
    m_id_index.clear();
}

// Opens each active element with one claim per instruction value. The first failure ends the loop
// with false; devices opened before it stay open in their slots until unlock, the next reset or
// the destructor closes them.
bool PGME_ALGORITHM::lock(const unsigned* values, unsigned count, VJI_PACK_STYLE)
{
    std::vector<VJI_CLAIM> claims(count);
    for (unsigned i = 0; i < count; ++i)
        claims[i] = VJI_CLAIM{VJI_CLAIM_INSTRUCTION, values[i]};
    reset_open_ids();
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        if (is_active(element) && open(claims.data(), count, element->get_position()) == nullptr)
            return false;
    return true;
}

// Closes the handles in the order lock opened them. A close error is posted and makes the result
// false, but the remaining devices are still closed. A second call finds no array and returns
// true.
bool PGME_ALGORITHM::unlock(bool all)
{
    if (m_open_ids == nullptr)
        return true;
    bool result = true;
    unsigned slot = 0;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        // The slot moves on only when a device is closed, since handles are packed without gaps
        // for inactive elements. With positions 1 and 3 active, they use slots 0 and 1. The active
        // flags must therefore be the same as they were in lock.
        if (!(all || is_active(element)) || slot >= m_n_open_slots || m_open_ids[slot] == nullptr)
            continue;
        const VJI_ERROR code = vji_close_device(m_open_ids[slot++]);
        if (code != VJI_NO_ERROR)
        {
            decode_error(code);
            result = false;
        }
        // The socket's adapter choice starts again with the next run.
        if (element->has_pcf_tree())
            element->get_pcf_tree()->set_selected_adapter(0);
    }
    delete[] m_open_ids;
    m_open_ids = nullptr;
    return result;
}

// Turns a chain position into the slot for get_open_id: after opening positions 1 and 3, position
// 3 gives 1. Asking for a position that was not opened since the last reset is an internal error.
int PGME_ALGORITHM::get_id_index(unsigned position)
{
    const auto found = m_id_index.find(position);
    if (found == m_id_index.end())
        PGME_INTERNAL_ERROR("Illegal tap position");
    return int(found->second);
}
