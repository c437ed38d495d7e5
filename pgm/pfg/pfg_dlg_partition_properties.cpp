#include "pfg_dlg_partition_properties.h"

#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"

#include "appframe.h"
#include "filepaths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const char* const SOURCE = "pfg_dlg_partition_properties";
const QStringList ADDRESS_MODES = {QStringLiteral("Auto"), QStringLiteral("Block"), QStringLiteral("Start")};
const char* const DEFAULT_ADDRESS = "auto";
enum
{
    MODE_AUTO = 0,
    MODE_BLOCK = 1,
    MODE_START = 2
};

QVariant element_data(const PGM_COMMON_XML_ELEMENT* element)
{
    return QVariant::fromValue(static_cast<void*>(const_cast<PGM_COMMON_XML_ELEMENT*>(element)));
}

QString file_name(const std::string& path)
{
    return QString::fromLocal8Bit(FIO_PATH(path).filename().c_str());
}
} // namespace

PFG_DLG_PARTITION_PROPERTIES::PFG_DLG_PARTITION_PROPERTIES(DLG_TYPE type, std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                                           std::shared_ptr<PFG_FRAME_WND_CACHE> cache,
                                                           const std::string& partition_id,
                                                           const std::string& flash_device_id, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : VFCQ_DIALOG(parent, flags), m_type(type), m_pfg(std::move(pfg)), m_cache(std::move(cache)),
      m_partition_id(partition_id), m_flash_device_id(flash_device_id)
{
    setWindowTitle(type == ADD_PARTITION ? tr("Add Partition") : tr("Edit Partition"));
    setWindowIcon(vfcq_get_icon(477));
    setSizeGripEnabled(false);
    m_name_edit = new QLineEdit;
    PFG_GUI_UTIL::accept_storable_text_only(m_name_edit);
    m_input_file_combo = new QComboBox;
    m_page_combo = new QComboBox;
    m_upper_form = new QFormLayout;
    m_upper_form->addRow(tr("Name:"), m_name_edit);
    m_upper_form->addRow(tr("Input file:"), m_input_file_combo);
    m_upper_form->addRow(tr("Page:"), m_page_combo);
    m_address_mode_combo = new QComboBox;
    m_start_edit = new VFCQ_HEX_EDIT(8);
    m_end_edit = new VFCQ_HEX_EDIT(8);
    m_address_form = new QFormLayout;
    m_address_form->addRow(tr("Address Mode:"), m_address_mode_combo);
    m_address_form->addRow(tr("Start address:"), m_start_edit);
    m_address_form->addRow(tr("End address:"), m_end_edit);
    m_address_group = new QGroupBox(tr("Address"));
    m_address_group->setLayout(m_address_form);
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_upper_form);
    layout->addWidget(m_address_group);
    layout->addWidget(m_button_box);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const auto link = [this](const QObject* sender, const char* signal, const char* slot, int line) {
        vfcq_safe_connect(sender, signal, this, slot, Qt::AutoConnection, SOURCE, line);
    };
    link(m_input_file_combo, SIGNAL(currentIndexChanged(int)), SLOT(update_page_combo(int)), __LINE__);
    link(m_address_mode_combo, SIGNAL(currentIndexChanged(int)), SLOT(update_address_edits(int)), __LINE__);
    link(m_address_mode_combo, SIGNAL(currentIndexChanged(int)), SLOT(update_ok_button()), __LINE__);
    link(m_name_edit, SIGNAL(textChanged(const QString&)), SLOT(update_ok_button()), __LINE__);
    link(m_start_edit, SIGNAL(textChanged(const QString&)), SLOT(update_ok_button()), __LINE__);
    link(m_end_edit, SIGNAL(textChanged(const QString&)), SLOT(update_ok_button()), __LINE__);
    link(m_button_box, SIGNAL(accepted()), SLOT(validate_and_close()), __LINE__);
    link(m_button_box, SIGNAL(rejected()), SLOT(reject()), __LINE__);

    m_address_mode_combo->addItems(ADDRESS_MODES);
    fill_input_files();
    fill_pages();
    m_name_edit->setText(QString::fromLocal8Bit(partition_id.c_str()));
    set_initial_address_mode();
    lock_reserved_partition();
    if (type == EDIT_UFM_PARTITION || type == EDIT_CFM_PARTITION)
    {
        enable_row(m_upper_form, m_name_edit, false);
        enable_row(m_upper_form, m_page_combo, false);
        m_address_group->setEnabled(false);
    }
}

PFG_DLG_PARTITION_PROPERTIES::~PFG_DLG_PARTITION_PROPERTIES() = default;

void PFG_DLG_PARTITION_PROPERTIES::enable_row(QFormLayout* form, QWidget* field, bool enable)
{
    field->setEnabled(enable);
    if (QWidget* label = form->labelForField(field))
        label->setEnabled(enable);
}

PGM_COMMON_XML_PFG_PARTITION* PFG_DLG_PARTITION_PROPERTIES::edited_partition() const
{
    for (PGM_COMMON_XML_PFG_PARTITION* partition : PFG_FILE_ASSISTANT::get_partition_elements(m_pfg.get(), m_flash_device_id))
        if (partition->read_attribute_string("id") == m_partition_id)
            return partition;
    PFG_GUI_INTERNAL_ERROR(SOURCE, "partition != nullptr");
    return nullptr;
}

void PFG_DLG_PARTITION_PROPERTIES::fill_input_files()
{
    PGM_COMMON_XML_PFG_PFG* project = m_pfg.get();
    if (m_type != EDIT_UFM_PARTITION)
    {
        m_input_file_combo->addItem(tr("None"), element_data(nullptr));
        for (PGM_COMMON_XML_PFG_BITSTREAM* bitstream : PFG_FILE_ASSISTANT::get_bitstream_elements(project))
        {
            const std::string id = bitstream->read_attribute_string("id");
            QStringList names;
            for (PGM_COMMON_XML_PFG_PATH* path : PFG_FILE_ASSISTANT::get_path_elements(project, id))
                names << file_name(path->value);
            m_input_file_combo->addItem(QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(id.c_str()), names.join(", ")),
                                        element_data(bitstream));
        }
    }
    else
        for (PGM_COMMON_XML_PFG_PARTITION* partition : PFG_FILE_ASSISTANT::get_partition_elements(project, m_flash_device_id))
        {
            const std::string id = partition->read_attribute_string("id");
            if (id.rfind("CFM", 0) == 0)
                m_input_file_combo->addItem(QString::fromLocal8Bit(id.c_str()), element_data(partition));
        }
    if (m_type != EDIT_CFM_PARTITION)
        for (PGM_COMMON_XML_PFG_RAW_FILE* raw : PFG_FILE_ASSISTANT::get_raw_file_elements(project))
            m_input_file_combo->addItem(file_name(raw->value), element_data(raw));
}

void PFG_DLG_PARTITION_PROPERTIES::fill_pages()
{
    const unsigned pages = m_cache->bitstream_limit;
    for (unsigned page = 0; page < pages; ++page)
        m_page_combo->addItem(QString::number(page));
    if (pages == 1)
        m_page_combo->setEnabled(false);
    if (m_type == EDIT_PARTITION || m_type == EDIT_CFM_PARTITION)
        if (PGM_COMMON_XML_PFG_ASSIGNMENT* assignment = PFG_FILE_ASSISTANT::get_assignment_element(m_pfg.get(), m_partition_id))
            m_page_combo->setCurrentIndex(int(assignment->attribute.page));
}

void PFG_DLG_PARTITION_PROPERTIES::set_initial_address_mode()
{
    std::string start = DEFAULT_ADDRESS;
    std::string end = DEFAULT_ADDRESS;
    if (m_type == EDIT_PARTITION)
    {
        PGM_COMMON_XML_PFG_PARTITION* partition = edited_partition();
        if (!partition)
            return;
        start = partition->read_attribute_string("s_addr");
        end = partition->read_attribute_string("e_addr");
        m_fixed_start = partition->attribute.fixed_s_addr;
        m_fixed_end = partition->attribute.fixed_e_addr;
    }
    const bool auto_start = start == DEFAULT_ADDRESS;
    const bool auto_end = end == DEFAULT_ADDRESS;
    if ((auto_start && auto_end) || (m_fixed_start && auto_end))
    {
        m_address_mode_combo->setCurrentIndex(MODE_AUTO);
        m_start_edit->setText(m_fixed_start ? QString::fromStdString(start) : QStringLiteral("0x00000000"));
        m_end_edit->setText(QStringLiteral("0xFFFFFFFF"));
    }
    else if (!auto_start && !auto_end)
    {
        m_address_mode_combo->setCurrentIndex(MODE_BLOCK);
        m_start_edit->setText(QString::fromStdString(start));
        m_end_edit->setText(QString::fromStdString(end));
    }
    else if (!auto_start)
    {
        m_address_mode_combo->setCurrentIndex(MODE_START);
        m_start_edit->setText(QString::fromStdString(start));
        m_end_edit->setText(QStringLiteral("0xFFFFFFFF"));
    }
    update_address_edits(m_address_mode_combo->currentIndex());
}

void PFG_DLG_PARTITION_PROPERTIES::lock_reserved_partition()
{
    if (m_type != EDIT_PARTITION)
        return;
    PGM_COMMON_XML_PFG_PARTITION* partition = edited_partition();
    if (!partition || !partition->attribute.reserved)
        return;
    enable_row(m_upper_form, m_name_edit, false);
    enable_row(m_upper_form, m_page_combo, false);
    if (m_partition_id == "OPTIONS")
        enable_row(m_upper_form, m_input_file_combo, false);
    if (m_fixed_start)
    {
        enable_row(m_address_form, m_start_edit, false);
        if (m_fixed_end)
        {
            enable_row(m_address_form, m_address_mode_combo, false);
            enable_row(m_address_form, m_end_edit, false);
        }
    }
}

void PFG_DLG_PARTITION_PROPERTIES::update_address_edits(int address_mode_index)
{
    zui_run_guarded([&] {
        if (address_mode_index < 0)
            return;
        if (!m_fixed_start)
            enable_row(m_address_form, m_start_edit, address_mode_index != MODE_AUTO);
        if (address_mode_index == MODE_AUTO)
        {
            if (!m_fixed_end)
                enable_row(m_address_form, m_end_edit, false);
        }
        else
            enable_row(m_address_form, m_end_edit, address_mode_index == MODE_BLOCK);
    });
}

void PFG_DLG_PARTITION_PROPERTIES::update_page_combo(int input_file_index)
{
    zui_run_guarded([&] {
        if (input_file_index < 0)
            return;
        const QVariant data = m_input_file_combo->itemData(input_file_index);
        PFG_GUI_ASSERT(SOURCE, data.canConvert<void*>());
        const auto* element = static_cast<const PGM_COMMON_XML_ELEMENT*>(data.value<void*>());
        m_page_combo->setEnabled(element && element->info.class_type == PGM_COMMON_XML_ENUM_BITSTREAM);
    });
}

void PFG_DLG_PARTITION_PROPERTIES::update_ok_button()
{
    zui_run_guarded([&] {
        // An address field always shows its "0x": it is empty without digits.
        const bool start = !m_start_edit->get_hex_string().isEmpty();
        const bool end = !m_end_edit->get_hex_string().isEmpty();
        const int mode = m_address_mode_combo->currentIndex();
        bool ok = !m_name_edit->text().isEmpty();
        if (mode == MODE_BLOCK)
            ok = ok && start && end;
        else if (mode == MODE_START)
            ok = ok && start;
        m_button_box->button(QDialogButtonBox::Ok)->setEnabled(ok);
    });
}

void PFG_DLG_PARTITION_PROPERTIES::validate_and_close()
{
    zui_run_guarded([&] {
        PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
        const std::string name = get_name();
        bool taken = false;
        for (PGM_COMMON_XML_PFG_FLASH_DEVICE* device : PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get()))
            for (PGM_COMMON_XML_PFG_PARTITION* partition :
                 PFG_FILE_ASSISTANT::get_partition_elements(m_pfg.get(), device->read_attribute_string("id")))
                taken = taken || partition->read_attribute_string("id") == name;
        if (!taken || (m_type != ADD_PARTITION && name == m_partition_id))
        {
            accept();
            return;
        }
        QMessageBox box(QMessageBox::Warning, windowTitle(), tr("Partition name already exists."), QMessageBox::Ok,
                        this);
        box.setInformativeText(tr("Choose a different name."));
        box.exec();
        m_name_edit->setFocus();
        m_name_edit->selectAll();
    });
}

void PFG_DLG_PARTITION_PROPERTIES::set_input_file(const PGM_COMMON_XML_ELEMENT* element)
{
    int chosen = 0;
    for (int index = 0; index < m_input_file_combo->count(); ++index)
        if (m_input_file_combo->itemData(index).value<void*>() == static_cast<const void*>(element))
            chosen = index;
    m_input_file_combo->setCurrentIndex(chosen);
}

const PGM_COMMON_XML_ELEMENT* PFG_DLG_PARTITION_PROPERTIES::get_input_file() const
{
    const int index = m_input_file_combo->currentIndex();
    return index < 0 ? nullptr
                     : static_cast<const PGM_COMMON_XML_ELEMENT*>(m_input_file_combo->itemData(index).value<void*>());
}

std::string PFG_DLG_PARTITION_PROPERTIES::get_start_address() const
{
    if (!m_start_edit->isEnabled() && !m_fixed_start)
        return DEFAULT_ADDRESS;
    return m_start_edit->text().toLocal8Bit().toStdString();
}

std::string PFG_DLG_PARTITION_PROPERTIES::get_end_address() const
{
    if (!m_end_edit->isEnabled())
        return DEFAULT_ADDRESS;
    return m_end_edit->text().toLocal8Bit().toStdString();
}

int PFG_DLG_PARTITION_PROPERTIES::get_page() const
{
    return std::max(0, m_page_combo->currentIndex());
}

std::string PFG_DLG_PARTITION_PROPERTIES::get_name() const
{
    // The project holds the name as UTF-8 whatever the locale.
    return m_name_edit->text().toStdString();
}
