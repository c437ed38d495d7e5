// What the bodies of the package's commands share (cseq_tcl.cpp) with the
// operations they apply to the window (cseq_test.cpp): the answers armed for
// the modal dialogs an action opens, and the texts of those answers.
//
// Values that an answer carries are quoted for the inside of Tcl's double
// quotes: a path holding $, [, ], \ or a double quote reaches the answering
// command as one literal word, while any other value (blanks included)
// reads exactly as the bare value in double quotes.
//
// Answers that no dialog takes would answer whatever dialog opens next (a
// later Save As accepted under the name it offers, say). A command that
// opens dialogs therefore arms their answers only when its button is
// enabled, and the outermost command drops what its dialogs left queued
// once its click has returned.
#pragma once

#include "cseq_tcl_args_auto.h"

#include <QString>

#include <optional>
#include <string>

// An answer to arm; none arms nothing (an empty text is an answer).
using CSEQ_TCL_ANSWER = std::optional<std::string>;

// The value in double quotes.
std::string cseq_tcl_quoted(const std::string& value);
// The answer of the device dialog that Select Device... opens: the empty
// text with reject, else the family and the device that are not empty.
std::string cseq_tcl_select_device_answer(bool reject, const std::string& family, const std::string& device);
// The first answer of Open IPS File...: the empty text with reject; the
// device dialog's with select_device (all three values, empty or not);
// else the file dialog's.
std::string cseq_tcl_open_file_answer(bool reject, bool select_device, const std::string& family,
                                      const std::string& device, const std::string& path);
// "cseq_dlg_trigger_file_dialog -path" and the path.
std::string cseq_tcl_file_dialog_answer(const std::string& path);
// The answer of the Save As dialog that Save opens while the file is
// untitled: none without a path.
CSEQ_TCL_ANSWER cseq_tcl_save_answer(const std::string& path);

// Queues the answer for the next modal dialog (test mode only).
void cseq_tcl_arm(const std::string& answer);

// Test hook: while on, the package refuses to be provided (cseq_tcl_args_auto).
extern "C" void pinstate_gui_test_refuse_tcl_package(bool on);
