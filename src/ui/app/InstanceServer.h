#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace tavlo {

// One running program per settings folder: a second start hands the files named on
// its command line to the running one and ends.

// The name of the local socket of the settings folder `configFolder`.
QString instanceName(const QString& configFolder);

// Sends the files to the running program; false when none is listening.
bool forwardToRunningInstance(const QString& name, const QStringList& files);

// Listens for the files of later starts.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    InstanceServer(const QString& name, QObject* parent = nullptr);
    bool listening() const;

signals:
    void filesReceived(const QStringList& files);

private:
    QLocalServer* server_;
};

} // namespace tavlo
