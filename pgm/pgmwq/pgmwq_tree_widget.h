// PGMWQ_TREE_WIDGET: a tree that reports where the mouse was pressed. The
// second click of a double click counts as one more press: the tree never
// reacts to double clicks itself (no itemDoubleClicked, no expanding).
#pragma once

#include <QTreeWidget>

class PGMWQ_TREE_WIDGET : public QTreeWidget
{
    Q_OBJECT
public:
    explicit PGMWQ_TREE_WIDGET(QWidget* parent);
    ~PGMWQ_TREE_WIDGET() override;

signals:
    // Viewport coordinates, each rounded to the nearest integer, halves up.
    void mouse_click(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
