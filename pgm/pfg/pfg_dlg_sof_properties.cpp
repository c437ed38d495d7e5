/*
 * Creates the browser's rows, hides those the parameter database rules out, works out which of the
 * rest are editable, and only then connects the editors' change signals. From there control comes
 * in through the slots: a row's slot finds the row from the signal's sender and walks the rows
 * that depend on it, and a yes/no row also applies the exclusion lists. Values live only in the
 * browser's editors, so set_property_values writes to them and get_property_values reads them
 * back. The dependency helpers look at visible rows only, which is why hiding has to come first.
 */
#include "pfg_dlg_sof_properties.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_file_edit.h"
#include "pfg_gui_internal_error.h"
#include "pfg_key_entry_edit.h"

#include "appframe.h"
#include "genutil.h"
#include "pgm_device.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Names this source in error reports and, together with the line number, in the signal
// connections.
const char* const SOURCE = "pfg_dlg_sof_properties";

// The signing combo uses these two enumerators as the keys of its entries, and combo values travel
// as decimal text, so the build stops if either number moves.
static_assert(PGM_COMMON_XML_ENUM_OFF == 147 && PGM_COMMON_XML_ENUM_ON == 148, "signing values");

typedef PFG_PROPERTY_BROWSER BROWSER;

// The row's tooltip; the label copies it at once.
std::string description(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id)
{
    return PFG_DB::get_description(id);
}

// The string from description lives until the end of the full expression, so the pointer is good
// during the call but must not be kept after it.
BROWSER::PROPERTY bool_row(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id, const char* label)
{
    return BROWSER::create_bool_property(id, label, description(id).c_str());
}

// The default mode accepts only a file that exists. The key programming file passes AnyFile
// instead, which also takes a name with no file behind it yet.
BROWSER::PROPERTY file_row(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id, const char* label, FIO_FILE_TYPE type,
                           QFileDialog::FileMode mode = QFileDialog::ExistingFile)
{
    return BROWSER::create_file_edit_property(id, label, description(id).c_str(), {type}, mode);
}

// A security option's levels; "Enable other security measures:" offers the
// upper two only.
BROWSER::PROPERTY security_row(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id, const char* label)
{
    // The keys are the values the row stores and the texts are what the user sees. The map keeps
    // them in ascending order, from 104 for level 0 to 107 for level 3.
    std::map<unsigned, QString> levels = {
        {104, QObject::tr("0: Off (unless by the OTP fuse option)")},
        {105, QObject::tr("1: Turns on until the next full configuration")},
        {106, QObject::tr("2: Turns on until the next Power-On-Reset event")},
        {107, QObject::tr("3: Turns on by blowing the corresponding fuses")},
    };
    // With 104 and 105 erased, the lowest key left is 106, so this row starts at level 2 and
    // cannot express level 0 or 1.
    if (id == PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE)
    {
        levels.erase(104);
        levels.erase(105);
    }
    return BROWSER::create_combo_property(id, label, description(id).c_str(), levels);
}

// Parameters that set_property_values never fills in and get_property_values drops when empty.
// Only the first key and key file have a row in this dialog; the second pair is listed so that a
// project holding it is passed over instead of ending in an error.
bool is_key_row(unsigned id)
{
    return id == PFG_CMD_PARAM_BITSTREAM_PATH_KEY1 || id == PFG_CMD_PARAM_BITSTREAM_PATH_KEY2 ||
           id == PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1 || id == PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE2;
}

// Parameters that say which bitstream or raw file the values belong to. They have no row, so they
// are the only ones allowed to find no editor in set_property_values.
bool is_identity(unsigned id)
{
    return id == PFG_CMD_PARAM_BITSTREAM_ID || id == PFG_CMD_PARAM_BITSTREAM_PATH || id == PFG_CMD_PARAM_RAW_FILE_ID ||
           id == PFG_CMD_PARAM_RAW_FILE_RAW_FILE;
}

// The browser hands out plain unsigned ids while the database wants the enumeration. No range
// check is made here; ids that come from a signal are checked in sender_id.
PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param(unsigned id)
{
    return static_cast<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM>(id);
}
} // namespace

// The device may be null, in which case only the general section is built and the family tests are
// skipped. The pointer is stored, not owned.
PFG_DLG_SOF_PROPERTIES::PFG_DLG_SOF_PROPERTIES(const PGM_DEVICE* device, FIO_FILE_TYPE file_type,
                                               const std::vector<PFG_FILE_TYPE>& output_file_types,
                                               QWidget* parent, Qt::WindowFlags flags)
    : VFCQ_DIALOG(parent, flags), m_device(device), m_file_type(file_type), m_output_file_types(output_file_types)
{
    setWindowTitle(tr("Input File Properties"));
    setWindowIcon(vfcq_get_icon(477));
    setSizeGripEnabled(false);
    // Created without a parent; adding it to the dialog's layout further down makes it a child of
    // the dialog.
    m_properties = new PFG_PROPERTY_BROWSER;

    bool success = init_general_settings();
    // The chain stops at the first section that fails. It needs the device test in front because
    // the security section asks the device for its key length.
    if (success && m_device)
        success = init_hps_settings() && init_signing_settings() && init_security_settings() &&
                  init_encryption_settings();
    // On this path the dialog has no layout and the button box pointer is still null.
    if (!success)
    {
        PFG_GUI_INTERNAL_ERROR(SOURCE, "success");
        return;
    }
    // The order matters: sections are settled after their rows, the dependency pass reads visible
    // rows only, and the disclaimer test needs to know whether the security section has been
    // hidden.
    filter_property();
    filter_property_group();
    check_dependent_properties();
    // When the disclaimer is not created, both of its pointers stay null, and the null tests below
    // and in enable_ok depend on that.
    if (m_device && !m_properties->is_property_group_hidden(tr("Security settings")))
        create_disclaimer();
    // Only visible rows are connected, so this has to come after the filtering.
    connect_property_signal();

    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK stays off until enable_ok runs as the last step of construction.
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(false);
    auto* main_layout = new QVBoxLayout(this);
    main_layout->addWidget(m_properties);
    if (m_legal_text)
    {
        main_layout->addWidget(m_legal_text);
        main_layout->addWidget(m_legal_checkbox);
    }
    main_layout->addWidget(m_button_box);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    main_layout->setSizeConstraint(QLayout::SetFixedSize);

    if (m_legal_checkbox)
        vfcq_safe_connect(m_legal_checkbox, SIGNAL(clicked()), this, SLOT(on_change_legal_checkbox()),
                          Qt::AutoConnection, SOURCE, __LINE__);
    vfcq_safe_connect(m_button_box, SIGNAL(accepted()), this, SLOT(accept()), Qt::AutoConnection, SOURCE, __LINE__);
    vfcq_safe_connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()), Qt::AutoConnection, SOURCE, __LINE__);
    enable_ok();
}

PFG_DLG_SOF_PROPERTIES::~PFG_DLG_SOF_PROPERTIES() = default;

// Rows for bitstream parameters and for the raw file's bit swap are created side by side;
// filter_property then hides those that do not suit the input file.
bool PFG_DLG_SOF_PROPERTIES::init_general_settings()
{
    return m_properties->add_property_group(
        tr("General settings"),
        {bool_row(PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, "Enable compression:"),
         bool_row(PFG_CMD_PARAM_BITSTREAM_PATH_ENHANCED_COMPRESSION, "Enable enhanced compression:"),
         bool_row(PFG_CMD_PARAM_BITSTREAM_PATH_DECOMPRESSION_DURING_PR,
                  "Enable decompression during partial reconfiguration:"),
         bool_row(PFG_CMD_PARAM_BITSTREAM_PATH_RSU_UPGRADE, "Generate RSU factory update image:"),
         bool_row(PFG_CMD_PARAM_RAW_FILE_BITSWAP, "Bit swap:")});
}

bool PFG_DLG_SOF_PROPERTIES::init_hps_settings()
{
    return m_properties->add_property_group(
        tr("HPS settings"), {file_row(PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, "Bootloader:", FIO_FILE_TYPE_HEX)});
}

bool PFG_DLG_SOF_PROPERTIES::init_signing_settings()
{
    // Keyed by the enumerators, not by 0 and 1, because a dependent row lists the enumeration
    // values of its parent that enable it.
    const std::map<unsigned, QString> off_on = {{PGM_COMMON_XML_ENUM_OFF, tr("Off")},
                                                {PGM_COMMON_XML_ENUM_ON, tr("On")}};
    return m_properties->add_property_group(
        tr("Signing tool settings"),
        {BROWSER::create_combo_property(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, "Enable signing tool:",
                                        description(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING).c_str(), off_on),
         file_row(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE, "Private key file:", FIO_FILE_TYPE_PEM),
         file_row(PFG_CMD_PARAM_BITSTREAM_PATH_FW_SOURCE, "Co-signed firmware:", FIO_FILE_TYPE_FW)});
}

// Needs a device, since the key editor is created with the device's key length. The constructor
// calls this only when there is one.
bool PFG_DLG_SOF_PROPERTIES::init_security_settings()
{
    return m_properties->add_property_group(
        tr("Security settings"),
        {bool_row(PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, "Enable encryption:"),
         bool_row(PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR,
                  "Enable decryption during partial reconfiguration:"),
         bool_row(PFG_CMD_PARAM_BITSTREAM_PATH_NON_VOLATILE_KEY, "Enable non volatile key:"),
         file_row(PFG_CMD_PARAM_BITSTREAM_PATH_EKP_FILE, "Key programming file:", FIO_FILE_TYPE_EKP,
                  QFileDialog::AnyFile),
         file_row(PFG_CMD_PARAM_BITSTREAM_PATH_ZLK_FILE, "Encryption lock file:", FIO_FILE_TYPE_ZLK),
         file_row(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1, "Key file:", FIO_FILE_TYPE_KEY),
         BROWSER::create_key_entry_edit_property(PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, "Key:",
                                                 description(PFG_CMD_PARAM_BITSTREAM_PATH_KEY1).c_str(),
                                                 m_device->get_key_length(), QString()),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_EPOF_ONLY, "Only allow encrypted, authenticated POFs:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_CONFIG, "Disable external full-configuration:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_PR, "Disable external partial reconfiguration:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_KEY, "Disable key-related JTAG instructions:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_EXT,
                      "Disable other extended JTAG instructions:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG,
                      "Force the external JTAG pins into BYPASS mode:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_HPS_JTAG,
                      "Force the internal HPS JTAG into BYPASS mode:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_OTP_KEY,
                      "Disable use of the non-volatile OTP fuse key:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_BATTERY_KEY,
                      "Disable use of the battery-backed key:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_LOCK_BATTERY_KEY,
                      "Prevent the battery-backed key from being changed:"),
         security_row(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE, "Enable other security measures:")});
}

bool PFG_DLG_SOF_PROPERTIES::init_encryption_settings()
{
    return m_properties->add_property_group(
        tr("Encryption settings"),
        {bool_row(PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION, "Finalize encryption:"),
         file_row(PFG_CMD_PARAM_BITSTREAM_PATH_ZEK_FILE, "Encryption key file:", FIO_FILE_TYPE_ZEK)});
}

// Every test must pass for the row to show. An empty family or file type list in the database
// means no restriction, not that nothing is supported.
bool PFG_DLG_SOF_PROPERTIES::property_applies(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id) const
{
    if (!PFG_DB::get_enabled(id) || !PFG_DB_UTIL::param_enabled_by_ini(id))
        return false;
    if (m_device)
    {
        const DEV_FAMILY_ENUM family = m_device->get_user_family_type();
        // The two family lists work in opposite directions: a filled supported list must name the
        // family, and a filled excluded list must not.
        if (!PFG_DB::get_supported_family(id).empty() && !PFG_DB::supports_supported_family(id, family))
            return false;
        if (!PFG_DB::get_excluded_family(id).empty() && PFG_DB::supports_excluded_family(id, family))
            return false;
    }
    if (!PFG_DB::get_supported_input_file_type(id).empty() &&
        !PFG_DB::supports_supported_input_file_type(id, m_file_type))
        return false;
    // All chosen output types must be supported, not just one. With two output types and a list
    // naming only the first, the second hides the row. With no output types chosen, the loop does
    // not run and the row passes.
    if (!PFG_DB::get_supported_output_file_type(id).empty())
        for (PFG_FILE_TYPE type : m_output_file_types)
            if (!PFG_DB::supports_supported_output_file_type(id, type))
                return false;
    return true;
}

void PFG_DLG_SOF_PROPERTIES::filter_property()
{
    // Asks for all rows, hidden ones included, whereas get_property_ids passes false to get the
    // visible ones.
    for (unsigned id : m_properties->get_ids(true))
        if (!property_applies(param(id)))
            m_properties->hide_property(id);
}

// Must follow filter_property, since it settles the sections after their rows have been hidden.
// The constructor then asks whether the security section is gone.
void PFG_DLG_SOF_PROPERTIES::filter_property_group()
{
    m_properties->hide_property_group();
}

void PFG_DLG_SOF_PROPERTIES::create_disclaimer()
{
    m_legal_text = new QTextEdit(this);
    m_legal_text->setText(QString::fromLatin1(gen_get_bitstream_encryption_legal_text()));
    // The box keeps this size whatever the length of the text; a longer text scrolls.
    m_legal_text->setFixedSize(560, 60);
    QFont font = m_legal_text->font();
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    m_legal_text->setFont(font);
    QPalette palette = m_legal_text->palette();
    // Paints the text background in the window colour, so the disclaimer looks like part of the
    // dialog and not like an input field.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_legal_text->setPalette(palette);
    m_legal_checkbox = new QCheckBox(tr("By checking the box, you acknowledge that you have read and understand "
                                        "the disclaimer above. (This must be \n"
                                        "checked to enable bitstream encryption generation.)"),
                                     this);
}

void PFG_DLG_SOF_PROPERTIES::connect_property_signal()
{
    // The signatures are matched as text at run time, so a misspelt one is not caught by the
    // compiler. Each must name a signal of the editor that the browser creates for that row type.
    for (const BROWSER::PROPERTY& row : m_properties->get_properties(false))
    {
        const char* signal = nullptr;
        const char* slot = nullptr;
        switch (row.type)
        {
        // A yes/no row announces its change as a list index, just as a combo does, but gets its
        // own slot because index 1 can be read directly as on.
        case BROWSER::PROPERTY_TYPE_BOOL:
            signal = SIGNAL(currentIndexChanged(int));
            slot = SLOT(on_change_bool_property(int));
            break;
        case BROWSER::PROPERTY_TYPE_COMBO:
            signal = SIGNAL(currentIndexChanged(int));
            slot = SLOT(on_change_combo_property(int));
            break;
        case BROWSER::PROPERTY_TYPE_FILE_EDIT:
            signal = SIGNAL(fileEditTextChanged(const QString&));
            slot = SLOT(on_change_file_edit_property(const QString&));
            break;
        case BROWSER::PROPERTY_TYPE_LINE_EDIT:
            signal = SIGNAL(textChanged(const QString&));
            slot = SLOT(on_change_line_edit_property(const QString&));
            break;
        case BROWSER::PROPERTY_TYPE_KEY_ENTRY_EDIT:
            signal = SIGNAL(keyEntryEditChanged(const QString&));
            slot = SLOT(on_change_key_edit_property(const QString&));
            break;
        default:
            PFG_GUI_INTERNAL_ERROR(SOURCE, "Unrecogized property type in connect signal function");
            // Leaves the loop altogether, so the rows after this one are not connected either.
            return;
        }
        vfcq_safe_connect(row.widget, signal, this, slot, Qt::AutoConnection, SOURCE, __LINE__);
    }
}

void PFG_DLG_SOF_PROPERTIES::enable_ok()
{
    // Without a disclaimer OK is available at once; with one it follows the check box, both when
    // ticked and when cleared again.
    m_button_box->button(QDialogButtonBox::Ok)->setEnabled(!m_legal_checkbox || m_legal_checkbox->isChecked());
}

void PFG_DLG_SOF_PROPERTIES::on_change_legal_checkbox()
{
    zui_run_guarded([&] {
        enable_ok();
    });
}

std::vector<unsigned> PFG_DLG_SOF_PROPERTIES::get_property_ids() const
{
    return m_properties->get_ids(false);
}

void PFG_DLG_SOF_PROPERTIES::set_property_values(const PFG_PARAM_LIST& values)
{
    for (const PFG_PARAM_PAIR& pair : values)
    {
        // Passed over before the editor is touched, so a stored key or key file never appears in
        // the dialog.
        if (is_key_row(pair.first))
            continue;
        // Text is converted from the local 8-bit encoding here and back to it in
        // get_property_values; the two must stay matched or non-ASCII paths would change on the
        // way through.
        if (m_properties->set_widget_value(pair.first, QString::fromLocal8Bit(pair.second.c_str())))
            continue;
        if (!is_identity(pair.first))
        {
            PFG_GUI_INTERNAL_ERROR(SOURCE, "pair.first == PFG_CMD_PARAM_BITSTREAM_ID || pair.first == "
                                           "PFG_CMD_PARAM_BITSTREAM_PATH || pair.first == PFG_CMD_PARAM_RAW_FILE_ID "
                                           "|| pair.first == PFG_CMD_PARAM_RAW_FILE_RAW_FILE");
            // Stops at the first unexpected parameter; values earlier in the list have already
            // been set and later ones are not.
            return;
        }
    }
}

PFG_PARAM_LIST PFG_DLG_SOF_PROPERTIES::get_property_values() const
{
    PFG_PARAM_LIST values;
    // Visibility decides, not whether the row is editable, so a disabled row still reports its
    // value.
    for (unsigned id : get_property_ids())
    {
        const std::string value = m_properties->get_widget_value(id).toLocal8Bit().toStdString();
        // Only the key rows are left out when empty. Any other empty row is returned with an empty
        // string.
        if (is_key_row(id) && value.empty())
            continue;
        values.emplace_back(param(id), value);
    }
    return values;
}

bool PFG_DLG_SOF_PROPERTIES::is_visible(unsigned id) const
{
    QWidget* widget = m_properties->get_widget(id);
    return widget && !widget->isHidden();
}

std::vector<unsigned> PFG_DLG_SOF_PROPERTIES::visible_dependents(unsigned id) const
{
    std::vector<unsigned> dependents;
    // The database stores the link on the child, so finding the children means asking each visible
    // row whether it lists this id. Skipping the row itself keeps a row that names itself from
    // recursing for ever.
    for (unsigned row : get_property_ids())
        if (row != id && PFG_DB::supports_dependent_param(param(row), param(id)))
            dependents.push_back(row);
    return dependents;
}

// Switching off spreads down the whole chain, while switching on reaches direct dependents only.
// If B lists A and C lists B, turning A off disables B and C; turning A on enables B and leaves C
// as it was. The recursion relies on the dependency lists having no loop.
void PFG_DLG_SOF_PROPERTIES::check_dependent_property(unsigned id, bool enable)
{
    for (unsigned row : visible_dependents(id))
    {
        m_properties->get_widget(row)->setEnabled(enable);
        if (!enable)
            check_dependent_property(row, false);
    }
}

void PFG_DLG_SOF_PROPERTIES::check_combo_dependent_property(unsigned id, PGM_COMMON_XML_ENUM value)
{
    for (unsigned row : visible_dependents(id))
    {
        // Each dependent has its own list of accepted values, so one choice in the combo may
        // enable one row and disable the next.
        const bool enable = PFG_DB::supports_dependent_param_enum_value(param(row), value);
        m_properties->get_widget(row)->setEnabled(enable);
        if (!enable)
            check_dependent_property(row, false);
    }
}

// Updates the rows whose exclusion list names the changed one. Turning it on disables them;
// turning it off frees a row only if no other yes/no row on that row's list is still on.
void PFG_DLG_SOF_PROPERTIES::check_exclusive_property(unsigned id, bool on)
{
    for (unsigned row : get_property_ids())
    {
        if (row == id || !PFG_DB::supports_exclusive_param(param(row), param(id)))
            continue;
        // If a row lists both X and Y, and X goes off while Y still holds "1", the search below
        // finds Y and the row stays disabled.
        bool excluded = on;
        for (const BROWSER::PROPERTY& other : m_properties->get_properties(false))
            if (!excluded && other.id != id && other.id != row && other.type == BROWSER::PROPERTY_TYPE_BOOL &&
                PFG_DB::supports_exclusive_param(param(row), param(other.id)) &&
                m_properties->get_widget_value(other.id) == "1")
                excluded = true;
        m_properties->get_widget(row)->setEnabled(!excluded);
    }
}

// A false result alone is ambiguous: known tells a parent that is off from one that could not be
// judged, and the caller stops on the latter.
bool PFG_DLG_SOF_PROPERTIES::is_parent_on(unsigned parent, unsigned child, bool& known) const
{
    known = true;
    const BROWSER::PROPERTY row = m_properties->get_property(parent);
    switch (row.type)
    {
    case BROWSER::PROPERTY_TYPE_BOOL:
        return PFG_FILE_ASSISTANT::convert_string_to_bool(m_properties->get_widget_value(parent).toStdString());
    case BROWSER::PROPERTY_TYPE_FILE_EDIT:
    case BROWSER::PROPERTY_TYPE_LINE_EDIT:
    case BROWSER::PROPERTY_TYPE_KEY_ENTRY_EDIT:
        // Rows that hold text count as on as soon as they are not empty; the content is not
        // checked.
        return !m_properties->get_widget_value(parent).isEmpty();
    case BROWSER::PROPERTY_TYPE_COMBO:
        // A combo has no plain on or off, so the child must list the values that enable it.
        // Without such a list there is nothing to compare with.
        if (PFG_DB::get_dependent_param_enum_value(param(child)).empty())
        {
            known = false;
            PFG_GUI_INTERNAL_ERROR(SOURCE, stl_sprintf("Missing dependent_param_enum_value of parent_param=%s in "
                                                       "cmd param db",
                                                       PGM_COMMON_XML_PFG_CMD_PARAM[child].c_str())
                                               .c_str());
            return false;
        }
        // For a signing combo set to On the value is "148", which becomes PGM_COMMON_XML_ENUM_ON
        // and enables the child if the child lists it.
        return PFG_DB::supports_dependent_param_enum_value(
            param(child), PFG_FILE_ASSISTANT::convert_string_to_xml_enum(
                              m_properties->get_widget_value(parent).toStdString()));
    default:
        known = false;
        PFG_GUI_INTERNAL_ERROR(
            SOURCE, stl_sprintf("Unsupported property type (%d) in check_dependent_properties", int(row.type)).c_str());
        return false;
    }
}

// Brings the editable state of the visible rows into line with the current values, without waiting
// for a change signal. It looks from each child up to its parents, then applies the result
// downwards.
void PFG_DLG_SOF_PROPERTIES::check_dependent_properties()
{
    for (unsigned row : get_property_ids())
    {
        const PFG_CMD_PARAM_LIST parents = PFG_DB::get_dependent_param(param(row));
        if (parents.empty())
            continue;
        unsigned parent = 0;
        bool on = false;
        // One parent that is on is enough. With a first parent off and a second on, the loop stops
        // at the second; if all are off, the last one listed is used.
        for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM candidate : parents)
        {
            bool known = false;
            parent = candidate;
            on = is_parent_on(candidate, row, known);
            // Ends the whole pass, so later rows keep the state they have.
            if (!known)
                return;
            if (on)
                break;
        }
        // A combo is passed on with its value, not with the result for this row, because its other
        // dependents may accept different values.
        if (m_properties->get_property(parent).type == BROWSER::PROPERTY_TYPE_COMBO)
            check_combo_dependent_property(parent, PFG_FILE_ASSISTANT::convert_string_to_xml_enum(
                                                       m_properties->get_widget_value(parent).toStdString()));
        else
            check_dependent_property(parent, on);
    }
}

// Works only while a slot is handling a signal, as sender() is null otherwise. An unusable id is
// reported here but still returned, so callers test it again before using it.
unsigned PFG_DLG_SOF_PROPERTIES::sender_id() const
{
    auto* widget = qobject_cast<QWidget*>(sender());
    const unsigned id = widget ? m_properties->get_id_by_widget(widget) : BROWSER::NO_ID;
    if (id >= PFG_CMD_PARAM_MAX)
        PFG_GUI_INTERNAL_ERROR(SOURCE, "id < PFG_CMD_PARAM_MAX");
    return id;
}

void PFG_DLG_SOF_PROPERTIES::on_change_bool_property(int index)
{
    zui_run_guarded([&] {
        const unsigned id = sender_id();
        if (id >= PFG_CMD_PARAM_MAX)
            return;
        // Exclusion comes second, so a row that the new setting excludes ends up disabled even if
        // the dependency step has just enabled it.
        check_dependent_property(id, index == 1);
        check_exclusive_property(id, index == 1);
    });
}

// The index is ignored because it is only a place in the list; dependents are compared with the
// enumeration value, which is read from the editor.
void PFG_DLG_SOF_PROPERTIES::on_change_combo_property(int)
{
    zui_run_guarded([&] {
        const unsigned id = sender_id();
        if (id >= PFG_CMD_PARAM_MAX)
            return;
        check_combo_dependent_property(
            id, PFG_FILE_ASSISTANT::convert_string_to_xml_enum(m_properties->get_widget_value(id).toStdString()));
    });
}

void PFG_DLG_SOF_PROPERTIES::on_change_file_edit_property(const QString& value)
{
    zui_run_guarded([&] {
        const unsigned id = sender_id();
        if (id >= PFG_CMD_PARAM_MAX)
            return;
        // Done for every file row before the key file is singled out, so the early return below
        // skips only the key listing.
        check_dependent_property(id, !value.isEmpty());
        // A key file picked with the browse button lists its keys. The
        // announced text is relative to the project; the file is read by
        // its absolute path, whatever the working folder.
        if (id != PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1)
            return;
        auto* keys = qobject_cast<PFG_KEY_ENTRY_EDIT*>(m_properties->get_widget(PFG_CMD_PARAM_BITSTREAM_PATH_KEY1));
        // Clearing the key file does not repopulate the key list.
        if (keys && !value.isEmpty())
            keys->populate_key_combo(m_properties->get_widget_value(id));
    });
}

void PFG_DLG_SOF_PROPERTIES::on_change_line_edit_property(const QString& value)
{
    zui_run_guarded([&] {
        const unsigned id = sender_id();
        if (id < PFG_CMD_PARAM_MAX)
            check_dependent_property(id, !value.isEmpty());
    });
}

// A key row counts as on while it holds text, the same test that is_parent_on applies.
void PFG_DLG_SOF_PROPERTIES::on_change_key_edit_property(const QString& value)
{
    zui_run_guarded([&] {
        const unsigned id = sender_id();
        if (id < PFG_CMD_PARAM_MAX)
            check_dependent_property(id, !value.isEmpty());
    });
}
