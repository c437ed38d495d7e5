// Notifications between windows: named notifications broadcast to every
// live target.
//
// A notification id belongs to a name (ntfq_get_message): the same name
// always gives the same id in a process, different names different ids.
//
// A target (NTFQ_NOTIFY_TARGET) joins the service when it is built and
// leaves when it is destroyed. ntfq_broadcast_notify(id, data) calls
// on_ntfq_notify(id, data, true) of every live target, the sender included,
// in the order the targets were built. On the GUI thread this happens at
// once; a worker's broadcast is queued to the GUI thread and the worker goes
// on (without an application the broadcast runs on the calling thread). A
// target destroyed while a broadcast runs gets nothing more; one built
// during it waits for the next broadcast. Targets are built and destroyed
// on the GUI thread, as the windows they serve are.
//
// on_ntfq_notify looks the id up in the target's notify map
// (get_notify_map), then in each base's map through get_base_notify_map,
// and calls the first handler found with the data; false for an id no map
// has. A map is a static table of {pointer to the id, handler} entries
// ended by {nullptr, nullptr}; the ids are filled by ntfq_get_message when
// the module is loaded, which is why the table holds pointers. A derived
// target declares its map with NTFQ_DECLARE_NOTIFY_MAP and defines it with
// NTFQ_DEFINE_NOTIFY_MAP; handlers are member functions bool (unsigned long
// data, bool sent), entered as NTFQ_HANDLER(&CLASS::member).
#pragma once

class NTFQ_NOTIFY_TARGET;

typedef bool (NTFQ_NOTIFY_TARGET::*NTFQ_HANDLER_FUNCTION)(unsigned long data, bool sent);
#define NTFQ_HANDLER(member) static_cast<NTFQ_HANDLER_FUNCTION>(member)

struct NTFQ_NOTIFY_MAP_ENTRY
{
    const unsigned int* id;
    NTFQ_HANDLER_FUNCTION handler;
};

struct NTFQ_NOTIFY_MAP
{
    // The map of the base class; null for the root of the chain.
    const NTFQ_NOTIFY_MAP* (*get_base_notify_map)();
    const NTFQ_NOTIFY_MAP_ENTRY* entries;
};

#define NTFQ_DECLARE_NOTIFY_MAP()                                  \
public:                                                            \
    const NTFQ_NOTIFY_MAP* get_notify_map() const override;        \
                                                                   \
protected:                                                         \
    static const NTFQ_NOTIFY_MAP* get_base_notify_map();           \
    static const NTFQ_NOTIFY_MAP m_notify_map;                     \
    static const NTFQ_NOTIFY_MAP_ENTRY m_notify_map_entries[];

// Defines the map of CLASS over the map of BASE; the entries follow in braces.
#define NTFQ_DEFINE_NOTIFY_MAP(CLASS, BASE)                                                        \
    const NTFQ_NOTIFY_MAP* CLASS::get_base_notify_map() { return &BASE::m_notify_map; }          \
    const NTFQ_NOTIFY_MAP* CLASS::get_notify_map() const { return &CLASS::m_notify_map; }        \
    const NTFQ_NOTIFY_MAP CLASS::m_notify_map = {&CLASS::get_base_notify_map, CLASS::m_notify_map_entries}; \
    const NTFQ_NOTIFY_MAP_ENTRY CLASS::m_notify_map_entries[] =

class NTFQ_NOTIFY_TARGET
{
public:
    NTFQ_NOTIFY_TARGET();
    virtual ~NTFQ_NOTIFY_TARGET();
    NTFQ_NOTIFY_TARGET(const NTFQ_NOTIFY_TARGET&) = delete;
    NTFQ_NOTIFY_TARGET& operator=(const NTFQ_NOTIFY_TARGET&) = delete;

    // Calls the handler of the id (see the top); false for an unknown id.
    virtual bool on_ntfq_notify(unsigned int id, unsigned long data, bool sent);
    virtual const NTFQ_NOTIFY_MAP* get_notify_map() const;

protected:
    static const NTFQ_NOTIFY_MAP m_notify_map;
    static const NTFQ_NOTIFY_MAP_ENTRY m_notify_map_entries[];

private:
    unsigned long long m_serial;
};

// The id of a named notification; 0 for a null or empty name.
unsigned int ntfq_get_message(const char* name);

// Delivers the notification to every live target (see the top).
void ntfq_broadcast_notify(unsigned int id, unsigned long data);
