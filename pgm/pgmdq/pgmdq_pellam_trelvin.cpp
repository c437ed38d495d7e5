// The board-test page: layout, the chain of selectors, the rig hardware and
// the command list. Creating, ordering and running tests and saving the
// list are in pgmdq_pellam_trelvin_run.cpp.
#include "pgmdq_pellam_trelvin.h"

#include "memtrack.h"
#include "pgmd_pltv_engine.h"
#include "pgmd_pltv_generator_tables.h"
#include "pgmd_pltv_manager.h"
#include "pgmdq_internal_error.h"
#include "pgmdq_miscellaneous.h"
#include "pgmdq_pltv_auto_chain.h"

#include <appframe.h>

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pellam_trelvin";
const MEM_INITIALIZER mem_initializer("PGMDQ");

// One bit for each side, kept together in m_hardware_set: 1 and 2 make 3 when both have hardware,
// and update_run_button compares with that sum.
constexpr uint8_t k_dut_side = 1;
constexpr uint8_t k_rig_side = 2;
constexpr uint8_t k_both_sides = k_dut_side | k_rig_side;

// The three selectors that depend on the DUT and the scheme.
enum SELECTOR_KIND
{
    // These values index the table in selector_of, so its rows must keep this order.
    VCCPGM = 0,
    FLASH = 1,
    FREQ = 2,
};

const QString& all_text()
{
    // Built at the first call and not at load time, so it does not depend on the string of another
    // unit being initialised already.
    static const QString text = QString::fromStdString(PGMD_PLTV_SELECT_ALL_STRING);
    return text;
}

// The value of the row named text, PGMD_PLTV_SELECT_ALL for "All", else 0.
uint32_t value_of(const QString& text, const PGMD_PLTV_TYPE_INFO* table, unsigned count)
{
    for (unsigned row = 0; row < count; ++row)
    {
        // The row's name is compared first, so a row that itself bore the "All" text would win if
        // it came first in the table. With an empty table the result is 0 even for "All".
        if (text == QString::fromStdString(table[row].name))
            return table[row].value;
        if (text == all_text())
            return PGMD_PLTV_SELECT_ALL;
    }
    return 0;
}

QLabel* label_for(const char* text, QWidget* buddy = nullptr)
{
    // Uses the page's tr(), so the label texts are looked up in the page's translation context.
    auto* label = new QLabel(PGMDQ_PELLAM_TRELVIN::tr(text));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

}  // namespace

// Describes one dependent selector by pointers to members: the page's combo and value, and the two
// mask fields of a DUT row. One set of functions can thus fill, read and check all three.
struct PGMDQ_PELLAM_TRELVIN::SELECTOR
{
    QComboBox* PGMDQ_PELLAM_TRELVIN::*combo;
    uint32_t PGMDQ_PELLAM_TRELVIN::*value;
    const PGMD_PLTV_TYPE_INFO* table;
    unsigned count;
    uint32_t PGMD_PLTV_DATABASE_INFO::*passive_mask;
    uint32_t PGMD_PLTV_DATABASE_INFO::*active_mask;
    // The three texts name the failed condition in internal-error reports, so that shared code
    // still tells which selector was concerned.
    const char* mask_error;      // no allowed value at all
    const char* selected_error;  // no row of the table allowed
    const char* value_error;     // a chosen text that names no row
};

// The kind indexes the table directly and must be one of the SELECTOR_KIND values. The table holds
// no page state, so one static copy serves every page.
const PGMDQ_PELLAM_TRELVIN::SELECTOR& PGMDQ_PELLAM_TRELVIN::selector_of(int kind) const
{
    static const SELECTOR selectors[] = {
        {&PGMDQ_PELLAM_TRELVIN::m_vccpgm_combo, &PGMDQ_PELLAM_TRELVIN::m_vccpgm, PGMD_PLTV_VCCPGM_LIST,
         PGMD_PLTV_VCCPGM_COUNT, &PGMD_PLTV_DATABASE_INFO::passive_vccpgm, &PGMD_PLTV_DATABASE_INFO::active_vccpgm,
         "vccpgm > 0", "selected_vccpgm > 0", "m_vccpgm > 0"},
        {&PGMDQ_PELLAM_TRELVIN::m_flash_combo, &PGMDQ_PELLAM_TRELVIN::m_flash, PGMD_PLTV_FLASH_LIST,
         PGMD_PLTV_FLASH_COUNT, &PGMD_PLTV_DATABASE_INFO::passive_memory, &PGMD_PLTV_DATABASE_INFO::active_memory,
         "flash > 0", "selected_flash > 0", "m_flash > 0"},
        {&PGMDQ_PELLAM_TRELVIN::m_freq_combo, &PGMDQ_PELLAM_TRELVIN::m_freq, PGMD_PLTV_FREQ_LIST,
         PGMD_PLTV_FREQ_COUNT, &PGMD_PLTV_DATABASE_INFO::passive_freq, &PGMD_PLTV_DATABASE_INFO::active_freq,
         "freq > 0", "selected_freq > 0", "m_freq > 0"},
    };
    return selectors[kind];
}

PGMDQ_PELLAM_TRELVIN::PGMDQ_PELLAM_TRELVIN(QWidget* parent) : QWidget(parent)
{
    m_manager = new PGMD_PLTV_MANAGER;

    m_dut_combo = new QComboBox;
    // One entry for each database row, in table order, so the combo's index is also the row's
    // index. on_dut_change relies on this when it stores the index as m_dut_index.
    for (unsigned row = 0; row < PGMD_PLTV_DATABASE_COUNT; ++row)
        m_dut_combo->addItem(tr(PGMD_PLTV_DATABASE_LIST[row].name.c_str()));
    m_dut_combo->setFixedWidth(150);
    m_claim_button = new QPushButton(tr("Claim board"));
    m_claim_button->setFixedSize(m_claim_button->sizeHint());
    m_pellam_hw_edit = new QLineEdit;
    m_dut_hw_edit = new QLineEdit;
    for (QLineEdit* edit : {m_pellam_hw_edit, m_dut_hw_edit})
    {
        edit->setReadOnly(true);
        QPalette palette = edit->palette();
        // The window colour as background shows that the field cannot be typed into; its text
        // comes from set_hardware.
        palette.setColor(QPalette::Base, QPalette().color(QPalette::Window));
        edit->setPalette(palette);
    }
    m_pellam_hw_button = new QPushButton(QStringLiteral("..."));
    m_dut_hw_button = new QPushButton(QStringLiteral("..."));
    m_pellam_hw_button->setFixedWidth(25);
    m_dut_hw_button->setFixedWidth(25);
    m_reinit_chain_button = new QPushButton(QStringLiteral("Re-initialize dut JTAG chain"));
    m_desired_chain_button = new QPushButton(QStringLiteral("Establish desired dut JTAG chain"));
    m_reinit_chain_button->setEnabled(false);
    m_desired_chain_button->setEnabled(false);
    // The scene gets no parent and the view does not take it over, so the destructor deletes it.
    m_auto_chain = new PGMDQ_PLTV_AUTO_CHAIN(nullptr);
    m_chain_view = new QGraphicsView(m_auto_chain);
    m_chain_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_chain_view->setFixedHeight(120);
    m_scheme_combo = new QComboBox;
    m_vccpgm_combo = new QComboBox;
    m_flash_combo = new QComboBox;
    m_freq_combo = new QComboBox;
    m_create_button = new QPushButton(QStringLiteral("Create Test"));
    m_cmd_widget = new QListWidget;
    // Several lines can be selected at once; on_delete_test removes them together.
    m_cmd_widget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_save_button = new QPushButton(QStringLiteral("Save msg"));
    m_delete_button = new QPushButton(QStringLiteral("Delete Test"));
    m_run_button = new QPushButton(QStringLiteral("Run Test"));
    // The list starts empty and has neither a selection nor a test line, so none of the three has
    // anything to work on yet.
    for (QPushButton* button : {m_save_button, m_delete_button, m_run_button})
        button->setEnabled(false);

    // lay_out uses these by index: 0 to 2 belong to the hardware rows, 3 to 6 to the selectors.
    // The frequency label is 5 and the memory label 6, which is not the order of the rows on the
    // page.
    QLabel* labels[7] = {label_for("Select dut unit:", m_dut_combo),
                         label_for("Pellam Trelvin JTAG hardware:", m_pellam_hw_edit),
                         label_for("DUT JTAG hardware:", m_dut_hw_edit),
                         label_for("Configuration Scheme:"),
                         label_for("Vccpgm:"),
                         label_for("Configuration Freq:"),
                         label_for("Memory Storage:")};
    // Limits the four selector labels to the width of "Configuration Scheme:".
    for (int i = 3; i < 7; ++i)
        labels[i]->setMaximumWidth(labels[3]->sizeHint().width());
    lay_out(labels);
    // Called by hand, since the combo reached index 0 while no slot was connected. It puts the
    // page into the state without a DUT: empty selectors, with the claim and create buttons off.
    on_dut_change(0);
    connect_slots();
    setMinimumWidth(600);
}

PGMDQ_PELLAM_TRELVIN::~PGMDQ_PELLAM_TRELVIN()
{
    // Done by hand because the scene and the manager have no Qt parent that would delete them, and
    // the list goes first while the rest of the page still exists. The other widgets are children
    // and follow in the QWidget destructor.
    delete m_cmd_widget;
    m_cmd_widget = nullptr;
    // The view still shows this scene; a QGraphicsScene detaches itself from its views when it is
    // destroyed.
    delete m_auto_chain;
    m_auto_chain = nullptr;
    delete m_manager;
    m_manager = nullptr;
}

void PGMDQ_PELLAM_TRELVIN::lay_out(QLabel* labels[7])
{
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setLineWidth(1);
    separator->setMidLineWidth(0);
    auto* description = new QLabel(tr("Pellam Trelvin will interface with Vantor system for automated configuration "
                                      "checkout, Programmer IP and Programmer engine testing."));
    description->setWordWrap(true);

    auto* dut_row = new QHBoxLayout;
    dut_row->addWidget(labels[0]);
    dut_row->addWidget(m_dut_combo);
    dut_row->addStretch();
    dut_row->addWidget(m_claim_button);
    auto* hardware = new QGridLayout;
    hardware->addLayout(dut_row, 0, 0, 1, 3);
    hardware->addWidget(labels[1], 1, 0);
    hardware->addWidget(m_pellam_hw_edit, 1, 1);
    hardware->addWidget(m_pellam_hw_button, 1, 2);
    hardware->addWidget(labels[2], 2, 0);
    hardware->addWidget(m_dut_hw_edit, 2, 1);
    hardware->addWidget(m_dut_hw_button, 2, 2);

    auto* jtag_group = new QGroupBox(tr("Pellam Trelvin JTAG Interface"));
    auto* jtag = new QVBoxLayout(jtag_group);
    jtag->addWidget(m_chain_view);
    auto* chain_row = new QHBoxLayout;
    chain_row->addWidget(m_reinit_chain_button);
    chain_row->addStretch();
    chain_row->addWidget(m_desired_chain_button);
    jtag->addLayout(chain_row);
    // Taken after the view and the button row are in, as the size hint covers only what the layout
    // already holds.
    jtag_group->setFixedHeight(jtag_group->sizeHint().height());

    auto* test_group = new QGroupBox(tr("Pellam Trelvin Test"));
    auto* test = new QVBoxLayout(test_group);
    auto* selectors = new QGridLayout;
    QComboBox* combos[4] = {m_scheme_combo, m_vccpgm_combo, m_flash_combo, m_freq_combo};
    // Reordered to match the combos above: the memory label 6 goes with the flash combo and the
    // frequency label 5 with the frequency combo. A change to one array has to be made in the
    // other.
    QLabel* combo_labels[4] = {labels[3], labels[4], labels[6], labels[5]};
    for (int row = 0; row < 4; ++row)
    {
        selectors->addWidget(combo_labels[row], row, 0);
        selectors->addWidget(combos[row], row, 1);
    }
    test->addLayout(selectors);
    auto* create_row = new QHBoxLayout;
    create_row->addStretch();
    create_row->addWidget(m_create_button);
    test->addLayout(create_row);
    test->addStretch();

    auto* batch_group = new QGroupBox(tr("Test Command Batch"));
    auto* batch = new QVBoxLayout(batch_group);
    batch->addWidget(m_cmd_widget);
    auto* batch_row = new QHBoxLayout;
    batch_row->addWidget(m_save_button);
    batch_row->addStretch();
    batch_row->addWidget(m_delete_button);
    batch_row->addWidget(m_run_button);
    batch->addLayout(batch_row);

    auto* outer = new QGridLayout;
    outer->addLayout(hardware, 0, 0);
    outer->addWidget(jtag_group, 1, 0);
    outer->addWidget(test_group, 2, 0);
    // Fills the right column over all three rows. With the stretch factors below, extra width goes
    // to the command list and the controls on the left keep theirs.
    outer->addWidget(batch_group, 0, 1, 3, 1);
    outer->setColumnStretch(0, 0);
    outer->setColumnStretch(1, 1);

    auto* page = new QVBoxLayout;
    page->addWidget(description);
    page->addWidget(separator);
    page->addLayout(outer);
    // Installing the layout makes the page the parent of the widgets in it, including those
    // created without one.
    setLayout(page);
}

// Every slot is entered through the guard, so an internal error ends the
// slot's operation and leaves the page usable.
void PGMDQ_PELLAM_TRELVIN::connect_slots()
{
    // Returns a lambda that holds this and the slot by value, because the parameters of the outer
    // lambda are gone when the signal arrives.
    auto guarded = [this](void (PGMDQ_PELLAM_TRELVIN::*slot)()) {
        return [this, slot] { zui_run_guarded([this, slot] { (this->*slot)(); }); };
    };
    auto guarded_int = [this](void (PGMDQ_PELLAM_TRELVIN::*slot)(int)) {
        return [this, slot](int index) { zui_run_guarded([this, slot, index] { (this->*slot)(index); }); };
    };
    connect(m_pellam_hw_button, &QPushButton::clicked, this, guarded(&PGMDQ_PELLAM_TRELVIN::on_pellam_jtag));
    connect(m_dut_hw_button, &QPushButton::clicked, this, guarded(&PGMDQ_PELLAM_TRELVIN::on_dut_jtag));
    // The signal is overloaded in Qt 5, so the int version has to be named. The page is the
    // context object, so the connection ends with it.
    connect(m_dut_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            guarded_int(&PGMDQ_PELLAM_TRELVIN::on_dut_change));
    connect(m_scheme_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            guarded_int(&PGMDQ_PELLAM_TRELVIN::on_scheme_change));
    connect(m_vccpgm_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            guarded_int(&PGMDQ_PELLAM_TRELVIN::on_vccpgm_change));
    connect(m_flash_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            guarded_int(&PGMDQ_PELLAM_TRELVIN::on_flash_change));
    connect(m_freq_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            guarded_int(&PGMDQ_PELLAM_TRELVIN::on_freq_change));
    connect(m_create_button, &QPushButton::clicked, this, guarded(&PGMDQ_PELLAM_TRELVIN::on_create_test));
    connect(m_save_button, &QPushButton::clicked, this, guarded(&PGMDQ_PELLAM_TRELVIN::on_save_msg));
    connect(m_delete_button, &QPushButton::clicked, this, guarded(&PGMDQ_PELLAM_TRELVIN::on_delete_test));
    connect(m_run_button, &QPushButton::clicked, this, guarded(&PGMDQ_PELLAM_TRELVIN::on_run_test));
    connect(m_cmd_widget, &QListWidget::itemSelectionChanged, this, guarded(&PGMDQ_PELLAM_TRELVIN::on_list_change));
}

void PGMDQ_PELLAM_TRELVIN::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

// ---------------------------------------------------------------- selectors

void PGMDQ_PELLAM_TRELVIN::on_dut_change(int index)
{
    const QString text = m_dut_combo->currentText();
    // Stored before the selectors are filled, as populate_config_scheme and populate both check it
    // and read the DUT's row through it.
    m_dut_index = uint32_t(index);
    const bool none = text == QString::fromStdString(PGMD_PLTV_DATABASE_LIST[0].name);
    if (none)
    {
        // Clearing a combo emits currentIndexChanged. Without the flag the slots would look up an
        // empty text, get 0 and report an internal error.
        m_populating = true;
        for (QComboBox* combo : {m_scheme_combo, m_vccpgm_combo, m_flash_combo, m_freq_combo})
            combo->clear();
        m_scheme = m_vccpgm = m_flash = m_freq = 0;
        m_populating = false;
    }
    else
    {
        // Collects the schemes the DUT supports in either mode: active 1 and passive 6 give 7. If
        // no row matched, the mask would stay 0 and populate_config_scheme would report it.
        uint32_t mask = 0;
        for (unsigned row = 0; row < PGMD_PLTV_DATABASE_COUNT; ++row)
            if (text == QString::fromStdString(PGMD_PLTV_DATABASE_LIST[row].name))
            {
                mask = PGMD_PLTV_DATABASE_LIST[row].active_scheme | PGMD_PLTV_DATABASE_LIST[row].passive_scheme;
                break;
            }
        populate_config_scheme(mask);
    }
    // Both need a real DUT, so they are off while the first row is chosen.
    m_claim_button->setEnabled(!none);
    m_create_button->setEnabled(!none);
}

void PGMDQ_PELLAM_TRELVIN::populate_config_scheme(uint32_t scheme)
{
    PGMDQ_CHECK(scheme > 0, "scheme > 0", k_source);
    PGMDQ_CHECK(m_dut_index > 0, "m_dut_index > 0", k_source);
    // Held until the three dependent selectors are filled as well, so that none of the index
    // changes on the way is taken for a choice by the user.
    m_populating = true;
    m_scheme_combo->clear();
    uint32_t selected_scheme = 0;
    // With row values 1, 2 and 4 and a mask of 5, the first and third rows are listed and 1
    // becomes the selected scheme.
    for (unsigned row = 0; row < PGMD_PLTV_SCHEME_COUNT; ++row)
        if (PGMD_PLTV_SCHEME_LIST[row].value & scheme)
        {
            m_scheme_combo->addItem(tr(PGMD_PLTV_SCHEME_LIST[row].name.c_str()));
            if (selected_scheme == 0)
                selected_scheme = PGMD_PLTV_SCHEME_LIST[row].value;
        }
    // Added last, so that index 0, which Qt makes current when the first item enters an empty
    // combo, is the scheme stored in m_scheme below.
    m_scheme_combo->addItem(all_text());
    PGMDQ_CHECK(selected_scheme > 0, "selected_scheme > 0", k_source);
    // Has to be set before the three calls that follow, since they derive their allowed values
    // from it.
    m_scheme = selected_scheme;
    populate_vccpgm();
    populate_flash();
    populate_freq();
    m_populating = false;
}

void PGMDQ_PELLAM_TRELVIN::on_scheme_change(int)
{
    // Index changes made by the page itself end here; populate_config_scheme sets m_scheme
    // directly.
    if (m_populating)
        return;
    m_scheme = value_of(m_scheme_combo->currentText(), PGMD_PLTV_SCHEME_LIST, PGMD_PLTV_SCHEME_COUNT);
    // Zero means that the text named no row and was not "All".
    PGMDQ_CHECK(m_scheme > 0, "m_scheme > 0", k_source);
    // A new scheme rebuilds the dependent selectors, so earlier choices in them fall back to the
    // first allowed value.
    m_populating = true;
    populate_vccpgm();
    populate_flash();
    populate_freq();
    m_populating = false;
}

void PGMDQ_PELLAM_TRELVIN::populate_vccpgm()
{
    populate(VCCPGM);
}

void PGMDQ_PELLAM_TRELVIN::populate_flash()
{
    populate(FLASH);
}

void PGMDQ_PELLAM_TRELVIN::populate_freq()
{
    populate(FREQ);
}

void PGMDQ_PELLAM_TRELVIN::populate(int kind)
{
    // Fills one combo with the values that the DUT allows under the current scheme and selects the
    // first. Both the DUT and the scheme must be set, which the two checks demand.
    const SELECTOR& selector = selector_of(kind);
    PGMDQ_CHECK(m_scheme > 0, "m_scheme > 0", k_source);
    PGMDQ_CHECK(m_dut_index > 0, "m_dut_index > 0", k_source);
    QComboBox* combo = this->*selector.combo;
    combo->clear();
    const PGMD_PLTV_DATABASE_INFO& dut = PGMD_PLTV_DATABASE_LIST[m_dut_index];
    uint32_t allowed = 0;
    // The masks come from the modes the scheme belongs to. With passive schemes 6 and active
    // scheme 1, scheme 2 takes the passive mask, scheme 1 the active mask, and a value with bits
    // of both takes the two joined. With neither, allowed stays 0 and the check below reports it.
    if (dut.passive_scheme & m_scheme)
    {
        allowed = dut.*selector.passive_mask;
        if (dut.active_scheme & m_scheme)
            allowed |= dut.*selector.active_mask;
    }
    else if (dut.active_scheme & m_scheme)
        allowed = dut.*selector.active_mask;
    PGMDQ_CHECK(allowed > 0, selector.mask_error, k_source);
    uint32_t selected = 0;
    for (unsigned row = 0; row < selector.count; ++row)
        if (selector.table[row].value & allowed)
        {
            combo->addItem(tr(selector.table[row].name.c_str()));
            if (selected == 0)
                selected = selector.table[row].value;
        }
    // Stands before "All" is added, so a selector cannot be left offering "All" with no value
    // behind it.
    PGMDQ_CHECK(selected > 0, selector.selected_error, k_source);
    combo->addItem(all_text());
    // Written directly, because on_value_change returns at once while m_populating is set.
    this->*selector.value = selected;
}

void PGMDQ_PELLAM_TRELVIN::on_vccpgm_change(int)
{
    on_value_change(VCCPGM);
}

void PGMDQ_PELLAM_TRELVIN::on_flash_change(int)
{
    on_value_change(FLASH);
}

void PGMDQ_PELLAM_TRELVIN::on_freq_change(int)
{
    on_value_change(FREQ);
}

void PGMDQ_PELLAM_TRELVIN::on_value_change(int kind)
{
    if (m_populating)
        return;
    const SELECTOR& selector = selector_of(kind);
    // A reference to the page's own member, so the lookup result is stored before the check looks
    // at it.
    uint32_t& value = this->*selector.value;
    value = value_of((this->*selector.combo)->currentText(), selector.table, selector.count);
    PGMDQ_CHECK(value > 0, selector.value_error, k_source);
}

uint32_t PGMDQ_PELLAM_TRELVIN::get_selected_scheme() const
{
    // The result is a mask and may hold several bits: "All" becomes every active and passive
    // scheme of the DUT, for example 1 and 6 as 7. Without a DUT, m_scheme is 0 and the check
    // reports it.
    uint32_t scheme = m_scheme;
    if (scheme == PGMD_PLTV_SELECT_ALL)
        scheme = PGMD_PLTV_DATABASE_LIST[m_dut_index].active_scheme | PGMD_PLTV_DATABASE_LIST[m_dut_index].passive_scheme;
    PGMDQ_CHECK(scheme > 0, "scheme > 0", k_source);
    return scheme;
}

uint32_t PGMDQ_PELLAM_TRELVIN::get_selected_vccpgm() const
{
    return get_selected(VCCPGM);
}

uint32_t PGMDQ_PELLAM_TRELVIN::get_selected_flash() const
{
    return get_selected(FLASH);
}

uint32_t PGMDQ_PELLAM_TRELVIN::get_selected_freq() const
{
    return get_selected(FREQ);
}

// "All" stands for exactly the values the selector lists.
uint32_t PGMDQ_PELLAM_TRELVIN::get_selected(int kind) const
{
    const SELECTOR& selector = selector_of(kind);
    uint32_t value = this->*selector.value;
    if (value == PGMD_PLTV_SELECT_ALL)
    {
        const QComboBox* combo = this->*selector.combo;
        PGMDQ_CHECK(combo->count() > 0, "count > 0", k_source);
        // Rebuilt from the entries shown: if the combo lists rows with the values 1 and 4 besides
        // "All", the result is 5.
        value = 0;
        for (int entry = 0; entry < combo->count(); ++entry)
        {
            const QString text = combo->itemText(entry);
            // The "All" entry is itself part of the list and has no value of its own to add.
            if (text == all_text())
                continue;
            const uint32_t row_value = value_of(text, selector.table, selector.count);
            // Each remaining entry must lead back to a row of the table that filled the combo.
            PGMDQ_CHECK(row_value > 0 && row_value != PGMD_PLTV_SELECT_ALL, "found", k_source);
            value |= row_value;
        }
    }
    // Also catches a selector that was cleared because no DUT is chosen, as its stored value is
    // then 0.
    PGMDQ_CHECK(value > 0, selector.mask_error, k_source);
    return value;
}

void PGMDQ_PELLAM_TRELVIN::enforce_valid_enum(uint32_t value, unsigned count)
{
    // Must come before the loop below, which needs a set bit to stop at.
    PGMDQ_CHECK(value > 0, "enumerator > 0", k_source);
    unsigned lowest = 0;
    while (!(value & (1u << lowest)))
        ++lowest;
    // The position of the lowest bit must lie within the table's count. The value 4 with a count
    // of 3 has its bit at position 2 and passes; 8 has it at position 3 and is reported.
    PGMDQ_CHECK(count > 0 && lowest < count, "found", k_source);
    // Clearing the lowest set bit must leave nothing, so exactly one bit is allowed: 4 & 3 is 0,
    // while 6 & 5 leaves 4 and is reported.
    PGMDQ_CHECK((value & (value - 1)) == 0, "value == 1", k_source);
}

// ---------------------------------------------------------------- rig hardware

void PGMDQ_PELLAM_TRELVIN::on_pellam_jtag()
{
    on_jtag(false);
}

void PGMDQ_PELLAM_TRELVIN::on_dut_jtag()
{
    on_jtag(true);
}

// The programmer window's hardware dialog, when its module is there; a
// cancelled dialog, its "No Hardware" entry and a missing module all leave
// an id that the engine refuses.
void PGMDQ_PELLAM_TRELVIN::on_jtag(bool dut)
{
    set_hardware(dut, pgmdq_run_hardware_dialog());
}

bool PGMDQ_PELLAM_TRELVIN::set_hardware(bool dut, unsigned hardware_id)
{
    const uint8_t side = dut ? k_dut_side : k_rig_side;
    std::string name = "No hardware";
    // The engine decides whether the id is usable, and its stored hardware name is read only after
    // it agreed. On refusal the field shows "No hardware" and the side's bit is cleared, even if
    // an earlier choice had set it.
    const bool set = m_manager->m_engine->set_vji_hardware(dut, hardware_id);
    if (set)
    {
        name = dut ? m_manager->m_engine->m_dut_hardware_name : m_manager->m_engine->m_pellam_hardware_name;
        // From 2, with only the rig set, a successful DUT choice gives 3. A later refusal for the
        // DUT brings it back to 2 and leaves the rig's bit alone.
        m_hardware_set |= side;
    }
    else
        m_hardware_set &= uint8_t(~side);
    (dut ? m_dut_hw_edit : m_pellam_hw_edit)->setText(tr(name.c_str()));
    // Follows the change of the bits, which the button's state is computed from.
    update_run_button();
    return set;
}

// ---------------------------------------------------------------- command list

void PGMDQ_PELLAM_TRELVIN::add_cmd(const QString& text, unsigned color)
{
    static const Qt::GlobalColor colors[] = {Qt::darkYellow, Qt::blue, Qt::darkGreen, Qt::red};
    // The colour also indexes the table above, so it is checked before its first use.
    PGMDQ_CHECK(color < 4, "Invalid color", k_source);
    // Command and process lines are entered once: if a line already begins with the new text,
    // whatever follows it, nothing is added. Lines in the other two colours may repeat.
    if (color == PGMDQ_CMD_COLOR || color == PGMDQ_PROCESS_COLOR)
        for (int i = 0; i < m_cmd_widget->count(); ++i)
            if (m_cmd_widget->item(i)->text().startsWith(text))
                return;
    auto* item = new QListWidgetItem(text);
    item->setForeground(QBrush(colors[color]));
    // The list owns the item from here on. The save and run buttons are not updated by this
    // function.
    m_cmd_widget->addItem(item);
}

bool PGMDQ_PELLAM_TRELVIN::is_valid_test_case(uint32_t scheme, uint32_t vccpgm, uint32_t flash, uint32_t freq) const
{
    const PGMD_PLTV_DATABASE_INFO& dut = PGMD_PLTV_DATABASE_LIST[m_dut_index];
    // The scheme must be a single bit here, unlike the mask from get_selected_scheme; several bits
    // are an internal error, not an invalid case.
    enforce_valid_enum(scheme, PGMD_PLTV_SCHEME_COUNT);
    bool valid = (scheme & (dut.passive_scheme | dut.active_scheme)) != 0;
    // If the DUT lists the scheme in both modes, the passive masks decide alone.
    const bool passive = (scheme & dut.passive_scheme) != 0;
    struct CHECK
    {
        uint32_t value;
        unsigned count;
        uint32_t passive_mask;
        uint32_t active_mask;
    };
    const CHECK checks[] = {
        {vccpgm, PGMD_PLTV_VCCPGM_COUNT, dut.passive_vccpgm, dut.active_vccpgm},
        {flash, PGMD_PLTV_FLASH_COUNT, dut.passive_memory, dut.active_memory},
        {freq, PGMD_PLTV_FREQ_COUNT, dut.passive_freq, dut.active_freq},
    };
    for (const CHECK& check : checks)
    {
        // A value of 0 places no demand on the case and is skipped. After the first mismatch the
        // remaining values are not examined either.
        if (!valid || check.value == 0)
            continue;
        enforce_valid_enum(check.value, check.count);
        // With a passive mask of 3, the value 2 is accepted and the value 4 makes the case
        // invalid.
        valid = (check.value & (passive ? check.passive_mask : check.active_mask)) != 0;
    }
    return valid;
}

void PGMDQ_PELLAM_TRELVIN::on_delete_test()
{
    // A list of its own, so deleting items does not disturb the loop. The check expects a
    // selection, which on_list_change ensures by enabling the button only while there is one.
    const QList<QListWidgetItem*> items = m_cmd_widget->selectedItems();
    PGMDQ_CHECK(items.size() > 0, "items.size() > 0", k_source);
    for (QListWidgetItem* item : items)
    {
        PGMDQ_CHECK(item != nullptr, "item != NULL", k_source);
        m_cmd_widget->removeItemWidget(item);
        // Deleting a QListWidgetItem also takes it out of its list widget.
        delete item;
    }
    // The last test line may have been among the deleted ones.
    update_run_button();
    m_save_button->setEnabled(m_cmd_widget->count() > 0);
}

void PGMDQ_PELLAM_TRELVIN::on_list_change()
{
    m_delete_button->setEnabled(!m_cmd_widget->selectedItems().isEmpty());
}

// "Run Test" needs a test command line and the hardware of both sides.
void PGMDQ_PELLAM_TRELVIN::update_run_button()
{
    // Computed afresh from the hardware bits and the list, so it can be called after any change to
    // either. The list is searched only when both bits are set.
    m_run_button->setEnabled(m_hardware_set == k_both_sides && has_test_line());
}

bool PGMDQ_PELLAM_TRELVIN::has_test_line() const
{
    // Lines are told apart by their beginning, so process lines and other entries do not count as
    // tests.
    const QString command = QString::fromStdString(PGMD_PLTV_CMD_STRING);
    for (int i = 0; i < m_cmd_widget->count(); ++i)
    {
        PGMDQ_CHECK(m_cmd_widget->item(i) != nullptr, "m_cmd_widget->item(i) != NULL", k_source);
        if (m_cmd_widget->item(i)->text().startsWith(command))
            return true;
    }
    return false;
}

std::vector<std::string> PGMDQ_PELLAM_TRELVIN::list_lines() const
{
    std::vector<std::string> lines;
    // Keeps the order on the screen and converts each text to the local 8-bit encoding; an empty
    // list gives an empty vector.
    for (int i = 0; i < m_cmd_widget->count(); ++i)
        lines.push_back(m_cmd_widget->item(i)->text().toLocal8Bit().toStdString());
    return lines;
}
