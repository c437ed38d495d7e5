// CPFQ_AS_BOOT_INFO_DLG: the "Options" dialog of the active serial modes:
// the page the device boots from (the boot pages in reverse order) and the
// bit-level endianness of the raw programming data file.
#pragma once

#include "widgets.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class CPFQ_AS_BOOT_INFO_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    CPFQ_AS_BOOT_INFO_DLG(const QStringList& pages, const QString& current_page, bool little_endian,
                          QWidget* parent);
    ~CPFQ_AS_BOOT_INFO_DLG() override;

    QString get_boot_page() const;
    bool is_little_endian() const;

    QGroupBox* m_boot_group = nullptr;
    QComboBox* m_boot_page_combo = nullptr;
    QGroupBox* m_endian_group = nullptr;
    QRadioButton* m_little_endian_radio = nullptr;
    QRadioButton* m_big_endian_radio = nullptr;
    QPushButton* m_ok_button = nullptr;
    QPushButton* m_cancel_button = nullptr;

public slots:
    void on_ok();
    void on_cancel();
};
