// The file-type catalogue and the extension kinds the converter names.
#include "filepaths.h"

#include <gtest/gtest.h>

TEST(FioFileTypes, DefaultExtensionsBothWays)
{
    const struct
    {
        FIO_FILE_TYPE type;
        const char* extension;
    } cases[] = {{40, ".hex"}, {54, ".bin"}, {75, ".sof"}, {76, ".pof"}, {82, ".rbf"}, {83, ".msf"},
                 {85, ".pmsf"}, {103, ".ekp"}, {210, ".zky"}, {211, ".zek"}, {212, ".fuse"},
                 {FIO_FILE_TYPE_MIF, ".mif"}, {FIO_FILE_TYPE_ZLK, ".zlk"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(fio_get_default_extension_string(c.type), c.extension);
        // substr(1) drops the dot, so "hex" must give the same type as ".hex".
        EXPECT_EQ(fio_get_file_type(std::string(c.extension).substr(1)), c.type);
        // The .sof row is looked up in capitals, the others as they stand, which covers the dotted
        // form and one case-insensitive lookup.
        EXPECT_EQ(fio_get_file_type(std::string(c.extension) == ".sof" ? ".SOF" : c.extension), c.type);
    }
    // Unknown values have their own answers: an empty string for a number, FIO_INVALID_FILE for a
    // text.
    EXPECT_EQ(fio_get_default_extension_string(999), "");
    EXPECT_EQ(fio_get_file_type(".xyz"), FIO_INVALID_FILE);
}

TEST(FioFileTypes, TheConvertersExtensionKindsAreDistinct)
{
    // Going to text and back proves them distinct: if two kinds shared an ending, the lookup could
    // return only one of them, and the other would fail.
    const FIO_EXTENSION_TYPE kinds[] = {48, 53, 63, 65, 66, 84, 91, 93, 96, 97, 143, 247, 248};
    for (FIO_EXTENSION_TYPE kind : kinds)
    {
        const std::string text = fio_get_extension_string(kind);
        // An empty text ends the test here, since looking it up would say nothing about the kind.
        ASSERT_FALSE(text.empty()) << kind;
        EXPECT_EQ(fio_get_extension_type(text), kind) << text;
    }
}

TEST(FioFileTypes, DialogFiltersOfFileTypesAndExtensionKinds)
{
    const struct
    {
        FIO_FILE_TYPE type;
        const char* filter;
    } types[] = {{FIO_FILE_TYPE_IPS, "I/O Pin State Files (*.ips)"},
                 {FIO_FILE_TYPE_EKP, "Encryption Key Programming Files (*.ekp)"},
                 {FIO_FILE_TYPE_ZKY, "Root Public Key Files (*.zky)"},
                 {FIO_FILE_TYPE_RBF, "Raw Binary Files (*.rbf)"},
                 {FIO_FILE_TYPE_PFG, "Programming File Generator Files (*.pfg)"}};
    for (const auto& c : types)
        EXPECT_EQ(fio_get_file_type_filter(c.type, true), c.filter);
    // With false only the bare pattern comes back, without the description and the parentheses.
    EXPECT_EQ(fio_get_file_type_filter(FIO_FILE_TYPE_SOF, false), "*.sof");
    EXPECT_EQ(fio_get_file_type_filter(999, true), "");

    EXPECT_EQ(fio_get_extension_type_filter(84, true), "SRAM Object Files (*.sof)");  // a file type's default
    // Here the label is just the ending in capitals, where 84 above has the full description of
    // its file type.
    EXPECT_EQ(fio_get_extension_type_filter(108, true), "JIC Files (*.jic)");
    EXPECT_EQ(fio_get_extension_type_filter(108, false), "*.jic");
    // An unknown kind gives an empty filter, not one with an empty pattern.
    EXPECT_EQ(fio_get_extension_type_filter(9999, true), "");
}
