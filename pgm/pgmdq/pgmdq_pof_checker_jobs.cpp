// The cross-checker's remote jobs: the image job on the image host (the
// image converter of the family run by a Perl script over the share
// mounted as S:) and the emulator-data jobs on the emulator host (the die's
// control-block emulator run by group scripts, or singly), each through a
// login script; and their generated scripts.
//
// Every path is an escaped literal of the script's language and one
// argument of the command it names; the command lines sent to a remote
// shell quote each word. The password reaches a login script through its
// environment only.
//
// The image host sees the die folder being checked (W): the personal
// folder of the pass, or in a regression run the die folder below the test
// tree, so images are made and counted beside their SOF files and an image
// of an earlier run never passes as new (the die folder is emptied first).
// The image job's scripts lie in that folder too.
#include "pgmdq_pof_checker.h"

#include "pgmdq_internal_error.h"
#include "pgmdq_pof_checker_scripts.h"
#include "settings.h"
#include "threads.h"

#include <QLineEdit>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
// Both sites run the login scripts with the same Python command.
constexpr const char* PYTHON_FIRST_SITE_SRC = "python";
constexpr const char* PYTHON_SECOND_SITE_SRC = "python";
constexpr unsigned MAX_DAT_TIME_S = 600;
constexpr uint32_t k_most_dat_groups = 8;
constexpr uint32_t k_most_single_image_files = 15;
constexpr uint32_t k_image_pieces = 6;
constexpr unsigned k_single_image_timeout_s = 4500;
constexpr unsigned k_seconds_per_image = 300;
constexpr const char* k_dat_done = "POF CHECKER - DAT CONVERSION DONE";
constexpr const char* k_img_done = "POF CHECKER - IMG CONVERSION DONE";
constexpr const char* k_conversion_option = "-cbimage";
constexpr const char* k_intermediate_endings[] = {".cram",      ".redfuses",        ".hlc4_debug",
                                                  ".hlc4_info", ".option_bits_out", ".cff"};

std::string image_host()
{
    return cfg_get_trusted_value("PGMDQ_POF_IMAGE_HOST", "pof-image-host");
}

std::string image_share()
{
    return cfg_get_trusted_value("PGMDQ_POF_IMAGE_SHARE", "//second-site-share/share");
}

// x/name.sof gives name, with the folder and the last four characters gone.
std::string without_ending(const std::string& text, size_t count)
{
    return text.substr(0, text.size() - std::min(text.size(), count));
}

std::string perl_system(const std::vector<std::string>& words)
{
    std::string statement = "system(";
    for (size_t i = 0; i < words.size(); ++i)
        statement += (i ? ", " : "") + pgmdq_perl_literal(words[i]);
    return statement + ");";
}

// Removes the files of the folder whose names end in the ending.
std::string perl_remove_ending(const std::string& folder, const std::string& ending)
{
    return "{ my $f = " + pgmdq_perl_literal(folder) + "; if (opendir(my $d, $f)) { unlink(map { $f . $_ } grep { " +
           "substr($_, -" + std::to_string(ending.size()) + ") eq " + pgmdq_perl_literal(ending) +
           " } readdir($d)); closedir($d); } }";
}

bool has_image_ending(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".img";
}

uint32_t count_images(const std::string& folder)
{
    uint32_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && has_image_ending(entry.path().filename().string()))
            ++count;
    return count;
}

}  // namespace

// ---------------------------------------------------------------- login scripts

std::string PGMDQ_POF_CHECKER::python_command() const
{
    return m_site_check->isChecked() ? PYTHON_FIRST_SITE_SRC : PYTHON_SECOND_SITE_SRC;
}

PGMDQ_LOGIN_SCRIPT PGMDQ_POF_CHECKER::login_script(const std::string& host, unsigned timeout_s) const
{
    PGMDQ_LOGIN_SCRIPT script;
    script.user = m_username_edit->text().toLocal8Bit().toStdString();
    script.host = host;
    script.timeout_s = timeout_s;
    return script;
}

std::vector<std::pair<std::string, std::string>> PGMDQ_POF_CHECKER::login_environment() const
{
    return {{PGMDQ_POF_PASSWORD_VARIABLE, m_password_edit->text().toLocal8Bit().toStdString()}};
}

int PGMDQ_POF_CHECKER::run_login_script(const std::string& script) const
{
    THR_PROCESS_OPTIONS options;
    options.environment = login_environment();
    THR_PROCESS_RESULT result;
    thr_run_process({python_command(), script}, options, result);
    return result.status;
}

void PGMDQ_POF_CHECKER::run_login_pieces(const std::string& script, uint32_t count, uint32_t expected_time, bool wait)
{
    m_child_environment = login_environment();
    run_thread_pl(script, ".py", python_command(), "perl", count, expected_time, true, wait);
    m_child_environment.clear();
}

// ---------------------------------------------------------------- emulator data

std::vector<std::string> PGMDQ_POF_CHECKER::emulator_command(const std::string& output,
                                                             const std::string& image_base) const
{
    std::vector<std::string> words = {pgmdq_pof_die_list()[m_die_index].emulator, "-o", output, "-m3", "-img",
                                      image_base + ".img"};
    if (PGMDQ_POF_FAMILY_LIST[m_family_index].uses_rif)
        words.insert(words.end(), {"-rif", m_remote_rif_path});
    return words;
}

bool PGMDQ_POF_CHECKER::create_icd_dat_perl(bool)
{
    const uint32_t groups = std::min(m_sof_size, k_most_dat_groups);
    std::vector<std::vector<std::string>> steps(groups);
    for (uint32_t i = 0; i < m_sof_size; ++i)
    {
        const uint32_t k = i % k_most_dat_groups;
        const std::string folder = m_current_path + AUTO_GEN_DAT_NAME + std::to_string(k) + "/";
        const std::string output = folder + without_ending(m_sof_files[i].name, 4);
        steps[k].push_back(perl_system(emulator_command(output, without_ending(m_sof_files[i].fullpath, 4))));
        for (const char* ending : k_intermediate_endings)
            steps[k].push_back(perl_remove_ending(folder, ending));
        steps[k].push_back("rename(" + pgmdq_perl_literal(output + ".dat") + ", " +
                           pgmdq_perl_literal(m_current_path + without_ending(m_sof_files[i].name, 4) + ".dat") +
                           ");");
    }
    for (uint32_t k = 0; k < groups; ++k)
    {
        steps[k].push_back(std::string("print \"") + k_dat_done + "\";");
        pgmdq_write_script(m_current_path + AUTO_GEN_DAT_NAME + std::to_string(k) + ".pl", steps[k]);
    }
    return true;
}

bool PGMDQ_POF_CHECKER::create_icd_dat()
{
    PGMDQ_CHECK(m_sof_size > 0, "m_sof_size > 0", k_source);
    move_img(false);
    create_icd_dat_perl(false);
    const uint32_t groups = std::min(m_sof_size, k_most_dat_groups);
    const std::string login = m_current_path + AUTO_GEN_DAT_NAME + ".py";
    rm_rf_file(login);
    pgmdq_write_script(login, pgmdq_login_script_lines(dat_login_script()));
    if (m_sof_size > 1)
    {
        run_login_pieces(login, groups, 0, false);
        return true;
    }
    const int status = run_login_script(login);
    rm_rf_file(login);
    return status == 0;
}

PGMDQ_LOGIN_SCRIPT PGMDQ_POF_CHECKER::dat_login_script() const
{
    const uint32_t groups = std::min(m_sof_size, k_most_dat_groups);
    PGMDQ_LOGIN_SCRIPT script =
        login_script(pgmdq_pof_emulator_host(), (m_sof_size / groups + 1) * MAX_DAT_TIME_S);
    for (uint32_t k = 0; k < groups; ++k)
        script.jobs.push_back(
            pgmdq_shell_line({"perl", m_current_path + AUTO_GEN_DAT_NAME + std::to_string(k) + ".pl"}));
    script.completion = k_dat_done;
    return script;
}

std::string PGMDQ_POF_CHECKER::create_icd_dat_python(std::string sof)
{
    const std::string script_path = sof_companion(sof, "py");
    rm_rf_file(script_path);
    const std::string base = without_ending(sof, 4);
    PGMDQ_LOGIN_SCRIPT script = login_script(pgmdq_pof_emulator_host(), MAX_DAT_TIME_S);
    script.jobs.push_back(pgmdq_shell_line(emulator_command(base, base)));
    script.completion = "End of running " + pgmdq_pof_die_list()[m_die_index].emulator;
    pgmdq_write_script(script_path, pgmdq_login_script_lines(script));
    return script_path;
}

bool PGMDQ_POF_CHECKER::create_icd_dat(std::string sof, std::string dat)
{
    const std::string script = create_icd_dat_python(sof);
    run_login_script(script);
    rm_rf_file(script);
    return FIO_FILE_SYSTEM::exists(dat);
}

// ---------------------------------------------------------------- images

// The die folder below the share as the image host sees it: in a
// regression run the die's folder of the test tree, in a personal test the
// folder of the pass (the typed folder, or its sub-folder in a recursive
// test).
std::string PGMDQ_POF_CHECKER::image_host_view() const
{
    const std::string share = share_dir();
    const std::string below = m_die_path.compare(0, share.size(), share) == 0 ? m_die_path.substr(share.size())
                                                                              : m_die_path;
    return "S:/data/" + standardize_dir_seperator(below, true);
}

unsigned PGMDQ_POF_CHECKER::image_timeout_s() const
{
    if (m_sof_size <= k_most_single_image_files)
        return k_single_image_timeout_s;
    return (m_sof_size + k_image_pieces - 1) / k_image_pieces * k_seconds_per_image;
}

bool PGMDQ_POF_CHECKER::create_img_perl()
{
    const std::string view = image_host_view();
    const std::string script = m_die_path + AUTO_GEN_IMG_NAME + ".pl";
    const std::string converter = "S:/data/" + pgmdq_pof_remote_converter_folder() + m_converter_exe;
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < m_sof_size; ++i)
        lines.push_back(perl_system({converter, view + m_sof_files[i].name,
                                     view + sof_companion(m_sof_files[i].name, "img"), k_conversion_option,
                                     pgmdq_pof_die_list()[m_die_index].die}));
    lines.push_back(std::string("print \"") + k_img_done + "\\n\";");
    rm_rf_file(script);
    pgmdq_write_script(script, lines);
    if (m_sof_size > k_most_single_image_files)
        run_thread_pl(script, ".pl", "perl", k_conversion_option, k_image_pieces, 0, false, false);
    return true;
}

PGMDQ_LOGIN_SCRIPT PGMDQ_POF_CHECKER::img_login_script() const
{
    const std::string view = image_host_view();
    PGMDQ_LOGIN_SCRIPT script = login_script(image_host(), image_timeout_s());
    script.before_jobs = {"print('Doing mounting')",
                          "p.sendline(" + pgmdq_python_literal(pgmdq_shell_line({"mount", image_share(), "S:"})) + ")"};
    const bool pieces = m_sof_size > k_most_single_image_files;
    for (uint32_t k = 0; k < (pieces ? k_image_pieces : 1); ++k)
        script.jobs.push_back(pgmdq_shell_line(
            {"perl", view + AUTO_GEN_IMG_NAME + (pieces ? std::to_string(k) : std::string()) + ".pl"}));
    script.completion = k_img_done;
    return script;
}

bool PGMDQ_POF_CHECKER::create_img()
{
    const bool written = create_img_perl();
    if (written)
    {
        const std::string login = m_die_path + AUTO_GEN_IMG_NAME + ".py";
        rm_rf_file(login);
        const PGMDQ_LOGIN_SCRIPT script = img_login_script();
        pgmdq_write_script(login, pgmdq_login_script_lines(script));
        if (m_sof_size > k_most_single_image_files)
            run_login_pieces(login, k_image_pieces, script.timeout_s, true);
        else
        {
            run_login_script(login);
            rm_rf_file(login);
        }
    }
    const uint32_t images = count_images(m_die_path);
    char text[64];
    std::snprintf(text, sizeof text, "Found %d image file(s)", int(images));
    update_msg(images > 0 ? PGMDQ_MSG_INFO : PGMDQ_MSG_POF_ERROR, text);
    return written && images > 0;
}
