#pragma once

#include <QObject>

class HeadConfiguration;
class LimitStrip;
class MapWidget;

// Keeps the map showing the session's configuration: the node markers stand on the
// configuration's nodes (from the start on, and after every change made elsewhere), the sweep line
// joins its two ends, the limit lines and the work area follow the working limits and the value
// labels the committed ones.
//
// The limit markers are placed only by placeLimitMarkers: a limit drag moves its marker itself,
// where the pointer has it, and the limit follows the marker, not the other way round. A node
// taught on the map already stands where its marker is, so only a node taken from elsewhere
// moves its marker.
class ConfigurationOnMap final : public QObject {
    Q_OBJECT

public:
    ConfigurationOnMap(const HeadConfiguration& configuration, MapWidget& map, LimitStrip& pan,
                       LimitStrip& tilt, QObject* parent = nullptr);

    // The limit markers onto the working limits and the value labels beside them, as Done and
    // File > Open leave them.
    void placeLimitMarkers();

private:
    void onNodeChanged(int node);
    void placeAllNodes();

    const HeadConfiguration& m_configuration;
    MapWidget& m_map;
    LimitStrip& m_pan;
    LimitStrip& m_tilt;
};
