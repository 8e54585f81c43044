// The Volumes page of the multimedia viewer: the mixer's destinations and
// lines, their volume and mute. Filling the controls from the mixer writes
// nothing back to it.
#include "media/widgets/mmviewermain.h"

#include "platform/mixer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>

// Creates the controls without text, the slider and mute box disabled. ComboBox2Change enables
// them once the selected line reports a volume or a mute state.
void TMMViewerMainForm::buildVolumesPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *layout = new QGridLayout(TabSheet1);
    ComboBox1 = new QComboBox(TabSheet1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(TabSheet1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Label1 = new QLabel(TabSheet1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RxSliderVol = new QSlider(Qt::Vertical, TabSheet1);
    RxSliderVol->setObjectName(QStringLiteral("RxSliderVol"));
    // Positions pass to and from the mixer unscaled, so this is also the range of volumes this
    // slider can write.
    RxSliderVol->setRange(0, 65535);
    RxSliderVol->setEnabled(false);
    Label2 = new QLabel(TabSheet1);
    Label2->setObjectName(QStringLiteral("Label2"));
    CheckBox = new QCheckBox(TabSheet1);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    CheckBox->setEnabled(false);
    layout->addWidget(ComboBox1, 0, 0, 1, 2);
    layout->addWidget(ComboBox2, 1, 0, 1, 2);
    layout->addWidget(Label1, 2, 0, Qt::AlignTop);
    layout->addWidget(RxSliderVol, 2, 1, 2, 1, Qt::AlignLeft);
    layout->addWidget(Label2, 0, 2);
    layout->addWidget(CheckBox, 1, 2);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(3, 1);
    PageControl1->addTab(TabSheet1, QString());
}

// Only a window with a mixer listens to its controls.
void TMMViewerMainForm::connectMixer()
{
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TMMViewerMainForm::ComboBox1Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TMMViewerMainForm::ComboBox2Change);
    connect(RxSliderVol, &QSlider::valueChanged, this, &TMMViewerMainForm::RxSliderVolChange);
    connect(RxSliderVol2, &QSlider::valueChanged, this, &TMMViewerMainForm::RxSliderVol2Change);
    // clicked, unlike toggled, is not emitted by setChecked, so ComboBox2Change can update the box
    // without causing a write.
    connect(CheckBox, &QCheckBox::clicked, this, &TMMViewerMainForm::CheckBoxClick);
    // A change reported by the mixer rereads the selected line the same way a new selection does.
    connect(m_mixer.get(), &Platform::AudioMixer::changed, this, &TMMViewerMainForm::ComboBox2Change);
}

void TMMViewerMainForm::ComboBox1Change(int index)
{
    if (index < 0)
        return;
    MixerUpdating = true;
    ComboBox2->clear();
    ComboBox2->addItem(ComboBox1->itemText(index));
    ComboBox2->addItems(m_mixer->lines(index));
    ComboBox2->setCurrentIndex(0);
    MixerUpdating = false;
    ComboBox2Change();
}

void TMMViewerMainForm::ComboBox2Change()
{
    if (ComboBox1->currentIndex() < 0 || ComboBox2->currentIndex() < 0)
        return;
    // setValue emits valueChanged, which leads into writeVolume; while the flag is on, that call
    // returns at once. Otherwise the reading would be written back with left passed twice.
    MixerUpdating = true;
    const Platform::AudioMixer::Volume volume
        = m_mixer->readVolume(ComboBox1->currentIndex(), ComboBox2->currentIndex() - 1);
    RxSliderVol->setEnabled(volume.left != -1);
    RxSliderVol2->setEnabled(volume.left != -1);
    // A left of -1 means there is no volume to show: both sliders are disabled and keep their last
    // position.
    if (volume.left != -1) {
        RxSliderVol->setValue(volume.left);
        RxSliderVol2->setValue(volume.left);
    }
    CheckBox->setEnabled(volume.mute != -1);
    if (volume.mute != -1)
        CheckBox->setChecked(volume.mute != 0);
    MixerUpdating = false;
}

void TMMViewerMainForm::writeVolume(int value)
{
    if (MixerUpdating || ComboBox1->currentIndex() < 0 || ComboBox2->currentIndex() < 0)
        return;
    // A disabled box passes -1, the value readVolume gives when there is no mute state.
    const int mute = CheckBox->isEnabled() ? int(CheckBox->isChecked()) : -1;
    if (!m_mixer->writeVolume(ComboBox1->currentIndex(), ComboBox2->currentIndex() - 1, value, value, mute))
        return;
}

void TMMViewerMainForm::RxSliderVolChange(int value)
{
    writeVolume(value);
}

void TMMViewerMainForm::RxSliderVol2Change(int value)
{
    writeVolume(value);
}

void TMMViewerMainForm::CheckBoxClick()
{
    // Mute is written together with a volume, so the slider's current value goes along.
    writeVolume(RxSliderVol->value());
}
