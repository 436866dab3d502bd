// The converter's "#scan" listing: any lines give an identifier list, cut by the comma
// rule the sensor table reads.

#include "fuzzsupport.h"

#include "converter/sensorscan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = kvlfuzz::lines(data, size);
    const QString identifiers = kvl::scanIdentifierText(lines);
    (void)kvl::splitCommaText(identifiers);
    for (const QString &line : lines)
        (void)kvl::splitCommaText(line);
    return 0;
}
