#pragma once

#include "session/NodeNames.h"

#include <QObject>
#include <array>

class MapWidget;
class QMenu;
class UserDialogs;

// Names for the stored nodes on the map. Each marker of a stored node (0..14) shows its number
// and name on hover; Shift with a right click on it (or the context-menu key while it is under
// the pointer) opens its menu: name it, or remove its name. A plain right click keeps its own
// meaning (go to the node, or a test alarm), and nothing here sends anything to the board.
class NodeNaming final : public QObject {
    Q_OBJECT

public:
    NodeNaming(MapWidget& map, NodeNames& names, UserDialogs& dialogs, QObject* parent = nullptr);

    // The open menu of a marker, for tests; null when none is open.
    QMenu* openMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int nodeOf(const QObject* marker) const;
    void openMenuOf(int node, const QPoint& globalPosition);
    void askName(int node);
    void showName(int node);

    MapWidget& m_map;
    NodeNames& m_names;
    UserDialogs& m_dialogs;
    QMenu* m_menu = nullptr;
    // The markers filtered, kept apart from the map: the filter also sees the markers' last
    // events while the map itself is being destroyed, when it must not be asked for them.
    std::array<const QObject*, NodeNames::kLastNode - NodeNames::kFirstNode + 1> m_markers{};
};
