// The 3DS group file: any image (the input, then zeros up to the file's size) is read
// into the sixteen groups and comes back byte for byte when they are written again; a
// short file is refused through the program's own error.

#include "fuzzsupport.h"

#include "results/groupfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray zeros(kvl::_3DSGroupList::FileSize, '\0');
    QByteArray image = zeros;
    const QByteArray input = kvlfuzz::bytes(data, size).left(image.size());
    image.replace(0, input.size(), input);
    static kvl::_3DSGroupList groups;
    groups.fromBytes(image);
    if (groups.toBytes() != image)
        __builtin_trap();
    const QString path = kvlfuzz::writeScratchFile(QStringLiteral("s3DS_fuzz.dat"), data, size);
    kvlfuzz::expectingOwnErrorsOnly([&] { kvl::_3DSGroupList().Setting3DSOpen(path); });
    return 0;
}
