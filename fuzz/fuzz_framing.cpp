// The receive side: bytes cut into receive events of random sizes, decoded in the
// double-byte code page, framed into lines with the year rewriting and the deletion of
// the converter's status codes, and handed to the receive view the first byte chooses.

#include "fuzzsupport.h"

#include "app/session.h"
#include "link/receiveframing.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("KVL520_CODEPAGE", "949");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    kvl::Session session;
    session.NowYear = QStringLiteral("26");
    session.RxTypeIndex = data[0] % 10;
    kvl::ReceiveFraming framing(session);
    size_t at = 1;
    while (at < size) {
        const size_t chunk = std::min<size_t>(size - at - 1, data[at] % 17 + 1);
        framing.ComPortRxChar(kvlfuzz::bytes(data + at + 1, chunk));
        at += chunk + 1;
    }
    // The partial line stays bounded however long a line without CR runs.
    if (session.BuffTemp.size() > kvl::ReceiveFraming::MaxPartialLine)
        __builtin_trap();
    return 0;
}
