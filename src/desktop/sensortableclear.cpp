/*
 * Puts a button on the 3DS page's bar that clears the page's sensor table through
 * btn3DSAllclearClick.
 */
#include "desktop/sensortableclear.h"

#include "app/session.h"
#include "converter/sensortableclear.h"
#include "desktop/guardedconnect.h"
#include "desktop/page3ds.h"
#include "desktop/textfit.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kvl {

void addSensorTableClearButton(Page3DS &page, Session &session)
{
    auto *button = new QPushButton(QStringLiteral("내용 지우기"), page.bar3DS);
    button->setObjectName(QStringLiteral("btn3DSAllclear"));
    keepCaptionRoom(button);
    page.barLayout->addWidget(button);
    // The handler holds the page and session by reference. The page is the connection's context,
    // so the connection ends with the page.
    connectGuarded(button, &QPushButton::clicked, &page, session, [&page, &session] {
        btn3DSAllclearClick(session, page.model().table);
    });
}

} // namespace kvl
