#pragma once
// A damaged settings file is kept beside the original before anything can overwrite it.

#include <QString>

namespace kvl {

// Copies the file at path to path + ".bad", then ".bad1", ".bad2", ... An earlier copy is
// never overwritten, and a file that is already kept unchanged (the same damaged file
// opened at the next start) is not copied again. Returns the kept copy's file name, empty
// when none could be made.
QString keepDamagedCopy(const QString &path);

} // namespace kvl
