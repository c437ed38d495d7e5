// The settings of generated setups (pages, partitions, raw files, helper
// and per-file security settings) that PGMIO_CCF keeps for its writers.
#include "pgmio_ccf.h"

#include "progdata_msgs.h"

#include <algorithm>

// Makes page records on demand, so setters can be called in whatever order the pages come. A page
// is admitted below m_n_pages, and page 0 also while m_n_pages is still 0. With one record held,
// page 3 adds the rank entries 1, 2 and 3 and grows m_pages to four records, the ones between with
// default settings.
PGMIO_CCF_PAGE& PGMIO_CCF::page_of(unsigned page)
{
    if (page >= std::max(m_n_pages, 1u))
        PROGDATA_INTERNAL_ERROR("page < get_n_pages()");
    // Has to run before the resize, because the old size of m_pages tells which pages still lack a
    // rank entry. For a page already held the loop does nothing, so a page is not ranked twice
    // here.
    for (unsigned added = unsigned(m_pages.size()); added <= page; ++added)
        m_rank_list.push_back({PGMIO_RANK_PAGE, added});
    if (m_pages.size() <= page)
        m_pages.resize(page + 1);
    return m_pages[page];
}

// Answers by value and, unlike page_of, makes nothing: asking for a page without a record gives
// default settings and leaves m_rank_list unchanged.
PGMIO_CCF_PAGE PGMIO_CCF::get_page_settings(unsigned page) const
{
    return page < m_pages.size() ? m_pages[page] : PGMIO_CCF_PAGE();
}

// Stricter than page_of about the range: while m_n_pages is 0 even page 0 is refused, with false
// rather than an internal error.
bool PGMIO_CCF::set_page_number(unsigned number, unsigned page)
{
    if (page >= m_n_pages)
        return false;
    PGMIO_CCF_PAGE& settings = page_of(page);
    settings.m_number = number;
    settings.m_number_set = true;
    // A shift by 32 or more is undefined for a 32-bit value, so larger numbers are kept in
    // m_number alone. Number 5 sets bit 0x20. Bits of earlier calls stay set, while
    // set_page_numbers replaces the whole mask.
    if (number < 32)
        settings.m_numbers |= 1u << number;
    return true;
}

void PGMIO_CCF::set_page_numbers(uint32_t numbers, unsigned page)
{
    page_of(page).m_numbers = numbers;
}

void PGMIO_CCF::set_page_table(unsigned entry, unsigned page)
{
    PGMIO_CCF_PAGE& settings = page_of(page);
    settings.m_table_entry = entry;
    settings.m_in_table = true;
}

void PGMIO_CCF::set_page_user_name(const std::string& name, unsigned page)
{
    page_of(page).m_user_name = name;
}

// The mode comes as a plain number and is checked against the last accepted enum value before the
// cast. A mode out of range is an internal error, not a false result the caller could handle.
void PGMIO_CCF::set_addr_scheme(unsigned page, unsigned mode)
{
    if (mode > PGMIO_PAGE_ADDRESS_START)
        PROGDATA_INTERNAL_ERROR("mode <= PGMIO_PAGE_ADDRESS_START");
    page_of(page).m_addr_scheme = PGMIO_PAGE_ADDRESS_MODE(mode);
}

void PGMIO_CCF::set_start_address(uint32_t address, unsigned page)
{
    page_of(page).m_start = address;
}

void PGMIO_CCF::set_end_address(uint32_t address, unsigned page)
{
    page_of(page).m_end = address;
}

void PGMIO_CCF::set_requested_extra_space(uint32_t bytes, unsigned page)
{
    page_of(page).m_extra_space = bytes;
}

// The name is the key: a second partition of the same name gives false and leaves the first as it
// was. The comparison is exact, so names differing in case are two partitions. The unnamed first
// argument has no effect.
bool PGMIO_CCF::add_partition(unsigned, const std::string& name, unsigned mode, uint32_t start, uint32_t end,
                              uint32_t size)
{
    if (mode > PGMIO_PAGE_ADDRESS_START)
        PROGDATA_INTERNAL_ERROR("mode <= PGMIO_PAGE_ADDRESS_START");
    for (const PGMIO_CCF_PARTITION& partition : m_partitions)
        if (partition.m_name == name)
            return false;
    m_partitions.push_back({name, PGMIO_PAGE_ADDRESS_MODE(mode), start, end, size});
    return true;
}

namespace {

// Tests existence, not whether the content can be read or parsed. A missing file is reported here,
// so callers just pass the false on.
bool raw_file_exists(const HEX_FILE& file)
{
    if (FIO_FILE_SYSTEM::exists(file.path.fullpath()))
        return true;
    return PROGDATA_STATUS(nullptr, false)
        .fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open raw data file " + file.path.fullpath());
}

}  // namespace

// Common path of the add_*_file methods for raw data. The existence test comes first, so a refused
// file leaves neither a rank entry nor a record behind.
bool PGMIO_CCF::add_raw_file(const HEX_FILE& file, bool hex, PGMIO_CCF_RAW_ROLE role, uint32_t offset)
{
    if (!raw_file_exists(file))
        return false;
    // Indexed by the role's value, so the entries must stay in the order of the PGMIO_CCF_RAW_ROLE
    // enumerators. A new role needs its entry here, or the lookup below runs past the table.
    static const PGMIO_CCF_RANK_KIND kind_of_role[] = {PGMIO_RANK_HEX, PGMIO_RANK_MAIN_BLOCK, PGMIO_RANK_BOTTOM_BOOT,
                                                       PGMIO_RANK_TOP_BOOT};
    // The size before the push is the index the file is about to get: with two files held, the
    // entry says 2 and the file becomes m_raw_files[2]. Swapping the two pushes would make the
    // entry point one too far.
    m_rank_list.push_back({kind_of_role[role], unsigned(m_raw_files.size())});
    m_raw_files.push_back({file, hex, role});
    // The argument is const, so the offset goes into the stored copy, replacing whatever
    // address_offset the caller's HEX_FILE carried.
    m_raw_files.back().m_file.address_offset = offset;
    return true;
}

unsigned PGMIO_CCF::get_n_raw_files(PGMIO_CCF_RAW_ROLE role) const
{
    return unsigned(std::count_if(m_raw_files.begin(), m_raw_files.end(),
                                  [role](const PGMIO_CCF_RAW_FILE& file) { return file.m_role == role; }));
}

bool PGMIO_CCF::add_hex_file(const HEX_FILE& file, unsigned, uint32_t offset)
{
    return add_raw_file(file, true, PGMIO_RAW_PARTITION, offset);
}

// Differs from add_hex_file in the hex flag alone. Both use PGMIO_RAW_PARTITION, so
// get_n_raw_files counts them together for that role.
bool PGMIO_CCF::add_rbf_file(const HEX_FILE& file, unsigned, uint32_t offset)
{
    return add_raw_file(file, false, PGMIO_RAW_PARTITION, offset);
}

// The block's start address is handed on as the offset and ends up in the stored file's
// address_offset, as for the boot file below.
bool PGMIO_CCF::add_main_block_file(const HEX_FILE& file, unsigned, uint32_t start)
{
    return add_raw_file(file, true, PGMIO_RAW_MAIN_BLOCK, start);
}

bool PGMIO_CCF::add_bottom_boot_file(const HEX_FILE& file, unsigned, uint32_t start)
{
    return add_raw_file(file, true, PGMIO_RAW_BOTTOM_BOOT, start);
}

// A mode above 2 is lowered to 2 before the cast, so mode 7 is stored as 2, where add_partition
// reports an internal error for a mode out of range.
bool PGMIO_CCF::add_pr_sof_file(const std::string& path, unsigned, unsigned mode, uint32_t start, uint32_t end,
                                const std::string& partition)
{
    if (!FIO_FILE_SYSTEM::exists(path))
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open partial-masked SRAM object file " + path);
    m_pr_sof_files.push_back({path, PGMIO_PAGE_ADDRESS_MODE(std::min(mode, 2u)), start, end, partition});
    return true;
}

// Takes ownership at once, so the element is deleted if something throws before the slot has it.
// The slot goes to m_current_page, lane 0; the three unnamed numbers have no effect.
bool PGMIO_CCF::add_chain_element(PGM_CHAIN_ELEMENT* element, unsigned, unsigned, unsigned)
{
    std::unique_ptr<PGM_CHAIN_ELEMENT> owned(element);
    if (!owned)
        return false;
    // The name is read before release() empties the owner; in the push below there is no longer an
    // owner to ask.
    const std::string source = owned->get_filename();
    m_chain.push_back({m_current_page, 0, ELEMENT_PTR(owned.release()), source, {}, {}});
    return true;
}

bool PGMIO_CCF::add_chain_element(PGM_CHAIN_ELEMENT* element, const PGMIO_CCF_PLACE& place)
{
    std::unique_ptr<PGM_CHAIN_ELEMENT> owned(element);
    if (!owned)
        return false;
    // Files of a lane must be added in order: the next free number is the count so far, so the
    // third file of a lane and page has to come with sof 2. The test compares against the chain
    // before the push.
    if (place.sof != get_n_sof_files(place.lane, place.page))
        PROGDATA_INTERNAL_ERROR("place.sof == get_n_sof_files(place.lane, place.page)");
    const std::string source = owned->get_filename();
    m_chain.push_back({place.page, place.lane, ELEMENT_PTR(owned.release()), source, {}, {}});
    return true;
}

// Takes a reference, so there is no null case. The slot's pointer carries ELEMENT_RELEASE{true},
// unlike the owning overloads, which leave the deleter at its default.
bool PGMIO_CCF::add_borrowed_chain_element(PGM_CHAIN_ELEMENT& element, const PGMIO_CCF_PLACE& place)
{
    if (place.sof != get_n_sof_files(place.lane, place.page))
        PROGDATA_INTERNAL_ERROR("place.sof == get_n_sof_files(place.lane, place.page)");
    m_chain.push_back({place.page, place.lane, ELEMENT_PTR(&element, ELEMENT_RELEASE{true}), element.get_filename(),
                       {}, {}});
    return true;
}

// Lets the setters share the const lookup slot_of. The cast is sound because this method is itself
// non-const, so m_chain may be changed through it.
PGMIO_CCF::SLOT& PGMIO_CCF::slot_at(const PGMIO_CCF_PLACE& place)
{
    return const_cast<SLOT&>(slot_of(place.sof, place.lane, place.page));
}

// The pointer is a plain view; the slot keeps the element, so the caller must not delete it.
PGM_CHAIN_ELEMENT* PGMIO_CCF::get_element(const PGMIO_CCF_PLACE& place) const
{
    return slot_of(place.sof, place.lane, place.page).element.get();
}

const PGMIO_CCF_FILE_SETTINGS& PGMIO_CCF::get_file_settings(const PGMIO_CCF_PLACE& place) const
{
    return slot_of(place.sof, place.lane, place.page).settings;
}

// Key files and key ids go to the slot's keys, not to its settings, so get_file_settings does not
// show them. The path is stored as its full text.
void PGMIO_CCF::set_keyf1_path(const FIO_PATH& path, const PGMIO_CCF_PLACE& place)
{
    slot_at(place).keys.key_file_1 = path.fullpath();
}

void PGMIO_CCF::set_keyf2_path(const FIO_PATH& path, const PGMIO_CCF_PLACE& place)
{
    slot_at(place).keys.key_file_2 = path.fullpath();
}

void PGMIO_CCF::set_key1_id(const std::string& id, const PGMIO_CCF_PLACE& place)
{
    slot_at(place).keys.key_id_1 = id;
}

void PGMIO_CCF::set_key2_id(const std::string& id, const PGMIO_CCF_PLACE& place)
{
    slot_at(place).keys.key_id_2 = id;
}

void PGMIO_CCF::set_gen_zcrypt_lockto(bool on, const PGMIO_CCF_PLACE& place)
{
    slot_at(place).settings.m_gen_zcrypt_lockto = on;
}

void PGMIO_CCF::set_gen_zcrypt_lockto_path(const FIO_PATH& path, const PGMIO_CCF_PLACE& place)
{
    slot_at(place).settings.m_gen_zcrypt_lockto_path = path;
}

// Serves the setters that address by file and page. The file number takes the place of the lane
// and the file within the lane is fixed at 0: file 2 of page 1 is sof 0, lane 2, page 1.
PGMIO_CCF::SLOT& PGMIO_CCF::file_slot(unsigned file, unsigned page)
{
    return const_cast<SLOT&>(slot_of(0, file, page));
}

const PGMIO_CCF_FILE_SETTINGS& PGMIO_CCF::get_file_settings(unsigned file, unsigned page) const
{
    return slot_of(0, file, page).settings;
}

// Finds the slot by the element's address, not by its content, so a copy of an element is not
// found and gives null.
const PGMIO_CCF_FILE_SETTINGS* PGMIO_CCF::get_element_settings(const PGM_CHAIN_ELEMENT& element) const
{
    for (const SLOT& slot : m_chain)
        if (slot.element.get() == &element)
            return &slot.settings;
    return nullptr;
}

void PGMIO_CCF::set_keyf1_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).keys.key_file_1 = path.fullpath();
}

void PGMIO_CCF::set_keyf2_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).keys.key_file_2 = path.fullpath();
}

void PGMIO_CCF::set_key1_id(const std::string& id, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).keys.key_id_1 = id;
}

void PGMIO_CCF::set_key2_id(const std::string& id, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).keys.key_id_2 = id;
}

void PGMIO_CCF::set_encrypted(bool on, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).settings.m_encrypted = on;
}

// Sets two things: the file's own flag and m_volatile_encryption, which belongs to the whole
// object and holds the value of the latest call, whichever file it named.
void PGMIO_CCF::set_volatile_encryption(bool on, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).settings.m_volatile_key = on;
    m_volatile_encryption = on;
}

// Goes straight to the element; nothing is kept in the slot's settings, so the slot must hold an
// element.
void PGMIO_CCF::set_zcrypt_security_opt(unsigned option, unsigned level, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).element->set_zcrypt_security_opt(option, level);
}

void PGMIO_CCF::set_signing_tool(const PGM_SIGNING_TOOL_SETTINGS& settings, unsigned file, unsigned, unsigned page)
{
    PGMIO_CCF_FILE_SETTINGS& file_settings = file_slot(file, page).settings;
    file_settings.m_signing = settings;
    // Tells settings given by a caller from the defaults m_signing starts with, which could
    // otherwise look alike.
    file_settings.m_signing_set = true;
}

void PGMIO_CCF::set_zek_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).settings.m_zek_path = path;
}

void PGMIO_CCF::set_password_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).settings.m_password_path = path;
}

void PGMIO_CCF::set_fw_source(const std::string& path, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).settings.m_fw_source = path;
}

void PGMIO_CCF::set_finalize_encryption_later(bool on, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).settings.m_finalize_encryption_later = on;
}

void PGMIO_CCF::set_gen_zcrypt_lockto(bool on, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).settings.m_gen_zcrypt_lockto = on;
}

void PGMIO_CCF::set_gen_zcrypt_lockto_path(const FIO_PATH& path, unsigned file, unsigned, unsigned page)
{
    file_slot(file, page).settings.m_gen_zcrypt_lockto_path = path;
}

// Flag and path are replaced together, so switching it off also overwrites the path kept before
// with the one passed.
void PGMIO_CCF::set_use_zcrypt_lockto(bool on, const FIO_PATH& path, unsigned file, unsigned, unsigned page)
{
    PGMIO_CCF_FILE_SETTINGS& settings = file_slot(file, page).settings;
    settings.m_use_zcrypt_lockto = on;
    settings.m_use_zcrypt_lockto_path = path;
}
