// Every message of the programmer window's catalog, in one table:
// X(kind, name, id, parameters, text). The kind is O (acknowledged), YN
// (yes/no question) or I (information); the parameter shape names the
// argument list (P0 none, PS one text, PSS two, PSSS three, PI one int).
// The stored literal is the text, "/", the kind letters, "PGMWQ_" and the
// name. Texts are the system's own, misspellings included, because scripts
// and users match them.
#pragma once

#define PGMWQ_MESSAGE_TABLE(X) \
    X(O, CANT_OPEN, 212000, PS, "Cannot open file %1!s!. See System tab (Messages window) for details.") \
    X(O, ILLEGAL_DEVICE, 212001, PS, "Cannot add target device %1!s! to device chain when in current programming mode") \
    X(O, ILLEGAL_BITSTREAM, 20262, P0, "Cannot add unrecongnized bitstream to device chain when in current programming mode") \
    X(O, UNSUPPORT_FILE_TYPE, 212004, PS, "Programming file of type %1!s! is not supported") \
    X(O, HARDWARE_NOT_SET, 212005, P0, "Specify programming hardware setup") \
    X(O, NEED_STOP_CONFIG, 212007, P0, "Device configuration is in progress. You must stop configuration before closing Programmer window.") \
    X(O, NO_CHECKBOX_SEL, 212008, P0, "Cannot start device configuration because no programming options have been selected for device chain") \
    X(O, CANT_SAVE_FILE, 212009, PS, "Cannot save file %1!s!") \
    X(O, CREATE_JAM_OR_JBC_FILE_DONE, 212010, P0, "Finished creating JEDEC STAPL Format File(s), Jam STAPL Byte Code 2.0 File(s), Serial Vector Format File(s), or In System Configuration File(s)") \
    X(O, FILE_IS_READ_ONLY, 212012, PS, "JEDEC STAPL Format File, Jam STAPL Byte Code 2.0 File, Serial Vector Format File, or In System Configuration File %1!s! is read-only. Select another file name.") \
    X(O, INVALID_PATH, 212013, PS, "JEDEC STAPL Format File, Jam STAPL Byte Code 2.0 File, Serial Vector Format File, or In System Configuration File %1!s! does not contain valid path name") \
    X(O, DOES_NOT_SUPPORTED_IN_JTAG_MODE, 212014, PS, "Cannot program device %1!s! in JTAG mode--device will be bypassed in JTAG chain") \
    X(O, ILLEGAL_HARDWARE, 212015, PS, "Cannot update JTAG Server with specified hardware: %1!s!") \
    X(O, ILLEGAL_HARDWARE_REMOVE, 212016, P0, "The hardware you selected could not be removed by the JTAG server") \
    X(O, BAD_JTAG_CHAIN, 212017, PS, "Unable to scan device chain. %1!s!") \
    X(O, UNSAVE_PROGRAMMING_FILE, 212018, PSS, "Cannot save Chain Description File %1!s! because programming file %2!s! has not been saved") \
    X(O, TOO_MANY_DEVICES, 212019, P0, "Too many devices for In-Socket Programming mode or Active Serial Programming mode") \
    X(O, JTAG_SERVER_ERROR, 212020, PI, "Attempted to access JTAG server -- internal error code %1!d! occurred") \
    X(O, JTAG_DEFINE_DEVICE_ERROR, 212021, PI, "Attempted to add user-defined device to JTAG server -- internal error code %1!d! occurred") \
    X(O, JTAG_DISABLE, 212022, PS, "JTAG support disabled in file %1!s!") \
    X(O, JTAG_SERVER_ALREADY_PRESENT, 212023, PS, "Cannot add JTAG server \"%1!s!\" -- JTAG server already exists in servers list") \
    X(O, PASSWORD_CONFIRMATION_MISMATCH, 212024, P0, "Passwords do not match") \
    X(O, SOF_FILE_ONLY, 212025, P0, "Passive Serial mode supports only SRAM Object Files") \
    X(O, ODD_JTAG_ID, 212026, P0, "JTAG standard requires odd value for JTAG ID and JTAG ID mask") \
    X(O, UKNOWN_OR_MULTIPLE_DEVICES, 212027, PS, "Cannot save Chain Description File %1!s! -- device list contains unknown or undetermined device(s)") \
    X(O, UNSUPPORTED_HARDWARE_MODE, 212028, PS, "Current programming hardware does not support %1!s! programming mode") \
    X(O, PROGRAMMING_FINISHED, 212029, PS, "Programmer operation was %1!s!") \
    X(O, FILE_DOES_NOT_EXIST, 212031, PS, "Cannot find Zentrel User-Defined Device or BSDL File %1!s!") \
    X(O, CANNOT_IMPORT_ZUD_FILE, 212032, PS, "Cannot import Zentrel User-Defined File %1!s!") \
    X(O, CANNOT_EXPORT_ZUD_FILE, 212033, PS, "Cannot export Zentrel User-Defined Device File %1!s!") \
    X(O, NO_USER_DEFINED_DEVICE, 212034, P0, "Define user-defined device(s) to export") \
    X(O, INCOMPATIBLE_IPS_FILE, 212035, PS, "I/O Pin State File %1!s! is incompatible with selected device") \
    X(O, NO_SERVER_NAME, 212036, P0, "Specify server name") \
    X(O, SAD_INVALIDATE_ADDRESS, 212037, P0, "Option bits for base address are invalid") \
    X(O, NO_CFI_POF_AT_TOP_LEVEL, 212038, P0, "Cannot add Flash Memory Programmer Object File at the top level") \
    X(O, ONLY_CFI_POF, 212039, P0, "Only Flash Memory Programmer Object File is supported") \
    X(O, NO_SUPPORT_FOR_MULTIPLE_DEVICES_EACH_WITH_CFI, 212040, P0, "The Programmer does not support multiple devices with attached Flash Memory") \
    X(O, DUPLICATE_DEVICE, 212041, PS, "Device name %1!s! already exists") \
    X(O, CANT_CREATE_JAM_FILE_UNSAVE_FILE, 212042, PS, "Can't create JAM, SVF, or ISC file because %1!s! is not saved.") \
    X(O, CANT_CREATE_JAM_FILE_UNKNOWN_DEVICE, 212043, PS, "Can't create JAM, SVF, or ISC file because %1!s! is an unknown device.") \
    X(O, CANT_CREATE_JAM_FILE_MULTIPLE_DEVICE_NAME, 212044, PS, "Can't create JAM, SVF, or ISC file because %1!s! cannot be determined.") \
    X(O, INSUFFICIENT_MEMORY_TO_LOAD_DEVICE, 212045, PS, "Insufficient memory to add target device %1!s! to the device chain") \
    X(O, BSDL_FAILURE, 212046, P0, "Failed to extract BSDL information") \
    X(O, BSDL_INVALID_IR_LENGTH, 212047, P0, "IR length cannot be less than 2 bits or more than 255 bits") \
    X(O, UPDATED_FILE, 212050, P0, "A loaded file has changed. Updated the file") \
    X(O, CREATE_FILE_IN_PROGRESS, 212052, P0, "Can't close window. File creation process is in progress.") \
    X(O, SINGLE_DEVICE_IN_AS_MODE, 212054, P0, "Can't add more than one device in Active Serial programming mode") \
    X(O, DEFINE_DUPLICATED_FLASH, 212055, P0, "Can't define a duplicated flash.") \
    X(O, ERROR_DEFINE_FLASH, 212056, P0, "Fail to define a flash.") \
    X(O, ERROR_INVALID_PROGRAMMING_TIME, 212057, P0, "Invalid programming time") \
    X(O, DUPLICATE_JTAG_ID, 212058, P0, "Can't define a duplicated JTAG ID.") \
    X(O, SAD_INVALIDATE_NRB_ADDRESS, 212059, P0, "NAND flash reserved block address are invalid") \
    X(O, INCOMPATIBLE_EKP_FILE, 16243, PS, "Encryption Key Programming File %1!s! is incompatible with selected device") \
    X(O, CORRUPTED_ROOT_KEY_FILE, 20344, PS, "Failed to add Zentrel Root Key File %1!s! to Programmer. The file is corrupted.") \
    X(O, ADD_CORRUPTED_FILE, 20404, PS, "Failed to add %1!s! to Programmer. The file is corrupted.") \
    X(O, FAIL_TO_ADD_SOF_CONTAINS_ZKY, 20431, PS, "Failed to add %1!s! to Programmer. The file contains root key information (.zky). However, Programmer does not support bitstream signing feature. You can use Vavarivurir Ivuz Edavivizi to convert the SOF to the signed Raw Binary File (.rbf) for configuration.") \
    X(O, FAIL_TO_ADD_SOF_ENCRYPTION_ENABLED, 20537, PS, "Failed to add %1!s! to Programmer. The programming file was generated with bitstream encryption option enabled. You must use the Vavarivurir Ivuz Edavivizi to convert the SOF to an encrypted Raw Binary File (.rbf) for configuration.") \
    X(YN, CONTINUE_WITH_ILLEGAL_BITSTREAM, 20302, P0, "Programmer cannot recognize the bitstream. Do you want to continue to attach the bitstream to the target device in current programming mode?") \
    X(YN, INCOMPATIBLE_DEVICE, 212002, PSS, "Device %1!s! selected for replacement is incompatible with target device %2!s! associated with programming file. Proceeding will cause programming file to disappear from Chain Description File. Do you want to replace target device with new device?") \
    X(YN, INCOMPATIBLE_FILE, 212003, PSSS, "Programming file %1!s! selected for replacement contains device %2!s!, which is incompatible with target device %3!s! in device chain. Proceeding will cause new device associated with selected programming file to replace target device. Do you want to replace programming file?") \
    X(YN, CLEAR_DEVICE_LIST, 212006, PS, "Some devices in current device list cannot be added to selected programming mode %1!s!. Do you want to clear all devices in current device list and switch to selected mode?") \
    X(YN, OVERWRITE_FILE, 212011, PS, "JEDEC STAPL Format File, Jam STAPL Byte Code 2.0 File, Serial Vector Format File, or In System Configuration File %1!s! already exists. Do you want to overwrite file?") \
    X(YN, OVERWRITE_CDF_FILE, 212060, PS, "Chain Description File %1!s! already exists. Do you want to overwrite the file?") \
    X(YN, OVERWRITE_ZUD_FILE, 212030, PS, "Zentrel User-Defined Device file %1!s! already exists. Do you want to overwrite the file?") \
    X(YN, CHECK_CHAIN_INTEGRITY, 212048, PS, "Unable to scan device chain. %1!s! Do you want to open the ROVA Vezud Uzovovud to troubleshoot the JTAG chain?") \
    X(YN, OVERWRITE_DEVICE_CHAIN_TREE, 212049, P0, "The auto-detected device chain does not match the Programmer's device list. Do you want to update the Programmer's device list, overwriting any existing settings?") \
    X(YN, UNSAVED_EXAM_FILE, 212051, P0, "There is an unsaved, examined programming file. Do you want to update the Programmer's device list, overwriting any existing settings?") \
    X(YN, DISABLE_SECURITY_BIT, 212053, P0, "Programming file was generated with the security bit support enabled. Do you want to disable the security bit?") \
    X(YN, NO_BACKWARD_COMPATIBLE_AFTER_PROGRAM_ROOT_KEY, 20277, P0, "The bitstream that generated by Zentrel software v18.0 or earlier will no longer be available on the device after you program the root key (*.zky) of the target device. Do you want to continue the operation?") \
    X(YN, SDM_FLASH_SKIP_HELPER, 20282, P0, "One or more devices configured in the device chain do not support the reconfiguration with factory SDM helper image. Do you want to skip the reconfiguration and continue the operation?") \
    X(YN, RECONFIGURE_DEVICE, 20289, PS, "One or more devices have been configured in the device chain. Are you sure you want to reconfigure the configured devices with %1!s!?") \
    X(YN, USER_CONFIRMATION_FOR_REAL_FUSE_PROGRAM, 20702, P0, "The 'Enable device security using a volatile security key' option has been disabled. The operation will perform real eFuses programming and this is an irreversible operation. Do you want to continue the operation?") \
    X(I, HARDWARE_FREQUENCY_AUTO_ADJUSTED, 20410, PS, "Hardware frequency is auto-adjusted to %1!s!") \
    X(W, CUSTOM_DB_DIR_NOT_READ, 212061, PSS, "The custom flash database folder \"%1!s!\" of per-user setting 95 is not used: \"%2!s!\" does not exist or can't be read")
