#pragma once

#include "app/mainbrowser.h"
#include "browse/widgets/browsingcontroller.h"
#include "browse/widgets/catalogueview.h"
#include "platform/fake/fakevolumetable.h"
#include "thumbs/thumbstorage.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What the window's browsing tests share: a window over a program folder in
// a temporary folder, with a fake volume table and every message box caught,
// and small fixture files made on the spot.
namespace BrowsingTest
{

inline void writeImage(const QString &path, const QColor &colour = Qt::darkCyan)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY2(image.save(path, "PNG"), qPrintable(path));
}

inline void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** A folder (made with its parents) holding count images. */
inline QString makeImageFolder(const QString &folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i)
        writeImage(QDir(folder).filePath(QStringLiteral("img%1.png").arg(i, 2, 10, QLatin1Char('0'))),
                   QColor::fromHsv(i * 30 % 360, 200, 200));
    return folder;
}

/** The records of a storage file, read without changing it; empty when it cannot be read. */
inline int storageRecords(const QString &path)
{
    ThumbStorage storage;
    if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly))
        return -1;
    return storage.recordCount();
}

/** Sends a key as the user's keyboard does: to the widget with the focus, else to the window. */
inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == window ? target : window, key, modifiers);
}

struct Message {
    QMessageBox::Icon icon;
    QString text;
};

/**
 * One window over a fresh program folder (writable, so the catalogue is
 * saved), with a fake volume table in force for its life. Storages of
 * non-fixed volumes go to dataFolder().
 */
class Browsing
{
public:
    Browsing()
        : m_volumes(std::make_unique<Platform::FakeVolumeTable>())
        , m_scoped(std::make_unique<Platform::ScopedVolumeTable>(m_volumes.get()))
    {
        MainBrowserEnvironment environment;
        environment.paths
            = ProgramPaths::inFolder(m_root.filePath(QStringLiteral("prog")), QStringLiteral("vistello"), true);
        QDir().mkpath(environment.paths.programFolder);
        environment.executablePath = environment.paths.programFolder + QStringLiteral("vistello");
        environment.locale = QLocale(QLocale::French, QLocale::France);
        form = std::make_unique<TMainBrowserForm>(environment);
        form->messageHook = [this](QMessageBox::Icon icon, const QString &text) { messages.append({icon, text}); };
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
    }
    ~Browsing()
    {
        form.reset();
        m_scoped.reset();
    }

    QString path(const QString &relative) const { return m_root.filePath(relative); }
    QString dataFolder() const { return form->DataFolder(); }
    Platform::FakeVolumeTable &volumes() { return *m_volumes; }
    TStorageThumbGrid *grid() const { return WindowTest::child<TStorageThumbGrid>(*form, "StorageThumbGrid1"); }
    const Browse::Catalogue &catalogue() const { return form->Lists().StrHolderPaths; }
    /** The numbered storage files of the data folder. */
    QStringList dataStorages() const
    {
        return QDir(dataFolder()).entryList({QStringLiteral("5ZZBrwse*.LTB")}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<TMainBrowserForm> form;
    QList<Message> messages;

private:
    QTemporaryDir m_root;
    std::unique_ptr<Platform::FakeVolumeTable> m_volumes;
    std::unique_ptr<Platform::ScopedVolumeTable> m_scoped;
};

} // namespace BrowsingTest
