/*
 * Checks the table of user messages in French and in English, and the language chosen for a
 * locale. The tests take the keys from the table and read each text through the language that
 * AppLanguage currently holds, a setting shared by the whole process. Tests that need English
 * switch to it, and French is put back after each test so that the next one starts from a known
 * language. A key without an English text falls back to the French one, and the translation test
 * is built to notice that.
 */
#include "app/applanguage.h"
#include "ui/messagetable.h"

#include <QSet>
#include <QTest>

class TestMessageTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, even when a check has
    // failed halfway, so a failure in English does not make the following rows fail too.
    void cleanup() { QVERIFY(AppLanguage::setLanguage(AppLanguage::Language::French)); }

    void keysAreUniqueAndHaveFrenchTexts()
    {
        const QStringList keys = MessageTable::keys();
        // Without a lower bound, an empty or truncated table would pass the loop below unnoticed.
        QVERIFY(keys.size() > 80);
        QSet<QString> seen;
        for (const QString &key : keys) {
            QVERIFY2(!seen.contains(key), qPrintable(key));
            seen.insert(key);
            QVERIFY2(!MessageTable::frenchText(key).isEmpty(), qPrintable(key));
        }
    }

    // Texts as the commands show them, in both languages.
    void texts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("french");
        QTest::addColumn<QString>("english");
        QTest::newRow("Need16Bits") << "Need16Bits"
                                    << QString::fromUtf8("Cette application a été concue pour fonctionner sur un "
                                                         "système avec 65000 couleurs ou plus. Passez en mode 65000 "
                                                         "couleurs ou plus et relancez l'application.")
                                    << "This application needs as system with more than 256 colors, please change "
                                       "display settings and relaunch the program";
        QTest::newRow("EndSearch") << "EndSearch" << QString::fromUtf8("Fin opération recherche d'images")
                                   << "End of search";
        QTest::newRow("CharsNotAllowed") << "CharsNotAllowed"
                                         << QString::fromUtf8("les caractères suivants \"|\" et \";\"")
                                         << "these characters \"|\" and \";\"";
        QTest::newRow("Continue?") << "Continue?"
                                   << "Continuer ?"
                                   << "Continue?";
        QTest::newRow("MinusToSkip") << "MinusToSkip" << QString::fromUtf8("Touche Moins [-] pour passer le répertoire")
                                     << "Press Minus [-]  to skip directory";
        // No English text: the French one is shown in both languages.
        QTest::newRow("FineCriteria") << "FineCriteria" << QString::fromUtf8("Affinez vos critères de recherche")
                                      << QString::fromUtf8("Affinez vos critères de recherche");
        // A key that is not in the table gives an empty text in both languages, not the key
        // itself.
        QTest::newRow("unknown key") << "NoSuchKey" << QString() << QString();
        QTest::newRow("case matters") << "need16bits" << QString() << QString();
    }

    // Reads the same key in French, English and French again. The last reading shows that the text
    // follows the current language and is not held from an earlier call.
    void texts()
    {
        QFETCH(QString, key);
        QFETCH(QString, french);
        QFETCH(QString, english);
        QCOMPARE(MessageTable::text(key), french);
        QVERIFY(AppLanguage::setLanguage(AppLanguage::Language::English));
        QCOMPARE(MessageTable::text(key), english);
        QVERIFY(AppLanguage::setLanguage(AppLanguage::Language::French));
        QCOMPARE(MessageTable::text(key), french);
    }

    // The translation covers every key, so that no English user meets a
    // French message by mistake.
    void everyKeyIsTranslated()
    {
        // The two keys whose texts are the same in both languages. A new message that rightly
        // reads alike in both must be added here, or the last check of the loop fails.
        const QSet<QString> sameInBothLanguages{QStringLiteral("FineCriteria"), QStringLiteral("Videos")};
        QVERIFY(AppLanguage::setLanguage(AppLanguage::Language::English));
        for (const QString &key : MessageTable::keys()) {
            const QString english = MessageTable::text(key);
            QVERIFY2(!english.isEmpty(), qPrintable(key));
            // A doubled apostrophe is how the texts were once escaped: one is shown.
            QVERIFY2(!english.contains(QStringLiteral("''")), qPrintable(key));
            QVERIFY2(!MessageTable::frenchText(key).contains(QStringLiteral("''")), qPrintable(key));
            // A missing translation shows the French text, which is not empty, so the check above
            // cannot see it; only the comparison with the French text does.
            if (!sameInBothLanguages.contains(key))
                QVERIFY2(english != MessageTable::frenchText(key), qPrintable(key));
        }
    }

    // The language part of the locale decides, not the country: fr_CA and fr_CH give French as
    // fr_FR does. The "C" locale counts as not French.
    void defaultLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("french");
        QTest::newRow("France") << "fr_FR" << true;
        QTest::newRow("Canada") << "fr_CA" << true;
        QTest::newRow("Switzerland") << "fr_CH" << true;
        QTest::newRow("Germany") << "de_DE" << false;
        QTest::newRow("US") << "en_US" << false;
        QTest::newRow("C") << "C" << false;
    }

    void defaultLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(bool, french);
        QCOMPARE(AppLanguage::defaultFor(QLocale(locale)) == AppLanguage::Language::French, french);
    }
};

QTEST_GUILESS_MAIN(TestMessageTable)
#include "tst_messagetable.moc"
