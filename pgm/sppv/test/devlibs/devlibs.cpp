// The families of the stand-in device libraries. Six families of our own:
//   Zeta 4  8-bit configuration words, three visible devices on two dies
//           (two devices share one die) and one hidden device;
//   Zeta 5  32-bit words with a periphery repetition option;
//   Zeta Q  the version-2 family, described by the device-parameter tables;
//   Zeta 2  no preservation data;
//   Zeta 3  no devices at all;
//   Zeta 6  a version-2 device outside the one family that may have them.

#include "devicenames.h"
#include "devparams.h"
#include "progdata.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <strings.h>

// One die of a family. The tables below fill it by position, so the field order matters. Zeta Q
// dies leave the chains empty and the frame length 0, because zetaq_device_parameters() supplies
// those values.
struct SPPV_STANDIN_DIE {
    const char* pcf;
    unsigned frame_length;
    unsigned n_frames;
    std::vector<unsigned> chains;
    unsigned postamble_bits;
};

// One family row, also filled by position: a field inserted in the middle shifts all values after
// it. The accessors of PGMIO_F2P_DATA_ACCESS and make_file_info() read their answers from here.
struct SPPV_STANDIN_FAMILY {
    DEV_FAMILY_ENUM family;
    unsigned width;
    uint32_t preamble;
    unsigned jtag_bits;
    unsigned option_reg_bits;
    unsigned pad_words;
    unsigned edcrc_bits;
    uint32_t csr_last_start;
    uint32_t cram_first_start;
    uint32_t frame_start;
    uint32_t cram_last_start;
    bool preservation;
    std::vector<PGMIO_PCF_OPTIONS> options;
    // Bit addresses whose preservation bit make_file_info() clears; each must be below
    // option_reg_bits.
    std::vector<unsigned> unpreserved;
    std::vector<SPPV_STANDIN_DIE> dies;
};

namespace {

// Gives the data lines different but repeatable lengths, all above half of the longest. chains(8,
// 100) yields 100, 93, 86, 79, 100, 65, 58, 51. Needs at least one line and a longest length of at
// least 2, or the index or the remainder is invalid.
std::vector<unsigned> chains(unsigned lines, unsigned longest)
{
    std::vector<unsigned> lengths(lines);
    for (unsigned i = 0; i < lines; ++i)
        lengths[i] = longest - (i * 7) % (longest / 2);
    lengths[lines / 2] = longest;
    return lengths;
}

// Built on the first call and never changed, so pointers to its rows stay valid for the process.
// Zeta 3 has no row: find_family() returns null for it.
const std::vector<SPPV_STANDIN_FAMILY>& families()
{
    static const std::vector<SPPV_STANDIN_FAMILY> k_families = {
        {DEV_FAMILY_ZETA4, 8, 0x6A, 32, 160, 0, 0, 0x01, 0x02, 0x00, 0x03, true,
         {{63, 4, 11}, {63, 4, 15}, {47, 1, 35}, {72, 2, 87}, {76, 3, 40}, {90, 4, 100}, {91, 2, 120},
          {92, 2, 0xFFFF}, {93, 2, 130}, {93, 2, 140}},
         {120, 121},
         {{"ZT4P16", 48, 5, chains(8, 100), 100}, {"ZT4P25", 56, 7, chains(8, 150), 128}, {"ZT4P99", 40, 4, chains(8, 60), 64}}},
        {DEV_FAMILY_ZETA5, 32, 0x6A6A6A6A, 32, 440, 1, 16, 0x1C52A, 0x13E84, 0x00000000, 0x9F42, true,
         {{63, 8, 11}, {47, 1, 35}, {72, 3, 87}, {108, 2, 183}, {95, 1, 200}},
         {},
         {{"ZT5P20", 44, 4, chains(32, 200), 320}, {"ZT5P40", 52, 6, chains(32, 260), 400}}},
        {DEV_FAMILY_ZETA2, 32, 0x6A6A6A6A, 32, 440, 1, 0, 0x1C52A, 0x13E84, 0, 0x9F42, false,
         {{63, 8, 11}, {47, 1, 35}}, {}, {{"ZT2P10", 40, 4, chains(32, 120), 320}}},
        {DEV_FAMILY_ZETA6, 32, 0x6A6A6A6A, 32, 384, 0, 0, 0, 0, 0, 0, true, {{63, 8, 11}, {47, 1, 35}}, {},
         {{"ZT6P10", 40, 4, chains(32, 120), 320}}},
        {DEV_FAMILY_ZETAQ, 32, 0x6A6A6A6A, 32, 384, 0, 0, 0, 0, 0, 0, true, {}, {90},
         {{"ZQM10", 0, 6, {}, 0}, {"ZQM20", 0, 8, {}, 0}}},
    };
    return k_families;
}

std::string lower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

const SPPV_STANDIN_FAMILY* find_family(DEV_FAMILY_ENUM family)
{
    for (const SPPV_STANDIN_FAMILY& entry : families())
        if (entry.family == family)
            return &entry;
    return nullptr;
}

// Accepts the null that find_family() gives for an unknown family, so the two calls can be
// chained. Case is ignored in the die name.
const SPPV_STANDIN_DIE* find_die(const SPPV_STANDIN_FAMILY* family, const std::string& pcf)
{
    if (family == nullptr)
        return nullptr;
    for (const SPPV_STANDIN_DIE& die : family->dies)
        if (lower(die.pcf) == lower(pcf))
            return &die;
    return nullptr;
}

PGMIO_PCF_FILE_INFO make_file_info(const SPPV_STANDIN_FAMILY& family, const SPPV_STANDIN_DIE& die)
{
    PGMIO_PCF_FILE_INFO info;
    info.m_constants.m_cb_data_width = family.width;
    info.m_constants.m_n_frames = die.n_frames;
    info.m_constants.m_frame_length = die.frame_length;
    info.m_constants.m_chain_lengths = die.chains;
    info.m_has_preservation = family.preservation;
    // One bit per option register bit, rounded up to whole bytes, all set at first: 160 bits take
    // 20 bytes and 384 take 48.
    info.m_preservation.assign((family.option_reg_bits + 7) / 8, 0xFF);
    // The address splits into byte and bit: 120 is bit 0 of byte 15 and 121 is bit 1, so Zeta 4
    // ends with 0xFC in that byte.
    for (unsigned address : family.unpreserved)
        info.m_preservation[address >> 3] &= static_cast<uint8_t>(~(1u << (address & 7)));
    info.m_options = family.options;
    return info;
}

PGM_DEVICE device(const char* name, DEV_FAMILY_ENUM family, DEV_DIE_ENUM die, const char* pcf,
                  const char* family_pcf, bool hidden = false, bool fbgen = false)
{
    return PGM_DEVICE{name, family, die, pcf, family_pcf, hidden, fbgen, true, PGM_PCF_CONTAINER()};
}

// The pcf name of each device must match a die row of its family in families(), or the data access
// finds no die and answers 0. The elements must not move, since get_device_list() hands out their
// addresses.
const std::vector<PGM_DEVICE>& devices()
{
    static const std::vector<PGM_DEVICE> k_devices = {
        device("ZT4A016", DEV_FAMILY_ZETA4, DEV_DIE_ZT4_16, "ZT4P16", "zeta4"),
        device("ZT4B016", DEV_FAMILY_ZETA4, DEV_DIE_ZT4_16, "ZT4P16", "zeta4"),
        device("ZT4A025", DEV_FAMILY_ZETA4, DEV_DIE_ZT4_25, "ZT4P25", "zeta4"),
        device("ZT4X099", DEV_FAMILY_ZETA4, DEV_DIE_ZT4_99, "ZT4P99", "zeta4", true),
        device("ZT5S020", DEV_FAMILY_ZETA5, DEV_DIE_ZT5_20, "ZT5P20", "zeta5"),
        device("ZT5S040", DEV_FAMILY_ZETA5, DEV_DIE_ZT5_40, "ZT5P40", "zeta5"),
        device("ZT2S010", DEV_FAMILY_ZETA2, DEV_DIE_ZT2_10, "ZT2P10", "zeta2"),
        device("ZT6S010", DEV_FAMILY_ZETA6, DEV_DIE_ZT6_10, "ZT6P10", "zeta6", false, true),
        device("ZTQM010", DEV_FAMILY_ZETAQ, DEV_DIE_ZTQ_10, "ZQM10", "ZetaQ", false, true),
        device("ZTQM020", DEV_FAMILY_ZETAQ, DEV_DIE_ZTQ_20, "ZQM20", "ZetaQ", false, true),
    };
    return k_devices;
}

// Names the families for both directions of lookup. Zeta 3 is listed here although families() has
// no row for it, so its name resolves but its data does not.
const std::map<unsigned, const char*>& family_names()
{
    static const std::map<unsigned, const char*> k_names = {
        {DEV_FAMILY_ZETA5, "Zeta 5"}, {DEV_FAMILY_ZETA2, "Zeta 2"}, {DEV_FAMILY_ZETA4, "Zeta 4"},
        {DEV_FAMILY_ZETA3, "Zeta 3"}, {DEV_FAMILY_ZETA6, "Zeta 6"}, {DEV_FAMILY_ZETAQ, "Zeta Q"},
    };
    return k_names;
}

NPCF_BLOCK block(unsigned type, unsigned length)
{
    NPCF_BLOCK result;
    result.m_type = type;
    result.m_length = length;
    return result;
}

// The Zeta Q family description as typed blocks, which search_block_from_list() finds by number.
// Its word width, preamble, 32 and 384 bits repeat the Zeta Q row in families() and must be kept
// equal to it.
NPCF_FAMILY_INFO zetaq_family_parameters()
{
    NPCF_FAMILY_INFO family;
    family.m_config_data_width = 32;
    family.m_blocks.push_back(block(5, 32));
    NPCF_BLOCK preamble = block(9, 1);
    preamble.m_const_values.emplace_back(0x6A6A6A6A);
    family.m_blocks.push_back(preamble);
    family.m_blocks.push_back(block(22, 4));
    NPCF_BLOCK options = block(33, 38);
    NPCF_DYN_DATA jtag;
    jtag.m_entry = 9;
    jtag.m_length = 32;
    NPCF_DYN_DATA bits;
    bits.m_entry = 10;
    bits.m_length = 384;
    // The third numbers are the ones check_type_enum_supported() knows for table 4, so a new one
    // needs a name there. The entry at 90 is the address that the Zeta Q row lists as unpreserved.
    bits.m_ob_datas = {{11, 8, 43}, {35, 1, 46}, {60, 4, 50}, {70, 2, 51}, {80, 2, 52}, {90, 1, 53}};
    options.m_dyn_values = {jtag, bits};
    // push_back() stores a copy, so the block has to be complete by now.
    family.m_blocks.push_back(options);
    NPCF_BLOCK frame = block(34, 0);
    frame.m_has_frame = true;
    frame.m_frame.m_core_size = 16;
    family.m_blocks.push_back(frame);
    family.m_blocks.push_back(block(39, 12));
    family.m_blocks.push_back(block(77, 3));
    return family;
}

// Supplies the frame values as constants 5 and 6, for get_const_uint() to find, and eight chain
// lengths as one parameter.
NPCF_DEVICE_INFO zetaq_device_parameters(uint32_t frames, uint32_t frame_bits, uint32_t longest_chain)
{
    NPCF_DEVICE_INFO info;
    info.m_constants = {{5, frames}, {6, frame_bits}};
    NPCF_PARAMETER iocsr;
    iocsr.m_kind = 11;
    iocsr.m_sub_kind = 89;
    iocsr.m_length = 8;
    // Since 3 and 8 share no factor, the eight steps all differ: 300 gives 300, 240, 180, 280,
    // 220, 160, 260, 200. The longest chain must be at least 140, or the unsigned subtraction
    // wraps.
    for (uint32_t i = 0; i < 8; ++i)
        iocsr.m_const_values.push_back(longest_chain - 20 * ((i * 3) % 8));
    info.m_parameters.push_back(iocsr);
    return info;
}

} // namespace

// A line past the end counts as an empty chain.
unsigned PGMIO_F2P_CONSTANTS::get_iocsr_chain_length(unsigned data_line) const
{
    return data_line < m_chain_lengths.size() ? m_chain_lengths[data_line] : 0;
}

std::vector<const PGMIO_PCF_FILE_INFO*> PGM_PCF_CONTAINER::get_pcf_file_info(const std::string& pcf_name) const
{
    // One file information per die, built once and kept for the process.
    static std::map<std::string, PGMIO_PCF_FILE_INFO> s_infos = [] {
        std::map<std::string, PGMIO_PCF_FILE_INFO> infos;
        for (const SPPV_STANDIN_FAMILY& family : families())
            for (const SPPV_STANDIN_DIE& die : family.dies)
                infos.emplace(lower(die.pcf), make_file_info(family, die));
        return infos;
    }();
    // The keys were lowered when the map was built, but the name is looked up as given, so it must
    // arrive in lower case. The result holds one pointer into the static map, or nothing for an
    // unknown name.
    const auto found = s_infos.find(pcf_name);
    if (found == s_infos.end())
        return {};
    return {&found->second};
}

// The list points into devices() and includes the hidden device; skipping it is left to the
// caller.
const std::vector<const PGM_DEVICE*>& PGM_DEVICE_INDEX::get_device_list()
{
    static const std::vector<const PGM_DEVICE*> k_list = [] {
        std::vector<const PGM_DEVICE*> list;
        for (const PGM_DEVICE& entry : devices())
            list.push_back(&entry);
        return list;
    }();
    return k_list;
}

PGMIO_F2P::PGMIO_F2P(const PGM_DEVICE* device, const std::string& die_name) : m_device(device), m_die_name(die_name)
{
}

// The initialiser of m_die reads m_family, so m_family has to be declared before m_die in the
// class. The device of f2p must not be null. An unknown family or die is kept as null, which the
// accessors below answer with 0.
PGMIO_F2P_DATA_ACCESS::PGMIO_F2P_DATA_ACCESS(const PGMIO_F2P& f2p)
    : m_family(find_family(f2p.device()->get_user_family_type())), m_die(find_die(m_family, f2p.die_name()))
{
}

uint32_t PGMIO_F2P_DATA_ACCESS::get_option_preamble() const
{
    return m_family != nullptr ? m_family->preamble : 0;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_num_jtag_user_code_bits() const
{
    return m_family != nullptr ? m_family->jtag_bits : 0;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_num_option_reg_bits() const
{
    return m_family != nullptr ? m_family->option_reg_bits : 0;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_frame_start_pad_words() const
{
    return m_family != nullptr ? m_family->pad_words : 0;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_num_edcrc_bits() const
{
    return m_family != nullptr ? m_family->edcrc_bits : 0;
}

// Picks the word by the frame's place. On ZT5P20, with 4 frames, frame 0 gives 0x13E84, frames 1
// and 2 give 0, and frame 3 gives 0x9F42. On a die with a single frame the test for frame 0 would
// win.
uint32_t PGMIO_F2P_DATA_ACCESS::get_frame_start_word(unsigned frame, bool) const
{
    if (m_family == nullptr || m_die == nullptr)
        return 0;
    // This frame number is a marker that selects the CSR word, tested first because adding 1 to it
    // below would wrap to 0.
    if (frame == 0xFFFFFFFF)
        return m_family->csr_last_start;
    if (frame == 0)
        return m_family->cram_first_start;
    if (frame + 1 == m_die->n_frames)
        return m_family->cram_last_start;
    return m_family->frame_start;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_num_device_postamble_bits() const
{
    return m_die != nullptr ? m_die->postamble_bits : 0;
}

DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name)
{
    // strcasecmp() must not receive a null pointer, so a null name goes straight to
    // DEV_FAMILY_NONE.
    if (name != nullptr)
        for (const auto& [family, text] : family_names())
            if (::strcasecmp(text, name) == 0)
                return static_cast<DEV_FAMILY_ENUM>(family);
    return DEV_FAMILY_NONE;
}

const char* dstr_get_user_string(DEV_FAMILY_ENUM family)
{
    const auto found = family_names().find(family);
    return found != family_names().end() ? found->second : "";
}

const char* dstr_get_user_string(DEV_DIE_ENUM die)
{
    static const std::map<unsigned, const char*> k_dies = {
        {DEV_DIE_ZT4_16, "ZT4-16"}, {DEV_DIE_ZT4_25, "ZT4-25"}, {DEV_DIE_ZT4_99, "ZT4-99"},
        {DEV_DIE_ZT5_20, "ZT5-20"}, {DEV_DIE_ZT5_40, "ZT5-40"}, {DEV_DIE_ZT2_10, "ZT2-10"},
        {DEV_DIE_ZT6_10, "ZT6-10"}, {DEV_DIE_ZTQ_10, "ZTQ-10"}, {DEV_DIE_ZTQ_20, "ZTQ-20"},
    };
    const auto found = k_dies.find(die);
    return found != k_dies.end() ? found->second : "";
}

// Returns the first constant of the kind. A stored 0 and a missing constant both return 0, and
// only the optional found flag tells them apart.
uint32_t NPCF_DEVICE_INFO::get_const_uint(unsigned kind, bool* found) const
{
    for (const auto& [constant, value] : m_constants)
        if (constant == kind) {
            if (found != nullptr)
                *found = true;
            return value;
        }
    if (found != nullptr)
        *found = false;
    return 0;
}

// Accepts one family name and two device names in any case, and fills either the family or the
// device part, never both. Each success returns a new object to which no pointer is kept here.
NPCF_INFO* NPCF_DATA_SERVER::zentrel_get_npcf_info(const std::string& name, bool, bool, bool)
{
    const std::string key = lower(name);
    auto* info = new NPCF_INFO();
    if (key == "zetaq") {
        info->m_has_family = true;
        info->m_family = zetaq_family_parameters();
    } else if (key == "zqm10") {
        info->m_has_device = true;
        // The frame counts 6 and 8 equal those of the ZQM10 and ZQM20 rows in families() and must
        // change with them.
        info->m_device = zetaq_device_parameters(6, 320, 300);
    } else if (key == "zqm20") {
        info->m_has_device = true;
        info->m_device = zetaq_device_parameters(8, 416, 400);
    } else {
        delete info;
        return nullptr;
    }
    return info;
}

// Like the two searches below, takes a null list as empty and returns the first match. The pointer
// leads into the caller's vector and is valid only while that vector is unchanged.
const NPCF_BLOCK* NPCF_MANAGER::search_block_from_list(const std::vector<NPCF_BLOCK>* blocks, unsigned type)
{
    if (blocks != nullptr)
        for (const NPCF_BLOCK& entry : *blocks)
            if (entry.get_block_type() == type)
                return &entry;
    return nullptr;
}

const NPCF_DYN_DATA* NPCF_MANAGER::search_dyn_data_from_list(const std::vector<NPCF_DYN_DATA>* entries,
                                                             unsigned entry)
{
    if (entries != nullptr)
        for (const NPCF_DYN_DATA& data : *entries)
            if (data.get_entry() == entry)
                return &data;
    return nullptr;
}

// Both numbers must match, as one kind may occur with several sub-kinds.
const NPCF_PARAMETER* NPCF_MANAGER::search_parameter_from_list(const std::vector<NPCF_PARAMETER>* parameters,
                                                               unsigned kind, unsigned sub_kind)
{
    if (parameters != nullptr)
        for (const NPCF_PARAMETER& parameter : *parameters)
            if (parameter.get_kind() == kind && parameter.get_sub_kind() == sub_kind)
                return &parameter;
    return nullptr;
}

// Only table 4 has names here. The name is written on success alone, so after a false result the
// caller's text is as it was.
bool NPCF_MANAGER::check_type_enum_supported(unsigned table, unsigned type, std::string* name, void*)
{
    static const std::map<unsigned, const char*> k_option_bit_types = {
        {43, "POF_ID"}, {46, "DECOMPRESS"}, {50, "CONF_CLOCK"},
        {51, "RESERVED_CFG"}, {52, "USER_IO_MODE"}, {53, "SPARE_BIT"},
    };
    if (table != 4)
        return false;
    const auto found = k_option_bit_types.find(type);
    if (found == k_option_bit_types.end())
        return false;
    if (name != nullptr)
        *name = found->second;
    return true;
}
