#include "platform/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

Q_LOGGING_CATEGORY(lcSingleInstance, "vistello.platform.singleinstance")

namespace
{

// A request is one line: "activate", or "open " and the path in UTF-8
// with percent escapes (a path may hold spaces, newlines, any byte).
const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray OpenRequest = QByteArrayLiteral("open ");
const QByteArray ActivateReply = QByteArrayLiteral("ok\n");
// Far above any path; a longer line is not one of ours.
constexpr qsizetype MaxRequest = 64 * 1024;
constexpr int StartWaitMs = 5000;
constexpr int ConnectAttemptMs = 250;

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent), m_key(key), m_serverPath(serverPath(key))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverPath(const QString &key)
{
    // The runtime folder is private to the user (XDG_RUNTIME_DIR, or a 0700
    // folder Qt makes), so the path is per user without naming the user.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(key + QStringLiteral(".instance"));
}

SingleInstance::Role SingleInstance::start(const QString &argument)
{
    QDir().mkpath(QFileInfo(m_serverPath).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_serverPath + QStringLiteral(".lock"));
    // Held for the whole run: never stale by age, only when its process is gone.
    m_lock->setStaleLockTime(0);

    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            if (!askFirstCopy(argument))
                qCWarning(lcSingleInstance) << "another copy holds" << m_lock->fileName() << "but does not answer";
            return Role::Second;
        }
        // The runtime folder is unusable: run unguarded rather than not at all.
        qCWarning(lcSingleInstance) << "cannot create" << m_lock->fileName() << "- running without the one-copy guard";
        return Role::First;
    }

    // A socket left by a crashed copy would make listen() fail.
    QLocalServer::removeServer(m_serverPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    if (!m_server->listen(m_serverPath))
        qCWarning(lcSingleInstance) << "cannot listen on" << m_serverPath << m_server->errorString();
    return Role::First;
}

bool SingleInstance::askFirstCopy(const QString &argument)
{
    // The first copy takes the lock before it listens: give it a moment.
    const QDeadlineTimer deadline(StartWaitMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_serverPath);
        if (socket.waitForConnected(ConnectAttemptMs)) {
            socket.write(argument.isEmpty() ? ActivateRequest
                                            : OpenRequest + argument.toUtf8().toPercentEncoding() + '\n');
            QByteArray reply;
            while (socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
                reply += socket.readAll();
                if (reply.contains('\n'))
                    break;
            }
            return reply == ActivateReply;
        }
        QThread::msleep(ConnectAttemptMs / 5);
    }
    return false;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            const bool activate = ActivateRequest.startsWith(request.left(ActivateRequest.size()));
            const bool open = OpenRequest.startsWith(request.left(OpenRequest.size()));
            if ((!activate && !open) || request.size() > MaxRequest) {
                socket->disconnectFromServer(); // not one of ours
                return;
            }
            socket->setProperty("request", request);
            const qsizetype end = request.indexOf('\n');
            if (end < 0)
                return;
            QString argument;
            if (request.startsWith(OpenRequest))
                argument = QString::fromUtf8(
                    QByteArray::fromPercentEncoding(request.mid(OpenRequest.size(), end - OpenRequest.size())));
            else if (end + 1 != ActivateRequest.size()) {
                socket->disconnectFromServer();
                return;
            }
            socket->write(ActivateReply);
            socket->flush();
            socket->disconnectFromServer();
            emit activationRequested(argument);
        });
    }
}
