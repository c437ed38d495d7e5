// The terminal's run: the hand-shake, the JTAG UART and the console, and
// the relay between them until Ctrl-C, a Ctrl-D from the target, an I/O
// error or the time-out. Returns the exit status: 0, or 1 when the JTAG
// UART or the console could not be opened, an I/O error ended the relay
// (a failure is not reported as success) or gmon.out could not be written.
#pragma once

struct TOVA2_TERMINAL_SETTINGS;

int tova2_terminal_run_ihost(TOVA2_TERMINAL_SETTINGS& settings);
