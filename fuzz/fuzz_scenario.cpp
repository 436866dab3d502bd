// loggersim's scenario file: any text is read key by key or refused with a reason.

#include "fuzzsupport.h"

#include "loggersim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = kvlfuzz::writeScratchFile(QStringLiteral("scenario.txt"), data, size);
    loggersim::Scenario scenario;
    QString error;
    if (!scenario.load(path, &error) && error.isEmpty())
        __builtin_trap(); // a refusal always says why
    return 0;
}
