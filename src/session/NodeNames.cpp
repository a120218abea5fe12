/*
 * Reads and writes one text per stored node straight through QSettings, with no copy held here. A
 * new name is normalised first and then compared with the stored one, so changed is emitted only
 * when the stored text differs.
 */
#include "NodeNames.h"

#include <QSettings>

namespace {

QString keyOf(int node) {
    return QStringLiteral("nodes/name%1").arg(node);
}

bool isStoredNode(int node) {
    return node >= NodeNames::kFirstNode && node <= NodeNames::kLastNode;
}

} // namespace

NodeNames::NodeNames(QSettings& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings) {}

QString NodeNames::name(int node) const {
    if (!isStoredNode(node))
        return {};
    return m_settings.value(keyOf(node)).toString();
}

QMap<int, QString> NodeNames::all() const {
    QMap<int, QString> names;
    for (int node = kFirstNode; node <= kLastNode; ++node) {
        if (QString text = name(node); !text.isEmpty())
            names.insert(node, text);
    }
    return names;
}

void NodeNames::setName(int node, const QString& name) {
    if (!isStoredNode(node))
        return;
    // One line: a name is shown in tool tips, table cells and a remote list of choices.
    const QString text = name.simplified().left(kMaxLength);
    // The comparison comes after trimming and cutting: "  Gate " over a stored "Gate" writes
    // nothing, and clearing a node that has no name ends here too.
    if (text == this->name(node))
        return;
    if (text.isEmpty())
        m_settings.remove(keyOf(node));
    else
        m_settings.setValue(keyOf(node), text);
    emit changed(node);
}

QString NodeNames::describe(int node) const {
    const QString text = name(node);
    // The name goes in last, so a name that itself holds "%1" is not taken for a placeholder.
    return text.isEmpty() ? QString::number(node) : QStringLiteral("%1 (%2)").arg(node).arg(text);
}
