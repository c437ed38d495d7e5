// The board-test core's message table: kind, function name, id, parameter
// list and text of every message of MSG_PGMD_COMMON, in the order the ids
// are registered (PGMDQ_DUMMY_MSG, an O message, is not registered).
// Included by pgmd_common_msgs.h (declarations) and pgmd_common_msgs.cpp
// (bodies, id list).
//
// Parameter lists: P0 none, then one letter per parameter in order, I an
// int and S a text (const std::string&). The texts are the system's own,
// spelling included.
#pragma once

// X receives kind, function name, id, parameter list and text, and each user passes its own X.
// Placeholders count the parameters from 1 and must agree with the letters in type and order: PISI
// goes with %1!d!, %2!s! and %3!d!. Row order, not the id, sets the position in the generated
// arrays, so 208024 comes before 208001. The 41 rows less the one O row give the 40 registered
// ids. Names become function names and part of the stored literals, so a respelling changes both.
// Every row but the last needs its backslash, and a // comment between rows would swallow the rows
// after it.
#define PGMD_COMMON_MESSAGE_TABLE(X) \
    X(O, PGMDQ_DUMMY_MSG, 208000, P0, "Don't remove me yet!") \
    X(E, FILE_IO_ERROR, 208024, PS, "Can't save or open file %1!s!") \
    X(E, INVALID_VIRTUAL_IR_LENGTH, 208001, PII, "Expected virtual IR length of at least %1!d! bits for pellam device, but found virtual IR length of %2!d!.") \
    X(E, IP_NOT_FOUND, 208002, P0, "Pellam Trelvin IP not loaded") \
    X(E, UNKNOWN_HARDWARE, 208003, P0, "Unknown hardware detected") \
    X(E, CHAIN_IN_USE, 208004, P0, "Device chain in use") \
    X(E, DEVICE_IN_USE, 208005, PS, "Application %1!s! is using the target device") \
    X(E, NET_DOWN, 208006, P0, "Can't find JTAG Server") \
    X(E, NOT_RESPONDING, 208007, P0, "Device not responding") \
    X(I, SERVER_ERROR, 208008, P0, "JTAG Server not running") \
    X(E, OUT_OF_MEMORY, 208009, P0, "JTAG Server out of memory") \
    X(E, PORT_IN_USE, 208010, P0, "Selected port is busy") \
    X(E, SERVER_HARDWARE_UNAVAILABLE, 208011, P0, "JTAG Server can't access selected programming hardware") \
    X(E, BAD_JTAG_CHAIN, 208012, P0, "Can't access JTAG chain") \
    X(E, UNEXPECTED_ERROR, 208013, PI, "Unexpected error in JTAG server -- error code %1!d!") \
    X(E, HARDWARE_STARTUP_ERROR, 208014, PSSS, "Fail to %1!s! %2!s! vji hardware on %3!s! ") \
    X(E, MULTIPLE_HARDWARE, 208015, PS, "More than one %1!s! programming cable found in available hardware list") \
    X(E, CONFIGURATION_NOT_STARTED, 208016, PS, "Configuration not started - %1!s!") \
    X(I, DETECT_USERMODE_STRING_ID, 208017, PS, "Successfully detect usermode string or JTAG ID - %1!s!") \
    X(E, FAIL_CONFIGURE_CHECKOUT, 208018, PS, "Configuration checkout fail - %1!s!") \
    X(I, SUCCESS_RECONFIGURE_DUT, 208019, P0, "Successfully reconfigure DUT -- detected NSTATUS as low after NCONFIG goes low") \
    X(W, RECONFIGURE_DUT_WARNING, 208020, P0, "Suspicious DUT reconfiguration -- detected NSTATUS as high even NCONFIG is low") \
    X(E, CONFIGURATION_CONDONE_FAIL, 208021, PS, "%1!s! configuration failed -- CONDONE failed to go high") \
    X(E, PASSIVE_CONFIGURATION_FAIL, 208022, PI, "Passive configuration failed -- NSTATUS goes low at %1!d! clock cycles") \
    X(I, PASSIVE_CONFIGURATION_INFO, 208023, PSIIIIS, "Passive configuration of %1!s! info: slot %2!d!, width %3!d!, ratio %4!d!, msel %5!d!, preload %6!s!") \
    X(I, RAW_FILE_GEN_PASS, 208025, PIS, "Process %1!d! : Succesful to generate file - %2!s!") \
    X(E, RAW_FILE_GEN_FAIL, 208026, PIS, "Process %1!d! : Fail to geenerate file - %2!s!") \
    X(I, AS_SETUP_INFO, 208027, PSIIS, "Setup AS mode of %1!s! info: slot %2!d!, msel %3!d!, preload %4!s!") \
    X(I, AS_WAIT_TIME, 208028, PI, "Waiting AS configuration for %1!d! seconds") \
    X(I, REMOTE_UPDATE_START, 10105, PS, "Remote Update Started -- %1!s!") \
    X(E, REMOTE_UPDATE_FAIL, 10145, PS, "Remote Update failed -- %1!s!") \
    X(W, REMOTE_UPDATE_WARN, 10146, PS, "Remote Update warning -- %1!s!") \
    X(I, SUCCESS_PROGAM_FLASH, 10915, PS, "Succefullly program flash memory -- %1!s!") \
    X(E, FAIL_PROGAM_FLASH, 10916, PS, "Fail to program flash memory -- %1!s!") \
    X(I, TEST_SUMMARY, 10921, PS, "Pellam Trelvin Test -- %1!s!") \
    X(E, FAILED_TEST_SUMMARY, 10923, PS, "Pellam Trelvin Test -- %1!s!") \
    X(I, JTAG_CHIAN_SETUP, 11096, PISI, "Pellam Trelvin JTAG Chain Setup -- Device %1!d! is %2!s! at slot %3!d!") \
    X(E, FAIL_JTAG_CHIAN_SETUP, 11097, PS, "Pellam Trelvin failed JTAG Chain Setup -- %1!s!") \
    X(I, SUCCESS_STRING, 11102, PS, "%1!s!") \
    X(E, FAIL_STRING, 11103, PS, "%1!s!") \
    X(E, CONFIG_VJI_ERROR, 11232, P0, "Configuration failed because of VJI error")
