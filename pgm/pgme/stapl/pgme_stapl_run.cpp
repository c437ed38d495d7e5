#include "pgme_stapl_run.h"

#include "pgme_jbi.h"
#include "pgme_jbi_algorithm.h"
#include "pgme_jbi_single_device.h"
#include "pgme_msgs.h"
#include "pgme_programmer.h"

namespace {

constexpr unsigned TYPE_PROGRAM = 4;
constexpr unsigned TYPE_CONFIGURE = 8;
constexpr unsigned TYPE_KEY_PROGRAM = 32;
constexpr unsigned TYPE_KEY_CONFIGURE = 64;

// What joins the action the mask's first bit picks.
unsigned carried_with(unsigned mask, unsigned type)
{
    if (mask & PGM_OP_ERASE)
        return PGM_OP_ERASE | PGM_OP_BLANK_CHECK;
    if (mask & PGM_OP_PROGRAM)
        return (type & TYPE_PROGRAM) ? PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK | PGM_OP_SECURITY
                                     : PGM_OP_PROGRAM;
    for (unsigned bit : {PGM_OP_BLANK_CHECK, PGM_OP_VERIFY, PGM_OP_READ_CHECKSUM})
        if (mask & bit)
            return bit;
    return 0;
}

bool refuse_request(const PGM_CHAIN_ELEMENT* element, unsigned type)
{
    const unsigned mask = element->get_operation_mask();
    const unsigned carried = carried_with(mask, type);
    if (carried != 0 && (mask & ~carried) == 0)
        return false;
    const std::string file = element->get_filename();
    if (carried == PGM_OP_PROGRAM && (mask & ~carried & ~(PGM_OP_VERIFY | PGM_OP_BLANK_CHECK | PGM_OP_SECURITY)) == 0)
        pgme_post(MSG_PGME::E::PROCESSING_ERROR("STAPL file " + file +
                                                " has no PROGRAM action to carry Verify, Blank-Check or Security; request Program alone"));
    else
        pgme_post(MSG_PGME::E::PROCESSING_ERROR("STAPL file " + file +
                                                " performs one operation per run; request Erase, Program, "
                                                "Blank-Check, Verify or checksum reading separately"));
    return true;
}

bool run_program(PGME_JBI& driver, PGM_CHAIN_ELEMENT* element, unsigned type)
{
    bool ran = false, ok = true;
    if (type & TYPE_CONFIGURE)
        ran = true, ok = driver.jam_configure_one_part(element);
    if (ok && (type & TYPE_PROGRAM))
        ran = true, ok = driver.jam_program_one_part(element);
    if (ok && (type & TYPE_KEY_CONFIGURE) && element->get_volatile_key())
        ran = true, ok = driver.jam_key_configure_one_part(element);
    else if (ok && (type & TYPE_KEY_PROGRAM))
        ran = true, ok = driver.jam_key_program_one_part(element);
    if (!ran)
        pgme_post(MSG_PGME::E::PROCESSING_ERROR("STAPL file " + element->get_filename() +
                                                " holds no action that programs or configures"));
    return ran && ok;
}

bool run_actions(PGME_JBI& driver, PGM_CHAIN_ELEMENT* element, unsigned type)
{
    const unsigned mask = element->get_operation_mask();
    if (mask & PGM_OP_ERASE)
        return driver.jam_erase_one_part(element);
    if (mask & PGM_OP_PROGRAM)
        return run_program(driver, element, type);
    if (mask & PGM_OP_BLANK_CHECK)
        return driver.jam_blank_check_one_part(element);
    if (mask & PGM_OP_VERIFY)
        return driver.jam_verify_one_part(element);
    return driver.jam_checksum_one_part(element);
}

}  // namespace

bool pgme_play_stapl(PGME_PROGRAMMER* engine, PGM_PROGRAMMING_MODE mode, PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (data == nullptr || data->get_jam_buffer() == nullptr)
    {
        pgme_post(MSG_PGME::E::PROCESSING_ERROR("STAPL file " + element->get_filename() + " was not read"));
        return false;
    }
    const unsigned type = data->get_jam_device_type();
    if (refuse_request(element, type))
        return false;
    // In the socket, the programming unit is set up for the device first
    // (it takes and lets go of the chain itself).
    if (mode == PGM_IN_SOCKET && element->create_pcf_tree(true))
    {
        PGME_JBI_SINGLE_DEVICE socket(nullptr, engine->get_chain_id(), element);
        if (!socket.jam_program_setup())
            return false;
    }
    PGME_JBI_ALGORITHM player(engine);
    PGME_JBI driver(&player, engine);
    bool ok = driver.vji_init(engine->get_chain_id());
    ok = ok && driver.operation_init() && run_actions(driver, element, type);
    driver.end();
    return ok;
}
