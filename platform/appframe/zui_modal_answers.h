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

    void queue(const QString& answer);
    void clear();
    QStringList unanswered() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QPointer<QDialog> dialog);
    void reject_unanswered(QDialog* dialog);

    std::deque<QString> m_answers;
    QStringList m_unanswered;
};
