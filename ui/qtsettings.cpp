#include "qtsettings.h"

#include "buildinfo.h"
#include "grouptitle.h"
#include "qtabout.h"
#include "qtfileopenedit.h"
#include "qtflag.h"
#include "qtpushbuttoncolor.h"
#include "qvglsupport.h"

#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

QtSettings::QtSettings(QWidget *parent)
    : QtSettings(QvGLSupport(), parent)
{
}

QtSettings::QtSettings(const QvGLSupport &glSupport, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Settings"));

    QGroupBox *pGroupBox = new QGroupBox(groupTitle(), this);

    QLabel *pBuildLine = new QLabel(pGroupBox);
    pBuildLine->setText(buildLine(buildDate(), QDate::currentDate()));
    QLabel *pPlatformLine = new QLabel(platformLine(), pGroupBox);

    // Reads the settings file, so the controls below start from what is stored.
    QWidget *pPreview = nullptr;
    if (glSupport.canDrawFlag()) {
        pFlag = new QtFlag(pGroupBox);
        pPreview = pFlag;
    } else {
        pUnshownFlag.reset(new QtFlag());
        pFlag = pUnshownFlag.data();
        const QString sProblem = glSupport.version().isEmpty()
            ? tr("This computer has no OpenGL that can draw the flag.")
            : tr("This computer's OpenGL, version %1 on %2, cannot draw the flag.")
                  .arg(glSupport.version(), glSupport.renderer());
        QLabel *pNoFlag = new QLabel(sProblem + QStringLiteral(" ")
                                         + tr("A driver for the graphics card, or the virtual machine's 3D "
                                              "acceleration turned on, gives it one that can."),
                                     pGroupBox);
        pNoFlag->setWordWrap(true);
        pNoFlag->setAlignment(Qt::AlignCenter);
        pNoFlag->setMinimumSize(pFlag->minimumSizeHint());
        pPreview = pNoFlag;
    }

    // Every control gets its state before its handler is connected, so that
    // building the dialog changes nothing in the view.
    QLabel *pImageLabel = new QLabel(tr("Image:"), pGroupBox);
    pFileOpenEdit = new QtFileOpenEdit(pFlag->filename(), pGroupBox);
    connect(pFileOpenEdit, &QtFileOpenEdit::filenameChanged, this, [this](const QString &_sFilename) {
        pFlag->loadTexture(_sFilename);
        checkImage();
    });

    const bool bCamera = pFlag->isCameraAvailable();

    QCheckBox *pUseCamera = new QCheckBox(tr("Use default camera"), pGroupBox);
    pUseCamera->setVisible(bCamera);
    pUseCamera->setChecked(pFlag->useCamera());
    connect(pUseCamera, &QCheckBox::clicked, this, [this](bool _bUseCamera) { pFlag->setUseCamera(_bUseCamera); });

    QCheckBox *pContour = new QCheckBox(tr("Contour camera image"), pGroupBox);
    pContour->setVisible(bCamera);
    pContour->setChecked(pFlag->contour());
    connect(pContour, &QCheckBox::clicked, this, [this](bool _bContour) { pFlag->setContour(_bContour); });

    QLabel *pColorLabel = new QLabel(tr("Color:"), pGroupBox);
    pColorLabel->setVisible(bCamera);
    QtPushButtonColor *pColor = new QtPushButtonColor(pFlag->contourColor(), pGroupBox);
    pColor->setVisible(bCamera);
    connect(pColor, &QtPushButtonColor::colorChanged, this,
            [this](const QColor &_cPushButton) { pFlag->setContourColor(_cPushButton); });

    QLabel *pToleranceLabel = new QLabel(tr("Tolerance:"), pGroupBox);
    pToleranceLabel->setVisible(bCamera);
    // The slider clamps a stored value outside 0 to 99 for display only; the
    // view keeps the stored one until the slider moves.
    QSlider *pTolerance = new QSlider(Qt::Horizontal, pGroupBox);
    pTolerance->setValue(pFlag->contourTolerance());
    pTolerance->setVisible(bCamera);
    connect(pTolerance, &QSlider::valueChanged, this,
            [this](int _iContourTolerance) { pFlag->setContourTolerance(_iContourTolerance); });

    QGridLayout *pGroupLayout = new QGridLayout(pGroupBox);
    pGroupLayout->addWidget(pBuildLine, 0, 0, 1, 2);
    pGroupLayout->addWidget(pPlatformLine, 1, 0, 1, 2);
    pGroupLayout->addWidget(pPreview, 2, 0, 1, 2);
    pGroupLayout->addWidget(pImageLabel, 3, 0, 1, 1);
    pGroupLayout->addWidget(pFileOpenEdit, 3, 1, 1, 1);
    pGroupLayout->addWidget(pUseCamera, 4, 0, 1, 2);
    pGroupLayout->addWidget(pContour, 5, 0, 1, 2);
    pGroupLayout->addWidget(pColorLabel, 6, 0, 1, 1);
    pGroupLayout->addWidget(pColor, 6, 1, 1, 1);
    pGroupLayout->addWidget(pToleranceLabel, 7, 0, 1, 1);
    pGroupLayout->addWidget(pTolerance, 7, 1, 1, 1);

    QLabel *pTune = new QLabel(QStringLiteral("<a href=\"https://www.youtube.com/watch?v=fJ9rUzIMcZQ\">"
                                              "\u2669 \u266A Recommended tune \u266B \u266C</a>"),
                               this);
    pTune->setAlignment(Qt::AlignCenter);
    pTune->setTextFormat(Qt::RichText);
    pTune->setTextInteractionFlags(Qt::TextBrowserInteraction);
    pTune->setOpenExternalLinks(true);

    QDialogButtonBox *pButtonBox = new QDialogButtonBox(Qt::Horizontal, this);
    QPushButton *pClose = pButtonBox->addButton(QDialogButtonBox::Close);
    pClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(pClose, &QPushButton::clicked, this, &QDialog::close);

    QPushButton *pAbout = new QPushButton(tr("About..."), pButtonBox);
    pAbout->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(pAbout, &QPushButton::clicked, this, [this] {
        QtAbout *pAboutDialog = new QtAbout(this);
        pAboutDialog->exec();
        delete pAboutDialog;
    });
    pButtonBox->addButton(pAbout, QDialogButtonBox::NoRole);

    QGridLayout *pLayout = new QGridLayout(this);
    pLayout->addWidget(pGroupBox);
    pLayout->addWidget(pTune);
    pLayout->addWidget(pButtonBox);
}

QtSettings::~QtSettings() = default;

void QtSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The view has read the stored picture by now, or failed to.
    checkImage();
}

void QtSettings::checkImage()
{
    const QString sText = pFileOpenEdit->filename();
    // The view keeps a path only while it shows that picture.
    if (sText.isEmpty() || pFlag->filename() == sText) {
        pFileOpenEdit->setWarning(QString());
        return;
    }
    QStringList lFormats;
    for (const QByteArray &sFormat : QImageReader::supportedImageFormats())
        lFormats << QString::fromLatin1(sFormat).toUpper();
    lFormats.removeDuplicates();
    const QString sFile = QDir::toNativeSeparators(sText);
    const QString sProblem = QFileInfo::exists(sText)
        ? tr("\u201c%1\u201d is not a picture Vexilo can read, so the flag shows its own.").arg(sFile)
        : tr("There is no file \u201c%1\u201d, so the flag shows its own.").arg(sFile);
    pFileOpenEdit->setWarning(sProblem + QStringLiteral("\n")
                              + tr("Vexilo reads these formats: %1.").arg(lFormats.join(QStringLiteral(", "))));
}
