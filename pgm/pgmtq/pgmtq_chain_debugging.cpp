/*
 * Lets the user apply one JTAG operation at a time and logs each applied one as an SVF line. The
 * command box picks a row of the vocabulary table, which decides what the TAP state box offers and
 * which fields can be edited; the state chosen for a command is remembered in m_end_state_index
 * and m_state. Run checks the fields, has the manager apply the pattern, shows the TDO, writes the
 * log line and moves m_current_tap_state. m_initializing and m_updating mute the combo box
 * handlers while code refills the boxes. When the chain fails, it is closed and the tab returns to
 * its start values.
 */
#include "pgmtq_chain_debugging.h"

#include "appframe.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"
#include "pgmtq_msgs.h"
#include "widgets.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

constexpr const char* k_source = "pgmtq_chain_debugging";

// What the tab offers for one command. texts and states run in parallel: row i of the TAP state
// box shows texts[i] and stands for states[i], and size bounds both.
struct COMMAND_VOCABULARY
{
    const QString* texts;
    const int32_t* states;
    int size;
    bool tdi_editable;
    bool clocks_editable;
};

// Row order has to match the PGMTQ_COMMAND_ constants and PGMTQ_COMBOBOX_COMMAND, because the
// command box index is used here directly. An index outside the table, such as the -1 of a box
// with no selection, is an internal error.
const COMMAND_VOCABULARY& vocabulary(int command)
{
    static const COMMAND_VOCABULARY table[PGMTQ_COMMAND_OFFERED] = {
        {PGMTQ_COMBOBOX_RUNTEST_TAP_STATE, PGMTQ_COMBOBOX_RUNTEST_TAP_STATE_VALUE, 4, false, true},
        {PGMTQ_COMBOBOX_SIR_TAP_STATE, PGMTQ_COMBOBOX_SIR_TAP_STATE_VALUE, 3, true, true},
        {PGMTQ_COMBOBOX_SDR_TAP_STATE, PGMTQ_COMBOBOX_SDR_TAP_STATE_VALUE, 3, true, true},
        {PGMTQ_COMBOBOX_TAP_STATE, PGMTQ_COMBOBOX_GOTO_TAP_STATE_VALUE, PGMTQ_STATE_COUNT, false, false},
    };
    if (command < 0 || command >= PGMTQ_COMMAND_OFFERED)
        PGMTQ_INTERNAL_ERROR("Invalid Command Index", k_source);
    return table[command];
}

// The label has no parent yet; the layout it is added to gives it one. The buddy lets the & letter
// in the text move the focus to the field.
QLabel* buddy_label(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// build_layout() places widgets that must already exist, and common_init() fills boxes whose
// signals are already connected, so it depends on its mute flags.
PGMTQ_CHAIN_DEBUGGING::PGMTQ_CHAIN_DEBUGGING(PGMTQ_MANAGER* manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    if (!m_manager)
        PGMTQ_INTERNAL_ERROR("PGMTQ_MANAGER is not initialized", k_source);
    m_description = new QLabel(DEBUGGING_DESCRIPTION_TEXT);
    m_open_button = new QPushButton(QStringLiteral("Open JTAG Chain Log..."));
    m_stop_button = new QPushButton(QStringLiteral("Stop"));
    m_run_button = new QPushButton(QStringLiteral("&Run"));
    m_command_box = new QComboBox;
    m_tap_state_box = new QComboBox;
    m_clocks_edit = new QLineEdit;
    // No range is set, so 0 and negative numbers can be typed; read_count() refuses them at Run.
    m_clocks_edit->setValidator(new QIntValidator(m_clocks_edit));
    m_tdi_edit = new VFCQ_HEX_EDIT(0);
    m_tdo_edit = new VFCQ_HEX_EDIT(0);
    build_layout();
    // Turns a slot without arguments into a click handler that runs inside zui_run_guarded. The
    // combo box handlers need their index and so have lambdas of their own.
    auto guarded = [this](void (PGMTQ_CHAIN_DEBUGGING::*slot)()) {
        return [this, slot] { zui_run_guarded([this, slot] { (this->*slot)(); }); };
    };
    connect(m_open_button, &QPushButton::clicked, this, guarded(&PGMTQ_CHAIN_DEBUGGING::on_open_log));
    connect(m_run_button, &QPushButton::clicked, this, guarded(&PGMTQ_CHAIN_DEBUGGING::on_run));
    connect(m_stop_button, &QPushButton::clicked, this, guarded(&PGMTQ_CHAIN_DEBUGGING::on_stop));
    connect(m_command_box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { zui_run_guarded([this, index] { on_change_command_combobox(index); }); });
    connect(m_tap_state_box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { zui_run_guarded([this, index] { on_change_tap_state_combobox(index); }); });
    common_init();
    m_stop_button->setEnabled(false);
}

PGMTQ_CHAIN_DEBUGGING::~PGMTQ_CHAIN_DEBUGGING() = default;

// The grid belongs to this widget, so widgets made without a parent become its children when laid
// out and are freed with it. Labels sit in columns 0 and 3, fields in 1 and 4, and column 2 is a
// gap; TDI and TDO span columns 1 to 4.
void PGMTQ_CHAIN_DEBUGGING::build_layout()
{
    m_description->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 30);
    auto* top = new QVBoxLayout;
    top->addWidget(m_description);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_open_button);
    buttons->addWidget(m_stop_button);
    top->addLayout(buttons);
    top->addSpacing(5);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    line->setMidLineWidth(0);
    top->addWidget(line);
    top->addSpacing(5);
    grid->addLayout(top, 0, 0, 1, 5);
    grid->addWidget(buddy_label(QStringLiteral("&Command:"), m_command_box), 1, 0);
    grid->addWidget(m_command_box, 1, 1);
    grid->addWidget(buddy_label(QStringLiteral("&Tap State:"), m_tap_state_box), 2, 0);
    grid->addWidget(m_tap_state_box, 2, 1);
    grid->addWidget(buddy_label(QStringLiteral("Cloc&ks:"), m_clocks_edit), 2, 3);
    grid->addWidget(m_clocks_edit, 2, 4);
    grid->addWidget(buddy_label(QStringLiteral("TD&I:"), m_tdi_edit), 3, 0);
    grid->addWidget(m_tdi_edit, 3, 1, 1, 4);
    grid->addWidget(buddy_label(QStringLiteral("TD&O:"), m_tdo_edit), 4, 0);
    grid->addWidget(m_tdo_edit, 4, 1, 1, 4);
    auto* warning = new QLabel(QStringLiteral(
        "Warning: Application of arbitrary Instruction and/or Data Register data patterns may cause permanent damage "
        "to devices and/or hardware."));
    warning->setWordWrap(true);
    grid->addWidget(warning, 5, 0, 1, 4);
    grid->addWidget(m_run_button, 5, 4);
    m_command_box->setMinimumWidth(200);
    m_tap_state_box->setMinimumWidth(200);
    m_run_button->setFixedWidth(m_run_button->sizeHint().width());
    m_clocks_edit->setFixedWidth(m_run_button->sizeHint().width());
    m_tdo_edit->setReadOnly(true);
    // The read-only TDO field takes the window's background colour, so it does not look like an
    // input.
    QPalette palette = m_tdo_edit->palette();
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(QPalette().color(QPalette::Window)));
    m_tdo_edit->setPalette(palette);
    // Comes last because the size hint depends on everything added above. The height is fixed; the
    // width may still grow.
    setFixedHeight(sizeHint().height());
    setMinimumWidth(sizeHint().width());
}

void PGMTQ_CHAIN_DEBUGGING::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

// Sets the tab to a RUNTEST in the idle state. It also runs on a tab in use, so the boxes are
// emptied before they are filled. The signed extension choice survives.
void PGMTQ_CHAIN_DEBUGGING::common_init()
{
    // m_initializing mutes the command handler and m_updating the TAP state handler. Without them,
    // the first item added to an empty box would fire currentIndexChanged(0) and run the handlers
    // on half-set state.
    m_initializing = m_updating = true;
    m_command_box->clear();
    for (int i = 0; i < PGMTQ_COMMAND_OFFERED; ++i)
        m_command_box->addItem(PGMTQ_COMBOBOX_COMMAND[i]);
    m_command_box->setCurrentIndex(PGMTQ_COMMAND_RUNTEST);
    fill_tap_states(PGMTQ_COMMAND_RUNTEST);
    // Row 1 has to be the idle entry of the RUNTEST list, since m_state pairs it with
    // PGMTQ_STATE_IDLE below.
    m_tap_state_box->setCurrentIndex(1);
    m_end_state_index[PGMTQ_COMMAND_RUNTEST] = 1;
    m_end_state_index[PGMTQ_COMMAND_SIR] = m_end_state_index[PGMTQ_COMMAND_SDR] = 0;
    m_end_state_index[PGMTQ_COMMAND_STATE] = 0;
    m_state[PGMTQ_COMMAND_RUNTEST] = m_state[PGMTQ_COMMAND_SIR] = m_state[PGMTQ_COMMAND_SDR] = PGMTQ_STATE_IDLE;
    m_state[PGMTQ_COMMAND_STATE] = PGMTQ_STATE_RESET;
    m_clocks_edit->setReadOnly(false);
    m_tdi_edit->setReadOnly(true);
    m_clocks_edit->clear();
    m_tdi_edit->QLineEdit::setText(QString());
    m_tdo_edit->QLineEdit::setText(QString());
    m_initializing = m_updating = false;
    m_current_tap_state = PGMTQ_STATE_RESET;
    for (QWidget* part : std::initializer_list<QWidget*>{m_command_box, m_tap_state_box, m_clocks_edit, m_tdi_edit,
                                                         m_tdo_edit, m_open_button, m_run_button})
        part->setEnabled(true);
    m_stop_button->setEnabled(false);
}

// common_init() works with the handlers muted, so the new states are announced here: reset as the
// current state, idle as the target of the selected RUNTEST.
void PGMTQ_CHAIN_DEBUGGING::reset_chain_debugging()
{
    common_init();
    emit emit_update_tap_state(PGMTQ_STATE_RESET, PGMTQ_STATE_IDLE);
}

// Adding the first item selects row 0 and fires the box's signal. Callers set m_updating
// beforehand, or that signal would overwrite the remembered row with 0.
void PGMTQ_CHAIN_DEBUGGING::fill_tap_states(int command)
{
    const COMMAND_VOCABULARY& words = vocabulary(command);
    m_tap_state_box->clear();
    for (int i = 0; i < words.size; ++i)
        m_tap_state_box->addItem(words.texts[i]);
}

// Maps a box row to its TAP state. With no valid row, such as index -1, the state last remembered
// for the command is used.
int PGMTQ_CHAIN_DEBUGGING::state_of(int command, int index) const
{
    const COMMAND_VOCABULARY& words = vocabulary(command);
    return index >= 0 && index < words.size ? words.states[index] : m_state[command];
}

// Empties the clocks and TDI fields, so code that fills them has to change the command first. The
// row last chosen for the command comes back: pick row 2 for SDR, switch to SIR and return, and
// row 2 is selected again.
void PGMTQ_CHAIN_DEBUGGING::on_change_command_combobox(int index)
{
    if (m_initializing)
        return;
    m_updating = true;
    m_tap_state_box->clear();
    m_tdi_edit->QLineEdit::setText(QString());
    m_clocks_edit->clear();
    const COMMAND_VOCABULARY& words = vocabulary(index);
    fill_tap_states(index);
    m_tap_state_box->setCurrentIndex(m_end_state_index[index]);
    m_tdi_edit->setReadOnly(!words.tdi_editable);
    m_clocks_edit->setReadOnly(!words.clocks_editable);
    // The TAP state handler is still muted at this point, so the command's target state is sent
    // from here.
    emit emit_update_tap_state(m_current_tap_state, m_state[index]);
    m_updating = false;
}

void PGMTQ_CHAIN_DEBUGGING::on_change_tap_state_combobox(int index)
{
    // m_updating marks a refill by code, not a choice by the user; a negative index means that
    // nothing is selected.
    if (m_updating || index < 0)
        return;
    const int command = m_command_box->currentIndex();
    m_end_state_index[command] = index;
    const int state = state_of(command, index);
    // The manager holds the end states of scans as SVF names. The name table is indexed by TAP
    // state, not by box row.
    if (command == PGMTQ_COMMAND_SIR)
        m_manager->set_end_ir(PGMTQ_SVF_STATE_QSTRING[state]);
    else if (command == PGMTQ_COMMAND_SDR)
        m_manager->set_end_dr(PGMTQ_SVF_STATE_QSTRING[state]);
    m_state[command] = state;
    emit emit_update_tap_state(m_current_tap_state, state);
}

// Takes effect at the next Run, when check_tdi_tck_validity() pads the pattern; text already in
// the TDI field stays as it is.
void PGMTQ_CHAIN_DEBUGGING::on_signed_extension_change(bool s)
{
    m_signed_extension = s;
}

void PGMTQ_CHAIN_DEBUGGING::post_error(MSG_POST* msg)
{
    emit emit_update_session_log(msg, PGMTQ_LOG_ERROR);
}

// The reset also wipes the clocks, TDI and TDO fields, so on_run() returns right after this call.
void PGMTQ_CHAIN_DEBUGGING::after_chain_failure()
{
    m_manager->close_chain();
    reset_chain_debugging();
}

// A usable count converts and is at least 1; a scan's also stays within
// the bound of its buffers (run tests clock in chunks, of any length).
bool PGMTQ_CHAIN_DEBUGGING::read_count(const QString& text, bool scan, int* count)
{
    bool converted = false;
    *count = text.toInt(&converted);
    // toInt() also fails for numbers beyond the int range, so 4294967295 is refused for run tests
    // as well as for scans.
    return converted && *count >= 1 && (!scan || *count <= PGMTQ_MAX_PATTERN_BITS);
}

// Input errors are refused before the manager applies anything. They and a failed transition keep
// the fields for another try, while missing hardware or a failed chain resets the tab. m_applied
// turns true only when the end is reached.
void PGMTQ_CHAIN_DEBUGGING::on_run()
{
    m_applied = false;
    QString tdi = m_tdi_edit->text();
    const QString clocks = m_clocks_edit->text();
    const int index = m_tap_state_box->currentIndex();
    const int command = m_command_box->currentIndex();
    if (!m_manager->is_hardware_set())
    {
        post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_FAIL_INITIAL_CHAIN());
        after_chain_failure();
        return;
    }
    const bool scan = command == PGMTQ_COMMAND_SIR || command == PGMTQ_COMMAND_SDR;
    int count = 0;
    // A clocks text that is no number (the validator lets "-" stand while
    // typing) is refused like a missing count, not as a broken invariant.
    const bool count_valid = read_count(clocks, scan, &count);
    const int state = state_of(command, index);
    // PGMTQ_COMMAND_STATE passes these checks without a count, as a plain move needs none; its
    // empty clocks text gives 0.
    if (command == PGMTQ_COMMAND_RUNTEST && !count_valid)
        return post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_INVALID_TCK());
    if (scan)
    {
        const bool tdi_present = !tdi.isEmpty();
        // The case of both being unusable is tested first, or the message would name TDI alone.
        if (!count_valid && !tdi_present)
            return post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_INVALID_TCK_TDI());
        if (!tdi_present)
            return post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_INVALID_TDI());
        if (!count_valid)
            return post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_INVALID_TCK());
    }
    QString tdo;
    int result = PGMTQ_PATTERN_APPLIED;
    if (scan)
    {
        // The extra byte makes room for a partial last one: 10 bits get 2 bytes, 16 bits get 3.
        // read_count() has already bounded count for scans.
        std::vector<unsigned char> tdi_bits(size_t(count) / 8 + 1, 0);
        unsigned char* bits = tdi_bits.data();
        // On success tdi holds the padded digits without "0x", which is the form written to the
        // log below.
        if (!check_tdi_tck_validity(count, &tdi, &bits))
            return post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_INVALID_TCK_TDI());
        std::vector<unsigned char> tdo_bits(size_t(count) / 8 + 1, 0);
        unsigned char* captured = tdo_bits.data();
        result = m_manager->apply_jtag_pattern(command, state, count, bits, &captured);
        if (result == PGMTQ_PATTERN_APPLIED)
        {
            tdo = convert_byte_to_string(captured, count);
            m_tdo_edit->setText(tdo);
        }
    }
    else
        result = m_manager->apply_jtag_pattern(command, state, count, nullptr, nullptr);
    switch (result)
    {
    case PGMTQ_PATTERN_NO_CHAIN:
        post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_FAIL_INITIAL_CHAIN());
        return after_chain_failure();
    case PGMTQ_PATTERN_SEQUENCE_FAILED:
        post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_FAIL_VJI_SEQUENCE());
        return after_chain_failure();
    case PGMTQ_PATTERN_NO_TRANSITION:
        return post_error(MSG_PGMTQ::E::JTAG_DEBUGGER_FAIL_TRANSITION());
    default:
        break;
    }
    write_jtag_pattern(command, state, count, scan ? tdi : QString(), tdo);
    m_applied = true;
    // The operation leaves the chain in its end state, so current and target are now the same.
    m_current_tap_state = state;
    emit emit_update_tap_state(state, state);
}

// Empty text passes, so a TDI of just "0x" is accepted and padded to all zeros.
bool PGMTQ_CHAIN_DEBUGGING::check_hexadecimal_validity(const QString& text)
{
    for (QChar c : text.toUpper())
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Checks the TDI text against the bit count, pads it to full length and packs it into bits. The
// "0x" prefix is required. With r4 at 12, "0x1234" is too long, "0x7" becomes "007", and "0x8"
// becomes "FF8" with signed extension or "008" without.
bool PGMTQ_CHAIN_DEBUGGING::check_tdi_tck_validity(int count, QString* tdi, unsigned char** bits)
{
    const int r4 = chain_debugging_round_number(count, 4);
    if (!tdi->startsWith(QLatin1String("0x")))
        return false;
    QString digits = tdi->mid(2);
    // The length is compared in 64 bits because the text is not bounded yet; once this passes, 4 *
    // digits.size() is at most r4.
    if (4 * qint64(digits.size()) > r4 || !check_hexadecimal_validity(digits))
        return false;
    // The top bit of the first digit is the sign, so 8 to F count as negative.
    const bool negative = !digits.isEmpty() && digits.left(1).toInt(nullptr, 16) > 7;
    const QChar pad = m_signed_extension && negative ? QLatin1Char('F') : QLatin1Char('0');
    digits = digits.toUpper();
    if (4 * digits.size() < r4)
        digits.prepend(QString(r4 / 4 - digits.size(), pad));
    *tdi = digits;
    m_tdi_edit->setText(digits);
    const int bytes = chain_debugging_round_number(count, 8) / 8;
    QString rest = digits;
    // Bytes are taken from the right, lowest first: "FF8" in two bytes gives F8, then 0F from the
    // single digit left over.
    for (int i = 0; i < bytes; ++i)
    {
        (*bits)[i] = rest.isEmpty() ? 0 : (unsigned char)rest.right(2).toUInt(nullptr, 16);
        rest.chop(2);
    }
    return true;
}

QString PGMTQ_CHAIN_DEBUGGING::convert_byte_to_string(const unsigned char* bits, int count)
{
    return PGMTQ_MANAGER::convert_byte_to_string(bits, count);
}

int PGMTQ_CHAIN_DEBUGGING::chain_debugging_round_number(int value, int multiple)
{
    return PGMTQ_MANAGER::manager_round_number(value, multiple);
}

// Formats an applied operation as one line for the session log. state matters only for RUNTEST and
// STATE, tdi and tdo only for scans.
void PGMTQ_CHAIN_DEBUGGING::write_jtag_pattern(int command, int state, int count, const QString& tdi,
                                               const QString& tdo)
{
    QString line;
    // In SVF "!" starts a comment, so the captured TDO is there for the reader and is not compared
    // on playback. 8 bits give "8 TDI (A5);    !TDO (FF)".
    const QString scan_tail = QString::number(count) + " TDI (" + tdi + ");" + "    !TDO (" + tdo + ")";
    switch (command)
    {
    case PGMTQ_COMMAND_RUNTEST:
        line = JTAG_COMMAND_RUNTEST_KEYWORD + PGMTQ_SVF_STATE_QSTRING[state] + " " + QString::number(count) + " TCK;";
        break;
    case PGMTQ_COMMAND_SIR:
        line = JTAG_COMMAND_SIR_KEYWORD + scan_tail;
        break;
    case PGMTQ_COMMAND_SDR:
        line = JTAG_COMMAND_SDR_KEYWORD + scan_tail;
        break;
    case PGMTQ_COMMAND_STATE:
        line = JTAG_COMMAND_STATE_KEYWORD + PGMTQ_SVF_STATE_QSTRING[state] + ";";
        break;
    default:
        PGMTQ_INTERNAL_ERROR("Invalid Command Index", k_source);
    }
    emit emit_update_session_log(line, PGMTQ_LOG_COMMAND);
}

// Fills the tab from code and, with execute set, runs it as if Run had been clicked. tap_state is
// a row of the TAP state box, not a TAP state value, and scans ignore it and keep their remembered
// end state.
void PGMTQ_CHAIN_DEBUGGING::update_chain_debugging(int command, int tap_state, QString clk, QString tdi,
                                                   bool execute)
{
    // Has to come first: a change of command clears the clocks and TDI fields and refills the TAP
    // state box.
    m_command_box->setCurrentIndex(command);
    if (command == PGMTQ_COMMAND_SIR || command == PGMTQ_COMMAND_SDR)
    {
        m_clocks_edit->setText(clk);
        m_tdi_edit->setText(tdi);
    }
    else if (command == PGMTQ_COMMAND_RUNTEST)
    {
        m_tap_state_box->setCurrentIndex(tap_state);
        m_clocks_edit->setText(clk);
    }
    else
    {
        m_tap_state_box->setCurrentIndex(tap_state);
        m_clocks_edit->setText(QString());
    }
    if (execute)
        on_run();
}

void PGMTQ_CHAIN_DEBUGGING::on_open_log()
{
    VFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(QStringLiteral("Open JTAG Chain Log File"));
    dialog.setNameFilter(QStringLiteral("Session Log Files (*.svf)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    VFCQ_WAIT_CURSOR wait;
    FIO_PATH path(dialog.selectedFiles().first().toStdString());
    path.extension(".svf", "");
    // The test uses the path as path.extension() left it, since that is the path sent on for
    // playback.
    if (QFileInfo::exists(QString::fromStdString(path.fullpath())))
        emit emit_execute_session_log(path);
    else
        std::unique_ptr<MSG_O>(MSG_PGMTQ::O::FILE_DOES_NOT_EXIST(path.fullpath()))->show(nullptr);
}

// The button is disabled before the signal goes out, so a second click cannot ask for the same
// stop again.
void PGMTQ_CHAIN_DEBUGGING::on_stop()
{
    m_stop_button->setEnabled(false);
    emit emit_stop_execute_session_log();
}
