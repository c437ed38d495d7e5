#include "pgmtq_tap_state.h"

#include "pgmtq_internal_error.h"

#include <QBrush>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSceneMouseEvent>
#include <QPolygonF>

namespace {

constexpr const char* k_source = "pgmtq_tap_state";
const char* const k_label_names[18] = {
    "tlr",      "rti",      "select_dr_scan", "capture_dr", "shift_dr", "exit1_dr",      "pause_dr",
    "exit2_dr", "update_dr", "select_ir_scan", "capture_ir", "shift_ir", "exit1_ir",      "pause_ir",
    "exit2_ir", "update_ir", "current_state",  "target_state"};
const QString k_idle_icon = QStringLiteral(":/icons/pgmtq_idle_tap_state_icon.png");
const QString k_current_icon = QStringLiteral(":/icons/pgmtq_current_tap_state_icon.png");
const QString k_target_icon = QStringLiteral(":/icons/pgmtq_target_tap_state_icon.png");
constexpr double k_icon_width = 88;
constexpr double k_icon_height = 20;
constexpr double k_pitch = 35;  // icon height and a gap of 15
constexpr double k_dr_x = 50;
constexpr double k_ir_x = 188;
constexpr double k_legend_y = 362.5;

struct ARROW
{
    PGMTQ_TAP_STATE_ARROW_TYPE type;
    double a, b, c;
};
// The TMS 0 and TMS 1 arrows leaving each state.
const ARROW k_transitions[PGMTQ_STATE_COUNT][2] = {
    {{PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_LOOP_LEFT, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_LOOP_RIGHT, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_RIGHT, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_SIDE_LEFT, 10, 70, 0}},
    {{PGMTQ_TAP_STATE_ARROW_LOOP_RIGHT, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_SIDE_RIGHT, 20, 105, 0}},
    {{PGMTQ_TAP_STATE_ARROW_LOOP_RIGHT, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_SIDE_LEFT, 20, -105, 0}, {PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_RETURN, 40, 255, 10}, {PGMTQ_TAP_STATE_ARROW_RETURN, 30, 220, -10}},
    {{PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_SIDE_RIGHT, 20, -70, 138}},
    {{PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_SIDE_LEFT, 10, 70, 0}},
    {{PGMTQ_TAP_STATE_ARROW_LOOP_RIGHT, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_SIDE_RIGHT, 20, 105, 0}},
    {{PGMTQ_TAP_STATE_ARROW_LOOP_RIGHT, 0, 0, 0}, {PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_SIDE_LEFT, 20, -105, 0}, {PGMTQ_TAP_STATE_ARROW_DOWN, 0, 0, 0}},
    {{PGMTQ_TAP_STATE_ARROW_RETURN, 0, 290, 10}, {PGMTQ_TAP_STATE_ARROW_RETURN, 0, 250, -10}},
};

QPixmap label_pixmap(int index, const char* shade)
{
    return QPixmap(QString(":/icons/pgmtq_%1_%2_text.png").arg(k_label_names[index], shade));
}

// Points out along a path and back along it, so that only the head has area.
QPolygonF out_and_back(const QVector<QPointF>& out, int head_points)
{
    QPolygonF polygon(out);
    for (int i = int(out.size()) - head_points - 1; i >= 0; --i)
        polygon << out[i];
    return polygon;
}

}  // namespace

PGMTQ_TAP_STATE::PGMTQ_TAP_STATE(QObject* parent) : QGraphicsScene(parent)
{
    for (int i = 0; i < 18; ++i)
        m_black_text_pixmaps << label_pixmap(i, "black");
    for (int i = 0; i < 18; ++i)
        m_white_text_pixmaps << label_pixmap(i, "white");
    for (int state = 0; state < PGMTQ_STATE_COUNT; ++state)
    {
        const bool dr_column = state <= PGMTQ_STATE_DRUPDATE;
        const double x = dr_column ? k_dr_x : k_ir_x;
        const double y = dr_column ? 20 + k_pitch * state : 90 + k_pitch * (state - PGMTQ_STATE_IRSELECT);
        m_state_items << create_tap_state(m_black_text_pixmaps[state], x, y);
    }
    for (int state = 0; state < PGMTQ_STATE_COUNT; ++state)
        create_transition(PGMTQ_STATE(state), m_state_items[state]);
    m_legend_items << create_tap_state(m_black_text_pixmaps[16], k_dr_x, k_legend_y);
    m_legend_items << create_tap_state(m_black_text_pixmaps[17], k_ir_x, k_legend_y);
}

PGMTQ_TAP_STATE::~PGMTQ_TAP_STATE() = default;

QGraphicsPixmapItem* PGMTQ_TAP_STATE::create_tap_state(const QPixmap& label, double x, double y)
{
    auto* background = new QGraphicsPixmapItem(QPixmap(k_idle_icon));
    background->setOffset(x, y);
    auto* text = new QGraphicsPixmapItem(label, background);
    text->setPos(x, y);
    m_text_items << text;
    addItem(background);
    return background;
}

void PGMTQ_TAP_STATE::create_transition(PGMTQ_STATE state, QGraphicsPixmapItem* item)
{
    if (state < 0 || state >= PGMTQ_STATE_COUNT)
        PGMTQ_INTERNAL_ERROR("Invalid State", k_source);
    for (int tms = 0; tms < 2; ++tms)
    {
        const ARROW& arrow = k_transitions[state][tms];
        create_arrow(arrow.type, tms ? QStringLiteral("1") : QStringLiteral("0"), item, arrow.a, arrow.b, arrow.c);
    }
}

void PGMTQ_TAP_STATE::create_arrow(PGMTQ_TAP_STATE_ARROW_TYPE type, const QString& tms, QGraphicsPixmapItem* item,
                                   double a, double b, double c)
{
    const QRectF box = item->boundingRect();
    const double X = box.left(), Y = box.top();
    const double cx = X + box.width() / 2, cy = Y + box.height() / 2;
    const double R = X + k_icon_width, B = Y + k_icon_height;
    const double s = b > 0 ? 4 : -4;
    QPolygonF polygon;
    QPointF label;
    switch (type)
    {
    case PGMTQ_TAP_STATE_ARROW_DOWN:
        polygon = QPolygonF({{cx, B}, {cx, B + 10}, {cx - 5, B + 10}, {cx, B + 15}, {cx + 5, B + 10}, {cx, B + 10}});
        label = {cx + 2, B - 2};
        break;
    case PGMTQ_TAP_STATE_ARROW_RIGHT:
        polygon = QPolygonF(
            {{R, Y + 10}, {R + 45, Y + 10}, {R + 45, Y + 5}, {R + 50, Y + 10}, {R + 45, Y + 15}, {R + 45, Y + 10}});
        label = {R, Y - 7};
        break;
    case PGMTQ_TAP_STATE_ARROW_LOOP_LEFT:
        polygon = out_and_back({{X + 2, B}, {X - 2, B + 4}, {X - 12, B + 4}, {X - 16, B}, {X - 16, Y}, {X - 12, Y - 4},
                                {X - 2, Y - 4}, {X + 2, Y}, {X + 2, Y - 4}, {X - 2, Y}, {X + 2, Y}},
                               4);
        label = {X - 18, Y};
        break;
    case PGMTQ_TAP_STATE_ARROW_LOOP_RIGHT:
        polygon = out_and_back({{R - 2, B}, {R + 2, B + 4}, {R + 12, B + 4}, {R + 16, B}, {R + 16, Y}, {R + 12, Y - 4},
                                {R + 2, Y - 4}, {R - 2, Y}, {R - 2, Y - 4}, {R + 2, Y}, {R - 2, Y}},
                               4);
        label = {R - 2, Y};
        break;
    case PGMTQ_TAP_STATE_ARROW_SIDE_LEFT:
        polygon = out_and_back({{X, cy}, {X - a + 4, cy}, {X - a, cy + s}, {X - a, cy + b - s}, {X - a + 4, cy + b},
                                {X, cy + b}, {X - 4, cy + b + 4}, {X - 4, cy + b - 4}, {X, cy + b}},
                               4);
        label = {X - 20, cy - 17};
        break;
    case PGMTQ_TAP_STATE_ARROW_SIDE_RIGHT:
        polygon = out_and_back({{R, cy}, {R + a - 4, cy}, {R + a, cy + s}, {R + a, cy + b - s}, {R + a - 4, cy + b},
                                {R - c, cy + b}, {R - c + 4, cy + b + 4}, {R - c + 4, cy + b - 4}, {R - c, cy + b}},
                               4);
        label = {R, cy - 17};
        break;
    case PGMTQ_TAP_STATE_ARROW_RETURN:
    {
        const double x0 = cx + c;
        const double y1 = c >= 0 ? B + 20 : B + 15;
        const double y2 = y1 + 4, xL = X - a, yT = B - b;
        if (a != 0)
            polygon = out_and_back({{x0, B}, {x0, y1}, {x0 - 4, y2}, {xL + 4, y2}, {xL, y1}, {xL, yT + 4},
                                    {xL + 4, yT}, {X, yT}, {X - 4, yT + 4}, {X - 4, yT - 4}, {X, yT}},
                                   4);
        else
            polygon = out_and_back({{x0, B}, {x0, y1}, {x0 - 4, y2}, {X - 128, y2}}, 1);
        label = {c >= 0 ? x0 : x0 - 20, B};
        break;
    }
    default:
        PGMTQ_INTERNAL_ERROR("Invalid State", k_source);
    }
    create_transition_boolean(tms, label.x(), label.y());
    auto* shape = new QGraphicsPolygonItem(polygon, item);
    shape->setBrush(QBrush(Qt::black, Qt::SolidPattern));
}

void PGMTQ_TAP_STATE::create_transition_boolean(const QString& tms, double x, double y)
{
    if (tms != QLatin1String("0") && tms != QLatin1String("1"))
        PGMTQ_INTERNAL_ERROR("Invalid boolean string", k_source);
    const QString resource = tms == QLatin1String("1") ? QStringLiteral(":/icons/pgmtq_transition_boolean_one.png")
                                                       : QStringLiteral(":/icons/pgmtq_transition_boolean_zero.png");
    auto* digit = new QGraphicsPixmapItem(QPixmap(resource));
    digit->setPos(x, y);
    addItem(digit);
}

void PGMTQ_TAP_STATE::update_tap_state(int current_state, int target_state)
{
    m_current_state = current_state;
    m_target_state = target_state;
    if (m_enabled)
        restore_tap_state();
}

void PGMTQ_TAP_STATE::restore_tap_state()
{
    m_enabled = true;
    for (int i = 0; i < PGMTQ_STATE_COUNT; ++i)
    {
        const bool current = i == m_current_state;
        const bool target = !current && i == m_target_state;
        m_state_items[i]->setPixmap(QPixmap(current ? k_current_icon : target ? k_target_icon : k_idle_icon));
        m_text_items[i]->setPixmap(current ? m_white_text_pixmaps[i] : m_black_text_pixmaps[i]);
    }
    m_legend_items[0]->setPixmap(QPixmap(k_current_icon));
    m_text_items[16]->setPixmap(m_white_text_pixmaps[16]);
    m_legend_items[1]->setPixmap(QPixmap(k_target_icon));
    m_text_items[17]->setPixmap(m_black_text_pixmaps[17]);
}

void PGMTQ_TAP_STATE::disable_tap_state()
{
    m_enabled = false;
    for (QGraphicsPixmapItem* item : m_state_items + m_legend_items)
        item->setPixmap(QPixmap(k_idle_icon));
    for (int i = 0; i < m_text_items.size(); ++i)
        m_text_items[i]->setPixmap(m_black_text_pixmaps[i]);
}

bool PGMTQ_TAP_STATE::check_within_valid_tap_state(QPointF pos, int* state) const
{
    for (int i = 0; i < m_state_items.size(); ++i)
        if (m_state_items[i]->boundingRect().contains(pos))
        {
            *state = i;
            return true;
        }
    return false;
}

bool PGMTQ_TAP_STATE::take_press(QGraphicsSceneMouseEvent* event, bool execute)
{
    if (event->button() != Qt::LeftButton || !m_enabled)
        return false;
    int state = 0;
    if (check_within_valid_tap_state(event->scenePos(), &state))
        emit emit_update_chain_debugging(PGMTQ_COMMAND_STATE, state, QString(), QString(), execute);
    return true;
}

void PGMTQ_TAP_STATE::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!take_press(event, false))
        QGraphicsScene::mousePressEvent(event);
}

void PGMTQ_TAP_STATE::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (!take_press(event, true))
        QGraphicsScene::mouseDoubleClickEvent(event);
}
