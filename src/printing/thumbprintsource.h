#pragma once

#include "thumbs/thumbrecord.h"

#include <QImage>
#include <QList>
#include <QString>

class ThumbStorage;

/** What the contact sheet takes from the grid on screen besides the records. */
struct ThumbPrintLook {
    int ColCount = 1; // columns the grid shows
    int ThumbWidth = 100; // the picture box on screen
    int ThumbHeight = 100;
    int GridLineWidth = 3;
    bool DrawTransparent = false;
};

/**
 * The thumbnails a contact sheet prints: records, selection flags and
 * pictures, with the look of the grid they are shown in. The storage grid
 * gives one over itself; StoragePrintSource gives one over a storage file
 * for the command-line tool and the tests. A source is read while pages
 * are drawn, which may be long after the print was laid out (the preview
 * draws a page when it is shown), so it must not change meanwhile.
 */
class ThumbPrintSource
{
public:
    virtual ~ThumbPrintSource() = default;

    virtual int RecordCount() const = 0;
    virtual ThumbRecord Record(int index) const = 0;
    virtual bool Selected(int index) const = 0;
    /** The thumbnail's picture, read afresh as the grid reads it to paint; null when there is none. */
    virtual QImage Picture(int index) const = 0;
    /** The full path of the storage file, the title of a page set-up that gives none. */
    virtual QString StorageFileName() const = 0;
    virtual ThumbPrintLook Look() const = 0;
};

/**
 * A print source over an open storage file: pictures come from its
 * streams, as the grid shows them. The selection is given as a list of
 * record indexes (none selected by default).
 */
class StoragePrintSource : public ThumbPrintSource
{
public:
    explicit StoragePrintSource(const ThumbStorage &storage, ThumbPrintLook look = {});

    void setSelection(const QList<int> &indexes);
    void setLook(const ThumbPrintLook &look) { m_look = look; }

    int RecordCount() const override;
    ThumbRecord Record(int index) const override;
    bool Selected(int index) const override;
    QImage Picture(int index) const override;
    QString StorageFileName() const override;
    ThumbPrintLook Look() const override { return m_look; }

private:
    const ThumbStorage &m_storage;
    ThumbPrintLook m_look;
    QList<bool> m_selected;
};
