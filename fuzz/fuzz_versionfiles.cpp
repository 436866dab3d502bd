// The update's version files and scrambled values: any INI text is read with the profile
// rules, its scrambled addresses are unscrambled, and every file name it gives is judged
// by the updater's plain-name rule. A name the rule lets through stays in the folder.

#include "fuzzsupport.h"

#include "update/profileini.h"
#include "update/scramble.h"
#include "update/selfpatch.h"
#include "update/versionfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(kvlfuzz::bytes(data, size));
    const kvl::ProfileIni ini = kvl::ProfileIni::fromText(text);
    (void)ini.value(QStringLiteral("NewVerDownAddr"), QStringLiteral("Addr"), {});
    (void)ini.text();

    const QString path = kvlfuzz::writeScratchFile(kvl::VersionFiles::newFileName(), data, size);
    kvlfuzz::expectingOwnErrorsOnly([&] {
        const kvl::VersionInfo info = kvl::VersionFiles::read(path);
        for (const kvl::VersionEntry &entry : info.files) {
            if (kvl::SelfPatch::isPlainFileName(entry.FileName)
                && (entry.FileName.contains(u'/') || entry.FileName.contains(u'\\')
                    || entry.FileName.contains(QStringLiteral(".."))))
                __builtin_trap();
        }
    });

    for (const QString &line : text.split(u'\n')) {
        (void)kvl::Scramble::HexToValue(line);
        (void)kvl::Scramble::unscramble(line, 0x5a3c);
    }
    return 0;
}
