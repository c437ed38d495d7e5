// Test command lines: the line kinds, the five fields, and the lookups that
// turn fields into rows, bits and configuration values of the rig tables.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_check.h"

#include "genutil.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

const std::string::size_type npos = std::string::npos;

// The text from start up to two characters before end (the writer's blank
// before the next mark is dropped); empty when the marks stand closer.
std::string field_between(const std::string& line, std::string::size_type start, std::string::size_type end)
{
    // A gap of one between the marks would make the unsigned length below wrap round to a huge
    // count, so this test has to come first. It also covers an end that lies before start.
    if (end < start + 2)
        return std::string();
    // The character before end is dropped without a look at it. With marks at 0 and 5, as in "@abc
    // @", the result is characters 1 to 3, "abc". Blanks after the first mark stay in the field.
    return line.substr(start + 1, end - start - 2);
}

bool all_of(const std::string& text, int (*test)(int))
{
    // The loop variable is unsigned char because the ctype tests are undefined for negative
    // values. Empty text passes, as no character fails.
    for (unsigned char c : text)
        if (!test(c))
            return false;
    return true;
}

// Reads a number that passed its digit test; false when it needs more than
// 32 bits, so a long digit text never wraps onto a small row number.
bool read_uint32(const std::string& text, int base, unsigned& value)
{
    const uint64_t number = gen_local_strtoQWORD(text.c_str(), nullptr, base);
    // Counts the digits after the leading zeros, so "0000000012" counts as 2. For text of zeros
    // alone the search gives npos, which min turns into the text's length, and the count is 0.
    const std::string::size_type digits = text.size() - std::min(text.find_first_not_of('0'), text.size());
    // The digit count rejects text too long for the 64-bit conversion to be relied on; the range
    // test then catches ten-digit decimals such as 4294967296. On failure value is left untouched.
    if (digits > (base == 10 ? 10u : 8u) || number > 0xFFFFFFFFull)
        return false;
    value = static_cast<unsigned>(number);
    return true;
}

}  // namespace

// The prefix must stand at the very start of the line. PGMD_PLTV_INVALID_TEST is never returned: a
// line with neither prefix ends in the internal error.
PGMD_PLTV_TEST_TYPE PGMD_PLTV_GENERATOR::check_test_header(std::string line)
{
    if (line.compare(0, PGMD_PLTV_CMD_STRING.size(), PGMD_PLTV_CMD_STRING) == 0)
        return PGMD_PLTV_CMD_TEST;
    if (line.compare(0, PGMD_PLTV_PROCESS_STRING.size(), PGMD_PLTV_PROCESS_STRING) == 0)
        return PGMD_PLTV_PROCESS_TEST;
    PGMD_GENERATOR_FAIL("type != PGMD_PLTV_INVALID_TEST");
}

void PGMD_PLTV_GENERATOR::remove_comment(std::string* line)
{
    const std::string::size_type index = line->find('!');
    if (index == npos)
        return;
    PGMD_GENERATOR_CHECK(index > 0, "index > 0");
    // Cuts from the character before the mark, so "a !b" becomes "a". A mark at position 0 has no
    // such character, hence the check above.
    line->erase(index - 1);
}

std::vector<std::string> PGMD_PLTV_GENERATOR::parse_test_cmd(std::string line)
{
    if (check_test_header(line) != PGMD_PLTV_CMD_TEST)
        return {};
    // A '#' ends the last field even when a '!' stands earlier; '!' is looked for when there is no
    // '#'. With neither, last_index stays npos, which passes the check below.
    std::string::size_type last_index = line.find('#');
    if (last_index == npos)
        last_index = line.find('!');
    PGMD_GENERATOR_CHECK(last_index > 0, "last_index > 0");

    std::string::size_type at[5];
    at[0] = line.find('@');
    for (unsigned k = 1; k < 5; ++k)
    {
        // Five '@' marks are required. Once one is missing the search is not restarted from npos +
        // 1, which would wrap to the start of the line.
        at[k] = at[k - 1] == npos ? npos : line.find('@', at[k - 1] + 1);
        PGMD_GENERATOR_CHECK(at[k - 1] != npos && at[k] != npos,
                             "start_index != STL_STRING::npos && end_index != STL_STRING::npos");
    }
    std::vector<std::string> fields;
    for (unsigned k = 0; k < 4; ++k)
        fields.push_back(field_between(line, at[k], at[k + 1]));
    // Without an end mark the fifth field runs to the end of the line and keeps its last
    // character, unlike the other fields.
    fields.push_back(last_index == npos ? line.substr(at[4] + 1) : field_between(line, at[4], last_index));
    return fields;
}

bool PGMD_PLTV_GENERATOR::check_all_digit(std::string text, unsigned& value)
{
    value = 0;
    return all_of(text, ::isdigit) && read_uint32(text, 10, value);
}

bool PGMD_PLTV_GENERATOR::check_all_hex(std::string addr, unsigned& addr_int)
{
    addr_int = 0;
    return all_of(addr, ::isxdigit) && read_uint32(addr, 16, addr_int);
}

bool PGMD_PLTV_GENERATOR::get_database_index(unsigned list_type, std::string text, unsigned& index)
{
    const PGMD_PLTV_MAPPING& entry = PGMD_PLTV_MAPPING_LIST[list_type];
    // Digits are tried first, so "2" means row 2 even if an entry bears that name, and a number
    // past the end fails without a name search. Digit text too big for 32 bits falls through to
    // the names.
    if (check_all_digit(text, index))
        return index < entry.count;
    const std::string wanted = stl_toupper(text);
    for (index = 0; index < entry.count; ++index)
        if (stl_toupper(entry.list[index].name) == wanted || stl_toupper(entry.list[index].short_name) == wanted)
            return true;
    return false;
}

unsigned PGMD_PLTV_GENERATOR::get_dut_index(std::string dut, bool database_row)
{
    unsigned index = 0;
    const bool status = get_database_index(PGMD_PLTV_DUT_INDEX, dut, index);
    PGMD_GENERATOR_CHECK(status, "status");
    // Rows of PGMD_PLTV_DATABASE_LIST lie one above those of the DUT list, so DUT row 3 is
    // database row 4.
    return database_row ? index + 1 : index;
}

unsigned PGMD_PLTV_GENERATOR::get_flash_card_from_flash(std::string memory)
{
    unsigned row = 0;
    if (!get_database_index(PGMD_PLTV_FLASH_INDEX, memory, row))
        return 0xFFFFFFFF;
    unsigned flash_card_index = 0xFFFFFFFF;
    // Card and flash values are bit masks; the lowest card row sharing a bit with the flash wins.
    // A listed memory that no card carries is an internal error, not 0xFFFFFFFF.
    for (unsigned card = 0; card < PGMD_PLTV_FLASH_CARD_COUNT && flash_card_index == 0xFFFFFFFF; ++card)
        if (PGMD_PLTV_FLASH_CARD_LIST[card].value & PGMD_PLTV_FLASH_LIST[row].value)
            flash_card_index = card;
    PGMD_GENERATOR_CHECK(flash_card_index != 0xFFFFFFFF, "flash_card_index != DWORD(-1)");
    return flash_card_index;
}

unsigned PGMD_PLTV_GENERATOR::get_addr(unsigned div, std::string addr)
{
    PGMD_GENERATOR_CHECK(div != 0, "div != 0");
    unsigned addr_int = 0;
    // The call that fills addr_int sits inside the check, so the macro must go on evaluating its
    // condition in every build.
    PGMD_GENERATOR_CHECK(check_all_hex(addr, addr_int), "check_all_hex(addr, addr_int)");
    // Two fifths of the address, rounded down to a 64 KB boundary, plus 0x20000: 01000000 gives
    // 0x666666, then 0x660000, then 0x680000. Dividing before doubling keeps the product within 32
    // bits.
    return ((2u * (addr_int / 5u)) & 0xFFFF0000u) + 0x20000u;
}

std::string PGMD_PLTV_GENERATOR::get_addr(std::string addr, unsigned div)
{
    return stl_sprintf("%08X", get_addr(div, addr));
}

unsigned PGMD_PLTV_GENERATOR::convert_one_hot_enum_to_index(unsigned one_hot_enum)
{
    PGMD_GENERATOR_CHECK(one_hot_enum != 0, "one_hot_enum != 0");
    // __builtin_ctz is undefined for 0, so the check above must precede it. 32 gives 5; 48 gives
    // 4, and the next check rejects it because 1 << 4 is not 48.
    const unsigned bit = static_cast<unsigned>(__builtin_ctz(one_hot_enum));
    PGMD_GENERATOR_CHECK(one_hot_enum == (1u << bit), "one_hot_enum == 0");
    return bit;
}

unsigned PGMD_PLTV_GENERATOR::active_scheme_type(std::string scheme)
{
    // Bits 16 and 32 are rows 4 and 5 of the scheme list. The comparison is case-sensitive and
    // takes no short names or row numbers, unlike get_database_index.
    for (unsigned bit : {16u, 32u})
        if (scheme == PGMD_PLTV_SCHEME_LIST[convert_one_hot_enum_to_index(bit)].name)
            return bit;
    return 0;
}

std::string PGMD_PLTV_GENERATOR::long_to_short_name(unsigned list_type, std::string name)
{
    const PGMD_PLTV_MAPPING& entry = PGMD_PLTV_MAPPING_LIST[list_type];
    PGMD_GENERATOR_CHECK(entry.count > 0, "type_count > 0");
    // Matches the long name in its exact case; a name not in the list gives an empty string.
    for (unsigned row = 0; row < entry.count; ++row)
        if (entry.list[row].name == name)
            return entry.list[row].short_name;
    return std::string();
}

std::string PGMD_PLTV_GENERATOR::get_supermode_test_string(unsigned dut, unsigned scheme, unsigned vccpgm,
                                                           unsigned memory, bool compression)
{
    std::string text = PGMD_SUPERTEST_KEYWORD + "Dut: " + PGMD_PLTV_DUT_LIST[dut].name +
                       ";\tScheme: " + PGMD_PLTV_SCHEME_LIST[scheme].name +
                       ";\tVCCPGM: " + PGMD_PLTV_VCCPGM_LIST[vccpgm].name + ";\tMemory: ";
    // 0xFFFFFFFF stands for no memory and prints "-". The other arguments index their tables
    // unchecked, so they must be valid rows.
    text += memory == 0xFFFFFFFF ? "-" : PGMD_PLTV_FLASH_LIST[memory].name;
    return text + ";\tCompression:" + (compression ? "ON;" : "OFF;");
}

unsigned PGMD_PLTV_GENERATOR::get_dut_config_information(const PGMD_PLTV_SCHEME_INFO* first,
                                                         const PGMD_PLTV_SCHEME_INFO* second, unsigned scheme_bit,
                                                         bool compression, bool encryption, unsigned& data_width,
                                                         unsigned& first_value, unsigned& second_value,
                                                         unsigned& second_jtag_value)
{
    struct CASE
    {
        // The last three columns are indexes into the two scheme tables, one for each kind of
        // image.
        unsigned bit, width, plain, encrypted, compressed;
    };
    static const CASE cases[] = {{1, 1, 0, 0, 0},     {2, 8, 1, 2, 3},      {4, 16, 4, 5, 6},
                                 {8, 32, 7, 8, 9},    {16, 1, 10, 10, 10},  {32, 4, 10, 10, 10},
                                 {64, 1, 11, 11, 11}};
    // Read before the search, so it is set even for an unknown scheme bit, when the other outputs
    // keep their old values. Entry 11 is also the one scheme bit 64 selects.
    second_jtag_value = (*second)[11];
    for (const CASE& c : cases)
    {
        if (c.bit != scheme_bit)
            continue;
        // Compression takes precedence over encryption: scheme bit 4 with both set gives index 6
        // and width 16.
        const unsigned index = compression ? c.compressed : encryption ? c.encrypted : c.plain;
        data_width = c.width;
        first_value = (*first)[index];
        second_value = (*second)[index];
        return index;
    }
    return 0xFFFFFFFF;
}

bool PGMD_PLTV_GENERATOR::check_active_flash_density_and_scheme(std::string dut, std::string scheme,
                                                                unsigned active_flash, bool& single_page)
{
    single_page = false;
    unsigned dut_row = 0;
    if (!get_database_index(PGMD_PLTV_DUT_INDEX, dut, dut_row))
        return false;
    const PGMD_PLTV_TYPE_INFO& flash = PGMD_PLTV_ACTIVE_FLASH_LIST[active_flash];
    const unsigned type = active_scheme_type(scheme);
    // Scheme bit 32 needs a flash whose short name is the quad string; bit 16 accepts any row.
    if (type == 0 || (type == 32 && flash.short_name != PGMD_PLTV_ACTICE_FLASH_SUPPORT_QUAD_STRING))
        return false;
    const unsigned page1 = get_addr(2, PGMD_PLTV_DATABASE_LIST[dut_row + 1].page1_address);
    // Two pages need twice the page-1 address: 0x680000 needs a flash value of at least 0xD00000.
    // A smaller flash is still accepted, with single_page set for the caller to act on.
    if (2u * page1 > flash.value)
        single_page = true;
    return true;
}
