// The engine's message table: kind, function name, id, parameter list and
// message text of every message of MSG_PGME. Included by pgme_msgs.h (for
// the declarations) and pgme_msgs.cpp (for the bodies and the id list).
//
// Parameter lists: P0 none, then one letter per parameter in order, I an
// int and S a text (const std::string&).
#pragma once

#define PGME_MESSAGE_TABLE(X) \
    X(E, HARDWARE_IS_DISABLED, 11098, P0, "Selected on-board programming hardware is disabled") \
    X(E, SOLLEN_TALLOW_ERROR, 11504, PI, "Device %1!d! is detected as Marrel device instead of Brelk II/Brelk V.") \
    X(E, DEVICE_SLD_ERROR, 11708, PI, "Can't recognize SLD node for device %1!d!") \
    X(E, PR_ACCESS_TIMEOUT, 12872, P0, "Partial Reconfiguration status: Can't access the Partial Reconfiguration ipmodule in JTAG debug mode") \
    X(E, PR_IP_NOT_IN_CHAIN, 12896, P0, "Partial Reconfiguration status: Can't recognize Partial Reconfiguration ipmodule in the device chain") \
    X(E, PR_ERROR_MESSAGE, 12897, PS, "Partial Reconfiguration status: %1!s!") \
    X(E, INCONSISTENT_MULTI_SPI_FLASH, 16280, PI, "Multiple serial flash devices at index %1!d! do not match. The Programmer supports only identical multiple serial flash devices. Change your flash devices so that flash devices are exactly the same with the same part number.") \
    X(E, MISMATCH_SFL_FLASH_SETUP, 16281, PIIIII, "Device at index %1!d! only supports 256 Mb and larger serial flash devices. Expected serial flash of %2!d! %3!d! Mb, but found serial flash devices of %4!d! %5!d! Mb. Ensure that the flash setup for the programming file and the hardware is identical.") \
    X(E, DOES_NOT_SUPPORT_MULTI_FLASH, 16284, PI, "Device at index %1!d! does not support multiple flash devices. Make sure your programming file is generated for a single flash device.") \
    X(E, CANT_RECOGNIZE_FLASH_DEVICE, 18591, PI, "Can't recognize the Flash device that attached to device %1!d!. The Flash device is not supported by Zentrel software.") \
    X(E, PLUGIN_MSG_ERROR, 20513, PSS, "%1!s!: %2!s!") \
    X(E, PLUGIN_NOT_LOADABLE, 20514, PS, "Cannot load %1!s! plugin object. The specific plugin object is not loadable.") \
    X(E, FAIL_TO_LOCATE_FILE, 20515, PS, "Cannot find %1!s!. Make sure the file is located at the expected location.") \
    X(E, PLUGIN_FUNC_NOT_FOUND, 20516, PSS, "Cannot find %1!s! function in %2!s! plugin object.") \
    X(E, FAIL_TO_EXTRACT_AES_KEY, 20527, PS, "Cannot retrieve encryption key from %1!s!. Make sure the encryption key file (*.zek) is valid and you enter the correct passphrase.") \
    X(E, FEATURE_NOT_ENABLED, 20612, PS, "%1!s! is not enabled.") \
    X(E, INVALID_FLASH_DEVICE, 20647, PSI, "Cannot recognize the flash device %1!s! that is attached to the device index %2!d!. If this is a custom-defined flash device, ensure that you have set the correct custom database directory.") \
    X(E, JAM_DEVICE_VERIFY_ERROR, 209000, P0, "Can't verify device") \
    X(E, JAM_DEVICE_IDCODE_ERROR, 209001, P0, "JTAG ID code specified in JEDEC STAPL Format File does not match any valid JTAG ID codes for device. Verify that the target device's location on the circuit board matches the device's location in the device chain.") \
    X(E, JAM_DEVICE_BLANK_CHECK_ERROR, 209002, P0, "Blank-Check failed on device") \
    X(E, UNREC_JAM_EXIT_CODE, 209003, PIS, "Can't recognize exit code %1!d! for Jam STAPL Byte Code 2.0 File %2!s!") \
    X(E, PROCESSING_ERROR, 209004, PS, "Programming error: %1!s!") \
    X(E, CONFIGURATION_FAILED, 209008, P0, "Configuration failed") \
    X(E, PASSIVESERIAL_NODATASENT, 209009, P0, "Unable to reset device before configuration") \
    X(E, PASSIVESERIAL_FAILED, 209010, PI, "Device did not accept configuration data (after %1!d! bits sent)") \
    X(E, OPERATION_FAILED, 209012, P0, "Operation failed") \
    X(E, CONDONE_ERROR, 209013, P0, "CONF_DONE pin failed to go high") \
    X(E, DEVICE_CONDONE_ERROR, 209014, PI, "CONF_DONE pin failed to go high in device %1!d!. Make sure all communication cables are securely connected, select a different device, check the power on the target system, or make sure all nCE pins are connected to GND. For more help, open the programming error knowledge base at https://kb.zentrel.example/programming. Search it for message number 209014.") \
    X(E, DEVICE_IDCODE_ERROR, 209015, PISS, "Can't configure device. Expected JTAG ID code 0x%2!s! for device %1!d!, but found JTAG ID code 0x%3!s!. Make sure the location of the target device on the circuit board matches the device's location in the device chain in the Chain Description File (.cdf).") \
    X(E, DEVICE_SIID_ERROR, 209025, PI, "Can't recognize silicon ID for device %1!d!. A device's silicon ID is different from its JTAG ID. Verify that all cables are securely connected, select a different device, or check the power on the target system. Make sure the device pins are connected and configured correctly.") \
    X(E, DEVICE_BLANK_CHECK_ERROR, 209026, PI, "Blank-Check failed on device %1!d!") \
    X(E, DEVICE_VERIFY_ERROR, 209027, PI, "Verification failed for device number %1!d!") \
    X(E, TRACEWELL_OPEN_PROGRAMMER_FAILURE, 209029, P0, "Can't invoke Programmer to configure device") \
    X(E, HARDWARE_UNAVAILABLE, 209030, PS, "Can't access programming hardware %1!s!") \
    X(E, CHAIN_LENGTH_MISMATCH, 209031, PII, "Device chain in Chain Description File does not match physical device chain -- expected %1!d! device(s) but found %2!d! device(s).") \
    X(E, OUT_OF_MEMORY, 209032, P0, "JTAG Server out of memory") \
    X(E, NET_DOWN, 209034, P0, "Can't find JTAG Server") \
    X(E, CHAIN_IN_USE, 209035, P0, "Device chain in use") \
    X(E, UNKNOWN_HARDWARE, 209036, P0, "Unknown hardware detected") \
    X(E, SERVER_HARDWARE_UNAVAILABLE, 209037, P0, "JTAG Server can't access selected programming hardware") \
    X(E, BAD_JTAG_CHAIN, 209040, P0, "Can't access JTAG chain") \
    X(E, PORT_IN_USE, 209041, P0, "Selected port is busy") \
    X(E, DEVICE_IN_USE, 209042, PS, "Application %1!s! is using the target device") \
    X(E, BACKWARDS_CHECK_ERROR, 209045, P0, "Orientation of device in socket is backwards") \
    X(E, WRONG_ADAPTER_ERROR, 209046, PS, "Current adapter cannot be used with device %1!s!") \
    X(E, UNSUPPORTED_ADAPTER, 209047, P0, "Adapter not recognized") \
    X(E, OPERATION_FAILED_FOR_DEVICE, 209048, PSI, "%1!s! failure on device number %2!d!") \
    X(E, FAILED_PIN_CONTINUITY, 209049, PS, "Pin continuity failure on pin %1!s!") \
    X(E, SOCKET_EMPTY, 209050, P0, "Socket must contain device") \
    X(E, MULTIPLE_DEVICES, 209051, P0, "Multiple devices in adapter") \
    X(E, NOT_RESPONDING, 209052, P0, "Device not responding") \
    X(E, UNEXPECTED_ERROR, 209053, PI, "Unexpected error in JTAG server -- error code %1!d!") \
    X(E, UNSUPPORTED_COMPATIBILTY_MODE, 209054, PSS, "Can't program %2!s! device with %1!s! Programmer Object File in current version of the Zentrel software") \
    X(E, MULTIPLE_CHAINS, 209055, P0, "Multiple files specified in Programmer") \
    X(E, PASSIVESERIAL_FAILED_INDEX, 209056, PI, "Device number %1!d! failed to configure in passive serial chain") \
    X(E, MUTLIPLE_EXAMINE, 209057, P0, "Can't examine more than one device in Chain Description File") \
    X(E, FAILED_CONTINUITY, 209058, P0, "Device has pin continuity failure") \
    X(E, SFL_NOT_FOUND, 209062, PI, "Flash Loader IP not loaded on device %1!d!") \
    X(E, FLASH_ACCESS_TIME_OUT, 209064, P0, "Failed to get access to the flash interface") \
    X(E, UNABLE_TO_DEFINE_NO_IDCODE_DEVICE, 209065, PSII, "The %1!s! device at position %2!d! with instruction register length = %3!d! in the JTAG chain couldn't be automatically defined") \
    X(E, UNKNOWN_JTAG_IR_LENGTH, 209066, PSI, "The instruction register length for the %1!s! device at position %2!d! in the JTAG chain is unknown") \
    X(E, CFI_IP_SIZE_MISMATCH, 209067, PII, "The attached CFI Flash device, CFI_%1!d!Mb, is larger than the size selected in the PFL ipmodule, CFI_%2!d!Mb") \
    X(E, CFI_POF_SIZE_MISMATCH, 209068, PII, "The attached Programmer Object File, CFI_%1!d!Mb, is larger than the CFI Flash device, CFI_%2!d!Mb") \
    X(E, IP_POF_SIZE_MISMATCH, 209069, PII, "The attached Programmer Object File, CFI_%1!d!Mb, is larger than the size selected in the PFL Ipmodule, CFI_%2!d!Mb") \
    X(E, SFL_VERSION_INCONSISTENCE, 209072, P0, "SFL IP version loaded in the device chain is not consistent.") \
    X(E, PGME_SRAM_DEVICE_TOO_LARGE, 209073, PSI, "The firmware of the connected EthernetLancer download cable does not support configuration of the %1!s! device at position %2!d!.  Upgrade the EthernetLancer firmware to the latest available version to configure this device.") \
    X(E, SFL_GRANTED_FAILED, 209075, PI, "Serial Flash Loader Active Serial Memory Interface on device %1!d! is not granted .") \
    X(E, SECTOR_PROTECT_ERROR, 209077, P0, "Can't erase or program protected sectors in the Kelso/Kelsq device") \
    X(E, QPFL_POF_SIZE_MISMATCH, 209079, PII, "Programmer Object File (%1!d!Mb) is larger than the Quad SPI Flash device QSPI_%2!d!Mb") \
    X(E, FLASH_FILE_FOR_OTHER_DEVICE, 209081, PIS, "Can't use the file for the flash memory behind device %1!d!. %2!s!.") \
    X(E, NAND_WRITE_PROTECTED, 209082, PI, "The NAND flash memory behind device %1!d! is write-protected -- it can't be erased or programmed") \
    X(E, DEVICE_OPERATION_TIMEOUT, 209083, PIS, "Device %1!d! did not finish %2!s! in time -- its status still showed it busy") \
    X(E, DEVICE_STATUS_FAILURE, 209084, PISS, "Device %1!d! reported status 0x%2!s! after %3!s!") \
    X(E, DEVICE_NOT_READY, 209085, PIS, "Device %1!d! did not show ready after %2!s!") \
    X(E, ONE_TIME_PROGRAMMABLE_NOT_ERASABLE, 209086, PI, "Device %1!d! is one-time programmable -- it can't be erased") \
    X(E, ONE_TIME_PROGRAMMABLE_NOT_BLANK, 209087, PI, "Device %1!d! is one-time programmable and already holds data -- it can't be programmed again") \
    X(E, OTHER_FLASH_LOADER, 209088, PISS, "The design in device %1!d! holds the %2!s!, but the file needs the %3!s!") \
    X(E, DEVICE_ENGINE_FAILURE, 209089, PIS, "Can't complete the operation on device %1!d!: %2!s!") \
    X(E, ERASE_NOT_COMPLETE, 209091, PIS, "Device %1!d! does not read erased after the erase of its %2!s! -- the erase did not complete in its time") \
    X(E, SILICON_ID_MISMATCH, 209090, PISS, "The file is for %2!s!, but device %1!d! answers with silicon ID %3!s!, which is not that device's. Devices that share a JTAG ID code are told apart by their silicon ID.") \
    X(E, INCOMPATIBLE_SFL_IP, 209080, PII, "Can't perform operation on Kelso%1!d! with current SFL IP version for device %2!d!") \
    X(I, PR_MESSAGE, 12895, PS, "Partial Reconfiguration status: %1!s!") \
    X(I, PARTIAL_RECONFIG_STARTED, 12898, PI, "Performing Partial Reconfiguration at device index %1!d!") \
    X(I, DUMMY_PART, 19844, PI, "Device %1!d! is a dummy bit in JTAG chain.") \
    X(I, ENGINE_INFO, 19845, PS, "%1!s!") \
    X(I, REMOVE_DEVICE_FROM_CHAIN_AFTER_CONFIGURATION, 20103, PSI, "Removed %1!s! from device index %2!d! after reconfiguration.") \
    X(I, INSERT_DEVICE_TO_CHAIN_AFTER_CONFIGURATION, 20104, PSI, "Added %1!s! at device index %2!d! after configuration succeeded.") \
    X(I, HARDWARE_FREQUENCY_AUTO_ADJUSTED, 20419, PS, "Hardware frequency is auto-adjusted to %1!s!") \
    X(I, PLUGIN_MSG_INFO, 20511, PSS, "%1!s!: %2!s!") \
    X(I, FLASH_LOADER_BY_LETTER_I, 209095, P0, "The flash loader is configured by the operation letter I, e.g. -o \"pvi;boot.jic@1\"") \
    X(W, ELEMENT_FLAG_NOT_USED, 209096, PSI, "The flag %1!s! of device %2!d! is not used -- no algorithm of this run takes it for that device") \
    X(I, JBI_MESSAGE, 209005, PS, "Programming status: %1!s!") \
    X(I, JBI_DUMMY_MESSAGE, 209006, PS, "%1!s!") \
    X(I, CONFIGURATION_SUCCEEDED, 209007, PI, "Configuration succeeded -- %1!d! device(s) configured") \
    X(I, OPERATION_SUCCEEDED, 209011, P0, "Successfully performed operation(s)") \
    X(I, JTAG_CONFIG_STARTED, 209016, PI, "Configuring device index %1!d!") \
    X(I, DISPLAY_IDCODE, 209017, PIS, "Device %1!d! contains JTAG ID code 0x%2!s!") \
    X(I, DISPLAY_SIID, 209018, PIS, "Device %1!d! silicon ID is %2!s!") \
    X(I, PERFORMING_BLANK_CHECK, 209019, P0, "Blank-checking device(s)") \
    X(I, PERFORMING_BLANK_CHECK_ON_DEVICE, 209020, PI, "Blank-checking device %1!d!") \
    X(I, PERFORMING_VERIFY, 209021, PS, "Performing %1!s!verification on device(s)") \
    X(I, PERFORMING_VERIFY_ON_DEVICE, 209022, PSI, "Performing %1!s!verification on device %2!d!") \
    X(I, PERFORMING_PROGRAM, 209023, P0, "Programming device(s)") \
    X(I, PERFORMING_PROGRAM_ON_DEVICE, 209024, PI, "Programming device %1!d!") \
    X(I, OPERATION_CANCELLED, 209028, P0, "Operation canceled") \
    X(I, SERVER_ERROR, 209033, P0, "JTAG Server not running") \
    X(I, PERFORMING_EXAMINE, 209038, P0, "Examining devices") \
    X(I, PERFORMING_EXAMINE_ON_DEVICE, 209039, PI, "Examining device %1!d!") \
    X(I, PERFORMING_ERASE_ON_DEVICE, 209043, PI, "Erasing device %1!d!") \
    X(I, PERFORMING_ERASE, 209044, PS, "Erasing %1!s! configuration device(s)") \
    X(I, PROG_START_TIME, 209060, PS, "Started Programmer operation at %1!s!") \
    X(I, PROG_END_TIME, 209061, PS, "Ended Programmer operation at %1!s!") \
    X(I, PERFORMING_KEY_SECURE_PROGRAM_ON_DEVICE, 209071, PSI, "Programming the %1!s! device at position %2!d! for exclusive-secure bitstream configuration") \
    X(W, SKIP_KEY_VERIYING, 11650, PI, "Skip device %1!d! key verification") \
    X(W, ENFORCE_FULLCHIP_OPERATION, 16139, PI, "Perform full chip erase and program at device index %1!d!") \
    X(W, USERMODE_BACKGROUND_PROG, 16328, P0, "The real-time ISP option for Brelk 10 is selected. Ensure all Brelk 10 devices being programmed are in user mode when requesting this programming option") \
    X(W, SKIP_SECURED_FUSE_PROGRAM, 18839, PI, "The Tamper Protection Mode fuse has been programmed. Skipping programming of this fuse for device %1!d!.") \
    X(W, PLUGIN_MSG_WARNING, 20512, PSS, "%1!s!: %2!s!") \
    X(W, WARN_CFI_IP_SIZE_MISMATCH, 209070, PIII, "The attached CFI Flash device, CFI_%1!d!Mb, is larger than the size selected in the PFL Ipmodule, CFI_%2!d!Mb -- %3!d! higher-order address lines are assumed to be driven low during PFL ipmodule operation") \
    X(W, PGME_SPI_SPECIAL_SUPPORT, 209074, PIII, "The attached JTAG Indirect Configuration File (.jic) or Programming Object File (.pof), %1!d!Mb, is larger than the Serial Flash device, %2!d!Mb at device %3!d! -- Only the first %2!d!Mb JTAG Indirect Configuration File or Programming Object File data will be programmed to the device") \
    X(W, WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE, 209078, PIII, "The Programmer Object File assigned to device %3!d! (CFI_%2!d!Mb) is for a smaller capacity device (CFI_%1!d!Mb).") \
    X(W, PGME_SPI_VERIFIED_FIRST_PART_ONLY, 209097, PIII, "Only the first %2!d!Mb of the %1!d!Mb JTAG Indirect Configuration File (.jic) or Programming Object File (.pof) data were verified: the Serial Flash device at device %3!d! holds %2!d!Mb") \
    X(W, PGME_SPI_EXAMINED_FIRST_PART_ONLY, 209098, PIII, "Only the first %2!d!Mb of the %1!d!Mb examined data were read: the Serial Flash device at device %3!d! holds %2!d!Mb; the rest of the examined data is blank, not read") \
    X(O, SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN, 209076, P0, "Operation on ASP configuration devices fails because the JTAG chain contains unknown device.") \
    X(E, PLUGIN_PATH_NOT_ABSOLUTE, 20530, PS, "Cannot load %1!s! plugin object. Specify the plugin object by its absolute path.") \
    X(E, PLUGIN_WRITABLE_BY_OTHERS, 20531, PS, "Cannot load %1!s! plugin object. Other users can modify the file; remove their write permission before you use it.") \
    X(E, SDM_ENGINE_NOT_AVAILABLE, 20532, PII, "Cannot access the Secure Device Manager of device %1!d! -- the device algorithm library has no engine of type %2!d! for it.") \

