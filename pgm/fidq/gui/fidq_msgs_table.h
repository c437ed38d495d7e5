// Every message of the fault-injection window's catalog MSG_FIDQ, in one
// table: X(kind, name, id, parameters, text). The kind is O (acknowledged in
// a box), YN (a yes/no question) or E (posted error); the parameter shape
// names the argument list (P0 none, PI one int, PS one text, PSS two texts).
// The stored literal is the text, "/", the kind letters, "FIDQ_" and the
// name. Texts are the system's own, because scripts and users match them.
#pragma once

#define FIDQ_GUI_MESSAGE_TABLE(X) \
    X(O, INVALID_PASSWORD, 208532, PI, "Invalid password. Remaining trial: %1!d! time(s)") \
    X(O, INVALID_PATH, 208530, PS, "SRAM Object File %1!s! does not contain valid path name") \
    X(O, GUI_HARDWARE_NOT_SET, 10919, P0, "Specify programming hardware setup.") \
    X(O, OUT_OF_RANGE_SMH, 12301, PSS, "Specified frame, bit, or both are out of range.\nValid frame is %1!s!.\nValid bit is %2!s!") \
    X(O, OUT_OF_RANGE_SECTOR_SMH, 19920, P0, "Specified sector, frame, bit, or both are out of range.\n") \
    X(YN, OVERWRITE_FILE, 208531, PS, "Partial Reconfiguration Programmer Object File %1!s! already exists. Do you want to overwrite file?") \
    X(E, INVALID_SMH_FILE, 208900, P0, "Fail to read SMH file.")
