// The chart settings file: any image (the input, then zeros up to the file's size) is read
// and comes back byte for byte when written again; a short file is refused.

#include "fuzzsupport.h"

#include "results/chartsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray zeros(kvl::ChartSettings::FileSize, '\0');
    QByteArray image = zeros;
    const QByteArray input = kvlfuzz::bytes(data, size).left(image.size());
    image.replace(0, input.size(), input);
    static kvl::ChartSettings settings;
    settings.fromBytes(image);
    if (settings.toBytes() != image)
        __builtin_trap();
    const QString path = kvlfuzz::writeScratchFile(QStringLiteral("3DSChartSetting.dat"), data, size);
    kvlfuzz::expectingOwnErrorsOnly([&] { kvl::ChartSettings().open(path); });
    return 0;
}
