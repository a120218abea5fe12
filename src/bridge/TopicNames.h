#pragma once

#include <QString>

// The names the bridge puts into topics and discovery ids, checked and cleaned character by
// character. Deliberately no QRegularExpression: these few checks would make the service load
// and compile PCRE2, about half a MiB of its resident memory.
namespace TopicNames {

// Not empty, and only ASCII letters and digits, "_" and "-": what a head's name and a discovery
// id may hold.
bool isId(const QString& text);
// `text` with every character an id may not hold replaced by one "_".
QString toId(const QString& text);
// The object part of an entity id: lower-case ASCII letters and digits, each run of anything
// else one "_", none at either end.
QString toSlug(const QString& text);
// Topic levels separated by "/", none of them empty, without "+", "#" or ASCII white space.
bool isTopicPrefix(const QString& text);

} // namespace TopicNames
