/*
 * Builds a small options dialog with an optional boot page choice and a choice of bit order. An
 * empty page list hides the boot group but its combo box still exists, so the getters work either
 * way. The selections live in the widgets alone: the getters read them there, and the two button
 * handlers only close the dialog with a result.
 */
#include "cpfq_as_boot_info_dlg.h"

#include "messaging.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CPFQ_AS_BOOT_INFO_DLG::CPFQ_AS_BOOT_INFO_DLG(const QStringList& pages, const QString& current_page,
                                             bool little_endian, QWidget* parent)
    : VFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint)
{
    const bool is_boot_info = !pages.isEmpty();
    setWindowTitle(tr("Options"));
    m_boot_group = new QGroupBox(tr("Boot Info"), this);
    m_boot_group->setEnabled(is_boot_info);
    m_boot_group->setVisible(is_boot_info);
    m_boot_page_combo = new QComboBox(m_boot_group);
    auto* label = new QLabel(tr("&Boot from page: "), m_boot_group);
    label->setBuddy(m_boot_page_combo);
    // Filled from the back: pages A, B, C are listed as C, B, A.
    for (auto page = pages.crbegin(); page != pages.crend(); ++page)
        m_boot_page_combo->addItem(*page);
    // findText gives -1 when nothing matches. That is normal for an empty list, but with pages
    // present the current page has to be one of them, spelled with the same letter case.
    const int index = m_boot_page_combo->findText(current_page, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_boot_page_combo->setCurrentIndex(index);
    if (is_boot_info && index == -1)
        MSG_INTERNAL_ERROR::report("!(is_boot_info && index == -1)", "CPFQ", "pgm/cpfq/cpfq_hexout_dlg", __LINE__);
    auto* boot_layout = new QGridLayout(m_boot_group);
    boot_layout->addWidget(label, 0, 0);
    boot_layout->addWidget(m_boot_page_combo, 0, 1);

    m_endian_group = new QGroupBox(tr("RPD File bit-level endianness"), this);
    m_little_endian_radio = new QRadioButton(tr("&Little endian"), m_endian_group);
    m_big_endian_radio = new QRadioButton(tr("&Big endian"), m_endian_group);
    m_little_endian_radio->setChecked(little_endian);
    // Derived from the first button so that exactly one starts out checked; with little_endian
    // false, nothing else would check the second.
    m_big_endian_radio->setChecked(!m_little_endian_radio->isChecked());
    auto* endian_layout = new QGridLayout(m_endian_group);
    endian_layout->addWidget(m_little_endian_radio, 0, 0, 1, 2);
    endian_layout->addWidget(m_big_endian_radio, 1, 0, 1, 2);

    m_ok_button = new QPushButton(tr("&OK"), this);
    m_cancel_button = new QPushButton(tr("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok_button);
    buttons->addWidget(m_cancel_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_boot_group);
    layout->addWidget(m_endian_group);
    layout->addLayout(buttons);
    setSizeGripEnabled(true);
    connect(m_ok_button, &QPushButton::clicked, this, &CPFQ_AS_BOOT_INFO_DLG::on_ok);
    connect(m_cancel_button, &QPushButton::clicked, this, &CPFQ_AS_BOOT_INFO_DLG::on_cancel);
}

CPFQ_AS_BOOT_INFO_DLG::~CPFQ_AS_BOOT_INFO_DLG() = default;

QString CPFQ_AS_BOOT_INFO_DLG::get_boot_page() const
{
    // Without pages there is no current row, and this returns an empty string.
    return m_boot_page_combo->currentText();
}

bool CPFQ_AS_BOOT_INFO_DLG::is_little_endian() const
{
    return m_little_endian_radio->isChecked();
}

void CPFQ_AS_BOOT_INFO_DLG::on_ok()
{
    accept();
}

void CPFQ_AS_BOOT_INFO_DLG::on_cancel()
{
    reject();
}
