/*
 * Lets the user choose devices by family and name, or, with m_define_flash set, maintain the list
 * of user-defined CFI flashes. common_init() reads the mode, filter and start-name members, so
 * they have to be set before it is called. It fills the family list, and each change of the
 * current family rebuilds the device rows. The rows and their check marks are therefore
 * short-lived; m_selected_devices carries the choice from one family to the next and the marks are
 * restored from it. Adding, editing and removing a device keeps the registered ids and the device
 * index in step, undoing the first when the second refuses.
 */
#include "pgmwq_device_dlg.h"

#include "pgmwq.h"
#include "pgmwq_add_device_dlg.h"
#include "pgmwq_define_cfi_flash_dlg.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_ieudd_dlg.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_list_item.h"
#include "pgmwq_list_widget.h"
#include "pgmwq_msgs.h"
#include "pgmwq_user_device_ids.h"

#include "devicedb.h"
#include "devicenames.h"
#include "flashdb.h"
#include "helpviewer.h"
#include "pgme_programmer.h"
#include "pgmio_files.h"
#include "settings.h"

#include <appframe.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char* const source = "pgmwq_device_dlg";

// Rows of both lists carry a family number, which is 0 on device rows, and a check flag. The
// variant is stored on family rows alone, so item_flash_type() must not be given a device row.
constexpr int family_role = Qt::UserRole;
constexpr int check_role = Qt::UserRole + 1;
constexpr int variant_role = Qt::UserRole + 2;

// m_icons, in order.
enum
{
    // These values index m_icons, so their order has to match the list of icon names at the end of
    // the constructor. A family row uses the disabled-style pair, a device row the ordinary pair.
    icon_checked = 0,
    icon_unchecked = 1,
    icon_family_unchecked = 2,
    icon_family_checked = 3,
};

// The die type of the 4-Gbit CFI flash, offered only with "pgm_allow_cfi4g".
constexpr DEV_DEVICE_ENUM cfi_4g_die = DEV_DEVICE_ENUM(397);
// Configuration scheme of the devices a serial configuration list offers.
constexpr unsigned active_serial_scheme = 7;

// Families of the FPGAs that can run the serial flash loader: the dialog
// that picks a loader must offer them, whether or not a device of theirs
// names conversion data.
bool runs_flash_loader(DEV_FAMILY_ENUM family)
{
    // The families are gathered on the first call and kept until the program ends, so later calls
    // cost only a search. A family is entered once for each device that qualifies; the repeats do
    // not affect the search.
    static const std::vector<DEV_FAMILY_ENUM> families = [] {
        std::vector<DEV_FAMILY_ENUM> found;
        for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
            if (device && !device->is_user_device() && pgmio_runs_serial_flash_loader(device))
                found.push_back(device->get_user_family_type());
        return found;
    }();
    return std::find(families.begin(), families.end(), family) != families.end();
}

// The row whose check icon (x 7 to 15) lies at pos; null elsewhere.
QListWidgetItem* icon_item(const QListWidget* list, QPoint pos)
{
    return pos.x() >= 7 && pos.x() <= 15 ? list->itemAt(pos) : nullptr;
}

void remove_first(std::deque<const PGM_DEVICE*>& devices, const PGM_DEVICE* device)
{
    // One entry is removed for each call, and a device that is not there is ignored.
    // check_device() adds one entry for each mark, so the two balance.
    const auto it = std::find(devices.begin(), devices.end(), device);
    if (it != devices.end())
        devices.erase(it);
}

bool contains(const std::deque<const PGM_DEVICE*>& devices, const PGM_DEVICE* device)
{
    return std::find(devices.begin(), devices.end(), device) != devices.end();
}

bool listed(const PGM_DEVICE* device)
{
    // Nameless devices are left out here, and create_device_list() depends on that when it
    // overwrites the last character of a name.
    return device && !device->is_hidden() && !device->get_name().empty();
}

// A device the user defined (the built-in generic records of family 68 are
// no such).
bool is_user_defined(const PGM_DEVICE* device)
{
    return device && device->get_user_family_type() == DEV_FAMILY_GENERIC && device->is_user_device();
}

bool grammar_names_it(const PGM_DEVICE* device)
{
    return PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(device->get_name()) ||
           PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(device->get_name());
}

QPushButton* button(const char* text, QWidget* parent)
{
    return new QPushButton(QObject::tr(text), parent);
}

}  // namespace

PGMWQ_DEVICE_DLG::PGMWQ_DEVICE_DLG(QWidget* parent, std::string title, unsigned int flags)
    : VFCQ_DIALOG(parent), m_flags(flags)
{
    setWindowTitle(tr(title.c_str()));
    setWindowIcon(vfcq_get_icon(479));
    m_family_list = new PGMWQ_LIST_WIDGET(this);
    m_family_list->setMinimumSize(210, 330);
    m_device_list = new PGMWQ_LIST_WIDGET(this);
    m_device_list->setMinimumSize(180, 330);
    // Several rows may be selected by default; common_init(), flash_common_init() and a matching
    // start device narrow this to one.
    m_device_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ok_button = button("OK", this);
    m_cancel_button = button("Cancel", this);
    m_new_button = button("New...", this);
    m_import_button = button("Import...", this);
    m_export_button = button("Export...", this);
    m_edit_button = button("Edit...", this);
    m_remove_button = button("Remove", this);
    m_uncheck_all_button = button("Uncheck All", this);
    // Check, Check All and Uncheck are in no layout: they keep the states
    // and connections the keys and the automation rely on.
    m_check_button = button("Check", this);
    m_check_all_button = button("Check All", this);
    m_uncheck_button = button("Uncheck", this);
    for (QPushButton* hidden : {m_check_button, m_check_all_button, m_uncheck_button})
        hidden->setVisible(false);

    auto* family_group = new QGroupBox(tr("Device family"), this);
    (new QVBoxLayout(family_group))->addWidget(m_family_list);
    auto* device_group = new QGroupBox(tr("Device name"), this);
    auto* device_row = new QHBoxLayout(device_group);
    device_row->addWidget(m_device_list);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* maintenance :
         {m_new_button, m_import_button, m_export_button, m_edit_button, m_remove_button, m_uncheck_all_button})
        buttons->addWidget(maintenance);
    buttons->addStretch();
    device_row->addLayout(buttons);
    auto* groups = new QHBoxLayout;
    groups->addWidget(family_group);
    groups->addWidget(device_group);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));

    // The connections name signals and slots by signature text, which the compiler does not check
    // against the class. A slot that is renamed or gets other parameters has to be changed here as
    // well.
    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(on_ok()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(on_cancel()));
    PGMWQ_CONNECT(m_family_list, SIGNAL(currentRowChanged(int)), this, SLOT(on_select_family(int)));
    PGMWQ_CONNECT(m_device_list, SIGNAL(itemSelectionChanged()), this, SLOT(on_select_device()));
    PGMWQ_CONNECT(m_device_list, SIGNAL(itemDoubleClicked(QListWidgetItem*)), this,
                  SLOT(on_double_click_device(QListWidgetItem*)));
    PGMWQ_CONNECT(m_device_list, SIGNAL(mouse_click(QPoint)), this, SLOT(on_click_device(QPoint)));
    PGMWQ_CONNECT(m_check_button, SIGNAL(clicked()), this, SLOT(on_check()));
    PGMWQ_CONNECT(m_check_all_button, SIGNAL(clicked()), this, SLOT(on_check_all()));
    PGMWQ_CONNECT(m_uncheck_button, SIGNAL(clicked()), this, SLOT(on_uncheck()));
    PGMWQ_CONNECT(m_uncheck_all_button, SIGNAL(clicked()), this, SLOT(on_uncheck_all()));
    PGMWQ_CONNECT(m_new_button, SIGNAL(clicked()), this, SLOT(on_new()));
    PGMWQ_CONNECT(m_edit_button, SIGNAL(clicked()), this, SLOT(on_edit()));
    PGMWQ_CONNECT(m_remove_button, SIGNAL(clicked()), this, SLOT(on_remove()));
    PGMWQ_CONNECT(m_import_button, SIGNAL(clicked()), this, SLOT(on_import()));
    PGMWQ_CONNECT(m_export_button, SIGNAL(clicked()), this, SLOT(on_export()));

    for (const char* name : {"pgmwq_check_icon", "pgmwq_uncheck_icon", "pgmwq_disabled_icon", "pgmwq_disabled_check_icon"})
        m_icons << QIcon(QString(":icons/%1.png").arg(name));
}

PGMWQ_DEVICE_DLG::~PGMWQ_DEVICE_DLG()
{
    // Clearing the lists must not run the selection slots on a dialog
    // half torn down.
    m_family_list->disconnect();
    m_device_list->disconnect();
    m_family_list->clear();
    m_device_list->clear();
    // The dialog owns these records. A caller that takes one of them out of m_selected_devices has
    // to be done with it before the dialog is destroyed.
    for (const PGM_DEVICE* device : m_created_devices)
        delete device;
    delete m_family_list;
    delete m_device_list;
}

// ------------------------------------------------------------------ preparing

void PGMWQ_DEVICE_DLG::common_init()
{
    if (!m_title.empty())
        setWindowTitle(QString::fromLocal8Bit(m_title.c_str()));
    m_check_all_button->setEnabled(true);
    m_uncheck_all_button->setEnabled(false);
    // Flash mode has its own preparation and uses none of the family and device filters below.
    if (m_define_flash)
        return flash_common_init();
    if (m_single_selection || m_mode == PGM_IN_SOCKET || m_mode == PGM_ACTIVE_SERIAL)
    {
        for (QPushButton* off : {m_new_button, m_import_button, m_export_button})
            off->setEnabled(false);
        // One selected row at a time is what on_select_device() requires in a single choice, where
        // it treats the selection as the choice.
        m_device_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_check_all_button->setEnabled(false);
        m_uncheck_all_button->setEnabled(false);
    }
    m_family_list->clear();
    create_list();
    // create_family_list() has already looked up the start device and noted its family. Making
    // that family's row current runs on_select_family(), which builds the device rows, and
    // restore_selected_device() then marks the device among them.
    if (!m_start_device_name.empty())
    {
        for (int row = 0; row < m_family_list->count(); ++row)
        {
            QListWidgetItem* item = m_family_list->item(row);
            if (get_family(item) != m_start_family)
                continue;
            m_family_list->setCurrentRow(row);
            set_check_role(item, true);
            break;
        }
        // OK stays disabled when no listed device bears the start name, because nothing was put
        // into m_selected_devices.
        m_ok_button->setEnabled(!m_selected_devices.empty());
        m_check_button->setVisible(false);
        m_uncheck_button->setVisible(false);
        m_check_all_button->setEnabled(false);
        m_uncheck_all_button->setEnabled(false);
        return;
    }
    // Selecting the first row fills the device list through on_select_family(). In a single
    // selection OK then waits until on_select_device() has recorded a device.
    m_family_list->setCurrentRow(0);
    if (m_single_selection)
        m_ok_button->setEnabled(false);
}

void PGMWQ_DEVICE_DLG::create_list()
{
    create_family_list();
    m_family_list->sortItems(Qt::AscendingOrder);
}

// Families are found by walking the device index, so a family gets a row only if at least one of
// its devices passes both filters. Comparing with last_family merely saves work on runs of one
// family; the text search is what prevents a second row when a family turns up again later in the
// index.
void PGMWQ_DEVICE_DLG::create_family_list()
{
    m_family_list->clear();
    DEV_FAMILY_ENUM last_family = DEV_FAMILY_INVALID;
    bool start_found = false;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (!listed(device))
            continue;
        const DEV_FAMILY_ENUM family = device->get_user_family_type();
        if (!can_add_family(family) || !can_add_device(device))
            continue;
        if (family != last_family)
        {
            QString text = family == DEV_FAMILY_GENERIC ? QString::fromStdString(PGMWQ_DEVICE_USER_DEFINED_STR)
                                                        : QString::fromLatin1(dstr_get_user_string(family));
            // The text is changed before the search below, since the rows already in the list
            // carry the changed form.
            text.replace("Flash Memory", "CFI Flash Memory");
            if (m_family_list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            {
                // A parallel loader flash family can have up to three rows with the same family
                // number, told apart only by their variant. With both variants allowed these are
                // the plain, the quad SPI and the NAND row.
                const bool parallel = pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH);
                // Plain rows of every family are stored as CFI, which item_flash_type() reports as
                // NONE; only the two special rows yield a variant.
                m_family_list->addItem(create_family_item(text, family, PGMWQ_FLASH_TYPE_CFI));
                if (parallel && m_allow_qspi)
                    m_family_list->addItem(create_family_item("Quad SPI Flash Memory", family, PGMWQ_FLASH_TYPE_QSPI));
                if (parallel && m_allow_nand)
                    m_family_list->addItem(create_family_item("NAND Flash Memory", family, PGMWQ_FLASH_TYPE_NAND));
            }
        }
        // The first device with exactly the start name is taken. It has passed the filters above,
        // so a start device that is not allowed here is simply not preselected.
        if (!m_start_device_name.empty() && !start_found && device->get_name() == m_start_device_name)
        {
            m_selected_devices.push_back(device);
            m_start_family = family;
            m_device_list->setSelectionMode(QAbstractItemView::SingleSelection);
            start_found = true;
        }
        last_family = family;
    }
}

// ------------------------------------------------------------------ catalogue rules

// With flags, the catalogue holds the flashes a parent FPGA takes: bit 0
// the serial ones, bit 1 the parallel ones.
bool PGMWQ_DEVICE_DLG::can_attach_flash_family(DEV_FAMILY_ENUM family) const
{
    if (!pgm_family_has(family, PGM_FAMILY_FEATURE::ATTACHED_FLASH))
        return false;
    // Parallel flashes need only a parent element, while serial ones also need its device, whose
    // family may rule them out. With m_flags at 3 both kinds can pass, with 1 only the serial
    // ones.
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
        return (m_flags & 2) != 0 && m_parent_element;
    const PGM_DEVICE* fpga = m_parent_element ? m_parent_element->get_device() : nullptr;
    return (m_flags & 1) != 0 && fpga &&
           !pgm_family_has(fpga->get_user_family_type(), PGM_FAMILY_FEATURE::NO_SERIAL_FLASH_CHILD);
}

// The first condition that applies decides alone: flags come before fixed families, those before
// trait families, and the mode is looked at last. Changing the order changes the catalogue when
// more than one of them is set.
bool PGMWQ_DEVICE_DLG::can_add_family(DEV_FAMILY_ENUM family) const
{
    if (family < 1 || family > 68)
        return false;
    if (m_flags != 0)
        return can_attach_flash_family(family);
    if (m_fixed_families)
        return pgm_family_has(family, PGM_FAMILY_FEATURE::PIN_STATE_EDITOR);
    // The bound of 67 leaves out family 68, which the general range check above still admits.
    if (m_trait_families)
        return family <= 67 &&
               (DEV_FAMILY_MANAGER::test_trait_of(family, DEV_FAMILY_TRAIT_CONVERTIBLE) || runs_flash_loader(family));
    if (m_mode == PGM_JTAG)
        return !pgm_family_has(family, PGM_FAMILY_FEATURE::ATTACHED_FLASH);
    // Other modes accept the family as a whole and leave the decision to can_add_device().
    return true;
}

bool PGMWQ_DEVICE_DLG::can_add_device(const PGM_DEVICE* device) const
{
    if (!device)
        PGMWQ_INTERNAL_ERROR("device != NULL", source);
    // A device without a grammar field is not refused here. One that has the field is refused when
    // neither its package name nor its full name is covered by the grammar.
    const bool grammar_refuses = device->get_grammar_field() != 0 && !grammar_names_it(device);
    if (m_mode == PGM_MODE_NOT_GIVEN)
    {
        // Fixed and trait families are answered right here, so the index and 4-Gbit checks at the
        // end do not apply to them. Only a catalogue made by flags goes on to those checks.
        if (m_fixed_families)
        {
            const unsigned family = device->get_user_family_type();
            const unsigned device_class = device->get_class_field();
            return device->get_grammar_field() != 0 && family >= 1 && family <= 67 && device_class >= 1 &&
                   device_class <= 18;
        }
        if (m_trait_families)
            return device->get_grammar_field() == 0 || grammar_names_it(device);
        if (m_flags == 0 || grammar_refuses)
            return false;
    }
    else
    {
        unsigned legal_mask = 0;
        if (!PGME_PROGRAMMER::device_is_legal(m_mode, device, &legal_mask, "", true, false))
            return false;
        // In-socket and JTAG modes accept a device whose name the grammar does not cover; in other
        // modes it is dropped even though the programmer calls it legal.
        if (grammar_refuses && m_mode != PGM_IN_SOCKET && m_mode != PGM_JTAG)
            return false;
    }
    if (pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::INDEX_ENABLED_DEVICES))
        return PGM_DEVICE_INDEX::enable_asc_device(device, true, true);
    if (device->get_die_type() == cfi_4g_die)
        return cfg_is_on("pgm_allow_cfi4g", false);
    return true;
}

// ------------------------------------------------------------------ rows

DEV_FAMILY_ENUM PGMWQ_DEVICE_DLG::get_family(const QListWidgetItem* item) const
{
    // Family and device rows both store a number under this role, so a value that cannot be read
    // means the row was not made by the two create functions.
    bool is_valid = false;
    const unsigned family = item->data(family_role).toUInt(&is_valid);
    if (!is_valid)
        PGMWQ_INTERNAL_ERROR("is_valid", source);
    return DEV_FAMILY_ENUM(family);
}

// Family rows are plain items and give null. The rows of flash mode have the right type but were
// created with a null device, so they give null too.
const PGM_DEVICE* PGMWQ_DEVICE_DLG::get_device(const QListWidgetItem* item) const
{
    const auto* row = dynamic_cast<const PGMWQ_LIST_ITEM*>(item);
    return row ? row->m_device : nullptr;
}

bool PGMWQ_DEVICE_DLG::get_check_role(const QListWidgetItem* item) const
{
    return item->data(check_role).toBool();
}

void PGMWQ_DEVICE_DLG::set_check_role(QListWidgetItem* item, bool checked)
{
    // In flash mode the flag is not stored, so get_check_role() reads false on rows made there.
    if (m_define_flash)
    {
        item->setIcon(m_icons.value(icon_family_unchecked));
        return;
    }
    item->setData(check_role, checked);
    // The icon pair depends on the family number, so both create functions have to set family_role
    // before they call this. Device rows store 0, which has to equal DEV_FAMILY_INVALID for the
    // test to work.
    const bool family_row = get_family(item) != DEV_FAMILY_INVALID;
    const int icon = family_row ? (checked ? icon_family_checked : icon_family_unchecked)
                                : (checked ? icon_checked : icon_unchecked);
    item->setIcon(m_icons.value(icon));
    // Device rows pass through here as well as family rows, so it is the family list's current row
    // that is recorded and not the place of item. The family concerned has to be current when a
    // mark is set.
    if (checked && variant_offered())
        m_selected_family_index = m_family_list->currentRow();
}

// A variant counts only while the dialog allows it; a disallowed one and the plain CFI rows give
// NONE.
PGMWQ_FLASH_TYPE PGMWQ_DEVICE_DLG::item_flash_type(const QListWidgetItem* item) const
{
    bool result = false;
    const int variant = item->data(variant_role).toInt(&result);
    if (!result)
        PGMWQ_INTERNAL_ERROR("result", source);
    if (variant == PGMWQ_FLASH_TYPE_QSPI)
        return m_allow_qspi ? PGMWQ_FLASH_TYPE_QSPI : PGMWQ_FLASH_TYPE_NONE;
    if (variant == PGMWQ_FLASH_TYPE_NAND)
        return m_allow_nand ? PGMWQ_FLASH_TYPE_NAND : PGMWQ_FLASH_TYPE_NONE;
    return PGMWQ_FLASH_TYPE_NONE;
}

// Where variants are offered, ask for the type only after something has been checked: without a
// recorded family row this is an internal error, not NONE.
PGMWQ_FLASH_TYPE PGMWQ_DEVICE_DLG::get_flash_type()
{
    if (!variant_offered())
        return PGMWQ_FLASH_TYPE_NONE;
    if (m_selected_family_index == -1)
        PGMWQ_INTERNAL_ERROR("m_selected_family_index != -1", source);
    // The recorded value is a row number and not an item, so it has meaning only as long as the
    // family rows keep their places.
    if (m_selected_family_index >= m_family_list->count())
        PGMWQ_INTERNAL_ERROR("m_selected_family_index < m_family_list->count()", source);
    return item_flash_type(m_family_list->item(m_selected_family_index));
}

QListWidgetItem* PGMWQ_DEVICE_DLG::create_family_item(const QString& text, DEV_FAMILY_ENUM family,
                                                      PGMWQ_FLASH_TYPE variant)
{
    // The item belongs to no list yet; the caller has to add it. The roles go in before
    // set_check_role(), which reads the family back to choose an icon.
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(family_role, unsigned(family));
    item->setData(variant_role, int(variant));
    set_check_role(item, false);
    return item;
}

QListWidgetItem* PGMWQ_DEVICE_DLG::create_device_item(const QString& text, const PGM_DEVICE* device)
{
    auto* item = new PGMWQ_LIST_ITEM(text, device);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(family_role, 0u);
    set_check_role(item, false);
    // The row joins the list before its mark is restored, because the restore may make it the
    // current item, which works only for a row of the list. From here on the list owns it.
    m_device_list->addItem(item);
    restore_selected_device(item, device);
    return item;
}

void PGMWQ_DEVICE_DLG::restore_selected_device(QListWidgetItem* item, const PGM_DEVICE* device)
{
    if (!item)
        PGMWQ_INTERNAL_ERROR("item != NULL", source);
    // Flash definitions have no device record, so there is no earlier choice to restore for them.
    if (!device && m_define_flash)
        return;
    if (!device)
        PGMWQ_INTERNAL_ERROR("device != NULL", source);
    if (!contains(m_selected_devices, device))
        return;
    // A flash chosen under one variant row is not shown chosen under the others.
    if (variant_offered() && m_family_list->currentRow() != m_selected_family_index)
        return;
    // The mark is set before the row becomes current. The selection change runs
    // on_select_device(), which would take an unmarked row for a new choice, dropping the old one
    // and recording the device afresh.
    set_check_role(item, true);
    if (!m_start_device_name.empty())
        m_device_list->setCurrentItem(item);
}

// Device rows come from two sources: records made here from the flash database, for serial
// configuration families, and then the index devices that pass the same filters as in
// create_family_list(). A row's text can differ from its device's name, so the device has to be
// taken from the row with get_device() and not looked up by the text.
void PGMWQ_DEVICE_DLG::create_device_list(DEV_FAMILY_ENUM family, PGMWQ_FLASH_TYPE variant)
{
    m_device_list->clear();
    if (m_device_list->count() != 0)
        PGMWQ_INTERNAL_ERROR("Device List is not empty before creation", source);
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
    {
        for (const PGM_DEVICE* created : m_created_devices)
            delete created;
        m_created_devices.clear();
        // The parent FPGA's family narrows the names offered. Without a parent the generic family
        // is passed, and the last argument of the database call becomes true.
        const PGM_DEVICE* fpga = m_parent_element ? m_parent_element->get_device() : nullptr;
        const DEV_FAMILY_ENUM fpga_family = fpga ? fpga->get_family_type() : DEV_FAMILY_GENERIC;
        const GFPDB_QSPI_MGR flash_db;
        for (const std::string& name :
             flash_db.get_new_config_device_list(fpga_family, active_serial_scheme, fpga_family == DEV_FAMILY_GENERIC))
        {
            // These records are not taken from the index: they are created for this dialog and
            // kept in m_created_devices for deletion.
            const PGM_DEVICE* created = PGM_DEVICE_INDEX::create_new_asc_device(name);
            if (!created)
                PGMWQ_INTERNAL_ERROR("device != NULL", source);
            m_created_devices.push_back(created);
            create_device_item(QString::fromStdString(name), created);
        }
    }
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (!listed(device) || device->get_user_family_type() != family || !can_add_device(device))
            continue;
        std::string text = device->get_name();
        // The variant rows show the flash by its quad-SPI or NAND name; a
        // flash that has no CFI name has none of those.
        if ((variant == PGMWQ_FLASH_TYPE_QSPI || variant == PGMWQ_FLASH_TYPE_NAND) &&
            text.find("CFI_") == std::string::npos)
            continue;
        // The shown text depends on the variant: converted to its quad SPI name, converted to its
        // NAND name or skipped if that is unsupported, or, on the plain row of a parallel loader
        // family, given a final "b". A name ending in "MB" thus reads "Mb" in the list, while the
        // device keeps its own name.
        if (variant == PGMWQ_FLASH_TYPE_QSPI)
            text = convert_cfi_to_qspi(text);
        else if (variant == PGMWQ_FLASH_TYPE_NAND)
        {
            bool supported = false;
            text = is_supported_nand_flash(text, supported);
            if (!supported)
                continue;
        }
        else if (pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
            text.back() = 'b';
        create_device_item(QString::fromStdString(text), device);
    }
}

QListWidgetItem* PGMWQ_DEVICE_DLG::current_family_item() const
{
    return m_family_list->currentItem();
}

// ------------------------------------------------------------------ choosing

bool PGMWQ_DEVICE_DLG::single_choice() const
{
    // A start name makes the choice single even when m_single_selection is not set.
    return !m_start_device_name.empty() || m_single_selection;
}

// The two buttons are opposites and follow the family's mark. on_check_all() and on_uncheck_all()
// raise an internal error when the mark does not fit, so each change of the mark made with the
// buttons in use should be followed by this call.
void PGMWQ_DEVICE_DLG::set_all_buttons(bool family_checked)
{
    m_check_all_button->setEnabled(!family_checked);
    m_uncheck_all_button->setEnabled(family_checked);
}

void PGMWQ_DEVICE_DLG::set_one_buttons(bool checked)
{
    m_check_button->setEnabled(!checked);
    m_uncheck_button->setEnabled(checked);
}

// The mark and the entry in m_selected_devices are made together. Nothing here looks for an
// earlier entry, so callers first make sure that the row is unmarked; otherwise the device would
// be entered twice and one uncheck would leave it chosen.
void PGMWQ_DEVICE_DLG::check_device(QListWidgetItem* item)
{
    set_check_role(item, true);
    m_selected_devices.push_back(get_device(item));
}

void PGMWQ_DEVICE_DLG::uncheck_device(QListWidgetItem* item)
{
    set_check_role(item, false);
    remove_first(m_selected_devices, get_device(item));
}

// Only marked rows are touched, so the entries that m_selected_devices holds for other families
// remain.
void PGMWQ_DEVICE_DLG::uncheck_device_rows(bool selected_only)
{
    for (int row = 0; row < m_device_list->count(); ++row)
    {
        QListWidgetItem* item = m_device_list->item(row);
        if (get_check_role(item) && (!selected_only || item->isSelected()))
            uncheck_device(item);
    }
}

bool PGMWQ_DEVICE_DLG::any_device_checked() const
{
    // The rows shown are those of the current family, so the answer tells whether that family
    // should keep its mark.
    for (int row = 0; row < m_device_list->count(); ++row)
        if (get_check_role(m_device_list->item(row)))
            return true;
    return false;
}

// Takes away the first mark in each list; the break leaves only the loop over rows, so the second
// list is still searched. The whole family list is scanned because the marked family need not be
// the current one.
void PGMWQ_DEVICE_DLG::drop_single_choice()
{
    for (PGMWQ_LIST_WIDGET* list : {m_family_list, m_device_list})
        for (int row = 0; row < list->count(); ++row)
            if (get_check_role(list->item(row)))
            {
                set_check_role(list->item(row), false);
                break;
            }
    m_selected_devices.clear();
}

void PGMWQ_DEVICE_DLG::on_select_family(int row)
{
    zui_run_guarded([this, row] {
        QListWidgetItem* item = m_family_list->item(row);
        // Clearing the family list can report row -1, for which there is no item.
        if (!item || m_define_flash)
            return;
        // Rebuilding the rows loses selection and marks. The marks return from m_selected_devices,
        // and the buttons that act on selected rows are switched off afterwards.
        create_device_list(get_family(item), item_flash_type(item));
        for (QPushButton* off : {m_check_button, m_uncheck_button, m_edit_button, m_remove_button})
            off->setEnabled(false);
        set_all_buttons(get_check_role(item));
    });
}

void PGMWQ_DEVICE_DLG::on_select_device()
{
    zui_run_guarded([this] {
        const QList<QListWidgetItem*> selected = m_device_list->selectedItems();
        // In flash mode selecting a row chooses nothing; it only makes that definition available
        // for Edit and Remove.
        if (m_define_flash)
        {
            if (selected.size() == 1)
                for (QPushButton* on : {m_edit_button, m_remove_button})
                    on->setEnabled(true);
            return;
        }
        if (selected.isEmpty())
        {
            for (QPushButton* off : {m_edit_button, m_remove_button, m_check_button, m_uncheck_button})
                off->setEnabled(false);
            return;
        }
        const auto user = [this](QListWidgetItem* item) { return is_user_defined(get_device(item)); };
        // Edit needs exactly one selected device, user-defined, whose name does not begin with the
        // given prefix. Searching backwards from position 0 can match only at the start, so the
        // same text further inside a name does not count.
        const bool one_user = selected.size() == 1 && user(selected.front()) &&
                              get_device(selected.front())->get_name().rfind("UNKNOWN_NO_JTAG_ID", 0) != 0;
        // One user-defined device among the selected rows is enough for Remove, since on_remove()
        // passes over the others.
        m_remove_button->setEnabled(!m_single_selection && std::any_of(selected.begin(), selected.end(), user));
        m_edit_button->setEnabled(!m_single_selection && one_user);
        if (!single_choice())
        {
            const auto checked = [this](QListWidgetItem* item) { return get_check_role(item); };
            // A mixed selection enables both buttons: with three rows selected and one of them
            // marked, Check can add two and Uncheck can drop one.
            m_check_button->setEnabled(!std::all_of(selected.begin(), selected.end(), checked));
            m_uncheck_button->setEnabled(std::any_of(selected.begin(), selected.end(), checked));
            return;
        }
        if (selected.size() != 1)
            PGMWQ_INTERNAL_ERROR("Single Selection should have ONE selection", source);
        QListWidgetItem* item = selected.front();
        // In a single choice the selected row becomes the chosen one. A row that is already marked
        // is left alone, so selecting it again neither clears nor repeats its entry.
        if (!get_check_role(item))
        {
            // The old choice goes first, because dropping it empties m_selected_devices and would
            // take the new device with it.
            drop_single_choice();
            check_device(item);
            if (QListWidgetItem* family = current_family_item(); family && !get_check_role(family))
                set_check_role(family, true);
        }
        m_ok_button->setEnabled(!m_selected_devices.empty());
    });
}

// Toggles one row and brings the family's mark and the buttons into line. on_click_device() and
// the automation use it too, so a click on the icon and a double click on the row have the same
// effect.
void PGMWQ_DEVICE_DLG::on_double_click_device(QListWidgetItem* item)
{
    zui_run_guarded([this, item] {
        if (!item || m_define_flash)
            return;
        QListWidgetItem* family = current_family_item();
        if (get_check_role(item))
        {
            // A single choice can be replaced by another row but not taken back by a second double
            // click.
            if (single_choice())
                return;
            uncheck_device(item);
            // The family keeps its mark while another of its rows is marked. With two marked
            // devices the first uncheck leaves the family marked and the second clears it.
            const bool any_checked = any_device_checked();
            if (!any_checked)
            {
                if (!family)
                    PGMWQ_INTERNAL_ERROR("No family item to unchecked", source);
                set_check_role(family, false);
            }
            set_all_buttons(any_checked);
            set_one_buttons(false);
            return;
        }
        // drop_single_choice() empties m_selected_devices, so it has to run before the new device
        // is entered.
        if (single_choice())
            drop_single_choice();
        check_device(item);
        if (!family)
            PGMWQ_INTERNAL_ERROR("No family item to unchecked", source);
        set_check_role(family, true);
        set_one_buttons(true);
        set_all_buttons(true);
    });
}

void PGMWQ_DEVICE_DLG::on_click_device(QPoint pos)
{
    zui_run_guarded([this, pos] {
        QListWidgetItem* item = icon_item(m_device_list, pos);
        if (!item || m_define_flash)
            return;
        on_double_click_device(item);
        // The toggle sets the buttons for the clicked row alone; this call works them out again
        // for the whole selection, which may hold several rows.
        on_select_device();
    });
}

void PGMWQ_DEVICE_DLG::on_check()
{
    zui_run_guarded([this] {
        const QList<QListWidgetItem*> selected = m_device_list->selectedItems();
        if (selected.isEmpty())
            PGMWQ_INTERNAL_ERROR("Check Blank Selected Device List", source);
        // Rows already marked are skipped so that their devices are not entered a second time.
        for (QListWidgetItem* item : selected)
            if (!get_check_role(item))
                check_device(item);
        if (QListWidgetItem* family = current_family_item())
            set_check_role(family, true);
        set_one_buttons(true);
        set_all_buttons(true);
    });
}

void PGMWQ_DEVICE_DLG::on_uncheck()
{
    zui_run_guarded([this] {
        if (m_device_list->selectedItems().isEmpty())
            PGMWQ_INTERNAL_ERROR("Check Blank Selected Device List", source);
        // Selected rows without a mark are passed over, so a mixed selection is allowed.
        // on_remove() uses this slot to take devices out of the choice before their records go.
        uncheck_device_rows(true);
        const bool any_checked = any_device_checked();
        if (!any_checked)
            if (QListWidgetItem* family = current_family_item())
                set_check_role(family, false);
        set_all_buttons(any_checked);
        set_one_buttons(false);
    });
}

void PGMWQ_DEVICE_DLG::on_check_all()
{
    zui_run_guarded([this] {
        QListWidgetItem* family = current_family_item();
        // An already marked family is an internal error even if some of its rows are unmarked,
        // which is why Check All is disabled as soon as one device is checked.
        if (!family || get_check_role(family))
            PGMWQ_INTERNAL_ERROR("!get_check_role(item)", source);
        set_check_role(family, true);
        // The list holds the rows of the current family alone, so devices of other families are
        // not affected.
        for (int row = 0; row < m_device_list->count(); ++row)
            if (!get_check_role(m_device_list->item(row)))
                check_device(m_device_list->item(row));
        set_all_buttons(true);
    });
}

void PGMWQ_DEVICE_DLG::on_uncheck_all()
{
    zui_run_guarded([this] {
        QListWidgetItem* family = current_family_item();
        // The counterpart of on_check_all(): the family has to be marked, and its shown devices
        // leave the choice while those of other families stay.
        if (!family || !get_check_role(family))
            PGMWQ_INTERNAL_ERROR("get_check_role(item)", source);
        set_check_role(family, false);
        uncheck_device_rows(false);
        set_all_buttons(false);
    });
}

void PGMWQ_DEVICE_DLG::on_double_click_family(QListWidgetItem* item)
{
    zui_run_guarded([this, item] {
        if (single_choice() || !item || m_define_flash)
            return;
        // Unmarking a family unchecks all its shown devices, but marking it checks only the first
        // row. With five devices and none marked, one call checks row 0 and the next clears it; an
        // empty family gets just its own mark.
        if (get_check_role(item))
        {
            set_check_role(item, false);
            uncheck_device_rows(false);
            return;
        }
        set_check_role(item, true);
        if (QListWidgetItem* first = m_device_list->item(0); first && !get_check_role(first))
            check_device(first);
    });
}

void PGMWQ_DEVICE_DLG::on_click_family(QPoint pos)
{
    zui_run_guarded([this, pos] {
        QListWidgetItem* item = icon_item(m_family_list, pos);
        if (!item || m_define_flash)
            return;
        // The family becomes current first, so that the device rows are those of the clicked
        // family before on_double_click_family() marks or unmarks them.
        m_family_list->setCurrentItem(item);
        on_double_click_family(item);
    });
}

void PGMWQ_DEVICE_DLG::on_ok()
{
    // In a modeless dialog OK and Cancel neither close it nor set a result.
    if (!m_modeless)
        accept();
}

void PGMWQ_DEVICE_DLG::on_cancel()
{
    if (!m_modeless)
        reject();
}

// ------------------------------------------------------------------ keys

bool PGMWQ_DEVICE_DLG::has_focus_of(const PGMWQ_LIST_WIDGET* list, bool simulated, bool other_simulated) const
{
    // A simulated focus counts like a real one, and one simulated on the other list overrides the
    // real one: a list that has the keyboard focus still answers false when other_simulated is
    // set.
    return (list->hasFocus() || simulated) && !other_simulated;
}

void PGMWQ_DEVICE_DLG::handle_key(int key)
{
    // On the family list Space can only clear a marked family; on an unmarked one it does nothing.
    if (key == Qt::Key_Space && has_focus_of(m_family_list, m_simulate_family_focus, m_simulate_device_focus))
    {
        QListWidgetItem* family = current_family_item();
        if (single_choice() || !family || !get_check_role(family))
            return;
        set_check_role(family, false);
        uncheck_device_rows(false);
        set_all_buttons(false);
    }
    else if ((key == Qt::Key_Delete || key == Qt::Key_Back) &&
             has_focus_of(m_device_list, m_simulate_device_focus, m_simulate_family_focus))
    {
        // The button's state stands for the rule, so a key removes nothing that the Remove button
        // would not.
        if (m_remove_button->isEnabled())
            on_remove();
    }
    else if (key == Qt::Key_Space && has_focus_of(m_device_list, m_simulate_device_focus, m_simulate_family_focus))
    {
        if (single_choice() || m_device_list->selectedItems().isEmpty())
            return;
        // Check goes first when the selection is mixed: one Space marks the remaining rows, which
        // disables Check, and the next Space unmarks them all.
        if (m_check_button->isEnabled())
            on_check();
        else
            on_uncheck();
    }
}

bool PGMWQ_DEVICE_DLG::event(QEvent* event)
{
    // Flash mode and all other event types take the base dialog's handling, so there the keys keep
    // their usual effect.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) || m_define_flash)
        return VFCQ_DIALOG::event(event);
    // Every key stops here: Escape and Return neither cancel nor accept.
    event->accept();
    const int key = static_cast<QKeyEvent*>(event)->key();
    zui_run_guarded([&] {
        // A list with the focus keeps the key press itself, so there the
        // key acts at its shortcut override; a press that the list passes
        // on does not act again.
        const bool list_focused = m_family_list->hasFocus() || m_device_list->hasFocus();
        if (event->type() == QEvent::ShortcutOverride)
        {
            if (list_focused)
                handle_key(key);
            return;
        }
        // The shortcut override has returned above, so help opens on the key press alone and not
        // twice for one key.
        if (key == Qt::Key_F1)
            hlpq_dyn_show_context(PGMWQ_DEVICE_DLG_DEFAULT_TITLE.c_str());
        if (!list_focused)
            handle_key(key);
    });
    return true;
}

// ------------------------------------------------------------------ automation hooks

QListWidgetItem* PGMWQ_DEVICE_DLG::find_unique(PGMWQ_LIST_WIDGET* list, const QString& text) const
{
    // The match is exact and case-sensitive. No match gives null, which callers report as a
    // failure, while two rows with one text are an internal error.
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.size() > 1)
        PGMWQ_INTERNAL_ERROR("items.size() == 1", source);
    return items.isEmpty() ? nullptr : items.front();
}

bool PGMWQ_DEVICE_DLG::tcl_find_item(const QString& name, bool is_family)
{
    PGMWQ_LIST_WIDGET* list = is_family ? m_family_list : m_device_list;
    // Unlike find_unique() this ignores case and takes the first of several matches. Making the
    // row current runs the selection slots just as a click would.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().compare(name, Qt::CaseInsensitive) == 0)
        {
            list->setCurrentRow(row);
            return true;
        }
    return false;
}

bool PGMWQ_DEVICE_DLG::tcl_item_selection(const QString& family, const QString& device)
{
    QListWidgetItem* family_item = find_unique(m_family_list, family);
    if (!family_item)
        return false;
    // Making the family current rebuilds the device list, so the device can be searched for only
    // after this.
    m_family_list->setCurrentItem(family_item);
    // "NONE" and "ALL" are reserved words here and are not looked up as device names. Selecting
    // rows marks them only in a single choice; otherwise on_select_device() just updates the
    // buttons.
    if (device == "NONE")
    {
        m_device_list->clearSelection();
        return true;
    }
    if (device == "ALL")
    {
        m_device_list->selectAll();
        return true;
    }
    QListWidgetItem* device_item = find_unique(m_device_list, device);
    if (!device_item)
        return false;
    m_device_list->clearSelection();
    m_device_list->setCurrentItem(device_item);
    return true;
}

void PGMWQ_DEVICE_DLG::tcl_double_click_device(const QString& device)
{
    const QListWidgetItem* family = current_family_item();
    if (!family || family->text().isEmpty() || !tcl_item_selection(family->text(), device))
        return;
    // In a single choice the selection above has already marked the row, and the toggle then
    // leaves it as it is. Otherwise this call is what marks or unmarks it.
    on_double_click_device(m_device_list->currentItem());
    on_select_device();
}

// ------------------------------------------------------------------ user-defined devices

bool PGMWQ_DEVICE_DLG::register_ids(const std::string& name, const PGM_JTAG_INFO& info, bool define, bool report)
{
    // With define true the ids are registered under the name, with false they are withdrawn, and a
    // result of 0 means accepted. Callers that undo an earlier step pass report as false, so that
    // one failure does not bring up a second message.
    const int refused = pgmwq_change_user_device_ids(name, info, define);
    if (refused != 0 && report)
        pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_DEFINE_DEVICE_ERROR(refused));
    return refused == 0;
}

// The two vectors run in parallel: entry i holds a record as it was first replaced and what stands
// for it now, with null for a removed one. When A is edited to B and B to C the result is the
// single pair A, C, and removing C turns it into A, null. The pointers are only compared and
// stored here, since the old record may be gone already.
void PGMWQ_DEVICE_DLG::note_replaced(const PGM_DEVICE* old_device, const PGM_DEVICE* new_device)
{
    const auto earlier = std::find(m_new_user_devices.begin(), m_new_user_devices.end(), old_device);
    if (earlier != m_new_user_devices.end())
    {
        *earlier = new_device;
        return;
    }
    m_old_user_devices.push_back(old_device);
    m_new_user_devices.push_back(new_device);
}

void PGMWQ_DEVICE_DLG::select_user_defined_family(bool create)
{
    const auto find_row = [this] {
        for (int row = 0; row < m_family_list->count(); ++row)
            if (get_family(m_family_list->item(row)) == DEV_FAMILY_GENERIC)
                return row;
        return -1;
    };
    int row = find_row();
    if (row < 0)
    {
        if (!create)
            return;
        m_family_list->addItem(create_family_item(QString::fromStdString(PGMWQ_DEVICE_USER_DEFINED_STR),
                                                  DEV_FAMILY_GENERIC, PGMWQ_FLASH_TYPE_NONE));
        // Sorting can move the new row away from the end, so its place is looked up again.
        m_family_list->sortItems(Qt::AscendingOrder);
        row = find_row();
        if (row < 0)
            PGMWQ_INTERNAL_ERROR("Must be able to find User-Defined Device", source);
    }
    m_family_list->clearSelection();
    m_family_list->setCurrentRow(row);
    // Setting the current row sends no signal when that row is current already, so the slot is
    // called directly; without it a device just added to the family on show would not appear.
    on_select_family(row);
}

void PGMWQ_DEVICE_DLG::on_new()
{
    if (m_define_flash)
        return define_flash(true);
    zui_run_guarded([this] {
        PGMWQ_ADD_DEVICE_DLG dialog(this);
        dialog.common_init();
        if (dialog.exec() != QDialog::Accepted || !dialog.m_jtag_info)
            return;
        // The ids are taken over from the dialog and its pointer is cleared, so they have one
        // owner and are freed on each of the returns below.
        const std::unique_ptr<PGM_JTAG_INFO> info(dialog.m_jtag_info);
        dialog.m_jtag_info = nullptr;
        const std::string name = dialog.m_device_name.toLocal8Bit().toStdString();
        // A name the index has already: refused before the client hears of it.
        if (PGM_DEVICE_INDEX::lookup_device(name))
            return pgmwq_show_and_delete(MSG_PGMWQ::O::DUPLICATE_DEVICE(name));
        // The ids are registered before the index takes the device. If they are refused, the index
        // has not been touched and nothing needs undoing.
        if (!register_ids(name, *info, true))
            return;
        if (!PGM_DEVICE_INDEX::add_user_device(name, *info))
        {
            // A name another user-defined device has: the client forgets
            // the ids again rather than know a device the index lacks.
            register_ids(name, *info, false, false);
            pgmwq_show_and_delete(MSG_PGMWQ::O::DUPLICATE_DEVICE(name));
            return;
        }
        select_user_defined_family(true);
    });
}

void PGMWQ_DEVICE_DLG::on_edit()
{
    if (m_define_flash)
        return define_flash(false);
    zui_run_guarded([this] {
        const QList<QListWidgetItem*> selected = m_device_list->selectedItems();
        if (selected.size() != 1 || !get_device(selected.front()))
            PGMWQ_INTERNAL_ERROR("Invalid Edit User-Defined Device", source);
        QListWidgetItem* item = selected.front();
        const PGM_DEVICE* old_device = get_device(item);
        // The mark is read now because the rows are rebuilt before it is applied again.
        const bool was_checked = get_check_role(item);
        PGMWQ_ADD_DEVICE_DLG dialog(this);
        dialog.m_edit_device = old_device;
        dialog.common_init();
        if (dialog.exec() != QDialog::Accepted || !dialog.m_jtag_info)
            return;
        const std::unique_ptr<PGM_JTAG_INFO> info(dialog.m_jtag_info);
        dialog.m_jtag_info = nullptr;
        const std::string name = dialog.m_device_name.toLocal8Bit().toStdString();
        const QString text = QString::fromStdString(name);
        // Renaming to a name that another shown row has is refused, while keeping the name and
        // changing only the ids passes, since the row's own text is then the match.
        if (m_device_list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).size() == 1 && item->text() != text)
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::DUPLICATE_DEVICE(name));
            return;
        }
        // Copies: the old record goes when the index takes the new one.
        const std::string old_name = old_device->get_name();
        const PGM_JTAG_INFO old_info = *old_device->get_jtag_info();
        // The change runs in three steps: withdraw the old ids, register the new ones, replace the
        // record in the index. When a later step fails, the finished ones are undone in reverse
        // order, so that the old device is known again under its old ids.
        if (!register_ids(old_name, old_info, false))
            return;
        if (!register_ids(name, *info, true))
        {
            register_ids(old_name, old_info, true, false);
            return;
        }
        const PGM_DEVICE* new_device = PGM_DEVICE_INDEX::edit_user_device(old_device, name, *info);
        if (!new_device)
        {
            register_ids(name, *info, false, false);
            register_ids(old_name, old_info, true, false);
            pgmwq_show_and_delete(MSG_PGMWQ::O::DUPLICATE_DEVICE(name));
            return;
        }
        // The new record takes the old one's place in the choice before the rows are rebuilt, so
        // that the rebuild finds it there. From here old_device serves only as an address to
        // compare and must not be read.
        std::replace(m_selected_devices.begin(), m_selected_devices.end(), old_device, new_device);
        note_replaced(old_device, new_device);
        create_device_list(DEV_FAMILY_GENERIC, PGMWQ_FLASH_TYPE_NONE);
        const QList<QListWidgetItem*> edited = m_device_list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (edited.size() != 1)
            PGMWQ_INTERNAL_ERROR("Cannot find edited device", source);
        set_check_role(edited.front(), was_checked);
        m_device_list->setFocus();
        m_device_list->setCurrentItem(edited.front());
    });
}

void PGMWQ_DEVICE_DLG::on_remove()
{
    if (m_define_flash)
        return remove_flash();
    zui_run_guarded([this] {
        if (m_device_list->selectedItems().isEmpty())
            return;
        // Unchecking comes first, so that m_selected_devices no longer holds the selected devices
        // when their records are removed. It clears the marks of all selected rows, including
        // devices that are not user-defined and stay in the list.
        on_uncheck();
        // The rows are walked from the end because taking one out moves the later ones up. Going
        // forwards, removing row 2 would put the old row 3 in its place and the loop would pass
        // over it.
        for (int row = m_device_list->count() - 1; row >= 0; --row)
        {
            QListWidgetItem* item = m_device_list->item(row);
            const PGM_DEVICE* device = get_device(item);
            if (!item->isSelected() || !is_user_defined(device))
                continue;
            // If withdrawing the ids is refused, the device keeps its record and its row, and the
            // loop goes on with the others.
            if (!register_ids(device->get_name(), *device->get_jtag_info(), false))
                continue;
            PGM_DEVICE_INDEX::remove_user_device(device);
            // takeItem() hands the row over to the caller, so it has to be deleted here.
            delete m_device_list->takeItem(row);
            note_replaced(device, nullptr);
        }
        if (m_device_list->count() == 0)
            remove_empty_user_family();
    });
}

// Relies on the user-defined family being the current row, as it is when its last device has just
// been removed; another family there is an internal error.
void PGMWQ_DEVICE_DLG::remove_empty_user_family()
{
    const int row = m_family_list->currentRow();
    QListWidgetItem* family = m_family_list->item(row);
    if (!family || get_family(family) != DEV_FAMILY_GENERIC)
        PGMWQ_INTERNAL_ERROR("It should be User-Defined Device family", source);
    delete m_family_list->takeItem(row);
    // The next row moves into the freed place, or the new last row is taken. With five rows and
    // row 4 removed, min(4, 3) selects row 3; with no rows left the result is -1, no current row.
    m_family_list->setCurrentRow(std::min(row, m_family_list->count() - 1));
}

void PGMWQ_DEVICE_DLG::on_import()
{
    zui_run_guarded([this] {
        PGMWQ_IEUDD_DLG dialog(this, false);
        // An accepted import from BSDL counts only if something was actually imported; other
        // imports count as soon as the dialog is accepted. The family row is created if this
        // brought in the first user-defined device.
        if (dialog.exec() == QDialog::Accepted && (!dialog.m_is_bsdl || dialog.m_bsdl_imported))
            select_user_defined_family(true);
    });
}

void PGMWQ_DEVICE_DLG::on_export()
{
    zui_run_guarded([this] {
        // A family row for user-defined devices stands for there being something to export;
        // without one the user gets a message instead of the dialog.
        for (int row = 0; row < m_family_list->count(); ++row)
            if (get_family(m_family_list->item(row)) == DEV_FAMILY_GENERIC)
            {
                PGMWQ_IEUDD_DLG dialog(this, true);
                dialog.exec();
                return;
            }
        pgmwq_show_and_delete(MSG_PGMWQ::O::NO_USER_DEFINED_DEVICE());
    });
}

// ------------------------------------------------------------------ flash definitions

void PGMWQ_DEVICE_DLG::flash_common_init()
{
    // Runs at the start and again after each definition or removal. The rebuilt list has no
    // selected row, so Edit and Remove stay off until on_select_device() sees one.
    m_new_button->setEnabled(true);
    for (QPushButton* off : {m_edit_button, m_remove_button, m_import_button, m_export_button, m_check_button,
                             m_check_all_button, m_uncheck_button, m_uncheck_all_button})
        off->setEnabled(false);
    m_device_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_family_list->clear();
    create_flash_list();
}

void PGMWQ_DEVICE_DLG::create_flash_list()
{
    const VFCQ_WAIT_CURSOR wait;
    m_family_list->clear();
    m_device_list->clear();
    m_family_list->addItem(create_family_item("CFI Flash Memory", DEV_FAMILY_ORBISK_CFI, PGMWQ_FLASH_TYPE_NONE));
    // Rows are added in the order of this vector, and define_flash() and remove_flash() use the
    // row number as an index into it. Sorting or filtering the rows would make them act on the
    // wrong flash.
    m_user_flashes = PGM_USER_FLASH::get_user_defined_flash();
    m_user_flash_count = unsigned(m_user_flashes.size());
    for (const FLASH_DEVICE& flash : m_user_flashes)
        create_device_item(QString::fromStdString(flash.name), nullptr);
    if (m_user_flashes.empty())
        for (QPushButton* off : {m_edit_button, m_remove_button})
            off->setEnabled(false);
}

void PGMWQ_DEVICE_DLG::define_flash(bool is_new)
{
    zui_run_guarded([this, is_new] {
        // For an edit the row number chooses the definition, and a missing row or one beyond the
        // vector ends the call. A new definition leaves m_edited_flash_index alone and passes 0
        // with is_new set.
        if (!is_new)
            m_edited_flash_index = m_device_list->currentRow();
        if (!is_new && (m_edited_flash_index < 0 || m_edited_flash_index >= int(m_user_flashes.size())))
            return;
        PGMWQ_DEFINE_CFI_FLASH_DLG dialog(this, m_user_flash_count, m_user_flashes,
                                          is_new ? 0u : unsigned(m_edited_flash_index), is_new);
        dialog.common_init();
        // The list is read again only if the dialog was accepted and also reports a defined flash.
        if (dialog.exec() == QDialog::Accepted && dialog.m_flash_defined)
            flash_common_init();
    });
}

void PGMWQ_DEVICE_DLG::remove_flash()
{
    zui_run_guarded([this] {
        const int row = m_device_list->currentRow();
        if (row < 0 || row >= int(m_user_flashes.size()))
            return;
        const FLASH_DEVICE& flash = m_user_flashes[size_t(row)];
        // A flash is identified by its manufacturer, device and extended ids and not by its name.
        // The reference points into m_user_flashes, which the refresh below replaces, so it must
        // not be used after that.
        PGM_USER_FLASH::remove_user_defined_flash(flash.manufacturer, flash.device, flash.extended_id);
        flash_common_init();
    });
}
