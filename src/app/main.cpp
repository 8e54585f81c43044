#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>

// The main window arrives with the browser; until then the program opens an
// empty window that closes like any other.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistello"));
    QApplication::setApplicationVersion(QStringLiteral(VISTELLO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vistello, photo browser and cataloguer"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder to show at start"),
                                 QStringLiteral("[FOLDER]"));
    parser.process(app);

    QMainWindow window;
    window.setObjectName(QStringLiteral("TMainBrowserForm"));
    window.setWindowTitle(QStringLiteral("Vistello"));
    auto *placeholder = new QLabel(QStringLiteral("Vistello"), &window);
    placeholder->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(placeholder);
    window.resize(900, 600);
    window.show();
    return app.exec();
}
