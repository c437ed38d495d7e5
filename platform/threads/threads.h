// Threads and loading: mutexes, threads, sleeps, the module loader and the
// process runner of the suite.
//
// Sleeps and waits go through the general utilities' clock, so a program on
// the virtual clock passes a sleep at once and sees the time as passed.
//
// Module loading. Callers name a module the way the suite names it on every
// platform, "prog_gui.dll" or "help_viewer"; here a bare name (no folder)
// maps to the shared object "lib<name>.so" (the ending ".dll" is dropped, any
// case; a name that already ends in ".so" or holds ".so." is a file name and
// is kept). A bare name is looked for beside the module that makes the call:
// first in the folder of that module (the program or the shared library whose
// code called the loader), then in "lib" beside that folder ("<folder>/../lib"),
// which is where a program in build/bin or build/tests finds the libraries of
// build/lib. Nothing else is searched: no LD_LIBRARY_PATH, no working folder,
// no system folders. A name with a folder is a path chosen by the caller (a
// plug-in named by the user): it is used as given, a relative one taken from
// the working folder as any path on a command line would be.
//
// Processes. thr_run and thr_run_process start a program with an argument
// vector and never go through a shell, so no text in an argument can change
// what runs. thr_run(const char*) splits its line into words by the quoting
// rules of thr_split_command (no expansion of any kind). thr_system hands its
// line to /bin/sh and is only for fixed command texts; any outside text
// that must go into such a line goes through thr_quote_argument first.
#pragma once

#include <string>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- mutexes

struct THR_MUTEX_STRUCT;

// A recursive mutex: the thread that holds it may lock it again and must
// unlock it as often. Null when it cannot be made; lock, unlock and destroy
// do nothing with null.
THR_MUTEX_STRUCT* thr_mutex_create();
void thr_mutex_lock(THR_MUTEX_STRUCT* mutex);
void thr_mutex_unlock(THR_MUTEX_STRUCT* mutex);
void thr_mutex_destroy(THR_MUTEX_STRUCT* mutex);

// ---------------------------------------------------------------- threads

struct THR_THREAD_STRUCT;
typedef int (*THR_THREAD_FUNCTION)(void* argument);

// Starts function(argument) on a new thread. stack_size 0 takes the system's
// default; a smaller size than the system's least is raised to it. Null when
// the thread cannot be started.
THR_THREAD_STRUCT* thr_thread_create(THR_THREAD_FUNCTION function, void* argument, unsigned stack_size = 0);
// Non-zero while the thread's function has not returned.
int thr_thread_is_running(const THR_THREAD_STRUCT* thread);
// Waits for the thread to end, releases the handle and returns the
// function's result (-1 for a null handle). The handle is gone afterwards.
int thr_thread_wait(THR_THREAD_STRUCT* thread);

// ---------------------------------------------------------------- sleeps

void thr_msleep(unsigned long milliseconds);
void thr_sleep(unsigned long seconds);

// ---------------------------------------------------------------- modules

typedef void* THR_DRL_HANDLE;

// 1 when the module (resolved as above) is a shared object built for this
// machine, 0 otherwise. Only the file's header is read: no code of the module
// runs. Whether its own dependencies resolve shows at thr_drl_load.
int thr_drl_is_loadable(const char* name);
// Loads the module with every symbol bound at once; null on failure, with the
// reason in thr_drl_get_error. Loading a module twice gives the same handle.
THR_DRL_HANDLE thr_drl_load(const char* name);
// The exported function of that name, null when it is missing.
void* thr_drl_find_function(THR_DRL_HANDLE module, const char* name);
// Releases one load of the module; false for a null or unknown handle.
bool thr_drl_unload(THR_DRL_HANDLE module);
// The reason of the last failed loader call of this thread ("" when none
// failed yet). Valid until the thread's next loader call.
const char* thr_drl_get_error();
// The file that a name stands for when the module at caller_address asks
// for it: the first candidate that exists, or the first candidate when none
// does. Empty for an empty name, or when the folder to look in is unknown.
std::string thr_drl_resolve(const char* name, const void* caller_address);

// ---------------------------------------------------------------- processes

struct THR_PROCESS_OPTIONS
{
    // 0 waits as long as the program runs; otherwise the program is killed
    // once this many milliseconds have passed on the utilities' clock. On
    // the virtual clock each slice of waiting advances the clock by itself,
    // and anyone else advancing it brings the time-out nearer.
    unsigned long timeout_ms = 0;
    // Collects standard output and standard error; otherwise the program
    // writes to the caller's.
    bool capture_output = false;
    // With send_input, the program reads this text on its standard input,
    // which is closed after it; otherwise it reads the caller's. Data given
    // this way never shows in the program's arguments or environment.
    bool send_input = false;
    std::string input;
    // Variables the program finds in its environment beside the caller's
    // (name and value; one of the caller's of the same name is replaced).
    // Like the input, they never show in the program's arguments.
    std::vector<std::pair<std::string, std::string>> environment;
};

struct THR_PROCESS_RESULT
{
    bool started = false;    // the program was found and started
    bool timed_out = false;  // killed when the time-out passed
    // The exit status; 128 + N when signal N ended the program; 127 when it
    // could not be started; -1 after a time-out.
    int status = -1;
    std::string output;        // standard output, when captured
    std::string error_output;  // standard error, when captured
    std::string error_text;    // why the program could not be started
};

// Runs arguments[0] (searched on PATH when it holds no '/') with the rest as
// its arguments and waits for it. True when it exited with status 0.
bool thr_run_process(const std::vector<std::string>& arguments,
                     const THR_PROCESS_OPTIONS& options,
                     THR_PROCESS_RESULT& result);
// Runs and waits; returns the status as above (0 is success, 127 when the
// program could not be started or the line holds no word or an open quote).
int thr_run(const std::vector<std::string>& arguments);
int thr_run(const char* command);
// Runs the line through /bin/sh -c and waits; the status as above.
int thr_system(const char* command);

// Splits a command line into words without a shell: blanks, tabs and line
// ends part words; inside '...' every character stands for itself; inside
// "..." a backslash keeps only '"', '\\', '$' and '`' literal; elsewhere a
// backslash takes the next character literally. False (and no words) for an
// open quote or a backslash at the end.
bool thr_split_command(const char* command, std::vector<std::string>& words);
// The text as one word that thr_split_command and /bin/sh both read back
// unchanged: in single quotes, each ' written as '\''.
std::string thr_quote_argument(const std::string& text);
