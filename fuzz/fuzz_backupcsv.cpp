// "Restore" of Setting_BackUp.csv: any file is read into the registry or refused as a
// whole; a refused file changes no slot.

#include "fuzzsupport.h"

#include "registry/deviceregistry.h"
#include "registry/settingbackup.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("KVL520_CODEPAGE", "949");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvl::DeviceRegistry registry;
    const QByteArray before = registry.toBytes();
    try {
        kvl::SettingBackup::restore(registry, kvlfuzz::bytes(data, size));
        // What was restored is written out again as a backup.
        (void)kvl::SettingBackup::toCsv(registry);
    } catch (const kvl::PlatformError &) {
        if (registry.toBytes() != before)
            __builtin_trap();
    }
    return 0;
}
