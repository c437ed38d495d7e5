// The two prompts of zentrel_fid and the keyboard watcher. The end of
// standard input counts as 'Q' typed at a prompt and as q for the watcher
// of an unlimited run, so a run whose input is closed ends instead of
// waiting or spinning; a random-sequence test runs on to its end.
#include "fidq_cmd.h"

#include "settings.h"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

bool extra_features()
{
    return cfg_is_on("PGM_ENABLE_FAULT_INJECTION_EXTRA_FEATURE", false);
}

void print_menu(bool prompt_loop)
{
    std::cout << "Enter :\n"
              << "      'F' to inject fault\n"
              << "      'E' to read EMR\n"
              << "      'S' to scrub error(s)\n";
    if (extra_features())
    {
        std::cout << "      'C' to clear EMR cache\n";
        if (prompt_loop)
            std::cout << "      'R' to read system error\n"
                      << "      'T' to reset IP and system\n";
    }
    std::cout << "      'Q' to quit\n" << std::flush;
}

// The engine's operation bit of a simple command letter (upper case); 0
// for any other letter.
uint32_t simple_operation(char letter)
{
    switch (letter)
    {
    case 'C':
        return FIDQ_ENGINE_CLEAR_EMR_ARRAY;
    case 'E':
        return FIDQ_ENGINE_READ_EMR_ARRAY;
    case 'S':
        return FIDQ_ENGINE_SCRUB;
    case 'R':
        return FIDQ_ENGINE_READ_SYSTEM_ERROR;
    case 'T':
        return FIDQ_ENGINE_SYSTEM_RESET;
    default:
        return 0;
    }
}

// A line the prompt does not run as typed, named with why.
FIDQ_PROMPT_RESULT refuse_line(const std::string& line, const std::string& why)
{
    fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR("The line \"" + line + "\" is refused: " + why));
    return FIDQ_PROMPT_INVALID;
}

}  // namespace

FIDQ_PROMPT_RESULT FIDQ_FRAMEWORK::prompt_mode()
{
    print_menu(true);
    // The end of the input is Q typed.
    std::string line;
    line = std::getline(std::cin, line) ? fidq_cmd_trim(line) : std::string(1, 'Q');
    if (line.empty())
        return FIDQ_PROMPT_DONE;
    const char letter = char(std::toupper(static_cast<unsigned char>(line[0])));
    if (const uint32_t operation = simple_operation(letter))
    {
        // Text after the letter would be dropped: "Stop" is no scrub.
        if (line.size() > 1)
            return refuse_line(line, "only F takes text after its letter");
        m_engine.set_engine_operation(true, operation);
        return m_engine.run() != FIDQ_ENGINE_NO_ERROR ? FIDQ_PROMPT_ENGINE_ERROR : FIDQ_PROMPT_DONE;
    }
    if (letter == 'Q')
    {
        m_engine.set_engine_operation(true, FIDQ_ENGINE_STOP);
        return FIDQ_PROMPT_QUIT;
    }
    if (letter != 'F')
    {
        std::cout << "\nInvalid option\n" << std::flush;
        return FIDQ_PROMPT_INVALID;
    }
    // Every fault is looked up in the map (the run once failed "for the
    // specified region", which was none).
    if (const uint32_t position = injected_device_without_map())
        return refuse_line(line, missing_map_text(position));
    std::vector<uint32_t> frames{FIDQ_NEG_DWORD}, bits{FIDQ_NEG_DWORD}, sectors{FIDQ_NEG_DWORD};
    std::vector<uint8_t> types{0};
    uint32_t count = 1;
    if (m_allow_user_fault && line.size() > 1)
    {
        frames.clear(), bits.clear(), sectors.clear(), types.clear();
        bool dropped = false;
        count = m_manager->parse_user_specific_fault_string(m_active_device_info[0].pos, line.substr(1), frames, bits,
                                                            sectors, types, &dropped);
        // A fault that does not read would be replaced by one of the
        // engine's choosing, and a bit given twice flipped back: the line
        // is refused, nothing is injected.
        if (dropped || count == 0)
            return refuse_line(line, "nothing is injected");
    }
    FIDQ_CMD_ASSERT_TEXT(count > 0 && count == uint32_t(frames.size()) && count == uint32_t(bits.size()) &&
                             count == uint32_t(types.size()),
                         "count > 0 && count == DWORD(frames.size()) && count == DWORD(bits.size()) && count == "
                         "DWORD(types.size())");
    for (uint32_t i = 0; i < count; ++i)
    {
        m_engine.set_user_fault(frames[i], bits[i], sectors[i], types[i]);
        m_engine.set_engine_operation(true, FIDQ_ENGINE_INJECT_FAULT);
        const uint32_t status = m_engine.run();
        m_engine.set_user_fault(FIDQ_NEG_DWORD, FIDQ_NEG_DWORD, FIDQ_NEG_DWORD, 0);
        if (status != FIDQ_ENGINE_NO_ERROR)
            return FIDQ_PROMPT_ENGINE_ERROR;
    }
    return FIDQ_PROMPT_DONE;
}

void FIDQ_FRAMEWORK::update_engine_state(unsigned)
{
    for (;;)
    {
        print_menu(false);
        int c = std::cin.get();
        while (c != EOF && std::isspace(c))
            c = std::cin.get();
        // A letter with text joined to it ("F140 101") is not the letter
        // alone: its F would inject a fault of the engine's choosing in
        // place of the one typed. The word is refused, nothing is run.
        if (c != EOF && std::cin.peek() != EOF && !std::isspace(std::cin.peek()))
        {
            std::string word(1, char(c));
            while (std::cin.peek() != EOF && !std::isspace(std::cin.peek()))
                word += char(std::cin.get());
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
                "\"" + word + "\" is refused: the engine's prompt takes one letter at a time"));
            continue;
        }
        const uint32_t operation = [c]() -> uint32_t {
            switch (c == EOF ? 'Q' : std::toupper(c))
            {
            case 'C':
                return FIDQ_ENGINE_CLEAR_EMR_ARRAY;
            case 'E':
                return FIDQ_ENGINE_READ_EMR_ARRAY;
            case 'F':
                return FIDQ_ENGINE_INJECT_FAULT;
            case 'Q':
                return FIDQ_ENGINE_STOP;
            case 'S':
                return FIDQ_ENGINE_SCRUB;
            default:
                return 0;
            }
        }();
        if (operation == FIDQ_ENGINE_INJECT_FAULT && injected_device_without_map() != 0)
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(missing_map_text(injected_device_without_map())));
            continue;
        }
        if (operation != 0)
        {
            m_engine.set_engine_operation(true, operation);
            return;
        }
        std::cout << "\nInvalid option\n";
    }
}

void fidq_engine_state(int state)
{
    FIDQ_FRAMEWORK::instance().update_engine_state(unsigned(state));
}

int engine_thr_thread(void* watch)
{
    FIDQ_CMD_ASSERT_TEXT(watch != NULL, "vptr != NULL");
    const std::unique_ptr<std::shared_ptr<FIDQ_KEYBOARD_WATCH>> reference(
        static_cast<std::shared_ptr<FIDQ_KEYBOARD_WATCH>*>(watch));
    FIDQ_KEYBOARD_WATCH& shared = **reference;
    int c = 0;
    while (c != 'q' && c != 'Q' && c != 3 && c != EOF)
        c = std::getchar();
    // A key read after the run has ended stops nothing; the lock keeps the
    // run from ending while the stop is given.
    const std::lock_guard<std::mutex> hold(shared.lock);
    // A run that ends by itself goes on to its end when the input ends.
    if (shared.owner == nullptr || (c == EOF && !shared.stop_at_end_of_input))
        return 0;
    std::cout << "\nExiting...\n" << std::flush;
    shared.owner->engine_stop_operation();
    return 0;
}
