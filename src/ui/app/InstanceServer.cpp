/*
 * Keeps one running program per settings folder through a named local socket. instanceName turns
 * the folder path into the socket name, forwardToRunningInstance lets a later start write its file
 * list to that socket as one QDataStream QStringList, and the running program's InstanceServer
 * reads the list and emits filesReceived.
 */
#include "app/InstanceServer.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

namespace tavlo {

QString instanceName(const QString& configFolder) {
    // Only the first 16 hex characters of the SHA-1 are kept, so the name always has a fixed
    // length: "tavlo-" followed by 16 characters, whatever the folder path.
    const QByteArray hash =
        QCryptographicHash::hash(configFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("tavlo-") + QString::fromLatin1(hash);
}

bool forwardToRunningInstance(const QString& name, const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(name);
    // Half a second to connect; on timeout the caller acts as if no program were running.
    if (!socket.waitForConnected(500)) {
        return false;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << files;
    socket.write(bytes);
    socket.flush();
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

InstanceServer::InstanceServer(const QString& name, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    if (!server_->listen(name)) {
        // A socket left behind by a program that ended abnormally.
        QLocalServer::removeServer(name);
        // A failed listen is followed by one retry after the stale socket is removed.
        server_->listen(name);
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                // When only part of the list has arrived, the commit fails and the read bytes are
                // restored, so the next readyRead starts over from the beginning.
                in.startTransaction();
                QStringList files;
                in >> files;
                if (in.commitTransaction()) {
                    emit filesReceived(files);
                }
            });
        }
    });
}

bool InstanceServer::listening() const {
    return server_->isListening();
}

} // namespace tavlo
