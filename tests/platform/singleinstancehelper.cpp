// A small program with the main window's one-copy guard, for the tests: the
// first copy prints "first" and waits to be asked to come to the front (it
// then prints "activated", and on the next line the argument it was handed,
// and ends); a later copy hands its first argument on and ends with code 3.
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SingleInstance guard(QStringLiteral("vistello-test"));
    QTextStream out(stdout);
    const QStringList arguments = app.arguments();
    if (guard.start(arguments.size() > 1 ? arguments.at(1) : QString()) == SingleInstance::Role::Second) {
        out << "second" << Qt::endl;
        return 3;
    }
    QObject::connect(&guard, &SingleInstance::activationRequested, &app, [&](const QString &argument) {
        out << "activated" << Qt::endl;
        out << "[" << argument << "]" << Qt::endl;
        app.quit();
    });
    out << "first" << Qt::endl;
    return app.exec();
}
