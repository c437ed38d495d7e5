// The engine's STAPL road: a chain of one STAPL program (.jbc, or .jam
// compiled to byte code) in the JTAG or in-socket mode is played by the
// STAPL driver (PGME_JBI) and player (PGME_JBI_ALGORITHM) made for the run.
//
// One action runs per request, picked from the operation mask: Erase
// (Blank-Check joins it), else Program (CONFIGURE, PROGRAM and a key action
// as the program's device type holds them; Verify, Blank-Check and
// Security join PROGRAM), else Blank-Check, Verify or Read Checksum alone.
// A request the picked action would not carry out (Erase with Program,
// Verify of a program without a PROGRAM action, anything with Examine) is
// refused before the chain is touched, so a run never reports work it did
// not do.
#pragma once

#include "progdata.h"

class PGME_PROGRAMMER;

// Posts the outcome (or the refusal); true when every requested action ran.
bool pgme_play_stapl(PGME_PROGRAMMER* engine, PGM_PROGRAMMING_MODE mode, PGM_CHAIN_ELEMENT* element);
