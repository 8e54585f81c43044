#include "media/widgets/viewscreen.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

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

QTEST_MAIN(TestViewScreen)
#include "tst_viewscreen.moc"
