// ComPorts.ini: any file maps COM names to system devices or is passed over.

#include "fuzzsupport.h"

#include "link/comportmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvlfuzz::writeScratchFile(kvl::comPortIniFileName(), data, size);
    const QString &folder = kvlfuzz::scratchFolder();
    kvlfuzz::expectingOwnErrorsOnly([&] {
        for (const auto &entry : kvl::readComPortMap(folder))
            (void)kvl::comNameForSystemPath(entry.second, folder);
        for (int com = 0; com <= 100; com += 7)
            (void)kvl::systemPortPath(com, folder);
    });
    return 0;
}
