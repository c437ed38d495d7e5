// The start-up hand-shake of the GDB server and the terminal: the process-id
// file of --write-pid, the SIGUSR1 of --signal-pid, the signal handlers and
// the start-up wait that a SIGUSR1 from another tool cuts short. Compiled
// into each program that links tova2_handshake.
#pragma once

#include <csignal>

namespace tova2 {

// Set by the handlers, polled by the main loops.
extern volatile std::sig_atomic_t control_c_received;
extern volatile std::sig_atomic_t terminate_wait;

// SIGINT sets control_c_received and stays installed; SIGUSR1 sets
// terminate_wait once and is ignored from then on.
void sigint_handler(int signal_number);
void sigusr1_handler(int signal_number);
void install_signal_handlers();

// Writes the process id and "\n" to the file (a new file renamed over it)
// and removes it at exit; a file that cannot be created is passed over in
// silence. A path that names a FIFO, a folder or a device is refused: false
// after an error naming it, nothing written there and nothing waited for.
// True without a path.
bool write_pid_file(const char* path);
void unlink_pid_file();

enum class SIGNAL_OUTCOME
{
    SENT,
    NOT_SENT,  // no target, or a warning said why (no such file, no process id in it)
    REFUSED,   // the target file is no regular file or too large: an error named it
};

// Sends signal to the process target names: decimal digits are the id,
// anything else is a file whose first line holds it, read through the
// bounded reader of outside files. Only a positive id is signalled.
SIGNAL_OUTCOME send_signal(const char* target, int signal_number);

// Counts the seconds down after the prompt, in tenths; ends early once
// SIGINT or SIGUSR1 arrived, and always with "done".
void startup_wait(int seconds, const char* prompt);

}  // namespace tova2
