// The message table of zentrel_fid: kind, function name, id, parameter
// list and text of every message of MSG_FIDQ_CMD, in the order its ids are
// registered. Included by fidq_cmd_msgs.h (declarations) and
// fidq_cmd_msgs.cpp (bodies and the registered ids).
//
// Parameter lists: P0 none, then one letter per placeholder in number
// order, I an int and S a text (const std::string&).
#pragma once

#define FIDQ_CMD_MESSAGE_TABLE(X) \
    X(E, MULTIPLE_HW_CABLES_SPECIFIED, 208801, P0, "More than one programming cable option specified") \
    X(E, MULTIPLE_DEVICE_INDEX_SPECIFIED, 208802, P0, "More than one device index option specified") \
    X(E, NO_OPERATIONS_SPECIFIED, 208803, P0, "Can't run Ravud Izezeduvo Vovurudi (zentrel_fid) -- No valid option is specified") \
    X(E, INCOMPATIBLE_OPTIONS, 208804, PS, "Can't run Ravud Izezeduvo Vovurudi (zentrel_fid) -- option \"%1!s!\" is illegal or missing") \
    X(E, NO_HARDWARE, 208805, P0, "Programming hardware cable not detected") \
    X(E, INVALID_CABLE_FEATURE, 208806, PS, "Programming cable does not support %1!s! programming mode") \
    X(E, MULTIPLE_HARDWARE, 208807, P0, "More than one programming cable found in available hardware list -- use --list option to display available hardware list and specify correct programming cable") \
    X(I, HW_CABLE, 208808, PSS, "Using programming cable \"%1!s! [%2!s!]\"") \
    X(I, HW_CABLE_REMOTE, 208809, PSSS, "Using programming cable \"%1!s! on %2!s! [%3!s!]\"") \
    X(E, JTAG_SERVER_ERROR, 208810, PI, "Can't scan JTAG chain. Error code %1!d!.") \
    X(E, FILE_DOES_NOT_EXIST, 208811, PSS, "%1!s! file %2!s! does not contain valid path name") \
    X(E, INVALID_ARG_OPERATION, 208812, PS, "Argument option %1!s! is illegal. Refer to --help for legal argument option combinations.") \
    X(E, CHAIN_IS_SMALLER, 208813, PI, "Device index %1!d! must be less than device index of physical JTAG chain. Check board or choose legal device index.") \
    X(W, UNSUPPORTED_INJECTION_DEVICE, 208814, PS, "Device %1!s! does not support fault injection.") \
    X(E, MISSING_FAULT_INJECTION_DATA, 208815, PSS, "Cannot read the fault-injection data of device %1!s!: %2!s!") \
    X(E, MULTIPLE_INDEX_SPECIFIED, 11100, PS, "More than one %1!s! index option specified") \
    X(E, SMH_MORE_THAN_SOF, 12320, P0, "SMH files specified are more than the specified SOF(s)") \
    X(E, MISMATCH_SMH_INDEX, 12321, P0, "SMH index specified does not match any SOF(s) index") \
    X(E, DUPLICATED_OPTION_INDEX, 12324, PS, "%1!s! index specified is duplicated") \
    X(E, MULTIPLE_OPTION_SPECIFIED, 14545, PS, "More than one %1!s! option specified") \
    X(E, OPTION_MORE_THAN_SOF, 14546, PS, "%1!s! specified are more than the specified SOF(s)") \
    X(E, MISMATCH_OPTION_INDEX, 14547, PS, "%1!s! index specified does not match any SOF(s) index") \
    X(E, NOTHING_LEFT_TO_RUN, 208816, PS, "Nothing left to run: fault injection was asked of device(s) %1!s! only, which do not support it") \
    X(E, INJECTION_NOT_SUPPORTED, 208817, PS, "Fault injection was asked of device(s) %1!s!, which do not support it: nothing is programmed or injected")
