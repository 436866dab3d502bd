/*
 * Draws a ring of twelve dots and turns its bright head with a timer. Every 80 ms the timer
 * advances the head index and repaints, so the head goes once around in 960 ms. Whether the timer
 * is running is itself the animate state; there is no separate flag.
 */
#include "desktop/activityindicator.h"

#include <QPainter>
#include <QtMath>

namespace kvl {

namespace {

constexpr int DotCount = 12;
constexpr int StepMs = 80;

} // namespace

ActivityIndicator::ActivityIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ActivityIndicator1"));
    setMinimumSize(sizeHint());
    m_timer.setInterval(StepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps at DotCount, so the head runs 0 to 11 and back to 0.
        m_head = (m_head + 1) % DotCount;
        update();
    });
}

void ActivityIndicator::setAnimate(bool on)
{
    // Returning early keeps a repeated call from restarting the timer or forcing a repaint.
    if (on == animate())
        return;
    if (on)
        m_timer.start();
    else
        m_timer.stop();
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal radius = side * 0.36;
    const qreal dot = side * 0.09;
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor colour = palette().color(QPalette::Highlight);
    for (int k = 0; k < DotCount; ++k) {
        // Standing still, every dot is faint; turning, they fade behind the head.
        const int behind = (m_head - k + DotCount) % DotCount;
        QColor c = colour;
        // Alpha falls by 0.85/12 for each step behind the head, so the head is fully opaque and
        // the dot 11 steps behind is about 0.22.
        c.setAlphaF(animate() ? 1.0 - behind * (0.85 / DotCount) : 0.2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        // The quarter-turn offset puts dot 0 at the top; since the y axis points down, k grows
        // clockwise.
        const qreal angle = 2 * M_PI * k / DotCount - M_PI / 2;
        painter.drawEllipse(QPointF(radius * qCos(angle), radius * qSin(angle)), dot, dot);
    }
}

} // namespace kvl
