// Test mode's answers to modal dialogs (see appframe.h).
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>

class ZUI_MODAL_ANSWERS : public QObject
{
    Q_OBJECT
public:
    static ZUI_MODAL_ANSWERS& instance();

    void queue(const QString& answer, int timeout_ms);
    void clear();
    // The number the next queued answer gets.
    qulonglong next_number() const { return m_next_number; }
    // Drops the answers still queued whose number is at least first.
    void drop_from(qulonglong first);
    QStringList unanswered() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QPointer<QDialog> dialog);
    void reject_unanswered(QDialog* dialog);

    struct ANSWER
    {
        QString script;
        int timeout_ms;
        qulonglong number;
    };
    void reject_after_timeout(QDialog* dialog, int timeout_ms);

    std::deque<ANSWER> m_answers;
    qulonglong m_shows = 0;
    qulonglong m_next_number = 0;
    QStringList m_unanswered;
};
