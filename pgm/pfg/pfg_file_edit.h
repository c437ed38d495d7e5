// The path field with a browse button of the generator window's property
// rows: it shows a path relative to the suite's current project directory
// and hands it out absolute. A file picked with the browse button takes the
// default extension of the chosen filter's file type and is announced with
// fileEditTextChanged; typing and set_path announce nothing.
#pragma once

#include "filepaths.h"

#include <QFileDialog>
#include <QWidget>

#include <vector>

class QLineEdit;
class QToolButton;

class PFG_FILE_EDIT : public QWidget
{
    Q_OBJECT
public:
    explicit PFG_FILE_EDIT(QWidget* parent = nullptr);
    ~PFG_FILE_EDIT() override;

    FIO_PATH get_path() const;
    void set_path(const FIO_PATH& path);

    void set_file_types(const std::vector<FIO_FILE_TYPE>& types) { m_file_types = types; }
    void set_file_mode(QFileDialog::FileMode mode) { m_file_mode = mode; }
    QLineEdit* get_line_edit() const { return m_line_edit; }
    QToolButton* get_browse_button() const { return m_browse_button; }

public slots:
    void browse();

signals:
    void fileEditTextChanged(const QString& text);

private:
    // The file type of the last list entry whose filter is the chosen one.
    FIO_FILE_TYPE file_type_of_filter(const QString& filter) const;

    QLineEdit* m_line_edit;
    QToolButton* m_browse_button;
    std::vector<FIO_FILE_TYPE> m_file_types{FIO_INVALID_FILE};
    QFileDialog::FileMode m_file_mode = QFileDialog::AnyFile;
};
