#pragma once

#include "FileFailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <variant>

// The one rule by which setup.res and settings files are read: a field is a decimal integer
// with an optional sign ("-3", "+5"), blanks round it ignored, that fits 16 bits. Lines end at
// CR LF, a lone CR or a lone LF.
namespace DecimalField {

// The field's value; NotAnInteger for anything but digits after the sign, OutOfRange for a
// number beyond 16 bits, however many digits it has.
std::variant<int, FileFailure> parse(QByteArrayView text);

// The lines of `content`; the line end of the last line starts no line of its own.
QList<QByteArray> lines(const QByteArray& content);

} // namespace DecimalField
