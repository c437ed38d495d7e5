// The board-test page driven by a script: the hardware of a side by the
// cable's name, the selectors set by their texts before Create Test, and
// Run Test with its process dialog answered, each through the code the
// page's buttons run.
#include "pgmdq_pellam_trelvin.h"

#include "jtaglink.h"
#include "pgmd_pltv_manager.h"

#include <appframe.h>

namespace {

// Lets a script operate the page and learn the outcome as a bool with a text. Cable names are
// resolved to ids, selector texts are matched to combo entries, and creation and running go
// through the same slots as the buttons. The run's process answer travels through m_script_answer,
// which determine_process reads in place of showing its dialog. Afterwards the verdict is worked
// out from the result lines left in the list, so it depends on their wording and on the detail
// prefix.
const char k_detail_prefix[] = "==========> ";

// Always returns false, so a caller can store the reason and fail in one statement. A null error
// just drops the text.
bool refuse(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool ends_with(const QString& text, const std::string& ending)
{
    return text.endsWith(QString::fromStdString(ending));
}

// The combo's entry of the text chosen; empty text keeps the choice.
bool choose(QComboBox* combo, const std::string& text, const char* selector, std::string* error)
{
    if (text.empty())
        return true;
    if (combo->count() == 0)
        return refuse(error, std::string("the ") + selector + " list is empty until a DUT is chosen");
    // The default match is exact and case-sensitive, so the text must be spelled as the list shows
    // it.
    const int index = combo->findText(QString::fromLocal8Bit(text.c_str()));
    if (index < 0)
    {
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        return refuse(error, std::string("the ") + selector + " list offers no \"" + text + "\" (it offers: " +
                                 offered.join(", ").toLocal8Bit().toStdString() + ")");
    }
    // Qt emits the index change only when the index differs, so naming the current entry triggers
    // nothing.
    combo->setCurrentIndex(index);
    return true;
}

}  // namespace

bool PGMDQ_PELLAM_TRELVIN::script_set_hardware(bool dut, const std::string& name, std::string* error)
{
    const char* side = dut ? "DUT side" : "rig side";
    VJI_HARDWARE cable{};
    // The lookup goes by name while set_hardware wants an id, so the found cable's persistent_id
    // links the two.
    if (vji_find_hardware(name.c_str(), &cable, 0) != VJI_NO_ERROR)
        return refuse(error, "no single cable named \"" + name + "\" for the " + side);
    if (!set_hardware(dut, cable.persistent_id))
        return refuse(error, "the " + std::string(side) + " did not take the cable \"" + name + "\"");
    return true;
}

bool PGMDQ_PELLAM_TRELVIN::script_create_test(const SCRIPT_TEST& test, std::string* error)
{
    // The DUT goes first because the other lists are empty until one is chosen. The first refusal
    // stops the chain, and selectors set before it keep their new values.
    if (!choose(m_dut_combo, test.dut, "DUT", error) || !choose(m_scheme_combo, test.scheme, "scheme", error) ||
        !choose(m_vccpgm_combo, test.vccpgm, "VCCPGM", error) || !choose(m_flash_combo, test.flash, "memory", error) ||
        !choose(m_freq_combo, test.freq, "frequency", error))
        return false;
    if (!m_create_button->isEnabled())
        return refuse(error, "no DUT is chosen");
    // The line count is the only sign of success, since on_create_test returns nothing and
    // silently skips refused combinations.
    const int before = m_cmd_widget->count();
    on_create_test();
    if (m_cmd_widget->count() == before)
        return refuse(error, "the choice adds no new test command line");
    return true;
}

bool PGMDQ_PELLAM_TRELVIN::script_run_test(const SCRIPT_PROCESS_ANSWER& answer, std::string* verdict, bool* ran)
{
    *ran = false;
    if (!has_test_line())
        return refuse(verdict, "the list holds no test command line");
    if (!m_run_button->isEnabled())
        return refuse(verdict, "the hardware of the rig side and of the DUT side is not set");
    // Points at the caller's object, so it is cleared right after the guarded run, before either
    // return. Left set, it would make a later run by button skip the dialog and read a stale
    // answer.
    m_script_answer = &answer;
    *ran = zui_run_guarded([this] { on_run_test(); });
    m_script_answer = nullptr;
    if (!*ran)
        return refuse(verdict, "the run stopped on an internal error");
    // A run that stopped without an internal error, such as on a raw file failure, still has ran
    // true; with no result lines the verdict is "no test ran".
    return results_passed(verdict);
}

// Each failing result with its detail lines, joined by "; ".
bool PGMDQ_PELLAM_TRELVIN::results_passed(std::string* verdict) const
{
    unsigned passed = 0;
    std::string failures;
    bool in_failure = false;
    for (int i = 0; i < m_cmd_widget->count(); ++i)
    {
        const QString text = m_cmd_widget->item(i)->text();
        const bool detail = text.startsWith(QString::fromLatin1(k_detail_prefix));
        // Only a non-detail line changes the state, so details inherit that of the line above. A
        // failing result with one detail yields "result; detail", while details of a passing
        // result are left out.
        if (!detail)
            in_failure = text.startsWith(QStringLiteral("RESULT ")) && ends_with(text, PGMD_FAIL_INDICATOR);
        if (!detail && text.startsWith(QStringLiteral("RESULT ")) && ends_with(text, PGMD_PASS_INDICATOR))
            ++passed;
        // sizeof counts the terminating null, so one less is the prefix length cut from a detail.
        if (in_failure)
            failures += (failures.empty() ? "" : "; ") + text.mid(detail ? int(sizeof k_detail_prefix) - 1 : 0)
                                                             .toLocal8Bit()
                                                             .toStdString();
    }
    // Failures outrank passes: three passes and one failure return false with just the failing
    // text.
    if (!failures.empty())
        return refuse(verdict, failures);
    if (passed == 0)
        return refuse(verdict, "no test ran");
    if (verdict)
        *verdict = std::to_string(passed) + (passed == 1 ? " test passed" : " tests passed");
    return true;
}
