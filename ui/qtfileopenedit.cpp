#include "qtfileopenedit.h"

#include "qtfileopenbutton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>

QtFileOpenEdit::QtFileOpenEdit(const QString &sFilename, QWidget *parent)
    : QWidget(parent)
    , pLineEdit(new QLineEdit(sFilename, this))
    , pWarning(nullptr)
{
    pLineEdit->setPlaceholderText(QStringLiteral("Flag"));
    // Inside the field, so that showing it moves nothing around it.
    pWarning = pLineEdit->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    pWarning->setVisible(false);
    connect(pLineEdit, &QLineEdit::textChanged, this, &QtFileOpenEdit::filenameChanged);

    QtFileOpenButton *pButton = new QtFileOpenButton(this);
    connect(pButton, &QtFileOpenButton::filenameChanged, this, [this](const QString &_sFilename) {
        // The same path picked again while it is warned of may name a file put right since:
        // it goes out again to be read anew. A path that shows needs nothing.
        if (_sFilename == pLineEdit->text() && pWarning->isVisible())
            emit filenameChanged(_sFilename);
        else
            pLineEdit->setText(_sFilename);
    });

    QHBoxLayout *pLayout = new QHBoxLayout(this);
    pLayout->addWidget(pLineEdit);
    pLayout->addWidget(pButton);
}

QString QtFileOpenEdit::filename() const
{
    return pLineEdit->text();
}

void QtFileOpenEdit::setWarning(const QString &sWarning)
{
    pWarning->setToolTip(sWarning);
    pWarning->setVisible(!sWarning.isEmpty());
}
