#include "qtabout.h"

#include "grouptitle.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QtAbout::QtAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("About"));

    QGroupBox *pGroupBox = new QGroupBox(groupTitle(), this);

    QLabel *pAuthor = new QLabel(QStringLiteral("Written by the Vexilo developers"), pGroupBox);
    pAuthor->setAlignment(Qt::AlignCenter);
    QFont fontAuthor = pAuthor->font();
    fontAuthor.setWeight(QFont::Bold);
    pAuthor->setFont(fontAuthor);

    QLabel *pPublication = new QLabel(
        QStringLiteral("<a href=\"https://en.wikipedia.org/wiki/Vexillology\">Vexillology - Wikipedia</a>"),
        pGroupBox);
    pPublication->setAlignment(Qt::AlignCenter);
    pPublication->setTextFormat(Qt::RichText);
    pPublication->setTextInteractionFlags(Qt::TextBrowserInteraction);
    pPublication->setOpenExternalLinks(true);

    QFrame *pLine = new QFrame(this);
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);

    QLabel *pQuotation = new QLabel(tr("\"Who has seen the wind?\""), pGroupBox);
    pQuotation->setAlignment(Qt::AlignCenter);
    QFont fontQuotation = pQuotation->font();
    fontQuotation.setStyle(QFont::StyleItalic);
    pQuotation->setFont(fontQuotation);

    QLabel *pAttribution = new QLabel(tr("(Christina Rossetti)"), pGroupBox);
    pAttribution->setAlignment(Qt::AlignCenter);

    QGridLayout *pGroupLayout = new QGridLayout(pGroupBox);
    pGroupLayout->addWidget(pAuthor);
    pGroupLayout->addWidget(pPublication);
    pGroupLayout->addWidget(pLine);
    pGroupLayout->addWidget(pQuotation);
    pGroupLayout->addWidget(pAttribution);

    QDialogButtonBox *pButtonBox = new QDialogButtonBox(Qt::Horizontal, this);
    QPushButton *pOk = pButtonBox->addButton(QDialogButtonBox::Ok);
    pOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(pOk, &QPushButton::clicked, this, &QDialog::close);

    QGridLayout *pLayout = new QGridLayout(this);
    pLayout->addWidget(pGroupBox);
    pLayout->addWidget(pButtonBox);

    adjustSize();
    setFixedSize(width(), height());
}
