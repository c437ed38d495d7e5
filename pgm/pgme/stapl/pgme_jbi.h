// The STAPL file driver: PGME_JBI opens the whole chain for the player
// (PGME_JBI_ALGORITHM), locks it, and runs one STAPL action per requested
// operation of a chain element, with the initialisation list of procedure
// switches the operation, the element's operation mask and its options
// ask for; it turns the outcome into the final progress value, a timing
// line on the debug channel and one of the engine's messages.
//
// The code of the last action that completed and the previous run's yield
// count live in the engine (PGME_PROGRAMMER::get_stapl_history), so two
// engines in one process never disturb each other's progress.
#pragma once

#include "jtaglink.h"

#include <vector>

class PGME_JBI_ALGORITHM;
class PGME_PROGRAMMER;
class PGM_CHAIN_ELEMENT;

// The driver's actions.
enum PGME_JAM_ACTION : int
{
    JAM_ACTION_PROGRAM = 1,
    JAM_ACTION_VERIFY = 2,
    JAM_ACTION_BLANKCHECK = 3,
    JAM_ACTION_CONFIGURE = 4,
    JAM_ACTION_READ_CHECKSUM = 5,
    JAM_ACTION_EXAMINE = 6,
    JAM_ACTION_KEY_PROGRAM = 7,
    JAM_ACTION_KEY_CONFIGURE = 8,
    JAM_ACTION_ERASE = 9,
};

class PGME_JBI
{
public:
    static constexpr int INIT_LIST_ENTRIES = 21;

    PGME_JBI(PGME_JBI_ALGORITHM* player, PGME_PROGRAMMER* engine);

    bool vji_init(VJI_CHAIN* chain);
    bool operation_init();
    bool init(VJI_CHAIN* chain);
    void end();
    void make_jam_init_list(const char** list, int action, unsigned mask, const PGM_CHAIN_ELEMENT* element) const;
    static void free_jam_init_list(const char** list);

    bool jam_program_one_part(PGM_CHAIN_ELEMENT* element);
    bool jam_verify_one_part(PGM_CHAIN_ELEMENT* element);
    bool jam_blank_check_one_part(PGM_CHAIN_ELEMENT* element);
    bool jam_configure_one_part(PGM_CHAIN_ELEMENT* element);
    bool jam_checksum_one_part(PGM_CHAIN_ELEMENT* element);
    bool jam_examine_one_part(PGM_CHAIN_ELEMENT* element, PGM_CHAIN_ELEMENT* receiver);
    bool jam_key_program_one_part(PGM_CHAIN_ELEMENT* element);
    bool jam_key_configure_one_part(PGM_CHAIN_ELEMENT* element);
    bool jam_erase_one_part(PGM_CHAIN_ELEMENT* element);
    static void report_jam_error(int status, int exit_code, long error_address);

    bool get_high_speed() const { return m_high_speed; }
    // A family algorithm that plays a STAPL file of its own inside a run
    // leaves the run's one outcome message to the run order.
    void set_post_success(bool post) { m_post_success = post; }
    // The devices the run's chain describes, position by position: where a
    // program refuses the chain's ID codes, the driver reads them and names
    // each position that holds another device than the chain describes; a
    // blank check or verify that fails names the devices the pass asked it
    // of (those of the chain with an operation).
    void set_described_chain(const std::vector<PGM_CHAIN_ELEMENT*>* chain) { m_described = chain; }

private:
    bool run_action(int action, PGM_CHAIN_ELEMENT* element, PGM_CHAIN_ELEMENT* receiver);
    void refuse_chain_idcodes();
    void name_other_devices();
    void name_failing_devices(int exit_code) const;

    PGME_JBI_ALGORITHM* m_player;
    PGME_PROGRAMMER* m_engine;
    bool m_high_speed = false;
    bool m_post_success = true;
    const std::vector<PGM_CHAIN_ELEMENT*>* m_described = nullptr;
};
