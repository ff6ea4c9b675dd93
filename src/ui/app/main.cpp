// tavlo: the desktop program.

#include "app/CTavloApp.h"
#include "app/InstanceServer.h"
#include "settings/Profile.h"
#include "widgets/Icons.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION));
    tavlo::registerResources();
    QApplication::setWindowIcon(tavlo::programIcon());
    QApplication::setDesktopFileName(QStringLiteral("tavlo"));

    // The first argument is the program's own path; whatever follows is the files to open.
    QStringList files = QApplication::arguments();
    files.removeFirst();
    const std::filesystem::path folder = tavlo::Profile::configFolder();
    std::error_code error;
    // Uses the error_code overload, so a failure throws nothing, and the socket name is derived
    // from the path either way.
    std::filesystem::create_directories(folder, error);
    const QString name = tavlo::instanceName(QString::fromStdString(folder.string()));
    // Forwarding is tried only when files were given, so a start without files always opens its
    // own program.
    if (!files.isEmpty() && tavlo::forwardToRunningInstance(name, files)) {
        return 0;
    }

    tavlo::CTavloApp::Options options;
    options.configFolder = folder;
    tavlo::CTavloApp app(std::move(options));
    // A failed start exits with 1 before the event loop; shutdown runs only after exec returns.
    if (!app.start(files)) {
        return 1;
    }
    const int code = QApplication::exec();
    app.shutdown();
    return code;
}
