// The displacement computation's reading of a data file: the first bytes of the input
// choose two groups (arrangement, unit, end correction, channels, quantity, initial
// angles), the rest is the data file. The computation either appends its result lines or
// refuses the file through the program's own error, leaving no half-written result. Every
// line is also cut by both forms of the field splitting, which must agree.

#include "fuzzsupport.h"

#include "results/displacement.h"
#include "results/fieldsplit.h"
#include "results/groupfile.h"

#include <QFileInfo>

namespace {

void chooseGroup(kvl::_3DSGroupInfo &group, const uint8_t *choice)
{
    group.Use_flg = true;
    group.SensorType = choice[0] % kvl::SensorTypeCount;
    group.ResultUnit = choice[1] % 4;
    group.Mode = choice[2] % 3;
    group.XStartCh = choice[3] % 12;
    group.YStartCh = choice[4] % 12;
    group.SensorQtn = choice[5] % 9;
    group.SensorLength = (choice[6] % 3) * 500;
    for (int s = 0; s < 8; ++s) {
        group.SensorInfo[size_t(s)].P_Offset = float(int(choice[7] % 41) - 20) * 0.5f * float(s % 3);
        group.SensorInfo[size_t(s)].R_Offset = float(int(choice[8] % 41) - 20) * 0.25f;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t ChoiceBytes = 9;
    if (size < 2 * ChoiceBytes)
        return 0;
    kvl::_3DSGroupList groups;
    chooseGroup(groups[0], data);
    chooseGroup(groups[1], data + ChoiceBytes);
    const size_t at = 2 * ChoiceBytes;

    kvl::FieldSplitter splitter;
    for (const QString &line : kvlfuzz::lines(data + at, size - at)) {
        const QByteArray bytes = line.toLatin1();
        const auto &byteFields = splitter.split(std::string_view(bytes.constData(), size_t(bytes.size())));
        const QStringList textFields = kvl::splitFields(line);
        if (size_t(textFields.size()) != byteFields.size())
            __builtin_trap();
        for (size_t i = 0; i < byteFields.size(); ++i)
            if (textFields.at(qsizetype(i)).toLatin1() != QByteArray(byteFields[i].data(), qsizetype(byteFields[i].size())))
                __builtin_trap();
    }

    kvl::CalculationJob job;
    job.dataFile = kvlfuzz::writeScratchFile(QStringLiteral("data.TXT"), data + at, size - at);
    job.resultFolder = kvlfuzz::scratchFolder() + QStringLiteral("/results");
    job.resultName = QStringLiteral("result");
    job.keepDataFile = true;
    const QString result = job.resultFolder + QStringLiteral("/result.TXT");
    const QString backup = job.resultFolder + QStringLiteral("/result_BackUp.TXT");
    bool refused = false;
    kvl::CalculationOutcome outcome;
    try {
        outcome = kvl::Calculation3D(groups, job);
    } catch (const kvl::PlatformError &) {
        refused = true;
    }
    // A refusal leaves no result file behind; a success writes both alike.
    if (refused && (QFileInfo::exists(result) || QFileInfo::exists(backup)))
        __builtin_trap();
    if (!refused && QFileInfo(result).size() != QFileInfo(backup).size())
        __builtin_trap();
    QFile::remove(result);
    QFile::remove(backup);
    return 0;
}
