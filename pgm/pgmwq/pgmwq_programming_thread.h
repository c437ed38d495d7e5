// PGMWQ_PROGRAMMING_THREAD, the worker of a programming run: it calls the
// engine's engage over its own copy of the window's chain vector (the same
// element objects) and reports the result with programming_done, which
// reaches the window on the GUI thread.
#pragma once

#include "pgm_chain_element.h"

#include <QThread>

#include <vector>

class PGME_PROGRAMMER;

class PGMWQ_PROGRAMMING_THREAD : public QThread
{
    Q_OBJECT
public:
    PGMWQ_PROGRAMMING_THREAD();
    ~PGMWQ_PROGRAMMING_THREAD() override;

    void setup_thread(PGME_PROGRAMMER* programmer, PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*> chain);

signals:
    void programming_done(bool result);

protected:
    void run() override;

private:
    PGM_PROGRAMMING_MODE m_mode = PGM_PROGRAMMING_MODE(4);
    std::vector<PGM_CHAIN_ELEMENT*> m_device_chain;
    PGME_PROGRAMMER* m_programmer = nullptr;
};
