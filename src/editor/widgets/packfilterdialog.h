#pragma once

#include "editor/packfilters.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QSlider;
class QTimer;

namespace Calbrun
{

/**
 * The dialog of one of the editor's colour or convolution filters: a slider
 * and a number per value. A point filter previews live: each change asks
 * for the preview (coalesced, so a dragged slider does not queue a filter
 * run per step), and "Aperçu" switches it off and on.
 */
class TPackFilterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TPackFilterDialog(PackFilterId id, QWidget *parent = nullptr);

    PackFilterId filterId() const { return m_id; }
    QList<double> values() const;
    void setValues(const QList<double> &values);

    /** Shows the picture filtered with these values; nothing restores the original. */
    std::function<void(const std::optional<QList<double>> &values)> preview;

    QCheckBox *CheckBoxPreview = nullptr;
    QList<QDoubleSpinBox *> Values;

protected:
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void retranslate();
    void changed();
    void showPreview();

    PackFilterId m_id;
    QList<QSlider *> m_sliders;
    QList<QWidget *> m_captions;
    QTimer *m_previewTimer = nullptr;
    bool m_updating = false;
};

} // namespace Calbrun
