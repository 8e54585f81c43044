// The preferences dialog offscreen: what it shows for given values, the
// 256-colour box, "Défaut", the colour palette and the editor check.

#include "prefs/widgets/colourbutton.h"
#include "prefs/widgets/pictavosetup.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Prefs::Preferences;

// No test shows the form. Values go in through setPreferences(), child widgets are found by object
// name and clicked as a user would, and the result is read back through preferences(). Renaming a
// widget therefore breaks these tests.
class TestPictavoSetUp : public QObject
{
    Q_OBJECT
private slots:
    void showsTheValues();
    void jpgGreysOutThe256ColourBox();
    void unknownSizeChoosesNoItem();
    void defaultResetsTheThumbnailPage();
    void paletteSwatchSetsTheColour();
    void editorMustBeExecutable();

private:
    // A wrong name or a wrong type ends the whole run, since the callers use the pointer at once.
    // QVERIFY is no help here: it returns without a value, which a function with a result cannot
    // do.
    template <typename T>
    static T *child(const QWidget &form, const char *name)
    {
        T *found = form.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
};

// On the thumbnail page each value that "Défaut" resets differs from what the reset gives, so a
// reset that missed one would show. Size index 4 is the item of 160 pixels.
static Preferences someValues()
{
    Preferences p;
    p.thumb256Colors = false;
    p.storeExt = Preferences::Jpg;
    p.sizeIndex = 4;
    p.gridColor = Qt::red;
    p.selColor = Qt::green;
    p.drawTransparent = true;
    p.embeddedPreviews = false;
    p.buttonCaptions = false;
    p.forceNoUpdate = false;
    p.defaultEditor = QStringLiteral("/bin/sh");
    p.explorerVerb = false;
    return p;
}

// Compares field by field, so that a failure names the field. A new preference has to be added
// here, or its loss goes unnoticed. A mismatch leaves this function only, and the calling test
// goes on.
static void compareValues(const Preferences &a, const Preferences &b)
{
    QCOMPARE(a.thumb256Colors, b.thumb256Colors);
    QCOMPARE(a.storeExt, b.storeExt);
    QCOMPARE(a.sizeIndex, b.sizeIndex);
    QCOMPARE(a.gridColor, b.gridColor);
    QCOMPARE(a.selColor, b.selColor);
    QCOMPARE(a.drawTransparent, b.drawTransparent);
    QCOMPARE(a.embeddedPreviews, b.embeddedPreviews);
    QCOMPARE(a.buttonCaptions, b.buttonCaptions);
    QCOMPARE(a.forceNoUpdate, b.forceNoUpdate);
    QCOMPARE(a.defaultEditor, b.defaultEditor);
    QCOMPARE(a.explorerVerb, b.explorerVerb);
}

void TestPictavoSetUp::showsTheValues()
{
    TPictavoSetUpForm form;
    form.setPreferences(someValues());
    compareValues(form.preferences(), someValues());
    // The comparison above would also hold for a form that merely stored the values; these checks
    // show that they reached the widgets.
    QVERIFY(child<QRadioButton>(form, "RadioThumbSize160")->isChecked());
    QVERIFY(child<QRadioButton>(form, "RadioJpg")->isChecked());
    QCOMPARE(child<QLineEdit>(form, "FilenameEditDefaultEditor")->text(), QStringLiteral("/bin/sh"));
    QVERIFY(!child<QCheckBox>(form, "CheckBoxMenuExplorer")->isChecked());
    QVERIFY(!child<QCheckBox>(form, "CheckBoxGlyphButton")->isChecked());
    QVERIFY(!child<QCheckBox>(form, "CheckBoxEmbeddedPreviews")->isChecked());
}

void TestPictavoSetUp::jpgGreysOutThe256ColourBox()
{
    TPictavoSetUpForm form;
    form.setPreferences(Preferences{});
    auto *box = child<QCheckBox>(form, "CheckBoxThumb256Colors");
    QVERIFY(box->isEnabled());
    // click() acts as the user's click does, so this tests that the form follows the choice while
    // it is open, in both directions.
    child<QRadioButton>(form, "RadioJpg")->click();
    QVERIFY(!box->isEnabled());
    child<QRadioButton>(form, "RadioBmp")->click();
    QVERIFY(box->isEnabled());
    // Filled with ".jpg": greyed from the start.
    form.setPreferences(someValues());
    // The box was enabled just before by the click on the bitmap item, so it is the filling itself
    // that must grey it.
    QVERIFY(!box->isEnabled());
}

void TestPictavoSetUp::unknownSizeChoosesNoItem()
{
    TPictavoSetUpForm form;
    Preferences p = someValues();
    p.sizeIndex = Preferences::NoSize;
    form.setPreferences(p);
    // With no match, none of the buttons may be checked; a checked one would show a size that is
    // not in use.
    for (QRadioButton *button : child<QWidget>(form, "RadioGroupThumbSizeCreation")->findChildren<QRadioButton *>())
        QVERIFY2(!button->isChecked(), qPrintable(button->objectName()));
    // Read back as "no size" and not as the first item, so that OK can leave the size as it was.
    QCOMPARE(form.preferences().sizeIndex, int(Preferences::NoSize));
    // Choosing must still work when nothing was checked before. The items start with 64 at index
    // 0, so 84 has index 1.
    child<QRadioButton>(form, "RadioThumbSize84")->click();
    QCOMPARE(form.preferences().sizeIndex, 1);
}

void TestPictavoSetUp::defaultResetsTheThumbnailPage()
{
    TPictavoSetUpForm form;
    form.setPreferences(someValues());
    child<QPushButton>(form, "Button1")->click();
    // The expected values come from resetThumbnailPage() itself: this test is about the button
    // doing that and nothing more, while the values are checked in the tests without a window.
    Preferences expected = someValues();
    expected.resetThumbnailPage();
    compareValues(form.preferences(), expected);
    // The form started with ".jpg" and a greyed box; the reset goes back to bitmaps, so the box
    // must be usable again.
    QVERIFY(child<QCheckBox>(form, "CheckBoxThumb256Colors")->isEnabled());
}

void TestPictavoSetUp::paletteSwatchSetsTheColour()
{
    TPictavoSetUpForm form;
    form.setPreferences(Preferences{});
    auto *button = child<Prefs::ColourButton>(form, "DFSColorButtonGridColor");
    // Has to exist before the click, as a spy counts only the signals sent after its creation.
    QSignalSpy changed(button, &Prefs::ColourButton::colourChanged);
    // The second swatch is 255: pure red.
    child<QToolButton>(*button->palette(), "Swatch1")->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(form.preferences().gridColor, QColor(Qt::red));
    // The two colours have separate buttons: choosing the grid colour leaves the selection colour
    // at its default.
    QCOMPARE(form.preferences().selColor, Preferences::defaultSelColor());
}

void TestPictavoSetUp::editorMustBeExecutable()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    const QString program = dir.filePath(QStringLiteral("editor"));
    // Both files get the same contents and only one gets the execute bit afterwards, so it is that
    // bit which decides, and not the script line inside.
    for (const QString &path : {plain, program}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    // An empty name passes: it means that no editor was chosen.
    QVERIFY(TPictavoSetUpForm::isUsableEditor(QString()));
    QVERIFY(TPictavoSetUpForm::isUsableEditor(program));
    QVERIFY(!TPictavoSetUpForm::isUsableEditor(plain));
    // A folder usually has the execute bit too, so the bit alone is not enough.
    QVERIFY(!TPictavoSetUpForm::isUsableEditor(dir.path()));
    QVERIFY(!TPictavoSetUpForm::isUsableEditor(dir.filePath(QStringLiteral("missing"))));
}

// Widgets need a full QApplication, which the guiless variant does not create.
QTEST_MAIN(TestPictavoSetUp)
#include "tst_pictavosetup.moc"
