#include "cliverbs.h"
#include "coretexts/coretexts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <memory>

namespace
{
QtMessageHandler previousHandler = nullptr;

// The platform plugin warns about a runtime folder the tool never uses.
void quietStartup(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    previousHandler(type, context, message);
}
} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    std::unique_ptr<QCoreApplication> app;
    if (VistelloCli::needsGuiApplication(arguments)) {
        // Drawing metafiles needs the graphical application, never a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        previousHandler = qInstallMessageHandler(quietStartup);
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previousHandler);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The window's name: the application data folder, where the data folder
    // lies when the program's folder takes no new files, is then the window's.
    QCoreApplication::setApplicationName(QStringLiteral("vistello"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VISTELLO_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The libraries' messages are French: other locales read them in English.
    QString languageError;
    if (!CoreTexts::installForLocale(QLocale(), &languageError))
        err << languageError << Qt::endl;
    return VistelloCli::run(QCoreApplication::arguments(), out, err);
}
