/*
 * The setup page's schedule box holds one button and one indicator. The button, through the
 * session's guard, runs the schedule's SpeedButton9Click. The indicator follows the schedule's
 * animating(), refreshed on each changed signal of the ScheduleMaster.
 */
#include "desktop/schedulebox.h"

#include "connection/schedulemaster.h"
#include "desktop/activityindicator.h"
#include "desktop/guardedconnect.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kvl {

ScheduleBox::ScheduleBox(Session &session, ScheduleMaster &schedule, QWidget *parent)
    : QGroupBox(QStringLiteral("Schedule Excute"), parent), m_schedule(schedule)
{
    setObjectName(QStringLiteral("grbScheduleExcute"));
    SpeedButton9 = new QPushButton(QStringLiteral("Schedule Download Excute"), this);
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    ActivityIndicator1 = new ActivityIndicator(this);
    auto *row = new QHBoxLayout(this);
    row->addWidget(SpeedButton9, 1);
    row->addWidget(ActivityIndicator1);

    connectGuarded(SpeedButton9, &QPushButton::clicked, this, session, [this] { m_schedule.SpeedButton9Click(); });
    connect(&m_schedule, &ScheduleMaster::changed, this, &ScheduleBox::showState);
    // Called once here so the indicator is right before the schedule first changes.
    showState();
}

void ScheduleBox::showState()
{
    ActivityIndicator1->setAnimate(m_schedule.animating());
}

} // namespace kvl
