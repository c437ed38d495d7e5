#include "sppv_digest_worker.h"

namespace {
constexpr size_t MAX_QUEUED = 16;
} // namespace

SPPV_DIGEST_WORKER::SPPV_DIGEST_WORKER(UPDATE update) : m_update(std::move(update))
{
    m_thread = std::thread([this] { run(); });
    list();
}

SPPV_DIGEST_WORKER::~SPPV_DIGEST_WORKER()
{
    unlist();
    stop();
}

void SPPV_DIGEST_WORKER::add(const unsigned char* bytes, size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < MAX_QUEUED || m_stopping; });
    if (m_stopping)
        return;
    m_queue.emplace_back(bytes, bytes + count);
    m_changed.notify_all();
}

bool SPPV_DIGEST_WORKER::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return (m_queue.empty() && !m_busy) || m_stopping; });
    return !m_failed && !m_stopping;
}

void SPPV_DIGEST_WORKER::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_changed.notify_all();
    }
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void SPPV_DIGEST_WORKER::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
        if (m_stopping)
            return;
        std::vector<unsigned char> bytes = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        m_changed.notify_all();
        lock.unlock();
        const bool ok = m_update(bytes.data(), bytes.size());
        lock.lock();
        m_busy = false;
        m_failed = m_failed || !ok;
        m_changed.notify_all();
    }
}
