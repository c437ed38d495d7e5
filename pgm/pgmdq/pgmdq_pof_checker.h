// PGMDQ_POF_CHECKER, the bitstream cross-checker page: the account of the
// remote jobs, the regression run over the shared family and die test tree
// or a personal test of one folder, the skip options, and the message list
// that every step writes to and that can be saved or mailed. Its worker
// threads (PGMWQ_POF_CHECKER_THREAD) run outside commands side by side and
// are polled from the GUI thread.
//
// The deployment values of the test tree are named settings with defaults:
// PGMDQ_POF_FIRST_SITE_SHARE_DIR, PGMDQ_POF_SECOND_SITE_SHARE_DIR,
// PGMDQ_POF_TEST_SHORT_DIR and PGMDQ_POF_EMULATOR_HOST. The die rows (part
// codes and emulator builds) are the data file pof_checker/pof_dies.txt of
// the unshipped data (PGMDQ_POF_DIE_FILE names another), one row a line:
// "family part_code emulator_path ready".
//
// The account's password stays in its line edit: it is never written into
// a file, a script, a command line or a message; a login script finds it
// in its environment.
#pragma once

#include "filepaths.h"
#include "pgmdq_msgs.h"

#include <QCheckBox>
#include <QMutex>
#include <QThread>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class PGM_CHAIN_ELEMENT;
struct PGMDQ_LOGIN_SCRIPT;
class PGMIO_BIT_VECTOR;

using PGMDQ_COMMAND = std::vector<std::string>;

struct PGMDQ_POF_FAMILY
{
    const char* dir;
    const char* name;
    const char* tag;
    uint32_t pad_units;
    uint32_t spare_1;
    uint32_t spare_2;
    bool uses_rif;
    bool ready;
};

struct PGMDQ_POF_DIE
{
    std::string family;
    std::string die;
    std::string emulator;
    bool ready;
};

// One SRAM object file of the folder under test: the die folder followed by
// its name, and the name alone.
struct PGMDQ_SOF_FILE
{
    std::string fullpath;
    std::string name;
};

// What the frame comparison needs of an SRAM object file's bitstream: its
// sections in stream order (kind and length in bits), the ERAM ranges of
// core-frame numbers (first and last, both included), the data width and
// the error-detection row count of its device.
struct PGMDQ_POF_SECTION
{
    uint32_t kind;
    uint64_t bits;
};

struct PGMDQ_POF_LAYOUT
{
    std::vector<PGMDQ_POF_SECTION> sections;
    std::vector<std::pair<uint32_t, uint32_t>> eram;
    unsigned data_width = 0;
    unsigned ed_rows = 0;
    bool is_eram_frame(uint32_t frame) const;
};

extern const PGMDQ_POF_FAMILY PGMDQ_POF_FAMILY_LIST[5];
// The die rows of the deployment's data file and the end row.
const std::vector<PGMDQ_POF_DIE>& pgmdq_pof_die_list();
// Test hook: reads the die rows again (after PGMDQ_POF_DIE_FILE changed).
void pgmdq_pof_test_reload_die_list();
// The host that runs the dies' control-block emulator builds.
std::string pgmdq_pof_emulator_host();
// The test tree's folder below a site's share, and the converter folder
// below it (both ending with "/").
std::string pgmdq_pof_test_short_dir();
std::string pgmdq_pof_remote_converter_folder();

// The name of a personal test's die folder below the chosen folder ("_2",
// "_3", ... after it once the name is taken).
constexpr const char* PGMDQ_POF_DIE_FOLDER = "pof_check";
extern const char* const AUTO_GEN_IMG_NAME;
extern const char* const AUTO_GEN_DAT_NAME;
extern const char* const POF_CHECK_PASS_INDICATOR;
extern const char* const POF_CHECK_FAIL_INDICATOR;

class PGMWQ_POF_CHECKER_THREAD : public QThread
{
public:
    PGMWQ_POF_CHECKER_THREAD();
    ~PGMWQ_POF_CHECKER_THREAD() override;

    PGMDQ_COMMAND m_cmd;
    uint32_t m_index = 0;
    bool m_started = false;
    bool m_done = false;
    uint32_t m_type = 0;
    const std::vector<PGMDQ_COMMAND>* m_cmd_vector = nullptr;
    QMutex m_state_mutex;
    QMutex m_done_mutex;
    std::string m_script;
    uint32_t m_expected_time = 0;
    // Variables the worker's command finds in its environment.
    std::vector<std::pair<std::string, std::string>> m_environment;

    // The worker's script has ended: it finished running with m_done set.
    bool has_ended();

protected:
    void run() override;

private:
    void run_repeated();
};

class PGMDQ_POF_CHECKER : public QWidget
{
    Q_OBJECT
public:
    explicit PGMDQ_POF_CHECKER(QWidget* parent);
    ~PGMDQ_POF_CHECKER() override;

    void update_msg(PGMDQ_MSG_TYPE type, std::string text);

    // The family and die test tree.
    void on_init();
    uint32_t get_index(bool family) const;
    std::string get_test_dir() const;
    bool get_current_dir();
    bool check_family_pof(const std::string& family);
    bool check_die_pof(const std::string& family, const std::string& die, bool& go_on);
    bool check_die_dir(const std::string& family, const std::string& die);
    void update_path_missing(const std::string& what);
    static std::string standardize_dir_seperator(std::string path, bool to_slash);
    bool check_converter();
    bool check_rif();

    // The SRAM object files of the die folder, in name order; compressed
    // ones are restored in place.
    bool check_sof();
    void prepare_sof_memory(uint32_t n);

    // The die folder's clean-ups: emptied down to its SOF files and the
    // die's redundancy file before a check, intermediate files removed
    // while the bitstreams are made, left-overs cleared after it.
    bool rm_rf_file(std::string path);
    bool delete_others();
    void pre_delete_others();
    void delete_others_except();

    // The emulator's DAT files: the word buffer (two bytes a word, low byte
    // first, the caller's to delete[]) and its size in words; null and 0,
    // with "Fail to read " and the path posted, for a file without words or
    // with a line that is no word. get_dat fills at most room words.
    unsigned char* read_dat(FIO_PATH path, unsigned& size);
    static unsigned exam_dat(FIO_PATH path);
    static unsigned get_dat(FIO_PATH path, unsigned char** data, unsigned room);
    static std::string get_rid_intermediate_comment(std::string line);
    // The ICD RBF beside the DAT file (x.dat gives x.icd.rbf): its words,
    // low byte first; not written when the DAT file cannot be read.
    void create_icd_rbf(std::string dat);
    static bool make_sure_and_convert_hex(std::string text, int* digits, unsigned char** bytes);

    // The frame CRC-16's unit responses cached per bit position and message
    // length, the CRC-16 brought up to date for a 16-bit value xor-ed into
    // the message, and the error-detection CRC-32 (column form over rows of
    // cb_data_width bits, or bit-serial with lsb).
    void calculate_crc(unsigned bits, unsigned index);
    uint32_t check_crc_list(unsigned index, unsigned bits) const;
    uint32_t recalculate_crc(uint32_t crc, uint32_t value, unsigned index, unsigned bits);
    static uint32_t calculate_crc32(const unsigned char* data, unsigned start, unsigned num_bits, unsigned init,
                                    unsigned cb_data_width, bool lsb);

    // The frame comparison of one SOF file (its ICD RBF and programmer RBF
    // beside it): the corrected programmer RBF written, "POF checking
    // passed - " or "POF checking failed - " posted; with the debug box the
    // differing core frames' difference files.
    void compare_rbf(const PGMDQ_POF_LAYOUT& layout, std::string sof);
    // The frame comparison over the bitstream of the SOF file's element
    // (its sections, its device's ERAM ranges, data width and
    // error-detection rows).
    void modify_crc_pgm_rbf(PGM_CHAIN_ELEMENT* element, std::string sof);
    static PGMDQ_POF_LAYOUT layout_of(const PGM_CHAIN_ELEMENT& element);

    // The programmer RBF of a SOF file (x.sof gives x.rbf): the bytes of its
    // bitstream's sections in stream order. The element it was made from is
    // the caller's to delete; null, and nothing written, when the
    // programming-data library cannot read the file.
    PGM_CHAIN_ELEMENT* create_pgm_rbf(std::string sof);
    static std::vector<unsigned char> pgm_rbf_bytes(const std::vector<PGMIO_BIT_VECTOR>& sections);
    // A companion file of a SOF file: its path with the ending "sof"
    // replaced ("dat", "img", "rbf", "icd.rbf", ...).
    static std::string sof_companion(const std::string& sof, const char* ending);
    // Waits for the DAT file of SOF entry index while worker index mod
    // threads of m_thread runs: polls every 2 s, gives up after 600 s or
    // once that worker has ended; true when the DAT file exists at the end.
    bool get_dat(unsigned index, unsigned threads);

    // The image job (the images of the die folder's SOF files made on the
    // image host; true when the folder holds an image afterwards) and its
    // Perl script.
    bool create_img();
    bool create_img_perl();
    // The emulator-data jobs: the batch job over up to eight connections
    // (with two or more SOF files it returns once they are started, the
    // workers left in m_thread), its group scripts, and the job of one SOF
    // file (true when the DAT file exists afterwards) with its login script.
    bool create_icd_dat();
    bool create_icd_dat_perl(bool move);
    bool create_icd_dat(std::string sof, std::string dat);
    std::string create_icd_dat_python(std::string sof);

    // The jobs' login scripts, their environment and their runs.
    std::string python_command() const;
    PGMDQ_LOGIN_SCRIPT login_script(const std::string& host, unsigned timeout_s) const;
    std::vector<std::pair<std::string, std::string>> login_environment() const;
    int run_login_script(const std::string& script) const;
    void run_login_pieces(const std::string& script, uint32_t count, uint32_t expected_time, bool wait);
    std::vector<std::string> emulator_command(const std::string& output, const std::string& image_base) const;
    std::string image_host_view() const;
    unsigned image_timeout_s() const;
    // The login scripts of the batch emulator job and of the image job.
    PGMDQ_LOGIN_SCRIPT dat_login_script() const;
    PGMDQ_LOGIN_SCRIPT img_login_script() const;
    // The environment run_thread_pl's workers get beside the page's.
    std::vector<std::pair<std::string, std::string>> m_child_environment;

    // The per-SOF drivers: each SOF file's DAT file made and turned into
    // its ICD RBF, its programmer RBF written and compared; create_rbf one
    // SOF file after another with the single-SOF job (true when a SOF file
    // got to the programmer step), create_rbf_in_thread on the DAT files
    // of the batch job as they arrive (true when a DAT file arrived).
    bool create_rbf();
    bool create_rbf_in_thread();

    // The worker threads and the job runner.
    void run_thread_cmd(const std::vector<PGMDQ_COMMAND>& commands, uint32_t count);
    void run_thread_pl(const std::string& script, const std::string& extension, const std::string& interpreter,
                       const std::string& keyword, uint32_t count, uint32_t expected_time, bool run, bool wait);
    bool create_thread_folder();
    bool move_img(bool move);
    // Polls the workers every 500 ms until none is busy.
    static void wait_for_threads(PGMWQ_POF_CHECKER_THREAD* threads, uint32_t count);
    // Deletes m_thread once none of its workers runs.
    void delete_threads();

    QCheckBox* m_personal_check;
    QCheckBox* m_debug_check;
    QLineEdit* m_username_edit;
    QLineEdit* m_password_edit;
    QComboBox* m_family_combo;
    QComboBox* m_die_combo;
    QCheckBox* m_site_check;
    QLabel* m_location_label;
    QLineEdit* m_dir_edit;
    QPushButton* m_clear_button;
    QPushButton* m_save_button;
    QPushButton* m_check_button;
    QListWidget* m_msg_list;
    QPushButton* m_send_button;
    QGroupBox* m_personal_group;
    QCheckBox* m_skip_img_check;
    QCheckBox* m_skip_dat_check;
    QCheckBox* m_skip_icd_rbf_check;
    PGMWQ_POF_CHECKER_THREAD* m_thread = nullptr;
    uint32_t m_thread_count = 0;
    std::string m_current_path;
    std::string m_die_path;
    std::string m_missing_path;
    std::string m_converter_path;
    std::string m_converter_exe;
    std::string m_rif_path;
    std::string m_remote_rif_path;
    uint32_t m_family_index = 0;
    uint32_t m_die_index = 0;
    uint32_t m_sof_size = 0;
    std::vector<PGMDQ_SOF_FILE> m_sof_files;
    bool m_regression_run = false;
    bool m_skip_img = false;
    bool m_skip_dat = false;
    bool m_skip_icd_rbf = false;
    std::vector<uint32_t> m_crc_index;
    std::vector<uint32_t> m_crc_total_bits;
    std::vector<uint32_t> m_crc_value;

public slots:
    void on_send_enabled();
    void on_site();
    void on_change_family();
    void on_pof_check();
    void on_clear_msg();
    void on_save_msg();
    void on_send_email();
    void on_has_dat();
    void on_has_icd_rbf();
    void on_process_email();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay_out();
    void connect_slots();
    std::vector<std::string> message_lines() const;
    std::string share_dir() const;
    void check_personal_folders();
    void check_personal_folder();
    void check_die_folder();
    // A personal test's die folder: one the checker makes below the chosen
    // folder, holding copies of its SOF files and of the die's RIF, so that
    // the clean-up of the die folder empties nothing of the user's. Empty
    // (with its cause shown) when it could not be made.
    std::string make_personal_die_folder(const std::string& chosen);
    // One SOF file's programmer RBF and its comparison.
    void check_one_sof(const PGMDQ_SOF_FILE& sof);
    void end_of_sof_files(bool any);
    // The decompression script of check_sof; the number of compressed files.
    uint32_t unzip_sof_files();
    static uint32_t unzip_pieces(uint32_t n);
    void restore_unzipped_sof_files(uint32_t n);
    static bool dat_line_word(std::string_view line, uint16_t& word, bool& invalid);
    static unsigned count_dat_words(const std::string& text);
    static unsigned fill_dat_words(const std::string& text, unsigned char* data, unsigned room);
    static bool frames_fit(const PGMDQ_POF_LAYOUT& layout);
    static bool stream_ordered(const PGMDQ_POF_LAYOUT& layout);
    bool fits_layout(const PGMDQ_POF_LAYOUT& layout, size_t icd_size, size_t pgm_size, uint32_t extra,
                     const std::string& sof);
};
