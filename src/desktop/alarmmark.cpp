/*
 * Paints the tree item as usual and then, when the state callback gives anything but Normal, adds
 * a filled dot in the alarm colour just after the item's text. sizeHint widens the item by the dot
 * and its gaps, so the dot has room in the same cases in which paint draws it.
 */
#include "desktop/alarmmark.h"

#include "chartdraw/levelmarkers.h"

#include <QPainter>

namespace kvl {

namespace {

constexpr int DotGap = 6; // between the name and the dot

// Half the font height, but never below 6 pixels: a font 16 pixels high gives an 8-pixel dot.
int dotSize(const QStyleOptionViewItem &option)
{
    return qMax(6, option.fontMetrics.height() / 2);
}

} // namespace

AlarmMarkDelegate::AlarmMarkDelegate(StateOf stateOf, QObject *parent)
    : QStyledItemDelegate(parent), m_stateOf(std::move(stateOf))
{
}

void AlarmMarkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Without a callback every item counts as Normal and gets no dot.
    const AlarmState state = m_stateOf ? m_stateOf(index) : AlarmState::Normal;
    if (state == AlarmState::Normal)
        return;
    const int size = dotSize(option);
    const int textWidth = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    // The dot goes two gaps past the end of the text, but never further right than the cell's
    // right edge minus its size and 2 pixels, so in a narrow cell it moves left over the text.
    const int left = qMin(option.rect.left() + textWidth + 2 * DotGap, option.rect.right() - size - 2);
    // Vertically centred on the cell.
    const QRect dot(left, option.rect.center().y() - size / 2, size, size);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The outline is 30% darker than the fill, so the dot stays visible on a selected row's
    // background.
    painter->setPen(alarmColor(state).darker(130));
    painter->setBrush(alarmColor(state));
    painter->drawEllipse(dot);
    painter->restore();
}

QSize AlarmMarkDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only rows that will show a dot grow: by 2 gaps plus the dot, 12 + 8 = 20 pixels for an
    // 8-pixel dot.
    if (m_stateOf && m_stateOf(index) != AlarmState::Normal)
        size.rwidth() += 2 * DotGap + dotSize(option);
    return size;
}

} // namespace kvl
