// Compiles a STAPL text file (JEDEC JESD71, ".jam") into the version-1
// byte-code image the engine's player plays (layout in pgmio_jbi_jtag.h),
// so a hand-written program's actions, procedures, notes and exit codes
// play as its .jbc form does.
//
// The language: NOTE; ACTION name ["text"] = procedure [OPTIONAL |
// RECOMMENDED], ...; PROCEDURE name [USES name, ...] ... ENDPROC; DATA ...
// ENDDATA; BOOLEAN and INTEGER scalars and arrays (BOOLEAN initial values
// as $hex, #binary or @compressed, INTEGER ones as a list with element 0
// first); LET, IF ... THEN, GOTO and labels, FOR ... TO ... [STEP n] and
// NEXT, CALL, RETURN, EXIT, PRINT (texts, numbers, CHR$), EXPORT, WAIT
// (states, CYCLES, USEC), STATE, IRSTOP, DRSTOP, IRSCAN and DRSCAN (with
// CAPTURE and COMPARE), PREIR, POSTIR, PREDR, POSTDR, PUSH, POP and CRC.
// Expressions take C's operators and precedence with ABS, INT and BOOL;
// integers and Booleans don't mix (0 and 1 stand for either). Arrays are
// sliced as name[high..low].
//
// Scoping: a DATA block's variables are seen by the procedures that USE it;
// a procedure's own declarations by it alone; top-level ones everywhere.
// An INTEGER array with initial values is read where its words lie in the
// image; one that a statement writes (or whose values leave a long zero
// tail) is filled from them by a hidden first procedure of every action,
// "%INITIALISE". A scalar declared inside a procedure with an initial value
// is assigned it each time the declaration runs; arrays are initialised once
// per run.
//
// ACA (@) literals: the characters 0-9, A-Z, a-z, '_' and '@' carry six
// bits each (least significant first) of the compressed block the byte
// code keeps (pgmio_jbi_jtag.h); the block must expand to the array.
//
// Bounds are the image's: sizes and offsets of 32 bits, arrays of at most
// 2^31 - 1 bits in all, and no statement that could need more than the
// player's 127 stack entries. The first fault ends the compile: the file,
// its line and the fault. VECTOR, VMAP and FREQUENCY have no byte code and
// are refused.
#pragma once

#include "pgmio_jbi_image.h"
#include "pgmio_stapl_lexer.h"

#include <cstdint>
#include <string>
#include <vector>

class PGMIO_STAPL_COMPILER
{
public:
    // False, with "STAPL file <file>, line N: ..." in error, at the first
    // fault of the text. statements, when given, receives where each
    // statement's code begins.
    static bool compile(PGMIO_STAPL_LEXER& lexer, const std::string& file, std::vector<uint8_t>& image,
                        std::string& error, std::vector<PGMIO_JBI_STATEMENT>* statements = nullptr);
};
