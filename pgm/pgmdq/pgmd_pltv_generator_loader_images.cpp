// Loader images of the active-serial tests: a conversion setup written from
// the single- or double-page template beside the image, then zentrel_cpf
// on it, with the test's active-serial clock and flash drive strength
// handed to the converter through the per-user setting 94 for that run only.
//
// A template that cannot be read or converted gives false before the
// converter runs, so no stale setup file of an earlier call can make an
// image under this call's name; so does a path with a line break, which
// would add setup lines of its own.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_check.h"

#include "pgmd_pltv_engine.h"
#include "settings.h"
#include "threads.h"

namespace {

const int override_setting = 94;

void store_override(int value)
{
    cfg_set_user_ini_int_value(override_setting, value);
    cfg_write_user_ini_file();
}

}  // namespace

bool PGMD_PLTV_GENERATOR::generate_jic_file(std::string page0_sof, std::string page1_sof, std::string jic,
                                            std::string dut, std::string scheme, std::string freq,
                                            std::string vccpgm, unsigned active_flash, bool single_page)
{
    unsigned dut_index = 0, freq_index = 0, vccpgm_index = 0;
    const bool found = get_database_index(PGMD_PLTV_DUT_INDEX, dut, dut_index) &&
                       get_database_index(PGMD_PLTV_FREQ_INDEX, freq, freq_index) &&
                       get_database_index(PGMD_PLTV_VCCPGM_INDEX, vccpgm, vccpgm_index);
    const unsigned type = active_scheme_type(scheme);
    PGMD_GENERATOR_CHECK(type != 0, "type != 0");
    PGMD_GENERATOR_CHECK(active_flash < PGMD_PLTV_ACTIVE_FLASH_COUNT, "active_flash < PGMD_PLTV_ACTIVE_FLASH_COUNT");
    if (!found)
    {
        store_override(0);
        return false;
    }
    set_replacements({{"SFL_JIC_FLASH_NAME", PGMD_PLTV_ACTIVE_FLASH_LIST[active_flash].name},
                      {"DUT_NAME", dut},
                      {"SFL_JIC_OUTPUT_PATH", jic},
                      {"SFL_JIC_PAGE0_SOF", page0_sof},
                      {"SFL_JIC_PAGE1_SOF", page1_sof},
                      {"SFL_JIC_PAGE1_ADDR", get_addr(PGMD_PLTV_DATABASE_LIST[dut_index + 1].page1_address, 2)},
                      {"SFL_JIC_SCHEME", type == 16 ? "7" : "13"}});

    const std::string database =
        make_folder_with_seperator(get_zentrel_path(PGMD_ZENTREL_UNSHIPPED_DATA_PATH), PGMD_PROGRAMMER_DATABASE_STRING);
    const std::string source =
        database + (single_page ? PGMD_PLTV_SFL_SINGLE_PAGE_COF : PGMD_PLTV_SFL_DOUBLE_PAGE_COF);
    PGMD_GENERATOR_CHECK(jic.size() > PGMD_JIC_EXT.size(), "jic.size() > PGMD_JIC_EXT.size()");
    const std::string setup = jic.substr(0, jic.size() - PGMD_JIC_EXT.size()) + PGMD_COF_EXT;
    if (!replacements_stay_on_their_lines() ||
        !convert_and_write(source, setup, false,
                           [&](std::string* lines, unsigned& count) { convert_file_simple_pfl_data(lines, count); }))
        return false;

    store_override(PGMD_AS_FREQ_HACKING_VALUE[freq_index] | PGMD_SPI_DRV_STRENGTH_HACKING_VALUE[vccpgm_index]);
    const bool converted =
        thr_run(std::vector<std::string>{PGMD_PLTV_ENGINE::program_path("zentrel_cpf"), "-c", setup}) == 0;
    store_override(0);
    return converted;
}
