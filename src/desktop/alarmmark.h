#pragma once
// The device tree's alarm mark: a dot after the name of a device while any of its
// sensors is in alert (amber) or alarm (red), painted over the tree's usual look.

#include "monitoring/alarmrules.h"

#include <QStyledItemDelegate>

#include <functional>

namespace kvl {

class AlarmMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using StateOf = std::function<AlarmState(const QModelIndex &index)>;
    AlarmMarkDelegate(StateOf stateOf, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    StateOf m_stateOf;
};

} // namespace kvl
