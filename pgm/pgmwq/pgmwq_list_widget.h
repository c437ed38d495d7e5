// PGMWQ_LIST_WIDGET: a list that reports where the mouse was pressed, so
// that its dialog can treat a press on a row's check icon as a toggle.
#pragma once

#include <QListWidget>

class PGMWQ_LIST_WIDGET : public QListWidget
{
    Q_OBJECT
public:
    explicit PGMWQ_LIST_WIDGET(QWidget* parent);
    ~PGMWQ_LIST_WIDGET() override;

signals:
    // Viewport coordinates, each rounded to the nearest integer, halves up.
    void mouse_click(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The press position of a mouse event as the click widgets report it.
QPoint pgmwq_click_position(const QMouseEvent* event);
