// CPFQ_SOF_DATA_PROP_DLG: "SOF Data Properties", the pages, comment and
// address mode of a SOF Data page. A click in the icon column of the page
// list toggles a page and rewrites the comment from the checked pages; OK
// refuses a comment that names one of the maker's devices.
//
// A page whose enable flag the window cleared (a local update's pages are
// fixed by its POF) keeps its state: clicks on it are ignored and its row is
// shown disabled.
#pragma once

#include "widgets.h"

#include <QIcon>
#include <QListWidget>

#include <array>
#include <string>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// A list that tells where the mouse was pressed (viewport coordinates).
class CPFQ_LIST_WIDGET : public QListWidget
{
    Q_OBJECT
public:
    explicit CPFQ_LIST_WIDGET(QWidget* parent);

signals:
    void mouse_click(QPoint position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

enum CPFQ_SOF_ADDRESS_MODE
{
    CPFQ_SOF_ADDRESS_AUTO = 0,
    CPFQ_SOF_ADDRESS_BLOCK = 1,
    CPFQ_SOF_ADDRESS_START = 2,
};

class CPFQ_SOF_DATA_PROP_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    static constexpr int NUMBER_OF_PAGES = 8;

    explicit CPFQ_SOF_DATA_PROP_DLG(QWidget* parent);
    ~CPFQ_SOF_DATA_PROP_DLG() override;

    // Pages 0 to 7; another is an internal error.
    void set_page(int page, bool on);
    bool get_page(int page) const;
    void enable_page_checkbox(int page, bool on);
    void set_page_text(const std::string& text) { m_page_text = text; }
    std::string get_page_text() const { return m_page_text; }
    void common_init();
    void update_checkbox_list();
    void save_checkbox_list_state();
    bool event(QEvent* event) override;

    std::array<bool, NUMBER_OF_PAGES> m_pages{};
    std::array<bool, NUMBER_OF_PAGES> m_page_enabled{true, true, true, true, true, true, true, true};
    int m_page_count = 1;
    bool m_allow_start_address = false;
    CPFQ_SOF_ADDRESS_MODE m_address_mode = CPFQ_SOF_ADDRESS_AUTO;
    std::string m_page_text;

    CPFQ_LIST_WIDGET* m_page_list = nullptr;
    QLineEdit* m_comment_edit = nullptr;
    QComboBox* m_address_type_combo = nullptr;
    QLabel* m_start_label = nullptr;
    VFCQ_HEX_EDIT* m_start_edit = nullptr;
    QLabel* m_end_label = nullptr;
    VFCQ_HEX_EDIT* m_end_edit = nullptr;
    QDialogButtonBox* m_button_box = nullptr;

public slots:
    void set_check(int page, bool on);
    bool get_check(int page) const;
    void update_data();
    void on_click_pages(QPoint position);
    void on_selchange_address_type();
    void on_update_ok();
    void OnOK();
    void on_click_address();

private:
    void show_check(QListWidgetItem* row, bool on) const;
    std::array<QIcon, 2> m_icons;  // checked, unchecked
};
