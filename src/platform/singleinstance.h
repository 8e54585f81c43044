#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

/**
 * One running copy per user and executable name. The first copy holds a lock
 * file and listens on a local socket, both in the user's runtime folder; a
 * later copy finds the lock held, asks the first copy through the socket to
 * come to the front (and to open the folder or file it was started with),
 * and is told to end. The socket is open to this user only. A copy that crashed leaves a lock
 * whose process is gone and a socket nobody answers: the next start takes both
 * over.
 */
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    /// Key: the executable's file name, without folder.
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Role {
        First, ///< this process is the running copy
        Second, ///< another copy runs and was asked to come to the front; end this one
    };

    /// Decides the role. Blocks for at most a few seconds when the first copy
    /// is itself still starting. As the second copy, argument (an absolute
    /// path, or empty) is handed to the first.
    Role start(const QString &argument = QString());

    /// The socket path of Key for this user (in the runtime folder).
    static QString serverPath(const QString &key);

signals:
    /// A second copy was started: the window should come to the front and
    /// open argument, the path the second copy was given (empty: none).
    void activationRequested(const QString &argument);

private:
    void acceptConnection();
    bool askFirstCopy(const QString &argument);

    QString m_key;
    QString m_serverPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
