// Loader file names, shared by the side that builds the files and the side
// that later programs them, and the flash-kind filter of template lines.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_check.h"

#include "genutil.h"

namespace {

// The first of slots 0 to 3 holding the name, counted so that it ends at 4
// when none does.
unsigned find_slot(const std::vector<std::string>& slots, const std::string& name, bool& found)
{
    found = false;
    // A list shorter than the slot count is allowed: the missing slots count as not matching, so
    // the index never runs past the end of the vector.
    unsigned slot = 0;
    for (; slot < PGMD_PLTV_SLOT_COUNT; ++slot)
        if (slot < slots.size() && gen_strcmp(slots[slot].c_str(), name.c_str()) == 0)
        {
            found = true;
            break;
        }
    return slot;
}

}  // namespace

// Both searches run before the empty return, so the caller gets both found flags and can say which
// of the two has no slot, as pfl_step does. With the card in slot 0 and the DUT in slot 1 the name
// reads prefix, card, "_at0_", flash, "_", DUT, "_at1_", scheme. The slots are part of the name,
// so moving a card or DUT gives another project.
std::string PGMD_PLTV_GENERATOR::get_pfl_proj(std::string dut, std::string card_name, std::string flash,
                                              std::string scheme, const std::vector<std::string>& slots,
                                              unsigned flash_card, unsigned& dut_slot, unsigned& card_slot,
                                              bool& dut_found, bool& card_found)
{
    dut_slot = find_slot(slots, dut, dut_found);
    card_slot = find_slot(slots, PGMD_PLTV_FLASH_CARD_LIST[flash_card].name, card_found);
    if (!dut_found || !card_found)
        return std::string();
    return PGMD_PFL_PROJECT_PREFIX + stl_sprintf("%s_at%u_%s_%s_at%u_%s", card_name.c_str(), card_slot, flash.c_str(),
                                                 dut.c_str(), dut_slot, scheme.c_str());
}

// Takes table rows instead of names and goes through get_pfl_proj, so the programming side looks
// for the design under the name that pfl_step built. An empty result means that the DUT or the
// card has no slot; the two flags tell which.
std::string PGMD_PLTV_GENERATOR::get_pfl_path(unsigned dut, unsigned scheme, unsigned flash,
                                              const std::vector<std::string>& slots, bool& dut_found,
                                              bool& card_found)
{
    const std::string& flash_name = PGMD_PLTV_FLASH_LIST[flash].short_name;
    const unsigned card = get_flash_card_from_flash(flash_name);
    unsigned dut_slot = 0;
    unsigned card_slot = 0;
    const std::string project =
        get_pfl_proj(PGMD_PLTV_DUT_LIST[dut].name, PGMD_PLTV_FLASH_CARD_DATABASE_LIST[card].name, flash_name,
                     PGMD_PLTV_SCHEME_LIST[scheme].short_name, slots, card, dut_slot, card_slot, dut_found,
                     card_found);
    if (project.empty())
        return std::string();
    return make_folder_file(FIO_FILE_SYSTEM::get_current_directory(), project, project + PGMD_SOF_EXT);
}

// The folder and file name must stay equal to those pof_step uses.
std::string PGMD_PLTV_GENERATOR::get_pfl_pof_path(unsigned dut)
{
    const std::string project = PGMD_POF_PROJECT_PREFIX + PGMD_PLTV_DUT_LIST[dut].name;
    return make_folder_file(FIO_FILE_SYSTEM::get_current_directory(), project, project + PGMD_POF_EXT);
}

// The order and short names of the parts must match jic_step. The path lacks the flash name that
// the images on disk carry; hack_jic_file puts it in.
std::string PGMD_PLTV_GENERATOR::get_sfl_jic(unsigned dut, unsigned scheme, unsigned freq, unsigned vccpgm)
{
    const std::string project = PGMD_JIC_PROJECT_PREFIX + PGMD_PLTV_DUT_LIST[dut].name + "_" +
                                PGMD_PLTV_SCHEME_LIST[scheme].short_name + "_" +
                                PGMD_PLTV_FREQ_LIST[freq].short_name + "_" + PGMD_PLTV_VCCPGM_LIST[vccpgm].short_name;
    return make_folder_file(FIO_FILE_SYSTEM::get_current_directory(), project, project + PGMD_JIC_EXT);
}

std::string PGMD_PLTV_GENERATOR::hack_jic_file(std::string jic, std::string flash)
{
    PGMD_GENERATOR_CHECK(jic.find(PGMD_JIC_EXT) != std::string::npos,
                         "jic.find(PGMD_JIC_EXT.c_str()) != STL_STRING::npos");
    // The extension is taken to be four characters long. Both inserts count from the end, so the
    // flash name lands after the underscore: "x.jic" becomes "x_.jic", then "x_kelsq128.jic".
    jic.insert(jic.size() - 4, "_");
    jic.insert(jic.size() - 4, flash);
    return jic;
}

// Edits the lines in place and lowers count to the number kept. The flash argument is a row of the
// flash database list, whose type completes the marker.
void PGMD_PLTV_GENERATOR::get_rid_invalid_flash(std::string* lines, unsigned& count, unsigned flash)
{
    PGMD_GENERATOR_CHECK(flash < PGMD_PLTV_FLASH_DATABASE_COUNT, "flash < PGMD_PLTV_FLASH_DATABASE_COUNT");
    const std::string marker = PGMD_PLTV_FLASH_TYPE_SUPPORT_START_INDICATION +
                               PGMD_PLTV_FLASH_DATABASE_LIST[flash].type + PGMD_PLTV_FLASH_TYPE_SUPPORT_END_INDICATION;
    std::vector<std::string> kept;
    for (unsigned i = 0; i < count; ++i)
    {
        // A line without a start mark suits all flash kinds and stays whole. A marked line stays
        // if it names this kind, cut off where the marker begins; otherwise it is dropped.
        if (lines[i].find(PGMD_PLTV_FLASH_TYPE_SUPPORT_START_INDICATION) == std::string::npos)
            kept.push_back(lines[i]);
        else if (const std::string::size_type at = lines[i].find(marker); at != std::string::npos)
            kept.push_back(lines[i].substr(0, at));
    }
    const unsigned new_line = static_cast<unsigned>(kept.size());
    PGMD_GENERATOR_CHECK(new_line > 0, "new_line > 0");
    // The entries past the new count are emptied, so no text of the longer list stays behind.
    for (unsigned i = 0; i < count; ++i)
        lines[i] = i < new_line ? kept[i] : std::string();
    count = new_line;
}
