// The command exchange's done and result tests, and the year rewriting, on any received
// line: the keyword tests as the logger, modem and converter exchanges state them.

#include "fuzzsupport.h"

#include "app/session.h"
#include "link/exchange.h"
#include "link/receiveframing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const kvl::BuffTest tests[] = {
        kvl::keywordTest({QStringLiteral("OK")}),
        kvl::keywordTest({QStringLiteral("CONNECT"), QStringLiteral("NECT")}),
        kvl::keywordTest({QStringLiteral("Time Read"), QStringLiteral("ERROR")}),
        kvl::keywordTest({QStringLiteral("Comerr"), QStringLiteral("]")}, true),
    };
    kvl::Session session;
    for (const QString &line : kvlfuzz::lines(data, size)) {
        session.Buff = line;
        for (const kvl::BuffTest &test : tests)
            (void)test(session);
        (void)kvl::rewriteYear(line, QStringLiteral("26"));
    }
    return 0;
}
