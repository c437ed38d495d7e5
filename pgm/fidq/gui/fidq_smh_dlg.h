// FIDQ_SMH_DLG: a device's sensitivity-map dialog. The full form holds the
// zoom slider, the search, the random-sequence-test fields (shown when the
// site enables that test) and the overview and zoom scenes side by side;
// the random-sequence-test form, for a device without a map, only those
// fields. No OK or Cancel: the window reads the choices back after the run.
#pragma once

#include "widgets.h"

#include <cstdint>
#include <string>
#include <vector>

class FIDQ_ASSISTANT;
class FIDQ_MANAGER;
class FIDQ_SMH_SCENE;
class FIDQ_ZOOM_SCENE;
class QGraphicsView;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSlider;

class FIDQ_SMH_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    FIDQ_SMH_DLG(FIDQ_MANAGER* manager, FIDQ_ASSISTANT* assistant, uint32_t index, QWidget* parent);
    FIDQ_SMH_DLG(FIDQ_ASSISTANT* assistant, uint32_t index, QWidget* parent);
    ~FIDQ_SMH_DLG() override;

    std::vector<uint32_t> get_targeted_smh_region() const;
    bool is_overlap_allowed() const;
    int get_rst_start_index() const;
    int get_rst_size() const;
    std::string get_rst_key() const;
    void set_rst_start_index(uint32_t value);
    void set_rst_size(uint32_t value);
    void set_rst_key(const std::string& key);

    FIDQ_SMH_SCENE* get_smh_scene() const { return m_smh_scene; }
    FIDQ_ZOOM_SCENE* get_zoom_scene() const { return m_zoom_scene; }
    QSlider* get_zoom_slider() const { return m_zoom_slider; }
    VFCQ_HEX_EDIT* get_search_edit(int which) const;
    QPushButton* get_search_button() const { return m_search_button; }
    QLineEdit* get_rst_key_edit() const { return m_rst_key_edit; }

public slots:
    void on_update_smh(int zoom);
    void on_search();

private:
    // The three random-sequence-test fields into a grid; the "Size:" label
    // right-aligned or not.
    void add_rst_fields(QGridLayout* grid, bool size_right_aligned);
    static int read_decimal(const QLineEdit* field);

    uint32_t m_device_index = 0;
    FIDQ_ASSISTANT* m_assistant = nullptr;
    FIDQ_SMH_SCENE* m_smh_scene = nullptr;
    QGraphicsView* m_smh_view = nullptr;
    FIDQ_ZOOM_SCENE* m_zoom_scene = nullptr;
    QGraphicsView* m_zoom_view = nullptr;
    QSlider* m_zoom_slider = nullptr;
    VFCQ_HEX_EDIT* m_sector_edit = nullptr;
    VFCQ_HEX_EDIT* m_frame_edit = nullptr;
    VFCQ_HEX_EDIT* m_bit_edit = nullptr;
    QPushButton* m_search_button = nullptr;
    QLineEdit* m_rst_start_index_edit = nullptr;
    QLineEdit* m_rst_size_edit = nullptr;
    QLineEdit* m_rst_key_edit = nullptr;
};
