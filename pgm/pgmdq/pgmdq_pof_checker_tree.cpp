// The cross-checker's family and die test tree: the two tables, the
// deployment settings of the two sites, the selectors, the test folder of
// a run, the walk over the dies of a family and the presence checks of the
// converter and the redundancy files.
#include "pgmdq_pof_checker.h"

#include "filepaths.h"
#include "genutil.h"
#include "pgmdq_internal_error.h"
#include "settings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
const char* const k_converter_folder = "converters";
const char* const k_converter_ending = "_img_converter.exe";
const char* const k_converter_name = "Image converter";

// A folder setting, ending with "/".
std::string folder_setting(const char* name, const char* fallback)
{
    // The share folders hold the converters the checker runs: only the user's
    // own settings name them.
    std::string folder = cfg_get_trusted_value(name, fallback);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string first_site_share_dir()
{
    return folder_setting("PGMDQ_POF_FIRST_SITE_SHARE_DIR", "/net/first_site/share/");
}

std::string second_site_share_dir()
{
    return folder_setting("PGMDQ_POF_SECOND_SITE_SHARE_DIR", "/net/second_site/share/");
}

std::string test_short_dir()
{
    return folder_setting("PGMDQ_POF_TEST_SHORT_DIR", "pof_checker/regression/");
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool same_without_case(const std::string& a, const std::string& b)
{
    return upper(a) == upper(b);
}

// A personal folder stays below the share root: no ".." part, not from the
// root, and not the share root itself ("." alone), since the run empties
// the folder under test.
bool stays_below_root(const std::string& folder)
{
    if (folder.empty() || folder[0] == '/')
        return false;
    bool below = false;
    std::stringstream parts(folder);
    for (std::string part; std::getline(parts, part, '/');)
    {
        if (part == "..")
            return false;
        below = below || (!part.empty() && part != ".");
    }
    return below;
}

// A family or part code names one folder of the tree: the run empties the
// die folder, so a name that climbs out or holds a separator is no row.
bool plain_folder_name(const std::string& name)
{
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Far above any list of dies.
constexpr uint64_t k_most_die_list_bytes = 1u << 20;

std::vector<PGMDQ_POF_DIE> read_die_list()
{
    std::vector<PGMDQ_POF_DIE> rows;
    const std::string file =
        cfg_get_value("PGMDQ_POF_DIE_FILE", gen_get_unshipped_data_fullpath() + "/pof_checker/pof_dies.txt");
    const auto take = [&rows](const std::string& line, unsigned) {
        std::istringstream words(line);
        PGMDQ_POF_DIE row;
        int ready = 0;
        if (line.empty() || line[0] == '#' || !(words >> row.family >> row.die >> row.emulator >> ready) ||
            !plain_folder_name(row.family) || !plain_folder_name(row.die))
            return true;
        row.ready = ready != 0;
        rows.push_back(row);
        return true;
    };
    // The reader takes a regular file only: a FIFO would hold the window
    // until a writer came. A list it refuses lists no die.
    FIO_READ_ERROR refused;
    if (!fio_read_lines(file, {.max_bytes = k_most_die_list_bytes, .max_line = k_most_die_list_bytes}, take, refused))
        rows.clear();
    rows.push_back(PGMDQ_POF_DIE{"", "", "", false});
    return rows;
}

}  // namespace

const PGMDQ_POF_FAMILY PGMDQ_POF_FAMILY_LIST[5] = {
    {"halcorv", "Halcor V", "HalcorVGX", 32, 33, 164, true, false},
    {"ombrelv", "Ombrel V", "OmbrelVGX", 32, 33, 164, false, true},
    {"dravelv", "Dravel V", "DravelVGX", 32, 33, 164, false, true},
    {"brannock", "Brannock", "BrannockP", 32, 33, 164, false, true},
    {"", "", "", 0, 0, 0, false, false},
};
const char* const AUTO_GEN_IMG_NAME = "auto_gen_img";
const char* const AUTO_GEN_DAT_NAME = "auto_gen_dat";
const char* const POF_CHECK_PASS_INDICATOR = "POF checking passed - ";
const char* const POF_CHECK_FAIL_INDICATOR = "POF checking failed - ";

namespace {

std::vector<PGMDQ_POF_DIE>& die_rows()
{
    static std::vector<PGMDQ_POF_DIE> rows = read_die_list();
    return rows;
}

}  // namespace

const std::vector<PGMDQ_POF_DIE>& pgmdq_pof_die_list()
{
    return die_rows();
}

void pgmdq_pof_test_reload_die_list()
{
    die_rows() = read_die_list();
}

std::string pgmdq_pof_emulator_host()
{
    return cfg_get_trusted_value("PGMDQ_POF_EMULATOR_HOST", "cb-emulator-host");
}

// ---------------------------------------------------------------- selectors and site

void PGMDQ_POF_CHECKER::on_init()
{
    for (uint32_t row = 0; PGMDQ_POF_FAMILY_LIST[row].name[0] != '\0'; ++row)
        if (PGMDQ_POF_FAMILY_LIST[row].ready)
            m_family_combo->addItem(QString::fromLatin1(PGMDQ_POF_FAMILY_LIST[row].name), int(row));
    on_change_family();
    m_check_button->setEnabled(false);
    m_personal_group->setEnabled(false);
    on_site();
}

void PGMDQ_POF_CHECKER::on_change_family()
{
    const std::string family = PGMDQ_POF_FAMILY_LIST[get_index(true)].dir;
    m_die_combo->clear();
    const std::vector<PGMDQ_POF_DIE>& dies = pgmdq_pof_die_list();
    for (uint32_t row = 0; !dies[row].die.empty(); ++row)
        if (dies[row].family == family && dies[row].ready)
            m_die_combo->addItem(QString::fromStdString(dies[row].die), int(row));
}

uint32_t PGMDQ_POF_CHECKER::get_index(bool family) const
{
    const QComboBox* combo = family ? m_family_combo : m_die_combo;
    bool ok = false;
    const int index = combo->currentData().toInt(&ok);
    return ok && index > 0 ? uint32_t(index) : 0;
}

void PGMDQ_POF_CHECKER::on_site()
{
    m_location_label->setText(QStringLiteral("Test location: ") + QString::fromStdString(share_dir()));
}

std::string PGMDQ_POF_CHECKER::share_dir() const
{
    return m_site_check->isChecked() ? first_site_share_dir() : second_site_share_dir();
}

std::string PGMDQ_POF_CHECKER::get_test_dir() const
{
    return share_dir() + test_short_dir();
}

// ---------------------------------------------------------------- the test folder

bool PGMDQ_POF_CHECKER::get_current_dir()
{
    m_current_path.clear();
    if (!m_personal_check->isChecked())
    {
        m_current_path = get_test_dir();
        return FIO_FILE_SYSTEM::exists(m_current_path);
    }
    PGMDQ_CHECK(!m_dir_edit->text().isEmpty(), "!m_dir_edit->text().isEmpty()", k_source);
    const std::string folder = m_dir_edit->text().toLocal8Bit().toStdString();
    m_current_path = share_dir() + folder;
    if (m_current_path.back() != '/')
        m_current_path += '/';
    if (!stays_below_root(folder))
        return false;
    m_family_index = get_index(true);
    m_die_index = get_index(false);
    if (!check_converter())
        return false;
    if (PGMDQ_POF_FAMILY_LIST[m_family_index].uses_rif && !check_rif())
        return false;
    if (!FIO_FILE_SYSTEM::exists(m_current_path))
        return false;
    m_die_path = m_current_path;
    return true;
}

bool PGMDQ_POF_CHECKER::check_die_dir(const std::string& family, const std::string& die)
{
    PGMDQ_CHECK(m_current_path.size() > 0, "m_current_path.size() > 0", k_source);
    const bool slashes = m_current_path.find('/') != std::string::npos;
    const std::string separator = slashes ? "/" : "\\";
    std::string base = m_current_path;
    if (base.back() != '/' && base.back() != '\\')
        base += separator;
    m_die_path = base + family + separator + die + separator;
    m_missing_path = m_die_path;
    return FIO_FILE_SYSTEM::exists(m_die_path);
}

void PGMDQ_POF_CHECKER::update_path_missing(const std::string& what)
{
    update_msg(PGMDQ_MSG_ERROR, what + " is missing (" + m_missing_path + ")");
}

std::string PGMDQ_POF_CHECKER::standardize_dir_seperator(std::string path, bool to_slash)
{
    const char from = to_slash ? '\\' : '/';
    const char to = to_slash ? '/' : '\\';
    std::replace(path.begin(), path.end(), from, to);
    if (path.empty() || path.back() != to)
        path += to;
    return path;
}

// ---------------------------------------------------------------- the walk

bool PGMDQ_POF_CHECKER::check_family_pof(const std::string& family)
{
    PGMDQ_CHECK(!family.empty(), "!family.empty()", k_source);
    bool ok = true, go_on = true, found = false;
    const std::vector<PGMDQ_POF_DIE>& dies = pgmdq_pof_die_list();
    for (uint32_t row = 0; !dies[row].family.empty() && ok && go_on; ++row)
    {
        const PGMDQ_POF_DIE& die = dies[row];
        if (!same_without_case(die.family, family))
            continue;
        if (!die.ready)
        {
            update_msg(PGMDQ_MSG_WARNING, "Skip " + upper(die.die) + " - not ready yet");
            continue;
        }
        found = true;
        m_die_index = row;
        if (PGMDQ_POF_FAMILY_LIST[m_family_index].uses_rif && !check_rif())
            continue;
        if (!check_die_pof(family, die.die, go_on))
        {
            ok = go_on;
            continue;
        }
        if (!create_img())
            continue;
        create_rbf();
    }
    // The die list is an outside file: one without a ready die of the
    // family is the user's to mend, not an internal error.
    if (!found)
        update_msg(PGMDQ_MSG_ERROR, "No die of " + upper(family) + " is ready in the die list");
    return ok && found;
}

bool PGMDQ_POF_CHECKER::check_die_pof(const std::string& family, const std::string& die, bool& go_on)
{
    if (!check_die_dir(family, die))
    {
        update_msg(PGMDQ_MSG_ERROR, "File directory of " + upper(die) + " is missing (" + m_missing_path + ")");
        return false;
    }
    if (!check_converter() || !check_sof())
        return false;
    if (!delete_others())
    {
        go_on = false;
        update_msg(PGMDQ_MSG_ERROR, "Fail to clear directory " + m_die_path);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- presence checks

bool PGMDQ_POF_CHECKER::check_converter()
{
    const PGMDQ_POF_FAMILY& family = PGMDQ_POF_FAMILY_LIST[m_family_index];
    m_converter_exe = std::string(family.dir) + k_converter_ending;
    m_converter_path = get_test_dir() + k_converter_folder + "/" + m_converter_exe;
    m_missing_path = m_converter_path;
    if (FIO_FILE_SYSTEM::exists(m_converter_path))
        return true;
    update_path_missing(std::string(k_converter_name) + " executable of " + family.name);
    return false;
}

bool PGMDQ_POF_CHECKER::check_rif()
{
    const std::string family = PGMDQ_POF_FAMILY_LIST[m_family_index].dir;
    const std::string& die = pgmdq_pof_die_list()[m_die_index].die;
    const std::string tail = family + "/" + die + "/" + die + ".rif";
    m_rif_path = get_test_dir() + tail;
    m_remote_rif_path = second_site_share_dir() + test_short_dir() + tail;
    m_missing_path = m_rif_path;
    if (FIO_FILE_SYSTEM::exists(m_rif_path))
        return true;
    update_path_missing("Redundancy file of " + die);
    return false;
}

std::string pgmdq_pof_test_short_dir()
{
    return test_short_dir();
}

std::string pgmdq_pof_remote_converter_folder()
{
    return test_short_dir() + k_converter_folder + "/";
}
