#pragma once
// A rotating activity indicator: a ring of dots whose bright head turns while it animates.

#include <QTimer>
#include <QWidget>

namespace kvl {

class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget *parent = nullptr);

    bool animate() const { return m_timer.isActive(); }
    void setAnimate(bool on);

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_head = 0;
};

} // namespace kvl
