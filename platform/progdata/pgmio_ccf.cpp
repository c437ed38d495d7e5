/*
 * Holds the inputs and choices of one conversion and judges them before anything is written. Each
 * input becomes a slot in one flat list, tagged with its page and width position, and the queries
 * scan that list, so the order of adding decides a device's place in its chain. Keys live in two
 * places: the slot records which files and ids were named, the element holds the actual bytes, and
 * the checks compare the two. The precheck gathers the faults of the setup, and the
 * key-programming file repeats the checks it depends on, since it can be called by itself.
 */
#include "pgmio_ccf.h"

#include "pgmio_ekp_key_wrap.h"
#include "pgm_programming_data.h"
#include "pgmio_files.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include "gen_crc.h"

#include <algorithm>
#include <memory>
#include <utility>

// The options stay the caller's object, so changes made to them later are seen here. Null is
// accepted: precheck_list and writes_flash_image test the pointer before reading it.
PGMIO_CCF::PGMIO_CCF(FIO_PATH output, std::string description, PGMIO_FILE_OPTIONS* options, unsigned n_pages,
                     unsigned, bool little_endian, double, double clock_divisor, bool use_checksum_as_usercode,
                     bool program_resistors)
    : m_output(std::move(output)),
      m_description(std::move(description)),
      m_file_options(options),
      m_n_pages(n_pages),
      m_freq_div(clock_divisor),
      m_chksum_as_usercode(use_checksum_as_usercode),
      m_prog_res(program_resistors)
{
    m_rpd_little_endian = little_endian;
}

// The three numbers select the compression's variant; the one variant of
// this version is "on".
void PGMIO_CCF::set_compress_bitstream(unsigned, unsigned, unsigned)
{
    m_compress_bitstream = true;
}

// The flag makes precheck_list refuse the setup, whatever the three numbers are.
void PGMIO_CCF::set_decompression_pr_bitstream(unsigned, unsigned, unsigned)
{
    m_decompression_pr = true;
}

// Destroying the slots deletes the elements through ELEMENT_RELEASE, which leaves a borrowed
// element to its owner.
PGMIO_CCF::~PGMIO_CCF() = default;

namespace {

// A binary data file (.bin, .fbin) as an element of the placeholder device
// "bitstream": the file's bytes are its data; the caller names the device.
bool read_binary_data(const std::string& file, PGM_CHAIN_ELEMENT& element)
{
    // The second argument is the quiet flag, so false means that faults found here are posted.
    const PROGDATA_STATUS status(nullptr, false);
    std::vector<uint8_t> bytes;
    if (!progdata_read_programming_file(file, bytes, status))
        return false;
    auto data = std::make_unique<PGMIO_BITFIELD>();
    std::string error;
    // The empty test comes first, so the parser is not run on zero bytes; error is then still
    // empty and the message ends without a reason after it.
    if (bytes.empty() || !PGMIO_CONTAINER::parse(bytes.data(), bytes.size(), PGMIO_FILE_RBF, *data, error))
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                           "File " + file + " holds no data" + (error.empty() ? "" : ": " + error));
    // The element is changed only once the data has parsed. Until release() the unique_ptr owns
    // the bitfield, so an early return frees it.
    element.set_device(PGM_DEVICE_INDEX::lookup_device(PGM_BITSTREAM_DEVICE_NAME));
    element.set_bitfield(data.release());
    return true;
}

}  // namespace

bool pgmio_is_binary_data_file(const std::string& path)
{
    // For a compressed file the extension beneath "gz" decides: "boot.bin.gz" has the base
    // "boot.bin" and so counts as "bin".
    const FIO_PATH file(path);
    const std::string extension = progdata_lower(file.extension() == "gz" ? FIO_PATH(file.base()).extension()
                                                                          : file.extension());
    return extension == "bin" || extension == "fbin";
}

// The element is built outside the list and added only after a successful read, so a refused file
// leaves the chain and its numbering as they were. An object file is read under the configuration
// scheme in force at this moment, so the scheme has to be set before inputs are added.
bool PGMIO_CCF::add_sof_file(FIO_PATH* path, unsigned page, unsigned position, unsigned,
                             PGMIO_CCF_ADD_FILE_OPTIONS* options)
{
    if (path == nullptr)
        PROGDATA_INTERNAL_ERROR("path != NULL");
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>();
    const std::string file = path->fullpath();
    if (pgmio_is_binary_data_file(file))
    {
        if (!read_binary_data(file, *element))
            return false;
    }
    else if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, &file, false, m_prog_mode, false, false))
        return false;
    // An ELEMENT_PTR made from the pointer alone has a value-initialised deleter, borrowed false,
    // so the setup owns the element from here on.
    m_chain.push_back({page, position, ELEMENT_PTR(element.release()), file, {}, {}});
    if (options != nullptr)
        m_chain.back().settings.m_fw_source = options->m_fw_source.fullpath();
    return true;
}

bool PGMIO_CCF::add_sof_file(FIO_PATH* path, const PGMIO_CCF_PLACE& place, PGMIO_CCF_ADD_FILE_OPTIONS* options)
{
    // The new element lands at the end of its lane's chain, so any other index would leave the
    // place pointing at a different device. With two files in the lane, only sof 2 is accepted.
    if (place.sof != get_n_sof_files(place.lane, place.page))
        PROGDATA_INTERNAL_ERROR("place.sof == get_n_sof_files(place.lane, place.page)");
    return add_sof_file(path, place.page, place.lane, 0, options);
}

// The slot gets an empty source and the element no bitfield, so get_sof_path answers an empty text
// for such a device.
bool PGMIO_CCF::add_device(const std::string& device_name, unsigned page, unsigned position)
{
    bool found = false;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(device_name, &found);
    // Both answers of the lookup count: a pointer returned without found being set is not taken as
    // a match.
    if (device == nullptr || !found)
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_NO_DEVICE, "Device " + device_name + " is not in the device database");
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>();
    element->set_device(device);
    m_chain.push_back({page, position, ELEMENT_PTR(element.release()), std::string(), {}, {}});
    return true;
}

// Returns an empty vector when nothing was added there. The pointers survive later additions,
// because the list moves its slots but not the elements they point to.
std::vector<PGM_CHAIN_ELEMENT*> PGMIO_CCF::get_device_chain(unsigned page, unsigned position) const
{
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    for (const SLOT& slot : m_chain)
        if (slot.page == page && slot.position == position)
            chain.push_back(slot.element.get());
    return chain;
}

std::vector<PGM_CHAIN_ELEMENT*> PGMIO_CCF::get_page_chain(unsigned page) const
{
    std::vector<const SLOT*> slots;
    for (const SLOT& slot : m_chain)
        if (slot.page == page)
            slots.push_back(&slot);
    // The sort must be stable to keep devices of one position in the order they were added. Inputs
    // A, B and C added at positions 1, 0 and 1 come out as B, A, C.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const SLOT* a, const SLOT* b) { return a->position < b->position; });
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    for (const SLOT* slot : slots)
        chain.push_back(slot->element.get());
    return chain;
}

// The parameters run position then page, the reverse of get_device_chain. Both are unsigned, so
// swapped arguments would compile unnoticed.
unsigned PGMIO_CCF::get_n_sof_files(unsigned position, unsigned page) const
{
    return unsigned(get_device_chain(page, position).size());
}

// The reference points into the slot vector, so adding another input may invalidate it; the
// getters that return references pass this limit on.
const PGMIO_CCF::SLOT& PGMIO_CCF::slot_of(unsigned device, unsigned position, unsigned page) const
{
    unsigned index = 0;
    // The counter advances only for slots that match page and position, because && stops before
    // index++ otherwise. With slots at positions 0, 1, 0 of a page, device 1 of position 0 is the
    // third slot.
    for (const SLOT& slot : m_chain)
        if (slot.page == page && slot.position == position && index++ == device)
            return slot;
    // No return follows, so this macro must not come back to the caller.
    PROGDATA_INTERNAL_ERROR("device < get_n_sof_files(position, page)");
}

const PGMIO_CCF_DEVICE_KEYS& PGMIO_CCF::get_device_keys(unsigned device, unsigned position, unsigned page) const
{
    return slot_of(device, position, page).keys;
}

void PGMIO_CCF::set_device_keys(unsigned device, unsigned position, unsigned page, const PGMIO_CCF_DEVICE_KEYS& keys)
{
    // The cast only undoes the const of the shared lookup; this method is not const, so the slot
    // itself may be changed. Just the record of names and files is replaced: the key bytes in the
    // element stay as they were, and it is those that check_device_keys tests.
    const_cast<SLOT&>(slot_of(device, position, page)).keys = keys;
}

FIO_PATH PGMIO_CCF::get_keyf1_path(unsigned device, unsigned position, unsigned page) const
{
    return FIO_PATH(get_device_keys(device, position, page).key_file_1);
}

FIO_PATH PGMIO_CCF::get_keyf2_path(unsigned device, unsigned position, unsigned page) const
{
    return FIO_PATH(get_device_keys(device, position, page).key_file_2);
}

std::string PGMIO_CCF::get_key1_id(unsigned device, unsigned position, unsigned page) const
{
    return get_device_keys(device, position, page).key_id_1;
}

std::string PGMIO_CCF::get_key2_id(unsigned device, unsigned position, unsigned page) const
{
    return get_device_keys(device, position, page).key_id_2;
}

const std::string& PGMIO_CCF::get_sof_path(unsigned device, unsigned position, unsigned page) const
{
    return slot_of(device, position, page).source;
}

void PGMIO_CCF::reverse_rankings()
{
    std::reverse(m_rankings.begin(), m_rankings.end());
}

namespace {

// A file to be encrypted needs each key it names whole: the message names
// the key's id and file, never the key.
bool key_whole(const PGM_CHAIN_ELEMENT& element, PGM_AES_KEY_TYPE type, const std::string& id,
               const std::string& file, const std::string& source, const PROGDATA_STATUS& status)
{
    // Empty key bytes stand for a key that is missing or incomplete, so one test covers both.
    if (!element.get_key_bytes(type).empty())
        return true;
    return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                       "Device " + element.get_device_name() + " of " + source + " is to be encrypted with key " +
                           (id.empty() ? "(none named)" : "\"" + id + "\"") + " of key file " +
                           (file.empty() ? "(none named)" : file) + ", which does not hold it whole");
}

}  // namespace

bool PGMIO_CCF::encryption_keys_whole(const SLOT& slot, const PROGDATA_STATUS& status) const
{
    // Key 1 is needed in every case, key 2 only when an id was given for it. The && stops at the
    // first failing key, so a slot posts at most one message here.
    const PGMIO_CCF_DEVICE_KEYS& keys = slot.keys;
    return key_whole(*slot.element, PGM_AES_KEY_1, keys.key_id_1, keys.key_file_1, slot.source, status) &&
           (keys.key_id_2.empty() ||
            key_whole(*slot.element, PGM_AES_KEY_2, keys.key_id_2, keys.key_file_2, slot.source, status));
}

// Counts faulty slots, not faulty keys: a slot adds at most one, even when both its keys are
// missing.
unsigned PGMIO_CCF::check_device_keys(bool quiet) const
{
    const PROGDATA_STATUS status(nullptr, quiet);
    unsigned faults = 0;
    for (const SLOT& slot : m_chain)
    {
        // Encrypted files are tested first, whether or not they ask for keys, since the message
        // can then name the key id and file. The continue keeps the same slot from being reported
        // again below.
        if (slot.settings.m_encrypted && !encryption_keys_whole(slot, status))
        {
            ++faults;
            continue;
        }
        if (!slot.keys.asks_for_keys())
            continue;
        const PGM_CHAIN_ELEMENT& element = *slot.element;
        // A second key is demanded only if its id was named, so a device with one key passes with
        // that key alone.
        const bool second = !slot.keys.key_id_2.empty();
        if (element.get_key_bytes(PGM_AES_KEY_1).empty() ||
            (second && element.get_key_bytes(PGM_AES_KEY_2).empty()))
        {
            status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Device " + element.get_device_name() + " of " +
                                                            slot.source + " asks for keys it does not hold");
            ++faults;
        }
    }
    return faults;
}

void PGMIO_CCF::set_passive_prog_mode(PGMIO_CONFIG_SCHEME scheme)
{
    m_prog_mode = scheme;
    // The flag records that a choice was made, which the value cannot show: passive serial chosen
    // on purpose equals the default.
    m_prog_mode_set = true;
}

void PGMIO_CCF::set_default_prog_mode()
{
    if (!m_prog_mode_set)
        m_prog_mode = PGMIO_PS_X1;
}

bool PGMIO_CCF::writes_flash_image() const
{
    // The null test has to come first, and the flash-page question is asked only when no .jic
    // output was requested.
    return m_file_options != nullptr && (m_file_options->m_jic_output || pgmio_writes_flash_pages(*this));
}

// The page count serves as the answer for none, as no valid page has that number. With three
// pages, two files on page 1 give 1, and one file on each gives 3. Files at different width
// positions of a page are counted together.
unsigned PGMIO_CCF::first_page_of_several_files() const
{
    for (unsigned page = 0; page < m_n_pages; ++page)
        if (std::count_if(m_chain.begin(), m_chain.end(), [page](const SLOT& slot) { return slot.page == page; }) > 1)
            return page;
    return m_n_pages;
}

// Runs through all the checks instead of stopping at the first fault, so the user sees the faults
// of a setup together. The order of the checks matters to callers, because the earliest fault
// fixes the returned code: a missing output file together with a wrong input count returns 5, not
// 2.
unsigned PGMIO_CCF::precheck_list(bool quiet)
{
    const PROGDATA_STATUS status(nullptr, quiet);
    unsigned code = PGMIO_PRECHECK_OK;
    // Posts each fault but stores only the first code; a check that sets code by itself must keep
    // the same rule.
    const auto fault = [&](PGMIO_PRECHECK_CODE found, PROGDATA_MSG_ID id, const std::string& text) {
        status.fail(id, text);
        if (code == PGMIO_PRECHECK_OK)
            code = found;
    };
    if (m_output.fullpath().empty())
        fault(PGMIO_PRECHECK_OUTPUT_FILE, PROGDATA_MSG_FILE_OPEN_ERROR, "The conversion names no output file");
    // A flash image takes one file a page; a partial image (a PPB
    // conversion) stands in for the one input of any other output.
    if (writes_flash_image())
    {
        // The page count means that no page holds more than one file, so only a smaller value is a
        // fault.
        if (const unsigned page = first_page_of_several_files(); page != m_n_pages)
            fault(PGMIO_PRECHECK_INPUT_COUNT, PROGDATA_MSG_FILE_NO_DEVICE,
                  "Page " + std::to_string(page) + " of the flash image " + m_output.fullpath() +
                      " takes one input file");
    }
    else if (m_chain.size() != (m_chain.empty() && m_pr_image ? 0u : 1u))
        fault(PGMIO_PRECHECK_INPUT_COUNT, PROGDATA_MSG_FILE_NO_DEVICE,
              "The conversion into " + m_output.fullpath() + " takes one input file, not " +
                  std::to_string(m_chain.size()));
    // What this layer does not write is refused here rather than left out
    // of an output that would then look complete.
    if (m_compress_bitstream && m_pr_image)
        fault(PGMIO_PRECHECK_INPUT_DATA, PROGDATA_MSG_UNSUPPORTED,
              "A compressed partial programming bitstream is not written by this version");
    // Enhanced compression is a partial-reconfiguration stream's.
    if (m_enhanced_compression)
        fault(PGMIO_PRECHECK_UNSUPPORTED, PROGDATA_MSG_UNSUPPORTED,
              "Enhanced bitstream compression is not written by this version");
    if (m_decompression_pr || m_decryption_pr)
        fault(PGMIO_PRECHECK_INPUT_DATA, PROGDATA_MSG_UNSUPPORTED,
              "Partial-reconfiguration bitstreams are not written by this conversion");
    if (m_hps_iocsr)
        fault(PGMIO_PRECHECK_UNSUPPORTED, PROGDATA_MSG_UNSUPPORTED,
              "A conversion that leaves the HPS I/O configuration to the processor is not "
              "written by this version (its .hiof is)");
    if (m_file_options != nullptr && m_file_options->m_fif_output)
        fault(PGMIO_PRECHECK_FIF, PROGDATA_MSG_UNSUPPORTED, "Fault-injection files are not written by this version");
    if (m_auto_rpd)
        fault(PGMIO_PRECHECK_UNSUPPORTED, PROGDATA_MSG_UNSUPPORTED,
              "Configuration data RPD files beside the output are not written by this version");
    if (m_create_cvp)
        fault(PGMIO_PRECHECK_UNSUPPORTED, PROGDATA_MSG_UNSUPPORTED, "CvP images are not written by this version");
    // Their data would be missing from outputs that look complete.
    if (!m_hex_files.empty())
        fault(PGMIO_PRECHECK_RAW_DATA, PROGDATA_MSG_UNSUPPORTED,
              "Hexadecimal data files (" + m_hex_files[0].path + ") are not written into the outputs by this version");
    // Files for a flash partition pass; each other raw file gets its own message, unlike the
    // hexadecimal files above, of which only the first is named.
    for (const PGMIO_CCF_RAW_FILE& raw : m_raw_files)
        if (raw.m_role != PGMIO_RAW_PARTITION)
            fault(PGMIO_PRECHECK_RAW_DATA, PROGDATA_MSG_UNSUPPORTED,
                  "Parallel flash blocks (" + raw.m_file.path.fullpath() + ") are not written by this version");
    // This call has already posted its messages, so only the code is set here; going through
    // fault() would post another one.
    if (check_device_keys(quiet) != 0 && code == PGMIO_PRECHECK_OK)
        code = PGMIO_PRECHECK_INPUT_DATA;
    for (const SLOT& slot : m_chain)
    {
        const PGM_CHAIN_ELEMENT& element = *slot.element;
        const std::string name = element.get_device_name();
        const std::string key = element.get_key(PGM_AES_KEY_1);
        // The key's text and its bytes are compared: text without bytes means digits are missing.
        // Only a key that is whole goes on to the test for a 16-byte vector, so one key does not
        // cause both messages.
        if (!key.empty() && element.get_key_bytes(PGM_AES_KEY_1).empty())
            fault(PGMIO_PRECHECK_INPUT_DATA, PROGDATA_MSG_FILE_FORMAT_ERROR,
                  "The key of device " + name + " is incomplete");
        else if (!key.empty() && element.get_iv().size() != 16)
            fault(PGMIO_PRECHECK_INPUT_DATA, PROGDATA_MSG_FILE_FORMAT_ERROR,
                  "The key of device " + name + " has no initialisation vector");
        // Whether the device can take such a file is settled before the key is looked for, so
        // nobody is told to supply a key that would be refused anyway.
        if (m_gen_kpf && !key_prog_file_refusal(element).empty())
            fault(PGMIO_PRECHECK_INPUT_DATA, PROGDATA_MSG_FILE_FORMAT_ERROR, key_prog_file_refusal(element));
        else if (m_gen_kpf && key.empty())
            fault(PGMIO_PRECHECK_INPUT_DATA, PROGDATA_MSG_FILE_FORMAT_ERROR,
                  "A key-programming file for device " + name + " needs its key");
        if (element.generate_zlk && !element.supports_zlk())
            fault(PGMIO_PRECHECK_INPUT_DATA, PROGDATA_MSG_UNSUPPORTED,
                  "Device " + name + " takes no encryption lock file");
    }
    return code;
}

// An empty text means that the file can be made. precheck_list and generate_key_prog_file share
// this function, so both refuse the same devices in the same words.
std::string PGMIO_CCF::key_prog_file_refusal(const PGM_CHAIN_ELEMENT& element)
{
    const std::string name = element.get_device_name();
    if (!element.supports_ekp())
        return "Device " + name + " takes no design-security key: no key-programming file is made for it";
    const PGM_DEVICE* device = element.get_device();
    // An element without a device record skips the family test instead of failing on a null
    // pointer.
    if (device != nullptr && device->get_family_type() == DEV_FAMILY_QUENBY)
        return "Device " + name + " takes a key-programming file that holds its key area, which no key makes: no "
                                  "key-programming file is made for it from a key";
    return {};
}

// Not being asked for a file counts as success, so callers may call this for every conversion. All
// refusals come before write_file, so a refused setup leaves the target path untouched.
bool PGMIO_CCF::generate_key_prog_file(FIO_PATH path)
{
    if (!m_gen_kpf)
        return true;
    const PROGDATA_STATUS status(nullptr, false);
    // Only position 0 of page 0 is looked at, and it must hold exactly one device.
    const std::vector<PGM_CHAIN_ELEMENT*> chain = get_device_chain(0, 0);
    if (chain.size() != 1)
        return status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "A key-programming file is written for one device");
    const PGM_CHAIN_ELEMENT& element = *chain[0];
    const std::vector<uint8_t> key = element.get_key_bytes(PGM_AES_KEY_1);
    if (const std::string refusal = key_prog_file_refusal(element); !refusal.empty())
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, refusal);
    if (key.empty())
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                           "Device " + element.get_device_name() + " has no key for a key-programming file");
    PGMIO_BITFIELD file;
    file.set_file_kind(PGMIO_FILE_EKP);
    file.set_device_name(element.get_device_name());
    file.set_text(m_description);
    // The file carries the key wrapped for the device, never in the clear.
    const std::vector<uint8_t> payload = pgmio_wrap_ekp_key(key);
    // An empty result is the sign that wrapping failed; stopping here prevents a file without a
    // usable key.
    if (payload.empty())
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "The key of device " + element.get_device_name() +
                                                               " could not be wrapped for its key-programming file "
                                                               "(setting pgmio_ekp_transport_key)");
    // The array length is in bits, hence the factor of 8: a 32-byte payload gives 256.
    file.set_key_data(PGM_BIT_ARRAY(payload.data(), unsigned(payload.size() * 8)));
    // The vector the design's encrypted streams start from, for a later
    // partial-reconfiguration conversion under this key.
    const std::vector<uint8_t>& iv = element.get_iv();
    // The vector is optional here: without one the file is still written, just without vector
    // data.
    if (!iv.empty())
    {
        // The copy is needed because iv refers to the element's own vector, which must stay
        // unchanged. Bits are reversed within each byte while the bytes keep their order, and the
        // file stores both forms.
        std::vector<uint8_t> swizzled(iv);
        for (uint8_t& byte : swizzled)
            byte = gen_reverse_bits(byte);
        file.set_iv_data(PGM_BIT_ARRAY(iv.data(), unsigned(iv.size() * 8)),
                         PGM_BIT_ARRAY(swizzled.data(), unsigned(swizzled.size() * 8)));
    }
    // Fuses of the security options the option file chose (bit n: option n).
    PGM_BIT_ARRAY fuses(8);
    // Any level other than zero sets the option's bit, so the level itself is not kept. With
    // options 0 and 5 chosen, bits 0 and 5 are set; bits 3, 4, 6 and 7 are not touched.
    for (unsigned option : {0u, 1u, 2u, 5u})
        if (element.get_zcrypt_security_opt(option) != 0)
            fuses.set_data_in_dword(option, 1, 1);
    file.set_fuse_data(fuses);
    // The path named with set_kpf_path wins; the one given is the
    // conversion's output, the file's name when none was named.
    const std::string target = m_kpf_path.fullpath().empty() ? path.fullpath() : m_kpf_path.fullpath();
    // A failed write is passed on as this method's result.
    return PGMIO_CONTAINER::write_file(target, file);
}
