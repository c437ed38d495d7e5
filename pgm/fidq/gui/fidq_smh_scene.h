// FIDQ_SMH_SCENE: the overview of a device's sensitivity map, one cell per
// tile of the reader's mini map coloured by the tile's region mask; from
// zoom 6 up the cells carry outlines and tooltips and a press selects a
// tile, which the zoom scene then draws bit by bit (through the signals,
// which must stay direct: the tile's bytes are freed when they return).
#pragma once

#include <QColor>
#include <QGraphicsScene>

#include <cstdint>
#include <vector>

// The busy dialog's texts while the viewer redraws or recounts.
constexpr const char* FIDQ_SMH_BUSY_TEXT = "Please wait while Zazozodizu Vadir Eridezavi Zuzazire is processing...";
constexpr const char* FIDQ_SMH_BUSY_TITLE = "Zazozodizu Vadir Eridezavi Zuzazire";

class FIDQ_ASSISTANT;
class FIDQ_MANAGER;
class QGraphicsLineItem;

class FIDQ_SMH_SCENE : public QGraphicsScene
{
    Q_OBJECT
public:
    FIDQ_SMH_SCENE(FIDQ_MANAGER* manager, FIDQ_ASSISTANT* assistant, QObject* parent);
    ~FIDQ_SMH_SCENE() override;

    void add_database(uint32_t mask);
    static QColor convert_region_color(uint32_t mask);
    static bool is_single_or_null_region(uint32_t mask);
    QColor get_color_from_database(uint32_t mask) const;
    const std::vector<uint32_t>& get_region_list() const { return m_region_list; }
    void update_scene(double zoom);
    double get_zoom() const { return m_zoom; }
    // A typed address the map holds; for the frame-based generations the
    // limits (and sector 0xFFFFFFFF) when it does not.
    bool match_frame_bit(uint32_t& sector, uint32_t& frame, uint32_t& bit) const;
    void get_current_zoom_info(uint32_t& column, uint32_t& row, uint32_t& first_frame, uint32_t& first_bit) const;
    void mouse_press_event(QPointF point);
    void focus(uint32_t sector, uint32_t frame, uint32_t bit);
    QGraphicsLineItem* get_cross_line(int which) const { return which == 0 ? m_cross_line_1 : m_cross_line_2; }

signals:
    void emit_update_zoom_scene(char** inner_space_bits);
    void emit_clear_zoom_scene();
    void emit_focus(int x, int y);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void check_header() const;
    size_t registered_index(uint32_t mask) const;
    void delete_cross_lines();

    FIDQ_MANAGER* m_manager = nullptr;
    FIDQ_ASSISTANT* m_assistant = nullptr;
    std::vector<uint32_t> m_region_list;
    std::vector<QColor> m_color_list;
    double m_cell_width = 0;
    double m_cell_height = 0;
    double m_zoom = 0;
    uint32_t m_zoom_column = 0;
    uint32_t m_zoom_row = 0;
    QGraphicsLineItem* m_cross_line_1 = nullptr;
    QGraphicsLineItem* m_cross_line_2 = nullptr;
};
