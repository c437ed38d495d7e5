#include "pgmdq_pltv_auto_chain.h"

#include "memtrack.h"

namespace {

const MEM_INITIALIZER mem_initializer("PGMDQ");

}  // namespace

PGMDQ_PLTV_AUTO_CHAIN::PGMDQ_PLTV_AUTO_CHAIN(QObject* parent) : QGraphicsScene(parent) {}

PGMDQ_PLTV_AUTO_CHAIN::~PGMDQ_PLTV_AUTO_CHAIN() = default;

void PGMDQ_PLTV_AUTO_CHAIN::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mousePressEvent(event);
}

void PGMDQ_PLTV_AUTO_CHAIN::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
}
