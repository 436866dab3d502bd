#pragma once
// The one rule that cuts a data line into fields, shared by the displacement computation,
// the initial-value pick-up and the chart window. Field 0 is the date, field 1 the time,
// field c + 1 the reading of data channel c.
//
// The rule: fields are separated by commas. Blanks (spaces and control characters) before
// and after a field are skipped, and a blank also ends an unquoted field ("1 2" is two
// fields). A field that starts with a double quote runs to the closing double quote, a
// doubled double quote inside standing for one; an unclosed quote runs to the line's end.
// Two commas in a row give an empty field, and a comma that is the line's very last
// character gives a final empty field. An empty or blank line has no fields.

#include <QStringList>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

namespace kvl {

QStringList splitFields(QStringView line);

// The same rule on the bytes of a line in the ANSI code page, for large data files: the
// splitter keeps its storage between lines, so a file is split without allocating per
// field. Safe for the double-byte code pages too: their trail bytes are never a comma, a
// double quote or a blank.
class FieldSplitter {
public:
    // The fields of the line; the views stay valid until the next call.
    const std::vector<std::string_view> &split(std::string_view line);

private:
    std::string m_text;                                // unquoted field text, back to back
    std::vector<std::pair<size_t, size_t>> m_spans;    // offset and length in m_text
    std::vector<std::string_view> m_fields;
};

} // namespace kvl
