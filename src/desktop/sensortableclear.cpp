#include "desktop/sensortableclear.h"

#include "app/session.h"
#include "desktop/guardedconnect.h"
#include "desktop/page3ds.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>

namespace kvl {

void addSensorTableClearButton(Page3DS &page, Session &session)
{
    auto *button = new QPushButton(QStringLiteral("내용 지우기"), page.bar3DS);
    button->setObjectName(QStringLiteral("btn3DSAllclear"));
    page.barLayout->addWidget(button);
    connectGuarded(button, &QPushButton::clicked, &page, session, [&page, &session] {
        btn3DSAllclearClick(page, session);
    });
}

bool btn3DSAllclearClick(Page3DS &page, Session &session)
{
    if (!session.question(QStringLiteral("센서 정보 내용을 지우겠습니까?\r\n")))
        return false;
    page.stg3DSInformation->clearContents();
    return true;
}

} // namespace kvl
