// A small program with the main window's one-copy guard, for the tests: the
// first copy prints "first" and waits to be asked to come to the front (it
// then prints "activated" and ends); a later copy ends at once with code 3.
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SingleInstance guard(QStringLiteral("vistello-test"));
    QTextStream out(stdout);
    if (guard.start() == SingleInstance::Role::Second) {
        out << "second" << Qt::endl;
        return 3;
    }
    QObject::connect(&guard, &SingleInstance::activationRequested, &app, [&] {
        out << "activated" << Qt::endl;
        app.quit();
    });
    out << "first" << Qt::endl;
    return app.exec();
}
