// Every message of the converter window's catalog, in one table:
// X(kind, name, id, parameters, text). The kind is O (acknowledged), YN
// (yes/no question), E (error), I (information) or W (warning); the
// parameter shape names the argument list (P0 none, PS one text, PSS two,
// PSSII two texts and two ints, PI one int, PII two, PCS a character and a
// text, PSU a text and an unsigned). The stored literal is the text, "/",
// the kind letters, "CPFQ_" and the name. Texts are the system's own,
// misspellings and trailing blanks included, because scripts and users
// match them.
#pragma once

#define CPFQ_MESSAGE_TABLE(X) \
    X(O, CANT_SAVE_FILE, 206000, PS, "Cannot save file %1!s!") \
    X(O, NO_SELECTION_FOR_NEW_FILE, 206002, P0, "No insertion point specified for file") \
    X(O, UNRECOGNIZED_FILE_FORMAT, 206003, P0, "Unrecognized file format") \
    X(O, UNSUPPORT_TOP_BOOT_DATA, 206004, P0, "Top Boot Data is not supported in current version of the Zentrel software") \
    X(O, UNSUPPORT_MULTIPLE_HEX_FILES, 206005, PS, "Cannot add multiple HEX files to %1!s! item") \
    X(O, NEW_FORMAT, 206006, PS, "Conversion Setup File %1!s! is in an older Conversion Setup File format") \
    X(O, COF_SUCCESSFULLY_SAVED, 206007, PS, "Saved Conversion Setup File %1!s!") \
    X(O, NO_FILE_NAME, 206008, P0, "No file name specified for Conversion Setup File") \
    X(O, CANT_ADD_SOF_FILE, 206009, PS, "Cannot find file %1!s!") \
    X(O, UNKNOWN_DEVICE, 206010, PS, "Cannot load Programmer Object File in POF Data item -- POF contains unknown device %1!s!") \
    X(O, CANNOT_LOAD_RPD_POF, 206011, P0, "Cannot add Programmer Object File to POF Data item-- only Programmer Object Files for serial configuration devices can be converted into Raw Programming Data Files") \
    X(O, MISSING_KPF, 206012, P0, "Missing key programming file output file name") \
    X(O, MISSING_ZLK, 16689, P0, "Missing encryption lock file input file name") \
    X(O, MISMATCH_KEYS, 206013, P0, "The keys you entered do not match") \
    X(O, USE_KEYPAD, 206014, P0, "Use the keypad to enter the encryption key") \
    X(O, COF_SUCCESSFULLY_GENERATED, 206015, PS, "Generated %1!s! successfully") \
    X(O, COF_FAILURE, 206016, PS, "Failed to generate %1!s!") \
    X(O, INVALID_KEY, 206017, PSS, "%1!s! in Key %2!s! file is ignored because it contains an invalid character.") \
    X(O, LONGER_KEY, 206018, PSSII, "%1!s! in Key %2!s! file is longer than %3!d! characters. Only the first %4!d! characters will be used.") \
    X(O, SHORTER_KEY, 206019, PSS, "%1!s! in Key %2!s! file will be ignored because it does not have enough characters.") \
    X(O, MAX_NUM_CHARS, 206020, PII, "Key is %1!d! bits (%2!d! hexadecimal characters). You have reached this limit.") \
    X(O, INVALID_CHAR, 206021, PCS, "'%1!c!' is not a valid %2!s! character. Please enter a valid %2!s! character.") \
    X(O, POF_DATA_MISSING_INPUT_FILE, 206022, P0, "POF Data item missing input file") \
    X(O, DUPLICATE_DEVICE, 206023, PS, "Device name %1!s! already exists") \
    X(O, HEX_DATA_MISSING_INPUT_FILE, 206024, P0, "HEX Data item missing input file") \
    X(O, MISSING_INPUT_FILES, 206025, P0, "No input file specified") \
    X(O, CANT_ADD_RU_LU_SOF, 206026, PS, "%1!s! does not support remote update and local update") \
    X(O, CANT_USE_ENCRYPTION_WITH_COMPRESSION, 206027, PS, "Device %1!s! supports using either bitstream encryption or bitstream compression.  The Zentrel software is disabling bitstream compression and using bitstream encryption.") \
    X(O, MISSING_FILE_IN_COF, 206028, PS, "Unable to load all the programming files specified in %1!s!. See the System tab of the Messages window for more details.") \
    X(O, TWO_PERCENT_NRB, 206029, P0, "You must reserve at least 2% of memory density for NAND flash reserved block") \
    X(O, NAND_BOUNDARY_ERROR, 206030, PSU, "%1!s! address %2!X! is not a valid block address.") \
    X(O, NAND_OPTION_ERROR, 206031, P0, "Option bit address range cannot overlap with NAND flash reserved block address range.") \
    X(O, MISMATCH_ON_DEVICE_NAME, 11571, PSS, "Found mismatched device name for MSF and SOF files. MSF: %1!s!, SOF: %2!s!") \
    X(O, PR_REGION_OVERLAP_VERTICALLY_IN_SCRUB, 11625, P0, "Found Partial Reconfiguration regions vertically overlapped in SCRUB mode") \
    X(O, PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED_AND_PR_ENCRYPTION_DISABLED, 11718, P0, "Partial Reconfiguration compression feature is not supported when CvP feature is enabled and Partial Reconfiguration encryption feature is disabled") \
    X(O, PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED, 19175, P0, "Partial Reconfiguration compression feature is not supported when CvP feature is enabled") \
    X(O, BOTH_COMPRESSION_ENCRYPTION_ENABLED_ARE_NOT_SUPPORTED, 16687, PS, "Device %1!s! does not support using bitstream encryption and bitstream compression features simultaneously.") \
    X(O, PR_COMPRESSION_NOT_SUPPORTED_ON_DRAVELV, 11808, P0, "Partial Reconfiguration compression feature is not supported on Dravel V devices") \
    X(O, PR_COMPRESSION_NOT_SUPPORTED, 12271, P0, "Cannot generate a Partial Reconfiguration bitstream with the Compression option enabled.") \
    X(O, FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS, 11981, P0, "File conversion is not allowed for internal active serial clock source that is greater than 12.5 MHz when you enable the CvP and non-volatile design security features") \
    X(O, EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS, 11980, P0, "File conversion is not allowed for external active serial clock source when you enable the CvP and design security features") \
    X(O, FAST_SPI_CLK_WITH_CVP_DS, 11983, P0, "Volatile key programming mode is selected. File conversion is allowed. However, file conversion is not allowed if non-volatile programming mode is selected") \
    X(O, EKP_DEVICE_DIE_TYPE_MISMATCH, 12318, P0, "Failed to use the selected key programming file. Found device database mismatch between key programming file and the target device") \
    X(O, EKP_MISSING_KEY_IV_DATA, 12319, P0, "Failed to use the selected key programming file. Missing key information to generate encrypted bitstream for Partial Reconfiguration design") \
    X(O, DEV_NOT_SUPPORT_DECOMPRESSION_IN_THIS_CONFIGURATION_MODE, 12315, PS, "Decompression feature is not supported in AS and FPP configuration scheme for device(s): %1!s!. The decompression feature is disabled automatically") \
    X(O, MISSING_MERGE_INPUT_FILES, 12403, P0, "You must specify two or more data input files") \
    X(O, COF_LOADED_WITH_CREATE_CVP_FILE_DISABLED, 14899, P0, "Current design SOF does not support CvP. Unable to enable \"Create CvP Files\" checkbox. See the System tab of the Messages window for more details.") \
    X(O, EXTRA_KEY, 14909, P0, "Key2 will be ignored as device only supports one encryption key.") \
    X(O, SETUP_KEY_FAILED, 14574, P0, "Failed to setup encryption keys. See the System tab of the Messages window for more details.") \
    X(O, ILLEGAL_CONFIGURATION_SCHEME, 16035, PS, "Device %1!s! does not support selected configuration mode") \
    X(O, DEVICE_MISMATCH, 16036, PSS, "Configuration device %1!s! cannot configure device %2!s!") \
    X(O, UNSUPPORTED_MULTIPLE_SOF_PAGE, 16040, PS, "The compiled configuration mode %1!s! does not support multiple pages") \
    X(O, INCONSISTENT_INTERNAL_CONFIGURATION_DEVICES, 16044, PSS, "Detected device %1!s! which is inconsistent with the added device %2!s!") \
    X(O, NOT_SUPPORTED_CONFIGURATION_SCHEME, 16291, PSS, "Detected SOF file compiled with %1!s! configuration scheme which is not supported for %2!s! configuration mode file generation.") \
    X(O, NOT_SUPPORTED_CONFIGURATION_SLAVE, 16292, PS, "Device %1!s! does not support Passive Serial configuration and cannot be added as a configuration slave for Active Serial Multi-Device Configuration scheme.") \
    X(O, CASCADED_SERIAL_FLASH_COUNT, 16312, PI, "The generated programming file needs at least %1!d! cascaded serial flash devices") \
    X(O, LOAD_FILE_FAILED, 20688, PS, "Unable to load %1!s!. See the System tab of the Messages window for more details.") \
    X(YN, OVERWRITE_PROGRAMMING_FILE, 206001, PS, "Programming File %1!s! already exists. Do you want to overwrite file?") \
    X(YN, OVERWRITE_OPTIONS, 16679, P0, "Option setting in SOF file is different with current option setting. Do you want to overwrite it?") \
    X(E, KEY_NOT_FOUND, 14570, PSS, "File %1!s! does not contain key %2!s!. ") \
    X(E, MISSING_KEY, 14907, PS, "%1!s! not found. ") \
    X(E, FILE_IO_ERROR, 14573, PS, "File name \"%1!s!\" does not exist") \
    X(I, SPI_CLK_RESTRICTION, 11988, P0, "Current design is compliant. File conversion is allowed. However, file conversion is not allowed for internal active serial clock source greater than 12.5 MHz when you enable the CvP and non-volatile design security features") \
    X(W, COF_CVP_NOT_ENABLED_IN_SOF, 14898, P0, "Create CvP files option is enabled in the specified Conversion Setup File. However, this option will be disabled as the current SOF file loaded does not have CvP feature enabled.") \
    X(W, CUSTOM_DB_DIR_NOT_READ, 206032, PSS, "The custom flash database folder \"%1!s!\" of per-user setting 95 is not used: \"%2!s!\" does not exist or can't be read") \

