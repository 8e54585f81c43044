/*
 * Builds a filter's dialog from its description, with one slider and one number box per parameter.
 * The two controls of a row update each other, and the number boxes hold the values that are read
 * out. A change in a point filter starts a timer, which calls the preview function with the
 * current values, or with none when the preview is switched off. Closing the dialog takes the
 * preview back, so the caller has to apply accepted values itself.
 */
#include "editor/widgets/packfilterdialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace Calbrun
{

namespace
{

// A slider holds integers, so it counts steps of the last decimal: with 2 decimals there are 100
// steps per unit, and 0.25 is position 25.
int sliderSteps(const FilterParameter &parameter)
{
    return int(std::pow(10, parameter.decimals));
}

} // namespace

TPackFilterDialog::TPackFilterDialog(PackFilterId id, QWidget *parent) : QDialog(parent), m_id(id)
{
    setObjectName(QStringLiteral("PackFilterDialog"));
    const PackFilterDescription &description = packFilter(id);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const FilterParameter &parameter : description.parameters) {
        auto *row = new QHBoxLayout;
        auto *slider = new QSlider(Qt::Horizontal, this);
        const int steps = sliderSteps(parameter);
        // Rounding matters because products of decimals can fall just short: 0.29 * 100 is
        // slightly below 29 and would be cut to 28.
        slider->setRange(int(std::lround(parameter.minimum * steps)), int(std::lround(parameter.maximum * steps)));
        slider->setValue(int(std::lround(parameter.start * steps)));
        slider->setMinimumWidth(200);
        auto *number = new QDoubleSpinBox(this);
        number->setDecimals(parameter.decimals);
        number->setRange(parameter.minimum, parameter.maximum);
        number->setSingleStep(1.0 / steps);
        // The starting values are set before the signals are connected, so building the dialog
        // does not count as a change.
        number->setValue(parameter.start);
        row->addWidget(slider, 1);
        row->addWidget(number);
        auto *caption = new QLabel(this);
        form->addRow(caption, row);
        // These lists are filled in parameter order, and the other methods rely on the same index
        // in each.
        m_captions.append(caption);
        m_sliders.append(slider);
        Values.append(number);
        connect(slider, &QSlider::valueChanged, this, [this, slider, number, steps] {
            // Setting the partner emits its own change signal. The flag swallows it, so the two
            // controls do not drive each other and changed() runs once per edit.
            if (m_updating)
                return;
            m_updating = true;
            number->setValue(double(slider->value()) / steps);
            m_updating = false;
            changed();
        });
        connect(number, &QDoubleSpinBox::valueChanged, this, [this, slider, number, steps] {
            if (m_updating)
                return;
            m_updating = true;
            slider->setValue(int(std::lround(number->value() * steps)));
            m_updating = false;
            changed();
        });
    }
    layout->addLayout(form);
    CheckBoxPreview = new QCheckBox(this);
    CheckBoxPreview->setObjectName(QStringLiteral("CheckBoxPreview"));
    CheckBoxPreview->setChecked(description.pointFilter);
    CheckBoxPreview->setVisible(description.pointFilter);
    layout->addWidget(CheckBoxPreview);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_previewTimer = new QTimer(this);
    // Restarting a pending single-shot timer keeps it to one timeout, so several changes made
    // before events run again give one preview.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(0);
    connect(m_previewTimer, &QTimer::timeout, this, &TPackFilterDialog::showPreview);
    connect(CheckBoxPreview, &QCheckBox::toggled, this, [this] { m_previewTimer->start(); });
    retranslate();
    // The first preview, once the dialog runs.
    if (description.pointFilter)
        m_previewTimer->start();
}

QList<double> TPackFilterDialog::values() const
{
    QList<double> result;
    for (const QDoubleSpinBox *number : Values)
        result.append(number->value());
    return result;
}

void TPackFilterDialog::setValues(const QList<double> &values)
{
    // Surplus values are ignored and missing ones leave their boxes alone. The boxes limit each
    // value to their range.
    for (int i = 0; i < std::min(values.size(), Values.size()); ++i)
        Values[i]->setValue(values[i]);
}

void TPackFilterDialog::changed()
{
    if (packFilter(m_id).pointFilter)
        m_previewTimer->start();
}

void TPackFilterDialog::showPreview()
{
    // The preview function is optional, and calling an empty std::function would throw.
    if (!preview)
        return;
    if (CheckBoxPreview->isChecked())
        preview(values());
    else
        preview(std::nullopt);
}

void TPackFilterDialog::done(int result)
{
    // Stopped first, because a pending timeout could otherwise show the preview again after it has
    // been taken back.
    m_previewTimer->stop();
    // This happens on OK as well as on Cancel.
    if (preview && packFilter(m_id).pointFilter)
        preview(std::nullopt);
    QDialog::done(result);
}

// Needs the captions and the check box to exist, so the constructor calls it after creating them.
void TPackFilterDialog::retranslate()
{
    const PackFilterDescription &description = packFilter(m_id);
    setWindowTitle(QCoreApplication::translate("TCalbrunMainForm", description.title));
    for (int i = 0; i < m_captions.size(); ++i)
        static_cast<QLabel *>(m_captions[i])
            ->setText(QCoreApplication::translate("TCalbrunMainForm", description.parameters[i].caption));
    CheckBoxPreview->setText(QCoreApplication::translate("TCalbrunMainForm", "Aperçu"));
}

void TPackFilterDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace Calbrun
