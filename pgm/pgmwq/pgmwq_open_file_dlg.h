// PGMWQ_OPEN_FILE_DLG, "Open File": asked when a file is opened while a
// programmer window is open, whether to add it to that window's chain or to
// open it in a new programmer window. The caller reads m_open_new after an
// accepted exec(); after Cancel the file is not opened.
#pragma once

#include <widgets.h>

#include <QString>

class QPushButton;
class QRadioButton;

class PGMWQ_OPEN_FILE_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // file_name: the open window's chain file, without its folder.
    PGMWQ_OPEN_FILE_DLG(const QString& file_name, QWidget* parent);
    ~PGMWQ_OPEN_FILE_DLG() override;

    QString m_file_name;
    QRadioButton* m_add_to_existing_button;
    QRadioButton* m_open_new_button;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    bool m_open_new = true;  // false: add to the open window's chain

public slots:
    void on_add_to_exiting();
    void on_open_new();
    void accept() override;
    void reject() override;
};
