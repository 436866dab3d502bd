// The field rule of data lines, on text and on bytes: both forms must cut every line alike.

#include "results/fieldsplit.h"

#include <QTest>

using namespace kvl;

class FieldSplitTest : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
};

void FieldSplitTest::split_data()
{
    // Blanks, tabs and carriage returns around a field are trimmed, and a blank inside an unquoted
    // field ends it. Empty fields between commas are kept. A final comma adds one more empty
    // field, unless only blanks follow it.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    // Builds the expected list from UTF-8 literals.
    const auto L = [](std::initializer_list<const char *> fs) {
        QStringList out;
        for (const char *f : fs)
            out << QString::fromUtf8(f);
        return out;
    };
    QTest::newRow("data line") << QStringLiteral("23-05-01,12:00:00,1.0,2.0")
                               << L({"23-05-01", "12:00:00", "1.0", "2.0"});
    QTest::newRow("blanks around fields") << QStringLiteral("  23-05-01 , 12:00:00\t,\t1.5  ")
                                          << L({"23-05-01", "12:00:00", "1.5"});
    QTest::newRow("blank ends a field") << QStringLiteral("a b,c") << L({"a", "b", "c"});
    QTest::newRow("empty fields kept") << QStringLiteral("a,,b") << L({"a", "", "b"});
    QTest::newRow("commas only") << QStringLiteral(",,") << L({"", "", ""});
    QTest::newRow("comma at the very end") << QStringLiteral("a,b,") << L({"a", "b", ""});
    QTest::newRow("comma then blanks at the end") << QStringLiteral("a,b, ") << L({"a", "b"});
    QTest::newRow("quotes group blanks and commas") << QStringLiteral("\"a b,c\",d") << L({"a b,c", "d"});
    QTest::newRow("doubled quote is one") << QStringLiteral("\"say \"\"hi\"\"\",x") << L({"say \"hi\"", "x"});
    QTest::newRow("empty quoted field") << QStringLiteral("\"\",x") << L({"", "x"});
    // An unclosed quote keeps everything to the end of the line, blanks and commas included.
    QTest::newRow("unclosed quote runs to the end") << QStringLiteral("x,\"ab, c") << L({"x", "ab, c"});
    QTest::newRow("text after a closing quote is a new field") << QStringLiteral("\"ab\"cd,e") << L({"ab", "cd", "e"});
    QTest::newRow("carriage return is a blank") << QStringLiteral("a,b\r") << L({"a", "b"});
    QTest::newRow("empty line") << QString() << QStringList();
    QTest::newRow("blank line") << QStringLiteral(" \t ") << QStringList();
    QTest::newRow("leading comma") << QStringLiteral(",a") << L({"", "a"});
}

void FieldSplitTest::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);

    QCOMPARE(splitFields(line), fields);

    FieldSplitter splitter;
    // Splitting a different line first means any field left over in the reused storage would show
    // up below as an extra or wrong field.
    splitter.split("left over, from a previous line,,\"x\""); // storage is reused
    const QByteArray bytes = line.toUtf8();
    QStringList byteFields;
    // The returned views are converted back through UTF-8 and must match the same list as the text
    // form.
    for (std::string_view f : splitter.split(std::string_view(bytes.constData(), bytes.size())))
        byteFields << QString::fromUtf8(f.data(), qsizetype(f.size()));
    QCOMPARE(byteFields, fields);
}

QTEST_APPLESS_MAIN(FieldSplitTest)
#include "tst_fieldsplit.moc"
