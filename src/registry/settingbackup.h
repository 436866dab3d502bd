#pragma once
// The registry as a comma-separated text file, "Setting_BackUp.csv": a header line and one
// line of 29 values per slot, all 255 slots, in the ANSI code page with CR LF line ends.
// The 3DS result folder and name are not part of the file.
//
// A value that holds a comma (or starts with a double quote) is written between double
// quotes, a quote inside doubled, so that it reads back unchanged; every other value is
// written as it stands, so files without quotes read as they always did.

#include "registry/deviceregistry.h"

#include <QByteArray>
#include <QString>

namespace kvl {

namespace SettingBackup {

inline QString fileName() { return QStringLiteral("Setting_BackUp.csv"); }
inline constexpr int ColumnCount = 29;
QString headerLine();

// The whole file for the registry as it stands.
QByteArray toCsv(const DeviceRegistry &registry);

// Writes "Setting_BackUp.csv" into the program folder, replacing an existing one whole
// (through a temporary file). Raises PlatformError when it cannot be written.
void SettingBackUp(const DeviceRegistry &registry, const QString &programFolder);

// Reads a backup into the registry, all or nothing: the first line is skipped, the n-th
// line after it goes to slot n - 1, lines beyond the 255th are ignored, slots after the
// last line keep their content, and so do every slot's 3DS result folder and name.
// Lines may end in CR LF, LF or CR. A line whose count of values is not 29 (a value with
// an unquoted comma), a device name holding a control character, or a true/false column
// that is neither "True"/"False" (any case) nor a number raises PlatformError naming the
// line, and then no slot has changed.
void restore(DeviceRegistry &registry, const QByteArray &csv);

} // namespace SettingBackup

} // namespace kvl
