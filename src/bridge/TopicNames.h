#pragma once

#include <QString>

// The names the bridge puts into topics and discovery ids, checked and cleaned character by
// character. Deliberately no QRegularExpression: these few checks would make the service load
// and compile PCRE2, about half a MiB of its resident memory.
namespace TopicNames {

// An ASCII letter or digit, "_" or "-": what a head's name and a discovery id may hold.
bool isIdCharacter(QChar c);
// Not empty and only id characters.
bool isId(const QString& text);
// `text` with every character that is not an id character replaced by one "_".
QString toId(const QString& text);
// The object part of an entity id: lower-case ASCII letters and digits, each run of anything
// else one "_", none at either end.
QString toSlug(const QString& text);
// Topic levels separated by "/", none of them empty, without "+", "#" or ASCII white space.
bool isTopicPrefix(const QString& text);

} // namespace TopicNames
