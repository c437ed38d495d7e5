// PGMWQ_ADD_JTAG_ID_DLG, the "Add JTAG ID" dialog: one JTAG id and its mask,
// both odd as the JTAG standard requires. A caller may preset m_jtag_id and
// m_jtag_mask before common_init() to edit a pair; after OK it reads the two
// edits as numbers.
#pragma once

#include <widgets.h>

class QPushButton;

class PGMWQ_ADD_JTAG_ID_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    explicit PGMWQ_ADD_JTAG_ID_DLG(QWidget* parent);
    ~PGMWQ_ADD_JTAG_ID_DLG() override;

    void common_init();
    // Whether the hexadecimal text (with or without "0x") is odd.
    static bool is_odd(const QString& text);

    VFCQ_HEX_EDIT* m_jtag_id_edit;
    VFCQ_HEX_EDIT* m_jtag_mask_edit;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    QString m_jtag_id;
    QString m_jtag_mask;

public slots:
    void on_ok();
    void on_jtag_id_changed(const QString& text);
    void on_jtag_mask_changed(const QString& text);
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    void update_ok();
};
