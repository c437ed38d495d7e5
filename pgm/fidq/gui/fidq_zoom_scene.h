// FIDQ_ZOOM_SCENE: the right half of the sensitivity-map viewer. Its top,
// the colour indication, lists the map's regions with their colours and
// texts and lets the user choose the single regions that injections target
// (and whether overlapping regions may be injected), showing the share of
// the configuration bits the choice covers; below it, the tile selected in
// the overview is drawn bit by bit. Every change of the choice goes to the
// reader at once.
#pragma once

#include <QGraphicsScene>
#include <QString>

#include <cstdint>
#include <vector>

class FIDQ_ASSISTANT;
class FIDQ_MANAGER;
class FIDQ_SMH_SCENE;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

// Check boxes are picture items: checked state under this role, a region
// box's mask under the next.
constexpr int FIDQ_ZOOM_ROLE_CHECKED = Qt::UserRole;
constexpr int FIDQ_ZOOM_ROLE_MASK = Qt::UserRole + 1;

class FIDQ_ZOOM_SCENE : public QGraphicsScene
{
    Q_OBJECT
public:
    FIDQ_ZOOM_SCENE(FIDQ_MANAGER* manager, FIDQ_ASSISTANT* assistant, FIDQ_SMH_SCENE* smh_scene, QObject* parent);
    ~FIDQ_ZOOM_SCENE() override;

    void update_color_indication(const std::vector<uint32_t>& regions);
    QString get_percentage(uint32_t bits) const;
    std::vector<uint32_t> get_targeted_smh_region() const;
    bool is_overlap_allowed() const;
    uint32_t get_scene_width() const { return m_scene_width; }
    double get_indication_height() const { return m_indication_height; }
    QGraphicsPixmapItem* get_overlap_check() const { return m_overlap_check; }
    const std::vector<QGraphicsPixmapItem*>& get_region_checks() const { return m_region_checks; }
    const std::vector<QGraphicsRectItem*>& get_zoom_cells() const { return m_zoom_cells; }
    QGraphicsSimpleTextItem* get_range_text() const { return m_range_text; }
    QGraphicsSimpleTextItem* get_coverage_text() const { return m_coverage_text; }
    QGraphicsLineItem* get_focus_line(int which) const { return which == 0 ? m_focus_line_1 : m_focus_line_2; }

public slots:
    void update_zoom_scene(char** inner_space_bits);
    void clear_zoom_scene();
    void focus(int x, int y);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QGraphicsSimpleTextItem* add_text(const QString& text, QPointF at);
    QGraphicsPixmapItem* add_check(bool checked, QPointF offset);
    void widen(const QGraphicsItem* item);
    void press(QPointF point);
    // "{0x..., 0x...}" of a grid address, with the sector for type 3.
    QString address_text(uint32_t gui_frame, uint32_t gui_bit) const;
    void delete_focus_lines();

    double m_indication_height = 0;
    FIDQ_MANAGER* m_manager = nullptr;
    FIDQ_ASSISTANT* m_assistant = nullptr;
    FIDQ_SMH_SCENE* m_smh_scene = nullptr;
    QGraphicsPixmapItem* m_overlap_check = nullptr;
    std::vector<QGraphicsRectItem*> m_zoom_cells;
    std::vector<QGraphicsPixmapItem*> m_region_checks;
    QGraphicsSimpleTextItem* m_range_text = nullptr;
    uint32_t m_scene_width = 0;
    QGraphicsLineItem* m_focus_line_1 = nullptr;
    QGraphicsLineItem* m_focus_line_2 = nullptr;
    QGraphicsSimpleTextItem* m_coverage_text = nullptr;
    uint32_t m_cram_bit_count = 0;
};
