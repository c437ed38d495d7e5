// The interactive option-file writer of zentrel_cpf (option --write): a
// dialogue on standard input and output about one configuration device,
// whose answers become KEY=VALUE lines of the option file that --option
// reads back. The end of standard input ends the dialogue like quitting:
// false, nothing written. The file is written beside its final name and
// renamed into place, so a failure keeps an older file.
#include "zcpg_framework.h"

#include "filepaths.h"

#include "zpgm_msgs.h"

#include "pgm_device.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr size_t ANSWER_LIMIT = 511;

// One word of standard input (white space around it skipped), at most
// 511 characters of it kept; none at the end of the input.
std::optional<std::string> read_word()
{
    std::fflush(stdout);
    int c = std::fgetc(stdin);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        c = std::fgetc(stdin);
    if (c == EOF)
        return std::nullopt;
    std::string word;
    for (; c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r'; c = std::fgetc(stdin))
        if (word.size() < ANSWER_LIMIT)
            word.push_back(char(c));
    return word;
}

// A word read as a whole unsigned number; nullopt for the end of input,
// false in ok for a word that is not one.
std::optional<std::string> read_number(unsigned& number, bool& ok)
{
    std::optional<std::string> word = read_word();
    if (!word)
        return word;
    char* end = nullptr;
    const unsigned long value = std::strtoul(word->c_str(), &end, 10);
    ok = !word->empty() && *end == '\0' && (*word)[0] != '-' && value <= 0xFFFFFFFFul;
    number = ok ? unsigned(value) : 0;
    return word;
}

void invalid(const std::string& answer)
{
    std::printf("Invalid selection %s\n\n", answer.c_str());
}

// The dialogue's answers; quit (or the end of input) stops it.
class ZCPG_OPTION_DIALOGUE
{
public:
    bool quit = false;
    std::vector<std::string> lines;

    // A yes/no question: true once answered, false when quitting.
    bool yes_no(const char* title, const char* prompt, const char* key)
    {
        while (true)
        {
            std::printf("%s%s", title, prompt);
            const std::optional<std::string> word = read_word();
            if (!word || *word == "q" || *word == "Q")
                return stop();
            if (*word == "y" || *word == "Y" || *word == "n" || *word == "N")
            {
                const bool yes = *word == "y" || *word == "Y";
                lines.push_back(std::string(key) + (yes ? "=ON" : "=OFF"));
                m_last_yes = yes;
                return true;
            }
            invalid(*word);
        }
    }
    bool last_yes() const { return m_last_yes; }

    bool user_code()
    {
        while (true)
        {
            std::printf("\nPlease enter JTAG usecode (default 0xFFFFFFFF):\n");
            std::printf("Please type q to quit\n");
            std::printf("Please type t for default or enter 32 bits HEX value: 0x");
            const std::optional<std::string> word = read_word();
            if (!word || *word == "q" || *word == "Q")
                return stop();
            if (*word == "t" || *word == "T")
            {
                lines.push_back("JTAG_USERCODE=FFFFFFFF");
                return true;
            }
            // Read whole, as the option file's reader reads the line.
            uint32_t code = 0;
            if (!zcpg_hex_number(*word, code))
                std::printf("Invalid JTAG ID value %s\n\n", word->c_str());
            else if (word->size() != 8)
                std::printf("Invalid JTAG ID value. Please enter 32 bit value\n");
            else
            {
                lines.push_back("JTAG_USERCODE=" + *word);
                return true;
            }
        }
    }

    bool clock_source()
    {
        while (true)
        {
            std::printf("\nPlease enter the clock source:\n");
            std::printf("1. Internal    2. External 0. Quit\n");
            std::printf("\nPlease enter the selection number:");
            unsigned choice = 0;
            bool ok = false;
            const std::optional<std::string> word = read_number(choice, ok);
            if (!word || (ok && choice == 0))
                return stop();
            if (ok && choice == 1)
            {
                lines.push_back("CLOCK_SOURCE=INTERNAL");
                if (internal_frequency())
                    return true;
                if (quit)
                    return false;
                continue;
            }
            if (ok && choice == 2)
            {
                lines.push_back("CLOCK_SOURCE=EXTERNAL");
                return external_frequency();
            }
            invalid(ok ? std::to_string(choice) : *word);
        }
    }

    bool clock_divisor()
    {
        while (true)
        {
            std::printf("\nPlease enter the clock divisor:\n");
            std::printf("valid values: 1 to 16, 1.5, and 2.5");
            std::printf("\nPlease enter the value:");
            const std::optional<std::string> word = read_word();
            if (!word)
                return stop();
            char* end = nullptr;
            const double value = std::strtod(word->c_str(), &end);
            const bool number = *end == '\0' && !word->empty();
            const bool whole = value >= 1 && value <= 16 && value == double(int(value));
            if (number && (whole || value == 1.5 || value == 2.5))
            {
                char line[64];
                std::snprintf(line, sizeof line, "CLOCK_DIVISOR=%.1f", value);
                lines.push_back(line);
                return true;
            }
            invalid(*word);
        }
    }

private:
    bool stop()
    {
        quit = true;
        return false;
    }

    // False with quit clear: a refused frequency, back to the clock source.
    bool internal_frequency()
    {
        std::printf("\nValid clock frequency values (MHz): 10, 33, 50, 66");
        std::printf("\nPlease enter the value:");
        unsigned frequency = 0;
        bool ok = false;
        const std::optional<std::string> word = read_number(frequency, ok);
        if (!word)
            return stop();
        if (ok && (frequency == 10 || frequency == 33 || frequency == 50 || frequency == 66))
        {
            lines.push_back("CLOCK_FREQUENCY=" + std::to_string(frequency) + "MHz");
            return true;
        }
        invalid(ok ? std::to_string(frequency) : *word);
        return false;
    }

    bool external_frequency()
    {
        std::printf("\nPlease enter the clock frequency:\n");
        std::printf("valid values: 1Hz to 133MHz");
        std::printf("\nPlease enter the value with units:");
        const std::optional<std::string> word = read_word();
        if (!word)
            return stop();
        lines.push_back("CLOCK_FREQUENCY=" + *word);
        return true;
    }

    bool m_last_yes = false;
};

std::vector<std::string> offered_devices()
{
    std::vector<std::string> names;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (device->is_dev_not_listed() || device->is_dev_no_pof())
            continue;
        const DEV_FAMILY_ENUM family = device->get_family_type();
        if (family > DEV_FAMILY_GENERIC)
            ZCPG_INTERNAL_ERROR("family_type <= DEV_FAMILY_GENERIC");
        const bool offered = !pgm_family_has(family, PGM_FAMILY_FEATURE::INDEX_ENABLED_DEVICES) ||
                             PGM_DEVICE_INDEX::enable_asc_device(device, true, true);
        if (pgm_family_has(family, PGM_FAMILY_FEATURE::CONVERSION_TARGET) && offered)
            names.push_back(device->get_name());
    }
    return names;
}

// The questions of one set, in the order the dialogue asks them.
bool ask_questions(PGM_OPTION_QUESTIONS set, ZCPG_OPTION_DIALOGUE& d)
{
    const char* const YN_PULLUPS = "Press [y]yes or [n]no, [q]quit:";
    const char* const YN_COMPRESSION = "Press [y]yes, [n]no, [q]quit:";
    switch (set)
    {
    case PGM_OPTION_QUESTIONS::LOW_VOLTAGE:
        return d.yes_no("\nUse low voltage:\n", "Press [y]yes or [n]no:, [q]quit", "USE_LOW_VOLTAGE");
    case PGM_OPTION_QUESTIONS::COMPRESSION_AND_RPD:
        return d.yes_no("\nEnable Compression:\n", YN_COMPRESSION, "BITSTREAM_COMPRESSION") &&
               d.yes_no("\nCreate data config RPD:\n", YN_COMPRESSION, "AUTO_CREATE_RPD");
    case PGM_OPTION_QUESTIONS::PULLUPS_AND_USERCODE:
        return d.yes_no("\nDisable Internal pullups:\n", YN_PULLUPS, "DISABLE_PULLUPS") &&
               d.yes_no("\nEnable Auto Usercode:\n", YN_PULLUPS, "AUTO_USERCODE") &&
               (d.last_yes() || d.user_code()) &&
               d.yes_no("\nAuto Increment JTAG usercode:\n", YN_PULLUPS, "AUTO_INC_JTAG_USERCODE");
    case PGM_OPTION_QUESTIONS::CLOCK_COMPRESSION_USERCODE_AND_PULLUPS:
        return d.clock_source() && d.clock_divisor() &&
               d.yes_no("\nEnable Compression:\n", YN_COMPRESSION, "COMPRESSION") &&
               d.yes_no("\nEnable Auto Usercode:\n", YN_PULLUPS, "AUTO_USERCODE") &&
               (d.last_yes() || d.user_code()) &&
               d.yes_no("\nDisable Internal pullups:\n", YN_PULLUPS, "DISABLE_PULLUPS") &&
               d.yes_no("\nMemory Map File:\n", YN_PULLUPS, "MEMORY_MAP_FILE");
    }
    return true;
}

// A device of a family without a question set is asked nothing.
bool ask_device_questions(const PGM_DEVICE& device, ZCPG_OPTION_DIALOGUE& d)
{
    const std::optional<uint32_t> set =
        pgm_family_value(device.get_family_type(), PGM_FAMILY_FEATURE::OPTION_FILE_QUESTIONS);
    return !set || ask_questions(PGM_OPTION_QUESTIONS(*set), d);
}

bool write_lines(const FIO_PATH& output, const std::vector<std::string>& lines)
{
    const std::string path = output.fullpath();
    FIO_REPLACING_FILE target(path);
    bool ok = target.out() != nullptr;
    for (size_t i = 0; ok && i < lines.size(); ++i)
        ok = target.write(lines[i] + "\n");
    if (ok && target.commit())
        return true;
    std::printf("failed to create: %s\n", path.c_str());
    return false;
}

}  // namespace

bool ZCPG_FRAMEWORK::create_option_file()
{
    if (m_output_file.filename().empty())
    {
        zpgm_post(MSG_ZPGM::E::OPTION_FILE_MISSING());
        return false;
    }
    const std::vector<std::string> names = offered_devices();
    std::printf("Please select the Configuration Device:\n");
    for (size_t i = 0; i < names.size(); ++i)
    {
        std::printf("%2d %-25s", int(i + 1), names[i].c_str());
        if (i % 2 == 1 || i + 1 == names.size())
            std::printf("\n");
    }
    std::printf("\n\nPlease enter the selection number:");
    unsigned selection = 0;
    bool ok = false;
    const std::optional<std::string> word = read_number(selection, ok);
    if (!word)
        return false;
    if (!ok || selection == 0 || selection > names.size())
    {
        std::printf("Invalid selection: %s\n\n", ok ? std::to_string(selection).c_str() : word->c_str());
        return false;
    }
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(names[selection - 1]);
    if (device == nullptr)
        return false;
    ZCPG_OPTION_DIALOGUE dialogue;
    if (!ask_device_questions(*device, dialogue) || dialogue.quit)
        return false;
    return write_lines(m_output_file, dialogue.lines);
}
