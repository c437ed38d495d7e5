// The loader-image checker's image generation: a fresh project folder below
// the project root, the three design files written from the loader
// templates with the part's values, and the Perl driver, which builds the
// image through the scripting shell.
#include "pgmd_sfl_images_checker.h"
#include "pgmd_sfl_images_checker_tables.h"

#include "dev_part_manager.h"
#include "devicenames.h"
#include "flashdb.h"
#include "genutil.h"
#include "messaging.h"
#include "pgm_device.h"
#include "pgmd_common.h"
#include "pgmd_pltv_generator.h"
#include "settings.h"
#include "threads.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

const char* const TEMPLATES[][2] = {{"sfl.tcl", ".tcl"}, {"sfl.v", ".v"}, {"sfl.pl", ".pl"}};
const char PERL[] = "perl";
const char INDENT[] = "      ";

std::string project_root()
{
    std::string root = cfg_get_value("PGMD_SFL_PROJECT_ROOT", "/net/pgm_sfl_projects/");
    if (root.empty() || root.back() != '/')
        root += '/';
    return root;
}

std::string already_exists(const std::string& path)
{
    return INDENT + path + " already exists, engineer please copy it to database\n" + INDENT +
           "Please check that the network drives of both sites hold it too\n";
}

std::string failure(const std::string& sfl, const std::string& because)
{
    return INDENT + std::string("Fail to auto-gen ") + sfl + " because " + because + "\n";
}

// The project folder anew and empty; judged only by whether it exists.
bool fresh_folder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder, ignored);
    return std::filesystem::is_directory(folder, ignored);
}

}  // namespace

PGMD_SFL_IMAGES_CHECKER::PGMD_SFL_IMAGES_CHECKER() = default;
PGMD_SFL_IMAGES_CHECKER::~PGMD_SFL_IMAGES_CHECKER() = default;

std::string PGMD_SFL_IMAGES_CHECKER::get_sfl_proj_name(std::string sfl, std::string& base_name, std::string& sof_path,
                                                       std::string& output_sof_path)
{
    base_name = sfl.substr(0, sfl.size() > 4 ? sfl.size() - 4 : 0);
    const std::string folder = project_root() + base_name;
    sof_path = folder + "/" + sfl;
    output_sof_path = folder + "/output/" + sfl;
    return folder;
}

std::string PGMD_SFL_IMAGES_CHECKER::check_sfl_name(std::string part_name, uint32_t pof_id)
{
    const PGM_DEVICE* device =
        PGM_DEVICE_INDEX::lookup_device(PGMDEV_DEVICE_GRAMMAR_MGR::get_pgm_name(part_name, false, false));
    PGMD_SFL_CHECK(device != NULL, "device != NULL");
    const PGM_JTAG_INFO* jtag = device->get_jtag_info();
    PGMD_SFL_CHECK(jtag != nullptr && jtag->get_n_idcodes() > 0, "device != NULL");
    return stl_tolower(stl_sprintf("sfl_enhanced_%02x_%08x.sof", pof_id, jtag->idcode(0)));
}

void PGMD_SFL_IMAGES_CHECKER::generate_sfl(std::string& report, std::string sfl, std::string part_name)
{
    std::string base_name, sof_path, output_sof_path;
    get_sfl_proj_name(sfl, base_name, sof_path, output_sof_path);
    const std::string heading = "   Generating SFL for part " + part_name + "\n";
    std::fputs(heading.c_str(), stdout);
    report += heading;
    if (FIO_FILE_SYSTEM::exists(sof_path) || FIO_FILE_SYSTEM::exists(output_sof_path))
    {
        const std::string message = already_exists(FIO_FILE_SYSTEM::exists(sof_path) ? sof_path : output_sof_path);
        std::fputs(message.c_str(), stdout);
        report += message;
    }
    else
    {
        uint32_t family = 0;
        std::string checked_sfl;
        std::string log;
        generate_sfl_image(part_name, true, &family, &checked_sfl, &log);
        PGMD_SFL_CHECK(sfl == checked_sfl, "sfl == checked_sfl");
        report += log;
    }
    std::fputs("\n", stdout);
    report += "\n";
}

bool PGMD_SFL_IMAGES_CHECKER::generate_sfl_image(std::string part_name, bool auto_gen, uint32_t* family,
                                                 std::string* sfl, std::string* log)
{
    std::string text;
    bool ok = false;
    DEV_PART_MANAGER parts;
    const DEV_PART_ENUM part_enum = parts.get_part_enum_by_string(part_name);
    PGMD_SFL_CHECK(!auto_gen || dstr_is_valid_dev_part_enum(part_enum),
                   "!auto_gen || dstr_is_valid_dev_part_enum(part_enum)");
    if (!dstr_is_valid_dev_part_enum(part_enum))
        text = std::string(INDENT) + "Invalid DUT name\n";
    else
        ok = build_image(part_name, parts.get_family_of(part_enum), parts.get_pof_id_of(part_enum), auto_gen,
                         family, sfl, text);
    std::fputs(text.c_str(), stdout);
    if (log)
        *log = text;
    return ok;
}

bool PGMD_SFL_IMAGES_CHECKER::build_image(const std::string& part_name, uint32_t family_code, uint32_t pof_id,
                                          bool auto_gen, uint32_t* family, std::string* sfl, std::string& log)
{
    const std::string image = check_sfl_name(part_name, pof_id);
    std::string base_name, sof_path, output_sof_path;
    const std::string folder = get_sfl_proj_name(image, base_name, sof_path, output_sof_path);
    const PGMDQ_NAME* row = pgmd_sfl_family_mapping(family_code);
    PGMD_SFL_CHECK(row != nullptr && !row->family_name.empty(), "!family_name.empty()");
    if (sfl)
        *sfl = image;
    if (family)
        *family = family_code;
    m_keyword_list.clear();
    m_replacement_list.clear();
    if (!fresh_folder(folder))
    {
        log = failure(image, "fail to mkdir " + folder);
        return false;
    }
    m_keyword_list = {"DEVICE_NAME", "FAMILY_NAME", "PROJECT_NAME",  "FAKE_FAMILY", "NCSO_WIDTH",
                      "IO_VOLTAGE",  "CONFIG_SCHEME", "QUAD",        "INI_VAR",     "ENABLE_ADVANCED_DEV_INI"};
    m_replacement_list = {part_name,          row->family_name, base_name,
                          row->fake_family,   row->ncso_width,  row->io_voltage,
                          row->config_scheme, row->quad,        row->ini_var,
                          auto_gen ? std::string() : std::string(";ASM_ENABLE_ADVANCED_DEVICES=ON")};
    const std::string templates = gen_get_unshipped_data_fullpath() + "/pgm_db/";
    for (const auto& [source, extension] : TEMPLATES)
        if (!copy_and_convert_file(templates + source, folder + "/" + base_name + extension))
        {
            log = failure(image, "fail to generate source file");
            return false;
        }
    const std::string driver = folder + "/" + base_name + ".pl";
    if (thr_run({PERL, driver}) != 0)
    {
        log = failure(image, std::string("fail to perl the ") + PERL + " " + driver);
        return false;
    }
    const bool in_folder = FIO_FILE_SYSTEM::exists(sof_path);
    if (!in_folder && !FIO_FILE_SYSTEM::exists(output_sof_path))
    {
        log = failure(image, "of compilation error");
        return false;
    }
    log = INDENT + std::string("Successfully auto-gen ") + image + "\n" +
          already_exists(in_folder ? sof_path : output_sof_path) + INDENT +
          "This is engineer responsiblity to double check the project setting\n";
    return true;
}

bool PGMD_SFL_IMAGES_CHECKER::copy_and_convert_file(FIO_PATH source, FIO_PATH target)
{
    // The line reader and writer are the board-test generator's: a line of
    // 1,024 characters or more fails the read instead of being cut.
    PGMD_PLTV_GENERATOR lines;
    unsigned count = lines.get_file_line(source);
    if (count == 0)
        return false;
    std::unique_ptr<std::string[]> data(lines.get_file_data(source, count));
    convert_file_data(data.get(), count);
    return lines.write_file(target, data.get(), count);
}

bool PGMD_SFL_IMAGES_CHECKER::convert_file_data(std::string* lines, unsigned count)
{
    PGMD_SFL_CHECK(m_keyword_list.size() > 0, "m_keyword_list.size() > 0");
    PGMD_SFL_CHECK(m_keyword_list.size() == m_replacement_list.size(),
                   "m_keyword_list.size() == m_replacement_list.size()");
    for (unsigned i = 0; i < count; ++i)
    {
        std::string& line = lines[i];
        for (;;)
        {
            const size_t start = line.find(PGMD_SFL_STRING_REPLACE_START_INDICATION);
            if (start == std::string::npos)
                break;
            const size_t end =
                line.find(PGMD_SFL_STRING_REPLACE_END_INDICATION, start + PGMD_SFL_STRING_REPLACE_START_INDICATION_SIZE);
            if (end == std::string::npos)
                break;
            const std::string key = line.substr(start + PGMD_SFL_STRING_REPLACE_START_INDICATION_SIZE,
                                                end - start - PGMD_SFL_STRING_REPLACE_START_INDICATION_SIZE);
            size_t k = 0;
            while (k < m_keyword_list.size() && m_keyword_list[k] != key)
                ++k;
            const bool found = k < m_keyword_list.size();
            PGMD_SFL_CHECK(found, "found");
            // The search starts again at the line's start: a value holding
            // its own placeholder would be replaced for ever.
            const std::string& value = m_replacement_list[k];
            PGMD_SFL_CHECK(value.find(PGMD_SFL_STRING_REPLACE_START_INDICATION + key +
                                      PGMD_SFL_STRING_REPLACE_END_INDICATION) == std::string::npos,
                           "replacement brings its own placeholder back");
            line.replace(start, end + PGMD_SFL_STRING_REPLACE_END_INDICATION.size() - start, value);
        }
    }
    return true;
}
