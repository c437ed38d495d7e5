// The board-test page's batch: creating test command lines from the
// choice, ordering them through the board-test core, the process choice,
// the raw test-command file, the test run and saving the list.
#include "pgmdq_pellam_trelvin.h"

#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_tables.h"
#include "pgmd_pltv_manager.h"
#include "pgmdq_internal_error.h"
#include "pgmdq_miscellaneous.h"
#include "pgmdq_msgs.h"
#include "widgets.h"

#include <memory>

namespace {

// Turns the page's choice into a batch of test command lines and carries that batch through a run,
// with the list widget as the shared store. Creation walks the scheme, VCCPGM, memory and
// frequency tables and adds a line for each accepted combination. A run then goes in fixed order:
// commands are reordered, process lines are chosen and appended, the raw file is generated from
// the whole list, and the tests are executed. Each step rereads the list, so what one step adds is
// input to the next. The two skip flags set at the process choice steer the execution at the end.
constexpr const char* k_source = "pgm/pgmdq/pgmdq_pellam_trelvin_run";
// Run is enabled during creation only when m_hardware_set equals this value, so one side alone is
// not enough.
constexpr uint8_t k_both_sides = 3;
// Marks a detail line under its result. The script side recognises details by the same text, so
// the two constants must stay equal.
const char k_detail_prefix[] = "==========> ";

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the ending.
bool ends_with(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Takes ownership: the message is deleted once post() returns, so callers pass a fresh one and
// must not keep the pointer.
void post(MSG_POST* message)
{
    std::unique_ptr<MSG_POST> owned(message);
    owned->post();
}

// Fills %1, %2, ... of the template in order.
QString fill(QString text, std::initializer_list<std::string> names)
{
    // QString::arg replaces the lowest-numbered marker left, so the order of names decides the
    // places: "@%1 @%2" with A and B gives "@A @B". A name that itself held a marker such as %2
    // would be filled by a later pass.
    for (const std::string& name : names)
        text = text.arg(QString::fromStdString(name));
    return text;
}

// What a script answers in the dialog's place: the first box (all steps)
// checked skips every generation step, cleared leaves them on.
void answer_process_dialog(PGMDQ_PROCESS_DLG& dialog, const PGMDQ_PELLAM_TRELVIN::SCRIPT_PROCESS_ANSWER& answer)
{
    const Qt::CheckState wanted = answer.generate ? Qt::Unchecked : Qt::Checked;
    QCheckBox* all = dialog.m_check_boxes.at(0);
    // A click emits the box's clicked signal, which setting the state directly would not. A
    // three-state box needs up to two clicks to reach a given state, so the bound of three
    // suffices and still ends the loop if the state never comes.
    for (int click = 0; click < 3 && all->checkState() != wanted; ++click)
        all->click();
    PGMDQ_CHECK(all->checkState() == wanted, "all->checkState() == wanted", k_source);
    dialog.m_skip_flash_box.setChecked(answer.skip_flash);
}

}  // namespace

// ---------------------------------------------------------------- test creation

void PGMDQ_PELLAM_TRELVIN::on_create_test()
{
    // Zero means nothing chosen. Row 0 of the database list is therefore never used as a device
    // here, and each mask below starts from a real choice.
    PGMDQ_CHECK(m_dut_index > 0, "m_dut_index > 0", k_source);
    PGMDQ_CHECK(m_scheme > 0, "m_scheme > 0", k_source);
    PGMDQ_CHECK(m_vccpgm > 0, "m_vccpgm > 0", k_source);
    PGMDQ_CHECK(m_flash > 0, "m_flash > 0", k_source);
    PGMDQ_CHECK(m_freq > 0, "m_freq > 0", k_source);
    const uint32_t schemes = get_selected_scheme();
    const uint32_t vccpgms = get_selected_vccpgm();
    const uint32_t flashes = get_selected_flash();
    const uint32_t freqs = get_selected_freq();
    const std::string& dut = PGMD_PLTV_DATABASE_LIST[m_dut_index].name;
    // Each selection is a bit mask tested against one-bit row values, so a mask of 5 takes the
    // rows valued 1 and 4. One scheme, two VCCPGM values, one memory and three frequencies, all
    // accepted, give 1 x 2 x 1 x 3 = 6 lines.
    for (const PGMD_PLTV_TYPE_INFO& s : PGMD_PLTV_SCHEME_LIST)
    {
        if (!(s.value & schemes))
            continue;
        // Unlike the inner levels, a refused scheme is not skipped but fails the check, so the
        // scheme mask must hold only schemes that is_valid_test_case accepts.
        PGMDQ_CHECK(is_valid_test_case(s.value, 0, 0, 0), "Invalid configuration scheme", k_source);
        for (const PGMD_PLTV_TYPE_INFO& v : PGMD_PLTV_VCCPGM_LIST)
        {
            if (!(v.value & vccpgms))
                continue;
            // A zero argument leaves that selector out of the question. VCCPGM, memory and
            // frequency are each tested against the scheme alone, and a refused one skips
            // everything nested below it.
            if (!is_valid_test_case(s.value, v.value, 0, 0))
            {
                pgmdq_msg_debug("%s", fill("For dut %1, combination of configure scheme - %2 and VCCPGM - %3 is invalid",
                                           {dut, s.name, v.name})
                                          .toLocal8Bit()
                                          .constData());
                continue;
            }
            for (const PGMD_PLTV_TYPE_INFO& m : PGMD_PLTV_FLASH_LIST)
            {
                if (!(m.value & flashes))
                    continue;
                if (!is_valid_test_case(s.value, 0, m.value, 0))
                {
                    pgmdq_msg_debug("%s", fill("For dut %1, combination of configure scheme - %2, VCCPGM - %3 and "
                                               "memory storage - %4 is invalid",
                                               {dut, s.name, v.name, m.name})
                                              .toLocal8Bit()
                                              .constData());
                    continue;
                }
                for (const PGMD_PLTV_TYPE_INFO& q : PGMD_PLTV_FREQ_LIST)
                {
                    if (!(q.value & freqs))
                        continue;
                    if (!is_valid_test_case(s.value, 0, 0, q.value))
                    {
                        pgmdq_msg_debug("%s", fill("For dut %1, combination of configure scheme - %2, VCCPGM - %3, "
                                                   "memory storage - %4 and configuration frequency - %5 is invalid",
                                                   {dut, s.name, v.name, m.name, q.name})
                                                  .toLocal8Bit()
                                                  .constData());
                        continue;
                    }
                    // The field order is DUT, scheme, VCCPGM, memory, frequency. The line must
                    // begin with PGMD_PLTV_CMD_STRING, or optimize_test_case will drop it before
                    // the run.
                    add_cmd(fill("CMD @%1 @%2 @%3 @%4 @%5", {dut, s.name, v.name, m.name, q.name}), PGMDQ_CMD_COLOR);
                    if (m_hardware_set == k_both_sides)
                        m_run_button->setEnabled(true);
                    // Saving needs no hardware, so it is enabled by any created line.
                    m_save_button->setEnabled(true);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- ordering and raw file

void PGMDQ_PELLAM_TRELVIN::optimize_test_case()
{
    const QString command = QString::fromStdString(PGMD_PLTV_CMD_STRING);
    // Drops process and result lines of an earlier run, leaving only commands. Going from the end
    // keeps the remaining indexes valid: with three items it visits 2, 1, 0. takeItem hands over
    // ownership, hence the delete.
    for (int i = m_cmd_widget->count(); i-- > 0;)
        if (!m_cmd_widget->item(i)->text().startsWith(command))
            delete m_cmd_widget->takeItem(i);
    std::vector<std::string> lines = list_lines();
    if (lines.empty())
        return;
    // The texts were copied into lines, so the widget can be emptied before the ordered ones are
    // added back.
    m_cmd_widget->clear();
    // The returned array is owned here and freed with delete[]. It must hold at least one entry
    // for each line passed in, since the loop reads that many.
    std::unique_ptr<std::string[]> ordered(
        m_manager->m_generator->optimize_test_case(unsigned(lines.size()), lines.data()));
    for (size_t i = 0; i < lines.size(); ++i)
        add_cmd(QString::fromLocal8Bit(ordered[i].c_str()), PGMDQ_CMD_COLOR);
}

// Passes the whole list, so it belongs after determine_process, when the chosen process lines
// stand behind the commands.
bool PGMDQ_PELLAM_TRELVIN::generate_raw_file()
{
    std::vector<std::string> lines = list_lines();
    PGMDQ_CHECK(lines.size() > 0, "count > 0", k_source);
    return m_manager->generate_raw_file(unsigned(lines.size()), lines.data());
}

// ---------------------------------------------------------------- process choice and run

bool PGMDQ_PELLAM_TRELVIN::determine_process(bool)
{
    std::vector<std::string> lines = list_lines();
    const std::vector<std::string> processes =
        m_manager->m_generator->determine_process(unsigned(lines.size()), lines.data());
    // Both flags are cleared before the dialog, so a cancelled choice leaves no skip from an
    // earlier run.
    m_skip_flash = false;
    m_skip_engine = false;
    PGMDQ_PROCESS_DLG dialog(processes, nullptr);
    // A script's answer sets the boxes without showing the dialog; the code below reads them the
    // same way in both cases. A dismissed dialog returns 0 and ends the run with the commands
    // already reordered.
    if (m_script_answer != nullptr)
        answer_process_dialog(dialog, *m_script_answer);
    else if (dialog.exec() == 0)
        return false;
    const std::vector<std::string> chosen = dialog.get_processes();
    m_skip_flash = dialog.m_skip_flash_box.isChecked();
    m_skip_engine = dialog.m_skip_engine_box.isChecked();
    for (const std::string& line : chosen)
        add_cmd(QString::fromLocal8Bit(line.c_str()), PGMDQ_PROCESS_COLOR);
    return true;
}

// Returns true even when tests fail; the outcome is told by the result lines added to the list.
bool PGMDQ_PELLAM_TRELVIN::execute_test()
{
    std::vector<std::string> lines = list_lines();
    PGMDQ_CHECK(lines.size() > 0, "count > 0", k_source);
    const std::vector<std::string> results =
        m_manager->execute_test(unsigned(lines.size()), lines.data(), m_skip_flash);
    // Holds the colour of the latest result. A pass line followed by two detail lines gives three
    // lines in the pass colour, while a detail before any result fails the check, as the colour is
    // still the command one.
    unsigned color = PGMDQ_CMD_COLOR;
    for (const std::string& text : results)
    {
        if (ends_with(text, PGMD_PASS_INDICATOR))
            add_cmd(QString::fromLocal8Bit(text.c_str()), color = PGMDQ_PASS_RESULT_COLOR);
        else if (ends_with(text, PGMD_FAIL_INDICATOR))
            add_cmd(QString::fromLocal8Bit(text.c_str()), color = PGMDQ_FAIL_RESULT_COLOR);
        else
        {
            PGMDQ_CHECK(color == PGMDQ_PASS_RESULT_COLOR || color == PGMDQ_FAIL_RESULT_COLOR,
                        "color == PGMDQ_PASS_RESULT_COLOR || color == PGMDQ_FAIL_RESULT_COLOR", k_source);
            add_cmd(QString::fromLatin1(k_detail_prefix) + QString::fromLocal8Bit(text.c_str()), color);
        }
    }
    return true;
}

// A raw file that could not be written stops the run: the rig would
// otherwise run the batch against the projects of an earlier run.
void PGMDQ_PELLAM_TRELVIN::on_run_test()
{
    // Runs first because it also removes old results, which would otherwise be sent along with the
    // new batch.
    optimize_test_case();
    if (m_cmd_widget->count() == 0)
        return;
    if (!determine_process(false))
        return;
    // Created after the process choice and kept until the function returns, so it spans both file
    // generation and execution.
    VFCQ_BUSY_DLG busy(QStringLiteral("Please wait while Trelvin is processing..."),
                       QStringLiteral("Programmer Pellam Trelvin and Checker"), this);
    if (!generate_raw_file())
    {
        post(MSG_PGMDQ::E::PGMDQ_COMMON_ERROR_MSG(
            "Can't generate the raw test-command file and projects of the test batch; no test is run"));
        return;
    }
    // With the engine skipped, the run ends after the raw file and the list gains no result lines.
    if (!m_skip_engine)
        execute_test();
}

// ---------------------------------------------------------------- saving the list

void PGMDQ_PELLAM_TRELVIN::on_save_msg()
{
    const std::string file = pgmdq_choose_message_file();
    // An empty name means no file was chosen, and nothing is written.
    if (!file.empty())
        pgmdq_write_lines(file, list_lines());
}
