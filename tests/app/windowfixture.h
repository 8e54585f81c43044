#pragma once

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtGlobal>

// What every test of the main window shares: a private XDG data folder (the
// window writes its folder verb there at its first activation, and the
// trash lives there), and finding the window's controls by object name.
namespace WindowTest
{

/**
 * Points XDG_DATA_HOME at a fresh temporary folder for the life of the test
 * object, so that no test writes into the real data folder. Make it a member
 * of the test class and check isValid() in initTestCase.
 */
class XdgSandbox
{
public:
    XdgSandbox()
    {
        if (!m_home.isValid())
            return;
        const QString share = m_home.filePath(QStringLiteral("share"));
        m_valid = QDir().mkpath(share);
        qputenv("XDG_DATA_HOME", QFile::encodeName(share));
    }
    bool isValid() const { return m_valid; }
    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    bool m_valid = false;
};

/// The window's control named name, of type T; null (with a warning) when there is none.
template <class T>
T *child(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no control %s of the expected type", name);
    return found;
}

} // namespace WindowTest
