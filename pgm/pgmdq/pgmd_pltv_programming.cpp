// Non-volatile content of a configuration test: the rig's flash card
// through the command-line programmer, the DUT's serial configuration flash
// through its loader image, and the DUT's design-security key. Each steers
// the programmer through the per-user setting 94 and writes the settings
// file after every change, so a program started afterwards reads it.
//
// The probes whose failure is expected (the flash detection, the
// verification that tells whether the content is already there) hold their
// messages back: a passing test's log shows no error of theirs. Only a
// detection that found no flash posts what its run reported.
#include "pgmd_pltv_engine.h"

#include "genutil.h"
#include "messaging.h"
#include "pgmd_common_msgs.h"
#include "pgmd_engine_assert.h"
#include "pgmd_pltv_generator.h"
#include "pgme_program_device_in_chain.h"
#include "settings.h"
#include "threads.h"

namespace {

const int override_setting = 94;
const int flash_card_run = 0x100;
const int flash_detection_run = 0x700;
const int jic_run = 0x300;
const int key_run_bit = 0x20000;
const int no_overwrite = 0;  // PGM_DEBUGGER_NO_OVERWRITE
const unsigned the_device_itself = 0xFFFFFFFF;
const unsigned detect_selector = 2;
const unsigned verify_behind_loader = 0x80000002;
const unsigned program_behind_loader = 0x80000003;
const char* const already_same = "does not program flash because the flash content already same as defined in ";
const char* const programmed_as = "program flash as defined in ";
const char* const failed_as = "fail to program flash as defined in ";

void store_override(int value)
{
    cfg_set_user_ini_int_value(override_setting, value);
    cfg_write_user_ini_file();
}

// Runs a probe with its messages held back; its errors, when it failed
// and they are wanted, in errors. An internal error of the probe is no
// expected failure: it is reported again once the messages are released.
template <class PROBE>
bool held_back(PROBE probe, std::vector<std::string>* errors = nullptr)
{
    bool passed = false;
    MSG_CAPTURED internal;
    bool ran = true;
    {
        MSG_CAPTURE capture;
        ran = msg_run_guarded([&] { passed = probe(); });
        if (errors)
            *errors = capture.texts(MSG_KIND_ERROR);
        const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        if (!ran && !reports.empty())
            internal = reports.front();
    }
    if (!ran)
        MSG_INTERNAL_ERROR::report(internal.text.c_str(), internal.module.c_str(), internal.file.c_str(),
                                   internal.line);
    return passed;
}

// The flash names of the loader-image paths by detected kind 1 to 4.
const char* const detected_flash_names[4] = {"kelso128", "kelsq128", "kelsq256", "kelsq512"};

}  // namespace

std::string PGMD_PLTV_ENGINE::program_path(const std::string& program)
{
    std::string folder = cfg_get_trusted_value("PGMD_PLTV_PROGRAM_FOLDER");
    if (folder.empty())
        folder = gen_get_install_path() + "/bin";
    return folder + "/" + program;
}

bool PGMD_PLTV_ENGINE::program_flash(std::string program_cdf, std::string verify_cdf,
                                     std::vector<std::string>* list)
{
    store_override(flash_card_run);
    const std::string programmer = program_path("zentrel_pgm");
    const std::string cable = "--cable=" + m_pellam_hardware_name;
    bool result = true;
    THR_PROCESS_OPTIONS quiet;
    quiet.capture_output = true;
    THR_PROCESS_RESULT verified;
    if (thr_run_process({programmer, cable, verify_cdf}, quiet, verified))
        post_into(MSG_PGMD_COMMON::I::SUCCESS_PROGAM_FLASH(already_same + verify_cdf), list);
    else if (thr_run(std::vector<std::string>{programmer, cable, program_cdf}) == 0)
        post_into(MSG_PGMD_COMMON::I::SUCCESS_PROGAM_FLASH(programmed_as + program_cdf), list);
    else
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_PROGAM_FLASH(failed_as + program_cdf), list);
        result = false;
    }
    store_override(0);
    return result;
}

bool PGMD_PLTV_ENGINE::program_dut_jic(std::string jic, unsigned& active_flash, bool flash_present,
                                       std::vector<std::string>* list)
{
    PGMD_PLTV_GENERATOR generator;
    std::string path = generator.hack_jic_file(jic, "kelsq128");
    // Back to 0 on every path, also when an internal error unwinds.
    struct RESET
    {
        ~RESET() { store_override(0); }
    } reset;
    if (flash_present)
        return true;

    unsigned progress = 0;
    store_override(flash_detection_run);
    std::vector<std::string> detection_errors;
    held_back(
        [&] {
            return pgme_program_device_in_chain(m_dut_hardware_id, 0, path.c_str(), &progress, detect_selector,
                                                nullptr);
        },
        &detection_errors);
    const int detect_flash = cfg_get_user_ini_int_value(override_setting, 0);
    PGMD_ENGINE_ASSERT(detect_flash != no_overwrite, "detect_flash != PGM_DEBUGGER_NO_OVERWRITE");
    const unsigned kind = unsigned(detect_flash >> 11) & 7;
    if (kind == 0)
    {
        for (const std::string& error : detection_errors)
            post_into(MSG_PGMD_COMMON::E::FAIL_STRING(error), nullptr);
        if (list)
            list->push_back("Not able to detect any flash");
        return false;
    }
    PGMD_ENGINE_ASSERT(kind <= 4, "Unsupported KELSO/KELSQ device for Pellam Trelvin");
    active_flash = kind - 1;
    path = generator.hack_jic_file(jic, detected_flash_names[kind - 1]);
    if (list)
        list->push_back("SFL detected - " + PGMD_PLTV_ACTIVE_FLASH_LIST[active_flash].name);

    store_override(jic_run);
    progress = 0;
    if (held_back([&] {
            return pgme_program_device_in_chain(m_dut_hardware_id, 0, path.c_str(), &progress, verify_behind_loader,
                                                nullptr);
        }))
    {
        post_into(MSG_PGMD_COMMON::I::SUCCESS_PROGAM_FLASH(already_same + path), list);
        return true;
    }
    progress = 0;
    if (pgme_program_device_in_chain(m_dut_hardware_id, 0, path.c_str(), &progress, program_behind_loader, nullptr))
    {
        post_into(MSG_PGMD_COMMON::I::SUCCESS_PROGAM_FLASH(programmed_as + path), list);
        return true;
    }
    post_into(MSG_PGMD_COMMON::E::FAIL_PROGAM_FLASH(failed_as + path), list);
    return false;
}

bool PGMD_PLTV_ENGINE::program_ekp(std::string ekp, std::vector<std::string>* list)
{
    const int found = cfg_get_user_ini_int_value(override_setting, 0);
    store_override(found | key_run_bit);
    unsigned progress = 0;
    const bool programmed =
        pgme_program_device_in_chain(m_dut_hardware_id, 0, ekp.c_str(), &progress, the_device_itself, nullptr);
    if (list)
        list->push_back(programmed ? "Successfully programmed EKP file" : "Fail to program EKP file");
    store_override(found);
    return programmed;
}
