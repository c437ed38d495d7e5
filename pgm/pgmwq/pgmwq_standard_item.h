// A cell of the device tree: a standard item that may carry the chain
// element of its device row. It never deletes the element.
#pragma once

#include <QStandardItem>

class PGM_CHAIN_ELEMENT;

class PGMWQ_STANDARD_ITEM : public QStandardItem
{
public:
    PGMWQ_STANDARD_ITEM() = default;
    PGM_CHAIN_ELEMENT* get_element() const { return m_element; }
    void set_element(PGM_CHAIN_ELEMENT* element) { m_element = element; }

private:
    PGM_CHAIN_ELEMENT* m_element = nullptr;
};
