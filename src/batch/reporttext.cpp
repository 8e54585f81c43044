/*
 * Reads, saves and prints a plain text held as a list of lines, and works out the backup name that
 * a save uses. A save has three stages: the whole text goes to a temporary file, the old file is
 * renamed to its backup, and the temporary file then takes the name that has become free. No state
 * is kept between calls, and a failure comes back as false.
 */
#include "batch/reporttext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

namespace ReportText
{

QString backupName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    // A dot at position 0 starts a name, not an extension: ".profile" gives ".profile.BAK", while
    // "a.tar.gz" gives "a.tar.BAK".
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + base + QStringLiteral(".BAK");
}

bool isFileReadOnly(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.permissions().testFlag(QFileDevice::WriteOwner);
}

bool readLines(const QString &fileName, QStringList *lines, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream in(&file);
    // Cleared only once the file is open, so a failed open leaves the caller's lines as they were.
    lines->clear();
    while (!in.atEnd())
        lines->append(in.readLine());
    return true;
}

bool saveLines(const QString &fileName, const QStringList &lines, QString *error)
{
    auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QSaveFile file(fileName);
    // The backup is made by hand below; the temporary file must not fall
    // back to writing straight into the old file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return failed(file.errorString());
    {
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        for (const QString &line : lines)
            out << line << '\n';
        // The stream buffers its text; without this flush a full disk could go unnoticed by the
        // error test below.
        out.flush();
    }
    if (file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(reason);
    }

    const QString backup = backupName(fileName);
    bool movedToBackup = false;
    // Saving "list.BAK" itself gives the same path twice; the rename is then skipped and commit()
    // replaces the file directly.
    const bool hasBackupStep = QFileInfo(backup).absoluteFilePath() != QFileInfo(fileName).absoluteFilePath();
    if (hasBackupStep && QFileInfo::exists(fileName)) {
        // QFile::rename() does not overwrite, so an older backup has to go first.
        QFile::remove(backup);
        movedToBackup = QFile::rename(fileName, backup);
    }
    if (!file.commit()) {
        const QString reason = file.errorString();
        if (movedToBackup)
            QFile::rename(backup, fileName);
        return failed(reason);
    }
    return true;
}

bool printLines(QPagedPaintDevice *device, const QStringList &lines, const QFont &font)
{
    QPainter painter;
    if (!device || !painter.begin(device))
        return false;
    // A font sized in screen pixels keeps its size on paper: 96 of them to the inch.
    QFont printed = font;
    // pixelSize() is -1 for a font set in points, which is kept as it is. 16 pixels become 12
    // points.
    if (font.pixelSize() > 0)
        printed.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    painter.setFont(printed);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(painter.font(), device);
    const int lineHeight = metrics.lineSpacing();
    const int pageHeight = device->height();
    int y = 0;
    for (const QString &line : lines) {
        // With a page height of 120 and lines of 50, the third line would end at 150 and starts a
        // new page. The test on y lets a line taller than the page print at the top instead of
        // adding an empty page.
        if (y > 0 && y + lineHeight > pageHeight) {
            if (!device->newPage()) {
                painter.end();
                return false;
            }
            y = 0;
        }
        // drawText() takes the baseline, hence the ascent added to the top of the line.
        painter.drawText(0, y + metrics.ascent(), line);
        y += lineHeight;
    }
    return painter.end();
}

} // namespace ReportText
