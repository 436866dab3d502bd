#include "results/fieldsplit.h"

namespace kvl {

namespace {

constexpr char16_t Comma = u',';
constexpr char16_t Quote = u'"';

// Spaces and control characters: every code up to and including the space.
constexpr bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
constexpr bool isBlank(QChar c) { return c.unicode() <= 0x20; }

// Walks one line by the field rule and hands each field to `endField` as it completes.
// `append(from, to)` copies characters [from, to) of the line into the field being built.
template <typename Char, typename Begin, typename Append, typename EndField>
void walkFields(const Char *p, const Char *end, Begin begin, Append append, EndField endField)
{
    auto skipBlanks = [&] {
        while (p != end && isBlank(*p))
            ++p;
    };
    skipBlanks();
    while (p != end) {
        begin();
        if (*p == Char(Quote)) {
            ++p;
            for (;;) {
                const Char *from = p;
                while (p != end && *p != Char(Quote))
                    ++p;
                append(from, p);
                if (p == end)
                    break; // unclosed quote: the rest of the line
                ++p;       // the quote that closes or doubles
                if (p != end && *p == Char(Quote)) {
                    append(p, p + 1);
                    ++p;
                    continue;
                }
                break;
            }
        } else {
            const Char *from = p;
            while (p != end && !isBlank(*p) && *p != Char(Comma))
                ++p;
            append(from, p);
        }
        endField();
        skipBlanks();
        if (p != end && *p == Char(Comma)) {
            ++p;
            if (p == end) {
                begin();
                endField(); // a comma that ends the line leaves one empty field after it
                return;
            }
            skipBlanks();
        }
    }
}

} // namespace

QStringList splitFields(QStringView line)
{
    QStringList fields;
    QString field;
    walkFields(
        line.data(), line.data() + line.size(), [&] { field.clear(); },
        [&](const QChar *from, const QChar *to) { field.append(from, to - from); },
        [&] { fields.append(field); });
    return fields;
}

const std::vector<std::string_view> &FieldSplitter::split(std::string_view line)
{
    m_text.clear();
    m_spans.clear();
    size_t start = 0;
    walkFields(
        line.data(), line.data() + line.size(), [&] { start = m_text.size(); },
        [&](const char *from, const char *to) { m_text.append(from, to); },
        [&] { m_spans.emplace_back(start, m_text.size() - start); });
    m_fields.clear();
    for (const auto &[offset, length] : m_spans)
        m_fields.emplace_back(m_text.data() + offset, length);
    return m_fields;
}

} // namespace kvl
