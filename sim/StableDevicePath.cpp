#include "StableDevicePath.h"

#include <QFile>
#include <QFileInfo>

StableDevicePath::StableDevicePath(QString linkPath, QString target)
    : m_linkPath(std::move(linkPath))
    , m_target(std::move(target)) {}

StableDevicePath::~StableDevicePath() {
    if (m_created && QFileInfo(m_linkPath).symLinkTarget() == m_target)
        QFile::remove(m_linkPath);
}

bool StableDevicePath::isStaleSimulatorLink(const QFileInfo& existing) {
    // What a simulator links to is a pseudo-terminal; one that no longer exists was left by a
    // simulator that did not get to remove its link. Anything else belongs to someone else.
    return existing.isSymLink() && !existing.exists() &&
           existing.symLinkTarget().startsWith(QStringLiteral("/dev/pts/"));
}

QString StableDevicePath::create() {
    const QFileInfo existing(m_linkPath);
    if (isStaleSimulatorLink(existing))
        QFile::remove(m_linkPath);
    else if (existing.isSymLink() || existing.exists())
        return QStringLiteral("%1 exists and is not a link this simulator left behind; remove it "
                              "or choose another path")
            .arg(m_linkPath);
    if (!QFile::link(m_target, m_linkPath))
        return QStringLiteral("cannot create the link %1").arg(m_linkPath);
    m_created = true;
    return {};
}
