/*
 * Checks that the English catalogue of the library texts is complete, current and actually used at
 * run time. The set-up step reads the two folder variables and parses the .ts file into one list,
 * which the catalogue tests share and leave unchanged. That list is checked entry by entry, then
 * compared with a fresh lupdate extraction from the sources, then with what Qt's translate call
 * returns. Two tests go past the list and read real error messages, one from a library class and
 * the others from the command-line tool run under a chosen locale.
 */
#include "compoundfile/compoundfile.h"
#include "coretexts/coretexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace
{

// The folders whose texts the English catalogue of the libraries holds.
const char *const translatedFolders[] = {"src/compoundfile", "src/thumbs", "src/imaging", "src/browse",
                                         "src/fileops",      "src/albums", "src/search",  "src/platform/linux"};

// One message of a .ts file. The same source text may occur in several contexts, so only context
// and source together identify it.
struct Entry {
    QString context;
    QString source;
    QString translation;
    bool finished = true;
};

// Streams through the .ts file and collects its messages in file order. The error string is
// written only on failure, so pass in an empty one and test it first: after an XML error the list
// still holds the messages read before the break.
QList<Entry> readCatalogue(const QString &path, QString *errorString)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorString = file.errorString();
        return {};
    }
    QList<Entry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        // The entry is stored at the closing tag, when its source and translation have both been
        // read. readElementText stops on the child's own end tag, so this end tag still comes
        // round in the loop.
        if (xml.isEndElement() && xml.name() == u"message")
            entries.append(entry);
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            // The name stands once at the head of a context, so it is kept for every message that
            // follows until the next name.
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            // Starting afresh keeps a message without a translation from inheriting the text of
            // the one before.
            entry = Entry{context, {}, {}, true};
        } else if (xml.name() == u"source") {
            entry.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // A type attribute marks a translation as unfinished or no longer in use. It has to be
            // read before readElementText, which moves the reader off the start tag.
            entry.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            entry.translation = xml.readElementText();
        }
    }
    if (xml.hasError())
        *errorString = xml.errorString();
    return entries;
}

// Compares as a set because word order may differ between languages: "%1 of %2" and "%2: %1" both
// give {%1, %2}.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%[1-9]"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text))
        found.insert(match.captured());
    return found;
}

QString key(const Entry &entry)
{
    // The separator keeps the two parts apart; without it "ab" + "c" and "a" + "bc" would give the
    // same key.
    return entry.context + QLatin1Char('\x1f') + entry.source;
}

} // namespace

class TestCoreTexts : public QObject
{
    Q_OBJECT

    QString m_sourceDir;
    QString m_binaryDir;
    QList<Entry> m_catalogue;

    // Returns what the tool wrote to standard error. A tool that cannot start or runs past 60
    // seconds yields a fixed text instead, which then fails the caller's comparison.
    QString runCli(const QStringList &arguments, const QByteArray &locale) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides the other locale variables. LANGUAGE is removed below because it can
        // outrank the locale when a message language is chosen, and one inherited from the shell
        // would change the result.
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        environment.remove(QStringLiteral("LANGUAGE"));
        process.setProcessEnvironment(environment);
        process.start(m_binaryDir + QStringLiteral("/cli/vistello-cli"), arguments);
        if (!process.waitForFinished(60000))
            return QStringLiteral("(the tool did not finish)");
        return QString::fromUtf8(process.readAllStandardError());
    }

private slots:
    void initTestCase()
    {
        m_sourceDir = qEnvironmentVariable("VISTELLO_SOURCE_DIR");
        m_binaryDir = qEnvironmentVariable("VISTELLO_BINARY_DIR");
        // A failure here makes Qt Test skip the other tests, so they can rely on both folders and
        // on a filled catalogue.
        QVERIFY2(!m_sourceDir.isEmpty() && !m_binaryDir.isEmpty(), "run through ctest");
        QString error;
        m_catalogue
            = readCatalogue(m_sourceDir + QStringLiteral("/resources/translations/vistello_core_en.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!m_catalogue.isEmpty());
    }

    // Every French text has a finished English translation with the same
    // placeholders, so no argument is lost or shown twice in English.
    void everyTextHasItsEnglish()
    {
        for (const Entry &entry : std::as_const(m_catalogue)) {
            const QString where = entry.context + QStringLiteral(": ") + entry.source;
            QVERIFY2(entry.finished && !entry.translation.isEmpty(), qPrintable(where));
            // A translation equal to its source counts as French left in place, so a text spelled
            // alike in both languages cannot pass.
            QVERIFY2(entry.translation != entry.source, qPrintable(where));
            QCOMPARE(placeholders(entry.translation), placeholders(entry.source));
        }
    }

    // The catalogue holds exactly the texts the sources mark today: a text
    // added or changed without its English fails here.
    void catalogueMatchesTheSources()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
        // Without locations the fresh file carries no file names or line numbers, which this
        // comparison does not need.
        QStringList arguments{QStringLiteral("-source-language"), QStringLiteral("fr"), QStringLiteral("-locations"),
                              QStringLiteral("none"), QStringLiteral("-silent")};
        // Each folder's own files: the widgets below it belong to the window's catalogue.
        for (const char *folder : translatedFolders) {
            // entryList does not descend into subfolders. This dir hides the temporary one, whose
            // path is already held in fresh.
            const QDir dir(m_sourceDir + QLatin1Char('/') + QLatin1String(folder));
            for (const QString &name : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files))
                arguments.append(dir.filePath(name));
        }
        arguments << QStringLiteral("-ts") << fresh;
        QProcess lupdate;
        lupdate.start(QStringLiteral(LUPDATE_PATH), arguments);
        QVERIFY(lupdate.waitForFinished(60000));
        QCOMPARE(lupdate.exitCode(), 0);
        QString error;
        const QList<Entry> marked = readCatalogue(fresh, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSet<QString> inSources;
        for (const Entry &entry : marked)
            inSources.insert(key(entry));
        QSet<QString> inCatalogue;
        for (const Entry &entry : std::as_const(m_catalogue))
            inCatalogue.insert(key(entry));
        // subtract changes the set it is called on, hence the copies. With sources {A, B} and
        // catalogue {B, C}, A is missing and C is stale.
        const QStringList missing = QSet<QString>(inSources).subtract(inCatalogue).values();
        const QStringList stale = QSet<QString>(inCatalogue).subtract(inSources).values();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the catalogue: ") + missing.join(u'|')));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("no longer in the sources: ") + stale.join(u'|')));
    }

    // The compiled translation answers every text in the context the code
    // asks it in, and removing it gives the French back.
    void compiledTranslationAnswersEveryText()
    {
        QVERIFY(CoreTexts::setEnglish(true));
        for (const Entry &entry : std::as_const(m_catalogue))
            QCOMPARE(QCoreApplication::translate(entry.context.toUtf8().constData(), entry.source.toUtf8().constData()),
                     entry.translation);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Cfb::CompoundFile file;
        QVERIFY(!file.open(dir.filePath(QStringLiteral("missing.cfb"))));
        QVERIFY2(file.errorString().startsWith(QStringLiteral("STG: File not found - ")),
                 qPrintable(file.errorString()));
        QVERIFY(CoreTexts::setEnglish(false));
        // The open is repeated so that the message checked is one produced after English was
        // removed.
        QVERIFY(!file.open(dir.filePath(QStringLiteral("missing.cfb"))));
        QVERIFY2(file.errorString().startsWith(QStringLiteral("STG: Fichier introuvable - ")),
                 qPrintable(file.errorString()));
    }

    // vistello-cli picks the language by locale, as the window does.
    void theToolSpeaksTheLocalesLanguage_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("message");
        QTest::newRow("French") << QByteArray("fr_FR.UTF-8") << QStringLiteral(": fichier introuvable\n");
        // The C locale names no language, and English is expected for it.
        QTest::newRow("C") << QByteArray("C") << QStringLiteral(": no such file\n");
        QTest::newRow("English") << QByteArray("en_GB.UTF-8") << QStringLiteral(": no such file\n");
    }

    void theToolSpeaksTheLocalesLanguage()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath(QStringLiteral("missing.ltb"));
        const QString err = runCli({QStringLiteral("list"), missing}, locale);
        // The whole of standard error is compared, so one extra warning from the tool fails the
        // row.
        QCOMPARE(err, QStringLiteral("vistello-cli: ") + missing + message);
    }
};

QTEST_GUILESS_MAIN(TestCoreTexts)
#include "tst_coretexts.moc"
