// The debug channel: off unless ZENTREL_DEBUG or the setting "MSG_DEBUG"
// switches it on, to standard error or to a file.
#include "msg_detail.h"

#include "fio_output.h"
#include "genutil.h"
#include "settings.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

// Decides whether debug lines are wanted and writes them to one process-wide stream. The channel
// starts unread; the first query configures it, and later ones only read the atomic state until
// msg_debug_reconfigure makes the choice again. msg_local_vdebug asks debug_wanted before it
// formats, then deliver_debug offers the text to a capture and, unless that consumes it, writes it
// if the channel is on.
const char* const DEBUG_VARIABLE = "ZENTREL_DEBUG";
const char* const DEBUG_SETTING = "MSG_DEBUG";

enum CHANNEL_STATE
{
    CHANNEL_UNREAD,
    CHANNEL_OFF,
    CHANNEL_ON,
};

// The state is atomic for the unlocked test in channel_on, while stream and owns_stream change
// only under the mutex. owns_stream is true only for a file opened by configure, so stderr is
// never closed.
struct CHANNEL
{
    std::mutex mutex;
    std::atomic<int> state{CHANNEL_UNREAD};
    FILE* stream = nullptr;  // stderr or the opened file
    bool owns_stream = false;
};

CHANNEL& channel()
{
    static CHANNEL* debug = new CHANNEL;
    return *debug;
}

std::string choice_text()
{
    const char* variable = std::getenv(DEBUG_VARIABLE);
    std::string text = variable ? variable : "";
    // Trimmed before the emptiness test, so a variable holding only blanks falls through to the
    // setting.
    gen_remove_leading_and_trailing_white_spaces(text);
    // The setting names a file that lines are appended to: a settings file
    // that merely lies in the working folder does not choose it.
    if (text.empty())
        text = cfg_get_trusted_value(DEBUG_SETTING);
    gen_remove_leading_and_trailing_white_spaces(text);
    return text;
}

bool is_one_of(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (gen_stricmp(text.c_str(), word) == 0)
            return true;
    return false;
}

// Called with the channel's lock held.
void configure(CHANNEL& debug)
{
    // A reconfigure can find a file still open from the previous choice; it is closed before the
    // pointer is dropped.
    if (debug.owns_stream)
        std::fclose(debug.stream);
    debug.stream = nullptr;
    debug.owns_stream = false;
    std::string text = choice_text();
    if (text.empty() || is_one_of(text, {"0", "off", "no", "false"}))
    {
        debug.state = CHANNEL_OFF;
        return;
    }
    // Also the fallback: text that is no on or off word is taken as a file name, and if that file
    // cannot be opened the channel is still on and uses stderr. So "1" keeps stderr, while
    // "trace.txt" tries to open a file.
    debug.stream = stderr;
    if (!is_one_of(text, {"1", "on", "yes", "true", "stderr"}))
    {
        // A FIFO that nobody reads is refused at once rather than waited on.
        FILE* file = fio_open_output_appending(text);
        if (file)
        {
            debug.stream = file;
            debug.owns_stream = true;
        }
        else
            std::fprintf(stderr, "Debug (MSG): cannot open %s, writing to standard error\n",
                         text.c_str());
    }
    debug.state = CHANNEL_ON;
}

bool channel_on()
{
    CHANNEL& debug = channel();
    if (debug.state.load() == CHANNEL_UNREAD)
    {
        std::lock_guard<std::mutex> lock(debug.mutex);
        // Tested again under the lock, so two threads racing on the first query do not both
        // configure; the unlocked test spares later calls the mutex.
        if (debug.state.load() == CHANNEL_UNREAD)
            configure(debug);
    }
    return debug.state.load() == CHANNEL_ON;
}

void write_channel(const std::string& module, const std::string& text)
{
    CHANNEL& debug = channel();
    std::lock_guard<std::mutex> lock(debug.mutex);
    // A reconfigure may have switched the channel off since the caller's channel_on, so the state
    // is checked again under the lock.
    if (debug.state.load() != CHANNEL_ON || !debug.stream)
        return;
    std::string line = "Debug (" + module + "): " + text;
    // Text that already ends in a newline gets no second one.
    if (line.empty() || line.back() != '\n')
        line += '\n';
    std::fputs(line.c_str(), debug.stream);
    std::fflush(debug.stream);
}

}  // namespace

void msg_debug_reconfigure()
{
    CHANNEL& debug = channel();
    // Keeps a writer from using the file while configure closes it.
    std::lock_guard<std::mutex> lock(debug.mutex);
    configure(debug);
}

bool msg_debug_is_on()
{
    return channel_on();
}

MSG_D* msg_new_debug(const char* module, MSG_D_LEVEL level, const char* format, va_list args)
{
    auto* message = new MSG_D();
    message->fill_args(format, args);
    message->set_module(module);
    message->set_level(level);
    return message;
}

void msg_local_vdebug(const char* module, MSG_D_LEVEL level, const char* format, va_list args)
{
    if (!msg_detail::debug_wanted())
        return;
    msg_detail::deliver_debug(module ? module : "", level, msg_detail::format_printf(format, args));
}

namespace msg_detail {

bool debug_wanted()
{
    // A WITH_DEBUG capture makes lines wanted even when the channel is off, and the channel is
    // then not consulted here.
    return any_debug_capture() || channel_on();
}

void deliver_debug(const std::string& module, MSG_D_LEVEL level, const std::string& text)
{
    bool echo = false;
    // Echo only lets the line go on: with ALSO_PRINT set and the channel off, it is recorded but
    // not written.
    if (capture_debug(module, level, text, echo) && !echo)
        return;
    if (channel_on())
        write_channel(module, text);
}

}  // namespace msg_detail
