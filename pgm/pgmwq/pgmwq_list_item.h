// PGMWQ_LIST_ITEM: a device row of the device selection dialog, which
// knows its device record (the device index's, not owned).
#pragma once

#include <QListWidgetItem>

class PGM_DEVICE;

class PGMWQ_LIST_ITEM : public QListWidgetItem
{
public:
    PGMWQ_LIST_ITEM(const QString& text, const PGM_DEVICE* device) : QListWidgetItem(text), m_device(device) {}
    ~PGMWQ_LIST_ITEM() override = default;

    const PGM_DEVICE* m_device;
};
