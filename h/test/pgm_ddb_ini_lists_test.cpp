// The setting lists: row counts, owner groups and stored descriptions as the
// common library's getters and the report mail expect them, and stored key
// names and descriptions that unscramble to the plain listing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pgm_common_scramble_alphabet.h"
#include "pgm_ddb_struct_auto_export.h"

namespace {

// Unscrambles a stored text the way the data scrambler reads it back: six
// bits per alphabet character, least significant bit first, into a packed
// form of a 32-bit little-endian length and a zlib stream of that many
// bytes. Written apart from the tool that made the texts, so a fault in
// either shows. False for a text that does not read back.
bool unscramble(const std::string& text, std::string& data)
{
    const std::string alphabet = PGM_COMMON_SCRAMBLE_ALPHABET;
    std::vector<unsigned char> packed((6 * text.size() + 7) / 8, 0);
    size_t bit = 0;
    for (char c : text)
    {
        const size_t value = alphabet.find(c);
        if (value == std::string::npos)
            return false;
        for (int b = 0; b < 6; ++b, ++bit)
            if (value & (1u << b))
                packed[bit / 8] |= 1u << (bit % 8);
    }
    if (packed.size() <= 4)
        return false;
    const uLong length = packed[0] | packed[1] << 8 | packed[2] << 16 | uLong(packed[3]) << 24;
    if (length == 0)
        return false;
    std::vector<unsigned char> out(length);
    uLongf out_length = length;
    if (uncompress(out.data(), &out_length, packed.data() + 4, packed.size() - 4) != Z_OK ||
        out_length != length)
        return false;
    data.assign(out.begin(), out.end());
    return true;
}

struct LISTED
{
    std::string key_name;
    std::uint32_t check_value;
    std::string owner_group;
    std::string description;
};

// The plain listing the stored rows were made from, by list name.
std::map<std::string, std::vector<LISTED>> read_listing()
{
    std::map<std::string, std::vector<LISTED>> lists;
    std::ifstream in(ZENTREL_SOURCE_DIR "/h/tools/pgm_common_ini.csv");
    EXPECT_TRUE(in.good()) << "listing missing";
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line))
    {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');)
            f.push_back(field);
        if (line.back() == ',')
            f.push_back("");
        EXPECT_EQ(f.size(), 7u) << line;
        if (f.size() != 7)
            continue;
        lists[f[0]].push_back({f[3], std::uint32_t(std::stoul(f[4], nullptr, 16)), f[5], f[6]});
    }
    return lists;
}

struct LIST_CASE
{
    const char* name;
    const PGM_COMMON_INI_STRUCT* rows;
    size_t count;
    size_t bound;  // the index enumeration's _MAX value, or the count
    std::vector<const char*> owners;
    std::vector<bool> described;
};

const std::vector<LIST_CASE>& list_cases()
{
    static const std::vector<LIST_CASE> cases = {
        {"BOOLEAN", PGM_COMMON_INI_BOOLEAN_ENUM_LIST.data(), PGM_COMMON_INI_BOOLEAN_ENUM_LIST.size(),
         PGM_COMMON_INI_BOOLEAN_MAX,
         {"FID", "FID", "PGMIO", "QUENBY", "PGMIO", "BITASM", "QUENBY", "QUENBY", "BITASM", "BITASM"},
         {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"ENCRYPTED_BOOLEAN", PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST.data(),
         PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST.size(), PGM_COMMON_INI_ENCRYPTED_BOOLEAN_MAX,
         {"ENCRYPTION", "BITASM", "PGMIO", "PGM", "BITASM", "PGM"},
         {1, 1, 1, 1, 0, 1}},
        {"ENCRYPTED_TIMING_BOOLEAN", PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST.data(),
         PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST.size(),
         PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_MAX,
         {"FBGEN", "QUENBY", "", "BITASM", "PGMIO", "PGMIO"},
         {1, 1, 1, 1, 1, 1}},
        {"INTEGER", PGM_COMMON_INI_INTEGER_ENUM_LIST.data(), PGM_COMMON_INI_INTEGER_ENUM_LIST.size(),
         PGM_COMMON_INI_INTEGER_MAX, {"BITASM", "BITASM", "BITASM"}, {1, 1, 0}},
        {"ENCRYPTED_INTEGER", PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM_LIST.data(),
         PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM_LIST.size(), PGM_COMMON_INI_ENCRYPTED_INTEGER_MAX,
         {"", "BITASM", "PGMIO"}, {1, 1, 1}},
        {"STRING", PGM_COMMON_INI_STRING_ENUM_LIST.data(), PGM_COMMON_INI_STRING_ENUM_LIST.size(),
         PGM_COMMON_INI_STRING_MAX, {"FID", "BITASM", "BITASM"}, {0, 0, 0}},
        {"ENCRYPTED_STRING", PGM_COMMON_INI_ENCRYPTED_STRING_ENUM_LIST.data(),
         PGM_COMMON_INI_ENCRYPTED_STRING_ENUM_LIST.size(), PGM_COMMON_INI_ENCRYPTED_STRING_MAX,
         {"BITASM", "BITASM", "BITASM", "BITASM", "BITASM", "BITASM", "BITASM", "PGMIO", "PGMIO",
          "PGMIO", "PGMIO"},
         std::vector<bool>(11, true)},
        {"DUMMY_STRING", PGM_COMMON_INI_DUMMY_STRING_ENUM_LIST.data(),
         PGM_COMMON_INI_DUMMY_STRING_ENUM_LIST.size(), 6,
         {"", "FBGEN", "PGMIO", "PGMIO", "EMAIL", "BITASM"}, {1, 1, 0, 0, 1, 0}},
        {"EMAIL_ADDR", PGM_COMMON_INI_EMAIL_ADDR_ENUM_LIST.data(),
         PGM_COMMON_INI_EMAIL_ADDR_ENUM_LIST.size(), PGM_COMMON_INI_EMAIL_ADDR_MAX,
         std::vector<const char*>(9, "EMAIL"), std::vector<bool>(9, true)},
    };
    return cases;
}

TEST(SettingLists, CountsOwnerGroupsAndStoredDescriptions)
{
    const std::vector<size_t> counts = {10, 6, 6, 3, 3, 3, 11, 6, 9};
    ASSERT_EQ(list_cases().size(), counts.size());
    ASSERT_EQ(std::size(PGM_COMMON_INI_SUPPORTED_TYPE_MAP), counts.size());
    EXPECT_EQ(PGM_COMMON_INI_TYPE_MAX, 9);
    size_t rows = 0;
    for (size_t l = 0; l < counts.size(); ++l)
    {
        const LIST_CASE& c = list_cases()[l];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.count, counts[l]);
        EXPECT_EQ(c.bound, counts[l]);
        // The type map lists the lists in build order; its first three rows
        // are the kinds that gate generator parameters.
        EXPECT_EQ(PGM_COMMON_INI_SUPPORTED_TYPE_MAP[l].count, counts[l]);
        EXPECT_EQ(PGM_COMMON_INI_SUPPORTED_TYPE_MAP[l].table, c.rows);
        ASSERT_EQ(c.owners.size(), c.count);
        for (size_t i = 0; i < c.count; ++i)
        {
            EXPECT_EQ(c.rows[i].owner_group, c.owners[i]) << "row " << i;
            EXPECT_FALSE(c.rows[i].key_name.empty()) << "row " << i;
            EXPECT_EQ(!c.rows[i].description.empty(), bool(c.described[i])) << "row " << i;
        }
        rows += c.count;
    }
    EXPECT_EQ(rows, 57u);
    EXPECT_EQ(PGM_COMMON_INI_TYPE_BOOLEAN, 0);
    EXPECT_EQ(PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN, 1);
    EXPECT_EQ(PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN, 2);
}

TEST(SettingLists, StoredTextsUnscrambleToTheListing)
{
    const auto listing = read_listing();
    std::set<std::string> names;
    std::set<std::uint32_t> checks;
    for (const LIST_CASE& c : list_cases())
    {
        SCOPED_TRACE(c.name);
        const auto listed = listing.find(c.name);
        ASSERT_NE(listed, listing.end());
        ASSERT_EQ(listed->second.size(), c.count);
        for (size_t i = 0; i < c.count; ++i)
        {
            const PGM_COMMON_INI_STRUCT& row = c.rows[i];
            const LISTED& plain = listed->second[i];
            std::string key;
            ASSERT_TRUE(unscramble(row.key_name, key)) << "row " << i;
            EXPECT_EQ(key, plain.key_name) << "row " << i;
            // The store compares names without regard to case.
            std::string upper = key;
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            EXPECT_TRUE(names.insert(upper).second) << key << " occurs twice";
            // The plain name never stands in the table.
            EXPECT_EQ(row.key_name.find(key), std::string::npos);
            if (plain.description.empty())
                EXPECT_EQ(row.description, "");
            else
            {
                std::string description;
                ASSERT_TRUE(unscramble(row.description, description)) << "row " << i;
                EXPECT_EQ(description, plain.description) << "row " << i;
            }
            EXPECT_EQ(row.check_value, plain.check_value) << "row " << i;
            EXPECT_TRUE(checks.insert(row.check_value).second) << "check value of " << key;
            EXPECT_EQ(row.owner_group, plain.owner_group) << "row " << i;
        }
    }
    EXPECT_EQ(names.size(), 57u);
}

TEST(SettingLists, ReportMailAddressesAndDomain)
{
    std::string domain;
    ASSERT_TRUE(unscramble(PGM_COMMON_INI_DUMMY_STRING_ENUM_LIST[4].description, domain));
    EXPECT_NE(domain.find('.'), std::string::npos) << domain;
    EXPECT_EQ(domain.find('@'), std::string::npos) << domain;
    for (const PGM_COMMON_INI_STRUCT& row : PGM_COMMON_INI_EMAIL_ADDR_ENUM_LIST)
    {
        std::string local_part;
        ASSERT_TRUE(unscramble(row.description, local_part));
        EXPECT_FALSE(local_part.empty());
        EXPECT_EQ(local_part.find_first_of("@ \\\""), std::string::npos) << local_part;
    }
    EXPECT_EQ(PGM_COMMON_INI_EMAIL_ADDR_SENDER, 0);
}

TEST(SettingLists, ScrambledTextsUseOnlyTheAlphabet)
{
    const std::string alphabet = PGM_COMMON_SCRAMBLE_ALPHABET;
    EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 64u);
    EXPECT_EQ(alphabet.find_first_of(" \t\r\n\"\\"), std::string::npos);
    for (const LIST_CASE& c : list_cases())
        for (size_t i = 0; i < c.count; ++i)
            for (const std::string* text : {&c.rows[i].key_name, &c.rows[i].description})
                EXPECT_EQ(text->find_first_not_of(alphabet), std::string::npos)
                    << c.name << " row " << i;
}

}  // namespace
