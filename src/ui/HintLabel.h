// The tooltip over the board: shown at once where the pointer is, withdrawn at once or after its time.
#pragma once

#include <QLabel>
#include <QTimer>

class HintLabel : public QLabel
{
public:
    explicit HintLabel(QWidget *owner);

    // Shows `text` just below `globalPos` (or moves it there) and withdraws it `ms` after this call.
    void showAt(const QPoint &globalPos, const QString &text, int ms);
    // Gone now, not after the fade a toolkit tooltip allows itself.
    void withdraw();
    int remainingMs() const { return m_timer.isActive() ? m_timer.remainingTime() : 0; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
};
