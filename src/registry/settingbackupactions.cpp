/*
 * Connects the setup page's backup buttons to SettingBackup. Each raises PlatformError when the
 * session has no registry. A restore runs file dialog, restore, tree rebuild and save in that
 * order.
 */
#include "registry/settingbackupactions.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "registry/devicetreeactions.h"
#include "registry/settingbackup.h"

#include <QFile>

namespace kvl {

void btnSettingBackUpClick(Session &session)
{
    if (!session.DeviceInfo)
        throw PlatformError(QStringLiteral("No device registry"));
    SettingBackup::SettingBackUp(*session.DeviceInfo, session.ProgramFolder);
}

bool SpeedButton11Click(Session &session, DeviceTreeActions &actions)
{
    // The device list keeps its shape and names while a logger operation runs.
    if (actions.registryChangeRefused())
        return false;
    if (!session.DeviceInfo)
        throw PlatformError(QStringLiteral("No device registry"));
    const QString path = session.dialogs().openFileName(QStringLiteral("Open"),
                                                        QStringLiteral("csv files (*.csv *.CSV)"));
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        // restore raises before changing any slot, so a bad file also skips the tree rebuild and
        // the save.
        SettingBackup::restore(*session.DeviceInfo, file.readAll());
    }
    // The tree is rebuilt from the restored registry before Setting.dat is written.
    actions.BackUpInsertTreeView();
    session.DeviceInfo->SettingSave(session.ProgramFolder);
    return true;
}

} // namespace kvl
