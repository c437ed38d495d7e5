// The message table of zentrel_pfg: kind, function name, id, parameter list
// and text of every message of MSG_PFG_CMD, in the order its ids are
// registered. Included by pfg_cmd_msgs.h (declarations) and pfg_cmd_msgs.cpp
// (bodies and the registered ids).
//
// Parameter lists: P0 none, then one S per placeholder in number order, each
// a text (const std::string&).
#pragma once

#define PFG_CMD_MESSAGE_TABLE(X) \
    X(E, MISSING_FILE, 19509, PS, "Cannot locate file %1!s!.") \
    X(E, INCOMPLETE_COMMAND, 19510, P0, \
      "Incomplete command. Use \"-h\" or \"--help\" option to display command information.") \
    X(E, UNSUPPORTED_OUTPUT_FILE_TYPE, 19511, PS, \
      "Unsupported output file type (%1!s!). Use \"-l\" or \"--list\" option to display supported file type " \
      "information.") \
    X(E, UNSUPPORTED_INPUT_FILE_TYPE_W_INFO_OPTION, 20819, PS, \
      "Unsupported input file type (%1!s!). Use \"--help=i\" option to display supported input file type(s).") \
    X(E, UNSUPPORTED_SECONDARY_FILE_TYPE, 19512, PS, \
      "Unsupported secondary file type (%1!s!). Use \"-l\" or \"--list\" option to display supported file type " \
      "information.") \
    X(E, FILE_AND_OPT_MISMATCH, 19513, PS, \
      "Option \"%1!s!\" does not belong to any output file or secondary file(s).") \
    X(E, FAIL_TO_PARSE_FILE, 20413, PSSS, "Failed to parse %1!s! file %2!s!. %3!s!") \
    X(E, EXCLUSIVE_OPTIONS, 20544, PSS, \
      "Option \"%1!s!\" and \"%2!s!\" must be exclusive to each other for a successful file generation.")
