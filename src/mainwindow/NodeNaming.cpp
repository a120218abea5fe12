/*
 * Puts a tooltip and a small menu on the map's node markers by filtering their events, without the
 * markers knowing of it. A Shift+right press or the context-menu key leads from the filter to the
 * menu, and from there to a question or a removal, both of which end in the shared name store. The
 * store's change signal then refreshes the tooltip, so the menu's actions never touch the marker
 * themselves.
 */
#include "NodeNaming.h"

#include "ControlTips.h"
#include "dialogs/UserDialogs.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "platform/ProductInfo.h"
#include "session/NodeNames.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

NodeNaming::NodeNaming(MapWidget& map, NodeNames& names, UserDialogs& dialogs, QObject* parent)
    : QObject(parent)
    , m_map(map)
    , m_names(names)
    , m_dialogs(dialogs) {
    // Installed after the drag's filter, so this one sees a press first.
    for (int node = NodeNames::kFirstNode; node <= NodeNames::kLastNode; ++node) {
        // The marker of a node sits at its number less the first node's, which nodeOf reverses. It
        // is noted before the filter goes in, so the marker's events can be recognised from the
        // start.
        m_markers[node - NodeNames::kFirstNode] = m_map.nodeMarker(node);
        m_map.nodeMarker(node)->installEventFilter(this);
        showName(node);
    }
    connect(&m_names, &NodeNames::changed, this, &NodeNaming::showName);
}

// Compares addresses only and never looks into the object, so it can be asked about one that is
// half destroyed. Gives -1 for an object that is no marker.
int NodeNaming::nodeOf(const QObject* marker) const {
    const auto found = std::find(m_markers.begin(), m_markers.end(), marker);
    return found == m_markers.end()
               ? -1
               : NodeNames::kFirstNode + static_cast<int>(found - m_markers.begin());
}

bool NodeNaming::eventFilter(QObject* watched, QEvent* event) {
    const int node = nodeOf(watched);
    if (node < 0)
        return false;
    // The second of two quick presses arrives as a double click instead of a press; without that
    // case it would slip through to the marker's other handlers.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && (mouse->modifiers() & Qt::ShiftModifier)) {
            openMenuOf(node, mouse->globalPosition().toPoint());
            return true; // neither a goto nor a drag
        }
    } else if (event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // A mouse's context-menu event follows the right press, which is the goto's.
        if (menu->reason() == QContextMenuEvent::Keyboard) {
            openMenuOf(node, menu->globalPos());
            return true;
        }
    }
    // The rest goes on to the other filters and the marker, a plain right press included.
    return false;
}

void NodeNaming::openMenuOf(int node, const QPoint& globalPosition) {
    if (m_menu)
        m_menu->close();
    m_menu = new QMenu(m_map.window());
    m_menu->setObjectName(QStringLiteral("mnuNode"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* name = m_menu->addAction(QStringLiteral("&Name Node %1\u2026").arg(node));
    name->setObjectName(QStringLiteral("mnuNodeName"));
    connect(name, &QAction::triggered, this, [this, node] { askName(node); });
    // Removal is offered just for a node that has a name when the menu opens.
    if (!m_names.name(node).isEmpty()) {
        QAction* remove = m_menu->addAction(QStringLiteral("&Remove the Name"));
        remove->setObjectName(QStringLiteral("mnuNodeRemoveName"));
        connect(remove, &QAction::triggered, this, [this, node] { m_names.setName(node, {}); });
    }
    connect(m_menu, &QObject::destroyed, this, [this] { m_menu = nullptr; });
    // Not exec(): the window's waits and timers go on while the menu is open.
    m_menu->popup(globalPosition);
}

void NodeNaming::askName(int node) {
    const std::optional<QString> answer = m_dialogs.askText(
        m_map.window(), ProductInfo::productName(),
        QStringLiteral("Name of node %1 (empty for none):").arg(node), m_names.name(node));
    // Cancel gives no answer and leaves the name as it was; an empty answer is passed on, as the
    // question offers it for having no name.
    if (answer)
        m_names.setName(node, *answer);
}

void NodeNaming::showName(int node) {
    // The number may come from the store's signal, so it is checked before the map is asked for a
    // marker.
    if (node < NodeNames::kFirstNode || node > NodeNames::kLastNode)
        return;
    const QString name = m_names.name(node);
    // The name is filled in last, so a "%1" typed in it stays as text and is not taken for a
    // placeholder.
    const QString title = name.isEmpty() ? QStringLiteral("Node %1").arg(node)
                                         : QStringLiteral("Node %1: %2").arg(node).arg(name);
    m_map.nodeMarker(node)->setToolTip(title + QLatin1Char('\n') + ControlTips::nodeTip(node) +
                                       QStringLiteral("\nShift+right-click to name it"));
}
