/*
 * Checks the desktop entry that offers the program for folders: its text, its quoting, and how the
 * file and its icon are written, replaced and removed. The quoting tests make a round trip: the
 * entry text is built for a path, execLine takes out the command, and parseExec must give back
 * that path and the folder. XDG_DATA_HOME is pointed at a temporary folder before the first test,
 * and the tests that register the entry look for their results there. One test also runs the
 * desktop's validator where it is installed.
 */
#include "platform/explorerverb.h"
#include "platform/linux/desktopentry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// An Exec line read the way a desktop reads it: the value escapes first,
// then the quoting, then the field codes (%f stands for the folder).
QStringList parseExec(const QString &value, const QString &folder)
{
    // First pass, the value escapes. It is separate from the quoting pass because a backslash
    // inside quotes is escaped twice: four backslashes in the file become two here, and the
    // quoting pass turns those two into one.
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == QLatin1Char('s'))
                unescaped += QLatin1Char(' ');
            else if (next == QLatin1Char('n'))
                unescaped += QLatin1Char('\n');
            else if (next == QLatin1Char('t'))
                unescaped += QLatin1Char('\t');
            else if (next == QLatin1Char('r'))
                unescaped += QLatin1Char('\r');
            else
                unescaped += next;
        } else {
            // A backslash that ends the value has nothing to escape and is kept as it is.
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (int i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < unescaped.size())
                current += unescaped[++i];
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // The opening quote already counts as the start of an argument, so an empty pair of
            // quotes yields an empty argument instead of vanishing.
            inQuotes = started = true;
        } else if (c == QLatin1Char(' ')) {
            // Nothing is added while no argument has begun, so several spaces in a row do not
            // produce empty arguments.
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    // The last argument has no space after it to close it.
    if (started)
        arguments.append(current);
    // Field codes are replaced after the splitting, so a folder with spaces stays one argument.
    // Only an argument that is exactly %f stands for the folder: /opt/%%f/vistello does not match,
    // and its doubled percent sign then becomes a single one, giving /opt/%f/vistello.
    for (QString &argument : arguments) {
        if (argument == QLatin1String("%f")) {
            argument = folder;
            continue;
        }
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return arguments;
}

QString execLine(const QString &entryText)
{
    for (const QString &line : entryText.split(QLatin1Char('\n'))) {
        // The first Exec line is taken, and its value begins after the five characters of the key
        // and equals sign. An entry without one gives an empty string.
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

} // namespace

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Never the real applications folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("share"))));
    }

    // Runs after each test, so each one begins without a data folder, in whatever order they run.
    // A test that wants the entry written has to create the folder itself.
    void cleanup() { QDir(m_home.filePath(QStringLiteral("share"))).removeRecursively(); }

    // Whatever the executable's path holds, a desktop that follows the rules
    // starts exactly that file with the folder as its one argument.
    void execQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/usr/bin/vistello";
        QTest::newRow("space") << "/home/anne/Mes Programmes/vistello";
        QTest::newRow("quotes") << "/opt/\"v\" l'app/vistello";
        QTest::newRow("dollar and backtick") << "/opt/$HOME/`x`/vistello";
        QTest::newRow("backslash") << "/opt/a\\b/vistello";
        QTest::newRow("percent") << "/opt/100%/vistello";
        QTest::newRow("field code look-alike") << "/opt/%f/vistello";
        QTest::newRow("shell characters") << "/opt/a;b&c|d>e<f*?#()~/vistello";
        QTest::newRow("accents") << QString::fromUtf8("/opt/Éditions/vistello");
        // A raw newline would end the Exec line early in execLine, and the comparison would then
        // fail, so it has to be written as an escape.
        QTest::newRow("tab and newline") << "/opt/a\tb\nc/vistello";
    }

    void execQuoting()
    {
        QFETCH(QString, path);
        const QString exec = execLine(Platform::DesktopEntry::entryText(path));
        QVERIFY(!exec.contains(QLatin1Char('\n')));
        const QString folder = QStringLiteral("/home/anne/Photos 2024");
        QCOMPARE(parseExec(exec, folder), QStringList({path, folder}));
    }

    void writtenAndRemoved()
    {
        const QString share = m_home.filePath(QStringLiteral("share"));
        // Registration does not create the data folder, so without this nothing would be written
        // and the checks below would fail.
        QVERIFY(QDir().mkpath(share));
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        const QString executable = QStringLiteral("/home/anne/Mes Programmes/vistello");
        QVERIFY(Platform::RegisterExplorerVerb(true, executable, icon));

        const QString entry = share + QStringLiteral("/applications/vistello-folder.desktop");
        QCOMPARE(Platform::explorerVerbFile(), entry);
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
        QVERIFY(text.contains(QLatin1String("\nType=Application\n")));
        QVERIFY(text.contains(QLatin1String("\nName=Vistello\n")));
        QVERIFY(text.contains(QLatin1String("\nMimeType=inode/directory;\n")));
        QCOMPARE(parseExec(execLine(text), QStringLiteral("/x")), QStringList({executable, "/x"}));
        QVERIFY(QFile::exists(Platform::DesktopEntry::iconPath()));
        QVERIFY(Platform::DesktopEntry::iconPath().startsWith(share));

        // Written again with the current path (the program moved).
        QVERIFY(Platform::RegisterExplorerVerb(true, QStringLiteral("/opt/vistello"), icon));
        // An open QFile cannot be opened a second time. Closing it first also makes the next read
        // begin at the start of the new content.
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(parseExec(execLine(QString::fromUtf8(file.readAll())), QStringLiteral("/x")),
                 QStringList({"/opt/vistello", "/x"}));

        QVERIFY(Platform::RegisterExplorerVerb(false, executable, icon));
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!QFile::exists(Platform::DesktopEntry::iconPath()));
        // Removing what is not there succeeds.
        QVERIFY(Platform::RegisterExplorerVerb(false, executable, icon));
    }

    // The written entry and the installed one pass the desktop's own
    // validator (Debian 12's knows the entry versions up to 1.4).
    void entriesValidate()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString written = dir.filePath(QStringLiteral("vistello-folder.desktop"));
        QFile file(written);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Platform::DesktopEntry::entryText(QStringLiteral("/usr/bin/vistello")).toUtf8());
        file.close();
        QStringList entries{written};
        // The path comes from a macro set by the build. Where no file exists at that path, only
        // the freshly written entry is validated.
        if (QFile::exists(QStringLiteral(VISTELLO_INSTALLED_DESKTOP_ENTRY)))
            entries << QStringLiteral(VISTELLO_INSTALLED_DESKTOP_ENTRY);
        for (const QString &entry : entries) {
            QProcess validate;
            validate.start(validator, {entry});
            QVERIFY(validate.waitForFinished());
            const QString output
                = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
            // An entry passes with exit code 0 and no "error" in either output stream, so a mere
            // warning does not fail the test. The message names the entry and quotes the
            // validator.
            QVERIFY2(validate.exitCode() == 0 && !output.contains(QLatin1String("error")),
                     qPrintable(entry + ": " + output));
        }
    }

    // The entry is only added where the user's data folder exists; it is
    // never created for it.
    void nothingWithoutDataFolder()
    {
        const QString share = m_home.filePath(QStringLiteral("share"));
        QVERIFY(!QFileInfo::exists(share));
        // Having no data folder counts as success, not as a failure to report. The empty icon does
        // not matter here.
        QVERIFY(Platform::RegisterExplorerVerb(true, QStringLiteral("/usr/bin/vistello"), QImage()));
        QVERIFY(!QFileInfo::exists(share));
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
