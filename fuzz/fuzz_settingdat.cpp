// Setting.dat: any image is read into the registry and the device tree is built from it.
// What was read must come back byte for byte when the registry is written again.

#include "fuzzsupport.h"

#include "registry/deviceregistry.h"
#include "registry/devicetree.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("KVL520_CODEPAGE", "949");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The image is the input: the slots it covers are read from it (a short image is what
    // a truncated file gives), the others stay empty.
    const QByteArray image = kvlfuzz::bytes(data, size);
    kvl::DeviceRegistry registry;
    registry.fromBytes(image);
    if (!registry.toBytes().startsWith(image.left(kvl::DeviceRegistry::FileSize)))
        __builtin_trap();
    kvl::DeviceTreeModel tree;
    tree.buildFrom(registry);
    for (kvl::DeviceNode *node : tree.nodesInOrder())
        (void)tree.placedRecord(node);
    return 0;
}
