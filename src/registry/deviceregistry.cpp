/*
 * Holds the registry's fixed slots and moves them to and from the registry file as one byte image
 * of SlotCount records, each Setup::Size bytes. fromBytes fills slots from an image of any length.
 * SettingOpen keeps whatever part could be read before it reports a short file. SettingSave writes
 * the whole image through QSaveFile, so the old file stays in place unless the commit succeeds.
 */
#include "registry/deviceregistry.h"

#include "app/damagedcopy.h"
#include "app/errorlog.h"
#include "app/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kvl {


DeviceRegistry::DeviceRegistry() = default;

int DeviceRegistry::deviceCount() const
{
    // Counts slots only up to the first empty one; a filled slot after an empty one is not
    // counted.
    int n = 0;
    while (n < SlotCount && !m_slots[static_cast<size_t>(n)].isEmpty())
        ++n;
    return n;
}

void DeviceRegistry::clearSlotsFrom(int first)
{
    for (int k = qMax(0, first); k < SlotCount; ++k)
        m_slots[size_t(k)] = Setup::emptySlot(m_slots[size_t(k)]);
}

QByteArray DeviceRegistry::toBytes() const
{
    QByteArray image;
    image.reserve(FileSize);
    for (const Setup &slot : m_slots)
        image += slot.toBytes();
    return image;
}

void DeviceRegistry::fromBytes(QByteArrayView image)
{
    for (int k = 0; k < SlotCount; ++k) {
        const qsizetype start = qsizetype(k) * Setup::Size;
        // Example: an image of 2 * Setup::Size + 10 bytes fills slots 0 and 1 whole and the first
        // 10 bytes of slot 2. Slot 2 keeps the rest of its own bytes, and every later slot is left
        // untouched by the break.
        if (start + Setup::Size > image.size()) {
            if (start < image.size()) {
                // A slot cut short: its first bytes from the file, the rest as they were.
                QByteArray bytes = m_slots[size_t(k)].toBytes();
                const QByteArrayView part = image.sliced(start);
                bytes.replace(0, part.size(), part.toByteArray());
                m_slots[size_t(k)] = Setup::fromBytes(bytes);
            }
            break;
        }
        m_slots[size_t(k)] = Setup::fromBytes(image.sliced(start, Setup::Size));
    }
}

void DeviceRegistry::SettingSave(const QString &programFolder) const
{
    const QString path = joinPath(programFolder, fileName());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray image = toBytes();
    // On a short write or a failed commit the QSaveFile is dropped without committing, so the
    // existing file keeps its previous contents.
    if (file.write(image) != image.size() || !file.commit())
        throw PlatformError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

void DeviceRegistry::SettingOpen(const QString &programFolder)
{
    const QString path = joinPath(programFolder, fileName());
    // A missing file is no error: the slots keep what they held.
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString kept = keepDamagedCopy(path);
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2%3")
                                .arg(path, file.errorString(),
                                     kept.isEmpty() ? QString() : QStringLiteral(" (kept as %1)").arg(kept)));
    }
    // At most FileSize bytes are read; the bytes of a longer file beyond that are ignored.
    const QByteArray image = file.read(FileSize);
    fromBytes(image);
    // fromBytes has already run, so the part that was read stays in the slots for the caller after
    // the throw.
    if (image.size() < FileSize) {
        // The file is closed before keepDamagedCopy works on its path.
        file.close();
        const QString kept = keepDamagedCopy(path);
        throw PlatformError(QStringLiteral("Read beyond end of file \"%1\" (%2 of %3 bytes)%4")
                                .arg(path)
                                .arg(image.size())
                                .arg(FileSize)
                                .arg(kept.isEmpty() ? QString() : QStringLiteral("; kept as %1").arg(kept)));
    }
}

} // namespace kvl
