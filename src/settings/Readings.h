#pragma once

#include <QString>
#include <optional>

// The three ways callers read a settings value. A value that a reading cannot use falls back to the
// caller's default, read the same way.
namespace Readings {

// Leading decimal number (leading blanks skipped, reading stops at the first character that cannot
// continue a number, empty text gives 0), converted to 16 bits with halves to the even neighbour.
// Nothing when the number does not fit in 16 bits.
std::optional<qint16> number(const QString& text);
qint16 numberOr(const QString& text, const QString& fallback);

// A number (0 false, any other true) or True/False in any letter case; nothing for anything else.
std::optional<bool> boolean(const QString& text);
bool booleanOr(const QString& text, const QString& fallback);

} // namespace Readings
