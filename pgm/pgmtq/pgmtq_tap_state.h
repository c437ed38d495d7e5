// PGMTQ_TAP_STATE, the scene of the "TAP state" group: the sixteen TAP
// states as the usual two-column diagram, every transition a black arrow
// labelled with its TMS value, the state the chain is in (blue) and the
// target of the next debugging command (grey). A click on a state selects
// "Goto State" with it in the debugging tab, a double click also runs it.
// While no debugging is possible the diagram is greyed and ignores clicks;
// states reported meanwhile show at the next restore_tap_state.
#pragma once

#include "pgmtq.h"

#include <QGraphicsScene>
#include <QList>
#include <QPixmap>

class QGraphicsPixmapItem;

enum PGMTQ_TAP_STATE_ARROW_TYPE
{
    PGMTQ_TAP_STATE_ARROW_DOWN = 0,
    PGMTQ_TAP_STATE_ARROW_RIGHT = 1,
    PGMTQ_TAP_STATE_ARROW_LOOP_LEFT = 2,
    PGMTQ_TAP_STATE_ARROW_LOOP_RIGHT = 3,
    PGMTQ_TAP_STATE_ARROW_SIDE_LEFT = 4,
    PGMTQ_TAP_STATE_ARROW_SIDE_RIGHT = 5,
    PGMTQ_TAP_STATE_ARROW_RETURN = 6
};

class PGMTQ_TAP_STATE : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit PGMTQ_TAP_STATE(QObject* parent);
    ~PGMTQ_TAP_STATE() override;

    void restore_tap_state();
    void disable_tap_state();
    bool check_within_valid_tap_state(QPointF pos, int* state) const;
    bool is_enabled() const { return m_enabled; }
    int get_current_state() const { return m_current_state; }
    int get_target_state() const { return m_target_state; }
    const QList<QGraphicsPixmapItem*>& get_state_items() const { return m_state_items; }
    const QList<QGraphicsPixmapItem*>& get_legend_items() const { return m_legend_items; }
    const QList<QGraphicsPixmapItem*>& get_text_items() const { return m_text_items; }

signals:
    void emit_update_chain_debugging(int command, int tap_state, QString clk, QString tdi, bool execute = true);

public slots:
    void update_tap_state(int current_state, int target_state);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QGraphicsPixmapItem* create_tap_state(const QPixmap& label, double x, double y);
    void create_transition(PGMTQ_STATE state, QGraphicsPixmapItem* item);
    void create_arrow(PGMTQ_TAP_STATE_ARROW_TYPE type, const QString& tms, QGraphicsPixmapItem* item, double a,
                      double b, double c);
    void create_transition_boolean(const QString& tms, double x, double y);
    // A press the view takes (left button on an enabled view).
    bool take_press(QGraphicsSceneMouseEvent* event, bool execute);
    void common_init() {}
    void create_actions() {}

    QList<QGraphicsPixmapItem*> m_state_items;
    QList<QGraphicsPixmapItem*> m_legend_items;
    QList<QPixmap> m_black_text_pixmaps;
    QList<QPixmap> m_white_text_pixmaps;
    QList<QGraphicsPixmapItem*> m_text_items;
    int m_current_state = PGMTQ_STATE_RESET;
    int m_target_state = PGMTQ_STATE_IDLE;
    bool m_enabled = false;
};
