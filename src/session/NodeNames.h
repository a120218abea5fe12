#pragma once

#include "link/NodeIndex.h"

#include <QMap>
#include <QObject>
#include <QString>

class QSettings;

// The names the operator gives the stored nodes (home 0, step nodes 1..8, alarm nodes 9..12,
// sweep ends 13 and 14), e.g. "Gate" or "Loading bay", kept per user in the settings store: the
// board stores positions only.
class NodeNames final : public QObject {
    Q_OBJECT

public:
    static constexpr int kFirstNode = NodeIndex::kHome;
    static constexpr int kLastNode = NodeIndex::kSweepEnd2;
    static constexpr qsizetype kMaxLength = 40;

    explicit NodeNames(QSettings& settings, QObject* parent = nullptr);

    // Empty when the node has no name (or `node` is no stored node).
    QString name(int node) const;
    // Every named node, by number.
    QMap<int, QString> all() const;
    // The name trimmed and cut to kMaxLength characters; an empty one removes the name.
    // Numbers outside 0..14 are ignored.
    void setName(int node, const QString& name);

    // "10 (Gate)", or "10" for a node without a name.
    QString describe(int node) const;

signals:
    void changed(int node);

private:
    QSettings& m_settings;
};
