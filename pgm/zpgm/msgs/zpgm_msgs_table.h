// The programmer command line's message table: kind, function name, id,
// parameter list and text of every message of MSG_ZPGM, in catalog order.
// Included by zpgm_msgs.h (declarations) and zpgm_msgs.cpp (bodies, id
// list). The programming-file converter compiles the same catalog.
//
// Parameter lists: P0 none, then one letter per parameter in order: I an
// int, U an unsigned int, S a text (const std::string&).
#pragma once

#define ZPGM_MESSAGE_TABLE(X) \
    X(O, CASCADED_SERIAL_FLASH_COUNT, 16311, PI, "The generated programming file needs at least %1!d! cascaded serial flash devices") \
    X(E, INVALID_PGM_MODE, 213000, PS, "Programming mode %1!s! is illegal. Refer to --help for legal programming modes.") \
    X(E, INVALID_DEVICE, 213001, PS, "Device name %1!s! is illegal") \
    X(E, INVALID_PGM_OPERATION, 213002, PS, "Programming option %1!s! is illegal. Refer to --help for legal programming option combinations.") \
    X(E, DEVICE_AND_FILE_MISMATCH, 213003, PSS, "Device %1!s! doesn't match device %2!s! from programming file") \
    X(E, DEVICE_AND_DETECTED_MISMATCH, 213004, PSS, "Device %1!s! doesn't match device %2!s! detected in the hardware") \
    X(E, NO_PGM_OPERATION, 213005, P0, "No programming option(s) selected for device. Refer to --help for legal programming options.") \
    X(E, DEVICE_IS_NOT_SUPP, 213006, PS, "Device %1!s! is not supported in the selected programming mode or for the requested operation. Select a different programming mode or operation supported by this device.") \
    X(E, MULTIPLE_CHAINS, 213007, P0, "Can't program with both Chain Description File and programming files or devices -- use only Chain Description File or only programming files or devices") \
    X(E, INVALID_OPR_STRING, 213008, PS, "Programming option string \"%1!s!\" is illegal. Refer to --help for legal programming option formats.") \
    X(E, FILE_IO_ERROR, 213009, PS, "File name \"%1!s!\" does not exist or can't be read") \
    X(E, INVALID_PGM_FILE, 213010, PS, "Programming file %1!s! is not a legal programming file -- specify a legal programming file") \
    X(E, INVALID_FUSE_FILE_NO_FUSE, 18534, PS, "At least one fuse must be selected. Please Specify the fuse name in %1!s!.") \
    X(E, NEED_CDF, 213012, P0, "Specify a Chain Description File") \
    X(E, NO_HARDWARE, 213013, P0, "Programming hardware cable not detected") \
    X(E, DUPLICATE_INDEX, 213014, PI, "Device index %1!d! is already used. Specify a unique device index.") \
    X(E, INCOMPLETE_PS_CHAIN, 213015, PI, "No programming file specified for device number %1!d!. Specify a legal programming file name.") \
    X(E, PS_HAS_OPMASK, 213016, PI, "Can't use programming option(s) for device %1!d! while using Passive Serial mode. Remove programming option(s) or change programming mode.") \
    X(E, MULTI_DEVICE_CHAIN, 213017, P0, "Active Serial Programming mode and In-Socket Programming mode support only single-device programming. Remove extra devices or change programming mode.") \
    X(E, MODE_CABLE_SHOULD_BE_FIRST_OPTIONS, 213018, P0, "Programming mode and programming cable must be first two options specified when using -o option") \
    X(E, JTAG_SERVER_ERROR, 213019, PI, "Can't scan JTAG chain. Error code %1!d!.") \
    X(E, INCONSISTENT_DEVICE_INDEX, 213020, PS, "Can't determine JTAG chain. Device index is missing after file name \"%1!s!\". Either specify a device index for all devices or do not specify a device index for any device.") \
    X(E, CHAIN_IS_SMALLER, 213021, PI, "Device index %1!d! must be less than device index of physical JTAG chain. Check board or choose legal device index.") \
    X(E, DEV_INDEX_NOT_ALLOWED, 213022, PI, "Device index %1!d! can be used only in JTAG mode -- remove device index %1!d! or use JTAG mode") \
    X(E, INVALID_INPUT, 213023, PS, "Input file %1!s! is incompatible with selected output programming file type. Select a different input file or select a different output programming file type.") \
    X(E, OPT_AND_EXT_MISMATCH, 213024, PS, "Output programming file %1!s! has illegal file extension") \
    X(E, OPT_IN_AND_EXT_MISMATCH, 213057, PS, "Input programming file %1!s! has illegal file extension") \
    X(E, INVALID_OPTION, 213025, PS, "Option file contains illegal option \"%1!s!\". Refer to --help for legal programming options.") \
    X(E, CAN_NOT_GENERATE, 213026, PS, "Can't generate programming file %1!s!") \
    X(E, OPTION_MISSING, 213027, PS, "Command-line arguments missing %1!s! option") \
    X(E, FILE_MISSING, 213028, PS, "The %1!s! file is missing from the command-line arguments") \
    X(E, INVALID_VOLTAGE, 213029, P0, "Voltage value specified to create Serial Vector Format File is illegal -- change the voltage value") \
    X(E, MISSING_TCK, 213030, P0, "TCK frequency value missing from command-line arguments -- specify TCK frequency value using -q/--frequency option") \
    X(E, PGM_OPTION_MISSING, 213031, P0, "Programming option to create Serial Vector Format File is missing -- specify programming option value using --operation option") \
    X(E, CANT_USE_TOGETHER, 213032, PSS, "Can't use option %1!s! and %2!s! together -- options are mutually exclusive") \
    X(E, INVALID_HEX_ADDR, 213033, PS, "Illegal hexadecimal address %1!s! in option file") \
    X(E, INVALID_DIR, 213034, PS, "Address count direction value %1!s! is illegal -- specify UP or DOWN for address direction") \
    X(E, INVALID_CFG_DEVICE, 213035, PS, "Configuration device %1!s! is illegal -- specify a legal configuration device") \
    X(E, UNKNOWN_ARGUMENT, 213036, PS, "Argument %1!s! is illegal -- argument unknown") \
    X(E, INVALID_PGM_OPTION, 213037, PS, "Programming option \"%1!s!\" is illegal -- option unknown. Refer to --help for legal programming options.") \
    X(E, PROGRAM_VERIFY, 213038, P0, "Can't use program option with verify option to create Serial Vector Format File -- options are mutually exclusive") \
    X(E, BLANK_VERIFY, 213039, P0, "Can't use blank-check option with verify option to create Serial Vector Format File -- options are mutually exclusive") \
    X(E, DEVICE_NOT_CONNECTED, 213040, P0, "Can't access JTAG chain -- check programming hardware connections, power, and board integrity") \
    X(E, INCOMPATIBLE_OPTIONS, 213041, PS, "Can't run Programmer (zentrel_pgm) -- option \"%1!s!\" is illegal or missing") \
    X(E, OPTION_FILE_MISSING, 213042, P0, "Can't create option file -- file name is missing") \
    X(E, MULTIPLE_HARDWARE, 213043, P0, "More than one programming cable found in available hardware list -- use --list option to display available hardware list and specify correct programming cable") \
    X(E, MULTIPLE_HW_CABLES_SPECIFIED, 213044, P0, "More than one programming cable option specified") \
    X(E, DO_NOT_SUP_ASC, 213047, PS, "Programming cable does not support %1!s! programming mode") \
    X(E, INVALID_HLPR_DEVICE, 213048, PS, "Device %1!s! does not support Serial Flash Loader scheme") \
    X(E, INVALID_SFL_CFG_DEVICE, 213049, PS, "Configuration device %1!s! can't support Velmont Serial Interface") \
    X(E, PRECHECK_FAILED, 213050, P0, "Convert Programming Files was NOT successful -- refer to messages that appear above this message for more information") \
    X(E, KEY_NOT_FOUND, 213051, PSS, "File %1!s! does not contain key %2!s!. ") \
    X(E, MISSING_KEY, 14910, PS, "%1!s! not found. ") \
    X(E, MISSING_KEY_STORAGE, 20462, P0, "Missing key storage option or the specified value is illegal. Refer to --help=key_storage for legal key storage value.") \
    X(E, EKP_NOT_ENABLED, 213052, P0, "Design security feature is not enabled.") \
    X(E, EKP_NOT_SUPPORTED, 213053, P0, "Device does not support design security.") \
    X(E, ZLK_NOT_SUPPORTED, 17868, P0, "Can't generate the encryption lock file (.zlk). Choose a target device that supports encryption lock files, or change your encryption settings.") \
    X(E, IMPORT_EXPORT_ZUD_FAIL, 213054, PS, "Fail to %1!s! ZUD file") \
    X(E, FILE_DOES_NOT_EXIST, 213055, PS, "Cannot find Zentrel User-Defined Device or BSDL File %1!s!") \
    X(E, CVP_NOT_ENABLED, 213058, P0, "Programming file was not compiled with CvP enabled.") \
    X(E, MULTIPLE_SOF_IN_COF_FOR_CVP, 213059, PS, "The cof should only include one sof for %1!s!.") \
    X(E, CVP_NOT_ENABLED_IN_COF, 213060, P0, "CvP is not enabled in cof.") \
    X(E, INVARIANCE_CHECK_FAILED, 213062, P0, "Supplied Partial Reconfiguration .sof has incorrect invariant bits.") \
    X(E, FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS, 11984, P0, "File conversion is not allowed for internal active serial clock source that is greater than 12.5MHz when CvP and non-volatile design security features are enabled.") \
    X(E, EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS, 11985, P0, "File conversion is not allowed for external active serial clock source when CvP and design security features are enabled.") \
    X(E, INVALID_NUMBER_OF_INPUT_FILES, 12399, PIS, "Total number of input files %1!d! specified after %2!s! in the argument is illegal") \
    X(E, ARG_NUMBER_FILE_MISMATCH, 12400, PI, "Total number of input files does not match with the specified argument %1!d!") \
    X(E, UNEXPECTED_FILE_ENCOUNTERED, 16077, PS, "The file %1!s! is not expected for the requested operation") \
    X(E, RADIX_UNSUPPORTED, 16108, PS, "The file %1!s! uses a data radix that is not unsupported") \
    X(E, FILE_WRITE_FAILURE, 16109, PS, "Unable to write to file %1!s!") \
    X(E, OUT_OF_BOUNDS_ADDRESS, 16110, PUS, "Address %1!X! in file %2!s! is out of bounds") \
    X(E, FILE_PROCESSING_ERROR, 16111, PSS, "An error occurred while processing file %1!s!%2!s!") \
    X(E, CFG_DEVICE_IS_NOT_SUPP, 16217, PS, "Configuration device %1!s! is currently not supported with the specified argument. Please generate the programming file using .cof file.") \
    X(E, FIF_DOES_NOT_SUPPORT_COMPRESSED_RBF, 17947, P0, "Can't create Fault Injection File. Verify that you are using the uncompressed Raw Binary File.") \
    X(E, INVALID_PGM_MODE_FOR_PR, 18492, P0, "Illegal programming mode specified for Partial Reconfiguration. Specify JTAG mode for Partial Reconfiguration.") \
    X(E, INVALID_PGM_MODE_FOR_TRACE, 19945, P0, "Illegal programming mode specified for trace log. Specify JTAG mode for trace log.") \
    X(E, DEVICE_IDCODE_ERROR, 18530, PISS, "Can't configure device. Expected JTAG ID code 0x%2!s! for device %1!d!, but found JTAG ID code 0x%3!s!. Make sure the location of the target device on the circuit board matches the device's location in the device chain in the Chain Description File (.cdf).") \
    X(E, EKP_DEVICE_DIE_TYPE_MISMATCH, 18803, P0, "Failed to use the selected key programming file. Found device database mismatch between key programming file and the target device") \
    X(E, EKP_MISSING_KEY_IV_DATA, 18804, P0, "Failed to use the selected key programming file. Missing key information to generate encrypted bitstream for Partial Reconfiguration design") \
    X(E, MULTIPLE_SAME_OPTIONS_SPECIFIED, 19442, PS, "More than one %1!s! option specified") \
    X(E, INVALID_BOOTLOADER_HEX, 19443, PS, "Bootloader input file %1!s! is not in hex or ihex extension.") \
    X(E, GENERIC_ERROR, 19444, PSS, "Can't generate programming file %1!s! - %2!s!.") \
    X(E, PR_FILE_EXT_MISMATCH, 19703, PS, "Target device does not support programming file with file extension %1!s! for Partial Reconfiguration") \
    X(E, DEVICE_DOES_NOT_SUPPORT_TRACE, 19946, PI, "Target device at device index %1!d! does not support trace log. Option \"trace\" applies only to Orbisk Halcor 10 and Orbisk Glentor devices.") \
    X(E, NON_VOLATILE_PROG_IS_NOT_SUPPORTED, 20303, PI, "Non-volatile key programming mode is selected. However, this feature is not supported in Halcor 10 device at device index %1!d!.") \
    X(E, USER_AUTHORIZATION_ILLEGAL_BITSTREAM, 20304, P0, "Programmer cannot recognize the bitstream in the programming file you specified. You can use --force option to give authorization to continue configure the target device if this is your intention.") \
    X(E, DEVICE_DOES_NOT_SUPPORT_ZKY, 20305, PI, "Target device at device index %1!d! does not support root key file (.zky), encryption key file (.zek) and fuse file (.fuse) programming.") \
    X(E, CORRUPTED_FILE, 20461, PSSS, "The %1!s! %2!s! is corrupted. %3!s!") \
    X(E, FAIL_TO_PARSE_FILE, 20416, PSSS, "Failed to parse %1!s! file %2!s!. %3!s!") \
    X(E, FAIL_TO_ADD_SOF_CONTAINS_ZKY, 20432, PS, "The SRAM Object File %1!s! contains root key information (.zky). However, Programmer does not support bitstream signing feature. You can use Vavarivurir Ivuz Edavivizi to convert the SOF to the signed Raw Binary File (.rbf) for configuration.") \
    X(E, DEVICE_DOES_NOT_SUPPORT_FUSE_EXAM, 20528, PSI, "Target device %1!s! at index %2!d! does not support fuse examination") \
    X(E, STAPL_FILE_TAKES_NO_POSITION, 213064, P0, "A STAPL file stands for the whole chain and takes no device position") \
    X(E, FEATURE_NOT_ENABLED, 20612, PS, "%1!s! is not enabled.") \
    X(E, UNRECOGNIZED_CONFIGURATION_DEVICE, 20644, PS, "Unrecognized configuration device %1!s!. If this is a custom-defined configuration device, ensure that you have set the correct custom database directory.") \
    X(I, FILE_CHECKSUM, 213011, PSSSI, "Using programming file %1!s! with checksum 0x%2!s! for device %3!s!@%4!d!") \
    X(I, FILE_TEXT, 18532, PSSI, "Using programming file %1!s! for device %2!s!@%3!d!") \
    X(I, HW_CABLE, 213045, PSS, "Using programming cable \"%1!s! [%2!s!]\"") \
    X(I, HW_CABLE_REMOTE, 213046, PSSS, "Using programming cable \"%1!s! on %2!s! [%3!s!]\"") \
    X(I, EXTRA_KEY, 14911, P0, "Key2 will be ignored as device only supports one encryption key.") \
    X(I, DESIGN_SECURITY_KEY, 213056, P0, "Option \"non_volatile_key\" applies only to Ombrel II GX, Halcor III, Halcor IV, Halcor V, Dravel V, Ombrel V, and Ombrel 10 devices.") \
    X(I, INVARIANCE_CHECK_PASSED, 213061, P0, "Invariance verification was successful.") \
    X(I, EXAMINE_FILE_NAME_NOT_USED, 213063, PSS, "The file name %1!s! is not used: examined data of flash memories behind a flash loader goes to %2!s!") \
    X(I, SPI_CLK_RESTRICTION, 11987, P0, "Current design is compliant. \nHowever, when CvP and non-volatile design security features are enabled, file conversion is not allowed for internal active serial clock source that is greater than 12.5MHz") \
    X(I, BITASM_INFO_MSG, 19849, PS, "%1!s!") \
    X(I, HARDWARE_FREQUENCY_AUTO_ADJUSTED, 20420, PS, "Hardware frequency is auto-adjusted to %1!s!") \
    X(W, FAST_SPI_CLK_WITH_CVP_DS, 11986, P0, "Volatile key programming mode is selected. \nHowever, when CvP and non-volatile design security features are enabled, file conversion is not allowed for internal active serial clock source that is greater than 12.5MHz") \
    X(W, BITASM_WARNING_MSG, 19730, PS, "%1!s!")
