// The worker that programs the marked devices of the window's chain.
#pragma once

#include <QThread>

#include <vector>

class PGM_CHAIN_ELEMENT;
class PGME_PROGRAMMER;

class FIDQ_PROGRAMMING_THREAD : public QThread
{
    Q_OBJECT
public:
    FIDQ_PROGRAMMING_THREAD() = default;
    // Neither is owned.
    void setup_thread(PGME_PROGRAMMER* programmer, std::vector<PGM_CHAIN_ELEMENT*>* chain);

signals:
    // False also when the run ended in an internal error.
    void programming_done(bool result);

protected:
    void run() override;

private:
    std::vector<PGM_CHAIN_ELEMENT*>* m_chain = nullptr;
    PGME_PROGRAMMER* m_programmer = nullptr;
};
