// The rig engine's user-mode checks of a configured DUT and the single-slot
// user-mode tests.
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_common_msgs.h"
#include "pgmd_engine_assert.h"

#include <cstdio>
#include <memory>

namespace {

// The text of a user-mode word: its bytes from the lowest up, zero bytes skipped.
std::string usermode_text(uint64_t word)
{
    // The lowest byte becomes the first character: 0x43534F holds 4F, 53, 43 from the bottom up
    // and gives "OSC". A word of zero gives an empty text, which matches none of the expected
    // strings.
    std::string text;
    for (unsigned k = 0; k < 8; ++k)
        if (const char c = char((word >> (8 * k)) & 0xFF))
            text += c;
    return text;
}

// Pads to eight digits, so 0x1234 becomes "0x00001234"; these ten characters and the terminator
// fit the buffer.
std::string hex_id(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", id);
    return text;
}

const char* const startup_failure = "fail to startup hardware";
const unsigned condone_tries_pfl = 30;

}  // namespace

// Takes ownership of message: it is deleted here, also when posting throws, so a caller must not
// use it afterwards. A null list means the message is only posted.
void PGMD_PLTV_ENGINE::post_into(MSG_POST* message, std::vector<std::string>* list)
{
    std::unique_ptr<MSG_POST> owned(message);
    owned->post();
    if (list)
        list->push_back(owned->get_text());
}

// All 32 bits must match, with no mask for single fields. The outcome goes both to the messages
// and, when there is one, to the list.
bool PGMD_PLTV_ENGINE::pellam_check_usermode_jtag_id(uint32_t expected, uint32_t read, std::vector<std::string>* list)
{
    if (expected == read)
    {
        post_into(MSG_PGMD_COMMON::I::DETECT_USERMODE_STRING_ID(hex_id(read)), list);
        return true;
    }
    post_into(MSG_PGMD_COMMON::E::FAIL_CONFIGURE_CHECKOUT("JTAG atom checking fail"), list);
    return false;
}

bool PGMD_PLTV_ENGINE::pellam_check_usermode_string(unsigned selector, uint64_t word, bool page1,
                                                    std::vector<std::string>* list)
{
    // Just these two selectors answer with text; the JTAG ID is a number and has its own check.
    PGMD_ENGINE_ASSERT(selector == PGMD_USERMODE_CONST_CHECK || selector == PGMD_USERMODE_OSC_CHECK,
                         "Unsupported usermode checking");
    const std::string text = usermode_text(word);
    const bool constant = selector == PGMD_USERMODE_CONST_CHECK;
    // The page changes only the constant's text: page1 expects "CONST-1", otherwise "CONST-0",
    // while the oscillator's answer is "OSC" for both.
    const std::string expected = constant ? (page1 ? "CONST-1" : "CONST-0") : "OSC";
    if (text == expected)
    {
        post_into(MSG_PGMD_COMMON::I::DETECT_USERMODE_STRING_ID(text), list);
        return true;
    }
    post_into(MSG_PGMD_COMMON::E::FAIL_CONFIGURE_CHECKOUT(constant ? "Basic CONST checking fail"
                                                                   : "Internal Oscillator atom checking fail"),
              list);
    return false;
}

// Each step runs when the one before passed, or every step with all; the
// result is true only when every step ran and passed.
bool PGMD_PLTV_ENGINE::run_usermode_chain(uint32_t idcode, bool page1, bool all, unsigned osc_reads,
                                          std::vector<std::string>* list)
{
    bool passed = true;
    // Shared by all steps: each status read leaves its answer here for the check after it, so a
    // read and its check must stay together and in order.
    uint64_t word = 0;
    auto step = [&](auto&& run) {
        // run() stands before passed so that with all set a step still executes after a failure. A
        // later success cannot hide that failure: true && false stays false.
        if (passed || all)
            passed = run() && passed;
    };
    step([&] { return pellam_check_usermode_status(PGMD_USERMODE_CONST_CHECK, word); });
    step([&] { return pellam_check_usermode_string(PGMD_USERMODE_CONST_CHECK, word, page1, list); });
    // Repeated reads overwrite word, so the string check sees the last one. The caller asks for
    // one read after the first configuration and two after the remote update.
    for (unsigned k = 0; k < osc_reads; ++k)
        step([&] { return pellam_check_usermode_status(PGMD_USERMODE_OSC_CHECK, word); });
    step([&] { return pellam_check_usermode_string(PGMD_USERMODE_OSC_CHECK, word, page1, list); });
    step([&] { return pellam_check_usermode_status(PGMD_USERMODE_JTAG_ID, word); });
    // The ID is compared with the low 32 bits of the 64-bit answer.
    step([&] { return pellam_check_usermode_jtag_id(idcode, uint32_t(word), list); });
    return passed;
}

// Waits for CONF_DONE, runs the user-mode chain and, in mode 0 with ru set, triggers a remote
// update and runs the chain again. Mode 1 adds a line on compression, mode 2 reads the error count
// when CONF_DONE stayed low.
bool PGMD_PLTV_ENGINE::pellam_check_usermode(unsigned tries, uint32_t idcode, uint8_t mode, bool page1, bool all,
                                             bool ru, const std::string& design, bool default_design,
                                             bool* condone_failed, std::vector<std::string>* list)
{
    // condone_failed reports this first wait; the wait after the remote update does not change it.
    const bool done = pellam_check_condone(tries);
    if (condone_failed)
        *condone_failed = !done;
    // A user's own design answers no user-mode words: only CONF_DONE counts,
    // and a failure is reported only when CONF_DONE stayed low.
    if (!done || !default_design)
    {
        if (!done)
        {
            post_into(MSG_PGMD_COMMON::E::CONFIGURATION_CONDONE_FAIL(design), list);
            if (mode == 2)
                pellam_read_error_count(list);
        }
        // False when CONF_DONE stayed low, true for a user's design that reached it.
        return done && !default_design;
    }
    if (mode == 1 && list)
        post_into(MSG_PGMD_COMMON::I::SUCCESS_STRING(page1 ? "Compression ON (Page 1)" : "Compression OFF (Page 0)"),
                  list);
    bool result = run_usermode_chain(idcode, page1, all, 1, list);
    // Modes other than 0 end here with the chain's result, and a failed chain is never followed by
    // a remote update.
    if (mode != 0 || !result)
        return result;
    if (!ru)
    {
        post_into(MSG_PGMD_COMMON::I::SUCCESS_STRING(
                      "Skip RU because current flash is not big enough to house two pages of data"),
                  list);
        return result;
    }
    uint64_t word = 0;
    PGMD_ENGINE_ASSERT(pellam_check_usermode_status(PGMD_USERMODE_RU_CHECK, word),
                         "pellam_check_usermode_status(PGMD_USERMODE_RU_CHECK, value)");
    post_into(MSG_PGMD_COMMON::I::SUCCESS_STRING("Performing RU"), list);
    if (!pellam_check_condone(tries))
        return false;
    pellam_check_usermode_status(PGMD_USERMODE_AFTER_RU, word);  // read once; the value is not used
    // After the update the chain expects page 1, thus "CONST-1", whatever page1 the caller gave
    // for the first round.
    return run_usermode_chain(idcode, true, all, 2, list);
}

// Steps 3 to 5 of the user-mode test: the readout of one selector.
void PGMD_PLTV_ENGINE::usermode_readout(unsigned slot, unsigned selector, std::string& text)
{
    uint64_t word = 0;
    const bool read = pellam_check_usermode_status(selector, word);
    if (selector == PGMD_USERMODE_OSC_CHECK && read)
        pellam_check_usermode_status(selector, word);  // the second reading counts
    // Starts empty so that a selector without a branch below yields a bare newline.
    char line[96] = "";
    if (selector == PGMD_USERMODE_CONST_CHECK || selector == PGMD_USERMODE_OSC_CHECK)
        std::snprintf(line, sizeof(line), "Slot %d User Test: Read String :: %s", int(slot),
                      usermode_text(word).c_str());
    else if (selector == PGMD_USERMODE_JTAG_ID)
        std::snprintf(line, sizeof(line), "Slot %d User Test: JTAG ID :: 0x%08X", int(slot), unsigned(uint32_t(word)));
    else if (selector == PGMD_USERMODE_RU_CHECK)
        std::snprintf(line, sizeof(line), "Slot %d User Test: Remote Update", int(slot));
    text = std::string(line) + "\n";
}

namespace {

// Unlocks the rig side and deletes the rig record when a test ends, also
// when an internal error unwinds through it.
class RIG_TEST_HOLD
{
public:
    explicit RIG_TEST_HOLD(PGMD_PLTV_ENGINE& engine) : m_engine(engine) { m_engine.mem_new_pellam(true); }
    // The rig is unlocked while its record still exists; the record goes last.
    ~RIG_TEST_HOLD()
    {
        m_engine.unlock_hardware(false);
        m_engine.mem_new_pellam(false);
    }
    // A copy would unlock the rig and delete the record a second time.
    RIG_TEST_HOLD(const RIG_TEST_HOLD&) = delete;
    RIG_TEST_HOLD& operator=(const RIG_TEST_HOLD&) = delete;

private:
    PGMD_PLTV_ENGINE& m_engine;
};

}  // namespace

std::string PGMD_PLTV_ENGINE::usermode_test(unsigned slot, unsigned selector)
{
    // Checked before the hold is taken, as slot indexes the four-entry array below.
    PGMD_ENGINE_ASSERT(slot < 4, "slot < 4");
    RIG_TEST_HOLD hold(*this);
    std::string text;
    bool slots[4] = {};
    // Selects a single DUT: slot 2 gives {false, false, true, false}.
    slots[slot] = true;
    if (!startup_hardware(false, true) || !pellam_set_config_dut_index(slots, true))
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP(startup_failure), nullptr);
        // An empty text tells the caller that nothing was read.
        return text;
    }
    usermode_readout(slot, selector, text);
    return text;
}

// Writes the flash-loader control words in turn, each after the one before
// succeeded; the result is the last write's.
bool PGMD_PLTV_ENGINE::pfl_write_sequence(const uint64_t values[3])
{
    bool written = pellam_simply_write(PGMD_PELLAM_IP_PFL_CONTROL, 16, values[0], true);
    if (written)
        written = pellam_simply_write(PGMD_PELLAM_IP_PFL_CONTROL, 16, values[1], true);
    // All ones marks an absent third word: {1, 20, ~0} writes 1 and then 20, and the result is
    // that of the second write.
    if (values[2] != ~uint64_t(0))
        written = pellam_simply_write(PGMD_PELLAM_IP_PFL_CONTROL, 16, values[2], true);
    return written;
}

// Only the CONST selector starts a new configuration; the others read the DUT as they find it.
// Here slot serves just as the label in the readout line.
std::string PGMD_PLTV_ENGINE::passive_usermode_test(unsigned slot, unsigned selector, bool page1)
{
    RIG_TEST_HOLD hold(*this);
    m_hardware_error = 0;
    std::string text;
    if (!startup_hardware(false, true))
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP(startup_failure), nullptr);
        return text;
    }
    if (selector == PGMD_USERMODE_CONST_CHECK)
    {
        const uint64_t reset[3] = {0, 1, 0};
        if (!pfl_write_sequence(reset))
        {
            post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP(startup_failure), nullptr);
            return text;
        }
        // CONF_DONE must be low after the reset words; were it still high, the wait further down
        // could pass on the earlier configuration.
        if (pellam_check_condone(0))
        {
            post_into(MSG_PGMD_COMMON::E::FAIL_CONFIGURE_CHECKOUT("Unexpected CONDONE high (PFL)"), nullptr);
            return text;
        }
        // The second word carries the page choice, 36 for page 1 and 20 for page 0.
        const uint64_t page[3] = {1, page1 ? 36u : 20u, ~uint64_t(0)};
        if (!pfl_write_sequence(page))
        {
            post_into(MSG_PGMD_COMMON::E::FAIL_CONFIGURE_CHECKOUT("Fail to setup PFL"), nullptr);
            return text;
        }
    }
    // Applies to every selector, so a readout is attempted only on a DUT whose CONF_DONE is high.
    if (!pellam_check_condone(condone_tries_pfl))
    {
        const char* design = page1 ? "Passive (PFL - Page 1 compressed bitstream)"
                                   : "Passive (PFL - Page 0 uncompressed bitstream)";
        post_into(MSG_PGMD_COMMON::E::CONFIGURATION_CONDONE_FAIL(design), nullptr);
        return text;
    }
    usermode_readout(slot, selector, text);
    return text;
}
