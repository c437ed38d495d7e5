#include "pfg_dlg_output_file_properties.h"

#include "pfg_db.h"
#include "pfg_gui_internal_error.h"

#include "appframe.h"
#include "filepaths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const char* const SOURCE = "pfg_dlg_output_file_properties";
typedef PFG_PROPERTY_BROWSER BROWSER;

const PFG_FILE_TYPE HEX_TYPE = PFG_FILE_TYPE(2);
const PFG_FILE_TYPE RPD_TYPE = PFG_FILE_TYPE(8);
const PFG_FILE_TYPE SEC_RPD_TYPE = PFG_FILE_TYPE(21);
const PFG_FILE_TYPE SVF_TYPE = PFG_FILE_TYPE(24);
const PFG_FILE_TYPE PERIPH_RPD_TYPE = PFG_FILE_TYPE(26);

struct CHOICES
{
    std::vector<int> values;
    QStringList labels;
};
const CHOICES OPERATIONS = {{PGM_COMMON_XML_ENUM_P, PGM_COMMON_XML_ENUM_V, PGM_COMMON_XML_ENUM_PB},
                            {"Program", "Verify", "Blank-check and program"}};
const CHOICES VOLTAGES = {{PGM_COMMON_XML_ENUM_1_5V, PGM_COMMON_XML_ENUM_1_8V, PGM_COMMON_XML_ENUM_2_5V,
                           PGM_COMMON_XML_ENUM_3_3V, PGM_COMMON_XML_ENUM_5_0V},
                          {"1.5 volts", "1.8 volts", "2.5 volts", "3.3 volts", "5.0 volts"}};
const CHOICES DIRECTIONS = {{PGM_COMMON_XML_ENUM_UP, PGM_COMMON_XML_ENUM_DOWN}, {"Up", "Down"}};
const CHOICES BITSWAP = {{0, 1}, {"Off", "On"}};

BROWSER::PROPERTY row(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id, const char* label, QWidget* widget, unsigned kind)
{
    auto* text = new QLabel(PFG_DLG_OUTPUT_FILE_PROPERTIES::tr(label));
    text->setToolTip(QString::fromStdString(PFG_DB::get_description(id)));
    return {text, widget, unsigned(id), kind};
}

void fill(QComboBox* combo, const CHOICES& choices, const char* condition)
{
    if (size_t(choices.labels.size()) != choices.values.size())
        PFG_GUI_INTERNAL_ERROR(SOURCE, condition);
    for (size_t i = 0; i < choices.values.size(); ++i)
        combo->addItem(choices.labels[int(i)], choices.values[i]);
}

// The item whose data is the value; a value not in the list is refused.
void choose(QComboBox* combo, int value, const char* condition)
{
    const int index = combo->findData(value);
    if (index < 0)
        PFG_GUI_INTERNAL_ERROR(SOURCE, condition);
    combo->setCurrentIndex(index);
}

bool is_type(DWORD stored, PFG_FILE_TYPE type)
{
    return type != PFG_INVALID_FILE_TYPE && PGM_COMMON_XML_ENUM(stored) == PFG_DB::get_xml_enum(type);
}

PGM_COMMON_XML_PFG_FILE_OPTIONS* secondary_options(PGM_COMMON_XML_PFG_OUTPUT_FILE* output, PFG_FILE_TYPE type)
{
    for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : PFG_FILE_ASSISTANT::get_secondary_file_elements(output))
        if (is_type(secondary->attribute.type, type))
            return PFG_FILE_ASSISTANT::get_file_options_element(secondary);
    return nullptr;
}

std::string xml_text(PGM_COMMON_XML_ENUM value)
{
    return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(value);
}
} // namespace

PFG_DLG_OUTPUT_FILE_PROPERTIES::PFG_DLG_OUTPUT_FILE_PROPERTIES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                                               PFG_FILE_TYPE file_type, PFG_FILE_TYPE parent_type,
                                                               PFG_FILE_TYPE grandparent_type, QWidget* parent,
                                                               Qt::WindowFlags flags)
    : VFCQ_DIALOG(parent, flags), m_pfg(std::move(pfg)), m_grandparent_type(grandparent_type),
      m_parent_type(parent_type), m_file_type(file_type)
{
    setWindowTitle(QString::fromStdString(fio_get_extension_string(PFG_DB::get_fio_ext_enum(file_type)))
                       .mid(1)
                       .toUpper() +
                   " Properties");
    setWindowIcon(vfcq_get_icon(477));
    setSizeGripEnabled(false);
    m_properties = new PFG_PROPERTY_BROWSER;
    add_properties();
    hide_properties();
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_properties);
    layout->addWidget(m_button_box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    set_initial_values();
    vfcq_safe_connect(m_button_box, SIGNAL(accepted()), this, SLOT(accept()), Qt::AutoConnection, SOURCE, __LINE__);
    vfcq_safe_connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()), Qt::AutoConnection, SOURCE, __LINE__);
}

PFG_DLG_OUTPUT_FILE_PROPERTIES::~PFG_DLG_OUTPUT_FILE_PROPERTIES() = default;

void PFG_DLG_OUTPUT_FILE_PROPERTIES::add_properties()
{
    // The start address is a hexadecimal line edit; the grid reads it as a
    // line row.
    const BROWSER::PROPERTY rows[] = {
        row(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION, "Operation:", new QComboBox, BROWSER::PROPERTY_TYPE_COMBO),
        row(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY, "TCK frequency:", new QLineEdit,
            BROWSER::PROPERTY_TYPE_LINE_EDIT),
        row(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, "Supply voltage:", new QComboBox,
            BROWSER::PROPERTY_TYPE_COMBO),
        row(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR, "Start address:", new VFCQ_HEX_EDIT(8),
            BROWSER::PROPERTY_TYPE_LINE_EDIT),
        row(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION, "Direction:", new QComboBox, BROWSER::PROPERTY_TYPE_COMBO),
        row(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP, "Bit swap:", new QComboBox, BROWSER::PROPERTY_TYPE_BOOL),
        row(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP, "Bit swap:", new QComboBox,
            BROWSER::PROPERTY_TYPE_BOOL),
    };
    for (const BROWSER::PROPERTY& property : rows)
    {
        const bool success = m_properties->add_property(property);
        PFG_GUI_ASSERT(SOURCE, success);
    }
}

void PFG_DLG_OUTPUT_FILE_PROPERTIES::hide_properties()
{
    for (unsigned id : get_all_properties())
        if (!PFG_DB::supports_supported_output_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM(id), m_file_type))
            m_properties->hide_property(id);
}

std::vector<unsigned> PFG_DLG_OUTPUT_FILE_PROPERTIES::get_all_properties() const
{
    return m_properties->get_ids(true);
}

PGM_COMMON_XML_PFG_FILE_OPTIONS* PFG_DLG_OUTPUT_FILE_PROPERTIES::get_file_options_element() const
{
    const PFG_OUTPUT_FILE_LIST outputs = PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get());
    if (m_grandparent_type == PFG_FILE_TYPE(14) || m_grandparent_type == PFG_FILE_TYPE(15))
    {
        const bool cvp = m_grandparent_type == PFG_FILE_TYPE(14);
        for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : outputs)
            if (is_type(output->attribute.type, m_parent_type) && (cvp ? output->attribute.cvp : output->attribute.hps))
                return secondary_options(output, m_file_type);
        return nullptr;
    }
    if (m_parent_type == PFG_INVALID_FILE_TYPE || PFG_DB::get_virtual_type(m_parent_type))
    {
        for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : outputs)
            if (is_type(output->attribute.type, m_file_type))
                return PFG_FILE_ASSISTANT::get_file_options_element(output);
        return nullptr;
    }
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : outputs)
        if (is_type(output->attribute.type, m_parent_type))
            return secondary_options(output, m_file_type);
    return nullptr;
}

void PFG_DLG_OUTPUT_FILE_PROPERTIES::set_initial_values()
{
    const auto combo = [this](PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id) {
        return static_cast<QComboBox*>(m_properties->get_widget(id));
    };
    const auto line = [this](PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id) {
        return static_cast<QLineEdit*>(m_properties->get_widget(id));
    };
    const auto options = [this] {
        PGM_COMMON_XML_PFG_FILE_OPTIONS* file_options = get_file_options_element();
        PFG_GUI_ASSERT(SOURCE, file_options != nullptr);
        return file_options;
    };
    QLineEdit* s_addr = line(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR);
    if (m_file_type == SVF_TYPE)
    {
        QLineEdit* frequency = line(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY);
        vfcq_safe_connect(frequency, SIGNAL(textChanged(const QString&)), this, SLOT(update_svf_ok_button()),
                          Qt::AutoConnection, SOURCE, __LINE__);
        fill(combo(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION), OPERATIONS,
             "OPERATIONS.size() == OPERATION_LABELS.size()");
        fill(combo(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE), VOLTAGES, "VOLTAGES.size() == VOLTAGE_LABELS.size()");
        PGM_COMMON_XML_PFG_FILE_OPTIONS* stored = options();
        choose(combo(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION), int(stored->attribute.operation),
               "operation_it != OPERATIONS.end()");
        frequency->setText(QString::fromLocal8Bit(stored->attribute.frequency.c_str()));
        choose(combo(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE), int(stored->attribute.voltage),
               "voltage_it != VOLTAGES.end()");
    }
    else if (m_file_type == HEX_TYPE)
    {
        vfcq_safe_connect(s_addr, SIGNAL(textChanged(const QString&)), this, SLOT(update_hex_ok_button()),
                          Qt::AutoConnection, SOURCE, __LINE__);
        fill(combo(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION), DIRECTIONS,
             "DIRECTIONS.size() == DIRECTION_LABELS.size()");
        PGM_COMMON_XML_PFG_FILE_OPTIONS* stored = options();
        s_addr->setText(QString::fromLocal8Bit(stored->attribute.s_addr.c_str()));
        choose(combo(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION), int(stored->attribute.direction),
               "direction_it != DIRECTIONS.end()");
    }
    else if (m_file_type == RPD_TYPE || m_file_type == PERIPH_RPD_TYPE)
    {
        fill(combo(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP), BITSWAP, "BITSWAP_LABELS.size() == 2");
        PGM_COMMON_XML_PFG_FILE_OPTIONS* stored = options();
        s_addr->setText(QString::fromLocal8Bit(stored->attribute.s_addr.c_str()));
        combo(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP)->setCurrentIndex(stored->attribute.bitswap ? 1 : 0);
    }
    else if (m_file_type == SEC_RPD_TYPE)
    {
        fill(combo(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP), BITSWAP, "BITSWAP_LABELS.size() == 2");
        combo(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP)
            ->setCurrentIndex(options()->attribute.bitswap ? 1 : 0);
    }
}

void PFG_DLG_OUTPUT_FILE_PROPERTIES::enable_ok(unsigned field_id)
{
    QPushButton* ok_button = m_button_box ? m_button_box->button(QDialogButtonBox::Ok) : nullptr;
    PFG_GUI_ASSERT(SOURCE, ok_button != nullptr);
    // The start address field always shows its "0x": it is empty without digits.
    QWidget* field = m_properties->get_widget(field_id);
    const auto* hex = qobject_cast<VFCQ_HEX_EDIT*>(field);
    ok_button->setEnabled(hex ? !hex->get_hex_string().isEmpty() : !static_cast<QLineEdit*>(field)->text().isEmpty());
}

void PFG_DLG_OUTPUT_FILE_PROPERTIES::update_svf_ok_button()
{
    zui_run_guarded([&] {
        enable_ok(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY);
    });
}

void PFG_DLG_OUTPUT_FILE_PROPERTIES::update_hex_ok_button()
{
    zui_run_guarded([&] {
        enable_ok(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR);
    });
}

std::string PFG_DLG_OUTPUT_FILE_PROPERTIES::chosen(unsigned id, const char* name) const
{
    const auto* combo = static_cast<const QComboBox*>(m_properties->get_widget(id));
    const std::string prefix(name);
    if (combo->currentIndex() == -1)
        PFG_GUI_INTERNAL_ERROR(SOURCE, (prefix + "_index != -1").c_str());
    const QVariant data = combo->currentData();
    if (!data.isValid())
        PFG_GUI_INTERNAL_ERROR(SOURCE, (prefix + "_data.isValid()").c_str());
    if (prefix == "bitswap")
    {
        if (!data.canConvert<bool>())
            PFG_GUI_INTERNAL_ERROR(SOURCE, "bitswap_data.canConvert<bool>()");
        return PFG_FILE_ASSISTANT::convert_bool_to_string(data.toBool());
    }
    if (!data.canConvert<int>())
        PFG_GUI_INTERNAL_ERROR(SOURCE, (prefix + "_data.canConvert<int>()").c_str());
    return xml_text(PGM_COMMON_XML_ENUM(data.toInt()));
}

PFG_PARAM_LIST PFG_DLG_OUTPUT_FILE_PROPERTIES::get_params() const
{
    const auto text = [this](PGM_COMMON_XML_PFG_CMD_PARAM_ENUM id) {
        return static_cast<QLineEdit*>(m_properties->get_widget(id))->text().toStdString();
    };
    switch (unsigned(m_file_type))
    {
    case SVF_TYPE:
        return {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, xml_text(PGM_COMMON_XML_ENUM_SVF)},
                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION,
                 chosen(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION, "operation")},
                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY, text(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY)},
                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE,
                 chosen(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, "voltage")}};
    case HEX_TYPE:
        return {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, xml_text(PGM_COMMON_XML_ENUM_HEX)},
                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR, text(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR)},
                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION,
                 chosen(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION, "direction")}};
    case RPD_TYPE:
    case PERIPH_RPD_TYPE:
        return {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, xml_text(PFG_DB::get_xml_enum(m_file_type))},
                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR, text(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR)},
                {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP,
                 chosen(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP, "bitswap")}};
    case SEC_RPD_TYPE:
        return {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, xml_text(PFG_DB::get_xml_enum(m_parent_type))},
                {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, xml_text(PGM_COMMON_XML_ENUM_SEC_RPD)},
                {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP,
                 chosen(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP, "bitswap")}};
    default:
        PFG_GUI_INTERNAL_ERROR(SOURCE, "Invalid file type.");
        return {};
    }
}
