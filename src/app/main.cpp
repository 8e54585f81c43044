#include "app/apphints.h"
#include "app/applanguage.h"
#include "app/mainbrowser.h"
#include "app/pictavosplash.h"
#include "editor/widgets/calbrunmainform.h"
#include "platform/singleinstance.h"
#include "platform/terminationsignals.h"
#include "ui/appicons.h"
#include "util/programpaths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <memory>

namespace
{

void setUpCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Vistello, photo browser and cataloguer"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder to show at start"),
                                 QStringLiteral("[FOLDER]"));
    parser.addOption(QCommandLineOption(
        QStringLiteral("editor"), QStringLiteral("Open the picture editor alone, with the picture FILE if given")));
}

// The editor alone: its own process, outside the browser's single-instance
// guard, so that it opens beside a running browser and as often as asked.
int runEditor(QApplication &app, const QStringList &arguments)
{
    QApplication::setDesktopFileName(QStringLiteral("vistello-editor"));
    (void)AppLanguage::setLanguage(AppLanguage::defaultFor(QLocale::system()));
    TerminationSignals terminationSignals;
    Calbrun::TCalbrunMainForm editor;
    editor.languageChosen = [](bool english) {
        (void)AppLanguage::setLanguage(english ? AppLanguage::Language::English : AppLanguage::Language::French);
    };
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &app, [&] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    editor.show();
    if (!arguments.isEmpty() && !QFileInfo(arguments.first()).fileName().isEmpty())
        editor.LoadPgImage1FromFile(QDir::current().absoluteFilePath(arguments.first()));
    return app.exec();
}

void setApplicationNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("vistello"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VISTELLO_VERSION));
}

// --help and --version answer on the terminal, also where no display can be
// opened; the window's own options (-style, ...) are left for QApplication.
void answerHelpAndVersion(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    setApplicationNames();
    QCommandLineParser parser;
    setUpCommandLine(parser);
    (void)parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
}

} // namespace

int main(int argc, char *argv[])
{
    answerHelpAndVersion(argc, argv);

    QApplication app(argc, argv);
    setApplicationNames();
    QApplication::setDesktopFileName(QStringLiteral("vistello-folder"));
    AppHints::install(app);
    QApplication::setWindowIcon(AppIcons::icon(QStringLiteral("vistello")));

    QCommandLineParser parser;
    setUpCommandLine(parser);
    parser.process(app);
    if (parser.isSet(QStringLiteral("editor")))
        return runEditor(app, parser.positionalArguments());

    // SIGTERM and SIGINT close the window as Quitter does, so that its files
    // are saved; one that arrives before the window exists closes it at once.
    TerminationSignals terminationSignals;
    TMainBrowserForm *mainForm = nullptr;
    bool closeRequested = false;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &app, [&] {
        if (!mainForm) {
            closeRequested = true;
            return;
        }
        // An open dialog is cancelled first, so that its own loop ends.
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        QTimer::singleShot(0, mainForm, &TMainBrowserForm::Quitter1Click);
    });

    // One copy per user and executable: a second start brings the first to
    // the front, hands it the folder (or picture) it was given, and ends.
    const QStringList arguments = parser.positionalArguments();
    const QString argument = arguments.isEmpty() ? QString() : QDir::current().absoluteFilePath(arguments.first());
    SingleInstance instance(QFileInfo(QApplication::applicationFilePath()).fileName());
    if (instance.start(argument) == SingleInstance::Role::Second)
        return 0;

    auto splash = std::make_unique<TPictavoSplashForm>();
    splash->setCreditsShown(false);
    splash->LabelName->setText(QStringLiteral("Vistello"));
    splash->LabelName2->setText(QStringLiteral("Vistello"));
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pictavo"));

    MainBrowserEnvironment environment;
    environment.paths = ProgramPaths::forApplication();
    environment.executablePath = QApplication::applicationFilePath();
    environment.commandLineFolder = argument;
    TMainBrowserForm form(environment);
    mainForm = &form;
    QObject::connect(&instance, &SingleInstance::activationRequested, &form, [&form](const QString &path) {
        form.bringToFront();
        form.openArgument(path);
    });

    splash->hide();
    splash.reset();
    form.show();
    if (closeRequested)
        QTimer::singleShot(0, &form, &TMainBrowserForm::Quitter1Click);
    const int result = app.exec();
    mainForm = nullptr;
    return result;
}
