// The 3DS group file: any image is read into the sixteen groups, and what was read comes
// back byte for byte when the groups are written again.

#include "fuzzsupport.h"

#include "results/groupfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = kvlfuzz::bytes(data, size);
    static kvl::_3DSGroupList groups;
    groups.resetAll();
    groups.fromBytes(image);
    if (!groups.toBytes().startsWith(image.left(kvl::_3DSGroupList::FileSize)))
        __builtin_trap();
    return 0;
}
