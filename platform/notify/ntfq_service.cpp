#include "notify.h"

#include "ntfq_service.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Ids of our own range, apart from small numbers callers might use.
constexpr unsigned int FIRST_ID = 0xC000;

struct SERVICE
{
    std::mutex mutex;
    unsigned long long next_serial = 1;
    std::map<unsigned long long, NTFQ_NOTIFY_TARGET*> targets;  // by serial: creation order
    std::map<std::string, unsigned int> ids;
};

SERVICE& service()
{
    static SERVICE instance;
    return instance;
}

// The target of that serial while it lives, else null.
NTFQ_NOTIFY_TARGET* live_target(unsigned long long serial)
{
    std::lock_guard<std::mutex> lock(service().mutex);
    auto found = service().targets.find(serial);
    return found == service().targets.end() ? nullptr : found->second;
}

void deliver(unsigned int id, unsigned long data)
{
    std::vector<unsigned long long> serials;
    {
        std::lock_guard<std::mutex> lock(service().mutex);
        for (const auto& entry : service().targets)
            serials.push_back(entry.first);
    }
    // Handlers may build and destroy targets, so each is looked up again
    // just before it is called and the lock is not held while it runs.
    for (unsigned long long serial : serials)
        if (NTFQ_NOTIFY_TARGET* target = live_target(serial))
            target->on_ntfq_notify(id, data, true);
}

}  // namespace

namespace ntfq_detail {

unsigned long long join(NTFQ_NOTIFY_TARGET* target)
{
    std::lock_guard<std::mutex> lock(service().mutex);
    unsigned long long serial = service().next_serial++;
    service().targets[serial] = target;
    return serial;
}

void leave(unsigned long long serial)
{
    std::lock_guard<std::mutex> lock(service().mutex);
    service().targets.erase(serial);
}

}  // namespace ntfq_detail

unsigned int ntfq_get_message(const char* name)
{
    if (!name || !*name)
        return 0;
    std::lock_guard<std::mutex> lock(service().mutex);
    auto inserted = service().ids.emplace(name, FIRST_ID + static_cast<unsigned int>(service().ids.size()));
    return inserted.first->second;
}

void ntfq_broadcast_notify(unsigned int id, unsigned long data)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
    {
        deliver(id, data);
        return;
    }
    QMetaObject::invokeMethod(app, [id, data] { deliver(id, data); }, Qt::QueuedConnection);
}
