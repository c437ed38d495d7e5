// The fault-injection core's message table: kind, function name, id,
// parameter list and text of every message of MSG_FIDQ_COMMON. Included by
// fidq_common_msgs.h (declarations) and fidq_common_msgs.cpp (bodies and
// the registered ids).
//
// Parameter lists: P0 none, then one letter per placeholder in number
// order, I an int and S a text (const std::string&).
#pragma once

#define FIDQ_MESSAGE_TABLE(X) \
    X(O, HARDWARE_NOT_SET, 208500, P0, "Specify programming hardware setup") \
    X(O, BAD_JTAG_CHAIN, 208501, PS, "Unable to scan device chain. %1!s!") \
    X(O, CHECK_CHAIN_INTEGRITY, 208502, PS, "Unable to scan device chain. %1!s! Please use ROVA Vezud Uzovovud to troubleshoot the JTAG chain.") \
    X(O, NO_CFI_POF_AT_TOP_LEVEL, 208503, P0, "Cannot add Flash Memory Programmer Object File at the top level") \
    X(O, NO_JIC_AT_TOP_LEVEL, 208504, P0, "Cannot add JTAG Indirect Configuration File at the top level") \
    X(O, JTAG_DISABLE, 208505, PS, "JTAG support disabled in file %1!s!") \
    X(O, ILLEGAL_DEVICE, 208506, PS, "Cannot add target device %1!s! to device chain when in current programming mode") \
    X(O, INCOMPATIBLE_FILE, 208507, PSSS, "Programming file %1!s! selected for replacement contains device %2!s!, which is incompatible with target device %3!s! in device chain.") \
    X(O, DOES_NOT_SUPPORTED_IN_JTAG_MODE, 208508, PS, "Cannot program device %1!s! in JTAG mode--device will be bypassed in JTAG chain") \
    X(O, CANT_OPEN, 208509, PS, "Cannot open file %1!s!. See System tab (Messages window) for details.") \
    X(O, CMD_CANT_OPEN, 208560, PS, "Cannot open file %1!s!.") \
    X(O, KEY_PROGRAMMING_FILE, 208563, PSS, "Cannot add key-programming file %1!s! for device %2!s!: no fault-injection algorithm takes a key-programming file") \
    X(E, UNKNOWN_HARDWARE, 208510, P0, "Unknown hardware detected") \
    X(E, CHAIN_IN_USE, 208511, P0, "Device chain in use") \
    X(E, DEVICE_IN_USE, 208512, PS, "Application %1!s! is using the target device") \
    X(E, NET_DOWN, 208513, P0, "Can't find JTAG Server") \
    X(E, NOT_RESPONDING, 208514, P0, "Device not responding") \
    X(E, OUT_OF_MEMORY, 208516, P0, "JTAG Server out of memory") \
    X(E, PORT_IN_USE, 208517, P0, "Selected port is busy") \
    X(E, SERVER_HARDWARE_UNAVAILABLE, 208518, P0, "JTAG Server can't access selected programming hardware") \
    X(E, BAD_JTAG_CHAIN, 208519, P0, "Can't access JTAG chain. Make sure the board is powered on and programming hardware is connected properly, and check the integrity of the board.") \
    X(E, UNEXPECTED_ERROR, 208520, PI, "Unexpected error in JTAG server -- error code %1!d!") \
    X(E, FAILED_PR_FRAME_TEST, 208527, PIIII, "PR operation failed - PR_READY is %1!d!, PR_DONE is %2!d!, PR_ERROR is %3!d! and CRC_ERROR is %4!d!") \
    X(E, IP_NOT_FOUND, 208528, PI, "Fault Injection IP not loaded on device %1!d!") \
    X(E, DEVICE_NOT_IN_USERMODE, 19499, PI, "Device %1!d! is not in usermode. ") \
    X(E, DEVICE_HUB_NOT_FOUND, 12639, P0, "Fault Injection IP not loaded") \
    X(E, INVALID_VIRTUAL_IR_LENGTH, 208529, PIII, "Can't fault inject device. Expected virtual IR length of at least %2!d! bits for device %1!d!, but found virtual IR length of %3!d!.") \
    X(E, DEVICE_IDCODE_ERROR, 208533, PISS, "Operation failed. Expected JTAG ID code 0x%2!s! for device %1!d!, but found JTAG ID code 0x%3!s!.") \
    X(E, PR_FRAME_FAILED, 208535, P0, "Partial Reconfiguration testing frame failed.") \
    X(E, IP_GRANTED_FAILED, 208538, PI, "Fault injection IP on device %1!d! is not granted.") \
    X(E, OUTDATED_IP, 208541, PI, "Fault injection IP on device %1!d! is outdated.") \
    X(E, PROGRAM_STARUP_ENGINE_ERROR, 208549, P0, "Failed to start up engine after programming.") \
    X(E, SIGNATURE_MISMATCH, 208552, PI, "Signature of device %1!d! mismatch.") \
    X(E, EMR_READING_ERROR, 208553, PI, "Failed to read EMR cache of device %1!d!.") \
    X(E, RETRY_SENSITIVITY_FAIL, 208554, PII, "Device %1!d! fails to start fault injection after %2!d! attempts to get fault error with desired sensitive.") \
    X(E, NO_EFFECTIVE_ERROR, 12297, PI, "Cannot find any effective error for the specified region for device %1!d!") \
    X(E, EMR_ARRAY_MISMATCH, 12298, PISSS, "Device %1!d! - Cannot match error at Frame %2!s! Bit %3!s! and Type %4!s! with any injected error") \
    X(E, FRAME_TEST_FAILURE, 12299, PISSS, "Device %1!d! - Failed to %2!s! at Frame %3!s! Bit %4!s!") \
    X(E, FAIL_TO_READ_SYSTEM_ERROR, 12312, PI, "Device %1!d! - Failed to read system error status") \
    X(E, IP_NOT_SUPPORT_RANDOM_SEQUENCE_TEST, 12314, PI, "Device %1!d! - Current IP does not support Random Sequence Test") \
    X(E, INVALID_IP, 12331, PI, "Fault injection IP on device %1!d! is invalid") \
    X(E, CHAIN_LENGTH_MISMATCH, 12633, PII, "Device chain in Ravud Izezeduvo Vovurudi does not match physical device chain -- expected %1!d! device(s) but found %2!d! device(s)") \
    X(E, SIGNATURE_FAILED, 12634, PI, "Failed to program signature in device %1!d!.") \
    X(E, READ_POF_ID_ERROR, 18387, PI, "Failed to read POF ID in device %1!d!.") \
    X(E, SMH_CRC_MISMATCH, 12981, PI, "SMH and SOF file CRC of device %1!d! mismatch.") \
    X(E, FID_COMMON_GENERIC_ERROR, 16642, PS, "%1!s!") \
    X(I, SERVER_ERROR, 208515, P0, "JTAG Server not running") \
    X(I, SIGNLE_FAULT_INJECTION, 208521, PI, "Injects %1!d! error(s) into device(s)") \
    X(I, CMD_SIGNLE_FAULT_INJECTION, 208547, PI, "Injects %1!d! error(s) into device(s). Enter q to stop injecting fault.") \
    X(I, PERIODIC_FAULT_INJECTION, 208522, P0, "Starting the multiple fault injections process. Enter q to stop injecting fault.") \
    X(I, PERIODIC_GUI_FAULT_INJECTION, 208548, P0, "Starting the multiple fault injections process. Click the Stop button to stop injecting fault.") \
    X(I, LOGIC_CHECK_TESTING, 208523, P0, "Fault Injection IP logic checking") \
    X(I, ERROR_MESSAGE_REGISTER_TESTING, 208524, P0, "Error Message Register (EMR) checking") \
    X(I, EXTERNAL_SCRUBBING, 208525, P0, "External scrubbing") \
    X(I, CLEAR_EMR_ARRAY, 208539, P0, "Clearing EMR array") \
    X(I, READ_EMR_ARRAY, 208540, P0, "Reading EMR array") \
    X(I, TESTING_PR_ON_FRAME, 208526, PIIISI, "Device %1!d! : Partial Reconfiguration testing frame (%2!d!/%3!d!) - %4!s!, with data size of %5!d! words") \
    X(I, ACTIVATE_PR_SPEEDUP, 208534, P0, "Activate Partial Reconfiguration testing frame speed-up feature.") \
    X(I, PRPOF_EXE, 208536, PS, "Execute PRPOF %1!s!.") \
    X(I, FAIL_PRPOF_EXE, 208537, PS, "Failed to execute PRPOF %1!s!.") \
    X(I, NO_EMR_ERROR_DETECTED, 208543, PI, "No frame error detected in device %1!d!.") \
    X(I, EMR_ERROR_DETECTED, 208544, PII, "%1!d! frame error(s) detected in device %2!d!.") \
    X(I, PROGRAM_SIGNATURE, 208551, PI, "Program signature into device %1!d!.") \
    X(I, EMR_ERROR_CORRECTED_INFO, 11620, PISSSS, "  Corrected error #%1!d! : %2!s! in frame %3!s! at bit %4!s!.%5!s!") \
    X(I, CORV_EMR_ERROR_CORRECTED_INFO, 19503, PISSSSS, "  Corrected error #%1!d! at sector %2!s! : %3!s! in frame %4!s! at bit %5!s!.%6!s!") \
    X(I, EMR_UNCORRECTABLE_ERROR_CORRECTED_INFO, 11622, PISS, "  Corrected error #%1!d! : %2!s! in frame %3!s!.") \
    X(I, CORRECTED_EMR_ERROR_DETECTED, 11623, PII, "%1!d! frame error(s) corrected in device %2!d!.") \
    X(I, EMR_DOUBLE_ERROR_CORRECTED_INFO, 11633, PISSSSS, "  Corrected error #%1!d! : %2!s! in frame %3!s! at bit %4!s! and bit %5!s!.%6!s!") \
    X(I, RANDOM_SEQUENCE_TEST_SEQUENTIAL_KEY, 12309, PIS, "Device %1!d! - Random Sequence Test is using %2!s! as sequence key") \
    X(I, READ_SYSTEM_ERROR, 12770, P0, "Read System Error") \
    X(I, RESET_SYSTEM, 12771, P0, "Reset System") \
    X(I, SARN_EMR_DOUBLE_ERROR_CORRECTED_INFO, 16707, PISSSSSS, "  Corrected error #%1!d! : %2!s! in frame %3!s! at bit %4!s! and frame %5!s! at bit %6!s! and.%7!s!") \
    X(I, EMR_ERROR_INFO, 208545, PISSSSS, "  Error #%1!d! %2!s!: %3!s! in frame %4!s! at bit %5!s!. %6!s!") \
    X(I, CORV_EMR_ERROR_INFO, 19498, PISSSSS, "  Error #%1!d! at sector %2!s!: %3!s! in frame %4!s! at bit %5!s!. %6!s!") \
    X(I, EMR_DOUBLE_ERROR_INFO, 11632, PISSSSSS, "  Error #%1!d! %2!s!: %3!s! in frame %4!s! at bit %5!s! and bit %6!s!.%7!s!") \
    X(I, SARN_EMR_DOUBLE_ERROR_INFO, 16706, PISSSSSSS, "  Error #%1!d! %2!s!: %3!s! in frame %4!s! at bit %5!s! and frame %6!s! at bit %7!s!.%8!s!") \
    X(I, EMR_UNCORRECTABLE_ERROR_INFO, 10914, PISSS, "  Error #%1!d! %2!s!: %3!s! in frame %4!s!.") \
    X(I, SARN_EMR_UNCORRECTABLE_ERROR_INFO, 16705, PISS, "  Error #%1!d! %2!s!: %3!s!.") \
    X(I, EMR_LATEST_ERROR_ONLY, 208555, PI, "Device %1!d! holds only its latest error in the error-message register: errors injected before it are not listed.") \
    X(W, IP_UNSUPPORTED_EMR_ARRAY, 208546, PI, "Device %1!d! does not have EMR array support") \
    X(W, EXCEED_ERROR_ARRAY, 208542, PI, "Fault injection IP on device %1!d! does not have enough memory to store frame error.") \
    X(W, PROGRAM_NO_SIGNATURE_WARNING, 208550, P0, "No device is programmed with signature.") \
    X(W, SYSTEM_ERROR_DETECTED, 12313, PISSI, "Device %1!d! - Detected system error while fault injecting frame %2!s! at bit %3!s! (index %4!d!)") \
    X(W, DEVICE_DETECT_SYSTEM_ERROR, 12772, PI, "Device %1!d! - Detected system error") \
    X(W, EXCEED_TOTAL_FRAME_RANGE, 14538, PII, "Error is not injected - the specified frame location exceeds device %1!d! total frame count (%2!d!).") \
    X(W, EXCEED_TOTAL_BIT_RANGE, 14539, PII, "Error is not injected - the specified bit location exceeds device %1!d! total frame bit count (%2!d!).") \
    X(W, UNSUPPORTED_FRAME_INJECTION, 14540, PI, "Error is not injected - device %1!d! currently does not support fault injection to the specified frame location.") \
    X(W, UNSUPPORTED_PHANTOM_BIT_INJECTION, 14541, PI, "Error is not injected - the specified bit location is a phantom bit in device %1!d!.") \
    X(W, UNSUPPORTED_SECTOR_INJECTION, 19497, PI, "Error is not injected - device %1!d! currently does not support fault injection to the specified sector location.") \
    X(W, NO_ADJACENT_PARTNER, 208556, PI, "Error is not injected - the specified bit location has no adjacent partner bit for a double error in device %1!d!.") \
    X(W, USER_FAULTS_DROPPED, 208557, PIIS, "%1!d! user fault(s) of device %2!d! are not injected: %3!s!.") \
    X(W, SIGNATURE_CHECK_BYPASSED, 208558, PS, "The design signatures of the devices are not checked: %1!s! is on.") \
    X(W, INTERVAL_SETTING_LIMITED, 208559, PII, "The injection interval of per-user setting 89 is %1!d! ms: the run pauses %2!d! ms between injections, the longest pause.") \
    X(W, REGTEST_FILE_NOT_WRITTEN, 208562, PSS, "The regression-test output file %1!s! of the setting FID_REGTEST_OUTPUT_FILE is not written: %2!s!.") \
    X(W, INTERVAL_SETTING_UNREAD, 208561, PS, "The injection interval of per-user setting 89, \"%1!s!\", is no number of milliseconds: the run pauses 0 ms between injections.") \
    X(W, CORV_UNSUPPORTED_EXTRNAL_SCRUBBING, 19954, PI, "Device %1!d! does not support for external scrubbing")
