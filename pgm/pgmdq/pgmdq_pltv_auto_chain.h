// The graphics scene of the rig's detected device chain on the board-test
// page: it holds no item and passes mouse presses on unchanged.
#pragma once

#include <QGraphicsScene>

class PGMDQ_PLTV_AUTO_CHAIN : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit PGMDQ_PLTV_AUTO_CHAIN(QObject* parent);
    ~PGMDQ_PLTV_AUTO_CHAIN() override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
};
