// PGMDQ_PELLAM_TRELVIN, the board-test page of the diagnostics window.
//
// The engineer picks one device under test (DUT) of the rig and, for it, a
// configuration scheme, a VCCPGM value, a memory storage and a frequency,
// each one table row or "All", and the JTAG hardware of the rig side and of
// the DUT side. "Create Test" turns the choice into test command lines,
// "Run Test" has the board-test core order them, shows the core's process
// lines in the process-skip dialog, writes the raw test-command file and
// runs the tests, appending pass and fail results; "Save msg" writes the
// list to a text file.
//
// Selector values are 0 (nothing), the one-bit value of a table row, or
// PGMD_PLTV_SELECT_ALL for "All". The page owns its board-test manager.
#pragma once

#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class PGMD_PLTV_MANAGER;
class PGMDQ_PLTV_AUTO_CHAIN;

// Colours of the command list's lines.
enum PGMDQ_CMD_LIST_COLOR : unsigned
{
    PGMDQ_CMD_COLOR = 0,
    PGMDQ_PROCESS_COLOR = 1,
    PGMDQ_PASS_RESULT_COLOR = 2,
    PGMDQ_FAIL_RESULT_COLOR = 3,
};

class PGMDQ_PELLAM_TRELVIN : public QWidget
{
    Q_OBJECT
public:
    explicit PGMDQ_PELLAM_TRELVIN(QWidget* parent);
    ~PGMDQ_PELLAM_TRELVIN() override;

    void populate_config_scheme(uint32_t scheme);
    void populate_vccpgm();
    void populate_flash();
    void populate_freq();
    uint32_t get_selected_scheme() const;
    uint32_t get_selected_vccpgm() const;
    uint32_t get_selected_flash() const;
    uint32_t get_selected_freq() const;
    // An internal error unless the value is one bit among the first count.
    static void enforce_valid_enum(uint32_t value, unsigned count);
    void on_jtag(bool dut);
    // A side's hardware by its id, as the dialog's choice sets it: true when
    // the engine took it (the id of "No Hardware" or an unknown cable it
    // refuses, which clears the side).
    bool set_hardware(bool dut, unsigned hardware_id);

    void add_cmd(const QString& text, unsigned color);
    bool is_valid_test_case(uint32_t scheme, uint32_t vccpgm, uint32_t flash, uint32_t freq) const;

    void optimize_test_case();
    bool generate_raw_file();
    bool determine_process(bool);
    bool execute_test();

    QComboBox* m_dut_combo = nullptr;
    QPushButton* m_claim_button = nullptr;
    QLineEdit* m_pellam_hw_edit = nullptr;
    QLineEdit* m_dut_hw_edit = nullptr;
    QPushButton* m_pellam_hw_button = nullptr;
    QPushButton* m_dut_hw_button = nullptr;
    QPushButton* m_reinit_chain_button = nullptr;
    QPushButton* m_desired_chain_button = nullptr;
    PGMDQ_PLTV_AUTO_CHAIN* m_auto_chain = nullptr;
    QGraphicsView* m_chain_view = nullptr;
    QComboBox* m_scheme_combo = nullptr;
    QComboBox* m_vccpgm_combo = nullptr;
    QComboBox* m_flash_combo = nullptr;
    QComboBox* m_freq_combo = nullptr;
    QPushButton* m_create_button = nullptr;
    QListWidget* m_cmd_widget = nullptr;
    QPushButton* m_save_button = nullptr;
    QPushButton* m_delete_button = nullptr;
    QPushButton* m_run_button = nullptr;
    PGMD_PLTV_MANAGER* m_manager = nullptr;
    bool m_populating = false;
    uint32_t m_dut_index = 0;
    uint32_t m_scheme = 0;
    uint32_t m_vccpgm = 0;
    uint32_t m_flash = 0;
    uint32_t m_freq = 0;
    uint8_t m_hardware_set = 0;
    bool m_skip_flash = false;
    bool m_skip_engine = false;

    // What a script does in the user's place (pgmdq_pellam_trelvin_script.cpp),
    // through the buttons' own code. Each answers false with the reason in
    // error when the page cannot do it.
    struct SCRIPT_TEST
    {
        std::string dut, scheme, vccpgm, flash, freq;  // selector texts; empty keeps the page's choice
    };
    struct SCRIPT_PROCESS_ANSWER
    {
        bool generate = false;    // the generation steps left on, else all skipped
        bool skip_flash = false;  // the process dialog's "skip flash programming"
    };
    // A side's hardware by the cable's name ("ByteLancer II [USB-5]").
    bool script_set_hardware(bool dut, const std::string& name, std::string* error);
    // The selectors set to the texts, then Create Test; the lines it added.
    bool script_create_test(const SCRIPT_TEST& test, std::string* error);
    // Run Test with its process dialog answered; ran tells whether the run
    // began. True when at least one test ran and every test passed; verdict
    // holds the failing results with their details (or why none ran).
    bool script_run_test(const SCRIPT_PROCESS_ANSWER& answer, std::string* verdict, bool* ran);

public slots:
    void on_pellam_jtag();
    void on_dut_jtag();
    void on_dut_change(int index);
    void on_scheme_change(int index);
    void on_vccpgm_change(int index);
    void on_flash_change(int index);
    void on_freq_change(int index);
    void on_create_test();
    void on_save_msg();
    void on_delete_test();
    void on_run_test();
    void on_list_change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SELECTOR;
    const SELECTOR& selector_of(int kind) const;
    void populate(int kind);
    void on_value_change(int kind);
    uint32_t get_selected(int kind) const;
    void lay_out(class QLabel* labels[7]);
    void connect_slots();
    void update_run_button();
    // The list's lines in list order, in the local 8-bit encoding.
    std::vector<std::string> list_lines() const;
    bool has_test_line() const;
    // The result lines of the list: true when some ran and all passed.
    bool results_passed(std::string* verdict) const;
    // Set while a script runs the test: the process dialog's answer.
    const SCRIPT_PROCESS_ANSWER* m_script_answer = nullptr;
};
