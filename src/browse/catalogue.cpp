/*
 * Holds the catalogue as text lines and splits a line into a CatalogueEntry only when its fields
 * are needed. load fills m_lines and copies it to m_base; the edits change m_lines alone, and save
 * passes both lists on so that local changes can be merged with those of another program. After a
 * successful load or save the two lists are equal again. The binary searches in addEntry and
 * replaceEntry need m_lines sorted by lessThan. An entry index is a position in m_lines, so an
 * insertion, a removal or a merge can make a stored index stale.
 */
#include "browse/catalogue.h"

#include "platform/volumes.h"
#include "util/kovexfiles.h"
#include "util/kovexstrutil.h"
#include "util/mergedlines.h"
#include "util/textlines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Browse
{

const QString Catalogue::FileName = QStringLiteral("Vistello.dat");
const QString Catalogue::NumberedStoragePrefix = QStringLiteral("5ZZBrwse");

QString withFinalSlash(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString result = path;
    // Stops at one character, so "///" ends as "/" and the return keeps it, while "/a//" becomes
    // "/a" and then "/a/".
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result == QLatin1String("/") ? result : result + QLatin1Char('/');
}

// Each field is assigned, so the default "False" of flag holds only for entries built in code; a
// line without a seventh field gives an empty flag.
CatalogueEntry CatalogueEntry::fromLine(const QString &line)
{
    const QChar sep = QLatin1Char('|');
    CatalogueEntry entry;
    entry.folder = KovexStrUtil::ExtractField(line, sep, 0);
    entry.storageName = KovexStrUtil::ExtractField(line, sep, 1);
    entry.volumeName = KovexStrUtil::ExtractField(line, sep, 2);
    entry.driveType = KovexStrUtil::ExtractField(line, sep, 3);
    entry.diskSerial = KovexStrUtil::ExtractField(line, sep, 4);
    entry.reserved = KovexStrUtil::ExtractField(line, sep, 5);
    entry.flag = KovexStrUtil::ExtractField(line, sep, 6);
    return entry;
}

// The order must match the field numbers in fromLine. addEntry compares this text to recognise an
// entry it already has.
QString CatalogueEntry::toLine() const
{
    return QStringList{folder, storageName, volumeName, driveType, diskSerial, reserved, flag}.join(QLatin1Char('|'));
}

// Text that is not a whole number, an empty field included, gives 0.
int CatalogueEntry::driveTypeNumber() const
{
    bool ok = false;
    const int number = driveType.toInt(&ok);
    return ok ? number : 0;
}

Catalogue::Catalogue()
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

bool Catalogue::lessThan(const QString &a, const QString &b) const
{
    return m_collator.compare(a, b) < 0;
}

// Leaves m_base alone, so lines given from outside count as local changes at the next save.
void Catalogue::assign(const QStringList &lines)
{
    m_lines = lines;
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [this](const QString &a, const QString &b) { return lessThan(a, b); });
}

namespace
{
/**
 * The catalogue is never read or written through a symbolic link: writing
 * would replace whatever file the link names. False, with the message, for one.
 */
bool refuseLink(const QString &fileName, QString *errorString)
{
    if (!QFileInfo(fileName).isSymLink())
        return true;
    if (errorString)
        *errorString = QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(fileName),
            QCoreApplication::translate("Browse", "c'est un lien symbolique, il n'est pas ouvert"));
    return false;
}
} // namespace

// Each failure returns before m_lines or m_base is touched, so the former content stays usable.
bool Catalogue::load(const QString &fileName, QString *errorString)
{
    if (!refuseLink(fileName, errorString))
        return false;
    QFile file(fileName);
    // Tested before the regular-file check, which would otherwise report a missing file as an
    // error. m_base is emptied too, as there is nothing on disk to compare with.
    if (!file.exists()) {
        m_lines.clear();
        m_base.clear();
        return true;
    }
    // Only a regular file is read (a link to a device would never end), and
    // never more than the size it had when opened.
    std::error_code code;
    // The form with an error code does not throw; if the file cannot be examined it returns false,
    // and the file is refused.
    if (!std::filesystem::is_regular_file(QFile::encodeName(fileName).toStdString(), code)) {
        if (errorString)
            *errorString = QStringLiteral("%1: %2").arg(
                QDir::toNativeSeparators(fileName),
                QCoreApplication::translate("Browse", "ce n'est pas un fichier ordinaire"));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorString)
            *errorString = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    assign(TextLines::splitLines(file.read(file.size())));
    // Copied after the sort, so both lists start out in the same order.
    m_base = m_lines;
    return true;
}

bool Catalogue::save(const QString &fileName, QString *errorString, bool *othersChanged)
{
    if (othersChanged)
        *othersChanged = false;
    if (!refuseLink(fileName, errorString))
        return false;
    // Another program (vistello-cli, a second window) may have changed the
    // file since it was read: its entries are kept, ours are written over them.
    QStringList merged;
    // On failure m_lines and m_base stay as they were, so the local changes are still there for
    // another try.
    if (!MergedLines::save(fileName, m_base, m_lines, &merged, errorString))
        return false;
    // Kept before assign overwrites m_lines, to tell afterwards whether the merge changed
    // anything.
    const QStringList mine = m_lines;
    assign(merged);
    m_base = m_lines;
    if (othersChanged)
        *othersChanged = m_lines != mine;
    return true;
}

int Catalogue::FindCatalogueEntry(const QString &Folder, const QString &Serial, int DriveType) const
{
    // Every entry is looked at, even when there is only one: the first-letter
    // shortcut tells nothing when every path starts with "/".
    const QString key = withFinalSlash(Folder);
    // Both folders get their final slash before the comparison, so "/photos" finds an entry
    // written as "/photos/".
    const auto matches = [&](const QString &line) {
        const CatalogueEntry entry = CatalogueEntry::fromLine(line);
        return withFinalSlash(entry.folder) == key && entry.diskSerial == Serial;
    };
    // With matches at 2 and 5, a fixed disk gives 2 and any other drive type gives 5.
    if (DriveType == int(Platform::DriveType::Fixed)) {
        for (int i = 0; i < count(); ++i)
            if (matches(m_lines.at(i)))
                return i;
    } else {
        for (int i = count() - 1; i >= 0; --i)
            if (matches(m_lines.at(i)))
                return i;
    }
    return -1;
}

// An index out of range is ignored. The line stays in m_base, which is how the next save can tell
// that it was removed here.
void Catalogue::RemoveCatalogueEntry(int Index)
{
    if (Index >= 0 && Index < count())
        m_lines.removeAt(Index);
}

int Catalogue::addEntry(const CatalogueEntry &entry)
{
    const QString line = entry.toLine();
    // The whole line must be identical, case included; an entry that differs in one field is
    // inserted as a further line.
    const qsizetype existing = m_lines.indexOf(line);
    if (existing >= 0)
        return int(existing);
    const auto place = std::upper_bound(m_lines.begin(), m_lines.end(), line,
                                        [this](const QString &a, const QString &b) { return lessThan(a, b); });
    // The position is worked out before the insertion, which can invalidate the iterator.
    const auto index = std::distance(m_lines.begin(), place);
    m_lines.insert(index, line);
    return int(index);
}

int Catalogue::replaceEntry(int index, const CatalogueEntry &entry)
{
    if (index < 0 || index >= count())
        return -1;
    // The old line goes first, so the new place is counted in the shortened list. In A, C, E,
    // replacing index 0 by D leaves C, E; D goes in at 1, and 1 is returned.
    m_lines.removeAt(index);
    const QString line = entry.toLine();
    const auto place = std::upper_bound(m_lines.begin(), m_lines.end(), line,
                                        [this](const QString &a, const QString &b) { return lessThan(a, b); });
    const auto newIndex = std::distance(m_lines.begin(), place);
    m_lines.insert(newIndex, line);
    return int(newIndex);
}

// Names are compared in upper case, so a difference in case alone does not make a name free. If an
// entry names number 1 and the file of number 2 exists, the result is number 3. Nothing is created
// here: until the file exists or an entry names it, a second call gives the same name.
QString Catalogue::newStorageFileName(const QString &dataFolder) const
{
    QSet<QString> named;
    for (const QString &line : m_lines)
        named.insert(CatalogueEntry::fromLine(line).storageName.toUpper());
    const QDir folder(dataFolder);
    for (int n = 1;; ++n) {
        const QString name = NumberedStoragePrefix + QString::number(n) + QStringLiteral(".LTB");
        if (!named.contains(name.toUpper()) && !QFileInfo::exists(folder.filePath(name)))
            return name;
    }
}

} // namespace Browse
