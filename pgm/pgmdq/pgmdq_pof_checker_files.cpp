// The cross-checker's files of a die folder: the SRAM object files found in
// it (restored with gzip's decompressor when they are stored compressed)
// and the clean-ups that empty the folder before a check and clear its
// intermediate and left-over files after it. Every removal and move is a
// program with its arguments, a path always one argument.
#include "pgmdq_pof_checker.h"
#include "pgmdq_pof_checker_scripts.h"

#include "filepaths.h"
#include "pgmdq_internal_error.h"
#include "threads.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
constexpr uint32_t k_files_per_unzip_piece = 100;
const char* const k_unzip_script = "auto_unzipped.pl";
const char* const k_unzip_keyword = "gunzip";

std::string lower_case(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "*.sof" against a name, without regard to case.
bool has_ending(const std::string& name, const std::string& ending)
{
    return name.size() >= ending.size() && lower_case(name.substr(name.size() - ending.size())) == lower_case(ending);
}

bool has_any_ending(const std::string& name, const std::vector<std::string>& endings)
{
    return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return has_ending(name, e); });
}

// The entries directly in a folder, hidden ones left out, each with its
// kind; sorted by name (case_free: without regard to case).
struct ENTRY
{
    std::string name;
    bool is_file;
};

std::vector<ENTRY> list_folder(const std::string& folder, bool case_free)
{
    std::vector<ENTRY> entries;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kind_error;
        entries.push_back({name, entry.is_regular_file(kind_error)});
    }
    std::sort(entries.begin(), entries.end(), [case_free](const ENTRY& a, const ENTRY& b) {
        return case_free ? lower_case(a.name) < lower_case(b.name) : a.name < b.name;
    });
    return entries;
}

std::vector<std::string> files_with_endings(const std::string& folder, const std::vector<std::string>& endings)
{
    std::vector<std::string> names;
    for (const ENTRY& entry : list_folder(folder, false))
        if (entry.is_file && has_any_ending(entry.name, endings))
            names.push_back(entry.name);
    return names;
}

// A gzip stream with the deflate method, and more than its three magic bytes.
bool is_compressed(const std::string& path)
{
    std::string head;
    FIO_READ_ERROR refused;
    if (!fio_read_part(path, 0, 4, head, refused) || head.size() < 4)
        return false;
    return head.compare(0, 3, "\x1F\x8B\x08") == 0;
}

// One line: the decompressed data of path go into path.tmp through
// standard output, so no shell ever sees the path. A stream that does not
// decompress leaves no path.tmp, so the file stays as it was instead of
// being replaced by what little came out.
std::string unzip_statement(const std::string& path)
{
    const std::string in = pgmdq_perl_literal(path), out = pgmdq_perl_literal(path + ".tmp");
    return "{ open(my $o, '>', " + out + ") or last; open(my $k, '>&', \\*STDOUT); open(STDOUT, '>&', $o); "
           "my $s = system('" + std::string(k_unzip_keyword) + "', '-c', '-S', '.sof', '--', " + in +
           "); open(STDOUT, '>&', $k); close($o); unlink(" + out + ") if $s != 0; }\n";
}

PGMDQ_COMMAND removal_command(const std::string& path)
{
    return {"rm", "-f", "--", path};
}

PGMDQ_COMMAND move_command(const std::string& from, const std::string& to)
{
    return {"mv", "-f", "--", from, to};
}

}  // namespace

// ---------------------------------------------------------------- SOF files

void PGMDQ_POF_CHECKER::prepare_sof_memory(uint32_t n)
{
    m_sof_files.clear();
    m_sof_size = n;
    m_sof_files.resize(n);
}

bool PGMDQ_POF_CHECKER::check_sof()
{
    const std::vector<std::string> names = files_with_endings(m_die_path, {".sof"});
    prepare_sof_memory(uint32_t(names.size()));
    if (names.empty())
    {
        update_msg(PGMDQ_MSG_ERROR, "Can't detect any sof in directory " + m_die_path);
        return false;
    }
    for (uint32_t i = 0; i < m_sof_size; ++i)
    {
        m_sof_files[i] = {m_die_path + names[i], names[i]};
        PGMDQ_CHECK(FIO_FILE_SYSTEM::exists(m_sof_files[i].fullpath),
                    "FIO_FILE_SYSTEM::exists(m_sof_files[i].fullpath)", k_source);
    }
    const uint32_t compressed = unzip_sof_files();
    if (compressed > 0)
        restore_unzipped_sof_files(compressed);
    return true;
}

uint32_t PGMDQ_POF_CHECKER::unzip_sof_files()
{
    const std::string script = m_current_path + k_unzip_script;
    rm_rf_file(script);
    uint32_t n = 0;
    {
        std::ofstream output(script);
        PGMDQ_CHECK(output.is_open(), "output != NULL", k_source);
        for (const PGMDQ_SOF_FILE& sof : m_sof_files)
            if (is_compressed(sof.fullpath))
            {
                output << unzip_statement(sof.fullpath);
                ++n;
            }
    }
    if (n > 0 && n <= k_files_per_unzip_piece)
        thr_run(PGMDQ_COMMAND{"perl", script});
    else if (n > k_files_per_unzip_piece)
        run_thread_pl(script, ".pl", "perl", k_unzip_keyword, unzip_pieces(n), 0, true, true);
    rm_rf_file(script);
    return n;
}

uint32_t PGMDQ_POF_CHECKER::unzip_pieces(uint32_t n)
{
    return (n + k_files_per_unzip_piece - 1) / k_files_per_unzip_piece;
}

void PGMDQ_POF_CHECKER::restore_unzipped_sof_files(uint32_t n)
{
    std::vector<PGMDQ_COMMAND> removals, moves;
    for (const PGMDQ_SOF_FILE& sof : m_sof_files)
    {
        const std::string unzipped = sof.fullpath + ".tmp";
        if (!is_compressed(sof.fullpath) || !FIO_FILE_SYSTEM::exists(unzipped))
            continue;
        removals.push_back(removal_command(sof.fullpath));
        moves.push_back(move_command(unzipped, sof.fullpath));
    }
    PGMDQ_CHECK(removals.size() == moves.size(), "delete_vector.size() == move_vector.size()", k_source);
    if (n <= k_files_per_unzip_piece || removals.size() <= k_files_per_unzip_piece)
    {
        for (size_t i = 0; i < removals.size(); ++i)
        {
            thr_run(removals[i]);
            thr_run(moves[i]);
        }
        return;
    }
    run_thread_cmd(removals, unzip_pieces(n));
    run_thread_cmd(moves, unzip_pieces(n));
}

// ---------------------------------------------------------------- the personal die folder

std::string PGMDQ_POF_CHECKER::make_personal_die_folder(const std::string& chosen)
{
    // An earlier run's folder holds its results: each run makes a new one.
    std::string die;
    std::error_code error;
    for (int n = 1; n < 1000 && die.empty(); ++n)
    {
        const std::string name = PGMDQ_POF_DIE_FOLDER + (n == 1 ? std::string() : "_" + std::to_string(n));
        if (fs::create_directory(chosen + name, error))
            die = chosen + name + "/";
        else if (error)
            break;
    }
    if (die.empty())
    {
        update_msg(PGMDQ_MSG_ERROR, "Can't create a die folder of the checker in " + chosen);
        return die;
    }
    const std::string rif = lower_case(pgmdq_pof_die_list()[m_die_index].die + ".rif");
    for (const ENTRY& entry : list_folder(chosen, false))
    {
        const bool wanted = entry.is_file && (has_ending(entry.name, ".sof") || lower_case(entry.name) == rif);
        if (wanted && !fs::copy_file(chosen + entry.name, die + entry.name, error))
        {
            update_msg(PGMDQ_MSG_ERROR, "Can't copy " + chosen + entry.name + " into " + die);
            rm_rf_file(die);
            return std::string();
        }
    }
    return die;
}

// ---------------------------------------------------------------- clean-ups

bool PGMDQ_POF_CHECKER::rm_rf_file(std::string path)
{
    return thr_run(PGMDQ_COMMAND{"rm", "-rf", "--", path}) == 0;
}

bool PGMDQ_POF_CHECKER::delete_others()
{
    const std::string rif = lower_case(pgmdq_pof_die_list()[m_die_index].die + ".rif");
    uint32_t match = 0;
    for (const ENTRY& entry : list_folder(m_die_path, true))
    {
        const std::string path = lower_case(m_die_path + entry.name);
        const bool is_sof = std::any_of(m_sof_files.begin(), m_sof_files.end(),
                                        [&](const PGMDQ_SOF_FILE& sof) { return lower_case(sof.fullpath) == path; });
        if (is_sof)
            ++match;
        else if (lower_case(entry.name) != rif && !rm_rf_file(m_die_path + entry.name))
            return false;
    }
    PGMDQ_CHECK(match == m_sof_size, "match == m_sof_size", k_source);
    return true;
}

void PGMDQ_POF_CHECKER::pre_delete_others()
{
    std::vector<std::string> endings = {".cram"};
    if (!m_skip_dat)
        endings.push_back(".dat");
    endings.insert(endings.end(), {".redfuses", ".hlc4_debug", ".hlc4_info", ".option_bits_out", ".cff"});
    for (const std::string& name : files_with_endings(m_die_path, endings))
        rm_rf_file(m_die_path + name);
}

void PGMDQ_POF_CHECKER::delete_others_except()
{
    std::vector<std::string> kept = {".sof", ".rbf", ".rif"};
    if (m_skip_img)
        kept.push_back(".img");
    if (m_skip_dat)
        kept.push_back(".dat");
    for (const ENTRY& entry : list_folder(m_die_path, false))
        if (entry.is_file && !has_any_ending(entry.name, kept))
            rm_rf_file(m_die_path + entry.name);
}
