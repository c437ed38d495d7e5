/*
 * Takes the one device in the socket through identification and then blank check, program, verify
 * or examine, all by exchanging block parameters with the programming unit. init must come first:
 * it locks the chain, sets up the hardware and matches the silicon ID, which selects the parameter
 * table that later set-ups and flags read. The operations that touch the device record their
 * request with set_active_device, make their own hardware set-up and walk the image's blocks, with
 * read_back as the shared buffer between reading and comparing or copying. On failure they call
 * finalize, which puts the saved table back and releases the chain.
 */
#include "pgme_marrel1_algorithm.h"

#include "pgme_cpld_hw_algorithm.h"
#include "pgme_family_step.h"
#include "pgme_msgs.h"
#include "pgme_set_parameter_buffer.h"
#include "progdata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned ALL_OPERATIONS = 0xFFFFFFFF;
constexpr unsigned DEVICE_NUMBER = 1;  // the messages' device: the one in the socket
constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned MAX_SIID_WORDS = 256;
constexpr unsigned MAX_SIID_TEXT = 512;
// The FLAG_ values are bits of the 32-bit word that flags_of joins; the ENTRY_ values are indices
// of 16-bit entries in the same table.
constexpr uint32_t FLAG_ERASED_ONE = 0x80;
constexpr uint32_t FLAG_NO_ERROR_BIT = 0x2000;
constexpr uint32_t FLAG_SIID_WILDCARD = 0x10000;
constexpr unsigned ENTRY_PULSE = 69;
constexpr unsigned ENTRY_BLOCK_VALUE = 71;
constexpr unsigned ENTRY_ERASED_POLARITY = 110;
// The no-error bit: bit 0x800 of block 0's word 1, honoured when bit 0x1 of
// block 1024's word 0 is set too.
constexpr unsigned NO_ERROR_PARTNER_BLOCK = 1024;
constexpr unsigned NO_ERROR_BLOCK0_WORDS = 64;
constexpr uint32_t NO_ERROR_BIT = 0x800;

bool param_ok(VJI_ERROR code)
{
    return code == VJI_NO_ERROR;
}

// The first entry is the low half: entries 0x2080 and 0x0001 give 0x00012080, in which all three
// FLAG_ bits are set. A null table has no flags, so callers can test a bit before they index the
// table.
uint32_t flags_of(const uint16_t* table)
{
    return table ? uint32_t(table[0]) | uint32_t(table[1]) << 16 : 0;
}

}  // namespace

PGME_MARREL1_ALGORITHM::PGME_MARREL1_ALGORITHM(PGME_PROGRAMMER* programmer,
                                               const std::vector<PGM_CHAIN_ELEMENT*>* elements, VJI_CHAIN* chain)
    : PGME_ALGORITHM(programmer, elements, chain, "Marrel1", "single-device Marrel1 programming algorithm", "1.0",
                     false),
      m_element(elements && !elements->empty() ? elements->front() : nullptr)
{
    set_family_mask(DEV_FAMILY_MARREL1);
    reset_flags();
}

PGME_MARREL1_ALGORITHM::~PGME_MARREL1_ALGORITHM() = default;

// The two bool arguments play no part in the count, which comes from the family registry for the
// in-socket case.
unsigned PGME_MARREL1_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_MARREL1, PGM_IN_SOCKET, *device_chain(), mask, index);
}

PGMIO_PCF_INFO& PGME_MARREL1_ALGORITHM::info()
{
    PGMIO_PCF_INFO* tree = m_element ? m_element->get_pcf_tree() : nullptr;
    if (tree == nullptr)
        PGME_INTERNAL_ERROR("pcf_info != NULL");
    return *tree;
}

// The const_cast is there only because package() is not const; the table is just read.
bool PGME_MARREL1_ALGORITHM::flag(uint32_t bit) const
{
    return (flags_of(const_cast<PGME_MARREL1_ALGORITHM*>(this)->package().parameter_table) & bit) != 0;
}

void PGME_MARREL1_ALGORITHM::percent(unsigned done, unsigned total)
{
    // The product is taken in 64 bits, since done * 100 passes 32 bits from about 43 million on. A
    // total of 0 reports nothing, which also avoids the division by zero.
    if (m_programmer && total)
        m_programmer->set_percent_complete(unsigned(uint64_t(done) * 100 / total));
}

// Without a programmer there is nobody to ask, so the operation runs on.
bool PGME_MARREL1_ALGORITHM::stopped()
{
    return m_programmer && m_programmer->get_user_stop();
}

// ------------------------------------------------------------ flags

void PGME_MARREL1_ALGORITHM::set_active_device(unsigned index, unsigned operations)
{
    // Only operations that the element itself asks for count. With an element mask of 0 nothing
    // changes, and m_active keeps its value.
    const uint32_t mask = m_element ? m_element->get_operation_mask() : 0;
    if (mask != 0)
    {
        const uint32_t v = operations & mask;
        m_active = v != 0;
        if (v & PGM_OP_PROGRAM)
            m_program_requested = true;
        // The constructor passes all operations through here, so an element that asks for both
        // program and verify has these flags set before the first operation. They are not cleared
        // afterwards: program then reads the blocks back, and verify uses program_verify's set-up
        // in place of its own.
        if ((v & PGM_OP_VERIFY) && m_program_requested)
            m_read_back_after_program = m_verify_through_program = true;
    }
    m_active_device = index;
}

void PGME_MARREL1_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, ALL_OPERATIONS);
}

// ------------------------------------------------------------ hardware

bool PGME_MARREL1_ALGORITHM::request_hardware()
{
    pgme_msg_debug("request_hardware(%d): Requesting hardware", 903);
    const VJI_ERROR code = vji_lock_chain(m_chain, LOCK_WAIT_MS);
    if (code != VJI_NO_ERROR)
    {
        decode_error(code);
        return false;
    }
    // The chain is unlocked here on failure because m_hardware_held is still false, so finalize
    // would not release it.
    if (!hardware_setup())
    {
        vji_unlock_chain(m_chain);
        return false;
    }
    m_hardware_held = true;
    return true;
}

bool PGME_MARREL1_ALGORITHM::hardware_setup()
{
    // The ID is read through image 0, so the tree points there from the first hardware access.
    info().set_current_index(0);
    PGME_CPLD_HW_ALGORITHM hardware(m_element, nullptr, m_chain);
    return hardware.prepare_hardware_for_programming();
}

// With no active operation the && stops before the chain is locked, and init fails without
// touching the unit.
bool PGME_MARREL1_ALGORITHM::lock()
{
    return m_active && request_hardware();
}

// The set-up object lives for this one call; state that must last between steps belongs in this
// class.
bool PGME_MARREL1_ALGORITHM::setup(HW_PGM_SETUP setup)
{
    PGME_CPLD_HW_ALGORITHM hardware(m_element, nullptr, m_chain);
    return hardware.marrel1_program_setup(setup);
}

// Has to run before compare_silicon_id, which overwrites the table pointer with the matching
// candidate's.
void PGME_MARREL1_ALGORITHM::store_init_param_block()
{
    m_saved_table = package().parameter_table;
}

// A null saved pointer means nothing was stored, and the current table stays. Calling this twice
// does no harm, as the saved pointer is kept.
void PGME_MARREL1_ALGORITHM::restore_init_param_block()
{
    if (m_saved_table)
        package().parameter_table = m_saved_table;
}

bool PGME_MARREL1_ALGORITHM::finalize()
{
    restore_init_param_block();
    // A failed operation finalizes, and the run's end again: the chain is
    // let go once.
    if (m_hardware_held)
        release_hardware();
    m_hardware_held = false;
    return true;
}

bool PGME_MARREL1_ALGORITHM::end(unsigned)
{
    return finalize();
}

std::vector<PGM_CHAIN_ELEMENT*>* PGME_MARREL1_ALGORITHM::create_cpld_device_chain()
{
    // A null result is a normal answer: the step that probes with this chain takes it as no
    // Marrel2 found.
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("Marrel2");
    if (device == nullptr)
        return nullptr;
    // Held by a unique_ptr until the vector is built, so an exception during the look-up doesn't
    // leak the element.
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(device);
    element->set_operation_mask(m_element ? m_element->get_operation_mask() : 0);
    PGME_PROGRAMMER::lookup_device(element.get(), PGMIO_CONFIG_SCHEME(0));
    if (PGMIO_PCF_INFO* tree = element->get_pcf_tree())
        tree->set_current_index(1);
    return new std::vector<PGM_CHAIN_ELEMENT*>{element.release()};
}

// ------------------------------------------------------------ start and identification

bool PGME_MARREL1_ALGORITHM::init(unsigned index)
{
    set_active_device(index, ALL_OPERATIONS);
    store_init_param_block();
    // The order matters: the chain must be locked and the hardware prepared before the start
    // parameter is sent, and the ID is read only after that. The first failure skips the rest.
    const bool ok = lock() && param_ok(PGME_HW_ALGORITHM::set_parameter(m_chain, PGME_HW_M1_START, 0)) &&
                    read_silicon_id(PGME_ALL_DEVICES) != 0;
    if (!ok)
        restore_init_param_block();
    return ok;
}

unsigned PGME_MARREL1_ALGORITHM::read_silicon_id(unsigned)
{
    info().set_current_index(0);
    PGMIO_M1_IMAGE& id_image = info().get_image(0);
    std::vector<uint32_t> read;
    bool ok = true;
    for (PGMIO_M1_SIID_RECORD& record : id_image.siid_records)
    {
        // The words are kept twice: in the record, and in the flat list that compare_silicon_id
        // indexes across all records.
        record.read_words.resize(record.word_count);
        // One address message and one read per word: a record with start_word 4 and word_count 3
        // reads words 4, 5 and 6 of its block.
        for (uint32_t w = 0; ok && w < record.word_count; ++w)
        {
            SET_PARAMETER_BUFFER address;
            address.add_int(record.block);
            address.add_int(record.start_word + w);
            uint32_t value = 0;
            // The size test comes first, so an ID longer than MAX_SIID_WORDS fails before another
            // parameter is sent.
            ok = read.size() < MAX_SIID_WORDS &&
                 param_ok(PGME_HW_ALGORITHM::set_parameter(m_chain, PGME_HW_M1_SIID_ADDRESS, address.data(),
                                                              address.length())) &&
                 param_ok(PGME_HW_ALGORITHM::get_parameter(m_chain, PGME_HW_M1_READ_WORD, value));
            read.push_back(value);
            record.read_words[w] = value;
        }
    }
    // A list cut short by a failed read never reaches the comparison, because !ok is tested first.
    if (!ok || !compare_silicon_id(read))
    {
        pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(DEVICE_NUMBER)));
        finalize();
        return 0;
    }
    info().set_current_index(0);
    return 1;
}

// Gives the number of ID words of one candidate, which is the stride of expected_siid. A location
// of 2 blocks with 6 addresses each adds 12.
unsigned PGME_MARREL1_ALGORITHM::siid_total()
{
    const PGMIO_M1_PACKAGE& first = info().get_package(0);
    PGME_ASSERT(first.n_siid_locations <= first.locations.size());
    unsigned total = 0;
    for (unsigned i = 0; i < first.n_siid_locations; ++i)
    {
        const PGMIO_M1_LOCATION& location = first.locations[i];
        // Only the low byte of the type is tested for the ID bit.
        if ((location.type & 0xFF) & PGMIO_M1_SIID_TYPE_BIT)
            total += unsigned(location.block_count) * location.address_count;
    }
    return total;
}

// Tries the candidates in order, and the first whose expected words agree with the read ones under
// the masks wins. Its parameter table is put in force and its name is posted; on false the table
// is untouched.
bool PGME_MARREL1_ALGORITHM::compare_silicon_id(const std::vector<uint32_t>& read)
{
    PGMIO_M1_PACKAGE& first = info().get_package(0);
    const unsigned total = siid_total();
    const PGMIO_M1_IMAGE& id_image = info().get_image(0);
    for (unsigned c = 0; c < first.n_candidates; ++c)
    {
        const uint16_t* table = info().get_candidate_table(c);
        // The flag is tested before the entry, so a candidate with a null table is never indexed.
        const bool wildcard = (flags_of(table) & FLAG_SIID_WILDCARD) && table[ENTRY_ERASED_POLARITY] == 1;
        std::vector<uint8_t> text;
        unsigned i = 0;
        bool matched = true;
        for (const PGMIO_M1_SIID_RECORD& record : id_image.siid_records)
            for (uint32_t w = 0; matched && w < record.word_count; ++w, ++i)
            {
                // The candidates' words lie end to end: with a total of 12, word 3 of candidate 2
                // is at 2 * 12 + 3 = 27.
                const size_t at = size_t(c) * total + i;
                // Words past the total or the read words do not belong to
                // the ID: the candidate cannot be told.
                if (i >= total || i >= read.size() || at >= first.expected_siid.size() || w >= record.mask_words.size())
                {
                    matched = false;
                    break;
                }
                const uint32_t mask = record.mask_words[w];
                // The low byte of each masked expected word doubles as display text, so the name
                // shown comes from the candidate and not from the device.
                if (text.size() < MAX_SIID_TEXT)
                    text.push_back(uint8_t(first.expected_siid[at] & mask));
                // With the wildcard, a difference in the last ID word alone is forgiven; the other
                // words must still agree.
                if (((first.expected_siid[at] ^ read[i]) & mask) && !(wildcard && i == total - 1))
                    matched = false;
            }
        // The records must also supply exactly total words; a shorter set is no match even if
        // every word agreed.
        if (!matched || i != total)
            continue;
        // Padding to 9 bytes makes text[8] valid for short IDs. The first 8 bytes, up to a zero,
        // are the name, and the ninth is shown in hexadecimal.
        text.resize(std::max<size_t>(text.size(), 9), 0);
        const std::string name(reinterpret_cast<const char*>(text.data()), strnlen(reinterpret_cast<const char*>(text.data()), 8));
        char display[32];
        std::snprintf(display, sizeof display, "%s (%X)", name.c_str(), unsigned(text[8]));
        pgme_post(MSG_PGME::I::DISPLAY_SIID(int(DEVICE_NUMBER), display));
        first.parameter_table = table;
        return true;
    }
    return false;
}

// ------------------------------------------------------------ block reads

bool PGME_MARREL1_ALGORITHM::read_block(unsigned index, const std::vector<uint32_t>& request,
                                        std::vector<uint32_t>& into)
{
    // An index past the last block throws here, before anything is sent.
    PGMIO_M1_BLOCK& block = image().blocks.at(index);
    SET_PARAMETER_BUFFER buffer;
    // The message is base, word count, then the request words, each 4 bytes: a block of 3 words
    // takes 4 + 4 + 12 = 20 bytes. The request must hold at least word_count words.
    buffer.add_int(block.base);
    buffer.add_int(block.word_count);
    buffer.add_raw(request.data(), block.word_count);
    if (!param_ok(PGME_HW_ALGORITHM::set_parameter(m_chain, PGME_HW_M1_SELECT_BLOCK, index)) ||
        !param_ok(PGME_HW_ALGORITHM::set_parameter(m_chain, PGME_HW_M1_READ_SETUP, buffer.data(), buffer.length())))
        return false;
    // On a failed read into may be partly filled or still hold older words, so callers must not
    // use it after false.
    into.resize(block.word_count);
    for (uint32_t w = 0; w < block.word_count; ++w)
        if (!param_ok(PGME_HW_ALGORITHM::get_parameter(m_chain, PGME_HW_M1_READ_WORD, into[w])))
            return false;
    return true;
}

// Fills read_back with masked words and compares nothing; true means only that the set-up and the
// reads went through without a user stop. Comparing is left to count_fails.
bool PGME_MARREL1_ALGORITHM::program_exam(HW_PGM_SETUP kind)
{
    const bool set_up = setup(kind);
    pgme_msg_debug("initial verify for device %d", int(DEVICE_NUMBER));
    std::vector<PGMIO_M1_BLOCK>& blocks = image().blocks;
    const unsigned n = unsigned(blocks.size());
    bool result = set_up;
    for (unsigned i = 0; result && i < n; ++i)
    {
        PGMIO_M1_BLOCK& block = blocks[i];
        if (m_active && block.has_data)
        {
            result = read_block(i, block.read_request, block.read_back);
            for (uint32_t w = 0; result && w < block.word_count; ++w)
                block.read_back[w] &= block.mask[w];
        }
        percent(i, n);
        if (result && stopped())
            result = false;
    }
    // Runs after a failure too, when some read_back buffers may be empty or old; the callee
    // therefore bounds its loop by their size.
    process_ignore_data_locations();
    return result;
}

void PGME_MARREL1_ALGORITHM::process_ignore_data_locations()
{
    const uint16_t* table = package().parameter_table;
    // The erased value is 1 if either the flag or the polarity entry says so, otherwise 0. Without
    // a table it is 0.
    const bool erased_one = table && ((flags_of(table) & FLAG_ERASED_ONE) || table[ENTRY_ERASED_POLARITY] == 1);
    std::vector<PGMIO_M1_BLOCK>& blocks = image().blocks;
    for (const PGMIO_M1_LOCATION& location : package().locations)
    {
        if (location.type != PGMIO_M1_IGNORE_DATA)
            continue;
        for (unsigned b = location.first_block; b < unsigned(location.first_block) + location.block_count && b < blocks.size(); ++b)
        {
            PGMIO_M1_BLOCK& block = blocks[b];
            // Signed, because a location may begin below the block's base. With base 8, start 4
            // and 6 addresses, first is -4 and last is 2, so words 0 and 1 are changed.
            const long first = long(location.start_address) - long(block.base);
            const long last = first + long(location.address_count);
            for (long w = std::max(first, 0L); w < last && w < long(block.read_back.size()); ++w)
            {
                if (erased_one)
                    block.read_back[size_t(w)] |= location.bit_mask;
                else
                    block.read_back[size_t(w)] &= ~location.bit_mask;
            }
        }
    }
}

// Needs the read_back left by program_exam. Blocks without data are skipped, and bits outside the
// mask never count.
unsigned PGME_MARREL1_ALGORITHM::count_fails()
{
    unsigned fails = 0;
    const std::vector<PGMIO_M1_BLOCK>& blocks = image().blocks;
    for (unsigned b = 0; b < blocks.size(); ++b)
    {
        const PGMIO_M1_BLOCK& block = blocks[b];
        if (!block.has_data)
            continue;
        // fails++ stands after the && so that it runs once for each differing word, while only the
        // first of them fills m_first_fail.
        for (uint32_t w = 0; w < block.word_count && w < block.read_back.size(); ++w)
            if (((block.read_back[w] ^ block.data[w]) & block.mask[w]) != 0 && fails++ == 0)
                m_first_fail = {.where = "block " + std::to_string(b) + ", word " + std::to_string(w),
                                .read = block.read_back[w] & block.mask[w],
                                .expected = block.data[w] & block.mask[w]};
    }
    return fails;
}

// Makes the device's contents the image's data. Each block with data must have word_count words in
// read_back, so a successful program_exam has to come first.
void PGME_MARREL1_ALGORITHM::pgme_marrel1_copy_buffer(unsigned image_index)
{
    for (PGMIO_M1_BLOCK& block : info().get_image(image_index).blocks)
        if (block.has_data)
            block.data.assign(block.read_back.begin(), block.read_back.begin() + block.word_count);
}

// ------------------------------------------------------------ the no-error bit

// Only an image that reaches block 1024 and has the 64 words of block 0
// holds the bit and its partner; any other is left as it is.
bool PGME_MARREL1_ALGORITHM::no_error_bit_testable()
{
    const std::vector<PGMIO_M1_BLOCK>& blocks = image().blocks;
    return blocks.size() > NO_ERROR_PARTNER_BLOCK && blocks[0].has_data &&
           blocks[0].data.size() >= NO_ERROR_BLOCK0_WORDS && blocks[NO_ERROR_PARTNER_BLOCK].has_data &&
           !blocks[NO_ERROR_PARTNER_BLOCK].data.empty();
}

// Returns true only if it cleared the bit, and the caller must then restore it. For example, word
// 1 goes from 0x0FFF to 0x07FF.
bool PGME_MARREL1_ALGORITHM::force_marrel1_no_error_bit()
{
    if (!no_error_bit_testable())
        return false;
    std::vector<PGMIO_M1_BLOCK>& blocks = image().blocks;
    bool erased = true;
    // A block 0 whose 64 words are all 0xFFFF counts as erased and is left alone, although the bit
    // is set in it.
    for (unsigned w = 0; w < NO_ERROR_BLOCK0_WORDS; ++w)
        erased = erased && blocks[0].data[w] == 0xFFFF;
    if (erased || !(blocks[0].data[1] & NO_ERROR_BIT) || !(blocks[NO_ERROR_PARTNER_BLOCK].data[0] & 0x1))
        return false;
    blocks[0].data[1] &= ~NO_ERROR_BIT;
    return true;
}

// Sets the bit without asking whether it was set before, so it may be called only after
// force_marrel1_no_error_bit returned true.
void PGME_MARREL1_ALGORITHM::restore_marrel1_no_error_bit()
{
    if (no_error_bit_testable())
        image().blocks[0].data[1] |= NO_ERROR_BIT;
}

// ------------------------------------------------------------ operations

unsigned PGME_MARREL1_ALGORITHM::blank_check(unsigned index)
{
    percent(0, 1);
    pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(int(DEVICE_NUMBER)));
    set_active_device(index, PGM_OP_BLANK_CHECK);
    if (!setup({13, 2, 0}))
    {
        finalize();
        return 0;
    }
    std::vector<PGMIO_M1_BLOCK>& blocks = image().blocks;
    const unsigned n = unsigned(blocks.size());
    for (unsigned i = 0; i < n; ++i)
    {
        PGMIO_M1_BLOCK& block = blocks[i];
        bool ok = true;
        if (block.has_data)
        {
            ok = read_block(i, block.mask, block.read_back);
            // Blank means that every masked bit reads 1: with mask 0xFF a word of 0xFB fails. The
            // loop ends at the first such word, so one error is posted.
            for (uint32_t w = 0; ok && w < block.word_count; ++w)
                if ((block.mask[w] & block.read_back[w]) != block.mask[w])
                {
                    pgme_post(MSG_PGME::E::DEVICE_BLANK_CHECK_ERROR(int(DEVICE_NUMBER)));
                    pgme_msg_debug("Blank-check failed at address %04X:%04X", i, block.base + w);
                    ok = false;
                }
        }
        percent(i, n);
        if (!ok || stopped())
        {
            finalize();
            return 0;
        }
    }
    return 1;
}

unsigned PGME_MARREL1_ALGORITHM::verify(unsigned index)
{
    percent(0, 1);
    set_active_device(index, PGM_OP_VERIFY);
    pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE("", int(DEVICE_NUMBER)));
    // Programming cleared the no-error bit on the device, so both reads
    // compare with the data as programmed: the bit is forced around the
    // comparison in either case (the reads themselves use no data words).
    const bool forced = flag(FLAG_NO_ERROR_BIT) && force_marrel1_no_error_bit();
    const bool read = m_verify_through_program ? program_verify() : program_exam({15, 2, 0});
    // A failed or stopped read counts as 0 fails, so success below also has to test read.
    const unsigned fails = read ? count_fails() : 0;
    if (forced)
        restore_marrel1_no_error_bit();
    if (read && fails == 0)
        return 1;
    // The difference text is built only when a word differed; after a failed read m_first_fail
    // says nothing about this run, and the text is empty.
    pgme_post_verify_error(DEVICE_NUMBER - 1, false, fails != 0 ? pgme_word_difference_text(m_first_fail, fails) : "");
    finalize();
    return 0;
}

// Whether a block the image writes reads other than erased; false also
// when the read failed (held then tells nothing).
bool PGME_MARREL1_ALGORITHM::read_holds_data(bool& held)
{
    held = false;
    if (!setup({13, 2, 0}))
        return false;
    std::vector<PGMIO_M1_BLOCK>& blocks = image().blocks;
    for (unsigned i = 0; !held && i < blocks.size(); ++i)
    {
        PGMIO_M1_BLOCK& block = blocks[i];
        if (!block.has_data)
            continue;
        if (!read_block(i, block.mask, block.read_back))
            return false;
        // The same test as blank_check's, but it posts no message; the search ends at the first
        // word that holds data.
        for (uint32_t w = 0; !held && w < block.word_count; ++w)
            held = (block.mask[w] & block.read_back[w]) != block.mask[w];
    }
    return true;
}

// The device is one-time programmable: none of its cells goes back.
bool PGME_MARREL1_ALGORITHM::erase(unsigned)
{
    pgme_post(MSG_PGME::E::ONE_TIME_PROGRAMMABLE_NOT_ERASABLE(int(DEVICE_NUMBER)));
    return false;
}

unsigned PGME_MARREL1_ALGORITHM::program(unsigned index)
{
    percent(0, 1);
    set_active_device(index, PGM_OP_PROGRAM);
    // Cells that hold data can't take another image: the part is refused
    // before a pulse reaches it.
    bool held = false;
    // A failed read refuses the device as well, but without the not-blank message, since its state
    // is unknown.
    if (!read_holds_data(held) || held)
    {
        if (held)
            pgme_post(MSG_PGME::E::ONE_TIME_PROGRAMMABLE_NOT_BLANK(int(DEVICE_NUMBER)));
        finalize();
        return 0;
    }
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(DEVICE_NUMBER)));
    // Without the programming supplies no block would take its data.
    if (!setup({12, 1, package().parameter_table[ENTRY_PULSE]}))
    {
        finalize();
        return 0;
    }
    // Done after the blank test and before any data is sent, so the device receives the cleared
    // bit. Both exits below must undo it, or the image would stay changed.
    const bool forced = flag(FLAG_NO_ERROR_BIT) && force_marrel1_no_error_bit();
    std::vector<PGMIO_M1_BLOCK>& blocks = image().blocks;
    const unsigned n = unsigned(blocks.size());
    const uint32_t block_value = package().parameter_table[ENTRY_BLOCK_VALUE];
    bool ok = param_ok(PGME_HW_ALGORITHM::set_parameter(m_chain, PGME_HW_M1_PROGRAM_BLOCKS, n));
    // Each block gets one message, in order, whether it holds data or not, which matches the count
    // n announced above.
    for (unsigned i = 0; ok && m_active && i < n; ++i)
    {
        const PGMIO_M1_BLOCK& block = blocks[i];
        if (block.has_data)
        {
            SET_PARAMETER_BUFFER buffer;
            buffer.add_int(block.word_count);
            buffer.add_int(block_value);
            buffer.add_raw(block.data.data(), block.word_count);
            ok = param_ok(
                PGME_HW_ALGORITHM::set_parameter(m_chain, PGME_HW_M1_PROGRAM_DATA, buffer.data(), buffer.length()));
        }
        else
            ok = param_ok(PGME_HW_ALGORITHM::set_parameter(m_chain, PGME_HW_M1_EMPTY_BLOCK, 255));
    }
    // Each block's status from the unit: 1 only when its cells took the data.
    for (unsigned i = 0; ok && i < n; ++i)
    {
        uint32_t status = 0;
        ok = param_ok(PGME_HW_ALGORITHM::set_parameter(m_chain, PGME_HW_M1_STATUS_BLOCK, i)) &&
             param_ok(PGME_HW_ALGORITHM::get_parameter(m_chain, PGME_HW_M1_BLOCK_STATUS, status));
        if (ok && status != 1)
        {
            pgme_post_status_failure(int(DEVICE_NUMBER), false, status, "programming block " + std::to_string(i));
            ok = false;
        }
        percent(i, n);
        ok = ok && !stopped();
    }
    if (ok)
    {
        // The read-back checks only that the blocks can be read; the comparison with the data is
        // made in verify.
        const bool result = !m_read_back_after_program || program_exam({11, 1, 0});
        if (forced)
            restore_marrel1_no_error_bit();
        if (result)
            return 1;
        finalize();
        return 0;
    }
    if (forced)
        restore_marrel1_no_error_bit();
    finalize();
    return 0;
}

unsigned PGME_MARREL1_ALGORITHM::exam(unsigned index)
{
    percent(0, 1);
    set_active_device(index, PGM_OP_EXAMINE);
    pgme_post(MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(int(DEVICE_NUMBER)));
    if (!program_exam({2, 2, 0}))
    {
        finalize();
        return 0;
    }
    // The order counts: the read words must be in the image before the tree is updated, and the
    // tree before the image bytes are fetched for the bitfield.
    const unsigned current = info().get_current_index();
    pgme_marrel1_copy_buffer(current);
    info().svf_update_tree(current);
    const std::vector<uint8_t>& bytes = info().get_image_data();
    auto* examined = new PGMIO_BITFIELD();
    examined->set_file_kind(PGMIO_FILE_POF);
    examined->set_device_name(m_element->get_device()->get_name());
    examined->set_text("Programmer");
    examined->add_section(0, 0, PGM_BIT_ARRAY(bytes.data(), unsigned(info().get_image_bit_count())));
    // The new bitfield is handed to the element, and no pointer to it is kept here.
    m_element->set_bitfield(examined);
    return 1;
}
