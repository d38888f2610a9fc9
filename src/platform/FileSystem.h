#pragma once

#include <QString>

// True when path names an ordinary file (folders and hidden files never count). A path ending in
// "*" is true when the folder holds an ordinary file whose name begins with the rest of the last
// part, letter case ignored; no other character is a wildcard.
bool FileExists(const QString& path);
