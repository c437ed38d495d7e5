#include "pgmwq_define_cfi_flash_dlg.h"

#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"

#include <appframe.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const source = "pgmwq_define_cfi_flash_dlg";
constexpr int longest_name = 31;

// Keeps the characters the test accepts (with upper, the others that are
// lower-case letters in upper case); puts the text back with the cursor
// where it was when that changed it. The kept text.
template <typename KEEP>
QString filter_edit(QLineEdit* edit, const QString& text, KEEP keep, bool upper = false)
{
    QString kept;
    for (QChar c : text)
        if (keep(c))
            kept += c;
        else if (upper && !c.isSpace())
            kept += c.toUpper();
    if (kept != text)
    {
        const int cursor = edit->cursorPosition();
        edit->setText(kept);
        edit->setCursorPosition(std::min(cursor, int(kept.size())));
    }
    return kept;
}

void filter_digits(QLineEdit* edit, const QString& text)
{
    filter_edit(edit, text, [](QChar c) { return c.isDigit(); });
}

bool read_time(const QLineEdit* edit, uint32_t& value)
{
    bool converted = false;
    value = edit->text().toUInt(&converted, 10);
    return converted;
}

bool times_fit(const FLASH_DEVICE& flash)
{
    const auto pair_fits = [](uint32_t typical, uint32_t maximum) {
        return (typical != 0 || maximum == 0) && (maximum == 0 || maximum >= typical);
    };
    return (flash.typ_word_us != 0 || flash.typ_buffer_us != 0) && pair_fits(flash.typ_word_us, flash.max_word_us) &&
           pair_fits(flash.typ_buffer_us, flash.max_buffer_us);
}

}  // namespace

PGMWQ_DEFINE_CFI_FLASH_DLG::PGMWQ_DEFINE_CFI_FLASH_DLG(QWidget* parent, unsigned flash_count,
                                                       std::vector<FLASH_DEVICE> flash_list, unsigned flash_index,
                                                       bool is_new)
    : VFCQ_DIALOG(parent),
      m_is_new(is_new),
      m_flash_count(flash_count),
      m_flash_list(std::move(flash_list)),
      m_flash_index(flash_index)
{
    setWindowTitle(tr(is_new ? "New CFI Flash Device" : "Edit CFI Flash Device"));
    setWindowIcon(vfcq_get_icon(479));
    m_name_edit = new QLineEdit(this);
    m_name_edit->setMaxLength(longest_name);
    m_device_id_edit = new VFCQ_HEX_EDIT(4, this);
    m_manufacturer_id_edit = new VFCQ_HEX_EDIT(4, this);
    m_extended_id_edit = new VFCQ_HEX_EDIT(8, this);
    m_orbisk_box = new QCheckBox(this);
    m_typ_word_edit = new QLineEdit(this);
    m_max_word_edit = new QLineEdit(this);
    m_typ_buffer_edit = new QLineEdit(this);
    m_max_buffer_edit = new QLineEdit(this);
    m_ok_button = new QPushButton(tr("OK"), this);
    m_cancel_button = new QPushButton(tr("Cancel"), this);

    auto* grid = new QGridLayout;
    const struct
    {
        const char* label;
        QWidget* field;
    } rows[] = {{"CFI flash device name:", m_name_edit},
                {"CFI flash manufacturer ID:", m_manufacturer_id_edit},
                {"CFI flash device ID:", m_device_id_edit},
                {"CFI flash extended device ID:", m_extended_id_edit},
                {"Flash device is Orbisk compatible:", m_orbisk_box},
                {"Typical word programming time:", m_typ_word_edit},
                {"Maximum word programming time:", m_max_word_edit},
                {"Typical buffer programming time:", m_typ_buffer_edit},
                {"Maximum buffer programming time:", m_max_buffer_edit}};
    for (int row = 0; row < 9; ++row)
    {
        grid->addWidget(new QLabel(tr(rows[row].label), this), row, 0);
        if (row < 5)
            grid->addWidget(rows[row].field, row, 1, 1, 2);
        else
        {
            grid->addWidget(rows[row].field, row, 1);
            grid->addWidget(new QLabel("us", this), row, 2);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));

    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(on_ok()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(on_cancel()));
    PGMWQ_CONNECT(m_name_edit, SIGNAL(textChanged(QString)), this, SLOT(on_device_name_edit(QString)));
    PGMWQ_CONNECT(m_name_edit, SIGNAL(textChanged(QString)), this, SLOT(enable_ok_button()));
    for (QLineEdit* id : {static_cast<QLineEdit*>(m_manufacturer_id_edit), static_cast<QLineEdit*>(m_device_id_edit),
                          static_cast<QLineEdit*>(m_extended_id_edit)})
        PGMWQ_CONNECT(id, SIGNAL(textChanged(QString)), this, SLOT(enable_ok_button()));
    PGMWQ_CONNECT(m_orbisk_box, SIGNAL(clicked()), this, SLOT(on_orbisk_checkbox()));
    PGMWQ_CONNECT(m_orbisk_box, SIGNAL(clicked()), this, SLOT(enable_ok_button()));
    PGMWQ_CONNECT(m_typ_word_edit, SIGNAL(textChanged(QString)), this, SLOT(on_typ_word_edit(QString)));
    PGMWQ_CONNECT(m_max_word_edit, SIGNAL(textChanged(QString)), this, SLOT(on_max_word_edit(QString)));
    PGMWQ_CONNECT(m_typ_buffer_edit, SIGNAL(textChanged(QString)), this, SLOT(on_typ_buffer_edit(QString)));
    PGMWQ_CONNECT(m_max_buffer_edit, SIGNAL(textChanged(QString)), this, SLOT(on_max_buffer_edit(QString)));
    for (QLineEdit* time : {m_typ_word_edit, m_max_word_edit, m_typ_buffer_edit, m_max_buffer_edit})
        PGMWQ_CONNECT(time, SIGNAL(textChanged(QString)), this, SLOT(enable_ok_button()));
    setMinimumWidth(400);
    setFixedHeight(sizeHint().height());
    common_init();
}

PGMWQ_DEFINE_CFI_FLASH_DLG::~PGMWQ_DEFINE_CFI_FLASH_DLG()
{
    // The edits' text signals must not reach a dialog half torn down.
    for (QObject* child : children())
        child->disconnect(this);
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::common_init()
{
    m_ok_button->setEnabled(false);
    if (!m_is_new)
    {
        if (m_flash_index >= m_flash_count || m_flash_index >= m_flash_list.size())
            PGMWQ_INTERNAL_ERROR("m_flash_index < m_flash_count", source);
        const FLASH_DEVICE& flash = m_flash_list[m_flash_index];
        m_name_edit->setText(QString::fromStdString(flash.name));
        m_manufacturer_id_edit->setText(QString::asprintf("0x%.4X", flash.manufacturer));
        m_device_id_edit->setText(QString::asprintf("0x%.4X", flash.device));
        if (!flash.algorithm_1_3)
            m_extended_id_edit->setText(QString::asprintf("0x%.8X", flash.extended_id));
        m_orbisk_box->setChecked(flash.algorithm_1_3);
        m_typ_word_edit->setText(QString::number(flash.typ_word_us));
        m_max_word_edit->setText(QString::number(flash.max_word_us));
        m_typ_buffer_edit->setText(QString::number(flash.typ_buffer_us));
        m_max_buffer_edit->setText(QString::number(flash.max_buffer_us));
        enable_ok_button();
    }
    m_extended_id_edit->setEnabled(!m_orbisk_box->isChecked());
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::on_device_name_edit(const QString& text)
{
    // Putting the clean text back runs this handler again with it.
    if (filter_edit(m_name_edit, text, [](QChar c) { return !c.isSpace() && c == c.toUpper(); }, true) != text)
        return;
    m_name_ok = !text.isEmpty() && text.left(7) != "UNKNOWN";
    if (!m_name_ok)
        m_ok_button->setEnabled(false);
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::on_typ_word_edit(const QString& text)
{
    filter_digits(m_typ_word_edit, text);
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::on_max_word_edit(const QString& text)
{
    filter_digits(m_max_word_edit, text);
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::on_typ_buffer_edit(const QString& text)
{
    filter_digits(m_typ_buffer_edit, text);
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::on_max_buffer_edit(const QString& text)
{
    filter_digits(m_max_buffer_edit, text);
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::on_orbisk_checkbox()
{
    const bool checked = m_orbisk_box->isChecked();
    m_extended_id_edit->setEnabled(!checked);
    if (checked)
        m_extended_id_edit->clear();
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::enable_ok_button()
{
    // The hexadecimal edits show their "0x" also when empty.
    bool filled = m_name_ok && !m_name_edit->text().isEmpty() && !m_device_id_edit->get_hex_string().isEmpty() &&
                  !m_manufacturer_id_edit->get_hex_string().isEmpty() &&
                  (!m_extended_id_edit->get_hex_string().isEmpty() || m_orbisk_box->isChecked());
    for (const QLineEdit* time : {m_typ_word_edit, m_max_word_edit, m_typ_buffer_edit, m_max_buffer_edit})
        filled = filled && !time->text().isEmpty();
    m_ok_button->setEnabled(filled);
}

bool PGMWQ_DEFINE_CFI_FLASH_DLG::repeats_another(const FLASH_DEVICE& flash) const
{
    const size_t count = std::min<size_t>(m_flash_count, m_flash_list.size());
    for (size_t i = 0; i < count; ++i)
    {
        const FLASH_DEVICE& other = m_flash_list[i];
        if (!m_is_new && i == m_flash_index)
            continue;
        const bool same_ids = other.device == flash.device && other.manufacturer == flash.manufacturer &&
                              other.algorithm_1_3 == flash.algorithm_1_3 &&
                              (flash.algorithm_1_3 || other.extended_id == flash.extended_id);
        if (other.name == flash.name || same_ids)
            return true;
    }
    return false;
}

bool PGMWQ_DEFINE_CFI_FLASH_DLG::read_times(FLASH_DEVICE& flash) const
{
    return read_time(m_typ_word_edit, flash.typ_word_us) && read_time(m_max_word_edit, flash.max_word_us) &&
           read_time(m_typ_buffer_edit, flash.typ_buffer_us) && read_time(m_max_buffer_edit, flash.max_buffer_us);
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::on_ok()
{
    zui_run_guarded([this] {
        FLASH_DEVICE flash;
        flash.name = m_name_edit->text().toLocal8Bit().toStdString();
        flash.device = m_device_id_edit->get_hex_uint();
        flash.manufacturer = m_manufacturer_id_edit->get_hex_uint();
        flash.extended_id = m_extended_id_edit->get_hex_uint();
        flash.algorithm_1_3 = m_orbisk_box->isChecked();
        if (repeats_another(flash))
            return pgmwq_show_and_delete(MSG_PGMWQ::O::DEFINE_DUPLICATED_FLASH());
        if (!read_times(flash))
            return pgmwq_show_and_delete(MSG_PGMWQ::O::ERROR_INVALID_PROGRAMMING_TIME());
        if (!times_fit(flash))
            return pgmwq_show_and_delete(MSG_PGMWQ::O::ERROR_DEFINE_FLASH());
        const FLASH_DEVICE* old = m_is_new ? nullptr : &m_flash_list[m_flash_index];
        const bool removed = old && PGM_USER_FLASH::remove_user_defined_flash(old->manufacturer, old->device,
                                                                             old->extended_id);
        if (!PGM_USER_FLASH::add_user_defined_flash(flash))
        {
            // The edited definition is not lost: the old one goes back.
            if (removed)
                PGM_USER_FLASH::add_user_defined_flash(*old);
            return pgmwq_show_and_delete(MSG_PGMWQ::O::ERROR_DEFINE_FLASH());
        }
        m_flash_defined = true;
        accept();
    });
}

void PGMWQ_DEFINE_CFI_FLASH_DLG::on_cancel()
{
    reject();
}
