#include "media/widgets/viewscreen.h"

#include <QAction>
#include <QLabel>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The grid's side of the view: records, the current one, the clicks it receives.
class FakeSource : public TViewScreenSource
{
public:
    QList<QStringList> records;
    int current = 0;
    QList<int> clicks;
    int count() const override { return int(records.size()); }
    int LastSelected() const override { return current; }
    QStringList record(int index) const override { return records.value(index); }
    void SelectThumb(int index) override
    {
        clicks.append(index);
        current = index;
    }
};

QStringList fields(const QString &path, const QString &size, const QString &width = "640",
                   const QString &height = "480")
{
    return {path, "pic", "20/12/2026 10:00:00", size, "PNG", "16000000", width, height};
}
} // namespace

class TestViewScreen : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A picture whose left half is red and right half blue, written as format.
    QString makePicture(const QString &name, const QSize &size, const char *format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter(&image).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
        const QString path = m_dir.filePath(name);
        if (!image.save(path, format))
            return {};
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void steps();
    void nameLine();

    // A large picture is fitted to the window keeping its shape and centred
    // on black; a small one keeps its own size.
    void fitsThePicture_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("wide JPEG scaled down") << "jpg" << QSize(800, 600) << QRect(0, 50, 400, 300);
        QTest::newRow("tall PNG scaled down") << "png" << QSize(300, 1200) << QRect(150, 0, 100, 400);
        QTest::newRow("small BMP kept") << "bmp" << QSize(100, 50) << QRect(150, 175, 100, 50);
    }
    void fitsThePicture()
    {
        QFETCH(QString, format);
        QFETCH(QSize, pictureSize);
        QFETCH(QRect, expected);
        const QString path = makePicture("picture." + format, pictureSize, qPrintable(format));
        QVERIFY(!path.isEmpty());

        TViewScreenForm view;
        view.resize(400, 400);
        QVERIFY(view.loadFile(path));
        QCOMPARE(view.picture().size(), pictureSize);
        QCOMPARE(view.pictureRect(), expected);

        const QImage shown = view.grab().toImage();
        QCOMPARE(QColor(shown.pixel(0, 0)), QColor(Qt::black));
        QCOMPARE(QColor(shown.pixel(399, 399)), QColor(Qt::black));
        const QPoint leftHalf(expected.left() + expected.width() / 4, expected.center().y());
        const QPoint rightHalf(expected.left() + 3 * expected.width() / 4, expected.center().y());
        QVERIFY(qRed(shown.pixel(leftHalf)) > 200 && qBlue(shown.pixel(leftHalf)) < 60);
        QVERIFY(qBlue(shown.pixel(rightHalf)) > 200 && qRed(shown.pixel(rightHalf)) < 60);
    }

    // A file that does not decode is refused and the picture shown stays.
    void refusesNonImages()
    {
        TViewScreenForm view;
        const QString good = makePicture("good.png", QSize(20, 10), "png");
        QVERIFY(view.loadFile(good));

        QFile text(m_dir.filePath("notes.jpg"));
        QVERIFY2(text.open(QIODevice::WriteOnly), qPrintable(text.errorString()));
        text.write("not a picture at all\n");
        text.close();
        QVERIFY(!view.loadFile(text.fileName()));
        QVERIFY(!view.loadFile(m_dir.filePath("missing.png")));
        QCOMPARE(view.picture().size(), QSize(20, 10));
    }

    // Escape, Enter, F8 and a click close the view.
    void closes_data()
    {
        QTest::addColumn<int>("key"); // 0: a mouse click
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("F8") << int(Qt::Key_F8);
        QTest::newRow("click") << 0;
    }
    void closes()
    {
        QFETCH(int, key);
        TViewScreenForm view;
        QVERIFY(view.loadFile(makePicture("close.png", QSize(40, 40), "png")));
        view.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::keyClick(&view, Qt::Key_Space); // other keys leave it open
        QVERIFY(view.isVisible());
        if (key)
            QTest::keyClick(&view, Qt::Key(key));
        else
            QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!view.isVisible());
    }
};

void TestViewScreen::steps()
{
    const QString a = makePicture("a.png", QSize(30, 20), "png");
    const QString c = makePicture("c.png", QSize(50, 20), "png");
    FakeSource source;
    source.records = {fields(a, "100"), fields(m_dir.filePath("gone.png"), "100"), fields(c, "100")};
    TViewScreenForm view;
    view.setSource(&source);
    QVERIFY(view.loadFile(a));

    // Left on the first thumbnail, and Home there, do nothing.
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Home);
    QVERIFY(source.clicks.isEmpty());
    // The missing file becomes current in the grid; the picture stays.
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(source.clicks, QList<int>({1}));
    QCOMPARE(view.fileName(), a);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(source.current, 2);
    QCOMPARE(view.fileName(), c);
    QCOMPARE(view.picture().size(), QSize(50, 20));
    // Right on the last thumbnail, and End there, do nothing.
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(source.clicks, QList<int>({1, 2}));
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.fileName(), a);
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.fileName(), c);
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(source.current, 1);
    QCOMPARE(view.fileName(), c);
    QCOMPARE(source.clicks, QList<int>({1, 2, 0, 2, 1}));
}

// The information line: path, date, pixels, colours and the size in Ko rounded
// to the nearest with halves to the even; shown only while the menu item is checked.
void TestViewScreen::nameLine()
{
    const QString a = makePicture("n1.png", QSize(30, 20), "png");
    const QString b = makePicture("n2.png", QSize(30, 20), "png");
    FakeSource source;
    source.records = {fields(a, "1536"), fields(b, "2560", "30", "20"), fields(b, "3584"), fields(b, "12x")};
    TViewScreenForm view;
    view.setMessageText([](const QString &key) { return key == "Colors" ? QStringLiteral("colors") : key; });
    QStringList errors;
    view.setErrorHook([&errors](const QString &text) { errors.append(text); });
    view.setSource(&source);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.loadFile(a));
    QVERIFY(!view.BkgdPanelNameImage->isVisible());

    view.ViewNameScreenView->trigger();
    QVERIFY(view.BkgdPanelNameImage->isVisible());
    QCOMPARE(view.LabelNameImage->text(), a + " - 20/12/2026 10:00:00 640x480 pixels - 16000000 colors - 2 Ko");
    QCOMPARE(view.BkgdPanelNameImage->geometry(), QRect(0, 275, 400, 25));
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.LabelNameImage->text(), b + " - 20/12/2026 10:00:00 30x20 pixels - 16000000 colors - 2 Ko");
    QTest::keyClick(&view, Qt::Key_Right);
    QVERIFY(view.LabelNameImage->text().endsWith(" - 4 Ko"));
    QVERIFY(errors.isEmpty());
    QTest::keyClick(&view, Qt::Key_Right); // a size that is no number: reported, no line
    QCOMPARE(errors.size(), 1);
    QVERIFY(view.LabelNameImage->text().isEmpty());

    view.ViewNameScreenView->trigger();
    QVERIFY(!view.BkgdPanelNameImage->isVisible());
    QVERIFY(view.LabelNameImage->text().isEmpty());
}

QTEST_MAIN(TestViewScreen)
#include "tst_viewscreen.moc"
