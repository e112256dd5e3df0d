#include "qtfileopenedit.h"

#include "qtfileopenbutton.h"

#include <QHBoxLayout>
#include <QLineEdit>

QtFileOpenEdit::QtFileOpenEdit(const QString &sFilename, QWidget *parent)
    : QWidget(parent)
{
    QLineEdit *pLineEdit = new QLineEdit(sFilename, this);
    pLineEdit->setPlaceholderText(QStringLiteral("Flag"));
    connect(pLineEdit, &QLineEdit::textChanged, this, &QtFileOpenEdit::filenameChanged);

    QtFileOpenButton *pButton = new QtFileOpenButton(this);
    connect(pButton, &QtFileOpenButton::filenameChanged, this,
            [pLineEdit](const QString &_sFilename) { pLineEdit->setText(_sFilename); });

    QHBoxLayout *pLayout = new QHBoxLayout(this);
    pLayout->addWidget(pLineEdit);
    pLayout->addWidget(pButton);
}
