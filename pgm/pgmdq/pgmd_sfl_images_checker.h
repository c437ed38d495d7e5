// The loader-image checker: makes sure that the helper-image folder holds a
// serial-flash-loader image for every part of the programmer's parts list,
// builds missing ones from the loader template project ("sfl.tcl", "sfl.v",
// "sfl.pl" in the unshipped data's pgm_db) through the Perl driver and the
// scripting shell, and mails a report when anything was missing.
//
// The generation projects live below one project root on the engineers'
// shared storage: the setting PGMD_SFL_PROJECT_ROOT (default
// "/net/pgm_sfl_projects/"), always ending with a separator.
#pragma once

#include "filepaths.h"

#include <cstdint>
#include <string>
#include <vector>

class PGMD_SFL_IMAGES_CHECKER
{
public:
    PGMD_SFL_IMAGES_CHECKER();
    ~PGMD_SFL_IMAGES_CHECKER();

    // ------------------------------------------------------------ completeness check
    // Lists the missing images of both naming flows, generates the missing
    // new-flow ones and mails the report when anything was missing; true
    // when nothing was.
    bool check_sfl_images();
    // The image name of a part: by programmer name (the old flow; enhanced
    // picks "sfl_enhanced_" over "sfl_"), else by POF id and the IDCODE text
    // ("0x" and hexadecimal digits) of the parts list.
    std::string get_sfl_name(std::string part_name, bool by_pgm_name, bool enhanced, std::string idcode_string);

    // ------------------------------------------------------------ generation
    // One missing image of the check: reports and builds it unless its
    // project already holds it.
    void generate_sfl(std::string& report, std::string sfl, std::string part_name);
    // Builds the part's image in a fresh project. auto_gen: called by the
    // check (an unknown part is an internal error, no advanced-device INI).
    // The family, image name and log go through the pointers that are given.
    bool generate_sfl_image(std::string part_name, bool auto_gen, uint32_t* family, std::string* sfl,
                            std::string* log);
    // "sfl_enhanced_<POF id>_<first IDCODE>.sof" of the part's device.
    std::string check_sfl_name(std::string part_name, uint32_t pof_id);
    // The project folder of an image; base name and the image's paths in
    // the folder and in its "output" subfolder on return.
    std::string get_sfl_proj_name(std::string sfl, std::string& base_name, std::string& sof_path,
                                  std::string& output_sof_path);
    bool copy_and_convert_file(FIO_PATH source, FIO_PATH target);
    // Replaces the placeholders of the lines with the current key table.
    bool convert_file_data(std::string* lines, unsigned count);

    std::vector<std::string> m_keyword_list;
    std::vector<std::string> m_replacement_list;

private:
    bool build_image(const std::string& part_name, uint32_t family_code, uint32_t pof_id, bool auto_gen,
                     uint32_t* family, std::string* sfl, std::string& log);
};
