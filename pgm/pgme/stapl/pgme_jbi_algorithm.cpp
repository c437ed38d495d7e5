// The player's interpreter: one action of a byte-code image per call.
#include "pgme_jbi_algorithm.h"

#include "pgme_jbi_run.h"
#include "pgmio_jbi_jtag.h"
#include "pgme_msgs.h"
#include "pgme_programmer.h"

PGME_JBI_ALGORITHM::PGME_JBI_ALGORITHM(PGME_PROGRAMMER* engine, EXPORT_CALLBACK callback)
    : m_engine(engine), m_export(std::move(callback)), m_tms(1024, 0), m_tdi(1024, 0)
{
}

PGME_JBI_ALGORITHM::~PGME_JBI_ALGORITHM() = default;

int PGME_JBI_ALGORITHM::jbi_execute(const uint8_t* program, long program_size, uint8_t*, long, const char* action,
                                    const char* const* init_list, long* error_address, int* exit_code,
                                    PGM_CHAIN_ELEMENT* element)
{
    // Set before the run starts, because jbi_export reads it while the byte code executes. A null
    // action counts as no key action.
    m_key_action = action != nullptr && (jbi_stricmp(action, "KEY_PROGRAM") == 0 ||
                                          jbi_stricmp(action, "KEY_CONFIGURE") == 0);
    PGME_JBI_RUN run(*this, program, program_size, action, element);
    return run.execute(init_list, error_address, exit_code);
}

int PGME_JBI_ALGORITHM::jbi_export(const char* key, long value)
{
    // This key drives a pin instead of being logged. Any value other than 0 sets the pin's bit,
    // and a refused call becomes a JTAG status.
    if (jbi_stricmp(key, "SET_NCS") == 0)
    {
        const VJI_ERROR error = vji_direct_pin_control(m_open, VJI_PIN_NCS, value != 0 ? unsigned(VJI_PIN_NCS) : 0u, nullptr);
        if (error != VJI_NO_ERROR)
        {
            decode_error(error);
            return JBI_JTAG_ERROR;
        }
        return JBI_SUCCESS;
    }
    // A key action's exports are key material: the line names the key only.
    if (m_key_action)
        pgme_msg_debug("Export: key = \"%s\"\n", key);
    else
        pgme_msg_debug("Export: key = \"%s\", value = %ld\n", key, value);
    return JBI_SUCCESS;
}

void PGME_JBI_ALGORITHM::jbi_export_array(const char* key, const uint8_t* data, long first, long second,
                                          PGM_CHAIN_ELEMENT* element)
{
    if (m_export)
        m_export(key, data, first, second, element);
}

void PGME_JBI_ALGORITHM::jbi_message(const char* text)
{
    if (m_plain_messages)
        pgme_post(MSG_PGME::I::JBI_DUMMY_MESSAGE(text));
    else
        pgme_post(MSG_PGME::I::JBI_MESSAGE(text));
}

bool PGME_JBI_ALGORITHM::jbi_yield()
{
    // The stored count of the earlier run serves as the expected length of this one. With 400
    // stored, the 100th yield gives 100 * 100 / 400 = 25 percent. A result equal to or below the
    // last one is not reported, so the figure does not step back.
    const long n = ++m_yield_count;
    long& previous = m_engine->get_stapl_history().previous_yield_count;
    if (previous > n)
    {
        const auto percent = unsigned(n * 100 / previous);
        if (percent > m_last_percent)
        {
            m_last_percent = percent;
            m_engine->set_percent_complete(percent);
        }
    }
    else
    {
        // Without a longer earlier run to measure against, the stored count grows by one per yield
        // and so becomes the estimate for the next run.
        previous = previous + 1;
        // Creeps towards 99, more slowly as it grows.
        if (m_last_percent <= 98 && n % (10L << (m_last_percent / 10)) == 0)
            m_engine->set_percent_complete(++m_last_percent);
    }
    // With a yield every ten opcodes, the stop flag is polled once in a hundred, so a stop request
    // can wait that long.
    if (n % 10 == 0)
        return !m_engine->get_user_stop();
    return true;
}
