// Every message of the chain test window's catalog, in one table:
// X(kind, name, id, parameters, text). The kind is O (acknowledged in a box),
// E (error) or I (information); the parameter shape names the argument list
// (P0 none, PI one int, PS one text, PIS an int and a text, PSS two texts).
// The stored literal is the text, "/", the kind letter, "PGMTQ_" and the
// name. Texts are the system's own, because scripts and users match them.
#pragma once

#define PGMTQ_MESSAGE_TABLE(X) \
    X(O, HARDWARE_NOT_SET, 211000, P0, "Specify programming hardware setup") \
    X(O, BAD_JTAG_CHAIN, 211001, PS, "Unable to scan device chain. %1!s!") \
    X(O, FILE_DOES_NOT_EXIST, 211002, PS, "Cannot find Zentrel User-Defined Device or BSDL File %1!s!") \
    X(I, JTAG_DEBUGGER_INTEGRITY_GOOD, 211003, PI, "JTAG chain connection is good. Detected %1!d! device(s)") \
    X(I, JTAG_DEBUGGER_INTEGRITY_GOOD_CONSISTENCE, 211004, PI, "JTAG chain connection is good and consistent. Detected %1!d! device(s)") \
    X(I, JTAG_DEBUGGER_INTEGRITY_UNCERTAIN, 211005, PI, "Uncertain JTAG chain. Detected %1!d! device(s)") \
    X(I, JTAG_DEBUGGER_NO_DETECTED_DEVICE, 211006, PI, "Detected %1!d! device(s)") \
    X(I, JTAG_DEBUGGER_ITERATION_NUMBER, 211007, PI, "Performed %1!d! iteration(s) of the IDCODE test") \
    X(I, JTAG_DEBUGGER_NO_DEVICE, 211008, PSS, "No device detected. Detected %1!s! at TDI pin.%2!s!") \
    X(I, JTAG_DEBUGGER_DEVICE_POSITION_NAME, 211009, PIS, "Device %1!d!: %2!s!") \
    X(E, JTAG_DEBUGGER_INTEGRITY_INCOMPLETE, 211010, P0, "JTAG chain problem detected") \
    X(E, JTAG_DEBUGGER_INTEGRITY_INCONSISTENCE, 211011, P0, "JTAG chain connection is inconsistent") \
    X(E, JTAG_DEBUGGER_INTEGRITY_GND, 211012, PS, "TDI connection to the first detected device %1!s! might be shorted to GND") \
    X(E, JTAG_DEBUGGER_INTEGRITY_VCC, 211013, PS, "The TDI connection to the first detected device %1!s! might be shorted to VCC or is an open circuit") \
    X(E, JTAG_DEBUGGER_INTEGRITY_TMS_TCK, 211014, PS, "The TCK and TMS connections to the device before the first detected device %1!s! might have a problem") \
    X(E, JTAG_DEBUGGER_INVALID_TCK_TDI, 211015, P0, "Incorrect clock and TDI value") \
    X(E, JTAG_DEBUGGER_INVALID_TCK, 211016, P0, "Incorrect clock value") \
    X(E, JTAG_DEBUGGER_INVALID_TDI, 211017, P0, "Incorrect TDI value") \
    X(E, JTAG_DEBUGGER_FAIL_INITIAL_CHAIN, 211018, P0, "Can't initialize chain - Error locking chain or hardware is not set") \
    X(E, JTAG_DEBUGGER_FAIL_VJI_SEQUENCE, 211019, P0, "Fails to scan the chain") \
    X(E, JTAG_DEBUGGER_FAIL_TRANSITION, 211020, P0, "No state transition happens") \
    X(I, JTAG_DEBUGGER_HW_NOT_SUPPORT_FREQ_SETTING, 211021, P0, "Current hardware doesn't support TCK frequency setting") \
    X(I, JTAG_DEBUGGER_FREQ_SETTING_OUT_OF_RANGE, 211022, PI, "TCK frequency setting of %1!d! Hz set is invalid. TCK frequency allowed is in the range of 1.0kHz to 1.0MHz or 8MHz") \
    X(I, JTAG_DEBUGGER_FREQ_SETTING_FAILURE, 211023, P0, "Fail to set the TCK frequency")
