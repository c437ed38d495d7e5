/*
 * Ties a target's place in the register to its lifetime through the serial that join returns, and
 * finds handlers by walking the notify maps from the most derived class down to the root.
 */
#include "notify.h"

#include "ntfq_service.h"

const NTFQ_NOTIFY_MAP_ENTRY NTFQ_NOTIFY_TARGET::m_notify_map_entries[] = {{nullptr, nullptr}};
const NTFQ_NOTIFY_MAP NTFQ_NOTIFY_TARGET::m_notify_map = {nullptr, NTFQ_NOTIFY_TARGET::m_notify_map_entries};

NTFQ_NOTIFY_TARGET::NTFQ_NOTIFY_TARGET() : m_serial(ntfq_detail::join(this)) {}

NTFQ_NOTIFY_TARGET::~NTFQ_NOTIFY_TARGET()
{
    ntfq_detail::leave(m_serial);
}

const NTFQ_NOTIFY_MAP* NTFQ_NOTIFY_TARGET::get_notify_map() const
{
    return &m_notify_map;
}

bool NTFQ_NOTIFY_TARGET::on_ntfq_notify(unsigned int id, unsigned long data, bool sent)
{
    // The first entry with the id ends the search, even when its handler returns false, so a
    // derived map hides its bases' handlers.
    for (const NTFQ_NOTIFY_MAP* map = get_notify_map(); map;
         map = map->get_base_notify_map ? map->get_base_notify_map() : nullptr)
        for (const NTFQ_NOTIFY_MAP_ENTRY* entry = map->entries; entry && entry->id; ++entry)
            if (*entry->id == id && entry->handler)
                return (this->*entry->handler)(data, sent);
    return false;
}
