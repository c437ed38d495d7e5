// Test project generation: every processing-step line builds its project
// folder below the working folder and the files the rig's tests need there:
// the DUT designs of both pages (compiled through a Perl driver and the
// scripting shell, or ready-made ones copied), the flash-loader design of a
// flash card, the loader images of the active tests and the flash-card
// content, each through zentrel_cpf. Every step posts its outcome with its
// number; a failed step never ends the run.
//
// A compilation counts only when its log reports no failure and the design
// it names (the project's .sof) reads as a programming file.
//
// The fields of a step become folder names, so they are checked before
// anything is removed: an empty field, a separator or ".." is refused, and
// so is a DUT to compile or a flash-loader scheme the tables do not hold. A
// loader-image step whose page designs are missing or whose image failed
// makes the result false too, as the missing file would fail its test.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_check.h"

#include "pgmd_common.h"
#include "pgmd_common_msgs.h"
#include "pgmd_pltv_engine.h"
#include "threads.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

const char* const jic_flashes[4] = {"kelso128", "kelsq128", "kelsq256", "kelsq512"};

// The folder, name and base of one project (base: folder + name).
struct PROJECT
{
    std::string name;
    std::string folder;
    std::string base;
};

class PROJECT_RUN
{
public:
    PROJECT_RUN(PGMD_PLTV_GENERATOR& generator, std::string* slots);
    bool run(unsigned count, std::string* lines);

private:
    void step(PGMD_PLTV_PROCESS_TYPE type, bool keep, const std::vector<std::string>& fields);
    void sof_step(bool keep, const std::string& dut);
    void sof_page(bool keep, const std::string& dut, bool page1);
    void pfl_step(bool keep, const std::vector<std::string>& fields);
    void jic_step(bool keep, const std::vector<std::string>& fields);
    void pof_step(bool keep, const std::string& dut);
    void compile(const PROJECT& project);
    // Removes the folder with all it holds and makes it anew; false (the
    // step failed, its cause posted) when it cannot be made.
    bool rebuild(const std::string& folder);
    bool make_folder(const std::string& folder);
    bool fields_safe(PGMD_PLTV_PROCESS_TYPE type, bool keep, const std::vector<std::string>& fields);

    PROJECT project(const std::string& name) const;
    PROJECT dut_project(const std::string& dut, bool page1) const;
    std::string sof_of(const PROJECT& project) const { return project.base + PGMD_SOF_EXT; }

    void pass(const std::string& detail);
    // A failure that makes the run's result false.
    void fail(const std::string& detail);
    void already_exists(const std::string& project, const std::string& file);

    PGMD_PLTV_GENERATOR& m_generator;
    std::vector<std::string> m_slots;
    std::string m_current;
    std::string m_root;
    std::string m_database;
    std::string m_settings;
    unsigned m_number = 0;
    bool m_result = true;
};

PROJECT_RUN::PROJECT_RUN(PGMD_PLTV_GENERATOR& generator, std::string* slots)
    : m_generator(generator), m_slots(slots, slots + PGMD_PLTV_SLOT_COUNT)
{
    m_current = FIO_FILE_SYSTEM::get_current_directory();
    m_root = m_generator.make_sure_folder_with_seperator(m_current);
    m_database = m_generator.make_folder_with_seperator(
        m_generator.get_zentrel_path(PGMD_ZENTREL_UNSHIPPED_DATA_PATH), PGMD_PROGRAMMER_DATABASE_STRING);
    m_settings = m_database + PGMD_ZENTREL_INI;
}

bool PROJECT_RUN::run(unsigned count, std::string* lines)
{
    for (unsigned i = 0; i < count; ++i)
    {
        PGMD_PLTV_PROCESS_TYPE type = PGMD_PLTV_PROCESS_NONE;
        bool keep = false;
        const std::vector<std::string> fields = m_generator.parse_test_process(type, keep, lines[i]);
        if (type == PGMD_PLTV_PROCESS_NONE || fields.empty())
            continue;
        ++m_number;
        if (fields_safe(type, keep, fields))
            step(type, keep, fields);
    }
    return m_result;
}

void PROJECT_RUN::step(PGMD_PLTV_PROCESS_TYPE type, bool keep, const std::vector<std::string>& fields)
{
    switch (type)
    {
    case PGMD_PLTV_PROCESS_GEN_SOF:
        return sof_step(keep, fields[PGMD_PLTV_DUT_INDEX]);
    case PGMD_PLTV_PROCESS_GEN_PFL:
        return pfl_step(keep, fields);
    case PGMD_PLTV_PROCESS_GEN_JIC:
        return jic_step(keep, fields);
    case PGMD_PLTV_PROCESS_GEN_PFL_POF:
        return pof_step(keep, fields[PGMD_PLTV_DUT_INDEX]);
    default:
        PGMD_GENERATOR_FAIL("Invalid file generation");
    }
}

bool PROJECT_RUN::fields_safe(PGMD_PLTV_PROCESS_TYPE type, bool keep, const std::vector<std::string>& fields)
{
    std::vector<unsigned> used = {PGMD_PLTV_DUT_INDEX};
    if (type == PGMD_PLTV_PROCESS_GEN_PFL)
        used = {PGMD_PLTV_DUT_INDEX, PGMD_PLTV_SCHEME_INDEX, PGMD_PLTV_FLASH_INDEX};
    else if (type == PGMD_PLTV_PROCESS_GEN_JIC)
        used = {PGMD_PLTV_DUT_INDEX, PGMD_PLTV_SCHEME_INDEX, PGMD_PLTV_VCCPGM_INDEX, PGMD_PLTV_FREQ_INDEX};
    for (unsigned position : used)
    {
        const std::string& field = fields[position];
        if (field.empty() || field.find_first_of("/\\") != std::string::npos || field.find("..") != std::string::npos)
        {
            fail("invalid name \"" + field + "\" in a processing step");
            return false;
        }
    }
    // The names a step's templates are converted for: the DUT of a design
    // to compile and the scheme of a flash-loader design, which the tables
    // must hold (the other names fail their step with its own message).
    std::vector<unsigned> looked_up;
    if (type == PGMD_PLTV_PROCESS_GEN_SOF && !keep)
        looked_up = {PGMD_PLTV_DUT_INDEX};
    else if (type == PGMD_PLTV_PROCESS_GEN_PFL)
        looked_up = {PGMD_PLTV_SCHEME_INDEX};
    for (unsigned position : looked_up)
    {
        unsigned row = 0;
        if (!m_generator.get_database_index(position, fields[position], row))
        {
            fail("unknown name \"" + fields[position] + "\" in a processing step");
            return false;
        }
    }
    return true;
}

PROJECT PROJECT_RUN::project(const std::string& name) const
{
    const std::string folder = m_generator.make_folder_with_seperator(m_root, name);
    return PROJECT{name, folder, folder + name};
}

PROJECT PROJECT_RUN::dut_project(const std::string& dut, bool page1) const
{
    return project(PGMD_PROJECT_PREFIX + dut + (page1 ? PGMD_PAGE1_CMD : std::string()));
}

void PROJECT_RUN::pass(const std::string& detail)
{
    PGMD_PLTV_ENGINE::post_into(MSG_PGMD_COMMON::I::RAW_FILE_GEN_PASS(int(m_number), detail), nullptr);
}

void PROJECT_RUN::fail(const std::string& detail)
{
    PGMD_PLTV_ENGINE::post_into(MSG_PGMD_COMMON::E::RAW_FILE_GEN_FAIL(int(m_number), detail), nullptr);
    m_result = false;
}

void PROJECT_RUN::already_exists(const std::string& project, const std::string& file)
{
    pass(m_generator.make_folder_file(m_current, project, file) + " already exists");
}

bool PROJECT_RUN::rebuild(const std::string& folder)
{
    m_generator.remove_file(folder);
    return make_folder(folder);
}

// A folder the user's machine lacks or refuses (a read-only working folder,
// a file in its place) fails the step with its cause: no program fault.
bool PROJECT_RUN::make_folder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error))
        return true;
    fail("cannot create folder " + folder + ": " +
         (error ? error.message() : std::string("another file holds its name")));
    return false;
}

// ---------------------------------------------------------------- designs of the DUT

void PROJECT_RUN::sof_step(bool keep, const std::string& dut)
{
    for (bool page1 : {false, true})
        sof_page(keep, dut, page1);
}

void PROJECT_RUN::sof_page(bool keep, const std::string& dut, bool page1)
{
    const PROJECT project = dut_project(dut, page1);
    const std::string sof = project.name + PGMD_SOF_EXT;
    if (keep)
    {
        if (m_generator.dir_exist_relative_to_current_project(project.name) &&
            m_generator.file_exist_in_dir_relative_to_current_project(project.name, sof))
            return already_exists(project.name, sof);
        // A ready-made design of the database, taken unchanged.
        if (!rebuild(project.folder))
            return;
        const std::string source = m_database + sof, target = project.folder + sof;
        if (m_generator.copy_file(source, target))
            pass("copied " + source + " to " + target);
        else
            fail("failed to copy " + source + " to " + target);
        return;
    }
    if (!rebuild(project.folder))
        return;
    const std::string design = project.base + PGMD_VERILOG_EXT, script = project.base + PGMD_TCL_EXT;
    if (!m_generator.copy_and_convert_file(m_database + PGMD_DUT_SOF_VERILOG, design, dut, page1))
        return fail("failed to generate " + design);
    if (!m_generator.copy_and_convert_file(m_database + PGMD_DUT_SOF_TCL, script, dut, page1))
        return fail("failed to generate " + script);
    if (!m_generator.copy_file(m_settings, project.folder + PGMD_ZENTREL_INI))
        return fail("failed to generate " + project.folder + PGMD_ZENTREL_INI);
    compile(project);
}

void PROJECT_RUN::compile(const PROJECT& project)
{
    const std::string perl = m_root + project.name + PGMD_PERL_EXT;
    const std::string script = project.base + PGMD_TCL_EXT, log = project.base + PGMD_DEBUG_EXT;
    m_generator.remove_file(perl);
    PGMD_GENERATOR_CHECK(m_generator.construct_perl(PGMD_PERL_CREATE_STATUS, true, perl, "", ""),
                         "construct_perl(PGMD_PERL_CREATE_STATUS, true, perl, \"\", \"\")");
    PGMD_GENERATOR_CHECK(m_generator.construct_perl(PGMD_PERL_CHDIR, false, perl, project.folder, ""),
                         "construct_perl(PGMD_PERL_CHDIR, false, perl, project_dir, \"\")");
    PGMD_GENERATOR_CHECK(m_generator.construct_perl(PGMD_PERL_Z_SH, false, perl, script, log),
                         "construct_perl(PGMD_PERL_Z_SH, false, perl, project_file_without_ext + PGMD_TCL_EXT, "
                         "project_file_without_ext + PGMD_DEBUG_EXT)");
    PGMD_GENERATOR_CHECK(m_generator.construct_perl(PGMD_PERL_PRINT_STATUS, false, perl, log, ""),
                         "construct_perl(PGMD_PERL_PRINT_STATUS, false, perl, project_file_without_ext + "
                         "PGMD_DEBUG_EXT, \"\")");
    if (thr_run(std::vector<std::string>{"perl", perl}) != 0)
        return fail("failed to start perling " + perl);
    const std::string compiled = project.folder + project.name + PGMD_ZENTREL_PROJ_EXT;
    if (m_generator.check_error(log))
        return fail("failed to compile project " + compiled);
    // A shell that ends well but writes no design, or one that no tool
    // reads, compiled nothing the rig's tests could use.
    std::string why;
    if (!PGMD_COMMON::reads_as_programming_file(sof_of(project), why))
        return fail("failed to compile project " + compiled + ": " + sof_of(project) + " is " + why);
    pass("Success to compile project " + compiled);
}

// ---------------------------------------------------------------- flash-loader design of a flash card

void PROJECT_RUN::pfl_step(bool keep, const std::vector<std::string>& fields)
{
    const std::string& dut = fields[PGMD_PLTV_DUT_INDEX];
    const std::string& memory = fields[PGMD_PLTV_FLASH_INDEX];
    const unsigned card = m_generator.get_flash_card_from_flash(memory);
    if (card >= PGMD_PLTV_FLASH_CARD_COUNT)
        return fail("no flash card carries the memory " + memory);
    const std::string& card_database = PGMD_PLTV_FLASH_CARD_DATABASE_LIST[card].name;
    unsigned dut_slot = 0, card_slot = 0;
    bool dut_found = false, card_found = false;
    const std::string name = m_generator.get_pfl_proj(
        dut, card_database, m_generator.long_to_short_name(PGMD_PLTV_FLASH_INDEX, memory),
        m_generator.long_to_short_name(PGMD_PLTV_SCHEME_INDEX, fields[PGMD_PLTV_SCHEME_INDEX]), m_slots, card,
        dut_slot, card_slot, dut_found, card_found);
    const std::string sof = name + PGMD_SOF_EXT;
    if (keep && !name.empty() && m_generator.dir_exist_relative_to_current_project(name) &&
        m_generator.file_exist_in_dir_relative_to_current_project(name, sof))
        return already_exists(name, sof);
    const std::string& card_name = PGMD_PLTV_FLASH_CARD_LIST[card].name;
    if (!dut_found && !card_found)
        return fail("failed to detect location of DUT " + dut + " and " + card_name);
    if (!dut_found)
        return fail("failed to detect location of DUT " + dut);
    if (!card_found)
        return fail("failed to detect location of " + card_name);

    const PROJECT pfl = project(name);
    if (!rebuild(pfl.folder))
        return;
    const std::string design = pfl.base + PGMD_VERILOG_EXT, script = pfl.base + PGMD_TCL_EXT;
    if (!m_generator.copy_and_convert_pfl_file(m_database + PGMD_PFL_PROJECT_PREFIX + card_database + PGMD_VERILOG_EXT,
                                               design, name, dut, fields[PGMD_PLTV_SCHEME_INDEX], memory, card,
                                               dut_slot, card_slot))
        return fail("failed to generate " + design);
    if (!m_generator.copy_and_convert_simple_pfl_file(m_database + PGMD_PLTV_SOF_TCL, script))
        return fail("failed to generate " + script);
    if (!m_generator.copy_file(m_settings, pfl.folder + PGMD_ZENTREL_INI))
        return fail("failed to generate " + pfl.folder + PGMD_ZENTREL_INI);
    compile(pfl);
}

// ---------------------------------------------------------------- loader images

void PROJECT_RUN::jic_step(bool keep, const std::vector<std::string>& fields)
{
    const std::string& dut = fields[PGMD_PLTV_DUT_INDEX];
    const std::string& scheme = fields[PGMD_PLTV_SCHEME_INDEX];
    const std::string name = PGMD_JIC_PROJECT_PREFIX + dut + "_" +
                             m_generator.long_to_short_name(PGMD_PLTV_SCHEME_INDEX, scheme) + "_" +
                             m_generator.long_to_short_name(PGMD_PLTV_FREQ_INDEX, fields[PGMD_PLTV_FREQ_INDEX]) +
                             "_" + m_generator.long_to_short_name(PGMD_PLTV_VCCPGM_INDEX, fields[PGMD_PLTV_VCCPGM_INDEX]);
    const std::string folder = m_generator.make_folder_with_seperator(m_root, name);
    std::string files[4];
    bool exists[4] = {false, false, false, false};
    for (unsigned row = 0; row < 4; ++row)
        files[row] = name + "_" + jic_flashes[row] + PGMD_JIC_EXT;

    // With "-" the files that exist are kept: all four end the step, each
    // named; of some, the first is named.
    const bool folder_existed = m_generator.dir_exist_relative_to_current_project(name);
    unsigned found = 0;
    for (unsigned row = 0; keep && folder_existed && row < 4; ++row)
        found += (exists[row] = m_generator.file_exist_in_dir_relative_to_current_project(name, files[row]));
    for (unsigned row = 0; row < 4; ++row)
        if (exists[row])
        {
            already_exists(name, files[row]);
            if (found != 4)
                break;
        }
    if (found == 4)
        return;
    if (!keep)
        m_generator.remove_file(folder);
    if (!make_folder(folder))
        return;

    const std::string page0 = sof_of(dut_project(dut, false)), page1 = sof_of(dut_project(dut, true));
    if (!FIO_FILE_SYSTEM::exists(page0) || !FIO_FILE_SYSTEM::exists(page1))
        return fail("SOF source file " + page0 + " and/or " + page1 + " does not exists");
    for (unsigned row = 0; row < 4; ++row)
    {
        bool single_page = true;
        if (exists[row] || !m_generator.check_active_flash_density_and_scheme(dut, scheme, row, single_page))
            continue;
        const std::string jic = folder + files[row];
        if (m_generator.generate_jic_file(page0, page1, jic, dut, scheme, fields[PGMD_PLTV_FREQ_INDEX],
                                          fields[PGMD_PLTV_VCCPGM_INDEX], row, single_page))
            pass("Success to generate " + jic);
        else
            fail("Fail to generate " + jic);
    }
}

// ---------------------------------------------------------------- flash-card content

void PROJECT_RUN::pof_step(bool keep, const std::string& dut)
{
    const PROJECT pof = project(PGMD_POF_PROJECT_PREFIX + dut);
    const std::string file = pof.name + PGMD_POF_EXT;
    if (keep && m_generator.dir_exist_relative_to_current_project(pof.name) &&
        m_generator.file_exist_in_dir_relative_to_current_project(pof.name, file))
        return already_exists(pof.name, file);
    if (!rebuild(pof.folder))
        return;
    const std::string setup = pof.base + PGMD_COF_EXT;
    if (!m_generator.copy_and_convert_pfl_pof_cof_file(m_database + PGMD_PLTV_PFL_COF, setup, dut,
                                                       sof_of(dut_project(dut, false)),
                                                       sof_of(dut_project(dut, true))))
        return fail("failed to generate " + setup);
    if (thr_run(std::vector<std::string>{PGMD_PLTV_ENGINE::program_path("zentrel_cpf"), "-c", setup}) == 0)
        pass("Success to generate " + pof.base + PGMD_POF_EXT);
    else
        fail("failed to generate " + pof.base + PGMD_POF_EXT);
}

}  // namespace

bool PGMD_PLTV_GENERATOR::generate_raw_file(unsigned count, std::string* lines, std::string* slots)
{
    PGMD_GENERATOR_CHECK(count > 0, "count > 0");
    PROJECT_RUN run(*this, slots);
    return run.run(count, lines);
}
