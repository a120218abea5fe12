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

QString StableDevicePath::create() {
    const QFileInfo existing(m_linkPath);
    if (existing.isSymLink())
        QFile::remove(m_linkPath);
    else if (existing.exists())
        return QStringLiteral("%1 exists and is not a symbolic link").arg(m_linkPath);
    if (!QFile::link(m_target, m_linkPath))
        return QStringLiteral("cannot create the link %1").arg(m_linkPath);
    m_created = true;
    return {};
}
