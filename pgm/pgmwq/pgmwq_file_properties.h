// PGMWQ_FILE_PROPERTIES, "HEX Data Properties": the facts of one chain
// element's programming file, read-only: name, date, size, CRC, creator,
// comment, target device and checksum, and the device options it records.
// Which rows appear depends on the file's kind (.pof, .sof, .jic, other).
#pragma once

#include <widgets.h>

class PGM_CHAIN_ELEMENT;
class QPushButton;
class QResizeEvent;
class QTabWidget;
class QTableWidget;

class PGMWQ_FILE_PROPERTIES : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // The element must outlive the dialog; it is not changed.
    PGMWQ_FILE_PROPERTIES(const PGM_CHAIN_ELEMENT* element, QWidget* parent);
    ~PGMWQ_FILE_PROPERTIES() override;

    void add_items_to_file_table(const QString& label, const QString& value);
    void add_items_to_device_table(const QString& label, const QString& value);
    void add_items_to_device_table(const QString& label, bool on);

    const PGM_CHAIN_ELEMENT* m_element;
    QTabWidget* m_tab_widget;
    QTableWidget* m_file_table;
    QTableWidget* m_device_table;
    QPushButton* m_close_button;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void common_init();
};
