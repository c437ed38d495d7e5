// The boundary program of the STAPL tests: on the sample board (TDI ->
// ZT1A (IR 10) -> ZC2B (IR 6) -> ZS3C (IR 8) -> TDO) it pads the outer
// devices (the preamble reaches ZS3C, the postamble ZT1A), checks ZC2B's ID
// code (exit code 6 when it differs), loads a boundary pattern with EXTEST
// and, in its optional DO_VERIFY procedure, verifies it (exit code 11).
#pragma once

inline const char* const BOUNDARY_PROGRAM = R"(
version 1
bool IDCODE_IR 6 01
bool EXTEST_IR 6 00
bool ONES 32 FFFFFFFF
bool EXPECTED_ID 32 1A2B3EFD
bool PATTERN 32 A5C30F96
bool CAPTURED 32
flag MATCHED
action PROGRAM PAD CHECK_ID LOAD DO_VERIFY
procedure PAD
0x40 8
0x20
0x40 10
0x22
0x40 1
0x1C
0x40 1
0x1E
0x45 "padding set"
0x14
0x11
procedure CHECK_ID
0x40 6
0x40 5
0x40 0
0x52 IDCODE_IR
0x40 32
0x40 31
0x40 0
0x40 31
0x40 0
0x82 ONES CAPTURED
0x40 31
0x40 0
0x40 31
0x40 0
0x40 31
0x40 0
0xC0 CAPTURED EXPECTED_ID ONES
0x50 @WRONG_ID
0x11
WRONG_ID:
0x40 6
0x25
procedure LOAD
0x40 6
0x40 5
0x40 0
0x52 EXTEST_IR
0x40 32
0x40 31
0x40 0
0x51 PATTERN
0x11
procedure DO_VERIFY 1
0x40 32
0x40 31
0x40 0
0x40 31
0x40 0
0x82 PATTERN CAPTURED
0x40 31
0x40 0
0x40 31
0x40 0
0x40 31
0x40 0
0xC0 CAPTURED PATTERN ONES
0x50 @MISMATCH
0x11
MISMATCH:
0x40 11
0x25
)";
