// The converter window's message catalog: every message with its kind, id,
// key and filled text, in one table (placeholders filled from typical
// arguments: INVALID_CHAR's text twice, NAND_BOUNDARY_ERROR's address in
// upper-case hexadecimal, trailing blanks kept); suppression of the I and W
// ids; the registered ids and their post types; the debug channel.
#include "cpfq_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

struct MESSAGE_ROW
{
    const char* function;
    std::function<MSG_BASE*()> make;
    MSG_KIND kind;
    unsigned int id;
    const char* text;
};

const MESSAGE_ROW k_messages[] = {
    {"O::CANT_SAVE_FILE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::CANT_SAVE_FILE("a b.sof")); }, MSG_KIND_OUTPUT, 206000,
     "Cannot save file a b.sof"},
    {"O::NO_SELECTION_FOR_NEW_FILE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::NO_SELECTION_FOR_NEW_FILE()); }, MSG_KIND_OUTPUT, 206002,
     "No insertion point specified for file"},
    {"O::UNRECOGNIZED_FILE_FORMAT", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::UNRECOGNIZED_FILE_FORMAT()); }, MSG_KIND_OUTPUT, 206003,
     "Unrecognized file format"},
    {"O::UNSUPPORT_TOP_BOOT_DATA", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::UNSUPPORT_TOP_BOOT_DATA()); }, MSG_KIND_OUTPUT, 206004,
     "Top Boot Data is not supported in current version of the Zentrel software"},
    {"O::UNSUPPORT_MULTIPLE_HEX_FILES", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::UNSUPPORT_MULTIPLE_HEX_FILES("a b.sof")); }, MSG_KIND_OUTPUT, 206005,
     "Cannot add multiple HEX files to a b.sof item"},
    {"O::NEW_FORMAT", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::NEW_FORMAT("a b.sof")); }, MSG_KIND_OUTPUT, 206006,
     "Conversion Setup File a b.sof is in an older Conversion Setup File format"},
    {"O::COF_SUCCESSFULLY_SAVED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::COF_SUCCESSFULLY_SAVED("a b.sof")); }, MSG_KIND_OUTPUT, 206007,
     "Saved Conversion Setup File a b.sof"},
    {"O::NO_FILE_NAME", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::NO_FILE_NAME()); }, MSG_KIND_OUTPUT, 206008,
     "No file name specified for Conversion Setup File"},
    {"O::CANT_ADD_SOF_FILE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::CANT_ADD_SOF_FILE("a b.sof")); }, MSG_KIND_OUTPUT, 206009,
     "Cannot find file a b.sof"},
    {"O::UNKNOWN_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::UNKNOWN_DEVICE("a b.sof")); }, MSG_KIND_OUTPUT, 206010,
     "Cannot load Programmer Object File in POF Data item -- POF contains unknown device a b.sof"},
    {"O::CANNOT_LOAD_RPD_POF", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::CANNOT_LOAD_RPD_POF()); }, MSG_KIND_OUTPUT, 206011,
     "Cannot add Programmer Object File to POF Data item-- only Programmer Object Files for serial configuration devices can be converted into Raw Programming Data Files"},
    {"O::MISSING_KPF", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::MISSING_KPF()); }, MSG_KIND_OUTPUT, 206012,
     "Missing key programming file output file name"},
    {"O::MISSING_ZLK", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::MISSING_ZLK()); }, MSG_KIND_OUTPUT, 16689,
     "Missing encryption lock file input file name"},
    {"O::MISMATCH_KEYS", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::MISMATCH_KEYS()); }, MSG_KIND_OUTPUT, 206013,
     "The keys you entered do not match"},
    {"O::USE_KEYPAD", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::USE_KEYPAD()); }, MSG_KIND_OUTPUT, 206014,
     "Use the keypad to enter the encryption key"},
    {"O::COF_SUCCESSFULLY_GENERATED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::COF_SUCCESSFULLY_GENERATED("a b.sof")); }, MSG_KIND_OUTPUT, 206015,
     "Generated a b.sof successfully"},
    {"O::COF_FAILURE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::COF_FAILURE("a b.sof")); }, MSG_KIND_OUTPUT, 206016,
     "Failed to generate a b.sof"},
    {"O::INVALID_KEY", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::INVALID_KEY("a.sof", "b.pof")); }, MSG_KIND_OUTPUT, 206017,
     "a.sof in Key b.pof file is ignored because it contains an invalid character."},
    {"O::LONGER_KEY", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::LONGER_KEY("a.sof", "b.pof", 32, 16)); }, MSG_KIND_OUTPUT, 206018,
     "a.sof in Key b.pof file is longer than 32 characters. Only the first 16 characters will be used."},
    {"O::SHORTER_KEY", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::SHORTER_KEY("a.sof", "b.pof")); }, MSG_KIND_OUTPUT, 206019,
     "a.sof in Key b.pof file will be ignored because it does not have enough characters."},
    {"O::MAX_NUM_CHARS", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::MAX_NUM_CHARS(256, 64)); }, MSG_KIND_OUTPUT, 206020,
     "Key is 256 bits (64 hexadecimal characters). You have reached this limit."},
    {"O::INVALID_CHAR", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::INVALID_CHAR('g', "hexadecimal")); }, MSG_KIND_OUTPUT, 206021,
     "'g' is not a valid hexadecimal character. Please enter a valid hexadecimal character."},
    {"O::POF_DATA_MISSING_INPUT_FILE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::POF_DATA_MISSING_INPUT_FILE()); }, MSG_KIND_OUTPUT, 206022,
     "POF Data item missing input file"},
    {"O::DUPLICATE_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::DUPLICATE_DEVICE("a b.sof")); }, MSG_KIND_OUTPUT, 206023,
     "Device name a b.sof already exists"},
    {"O::HEX_DATA_MISSING_INPUT_FILE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::HEX_DATA_MISSING_INPUT_FILE()); }, MSG_KIND_OUTPUT, 206024,
     "HEX Data item missing input file"},
    {"O::MISSING_INPUT_FILES", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::MISSING_INPUT_FILES()); }, MSG_KIND_OUTPUT, 206025,
     "No input file specified"},
    {"O::CANT_ADD_RU_LU_SOF", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::CANT_ADD_RU_LU_SOF("a b.sof")); }, MSG_KIND_OUTPUT, 206026,
     "a b.sof does not support remote update and local update"},
    {"O::CANT_USE_ENCRYPTION_WITH_COMPRESSION", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::CANT_USE_ENCRYPTION_WITH_COMPRESSION("a b.sof")); }, MSG_KIND_OUTPUT, 206027,
     "Device a b.sof supports using either bitstream encryption or bitstream compression.  The Zentrel software is disabling bitstream compression and using bitstream encryption."},
    {"O::MISSING_FILE_IN_COF", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::MISSING_FILE_IN_COF("a b.sof")); }, MSG_KIND_OUTPUT, 206028,
     "Unable to load all the programming files specified in a b.sof. See the System tab of the Messages window for more details."},
    {"O::TWO_PERCENT_NRB", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::TWO_PERCENT_NRB()); }, MSG_KIND_OUTPUT, 206029,
     "You must reserve at least 2% of memory density for NAND flash reserved block"},
    {"O::NAND_BOUNDARY_ERROR", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::NAND_BOUNDARY_ERROR("Option bit", 0x1f40abcu)); }, MSG_KIND_OUTPUT, 206030,
     "Option bit address 1F40ABC is not a valid block address."},
    {"O::NAND_OPTION_ERROR", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::NAND_OPTION_ERROR()); }, MSG_KIND_OUTPUT, 206031,
     "Option bit address range cannot overlap with NAND flash reserved block address range."},
    {"O::MISMATCH_ON_DEVICE_NAME", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::MISMATCH_ON_DEVICE_NAME("a.sof", "b.pof")); }, MSG_KIND_OUTPUT, 11571,
     "Found mismatched device name for MSF and SOF files. MSF: a.sof, SOF: b.pof"},
    {"O::PR_REGION_OVERLAP_VERTICALLY_IN_SCRUB", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::PR_REGION_OVERLAP_VERTICALLY_IN_SCRUB()); }, MSG_KIND_OUTPUT, 11625,
     "Found Partial Reconfiguration regions vertically overlapped in SCRUB mode"},
    {"O::PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED_AND_PR_ENCRYPTION_DISABLED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED_AND_PR_ENCRYPTION_DISABLED()); }, MSG_KIND_OUTPUT, 11718,
     "Partial Reconfiguration compression feature is not supported when CvP feature is enabled and Partial Reconfiguration encryption feature is disabled"},
    {"O::PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED()); }, MSG_KIND_OUTPUT, 19175,
     "Partial Reconfiguration compression feature is not supported when CvP feature is enabled"},
    {"O::BOTH_COMPRESSION_ENCRYPTION_ENABLED_ARE_NOT_SUPPORTED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::BOTH_COMPRESSION_ENCRYPTION_ENABLED_ARE_NOT_SUPPORTED("a b.sof")); }, MSG_KIND_OUTPUT, 16687,
     "Device a b.sof does not support using bitstream encryption and bitstream compression features simultaneously."},
    {"O::PR_COMPRESSION_NOT_SUPPORTED_ON_DRAVELV", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::PR_COMPRESSION_NOT_SUPPORTED_ON_DRAVELV()); }, MSG_KIND_OUTPUT, 11808,
     "Partial Reconfiguration compression feature is not supported on Dravel V devices"},
    {"O::PR_COMPRESSION_NOT_SUPPORTED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::PR_COMPRESSION_NOT_SUPPORTED()); }, MSG_KIND_OUTPUT, 12271,
     "Cannot generate a Partial Reconfiguration bitstream with the Compression option enabled."},
    {"O::FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS()); }, MSG_KIND_OUTPUT, 11981,
     "File conversion is not allowed for internal active serial clock source that is greater than 12.5 MHz when you enable the CvP and non-volatile design security features"},
    {"O::EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS()); }, MSG_KIND_OUTPUT, 11980,
     "File conversion is not allowed for external active serial clock source when you enable the CvP and design security features"},
    {"O::FAST_SPI_CLK_WITH_CVP_DS", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::FAST_SPI_CLK_WITH_CVP_DS()); }, MSG_KIND_OUTPUT, 11983,
     "Volatile key programming mode is selected. File conversion is allowed. However, file conversion is not allowed if non-volatile programming mode is selected"},
    {"O::EKP_DEVICE_DIE_TYPE_MISMATCH", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::EKP_DEVICE_DIE_TYPE_MISMATCH()); }, MSG_KIND_OUTPUT, 12318,
     "Failed to use the selected key programming file. Found device database mismatch between key programming file and the target device"},
    {"O::EKP_MISSING_KEY_IV_DATA", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::EKP_MISSING_KEY_IV_DATA()); }, MSG_KIND_OUTPUT, 12319,
     "Failed to use the selected key programming file. Missing key information to generate encrypted bitstream for Partial Reconfiguration design"},
    {"O::DEV_NOT_SUPPORT_DECOMPRESSION_IN_THIS_CONFIGURATION_MODE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::DEV_NOT_SUPPORT_DECOMPRESSION_IN_THIS_CONFIGURATION_MODE("a b.sof")); }, MSG_KIND_OUTPUT, 12315,
     "Decompression feature is not supported in AS and FPP configuration scheme for device(s): a b.sof. The decompression feature is disabled automatically"},
    {"O::MISSING_MERGE_INPUT_FILES", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::MISSING_MERGE_INPUT_FILES()); }, MSG_KIND_OUTPUT, 12403,
     "You must specify two or more data input files"},
    {"O::COF_LOADED_WITH_CREATE_CVP_FILE_DISABLED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::COF_LOADED_WITH_CREATE_CVP_FILE_DISABLED()); }, MSG_KIND_OUTPUT, 14899,
     "Current design SOF does not support CvP. Unable to enable \"Create CvP Files\" checkbox. See the System tab of the Messages window for more details."},
    {"O::EXTRA_KEY", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::EXTRA_KEY()); }, MSG_KIND_OUTPUT, 14909,
     "Key2 will be ignored as device only supports one encryption key."},
    {"O::SETUP_KEY_FAILED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::SETUP_KEY_FAILED()); }, MSG_KIND_OUTPUT, 14574,
     "Failed to setup encryption keys. See the System tab of the Messages window for more details."},
    {"O::ILLEGAL_CONFIGURATION_SCHEME", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::ILLEGAL_CONFIGURATION_SCHEME("a b.sof")); }, MSG_KIND_OUTPUT, 16035,
     "Device a b.sof does not support selected configuration mode"},
    {"O::DEVICE_MISMATCH", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::DEVICE_MISMATCH("a.sof", "b.pof")); }, MSG_KIND_OUTPUT, 16036,
     "Configuration device a.sof cannot configure device b.pof"},
    {"O::UNSUPPORTED_MULTIPLE_SOF_PAGE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::UNSUPPORTED_MULTIPLE_SOF_PAGE("a b.sof")); }, MSG_KIND_OUTPUT, 16040,
     "The compiled configuration mode a b.sof does not support multiple pages"},
    {"O::INCONSISTENT_INTERNAL_CONFIGURATION_DEVICES", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::INCONSISTENT_INTERNAL_CONFIGURATION_DEVICES("a.sof", "b.pof")); }, MSG_KIND_OUTPUT, 16044,
     "Detected device a.sof which is inconsistent with the added device b.pof"},
    {"O::NOT_SUPPORTED_CONFIGURATION_SCHEME", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::NOT_SUPPORTED_CONFIGURATION_SCHEME("a.sof", "b.pof")); }, MSG_KIND_OUTPUT, 16291,
     "Detected SOF file compiled with a.sof configuration scheme which is not supported for b.pof configuration mode file generation."},
    {"O::NOT_SUPPORTED_CONFIGURATION_SLAVE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::NOT_SUPPORTED_CONFIGURATION_SLAVE("a b.sof")); }, MSG_KIND_OUTPUT, 16292,
     "Device a b.sof does not support Passive Serial configuration and cannot be added as a configuration slave for Active Serial Multi-Device Configuration scheme."},
    {"O::CASCADED_SERIAL_FLASH_COUNT", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::CASCADED_SERIAL_FLASH_COUNT(3)); }, MSG_KIND_OUTPUT, 16312,
     "The generated programming file needs at least 3 cascaded serial flash devices"},
    {"O::LOAD_FILE_FAILED", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::O::LOAD_FILE_FAILED("a b.sof")); }, MSG_KIND_OUTPUT, 20688,
     "Unable to load a b.sof. See the System tab of the Messages window for more details."},
    {"YN::OVERWRITE_PROGRAMMING_FILE", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::YN::OVERWRITE_PROGRAMMING_FILE("a b.sof")); }, MSG_KIND_YES_NO, 206001,
     "Programming File a b.sof already exists. Do you want to overwrite file?"},
    {"YN::OVERWRITE_OPTIONS", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::YN::OVERWRITE_OPTIONS()); }, MSG_KIND_YES_NO, 16679,
     "Option setting in SOF file is different with current option setting. Do you want to overwrite it?"},
    {"E::KEY_NOT_FOUND", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::E::KEY_NOT_FOUND("a.sof", "b.pof")); }, MSG_KIND_ERROR, 14570,
     "File a.sof does not contain key b.pof. "},
    {"E::MISSING_KEY", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::E::MISSING_KEY("a b.sof")); }, MSG_KIND_ERROR, 14907,
     "a b.sof not found. "},
    {"E::FILE_IO_ERROR", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::E::FILE_IO_ERROR("a b.sof")); }, MSG_KIND_ERROR, 14573,
     "File name \"a b.sof\" does not exist"},
    {"I::SPI_CLK_RESTRICTION", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::I::SPI_CLK_RESTRICTION()); }, MSG_KIND_INFO, 11988,
     "Current design is compliant. File conversion is allowed. However, file conversion is not allowed for internal active serial clock source greater than 12.5 MHz when you enable the CvP and non-volatile design security features"},
    {"W::COF_CVP_NOT_ENABLED_IN_SOF", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::W::COF_CVP_NOT_ENABLED_IN_SOF()); }, MSG_KIND_WARNING, 14898,
     "Create CvP files option is enabled in the specified Conversion Setup File. However, this option will be disabled as the current SOF file loaded does not have CvP feature enabled."},
    {"W::CUSTOM_DB_DIR_NOT_READ", [] { return static_cast<MSG_BASE*>(MSG_CPFQ::W::CUSTOM_DB_DIR_NOT_READ("/db", "/db/a.xml")); }, MSG_KIND_WARNING, 206032,
     "The custom flash database folder \"/db\" of per-user setting 95 is not used: \"/db/a.xml\" does not exist or can't be read"},
};

std::string kind_letters(MSG_KIND kind)
{
    switch (kind)
    {
    case MSG_KIND_OUTPUT: return "O";
    case MSG_KIND_YES_NO: return "YN";
    case MSG_KIND_ERROR: return "E";
    case MSG_KIND_INFO: return "I";
    default: return "W";
    }
}

TEST(CpfqMsgs, EveryMessageHasItsKindIdKeyAndText)
{
    std::set<std::string> names;
    for (const MESSAGE_ROW& row : k_messages)
    {
        SCOPED_TRACE(row.function);
        std::unique_ptr<MSG_BASE> message(row.make());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->get_kind(), row.kind);
        EXPECT_EQ(message->get_id(), row.id);
        const std::string name = std::string(row.function).substr(std::string(row.function).find("::") + 2);
        EXPECT_EQ(message->get_key(), kind_letters(row.kind) + "CPFQ_" + name);
        EXPECT_EQ(message->get_text(), row.text);
        EXPECT_TRUE(names.insert(name).second) << "name used twice";
    }
}

TEST(CpfqMsgs, SuppressedInformationAndWarningAreNullMessagesOthersNever)
{
    MSG_CAPTURE capture;
    {
        MSG_TEST_SUPPRESS suppress({11988, 14898, 206029, 16679, 14570});
        std::unique_ptr<MSG_I> info(MSG_CPFQ::I::SPI_CLK_RESTRICTION());
        std::unique_ptr<MSG_W> warning(MSG_CPFQ::W::COF_CVP_NOT_ENABLED_IN_SOF());
        EXPECT_NE(dynamic_cast<MSG_I_NULL*>(info.get()), nullptr);
        EXPECT_NE(dynamic_cast<MSG_W_NULL*>(warning.get()), nullptr);
        info->post();
        warning->post();
        EXPECT_TRUE(capture.messages().empty());
        std::unique_ptr<MSG_O> box(MSG_CPFQ::O::TWO_PERCENT_NRB());
        std::unique_ptr<MSG_YN> question(MSG_CPFQ::YN::OVERWRITE_OPTIONS());
        std::unique_ptr<MSG_E> error(MSG_CPFQ::E::KEY_NOT_FOUND("k.txt", "key1"));
        EXPECT_EQ(box->get_id(), 206029u);
        EXPECT_EQ(question->get_id(), 16679u);
        EXPECT_EQ(error->get_id(), 14570u);
        error->post();
    }
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].text, "File k.txt does not contain key key1. ");
    std::unique_ptr<MSG_I> info(MSG_CPFQ::I::SPI_CLK_RESTRICTION());
    info->post();
    EXPECT_EQ(capture.messages().size(), 2u);
    EXPECT_EQ(capture.messages()[1].id, 11988u);
}

TEST(CpfqMsgs, OnlyTheErrorInformationAndWarningIdsAreRegistered)
{
    const std::pair<unsigned int, MSG_POST_TYPE> registered[] = {
        {11988, MSG_POST_TYPE_INFO}, {14898, MSG_POST_TYPE_WARNING}, {14570, MSG_POST_TYPE_ERROR},
        {14907, MSG_POST_TYPE_ERROR}, {14573, MSG_POST_TYPE_ERROR},
    };
    for (const auto& [id, expected] : registered)
    {
        MSG_POST_TYPE type = MSG_POST_TYPE_ERROR;
        ASSERT_TRUE(MSG_INDEX::get_default_index().get_post_type(id, type)) << id;
        EXPECT_EQ(type, expected) << id;
    }
    for (unsigned int id : {206000u, 206029u, 206001u, 16679u})
        EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(id)) << id;
}

TEST(CpfqMsgs, DebugLinesCarryTheModuleTagAndLevel)
{
    std::unique_ptr<MSG_D> leveled(MSG_CPFQ::DEBUG_MSG(5, "type %d of %s", 7, "jic"));
    std::unique_ptr<MSG_D> routine(MSG_CPFQ::DEBUG_MSG("type %d of %s", 7, "jic"));
    EXPECT_EQ(leveled->get_text(), "type 7 of jic");
    EXPECT_EQ(routine->get_text(), "type 7 of jic");
    EXPECT_EQ(leveled->get_module(), "CPFQ");
    EXPECT_EQ(leveled->get_level(), 5);
    EXPECT_EQ(routine->get_level(), 2);
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    cpfq_msg_debug("Before calling GFPQ: config_device.family = %d", 47);
    const std::vector<MSG_CAPTURED> lines = capture.of_kind(MSG_KIND_DEBUG);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Before calling GFPQ: config_device.family = 47");
    EXPECT_EQ(lines[0].module, "CPFQ");
    EXPECT_EQ(lines[0].level, 2);
}

}  // namespace
