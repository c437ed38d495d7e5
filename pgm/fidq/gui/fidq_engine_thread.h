// The worker that runs one fault-injection engine operation.
#pragma once

#include <QThread>

class FIDQ_ENGINE;

class FIDQ_ENGINE_THREAD : public QThread
{
    Q_OBJECT
public:
    explicit FIDQ_ENGINE_THREAD(FIDQ_ENGINE* engine) : m_engine(engine) {}

signals:
    // The engine's status; FIDQ_ENGINE_OPERATION_FAILED also when the run
    // ended in an internal error (its box is shown by the GUI thread).
    void engine_done(int result);

protected:
    void run() override;

private:
    FIDQ_ENGINE* m_engine;
};
