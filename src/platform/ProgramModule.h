#pragma once

#include <QObject>
#include <QPluginLoader>
#include <QString>

// A part of the program kept in a module of its own, a shared library loaded the first time it
// is needed, so that starting the program does not pay for the libraries that part pulls in
// (Qt Charts and the OpenGL below it for the history chart, libmosquitto and TLS for the MQTT
// client). Modules live in the folder
// kFolderFromPrograms names relative to the programs: lib/orvane-controller/modules beside bin/ in
// the build tree as in an installation. Qt's loader refuses a module built against another Qt or
// compiler, with a reason, instead of crashing on it.
//
// A loaded module stays loaded until the program ends (what it created may outlive its user).
class ProgramModule {
public:
    static constexpr const char* kFolderFromPrograms = "../lib/orvane-controller/modules";

    // `baseName` is the module's file name without "lib" and ".so".
    explicit ProgramModule(const QString& baseName);

    // The module's interface, or nullptr when it cannot be loaded or does not offer it (then
    // errorString() says why).
    template <typename Interface> Interface* load() {
        QObject* root = rootObject();
        if (!root)
            return nullptr;
        auto* offered = qobject_cast<Interface*>(root);
        if (!offered)
            m_error = QStringLiteral("%1 does not offer %2.")
                          .arg(m_loader.fileName(),
                               QLatin1StringView(qobject_interface_iid<Interface*>()));
        return offered;
    }
    const QString& errorString() const { return m_error; }

private:
    static QString folder();
    QObject* rootObject();

    QPluginLoader m_loader;
    QString m_error;
};
