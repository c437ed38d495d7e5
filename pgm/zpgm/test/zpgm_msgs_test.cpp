// The message catalog MSG_ZPGM: every message builds with its kind, id,
// key and exact text (the expected texts are written out here, filled with
// the arguments by hand), the registered ids and their post types, and the
// null objects of suppressed information and warning ids.
#include "zpgm_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// Checks message objects in two ways: a table pairs a factory call for each message with the
// values it must yield, and further tests send messages through the posting helpers and look at
// what a capture recorded. The first test builds each row's message and compares its accessors;
// the second reads just the kinds and ids of the same table and checks them against the default
// message index. The last two tests use messages of their own, with suppression and capture
// objects that live as long as the test body. A row's kind thus decides both what the message must
// report and how its id must be registered.
MSG_BASE* as_base(MSG_BASE* message)
{
    // The implicit upcast is the whole work: the factories hand out pointers to more specific
    // types, and passing them through here gives every lambda of the table the same return type,
    // MSG_BASE*. Ownership passes through unchanged, so the caller of the lambda has to delete the
    // object.
    return message;
}

// One expected message. The struct is an aggregate filled by position in braces, so the order of
// the fields is part of the table's format; moving a field means rewriting every row.
struct CATALOG_ROW
{
    // Used twice: compared with the built message's own kind, and mapped to the post type its id
    // must be registered with. MSG_KIND_OUTPUT also exempts a row from the registration check.
    MSG_KIND kind;
    // Unique across the table. The registration test collects the ids in a set, so a repeated id
    // would make the final count come out one too low even if both rows passed by themselves.
    unsigned id;
    const char* key;
    // A callable rather than a finished message, so that nothing is built while the table itself
    // is being initialised before main; the message comes into being when a test calls it. Each
    // call returns a new object that the caller owns. The registration test never calls it, since
    // the id alone is enough there.
    std::function<MSG_BASE*()> make;
    // The full text after the arguments are filled in, compared character for character. Trailing
    // blanks and embedded line feeds count: the text for 213051 ends in a blank after its full
    // stop, and the one for 11987 has a blank before its line feed.
    const char* text;
};

// String arguments are named by position, alpha, beta, gamma, and numbers differ from them, so a
// message that swaps or drops an argument gives another text. For 18530 the arguments 3, "beta",
// "gamma" must land as "ID code 0xbeta for device 3" and "ID code 0xgamma". The row for 16110
// passes 0xBEEFu and expects "Address BEEF", which pins upper-case hexadecimal without a prefix;
// the row for 16111 expects "alphabeta", its two arguments joined with nothing between them.
const CATALOG_ROW catalog[] = {
    {MSG_KIND_OUTPUT, 16311, "OZPGM_CASCADED_SERIAL_FLASH_COUNT", [] { return as_base(MSG_ZPGM::O::CASCADED_SERIAL_FLASH_COUNT(3)); }, "The generated programming file needs at least 3 cascaded serial flash devices"},
    {MSG_KIND_ERROR, 213000, "EZPGM_INVALID_PGM_MODE", [] { return as_base(MSG_ZPGM::E::INVALID_PGM_MODE(std::string("alpha"))); }, "Programming mode alpha is illegal. Refer to --help for legal programming modes."},
    {MSG_KIND_ERROR, 213001, "EZPGM_INVALID_DEVICE", [] { return as_base(MSG_ZPGM::E::INVALID_DEVICE(std::string("alpha"))); }, "Device name alpha is illegal"},
    {MSG_KIND_ERROR, 213002, "EZPGM_INVALID_PGM_OPERATION", [] { return as_base(MSG_ZPGM::E::INVALID_PGM_OPERATION(std::string("alpha"))); }, "Programming option alpha is illegal. Refer to --help for legal programming option combinations."},
    {MSG_KIND_ERROR, 213003, "EZPGM_DEVICE_AND_FILE_MISMATCH", [] { return as_base(MSG_ZPGM::E::DEVICE_AND_FILE_MISMATCH(std::string("alpha"), std::string("beta"))); }, "Device alpha doesn't match device beta from programming file"},
    {MSG_KIND_ERROR, 213004, "EZPGM_DEVICE_AND_DETECTED_MISMATCH", [] { return as_base(MSG_ZPGM::E::DEVICE_AND_DETECTED_MISMATCH(std::string("alpha"), std::string("beta"))); }, "Device alpha doesn't match device beta detected in the hardware"},
    {MSG_KIND_ERROR, 213005, "EZPGM_NO_PGM_OPERATION", [] { return as_base(MSG_ZPGM::E::NO_PGM_OPERATION()); }, "No programming option(s) selected for device. Refer to --help for legal programming options."},
    {MSG_KIND_ERROR, 213006, "EZPGM_DEVICE_IS_NOT_SUPP", [] { return as_base(MSG_ZPGM::E::DEVICE_IS_NOT_SUPP(std::string("alpha"))); }, "Device alpha is not supported in the selected programming mode or for the requested operation. Select a different programming mode or operation supported by this device."},
    {MSG_KIND_ERROR, 213007, "EZPGM_MULTIPLE_CHAINS", [] { return as_base(MSG_ZPGM::E::MULTIPLE_CHAINS()); }, "Can't program with both Chain Description File and programming files or devices -- use only Chain Description File or only programming files or devices"},
    {MSG_KIND_ERROR, 213008, "EZPGM_INVALID_OPR_STRING", [] { return as_base(MSG_ZPGM::E::INVALID_OPR_STRING(std::string("alpha"))); }, "Programming option string \"alpha\" is illegal. Refer to --help for legal programming option formats."},
    {MSG_KIND_ERROR, 213009, "EZPGM_FILE_IO_ERROR", [] { return as_base(MSG_ZPGM::E::FILE_IO_ERROR(std::string("alpha"))); }, "File name \"alpha\" does not exist or can't be read"},
    {MSG_KIND_ERROR, 213010, "EZPGM_INVALID_PGM_FILE", [] { return as_base(MSG_ZPGM::E::INVALID_PGM_FILE(std::string("alpha"))); }, "Programming file alpha is not a legal programming file -- specify a legal programming file"},
    {MSG_KIND_ERROR, 18534, "EZPGM_INVALID_FUSE_FILE_NO_FUSE", [] { return as_base(MSG_ZPGM::E::INVALID_FUSE_FILE_NO_FUSE(std::string("alpha"))); }, "At least one fuse must be selected. Please Specify the fuse name in alpha."},
    {MSG_KIND_ERROR, 213012, "EZPGM_NEED_CDF", [] { return as_base(MSG_ZPGM::E::NEED_CDF()); }, "Specify a Chain Description File"},
    {MSG_KIND_ERROR, 213013, "EZPGM_NO_HARDWARE", [] { return as_base(MSG_ZPGM::E::NO_HARDWARE()); }, "Programming hardware cable not detected"},
    {MSG_KIND_ERROR, 213014, "EZPGM_DUPLICATE_INDEX", [] { return as_base(MSG_ZPGM::E::DUPLICATE_INDEX(3)); }, "Device index 3 is already used. Specify a unique device index."},
    {MSG_KIND_ERROR, 213015, "EZPGM_INCOMPLETE_PS_CHAIN", [] { return as_base(MSG_ZPGM::E::INCOMPLETE_PS_CHAIN(3)); }, "No programming file specified for device number 3. Specify a legal programming file name."},
    {MSG_KIND_ERROR, 213016, "EZPGM_PS_HAS_OPMASK", [] { return as_base(MSG_ZPGM::E::PS_HAS_OPMASK(3)); }, "Can't use programming option(s) for device 3 while using Passive Serial mode. Remove programming option(s) or change programming mode."},
    {MSG_KIND_ERROR, 213017, "EZPGM_MULTI_DEVICE_CHAIN", [] { return as_base(MSG_ZPGM::E::MULTI_DEVICE_CHAIN()); }, "Active Serial Programming mode and In-Socket Programming mode support only single-device programming. Remove extra devices or change programming mode."},
    {MSG_KIND_ERROR, 213018, "EZPGM_MODE_CABLE_SHOULD_BE_FIRST_OPTIONS", [] { return as_base(MSG_ZPGM::E::MODE_CABLE_SHOULD_BE_FIRST_OPTIONS()); }, "Programming mode and programming cable must be first two options specified when using -o option"},
    {MSG_KIND_ERROR, 213019, "EZPGM_JTAG_SERVER_ERROR", [] { return as_base(MSG_ZPGM::E::JTAG_SERVER_ERROR(3)); }, "Can't scan JTAG chain. Error code 3."},
    {MSG_KIND_ERROR, 213020, "EZPGM_INCONSISTENT_DEVICE_INDEX", [] { return as_base(MSG_ZPGM::E::INCONSISTENT_DEVICE_INDEX(std::string("alpha"))); }, "Can't determine JTAG chain. Device index is missing after file name \"alpha\". Either specify a device index for all devices or do not specify a device index for any device."},
    {MSG_KIND_ERROR, 213021, "EZPGM_CHAIN_IS_SMALLER", [] { return as_base(MSG_ZPGM::E::CHAIN_IS_SMALLER(3)); }, "Device index 3 must be less than device index of physical JTAG chain. Check board or choose legal device index."},
    {MSG_KIND_ERROR, 213022, "EZPGM_DEV_INDEX_NOT_ALLOWED", [] { return as_base(MSG_ZPGM::E::DEV_INDEX_NOT_ALLOWED(3)); }, "Device index 3 can be used only in JTAG mode -- remove device index 3 or use JTAG mode"},
    {MSG_KIND_ERROR, 213023, "EZPGM_INVALID_INPUT", [] { return as_base(MSG_ZPGM::E::INVALID_INPUT(std::string("alpha"))); }, "Input file alpha is incompatible with selected output programming file type. Select a different input file or select a different output programming file type."},
    {MSG_KIND_ERROR, 213024, "EZPGM_OPT_AND_EXT_MISMATCH", [] { return as_base(MSG_ZPGM::E::OPT_AND_EXT_MISMATCH(std::string("alpha"))); }, "Output programming file alpha has illegal file extension"},
    {MSG_KIND_ERROR, 213057, "EZPGM_OPT_IN_AND_EXT_MISMATCH", [] { return as_base(MSG_ZPGM::E::OPT_IN_AND_EXT_MISMATCH(std::string("alpha"))); }, "Input programming file alpha has illegal file extension"},
    {MSG_KIND_ERROR, 213025, "EZPGM_INVALID_OPTION", [] { return as_base(MSG_ZPGM::E::INVALID_OPTION(std::string("alpha"))); }, "Option file contains illegal option \"alpha\". Refer to --help for legal programming options."},
    {MSG_KIND_ERROR, 213026, "EZPGM_CAN_NOT_GENERATE", [] { return as_base(MSG_ZPGM::E::CAN_NOT_GENERATE(std::string("alpha"))); }, "Can't generate programming file alpha"},
    {MSG_KIND_ERROR, 213027, "EZPGM_OPTION_MISSING", [] { return as_base(MSG_ZPGM::E::OPTION_MISSING(std::string("alpha"))); }, "Command-line arguments missing alpha option"},
    {MSG_KIND_ERROR, 213028, "EZPGM_FILE_MISSING", [] { return as_base(MSG_ZPGM::E::FILE_MISSING(std::string("alpha"))); }, "The alpha file is missing from the command-line arguments"},
    {MSG_KIND_ERROR, 213029, "EZPGM_INVALID_VOLTAGE", [] { return as_base(MSG_ZPGM::E::INVALID_VOLTAGE()); }, "Voltage value specified to create Serial Vector Format File is illegal -- change the voltage value"},
    {MSG_KIND_ERROR, 213030, "EZPGM_MISSING_TCK", [] { return as_base(MSG_ZPGM::E::MISSING_TCK()); }, "TCK frequency value missing from command-line arguments -- specify TCK frequency value using -q/--frequency option"},
    {MSG_KIND_ERROR, 213031, "EZPGM_PGM_OPTION_MISSING", [] { return as_base(MSG_ZPGM::E::PGM_OPTION_MISSING()); }, "Programming option to create Serial Vector Format File is missing -- specify programming option value using --operation option"},
    {MSG_KIND_ERROR, 213032, "EZPGM_CANT_USE_TOGETHER", [] { return as_base(MSG_ZPGM::E::CANT_USE_TOGETHER(std::string("alpha"), std::string("beta"))); }, "Can't use option alpha and beta together -- options are mutually exclusive"},
    {MSG_KIND_ERROR, 213033, "EZPGM_INVALID_HEX_ADDR", [] { return as_base(MSG_ZPGM::E::INVALID_HEX_ADDR(std::string("alpha"))); }, "Illegal hexadecimal address alpha in option file"},
    {MSG_KIND_ERROR, 213034, "EZPGM_INVALID_DIR", [] { return as_base(MSG_ZPGM::E::INVALID_DIR(std::string("alpha"))); }, "Address count direction value alpha is illegal -- specify UP or DOWN for address direction"},
    {MSG_KIND_ERROR, 213035, "EZPGM_INVALID_CFG_DEVICE", [] { return as_base(MSG_ZPGM::E::INVALID_CFG_DEVICE(std::string("alpha"))); }, "Configuration device alpha is illegal -- specify a legal configuration device"},
    {MSG_KIND_ERROR, 213036, "EZPGM_UNKNOWN_ARGUMENT", [] { return as_base(MSG_ZPGM::E::UNKNOWN_ARGUMENT(std::string("alpha"))); }, "Argument alpha is illegal -- argument unknown"},
    {MSG_KIND_ERROR, 213037, "EZPGM_INVALID_PGM_OPTION", [] { return as_base(MSG_ZPGM::E::INVALID_PGM_OPTION(std::string("alpha"))); }, "Programming option \"alpha\" is illegal -- option unknown. Refer to --help for legal programming options."},
    {MSG_KIND_ERROR, 213038, "EZPGM_PROGRAM_VERIFY", [] { return as_base(MSG_ZPGM::E::PROGRAM_VERIFY()); }, "Can't use program option with verify option to create Serial Vector Format File -- options are mutually exclusive"},
    {MSG_KIND_ERROR, 213039, "EZPGM_BLANK_VERIFY", [] { return as_base(MSG_ZPGM::E::BLANK_VERIFY()); }, "Can't use blank-check option with verify option to create Serial Vector Format File -- options are mutually exclusive"},
    {MSG_KIND_ERROR, 213040, "EZPGM_DEVICE_NOT_CONNECTED", [] { return as_base(MSG_ZPGM::E::DEVICE_NOT_CONNECTED()); }, "Can't access JTAG chain -- check programming hardware connections, power, and board integrity"},
    {MSG_KIND_ERROR, 213041, "EZPGM_INCOMPATIBLE_OPTIONS", [] { return as_base(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS(std::string("alpha"))); }, "Can't run Programmer (zentrel_pgm) -- option \"alpha\" is illegal or missing"},
    {MSG_KIND_ERROR, 213042, "EZPGM_OPTION_FILE_MISSING", [] { return as_base(MSG_ZPGM::E::OPTION_FILE_MISSING()); }, "Can't create option file -- file name is missing"},
    {MSG_KIND_ERROR, 213043, "EZPGM_MULTIPLE_HARDWARE", [] { return as_base(MSG_ZPGM::E::MULTIPLE_HARDWARE()); }, "More than one programming cable found in available hardware list -- use --list option to display available hardware list and specify correct programming cable"},
    {MSG_KIND_ERROR, 213044, "EZPGM_MULTIPLE_HW_CABLES_SPECIFIED", [] { return as_base(MSG_ZPGM::E::MULTIPLE_HW_CABLES_SPECIFIED()); }, "More than one programming cable option specified"},
    {MSG_KIND_ERROR, 213047, "EZPGM_DO_NOT_SUP_ASC", [] { return as_base(MSG_ZPGM::E::DO_NOT_SUP_ASC(std::string("alpha"))); }, "Programming cable does not support alpha programming mode"},
    {MSG_KIND_ERROR, 213048, "EZPGM_INVALID_HLPR_DEVICE", [] { return as_base(MSG_ZPGM::E::INVALID_HLPR_DEVICE(std::string("alpha"))); }, "Device alpha does not support Serial Flash Loader scheme"},
    {MSG_KIND_ERROR, 213049, "EZPGM_INVALID_SFL_CFG_DEVICE", [] { return as_base(MSG_ZPGM::E::INVALID_SFL_CFG_DEVICE(std::string("alpha"))); }, "Configuration device alpha can't support Velmont Serial Interface"},
    {MSG_KIND_ERROR, 213050, "EZPGM_PRECHECK_FAILED", [] { return as_base(MSG_ZPGM::E::PRECHECK_FAILED()); }, "Convert Programming Files was NOT successful -- refer to messages that appear above this message for more information"},
    {MSG_KIND_ERROR, 213051, "EZPGM_KEY_NOT_FOUND", [] { return as_base(MSG_ZPGM::E::KEY_NOT_FOUND(std::string("alpha"), std::string("beta"))); }, "File alpha does not contain key beta. "},
    {MSG_KIND_ERROR, 14910, "EZPGM_MISSING_KEY", [] { return as_base(MSG_ZPGM::E::MISSING_KEY(std::string("alpha"))); }, "alpha not found. "},
    {MSG_KIND_ERROR, 20462, "EZPGM_MISSING_KEY_STORAGE", [] { return as_base(MSG_ZPGM::E::MISSING_KEY_STORAGE()); }, "Missing key storage option or the specified value is illegal. Refer to --help=key_storage for legal key storage value."},
    {MSG_KIND_ERROR, 213052, "EZPGM_EKP_NOT_ENABLED", [] { return as_base(MSG_ZPGM::E::EKP_NOT_ENABLED()); }, "Design security feature is not enabled."},
    {MSG_KIND_ERROR, 213053, "EZPGM_EKP_NOT_SUPPORTED", [] { return as_base(MSG_ZPGM::E::EKP_NOT_SUPPORTED()); }, "Device does not support design security."},
    {MSG_KIND_ERROR, 17868, "EZPGM_ZLK_NOT_SUPPORTED", [] { return as_base(MSG_ZPGM::E::ZLK_NOT_SUPPORTED()); }, "Can't generate the encryption lock file (.zlk). Choose a target device that supports encryption lock files, or change your encryption settings."},
    {MSG_KIND_ERROR, 213054, "EZPGM_IMPORT_EXPORT_ZUD_FAIL", [] { return as_base(MSG_ZPGM::E::IMPORT_EXPORT_ZUD_FAIL(std::string("alpha"))); }, "Fail to alpha ZUD file"},
    {MSG_KIND_ERROR, 213055, "EZPGM_FILE_DOES_NOT_EXIST", [] { return as_base(MSG_ZPGM::E::FILE_DOES_NOT_EXIST(std::string("alpha"))); }, "Cannot find Zentrel User-Defined Device or BSDL File alpha"},
    {MSG_KIND_ERROR, 213058, "EZPGM_CVP_NOT_ENABLED", [] { return as_base(MSG_ZPGM::E::CVP_NOT_ENABLED()); }, "Programming file was not compiled with CvP enabled."},
    {MSG_KIND_ERROR, 213059, "EZPGM_MULTIPLE_SOF_IN_COF_FOR_CVP", [] { return as_base(MSG_ZPGM::E::MULTIPLE_SOF_IN_COF_FOR_CVP(std::string("alpha"))); }, "The cof should only include one sof for alpha."},
    {MSG_KIND_ERROR, 213060, "EZPGM_CVP_NOT_ENABLED_IN_COF", [] { return as_base(MSG_ZPGM::E::CVP_NOT_ENABLED_IN_COF()); }, "CvP is not enabled in cof."},
    {MSG_KIND_ERROR, 213062, "EZPGM_INVARIANCE_CHECK_FAILED", [] { return as_base(MSG_ZPGM::E::INVARIANCE_CHECK_FAILED()); }, "Supplied Partial Reconfiguration .sof has incorrect invariant bits."},
    {MSG_KIND_ERROR, 11984, "EZPGM_FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS", [] { return as_base(MSG_ZPGM::E::FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS()); }, "File conversion is not allowed for internal active serial clock source that is greater than 12.5MHz when CvP and non-volatile design security features are enabled."},
    {MSG_KIND_ERROR, 11985, "EZPGM_EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS", [] { return as_base(MSG_ZPGM::E::EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS()); }, "File conversion is not allowed for external active serial clock source when CvP and design security features are enabled."},
    {MSG_KIND_ERROR, 12399, "EZPGM_INVALID_NUMBER_OF_INPUT_FILES", [] { return as_base(MSG_ZPGM::E::INVALID_NUMBER_OF_INPUT_FILES(3, std::string("beta"))); }, "Total number of input files 3 specified after beta in the argument is illegal"},
    {MSG_KIND_ERROR, 12400, "EZPGM_ARG_NUMBER_FILE_MISMATCH", [] { return as_base(MSG_ZPGM::E::ARG_NUMBER_FILE_MISMATCH(3)); }, "Total number of input files does not match with the specified argument 3"},
    {MSG_KIND_ERROR, 16077, "EZPGM_UNEXPECTED_FILE_ENCOUNTERED", [] { return as_base(MSG_ZPGM::E::UNEXPECTED_FILE_ENCOUNTERED(std::string("alpha"))); }, "The file alpha is not expected for the requested operation"},
    {MSG_KIND_ERROR, 16108, "EZPGM_RADIX_UNSUPPORTED", [] { return as_base(MSG_ZPGM::E::RADIX_UNSUPPORTED(std::string("alpha"))); }, "The file alpha uses a data radix that is not unsupported"},
    {MSG_KIND_ERROR, 16109, "EZPGM_FILE_WRITE_FAILURE", [] { return as_base(MSG_ZPGM::E::FILE_WRITE_FAILURE(std::string("alpha"))); }, "Unable to write to file alpha"},
    {MSG_KIND_ERROR, 16110, "EZPGM_OUT_OF_BOUNDS_ADDRESS", [] { return as_base(MSG_ZPGM::E::OUT_OF_BOUNDS_ADDRESS(0xBEEFu, std::string("beta"))); }, "Address BEEF in file beta is out of bounds"},
    {MSG_KIND_ERROR, 16111, "EZPGM_FILE_PROCESSING_ERROR", [] { return as_base(MSG_ZPGM::E::FILE_PROCESSING_ERROR(std::string("alpha"), std::string("beta"))); }, "An error occurred while processing file alphabeta"},
    {MSG_KIND_ERROR, 16217, "EZPGM_CFG_DEVICE_IS_NOT_SUPP", [] { return as_base(MSG_ZPGM::E::CFG_DEVICE_IS_NOT_SUPP(std::string("alpha"))); }, "Configuration device alpha is currently not supported with the specified argument. Please generate the programming file using .cof file."},
    {MSG_KIND_ERROR, 17947, "EZPGM_FIF_DOES_NOT_SUPPORT_COMPRESSED_RBF", [] { return as_base(MSG_ZPGM::E::FIF_DOES_NOT_SUPPORT_COMPRESSED_RBF()); }, "Can't create Fault Injection File. Verify that you are using the uncompressed Raw Binary File."},
    {MSG_KIND_ERROR, 18492, "EZPGM_INVALID_PGM_MODE_FOR_PR", [] { return as_base(MSG_ZPGM::E::INVALID_PGM_MODE_FOR_PR()); }, "Illegal programming mode specified for Partial Reconfiguration. Specify JTAG mode for Partial Reconfiguration."},
    {MSG_KIND_ERROR, 19945, "EZPGM_INVALID_PGM_MODE_FOR_TRACE", [] { return as_base(MSG_ZPGM::E::INVALID_PGM_MODE_FOR_TRACE()); }, "Illegal programming mode specified for trace log. Specify JTAG mode for trace log."},
    {MSG_KIND_ERROR, 18530, "EZPGM_DEVICE_IDCODE_ERROR", [] { return as_base(MSG_ZPGM::E::DEVICE_IDCODE_ERROR(3, std::string("beta"), std::string("gamma"))); }, "Can't configure device. Expected JTAG ID code 0xbeta for device 3, but found JTAG ID code 0xgamma. Make sure the location of the target device on the circuit board matches the device's location in the device chain in the Chain Description File (.cdf)."},
    {MSG_KIND_ERROR, 18803, "EZPGM_EKP_DEVICE_DIE_TYPE_MISMATCH", [] { return as_base(MSG_ZPGM::E::EKP_DEVICE_DIE_TYPE_MISMATCH()); }, "Failed to use the selected key programming file. Found device database mismatch between key programming file and the target device"},
    {MSG_KIND_ERROR, 18804, "EZPGM_EKP_MISSING_KEY_IV_DATA", [] { return as_base(MSG_ZPGM::E::EKP_MISSING_KEY_IV_DATA()); }, "Failed to use the selected key programming file. Missing key information to generate encrypted bitstream for Partial Reconfiguration design"},
    {MSG_KIND_ERROR, 19442, "EZPGM_MULTIPLE_SAME_OPTIONS_SPECIFIED", [] { return as_base(MSG_ZPGM::E::MULTIPLE_SAME_OPTIONS_SPECIFIED(std::string("alpha"))); }, "More than one alpha option specified"},
    {MSG_KIND_ERROR, 19443, "EZPGM_INVALID_BOOTLOADER_HEX", [] { return as_base(MSG_ZPGM::E::INVALID_BOOTLOADER_HEX(std::string("alpha"))); }, "Bootloader input file alpha is not in hex or ihex extension."},
    {MSG_KIND_ERROR, 19444, "EZPGM_GENERIC_ERROR", [] { return as_base(MSG_ZPGM::E::GENERIC_ERROR(std::string("alpha"), std::string("beta"))); }, "Can't generate programming file alpha - beta."},
    {MSG_KIND_ERROR, 19703, "EZPGM_PR_FILE_EXT_MISMATCH", [] { return as_base(MSG_ZPGM::E::PR_FILE_EXT_MISMATCH(std::string("alpha"))); }, "Target device does not support programming file with file extension alpha for Partial Reconfiguration"},
    {MSG_KIND_ERROR, 19946, "EZPGM_DEVICE_DOES_NOT_SUPPORT_TRACE", [] { return as_base(MSG_ZPGM::E::DEVICE_DOES_NOT_SUPPORT_TRACE(3)); }, "Target device at device index 3 does not support trace log. Option \"trace\" applies only to Orbisk Halcor 10 and Orbisk Glentor devices."},
    {MSG_KIND_ERROR, 20303, "EZPGM_NON_VOLATILE_PROG_IS_NOT_SUPPORTED", [] { return as_base(MSG_ZPGM::E::NON_VOLATILE_PROG_IS_NOT_SUPPORTED(3)); }, "Non-volatile key programming mode is selected. However, this feature is not supported in Halcor 10 device at device index 3."},
    {MSG_KIND_ERROR, 20304, "EZPGM_USER_AUTHORIZATION_ILLEGAL_BITSTREAM", [] { return as_base(MSG_ZPGM::E::USER_AUTHORIZATION_ILLEGAL_BITSTREAM()); }, "Programmer cannot recognize the bitstream in the programming file you specified. You can use --force option to give authorization to continue configure the target device if this is your intention."},
    {MSG_KIND_ERROR, 20305, "EZPGM_DEVICE_DOES_NOT_SUPPORT_ZKY", [] { return as_base(MSG_ZPGM::E::DEVICE_DOES_NOT_SUPPORT_ZKY(3)); }, "Target device at device index 3 does not support root key file (.zky), encryption key file (.zek) and fuse file (.fuse) programming."},
    {MSG_KIND_ERROR, 20461, "EZPGM_CORRUPTED_FILE", [] { return as_base(MSG_ZPGM::E::CORRUPTED_FILE(std::string("alpha"), std::string("beta"), std::string("gamma"))); }, "The alpha beta is corrupted. gamma"},
    {MSG_KIND_ERROR, 20416, "EZPGM_FAIL_TO_PARSE_FILE", [] { return as_base(MSG_ZPGM::E::FAIL_TO_PARSE_FILE(std::string("alpha"), std::string("beta"), std::string("gamma"))); }, "Failed to parse alpha file beta. gamma"},
    {MSG_KIND_ERROR, 20432, "EZPGM_FAIL_TO_ADD_SOF_CONTAINS_ZKY", [] { return as_base(MSG_ZPGM::E::FAIL_TO_ADD_SOF_CONTAINS_ZKY(std::string("alpha"))); }, "The SRAM Object File alpha contains root key information (.zky). However, Programmer does not support bitstream signing feature. You can use Vavarivurir Ivuz Edavivizi to convert the SOF to the signed Raw Binary File (.rbf) for configuration."},
    {MSG_KIND_ERROR, 20528, "EZPGM_DEVICE_DOES_NOT_SUPPORT_FUSE_EXAM", [] { return as_base(MSG_ZPGM::E::DEVICE_DOES_NOT_SUPPORT_FUSE_EXAM(std::string("alpha"), 17)); }, "Target device alpha at index 17 does not support fuse examination"},
    {MSG_KIND_ERROR, 213064, "EZPGM_STAPL_FILE_TAKES_NO_POSITION", [] { return as_base(MSG_ZPGM::E::STAPL_FILE_TAKES_NO_POSITION()); }, "A STAPL file stands for the whole chain and takes no device position"},
    {MSG_KIND_ERROR, 20612, "EZPGM_FEATURE_NOT_ENABLED", [] { return as_base(MSG_ZPGM::E::FEATURE_NOT_ENABLED(std::string("alpha"))); }, "alpha is not enabled."},
    {MSG_KIND_ERROR, 20644, "EZPGM_UNRECOGNIZED_CONFIGURATION_DEVICE", [] { return as_base(MSG_ZPGM::E::UNRECOGNIZED_CONFIGURATION_DEVICE(std::string("alpha"))); }, "Unrecognized configuration device alpha. If this is a custom-defined configuration device, ensure that you have set the correct custom database directory."},
    {MSG_KIND_INFO, 213011, "IZPGM_FILE_CHECKSUM", [] { return as_base(MSG_ZPGM::I::FILE_CHECKSUM(std::string("alpha"), std::string("beta"), std::string("gamma"), 5)); }, "Using programming file alpha with checksum 0xbeta for device gamma@5"},
    {MSG_KIND_INFO, 18532, "IZPGM_FILE_TEXT", [] { return as_base(MSG_ZPGM::I::FILE_TEXT(std::string("alpha"), std::string("beta"), 42)); }, "Using programming file alpha for device beta@42"},
    {MSG_KIND_INFO, 213045, "IZPGM_HW_CABLE", [] { return as_base(MSG_ZPGM::I::HW_CABLE(std::string("alpha"), std::string("beta"))); }, "Using programming cable \"alpha [beta]\""},
    {MSG_KIND_INFO, 213046, "IZPGM_HW_CABLE_REMOTE", [] { return as_base(MSG_ZPGM::I::HW_CABLE_REMOTE(std::string("alpha"), std::string("beta"), std::string("gamma"))); }, "Using programming cable \"alpha on beta [gamma]\""},
    {MSG_KIND_INFO, 14911, "IZPGM_EXTRA_KEY", [] { return as_base(MSG_ZPGM::I::EXTRA_KEY()); }, "Key2 will be ignored as device only supports one encryption key."},
    {MSG_KIND_INFO, 213056, "IZPGM_DESIGN_SECURITY_KEY", [] { return as_base(MSG_ZPGM::I::DESIGN_SECURITY_KEY()); }, "Option \"non_volatile_key\" applies only to Ombrel II GX, Halcor III, Halcor IV, Halcor V, Dravel V, Ombrel V, and Ombrel 10 devices."},
    {MSG_KIND_INFO, 213061, "IZPGM_INVARIANCE_CHECK_PASSED", [] { return as_base(MSG_ZPGM::I::INVARIANCE_CHECK_PASSED()); }, "Invariance verification was successful."},
    {MSG_KIND_INFO, 213063, "IZPGM_EXAMINE_FILE_NAME_NOT_USED", [] { return as_base(MSG_ZPGM::I::EXAMINE_FILE_NAME_NOT_USED("a.pof", "/w/flash_examine.pof")); }, "The file name a.pof is not used: examined data of flash memories behind a flash loader goes to /w/flash_examine.pof"},
    {MSG_KIND_INFO, 11987, "IZPGM_SPI_CLK_RESTRICTION", [] { return as_base(MSG_ZPGM::I::SPI_CLK_RESTRICTION()); }, "Current design is compliant. \nHowever, when CvP and non-volatile design security features are enabled, file conversion is not allowed for internal active serial clock source that is greater than 12.5MHz"},
    {MSG_KIND_INFO, 19849, "IZPGM_BITASM_INFO_MSG", [] { return as_base(MSG_ZPGM::I::BITASM_INFO_MSG(std::string("alpha"))); }, "alpha"},
    {MSG_KIND_INFO, 20420, "IZPGM_HARDWARE_FREQUENCY_AUTO_ADJUSTED", [] { return as_base(MSG_ZPGM::I::HARDWARE_FREQUENCY_AUTO_ADJUSTED(std::string("alpha"))); }, "Hardware frequency is auto-adjusted to alpha"},
    {MSG_KIND_WARNING, 11986, "WZPGM_FAST_SPI_CLK_WITH_CVP_DS", [] { return as_base(MSG_ZPGM::W::FAST_SPI_CLK_WITH_CVP_DS()); }, "Volatile key programming mode is selected. \nHowever, when CvP and non-volatile design security features are enabled, file conversion is not allowed for internal active serial clock source that is greater than 12.5MHz"},
    {MSG_KIND_WARNING, 19730, "WZPGM_BITASM_WARNING_MSG", [] { return as_base(MSG_ZPGM::W::BITASM_WARNING_MSG(std::string("alpha"))); }, "alpha"},
};

// Walks the table once, building, checking and freeing one message per row. The checks inside the
// loop are EXPECTs, so one wrong text does not hide the rows after it; a single run reports every
// mismatch.
TEST(ZpgmMsgs, EveryMessageHasItsKindIdKeyAndText)
{
    // Guards the table against rows lost or added unnoticed: 1 output, 93 error, 11 information
    // and 2 warning rows make 107. Whoever adds a message has to add its row and raise this
    // number; being an ASSERT, it ends the test before any row is looked at.
    ASSERT_EQ(std::size(catalog), 107u);
    for (const CATALOG_ROW& row : catalog)
    {
        // All rows fail on the same few source lines, so without the key in the trace a failure
        // would not tell which message it came from. The trace lasts for one pass of the loop.
        SCOPED_TRACE(row.key);
        // Takes ownership of what the factory allocated, so the message is freed at the end of
        // each pass even when checks fail. The deletion goes through MSG_BASE, which therefore
        // needs a virtual destructor.
        std::unique_ptr<MSG_BASE> message(row.make());
        // Ties the factory's group to the kind the object reports: a message made through
        // MSG_ZPGM::E must say MSG_KIND_ERROR, one made through MSG_ZPGM::W must say
        // MSG_KIND_WARNING.
        EXPECT_EQ(message->get_kind(), row.kind);
        // The number users see and suppress by. It follows no order within the table: 18534 stands
        // between 213010 and 213012, while 213011 is an information message further down.
        EXPECT_EQ(message->get_id(), row.id);
        // The key is checked apart from the id because the two are independent data: a message
        // could carry the right number under a neighbour's key, and neither the id nor the text
        // would show it.
        EXPECT_EQ(message->get_key(), row.key);
        // EXPECT_EQ compares characters when at least one side is a string object; between two
        // char pointers it would compare addresses. The getters' return types matter to this line
        // and the one above for that reason.
        EXPECT_EQ(message->get_text(), row.text);
    }
}

// Looks at the message index alone and builds no message. The test registers nothing itself, so
// the ids have to be in the default index by the time the test body runs.
TEST(ZpgmMsgs, RegistersTheErrorInformationAndWarningIdsWithTheirPostTypes)
{
    // Gathers the distinct ids of the rows that must be registered, to be counted after the loop.
    // It is filled from the table, not from the index, so its size says how many ids the table
    // covers.
    std::set<unsigned> registered;
    for (const CATALOG_ROW& row : catalog)
    {
        // Names the row for the two checks below, including the ASSERT, which ends the whole test
        // at the first id that is not registered.
        SCOPED_TRACE(row.key);
        // Value-initialised, so the variable holds a defined value even if the lookup does not
        // fill it in.
        MSG_POST_TYPE type{};
        // The result tells whether the id is known; the post type comes back through the second
        // argument. The lookup is made for every row, but its outcome is judged only after the
        // output row has been passed over.
        const bool known = MSG_INDEX::get_default_index().get_post_type(row.id, type);
        // Output messages are not expected in the index, so this row must be skipped before the
        // ASSERT below, which it would fail. Skipping it ahead of the insert also keeps it out of
        // the final count.
        if (row.kind == MSG_KIND_OUTPUT)
            continue;
        // Done before the checks and without looking at known, so the set mirrors the table. With
        // one output row skipped out of 107 and no id repeated, it ends with 106 entries.
        registered.insert(row.id);
        // Must come before the comparison of the type, which means nothing for an id the index
        // does not know. Stopping here also keeps the count after the loop from being judged on a
        // partly filled set.
        ASSERT_TRUE(known);
        // Maps the row's kind to the expected post type: 213013 is an error row and must give
        // MSG_POST_TYPE_ERROR, 213011 an information row and must give MSG_POST_TYPE_INFO. The
        // last branch takes whatever is left, which in this table is the warnings alone; a row of
        // some further kind would be held to MSG_POST_TYPE_WARNING until the mapping gets a case
        // for it.
        EXPECT_EQ(type, row.kind == MSG_KIND_ERROR  ? MSG_POST_TYPE_ERROR
                        : row.kind == MSG_KIND_INFO ? MSG_POST_TYPE_INFO
                                                    : MSG_POST_TYPE_WARNING);
    }
    // Closes the gap the loop leaves: the loop proves that each id of the table is registered,
    // this proves that the table has as many ids as the module's own count. A message counted
    // there but not given a row fails here, so the constant, the table and the 107 in the first
    // test have to change together.
    EXPECT_EQ(registered.size(), ZPGM_MSG_ID_COUNT);
    // The loop skips the output row without judging its lookup, so this line is the one that pins
    // its absence from the index. 16311 is the id of that single MSG_KIND_OUTPUT row.
    EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(16311));  // the acknowledged message
}

// Puts one id of each kind on the suppression list, posts all three, and expects just the error to
// come through. It then asks a factory directly for a suppressed message, to see what stands in
// for it.
TEST(ZpgmMsgs, SuppressedInformationAndWarningPostNothingButErrorsStillDo)
{
    // Names an information, a warning and an error id. The error id 213013 is listed on purpose:
    // without it the test would show only that an unlisted error is posted, not that errors ignore
    // suppression. The object has to stay alive for the rest of the test, as the factory call near
    // the end depends on it too.
    MSG_TEST_SUPPRESS suppress({213011, 19730, 213013});
    // Has to exist before the first post to record it. Being declared after the suppression
    // object, it is also destroyed before it.
    MSG_CAPTURE capture;
    // The factory's result goes straight into the post and no pointer is kept here, unlike the
    // message built at the end of the test. The arguments are arbitrary; the id 213011 is what
    // decides the outcome.
    zpgm_post(MSG_ZPGM::I::FILE_CHECKSUM("a.sof", "0000ABCD", "ZD5A20", 1));
    // The text of this message is nothing but its argument, so a warning that slipped through
    // would be recorded as "careful".
    zpgm_post(MSG_ZPGM::W::BITASM_WARNING_MSG("careful"));
    // Posted last, so both suppressed messages have had their chance to be recorded before the
    // count is taken.
    zpgm_post(MSG_ZPGM::E::NO_HARDWARE());
    // Three posts, one record. The ASSERT also protects the next line, which reads element 0 and
    // must not do so on an empty list.
    ASSERT_EQ(capture.messages().size(), 1u);
    // The count alone would also be right if the error had been dropped and one of the others
    // posted; the id settles which of the three it was.
    EXPECT_EQ(capture.messages()[0].id, 213013u);

    // The same message as the first post, now held by the test so that its type can be examined.
    // It must be created while the suppression is in force, since that is what makes the factory
    // choose another class.
    std::unique_ptr<MSG_I> info(MSG_ZPGM::I::FILE_CHECKSUM("a.sof", "0000ABCD", "ZD5A20", 1));
    // A suppressed id yields an object of the null class, not a null pointer, so code that
    // receives it can go on calling it as an ordinary MSG_I. The check covers both cases, because
    // dynamic_cast of a null pointer gives null and fails here as well.
    EXPECT_NE(dynamic_cast<MSG_I_NULL*>(info.get()), nullptr);
}

// Covers the two ways to a debug line: the factory that returns the object, and the helper that
// formats and posts in one call. Debug lines have no id or key, so they are absent from the table
// and are checked by module, level and text.
TEST(ZpgmMsgs, DebugLinesCarryTheModuleAndLevel)
{
    // Takes a printf-style format and its arguments, so the types have to match the conversions:
    // %d goes with the int 5000. The caller owns the returned line.
    std::unique_ptr<MSG_D> line(MSG_ZPGM::DEBUG_MSG("set_hardware: %d ms", 5000));
    // No module is passed to the factory above, so it has to come from the message class itself.
    EXPECT_EQ(line->get_module(), "ZPGM");
    // The call names no level either; this pins the one a line gets when none is asked for.
    EXPECT_EQ(line->get_level(), MSG_D_LEVEL_ROUTINE);
    // The arguments are already merged into the text, and neither module nor level is mixed into
    // it; they are available through their own getters only.
    EXPECT_EQ(line->get_text(), "set_hardware: 5000 ms");

    // Built with WITH_DEBUG, where the suppression test uses the plain constructor, because a
    // debug line is what has to be recorded here. It must come before the call below.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    // Takes the same kind of format and arguments as the factory but returns nothing to the test,
    // so the capture is the only way to see the result.
    zpgm_msg_debug("execute: vji_find_hardware timeout set to %d ms", 250);
    // Picks out the debug records, so a message of another kind posted in the meantime would not
    // disturb the count that follows.
    const std::vector<MSG_CAPTURED> lines = capture.of_kind(MSG_KIND_DEBUG);
    // Exactly one line for one call. As an ASSERT it also keeps the two checks below from reading
    // element 0 of an empty vector.
    ASSERT_EQ(lines.size(), 1u);
    // Shows that the module name survives posting, not merely that the object carries it when it
    // is built.
    EXPECT_EQ(lines[0].module, "ZPGM");
    // The %d must have been replaced by 250 before the line reached the capture, which holds the
    // finished text.
    EXPECT_EQ(lines[0].text, "execute: vji_find_hardware timeout set to 250 ms");
}

}  // namespace
