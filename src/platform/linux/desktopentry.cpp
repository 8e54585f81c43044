/*
 * Adds or removes a folder verb by writing or deleting two files in the user's data folder: a
 * desktop entry and its icon. RegisterExplorerVerb drives both directions, taking the locations
 * from the path functions so that removal finds what an earlier call wrote. When adding, entryText
 * builds the entry around the executable path, which quoteExecArgument escapes first. The entry
 * decides whether adding succeeds; the icon is optional.
 */
#include "platform/linux/desktopentry.h"

#include "platform/explorerverb.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace
{

// Removal looks for this same name, so changing it would leave an already installed entry behind.
const QString EntryFileName = QStringLiteral("vistello-folder.desktop");
const QString IconName = QStringLiteral("vistello");

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed write leaves
// the previous file as it was. Missing parent folders are created first.
bool writeFile(const QString &fileName, const QByteArray &content, QString *errorString)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (errorString)
        *errorString = QStringLiteral("%1: %2").arg(fileName, file.errorString());
    return false;
}

// A file that is already absent counts as removed, so removal can be repeated.
bool removeFile(const QString &fileName, QString *errorString)
{
    QFile file(fileName);
    if (!file.exists() || file.remove())
        return true;
    if (errorString)
        *errorString = QStringLiteral("%1: %2").arg(fileName, file.errorString());
    return false;
}

} // namespace

namespace Platform
{

namespace DesktopEntry
{

QString applicationsFolder()
{
    return QDir(userDataFolder()).filePath(QStringLiteral("applications"));
}

QString entryPath()
{
    return QDir(applicationsFolder()).filePath(EntryFileName);
}

QString iconPath()
{
    return QDir(userDataFolder())
        .filePath(QStringLiteral("icons/hicolor/256x256/apps/") + IconName + QStringLiteral(".png"));
}

// Three passes whose order matters: percent signs, quoting, value escapes. For /opt/a b$ the space
// and the dollar call for quotes, giving "/opt/a b\$", and the last pass doubles the backslash:
// "/opt/a b\\$". A plain 100% becomes 100%% and stays unquoted.
QString quoteExecArgument(const QString &argument)
{
    // Field codes: a literal percent sign is written twice.
    QString text = argument;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));

    static const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted as well, or it would vanish from the command line.
    const bool needsQuotes = text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
                                 return Reserved.contains(c) || c == QLatin1Char('\r');
                             });
    if (needsQuotes) {
        QString quoted = QStringLiteral("\"");
        for (const QChar c : std::as_const(text)) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
        text = quoted;
    }

    // The value escapes of string keys are undone before the quoting rules,
    // so they are applied after them here.
    QString escaped;
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

QString entryText(const QString &executablePath)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.4\n");
    text += QStringLiteral("Name=Vistello\n");
    text += QStringLiteral("GenericName=Photo browser\n");
    text += QStringLiteral("GenericName[fr]=Navigateur de photos\n");
    text += QStringLiteral("Comment=Browse, catalogue and tag the pictures of a folder\n");
    text += QStringLiteral("Comment[fr]=Parcourir, cataloguer et classer les images d'un dossier\n");
    // The %f stays outside quoteExecArgument, which would double its percent sign and turn the
    // folder placeholder into literal text.
    text += QStringLiteral("Exec=") + quoteExecArgument(executablePath) + QStringLiteral(" %f\n");
    // A bare name, looked up in the icon theme; it must match the base name of the file at
    // iconPath.
    text += QStringLiteral("Icon=") + IconName + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("MimeType=inode/directory;\n");
    text += QStringLiteral("Categories=Graphics;Photography;Viewer;\n");
    return text;
}

} // namespace DesktopEntry

QString explorerVerbFile()
{
    return DesktopEntry::entryPath();
}

bool RegisterExplorerVerb(bool add, const QString &executablePath, const QImage &icon, QString *errorString)
{
    using namespace DesktopEntry;
    // The user's data folder is used only when it is there, never created:
    // a session without one gets no verb, and that is no failure.
    if (!QFileInfo(userDataFolder()).isDir())
        return true;
    if (!add) {
        // Both files are tried even if the first removal fails, which is why the icon's removal
        // stands before the &&. The entry's error is kept by passing no error string for the icon.
        const bool entryRemoved = removeFile(entryPath(), errorString);
        return removeFile(iconPath(), entryRemoved ? errorString : nullptr) && entryRemoved;
    }
    if (!icon.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        // A missing icon only makes the entry plainer: carry on without it.
        writeFile(iconPath(), png, nullptr);
    }
    return writeFile(entryPath(), entryText(executablePath).toUtf8(), errorString);
}

} // namespace Platform
