#include "TopicNames.h"

#include <algorithm>

namespace TopicNames {

namespace {

bool isLowerAlphanumeric(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// ASCII white space only: a topic level may hold any other character.
bool isAsciiSpace(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isIdCharacter(QChar c) {
    return isLowerAlphanumeric(c) || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'-';
}

} // namespace

bool isId(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isIdCharacter);
}

QString toId(const QString& text) {
    QString id;
    id.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        id += isIdCharacter(c) ? c : QChar(u'_');
        // One "_" for a character outside the Basic Multilingual Plane, as for any other: the
        // ids of heads named so stay what they were.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return id;
}

QString toSlug(const QString& text) {
    QString slug;
    bool separatorDue = false;
    for (const QChar c : text.toLower()) {
        if (!isLowerAlphanumeric(c)) {
            separatorDue = !slug.isEmpty();
            continue;
        }
        if (separatorDue)
            slug += u'_';
        separatorDue = false;
        slug += c;
    }
    return slug;
}

bool isTopicPrefix(const QString& text) {
    const auto levels = QStringView(text).split(u'/');
    return std::all_of(levels.begin(), levels.end(), [](QStringView level) {
        return !level.isEmpty() && std::none_of(level.begin(), level.end(), [](QChar c) {
            return c == u'+' || c == u'#' || isAsciiSpace(c);
        });
    });
}

} // namespace TopicNames
