/*
 * Translates between numeric extension types, extension texts and file types, and builds dialog
 * filter texts from them. Two constant tables hold the data and are searched from the top: one
 * pairs extension types with texts, the other gives file types a default text and a description.
 * The text links the two: an extension type reaches a description by becoming its text, which is
 * then looked up as a file type. A miss gives an empty string or the matching invalid constant, so
 * callers have to test the result.
 */
#include "filepaths.h"

#include "fio_text.h"

namespace {

struct EXTENSION_ENTRY
{
    FIO_EXTENSION_TYPE type;
    const char* text;
};

// One table for both directions; see the header for where the numbers come
// from.
const EXTENSION_ENTRY EXTENSIONS[] = {
    {5, ".txt"},     {48, ".mif"},    {53, ".amif"},  {65, ".fbin"},  {66, ".ebin"},  {93, ".smsf"},
    {96, ".psm"},    {97, ".ppb"},    {143, ".rbfv"}, {247, ".rbf8"}, {248, ".rbf16"},
    {49, ".hex"},    {63, ".bin"},   {83, ".cdf"},   {84, ".sof"},   {85, ".pof"},
    {86, ".jam"},    {87, ".jbc"},    {88, ".svf"},   {89, ".hexout"}, {91, ".rbf"},  {92, ".msf"},
    {94, ".pmsf"},   {100, ".isc"},   {101, ".map"},  {103, ".ttf"},  {105, ".cof"},  {106, ".rpd"},
    {107, ".zud"},   {108, ".jic"},   {111, ".ips"},  {113, ".ekp"},  {114, ".hiof"}, {115, ".flash"},
    {238, ".ihx"},   {241, ".zky"},   {242, ".zek"},   {243, ".fuse"}, {245, ".cert"},
    {240, ".pfg"},
};

}  // namespace

// FIO_PATH::extension takes the empty string of a type without a row as its sign to leave the path
// alone.
std::string FIO_EXTENSION_TYPE_INFO::get_extension_string(FIO_EXTENSION_TYPE type)
{
    for (const EXTENSION_ENTRY& entry : EXTENSIONS)
        if (entry.type == type)
            return entry.text;
    return std::string();
}

FIO_EXTENSION_TYPE FIO_EXTENSION_TYPE_INFO::get_extension_type(const std::string& extension)
{
    // The comparison below is exact and the table's texts are lower case with a leading dot, so
    // the wanted text is brought to that form first. A row added in another form would not be
    // found from its text.
    std::string wanted = fio_lower(fio_with_dot(extension));
    for (const EXTENSION_ENTRY& entry : EXTENSIONS)
        if (wanted == entry.text)
            return entry.type;
    return FIO_INVALID_EXTENSION;
}

std::string fio_get_extension_string(FIO_EXTENSION_TYPE type)
{
    return FIO_EXTENSION_TYPE_INFO::get_extension_string(type);
}

FIO_EXTENSION_TYPE fio_get_extension_type(const std::string& extension)
{
    return FIO_EXTENSION_TYPE_INFO::get_extension_type(extension);
}

namespace {

struct FILE_TYPE_ENTRY
{
    FIO_FILE_TYPE type;
    const char* text;
    const char* description;  // of the dialog filter
};

// The texts have to stay lower case and dotted, because fio_get_file_type compares them exactly.
// Each stands in one row; of two equal ones the upper would win. The texts .zlk, .pem, .key and
// .zip have no row in EXTENSIONS, so they are known as file types but not as extension types.
const FILE_TYPE_ENTRY FILE_TYPES[] = {
    {FIO_FILE_TYPE_HEX, ".hex", "Hexadecimal Record Files"},
    {FIO_FILE_TYPE_MIF, ".mif", "Memory Initialization Files"},
    {FIO_FILE_TYPE_BIN, ".bin", "Binary Files"},
    {FIO_FILE_TYPE_SOF, ".sof", "SRAM Object Files"},
    {FIO_FILE_TYPE_POF, ".pof", "Programmer Object Files"},
    {FIO_FILE_TYPE_RBF, ".rbf", "Raw Binary Files"},
    {FIO_FILE_TYPE_MSF, ".msf", "Mask Settings Files"},
    {FIO_FILE_TYPE_PMSF, ".pmsf", "Partial-Masked SRAM Object Files"},
    {FIO_FILE_TYPE_IPS, ".ips", "I/O Pin State Files"},
    {FIO_FILE_TYPE_EKP, ".ekp", "Encryption Key Programming Files"},
    {FIO_FILE_TYPE_PFG, ".pfg", "Programming File Generator Files"},
    {FIO_FILE_TYPE_ZKY, ".zky", "Root Public Key Files"},
    {FIO_FILE_TYPE_ZEK, ".zek", "Encryption Key Files"},
    {FIO_FILE_TYPE_FUSE, ".fuse", "Fuse Files"},
    {FIO_FILE_TYPE_ZLK, ".zlk", "Encryption Lock Files"},
    {FIO_FILE_TYPE_PEM, ".pem", "Private Key Files"},
    {FIO_FILE_TYPE_KEY, ".key", "Key Files"},
    {FIO_FILE_TYPE_FW, ".zip", "Co-signed Firmware Files"},
    {FIO_FILE_TYPE_HEXOUT, ".hexout", "HEXOUT Files"},
    {FIO_FILE_TYPE_TTF, ".ttf", "TTF Files"},
    {FIO_FILE_TYPE_RPD, ".rpd", "RPD Files"},
    {FIO_FILE_TYPE_JIC, ".jic", "JIC Files"},
    {FIO_FILE_TYPE_HIOF, ".hiof", "HIOF Files"},
    {FIO_FILE_TYPE_IHX, ".ihx", "Hexadecimal Data Files"},
};

// The result points into the constant table, so it stays valid and is not the caller's to free;
// null means that no row has the type.
const FILE_TYPE_ENTRY* find_file_type(FIO_FILE_TYPE type)
{
    for (const FILE_TYPE_ENTRY& entry : FILE_TYPES)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

// "Description (*.ext)", or "*.ext" alone.
std::string filter_text(const std::string& description, const std::string& extension, bool with_description)
{
    const std::string pattern = "*" + extension;
    return with_description ? description + " (" + pattern + ")" : pattern;
}

}  // namespace

std::string fio_get_default_extension_string(FIO_FILE_TYPE type)
{
    const FILE_TYPE_ENTRY* entry = find_file_type(type);
    return entry ? entry->text : std::string();
}

std::string fio_get_file_type_filter(FIO_FILE_TYPE type, bool with_description)
{
    const FILE_TYPE_ENTRY* entry = find_file_type(type);
    // An unknown type gets an empty filter, not the bare "*" that an empty extension would make.
    return entry ? filter_text(entry->description, entry->text, with_description) : std::string();
}

std::string fio_get_extension_type_filter(FIO_EXTENSION_TYPE type, bool with_description)
{
    // Type 63 becomes ".bin", which is a file type's text, and gives "Binary Files (*.bin)". Type
    // 105 becomes ".cof", which no file type has, and gives "COF Files (*.cof)". The empty test
    // comes first because substr(1) of an empty string throws.
    const std::string extension = fio_get_extension_string(type);
    if (extension.empty())
        return std::string();
    // A kind that is some file type's default shares that type's description.
    const FILE_TYPE_ENTRY* entry = find_file_type(fio_get_file_type(extension));
    std::string description = entry ? entry->description : fio_upper(extension.substr(1)) + " Files";
    return filter_text(description, extension, with_description);
}

FIO_FILE_TYPE fio_get_file_type(const std::string& extension)
{
    std::string wanted = fio_lower(fio_with_dot(extension));
    for (const FILE_TYPE_ENTRY& entry : FILE_TYPES)
        if (wanted == entry.text)
            return entry.type;
    return FIO_INVALID_FILE;
}
