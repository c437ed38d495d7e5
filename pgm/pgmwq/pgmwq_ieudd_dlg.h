// PGMWQ_IEUDD_DLG, "Export User-Defined Device" / "Import User Device": one
// file name, written as a user-defined device file (.zud) with every
// user-defined device of the device index, or read from one; in import mode
// a file with any other extension is read as a BSDL file, whose device
// becomes a user-defined device known to the JTAG client. exec() accepts
// only after the file was written or read; after an import the caller reads
// m_is_bsdl and m_bsdl_imported.
#pragma once

#include "filepaths.h"
#include "pgmio_bsdl.h"

#include <widgets.h>

#include <string>

class QLineEdit;
class QPushButton;

class PGMWQ_IEUDD_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    PGMWQ_IEUDD_DLG(QWidget* parent, bool is_export);
    ~PGMWQ_IEUDD_DLG() override;

    // Reads the BSDL file and reports a refusal; true when its device was defined.
    bool import_bsdl(const std::string& path);

    QLineEdit* m_file_name_edit;
    QPushButton* m_browse_button;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    bool m_is_bsdl = false;
    bool m_bsdl_imported = false;
    const bool m_export;
    // Set by the automation command before it fills in the name: a failed
    // OK then rejects the dialog (once) instead of leaving it open.
    bool m_close_on_failure = false;

public slots:
    void accept() override;
    void reject() override;
    void on_update_ok_button(const QString& text);
    void on_open_file_dialog();

protected:
    bool event(QEvent* event) override;

private:
    // Writes or reads the file of the path; false after the refusal was shown.
    bool transfer(const FIO_PATH& path);
    bool export_file(const FIO_PATH& path);
    bool import_file(const FIO_PATH& path);
};
