// The programmer window's message catalog: every message with its kind, id,
// id name and filled text; suppression and registration of 20410.
#include "pgmwq_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// One message of the catalog with what it must report about itself. The first test walks a table
// of these, builds each message through its factory and compares kind, id, key and filled text.
// The tests after it take single messages and follow them further: shown, asked, posted,
// suppressed, or looked up in the index.
struct MESSAGE_ROW
{
    // Label for the failure trace only; it is not compared with anything, so a wrong name here
    // would go unnoticed but would mislead whoever reads a failure.
    const char* function;
    // Builds a new message at each call and hands it to the caller, who must delete it. The
    // factories return different message classes, so each lambda converts to the common base, and
    // the message is later deleted through that base.
    std::function<MSG_BASE*()> make;
    MSG_KIND kind;
    // Unique over all kinds together, not per kind: 212001 is an output message, 212002 and 212003
    // are questions, and 212004 is an output message again.
    unsigned int id;
    const char* key;
    // The text after the arguments are filled in, matched to the letter. A change of wording,
    // punctuation or spelling in the catalog needs the same change here.
    const char* text;
};

// Rows stand by kind: output messages first, then the questions, then one information and one
// warning. Ids do not follow that order. They cover 212000 to 212059 without a gap, then 212061,
// and twelve more lie outside that block, such as 16243 and 20410. The arguments are chosen to
// show mistakes in filling: "x y.sof" holds a space and must arrive whole, -3 must keep its sign,
// and messages with several arguments get different ones, so that "a.pof", "EP1" and "EP2" in the
// wrong order would change the text. The lambdas capture nothing, and no message exists until a
// test calls make.
const MESSAGE_ROW k_messages[] = {
    {"O::CANT_OPEN", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CANT_OPEN("x y.sof")); }, MSG_KIND_OUTPUT, 212000, "OPGMWQ_CANT_OPEN",
     "Cannot open file x y.sof. See System tab (Messages window) for details."},
    {"O::ILLEGAL_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ILLEGAL_DEVICE("x y.sof")); }, MSG_KIND_OUTPUT, 212001, "OPGMWQ_ILLEGAL_DEVICE",
     "Cannot add target device x y.sof to device chain when in current programming mode"},
    {"O::ILLEGAL_BITSTREAM", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ILLEGAL_BITSTREAM()); }, MSG_KIND_OUTPUT, 20262, "OPGMWQ_ILLEGAL_BITSTREAM",
     "Cannot add unrecongnized bitstream to device chain when in current programming mode"},
    {"O::UNSUPPORT_FILE_TYPE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::UNSUPPORT_FILE_TYPE("x y.sof")); }, MSG_KIND_OUTPUT, 212004, "OPGMWQ_UNSUPPORT_FILE_TYPE",
     "Programming file of type x y.sof is not supported"},
    {"O::HARDWARE_NOT_SET", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::HARDWARE_NOT_SET()); }, MSG_KIND_OUTPUT, 212005, "OPGMWQ_HARDWARE_NOT_SET",
     "Specify programming hardware setup"},
    {"O::NEED_STOP_CONFIG", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::NEED_STOP_CONFIG()); }, MSG_KIND_OUTPUT, 212007, "OPGMWQ_NEED_STOP_CONFIG",
     "Device configuration is in progress. You must stop configuration before closing Programmer window."},
    {"O::NO_CHECKBOX_SEL", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::NO_CHECKBOX_SEL()); }, MSG_KIND_OUTPUT, 212008, "OPGMWQ_NO_CHECKBOX_SEL",
     "Cannot start device configuration because no programming options have been selected for device chain"},
    {"O::CANT_SAVE_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CANT_SAVE_FILE("x y.sof")); }, MSG_KIND_OUTPUT, 212009, "OPGMWQ_CANT_SAVE_FILE",
     "Cannot save file x y.sof"},
    {"O::CREATE_JAM_OR_JBC_FILE_DONE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CREATE_JAM_OR_JBC_FILE_DONE()); }, MSG_KIND_OUTPUT, 212010, "OPGMWQ_CREATE_JAM_OR_JBC_FILE_DONE",
     "Finished creating JEDEC STAPL Format File(s), Jam STAPL Byte Code 2.0 File(s), Serial Vector Format File(s), or In System Configuration File(s)"},
    {"O::FILE_IS_READ_ONLY", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::FILE_IS_READ_ONLY("x y.sof")); }, MSG_KIND_OUTPUT, 212012, "OPGMWQ_FILE_IS_READ_ONLY",
     "JEDEC STAPL Format File, Jam STAPL Byte Code 2.0 File, Serial Vector Format File, or In System Configuration File x y.sof is read-only. Select another file name."},
    {"O::INVALID_PATH", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::INVALID_PATH("x y.sof")); }, MSG_KIND_OUTPUT, 212013, "OPGMWQ_INVALID_PATH",
     "JEDEC STAPL Format File, Jam STAPL Byte Code 2.0 File, Serial Vector Format File, or In System Configuration File x y.sof does not contain valid path name"},
    {"O::DOES_NOT_SUPPORTED_IN_JTAG_MODE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::DOES_NOT_SUPPORTED_IN_JTAG_MODE("x y.sof")); }, MSG_KIND_OUTPUT, 212014, "OPGMWQ_DOES_NOT_SUPPORTED_IN_JTAG_MODE",
     "Cannot program device x y.sof in JTAG mode--device will be bypassed in JTAG chain"},
    {"O::ILLEGAL_HARDWARE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ILLEGAL_HARDWARE("x y.sof")); }, MSG_KIND_OUTPUT, 212015, "OPGMWQ_ILLEGAL_HARDWARE",
     "Cannot update JTAG Server with specified hardware: x y.sof"},
    {"O::ILLEGAL_HARDWARE_REMOVE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ILLEGAL_HARDWARE_REMOVE()); }, MSG_KIND_OUTPUT, 212016, "OPGMWQ_ILLEGAL_HARDWARE_REMOVE",
     "The hardware you selected could not be removed by the JTAG server"},
    {"O::BAD_JTAG_CHAIN", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::BAD_JTAG_CHAIN("x y.sof")); }, MSG_KIND_OUTPUT, 212017, "OPGMWQ_BAD_JTAG_CHAIN",
     "Unable to scan device chain. x y.sof"},
    {"O::UNSAVE_PROGRAMMING_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::UNSAVE_PROGRAMMING_FILE("a.cdf", "b.pof")); }, MSG_KIND_OUTPUT, 212018, "OPGMWQ_UNSAVE_PROGRAMMING_FILE",
     "Cannot save Chain Description File a.cdf because programming file b.pof has not been saved"},
    {"O::TOO_MANY_DEVICES", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::TOO_MANY_DEVICES()); }, MSG_KIND_OUTPUT, 212019, "OPGMWQ_TOO_MANY_DEVICES",
     "Too many devices for In-Socket Programming mode or Active Serial Programming mode"},
    {"O::JTAG_SERVER_ERROR", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::JTAG_SERVER_ERROR(-3)); }, MSG_KIND_OUTPUT, 212020, "OPGMWQ_JTAG_SERVER_ERROR",
     "Attempted to access JTAG server -- internal error code -3 occurred"},
    {"O::JTAG_DEFINE_DEVICE_ERROR", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::JTAG_DEFINE_DEVICE_ERROR(-3)); }, MSG_KIND_OUTPUT, 212021, "OPGMWQ_JTAG_DEFINE_DEVICE_ERROR",
     "Attempted to add user-defined device to JTAG server -- internal error code -3 occurred"},
    {"O::JTAG_DISABLE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::JTAG_DISABLE("x y.sof")); }, MSG_KIND_OUTPUT, 212022, "OPGMWQ_JTAG_DISABLE",
     "JTAG support disabled in file x y.sof"},
    {"O::JTAG_SERVER_ALREADY_PRESENT", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::JTAG_SERVER_ALREADY_PRESENT("x y.sof")); }, MSG_KIND_OUTPUT, 212023, "OPGMWQ_JTAG_SERVER_ALREADY_PRESENT",
     "Cannot add JTAG server \"x y.sof\" -- JTAG server already exists in servers list"},
    {"O::PASSWORD_CONFIRMATION_MISMATCH", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::PASSWORD_CONFIRMATION_MISMATCH()); }, MSG_KIND_OUTPUT, 212024, "OPGMWQ_PASSWORD_CONFIRMATION_MISMATCH",
     "Passwords do not match"},
    {"O::SOF_FILE_ONLY", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::SOF_FILE_ONLY()); }, MSG_KIND_OUTPUT, 212025, "OPGMWQ_SOF_FILE_ONLY",
     "Passive Serial mode supports only SRAM Object Files"},
    {"O::ODD_JTAG_ID", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ODD_JTAG_ID()); }, MSG_KIND_OUTPUT, 212026, "OPGMWQ_ODD_JTAG_ID",
     "JTAG standard requires odd value for JTAG ID and JTAG ID mask"},
    {"O::UKNOWN_OR_MULTIPLE_DEVICES", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::UKNOWN_OR_MULTIPLE_DEVICES("x y.sof")); }, MSG_KIND_OUTPUT, 212027, "OPGMWQ_UKNOWN_OR_MULTIPLE_DEVICES",
     "Cannot save Chain Description File x y.sof -- device list contains unknown or undetermined device(s)"},
    {"O::UNSUPPORTED_HARDWARE_MODE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::UNSUPPORTED_HARDWARE_MODE("x y.sof")); }, MSG_KIND_OUTPUT, 212028, "OPGMWQ_UNSUPPORTED_HARDWARE_MODE",
     "Current programming hardware does not support x y.sof programming mode"},
    {"O::PROGRAMMING_FINISHED", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::PROGRAMMING_FINISHED("x y.sof")); }, MSG_KIND_OUTPUT, 212029, "OPGMWQ_PROGRAMMING_FINISHED",
     "Programmer operation was x y.sof"},
    {"O::FILE_DOES_NOT_EXIST", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::FILE_DOES_NOT_EXIST("x y.sof")); }, MSG_KIND_OUTPUT, 212031, "OPGMWQ_FILE_DOES_NOT_EXIST",
     "Cannot find Zentrel User-Defined Device or BSDL File x y.sof"},
    {"O::CANNOT_IMPORT_ZUD_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CANNOT_IMPORT_ZUD_FILE("x y.sof")); }, MSG_KIND_OUTPUT, 212032, "OPGMWQ_CANNOT_IMPORT_ZUD_FILE",
     "Cannot import Zentrel User-Defined File x y.sof"},
    {"O::CANNOT_EXPORT_ZUD_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CANNOT_EXPORT_ZUD_FILE("x y.sof")); }, MSG_KIND_OUTPUT, 212033, "OPGMWQ_CANNOT_EXPORT_ZUD_FILE",
     "Cannot export Zentrel User-Defined Device File x y.sof"},
    {"O::NO_USER_DEFINED_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::NO_USER_DEFINED_DEVICE()); }, MSG_KIND_OUTPUT, 212034, "OPGMWQ_NO_USER_DEFINED_DEVICE",
     "Define user-defined device(s) to export"},
    {"O::INCOMPATIBLE_IPS_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::INCOMPATIBLE_IPS_FILE("x y.sof")); }, MSG_KIND_OUTPUT, 212035, "OPGMWQ_INCOMPATIBLE_IPS_FILE",
     "I/O Pin State File x y.sof is incompatible with selected device"},
    {"O::NO_SERVER_NAME", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::NO_SERVER_NAME()); }, MSG_KIND_OUTPUT, 212036, "OPGMWQ_NO_SERVER_NAME",
     "Specify server name"},
    {"O::SAD_INVALIDATE_ADDRESS", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::SAD_INVALIDATE_ADDRESS()); }, MSG_KIND_OUTPUT, 212037, "OPGMWQ_SAD_INVALIDATE_ADDRESS",
     "Option bits for base address are invalid"},
    {"O::NO_CFI_POF_AT_TOP_LEVEL", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::NO_CFI_POF_AT_TOP_LEVEL()); }, MSG_KIND_OUTPUT, 212038, "OPGMWQ_NO_CFI_POF_AT_TOP_LEVEL",
     "Cannot add Flash Memory Programmer Object File at the top level"},
    {"O::ONLY_CFI_POF", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ONLY_CFI_POF()); }, MSG_KIND_OUTPUT, 212039, "OPGMWQ_ONLY_CFI_POF",
     "Only Flash Memory Programmer Object File is supported"},
    {"O::NO_SUPPORT_FOR_MULTIPLE_DEVICES_EACH_WITH_CFI", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::NO_SUPPORT_FOR_MULTIPLE_DEVICES_EACH_WITH_CFI()); }, MSG_KIND_OUTPUT, 212040, "OPGMWQ_NO_SUPPORT_FOR_MULTIPLE_DEVICES_EACH_WITH_CFI",
     "The Programmer does not support multiple devices with attached Flash Memory"},
    {"O::DUPLICATE_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::DUPLICATE_DEVICE("x y.sof")); }, MSG_KIND_OUTPUT, 212041, "OPGMWQ_DUPLICATE_DEVICE",
     "Device name x y.sof already exists"},
    {"O::CANT_CREATE_JAM_FILE_UNSAVE_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CANT_CREATE_JAM_FILE_UNSAVE_FILE("x y.sof")); }, MSG_KIND_OUTPUT, 212042, "OPGMWQ_CANT_CREATE_JAM_FILE_UNSAVE_FILE",
     "Can't create JAM, SVF, or ISC file because x y.sof is not saved."},
    {"O::CANT_CREATE_JAM_FILE_UNKNOWN_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CANT_CREATE_JAM_FILE_UNKNOWN_DEVICE("x y.sof")); }, MSG_KIND_OUTPUT, 212043, "OPGMWQ_CANT_CREATE_JAM_FILE_UNKNOWN_DEVICE",
     "Can't create JAM, SVF, or ISC file because x y.sof is an unknown device."},
    {"O::CANT_CREATE_JAM_FILE_MULTIPLE_DEVICE_NAME", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CANT_CREATE_JAM_FILE_MULTIPLE_DEVICE_NAME("x y.sof")); }, MSG_KIND_OUTPUT, 212044, "OPGMWQ_CANT_CREATE_JAM_FILE_MULTIPLE_DEVICE_NAME",
     "Can't create JAM, SVF, or ISC file because x y.sof cannot be determined."},
    {"O::INSUFFICIENT_MEMORY_TO_LOAD_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::INSUFFICIENT_MEMORY_TO_LOAD_DEVICE("x y.sof")); }, MSG_KIND_OUTPUT, 212045, "OPGMWQ_INSUFFICIENT_MEMORY_TO_LOAD_DEVICE",
     "Insufficient memory to add target device x y.sof to the device chain"},
    {"O::BSDL_FAILURE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::BSDL_FAILURE()); }, MSG_KIND_OUTPUT, 212046, "OPGMWQ_BSDL_FAILURE",
     "Failed to extract BSDL information"},
    {"O::BSDL_INVALID_IR_LENGTH", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::BSDL_INVALID_IR_LENGTH()); }, MSG_KIND_OUTPUT, 212047, "OPGMWQ_BSDL_INVALID_IR_LENGTH",
     "IR length cannot be less than 2 bits or more than 255 bits"},
    {"O::UPDATED_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::UPDATED_FILE()); }, MSG_KIND_OUTPUT, 212050, "OPGMWQ_UPDATED_FILE",
     "A loaded file has changed. Updated the file"},
    {"O::CREATE_FILE_IN_PROGRESS", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CREATE_FILE_IN_PROGRESS()); }, MSG_KIND_OUTPUT, 212052, "OPGMWQ_CREATE_FILE_IN_PROGRESS",
     "Can't close window. File creation process is in progress."},
    {"O::SINGLE_DEVICE_IN_AS_MODE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::SINGLE_DEVICE_IN_AS_MODE()); }, MSG_KIND_OUTPUT, 212054, "OPGMWQ_SINGLE_DEVICE_IN_AS_MODE",
     "Can't add more than one device in Active Serial programming mode"},
    {"O::DEFINE_DUPLICATED_FLASH", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::DEFINE_DUPLICATED_FLASH()); }, MSG_KIND_OUTPUT, 212055, "OPGMWQ_DEFINE_DUPLICATED_FLASH",
     "Can't define a duplicated flash."},
    {"O::ERROR_DEFINE_FLASH", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ERROR_DEFINE_FLASH()); }, MSG_KIND_OUTPUT, 212056, "OPGMWQ_ERROR_DEFINE_FLASH",
     "Fail to define a flash."},
    {"O::ERROR_INVALID_PROGRAMMING_TIME", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ERROR_INVALID_PROGRAMMING_TIME()); }, MSG_KIND_OUTPUT, 212057, "OPGMWQ_ERROR_INVALID_PROGRAMMING_TIME",
     "Invalid programming time"},
    {"O::DUPLICATE_JTAG_ID", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::DUPLICATE_JTAG_ID()); }, MSG_KIND_OUTPUT, 212058, "OPGMWQ_DUPLICATE_JTAG_ID",
     "Can't define a duplicated JTAG ID."},
    {"O::SAD_INVALIDATE_NRB_ADDRESS", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::SAD_INVALIDATE_NRB_ADDRESS()); }, MSG_KIND_OUTPUT, 212059, "OPGMWQ_SAD_INVALIDATE_NRB_ADDRESS",
     "NAND flash reserved block address are invalid"},
    {"O::INCOMPATIBLE_EKP_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::INCOMPATIBLE_EKP_FILE("x y.sof")); }, MSG_KIND_OUTPUT, 16243, "OPGMWQ_INCOMPATIBLE_EKP_FILE",
     "Encryption Key Programming File x y.sof is incompatible with selected device"},
    {"O::CORRUPTED_ROOT_KEY_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::CORRUPTED_ROOT_KEY_FILE("x y.sof")); }, MSG_KIND_OUTPUT, 20344, "OPGMWQ_CORRUPTED_ROOT_KEY_FILE",
     "Failed to add Zentrel Root Key File x y.sof to Programmer. The file is corrupted."},
    {"O::ADD_CORRUPTED_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::ADD_CORRUPTED_FILE("x y.sof")); }, MSG_KIND_OUTPUT, 20404, "OPGMWQ_ADD_CORRUPTED_FILE",
     "Failed to add x y.sof to Programmer. The file is corrupted."},
    {"O::FAIL_TO_ADD_SOF_CONTAINS_ZKY", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::FAIL_TO_ADD_SOF_CONTAINS_ZKY("x y.sof")); }, MSG_KIND_OUTPUT, 20431, "OPGMWQ_FAIL_TO_ADD_SOF_CONTAINS_ZKY",
     "Failed to add x y.sof to Programmer. The file contains root key information (.zky). However, Programmer does not support bitstream signing feature. You can use Vavarivurir Ivuz Edavivizi to convert the SOF to the signed Raw Binary File (.rbf) for configuration."},
    {"O::FAIL_TO_ADD_SOF_ENCRYPTION_ENABLED", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::O::FAIL_TO_ADD_SOF_ENCRYPTION_ENABLED("x y.sof")); }, MSG_KIND_OUTPUT, 20537, "OPGMWQ_FAIL_TO_ADD_SOF_ENCRYPTION_ENABLED",
     "Failed to add x y.sof to Programmer. The programming file was generated with bitstream encryption option enabled. You must use the Vavarivurir Ivuz Edavivizi to convert the SOF to an encrypted Raw Binary File (.rbf) for configuration."},
    {"YN::CONTINUE_WITH_ILLEGAL_BITSTREAM", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::CONTINUE_WITH_ILLEGAL_BITSTREAM()); }, MSG_KIND_YES_NO, 20302, "YNPGMWQ_CONTINUE_WITH_ILLEGAL_BITSTREAM",
     "Programmer cannot recognize the bitstream. Do you want to continue to attach the bitstream to the target device in current programming mode?"},
    {"YN::INCOMPATIBLE_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::INCOMPATIBLE_DEVICE("a.cdf", "b.pof")); }, MSG_KIND_YES_NO, 212002, "YNPGMWQ_INCOMPATIBLE_DEVICE",
     "Device a.cdf selected for replacement is incompatible with target device b.pof associated with programming file. Proceeding will cause programming file to disappear from Chain Description File. Do you want to replace target device with new device?"},
    {"YN::INCOMPATIBLE_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::INCOMPATIBLE_FILE("a.pof", "EP1", "EP2")); }, MSG_KIND_YES_NO, 212003, "YNPGMWQ_INCOMPATIBLE_FILE",
     "Programming file a.pof selected for replacement contains device EP1, which is incompatible with target device EP2 in device chain. Proceeding will cause new device associated with selected programming file to replace target device. Do you want to replace programming file?"},
    {"YN::CLEAR_DEVICE_LIST", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::CLEAR_DEVICE_LIST("x y.sof")); }, MSG_KIND_YES_NO, 212006, "YNPGMWQ_CLEAR_DEVICE_LIST",
     "Some devices in current device list cannot be added to selected programming mode x y.sof. Do you want to clear all devices in current device list and switch to selected mode?"},
    {"YN::OVERWRITE_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::OVERWRITE_FILE("x y.sof")); }, MSG_KIND_YES_NO, 212011, "YNPGMWQ_OVERWRITE_FILE",
     "JEDEC STAPL Format File, Jam STAPL Byte Code 2.0 File, Serial Vector Format File, or In System Configuration File x y.sof already exists. Do you want to overwrite file?"},
    {"YN::OVERWRITE_ZUD_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::OVERWRITE_ZUD_FILE("x y.sof")); }, MSG_KIND_YES_NO, 212030, "YNPGMWQ_OVERWRITE_ZUD_FILE",
     "Zentrel User-Defined Device file x y.sof already exists. Do you want to overwrite the file?"},
    {"YN::CHECK_CHAIN_INTEGRITY", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::CHECK_CHAIN_INTEGRITY("x y.sof")); }, MSG_KIND_YES_NO, 212048, "YNPGMWQ_CHECK_CHAIN_INTEGRITY",
     "Unable to scan device chain. x y.sof Do you want to open the ROVA Vezud Uzovovud to troubleshoot the JTAG chain?"},
    {"YN::OVERWRITE_DEVICE_CHAIN_TREE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::OVERWRITE_DEVICE_CHAIN_TREE()); }, MSG_KIND_YES_NO, 212049, "YNPGMWQ_OVERWRITE_DEVICE_CHAIN_TREE",
     "The auto-detected device chain does not match the Programmer's device list. Do you want to update the Programmer's device list, overwriting any existing settings?"},
    {"YN::UNSAVED_EXAM_FILE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::UNSAVED_EXAM_FILE()); }, MSG_KIND_YES_NO, 212051, "YNPGMWQ_UNSAVED_EXAM_FILE",
     "There is an unsaved, examined programming file. Do you want to update the Programmer's device list, overwriting any existing settings?"},
    {"YN::DISABLE_SECURITY_BIT", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::DISABLE_SECURITY_BIT()); }, MSG_KIND_YES_NO, 212053, "YNPGMWQ_DISABLE_SECURITY_BIT",
     "Programming file was generated with the security bit support enabled. Do you want to disable the security bit?"},
    {"YN::NO_BACKWARD_COMPATIBLE_AFTER_PROGRAM_ROOT_KEY", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::NO_BACKWARD_COMPATIBLE_AFTER_PROGRAM_ROOT_KEY()); }, MSG_KIND_YES_NO, 20277, "YNPGMWQ_NO_BACKWARD_COMPATIBLE_AFTER_PROGRAM_ROOT_KEY",
     "The bitstream that generated by Zentrel software v18.0 or earlier will no longer be available on the device after you program the root key (*.zky) of the target device. Do you want to continue the operation?"},
    {"YN::SDM_FLASH_SKIP_HELPER", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::SDM_FLASH_SKIP_HELPER()); }, MSG_KIND_YES_NO, 20282, "YNPGMWQ_SDM_FLASH_SKIP_HELPER",
     "One or more devices configured in the device chain do not support the reconfiguration with factory SDM helper image. Do you want to skip the reconfiguration and continue the operation?"},
    {"YN::RECONFIGURE_DEVICE", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::RECONFIGURE_DEVICE("x y.sof")); }, MSG_KIND_YES_NO, 20289, "YNPGMWQ_RECONFIGURE_DEVICE",
     "One or more devices have been configured in the device chain. Are you sure you want to reconfigure the configured devices with x y.sof?"},
    {"YN::USER_CONFIRMATION_FOR_REAL_FUSE_PROGRAM", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::YN::USER_CONFIRMATION_FOR_REAL_FUSE_PROGRAM()); }, MSG_KIND_YES_NO, 20702, "YNPGMWQ_USER_CONFIRMATION_FOR_REAL_FUSE_PROGRAM",
     "The 'Enable device security using a volatile security key' option has been disabled. The operation will perform real eFuses programming and this is an irreversible operation. Do you want to continue the operation?"},
    {"I::HARDWARE_FREQUENCY_AUTO_ADJUSTED", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::I::HARDWARE_FREQUENCY_AUTO_ADJUSTED("x y.sof")); }, MSG_KIND_INFO, 20410, "IPGMWQ_HARDWARE_FREQUENCY_AUTO_ADJUSTED",
     "Hardware frequency is auto-adjusted to x y.sof"},
    {"W::CUSTOM_DB_DIR_NOT_READ", [] { return static_cast<MSG_BASE*>(MSG_PGMWQ::W::CUSTOM_DB_DIR_NOT_READ("/db", "/db/a.xml")); }, MSG_KIND_WARNING, 212061, "WPGMWQ_CUSTOM_DB_DIR_NOT_READ",
     "The custom flash database folder \"/db\" of per-user setting 95 is not used: \"/db/a.xml\" does not exist or can't be read"},
};

// Walks the whole table and builds one message per row. A mismatch in one field is reported and
// the walk goes on, so a single run lists the wrong fields of all rows, unless a factory returns
// null.
TEST(PgmwqMsgs, EveryMessageHasItsKindIdKeyAndText)
{
    // Lives across the loop, since a clash can only be seen against the ids of earlier rows.
    std::set<unsigned int> ids;
    for (const MESSAGE_ROW& row : k_messages)
    {
        // The checks below share the same source lines for all rows; the trace is what tells which
        // message a failure belongs to.
        SCOPED_TRACE(row.function);
        // Takes ownership of what the factory made, so the message is deleted at the end of its
        // round, also when the ASSERT below leaves the test.
        std::unique_ptr<MSG_BASE> message(row.make());
        // Fatal, unlike the checks after it, because they dereference the pointer. The rows after
        // a null message are then not checked, and neither is the count at the end.
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->get_kind(), row.kind);
        EXPECT_EQ(message->get_id(), row.id);
        // The row holds plain character pointers, so this check and the one of the text compare
        // content only as long as the getters return a string object; two bare pointers would be
        // compared by address.
        EXPECT_EQ(message->get_key(), row.key);
        EXPECT_EQ(message->get_text(), row.text);
        // insert reports in second whether the id was new. A repeated id, say 212005 in two rows,
        // gives false at the second of them, and the trace then names that row. The row's id is
        // inserted rather than the message's; the check of get_id above ties the two together.
        EXPECT_TRUE(ids.insert(row.id).second) << "id used twice: " << row.id;
    }
    // 57 output messages, 14 questions, one information and one warning. The number has to be
    // changed with the table, so that a row cannot be lost or added without notice. It counts rows
    // only: a message added to the catalog but not to the table is not detected here.
    EXPECT_EQ(std::size(k_messages), 73u);
}

// Follows one output message from show to the record of messages: exactly one entry comes of it,
// and it carries the same kind, id and text as the HARDWARE_NOT_SET row of the table.
TEST(PgmwqMsgs, AcknowledgedMessageReachesTheReportAsShown)
{
    // Has to stand before the message is shown, as it records what is reported during its
    // lifetime.
    MSG_CAPTURE capture;
    std::unique_ptr<MSG_O> message(MSG_PGMWQ::O::HARDWARE_NOT_SET());
    // Shown without a parent window; the test has none to offer.
    message->show(nullptr);
    // Fatal, because the checks below index the first entry, which an empty record does not have.
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].kind, MSG_KIND_OUTPUT);
    EXPECT_EQ(capture.messages()[0].id, 212005u);
    EXPECT_EQ(capture.messages()[0].text, "Specify programming hardware setup");
}

// Shows how tests answer a question without a user. An answer is pushed before the question is
// asked, and each ask uses up one. The queue holds YES at the first ask, which returns it; at the
// second it is empty, and the answer falls back to NO. Code under test that asks twice and needs
// YES both times therefore needs two pushed answers.
TEST(PgmwqMsgs, QuestionTakesTheQueuedAnswer)
{
    MSG_CAPTURE capture;
    capture.push_answer(MSG_ANSWER_YES);
    std::unique_ptr<MSG_YN> question(MSG_PGMWQ::YN::OVERWRITE_DEVICE_CHAIN_TREE());
    EXPECT_EQ(question->ask(nullptr), MSG_ANSWER_YES);
    // The same question object may be asked again; it does not remember its earlier answer.
    EXPECT_EQ(question->ask(nullptr), MSG_ANSWER_NO);
}

// Suppression acts when the message is made, not when it is posted: the factory then returns a
// stand-alone null message instead of a null pointer, so callers can post the result without a
// check. The test makes the same message inside and after the suppression and compares what
// reaches the record.
TEST(PgmwqMsgs, SuppressedFrequencyMessagePostsNothing)
{
    // Declared outside the inner block so that one record covers both halves, the suppressed post
    // and the normal one.
    MSG_CAPTURE capture;
    {
        // Holds for the inner block only. The message is declared after it and so is destroyed
        // before the suppression ends.
        MSG_TEST_SUPPRESS suppress({20410});
        std::unique_ptr<MSG_I> message(MSG_PGMWQ::I::HARDWARE_FREQUENCY_AUTO_ADJUSTED("6 MHz"));
        // The class is checked as well as the content: a real message whose text happened to be
        // blank would not pass.
        EXPECT_NE(dynamic_cast<MSG_I_NULL*>(message.get()), nullptr);
        EXPECT_EQ(message->get_text(), "");
        // The null message does not keep the id it replaces: it reports 0 and not 20410, so code
        // that looks at the id cannot tell which message was suppressed.
        EXPECT_EQ(message->get_id(), 0u);
        // Has to be a harmless call that leaves no entry; the check after the block looks for
        // that.
        message->post();
    }
    EXPECT_TRUE(capture.messages().empty());
    // Made anew, because the message from the block stays a null message for its whole life. With
    // the suppression gone, the same factory gives the real one.
    std::unique_ptr<MSG_I> message(MSG_PGMWQ::I::HARDWARE_FREQUENCY_AUTO_ADJUSTED("6 MHz"));
    message->post();
    // One entry in total: nothing from the suppressed post, one from this one.
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].text, "Hardware frequency is auto-adjusted to 6 MHz");
}

// The index maps an id to the type it is posted as, and of this catalog's ids only that of the
// frequency message is expected there. The absence of the others is sampled with two ids, not
// checked for the whole table.
TEST(PgmwqMsgs, OnlyTheFrequencyIdIsRegisteredAsInformation)
{
    // Starts as another type than the one expected, so that INFO below can only come from the
    // lookup having written it.
    MSG_POST_TYPE type = MSG_POST_TYPE_ERROR;
    // The return value says whether the id is known, and the type comes back through the second
    // argument. Fatal, since without a found id the type would say nothing.
    ASSERT_TRUE(MSG_INDEX::get_default_index().get_post_type(20410, type));
    EXPECT_EQ(type, MSG_POST_TYPE_INFO);
    // One id from the 212000 block and one from outside it, both of output messages, which are
    // shown to the user and not posted by a registered type.
    EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(212005));
    EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(20262));
}

// The two forms of DEBUG_MSG are told apart by their first argument: a number is taken as the
// level and the format follows, while a string is itself the format and the level is then 2. The
// remaining arguments fill the format as printf does, so their number and types must match its
// conversions: 3 goes to %d and "USB-1" to %s.
TEST(PgmwqMsgs, DebugMessagesDifferOnlyInLevel)
{
    std::unique_ptr<MSG_D> leveled(MSG_PGMWQ::DEBUG_MSG(5, "chain of %d devices on %s", 3, "USB-1"));
    std::unique_ptr<MSG_D> routine(MSG_PGMWQ::DEBUG_MSG("chain of %d devices on %s", 3, "USB-1"));
    EXPECT_EQ(leveled->get_text(), "chain of 3 devices on USB-1");
    // Compared with the other message rather than the literal: the line above already fixes the
    // text, so this one states that leaving out the level changes nothing in it.
    EXPECT_EQ(routine->get_text(), leveled->get_text());
    EXPECT_EQ(leveled->get_module(), "PGMWQ");
    EXPECT_EQ(routine->get_module(), "PGMWQ");
    // The 5 passed in must come back as the level and must not be used up as the value for %d,
    // which the text check above would show as "chain of 5 devices".
    EXPECT_EQ(leveled->get_level(), 5);
    EXPECT_EQ(routine->get_level(), 2);
}

}  // namespace
