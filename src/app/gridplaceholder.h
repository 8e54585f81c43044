#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

/**
 * Stand-in for the storage thumbnail grid until the grid widget is wired in:
 * it holds the properties the main window reads, writes and persists, with
 * the grid's defaults, and paints an empty grid in its background colour. The
 * main window's three grids (StorageThumbGrid1, StorageThumbGrid2,
 * StorageThumbGridUtil) are instances; swapping the class swaps them.
 */
namespace GridPlaceholder
{

enum class TListOrder {
    loNone,
    loName,
    loDateTime,
    loFileSize,
    loFileType,
    loColorDepth,
    loImageSize,
    loWidth,
    loHeight,
    loCategory,
    loKeyWord1,
    loKeyWord2
};

class TStorageThumbGrid : public QFrame
{
    Q_OBJECT
public:
    explicit TStorageThumbGrid(QWidget *parent = nullptr);

    bool Active() const { return m_active; }
    void setActive(bool active);
    int ThumbWidth() const { return m_thumbWidth; }
    void setThumbWidth(int width);
    int ThumbHeight() const { return m_thumbHeight; }
    void setThumbHeight(int height);
    int GridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int width);
    int ColCount() const { return m_colCount; }
    void setColCount(int count) { m_colCount = qMax(1, count); }
    int ThumbSizeCreation() const { return m_thumbSizeCreation; }
    void setThumbSizeCreation(int size) { m_thumbSizeCreation = size; }
    QString ThumbStoreExt() const { return m_thumbStoreExt; }
    void setThumbStoreExt(const QString &ext) { m_thumbStoreExt = ext; }
    bool Thumb256Colors() const { return m_thumb256Colors; }
    void setThumb256Colors(bool reduce) { m_thumb256Colors = reduce; }
    bool DrawFrame3D() const { return m_drawFrame3D; }
    void setDrawFrame3D(bool draw);
    bool DrawTransparent() const { return m_drawTransparent; }
    void setDrawTransparent(bool draw);
    bool ForceNoUpdate() const { return m_forceNoUpdate; }
    void setForceNoUpdate(bool noUpdate) { m_forceNoUpdate = noUpdate; }
    QColor Color() const { return m_color; }
    void setColor(const QColor &color);
    QColor SelColor() const { return m_selColor; }
    void setSelColor(const QColor &color) { m_selColor = color; }
    bool UserAbort() const { return m_userAbort; }
    void setUserAbort(bool abort) { m_userAbort = abort; }
    TListOrder ListOrdered() const { return m_listOrdered; }
    void setListOrdered(TListOrder order) { m_listOrdered = order; }
    bool DescendingSort() const { return m_descendingSort; }
    void setDescendingSort(bool flag) { m_descendingSort = flag; }
    bool AllowDuplicates() const { return m_allowDuplicates; }
    void setAllowDuplicates(bool allow) { m_allowDuplicates = allow; }
    bool AllowReIndex() const { return m_allowReIndex; }
    void setAllowReIndex(bool allow) { m_allowReIndex = allow; }
    bool LayoutLocked() const { return false; }
    int SelCount() const { return 0; }

    /// The empty text painted in the middle.
    void setPlaceholderText(const QString &text);

signals:
    /// The grid took the keyboard focus: it becomes the window's ActiveGrid.
    void entered();
    void activeChanged(bool active);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_active = false;
    int m_thumbWidth = 100;
    int m_thumbHeight = 100;
    int m_gridLineWidth = 3;
    int m_colCount = 5;
    int m_thumbSizeCreation = 100;
    QString m_thumbStoreExt = QStringLiteral(".BMP");
    bool m_thumb256Colors = true;
    bool m_drawFrame3D = true;
    bool m_drawTransparent = false;
    bool m_forceNoUpdate = true;
    QColor m_color = QColor(0xA6, 0xCA, 0xF0);
    QColor m_selColor = QColor(0, 0, 0xFF);
    bool m_userAbort = false;
    TListOrder m_listOrdered = TListOrder::loName;
    bool m_descendingSort = false;
    bool m_allowDuplicates = false;
    bool m_allowReIndex = false;
    QString m_placeholderText;
};

} // namespace GridPlaceholder
