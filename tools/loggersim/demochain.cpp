#include "loggersim/demochain.h"

#include "app/errorlog.h"
#include "results/groupfile.h"

#include <QDate>
#include <QFile>

#include <array>

namespace loggersim {

namespace {

// The chain's shape at the first line: a nearly level horizontal chain, and a tunnel
// lining rising from the floor to the crown.
constexpr std::array<double, DemoChain::Sensors> StartAngle{0.12, -0.08, 0.25, 0.05, 8.0, 31.0, 56.0, 81.0};
// Degrees per line: the horizontal chain settles in the middle, the lining squeezes.
constexpr std::array<double, DemoChain::Sensors> DriftPerLine{0.002, 0.006, 0.006, 0.002,
                                                             0.004, 0.003, -0.002, -0.004};

double angle(int sensor, int line)
{
    // A small repeatable ripple, as real readings have.
    const double ripple = double((line * 7 + sensor * 13) % 11 - 5) / 10000.0;
    return StartAngle[size_t(sensor)] + DriftPerLine[size_t(sensor)] * line + ripple;
}

QString signedFixed(double value, int decimals)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', decimals);
}

} // namespace

QString demoChainReading(int channel, int line)
{
    if (channel >= 1 && channel <= 4)
        return signedFixed(angle(channel - 1, line), 4);
    if (channel >= 9 && channel <= 12)
        return signedFixed(angle(channel - 9 + 4, line), 4);
    if (channel == 18)
        return signedFixed(12.1 - double(line % 5) / 100.0, 2); // input voltage
    // Temperatures: sensors 01-04 on 5-8, 05-08 on 13-16, 08 again on 17.
    const int sensor = channel <= 8 ? channel - 5 : channel <= 16 ? channel - 13 + 4 : 7;
    return signedFixed(18.5 + sensor * 0.3 + double(line % 12) / 10.0, 1);
}

QByteArray demoChainReadings(int line)
{
    QByteArray text;
    for (int channel = 1; channel <= DemoChain::Channels; ++channel)
        text += ',' + demoChainReading(channel, line).toLatin1();
    return text;
}

bool seedDemoChainGroups(const QString &home, const QString &deviceName, bool *written, QString *error)
{
    *written = false;
    const QString path = kvl::_3DSGroupList::filePath(home, deviceName);
    if (QFile::exists(path))
        return true;
    kvl::_3DSGroupList groups;
    const auto setGroup = [&](int g, int type, int startCh) {
        kvl::_3DSGroupInfo &group = groups[g];
        group.Use_flg = true;
        group.ResultUnit = 2;
        group.Mode = 1;
        group.SensorType = type;
        // The first line's date and time as the download writes it (the PC's year).
        group.InitDateTime = QDate::currentDate().toString(QStringLiteral("yy")) + QStringLiteral("/05/12,00:00:00");
        group.XStartCh = startCh;
        group.SensorQtn = 4;
        group.SensorLength = DemoChain::SegmentLengthMm;
        for (int k = 0; k < 4; ++k)
            group.SensorInfo[size_t(k)].P_Offset = float(demoChainReading(startCh + k, 0).toDouble());
    };
    setGroup(0, kvl::Type3DS_H, DemoChain::HorizontalStartCh);
    setGroup(1, kvl::Type3DS_Tunnel, DemoChain::TunnelStartCh);
    try {
        groups.Setting3DSSave(path);
    } catch (const kvl::PlatformError &e) {
        *error = e.message();
        return false;
    }
    *written = true;
    return true;
}

} // namespace loggersim
